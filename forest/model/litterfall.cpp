// Litterfall of the deciduous branch and the hand-over of litter to the
// soil's three litter pools, which the evergreen branch and the stand
// management use as well. The litter's carbon is split by its C:N ratio;
// its nitrogen is settled against the pools it fills: a surplus becomes
// ammonium, a shortfall is taken from the layer's nitrate, then ammonium.

#include <algorithm>
#include <cmath>

#include "forest_model.h"
#include "pool_arithmetic.h"

namespace {

// Balances this small are rounding, not nitrogen.
constexpr double kSettleThreshold = 1e-5;

void AddTo(float& pool, double amount) { pool = static_cast<float>(pool + amount); }

// Meets a need from a mineral pool as far as nine tenths of it go, with the
// day's change counter; returns what is still needed.
double TakeNineTenths(float& pool, float& change, double need) {
    const double taken = need < 0.9 * pool ? need : 0.9 * pool;
    AddTo(pool, -taken);
    AddTo(change, -taken);
    return need - taken;
}

}  // namespace

void CForestModel::PartitionLitter(double cn, double c, double& vl, double& l, double& r) {
    const double cvl = veryLabileLitterCN;
    const double cl = labileLitterCN;
    const double cr = resistantLitterCN;
    vl = 0.0;
    l = 0.0;
    if (cn < cvl) {
        vl = c;
    } else if (cn < cl) {
        const double h = 2.0 * cl * cr / (cl + cr);
        const double x = ((h - cn) * c / (h - cvl)) * cvl / cn;
        vl = 1.25 * x - c / 4.0;
        l = c - x;
    } else if (cn <= cr) {
        const double h = 2.0 * cvl * cl / (cvl + cl);
        const double x = ((h - cn) * c / (h - cr)) * cr / cn;
        vl = (c - x) / 4.0;
        l = c - x;
    }
    r = c - (vl + l);
    AddTo(dayLitterC, c);
    AddTo(dayLitterN, c / cn);
}

// A need that neither nine tenths of the nitrate nor nine tenths of the
// ammonium can meet is left unmet: the litter's pools then hold that much
// more nitrogen than the litter brought, as decaying wood does by fixing it
// from the air. It is booked as the day's N fixation, which the balances
// count as an inflow, and reported once a year in the annual report (a
// message a day would stall every run).
void CForestModel::SettleLitterNitrogen(double b, int layer) {
    if (b >= 0.0) {
        AddTo(nh4[layer], b);
        AddTo(dayNH4Change, b);
        return;
    }
    double need = TakeNineTenths(no3[layer], dayNO3Change, -b);
    if (need > 0.0) need = TakeNineTenths(nh4[layer], dayNH4Change, need);
    if (!(need > 0.0)) return;
    AddTo(dayNFixation, need);
    AddTo(yearLitterNDeficit, need);
    ++litterNDeficitCount;
    if (need > largestLitterNDeficit) {
        largestLitterNDeficit = static_cast<float>(need);
        largestLitterNDeficitLayer = layer;
        largestLitterNDeficitDay = dayOfYear;
    }
}

// The litter pools take what their rounding lets them; the rest dissolves
// into the layer's DOC, so the litter's carbon reaches the soil whole.
void CForestModel::AddLitterToLayer(int k, double veryLabile, double labile, double resistant) {
    const double placed = vesk::forest::AddRealized(veryLabileLitter[k], veryLabile) +
                          vesk::forest::AddRealized(labileLitter[k], labile) +
                          vesk::forest::AddRealized(resistantLitter[k], resistant);
    vesk::forest::Add(doc[k], veryLabile + labile + resistant - placed);
}

void CForestModel::HandOverLitter(double c, double cn, int layers) {
    if (layers < 1) return;
    double vl = 0.0;
    double l = 0.0;
    double r = 0.0;
    PartitionLitter(cn, c, vl, l, r);
    const double balance = c / cn - (vl / veryLabileLitterCN + l / labileLitterCN + r / resistantLitterCN);
    const double share = balance / layers;
    for (int k = 1; k <= layers; ++k) {
        AddLitterToLayer(k, vl / layers, l / layers, r / layers);
        if (std::fabs(share) > kSettleThreshold) SettleLitterNitrogen(share, k);
    }
    AddTo(litterInputTotal, c);
}

// Half of the root litter goes to the top three layers, four tenths to the
// next three, the last tenth to the layers below; a profile of six layers
// or fewer puts what its depth cannot take into its bottom layer.
double CForestModel::RootLitterShare(int layer) const {
    if (layer < 1 || layer > layerCount) return 0.0;
    if (layerCount > 6 || layer < layerCount) {
        if (layer <= 3) return 0.5 / 3.0;
        if (layer <= 6) return 0.4 / 3.0;
        return 0.1 / (layerCount - 6);
    }
    double above = 0.0;
    for (int k = 1; k < layer; ++k) above += RootLitterShare(k);
    return 1.0 - above;
}

// Each layer's litter is partitioned on its own and its own nitrogen
// balance is settled in it, whole.
void CForestModel::AddLitterByDepth(double c, double cn) {
    for (int k = 1; k <= layerCount; ++k) {
        const double ck = RootLitterShare(k) * c;
        double vl = 0.0;
        double l = 0.0;
        double r = 0.0;
        PartitionLitter(cn, ck, vl, l, r);
        AddLitterToLayer(k, vl, l, r);
        const double balance = ck / cn - (vl / veryLabileLitterCN + l / labileLitterCN + r / resistantLitterCN);
        if (std::fabs(balance) > kSettleThreshold) SettleLitterNitrogen(balance, k);
    }
}

void CForestModel::RetranslocateLeafN(int s) {
    const double n = static_cast<double>(leafLitter[s]) / FolCNR[s];
    AddTo(plantN[s], n * FolNRetrans[s]);
    leafLitterN[s] = static_cast<float>(n * (1.0 - FolNRetrans[s]));
}

void CForestModel::AddLeafLitterToFloor(int s) {
    HandOverLitter(leafLitter[s], static_cast<double>(leafLitter[s]) / leafLitterN[s], floorLayerCount);
}

// A fifth of the roots' nitrogen goes back to the plant.
void CForestModel::AddRootLitterToSoil(int s) {
    const double n = static_cast<double>(rootLitter[s]) / RootCNR[s];
    AddTo(plantN[s], 0.2 * n);
    rootLitterN[s] = static_cast<float>(0.8 * n);
    AddLitterByDepth(rootLitter[s], static_cast<double>(rootLitter[s]) / rootLitterN[s]);
}

// Roots die with half the day's leaf litter, never more than there are.
void CForestModel::DropRootLitter(int s) {
    // The litter is what the roots' rounding lets them lose.
    rootLitter[s] = static_cast<float>(-vesk::forest::AddRealized(
        rootBiomass[s], -std::min(0.5 * leafLitter[s], static_cast<double>(std::max(0.0f, rootBiomass[s])))));
    if (rootLitter[s] > 0.0f) AddRootLitterToSoil(s);
}

// A fixed share of the wood falls each day onto the forest floor.
void CForestModel::DropWoodLitter(int s, double yearlyFraction) {
    woodLitter[s] = static_cast<float>(-vesk::forest::AddRealized(woodBiomass[s], -(woodBiomass[s] * yearlyFraction / 365.0)));
    woodLitterN[s] = static_cast<float>(static_cast<double>(woodLitter[s]) / WoodCNR[s]);
    if (woodLitter[s] > 0.0f) HandOverLitter(woodLitter[s], WoodCNR[s], floorLayerCount);
}

// Litter creeps down the profile, the slower the deeper and the tougher the
// story's leaves; bottom up, so nothing moves twice in one call.
void CForestModel::MoveLitterDown(int s) {
    for (int k = layerCount - 1; k >= 1; --k) {
        const double q = k * static_cast<double>(FolCNR[s]);
        const double vl = 0.1 * veryLabileLitter[k] / q;
        const double l = 0.04 * labileLitter[k] / q;
        const double r = 0.02 * resistantLitter[k] / q;
        AddTo(veryLabileLitter[k], -vl);
        AddTo(labileLitter[k], -l);
        AddTo(resistantLitter[k], -r);
        AddTo(veryLabileLitter[k + 1], vl);
        AddTo(labileLitter[k + 1], l);
        AddTo(resistantLitter[k + 1], r);
    }
}

// Leaves above the winter foliage fall from the senescence day on, faster
// once the canopy carries more than its days of positive balance could
// feed; on day 365 all of it falls.
void CForestModel::DropLitter(int s) {
    double leaf = leafBiomass[s];
    const double minLeaf = minLeafBiomass[s];
    const int d = dayOfYear;
    const int senescence = SenescStart[s];
    double litter = 0.0;
    if (leaf <= 0.0) {
        leaf = 0.0;
        lai[s] = 0.0f;
    } else {
        if (leaf > minLeaf && d >= senescence) {
            litter = 0.1 * (leaf - minLeaf);
            leaf -= litter;
        }
        const double p = positiveBalanceDays[s] > 0.0f
                             ? static_cast<double>(positiveBalanceLeafSum[s]) / positiveBalanceDays[s]
                             : leaf;
        if ((p < leaf && d > senescence) || d > 305) {
            if (p < leaf) {
                const double m = std::max(p, minLeaf);
                if (m < leaf) {
                    const double x = 0.25 * (leaf - m);
                    litter += x;
                    leaf -= x;
                } else {
                    minLeafBiomass[s] = static_cast<float>(leaf);
                }
            } else if (leaf > minLeaf && d - senescence > 0) {
                const double x = (leaf - minLeaf) * (d - senescence) / 200.0;
                litter += x;
                leaf -= x;
            }
        }
    }
    if (d == 365 && leaf > minLeafBiomass[s]) {
        litter += leaf - minLeafBiomass[s];
        leaf = minLeafBiomass[s];
    }
    leafBiomass[s] = static_cast<float>(leaf);
    leafLitter[s] = static_cast<float>(litter);
    if (leafLitter[s] > 0.0f) {
        RetranslocateLeafN(s);
        AddLeafLitterToFloor(s);
    }
    DropRootLitter(s);
    DropWoodLitter(s, 0.005);
    MoveLitterDown(s);
}

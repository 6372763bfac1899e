// Respiration, wood and root growth, root exudation and nitrogen uptake of
// the deciduous branch, and the year-end foliage targets and reserves.
//
// Every carbon flux of a story is paid by one of its pools, so that over a
// year opening pools + gross photosynthesis - respiration - litter -
// exudation = closing pools:
// - root maintenance respiration is drawn from the general reserve like
//   every other respiration (it used to be booked without a payer);
// - roots grow by what the reserve supplied, not by what they asked for;
// - the year-end lift of the general reserve to the other two is made by
//   sharing the reserves out again, not by adding carbon;
// - what the general reserve holds above that level at the year end goes
//   to next season's wood growth.

#include <algorithm>
#include <cmath>

#include "forest_model.h"
#include "pool_arithmetic.h"

namespace {

// 1 - 1 / (e^x + 1): a smooth step from 0 to 1 around x = 0.
double Logistic(double x) { return 1.0 - 1.0 / (std::exp(x) + 1.0); }

double Add(float value, double amount) { return static_cast<double>(value) + amount; }

}  // namespace

// Roots work when the soil near the surface is warm and moist: layer 2's
// temperature and layer 5's water (the deepest layer a profile has when it
// is shallower).
double CForestModel::RootActivityFactor() const {
    const int warm = std::min(2, std::max(1, layerCount));
    const int moist = std::min(5, std::max(1, layerCount));
    return 0.5 * Logistic((soilTemperature[warm] - 10.0) / 2.5) *
           Logistic((static_cast<double>(wfps[moist]) - mineralWiltingPoint) / 0.2);
}

// Exuded carbon goes to the DOC of the rooted layers, mostly near the top.
// A profile too shallow for all the shares puts what is left in its bottom
// layer, so that no exudate is lost.
void CForestModel::SpreadExudation(double carbon) {
    if (layerCount < 1 || carbon == 0.0) return;
    double given = 0.0;
    for (int l = 1; l <= layerCount; ++l) {
        double share;
        if (l == 1) {
            share = 0.01;
        } else if (l <= 4) {
            share = 0.99 * 0.5 / 3.0;
        } else if (l <= 7) {
            share = 0.99 * 0.4 / 3.0;
        } else {
            share = 0.99 * 0.1 / (layerCount - 7);
        }
        if (l == layerCount && layerCount < 8) share = 1.0 - given;
        given += share;
        doc[l] = static_cast<float>(doc[l] + share * carbon);
    }
}

void CForestModel::RespireAndGrow(int s) {
    const double activity = RootActivityFactor();
    plantC[s] = static_cast<float>(Add(plantC[s], netPsn[s]));

    // Wood maintenance as a share of the day's gross photosynthesis, as the
    // species' WoodMRFrc defines it and the evergreen branch pays it. A
    // temperature-driven charge on all the standing wood would bill the dead
    // heartwood too: on 160 t C/ha it took half the stand's gross
    // photosynthesis, where whole-stand woody maintenance is measured at
    // 50-160 g C/m2 a year. The model keeps no sapwood pool to which such a
    // charge could be limited.
    woodResp[s] = TakeFromPlantC(static_cast<double>(grossPsn[s]) * WoodMRFrc[s], s);
    double respired = woodResp[s];

    if (GDDWoodStart[s] < degreeDays && degreeDays <= GDDWoodEnd[s]) {
        const double r = std::clamp(static_cast<double>(meanTemperature) / (GDDWoodEnd[s] - GDDWoodStart[s]), 0.0, 1.0);
        const double f = std::min(1.0, 2.0 * r);
        // The wood takes what its rounding lets it take; the rest stays in
        // the reserve, so the stand's carbon is kept whole.
        const double taken = TakeFromWoodC(f * woodC[s], s);
        const double grown = vesk::forest::AddRealized(woodBiomass[s], taken);
        vesk::forest::Add(woodC[s], taken - grown);
        woodGrowth[s] = static_cast<float>(grown);
        plantN[s] = static_cast<float>(plantN[s] - static_cast<double>(woodGrowth[s]) / WoodCNR[s]);
        nDemandToday[s] = static_cast<float>(nDemandToday[s] + static_cast<double>(woodGrowth[s]) / WoodCNR[s]);
        woodGrowthResp[s] = TakeFromPlantC(static_cast<double>(woodGrowth[s]) * GRespFrac[s] * 0.05, s);
        respired += woodGrowthResp[s];
    }

    // Roots grow by half the day's foliage growth, as far as the general
    // reserve can pay for it.
    const double rootTaken = TakeFromPlantC(0.5 * leafGrowth[s], s);
    const double rootGrown = vesk::forest::AddRealized(rootBiomass[s], rootTaken);
    vesk::forest::Add(plantC[s], rootTaken - rootGrown);
    rootGrowth[s] = static_cast<float>(rootGrown);
    plantN[s] = static_cast<float>(plantN[s] - static_cast<double>(rootGrowth[s]) / RootCNR[s]);
    nDemandToday[s] = static_cast<float>(nDemandToday[s] + static_cast<double>(rootGrowth[s]) / RootCNR[s]);
    rootGrowthResp[s] = TakeFromPlantC(0.3 * rootGrowth[s] * GRespFrac[s] * activity, s);
    respired += rootGrowthResp[s];
    leafGrowthResp[s] = TakeFromPlantC(static_cast<double>(leafGrowth[s]) * GRespFrac[s], s);
    respired += leafGrowthResp[s];

    const double z = rootBiomass[s] * 0.04 * activity;
    rootResp[s] = TakeFromPlantC(0.3 * z * 0.8, s);
    respired += rootResp[s];
    plantRespTotal[s] = static_cast<float>(Add(plantRespTotal[s], respired));

    rootExudation[s] = TakeFromPlantC(0.5 * z, s);
    SpreadExudation(rootExudation[s]);

    if (leafBiomass[s] > 0.0f) {
        TakeUpNitrogen(s);
        plantN[s] = static_cast<float>(Add(plantN[s], nUptake[s]));
    }
}

// Roots take mineral N from every moist layer, bottom up, while the plant's
// own store is below 75 kg N/ha, each layer at most its share of what the
// story still owes.
void CForestModel::TakeUpNitrogen(int s) {
    double total = 0.0;
    if (plantN[s] < 75.0f && layerCount > 0) {
        const double cap = static_cast<double>(nDemandOutstanding[s]) / layerCount;
        const double f = std::clamp(0.2 - 0.2 * plantN[s] / 75.0, 0.0, 0.2);
        for (int l = layerCount; l >= 1; --l) {
            const double nitrate = no3[l];
            const double ammonium = nh4[l];
            const double mineral = nitrate + ammonium;
            if (mineral <= 0.0 || wfps[l] <= mineralWiltingPoint) continue;
            const double a = std::min(nitrate * wfps[l] * f, cap * nitrate / mineral);
            const double b = std::min(ammonium * wfps[l] * f, cap * ammonium / mineral);
            double newNitrate = nitrate - a;
            double newAmmonium = ammonium - b;
            double nitrateChange = -a;
            double ammoniumChange = -b;
            // A pool cannot give more than it holds.
            if (newNitrate < 0.0) {
                nitrateChange -= newNitrate;
                newNitrate = 0.0;
            }
            if (newAmmonium < 0.0) {
                ammoniumChange -= newAmmonium;
                newAmmonium = 0.0;
            }
            no3[l] = static_cast<float>(newNitrate);
            nh4[l] = static_cast<float>(newAmmonium);
            dayNO3Change = static_cast<float>(dayNO3Change + nitrateChange);
            dayNH4Change = static_cast<float>(dayNH4Change + ammoniumChange);
            total += a + b;
            nDemandOutstanding[s] = static_cast<float>(nDemandOutstanding[s] - (a + b));
        }
    }
    nUptake[s] = static_cast<float>(total);
}

// Foliage targets of the next season from stand age, latitude and site
// fertility; beyond about 76.7 degrees of latitude the formula turns
// negative, and no stand carries negative foliage.
void CForestModel::SetLeafTargets(int s) {
    const double lat = latitude;
    const double sf = siteFertilityClass;
    const double a = (4600.0 - 60.0 * lat) * 0.7;
    const double b = 1.23 - 0.087 * sf - 0.014 * sf * sf;
    const double c = 0.3637 - 0.00426 * lat + std::log(standAge[s] + 1.0) * (0.3305 - 0.001443 * lat);
    const double maxLeaf = std::max(0.0, a * FolReten[s] * b * c);
    // A retention below one year keeps no winter foliage.
    const double minLeaf = FolReten[s] > 0.0f ? std::max(0.0, (1.0 - 1.0 / FolReten[s]) * maxLeaf) : 0.0;
    maxLeafBiomass[s] = static_cast<float>(maxLeaf);
    minLeafBiomass[s] = static_cast<float>(minLeaf);
}

// Shares a story's reserve carbon out to the bud and wood targets, the
// rest to the general reserve, which ends at least as large as the other
// two together: when the reserve cannot give that, all three are scaled
// down alike so that the general reserve holds half of it.
void CForestModel::ShareReserves(int s, double reserve, double budTarget, double woodTarget) {
    const double targets = budTarget + woodTarget;
    double scale = 1.0;
    if (targets > 0.0 && reserve < 2.0 * targets) scale = std::max(0.0, reserve) / (2.0 * targets);
    const double bud = scale * budTarget;
    const double wood = scale * woodTarget;
    budC[s] = static_cast<float>(bud);
    woodC[s] = static_cast<float>(wood);
    plantC[s] = static_cast<float>(reserve - bud - wood);
}

// A story of age 0 keeps its targets and its bud and wood reserves, unless
// the general reserve has fallen below them.
void CForestModel::EndVegetationYear(int s) {
    const double reserve = static_cast<double>(plantC[s]) + budC[s] + woodC[s];
    if (standAge[s] <= 0.0f) {
        ShareReserves(s, reserve, budC[s], woodC[s]);
        return;
    }
    const double woodTarget = 2.0 * MinWoodFolRatio[s] * budC[s];
    SetLeafTargets(s);
    ShareReserves(s, reserve, static_cast<double>(maxLeafBiomass[s]) - minLeafBiomass[s], woodTarget);
    SpendSurplusReserve(s);
}

// No daily process spends the general reserve beyond respiration, roots
// and exudates, so what a productive stand fixes above that would pile up
// in it year after year. It is kept at the level the year end lifts it to
// (the new bud and wood reserves together); the rest joins the wood
// reserve, which the next season's wood growth draws on. Carbon is moved,
// not made or lost.
void CForestModel::SpendSurplusReserve(int s) {
    const double level = static_cast<double>(budC[s]) + woodC[s];
    const double held = static_cast<double>(plantC[s]) + woodC[s];
    if (!(plantC[s] > level)) return;
    plantC[s] = static_cast<float>(level);
    woodC[s] = static_cast<float>(held - plantC[s]);
}

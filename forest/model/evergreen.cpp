// The evergreen branch of the story processes (forest types 11 and 13):
// foliage is not tied to a degree-day window, and the three carbon reserves
// act as one, `evergreenReserve`, from which every carbon use of the year is
// paid; the year end shares it out to the three reserves again.
//
// During the year the bud and wood reserves keep their year-start values
// and the general reserve is kept at the one reserve less those two, so
// that the balances, the records, the annual report and the stand
// management, which all read the three reserves, see the carbon the year's
// steps gain and spend (left at its year-start value, the general reserve
// hid up to several t C/ha a year from every budget).

#include <algorithm>

#include "forest_model.h"
#include "pool_arithmetic.h"

namespace {

bool IsEvergreenType(int type) { return type == 11 || type == 13; }

void AddTo(float& value, double amount) { value = static_cast<float>(value + amount); }

// A reserve below the bud and wood reserves together shows as an empty
// general reserve and a wood reserve, then a bud reserve, drawn down to
// what is there, so that none of the three is ever below zero (a stand cut
// that day exports them).
void KeepGeneralReserveCurrent(CForestModel& m, int s) {
    const double reserve = m.evergreenReserve[s];
    const double general = reserve - m.budC[s] - m.woodC[s];
    if (general >= 0.0) {
        m.plantC[s] = static_cast<float>(general);
        return;
    }
    const double wood = reserve - m.budC[s];
    if (wood >= 0.0) {
        m.woodC[s] = static_cast<float>(wood);
    } else {
        m.woodC[s] = 0.0f;
        m.budC[s] = static_cast<float>(std::max(0.0, reserve));
    }
    m.plantC[s] = static_cast<float>(std::max(0.0, reserve - m.budC[s] - m.woodC[s]));
}

// Takes `amount` off a pool, never more than it holds, and returns what the
// pool gave (its rounding may give a little more or less than asked).
double TakeOff(float& pool, double amount) {
    const double held = std::max(0.0f, pool);
    if (amount >= held) {
        pool = 0.0f;
        return held;
    }
    return -vesk::forest::AddRealized(pool, -amount);
}

}  // namespace

// Foliage fills at most a hundredth of its gap to the season's maximum a
// day, less under water stress.
void CForestModel::GrowEvergreenFoliage(int s) {
    if (!(leafBiomass[s] < maxLeafBiomass[s])) return;
    const double gap = static_cast<double>(maxLeafBiomass[s]) - leafBiomass[s];
    const double stress = seasonWaterStress[s];
    double g = evergreenReserve[s] <= 0.01 * gap ? evergreenReserve[s] * stress : 0.01 * gap * stress;
    g = std::max(0.0, g);
    leafGrowth[s] = static_cast<float>(g);
    AddTo(evergreenReserve[s], -g);
    AddTo(leafBiomass[s], g);
    AddTo(plantN[s], -g / FolCNR[s]);
    AddTo(nDemandToday[s], g / FolCNR[s]);
    KeepGeneralReserveCurrent(*this, s);
}

void CForestModel::PhotosynthesizeEvergreen(int story) { PhotosynthesizeCanopy(story, true); }

// Every use is paid from the one reserve. Wood grows only from carbon the
// reserve holds (it used to grow regardless and have the reserve's debt
// written off, which made carbon). A day whose uses the reserve cannot pay
// is settled by PayReserveShortfall: the reserve never ends a day in debt
// (a debt carried on reached the next year's file, which refuses it).
void CForestModel::RespireAndGrowEvergreen(int s) {
    double activity = RootActivityFactor();
    if (rainHours > 20.0f) activity *= 0.75;
    const double stress = seasonWaterStress[s];
    double reserve = static_cast<double>(evergreenReserve[s]) + netPsn[s];

    woodResp[s] = static_cast<float>(static_cast<double>(grossPsn[s]) * WoodMRFrc[s]);
    reserve -= woodResp[s];
    double respired = woodResp[s];

    // The wood reserve above its target is the carbon the last year end set
    // aside for wood; it is grown in equal parts over the days left.
    const double surplus = std::max(0.0, static_cast<double>(woodC[s]) - WoodReserveTarget(s));
    const double setAside = surplus / std::max(1, vesk::forest::kDaysPerYear + 1 - dayOfYear);
    const double wood = std::min(woodBiomass[s] * 0.0001 * stress + setAside, std::max(0.0, reserve));
    woodGrowth[s] = static_cast<float>(std::max(0.0, wood));
    reserve -= woodGrowth[s];
    AddTo(woodC[s], -std::min(setAside, static_cast<double>(woodGrowth[s])));
    AddTo(plantN[s], -static_cast<double>(woodGrowth[s]) / WoodCNR[s]);
    AddTo(nDemandToday[s], static_cast<double>(woodGrowth[s]) / WoodCNR[s]);
    woodGrowthResp[s] = static_cast<float>(static_cast<double>(woodGrowth[s]) * GRespFrac[s] * 0.1);
    reserve -= woodGrowthResp[s];
    respired += woodGrowthResp[s];
    AddTo(woodBiomass[s], woodGrowth[s]);

    rootGrowth[s] = static_cast<float>(0.5 * leafGrowth[s]);
    AddTo(rootBiomass[s], rootGrowth[s]);
    AddTo(plantN[s], -static_cast<double>(rootGrowth[s]) / RootCNR[s]);
    AddTo(nDemandToday[s], static_cast<double>(rootGrowth[s]) / RootCNR[s]);
    reserve -= rootGrowth[s];

    rootGrowthResp[s] = static_cast<float>(static_cast<double>(rootGrowth[s]) * GRespFrac[s] * activity);
    reserve -= rootGrowthResp[s];
    respired += rootGrowthResp[s];
    leafGrowthResp[s] = static_cast<float>(static_cast<double>(leafGrowth[s]) * GRespFrac[s]);
    reserve -= leafGrowthResp[s];
    respired += leafGrowthResp[s];

    const double z = rootBiomass[s] * 0.04 / FolReten[s] * activity;
    rootResp[s] = static_cast<float>(0.5 * z);
    reserve -= rootResp[s];
    respired += rootResp[s];

    rootExudation[s] = static_cast<float>(0.5 * z);
    reserve -= rootExudation[s];
    if (reserve < 0.0) {
        const double woodGrown = woodGrowth[s];
        reserve = PayReserveShortfall(s, -reserve, activity, respired);
        // The wood no longer grown from the set-aside carbon leaves it in
        // the wood reserve.
        AddTo(woodC[s], std::min(setAside, woodGrown) - std::min(setAside, static_cast<double>(woodGrowth[s])));
    }
    AddTo(plantRespTotal[s], respired);
    evergreenReserve[s] = static_cast<float>(reserve);
    KeepGeneralReserveCurrent(*this, s);
    SpreadExudation(rootExudation[s]);

    TakeUpNitrogen(s);
    AddTo(plantN[s], nUptake[s]);
}

// Leaves fall slowly on a moist day, fast under water stress (the
// understory is read as always stressed) and on a day of heavy rain.
void CForestModel::DropEvergreenLitter(int s) {
    if (leafBiomass[s] <= 0.0f) {
        leafBiomass[s] = 0.0f;
        lai[s] = 0.0f;
    } else {
        const double leaf = leafBiomass[s];
        const double w = s == 0 ? static_cast<double>(waterStressFactor) : 0.0;
        double litter = w < 0.5 ? (1.0 - w) * leaf * 0.004 : leaf * 0.02 / 365.0;
        if (rainHours > 20.0f) litter = leaf * 0.005;
        leafLitter[s] = static_cast<float>(litter);
        leafBiomass[s] = static_cast<float>(leaf - litter);
    }
    if (leafLitter[s] > 0.0f) {
        RetranslocateLeafN(s);
        AddLeafLitterToFloor(s);
    }
    DropRootLitter(s);
    DropWoodLitter(s, 0.01);
    DieBackWithoutLivingTissue(s);
    MoveLitterDown(s);
}

// The day's uses that the reserve (after the day's net photosynthesis)
// cannot pay, `shortfall` kg C/ha, are settled so that nothing is owed:
// 1. growth stops first, the wood's, then the roots', then the day's
//    foliage, each with its growth respiration; the tissue not grown gives
//    its nitrogen back to the plant's store;
// 2. what the maintenance respiration and the exudate still lack is burnt
//    from the living tissue, the foliage and the fine roots in proportion
//    to their carbon (the wood, mostly dead heartwood, is not drawn on; the
//    model keeps no sapwood), their nitrogen going to the plant's store;
// 3. what even they cannot give is not spent: the exudate, then the root
//    respiration, then the wood respiration are cut by it, and the foliage's
//    own respiration last. Such a stand has no living tissue left and dies
//    back at the day's litterfall (DieBackWithoutLivingTissue).
// `respired` is the day's respiration, lowered by what is not spent.
// Returns the reserve the day ends with: 0, or the few grams rounding
// leaves over.
double CForestModel::PayReserveShortfall(int s, double shortfall, double activity, double& respired) {
    double owed = shortfall;

    // Growth of `grown` (with `growthResp` per unit) cut back so that it
    // frees what is owed; the pool grown gives back its carbon, the plant's
    // store its nitrogen.
    auto stopGrowth = [&](float& grown, float& growthResp, double respPerUnit, float& pool, double cn) {
        if (!(owed > 0.0) || !(grown > 0.0f)) return;
        const float kept = static_cast<float>(std::max(0.0, grown - owed / (1.0 + respPerUnit)));
        const double undone = TakeOff(pool, static_cast<double>(grown) - kept);
        const float keptResp = static_cast<float>(static_cast<double>(kept) * respPerUnit);
        const double respFreed = static_cast<double>(growthResp) - keptResp;
        owed -= undone + respFreed;
        respired -= respFreed;
        AddTo(plantN[s], undone / cn);
        AddTo(nDemandToday[s], -undone / cn);
        grown = kept;
        growthResp = keptResp;
    };
    stopGrowth(woodGrowth[s], woodGrowthResp[s], GRespFrac[s] * 0.1, woodBiomass[s], WoodCNR[s]);
    stopGrowth(rootGrowth[s], rootGrowthResp[s], GRespFrac[s] * activity, rootBiomass[s], RootCNR[s]);
    stopGrowth(leafGrowth[s], leafGrowthResp[s], GRespFrac[s], leafBiomass[s], FolCNR[s]);

    if (owed > 0.0) {
        const double leaf = std::max(0.0f, leafBiomass[s]);
        const double root = std::max(0.0f, rootBiomass[s]);
        const double living = leaf + root;
        if (living > 0.0) {
            const double burnt = std::min(owed, living);
            const double fromLeaf = TakeOff(leafBiomass[s], burnt * leaf / living);
            const double fromRoot = TakeOff(rootBiomass[s], burnt >= living ? root : burnt - fromLeaf);
            owed -= fromLeaf + fromRoot;
            AddTo(plantN[s], fromLeaf / FolCNR[s] + fromRoot / RootCNR[s]);
        }
    }

    // Uses nothing can pay are not made.
    auto cut = [&](float& use, bool isRespiration) {
        if (!(owed > 0.0) || !(use > 0.0f)) return;
        const float left = static_cast<float>(std::max(0.0, use - owed));
        const double freed = static_cast<double>(use) - left;
        owed -= freed;
        if (isRespiration) respired -= freed;
        use = left;
    };
    cut(rootExudation[s], false);
    cut(rootResp[s], true);
    cut(woodResp[s], true);
    if (owed > 0.0) {
        // The foliage is gone; its respiration of the day is not made.
        AddTo(netPsn[s], owed);
        owed = 0.0;
    }
    return std::max(0.0, -owed);
}

// A story without foliage, fine roots or reserve can grow none of them
// again and can no longer maintain its wood: the wood falls to the forest
// floor as litter, with its nitrogen, and the stand is gone.
void CForestModel::DieBackWithoutLivingTissue(int s) {
    if (leafBiomass[s] > 0.0f || rootBiomass[s] > 0.0f || evergreenReserve[s] > 0.0f || !(woodBiomass[s] > 0.0f)) return;
    const double wood = woodBiomass[s];
    woodBiomass[s] = 0.0f;
    AddTo(woodLitter[s], wood);
    AddTo(woodLitterN[s], wood / WoodCNR[s]);
    HandOverLitter(wood, WoodCNR[s], floorLayerCount);
    evergreenReserve[s] = 0.0f;
    budC[s] = 0.0f;
    woodC[s] = 0.0f;
    plantC[s] = 0.0f;
}

// The year's reserve is shared out to the bud and wood targets, the rest to
// the general reserve. A reserve short of the targets fills them in
// proportion; a story of age 0 keeps its bud and wood reserves as targets,
// so its year's carbon is carried on too (it used to be dropped).
//
// As in the deciduous year end, the general reserve is then held at the
// bud and wood reserves together and what it holds above that joins the
// wood reserve, which the next year's wood growth spends (above). Nothing
// else spends this branch's reserve: without the cap a productive stand
// piled 5-25 t C/ha a year into it.
void CForestModel::EndEvergreenYear(int s) {
    double budTarget = budC[s];
    double woodTarget = woodC[s];
    if (standAge[s] > 0.0f) {
        SetLeafTargets(s);
        budTarget = static_cast<double>(maxLeafBiomass[s]) - minLeafBiomass[s];
        woodTarget = 2.0 * MinWoodFolRatio[s] * budTarget;
    }
    const double reserve = evergreenReserve[s];
    const double targets = budTarget + woodTarget;
    double scale = 1.0;
    if (targets > 0.0 && reserve < targets) scale = std::max(0.0, reserve) / targets;
    budC[s] = static_cast<float>(scale * budTarget);
    woodC[s] = static_cast<float>(scale * woodTarget);
    plantC[s] = static_cast<float>(reserve - scale * targets);
    // A reserve shared out whole may leave the general reserve a rounding
    // below zero; the wood reserve gives it.
    if (plantC[s] < 0.0f) KeepGeneralReserveCurrent(*this, s);
    if (standAge[s] > 0.0f) SpendSurplusReserve(s);
}

// The wood reserve the year end sets for a bud reserve: twice the species'
// least wood-to-foliage ratio times it.
double CForestModel::WoodReserveTarget(int s) const {
    return 2.0 * static_cast<double>(MinWoodFolRatio[s]) * budC[s];
}

// The branch a story ran during the year decides its year end, in the
// upland and the wetland year alike: an evergreen story's reserve is the
// year's carbon and must reach the next year's files.
void CForestModel::EndStoryYear(int s) {
    if (IsEvergreenType(upperstoryType)) {
        EndEvergreenYear(s);
    } else {
        EndVegetationYear(s);
    }
}

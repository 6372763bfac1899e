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

namespace {

bool IsEvergreenType(int type) { return type == 11 || type == 13; }

void AddTo(float& value, double amount) { value = static_cast<float>(value + amount); }

void KeepGeneralReserveCurrent(CForestModel& m, int s) {
    m.plantC[s] = static_cast<float>(static_cast<double>(m.evergreenReserve[s]) - m.budC[s] - m.woodC[s]);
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
// written off, which made carbon); respiration may still run the reserve
// below zero, a debt the year end carries on.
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
    AddTo(plantRespTotal[s], respired);

    rootExudation[s] = static_cast<float>(0.5 * z);
    reserve -= rootExudation[s];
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
    MoveLitterDown(s);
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

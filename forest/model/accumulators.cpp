// The day's fluxes summed into the year's: the water terms in the middle of
// the day, right after the water steps, and the carbon, nitrogen and gas
// terms at its end, after the records and the run display.

#include "forest_model.h"

namespace {

// year += day, with the sum formed in double precision.
inline void Add(float& sum, double day) { sum = static_cast<float>(sum + day); }

// year += day, then day := 0.
inline void Move(float& sum, float& day) {
    Add(sum, day);
    day = 0.0f;
}

}  // namespace

void CForestModel::AccumulateWaterDay() {
    Add(yearPrecipitation, precipitation);
    Add(yearSublimation, daySublimation);
    Add(yearLeafEvaporation, dayLeafEvaporation);
    Add(yearTranspiration, dayTranspiration);
    Add(yearSoilEvaporation, daySoilEvaporation);
    Add(yearBypassOutflow, bypassOutflow);
    Add(yearDeepPercolation, deepPercolation);
    // Deposition as it reaches the ground with the throughfall; the
    // rain-based yearNDeposition is a different sum.
    Add(yearThroughfallN,
        dayThroughfall * 10.0 * (static_cast<double>(rainNH4Concentration) + rainNO3Concentration));

    // A running mean over the days so far in which an unstressed day first
    // restarts the sum at the day number, so that it reads (day + 1) / day.
    if (waterStressFactor == 1.0f) waterStressSum = static_cast<float>(dayOfYear);
    Add(waterStressSum, waterStressFactor);
    seasonWaterStress[0] = static_cast<float>(static_cast<double>(waterStressSum) / dayOfYear);
}

void CForestModel::AccumulateDay() {
    Move(yearMineralCO2, dayMineralCO2);
    Add(yearFloorCO2, static_cast<double>(dayFloorCO2) + dayLitterCO2);
    dayFloorCO2 = 0.0f;
    dayLitterCO2 = 0.0f;
    Move(yearDOCLeaching, dayDOCLeaching);
    Move(yearLitterC, dayLitterC);
    for (int s = 0; s < vesk::forest::kStorySlots; ++s) Move(yearRootExudation[s], rootExudation[s]);
    Move(yearCH4Uptake, dayCH4Uptake);
    Move(yearCH4Flux, dayCH4Flux);
    Move(yearNO, dayNO);
    Move(yearN2O, dayN2O);
    Move(yearN2, dayN2);
    Move(yearNH3, dayNH3);
    Move(yearNO3Leaching, dayNO3Leaching);
    Move(yearNH4Leaching, dayNH4Leaching);
    for (int s = 0; s < 2; ++s) Move(yearNUptake[s], nUptake[s]);
    Move(yearLitterN, dayLitterN);
    Move(yearNFixation, dayNFixation);
    Move(yearChemodenitrification, dayMineralChemodenitrification);
    Add(yearMineralNO, dayMineralNO);
    Add(yearMineralN2O, dayMineralN2O);
    Add(yearNOAerobic, dayNOAerobic);
    Add(yearFloorNO, dayFloorNO);
    Add(yearN2OAerobic, dayN2OAerobic);
    Add(yearFloorN2O, dayFloorN2O);
    for (int s = 0; s < 2; ++s) {
        Move(yearPlantResp[s], plantRespTotal[s]);
        Move(yearGrossPsn[s], grossPsn[s]);
        Move(yearNetPsn[s], netPsn[s]);
        Add(yearLeafGrowth[s], leafGrowth[s]);
        Add(yearWoodGrowth[s], woodGrowth[s]);
        Add(yearRootGrowth[s], rootGrowth[s]);
        Add(yearLeafResp[s], leafResp[s]);
        Add(yearWoodResp[s], woodResp[s]);
        Add(yearRootResp[s], rootResp[s]);
        Add(yearLeafGrowthResp[s], leafGrowthResp[s]);
        Add(yearWoodGrowthResp[s], woodGrowthResp[s]);
        Add(yearRootGrowthResp[s], rootGrowthResp[s]);
        Add(yearLeafLitter[s], leafLitter[s]);
        Add(yearWoodLitter[s], woodLitter[s]);
        Add(yearRootLitter[s], rootLitter[s]);
    }
    Move(yearMineralisation, dayMineralisation);
    dayFloorMineralisation = 0.0f;
    Add(yearNitrification, static_cast<double>(dayFloorNitrification) + dayNitrification);
    dayFloorNitrification = 0.0f;
    dayNitrification = 0.0f;

    // The day's litter nitrogen has reached the soil; the nitrogen bound in
    // the day's growth joins what the stories still owe.
    for (int s = 0; s < 2; ++s) {
        leafLitterN[s] = 0.0f;
        woodLitterN[s] = 0.0f;
        rootLitterN[s] = 0.0f;
        Move(nDemandOutstanding[s], nDemandToday[s]);
    }
}

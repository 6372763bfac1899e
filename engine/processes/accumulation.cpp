// The day's fluxes into the year totals, at the end of every simulated day
// (every day in most runs, only inside the sampling window of a site Monte
// Carlo sample), and the facility model's daily house totals into its own.

#include <algorithm>

#include "../manure/facility_state.h"
#include "model_class.h"

namespace {

int CropSlots(int cropCount) { return std::clamp(cropCount, 0, vesk::kMaxCrops); }

// A Monte Carlo sample follows only the first three crops of the year.
constexpr int kSampledCrops = 3;

// Moves `value` into `total` and clears it.
void AddAndClear(float& total, float& value) {
    total += value;
    value = 0.0f;
}

// The rows that both operations accumulate alike.
void AccumulateCommon(modelClass& m) {
    AddAndClear(m.yrCH4, m.dayCH4Flux);
    AddAndClear(m.yrNO, m.dayNOFlux);
    AddAndClear(m.yrN2O, m.dayN2OFlux);
    AddAndClear(m.yrN2, m.dayN2Flux);
    m.yrNH3 += m.dayNH3FluxSoil + m.dayNH3FluxOther;
    m.dayNH3FluxSoil = 0.0f;
    m.dayNH3FluxOther = 0.0f;

    for (int i = 1, n = CropSlots(m.cropCount); i <= n; ++i) AddAndClear(m.cropYrNFromSoil[i], m.cropNFromSoil[i]);

    AddAndClear(m.yrMineralizedC, m.dayMineralizedC);
    AddAndClear(m.yrMineralizedN, m.dayGrossMineralization);
    m.dayNAssimilation = 0.0f;
    // Organic C leached: the humus a wet event washes out of the bottom layer
    // and the DOC carried below the profile (kept apart in yrDOCLeachedOut too).
    m.yrDOCLeached += m.dayDOCLeachOut;
    AddAndClear(m.yrDOCLeached, m.dayLeachedSOC);
    AddAndClear(m.yrDONLeached, m.dayDONLeach);
    AddAndClear(m.yrIONRunoff, m.dayIonRunoff);
    AddAndClear(m.yrNO3Leached, m.dayNO3Leach);
    AddAndClear(m.yrUreaLeached, m.dayUreaLeach);
    AddAndClear(m.yrDOCLeachedOut, m.dayDOCLeachOut);

    AddAndClear(m.yrWaterLeached, m.dayWaterLeaching);
    // All evaporation, before the soil and pond terms are cleared.
    m.yrEvaporation += m.daySnowEvaporation + m.dayLeafEvaporation + m.daySoilEvaporation + m.dayPondEvaporation;
    AddAndClear(m.yrSoilEvap, m.daySoilEvaporation);
    AddAndClear(m.yrPondEvap, m.dayPondEvaporation);
    AddAndClear(m.yrInfiltration, m.dayInfiltration);

    // What soaks into the deep pool the day's water totals have already taken out.
    AddAndClear(m.yrRunoff, m.dayRunoff);
    AddAndClear(m.yrGroundwaterSupply, m.dayGroundwaterSupply);

    m.yrShootRespiration += m.dayLeafRespiration + m.dayStemRespiration;
    m.dayLeafRespiration = 0.0f;
    m.dayStemRespiration = 0.0f;
    AddAndClear(m.yrCropNPP, m.dayNPP);
    // Uptake counts negative in the carbon exchange.
    m.yrPhotosynthesis -= m.dayPhotosynthesis;
    m.dayPhotosynthesis = 0.0f;
    AddAndClear(m.yrEcoRespiration, m.dayEcoRespiration);
    AddAndClear(m.yrNEE, m.dayNEE);
    AddAndClear(m.yrIrrigationN, m.dayIrrigationN);
    AddAndClear(m.yrNDeposition, m.dayNDeposition);
}

}  // namespace

void modelClass::AccumulateDayToYear() {
    yrSoilCO2 += dayHeteroRespiration;
    daySoilCO2 = 0.0f;
    const int crops = CropSlots(cropCount);
    for (int i = 1; i <= crops; ++i) {
        AddAndClear(yrRootRespiration, cropRootRespiration[i]);
        AddAndClear(yrNFromAirNH3, cropNFromAirNH3[i]);
        AddAndClear(yrSoilNFixation, cropFixedN[i]);
        AddAndClear(cropYrPotentialN[i], cropPotentialN[i]);
        AddAndClear(cropYrBiomassC[i], cropDailyGrowth[i]);
        // The water a crop transpires is the water it took up.
        cropYrWaterUptake[i] += cropDayWaterUptake[i];
        cropDayTranspiration[i] = 0.0f;
    }
    AddAndClear(yrTranspiration, dayTranspiration);
    AccumulateCommon(*this);

    // Erosion losses are kept by the erosion step; only their sums are taken here.
    yrErosionSOC += daySOCLoss;
    yrErosionN += dayIonNH4Loss + dayIonNO3Loss;
    yrErosionP += dayLabPLoss + dayAdsPLoss + dayOrgPLoss;
    AddAndClear(yrLitterN, dayLitterN);
    yrRootExudationC += dayRootExudateC;
}

void modelClass::AccumulateDayToYearB() {
    AddAndClear(yrSoilCO2, daySoilCO2);
    for (int i = 1; i <= kSampledCrops; ++i) {
        AddAndClear(yrRootRespiration, cropRootRespiration[i]);
        AddAndClear(yrNFromAirNH3, cropNFromAirNH3[i]);
        AddAndClear(yrSoilNFixation, cropFixedN[i]);
    }
    AddAndClear(yrTranspiration, dayTranspiration);
    for (int i = 1, n = CropSlots(cropCount); i <= n; ++i) cropYrWaterUptake[i] += cropDayWaterUptake[i];
    AccumulateCommon(*this);
}

void modelClass::AccumulateFacilityTotals(int day) {
    vesk::FacilityState& f = vesk::facilityState;
    f.annualHouseCO2 += f.floorCO2 + f.gutterCO2;
    f.annualHouseCH4 += f.floorCH4 + f.gutterCH4;
    f.annualHouseNH3 += f.floorNH3 + f.gutterNH3;
    f.annualHouseN2O += f.floorN2O + f.gutterN2O;
    f.annualHouseNO += f.floorNO + f.gutterNO;
    f.annualHouseN2 += f.floorN2 + f.gutterN2;

    f.annualToCompostC += f.removedToCompostC;
    f.annualToCompostN += f.removedToCompostN;
    f.annualToCompostP += f.removedToCompostP;
    f.annualToCompostWater += f.removedToCompostWater;
    f.annualToLagoonC += f.removedToLagoonC;
    f.annualToLagoonN += f.removedToLagoonN;
    f.annualToLagoonP += f.removedToLagoonP;
    f.annualToLagoonWater += f.removedToLagoonWater;
    f.annualToDigesterC += f.removedToDigesterC;
    f.annualToDigesterN += f.removedToDigesterN;
    f.annualToDigesterP += f.removedToDigesterP;
    f.annualToDigesterWater += f.removedToDigesterWater;
    f.annualToFieldC += f.removedToFieldC;
    f.annualToFieldN += f.removedToFieldN;
    f.annualToFieldP += f.removedToFieldP;
    f.annualToFieldWater += f.removedToFieldWater;

    if (day == vesk::kDaysPerYear) {
        f.farmCH4 += f.annualEntericCH4 + f.annualHouseCH4;
        f.farmN2O += f.annualEntericN2O + f.annualHouseN2O;
        f.farmNH3 += f.annualEntericNH3 + f.annualHouseNH3;
    }
}

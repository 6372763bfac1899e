// Field processes, result writers and the screen monitor that are not built
// yet. The field-year already calls each of them in its final form; until its
// family is built, each runs as a no-op that returns the neutral value its
// caller expects (0 for results that are ignored or mean "nothing happened",
// the caller's own value where the caller keeps the result). A family that is
// built moves its operations out of this file into its own.

#include <cstdio>

#include "model_class.h"

// Hourly nitrification, denitrification and N gas emission.
void modelClass::SoilCarbonNitrogenDay(int /*slot*/, int /*profileLayers*/, float /*tillageFactor*/,
                                       float /*microbialShare*/, float /*activeShare*/) {}

// Decomposition.
void modelClass::DecomposeLayers(int /*slot*/, int /*profileLayers*/, float /*tillageFactor*/,
                                 int /*tilledLayerCount*/, float& /*totalNO3*/, float& /*totalNH4*/,
                                 float& /*totalNH3*/, float& /*totalNO2*/, float& /*totalUrea*/, float& /*totalNO*/,
                                 float& /*totalN2O*/, float& /*totalN2*/) {}

// Ammonia volatilization and the day's soil factors.
void modelClass::SoilAmmoniaVolatilization() {}
void modelClass::DailySoilFactors() {}

// Redox potential.
void modelClass::SoilRedoxPotential() {}
void modelClass::RedoxPoolTransfer() {}

// Methane uptake of aerobic soil.
float modelClass::UplandMethaneOxidation() { return 0.0f; }
float modelClass::UplandMethaneOxidationB() { return 0.0f; }

// Methane in flooded soils and manure compartments.
float modelClass::AnaerobicEventSoil(
    int /*regionFlag*/, int /*slot*/, const float* /*temp*/, const float* /*clay*/, int /*floodPeriod*/,
    int /*wetDays*/, const float* /*rootC*/, int /*profileLayers*/, float* /*ehHour*/, float /*unread10*/,
    const float* /*ch4Transport*/, int /*landUseCode*/, float /*unread13*/, float /*unread14*/,
    float* /*soilCO2Today*/, float /*unread16*/, int /*wetEventFlag*/, float* /*veryLabileLitterC*/,
    float* /*labileLitterC*/, float* /*resistantLitterC*/, const int* /*texture*/, float /*cnVeryLabile*/,
    float /*cnLabile*/, float /*cnResistant*/, float /*microbialActivity*/, float* /*ch4*/, int /*floodLayer*/,
    float /*waterTable*/, float /*unread29*/, float* /*doc*/, float* /*nh4*/, float* /*ch4ProductionToday*/,
    float* /*ch4OxidationToday*/, float* /*plantCH4Today*/, const float* /*wfps*/, float /*unread36*/,
    float* /*ch4FluxToday*/, const float* /*anaerobicFractionHour*/, float /*leakFactor*/,
    const float* /*thickness*/, float /*unread41*/, float /*unread42*/, float* /*co2*/, float* /*labileHumadsC*/,
    float* /*resistantHumadsC*/, float /*unread46*/, float /*unread47*/, float* /*dayDOC*/,
    float* /*methanogenIndex*/, int /*waterRegimeCode*/, const float* /*socContent*/, float /*unread52*/,
    float /*unread53*/, float /*unread54*/, float* /*methanogenH2*/, float /*unread56*/, float* /*co2CH4*/,
    float* /*docCH4*/, const float* /*so4*/, float /*unread60*/) {
    return 0.0f;
}

// Methane in organic soils: the day loop stores the result in dayCH4Flux, so
// the pending step returns the flux the day already has.
float modelClass::AnaerobicOrganicSoil(
    int /*regionFlag*/, int /*slot*/, const float* /*temp*/, const float* /*clay*/, int /*floodPeriod*/,
    int /*wetDays*/, const float* /*rootC*/, int /*profileLayers*/, float* /*ehHour*/, float /*unread10*/,
    const float* /*ch4Transport*/, int /*landUseCode*/, float /*unread13*/, float /*unread14*/,
    float* /*soilCO2Today*/, float /*unread16*/, int /*wetEventFlag*/, float* /*veryLabileLitterC*/,
    float* /*labileLitterC*/, float* /*resistantLitterC*/, const int* /*texture*/, float /*cnVeryLabile*/,
    float /*cnLabile*/, float /*cnResistant*/, float /*microbialActivity*/, float* /*ch4*/, int /*floodLayer*/,
    float /*waterTable*/, float /*unread29*/, float* /*doc*/, float* /*nh4*/, float* /*ch4ProductionToday*/,
    float* /*ch4OxidationToday*/, float* /*plantCH4Today*/, const float* /*wfps*/, float /*unread36*/,
    float* ch4FluxToday, const float* /*anaerobicFractionHour*/, float /*leakFactor*/, const float* /*thickness*/,
    float /*unread41*/, float /*unread42*/, float* /*co2*/) {
    return ch4FluxToday != nullptr ? *ch4FluxToday : dayCH4Flux;
}

// Leaching and profile sums.
void modelClass::SoluteLeaching() {}
void modelClass::SumSoilPhosphorus(float /*unread1*/, float /*unread2*/, float /*unread3*/, float /*unread4*/,
                                   float /*unread5*/, float /*unread6*/, float /*unread7*/) {}
void modelClass::SumSocByDepth(const float* /*labileMicrobeC*/, const float* /*resistantMicrobeC*/) {}

// Daily-to-annual accumulation.
void modelClass::AccumulateDayToYear() {}
void modelClass::AccumulateDayToYearB() {}

// Crop planting, phenology and damage.
void modelClass::CheckPlanting(int /*regionFlag*/, int /*crop*/) {}
void modelClass::CropPhenology(int /*crop*/) {}
void modelClass::ApplyCropDamage(int /*code*/, float /*fraction*/) {}

// Crop water demand and uptake: nothing is taken while uptake is pending.
void modelClass::CropWaterDemand(float /*limit*/, int /*crop*/) {}
float modelClass::CropWaterUptake(int /*skipAutoIrrigation*/) { return 0.0f; }

// Crop nitrogen demand and uptake.
void modelClass::CropPotentialGrowth(int /*crop*/) {}
void modelClass::CropNitrogenUptake(int /*crop*/) {}
void modelClass::CropAmmoniaAbsorption(int /*crop*/) {}
void modelClass::SumCropNitrogenGain(int /*crop*/) {}

// Crop senescence and harvest.
void modelClass::CropSenescence(int /*crop*/) {}
void modelClass::HarvestCrop(int /*regionFlag*/, int /*crop*/) {}

// Surface residue.
void modelClass::IncorporateSurfaceLitter() {}

// Crop growth partitioning, roots and exudation.
void modelClass::PartitionCropGrowth(int /*crop*/) {}
void modelClass::UpdateRootingDepth(int /*crop*/) {}
void modelClass::RootExudation(int /*crop*/) {}

// Irrigation and fertilizer events.
void modelClass::ApplyIrrigation(int /*regionFlag*/, float /*pet*/) {}
void modelClass::ApplyFertilizer() {}

// Manure. The day's line of the farm's manure file stays unread until the
// manure step is built.
void modelClass::ApplyManure(int /*facilityValue*/, int /*regionFlag*/, int /*farmFieldCount*/,
                             const float* /*fieldAreas*/, const float* /*manureShares*/, int /*field*/,
                             std::FILE* /*farmManureFile*/) {}

// Grazing and plant cutting.
int modelClass::ApplyGrazing() { return 0; }
int modelClass::ApplyPlantCut() { return 0; }

// Tillage, plastic film and wet events. An untilled day's factor is 1 (no
// speed-up of decomposition or nitrification); the tilled-layer count stays.
float modelClass::ApplyTillage(int& /*tilledLayerCount*/, float* /*labileMicrobeC*/, float* /*resistantMicrobeC*/,
                               float /*previousTillageFactor*/) {
    return 1.0f;
}
int modelClass::UpdatePlasticCover() { return 0; }
void modelClass::UpdateWetEvent(int /*regionFlag*/) {}


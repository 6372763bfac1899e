#pragma once
// Values of one day, cleared by the daily reset (and by the start-of-year
// reset). Pools, annual totals, series and the day's climate are not here.

// The day's fluxes, transfers, water budget, inputs and the profile sums that
// the day rebuilds (the decomposition step adds each layer's mineral and
// gaseous N into the profile* totals).
#define VESK_DAILY_FLUX_MEMBERS(M)              \
    M(float, dayCH4Flux, )                      \
    M(float, dayN2OFlux, )                      \
    M(float, dayNOFlux, )                       \
    M(float, dayN2Flux, )                       \
    M(float, dayNH3FluxSoil, )                  \
    M(float, dayNH3FluxOther, )                 \
    M(float, dayCH4Production, )                \
    M(float, dayCH4Oxidation, )                 \
    M(float, dayNitrification, )                \
    M(float, dayNitrificationN2O, )             \
    M(float, dayNitrificationNO, )              \
    M(float, dayDenitrification, )              \
    M(float, dayGrossMineralization, )          \
    M(float, dayNAssimilation, )                \
    M(float, dayNO3Leach, )                     \
    M(float, dayPLeach, )                       \
    M(float, dayUreaLeach, )                    \
    M(float, dayDONLeach, )                     \
    M(float, dayLeachedSOC, )                   \
    M(float, dayDOCLeach, )                     \
    M(float, dayIonRunoff, )                    \
    M(float, dayTranspiration, )                \
    M(float, dayIniSoilWater, )                 \
    M(float, dayEndSoilWater, )                 \
    M(float, dayWaterLeaching, )                \
    M(float, dayInterception, )                 \
    M(float, daySoilEvaporation, )              \
    M(float, dayLeafEvaporation, )              \
    M(float, daySnowEvaporation, )              \
    M(float, dayPondEvaporation, )              \
    M(float, dayRunoff, )                       \
    M(float, dayIrrigation, )                   \
    M(float, irrigationToApply, )               \
    M(float, rainHours, )                         \
    M(float, dayCropWaterUse, )                 \
    M(float, dayCropTranspiration, )            \
    M(float, dayLitterC, )                      \
    M(float, dayLitterN, )                      \
    M(float, dayManureC, )                      \
    M(float, dayManureN, )                      \
    M(float, dayFertilizerN, )                  \
    M(float, dayFertilizerP, )                  \
    M(float, dayManureP, )                      \
    M(float, dayNDeposition, )                  \
    M(float, dayCutC, )                         \
    M(float, dayGrazedC, )                      \
    M(float, dayGrazedN, )                      \
    M(float, dayDungC, [vesk::kGrazingKinds + 1]) \
    M(float, dayDungN, [vesk::kGrazingKinds + 1]) \
    M(float, dayDungP, [vesk::kGrazingKinds + 1]) \
    M(float, dayUrineC, [vesk::kGrazingKinds + 1]) \
    M(float, dayUrineN, [vesk::kGrazingKinds + 1]) \
    M(float, dayHeteroRespiration, )            \
    M(float, dayRootRespiration, )              \
    M(float, dayDOCProduced, )                  \
    M(float, dayDOCConsumed, )                  \
    M(float, soilVeryLabileLitterC, )           \
    M(float, soilLabileLitterC, )               \
    M(float, soilResistantLitterC, )            \
    M(float, soilMicrobeC, )                    \
    M(float, soilLabileHumadsC, )               \
    M(float, soilResistantHumadsC, )            \
    M(float, soilHumusC, )                      \
    M(float, soilCharC, )                       \
    M(float, soilDOC, )                         \
    M(float, soilCH4Pool, )                     \
    M(float, profileIce, )                      \
    M(float, profileWater, )                    \
    M(float, surfaceWaterTemp, )                \
    M(int, wetCountdown, )                      \
    M(float, dayWaterUptake, )                  \
    M(float, dayPlantCH4, )                     \
    M(float, profileNO3, )                      \
    M(float, profileNH4, )                      \
    M(float, profileNH3, )                      \
    M(float, profileNO2, )                      \
    M(float, profileUrea, )                     \
    M(float, profileNO, )                       \
    M(float, profileN2O, )                      \
    M(float, profileN2, )

// Per-layer values of the day: the daily reset clears slots 0..layerCount
// only, so the facility compartments above the profile keep theirs.
#define VESK_DAILY_LAYER_MEMBERS(M)                               \
    M(float, layerAeNH4, [vesk::kLayerSlots])                     \
    M(float, layerAeNO3, [vesk::kLayerSlots])                     \
    M(float, layerAeNO2, [vesk::kLayerSlots])                     \
    M(float, layerAeNO, [vesk::kLayerSlots])                      \
    M(float, layerAeN2O, [vesk::kLayerSlots])                     \
    M(float, layerAeDOC, [vesk::kLayerSlots])                     \
    M(float, layerAnNH4, [vesk::kLayerSlots])                     \
    M(float, layerAnNO3, [vesk::kLayerSlots])                     \
    M(float, layerAnNO2, [vesk::kLayerSlots])                     \
    M(float, layerAnNO, [vesk::kLayerSlots])                      \
    M(float, layerAnN2O, [vesk::kLayerSlots])                     \
    M(float, layerAnN2, [vesk::kLayerSlots])                      \
    M(float, layerAnDOC, [vesk::kLayerSlots])                     \
    M(float, layerAnaerobicFraction, [vesk::kLayerSlots])         \
    M(float, layerAnaerobicFractionHour, [vesk::kLayerSlots])     \
    M(float, layerO2, [vesk::kLayerSlots])                        \
    M(float, layerEh, [vesk::kLayerSlots])                        \
    M(float, layerEvaporation, [vesk::kLayerSlots])               \
    M(float, layerH2, [vesk::kLayerSlots])                        \
    M(float, layerCH4Production, [vesk::kLayerSlots])            \
    M(float, layerCH4Oxidation, [vesk::kLayerSlots])             \
    M(float, layerNitrification, [vesk::kLayerSlots])             \
    M(float, layerDenitrificationGas, [vesk::kLayerSlots])      \
    /* water drained out of the bottom of layer i in hour h */       \
    M(float, hourLayerDrainage, [vesk::kLayerSlots][vesk::kHourSlots])

// Per-crop values of the day (all slots 0..7) and the depth slices of the day.
#define VESK_DAILY_CROP_MEMBERS(M)                       \
    M(float, cropNDemand, [vesk::kCropSlots])            \
    M(float, cropNFixation, [vesk::kCropSlots])          \
    M(float, cropNFromAirNH3, [vesk::kCropSlots])        \
    M(float, cropDayNIncrease, [vesk::kCropSlots])       \
    M(float, cropDailyGrowth, [vesk::kCropSlots])        \
    M(float, cropDayLeafGrowth, [vesk::kCropSlots])      \
    M(float, cropDayStemGrowth, [vesk::kCropSlots])      \
    M(float, cropDayRootGrowth, [vesk::kCropSlots])      \
    M(float, cropDayGrainGrowth, [vesk::kCropSlots])     \
    M(float, cropDayShootSenesA, [vesk::kCropSlots])     \
    M(float, cropDayShootSenesB, [vesk::kCropSlots])     \
    M(float, cropDayRootSenes, [vesk::kCropSlots])       \
    M(float, cropDayGrainSenes, [vesk::kCropSlots])      \
    M(float, cropPotentialN, [vesk::kCropSlots])         \
    M(float, cropPDemand, [vesk::kCropSlots])            \
    M(float, cropDayPUptake, [vesk::kCropSlots])         \
    M(float, cropLeafRespiration, [vesk::kCropSlots])    \
    M(float, cropStemRespiration, [vesk::kCropSlots])    \
    M(float, cropRootRespiration, [vesk::kCropSlots])    \
    M(float, depthNO3, [vesk::kDepthSlots])              \
    M(float, depthNH4, [vesk::kDepthSlots])              \
    M(float, depthExchNH4, [vesk::kDepthSlots])          \
    M(float, depthNitrification, [vesk::kDepthSlots])    \
    M(float, depthDenitrification, [vesk::kDepthSlots])  \
    M(float, depthSoilCO2, [vesk::kDepthSlots])

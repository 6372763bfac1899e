#pragma once
// State of the field processes that the day loop reads or sets, cleared by
// the start-of-year reset. The day's values here are set or overwritten by
// the day loop and the processes themselves (or cleared by the accumulation
// step), so the daily reset leaves them alone.

namespace vesk {

// Values of the day's fertigation line after the water: the seven kinds of fertilizer.
inline constexpr int kFertigationValues = 7;

}  // namespace vesk

// M(type, name, extents)
#define VESK_PROCESS_MEMBERS(M)                                  \
    /* The day's climate line beyond the year's basic values */  \
    M(float, dayClimateValue7, )                                 \
    M(float, dayWindSpeed, )                                     \
    M(float, dayHumidity, )                                      \
    M(float, dayMaxHalfHourRain, )                               \
    M(float, dayCropDamage, )                                    \
    M(float, dayCropKill, )                                      \
    M(float, dayFertigationValues, [vesk::kFertigationValues])   \
    M(float, dayCurveNumberRunoff, )                             \
    /* Soil climate and surface water */                         \
    M(int, surfaceWaterDays, )                                   \
    M(int, coverOn, )                                            \
    M(float, monitorEh, )                                        \
    /* Manure effect window */                                   \
    M(int, manureEffectOn, )                                     \
    /* Crops: the day's water and the year's stress sums */      \
    M(float, cropGrowthIndex, [vesk::kCropSlots])                \
    M(float, cropWaterDemand, [vesk::kCropSlots])                \
    M(float, cropYrWaterDemand, [vesk::kCropSlots])              \
    M(float, cropDayTranspiration, [vesk::kCropSlots])           \
    M(float, cropNFromSoil, [vesk::kCropSlots])                  \
    M(float, cropStressDays, [vesk::kCropSlots])                 \
    M(float, cropYrWaterStressSum, [vesk::kCropSlots])           \
    M(float, cropYrNStressSum, [vesk::kCropSlots])               \
    M(float, lastCropType46, )                                   \
    M(float, growthPhaseFactor, )                                \
    M(float, dayWaterDemand, )                                   \
    M(float, dayWaterDemandTotal, )                              \
    M(float, dayWaterStress, )                                   \
    M(float, dayPotentialEvaporation, )                          \
    /* Carbon exchange of the day */                             \
    M(float, dayPlantC, )                                        \
    M(float, dayNPP, )                                           \
    M(float, dayLeafRespiration, )                               \
    M(float, dayStemRespiration, )                               \
    M(float, dayPhotosynthesis, )                                \
    M(float, dayEcoRespiration, )                                \
    M(float, dayNEE, )                                           \
    M(float, daySoilCO2, )                                       \
    M(float, daySOCChange, )                                     \
    /* Water at the end of the day and of the year */            \
    M(float, dayEndDeepWater, )                                  \
    M(float, endSoilWater, )                                     \
    /* Methane: the upland variant and the anaerobic pools */    \
    M(int, ch4Variant, )                                         \
    M(float, layerCO2, [vesk::kLayerSlots])                      \
    M(float, layerMethanogenH2, [vesk::kLayerSlots])             \
    M(float, layerCO2CH4, [vesk::kLayerSlots])                   \
    M(float, layerDocCH4, [vesk::kLayerSlots])                   \
    /* Year totals the day loop adds to */                       \
    M(float, yrMeanTemp, )                                       \
    M(float, yrPrecipitation, )                                  \
    M(float, yrWindSum, )

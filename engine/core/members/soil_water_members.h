#pragma once
// Members this family owns.
// VESK_SOIL_WATER_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_SOIL_WATER_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
//
// Water is in m. hourLayerWater row h holds each layer's water at the end of
// hour h; row 1 starts the day as layerWaterContent and row 24 ends it as
// layerWater.
#define VESK_SOIL_WATER_MEMBERS(M)                                    \
    M(double, hourLayerWater, [vesk::kHourSlots][vesk::kLayerSlots])  \
    M(float, hourBypassFlow, )                                        \
    M(float, hourLeafEvaporation, )                                   \
    M(float, yrBypassAbsorbed, )                                      \
    M(float, yrEvapotranspiration, )                                  \
    /* the part of yrManureWater already counted in a day's inflow */ \
    M(float, manureWaterBooked, )                                     \
    /* terms of the day that do not change within its 24 hours */    \
    M(float, layerDrainCoefficient, [vesk::kLayerSlots])              \
    M(float, layerWetlandDrainShare, [vesk::kLayerSlots])             \
    M(float, bottomLeachShare, )                                      \
    M(int, evaporatingLayers, )                                       \
    M(float, residueEvaporationFactor, )                              \
    M(float, coverEvaporationFactor, )                                \
    /* runoff and erosion */                                          \
    M(float, overlandManningN, )                                      \
    M(float, erosionFieldArea, )                                      \
    M(float, daySedimentYield, )                                      \
    M(float, dayErodedDepth, )                                        \
    /* set by other families; declared here until they declare them */ \
    M(float, cropTotalC, [vesk::kCropSlots])

#define VESK_SOIL_WATER_DAY_MEMBERS(M)                                \
    M(float, dayInfiltration, )                                       \
    /* snow, pond, leaf water and runoff store at the start of the day */ \
    M(float, dayIniSurfaceWater, )                                    \
    /* manure water that entered the soil today */                    \
    M(float, dayManureWater, )                                        \
    /* rain hours the automatic irrigation added: they bring no rain */ \
    M(float, irrigationRainHours, )                                   \
    /* water crop i took up today: its share of dayWaterUptake */     \
    M(float, cropDayWaterUptake, [vesk::kCropSlots])                  \
    M(float, dayBypassAbsorbed, )                                     \
    M(float, dayEvaporation, )                                        \
    M(float, dayEvapotranspiration, )                                 \
    M(float, daySOCLoss, )                                            \
    M(float, dayIonNH4Loss, )                                         \
    M(float, dayIonNO3Loss, )                                         \
    M(float, dayOrgPLoss, )                                           \
    M(float, dayAdsPLoss, )                                           \
    M(float, dayLabPLoss, )

#pragma once
// The year's scalar state of the soil, water, crop and management groups,
// cleared by every start-of-year reset. Process families add their scalars
// here (or in a list of their own included by model_class.h).
#define VESK_YEAR_STATE_MEMBERS(M)                     \
    M(int, layerCount, )                               \
    M(float, soilPH, )                                 \
    M(int, topLayerIndex, )                            \
    M(int, layerIndex5cm, )                            \
    M(int, layerIndex10cm, )                           \
    M(int, layerIndex20cm, )                           \
    M(int, layerIndex30cm, )                           \
    M(int, layerIndex40cm, )                           \
    M(int, layerIndex50cm, )                           \
    M(int, julianDay, )                                \
    M(float, dayTMean, )                               \
    M(float, dayTMax, )                                \
    M(float, dayTMin, )                                \
    M(float, dayRain, )                                \
    M(float, dayRadiation, )                           \
    M(float, dayPET, )                                 \
    M(float, decompositionFactor, )                    \
    M(int, fertilizerLayerCount, )                     \
    M(int, waterTableFlag, )                           \
    M(float, floodLeakFactor, )                        \
    M(float, waterTableFactor, )                       \
    M(int, perennialAge, )                             \
    M(float, livestockFileValue, )                     \
    M(float, weatherDamageCap, )                       \
    M(float, recentSurfaceTemp, [vesk::kSurfaceTempSlots]) \
    M(float, deepWaterPool, )                          \
    M(float, iniDeepWater, )                           \
    M(float, hourlyWaterInit, )                        \
    M(float, soilCarryD, )

#pragma once
// Members of the soil profile: its per-layer tables and the day's soil
// water, carbon, nitrogen and methane terms.

#define FOREST_LAYER_ARRAY [vesk::forest::kLayerSlots]

// Per-layer tables that every year starts at 0, entry 0 included; the soil
// state file then fills what it carries. `layerDrainage` is the water a
// layer let down in the day and `layerLateralFlow` what it took in (+) or
// gave up (-) sideways, to and from the saturated zone (m); the day loop
// clears both each day.
#define FOREST_SOIL_LAYER_MEMBERS(M)                 \
    M(float, veryLabileLitter, FOREST_LAYER_ARRAY)   \
    M(float, labileLitter, FOREST_LAYER_ARRAY)       \
    M(float, resistantLitter, FOREST_LAYER_ARRAY)    \
    M(float, labileHumads, FOREST_LAYER_ARRAY)       \
    M(float, resistantHumads, FOREST_LAYER_ARRAY)    \
    M(float, passiveHumads, FOREST_LAYER_ARRAY)      \
    M(float, passiveHumadsFast, FOREST_LAYER_ARRAY)  \
    M(float, passiveHumadsSlow, FOREST_LAYER_ARRAY)  \
    M(float, humads, FOREST_LAYER_ARRAY)             \
    M(float, humus, FOREST_LAYER_ARRAY)              \
    M(float, doc, FOREST_LAYER_ARRAY)                \
    M(float, microbialC, FOREST_LAYER_ARRAY)         \
    M(float, microbialN, FOREST_LAYER_ARRAY)         \
    M(float, microbialActivity, FOREST_LAYER_ARRAY)  \
    M(float, denitrifierActivity, FOREST_LAYER_ARRAY) \
    M(float, no3, FOREST_LAYER_ARRAY)                \
    M(float, nh4, FOREST_LAYER_ARRAY)                \
    M(float, nh3, FOREST_LAYER_ARRAY)                \
    M(float, nitrite, FOREST_LAYER_ARRAY)            \
    M(float, clayNH4, FOREST_LAYER_ARRAY)            \
    M(float, layerNO, FOREST_LAYER_ARRAY)            \
    M(float, layerN2O, FOREST_LAYER_ARRAY)           \
    M(float, layerN2, FOREST_LAYER_ARRAY)            \
    M(float, layerCO2, FOREST_LAYER_ARRAY)           \
    M(float, layerCH4, FOREST_LAYER_ARRAY)           \
    M(float, anaerobicDoc, FOREST_LAYER_ARRAY)       \
    M(float, anaerobicNO3, FOREST_LAYER_ARRAY)       \
    M(float, anaerobicNitrite, FOREST_LAYER_ARRAY)   \
    M(float, anaerobicNO, FOREST_LAYER_ARRAY)        \
    M(float, anaerobicN2O, FOREST_LAYER_ARRAY)       \
    M(float, anaerobicFraction, FOREST_LAYER_ARRAY)  \
    M(float, soilTemperature, FOREST_LAYER_ARRAY)    \
    M(float, wfps, FOREST_LAYER_ARRAY)               \
    M(float, iceContent, FOREST_LAYER_ARRAY)         \
    M(float, porosity, FOREST_LAYER_ARRAY)           \
    M(float, layerPH, FOREST_LAYER_ARRAY)            \
    M(float, layerDrainage, FOREST_LAYER_ARRAY)      \
    M(float, layerLateralFlow, FOREST_LAYER_ARRAY)   \
    M(int, saturatedDays, FOREST_LAYER_ARRAY)        \
    M(float, soilWater, FOREST_LAYER_ARRAY)          \
    M(float, plantTransport, FOREST_LAYER_ARRAY)     \
    M(float, hourlyWater, [vesk::forest::kHourSlots] FOREST_LAYER_ARRAY)

// Per-layer tables with a start value of their own (set at year start) or
// filled by the soil state reader, and the profile's working values.
#define FOREST_SOIL_KEPT_MEMBERS(M)                  \
    M(float, layerThickness, FOREST_LAYER_ARRAY)     \
    M(float, bulkDensity, FOREST_LAYER_ARRAY)        \
    M(float, o2, FOREST_LAYER_ARRAY)                 \
    M(float, layerEh, FOREST_LAYER_ARRAY)            \
    M(float, waterStressFactor, )                    \
    M(float, waterTableFactor, )                     \
    M(int, waterTableLayer, )                        \
    M(float, decompositionBoost, )                   \
    M(float, dayNO3Change, )                         \
    M(float, dayNH4Change, )                         \
    M(float, dayNH3Change, )                         \
    FOREST_PROFILE_SUM_MEMBERS(M)

// Sums over the mineral and the forest-floor layers, rebuilt each day by
// the decomposition; the records and the annual report read them.
#define FOREST_PROFILE_SUM_MEMBERS(M)   \
    M(float, mineralVeryLabileLitter, ) \
    M(float, mineralLabileLitter, )     \
    M(float, mineralResistantLitter, )  \
    M(float, mineralHumads, )           \
    M(float, mineralPassiveHumads, )    \
    M(float, mineralHumus, )            \
    M(float, mineralDOC, )              \
    M(float, mineralNH4, )              \
    M(float, mineralNitrite, )          \
    M(float, mineralNO3, )              \
    M(float, mineralClayN, )            \
    M(float, floorVeryLabileLitter, )   \
    M(float, floorLabileLitter, )       \
    M(float, floorResistantLitter, )    \
    M(float, floorHumads, )             \
    M(float, floorPassiveHumads, )      \
    M(float, floorHumus, )

// Water handed from the last day of one year to the first of the next,
// through YrPass; 0 in year 1. The two reserved values of YrPass carry the
// rain hours held over past midnight (see ComputeRainHours).
#define FOREST_SOIL_CARRIED_MEMBERS(M)   \
    M(float, rainHours, )                \
    M(float, drainageTimeConstant, )     \
    M(float, surfaceTemperature, )       \
    M(float, potentialEvaporationHour, ) \
    M(float, potentialTranspirationHour, ) \
    M(float, subsoilStore, )             \
    M(float, bypassStore, )              \
    M(int, yearPassReservedFlag, )       \
    M(float, yearPassReservedValue, )

// Stores that the soil state file carries are set by its reader after the
// year-start clearing; these start every year at 0.
#define FOREST_SOIL_YEAR_MEMBERS(M) \
    M(float, leafWater, )           \
    M(float, surfaceWater, )        \
    M(float, snowpack, )            \
    M(float, floorWater, )          \
    M(float, yearRunoff, )          \
    M(float, yearEndSoilWater, )    \
    FOREST_SOIL_CLIMATE_YEAR_MEMBERS(M)

// The temperature step's memories (the canopy-buffered air temperature and
// the surface temperature of the day before, both set to the air
// temperature on day 1), the water stores of day 1 that the annual water
// budget starts from beside the profile's liquid water, and the water the
// water table gave the wetland profile during the year (with what it let
// flow off the surface in the empirical approach).
#define FOREST_SOIL_CLIMATE_YEAR_MEMBERS(M) \
    M(float, bufferedAirTemperature, )      \
    M(float, previousSurfaceTemperature, )  \
    M(float, openingProfileIce, )           \
    M(float, openingLeafWater, )            \
    M(float, openingSubsoilStore, )         \
    M(float, yearWaterTableSupply, )

// `daySurfaceRunoff`: the water that ran off the surface today (m), the
// empirical water table's outflow included, the day's share of
// `yearRunoff`.
#define FOREST_SOIL_DAY_MEMBERS(M)                   \
    M(float, dayTranspiration, )                     \
    M(float, daySublimation, )                       \
    M(float, daySoilEvaporation, )                   \
    M(float, dayLeafEvaporation, )                   \
    M(float, dayThroughfall, )                       \
    M(float, daySnowmelt, )                          \
    M(float, floorDrainage, )                        \
    M(float, bypassOutflow, )                        \
    M(float, deepPercolation, )                      \
    M(float, runoffHour, )                           \
    M(float, daySurfaceRunoff, )                     \
    M(float, profileIce, )                           \
    M(float, subsoilStoreTotal, )                    \
    M(float, dayMineralisation, )                    \
    M(float, dayFloorMineralisation, )               \
    M(float, dayNitrification, )                     \
    M(float, dayFloorNitrification, )                \
    M(float, dayNO, )                                \
    M(float, dayN2O, )                               \
    M(float, dayN2, )                                \
    M(float, dayNH3, )                               \
    M(float, dayNOAerobic, )                         \
    M(float, dayN2OAerobic, )                        \
    M(float, dayFloorNO, )                           \
    M(float, dayFloorN2O, )                          \
    M(float, dayMineralNO, )                         \
    M(float, dayMineralN2O, )                        \
    M(float, dayMineralChemodenitrification, )       \
    M(float, dayLitterC, )                           \
    M(float, dayLitterN, )                           \
    M(float, dayNFixation, )                         \
    M(float, dayCH4Uptake, )                         \
    M(float, dayCH4Flux, )                           \
    M(float, dayCH4Plant, )                          \
    M(float, dayCH4Bubble, )                         \
    M(float, dayCH4Diffusion, )                      \
    M(float, throughfallHour, )                      \
    M(float, bypassWater, )                          \
    M(float, dayWaterTableSupply, )

#pragma once
// Members of the soil's carbon and nitrogen processes (decomposition,
// nitrification, nitrogen gases, methane), of stand management and of the
// daily balance tables.

// Per-layer tables that every year starts at 0. The carries hold what a
// change of the layer's ammonium, nitrate or ammonia could not yet add for
// the pool's rounding (at most half its last digit); the next change adds
// it, so many small changes are not lost.
#define FOREST_BIOGEOCHEMISTRY_LAYER_MEMBERS(M) \
    M(float, layerSOC, FOREST_LAYER_ARRAY)     \
    M(double, nh4Carry, FOREST_LAYER_ARRAY)    \
    M(double, no3Carry, FOREST_LAYER_ARRAY)    \
    M(double, nh3Carry, FOREST_LAYER_ARRAY)

// Quantities of the current day.
#define FOREST_BIOGEOCHEMISTRY_DAY_MEMBERS(M) \
    M(float, dayFloorChemodenitrification, )

// Year sums of the stand-management events and of the ammonium that leaves
// the profile's bottom, and the balance tables' totals. The previous-day
// states of the balances live in the year's object: every year restarts
// them from its own day 1, so they need not outlive it.
#define FOREST_BIOGEOCHEMISTRY_YEAR_MEMBERS(M) \
    M(float, yearExportC, )                    \
    M(float, yearExportN, )                    \
    M(float, yearFertilizerN, )                \
    M(float, yearNFixation, )                  \
    M(float, yearNH4Leaching, )                \
    M(float, soilDOCTotal, )                   \
    M(float, soilMicrobialCTotal, )            \
    M(float, soilVeryLabileLitterTotal, )      \
    M(float, soilLabileLitterTotal, )          \
    M(float, soilResistantLitterTotal, )       \
    M(float, soilLabileHumadsTotal, )          \
    M(float, soilResistantHumadsTotal, )       \
    M(float, soilPassiveFastTotal, )           \
    M(float, soilPassiveSlowTotal, )           \
    M(float, soilHumusTotal, )                 \
    M(float, cumSoilCO2, )                     \
    M(float, cumDOCLeaching, )                 \
    M(float, cumLitterC, )                     \
    M(float, cumRootExudation, )               \
    M(float, cumNetCH4, )                      \
    M(float, soilCBalance, )                   \
    M(float, soilOrganicN, )                   \
    M(float, soilMicrobialN, )                 \
    M(float, soilInorganicN, )                 \
    M(float, cumNDeposition, )                 \
    M(float, cumFertilizerN, )                 \
    M(float, cumNFixation, )                   \
    M(float, cumLitterN, )                     \
    M(float, cumNUptake, )                     \
    M(float, cumNO3Leaching, )                 \
    M(float, cumNO, )                          \
    M(float, cumN2O, )                         \
    M(float, cumN2, )                          \
    M(float, cumNH3, )                         \
    M(float, soilNBalance, )                   \
    M(float, forestCState, )                   \
    M(float, forestNState, )                   \
    M(float, forestCBalance, )                 \
    M(float, forestNBalance, )                 \
    M(float, previousSoilCState, )             \
    M(float, previousSoilNState, )             \
    M(float, previousForestCState, )           \
    M(float, previousForestNState, )

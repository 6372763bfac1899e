/*
 * Lists the members of the daily records, balance tables, accumulators and annual report as
 * X-macros. Each list takes a macro M and calls it once per member with the member's type, its
 * name and a suffix that is empty for a scalar or an array bound otherwise. What a list produces
 * depends only on the M it is expanded with, so a member added to a list reaches every expansion
 * of it at once. The kept list holds the depth picks and the floor sums, the day list holds
 * quantities of the current day, and the year list holds the year's sums. The year list ends by
 * expanding FOREST_OPENING_MEMBERS, so one expansion of it also yields every opening member;
 * because a macro expands only where it is used, that list may be defined below the one that names
 * it. Per-story entries take FOREST_STORY_ARRAY from site_input_members.h, which must therefore be
 * visible wherever these lists are expanded.
 */
#pragma once
// Members of the daily records, the balance tables, the accumulators, the
// annual report and the multi-year summaries.

// Layers shown as 10, 20 and 30 cm (slots 1..3), and the forest-floor sums
// that the forest-floor record rebuilds each day.
#define FOREST_RECORD_KEPT_MEMBERS(M)                   \
    M(int, depthPicks, [vesk::forest::kDepthPickSlots]) \
    M(float, floorSums, [5])                            \
    M(float, floorSumNH4, )                             \
    M(float, floorSumNO3, )

// Quantities of the current day: CO2 from the litter, the forest floor and the mineral soil, plant
// respiration, and ecosystem-wide sums of gross photosynthesis, plant respiration, ground CO2 and
// NEE. Only dayPlantResp is an array, with one slot per story; the others are single floats for
// the whole stand, so no story's share of an ecosystem sum is kept here. A new per-story day
// quantity needs FOREST_STORY_ARRAY as its third argument, so that every M expanding this list
// sees the bound.
#define FOREST_RECORD_DAY_MEMBERS(M)               \
    M(float, dayLitterCO2, )                       \
    M(float, dayFloorCO2, )                        \
    M(float, dayMineralCO2, )                      \
    M(float, dayPlantResp, FOREST_STORY_ARRAY)     \
    M(float, dayEcosystemGrossPsn, )               \
    M(float, dayEcosystemPlantResp, )              \
    M(float, dayGroundCO2, )                       \
    M(float, dayNEE, )

// Every sum of the year, and the pools of day 1 that the year's end is
// compared with.
#define FOREST_RECORD_YEAR_MEMBERS(M)                    \
    M(float, yearPrecipitation, )                        \
    M(float, yearSublimation, )                          \
    M(float, yearLeafEvaporation, )                      \
    M(float, yearTranspiration, )                        \
    M(float, yearSoilEvaporation, )                      \
    M(float, yearBypassOutflow, )                        \
    M(float, yearDeepPercolation, )                      \
    M(float, yearThroughfallN, )                         \
    M(float, waterStressSum, )                           \
    M(float, seasonWaterStress, FOREST_STORY_ARRAY)      \
    M(float, yearMineralCO2, )                           \
    M(float, yearFloorCO2, )                             \
    M(float, yearDOCLeaching, )                          \
    M(float, yearLitterC, )                              \
    M(float, yearRootExudation, FOREST_STORY_ARRAY)      \
    M(float, yearCH4Uptake, )                            \
    M(float, yearCH4Flux, )                              \
    M(float, yearNO, )                                   \
    M(float, yearN2O, )                                  \
    M(float, yearN2, )                                   \
    M(float, yearNH3, )                                  \
    M(float, yearNO3Leaching, )                          \
    M(float, yearNUptake, FOREST_STORY_ARRAY)            \
    M(float, yearLitterN, )                              \
    M(float, yearChemodenitrification, )                 \
    M(float, yearMineralNO, )                            \
    M(float, yearMineralN2O, )                           \
    M(float, yearNOAerobic, )                            \
    M(float, yearFloorNO, )                              \
    M(float, yearN2OAerobic, )                           \
    M(float, yearFloorN2O, )                             \
    M(float, yearPlantResp, FOREST_STORY_ARRAY)          \
    M(float, yearGrossPsn, FOREST_STORY_ARRAY)           \
    M(float, yearNetPsn, FOREST_STORY_ARRAY)             \
    M(float, yearLeafGrowth, FOREST_STORY_ARRAY)         \
    M(float, yearWoodGrowth, FOREST_STORY_ARRAY)         \
    M(float, yearRootGrowth, FOREST_STORY_ARRAY)         \
    M(float, yearLeafResp, FOREST_STORY_ARRAY)           \
    M(float, yearWoodResp, FOREST_STORY_ARRAY)           \
    M(float, yearRootResp, FOREST_STORY_ARRAY)           \
    M(float, yearLeafGrowthResp, FOREST_STORY_ARRAY)     \
    M(float, yearWoodGrowthResp, FOREST_STORY_ARRAY)     \
    M(float, yearRootGrowthResp, FOREST_STORY_ARRAY)     \
    M(float, yearLeafLitter, FOREST_STORY_ARRAY)         \
    M(float, yearWoodLitter, FOREST_STORY_ARRAY)         \
    M(float, yearRootLitter, FOREST_STORY_ARRAY)         \
    M(float, yearMineralisation, )                       \
    M(float, yearNitrification, )                        \
    M(float, soilCTotal, )                               \
    M(float, soilNTotal, )                               \
    M(float, yearEcosystemGrossPsn, )                    \
    M(float, yearEcosystemCO2, )                         \
    M(float, yearTreeNPP, )                              \
    M(float, yearBushNPP, )                              \
    M(float, yearMossNPP, )                              \
    FOREST_OPENING_MEMBERS(M)

// Taken on day 1 by the day's reset.
#define FOREST_OPENING_MEMBERS(M)                        \
    M(float, openingLeafBiomass, FOREST_STORY_ARRAY)     \
    M(float, openingWoodBiomass, FOREST_STORY_ARRAY)     \
    M(float, openingRootBiomass, FOREST_STORY_ARRAY)     \
    M(float, openingBudC, FOREST_STORY_ARRAY)            \
    M(float, openingWoodC, FOREST_STORY_ARRAY)           \
    M(float, openingPlantC, FOREST_STORY_ARRAY)          \
    M(float, openingFloorVeryLabileLitter, )             \
    M(float, openingFloorLabileLitter, )                 \
    M(float, openingFloorResistantLitter, )              \
    M(float, openingFloorHumads, )                       \
    M(float, openingFloorHumus, )                        \
    M(float, openingFloorDoc, )                          \
    M(float, openingFloorNH4, )                          \
    M(float, openingFloorNO3, )                          \
    M(float, openingMineralVeryLabileLitter, )           \
    M(float, openingMineralLabileLitter, )               \
    M(float, openingMineralResistantLitter, )            \
    M(float, openingMineralHumadsA, )                    \
    M(float, openingMineralHumadsB, )                    \
    M(float, openingMineralHumus, )                      \
    M(float, openingMineralDoc, )                        \
    M(float, openingMineralNO3, )                        \
    M(float, openingMineralNH4, )                        \
    M(float, openingMineralClayNH4, )                    \
    M(float, openingProfileWater, )                      \
    M(float, openingSnowpack, )                          \
    M(float, openingSurfaceWater, )

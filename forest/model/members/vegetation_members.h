#pragma once
// Members of the two tree stories' daily processes (canopy, respiration
// and growth, litterfall, the evergreen branch).

#define FOREST_VEGETATION_KEPT_MEMBERS(M)                      \
    M(float, rainNH4Concentration, )                           \
    M(float, rainNO3Concentration, )                           \
    M(float, vpd, )                                            \
    M(float, psnWaterWeight, )                                 \
    M(float, positiveBalanceLeaf, FOREST_STORY_ARRAY)

// Seasonal values that start every year at 0 (inverseLightSum at 1).
#define FOREST_VEGETATION_YEAR_MEMBERS(M)                      \
    M(float, degreeDays, )                                     \
    M(float, lai, FOREST_STORY_ARRAY)                          \
    M(float, positiveBalanceLeafSum, FOREST_STORY_ARRAY)       \
    M(float, positiveBalanceDays, FOREST_STORY_ARRAY)          \
    M(float, inverseLightSum, FOREST_STORY_ARRAY)              \
    M(float, nDemandOutstanding, FOREST_STORY_ARRAY)             \
    FOREST_LITTER_YEAR_MEMBERS(M)

// Litter carbon handed to the soil pools during the year, and the nitrogen
// the litter's pools needed beyond what the soil could give: booked as an
// inflow of the soil's nitrogen and reported once a year.
#define FOREST_LITTER_YEAR_MEMBERS(M)                          \
    M(float, litterInputTotal, )                               \
    M(float, yearLitterNDeficit, )                             \
    M(int, litterNDeficitCount, )                              \
    M(float, largestLitterNDeficit, )                          \
    M(int, largestLitterNDeficitLayer, )                       \
    M(int, largestLitterNDeficitDay, )

// Quantities of the current day.
#define FOREST_VEGETATION_DAY_MEMBERS(M)                       \
    M(float, grossPsn, FOREST_STORY_ARRAY)                     \
    M(float, netPsn, FOREST_STORY_ARRAY)                       \
    M(float, leafResp, FOREST_STORY_ARRAY)                     \
    M(float, leafGrowthResp, FOREST_STORY_ARRAY)               \
    M(float, woodResp, FOREST_STORY_ARRAY)                     \
    M(float, woodGrowthResp, FOREST_STORY_ARRAY)               \
    M(float, rootResp, FOREST_STORY_ARRAY)                     \
    M(float, rootGrowthResp, FOREST_STORY_ARRAY)               \
    M(float, leafGrowth, FOREST_STORY_ARRAY)                   \
    M(float, woodGrowth, FOREST_STORY_ARRAY)                   \
    M(float, rootGrowth, FOREST_STORY_ARRAY)                   \
    M(float, leafLitter, FOREST_STORY_ARRAY)                   \
    M(float, woodLitter, FOREST_STORY_ARRAY)                   \
    M(float, rootLitter, FOREST_STORY_ARRAY)                   \
    M(float, leafLitterN, FOREST_STORY_ARRAY)                  \
    M(float, woodLitterN, FOREST_STORY_ARRAY)                  \
    M(float, rootLitterN, FOREST_STORY_ARRAY)                  \
    M(float, rootExudation, FOREST_STORY_ARRAY)                \
    M(float, nUptake, FOREST_STORY_ARRAY)                      \
    M(float, nDemandToday, FOREST_STORY_ARRAY)                 \
    M(float, transpirationDemand, FOREST_STORY_ARRAY)          \
    M(float, plantRespTotal, FOREST_STORY_ARRAY)               \
    M(float, dayLeafRespRate, )                                \
    M(float, nightLeafRespRate, )

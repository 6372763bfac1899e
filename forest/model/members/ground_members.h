#pragma once
// Members of the ground vegetation (sedge and moss).

// Biomass and its start value come from GroundGrowth-<y> every year.
#define FOREST_GROUND_KEPT_MEMBERS(M) \
    M(float, sedgeBiomass, )          \
    M(float, sedgeBiomassStart, )     \
    M(float, mossBiomass, )           \
    M(float, mossBiomassStart, )

// A moss pool that no live process grows, and the sedge's cover (its
// biomass / 750): 0 at the start of each year.
#define FOREST_GROUND_YEAR_MEMBERS(M)                              \
    M(float, sedgeYearSums, [vesk::forest::kGroundYearSums])       \
    M(float, mossYearSums, [vesk::forest::kGroundYearSums])        \
    M(float, legacyMossC, )                                        \
    M(float, sedgeCover, )

#define FOREST_GROUND_DAY_MEMBERS(M) \
    M(float, sedgeGrossPsn, )        \
    M(float, sedgeResp, )            \
    M(float, sedgeNpp, )             \
    M(float, sedgeLitter, )          \
    M(float, sedgeNUptake, )         \
    M(float, mossGrossPsn, )         \
    M(float, mossResp, )             \
    M(float, mossNpp, )              \
    M(float, mossLitter, )           \
    M(float, mossNUptake, )

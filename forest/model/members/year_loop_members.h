#pragma once
// Members of the year and day loops.

// Identity and calendar: set by whoever creates the year's object and by the
// day loop; no reset touches them.
#define FOREST_YEAR_LOOP_KEPT_MEMBERS(M) \
    M(int, year, )                       \
    M(int, dayOfYear, )                  \
    M(int, landType, )                   \
    M(int, waterTableApproach, )         \
    M(int, simulatedYears, )             \
    M(float, dayStartNH4, )              \
    M(float, dayStartNH3, )              \
    M(float, dayStartNO3, )              \
    M(float, dayEndNH4, )                \
    M(float, dayEndNH3, )                \
    M(float, dayEndNO3, )

// The nitrate, ammonium and DOC that leave the profile today with its
// water: from the bottom layer with the drainage, and with the water that
// runs off the surface or that the layers give up sideways.
#define FOREST_YEAR_LOOP_DAY_MEMBERS(M) \
    M(float, dayNO3Leaching, )          \
    M(float, dayNH4Leaching, )          \
    M(float, dayDOCLeaching, )

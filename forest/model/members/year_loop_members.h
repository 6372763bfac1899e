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

// The water the saturated forest floor gave up sideways to the water table
// and has not yet taken back (m), and the solutes that water took (kg N or
// C/ha): the water the water table gives back brings them back. They count
// as leached while they are out. The soil state file carries them into the
// next year (the year start reads them after its clearing).
#define FOREST_YEAR_LOOP_YEAR_MEMBERS(M)   \
    M(double, sidewaysWater, )             \
    M(double, sidewaysNO3, )               \
    M(double, sidewaysAnaerobicNO3, )      \
    M(double, sidewaysNH4, )               \
    M(double, sidewaysDOC, )               \
    M(double, sidewaysAnaerobicDOC, )

#pragma once
// Members of the day's weather and of the wetland's water table.

// The day's weather: cleared at year start, then set by each day's
// climate line.
#define FOREST_WEATHER_DAY_MEMBERS(M) \
    M(float, maxTemperature, )        \
    M(float, minTemperature, )        \
    M(float, meanTemperature, )       \
    M(float, daytimeTemperature, )    \
    M(float, nightTemperature, )      \
    M(float, precipitation, )         \
    M(float, radiation, )             \
    M(float, dayLength, )             \
    M(int, coldDayCount, )            \
    M(float, drawRadiation, )

#define FOREST_WEATHER_YEAR_MEMBERS(M) \
    M(float, yearNDeposition, )

// Water table in m, positive above the ground surface.
#define FOREST_WEATHER_KEPT_MEMBERS(M)  \
    M(float, waterTableDepth, )         \
    M(int, floodedFlag, )               \
    M(float, drainCurrentDepth, )       \
    M(int, floodedDrainageIndex, )      \
    M(float, surfaceOutflowFactor, )    \
    M(float, surfaceOutflowDepth, )

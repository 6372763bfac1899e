#pragma once
// Members this family owns.
// VESK_SOIL_CLIMATE_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_SOIL_CLIMATE_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
//
// The snow values of the day are set by the snow step itself every day, so
// the daily reset need not clear them; the surface temperatures and cover
// factor carry from one day to the next.
#define VESK_SOIL_CLIMATE_MEMBERS(M)     \
    M(float, daySnowfall, )              \
    M(float, daySnowmelt, )              \
    M(float, runoffStore, )              \
    M(float, surfaceAlbedo, )            \
    M(float, surfaceTemp, )              \
    M(float, prevSurfaceTemp, )
#define VESK_SOIL_CLIMATE_DAY_MEMBERS(M)

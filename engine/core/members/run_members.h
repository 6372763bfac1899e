#pragma once
// Run identity, options and site values. Set before the start-of-year reset
// (by the creator, the field-year set-up and the site reader) and kept by it.
// M(type, name, extents)
#define VESK_RUN_MEMBERS(M)                                   \
    M(int, year, )                                            \
    M(int, totalYears, )                                      \
    M(int, recordDaily, )                                     \
    M(char, siteName, [vesk::kNameLength])                    \
    M(char, monitorTitle1, [vesk::kNameLength])               \
    M(char, monitorTitle2, [vesk::kNameLength])               \
    M(int, runType, )                                         \
    M(int, unitSystem, )                                      \
    M(int, landUse, )                                         \
    M(float, latitude, )                                      \
    M(int, currentCrop, )                                     \
    M(int, regionDaySeriesOn, )                               \
    M(int, monitorMode, )                                     \
    M(int, regionStartYear, )

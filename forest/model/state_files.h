#pragma once
// What a run that starts after year 1 needs of the year-to-year files: the
// water carry-over and the drain state of the year before it.

#include "forest_files.h"

// The water carry-over of YrPass, as a year starts from it.
struct YearPassValues {
    int rainCarryFlag = 0;
    float rainHours = 0, carriedRainHours = 0, drainageTimeConstant = 0, surfaceTemperature = 0,
          potentialEvaporationHour = 0, potentialTranspirationHour = 0, subsoilStore = 0, bypassStore = 0;
};
// Reads the nine values, each within what a year can leave; one outside
// ends the run naming the file that holds it.
YearPassValues ReadYearPassValues(vesk::forest::InputReader& file);

// Puts back, as YrPass and drain, the water carry-over and drain state that
// closed year firstYear - 1 (kept in YrPass-<firstYear> at that year's end),
// so the run continues from them and not from whatever year last wrote
// YrPass. Ends the run, naming the year, when that year's file is missing,
// and naming the file, when a value in it is damaged.
void RestoreYearPass(int firstYear, int lastYear);

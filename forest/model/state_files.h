#pragma once
// What a run that starts after year 1 needs of the year-to-year files: the
// water carry-over and the drain state of the year before it.

// Puts back, as YrPass and drain, the water carry-over and drain state that
// closed year firstYear - 1 (kept in YrPass-<firstYear> at that year's end),
// so the run continues from them and not from whatever year last wrote
// YrPass. Ends the run, naming the year, when that year's file is missing.
void RestoreYearPass(int firstYear, int lastYear);

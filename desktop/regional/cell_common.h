#pragma once
// What the cell writers share: their refusal, the run's years and the
// day-of-year calendar.

#include <string>
#include <vector>

#include "vesk/regional/cell_writers.h"

namespace vesk::regional {

inline constexpr const char* kCellErrorCaption = "Regional Input Error:";

// Shows "Cell <cell>: <text>" and returns -1.
int RefuseCell(const std::string& cell, const std::string& text);

// The run's years and their conditions: regional mode reads region_input and,
// with its year-file flag 1, the year files; single-cell mode is one year of
// SingleCellConditions. More than kMaxCellYears years is refused, naming the
// cell and the count. False after a message.
struct CellRun {
    RegionRunSettings settings;
    std::vector<YearConditions> years;  // index 0 is year 1
};
bool LoadCellRun(int mode, const std::string& cell, CellRun& run);

// Month and day of a day of the 365-day year (1 to 365).
void DayToDate(int dayOfYear, int& month, int& day);

}  // namespace vesk::regional

#pragma once

// Month/day labels of the days of a 365-day year, for the crop chart's
// planting and harvest dates.

#include <array>
#include <string>

namespace vesk::shell {

// Entry 0 is "0/1"; entries 1 to 365 are "1/1" to "12/31" of a year without
// a leap day, month and day without leading zeros. Built once, on first use
// (the program's start-up asks for it), and kept for the program's life.
const std::array<std::string, 366>& DayLabelTable();

// The table's label for days 0 to 365; any other day, which the table does
// not hold, as "day N", so the chart never reads outside the table.
std::string DayLabel(int day);

}  // namespace vesk::shell

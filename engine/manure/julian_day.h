#pragma once
// Day of year of a calendar date in a year without leap days.

namespace vesk {

// Month 1..12 and day 1..31; anything else gives -1. The day is not checked
// against its month's length, so February 31 is day 62.
int JulianDay(int month, int day);

}  // namespace vesk

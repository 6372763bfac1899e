// Day of year of a calendar date; the model's years have no leap day.

#include "julian_day.h"

namespace vesk {

int JulianDay(int month, int day) {
    static constexpr int kMonthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > 31) return -1;
    int before = 0;
    for (int m = 1; m < month; ++m) before += kMonthLength[m - 1];
    return before + day;
}

}  // namespace vesk

/*
 * Checks JulianDay against a table of dates, including days past their month's length and
 * out-of-range inputs that give -1, then walks every day of a 365-day year so that each result is
 * one more than the one before.
 */
#include "julian_day.h"

#include <gtest/gtest.h>

namespace {

struct DateCase {
    int month;
    int day;
    int expected;
};

class JulianDayTable : public ::testing::TestWithParam<DateCase> {};

TEST_P(JulianDayTable, GivesTheDayOfYearWithoutLeapDays) {
    const DateCase c = GetParam();
    // The streamed month/day names the failing case.
    EXPECT_EQ(vesk::JulianDay(c.month, c.day), c.expected) << c.month << "/" << c.day;
}

INSTANTIATE_TEST_SUITE_P(
    Dates, JulianDayTable,
    ::testing::Values(DateCase{1, 1, 1}, DateCase{1, 31, 31}, DateCase{2, 1, 32}, DateCase{2, 28, 59},
                      DateCase{3, 1, 60}, DateCase{4, 15, 105}, DateCase{7, 4, 185}, DateCase{9, 30, 273},
                      DateCase{12, 1, 335}, DateCase{12, 31, 365},
                      // The day is not checked against its month.
                      DateCase{2, 31, 62}, DateCase{4, 31, 121},
                      // Out of range.
                      DateCase{0, 5, -1}, DateCase{13, 1, -1}, DateCase{5, 0, -1}, DateCase{5, 32, -1},
                      DateCase{-1, 10, -1}));

TEST(JulianDay, EveryDayOfTheYearFollowsTheDayBefore) {
    // Kept separate from the function's own table, so a wrong entry there shows up as a failure
    // here.
    static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int expected = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= kLength[month - 1]; ++day) {
            // After February 28 gives 59, March 1 must give 60.
            EXPECT_EQ(vesk::JulianDay(month, day), ++expected);
        }
    }
    EXPECT_EQ(expected, 365);
}

}  // namespace

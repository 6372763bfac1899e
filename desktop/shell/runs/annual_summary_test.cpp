/*
 * Tests the annual summary reader against the example summary text. It checks a full read of
 * sample items and the derived crop totals. A set of damaged files must each be refused with the
 * item's description while the caller's summary is kept. It also checks that over-long names are
 * cut to their width and covers the day labels of a year without a leap day.
 */
#include "vesk/shell/runs/annual_summary.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "vesk/shell/runs/day_labels.h"

namespace {

using vesk::shell::AnnualSummary;
using vesk::shell::ReadSummary;
using vesk::shell::testing::ExampleSummaryText;
using vesk::shell::testing::TestDrive;
using vesk::shell::testing::WriteSystemFile;
namespace item = vesk::shell::summary_item;

// The system path that ReadSummary(1, ...) opens.
constexpr const char* kSummary1 = "\\ManureVESK\\Result\\Inter\\Summary-1";

// The text with line `line` (from 1) replaced.
std::string WithLine(const std::string& text, int line, const std::string& replacement) {
    // `begin` moves past one newline per earlier line. The replaced line must be followed by a
    // newline, because `end` is used as a position.
    std::size_t begin = 0;
    for (int i = 1; i < line; ++i) begin = text.find('\n', begin) + 1;
    const std::size_t end = text.find('\n', begin);
    return text.substr(0, begin) + replacement + text.substr(end);
}

TEST(AnnualSummary, ReadsEveryItemOfTheEnginesSummary) {
    TestDrive drive;
    WriteSystemFile(kSummary1, ExampleSummaryText());
    AnnualSummary s;
    const auto outcome = ReadSummary(1, s);
    ASSERT_TRUE(outcome.ok) << outcome.message;
    EXPECT_EQ(s.siteName, "seattle-corn");
    EXPECT_EQ(s.cropName[1], "Corn");
    EXPECT_EQ(s.cropName[2], "None");
    EXPECT_EQ(s.plantingDay[1], 128);
    EXPECT_EQ(s.harvestDay[1], 276);
    EXPECT_EQ(s.harvestDay[3], 0);
    EXPECT_FLOAT_EQ(s.Value(item::kNDeposit), 4.05f);
    EXPECT_FLOAT_EQ(s.Value(item::kRunoffN), 2.71f);
    EXPECT_FLOAT_EQ(s.Value(item::kChangeInSOC), -435.09f);
    EXPECT_FLOAT_EQ(s.Value(item::kGroundwaterSupply), 0.0f);
    EXPECT_FLOAT_EQ(s.CropValue(item::kTDD1, 1), 2340.70f);
    // nUptake is the sum of the three crops' N uptake items, computed after reading rather than
    // read from a line.
    EXPECT_FLOAT_EQ(s.nUptake, 231.24f);
    EXPECT_FLOAT_EQ(s.transpiration, 400.0f);
}

TEST(AnnualSummary, RefusesWhatItCannotReadAndKeepsTheSummaryItHad) {
    const std::string whole = ExampleSummaryText();
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"cut short", whole.substr(0, whole.rfind('\n', whole.find("Crop_N_demand1")) + 1),
         "item 77 (N demand of crop 1) is missing: the file ends early"},
        {"a word for a number", WithLine(whole, 14, "lots\tN_deposit"), "item 13 (N deposit) is not a finite number"},
        {"not a number", WithLine(whole, 14, "nan\tN_deposit"), "item 13 (N deposit) is not a finite number"},
        {"half a number", WithLine(whole, 14, "4.05kg\tN_deposit"), "item 13 (N deposit) is not a finite number"},
        {"beyond a float", WithLine(whole, 14, "1e99\tN_deposit"), "item 13 (N deposit) is not a finite number"},
        {"one day of two", WithLine(whole, 90, "128\tCrop1"),
         "item 86 (planting and harvest days of crop 1) needs two whole numbers"},
        {"beyond an int", WithLine(whole, 90, "128 99999999999"),
         "item 86 (planting and harvest days of crop 1) needs two whole numbers"},
        {"site id", WithLine(whole, 1, "zero\tSite_ID:"), "item 1 (site identifier) is not a whole number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDrive drive;
        WriteSystemFile(kSummary1, c.text);
        AnnualSummary s;
        // Set before reading so each case shows that a refused read leaves the summary untouched.
        s.siteName = "kept";
        const auto outcome = ReadSummary(1, s);
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.message, std::string("Error in file ") + kSummary1 + ": " + c.message);
        EXPECT_EQ(s.siteName, "kept");
    }
    TestDrive drive;
    AnnualSummary s;
    // No file is written for year 7, so the open fails before any item is read.
    const auto missing = ReadSummary(7, s);
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.message, "Can not open file \\ManureVESK\\Result\\Inter\\Summary-7");
}

TEST(AnnualSummary, NamesLongerThanTheirWidthAreCutAndLabelsIgnored) {
    TestDrive drive;
    std::string text =
        WithLine(ExampleSummaryText(), 2, std::string(500, 's') + "\tSite_name:\t" + std::string(400, 'x'));
    text = WithLine(text, 8, std::string(250, 'c') + " and more words\tCrop_type:");
    WriteSystemFile(kSummary1, text);
    AnnualSummary s;
    ASSERT_TRUE(ReadSummary(1, s).ok);
    // The site name keeps 399 characters and the crop name 199, the widths these names are cut to.
    EXPECT_EQ(s.siteName, std::string(399, 's'));
    EXPECT_EQ(s.cropName[1], std::string(199, 'c'));
    // Items after the altered lines still read correctly, so cutting a long word does not shift
    // the lines that follow.
    EXPECT_FLOAT_EQ(s.Value(item::kNDeposit), 4.05f);
}

TEST(DayLabels, MonthAndDayOfAYearWithoutLeapDay) {
    // Days map to month/day with a 28-day February. Day 128 is 120 days of January to April plus
    // 8, so "5/8". Days outside 0 to 365 read "day N".
    const std::pair<int, const char*> cases[] = {{0, "0/1"},     {1, "1/1"},      {31, "1/31"}, {32, "2/1"},
                                                 {59, "2/28"},   {60, "3/1"},     {128, "5/8"}, {365, "12/31"},
                                                 {-1, "day -1"}, {366, "day 366"}};
    for (const auto& [day, label] : cases) EXPECT_EQ(vesk::shell::DayLabel(day), label) << day;
    // For day 276, January to September fill 273 days, leaving 3, so "10/3".
    EXPECT_EQ(vesk::shell::DayLabelTable()[276], "10/3");
}

}  // namespace

/*
 * Tests of the daily climate and water-table readers: each test writes input files onto a fresh
 * ForestSiteDrive, sets only the model fields the reader uses, then checks the fields it sets or,
 * through FatalMessage, the exact text of the stopping error. WeatherYear opens the climate file
 * itself, so its days must be read one after another, starting at day 1. WaterTableDay opens and
 * reads day 1 of a water-table file in a wetland year. The EHP file matters only under approach 2
 * on day 1, when the outflow values 10 and 11 are read from it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"

namespace {

using vesk::forest::Format;
using vesk::forest::testing::FatalMessage;
using vesk::forest::testing::ForestSiteDrive;

// A year object reading `lines` as its daily climate file.
struct WeatherYear {
    WeatherYear(ForestSiteDrive& drive, const std::string& lines) {
        drive.WriteInput("CLIM_1.day", lines);
        // The error text builds the file name from year, so the messages checked below name
        // CLIM_1.day.
        m.year = 1;
        m.dayClimateFile = vesk::platform::OpenUniqueFile("\\DATA\\INPUTS\\CLIM_1.day", "r");
    }
    // ReadDayWeather refuses a line whose day number differs from dayOfYear, so the day is set
    // before each read.
    void Day(int day) {
        m.dayOfYear = day;
        m.ReadDayWeather();
    }
    CForestModel m;
};

TEST(ReadDayWeather, SetsTheDaysWeatherFromItsLine) {
    ForestSiteDrive drive;
    std::string lines;
    // Eleven filler days with no precipitation, so only day 12 adds to the year's deposition.
    for (int d = 1; d <= 11; ++d) lines += Format("%4d 5 1 3 0 100 10\n", d);
    lines += "  12  20.00  10.00  15.00   2.50  14.20  11.50\n";
    WeatherYear w(drive, lines);
    w.m.rainNConcentration = 2.0f;
    // Worked numbers: daytime (15 + 20) / 2 = 17.5, night (15 + 10) / 2 = 12.5, precipitation 2.5
    // x 0.01 = 0.025, deposition 10 x 2 x 0.025 = 0.5.
    for (int d = 1; d <= 12; ++d) w.Day(d);
    EXPECT_EQ(w.m.dayOfYear, 12);
    EXPECT_FLOAT_EQ(w.m.daytimeTemperature, 17.5f);
    EXPECT_FLOAT_EQ(w.m.nightTemperature, 12.5f);
    EXPECT_FLOAT_EQ(w.m.precipitation, 0.025f);
    EXPECT_FLOAT_EQ(w.m.radiation, 14.2f);
    EXPECT_FLOAT_EQ(w.m.drawRadiation, 14.2f);
    EXPECT_FLOAT_EQ(w.m.dayLength, 11.5f);
    EXPECT_NEAR(w.m.yearNDeposition, 0.5, 1e-6);
}

TEST(ReadDayWeather, KeepsTheDayAndNightTemperaturesApart) {
    ForestSiteDrive drive;
    // Mean and maximum of 10 make the daytime temperature 10, equal to the minimum, so the minimum
    // drops to 9.99 and the night becomes (10 + 9.99) / 2 = 9.995.
    WeatherYear w(drive, "   1  10.00  10.00  10.00   0.00 100.00  10.00\n");
    w.Day(1);
    EXPECT_FLOAT_EQ(w.m.daytimeTemperature, 10.0f);
    EXPECT_FLOAT_EQ(w.m.minTemperature, 9.99f);
    EXPECT_FLOAT_EQ(w.m.nightTemperature, 9.995f);
}

TEST(ReadDayWeather, CountsConsecutiveColdDays) {
    ForestSiteDrive drive;
    // Means of -5 and -6 lie below -4 and count; -3 resets the count to 0, and the next -5 starts
    // it again at 1.
    WeatherYear w(drive, "1 0 -9 -5 0 1 1\n2 0 -9 -6 0 1 1\n3 0 -9 -3 0 1 1\n4 0 -9 -5 0 1 1\n");
    const int expected[] = {1, 2, 0, 1};
    for (int d = 1; d <= 4; ++d) {
        w.Day(d);
        EXPECT_EQ(w.m.coldDayCount, expected[d - 1]) << "day " << d;
    }
}

// Without the stop the day would run on the day before's weather.
TEST(ReadDayWeather, StopsOnAMissingShortOrStrayLine) {
    const struct {
        std::string lines;
        const char* phrase;
    } cases[] = {
        {"1 5 1 3 0 100 10\n", "on day 2: the file has no line for this day"},
        {"1 5 1 3 0 100 10\n2 5 1 3 0 100\n", "on day 2: the line does not hold seven numbers"},
        {"1 5 1 3 0 100 10\n2 5 1 3 0 100 10 7\n", "on day 2: the line does not hold seven numbers"},
        {"1 5 1 3 0 100 10\n2 5 1 x 0 100 10\n", "on day 2: the line does not hold seven numbers"},
        {"1 5 1 3 0 100 10\n3 5 1 3 0 100 10\n", "on day 2: the line is for another day"},
    };
    for (const auto& c : cases) {
        ForestSiteDrive drive;
        WeatherYear w(drive, c.lines);
        // Day 1 is always good, so every failure below comes from day 2's line: missing, with six
        // or eight values, with a non-number, or numbered 3.
        w.Day(1);
        const std::string message = FatalMessage(drive, [&] { w.Day(2); });
        EXPECT_EQ(message, std::string("Error in file \\DATA\\INPUTS\\CLIM_1.day ") + c.phrase);
    }
}

// A day no weather can bring stops the run with the value and its bounds.
TEST(ReadDayWeather, RefusesWeatherNoDayBrings) {
    const struct {
        const char* line;
        const char* phrase;
    } cases[] = {
        {"2 99999999 1 3 0 100 10\n", "the maximum temperature is 1e+08; it must lie between -90 and 60"},
        {"2 5 -2147483648 3 0 100 10\n", "the minimum temperature is -2.14748e+09; it must lie between -90 and 60"},
        {"2 5 1 3 -1 100 10\n", "the precipitation is -1; it must lie between 0 and 200"},
        {"2 5 1 3 0 1e5 10\n", "the radiation is 100000; it must lie between 0 and 1500"},
        {"2 5 1 3 0 100 25\n", "the day length is 25; it must lie between 0 and 24"},
        {"2 1 5 3 0 100 10\n", "the maximum temperature 1 lies below the minimum 5"},
    };
    for (const auto& c : cases) {
        ForestSiteDrive drive;
        // Each bad line is day 2 behind a good day 1; the last case passes every bound and fails
        // only the maximum-below-minimum check.
        WeatherYear w(drive, std::string("1 5 1 3 0 100 10\n") + c.line);
        w.Day(1);
        EXPECT_EQ(FatalMessage(drive, [&] { w.Day(2); }),
                  std::string("Error in file \\DATA\\INPUTS\\CLIM_1.day on day 2: ") + c.phrase);
    }
}

// A wetland year's water table for day 1 of a year, from `line`.
std::unique_ptr<CForestModel> WaterTableDay(ForestSiteDrive& drive, const std::string& line, int approach,
                                            float drained) {
    // The file holds only `line`, so only day 1 can be read; landType 1 with approach 2 also reads
    // EHP on that day.
    drive.WriteInput("WaterTable_1", line);
    auto m = std::make_unique<CForestModel>();
    m->year = 1;
    m->dayOfYear = 1;
    m->landType = 1;
    m->waterTableApproach = approach;
    m->drainCurrentDepth = drained;
    m->OpenWaterTable();
    m->ReadDayWaterTable();
    return m;
}

TEST(ReadDayWaterTable, LowersASurfaceAboveTheOutflowThreshold) {
    ForestSiteDrive drive;
    // Values 10 and 11 are the outflow's; the others those of a real swamp.
    drive.WriteInput("EHP", "10 500 0 0 0.3 0.06 7 0 200 0.2 5 0.01 40\n");
    // 15.00 becomes 0.15, above -0.05: the outflow is (0.15 + 0.05) x 0.2 = 0.04, which leaves
    // 0.11, at or above 0 and so flooded; the drain depth of 999.9 caps nothing.
    const auto m = WaterTableDay(drive, "   1       15.00\n", 2, 999.9f);
    EXPECT_FLOAT_EQ(m->surfaceOutflowDepth, -0.05f);
    EXPECT_NEAR(m->runoffHour, 0.04, 1e-6);
    EXPECT_NEAR(m->waterTableDepth, 0.11, 1e-6);
    EXPECT_EQ(m->floodedFlag, 1);
}

// The water the empirical approach lets flow off the surface is the water
// table's and runs off: the day's and the year's runoff, which the annual
// report prints, and the water table's supply in the water budget, so the
// hydrology record's runoff and the report's agree and the budget closes.
TEST(ReadDayWaterTable, TheSurfaceOutflowIsRunoffTheWaterTableSupplied) {
    ForestSiteDrive drive;
    drive.WriteInput("EHP", "10 500 0 0 0.3 0.06 7 0 200 0.2 5 0.01 40\n");
    // Approach 0 skips the outflow branch, so every runoff and supply sum stays 0.
    for (const int approach : {2, 0}) {
        SCOPED_TRACE(approach);
        const auto m = WaterTableDay(drive, "   1       15.00\n", approach, 999.9f);
        const double outflow = approach == 2 ? 0.04 : 0.0;
        EXPECT_NEAR(m->runoffHour, outflow, 1e-6);
        EXPECT_NEAR(m->daySurfaceRunoff, outflow, 1e-6);
        EXPECT_NEAR(m->yearRunoff, outflow, 1e-6);
        EXPECT_NEAR(m->dayWaterTableSupply, outflow, 1e-6);
        EXPECT_NEAR(m->yearWaterTableSupply, outflow, 1e-6);
    }
}

// An outflow depth beyond an int once drove the soil heat's cover layers
// past their table; it is refused where it is read.
TEST(ReadDayWaterTable, RefusesAnOutflowNoSwampHas) {
    ForestSiteDrive drive;
    // Value 11 lies outside its bounds and stops the run while EHP is read, before any outflow is
    // formed.
    drive.WriteInput("EHP", "10 500 0 0 0.3 0.06 7 0 200 0.2 -2147483648 0.01 40\n");
    EXPECT_EQ(FatalMessage(drive, [&] { WaterTableDay(drive, "   1       15.00\n", 2, 999.9f); }),
              "Error in file \\DATA\\INPUTS\\EHP: the surface outflow depth (value 11) is -2.14748e+09; it must lie "
              "between -2000 and 2000");
}

TEST(ReadDayWaterTable, DrainageCapsTheTableAndOtherApproachesHaveNoOutflow) {
    ForestSiteDrive drive;
    // 30.0 becomes 0.30, above the drain depth of 0.1, so the table is capped at 0.1, which is
    // still flooded.
    const auto drained = WaterTableDay(drive, "  1 30.0\n", 0, 0.1f);
    EXPECT_FLOAT_EQ(drained->waterTableDepth, 0.1f);
    EXPECT_FLOAT_EQ(drained->runoffHour, 0.0f);
    EXPECT_EQ(drained->floodedFlag, 1);
    // -25.00 becomes -0.25, below the surface, so the layer is not flooded.
    const auto below = WaterTableDay(drive, "   1      -25.00\n", 0, 999.9f);
    EXPECT_FLOAT_EQ(below->waterTableDepth, -0.25f);
    EXPECT_EQ(below->floodedFlag, 0);
}

TEST(ReadDayWaterTable, StopsOnTheDayWhoseLineIsForAnotherDay) {
    ForestSiteDrive drive;
    std::string lines;
    for (int d = 1; d <= 39; ++d) lines += Format("%4d  %10.2f\n", d, -10.0);
    lines += Format("%4d  %10.2f\n", 41, -10.0);
    drive.WriteInput("WaterTable_1", lines);
    CForestModel m;
    m.year = 1;
    m.drainCurrentDepth = 999.9f;
    m.OpenWaterTable();
    for (int d = 1; d <= 39; ++d) {
        m.dayOfYear = d;
        m.ReadDayWaterTable();
    }
    // The line read for day 40 is numbered 41; the reader stores that number before comparing it,
    // so the message names day 41.
    m.dayOfYear = 40;
    EXPECT_EQ(FatalMessage(drive, [&] { m.ReadDayWaterTable(); }), "Error in file WaterTable_1 on day 41");
}

TEST(OpenWaterTable, AMissingFileIsNamed) {
    ForestSiteDrive drive;
    CForestModel m;
    // Without a WaterTable_3 input file the open fails, and the message gives the full input path.
    m.year = 3;
    EXPECT_EQ(FatalMessage(drive, [&] { m.OpenWaterTable(); }), "Can not open file \\DATA\\INPUTS\\WaterTable_3");
}

}  // namespace

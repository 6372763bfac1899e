#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include "entry_points.h"
#include "field_year.h"
#include "field_year_test_support.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/result_file.h"

namespace {

namespace fs = std::filesystem;
using vesk::FieldYearArgs;
using vesk::FieldYearContext;
using vesk::platform::ExitRequested;
using vesk::platform::ResultFile;
using vesk::platform::RunEvent;
using vesk::testing::TestDrive;

FieldYearArgs SiteArgs() { return vesk::testing::SiteFieldYearArgs(); }

// One climate line through the day's weather modifiers.
struct ClimateCase {
    const char* name;
    const char* line;
    std::function<void(modelClass&, FieldYearArgs&, FieldYearContext&)> setUp;
    float rain, tMean, tMax, tMin, wind, radiation, damage, kill;
    float rainHours;
};

TEST(DayClimateLine, ModifiersApplyInTheirOrder) {
    auto none = [](modelClass&, FieldYearArgs&, FieldYearContext&) {};
    const ClimateCase cases[] = {
        {"plain day", "1 10 15 5 1.0 10 12 3 70", none, 0.01f, 10, 15, 5, 3, 10, 0, 0, 2},
        {"damage code", "1 10 15 5 888.5 10 12 3 70", none, 0.0f, 10, 15, 5, 3, 10, 0.5f, 0, 0},
        {"888.9 is rain", "1 10 15 5 888.9 10 12 3 70", none, 888.9f * 0.01f, 10, 15, 5, 3, 10, 0, 0, 888.9f * 0.01f / 0.005f},
        {"kill code", "1 10 15 5 999 10 12 3 70", none, 0.0f, 10, 15, 5, 3, 10, 0, 1, 0},
        {"no radiation", "1 10 15 5 0 0 12 3 70", none, 0.0f, 10, 15, 5, 3, 0.01f, 0, 0, 0},
        {"thirty rain hours", "1 10 15 5 15 10 12 3 70", none, 0.15f, 10, 15, 5, 3, 10, 0, 0, 30},
        {"swapped extremes, then the Monte Carlo shift", "1 10 5 15 1.0 10 12 3 70",
         [](modelClass& m, FieldYearArgs&, FieldYearContext&) {
             m.runType = 105;
             m.mcDeviation[1] = 2.0f;
             m.mcDeviation[2] = 0.5f;
         },
         0.015f, 12, 17, 7, 3, 10, 0, 0, 3},
        {"plastic film", "1 10 15 5 1.0 10 12 3 70",
         [](modelClass& m, FieldYearArgs&, FieldYearContext&) {
             m.plasticEventCount = 1;
             m.coverOn = 1;
             m.plasticCoverKind = 0;
         },
         0.0f, 15, 20, 10, 0, 10, 0, 0, 0},
        {"shelter without film", "1 10 15 5 1.0 10 12 3 70",
         [](modelClass& m, FieldYearArgs&, FieldYearContext&) {
             m.plasticEventCount = 1;
             m.coverOn = 1;
             m.plasticCoverKind = 1;
         },
         0.01f, 10, 15, 5, 0, 10, 0, 0, 2},
        {"drought pass 6 inside its window", "125 10 15 5 1.0 10 12 3 70",
         [](modelClass& m, FieldYearArgs& a, FieldYearContext& c) {
             a.yieldMode = 1;
             a.pass = 6;
             c.droughtStartDay = 120;
             m.julianDay = 129;
         },
         0.0f, 10, 15, 5, 3, 10, 0, 0, 0},
        {"drought pass 6 after its window", "130 10 15 5 1.0 10 12 3 70",
         [](modelClass& m, FieldYearArgs& a, FieldYearContext& c) {
             a.yieldMode = 1;
             a.pass = 6;
             c.droughtStartDay = 120;
             m.julianDay = 130;
         },
         0.01f, 10, 15, 5, 3, 10, 0, 0, 2},
        {"drought pass 4 removes nothing", "120 10 15 5 1.0 10 12 3 70",
         [](modelClass& m, FieldYearArgs& a, FieldYearContext& c) {
             a.yieldMode = 1;
             a.pass = 4;
             c.droughtStartDay = 120;
             m.julianDay = 120;
         },
         0.01f, 10, 15, 5, 3, 10, 0, 0, 2},
    };
    for (const ClimateCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDrive drive;
        drive.Write("\\day", c.line);
        auto model = std::make_unique<modelClass>();
        model->julianDay = 1;
        FieldYearArgs args = SiteArgs();
        FieldYearContext context;
        context.dailyClimate = vesk::platform::OpenUniqueFile("\\day", "r");
        c.setUp(*model, args, context);
        model->ReadDayClimateLine(args, context);
        EXPECT_FLOAT_EQ(model->dayRain, c.rain);
        EXPECT_FLOAT_EQ(model->dayGroundRain, c.rain);
        EXPECT_FLOAT_EQ(model->dayTMean, c.tMean);
        EXPECT_FLOAT_EQ(model->dayTMax, c.tMax);
        EXPECT_FLOAT_EQ(model->dayTMin, c.tMin);
        EXPECT_FLOAT_EQ(model->dayWindSpeed, c.wind);
        EXPECT_FLOAT_EQ(model->dayRadiation, c.radiation);
        EXPECT_FLOAT_EQ(model->dayCropDamage, c.damage);
        EXPECT_FLOAT_EQ(model->dayCropKill, c.kill);
        EXPECT_NEAR(model->rainHours, c.rainHours, 1e-3f * (1.0f + c.rainHours));
    }
}

// The field takes the lines the chain year recorded from the record, and
// past them reads the file from the first line it did not take.
TEST(DayClimateLine, RecordedLinesComeFromTheRecordAndTheRestFromTheFile) {
    TestDrive drive;
    drive.Write("\\day",
                "1 10 15 5 1.0 10 12 3 70\n2 11 16 6 0.0 11 13 4 71\n3 12 17 7 0.5 12 14 5 72\n"
                "4 13 18 8 0.0 13 15 6 73\n");
    auto model = std::make_unique<modelClass>();
    FieldYearArgs args = SiteArgs();
    FieldYearContext context;
    std::snprintf(context.dailyClimatePath, sizeof context.dailyClimatePath, "\\day");
    std::snprintf(context.climateRecord.path, sizeof context.climateRecord.path, "\\day");
    context.climateRecord.lines = 2;
    context.climateRecord.line[0] = {{-1.0f, 1.0f, -3.0f, 0.0f, 9.0f, 10.0f, 2.0f, 50.0f}};
    context.climateRecord.line[1] = {{-2.0f, 2.0f, -4.0f, 0.0f, 8.0f, 10.5f, 3.0f, 51.0f}};
    const float expectedTMean[] = {-1.0f, -2.0f, 12.0f, 13.0f};
    const float expectedWind[] = {2.0f, 3.0f, 5.0f, 6.0f};
    for (int day = 1; day <= 4; ++day) {
        SCOPED_TRACE(day);
        model->julianDay = day;
        model->ReadDayClimateLine(args, context);
        EXPECT_EQ(model->dayTMean, expectedTMean[day - 1]);
        EXPECT_EQ(model->dayWindSpeed, expectedWind[day - 1]);
        EXPECT_EQ(static_cast<bool>(context.dailyClimate), day > 2);
    }
}

TEST(DayClimateLine, AShortFileEndsTheRunNamingTheDay) {
    TestDrive drive;
    drive.Write("\\day", "1 10 15 5 1.0 10 12 3\n");  // eight values
    auto model = std::make_unique<modelClass>();
    model->julianDay = 7;
    FieldYearArgs args = SiteArgs();
    FieldYearContext context;
    context.dailyClimate = vesk::platform::OpenUniqueFile("\\day", "r");
    EXPECT_THROW(model->ReadDayClimateLine(args, context), ExitRequested);
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.messages().Messages().back().text.rfind("Climate data error on day 7", 0), 0u);
}

TEST(DayClimateLine, ValuesNoWeatherHasAreRefusedNamingFileDayAndValue) {
    const struct {
        const char* line;
        const char* detail;
    } cases[] = {
        {"1 nan 15 5 1.0 10 12 3 70", "the mean temperature is not a finite number"},
        {"1 10 15 5 1e40 10 12 3 70", "the precipitation is not a finite number"},
        {"1 10 99999999 5 1.0 10 12 3 70", "the maximum temperature 1e+08 is outside -100 to 100"},
        {"1 10 15 5 -1 10 12 3 70", "the precipitation -1 is outside 0 to 1000"},
        {"1 10 15 5 1.0 10 12 -3 70", "the wind speed -3 is outside 0 to 200"},
        {"1 10 15 5 1.0 10 25 3 70", "the day length 25 is outside 0 to 24"},
        {"1 10 15 5 1.0 10 12 3 nan", "the relative humidity is not a finite number"},
        {"x 10 15 5 1.0 10 12 3 70", "the day number is not a whole number"},
        {"1 10 15 5 1.0 10 12 3 70 4", "the line holds more than a day number and 8 values"},
        {"", "the line is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        TestDrive drive;
        drive.Write("\\day", c.line);
        auto model = std::make_unique<modelClass>();
        model->year = 3;
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile("\\day", "r");
        EXPECT_THROW(model->ReadDailyClimateLine(file.get(), "\\day", 42, nullptr), ExitRequested);
        ASSERT_FALSE(drive.messages().Messages().empty());
        EXPECT_EQ(drive.messages().Messages().back().text,
                  std::string("Climate data error on day 42 in \\day (named in \\ManureVESK\\RESULT\\INPUTS\\clim-3): ") +
                      c.detail);
    }
}

TEST(RainHours, MoreThanADayCarriesIntoTheNext) {
    FieldYearContext context;
    EXPECT_FLOAT_EQ(vesk::CarryRainHours(30.0f, 10, context), 24.0f);
    EXPECT_FLOAT_EQ(vesk::CarryRainHours(0.0f, 11, context), 6.0f);
    EXPECT_FLOAT_EQ(vesk::CarryRainHours(3.0f, 12, context), 3.0f);
    EXPECT_FLOAT_EQ(vesk::CarryRainHours(50.0f, 13, context), 24.0f);
    EXPECT_FLOAT_EQ(vesk::CarryRainHours(20.0f, 14, context), 24.0f);  // 20 + 26 carried: 22 go on
    EXPECT_FLOAT_EQ(vesk::CarryRainHours(0.0f, 15, context), 22.0f);
}

// Whole field-years on the bundled example site.
class ExampleSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path example = fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "drive";
        fs::copy(example, drive.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        vesk::platform::InstallPump(&pump);
    }
    void TearDown() override { vesk::platform::InstallPump(nullptr); }

    struct YearResult {
        int year;
        int result;
        int lastDay;
    };

    std::vector<YearResult> Run(int years, const std::function<void(vesk::ModelLinkArgs&)>& adjust = {}) {
        std::vector<YearResult> results;
        vesk::ModelLinkArgs args;
        args.runControl = &control;
        args.yearCount = years;
        args.quiet = 1;
        if (adjust) adjust(args);
        vesk::ModelLink(args, [&](modelClass& model, const vesk::ModelLinkArgs& a, int pass, int field) {
            const int result = vesk::RunFieldYear(model, a, pass, field);
            results.push_back({model.year, result, model.julianDay});
            return result;
        });
        return results;
    }

    TestDrive drive;
    RunControl control{nullptr, nullptr, 0, 2};
    vesk::platform::ScriptedPump pump{[this](RunEvent event) {
        switch (event) {
            case RunEvent::Pause:
                control.runState = 2;
                break;
            case RunEvent::Continue:
            case RunEvent::Esc:
                control.runState = -1;
                break;
            case RunEvent::Stop:
                control.runState = 1;
                break;
            case RunEvent::Command32781:
                control.runState = -5;
                break;
        }
    }};
};

TEST_F(ExampleSiteTest, RunsEveryDayOfEveryYear) {
    const auto results = Run(4);
    ASSERT_EQ(results.size(), 4u);
    for (const YearResult& r : results) {
        EXPECT_EQ(r.result, 0) << "year " << r.year;
        EXPECT_EQ(r.lastDay, 366) << "year " << r.year;
    }
    // One message each day and one at each year end.
    EXPECT_EQ(pump.Calls(), 4 * 365 + 4);
    EXPECT_TRUE(fs::exists(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INTER\\FarmManureToField_4")));
    EXPECT_TRUE(drive.messages().Messages().empty());
}

TEST_F(ExampleSiteTest, StopRunsNoLaterDayButEveryYearEnd) {
    pump.Schedule(100, RunEvent::Stop);  // dispatched at the end of day 100
    const auto results = Run(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].lastDay, 101);
    EXPECT_EQ(results[0].result, 0);
    // The next field-year still runs its set-up and year end, but no day.
    EXPECT_EQ(results[1].lastDay, 1);
    EXPECT_EQ(results[1].result, 0);
    EXPECT_EQ(pump.Calls(), 100 + 1 + 1);
    EXPECT_EQ(control.runState, 1);
}

TEST_F(ExampleSiteTest, APausedRunResumesOnContinue) {
    pump.Schedule(10, RunEvent::Pause);     // end of day 10
    pump.Schedule(11, RunEvent::Continue);  // taken while waiting before day 11
    const auto results = Run(1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].lastDay, 366);
    EXPECT_EQ(pump.Calls(), 365 + 1 + 1);
}

TEST_F(ExampleSiteTest, StopWhilePausedRunsTheWaitingDayThenStops) {
    pump.Schedule(10, RunEvent::Pause);  // end of day 10
    pump.Schedule(11, RunEvent::Stop);   // taken while waiting before day 11
    const auto results = Run(1);
    ASSERT_EQ(results.size(), 1u);
    // Day 11 runs after the pause; day 12 sees the stop and is not run.
    EXPECT_EQ(results[0].lastDay, 12);
    EXPECT_EQ(results[0].result, 0);
    EXPECT_EQ(pump.Calls(), 10 + 1 + 1 + 1);
    EXPECT_EQ(control.runState, 1);
}

// A site Monte Carlo sample, as the desktop's series runs it.
void SiteSample(vesk::ModelLinkArgs& args) {
    args.runType = 101;
    args.monteCarloFlag = 1;
    args.sampleIndex = 1;
}

TEST_F(ExampleSiteTest, ASiteSampleOfAFeedlotInputGetsItsRow) {
    drive.Write("\\ManureVESK\\RESULT\\Inter\\SiteMCinput", "1\n48 0.1\n1 365\n");
    vesk::platform::MakeDirectories("\\ManureVESK\\RESULT\\Record\\MonteCarlo");
    const auto results = Run(2, SiteSample);
    ASSERT_EQ(results.size(), 2u);
    for (const YearResult& r : results) EXPECT_EQ(r.result, 0);
    const std::string table = drive.Read("\\ManureVESK\\RESULT\\Record\\MonteCarlo\\Site_seattle-corn.csv");
    EXPECT_NE(table.find("Heads     , None"), std::string::npos) << table;
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4 + 2);
    EXPECT_TRUE(fs::exists(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\cropini-3")));
}

TEST_F(ExampleSiteTest, ASiteSampleTheRowCannotPrintIsRefusedBeforeTheYear) {
    const std::string path = "\\ManureVESK\\RESULT\\Inter\\SiteMCinput";
    for (const char* text : {"6\n1 0.1\n2 0.1\n3 0.1\n4 0.1\n5 0.1\n6 0.1\n1 365\n", "1\n54 0.1\n1 365\n"}) {
        SCOPED_TRACE(text);
        drive.Write(path, text);
        EXPECT_THROW(Run(1, SiteSample), ExitRequested);
        ASSERT_FALSE(drive.messages().Messages().empty());
        EXPECT_EQ(drive.messages().Messages().back().text.rfind("Error in file " + path + ": ", 0), 0u);
        EXPECT_EQ(pump.Calls(), 0);  // not one day ran
    }
}

TEST_F(ExampleSiteTest, AMissingRequiredFileEndsTheProcessWithItsPath) {
    fs::remove(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INTER\\UnitSystem"));
    try {
        Run(1);
        FAIL() << "the run went on without its unit system";
    } catch (const ExitRequested& e) {
        EXPECT_NE(e.status, 0);
    }
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Cannot open \\ManureVESK\\Result\\inter\\UnitSystem: No such file or directory");
}

// A file of the year that cannot be written whole (a full drive, made at
// the file's first write) ends the run with a failure status, naming the
// file and the reason, not a year reported as done: the carry-over files of
// the last year and of an earlier one, the field's daily files, tables and
// reports, the farm's report and the manure chain's files.
TEST_F(ExampleSiteTest, AResultFileThatCannotBeWrittenEndsTheRunNamingItAndTheReason) {
    struct Case {
        const char* file;  // the file's path from the result root, as the engine names it
        int years;
    };
    const Case cases[] = {
        {"INPUTS\\cropini-2", 1},  // the last year's
        {"INPUTS\\cropini-2", 2},  // an earlier year's, which the next year would read
        {"INPUTS\\soil-2", 1},
        {"RECORD\\Site\\FarmField_1\\Day_SoilC_1.csv", 1},
        {"RECORD\\Site\\FarmField_1\\Multi_year_water.csv", 1},
        {"RECORD\\Site\\FarmField_1\\Multi_year_summary.csv", 2},
        {"RECORD\\Site\\FarmField_1\\AnnualReport_CroppingSystem_Yr1.txt", 1},
        {"Inter\\Summary-1", 1},
        {"RECORD\\Site\\AnnualReport_LivestockSystem_yr1.txt", 1},
        {"RECORD\\Site\\Day_Lagoon_1.csv", 1},
        {"INTER\\FarmManureToField_1", 1},
    };
    ASSERT_EQ(Run(1).size(), 1u);  // lays the folders
    for (const Case& c : cases) {
        const std::string file = std::string("\\ManureVESK\\RESULT\\") + c.file;
        SCOPED_TRACE(file + " in a run of " + std::to_string(c.years) + " years");
        std::string named = c.file;
        std::replace(named.begin(), named.end(), '\\', '/');
        const vesk::platform::ScopedWriteFailure full(named);
        drive.messages().Clear();
        std::size_t yearsDone = 0;
        try {
            yearsDone = Run(c.years).size();
            ADD_FAILURE() << "the run ended as if its files were whole";
        } catch (const ExitRequested& e) {
            EXPECT_NE(e.status, 0);
        }
        EXPECT_EQ(yearsDone, 0u);
        ASSERT_FALSE(drive.messages().Messages().empty());
        EXPECT_EQ(drive.messages().Messages().back().text, "Cannot write " + file + ": No space left on device");
    }
}

TEST_F(ExampleSiteTest, AMissingTillageFileAbandonsOnlyItsYear) {
    fs::remove(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\till-2"));
    const auto results = Run(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].result, 0);
    EXPECT_EQ(results[1].result, vesk::kFieldYearIncomplete);
    EXPECT_EQ(results[1].lastDay, 0);
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].caption, "Error Message");
    EXPECT_NE(drive.messages().Messages()[0].text.find("till-2 not found"), std::string::npos);
}

TEST_F(ExampleSiteTest, AYearAfterAnAbandonedOneDoesNotRunOnOldCarryOverFiles) {
    fs::remove(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\till-2"));
    // What an earlier run may have left for year 3.
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\soil-3", drive.Read("\\ManureVESK\\RESULT\\INPUTS\\soil-1"));
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\cropini-3", "0\n");
    EXPECT_THROW(Run(3), ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Cannot open \\ManureVESK\\RESULT\\INPUTS\\soil-3: No such file or directory");
}

// An abandoned year is no refusal: it still replaces what the run before it
// left for that year, so no old result passes for one of this run.
TEST_F(ExampleSiteTest, AnAbandonedYearLeavesItsFilesEmptyAndNoCarryOver) {
    ASSERT_EQ(Run(2).size(), 2u);
    const char* const field = "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1\\";
    ASSERT_FALSE(drive.Read(std::string(field) + "Day_SoilC_2.csv").empty());
    ASSERT_TRUE(fs::exists(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\soil-3")));
    fs::remove(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\till-2"));
    const auto results = Run(2);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1].result, vesk::kFieldYearIncomplete);
    EXPECT_EQ(drive.Read(std::string(field) + "Day_SoilC_2.csv"), "");
    EXPECT_EQ(drive.Read(std::string(field) + "AnnualReport_CroppingSystem_Yr2.txt"), "");
    EXPECT_FALSE(fs::exists(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\soil-3")));
    EXPECT_FALSE(fs::exists(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\cropini-3")));
}

// Every file under a folder, by its path below it.
std::map<std::string, std::string> FilesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[fs::relative(entry.path(), folder).string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// A run refused for a damaged input of year 1 leaves what the run before it
// wrote: the field's report and daily files of year 1 and the carry-over files
// year 2 starts from. Inputs read before the farm's livestock and manure years
// keep the farm's files whole too.
TEST_F(ExampleSiteTest, ARunRefusedInItsSetUpLeavesThePreviousResultsWhole) {
    struct DamageCase {
        const char* input;
        bool farmFilesKept;
    };
    const DamageCase cases[] = {
        {"\\ManureVESK\\RESULT\\INPUTS\\soil-1", true},
        {"\\ManureVESK\\RESULT\\INPUTS\\seattle_2012.yr", true},
        {"\\ManureVESK\\RESULT\\INTER\\ManureFieldCrops", true},
        {"\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\crop-1", false},
        {"\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\fert-1", false},
    };
    ASSERT_EQ(Run(2).size(), 2u);
    const fs::path result = vesk::platform::ResolvePath("\\ManureVESK\\RESULT");
    const fs::path field = result / "RECORD" / "Site" / "FarmField_1";
    const auto resultsBefore = FilesUnder(result);
    const auto fieldBefore = FilesUnder(field);
    ASSERT_TRUE(fieldBefore.count("AnnualReport_CroppingSystem_Yr1.txt"));
    ASSERT_TRUE(fieldBefore.count("Day_SoilC_1.csv"));
    const auto carryOver = [&] {
        return std::vector<std::string>{drive.Read("\\ManureVESK\\RESULT\\INPUTS\\soil-2"),
                                        drive.Read("\\ManureVESK\\RESULT\\INPUTS\\cropini-2")};
    };
    const auto carryOverBefore = carryOver();
    ASSERT_FALSE(carryOverBefore[0].empty());
    ASSERT_FALSE(carryOverBefore[1].empty());

    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.input);
        const std::string whole = drive.Read(c.input);
        drive.Write(c.input, "x\n");
        drive.messages().Clear();
        EXPECT_THROW(Run(1), ExitRequested);
        ASSERT_FALSE(drive.messages().Messages().empty());
        const std::string name = fs::path(vesk::platform::ResolvePath(c.input)).filename().string();
        EXPECT_NE(drive.messages().Messages().back().text.find(name), std::string::npos)
            << drive.messages().Messages().back().text;
        drive.Write(c.input, whole);

        EXPECT_TRUE(FilesUnder(field) == fieldBefore);
        EXPECT_TRUE(carryOver() == carryOverBefore);
        if (c.farmFilesKept) {
            EXPECT_TRUE(FilesUnder(result) == resultsBefore);
        }
    }
}


// The rows of a result table whose first field is a number, split at commas.
std::vector<std::vector<std::string>> NumberedRows(const fs::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
        if (fields.empty()) continue;
        char* end = nullptr;
        std::strtol(fields[0].c_str(), &end, 10);
        if (end != fields[0].c_str() && fields[0].find_first_not_of(" 0123456789") == std::string::npos) {
            rows.push_back(fields);
        }
    }
    return rows;
}

TEST_F(ExampleSiteTest, TheSpringFertilizerShowsOnItsDay) {
    Run(1);
    const auto rows = NumberedRows(vesk::platform::ResolvePath(
        "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1\\Day_FieldManage_1.csv"));
    ASSERT_EQ(rows.size(), 365u);
    for (const auto& row : rows) {
        const int day = std::stoi(row[0]);
        const float fertilizerN = std::stof(row[2]);
        EXPECT_FLOAT_EQ(fertilizerN, day == 128 ? 150.0f : 0.0f) << "day " << day;
    }
}

// Grain maize near Seattle, 2012 to 2015. US average grain yields of those
// years were 7.7 to 10.7 t/ha of grain at 15.5 % moisture (USDA NASS, 123 to
// 171 bu/acre); at 0.42 kg C per kg dry matter that is about 2,700 to
// 3,800 kg C/ha. The bounds below are wider: a cool maritime summer can cut
// it; good years reach about the crop's set maximum of 4,000 kg C/ha.
TEST_F(ExampleSiteTest, MaizeIsHarvestedEveryYearWithAPlausibleYield) {
    Run(4);
    const auto rows = NumberedRows(vesk::platform::ResolvePath(
        "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1\\Multi_year_summary.csv"));
    ASSERT_EQ(rows.size(), 4u);
    for (const auto& row : rows) {
        const float grainC = std::stof(row[1]);
        EXPECT_GE(grainC, 1500.0f) << "year " << row[0];
        EXPECT_LE(grainC, 4500.0f) << "year " << row[0];
    }
}

}  // namespace

namespace {

// All the water the field holds, in m. Before day 1 the profile's water is
// still in layerWaterContent, where the soil reader put it.
double FieldWater(const modelClass& m, bool beforeDayOne) {
    double water = m.snowpack + m.pondWater + m.leafWater + m.runoffStore + m.deepWaterPool;
    for (int i = 1; i <= m.layerCount; ++i) {
        water += (beforeDayOne ? m.layerWaterContent[i] : m.layerWater[i]) + m.layerIce[i] / 10000.0;
    }
    return water;
}

// What the year totals say entered and left the field so far, in m.
double WaterIn(const modelClass& m) { return m.yrPrecipitation + m.yrIrrigation; }
double WaterOut(const modelClass& m) { return m.yrEvaporation + m.yrTranspiration + m.yrWaterLeached + m.yrRunoff; }

// A fallow upland year on the example's real weather: every day, what came in
// minus what left equals the change of what the field holds.
TEST_F(ExampleSiteTest, AFallowYearsDailyWaterBalanceCloses) {
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\crop-1", "0\n");
    auto model = std::make_unique<modelClass>();
    model->year = 1;
    FieldYearArgs args = SiteArgs();
    args.runControl = &control;
    FieldYearContext context;
    control.runState = -1;
    ASSERT_EQ(model->SetUpFieldYear(args, context), 0);
    ASSERT_EQ(model->cropCount, 0);
    modelClass& m = *model;
    for (m.julianDay = 1; m.julianDay <= vesk::kDaysPerYear; ++m.julianDay) {
        const double before = FieldWater(m, m.julianDay == 1) - WaterIn(m) + WaterOut(m);
        ASSERT_TRUE(m.RunFieldYearDay(args, context));
        const double after = FieldWater(m, false) - WaterIn(m) + WaterOut(m);
        EXPECT_NEAR(after, before, 1e-5) << "day " << m.julianDay;
    }
}

// The example's maize year, with automatic irrigation on top of a dated one,
// a flood from day 160 to day 170 and four days of 150 mm: days 17 (its last
// 30 mm carried into the snow day 18), 19 (a snow day), 150 and 365 (the
// last day: nothing may carry). Every day what came in (rain, irrigation,
// manure water, the water table's supply) minus what left (evaporation, the
// crops' transpiration, leaching, runoff) equals the change of what the field
// holds, rain hours carried to the next day included; the crops transpire
// what they take from the soil, the deep pool and the irrigation.
TEST_F(ExampleSiteTest, ACroppedYearsDailyWaterBalanceCloses) {
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\irri-1", "1 0.5 0\n200 3.0 0\n");
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\flood-1", "1\n160 170 5.0 0\n0 1.0 1.0\nNone\n0 0 0 0 0 0\n");
    const std::string climatePath = "\\ManureVESK\\RESULT\\INPUTS\\seattle_2012.day";
    std::istringstream climate(drive.Read(climatePath));
    std::string edited;
    for (std::string line; std::getline(climate, line);) {
        std::istringstream values(line);
        std::vector<std::string> cells{std::istream_iterator<std::string>(values), std::istream_iterator<std::string>()};
        const int day = std::stoi(cells.at(0));
        if (day == 17 || day == 19 || day == 150 || day == 365) cells.at(4) = "15.0";
        for (const std::string& cell : cells) edited += cell + " ";
        edited += "\n";
    }
    drive.Write(climatePath, edited);

    auto model = std::make_unique<modelClass>();
    model->year = 1;
    FieldYearArgs args = SiteArgs();
    args.runControl = &control;
    FieldYearContext context;
    control.runState = -1;
    ASSERT_EQ(model->SetUpFieldYear(args, context), 0);
    modelClass& m = *model;
    ASSERT_EQ(m.cropCount, 1);
    const auto held = [&](bool beforeDayOne) {
        const double carriedRain = context.rainCarryFlag != 0 ? context.rainCarryHours * 0.005 : 0.0;
        return FieldWater(m, beforeDayOne) + carriedRain;
    };
    const auto in = [&] { return WaterIn(m) + m.yrManureWater + m.yrGroundwaterSupply; };

    const double start = held(true);
    double uptake = 0.0;
    for (m.julianDay = 1; m.julianDay <= vesk::kDaysPerYear; ++m.julianDay) {
        const double before = held(m.julianDay == 1) - in() + WaterOut(m);
        ASSERT_TRUE(m.RunFieldYearDay(args, context));
        const double after = held(false) - in() + WaterOut(m);
        EXPECT_NEAR(after, before, 1e-5) << "day " << m.julianDay;
        // The flood holds the profile full; the deep pool below it fills no further.
        EXPECT_LE(m.deepWaterPool, m.deepWaterCapacity) << "day " << m.julianDay;
        uptake += m.dayWaterUptake;
    }
    EXPECT_EQ(context.rainCarryFlag, 0);  // the last day's rain all fell
    EXPECT_NEAR(held(false) - start, in() - WaterOut(m), 1e-4);
    // The dated 30 mm, the automatic irrigation and the water the flood let in.
    EXPECT_GT(m.yrIrrigation, 0.03f + 0.1f);
    EXPECT_NEAR(m.yrGroundwaterSupply, 0.0f, 1e-6f);
    EXPECT_NEAR(m.yrTranspiration, uptake, 1e-5);
    EXPECT_NEAR(m.cropYrWaterUptake[1], m.yrTranspiration, 1e-5);
    // The year totals the multi-year water table prints count each day's water once.
    EXPECT_GT(m.yrPondEvap, 0.0f);  // the irrigation ponds
    EXPECT_NEAR(m.yrSnowEvap + m.yrLeafEvap + m.yrPondEvap + m.yrSoilEvap, m.yrEvaporation, 1e-5);
    EXPECT_NEAR(m.yrRain, m.yrPrecipitation, 1e-5);
}

// Result files keep pooled buffers larger than a day's rows: whatever a
// file held in its buffer must reach the disk when the file closes, also
// when a whole context is replaced, and a buffer going back to the pool must
// not be the one a still-open file writes into.
TEST(ResultFileBuffer, FilesAreWholeAfterClosingReplacingAndReusing) {
    TestDrive drive;
    const auto text = [](char c, std::size_t n) { return std::string(n, c); };
    const std::size_t big = vesk::kResultFileBuffer * 2 + 123;  // spills the buffer twice
    const std::size_t small = 1000;                             // stays in the buffer until closed

    FieldYearContext ctx;
    ctx.daily[0] = ResultFile::Open("\\a.csv", ResultFile::Mode::kCreate);
    ctx.daily[1] = ResultFile::Open("\\b.csv", ResultFile::Mode::kCreate);
    ASSERT_TRUE(ctx.daily[0] && ctx.daily[1]);
    ctx.dailyBuffers[0].Attach(ctx.daily[0].get());
    ctx.dailyBuffers[1].Attach(ctx.daily[1].get());
    std::fputs(text('a', big).c_str(), ctx.daily[0].get());
    std::fputs(text('b', small).c_str(), ctx.daily[1].get());

    // Replacing the context closes its files: the buffers they used come
    // free only after, and the next context's files take them over.
    ctx = FieldYearContext{};
    EXPECT_EQ(drive.Read("\\a.csv"), text('a', big));
    EXPECT_EQ(drive.Read("\\b.csv"), text('b', small));

    {
        FieldYearContext next;
        for (int i = 0; i < vesk::kDailyFileCount; ++i) {
            next.daily[i] = ResultFile::Open("\\c" + std::to_string(i) + ".csv", ResultFile::Mode::kCreate);
            ASSERT_TRUE(next.daily[i]);
            next.dailyBuffers[i].Attach(next.daily[i].get());
            std::fputs(text(static_cast<char>('0' + i), small).c_str(), next.daily[i].get());
        }
    }
    for (int i = 0; i < vesk::kDailyFileCount; ++i) {
        EXPECT_EQ(drive.Read("\\c" + std::to_string(i) + ".csv"), text(static_cast<char>('0' + i), small));
    }
    EXPECT_EQ(drive.Read("\\a.csv"), text('a', big));
}

}  // namespace

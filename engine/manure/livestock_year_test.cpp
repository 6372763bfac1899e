/*
 * Tests for modelClass::SimulateLivestockYear. A TestDrive writes the feedlot count, the per-lot
 * descriptions and the climate file at fixed paths. The tests then check the global facilityState,
 * the report file, the daily output files and the drive's messages. Each test starts from reset
 * globals and a fresh model. Refusals surface as ExitRequested with a nonzero status, and the
 * drive's last message names the file and the fault. Run(1) reads the inputs but simulates no day,
 * so the parsing tests need no climate file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "facility_state.h"
#include "facility_test_model.h"
#include "facility_totals.h"
#include "facility_years.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;
using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// The count file whose first line says how many feedlots, numbered from 1, the year reads.
constexpr const char* kCountPath = "\\ManureVESK\\Result\\Inputs\\TotalFeedLots_1";
constexpr const char* kInter = "\\ManureVESK\\RESULT\\INTER";
constexpr const char* kClimatePath = "\\ManureVESK\\RESULT\\INPUTS\\daily.txt";
constexpr const char* kRecordFolder = "\\ManureVESK\\RESULT\\RECORD\\Site";
constexpr const char* kBatchFolder = "\\Batch\\Case1\\LivestockSystem";

// The description of one lot, e.g. lot 2 gives kInter followed by "\ManureHouse_1_2.txt".
std::string DescriptionPath(int lot) { return std::string(kInter) + "\\ManureHouse_1_" + std::to_string(lot) + ".txt"; }
// The per-lot daily output of year 1; tests use its absence to show that no day was simulated.
std::string OutputPath(int lot) {
    return std::string(kInter) + "\\Day_FeedlotOutput_yr1_lot" + std::to_string(lot) + ".txt";
}

// A feedlot description as the desktop writes it; `source` holds the data
// source line and what follows it up to the floor line.
struct Description {
    // Data source 0 and one herd group, then animal type, heads, feed rate, crude protein and feed
    // phosphorus, in the order ReadsTheDescriptionIntoHouseOne checks them.
    std::string source = "0\n1\n1  10.000000  20.000000  16.000000 0.400000\n";
    // Floor area, then floor type.
    std::string floor = "600.000000  1\n";
    // Bedding material, C/N ratio, interval in days and amount.
    std::string bedding = "1  30.000000  7.000000  50.000000\n";
    // Ventilation code, fan rate and the indoor climate file name, read as one word.
    std::string ventilation = "0  0.000000  None\n";
    // Removal frequency in days; 7 makes every seventh day a removal day in RemoveFeedlotManure.
    std::string removal = "7.000000\n";
    // A liquid row, then a solid row, of five shares each; the fourth column is the field and the
    // fifth what remains, so the defaults send everything to the field.
    std::string fractions = "0.000000 0.000000 0.000000 1.000000 0.000000\n0.000000 0.000000 0.000000 1.000000 0.000000\n";
    std::string flushing = "0\n";

    // Fields are joined in file order, so setting a field to "" drops its lines and the reader
    // meets end of file or the next field there.
    std::string Text() const { return source + floor + bedding + ventilation + removal + fractions + flushing; }
};

// Builds 365 daily climate lines whose first column is the day number.
std::string Climate() {
    std::string text;
    char line[128];
    for (int d = 1; d <= 365; ++d) {
        // A sine with a period of 365 days between 0 and 20; day 1 gives about 0.09 and day 191
        // about 20.
        const double t = 10.0 + 10.0 * std::sin((d - 100) * 2.0 * 3.1416 / 365.0);
        // After the day come the sine value, it plus and minus 5, then 0.8 on days divisible by 5
        // and 0 otherwise, then four constants.
        std::snprintf(line, sizeof line, "%d %.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", d, t, t + 5.0, t - 5.0,
                      d % 5 == 0 ? 0.8 : 0.0, 15.0, 12.0, 2.0, 70.0);
        text += line;
    }
    return text;
}

class LivestockYear : public ::testing::Test {
protected:
    // SimulateLivestockYear reads and writes these globals, so without the reset one test's values
    // would leak into the next.
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        vesk::facilityTotals = vesk::FacilityTotals{};
        m = vesk::testing::NewFacilityTestModel(1, "Testfarm");
        // An anonymous temporary file that the run writes the yearly report to; ReportText reads
        // it back.
        report = std::tmpfile();
        ASSERT_NE(report, nullptr);
    }
    void TearDown() override {
        std::fclose(report);
        facilityState = vesk::FacilityState{};
    }

    // Overwrites the count file, so a loop can rewrite it for each case.
    void Feedlots(int count) { drive.Write(kCountPath, std::to_string(count) + "\n"); }
    void Lot(int lot, const Description& d) { drive.Write(DescriptionPath(lot), d.Text()); }

    // Year 1 is fixed, matching the "_yr1_" names. regionFlag 1 only reads the inputs. field 2 or
    // more skips the report. runTypeArg 1 sends daily tables to the batch folder instead of the
    // record folder.
    void Run(int regionFlag = 0, int field = 1, int runTypeArg = 0) {
        m->SimulateLivestockYear(1, regionFlag, report, kClimatePath, working, 0.0f, runTypeArg, 0, m->layerCount,
                                 kBatchFolder, field, kRecordFolder, 0);
    }

    std::string ReportText() {
        // Flushes the buffered writes before rewinding, then reads the whole file in 512-byte
        // chunks.
        std::fflush(report);
        std::rewind(report);
        std::string text;
        char buffer[512];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, report)) > 0) text.append(buffer, n);
        return text;
    }

    std::string LastMessage() {
        const auto& messages = drive.messages().Messages();
        // Returns an empty string when there are no messages, so find() yields npos and the
        // expectation fails instead of indexing an empty vector.
        return messages.empty() ? std::string() : messages.back().text;
    }

    // ADD_FAILURE rather than FAIL lets the message check still run and lets callers' case loops
    // go on.
    void ExpectRefused(const std::string& mustContain) {
        try {
            Run(1);
            ADD_FAILURE() << "the year went on";
        } catch (const ExitRequested& exit) {
            EXPECT_NE(exit.status, 0);
        }
        EXPECT_NE(LastMessage().find(mustContain), std::string::npos) << LastMessage();
    }

    TestDrive drive;
    std::unique_ptr<modelClass> m;
    vesk::FacilityWorkingValues working;
    std::FILE* report = nullptr;
};

// Values of the named row in each feedlot block of the report, in order.
std::vector<std::vector<double>> ReportRows(const std::string& text, const std::string& label) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // rfind at position 0 is a prefix test; the trailing space stops a label from matching a
        // longer label that starts the same way.
        if (line.rfind(label + " ", 0) != 0) continue;
        std::istringstream values(line.substr(label.size()));
        std::vector<double> row(4);
        for (double& v : row) values >> v;
        rows.push_back(row);
    }
    return rows;
}

// Zero feedlots still clears the farm totals but leaves the day counter, the report, the output
// files and the messages untouched.
TEST_F(LivestockYear, NoFeedlotsRunsNothingButStillStartsTheFarmYear) {
    Feedlots(0);
    facilityState.farmCH4 = 3.0f;
    facilityState.annualRunoffC[4] = 2.0f;
    m->julianDay = 17;
    Run();
    EXPECT_EQ(facilityState.farmCH4, 0.0f);
    EXPECT_EQ(facilityState.annualRunoffC[4], 0.0f);
    EXPECT_EQ(m->julianDay, 17);
    EXPECT_EQ(ReportText(), "");
    EXPECT_FALSE(vesk::platform::FileExists(OutputPath(1)));
    EXPECT_TRUE(drive.messages().Messages().empty());
}

// No count file is written, so the run ends at its first read.
TEST_F(LivestockYear, MissingFeedlotCountEndsTheRun) {
    try {
        Run();
        FAIL() << "the year went on";
    } catch (const ExitRequested& exit) {
        EXPECT_NE(exit.status, 0);
    }
    EXPECT_EQ(LastMessage(),
              std::string("Cannot open ") + "\\ManureVESK\\Result\\Inputs\\TotalFeedLots_1: No such file or directory");
}

// The count names lot 1, but no description of lot 1 is written.
TEST_F(LivestockYear, MissingDescriptionEndsTheRun) {
    Feedlots(1);
    try {
        Run();
        FAIL() << "the year went on";
    } catch (const ExitRequested&) {
    }
    // The count named a feedlot that has no description: the count's file
    // and line are named with the missing file.
    EXPECT_EQ(LastMessage(), "Error in file " + std::string(kCountPath) +
                                 ", line 1: the number of feedlots 1 names feedlot 1, whose description cannot be "
                                 "opened: Cannot open " + DescriptionPath(1) + ": No such file or directory");
}

// The message must name both the count file and the refused count.
TEST_F(LivestockYear, RefusesMoreFeedlotsThanItHolds) {
    Feedlots(11);
    ExpectRefused(kCountPath);
    EXPECT_NE(LastMessage().find("11"), std::string::npos);
}

// Each case changes one part of the default description and must be refused with the description
// path and the case's detail in the message.
TEST_F(LivestockYear, RefusesDescriptionsItCannotReadWhole) {
    struct Case {
        const char* what;
        Description d;
        const char* detail;
    };
    std::vector<Case> cases;
    {
        Description d;
        d.source = "1\nC:\\Farm\\Herd\\A_very_long_daily_herd_and_feed_file_name_2024.txt\n";
        cases.push_back({"herd file name of 50 characters", d, "longer than 49"});
    }
    {
        Description d;
        d.source = "2\nC:\\Farm\\Herd\\A_very_long_daily_excretion_file_name_2024.txt\n";
        cases.push_back({"excretion file name of 50 characters", d, "longer than 49"});
    }
    {
        Description d;
        d.ventilation = "-1  0.5  " + std::string(300, 'x') + "\n";
        cases.push_back({"indoor climate name of 300 characters", d, "longer than 299"});
    }
    {
        // The herd line stops after the heads and the feed rate; every later field is empty, so
        // the reader reaches end of file.
        Description d;
        d.source = "0\n1\n1  10.0  20.0\n";
        d.floor = "";
        d.bedding = "";
        d.ventilation = "";
        d.removal = "";
        d.fractions = "";
        d.flushing = "";
        cases.push_back({"herd line cut short", d, "is missing or not a number"});
    }
    {
        Description d;
        d.source = "0\n1\n7  10.0  20.0  16.0  0.4\n";
        cases.push_back({"animal type 7", d, "animal type 7"});
    }
    {
        Description d;
        d.flushing = "";
        cases.push_back({"no flushing line", d, "flushing"});
    }
    {
        Description d;
        // The text nan must be refused like a missing value.
        d.source = "0\n1\n1  10.0  20.0  nan  0.4\n";
        cases.push_back({"a crude protein that is not a number", d, "the crude protein is missing or not a number"});
    }
    {
        Description d;
        d.source = "0\n1\n1  -10.0  20.0  16.0  0.4\n";
        cases.push_back({"negative heads", d, "the number of heads -10 is outside 0 to"});
    }
    {
        Description d;
        // The first row is the liquid row, so its fifth share 99999999 is reported as 1e+08.
        d.fractions = "0 1 0 0 99999999\n0 0 0 1 0\n";
        cases.push_back({"a liquid share beyond 1", d, "each of the liquid fractions 1e+08 is outside 0 to 1"});
    }
    {
        Description d;
        // The solid row's second and fourth shares sum to 0.5 + 1 = 1.5.
        d.fractions = "0 1 0 0 0\n0 0.5 0 1 0\n";
        cases.push_back({"solid shares above a whole", d, "the solid fractions add up to 1.5"});
    }
    {
        Description d;
        d.floor = "600.0  concrete\n";
        cases.push_back({"a word for the floor type", d, "floor type"});
    }
    {
        Description d;
        // Data source 3 takes a swine model choice on the next line; 2 is refused, while 4 and 5
        // are accepted in SwineModelChoiceNamesItsOutputFile.
        d.source = "3\n2\n";
        cases.push_back({"swine model choice 2", d, "swine model choice 2"});
    }
    // Clearing the messages makes LastMessage refer to this case; the count and lot 1 are
    // rewritten each pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive.messages().Clear();
        Feedlots(1);
        Lot(1, c.d);
        ExpectRefused(DescriptionPath(1));
        EXPECT_NE(LastMessage().find(c.detail), std::string::npos) << LastMessage();
    }
}

TEST_F(LivestockYear, ReadsTheDescriptionIntoHouseOne) {
    Feedlots(1);
    Description d;
    // Animal type 4 with 200 heads, 2.5 feed rate, 18 crude protein and 0.5 phosphorus.
    d.source = "0\n1\n4  200.000000  2.500000  18.000000 0.500000\n";
    d.floor = "350.000000  0\n";
    d.bedding = "2  80.000000  3.000000  25.000000\n";
    d.ventilation = "1  2.500000  None\n";
    d.removal = "14.000000\n";
    d.fractions = "0.100000 0.200000 0.300000 0.400000 0.000000\n0.500000 0.000000 0.000000 0.250000 0.250000\n";
    d.flushing = "1\n";
    Lot(1, d);
    // A regional run parses the description, so no climate file is needed.
    Run(1);
    const vesk::FacilityState& s = facilityState;
    EXPECT_EQ(s.dataSource[1], 0);
    EXPECT_EQ(s.herdGroupCount[1], 1);
    EXPECT_EQ(s.animalType[1], 4);
    EXPECT_FLOAT_EQ(s.heads[1], 200.0f);
    EXPECT_FLOAT_EQ(s.feedRate[1], 2.5f);
    EXPECT_FLOAT_EQ(s.crudeProtein[1], 18.0f);
    EXPECT_FLOAT_EQ(s.feedPhosphorus[1], 0.5f);
    EXPECT_FLOAT_EQ(s.floorArea[1], 350.0f);
    EXPECT_EQ(s.floorType[1], 0);
    EXPECT_EQ(s.beddingMaterial, 2);
    EXPECT_FLOAT_EQ(s.beddingCNRatio, 80.0f);
    EXPECT_FLOAT_EQ(s.beddingInterval, 3.0f);
    EXPECT_FLOAT_EQ(s.beddingAmount, 25.0f);
    EXPECT_EQ(s.ventilation, 1);
    EXPECT_FLOAT_EQ(s.fanRate, 2.5f);
    EXPECT_STREQ(s.indoorClimateFileName, "None");
    EXPECT_FLOAT_EQ(s.removalFrequency[1], 14.0f);
    EXPECT_FLOAT_EQ(s.liquidToCompost[1], 0.1f);
    EXPECT_FLOAT_EQ(s.liquidToLagoon[1], 0.2f);
    EXPECT_FLOAT_EQ(s.liquidToDigester[1], 0.3f);
    EXPECT_FLOAT_EQ(s.liquidToField[1], 0.4f);
    EXPECT_FLOAT_EQ(s.liquidRemain[1], 0.0f);
    EXPECT_FLOAT_EQ(s.solidToCompost[1], 0.5f);
    EXPECT_FLOAT_EQ(s.solidToField[1], 0.25f);
    EXPECT_FLOAT_EQ(s.solidRemain[1], 0.25f);
    EXPECT_EQ(s.flushingLiquid[1], 1);
}

TEST_F(LivestockYear, RegionalRunReadsTheInputsButSimulatesAndWritesNothing) {
    Feedlots(1);
    Description d;
    d.floor = "600.000000  3\n";  // an outdoor pen
    d.ventilation = "1  2.000000  None\n";
    Lot(1, d);
    m->julianDay = 0;
    Run(1);
    // Floor type 3 overrides the ventilation of 1 given in the description with -5.
    EXPECT_EQ(facilityState.ventilation, -5);
    EXPECT_EQ(facilityState.heads[1], 10.0f);
    EXPECT_EQ(m->julianDay, 0);
    EXPECT_FALSE(vesk::platform::FileExists(OutputPath(1)));
    EXPECT_EQ(ReportText(), "");
}

TEST_F(LivestockYear, EachFeedlotStartsWithoutThePreviousHerd) {
    Feedlots(2);
    Lot(1, Description{});  // 10 dairy cows
    Description excretion;
    // Data source 2 reads the excretion file, which here holds only two header lines; no herd line
    // is read, so the herd fields must be zero.
    excretion.source = "2\nC:\\farm\\excretion.txt\n";
    Lot(2, excretion);
    drive.Write("C:\\farm\\excretion.txt", "header 1\nheader 2\n");
    facilityState.herdIntakeN = 5.0f;
    facilityState.milkYield[1] = 30.0f;
    facilityState.annualIntakeN = 7.0f;
    // Slot layerCount + 4 is the compost slot that RemoveFeedlotManure fills for destination code
    // 4; it must be cleared before the lot.
    m->layerPoolC[m->layerCount + 4] = 9.0f;
    Run(1);
    const vesk::FacilityState& s = facilityState;
    EXPECT_EQ(s.dataSource[1], 2);
    EXPECT_STREQ(s.excretionFileName[1], "C:\\farm\\excretion.txt");
    EXPECT_EQ(s.animalType[1], 0);
    EXPECT_EQ(s.heads[1], 0.0f);
    EXPECT_EQ(s.feedRate[1], 0.0f);
    EXPECT_EQ(s.herdIntakeN, 0.0f);
    EXPECT_EQ(s.milkYield[1], 0.0f);
    EXPECT_EQ(s.annualIntakeN, 0.0f);
    EXPECT_EQ(m->layerPoolC[m->layerCount + 4], 0.0f);
}

// With runType 101, each input is multiplied by 1 plus its deviation: feed 20 to 22, protein 16 to
// 12, phosphorus 0.4 to 0.6, heads 10 to 20, floor 600 to 300, bedding 50 to 60, C/N 30 to 33, and
// removal 1.5 to 0.75, which becomes 1.
TEST_F(LivestockYear, MonteCarloSampleScalesTheFeedlotInputs) {
    Feedlots(1);
    Description d;
    d.removal = "1.500000\n";
    Lot(1, d);
    m->runType = 101;
    m->mcDeviation[vesk::kMcFeedRate] = 0.1f;
    m->mcDeviation[vesk::kMcCrudeProtein] = -0.25f;
    m->mcDeviation[vesk::kMcFeedPhosphorus] = 0.5f;
    m->mcDeviation[vesk::kMcHeads] = 1.0f;
    m->mcDeviation[vesk::kMcFloorArea] = -0.5f;
    m->mcDeviation[vesk::kMcBeddingAmount] = 0.2f;
    m->mcDeviation[vesk::kMcBeddingCNRatio] = 0.1f;
    m->mcDeviation[vesk::kMcRemovalFrequency] = -0.5f;  // 0.75 days: daily, not never
    Run(1);
    const vesk::FacilityState& s = facilityState;
    EXPECT_FLOAT_EQ(s.feedRate[1], 22.0f);
    EXPECT_FLOAT_EQ(s.crudeProtein[1], 12.0f);
    EXPECT_FLOAT_EQ(s.feedPhosphorus[1], 0.6f);
    EXPECT_FLOAT_EQ(s.heads[1], 20.0f);
    EXPECT_FLOAT_EQ(s.floorArea[1], 300.0f);
    EXPECT_FLOAT_EQ(s.beddingAmount, 60.0f);
    EXPECT_FLOAT_EQ(s.beddingCNRatio, 33.0f);
    EXPECT_FLOAT_EQ(s.removalFrequency[1], 1.0f);
}

// A bedding interval of 0.3 and a removal period of 0.5 both become 1. Truncated to int, 0.5 would
// give period 0, which RemoveFeedlotManure treats as never removing.
TEST_F(LivestockYear, PeriodsBelowOneDayBecomeDaily) {
    Feedlots(1);
    Description d;
    d.bedding = "1  30.000000  0.300000  50.000000\n";
    d.removal = "0.500000\n";
    Lot(1, d);
    Run(1);
    EXPECT_FLOAT_EQ(facilityState.removalFrequency[1], 1.0f);
    EXPECT_FLOAT_EQ(facilityState.beddingInterval, 1.0f);
}

// Choice 5 needs sow_output.csv and choice 4 needs growth_output.csv; when only the other file
// exists, the run ends with two messages.
TEST_F(LivestockYear, SwineModelChoiceNamesItsOutputFile) {
    struct Case {
        int choice;
        const char* present;
        bool opens;
        const char* missing;
    };
    const Case cases[] = {
        {5, "sow_output.csv", true, ""},
        {4, "growth_output.csv", true, ""},
        {5, "growth_output.csv", false, "sow_output.csv"},
        {4, "sow_output.csv", false, "growth_output.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        Feedlots(1);
        Description d;
        d.source = "3\n" + std::to_string(c.choice) + "\n";
        Lot(1, d);
        // A header line is all the file needs to open.
        drive.Write(std::string("\\ManureVESK\\RESULT\\") + c.present, "Day,UrineC,UrineN,FecesC,FecesN,Water,CH4\n");
        if (c.opens) {
            Run(1);
            EXPECT_EQ(facilityState.swineModelOutput, c.choice);
        } else {
            try {
                Run(1);
                ADD_FAILURE() << "the year went on";
            } catch (const ExitRequested&) {
            }
            const auto& messages = drive.messages().Messages();
            ASSERT_GE(messages.size(), 2u);
            EXPECT_EQ(messages[messages.size() - 2].text, "Can't open Swine model output.");
            EXPECT_EQ(messages.back().text,
                      std::string("Cannot open \\ManureVESK\\RESULT\\") + c.missing + ": No such file or directory");
        }
        // Removed so the next case finds only its own output file.
        vesk::platform::RemoveFile(std::string("\\ManureVESK\\RESULT\\") + c.present);
        drive.messages().Clear();
    }
}

TEST_F(LivestockYear, MissingHerdOrIndoorClimateFileEndsTheRun) {
    Feedlots(1);
    Description d;
    d.source = "1\nC:\\farm\\herd.txt\n";
    Lot(1, d);
    // The herd file is missing; once it exists, the same lot must fail next on the indoor climate
    // file named by ventilation -1.
    ExpectRefused("Cannot open C:\\farm\\herd.txt");

    drive.Write("C:\\farm\\herd.txt", "header 1\nheader 2\n");
    d.ventilation = "-1  0.500000  C:\\farm\\indoor.txt\n";
    Lot(1, d);
    ExpectRefused("Cannot open C:\\farm\\indoor.txt");
}

TEST_F(LivestockYear, MissingDailyClimateEndsTheRun) {
    Feedlots(1);
    Lot(1, Description{});
    try {
        Run();
        FAIL() << "the year went on";
    } catch (const ExitRequested&) {
    }
    EXPECT_EQ(LastMessage(), std::string("Cannot open ") + kClimatePath + ": No such file or directory");
}

TEST_F(LivestockYear, ShortClimateFileIsRefused) {
    Feedlots(1);
    Lot(1, Description{});
    const std::string climate = Climate();
    // Keeps every line up to and including the newline before "100 ", i.e. days 1 to 99.
    drive.Write(kClimatePath, climate.substr(0, climate.find("\n100 ") + 1));
    try {
        Run();
        FAIL() << "the year went on";
    } catch (const ExitRequested&) {
    }
    EXPECT_NE(LastMessage().find(kClimatePath), std::string::npos) << LastMessage();
    EXPECT_NE(LastMessage().find("day 100"), std::string::npos) << LastMessage();
}

TEST_F(LivestockYear, TwoFeedlotsLeaveTheSecondsTotalsAndTheFarmSumOfBoth) {
    drive.Write(kClimatePath, Climate());
    Feedlots(2);
    Lot(1, Description{});  // 10 dairy cows, 20 kg DM, 16 % CP
    Description pigs;
    pigs.source = "0\n1\n4  100.000000  2.000000  18.000000 0.500000\n";
    pigs.floor = "200.000000  0\n";
    pigs.bedding = "0  0.000000  0.000000  0.000000\n";
    Lot(2, pigs);
    Run();

    const vesk::FacilityState& s = facilityState;
    // Feedlot 2's intake: 100 x 18 % / 100 x 2 kg / 6.25 N a day, 365 days.
    EXPECT_NEAR(s.annualIntakeN, 2102.4, 2102.4 * 1e-4);
    // 80 kg C a day, which is 0.4 of the 200 kg feed, times 365 days.
    EXPECT_NEAR(s.annualIntakeC, 29200.0, 29200.0 * 1e-4);
    EXPECT_NEAR(s.annualEntericCH4, 112.5, 112.5 * 1e-4);  // 100 pigs x 1.5 kg CH4 x 12/16
    EXPECT_EQ(s.annualMilk, 0.0f);
    EXPECT_EQ(s.animalType[1], 4);
    // After a full year the day counter stands one past day 365.
    EXPECT_EQ(m->julianDay, 366);

    // The report holds both blocks; the farm totals add both feedlots' gases.
    const std::string text = ReportText();
    const auto enteric = ReportRows(text, "Enteric_CH4_emission");
    const auto house = ReportRows(text, "Floor_CH4_emission");
    const auto entericN2O = ReportRows(text, "Enteric_N2O_emission");
    const auto houseN2O = ReportRows(text, "Floor_N2O_emission");
    ASSERT_EQ(enteric.size(), 2u);
    ASSERT_EQ(house.size(), 2u);
    // 10 cows: 0.16 x 20 x 17 x 0.6 x 0.77 / 55.65 x 12/16 kg C a head and day.
    EXPECT_NEAR(enteric[0][0], 1236.32, 0.5);
    // Farm CH4 is the first column of the enteric and floor rows of both lots; the report's blocks
    // keep lot order.
    const double farmCH4 = enteric[0][0] + house[0][0] + enteric[1][0] + house[1][0];
    EXPECT_NEAR(s.farmCH4, farmCH4, std::max(1e-3, farmCH4 * 1e-5));
    // For N2O the compared value is the second column.
    const double farmN2O = entericN2O[0][1] + houseN2O[0][1] + entericN2O[1][1] + houseN2O[1][1];
    EXPECT_NEAR(s.farmN2O, farmN2O, std::max(1e-4, farmN2O * 1e-5));
    // The annual totals hold only the second lot while farmN2O also holds the first, so the farm
    // value must be larger.
    EXPECT_GT(s.farmN2O, s.annualEntericN2O + s.annualHouseN2O);

    // Every feedlot leaves its 365 daily records of five lines.
    for (int lot = 1; lot <= 2; ++lot) {
        const std::string output = drive.Read(OutputPath(lot));
        int lines = 0;
        // Each day writes a day line plus four destination vectors in RemoveFeedlotManure, so 365
        // days give 1825 lines.
        for (char c : output) lines += c == '\n';
        EXPECT_EQ(lines, 365 * 5) << "lot " << lot;
        // The day line of the last day must be present.
        EXPECT_NE(output.find("\n365\n"), std::string::npos);
    }
}

TEST_F(LivestockYear, OnlyTheFirstFieldWritesTheReportButEveryFieldTheDailyFiles) {
    drive.Write(kClimatePath, Climate());
    Feedlots(1);
    Lot(1, Description{});
    // Field 2 skips the report but still simulates each day.
    Run(0, 2);
    EXPECT_EQ(ReportText(), "");
    EXPECT_TRUE(vesk::platform::FileExists(OutputPath(1)));
}

TEST_F(LivestockYear, DailyTablesGoToTheRecordFolderOrTheBatchFolder) {
    drive.Write(kClimatePath, Climate());
    Feedlots(1);
    Lot(1, Description{});
    // Turns on the four daily CSV tables checked below.
    m->recordDaily = 1;
    const char* const names[] = {"Day_FeedlotManure", "Day_FeedlotGases", "Day_FeedlotNutrients",
                                 "Day_FeedlotManureRemove"};
    struct Case {
        int runTypeArg;
        const char* folder;
        const char* other;
    };
    const Case cases[] = {{0, kRecordFolder, kBatchFolder}, {1, kBatchFolder, kRecordFolder}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.runTypeArg);
        // The target folder is created first, so the tables can be written there.
        vesk::platform::MakeDirectories(c.folder);
        Run(0, 1, c.runTypeArg);
        for (const char* name : names) {
            const std::string path = std::string(c.folder) + "\\" + name + "_yr1_lot1.csv";
            const std::string other = std::string(c.other) + "\\" + name + "_yr1_lot1.csv";
            EXPECT_TRUE(vesk::platform::FileExists(path)) << path;
            EXPECT_FALSE(vesk::platform::FileExists(other)) << other;
            const std::string table = drive.Read(path);
            // Each table has a row for day 365 and none for day 366.
            EXPECT_NE(table.find("\n365,"), std::string::npos) << path;
            EXPECT_EQ(table.find("\n366,"), std::string::npos) << path;
        }
        // Deleting this case's tables keeps the next case's check that the other folder holds no
        // tables valid.
        for (const char* name : names) {
            vesk::platform::RemoveFile(std::string(c.folder) + "\\" + name + "_yr1_lot1.csv");
        }
    }
}

}  // namespace

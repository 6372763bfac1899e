/*
 * Checks the water-table code against hand-worked numbers. Tests that touch files make a scratch
 * drive whose exit handler throws, so a fatal input error shows as ExitRequested with its text in
 * the recorded messages. NewField builds a field past set-up, and each test sets only the inputs
 * its branch reads before calling. The conversion tests write a user file of observed levels, run
 * ConvertWaterTableFile and read back the 365-line daily file. The daily-level tests call
 * UpdateWaterTable with no file or with that daily file, and the saturation tests check which
 * layers fill and what supply they book.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;
using vesk::testing::Lines;

// The daily file as the conversion names it; system paths like this resolve inside the scratch
// drive.
constexpr const char* kDailyFile = "\\ManureVESK\\RESULT\\Inputs\\WaterTable";
constexpr const char* kUserFile = "C:\\data\\wt_obs.txt";

// A field-year after its set-up: 10 layers of 2 cm, no flooding, no rain.
std::unique_ptr<modelClass> NewField(int year = 2, int day = 10) {
    auto m = std::make_unique<modelClass>();
    m->year = year;
    m->InitModelState(2);
    m->julianDay = day;
    m->layerCount = 10;
    for (int i = 1; i <= 10; ++i) {
        m->layerDepth[i] = 0.02f;
        m->layerPorosity[i] = 0.5f;
    }
    m->layerClay[1] = 0.2f;
    m->retentionLayerDepth = 1.0f;
    // An index of 1 cancels the rain rise and blocks the dry-day recession, so a level moves only
    // through the branch a test sets up.
    m->waterTableIndex = 1.0f;
    m->waterTableDepth = -0.5f;
    return m;
}

// Level of day d (1-based) in the daily water-table file.
double LevelOfDay(const std::vector<std::string>& lines, int d) {
    int day = 0;
    double level = 0;
    // Line d-1 holds day d; checking the day number catches a file that skipped or repeated a day.
    std::sscanf(lines.at(d - 1).c_str(), "%d %lf", &day, &level);
    EXPECT_EQ(day, d);
    return level;
}

// The Inputs folder of the result root, which a run always has.
void MakeInputsFolder() { vesk::platform::MakeDirectories("\\ManureVESK\\RESULT\\Inputs"); }

std::string LastMessage(TestDrive& drive) {
    const auto& messages = drive.messages().Messages();
    // Returns an empty string when nothing was recorded, so the find checks fail cleanly instead
    // of reading from an empty list.
    return messages.empty() ? std::string() : messages.back().text;
}

// ---------------------------------------------------------------- conversion

TEST(ConvertWaterTableFile, InterpolatesOneValueADay) {
    TestDrive drive;
    MakeInputsFolder();
    // Records 100 -50 and 110 -30 become -0.5 and -0.3 m; between them the level climbs 0.2 m over
    // 10 days, 0.02 a day.
    drive.Write(kUserFile, "Observed water table\nday level(cm)\n100 -50\n110 -30\n");
    auto m = NewField();
    m->waterTableFileName = kUserFile;
    m->ConvertWaterTableFile();

    const std::vector<std::string> lines = Lines(drive.Read(kDailyFile));
    ASSERT_EQ(lines.size(), 365u);
    // Each line is the day in four columns, two spaces, then the level in ten columns with four
    // decimals.
    EXPECT_EQ(lines[0], "   1     -0.5000");
    EXPECT_EQ(lines[99], " 100     -0.5000");
    EXPECT_EQ(lines[364], " 365     -0.3000");
    struct Case {
        int day;
        double level;
    };
    // Day 101 is -0.5 + 0.02 = -0.48 and day 105 is -0.40. Day 110 lands exactly on its record,
    // and from day 111 the last level holds.
    const Case cases[] = {{1, -0.5},   {99, -0.5},   {100, -0.5}, {101, -0.48}, {105, -0.40},
                          {109, -0.32}, {110, -0.3}, {111, -0.3},  {365, -0.3}};
    for (const Case& c : cases) EXPECT_NEAR(LevelOfDay(lines, c.day), c.level, 1e-4) << c.day;
}

TEST(ConvertWaterTableFile, SingleRecordGivesItsLevelAllYear) {
    TestDrive drive;
    MakeInputsFolder();
    // Heading lines longer than a buffer line are skipped whole.
    drive.Write(kUserFile, std::string(300, 'h') + "\n" + std::string(250, 'k') + "\n  200   12.5\n");
    auto m = NewField();
    m->waterTableFileName = kUserFile;
    m->ConvertWaterTableFile();
    const std::vector<std::string> lines = Lines(drive.Read(kDailyFile));
    ASSERT_EQ(lines.size(), 365u);
    // 12.5 cm becomes 0.125 m, a level above the surface, and as the only record it fills the days
    // before and after 200 alike.
    for (int d : {1, 199, 200, 201, 365}) EXPECT_NEAR(LevelOfDay(lines, d), 0.125, 1e-6) << d;
}

TEST(ConvertWaterTableFile, StopsAtTheFirstRecordThatDoesNotRead) {
    TestDrive drive;
    MakeInputsFolder();
    // The text line ends the fscanf loop without a stream error, so the 30 -90 record is never
    // read and day 20 becomes the last record.
    drive.Write(kUserFile, "a\nb\n10 -20\n20 -40\nend of data\n30 -90\n");
    auto m = NewField();
    m->waterTableFileName = kUserFile;
    m->ConvertWaterTableFile();
    const std::vector<std::string> lines = Lines(drive.Read(kDailyFile));
    // Day 15 sits halfway: -0.2 + 5 x (-0.02) = -0.3; day 30, past the last record read, keeps
    // -0.4.
    EXPECT_NEAR(LevelOfDay(lines, 15), -0.3, 1e-5);
    EXPECT_NEAR(LevelOfDay(lines, 30), -0.4, 1e-6);
}

TEST(ConvertWaterTableFile, RefusesFilesItCannotInterpolate) {
    std::string tooMany = "a\nb\n";
    // Days 1 to 366 give one record more than the 365 slots, so the 366th record trips the limit.
    for (int d = 1; d <= 366; ++d) tooMany += std::to_string(d) + " -10\n";
    struct Case {
        std::string text;
        const char* expected;
    };
    // The two heading lines are skipped whatever they say, so a third line that is no record
    // leaves zero records, just as a file of headings alone does.
    const Case cases[] = {
        {"a\nb\n", "no water-table records"},
        {"a\nb\nday level\n", "no water-table records"},
        {tooMany, "more than 365 water-table records"},
        {"a\nb\n100 -5\n90 -6\n", "record for day 90 follows day 100"},
        {"a\nb\n100 -5\n100 -6\n", "record for day 100 follows day 100"},
        {"a\nb\n0 -5\n10 -6\n", "record for day 0; days start at 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A fresh drive per case keeps each case's files and recorded messages apart.
        TestDrive drive;
        MakeInputsFolder();
        drive.Write(kUserFile, c.text);
        auto m = NewField();
        m->waterTableFileName = kUserFile;
        // The input error reaches the throwing exit handler, so the end of the run shows as an
        // exception.
        EXPECT_THROW(m->ConvertWaterTableFile(), ExitRequested);
        const std::string message = LastMessage(drive);
        EXPECT_NE(message.find(kUserFile), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

TEST(ConvertWaterTableFile, MissingFilesEndTheRun) {
    {
        TestDrive drive;
        MakeInputsFolder();
        auto m = NewField();
        m->waterTableFileName = "C:\\data\\none.txt";
        EXPECT_THROW(m->ConvertWaterTableFile(), ExitRequested);
        // The daily file is opened before the user file, so here it is created and the failure
        // comes from the missing input.
        EXPECT_EQ(LastMessage(drive), "Cannot open C:\\data\\none.txt: No such file or directory");
    }
    {
        TestDrive drive;
        MakeInputsFolder();
        drive.Write(kUserFile, "a\nb\n1 -5\n");
        // A folder in the place of the daily file cannot be written.
        std::filesystem::create_directories(vesk::platform::ResolvePath(kDailyFile));
        auto m = NewField();
        m->waterTableFileName = kUserFile;
        EXPECT_THROW(m->ConvertWaterTableFile(), ExitRequested);
        EXPECT_EQ(LastMessage(drive), "Cannot create \\ManureVESK\\RESULT\\Inputs\\WaterTable: Is a directory");
    }
}

// ---------------------------------------------------------------- daily level

TEST(UpdateWaterTable, ObservedLevelsAreReadOneDayAtATime) {
    TestDrive drive;
    MakeInputsFolder();
    drive.Write(kUserFile, "a\nb\n100 -50\n110 -30\n");
    // The start-of-run branch sets nothing for regime 2, so each day's level comes from the daily
    // file.
    auto m = NewField(1, 1);
    m->waterRegime = 2;
    m->waterTableFileName = kUserFile;
    m->ConvertWaterTableFile();
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kDailyFile, "r");
    ASSERT_TRUE(file);
    for (int d = 1; d <= 365; ++d) {
        m->julianDay = d;
        // Each call reads the next line of the daily file, so the calls must run in day order with
        // no day skipped.
        m->UpdateWaterTable(file.get());
        if (d == 100) {
            EXPECT_FLOAT_EQ(m->waterTableDepth, -0.5f);
            EXPECT_EQ(m->wetEvent, 0);  // not above -0.5 m
            // 0.5 m over 0.02 m layers gives 25.
            EXPECT_EQ(m->floodLayerIndex, 25);
        }
        if (d == 105) {
            // Day 105 is -0.40, above -0.5, so a wet event starts.
            EXPECT_NEAR(m->waterTableDepth, -0.4, 1e-4);
            EXPECT_EQ(m->wetEvent, 1);
        }
    }
    EXPECT_EQ(m->floodOn, 1);
    EXPECT_FLOAT_EQ(m->waterTableDepth, -0.3f);
    // Past the end of the file the level of the day before stays.
    m->UpdateWaterTable(file.get());
    EXPECT_FLOAT_EQ(m->waterTableDepth, -0.3f);
}

TEST(UpdateWaterTable, StartOfTheRunSetsTheLevelByRegime) {
    struct Case {
        int regime, year, day;
        float expected;
    };
    // Regimes 0 and 1 start at minus the retention depth (-0.8), and regime 3 starts at its first
    // parameter. Any other day, or regime 2 with no file, keeps -0.1.
    const Case cases[] = {
        {0, 1, 1, -0.8f},  {1, 1, 1, -0.8f}, {3, 1, 1, -0.35f},
        {2, 1, 1, -0.1f},  // observed regime without a file line keeps its level
        {0, 2, 1, -0.1f},  {0, 1, 2, -0.1f},
    };
    for (const Case& c : cases) {
        auto m = NewField(c.year, c.day);
        m->waterRegime = c.regime;
        m->retentionLayerDepth = 0.8f;
        m->waterTableDepth = -0.1f;
        m->waterTableParams[0] = -0.35f;
        m->waterTableParams[1] = 1.0f;  // no relaxation in regime 3
        m->waterTableParams[2] = 1.0f;
        // With a fresh field's water-table flag the no-flooding reset does not act, so only the
        // start-of-run branch moves the level.
        m->UpdateWaterTable(nullptr);
        EXPECT_FLOAT_EQ(m->waterTableDepth, c.expected) << c.regime << " " << c.year << " " << c.day;
    }
}

TEST(UpdateWaterTable, RainLiftsAndDryDaysRecedeUnlessTheIndexIsOne) {
    struct Case {
        float index, rain, clay;
        int wetEvent;
        float level, expected;
    };
    // The recession takes a fraction f of the height above the retention depth. f = 3.2699 x
    // e^(-1.5424) x 0.5 = 0.3497, and 0.5 m x 0.3497 drops -0.5 to -0.6748. With index 0.9 and no
    // clay f is 2.94, held to 1, so the level falls to -1.0.
    const Case cases[] = {
        {1.0f, 0.05f, 0.2f, 0, -0.5f, -0.5f},        // index 1 stops the rise
        {1.0f, 0.0f, 0.2f, 0, -0.5f, -0.5f},         // and the recession
        {0.5f, 0.02f, 0.2f, 0, -0.5f, -0.49f},       // half the rain
        {0.5f, 0.0f, 0.2f, 0, -0.5f, -0.6748311f},   // f = 3.2699 e^(-7.712 x 0.2) x 0.5
        {0.5f, 0.0f, 0.2f, 1, -0.5f, -0.5f},         // a wet event holds the level
        {0.5f, 0.0f, 0.2f, 0, -1.2f, -1.2f},         // already below the retention depth
        {0.0f, 0.0f, 0.2f, 0, -0.5f, -0.5f},         // f = 0
        {0.9f, 0.0f, 0.0f, 0, -0.5f, -1.0f},         // f held at 1: all the way down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.rain << " " << c.level);
        auto m = NewField();
        m->paddyRice = 1;  // keeps the no-flooding reset out of the way
        m->waterTableIndex = c.index;
        m->dayGroundRain = c.rain;
        m->layerClay[1] = c.clay;
        m->wetEvent = c.wetEvent;
        m->waterTableDepth = c.level;
        m->UpdateWaterTable(nullptr);
        EXPECT_NEAR(m->waterTableDepth, c.expected, 1e-6);
    }
}

TEST(UpdateWaterTable, WithoutFloodingTheLevelReturnsToTheRetentionDepth) {
    auto m = NewField();
    m->waterTableFlag = 0;  // after a drain day
    m->waterTableDepth = -0.2f;
    // With the flag at 0 and no wet event, a field without flooding snaps to minus the retention
    // depth, -1.0. That puts the water-table layer at 1.0 / 0.02 = 50.
    m->UpdateWaterTable(nullptr);
    EXPECT_FLOAT_EQ(m->waterTableDepth, -1.0f);
    EXPECT_EQ(m->retentionLayer, 664);
    EXPECT_EQ(m->floodLayerIndex, 50);

    // The start-of-year flag (-1) leaves the level alone.
    auto n = NewField();
    n->waterTableDepth = -0.2f;
    n->UpdateWaterTable(nullptr);
    EXPECT_FLOAT_EQ(n->waterTableDepth, -0.2f);
}

TEST(UpdateWaterTable, WaterTableLayerFollowsTheLevel) {
    struct Case {
        float level;
        int index;
        int wetEvent;
    };
    // Layers are 0.02 m: -0.05 gives 2.5, cut to 2, and 0.03 gives -1.5, cut toward zero to -1. An
    // index of 0 or less marks a wet event.
    const Case cases[] = {{-0.05f, 2, 0}, {-0.5f, 25, 0}, {0.0f, 0, 1}, {0.03f, -1, 1}};
    for (const Case& c : cases) {
        auto m = NewField();
        m->paddyRice = 1;
        m->waterTableDepth = c.level;
        m->UpdateWaterTable(nullptr);
        EXPECT_EQ(m->floodLayerIndex, c.index) << c.level;
        EXPECT_EQ(m->wetEvent, c.wetEvent) << c.level;
    }
}

// A year with one flooding event, days 100 to 200.
std::unique_ptr<modelClass> FloodedField(int day, int shallow) {
    auto m = NewField(2, day);
    m->floodEventCount = 1;
    m->floodStartDay[1] = 100;
    m->floodEndDay[1] = 200;
    // Half of this flood N goes into layer 1's ammonium on the flood day.
    m->floodEventWaterN[1] = 6.0f;
    m->floodShallow[1] = shallow;
    m->daySoilEvaporation = 0.002f;
    m->dayPondEvaporation = 0.003f;
    m->dayCropTranspiration = 0.001f;
    m->dayWaterLeaching = 0.004f;
    m->layerNH4[1] = 1.0f;
    return m;
}

TEST(UpdateWaterTable, FloodDayDrainDayAndShallowCycle) {
    auto m = FloodedField(100, 0);
    m->UpdateWaterTable(nullptr);
    EXPECT_FLOAT_EQ(m->waterTableDepth, 0.1f);
    EXPECT_EQ(m->wetEvent, 1);
    EXPECT_EQ(m->floodCount, 1);
    EXPECT_EQ(m->waterTableFlag, 0);
    EXPECT_FLOAT_EQ(m->floodWaterN, 6.0f);
    // Layer 1's ammonium becomes 1 + 0.5 x 6 = 4; the event's N is zeroed, so it is added only
    // once.
    EXPECT_FLOAT_EQ(m->layerNH4[1], 4.0f);
    EXPECT_FLOAT_EQ(m->dayIrrigationN, 6.0f);
    EXPECT_FLOAT_EQ(m->floodEventWaterN[1], 0.0f);
    // The flood's water comes as the water table fills the pond and the
    // profile, booked as its supply then; no irrigation is reported for it.
    EXPECT_FLOAT_EQ(m->dayIrrigation, 0.0f);
    EXPECT_FLOAT_EQ(m->dayGroundwaterSupply, 0.0f);
    EXPECT_EQ(m->retentionLayer, 15);  // layerCount + 5

    auto s = FloodedField(100, 1);
    s->UpdateWaterTable(nullptr);
    // The pond starts at 0.1, at or above 0.05, so the cycle turns downward first: 0.1 - 0.025 =
    // 0.075.
    EXPECT_NEAR(s->waterTableDepth, 0.075, 1e-7);  // the cycle starts downward
    EXPECT_EQ(s->waterTableFlag, 1);
    EXPECT_EQ(s->shallowFloodRising, 0);
    float low = 1, high = -1;
    for (int d = 101; d <= 140; ++d) {
        s->julianDay = d;
        s->UpdateWaterTable(nullptr);
        low = std::min(low, s->waterTableDepth);
        high = std::max(high, s->waterTableDepth);
    }
    // The turns compare a float level against plus or minus 0.05, so a peak can land one 0.025
    // step beyond; the tolerance allows that.
    EXPECT_NEAR(low, -0.05, 0.026);
    EXPECT_NEAR(high, 0.05, 0.026);

    s->julianDay = 200;
    s->UpdateWaterTable(nullptr);
    // On the drain day the flag is cleared before the cycle check, so no step is applied to -9.99.
    EXPECT_FLOAT_EQ(s->waterTableDepth, -9.99f);
    EXPECT_EQ(s->wetEvent, -10);
    EXPECT_EQ(s->waterTableFlag, 0);
    EXPECT_FLOAT_EQ(s->floodWaterN, 0.0f);
    // 9.99 / 0.02 = 499.5, cut to 499.
    EXPECT_EQ(s->floodLayerIndex, 499);
}

TEST(UpdateWaterTable, RainOnAFullPondOverflowsWithItsNitrogen) {
    auto m = FloodedField(150, 0);
    m->wetEvent = 1;
    m->waterTableFlag = 0;
    // A full pond at 0.1 plus 0.05 of rain reaches 0.15, which is 0.03 above the 0.12 brim; the
    // index of 1 keeps the ground-rain rise at zero.
    m->waterTableDepth = 0.1f;
    m->dayRain = 0.05f;
    m->dayGroundRain = 0.05f;
    m->layerNH4[1] = 1.0f;
    m->layerNO3[1] = 2.0f;
    m->layerUrea[1] = 1.0f;
    m->floodWaterN = 13.0f;
    m->UpdateWaterTable(nullptr);

    EXPECT_FLOAT_EQ(m->waterTableDepth, 0.1f);
    EXPECT_NEAR(m->dayRunoff, 0.03, 1e-6);
    // 12 % x 0.03 / 0.13 of the 4 kg of mineral N, and 0.03 / 0.13 of the flood water's.
    const double keep = 1 - 0.12 * 0.03 / 0.13;
    EXPECT_NEAR(m->layerNH4[1], keep, 1e-5);
    EXPECT_NEAR(m->layerNO3[1], 2 * keep, 1e-5);
    EXPECT_NEAR(m->layerUrea[1], keep, 1e-5);
    // The shares divide by 0.03 + 0.1, using the level after its reset, so the flood water loses
    // 13 x 0.03 / 0.13 = 3 and keeps 10.
    EXPECT_NEAR(m->floodWaterN, 10.0, 1e-4);
    EXPECT_NEAR(m->dayIonRunoff, 4 * 0.12 * 0.03 / 0.13 + 3.0, 1e-4);
    // The overflow is counted off the level: the water table gives the water
    // that runs off, and no irrigation is reported.
    EXPECT_NEAR(m->dayGroundwaterSupply, 0.03, 1e-6);
    EXPECT_FLOAT_EQ(m->dayIrrigation, 0.0f);
}

TEST(UpdateWaterTable, SpecialCropsSetTheirOwnLevels) {
    struct Case {
        int year, day;
        float level, rain, losses;
        float expected, runoff;
        int floodCount;
    };
    // With factor 1.5 and only leaching set as a loss: -0.3 + 0.15 - 0.01 = -0.16. Next, 0.15 +
    // 0.14 = 0.29 sheds 0.09 above 0.2 and counts as a flood. Last, -0.55 - 0.1 = -0.65 is held at
    // -0.6.
    const Case cases[] = {
        {1, 1, -0.3f, 0.1f, 0.01f, -0.6f, 0.0f, 0},      // start of the run
        {1, 50, -0.3f, 0.1f, 0.01f, -0.16f, 0.0f, 0},    // rain x 1.5 less the losses
        {2, 50, 0.15f, 0.1f, 0.01f, 0.2f, 0.09f, 1},     // above 0.2 m runs off
        {2, 50, -0.55f, 0.0f, 0.1f, -0.6f, 0.0f, 0},     // not below -0.6 m
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " " << c.day << " " << c.level);
        auto m = NewField(c.year, c.day);
        // The planted crop also keeps the no-flooding reset from acting.
        m->crop46Planted = 1;
        m->waterTableFactor = 1.5f;
        m->waterTableDepth = c.level;
        m->dayGroundRain = c.rain;
        m->dayWaterLeaching = c.losses;
        m->UpdateWaterTable(nullptr);
        EXPECT_NEAR(m->waterTableDepth, c.expected, 1e-6);
        EXPECT_NEAR(m->dayRunoff, c.runoff, 1e-6);
        EXPECT_NEAR(m->dayGroundwaterSupply, c.runoff, 1e-6);  // what runs off the level
        EXPECT_EQ(m->floodCount, c.floodCount);
    }

    auto rice = NewField();
    rice->deepWaterRice = 1;
    rice->UpdateWaterTable(nullptr);
    EXPECT_FLOAT_EQ(rice->waterTableDepth, 1.0f);
    // A level of 1.0 gives -1.0 / 0.02 = -50, and so a wet event.
    EXPECT_EQ(rice->floodLayerIndex, -50);
    EXPECT_EQ(rice->wetEvent, 1);
}

TEST(UpdateWaterTable, EmpiricalRegimeRecedesTwiceADay) {
    auto m = NewField();
    m->waterRegime = 3;
    m->waterTableIndex = 0.5f;
    m->dayGroundRain = 0.02f;
    m->waterTableDepth = -0.3f;
    const float params[6] = {-0.9f, -0.35f, -0.4f, 0.5f, 0.1f, 0.2f};
    for (int k = 0; k < 6; ++k) m->waterTableParams[k] = params[k];

    m->WaterTableRecession();  // the day loop's call
    // -0.3 + 0.01 = -0.29; -0.29 - 0.06 x 0.1 = -0.296; -0.296 - 0.104 x 0.2
    EXPECT_NEAR(m->waterTableDepth, -0.3168, 1e-6);
    // This first adds 0.02 x (1 - 0.5) = 0.01, then runs the recession with its own 0.01 rise,
    // giving -0.2968, then -0.30212, then -0.321696.
    m->UpdateWaterTable(nullptr);
    // + 0.01 rain rise, then the recession again
    EXPECT_NEAR(m->waterTableDepth, -0.321696, 1e-6);
    EXPECT_EQ(m->floodOn, 1);
    // 0.321696 / 0.02 = 16.08, cut to 16.
    EXPECT_EQ(m->floodLayerIndex, 16);
}

TEST(WaterTableRecession, RelaxesOnlyLevelsAboveItsDepths) {
    auto m = NewField();
    const float params[6] = {0, -0.2f, -0.4f, 1.0f, 0.5f, 0.5f};
    for (int k = 0; k < 6; ++k) m->waterTableParams[k] = params[k];
    m->waterTableDepth = -0.5f;
    m->dayGroundRain = 0.0f;
    // -0.5 lies below both -0.2 and -0.4, and with no rain nothing changes.
    m->WaterTableRecession();
    EXPECT_FLOAT_EQ(m->waterTableDepth, -0.5f);
    m->waterTableDepth = -0.3f;  // between the two depths
    m->WaterTableRecession();
    // The level is above -0.4 but not above -0.2, so only the second step acts: -0.3 - 0.1 x 0.5 =
    // -0.35.
    EXPECT_NEAR(m->waterTableDepth, -0.35, 1e-6);
}

// ---------------------------------------------------------------- saturation

TEST(SaturateBelowWaterTable, FirstDayOfTheRunStartsFromTheReadersWater) {
    auto m = NewField(1, 1);
    m->layerCount = 3;
    // Porosity 0.5 from NewField and 0.1 m layers give 0.05 m saturated, so each layer holds 0.05
    // times its water-filled pore fraction.
    const float wfps[4] = {0, 0.4f, 0.6f, 0.8f};
    for (int i = 1; i <= 3; ++i) {
        m->layerDepth[i] = 0.1f;
        m->layerWfps[i] = wfps[i];
        m->layerIce[i] = 10.0f;  // 0.001 m
        // As the soil reader set it, plus 0.5 mm of the day's manure in layer 1.
        m->layerWaterContent[i] = 0.05 * wfps[i] + (i == 1 ? 0.0005 : 0.0);
    }
    m->dayIniSoilWater = 0.093f;  // summed by the day loop before the manure came
    // Only layer 3 is at or below the water-table layer.
    m->floodLayerIndex = 3;
    m->leafWater = 0.001f;
    m->deepWaterPool = 0.2f;
    m->SaturateBelowWaterTable();

    EXPECT_NEAR(m->layerWater[1], 0.0205, 1e-8);  // the manure stays
    // layerWater is copied from layerWaterContent before saturation, so layer 3 keeps 0.04 here
    // while its content becomes 0.05.
    EXPECT_NEAR(m->layerWater[3], 0.04, 1e-8);
    EXPECT_NEAR(m->layerWaterContent[2], 0.03, 1e-8);
    EXPECT_NEAR(m->layerWaterContent[3], 0.05, 1e-8);  // saturated
    EXPECT_FLOAT_EQ(m->layerWfps[2], 0.6f);
    EXPECT_FLOAT_EQ(m->layerWfps[3], 1.0f);
    EXPECT_NEAR(m->dayGroundwaterSupply, 0.01, 1e-8);  // what filled layer 3
    // The year's soil water is the day's start: the manure water is an inflow.
    EXPECT_FLOAT_EQ(m->iniSoilWater, 0.093f);
    EXPECT_FLOAT_EQ(m->dayIniSoilWater, 0.093f);
    EXPECT_FLOAT_EQ(m->iniLeafWater, 0.0f);  // the set-up notes the surface stores
    EXPECT_FLOAT_EQ(m->dayIniDeepWater, 0.2f);
}

TEST(SaturateBelowWaterTable, LaterDaysOnlySaturateAndNoteTheDeepWater) {
    auto m = NewField(2, 1);
    m->layerCount = 3;
    for (int i = 1; i <= 3; ++i) {
        m->layerWfps[i] = 0.5f;
        m->layerWaterContent[i] = 0.004;
        m->layerWater[i] = 0.004;
    }
    m->dayIniSoilWater = 0.012f;
    m->floodLayerIndex = 0;  // water at the surface: every layer saturated
    m->deepWaterPool = 0.3f;
    m->SaturateBelowWaterTable();
    EXPECT_FLOAT_EQ(m->iniSoilWater, 0.012f);  // day 1 of the year
    // This is not the run's first day, so layerWater is left as it was.
    EXPECT_DOUBLE_EQ(m->layerWater[2], 0.004);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FLOAT_EQ(m->layerWfps[i], 1.0f);
        EXPECT_NEAR(m->layerWaterContent[i], 0.01, 1e-8);  // 0.02 m x 0.5
    }
    // Three layers, each topped up from 0.004 to 0.01.
    EXPECT_NEAR(m->dayGroundwaterSupply, 3 * 0.006, 1e-8);
    EXPECT_FLOAT_EQ(m->dayIniDeepWater, 0.3f);

    m->julianDay = 2;
    m->dayIniSoilWater = 0.03f;
    // Index 11 lies past the 3 layers, so nothing saturates. iniSoilWater is taken only on day 1
    // and keeps 0.012, while the deep water is noted every call.
    m->floodLayerIndex = 11;
    m->deepWaterPool = 0.25f;
    m->SaturateBelowWaterTable();
    EXPECT_FLOAT_EQ(m->iniSoilWater, 0.012f);
    EXPECT_FLOAT_EQ(m->dayIniDeepWater, 0.25f);
}

}  // namespace

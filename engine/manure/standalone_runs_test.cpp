/*
 * Checks the stand-alone compost and lagoon runs in three groups: the input steps of one slot on
 * their own (how a day's manure splits between litter, soil-like pools, ammonium and urea, the
 * lagoon's extra factor, and emptying a slot), whole runs on a TestDrive scratch drive, and the
 * facility dispatcher that reads a choice file. The whole-run tests share a fixture whose SetUp
 * writes the facility climate files and both parameter files, resets the global facilityState and
 * builds a fresh year-1 model. Each test then writes its management file, calls RunCompostAlone or
 * RunLagoonAlone, and reads back the CSV rows and the messages shown. TearDown resets
 * facilityState again, so no test sees another's counts or totals.
 */
#include "standalone_runs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;
using vesk::platform::ExitRequested;
using vesk::testing::Cells;
using vesk::testing::Lines;
using vesk::testing::TestDrive;

// The compost compartment as the runs number it: layerCount 10 plus the compost code 4 gives 14.
// That is why the whole-run tests expect layerCount 10 and read the porosity at this slot; the
// lagoon sits one further on, at 15.
constexpr int kSlot = 14;
// Scratch-drive paths. The parameter files live in INTER, and the management and lagoon climate
// paths below are the ones SetUp writes into those parameter files, so a run finds them only
// through that text.
constexpr const char* kInter = "\\ManureVESK\\RESULT\\INTER";
constexpr const char* kCompostOut = "\\ManureVESK\\RESULT\\Record\\Site\\Facility_Compost.csv";
constexpr const char* kLagoonOut = "\\ManureVESK\\RESULT\\Record\\Site\\Facility_Lagoon.csv";
constexpr const char* kCompostManagement = "\\ManureVESK\\RESULT\\INTER\\CompostDaily.txt";
constexpr const char* kLagoonClimate = "\\ManureVESK\\RESULT\\INTER\\LagoonClimate.txt";
constexpr const char* kLagoonManagement = "\\ManureVESK\\RESULT\\INTER\\LagoonDaily.txt";

// All four soil-like C/N ratios are 10, so the second soil ratio the split functions use is 10
// whichever of them it is. The litter ratios 5, 25 and 100 bound the litter split in the rich
// compost case.
std::unique_ptr<modelClass> ModelWithRatios() {
    auto m = std::make_unique<modelClass>();
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    m->cnMicrobe = m->cnHumads = m->cnResistantHumads = m->cnHumus = 10.0f;
    return m;
}

// ---------------------------------------------------------------------------
// How manure enters a slot.

struct PoolsAfter {
    // microbeEach and humadsEach are each checked against both pools of the labile/resistant pair,
    // because the spread gives the two pools the same share.
    float veryLabile, labile, resistant, microbeEach, humadsEach, humus, ammonium, urea;
};

// Litter carbon gets the looser tolerance of 1e-3 because it reaches values near 87 kg, where
// single-precision rounding is larger than in the small soil-like pools.
void ExpectPools(const modelClass& m, const PoolsAfter& e) {
    EXPECT_NEAR(m.layerVeryLabileLitterC[kSlot], e.veryLabile, 1e-3f);
    EXPECT_NEAR(m.layerLabileLitterC[kSlot], e.labile, 1e-3f);
    EXPECT_NEAR(m.layerResistantLitterC[kSlot], e.resistant, 1e-3f);
    EXPECT_NEAR(m.layerLabileMicrobeC[kSlot], e.microbeEach, 1e-4f);
    EXPECT_NEAR(m.layerResistantMicrobeC[kSlot], e.microbeEach, 1e-4f);
    EXPECT_NEAR(m.layerLabileHumadsC[kSlot], e.humadsEach, 1e-4f);
    EXPECT_NEAR(m.layerResistantHumadsC[kSlot], e.humadsEach, 1e-4f);
    EXPECT_NEAR(m.layerHumusC[kSlot], e.humus, 1e-4f);
    EXPECT_NEAR(m.layerNH4[kSlot], e.ammonium, 1e-4f);
    EXPECT_NEAR(m.layerUrea[kSlot], e.urea, 1e-4f);
}

struct CompostCase {
    const char* name;
    float carbon, nitrogen;
    PoolsAfter expected;
};

class CompostManure : public ::testing::TestWithParam<CompostCase> {};

TEST_P(CompostManure, SplitsBetweenLitterAndSoilLikePools) {
    const CompostCase c = GetParam();
    auto m = ModelWithRatios();
    vesk::AddCompostManure(*m, kSlot, c.carbon, c.nitrogen);
    ExpectPools(*m, c.expected);
    // Slot 14 lies past the soil layers, so layer 1's ammonium must stay at zero.
    EXPECT_EQ(m->layerNH4[1], 0.0f) << "soil layer 1 must not receive the heap's nitrogen";
}

// Soil-like carbon is spread 0.05 + 0.05 + 0.25 + 0.25 + 0.4 = 1. The rich case's 10 kg therefore
// gives 0.5 per microbial pool, 2.5 per humads pool and 4.0 humus, and the lean case's 50 kg gives
// 2.5, 12.5 and 20.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompostManure,
    ::testing::Values(
        // C/N 50 > 10: 10 kg C with 1 kg N to the soil-like pools; 90 kg C at
        // C/N 90 between labile (25) and resistant (100) litter: resistant
        // 90 (1/90 - 1/25) / (1/100 - 1/25) = 86.667, labile 3.333.
        CompostCase{"rich", 100.0f, 2.0f, {0.0f, 3.3333f, 86.6667f, 0.5f, 2.5f, 4.0f, 0.0f, 0.0f}},
        // C/N 5 <= 10: all 50 kg C soil-like; N beyond 50/10 = 5 to ammonium.
        CompostCase{"lean", 50.0f, 10.0f, {0.0f, 0.0f, 0.0f, 2.5f, 12.5f, 20.0f, 5.0f, 0.0f}},
        // Exactly at the ratio: soil-like, nothing left over.
        CompostCase{"at ratio", 20.0f, 2.0f, {0.0f, 0.0f, 0.0f, 1.0f, 5.0f, 8.0f, 0.0f, 0.0f}},
        // Carbon without nitrogen is resistant litter.
        CompostCase{"no nitrogen", 30.0f, 0.0f, {0.0f, 0.0f, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
        CompostCase{"nothing", 0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}),
    [](const auto& info) {
        std::string name = info.param.name;
        // gtest accepts only letters, digits and underscores in a parameter name, so the spaces of
        // "at ratio" and "no nitrogen" become underscores.
        for (char& ch : name) if (ch == ' ') ch = '_';
        return name;
    });

struct LagoonCase {
    const char* name;
    float organicMatter, nitrogen;
    PoolsAfter expected;
};

class LagoonManure : public ::testing::TestWithParam<LagoonCase> {};

TEST_P(LagoonManure, SplitsByTheCarbonItsNitrogenHolds) {
    const LagoonCase c = GetParam();
    auto m = ModelWithRatios();
    vesk::AddLagoonManure(*m, kSlot, c.organicMatter, c.nitrogen);
    ExpectPools(*m, c.expected);
}

// Lagoon carbon is 0.58 of the organic matter, so 100 kg gives 58 kg. Spread over the soil-like
// pools, 58 kg gives 2.9, 14.5 and 23.2, and the carbon-rich case's 20 kg gives 1.0, 5.0 and 8.0.
// Lagoon manure puts no nitrogen into ammonium.
INSTANTIATE_TEST_SUITE_P(
    Cases, LagoonManure,
    ::testing::Values(
        // C = 58; N 10 holds 100 >= 58: all soil-like, urea 10 - 5.8.
        LagoonCase{"nitrogen_rich", 100.0f, 10.0f, {0.0f, 0.0f, 0.0f, 2.9f, 14.5f, 23.2f, 0.0f, 4.2f}},
        // N 2 holds 20 < 58: 20 soil-like, 38 resistant litter.
        LagoonCase{"carbon_rich", 100.0f, 2.0f, {0.0f, 0.0f, 38.0f, 1.0f, 5.0f, 8.0f, 0.0f, 0.0f}},
        LagoonCase{"no_nitrogen", 100.0f, 0.0f, {0.0f, 0.0f, 58.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExtraFactor, GivenOnceFallsByFiveHundredthsADayAndStopsAtZero) {
    const float given[] = {0.12f, 0.0f, 0.0f, 0.0f, -1.0f, 0.3f, 0.0f};
    const float expected[] = {0.12f, 0.07f, 0.02f, 0.0f, 0.0f, 0.3f, 0.25f};
    float factor = 0.0f;
    for (int d = 0; d < 7; ++d) {
        factor = vesk::NextExtraFactor(factor, given[d]);
        EXPECT_NEAR(factor, expected[d], 1e-6f) << "day " << d + 1;
    }
}

// Slot kSlot + 1 is loaded the same way so the test can show that only the named slot is cleared.
// Water is a double field, hence the 300.0 and 0.0 literals.
TEST(EmptyCompartment, ClearsPoolsWaterTemperatureAndMoistureOfTheSlotOnly) {
    auto m = ModelWithRatios();
    for (int s : {kSlot, kSlot + 1}) {
        m->layerHumusC[s] = 5.0f;
        m->layerNH3Pool[s] = 1.0f;
        m->layerComplexP[s] = 2.0f;
        m->layerWater[s] = 300.0;
        m->layerTemp[s] = 20.0f;
        m->layerWfps[s] = 0.7f;
    }
    vesk::EmptyCompartment(*m, kSlot);
    EXPECT_EQ(m->layerHumusC[kSlot], 0.0f);
    EXPECT_EQ(m->layerNH3Pool[kSlot], 0.0f);
    EXPECT_EQ(m->layerComplexP[kSlot], 0.0f);
    EXPECT_EQ(m->layerWater[kSlot], 0.0);
    EXPECT_EQ(m->layerTemp[kSlot], 0.0f);
    EXPECT_EQ(m->layerWfps[kSlot], 0.0f);
    EXPECT_EQ(m->layerHumusC[kSlot + 1], 5.0f);
    EXPECT_EQ(m->layerWater[kSlot + 1], 300.0);
}

// ---------------------------------------------------------------------------
// Whole runs on a scratch drive.

std::string Weather() {
    // One line per day of a 365-day year. The three values 15, 20 and 10 are the ones the
    // site-climate test swaps for warmer ones, and rain is 0.5 on each seventh day and 0
    // otherwise.
    std::string text;
    char line[128];
    for (int d = 1; d <= 365; ++d) {
        std::snprintf(line, sizeof line, "%d 15.0 20.0 10.0 %.1f 15.0 12.0 2.0 70.0\n", d, d % 7 == 0 ? 0.5 : 0.0);
        text += line;
    }
    return text;
}

// Day lines of the compost management file; `events` maps day to the line's
// event and values.
std::string CompostDays(const std::vector<std::pair<int, std::string>>& events, int firstDay = 1) {
    // Two header lines, then 365 day lines; a day without an event gets eight zero values except
    // pH 7. If events names a day twice, the later entry wins because the loop keeps overwriting
    // values. firstDay relabels only the first line, which lets a test make day 1's number
    // disagree with its position.
    std::string text = "Daily compost management\nDay Event x C N x Water NH4 pH\n";
    for (int d = 1; d <= 365; ++d) {
        std::string values = "0 0 0 0 0 0 0 7";
        for (const auto& [day, v] : events) {
            if (day == d) values = v;
        }
        text += std::to_string(d == 1 ? firstDay : d) + " " + values + "\n";
    }
    return text;
}

std::string LagoonDays(const std::vector<std::pair<int, std::string>>& events) {
    // Same layout as CompostDays with the lagoon's ten columns. The default day has pH 7.5, no
    // emptying flag and no extra factor.
    std::string text = "Daily lagoon management\nDay OM N DOC Urea NH4 NO3 Water pH Empty Extra\n";
    for (int d = 1; d <= 365; ++d) {
        std::string values = "0 0 0 0 0 0 0 7.5 0 0";
        for (const auto& [day, v] : events) {
            if (day == d) values = v;
        }
        text += std::to_string(d) + " " + values + "\n";
    }
    return text;
}

std::string LagoonClimateDays() {
    std::string text = "Lagoon climate\nDay T Wind\n";
    // Every day has 12.5 for temperature and 1.5 for wind, the values the empty-lagoon test finds
    // as T_air and dayWindSpeed.
    for (int d = 1; d <= 365; ++d) text += std::to_string(d) + " 12.5 1.5\n";
    return text;
}

constexpr const char* kInputs = "\\ManureVESK\\RESULT\\INPUTS\\";

class StandaloneRuns : public ::testing::Test {
protected:
    void SetUp() override {
        // facilityState is a global shared with the run code, so each test starts from a
        // default-built state.
        facilityState = vesk::FacilityState{};
        // The annual file's second line starts with 11.2, which two tests read back as
        // annualMeanTemp.
        drive.Write(std::string(kInputs) + vesk::kFacilityAnnualClimateName,
                    "0 2 6 11 16 20 23 22 17 11 5 1\n11.2 800 1.0 0.06 350 0 1\n");
        drive.Write(std::string(kInputs) + vesk::kFacilityDailyClimateName, Weather());
        // An empty file in the Record\Site folder, the folder both runs write their CSV into.
        drive.Write("\\ManureVESK\\RESULT\\Record\\Site\\keep.txt", "");
        // Compost parameters: the weather name, the management file's path, then cover 1, latitude
        // 42.0 and porosity 0.5. Tests that need another cover or porosity write this file again
        // before running.
        drive.Write(std::string(kInter) + "\\FarmCompostPara",
                    std::string("weather.txt\n") + kCompostManagement + "\n1 42.0 0.5\n");
        // Lagoon parameters: cover 3, surface area 100, capacity 500 and latitude 41.5, as the
        // empty-lagoon test reads them back from facilityState and the model.
        drive.Write(std::string(kInter) + "\\FarmLagoonPara", std::string("weather.txt\n") + kLagoonClimate + "\n" +
                                                                   kLagoonManagement + "\n3 100.0 500.0 41.5\n");
        drive.Write(kLagoonClimate, LagoonClimateDays());
        m = std::make_unique<modelClass>();
        m->year = 1;
    }
    void TearDown() override { facilityState = vesk::FacilityState{}; }

    std::vector<std::string> Rows(const char* path) {
        auto lines = Lines(drive.Read(path));
        return std::vector<std::string>(lines.begin() + 6, lines.end());
    }
    bool Shown(const std::string& text) {
        // Matches a message's whole text, not a prefix.
        for (const auto& msg : drive.messages().Messages()) {
            if (msg.text == text) return true;
        }
        return false;
    }

    TestDrive drive;
    std::unique_ptr<modelClass> m;
};

TEST_F(StandaloneRuns, CompostWithoutManureShowsAnEmptyHeapAllYear) {
    drive.Write(kCompostManagement, CompostDays({}));
    m->RunCompostAlone(3);

    const auto lines = Lines(drive.Read(kCompostOut));
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Daily compost C and N dynamics at site in year 1");
    const auto rows = Rows(kCompostOut);
    ASSERT_EQ(rows.size(), 365u);
    // An empty heap prints every column as zero in its fixed widths. The exact row pins the column
    // layout that Cells indexes in the later tests.
    EXPECT_EQ(rows[0],
              "  1,   0.00,   0.00, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,"
              "      0,      0, 0.0000, 0.0000, 0.0000, 0.0000, 0.0000,,      0,      0,      0,      0,      0,,"
              " 0.0000, 0.0000");
    EXPECT_EQ(rows[364].substr(0, 4), "365,");
    EXPECT_EQ(m->layerCount, 10);
    EXPECT_FLOAT_EQ(m->latitude, 42.0f);
    EXPECT_FLOAT_EQ(m->layerPorosity[kSlot], 0.5f);
    EXPECT_TRUE(Shown("Compost simulation is done"));
    // Only the run's own done message appears; a well-formed file raises no day error.
    EXPECT_EQ(drive.messages().Messages().size(), 1u);
}

// The facility's weather is its own: the site's year-1 climate (clim-1 and
// the files it names, here of a warmer site, or none at all) is neither read
// nor needed.
TEST_F(StandaloneRuns, BothRunsReadTheFacilityWeatherAndNotTheSiteClimate) {
    drive.Write(std::string(kInputs) + "clim-1", "site.day site.yr\n");
    drive.Write(std::string(kInputs) + "site.yr", "9 9 9 9 9 9 9 9 9 9 9 9\n30 900 2.0 0.1 400 0 1\n");
    std::string warm = Weather();
    // Swaps the temperatures on every line for 30, 35 and 25. The replacement is the same 16
    // characters, so moving on one character after each find is enough.
    for (std::size_t at = 0; (at = warm.find(" 15.0 20.0 10.0 ", at)) != std::string::npos; ++at) {
        warm.replace(at, 16, " 30.0 35.0 25.0 ");
    }
    drive.Write(std::string(kInputs) + "site.day", warm);
    drive.Write(kCompostManagement, CompostDays({}));
    drive.Write(kLagoonManagement, LagoonDays({}));
    // The first pass keeps the site's clim-1 and warm files; the second deletes clim-1, so the
    // site names no climate at all. Each pass builds fresh models, so no value survives from the
    // run before.
    for (const char* without : {"", "clim-1"}) {
        SCOPED_TRACE(*without ? "without clim-1" : "with the site's clim-1");
        if (*without) vesk::platform::RemoveFile(std::string(kInputs) + without);
        m = std::make_unique<modelClass>();
        m->year = 1;
        m->RunCompostAlone(3);
        // Day 365 of the facility weather still has 15, so a 30 here would show that the site's
        // file was read.
        EXPECT_EQ(m->dayTMean, 15.0f) << "the facility's day 365";
        EXPECT_FLOAT_EQ(m->annualMeanTemp, 11.2f);
        m = std::make_unique<modelClass>();
        m->year = 1;
        m->RunLagoonAlone();
        EXPECT_EQ(m->dayTMax, 20.0f);
        EXPECT_FLOAT_EQ(m->annualMeanTemp, 11.2f);
    }
    EXPECT_EQ(Rows(kCompostOut).size(), 365u);
    EXPECT_EQ(Rows(kLagoonOut).size(), 365u);
}

TEST_F(StandaloneRuns, CompostHeapShowsOnItsEmptyingDayAndIsGoneTheNextDay) {
    // Day 1: 100 kg C, 5 kg N, 200 kg water, 1 kg NH4, pH 7.5; day 3 empties.
    drive.Write(kCompostManagement, CompostDays({{1, "1 0 100 5 0 200 1 7.5"}, {3, "3 0 0 0 0 0 0 7"}}));
    m->RunCompostAlone(3);

    const auto rows = Rows(kCompostOut);
    ASSERT_EQ(rows.size(), 365u);
    // Column 6 is the heap's pool carbon; the day-4 checks also hold columns 1, 2 and 25 at zero
    // in their printed widths.
    const auto day3 = Cells(rows[2]);
    const auto day4 = Cells(rows[3]);
    EXPECT_GT(std::stof(day3[6]), 0.0f) << "the emptying day still shows the heap";
    EXPECT_EQ(day4[1], "   0.00");
    EXPECT_EQ(day4[2], "   0.00");
    EXPECT_EQ(day4[6], " 0.0000");
    EXPECT_EQ(day4[25], "      0");
    EXPECT_EQ(m->layerPoolC[kSlot], 0.0f);
    EXPECT_EQ(facilityState.compostAge, 0) << "the stand-alone run keeps its own day count";
}

TEST_F(StandaloneRuns, CompostPorosityIsKeptInsideItsRange) {
    drive.Write(std::string(kInter) + "\\FarmCompostPara",
                std::string("weather.txt\n") + kCompostManagement + "\n1 42.0 1.5\n");
    drive.Write(kCompostManagement, CompostDays({}));
    m->RunCompostAlone(3);
    // The file's porosity of 1.5 is held to 0.99.
    EXPECT_FLOAT_EQ(facilityState.compostPorosity, 0.99f);
}

TEST_F(StandaloneRuns, CompostDayMismatchIsReportedAndTheRunGoesOn) {
    drive.Write(kCompostManagement, CompostDays({}, 5));
    m->RunCompostAlone(3);
    EXPECT_TRUE(Shown(std::string("Error on day 1 in file ") + kCompostManagement));
    EXPECT_TRUE(Shown("Compost simulation is done"));
    EXPECT_EQ(Rows(kCompostOut).size(), 365u);
}

TEST_F(StandaloneRuns, ShortManagementFileIsRefusedNamingIt) {
    // Two headers and only two day lines, the second cut short. The run stops with ExitRequested,
    // and its last message names the file.
    drive.Write(kCompostManagement, "h1\nh2\n1 0 0 0 0 0 0 7\n2 0 0\n");
    EXPECT_THROW(m->RunCompostAlone(3), ExitRequested);
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_NE(drive.messages().Messages().back().text.find(kCompostManagement), std::string::npos);
}

TEST_F(StandaloneRuns, MissingParameterFileEndsTheRunWithCannotOpen) {
    vesk::platform::RemoveFile(std::string(kInter) + "\\FarmLagoonPara");
    EXPECT_THROW(m->RunLagoonAlone(), ExitRequested);
    ASSERT_FALSE(drive.messages().Messages().empty());
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with "Cannot open".
    EXPECT_EQ(drive.messages().Messages().back().text.rfind("Cannot open", 0), 0u);
}

TEST_F(StandaloneRuns, LagoonWithoutManureShowsItsClimateTemperatureAndZeros) {
    drive.Write(kLagoonManagement, LagoonDays({}));
    m->RunLagoonAlone();

    EXPECT_EQ(facilityState.lagoonCover, 3);
    EXPECT_FLOAT_EQ(facilityState.lagoonSurfaceArea, 100.0f);
    EXPECT_FLOAT_EQ(facilityState.lagoonCapacity, 500.0f);
    EXPECT_FLOAT_EQ(m->latitude, 41.5f);
    const auto lines = Lines(drive.Read(kLagoonOut));
    EXPECT_EQ(lines[0], "Daily lagoon/slurry C and N dynamics at site in year 1");
    const auto rows = Rows(kLagoonOut);
    ASSERT_EQ(rows.size(), 365u);
    const auto day1 = Cells(rows[0]);
    EXPECT_EQ(day1[1], "  12.50");   // T_air: the lagoon climate file's temperature
    EXPECT_EQ(day1[2], "   0.00");   // depth temperatures cleared while empty
    EXPECT_EQ(day1[9], "   0.00");   // MOC
    EXPECT_FLOAT_EQ(m->dayWindSpeed, 1.5f);
    EXPECT_EQ(facilityState.lagoonAge, 0);
    EXPECT_TRUE(drive.messages().Messages().empty()) << "the lagoon run shows no message";
}

TEST_F(StandaloneRuns, LagoonManureRunsTheLagoonUntilItIsEmptied) {
    // Day 1: 100 kg organic matter with 10 kg N, 2 kg DOC, 1 kg urea, 3 kg
    // NH4, 1000 kg water; day 2 empties the lagoon.
    drive.Write(kLagoonManagement, LagoonDays({{1, "100 10 2 1 3 0 1000 7.5 0 0"}, {2, "0 0 0 0 0 0 0 7.5 1 0"}}));
    m->RunLagoonAlone();

    const auto rows = Rows(kLagoonOut);
    ASSERT_EQ(rows.size(), 365u);
    // Column 9 is the lagoon's pool carbon, nonzero on the day the manure arrives.
    EXPECT_GT(std::stof(Cells(rows[0])[9]), 0.0f);
    EXPECT_GT(std::stof(Cells(rows[1])[9]), 0.0f) << "the emptying day still shows the lagoon";
    const auto day3 = Cells(rows[2]);
    EXPECT_EQ(day3[9], "   0.00");
    EXPECT_EQ(day3[28], "   0.00");  // water pool
    EXPECT_EQ(day3[32], "   0.00");  // crust
    EXPECT_FLOAT_EQ(facilityState.lagoonManureDOC, 2.0f);
}

// The carbon of one run's file: every kg added is still in the facility on
// day 365 or has left it as CO2, CH4 or runoff. The pool column is summed
// before the day's CO2 is released, so it still holds that day's CO2.
struct CarbonOfRun {
    double co2 = 0.0, ch4 = 0.0, runoff = 0.0, lastPool = 0.0, lastCO2 = 0.0;
    // Subtracts the last day's CO2, which the pool column still counts, so it is not booked twice
    // alongside the summed CO2.
    double Held() const { return lastPool - lastCO2; }
    // For example, a run that adds 1000 kg, ends holding 850 and gave off 150 as CO2, CH4 and
    // runoff accounts for 1000.
    double Accounted() const { return Held() + co2 + ch4 + runoff; }
};

CarbonOfRun CarbonOf(const std::vector<std::string>& rows, int co2Column, int ch4Column, int runoffColumn,
                     int poolColumn) {
    CarbonOfRun c;
    for (const std::string& row : rows) {
        const auto cells = Cells(row);
        c.co2 += std::stod(cells[co2Column]);
        c.ch4 += std::stod(cells[ch4Column]);
        // A negative runoff column means the file has none, as for the lagoon.
        if (runoffColumn >= 0) c.runoff += std::stod(cells[runoffColumn]);
        // Only the last row's pool and CO2 are kept; each row overwrites the one before.
        c.lastPool = std::stod(cells[poolColumn]);
        c.lastCO2 = std::stod(cells[co2Column]);
    }
    return c;
}

// Compost file columns.
constexpr int kCompostCO2 = 3, kCompostCH4 = 4, kCompostRunoffC = 5, kCompostPool = 6;
// Lagoon file columns.
constexpr int kLagoonCO2 = 7, kLagoonCH4 = 8, kLagoonPool = 9;

TEST_F(StandaloneRuns, CoveredCompostHeapRespiresAndItsCarbonBudgetCloses) {
    // A covered heap (no rain, no runoff) of 1000 kg C and 50 kg N on day 1.
    drive.Write(std::string(kInter) + "\\FarmCompostPara",
                std::string("weather.txt\n") + kCompostManagement + "\n2 42.0 0.5\n");
    drive.Write(kCompostManagement, CompostDays({{1, "1 0 1000 50 0 2000 1 7.5"}}));
    m->RunCompostAlone(3);

    const auto rows = Rows(kCompostOut);
    ASSERT_EQ(rows.size(), 365u);
    // These days are spread over the year, so respiration must go on well after the first day.
    for (int day : {2, 30, 200, 365}) {
        EXPECT_GT(std::stod(Cells(rows[day - 1])[kCompostCO2]), 0.0) << "day " << day << " respires nothing";
    }
    const double poolDay1 = std::stod(Cells(rows[0])[kCompostPool]);
    const double poolDay200 = std::stod(Cells(rows[199])[kCompostPool]);
    EXPECT_LT(poolDay200, poolDay1 - 50.0) << "the heap's carbon does not decompose";

    const CarbonOfRun c = CarbonOf(rows, kCompostCO2, kCompostCH4, kCompostRunoffC, kCompostPool);
    EXPECT_GT(c.co2, 100.0);
    EXPECT_EQ(c.runoff, 0.0) << "a covered heap takes no rain";
    // 365 rows of four decimals and the heap's single-precision pools.
    EXPECT_NEAR(c.Accounted(), 1000.0, 0.5) << "held " << c.Held() << ", CO2 " << c.co2 << ", CH4 " << c.ch4;
}

// The farm's chain year turns its compost over on the field's model object,
// after the field's soil file was read. A stand-alone heap of the same
// carbon, on the same weather, respires what the chain's heap does on a
// field whose soil file carries the site sheet's values as the user found
// them (decomposition factors and microbial activity index 1).
TEST_F(StandaloneRuns, StandaloneHeapRespiresAsTheChainsCompostOnTheSameDay) {
    // Cover 2 and porosity 0.5, the same values the chain side uses below.
    drive.Write(std::string(kInter) + "\\FarmCompostPara",
                std::string("weather.txt\n") + kCompostManagement + "\n2 42.0 0.5\n");
    drive.Write(kCompostManagement, CompostDays({{1, "1 0 1000 50 0 2000 1 7.5"}}));
    m->RunCompostAlone(3);
    // Day 1's CO2 as printed with four decimals, which matches the 1e-4 tolerance of the final
    // comparison.
    const double standaloneCO2 = std::stod(Cells(Rows(kCompostOut)[0])[kCompostCO2]);
    ASSERT_GT(standaloneCO2, 0.0);

    // The chain side starts from a fresh facilityState with the porosity the parameter file gave
    // the stand-alone run.
    facilityState = vesk::FacilityState{};
    facilityState.compostPorosity = 0.5f;
    auto chain = std::make_unique<modelClass>();
    chain->year = 1;
    chain->latitude = 42.0f;
    chain->InitModelState(2);
    chain->layerCount = 10;
    chain->cnVeryLabileLitter = 5.0f;
    chain->cnLabileLitter = 25.0f;
    chain->cnResistantLitter = 100.0f;
    chain->cnMicrobe = chain->cnHumads = chain->cnResistantHumads = chain->cnHumus = 10.0f;
    // Decomposition factors and microbial indices of 1, the values
    // RunsTakeTheSoilValuesTheirDecompositionReads shows the stand-alone runs take.
    chain->adjustedLitterFactor = chain->adjustedHumadsFactor = chain->adjustedHumusFactor = 1.0f;
    chain->soilMicrobialIndex = chain->microbialIndex = 1.0f;
    // The chain's year reads the site's climate: here the same weather.
    drive.Write(std::string(kInputs) + "clim-1",
                std::string(vesk::kFacilityDailyClimateName) + "\n" + vesk::kFacilityAnnualClimateName + "\n");
    chain->ReadClimateFileNames(0);
    chain->ReadAnnualClimate(0, 0, 0);
    chain->InitModelState(1);  // the chain year's reset: the compartments only

    // Day 1 of the weather file, and the heap as the run lays it.
    chain->ResetDailyFluxes();
    chain->julianDay = 1;
    chain->dayTMean = 15.0f;
    chain->dayTMax = 20.0f;
    chain->dayTMin = 10.0f;
    chain->dayRain = 0.0f;
    chain->dayRadiation = 15.0f;
    chain->dayWindSpeed = 2.0f;
    chain->dayHumidity = 70.0f;
    const int slot = 14;
    // The heap is laid as the stand-alone run lays it: the split first, then pH, water, 1 kg of
    // ammonium on top, temperature, moisture and redox.
    vesk::AddCompostManure(*chain, slot, 1000.0f, 50.0f);
    chain->layerPH[slot] = 7.5f;
    chain->layerWater[slot] = 2000.0;
    chain->layerNH4[slot] += 1.0f;
    chain->layerTemp[slot] = 15.0f;
    chain->layerWfps[slot] = 0.5f;
    chain->layerEh[slot] = chain->layerEhHour[slot] = 300.0f;
    chain->layerDepth[1] = 0.02f;
    chain->layerPorosity[slot] = 0.5f;
    // Pools are summed before the day, as StorageTreatmentDay does before each facility runs.
    vesk::SumModelPools(*chain, slot);
    chain->dayPET = chain->ThornthwaitePET();
    vesk::FacilityWorkingValues working;
    // Code 4, slot 14, 10 layers and cover 2, the same values the stand-alone side used.
    chain->SimulateCompostDay(4, slot, 10, 2, working);

    EXPECT_NEAR(standaloneCO2, chain->layerCO2[slot], 1e-4);
}

TEST_F(StandaloneRuns, LagoonOrganicPoolsDecomposeAndItsCarbonBudgetCloses) {
    // 1000 kg organic matter (580 kg C) with 60 kg N and no dissolved C on
    // day 1: whatever CO2 and CH4 the lagoon gives off, its organic pools
    // released. N 60 holds 600 kg C at the ratio 10, so all 580 kg go to the
    // soil-like pools, 145 kg to each humads pool, which the lagoon's
    // liquid breaks down within days.
    drive.Write(kLagoonManagement, LagoonDays({{1, "1000 60 0 0 0 0 50000 7.5 0 0"}}));
    m->RunLagoonAlone();
    // The lagoon compartment: layerCount 10 plus the lagoon code 5.
    const int lagoon = 15;
    // Each humads pool got 0.25 of 580 kg, 290 kg together; less than a tenth of that may remain
    // on day 365.
    EXPECT_LT(m->layerLabileHumadsC[lagoon] + m->layerResistantHumadsC[lagoon], 0.1f * 290.0f)
        << "the humads stay as they came";

    const auto rows = Rows(kLagoonOut);
    ASSERT_EQ(rows.size(), 365u);
    // -1 because the lagoon file has no runoff column.
    const CarbonOfRun c = CarbonOf(rows, kLagoonCO2, kLagoonCH4, -1, kLagoonPool);
    EXPECT_GT(c.co2 + c.ch4, 1.0) << "the lagoon's organic pools do not decompose";
    // The pool must shrink between day 1 and day 365.
    EXPECT_LT(std::stod(Cells(rows[364])[kLagoonPool]), std::stod(Cells(rows[0])[kLagoonPool]));
    // The pool column has two decimals.
    EXPECT_NEAR(c.Accounted(), 580.0, 0.5) << "held " << c.Held() << ", CO2 " << c.co2 << ", CH4 " << c.ch4;
}

TEST_F(StandaloneRuns, RunsTakeTheSoilValuesTheirDecompositionReads) {
    drive.Write(kCompostManagement, CompostDays({}));
    m->RunCompostAlone(3);
    // The factors and the index are read after the whole year and must still be 1.
    EXPECT_EQ(m->adjustedLitterFactor, 1.0f);
    EXPECT_EQ(m->adjustedHumadsFactor, 1.0f);
    EXPECT_EQ(m->adjustedHumusFactor, 1.0f);
    EXPECT_EQ(m->microbialIndex, 1.0f);

    auto lagoon = std::make_unique<modelClass>();
    lagoon->year = 1;
    drive.Write(kLagoonManagement, LagoonDays({}));
    lagoon->RunLagoonAlone();
    EXPECT_EQ(lagoon->adjustedLitterFactor, 1.0f);
    EXPECT_EQ(lagoon->adjustedHumadsFactor, 1.0f);
    EXPECT_EQ(lagoon->adjustedHumusFactor, 1.0f);
    EXPECT_EQ(lagoon->microbialIndex, 1.0f);
}

// ---------------------------------------------------------------------------
// The facility dispatcher.

constexpr const char* kChoicePath = "\\ManureVESK\\RESULT\\Inter\\SoilNewIni";

// 2 (a site that starts from an inherited soil state) names no facility
// either: it acts as 1.
TEST_F(StandaloneRuns, DispatcherChoicesOneAndTwoDoNothingButReport) {
    for (const char* choice : {"1\n", "2\n"}) {
        SCOPED_TRACE(choice);
        drive.messages().Clear();
        drive.Write(kChoicePath, choice);
        // Messages are cleared on each pass, so the count of one is per choice.
        m->RunFacilityDispatcher();
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages()[0].text, "Facility simulation is done");
        // Neither output file exists afterwards, so neither run was started.
        EXPECT_FALSE(vesk::platform::FileExists(kCompostOut));
        EXPECT_FALSE(vesk::platform::FileExists(kLagoonOut));
    }
}

TEST_F(StandaloneRuns, DispatcherChoiceThreeRunsTheCompost) {
    drive.Write(kChoicePath, "3\n");
    drive.Write(kCompostManagement, CompostDays({}));
    m->RunFacilityDispatcher();
    EXPECT_EQ(Rows(kCompostOut).size(), 365u);
    const auto& msgs = drive.messages().Messages();
    // Two messages: the compost run's own, then the dispatcher's.
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].text, "Compost simulation is done");
    EXPECT_EQ(msgs[1].text, "Facility simulation is done");
}

TEST_F(StandaloneRuns, DispatcherChoiceFourRunsTheLagoon) {
    drive.Write(kChoicePath, "4\n");
    drive.Write(kLagoonManagement, LagoonDays({}));
    m->RunFacilityDispatcher();
    EXPECT_EQ(Rows(kLagoonOut).size(), 365u);
    // Only the dispatcher's message appears, because the lagoon run shows none.
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text, "Facility simulation is done");
}

TEST_F(StandaloneRuns, DispatcherEndsTheProcessOnAnyOtherChoice) {
    // Out-of-range numbers, text and an empty file all count as other choices.
    for (const char* choice : {"0\n", "5\n", "-1\n", "x\n", ""}) {
        drive.messages().Clear();
        drive.Write(kChoicePath, choice);
        try {
            m->RunFacilityDispatcher();
            ADD_FAILURE() << "choice '" << choice << "' did not end the process";
        } catch (const ExitRequested& e) {
            // The status must be nonzero, and the loop below checks that the done message was
            // never shown.
            EXPECT_NE(e.status, 0) << "choice '" << choice << "'";
        }
        for (const auto& msg : drive.messages().Messages()) {
            EXPECT_NE(msg.text, "Facility simulation is done");
        }
    }
}

TEST_F(StandaloneRuns, DispatcherWithoutChoiceFileCannotOpen) {
    // SetUp writes no choice file, so the dispatcher has nothing to open.
    try {
        m->RunFacilityDispatcher();
        ADD_FAILURE() << "a missing choice file did not end the process";
    } catch (const ExitRequested& e) {
        EXPECT_NE(e.status, 0);
    }
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.messages().Messages().back().text.rfind("Cannot open", 0), 0u);
}

}  // namespace

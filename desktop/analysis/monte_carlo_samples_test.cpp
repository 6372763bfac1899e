/*
 * Tests the Monte Carlo sample preparation: the eight soil levels between a range's ends, random
 * or fixed level combinations, the selected-cell file, the crop words, the whole preparation on a
 * test drive, and parsing of a grid-cell row. Random draws depend on the platform generator's seed
 * and on the replaceable clock. Tests set both before a call, replay the same draws to work out
 * the expected levels, then reset the clock with SetTimeSource(nullptr). PreparedDrive sets up a
 * scratch drive with the bundled library, a weather year, the selection file and a level file, so
 * PrepareMonteCarloSamples can run and its written files can be read back.
 */
#include "vesk/analysis/monte_carlo_samples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/analysis/region_select_dialog.h"
#include "vesk/platform/rand_time.h"
#include "vesk/platform/result_file.h"
#include "vesk/siteinput/library_install.h"

namespace {

using vesk::analysis::MakeCombinations;
using vesk::analysis::SelectedCell;
using vesk::analysis::SoilCombination;
using vesk::analysis::SoilLevelTable;
using vesk::testing::TestDrive;

// Levels 1..8 of the four parameters: SOC 0.010..0.017, clay 0.10..0.17,
// bulk density 1.0..1.7, pH 5.0..5.7.
SoilLevelTable HandTable() {
    // Level k of parameter p is base + step × k; for example bulk density (p = 2) at k = 3 is 1.0
    // + 0.1 × 3 = 1.3. Rows are in the order SOC, clay, bulk density, pH.
    SoilLevelTable t;
    const float base[4] = {0.010f, 0.10f, 1.0f, 5.0f};
    const float step[4] = {0.001f, 0.01f, 0.1f, 0.1f};
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 8; ++k) t.levels[p][k] = base[p] + step[p] * static_cast<float>(k);
    }
    return t;
}

// Each case is checked level by level to within 1e-6; equal ends give eight equal levels.
TEST(SoilLevels, EightEvenStepsFromTheMinimumToTheMaximum) {
    struct Case {
        float maximum, minimum;
        std::array<float, 8> levels;
    };
    const Case cases[] = {
        {1.7f, 1.0f, {1.0f, 1.1f, 1.2f, 1.3f, 1.4f, 1.5f, 1.6f, 1.7f}},
        {6.0f, 6.0f, {6.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f, 6.0f}},
        // A minimum above the maximum gives descending levels.
        {0.0f, 0.7f, {0.7f, 0.6f, 0.5f, 0.4f, 0.3f, 0.2f, 0.1f, 0.0f}},
    };
    for (const Case& c : cases) {
        const auto levels = vesk::analysis::SoilLevels(c.maximum, c.minimum);
        for (int k = 0; k < 8; ++k) EXPECT_NEAR(levels[k], c.levels[k], 1e-6) << c.maximum << " level " << k + 1;
    }
    // The text shows the range with four decimals, minimum first, then the eight levels joined by
    // " | ".
    EXPECT_EQ(vesk::analysis::SoilLevelText(1.7f, 1.0f, vesk::analysis::SoilLevels(1.7f, 1.0f)),
              "1.0000 -- 1.7000:  1.0000 | 1.1000 | 1.2000 | 1.3000 | 1.4000 | 1.5000 | 1.6000 | 1.7000");
}

// The expected values follow (value + clock) % 8 + 1: 0 + 0 gives 1, 7 + 0 gives 8, and 5 + 4 = 9
// gives 9 % 8 + 1 = 2.
TEST(Combinations, ADrawTakesTheLevelOfTheGeneratorValueShiftedByTheClock) {
    EXPECT_EQ(vesk::analysis::DrawnLevel(0, 0), 1);
    EXPECT_EQ(vesk::analysis::DrawnLevel(7, 0), 8);
    EXPECT_EQ(vesk::analysis::DrawnLevel(5, 4), 2);
    // A clock past the 32-bit range does not overflow the sum.
    EXPECT_EQ(vesk::analysis::DrawnLevel(32767, std::int64_t{1} << 40), (32767 + (std::int64_t{1} << 40)) % 8 + 1);
}

// The clock is fixed and the seed reset before each call, so both calls draw the same values. One
// Rand() after a fresh seed then reproduces the first draw, which becomes the first combination's
// SOC level.
TEST(Combinations, RandomLevelsLieInTheTableAndRepeatWithTheSameSeed) {
    const SoilLevelTable table = HandTable();
    vesk::platform::SetTimeSource([] { return std::time_t{1700000003}; });
    vesk::platform::SeedRand(11);
    const std::vector<SoilCombination> first = MakeCombinations(0, 40, table);
    vesk::platform::SeedRand(11);
    const std::vector<SoilCombination> again = MakeCombinations(0, 40, table);
    vesk::platform::SeedRand(11);
    int expectedFirstLevel = vesk::analysis::DrawnLevel(vesk::platform::Rand(), 1700000003);
    // Restores the real clock so later tests do not see the fixed time.
    vesk::platform::SetTimeSource(nullptr);

    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(first[0].levels[0], expectedFirstLevel);
    // The combination's order is SOC, clay, pH, bulk density; the table's
    // SOC, clay, bulk density, pH.
    static constexpr int kTableRow[4] = {0, 1, 3, 2};
    for (std::size_t i = 0; i < first.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            ASSERT_GE(first[i].levels[k], 1);
            ASSERT_LE(first[i].levels[k], 8);
            // Levels are 1-based, so the value is the table entry at index level − 1, taken from
            // the table row that kTableRow maps the position to.
            EXPECT_EQ(first[i].values[k], table.levels[kTableRow[k]][first[i].levels[k] - 1]);
            EXPECT_EQ(again[i].levels[k], first[i].levels[k]);
        }
    }
    // Zero requested samples give no combinations.
    EXPECT_TRUE(MakeCombinations(0, 0, table).empty());
}

// Mode 1 ignores the requested count of 500 and gives exactly two combinations: low SOC, high clay
// and low pH, then the opposite ends. Density sits at level 4 in both, but its value is the
// midpoint of the table's first and last levels.
TEST(Combinations, TheMostSensitiveFactorsAreTwoOppositeEndsWithTheMiddleDensity) {
    const std::vector<SoilCombination> c = MakeCombinations(1, 500, HandTable());
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].levels, (std::array<int, 4>{1, 8, 1, 4}));
    EXPECT_EQ(c[1].levels, (std::array<int, 4>{8, 1, 8, 4}));
    EXPECT_NEAR(c[0].values[0], 0.010, 1e-6);
    EXPECT_NEAR(c[0].values[1], 0.17, 1e-6);
    EXPECT_NEAR(c[0].values[2], 5.0, 1e-6);
    EXPECT_NEAR(c[1].values[2], 5.7, 1e-6);
    // (1.0 + 1.7) / 2, not level 4's 1.3.
    EXPECT_NEAR(c[0].values[3], 1.35, 1e-6);
    EXPECT_NEAR(c[1].values[3], 1.35, 1e-6);
}

// A selection with two crops, the second with a zero fertilizer rate. It is used for the file
// round trip, the crop words and every PreparedDrive.
SelectedCell TwoCropCell() {
    SelectedCell c;
    c.region = "840";
    c.cellName = "Snohomish_WA";
    c.cellId = 53061;
    c.systemCode = "1_3";
    c.systemArea = 200;
    c.databaseRoot = "\\ManureVESK\\Database\\UsDemo\\";
    c.regionName = "UsDemo";
    c.climateLocation = "\\ManureVESK\\Database\\UsDemo\\lib_clim\\2012\\seattle";
    c.year = 2012;
    c.ranges = {0.025f, 0.015f, 0.24f, 0.14f, 6.5f, 5.5f, 1.45f, 1.25f};
    c.longitude = -121.7f;
    c.latitude = 48.05f;
    c.nDeposition = 0.5f;
    c.crops = {{"121_274", "121", 150.0f}, {"135_280", "135", 0.0f}};
    return c;
}

// Floats are written with six decimals, so -121.7f shows as -121.699997 and 48.05f as 48.049999.
TEST(SelectedCellFile, ReadsBackWhatTheSelectionWrote) {
    TestDrive drive;
    const SelectedCell cell = TwoCropCell();
    drive.Write(vesk::analysis::SelectSitePath(), vesk::analysis::FormatSelectedCell(cell));
    EXPECT_EQ(drive.Read(vesk::analysis::SelectSitePath()),
              "840  Snohomish_WA  53061\n1_3  200.000000\n\\ManureVESK\\Database\\UsDemo\\  UsDemo\n"
              "\\ManureVESK\\Database\\UsDemo\\lib_clim\\2012\\seattle\n2012\n"
              "0.025000 0.015000 0.240000 0.140000 6.500000 5.500000 1.450000 1.250000\n"
              "-121.699997 48.049999 0.500000\n2\n121_274\n121\n150.000000\n135_280\n135\n0.000000\n");
    // Comparing the reformatted text, rather than the fields, checks the round trip without
    // comparing floats directly.
    SelectedCell read;
    std::string problem;
    ASSERT_TRUE(vesk::analysis::ReadSelectedCell(read, problem, "Can not open "));
    EXPECT_EQ(vesk::analysis::FormatSelectedCell(read), vesk::analysis::FormatSelectedCell(cell));

    // More crops than a system holds is refused, naming the file.
    drive.Write(vesk::analysis::SelectSitePath(), "a b 1\n1 2\nr n\nc\n2000\n1 1 1 1 1 1 1 1\n0 0 0\n4\n");
    EXPECT_FALSE(vesk::analysis::ReadSelectedCell(read, problem, "Can not open "));
    EXPECT_NE(problem.find("SelectSite.txt"), std::string::npos);
    EXPECT_NE(problem.find("the number of crops 4 is outside 0 to 3"), std::string::npos) << problem;
}

// The planting word lists every crop's planting_harvest word after a "/". The crop with rate 0 is
// absent from the fertilization word, and with no crops both words are "0".
TEST(SelectedCellFile, TheCropWordsCarryEveryCropAndItsFertilizer) {
    SelectedCell cell = TwoCropCell();
    EXPECT_EQ(vesk::analysis::PlantingHarvestWord(cell), "/121_274/135_280");
    EXPECT_EQ(vesk::analysis::FertilizationWord(cell), "/121_3_150");
    cell.crops.clear();
    EXPECT_EQ(vesk::analysis::PlantingHarvestWord(cell), "0");
    EXPECT_EQ(vesk::analysis::FertilizationWord(cell), "0");
}

// A 365-day library year of the example's layout.
std::string LibraryYear() {
    std::string text = "Test weather 2012: day, Tmax (C), Tmin (C), precipitation (cm)\n";
    for (int d = 1; d <= 365; ++d) text += std::to_string(d) + " 20.0 10.0 0.10\n";
    return text;
}

// The TestDrive member is built before the constructor body runs, so every write below goes to the
// scratch drive.
struct PreparedDrive {
    TestDrive drive;
    PreparedDrive(const std::string& levels) {
        EXPECT_TRUE(vesk::siteinput::LayBundledLibrary());
        const SelectedCell cell = TwoCropCell();
        drive.Write(cell.climateLocation, LibraryYear());
        drive.Write(vesk::analysis::SelectSitePath(), vesk::analysis::FormatSelectedCell(cell));
        drive.Write(vesk::analysis::SoilLevelPath(), levels);
    }
};

// Asks for three random samples in mode 0. Each combination takes four consecutive draws, so
// combination i uses draws 4(i − 1) to 4(i − 1) + 3, and twelve draws cover all three.
TEST(PrepareMonteCarloSamples, WritesTheCellsInputsTheCombinationsAndTheIndex) {
    PreparedDrive d(vesk::analysis::FormatSoilLevels(3, HandTable()));
    vesk::platform::SetTimeSource([] { return std::time_t{8}; });
    vesk::platform::SeedRand(3);
    vesk::analysis::PrepareMonteCarloSamples(0);
    vesk::platform::SeedRand(3);
    std::vector<int> draws;
    for (int k = 0; k < 12; ++k) draws.push_back(vesk::analysis::DrawnLevel(vesk::platform::Rand(), 8));
    vesk::platform::SetTimeSource(nullptr);
    EXPECT_TRUE(d.drive.messages().Messages().empty());

    // The index line holds the sample count, the system code, the region and the latitude.
    EXPECT_EQ(d.drive.Read(vesk::analysis::CombinationIndexPath()), "3 1_3 840 48.049999\n");
    for (int i = 1; i <= 3; ++i) {
        std::istringstream in(d.drive.Read(vesk::analysis::CombinationPath(i)));
        float values[4];
        int levels[4];
        for (float& v : values) in >> v;
        for (int& l : levels) in >> l;
        // The values are checked at positions 0, 2 and 3: SOC, pH and bulk density in the
        // combination's order.
        const int* drawn = &draws[static_cast<std::size_t>(4 * (i - 1))];
        EXPECT_EQ((std::array<int, 4>{levels[0], levels[1], levels[2], levels[3]}),
                  (std::array<int, 4>{drawn[0], drawn[1], drawn[2], drawn[3]}));
        EXPECT_NEAR(values[0], 0.010 + 0.001 * (levels[0] - 1), 1e-6);
        EXPECT_NEAR(values[2], 5.0 + 0.1 * (levels[2] - 1), 1e-5);
        EXPECT_NEAR(values[3], 1.0 + 0.1 * (levels[3] - 1), 1e-5);
    }
    // No combination beyond the requested three is written.
    EXPECT_FALSE(vesk::platform::FileExists(vesk::analysis::CombinationPath(4)));

    // The maize's urea on its planting day, both crops sown, and the cell's
    // latitude in the degree days: 4199.7 - 65.151 x 48 = 1072.452.
    const std::string fert = d.drive.Read("\\ManureVESK\\Result\\Inputs\\FarmCrop_1\\fert-1");
    EXPECT_EQ(vesk::testing::Lines(fert)[0], "1");
    EXPECT_EQ(vesk::testing::Lines(fert)[1].substr(0, 4), "121 ");
    EXPECT_EQ(vesk::testing::Lines(fert)[2].substr(0, 30), "0.000000 0.000000 150.000000 0");
    const std::string crop = d.drive.Read("\\ManureVESK\\Result\\Inputs\\FarmCrop_1\\crop-1");
    EXPECT_EQ(vesk::testing::Lines(crop)[0], "2");
    EXPECT_NE(crop.find("1072.45"), std::string::npos) << crop;
    // The engine's regional mode finds its soil and a cell without a farm.
    EXPECT_TRUE(vesk::platform::FileExists("\\ManureVESK\\Result\\Inputs\\soil-1"));
    EXPECT_EQ(d.drive.Read("\\ManureVESK\\Result\\Inputs\\soil-A1"), d.drive.Read("\\ManureVESK\\Result\\Inputs\\soil-1"));
    EXPECT_EQ(d.drive.Read("\\ManureVESK\\Result\\Inputs\\TotalFeedLots_1").substr(0, 1), "0");
}

// With zero samples, mode 0 writes an index with count 0 and no combination file. Mode 1 then
// writes its two fixed combinations and an index starting with "2 ".
TEST(PrepareMonteCarloSamples, MostSensitiveFactorsAndNoSamples) {
    PreparedDrive d(vesk::analysis::FormatSoilLevels(0, HandTable()));
    vesk::analysis::PrepareMonteCarloSamples(0);
    EXPECT_EQ(d.drive.Read(vesk::analysis::CombinationIndexPath()), "0 1_3 840 48.049999\n");
    EXPECT_FALSE(vesk::platform::FileExists(vesk::analysis::CombinationPath(1)));
    vesk::analysis::PrepareMonteCarloSamples(1);
    // Each combination file holds the four values with six decimals on one line and the four
    // levels on the next.
    EXPECT_EQ(d.drive.Read(vesk::analysis::CombinationPath(1)), "0.010000 0.170000 5.000000 1.350000\n1 8 1 4\n");
    EXPECT_EQ(d.drive.Read(vesk::analysis::CombinationPath(2)), "0.017000 0.100000 5.700000 1.350000\n8 1 8 4\n");
    EXPECT_EQ(d.drive.Read(vesk::analysis::CombinationIndexPath()).substr(0, 2), "2 ");
}

// Each case removes one input. The preparation must leave by ExitRequested with a nonzero status,
// its last message naming the file, and with no index file written.
TEST(PrepareMonteCarloSamples, AMissingFileEndsTheProcessAsAFailureWithItsMessage) {
    struct Case {
        const char* remove;
        const char* message;
    };
    const Case cases[] = {{"SelectSite.txt", "Can not open \\ManureVESK\\Result\\Inter\\SelectSite.txt."},
                          {"MonteCarlo.txt", "2. Can not open \\ManureVESK\\Result\\Inter\\MonteCarlo.txt."}};
    for (const Case& c : cases) {
        PreparedDrive d(vesk::analysis::FormatSoilLevels(2, HandTable()));
        vesk::platform::RemoveFile(std::string("\\ManureVESK\\Result\\Inter\\") + c.remove);
        try {
            vesk::analysis::PrepareMonteCarloSamples(0);
            ADD_FAILURE() << "went on without " << c.remove;
        } catch (const vesk::platform::ExitRequested& exit) {
            EXPECT_NE(exit.status, 0);
        }
        EXPECT_EQ(d.drive.messages().Messages().back().text, c.message);
        EXPECT_FALSE(vesk::platform::FileExists(vesk::analysis::CombinationIndexPath()));
    }
}

// A cell's engine input that cannot be written ends the preparation with
// its message, as any file it writes does: a failed write was shown and the
// preparation went on, and the samples then ran on the previous inputs.
TEST(PrepareMonteCarloSamples, ACellInputThatCannotBeWrittenEndsTheProcessNamingIt) {
    const std::string inputs = "\\ManureVESK\\Result\\Inputs\\";
    const struct {
        const char* failing;  // VESK_FAIL_WRITE: a writer's temporary name, or the scratch weather source
        std::string file;
    } cases[] = {
        {".site.part", inputs + "site"},
        {"RegionClimateSource.tmp", "\\ManureVESK\\Result\\Inter\\RegionClimateSource.tmp"},
        {"FarmCrop_1/.crop-1.part", inputs + "FarmCrop_1\\crop-1"},
        {".ManureGraze.txt.part", inputs + "ManureGraze.txt"},
        {".soil-1.part", inputs + "soil-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        PreparedDrive d(vesk::analysis::FormatSoilLevels(2, HandTable()));
        vesk::platform::ScopedWriteFailure full(c.failing);
        EXPECT_THROW(vesk::analysis::PrepareMonteCarloSamples(0), vesk::platform::ExitRequested);
        ASSERT_FALSE(d.drive.messages().Messages().empty());
        EXPECT_EQ(d.drive.messages().Messages().back().text, "Cannot create " + c.file + ": No space left on device");
        EXPECT_FALSE(vesk::platform::FileExists(vesk::analysis::CombinationIndexPath()));
    }
}

// Reads the second line of the example region's cell list, the line after its header.
TEST(GridCellRecord, TakesEachFieldByItsPlaceInTheDatabaseRow) {
    // A row of the example region's generated cell list.
    std::ifstream in(VESK_SOURCE_DIR "/data/examples/region-usdemo/Database/UsDemo/GIS/UsDemo_1.txt");
    std::string header, row;
    std::getline(in, header);
    std::getline(in, row);
    vesk::analysis::GridCellRecord r;
    ASSERT_EQ(vesk::analysis::ParseGridCellRecord(row, r), "");
    EXPECT_EQ(r.id, 53033);
    EXPECT_EQ(r.country, 840);
    EXPECT_EQ(r.countryName, "King_WA");
    EXPECT_FLOAT_EQ(r.longitude, -121.81f);
    EXPECT_FLOAT_EQ(r.latitude, 47.49f);
    EXPECT_EQ(r.climateFile, "seattle");
    EXPECT_FLOAT_EQ(r.nDeposition, 0.5f);
    EXPECT_EQ(r.soil, (std::array<float, 8>{0.025f, 0.015f, 0.24f, 0.14f, 6.5f, 5.5f, 1.45f, 1.25f}));
    EXPECT_EQ(r.column, 116);
    EXPECT_EQ(r.row, 85);
    EXPECT_EQ(r.regionCode, 4);

    // The fifteen fields of an older layout, and a word in a number's place.
    EXPECT_EQ(vesk::analysis::ParseGridCellRecord("1 2 A 1 2 c 0.5 1 1 1 1 1 1 1 1", r),
              "it holds 15 fields, not the 19 of a cell row");
    EXPECT_EQ(vesk::analysis::ParseGridCellRecord("1 2 A 1 2 c 0.5 deep 1 1 1 1 1 1 1 1 3 4 5", r),
              "field 8 (Snow) \"deep\" is not a number");
}

}  // namespace

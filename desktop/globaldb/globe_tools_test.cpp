/*
 * Tests the grid and table tools of the global database, each through files written to a
 * TestDrive. They cover: converting half-degree ASCII grids into one value per listed cell;
 * reducing 5-minute maps to half-degree means and soil extremes; building Globe_1 to Globe_5;
 * cutting continent and country tables; snowpack; and the nation and USA tables. Most tests call
 * one tool and compare its written text and ToolResult. The round-trip test chains grids, columns,
 * Globe_1 to Globe_3, a continent `_1` and the country cut, then reads the values back.
 */
#include "vesk/globaldb/globe_tools.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/recording_canvas.h"

namespace vesk::globaldb {
namespace {

using testing::Lines;
using testing::TestDrive;

const Database kDb{"\\ManureVESK", 3};

// A half-degree grid of -9999 with the given cells set.
std::string Grid(const std::map<std::pair<int, int>, float>& cells) {
    // A 720 × 360 half-degree grid from (-180, -90); cells are keyed (row, column), and row 0 is
    // the northernmost row.
    std::string text = "ncols 720\nnrows 360\nxllcorner -180\nyllcorner -90\ncellsize 0.5\nNODATA_value -9999\n";
    // Reserves room for about six characters per value.
    text.reserve(text.size() + 360 * 720 * 6);
    char buf[32];
    for (int r = 0; r < kGridRows; ++r) {
        for (int c = 0; c < kGridCols; ++c) {
            auto it = cells.find({r, c});
            // Absent cells are written as -9999, the grid's no-data value.
            std::snprintf(buf, sizeof buf, "%g ", it == cells.end() ? -9999.0f : it->second);
            text += buf;
        }
        text += '\n';
    }
    return text;
}

// Shortens GlobePath for this file's root.
std::string Globe(std::string_view rest) { return GlobePath(kDb, rest); }

// Lon 10.25 gives column (10.25 + 180) / 0.5 - 0.5 = 380, and lat 39.75 gives row (90 - 39.75) /
// 0.5 - 0.5 = 100. Records 2 and 4 share cell (0, 0), and record 3 is cell (359, 719).
TEST(GridConverter, EachRecordGetsItsOwnCellInListOrder) {
    TestDrive drive;
    // Row 0 (89.75), row 100 (39.75), row 359 (-89.75); the list is out of scan order.
    drive.Write(Globe("GlobeData_1_sources\\GlobeCountryIndex.txt"),
                "1 10.25 39.75 0 0 0 A\n2 -179.75 89.75 0 0 0 B\n3 179.75 -89.75 0 0 0 C\n4 -179.75 89.75 0 0 0 D\n");
    // The 99 one row below (0, 0) must not reach records 2 and 4.
    drive.Write(Globe("GlobeData_1_sources\\30Minute_maps\\Manure_30minute\\M_GRPAS_30min.MAP"),
                Grid({{{100, 380}, 12.5f}, {{0, 0}, 3.0f}, {{1, 0}, 99.0f}}));
    ToolResult r = ConvertMapToSingleItem(kDb);
    ASSERT_TRUE(r.ok) << r.message;
    // Cell (0,0) keeps its own row's value, never the row below; -9999 is written 0.
    EXPECT_EQ(drive.Read(SingleColumnFile(kDb, "M_GRPAS_30min")),
              "1 12.500000\n2 3.000000\n3 0.000000\n4 3.000000\n");
}

TEST(GridConverter, RecordAtNoCellCentreStopsNamingTheRecord) {
    TestDrive drive;
    // Lon 10.5 lies on a cell edge, not a centre (.25 or .75), so record 2 is refused.
    drive.Write(Globe("GlobeData_1_sources\\GlobeCountryIndex.txt"), "1 10.25 39.75 0 0 0 A\n2 10.5 39.75 0 0 0 B\n");
    drive.Write(Globe("GlobeData_1_sources\\30Minute_maps\\Manure_30minute\\M_GRPAS_30min.MAP"), Grid({}));
    drive.Write(SingleColumnFile(kDb, "M_GRPAS_30min"), "old\n");
    ToolResult r = ConvertMapToSingleItem(kDb);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("GlobeCountryIndex.txt line 2: cell 2"), std::string::npos) << r.message;
    // The earlier column file stays as it was.
    EXPECT_EQ(drive.Read(SingleColumnFile(kDb, "M_GRPAS_30min")), "old\n");
}

TEST(GridConverter, CropListOutOfSequenceEndsTheProgram) {
    TestDrive drive;
    // IDs 7 then 3 break the sequence at the second record.
    drive.Write(Globe("CountryListFile.txt"), "7 10.25 39.75 0 A\n3 10.75 39.75 0 B\n");
    ToolResult r = ConvertGridToColumn({Globe("CountryListFile.txt"), 5, true}, Globe("g.asc"), Globe("GIS\\x"));
    // The first call fails because the grid file does not exist yet.
    EXPECT_TRUE(r.fatal);  // the grid is missing
    drive.Write(Globe("g.asc"), Grid({}));
    r = ConvertGridToColumn({Globe("CountryListFile.txt"), 5, true}, Globe("g.asc"), Globe("GIS\\x"));
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(r.message, "Data error at 2 in file " + Globe("CountryListFile.txt"));
}

// Only the normalization map exists; maize is written as an empty column and the run still
// succeeds.
TEST(GridConverter, MissingFertilizerMapLeavesAnEmptyColumnAndGoesOn) {
    TestDrive drive;
    drive.Write(Globe("GlobeData_1_sources\\GlobeCountryIndex.txt"), "1 -179.75 89.75 0 0 0 A\n");
    drive.Write(Globe("GlobeData_1_sources\\FertilizerRate_30minute\\f_normalization.asc"), Grid({{{0, 0}, 0.5f}}));
    ToolResult r = ConvertFertilizerMaps(kDb);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(drive.Read(Globe("GIS\\FertColumn_maize")), "");
    EXPECT_EQ(drive.Read(Globe("GIS\\FertColumn_normalization")), "1 0.500000\n");
}

// Cells 1 and 2 lie in continent 1 and cell 3 in continent 4; a firstId other than "1" puts the
// list out of sequence.
void WriteRegionList(TestDrive& drive, const std::string& firstId = "1") {
    drive.Write(Globe("RegionListFile.txt"), firstId +
                                                 " 25.25 -30.75 241 410 1 33 South_Africa\n"
                                                 "2 25.75 -30.75 241 411 1 34 Namibia\n"
                                                 "3 -100.25 40.25 99 159 4 1 UnitedStates\n");
}

// A 5-minute map for a half-degree grid of 2 x 2 cells (12 x 12 fine
// values), block by block: value(block, fine row a, fine column b).
std::string FineMap(const std::function<float(int, int, int)>& value) {
    // The block index is (r / 6) × 2 + c / 6, so blocks 0 and 1 form the top half-degree row. For
    // example, r 7 and c 11 give block 3 with a = 1 and b = 5.
    std::string text;
    for (int r = 0; r < 12; ++r) {
        for (int c = 0; c < 12; ++c) text += FormatText("%g ", value((r / 6) * 2 + c / 6, r % 6, c % 6));
        text += '\n';
    }
    return text;
}
// The trailing 2, 2 give the 2 × 2 half-degree grid that FineMap fills.
const Database kSmallGrid{"\\ManureVESK", 3, 2, 2};

TEST(FiveMinuteMaps, MeanOfThePositiveValuesOfEachBlock) {
    TestDrive drive;
    const std::string source = Globe("GlobeData_1_sources\\5minute_maps\\Manure_rate\\M_GRPAS.MAP");
    // Block 0: -10 .. 25, whose positives 1 .. 25 average 13; block 1 nothing
    // positive; block 2 all 2.5; block 3 a single 7 among no-data values.
    const std::string values = FineMap([](int block, int a, int b) -> float {
        switch (block) {
            case 0: return static_cast<float>(6 * a + b - 10);
            // Only zeros and negatives, so the mean comes out 0.00.
            case 1: return a == 0 ? 0.0f : -3.0f;
            case 2: return 2.5f;
            default: return a == 5 && b == 5 ? 7.0f : -9999.0f;
        }
    });
    // ncols 12 is 6 fine columns for each of the 2 half-degree columns.
    drive.Write(source, "ncols 12\nnrows 12\nxllcorner -180\nyllcorner -90\ncellsize 0.08333\nNODATA_value -9999\n" + values);
    ToolResult r = FiveMinuteToHalfDegreeMean(kSmallGrid);
    ASSERT_TRUE(r.ok) << r.message;
    // Half-degree rows are written top first: blocks 0 and 1, then 2 and 3.
    EXPECT_EQ(drive.Read(Globe("M_GRPAS_30min.MAP")),
              "ncols         2\nnrows         2\nxllcorner     -180\nyllcorner     -90\ncellsize      0.5\n"
              "no_data       0\n    13.00      0.00 \n     2.50      7.00 \n");

    // A row width the blocks do not cover, or a map that ends early, is refused
    // and the previous output stays.
    drive.Write(source, "ncols 10\nnrows 12\nxllcorner -180\nyllcorner -90\ncellsize 0.08333\nNODATA_value -9999\n" + values);
    r = FiveMinuteToHalfDegreeMean(kSmallGrid);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("ncols must be 12"), std::string::npos) << r.message;
    std::string sevenRows;
    // Seven fine rows leave the map short in row 8.
    for (int k = 0; k < 7; ++k) sevenRows += Lines(values)[k] + "\n";
    drive.Write(source, "ncols 12\nnrows 12\nxllcorner -180\nyllcorner -90\ncellsize 0.08333\nNODATA_value -9999\n" + sevenRows);
    r = FiveMinuteToHalfDegreeMean(kSmallGrid);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("ends in the 5-minute row 8"), std::string::npos) << r.message;
    // The output from the first, good run survives both refusals.
    EXPECT_NE(drive.Read(Globe("M_GRPAS_30min.MAP")).find("13.00"), std::string::npos);

    // A missing source is fatal, unlike the refusals above.
    std::filesystem::remove(platform::ResolvePath(source));
    r = FiveMinuteToHalfDegreeMean(kSmallGrid);
    EXPECT_TRUE(r.fatal);
    EXPECT_NE(r.message.find("Cannot open"), std::string::npos);
}

TEST(FiveMinuteMaps, SoilMaximumAndMinimumPerBlockDrawnAsRead) {
    TestDrive drive;
    // Block 0 falls 36 .. 1; block 1 no data only; block 2 all above 1000;
    // block 3 -5 but for one 4 (a negative minimum becomes half the maximum).
    drive.Write(Globe("GlobeData_1_sources\\5minute_maps\\Soil_clay_SOC\\GlobeSOC_5min.MAP"),
                FineMap([](int block, int a, int b) -> float {
                    switch (block) {
                        // Block 0's values fall from 36 to 1, giving 0.36 and 0.01 after the 0.01
                        // scaling.
                        case 0: return static_cast<float>(36 - 6 * a - b);
                        case 1: return -9999.0f;
                        case 2: return 2000.0f;
                        default: return a == 2 && b == 3 ? 4.0f : -5.0f;
                    }
                }));
    platform::RecordingCanvas dc;
    ToolResult r = SoilMapToMaxMin(kSmallGrid, dc);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "");
    // Block 2's all-2000 values come out as 20 and 10; block 3 gives a maximum of 0.04 and a
    // minimum of 0.02.
    EXPECT_EQ(drive.Read(Globe("Lib_map\\SOCmax.MAP")), "   0.3600    0.0000 \n  20.0000    0.0400 \n");
    EXPECT_EQ(drive.Read(Globe("Lib_map\\SOCmin.MAP")), "   0.0100    0.0000 \n  10.0000    0.0200 \n");

    // The grey field, then every value as a 5 x 5 square from (55, 205), rows and columns counted from 1.
    const auto fills = dc.OpsOfKind(platform::CanvasOpKind::FillSolidRect);
    // One square for each of the 12 × 12 fine values, after the grey field.
    ASSERT_EQ(fills.size(), 1u + 144u);
    EXPECT_EQ(fills[0].args[0], 45);
    // Squares follow the background in row-major order of the fine grid.
    const auto square = [&](int row, int column) { return fills[1 + 12 * row + column]; };
    EXPECT_EQ(square(0, 0).args[0], 55);
    EXPECT_EQ(square(0, 0).args[1], 205);
    EXPECT_EQ(square(0, 0).args[2], 5);
    // x is 5 × (column + 1) + 50 and y is 5 × (row + 1) + 200, so row 7, column 11 is at (110,
    // 240).
    EXPECT_EQ(square(7, 11).args[0], 5 * 12 + 50);
    EXPECT_EQ(square(7, 11).args[1], 5 * 8 + 200);
    const auto colour = [&](int row, int column) { return static_cast<platform::ColorRef>(square(row, column).args[4]); };
    EXPECT_EQ(colour(0, 0), platform::MakeRgb(255, 75, 75));    // 36: t = 180
    EXPECT_EQ(colour(0, 6), platform::MakeRgb(10, 90, 90));     // no data
    EXPECT_EQ(colour(6, 0), platform::MakeRgb(255, 0, 0));      // 2000, clamped
    EXPECT_EQ(colour(6, 6), platform::MakeRgb(230, 230, 255));  // -5: t = 25

    // A small view: only the squares it shows are drawn.
    platform::RecordingCanvas corner({0, 0, 60, 150});
    ASSERT_TRUE(SoilMapToMaxMin(kSmallGrid, corner).ok);
    const auto drawn = corner.OpsOfKind(platform::CanvasOpKind::FillSolidRect);
    EXPECT_EQ(drawn.size(), 1u + 7u * 4u);

    std::filesystem::remove(platform::ResolvePath(Globe("GlobeData_1_sources\\5minute_maps\\Soil_clay_SOC\\GlobeSOC_5min.MAP")));
    platform::RecordingCanvas none;
    r = SoilMapToMaxMin(kSmallGrid, none);
    EXPECT_TRUE(r.fatal);
    EXPECT_NE(r.message.find("Cannot open"), std::string::npos);
}

// Hand values of one block: the maximum and minimum over all 36 values, the
// first one of the block counted toward both (times 0.01).
TEST(FiveMinuteMaps, SoilMinimumAndMaximumCountEveryValueOfTheBlock) {
    // Each case fills all four blocks alike and checks block 0's extremes, and block 1's minimum
    // too.
    struct Case {
        const char* block;
        std::function<float(int)> value;  // of the k-th value of the block, 0..35, row by row
        const char* max;
        const char* min;
    } cases[] = {
        {"1, then 2s", [](int k) { return k == 0 ? 1.0f : 2.0f; }, "0.0200", "0.0100"},
        {"rising 1..36", [](int k) { return static_cast<float>(k + 1); }, "0.3600", "0.0100"},
        {"falling 36..1", [](int k) { return static_cast<float>(36 - k); }, "0.3600", "0.0100"},
        {"one 5 among 7s, last", [](int k) { return k == 35 ? 5.0f : 7.0f; }, "0.0700", "0.0500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        TestDrive drive;
        // Every block of the 2 x 2 grid alike.
        drive.Write(Globe("GlobeData_1_sources\\5minute_maps\\Soil_clay_SOC\\GlobeSOC_5min.MAP"),
                    FineMap([&](int, int a, int b) { return c.value(6 * a + b); }));
        platform::RecordingCanvas dc;
        ASSERT_TRUE(SoilMapToMaxMin(kSmallGrid, dc).ok);
        const std::string maxRow = Lines(drive.Read(Globe("Lib_map\\SOCmax.MAP")))[0];
        const std::string minRow = Lines(drive.Read(Globe("Lib_map\\SOCmin.MAP")))[0];
        EXPECT_EQ(std::string(Tokens(maxRow)[0]), c.max);
        EXPECT_EQ(std::string(Tokens(minRow)[0]), c.min);
        EXPECT_EQ(std::string(Tokens(minRow)[1]), c.min);
    }
}

TEST(GlobeBuilders, Globe1To3FromTheListAndColumns) {
    TestDrive drive;
    WriteRegionList(drive);
    // Globe_1 holds a title line and then one line per listed cell.
    ASSERT_TRUE(CreateGlobe1(kDb).ok);
    auto g1 = Lines(drive.Read(Globe("GIS\\Globe_1.txt")));
    ASSERT_EQ(g1.size(), 4u);
    EXPECT_EQ(g1[0], kGlobe1Title);
    // Fixed widths: ID, name, continent 4, country 1, lon, lat, row 99, column 159.
    EXPECT_EQ(g1[3], "       3               UnitedStates        4        1  -100.25    40.25   99  159");

    drive.Write(SingleColumnFile(kDb, "AtmoNdeposit_30min.asc"), "1 0.5\n2 1.25\n3 2\n");
    ASSERT_TRUE(CreateGlobe2(kDb).ok);
    // Cell 2's climate file is "2_2000" and its deposition is written with two decimals.
    EXPECT_EQ(Lines(drive.Read(Globe("GIS\\Globe_2.txt")))[2], "       2       2_2000     1.25");

    const char* items[] = {"GlobeSOCMax_30min.map", "GlobeSOCMin_30min.map", "GlobeClayMax_30min.map",
                           "GlobeClayMin_30min.map", "GlobePHMax_30min.map", "GlobePHMin_30min.map",
                           "GlobeDensityMin_30min.map"};
    // Each item gets i + 1 for cell 1; SOCMax and ClayMax are then overwritten, and DensityMax
    // comes from CalculateSoilDensity.
    for (int i = 0; i < 7; ++i)
        drive.Write(SingleColumnFile(kDb, items[i]), "1 " + std::to_string(i + 1) + "\n2 0.01\n3 0.6\n");
    // Clay 0.6 with SOC 0.01 gives 1.6502; a zero gives 0.
    drive.Write(SingleColumnFile(kDb, "GlobeClayMax_30min.map"), "1 0\n2 0.6\n3 0.6\n");
    drive.Write(SingleColumnFile(kDb, "GlobeSOCMax_30min.map"), "1 0.02\n2 0.01\n3 0\n");
    ASSERT_TRUE(CalculateSoilDensity(kDb).ok);
    auto density = Lines(drive.Read(SingleColumnFile(kDb, "GlobeDensityMax_30min.map")));
    // Cell 1 has clay 0, so its density is 0.
    EXPECT_EQ(density[0], "1 0.000000");
    EXPECT_NEAR(std::stod(density[1].substr(2)), 1.6502, 0.00005);
    ASSERT_TRUE(CreateGlobe3(kDb).ok);
    auto g3 = Lines(drive.Read(Globe("GIS\\Globe_3.txt")));
    EXPECT_EQ(g3[0], "Grid_ID\tSOC (kg C/kg soil)\tClay fraction\tpH\t\tBulk density (mg/cm3)");
    // Cell 2: SOCMax, SOCMin, ClayMax (0.6), ClayMin, PHMax and PHMin with four decimals, then
    // DensityMax 1.65 and DensityMin with two.
    EXPECT_EQ(g3[3], "       2   0.0100   0.0100   0.6000   0.0100     0.01     0.01     1.65     0.01");
}

TEST(GlobeBuilders, FaultsAreReportedNamingTheFile) {
    TestDrive drive;
    WriteRegionList(drive, "5");
    ToolResult r = CreateGlobe1(kDb);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message.substr(0, 9), "Error in ");
    // The message quotes the values of the record whose ID broke the sequence.
    EXPECT_NE(r.message.find("at 0 33 25.250000 -30.750000"), std::string::npos) << r.message;

    // A short column file is refused naming the file and line.
    for (const auto& c : FertilizerColumns())
        drive.Write(Globe(std::string("GlobeData_2_processed\\FertColumn_") + c.name), "1 1\n2 2.5\n3 3\n");
    drive.Write(Globe("GlobeData_2_processed\\FertColumn_rice"), "1 1\n2 2\n");
    r = CreateGlobe5(kDb);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("FertColumn_rice ends at line 2"), std::string::npos) << r.message;
    drive.Write(Globe("GlobeData_2_processed\\FertColumn_rice"), "1 1\n2 2\n3 3\n");
    ASSERT_TRUE(CreateGlobe5(kDb).ok);
    auto g5 = Lines(drive.Read(Globe("GIS\\Globe_5.txt")));
    ASSERT_EQ(g5.size(), 6u);
    // Globe_5 has three header lines; the third begins with the crop-type row.
    EXPECT_EQ(g5[2].substr(0, 18), "    Crop        1 ");
    // The 44th column has four decimals after one more blank.
    EXPECT_EQ(g5[4].substr(g5[4].size() - 20), "      2.5    2.5000 ");
}

TEST(Extraction, ContinentCutRefusesAShortTable) {
    TestDrive drive;
    WriteRegionList(drive);
    ASSERT_TRUE(CreateGlobe1(kDb).ok);
    // Africa_1 gets a header line and cells 1 and 2, the continent-1 cells of Globe_1.
    ASSERT_TRUE(ContinentCut(kDb, 1).ok);
    EXPECT_EQ(Lines(drive.Read(Globe("Africa_1.txt"))).size(), 3u);
    ASSERT_TRUE(ContinentCut(kDb, 0).ok);
    // Continent 0 gives a blank name and a header-only table.
    EXPECT_EQ(Lines(drive.Read(Globe(" _1.txt"))).size(), 1u);
    ToolResult r = ContinentCut({"\\ManureVESK", 4}, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Globe_1.txt line 4: expected cell 4 of 4"), std::string::npos) << r.message;
}

// The same layout as the map test's row, with SOC fixed at 0.03.
std::string CellLine(int id, int country, const char* name, int col, int row) {
    return FormatText("%d %d %s %.2f %.2f %d_2000 1.5 0 0.03 0.01 0.4 0.2 7.5 6 1.5 1.3 %d %d 1\n", id, country, name,
                  CellLongitude(col), CellLatitude(row), id, col, row);
}

// Africa's parts for CountryCut: cells 1 and 3 belong to country 33, and only they get climate
// files.
void WriteContinent(TestDrive& drive) {
    const std::string c = "Africa";
    auto f = [&](int part) { return ContinentFile(kDb, c, part); };
    drive.Write(f(1), std::string(kCellRowHeader) + "\n" + CellLine(1, 33, "South_Africa", 410, 241) +
                          CellLine(2, 34, "Namibia", 411, 241) + CellLine(3, 33, "South_Africa", 412, 241));
    const std::string rows = "2 maize pasture\n0 1 12\n";
    drive.Write(f(2), "VESK_global_data_2: crop acreage (ha)\n" + rows + "1 100 200\n2 300 400\n3 500 600\n");
    drive.Write(f(3), "t\n2 maize past\nCrop 1 12\n1 10 20\n2 30 40\n3 50 60\n");
    drive.Write(f(4), "t\n1 5\n2 6\n3 7.5\n");
    // Tokens such as 120_280 are carried as text, not parsed as numbers.
    drive.Write(f(5), "t\n" + rows + "1 120_280 0\n2 1 2\n3 130_270 0\n");
    drive.Write(f(6), "t\n" + rows + "1 130 0\n2 1 2\n3 131 0\n");
    drive.Write(f(7), "t\n" + rows + "1 0 50\n2 1 2\n3 0 60\n");
    for (int id : {1, 3}) drive.Write(GlobePath(kDb, FormatText("Africa\\Lib_clim\\2000\\Africa_%d_2000_2000", id)), "clim\n");
}

TEST(Extraction, CountryCutCopiesTheCountrysRowsAndClimate) {
    TestDrive drive;
    WriteContinent(drive);
    std::vector<int> progress;
    // Index 22 picks South_Africa here; progress is reported once per continent cell, so three
    // cells give 33, 66 and 100.
    ToolResult r = CountryCut(kDb, 1, 22, [&](int p) { progress.push_back(p); });
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(progress, (std::vector<int>{33, 66, 100}));
    auto one = Lines(drive.Read(CountryFile(kDb, "South_Africa", 1)));
    ASSERT_EQ(one.size(), 3u);
    EXPECT_EQ(one[0], kCellRowHeader);
    CellRow cell;
    ASSERT_TRUE(ParseCellRow(one[2], cell));
    EXPECT_EQ(cell.id, 3);
    EXPECT_EQ(cell.column, 412);
    // The title is kept, the names and types are rewritten in fixed widths, and only cells 1 and 3
    // follow.
    EXPECT_EQ(Lines(drive.Read(CountryFile(kDb, "South_Africa", 2))),
              (std::vector<std::string>{"VESK_global_data_2: crop acreage (ha)", "       2    maize  pasture ",
                                        "       2               1              12 ",
                                        "       1      100      200 ", "       3      500      600 "}));
    EXPECT_EQ(Lines(drive.Read(CountryFile(kDb, "South_Africa", 4)))[2], "       3     7.50");
    // Africa_3_2000_2000 is copied under the country's name.
    EXPECT_EQ(drive.Read(GlobePath(kDb, "South_Africa_3_2000_2000")), "clim\n");

    // A country listed under the continent but holding none of its cells
    // is refused, writing nothing.
    r = CountryCut(kDb, 1, 1);  // Algeria
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fatal);
    EXPECT_NE(r.message.find("No cell of Algeria in"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Africa_1.txt"), std::string::npos) << r.message;
    EXPECT_FALSE(platform::FileExists(CountryFile(kDb, "Algeria", 1)));

    // A row whose IDs differ between the files ends the program.
    drive.Write(ContinentFile(kDb, "Africa", 4), "t\n1 5\n9 6\n3 7.5\n");
    r = CountryCut(kDb, 1, 22);
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(r.message, "Cell ID inconsistency for cell 2");
    // A missing continent is refused naming the file.
    r = CountryCut(kDb, 2, 1);
    EXPECT_TRUE(r.fatal);
    EXPECT_NE(r.message.find("Asia_1.txt"), std::string::npos);
}

TEST(Snowpack, ExtractionRefusesACellMissingFromGlobe6) {
    TestDrive drive;
    // Oceania's cells are 2 and 4, but Globe_6 below stops at cell 3.
    drive.Write(ContinentFile(kDb, "Oceania", 1), "h\n" + CellLine(2, 5, "Australia", 1, 1) + CellLine(4, 5, "Australia", 2, 1));
    drive.Write(Globe("Globe_6.txt"), "h\n1 0.5 0\n2 0.25 2 1 2\n3 0 0\n");
    ToolResult r = ExtractDay1Snowpack(kDb);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("Globe_6.txt ends at line 4 without cell 4"), std::string::npos) << r.message;
    drive.Write(Globe("Globe_6.txt"), "h\n1 0.5 0\n2 0.25 2 1 2\n3 0 0\n4 1 0\n");
    ASSERT_TRUE(ExtractDay1Snowpack(kDb).ok);
    // Each output line holds the ID, the first value, a count, and as many values as that count:
    // cell 2 lists 1 and 2, cell 4 lists none.
    EXPECT_EQ(drive.Read(Globe("Oceania_6.txt")), "       2   0.2500  2    1.00   2.00 \n       4   1.0000  0  \n");
}

TEST(Snowpack, SnowFallsBelowFreezingAndMeltsAbove) {
    TestDrive drive;
    drive.Write(ContinentFile(kDb, "Oceania", 1), "h\n" + CellLine(2, 5, "Australia", 1, 1));
    // Day 1: 5 cm at -2 C falls as snow (0.05); days 2-364 at 10 C melt 0.04 each; the last day adds snow again.
    std::string clim = "header\n1 -3 -1 5 0 0\n";
    for (int d = 2; d <= 364; ++d) clim += std::to_string(d) + " 10 10 3 0 0\n";
    clim += "365 -1 -1 2 0 0\n";
    drive.Write(GlobePath(kDb, "Oceania\\lib_clim\\2000\\Oceania_2_2000"), clim);
    ToolResult r = CalculateSnowpack(kDb);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "Snowpack is done");
    EXPECT_EQ(drive.Read(GlobePath(kDb, "Oceania\\GIS\\Oceania_snow.txt")), "2 0.020000\n");
}

}  // namespace
}  // namespace vesk::globaldb

namespace vesk::globaldb {
namespace {

// Grids → single columns → Globe_1 to Globe_3 → a continent's `_1` (built
// here through the shared readers and writer) → the country cut → read back.
TEST(RoundTrip, CountryCutGivesTheGridValuesAtHandPickedCells) {
    TestDrive drive;
    struct Cell {
        int id, row, column, continent, country;
        const char* name;
        float soc, clay, dep;
    } cells[] = {
        {1, 10, 5, 5, 554, "NewZealand", 0.031f, 0.25f, 1.5f},   // far north-west: row 10, not row 11
        {2, 10, 6, 5, 36, "Australia", 0.02f, 0.3f, 2.0f},
        {3, 241, 410, 5, 554, "NewZealand", 0.0123f, 0.41f, 3.25f},
        {4, 359, 719, 5, 554, "NewZealand", 0.05f, 0.6f, 0.5f},  // the last cell of the grid
    };
    std::string list, index;
    std::map<std::pair<int, int>, float> soc, clay, dep;
    for (const auto& c : cells) {
        // Region-list order: ID, lon, lat, row, column, continent, country, name.
        list += FormatText("%d %.2f %.2f %d %d %d %d %s\n", c.id, CellLongitude(c.column), CellLatitude(c.row), c.row,
                       c.column, c.continent, c.country, c.name);
        index += FormatText("%d %.2f %.2f 0 0 0 %s\n", c.id, CellLongitude(c.column), CellLatitude(c.row), c.name);
        soc[{c.row, c.column}] = c.soc;
        clay[{c.row, c.column}] = c.clay;
        dep[{c.row, c.column}] = c.dep;
    }
    // Four cells, matching the four records written.
    const Database db{"\\ManureVESK", 4};
    drive.Write(GlobePath(db, "RegionListFile.txt"), list);
    drive.Write(GlobePath(db, "index.txt"), index);
    // The SOC grid also serves as density, and the clay grid as pH, so every soil column can be
    // checked against a known value.
    const std::pair<const char*, const std::map<std::pair<int, int>, float>*> items[] = {
        {"AtmoNdeposit_30min.asc", &dep},  {"GlobeSOCMax_30min.map", &soc},   {"GlobeSOCMin_30min.map", &soc},
        {"GlobeClayMax_30min.map", &clay}, {"GlobeClayMin_30min.map", &clay}, {"GlobePHMax_30min.map", &clay},
        {"GlobePHMin_30min.map", &clay},   {"GlobeDensityMax_30min.map", &soc}, {"GlobeDensityMin_30min.map", &soc}};
    for (const auto& [item, values] : items) {
        drive.Write(GlobePath(db, std::string("grids\\") + item), Grid(*values));
        ToolResult r = ConvertGridToColumn({GlobePath(db, "index.txt"), 7, false}, GlobePath(db, std::string("grids\\") + item),
                                           SingleColumnFile(db, item));
        ASSERT_TRUE(r.ok) << r.message;
    }
    ASSERT_TRUE(CreateGlobe1(db).ok);
    ASSERT_TRUE(CreateGlobe2(db).ok);
    ASSERT_TRUE(CreateGlobe3(db).ok);

    // Globe_1 and Globe_2 each have one header line and Globe_3 has two, hence the skips below.
    LineReader g1(GlobePath(db, "GIS\\Globe_1.txt")), g2(GlobePath(db, "GIS\\Globe_2.txt")), g3(GlobePath(db, "GIS\\Globe_3.txt"));
    g1.SkipLine();
    g2.SkipLine();
    g3.SkipLine();
    g3.SkipLine();
    AtomicWriter one(ContinentFile(db, "Oceania", 1));
    one.Printf("%s\n", kCellRowHeader);
    std::string l1, l2, l3, rows;
    Globe1Record rec;
    // The loop stops at the first failed read or parse, keeping the three readers on the same
    // cell.
    while (g1.Next(l1) && ParseGlobe1Record(l1, rec) && g2.Next(l2) && g3.Next(l3)) {
        const auto t2 = Tokens(l2);
        const auto t3 = Tokens(l3);
        CellRow row;
        row.id = rec.id;
        row.country = rec.country;
        row.countryName = rec.name;
        row.lon = rec.lon;
        row.lat = rec.lat;
        row.climateFile = std::string(t2[1]);
        ASSERT_TRUE(ParseFloat(t2[2], row.nDep));
        // Globe_3's eight soil values follow the ID.
        for (int i = 0; i < 8; ++i) ASSERT_TRUE(ParseFloat(t3[1 + i], row.soil[i]));
        row.column = rec.column;
        row.row = rec.row;
        row.region = rec.continent;
        WriteCellRow(one, row);
        // Every cell gets the same two crop values in parts 2, 3, 5, 6 and 7.
        rows += FormatText("%d 10 20\n", rec.id);
        drive.Write(GlobePath(db, FormatText("Oceania\\Lib_clim\\2000\\Oceania_%d_2000_2000", rec.id)), "day\n");
    }
    // The continent file is written only on Commit.
    ASSERT_TRUE(one.Commit());
    const std::string names = "2 maize wheat\n0 1 2\n";
    for (int part : {2, 5, 6, 7}) drive.Write(ContinentFile(db, "Oceania", part), "t\n" + names + rows);
    drive.Write(ContinentFile(db, "Oceania", 3), "t\n2 maize wheat\nCrop 1 2\n" + rows);
    std::string irrigation = "t\n";
    for (const auto& c : cells) irrigation += FormatText("%d 1\n", c.id);
    drive.Write(ContinentFile(db, "Oceania", 4), irrigation);

    // Continent 5, country index 2, selects NewZealand, which holds cells 1, 3 and 4.
    ToolResult r = CountryCut(db, 5, 2);
    ASSERT_TRUE(r.ok) << r.message;
    auto lines = Lines(drive.Read(CountryFile(db, "NewZealand", 1)));
    ASSERT_EQ(lines.size(), 4u);
    std::size_t k = 1;
    for (const auto& c : cells) {
        if (std::string(c.name) != "NewZealand") continue;
        CellRow back;
        ASSERT_TRUE(ParseCellRow(lines[k++], back));
        EXPECT_EQ(back.id, c.id);
        EXPECT_EQ(back.row, c.row);
        EXPECT_EQ(back.column, c.column);
        // Deposition is written with two decimals and soil with four, hence these tolerances.
        EXPECT_NEAR(back.nDep, c.dep, 0.005);
        EXPECT_NEAR(back.soil[0], c.soc, 0.00005);
        EXPECT_NEAR(back.soil[3], c.clay, 0.00005);
        EXPECT_EQ(back.climateFile, FormatText("%d_2000", c.id));
        EXPECT_TRUE(platform::FileExists(GlobePath(db, FormatText("NewZealand_%d_2000_2000", c.id))));
    }
}

}  // namespace
}  // namespace vesk::globaldb

namespace vesk::globaldb {
namespace {

TEST(GlobeBuilders, Globe4JoinsTheCropColumnsInTableOrder) {
    TestDrive drive;
    const Database db{"\\ManureVESK", 2};
    for (std::size_t k = 0; k < CropMapNames().size(); ++k)
        drive.Write(SingleColumnFile(db, CropMapNames()[k]), FormatText("1 %zu.4\n2 0\n3 9\n", k));
    ASSERT_TRUE(CreateGlobe4(db).ok);
    auto lines = Lines(drive.Read(GlobePath(db, "GIS\\Globe_4.txt")));
    ASSERT_EQ(lines.size(), 5u);  // two rows of the cell count, not the files' three
    EXPECT_EQ(lines[1].substr(0, 27), "     105  alfalfa   banana ");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 9), "     105 ");
    // The k.4 values are written as whole numbers: 0.4 as 0 and 1.4 as 1. The last crop column
    // reads 104.
    EXPECT_EQ(lines[3].substr(0, 27), "       1        0        1 ");
    EXPECT_EQ(lines[3].substr(lines[3].size() - 9), "     104 ");
}

TEST(NationTables, RatesBecomeSumsPerNation) {
    TestDrive drive;
    std::string header;
    for (int i = 1; i <= 32; ++i) header += "w" + std::to_string(i) + " ";
    // One table row: nation, crop code, name, area, then 28 equal rates.
    auto row = [](int nation, int crop, double area, double rate) {
        std::string s = FormatText("%d %d name %g", nation, crop, area);
        for (int i = 0; i < 28; ++i) s += FormatText(" %g", rate);
        return s + "\n";
    };
    // Rows begin after the header and two more lines; nation 1 has crops 1 and 12, and nation 2
    // has crop 12 only.
    const std::string table = header + "\nskip\nskip\n" + row(1, 1, 100, 2) + row(1, 12, 500, 9) + row(2, 12, 50, 1);
    drive.Write("\\ManureVESK\\GlobeResult\\Rate_minimum_USA_nation.txt", table);
    drive.Write("\\ManureVESK\\GlobeResult\\Rate_maximum_USA_nation.txt", table);
    std::vector<std::string> told;
    ToolResult r = ConvertRateToSum(Database{}, [&told](const std::string& text) { told.push_back(text); });
    ASSERT_TRUE(r.ok) << r.message;
    // "Good" after each kind, then the closing "Done".
    EXPECT_EQ(told, (std::vector<std::string>{"Good", "Good"}));
    EXPECT_EQ(r.message, "Done");
    auto lines = Lines(drive.Read("\\ManureVESK\\GlobeResult\\Sum_maximum_USA_nation.txt"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 27), "        w1              w4 ");
    // 2 x 100 ha x 0.001 = 0.2 t (sum 3 with three decimals); 2 x 100 x 10 x 1e-6 = 0.002 million m3.
    auto f = Tokens(lines[2]);
    // ID and area lead; only crop 1's 100 ha counts toward nation 1's area.
    ASSERT_EQ(f.size(), 30u);
    EXPECT_EQ(f[0], "1");
    EXPECT_EQ(f[1], "100");
    EXPECT_EQ(f[2], "0");
    EXPECT_EQ(f[4], "0.200");
    EXPECT_EQ(f[29], "0");
    // A nation of only crop code 12 is written with area 0.
    EXPECT_EQ(Tokens(lines[3])[1], "0");
}

TEST(NationTables, UsaPiecesJoinAndMissingStatesArePassedOver) {
    TestDrive drive;
    drive.Write("\\ManureVESK\\Database\\USA\\GIS\\USA6_01", "h\n1001 1 2 3 4 5 6\n");
    drive.Write("\\ManureVESK\\Database\\USA\\GIS\\USA6_12", "h\n12001 1.4 2 3 4 5 6\n");
    // Only states 01 and 12 exist; the others are passed over, and the message counts the two
    // found.
    ToolResult r = ConvertUsaGisData(Database{});
    EXPECT_EQ(r.message, "2 Done");
    // Each line keeps the ID and the first five values in fixed width; 1.4 is written as 1, and
    // the sixth value is dropped.
    EXPECT_EQ(drive.Read("\\ManureVESK\\Database\\USA\\GIS\\USA_6.txt"),
              "  1001         1         2         3         4         5\n 12001         1         2         3         4         5\n");
}

}  // namespace
}  // namespace vesk::globaldb

/*
 * Tests the builder that turns a region's database tables into one text file per grid cell, and
 * the reader that parses those files back for the run loop. Each test lays a tiny region onto a
 * fresh TestDrive, runs BuildRegionCellFiles through Build, and then checks the written files with
 * ReadRegionCellRecord or by comparing their raw text. The refusal tests first make a sound build
 * and snapshot its files. They then damage one table by string replacement, rebuild, and require a
 * failed result, zero cells written and byte-identical files.
 */
#include "vesk/regional/region_cell_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "region_test_support.h"
#include "vesk/platform/paths.h"

namespace vesk::regional {
namespace {

using testing::LayRegion;
using testing::RegionOf;
using testing::TablePath;
using testing::TinyRegion;
using vesk::testing::Lines;
using vesk::testing::TestDrive;

// Builds a CellBuildRequest from a TinyRegion, using the region name both as the region and as the
// database name. A progress callback is set only when a vector is passed, so default builds leave
// request.progress as it is.
CellBuildResult Build(const TinyRegion& r, std::vector<int>* progress = nullptr) {
    CellBuildRequest request;
    request.region = RegionOf(r.name);
    request.databaseName = r.name;
    request.totalCells = r.cells;
    request.droughtMode = r.drought;
    // The lambda copies the pointer, so the vector must outlive the build; each reported percent
    // is appended in call order.
    if (progress) request.progress = [progress](int percent) { progress->push_back(percent); };
    return BuildRegionCellFiles(request);
}

// Cell 2 gets two farms and cells 1 and 3 get none, so only cell 2 carries farm blocks. Two
// systems and two columns make each per-system list in the record two long.
TEST(RegionCellFiles, WhatTheBuilderWritesTheLoopReadsInPlace) {
    TestDrive drive;
    TinyRegion region;
    region.systems = 2;
    region.columns = 2;
    region.farmsPerCell = {0, 2, 0};
    LayRegion(drive, region);
    const CellBuildResult result = Build(region);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.cellsWritten, 3);

    std::string problem;
    // Drought mode is off because this region was laid without it; on failure the reader explains
    // why in problem.
    const auto cell = ReadRegionCellRecord(RegionCellFilePath("Alpha", 2), false, &problem);
    ASSERT_TRUE(cell) << problem;
    // The cell id comes from the table row for cell 2, not from its position: cell 2 reads back as
    // 102.
    EXPECT_EQ(cell->line.cellId, 102);
    EXPECT_EQ(cell->line.name, "Cell2");
    EXPECT_EQ(cell->line.climateName, "seattle");
    EXPECT_FLOAT_EQ(cell->line.rainN, 0.5f);
    // The table's 18th value goes beside the rain N; the soil ranges follow.
    EXPECT_FLOAT_EQ(cell->line.soilValue, 0.25f);
    EXPECT_FLOAT_EQ(cell->line.socMax, 0.02f);
    EXPECT_FLOAT_EQ(cell->line.densityMin, 1.3f);
    EXPECT_EQ(cell->line.integers, (std::array<int, 3>{1, 2, 3}));
    EXPECT_FLOAT_EQ(cell->line.soilLine14a, 0.7f);
    EXPECT_FLOAT_EQ(cell->line.soilLine14b, 0.8f);
    EXPECT_EQ(cell->systemNames, (std::vector<std::string>{"System1", "System2"}));
    EXPECT_EQ(cell->systemCodes, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(cell->parameterCodes, (std::vector<int>{1, 2}));
    // One area per cropping system, in the order the systems appear in the crop-area header.
    EXPECT_EQ(cell->areas, (std::vector<float>{12, 22}));
    // Each management group holds one slash word per system, in system order. Groups 0 and 5 show
    // that words of different shapes both survive the round trip.
    EXPECT_EQ(cell->management[0], (std::vector<std::string>{"/101_210", "/102_220"}));
    EXPECT_EQ(cell->management[5], (std::vector<std::string>{"/101_210_1", "/102_220_2"}));
    EXPECT_EQ(cell->cropParameters, (std::vector<std::string>{"/8000_0.4_1", "/8000_0.4_2"}));

    // Every value of the livestock table lands where the manure writer takes
    // it: nothing shifts into the compost or lagoon groups.
    ASSERT_EQ(cell->farms.size(), 2u);
    // farms[1] is the second farm of cell 2; its name is written as its number, "2".
    const CellFarmBlock& farm = cell->farms[1];
    EXPECT_EQ(farm.name, "2");
    EXPECT_EQ(farm.animalType, 1);
    EXPECT_FLOAT_EQ(farm.heads, 120);
    EXPECT_FLOAT_EQ(farm.feedRate, 22.5f);
    EXPECT_FLOAT_EQ(farm.crudeProtein, 17);
    EXPECT_FLOAT_EQ(farm.phosphorus, 0.4f);
    EXPECT_FLOAT_EQ(farm.floorArea, 900.5f);
    EXPECT_EQ(farm.floorType, 3);
    EXPECT_FLOAT_EQ(farm.compostPorosity, 0.5f);
    // No compost or lagoon events were laid, so any stray livestock value read into these lists
    // would show the columns had shifted.
    EXPECT_TRUE(farm.compostEvents.empty());
    EXPECT_TRUE(farm.lagoonEvents.empty());
    EXPECT_FLOAT_EQ(farm.fieldArea, 1.0f);

    // The crop code file holds the system count, the names indented by three spaces, a blank line,
    // the codes right-aligned in a ten-character field ("         1" is nine spaces and the
    // digit), then a closing blank line.
    EXPECT_EQ(drive.Read(kRegionCropCodePath), "2\n   System1\n   System2\n\n         1\n         2\n\n");
}

// A hand-written cell with empty groups and one farm block shows the reader takes event lists of
// any allowed length. Formatting the read block again must give the same text as the original.
TEST(RegionCellFiles, FarmBlocksWithEventsReadBackWhole) {
    TestDrive drive;
    CellFarmBlock farm = FarmBlockOf({7, 1, 50, 22, 17, 0.4f, 1, 600});
    farm.compostEvents = {{4, 15, 0.9f, 0, 0.1f}, {9, 15, 0.9f, 0, 0.1f}};
    farm.lagoonEvents = {{5, 1, 0.5f, 0.2f, 0.3f}};
    farm.lagoonCapacity = 600;
    // A minimal cell: the cell line, then zero counts with their blank lines for every group, then
    // a farm count of 1 followed by the formatted farm block.
    const std::string cell = "1 US A 0 0  c 0 0 0 0 0 0 0 0 0 0  0 0 0 0 0\n0\n\n0\n\n0\n\n0\n\n\n\n\n\n\n\n\n\n\n"
                             "1\n" + FormatFarmBlock(farm) + "\n";
    drive.Write("\\cell", cell);
    std::string problem;
    const auto record = ReadRegionCellRecord("\\cell", false, &problem);
    ASSERT_TRUE(record) << problem;
    ASSERT_EQ(record->farms.size(), 1u);
    EXPECT_EQ(record->farms[0].compostEvents.size(), 2u);
    EXPECT_EQ(record->farms[0].compostEvents[1].month, 9);
    ASSERT_EQ(record->farms[0].lagoonEvents.size(), 1u);
    EXPECT_FLOAT_EQ(record->farms[0].lagoonEvents[0].second, 0.2f);
    EXPECT_FLOAT_EQ(record->farms[0].fieldArea, 1.0f);
    // Equal formatted text means every field FormatFarmBlock writes is read back into the same
    // field.
    EXPECT_EQ(FormatFarmBlock(record->farms[0]), FormatFarmBlock(farm));

    // Ten compost removals do not fit the loop's nine.
    farm.compostEvents.assign(10, FacilityEvent{1, 1, 0, 0, 1});
    drive.Write("\\cell", "1 US A 0 0  c 0 0 0 0 0 0 0 0 0 0  0 0 0 0 0\n0\n\n0\n\n0\n\n0\n\n\n\n\n\n\n\n\n\n\n1\n" +
                              FormatFarmBlock(farm) + "\n");
    // The reader returns an empty result and puts a range message in problem, rather than reading
    // a partial farm.
    EXPECT_FALSE(ReadRegionCellRecord("\\cell", false, &problem));
    EXPECT_NE(problem.find("number of compost removals 10 is outside 0 to 9"), std::string::npos) << problem;
}

// With the default region of one system, one column and no farms, every cell file has 26 lines.
// Drought mode adds exactly one line, which the reader returns as droughtYears.
TEST(RegionCellFiles, OneSystemOneColumnNoFarmsGives26LinesAnd27InDroughtMode) {
    for (const bool drought : {false, true}) {
        TestDrive drive;
        TinyRegion region;
        region.drought = drought;
        LayRegion(drive, region);
        const CellBuildResult result = Build(region);
        ASSERT_TRUE(result.ok) << result.message;
        for (int n = 1; n <= 3; ++n) {
            const std::string text = drive.Read(RegionCellFilePath("Alpha", n));
            EXPECT_EQ(Lines(text).size(), drought ? 27u : 26u) << "cell " << n;
            std::string problem;
            // The drought flag must match the build's; the reader needs it to know whether the
            // extra line is there.
            const auto cell = ReadRegionCellRecord(RegionCellFilePath("Alpha", n), drought, &problem);
            ASSERT_TRUE(cell) << problem;
            if (drought) {
                EXPECT_EQ(cell->droughtYears, (std::array<int, 3>{2012, 2013, 2014}));
            }
        }
        // Floats are printed with six decimals, so 47.6 stored as a float comes out as 47.599998.
        // The double spaces before the climate name and before the three integers are part of the
        // expected layout.
        EXPECT_EQ(Lines(drive.Read(RegionCellFilePath("Alpha", 1)))[0],
                  "101 US Cell1 -122.300003 47.599998  seattle 0.500000 0.250000 0.020000 0.010000 0.300000 "
                  "0.100000 7.000000 6.000000 1.500000 1.300000  1 2 3 0.700000 0.800000");
    }
}

// The callback fires once per cell with done*100/total truncated to an int. Cell 9 of 1000 gives
// 900/1000 = 0, cell 10 gives 1, and cell 1000 gives 100.
TEST(RegionCellFiles, ProgressShowsTheTruncatedPercentOfCellsDone) {
    TestDrive drive;
    TinyRegion region;
    region.cells = 1000;
    LayRegion(drive, region);
    std::vector<int> progress;
    ASSERT_TRUE(Build(region, &progress).ok);
    ASSERT_EQ(progress.size(), 1000u);
    EXPECT_EQ(progress[8], 0);    // cell 9
    EXPECT_EQ(progress[9], 1);    // cell 10
    EXPECT_EQ(progress[999], 100);
}

// The cell files of a sound build, to show a refused build left them alone.
std::vector<std::string> CellTexts(TestDrive& drive, const TinyRegion& region) {
    std::vector<std::string> texts;
    for (int n = 1; n <= region.cells; ++n) texts.push_back(drive.Read(RegionCellFilePath(region.name, n)));
    // The crop code file is included, so a refused build must leave it unchanged as well as the
    // cell files.
    texts.push_back(drive.Read(kRegionCropCodePath));
    return texts;
}

// A table that does not fit stops the build with a message naming the
// table, and for a row its number and value; no cell file changes.
TEST(RegionCellFiles, TablesThatDoNotFitAreRefusedNamingTableRowAndValue) {
    // damage takes a table's text and returns it edited; a captureless lambda converts to this
    // function pointer. message only needs to appear somewhere in the result message.
    struct Case {
        const char* what;
        const char* table;
        std::string (*damage)(std::string);
        const char* message;
    };
    // Most damages locate their edit by searching for a row start such as "\n102", so the change
    // lands in one chosen row of the laid table.
    const Case cases[] = {
        {"a livestock row of another cell", "Livestock",
         [](std::string t) { return t.replace(t.find("\n102 "), 5, "\n109 "); },
         "10: GIS data error for grid cell 102 in"},
        {"a crop-area table missing its last cell", "CropArea",
         [](std::string t) { return t.substr(0, t.rfind("103")); }, "row 3: cell id is missing"},
        {"a tillage header of two systems", "Tillage",
         [](std::string t) { return t.replace(t.find("\n1 System1"), 10, "\n2 System1 System2"); },
         "Error at cropping system number for file"},
        {"a residue word longer than the loop's 149 characters", "ResidueManagement",
         [](std::string t) { return t.replace(t.find("/0.1", t.find("\n102")), 4, "/" + std::string(149, '1')); },
         "row 2: management word"},
        {"150 cropping systems", "CropArea",
         [](std::string t) { return t.replace(t.find("\n1 "), 3, "\n150 "); },
         "number of cropping systems 150 is outside 0 to 149"},
        {"60 crop parameter columns", "CropParameter",
         [](std::string t) { return t.replace(t.find("\n1 Column1"), 3, "\n60 "); },
         "number of crop parameter columns 60 is outside 0 to 59"},
        {"100 farms in a cell", "Livestock", [](std::string t) { return t.replace(t.find("\n101 0"), 6, "\n101 100"); },
         "row 1: the number of farms 100 is outside 0 to 99"},
        // Values no cell can have, which the build copied into the cell files.
        {"a crop area of 9.2e18 ha", "CropArea", [](std::string t) { return t.replace(t.find("\n102 12"), 7, "\n102 9.2e18"); },
         "line 5, row 2: area 9.2e+18 ha of cropping system 1 is above 1e+08 ha, more than a grid cell holds"},
        {"a crop area of 4294967296 ha", "CropArea",
         [](std::string t) { return t.replace(t.find("\n103 13"), 7, "\n103 4294967296"); },
         "row 3: area 4.29497e+09 ha of cropping system 1 is above 1e+08 ha"},
        {"a residue fraction of 1e30", "ResidueManagement",
         [](std::string t) { return t.replace(t.find("/0.1", t.find("\n102")), 4, "/1e30"); },
         "line 5, row 2: the residue word \"/1e30\" of system 1: item 1: the residue fraction 1e30 is above 1"},
        {"a residue fraction of 367", "ResidueManagement",
         [](std::string t) { return t.replace(t.find("/0.1", t.find("\n101")), 4, "/367"); },
         "row 1: the residue word \"/367\" of system 1: item 1: the residue fraction 367 is above 1"},
        {"a residue value the run cannot read", "ResidueManagement",
         [](std::string t) { return t.replace(t.find("/0.1", t.find("\n101")), 4, "/0.100000000001"); },
         "row 1: the residue word \"/0.100000000001\" of system 1: it holds 1 items, more than the run takes, or a "
         "value longer than the run reads"},
        {"a fertilization day of 0", "Fertilization",
         [](std::string t) { return t.replace(t.find("/101_3", t.find("\n103")), 6, "/0_3"); },
         "row 3: the fertilization word \"/0_3_10\" of system 1: item 1: the day 0 is not a day of the year"},
        {"a crop parameter of 1e30", "CropParameter",
         [](std::string t) { return t.replace(t.find("/8000", t.find("\n102")), 5, "/1e30"); },
         "row 2: the crop parameter word \"/1e30_0.4_1\" of crop code 1: item 1: the maximum grain 1e30 is above "
         "20000"},
        {"a farm of 1e30 heads", "Livestock",
         [](std::string t) { return t.replace(t.find("\n102 0"), 6, "\n102 1 1 1 1e30 22.5 17 0.4 3 900.5"); },
         "line 5, row 2: farm 1: the number of heads"},
        {"a farm whose crude protein is 367 %", "Livestock",
         [](std::string t) { return t.replace(t.find("\n101 0"), 6, "\n101 1 1 1 120 22.5 367 0.4 3 900.5"); },
         "row 1: farm 1: the crude protein (%) 367"},
        {"rain holding 1e30 mg N/l", "ClimateSoil",
         [](std::string t) { return t.replace(t.find("seattle 0.5", t.find("\n103")), 11, "seattle 1e30"); },
         "row 3: the N concentration in rain 1e+30 is outside 0 to 100 mg N/l"},
        {"a latitude of 9.2e18", "ClimateSoil",
         [](std::string t) { return t.replace(t.find(" 47.6 ", t.find("\n101")), 6, " 9.2e18 "); },
         "row 1: the latitude 9.2e+18 is outside -90 to 90"},
        {"a maximum pH of 4294967296", "ClimateSoil",
         [](std::string t) { return t.replace(t.find(" 7.0 ", t.find("\n102")), 5, " 4294967296 "); },
         "row 2: the maximum pH 4.29497e+09 is above 14"},
    };
    // Each case gets its own drive and a sound first build, so every refusal is measured against a
    // full, known set of files.
    for (const Case& c : cases) {
        TestDrive drive;
        TinyRegion region;
        LayRegion(drive, region);
        ASSERT_TRUE(Build(region).ok);
        const std::vector<std::string> before = CellTexts(drive, region);
        const std::string path = TablePath("Alpha", c.table);
        drive.Write(path, c.damage(drive.Read(path)));
        const CellBuildResult result = Build(region);
        EXPECT_FALSE(result.ok) << c.what;
        // The message must contain both the expected fragment and the table's name, so the user
        // can tell which table to repair.
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.what << ": " << result.message;
        EXPECT_NE(result.message.find(c.table), std::string::npos) << c.what << ": " << result.message;
        // Zero cells written plus unchanged texts shows the table is checked before any cell file
        // is replaced.
        EXPECT_EQ(result.cellsWritten, 0) << c.what;
        EXPECT_EQ(CellTexts(drive, region), before) << c.what;
    }
}

// Every record of the crop-area table is checked, also past the cells the
// build takes: the dialog counts the table's records for the total, and a
// damaged record ended that count early, so the cells after it went unbuilt
// while the build said it was done. The refusal names the table, the line
// and the value, and the cell files stay as they were.
TEST(RegionCellFiles, DamagedCropAreaRecordsAreRefusedBeforeAnyCellIsBuilt) {
    struct Case {
        const char* what;
        const char* table;
        std::string (*damage)(std::string);
        const char* message;  // after "Error in file <table>, "
        // The count asked of the build. 2 shows that rows past the built cells are still checked.
        // 0 shows that a damaged crop-area table is reported ahead of the refusal for having no
        // cells to build.
        int totalCells;
    };
    // The tiny region's crop-area table: a title, two header lines, then
    // lines 4 to 6 "101 11", "102 12", "103 13".
    const Case cases[] = {
        {"a word for a cell id", "CropArea", [](std::string t) { return t.replace(t.find("102 "), 3, "word"); },
         "line 5, row 2: cell id \"word\" is not a whole number", 3},
        {"nan for a cell id", "CropArea", [](std::string t) { return t.replace(t.find("102 "), 3, "nan"); },
         "line 5, row 2: cell id \"nan\" is not a whole number", 3},
        {"1e40 for a cell id", "CropArea", [](std::string t) { return t.replace(t.find("102 "), 3, "1e40"); },
         "line 5, row 2: cell id \"1e40\" is not a whole number", 3},
        {"a cell line made 5000 characters", "CropArea",
         [](std::string t) { return t.replace(t.find("102 12"), 6, std::string(5000, '7')); },
         "line 5, row 2: cell id \"7777777777777777777777777777777777777777...\" is out of range", 3},
        {"cell id 0", "CropArea", [](std::string t) { return t.replace(t.find("102 "), 3, "0"); },
         "line 5, row 2: cell id 0 is not a grid cell id (1 or more)", 3},
        {"a cell line duplicated", "CropArea",
         [](std::string t) { return t.replace(t.find("103 13"), 0, "102 12\n"); },
         "line 6, row 3: cell id 102 is the cell of row 2 already", 3},
        {"a negative area", "CropArea", [](std::string t) { return t.replace(t.find(" 13\n"), 3, " -1"); },
         "line 6, row 3: area -1 of cropping system 1 is below 0", 3},
        {"nan for an area", "CropArea", [](std::string t) { return t.replace(t.find(" 12\n"), 3, " nan"); },
         "line 5, row 2: area \"nan\" is not a finite number", 3},
        {"1e40 for an area", "CropArea", [](std::string t) { return t.replace(t.find(" 12\n"), 3, " 1e40"); },
         "line 5, row 2: area \"1e40\" is not a finite number", 3},
        {"a bad area on the second line of a row", "CropArea",
         [](std::string t) { return t.replace(t.find(" 12\n"), 3, "\nnan"); },
         "line 6, row 2: area \"nan\" is not a finite number", 3},
        {"a table ending inside the last row", "CropArea",
         [](std::string t) { return t.replace(t.find(" 13\n"), 3, ""); }, "line 6, row 3: area is missing", 3},
        {"a header line repeated, so the dialog counted no cell", "CropArea",
         [](std::string t) { return t.replace(t.find("Code 1\n"), 0, "Code 1\n"); },
         "line 4, row 1: cell id \"Code\" is not a whole number", 0},
        {"a damaged cell past the cells built", "CropArea",
         [](std::string t) { return t.replace(t.find("103 "), 3, "word"); },
         "line 6, row 3: cell id \"word\" is not a whole number", 2},
        {"a title line longer than 499 characters", "CropArea",
         [](std::string t) { return std::string(5000, '7') + t.substr(t.find('\n')); },
         "line 1, header: title line is longer than 499 characters", 3},
        {"a climate-and-soil title longer than 299 characters", "ClimateSoil",
         [](std::string t) { return std::string(300, 'T') + t.substr(t.find('\n')); },
         "line 1, header: title line is longer than 299 characters", 3},
        {"a tillage title longer than 499 characters", "Tillage",
         [](std::string t) { return std::string(500, 'T') + t.substr(t.find('\n')); },
         "line 1, header: title line is longer than 499 characters", 3},
    };
    // Same shape as the previous loop, but the build is asked for a per-case total while the
    // snapshot still covers all three cells of the sound build.
    for (const Case& c : cases) {
        TestDrive drive;
        TinyRegion region;
        LayRegion(drive, region);
        ASSERT_TRUE(Build(region).ok);
        const std::vector<std::string> before = CellTexts(drive, region);
        const std::string path = TablePath("Alpha", c.table);
        drive.Write(path, c.damage(drive.Read(path)));
        TinyRegion asked = region;
        asked.cells = c.totalCells;
        const CellBuildResult result = Build(asked);
        EXPECT_FALSE(result.ok) << c.what;
        // rfind starting at position 0 can only match at the start, so this requires the message
        // to begin with the file path and the expected text.
        EXPECT_EQ(result.message.rfind("Error in file " + path + ", " + c.message, 0), 0u)
            << c.what << ": " << result.message;
        EXPECT_EQ(result.cellsWritten, 0) << c.what;
        EXPECT_EQ(CellTexts(drive, region), before) << c.what;
    }
}

// A zero total is refused with a fixed message before any cell file exists. A later sound build
// after a table edit must replace every cell file in full.
TEST(RegionCellFiles, NoCellToBuildIsRefusedAndASoundRebuildReplacesTheWholeSet) {
    TestDrive drive;
    TinyRegion region;
    LayRegion(drive, region);
    TinyRegion none = region;
    none.cells = 0;
    const CellBuildResult refused = Build(none);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.message, "Please define the number of total grid cells");
    // Nothing was written for the refused build, so not even cell 1 exists.
    EXPECT_FALSE(platform::FileExists(RegionCellFilePath("Alpha", 1)));

    ASSERT_TRUE(Build(region).ok);
    const std::string path = TablePath("Alpha", "CropArea");
    std::string text = drive.Read(path);
    // replace edits text in place and returns it, so the written table has row 3's area changed
    // from 13 to 99.
    drive.Write(path, text.replace(text.find(" 13\n"), 3, " 99"));
    const CellBuildResult rebuilt = Build(region);
    ASSERT_TRUE(rebuilt.ok) << rebuilt.message;
    EXPECT_EQ(rebuilt.cellsWritten, 3);
    std::string problem;
    const auto cell = ReadRegionCellRecord(RegionCellFilePath("Alpha", 3), false, &problem);
    ASSERT_TRUE(cell) << problem;
    // Cell 3 now holds the new area, so the rebuild overwrote the old file rather than keeping it.
    EXPECT_EQ(cell->areas, (std::vector<float>{99}));
    // No staging file is left beside the cell files.
    int files = 0;
    // Each entry of the cell folder must be a finished cell file; a name containing ".building"
    // would be a leftover staging file.
    for (const auto& entry :
         std::filesystem::directory_iterator(platform::ResolvePath(RegionCellFolder("Alpha")))) {
        EXPECT_EQ(entry.path().filename().string().find(".building"), std::string::npos) << entry.path();
        ++files;
    }
    // Three files means exactly the three cells; the crop code file is not written into this
    // folder.
    EXPECT_EQ(files, 3);
}

// A fertilization header naming two systems builds, whereas a tillage header of two systems is
// refused above. A table removed from the database stops the build with a message naming the path
// it could not open.
TEST(RegionCellFiles, AFertilizationHeaderOfAnotherCountIsAcceptedAndAMissingTableIsNamed) {
    TestDrive drive;
    TinyRegion region;
    LayRegion(drive, region);
    const std::string path = TablePath("Alpha", "Fertilization");
    std::string text = drive.Read(path);
    // The 17 characters replaced are "\n1 System1\nCode 1": the system-count line and the code
    // line of the header.
    drive.Write(path, text.replace(text.find("\n1 System1\nCode 1"), 17, "\n2 System1 System2\nCode 1 2"));
    EXPECT_TRUE(Build(region).ok);

    platform::RemoveFile(TablePath("Alpha", "Flooding"));
    const CellBuildResult missing = Build(region);
    EXPECT_FALSE(missing.ok);
    // The message is exactly "Cannot open " and the path, with nothing else added.
    EXPECT_EQ(missing.message, "Cannot open " + TablePath("Alpha", "Flooding"));
}

// Builds the six cells of the bundled example database, copied from the source tree into the
// drive's database folder, and checks that the loop's reader takes every cell.
TEST(RegionCellFiles, TheExampleRegionBuildsCellsTheLoopReads) {
    TestDrive drive;
    std::filesystem::create_directories(platform::ResolvePath("\\ManureVESK\\Database"));
    std::filesystem::copy(std::string(VESK_SOURCE_DIR) + "/data/examples/region-usdemo/Database",
                          platform::ResolvePath("\\ManureVESK\\Database"),
                          std::filesystem::copy_options::recursive);
    CellBuildRequest request;
    request.region = RegionOf("UsDemo");
    request.databaseName = "UsDemo";
    request.totalCells = 6;
    const CellBuildResult result = BuildRegionCellFiles(request);
    ASSERT_TRUE(result.ok) << result.message;
    // Indexed by cell number 1 to 6, so element 0 stays unused.
    float cropped[7] = {};
    for (int n = 1; n <= 6; ++n) {
        std::string problem;
        const auto cell = ReadRegionCellRecord(RegionCellFilePath("UsDemo", n), false, &problem);
        ASSERT_TRUE(cell) << problem;
        // Every example cell lists the same three systems, including the compound code "1_3"; its
        // parameter code is 3.
        EXPECT_EQ(cell->systemCodes, (std::vector<std::string>{"1", "1_3", "5"}));
        EXPECT_EQ(cell->parameterCodes, (std::vector<int>{1, 3, 5}));
        for (float area : cell->areas) cropped[n] += area;
        // Only cell 2 of the example has livestock, one farm.
        EXPECT_EQ(cell->farms.size(), n == 2 ? 1u : 0u) << n;
    }
    EXPECT_FLOAT_EQ(cropped[1], 1060);
    EXPECT_FLOAT_EQ(cropped[6], 0);  // Brooklyn: no cropland
    // Read again without a problem string; the earlier loop already asserted that this cell
    // parses.
    const auto snohomish = ReadRegionCellRecord(RegionCellFilePath("UsDemo", 2), false, nullptr);
    EXPECT_EQ(snohomish->line.cellId, 53061);
    EXPECT_EQ(snohomish->line.climateName, "seattle");
    EXPECT_FLOAT_EQ(snohomish->farms[0].heads, 120);
    EXPECT_FLOAT_EQ(snohomish->farms[0].floorArea, 900);
    // Group 4 of the first system in cell 2 holds a single three-part word.
    EXPECT_EQ(snohomish->management[4][0], "/110_60_15");
}

}  // namespace
}  // namespace vesk::regional

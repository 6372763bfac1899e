/*
 * Tests DrawGlobeMap, GreyLevel and CountryColor against a TestDrive holding a small database,
 * with a RecordingCanvas that captures each draw call. WriteDatabase gives Africa three cells and
 * leaves continents 2 to 6 with tables that hold no cell rows. Each test draws a map, then checks
 * the written summary, the recorded FillSolidRect calls, or the ToolResult flags. A value that is
 * not a number gives a result that is neither ok nor fatal and keeps the earlier summary. Data out
 * of step or out of range is fatal and damaged. A missing file is fatal but not damaged.
 */
#include "vesk/globaldb/globe_map.h"

#include <gtest/gtest.h>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/recording_canvas.h"

namespace vesk::globaldb {
namespace {

using testing::Lines;
using testing::TestDrive;

// The 3 matches the three cells WriteDatabase writes; the region-list error later reports that
// "the grid has 3 cells".
const Database kDb{"\\ManureVESK", 3};

// Builds one cell row of a continent's `_1` file: ID, country, name, the cell-centre longitude and
// latitude from column and row, climate file "<id>_2000", fixed soil values with the given SOC,
// then column and row.
std::string CellLine(int id, int country, const char* name, int col, int row, float soc) {
    return FormatText("%d %d %s %.2f %.2f %d_2000 1.5 0 %g 0.01 0.4 0.2 7.5 6 1.5 1.3 %d %d 1\n", id, country, name,
                  CellLongitude(col), CellLatitude(row), id, soc, col, row);
}

// Africa with three cells and a crop list of two columns; the other continents empty.
void WriteDatabase(TestDrive& drive) {
    // Continents 2 to 6 each get a header-only `_1`, one-crop tables with no cell rows for parts
    // 2, 3 and 7, and a part 4 with a title alone.
    for (int c = 2; c <= 6; ++c) {
        const std::string n = ContinentName(c);
        drive.Write(ContinentFile(kDb, n, 1), "h\n");
        for (int p : {2, 3, 7}) drive.Write(ContinentFile(kDb, n, p), "t\n1 maize\n0 1\n");
        drive.Write(ContinentFile(kDb, n, 4), "t\n");
    }
    auto f = [&](int part) { return ContinentFile(kDb, "Africa", part); };
    drive.Write(f(1), "h\n" + CellLine(1, 33, "South_Africa", 410, 241, 0.03f) +
                          CellLine(2, 34, "Namibia", 411, 241, 1.0f) + CellLine(3, 33, "South_Africa", 412, 241, 0.0f));
    // Areas per cell under crop types 1 and 3_2: cell 1 has 1000 ha maize, cell 2 has 500 ha
    // soy_wht, cell 3 has 1 ha maize and 2000 ha soy_wht.
    drive.Write(f(2), "t\n2 maize soy_wht\n0 1 3_2\n1 1000 0\n2 0 500\n3 1 2000\n");
    // Fertilizer rates per cell for crop types 1 and 3, in kg N/ha.
    drive.Write(f(3), "t\n2 maize soy_wht\nCrop 1 3\n1 100 20\n2 30 40\n3 50 60\n");
    drive.Write(f(4), "t\n1 5\n2 6\n3 7.5\n");
    // Manure rates for crop types 1 and 2: cell 1 gets 2000 on its first column, cell 2 gets 1000
    // on its second.
    drive.Write(f(7), "t\n2 a b\n0 1 2\n1 2000 0\n2 0 1000\n3 0 0\n");
}

TEST(GlobeMap, WorldCropMapSumsEveryContinentIntoTheWorldSummary) {
    TestDrive drive;
    WriteDatabase(drive);
    platform::RecordingCanvas dc;
    // Region -1 (no radio set yet) is drawn and summed as the world.
    ToolResult r = DrawGlobeMap(kDb, dc, -1, 1, 0, 0);
    ASSERT_TRUE(r.ok) << r.message;
    auto lines = Lines(drive.Read(GlobeSummaryPath(kDb, 0)));
    ASSERT_GE(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Summary report on land-use area for World");
    // 1000 + 500 + 1 + 2000 = 3501 ha.
    EXPECT_EQ(lines[2], "Total agricultural area (ha),            3501");
    // Cell 1: 1000 ha maize at 100 kg N = 100 t; cell 2: 500 ha of soy_wht, crop types 3 (40) and 2 (no rate: 0)
    // = 20 t; cell 3: 1 ha at 50 + 2000 ha at 60 = 120.05 t. Manure: area times rate x 0.001, 2000 + 500.
    EXPECT_EQ(lines[5], "Fertilizer use (tons N),                  240");
    // The tabs are part of the expected layout, so this line must match character for character.
    EXPECT_EQ(lines[6], "Manure use (tons N),\t\t\t           2500");
    // Country 33 holds cells 1 and 3: area 1000 + 1 + 2000 = 3001, fertilizer 100 + 120.05 written
    // as 220, and manure 2000 from cell 1 only.
    EXPECT_EQ(lines[9], "        33, South_Africa             ,            3001,            3001,               0, "
                        "            220,            2000,               0");
    // Three cells filled, 2 by 2 units at the world placement: the 1000 ha cell grey, 0 ha black.
    const auto fills = dc.OpsOfKind(platform::CanvasOpKind::FillSolidRect);
    // Three cells give four fills, the background plus one per cell.
    ASSERT_EQ(fills.size(), 4u);  // the background, then the cells
    // Each cell sits at 2 × column + 50, 2 × row + 250, so column 410 is at x 870 and row 241 at y
    // 732.
    EXPECT_EQ(fills[1].args[0], 2 * 410 + 50);
    EXPECT_EQ(fills[1].args[1], 2 * 241 + 250);
    // Cell 1's 1000 ha under crop 1 must map to level 104.
    const int g = GreyLevel(1, 0, 0, 1000);
    EXPECT_EQ(g, 255 - 151);
    EXPECT_EQ(fills[1].args[4], static_cast<int>(platform::MakeRgb(g, g, g)));
    EXPECT_EQ(fills[2].args[4], static_cast<int>(platform::MakeRgb(0, 0, 0)));
}

// NaN, infinity, a value beyond float range (1e40) and -nan are each refused; the message gives
// file, line and token.
TEST(GlobeMap, AValueThatIsNoNumberIsRefusedNamingItsFileAndLine) {
    struct Case {
        int part;
        std::string text;
        const char* where;
    } cases[] = {
        {2, "t\n2 maize soy_wht\n0 1 3_2\n1 1000 0\n2 nan 500\n3 1 2000\n", "Africa_2.txt line 5: nan"},
        {3, "t\n2 maize soy_wht\nCrop 1 3\n1 100 20\n2 30 40\n3 inf 60\n", "Africa_3.txt line 6: inf"},
        {4, "t\n1 1e40\n2 6\n3 7.5\n", "Africa_4.txt line 2: 1e40"},
        {7, "t\n2 a b\n0 1 2\n1 2000 -nan\n2 0 1000\n3 0 0\n", "Africa_7.txt line 4: -nan"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        TestDrive drive;
        WriteDatabase(drive);
        drive.Write(ContinentFile(kDb, "Africa", c.part), c.text);
        // A summary written beforehand proves the failed run leaves it untouched.
        drive.Write(GlobeSummaryPath(kDb, 0), "earlier\n");
        platform::RecordingCanvas dc;
        ToolResult r = DrawGlobeMap(kDb, dc, 0, 1, 0, 0);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.fatal);
        EXPECT_NE(r.message.find(c.where), std::string::npos) << r.message;
        EXPECT_EQ(drive.Read(GlobeSummaryPath(kDb, 0)), "earlier\n") << "no summary of \"nan\"";
    }
}

// Pins the exact level of each scale; the 1e20 case checks that an extreme value still yields 0.
TEST(GlobeMap, GreyScalesFollowTheirFormulas) {
    struct Case {
        int crop, soil, practice;
        double v;
        int level;
    } cases[] = {
        {5, 0, 0, 1.0, 255},  {5, 0, 0, 0.0, 0},  {0, 1, 0, 0.0, 0},    {0, 3, 0, 0.5, 255 - 125},
        {0, 5, 0, 7.0, 255 - 168}, {0, 7, 0, 1.5, 255 - 211}, {0, 0, 3, 50, 255 - 125}, {0, 0, 1, 1e20, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GreyLevel(c.crop, c.soil, c.practice, c.v), c.level) << c.crop << c.soil << c.practice << " " << c.v;
}

TEST(GlobeMap, CountryMapColoursTheListsCells) {
    TestDrive drive;
    // Cell 2 lies in continent 4, so drawing region 1 fills only cells 1 and 3.
    drive.Write(GlobePath(kDb, "RegionListFile.txt"),
                "ID lon lat row column continent country name\n1 25.25 -30.75 241 410 1 20 A\n"
                "2 25.75 -30.75 241 411 4 300 B\n3 26.25 -30.75 241 412 1 7 C\n");
    platform::RecordingCanvas dc;
    ASSERT_TRUE(DrawGlobeMap(kDb, dc, 1, 0, 0, 0).ok);
    const auto fills = dc.OpsOfKind(platform::CanvasOpKind::FillSolidRect);
    // The background plus the two continent-1 cells.
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[1].args[4], static_cast<int>(platform::MakeRgb(100, 250, 150)));
    EXPECT_EQ(fills[2].args[4], static_cast<int>(platform::MakeRgb(248, 7, 0)));
    // The country map places cells at 4 × column - 900, so column 412 lands at x 748.
    EXPECT_EQ(fills[2].args[0], 4 * 412 - 900);
    // Country 300's colour is checked directly, since its cell is not drawn.
    EXPECT_EQ(CountryColor(300), platform::MakeRgb(0, 255, 0));
    EXPECT_EQ(Lines(drive.Read(GlobeSummaryPath(kDb, 1))).size(), 9u);
}


// A database file that is there but out of step with the cell list, or
// holding a rate out of its range: the message says what is wrong with
// that file, and the result is marked as a damaged file, not a missing one.
TEST(GlobeMap, DataErrorsSayWhatIsWrongWithTheFile) {
    struct Case {
        int part;
        std::string text;
        std::vector<std::string> said;
    } cases[] = {
        {2, "t\n2 maize soy_wht\n0 1 3_2\n1 1000 0\n3 1 2000\n2 0 500\n",
         {"Error at grid cell 2 in \\ManureVESK\\Database\\Globe\\Africa\\GIS\\Africa_2.txt",
          "Africa_2.txt line 5 is the row of grid cell 3, but", "Africa_1.txt line 3 is cell 2",
          "not in the order of the continent's cell list"}},
        {2, "t\n2 maize soy_wht\n0 1 3_2\n1 1000 0\n2 0 500\n",
         {"Error at grid cell 3 in", "Africa_2.txt ends before grid cell 3 of", "Africa_1.txt line 4"}},
        {4, "t\n1 5\n2\n3 7.5\n", {"Error at grid cell 2 in irrigation file", "Africa_4.txt line 3 holds 1 values; a cell's row has 2."}},
        {7, "t\n2 a b\n0 1 2\n1 2000 0\nx 0 1000\n3 0 0\n", {"Error at grid cell 2 in manure file", "begins with x, which is no cell ID"}},
        {3, "t\n2 maize soy_wht\nCrop 1 3\n1 100 20\n2 30 40\n3 50 6000\n",
         {"Error for fertilizer rate 6000.000000 for crop 3 at cell 3",
          "Africa_3.txt line 6 gives crop type 3 a rate of 6000 kg N/ha; a rate lies between 0 and 5000."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.front());
        TestDrive drive;
        WriteDatabase(drive);
        drive.Write(ContinentFile(kDb, "Africa", c.part), c.text);
        platform::RecordingCanvas dc;
        // Region 1 with crop 1 draws Africa's crop map, reading every part that the cases corrupt.
        ToolResult r = DrawGlobeMap(kDb, dc, 1, 1, 0, 0);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.fatal);
        EXPECT_TRUE(r.damaged);
        for (const std::string& part : c.said) EXPECT_NE(r.message.find(part), std::string::npos) << r.message;
    }
    // The cell list of the country map, cut short and out of order.
    TestDrive drive;
    platform::RecordingCanvas dc;
    drive.Write(GlobePath(kDb, "RegionListFile.txt"),
                "ID lon lat row column continent country name\n1 25.25 -30.75 241 410 1 20 A\n"
                "3 26.25 -30.75 241 412 1 7 C\n");
    ToolResult r = DrawGlobeMap(kDb, dc, 1, 0, 0, 0);
    EXPECT_TRUE(r.damaged);
    EXPECT_NE(r.message.find("line 3 holds cell 3 where cell 2 belongs"), std::string::npos) << r.message;
    // A list holding one cell against a grid of three.
    drive.Write(GlobePath(kDb, "RegionListFile.txt"), "ID lon lat row column continent country name\n1 25.25 -30.75 241 410 1 20 A\n");
    r = DrawGlobeMap(kDb, dc, 1, 0, 0, 0);
    EXPECT_TRUE(r.damaged);
    EXPECT_NE(r.message.find("ends after cell 1; the grid has 3 cells."), std::string::npos) << r.message;
    // A file that is not there is no damaged file.
    drive.Write(GlobePath(kDb, "RegionListFile.txt"), "");
    // Writing and then removing leaves the list absent, whatever the drive held before.
    EXPECT_TRUE(platform::RemoveFile(GlobePath(kDb, "RegionListFile.txt")));
    r = DrawGlobeMap(kDb, dc, 1, 0, 0, 0);
    EXPECT_TRUE(r.fatal);
    EXPECT_FALSE(r.damaged);
}

}  // namespace
}  // namespace vesk::globaldb

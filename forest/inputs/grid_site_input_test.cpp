// The grid site-selection dialog on a small watershed of 4 rows and 3
// columns: the cell's values shown, GridWaterTable and GridInputs written.

#include "grid_site_input.h"

#include <gtest/gtest.h>

#include "forest_files.h"
#include "inputs_test_support.h"
#include "vesk/platform/paths.h"

#include <filesystem>

namespace vesk::forest::inputs {
namespace {

using testing::Click;
using testing::InputsDrive;
using testing::Type;

// A grid file whose cell (r, c) holds base + 10 r + c.
std::string GridFile(float base) {
    std::string text;
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 3; ++c) Appendf(text, "%g ", base + 10 * r + c);
        text += "\n";
    }
    return text;
}

// `padded`: the outside program's dates with blanks ("2012- 1- 5").
void WriteWatershedOutputs(InputsDrive& drive, bool padded = false) {
    drive.Write("C:\\data\\wetland\\data.01", "title\n40.5 1.0 4 3 12 1 0 0 0 0 0 0 0 0 0 0 0 0\n");
    drive.Write("\\DATA\\INPUTS\\landuseID", "1 2 3 \n4 5 6 \n7 0 1 \n2 2 2 \n");
    drive.Write("\\DATA\\INPUTS\\GridMaxWaterTable", GridFile(1000));
    drive.Write("\\DATA\\INPUTS\\GridMinWaterTable", GridFile(-1000));
    drive.Write("C:\\data\\Wetland\\topelev.05", GridFile(100));
    drive.Write("C:\\data\\Wetland\\SOC.05", GridFile(0.5f));
    drive.Write("C:\\data\\Wetland\\clay.05", GridFile(0.25f));
    drive.Write("C:\\data\\Wetland\\pH.05", GridFile(5));
    drive.Write("C:\\data\\Wetland\\BD.05", GridFile(1));
    // Levels: the surface plus d millimetres on day d.
    std::string levels;
    for (int d = 1; d <= 365; ++d) {
        if (padded) {
            Appendf(levels, "2012-%2d-%2d\n", 1 + d / 31, 1 + d % 31);
        } else {
            Appendf(levels, "2012-1-%d\n", d);
        }
        for (int r = 1; r <= 4; ++r) {
            for (int c = 1; c <= 3; ++c) Appendf(levels, "%.3f ", 100 + 10 * r + c + 0.001 * d);
            levels += "\n";
        }
    }
    drive.Write("C:\\data\\wetland\\output\\WLEVEL.txt", levels);
}

TEST(GridSiteDialog, ReviewShowsTheCellAndWritesItsWaterTableOkWritesGridInputs) {
    InputsDrive drive;
    WriteWatershedOutputs(drive);
    GridSiteDialog dialog;
    dialog.BeginModal();
    Click(dialog, 1);
    EXPECT_FALSE(dialog.Ended());  // nothing reviewed yet
    Type(dialog, 1074, "2");
    Type(dialog, 1075, "3");
    Click(dialog, 1081);
    EXPECT_EQ(dialog.siteId, 8);
    EXPECT_EQ(dialog.landUseName, "No data");
    EXPECT_FLOAT_EQ(dialog.maximum, 1032);
    EXPECT_FLOAT_EQ(dialog.minimum, -968);
    EXPECT_EQ(dialog.Controls().Get(1078).text, "No data");
    const std::string table = drive.Read("\\DATA\\INPUTS\\GridWaterTable");
    // Every line after the first begins with a blank; the level is in cm
    // above the surface (single precision: within a thousandth of a cm).
    const auto lines = vesk::testing::Lines(table);
    ASSERT_EQ(lines.size(), 366u);  // the last line is the closing blank
    EXPECT_EQ(lines[0].substr(0, 3), "1  ");
    EXPECT_EQ(lines[364].substr(0, 6), " 365  ");
    for (int d : {1, 2, 200, 365}) {
        int day = 0;
        float level = 0;
        ASSERT_EQ(std::sscanf(lines[d - 1].c_str(), "%d %f", &day, &level), 2);
        EXPECT_EQ(day, d);
        EXPECT_NEAR(level, 0.1 * d, 2e-3 * d / 100 + 2e-3);
    }

    Click(dialog, 1);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\GridInputs"), "8  40.500000\n0\n32.500000  32.250000  37.000000  33.000000\n ");
}

TEST(GridSiteDialog, DatesWrittenWithBlanksAreRead) {
    InputsDrive drive;
    WriteWatershedOutputs(drive, true);
    GridSiteDialog dialog;
    dialog.BeginModal();
    Type(dialog, 1074, "3");
    Type(dialog, 1075, "4");
    Click(dialog, 1081);
    EXPECT_TRUE(dialog.reviewed);
    const auto lines = vesk::testing::Lines(drive.Read("\\DATA\\INPUTS\\GridWaterTable"));
    ASSERT_EQ(lines.size(), 366u);
    int day = 0;
    float level = 0;
    ASSERT_EQ(std::sscanf(lines[299].c_str(), "%d %f", &day, &level), 2);
    EXPECT_EQ(day, 300);
    EXPECT_NEAR(level, 30.0f, 0.01f);
}

TEST(GridSiteDialog, ACellOutsideTheGridIsRefused) {
    InputsDrive drive;
    WriteWatershedOutputs(drive);
    GridSiteDialog dialog;
    dialog.BeginModal();
    Type(dialog, 1074, "4");
    Type(dialog, 1075, "1");
    Click(dialog, 1081);
    EXPECT_EQ(drive.messages().Messages().back().text, "The cell must lie in the grid: row 1 to 4, column 1 to 3");
    EXPECT_FALSE(std::filesystem::exists(drive.root() / "DATA" / "INPUTS" / "GridWaterTable"));
}

// A file Review reads that is not there (the watershed example ships no soil
// grids) is named with what lays it; the dialog stays open and nothing is
// written, not even the water table read before the soil.
TEST(GridSiteDialog, AMissingFileIsNamedAndTheDialogStays) {
    const struct {
        const char* path;
        const char* hint;
    } cases[] = {
        {"C:\\data\\wetland\\data.01", "Lay the watershed's files under C:\\data first"},
        {"\\DATA\\INPUTS\\GridMaxWaterTable", "Run Run > Hydro to its end first"},
        {"C:\\data\\wetland\\output\\WLEVEL.txt", "Lay the watershed's files under C:\\data first"},
        {"C:\\data\\Wetland\\SOC.05", "lay them under C:\\data\\Wetland first"},
        {"C:\\data\\Wetland\\BD.05", "lay them under C:\\data\\Wetland first"},
    };
    for (const auto& c : cases) {
        InputsDrive drive;
        WriteWatershedOutputs(drive);
        std::filesystem::remove(platform::ResolvePath(c.path));
        GridSiteDialog dialog;
        dialog.BeginModal();
        Type(dialog, 1074, "2");
        Type(dialog, 1075, "3");
        Click(dialog, 1081);
        const std::string said = drive.messages().Messages().back().text;
        EXPECT_NE(said.find(c.path), std::string::npos) << said;
        EXPECT_NE(said.find(c.hint), std::string::npos) << said;
        EXPECT_FALSE(dialog.reviewed) << c.path;
        EXPECT_FALSE(dialog.Ended()) << c.path;
        EXPECT_FALSE(std::filesystem::exists(drive.root() / "DATA" / "INPUTS" / "GridWaterTable")) << c.path;
    }
}

}  // namespace
}  // namespace vesk::forest::inputs

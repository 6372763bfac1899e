/*
 * Tests the hydrology and region dialogs on a scratch drive: each test writes input files, drives
 * a dialog by clicks, radio checks, typed fields and queued file answers, then compares the files
 * written under \DATA\INPUTS or the last message shown. GridFile builds gridded water-table text
 * in the layout ReadWaterTableGrid reads, so every cell value can be predicted exactly. An ended
 * program surfaces as platform::ExitRequested, which a test either expects or turns into a failure
 * naming the last message.
 */
#include "hydrology_input.h"

#include <gtest/gtest.h>

#include "forest_files.h"
#include "input_support.h"
#include "inputs_test_support.h"
#include "region_input.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {
namespace {

using namespace testing;

// A grid of `columns` x `rows` whose cell (r, c) holds 100 r + c + day / 4,
// with day labels from `firstLabel`.
std::string GridFile(int columns, int rows, int firstLabel) {
    std::string text = Text("%d %d\n", columns, rows);
    for (int d = 1; d <= 365; ++d) {
        Appendf(text, "%d day\n", firstLabel + d - 1);
        for (int r = 1; r <= rows; ++r) {
            // %g keeps the quarter-day steps exact: cell (2,3) on day 1 is 200 + 3 + 0.25 =
            // 203.25, and on day 365 it is 203 + 91.25 = 294.25.
            for (int c = 1; c <= columns; ++c) Appendf(text, "%g ", 100.0 * r + c + d / 4.0);
            text += "\n";
        }
    }
    return text;
}

TEST(HydrologyDialog, UplandWritesItsLandAndClosesAndOkNeedsALandTypeAndAnApproach) {
    InputsDrive drive;
    HydrologyInputDialog none;
    none.BeginModal();
    // Control 1 is OK; with no land type chosen it keeps the dialog open and shows the first
    // message.
    Click(none, 1);
    EXPECT_FALSE(none.Ended());
    EXPECT_EQ(drive.messages().Messages().back().text, "Land type is missing");
    // Radio 1018 gives a land type but no approach, so OK stops at the second check and land is
    // still not written.
    none.Controls().CheckRadio(1018);
    Click(none, 1);
    EXPECT_FALSE(none.Ended());
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Please specify the approach for obtaining water table dynamics");
    EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\land"));

    HydrologyInputDialog upland;
    upland.BeginModal();
    // Button 1046 ends the dialog at once, writing land as two zeros and a one-line save section.
    Click(upland, 1046);
    EXPECT_TRUE(upland.Ended());
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\land"), "0\n0\n");
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\save\\save_hydro.txt"), "       0              -land-use type\n");
}

TEST(HydrologyDialog, TheEmpiricalDepthsAreWrittenBelowTheSurface) {
    InputsDrive drive;
    drive.Write("\\DATA\\INPUTS\\site", "S\n    3\n40.00\n 0.50  350.00\n    0\n");
    drive.Write("\\p.txt", "title\n-20 depth\n0.3\n0.1\n5\n0.01\n-40\n");
    HydrologyInputDialog wetland;
    wetland.BeginModal();
    wetland.Controls().CheckRadio(1018);
    drive.files.Answer({"\\p.txt"});
    // Button 1000 takes the queued parameter file into the first empirical slot.
    Click(wetland, 1000);
    // A second parameter file is not taken while one is listed.
    drive.files.Answer({"\\q.txt"});
    Click(wetland, 1000);
    EXPECT_EQ(wetland.empiricalFiles[1], "");
    Click(wetland, 1);
    ASSERT_TRUE(wetland.Ended());
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\land"), "1\n2\n");
    // The -20 and -40 of p.txt appear as 20.00 and 40.00, depths written as positive values below
    // the surface.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\EHP"), " 20.00\n500.00\n  0.00\n  0.00\n  0.30\n  0.06\n  7.00\n  0.00\n"
                                                  "200.00\n  0.10\n -5.00\n  0.01\n 40.00\n");
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\EmpiricalHydro_1"), "\\p.txt\n");
    EXPECT_EQ(SplitLines(drive.Read("\\DATA\\INPUTS\\save\\save_hydro.txt")).size(), 5u);
}

TEST(HydrologyDialog, EveryYearsGridIsSplitIntoTheCellFilesTheWetlandYearReads) {
    InputsDrive drive;
    // The site file here asks for two years, so OK needs a grid for each.
    drive.Write("\\DATA\\INPUTS\\site", "S\n    2\n40.00\n 0.50  350.00\n    0\n");
    drive.Write("\\g1.txt", GridFile(3, 2, 1));
    drive.Write("\\g2.txt", GridFile(3, 2, 1));
    HydrologyInputDialog wetland;
    wetland.BeginModal();
    wetland.Controls().CheckRadio(1018);
    drive.files.Answer({"\\g1.txt"});
    Click(wetland, 1002);
    Click(wetland, 1);
    EXPECT_FALSE(wetland.Ended());
    // One grid for two years keeps the dialog open, naming the first year without a file.
    EXPECT_EQ(drive.messages().Messages().back().text, "You need 2 gridded water table files, one a year; year 2 has none");
    drive.files.Answer({"\\g2.txt"});
    Click(wetland, 1002);
    // Catching ExitRequested turns an ended program into a failure that shows the message it ended
    // with.
    try {
        Click(wetland, 1);
    } catch (const platform::ExitRequested&) {
        FAIL() << drive.messages().Messages().back().text;
    }
    ASSERT_TRUE(wetland.Ended());
    try {
        EXPECT_EQ(ReadWatershedDatabase(), (std::vector<std::string>{"\\g1.txt", "\\g2.txt"}));
    } catch (const platform::ExitRequested&) {
        FAIL() << drive.messages().Messages().back().text;
    }
    // Columns come first: a 3-column, 2-row grid gives "3 2".
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\WT-size"), "3 2\n");
    for (int year : {1, 2}) {
        const auto lines = SplitLines(drive.Read(Text("\\DATA\\INPUTS\\WT-%d-2-3", year)));
        ASSERT_EQ(lines.size(), 365u);
        EXPECT_EQ(lines[0], "  1 203.250000");
        EXPECT_EQ(lines[364], "365 294.250000");
    }
}

TEST(HydrologyDialog, AGridBeyondTheTablesIsRefusedNamingItsFileBeforeAnythingIsWritten) {
    InputsDrive drive;
    drive.Write("\\big.txt", GridFile(28, 2, 1));
    // 28 columns exceeds kMaxGridColumns (27); the read ends the program before any WT file
    // exists, and the message names both the file and the count.
    EXPECT_THROW(ReadWaterTableGrid("\\big.txt"), platform::ExitRequested);
    EXPECT_NE(drive.messages().Messages().back().text.find("big.txt"), std::string::npos);
    EXPECT_NE(drive.messages().Messages().back().text.find("28 columns"), std::string::npos);
    EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\WT-size"));
}

TEST(RegionDialog, TheRegionalInputFileWritesLandTypeAndRegion) {
    InputsDrive drive;
    ForestRegionInputDialog region;
    region.BeginModal();
    Type(region, 1088, "5");
    region.Controls().CheckRadio(1098);
    region.Controls().CheckRadio(1019);
    drive.files.Answer({"\\poly.txt"});
    Click(region, 1072);
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\LandType"), "1\n");
    // Region holds the chosen path followed by values from the typed field and the checked radios;
    // the unset dialog below gives -1 and 0 in their place.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\Region"), "\\poly.txt\n0\n5\n1\n");

    ForestRegionInputDialog none;
    none.BeginModal();
    drive.files.Answer({"\\poly.txt"});
    Click(none, 1072);
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\LandType"), "-1\n");
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\Region"), "\\poly.txt\n-1\n0\n-1\n");
    // With no value typed into 1088, button 1006 refuses with the years message.
    Click(none, 1006);
    EXPECT_EQ(drive.messages().Messages().back().text, "Please define simulated years first");
}

TEST(RegionDialog, EachYearsGridGoesToItsYearsCellsAndLabelsMustRunFromZero) {
    InputsDrive drive;
    drive.Write("\\r1.txt", GridFile(2, 2, 0));
    ForestRegionInputDialog region;
    region.BeginModal();
    Type(region, 1088, "1");
    drive.files.Answer({"\\r1.txt"});
    Click(region, 1006);
    Click(region, 1);
    ASSERT_TRUE(region.Ended());
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\WatershedDatabase"), "1\n\\r1.txt\n");
    // Labels from 0 are accepted here; cell (2,1) on day 1 is 200 + 1 + 0.25 = 201.25.
    EXPECT_EQ(SplitLines(drive.Read("\\DATA\\INPUTS\\WT-1-2-1"))[0], "  1 201.250000");

    drive.Write("\\r2.txt", GridFile(2, 2, 1));
    ForestRegionInputDialog labels;
    labels.BeginModal();
    Type(labels, 1088, "1");
    drive.files.Answer({"\\r2.txt"});
    Click(labels, 1006);
    // Labels from 1 break the sequence at the first day, so OK ends the program; WatershedDatabase
    // still holds the first dialog's text, so the grid is checked before that file is rewritten.
    EXPECT_THROW(Click(labels, 1), platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text, "Data error at day 1 in file \\r2.txt");
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\WatershedDatabase"), "1\n\\r1.txt\n");
}

}  // namespace
}  // namespace vesk::forest::inputs

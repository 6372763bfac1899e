/*
 * Tests the yield prediction dialog and the drought chart against files laid on a TestDrive. The
 * dialog fills its area and crop lists from the region's grid list and crop area file. OK either
 * writes the one prediction file or refuses, leaving the dialog open and the file as it was.
 * ReadDroughtChartData then reads that file together with three scenario CSVs, and
 * DrawDroughtChart turns them into text checked on a RecordingCanvas transcript. The missing-input
 * checks are tested in the order a user would meet them: region first, then prediction.
 */
#include "vesk/analysis/yield_prediction.h"

#include <gtest/gtest.h>

#include <optional>

#include "test_drive.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/regional/region_state.h"

namespace vesk::analysis {
namespace {

using platform::ui::Notification;
using vesk::testing::Lines;
using vesk::testing::TestDrive;
using D = CVeskYieldPredict;

// The GIS folder of region Alpha; LayRegion puts the grid list and crop area file here, under the
// names the dialog looks for.
constexpr const char* kGis = "\\ManureVESK\\Database\\Alpha\\GIS\\";

// Lays the files the dialog reads before it opens; gridList false leaves out the grid list so the
// refusal for a missing list can be tested.
void LayRegion(TestDrive& drive, bool gridList = true) {
    // The pass-name file names the region Alpha and points at kGis and its crop area file, the
    // folder the other files below are written to.
    drive.Write(regional::kPassNamePath, std::string("-1 0\nAlpha\n\\ManureVESK\\Database\\Alpha\\ \\ManureVESK\\Database\\\n") +
                                             kGis + "\n" + kGis + "Alpha_CropArea.txt\n");
    // Target year 2013; the dialog is expected to offer the following year, 2014.
    drive.Write(regional::kTargetYrPath, "2013\n");
    // Three areas after their count; each entry's words are expected to be joined with underscores
    // as list items, "101 Alpha north" becoming "101_Alpha_north".
    if (gridList) drive.Write(std::string(kGis) + kGridListName, "3\n101 Alpha north\n102 Alpha south\n103 Beta east\n");
    // Two crops, their names on one line and their codes on a later one; the items pair code with
    // name, giving "1_Maize" and "3_Soybean".
    drive.Write(std::string(kGis) + kCropAreaName, "Crop areas of the region\n2\nMaize Soybean\ncodes\n1 3\n9 9\n");
}

TEST(YieldPredict, TheListsFillAndOkWritesThePredictionFile) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    LayRegion(drive);
    D d;
    d.BeginModal();
    EXPECT_EQ(d.GetDlgItemText(D::kTargetYear), "2014");
    EXPECT_EQ(d.Controls().Get(D::kTargetArea).items,
              (std::vector<std::string>{"101_Alpha_north", "102_Alpha_south", "103_Beta_east"}));
    EXPECT_EQ(d.Controls().Get(D::kCrop).items, (std::vector<std::string>{"1_Maize", "3_Soybean"}));
    d.Controls().SetSelection(D::kTargetArea, 1);
    d.FillTargetLists();  // a refill keeps the chosen area
    EXPECT_EQ(d.Controls().Selection(D::kTargetArea), 1);
    d.Controls().SetSelection(D::kCrop, 1);
    d.Controls().SetText(D::kPresentMonth, "7");
    d.Controls().SetText(D::kPresentDay, "1");
    d.Notify(platform::ui::kIdOk, Notification::Clicked);
    ASSERT_TRUE(d.Ended());
    // Area 102 comes from selection 1. The 2 is the crop's position counted from 1. Day 182 is
    // July 1 of 2014 (31+28+31+30+31+30 = 181 days before it, plus 1). The crop's code 3 follows
    // its name on the second line.
    EXPECT_EQ(drive.Read(kYieldPredictionPath), "102  2  2014  182  Alpha  7  1\nSoybean 3\n");
}

// A running prediction reads the target file as it goes: while another
// run holds the drive OK writes nothing, names the holder and the dialog
// stays with what was chosen; OK again on a free drive writes it.
TEST(YieldPredict, OnAHeldDriveOkWritesNothingAndTheDialogStays) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    LayRegion(drive);
    // An earlier prediction that must survive the refused OK byte for byte.
    drive.Write(kYieldPredictionPath, "101  1  2014  100  Alpha  4  10\nMaize 1\n");
    D d;
    d.BeginModal();
    d.Controls().SetSelection(D::kTargetArea, 1);
    d.Controls().SetSelection(D::kCrop, 1);
    d.Controls().SetText(D::kPresentMonth, "7");
    d.Controls().SetText(D::kPresentDay, "1");
    {
        std::string refusal;
        // Takes the drive for another run named "region-run"; refusal holds the reason if the take
        // fails.
        const std::optional<platform::DriveRunLock> run = platform::DriveRunLock::Take("region-run", &refusal);
        ASSERT_TRUE(run.has_value()) << refusal;
        d.Notify(platform::ui::kIdOk, Notification::Clicked);
        EXPECT_FALSE(d.Ended());
        const std::string said = drive.messages().Messages().back().text;
        // rfind at 0 returning 0 checks that the message begins with the drive root and the
        // holder's name.
        EXPECT_EQ(said.rfind("The drive " + platform::DriveRoot().string() + " is in use by another run: region-run", 0),
                  0u)
            << said;
        EXPECT_NE(said.find("The dialog stays open with what was entered"), std::string::npos) << said;
        EXPECT_EQ(drive.Read(kYieldPredictionPath), "101  1  2014  100  Alpha  4  10\nMaize 1\n");
        EXPECT_EQ(d.Controls().Selection(D::kTargetArea), 1);
        EXPECT_EQ(d.Controls().Get(D::kPresentMonth).text, "7");
    }
    // The lock went out of scope with the block, so this OK finds the drive free and writes with
    // the same choices.
    d.Notify(platform::ui::kIdOk, Notification::Clicked);
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(drive.Read(kYieldPredictionPath), "102  2  2014  182  Alpha  7  1\nSoybean 3\n");
}

TEST(YieldPredict, WithoutAnAreaChosenTheLastOfTheListIsWritten) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    LayRegion(drive);
    D d;
    d.BeginModal();
    // No area selected: the last list entry, 103, is expected to be written.
    d.Controls().SetSelection(D::kTargetArea, -1);
    d.Controls().SetSelection(D::kCrop, 0);
    d.Controls().SetText(D::kPresentMonth, "12");
    d.Controls().SetText(D::kPresentDay, "31");
    d.Notify(platform::ui::kIdOk, Notification::Clicked);
    ASSERT_TRUE(d.Ended());
    // Crop selection 0 gives position 1. The fifth field is the area entry's second word, Beta.
    // Dec 31 of 2014 is day 365, because 2014 is not a leap year.
    EXPECT_EQ(Lines(drive.Read(kYieldPredictionPath))[0], "103  1  2014  365  Beta  12  31");
}

TEST(YieldPredict, ADateThatIsNoDayOrAMissingGridListWritesNothing) {
    // One refused OK: whether the grid list is laid, the present month and day typed, and the
    // exact last message expected.
    struct Case {
        bool gridList;
        const char* month;
        const char* day;
        const char* message;
    } cases[] = {{true, "2", "30", "The present date 2/30 is not a day of the year; enter its month and day."},
                 {true, "13", "1", "The present date 13/1 is not a day of the year; enter its month and day."},
                 {false, "7", "1", "Cannot open \\ManureVESK\\Database\\Alpha\\GIS\\China_GridList.txt"}};
    // Each case gets a fresh drive, so no case sees a file written by another.
    for (const Case& c : cases) {
        TestDrive drive;
        drive.messages().SetEcho(false);
        LayRegion(drive, c.gridList);
        D d;
        d.BeginModal();
        d.Controls().SetSelection(D::kCrop, 0);
        d.Controls().SetText(D::kPresentMonth, c.month);
        d.Controls().SetText(D::kPresentDay, c.day);
        d.Notify(platform::ui::kIdOk, Notification::Clicked);
        EXPECT_FALSE(d.Ended()) << c.message;
        // A refusal must not create the prediction file at all, not merely leave it empty.
        EXPECT_FALSE(platform::FileExists(kYieldPredictionPath)) << c.message;
        EXPECT_EQ(drive.messages().Messages().back().text, c.message);
    }
}

TEST(YieldPredict, ACropListBeyondWhatTheDialogHoldsIsRefusedNamingTheFile) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    LayRegion(drive);
    // A crop count of 160 with no lists after it; the test name says this is more than the dialog
    // holds.
    drive.Write(std::string(kGis) + kCropAreaName, "title\n160\n");
    D d;
    d.BeginModal();
    // The refusal comes while the dialog opens, so the crop list stays empty.
    EXPECT_TRUE(d.Controls().Get(D::kCrop).items.empty());
    EXPECT_NE(drive.messages().Messages().back().text.find("China_CropArea.txt"), std::string::npos);
    EXPECT_NE(drive.messages().Messages().back().text.find("160"), std::string::npos);
}

// Builds a scenario CSV with four header lines and one row per day. Field 9 is expected to be read
// as leaf carbon (100) and field 12 as grain carbon.
std::string DailyFile(const std::vector<std::pair<int, float>>& days) {
    std::string text = "Daily crop growth at site x in year 2\nDay,\nTemperature\nunits\n";
    for (const auto& [day, grain] : days) {
        text += std::to_string(day) + ",1,2,0,10,3,1,1,100,200,50," + std::to_string(grain) + ",0,0\n";
    }
    return text;
}

// Writes a prediction for area 102 on 2014, July 1 (day 182), with the given crop number and name,
// plus a dry, a mid and a wet scenario file. The wet file holds an out-of-range day 400 and a day
// 250 out of order.
void LayScenarios(TestDrive& drive, const std::string& crop, int cropNumber) {
    drive.Write(kYieldPredictionPath, "102  " + std::to_string(cropNumber) + "  2014  182  Alpha  7  1\n" + crop + " 3\n");
    drive.Write("\\ManureVESK\\Result\\Record\\Site\\Day_FieldCrop_2_dry.csv", DailyFile({{1, 0}, {200, 800}, {201, 1200}}));
    drive.Write("\\ManureVESK\\Result\\Record\\Site\\Day_FieldCrop_2_mid.csv", DailyFile({{1, 0}, {200, 1600}}));
    drive.Write("\\ManureVESK\\Result\\Record\\Site\\Day_FieldCrop_2_wet.csv", DailyFile({{1, 0}, {400, 9999}, {250, 2000}}));
}

TEST(DrawDrought, TheChartReadsEachScenariosLargestGrainAndPredictsItsYield) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    LayScenarios(drive, "Soybean", 2);
    const DroughtChartData data = ReadDroughtChartData();
    EXPECT_FLOAT_EQ(data.dry.maxGrainC, 1200);
    EXPECT_FLOAT_EQ(data.mid.maxGrainC, 1600);
    EXPECT_FLOAT_EQ(data.wet.maxGrainC, 2000);  // day 400 has no place and is passed over
    EXPECT_FLOAT_EQ(data.dry.leafC[200], 100);
    EXPECT_FLOAT_EQ(data.dry.leafC[202], 0);  // a missing day stays 0
    // Crop number 2 is named from the program's table, not from the "Soybean" written in the file.
    EXPECT_EQ(data.cropName, "Wheat");
    // Day 400 of the wet file is reported exactly once, naming that file.
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_NE(drive.messages().Messages()[0].text.find("Day_FieldCrop_2_wet.csv"), std::string::npos);

    // A 1000 x 600 canvas whose drawing calls are kept as text in its transcript.
    platform::RecordingCanvas dc({0, 0, 1000, 600});
    DrawDroughtChart(dc, data);
    const std::string ops = dc.Transcript();
    // Yields are grain carbon over 0.4; the bar of the present day at x 4 x 181 + 50.
    EXPECT_NE(ops.find("Wet scenario:   5000"), std::string::npos);
    EXPECT_NE(ops.find("Mid scenario:    4000"), std::string::npos);
    EXPECT_NE(ops.find("Dry scenario:    3000"), std::string::npos);
    // The date comes from the prediction file's year, month and day fields.
    EXPECT_NE(ops.find("Predicting date: 2014/ 7/ 1"), std::string::npos);
    EXPECT_NE(ops.find("Crop: Wheat"), std::string::npos);
}

TEST(DrawDrought, ACropNumberBeyondTheTableIsNamedAsThePredictionFileNamesIt) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    LayScenarios(drive, "Grass_hay", 150);
    // Number 150 is past the table, so the name written in the prediction file is used as it
    // stands.
    EXPECT_EQ(ReadDroughtChartData().cropName, "Grass_hay");
}

TEST(DrawDrought, AMissingScenarioFileEndsWithItsName) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    LayScenarios(drive, "Maize", 1);
    platform::RemoveFile("\\ManureVESK\\Result\\Record\\Site\\Day_FieldCrop_2_mid.csv");
    // A missing scenario file ends the program by throwing ExitRequested, after a message naming
    // the file.
    EXPECT_THROW(ReadDroughtChartData(), platform::ExitRequested);
    EXPECT_NE(drive.messages().Messages().back().text.find("Day_FieldCrop_2_mid.csv"), std::string::npos);
}

// Chosen before what they read exists, the target dialog and the chart say
// what to do first; the program goes on.
TEST(DroughtTools, BeforeARegionOrAPredictionTheyNameWhatToDoFirst) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    // With nothing laid, the first missing input named is the target year file.
    EXPECT_NE(YieldPredictionMissingInput().find("TargetYr: no region has been opened yet"), std::string::npos)
        << YieldPredictionMissingInput();
    drive.Write(regional::kTargetYrPath, "2013\n");
    // Once the target year exists, the pass-name file is the next one named.
    EXPECT_NE(YieldPredictionMissingInput().find("PassName: no region"), std::string::npos);
    LayRegion(drive);
    EXPECT_EQ(YieldPredictionMissingInput(), "");

    CDrawDrought chart;
    chart.BeginModal();
    // OK on the chart before any prediction must neither throw nor close the dialog; it only tells
    // what to run first.
    EXPECT_NO_THROW(chart.Notify(platform::ui::kIdOk, Notification::Clicked));
    EXPECT_FALSE(chart.Ended());
    EXPECT_NE(drive.messages().Messages().back().text.find(
                  "YieldPrediction: there is no drought prediction to show yet. Run Tools > Drought prediction first."),
              std::string::npos)
        << drive.messages().Messages().back().text;
    LayScenarios(drive, "Maize", 1);
    EXPECT_EQ(DroughtChartMissingInput(), "");
}

}  // namespace
}  // namespace vesk::analysis

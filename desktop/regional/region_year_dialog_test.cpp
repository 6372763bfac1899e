/*
 * Tests the region year dialog on a test drive. Each test lays the region year and flag files with
 * Prepare, opens the dialog modally, sets controls and clicks. It then checks the messages shown,
 * whether the dialog ended and what the year file holds. Together the tests cover the method index
 * shifts, refusals at OK, warnings that still save, a held drive, the default irrigation index,
 * copying the previous year and a damaged year file.
 */
#include "vesk/regional/region_year_dialog.h"

#include <gtest/gtest.h>

#include <optional>

#include "test_drive.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/region_state.h"

namespace vesk::regional {
namespace {

using platform::ui::Notification;
using vesk::testing::Lines;
using vesk::testing::TestDrive;
using D = RegionYearDialog;

// Flag 0 makes the dialog start from defaults; flag 1 makes it load the stored year file.
void Prepare(TestDrive& drive, int year, int flag) {
    drive.Write(kRegionYearPath, std::to_string(year) + "\n");
    drive.Write(kRegionInputFileFlagPath, std::to_string(flag) + "\n");
}

std::string RegionInputWithOption(int option) {
    return "0 -1 0\nAlpha\n\\a\\ \\b\\\n\\a\\GIS\\Alpha_CropArea.txt\nrun1\n0\n350.000000 0.000000 1.000000\n1\n0\n3\n"
           "2012\n0\n1\n0\n1\n5\n5\n" +
           std::to_string(option) + "\n0\n";
}

TEST(RegionYearDialog, MethodsAreWrittenAsTheFileCountsThemAndLoadBackToTheSameItems) {
    TestDrive drive;
    Prepare(drive, 2, 0);
    {
        D d;
        d.BeginModal();
        // Index 2 is saved as fertilization method 3, and upland index 4 as method 5.
        d.Controls().SetSelection(D::kFertilizationMethod, 2);      // "3 Nitrification inhibitor"
        d.Controls().SetSelection(D::kUplandIrrigationMethod, 4);   // "4 Film mulch"
        d.Controls().SetSelection(D::kTillageMethod, 3);
        d.Controls().SetText(D::kCo2, "400");
        d.Notify(platform::ui::kIdOk, Notification::Clicked);
        ASSERT_TRUE(d.Ended());
    }
    const std::vector<std::string> lines = Lines(drive.Read(RegionYearFilePath(2)));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "400.000000 0.000000 1.000000");
    // Fertilization 3, flooding 0 from the defaults, and tillage 3.
    EXPECT_EQ(lines[2], "3 0 3");
    // Crop C/N factor 1 and irrigation index 0, since no region_input was laid, then three zero
    // fillers.
    EXPECT_EQ(lines[4], "1.000000 0.000000 0.000000 0.000000 0.000000");
    // Upland method 5, rice planting 0, then three fillers.
    EXPECT_EQ(lines[5], "5 0 0 0 0");

    // With flag 1 the file just written is parsed, so the same indexes come back.
    Prepare(drive, 2, 1);  // after an opened .vrd the stored year is shown
    D again;
    again.BeginModal();
    EXPECT_EQ(again.Controls().Selection(D::kFertilizationMethod), 2);
    EXPECT_EQ(again.Controls().Selection(D::kUplandIrrigationMethod), 4);
    EXPECT_EQ(again.Controls().Selection(D::kTillageMethod), 3);
    EXPECT_EQ(again.GetDlgItemText(D::kCo2), "400");
}

// A regional run reads the year's file for every cell: while another run
// holds the drive OK writes nothing, names the holder and the dialog stays
// with its values.
TEST(RegionYearDialog, OnAHeldDriveOkWritesNothingAndTheDialogStays) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    Prepare(drive, 2, 0);
    D d;
    d.BeginModal();
    d.Controls().SetText(D::kCo2, "400");
    {
        std::string refusal;
        // The lock taken here under "region-run" is what HoldDriveAtOk meets; it lives until this
        // block ends.
        const std::optional<platform::DriveRunLock> run = platform::DriveRunLock::Take("region-run", &refusal);
        ASSERT_TRUE(run.has_value()) << refusal;
        d.Notify(platform::ui::kIdOk, Notification::Clicked);
        EXPECT_FALSE(d.Ended());
        EXPECT_FALSE(platform::FileExists(RegionYearFilePath(2)));
        EXPECT_EQ(d.GetDlgItemText(D::kCo2), "400");
        const std::string said = drive.messages().Messages().back().text;
        EXPECT_EQ(said.rfind("The drive " + platform::DriveRoot().string() + " is in use by another run: region-run", 0),
                  0u)
            << said;
    }
    // With the lock gone, the same OK writes the file and ends the dialog.
    d.Notify(platform::ui::kIdOk, Notification::Clicked);
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(Lines(drive.Read(RegionYearFilePath(2)))[0], "400.000000 0.000000 1.000000");
}

TEST(RegionYearDialog, ANewYearIsIrrigatedOnlyForTheOptionsThatSimulateIrrigation) {
    // nullptr means no region_input is written at all.
    const std::pair<const char*, float> cases[] = {{"0", 1.0f}, {"1", 1.0f}, {"2", 0.0f}, {"3", 0.0f},
                                                   {"-1", 0.0f}, {nullptr, 0.0f}};
    for (const auto& [option, index] : cases) {
        TestDrive drive;
        Prepare(drive, 1, 0);
        // std::atoi turns "-1" into -1, which gives no irrigation.
        if (option) drive.Write(kRegionInputPath, RegionInputWithOption(std::atoi(option)));
        D d;
        d.BeginModal();
        EXPECT_FLOAT_EQ(d.values.irrigationIndex, index) << (option ? option : "no region_input");
    }
}

TEST(RegionYearDialog, AFactorAboveOneIsWarnedAboutAndStillSaved) {
    TestDrive drive;
    Prepare(drive, 1, 0);
    D d;
    d.BeginModal();
    d.Controls().SetText(D::kFertilizer, "1.5");
    d.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_TRUE(d.Ended());
    // Exactly one message: the warning, with no refusal after it.
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text, "Change in fertilizer rate must be a fraction");
    EXPECT_EQ(Lines(drive.Read(RegionYearFilePath(1)))[1], "1.000000 1.500000 1.000000");
}

// A year the run could not simulate is told at OK, and no year file is
// written: the dialog stays open on the value.
TEST(RegionYearDialog, AYearTheRunCouldNotSimulateIsRefusedAtOk) {
    struct Case {
        int control;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {D::kCo2, "10", "The CO2 concentration 10 ppm is below 30 ppm, where the model's CO2 factor for crops falls to 0"},
        {D::kPrecipitation, "-1", "The precipitation factor -1 is below 0"},
        {D::kCropCn, "0", "The crop C/N ratio factor must be above 0"},
        {D::kIrrigationIndex, "1.5", "The irrigation index 1.5 is not within 0 to 1"},
        // Values no year can have, which were written before.
        {D::kCo2, "1e30", "The CO2 concentration 1e+30 ppm is above 2000 ppm, beyond what the crops' CO2 response is "
                          "made for"},
        {D::kTemperature, "1000", "The temperature change 1000 degrees C is outside -20 to 20"},
        // The example region's days leave the climate conversion's band
        // with these; the run refused them naming only its scratch copies.
        {D::kTemperature, "50", "The temperature change 50 degrees C is outside -20 to 20"},
        {D::kTemperature, "-45", "The temperature change -45 degrees C is outside -20 to 20"},
        {D::kResidue, "9.2e18", "The residue incorporation factor 9.2e+18 is above 10 (a tenfold change of the "
                                "database's baseline)"},
        {D::kMaximumYield, "4294967296", "The maximum yield factor 4.29497e+09 is above 10 (a tenfold change of the "
                                         "database's baseline)"},
        {D::kHeatTolerance, "11", "The heat tolerance factor 11 is above 10 (a tenfold change of the database's "
                                  "baseline)"},
    };
    // Each case uses a fresh drive and dialog, so only one value is off at a time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestDrive drive;
        Prepare(drive, 1, 0);
        D d;
        d.BeginModal();
        d.Controls().SetText(c.control, c.text);
        d.Notify(platform::ui::kIdOk, Notification::Clicked);
        EXPECT_FALSE(d.Ended());
        ASSERT_FALSE(drive.messages().Messages().empty());
        EXPECT_EQ(drive.messages().Messages().back().text, c.message);
        // A refused year leaves no file behind.
        EXPECT_FALSE(platform::FileExists(RegionYearFilePath(1)));
    }
}

TEST(RegionYearDialog, CopyDataOfLastYearLoadsTheYearBeforeOrSaysWhyNot) {
    TestDrive drive;
    // Year 1 has no year before it, and year 3 has no file of year 2 yet:
    // both are told and the dialog stays open.
    for (const int year : {1, 3}) {
        Prepare(drive, year, 0);
        D d;
        d.BeginModal();
        // The messages are cleared after opening, so only the copy's message counts; the same
        // drive is reused across the loop.
        drive.messages().Clear();
        d.Notify(D::kCopyLastYear, Notification::Clicked);
        EXPECT_FALSE(d.Ended());
        ASSERT_EQ(drive.messages().Messages().size(), 1u) << year;
        EXPECT_EQ(drive.messages().Messages()[0].text,
                  year == 1 ? "Year 1 has no year before it to copy from."
                            : "cannot open file " + RegionYearFilePath(2));
    }
    RegionYearValues stored;
    stored.co2 = 420;
    stored.fertilizationMethod = 6;
    // The year 2 file is laid with CO2 420 and fertilization method 6.
    drive.Write(RegionYearFilePath(2), FormatRegionYear(stored));
    Prepare(drive, 3, 0);
    D d;
    d.BeginModal();
    d.Notify(D::kCopyLastYear, Notification::Clicked);
    EXPECT_EQ(d.GetDlgItemText(D::kCo2), "420");
    // Fertilization method 6 shows as index 5.
    EXPECT_EQ(d.Controls().Selection(D::kFertilizationMethod), 5);
    EXPECT_FALSE(platform::FileExists(RegionYearFilePath(3)));  // nothing written before OK
}

TEST(RegionYearDialog, ADamagedYearFileIsRefusedNamingIt) {
    TestDrive drive;
    // The third line's "9 0 0" puts the fertilization method at 9, outside 1 to 7.
    drive.Write(RegionYearFilePath(1), "370 0 1\n1 1 1\n9 0 0\n1 1 1\n1 0 0 0 0\n1 0 0 0 0\n");
    std::string problem;
    EXPECT_FALSE(ReadRegionYearFile(1, &problem));
    // The message names the damaged file's path as well as the value.
    EXPECT_NE(problem.find(RegionYearFilePath(1)), std::string::npos);
    EXPECT_NE(problem.find("fertilization method 9 is not one of 1 to 7"), std::string::npos) << problem;
}

}  // namespace
}  // namespace vesk::regional

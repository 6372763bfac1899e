/*
 * Tests the region input dialog, covering these areas: how a chosen crop-area table path yields a
 * region; the pass-name and region_input files the dialog writes; year buttons and drought mode;
 * saving and opening .vrd data files; refusing bad typed or loaded values; and building cell files
 * on Accept. Each test lays files on a TestDrive and drives the dialog by control ids through
 * BeginModal and Notify. It then checks the files written and the messages recorded. A file dialog
 * takes its answer from QueuedFileDialogs, so each Answer is queued before the click that opens
 * the dialog. A held DriveRunLock must block every write a run would read.
 */
#include "vesk/regional/region_input_dialog.h"

#include <gtest/gtest.h>

#include "region_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/queued_file_dialogs.h"
#include "vesk/regional/region_year_dialog.h"

namespace vesk::regional {
namespace {

using platform::ui::Notification;
using platform::ui::QueuedFileDialogs;
using testing::LayRegion;
using testing::TablePath;
using testing::TinyRegion;
using vesk::testing::Lines;
using vesk::testing::TestDrive;
using D = RegionInputDialog;

// The region state lives as long as the program; each test starts afresh.
class RegionInputDialogTest : public ::testing::Test {
protected:
    // The dialog reads and writes this program-wide state, so a region chosen in one test would
    // otherwise still be set in the next, where one region at a time would refuse a new choice.
    void SetUp() override { ProgramRegionState() = RegionState{}; }
};

TEST_F(RegionInputDialogTest, TheRegionIsTakenFromThePathOfItsChosenTable) {
    // A null database marks a path DeriveRegion must refuse; otherwise the three strings are the
    // expected database name, region folder and database folder.
    struct Case {
        std::string path;
        const char* database;  // nullptr: refused
        const char* region;
        const char* databaseFolder;
    };
    // In each accepted case the region folder is the folder holding GIS, and the database folder
    // is its parent; a folder name with a blank is refused.
    const Case cases[] = {
        {"D:\\Data\\Database\\Alpha\\GIS\\Alpha_CropArea.txt", "Alpha", "D:\\Data\\Database\\Alpha\\",
         "D:\\Data\\Database\\"},
        {"\\ManureVESK\\Database\\New_Region\\GIS\\New_Region_CropArea.txt", "New_Region",
         "\\ManureVESK\\Database\\New_Region\\", "\\ManureVESK\\Database\\"},
        // No underscore: the file names its database whole.
        {"\\Db\\Alpha\\GIS\\Alpha.txt", "Alpha", "\\Db\\Alpha\\", "\\Db\\"},
        // Too few folders for a database folder.
        {"\\GIS\\Alpha_CropArea.txt", nullptr, nullptr, nullptr},
        {"Alpha_CropArea.txt", nullptr, nullptr, nullptr},
        // A host path outside the drive keeps its own separators.
        {"/srv/db/Alpha/GIS/Alpha_CropArea.txt", "Alpha", "/srv/db/Alpha/", "/srv/db/"},
        {"/srv/my db/Alpha/GIS/Alpha_CropArea.txt", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        const RegionDerivation d = DeriveRegion(c.path);
        // A refusal leaves the optional region empty and its problem text must quote the path
        // given.
        if (!c.database) {
            EXPECT_FALSE(d.region) << c.path;
            EXPECT_NE(d.problem.find(c.path), std::string::npos) << d.problem;
            continue;
        }
        // ASSERT ends this test on a refused path, so the dereferences below never touch an empty
        // region.
        ASSERT_TRUE(d.region) << c.path << ": " << d.problem;
        EXPECT_EQ(d.region->databaseName, c.database);
        EXPECT_EQ(d.region->regionFolder, c.region);
        EXPECT_EQ(d.region->databaseFolder, c.databaseFolder);
    }
    // A table picked inside the drive is named by its drive path.
    TestDrive drive;
    drive.Write(TablePath("Alpha", "CropArea"), "x\n");
    // ResolvePath turns the drive path into a host path, and DeriveRegion must map that back, so
    // gisFolder comes out in drive form with backslashes.
    const std::string host = platform::ResolvePath(TablePath("Alpha", "CropArea")).string();
    const RegionDerivation picked = DeriveRegion(host);
    ASSERT_TRUE(picked.region) << picked.problem;
    EXPECT_EQ(picked.region->gisFolder, "\\ManureVESK\\Database\\Alpha\\GIS\\");
}

// Opens the dialog on a laid region and selects its crop-area table.
struct Opened {
    // Order matters: the region's tables must be laid before the click, and the answer is queued
    // before kSelectRegion so the file dialog that click opens takes it.
    explicit Opened(TestDrive& drive, const TinyRegion& region) {
        LayRegion(drive, region);
        d.BeginModal();
        files.Answer({platform::ResolvePath(TablePath(region.name, "CropArea")).string()});
        d.Notify(D::kSelectRegion, Notification::Clicked);
    }
    // Members are built in declaration order, so files exists before d and is destroyed after it.
    QueuedFileDialogs files;
    D d;
};

TEST_F(RegionInputDialogTest, SelectingARegionWritesPassNameAndCountsItsCells) {
    TestDrive drive;
    TinyRegion region;
    region.cells = 20;
    Opened o(drive, region);
    // The expected pass-name text has five lines: "-1 0", the database name, the region and
    // database folders joined by one blank, the GIS folder, and the chosen table path.
    EXPECT_EQ(drive.Read(kPassNamePath),
              "-1 0\nAlpha\n\\ManureVESK\\Database\\Alpha\\ \\ManureVESK\\Database\\\n"
              "\\ManureVESK\\Database\\Alpha\\GIS\\\n\\ManureVESK\\Database\\Alpha\\GIS\\Alpha_CropArea.txt\n");
    // With no start cell typed, the run covers every cell of the region.
    EXPECT_EQ(o.d.totalCells, 20);
    EXPECT_EQ(o.d.cellsThisRun, 20);
    // Start cell 5 of 20 leaves 16; 0 or one after the last counts them all.
    for (const auto& [start, run] : {std::pair{5, 16}, std::pair{0, 20}, std::pair{21, 20}}) {
        o.d.Controls().SetText(D::kStartCell, std::to_string(start));
        o.d.Notify(D::kStartCell, Notification::EditChange);
        // The EditChange notify only takes the text; CountRegionCells is called here so
        // cellsThisRun is recounted from it.
        o.d.CountRegionCells();
        EXPECT_EQ(o.d.cellsThisRun, run) << start;
    }
    // One region at a time: a second choice changes nothing.
    o.files.Answer({"/elsewhere/Beta/GIS/Beta_CropArea.txt"});
    o.d.Notify(D::kSelectRegion, Notification::Clicked);
    EXPECT_EQ(o.d.Controls().Count(D::kRegionList), 1);
    EXPECT_EQ(ProgramRegionState().region.databaseName, "Alpha");
}

TEST_F(RegionInputDialogTest, YearButtonsFollowTheSimulatedYears) {
    TestDrive drive;
    D d;
    d.BeginModal();
    // Worked: 3 years enables buttons 1 to 3; 150 enables all 100, since there is no button past
    // 100; 0 enables none.
    for (const int years : {3, 150, 0}) {
        d.Controls().SetText(D::kYears, std::to_string(years));
        d.Notify(D::kYears, Notification::KillFocus);
        for (int k = 1; k <= 100; ++k) {
            // Button k sits at index k - 1 of YearButtonIds.
            EXPECT_EQ(d.Controls().Get(YearButtonIds()[static_cast<std::size_t>(k - 1)]).enabled, k <= years)
                << years << " years, button " << k;
        }
    }
    // The ids follow no arithmetic order (index 20 is 1210, index 50 is 1190), so code must look
    // each id up in YearButtonIds rather than compute it.
    EXPECT_EQ(YearButtonIds()[20], 1210);
    EXPECT_EQ(YearButtonIds()[50], 1190);
    EXPECT_EQ(YearButtonIds()[75], 1247);
}

TEST_F(RegionInputDialogTest, DroughtModeWithOneYearIsToldAndGoesBackToNo) {
    TestDrive drive;
    D d;
    d.BeginModal();
    // Before any years are typed, choosing drought is refused with a message, the radio goes back
    // to No, droughtMode stays 0, and the dialog stays open.
    d.Controls().CheckRadio(D::kDroughtYes);
    d.Notify(D::kDroughtYes, Notification::Clicked);
    EXPECT_EQ(d.droughtMode, 0);
    EXPECT_EQ(d.Controls().CheckedRadioIndex(D::kDroughtNo), 0);
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_NE(drive.messages().Messages()[0].text.find("should not be less than 2"), std::string::npos);
    EXPECT_FALSE(d.Ended());

    // With 2 years the choice stands, and the start year typed is written whole to the target-year
    // file.
    d.Controls().SetText(D::kYears, "2");
    d.Controls().SetText(D::kStartYear, "2014");
    d.Controls().CheckRadio(D::kDroughtYes);
    d.Notify(D::kDroughtYes, Notification::Clicked);
    EXPECT_EQ(d.droughtMode, 1);
    EXPECT_EQ(drive.Read(kTargetYrPath), "2014");
}

TEST_F(RegionInputDialogTest, RegionInputHoldsTheNineteenLines) {
    TestDrive drive;
    TinyRegion region;
    Opened o(drive, region);
    auto& c = o.d.Controls();
    c.SetText(D::kScenario, "run1");
    c.SetText(D::kYears, "3");
    c.SetText(D::kStartYear, "2012");
    c.SetText(D::kStartCell, "2");
    // Start cell 2 of the region's 3 cells leaves 3 - 2 + 1 = 2 cells for this run.
    c.SetSelection(D::kMajorConcern, 6);  // "(6) Yield" is written as 1
    // Taking focus on the database name fills it from the chosen region, which region_input then
    // reads.
    o.d.Notify(D::kDatabaseName, Notification::SetFocus);
    EXPECT_EQ(c.Get(D::kDatabaseName).text, "Alpha");
    o.d.Notify(D::kDefineYears, Notification::Clicked);
    // Among the expected lines are the years 3, the start year 2012, the start cell 2, then the
    // total of 3 cells and the 2 cells this run.
    EXPECT_EQ(drive.Read(kRegionInputPath),
              "0 -1 0\nAlpha\n\\ManureVESK\\Database\\Alpha\\ \\ManureVESK\\Database\\\n"
              "\\ManureVESK\\Database\\Alpha\\GIS\\Alpha_CropArea.txt\nrun1\n0\n350.000000 0.000000 1.000000\n"
              "1\n0\n3\n2012\n0\n1\n0\n2\n3\n2\n-1\n0\n");
    EXPECT_EQ(ProgramRegionState().managementDefined, 1);

    // A start cell after the last, or no scenario name, is told and
    // region_input stays as it was.
    for (const auto& [control, text, message] :
         {std::tuple{D::kStartCell, "4", "The start grid cell 4 is not one of the 3 cells of the database"},
          std::tuple{D::kScenario, "", "Please name this scenario with one word without blanks"}}) {
        o.d.Controls().SetText(D::kStartCell, "2");
        o.d.Controls().SetText(D::kScenario, "run1");
        o.d.Controls().SetText(control, text);
        drive.messages().Clear();
        o.d.Notify(D::kDefineYears, Notification::Clicked);
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages()[0].text, message);
    }
    EXPECT_NE(drive.Read(kRegionInputPath).find("\nrun1\n"), std::string::npos);
}

TEST_F(RegionInputDialogTest, TheStartButtonBeforeARegionIsChosenIsToldAndTheProgramGoesOn) {
    TestDrive drive;
    D d;
    d.BeginModal();
    d.Controls().SetText(D::kScenario, "run1");
    // With no region chosen the pass-name file is missing. Define years reports that it cannot be
    // opened, and region_input is not written.
    d.Notify(D::kDefineYears, Notification::Clicked);
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text, std::string("Can not open ") + kPassNamePath);
    EXPECT_FALSE(platform::FileExists(kRegionInputPath));
    // Accept too: it says what to do first, and nothing is built.
    d.Controls().SetText(D::kDatabaseName, "Alpha");
    // Accept is refused even with a database name typed: its message starts "Please select a
    // region", no cell folder is made, and the dialog stays open.
    d.Notify(D::kAccept, Notification::Clicked);
    ASSERT_EQ(drive.messages().Messages().size(), 2u);
    EXPECT_EQ(drive.messages().Messages()[1].text.rfind("Please select a region", 0), 0u);
    EXPECT_FALSE(platform::FileExists(RegionCellFolder("Alpha")));
    EXPECT_FALSE(d.Ended());
}

TEST_F(RegionInputDialogTest, OkOnlyAfterTheCellFilesAreBuilt) {
    TestDrive drive;
    TinyRegion region;
    Opened o(drive, region);
    // OK before a completed Accept is refused, and the dialog does not end.
    o.d.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_FALSE(o.d.Ended());
    EXPECT_EQ(drive.messages().Messages().back().text, "Please click Accept first");

    o.d.Controls().SetText(D::kScenario, "run1");
    // The order is the one a user follows: fill the database name, define years so region_input
    // exists, then Accept to build the cell files.
    o.d.Notify(D::kDatabaseName, Notification::SetFocus);
    o.d.Notify(D::kDefineYears, Notification::Clicked);
    o.d.Notify(D::kAccept, Notification::Clicked);
    EXPECT_EQ(drive.messages().Messages().back().text, "Done");
    // A finished build leaves the progress bar at 100 and writes a file for the last of the
    // region's 3 cells.
    EXPECT_EQ(o.d.Controls().Get(D::kProgress).progressPos, 100);
    EXPECT_TRUE(platform::FileExists(RegionCellFilePath("Alpha", 3)));
    // OK now ends the dialog and writes "0" to the unit-system file.
    o.d.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_TRUE(o.d.Ended());
    EXPECT_EQ(drive.Read(kUnitSystemPath), "0");
}

// Writes the year files 1..years with the CO2 of each year 400 + y.
void DefineYears(TestDrive& drive, int years) {
    for (int y = 1; y <= years; ++y) {
        RegionYearValues values;
        values.co2 = static_cast<float>(400 + y);
        values.tillageMethod = y % 4;
        drive.Write(RegionYearFilePath(y), FormatRegionYear(values));
    }
}

// While a run holds the drive, Region > Input writes nothing the run reads:
// Define years and Accept say which run holds it and the dialog stays.
TEST_F(RegionInputDialogTest, WhileARunHoldsTheDriveNothingTheRunReadsIsWritten) {
    TestDrive drive;
    TinyRegion region;
    Opened o(drive, region);
    o.d.Controls().SetText(D::kScenario, "run1");
    o.d.Notify(D::kDatabaseName, Notification::SetFocus);
    std::string refusal;
    // Take fills refusal when the lock cannot be had, and the lock holds until the optional is
    // reset.
    std::optional<platform::DriveRunLock> run = platform::DriveRunLock::Take("region-run", &refusal);
    ASSERT_TRUE(run.has_value()) << refusal;
    // Both buttons must be refused with one message naming the holder's run name and process, and
    // the dialog must stay open.
    for (int button : {D::kDefineYears, D::kAccept}) {
        SCOPED_TRACE(button);
        drive.messages().Clear();
        o.d.Notify(button, Notification::Clicked);
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_NE(drive.messages().Messages()[0].text.find("is in use by another run: region-run, process "),
                  std::string::npos)
            << drive.messages().Messages()[0].text;
        EXPECT_FALSE(o.d.Ended());
    }
    // Neither refused button may leave region_input or any cell file behind.
    EXPECT_FALSE(platform::FileExists(kRegionInputPath));
    EXPECT_FALSE(platform::FileExists(RegionCellFilePath("Alpha", 1)));
    run.reset();
    // A data file opened meanwhile writes none of its values either.
    o.d.Notify(D::kDefineYears, Notification::Clicked);
    DefineYears(drive, 1);
    o.files.Answer({platform::ResolvePath("\\saved.vrd").string()});
    o.d.Notify(D::kSave, Notification::Clicked);
    const std::string input = drive.Read(kRegionInputPath);
    const std::string pass = drive.Read(kPassNamePath);
    run = platform::DriveRunLock::Take("region-run", &refusal);
    ASSERT_TRUE(run.has_value()) << refusal;
    // The year file is removed so that any relaying by the refused Open would be seen.
    platform::RemoveFile(RegionYearFilePath(1));
    drive.messages().Clear();
    o.files.Answer({platform::ResolvePath("\\saved.vrd").string()});
    o.d.Notify(D::kOpen, Notification::Clicked);
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_NE(drive.messages().Messages()[0].text.find("is in use by another run"), std::string::npos);
    EXPECT_FALSE(platform::FileExists(RegionYearFilePath(1)));
    // Region_input and the pass-name file must keep their bytes from before the refused Open.
    EXPECT_EQ(drive.Read(kRegionInputPath), input);
    EXPECT_EQ(drive.Read(kPassNamePath), pass);
    run.reset();
    // Once the lock is released the same steps succeed and the cells are built.
    o.d.Notify(D::kDefineYears, Notification::Clicked);
    o.d.Notify(D::kAccept, Notification::Clicked);
    EXPECT_EQ(drive.messages().Messages().back().text, "Done");
    EXPECT_TRUE(platform::FileExists(RegionCellFilePath("Alpha", 3)));
    // OK resets UnitSystem, which a site run reads every year: not under a
    // run that holds the drive.
    drive.Write(kUnitSystemPath, "1");
    run = platform::DriveRunLock::Take("region-run", &refusal);
    ASSERT_TRUE(run.has_value()) << refusal;
    o.d.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_FALSE(o.d.Ended());
    EXPECT_NE(drive.messages().Messages().back().text.find("is in use by another run: region-run, process "),
              std::string::npos)
        << drive.messages().Messages().back().text;
    EXPECT_EQ(drive.Read(kUnitSystemPath), "1");
    run.reset();
    // After release, OK ends the dialog and resets UnitSystem to "0".
    o.d.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_TRUE(o.d.Ended());
    EXPECT_EQ(drive.Read(kUnitSystemPath), "0");
}

TEST_F(RegionInputDialogTest, SavedDataOpenAndSaveAgainToTheSameBytes) {
    TestDrive drive;
    TinyRegion region;
    const std::string folder = platform::ResolvePath("\\saved").string();
    std::filesystem::create_directories(folder);
    {
        Opened o(drive, region);
        auto& c = o.d.Controls();
        c.SetText(D::kScenario, "run1");
        c.SetText(D::kYears, "2");
        c.SetText(D::kStartYear, "2013");
        // Major concern 2 and simulation option 3 are chosen so the reopened file can be checked
        // for them.
        c.SetSelection(D::kMajorConcern, 2);
        c.SetSelection(D::kSimulationOption, 3);
        o.d.Notify(D::kDatabaseName, Notification::SetFocus);
        o.d.Notify(D::kDefineYears, Notification::Clicked);
        // A year not yet defined is told, and nothing is written.
        o.files.Answer({folder + "/run1"});
        o.d.Notify(D::kSave, Notification::Clicked);
        EXPECT_EQ(drive.messages().Messages().back().text, "Cannot open file " + RegionYearFilePath(1));
        EXPECT_FALSE(std::filesystem::exists(folder + "/run1.vrd"));

        DefineYears(drive, 2);
        // A new name is taken, and the extension is added when it is not
        // exactly ".vrd".
        o.files.Answer({folder + "/run1"});
        o.d.Notify(D::kSave, Notification::Clicked);
        o.files.Answer({folder + "/run1.VRD"});
        o.d.Notify(D::kSave, Notification::Clicked);
    }
    const std::string first = drive.Read(folder + "/run1.vrd");
    EXPECT_EQ(first, drive.Read(folder + "/run1.VRD.vrd"));
    // Worked: 11 header lines plus 6 lines for each of 2 years gives 23 lines.
    EXPECT_EQ(Lines(first).size(), 11u + 2 * 6);
    EXPECT_EQ(Lines(first)[4], "2 0 2 2013");
    EXPECT_EQ(Lines(first)[6], "3 3 3");

    // Opened in a later session the same file lays the year files again
    // and saves to the same bytes.
    for (int y = 1; y <= 2; ++y) platform::RemoveFile(RegionYearFilePath(y));
    // Resetting the state and deleting the year files stands for a later session with only the
    // .vrd left.
    ProgramRegionState() = RegionState{};
    QueuedFileDialogs files;
    D d;
    d.BeginModal();
    files.Answer({folder + "/run1.vrd"});
    d.Notify(D::kOpen, Notification::Clicked);
    // Opening sets the input-file flag, writes the start year to the target-year file, restores
    // the controls and writes region_input. It also relays the year files, so year 2 gets back its
    // CO2 of 402.
    EXPECT_EQ(drive.Read(kRegionInputFileFlagPath), "1\n");
    EXPECT_EQ(drive.Read(kTargetYrPath), "2013");
    EXPECT_EQ(d.Controls().Get(D::kScenario).text, "run1");
    EXPECT_EQ(d.Controls().Selection(D::kSimulationOption), 3);
    EXPECT_TRUE(platform::FileExists(kRegionInputPath));
    EXPECT_EQ(Lines(drive.Read(RegionYearFilePath(2)))[0], "402.000000 0.000000 1.000000");
    files.Answer({folder + "/again.vrd"});
    d.Notify(D::kSave, Notification::Clicked);
    // Saving the reopened data must give the first file byte for byte.
    EXPECT_EQ(drive.Read(folder + "/again.vrd"), first);

    // A byte-order mark an editor put before line 1 is no part of the
    // database name: the file opens as it does without one.
    drive.Write("\\saved\\bom.vrd", "\xEF\xBB\xBF" + first);
    platform::RemoveFile(kRegionInputPath);
    ProgramRegionState() = RegionState{};
    drive.messages().Clear();
    D again;
    again.BeginModal();
    files.Answer({folder + "/bom.vrd"});
    again.Notify(D::kOpen, Notification::Clicked);
    // Gtest evaluates the streamed text only on failure, when the list is not empty, so indexing
    // [0] there is valid.
    EXPECT_TRUE(drive.messages().Messages().empty()) << drive.messages().Messages()[0].text;
    EXPECT_EQ(again.Controls().Get(D::kDatabaseName).text, "Alpha");
    ASSERT_TRUE(platform::FileExists(kRegionInputPath));
    EXPECT_EQ(Lines(drive.Read(kRegionInputPath))[1], "Alpha");
}

TEST_F(RegionInputDialogTest, ADamagedDataFileIsRefusedAndChangesNothing) {
    TestDrive drive;
    // This file asks for 2 years yet holds a single 6-line year block, and its table path names no
    // laid region. Opening it must give one message naming the file and write no year file or
    // region_input.
    drive.Write("\\bad.vrd", "Alpha\n\\Db\\Alpha\\GIS\\Alpha_CropArea.txt\nrun1\n0\n0 0 2 2013\n1\n3 3 3\n0\n\n2\n\n"
                             "370 0 1\n1 1 1\n1 0 0\n1 1 1\n1 0 0 0 0\n1 0 0 0 0\n");
    QueuedFileDialogs files;
    D d;
    d.BeginModal();
    files.Answer({platform::ResolvePath("\\bad.vrd").string()});
    d.Notify(D::kOpen, Notification::Clicked);
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_NE(drive.messages().Messages()[0].text.find("bad.vrd"), std::string::npos);
    EXPECT_FALSE(platform::FileExists(RegionYearFilePath(1)));
    EXPECT_FALSE(platform::FileExists(kRegionInputPath));
}

// What the run would refuse of every cell is refused by Region > Input
// before region_input is written; from a data file, naming the file and
// the line that holds the value.
TEST_F(RegionInputDialogTest, WhatTheRunWouldRefuseIsRefusedBeforeRegionInputIsWritten) {
    TestDrive drive;
    TinyRegion region;
    Opened o(drive, region);
    auto& c = o.d.Controls();
    o.d.Notify(D::kDatabaseName, Notification::SetFocus);
    struct Typed {
        int control;
        std::string text;
        const char* message;
    };
    // Each message is checked as a prefix, so the tail of the message may vary; the 120-character
    // scenario is refused for the flux table path it would make.
    const Typed typed[] = {
        {D::kYears, "100", "The simulated years are 100; a regional run simulates 1 to 99 years"},
        {D::kYears, "-3", "The simulated years are -3; a regional run simulates 1 to 99 years"},
        {D::kScenario, "a\\b", "The scenario name \"a\\b\" holds '\\', which cannot stand in a file name"},
        {D::kScenario, "..", "The scenario name \"..\" cannot be a folder name"},
        {D::kScenario, "x:y", "The scenario name \"x:y\" holds ':', which cannot stand in a file name"},
        {D::kDatabaseName, "Al,pha", "The database name \"Al,pha\" holds a comma, where the engine would cut it"},
        {D::kScenario, std::string(120, 's'), "The flux table path"},
    };
    // SCOPED_TRACE names the failing text, since all cases share one loop.
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        // Valid years, scenario and database name are restored each pass, so only the one control
        // set after them is at fault.
        c.SetText(D::kYears, "2");
        c.SetText(D::kScenario, "run1");
        c.SetText(D::kDatabaseName, "Alpha");
        c.SetText(t.control, t.text);
        drive.messages().Clear();
        o.d.Notify(D::kDefineYears, Notification::Clicked);
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages()[0].text.rfind(t.message, 0), 0u) << drive.messages().Messages()[0].text;
        EXPECT_FALSE(platform::FileExists(kRegionInputPath));
    }
}

TEST_F(RegionInputDialogTest, ADataFileTheRunWouldRefuseIsToldNamingItsLine) {
    TestDrive drive;
    TinyRegion region;
    LayRegion(drive, region);
    const std::string good =
        "Alpha\n\\ManureVESK\\Database\\Alpha\\GIS\\Alpha_CropArea.txt\nrun1\n0\n0 0 2 2013\n1\n3 3 3\n0\n\n2\n\n"
        "370 0 1\n1 1 1\n1 0 0\n1 1 1\n1 0 0 0 0\n1 0 0 0 0\n370 0 1\n1 1 1\n1 0 0\n1 1 1\n1 0 0 0 0\n1 0 0 0 0\n";
    // The file with line n replaced.
    auto line = [](int n, const std::string& text, const std::string& base) {
        std::vector<std::string> lines = Lines(base);
        lines[static_cast<std::size_t>(n - 1)] = text;
        std::string joined;
        for (const std::string& l : lines) joined += l + "\n";
        return joined;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // after "Error in file <path>: "
    };
    const Case cases[] = {
        {"99999999 years", line(5, "0 0 99999999 2013", good),
         "the simulated years (line 5) are 99999999; a regional run simulates 1 to 99 years"},
        {"a scenario name with backslashes", line(3, "a\\b", good),
         "the scenario name (line 3) \"a\\b\" holds '\\', which cannot stand in a file name"},
        {"a database name with a slash", line(1, "Al/pha", good),
         "the database name (line 1) \"Al/pha\" holds '/', which cannot stand in a file name"},
        {"no start year", line(5, "0 0 2 0", good), "the start year (line 5) is 0"},
        {"a start cell after the last", line(6, "4", good),
         "the start cell 4 (line 6) is not one of the 3 cells of line 7"},
        {"more cells than the region holds", line(7, "99999999 99999999 3", good),
         "line 7 gives 99999999 total cells, but the region file"},
        {"a region file that is not there", line(2, "\\ManureVESK\\Database\\Beta\\GIS\\Beta_CropArea.txt", good),
         "the region file \\ManureVESK\\Database\\Beta\\GIS\\Beta_CropArea.txt (line 2) cannot be opened"},
        {"drought with one year", line(8, "1", line(5, "0 0 1 2013", good)),
         "a drought scenario (line 8) simulates at least 2 years; line 5 asks for 1"},
        {"fewer year blocks than years", line(10, "1", good),
         "the file holds 1 year blocks (line 9) for 2 simulated years"},
        {"a damaged year block", line(20, "1 9 0", good), "year block 2 (lines 18 to 23): the rice flooding method"},
        {"a CO2 of 1 ppm", line(18, "1 0 1", good),
         "year block 2 (lines 18 to 23): the CO2 concentration 1 ppm is below 30 ppm"},
        // Values no year can have, each of which ran before.
        {"a CO2 of 1e30 ppm", line(12, "1e30 0 1", good),
         "year block 1 (lines 12 to 17): the CO2 concentration 1e+30 ppm is above 2000 ppm"},
        {"a temperature change of 1000", line(18, "370 1000 1", good),
         "year block 2 (lines 18 to 23): the temperature change 1000 degrees C is outside -20 to 20"},
        {"a residue incorporation factor of 9.2e18", line(13, "9.2e18 1 1", good),
         "year block 1 (lines 12 to 17): the residue incorporation factor 9.2e+18 is above 10"},
        {"a maximum yield factor of 4.29e9", line(21, "4.29e9 1 1", good),
         "year block 2 (lines 18 to 23): the maximum yield factor 4.29e+09 is above 10"},
        {"a precipitation factor of 1e30", line(12, "370 0 1e30", good),
         "year block 1 (lines 12 to 17): the precipitation factor 1e+30 is above 10"},
    };
    // Each case gets a fresh dialog and file-dialog queue so nothing from an earlier refusal
    // carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drive.Write("\\damaged.vrd", c.text);
        drive.messages().Clear();
        QueuedFileDialogs files;
        D d;
        d.BeginModal();
        files.Answer({platform::ResolvePath("\\damaged.vrd").string()});
        d.Notify(D::kOpen, Notification::Clicked);
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        const std::string& told = drive.messages().Messages()[0].text;
        const std::string prefix = "Error in file " + platform::ResolvePath("\\damaged.vrd").string() + ": ";
        // The message must begin with "Error in file", the resolved path, and then the case's
        // text.
        EXPECT_EQ(told.rfind(prefix + c.message, 0), 0u) << told;
        // A refused file relays no year file and writes no region_input.
        EXPECT_FALSE(platform::FileExists(RegionYearFilePath(1)));
        EXPECT_FALSE(platform::FileExists(kRegionInputPath));
    }
    // The sound file opens and writes region_input.
    drive.Write("\\good.vrd", good);
    drive.messages().Clear();
    QueuedFileDialogs files;
    D d;
    d.BeginModal();
    files.Answer({platform::ResolvePath("\\good.vrd").string()});
    d.Notify(D::kOpen, Notification::Clicked);
    // The sound file opens with no message and writes region_input.
    EXPECT_TRUE(drive.messages().Messages().empty()) << drive.messages().Messages()[0].text;
    EXPECT_TRUE(platform::FileExists(kRegionInputPath));
}

// A refused build shows its message and returns to the dialog, with no
// cell file written; OK still waits for a build that completed.
TEST_F(RegionInputDialogTest, AcceptOnATableMissingACellRefusesNamingItAndStaysOpen) {
    TestDrive drive;
    TinyRegion region;
    Opened o(drive, region);
    const std::string path = TablePath("Alpha", "Tillage");
    std::string text = drive.Read(path);
    drive.Write(path, text.substr(0, text.rfind("103")));
    // Accept is clicked without Define years, and the missing cell id is what must be reported.
    o.d.Controls().SetText(D::kDatabaseName, "Alpha");
    o.d.Notify(D::kAccept, Notification::Clicked);
    EXPECT_NE(drive.messages().Messages().back().text.find("Alpha_Tillage.txt, line 5, row 3: cell id is missing"),
              std::string::npos)
        << drive.messages().Messages().back().text;
    // The failed build leaves cellFilesBuilt at 0 and no cell file, so the OK below is still
    // refused.
    EXPECT_EQ(ProgramRegionState().cellFilesBuilt, 0);
    EXPECT_FALSE(platform::FileExists(RegionCellFilePath("Alpha", 1)));
    EXPECT_FALSE(o.d.Ended());
    o.d.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_FALSE(o.d.Ended());
    EXPECT_EQ(drive.messages().Messages().back().text, "Please click Accept first");
}

}  // namespace
}  // namespace vesk::regional

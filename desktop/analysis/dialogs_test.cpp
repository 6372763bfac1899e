/*
 * Drives the uncertainty dialogs without a screen: each test opens a dialog with BeginModal or
 * DoModal, sets controls through Controls(), presses buttons with Notify, and checks the files
 * that land on a TestDrive and the messages it records. AnsweringHost and QueuedFiles stand in for
 * the user at modal and file dialogs, and ScopedHost and ScopedFileDialogHost install them for one
 * test only. OtherRun takes the drive's run lock on its own, so the dialogs meet a drive held by
 * another run. DriveFiles snapshots let those tests prove that a refused button changed nothing on
 * the drive.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "test_drive.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/paths.h"
#include "vesk/analysis/monte_carlo_samples.h"
#include "vesk/analysis/region_select_dialog.h"
#include "vesk/analysis/soil_range_dialogs.h"
#include "vesk/analysis/tested_parameters_dialog.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/platform/ui/script.h"
#include "vesk/shell/drive_hold.h"

namespace {

namespace ui = vesk::platform::ui;
using ui::Notification;
using vesk::analysis::MonteCarloRegionSelectDialog;
using vesk::analysis::TestedParametersDialog;
using vesk::testing::TestDrive;

// Answers every modal dialog with one button at once.
class AnsweringHost : public ui::DialogHost {
public:
    explicit AnsweringHost(int button) : button_(button) {}
    // Begins the surface and clicks the chosen button only when BeginModal has not already ended
    // it. A dialog whose handler refuses to end is reported as kIdCancel, which is how the cancel
    // test gets kIdCancel from DoModal.
    int RunModal(ui::ModalSurface& surface) override {
        surface.BeginModal();
        if (!surface.Ended()) surface.Notify(button_, Notification::Clicked);
        return surface.Ended() ? surface.Result() : ui::kIdCancel;
    }

private:
    int button_;
};

// Installs the host for one scope and clears it on destruction, so no later test reaches a host
// that no longer exists.
class ScopedHost {
public:
    explicit ScopedHost(ui::DialogHost* host) { ui::InstallDialogHost(host); }
    ~ScopedHost() { ui::InstallDialogHost(nullptr); }
};

// A drive with the program's working folder for its exchange files.
struct InterDrive : TestDrive {
    // Makes the Result\\Inter folder before any dialog writes its exchange files into it.
    InterDrive() { vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inter"); }
    std::string RangeFile() const { return Read(TestedParametersDialog::RangeFilePath()); }
};

// Expected sizes are 8^n once that reaches 4000 and 4000 below it: 8^3 = 512 gives 4000 and 8^4 =
// 4096 gives 4096. They are -1 at 11 and 46, where 8^11 = 8589934592 passes 2^31 - 1.
TEST(TestedParameters, TheLeastSampleSizeIsEightToThePowerOfTheTestedCount) {
    const std::pair<int, std::int64_t> cases[] = {{0, 4000},        {3, 4000}, {4, 4096}, {5, 32768},
                                                  {10, 1073741824}, {11, -1},  {46, -1}};
    for (const auto& [n, size] : cases) EXPECT_EQ(vesk::analysis::MinimumSampleSize(n), size) << n;
}

TEST(TestedParameters, ConfirmSetsTheTableRangesAndOkWritesEveryCheckedParameter) {
    InterDrive drive;
    AnsweringHost ok(ui::kIdOk);
    ScopedHost host(&ok);
    TestedParametersDialog d;
    d.BeginModal();
    ASSERT_FALSE(d.Ended());
    auto& c = d.Controls();
    // Edits stay disabled until their box is confirmed; hidden rows stay out.
    EXPECT_FALSE(c.Get(1296).enabled);
    // These checkboxes belong to rows the table marks hidden, so the dialog never shows them.
    for (int id : {1164, 1165, 1176, 1189, 1193}) EXPECT_FALSE(c.Get(id).visible) << id;
    EXPECT_EQ(c.Get(1219).label, "");  // code 21's edit

    for (int id : {1152, 1158, 1172, 1202}) c.SetCheck(id, 1);  // codes 1, 7, 21, 51
    // Types 9 into code 1's range edit, which is still disabled, to show that confirming
    // overwrites it with the table's value.
    c.SetText(1296, "9");
    // Four boxes are checked, so confirming gives the minimum sample size 8^4 = 4096 and enables
    // the edits of those rows.
    d.Notify(TestedParametersDialog::kConfirm, Notification::Clicked);
    EXPECT_EQ(c.Get(1296).text, "0.1");  // the table's range over what was typed
    EXPECT_TRUE(c.Get(1219).enabled);
    EXPECT_EQ(c.Get(TestedParametersDialog::kMinimumSamples).text, "4096");

    // A box checked after confirming keeps the 0 its field holds; a range
    // typed after confirming is kept.
    c.SetCheck(1153, 1);
    // Edit 1302 is code 7's, as the file's "7 0.250000" line shows.
    c.SetText(1302, "0.25");
    // The typed size of 12 is written as it stands even though it is below the 4096 that was
    // shown.
    c.SetText(TestedParametersDialog::kMinimumSamples, "12");
    d.Notify(ui::kIdOk, Notification::Clicked);
    ASSERT_TRUE(d.Ended());
    // The first line is five parameters (codes 1, 2, 7, 21 and 51) and the typed size 12. It is
    // followed by one code and range line per checked box in code order, then the closing "1 365"
    // line that the empty case below also ends with.
    EXPECT_EQ(drive.RangeFile(), "5 12\n1 0.100000\n2 0.000000\n7 0.250000\n21 0.100000\n51 0.100000\n1 365\n");
}

TEST(TestedParameters, MoreParametersThanASampleSizeHoldsAreToldAndTheSizeKept) {
    InterDrive drive;
    AnsweringHost ok(ui::kIdOk);
    ScopedHost host(&ok);
    TestedParametersDialog d;
    d.BeginModal();
    int checked = 0;
    for (const auto& p : vesk::analysis::TestedParameterTable()) {
        // Checks the first eleven rows that are not hidden, one more than the ten whose 8^10 still
        // has a size.
        if (!p.hidden && checked < 11) {
            d.Controls().SetCheck(p.checkId, 1);
            ++checked;
        }
    }
    d.Controls().SetText(TestedParametersDialog::kMinimumSamples, "500");
    d.Notify(TestedParametersDialog::kConfirm, Notification::Clicked);
    // With 8^11 beyond any size, confirming keeps the 500 typed and explains why in a message
    // instead of changing the field.
    EXPECT_EQ(d.Controls().Get(TestedParametersDialog::kMinimumSamples).text, "500");
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_NE(drive.messages().Messages().back().text.find("11 tested parameters make 8^11 combinations"),
              std::string::npos);
    // With no box checked, confirming gives 4000 and OK writes no parameter.
    for (const auto& p : vesk::analysis::TestedParameterTable()) d.Controls().SetCheck(p.checkId, 0);
    d.Notify(TestedParametersDialog::kConfirm, Notification::Clicked);
    d.Notify(ui::kIdOk, Notification::Clicked);
    // With no parameter, the file keeps only the count and the size line, "0 4000", and the
    // closing line.
    EXPECT_EQ(drive.RangeFile(), "0 4000\n1 365\n");
}

TEST(TestedParameters, CancelOnTheNoteClosesTheDialogAndTheProgramGoesOn) {
    InterDrive drive;
    AnsweringHost cancel(ui::kIdCancel);
    ScopedHost host(&cancel);
    TestedParametersDialog d;
    // Cancelling ends the dialog before any OK handler runs, so the range file is never created.
    EXPECT_EQ(d.DoModal(), ui::kIdCancel);
    EXPECT_FALSE(vesk::platform::FileExists(TestedParametersDialog::RangeFilePath()));
}

// A selected cell of King county, its soil ranges given.
void SelectKingCounty(InterDrive& drive) {
    vesk::analysis::SelectedCell cell;
    cell.region = "840";
    cell.cellName = "King_WA";
    cell.systemCode = "1";
    cell.databaseRoot = "root";
    cell.regionName = "UsDemo";
    cell.climateLocation = "clim";
    cell.ranges = {0.025f, 0.018f, 0.3f, 0.3f, 6.0f, 6.7f, 1.7f, 1.0f};
    drive.Write(vesk::analysis::SelectSitePath(), vesk::analysis::FormatSelectedCell(cell));
}

TEST(MonteCarloDialog, DataShowsTheCellsLevelsAndOkWritesThem) {
    InterDrive drive;
    SelectKingCounty(drive);

    // OK before Data: the sample size shown and forty zero levels.
    vesk::analysis::MonteCarloDialog before;
    before.BeginModal();
    before.Notify(ui::kIdOk, Notification::Clicked);
    // The file's first line is the sample size, and it is 0 when Data was never pressed.
    EXPECT_EQ(drive.Read(vesk::analysis::SoilLevelPath()).substr(0, 2), "0\n");

    vesk::analysis::MonteCarloDialog d;
    d.BeginModal();
    // Data reads the selected cell. The text in 1130 shows eight levels from 1.0 to 1.7, a step of
    // (1.7 - 1.0) / 7 = 0.1.
    d.Notify(vesk::analysis::MonteCarloDialog::kData, Notification::Clicked);
    EXPECT_EQ(d.Controls().Get(1132).text, "125");
    EXPECT_EQ(d.Controls().Get(1130).text,
              "1.0000 -- 1.7000:  1.0000 | 1.1000 | 1.2000 | 1.3000 | 1.4000 | 1.5000 | 1.6000 | 1.7000");
    // A size typed after Data replaces the 125 that Data filled in, and OK writes that typed size.
    d.Controls().SetText(1132, "7");
    d.Notify(ui::kIdOk, Notification::Clicked);
    ASSERT_TRUE(d.Ended());
    const std::vector<std::string> lines = vesk::testing::Lines(drive.Read(vesk::analysis::SoilLevelPath()));
    // Five lines: the size, then four rows of eight levels. The rows come from pair 1, pair 2,
    // pair 4 and then pair 3, so the fourth pair's 1.0 to 1.7 precedes the third's 6.7 to 6.0.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "7");
    // The first pair (0.025, 0.018) starts at its minimum, 0.018, and rises by (0.025 - 0.018) / 7
    // = 0.001.
    EXPECT_EQ(lines[1].substr(0, 18), "0.018000 0.019000 ");
    // A pair whose maximum equals its minimum gives eight equal levels.
    EXPECT_EQ(lines[2], "0.300000 0.300000 0.300000 0.300000 0.300000 0.300000 0.300000 0.300000 ");
    EXPECT_EQ(lines[3].substr(0, 18), "1.000000 1.100000 ");
    // A minimum above the maximum: descending levels.
    EXPECT_EQ(lines[4].substr(0, 18), "6.700000 6.600000 ");
}

// A main window whose menu carries the given commands.
class FakeMain : public ui::MainWindowTarget {
public:
    // The script's command lines reach handlers through this table.
    ui::CommandTable& Commands() override { return table; }
    // Reports every shot as saved, so no script step fails on a picture.
    bool SaveShot(const std::string&) override { return true; }
    ui::CommandTable table;
};

// Runs a script against the fake main window with echo off. A failing step raises ExitRequested,
// which is reported as a test failure with the script's line, and its status is returned. A script
// that completes returns 0.
int RunScript(const std::string& text, FakeMain& main) {
    ui::ScriptRunner runner(ui::ParseScript(text, "test.script"));
    runner.SetEcho(false);
    runner.SetMainWindow(&main);
    runner.Install();
    try {
        runner.Run();
    } catch (const vesk::platform::ExitRequested& e) {
        ADD_FAILURE() << runner.Failure() << " at line " << runner.FailureLine();
        return e.status;
    }
    return 0;
}

TEST(UncertaintyWizard, ByScriptDataAcceptAndTheButtonThatClosesIt) {
    InterDrive drive;
    drive.Write(vesk::analysis::SelectedCountyPath(), "California 06037 1\n");
    drive.Write(vesk::analysis::SoilRangesPath(),
                "Name value max min\nSOC 0 0.017 0.010\nClay 0 0.17 0.10\npH 0 5.7 5.0\nDensity 0 1.7 1.0\n");
    FakeMain main;
    std::vector<int> results;
    // The menu carries the Wizard item 32851 so that "command 32851" finds a handler. Each run of
    // the handler records what DoModal returned.
    main.table.SetMenu({ui::MenuEntry::Popup("Uncertainty", {ui::MenuEntry::Item(32851, "Wizard")})});
    main.table.SetHandler(32851, [&results] {
        vesk::analysis::UncertaintyWizard wizard;
        results.push_back(wizard.DoModal());
    });
    // The first run sets size 9 in 1132 and ends on click 2, which gives kIdCancel. The second run
    // types nothing and ends on click 1, which gives kIdOk.
    EXPECT_EQ(RunScript("command 32851\nclick 5\nset 1132 9\nclick 3\nclick 2\n"
                        "command 32851\nclick 5\nclick 1\n",
                        main),
              0);
    EXPECT_EQ(results, (std::vector<int>{ui::kIdCancel, ui::kIdOk}));
    const std::vector<std::string> lines = vesk::testing::Lines(drive.Read(vesk::analysis::SoilLevelPath()));
    ASSERT_EQ(lines.size(), 5u);
    // The file holds 5000 from the second run, where no size was typed, and not the 9 of the
    // cancelled run.
    EXPECT_EQ(lines[0], "5000");
    // SOC, clay, bulk density, pH, as the ranges' file gives SOC, clay, pH, density.
    EXPECT_EQ(lines[3].substr(0, 18), "1.000000 1.100000 ");
    // pH's min 5.0 and max 5.7 give the last row.
    EXPECT_EQ(lines[4].substr(0, 18), "5.000000 5.100000 ");
    EXPECT_EQ(drive.Read(vesk::analysis::SocFactorPath()),
              "1\n0.025000 0.025000 0.950000 5.000000 0.500000 100.000000\n");
}

TEST(UncertaintyWizard, DataBeforeTheCountyFilesSaysWhatToWriteAndStaysOpen) {
    struct Case {
        const char* name;
        bool county;
        const char* named;
    };
    // Each case lacks the file that Data reads next: first the county file, then, with the county
    // present, the soil ranges.
    for (const Case& c : {Case{"no county", false, "SelectedCounty.txt. Write the county"},
                          Case{"no soil ranges", true, "SoilRanges.txt. Write the county's soil ranges"}}) {
        SCOPED_TRACE(c.name);
        InterDrive drive;
        if (c.county) drive.Write(vesk::analysis::SelectedCountyPath(), "California 06037 1\n");
        // Turns a fatal exit into a throw, so EXPECT_NO_THROW proves that Data reports the missing
        // file by message and not by exit.
        vesk::platform::ScopedExitHandler exits(&vesk::platform::ThrowingExitHandler);
        vesk::analysis::UncertaintyWizard w;
        w.BeginModal();
        EXPECT_NO_THROW(w.Notify(vesk::analysis::UncertaintyWizard::kData, Notification::Clicked));
        EXPECT_FALSE(w.Ended());
        ASSERT_FALSE(drive.messages().Messages().empty());
        const std::string said = drive.messages().Messages().back().text;
        EXPECT_NE(said.find(c.named), std::string::npos) << said;
        // A failed Data leaves the wizard's region empty.
        EXPECT_TRUE(w.region.empty());
    }
}

TEST(UncertaintyWizard, ShowsTheCountyAndTheCropByItsName) {
    InterDrive drive;
    drive.Write(vesk::analysis::SelectedCountyPath(), "California 06037 1\n");
    // The header line here is just "x", so the wizard reads the four rows whatever the header
    // says.
    drive.Write(vesk::analysis::SoilRangesPath(), "x\nSOC 0 1 0\nClay 0 1 0\npH 0 1 0\nDensity 0 1 0\n");
    vesk::analysis::UncertaintyWizard w;
    w.BeginModal();
    w.Notify(vesk::analysis::UncertaintyWizard::kData, Notification::Clicked);
    EXPECT_EQ(w.Controls().Get(1137).text, "California");
    EXPECT_EQ(w.Controls().Get(1138).text, "06037");
    EXPECT_FALSE(w.Controls().Get(1139).text.empty());
    // Control 1096 stays hidden after Data.
    EXPECT_FALSE(w.Controls().Get(1096).visible);
}

// File dialogs answered with queued paths.
class QueuedFiles : public ui::FileDialogHost {
public:
    // Gives the queued paths one at a time, first in first out, and returns nullopt once the queue
    // is empty.
    std::optional<std::vector<std::string>> Run(const ui::FileDialogRequest&) override {
        if (answers.empty()) return std::nullopt;
        std::vector<std::string> next{answers.front()};
        answers.erase(answers.begin());
        return next;
    }
    std::vector<std::string> answers;
};

struct RegionDrive {
    InterDrive drive;
    RegionDrive() {
        // Copies four example GIS files from the source tree to the drive's database folder, which
        // is where the dialog's file pick points.
        const std::filesystem::path gis = VESK_SOURCE_DIR "/data/examples/region-usdemo/Database/UsDemo/GIS";
        for (const char* k : {"1", "2", "3", "5"}) {
            std::ifstream in(gis / (std::string("UsDemo_") + k + ".txt"));
            std::stringstream text;
            text << in.rdbuf();
            drive.Write(std::string("\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_") + k + ".txt", text.str());
        }
        // The selection state is program-wide, so it is reset for each test; otherwise one test's
        // pick would show in the next.
        vesk::analysis::ProgramRegionSelectState() = {};
    }
    // Gives the latest message, or an empty string when none was shown.
    std::string Last() { return drive.messages().Messages().empty() ? "" : drive.messages().Messages().back().text; }
};

TEST(RegionSelection, ACellItsSystemAndClimateMakeTheSelectionFile) {
    RegionDrive r;
    QueuedFiles files;
    ui::ScopedFileDialogHost fileHost(&files);
    MonteCarloRegionSelectDialog d;
    d.BeginModal();
    auto& c = d.Controls();

    // OK without a cell list: a message, nothing written.
    d.Notify(vesk::platform::ui::kIdOk, Notification::Clicked);
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(r.Last(), "Please select a GIS file and a grid cell");

    // The first path is taken now. The second is for the repeated pick below, where a list already
    // shown keeps kGisList at one entry.
    files.answers = {"\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_1.txt", "\\ManureVESK\\Other\\GIS\\Other_1.txt"};
    d.Notify(MonteCarloRegionSelectDialog::kSelectGisFile, Notification::Clicked);
    EXPECT_EQ(c.Count(MonteCarloRegionSelectDialog::kCells), 6);
    EXPECT_EQ(c.ItemText(MonteCarloRegionSelectDialog::kCells, 3), "36103  Suffolk_NY");
    // Picking the GIS file already writes the selected-region file, before any cell or OK.
    EXPECT_EQ(r.drive.Read(MonteCarloRegionSelectDialog::SelectedRegionPath()),
              "-1 0\nUsDemo\n\\ManureVESK\\Database\\UsDemo\\\n");
    // A second list while one is listed changes nothing.
    d.Notify(MonteCarloRegionSelectDialog::kSelectGisFile, Notification::Clicked);
    EXPECT_EQ(c.Count(MonteCarloRegionSelectDialog::kGisList), 1);

    // A cell chosen but no system: OK asks for one.
    c.SetSelection(MonteCarloRegionSelectDialog::kCells, 3);
    d.Notify(MonteCarloRegionSelectDialog::kCells, Notification::SelChange);
    EXPECT_EQ(c.Get(MonteCarloRegionSelectDialog::kCellId).text, "36103");
    EXPECT_EQ(c.Get(MonteCarloRegionSelectDialog::kClimateCode).text, "newyork");
    EXPECT_EQ(c.Get(MonteCarloRegionSelectDialog::kPHMin).text, "5.5");
    // Listing a cell fills its climate code, soil ranges and systems with their areas.
    EXPECT_EQ(c.ItemText(MonteCarloRegionSelectDialog::kSystems, 1), "Maize_soybean        (900 ha)");
    d.Notify(vesk::platform::ui::kIdOk, Notification::Clicked);
    EXPECT_EQ(r.Last(), "Please select a crop type");

    // Choosing a system fills the crop names and the values in 1259, 1263 and 1267, and sets the
    // crop count to 2.
    c.SetSelection(MonteCarloRegionSelectDialog::kSystems, 1);
    d.Notify(MonteCarloRegionSelectDialog::kSystems, Notification::SelChange);
    EXPECT_EQ(c.Get(1018).text, "Corn");
    EXPECT_EQ(c.Get(1000).text, "Soybean");
    EXPECT_EQ(c.Get(1001).text, "None");
    EXPECT_EQ(c.Get(1259).text, "150");
    EXPECT_EQ(c.Get(1263).text, "135");
    EXPECT_EQ(c.Get(1267).text, "0");
    EXPECT_EQ(c.Get(MonteCarloRegionSelectDialog::kCropCount).text, "2");

    // Without a climate location, a message; then the climate file.
    d.Notify(vesk::platform::ui::kIdOk, Notification::Clicked);
    EXPECT_EQ(r.Last(), "Please find the climate file location");
    // The climate path's folder is the location that OK needs. The year is typed separately.
    files.answers = {"\\ManureVESK\\Database\\UsDemo\\lib_clim\\2012\\newyork"};
    d.Notify(MonteCarloRegionSelectDialog::kFindClimate, Notification::Clicked);
    c.SetText(MonteCarloRegionSelectDialog::kYear, "2012");
    d.Notify(vesk::platform::ui::kIdOk, Notification::Clicked);
    ASSERT_TRUE(d.Ended());
    // The ranges line is the cell row's four max and min pairs, with pH max 6.5 and min 5.5
    // matching kPHMin. The crop lines follow the count of 2.
    EXPECT_EQ(r.drive.Read(vesk::analysis::SelectSitePath()),
              "840  Suffolk_NY  36103\n1_3  900.000000\n\\ManureVESK\\Database\\UsDemo\\  UsDemo\n"
              "\\ManureVESK\\Database\\UsDemo\\lib_clim\\2012\\newyork\n2012\n"
              "0.025000 0.015000 0.240000 0.140000 6.500000 5.500000 1.450000 1.250000\n"
              "-72.849998 40.869999 1.000000\n2\n121_274\n121\n150.000000\n135_280\n135\n0.000000\n");
}

// Every file of the drive with its contents.
std::map<std::string, std::string> DriveFiles(const std::filesystem::path& root) {
    // Maps each regular file's path relative to the root to its bytes. Two snapshots compare equal
    // only if no file was added, removed or changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        files[entry.path().lexically_relative(root).string()] = text.str();
    }
    return files;
}

// Another process's run holds the drive: a lock taken apart from the
// program's hold, which conflicts with it as a second process's would.
struct OtherRun {
    // A failure to take the lock is recorded with its refusal text, so a held-drive test fails at
    // its cause rather than later.
    OtherRun() {
        std::string refusal;
        lock = vesk::platform::DriveRunLock::Take("the grid-cell Monte Carlo run of vesk95", &refusal);
        EXPECT_TRUE(lock.has_value()) << refusal;
    }
    // The lock is held while this member holds a value; resetting the optional releases it.
    std::optional<vesk::platform::DriveRunLock> lock;
};

// The refusal a dialog's OK shows on a drive another run holds.
bool RefusedNamingTheHolder(const std::string& said, const std::filesystem::path& drive) {
    // rfind(prefix, 0) == 0 checks that the message starts with the holder's name; the two
    // sentences may appear anywhere after it.
    return said.rfind("The drive " + drive.string() +
                          " is in use by another run: the grid-cell Monte Carlo run of vesk95, process ",
                      0) == 0 &&
           said.find("Nothing was done and nothing on the drive was changed") != std::string::npos &&
           said.find("The dialog stays open with what was entered") != std::string::npos;
}

// While another run holds the drive the cell's dialog writes nothing, the
// GIS file's pick included; OK says so and the dialog stays as it was, and
// once the drive is free OK writes both files.
TEST(RegionSelection, OnAHeldDriveNothingIsWrittenAndOkKeepsTheDialogWithItsChoice) {
    RegionDrive r;
    QueuedFiles files;
    ui::ScopedFileDialogHost fileHost(&files);
    MonteCarloRegionSelectDialog d;
    d.BeginModal();
    auto& c = d.Controls();
    // Held in an optional so that it can be released partway through the test.
    std::optional<OtherRun> run(std::in_place);
    // The snapshot is taken with the lock held and before the GIS pick, so it also proves that the
    // pick's selected-region write is refused, unlike the first region test.
    const auto before = DriveFiles(r.drive.root());
    files.answers = {"\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_1.txt"};
    d.Notify(MonteCarloRegionSelectDialog::kSelectGisFile, Notification::Clicked);
    EXPECT_EQ(c.Count(MonteCarloRegionSelectDialog::kCells), 6) << "the cells are listed";
    c.SetSelection(MonteCarloRegionSelectDialog::kCells, 3);
    d.Notify(MonteCarloRegionSelectDialog::kCells, Notification::SelChange);
    c.SetSelection(MonteCarloRegionSelectDialog::kSystems, 1);
    d.Notify(MonteCarloRegionSelectDialog::kSystems, Notification::SelChange);
    files.answers = {"\\ManureVESK\\Database\\UsDemo\\lib_clim\\2012\\newyork"};
    d.Notify(MonteCarloRegionSelectDialog::kFindClimate, Notification::Clicked);
    c.SetText(MonteCarloRegionSelectDialog::kYear, "2012");
    // Cleared so that the single message after OK must be the refusal.
    r.drive.messages().Clear();
    d.Notify(vesk::platform::ui::kIdOk, Notification::Clicked);
    EXPECT_FALSE(d.Ended());
    ASSERT_EQ(r.drive.messages().Messages().size(), 1u);
    EXPECT_TRUE(RefusedNamingTheHolder(r.Last(), r.drive.root())) << r.Last();
    EXPECT_EQ(DriveFiles(r.drive.root()), before) << "nothing on the drive changed";
    EXPECT_EQ(c.Get(MonteCarloRegionSelectDialog::kCellId).text, "36103");
    EXPECT_EQ(c.Get(MonteCarloRegionSelectDialog::kYear).text, "2012");
    // The refusal leaves the entered cell, year and system in place.
    EXPECT_EQ(c.Selection(MonteCarloRegionSelectDialog::kSystems), 1);

    // Once the drive is free, OK writes the selected-region file that the pick could not write,
    // and the selection file as well.
    run.reset();
    d.Notify(vesk::platform::ui::kIdOk, Notification::Clicked);
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(r.drive.Read(MonteCarloRegionSelectDialog::SelectedRegionPath()),
              "-1 0\nUsDemo\n\\ManureVESK\\Database\\UsDemo\\\n");
    EXPECT_EQ(r.drive.Read(vesk::analysis::SelectSitePath()).substr(0, 23), "840  Suffolk_NY  36103\n");
}

// The levels' dialogs and the samples: refused while another run holds the
// drive, each dialog open with what was entered, nothing written.
TEST(MonteCarloDialog, OnAHeldDriveTheLevelsAndTheSamplesAreRefusedAndNothingIsWritten) {
    InterDrive drive;
    SelectKingCounty(drive);
    drive.Write(vesk::analysis::SelectedCountyPath(), "California 06037 1\n");
    drive.Write(vesk::analysis::SoilRangesPath(), "x\nSOC 0 1 0\nClay 0 1 0\npH 0 1 0\nDensity 0 1 0\n");
    // The lock is held for the whole test, so every write below meets it.
    const OtherRun run;
    const auto before = DriveFiles(drive.root());

    vesk::analysis::MonteCarloDialog d;
    d.BeginModal();
    d.Notify(vesk::analysis::MonteCarloDialog::kData, Notification::Clicked);
    d.Controls().SetText(1132, "7");
    d.Notify(ui::kIdOk, Notification::Clicked);
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(d.Controls().Get(1132).text, "7");

    vesk::analysis::UncertaintyWizard w;
    w.BeginModal();
    w.Notify(vesk::analysis::UncertaintyWizard::kData, Notification::Clicked);
    w.Controls().SetText(1132, "9");
    w.Notify(vesk::analysis::UncertaintyWizard::kAccept, Notification::Clicked);
    w.Notify(ui::kIdOk, Notification::Clicked);
    EXPECT_FALSE(w.Ended());
    EXPECT_EQ(w.Controls().Get(1132).text, "9");
    EXPECT_EQ(w.Controls().Get(1137).text, "California");

    vesk::platform::ScopedExitHandler exits(&vesk::platform::ThrowingExitHandler);
    // Under the throwing exit handler, preparing the samples on a held drive reports by message
    // and does not exit.
    EXPECT_NO_THROW(vesk::analysis::PrepareMonteCarloSamples(0));

    const auto& told = drive.messages().Messages();
    // Three full refusals from the dialogs' buttons come first, then the samples' message, which
    // shares only the opening with them.
    ASSERT_EQ(told.size(), 4u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(RefusedNamingTheHolder(told[k].text, drive.root())) << told[k].text;
    EXPECT_EQ(told[3].text.rfind("The drive " + drive.root().string() + " is in use by another run: the grid-cell", 0),
              0u)
        << told[3].text;
    EXPECT_EQ(DriveFiles(drive.root()), before) << "nothing on the drive changed";
    // No refused step leaves the program holding the drive.
    EXPECT_FALSE(vesk::shell::HoldingDrive());
}

TEST(RegionSelection, ACellRowThatIsNotOfTheDatabaseLayoutIsRefusedByName) {
    RegionDrive r;
    // Replaces the example file with a header and one row of 11 fields, fewer than a cell row's
    // 19.
    r.drive.Write("\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_1.txt", "header\n7 840 Seven -1 2 clim 0.5 1 1 1 1\n");
    QueuedFiles files;
    files.answers = {"\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_1.txt"};
    ui::ScopedFileDialogHost fileHost(&files);
    MonteCarloRegionSelectDialog d;
    d.BeginModal();
    d.Notify(MonteCarloRegionSelectDialog::kSelectGisFile, Notification::Clicked);
    d.Controls().SetSelection(MonteCarloRegionSelectDialog::kCells, 0);
    d.Notify(MonteCarloRegionSelectDialog::kCells, Notification::SelChange);
    EXPECT_EQ(r.Last(),
              "\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_1.txt, cell row 1: it holds 11 fields, not the 19 of a "
              "cell row.");
    // The refused row lists no systems, so OK still asks for a file and a cell and no selection
    // file is written.
    EXPECT_EQ(d.Controls().Count(MonteCarloRegionSelectDialog::kSystems), 0);
    d.Notify(vesk::platform::ui::kIdOk, Notification::Clicked);
    EXPECT_EQ(r.Last(), "Please select a GIS file and a grid cell");
    EXPECT_FALSE(vesk::platform::FileExists(vesk::analysis::SelectSitePath()));
}

}  // namespace

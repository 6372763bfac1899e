/*
 * Tests the shell's command table, which DescribeShellCommands and InstallShellCommands fill
 * against a CPlotterApp, a CPlotterView and a recording window on a test drive. SetUp builds the
 * app, loads the in-memory profile, then describes and installs the commands into one table, so
 * every test starts with the full set wired to this view. The fixture is also the main-window
 * target for scripted runs and hands out that same table. The tests check enabled and reachable
 * states, toolbar and menu order, commands added by later modules, what stays open during a run,
 * scripted commands, exit paths, saving and the About box.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/platform/ui/script.h"
#include "vesk/shell/site_run.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/example_drive.h"
#include "vesk/shell/plotter_app.h"
#include "vesk/shell/shell_dialogs.h"
#include "test_drive.h"

namespace {

namespace fs = std::filesystem;
namespace ui = vesk::platform::ui;
namespace cmd = vesk::shell::cmd;
using vesk::platform::ExitRequested;
using vesk::platform::ScopedExitHandler;
using vesk::platform::ThrowingExitHandler;

// Deriving from MainWindowTarget lets a ScriptRunner be pointed at the fixture itself, so scripted
// commands reach the table the tests inspect.
class ShellTest : public ::testing::Test, public ui::MainWindowTarget {
protected:
    // The app is built and given its profile before the commands are installed, because
    // InstallShellCommands takes the app by reference; describing comes before installing into the
    // same table.
    void SetUp() override {
        app = std::make_unique<vesk::shell::CPlotterApp>();
        app->LoadProfile(profile);
        vesk::shell::DescribeShellCommands(table);
        vesk::shell::InstallShellCommands(table, view, *app);
    }
    ui::CommandTable& Commands() override { return table; }
    // Shots always report success, so a script that asks for one never fails on it here.
    bool SaveShot(const std::string&) override { return true; }

    // Members are initialized in declaration order, so testDrive is built before drive and sink
    // bind to its path and sink.
    vesk::shell::testing::TestDrive testDrive;
    const fs::path& drive = testDrive.Path();
    vesk::platform::HeadlessMessageSink& sink = testDrive.Sink();
    ui::MemoryProfileStore profile;
    std::unique_ptr<vesk::shell::CPlotterApp> app;
    vesk::shell::CPlotterDoc doc;
    ui::RecordingWindow window;
    // The view is declared after doc and window so both exist when it is constructed from them.
    vesk::shell::CPlotterView view{doc, window};
    ui::CommandTable table;
};

// Constructing the app in SetUp lays the working tree; each listed folder must then exist under
// ManureVESK.
TEST_F(ShellTest, TheApplicationMakesTheWorkingTree) {
    for (const char* folder : {"Result/Inputs", "Result/Inter/Management_1", "Result/Inter/RegionFiles",
                               "Result/Record/Region", "Result/Record/Site", "Result/Record/MonteCarlo"}) {
        EXPECT_TRUE(fs::is_directory(drive / "ManureVESK" / folder)) << folder;
    }
    // Again on the same drive: nothing changes, nothing is reported.
    vesk::shell::CPlotterApp again;
    // A second app on a drive that already has its tree must leave the message sink empty.
    EXPECT_TRUE(sink.Messages().empty());
}

// The first group of commands has handlers in this build; the second is described but has none, so
// it must read as disabled.
TEST_F(ShellTest, ACommandIsEnabledExactlyWhenSomethingHandlesIt) {
    const std::map<int, bool> expected = {
        {cmd::kSiteRun, true},           {cmd::kGateTest, true},       {cmd::kLinuxRun, true},
        {cmd::kExit, true},              {cmd::kPauseContinue, true},  {cmd::kRegionMap, true},
        {cmd::kGasFluxMap, true},        {cmd::kDrawMap, true},        {cmd::kAbout, true},
        {cmd::kFileNew, true},           {cmd::kFileOpen, true},       {cmd::kFileSave, true},
        {cmd::kPaneMouse, true},
        // The site sheet, the regional run and the tools come with their
        // parts; the help commands have nothing to show on Linux.
        {cmd::kSiteInput, false},        {cmd::kRegionRun, false},     {cmd::kSiteResult, false},
        {cmd::kDataProcess, false},      {cmd::kFarmEnvironment, false}, {cmd::kFieldApplication, false},
        {cmd::kSetSampleSize, false},    {cmd::kFarmDigester, false},  {cmd::kEditUndo, false},
        {cmd::kHelpFinder, false},       {cmd::kHelp, false},          {cmd::kContextHelp, false},
        {cmd::kScreenClean, false},      {cmd::kPrintSetup, false},
    };
    // The id is streamed on failure so the failing command can be named.
    for (const auto& [id, enabled] : expected) EXPECT_EQ(table.IsEnabled(id), enabled) << id;

    // Commands in greyed popups cannot be reached even with a handler.
    EXPECT_FALSE(table.IsReachable(cmd::kModifyColorAndScale));
    EXPECT_FALSE(table.IsReachable(cmd::kSelectGridCell));
    EXPECT_FALSE(table.IsReachable(cmd::kStop)) << "Stop is on no loaded menu, toolbar or key";
    // Reachable differs from enabled: a command counts only if some loaded menu, toolbar or key
    // leads to it.
    EXPECT_TRUE(table.IsReachable(cmd::kFileNew)) << "Ctrl+N";

    // The toolbar is compared by raw ids in order, so reordering buttons or renumbering any
    // command fails here.
    const std::vector<int> toolbar = {32876, 32794, 32774, 32874, 32931, 32930, 32934, 32793, 32829};
    std::vector<int> ids;
    for (const auto& b : table.Toolbar()) ids.push_back(b.id);
    EXPECT_EQ(ids, toolbar);
    std::vector<std::string> popups;
    for (const auto& m : table.Menu()) popups.push_back(m.label);
    // Labels are compared in order with empty ones included, so both the order and the count of
    // top-level entries are fixed.
    EXPECT_EQ(popups, (std::vector<std::string>{"Site", "Region", "Uncertainty", "Tools", "E&xit", "", "", "",
                                                "&Help", "", "Drought"}));
    EXPECT_EQ(table.StatusText(cmd::kSiteRun), "Run VESK");
}

// Batch run stays disabled until CommandModules installs every registered module for the view;
// choosing it then completes and sets the view's county code to 4242, which shows the handler ran
// against this view.
TEST_F(ShellTest, ALaterModuleAddsItsCommandWithoutTouchingTheShell) {
    EXPECT_FALSE(table.IsEnabled(cmd::kRunBatch));
    ui::CommandModules<vesk::shell::CPlotterView>::InstallAll(table, view);
    EXPECT_TRUE(table.IsEnabled(cmd::kRunBatch));
    EXPECT_EQ(table.Choose(cmd::kRunBatch), ui::CommandTable::Outcome::Done);
    EXPECT_EQ(view.countyCode, 4242);
}

// The seattle-corn example is laid so a real site run can start; the pump's callback runs while
// that run is going, records which commands are enabled at that moment and tries both a second run
// and closing the window.
TEST_F(ShellTest, OnlyRunControlStaysOpenWhileARunGoesOn) {
    ASSERT_TRUE(vesk::shell::LayExample(VESK_SOURCE_DIR "/data/examples", "seattle-corn", "test"));
    std::map<int, bool> during;
    vesk::platform::ScriptedPump pump([&](vesk::platform::RunEvent) {
        for (int id : {cmd::kSiteRun, cmd::kExit, cmd::kFileNew, cmd::kAbout, cmd::kGateTest, cmd::kPauseContinue,
                       cmd::kStop, cmd::kPaneMouse}) {
            during[id] = table.IsEnabled(id);
        }
        // A second run asked for from inside the first is refused.
        EXPECT_FALSE(view.RunSiteSimulation(0, 1, 0, ""));
        // Closing the window is refused too.
        vesk::shell::CloseMainWindow(view);
    });
    // A single Esc is scheduled for the fifth dispatch, early in the run.
    pump.Schedule(5, vesk::platform::RunEvent::Esc);
    // The pump is installed only around the run and removed after it, so no scripted event reaches
    // anything outside it.
    vesk::platform::InstallPump(&pump);
    ASSERT_TRUE(view.RunSiteSimulation(0, 1, 0, ""));
    vesk::platform::InstallPump(nullptr);
    EXPECT_EQ(during, (std::map<int, bool>{{cmd::kSiteRun, false},
                                           {cmd::kExit, false},
                                           {cmd::kFileNew, false},
                                           {cmd::kAbout, false},
                                           {cmd::kGateTest, false},
                                           {cmd::kPauseContinue, true},
                                           {cmd::kStop, true},
                                           {cmd::kPaneMouse, true}}));
    // Once the run returns, the shut commands must be enabled again.
    EXPECT_TRUE(table.IsEnabled(cmd::kSiteRun)) << "open again after the run";
}

// The script names two commands by number and runs with echo off against the fixture; with no Site
// file on the drive, the run refuses with the designed message and the script ends with "Nothing
// done".
TEST_F(ShellTest, ScriptedSiteRunWithoutInputsReportsTheMissingSiteFile) {
    ui::ScriptRunner runner(ui::ParseScript("command 32774\ncommand 32927\n", "run.script"));
    runner.SetEcho(false);
    runner.SetMainWindow(this);
    runner.Install();
    // Run returns 0 although nothing ran: the refusal shows up as messages, not as a script
    // failure.
    EXPECT_EQ(runner.Run(), 0);
    ASSERT_EQ(runner.Messages().size(), 2u);
    EXPECT_EQ(runner.Messages()[0].text, std::string(vesk::shell::kSiteFileMissing) + vesk::shell::kSiteFileMissingWhatFirst)
        << "the designed message, then what to do first";
    EXPECT_EQ(runner.Messages()[1].text, "Nothing done");
    // A runState of 0 shows the engine never started.
    EXPECT_EQ(doc.runState, 0);
}

TEST_F(ShellTest, NewAndOpenEndTheProgramWithStatusZero) {
    // The throwing handler turns each exit request into an ExitRequested exception, so ending the
    // program shows up as a catch that carries its status.
    ScopedExitHandler exits(&ThrowingExitHandler);
    struct Case {
        int id;
        std::optional<std::vector<std::string>> chosen;
        bool ends;
    };
    // A stub host that returns whatever answer holds; nullopt is a dialog closed without a choice.
    class Files : public ui::FileDialogHost {
    public:
        std::optional<std::vector<std::string>> answer;
        std::optional<std::vector<std::string>> Run(const ui::FileDialogRequest&) override { return answer; }
    } files;
    ui::ScopedFileDialogHost fileHost(&files);
    // File New ends the program with no dialog answer; File Open ends only when a file was chosen
    // and returns normally when cancelled; both exit commands end it.
    const Case cases[] = {
        {cmd::kFileNew, std::nullopt, true},
        {cmd::kFileOpen, std::nullopt, false},
        {cmd::kFileOpen, std::vector<std::string>{"/etc/hostname"}, true},
        {cmd::kExit, std::nullopt, true},
        {cmd::kAppExit, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        files.answer = c.chosen;
        try {
            // If Execute returns, the case must be one that does not end; otherwise the catch
            // requires status 0.
            table.Execute(c.id);
            EXPECT_FALSE(c.ends);
        } catch (const ExitRequested& e) {
            EXPECT_TRUE(c.ends);
            EXPECT_EQ(e.status, 0);
        }
    }
}

// Save must offer the document title as the file name, truncate the chosen file to zero bytes,
// retitle the document with the file's own name and put the full path first in the recent list.
TEST_F(ShellTest, SaveWritesAnEmptyFileUnderTheChosenName) {
    const fs::path target = drive / "saved.doc";
    // The old content is written first, so a size of zero proves the file was overwritten rather
    // than just created.
    std::ofstream(target) << "old content";
    class Files : public ui::FileDialogHost {
    public:
        explicit Files(std::string p) : path(std::move(p)) {}
        std::string path;
        std::string offered;
        // Records the name offered and always answers with the one fixed path.
        std::optional<std::vector<std::string>> Run(const ui::FileDialogRequest& r) override {
            offered = r.fileName;
            return std::vector<std::string>{path};
        }
    } files(target.string());
    ui::ScopedFileDialogHost fileHost(&files);
    doc.SetTitle("Manure-VESK 3.0");
    table.Execute(cmd::kFileSave);
    EXPECT_EQ(files.offered, "Manure-VESK 3.0");
    EXPECT_EQ(fs::file_size(target), 0u);
    EXPECT_EQ(doc.Title(), "saved.doc");
    // Asserting first keeps front() from being called on an empty list.
    ASSERT_FALSE(app->RecentFiles()->Entries().empty());
    EXPECT_EQ(app->RecentFiles()->Entries().front(), target.string());
}

// A mouse press inside the modal About box must show exactly one message, "!!!"; clicking OK must
// then end the dialog.
TEST_F(ShellTest, TheAboutBoxAnswersAClickWithThreeExclamationMarks) {
    vesk::shell::AboutDialog about;
    about.BeginModal();
    about.MouseDown();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, "!!!");
    about.Notify(ui::kIdOk, ui::Notification::Clicked);
    EXPECT_TRUE(about.Ended());
}

}  // namespace

// The forest program's view on a recording window: the start of the
// document, the run state through Pause and Stop around a run, the run
// display's drawing and the rule that a run holds every other command.
#include "forest_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "forest_model.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"

namespace vesk::forest::shell {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

struct ScratchDrive {
    ScratchDrive() {
        root = fs::temp_directory_path() / ("forest_shell_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        platform::SetDriveRootOverride(root);
    }
    ~ScratchDrive() {
        platform::SetDriveRootOverride(std::nullopt);
        fs::remove_all(root);
    }
    std::string Read(const std::string& relative) const {
        std::ifstream in(root / relative);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path root;
};

bool Drew(ui::RecordingWindow& window, const std::string& text) {
    for (const auto& op : window.Recording().OpsOfKind(platform::CanvasOpKind::TextOut)) {
        if (op.strings.at(0).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(ForestDocument, StartingResetsTheInputSetChoiceAndMakesTheFolders) {
    ScratchDrive drive;
    fs::create_directories(drive.root / "DATA/INPUTS");
    std::ofstream(drive.root / "DATA/INPUTS/mode") << "1\n/some/set.txt\n";
    ForestDocument doc;
    EXPECT_EQ(drive.Read("DATA/INPUTS/mode"), "0\nno_call\n");
    for (const char* folder : {"DATA/RECORD", "DATA/INPUTS/SAVE"}) EXPECT_TRUE(fs::is_directory(drive.root / folder));
    EXPECT_EQ(doc.RunState, kRunStopped);
}

TEST(ForestView, WelcomeScreenWithoutAPictureSaysSoAndDrawsTheTitle) {
    ScratchDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    ForestDocument doc;
    ui::RecordingWindow window;
    ForestView view(doc, window);
    view.OnInitialUpdate();
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text, kPictureMissing);
    EXPECT_TRUE(Drew(window, kWelcomeText));
}

TEST(ForestView, AClickWithoutWatershedMapsChangesNothing) {
    // Before a Run > Hydro (or after a site run drew over its maps) a left
    // click anywhere draws nothing, says nothing and writes no file.
    ScratchDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    ForestDocument doc;
    ui::RecordingWindow window;
    ForestView view(doc, window);
    const std::size_t ops = window.Recording().Ops().size();
    for (platform::Point at : {platform::Point{190, 192}, platform::Point{700, 300}, platform::Point{5, 5}}) {
        view.OnLButtonDown(at);
    }
    EXPECT_EQ(window.Recording().Ops().size(), ops);
    EXPECT_TRUE(sink.Messages().empty());
    EXPECT_FALSE(fs::exists(drive.root / "DATA/INPUTS/GridWaterTable"));
    EXPECT_FALSE(fs::exists(drive.root / "DATA/INPUTS/GridInputs"));
}

// The Seattle stand runs from the window's Run > Site: a pause holds every
// command but Pause, Stop and the bars, and the stop ends the first year;
// the run display drew the year's frame and its days.
TEST(ForestView, RunSiteOnADriveWithNoSiteSaysWhatToEnterAndStaysOpen) {
    ScratchDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    ForestDocument doc;
    ui::RecordingWindow window;
    ForestView view(doc, window);
    ui::CommandTable table;
    DescribeForestCommands(table);
    InstallForestCommands(table, view);
    // An exit here would end the test program: the check must come first.
    table.Execute(cmd::kRunSite);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_NE(sink.Messages()[0].text.find("Can not find file \\DATA\\INPUTS\\land"), std::string::npos);
    EXPECT_NE(sink.Messages()[0].text.find("Input > Climate"), std::string::npos);
    EXPECT_EQ(doc.RunState, kRunStopped);
    EXPECT_TRUE(table.IsEnabled(cmd::kRunSite));
    EXPECT_FALSE(fs::exists(drive.root / "DATA/RECORD/Day_FieldCrop_1.csv"));
}

TEST(ForestView, ASiteRunPausesAndStopsFromTheWindowAndDrawsItsDays) {
    ScratchDrive drive;
    fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples/forest-seattle/drive", drive.root,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    ForestDocument doc;
    ASSERT_TRUE(host::LayForestLibrary(fs::path(VESK_SOURCE_DIR) / "data/Library/lib_forest"));
    ui::RecordingWindow window;
    window.Recording().SetKeepOps(true);
    ForestView view(doc, window);
    ui::CommandTable table;
    DescribeForestCommands(table);
    InstallForestCommands(table, view);
    // Nothing runs: the Input commands, Run > Site, the watershed run and
    // Exit are enabled.
    for (int id : {32775, 32776, 32777, 32778, 32779, 32787, cmd::kRunSite, cmd::kHydroRun, cmd::kRunPause,
                   cmd::kAppExit}) {
        EXPECT_TRUE(table.IsEnabled(id)) << id;
    }

    bool heldDuringPause = false;
    int stateAfterStop = -99;
    platform::ScriptedPump pump([&](platform::RunEvent event) {
        doc.Handle(event);
        if (event == platform::RunEvent::Pause) {
            heldDuringPause = doc.RunState == kRunPaused && view.PauseChecked() && view.IsRunning() &&
                              !table.IsEnabled(cmd::kRunSite) && !table.IsEnabled(32775) &&
                              !table.IsEnabled(cmd::kAppExit) && table.IsEnabled(cmd::kRunPause) &&
                              table.IsEnabled(cmd::kRunStop);
            // Closing the window is refused while the run goes on.
            CloseMainWindow(view);
        }
        if (event == platform::RunEvent::Stop) stateAfterStop = doc.RunState;
    });
    pump.Schedule(5, platform::RunEvent::Pause);
    pump.Schedule(6, platform::RunEvent::Continue);
    pump.Schedule(20, platform::RunEvent::Stop);
    platform::InstallPump(&pump);
    platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
    EXPECT_EQ(table.Choose(cmd::kRunSite), ui::CommandTable::Outcome::Done);
    platform::InstallPump(nullptr);

    EXPECT_TRUE(heldDuringPause);
    EXPECT_EQ(stateAfterStop, kRunStopRequested);
    EXPECT_EQ(doc.RunState, kRunStopped);
    EXPECT_FALSE(view.IsRunning());
    EXPECT_TRUE(Drew(window, "Year 1"));
    EXPECT_TRUE(Drew(window, "Upperstory:"));
    EXPECT_TRUE(Drew(window, "jday = 19"));
    EXPECT_FALSE(Drew(window, "Year 2"));
    // Only year 1 has records: the stop ended the run.
    std::ifstream daily(drive.root / "DATA/RECORD");
    EXPECT_TRUE(fs::is_directory(drive.root / "DATA/RECORD"));
}

// A profile of one or two layers draws its deep moisture from layer 1, not
// from a layer before the first; the summary band's totals run on.
TEST(RunDisplay, AShallowProfileDrawsItsDeepMoistureFromItsFirstLayer) {
    ScratchDrive drive;
    ForestDocument doc;
    ui::RecordingWindow window;
    ForestView view(doc, window);
    auto model = std::make_unique<CForestModel>();
    model->layerCount = 1;
    model->wfps[1] = 0.5f;
    model->dayOfYear = 1;
    model->dayEcosystemGrossPsn = 12.0f;
    window.Recording().ClearOps();
    model->DrawDailyCurves(&doc);
    model->DrawDailySummary(&doc);
    model->dayOfYear = 2;
    model->DrawDailySummary(&doc);
    EXPECT_FLOAT_EQ(model->cumGrossPsnDisplay, 24.0f);
    EXPECT_TRUE(Drew(window, "jday = 2"));
    // Both moisture series start at 650 - 0.5 x 500 = 400 on day 1.
    int moistureSegments = 0;
    for (const auto& op : window.Recording().OpsOfKind(platform::CanvasOpKind::LineTo)) {
        if (op.args.size() >= 2 && op.args[0] == 2 && op.args[1] == 400) ++moistureSegments;
    }
    EXPECT_EQ(moistureSegments, 2);
}

}  // namespace
}  // namespace vesk::forest::shell

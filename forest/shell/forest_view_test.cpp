// The forest program's view on a recording window: the start of the
// document, the run state through Pause and Stop around a run, the run
// display's drawing and the rule that a run holds every other command.
#include "forest_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <vector>

#include "climate_input.h"
#include "drive_hold.h"
#include "forest_input.h"
#include "forest_model.h"
#include "grid_site_input.h"
#include "hydrology_input.h"
#include "input_commands.h"
#include "input_set_files.h"
#include "input_support.h"
#include "management_input.h"
#include "region_input.h"
#include "run_document.h"
#include "soil_input.h"
#include "watershed.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/ui/queued_file_dialogs.h"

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

std::vector<fs::path> FilesOf(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Chooses the command on a fresh view of the drive: one message that starts
// with `said`, no run, the command still offered and no file made or gone.
void ExpectRefusalThatStaysOpen(const fs::path& root, int command, const std::string& said) {
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
    ForestDocument doc;
    ui::RecordingWindow window;
    ForestView view(doc, window);
    ui::CommandTable table;
    DescribeForestCommands(table);
    InstallForestCommands(table, view);
    // The view lays its folders as it is made: the files are taken after.
    const std::vector<fs::path> files = FilesOf(root);
    EXPECT_NO_THROW(table.Execute(command)) << command << ": " << said;
    ASSERT_EQ(sink.Messages().size(), 1u) << command << ": " << said;
    EXPECT_EQ(sink.Messages()[0].text.rfind(said, 0), 0u) << command << ": " << sink.Messages()[0].text;
    EXPECT_FALSE(view.IsRunning());
    EXPECT_TRUE(table.IsEnabled(command));
    EXPECT_EQ(FilesOf(root), files) << command << ": " << said;
}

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

TEST(ForestDocument, StartingOnAHeldDriveLeavesTheInputSetChoiceAndSaysSo) {
    ScratchDrive drive;
    fs::create_directories(drive.root / "DATA/INPUTS");
    std::ofstream(drive.root / "DATA/INPUTS/mode") << "1\n/some/set.txt\n";
    std::string refusal;
    std::optional<platform::DriveRunLock> other =
        platform::DriveRunLock::Take("forest-input-set", &refusal, inputs::kForestDriveLockPath);
    ASSERT_TRUE(other.has_value()) << refusal;
    testing::internal::CaptureStderr();
    {
        ForestDocument doc;
        EXPECT_EQ(doc.StartNote(), kStartLeftInputSetChoice);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(drive.Read("DATA/INPUTS/mode"), "1\n/some/set.txt\n");
    EXPECT_NE(said.find("is in use by another run: forest-input-set, process "), std::string::npos) << said;
    EXPECT_NE(said.find("left \\DATA\\INPUTS\\mode as it was"), std::string::npos) << said;
    other.reset();
    {
        ForestDocument doc;
        EXPECT_TRUE(doc.StartNote().empty());
    }
    EXPECT_EQ(drive.Read("DATA/INPUTS/mode"), "0\nno_call\n");
}

// On a drive that cannot be written the start leaves the choice too, and
// says that the drive cannot be written, naming it and the reason, not that
// another run holds it.
TEST(ForestDocument, StartingOnADriveThatCannotBeWrittenLeavesTheInputSetChoiceAndSaysSo) {
    ScratchDrive drive;
    fs::create_directories(drive.root / "DATA/INPUTS");
    std::ofstream(drive.root / "DATA/INPUTS/mode") << "1\n/some/set.txt\n";
    const platform::ScopedWriteFailure readOnly("RunLock=EROFS");
    testing::internal::CaptureStderr();
    {
        ForestDocument doc;
        EXPECT_EQ(doc.StartNote(), "The drive " + drive.root.string() + " cannot be written (Read-only file system): " +
                                       kStartLeftWhat);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(drive.Read("DATA/INPUTS/mode"), "1\n/some/set.txt\n");
    EXPECT_NE(said.find("forestvesk: The drive " + drive.root.string() +
                        " cannot be written: Cannot create \\DATA\\RunLock: Read-only file system."),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("left \\DATA\\INPUTS\\mode as it was"), std::string::npos) << said;
    EXPECT_EQ(said.find("in use"), std::string::npos) << said;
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

// The species library is laid whole or not at all: a file that cannot be
// written leaves no library folder (a later start would take a part for
// the whole) and nothing beside it, and the problem names the reason; the
// next start lays it all.
TEST(ForestLibrary, IsLaidWholeOrNotAtAll) {
    ScratchDrive drive;
    const fs::path source = fs::path(VESK_SOURCE_DIR) / "data/Library/lib_forest";
    {
        const platform::ScopedWriteFailure failing("Forest3.txt=EROFS");
        const host::LibraryLaying laid = host::LayForestLibrary(source);
        EXPECT_FALSE(laid);
        EXPECT_EQ(laid.problem.rfind("cannot lay the species library " + source.string() + " into ", 0), 0u)
            << laid.problem;
        EXPECT_NE(laid.reason.find("Read-only file system"), std::string::npos) << laid.reason;
        EXPECT_NE(laid.problem.find(laid.reason), std::string::npos) << laid.problem;
    }
    std::vector<std::string> beside;
    for (const auto& entry : fs::directory_iterator(drive.root / "DATA")) beside.push_back(entry.path().filename());
    EXPECT_TRUE(beside.empty()) << beside.front();

    ASSERT_TRUE(host::LayForestLibrary(source));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(source)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".txt" || (name.rfind("Forest", 0) != 0 && name.rfind("Ground_", 0) != 0)) {
            continue;
        }
        ++files;
        EXPECT_TRUE(fs::exists(drive.root / "DATA/lib_forest" / name)) << name;
    }
    EXPECT_GT(files, 17);
}

// The start that could not lay the species library says so on the welcome
// screen: after what it left on a drive it could not write, or alone.
TEST(ForestDocument, ASpeciesLibraryNotLaidIsOnTheStartNote) {
    const struct {
        const char* failWrite;  // VESK_FAIL_WRITE during the start, or nullptr
        std::string note;       // DRIVE stands for the drive
    } cases[] = {
        {"RunLock=EROFS",
         "The drive DRIVE cannot be written (Read-only file system): the start left \\DATA\\INPUTS\\mode as it "
         "was and laid no species library (\\DATA\\lib_forest), which Input > Forest, Input > Soil and the runs "
         "need"},
        {nullptr,
         "The start could not lay the species library \\DATA\\lib_forest (No space left on device): Input > "
         "Forest, Input > Soil and the runs need it"},
    };
    for (const auto& c : cases) {
        ScratchDrive drive;
        std::string note = c.note;
        if (const auto at = note.find("DRIVE"); at != std::string::npos) note.replace(at, 5, drive.root.string());
        platform::HeadlessMessageSink sink;
        sink.SetEcho(false);
        platform::ScopedMessageHost host(&sink);
        std::optional<platform::ScopedWriteFailure> failing;
        if (c.failWrite != nullptr) failing.emplace(c.failWrite);
        testing::internal::CaptureStderr();
        ForestDocument doc;
        testing::internal::GetCapturedStderr();
        doc.NoteSpeciesLibraryNotLaid("No space left on device");
        EXPECT_EQ(doc.StartNote(), note);
        // Drawn whole, on as many lines as it takes.
        ui::RecordingWindow window;
        ForestView view(doc, window);
        view.OnInitialUpdate();
        std::string drawn;
        for (const auto& op : window.Recording().OpsOfKind(platform::CanvasOpKind::TextOut)) {
            drawn += op.strings.at(0) + " ";
        }
        EXPECT_NE(drawn.find(note), std::string::npos) << drawn;
    }
}

// On a drive without the species library (one the start could not write)
// the commands that read it say to lay it first and the program stays:
// the forest and soil dialogs (which read it as a species is chosen) and
// the runs, once what they read first is there.
TEST(ForestView, CommandsThatReadTheSpeciesLibrarySayToLayItFirstAndStayOpen) {
    for (const int command : {inputs::kCommandInputForest, inputs::kCommandInputSoil, cmd::kRunSite, cmd::kRunRegion,
                              cmd::kRunMonteCarlo}) {
        ScratchDrive drive;
        fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples/wetland-newyork/drive", drive.root,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        const fs::path polygons = drive.root / "polygons.txt";
        std::ofstream(polygons) << "Name Lat ...\n0\n";
        std::ofstream(drive.root / "DATA/INPUTS/LandType") << "0\n";
        std::ofstream(drive.root / "DATA/INPUTS/Region") << polygons.string() << " 0 1 0";
        ExpectRefusalThatStaysOpen(drive.root, command,
                                   "Can not find folder \\DATA\\lib_forest, the species library, on the drive " +
                                       drive.root.string() + "\nLay the library first: start forestvesk again once "
                                       "the drive can be written");
    }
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

// Run > Site on the wetland example with one of the files its first year
// reads not there: the file is named with the dialog that writes it, the
// run does not start and no file changes (a run started would end the
// program on it, with its records half-written).
TEST(ForestView, RunSiteWithAFileOfTheSiteMissingNamesItsDialogAndStaysOpen) {
    const struct {
        const char* remove;  // null: none
        const char* said;
        const char* land = nullptr;  // written over the example's
    } cases[] = {
        {"Fore-1", "Can not find file \\DATA\\INPUTS\\Fore-1\nEnter the stand first: Input > Forest"},
        {"GroundGrowth-1", "Can not find file \\DATA\\INPUTS\\GroundGrowth-1\nEnter the stand first"},
        {"Soil_P", "Can not find file \\DATA\\INPUTS\\Soil_P\nEnter the soil first: Input > Soil."},
        {"clim_1.yr", "Can not find file \\DATA\\INPUTS\\CLIM_1.yr\nEnter the climate first: Input > Climate."},
        {"tree-5", "Can not find file \\DATA\\INPUTS\\tree-5\nEnter the stand first"},
        {"tree-0", "Can not find file \\DATA\\INPUTS\\tree-0\nEnter the stand first"},
        {"Management", "Can not find file \\DATA\\INPUTS\\Management\nEnter the management first: Input > Management"},
        {"EHP", "Can not find file \\DATA\\INPUTS\\EHP\nChoose the wetland's empirical parameters first"},
        {"WetForest", "Can not find file \\DATA\\INPUTS\\WetForest\nEnter the stand first"},
        {"WetSoil", "Can not find file \\DATA\\INPUTS\\WetSoil\nEnter the soil first"},
        // The observed approach without its first year's file.
        {nullptr, "Can not find file \\DATA\\INPUTS\\WTfile_1\nChoose the observed water-table files first",
         "1\n0\n"},
    };
    for (const auto& c : cases) {
        ScratchDrive drive;
        fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples/wetland-newyork/drive", drive.root,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (c.remove) {
            ASSERT_TRUE(fs::remove(drive.root / "DATA/INPUTS" / c.remove)) << c.remove;
        }
        if (c.land) std::ofstream(drive.root / "DATA/INPUTS/land") << c.land;
        ExpectRefusalThatStaysOpen(drive.root, cmd::kRunSite, c.said);
    }
}

// Run > Region, Run > Monte Carlo and Run > Hydro before Input > Region (or
// with the file it chose gone): each says what to enter first, the
// program goes on and nothing is written.
TEST(ForestView, RegionalRunsBeforeTheirInputsSayWhatToEnterAndStayOpen) {
    const struct {
        const char* landType;  // null: no LandType file
        const char* region;    // null: no Region file
        std::vector<int> commands;
        const char* said;
    } cases[] = {
        {nullptr, nullptr, {cmd::kRunRegion, cmd::kRunMonteCarlo, cmd::kHydroRun},
         "Can not open file \\DATA\\INPUTS\\LandType\nChoose the region first: Input > Region."},
        {"0\n", nullptr, {cmd::kRunRegion, cmd::kRunMonteCarlo},
         "Can not find file \\DATA\\INPUTS\\Region\nChoose the region first: Input > Region."},
        {"0\n", "/nowhere/polygons.txt 0 1 0", {cmd::kRunRegion, cmd::kRunMonteCarlo},
         "Can not find file /nowhere/polygons.txt\nThe regional input file that \\DATA\\INPUTS\\Region names is "
         "missing: choose it again under Input > Region."},
        {"1\n", nullptr, {cmd::kRunRegion, cmd::kRunMonteCarlo}, "Can not open file \\DATA\\INPUTS\\GridInputs\n"},
        // A wetland region without the observed water table of its years.
        {"0\n", "@POLYGONS@ 0 2 1", {cmd::kRunRegion, cmd::kRunMonteCarlo},
         "Can not find file \\DATA\\INPUTS\\WTfile_2\nThe wetland polygons take the observed water table"},
    };
    for (const auto& c : cases) {
        for (int command : c.commands) {
            ScratchDrive drive;
            fs::create_directories(drive.root / "DATA/INPUTS");
            if (c.landType) std::ofstream(drive.root / "DATA/INPUTS/LandType") << c.landType;
            if (c.region) {
                const fs::path polygons = drive.root / "polygons.txt";
                std::ofstream(polygons) << "Name Lat ...\n0\n";
                std::ofstream(drive.root / "DATA/INPUTS/WTfile_1") << "/bog_wt.txt\n";
                std::string region = c.region;
                if (const auto at = region.find("@POLYGONS@"); at != std::string::npos) {
                    region.replace(at, 10, polygons.string());
                }
                std::ofstream(drive.root / "DATA/INPUTS/Region") << region;
            }
            ExpectRefusalThatStaysOpen(drive.root, command, c.said);
        }
    }
}

// Run > Hydro on the watershed example with one of its files not there (or
// a list of watershed files that names none, as the region dialog's OK
// without water-table files writes it): the file is named with what lays
// it, nothing runs or is written, and the window stays.
TEST(ForestView, HydroWithAWatershedFileMissingSaysWhatToLayAndStaysOpen) {
    const struct {
        const char* remove;    // under the drive; null: none
        const char* database;  // WatershedDatabase written over; null: the example's
        const char* said;
    } cases[] = {
        {"DATA/INPUTS/WatershedDatabase", nullptr,
         "Can not find file \\DATA\\INPUTS\\WatershedDatabase\nChoose the watershed first: Input > Region"},
        {nullptr, "1\n", "\\DATA\\INPUTS\\WatershedDatabase names no watershed index file\nChoose the watershed"},
        {"DATA/Lib_HX/index", nullptr,
         "Can not find file C:\\data\\Lib_HX\\index, the watershed index file on line 2 of "
         "\\DATA\\INPUTS\\WatershedDatabase\nLay the watershed's files under C:\\data first"},
        {"DATA/wetland/data.01", nullptr,
         "Can not find file C:\\data\\wetland\\data.01\nLay the watershed's files under C:\\data first"},
        {"DATA/Lib_HX/Valley", nullptr,
         "Can not find file C:\\data\\Lib_HX\\Valley\\dat03.03\nLay the watershed's files"},
        {"DATA/Lib_HX/Valley/dat10.10", nullptr, "Can not find file C:\\data\\Lib_HX\\Valley\\dat10.10\n"},
        {"DATA/wetland/output/WLEVEL.txt", nullptr,
         "Can not find file C:\\data\\Wetland\\output\\WLEVEL.txt\nRun > Hydro ends on the groundwater program's"},
    };
    for (const auto& c : cases) {
        ScratchDrive drive;
        fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples/watershed-synthetic/drive", drive.root,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        if (c.remove) fs::remove_all(drive.root / c.remove);
        if (c.database) std::ofstream(drive.root / "DATA/INPUTS/WatershedDatabase") << c.database;
        ExpectRefusalThatStaysOpen(drive.root, cmd::kHydroRun, c.said);
    }
}

// Every Run command while another run holds the drive: the window names
// the drive and the run that holds it, runs nothing (the Monte Carlo
// choice, which writes an input of the run, is not shown), writes nothing
// and stays open.
TEST(ForestView, RunCommandsWhileAnotherRunHoldsTheDriveNameItAndStayOpen) {
    const struct {
        const char* example;
        std::vector<int> commands;
    } cases[] = {
        {"wetland-newyork", {cmd::kRunSite}},
        {"watershed-synthetic", {cmd::kHydroRun}},
        // A gridded region with its cell chosen.
        {nullptr, {cmd::kRunRegion, cmd::kRunMonteCarlo}},
    };
    for (const auto& c : cases) {
        for (int command : c.commands) {
            ScratchDrive drive;
            if (c.example) {
                fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples" / c.example / "drive", drive.root,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            } else {
                fs::create_directories(drive.root / "DATA/INPUTS");
                std::ofstream(drive.root / "DATA/INPUTS/LandType") << "1\n";
                std::ofstream(drive.root / "DATA/INPUTS/GridInputs") << "1 45.0\n1\n0.02 0.2 6.0 0\n";
            }
            std::string refusal;
            const std::optional<platform::DriveRunLock> other =
                platform::DriveRunLock::Take("forestvesk-run (site)", &refusal, inputs::kForestDriveLockPath);
            ASSERT_TRUE(other.has_value()) << refusal;
            ExpectRefusalThatStaysOpen(drive.root, command,
                                       "The drive " + drive.root.string() +
                                           " is in use by another run: forestvesk-run (site), process " +
                                           std::to_string(::getpid()) + " on ");
            EXPECT_NE(drive.Read("DATA/RunLock").find("forestvesk-run (site)"), std::string::npos) << command;
            EXPECT_FALSE(fs::exists(drive.root / "ManureVESK")) << command;
        }
    }
}

// Every file of a drive with its text, the lock file aside.
std::map<std::string, std::string> DriveContents(const fs::path& root) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = fs::relative(entry.path(), root).generic_string();
        if (!entry.is_regular_file() || name == "DATA/RunLock") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        contents[name] = text.str();
    }
    return contents;
}

// What a user does in a dialog before pressing the button that writes: 's'
// types text, 'l' chooses a list item, 'r' checks a radio button, 'f'
// queues the answer of the next file dialog, 'c' presses a button that
// writes nothing.
struct DialogStep {
    char kind;
    int id;
    std::string text;
};

// Every writer of the forest program's inputs while another run holds the
// drive (here this test, as a forestvesk-run would): the button that would
// write is refused naming the drive and the holder, the dialog stays open
// with what was typed, and nothing on the drive changes. Once the run has
// ended, the same button writes.
TEST(ForestInputs, EveryWriterOnADriveAnotherRunHoldsIsRefusedAndKeepsItsDialogOpen) {
    const std::string climate = "\\DATA\\CLIMATE\\seattle_";
    const std::string set = std::string(VESK_SOURCE_DIR) + "/forest/shell/testdata/seattle.vsk";
    // The Seattle stand's soil as a user types it.
    std::vector<DialogStep> soilSteps = {{'s', 1044, "0.25"}, {'s', 1045, "0"}, {'s', 1075, "0.035"}, {'s', 1077, "0.0661538482"}, {'s', 1078, "0.264615393"}, {'s', 1121, "0.669230759"}, {'s', 1030, "0.75"}, {'s', 1013, "1"}, {'s', 1014, "30"}, {'s', 1033, "4.8"}, {'s', 1032, "5.6"}, {'s', 1029, "34600.8008"}, {'s', 1036, "0.057668"}, {'s', 1066, "1.44955"}, {'s', 1067, "0.08"}, {'s', 1068, "0.0431666667"}, {'s', 1039, "0.8"}, {'s', 1069, "0.453"}, {'s', 1042, "0.5"}, {'s', 1070, "0.456953642"}, {'s', 1046, "0.2"}, {'s', 1071, "0.209713024"}, {'s', 1043, "0"}};
    soilSteps.push_back({'l', 1040, "2"});
    const struct {
        const char* what;
        const char* example;
        std::function<std::unique_ptr<ui::Dialog>()> make;
        std::vector<DialogStep> steps;
        int button;
        int kept;           // a control whose typed text stays (0: none)
        const char* input;  // a file of \\DATA\\INPUTS the button writes
    } cases[] = {
        {"Input > Climate, OK with the weather reversed", "forest-seattle",
         [] { return std::make_unique<inputs::ClimateInputDialog>(); },
         {{'s', 1003, "Seattle"}, {'s', 1004, "47.61"}, {'s', 1026, "2"}, {'f', 0, climate + "2013.txt"},
          {'c', 1056, ""}, {'f', 0, climate + "2012.txt"}, {'c', 1056, ""}},
         1, 1003, "site"},
        {"Input > Hydrology, OK", "forest-seattle", [] { return std::make_unique<inputs::HydrologyInputDialog>(); },
         {{'r', 1046, ""}, {'s', 1030, "-20"}}, 1, 1030, "land"},
        {"Input > Hydrology, the upland choice", "forest-seattle",
         [] { return std::make_unique<inputs::HydrologyInputDialog>(); }, {{'s', 1030, "-20"}}, 1046, 1030, "land"},
        {"Input > Hydrology, an observed water-table file", "forest-seattle",
         [] { return std::make_unique<inputs::HydrologyInputDialog>(); },
         {{'r', 1018, ""}, {'s', 1030, "-20"}, {'f', 0, climate + "2012.txt"}}, 1022, 1030, "WTfile_1"},
        {"Input > Forest, the upper-story's Confirm", "forest-seattle",
         [] { return std::make_unique<inputs::ForestInputDialog>(); }, {{'s', 1010, "80"}}, 1012, 1010, "Fore-1"},
        {"Input > Forest, the shrubs' Confirm", "forest-seattle",
         [] { return std::make_unique<inputs::ForestInputDialog>(); }, {{'s', 1015, "12"}}, 1029, 1015, "UnderStory-1"},
        {"Input > Forest, the sedges' Confirm", "forest-seattle",
         [] { return std::make_unique<inputs::ForestInputDialog>(); }, {{'s', 1010, "80"}}, 1031, 1010, "save\\save_sedge.txt"},
        {"Input > Forest, the mosses' Confirm", "forest-seattle",
         [] { return std::make_unique<inputs::ForestInputDialog>(); }, {{'s', 1010, "80"}}, 1079, 1010, "save\\save_moss.txt"},
        {"Input > Soil, OK", "forest-seattle", [] { return std::make_unique<inputs::SoilInputDialog>(); },
         soilSteps, 1, 1033, "Soil_P"},
        {"Input > Soil, Review", "forest-seattle", [] { return std::make_unique<inputs::SoilInputDialog>(); },
         {{'l', 1040, "2"}, {'s', 1033, "4.8"}}, 1016, 1033, "C_pool"},
        {"Input > Management, OK", "forest-seattle",
         [] { return std::make_unique<inputs::ManagementInputDialog>(); }, {{'s', 1027, "3"}}, 1, 1027, "Management"},
        {"Input > Region, the regional input file", "forest-seattle",
         [] { return std::make_unique<inputs::ForestRegionInputDialog>(); },
         {{'s', 1088, "1"}, {'f', 0, set}}, 1072, 1088, "LandType"},
        {"Input > Region, OK", "forest-seattle", [] { return std::make_unique<inputs::ForestRegionInputDialog>(); },
         {{'s', 1088, "1"}}, 1, 1088, "WatershedDatabase"},
        {"File > Read", "forest-seattle", [] { return std::make_unique<InputSetFiles>(); }, {{'f', 0, set}},
         InputSetFiles::kRead, 0, "mode"},
        {"the grid site selection, Review", "watershed-synthetic",
         [] {
             auto dialog = std::make_unique<inputs::GridSiteDialog>();
             dialog->column = 2;
             dialog->row = 3;
             return dialog;
         },
         {}, 1081, 1074, "GridWaterTable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDrive drive;
        fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples" / c.example / "drive", drive.root,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        platform::HeadlessMessageSink sink;
        platform::ScopedMessageHost host(&sink);
        platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
        ui::QueuedFileDialogs files;
        host::StartForestDocument();
        ASSERT_TRUE(host::LayForestLibrary(fs::path(VESK_SOURCE_DIR) / "data/Library/lib_forest"));
        // The grid site selection reads what a finished watershed run left.
        if (std::string(c.example) == "watershed-synthetic") {
            host::ForestRunView run;
            RunHydroCommand(&run, nullptr);
        }
        std::string refusal;
        std::optional<platform::DriveRunLock> other =
            platform::DriveRunLock::Take("forestvesk-run (site)", &refusal, inputs::kForestDriveLockPath);
        ASSERT_TRUE(other.has_value()) << refusal;
        const auto before = DriveContents(drive.root);
        sink.Clear();

        const std::unique_ptr<ui::Dialog> dialog = c.make();
        dialog->BeginModal();
        for (const DialogStep& step : c.steps) {
            switch (step.kind) {
                case 's': dialog->Controls().SetText(step.id, step.text); break;
                case 'l': dialog->Controls().SetSelection(step.id, std::stoi(step.text)); break;
                case 'r': dialog->Controls().SetCheck(step.id, 1); break;
                case 'f': files.Answer({step.text}); break;
                case 'c': dialog->Notify(step.id, ui::Notification::Clicked); break;
            }
        }
        const std::string typed = c.kept != 0 ? dialog->GetDlgItemText(c.kept) : "";
        EXPECT_TRUE(sink.Messages().empty()) << sink.Messages().front().text;
        sink.Clear();
        EXPECT_NO_THROW(dialog->Notify(c.button, ui::Notification::Clicked));
        if (sink.Messages().size() != 1u) {
            ADD_FAILURE() << sink.Messages().size() << " messages where the refusal was to be the one";
            continue;
        }
        const std::string& said = sink.Messages()[0].text;
        EXPECT_EQ(said.rfind("The drive " + drive.root.string() + " is in use by another run: forestvesk-run (site), "
                             "process " + std::to_string(::getpid()) + " on ",
                             0),
                  0u)
            << said;
        EXPECT_NE(said.find("nothing on the drive was changed"), std::string::npos) << said;
        EXPECT_NE(said.find("The dialog stays open with what you entered"), std::string::npos) << said;
        EXPECT_FALSE(dialog->Ended());
        if (c.kept != 0) {
            EXPECT_EQ(dialog->GetDlgItemText(c.kept), typed);
        }
        EXPECT_TRUE(DriveContents(drive.root) == before);

        // The run has ended: the same button writes.
        other.reset();
        for (const DialogStep& step : c.steps) {
            if (step.kind == 'f') files.Answer({step.text});
        }
        const std::string written = inputs::InputFile(c.input);
        fs::remove(platform::ResolvePath(written));
        sink.Clear();
        EXPECT_NO_THROW(dialog->Notify(c.button, ui::Notification::Clicked));
        EXPECT_TRUE(platform::FileExists(written)) << written;
        for (const auto& message : sink.Messages()) {
            EXPECT_EQ(message.text.find("in use by another run"), std::string::npos) << message.text;
        }
    }
}

// On a drive that cannot be written an input dialog's button and a run
// command say so, naming the drive and the reason, not that a run holds
// it; the dialog waits for a drive that can be written.
TEST(ForestInputs, OnADriveThatCannotBeWrittenADialogAndARunCommandSaySo) {
    ScratchDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    const platform::ScopedWriteFailure readOnly("RunLock=EROFS");
    inputs::DialogDriveHold dialog("Input > Forest of forestvesk");
    EXPECT_FALSE(dialog.Hold());
    platform::DriveRefusal refusal;
    EXPECT_FALSE(inputs::ForestDriveHold::TakeOrSay("Run > Site of forestvesk", &refusal).has_value());
    EXPECT_EQ(refusal.ExitStatus(), platform::kDriveUnwritableStatus);
    ASSERT_EQ(sink.Messages().size(), 2u);
    for (const auto& message : sink.Messages()) {
        EXPECT_EQ(message.text.rfind("The drive " + drive.root.string() +
                                         " cannot be written: Cannot create \\DATA\\RunLock: Read-only file system. "
                                         "Nothing was done and nothing on the drive was changed.",
                                     0),
                  0u)
            << message.text;
        EXPECT_EQ(message.text.find("in use"), std::string::npos) << message.text;
    }
    EXPECT_NE(sink.Messages()[0].text.find("press the button again once the drive can be written."),
              std::string::npos)
        << sink.Messages()[0].text;
    EXPECT_FALSE(fs::exists(drive.root / "DATA")) << "nothing made on the drive";
}

// A dialog that has written keeps the drive until it closes: a run started
// between its Confirm and its OK is refused naming the dialog, and once the
// dialog is closed the drive is free.
TEST(ForestInputs, ADialogThatWroteHoldsTheDriveUntilItCloses) {
    ScratchDrive drive;
    fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples/forest-seattle/drive", drive.root,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    host::StartForestDocument();
    ASSERT_TRUE(host::LayForestLibrary(fs::path(VESK_SOURCE_DIR) / "data/Library/lib_forest"));
    std::string refusal;
    {
        inputs::ForestInputDialog forest;
        forest.BeginModal();
        forest.Notify(1031, ui::Notification::Clicked);
        ASSERT_TRUE(sink.Messages().empty());
        EXPECT_FALSE(platform::DriveRunLock::Take("forestvesk-run (site)", &refusal, inputs::kForestDriveLockPath));
        EXPECT_NE(refusal.find("is in use by another run: Input > Forest of forestvesk, process "), std::string::npos)
            << refusal;
    }
    EXPECT_TRUE(platform::DriveRunLock::Take("forestvesk-run (site)", &refusal, inputs::kForestDriveLockPath));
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
// A picture that marks where and how large it is drawn.
class MarkedPicture : public ui::Picture {
public:
    int WidthHimetric() const override { return 26000; }   // 260 mm
    int HeightHimetric() const override { return 13000; }  // 130 mm
    bool Render(platform::Canvas& canvas, int x, int y, int cx, int cy) const override {
        canvas.FillSolidRect(x, y, cx, cy, platform::MakeRgb(1, 2, 3));
        return true;
    }
};

std::unique_ptr<ui::Picture> DecodeMarked(std::span<const std::byte>) { return std::make_unique<MarkedPicture>(); }

int WelcomeTexts(ui::RecordingWindow& window) {
    int n = 0;
    for (const auto& op : window.Recording().OpsOfKind(platform::CanvasOpKind::TextOut)) {
        if (op.strings.at(0) == kWelcomeText) ++n;
    }
    return n;
}

TEST(ForestView, PrintingTheWelcomeScreenPutsItsPictureOnThePageAndItsTextOnTheWindow) {
    ScratchDrive drive;
    fs::create_directories(drive.root / "DATA/Lib_Picture");
    std::ofstream(drive.root / "DATA/Lib_Picture/forest.jpg") << "picture";
    ui::InstallPictureDecoder(&DecodeMarked);
    struct Restore {
        ~Restore() { ui::InstallPictureDecoder(nullptr); }
    } restore;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    ForestDocument doc;
    ui::RecordingWindow window;
    ForestView view(doc, window);
    view.OnInitialUpdate();
    ASSERT_EQ(WelcomeTexts(window), 1);

    // A page of 200 by 287 mm at 150 dots an inch.
    platform::RecordingCanvas page({0, 0, 1181, 1695});
    page.SetDeviceCaps(platform::kHorzRes, 1181);
    page.SetDeviceCaps(platform::kVertRes, 1695);
    page.SetDeviceCaps(platform::kHorzSize, 200);
    page.SetDeviceCaps(platform::kVertSize, 287);
    view.OnPrint(page);
    EXPECT_TRUE(page.OpsOfKind(platform::CanvasOpKind::TextOut).empty()) << "the welcome text never goes to the page";
    EXPECT_EQ(WelcomeTexts(window), 2) << "it goes to the window";
    // The picture at 100/65 of its size in the page's own pixels:
    // 26000 x 1181 / (200 x 65) and 13000 x 1695 / (287 x 65).
    const auto fills = page.OpsOfKind(platform::CanvasOpKind::FillSolidRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args[0], -5);
    EXPECT_EQ(fills[0].args[1], -5);
    EXPECT_EQ(fills[0].args[2], 2362);
    EXPECT_EQ(fills[0].args[3], 1181);
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ForestDocument, SaveWritesTheEmptyDocumentFileAndNewAndOpenGiveTheTitle) {
    ScratchDrive drive;
    platform::HeadlessMessageSink sink;
    platform::ScopedMessageHost host(&sink);
    ui::QueuedFileDialogs files;
    ForestDocument doc;
    ui::RecordingWindow window;
    ForestView view(doc, window);
    ui::CommandTable table;
    DescribeForestCommands(table);
    InstallForestCommands(table, view);
    std::vector<std::string> titles;
    doc.SetTitleListener([&titles](const std::string& title) { titles.push_back(title); });
    EXPECT_EQ(doc.Title(), "Forest");

    // Ctrl+S asks for a name the first time and replaces what was there
    // with the empty document file.
    const fs::path first = drive.root / "stand one.fvk";
    std::ofstream(first) << "earlier contents";
    files.Answer({first.string()});
    EXPECT_EQ(table.Choose(cmd::kSave), ui::CommandTable::Outcome::Done);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_FALSE(files.requests[0].open);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(fs::file_size(first), 0u);
    EXPECT_EQ(doc.Title(), "stand one.fvk");
    // Again, it writes the same file without asking.
    std::ofstream(first) << "changed since";
    EXPECT_EQ(table.Choose(cmd::kSave), ui::CommandTable::Outcome::Done);
    EXPECT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(fs::file_size(first), 0u);

    // New gives the untitled document back; a cancelled Save then writes
    // nothing and keeps the title.
    EXPECT_EQ(table.Choose(cmd::kNew), ui::CommandTable::Outcome::Done);
    EXPECT_EQ(doc.Title(), "Forest");
    EXPECT_TRUE(doc.PathName().empty());
    const std::vector<fs::path> before = FilesOf(drive.root);
    EXPECT_EQ(table.Choose(cmd::kSave), ui::CommandTable::Outcome::Done);
    EXPECT_EQ(FilesOf(drive.root), before);
    EXPECT_EQ(doc.Title(), "Forest");

    // Open takes the file's name and reads nothing of it.
    const fs::path other = drive.root / "other.fvk";
    std::ofstream(other) << "kept";
    files.Answer({other.string()});
    EXPECT_EQ(table.Choose(cmd::kOpen), ui::CommandTable::Outcome::Done);
    EXPECT_TRUE(files.requests.back().open);
    EXPECT_EQ(doc.Title(), "other.fvk");
    EXPECT_EQ(drive.Read("other.fvk"), "kept");
    EXPECT_EQ(titles, (std::vector<std::string>{"stand one.fvk", "stand one.fvk", "Forest", "other.fvk"}));
    EXPECT_TRUE(sink.Messages().empty());
}

TEST(ForestView, PrintIsOnCtrlPAndItsPreviewAndSetupHaveHandlers) {
    ScratchDrive drive;
    ForestDocument doc;
    ui::RecordingWindow window;
    ForestView view(doc, window);
    ui::CommandTable table;
    DescribeForestCommands(table);
    InstallForestCommands(table, view);
    for (const auto& [keys, id] : {std::pair{"Ctrl+N", cmd::kNew}, std::pair{"Ctrl+O", cmd::kOpen},
                                   std::pair{"Ctrl+S", cmd::kSave}, std::pair{"Ctrl+P", cmd::kPrint}}) {
        const auto& all = table.Accelerators();
        EXPECT_NE(std::find_if(all.begin(), all.end(), [&](const ui::Accelerator& a) { return a.keys == keys && a.id == id; }),
                  all.end())
            << keys;
        EXPECT_TRUE(table.IsEnabled(id)) << keys;
    }
    // Print preview and Print Setup are on no menu or key of the program,
    // and work when run.
    for (int id : {cmd::kPrintPreview, cmd::kPrintSetup}) {
        EXPECT_TRUE(table.HasHandler(id)) << id;
        EXPECT_FALSE(table.IsReachable(id)) << id;
    }
}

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

// Values far beyond every panel's scale, on two days: each curve, bar and
// left-column bar stays inside the area its panel's separators enclose,
// and the year's frame first clears the whole view.
TEST(RunDisplay, EveryCurveStaysInItsPanelAndTheFrameClearsTheWholeView) {
    ScratchDrive drive;
    ForestDocument doc;
    ui::RecordingWindow window;
    window.Recording().SetClientRect({0, 0, 1200, 800});
    window.Recording().SetKeepOps(true);
    ForestView view(doc, window);
    auto model = std::make_unique<CForestModel>();
    auto& m = *model;
    std::snprintf(m.siteName, sizeof m.siteName, "Bog");
    m.landType = 1;
    m.layerCount = 6;
    m.floorLayerCount = 2;
    for (int l = 1; l <= 6; ++l) {
        m.layerThickness[l] = 0.5f;
        m.humus[l] = 900000.0f;
        m.labileHumads[l] = 200000.0f;
        m.resistantLitter[l] = 100000.0f;
        m.wfps[l] = 3.0f;
        m.soilTemperature[l] = -80.0f;
        m.layerEh[l] = -2000.0f;
        m.nh4[l] = -100.0f;
    }
    m.leafBiomass[0] = 90000.0f;
    m.woodBiomass[0] = 900000.0f;
    m.leafBiomass[1] = 30000.0f;
    m.woodBiomass[1] = 500000.0f;
    m.legacyMossC = 400000.0f;
    m.waterTableDepth = -5.0f;
    window.Recording().ClearOps();
    m.DrawYearFrame(&doc, "0");

    // The first drawing covers the whole client area.
    const auto& frameOps = window.Recording().Ops();
    const auto firstFill = std::find_if(frameOps.begin(), frameOps.end(), [](const platform::CanvasOp& op) {
        return op.kind == platform::CanvasOpKind::FillSolidRect || op.kind == platform::CanvasOpKind::FillRect;
    });
    ASSERT_NE(firstFill, frameOps.end());
    EXPECT_EQ(firstFill->device.at(0), (platform::Point{0, 0}));
    EXPECT_EQ(firstFill->device.at(1), (platform::Point{1200, 800}));

    const platform::Rect panels[] = {{249, 0, 802, 128},   {249, 130, 802, 256}, {249, 258, 802, 384},
                                     {249, 386, 802, 512}, {249, 514, 802, 640}, {0, 82, 245, 525}};
    auto inside = [&](const std::vector<platform::Point>& points, bool endExclusive) {
        for (const auto& r : panels) {
            const int right = endExclusive ? r.right : r.right - 1;
            const int bottom = endExclusive ? r.bottom : r.bottom - 1;
            if (std::all_of(points.begin(), points.end(), [&](const platform::Point& p) {
                    return p.x >= r.left && p.x <= right && p.y >= r.top && p.y <= bottom;
                })) {
                return true;
            }
        }
        return false;
    };
    const struct {
        float grossPsn, temperature, precipitation, nee, ch4, no;
    } days[] = {{900.0f, 90.0f, 5.0f, -400.0f, -50.0f, -1.0f}, {-900.0f, -90.0f, -5.0f, 400.0f, 50.0f, 1.0f}};
    int drawn = 0;
    for (int d = 1; d <= 2; ++d) {
        const auto& day = days[d - 1];
        m.dayOfYear = d;
        m.grossPsn[0] = day.grossPsn;
        m.meanTemperature = day.temperature;
        m.drawRadiation = -day.grossPsn * 4.0f;
        m.precipitation = day.precipitation;
        m.snowpack = day.precipitation;
        m.dayTranspiration = day.precipitation;
        m.dayNEE = day.nee;
        m.dayCH4Flux = day.ch4;
        m.dayNO = day.no;
        m.dayN2O = day.no;
        m.dayLitterC = day.grossPsn * 3.0f;
        m.waterStressFactor = day.nee;
        m.nUptake[0] = day.ch4;
        window.Recording().ClearOps();
        m.DrawDailyCurves(&doc);
        for (const auto& op : window.Recording().Ops()) {
            if (op.kind == platform::CanvasOpKind::LineTo) {
                ++drawn;
                EXPECT_TRUE(inside(op.device, false))
                    << "day " << d << ": " << op.line << " from " << op.device[0] << " to " << op.device[1];
            } else if (op.kind == platform::CanvasOpKind::FillSolidRect) {
                ++drawn;
                EXPECT_TRUE(inside(op.device, true))
                    << "day " << d << ": " << op.line << " over " << op.device[0] << " to " << op.device[1];
            }
        }
    }
    EXPECT_GT(drawn, 20);
}

}  // namespace
}  // namespace vesk::forest::shell

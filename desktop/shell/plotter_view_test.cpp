#include "vesk/shell/plotter_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/shell/shell_dialogs.h"
#include "vesk/shell/site_input_services.h"
#include "vesk/shell/site_run.h"
#include "vesk/shell/working_files.h"
#include "vesk/siteinput/library_install.h"
#include "test_drive.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::CanvasOpKind;
using vesk::platform::ExitRequested;
using vesk::platform::ScopedExitHandler;
using vesk::platform::ThrowingExitHandler;
using vesk::shell::testing::TestDrive;
namespace ui = vesk::platform::ui;

struct RenderCall {
    int x, y, cx, cy;
};
std::vector<RenderCall> gRenders;

// A picture of 55 x 27.5 mm that remembers where it was drawn.
class FakePicture : public ui::Picture {
public:
    int WidthHimetric() const override { return 5500; }
    int HeightHimetric() const override { return 2750; }
    bool Render(vesk::platform::Canvas&, int x, int y, int cx, int cy) const override {
        gRenders.push_back({x, y, cx, cy});
        return true;
    }
};

std::unique_ptr<ui::Picture> DecodeFake(std::span<const std::byte> bytes) {
    if (bytes.size() < 4) return nullptr;
    return std::make_unique<FakePicture>();
}

// Answers every modal dialog with one button.
class AnsweringHost : public ui::DialogHost {
public:
    explicit AnsweringHost(int button) : button_(button) {}
    int RunModal(ui::ModalSurface& surface) override {
        seen.push_back(surface.TemplateId());
        surface.BeginModal();
        surface.Notify(button_, ui::Notification::Clicked);
        return surface.Result();
    }
    std::vector<int> seen;

private:
    int button_;
};

class FixedFiles : public ui::FileDialogHost {
public:
    explicit FixedFiles(std::vector<std::string> paths) : paths_(std::move(paths)) {}
    std::optional<std::vector<std::string>> Run(const ui::FileDialogRequest& r) override {
        requests.push_back(r);
        if (paths_.empty()) return std::nullopt;
        return paths_;
    }
    std::vector<ui::FileDialogRequest> requests;

private:
    std::vector<std::string> paths_;
};

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        vesk::shell::CreateWorkingTree();
        gRenders.clear();
        ui::InstallPictureDecoder(&DecodeFake);
    }
    void TearDown() override { ui::InstallPictureDecoder(nullptr); }
    static std::string Read(const std::string& systemPath) { return TestDrive::Read(systemPath); }
    std::vector<std::string> Messages() const { return testDrive.Messages(); }

    TestDrive testDrive;
    const fs::path& drive = testDrive.Path();
    vesk::platform::HeadlessMessageSink& sink = testDrive.Sink();
    vesk::shell::CPlotterDoc doc;
    ui::RecordingWindow window;
    vesk::shell::CPlotterView view{doc, window};
};

TEST_F(ViewTest, StartUpResetsTheWorkingFilesOnceAndDrawsTheWelcomeScreen) {
    // A bundled library without the welcome picture, so that it is missing.
    fs::create_directories(drive / "bundle-without-picture");
    vesk::siteinput::SetBundledLibraryDirectory((drive / "bundle-without-picture").string());
    struct Restore {
        ~Restore() { vesk::siteinput::SetBundledLibraryDirectory(std::nullopt); }
    } restore;
    vesk::shell::WriteTextFile(vesk::shell::kUnitSystemPath, "1");
    vesk::shell::WriteTextFile(vesk::shell::kCropIni1Path, "1 2 3\n");
    view.OnInitialUpdate();
    EXPECT_EQ(Read(vesk::shell::kCropIni1Path), "0\n");
    EXPECT_EQ(Read(vesk::shell::kDroughtModePath), "0");
    EXPECT_EQ(Read(vesk::shell::kUnitSystemPath), "0");
    EXPECT_EQ(Messages(), std::vector<std::string>{vesk::shell::kPictureMissing}) << "the missing picture, once";
    EXPECT_EQ(doc.Title(), "Manure-VESK 3.0");

    const auto& rec = window.Recording();
    const auto fills = rec.OpsOfKind(CanvasOpKind::FillRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front().args[4], static_cast<int>(vesk::shell::kWelcomeBackground));
    const auto texts = rec.OpsOfKind(CanvasOpKind::TextOut);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].strings[0], "Welcome to Manure-VESK");
    EXPECT_EQ(texts[0].args[0], 500);
    EXPECT_EQ(texts[0].args[1], 142);
    EXPECT_EQ(texts[1].args[0], 502);
    EXPECT_EQ(texts[1].args[1], 140);
    const auto fonts = rec.OpsOfKind(CanvasOpKind::SelectFont);
    EXPECT_EQ(fonts.back().args, (std::vector<int>{65, 700}));
    EXPECT_GE(window.Invalidations(), 1);

    // A user's unit choice made after start-up is no longer reset by painting
    // or by anything else the view does.
    vesk::shell::WriteTextFile(vesk::shell::kUnitSystemPath, "1");
    view.OnDraw();
    view.OnSize();
    EXPECT_EQ(Read(vesk::shell::kUnitSystemPath), "1");
    EXPECT_EQ(sink.Messages().size(), 1u);
}

// A run of another process holds the drive (a lock taken apart from the
// view stands for it) and reads cropini-1 and UnitSystem as it goes: the
// start leaves the three files as they are, says so on the welcome screen
// and standard error with no message box to answer, and writes them on a
// free drive again.
TEST_F(ViewTest, StartUpOnAHeldDriveLeavesTheWorkingFilesAndSaysSo) {
    vesk::shell::WriteTextFile(vesk::shell::kUnitSystemPath, "1");
    vesk::shell::WriteTextFile(vesk::shell::kCropIni1Path, "1 2 3\n");
    vesk::shell::WriteTextFile(vesk::shell::kDroughtModePath, "1");
    {
        std::string refusal;
        const std::optional<vesk::platform::DriveRunLock> other =
            vesk::platform::DriveRunLock::Take("veskgo-run", &refusal);
        ASSERT_TRUE(other.has_value()) << refusal;
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(view.ResetWorkingFiles());
        const std::string told = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Read(vesk::shell::kUnitSystemPath), "1");
        EXPECT_EQ(Read(vesk::shell::kCropIni1Path), "1 2 3\n");
        EXPECT_EQ(Read(vesk::shell::kDroughtModePath), "1");
        EXPECT_TRUE(Messages().empty()) << "no box to answer";
        EXPECT_EQ(view.StartNote(), vesk::shell::kStartLeftWorkingFiles);
        EXPECT_NE(told.find(std::string("vesk95: ") + vesk::shell::kStartLeftWorkingFiles + ": The drive " +
                            vesk::platform::DriveRoot().string() + " is in use by another run: veskgo-run, process "),
                  std::string::npos)
            << told;
        view.OnDraw();
        bool noted = false;
        for (const auto& op : window.Recording().OpsOfKind(CanvasOpKind::TextOut)) {
            noted = noted || op.strings[0] == vesk::shell::kStartLeftWorkingFiles;
        }
        EXPECT_TRUE(noted) << "the welcome screen says so";
    }
    EXPECT_TRUE(view.ResetWorkingFiles());
    EXPECT_EQ(Read(vesk::shell::kUnitSystemPath), "0");
    EXPECT_EQ(Read(vesk::shell::kCropIni1Path), "0\n");
    EXPECT_EQ(Read(vesk::shell::kDroughtModePath), "0");
    EXPECT_TRUE(view.StartNote().empty());
    std::string refusal;
    EXPECT_TRUE(vesk::platform::DriveRunLock::Take("veskgo-run", &refusal).has_value()) << "the start let the drive go";
}

// On a drive that cannot be written the start leaves the working files
// too, and says that the drive cannot be written, naming it and the
// reason, not that another run holds it; the welcome screen's note, longer
// than its board holds in one line, goes whole on lines that fit.
TEST_F(ViewTest, StartUpOnADriveThatCannotBeWrittenSaysSoNotThatARunHoldsIt) {
    vesk::shell::WriteTextFile(vesk::shell::kUnitSystemPath, "1");
    vesk::shell::WriteTextFile(vesk::shell::kCropIni1Path, "1 2 3\n");
    vesk::shell::WriteTextFile(vesk::shell::kDroughtModePath, "1");
    const vesk::platform::ScopedWriteFailure readOnly("RunLock=EROFS");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(view.ResetWorkingFiles());
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read(vesk::shell::kUnitSystemPath), "1");
    EXPECT_EQ(Read(vesk::shell::kCropIni1Path), "1 2 3\n");
    EXPECT_EQ(Read(vesk::shell::kDroughtModePath), "1");
    EXPECT_TRUE(Messages().empty()) << "no box to answer";
    const std::string drive = vesk::platform::DriveRoot().string();
    const std::string headline = "The drive " + drive + " cannot be written (Read-only file system)";
    EXPECT_EQ(view.StartNote(), headline + ": " + vesk::shell::kStartLeftWhat);
    EXPECT_NE(told.find("vesk95: " + view.StartNote() + ": The drive " + drive +
                        " cannot be written: Cannot create \\ManureVESK\\Result\\RunLock: Read-only file system."),
              std::string::npos)
        << told;
    EXPECT_EQ(told.find("in use"), std::string::npos) << told;
    view.OnDraw();
    std::vector<std::string> lines;
    std::string noted;  // the note's lines, each after the other
    for (const auto& op : window.Recording().OpsOfKind(CanvasOpKind::TextOut)) {
        lines.push_back(op.strings[0]);
        if (op.strings[0] == vesk::shell::kWelcomeText) continue;
        EXPECT_LE(op.strings[0].size(), 120u) << op.strings[0];
        noted += (noted.empty() ? "" : " ") + op.strings[0];
    }
    EXPECT_EQ(noted, view.StartNote()) << "the welcome screen says so";
    EXPECT_NE(std::find(lines.begin(), lines.end(), std::string(vesk::shell::kStartLeftWhat)), lines.end());
}

TEST_F(ViewTest, ThePictureIsDrawnAtItsNominalSizeTimes100Over55) {
    fs::create_directories(drive / "ManureVESK/library");
    std::ofstream(drive / "ManureVESK/library/LivestockFarm.jpg") << "a picture";
    auto& rec = window.Recording();
    rec.SetDeviceCaps(vesk::platform::kHorzRes, 1000);
    rec.SetDeviceCaps(vesk::platform::kHorzSize, 100);
    rec.SetDeviceCaps(vesk::platform::kVertRes, 500);
    rec.SetDeviceCaps(vesk::platform::kVertSize, 50);
    view.OnInitialUpdate();
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(gRenders.size(), 1u);
    EXPECT_EQ(gRenders[0].x, 0);
    EXPECT_EQ(gRenders[0].cx, 1000);  // 5500 * 1000 / (100 * 55)
    EXPECT_EQ(gRenders[0].cy, 500);   // 2750 * 500 / (50 * 55)

    // Bytes that are no picture.
    std::ofstream(drive / "ManureVESK/library/LivestockFarm.jpg", std::ios::trunc) << "x";
    EXPECT_FALSE(view.LoadWelcomePicture());
    EXPECT_EQ(Messages(), std::vector<std::string>{vesk::shell::kPictureNotLoaded});
}

TEST_F(ViewTest, APictureWhoseMemoryCannotBeHadIsPassedOverSilently) {
    // An empty file leaves no memory to hold, and a file far larger than the
    // machine's memory none to be had: the welcome screen goes on without a
    // picture and without a word, and does not end the program.
    const fs::path picture = drive / "ManureVESK/library/LivestockFarm.jpg";
    fs::create_directories(picture.parent_path());
    struct Case {
        const char* what;
        std::uintmax_t size;
    };
    const Case cases[] = {{"an empty file", 0}, {"a file of 1 TiB", std::uintmax_t{1} << 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(picture, std::ios::trunc).close();
        std::error_code error;
        fs::resize_file(picture, c.size, error);
        if (error) {
            // A file system without sparse files of that size: nothing to try.
            continue;
        }
        sink.Clear();
        gRenders.clear();
        window.Recording().ClearOps();
        view.OnInitialUpdate();
        EXPECT_TRUE(Messages().empty()) << Messages().front();
        EXPECT_TRUE(gRenders.empty());
        EXPECT_EQ(window.Recording().OpsOfKind(CanvasOpKind::TextOut).size(), 2u) << "the title is still drawn";
    }
}

TEST_F(ViewTest, SiteInputWritesItsFlagsAndOnlyOkMarksSoil1AsADescription) {
    std::vector<std::vector<std::string>> writes;
    auto& services = vesk::shell::SiteInputServices();
    const auto saved = services.writeSiteModelInputs;
    services.writeSiteModelInputs = [&](int daymet, int mode, const std::string& country, int daily) {
        writes.push_back({std::to_string(daymet), std::to_string(mode), country, std::to_string(daily)});
        return 0;
    };

    // A kept soil status is soil-1, marked 2: Cancel leaves both as they were.
    vesk::shell::WriteTextFile(vesk::shell::kSoilNewIniPath, "2");
    view.OnSiteInput([&]() {
        EXPECT_EQ(Read(vesk::shell::kOpenFilePath), "1");
        EXPECT_EQ(Read(vesk::shell::kDaymetFlagPath), "0");
        return ui::kIdCancel;
    });
    EXPECT_TRUE(writes.empty()) << "Cancel writes no engine input";
    EXPECT_EQ(Read(vesk::shell::kSoilNewIniPath), "2") << "Cancel leaves the kept soil's marker";

    // The sheet writes the inputs at its OK, through the view.
    view.OnSiteInput([&]() {
        vesk::platform::RemoveFile(vesk::shell::kDaymetFlagPath);  // the page took it away
        EXPECT_EQ(view.WriteSiteInputs(), 0);
        return ui::kIdOk;
    });
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0], (std::vector<std::string>{"0", "0", "China", "1"}));
    EXPECT_EQ(Read(vesk::shell::kDaymetFlagPath), "0") << "a missing flag is written back as 0";
    EXPECT_EQ(Read(vesk::shell::kSoilNewIniPath), "1");

    // A writer that refuses has written nothing, and nothing already written
    // is deleted: the last accepted site's inputs stay.
    vesk::shell::WriteTextFile("\\ManureVESK\\Result\\INPUTS\\Site", "site\n1\n");
    services.writeSiteModelInputs = [](int, int, const std::string&, int) { return -1; };
    view.OnSiteInput([&]() {
        EXPECT_NE(view.WriteSiteInputs(), 0);
        return ui::kIdCancel;
    });
    EXPECT_EQ(Read("\\ManureVESK\\Result\\INPUTS\\Site"), "site\n1\n");
    services.writeSiteModelInputs = saved;
}

// Another run holds the drive (here a lock taken apart from the view, as a
// second process takes it): Site > Run and Site > Input are refused with
// the holder named and write nothing; within the view's own hold its runs
// and the sheet's OK go on under that one hold.
TEST_F(ViewTest, RunsAndSiteInputOnAHeldDriveAreRefusedNamingTheHolder) {
    int sheets = 0;
    auto& services = vesk::shell::SiteInputServices();
    const auto saved = services.writeSiteModelInputs;
    int writes = 0;
    services.writeSiteModelInputs = [&](int, int, const std::string&, int) { return ++writes, 0; };
    {
        std::string refusal;
        const std::optional<vesk::platform::DriveRunLock> other =
            vesk::platform::DriveRunLock::Take("region-run", &refusal);
        ASSERT_TRUE(other.has_value()) << refusal;
        sink.Clear();
        EXPECT_FALSE(view.RunSiteSimulation(vesk::shell::kRunTypeSite, 0, 0, ""));
        view.OnSiteInput([&]() { return ++sheets, ui::kIdOk; });
        EXPECT_NE(view.WriteSiteInputs(), 0);
        EXPECT_EQ(sheets, 0) << "the sheet does not open";
        EXPECT_EQ(writes, 0);
        ASSERT_EQ(Messages().size(), 3u);
        for (const std::string& message : Messages()) {
            EXPECT_NE(message.find("The drive " + vesk::platform::DriveRoot().string() +
                                   " is in use by another run: region-run, process "),
                      std::string::npos)
                << message;
        }
        EXPECT_FALSE(fs::exists(vesk::platform::ResolvePath(vesk::shell::kOpenFilePath)));
    }
    // Free again: the sheet holds the drive while open, and its OK writes
    // under that hold; a second lock is refused meanwhile.
    sink.Clear();
    view.OnSiteInput([&]() {
        ++sheets;
        std::string refusal;
        EXPECT_FALSE(vesk::platform::DriveRunLock::Take("region-run", &refusal).has_value());
        EXPECT_NE(refusal.find("Site > Input of vesk95, process "), std::string::npos) << refusal;
        EXPECT_EQ(view.WriteSiteInputs(), 0);
        return ui::kIdOk;
    });
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(Messages().empty());
    std::string refusal;
    EXPECT_TRUE(vesk::platform::DriveRunLock::Take("region-run", &refusal).has_value()) << "let go at the close";
    services.writeSiteModelInputs = saved;
}

TEST_F(ViewTest, ADaymetFlagThatCannotBeCreatedEndsTheProgramAsAFailure) {
    fs::create_directories(vesk::platform::ResolvePath(vesk::shell::kDaymetFlagPath));  // a folder in its place
    ScopedExitHandler exits(&ThrowingExitHandler);
    bool sheetShown = false;
    try {
        view.OnSiteInput([&]() {
            sheetShown = true;
            return ui::kIdOk;
        });
        ADD_FAILURE() << "went on";
    } catch (const ExitRequested& e) {
        EXPECT_NE(e.status, 0);
    }
    EXPECT_FALSE(sheetShown);
    ASSERT_EQ(sink.Messages().size(), 1u);
    EXPECT_EQ(sink.Messages()[0].text.rfind("Can not create file ", 0), 0u);
}

TEST_F(ViewTest, RegionRunAsksAboutTheMonitorAndHandsTheBlockToTheRegionalRun) {
    vesk::shell::WriteTextFile(vesk::shell::kRegionInputPath, "the region Region > Input wrote\n");
    AnsweringHost no(ui::kIdCancel);
    ui::ScopedDialogHost dialogs(&no);
    int watch = -99;
    int stateSeen = 0;
    view.OnRegionRun([&](RunControl* control, vesk::shell::CPlotterDoc& d, int watchFlag) {
        EXPECT_EQ(&d, &doc);
        EXPECT_EQ(control->view, static_cast<void*>(static_cast<vesk::platform::View*>(&window)));
        stateSeen = control->runState;
        watch = watchFlag;
        control->runState = 1;  // the regional loop stopped
    });
    EXPECT_EQ(no.seen, std::vector<int>{vesk::shell::ScreenMonitorDialog::kTemplateId});
    EXPECT_EQ(watch, 1) << "No: the monitor is not drawn";
    EXPECT_EQ(stateSeen, 2);
    EXPECT_EQ(doc.runState, 1);
    EXPECT_FALSE(view.IsRunning());
}

TEST_F(ViewTest, RegionRunBeforeRegionInputSaysWhatToDoFirstBeforeAnyQuestion) {
    AnsweringHost yes(ui::kIdOk);
    ui::ScopedDialogHost dialogs(&yes);
    bool prepared = false;
    view.OnRegionRun([&](RunControl*, vesk::shell::CPlotterDoc&, int) { prepared = true; });
    EXPECT_TRUE(yes.seen.empty()) << "no screen-monitor question";
    EXPECT_FALSE(prepared);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Cannot open \\ManureVESK\\Result\\Inter\\region_input: no region "
                                                   "has been set up yet. Set one up with Region > Input (or Drought > "
                                                   "Input) and OK first."});
    EXPECT_FALSE(view.IsRunning());
}

TEST_F(ViewTest, GateTestEndsTheProgramOnlyWhenAFileIsChosen) {
    FixedFiles cancel({});
    {
        ui::ScopedFileDialogHost files(&cancel);
        view.OnGateTest();
    }
    ASSERT_EQ(cancel.requests.size(), 1u);
    EXPECT_TRUE(cancel.requests[0].mustExist);
    EXPECT_EQ(cancel.requests[0].filter, "VESK data file (*.vsk)|*.vsk|All files (*.*)|*.*||");

    FixedFiles choose({"/tmp/site.vsk"});
    ui::ScopedFileDialogHost files(&choose);
    ScopedExitHandler exits(&ThrowingExitHandler);
    try {
        view.OnGateTest();
        ADD_FAILURE() << "went on";
    } catch (const ExitRequested& e) {
        EXPECT_EQ(e.status, 0);
    }
}

TEST_F(ViewTest, EscRunsAndCountyHintDrawsOnTheView) {
    view.OnKeyDown(27);
    EXPECT_EQ(doc.runState, -1);
    view.OnPauseContinue();
    EXPECT_TRUE(view.PauseChecked());
    view.OnRedrawToggle();
    EXPECT_EQ(doc.redrawFlag, "NoReDraw");

    view.OnCountyHint();
    const auto texts = window.Recording().OpsOfKind(CanvasOpKind::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].strings[0], "Now, you can select a county for simulation");
    EXPECT_EQ(window.Recording().State().textColor, vesk::platform::MakeRgb(0, 0, 100));
}

}  // namespace

#include "vesk/shell/plotter_view.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <span>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/platform/ui/run_events.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/shell/shell_dialogs.h"
#include "vesk/shell/site_input_services.h"
#include "vesk/shell/site_run.h"
#include "vesk/shell/working_files.h"

namespace vesk::shell {

namespace {

using platform::MakeRgb;

// The picture is shown at 100/55 of its nominal size.
constexpr int kPictureScaleDivisor = 55;

// Device pixels for a length in hundredths of a millimetre.
int PictureExtent(int himetric, int pixels, int millimetres) {
    if (pixels <= 0 || millimetres <= 0) {
        // A canvas that does not know its size: the screen's 96 dpi.
        pixels = 96;
        millimetres = 25;
    }
    const std::int64_t extent = static_cast<std::int64_t>(himetric) * pixels /
                                (static_cast<std::int64_t>(millimetres) * kPictureScaleDivisor);
    return static_cast<int>(extent);
}

}  // namespace

CPlotterView::CPlotterView(CPlotterDoc& doc, platform::ui::CanvasWindow& window)
    : doc_(doc), window_(window), run_(doc) {}

CPlotterView::~CPlotterView() = default;

void CPlotterView::OnInitialUpdate() {
    if (const auto& lay = SiteInputServices().layBundledLibrary) lay();
    ResetWorkingFiles();
    LoadWelcomePicture();
    OnDraw();
    OnSize();
}

bool CPlotterView::ResetWorkingFiles() {
    // A run that holds the drive reads cropini-1 and UnitSystem as it goes:
    // under it the start leaves them, and says so without a box that would
    // wait for an answer; so it does on a drive it cannot write.
    platform::DriveRefusal refusal;
    const std::shared_ptr<platform::DriveRunLock> drive = TakeDriveHold("the start of vesk95", refusal);
    if (!drive) {
        startNote_ = refusal.Held() ? std::string(kStartLeftWorkingFiles) : refusal.Headline() + ": " + kStartLeftWhat;
        std::fprintf(stderr, "vesk95: %s: %s\n", startNote_.c_str(), refusal.message.c_str());
        return false;
    }
    startNote_.clear();
    if (!WriteTextFile(kCropIni1Path, "0\n")) SiteInputServices().fileErrorExit(1, kCropIni1Path);
    WriteDroughtMode(0);
    if (!WriteTextFile(kUnitSystemPath, "0")) SiteInputServices().fileErrorExit(1, kUnitSystemPath);
    return true;
}

bool CPlotterView::LoadWelcomePicture() {
    // A drive that is not a folder holds no picture; the start's note says
    // why, and a box blaming the installation would only mislead.
    if (!platform::DriveNotAFolder().empty()) {
        picture_.reset();
        return false;
    }
    picture_ = platform::ui::LoadPictureFile(kWelcomePicturePath, kPictureMissing, kPictureNotLoaded);
    return picture_ != nullptr;
}

void CPlotterView::OnDraw() {
    platform::Canvas& dc = window_.NewDeviceContext();
    dc.FillRect(dc.ClientRect(), platform::Brush::Solid(kWelcomeBackground));
    if (picture_) {
        const int cx = PictureExtent(picture_->WidthHimetric(), dc.GetDeviceCaps(platform::kHorzRes),
                                     dc.GetDeviceCaps(platform::kHorzSize));
        const int cy = PictureExtent(picture_->HeightHimetric(), dc.GetDeviceCaps(platform::kVertRes),
                                     dc.GetDeviceCaps(platform::kVertSize));
        if (!picture_->Render(dc, 0, 0, cx, cy) && !renderFailureShown_) {
            renderFailureShown_ = true;
            platform::MessageBox(kPictureNotRendered);
        }
    }
    dc.SelectFont(65, platform::kFwBold, "Courie New");
    dc.SetBkMode(platform::kTransparent);
    dc.SetTextAlign(platform::kTaCenter);
    dc.SetTextColor(MakeRgb(249, 255, 230));
    dc.TextOut(500, 142, kWelcomeText);
    dc.SetTextColor(MakeRgb(155, 160, 64));
    dc.TextOut(502, 140, kWelcomeText);
    if (!startNote_.empty()) {
        dc.SelectFont(16, platform::kFwNormal, "Arial");
        dc.SetTextColor(MakeRgb(255, 255, 255));
        platform::DrawStartNote(dc, 510, 600, startNote_);
    }
    window_.Invalidate();
}

void CPlotterView::OnSize() { doc_.SetTitle(kDocumentTitle); }

void CPlotterView::OnKeyDown(int virtualKey) {
    constexpr int kVkEscape = 27;
    if (virtualKey == kVkEscape) run_.Escape();
}

void CPlotterView::OnSiteRun() { RunSiteSimulation(kRunTypeSite, 0, 0, ""); }

namespace {

// How a refusal names the run of this program that holds the drive.
const char* SiteRunHolder(int runType) {
    if (runType > kRunTypeMonteCarloBase && runType <= 1000000) return "the site Monte Carlo run of vesk95";
    switch (runType) {
        case kRunTypeBatch: return "the batch run of vesk95";
        case kRunTypeSiteModeTest: return "the site mode test of vesk95";
        case kRunTypeYieldPrediction: return "the drought prediction's site run of vesk95";
        case kRunTypeFarmFacility: return "the farm facility run of vesk95";
        default: return "Site > Run of vesk95";
    }
}

}  // namespace

bool CPlotterView::RunSiteSimulation(int runType, int quietFlag, int sampleIndex, const std::string& batchFolder) {
    // A run command that the pump lets through during a run would call the
    // engine again inside the running call.
    if (IsRunning()) return false;
    // The run rewrites the drive's inputs and results: none while another
    // run, of this program or another, holds the drive.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive(SiteRunHolder(runType));
    if (!drive) return false;
    // In the window the message also says what to do first.
    if (runType != kRunTypeFarmFacility && !platform::FileExists(kSiteFilePath)) {
        platform::MessageBox(std::string(kSiteFileMissing) + kSiteFileMissingWhatFirst);
        return false;
    }
    platform::Canvas& dc = window_.NewDeviceContext();
    const bool ran = shell::RunSiteSimulation(run_, window_, dc, runType, quietFlag, sampleIndex, batchFolder);
    window_.Invalidate();
    return ran;
}

void CPlotterView::OnSiteInput(const std::function<int()>& runSiteSheet) {
    if (IsRunning()) return;
    // The sheet writes its working files under Result\Inter (the farm's
    // manure and management files a run reads) as the user goes, and the
    // engine's inputs at OK: the drive is held while it is open.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive("Site > Input of vesk95");
    if (!drive) return;
    CreateWorkingTree();
    (void)WriteTextFile(kOpenFilePath, "1");
    // A working folder that cannot take the flag is fatal; the program says
    // so and ends as a failure.
    const auto writeDaymetFlag = []() {
        if (!WriteTextFile(kDaymetFlagPath, "0")) {
            platform::FatalExit(std::string("Can not create file ") + kDaymetFlagPath);
        }
    };
    writeDaymetFlag();

    // Only an OK has written the engine's inputs, soil-1 among them, as a
    // soil description. After a Cancel soil-1 is what it was (perhaps a kept
    // soil state, marked 2), and the marker must go on saying so.
    if (runSiteSheet() == platform::ui::kIdOk) WriteSoilNewIni(1);
}

int CPlotterView::WriteSiteInputs() {
    const auto& write = SiteInputServices().writeSiteModelInputs;
    // These are the files a run reads as it goes: not rewritten under a run
    // that holds the drive. Refused, the sheet stays open with its site.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive("Site > Input of vesk95");
    if (!drive) return 1;
    int daymetFlag = 0;
    if (platform::FileExists(kDaymetFlagPath)) {
        daymetFlag = ReadFirstInteger(kDaymetFlagPath).value_or(0);
    } else if (!WriteTextFile(kDaymetFlagPath, "0")) {
        platform::FatalExit(std::string("Can not create file ") + kDaymetFlagPath);
    }
    return write ? write(daymetFlag, 0, "China", 1) : 0;
}

void CPlotterView::OnRegionRun(const PrepareRegionRun& prepareRegionRun) {
    if (IsRunning()) return;
    // Before any question: a run without a region would only end there.
    if (!platform::FileExists(kRegionInputPath)) {
        platform::MessageBox(std::string("Cannot open ") + kRegionInputPath +
                             ": no region has been set up yet. Set one up with Region > Input (or Drought > Input) "
                             "and OK first.");
        return;
    }
    ScreenMonitorDialog monitor;
    const int watchFlag = ScreenMonitorDialog::QuietFlag(monitor.DoModal());
    {
        const RunController::Scope running(run_, window_, window_.NewDeviceContext());
        const platform::ui::RunScope told;
        prepareRegionRun(&run_.Control(), doc_, watchFlag);
    }
    window_.Invalidate();
}

void CPlotterView::HandleRunEvent(platform::RunEvent event) {
    if (event == platform::RunEvent::Esc) {
        OnKeyDown(27);
        return;
    }
    run_.Handle(event);
}

void CPlotterView::OnRedrawToggle() {
    redrawLabel_ = redrawLabel_ == "ReDraw" ? "NoReDraw" : "ReDraw";
    doc_.redrawFlag = redrawLabel_;
}

void CPlotterView::OnGateTest() {
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.mustExist = true;
    request.filter = "VESK data file (*.vsk)|*.vsk|All files (*.*)|*.*||";
    if (!platform::ui::ChooseFiles(request).empty()) platform::ExitProcess(0);
}

void CPlotterView::OnLinuxRun() { platform::MessageBox("Nothing done"); }

void CPlotterView::OnCountyHint() {
    platform::Canvas& dc = window_.NewDeviceContext();
    dc.SetTextColor(MakeRgb(0, 0, 100));
    dc.TextOut(370, 60, "Now, you can select a county for simulation");
    window_.Invalidate();
}

void CPlotterView::OnExit() {
    if (IsRunning()) return;
    platform::ExitProcess(0);
}

}  // namespace vesk::shell

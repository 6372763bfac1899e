#pragma once

// The desktop program's one view: it draws the welcome screen, owns the
// run-control block handed to the engine and carries out the view's
// commands. It talks to its window through ui::CanvasWindow, so it runs the
// same on the Qt view and on a recording window in tests.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "veskgo.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/ui/canvas_window.h"
#include "vesk/shell/plotter_doc.h"
#include "vesk/shell/run_control.h"

namespace vesk::shell {

// The welcome screen.
inline constexpr platform::ColorRef kWelcomeBackground = platform::MakeRgb(80, 150, 100);
inline constexpr const char* kWelcomeText = "Welcome to Manure-VESK";
inline constexpr const char* kDocumentTitle = "Manure-VESK 3.0";
inline constexpr const char* kPictureMissing =
    "You may have the VESK model installed in an incorrect place. Please move the entire VESK folder to the root "
    "directory of any drive in your computer!";
inline constexpr const char* kPictureNotLoaded = "Error Loading Picture From Stream!";
inline constexpr const char* kPictureNotRendered = "Failed To Render The picture!";
// The start's note when another run holds the drive; on a drive that
// cannot be written the note begins with that (DriveRefusal::Headline) and
// ends with the same kStartLeftWhat.
inline constexpr const char* kStartLeftWorkingFiles =
    "The drive is in use by another run: the start left Inputs\\cropini-1, Inter\\UnitSystem and "
    "Inter\\DroughtMode as they were";
inline constexpr const char* kStartLeftWhat =
    "the start left Inputs\\cropini-1, Inter\\UnitSystem and Inter\\DroughtMode as they were";

// The histogram of the frequency-distribution command.
struct FrequencyHistogram {
    std::array<int, 300> counts{};
    std::array<float, 300> values{};
    int binCount = 0;
    float binWidth = 0.0f;
    // Values that fall in none of the 300 bins.
    int outsideBins = 0;
};

class CPlotterView {
public:
    CPlotterView(CPlotterDoc& doc, platform::ui::CanvasWindow& window);
    ~CPlotterView();
    CPlotterView(const CPlotterView&) = delete;
    CPlotterView& operator=(const CPlotterView&) = delete;

    CPlotterDoc& GetDocument() { return doc_; }
    platform::ui::CanvasWindow& Window() { return window_; }
    RunController& Run() { return run_; }
    const RunController& Run() const { return run_; }
    // True while a run command's engine call is under way: commands that
    // start runs, Exit and closing the window are refused then.
    bool IsRunning() const { return run_.Running(); }

    // Once, when the window has come up. Painting only shows the backing
    // store, so the jobs the welcome screen's painting did are done here:
    // the bundled library is laid on a fresh drive, cropini-1, DroughtMode
    // and UnitSystem are reset, the picture is checked (its messages shown
    // once) and the welcome screen is drawn.
    void OnInitialUpdate();
    // Resets Inputs\cropini-1 ("0" and a line end), Inter\DroughtMode ("0")
    // and Inter\UnitSystem ("0"), each written whole (a reader never finds
    // one empty), under the drive's hold. cropini-1 and UnitSystem that
    // cannot be created end the program ("Cannot create %s"). While another
    // run holds the drive, which reads them, or on a drive that cannot be
    // written, it leaves the three as they are and says so on standard error
    // and on the welcome screen (StartNote()), with no message box: false
    // then.
    bool ResetWorkingFiles();
    // What the start left undone and why (kStartLeftWorkingFiles), or empty.
    const std::string& StartNote() const { return startNote_; }
    // Loads \ManureVESK\library\LivestockFarm.jpg; a missing or unreadable
    // picture shows its message, one whose memory cannot be had (empty or
    // huge) none. False without a picture.
    bool LoadWelcomePicture();
    // Draws the welcome screen into the backing store.
    void OnDraw();
    // A size event: the document's title becomes "Manure-VESK 3.0".
    void OnSize();
    // A key pressed in the view (virtual-key code): Esc lets a run go on.
    void OnKeyDown(int virtualKey);

    // Site > Run (32774).
    void OnSiteRun();
    // The site run of Site > Run and of the batch, Monte Carlo, site mode
    // test, drought and farm facility runs. Refused (false) while another
    // run is under way, and, with its message shown, while another run
    // holds the drive.
    bool RunSiteSimulation(int runType, int quietFlag, int sampleIndex, const std::string& batchFolder);
    // Site > Input (32794), with the site sheet given by the sheets' module:
    // it returns 1 (OK) or 2 (Cancel). The sheet writes the engine's inputs
    // itself at OK (WriteSiteInputs), so that a refused site keeps it open.
    // The drive is held while the sheet is open: on a drive another run
    // holds the sheet does not open, and the refusal is shown.
    void OnSiteInput(const std::function<int()>& runSiteSheet);
    // The engine's inputs of the site the sheet holds, with the daymet flag
    // of the working folder: 0, or nonzero after a message, having written
    // nothing (the inputs of the last accepted site stay). Written under the
    // drive's hold; another run holding the drive is such a message.
    int WriteSiteInputs();
    // Region > Run (32778), the view's side, with the regional run object's
    // preparation given by the regional module.
    using PrepareRegionRun = std::function<void(RunControl* control, CPlotterDoc& doc, int watchFlag)>;
    void OnRegionRun(const PrepareRegionRun& prepareRegionRun);

    // Run control.
    void OnPauseContinue() { run_.TogglePause(); }
    void OnStop() { run_.Stop(); }
    void On32781() { run_.Command32781(); }
    void HandleRunEvent(platform::RunEvent event);
    // The check mark of Pause/Continue.
    bool PauseChecked() const { return run_.PauseLabel() == "Pause"; }

    // 32789: toggles "ReDraw" and "NoReDraw" into the document's flag.
    void OnRedrawToggle();
    const std::string& RedrawLabel() const { return redrawLabel_; }
    // 32928: a file-open dialog for site files; a chosen file ends the
    // program, Cancel does nothing.
    void OnGateTest();
    // 32927: "Nothing done".
    void OnLinuxRun();
    // 32828: the county hint on the view.
    void OnCountyHint();
    // 32829 Exit: ends the process at once with status 0.
    void OnExit();

    // State other commands use: the county drawn by the county map
    // commands, and the histogram of the frequency distribution.
    int countyCode = 0;
    FrequencyHistogram histogram;

private:
    CPlotterDoc& doc_;
    platform::ui::CanvasWindow& window_;
    RunController run_;
    std::string redrawLabel_ = "ReDraw";
    std::unique_ptr<platform::ui::Picture> picture_;
    bool renderFailureShown_ = false;
    std::string startNote_;
};

}  // namespace vesk::shell

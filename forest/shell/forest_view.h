#pragma once

// The forest program's document and its one view. The document holds the
// run state the Pause and Stop commands change and hands the run display
// the view's canvas; the view draws the welcome screen, starts runs and
// carries out Pause and Stop. Neither includes Qt: the view talks to its
// window through ui::CanvasWindow, so tests run it on a recording window.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "run_document.h"
#include "vesk/platform/ui/canvas_window.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/platform/ui/print.h"

namespace vesk::forest::shell {

inline constexpr const char* kApplicationTitle = "ForestVESK";
inline constexpr const char* kDocumentTitle = "Forest";
inline constexpr const char* kWelcomeText = "Welcome to Forest-VESK";
inline constexpr const char* kWelcomePicturePath = "\\DATA\\Lib_Picture\\forest.jpg";
inline constexpr platform::ColorRef kViewBackground = platform::MakeRgb(30, 60, 40);
inline constexpr const char* kPictureMissing = "Can't Open Image File!";
// The welcome screen's line when the start found the drive held; on a drive
// that cannot be written the line begins with that
// (platform::DriveRefusal::Headline) and ends with the same kStartLeftWhat.
inline constexpr const char* kStartLeftInputSetChoice =
    "The drive is in use by another run: the start left \\DATA\\INPUTS\\mode as it was";
inline constexpr const char* kStartLeftWhat = "the start left \\DATA\\INPUTS\\mode as it was";
inline constexpr const char* kPictureNotLoaded = "Error Loading Picture From Stream!";
inline constexpr const char* kPictureNotRendered = "Failed To Render The picture!";

// Command ids of the forest program's menu and toolbar (the Input commands
// are in forest/inputs).
namespace cmd {
inline constexpr int kRunSite = 32780;
inline constexpr int kFileSave = 32781;
inline constexpr int kFileRead = 32782;
inline constexpr int kRunPause = 32784;
inline constexpr int kRunStop = 32785;
inline constexpr int kRunRegion = 32789;
inline constexpr int kHydroRun = 32791;
inline constexpr int kBlankButton = 32792;
inline constexpr int kRunMonteCarlo = 32793;
inline constexpr int kFileMapping = 32795;
inline constexpr int kAppExit = 57665;
inline constexpr int kAbout = 57664;
inline constexpr int kNew = 57600;
inline constexpr int kOpen = 57601;
inline constexpr int kSave = 57603;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
// The frame's bars and lock-key panes.
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;
inline constexpr int kIndicatorCaps = 59137;
inline constexpr int kIndicatorNum = 59138;
inline constexpr int kIndicatorScroll = 59139;
}  // namespace cmd

// The document: the run state and pump of ForestRunView, and the canvas of
// the view it is shown in.
class ForestDocument : public host::ForestRunView {
public:
    // Makes the folder tree and resets the input-set choice.
    ForestDocument();

    void SetFirstView(platform::ui::CanvasWindow* window) { view_ = window; }
    platform::Canvas* FirstViewCanvas() override;
    void FirstViewDrawn() override;

    // The document's file. It serialises nothing: New and Open only give
    // the window its title back (the file's name after Open), and Save
    // writes an empty file.
    const std::string& Title() const { return title_; }
    const std::string& PathName() const { return pathName_; }
    // What the start left undone on a held drive (kStartLeftInputSetChoice)
    // or one that cannot be written, or empty.
    const std::string& StartNote() const { return startNote_; }
    // The start could not lay the species library (`reason`, the system's):
    // the note says so too, and what needs the library.
    void NoteSpeciesLibraryNotLaid(const std::string& reason);
    // Told the title after every change (the frame's caption).
    void SetTitleListener(std::function<void(const std::string&)> listener) { titleListener_ = std::move(listener); }
    void OnNewDocument();
    // File open: the chosen file becomes the document's; nothing is read.
    void OnOpenDocument();
    // Ctrl+S: the first time asks for a name; writes the empty document
    // file whole, and the title becomes its name.
    bool OnSaveDocument();

private:
    void SetPathName(const std::string& path);

    platform::ui::CanvasWindow* view_ = nullptr;
    std::string title_ = kDocumentTitle;
    std::string pathName_;
    std::string startNote_;
    std::function<void(const std::string&)> titleListener_;
    // Each day's drawing is shown at once; the pump repaints between days.
};

class ForestView {
public:
    ForestView(ForestDocument& doc, platform::ui::CanvasWindow& window);
    ~ForestView();
    ForestView(const ForestView&) = delete;
    ForestView& operator=(const ForestView&) = delete;

    ForestDocument& GetDocument() { return doc_; }
    // True while a run command is under way: commands that start runs or
    // dialogs, and closing the window, are refused then.
    bool IsRunning() const { return running_; }

    // Once, when the window has come up: the welcome picture is checked
    // (its message shown once) and the welcome screen drawn.
    void OnInitialUpdate();
    bool LoadWelcomePicture();
    // The screen: the welcome picture and the welcome text.
    void OnDraw();
    // The printed page: what the view shows, drawn on the page. The welcome
    // screen's picture is drawn at the page's own scale and its text goes to
    // the window, never the page; a run's display (which only the view's
    // store holds) goes on the page as the screen shows it.
    void OnPrint(platform::Canvas& page);
    // The page of Print and Print preview.
    platform::ui::PrintDocument PrintDocument();

    // Run > Site: every simulated year of the inputs in \DATA\INPUTS, drawn
    // day by day on the view.
    void OnRunSite();
    // Run > Region: the polygons of the Region file when \DATA\INPUTS\LandType
    // holds 0, else the gridded cell of GridInputs.
    void OnRunRegion();
    // Run > Monte Carlo: the polygon choice, then, after OK, as Run > Region
    // with the samples of that polygon.
    void OnRunMonteCarlo();
    // Run > Hydro: the gridded watershed of \DATA\INPUTS\WatershedDatabase
    // for the year, its maps drawn on the view day by day.
    void OnHydroRun();
    // A left click on the view: on a cell of the watershed maps a finished
    // Run > Hydro left, the grid site dialog for that cell.
    void OnLButtonDown(platform::Point at);
    void OnRunPause() { doc_.OnRunPause(); }
    void OnRunStop() { doc_.OnRunStop(); }
    // Run > Pause's check mark.
    bool PauseChecked() const { return doc_.PauseLabel() == "Pause"; }

private:
    // Run > Region and Run > Monte Carlo once the command holds the drive.
    void RunRegionDrivers(int monteCarlo);
    void DrawWelcomePicture(platform::Canvas& dc);
    void DrawWelcomeText();

    ForestDocument& doc_;
    platform::ui::CanvasWindow& window_;
    std::unique_ptr<platform::ui::Picture> picture_;
    bool running_ = false;
    // The watershed maps on the view (0 rows: none; a run drawn over them
    // clears it).
    int mapRows_ = 0, mapColumns_ = 0;
    bool mapComplete_ = false;
    // True while the view shows the welcome screen, not a run's drawing.
    bool welcomeShown_ = false;
};

// Menu 128, toolbar 128, the keys and the status panes.
void DescribeForestCommands(platform::ui::CommandTable& table);
// Every command's handler, and the rule that only Pause, Stop and the bars
// stay open while a run goes on.
void InstallForestCommands(platform::ui::CommandTable& table, ForestView& view);
// Closing the main window: refused while a run goes on, else the program
// ends.
void CloseMainWindow(ForestView& view);

// Puts the bundled welcome picture on a drive that has none.
void LayWelcomePicture(const std::filesystem::path& bundled);

}  // namespace vesk::forest::shell

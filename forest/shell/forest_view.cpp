#include "forest_view.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "drive_hold.h"
#include "forest_files.h"
#include "forest_input.h"
#include "forest_model.h"
#include "grid_site_input.h"
#include "polygon_monte_carlo.h"
#include "regional_runs.h"
#include "watershed.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/platform/ui/run_events.h"

namespace vesk::forest::shell {

namespace {

using platform::MakeRgb;

// The picture is drawn at 100/65 of its nominal size.
constexpr int kPictureScaleDivisor = 65;

int PictureExtent(int himetric, int pixels, int millimetres) {
    if (pixels <= 0 || millimetres <= 0) {
        pixels = 96;
        millimetres = 25;
    }
    return static_cast<int>(static_cast<std::int64_t>(himetric) * pixels /
                            (static_cast<std::int64_t>(millimetres) * kPictureScaleDivisor));
}

// The document template names no file type: its files are any files.
constexpr const char* kDocumentFilter = "All Files (*.*)|*.*||";

constexpr const char* kCreditLines[6] = {
    "Carbon, nitrogen and water of forests and wetlands",
    "simulated day by day",
    "Input: climate, hydrology, forest, soil and management",
    "Run: a site, a region of polygons or a gridded watershed",
    "Pause and Stop reach a run at the start of its next day",
    "Records are written to \\DATA\\RECORD",
};

// The whole numbers a drive's input file begins with; false when it is not
// there or does not begin with `count` of them (the run names a damaged one).
bool LeadingWholeNumbers(const char* name, int* values, int count) {
    const platform::UniqueFile file = platform::OpenUniqueFile(InputPath(name), "r");
    if (!file) return false;
    for (int i = 0; i < count; ++i) {
        if (std::fscanf(file.get(), "%d", &values[i]) != 1) return false;
    }
    return true;
}

// The model reads the species library as it runs: on a drive without it
// (one the start could not write) a run would end the program on its first
// species file. False when it is there.
bool SaidSpeciesLibraryMissing() {
    const std::string missing = inputs::MissingSpeciesLibrary();
    if (missing.empty()) return false;
    platform::MessageBox(missing);
    return true;
}

}  // namespace

ForestDocument::ForestDocument() {
    if (inputs::ForestDriveHold::HeldHere()) {
        host::StartForestDocument();
        return;
    }
    // The reset of the input-set choice waits for a drive no other run or
    // tool holds: one that does may be reading or writing \DATA\INPUTS\mode.
    host::StartForestDocument(false);
    platform::DriveRefusal refusal;
    const std::optional<inputs::ForestDriveHold> hold = inputs::ForestDriveHold::Take("forestvesk's start-up", refusal);
    if (hold) {
        host::StartForestDocument();
    } else {
        std::fprintf(stderr, "forestvesk: %s\nThe start-up left \\DATA\\INPUTS\\mode as it was.\n",
                     refusal.message.c_str());
        startNote_ = refusal.Held() ? std::string(kStartLeftInputSetChoice) : refusal.Headline() + ": " + kStartLeftWhat;
    }
}

void ForestDocument::NoteSpeciesLibraryNotLaid(const std::string& reason) {
    // After what the start left on a drive it could not write, or alone.
    startNote_ = startNote_.empty()
                     ? "The start could not lay the species library \\DATA\\lib_forest (" + reason +
                           "): Input > Forest, Input > Soil and the runs need it"
                     : startNote_ + " and laid no species library (\\DATA\\lib_forest), which Input > Forest, "
                                    "Input > Soil and the runs need";
}

void ForestDocument::SetPathName(const std::string& path) {
    pathName_ = path;
    title_ = path.empty() ? std::string(kDocumentTitle) : std::filesystem::path(path).filename().string();
    if (titleListener_) titleListener_(title_);
}

void ForestDocument::OnNewDocument() { SetPathName({}); }

void ForestDocument::OnOpenDocument() {
    platform::ui::FileDialogRequest request;
    request.mustExist = true;
    request.filter = kDocumentFilter;
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    if (chosen.empty()) return;
    SetPathName(chosen.front());
}

bool ForestDocument::OnSaveDocument() {
    std::string path = pathName_;
    if (path.empty()) {
        platform::ui::FileDialogRequest request;
        request.open = false;
        request.overwritePrompt = true;
        request.filter = kDocumentFilter;
        request.fileName = title_;
        const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
        if (chosen.empty()) return false;
        path = chosen.front();
    }
    // Nothing of the document is stored: the file is empty, written whole.
    if (!platform::WriteFileAtomically(path, "")) {
        platform::MessageBox("Can not create file " + path);
        return false;
    }
    SetPathName(path);
    return true;
}

platform::Canvas* ForestDocument::FirstViewCanvas() { return view_ != nullptr ? view_->GetCanvas() : nullptr; }

void ForestDocument::FirstViewDrawn() {
    if (view_ != nullptr) view_->Invalidate();
}

ForestView::ForestView(ForestDocument& doc, platform::ui::CanvasWindow& window) : doc_(doc), window_(window) {
    doc_.SetFirstView(&window_);
}

ForestView::~ForestView() { doc_.SetFirstView(nullptr); }

void ForestView::OnInitialUpdate() {
    LoadWelcomePicture();
    OnDraw();
}

bool ForestView::LoadWelcomePicture() {
    picture_ = platform::ui::LoadPictureFile(kWelcomePicturePath, kPictureMissing, kPictureNotLoaded);
    return picture_ != nullptr;
}

void ForestView::OnDraw() {
    platform::Canvas& dc = window_.NewDeviceContext();
    dc.FillRect(dc.ClientRect(), platform::Brush::Solid(kViewBackground));
    DrawWelcomePicture(dc);
    DrawWelcomeText();
    welcomeShown_ = true;
}

void ForestView::DrawWelcomePicture(platform::Canvas& dc) {
    if (!picture_) return;
    // Sized from the device's own pixels and millimetres, so the picture
    // keeps its size on a page as on the screen.
    const int cx = PictureExtent(picture_->WidthHimetric(), dc.GetDeviceCaps(platform::kHorzRes),
                                 dc.GetDeviceCaps(platform::kHorzSize));
    const int cy = PictureExtent(picture_->HeightHimetric(), dc.GetDeviceCaps(platform::kVertRes),
                                 dc.GetDeviceCaps(platform::kVertSize));
    if (!picture_->Render(dc, -5, -5, cx, cy)) platform::MessageBox(kPictureNotRendered);
}

void ForestView::DrawWelcomeText() {
    // Always on the window, whatever device the picture went to.
    platform::Canvas& dc = window_.NewDeviceContext();
    dc.SetBkMode(platform::kTransparent);
    dc.SetTextAlign(platform::kTaCenter);
    dc.SetTextColor(MakeRgb(200, 250, 220));
    dc.SelectFont(55, platform::kFwBold, "Courie New");
    dc.TextOut(510, 140, kWelcomeText);
    const int lineY[6] = {350, 380, 440, 470, 530, 560};
    for (int i = 0; i < 6; ++i) {
        dc.SelectFont(30, platform::kFwBold, "Courie New");
        dc.TextOut(510, lineY[i], kCreditLines[i]);
    }
    // The user of the window sees what the start left, not only a terminal.
    if (!doc_.StartNote().empty()) {
        dc.SelectFont(16, platform::kFwNormal, "Arial");
        dc.SetTextColor(MakeRgb(255, 255, 255));
        platform::DrawStartNote(dc, 510, 620, doc_.StartNote());
    }
    window_.Invalidate();
}

void ForestView::OnPrint(platform::Canvas& page) {
    if (welcomeShown_) {
        DrawWelcomePicture(page);
        DrawWelcomeText();
        return;
    }
    // A run drew straight into the view's store: the page shows those
    // pixels as the screen does, as large as the page's width allows.
    const std::unique_ptr<platform::ui::Picture> shown = window_.Snapshot();
    const platform::Rect client = window_.ClientRect();
    const platform::Rect area = page.ClientRect();
    if (!shown || client.Width() <= 0 || client.Height() <= 0 || area.Width() <= 0) return;
    int cx = area.Width();
    int cy = static_cast<int>(static_cast<std::int64_t>(client.Height()) * cx / client.Width());
    if (cy > area.Height()) {
        cy = area.Height();
        cx = static_cast<int>(static_cast<std::int64_t>(client.Width()) * cy / client.Height());
    }
    shown->Render(page, area.left, area.top, cx, cy);
}

platform::ui::PrintDocument ForestView::PrintDocument() {
    return {doc_.Title(), [this](platform::Canvas& page) { OnPrint(page); }};
}

void ForestView::OnRunSite() {
    // A run command that the pump lets through during a run would start a
    // second model inside the running one.
    if (running_) return;
    // A run command holds the drive from before it writes anything until its
    // run ends; while another run holds it, the window says which run and
    // where, and the command does nothing.
    const auto drive = inputs::ForestDriveHold::TakeOrSay("Run > Site of forestvesk");
    if (!drive) return;
    // On a drive whose site was never entered the model would end the
    // program on its first missing file; the window says what to do instead
    // and stays open.
    for (const char* name : {"land", "site"}) {
        const std::string path = InputPath(name);
        if (!platform::FileExists(path)) {
            platform::MessageBox("Can not find file " + path +
                                 "\nEnter the site first: Input > Climate, Hydrology, Forest, Soil and Management, "
                                 "or File > Read an input set.");
            return;
        }
    }
    // The first year's files of the other dialogs, in the order a user
    // fills them: the soil is derived from the stand, so the stand is asked
    // for first.
    const char* const forest = "Enter the stand first: Input > Forest, every Confirm and then OK.";
    const char* const soil = "Enter the soil first: Input > Soil.";
    const char* const climate = "Enter the climate first: Input > Climate.";
    const std::pair<const char*, const char*> firstYear[] = {
        {"Fore-1", forest}, {"UnderStory-1", forest}, {"GroundGrowth-1", forest}, {"Soil_P", soil},
        {"Soil-1", soil},   {"CLIM_1.yr", climate},   {"CLIM_1.day", climate}};
    // After them, the files the ones above lead to: the two stories' species
    // files, the management, and a wetland's empirical hydrology inputs.
    int land[2] = {0, 0}, upper = 0, under = 0;
    LeadingWholeNumbers("land", land, 2);
    const bool upperRead = LeadingWholeNumbers("Fore-1", &upper, 1);
    const bool underRead = LeadingWholeNumbers("UnderStory-1", &under, 1);
    std::vector<std::pair<std::string, const char*>> named(std::begin(firstYear), std::end(firstYear));
    if (upperRead) named.emplace_back(Format("tree-%d", upper), forest);
    if (underRead) named.emplace_back(Format("tree-%d", under), forest);
    named.emplace_back("Management", "Enter the management first: Input > Management (the toolbar's Manage).");
    if (land[0] == 1 && land[1] == 0) {
        named.emplace_back("WTfile_1", "Choose the observed water-table files first: Input > Hydrology.");
    }
    if (land[0] == 1 && land[1] == 2) {
        named.emplace_back("EHP", "Choose the wetland's empirical parameters first: Input > Hydrology.");
        named.emplace_back("WetForest", "Enter the stand first: Input > Forest, every Confirm and then OK.");
        named.emplace_back("WetSoil", soil);
    }
    for (const auto& [name, first] : named) {
        const std::string path = InputPath(name);
        if (!platform::FileExists(path)) {
            platform::MessageBox("Can not find file " + path + "\n" + first);
            return;
        }
    }
    if (SaidSpeciesLibraryMissing()) return;
    running_ = true;
    welcomeShown_ = false;
    mapRows_ = 0;
    window_.NewDeviceContext();
    {
        const platform::ui::RunScope told;
        CForestModel model;
        model.RunSite(&doc_, "0", 2);
    }
    running_ = false;
    window_.Invalidate();
}

void ForestView::OnHydroRun() {
    if (running_) return;
    const auto drive = inputs::ForestDriveHold::TakeOrSay("Run > Hydro of forestvesk");
    if (!drive) return;
    running_ = true;
    welcomeShown_ = false;
    platform::Canvas& dc = window_.NewDeviceContext();
    {
        const platform::ui::RunScope told;
        const WatershedMap map = vesk::forest::RunHydroCommand(&doc_, &dc);
        mapRows_ = map.rows;
        mapColumns_ = map.columns;
        mapComplete_ = map.complete;
    }
    running_ = false;
    window_.Invalidate();
}

void ForestView::OnLButtonDown(platform::Point at) {
    if (running_ || mapRows_ == 0) return;
    int row = 0, column = 0;
    if (!WatershedMapCell(mapRows_, mapColumns_, at, row, column)) return;
    // The dialog reads the range files a finished run writes.
    if (!mapComplete_) {
        platform::MessageBox("The watershed run was stopped before its end: run Run > Hydro to its end, then choose "
                             "a cell of the maps.");
        return;
    }
    inputs::GridSiteDialog dialog;
    dialog.column = column;
    dialog.row = row;
    dialog.DoModal();
}

void ForestView::OnRunMonteCarlo() {
    if (running_) return;
    // The choice writes MonteCarlo.txt, which a run holding the drive reads.
    const auto drive = inputs::ForestDriveHold::TakeOrSay("Run > Monte Carlo of forestvesk");
    if (!drive || SaidSpeciesLibraryMissing()) return;
    PolygonMonteCarloDialog choice;
    if (choice.DoModal() != platform::ui::kIdOk) return;
    RunRegionDrivers(1);
}

void ForestView::OnRunRegion() {
    if (running_) return;
    const auto drive = inputs::ForestDriveHold::TakeOrSay("Run > Region of forestvesk");
    if (!drive || SaidSpeciesLibraryMissing()) return;
    RunRegionDrivers(0);
}

void ForestView::RunRegionDrivers(int monteCarlo) {
    if (running_) return;
    int landType = 0;
    {
        forest::InputReader file("\\DATA\\INPUTS\\LandType", "Can not open file %s");
        landType = file.Int("the land type");
    }
    running_ = true;
    welcomeShown_ = false;
    mapRows_ = 0;
    window_.NewDeviceContext();
    {
        const platform::ui::RunScope told;
        if (landType == 0) {
            RunRegion(&doc_, monteCarlo);
        } else {
            RunGridRegion(&doc_, monteCarlo);
        }
    }
    running_ = false;
    window_.Invalidate();
}

void LayWelcomePicture(const std::filesystem::path& bundled) {
    namespace fs = std::filesystem;
    if (platform::FileExists(kWelcomePicturePath)) return;
    std::error_code error;
    if (!fs::exists(bundled, error)) return;
    platform::MakeDirectories("\\DATA\\Lib_Picture");
    fs::copy_file(bundled, platform::ResolvePath(kWelcomePicturePath), fs::copy_options::skip_existing, error);
}

}  // namespace vesk::forest::shell

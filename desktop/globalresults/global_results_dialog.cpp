/*
 * Drives the post-processing of the global simulation results. The user picks a source format and
 * the number of simulated years, then picks one flux table. That path is split into the shared
 * FileReviewState and saved to the FileReview file, which every later step reads back. Each step
 * button runs its step and, when the step succeeds, calls the next one: area times rate, sum per
 * cell, weighting by irrigation, combining by country, then region averages. EnableResultControls
 * then enables the map and crop controls only for the tables that exist. Report turns each
 * ToolResult into message boxes, a return to the dialog or a fatal exit.
 */
#include "vesk/globalresults/global_results_dialog.h"

#include <cctype>
#include <cstring>

#include "vesk/globalresults/result_steps.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/sheets/irrigation_file_dialog.h"

#if __has_include("vesk/globalresults/result_maps.h")
#include "vesk/globalresults/result_maps.h"
// Defined only when the result maps header can be included. Without it the region-button test and
// DrawMap fall back to the plain branches.
#define VESK_HAS_RESULT_MAPS 1
#endif
#if __has_include("vesk/globalresults/crop_summary.h")
#include "vesk/globalresults/crop_summary.h"
#define VESK_HAS_CROP_SUMMARY 1
#endif

namespace vesk::globalresults {

namespace {

namespace ids = result_ids;
using platform::ui::Notification;

// Radio index plus one is the format code passed to SplitSourcePath and used by StepVariants. The
// fifth, empty label belongs to a hidden, disabled radio.
const char* const kFormatLabels[5] = {"1. Full/No irrigation + Soil max/min", "2. Full/No irrigation + Soil average",
                                      "3. No irrigation + Soil max/min", "4. No irrigation + Soil average", ""};

// The selected index is passed to DrawRegionMap as the item, so the order must match the numbers
// in the labels, 0 to 28.
std::vector<std::string> MapItems() {
    return {"0 Cropland area",
            "1 SOC",
            "2 dSOC",
            "3 CH4",
            "4 Crop grain yield",
            "5 Crop leaf+stem biomass",
            "6 Crop root biomass",
            "7 Manure C input",
            "8 Litter C input",
            "9 N2O emission",
            "10 NO emission",
            "11 N2 emission",
            "12 NH3 emission",
            "13 N uptake by crops",
            "14 Nitrate leaching",
            "15  Atmospheric N deposition",
            "16 Biological N fixation",
            "17 N mineralization",
            "18 Fertilizer N application",
            "19 Manure N application",
            "20 dSON",
            "21 dSIN",
            "22 Transpiration",
            "23 Evaporation",
            "24 Water runoff",
            "25 Water leaching",
            "26 Irrigated water",
            "27 Precipitation",
            "28 dSoilWater"};
}

// The selected index goes to WriteCropSummaries as the crop ID. Index 0 has an empty name, and for
// it the summaries hold only their headings.
std::vector<std::string> CropItems() {
    return {"0 ",          "1 Maize",       "2 W_wheat",       "3 Soybean",    "4 Legume_hay", "5 Non_legume_hay",
            "6 S_wheat",   "7 Sugarcane",   "8 Barley",        "9 Oats",       "10 Alfalfa",   "11 Grassland",
            "12 Perennial_grass", "13 Sorghum", "14 Cotton",   "15  Rye",      "16 Vegetables", "17 Papaya",
            "18 Potato",   "19 Beets",      "20 Paddy_rice",   "21 Banana",    "22 Celery",    "23 Peanut",
            "24 Upland_rice", "25 Rapeseeds", "26 Tobacco",    "27 Millet",    "28 Sunflower", "29 Beans"};
}

}  // namespace

// A function-local static, so the last good pick outlives the dialog and stands in when a later
// file dialog is cancelled.
std::string& LastPickedSource() {
    static std::string path;
    return path;
}

// The backing store has the result map's size and a light grey fill; the canvas added below shows
// it.
GlobalResultsDialog::GlobalResultsDialog()
    : Dialog(kTemplateId, "VESK Map"),
      store_(platform::ui::MakeBackingStore(kResultMapWidth, kResultMapHeight, platform::MakeRgb(240, 240, 240))) {
    auto& c = Controls();
    c.AddText("Select source data format (product files from simulation)");
    for (int k = 0; k < 5; ++k) {
        // All five radios join the group led by the first ID, so DoDataExchange reads them as one
        // index.
        auto radio = c.AddRadio(ids::kFormatRadios[k], kFormatLabels[k], ids::kFormatRadios[0]);
        if (k == 4) radio.Hidden().Disabled();
    }
    c.AddEdit(ids::kYears, "Total simulated years").Range(1, kMaxYear).Digits();
    c.AddButton(ids::kSelectSource, "1. Select one of the source data files in *.txt format");
    c.AddListBox(ids::kSourceList, "");
    c.AddButton(ids::kAreaTimesRate, "2. (area x rate = TOTAL) for each cropping system");
    c.AddButton(ids::kSumPerCell, "3. Sum TOTAL for each grid cell");
    c.AddButton(ids::kCombineCountries, "4. Combine cells for each  country");
    // Kept from the template: hidden and disabled, their steps run in the
    // chain of the visible ones.
    c.AddButton(ids::kWeighByIrrigation, "4. Weigh by irrigation for each cell").Hidden().Disabled();
    c.AddButton(ids::kRegionAverages, "6. Calculate average rate for each region ").Hidden().Disabled();
    // The maps and crop summaries read what the chain writes last: shown,
    // and enabled once those tables exist.
    c.AddComboBox(ids::kMapItem, "Select an item for mapping").Items(MapItems()).Disabled();
    c.AddButton(ids::kDrawRegion, "5. Draw region").Disabled();
    c.AddButton(ids::kDrawGlobe, "6. Draw globe").Disabled();
    c.AddComboBox(ids::kCrop, "Select a crop").Items(CropItems()).Disabled();
    c.AddComboBox(ids::kCroppingSystems, "2. Select cropping systems for  calculation")
        .Items({"0 All cropping systems", "1 Rice-involved cropping systems", "2 Maize-involved cropping systems",
                "3 Wheat-involved cropping systems"})
        .Hidden()
        .Disabled();
    // Hidden until DrawMap first shows it.
    c.AddCanvas(ids::kMapArea, *store_).Column(1).Hidden();
    platform::ui::AddOkCancel(c);
    c.Show(platform::ui::kIdOk, false);
    c.Enable(platform::ui::kIdOk, false);

    OnClicked(ids::kSelectSource, [this] { OnSelectSourceFile(); });
    On(ids::kSourceList, Notification::DoubleClick, [this] { OnRemoveSourceFile(); });
    OnClicked(ids::kAreaTimesRate, [this] { OnAreaTimesRate(); });
    OnClicked(ids::kSumPerCell, [this] { OnSumPerCell(); });
    OnClicked(ids::kCombineCountries, [this] { OnCombineCountries(); });
    OnClicked(ids::kWeighByIrrigation, [this] { OnWeighByIrrigation(); });
    OnClicked(ids::kRegionAverages, [this] { OnRegionAverages(); });
    OnClicked(ids::kDrawRegion, [this] { OnDrawRegion(); });
    OnClicked(ids::kDrawGlobe, [this] { OnDrawGlobe(); });
    On(ids::kMapItem, Notification::SelChange, [this] { OnSelectMapItem(); });
    On(ids::kCrop, Notification::SelChange, [this] { OnSelectCrop(); });
}

GlobalResultsDialog::~GlobalResultsDialog() = default;

// Runs after the base initialisation so the controls exist when they are enabled or disabled.
bool GlobalResultsDialog::OnInitDialog() {
    const bool result = Dialog::OnInitDialog();
    EnableResultControls();
    return result;
}

// Maps need both weighted cell map tables, max and min. The crop combo needs all four rate tables,
// a full set only format 1 writes. A failed ReadFileReview leaves both disabled; a successful one
// also refreshes the shared state.
void GlobalResultsDialog::EnableResultControls() {
    bool maps = false, crops = false;
    // FileReview names the family; before any pick there is nothing to offer.
    if (ReadFileReview().ok) {
        const std::string& prefix = SharedFileReview().Prefix();
        maps = platform::FileExists(CellMapTablePath(prefix, "max")) && platform::FileExists(CellMapTablePath(prefix, "min"));
        crops = true;
        for (const char* run : {"_FullIrri_max", "_FullIrri_min", "_ZeroIrri_max", "_ZeroIrri_min"})
            crops = crops && platform::FileExists(RateTablePath(prefix, run));
    }
    auto& c = Controls();
    c.Enable(ids::kMapItem, maps);
    c.Enable(ids::kDrawGlobe, maps);
#ifdef VESK_HAS_RESULT_MAPS
    // The region map draws the continent the last globe drawing ended on.
    c.Enable(ids::kDrawRegion, maps && !RememberedRegion().empty());
#else
    c.Enable(ids::kDrawRegion, maps);
#endif
    c.Enable(ids::kCrop, crops);
}

// radio_ receives the index of the checked radio; OnSelectSourceFile treats a negative value as
// none checked.
void GlobalResultsDialog::DoDataExchange(platform::ui::DataExchange& dx) {
    dx.Radio(ids::kFormatRadios[0], radio_);
    dx.Text(ids::kYears, years_);
}

namespace {

// What provides a file of the global database or its library that a step,
// map or summary reads; empty for a file the steps make themselves (the
// flux tables and the tables of the chain), whose loss stays fatal.
std::string ProviderOf(const std::string& path) {
    // Matches case-insensitively by lowercasing a copy of the path. The patterns use backslashes
    // only.
    const auto has = [&path](const char* part) {
        std::string lower = path;
        for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return lower.find(part) != std::string::npos;
    };
    if (has("\\lib_globe\\countryid.txt")) {
        return "it holds the country IDs and names of the global database (layout in data/globe/SOURCE.md) and is "
               "laid with the global database's library. Lay it first";
    }
    if (has("\\database\\globe\\")) {
        return "it is a table of the global database: Tools > Convert data builds Globe_1 to Globe_6 from the source "
               "grids, and \"Extract continent data from global database\" cuts each continent's tables from them. "
               "Make it first";
    }
    // An empty result means the file is one the steps make themselves, so its loss stays fatal in
    // Report.
    return {};
}

}  // namespace

// A fatal result whose message is "Cannot open" followed by a database or library file that does
// not exist shows what provides that file and returns false instead of exiting. A non-fatal
// message is split at its last newline: the notes before it go in one box and the closing line in
// another. For "1 cells … CountryID 300)\nDone" that makes two boxes. Returns result.ok.
bool GlobalResultsDialog::Report(const globaldb::ToolResult& result) {
    if (result.fatal) {
        // A database file not laid yet: chosen before what it reads exists,
        // which says what provides it and goes back to the dialog.
        constexpr const char* kCannotOpen = "Cannot open ";
        // An rfind at position 0 is a prefix test.
        if (result.message.rfind(kCannotOpen, 0) == 0) {
            const std::string path = result.message.substr(std::strlen(kCannotOpen));
            // If the file does exist, the open failed for another reason, so the fatal exit
            // stands.
            if (const std::string provider = ProviderOf(path); !provider.empty() && !platform::FileExists(path)) {
                platform::MessageBox(result.message + ": " + provider + ", then choose this again.");
                return false;
            }
        }
        platform::FatalExit(result.message);
    }
    // Notes first, then the step's closing message on its own.
    const std::string& text = result.message;
    const std::size_t cut = text.rfind('\n');
    if (cut != std::string::npos && cut > 0) platform::MessageBox(text.substr(0, cut));
    const std::string last = cut == std::string::npos ? text : text.substr(cut + 1);
    if (!last.empty()) platform::MessageBox(last);
    return result.ok;
}

// Does nothing when the list is empty or has no selection.
void GlobalResultsDialog::OnRemoveSourceFile() {
    auto& c = Controls();
    const int selected = c.Selection(ids::kSourceList);
    if (c.Count(ids::kSourceList) > 0 && selected >= 0) c.DeleteString(ids::kSourceList, selected);
}

// Clears the selected entry, requires a format, then keeps asking for a file until it gets a flux
// table or the user cancels.
void GlobalResultsDialog::OnSelectSourceFile() {
    if (!UpdateData(true)) return;
    OnRemoveSourceFile();
    if (radio_ < 0) {
        platform::MessageBox("Please select the format of the source data (1 to 4) first");
        return;
    }
    auto& c = Controls();
    for (;;) {
        platform::ui::FileDialogRequest request;
        request.multiSelect = true;
        request.filter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
        const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
        const int formatCode = radio_ + 1;
        if (c.Count(ids::kSourceList) == 1) return;
        // A cancel reuses the last good pick, so the review can be rewritten with a new format or
        // year count without choosing again.
        std::string path = LastPickedSource();
        if (!chosen.empty()) {
            // Only the first of several files is taken.
            path = platform::DrivePathOf(chosen.front()).value_or(chosen.front());
            const int selected = c.Selection(ids::kSourceList);
            // Inserts after the selection, or at the end (-1) when none is selected.
            const int at = c.InsertString(ids::kSourceList, selected < 0 ? -1 : selected + 1, path);
            c.SetSelection(ids::kSourceList, at);
        } else if (path.empty()) {
            // Cancelled with nothing picked before: back to the dialog.
            platform::MessageBox("Please select a file of flux");
            return;
        }
        // Format code and years come from the data just exchanged with the controls.
        const std::optional<FileReviewState> state = SplitSourcePath(path, formatCode, years_);
        if (!state) {
            OnRemoveSourceFile();
            platform::MessageBox("Please select a file of flux");
            // A cancel now returns rather than asking again for ever.
            if (chosen.empty()) return;
            continue;
        }
        LastPickedSource() = path;
        SharedFileReview() = *state;
        // The shared state is set before writing, so the chain can use it even if the FileReview
        // file write is refused.
        if (!Report(WriteFileReview(*state))) return;
        UpdateData(false);
        EnableResultControls();
        return;
    }
}

// Each step's chain ends by offering what its tables now allow; a refused
// step stops the chain (its own tables and those made from them removed by
// the step), and so does a refused weighting.
void GlobalResultsDialog::OnAreaTimesRate() {
    // Each step's button starts the chain from that step, and any refusal in Report stops it
    // there.
    if (!UpdateData(true)) return;
    if (Report(AreaTimesRate())) OnSumPerCell();
    EnableResultControls();
}

void GlobalResultsDialog::OnSumPerCell() {
    if (!UpdateData(true)) return;
    // Combining by country runs only when the sums succeeded and the weighting, if any, did too.
    if (Report(SumPerCell()) && WeighWhereBothRuns()) OnCombineCountries();
    EnableResultControls();
}

// Formats 3 and 4 have no weighing soils and pass straight on; formats 1 and 2 run Weigh.
bool GlobalResultsDialog::WeighWhereBothRuns() {
    if (!Report(ReadFileReview())) return false;
    if (WeighingSoils(SharedFileReview().formatCode).empty()) return true;
    return Weigh();
}

void GlobalResultsDialog::OnWeighByIrrigation() {
    if (!UpdateData(true)) return;
    Weigh();
    EnableResultControls();
}

// Reloads the review so the format code is current. The irrigation dialog is modal, and its choice
// is read from the first line of its review file. With no path, the chain goes on unweighted and
// this returns true. Otherwise the weighted per-cell sums run only after a successful weighting.
bool GlobalResultsDialog::Weigh() {
    if (!Report(ReadFileReview())) return false;
    // Reached directly only from the hidden button; here "Done" tells the user there was nothing
    // to weigh.
    if (WeighingSoils(SharedFileReview().formatCode).empty()) {
        platform::MessageBox("Done");
        return true;
    }
    sheets::IrrigationFileDialog irrigation;
    irrigation.DoModal();
    std::string path;
    globaldb::LineReader review(sheets::IrriFileReviewPath());
    if (!review.IsOpen() || !review.Next(path) || path.empty()) {
        // The chain goes on unweighted; weighted tables of earlier sums were
        // removed when those sums were rewritten.
        platform::MessageBox("No irrigation file was chosen: the results are not weighed by irrigation");
        return true;
    }
    return Report(WeighByIrrigation(path)) && Report(SumWeighedPerCell());
}

void GlobalResultsDialog::OnCombineCountries() {
    if (!UpdateData(true)) return;
    // Region averages come last in the chain and run only when the country combination succeeded.
    if (Report(CombineCellsByCountry())) OnRegionAverages();
    EnableResultControls();
}

void GlobalResultsDialog::OnRegionAverages() {
    if (!UpdateData(true)) return;
    Report(RegionAverages());
    EnableResultControls();
}

// Stores the selection so DrawMap has it, though DrawMap reads it again itself.
void GlobalResultsDialog::OnSelectMapItem() {
    UpdateData(true);
    mapItem_ = Controls().Selection(ids::kMapItem);
}

// Mode 0 draws the remembered region and mode 2 the globe. The drawing goes into a fresh device
// context of the backing store, and Invalidate repaints the canvas. The controls are refreshed
// because a globe drawing can change the remembered region that the region button depends on.
void GlobalResultsDialog::DrawMap(int mode) {
    if (!UpdateData(true)) return;
    mapItem_ = Controls().Selection(ids::kMapItem);
#ifdef VESK_HAS_RESULT_MAPS
    Controls().Show(ids::kMapArea, true);
    Report(DrawRegionMap(store_->NewDeviceContext(), mode, mapItem_));
    store_->Invalidate();
    EnableResultControls();
#else
    (void)mode;
    platform::MessageBox("The region and globe maps of the global results are not part of this program yet");
#endif
}

void GlobalResultsDialog::OnDrawRegion() { DrawMap(0); }
void GlobalResultsDialog::OnDrawGlobe() { DrawMap(2); }

void GlobalResultsDialog::OnSelectCrop() {
    if (!UpdateData(true)) return;
#ifdef VESK_HAS_CROP_SUMMARY
    // The combo's selected index is the crop ID, so index 0 writes heading-only tables.
    Report(WriteCropSummaries(Controls().Selection(ids::kCrop)));
#else
    platform::MessageBox("The crop summaries of the global results are not part of this program yet");
#endif
}

}  // namespace vesk::globalresults

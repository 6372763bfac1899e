/*
 * Builds three dialogs over a global database: one cuts a continent, one cuts a country out of a
 * continent's files, and one draws a map into a backing store. Each hands its choice to a tool
 * function and shows the tool's result through ReportTool. The continent dialog keeps its choice
 * in a file-scope variable that outlives the dialog until ResetSelectedContinent clears it. The
 * country dialog reads its combo boxes only when OK is pressed. The map dialog redraws on every
 * radio click or list change, with at most one of crop, soil or practice nonzero in each draw.
 */
#include "vesk/globaldb/globe_dialogs.h"

#include "vesk/globaldb/globe_map.h"
#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"

namespace vesk::globaldb {

namespace {

using platform::ui::Notification;

// Continent code of the last selection change: combo position plus one, so 1..6 in the order of
// kContinentItems, and 0 until a selection is made or after ResetSelectedContinent.
int selectedContinent = 0;

// Both tables share one order, so index i stands for continent code i + 1 wherever a dialog maps a
// position to a code.
const char* const kContinentItems[6] = {"(1) Africa",        "(2) Asia",    "(3) Europe",
                                        "(4) North America", "(5) Oceania", "(6) South America"};
const char* const kContinentLabels[6] = {"Africa", "Asia", "Europe", "North America", "Oceania", "South America"};

std::vector<std::string> ContinentItems() { return {std::begin(kContinentItems), std::end(kContinentItems)}; }

}  // namespace

// Picks one of three messages: fatal and damaged points the user at rebuilding the file, fatal
// alone at laying or building it first, and any other result shows its own message, or nothing
// when that message is empty.
void ReportTool(const ToolResult& result) {
    // A tool renames its outputs into place only when they are whole, so a
    // file it could not open (a source grid not laid yet, an earlier step's
    // table not built) has changed nothing: say so and go back to the window.
    if (result.fatal && result.damaged) {
        platform::MessageBox(result.message +
                             "\nNothing was changed. Correct that file, or build it again from its source grids "
                             "(Tools > Convert data), then choose the command again.");
        return;
    }
    if (result.fatal) {
        platform::MessageBox(result.message +
                             "\nNothing was changed. Lay or build that file first (Tools > Convert data builds the "
                             "global database from its source grids), then choose the command again.");
        return;
    }
    if (!result.message.empty()) platform::MessageBox(result.message);
}

GlobeDataDialog::GlobeDataDialog(Database db) : Dialog(kTemplateId, "Extract data from global database"), db_(std::move(db)) {
    auto& c = Controls();
    c.AddText("Extract continent data from VESK-formated global database ");
    c.AddComboBox(globe_ids::kContinentList, "").Items(ContinentItems());
    // Kept from the template; nothing shows or enables them.
    c.AddButton(globe_ids::kSelectSource, "Select a global source data file").Hidden().Disabled();
    c.AddListBox(globe_ids::kSourceList, "").Hidden().Disabled();
    c.AddButton(globe_ids::kCalculate, "Calculate").Hidden().Disabled();
    platform::ui::AddOkCancel(c);
    // Selection is a zero-based position, so adding one turns "(1) Africa" at position 0 into code
    // 1.
    On(globe_ids::kContinentList, Notification::SelChange,
       [this] { selectedContinent = Controls().Selection(globe_ids::kContinentList) + 1; });
}

int GlobeDataDialog::SelectedContinent() { return selectedContinent; }
void GlobeDataDialog::ResetSelectedContinent() { selectedContinent = 0; }

void GlobeDataDialog::OnOK() {
    // Runs the cut with whatever code was stored last, 0 if the list was never changed; the dialog
    // closes with OK whatever the result, after ReportTool has shown any message.
    ReportTool(ContinentCut(db_, selectedContinent));
    EndDialog(platform::ui::kIdOk);
}

GlobeDataExtractDialog::GlobeDataExtractDialog(Database db)
    : Dialog(kTemplateId, "Extract country data from global database"), db_(std::move(db)) {
    auto& c = Controls();
    c.AddText("Extract country data from continent database ");
    c.AddComboBox(globe_ids::kContinentList, "").Items(ContinentItems());
    for (int i = 0; i < kContinentCount; ++i) {
        // Continent codes 1..6 in the order of the labels; the ids are the template's.
        const auto& countries = CountriesOf(i + 1);
        std::vector<std::string> items;
        // Starts at k = 1 because entry 0 of each country list is an empty placeholder; so combo
        // position 0 holds countries[1], and OnOK adds one to get back to that index.
        for (std::size_t k = 1; k < countries.size(); ++k) items.push_back(FormatText("(%zu) %s", k, countries[k].c_str()));
        // The first three continents go in column 0 and the other three in column 1.
        c.AddComboBox(globe_ids::kCountryLists[i], kContinentLabels[i]).Items(std::move(items)).Column(i < 3 ? 0 : 1);
    }
    c.AddProgressBar(globe_ids::kProgress, "");
    platform::ui::AddOkCancel(c);
}

void GlobeDataExtractDialog::OnOK() {
    const int continent = Controls().Selection(globe_ids::kContinentList) + 1;
    // A negative selection, meaning no continent was chosen, gives a code below 1; the dialog
    // stays open so the user can choose one.
    if (continent < 1) {
        platform::MessageBox("Select a continent before extracting a country.");
        return;
    }
    // Reads only the list of the chosen continent; position plus one is the index into CountriesOf
    // for that continent.
    const int country = Controls().Selection(globe_ids::kCountryLists[continent - 1]) + 1;
    // The callback moves the progress bar to each percent the cut reports while it runs.
    ReportTool(CountryCut(db_, continent, country,
                          [this](int percent) { Controls().SetProgressPos(globe_ids::kProgress, percent); }));
    EndDialog(platform::ui::kIdOk);
}

GlobeMapDialog::GlobeMapDialog(Database db)
    : Dialog(kTemplateId, "Global Map"),
      db_(std::move(db)),
      store_(platform::ui::MakeBackingStore(kGlobeMapWidth, kGlobeMapHeight, platform::MakeRgb(240, 240, 240))) {
    auto& c = Controls();
    // Index 0 is the whole world and indices 1..6 follow the continent codes, so the radio index
    // passed to Draw doubles as a region code.
    const char* regions[7] = {"World", "Africa", "Asia", "Europe", "North America", "Oceania", "South America"};
    c.AddText("Select a region");
    for (int r = 0; r < 7; ++r) c.AddRadio(globe_ids::kRegionRadios[r], regions[r], globe_ids::kRegionRadios[0]);
    // A leading "0" item puts cropping system k (counted from 1) at combo position k and leaves
    // position 0 meaning none.
    std::vector<std::string> crops = {"0"};
    const auto& systems = GlobeCroppingSystems();
    for (std::size_t k = 0; k < systems.size(); ++k) crops.push_back(FormatText("%zu\t%s", k + 1, systems[k].c_str()));
    c.AddComboBox(globe_ids::kCropList, "Select a cropping system").Items(std::move(crops));
    c.AddComboBox(globe_ids::kSoilList, "Select a soil property")
        .Items({"0 ", "1 maximum SOC", "2 minimum SOC", "3 maximum clay", "4 minimum clay", "5 maximum pH",
                "6 minimum pH", "7 maximum bulk density", "8 minimum bulk density"});
    c.AddComboBox(globe_ids::kPracticeList, "Select a management practice")
        .Items({"0 ", "1 fertilizer use", "2 manure use", "3 irrigation"});
    c.AddEdit(globe_ids::kMapEdit1, "").Hidden().Disabled();
    c.AddEdit(globe_ids::kMapEdit2, "").Hidden().Disabled();
    c.AddButton(globe_ids::kSelectMapFile, "Select a map file").Hidden().Disabled();
    c.AddListBox(globe_ids::kMapFileList, "").Hidden().Disabled();
    c.AddCanvas(globe_ids::kMapArea, *store_).Column(1);
    platform::ui::AddOkCancel(c);
    for (int r = 0; r < 7; ++r) OnClicked(globe_ids::kRegionRadios[r], [this, r] { Draw(r, 0, 0, 0); });
    On(globe_ids::kCropList, Notification::SelChange, [this] {
        // Pulls the radio state into radio_ through DoDataExchange, so the redraw keeps the region
        // currently checked.
        UpdateData(true);
        Draw(radio_, Controls().Selection(globe_ids::kCropList), 0, 0);
    });
    On(globe_ids::kSoilList, Notification::SelChange, [this] {
        UpdateData(true);
        Draw(radio_, 0, Controls().Selection(globe_ids::kSoilList), 0);
    });
    On(globe_ids::kPracticeList, Notification::SelChange, [this] {
        UpdateData(true);
        Draw(radio_, 0, 0, Controls().Selection(globe_ids::kPracticeList));
    });
}

GlobeMapDialog::~GlobeMapDialog() = default;

void GlobeMapDialog::DoDataExchange(platform::ui::DataExchange& dx) { dx.Radio(globe_ids::kRegionRadios[0], radio_); }

void GlobeMapDialog::Draw(int region, int crop, int soil, int practice) {
    // A negative selection, meaning nothing chosen, is drawn as 0; the map is painted into a new
    // device context on the backing store.
    ReportTool(DrawGlobeMap(db_, store_->NewDeviceContext(), region, std::max(crop, 0), std::max(soil, 0),
                            std::max(practice, 0)));
    // Marks the store dirty so the canvas repaints from it.
    store_->Invalidate();
}

}  // namespace vesk::globaldb

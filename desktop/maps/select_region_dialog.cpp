/*
 * Shows shape-file layers on a map canvas, lets the user zoom, pan and pick a shape, and reports
 * two field values of the shape picked. Callers set the folder, then the layers and field names,
 * before the dialog opens; AddLayer copies the folder current at that moment. OnInitDialog reads
 * each layer into map_, and mouse events from store_ reach MapMouseDown and MapMouseUp, which
 * either change the extent or call Identify in select mode. Identify highlights the hits and fills
 * valueA_ and valueB_, and for a layer named "China" swaps the code for a name from the county
 * table. Every change ends in Redraw, which paints map_ into store_.
 */
#include "vesk/maps/select_region_dialog.h"

#include <cstdio>
#include <filesystem>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::maps {

namespace {

using platform::MakeRgb;
namespace ids = region_ids;

// Items of the cropping-system combo box, in this order; the SelChange handler stores the picked
// index plus one, so index 1 ("1 Corn") gives a cropping system of 2.
const std::vector<std::string> kCroppingSystems = {
    "0 Fallow or no new crop", "1 Corn", "2 Winter wheat", "3 Soybean", "4 Legume hay", "5 Non-Legume hay",
    "6 Spring wheat", "7 Sugarcane", "8 Barley", "9 Oats", "10 Alfalfa Lucerne", "11 Grassland", "12 Pasture",
    "13 Sorghum", "14 Cotton", "15 Rye", "16 vegetables", "17 Papaya", "18 Potato", "19 Beet", "20 Flooded rice",
    "21 Banana", "22 Semi-arid steppe", "23 Peanut  Nampi", "24 Dryland rice", "25 Rape", "26 Tobacco",
    "27 Millet", "28 Sunflower", "29 Onion"};

// A map folder given as a system path goes through the drive's resolver; a
// host path the user picked is used as it stands.
std::filesystem::path HostFolder(const std::string& folder) { return platform::ResolvePath(folder); }

// The shape file `name` of a folder, matched without regard to case as the
// drive's other files are.
std::string ShapeBase(const std::string& folder, const std::string& name) {
    // A folder that starts with '/' is joined as a host path; any other folder is built with
    // backslashes and passed through the resolver.
    const std::filesystem::path shp = !folder.empty() && folder.front() == '/'
                                          ? std::filesystem::path(folder) / (name + ".shp")
                                          : platform::ResolvePath(folder + "\\" + name + ".shp");
    std::string base = shp.string();
    // Drops the four characters of ".shp", because ShapeFile::Read takes the base name:
    // "/maps/China.shp" becomes "/maps/China".
    if (base.size() > 4) base.resize(base.size() - 4);
    return base;
}

// Reads the next blank-separated word; false at the end of the file.
bool ReadWord(std::FILE* f, std::string& word) {
    word.clear();
    int c;
    // Skips leading blanks, so c holds the first character of the word, or EOF.
    while ((c = std::fgetc(f)) != EOF && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {}
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
        word.push_back(static_cast<char>(c));
        c = std::fgetc(f);
    }
    // Pushes the ending blank or newline back, so a following SkipLine stops at this line's
    // newline instead of eating the next line.
    if (c != EOF) std::ungetc(c, f);
    // Only blanks left before EOF also give false.
    return !word.empty();
}

// Consumes up to and including the next '\n', or to EOF; drops a header line or any columns after
// the second word.
void SkipLine(std::FILE* f) {
    int c;
    while ((c = std::fgetc(f)) != EOF && c != '\n') {}
}

}  // namespace

// store_ starts white at kMapWidth by kMapHeight, and map_ draws onto a device rectangle of the
// same size, so pixel and map coordinates share one frame.
SelectRegionDialog::SelectRegionDialog()
    : Dialog(ids::kDialog, "Shape File"),
      store_(platform::ui::MakeBackingStore(kMapWidth, kMapHeight, MakeRgb(255, 255, 255))),
      map_({0, 0, kMapWidth, kMapHeight}) {
    auto& c = Controls();
    // The map's tools in a row over it, as a map window's toolbar.
    c.AddButton(ids::kZoomIn, "Zoom In");
    c.AddButton(ids::kZoomOut, "Zoom Out").Beside();
    c.AddButton(ids::kPan, "Pan").Beside();
    c.AddButton(ids::kFullMap, "Full Map").Beside();
    c.AddButton(ids::kSelect, "Select").Beside();
    c.AddButton(ids::kLandUse, "Land-use").Beside();
    c.AddCanvas(ids::kMap, *store_);
    c.AddStatic(ids::kLocation, "");
    c.AddEdit(ids::kSelectedCell, "Selected grid cell");
    c.AddComboBox(ids::kCroppingSystem, "Select a cropping system").Items(kCroppingSystems);
    platform::ui::AddOkCancel(c);

    // Zoom In, Pan and Select only set the mode for the next mouse-up; Zoom Out and Full Map
    // change the extent at once.
    OnClicked(ids::kZoomIn, [this] { SetMode(kZoomInMode); });
    OnClicked(ids::kPan, [this] { SetMode(kPanMode); });
    OnClicked(ids::kSelect, [this] { SetMode(kSelectMode); });
    OnClicked(ids::kZoomOut, [this] {
        // Each press grows the extent by 1.5 in width and height, so two presses give 2.25 times
        // the full width.
        map_.SetExtent(map_.Extent().Scaled(1.5));
        Redraw();
    });
    OnClicked(ids::kFullMap, [this] {
        map_.SetExtent(map_.FullExtent());
        Redraw();
    });
    OnClicked(ids::kLandUse, [this] { OnLandUse(); });
    On(ids::kCroppingSystem, platform::ui::Notification::SelChange, [this] {
        // Pulls the combo's selection into comboIndex_ before it is read.
        UpdateData(true);
        croppingSystem_ = comboIndex_ + 1;
    });
    store_->SetCursor(platform::ui::CursorShape::Cross);
    // The handler captures this; the destructor clears it, so the store never calls back into a
    // destroyed dialog.
    store_->SetMouseHandler([this](platform::ui::MouseAction action, platform::Point at) {
        if (action == platform::ui::MouseAction::Down) MapMouseDown(at);
        if (action == platform::ui::MouseAction::Up) MapMouseUp(at);
    });
}

SelectRegionDialog::~SelectRegionDialog() { store_->SetMouseHandler(nullptr); }

void SelectRegionDialog::SetMode(int mode) {
    // Changes only the mode and cursor; a press already under way is finished in the new mode.
    mode_ = mode;
    // Picking and boxing show a cross hair, dragging the map a hand.
    store_->SetCursor(mode == kPanMode ? platform::ui::CursorShape::Hand : platform::ui::CursorShape::Cross);
}

void SelectRegionDialog::AddLayer(std::string name, int outline, platform::ColorRef outlineColor, bool fill,
                                  platform::ColorRef fillColor) {
    // Stores folder_ as it is now, so SetMapFolder has to be called before AddLayer.
    layers_.push_back({folder_, std::move(name), outline, outlineColor, fill, fillColor});
}

void SelectRegionDialog::SetFieldNames(std::string layer, std::string fieldA, std::string fieldB, std::string name4,
                                       std::string name5) {
    // searchLayer_ names the layer Identify searches, and fieldA_ and fieldB_ the two values read
    // from its first hit.
    searchLayer_ = std::move(layer);
    fieldA_ = std::move(fieldA);
    fieldB_ = std::move(fieldB);
    name4_ = std::move(name4);
    name5_ = std::move(name5);
}

bool SelectRegionDialog::OnInitDialog() {
    // Without a folder, or with one that is not a directory, no layer is loaded; the dialog still
    // opens on an empty map, where clicks find no layer and identify nothing.
    const bool connected = !folder_.empty() && std::filesystem::is_directory(HostFolder(folder_));
    if (!connected) {
        platform::MessageBox(kCannotConnect);
    } else {
        for (const LayerRecord& record : layers_) {
            std::string error;
            auto data = map::ShapeFile::Read(ShapeBase(record.folder, record.name), error);
            // A layer that fails to read is reported and skipped; the layers after it still load.
            if (!data) {
                platform::MessageBox(error);
                continue;
            }
            map::MapLayer& layer = map_.AddLayer(record.name, std::move(*data));
            map::Symbol& symbol = layer.GetSymbol();
            symbol.outlineWidth = record.outline;
            symbol.outlineColor = record.outlineColor;
            symbol.style = record.fill ? map::Symbol::kFilled : map::Symbol::kHollow;
            symbol.color = record.fillColor;
        }
    }
    Redraw();
    // The base class runs after the layers are in map_, so the dialog opens with them drawn.
    return Dialog::OnInitDialog();
}

void SelectRegionDialog::DoDataExchange(platform::ui::DataExchange& dx) {
    // Binds selectedCell_ to the edit and comboIndex_ to the combo's selected index.
    dx.Text(ids::kSelectedCell, selectedCell_);
    dx.Index(ids::kCroppingSystem, comboIndex_);
}

void SelectRegionDialog::Redraw() {
    // Each redraw paints the whole map on a fresh context, then invalidates the store so the
    // canvas repaints.
    platform::Canvas& canvas = store_->NewDeviceContext();
    map_.Draw(canvas);
    store_->Invalidate();
}

void SelectRegionDialog::MapMouseDown(platform::Point at) {
    down_ = at;
    pressed_ = true;
}

void SelectRegionDialog::MapMouseUp(platform::Point at) {
    // pressed_ is cleared on every mouse-up, so an Up with no Down before it neither zooms nor
    // pans.
    const bool wasPressed = pressed_;
    pressed_ = false;
    // Select mode identifies on the release point whether or not a press was seen.
    if (mode_ == kSelectMode) {
        Identify(at);
        return;
    }
    if (!wasPressed) return;
    if (mode_ == kZoomInMode) {
        // A move under 3 pixels on either axis counts as a click, not a box.
        if (std::abs(at.x - down_.x) < 3 || std::abs(at.y - down_.y) < 3) {
            // A click without a box zooms in twice about the point clicked.
            const map::MapPoint p = map_.ToMapPoint(at.x, at.y);
            const map::MapRect e = map_.Extent();
            // A quarter of the width and height on each side halves the extent: a 60 by 40 extent
            // becomes 30 by 20, centred on p.
            map_.SetExtent({p.x - e.Width() / 4, p.y - e.Height() / 4, p.x + e.Width() / 4, p.y + e.Height() / 4});
        } else {
            // The dragged box, from press to release, becomes the new extent.
            map_.SetExtent(map_.ToMapRect(down_, at));
        }
    } else if (mode_ == kPanMode) {
        // Moves the map by the pixel offset from press to release, so a drag of 100 pixels to the
        // right moves every point 100 pixels to the right.
        map_.Pan(down_, at);
    }
    Redraw();
}

void SelectRegionDialog::Identify(platform::Point at) {
    const map::MapPoint p = map_.ToMapPoint(at.x, at.y);
    map::MapLayer* layer = map_.FindLayer(searchLayer_);
    // A missing search layer gives an empty selection instead of a search.
    selection_ = layer != nullptr ? layer->SearchShapes(p) : std::vector<int>{};
    // The tracking layer, records and yellow colour make Redraw draw the hits over the layers.
    map_.Tracking().layer = layer;
    map_.Tracking().records = selection_;
    map_.Tracking().color = MakeRgb(255, 255, 0);
    Redraw();
    // A miss clears both values but leaves the edit's last text and shows no message.
    if (selection_.empty()) {
        valueA_.clear();
        valueB_.clear();
        return;
    }
    // Where shapes overlap, only the first hit supplies the values.
    valueA_ = layer->Data().Value(selection_.front(), fieldA_);
    valueB_ = layer->Data().Value(selection_.front(), fieldB_);
    if (layer->Name() == "China") LookUpChinaCounty();
    char text[512];
    // Shows field B, then field A in brackets, such as "San Bernardino (06071)"; snprintf cuts the
    // text at 511 characters.
    std::snprintf(text, sizeof text, "%s (%s)", valueB_.c_str(), valueA_.c_str());
    platform::MessageBox(text);
    selectedCell_ = text;
    // Pushes the new selectedCell_ into the edit.
    UpdateData(false);
}

void SelectRegionDialog::LookUpChinaCounty() {
    platform::UniqueFile f = platform::OpenUniqueFile(kChinaCountyCodes, "r");
    // A missing table ends the program through FileErrorExit before anything is read.
    if (!f) siteinput::FileErrorExit(0, kChinaCountyCodes);
    // The first line is a header.
    SkipLine(f.get());
    std::string code, name;
    // Each row gives a code, then a single-word name, and the rest of the line is skipped: "510100
    // Chengdu_county 5" yields the code 510100 and the name Chengdu_county.
    while (ReadWord(f.get(), code)) {
        // A code with no name after it ends the search as if the code were not listed.
        if (!ReadWord(f.get(), name)) break;
        SkipLine(f.get());
        if (code == valueB_) {
            valueB_ = name;
            return;
        }
    }
    // The table ends without the code: say so, and keep the code.
    platform::MessageBox("County code " + valueB_ + " is not listed in " + std::string(kChinaCountyCodes));
}

void SelectRegionDialog::OnLandUse() {
    // Only the first word of this inter file is used, as the name of the layer to colour.
    const std::string path = siteinput::InterFile(kMapSelectFile);
    platform::UniqueFile f = platform::OpenUniqueFile(path, "r");
    // A missing file ends the program through ReportFileErrorExitStr.
    if (!f) siteinput::ReportFileErrorExitStr(path, 1);
    std::string name;
    ReadWord(f.get(), name);
    map::MapLayer* layer = map_.FindLayer(name);
    if (layer == nullptr) {
        platform::MessageBox("The map shows no layer \"" + name + "\" named in " + path);
        return;
    }
    // Nine breaks from 0 to 0.04 on the field Org_max; the colour list starts empty and RampColors
    // fills it from the first colour to the second.
    map::ClassBreaksRenderer renderer{"Org_max", {0, 0.005, 0.01, 0.015, 0.02, 0.025, 0.03, 0.035, 0.04}, {}};
    renderer.RampColors(MakeRgb(155, 255, 100), MakeRgb(50, 0, 255));
    // The new renderer replaces any one the layer had before.
    layer->SetRenderer(std::move(renderer));
    Redraw();
}

}  // namespace vesk::maps

#pragma once

// The shape-file map dialog (dialog 130, "Shape File"): one or two
// shape-file layers of a region on the map control, zoom, pan, and a click
// that identifies a county or grid cell, highlights it and shows its name and
// code. "Land-use" colours the layer named in Inter\MapSelect.txt in classes
// of soil organic carbon.

#include <memory>
#include <string>
#include <vector>

#include "vesk/map/map_control.h"
#include "vesk/platform/ui/canvas_window.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::maps {

namespace region_ids {
inline constexpr int kDialog = 130;
inline constexpr int kMap = 1256;
inline constexpr int kSelectedCell = 1140;
inline constexpr int kCroppingSystem = 1249;
inline constexpr int kLocation = 1005;
inline constexpr int kZoomIn = 1001;
inline constexpr int kZoomOut = 1002;
inline constexpr int kPan = 1003;
inline constexpr int kFullMap = 1004;
inline constexpr int kSelect = 1257;
inline constexpr int kLandUse = 1255;
}  // namespace region_ids

// Size of the map area in pixels.
inline constexpr int kMapWidth = 720;
inline constexpr int kMapHeight = 440;

inline constexpr const char* kCannotConnect = "Can not connect to map path.";
// The map's file of the layer to colour by "Land-use".
inline constexpr const char* kMapSelectFile = "MapSelect.txt";
// The county names of the layer "China".
inline constexpr const char* kChinaCountyCodes = "\\ManureVESK\\Database\\China\\lib_map\\ChinaCountyCode.txt";

class SelectRegionDialog : public platform::ui::Dialog {
public:
    enum Mode { kSelectMode = 0, kZoomInMode = 1, kPanMode = 2 };

    SelectRegionDialog();
    ~SelectRegionDialog() override;

    // Set-up by the opener, before DoModal. A folder is a system path (or
    // a host path starting with '/'); each layer keeps the folder set last
    // before it was added.
    void SetMapFolder(std::string folder) { folder_ = std::move(folder); }
    void AddLayer(std::string name, int outline, platform::ColorRef outlineColor, bool fill,
                  platform::ColorRef fillColor);
    // The layer a click searches, field A (shown in brackets), field B
    // (shown first) and two names kept for callers.
    void SetFieldNames(std::string layer, std::string fieldA, std::string fieldB, std::string name4,
                       std::string name5);

    // The map's mouse, in map-area pixels (the Qt view and scripts call it
    // through the drawing area).
    void MapMouseDown(platform::Point at);
    void MapMouseUp(platform::Point at);

    map::MapControl& Map() { return map_; }
    platform::ui::BackingStore& MapStore() { return *store_; }
    int ToolMode() const { return mode_; }
    const std::vector<int>& Selection() const { return selection_; }
    const std::string& ValueA() const { return valueA_; }
    const std::string& ValueB() const { return valueB_; }
    const std::string& SelectedCell() const { return selectedCell_; }
    int CroppingSystem() const { return croppingSystem_; }

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;

private:
    struct LayerRecord {
        std::string folder;
        std::string name;
        int outline = 1;
        platform::ColorRef outlineColor = 0;
        bool fill = true;
        platform::ColorRef fillColor = 0;
    };

    void SetMode(int mode);
    void Identify(platform::Point at);
    void LookUpChinaCounty();
    void OnLandUse();
    void Redraw();

    std::string folder_;
    std::vector<LayerRecord> layers_;
    std::string searchLayer_, fieldA_, fieldB_, name4_, name5_;
    std::unique_ptr<platform::ui::BackingStore> store_;
    map::MapControl map_;
    int mode_ = kSelectMode;
    platform::Point down_;
    bool pressed_ = false;
    std::vector<int> selection_;
    std::string valueA_, valueB_;
    std::string selectedCell_;
    int croppingSystem_ = 0;
    int comboIndex_ = 0;
};

}  // namespace vesk::maps

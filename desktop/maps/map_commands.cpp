#include "vesk/maps/map_commands.h"

#include <cstdio>
#include <string>
#include <vector>

#include "vesk/maps/crop_area_maps.h"
#include "vesk/maps/select_region_dialog.h"
#include "vesk/maps/select_shape_map_dialog.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/shell/plotter_view.h"
#include "vesk/shell/runs/run_services.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::maps {

namespace {

using platform::MakeRgb;

// The lines of MapFile.txt after its count. Whole lines, so a path the file
// dialog gave with a blank in it stays one path.
bool ReadMapFile(const std::string& path, std::vector<std::string>& maps) {
    platform::UniqueFile f = platform::OpenUniqueFile(path, "r");
    if (!f) {
        // Chosen before any shape file was picked: say how to pick them.
        platform::MessageBox("Cannot open file " + path +
                             ": no shape files have been selected yet. Select them with Tools > Mapping > "
                             "ShapeFiles first.");
        return false;
    }
    int count = 0;
    if (std::fscanf(f.get(), "%d", &count) != 1 || count < 1) {
        platform::MessageBox("The map list " + path + " names no shape file.");
        return false;
    }
    if (count > kMaxLayers) {
        platform::MessageBox("The map list " + path + " names " +
                             std::to_string(count) + " shape files; the map shows at most " +
                             std::to_string(kMaxLayers) + ".");
        return false;
    }
    char line[1024];
    std::fgets(line, sizeof line, f.get());  // the rest of the count's line
    while (static_cast<int>(maps.size()) < count && std::fgets(line, sizeof line, f.get()) != nullptr) {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
        if (text.size() > kMaxShapePath) {
            platform::MessageBox("The map list " + path +
                                 " holds a path longer than " + std::to_string(kMaxShapePath) + " characters.");
            return false;
        }
        if (!text.empty()) maps.push_back(text);
    }
    if (static_cast<int>(maps.size()) < count) {
        platform::MessageBox("The map list " + path + " names " +
                             std::to_string(count) + " shape files and holds " + std::to_string(maps.size()) + ".");
        return false;
    }
    return true;
}

// A map's folder and name: the text before its last separator, and the
// text after it less the extension.
void SplitMapPath(const std::string& path, std::string& folder, std::string& name) {
    const auto cut = path.find_last_of("\\/");
    folder = cut == std::string::npos ? "." : path.substr(0, cut);
    name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.size() > 4) name.resize(name.size() - 4);
}

void Install(platform::ui::CommandTable& table, shell::CPlotterView&) {
    table.SetHandler(map_cmd::kShapeFiles, [] { OnShapeFiles(); });
    table.SetHandler(map_cmd::kCountyShapeMap, [] { OnCountyShapeMap(); });
    table.SetHandler(map_cmd::kExampleRegionMap, [] { OnExampleRegionMap(); });
    // Everything the Mapping popup holds of the maps works: the resource's
    // grey would hide it.
    platform::ui::UngreyPopupHolding(table, map_cmd::kShapeFiles);
    // The shell's county map (32817) and crop map commands draw through
    // these, on the view's fresh device context.
    auto& tools = shell::UncertaintyServices();
    tools.drawCaliforniaCountyMap = [](shell::CPlotterView& view, int stateCode) {
        DrawCaliforniaCountyMap(view.Window().NewDeviceContext(), stateCode);
        view.Window().Invalidate();
    };
    tools.drawCropAreaMap = [](shell::CPlotterView& view, int cropIndex) {
        DrawCropAreaMap(view.Window().NewDeviceContext(), 0, cropIndex);
        view.Window().Invalidate();
    };
}

const bool registered = platform::ui::CommandModules<shell::CPlotterView>::Add("maps", &Install);

}  // namespace

void OnShapeFiles() {
    SelectShapeMapDialog dialog;
    if (dialog.DoModal() == platform::ui::kIdOk) OnCountyShapeMap();
}

void OnCountyShapeMap() {
    const std::string listPath = siteinput::InterFile(kMapFile);
    std::vector<std::string> maps;
    if (!ReadMapFile(listPath, maps)) return;
    std::string folder[2], name[2];
    for (std::size_t i = 0; i < maps.size(); ++i) SplitMapPath(maps[i], folder[i], name[i]);

    const std::string selectPath = siteinput::InterFile(kMapSelectFile);
    if (!platform::WriteFileAtomically(selectPath, name[0] + "  2000")) siteinput::ReportFileErrorExitStr(selectPath, 0);

    SelectRegionDialog dialog;
    dialog.SetMapFolder(folder[0]);
    dialog.AddLayer(name[0], 1, MakeRgb(30, 90, 200), true, MakeRgb(220, 240, 255));
    if (maps.size() > 1) {
        dialog.SetMapFolder(folder[1]);
        dialog.AddLayer(name[1], 1, MakeRgb(20, 20, 100), false, MakeRgb(25, 25, 25));
    }
    dialog.SetFieldNames(name[0], "MAIZE", "VESK_CELL", "GLOBAL_ID", "COUNTRY_CO");
    if (maps.size() > 1) dialog.SetFieldNames(name[1], "COUNTRY_NA", "CH4_K", "GLOBAL_ID", "COUNTRY_CO");
    dialog.DoModal();
}

void OnExampleRegionMap() {
    const std::string folder = siteinput::FormatText("%s\\Database\\%s\\lib_Map", siteinput::kVeskRoot, kExampleRegion);
    // An empty map dialog would only say it cannot connect: name the map
    // and what lays it, and open nothing.
    const std::string shape = folder + "\\" + kExampleRegion + ".shp";
    if (!platform::FileExists(shape)) {
        platform::MessageBox("Cannot open " + shape +
                             ": the county map of the example region is not on this drive. Lay it with "
                             "vesk-lay-maps --drive <this drive> first.");
        return;
    }
    SelectRegionDialog dialog;
    dialog.SetMapFolder(folder);
    dialog.AddLayer(kExampleRegion, 1, MakeRgb(10, 100, 200), true, MakeRgb(20, 220, 255));
    dialog.SetFieldNames(kExampleRegion, "PYNAME", "CNTY_CODE", "Y_COORD", "X_COORD");
    dialog.DoModal();
}

}  // namespace vesk::maps

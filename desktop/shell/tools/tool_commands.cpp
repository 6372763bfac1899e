// Tools > Inheritance of soil status (32926) and Tools > Map layer input
// (32886).
#include "vesk/platform/ui/command_table.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"
#include "vesk/shell/tools/map_layer.h"
#include "vesk/shell/tools/soil_inheritance.h"

namespace {

// The view goes unused. The soil dialog's result is ignored, since Save and Select act while the
// dialog is open.
void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView&) {
    table.SetHandler(vesk::shell::cmd::kSoilInheritance, [] {
        vesk::shell::SaveSoilYearDialog dialog;
        dialog.DoModal();
    });
    table.SetHandler(vesk::shell::cmd::kMapLayerInput, [] { vesk::shell::ConvertMapLayers(); });
}

// Registers Install through this bool's initializer, when the program's static objects are built.
const bool registered =
    vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("soil-and-map-tools", &Install);

}  // namespace

#include "input_commands.h"

#include "climate_input.h"
#include "forest_input.h"
#include "hydrology_input.h"
#include "management_input.h"
#include "region_input.h"
#include "soil_input.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;

namespace {
template <class DialogClass>
void RunDialog() {
    DialogClass dialog;
    dialog.DoModal();
}
}  // namespace

ui::MenuEntry InputMenu() {
    return ui::MenuEntry::Popup("&Input", {ui::MenuEntry::Item(kCommandInputClimate, "&Climate"),
                                           ui::MenuEntry::Item(kCommandInputHydrology, "&Hydrology"),
                                           ui::MenuEntry::Item(kCommandInputForest, "&Forest"),
                                           ui::MenuEntry::Item(kCommandInputSoil, "&Soil"),
                                           ui::MenuEntry::Item(kCommandInputRegion, "Region")});
}

void InstallInputCommands(ui::CommandTable& table) {
    table.SetPrompt(kCommandInputClimate, "Input climate parameters");
    table.SetPrompt(kCommandInputHydrology, "Input hydrological parameters");
    table.SetPrompt(kCommandInputForest, "Input forest parameters");
    table.SetPrompt(kCommandInputSoil, "Input soil parameters");
    table.SetPrompt(kCommandInputManagement, "Input management parameters");
    table.SetPrompt(kCommandInputRegion, "Select regional input data file");
    table.SetHandler(kCommandInputClimate, &RunDialog<ClimateInputDialog>);
    table.SetHandler(kCommandInputHydrology, &RunDialog<HydrologyInputDialog>);
    table.SetHandler(kCommandInputForest, &RunDialog<ForestInputDialog>);
    table.SetHandler(kCommandInputSoil, &RunDialog<SoilInputDialog>);
    table.SetHandler(kCommandInputManagement, &RunDialog<ManagementInputDialog>);
    table.SetHandler(kCommandInputRegion, &RunDialog<ForestRegionInputDialog>);
}

}  // namespace vesk::forest::inputs

#include "input_commands.h"

#include <string>

#include "climate_input.h"
#include "drive_hold.h"
#include "forest_input.h"
#include "hydrology_input.h"
#include "input_support.h"
#include "management_input.h"
#include "region_input.h"
#include "soil_input.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;

namespace {
template <class DialogClass>
void RunDialog() {
    DialogClass dialog;
    dialog.DoModal();
}

// A site's dialogs: the Input menu's road leads past no management (the
// dialog is on the toolbar only), so a stand entered without it is not
// managed: its Management and its section of an input set hold the
// dialog's own defaults (no event) until the user enters one.
template <class DialogClass>
void RunSiteDialog() {
    DialogClass dialog;
    if (dialog.DoModal() != ui::kIdOk) return;
    // The dialog's OK took the drive, and keeps it while it is alive.
    DialogDriveHold hold("Input > Management of forestvesk");
    if (!platform::FileExists(InputFile("Management")) && hold.Hold()) {
        ManagementInputDialog none;
        none.WriteManagementFile();
        none.WriteManageSaveSection();
    }
}

// The forest and soil dialogs read the species library as a species is
// chosen or the soil derived from the stand: on a drive without it (one the
// start could not write) they would end the program there.
template <class DialogClass>
void RunLibraryDialog() {
    if (const std::string missing = MissingSpeciesLibrary(); !missing.empty()) {
        platform::MessageBox(missing);
        return;
    }
    RunSiteDialog<DialogClass>();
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
    table.SetHandler(kCommandInputClimate, &RunSiteDialog<ClimateInputDialog>);
    table.SetHandler(kCommandInputHydrology, &RunSiteDialog<HydrologyInputDialog>);
    table.SetHandler(kCommandInputForest, &RunLibraryDialog<ForestInputDialog>);
    table.SetHandler(kCommandInputSoil, &RunLibraryDialog<SoilInputDialog>);
    table.SetHandler(kCommandInputManagement, &RunDialog<ManagementInputDialog>);
    table.SetHandler(kCommandInputRegion, &RunDialog<ForestRegionInputDialog>);
}

}  // namespace vesk::forest::inputs

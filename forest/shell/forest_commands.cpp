// The forest program's menu, toolbar and keys, and what each command does.

#include <set>

#include "forest_view.h"
#include "input_set_files.h"
#include "result_map.h"
#include "watershed.h"
#include "input_commands.h"
#include "regional_runs.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/ui/dialog.h"
#include "vesk/platform/ui/print.h"

namespace vesk::forest::shell {

namespace {

using platform::ui::CommandState;
using platform::ui::CommandTable;
using platform::ui::MenuEntry;

MenuEntry I(int id, std::string label) { return MenuEntry::Item(id, std::move(label)); }

// The About box: its version line and a line of credits.
class AboutDialog : public platform::ui::Dialog {
public:
    AboutDialog() : Dialog(100, "About ForestVESK") {
        Controls().AddText("Wetland-VESK Version 2.5");
        Controls().AddText("Forest and wetland carbon, nitrogen and water, day by day");
        Controls().AddButton(platform::ui::kIdOk, "OK");
    }
};

// What stays open while a run goes on: Pause, Stop and the bars. Every
// other command would start a second run inside the running one, rewrite
// the inputs the run is reading, or end the program under it.
bool OpenDuringRuns(int id) {
    static const std::set<int> ids = {cmd::kRunPause, cmd::kRunStop, cmd::kViewToolbar,
                                      cmd::kViewStatusBar,    cmd::kIndicatorCaps,
                                      cmd::kIndicatorNum,     cmd::kIndicatorScroll};
    return ids.count(id) != 0;
}

bool SaidMissing(const std::string& missing) {
    if (missing.empty()) return false;
    platform::MessageBox(missing);
    return true;
}

}  // namespace

void DescribeForestCommands(CommandTable& table) {
    using namespace cmd;
    table.SetMenu({inputs::InputMenu(),
                   MenuEntry::Popup("Run", {I(kRunSite, "Site"), I(kRunRegion, "Region"), I(kRunPause, "Pause"),
                                            I(kRunStop, "Stop"), I(kHydroRun, "Hydro"),
                                            I(kRunMonteCarlo, "Monte Carlo")}),
                   MenuEntry::Popup("File", {I(kFileSave, "Save"), I(kFileRead, "Read"), I(kFileMapping, "Mapping")}),
                   I(kAppExit, "E&xit")});
    table.SetToolbar({{inputs::kCommandInputClimate, "Climate"},
                      {inputs::kCommandInputHydrology, "Hydro"},
                      {inputs::kCommandInputForest, "Forest"},
                      {inputs::kCommandInputSoil, "Soil"},
                      {inputs::kCommandInputManagement, "Manage"},
                      {kRunSite, "Run"},
                      {kRunPause, "Pause"},
                      {kRunStop, "Stop"},
                      {kAppExit, "Exit"},
                      {kFileSave, "File"},
                      {kBlankButton, ""},
                      {inputs::kCommandInputRegion, "R-Input"},
                      {kRunRegion, "R-Run"},
                      {kRunMonteCarlo, "M.C."}});
    table.SetAccelerators({{"Ctrl+N", kNew}, {"Ctrl+O", kOpen}, {"Ctrl+S", kSave}, {"Ctrl+P", kPrint}});
    table.SetStatusPanes({{0, ""},
                          {cmd::kIndicatorCaps, "CAP"},
                          {cmd::kIndicatorNum, "NUM"},
                          {cmd::kIndicatorScroll, "SCRL"}});
    table.SetPrompt(kRunSite, "Run the model");
    table.SetPrompt(kRunRegion, "Run regional simulations");
    table.SetPrompt(kRunPause, "Pause model operation");
    table.SetPrompt(kRunStop, "Stop model operation");
    table.SetPrompt(kHydroRun, "Run hydrology at regional scale");
    table.SetPrompt(kRunMonteCarlo, "Implement Monte Carlo test");
    table.SetPrompt(kAppExit, "Quit the application");
    inputs::InstallInputCommands(table);
}

void CloseMainWindow(ForestView& view) {
    if (view.IsRunning()) return;
    platform::ExitProcess(0);
}

void InstallForestCommands(CommandTable& table, ForestView& view) {
    using namespace cmd;
    table.SetHandler(kRunSite, [&view] { view.OnRunSite(); });
    // A regional run, a Monte Carlo test or the watershed chosen before
    // Input > Region says what to enter first and the window stays open;
    // the Monte Carlo choice is not asked for a run that cannot start.
    table.SetHandler(kRunRegion, [&view] {
        if (SaidMissing(MissingRegionalInput())) return;
        view.OnRunRegion();
    });
    table.SetHandler(kRunMonteCarlo, [&view] {
        if (SaidMissing(MissingRegionalInput())) return;
        view.OnRunMonteCarlo();
    });
    table.SetHandler(kRunPause, [&view] { view.OnRunPause(); });
    table.SetUpdateHandler(kRunPause, [&view](CommandState& s) { s.check = view.PauseChecked() ? 1 : 0; });
    table.SetHandler(kRunStop, [&view] { view.OnRunStop(); });
    // The watershed's files come from Input > Region and from outside the
    // program: one not there is named with what lays it, before the run.
    table.SetHandler(kHydroRun, [&view] {
        if (SaidMissing(MissingLandType())) return;
        if (SaidMissing(MissingWatershedInput())) return;
        view.OnHydroRun();
    });
    // File > Save and File > Read show the same dialog, with its own Save
    // and Read buttons.
    for (int id : {kFileSave, kFileRead}) {
        table.SetHandler(id, [] {
            InputSetFiles dialog;
            dialog.DoModal();
        });
    }
    table.SetHandler(kFileMapping, [] {
        ResultMapDialog map;
        map.DoModal();
    });
    table.SetHandler(kAppExit, [&view] { CloseMainWindow(view); });
    table.SetHandler(kAbout, [] {
        AboutDialog about;
        about.DoModal();
    });
    // The document serialises nothing: New and Open keep the one document
    // and only give the window its title, Save writes an empty file.
    table.SetHandler(kNew, [&view] { view.GetDocument().OnNewDocument(); });
    table.SetHandler(kOpen, [&view] { view.GetDocument().OnOpenDocument(); });
    table.SetHandler(kSave, [&view] { view.GetDocument().OnSaveDocument(); });
    // Print and Print preview print what the view shows; Print Setup
    // chooses the page they print on.
    table.SetHandler(kPrint, [&view] { platform::ui::CurrentPrintHost().Print(view.PrintDocument()); });
    table.SetHandler(kPrintPreview, [&view] { platform::ui::CurrentPrintHost().Preview(view.PrintDocument()); });
    table.SetHandler(kPrintSetup, [] { platform::ui::CurrentPrintHost().SetUpPage(); });
    table.SetGate([&view](int id) { return !view.IsRunning() || OpenDuringRuns(id); });
}

}  // namespace vesk::forest::shell

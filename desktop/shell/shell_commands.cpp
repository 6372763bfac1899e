/*
 * Describes the main window's commands to a CommandTable and binds them to the view, the document
 * and the application. DescribeShellCommands sets the menu, toolbar, accelerators, status panes
 * and status-bar prompts. InstallShellCommands then sets a handler for each command, and for some
 * ids an update handler that sets the check or enabled state. It ends with a gate that, while the
 * view reports a run in progress, lets through only the ids in OpenDuringRuns. The handlers
 * capture the view, document and application by reference, so those objects must outlive the
 * table.
 */
#include <filesystem>
#include <set>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_app.h"
#include "vesk/shell/shell_dialogs.h"
#include "vesk/shell/working_files.h"

namespace vesk::shell {

namespace {

using platform::ui::CommandState;
using platform::ui::CommandTable;
using platform::ui::MenuEntry;

// Shorthand for a plain menu item, used throughout the menu lists below.
MenuEntry I(int id, std::string label) { return MenuEntry::Item(id, std::move(label)); }

// The county crop-area maps' labels, by crop index.
constexpr const char* kCropMapLabels[20] = {"All crop",  "Corn",      "Winter wheat", "Spring wheat", "Oats",
                                            "Barley",    "Rice",      "Sorghum",      "Cotton",       "Soybean",
                                            "Potato",    "Beet",      "Peanut",       "Vegetable",    "Pineapple",
                                            "Sugarcane", "Tobacco",   "Sunflower",    "Legume hay",   "Non-legume hay"};

// Builds one item per crop, pairing kCropAreaMaps[k] with kCropMapLabels[k], so both arrays must
// list the crops in the same order with 20 entries each. The labels become the item texts, while
// the prompts below word index 0 differently.
MenuEntry CropAreaMapsPopup() {
    std::vector<MenuEntry> items;
    for (int k = 0; k < 20; ++k) items.push_back(I(cmd::kCropAreaMaps[k], kCropMapLabels[k]));
    return MenuEntry::Popup("Crop area maps", std::move(items));
}

// The top-level entries in the order the menu bar shows them. Items with a bare number for an id
// have no name in cmd but reach the table like any other id. kRegionRun and kYieldShow appear in
// two popups with the same id, so whatever handler is set for each serves both places.
std::vector<MenuEntry> Menu128() {
    using namespace cmd;
    return {
        MenuEntry::Popup("Site", {I(kSiteInput, "Input"), I(kSiteRun, "Run"), I(kSiteResult, "Result"),
                                  I(kGateTest, "GateTest")}),
        MenuEntry::Popup("Region", {I(kRegionInput, "Input"), I(kRegionRun, "Run"),
                                    I(kSiteModeTest, "Site mode test"), I(kDataProcess, "Data process")}),
        MenuEntry::Popup("Uncertainty",
                         {MenuEntry::Popup("Site input data", {I(kSelectTestedParameters, "Select tested parameters"),
                                                               I(kSetSampleSize, "Set sample size")}),
                          MenuEntry::Popup("Select a cell",
                                           {I(kSelectGridCell, "Select a grid cell"),
                                            I(kMostSensitiveFactor, "Quantify uncertainty with MSF method"),
                                            I(kPrepareMonteCarlo, "Prepare data for Monte Carlo analysis"),
                                            I(kRunMonteCarlo, "Run Monte Carlo"),
                                            I(kMonteCarloSettings, "Set soil levels and sample size")},
                                           true),
                          // The county tools' uncertainty wizard: its
                          // county menu is not this program's.
                          MenuEntry::Popup("County", {I(kUncertaintyWizard, "Uncertainty analysis"),
                                                      I(kUncertaintyWizardSamples,
                                                        "Uncertainty analysis and sample preparation")})}),
        MenuEntry::Popup(
            "Tools",
            {I(kCropCreator, "Crop Creator"), I(kRunBatch, "Run batch"), I(kLinuxRun, "Linux run"),
             I(kExtractData, "Extract data"), I(kMapLayerInput, "Map layer input"),
             MenuEntry::Popup("Convert data",
                              {I(32898, "Convert a 5-min map to an average 30-min map"),
                               I(32899, "Convert a 5-min soil map to mix & min 30-min soil maps"),
                               I(32888, "Convert 30-min crop maps to single crop files  "),
                               I(32896, "Convert 30-min fert maps to single column files"),
                               I(32890, "Convert a 30-min map to a single item file"),
                               I(32895, "Calculate soil density"), I(32892, "Create Globe_1 "),
                               I(32891, "Create Globe_2"), I(32889, "Create Globe_3"), I(32893, "Create Globe_4"),
                               I(32897, "Create Globe_5"), I(32901, "Convert USA GIS data"),
                               I(32900, "Convert rate to sum"), I(32903, "Extract day 1 snowpack"),
                               I(kCombineFiles, "Combine result files"),
                               I(32905, "Extract country data from continent database"),
                               I(32894, "Extract continent data from global database"),
                               I(32908, "Convert climate data"), I(32909, "Snow pack calculation")},
                              true),
             I(kDroughtPrediction, "Drought prediction"), I(kYieldShow, "Yield show"),
             MenuEntry::Popup("Mapping",
                              {I(kGlobeDatabase, "Globe Database"), I(kVeskMap, "VESK map"),
                               I(kShapeFiles, "ShapeFiles"), I(kCountyShapeMap, "Show the selected shape files"),
                               I(kExampleRegionMap, "County map of the example region"), CropAreaMapsPopup()},
                              true),
             I(kSoilInheritance, "Inheritance of soil status"),
             I(kProcessGlobalResults, "Process global simulation results"),
             MenuEntry::Popup("Farm facility", {I(kFarmCompost, "Compost"), I(kFarmLagoon, "Lagoon"),
                                                I(kFarmDigester, "Anaerobic digester"),
                                                I(kFarmLandApplication, "Land application"), I(kFarmRun, "Run")})}),
        MenuEntry::Popup("E&xit", {I(kExit, "Exit"), I(kFrequencyDistribution, "Show frequency distribution"),
                                   I(32822, "Conduct most sensitive factor analysis"),
                                   I(32818, "Select a cropping system"), I(kSelectCounty, "Select a county")}),
        MenuEntry::Popup("", {I(kRegionMap, "Region"), I(kGasFluxMap, "Gas flux"), I(kDrawMap, "Draw")}),
        MenuEntry::Popup("",
                         {I(kViewToolbar, "&Toolbar"), I(kViewStatusBar, "&Status Bar"),
                          I(kRedrawToggle, "If Redraw simulated process"), I(kScreenClean, "Screen Clean"),
                          MenuEntry::Popup("SITE Model parameters", {I(kModifyColorAndScale, "Modify Color and Scale")})},
                         true),
        MenuEntry::Popup("", {I(kPrint, "&Print..."), I(kPrintPreview, "Print Pre&view"),
                              I(kPrintSetup, "P&rint Setup...")},
                         true),
        MenuEntry::Popup("&Help", {I(kHelpFinder, "&Help Topics"), I(kAbout, "&About VESK7.3")}),
        I(kMenuBarBlank, ""),
        MenuEntry::Popup("Drought", {I(kDroughtRegionInput, "Input"), I(kRegionRun, "Run"), I(kYieldShow, "View"),
                                     I(kYieldReset, "Re-set")}),
    };
}

// Sets the status-bar prompt for each id in the table, then one for each crop map.
void DescribePrompts(CommandTable& t) {
    using namespace cmd;
    // Pairs of command id and prompt; the bare-number ids match the menu items of the same text.
    const std::pair<int, const char*> prompts[] = {
        {kSiteInput, "Input parameters"},
        {kSiteRun, "Run VESK"},
        {kSiteResult, "Browse results"},
        {kRegionInput, "Input for regional simulation"},
        {kRegionRun, "Start simulation"},
        {kDataProcess, "Convert modeled data to regional summary"},
        {kSelectTestedParameters, "Select a group of parameters for random combinations"},
        {kSetSampleSize, "Determine how many combination samples will be simulated"},
        {kSelectGridCell, "Select a cropping system in a polygon for Monte Carlo analysis"},
        {kMostSensitiveFactor, "Quantify uncertainty with MSF method"},
        {kPrepareMonteCarlo, "Prepare data for Monte Carlo analysis"},
        {kRunMonteCarlo, "Run Monte Carlo"},
        {kMonteCarloSettings, "Set the soil levels and the sample size of the selected grid cell"},
        {kUncertaintyWizard, "Set the soil levels of a county for an uncertainty analysis"},
        {kUncertaintyWizardSamples,
         "Set the soil levels of a county, then prepare Monte Carlo (OK) or most sensitive factor (Cancel) samples"},
        {kCountyShapeMap, "Show the shape files listed in MapFile.txt"},
        {kExampleRegionMap, "Show the county map of the example region"},
        {kCropCreator, "Modify crop parameters to change crop physiological or phenology properties"},
        {kMapLayerInput, "Select a file containing the list of input map layer file names "},
        {kSoilInheritance,
         "Select a specific-year soil status produced from a multi-year simulation  as initial soil conditions to "
         "start a new simulation"},
        {kLinuxRun, "Run VESK without graphics"},
        {kGlobeDatabase, "Draw grid cell maps"},
        {kVeskMap, "Draw VESK-data maps"},
        {kShapeFiles, "Draw map from ShapeFiles"},
        {kFarmCompost, "Select compost"},
        {kFarmLagoon, "Select lagoon"},
        {kFarmRun, "Run selected facility"},
        {kExit, "End program"},
        {kFrequencyDistribution, "Show frequency distribution"},
        {32822, "Conduct most sensitive factor analysis"},
        {kSelectCounty, "Select a county"},
        {32818, "Select a cropping system"},
        {kRegionMap, "Select a region for mapping"},
        {kGasFluxMap, "Draw map of gas emissions"},
        {kDrawMap, "Draw map"},
        {kDroughtRegionInput, "Set inputs for Liaoning cropland"},
        {kFarmEnvironment, "Farm environment"},
        {kFieldApplication, "Input field application parameters"},
        {kPauseContinue, "Draw sunflower map"},
        // The framework's standard texts.
        {kFileNew, "Create a new document"},
        {kFileOpen, "Open an existing document"},
        {kFileSave, "Save the active document"},
        {kPrint, "Print the active document"},
        {kPrintPreview, "Display full pages"},
        {kPrintSetup, "Change the printer and printing options"},
        {kEditUndo, "Undo the last action"},
        {kAbout, "Display program information, version number and copyright"},
        {kAppExit, "Quit the application; prompts to save documents"},
        {kHelpFinder, "List Help topics"},
        {kViewToolbar, "Show or hide the toolbar"},
        {kViewStatusBar, "Show or hide the status bar"},
    };
    for (const auto& [id, text] : prompts) t.SetPrompt(id, text);
    // Index 0 reads "all crops" and the others use their label; k = 1 gives "Colour the counties
    // of the U.S. by their area of Corn".
    for (int k = 0; k < 20; ++k) {
        t.SetPrompt(kCropAreaMaps[k], std::string("Colour the counties of the U.S. by their area of ") +
                                          (k == 0 ? "all crops" : kCropMapLabels[k]));
    }
}

// Writes an empty file (what saving the document, which holds nothing,
// leaves) without ever leaving a half-replaced file, or writing through a
// link at its name.
bool WriteEmptyFile(const std::filesystem::path& path) { return platform::WriteFileAtomically(path.string(), ""); }

// What stays open while a run goes on: run control, the status panes and
// showing or hiding the bars. Every other command would start a second
// engine call inside the running one, edit the inputs the run is reading,
// or end the program under it.
const std::set<int>& OpenDuringRuns() {
    // Built once, on the first call. Only these ids pass the gate while a run is going. An id left
    // out is refused during runs even if it has a handler, and any id added here can run in the
    // middle of a run.
    static const std::set<int> ids = {cmd::kPauseContinue, cmd::kStop,          cmd::kCommand32781,
                                      cmd::kPaneMouse,      cmd::kIndicatorCaps, 59138,
                                      59139,                cmd::kViewToolbar,   cmd::kViewStatusBar};
    return ids;
}

}  // namespace

// Describes layout and prompts only; no handler is set and no view is needed here.
void DescribeShellCommands(CommandTable& table) {
    using namespace cmd;
    table.SetMenu(Menu128());
    // Toolbar buttons and their texts, in this order. Each uses a menu or command id, so it shares
    // that command's handler and gate.
    table.SetToolbar({{kFarmEnvironment, "Farm"},
                      {kSiteInput, "Input"},
                      {kSiteRun, "Run"},
                      {kFieldApplication, "Field"},
                      {kFarmLagoon, "Lagoon"},
                      {kFarmCompost, "Compost"},
                      {kFarmRun, "Facility"},
                      {kPauseContinue, "Pause"},
                      {kExit, "Exit"}});
    // Both Ctrl+Z and Alt+Backspace map to Undo.
    table.SetAccelerators({{"Ctrl+N", kFileNew},
                           {"Ctrl+O", kFileOpen},
                           {"Ctrl+S", kFileSave},
                           {"Ctrl+Z", kEditUndo},
                           {"Alt+Backspace", kEditUndo},
                           {"F1", kHelp},
                           {"Shift+F1", kContextHelp}});
    // The status bar panes: an id-0 pane with no text, then the mouse pane and the caps pane, both
    // of which stay open during runs.
    table.SetStatusPanes({{0, ""}, {kPaneMouse, "Mouse"}, {kIndicatorCaps, "CAP"}});
    DescribePrompts(table);
}

void CloseMainWindow(CPlotterView& view) {
    // Closing is ignored while a run goes on, so the window cannot close under the engine.
    if (view.IsRunning()) return;
    view.GetDocument().SaveModified();
}

void InstallShellCommands(CommandTable& table, CPlotterView& view, CPlotterApp& app) {
    using namespace cmd;
    // The document is fetched once, so the document handlers keep acting on this one object.
    CPlotterDoc& doc = view.GetDocument();

    // The view.
    table.SetHandler(kSiteRun, [&view]() { view.OnSiteRun(); });
    // Pause, stop and command 32781 are in OpenDuringRuns, so their handlers still run during a
    // run.
    table.SetHandler(kPauseContinue, [&view]() { view.OnPauseContinue(); });
    // The pause item shows checked while the view reports pause as on.
    table.SetUpdateHandler(kPauseContinue, [&view](CommandState& s) { s.check = view.PauseChecked() ? 1 : 0; });
    table.SetHandler(kStop, [&view]() { view.OnStop(); });
    table.SetHandler(kCommand32781, [&view]() { view.On32781(); });
    table.SetHandler(kRedrawToggle, [&view]() { view.OnRedrawToggle(); });
    // The redraw item is checked only while the view's label reads exactly "ReDraw".
    table.SetUpdateHandler(kRedrawToggle,
                           [&view](CommandState& s) { s.check = view.RedrawLabel() == "ReDraw" ? 1 : 0; });
    // GateTest, LinuxRun, CountyHint and Exit are not in OpenDuringRuns, so the gate refuses them
    // while a run goes on.
    table.SetHandler(kGateTest, [&view]() { view.OnGateTest(); });
    table.SetHandler(kLinuxRun, [&view]() { view.OnLinuxRun(); });
    table.SetHandler(kCountyHint, [&view]() { view.OnCountyHint(); });
    table.SetHandler(kExit, [&view]() { view.OnExit(); });
    // Handlers that do nothing; those on the menu are enabled by having one.
    for (int id : {32771, 32775, 32816, 32824, 32825, 32826, 32835, 32839, 32871}) table.SetHandler(id, []() {});

    // The document: New and Open replace it, which ends the program.
    table.SetHandler(kFileNew, [&doc]() { doc.SaveModified(); });
    // SaveModified is called only when the file dialog returns a path; a cancel leaves the
    // document alone.
    table.SetHandler(kFileOpen, [&doc]() {
        platform::ui::FileDialogRequest request;
        request.mustExist = true;
        request.filter = "All Files (*.*)|*.*||";
        if (!platform::ui::ChooseFiles(request).empty()) doc.SaveModified();
    });
    table.SetHandler(kFileSave, [&doc, &app]() {
        platform::ui::FileDialogRequest request;
        request.open = false;
        request.overwritePrompt = true;
        request.filter = "All Files (*.*)|*.*||";
        // The save dialog starts from the document title and asks before overwriting an existing
        // file.
        request.fileName = doc.Title();
        const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
        // A cancel writes nothing and keeps the title.
        if (chosen.empty()) return;
        const std::filesystem::path path = chosen.front();
        // After a failed write, the title and the recent list stay as they were.
        if (!WriteEmptyFile(path)) {
            platform::MessageBox("Failed to save document.", {}, platform::kMbOk | platform::kMbIconExclamation);
            return;
        }
        // Only the file name becomes the title; /d/runs/a.vsk gives a.vsk.
        doc.SetTitle(path.filename().string());
        // The path is added only when the application returns a recent-file list.
        if (auto* recent = app.RecentFiles()) recent->Add(path.string());
    });
    table.SetHandler(kEditUndo, [&doc]() { doc.OnEditUndo(); });
    // Undo stays enabled only if it was already enabled and the document can undo.
    table.SetUpdateHandler(kEditUndo, [&doc](CommandState& s) { s.enabled = s.enabled && doc.CanUndo(); });

    // The application and the frame.
    table.SetHandler(kAbout, []() {
        AboutDialog about;
        about.DoModal();
    });
    // App exit goes through CloseMainWindow, so a run in progress blocks it both here and at the
    // gate.
    table.SetHandler(kAppExit, [&view]() { CloseMainWindow(view); });
    // The mouse pane is always enabled.
    table.SetUpdateHandler(kPaneMouse, [](CommandState& s) { s.enabled = true; });

    // With no run going, every id passes. During a run only ids in OpenDuringRuns pass, so a menu,
    // toolbar or accelerator press of any other id is refused.
    table.SetGate([&view](int id) { return !view.IsRunning() || OpenDuringRuns().count(id) != 0; });
}

// The working tree is created when the application object is built.
CPlotterApp::CPlotterApp() { CreateWorkingTree(); }

void CPlotterApp::LoadProfile(platform::ui::ProfileStore& store) {
    // Creates the recent-file list for kRecentFileCount entries on the given profile store, then
    // loads it. The Save handler adds to the list only when RecentFiles returns one.
    recent_ = std::make_unique<platform::ui::RecentFileList>(store, kRecentFileCount);
    recent_->Load();
}

}  // namespace vesk::shell

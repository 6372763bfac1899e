#include "vesk/shell/runs/run_commands.h"

#include <functional>
#include <utility>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/shell/runs/annual_summary.h"
#include "vesk/shell/runs/batch_run.h"
#include "vesk/shell/runs/day_labels.h"
#include "vesk/shell/runs/run_services.h"
#include "vesk/shell/runs/run_variants.h"
#include "vesk/shell/runs/tool_dialogs.h"
#include "vesk/shell/runs/wizard_result.h"

namespace vesk::shell {

namespace {

using platform::ui::CommandState;
using platform::ui::CommandTable;
using platform::ui::kIdOk;

template <class D>
void RunModal() {
    D dialog;
    (void)dialog.DoModal();
}

// A command that stays disabled while what it needs of another part of the
// program is not there.
void Install(CommandTable& table, int id, CommandTable::Handler handler, std::function<bool()> available) {
    table.SetHandler(id, std::move(handler));
    table.SetUpdateHandler(
        id, [available = std::move(available)](CommandState& s) { s.enabled = s.enabled && available(); });
}

constexpr const char* kSelectedCellPath = "\\ManureVESK\\Result\\Inter\\SelectSite.txt";
constexpr const char* kSoilLevelPath = "\\ManureVESK\\Result\\Inter\\MonteCarlo.txt";
constexpr const char* kCombinationIndexPath = "\\ManureVESK\\Result\\Inter\\MonteCarlo_index";

// A command chosen before the file it reads exists says what to do first
// and goes back to the window, every file as it was.
bool Present(const char* path, const char* whatFirst) {
    if (platform::FileExists(path)) return true;
    platform::MessageBox(std::string("Cannot open ") + path + ": " + whatFirst);
    return false;
}

bool CellSelected() {
    return Present(kSelectedCellPath,
                   "no grid cell has been chosen yet. Choose one with Uncertainty > Select a cell > Select a grid "
                   "cell first.");
}

// Commands whose action is a dialog or drawing of the uncertainty, yield and
// wizard tools, and the runs they start.
void InstallUncertaintyCommands(CommandTable& table, CPlotterView& view) {
    const auto tools = []() -> UncertaintyServiceTable& { return UncertaintyServices(); };
    // A grid cell for the Monte Carlo analysis: prepare its samples and run
    // them. The hold the cell dialog takes at its OK covers the preparation
    // and the run, so no other run comes in between.
    Install(
        table, cmd::kSelectGridCell,
        [&table, tools]() {
            const DriveHoldKeeper chain;
            if (tools().runMonteCarloRegionSelect() != kIdOk) return;
            table.Execute(cmd::kPrepareMonteCarlo);
            table.Execute(cmd::kRunMonteCarlo);
        },
        [tools]() { return static_cast<bool>(tools().runMonteCarloRegionSelect); });
    for (const auto& [id, method] : {std::pair{cmd::kPrepareMonteCarlo, 0}, std::pair{cmd::kMostSensitiveFactor, 1}}) {
        Install(
            table, id,
            [tools, method = method]() {
                if (!CellSelected()) return;
                // The levels written at the dialog's OK and the samples under one hold.
                const DriveHoldKeeper levelsAndSamples;
                if (tools().runMonteCarlo() == kIdOk) tools().prepareMonteCarloSamples(method);
            },
            [tools]() { return tools().runMonteCarlo && tools().prepareMonteCarloSamples; });
    }
    Install(
        table, cmd::kMonteCarloSettings,
        [tools]() {
            if (CellSelected()) (void)tools().runMonteCarlo();
        },
        [tools]() { return static_cast<bool>(tools().runMonteCarlo); });
    Install(
        table, cmd::kUncertaintyWizard, [tools]() { (void)tools().runWizardUncertainty(); },
        [tools]() { return static_cast<bool>(tools().runWizardUncertainty); });
    Install(
        table, cmd::kUncertaintyWizardSamples,
        [tools]() {
            // The samples are drawn for the selected grid cell from the
            // soil levels the wizard writes (on OK or Accept).
            if (!CellSelected()) return;
            const DriveHoldKeeper levelsAndSamples;
            const int method = tools().runWizardUncertainty() == kIdOk ? 0 : 1;
            if (!Present(kSoilLevelPath,
                         "no soil levels have been written yet. Press Data and Accept in the uncertainty "
                         "analysis first.")) {
                return;
            }
            tools().prepareMonteCarloSamples(method);
        },
        [tools]() { return tools().runWizardUncertainty && tools().prepareMonteCarloSamples; });
    Install(
        table, cmd::kYieldShow, [tools]() { (void)tools().runDrawDrought(); },
        [tools]() { return static_cast<bool>(tools().runDrawDrought); });
    Install(
        table, cmd::kYieldReset, [tools]() { (void)tools().runYieldPredict(); },
        [tools]() { return static_cast<bool>(tools().runYieldPredict); });

    // The county of Inter\PassName, drawn on the view.
    Install(
        table, cmd::kSelectCounty,
        [&view, tools]() {
            platform::UniqueFile pass = platform::OpenUniqueFile("\\ManureVESK\\Result\\Inter\\PassName", "r");
            int first = 0;
            int county = 0;
            if (!pass || std::fscanf(pass.get(), "%d %d", &first, &county) != 2) return;
            view.countyCode = county;
            tools().drawCaliforniaCountyMap(view, county);
        },
        [tools]() { return static_cast<bool>(tools().drawCaliforniaCountyMap); });
    // The county crop-area maps (Tools > Mapping > Crop area maps), by crop index.
    for (int crop = 0; crop < 20; ++crop) {
        Install(
            table, cmd::kCropAreaMaps[crop], [&view, tools, crop]() { tools().drawCropAreaMap(view, crop); },
            [tools]() { return static_cast<bool>(tools().drawCropAreaMap); });
    }
}

}  // namespace

void InstallRunCommands(CommandTable& table, CPlotterView& view) {
    // The day labels are built with the program, before any review needs them.
    (void)DayLabelTable();

    const auto siteResult = [] {
        if (Present(ResultWizardDialog::kSitePath,
                    "no site has been entered yet. Enter one with Site > Input and run it with Site > Run first.") &&
            Present(SummaryPath(1).c_str(), "the site has not been run yet. Run it with Site > Run first.")) {
            RunModal<ResultWizardDialog>();
        }
    };
    table.SetHandler(cmd::kSiteResult, siteResult);
    // Result > Review of the county-mode menu, which is never loaded.
    table.SetHandler(32838, siteResult);
    table.SetHandler(cmd::kExtractData, &RunModal<ExtractDataDialog>);
    table.SetHandler(cmd::kCombineFiles, &RunModal<CombineFiles>);

    Install(
        table, cmd::kRunBatch, [&view]() { RunBatch(view); }, []() { return SiteFileServices().Complete(); });
    Install(
        table, cmd::kSelectTestedParameters, [&view]() { RunSiteMonteCarlo(view); },
        []() { return static_cast<bool>(UncertaintyServices().runMonteCarloParameters); });
    Install(
        table, cmd::kRunMonteCarlo,
        [&view]() {
            if (Present(kCombinationIndexPath,
                        "no samples have been prepared yet. Prepare them with Uncertainty > Select a cell > "
                        "Prepare data for Monte Carlo analysis first.")) {
                RunGridCellMonteCarlo(view);
            }
        },
        []() { return static_cast<bool>(RegionalServices().writeCellSoilInputs); });
    // Each is offered only once the files it runs on are on the drive.
    Install(
        table, cmd::kSiteModeTest, [&view]() { RunSiteModeTest(view); }, &SiteModeTestReady);
    Install(
        table, cmd::kDroughtPrediction, [&view]() { RunDroughtPrediction(view); },
        []() {
            const UncertaintyServiceTable& tools = UncertaintyServices();
            return tools.runYieldPredict && tools.runDrawDrought && SiteFileServices().Complete() &&
                   RegionalServices().prepareRegionRun;
        });
    table.SetHandler(cmd::kFarmRun, [&view]() {
        if (Present("\\ManureVESK\\Result\\Inter\\SoilNewIni",
                    "no farm facility has been set up yet. Set one up with Tools > Farm facility > Compost or "
                    "Lagoon first.")) {
            RunFarmFacility(view);
        }
    });
    Install(
        table, cmd::kFrequencyDistribution, [&view]() { ShowFrequencyDistribution(view); },
        &FrequencyDistributionReady);

    InstallUncertaintyCommands(table, view);
}

namespace {
const bool registered = platform::ui::CommandModules<CPlotterView>::Add("runs", &InstallRunCommands);
}  // namespace

}  // namespace vesk::shell

#include "vesk/shell/runs/run_commands.h"

#include <functional>
#include <utility>

#include "vesk/platform/paths.h"
#include "vesk/shell/command_ids.h"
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

// Commands whose action is a dialog or drawing of the uncertainty, yield and
// wizard tools, and the runs they start.
void InstallUncertaintyCommands(CommandTable& table, CPlotterView& view) {
    const auto tools = []() -> UncertaintyServiceTable& { return UncertaintyServices(); };
    // A grid cell for the Monte Carlo analysis: prepare its samples and run them.
    Install(
        table, cmd::kSelectGridCell,
        [&table, tools]() {
            if (tools().runMonteCarloRegionSelect() != kIdOk) return;
            table.Execute(cmd::kPrepareMonteCarlo);
            table.Execute(cmd::kRunMonteCarlo);
        },
        [tools]() { return static_cast<bool>(tools().runMonteCarloRegionSelect); });
    for (const auto& [id, method] : {std::pair{cmd::kPrepareMonteCarlo, 0}, std::pair{cmd::kMostSensitiveFactor, 1}}) {
        Install(
            table, id,
            [tools, method = method]() {
                if (tools().runMonteCarlo() == kIdOk) tools().prepareMonteCarloSamples(method);
            },
            [tools]() { return tools().runMonteCarlo && tools().prepareMonteCarloSamples; });
    }
    Install(
        table, 32821, [tools]() { (void)tools().runMonteCarlo(); },
        [tools]() { return static_cast<bool>(tools().runMonteCarlo); });
    Install(
        table, 32841, [tools]() { (void)tools().runWizardUncertainty(); },
        [tools]() { return static_cast<bool>(tools().runWizardUncertainty); });
    Install(
        table, 32851, [tools]() { tools().prepareMonteCarloSamples(tools().runWizardUncertainty() == kIdOk ? 0 : 1); },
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
    // The crop area maps of the county-mode menu, by crop index.
    const std::pair<int, int> cropMaps[] = {{32834, 0},  {32855, 1},  {32779, 3},  {32780, 4},  {32782, 6},
                                            {32783, 7},  {32784, 8},  {32785, 9},  {32786, 10}, {32787, 11},
                                            {32788, 12}, {32790, 14}, {32792, 16}, {32796, 19}};
    for (const auto& [id, crop] : cropMaps) {
        Install(
            table, id, [&view, tools, crop = crop]() { tools().drawCropAreaMap(view, crop); },
            [tools]() { return static_cast<bool>(tools().drawCropAreaMap); });
    }
}

}  // namespace

void InstallRunCommands(CommandTable& table, CPlotterView& view) {
    // The day labels are built with the program, before any review needs them.
    (void)DayLabelTable();

    table.SetHandler(cmd::kSiteResult, &RunModal<ResultWizardDialog>);
    // Result > Review of the county-mode menu, which is never loaded.
    table.SetHandler(32838, &RunModal<ResultWizardDialog>);
    table.SetHandler(cmd::kExtractData, &RunModal<ExtractDataDialog>);
    table.SetHandler(cmd::kCombineFiles, &RunModal<CombineFiles>);

    Install(
        table, cmd::kRunBatch, [&view]() { RunBatch(view); }, []() { return SiteFileServices().Complete(); });
    Install(
        table, cmd::kSelectTestedParameters, [&view]() { RunSiteMonteCarlo(view); },
        []() { return static_cast<bool>(UncertaintyServices().runMonteCarloParameters); });
    Install(
        table, cmd::kRunMonteCarlo, [&view]() { RunGridCellMonteCarlo(view); },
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
    table.SetHandler(cmd::kFarmRun, [&view]() { RunFarmFacility(view); });
    Install(
        table, cmd::kFrequencyDistribution, [&view]() { ShowFrequencyDistribution(view); },
        &FrequencyDistributionReady);

    InstallUncertaintyCommands(table, view);
}

namespace {
const bool registered = platform::ui::CommandModules<CPlotterView>::Add("runs", &InstallRunCommands);
}  // namespace

}  // namespace vesk::shell

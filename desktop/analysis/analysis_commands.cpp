// The uncertainty tools in vesk95: the shell's run commands reach their
// dialogs and the sample preparation through the tools' services; with the
// chain of the grid-cell Monte Carlo built, Uncertainty > Select a cell is
// no longer greyed.
#include "vesk/analysis/monte_carlo_samples.h"
#include "vesk/analysis/region_select_dialog.h"
#include "vesk/analysis/soil_range_dialogs.h"
#include "vesk/analysis/tested_parameters_dialog.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"
#include "vesk/shell/runs/run_services.h"

namespace {

template <class D>
int RunModal() {
    D dialog;
    return dialog.DoModal();
}

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView&) {
    using namespace vesk::analysis;
    vesk::shell::UncertaintyServiceTable& tools = vesk::shell::UncertaintyServices();
    tools.runMonteCarloRegionSelect = &RunModal<MonteCarloRegionSelectDialog>;
    tools.runMonteCarlo = &RunModal<MonteCarloDialog>;
    tools.runMonteCarloParameters = &RunModal<TestedParametersDialog>;
    tools.runWizardUncertainty = &RunModal<UncertaintyWizard>;
    tools.prepareMonteCarloSamples = &PrepareMonteCarloSamples;

    vesk::platform::ui::UngreyPopupHolding(table, vesk::shell::cmd::kSelectGridCell);
}

const bool registered = vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("analysis", &Install);

}  // namespace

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

using vesk::platform::ui::MenuEntry;

template <class D>
int RunModal() {
    D dialog;
    return dialog.DoModal();
}

bool HoldsCommand(const MenuEntry& popup, int id) {
    for (const MenuEntry& e : popup.children) {
        if (e.kind == MenuEntry::Kind::Command && e.id == id) return true;
    }
    return false;
}

void Ungrey(std::vector<MenuEntry>& entries, int id) {
    for (MenuEntry& e : entries) {
        if (e.kind != MenuEntry::Kind::Popup) continue;
        if (HoldsCommand(e, id)) e.grayed = false;
        Ungrey(e.children, id);
    }
}

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView&) {
    using namespace vesk::analysis;
    vesk::shell::UncertaintyServiceTable& tools = vesk::shell::UncertaintyServices();
    tools.runMonteCarloRegionSelect = &RunModal<MonteCarloRegionSelectDialog>;
    tools.runMonteCarlo = &RunModal<MonteCarloDialog>;
    tools.runMonteCarloParameters = &RunModal<TestedParametersDialog>;
    tools.runWizardUncertainty = &RunModal<UncertaintyWizard>;
    tools.prepareMonteCarloSamples = &PrepareMonteCarloSamples;

    std::vector<MenuEntry> menu = table.Menu();
    Ungrey(menu, vesk::shell::cmd::kSelectGridCell);
    table.SetMenu(std::move(menu));
}

const bool registered = vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("analysis", &Install);

}  // namespace

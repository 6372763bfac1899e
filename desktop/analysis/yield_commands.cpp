// The yield tools in vesk95: the drought prediction (32914) finds its two
// dialogs through the shell's services; Tools > Yield show and the drought
// popup's View (32915) show the chart, its Re-set (32923) the target dialog;
// drought mode in the regional input dialog opens the target dialog too.
#include "vesk/analysis/yield_prediction.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/regional/region_state.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"
#include "vesk/shell/runs/run_services.h"

namespace {

int RunYieldPredict() {
    // Chosen before any region was opened: say what to do first and go
    // back to the window.
    if (const std::string missing = vesk::analysis::YieldPredictionMissingInput(); !missing.empty()) {
        vesk::platform::MessageBox(missing);
        return vesk::shell::kRefusedBeforeOpening;
    }
    vesk::analysis::CVeskYieldPredict dialog;
    return dialog.DoModal();
}

int RunDrawDrought() {
    vesk::analysis::CDrawDrought dialog;
    return dialog.DoModal();
}

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView&) {
    using namespace vesk::shell;
    UncertaintyServices().runYieldPredict = &RunYieldPredict;
    UncertaintyServices().runDrawDrought = &RunDrawDrought;
    vesk::regional::ProgramRegionState().yieldPredictionDialog = [] { (void)RunYieldPredict(); };
    table.SetHandler(cmd::kYieldShow, [] { (void)RunDrawDrought(); });
    table.SetHandler(cmd::kYieldReset, [] { (void)RunYieldPredict(); });
}

const bool registered = vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("yield-tools", &Install);

}  // namespace

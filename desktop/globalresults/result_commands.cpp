// The global result post-processing as commands of the desktop program's
// view: Tools > "Process global simulation results", Region > "Data
// process" and Tools > Mapping > "VESK map" all open dialog 238.

#include "vesk/globalresults/global_results_dialog.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"

namespace vesk::globalresults {

namespace {

// The dialog lives on the stack for one modal run; the state of the steps
// outlives it.
void OnVeskMap() {
    GlobalResultsDialog dialog;
    dialog.DoModal();
}

void Install(platform::ui::CommandTable& table, shell::CPlotterView&) {
    for (int id : {shell::cmd::kProcessGlobalResults, shell::cmd::kDataProcess, shell::cmd::kVeskMap}) {
        table.SetHandler(id, &OnVeskMap);
    }
    // Tools > Mapping holds the global map, this dialog and the shape-file
    // picker, all built: the popup is no longer greyed.
    platform::ui::UngreyPopupHolding(table, shell::cmd::kVeskMap);
}

const bool registered = platform::ui::CommandModules<shell::CPlotterView>::Add("globalresults", &Install);

}  // namespace

}  // namespace vesk::globalresults

// The global result post-processing as commands of the desktop program's
// view: Tools > "Process global simulation results", Region > "Data
// process" and Tools > Mapping > "VESK map" all open dialog 238.

#include "vesk/globalresults/global_results_dialog.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"

namespace vesk::globalresults {

namespace {

void Install(platform::ui::CommandTable& table, shell::CPlotterView&) {
    const auto open = [] {
        GlobalResultsDialog dialog;
        dialog.DoModal();
    };
    for (int id : {shell::cmd::kProcessGlobalResults, shell::cmd::kDataProcess, shell::cmd::kVeskMap}) {
        table.SetHandler(id, open);
    }
}

const bool registered = platform::ui::CommandModules<shell::CPlotterView>::Add("globalresults", &Install);

}  // namespace

}  // namespace vesk::globalresults

// Tools > Farm facility > Compost (32930) and Lagoon (32931), also on the
// toolbar: the view runs the stand-alone facility dialogs.
#include "vesk/platform/ui/command_table.h"
#include "vesk/sheets/farm_facility.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"

namespace {

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView&) {
    table.SetHandler(vesk::shell::cmd::kFarmCompost, [] {
        vesk::sheets::FarmCompostDialog dialog;
        dialog.DoModal();
    });
    table.SetHandler(vesk::shell::cmd::kFarmLagoon, [] {
        vesk::sheets::FarmLagoonDialog dialog;
        dialog.DoModal();
    });
}

const bool registered =
    vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("farm-facility-dialogs", &Install);

}  // namespace

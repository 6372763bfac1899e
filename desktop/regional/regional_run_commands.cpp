// Region > Run (32778, in two popups, and 32860 of the county menu) runs the
// regional run on the view; the drought prediction's regional run reaches it
// through the shell's regional services. A regional run is long, so Stop
// (32791) gets a toolbar button beside Pause: without one a user could not
// reach it.
#include <algorithm>

#include "vesk/platform/ui/command_table.h"
#include "vesk/regional/regional_run.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"
#include "vesk/shell/runs/run_services.h"

namespace {

constexpr int kCountyRegionRun = 32860;

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView& view) {
    using namespace vesk::shell;
    RegionalServices().prepareRegionRun = &vesk::regional::RunRegionForView;
    for (int id : {cmd::kRegionRun, kCountyRegionRun}) {
        table.SetHandler(id, [&view] { view.OnRegionRun(&vesk::regional::RunRegionForView); });
    }
    std::vector<vesk::platform::ui::ToolButton> buttons = table.Toolbar();
    const bool hasStop = std::any_of(buttons.begin(), buttons.end(), [](const auto& b) { return b.id == cmd::kStop; });
    if (!hasStop) {
        auto pause = std::find_if(buttons.begin(), buttons.end(),
                                  [](const auto& b) { return b.id == cmd::kPauseContinue; });
        buttons.insert(pause == buttons.end() ? buttons.end() : pause + 1, {cmd::kStop, "Stop"});
        table.SetToolbar(std::move(buttons));
    }
}

const bool registered = vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("regional-run", &Install);

}  // namespace

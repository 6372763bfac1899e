// A command module as a later part of the program writes one: it enables
// Tools > Run batch from its own library, linked whole by the build.
#include "vesk/platform/ui/command_table.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_view.h"

namespace {

void Install(vesk::platform::ui::CommandTable& table, vesk::shell::CPlotterView& view) {
    table.SetHandler(vesk::shell::cmd::kRunBatch, [&view]() { view.countyCode = 4242; });
}

const bool registered = vesk::platform::ui::CommandModules<vesk::shell::CPlotterView>::Add("test-batch", &Install);

}  // namespace

#pragma once

// The commands of the shell's other runs, the result review and the tools,
// added to the program's command table (registered as the "runs" command
// module of vesk95).

#include "vesk/platform/ui/command_table.h"
#include "vesk/shell/plotter_view.h"

namespace vesk::shell {

void InstallRunCommands(platform::ui::CommandTable& table, CPlotterView& view);

}  // namespace vesk::shell

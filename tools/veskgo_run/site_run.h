#pragma once

#include <string>

#include "run_view.h"

namespace vesk::host {

// What Site > Run does: reads the year count from the site file, fills the
// run-control block and calls the engine once. Returns false (after showing
// "Can not open file Site") when there is no site file, true after the run.
bool RunSiteSimulation(RunView& view, int runType, int quietFlag, int sampleIndex, const std::string& batchFolder);

}  // namespace vesk::host

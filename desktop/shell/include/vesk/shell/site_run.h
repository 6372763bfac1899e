#pragma once

// The site run: one call of the engine on the input files in
// \ManureVESK\Result\Inputs, with the run-control block of the view. The
// same operation serves the batch, Monte Carlo, site-mode-test, drought and
// farm-facility runs through its four values.

#include <optional>
#include <string>

#include "vesk/platform/canvas.h"
#include "vesk/shell/run_control.h"

namespace vesk::shell {

// Run types the engine knows (argument 19 of Model_link).
inline constexpr int kRunTypeSite = 0;
inline constexpr int kRunTypeBatch = 1;
inline constexpr int kRunTypeSiteModeTest = 3;
inline constexpr int kRunTypeYieldPrediction = 10;
inline constexpr int kRunTypeMonteCarloBase = 100;
inline constexpr int kRunTypeFarmFacility = 12345;

inline constexpr const char* kSiteFilePath = "\\ManureVESK\\Result\\INPUTS\\Site";
inline constexpr const char* kSiteFileMissing = "Can not open file Site";
inline constexpr const char* kSiteFileMissingWhatFirst =
    ": no site inputs have been written yet. Enter a site with Site > Input and OK (or open a site file on its "
    "climate page) first.";
inline constexpr const char* kSiteYearsMissing =
    "Error in file \\ManureVESK\\Result\\INPUTS\\Site: the number of years after the site name is missing or not a "
    "whole number of at least 1";

// The number of simulated years from the second line of the site file; the
// first line (the site name, which may hold blanks) is skipped whole.
// std::nullopt when the file cannot be opened; 0 when it holds no count
// above 0.
std::optional<int> ReadSiteYearCount(const std::string& systemPath = kSiteFilePath);

// Reads the year count (unless a farm-facility run), prepares the block,
// calls Model_link once with the arguments of the site run and takes back
// the run state. A missing site file shows "Can not open file Site", a
// file without a year count its own message, and nothing runs: false.
bool RunSiteSimulation(RunController& run, platform::View& view, platform::Canvas& canvas, int runType,
                       int quietFlag, int sampleIndex, const std::string& batchFolder);

}  // namespace vesk::shell

#pragma once

// The runs that reuse the site run with a run type of their own or call the
// engine directly: the site Monte Carlo run, the grid-cell Monte Carlo run,
// the site mode test, the drought prediction and the farm facility run; and
// the frequency distribution of a Monte Carlo result.

#include <ctime>
#include <string>

#include "vesk/shell/plotter_view.h"

namespace vesk::shell {

inline constexpr const char* kSiteMonteCarloPath = "\\ManureVESK\\Result\\Inter\\SiteMonteCarlo";
inline constexpr const char* kSiteMCinputPath = "\\ManureVESK\\Result\\Inter\\SiteMCinput";
inline constexpr int kMonteCarloLevels = 50;
// The sample file the engine reads carries at most five parameters.
inline constexpr int kMaxMonteCarloParameters = 5;

// Level j (1 to 50) of a parameter whose range is +-range: 50 even steps
// from -range to +range, in single precision.
float MonteCarloLevel(float range, int j);
// The level a draw picks: ((r + t) mod 50) + 1, summed in 64 bits so no
// calendar time overflows it.
int MonteCarloLevelIndex(int draw, std::time_t now);

// Uncertainty > Site input data > Select tested parameters (32882): the
// tested parameters' dialog, then one site run per sample (run type 100 +
// sample) with Inter\SiteMCinput written before it. A settings file that
// cannot be read is refused with its message; a run the site run refuses
// ends the series.
void RunSiteMonteCarlo(CPlotterView& view);

// 32907: one regional-mode engine call per prepared soil combination of a
// grid cell, each with the cell's soil file written first.
void RunGridCellMonteCarlo(CPlotterView& view);

// Region > Site mode test (32910): the site on the first regional cell soil
// file (Inputs\Soil-A1 copied over Inputs\Soil-1).
void RunSiteModeTest(CPlotterView& view);
// Whether the site mode test has its inputs: the site's Inputs\Site and the
// regional cell soil Inputs\Soil-A1.
bool SiteModeTestReady();

// Tools > Drought prediction (32914): the yield prediction's dialog, then a
// regional run or the site run in yield mode on the prediction's site file,
// then the drought drawing.
void RunDroughtPrediction(CPlotterView& view);

// Tools > Farm facility > Run (32934): the engine's farm facility branch,
// then back to the shell.
void RunFarmFacility(CPlotterView& view);

// 32827: the histogram of the fourth item of every record of the Monte
// Carlo result named by Inter\SelectSite.txt, drawn on the view. Values
// outside the 300 bins (below -3000 or from 27000, or not finite) are
// counted apart and told under the chart.
// A missing result file is told, and the view stays as it was.
void ShowFrequencyDistribution(CPlotterView& view);
// Whether Inter\SelectSite.txt names a Monte Carlo result to show.
bool FrequencyDistributionReady();

// Adds a value to the histogram: bins of 100 from -3000, 300 of them.
void AddToHistogram(FrequencyHistogram& histogram, float value);

}  // namespace vesk::shell

#pragma once

// The five charts of the annual result review and its welcome text, drawn on
// any canvas in the review's own mapping (1500 x 3000 logical units shown on
// 950 x 2450 device units from (5, 10)), each over a fresh frame.

#include <array>
#include <string>

#include "vesk/platform/canvas.h"
#include "vesk/shell/runs/annual_summary.h"

namespace vesk::shell {

// The device area the charts need: the crop chart's frame reaches x 841 and
// y 647.
inline constexpr int kChartAreaWidth = 850;
inline constexpr int kChartAreaHeight = 660;

inline constexpr platform::ColorRef kChartFrameColor = platform::MakeRgb(120, 120, 150);
inline constexpr const char* kChartFontFace = "Courie New";

// The mapping, the transparent text background and the frame: a rectangle
// from (20, 10), 1300 wide and `height` high.
void DrawChartFrame(platform::Canvas& dc, int height);

// The text shown after a year is chosen: where the results are recorded.
void DrawReviewWelcome(platform::Canvas& dc);

void DrawCarbonChart(platform::Canvas& dc, const AnnualSummary& s, int year);
void DrawNitrogenChart(platform::Canvas& dc, const AnnualSummary& s, int year);
void DrawWaterChart(platform::Canvas& dc, const AnnualSummary& s, int year);
void DrawCropChart(platform::Canvas& dc, const AnnualSummary& s);
void DrawGreenhouseGasChart(platform::Canvas& dc, const AnnualSummary& s, int year);

// The balances the nitrogen and water charts show.
float NitrogenBalance(const AnnualSummary& s);
float WaterBalance(const AnnualSummary& s);

// Bar lengths of one crop's block of the crop chart, by row (1, 2, 4, 5, 7,
// 8 biomass; 10, 11 water; 13, 14 nitrogen; 16, 17 temperature; the other
// entries 0), after the reductions of long bars.
std::array<int, 18> CropBarLengths(const AnnualSummary& s, int crop);

// A bar length: truncated toward zero; values that are not finite give 0
// and lengths are held within +-100000 units, far beyond the frame.
int BarLength(double value);

}  // namespace vesk::shell

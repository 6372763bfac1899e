/*
 * Tests the result charts by drawing them onto a RecordingCanvas and checking the recorded
 * operations. Texts are found by their logical anchor point, and filled rectangles are compared as
 * whole bars. Example gives one site year's values, from which the expected texts, bar positions,
 * lengths and balances are worked out by hand. Other tests build a summary holding only the values
 * they need. CropBarLengths, NitrogenBalance and BarLength are also checked directly.
 */
#include "vesk/shell/runs/result_charts.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "vesk/platform/recording_canvas.h"

namespace {

using vesk::platform::CanvasOp;
using vesk::platform::CanvasOpKind;
using vesk::platform::MakeRgb;
using vesk::platform::RecordingCanvas;
using vesk::shell::AnnualSummary;
namespace item = vesk::shell::summary_item;

// A FillSolidRect as recorded: left, top, width, height and colour. The defaulted == compares all
// five.
struct Bar {
    int x, y, cx, cy;
    unsigned color;
    friend bool operator==(const Bar&, const Bar&) = default;
};

// The chart frame is also a FillSolidRect, so it comes first in the list and is included in bar
// counts.
std::vector<Bar> Bars(const RecordingCanvas& dc) {
    std::vector<Bar> bars;
    for (const CanvasOp& op : dc.OpsOfKind(CanvasOpKind::FillSolidRect)) {
        bars.push_back({op.args[0], op.args[1], op.args[2], op.args[3], static_cast<unsigned>(op.args[4])});
    }
    return bars;
}

bool HasBar(const RecordingCanvas& dc, const Bar& bar) {
    const auto bars = Bars(dc);
    return std::find(bars.begin(), bars.end(), bar) != bars.end();
}

// The text drawn at (x, y), empty when none is.
std::string TextAt(const RecordingCanvas& dc, int x, int y) {
    for (const CanvasOp& op : dc.OpsOfKind(CanvasOpKind::TextOut)) {
        if (op.args[0] == x && op.args[1] == y) return op.strings.at(0);
    }
    return {};
}

// Values not set here stay as AnnualSummary makes them, among them irrigation, groundwater and
// several N inputs.
AnnualSummary Example() {
    AnnualSummary s;
    s.siteName = "seattle-corn";
    s.values[item::kManureC] = 0.0f;
    s.values[item::kShootC] = 393.02f;
    s.values[item::kRootC] = 539.40f;
    s.values[item::kRootExudationC] = 575.06f;
    s.values[item::kSoilCO2] = 1941.74f;
    s.values[item::kDOCLeached] = 8.78f;
    s.values[item::kCH4] = -7.91f;
    s.values[item::kChangeInSOC] = -435.09f;
    s.values[item::kFertilizerN] = 150.0f;
    s.values[item::kNDeposit] = 4.05f;
    s.values[item::kCropResidueN] = 24.82f;
    s.values[item::kRunoffN] = 2.71f;
    s.values[item::kNitrateLeached] = 8.74f;
    s.values[item::kNH3] = 7.81f;
    s.values[item::kN2O] = 0.39f;
    s.values[item::kNO] = 0.38f;
    s.nUptake = 231.24f;
    s.values[item::kPrecipitation] = 1225.20f;
    s.transpiration = 400.0f;
    s.values[item::kSoilEvaporation] = 239.0f;
    s.values[item::kRunoff] = 127.0f;
    s.values[item::kLeaching] = 451.0f;
    return s;
}

constexpr unsigned kGreen = MakeRgb(150, 250, 0);

TEST(ResultCharts, CarbonChartRowsBarsAndBalance) {
    RecordingCanvas dc;
    vesk::shell::DrawCarbonChart(dc, Example(), 3);
    EXPECT_EQ(dc.State().mapMode, vesk::platform::kMmAnisotropic);
    EXPECT_TRUE(HasBar(dc, {20, 10, 1300, 740, MakeRgb(120, 120, 150)}));
    EXPECT_EQ(TextAt(dc, 50, 40), "Soil C balance (kg C/ha/yr): Site: seattle-corn   Year 3");
    EXPECT_EQ(TextAt(dc, 300, 100), "C inputs");
    // Root exudation is row 4: y = 100 + 50 × 4 = 300. %8.1f pads 575.06 to eight characters.
    EXPECT_EQ(TextAt(dc, 900, 300), "Root exudation");
    EXPECT_EQ(TextAt(dc, 1270, 300), "   575.1");
    EXPECT_EQ(TextAt(dc, 1270, 550), "  -435.1");
    // Inputs to the left of the axis, outputs to the right, a 40th of the value.
    EXPECT_TRUE(HasBar(dc, {441, 200, 9, 30, kGreen}));   // 393.02 / 40 = 9.8
    EXPECT_TRUE(HasBar(dc, {450, 350, 48, 30, kGreen}));  // 1941.74 / 40
    // The CH4 uptake runs back across the axis: -7.91 / 40 truncates to 0.
    // A loss of carbon: the balance bar to the right.
    EXPECT_TRUE(HasBar(dc, {450, 550, 10, 30, MakeRgb(200, 150, 0)}));
    // Root exudation has no bar, and bars shorter than a unit are not drawn:
    // the frame, shoot, root, CO2 and the balance.
    EXPECT_EQ(Bars(dc).size(), 5u);
}

TEST(ResultCharts, BalanceBarsTurnAtZeroAndTakeTheirSidesColour) {
    const std::pair<float, vesk::platform::ColorRef> expected[] = {{20.0f, MakeRgb(250, 200, 0)},
                                                                   {-20.0f, MakeRgb(200, 0, 0)}};
    for (const auto& [balance, colour] : expected) {
        AnnualSummary s;
        // With only fertilizer and uptake set, the nitrogen balance equals balance. It is drawn at
        // one unit per kg at row 16, y 600.
        s.values[item::kFertilizerN] = 20.0f + balance;
        s.nUptake = 20.0f;
        RecordingCanvas dc;
        vesk::shell::DrawNitrogenChart(dc, s, 1);
        // A gain grows left from the axis, so it starts at 450 - 20 = 430.
        const int x = balance > 0 ? 430 : 450;
        EXPECT_TRUE(HasBar(dc, {x, 600, 20, 20, colour})) << balance;
    }
    // A zero balance draws no bar at all.
    AnnualSummary even;
    RecordingCanvas dc;
    vesk::shell::DrawNitrogenChart(dc, even, 1);
    // Only the frame is filled.
    EXPECT_EQ(Bars(dc).size(), 1u);
    EXPECT_EQ(TextAt(dc, 1270, 600), "     0.0");
}

TEST(ResultCharts, NitrogenChartShowsTheFilesRunoffAndSubtractsIt) {
    const AnnualSummary s = Example();
    RecordingCanvas dc;
    vesk::shell::DrawNitrogenChart(dc, s, 1);
    EXPECT_EQ(TextAt(dc, 50, 40), "Soil N balance (kg N/ha/yr): Site: seattle-corn   Year: 1");
    // Runoff is row 9: y = 120 + 30 × 9 = 390. It is shown as text with no bar.
    EXPECT_EQ(TextAt(dc, 900, 390), "N runoff");
    EXPECT_EQ(TextAt(dc, 1270, 390), "     2.7");
    // 150 + 4.05 + 24.82 - (8.74 + 2.71 + 231.24 + 7.81 + 0.39 + 0.38)
    EXPECT_NEAR(vesk::shell::NitrogenBalance(s), -72.4f, 0.01f);
    EXPECT_EQ(TextAt(dc, 1270, 600), "   -72.4");
    EXPECT_TRUE(HasBar(dc, {450, 420, 231, 20, kGreen}));  // N uptake, at its value
}

TEST(ResultCharts, WaterChartScalesBarsButNotTheBalance) {
    const AnnualSummary s = Example();
    RecordingCanvas dc;
    vesk::shell::DrawWaterChart(dc, s, 2);
    EXPECT_EQ(TextAt(dc, 50, 40), "Water balance (mm): Site: seattle-corn   Year 2");
    EXPECT_EQ(TextAt(dc, 300, 100), "Water inputs");
    EXPECT_TRUE(HasBar(dc, {83, 150, 367, 30, kGreen}));   // 1225.2 x 0.3
    EXPECT_TRUE(HasBar(dc, {450, 300, 120, 30, kGreen}));  // transpiration 400 x 0.3
    // 1225.2 - (400 + 239 + 451 + 127) = 8.2: 8 units to the left.
    EXPECT_TRUE(HasBar(dc, {442, 600, 8, 30, MakeRgb(250, 200, 0)}));
    // The value prints the unscaled 8.2 with no decimals.
    EXPECT_EQ(TextAt(dc, 1270, 600), "       8");
}

TEST(ResultCharts, CropBarsAreReducedAndCappedByTheRules) {
    AnnualSummary s;
    // Crop 1: a water demand bar of 601 units; crop 2 the same.
    for (int crop = 1; crop <= 2; ++crop) {
        s.values[item::kWaterDemand1 + crop - 1] = 1502.5f;   // 601 units
        s.values[item::kTranspiration1 + crop - 1] = 500.0f;  // 200 units
        s.values[item::kGrain1 + crop - 1] = 6500.0f;         // 650 units
        s.values[item::kOptimumGrain1 + crop - 1] = 5000.0f;  // 500 units
        s.values[item::kNDemand1 + crop - 1] = 700.0f;        // 700 units
        s.values[item::kCropN1 + crop - 1] = 650.0f;
        s.values[item::kTDD1 + crop - 1] = 25000.0f;  // 1000 units, never cut
    }
    // For crop 1, water demand 601 passes 600, so demand and uptake shrink to a fifth: 120 and 40.
    // N demand 700 does the same, giving 140 and 130. Maximum grain 500 is not past 600, so actual
    // grain keeps 650.
    const auto first = vesk::shell::CropBarLengths(s, 1);
    EXPECT_EQ(first[10], 120);
    EXPECT_EQ(first[11], 40);
    EXPECT_EQ(first[13], 140);
    EXPECT_EQ(first[14], 130);
    EXPECT_EQ(first[1], 500);
    EXPECT_EQ(first[2], 650) << "a first crop's biomass bars are not capped";
    EXPECT_EQ(first[17], 1000);
    // Crop 2 gets the same shrinking and then the biomass cap, so 650 becomes 600.
    const auto second = vesk::shell::CropBarLengths(s, 2);
    EXPECT_EQ(second[2], 600) << "a second crop's are";
    // Any maximum bar beyond 600 takes a fifth of all six biomass bars.
    s.values[item::kOptimumRoot1] = 6010.0f;
    // Maximum root 6010 / 10 = 601 shrinks all six biomass bars: 601, 650 and 500 become 120, 130
    // and 100.
    const auto reduced = vesk::shell::CropBarLengths(s, 1);
    EXPECT_EQ(reduced[7], 120);
    EXPECT_EQ(reduced[2], 130);
    EXPECT_EQ(reduced[1], 100);
}

TEST(ResultCharts, CropChartHeadersUseTheDayLabels) {
    AnnualSummary s;
    s.cropName[1] = "Corn";
    s.plantingDay[1] = 59;
    s.harvestDay[1] = 60;
    s.cropName[2] = "None";
    s.plantingDay[2] = 0;
    s.harvestDay[2] = 400;
    s.values[item::kOptimumGrain1] = 4000.0f;
    RecordingCanvas dc;
    vesk::shell::DrawCropChart(dc, s);
    // The crop chart's frame is the taller 770.
    EXPECT_TRUE(HasBar(dc, {20, 10, 1300, 770, MakeRgb(120, 120, 150)}));
    EXPECT_EQ(TextAt(dc, 700, 50), "Crop Yields and Heat-Water-Nitrogen Stresses");
    // DayLabel gives 59 as 2/28 and 60 as 3/1; 0 and 400 come out as 0/1 and day 400.
    EXPECT_EQ(TextAt(dc, 150, 140), "Crop 1: Corn    2/28 - 3/1");
    EXPECT_EQ(TextAt(dc, 150, 450), "Crop 2: None    0/1 - day 400");
    EXPECT_EQ(TextAt(dc, 650, 140), std::string(86, '-'));
    // Row 1 of crop 1 puts the label at 150 + 16 = 166 and a bar of 4000 / 10 = 400 at 170. The mm
    // unit is on row 10, at 310.
    EXPECT_EQ(TextAt(dc, 700, 166), "Maximum grain");
    EXPECT_EQ(TextAt(dc, 1080, 166), "    4000");
    EXPECT_EQ(TextAt(dc, 1100, 166), "kg C/ha");
    EXPECT_EQ(TextAt(dc, 1100, 310), "mm");
    EXPECT_TRUE(HasBar(dc, {150, 170, 400, 10, MakeRgb(250, 250, 150)}));
}

TEST(ResultCharts, GreenhouseGasChartValuesAndWarmingPotentials) {
    RecordingCanvas dc;
    vesk::shell::DrawGreenhouseGasChart(dc, Example(), 1);
    EXPECT_EQ(TextAt(dc, 50, 30), "Greenhouse Gases: Site: seattle-corn  Year: 1");
    EXPECT_EQ(TextAt(dc, 650, 250), "  435");
    EXPECT_EQ(TextAt(dc, 920, 250), "  0.4");
    EXPECT_EQ(TextAt(dc, 1190, 250), "   -8");
    EXPECT_EQ(TextAt(dc, 650, 350), " 1595");   // 435.09 / 12 x 44
    EXPECT_EQ(TextAt(dc, 920, 350), "  190");   // 0.39 / 28 x 44 x 310
    EXPECT_EQ(TextAt(dc, 1190, 350), " -221");  // -7.91 / 12 x 16 x 21
    // 1595.3 + 190.0 - 221.5 = 1563.8, printed as 1564.
    EXPECT_EQ(TextAt(dc, 650, 550), " 1564");
    EXPECT_EQ(TextAt(dc, 650, 150), "dSOC");
    EXPECT_EQ(TextAt(dc, 1190, 290), "kg C/ha");
    EXPECT_EQ(TextAt(dc, 50, 390), std::string(54, ' ') + "kg CO2-equivalent/ha");
    // One LineTo for each of the five rules.
    EXPECT_EQ(dc.OpsOfKind(CanvasOpKind::LineTo).size(), 5u);
}

TEST(ResultCharts, BarLengthsStayWithinTheIntRange) {
    // The cast truncates toward zero; huge values clamp to 100000 and NaN gives 0.
    EXPECT_EQ(vesk::shell::BarLength(9.99), 9);
    EXPECT_EQ(vesk::shell::BarLength(-9.99), -9);
    EXPECT_EQ(vesk::shell::BarLength(1e30), 100000);
    EXPECT_EQ(vesk::shell::BarLength(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace

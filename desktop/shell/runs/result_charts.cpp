/*
 * Draws the annual result charts onto a Canvas: the soil carbon, nitrogen and water balances, crop
 * yields with their stresses, and greenhouse gases. All of them use the logical coordinate space
 * set up by DrawChartFrame. The three balance charts share DrawBalanceChart: each passes a
 * BalanceStyle of layout and scale plus a list of BalanceRow entries. Every row gets a label and a
 * formatted value, and, by its kind, a bar left or right of a vertical axis. Every bar length
 * computed from a value passes through BarLength, which truncates and bounds it. The crop chart
 * works from the kCropRows table, and CropBarLengths shrinks and caps its bars.
 */
#include "vesk/shell/runs/result_charts.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "vesk/shell/runs/day_labels.h"

namespace vesk::shell {

namespace {

using platform::Canvas;
using platform::ColorRef;
using platform::kTaCenter;
using platform::kTaLeft;
using platform::kTaRight;
using platform::kTaTop;
using platform::MakeRgb;
namespace item = summary_item;

constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
constexpr ColorRef kBlack = MakeRgb(0, 0, 0);
constexpr ColorRef kBarColor = MakeRgb(150, 250, 0);
constexpr ColorRef kHeadingColor = MakeRgb(200, 200, 255);
// The vertical axis of the balance charts; inputs grow to its left and outputs to its right.
constexpr int kAxisX = 450;
constexpr int kAxisBottom = 650;
// Frame heights in logical units; the crop chart needs more room for its two blocks of rows.
constexpr int kBalanceFrameHeight = 740;
constexpr int kCropFrameHeight = 770;

// Formats like sprintf into a std::string of exactly the needed length. The first vsnprintf only
// measures, and a va_list it has read cannot be read again, hence the copy for the second call.
// Passing size() + 1 lets the terminator land in the slot a std::string keeps past its end. A
// negative count (an encoding error) gives an empty string.
[[gnu::format(printf, 1, 2)]] std::string Format(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

void Text(Canvas& dc, int x, int y, unsigned align, ColorRef color, const std::string& text) {
    // Text is always top-aligned, so y is the top of the line and x is its left, centre or right
    // by align.
    dc.SetTextAlign(align | kTaTop);
    dc.SetTextColor(color);
    dc.TextOut(x, y, text);
}

void Font(Canvas& dc, int height, int weight = platform::kFwNormal) { dc.SelectFont(height, weight, kChartFontFace); }

// A bar from x of `length` units, to the right for a positive length and to
// the left for a negative one.
void BarFrom(Canvas& dc, int x, int y, int length, int thickness, ColorRef color) {
    // A zero length is skipped so rows with nothing to show add no FillSolidRect. For a negative
    // length the rectangle starts at x + length: x 450 and length -9 fill 441 to 450.
    if (length == 0) return;
    dc.FillSolidRect(std::min(x, x + length), y, std::abs(length), thickness, color);
}

// kValueOnly rows show their label and value with no bar. kBalance rows use the balance divisor
// and their own colours.
enum class RowKind { kInput, kOutput, kValueOnly, kBalance };

// row is a slot number, not an index: its y is rowY0 + rowStep × row, so numbers left out become
// blank lines.
struct BalanceRow {
    int row;
    const char* label;
    float value;
    RowKind kind;
};

// Each Draw*Chart fills this by position, so the field order here must match those initializers.
struct BalanceStyle {
    std::string title;
    const char* inputsHeading;
    const char* outputsHeading;
    int headingFont;
    int rowFont;
    const char* valueFormat;
    // Bar length: value x multiplier / divisor; the balance bar's divisor
    // alone applies to the balance.
    double multiplier;
    double divisor;
    double balanceDivisor;
    int thickness;
    // A row's y is rowY0 + rowStep × row, and the axis runs from axisTop down to kAxisBottom.
    int rowY0;
    int rowStep;
    int axisTop;
    // Bar colours for a balance that is a gain (left) or a loss or zero (right).
    ColorRef balanceLeft;
    ColorRef balanceRight;
};

// Carbon: 393.02 × 1.0 / 40 = 9.8. Water: 1225.2 × 0.3 / 1 = 367.56. BarLength then truncates
// these.
double Scaled(float value, const BalanceStyle& style) {
    return static_cast<double>(value) * style.multiplier / style.divisor;
}

void DrawBalanceChart(Canvas& dc, const BalanceStyle& style, const std::vector<BalanceRow>& rows) {
    DrawChartFrame(dc, kBalanceFrameHeight);
    Font(dc, 32);
    Text(dc, 50, 40, kTaLeft, kWhite, style.title);
    Font(dc, style.headingFont);
    Text(dc, 300, 100, kTaCenter, kHeadingColor, style.inputsHeading);
    Text(dc, 600, 100, kTaCenter, kHeadingColor, style.outputsHeading);

    dc.SelectPen(platform::kPsSolid, 1, MakeRgb(250, 250, 250));
    dc.MoveTo(kAxisX, style.axisTop);
    dc.LineTo(kAxisX, kAxisBottom);

    Font(dc, style.rowFont);
    for (const BalanceRow& r : rows) {
        const int y = style.rowY0 + style.rowStep * r.row;
        switch (r.kind) {
            case RowKind::kInput:
                // An input bar is negated so it grows left. A negative input turns the bar back to
                // the right. A scaled value under one unit, such as -7.91 / 40, truncates to 0 and
                // draws nothing.
                BarFrom(dc, kAxisX, y, -BarLength(Scaled(r.value, style)), style.thickness, kBarColor);
                break;
            case RowKind::kOutput:
                BarFrom(dc, kAxisX, y, BarLength(Scaled(r.value, style)), style.thickness, kBarColor);
                break;
            case RowKind::kValueOnly:
                break;
            case RowKind::kBalance: {
                // A gain (positive) stands with the inputs, a loss with the outputs.
                const int length = BarLength(static_cast<double>(r.value) / style.balanceDivisor);
                // Both branches pass -length. A gain of 20 gives -20, a bar from 430 to 450; a
                // loss of 20 gives +20, a bar from 450 to 470. A zero balance takes the else
                // branch, and BarFrom draws nothing.
                if (length > 0) {
                    BarFrom(dc, kAxisX, y, -length, style.thickness, style.balanceLeft);
                } else {
                    BarFrom(dc, kAxisX, y, -length, style.thickness, style.balanceRight);
                }
                break;
            }
        }
        // Every row, whatever its kind, gets its label at x 900 and its value right-aligned at x
        // 1270, printed from the unscaled value.
        Text(dc, 900, y, kTaLeft, kWhite, r.label);
        Text(dc, 1270, y, kTaRight, kBlack, Format(style.valueFormat, static_cast<double>(r.value)));
    }
}

// Bars of the crop chart, by row: the value's item, its scale and colour.
struct CropRow {
    int row;
    const char* label;
    int firstItem;
    double divisor;  // value to bar length
    ColorRef color;
    const char* unit;
};

constexpr ColorRef kMaximumColor = MakeRgb(250, 250, 150);
// Rows 3, 6, 9, 12 and 15 are left out as gaps between the groups, and each row number is also a
// slot in the 18-entry array of CropBarLengths. firstItem names crop 1's item; CropValue takes it
// with the crop number. A unit is drawn only on a group's first row, and nullptr means none. The
// maximum and actual rows of a group share a divisor so their bars can be compared.
constexpr CropRow kCropRows[] = {
    {1, "Maximum grain", item::kOptimumGrain1, 10.0, kMaximumColor, "kg C/ha"},
    {2, "Actual grain", item::kGrain1, 10.0, kBarColor, nullptr},
    {4, "Maximum leaf+stem", item::kOptimumStraw1, 10.0, kMaximumColor, nullptr},
    {5, "Actual leaf+stem", item::kShoot1, 10.0, kBarColor, nullptr},
    {7, "Maximum root", item::kOptimumRoot1, 10.0, kMaximumColor, nullptr},
    {8, "Actual root", item::kRoot1, 10.0, kBarColor, nullptr},
    {10, "Water demand", item::kWaterDemand1, 2.5, MakeRgb(130, 150, 250), "mm"},
    {11, "Water uptake", item::kTranspiration1, 2.5, MakeRgb(50, 60, 200), nullptr},
    {13, "N demand", item::kNDemand1, 1.0, MakeRgb(173, 136, 190), "kg N/ha"},
    {14, "N uptake", item::kCropN1, 1.0, MakeRgb(132, 39, 126), nullptr},
    {16, "Temperature demand", item::kTemperatureDemand1, 25.0, MakeRgb(244, 128, 120), nullptr},
    {17, "TDD", item::kTDD1, 25.0, MakeRgb(211, 32, 47), nullptr},
};

}  // namespace

int BarLength(double value) {
    // NaN or infinity gives no bar. Other values are clamped to ±100000 before the cast, so the
    // int conversion cannot overflow. The cast truncates toward zero: 9.99 gives 9 and -9.99 gives
    // -9.
    if (!std::isfinite(value)) return 0;
    return static_cast<int>(std::clamp(value, -100000.0, 100000.0));
}

void DrawChartFrame(Canvas& dc, int height) {
    // Anisotropic mapping stretches the 1500 × 3000 logical window onto a 950 × 2450 viewport
    // offset by 5, 10. All chart coordinates are therefore logical, and x and y scale differently.
    dc.SetMapMode(platform::kMmAnisotropic);
    dc.SetWindowExt(1500, 3000);
    dc.SetViewportOrg(5, 10);
    dc.SetViewportExt(950, 2450);
    // Transparent mode keeps text from painting a background box over the frame and bars.
    dc.SetBkMode(platform::kTransparent);
    // The frame is itself a FillSolidRect, 1300 wide from 20, 10, with the height the caller
    // gives.
    dc.FillSolidRect(20, 10, 1300, height, kChartFrameColor);
}

void DrawReviewWelcome(Canvas& dc) {
    DrawChartFrame(dc, kBalanceFrameHeight);
    Font(dc, 32);
    Text(dc, 650, 240, kTaCenter, kWhite, "Several major outputs from the simulation can be reviewed here.");
    Text(dc, 650, 280, kTaCenter, kWhite, "The detailed annual and daily results are recorded at");
    Text(dc, 650, 400, kTaCenter, kWhite, Format("%s\\Record\\Site\\.", "\\ManureVESK\\Result"));
}

void DrawCarbonChart(Canvas& dc, const AnnualSummary& s, int year) {
    // Values in BalanceStyle's field order: heading font 30, row font 20 and one decimal. Bars are
    // value / 40, with the balance at the same scale, and 30 thick. Rows are every 50 from 100,
    // and the axis runs from 130. The balance bar has one colour for either sign.
    const BalanceStyle style{Format("Soil C balance (kg C/ha/yr): Site: %s   Year %d", s.siteName.c_str(), year),
                             "C inputs",
                             "C outputs",
                             30,
                             20,
                             "%8.1f",
                             1.0,
                             40.0,
                             40.0,
                             30,
                             100,
                             50,
                             130,
                             MakeRgb(200, 150, 0),
                             MakeRgb(200, 150, 0)};
    // Row 8 is left blank, so the balance at row 9 sits at y 550. Root exudation is shown without
    // a bar.
    std::vector<BalanceRow> rows = {
        {1, "Manure C input", s.Value(item::kManureC), RowKind::kInput},
        {2, "Crop shoot C input", s.Value(item::kShootC), RowKind::kInput},
        {3, "Crop root C input", s.Value(item::kRootC), RowKind::kInput},
        {4, "Root exudation", s.Value(item::kRootExudationC), RowKind::kValueOnly},
        {5, "CO2 emission", s.Value(item::kSoilCO2), RowKind::kOutput},
        {6, "DOC leaching", s.Value(item::kDOCLeached), RowKind::kOutput},
        {7, "CH4 emission", s.Value(item::kCH4), RowKind::kOutput},
        {9, "Change in soil C storage", s.Value(item::kChangeInSOC), RowKind::kBalance},
    };
    DrawBalanceChart(dc, style, rows);
}

float NitrogenBalance(const AnnualSummary& s) {
    // The seven inputs are the chart's seven input rows. Crop uptake comes from the nUptake field
    // rather than an item.
    const float inputs = s.Value(item::kManureN) + s.Value(item::kCropResidueN) + s.Value(item::kRootN) +
                         s.Value(item::kIrrigationN) + s.Value(item::kNDeposit) + s.Value(item::kFertilizerN) +
                         s.Value(item::kSoilFixedN);
    // Runoff N is subtracted here while the chart shows it as a value-only row. Example: 150 +
    // 4.05 + 24.82 less 251.27 of outputs gives -72.4.
    const float outputs = s.Value(item::kNitrateLeached) + s.Value(item::kRunoffN) + s.nUptake + s.Value(item::kNH3) +
                          s.Value(item::kN2O) + s.Value(item::kNO) + s.Value(item::kN2);
    return inputs - outputs;
}

float WaterBalance(const AnnualSummary& s) {
    // Three inputs less five outputs, each matching a bar row of the water chart; transpiration is
    // the field, not an item.
    return s.Value(item::kPrecipitation) + s.Value(item::kIrrigation) + s.Value(item::kGroundwaterSupply) -
           (s.transpiration + s.Value(item::kSoilEvaporation) + s.Value(item::kWaterEvaporation) +
            s.Value(item::kLeaching) + s.Value(item::kRunoff));
}

void DrawNitrogenChart(Canvas& dc, const AnnualSummary& s, int year) {
    // With divisor and balance divisor both 1, each bar is one logical unit per kg N/ha. Rows are
    // every 30 from 120 and bars are 20 thick, with separate colours for gain and loss.
    const BalanceStyle style{Format("Soil N balance (kg N/ha/yr): Site: %s   Year: %d", s.siteName.c_str(), year),
                             "N inputs",
                             "N outputs",
                             30,
                             18,
                             "%8.1f",
                             1.0,
                             1.0,
                             1.0,
                             20,
                             120,
                             30,
                             110,
                             MakeRgb(250, 200, 0),
                             MakeRgb(200, 0, 0)};
    // Row 11 is left blank, and the balance at row 16 sits at y 600.
    DrawBalanceChart(dc, style,
                     {
                         {1, "Manure N input", s.Value(item::kManureN), RowKind::kInput},
                         {2, "Crop stub N input", s.Value(item::kCropResidueN), RowKind::kInput},
                         {3, "Crop root N input", s.Value(item::kRootN), RowKind::kInput},
                         {4, "Irrigation N input", s.Value(item::kIrrigationN), RowKind::kInput},
                         {5, "Atmospheric N deposit", s.Value(item::kNDeposit), RowKind::kInput},
                         {6, "Fertilizer N input", s.Value(item::kFertilizerN), RowKind::kInput},
                         {7, "N fixation", s.Value(item::kSoilFixedN), RowKind::kInput},
                         {8, "N leaching", s.Value(item::kNitrateLeached), RowKind::kOutput},
                         {9, "N runoff", s.Value(item::kRunoffN), RowKind::kValueOnly},
                         {10, "N uptaken by crop", s.nUptake, RowKind::kOutput},
                         {12, "NH3 volatilization", s.Value(item::kNH3), RowKind::kOutput},
                         {13, "N2O flux", s.Value(item::kN2O), RowKind::kOutput},
                         {14, "NO flux", s.Value(item::kNO), RowKind::kOutput},
                         {15, "N2 flux", s.Value(item::kN2), RowKind::kOutput},
                         {16, "Change in soil N storage", NitrogenBalance(s), RowKind::kBalance},
                     });
}

void DrawWaterChart(Canvas& dc, const AnnualSummary& s, int year) {
    // Multiplier 0.3 shrinks the input and output bars, so 1225.2 mm gives 367 units. The balance
    // keeps divisor 1 and is drawn unscaled. Values print with no decimals.
    const BalanceStyle style{Format("Water balance (mm): Site: %s   Year %d", s.siteName.c_str(), year),
                             "Water inputs",
                             "Water outputs",
                             28,
                             20,
                             "%8.0f",
                             0.3,
                             1.0,
                             1.0,
                             30,
                             100,
                             50,
                             130,
                             MakeRgb(250, 200, 0),
                             MakeRgb(200, 0, 0)};
    DrawBalanceChart(dc, style,
                     {
                         {1, "Precipitation", s.Value(item::kPrecipitation), RowKind::kInput},
                         {2, "Irrigation", s.Value(item::kIrrigation), RowKind::kInput},
                         {3, "Groundwater suply", s.Value(item::kGroundwaterSupply), RowKind::kInput},
                         {4, "Transpiration", s.transpiration, RowKind::kOutput},
                         {5, "Soil evaporation", s.Value(item::kSoilEvaporation), RowKind::kOutput},
                         {6, "Water evaporation", s.Value(item::kWaterEvaporation), RowKind::kOutput},
                         {7, "Leaching", s.Value(item::kLeaching), RowKind::kOutput},
                         {8, "Runoff", s.Value(item::kRunoff), RowKind::kOutput},
                         {10, "Change in soil water storage", WaterBalance(s), RowKind::kBalance},
                     });
}

std::array<int, 18> CropBarLengths(const AnnualSummary& s, int crop) {
    // Indexed by row number from kCropRows; index 0 and the gap rows stay 0.
    std::array<int, 18> bar{};
    for (const CropRow& r : kCropRows) {
        const double value = s.CropValue(r.firstItem, crop);
        bar[static_cast<std::size_t>(r.row)] = BarLength(value / r.divisor);
    }
    // Takes a fifth of each named bar and truncates: 601 becomes 120.
    const auto fifth = [&bar](std::initializer_list<int> rows) {
        for (int row : rows) bar[static_cast<std::size_t>(row)] = BarLength(bar[static_cast<std::size_t>(row)] * 0.2);
    };
    // A demand bar past 600 shrinks both demand and uptake, so the pair keeps its proportion. Each
    // check reads the lengths before any shrink of its own group.
    if (bar[10] > 600) fifth({10, 11});
    if (bar[13] > 600) fifth({13, 14});
    // Only the three maximum bars are tested. An actual grain bar of 650 beside a maximum of 500
    // changes nothing, while any maximum past 600 shrinks all six biomass bars.
    if (bar[1] > 600 || bar[4] > 600 || bar[7] > 600) fifth({1, 2, 4, 5, 7, 8});
    const auto cap = [&bar](std::initializer_list<int> rows) {
        for (int row : rows) bar[static_cast<std::size_t>(row)] = std::min(bar[static_cast<std::size_t>(row)], 600);
    };
    // The caps run after the shrinking. A water demand of 3005 units becomes 601 and then 600.
    // Temperature rows 16 and 17 are never shrunk or capped.
    cap({10, 11, 13, 14});
    // Biomass bars are capped only for the second crop; the first crop's bars may run past 600.
    if (crop == 2) cap({1, 2, 4, 5, 7, 8});
    return bar;
}

void DrawCropChart(Canvas& dc, const AnnualSummary& s) {
    DrawChartFrame(dc, kCropFrameHeight);
    Font(dc, 35, platform::kFwBold);
    Text(dc, 700, 50, kTaCenter, MakeRgb(250, 250, 255), Format("%s", "Crop Yields and Heat-Water-Nitrogen Stresses"));

    for (int crop = 1; crop <= 2; ++crop) {
        // The two crops fill blocks at the top and middle of the frame, and header, labels and
        // bars each have their own starting y.
        const int header = crop == 1 ? 140 : 450;
        const int labelTop = crop == 1 ? 150 : 450;
        const int barTop = crop == 1 ? 170 : 480;
        // cropName, plantingDay and harvestDay are read at the crop number, 1 or 2.
        const auto c = static_cast<std::size_t>(crop);
        Font(dc, 20);
        Text(dc, 150, header, kTaLeft, kBlack,
             Format("Crop %d: %s    %s - %s", crop, s.cropName[c].c_str(), DayLabel(s.plantingDay[c]).c_str(),
                    DayLabel(s.harvestDay[c]).c_str()));
        Text(dc, 650, header, kTaLeft, kBlack, std::string(86, '-'));

        const std::array<int, 18> bar = CropBarLengths(s, crop);
        Font(dc, 16);
        for (const CropRow& r : kCropRows) {
            // Labels sit at labelTop + 16 × row and bars at barTop + 16 × (row - 1). For crop 1,
            // row 1 gives a label at 166 and a bar at 170.
            const int y = labelTop + 16 * r.row;
            Text(dc, 700, y, kTaLeft, kWhite, r.label);
            Text(dc, 1080, y, kTaRight, kBlack, Format("%8.0f", static_cast<double>(s.CropValue(r.firstItem, crop))));
            if (r.unit != nullptr) Text(dc, 1100, y, kTaLeft, kWhite, r.unit);
            BarFrom(dc, 150, barTop + 16 * (r.row - 1), bar[static_cast<std::size_t>(r.row)], 10, r.color);
        }
    }
}

void DrawGreenhouseGasChart(Canvas& dc, const AnnualSummary& s, int year) {
    const float dsoc = s.Value(item::kChangeInSOC);
    const float n2o = s.Value(item::kN2O);
    const float ch4 = s.Value(item::kCH4);
    // Each flux becomes a CO2-equivalent mass. Carbon is scaled by 44/12. N2O nitrogen is scaled
    // by 44/28 and then weighted by 310. Methane carbon is scaled by 16/12 and weighted by 21.
    // dSOC is negated so that a loss of soil carbon counts as emission: -435.09 gives 1595.
    const float dsocGwp = -dsoc / 12.0f * 44.0f;
    const float n2oGwp = n2o / 28.0f * 44.0f * 310.0f;
    const float ch4Gwp = ch4 / 12.0f * 16.0f * 21.0f;
    const float netGwp = dsocGwp + n2oGwp + ch4Gwp;

    DrawChartFrame(dc, kBalanceFrameHeight);
    Font(dc, 32);
    const std::string blanks54(54, ' ');
    Text(dc, 50, 30, kTaLeft, kWhite, Format("Greenhouse Gases: Site: %s  Year: %d", s.siteName.c_str(), year));
    // The column headings and their units stand over the value columns. As
    // one line padded with blanks they would fall where the font's blank
    // width puts them, and with a wide font past the frame.
    Text(dc, 50, 150, kTaLeft, kWhite, "Greenhouse gas");
    Text(dc, 50, 250, kTaLeft, kWhite, "Flux rate");
    // Headings, units and values are right-aligned on these three x positions, so each column
    // lines up whatever its text width.
    const int columns[] = {650, 920, 1190};
    const char* const gases[] = {"dSOC", "N2O", "CH4"};
    const char* const units[] = {"kg C/ha", "kg N/ha", "kg C/ha"};
    for (int i = 0; i < 3; ++i) {
        Text(dc, columns[i], 150, kTaRight, kWhite, gases[i]);
        Text(dc, columns[i], 290, kTaRight, kWhite, units[i]);
    }
    Text(dc, 50, 350, kTaLeft, kWhite, "GWP");
    Text(dc, 50, 550, kTaLeft, kWhite, "Net GWP");

    // The flux row shows -dsoc, so a loss of soil carbon appears positive; N2O keeps one decimal.
    Text(dc, 650, 250, kTaRight, kBlack, Format("%5.0f", static_cast<double>(-dsoc)));
    Text(dc, 920, 250, kTaRight, kBlack, Format("%5.1f", static_cast<double>(n2o)));
    Text(dc, 1190, 250, kTaRight, kBlack, Format("%5.0f", static_cast<double>(ch4)));
    Text(dc, 650, 350, kTaRight, kBlack, Format("%5.0f", static_cast<double>(dsocGwp)));
    Text(dc, 920, 350, kTaRight, kBlack, Format("%5.0f", static_cast<double>(n2oGwp)));
    Text(dc, 1190, 350, kTaRight, kBlack, Format("%5.0f", static_cast<double>(ch4Gwp)));
    Text(dc, 650, 550, kTaRight, kBlack, Format("%5.0f", static_cast<double>(netGwp)));

    Font(dc, 30);
    // The unit lines are drawn in the smaller font 30 after the values, placed by their 54 leading
    // blanks.
    Text(dc, 50, 390, kTaLeft, kWhite, blanks54 + "kg CO2-equivalent/ha");
    Text(dc, 50, 590, kTaLeft, kWhite, blanks54 + "kg CO2-equivalent/ha");

    dc.SelectPen(platform::kPsSolid, 1, MakeRgb(200, 200, 250));
    // One rule above the headings and one below each of the gas, flux, GWP and net GWP rows.
    for (int y : {130, 230, 330, 430, 630}) {
        dc.MoveTo(50, y);
        dc.LineTo(1300, y);
    }
}

}  // namespace vesk::shell

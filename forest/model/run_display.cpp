// The run display: while a year runs, its days are drawn on the document's
// first view as five stacked panels of daily curves, a left column of
// biomass bars and a soil profile, and in an upland year a band of running
// totals. Nothing is kept for repainting: the view's backing store holds
// what was drawn until the next year's frame covers it.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "forest_model.h"
#include "vesk/platform/canvas.h"

namespace {

using vesk::platform::Canvas;
using vesk::platform::ColorRef;
using vesk::platform::MakeRgb;

constexpr ColorRef kBlack = MakeRgb(0, 0, 0);
constexpr ColorRef kLegendLabel = MakeRgb(150, 150, 150);

// The curves' last points and the left column's last bars: one set for the
// whole program, as the display carries them from day to day and from one
// year's object to the next.
struct DisplayMemory {
    int x = 0;  // the x of the last day drawn, shared by every series
    // Line series, by panel.
    int par = 0, airTemperature = 0;
    int nUptake = 0, upperFoliage = 0, underFoliage = 0, waterStress = 0, grossPsn = 0, respiration = 0;
    int topMoisture = 0, deepMoisture = 0, temperature2 = 0, temperature4 = 0, availableN = 0, eh5 = 0, eh3 = 0,
        waterTable = 0;
    int netExchange = 0, soilCO2 = 0;
    // Left column.
    int upperBar = 0, underBar = 0, mossBar = 0;
    int waterTableLine = 0;
};

DisplayMemory& Memory() {
    static DisplayMemory memory;
    return memory;
}

void Mapping(Canvas& dc, int originX, int originY, int extentX, int extentY) {
    dc.SetMapMode(vesk::platform::kMmAnisotropic);
    dc.SetWindowExt(1500, 3000);
    dc.SetViewportOrg(originX, originY);
    dc.SetViewportExt(extentX, extentY);
}

// The areas the frame's separators enclose, in device pixels (the frame
// maps x one to one and y by half). A value beyond its scale would draw
// across a separator into the neighbouring panel, so every curve and bar
// of a panel is clipped to it.
using vesk::platform::Rect;
constexpr Rect kClimatePanel{249, 0, 802, 128};
constexpr Rect kForestPanel{249, 130, 802, 256};
constexpr Rect kSoilPanel{249, 258, 802, 384};
constexpr Rect kCarbonGasPanel{249, 386, 802, 512};
constexpr Rect kNitrogenGasPanel{249, 514, 802, 640};
constexpr Rect kLeftColumn{0, 82, 245, 525};

// The logical positions, under the canvas's mapping, whose device
// positions fall within [deviceLow, deviceHigh] along one axis; low > high
// when none does.
struct Span {
    int low, high;
};
Span LogicalSpan(const Canvas& dc, bool xAxis, int deviceLow, int deviceHigh) {
    auto device = [&](int l) {
        const vesk::platform::Point p = dc.LogicalToDevice({l, l});
        return xAxis ? p.x : p.y;
    };
    constexpr int kFar = 1 << 24;
    // The mapping keeps order (positive extents): the first position at or
    // beyond the low edge, and the last at or before the high one.
    int a = -kFar, b = kFar;
    while (a < b) {
        const int mid = a + (b - a) / 2;
        if (device(mid) >= deviceLow) {
            b = mid;
        } else {
            a = mid + 1;
        }
    }
    const int low = a;
    a = -kFar, b = kFar;
    while (a < b) {
        const int mid = a + (b - a + 1) / 2;
        if (device(mid) <= deviceHigh) {
            a = mid;
        } else {
            b = mid - 1;
        }
    }
    return {low, a};
}

// The pixels a pen of this logical width covers on each side of its line:
// widths scale like x, and widths of 0 and 1 draw one pixel.
int PenOverhang(const Canvas& dc, int width) {
    if (width <= 1) return 0;
    const auto& s = dc.State();
    const double scale = std::fabs(static_cast<double>(s.viewportExt.cx) / s.windowExt.cx);
    const int pixels = std::max(1, static_cast<int>(std::lround(width * scale)));
    return pixels / 2;
}

// A line of the current pen's colour and width, the part inside the panel.
void ClippedLine(Canvas& dc, const Rect& panel, int width, int fromX, int fromY, int toX, int toY) {
    const int overhang = PenOverhang(dc, width);
    const Span xs = LogicalSpan(dc, true, panel.left + overhang, panel.right - 1 - overhang);
    const Span ys = LogicalSpan(dc, false, panel.top + overhang, panel.bottom - 1 - overhang);
    if (xs.low > xs.high || ys.low > ys.high) return;
    double x0 = fromX, y0 = fromY, x1 = toX, y1 = toY;
    if (!vesk::platform::ClipSegment(x0, y0, x1, y1, xs.low, ys.low, xs.high, ys.high)) return;
    auto whole = [](double v, const Span& span) {
        return std::clamp(static_cast<int>(std::lround(v)), span.low, span.high);
    };
    dc.MoveTo(whole(x0, xs), whole(y0, ys));
    dc.LineTo(whole(x1, xs), whole(y1, ys));
}

// A filled rectangle, the part inside the panel.
void ClippedFill(Canvas& dc, const Rect& panel, int x, int y, int cx, int cy, ColorRef color) {
    if (cx < 0) {
        x += cx;
        cx = -cx;
    }
    if (cy < 0) {
        y += cy;
        cy = -cy;
    }
    const Span xs = LogicalSpan(dc, true, panel.left, panel.right);
    const Span ys = LogicalSpan(dc, false, panel.top, panel.bottom);
    const int left = std::max(x, xs.low), right = std::min(x + cx, xs.high);
    const int top = std::max(y, ys.low), bottom = std::min(y + cy, ys.high);
    if (right <= left || bottom <= top) return;
    dc.FillSolidRect(left, top, right - left, bottom - top, color);
}

// A line segment from the series' last point to today's; the series then
// remembers today's y, also where the panel cut the segment.
void Segment(Canvas& dc, const Rect& panel, int& lastY, int x, int y, int width, ColorRef color) {
    dc.SelectPen(vesk::platform::kPsSolid, width, color);
    ClippedLine(dc, panel, width, Memory().x, lastY, x, y);
    lastY = y;
}

// A vertical bar at the last day's x from its base to y.
void Bar(Canvas& dc, const Rect& panel, int base, int y, ColorRef color) {
    dc.SelectPen(vesk::platform::kPsSolid, 1, color);
    ClippedLine(dc, panel, 1, Memory().x, base, Memory().x, y);
}

void ZeroLine(Canvas& dc, const Rect& panel, int y, ColorRef color) {
    dc.SelectPen(vesk::platform::kPsSolid, 1, color);
    ClippedLine(dc, panel, 1, 0, y, 730, y);
}

// Truncated to whole logical units; a value far off every scale is held
// where its conversion stays defined (the clipping then drops it).
int Whole(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::clamp(value, -1.0e7, 1.0e7));
}

struct Swatch {
    int y;
    bool bar;  // a bar sample, else a line sample
    int height;
    ColorRef color;
};
struct LegendLabel {
    int y;
    const char* text;
};

void PanelLegend(Canvas& dc, int originX, int originY, const char* title, std::initializer_list<LegendLabel> labels,
                 std::initializer_list<Swatch> swatches) {
    Mapping(dc, originX, originY, 1130, 600);
    dc.SetTextColor(MakeRgb(100, 100, 100));
    dc.TextOut(740, 10, title);
    dc.SetTextColor(kLegendLabel);
    for (const LegendLabel& label : labels) dc.TextOut(740, label.y, label.text);
    for (const Swatch& s : swatches) {
        if (s.bar) {
            dc.FillSolidRect(935, s.y, 2, 50, s.color);
        } else {
            dc.FillSolidRect(900, s.y, 70, s.height, s.color);
        }
    }
}

}  // namespace

void CForestModel::DrawYearFrame(ForestRunDocument* doc, const char* name) {
    Canvas* canvas = doc != nullptr ? doc->FirstViewCanvas() : nullptr;
    if (canvas == nullptr) return;
    Canvas& dc = *canvas;
    // The whole view first: the frame and the summary band leave a strip
    // between them, and a wider window a margin, where the welcome picture
    // would stay.
    dc.SetMapMode(vesk::platform::kMmText);
    dc.SetViewportOrg(0, 0);
    const Rect client = dc.ClientRect();
    dc.FillSolidRect(client.left, client.top, client.Width(), client.Height(), kBlack);
    Mapping(dc, 0, 0, 1500, 1500);
    dc.FillSolidRect(0, 0, 1020, 1280, kBlack);
    const ColorRef grey = MakeRgb(200, 200, 200);
    dc.FillSolidRect(245, 0, 4, 1280, grey);
    dc.FillSolidRect(802, 0, 4, 1280, grey);
    for (int y : {160, 1050}) dc.FillSolidRect(0, y, 248, 4, grey);
    for (int y : {256, 512, 768, 1024}) dc.FillSolidRect(248, y, 770, 4, grey);

    dc.SetBkMode(vesk::platform::kTransparent);
    dc.SetTextColor(grey);
    Mapping(dc, 0, 0, 365, 400);
    char text[256];
    std::snprintf(text, sizeof text, "%s-%s         Year %d", siteName, name, year);
    dc.TextOut(40, 60, text);
    std::snprintf(text, sizeof text, "Upperstory:      %s", upperstoryName);
    dc.TextOut(40, 200, text);
    std::snprintf(text, sizeof text, "Shrub:      %s", understoryName);
    dc.TextOut(40, 340, text);
    const bool sedge = sedgeParameters[0] > 0.0f;
    const bool moss = mossParameters[0] > 0.0f;
    dc.TextOut(40, 480, sedge && moss ? "Ground: Sedge/moss"
                        : sedge       ? "Ground: Sedge"
                        : moss        ? "Ground: Moss"
                                      : "Ground: None");

    PanelLegend(dc, 260, 0, "Climate",
                {{100, "air temperature"}, {180, "precipitation"}, {260, "snowpack"}, {340, "evaporation"},
                 {420, "transpiration"}, {500, "PAR"}},
                {{150, false, 5, MakeRgb(255, 0, 0)}, {200, true, 50, MakeRgb(180, 180, 255)},
                 {280, true, 50, MakeRgb(255, 255, 255)}, {360, true, 50, MakeRgb(250, 250, 0)},
                 {440, true, 50, MakeRgb(100, 100, 255)}, {540, false, 5, MakeRgb(0, 255, 200)}});
    PanelLegend(dc, 260, 135, "Forest",
                {{100, "N uptake"}, {180, "upperstory foliage"}, {260, "understory foliage"}, {340, "gross Psn"},
                 {420, "respiration"}, {500, "water stress"}},
                {{150, false, 10, MakeRgb(250, 200, 20)}, {230, false, 10, MakeRgb(50, 255, 0)},
                 {310, false, 10, MakeRgb(0, 150, 0)}, {390, false, 10, MakeRgb(250, 250, 0)},
                 {470, false, 5, MakeRgb(50, 150, 200)}, {530, false, 10, MakeRgb(250, 80, 0)}});
    PanelLegend(dc, 260, 259, "Soil",
                {{100, "temperature"}, {180, "moisture"}, {260, "ice"}, {340, "available N"}, {420, "Eh"},
                 {500, "Water table"}},
                {{140, false, 5, MakeRgb(250, 150, 100)}, {160, false, 5, MakeRgb(150, 50, 0)},
                 {220, false, 5, MakeRgb(150, 150, 250)}, {240, false, 5, MakeRgb(0, 50, 250)},
                 {280, true, 50, MakeRgb(200, 200, 250)}, {390, false, 5, MakeRgb(50, 255, 50)},
                 {460, false, 10, MakeRgb(100, 0, 0)}, {480, false, 5, MakeRgb(200, 0, 0)},
                 {530, false, 10, MakeRgb(100, 255, 255)}});
    PanelLegend(dc, 260, 392, "Gas flux",
                {{100, "net C exchange"}, {180, "CH4"}, {260, "NH3"}, {340, "Soil CO2"}},
                {{150, false, 10, MakeRgb(200, 200, 255)}, {200, true, 50, MakeRgb(250, 100, 155)},
                 {310, false, 10, MakeRgb(150, 20, 200)}, {390, false, 10, MakeRgb(255, 255, 200)}});
    PanelLegend(dc, 260, 523, "Gas flux", {{100, "N2O"}, {180, "NO"}, {260, "N2"}},
                {{120, true, 50, MakeRgb(150, 250, 150)}, {200, true, 50, MakeRgb(200, 200, 0)},
                 {280, true, 50, MakeRgb(100, 100, 130)}});

    Mapping(dc, 0, 525, 365, 565);
    const ColorRef columnColors[6] = {MakeRgb(50, 255, 0),    MakeRgb(0, 150, 0),   MakeRgb(100, 100, 0),
                                      MakeRgb(100, 100, 255), MakeRgb(0, 50, 155), MakeRgb(100, 50, 155)};
    const char* columnLabels[6] = {"upperstory biomass", "understory biomass", "moss biomass",
                                   "soil litter",        "soil humads",        "soil humus"};
    dc.SetTextColor(kLegendLabel);
    for (int i = 0; i < 6; ++i) {
        dc.FillSolidRect(700, 50 + 100 * i, 150, 50, columnColors[i]);
        dc.TextOut(25, 5 + 100 * i, columnLabels[i]);
    }
    doc->FirstViewDrawn();
}

void CForestModel::DrawDailyCurves(ForestRunDocument* doc) {
    Canvas* canvas = doc != nullptr ? doc->FirstViewCanvas() : nullptr;
    if (canvas == nullptr) return;
    Canvas& dc = *canvas;
    DisplayMemory& m = Memory();
    const int x = 2 * dayOfYear;
    const bool firstDay = dayOfYear == 1;
    // The deep moisture reads the layer above the last; a profile of one or
    // two layers reads its first.
    const int deepLayer = std::max(1, layerCount - 2);
    float availableN = 0.0f;
    for (int l = 1; l <= layerCount; ++l) availableN += nh4[l] + no3[l];
    const float respiration = leafResp[0] + leafGrowthResp[0] + woodResp[0] + woodGrowthResp[0] + rootResp[0] +
                              rootGrowthResp[0] + leafResp[1] + leafGrowthResp[1] + woodResp[1] +
                              woodGrowthResp[1] + rootResp[1] + rootGrowthResp[1] + sedgeResp + mossResp;

    // Today's y of every line series; on day 1 each series starts where it
    // is, so the year's first segment is flat.
    const int par = Whole(650 - drawRadiation * 0.5);
    const int air = Whole(325 - meanTemperature * 7.0);
    const int uptake = Whole(650 - nUptake[0] * 100.0);
    const int upperFoliage = Whole(650 - leafBiomass[0] * 0.05);
    const int underFoliage = Whole(650 - leafBiomass[1] * 0.05);
    const int stress = Whole(170 - waterStressFactor * 150.0);
    const int gross = Whole(650 - (grossPsn[0] + grossPsn[1] + sedgeGrossPsn + mossGrossPsn) * 2.5);
    const int resp = Whole(650 - respiration * 2.5);
    const int topMoisture = Whole(650 - wfps[1] * 500.0);
    const int deepMoisture = Whole(650 - wfps[deepLayer] * 500.0);
    const int t2 = Whole(325 - soilTemperature[2] * 7.0);
    const int t4 = Whole(325 - soilTemperature[4] * 7.0);
    const int nAvailable = Whole(650 - availableN * 5.0);
    const int eh5 = Whole(325 - layerEh[5] * 0.5);
    const int eh3 = Whole(325 - layerEh[3] * 0.5);
    const int table = Whole(325 - waterTableDepth * 200.0);
    const int nee = Whole(325 + dayNEE * 5.0);
    const int soilCO2 = std::max(0, Whole(650 - (dayLitterCO2 + dayFloorCO2 + dayMineralCO2) * 5.0));
    if (firstDay) {
        m.x = 0;
        m.par = par, m.airTemperature = air, m.nUptake = uptake, m.upperFoliage = upperFoliage;
        m.underFoliage = underFoliage, m.waterStress = stress, m.grossPsn = gross, m.respiration = resp;
        m.topMoisture = topMoisture, m.deepMoisture = deepMoisture, m.temperature2 = t2, m.temperature4 = t4;
        m.availableN = nAvailable, m.eh5 = eh5, m.eh3 = eh3, m.waterTable = table;
        m.netExchange = nee, m.soilCO2 = soilCO2;
    }

    // Climate.
    Mapping(dc, 250, 0, 1130, 580);
    Rect panel = kClimatePanel;
    if (firstDay) ZeroLine(dc, panel, 325, MakeRgb(100, 100, 100));
    Segment(dc, panel, m.par, x, par, 1, MakeRgb(0, 255, 200));
    Segment(dc, panel, m.airTemperature, x, air, 1, MakeRgb(255, 0, 0));
    Bar(dc, panel, 0, Whole(precipitation * 2000.0), MakeRgb(180, 180, 255));
    Bar(dc, panel, 650, Whole(650 - snowpack * 2500.0), MakeRgb(255, 255, 255));
    Bar(dc, panel, 650, Whole(650 - (dayTranspiration + dayLeafEvaporation + daySoilEvaporation) * 20000.0),
        MakeRgb(100, 100, 255));
    Bar(dc, panel, 650, Whole(650 - (dayLeafEvaporation + daySoilEvaporation) * 20000.0), MakeRgb(250, 250, 0));

    // Forest.
    Mapping(dc, 250, 132, 1130, 580);
    panel = kForestPanel;
    if (uptake > 0) Segment(dc, panel, m.nUptake, x, uptake, 1, MakeRgb(250, 200, 20));
    if (leafBiomass[0] > 0.0f) Segment(dc, panel, m.upperFoliage, x, upperFoliage, 4, MakeRgb(50, 255, 0));
    if (leafBiomass[1] > 0.0f) Segment(dc, panel, m.underFoliage, x, underFoliage, 2, MakeRgb(0, 150, 0));
    Segment(dc, panel, m.waterStress, x, stress, 1, MakeRgb(250, 80, 0));
    Segment(dc, panel, m.grossPsn, x, gross, 2, MakeRgb(250, 250, 0));
    Segment(dc, panel, m.respiration, x, resp, 1, MakeRgb(50, 150, 200));
    Bar(dc, panel, 650, Whole(650 - dayLitterC), MakeRgb(0, 200, 255));

    // Soil.
    Mapping(dc, 250, 264, 1130, 580);
    panel = kSoilPanel;
    if (firstDay) {
        ZeroLine(dc, panel, 325, MakeRgb(100, 100, 100));
        ZeroLine(dc, panel, 150, MakeRgb(0, 50, 100));
    }
    Segment(dc, panel, m.topMoisture, x, topMoisture, 1, MakeRgb(150, 150, 250));
    Segment(dc, panel, m.deepMoisture, x, deepMoisture, 1, MakeRgb(0, 50, 250));
    Segment(dc, panel, m.temperature2, x, t2, 1, MakeRgb(250, 150, 100));
    Segment(dc, panel, m.temperature4, x, t4, 1, MakeRgb(150, 50, 0));
    Bar(dc, panel, 650, Whole(650 - profileIce * 1000.0), MakeRgb(200, 200, 250));
    if (nAvailable >= 0) Segment(dc, panel, m.availableN, x, nAvailable, 1, MakeRgb(50, 255, 50));
    if (eh5 >= 0 && landType == 1) Segment(dc, panel, m.eh5, x, eh5, 2, MakeRgb(100, 0, 0));
    if (eh3 >= 0 && landType == 1) Segment(dc, panel, m.eh3, x, eh3, 1, MakeRgb(200, 0, 0));
    if (table >= 0 && table <= 650) Segment(dc, panel, m.waterTable, x, table, 2, MakeRgb(100, 255, 255));

    // Carbon gases.
    Mapping(dc, 250, 385, 1130, 580);
    panel = kCarbonGasPanel;
    if (firstDay) ZeroLine(dc, panel, 325, MakeRgb(100, 100, 100));
    if (nee >= 0) Segment(dc, panel, m.netExchange, x, nee, 1, MakeRgb(200, 200, 255));
    if (soilCO2 > 0) Segment(dc, panel, m.soilCO2, x, soilCO2, 2, MakeRgb(255, 255, 200));
    Bar(dc, panel, 650, std::max(0, Whole(650 - dayCH4Flux * 100.0)), MakeRgb(250, 100, 155));

    // Nitrogen gases.
    Mapping(dc, 250, 515, 1130, 560);
    panel = kNitrogenGasPanel;
    Bar(dc, panel, 650, std::max(0, Whole(650 - (dayN2O + dayN2) * 5000.0)), MakeRgb(100, 100, 130));
    Bar(dc, panel, 650, std::max(0, Whole(650 - dayN2O * 5000.0)), MakeRgb(150, 250, 150));
    Bar(dc, panel, 250, std::max(0, Whole(250 - dayNO * 5000.0)), MakeRgb(200, 200, 0));
    m.x = x;

    // The left column: biomass bars, the water table and the soil profile.
    Mapping(dc, 0, 90, 358, 2000);
    const Rect& column = kLeftColumn;
    auto biomassBar = [&dc, &column](int& last, int y, int width, ColorRef color) {
        if (width < last) ClippedFill(dc, column, 5, y, last, 16, kBlack);
        ClippedFill(dc, column, 5, y, width, 15, color);
        last = width;
    };
    biomassBar(m.upperBar, 5, Whole((leafBiomass[0] + woodBiomass[0]) * 0.002), MakeRgb(50, 255, 0));
    biomassBar(m.underBar, 50, Whole((leafBiomass[1] + woodBiomass[1]) * 0.002), MakeRgb(0, 150, 0));
    biomassBar(m.mossBar, 100, Whole(legacyMossC * 0.002), MakeRgb(100, 100, 0));
    const int tableLine = std::max(30, Whole(waterTableDepth * (-100.0) * 420.0 / 150.0 + 150.0));
    ClippedFill(dc, column, 5, m.waterTableLine, 1030, 7, kBlack);
    ClippedFill(dc, column, 5, tableLine, 1030, 5, MakeRgb(100, 150, 100));
    m.waterTableLine = tableLine;

    const bool wetland = landType == 1;
    const double scale = wetland ? 0.005 : 0.04;
    double depth = 0.0;
    for (int l = 1; l <= std::min(layerCount, vesk::forest::kLayerSlots - 1); ++l) {
        const double thickness = wetland ? (l <= floorLayerCount ? 12.0 : layerThickness[l] * 100.0)
                                         : layerThickness[l] * 100.0 * 5.0;
        const int top = Whole(2.5 * depth + 150.0);
        const int height = Whole(2.5 * thickness);
        depth += thickness;
        const int a = Whole((veryLabileLitter[l] + labileLitter[l] + resistantLitter[l]) * scale);
        const int b = Whole((labileHumads[l] + resistantHumads[l] + passiveHumads[l]) * scale);
        const int u = Whole(humus[l] * scale);
        if (a + b + u < profileBarWidth[l]) ClippedFill(dc, column, 5, top, profileBarWidth[l], height, kBlack);
        ClippedFill(dc, column, 5, top, a + b + u, height - 2, MakeRgb(100, 100, 255));
        ClippedFill(dc, column, 5, top, b + u, height - 2, MakeRgb(0, 50, 155));
        ClippedFill(dc, column, 5, top, u, height - 2, MakeRgb(100, 50, 155));
        profileBarWidth[l] = a + b + u;
    }
    doc->FirstViewDrawn();
}

void CForestModel::DrawDailySummary(ForestRunDocument* doc) {
    cumGrossPsnDisplay += dayEcosystemGrossPsn;
    cumAutoResp += dayEcosystemPlantResp;
    cumNPPDisplay = cumGrossPsnDisplay - cumAutoResp;
    // The top floor layer's litter CO2 is left out of the heterotrophic sum.
    cumHeteroResp += dayMineralCO2 + dayFloorCO2;
    cumNEEDisplay += dayNEE;
    cumBiomassProduction +=
        leafGrowth[0] + woodGrowth[0] + rootGrowth[0] + leafGrowth[1] + woodGrowth[1] + rootGrowth[1];
    plantAvailableC = plantC[0] + plantC[1];
    const float denitrification = yearFloorN2O + yearMineralN2O + yearFloorNO + yearMineralNO + yearN2;

    Canvas* canvas = doc != nullptr ? doc->FirstViewCanvas() : nullptr;
    if (canvas == nullptr) return;
    Canvas& dc = *canvas;
    dc.SetMapMode(vesk::platform::kMmText);
    dc.SetViewportOrg(0, 650);
    const vesk::platform::Rect client = dc.ClientRect();
    dc.FillSolidRect(0, 0, client.Width(), client.Height(), kBlack);
    dc.SetBkMode(vesk::platform::kTransparent);
    dc.SetTextColor(MakeRgb(100, 100, 100));
    char text[128];
    auto show = [&](int x, int y, const char* format, double value) {
        std::snprintf(text, sizeof text, format, value);
        dc.TextOut(x, y, text);
    };
    std::snprintf(text, sizeof text, "jday = %d", dayOfYear);
    dc.TextOut(5, 4, text);
    show(100, 4, "GPP         = %7.0f kg C/ha", cumGrossPsnDisplay);
    show(100, 22, "Auto resp = %7.0f", cumAutoResp);
    show(100, 39, "NPP         = %7.0f", cumNPPDisplay);
    show(100, 56, "Hete resp = %7.0f", cumHeteroResp);
    show(100, 73, "NEE         = %7.0f", cumNEEDisplay);
    show(300, 4, "Total biomass prod.= %7.0f kg C/ha", cumBiomassProduction);
    show(300, 22, "Total litter prod.      = %7.0f", cumLitterC);
    show(300, 39, "Plant available C    = %7.0f", plantAvailableC);
    show(550, 4, "mineralization_sum = %7.0f kg N/ha", yearMineralisation);
    show(550, 22, "nitrification_sum      = %7.0f", yearNitrification);
    show(550, 39, "denitrification_sum   = %7.0f", denitrification);
    show(800, 4, "N2O_sum = %7.2f kg N/ha", yearN2O);
    show(800, 22, "NO_sum   = %7.2f", yearNO);
    show(800, 39, "N2_sum   = %7.2f", yearN2);
    doc->FirstViewDrawn();
}

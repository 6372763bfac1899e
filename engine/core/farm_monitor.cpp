// The farm's screen monitor: a board like the field's, drawn below it on the
// caller's view, whose panels follow the farm's climate, feedlot floor and
// gutter, compost, lagoon and digester through the livestock and manure-chain
// years that run before each field-year. DrawFarmMonitorFrame lays out the
// empty board; DrawFarmGasFluxChart adds each day's points and, on the last
// treatment day, the year's gas totals of the farm.

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "../manure/facility_state.h"
#include "farm_monitor.h"
#include "model_class.h"
#include "monitor_board.h"
#include "vesk/platform/exact_format.h"

using vesk::platform::ExactSnprintf;

namespace {

using vesk::facilityState;
using vesk::monitor::Board;
using vesk::monitor::Rgb;
using vesk::monitor::Target;
using vesk::monitor::TargetOf;
using vesk::monitor::ToY;
using vesk::platform::ColorRef;

// The farm board lies under the field's board, which fills the first 640
// device rows, so both stay in view for the whole field-year.
constexpr int kFarmTop = 640;
constexpr int kPanelBottom = 650;

// Rows of a value within a panel: counted down from a base and kept inside
// the panel, so no value can draw over its neighbours.
int Row(float base, float value, float scale) {
    return std::clamp(ToY(base - value * scale), 0, kPanelBottom);
}

struct Curve {
    const char* name;
    ColorRef color;
    int swatchHeight;
};

struct FarmPanel {
    const char* title;
    int labelOriginY;  // device row of the labels' viewport, from the board's top
    int plotOriginY;   // device row of the plot's viewport
    int plotExtentY;
    std::array<Curve, 8> curves;
    int curveCount;
};

constexpr ColorRef kTemperature = Rgb(150, 50, 0);
constexpr ColorRef kMoisture = Rgb(20, 200, 250);
constexpr ColorRef kManure = Rgb(150, 120, 5);
constexpr ColorRef kCO2 = Rgb(200, 0, 0);
constexpr ColorRef kNH3 = Rgb(250, 200, 20);
constexpr ColorRef kCH4 = Rgb(250, 100, 155);
constexpr ColorRef kN2O = Rgb(0, 255, 50);
constexpr ColorRef kN2 = Rgb(255, 255, 255);
constexpr ColorRef kSlurry = Rgb(0, 100, 250);

// The solid-manure panels (floor and gutter, compost) share their curves, and
// so do the slurry stores (lagoon, digester).
constexpr std::array<Curve, 8> kSolidCurves = {{{"temperature", kTemperature, 10},
                                                {"moisture", kMoisture, 10},
                                                {"manure", kManure, 20},
                                                {"CO2", kCO2, 5},
                                                {"NH3", kNH3, 5},
                                                {"CH4", kCH4, 5},
                                                {"N2O", kN2O, 5},
                                                {"N2", kN2, 5}}};
constexpr std::array<Curve, 8> kSlurryCurves = {
    {{"slurry", kSlurry, 20}, {"NH3 flux", kNH3, 5}, {"CH4 flux", kCH4, 5}, {"N2O flux", kN2O, 5}}};

enum Panel { kClimatePanel, kFeedlotPanel, kCompostPanel, kLagoonPanel, kDigesterPanel, kPanelCount };

const std::array<FarmPanel, kPanelCount>& FarmPanels() {
    static const std::array<FarmPanel, kPanelCount> panels = {{
        {"Climate",
         5,
         0,
         580,
         {{{"air temperature", Rgb(255, 0, 0), 5},
           {"precipitation", Rgb(180, 180, 255), 20},
           {"snowpack", Rgb(255, 255, 255), 20},
           {"evaporation", Rgb(250, 0, 250), 20},
           {"wind speed", Rgb(255, 255, 0), 5}}},
         5},
        {"Feeding lot", 135, 127, 580, kSolidCurves, 8},
        {"Compost", 259, 255, 580, kSolidCurves, 8},
        {"Lagoon", 391, 383, 580, kSlurryCurves, 4},
        {"Digester", 523, 523, 400, kSlurryCurves, 4},
    }};
    return panels;
}

// What the curves carry from one day to the next, and the farm's totals of
// the year, in storage that lives as long as the library.
struct FarmContinuity {
    Target target;  // the view the frame was drawn on; empty: nothing to draw
    int previousX[kPanelCount] = {};
    int previousY[kPanelCount][8] = {};
    int monthCounter = 0;
    double co2 = 0.0, ch4 = 0.0, n2o = 0.0, nh3 = 0.0, n2 = 0.0, biofuelCH4 = 0.0;
    char cropSystem[2][vesk::kNameLength] = {};
};

FarmContinuity& Farm() {
    static FarmContinuity state;
    return state;
}

constexpr std::array<int, 12> kMonthTickDays = {1, 31, 59, 90, 121, 151, 182, 213, 243, 274, 304, 335};
constexpr std::array<const char*, 12> kMonthLabels = {"J", "F", "M", "A", "M", "J",
                                                      "J", "A", "S", "O", "N", "D"};

void PlotViewport(Board& b, Panel panel) {
    const FarmPanel& p = FarmPanels()[panel];
    b.Viewport(250, kFarmTop + p.plotOriginY, 1130, p.plotExtentY);
}

// Today's points of one panel: line curves join yesterday's point to today's;
// bar curves stand at yesterday's x. On day 1 the lines start where they are.
struct Point {
    int y;
    bool bar;
    int base;
};

void PlotDay(Board& b, Panel panel, int day, const Point* points, int count) {
    FarmContinuity& s = Farm();
    const FarmPanel& p = FarmPanels()[panel];
    if (day == 1) {
        s.previousX[panel] = 0;
        for (int k = 0; k < count; ++k) s.previousY[panel][k] = points[k].y;
    }
    const int px = s.previousX[panel];
    const int x = 2 * day;
    PlotViewport(b, panel);
    // Bars first, so that no bar hides a line.
    for (int k = 0; k < count; ++k) {
        if (points[k].bar && points[k].y != points[k].base) {
            b.Bar(px, points[k].base, points[k].y, p.curves[k].color);
        }
    }
    for (int k = 0; k < count; ++k) {
        if (!points[k].bar) b.Segment(px, s.previousY[panel][k], x, points[k].y, p.curves[k].color);
        s.previousY[panel][k] = points[k].y;
    }
    s.previousX[panel] = x;
}

Point Line(int y) { return {y, false, 0}; }
Point BarFrom(int base, int y) { return {y, true, base}; }

}  // namespace

namespace vesk {

namespace {
RunControl* gFarmMonitorControl = nullptr;
const char* gFarmMonitorCropSystem = "";
}  // namespace

ScopedFarmMonitor::ScopedFarmMonitor(RunControl* runControl, const char* cropSystem) {
    gFarmMonitorControl = runControl;
    gFarmMonitorCropSystem = cropSystem != nullptr ? cropSystem : "";
    Farm().target = {};
}

// Whatever way the set-up ends, no later drawing may reach a view that the
// caller may already have released.
ScopedFarmMonitor::~ScopedFarmMonitor() {
    gFarmMonitorControl = nullptr;
    gFarmMonitorCropSystem = "";
    Farm().target = {};
}

RunControl* FarmMonitorControl() { return gFarmMonitorControl; }
const char* FarmMonitorCropSystem() { return gFarmMonitorCropSystem; }

}  // namespace vesk

void modelClass::DrawFarmMonitorFrame(RunControl* runControl, const char* title2, const char* name, int regionFlag,
                                      int shownYear, const char* cropSystem) {
    FarmContinuity& s = Farm();
    s.target = TargetOf(runControl);
    if (!s.target) return;
    s.co2 = s.ch4 = s.n2o = s.nh3 = s.n2 = s.biofuelCH4 = 0.0;
    s.monthCounter = 0;
    ExactSnprintf(s.cropSystem[0], sizeof s.cropSystem[0], "%s", cropSystem != nullptr ? cropSystem : "");
    ExactSnprintf(s.cropSystem[1], sizeof s.cropSystem[1], "%s", name != nullptr ? name : "");

    Board b(*s.target.canvas);
    auto& c = b.canvas();
    s.target.view->Enable(true);
    b.Mapping();

    // The black board, a left column and five panels, as the field's board.
    b.Viewport(0, kFarmTop, 1500, 1500);
    b.Fill(0, 0, 1020, 1280, Rgb(0, 0, 0));
    const ColorRef grid = Rgb(200, 200, 200);
    b.Fill(245, 0, 4, 1280, grid);
    b.Fill(802, 0, 4, 1280, grid);
    b.Fill(0, 160, 248, 4, grid);
    for (int y : {256, 512, 768, 1024}) b.Fill(248, y, 770, 4, grid);
    c.SetBkMode(vesk::platform::kTransparent);
    b.TextColor(grid);

    b.Viewport(0, kFarmTop, 365, 400);
    b.NameYearPanel(title2, name, regionFlag, shownYear, "Crop: ");

    for (const FarmPanel& panel : FarmPanels()) {
        b.Viewport(260, kFarmTop + panel.labelOriginY, 1130, 600);
        b.TextColor(Rgb(100, 100, 100));
        b.Text(740, 10, panel.title);
        b.TextColor(Rgb(150, 150, 150));
        // Up to eight curves share the panel's height.
        const bool crowded = panel.curveCount > 6;
        for (int k = 0; k < panel.curveCount; ++k) {
            const Curve& curve = panel.curves[k];
            const int y = crowded ? 72 + 62 * k : 100 + 80 * k;
            b.Text(740, y, curve.name);
            b.Fill(900, y + 20, 70, curve.swatchHeight, curve.color);
        }
    }
}

void modelClass::DrawFarmGasFluxChart(int stage, int lot) {
    FarmContinuity& s = Farm();
    if (!s.target) return;
    Board b(*s.target.canvas);
    b.Mapping();
    const vesk::FacilityState& f = facilityState;
    const int d = julianDay;
    const int n = layerCount;
    auto manureC = [this](int slot) {
        return layerVeryLabileLitterC[slot] + layerLabileLitterC[slot] + layerResistantLitterC[slot] +
               layerLabileMicrobeC[slot] + layerResistantMicrobeC[slot] + layerLabileHumadsC[slot] +
               layerResistantHumadsC[slot] + layerHumusC[slot] + layerDOC[slot];
    };

    if (stage == vesk::kFarmFeedlotDay) {
        const float entericCH4 = f.entericCH4Day[1] + f.entericCH4Day[2] + f.entericCH4Day[3];
        const float entericN2O = f.entericN2ODay[1] + f.entericN2ODay[2] + f.entericN2ODay[3];
        const float co2 = f.floorCO2 + f.gutterCO2 + f.animalRespirationC;
        const float ch4 = f.floorCH4 + f.gutterCH4 + entericCH4;
        const float n2o = f.floorN2O + f.gutterN2O + entericN2O;
        const float entericNH3 = f.entericNH3Day[1] + f.entericNH3Day[2] + f.entericNH3Day[3];
        const float nh3 = f.floorNH3 + f.gutterNH3 + entericNH3;
        const float n2 = f.floorN2 + f.gutterN2;
        s.co2 += co2;
        s.ch4 += ch4;
        s.n2o += n2o;
        s.nh3 += nh3;
        s.n2 += n2;

        // The weather is the same for every feedlot: the first draws it.
        if (lot == 1) {
            const Point climate[] = {Line(Row(325.0f, dayTMean, 7.0f)), BarFrom(0, Row(0.0f, -dayRain, 2000.0f)),
                                     BarFrom(650, Row(650.0f, snowpack, 2500.0f)),
                                     BarFrom(650, Row(650.0f, dayPET, 10000.0f)),
                                     Line(Row(650.0f, dayWindSpeed, 20.0f))};
            if (d == 1) {
                PlotViewport(b, kClimatePanel);
                b.Segment(0, 325, 730, 325, Rgb(100, 100, 100));
            }
            PlotDay(b, kClimatePanel, d, climate, 5);
        }
        const int floor = n + 1;
        const int gutter = n + 8;
        const Point lotDay[] = {Line(Row(325.0f, layerTemp[floor], 7.0f)),
                                Line(Row(650.0f, layerWfps[floor], 500.0f)),
                                BarFrom(650, Row(650.0f, manureC(floor) + manureC(gutter), 0.2f)),
                                Line(Row(650.0f, f.floorCO2 + f.gutterCO2, 10.0f)),
                                Line(Row(650.0f, nh3, 300.0f)),
                                Line(Row(650.0f, ch4, 10.0f)),
                                BarFrom(650, Row(650.0f, n2o, 1000.0f)),
                                BarFrom(650, Row(650.0f, n2, 1000.0f))};
        PlotDay(b, kFeedlotPanel, d, lotDay, 8);
        return;
    }

    // A treatment day of the manure-chain year.
    s.co2 += f.compostCO2 + f.lagoonCO2 + f.digesterCO2;
    s.ch4 += f.compostCH4 + f.lagoonCH4;
    s.n2o += f.compostN2O + f.lagoonN2O + f.digesterN2O;
    s.nh3 += f.compostNH3 + f.lagoonNH3 + f.digesterNH3;
    s.n2 += f.compostN2 + f.lagoonN2 + f.digesterN2;
    s.biofuelCH4 += f.digesterCH4;

    const int compost = n + 4;
    const Point compostDay[] = {Line(Row(325.0f, layerTemp[compost], 7.0f)),
                                Line(Row(650.0f, layerWfps[compost], 500.0f)),
                                BarFrom(650, Row(650.0f, manureC(compost), 0.2f)),
                                Line(Row(650.0f, f.compostCO2, 10.0f)),
                                Line(Row(650.0f, f.compostNH3, 300.0f)),
                                Line(Row(650.0f, f.compostCH4, 10.0f)),
                                BarFrom(650, Row(650.0f, f.compostN2O, 1000.0f)),
                                BarFrom(650, Row(650.0f, f.compostN2, 1000.0f))};
    PlotDay(b, kCompostPanel, d, compostDay, 8);

    // Slurry in m3 of water; the fluxes in kg C or N.
    const int lagoon = n + 5;
    const Point lagoonDay[] = {BarFrom(650, Row(650.0f, static_cast<float>(layerWater[lagoon]) / 1000.0f, 1.0f)),
                               Line(Row(650.0f, f.lagoonNH3, 300.0f)), Line(Row(650.0f, f.lagoonCH4, 100.0f)),
                               Line(Row(650.0f, f.lagoonN2O, 5000.0f))};
    PlotDay(b, kLagoonPanel, d, lagoonDay, 4);
    const int digester = n + 6;
    const Point digesterDay[] = {
        BarFrom(650, Row(650.0f, static_cast<float>(layerWater[digester]) / 1000.0f, 1.0f)),
        Line(Row(650.0f, f.digesterNH3, 300.0f)), Line(Row(650.0f, f.digesterCH4, 10.0f)),
        Line(Row(650.0f, f.digesterN2O, 5000.0f))};
    PlotDay(b, kDigesterPanel, d, digesterDay, 4);

    // Month letters under the bottom panel.
    PlotViewport(b, kDigesterPanel);
    b.canvas().SetBkMode(vesk::platform::kTransparent);
    b.TextColor(Rgb(200, 200, 200));
    if (d == 1) s.monthCounter = 0;
    if (s.monthCounter < static_cast<int>(kMonthTickDays.size()) && d == kMonthTickDays[s.monthCounter]) {
        const int x = 2 * d;
        b.Fill(x - 1, 660, 2, 85, Rgb(200, 200, 200));
        b.Text(x + 20, 750, kMonthLabels[s.monthCounter]);
        ++s.monthCounter;
    }

    if (d != vesk::kDaysPerYear) return;
    // The year's totals in the left column.
    b.Viewport(0, kFarmTop, 365, 400);
    b.TextColor(Rgb(200, 200, 200));
    b.Text(40, 1350, "Farm gas flux (kg C or N)");
    const struct {
        const char* format;
        double value;
    } totals[] = {{"CO2          %d", s.co2},         {"CH4          %d", s.ch4}, {"N2O          %d", s.n2o},
                  {"NH3          %d", s.nh3},         {"N2          %d", s.n2},
                  {"Biofuel_CH4          %d", s.biofuelCH4}};
    char text[3 * vesk::kNameLength + 32];
    int y = 1550;
    for (const auto& t : totals) {
        const double shown = std::clamp(t.value, -2.0e9, 2.0e9);  // an int whatever the farm
        ExactSnprintf(text, sizeof text, t.format, static_cast<int>(shown));
        b.Text(40, y, text);
        y += 150;
    }
    ExactSnprintf(text, sizeof text, "  Crop system:%s  %s", s.cropSystem[0], s.cropSystem[1]);
    b.Text(0, y + 50, text);
}

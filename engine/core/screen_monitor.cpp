// The screen monitor: a live picture of the field-year drawn on the caller's
// view. ShowMonitorYear lays out the empty board at the set-up of each
// field-year; DrawMonitorDay adds one step per simulated day.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "model_class.h"
#include "monitor_board.h"
#include "vesk/platform/canvas.h"
#include "vesk/platform/exact_format.h"

using vesk::platform::ExactSnprintf;

namespace {

using vesk::monitor::Board;
using vesk::monitor::Rgb;
using vesk::monitor::Target;
using vesk::monitor::TargetOf;
using vesk::monitor::ToY;
using vesk::platform::Canvas;
using vesk::platform::ColorRef;

// Keeps a y at zero or above. The scaled expressions below fall under zero once a value is large,
// as with 300 of NH4 at 2.5 units each, which gives 650 - 750 = -100.
int AtLeastZero(int y) { return y < 0 ? 0 : y; }

// Pixel lengths laid end to end, added wide and clamped: each is clamped
// already, but a damaged pool of a billion pixels three times over would
// overflow an int.
int Stacked(std::initializer_list<int> lengths) {
    // The lengths are summed as long long, so three lengths near the int limit add without
    // wrapping. The sum is clamped back into int range: three lengths of 1,000,000,000 sum to
    // 3,000,000,000 and give 2,147,483,647.
    long long sum = 0;
    for (int length : lengths) sum += length;
    return static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// One filled legend rectangle in the panel's viewport units, passed to Board::Fill as x, y, width,
// height and colour.
struct Swatch {
    int x, y, w, h;
    ColorRef color;
};

// A legend entry. Only the first swatchCount swatches are drawn; the rest stay value-initialized.
struct PanelLabel {
    const char* text;
    int y;
    std::array<Swatch, 3> swatches;
    int swatchCount;
};

// One graph panel: its viewport origin, its title, and the first labelCount entries of labels.
struct GraphPanel {
    int originX, originY;
    const char* title;
    std::array<PanelLabel, 6> labels;
    int labelCount;
};

// Builds a label with a single swatch. The two spare slots stay empty and swatchCount is 1, so
// they are never drawn.
PanelLabel Label(const char* text, int y, Swatch s) { return {text, y, {s, {}, {}}, 1}; }

// Built once, on the first call, as a function-local static. ShowMonitorYear draws the five panels
// in this order, top to bottom by originY.
const std::array<GraphPanel, 5>& GraphPanels() {
    static const std::array<GraphPanel, 5> panels = {{
        {260, 5, "Climate",
         {{Label("air temperature", 100, {900, 150, 70, 5, Rgb(255, 0, 0)}),
           Label("precipitation", 180, {935, 200, 2, 50, Rgb(180, 180, 255)}),
           Label("snowpack", 260, {935, 280, 2, 50, Rgb(255, 255, 255)}),
           Label("evaporation", 340, {935, 360, 2, 50, Rgb(250, 0, 250)}),
           Label("transpiration", 420, {935, 440, 2, 50, Rgb(100, 0, 250)})}},
         5},
        {260, 135, "Crop",
         {{Label("water stress", 100, {900, 150, 70, 5, Rgb(100, 100, 255)}),
           Label("N stress", 180, {900, 230, 70, 5, Rgb(150, 50, 0)}),
           Label("N uptake", 260, {900, 310, 70, 10, Rgb(220, 250, 55)}),
           PanelLabel{"biomass",
                      340,
                      {Swatch{900, 370, 70, 20, Rgb(250, 200, 50)}, Swatch{900, 390, 70, 20, Rgb(10, 250, 50)},
                       Swatch{900, 410, 70, 20, Rgb(10, 100, 50)}},
                      3},
           Label("stub", 420, {900, 470, 70, 10, Rgb(255, 255, 170)})}},
         5},
        {260, 259, "Soil",
         {{Label("temperature", 100, {900, 150, 70, 10, Rgb(150, 50, 0)}),
           Label("moisture", 180, {900, 230, 70, 10, Rgb(20, 200, 250)}),
           Label("NH4+", 260, {900, 310, 70, 5, Rgb(250, 0, 0)}),
           Label("NO3-", 340, {900, 390, 70, 5, Rgb(255, 255, 0)}),
           Label("Eh", 420, {900, 470, 70, 10, Rgb(150, 150, 200)}),
           Label("Water table", 500, {900, 530, 70, 10, Rgb(0, 0, 255)})}},
         6},
        {260, 391, "Microbial activity",
         {{Label("decomposition", 100, {900, 150, 70, 5, Rgb(150, 0, 0)}),
           Label("nitrification", 180, {900, 230, 70, 5, Rgb(150, 120, 5)}),
           Label("denitrification", 260, {900, 310, 70, 10, Rgb(100, 255, 180)}),
           Label("methanogenesis", 340, {900, 390, 70, 10, Rgb(0, 100, 200)}),
           Label("methanotrophy", 420, {900, 470, 70, 5, Rgb(0, 150, 150)})}},
         5},
        {260, 523, "Gas flux",
         {{Label("N2O", 100, {935, 120, 2, 50, Rgb(0, 255, 50)}),
           Label("NO", 180, {935, 200, 2, 50, Rgb(0, 100, 250)}),
           Label("N2", 260, {935, 280, 2, 50, Rgb(255, 255, 255)}),
           Label("CH4", 340, {900, 390, 70, 10, Rgb(250, 100, 155)}),
           Label("NH3", 420, {900, 470, 70, 5, Rgb(250, 200, 20)})}},
         5},
    }};
    return panels;
}

// What the graphs carry from one day to the next. It outlives the model
// objects, as the graphs span the whole year while each field-year has its
// own object; day 1 starts it afresh.
struct Continuity {
    // Yesterday's x, that is twice yesterday's day number; 0 again on day 1.
    int previousX = 0;
    // Index into kMonthTickDays of the next tick still to draw. It is reset on day 1 and stops
    // advancing at 12.
    int monthCounter = 0;
    int airTempY = 0;
    // Per crop slot.
    int waterStressY[vesk::kCropSlots] = {};
    int nStressY[vesk::kCropSlots] = {};
    int nUptakeY[vesk::kCropSlots] = {};
    // Soil panel.
    int moistureY = 0;
    int waterTableY = 0;
    int ehY = 0;
    int soilTempY = 0;
    int nh4Y = 0;
    int no3Y = 0;
    // Microbial panel.
    int decompositionY = 0;
    int methanogenesisY = 0;
    int methanotrophyY = 0;
    int nitrificationY = 0;
    int denitrificationY = 0;
    // Gas panel.
    int nh3Y = 0;
    int ch4Y = 0;
};

// One Continuity for the whole program, shared by every modelClass object. Only day 1, or a crop's
// first day, seeds its values again.
Continuity& MonitorContinuity() {
    static Continuity state;
    return state;
}

// Day numbers compared with julianDay to place each month's tick. They ascend and pair by index
// with kMonthLabels.
constexpr std::array<int, 12> kMonthTickDays = {1, 31, 59, 90, 121, 151, 182, 213, 243, 274, 304, 335};
constexpr std::array<const char*, 12> kMonthLabels = {"J", "F", "M", "A", "M", "J",
                                                      "J", "A", "S", "O", "N", "D"};

// A layer index from a depth over the top layer's thickness, kept on the
// profile: a thick top layer would give slot 0, which is no layer, and a very
// thin one an index past the profile or the table.
int ShownLayer(double depth, float topThickness, int layerCount) {
    // The result is kept within [1, kLayerSlots - 1] and within the profile. For example, depth
    // 0.05 over a top layer of 0.02 gives ratio 2.5, so layer 2. A top layer of 0.1 gives ratio
    // 0.5, raised to layer 1. A top layer of 0.001 gives ratio 50, lowered to the last layer.
    const int last = std::clamp(layerCount, 1, vesk::kLayerSlots - 1);
    // The negated test also sends zero, negative and NaN thicknesses to layer 1, before any
    // division.
    if (!(topThickness > 0.0f)) return 1;
    const double ratio = depth / topThickness;
    // The negated test catches an infinite or NaN ratio as well as a large one.
    if (!(ratio < last)) return last;
    return std::max(1, static_cast<int>(ratio));
}

// strnlen stops at capacity, so a name that fills its array without a terminator is cut there
// rather than read past. The text must not be null.
std::string_view BoundedText(const char* text, std::size_t capacity) {
    return {text, strnlen(text, capacity)};
}

}  // namespace

// Draws nothing when the run control gives no target. The numbered steps lay out the board that
// DrawMonitorDay then draws into.
void modelClass::ShowMonitorYear(RunControl* runControl, const char* /*title1*/, const char* title2,
                                 const char* name, int regionFlag, int shownYear) {
    const Target target = TargetOf(runControl);
    if (!target) return;
    Board b(*target.canvas);
    Canvas& c = b.canvas();

    // 1.
    target.view->Enable(true);
    (void)target.view->ClientRect();
    b.Mapping();
    // The caller's brush is saved here, and step 7 selects it again once the layout is drawn.
    const vesk::platform::Brush previousBrush = c.State().brush;
    c.SelectBrush(Rgb(200, 0, 0));

    // 2. The black board and its grid.
    b.Viewport(0, 0, 1500, 1500);
    // A black board with 4-unit grid lines. The two verticals split the text column from the
    // graphs, and the horizontals at 256, 512, 768 and 1024 divide the graph side into the five
    // panel bands.
    b.Fill(0, 0, 1020, 1280, Rgb(0, 0, 0));
    const ColorRef grid = Rgb(200, 200, 200);
    b.Fill(245, 0, 4, 1280, grid);
    b.Fill(802, 0, 4, 1280, grid);
    b.Fill(0, 160, 248, 4, grid);
    b.Fill(0, 1050, 248, 4, grid);
    b.Fill(248, 256, 770, 4, grid);
    b.Fill(248, 512, 770, 4, grid);
    b.Fill(248, 768, 770, 4, grid);
    b.Fill(248, 1024, 770, 4, grid);
    // With a transparent background, text is drawn without a box over the grid and the black
    // board.
    c.SetBkMode(vesk::platform::kTransparent);
    b.TextColor(grid);

    // 3. Text panel.
    b.Viewport(0, 0, 365, 400);
    // The same viewport is used for DrawMonitorDay's day counter, which blacks out and rewrites
    // the number next to this "Day: " label each day.
    b.NameYearPanel(title2, name, regionFlag, shownYear, "Day: ");

    // 4. Graph panels with their legends.
    for (const GraphPanel& panel : GraphPanels()) {
        b.Viewport(panel.originX, panel.originY, 1130, 600);
        b.TextColor(Rgb(100, 100, 100));
        b.Text(740, 10, panel.title);
        b.TextColor(Rgb(150, 150, 150));
        for (int i = 0; i < panel.labelCount; ++i) {
            const PanelLabel& label = panel.labels[i];
            b.Text(740, label.y, label.text);
            for (int k = 0; k < label.swatchCount; ++k) {
                const Swatch& s = label.swatches[k];
                b.Fill(s.x, s.y, s.w, s.h, s.color);
            }
        }
    }

    // 5. Depth scale of the profile panel.
    b.Viewport(0, 85, 365, 2000);
    b.TextColor(Rgb(150, 150, 150));
    // Six depth labels, 120 units apart. They use the same viewport as the soil profile that
    // DrawMonitorDay redraws each day.
    static constexpr const char* kDepths[] = {"0", "20", "40", "60", "80", "100"};
    for (int i = 0; i < 6; ++i) b.Text(10, 20 + 120 * i, kDepths[i]);

    // 6. Profile legend.
    b.Viewport(0, 525, 365, 620);
    // The profile's legend. The litter, humads, humus and available N colours are the ones
    // DrawMonitorDay uses for the layer bars and the yellow N line.
    static constexpr Swatch kProfileSwatches[] = {
        {700, 50, 150, 50, Rgb(0, 200, 0)},     {700, 130, 150, 50, Rgb(150, 50, 0)},
        {700, 210, 150, 50, Rgb(100, 100, 255)}, {700, 290, 150, 50, Rgb(0, 50, 155)},
        {700, 370, 150, 50, Rgb(100, 50, 155)},  {700, 450, 150, 5, Rgb(255, 255, 0)},
    };
    for (const Swatch& s : kProfileSwatches) b.Fill(s.x, s.y, s.w, s.h, s.color);
    static constexpr const char* kProfileLabels[] = {"crop", "stub", "litter", "humads", "humus", "available N"};
    // The labels step 80 units, the same spacing as the swatches above.
    for (int i = 0; i < 6; ++i) b.Text(25, 5 + 80 * i, kProfileLabels[i]);

    // 7.
    c.SelectBrush(previousBrush);
}

// Reads the day's model values and extends every graph by one step. Each step runs from (px,
// stored y) to (x, today's y), after which the stored y is replaced. Since x is twice the day
// number, day 365 ends at 730, the length of the baseline drawn on day 1.
void modelClass::DrawMonitorDay(RunControl* runControl, int /*regionFlag*/, int /*mode*/,
                                const char* /*caseName*/) {
    const Target target = TargetOf(runControl);
    if (!target) return;
    Board b(*target.canvas);
    Continuity& s = MonitorContinuity();

    const int d = julianDay;
    const int x = 2 * d;
    // Day 1 starts the year afresh. Each panel below also seeds its stored ys on day 1, so the
    // first segment of each line is flat, running from 0 to 2.
    if (d == 1) {
        s.previousX = 0;
        s.monthCounter = 0;
    }
    // Read before step 9 stores today's x, so every section draws from yesterday's x.
    const int px = s.previousX;

    // 1.
    b.Mapping();
    b.TextColor(Rgb(200, 200, 200));

    // 2. Day counter.
    b.Viewport(0, 0, 365, 400);
    // Blacks out yesterday's number before the new one is written; 16 bytes hold any int with its
    // sign and terminator.
    b.Fill(345, 395, 150, 125, Rgb(0, 0, 0));
    char text[16];
    ExactSnprintf(text, sizeof text, "%d", d);
    b.Text(350, 400, text);

    // 3. Climate.
    b.Viewport(250, 0, 1130, 580);
    // 7 units per degree below the 325 baseline. For example, a mean of 10 degrees gives 255 and 0
    // degrees lies on the baseline.
    const int airTempY = ToY(325.0f - dayTMean * 7.0f);
    if (d == 1) {
        b.Segment(0, 325, 730, 325, Rgb(100, 100, 100));
        s.airTempY = airTempY;
    }
    b.Segment(px, s.airTempY, x, airTempY, Rgb(255, 0, 0));
    s.airTempY = airTempY;
    // The evaporation-plus-transpiration bar is drawn first and evaporation over it, so only the
    // purple part left above shows transpiration. For example, evaporation of 0.002 reaches 650 -
    // 20 = 630.
    b.Bar(px, 0, ToY(dayRain * 2000.0f), Rgb(180, 180, 255));
    b.Bar(px, 650, ToY(650.0f - snowpack * 2500.0f), Rgb(255, 255, 255));
    b.Bar(px, 650, ToY(650.0f - (dayTranspiration + dayEvaporation) * 10000.0f), Rgb(100, 0, 250));
    b.Bar(px, 650, ToY(650.0f - dayEvaporation * 10000.0f), Rgb(250, 0, 250));

    // 4. Crops.
    b.Viewport(250, 127, 1130, 580);
    // The scale for all crop and stubble carbon bars. A total of 1000 draws 50 units at 0.05 but 3
    // units at 0.003.
    const float scale = landUse == 6 ? 0.003f : 0.05f;
    // The member currentCrop is the loop variable. After the loop it holds cropCount + 1, or the
    // slot where the loop broke.
    for (currentCrop = 1; currentCrop <= cropCount; ++currentCrop) {
        const int i = currentCrop;
        if (i >= vesk::kCropSlots) break;  // never past the crop table
        // A crop with no days yet is skipped, and its stored ys are left as they were.
        if (cropDayCount[i] <= 0) continue;
        const int waterStressY = ToY(150.0f - cropWaterStress[i] * 100.0f);
        const int nStressY = ToY(280.0f - cropNStress[i] * 100.0f);
        const int nUptakeY = ToY(650.0f - cropNFromSoil[i] * 50.0f);
        // On a crop's first day, its lines are seeded with today's ys so they start flat.
        if (cropDayCount[i] == 1) {
            s.waterStressY[i] = waterStressY;
            s.nStressY[i] = nStressY;
            s.nUptakeY[i] = nUptakeY;
        }
        // The name is written on a crop's first day, or on day 1 for a crop flagged as carried
        // over.
        if (cropDayCount[i] == 1 || (d == 1 && cropCarriedOver[i] == 1)) {
            b.TextColor(Rgb(250, 250, 250));
            b.canvas().SetBkMode(vesk::platform::kTransparent);
            b.Text(px, 250, BoundedText(cropName[i], vesk::kCropNameLength));
        }
        // Four bars are drawn largest first: grain+leaf+stem+root, leaf+stem+root, stem+root, then
        // root. Each one covers the previous, leaving one coloured band per part.
        b.Bar(px, 650, ToY(650.0f - (cropLeafC[i] + cropStemC[i] + cropRootC[i] + cropGrainC[i]) * scale),
              Rgb(250, 200, 50));
        b.Bar(px, 650, ToY(650.0f - (cropLeafC[i] + cropStemC[i] + cropRootC[i]) * scale), Rgb(10, 250, 50));
        b.Bar(px, 650, ToY(650.0f - (cropStemC[i] + cropRootC[i]) * scale), Rgb(5, 125, 25));
        b.Bar(px, 650, ToY(650.0f - cropRootC[i] * scale), Rgb(10, 100, 50));
        b.Segment(px, s.waterStressY[i], x, waterStressY, Rgb(150, 150, 255));
        b.Segment(px, s.nStressY[i], x, nStressY, Rgb(150, 50, 0));
        if (nUptakeY > 0) b.Segment(px, s.nUptakeY[i], x, nUptakeY, Rgb(220, 250, 55));
        s.waterStressY[i] = waterStressY;
        s.nStressY[i] = nStressY;
        s.nUptakeY[i] = nUptakeY;
    }
    b.Bar(px, 650, ToY(650.0f - (stubbleC[0] + stubbleC[1] + stubbleC[2]) * scale), Rgb(255, 255, 170));
    // Event markers are drawn at today's x, not px. Where several events fall on one day, the
    // later fills cover the earlier ones; grazing draws a shorter mark.
    if (fertilizedToday == 1) b.Fill(x, 15, 4, 50, Rgb(0, 250, 0));
    if (manureEffectOn == 1.0f) b.Fill(x, 15, 4, 50, Rgb(250, 250, 0));
    if (grazedToday == 1) b.Fill(x, 20, 4, 23, Rgb(70, 150, 100));
    if (tilledToday == 1) b.Fill(x, 15, 4, 50, Rgb(150, 50, 200));

    // 5. Soil.
    b.Viewport(250, 255, 1130, 580);
    // The layers shown for moisture and soil temperature: those at depths 0.05 and 0.1, with
    // layerDepth[1] taken as the top layer's thickness.
    const int l5 = ShownLayer(0.05, layerDepth[1], layerCount);
    const int l10 = ShownLayer(0.1, layerDepth[1], layerCount);
    float nh4 = 0.0f;
    float no3 = 0.0f;
    // Bounded so the sums and the profile below stay inside the layer tables.
    const int layers = std::min(layerCount, vesk::kLayerSlots - 1);
    for (int i = 1; i <= layers; ++i) {
        nh4 += layerNH4[i] + layerExchNH4[i];
        no3 += layerNO3[i];
    }
    // Floored at -1, so the water-table line never lies below 325 + 350 = 675. For example, -3 is
    // drawn as -1, at 675.
    const float waterTable = std::max(waterTableDepth, -1.0f);
    const int moistureY = ToY(650.0f - layerWfps[l5] * 500.0f);
    const int waterTableY = ToY(325.0f - waterTable * 350.0f);
    const int ehY = ToY(200.0f - monitorEh * 0.25f);
    const int soilTempY = ToY(325.0f - layerTemp[l10] * 7.0f);
    const int nh4Y = AtLeastZero(ToY(650.0f - nh4 * 2.5f));
    const int no3Y = AtLeastZero(ToY(650.0f - no3 * 2.5f));
    if (d == 1) {
        s.moistureY = moistureY;
        s.waterTableY = waterTableY;
        s.ehY = ehY;
        s.soilTempY = ToY(325.0f - layerTemp[l5] * 7.0f);
        s.nh4Y = nh4Y;
        s.no3Y = no3Y;
    }
    b.Segment(px, s.moistureY, x, moistureY, Rgb(20, 200, 250));
    b.Segment(px, s.waterTableY, x, waterTableY, Rgb(0, 0, 255), 2);
    b.Segment(px, s.ehY, x, ehY, Rgb(150, 150, 200));
    b.Segment(px, s.soilTempY, x, soilTempY, Rgb(150, 50, 0));
    b.Bar(px, 650, ToY(650.0f - profileIce * 1000.0f), Rgb(180, 180, 255));
    b.Bar(px, 650, AtLeastZero(ToY(650.0f - dayWaterLeaching * 10000.0f)), Rgb(0, 100, 250));
    b.Segment(px, s.nh4Y, x, nh4Y, Rgb(255, 0, 0));
    b.Segment(px, s.no3Y, x, no3Y, Rgb(255, 255, 0));
    s.moistureY = moistureY;
    s.waterTableY = waterTableY;
    s.ehY = ehY;
    s.soilTempY = soilTempY;
    s.nh4Y = nh4Y;
    s.no3Y = no3Y;

    // 6. Microbial activity.
    b.Viewport(250, 383, 1130, 580);
    if (d == 1) {
        s.decompositionY = ToY(650.0f - dayHeteroRespiration * 1.5f);
        s.methanogenesisY = ToY(650.0f - dayCH4Production * 10.0f);
        s.methanotrophyY = ToY(650.0f - dayCH4Oxidation * 10.0f);
        s.nitrificationY = ToY(550.0f - dayNitrification * 50.0f);
        s.denitrificationY = ToY(650.0f - dayDenitrification * 150.0f);
    }
    const int decompositionY = ToY(650.0f - dayHeteroRespiration * 1.5f);
    const int methanogenesisY = AtLeastZero(ToY(650.0f - dayCH4Production * 10.0f));
    const int methanotrophyY = ToY(650.0f - dayCH4Oxidation * 10.0f);
    const int nitrificationY = AtLeastZero(ToY(550.0f - dayNitrification * 20.0f));
    const int denitrificationY = AtLeastZero(ToY(650.0f - dayDenitrification * 20.0f));
    b.Segment(px, s.decompositionY, x, decompositionY, Rgb(150, 0, 0));
    // Drawn only when there is production and the y is positive, but the stored y is updated
    // either way.
    if (dayCH4Production > 0.0f && methanogenesisY > 0) {
        b.Segment(px, s.methanogenesisY, x, methanogenesisY, Rgb(0, 100, 200), 2);
    }
    // Drawn only above 0.1; as with methanogenesis, the stored y is updated regardless.
    if (dayCH4Oxidation > 0.1f) b.Segment(px, s.methanotrophyY, x, methanotrophyY, Rgb(0, 150, 150));
    b.Segment(px, s.nitrificationY, x, nitrificationY, Rgb(150, 120, 5));
    b.Segment(px, s.denitrificationY, x, denitrificationY, Rgb(100, 255, 180));
    s.decompositionY = decompositionY;
    s.methanogenesisY = methanogenesisY;
    s.methanotrophyY = methanotrophyY;
    s.nitrificationY = nitrificationY;
    s.denitrificationY = denitrificationY;

    // 7. Gas fluxes.
    b.Viewport(250, 523, 1130, 400);
    const int nh3Y = AtLeastZero(ToY(650.0f - (dayNH3FluxSoil + dayNH3FluxOther) * 100.0f));
    const int ch4Y = AtLeastZero(ToY(650.0f - dayCH4Flux * 50.0f));
    if (d == 1) {
        s.nh3Y = nh3Y;
        s.ch4Y = ch4Y;
    }
    b.Segment(px, s.nh3Y, x, nh3Y, Rgb(250, 200, 20));
    // The N2O+N2 bar is drawn in white first, then N2O in green over it, so the white remainder
    // shows N2. For example, N2O 0.02 and N2 0.01 reach 620 in white and 630 in green.
    if (dayN2OFlux + dayN2Flux > 0.0f) {
        b.Bar(px, 650, AtLeastZero(ToY(650.0f - (dayN2OFlux + dayN2Flux) * 1000.0f)), Rgb(255, 255, 255));
    }
    if (dayN2OFlux > 0.0f) b.Bar(px, 650, AtLeastZero(ToY(650.0f - dayN2OFlux * 1000.0f)), Rgb(0, 255, 0));
    if (dayNOFlux > 0.0f) b.Bar(px, 250, AtLeastZero(ToY(250.0f - dayNOFlux * 1000.0f)), Rgb(0, 100, 250));
    // The CH4 bar spans from yesterday's y to today's, drawn 2 units wide.
    if (dayCH4Flux > 0.0f) b.Bar(px, s.ch4Y, ch4Y, Rgb(250, 100, 155), 2);
    s.nh3Y = nh3Y;
    s.ch4Y = ch4Y;

    // 8. Month ticks. After December the counter points past the last tick
    // day; the comparison stays on the last entry rather than reading past
    // the table, and no later day matches it again.
    b.TextColor(Rgb(200, 200, 200));
    b.canvas().SetBkMode(vesk::platform::kTransparent);
    // For example, after December the counter is 12. tick becomes 11, and the second test fails,
    // so no tick is drawn again.
    const int tick = std::min(s.monthCounter, static_cast<int>(kMonthTickDays.size()) - 1);
    if (d == kMonthTickDays[tick] && s.monthCounter < static_cast<int>(kMonthTickDays.size())) {
        // The tick goes at yesterday's x, the day's left edge.
        b.Fill(px - 1, 660, 2, 85, Rgb(200, 200, 200));
        b.Text(px + 20, 750, kMonthLabels[tick]);
        ++s.monthCounter;
    }

    // 9.
    s.previousX = x;

    // 10. Soil profile: C pools and available N of every layer.
    b.Viewport(0, 85, 358, 2000);
    // The whole profile is blacked out and every layer redrawn each day.
    b.Fill(120, 35, 910, 600, Rgb(0, 0, 0));
    // Layers stack downward from 34; each starts 2 units below the end of the previous one.
    int y = 34;
    for (int i = 1; i <= layers; ++i) {
        const int height = ToY(layerDepth[i] * 475.0f);
        float c = 0.0f;
        // Layers with texture 12 or above use a fixed factor. Otherwise the factor is 20000 over
        // the soil mass: a mass of 400,000 gives 0.05, so 2000 of litter C draws 100 units wide.
        if (layerTexture[i] >= 12) {
            c = 0.025f;
        } else if (layerSoilMass[i] > 0.0f) {
            c = 20000.0f / layerSoilMass[i];  // an empty layer shows no carbon
        }
        const int litter = ToY((layerVeryLabileLitterC[i] + layerLabileLitterC[i] + layerResistantLitterC[i]) * c);
        const int humads = ToY(
            (layerLabileMicrobeC[i] + layerResistantMicrobeC[i] + layerLabileHumadsC[i] + layerResistantHumadsC[i]) *
            c);
        const int humus = ToY((layerHumusC[i] + layerCharC[i]) * c);
        // Three nested fills drawn widest first (all carbon, then humads+humus, then humus) leave
        // the litter, humads and humus bands in their legend colours.
        b.Fill(120, y, Stacked({litter, humads, humus}), height, Rgb(100, 100, 255));
        b.Fill(120, y, Stacked({humads, humus}), height, Rgb(0, 50, 155));
        b.Fill(120, y, humus, height, Rgb(100, 50, 155));
        // The available-N line is capped at 900 units and drawn 5 units below the layer's top.
        const int available = std::min(900, ToY((layerNO3[i] + layerNH4[i]) * 50.0f));
        b.Segment(120, y + 5, 120 + available, y + 5, Rgb(255, 255, 0));
        // Stacked keeps a very deep layer's height from overflowing y.
        y = Stacked({y, height, 2});
    }
}

/*
 * Tests how modelClass draws its run monitor, using a HeadlessView whose RecordingCanvas logs
 * every canvas call. Analyse then sorts the logged ops into fills, texts and line segments, each
 * tagged with the viewport origin it was drawn under. ShowMonitorYear draws the year board once.
 * DrawMonitorDay is called once per julianDay, and each series joins the previous day's point to
 * today's at two pixels per day, so most tests draw a day 1 before the day they check. A second
 * fixture runs a whole year of a bundled example site through ModelLink.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "entry_points.h"
#include "model_class.h"
#include "monitor_test_support.h"
#include "test_drive.h"
#include "vesk/platform/recording_canvas.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::CanvasOpKind;
using vesk::testing::Analyse;
using vesk::testing::Drawing;
using vesk::testing::Filled;
using vesk::testing::Segment;
using vesk::testing::Written;
using vesk::platform::ColorRef;
using vesk::platform::HeadlessView;
using vesk::platform::MakeRgb;
using vesk::platform::Pen;
using vesk::platform::Point;
using vesk::platform::RecordingCanvas;

// Takes plain int channels so colour literals need no casts; each channel is narrowed to 8 bits
// before MakeRgb.
constexpr ColorRef Rgb(int r, int g, int b) {
    return MakeRgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

// Picks the segments drawn under one viewport with one pen colour, in drawing order. Colour alone
// tells most series apart inside a panel.
std::vector<Segment> SegmentsIn(const Drawing& d, Point viewport, ColorRef color) {
    std::vector<Segment> out;
    for (const Segment& s : d.segments) {
        if (s.viewport == viewport && s.pen.color == color) out.push_back(s);
    }
    return out;
}

// Viewport origins under which the day's segments are drawn. The panel titles and legends use
// their own origins, such as {260, 5} for the climate panel.
const Point kClimate{250, 0};
const Point kCrop{250, 127};
const Point kSoil{250, 255};
const Point kMicrobial{250, 383};
const Point kGas{250, 523};
const Point kProfile{0, 85};

class ScreenMonitorTest : public ::testing::Test {
protected:
    // Each test gets a fresh model, so no state carries over from another test; the canvas comes
    // from the view that the control points at.
    ScreenMonitorTest() : model(std::make_unique<modelClass>()) {
        control.view = &view;
        control.canvas = view.GetCanvas();
        // A small profile: six 2 cm layers, so that the 5 cm and 10 cm
        // series show layers 2 and 5.
        model->layerCount = 6;
        for (int i = 1; i <= 6; ++i) {
            // The soil mass and texture set here feed the profile bars; tests that rebuild the
            // model set only the depths.
            model->layerDepth[i] = 0.02f;
            model->layerSoilMass[i] = 200000.0f;
            model->layerTexture[i] = 3;
        }
    }

    RecordingCanvas& canvas() { return view.Recording(); }

    // Draws day d and returns what that day drew.
    Drawing Day(int d) {
        // The log is cleared first, so the returned Drawing holds only this day's ops and none
        // from the board or earlier days.
        canvas().ClearOps();
        // julianDay must be set before drawing, because it picks the x position: day d's line ends
        // at x 2d.
        model->julianDay = d;
        model->DrawMonitorDay(&control, 0, 0, "0");
        return Analyse(canvas().Ops());
    }

    HeadlessView view;
    // Both pointers start null and are filled in by the constructor from the view.
    RunControl control{nullptr, nullptr, 0, -1};
    std::unique_ptr<modelClass> model;
};

TEST_F(ScreenMonitorTest, TheYearBoardHasItsFrameTitlesAndLegends) {
    std::strcpy(model->siteName, "Seattle");
    // With 0 in the fifth argument the board writes the "Site:" line; 3 is the year shown.
    model->ShowMonitorYear(&control, "None", "None", model->siteName, 0, 3);

    // The view is enabled exactly once, before anything is drawn.
    ASSERT_EQ(view.EnableCalls(), std::vector<bool>{true});
    const std::string transcript = canvas().Transcript();
    // Only the setup before the first grid line (the fill at x 245) is compared as text: mapping
    // mode, extents, brush, viewport and the black board.
    EXPECT_EQ(transcript.substr(0, transcript.find("FillSolidRect 245")),
              "SetMapMode anisotropic\n"
              "SetWindowExt 1500 3000\n"
              "SelectBrush #c80000\n"
              "SetViewportOrg 0 0\n"
              "SetViewportExt 1500 1500\n"
              "FillSolidRect 0 0 1020 1280 #000000\n");

    const Drawing d = Analyse(canvas().Ops());
    // Board, eight grid lines, 28 legend swatches of the graph panels, six of the profile.
    ASSERT_EQ(d.fills.size(), 1u + 8u + 28u + 6u);
    const ColorRef grid = Rgb(200, 200, 200);
    const Filled gridLines[] = {{{0, 0}, 245, 0, 4, 1280, grid},   {{0, 0}, 802, 0, 4, 1280, grid},
                                {{0, 0}, 0, 160, 248, 4, grid},    {{0, 0}, 0, 1050, 248, 4, grid},
                                {{0, 0}, 248, 256, 770, 4, grid},  {{0, 0}, 248, 512, 770, 4, grid},
                                {{0, 0}, 248, 768, 770, 4, grid},  {{0, 0}, 248, 1024, 770, 4, grid}};
    for (int i = 0; i < 8; ++i) {
        // Index 0 is the board, so grid line i is fill 1 + i.
        const Filled& f = d.fills[1 + i];
        const Filled& e = gridLines[i];
        EXPECT_EQ(f.viewport, e.viewport);
        EXPECT_EQ((std::vector<int>{f.x, f.y, f.w, f.h}), (std::vector<int>{e.x, e.y, e.w, e.h})) << i;
        EXPECT_EQ(f.color, e.color);
    }

    struct Text {
        Point viewport;
        int x, y;
        const char* text;
        ColorRef color;
    };
    // Panel titles are drawn in the darker grey and legend labels in the lighter one; the board's
    // own lines use the grid colour.
    const ColorRef title = Rgb(100, 100, 100);
    const ColorRef label = Rgb(150, 150, 150);
    const Text expected[] = {
        {{0, 0}, 40, 100, "Site:          Seattle", grid},
        {{0, 0}, 40, 250, "Year:         3", grid},
        {{0, 0}, 40, 400, "Day: ", grid},
        {{260, 5}, 740, 10, "Climate", title},
        {{260, 5}, 740, 100, "air temperature", label},
        {{260, 5}, 740, 180, "precipitation", label},
        {{260, 5}, 740, 260, "snowpack", label},
        {{260, 5}, 740, 340, "evaporation", label},
        {{260, 5}, 740, 420, "transpiration", label},
        {{260, 135}, 740, 10, "Crop", title},
        {{260, 135}, 740, 100, "water stress", label},
        {{260, 135}, 740, 180, "N stress", label},
        {{260, 135}, 740, 260, "N uptake", label},
        {{260, 135}, 740, 340, "biomass", label},
        {{260, 135}, 740, 420, "stub", label},
        {{260, 259}, 740, 10, "Soil", title},
        {{260, 259}, 740, 100, "temperature", label},
        {{260, 259}, 740, 180, "moisture", label},
        {{260, 259}, 740, 260, "NH4+", label},
        {{260, 259}, 740, 340, "NO3-", label},
        {{260, 259}, 740, 420, "Eh", label},
        {{260, 259}, 740, 500, "Water table", label},
        {{260, 391}, 740, 10, "Microbial activity", title},
        {{260, 391}, 740, 100, "decomposition", label},
        {{260, 391}, 740, 180, "nitrification", label},
        {{260, 391}, 740, 260, "denitrification", label},
        {{260, 391}, 740, 340, "methanogenesis", label},
        {{260, 391}, 740, 420, "methanotrophy", label},
        {{260, 523}, 740, 10, "Gas flux", title},
        {{260, 523}, 740, 100, "N2O", label},
        {{260, 523}, 740, 180, "NO", label},
        {{260, 523}, 740, 260, "N2", label},
        {{260, 523}, 740, 340, "CH4", label},
        {{260, 523}, 740, 420, "NH3", label},
        {{0, 85}, 10, 20, "0", label},
        {{0, 85}, 10, 140, "20", label},
        {{0, 85}, 10, 260, "40", label},
        {{0, 85}, 10, 380, "60", label},
        {{0, 85}, 10, 500, "80", label},
        {{0, 85}, 10, 620, "100", label},
        {{0, 525}, 25, 5, "crop", label},
        {{0, 525}, 25, 85, "stub", label},
        {{0, 525}, 25, 165, "litter", label},
        {{0, 525}, 25, 245, "humads", label},
        {{0, 525}, 25, 325, "humus", label},
        {{0, 525}, 25, 405, "available N", label},
    };
    // Text order matters: board lines, then each panel's title and labels from top to bottom, then
    // the profile depth scale 0 to 100 and its pool legend.
    ASSERT_EQ(d.texts.size(), std::size(expected));
    for (std::size_t i = 0; i < d.texts.size(); ++i) {
        const Written& w = d.texts[i];
        const Text& e = expected[i];
        EXPECT_EQ(w.text, e.text) << i;
        EXPECT_EQ(w.viewport, e.viewport) << e.text;
        EXPECT_EQ(Point(w.x, w.y), Point(e.x, e.y)) << e.text;
        EXPECT_EQ(w.color, e.color) << e.text;
    }

    // The biomass legend has three swatches beside its label.
    int biomass = 0;
    for (const Filled& f : d.fills) {
        // The biomass swatches are found by their size and x (70 by 20 at 900) in the crop
        // legend's viewport.
        if (f.viewport == Point{260, 135} && f.x == 900 && f.w == 70 && f.h == 20) ++biomass;
    }
    EXPECT_EQ(biomass, 3);

    // The mapping, transparent text and last text colour stay; the brush is the caller's again.
    const auto& state = canvas().State();
    EXPECT_EQ(state.mapMode, vesk::platform::kMmAnisotropic);
    EXPECT_EQ(state.bkMode, vesk::platform::kTransparent);
    // A default Brush means the board left no brush of its own selected.
    EXPECT_EQ(state.brush, vesk::platform::Brush{});
    EXPECT_EQ(canvas().Ops().back().line, "SelectBrush #ffffff");
}

TEST_F(ScreenMonitorTest, RegionalBoardsShowTheSecondTitleAndTheName) {
    // Here the fifth argument is 1, and the first line joins the second title and the name with
    // two spaces instead of showing "Site:".
    model->ShowMonitorYear(&control, "first", "Scenario A", "1234", 1, 7);
    const Drawing d = Analyse(canvas().Ops());
    ASSERT_GE(d.texts.size(), 2u);
    EXPECT_EQ(d.texts[0].text, "Scenario A  1234");
    EXPECT_EQ(d.texts[1].text, "Year:         7");
}

TEST_F(ScreenMonitorTest, NothingIsDrawnWithoutAViewAndACanvas) {
    RunControl noView{nullptr, view.GetCanvas(), 0, -1};
    RunControl noCanvas{&view, nullptr, 0, -1};
    // Each of the three controls lacks something: no control at all, no view, or no canvas. Both
    // calls must then return without touching the canvas or enabling the view.
    for (RunControl* c : {static_cast<RunControl*>(nullptr), &noView, &noCanvas}) {
        model->ShowMonitorYear(c, "None", "None", "x", 0, 1);
        model->julianDay = 1;
        model->DrawMonitorDay(c, 0, 0, "0");
    }
    EXPECT_TRUE(canvas().Ops().empty());
    EXPECT_TRUE(view.EnableCalls().empty());
}

// Each case sets today's values on day 2 after a day 1 at zero; lines run
// from day 1's point (2, fromY) to (4, toY), bars stand at x 2.
struct SeriesCase {
    const char* name;
    std::function<void(modelClass&)> set;
    Point viewport;
    ColorRef color;
    bool bar;
    int fromY;
    int toY;
    int width = 1;
    // False means nothing of that colour may be drawn, as for a zero value or one past the panel
    // top.
    bool drawn = true;
};

TEST_F(ScreenMonitorTest, EachSeriesIsDrawnAtItsScaledValue) {
    const SeriesCase cases[] = {
        {"air temperature", [](modelClass& m) { m.dayTMean = 10.5f; }, kClimate, Rgb(255, 0, 0), false, 325, 251},
        {"frost", [](modelClass& m) { m.dayTMean = -3.2f; }, kClimate, Rgb(255, 0, 0), false, 325, 347},
        {"precipitation", [](modelClass& m) { m.dayRain = 0.0123f; }, kClimate, Rgb(180, 180, 255), true, 0, 24},
        {"snowpack", [](modelClass& m) { m.snowpack = 0.05f; }, kClimate, Rgb(255, 255, 255), true, 650, 525},
        {"transpiration and evaporation",
         [](modelClass& m) {
             m.dayTranspiration = 0.00390625f;
             m.dayEvaporation = 0.0009765625f;
         },
         kClimate, Rgb(100, 0, 250), true, 650, 601},
        {"evaporation", [](modelClass& m) { m.dayEvaporation = 0.0009765625f; }, kClimate, Rgb(250, 0, 250), true,
         650, 640},
        {"moisture of the 5 cm layer", [](modelClass& m) { m.layerWfps[2] = 0.625f; }, kSoil, Rgb(20, 200, 250),
         false, 650, 337},
        {"water table", [](modelClass& m) { m.waterTableDepth = -0.5f; }, kSoil, Rgb(0, 0, 255), false, 325, 500,
         2},
        {"water table above the surface", [](modelClass& m) { m.waterTableDepth = 0.25f; }, kSoil, Rgb(0, 0, 255),
         false, 325, 237, 2},
        {"water table deeper than 1 m", [](modelClass& m) { m.waterTableDepth = -2.5f; }, kSoil, Rgb(0, 0, 255),
         false, 325, 675, 2},
        {"Eh", [](modelClass& m) { m.monitorEh = -400.0f; }, kSoil, Rgb(150, 150, 200), false, 200, 300},
        {"temperature of the 10 cm layer", [](modelClass& m) { m.layerTemp[5] = 12.5f; }, kSoil, Rgb(150, 50, 0),
         false, 325, 237},
        {"ice", [](modelClass& m) { m.profileIce = 0.125f; }, kSoil, Rgb(180, 180, 255), true, 650, 525},
        {"leaching", [](modelClass& m) { m.dayWaterLeaching = 0.0078125f; }, kSoil, Rgb(0, 100, 250), true, 650,
         571},
        {"leaching past the top", [](modelClass& m) { m.dayWaterLeaching = 0.1f; }, kSoil, Rgb(0, 100, 250), true,
         650, 0},
        {"NH4 of all layers, clay-held too",
         [](modelClass& m) {
             m.layerNH4[1] = 100.0f;
             m.layerExchNH4[3] = 20.0f;
         },
         kSoil, Rgb(255, 0, 0), false, 650, 350},
        {"NH4 past the top", [](modelClass& m) { m.layerNH4[6] = 1000.0f; }, kSoil, Rgb(255, 0, 0), false, 650, 0},
        {"NO3", [](modelClass& m) { m.layerNO3[4] = 40.0f; }, kSoil, Rgb(255, 255, 0), false, 650, 550},
        {"decomposition", [](modelClass& m) { m.dayHeteroRespiration = 100.0f; }, kMicrobial, Rgb(150, 0, 0),
         false, 650, 500},
        {"methanogenesis", [](modelClass& m) { m.dayCH4Production = 12.5f; }, kMicrobial, Rgb(0, 100, 200), false,
         650, 525, 2},
        {"methanogenesis past the top", [](modelClass& m) { m.dayCH4Production = 100.0f; }, kMicrobial,
         Rgb(0, 100, 200), false, 650, 0, 2, false},
        {"no methanogenesis", [](modelClass&) {}, kMicrobial, Rgb(0, 100, 200), false, 650, 650, 2, false},
        {"methanotrophy", [](modelClass& m) { m.dayCH4Oxidation = 0.5f; }, kMicrobial, Rgb(0, 150, 150), false,
         650, 645},
        {"slight methanotrophy", [](modelClass& m) { m.dayCH4Oxidation = 0.05f; }, kMicrobial, Rgb(0, 150, 150),
         false, 650, 650, 1, false},
        {"nitrification", [](modelClass& m) { m.dayNitrification = 2.5f; }, kMicrobial, Rgb(150, 120, 5), false,
         550, 500},
        {"denitrification", [](modelClass& m) { m.dayDenitrification = 2.5f; }, kMicrobial, Rgb(100, 255, 180),
         false, 650, 600},
        {"NH3 from soil and elsewhere",
         [](modelClass& m) {
             // NH3 from soil and from elsewhere are added: 2.0 gives 650 - 200 = 450.
             m.dayNH3FluxSoil = 1.5f;
             m.dayNH3FluxOther = 0.5f;
         },
         kGas, Rgb(250, 200, 20), false, 650, 450},
        {"N2O and N2",
         [](modelClass& m) {
             // The white bar stacks N2 on N2O: 0.375 gives 650 - 375 = 275; N2O alone draws 0.125
             // as 525 in green.
             m.dayN2OFlux = 0.125f;
             m.dayN2Flux = 0.25f;
         },
         kGas, Rgb(255, 255, 255), true, 650, 275},
        {"N2O", [](modelClass& m) { m.dayN2OFlux = 0.125f; }, kGas, Rgb(0, 255, 0), true, 650, 525},
        {"no N2O", [](modelClass&) {}, kGas, Rgb(0, 255, 0), true, 650, 650, 1, false},
        {"NO", [](modelClass& m) { m.dayNOFlux = 0.0625f; }, kGas, Rgb(0, 100, 250), true, 250, 187},
        {"no NO", [](modelClass&) {}, kGas, Rgb(0, 100, 250), true, 250, 250, 1, false},
        {"CH4", [](modelClass& m) { m.dayCH4Flux = 2.5f; }, kGas, Rgb(250, 100, 155), true, 650, 525, 2},
        {"no CH4", [](modelClass&) {}, kGas, Rgb(250, 100, 155), true, 650, 650, 2, false},
    };
    for (const SeriesCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model per case stops one case's inputs from leaking into the next; only the
        // layer depths are restored, which is enough to keep the 5 cm and 10 cm layers at 2 and 5.
        model = std::make_unique<modelClass>();
        model->layerCount = 6;
        for (int i = 1; i <= 6; ++i) model->layerDepth[i] = 0.02f;
        // Day 1 draws every series from zero, so day 2's line starts at each series' zero point
        // (fromY).
        Day(1);
        c.set(*model);
        const Drawing d = Day(2);
        const std::vector<Segment> found = SegmentsIn(d, c.viewport, c.color);
        if (!c.drawn) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        const Segment& s = found[0];
        // A bar stays at one x; a line runs from day 1's end x 2 to day 2's end x 4.
        if (c.bar) {
            EXPECT_EQ(s.from, Point(2, c.fromY));
            EXPECT_EQ(s.to, Point(2, c.toY));
        } else {
            EXPECT_EQ(s.from, Point(2, c.fromY));
            EXPECT_EQ(s.to, Point(4, c.toY));
        }
        EXPECT_EQ(s.pen.width, c.width);
        EXPECT_EQ(s.pen.style, vesk::platform::kPsSolid);
    }
}

TEST_F(ScreenMonitorTest, DayOneStartsEverySeriesAtItsOwnValues) {
    model->dayTMean = 20.0f;
    // The soil temperature line starts at layer 2's value and ends at layer 5's: 10 °C at 255 and
    // 20 °C at 185, 7 px per degree around 325.
    model->layerTemp[2] = 10.0f;  // the 5 cm layer starts the soil temperature line
    model->layerTemp[5] = 20.0f;  // the 10 cm layer draws it
    model->dayNitrification = 2.0f;
    model->dayDenitrification = 1.0f;
    model->dayCH4Flux = 2.5f;
    // Day 1 draws each line from x 0 to x 2 at that day's values, so no earlier point is needed.
    const Drawing d = Day(1);

    // Zero line of the climate panel, then the temperature from x 0.
    const auto grey = SegmentsIn(d, kClimate, Rgb(100, 100, 100));
    // The grey zero line runs across the whole panel at 325 and appears only on day 1.
    ASSERT_EQ(grey.size(), 1u);
    EXPECT_EQ(grey[0].from, Point(0, 325));
    EXPECT_EQ(grey[0].to, Point(730, 325));
    const auto air = SegmentsIn(d, kClimate, Rgb(255, 0, 0));
    ASSERT_EQ(air.size(), 1u);
    // 20 °C at 7 px per degree gives 325 - 140 = 185.
    EXPECT_EQ(air[0].from, Point(0, 185));
    EXPECT_EQ(air[0].to, Point(2, 185));

    const auto soilTemp = SegmentsIn(d, kSoil, Rgb(150, 50, 0));
    ASSERT_EQ(soilTemp.size(), 1u);
    EXPECT_EQ(soilTemp[0].from, Point(0, 255));
    EXPECT_EQ(soilTemp[0].to, Point(2, 185));

    // The microbial lines start from their own day-1 scales.
    const auto nitrification = SegmentsIn(d, kMicrobial, Rgb(150, 120, 5));
    ASSERT_EQ(nitrification.size(), 1u);
    EXPECT_EQ(nitrification[0].from, Point(0, 450));
    EXPECT_EQ(nitrification[0].to, Point(2, 510));
    const auto denitrification = SegmentsIn(d, kMicrobial, Rgb(100, 255, 180));
    ASSERT_EQ(denitrification.size(), 1u);
    EXPECT_EQ(denitrification[0].from, Point(0, 500));
    EXPECT_EQ(denitrification[0].to, Point(2, 630));

    // CH4 starts at the day's value: a segment of no length at x 0.
    const auto ch4 = SegmentsIn(d, kGas, Rgb(250, 100, 155));
    ASSERT_EQ(ch4.size(), 1u);
    EXPECT_EQ(ch4[0].from, Point(0, 525));
    EXPECT_EQ(ch4[0].to, Point(0, 525));

    // The day counter.
    ASSERT_FALSE(d.texts.empty());
    // The counter is the first text, written at (350, 400) over a fill that blanks the previous
    // number first.
    EXPECT_EQ(d.texts[0].text, "1");
    EXPECT_EQ(Point(d.texts[0].x, d.texts[0].y), Point(350, 400));
    EXPECT_EQ(d.fills[0].viewport, Point(0, 0));
    EXPECT_EQ((std::vector<int>{d.fills[0].x, d.fills[0].y, d.fills[0].w, d.fills[0].h}),
              (std::vector<int>{345, 395, 150, 125}));

    // No zero line after day 1.
    model->dayTMean = 20.0f;
    EXPECT_TRUE(SegmentsIn(Day(2), kClimate, Rgb(100, 100, 100)).empty());
}

TEST_F(ScreenMonitorTest, ACropPlantedOnDay120DrawsFromThatDay) {
    model->cropCount = 1;
    std::strcpy(model->cropName[1], "Corn");
    // Without a cropDayCount the crop panel draws no line, whatever the day.
    for (int d = 1; d < 120; ++d) {
        const Drawing drawn = Day(d);
        EXPECT_TRUE(SegmentsIn(drawn, kCrop, Rgb(150, 150, 255)).empty()) << d;
    }

    model->cropDayCount[1] = 1;
    model->cropWaterStress[1] = 0.75f;  // 150 - 75
    model->cropNStress[1] = 0.5f;       // 280 - 50
    model->cropNFromSoil[1] = 2.0f;     // 650 - 100
    model->cropLeafC[1] = 1000.0f;
    model->cropStemC[1] = 500.0f;
    model->cropRootC[1] = 200.0f;
    model->cropGrainC[1] = 100.0f;
    // Day 120's line runs from x 238 (2 × 119) to 240; the bars and the name stand at 238.
    Drawing d = Day(120);

    // The name at the previous day's x, over a transparent background.
    std::vector<Written> names;
    for (const Written& w : d.texts) {
        if (w.viewport == kCrop) names.push_back(w);
    }
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].text, "Corn");
    // The crop name stands at the previous day's x, the point where its lines start.
    EXPECT_EQ(Point(names[0].x, names[0].y), Point(238, 250));
    EXPECT_EQ(names[0].color, Rgb(250, 250, 250));

    // Lines start at that day's values: no line from the left edge.
    struct Line {
        ColorRef color;
        int y;
    };
    // A first crop day draws a flat segment at today's value, not a line from the left edge or
    // from zero: 150 - 0.75 × 100 = 75.
    for (const Line& line : {Line{Rgb(150, 150, 255), 75}, Line{Rgb(150, 50, 0), 230}, Line{Rgb(220, 250, 55), 550}}) {
        const auto s = SegmentsIn(d, kCrop, line.color);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].from, Point(238, line.y));
        EXPECT_EQ(s[0].to, Point(240, line.y));
    }

    // Stacked biomass bars at the previous x: 650 - C x 0.05.
    struct Bar {
        ColorRef color;
        int y;
    };
    // The stacked bars follow 650 - C × 0.05: grain 100 gives 645... so total 1800 gives 560,
    // stem, root and grain 800 gives 610? No, these are the four expected tops, 560, 565, 615 and
    // 640, taken from biomass parts stacked in turn.
    for (const Bar& bar : {Bar{Rgb(250, 200, 50), 560}, Bar{Rgb(10, 250, 50), 565}, Bar{Rgb(5, 125, 25), 615},
                           Bar{Rgb(10, 100, 50), 640}}) {
        const auto s = SegmentsIn(d, kCrop, bar.color);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].from, Point(238, 650));
        EXPECT_EQ(s[0].to, Point(238, bar.y));
    }

    // The next day continues from the first day's point; the name is not written again.
    model->cropDayCount[1] = 2;
    model->cropWaterStress[1] = 0.5f;
    // The line now joins day 120's point (240, 75) to today's (242, 100) at 150 - 0.5 × 100.
    d = Day(121);
    const auto water = SegmentsIn(d, kCrop, Rgb(150, 150, 255));
    ASSERT_EQ(water.size(), 1u);
    EXPECT_EQ(water[0].from, Point(240, 75));
    EXPECT_EQ(water[0].to, Point(242, 100));
    for (const Written& w : d.texts) EXPECT_NE(w.text, "Corn");
    // The loop runs on the shared crop counter and leaves it past the last crop.
    EXPECT_EQ(model->currentCrop, 2);
}

TEST_F(ScreenMonitorTest, ACarriedOverCropIsNamedOnDayOne) {
    model->cropCount = 2;
    std::strcpy(model->cropName[2], "Alfalfa");
    model->cropDayCount[2] = 200;
    model->cropCarriedOver[2] = 1;
    // With this land use biomass is scaled by 0.003: 10000 × 0.003 = 30 gives 650 - 30 = 620.
    model->landUse = 6;  // biomass at 0.003
    model->cropLeafC[2] = 10000.0f;
    // A carried-over crop that is already past its first day is still named on day 1, at x 0.
    const Drawing d = Day(1);
    ASSERT_EQ(d.texts.size(), 3u);  // day counter, crop name, January
    EXPECT_EQ(d.texts[1].text, "Alfalfa");
    EXPECT_EQ(Point(d.texts[1].x, d.texts[1].y), Point(0, 250));
    const auto total = SegmentsIn(d, kCrop, Rgb(250, 200, 50));
    ASSERT_EQ(total.size(), 1u);
    EXPECT_EQ(total[0].to, Point(0, 620));
    // On day 2 only the day counter is written, so the name appears once.
    EXPECT_TRUE(Day(2).texts.size() == 1u);
}

TEST_F(ScreenMonitorTest, StubbleAndTheDaysEventsAreMarked) {
    model->stubbleC[0] = 100.0f;
    model->stubbleC[1] = 200.0f;
    // Stubble sums all three pools: 600 × 0.05 = 30 gives 650 - 30 = 620, a bar at day 10's start
    // x 18.
    model->stubbleC[2] = 300.0f;  // 650 - 600 x 0.05
    model->fertilizedToday = 1;
    model->manureEffectOn = 1.0f;
    model->grazedToday = 1;
    model->tilledToday = 1;
    // Day 9 is drawn first so that day 10 has a previous point to join.
    Day(9);
    const Drawing d = Day(10);
    const auto stubble = SegmentsIn(d, kCrop, Rgb(255, 255, 170));
    ASSERT_EQ(stubble.size(), 1u);
    EXPECT_EQ(stubble[0].from, Point(18, 650));
    EXPECT_EQ(stubble[0].to, Point(18, 620));

    std::vector<std::vector<int>> marks;
    for (const Filled& f : d.fills) {
        if (f.viewport == kCrop) marks.push_back({f.x, f.y, f.w, f.h, static_cast<int>(f.color)});
    }
    // Each of the day's four events draws one mark at x 20, the end of day 10's line, in the order
    // shown; one mark is shorter than the other three.
    const std::vector<std::vector<int>> expected = {
        {20, 15, 4, 50, static_cast<int>(Rgb(0, 250, 0))},
        {20, 15, 4, 50, static_cast<int>(Rgb(250, 250, 0))},
        {20, 20, 4, 23, static_cast<int>(Rgb(70, 150, 100))},
        {20, 15, 4, 50, static_cast<int>(Rgb(150, 50, 200))},
    };
    EXPECT_EQ(marks, expected);
}

TEST_F(ScreenMonitorTest, MonthTicksFollowTheCalendarAndStopAfterDecember) {
    std::vector<Written> labels;
    std::vector<Filled> ticks;
    // Ticks and labels are gathered over a whole 365-day year, so no month may be drawn twice or
    // after December.
    for (int d = 1; d <= 365; ++d) {
        const Drawing drawn = Day(d);
        for (const Written& w : drawn.texts) {
            if (w.viewport == kGas) labels.push_back(w);
        }
        for (const Filled& f : drawn.fills) {
            if (f.viewport == kGas) ticks.push_back(f);
        }
    }
    const int days[] = {1, 31, 59, 90, 121, 151, 182, 213, 243, 274, 304, 335};
    const char* names[] = {"J", "F", "M", "A", "M", "J", "J", "A", "S", "O", "N", "D"};
    ASSERT_EQ(labels.size(), 12u);
    ASSERT_EQ(ticks.size(), 12u);
    for (int i = 0; i < 12; ++i) {
        // A month starting on day d has its tick at 2(d - 1) - 1, two pixels wide, and its label
        // 20 to the right: day 31 gives a tick at 59 and a label at 80.
        const int px = 2 * (days[i] - 1);
        EXPECT_EQ(labels[i].text, names[i]);
        EXPECT_EQ(Point(labels[i].x, labels[i].y), Point(px + 20, 750)) << names[i];
        EXPECT_EQ(labels[i].color, Rgb(200, 200, 200));
        EXPECT_EQ((std::vector<int>{ticks[i].x, ticks[i].y, ticks[i].w, ticks[i].h}),
                  (std::vector<int>{px - 1, 660, 2, 85}));
    }
    // A new year starts its ticks and its x afresh.
    const Drawing next = Day(1);
    ASSERT_EQ(next.texts.size(), 2u);
    EXPECT_EQ(next.texts[1].text, "J");
    EXPECT_EQ(next.texts[1].x, 20);
}

TEST_F(ScreenMonitorTest, TheProfileShowsEachLayersCarbonAndAvailableN) {
    // Only three of the fixture's six layers are drawn, each a band group 9 high with 2 between
    // groups.
    model->layerCount = 3;
    // Layer 1: c = 20000 / 200000 = 0.1.
    model->layerVeryLabileLitterC[1] = 500.0f;
    model->layerLabileLitterC[1] = 300.0f;
    model->layerResistantLitterC[1] = 200.0f;  // L = 100
    model->layerLabileMicrobeC[1] = 500.0f;
    model->layerResistantMicrobeC[1] = 500.0f;
    model->layerLabileHumadsC[1] = 500.0f;
    model->layerResistantHumadsC[1] = 500.0f;  // H = 200
    model->layerHumusC[1] = 2500.0f;
    model->layerCharC[1] = 500.0f;  // U = 300
    model->layerNO3[1] = 5.0f;
    // Available N is drawn at 50 px per unit: 5 + 3 = 8 gives a line of 400, from 120 to 520.
    model->layerNH4[1] = 3.0f;  // 400
    // Layer 2: an organic soil at c = 0.025, with more N than the panel holds.
    model->layerTexture[2] = 12;
    model->layerHumusC[2] = 4000.0f;  // U = 100
    model->layerNO3[2] = 50.0f;
    // Layer 3: no soil mass, so no carbon.
    model->layerSoilMass[3] = 0.0f;
    model->layerHumusC[3] = 4000.0f;
    const Drawing d = Day(5);

    std::vector<std::vector<int>> bands;
    for (const Filled& f : d.fills) {
        if (f.viewport == kProfile) bands.push_back({f.x, f.y, f.w, f.h, static_cast<int>(f.color)});
    }
    const int blue = static_cast<int>(Rgb(100, 100, 255));
    const int navy = static_cast<int>(Rgb(0, 50, 155));
    const int violet = static_cast<int>(Rgb(100, 50, 155));
    // The first fill blanks the profile. Then, for each layer, three bars in drawing order: the
    // total L + H + U, then H + U, then U. Layer 1 gives 600, 500 and 300.
    const std::vector<std::vector<int>> expected = {
        {120, 35, 910, 600, static_cast<int>(Rgb(0, 0, 0))},
        {120, 34, 600, 9, blue}, {120, 34, 500, 9, navy}, {120, 34, 300, 9, violet},  // 2 cm: 9 high
        {120, 45, 100, 9, blue}, {120, 45, 100, 9, navy}, {120, 45, 100, 9, violet},  // 2 below the last
        {120, 56, 0, 9, blue},   {120, 56, 0, 9, navy},   {120, 56, 0, 9, violet},
    };
    EXPECT_EQ(bands, expected);

    const auto n = SegmentsIn(d, kProfile, Rgb(255, 255, 0));
    ASSERT_EQ(n.size(), 3u);
    EXPECT_EQ(n[0].from, Point(120, 39));
    EXPECT_EQ(n[0].to, Point(520, 39));
    // Layer 2's N of 50 would be 2500 long, but is held to 900, ending at 120 + 900.
    EXPECT_EQ(n[1].to, Point(1020, 50));  // at most 900 long
    // Layer 3 has no soil mass, so its carbon bars and its N line have zero length.
    EXPECT_EQ(n[2].to, Point(120, 61));
}

TEST_F(ScreenMonitorTest, HugePoolsDrawClampedBarsWithoutOverflow) {
    // Three pools each past the clamp of a billion pixels: stacked, they
    // would pass the largest int.
    model->layerCount = 1;
    model->layerVeryLabileLitterC[1] = 1.0e30f;
    model->layerLabileMicrobeC[1] = 1.0e30f;
    model->layerHumusC[1] = 1.0e30f;
    const Drawing d = Day(5);
    std::vector<int> widths;
    for (const Filled& f : d.fills) {
        if (f.viewport == kProfile && f.color != Rgb(0, 0, 0)) widths.push_back(f.w);
    }
    // Each pool is clamped to 1e9 pixels before stacking, and the stacked total to the largest
    // int: 3e9 becomes INT_MAX and 2e9 stays.
    EXPECT_EQ(widths, (std::vector<int>{std::numeric_limits<int>::max(), 2000000000, 1000000000}));
}

TEST_F(ScreenMonitorTest, ShownLayersStayOnTheProfile) {
    struct Case {
        float topThickness;
        int layers;
        int moistureLayer;
    };
    // A 10 cm top layer has no layer above 5 cm: the top layer is shown. A
    // 1 mm layer would point 50 layers down: the bottom layer is shown.
    for (const Case& c : {Case{0.1f, 4, 1}, Case{0.001f, 10, 10}, Case{0.02f, 10, 2}, Case{0.0f, 3, 1}}) {
        model = std::make_unique<modelClass>();
        model->layerCount = c.layers;
        for (int i = 1; i <= c.layers; ++i) {
            model->layerDepth[i] = c.topThickness;
            // Each layer's WFPS is 0.1 times its number, so the line's y shows which layer was
            // read: layer 2 gives 650 - 100 = 550.
            model->layerWfps[i] = 0.1f * i;
        }
        // Day 1 is drawn first so the checked segment is day 2's.
        Day(1);
        const auto s = SegmentsIn(Day(2), kSoil, Rgb(20, 200, 250));
        ASSERT_EQ(s.size(), 1u);
        // Rebuilt with the same float math as the drawing, so the truncation matches.
        EXPECT_EQ(s[0].to.y, static_cast<int>(650.0f - model->layerWfps[c.moistureLayer] * 500.0f))
            << c.topThickness;
    }
}

TEST_F(ScreenMonitorTest, NonFiniteValuesDrawAtTheEdgeInsteadOfFailing) {
    // A NaN temperature and an infinite rain amount must still give one segment each, not a
    // failure.
    model->dayTMean = std::numeric_limits<float>::quiet_NaN();
    model->dayRain = std::numeric_limits<float>::infinity();
    const Drawing d = Day(1);
    const auto air = SegmentsIn(d, kClimate, Rgb(255, 0, 0));
    ASSERT_EQ(air.size(), 1u);
    // NaN lands at the panel top, y 0.
    EXPECT_EQ(air[0].to.y, 0);
    const auto rain = SegmentsIn(d, kClimate, Rgb(180, 180, 255));
    ASSERT_EQ(rain.size(), 1u);
    // Infinity is held to the 1e9 clamp, as the huge pools are.
    EXPECT_EQ(rain[0].to.y, 1000000000);
}

TEST_F(ScreenMonitorTest, EverySegmentsPenIsRestoredAfterIt) {
    const Pen callers{vesk::platform::kPsDash, 3, Rgb(1, 2, 3)};
    // A pen that no default could match, so the restores can be told apart from any other
    // selection.
    canvas().SelectPen(callers);
    // The board must be drawn before the days are, and with this pen selected.
    model->ShowMonitorYear(&control, "None", "None", "x", 0, 1);
    model->cropCount = 1;
    model->cropDayCount[1] = 1;
    // These values make the series that are skipped at zero draw too, so every kind of segment is
    // covered.
    model->dayCH4Production = 1.0f;
    model->dayCH4Oxidation = 1.0f;
    model->dayN2OFlux = 0.1f;
    model->dayNOFlux = 0.1f;
    model->dayCH4Flux = 0.1f;
    for (int day = 1; day <= 3; ++day) {
        Day(day);
        const auto& ops = canvas().Ops();
        int selections = 0;
        int restores = 0;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (ops[i].kind != CanvasOpKind::LineTo) continue;
            // SelectPen (the segment's), MoveTo, LineTo, SelectPen (the caller's).
            ASSERT_GE(i, 2u);
            ASSERT_LT(i + 1, ops.size());
            EXPECT_EQ(ops[i - 2].kind, CanvasOpKind::SelectPen);
            EXPECT_EQ(ops[i - 1].kind, CanvasOpKind::MoveTo);
            ASSERT_EQ(ops[i + 1].kind, CanvasOpKind::SelectPen);
            ++selections;
            EXPECT_EQ(ops[i + 1].line, "SelectPen dash 3 #010203");
            ++restores;
        }
        EXPECT_GT(selections, 30);
        EXPECT_EQ(selections, restores);
        // Exactly two SelectPen calls per segment means the drawing selects a pen nowhere else.
        EXPECT_EQ(canvas().OpsOfKind(CanvasOpKind::SelectPen).size(), 2u * static_cast<std::size_t>(selections));
        // After all days the canvas holds the caller's pen again.
        EXPECT_EQ(canvas().State().pen, callers);
    }
}

// Whole years of the bundled example site.
class MonitorExampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The example site's drive is copied into the test drive's root, overwriting what is
        // there, before each test runs.
        const fs::path example = fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "drive";
        fs::copy(example, drive.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }

    // Runs a single year through ModelLink with this fixture's control; quiet 1 is expected to
    // suppress all drawing.
    void RunYear(int quiet) {
        vesk::ModelLinkArgs args;
        args.runControl = &control;
        args.yearCount = 1;
        args.quiet = quiet;
        vesk::ModelLink(args);
    }

    vesk::testing::TestDrive drive;
    HeadlessView view;
    // Unlike the screen fixture, the last field is 0 here.
    RunControl control{&view, view.GetCanvas(), 0, 0};
};

TEST_F(MonitorExampleTest, TheQuietFlagLeavesTheViewUntouched) {
    RunYear(1);
    EXPECT_TRUE(view.Recording().Ops().empty());
    EXPECT_TRUE(view.EnableCalls().empty());
}

TEST_F(MonitorExampleTest, AYearDrawsOneBoardAndEveryDay) {
    RunYear(0);
    EXPECT_EQ(view.EnableCalls(), std::vector<bool>{true});
    const Drawing d = Analyse(view.Recording().Ops());
    int boards = 0;
    int dayCounters = 0;
    int lastDay = 0;
    for (const Written& w : d.texts) {
        // Only the board writes a line starting "Site:", so this counts boards.
        if (w.text.rfind("Site:", 0) == 0) ++boards;
        // The day counter is the text at (350, 400) under viewport {0, 0}; the last one read must
        // be 365.
        if (w.viewport == Point{0, 0} && w.x == 350 && w.y == 400) {
            ++dayCounters;
            lastDay = std::stoi(w.text);
        }
    }
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(dayCounters, 365);
    EXPECT_EQ(lastDay, 365);
    // The temperature line reaches the right end of the climate panel.
    const auto air = SegmentsIn(d, kClimate, Rgb(255, 0, 0));
    // One air temperature segment per day; day 365's ends at 2 × 365 = 730.
    ASSERT_EQ(air.size(), 365u);
    EXPECT_EQ(air.back().to.x, 730);
    // After a full year the canvas pen is back to the default it started with.
    EXPECT_EQ(view.Recording().State().pen, Pen{});
}

}  // namespace

#include "vesk/globalresults/result_maps.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLayout>
#include <QScrollArea>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>

#include "test_drive.h"
#include "vesk/globalresults/crop_summary.h"
#include "vesk/globalresults/global_results_dialog.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/qt/backing_store.h"
#include "vesk/platform/qt/dialog_view.h"
#include "vesk/platform/qt/raster_canvas.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/siteinput/site_formulas.h"

namespace vesk::globalresults {
namespace {

using platform::CanvasOpKind;
using globaldb::FormatText;
using testing::TestDrive;

const Database kDb{"\\ManureVESK", 3};
const std::string kPrefix = "\\ManureVESK\\Result\\Globe";

std::string MapTablePath(const std::string& prefix, const char* soil) {
    return prefix + "_IrriWeighed_" + soil + ".txt";
}

const char* const kNames[41] = {
    "Grid_ID", "Area", "Year", "Stub", "Total-SOC", "ManureC", "LitterC", "Soil-CO2", "dSOC", "ha_corn",
    "Grain_corn", "ha_wheat", "Grain_wheat", "ha_rice", "Grain_rice", "ha_others", "Grain_others", "ShootC",
    "RootC", "CH4", "N2O", "NO", "N2", "NH3", "CropN", "LeachN", "DepositN", "FixedN", "Miner_N", "FertilizerN",
    "ManureN", "LitterN", "dSON", "H2Otran", "H2Oevap", "H2Orunof", "H2Oleach", "H2Oirri", "H2Oprec", "dSoilH2O",
    "CountryID"};

std::string CellRowLine(int id, int col, int row) {
    return FormatText("%d 33 South_Africa %.2f %.2f %d_2000 1.5 0 0.03 0.01 0.4 0.2 7.5 6 1.5 1.3 %d %d 1\n", id,
                      globaldb::CellLongitude(col), globaldb::CellLatitude(row), id, col, row);
}

// A per-cell table: the two heading lines, then per cell a value per column.
std::string Table(const std::vector<std::pair<int, std::function<double(int)>>>& cells) {
    std::string t, units;
    for (const char* n : kNames) {
        t += FormatText("%15s ", n);
        units += FormatText("%15s ", "u");
    }
    t += "\n" + units + "\n";
    for (const auto& [id, value] : cells) {
        t += FormatText("%15d ", id);
        // Column 2 is the year: a whole number whatever the values.
        for (int c = 1; c < 40; ++c) t += FormatText("%15.0f ", c == 2 ? 1.0 : value(c));
        t += FormatText("%15s\n", "33");
    }
    return t;
}

// Africa with three cells in the `_1` layout; the other continents without cells.
void WriteCells(TestDrive& drive) {
    for (int c = 2; c <= 6; ++c) drive.Write(globaldb::ContinentFile(kDb, globaldb::ContinentName(c), 1), "h\n");
    drive.Write(globaldb::ContinentFile(kDb, "Africa", 1),
                "h\n" + CellRowLine(1, 410, 241) + CellRowLine(2, 411, 241) + CellRowLine(3, 412, 241));
}

platform::ColorRef Colour(int item, double v) {
    int r = 0, g = 0, b = 0;
    siteinput::LegendColor(item, static_cast<float>(v), r, g, b);
    return platform::MakeRgb(r, g, b);
}

std::vector<std::string> Texts(const platform::RecordingCanvas& dc) {
    std::vector<std::string> out;
    for (const auto& op : dc.OpsOfKind(CanvasOpKind::TextOut)) out.push_back(op.strings[0]);
    return out;
}

class ResultMaps : public ::testing::Test {
protected:
    void SetUp() override { SetRememberedRegion(""); }
    void TearDown() override { SetRememberedRegion(""); }
    TestDrive drive;
};

TEST_F(ResultMaps, GlobeMapColoursEachCellByTheMeanOfMaxAndMinAndSumsTheTotals) {
    WriteCells(drive);
    // Total-SOC (column 4) in kg, shown in tons: cell 1 3e6 and 1e6 t, cell 2
    // 5e5 and 3e5 t; cell 3 has no record.
    drive.Write(MapTablePath(kPrefix, "max"), Table({{1, [](int c) { return c == 4 ? 3e9 : 7; }},
                                                     {2, [](int c) { return c == 4 ? 5e8 : 7; }}}));
    drive.Write(MapTablePath(kPrefix, "min"), Table({{1, [](int c) { return c == 4 ? 1e9 : 7; }},
                                                     {2, [](int c) { return c == 4 ? 3e8 : 7; }}}));
    platform::RecordingCanvas dc;
    const ToolResult r = DrawRegionMap(kDb, dc, kPrefix, kGlobeMapMode, 1);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(RememberedRegion(), "SouthAmerica");  // the last continent drawn

    auto fills = dc.OpsOfKind(CanvasOpKind::FillSolidRect);
    ASSERT_EQ(fills.size(), 2u + 3 + 10);  // surface, backdrop, three cells, ten classes
    // The surface is cleared first, in device units: a map replaces the last one.
    EXPECT_EQ(fills[0].args, (std::vector<int>{0, 0, 1024, 768, static_cast<int>(kResultMapBackground)}));
    fills.erase(fills.begin());
    EXPECT_EQ(fills[0].args, (std::vector<int>{45, 250, 2300, 1000, static_cast<int>(platform::MakeRgb(50, 50, 80))}));
    const double means[3] = {2e6, 4e5, 0};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(fills[1 + k].args, (std::vector<int>{3 * (410 + k) + 50, 3 * 241 + 250, 3, 3,
                                                       static_cast<int>(Colour(1, means[k]))}));
    // Classes k^5 x 2e6 / 1e5 up to the largest mean.
    EXPECT_EQ(fills[4].args[1], 450);
    EXPECT_EQ(fills[4].args[4], static_cast<int>(Colour(1, 20)));
    EXPECT_EQ(fills[13].args[1], 1350);
    EXPECT_EQ(fills[13].args[4], static_cast<int>(Colour(1, 2e6)));

    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 1u + 10 + 2);
    EXPECT_EQ(texts[0], "     0.0");
    EXPECT_EQ(texts[1], "      20");
    EXPECT_EQ(texts[10], " 2000000");
    EXPECT_EQ(texts[11], "(ton C per 0.5X0.5 degree)");
    EXPECT_EQ(texts[12], "                 SOC: maximum     3.50,  minimum     1.30,  average     2.40 (Tg C)");
    const auto text = dc.OpsOfKind(CanvasOpKind::TextOut);
    EXPECT_EQ(text[11].args[0], 100);
    EXPECT_EQ(text[11].args[1], 1350 + 140);
    EXPECT_EQ(text[12].args[0], 1100);
    EXPECT_EQ(text[12].args[1], 1350 + 110);
}

// Which columns make each item: every column c holds c million of the map's
// unit (ha, t of C or N, million m3 of water) in the table's unit (ha, kg,
// m3) in the max table and half that in the min table, so the totals show
// the column.
TEST_F(ResultMaps, EachItemMapsItsColumnsOfThePerCellTable) {
    WriteCells(drive);
    struct Case {
        int item;
        double column;
        const char* unit;
    } cases[] = {{0, 1, "(Tg C)"},   {1, 4, "(Tg C)"},   {2, 8, "(Tg C)"},   {3, 19, "(Tg C)"},
                 {4, 10 + 12 + 14 + 16, "(Tg C)"}, {5, 17, "(Tg C)"}, {6, 18, "(Tg C)"}, {7, 5, "(Tg C)"},
                 {8, 6, "(Tg C)"},   {9, 20, "(Tg N)"},  {10, 21, "(Tg N)"}, {11, 22, "(Tg N)"},
                 {12, 23, "(Tg N)"}, {13, 24, "(Tg N)"}, {14, 25, "(Tg N)"}, {15, 26, "(Tg N)"},
                 {16, 27, "(Tg N)"}, {17, 28, "(Tg N)"}, {18, 29, "(Tg N)"}, {19, 30, "(Tg N)"},
                 {20, 32, "(Tg N)"}, {21, 0, "(Tg N)"},  {22, 33, "(Trillion cubic m water)"},
                 {23, 34, "(Trillion cubic m water)"}, {24, 35, "(Trillion cubic m water)"},
                 {25, 36, "(Trillion cubic m water)"}, {26, 37, "(Trillion cubic m water)"},
                 {27, 38, "(Trillion cubic m water)"}, {28, 39, "(Trillion cubic m water)"}};
    for (const Case& c : cases) {
        const double perShownUnit = c.item == 0 ? 1 : c.item <= 21 ? 1e3 : 1e6;
        drive.Write(MapTablePath(kPrefix, "max"), Table({{2, [&](int k) { return k * 1e6 * perShownUnit; }}}));
        drive.Write(MapTablePath(kPrefix, "min"), Table({{2, [&](int k) { return k * 5e5 * perShownUnit; }}}));
        platform::RecordingCanvas dc;
        ASSERT_TRUE(DrawRegionMap(kDb, dc, kPrefix, kGlobeMapMode, c.item).ok) << c.item;
        EXPECT_EQ(Texts(dc).back(), FormatText("%20s: maximum %8.2f,  minimum %8.2f,  average %8.2f %s",
                                               MapItemName(c.item), c.column, c.column / 2, c.column * 0.75, c.unit))
            << c.item;
    }
}

TEST_F(ResultMaps, RegionMapDrawsTheRememberedContinentAtItsScale) {
    WriteCells(drive);
    drive.Write(MapTablePath(kPrefix, "max"), Table({{3, [](int) { return 100e3; }}}));
    drive.Write(MapTablePath(kPrefix, "min"), Table({{3, [](int) { return 50e3; }}}));
    {
        // Before any globe drawing no region is known: said, nothing drawn, the program goes on.
        platform::RecordingCanvas dc;
        const ToolResult r = DrawRegionMap(kDb, dc, kPrefix, kRegionMapMode, 5);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.fatal);
        EXPECT_EQ(r.message, "Need to define region code for ");
        EXPECT_TRUE(dc.Ops().empty());
        SetRememberedRegion("Atlantis");
        EXPECT_EQ(DrawRegionMap(kDb, dc, kPrefix, kRegionMapMode, 5).message, "Need to define region code for Atlantis");
    }
    SetRememberedRegion("Africa");
    platform::RecordingCanvas dc;
    ASSERT_TRUE(DrawRegionMap(kDb, dc, kPrefix, kRegionMapMode, 5).ok);
    const auto fills = dc.OpsOfKind(CanvasOpKind::FillSolidRect);
    ASSERT_GE(fills.size(), 5u);
    EXPECT_EQ(fills[2].args, (std::vector<int>{5 * 410 - 900, 5 * 241 - 200, 5, 5, static_cast<int>(Colour(5, 0))}));
    EXPECT_EQ(fills[4].args, (std::vector<int>{5 * 412 - 900, 5 * 241 - 200, 5, 5, static_cast<int>(Colour(5, 75))}));
    EXPECT_EQ(RememberedRegion(), "Africa");
}

// A largest mean of 0 (nothing grows) gives twenty classes, all of value 0.
TEST_F(ResultMaps, AllZeroMapHasTwentyClassesOfZero) {
    WriteCells(drive);
    drive.Write(MapTablePath(kPrefix, "max"), Table({{1, [](int) { return 0.0; }}}));
    drive.Write(MapTablePath(kPrefix, "min"), Table({{1, [](int) { return 0.0; }}}));
    platform::RecordingCanvas dc;
    ASSERT_TRUE(DrawRegionMap(kDb, dc, kPrefix, kGlobeMapMode, 9).ok);
    EXPECT_EQ(dc.OpsOfKind(CanvasOpKind::FillSolidRect).size(), 2u + 3 + 20);
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 1u + 20 + 2);
    for (int k = 0; k <= 20; ++k) EXPECT_EQ(texts[k], "     0.0");
    EXPECT_EQ(texts[21], "(ton N per 0.5X0.5 degree)");
}

// The N2O of the usdemo example's five cells (kg N, the maximum- and the
// minimum-soil tables): the largest mean is 3.499 t, so the classes run
// from 3.499e-5 t up. Printed "%8.1f" the four lowest all read 0.0; each
// bound takes the decimals that tell it from the bounds beside it.
TEST_F(ResultMaps, LegendBoundsOfTheExampleRegionDifferFromTheirNeighbours) {
    const double n2o[5][2] = {{196, 147}, {762, 676}, {372, 294}, {1513, 1478}, {3702, 3296}};
    for (int c = 2; c <= 6; ++c) drive.Write(globaldb::ContinentFile(kDb, globaldb::ContinentName(c), 1), "h\n");
    std::string cells = "h\n";
    std::vector<std::pair<int, std::function<double(int)>>> max, min;
    for (int i = 0; i < 5; ++i) {
        cells += CellRowLine(i + 1, 410 + i, 241);
        max.emplace_back(i + 1, [v = n2o[i][0]](int c) { return c == 20 ? v : 0.0; });
        min.emplace_back(i + 1, [v = n2o[i][1]](int c) { return c == 20 ? v : 0.0; });
    }
    drive.Write(globaldb::ContinentFile(kDb, "Africa", 1), cells);
    drive.Write(MapTablePath(kPrefix, "max"), Table(max));
    drive.Write(MapTablePath(kPrefix, "min"), Table(min));
    platform::RecordingCanvas dc;
    ASSERT_TRUE(DrawRegionMap(kDb, dc, kPrefix, kGlobeMapMode, 9).ok);
    const auto texts = Texts(dc);
    ASSERT_EQ(texts.size(), 1u + 10 + 2);
    const std::vector<std::string> bounds(texts.begin(), texts.begin() + 11);
    EXPECT_EQ(bounds, (std::vector<std::string>{"     0.0", " 0.00003", "   0.001", "    0.01", "    0.04", "     0.1",
                                                "     0.3", "     0.6", "     1.1", "     2.1", "     3.5"}));
    for (std::size_t k = 1; k < bounds.size(); ++k) EXPECT_NE(bounds[k], bounds[k - 1]) << k;

    // Where the legend's own formats tell the classes apart they stay.
    EXPECT_EQ(LegendLabels(2e6).front(), "      20");
    EXPECT_EQ(LegendLabels(2e6).back(), " 2000000");
    EXPECT_EQ(LegendLabels(100), (std::vector<std::string>{"   0.001", "    0.03", "     0.2", "     1.0", "     3.1",
                                                           "     7.8", "      17", "      33", "      59", "     100"}));
}

TEST_F(ResultMaps, FaultyInputsAreRefusedWithTheirPlace) {
    WriteCells(drive);
    const std::string good = Table({{1, [](int) { return 1.0; }}});
    struct Case {
        const char* what;
        std::string max, min;
        int item;
        bool fatal;
        std::string message;
    } cases[] = {
        {"no item chosen", good, good, -1, false, "Select an item for mapping"},
        {"a table missing", good, "", 3, true, "Cannot open " + MapTablePath(kPrefix, "min")},
        {"a table of several years", good + "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 "
                                            "28 29 30 31 32 33 34 35 36 37 38 39 40 33\n",
         good, 3, false, "holds two records of cell 1"},
        {"another layout", "Grid_ID Area\nid ha\n", good, 3, false, "41"},
        {"a cell in one table only", good, Table({{2, [](int) { return 1.0; }}}), 3, false,
         "Cell 1 is in " + MapTablePath(kPrefix, "max") + " but not in " + MapTablePath(kPrefix, "min")},
    };
    for (const Case& c : cases) {
        drive.Write(MapTablePath(kPrefix, "max"), c.max);
        std::filesystem::remove(drive.root() / "ManureVESK/Result/Globe_IrriWeighed_min.txt");
        if (!c.min.empty()) drive.Write(MapTablePath(kPrefix, "min"), c.min);
        platform::RecordingCanvas dc;
        const ToolResult r = DrawRegionMap(kDb, dc, kPrefix, kGlobeMapMode, c.item);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.fatal, c.fatal) << c.what;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << c.what << ": " << r.message;
    }
    // A continent without its cell file ends the drawing as fatal.
    drive.Write(MapTablePath(kPrefix, "min"), good);
    std::filesystem::remove(drive.root() / "ManureVESK/Database/Globe/Oceania/GIS/Oceania_1.txt");
    platform::RecordingCanvas dc;
    const ToolResult r = DrawRegionMap(kDb, dc, kPrefix, kGlobeMapMode, 3);
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(r.message, "Cannot open " + globaldb::ContinentFile(kDb, "Oceania", 1));
}

// The maps as pictures, left in the build folder to be looked at: every
// continent a block of cells whose values rise from west to east
// (illustrative values, not results).
TEST_F(ResultMaps, PicturesOfTheGlobeAndRegionMaps) {
    const int blocks[6][4] = {{330, 170, 120, 100}, {480, 60, 200, 120}, {340, 60, 110, 70},
                              {60, 50, 190, 110},   {580, 200, 120, 60}, {200, 180, 80, 120}};
    std::string maxTable, minTable;
    int id = 0;
    std::vector<std::pair<int, std::function<double(int)>>> maxCells, minCells;
    for (int c = 0; c < 6; ++c) {
        std::string cells = "h\n";
        const auto [c0, r0, w, h] = blocks[c];
        for (int row = r0; row < r0 + h; ++row)
            for (int col = c0; col < c0 + w; ++col) {
                if ((col - c0 - w / 2) * (col - c0 - w / 2) * h * h + (row - r0 - h / 2) * (row - r0 - h / 2) * w * w >
                    w * w * h * h / 4)
                    continue;  // an ellipse, a land mass of sorts
                cells += CellRowLine(++id, col, row);
                const double v = std::pow(10.0, 4 + 5.0 * (col - c0) / w);  // kg, shown in tons
                maxCells.push_back({id, [v](int) { return v * 1.2; }});
                minCells.push_back({id, [v](int) { return v * 0.8; }});
            }
        drive.Write(globaldb::ContinentFile(kDb, globaldb::ContinentName(c + 1), 1), cells);
    }
    drive.Write(MapTablePath(kPrefix, "max"), Table(maxCells));
    drive.Write(MapTablePath(kPrefix, "min"), Table(minCells));
    // One surface, as the dialog's, grey until a map is drawn; the region map
    // drawn over the globe replaces it.
    platform::QtRasterCanvas dc(kResultMapWidth, kResultMapHeight, platform::MakeRgb(240, 240, 240));
    for (int mode : {kGlobeMapMode, kRegionMapMode}) {
        if (mode == kRegionMapMode) SetRememberedRegion("Africa");
        const ToolResult r = DrawRegionMap(kDb, dc, kPrefix, mode, 4);
        ASSERT_TRUE(r.ok) << r.message;
        const std::string shot =
            std::string(VESK_SHOT_DIR) + (mode == kGlobeMapMode ? "/result_globe_map.png" : "/result_region_map.png");
        ASSERT_TRUE(dc.SavePng(QString::fromStdString(shot)));
        EXPECT_FALSE(QImage(QString::fromStdString(shot)).isNull());
    }
}

// The globe map as a user sees it in the dialog after "6. Draw globe": the
// window fits a 1920 x 1080 screen and shows the whole drawing area, none of
// it beyond the window's edge or to be scrolled to, and its picture holds
// the whole map as drawn.
TEST_F(ResultMaps, TheDialogShowsTheWholeGlobeMapInAWindowThatFitsAScreen) {
    namespace ids = result_ids;
    WriteCells(drive);
    const auto state = SplitSourcePath(kPrefix + "_FullIrri_max_flux.csv", 1, 1);
    ASSERT_TRUE(state && WriteFileReview(*state).ok);
    ASSERT_EQ(state->Prefix(), kPrefix);
    drive.Write(MapTablePath(kPrefix, "max"), Table({{1, [](int) { return 3e6; }}, {2, [](int) { return 1e6; }}}));
    drive.Write(MapTablePath(kPrefix, "min"), Table({{1, [](int) { return 2e6; }}, {2, [](int) { return 5e5; }}}));

    platform::InstallQtBackingStores();
    GlobalResultsDialog dialog;
    dialog.BeginModal();
    platform::QtDialogView view(dialog, nullptr);
    view.show();
    QApplication::processEvents();
    auto& c = dialog.Controls();
    c.CheckRadio(ids::kFormatRadios[0]);
    c.SetText(ids::kYears, "1");
    c.SetSelection(ids::kMapItem, 9);
    dialog.Notify(ids::kDrawGlobe, platform::ui::Notification::Clicked);
    // The window takes the size the shown map asks for; the events that
    // resizing posts lay its content out within it.
    QApplication::processEvents();
    QApplication::sendPostedEvents();
    ASSERT_EQ(RememberedRegion(), "SouthAmerica") << "the globe was drawn";

    EXPECT_LE(view.width(), 1880);
    EXPECT_LE(view.height(), 1000);
    const auto* map = view.findChild<QWidget*>(QString("control_%1").arg(ids::kMapArea));
    const auto* scroll = view.findChild<QScrollArea*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(map != nullptr && scroll != nullptr);
    ASSERT_TRUE(map->isVisible());
    const QRect shown(scroll->viewport()->mapTo(&view, QPoint()), scroll->viewport()->size());
    const QRect drawn(map->mapTo(&view, QPoint()), map->size());
    ASSERT_TRUE(shown.contains(drawn)) << "the map at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
                                       << drawn.height() << " is cut by the window's " << shown.width() << "x"
                                       << shown.height();
    const QImage picture = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage store =
        dynamic_cast<platform::QtBackingStore&>(dialog.Store()).Raster().Image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.copy(drawn), store) << "the window's picture shows the map as drawn";
}

// The same on the continents of the global test database (its folder in
// VESK_TEST_GLOBE; skipped without it): every cell of the six continent
// cell files drawn, its illustrative value a smooth function of latitude.
TEST_F(ResultMaps, PicturesOnTheTestGlobe) {
    const char* globe = std::getenv("VESK_TEST_GLOBE");
    if (!globe) GTEST_SKIP() << "VESK_TEST_GLOBE names no test database";
    std::vector<std::pair<int, std::function<double(int)>>> maxCells, minCells;
    for (int c = 1; c <= 6; ++c) {
        const std::string name = globaldb::ContinentName(c);
        std::ifstream in(std::string(globe) + "/ManureVESK/Database/Globe/" + name + "/GIS/" + name + "_1.txt");
        ASSERT_TRUE(in) << name;
        std::stringstream text;
        text << in.rdbuf();
        drive.Write(globaldb::ContinentFile(kDb, name, 1), text.str());
        std::string line;
        std::getline(text, line);
        globaldb::CellRow cell;
        while (std::getline(text, line) && globaldb::ParseCellRow(line, cell)) {
            const double v = 5e9 * std::pow(std::cos(cell.lat * 3.14159 / 180), 4) + 1e4;  // kg
            maxCells.push_back({cell.id, [v](int) { return v * 1.25; }});
            minCells.push_back({cell.id, [v](int) { return v * 0.75; }});
        }
    }
    drive.Write(MapTablePath(kPrefix, "max"), Table(maxCells));
    drive.Write(MapTablePath(kPrefix, "min"), Table(minCells));
    for (const char* region : {"", "Africa", "Asia", "Europe", "NorthAmerica", "Oceania", "SouthAmerica"}) {
        platform::QtRasterCanvas dc(kResultMapWidth, kResultMapHeight, kResultMapBackground);
        SetRememberedRegion(region);
        const ToolResult r = DrawRegionMap(kDb, dc, kPrefix, *region ? kRegionMapMode : kGlobeMapMode, 4);
        ASSERT_TRUE(r.ok) << r.message;
        const std::string shot = std::string(VESK_SHOT_DIR) + "/result_map_" + (*region ? region : "globe") + ".png";
        ASSERT_TRUE(dc.SavePng(QString::fromStdString(shot)));
    }
}

// The maps and crop summaries of a regional run's results, left by the
// global results script test on a drive of the test database: the globe
// (mode 2) and the remembered continent (mode 0), as the hidden map buttons
// draw them, and the summaries of one crop, as the hidden crop list writes them.
TEST_F(ResultMaps, PicturesOfARegionalRun) {
    const char* root = std::getenv("VESK_RESULT_DRIVE");
    const char* prefix = std::getenv("VESK_RESULT_PREFIX");
    const char* region = std::getenv("VESK_RESULT_REGION");
    const char* shots = std::getenv("VESK_RESULT_SHOTS");
    if (!root || !prefix || !region || !shots) GTEST_SKIP() << "no regional run's results named";
    platform::SetDriveRootOverride(std::filesystem::path(root));
    const Database db;
    for (int item : {4, 9}) {
        for (bool globe : {true, false}) {
            platform::QtRasterCanvas dc(kResultMapWidth, kResultMapHeight, kResultMapBackground);
            if (!globe) SetRememberedRegion(region);
            const ToolResult r = DrawRegionMap(db, dc, prefix, globe ? kGlobeMapMode : kRegionMapMode, item);
            ASSERT_TRUE(r.ok) << r.message;
            const std::string shot = FormatText("%s/result_map_%s_%d.png", shots, globe ? "globe" : region, item);
            ASSERT_TRUE(dc.SavePng(QString::fromStdString(shot)));
        }
    }
    const ToolResult r = WriteCropSummaries(db, prefix, 1);
    EXPECT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "Done");
}

}  // namespace
}  // namespace vesk::globalresults

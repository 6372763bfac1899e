// The watershed model on small synthetic grids written to a scratch drive:
// hand values of its formulas, the refusals of its readers, and whole runs.

#include "watershed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>
#include <string>

#include "forest_files.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/recording_canvas.h"

namespace vesk::forest {
namespace {

using testing::Lines;
using testing::TestDrive;

struct Grid {
    int rows = 3, columns = 4, years = 1, passCount = 1;
    float latitude = 42.0f;
    // Land-use percentages of every cell (conifer .. water) and its area.
    float landUse[8] = {20, 30, 10, 20, 10, 0, 10, 1.0f};
    float head = 98.5f, top = 100.0f;
    bool fixedHeadColumn = false;  // column 1 fixed head
    int climateDays = -1;          // -1: the whole year
    float sinkQRate = 0.1f, sinkSRate = 0.1f;
    float rainFactor = 1.0f;
    // A column (from 1) outside the watershed: boundary code 0, no area.
    int outsideColumn = 0;
    // The outside program's dates written with blanks ("2012- 1- 1").
    bool paddedLevelDates = false;
    // Changes the land use of the cell at row and column (from 1) when set.
    std::function<void(int, int, float (&)[8])> cellLandUse;
};

std::string ClimateYear(int days, float rainFactor = 1.0f, const char* head = "2012 12 1 1") {
    std::string text = std::string(head) + "\n";
    for (int d = 1; d <= days; ++d) {
        const float t = 10.0f - 15.0f * std::cos(2 * 3.14159f * (d - 15) / 366.0f);
        const float p = d % 4 == 0 ? 12.0f * rainFactor : 0.0f;
        Appendf(text, "2012 %d 0 0 %.1f %.2f %.3f\n", d, p, t, 0.5f + 0.3f * std::sin(d * 0.1f));
    }
    return text;
}

void WriteWatershed(TestDrive& drive, const Grid& g) {
    drive.Write("\\DATA\\INPUTS\\WatershedDatabase", "1\nC:\\data\\Lib_HX\\index.txt\n");
    drive.Write("C:\\data\\Lib_HX\\index.txt", "Synthetic\n");
    drive.Write("C:\\data\\wetland\\data.01",
                Format("synthetic watershed\n%.2f 1.2 %d %d %d %d 0 0 0 0 0 0 0 0 0 0 0 0\n", g.latitude, g.rows,
                       g.columns, g.rows * g.columns, g.years));
    std::string landUse, boundary, heads, grid, top;
    int n = 0;
    for (int r = 1; r <= g.rows; ++r) {
        for (int c = 1; c <= g.columns; ++c) {
            ++n;
            Appendf(landUse, "%d", n);
            float cell[8];
            std::copy(std::begin(g.landUse), std::end(g.landUse), cell);
            if (g.cellLandUse) g.cellLandUse(r, c, cell);
            if (c == g.outsideColumn) cell[7] = 0;
            for (float v : cell) Appendf(landUse, " %.2f", v);
            Appendf(landUse, " %d\n", n);
            Appendf(boundary, " %d", c == g.outsideColumn ? 0 : g.fixedHeadColumn && c == 1 ? -1 : 1);
            Appendf(heads, " %.3f", g.fixedHeadColumn && c == 1 ? g.head - 0.5f : g.head);
            Appendf(grid, " %.3f", 90.0f);
            Appendf(top, " %.3f", g.top);
        }
        boundary += "\n";
        heads += "\n";
        grid += "\n";
        top += "\n";
    }
    drive.Write("C:\\data\\wetland\\data.02", landUse + "110 150 260 300\n");
    drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat03.03", "0.3 0.3 0.2 2.0 1.0 0.5 0.5\n");
    drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat04.04", "60 90 150 150\n");
    drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat05.05",
                boundary + Format("%d 0 0 0\n0 0 0\n", g.passCount) + heads);
    drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat06.06",
                "0\n0 100 0 100 0 0.1 0 5\n0 0\n" + grid + "0 0\n" + top);
    drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat07.07",
                Format("0.3 0.9 0.95 %.2f %.2f 1.0\n", g.sinkQRate, g.sinkSRate) + "3 0.1 0.1 0.5 0 -1\n0.45 0.3 0.12 200 300 500 5\n");
    drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat10.10", ClimateYear(g.climateDays < 0 ? 366 : g.climateDays, g.rainFactor));
    drive.Write("\\DATA\\INPUTS\\LandType", "1\n");
    drive.Write("\\DATA\\RECORD\\Landuse", "");
    // The outside program's level grids: 365 days a year of levels 20 cm
    // below the surface, rising by a millimetre a day.
    std::string levels;
    for (int y = 1; y <= g.years; ++y) {
        for (int d = 1; d <= 365; ++d) {
            const int month = 1 + d / 31, day = 1 + d % 28;
            levels += g.paddedLevelDates ? Format("2012-%2d-%2d\n", month, day) : Format("2012-%d-%d\n", month, day);
            for (int r = 1; r <= g.rows; ++r) {
                for (int c = 1; c <= g.columns; ++c) Appendf(levels, " %.3f", g.top - 0.2f + 0.001f * d);
                levels += "\n";
            }
        }
    }
    drive.Write("C:\\data\\Wetland\\output\\WLEVEL.txt", levels);
    drive.Write("C:\\data\\Wetland\\topelev.05", top);
}

std::string LastMessage(TestDrive& drive) {
    const auto& messages = drive.messages().Messages();
    return messages.empty() ? std::string() : messages.back().text;
}

TEST(Watershed, PotentialEvapotranspirationHandValues) {
    // 15 June at 42 degrees north, 20 degrees C, coefficient 1.2.
    const float a = 15 + 70;
    const double dec = 0.41014315 * std::sin(a * 0.0174529);
    const double phi = 42 * 0.0174529;
    const double x = std::tan(phi) * -std::tan(dec);
    const double h = (std::atan(std::sqrt(1 - x * x) / x) + 3.1416) / 0.26175;
    const double e = 6.108 * std::exp(17.269388 * 20 / (20 + 237.3));
    const double expected = 1.2 * 0.1651 * (2 * h / 12) * (e * 216.7 / (20 + 273.3));
    float pet = 0;
    Watershed::PotentialEvapotranspiration(20, 6, 15, 42, 1.2f, pet);
    EXPECT_NEAR(pet, expected, 1e-4);
    EXPECT_NEAR(h, 7.53, 0.01);  // half of a 15-hour day

    // Beyond the polar circles the day is 24 or 0 hours, never undefined.
    float polarDay = 0, polarNight = 0;
    Watershed::PotentialEvapotranspiration(10, 6, 21, 85, 1.0f, polarDay);
    Watershed::PotentialEvapotranspiration(10, 12, 21, 85, 1.0f, polarNight);
    const float rho = 6.108f * std::exp(17.269388f * 10 / 247.3f) * 216.7f / 283.3f;
    EXPECT_NEAR(polarDay, 0.1651f * 2 * rho, 1e-3);  // 24 hours
    EXPECT_EQ(polarNight, 0.0f);
}

TEST(Watershed, CapacityCurveCases) {
    struct Case {
        float fi, wm, w, p, expected;
    } cases[] = {
        {0, 100, 100, 10, 10},   // a full store sheds all input
        {0, 100, 50, 0, 0},      // no input, no runoff
        {0.5f, 100, 100, 10, 10},
        {1, 100, 0, 10, 10},     // sealed surface
    };
    for (const Case& c : cases) {
        float r = -1;
        Watershed::CapacityCurveRunoff(c.fi, c.wm, c.w, c.p, 0.3f, r);
        EXPECT_NEAR(r, c.expected, 1e-4) << c.fi << " " << c.w;
    }
    // Partly filled store: R0 = P + (V - U) WM with b 0.3.
    const float b = 0.3f, wm = 100, w = 40, p = 20, wmm = (b + 1) * wm;
    const float a = wmm * (1 - std::pow(1 - w / wm, 1 / (b + 1)));
    const float expected = p + (std::pow(1 - (a + p) / wmm, b + 1) - std::pow(1 - a / wmm, b + 1)) * wm;
    float r = 0;
    Watershed::CapacityCurveRunoff(0, wm, w, p, b, r);
    EXPECT_NEAR(r, expected, 1e-4);
    EXPECT_GT(r, 0.0f);
    EXPECT_LT(r, p);
}

TEST(Watershed, FlowStatisticsLines) {
    auto w = std::make_unique<Watershed>();
    for (int d = 1; d <= 10; ++d) {
        w->ObservedFlow[d] = static_cast<float>(d);
        w->SimulatedFlow[d] = static_cast<float>(d);
        w->MeanPrecipitation[d] = 2;
    }
    TestDrive drive;
    auto text = [&](int span, int last, bool year) {
        platform::UniqueFile f = platform::OpenUniqueFile("\\stat", "w");
        w->FlowStatistics(span, last, year, f.get());
        f.reset();
        return drive.Read("\\stat");
    };
    // Identical varying flows: no difference, no spread, correlation 1.
    EXPECT_EQ(text(10, 10, false),
              "    10   5.500   5.500   0.000   0.000   1.000  55.000  55.000  20.000   0.000   0.000   0.000   0.000");
    // The year line takes its first day; a one-day span has no spread, and a
    // constant flow no correlation (shown as 0.99).
    EXPECT_EQ(text(3, 3, true).substr(0, 6), "    1 ");
    EXPECT_NE(text(3, 3, true).find("   0.000   0.990"), std::string::npos);
}

TEST(Watershed, WholeRunWritesItsFilesAndDrawsTheMaps) {
    TestDrive drive;
    Grid g;
    g.fixedHeadColumn = true;
    WriteWatershed(drive, g);
    platform::RecordingCanvas canvas({0, 0, 1200, 900});
    RunHydroCommand(nullptr, &canvas);

    const auto result = Lines(drive.Read("\\DATA\\INPUTS\\result.out"));
    int dayLines = 0;
    for (const auto& line : result) dayLines += line.find("2012  ") != std::string::npos;
    EXPECT_EQ(dayLines, 366);
    const std::string statistic = drive.Read("\\DATA\\RECORD\\Statistic");
    for (int m = 1; m <= 12; ++m) EXPECT_NE(statistic.find(Format("\n%d/2012    ", m)), std::string::npos) << m;
    EXPECT_NE(statistic.find("    366"), std::string::npos);
    // The range of the outside levels: 20 cm below the surface rising by
    // 0.1 cm a day over 365 days.
    const auto maxima = Lines(drive.Read("\\DATA\\INPUTS\\GridMaxWaterTable"));
    ASSERT_EQ(maxima.size(), 3u);
    EXPECT_EQ(maxima[0].substr(0, 9), "  16.500 ");
    EXPECT_EQ(Lines(drive.Read("\\DATA\\INPUTS\\GridMinWaterTable"))[2].substr(0, 9), " -19.900 ");
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\landuseID"), "2 2 2 2 \n2 2 2 2 \n2 2 2 2 \n");

    // Both maps and the legend were drawn: the hardwood fill on the left and
    // day cells on the right.
    int landCells = 0, waterCells = 0, legend = 0;
    for (const auto& op : canvas.Ops()) {
        if (op.kind == platform::CanvasOpKind::FillSolidRect && op.args.size() >= 5 &&
            op.args[4] == static_cast<int>(platform::MakeRgb(0, 175, 0)))
            ++landCells;
        if (op.kind == platform::CanvasOpKind::TextOut && op.strings[0] == "Water Table Dynamics") ++legend;
        if (op.kind == platform::CanvasOpKind::FillSolidRect && op.device.size() >= 1 && op.device[0].x > 500) ++waterCells;
    }
    EXPECT_EQ(legend, 1);
    EXPECT_EQ(landCells, 12 + 1);  // twelve cells and the legend's box
    EXPECT_GT(waterCells, 365 * 12);
}

// A grid of varied cells: built, open-water and forest shares that differ
// from cell to cell, areas that differ too.
void VariedLandUse(int r, int c, float (&lu)[8]) {
    const float built = static_cast<float>((r * 7 + c * 3) % 5) * 5;
    const float water = static_cast<float>((r + 2 * c) % 3) * 10;
    const float hardwoods = 20 + static_cast<float>(c % 4) * 10;
    lu[0] = 10;
    lu[1] = hardwoods;
    lu[2] = 10;
    // Agricultural land takes what is left, none when the rest fill the cell.
    lu[3] = std::max(0.0f, 100 - 10 - hardwoods - 10 - built - water);
    lu[4] = built * 0.6f;
    lu[5] = built * 0.4f;
    lu[6] = water;
    lu[7] = 0.5f + 0.25f * static_cast<float>((r + c) % 3);
}

TEST(Watershed, OneCellGridGivesThatCellAlone) {
    // Cells exchange no water laterally and every term of a cell is a depth
    // over that cell (the sink terms too): a cell of a varied grid runs as
    // it runs alone.
    Grid g;
    g.rows = 3;
    g.columns = 4;
    g.cellLandUse = VariedLandUse;
    TestDrive drive;
    WriteWatershed(drive, g);
    auto grid = std::make_unique<Watershed>();
    grid->RunWatershed(nullptr, nullptr);
    for (auto [row, column] : {std::pair{2, 3}, std::pair{3, 1}}) {
        Grid one = g;
        one.rows = one.columns = 1;
        one.cellLandUse = [&](int, int, float (&lu)[8]) { VariedLandUse(row, column, lu); };
        TestDrive oneDrive;
        WriteWatershed(oneDrive, one);
        auto alone = std::make_unique<Watershed>();
        alone->RunWatershed(nullptr, nullptr);
        const std::string where = Format("cell %d,%d", row, column);
        EXPECT_NEAR(alone->YearET[1][1], grid->YearET[row][column], 1e-3) << where;
        EXPECT_NEAR(alone->YearOutflow[1][1], grid->YearOutflow[row][column], 1e-3) << where;
        EXPECT_NEAR(alone->YearSinks[1][1], grid->YearSinks[row][column], 1e-3) << where;
        EXPECT_FLOAT_EQ(alone->HNEW[1][1], grid->HNEW[row][column]) << where;
        EXPECT_FLOAT_EQ(alone->SoilWater1[1][1], grid->SoilWater1[row][column]) << where;
        EXPECT_FLOAT_EQ(alone->SoilWater3[1][1], grid->SoilWater3[row][column]) << where;
        EXPECT_FLOAT_EQ(alone->Snowpack[1][1], grid->Snowpack[row][column]) << where;
        // The sink terms did act.
        EXPECT_GT(alone->YearSinks[1][1], 1.0) << where;
    }
}

TEST(Watershed, OneCellGridRunsAsAnyCellOfAUniformGrid) {
    // Cells exchange no water laterally: a grid of identical cells gives the
    // watershed means of one cell alone, the sink terms acting.
    auto run = [](int rows, int columns) {
        TestDrive drive;
        Grid g;
        g.rows = rows;
        g.columns = columns;
        WriteWatershed(drive, g);
        auto w = std::make_unique<Watershed>();
        w->RunWatershed(nullptr, nullptr);
        // The day lines without the hydraulic head, which adds the flow
        // shared over the cells.
        std::string flows;
        for (const auto& line : Lines(drive.Read("\\DATA\\INPUTS\\result.out"))) {
            if (line.find("2012  ") == std::string::npos) continue;
            flows += line.substr(0, line.size() - 16) + line.substr(line.size() - 8) + "\n";
        }
        return std::make_pair(flows, w->SoilWater2[1][1]);
    };
    const auto one = run(1, 1);
    const auto many = run(4, 5);
    const auto a = Lines(one.first), b = Lines(many.first);
    ASSERT_EQ(a.size(), b.size());
    // The means sum the cells in single precision: the last printed digit
    // may differ.
    for (std::size_t i = 0; i < a.size(); ++i) {
        int dayA = 0, dayB = 0, yearA = 0, yearB = 0;
        float fa[3], fb[3];
        ASSERT_EQ(std::sscanf(a[i].c_str(), "%d %d %f %f %f", &dayA, &yearA, &fa[0], &fa[1], &fa[2]), 5);
        ASSERT_EQ(std::sscanf(b[i].c_str(), "%d %d %f %f %f", &dayB, &yearB, &fb[0], &fb[1], &fb[2]), 5);
        EXPECT_EQ(dayA, dayB);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(fa[k], fb[k], 2e-3 + 1e-5 * std::fabs(fa[k])) << a[i];
    }
    EXPECT_EQ(Lines(one.first).size(), 366u);
    EXPECT_FLOAT_EQ(one.second, many.second);
}

TEST(Watershed, WaterBalanceClosesEveryYear) {
    // Two years of a varied grid in a climate with snow, frozen soil and a
    // fixed-head column, with one, three and no passes of the water table;
    // a water table deep below the soil, and one at the surface.
    struct Case {
        const char* name;
        int passCount;
        float head;
        bool fixedHeads;
    } cases[] = {
        {"one pass", 1, 98.5f, true},
        {"three passes", 3, 98.5f, true},
        {"heads held", 0, 98.5f, true},
        {"deep water table", 1, 97.0f, false},
        {"water table at the surface", 1, 100.0f, false},
    };
    for (const Case& c : cases) {
        Grid g;
        g.years = 2;
        g.passCount = c.passCount;
        g.head = c.head;
        g.fixedHeadColumn = c.fixedHeads;
        g.cellLandUse = VariedLandUse;
        TestDrive drive;
        WriteWatershed(drive, g);
        auto w = std::make_unique<Watershed>();
        w->RunWatershed(nullptr, nullptr);
        ASSERT_EQ(w->Balances.size(), 2u) << c.name;
        for (const auto& b : w->Balances) {
            EXPECT_LT(std::fabs(b.residual), 1.0) << c.name << " year " << b.year;
            EXPECT_NEAR(b.precipitation, 91 * 12.0, 1e-3) << c.name;  // every fourth day of 366
            EXPECT_GT(b.evapotranspiration, 100.0) << c.name;
            EXPECT_GT(b.outflow, 1.0) << c.name;
        }
        if (c.passCount == 0) {
            EXPECT_GT(w->Balances[0].boundaryOut, 1.0) << c.name;
        }
        // The balance follows the year's statistics.
        const std::string statistic = drive.Read("\\DATA\\RECORD\\Statistic");
        EXPECT_NE(statistic.find(" BALANCE     (mm)"), std::string::npos) << c.name;
        EXPECT_NE(statistic.find(Format(" 2012 %10.3f", w->Balances[1].precipitation)), std::string::npos) << c.name;
    }
}

TEST(Watershed, EvapotranspirationTakesTheDemandFromWhatTheStoresHold) {
    // One hardwood cell, its water table 2 m down (zone 3), PET 4 mm in full
    // leaf: the vegetation formula asks E (p + 0.1) = 4.4 mm, held to PET.
    auto cell = [](float soilWater) {
        auto w = std::make_unique<Watershed>();
        w->RowCount = w->ColumnCount = 1;
        w->IBOUND[1][1] = 1;
        w->LandUse[2][1][1] = 100;
        w->LandUse[8][1][1] = 1;
        w->TopElevation[1][1] = 100;
        w->HNEW[1][1] = 98;
        w->Layer1Thickness = 200;
        w->Layer2Thickness = 300;
        w->Layer3Thickness = 500;
        w->ThetaSat = 0.45f;
        w->ThetaFieldCapacity = 0.3f;
        w->ThetaWilting = 0.12f;
        w->UptakeCoefficient1 = w->UptakeCoefficient2 = 0.3f;
        w->UptakeCoefficient3 = 0.2f;
        w->UptakeShape = 2;
        w->SoilEvaporationCoefficient = 0.5f;
        w->DeepUptakeFactor = 0.5f;
        w->Layer3Reference = 150;
        w->PET[1] = 4;
        w->PhenologyIndex[1] = 1;
        w->SoilWater1[1][1] = soilWater;
        w->SoilWater2[1][1] = soilWater * 1.5f;
        w->SoilWater3[1][1] = soilWater * 2.5f;
        int day = 1;
        const float before = w->SoilWater1[1][1] + w->SoilWater2[1][1] + w->SoilWater3[1][1];
        w->Evapotranspiration(day);
        const float after = w->SoilWater1[1][1] + w->SoilWater2[1][1] + w->SoilWater3[1][1];
        EXPECT_NEAR(before - after, w->TotalET[1][1], 1e-4) << soilWater;
        EXPECT_GE(w->SoilWater1[1][1], 0.0f);
        EXPECT_EQ(w->GroundwaterET[1][1], 0.0f);  // no sink: the water table gives nothing
        return w->TotalET[1][1];
    };
    EXPECT_NEAR(cell(60), 4.0f, 1e-4);   // moist soil meets the demand
    EXPECT_NEAR(cell(0.4f), 0.4f * 5, 1e-4);  // a dry soil gives what it holds
    EXPECT_EQ(cell(0), 0.0f);
}

TEST(Watershed, PassCountRefinesWithoutMultiplyingTheFlux) {
    // On a cell deep in the water table's lowest zone the head moves by the
    // day's flux over the specific yield, whatever the count of passes.
    auto run = [](int passes) {
        TestDrive drive;
        Grid g;
        g.rows = g.columns = 1;
        g.passCount = passes;
        g.head = 90.0f;
        WriteWatershed(drive, g);
        auto w = std::make_unique<Watershed>();
        w->RunWatershed(nullptr, nullptr);
        return w->HNEW[1][1];
    };
    EXPECT_NEAR(run(1), run(4), 2e-3);
}

TEST(Watershed, DatabaseRefusals) {
    struct Case {
        const char* name;
        void (*change)(Grid&, TestDrive&);
        const char* message;
    } cases[] = {
        {"rows above 50", [](Grid& g, TestDrive&) { g.rows = 51; }, "C:\\data\\wetland\\data.01"},
        {"columns above 70", [](Grid& g, TestDrive&) { g.columns = 71; }, "data.01: line 2: the column count is 71; it must lie between 1 and 70"},
        {"no area", [](Grid& g, TestDrive&) { g.landUse[7] = 0; }, "data.02: line 13: no cell of the grid has an area"},
        {"short climate", [](Grid& g, TestDrive&) { g.climateDays = 200; }, "dat10.10"},
        {"negative passes", [](Grid& g, TestDrive&) { g.passCount = -1; }, "dat05.05: line 4: the pass count is -1; it must lie between 0 and 1000"},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        Grid g;
        c.change(g, drive);
        WriteWatershed(drive, g);
        auto w = std::make_unique<Watershed>();
        EXPECT_THROW(w->RunWatershed(nullptr, nullptr), platform::ExitRequested) << c.name;
        EXPECT_NE(LastMessage(drive).find(c.message), std::string::npos) << c.name << ": " << LastMessage(drive);
    }
}

TEST(Watershed, HydroCommandChecksItsOutsideFilesFirst) {
    TestDrive drive;
    Grid g;
    WriteWatershed(drive, g);
    std::filesystem::remove(platform::ResolvePath("C:\\data\\Wetland\\output\\WLEVEL.txt"));
    EXPECT_THROW(RunHydroCommand(nullptr, nullptr), platform::ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Can not find file C:\\data\\Wetland\\output\\WLEVEL.txt");
    EXPECT_FALSE(std::filesystem::exists(platform::ResolvePath("\\DATA\\INPUTS\\result.out")));

    drive.Write("\\DATA\\INPUTS\\LandType", "0\n");
    RunHydroCommand(nullptr, nullptr);
    EXPECT_EQ(LastMessage(drive), "You don't have to run hydrological model for this upland ecosystem");
}

TEST(Watershed, DayLengthAndPetInBothHemispheres) {
    // At 33.9 degrees south the day is as much shorter than 12 hours as it
    // is longer at 33.9 north on the same date, and the same weather half a
    // year later gives the northern values again (the design's declination
    // table is three days off symmetric: within 0.1 hour).
    for (int month = 1; month <= 12; ++month) {
        for (int day : {1, 15, 28}) {
            const std::string when = Format("%d/%d", day, month);
            const float north = Watershed::HalfDayLength(month, day, 33.9f);
            const float south = Watershed::HalfDayLength(month, day, -33.9f);
            EXPECT_NEAR(north + south, 12.0f, 0.01f) << when;
            EXPECT_GT(south, 4.5f) << when;
            EXPECT_LT(south, 7.5f) << when;
            const int later = month > 6 ? month - 6 : month + 6;
            EXPECT_NEAR(Watershed::HalfDayLength(later, day, -33.9f), north, 0.1f) << when;
            for (float t : {-5.0f, 20.0f}) {
                float pet = -1, mirrored = -1;
                Watershed::PotentialEvapotranspiration(t, month, day, -33.9f, 1.0f, pet);
                Watershed::PotentialEvapotranspiration(t, later, day, 33.9f, 1.0f, mirrored);
                EXPECT_GT(pet, 0.0f) << when;
                EXPECT_NEAR(pet, mirrored, 0.02f * mirrored) << when;
            }
        }
    }
    // The equator has 12-hour days the year round.
    EXPECT_NEAR(Watershed::HalfDayLength(6, 21, 0.0f), 6.0f, 0.01f);
}

TEST(Watershed, FlowStatisticsOfOneDayAConstantFlowAndAHandCorrelation) {
    struct Case {
        const char* name;
        std::vector<float> observed, simulated;
        float correlation;
    } cases[] = {
        // No spread in either flow: no correlation, shown as 0.99.
        {"one day", {0.7f}, {0.31f}, 0.99f},
        {"one day, other flows", {1.3f}, {0.917f}, 0.99f},
        {"constant observed flow", std::vector<float>(30, 0.7f), {}, 0.99f},
        // Deviations (-2 -1 0 1 2) and (-2 0 1 0 1): 6 / sqrt(10 x 6).
        {"hand values", {1, 2, 3, 4, 5}, {2, 4, 5, 4, 5}, 0.775f},
        {"opposite flows", {1, 2, 3, 4}, {4, 3, 2, 1}, -1.0f},
    };
    cases[2].simulated.resize(30);
    for (int d = 0; d < 30; ++d) cases[2].simulated[d] = 0.5f + 0.013f * static_cast<float>(d * d % 17);
    TestDrive drive;
    for (const Case& c : cases) {
        auto w = std::make_unique<Watershed>();
        const int n = static_cast<int>(c.observed.size());
        for (int d = 1; d <= n; ++d) {
            w->ObservedFlow[100 + d] = c.observed[d - 1];
            w->SimulatedFlow[100 + d] = c.simulated[d - 1];
        }
        {
            platform::UniqueFile f = platform::OpenUniqueFile("\\stat", "w");
            w->FlowStatistics(n, 100 + n, false, f.get());
        }
        const std::string line = drive.Read("\\stat");
        int days = 0;
        float v[12];
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f %f %f", &days, &v[0], &v[1], &v[2],
                              &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]),
                  13)
            << c.name << ": " << line;
        EXPECT_EQ(days, n) << c.name;
        EXPECT_NEAR(v[4], c.correlation, 5e-4) << c.name << ": " << line;
    }
}

TEST(Watershed, YearLineAndBalanceLineDescribeTheSameCells) {
    // A column outside the watershed (boundary 0, no area) still has rain;
    // the cells of the watershed differ in area.
    TestDrive drive;
    Grid g;
    g.outsideColumn = 4;
    g.cellLandUse = VariedLandUse;
    WriteWatershed(drive, g);
    auto w = std::make_unique<Watershed>();
    w->RunWatershed(nullptr, nullptr);
    ASSERT_EQ(w->Balances.size(), 1u);
    std::string december;
    for (const auto& line : Lines(drive.Read("\\DATA\\RECORD\\Statistic")))
        if (line.rfind("12/2012", 0) == 0) december = line;
    // The year's figures follow December's: N, then fields of 8 characters:
    // five statistics, two totals, PRECIP and AET.
    const std::size_t year = december.find("    366");
    ASSERT_NE(year, std::string::npos) << december;
    const std::string figures = december.substr(year + 7);
    EXPECT_NEAR(std::stod(figures.substr(7 * 8, 8)), w->Balances[0].precipitation, 0.05) << december;
    EXPECT_NEAR(std::stod(figures.substr(8 * 8, 8)), w->Balances[0].evapotranspiration, 0.1) << december;
}

// A single hardwood cell 1.2 m above its water table, with New York-like
// seasons and the given rain, run over `years` years: the water table's
// depth at the end and the run's balances.
std::pair<float, std::vector<Watershed::WaterBalance>> HardwoodCell(int years, float rainFactor,
                                                                    float fringe = 1.0f) {
    TestDrive drive;
    Grid g;
    g.rows = g.columns = 1;
    g.years = years;
    g.head = 98.8f;
    g.rainFactor = rainFactor;
    g.sinkSRate = 0;
    for (float& v : g.landUse) v = 0;
    g.landUse[1] = 100;
    g.landUse[7] = 1;
    WriteWatershed(drive, g);
    auto w = std::make_unique<Watershed>();
    w->CapillaryFringe = fringe;
    w->RunWatershed(nullptr, nullptr);
    return {w->TopElevation[1][1] - w->HNEW[1][1], w->Balances};
}

TEST(Watershed, ARainlessCellsWaterTableStopsFallingBelowTheExtinctionDepth) {
    // The extinction depth is the soil column (1 m) and the fringe (1 m).
    std::vector<float> depths;
    for (int years = 1; years <= 4; ++years) depths.push_back(HardwoodCell(years, 0).first);
    const auto balances = HardwoodCell(4, 0).second;
    EXPECT_GT(depths[0], 1.2f);
    for (std::size_t y = 1; y < depths.size(); ++y) {
        EXPECT_LT(depths[y], 2.0f) << "year " << y + 1;
        EXPECT_LT(depths[y] - depths[y - 1], 0.05f) << "year " << y + 1;
    }
    for (const auto& b : balances) EXPECT_LT(std::fabs(b.residual), 1.0) << b.year;
    // What the formulas asked for and the dry soil and deep water table
    // could not give is reported, not taken.
    EXPECT_GT(balances.back().unmetET, 100.0);
    EXPECT_LT(balances.back().evapotranspiration, 100.0);
}

TEST(Watershed, WetCellsKeepTheirFiguresWhateverTheExtinctionDepth) {
    // Triple rain on the hardwood cell, and a steep wet valley whose water
    // tables lie within a metre of the surface: a fringe too deep to limit
    // anything gives the figures the water table's reach gives, within a
    // few percent.
    const auto wet = HardwoodCell(3, 3.0f).second.back();
    const auto unlimited = HardwoodCell(3, 3.0f, 1000.0f).second.back();
    EXPECT_NEAR(wet.evapotranspiration, unlimited.evapotranspiration, 0.03 * unlimited.evapotranspiration);
    EXPECT_NEAR(wet.outflow, unlimited.outflow, 0.03 * unlimited.outflow);
    EXPECT_LT(std::fabs(wet.storageChange), 20.0);

    auto valley = [](float fringe) {
        TestDrive drive;
        Grid g;
        g.rows = 3;
        g.columns = 5;
        g.head = 99.6f;
        g.fixedHeadColumn = true;
        g.rainFactor = 2.0f;
        g.cellLandUse = VariedLandUse;
        WriteWatershed(drive, g);
        // The ground rises 2 m a column and the water table with it.
        std::string top, heads;
        for (int r = 1; r <= 3; ++r) {
            for (int c = 1; c <= 5; ++c) {
                Appendf(top, " %.3f", 100.0f + 2.0f * (c - 1));
                Appendf(heads, " %.3f", 99.6f + 2.0f * (c - 1) - (c == 1 ? 0.5f : 0.0f));
            }
            top += "\n";
            heads += "\n";
        }
        std::string grid;
        for (int r = 1; r <= 3; ++r) grid += " 90 90 90 90 90\n";
        drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat06.06", "0\n0 100 0 100 0 0.1 0 5\n0 0\n" + grid + "0 0\n" + top);
        drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat05.05",
                    " -1 1 1 1 1\n -1 1 1 1 1\n -1 1 1 1 1\n1 0 0 0\n0 0 0\n" + heads);
        auto w = std::make_unique<Watershed>();
        w->CapillaryFringe = fringe;
        w->RunWatershed(nullptr, nullptr);
        return w->Balances.back();
    };
    const auto steep = valley(1.0f), steepUnlimited = valley(1000.0f);
    EXPECT_NEAR(steep.evapotranspiration, steepUnlimited.evapotranspiration, 0.03 * steepUnlimited.evapotranspiration);
    EXPECT_NEAR(steep.outflow, steepUnlimited.outflow, 0.03 * steepUnlimited.outflow);
    EXPECT_LT(std::fabs(steep.residual), 1.0);
}

TEST(Watershed, OutsideLevelsWithPaddedDatesAndDamagedOnesBeforeTheRun) {
    {
        TestDrive drive;
        Grid g;
        g.paddedLevelDates = true;
        WriteWatershed(drive, g);
        RunHydroCommand(nullptr, nullptr);
        EXPECT_EQ(Lines(drive.Read("\\DATA\\INPUTS\\GridMaxWaterTable"))[0].substr(0, 9), "  16.500 ");
    }
    // A level that is no number, on the 200th day: refused naming the file
    // and its line before any file of the run is written.
    TestDrive drive;
    Grid g;
    WriteWatershed(drive, g);
    auto lines = Lines(drive.Read("C:\\data\\Wetland\\output\\WLEVEL.txt"));
    lines[199 * 4 + 2] = " 99.1 nan 99.1 99.1";
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    drive.Write("C:\\data\\Wetland\\output\\WLEVEL.txt", text);
    EXPECT_THROW(RunHydroCommand(nullptr, nullptr), platform::ExitRequested);
    EXPECT_EQ(LastMessage(drive),
              "Error in file C:\\data\\Wetland\\output\\WLEVEL.txt: line 799: a water level \"nan\" is not a finite "
              "number");
    EXPECT_FALSE(std::filesystem::exists(platform::ResolvePath("\\DATA\\INPUTS\\result.out")));
}

TEST(Watershed, DamagedInputsAreRefusedNamingTheFileTheLineAndTheValue) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        const char* message;
    } cases[] = {
        {"a cut index path", "\\DATA\\INPUTS\\WatershedDatabase", "1\nC:\\data\\L",
         "Can not find file C:\\data\\L, the watershed index file on line 2 of \\DATA\\INPUTS\\WatershedDatabase"},
        {"a count out of range", "\\DATA\\INPUTS\\WatershedDatabase", "1e40\nC:\\data\\Lib_HX\\index.txt\n",
         "WatershedDatabase: line 1: the count of watershed files is 1e40"},
        {"a control byte in the index path", "\\DATA\\INPUTS\\WatershedDatabase",
         "1\nC:\\da\001ta\\Lib_HX\\index.txt\n",
         "WatershedDatabase: line 2: watershed index file holds the control character 0x01"},
        {"a setting of no use beyond a million", "C:\\data\\wetland\\data.01",
         "title\n42 1.2 3 4 12 1 0 0 0 0 0 0 99999999 0 0 0 0 0\n", "data.01: line 2: a month setting is 99999999"},
        {"a cut watershed name", "C:\\data\\Lib_HX\\index.txt", "Synth\n",
         "index.txt: line 1: no watershed folder C:\\data\\Lib_HX\\Synth"},
        {"a recession beyond 1", "C:\\data\\Lib_HX\\Synthetic\\dat07.07",
         "0.3 0.9 2.5 0.1 0.1 1.0\n3 0.1 0.1 0.5 0 -1\n0.45 0.3 0.12 200 300 500 5\n",
         "dat07.07: line 1: the base recession is 2.5; it must lie between 0 and 1"},
        {"a rate beyond single precision", "C:\\data\\Lib_HX\\Synthetic\\dat07.07",
         "0.3 0.9 0.95 1e40 0.1 1.0\n3 0.1 0.1 0.5 0 -1\n0.45 0.3 0.12 200 300 500 5\n",
         "dat07.07: line 1: the sink Q rate \"1e40\" is not a finite number"},
        {"a melt factor of nan", "C:\\data\\Lib_HX\\Synthetic\\dat07.07",
         "0.3 0.9 0.95 0.1 0.1 1.0\nnan 0.1 0.1 0.5 0 -1\n0.45 0.3 0.12 200 300 500 5\n",
         "dat07.07: line 2: the melt factor \"nan\" is not a finite number"},
        {"a count of rows beyond the grid", "C:\\data\\wetland\\data.01",
         "title\n42 1.2 99999999 4 12 1 0 0 0 0 0 0 0 0 0 0 0 0\n", "data.01: line 2: the row count is 99999999"},
        {"a land type of no land", "\\DATA\\INPUTS\\LandType", "99999999\n",
         "LandType: line 1: the land type is 99999999; it must lie between -1 and 1"},
        {"a percentage below 0", "C:\\data\\wetland\\data.02", "1 20 30 10 -1 10 0 10 1 1\n",
         "data.02: line 1: a land-use percentage is -1"},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        Grid g;
        WriteWatershed(drive, g);
        drive.Write(c.file, c.text);
        EXPECT_THROW(RunHydroCommand(nullptr, nullptr), platform::ExitRequested) << c.name;
        EXPECT_NE(LastMessage(drive).find(c.message), std::string::npos) << c.name << ": " << LastMessage(drive);
        EXPECT_FALSE(std::filesystem::exists(platform::ResolvePath("\\DATA\\RECORD\\Statistic"))) << c.name;
    }
}

TEST(Watershed, PhenologyIndexOverTheYearAndAcrossItsEnd) {
    auto w = std::make_unique<Watershed>();
    w->LeafOutStart = 100;
    w->LeafOutEnd = 150;
    w->LeafFallStart = 280;
    w->LeafFallEnd = 320;
    w->ComputePhenologyIndex(365);
    const std::pair<int, float> year[] = {{1, 0}, {100, 0}, {101, 0.02f}, {125, 0.5f}, {150, 1}, {200, 1},
                                          {280, 1}, {281, 0.975f}, {300, 0.5f}, {320, 0}, {365, 0}};
    for (auto [day, index] : year) EXPECT_NEAR(w->PhenologyIndex[day], index, 1e-5) << day;
    // Leaf fall from day 340 to day 20 of the next year: one falling span.
    w = std::make_unique<Watershed>();
    w->LeafOutStart = 100;
    w->LeafOutEnd = 150;
    w->LeafFallStart = 340;
    w->LeafFallEnd = 20;
    w->ComputePhenologyIndex(365);
    const std::pair<int, float> across[] = {{340, 1}, {345, 1 - 5 / 45.0f}, {365, 1 - 25 / 45.0f},
                                            {10, 1 - 35 / 45.0f}, {20, 0}, {60, 0}, {200, 1}};
    for (auto [day, index] : across) EXPECT_NEAR(w->PhenologyIndex[day], index, 1e-5) << day;
}

TEST(Watershed, LeapYearsStartDayAndMonthCount) {
    const std::pair<int, int> years[] = {{2000, 366}, {1996, 366}, {1900, 365}, {2001, 365}};
    for (auto [year, days] : years) {
        TestDrive drive;
        Grid g;
        WriteWatershed(drive, g);
        std::string climate = ClimateYear(days, 1.0f, "2012 12 1 1");
        climate.replace(0, 4, std::to_string(year));
        drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat10.10", climate);
        auto w = std::make_unique<Watershed>();
        w->LoadDatabase(nullptr);
        int start = 0, day = 0;
        w->ReadClimateYear(start, day);
        EXPECT_EQ(w->DaysOfYear, days) << year;
        EXPECT_EQ(w->DaysInMonth[2], days - 337) << year;
    }
    // Six months from day 32: January gets its line and no statistics,
    // February its 29 days, the year the 151 days from 32 to 182.
    TestDrive drive;
    Grid g;
    WriteWatershed(drive, g);
    drive.Write("C:\\data\\Lib_HX\\Synthetic\\dat10.10", ClimateYear(366, 1.0f, "2012 6 32 1"));
    auto w = std::make_unique<Watershed>();
    w->RunWatershed(nullptr, nullptr);
    const auto lines = Lines(drive.Read("\\DATA\\RECORD\\Statistic"));
    std::vector<std::string> months;
    for (const auto& line : lines)
        if (line.find("/2012") != std::string::npos) months.push_back(line);
    ASSERT_EQ(months.size(), 6u);
    EXPECT_EQ(months[0], "1/2012");
    EXPECT_EQ(months[1].substr(0, 13), "2/2012    29 ");
    EXPECT_NE(months[5].find("    30 "), std::string::npos);
    EXPECT_NE(months[5].find("    151 "), std::string::npos);
    int dayLines = 0;
    for (const auto& line : Lines(drive.Read("\\DATA\\INPUTS\\result.out"))) dayLines += line.find("2012  ") != std::string::npos;
    EXPECT_EQ(dayLines, 151);
}

TEST(Watershed, TheCellUnderAPointOfEitherMap) {
    // The centre of each drawn square, in pixels of the view, as the maps'
    // mapping puts it: 715 / 1500 across, 1400 / 3000 down, from (10, 100)
    // and (510, 100).
    for (auto [rows, columns] : {std::pair{8, 10}, std::pair{50, 70}, std::pair{3, 4}, std::pair{1, 1}}) {
        const int size = 600 / std::min(rows, columns);
        for (auto [r, c] : {std::pair{1, 1}, std::pair{rows, columns}, std::pair{(rows + 1) / 2, (columns + 1) / 2}}) {
            for (int origin : {10, 510}) {
                const double x = (c - 1) * size + 40 + size / 2.0, y = (r - 1) * size - 105 + 40 + size / 2.0;
                const platform::Point at{origin + static_cast<int>(x * 715 / 1500), 100 + static_cast<int>(y * 1400 / 3000)};
                int row = 0, column = 0;
                ASSERT_TRUE(WatershedMapCell(rows, columns, at, row, column)) << rows << "x" << columns;
                EXPECT_EQ(row, r);
                EXPECT_EQ(column, c);
            }
        }
    }
    int row = 0, column = 0;
    EXPECT_FALSE(WatershedMapCell(8, 10, {5, 300}, row, column));    // left of the maps
    EXPECT_FALSE(WatershedMapCell(8, 10, {300, 700}, row, column));  // below them
    EXPECT_FALSE(WatershedMapCell(0, 0, {200, 200}, row, column));   // no maps
}

class StopAfter : public ForestRunDocument {
public:
    explicit StopAfter(int days) : days_(days) {}
    void PumpMessage() override {
        if (--days_ == 0) RunState = kRunStopRequested;
    }
    bool WaitMessage() override { return false; }

private:
    int days_;
};

TEST(Watershed, StopBetweenDays) {
    TestDrive drive;
    Grid g;
    WriteWatershed(drive, g);
    StopAfter document(40);
    auto w = std::make_unique<Watershed>();
    w->RunWatershed(&document, nullptr);
    EXPECT_TRUE(w->Stopped);
    EXPECT_EQ(document.RunState, kRunStopped);
    int dayLines = 0;
    for (const auto& line : Lines(drive.Read("\\DATA\\INPUTS\\result.out"))) dayLines += line.find("2012  ") != std::string::npos;
    EXPECT_EQ(dayLines, 40);
}

}  // namespace
}  // namespace vesk::forest

namespace vesk::forest {
namespace {

TEST(Watershed, MapCellsAndClasses) {
    // The cell size divides 600 by the smaller count; cells sit at the
    // map's margin, row 1 raised by 105 units into the grid's top band.
    struct Case {
        int rows, columns, cellSize;
    } cases[] = {{50, 70, 12}, {10, 10, 60}, {8, 10, 75}, {1, 1, 600}};
    for (const Case& c : cases) {
        auto w = std::make_unique<Watershed>();
        w->RowCount = c.rows;
        w->ColumnCount = c.columns;
        platform::RecordingCanvas canvas;
        w->DrawGrids(&canvas);
        EXPECT_EQ(w->CellSize, c.cellSize);
        EXPECT_EQ(w->MapMargin, 40);
    }
    {
        // On a tall view the maps' background stops above the legend's scale
        // numbers, which sit 385 pixels down.
        auto w = std::make_unique<Watershed>();
        w->RowCount = 8;
        w->ColumnCount = 10;
        platform::RecordingCanvas canvas({0, 0, 1020, 760});
        w->DrawGrids(&canvas);
        int backgrounds = 0;
        for (const auto& op : canvas.Ops()) {
            if (op.kind != platform::CanvasOpKind::FillRect) continue;
            ++backgrounds;
            ASSERT_EQ(op.device.size(), 2u);
            EXPECT_LT(op.device[1].y, 385);
        }
        EXPECT_EQ(backgrounds, 2);
    }
    auto w = std::make_unique<Watershed>();
    w->RowCount = 8;
    w->ColumnCount = 10;
    w->DrawGrids(nullptr);
    platform::RecordingCanvas canvas;
    w->DrawLandUseCell(&canvas, 0, 1, 1);   // no data: grey stays
    w->DrawWaterTableCell(&canvas, 9, 1, 1);    // 95 cm: above the scale
    w->DrawWaterTableCell(&canvas, -100, 1, 1);
    EXPECT_TRUE(canvas.Ops().empty());
    w->DrawWaterTableCell(&canvas, -1, 2, 3);  // -0.5 cm
    ASSERT_FALSE(canvas.Ops().empty());
    const auto& fill = canvas.Ops().back();
    EXPECT_EQ(fill.kind, platform::CanvasOpKind::FillSolidRect);
    EXPECT_EQ(fill.args[0], 2 * 75 + 40);
    EXPECT_EQ(fill.args[1], 75 - 105 + 40);
    EXPECT_EQ(fill.args[4], static_cast<int>(platform::MakeRgb(150, 200, 255)));
}

}  // namespace
}  // namespace vesk::forest

namespace vesk::forest {
namespace {

TEST(WatershedExample, WaterBalanceClosesOnTheSyntheticValley) {
    testing::TestDrive drive;
    const std::filesystem::path source = VESK_SOURCE_DIR "/data/examples/watershed-synthetic/drive";
    std::filesystem::copy(source, drive.root(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    drive.Write("\\DATA\\RECORD\\Landuse", "");  // the record folder a started drive has
    auto w = std::make_unique<Watershed>();
    w->RunWatershed(nullptr, nullptr);
    ASSERT_EQ(w->Balances.size(), 1u);
    const auto& b = w->Balances[0];
    std::printf("watershed-synthetic %d: P %.1f  ET %.1f  outflow %.1f  storage change %.1f  sinks %.1f  "
                "boundary in %.1f  out %.1f  residual %.3f mm\n",
                b.year, b.precipitation, b.evapotranspiration, b.outflow, b.storageChange, b.sinks, b.boundaryIn,
                b.boundaryOut, b.residual);
    EXPECT_LT(std::fabs(b.residual), 1.0);
    EXPECT_NEAR(b.precipitation, 1012.5, 0.1);  // New York's 2012 over every cell
}

}  // namespace
}  // namespace vesk::forest

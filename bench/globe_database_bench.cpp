// The global grid database built whole at its real size (67,685 cells):
// nine half-degree grids converted to single columns, Globe_1 to Globe_3,
// and the six continent cuts. One iteration is one whole build. And the
// two 5-minute tools on world-size maps.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/recording_canvas.h"

namespace {

using namespace vesk::globaldb;

// The nine half-degree grids; MakeSources writes a source grid under each name, and every build
// iteration converts each one to a single column.
const char* const kItems[] = {"AtmoNdeposit_30min.asc",   "GlobeSOCMax_30min.map",  "GlobeSOCMin_30min.map",
                              "GlobeClayMax_30min.map",   "GlobeClayMin_30min.map", "GlobePHMax_30min.map",
                              "GlobePHMin_30min.map",     "GlobeDensityMax_30min.map", "GlobeDensityMin_30min.map"};

// Land cells spread over the grid: every third cell in scan order.
void MakeSources(const std::filesystem::path& root) {
    // The sources are laid under the tree that later becomes the drive root, so the tools read
    // them through the Database's paths.
    const auto globe = root / "ManureVESK" / "Database" / "Globe";
    std::filesystem::create_directories(globe / "grids");
    std::ofstream list(globe / "RegionListFile.txt"), index(globe / "index.txt");
    char line[160];
    // Entry n takes grid cell 3n, split into row and column by kGridCols; if kGridCols exceeds 3,
    // n = 1 gives cell 3, row 0, column 3.
    for (int n = 0; n < kGlobeCellCount; ++n) {
        const int cell = 3 * n, row = cell / kGridCols, column = cell % kGridCols;
        // The 160-byte buffer bounds each line; snprintf cuts anything longer.
        std::snprintf(line, sizeof line, "%d %.2f %.2f %d %d %d %d Country%d\n", n + 1, CellLongitude(column),
                      CellLatitude(row), row, column, 1 + column * 6 / kGridCols, 1 + column / 40, 1 + column / 40);
        list << line;
        std::snprintf(line, sizeof line, "%d %.2f %.2f 0 0 0 C\n", n + 1, CellLongitude(column), CellLatitude(row));
        index << line;
    }
    // Each grid marks as land the same cells as the list, every third in scan order, with one
    // value; the rest get the NODATA value.
    for (const char* item : kItems) {
        std::ofstream grid(globe / "grids" / item);
        grid << "ncols 720\nnrows 360\nxllcorner -180\nyllcorner -90\ncellsize 0.5\nNODATA_value -9999\n";
        for (int r = 0; r < kGridRows; ++r) {
            for (int c = 0; c < kGridCols; ++c) grid << ((r * kGridCols + c) % 3 == 0 ? "0.0321 " : "-9999 ");
            grid << '\n';
        }
    }
}

// Everything up to the state loop is setup and stays outside the timing.
void BM_BuildGlobeDatabase(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "vesk_globe_bench";
    // Clears what an earlier run left, so the build starts from the sources alone.
    std::filesystem::remove_all(root);
    MakeSources(root);
    vesk::platform::SetDriveRootOverride(root);
    const Database db;
    for (auto _ : state) {
        for (const char* item : kItems) {
            // A failed conversion ends the benchmark with the tool's own message.
            const ToolResult r = ConvertGridToColumn({GlobePath(db, "index.txt"), 7, false},
                                                     GlobePath(db, std::string("grids\\") + item), SingleColumnFile(db, item));
            if (!r.ok) state.SkipWithError(r.message.c_str());
        }
        // The Globe tables are built only after all nine columns of this iteration are written.
        for (auto tool : {&CreateGlobe1, &CreateGlobe2, &CreateGlobe3})
            if (!tool(db).ok) state.SkipWithError("a Globe table was not built");
        for (int c = 1; c <= kContinentCount; ++c)
            if (!ContinentCut(db, c).ok) state.SkipWithError("a continent cut failed");
    }
    // The drive root is reset before the folder is removed, so no later path resolves into a
    // deleted tree.
    vesk::platform::SetDriveRootOverride(std::nullopt);
    std::filesystem::remove_all(root);
}
// Iterations(1): one whole build, timed once, in seconds.
BENCHMARK(BM_BuildGlobeDatabase)->Unit(benchmark::kSecond)->Iterations(1);

// The two 5-minute tools on world-size maps (4320 x 2160 values): the mean
// of a manure map and the SOC maximum and minimum, drawn on a view-sized
// canvas that keeps no record of the squares.
void BM_FiveMinuteMaps(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "vesk_globe_5min_bench";
    std::filesystem::remove_all(root);
    const auto sources = root / "ManureVESK" / "Database" / "Globe" / "GlobeData_1_sources" / "5minute_maps";
    std::filesystem::create_directories(sources / "Manure_rate");
    std::filesystem::create_directories(sources / "Soil_clay_SOC");
    std::filesystem::create_directories(root / "ManureVESK" / "Database" / "Globe" / "Lib_map");
    {
        std::ofstream manure(sources / "Manure_rate" / "M_GRPAS.MAP"), soc(sources / "Soil_clay_SOC" / "GlobeSOC_5min.MAP");
        manure << "ncols 4320\nnrows 2160\nxllcorner -180\nyllcorner -90\ncellsize 0.0833333\nNODATA_value -9999\n";
        // The 5-minute map has six times the rows and columns; a value is land when its
        // half-degree cell is every fourth in scan order, so r = 7, c = 13 falls in cell (1, 2).
        for (int r = 0; r < 6 * kGridRows; ++r) {
            for (int c = 0; c < 6 * kGridCols; ++c) {
                const bool land = (r / 6 * kGridCols + c / 6) % 4 == 0;
                manure << (land ? "12.5 " : "-9999 ");
                soc << (land ? "2.75 " : "-9999 ");
            }
            manure << '\n';
            soc << '\n';
        }
    }
    vesk::platform::SetDriveRootOverride(root);
    const Database db;
    for (auto _ : state) {
        if (!FiveMinuteToHalfDegreeMean(db).ok) state.SkipWithError("the 5-minute mean failed");
        // A fresh canvas each iteration; with SetKeepOps(false) its drawing is not kept as a
        // record.
        vesk::platform::RecordingCanvas view({0, 0, 1020, 640});
        view.SetKeepOps(false);
        if (!SoilMapToMaxMin(db, view).ok) state.SkipWithError("the SOC maximum and minimum failed");
    }
    // Resets the drive root before removing the folder, as the build benchmark does.
    vesk::platform::SetDriveRootOverride(std::nullopt);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_FiveMinuteMaps)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

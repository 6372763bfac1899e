// The global grid database built whole at its real size (67,685 cells):
// nine half-degree grids converted to single columns, Globe_1 to Globe_3,
// and the six continent cuts. One iteration is one whole build.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/paths.h"

namespace {

using namespace vesk::globaldb;

const char* const kItems[] = {"AtmoNdeposit_30min.asc",   "GlobeSOCMax_30min.map",  "GlobeSOCMin_30min.map",
                              "GlobeClayMax_30min.map",   "GlobeClayMin_30min.map", "GlobePHMax_30min.map",
                              "GlobePHMin_30min.map",     "GlobeDensityMax_30min.map", "GlobeDensityMin_30min.map"};

// Land cells spread over the grid: every third cell in scan order.
void MakeSources(const std::filesystem::path& root) {
    const auto globe = root / "ManureVESK" / "Database" / "Globe";
    std::filesystem::create_directories(globe / "grids");
    std::ofstream list(globe / "RegionListFile.txt"), index(globe / "index.txt");
    char line[160];
    for (int n = 0; n < kGlobeCellCount; ++n) {
        const int cell = 3 * n, row = cell / kGridCols, column = cell % kGridCols;
        std::snprintf(line, sizeof line, "%d %.2f %.2f %d %d %d %d Country%d\n", n + 1, CellLongitude(column),
                      CellLatitude(row), row, column, 1 + column * 6 / kGridCols, 1 + column / 40, 1 + column / 40);
        list << line;
        std::snprintf(line, sizeof line, "%d %.2f %.2f 0 0 0 C\n", n + 1, CellLongitude(column), CellLatitude(row));
        index << line;
    }
    for (const char* item : kItems) {
        std::ofstream grid(globe / "grids" / item);
        grid << "ncols 720\nnrows 360\nxllcorner -180\nyllcorner -90\ncellsize 0.5\nNODATA_value -9999\n";
        for (int r = 0; r < kGridRows; ++r) {
            for (int c = 0; c < kGridCols; ++c) grid << ((r * kGridCols + c) % 3 == 0 ? "0.0321 " : "-9999 ");
            grid << '\n';
        }
    }
}

void BM_BuildGlobeDatabase(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() / "vesk_globe_bench";
    std::filesystem::remove_all(root);
    MakeSources(root);
    vesk::platform::SetDriveRootOverride(root);
    const Database db;
    for (auto _ : state) {
        for (const char* item : kItems) {
            const ToolResult r = ConvertGridToColumn({GlobePath(db, "index.txt"), 7, false},
                                                     GlobePath(db, std::string("grids\\") + item), SingleColumnFile(db, item));
            if (!r.ok) state.SkipWithError(r.message.c_str());
        }
        for (auto tool : {&CreateGlobe1, &CreateGlobe2, &CreateGlobe3})
            if (!tool(db).ok) state.SkipWithError("a Globe table was not built");
        for (int c = 1; c <= kContinentCount; ++c)
            if (!ContinentCut(db, c).ok) state.SkipWithError("a continent cut failed");
    }
    vesk::platform::SetDriveRootOverride(std::nullopt);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_BuildGlobeDatabase)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

// The cell loop on the example region with the engine replaced by a
// recorder: what it calls, in which order, with which variants, what it
// writes in the tables' headings, and how Stop, a wrong option and a name
// too long for the engine's buffers end it; the chunk planning and joining
// of the worker processes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/regional_chunks.h"
#include "vesk/regional/regional_run.h"
#include "vesk/shell/plotter_doc.h"
#include "vesk/siteinput/library_install.h"

namespace vesk::regional {
namespace {

namespace fs = std::filesystem;
using vesk::testing::TestDrive;

struct Call {
    int cell;
    int farm;
    int soil;
    int irrigation;
    int entry;
    std::string table;
};
std::vector<Call> calls;
shell::CPlotterDoc* stopDocument = nullptr;
std::size_t stopAtCall = 0;

// Records the call and appends a row to the variant's table, as the engine
// would; at the chosen call it asks for a stop (and, like the engine after
// a stop, still writes its part-year row).
int RecordingModelLink(RunControl*, int, const char*, int soil, int, int, const char*, const char*, const char*,
                       float, int, int cell, int, int, int, int, int, int, int, int, const char*, int, int,
                       int irrigation, const char*, int farm, int, int, char* flux, const char*, int entry,
                       const char*) {
    const std::string table = farm == 0 ? std::string(flux + entry * kFluxPathLength) : "";
    calls.push_back({cell, farm, soil, irrigation, entry, table});
    if (farm == 0) {
        platform::UniqueFile f = platform::OpenUniqueFile(table, "a");
        std::fprintf(f.get(), "row %d %d %d\n", cell, soil, irrigation);
    }
    if (stopDocument != nullptr && calls.size() == stopAtCall) stopDocument->runState = shell::kRunStateStop;
    return 1;
}

int cellEnds = 0;
int CountingCellEnd(int, int, const char*, const char*, int, int, const char*, int, int) { return ++cellEnds; }

std::string RegionInput(int option, const std::string& scenario = "baseline", int recordDaily = 0) {
    return "0 -1 0\nUsDemo\n\\ManureVESK\\Database\\UsDemo\\ \\ManureVESK\\Database\\\n"
           "\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_CropArea.txt\n" +
           scenario + "\n0\n370.000000 0.000000 1.000000\n0\n" + std::to_string(recordDaily) +
           "\n1\n2012\n0\n0\n0\n1\n6\n6\n" + std::to_string(option) + "\n0\n";
}

class RegionalRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        cellEnds = 0;
        stopDocument = nullptr;
        stopAtCall = 0;
        drive_.messages().SetEcho(false);
        ASSERT_TRUE(siteinput::LayBundledLibrary().ok);
        fs::create_directories(platform::ResolvePath("\\ManureVESK\\Database"));
        fs::copy(std::string(VESK_SOURCE_DIR) + "/data/examples/region-usdemo/Database",
                 platform::ResolvePath("\\ManureVESK\\Database"), fs::copy_options::recursive);
        CellBuildRequest request;
        const RegionDerivation derived = DeriveRegion("\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_CropArea.txt");
        ASSERT_TRUE(derived.region);
        request.region = *derived.region;
        request.databaseName = "UsDemo";
        request.totalCells = 6;
        ASSERT_TRUE(BuildRegionCellFiles(request).ok);
    }

    RegionalRunResult Run(int option, const std::string& scenario = "baseline", int recordDaily = 0) {
        drive_.Write(kRegionInputPath, RegionInput(option, scenario, recordDaily));
        RegionalRun run;
        run.options.modelLink = &RecordingModelLink;
        run.options.cellEnd = &CountingCellEnd;
        control_ = {nullptr, nullptr, 0, shell::kRunStatePause};
        document_.runState = shell::kRunStatePause;
        run.PrepareRegionRun(&control_, document_, 1);
        return run.Result();
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : const_cast<TestDrive&>(drive_).messages().Messages()) texts.push_back(m.text);
        return texts;
    }

    TestDrive drive_;
    shell::CPlotterDoc document_;
    RunControl control_{};
};

const std::string kRecord = "\\ManureVESK\\Result\\RECORD\\REGION\\UsDemo\\baseline\\";

TEST_F(RegionalRunTest, OptionZeroRunsFourVariantsInOrderAfterEachCellsFarm) {
    const RegionalRunResult result = Run(0);
    EXPECT_FALSE(result.interrupted);
    EXPECT_EQ(result.cellsSimulated, 5);  // Kings has no cropland
    EXPECT_EQ(result.tables, (std::vector<std::string>{kRecord + "UsDemo_ZeroIrri_max_flux.csv",
                                                       kRecord + "UsDemo_FullIrri_max_flux.csv",
                                                       kRecord + "UsDemo_ZeroIrri_min_flux.csv",
                                                       kRecord + "UsDemo_FullIrri_min_flux.csv"}));
    // Five cells x three systems x four variants, and Snohomish's one farm.
    ASSERT_EQ(calls.size(), 61u);
    EXPECT_EQ(calls[12].cell, 2);
    EXPECT_EQ(calls[12].farm, 1);
    const int soil[] = {1, 1, 2, 2};
    const int irrigation[] = {0, 1, 0, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(calls[static_cast<std::size_t>(k)].soil, soil[k]);
        EXPECT_EQ(calls[static_cast<std::size_t>(k)].irrigation, irrigation[k]);
        EXPECT_EQ(calls[static_cast<std::size_t>(k)].entry, k + 1);
        EXPECT_EQ(calls[static_cast<std::size_t>(k)].table, result.tables[static_cast<std::size_t>(k)]);
    }
    const std::vector<std::string> lines = vesk::testing::Lines(drive_.Read(result.tables[0]));
    ASSERT_EQ(lines.size(), 2u + 15u);
    EXPECT_EQ(lines[0].substr(0, 48), "Grid_ID  , System_ID , SystemName  , Area     , ");
    EXPECT_EQ(lines[1].substr(0, 50), "Grid_ID  , System_ID , SystemName , ha          , ");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 20), "Manure_to_field_N , ");
    EXPECT_EQ(Texts().back(), kAccomplishedMessage);
    EXPECT_EQ(document_.runState, shell::kRunStateNone);
    EXPECT_EQ(document_.runInProgress, 0);
    EXPECT_EQ(cellEnds, 0);
}

TEST_F(RegionalRunTest, TheRecordDailyFlagCallsCellEndAfterEachSimulatedCell) {
    Run(3, "baseline", 1);
    EXPECT_EQ(calls.size(), 16u);  // 5 x 3 and the farm
    EXPECT_EQ(cellEnds, 5);
}

TEST_F(RegionalRunTest, StopEndsTheCellAndTheRunWithWholeRowsOnly) {
    stopDocument = &document_;
    stopAtCall = 6;  // cell 1, system 2, the full-irrigation variant of "max"
    const RegionalRunResult result = Run(0);
    EXPECT_TRUE(result.interrupted);
    // No later variant of the cell runs after the stop.
    EXPECT_EQ(calls.size(), 6u);
    // The stopped call's row is taken back; the rows before it stay.
    EXPECT_EQ(vesk::testing::Lines(drive_.Read(result.tables[0])).size(), 2u + 2u);
    EXPECT_EQ(vesk::testing::Lines(drive_.Read(result.tables[1])).size(), 2u + 1u);
    EXPECT_EQ(Texts().back(), kInterruptedMessage);
    EXPECT_EQ(document_.runInProgress, 0);
}

TEST_F(RegionalRunTest, AnOptionOutsideZeroToThreeIsToldOnceAndRunsNoVariant) {
    const RegionalRunResult result = Run(-1);
    int told = 0;
    for (const std::string& t : Texts()) told += t == kWrongVariantMessage ? 1 : 0;
    EXPECT_EQ(told, 1);
    for (const Call& c : calls) EXPECT_NE(c.farm, 0);  // only the farm's call
    EXPECT_TRUE(result.tables.empty());
}

TEST_F(RegionalRunTest, AFluxTablePathBeyondTheEnginesBufferIsRefused) {
    const RegionalRunResult result = Run(3, std::string(120, 'S'));
    EXPECT_FALSE(result.ran);
    EXPECT_TRUE(calls.empty());
    ASSERT_FALSE(Texts().empty());
    EXPECT_NE(Texts().back().find("longer than 149 characters"), std::string::npos);
    EXPECT_EQ(document_.runInProgress, 0);
}

TEST_F(RegionalRunTest, ACellWhoseManureFilesCannotBeWrittenRunsNoSystem) {
    // A folder where a manure file goes: no cell's manure files can be written.
    fs::create_directories(platform::ResolvePath("\\ManureVESK\\Result\\Inputs\\ManureGraze.txt"));
    const RegionalRunResult result = Run(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Texts().front(), "Cannot create \\ManureVESK\\Result\\Inputs\\ManureGraze.txt");
    EXPECT_EQ(result.lastCellDone, 6);
}

TEST_F(RegionalRunTest, ASecondRunWhileOneIsInProgressDoesNothing) {
    document_.runInProgress = 1;
    drive_.Write(kRegionInputPath, RegionInput(3));
    RegionalRun run;
    run.options.modelLink = &RecordingModelLink;
    run.PrepareRegionRun(&control_, document_, 1);
    EXPECT_FALSE(run.Result().ran);
    EXPECT_TRUE(Texts().empty());
}

TEST_F(RegionalRunTest, DroughtModeRunsTheTargetSystemOfTheTargetCellOrOfEveryCell) {
    const std::string gis = "\\ManureVESK\\Database\\UsDemo\\GIS\\";
    drive_.Write(gis + "UsDemo_ClimateSoil.txt", drive_.Read(gis + "UsDemo_ClimateSoil.drought.txt"));
    CellBuildRequest request;
    request.region = *DeriveRegion(gis + "UsDemo_CropArea.txt").region;
    request.databaseName = "UsDemo";
    request.totalCells = 6;
    request.droughtMode = true;
    ASSERT_TRUE(BuildRegionCellFiles(request).ok);
    struct Case {
        int area;
        std::size_t variantCalls;
    } cases[] = {{53061, 2}, {60000, 10}, {0, 10}, {10000, 10}, {12345, 0}};
    for (const Case& c : cases) {
        calls.clear();
        drive_.Write("\\ManureVESK\\Result\\Inter\\YieldPrediction",
                     std::to_string(c.area) + "  2  2014  182  Area  7  1\nMaize_soybean 1_3\n");
        std::string input = RegionInput(0);
        input.replace(input.size() - 2, 1, "1");  // drought mode, whatever the option
        drive_.Write(kRegionInputPath, input);
        RegionalRun run;
        run.options.modelLink = &RecordingModelLink;
        document_.runState = shell::kRunStatePause;
        run.PrepareRegionRun(&control_, document_, 1);
        std::size_t variants = 0;
        for (const Call& call : calls) {
            if (call.farm != 0) continue;
            ++variants;
            EXPECT_EQ(call.soil, 0);
        }
        EXPECT_EQ(variants, c.variantCalls) << c.area;
        ASSERT_EQ(run.Result().tables.size(), 3u) << c.area;
        EXPECT_EQ(run.Result().tables[2], kRecord + "UsDemo_Maize_soybean_yield_Year2014_Day182.csv");
        EXPECT_EQ(vesk::testing::Lines(drive_.Read(run.Result().tables[2]))[0],
                  "VESK-predicted yields for Maize_soybean in UsDemo");
    }
}

TEST(RegionalRunParts, VariantRangesByOptionAndDroughtMode) {
    struct Case {
        int option, drought, count, soilFirst, irrigationLast;
    } cases[] = {{0, 0, 4, 1, 1}, {1, 0, 2, 0, 1}, {2, 0, 2, 1, 0}, {3, 0, 1, 0, 0}, {0, 1, 2, 0, 1}, {-1, 0, 0, 0, -1}, {4, 0, 0, 0, -1}};
    for (const Case& c : cases) {
        const VariantRanges r = VariantRangesOf(c.option, c.drought);
        EXPECT_EQ(r.Count(), c.count) << c.option;
        if (r.defined) {
            EXPECT_EQ(r.soilFirst, c.soilFirst) << c.option;
            EXPECT_EQ(r.irrigationLast, c.irrigationLast) << c.option;
        }
    }
}

TEST(RegionalRunParts, SoilRepairByHand) {
    // Missing minima from their maxima, then the defaults, the caps and the order.
    const CellSoilRange a = RepairCellSoil({0.5f, 0, 0.9f, 0, 7.5f, 0, 1.5f, 0});
    EXPECT_FLOAT_EQ(a.maxSOC, 0.4f);
    EXPECT_FLOAT_EQ(a.minSOC, 0.25f);
    EXPECT_FLOAT_EQ(a.maxClay, 0.8f);
    EXPECT_FLOAT_EQ(a.minClay, 0.45f);
    EXPECT_FLOAT_EQ(a.minPH, 6.0f);
    EXPECT_FLOAT_EQ(a.minDensity, 1.2f);
    const CellSoilRange b = RepairCellSoil({0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_FLOAT_EQ(b.maxSOC, 0.002f);
    EXPECT_FLOAT_EQ(b.minSOC, 0.001f);
    EXPECT_FLOAT_EQ(b.maxClay, 0.02f);
    EXPECT_FLOAT_EQ(b.minPH, 6.5f);
    EXPECT_FLOAT_EQ(b.minDensity, 1.4f);
    const CellSoilRange c = RepairCellSoil({0.01f, 0.03f, 0.2f, 0.3f, 6, 7, 1.2f, 1.4f});
    EXPECT_FLOAT_EQ(c.maxSOC, 0.03f);
    EXPECT_FLOAT_EQ(c.minSOC, 0.01f);
    EXPECT_FLOAT_EQ(c.maxPH, 7);
    const CellSoilRange m = AverageCellSoil(c);
    EXPECT_FLOAT_EQ(m.maxSOC, 0.02f);
    EXPECT_FLOAT_EQ(m.minSOC, 0.02f);
    EXPECT_FLOAT_EQ(m.maxDensity, 1.3f);
}

TEST(RegionalRunParts, YieldTableHeading) {
    const std::vector<std::string> lines = vesk::testing::Lines(YieldTableHeading("Maize", "UsDemo"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "VESK-predicted yields for Maize in UsDemo");
    EXPECT_EQ(lines[1].substr(0, 23), "Grid_ID , DryYr_yield, ");
    EXPECT_EQ(lines[2].substr(0, 20), "Unit    , kg DM/ha, ");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 8), "mm      ");
}

TEST(RegionalChunks, ChunksAreContiguousAndCutByCost) {
    // A costly first cell gets a chunk of its own.
    const std::vector<CellChunk> a = PlanCellChunks(1, {12, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 2);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0].first, 1);
    EXPECT_EQ(a[0].last, 1);
    EXPECT_EQ(a[1].first, 2);
    EXPECT_EQ(a[1].last, 13);
    const std::vector<CellChunk> even = PlanCellChunks(5, std::vector<double>(9, 1.0), 3);
    ASSERT_EQ(even.size(), 3u);
    EXPECT_EQ(even[0].last, 7);
    EXPECT_EQ(even[1].last, 10);
    EXPECT_EQ(even[2].last, 13);
    // More workers than cells: one cell each.
    EXPECT_EQ(PlanCellChunks(1, {1, 1}, 8).size(), 2u);
    // Zero-cost cells at the end still find a chunk.
    const std::vector<CellChunk> tail = PlanCellChunks(1, {5, 5, 0, 0}, 2);
    ASSERT_EQ(tail.size(), 2u);
    EXPECT_EQ(tail[1].last, 4);
}

TEST(RegionalChunks, ShrinkingChunksCoverTheCellsInOrderAndEndWithSingleCells) {
    struct Case {
        std::vector<double> costs;
        int workers;
    };
    const std::vector<Case> cases = {
        {std::vector<double>(64, 1.0), 8}, {std::vector<double>(256, 1.0), 8}, {{12, 1, 1, 1, 1, 1, 1, 1}, 2},
        {{5, 5, 0, 0}, 2},                 {{1, 1}, 8},                         {{0.05, 3, 0.05, 6, 3}, 3},
    };
    for (const Case& c : cases) {
        const std::vector<CellChunk> chunks = PlanShrinkingChunks(7, c.costs, c.workers);
        ASSERT_FALSE(chunks.empty());
        int next = 7;
        for (const CellChunk& chunk : chunks) {
            EXPECT_EQ(chunk.first, next);
            EXPECT_GE(chunk.last, chunk.first);
            next = chunk.last + 1;
        }
        EXPECT_EQ(next, 7 + static_cast<int>(c.costs.size()));
    }
    // Equal cells: a sixteenth of what is left each, so 4 cells first, then
    // never more than before, the last eight one cell each.
    const std::vector<CellChunk> even = PlanShrinkingChunks(1, std::vector<double>(64, 1.0), 8);
    EXPECT_EQ(even[0].last, 4);
    for (std::size_t k = 1; k < even.size(); ++k) {
        EXPECT_LE(even[k].last - even[k].first, even[k - 1].last - even[k - 1].first);
    }
    for (std::size_t k = even.size() - 8; k < even.size(); ++k) EXPECT_EQ(even[k].first, even[k].last);
    // A costly first cell gets a chunk of its own.
    EXPECT_EQ(PlanShrinkingChunks(1, {12, 1, 1, 1, 1, 1, 1, 1}, 2)[0].last, 1);
    EXPECT_TRUE(PlanShrinkingChunks(1, {}, 4).empty());
}

TEST(RegionalChunks, JoinedTablesKeepOneHeadingAndEveryRowInOrder) {
    TestDrive drive;
    const fs::path dir = drive.root();
    const auto write = [&](const char* name, const char* text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return dir / name;
    };
    const fs::path a = write("a", "h1\nh2\nr1\nr2\n");
    const fs::path b = write("b", "h1\nh2\n");  // a chunk without rows
    const fs::path c = write("c", "h1\nh2\nr3\n");
    std::string problem;
    ASSERT_TRUE(JoinChunkTables({a, b, c}, 2, dir / "joined", &problem)) << problem;
    EXPECT_EQ(drive.Read("\\joined"), "h1\nh2\nr1\nr2\nr3\n");
    EXPECT_FALSE(JoinChunkTables({a, dir / "missing"}, 2, dir / "joined", &problem));
    EXPECT_EQ(drive.Read("\\joined"), "h1\nh2\nr1\nr2\nr3\n");  // the old table stays whole
}

// A worker's messages reach the program that runs the workers as they were
// shown, in order, whatever they hold; the worker is answered as by Enter.
TEST(RegionalChunks, WorkerMessagesKeepTheirTextAndCaption) {
    TestDrive drive;
    {
        WorkerMessageLog log(drive.root());
        platform::ScopedMessageHost host(&log);
        EXPECT_EQ(platform::MessageBox("Cell King_WA: two\nlines, and a comma", "Regional Input Error:"), platform::kIdOk);
        EXPECT_EQ(platform::MessageBox("", "VESK", platform::kMbYesNo), platform::kIdYes);
    }
    const std::vector<platform::RecordedMessage> read = ReadWorkerMessages(drive.root());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].text, "Cell King_WA: two\nlines, and a comma");
    EXPECT_EQ(read[0].caption, "Regional Input Error:");
    EXPECT_EQ(read[1].text, "");
    EXPECT_EQ(read[1].caption, "VESK");
    EXPECT_TRUE(ReadWorkerMessages(drive.root() / "none").empty());
}

}  // namespace
}  // namespace vesk::regional

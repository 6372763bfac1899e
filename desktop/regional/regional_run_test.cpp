// The cell loop on the example region with the engine replaced by a
// recorder: what it calls, in which order, with which variants, what it
// writes in the tables' headings, and how Stop, a wrong option and a name
// too long for the engine's buffers end it; the chunk planning and joining
// of the worker processes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/regional_chunks.h"
#include "vesk/regional/regional_run.h"
#include "vesk/regional/table_commit.h"
#include "vesk/shell/plotter_doc.h"
#include "vesk/siteinput/library_install.h"

namespace vesk::regional {
namespace {

namespace fs = std::filesystem;
using vesk::testing::Lines;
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

std::string RegionInput(int option, const std::string& scenario = "baseline", int recordDaily = 0,
                        int yearFileFlag = 0) {
    return "0 -1 0\nUsDemo\n\\ManureVESK\\Database\\UsDemo\\ \\ManureVESK\\Database\\\n"
           "\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_CropArea.txt\n" +
           scenario + "\n0\n370.000000 0.000000 1.000000\n0\n" + std::to_string(recordDaily) +
           "\n1\n2012\n0\n" + std::to_string(yearFileFlag) + "\n0\n1\n6\n6\n" + std::to_string(option) + "\n0\n";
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

    RegionalRunResult Run(int option, const std::string& scenario = "baseline", int recordDaily = 0,
                          int yearFileFlag = 0) {
        drive_.Write(kRegionInputPath, RegionInput(option, scenario, recordDaily, yearFileFlag));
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
        // The engine writes each table under its partial name until the run ends.
        EXPECT_EQ(calls[static_cast<std::size_t>(k)].table, result.tables[static_cast<std::size_t>(k)] + kPartialTableSuffix);
    }
    const std::vector<std::string> lines = vesk::testing::Lines(drive_.Read(result.tables[0]));
    ASSERT_EQ(lines.size(), 2u + 15u);
    EXPECT_EQ(lines[0].substr(0, 48), "Grid_ID  , System_ID , SystemName  , Area     , ");
    EXPECT_EQ(lines[1].substr(0, 50), "Grid_ID  , System_ID , SystemName , ha          , ");
    EXPECT_EQ(lines[0].substr(lines[0].size() - 20), "Manure_to_field_N , ");
    EXPECT_EQ(Texts().back(), std::string(kAccomplishedMessage) +
                                  "\nCells simulated: 5; passed over without cropland: 1; skipped: 0.");
    EXPECT_FALSE(fs::exists(platform::ResolvePath(result.tables[0] + kPartialTableSuffix)));
    EXPECT_EQ(RunEndStatus(result), 0);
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
    EXPECT_EQ(Lines(Texts().back())[0], kInterruptedMessage);
    EXPECT_EQ(RunEndStatus(result), 3);
    EXPECT_EQ(document_.runInProgress, 0);
}

TEST_F(RegionalRunTest, AnOptionOutsideZeroToThreeIsToldOnceAndRunsNoVariant) {
    const RegionalRunResult result = Run(-1);
    int told = 0;
    for (const std::string& t : Texts()) told += t == kWrongVariantMessage ? 1 : 0;
    EXPECT_EQ(told, 1);
    for (const Call& c : calls) EXPECT_NE(c.farm, 0);  // only the farm's call
    EXPECT_TRUE(result.tables.empty());
    // Only the farms ran: no cell was simulated, which the run says.
    EXPECT_EQ(Lines(Texts().back())[0].rfind(std::string(kNoCellSimulatedMessage) + kWrongVariantMessage +
                                                  ": the simulation option -1 (line 18 of ", 0),
              0u);
    EXPECT_EQ(RunEndStatus(result), 1);
}

TEST_F(RegionalRunTest, AFluxTablePathBeyondTheEnginesBufferIsRefused) {
    const RegionalRunResult result = Run(3, std::string(120, 'S'));
    EXPECT_FALSE(result.ran);
    EXPECT_TRUE(calls.empty());
    ASSERT_FALSE(Texts().empty());
    // 149 characters less the partial name's suffix.
    EXPECT_NE(Texts().back().find("longer than 141 characters"), std::string::npos);
    EXPECT_EQ(document_.runInProgress, 0);
}

// A cell's input that cannot be written is no refusal of the cell: the run
// ends there, naming the file and the reason, whether every write of the
// file fails (a folder at its name) or the second cell's only (a drive
// full for a moment). The tables of the run before stay whole, and the
// rows of the cells run before it are beside them. (A cell passed over
// for it lost its rows from a run that ended as if it had gone well, and
// a drive that refused every cell replaced the tables by their headings.)
TEST_F(RegionalRunTest, ACellInputThatCannotBeWrittenEndsTheRunWithTheRowsBefore) {
    const RegionalRunResult first = Run(3);
    ASSERT_EQ(first.tables.size(), 1u);
    const std::string previous = drive_.Read(first.tables[0]);
    const std::vector<std::string> rows = Lines(previous);
    ASSERT_EQ(rows.size(), 2u + 15u);  // headings, then 5 cells x 3 systems
    const std::string inputs = "\\ManureVESK\\Result\\Inputs\\";
    const std::string inter = "\\ManureVESK\\Result\\Inter\\";
    const std::string full = ": No space left on device";
    const struct {
        const char* failing;   // VESK_FAIL_WRITE, or "" for a folder at the name
        std::string said;      // how the message starts
        std::size_t rowsRun;   // rows beside the table, the serial table's first
    } cases[] = {
        // Every cell's: none runs.
        {"", "Cannot create " + inputs + "ManureGraze.txt: Is a directory. The run stopped", 0},
        // The second cell's (each cell writes one site and one climate
        // source a year; four soil files, three ManureCropNumber, and a
        // farm's manure files, which Snohomish has one of): cell 1 ran.
        {"RegionClimateSource.tmp@2", "Cannot create " + inter + "RegionClimateSource.tmp" + full, 3},
        {"Inputs/site@2", "Cannot create " + inputs + "site" + full + ". The drive cannot hold", 3},
        {"soil-A1@5", "Cannot create " + inputs + "soil-A1" + full, 3},
        {"ManureCropNumber@4=EIO", "Cannot create " + inter + "ManureCropNumber: Input/output error", 3},
        {"ManureGraze.txt@2=EACCES", "Cannot create " + inputs + "ManureGraze.txt: Permission denied", 3},
        // The first cell's second system: its first ran.
        {"FarmCrop_1/crop-1@3", "Cannot create " + inputs + "FarmCrop_1\\crop-1" + full, 1},
        // The third cell's.
        {"FarmNumber_53053", "Cannot create " + inter + "FarmNumber_53053" + full, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        const fs::path graze = platform::ResolvePath(inputs + "ManureGraze.txt");
        if (*c.failing == '\0') {
            fs::remove(graze);
            fs::create_directories(graze);
        }
        platform::ScopedWriteFailure failing(c.failing);
        calls.clear();
        drive_.messages().Clear();
        document_.runInProgress = 0;  // as the ended process left it
        EXPECT_THROW(Run(3), platform::ExitRequested);
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().back().rfind(c.said, 0), 0u) << Texts().back();
        EXPECT_EQ(drive_.Read(first.tables[0]), previous);
        EXPECT_EQ(Lines(drive_.Read(first.tables[0] + kPartialTableSuffix)),
                  std::vector<std::string>(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(2 + c.rowsRun)));
        fs::remove_all(graze);
    }
}

// A cell file with one word or value replaced: the cell's record reads, but
// the run must refuse the cell (naming the file, its line and the value),
// go on with the others, and end saying which cell it skipped.
TEST_F(RegionalRunTest, ADamagedCellIsRefusedNamingItsFileLineAndValueAndTheRunSaysSo) {
    const std::string cellFile = RegionCellFilePath("UsDemo", 2);  // Snohomish, id 53061
    const std::string sound = drive_.Read(cellFile);
    struct Case {
        std::string from, to;  // the first `from` of the file replaced
        int line;
        std::string said;
    } cases[] = {
        {"\n800.000000 200.000000 2500.000000", "\n800.000000 -1.000000 2500.000000", 10,
         "the area -1 of system 2 (Maize_soybean) is below 0"},
        {"/121_3_150", "/nan_3_150", 23, "the fertilization word \"/nan_3_150\" of system 1 (Maize): item 1: the day "
         "nan is not a finite number"},
        {"/121_3_150", "/121_3_1e40", 23, "the amount 1e40 is not a finite number"},
        {"/121_274\n", "/999_274\n", 11, "the planting day 999 is not a day of the year (1 to 366)"},
        {"/121_274\n", "/-5_274\n", 11, "the planting day -5 is not a day of the year"},
        {"/4000_0_250", "/-4000_0_250", 35, "the crop parameter word \"/-4000_0_250\" of crop code 1"},
        {"/4000_0_250", "/nan_0_250", 35, "the maximum grain nan is not a finite number"},
        {"/0.5\n", "/-5\n", 15, "the residue fraction -5 is below 0"},
        {"\n1 3 5 \n", "\n1 -1 5 \n", 9, "the crop code -1 of crop parameter column 2 is outside 0 to 90"},
        {" 1.450000 1.250000 ", " 1.450000 99999999 ", 1, "the minimum bulk density 1e+08 is above 5"},
        // The table row Region > Input took it from holds 5.5: the cell file
        // is what holds 55.5.
        {" 6.500000 5.500000 ", " 6.500000 55.500000 ", 1, "the minimum pH 55.5 is above 14"},
        {"/110_60_15", "/110_nan_15", 27, "the manure N amount nan is not a finite number"},
        // Values no cell can have, each beyond its upper bound.
        {"\n800.000000 200.000000 2500.000000", "\n1e30 200.000000 2500.000000", 10,
         "the area 1e+30 ha of system 1 (Maize) is above 1e+08 ha, more than a grid cell holds"},
        {"\n800.000000 200.000000 2500.000000", "\n800.000000 9.2e18 2500.000000", 10,
         "the area 9.2e+18 ha of system 2 (Maize_soybean) is above 1e+08 ha"},
        {"\n800.000000 200.000000 2500.000000", "\n60000000 60000000 2500.000000", 10,
         "the areas of the cell's systems sum to 1.20002e+08 ha, above 1e+08 ha"},
        {"/0.5\n", "/367\n", 15, "the residue fraction 367 is above 1"},
        {"/0.5\n", "/4294967296\n", 15, "the residue fraction 4294967296 is above 1"},
        {"/0.5\n", "/0.5/0.5/0.5/0.5/0.5/0.5/0.5/0.5/0.5/0.5\n", 15,
         "it holds 10 items, more than the run takes, or a value longer than the run reads"},
        {"/0.5\n", "/0.500000000000\n", 15, "a value longer than the run reads"},
        {"/121_274\n", "/121_274/1_2/3_4/5_6/7_8\n", 11, "it holds 5 crops, more than the 4 a cropping system takes"},
        {"/121_3_150", "/121_3_1e30", 23, "the amount 1e30 is above 10000"},
        {"/110_60_15", "/110_60_1e30", 27, "the C/N ratio 1e30 is above 1000"},
        {"/110_60_15", "/110_9000_900", 27,
         "item 1: the manure N amount 9000 times the C/N ratio 900 is 8.1e+06 kg C/ha, above 100000"},
        {"/4000_0_250", "/1e30_0_250", 35, "the maximum grain 1e30 is above 20000"},
        {"/4000_0_250", "/4000_0_1e30", 35, "the water demand 1e30 is above 5000"},
        {" seattle 0.500000 ", " seattle 1e30 ", 1, "the N concentration in rain 1e+30 is outside 0 to 100 mg N/l"},
        {"\n1 120.000000 ", "\n1 1e30 ", 40, "livestock farm 1 (1): the number of heads"},
        {"\n1 120.000000 22.000000 17.000000 ", "\n1 120.000000 22.000000 1e30 ", 40, "livestock farm 1 (1): "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string damaged = sound;
        const std::size_t at = damaged.find(c.from);
        ASSERT_NE(at, std::string::npos);
        damaged.replace(at, c.from.size(), c.to);
        drive_.Write(cellFile, damaged);
        calls.clear();
        drive_.messages().Clear();
        const RegionalRunResult result = Run(3);
        for (const Call& call : calls) EXPECT_NE(call.cell, 2);
        ASSERT_EQ(result.skipped.size(), 1u);
        EXPECT_EQ(result.skipped[0].cell, 2);
        EXPECT_EQ(result.cellsSimulated, 4);
        const std::string refusal = Texts().front();
        EXPECT_NE(refusal.find(cellFile + ", line " + std::to_string(c.line) + ": "),
                  std::string::npos) << refusal;
        EXPECT_NE(refusal.find(c.said), std::string::npos) << refusal;
        // The cell file holds the value, which may no longer be what the
        // region's tables hold: no table is named as its source.
        EXPECT_EQ(refusal.rfind("Cell 53061 (Snohomish_WA) in " + cellFile + ", line ", 0), 0u) << refusal;
        EXPECT_EQ(refusal.find("Database"), std::string::npos) << refusal;
        const std::vector<std::string> closing = Lines(Texts().back());
        ASSERT_GE(closing.size(), 4u);
        EXPECT_EQ(closing[0], kSkippedCellsMessage);
        EXPECT_EQ(closing[1], "Cells simulated: 4; passed over without cropland: 1; skipped: 1.");
        EXPECT_EQ(closing[2], "Skipped cells: 2.");
        // The cell named once: its number in the run, then its id and name.
        EXPECT_EQ(closing[3], "Cell 2 (53061, Snohomish_WA) in " + refusal.substr(refusal.find(") in ") + 5));
        EXPECT_EQ(RunEndStatus(result), kSkippedCellsStatus);
    }
}

TEST_F(RegionalRunTest, ARunWithNoCellSimulatedSaysWhyAndFails) {
    // The climate library gone: every cropped cell is passed over after the
    // climate writer's message.
    fs::remove_all(platform::ResolvePath("\\ManureVESK\\Database\\UsDemo\\lib_clim"));
    const RegionalRunResult result = Run(3);
    EXPECT_TRUE(calls.empty() || calls.size() == 0u);
    EXPECT_EQ(result.cellsSimulated, 0);
    ASSERT_EQ(result.skipped.size(), 5u);
    const std::vector<std::string> closing = Lines(Texts().back());
    ASSERT_GE(closing.size(), 2u);
    EXPECT_EQ(closing[0], kNoCellSimulatedMessage + result.skipped[0].reason);
    EXPECT_NE(closing[0].find("is missing"), std::string::npos) << closing[0];
    EXPECT_EQ(closing[1], "Cells simulated: 0; passed over without cropland: 1; skipped: 5.");
    EXPECT_EQ(RunEndStatus(result), 1);
}

// What region_input asks for is checked against what the run can hold
// before any cell is read: a far cell range would otherwise be walked cell
// by cell.
TEST_F(RegionalRunTest, RegionInputCountsBeyondTheRegionAreRefusedBeforeAnyCell) {
    struct Case {
        std::string from, to;  // in RegionInput(3)
        std::string said;
    } cases[] = {
        {"\n1\n6\n6\n", "\n99999999\n6\n6\n", "asks for cells 99999999 to 6"},
        {"\n1\n6\n6\n", "\n1\n99999999\n6\n", "asks for cells 1 to 99999999, but"},
        {"\n1\n6\n6\n", "\n0\n6\n6\n", "asks for cells 0 to 6"},
        {"\n1\n2012\n", "\n99999999\n2012\n", "asks for 99999999 simulated years"},
        {"\n1\n2012\n", "\n0\n2012\n", "asks for 0 simulated years"},
        {"\n1\n2012\n", "\n1\n-1\n", "asks for the start year -1 (line 11)"},
        {"\nbaseline\n", "\nbase\\line\n", "the scenario \"base\\line\" (line 5); neither may be empty"},
        {"\n0\n1\n6\n6\n", "\n-1\n1\n6\n6\n", "asks for the database format -1 (line 14)"},
        {"\\ManureVESK\\Database\\UsDemo\\ ", "\\ManureVESK\\Database\\Nowhere\\ ",
         "names the region folder \\ManureVESK\\Database\\Nowhere\\ (line 3), which is not a folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        std::string input = RegionInput(3);
        const std::size_t at = input.find(c.from);
        ASSERT_NE(at, std::string::npos);
        input.replace(at, c.from.size(), c.to);
        drive_.Write(kRegionInputPath, input);
        drive_.messages().Clear();
        calls.clear();
        RegionalRun run;
        run.options.modelLink = &RecordingModelLink;
        document_.runState = shell::kRunStatePause;
        run.PrepareRegionRun(&control_, document_, 1);
        EXPECT_TRUE(calls.empty());
        EXPECT_FALSE(run.Result().ran);
        EXPECT_EQ(RunEndStatus(run.Result()), 1);
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_NE(Texts()[0].find(c.said), std::string::npos) << Texts()[0];
        EXPECT_EQ(document_.runInProgress, 0);
    }
}

// A file the run reads that is there but cannot be opened or read now (a
// read error of the drive, the system's file table full for a moment) ends
// the run as a file it cannot write does, naming the file and the reason:
// the tables of the run before stay whole and the run's rows are beside
// them. (Each was taken for a missing file: the cell was skipped, the run
// went on and its tables, without the cell, replaced the whole ones.)
TEST_F(RegionalRunTest, AFileThatCannotBeReadEndsTheRunNamingItAndTheReason) {
    const std::string inter = "\\ManureVESK\\Result\\Inter\\";
    const std::string year = "370 0 1\n1 1 1\n1 0 0\n1 1 1\n1 0 0 0 0\n1 0 0 0 0\n";
    drive_.Write(inter + "region_yr1", year);
    const RegionalRunResult first = Run(3, "baseline", 0, 1);
    ASSERT_EQ(first.tables.size(), 1u);
    const std::string previous = drive_.Read(first.tables[0]);
    const std::vector<std::string> rows = Lines(previous);
    ASSERT_EQ(rows.size(), 2u + 15u);
    const std::string seattle = "\\ManureVESK\\Database\\UsDemo\\lib_clim\\2012\\seattle";
    const struct {
        const char* failing;  // VESK_FAIL_READ
        std::string said;
        int rowsRun;  // rows beside the table, the serial table's first; -1: none began
    } cases[] = {
        // Every cell's climate and crops read the year file: the fourth
        // reading is the first cell's second system, after its first ran.
        {"Inter/region_yr1=ENFILE", "Cannot open " + inter + "region_yr1: Too many open files in system", 0},
        {"region_yr1@4=EIO:read", "Cannot read " + inter + "region_yr1: Input/output error", 1},
        // The loop's own reading, before any table; the first cell's climate.
        {"region_input@3=EIO", "Cannot open " + inter + "region_input: Input/output error", -1},
        {"region_input@5=EIO:read", "Cannot read " + inter + "region_input: Input/output error", 0},
        // The climate library, at its open and at its read; Snohomish is
        // the second cell on it.
        {"lib_clim/2012/seattle=ENFILE", "Cannot open " + seattle + ": Too many open files in system", 0},
        {"lib_clim/2012/seattle=EIO:read", "Cannot read " + seattle + ": Input/output error", 0},
        {"lib_clim/2012/seattle@2=EMFILE", "Cannot open " + seattle + ": Too many open files", 3},
        // The third cell's file.
        {"RegionFiles/UsDemo/UsDemo_3=EIO:read",
         "Cannot read \\ManureVESK\\Result\\Inter\\RegionFiles\\UsDemo\\UsDemo_3: Input/output error", 6},
        {"UsDemo_3=EACCES",
         "Cannot open \\ManureVESK\\Result\\Inter\\RegionFiles\\UsDemo\\UsDemo_3: Permission denied", 6},
        // The libraries the writers read.
        {"lib_crop/Crop_parameters.txt=EIO:read",
         "Cannot read \\ManureVESK\\Library\\lib_crop\\Crop_parameters.txt: Input/output error", 0},
        {"Library/lib_soil/soil_5@2=EIO", "Cannot open \\ManureVESK\\Library\\lib_soil\\soil_5: Input/output error", 0},
        {"Inter/SoilNewIni=EIO", "Cannot open " + inter + "SoilNewIni: Input/output error", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        platform::ScopedReadFailure failing(c.failing);
        calls.clear();
        drive_.messages().Clear();
        document_.runInProgress = 0;  // as the ended process left it
        EXPECT_THROW(Run(3, "baseline", 0, 1), platform::ExitRequested);
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().back(), c.said);
        EXPECT_EQ(drive_.Read(first.tables[0]), previous);
        const fs::path partial = platform::ResolvePath(first.tables[0] + kPartialTableSuffix);
        if (c.rowsRun < 0) {
            EXPECT_FALSE(fs::exists(partial));
        } else {
            EXPECT_EQ(Lines(drive_.Read(first.tables[0] + kPartialTableSuffix)),
                      std::vector<std::string>(rows.begin(), rows.begin() + 2 + c.rowsRun));
        }
        fs::remove(partial);
    }
}

// Only a climate library file that is not there passes its cell over (after
// "Climate file %s is missing."): the run goes on and says so. A file gone
// between the look-up and the read is missing all the same.
TEST_F(RegionalRunTest, AClimateLibraryFileNotThereStillPassesItsCellsOver) {
    const std::string seattle = "\\ManureVESK\\Database\\UsDemo\\lib_clim\\2012\\seattle";
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed);
        std::optional<platform::ScopedReadFailure> failing;
        if (removed) {
            fs::remove(platform::ResolvePath(seattle));
        } else {
            failing.emplace("lib_clim/2012/seattle=ENOENT");
        }
        calls.clear();
        drive_.messages().Clear();
        const RegionalRunResult result = Run(3);
        EXPECT_EQ(result.cellsSimulated, 2);
        ASSERT_EQ(result.skipped.size(), 3u);
        // A removed file is looked for under its other names, the last of which is told.
        EXPECT_EQ(result.skipped[0].reason, "Climate file " + seattle + (removed ? ".txt" : "") + " is missing.");
        EXPECT_EQ(RunEndStatus(result), kSkippedCellsStatus);
        EXPECT_EQ(Lines(drive_.Read(result.tables[0])).size(), 2u + 6u);
    }
}

// A range given beside region_input (region-run --cells) is refused naming
// what asked for it and the region's own range; region_input's own range
// (vesk95, a worker's chunk) is refused naming region_input.
TEST_F(RegionalRunTest, CellsBeyondTheRegionAreRefusedNamingWhatAskedForThem) {
    drive_.Write(kRegionInputPath, RegionInput(3));
    RegionRunSettings settings;
    ASSERT_TRUE(ReadRegionRunSettings(settings));
    const std::string folder = "\\ManureVESK\\Result\\Inter\\RegionFiles\\UsDemo";
    EXPECT_EQ(CheckRunCells(settings, 7, 9, "--cells"),
              "--cells asks for cells 7 to 9, but the region UsDemo holds cells 1 to 6 (its cell files in " + folder +
                  ").");
    EXPECT_EQ(CheckRunCells(settings, 2, 6, "--cells"), "");
    EXPECT_EQ(CheckRunCells(settings, 7, 9).rfind(std::string(kRegionInputPath) + " asks for cells 7 to 9, but " +
                                                      folder + " holds cell files up to 6; run Region > Input",
                                                  0),
              0u);
    // Through the run: what region-run gives, and a worker's chunk.
    for (const char* source : {"--cells", ""}) {
        SCOPED_TRACE(source);
        drive_.messages().Clear();
        RegionalRun run;
        run.options.modelLink = &RecordingModelLink;
        run.options.firstCell = 7;
        run.options.lastCell = 9;
        run.options.cellsSource = source;
        document_.runState = shell::kRunStatePause;
        run.PrepareRegionRun(&control_, document_, 1);
        EXPECT_FALSE(run.Result().ran);
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0].rfind(*source ? "--cells asks for cells 7 to 9, but the region UsDemo holds cells 1 to 6"
                                           : kRegionInputPath,
                                   0),
                  0u)
            << Texts()[0];
    }
    fs::remove_all(platform::ResolvePath(folder));
    EXPECT_EQ(CheckRunCells(settings, 7, 9, "--cells"),
              "--cells asks for cells 7 to 9, but " + folder +
                  " holds no cell file; run Region > Input (Accept) first.");
}

// A run that fails on the way (here a cell file gone at cell 4) leaves the
// tables of the run before it whole, and its own rows beside them.
TEST_F(RegionalRunTest, AFailedRunLeavesThePreviousTablesWholeAndItsRowsBeside) {
    const RegionalRunResult first = Run(3);
    ASSERT_EQ(first.tables.size(), 1u);
    const std::string previous = drive_.Read(first.tables[0]);
    fs::remove(platform::ResolvePath(RegionCellFilePath("UsDemo", 4)));
    calls.clear();
    EXPECT_THROW(Run(3), platform::ExitRequested);
    EXPECT_EQ(drive_.Read(first.tables[0]), previous);
    const std::vector<std::string> partial = Lines(drive_.Read(first.tables[0] + kPartialTableSuffix));
    EXPECT_EQ(partial.size(), 2u + 9u);  // the heading and the three systems of cells 1 to 3
}

// Whether any file of the drive's records is a file kept aside by a commit,
// or its list.
bool CommitLeftovers() {
    std::error_code error;
    for (const auto& entry :
         fs::recursive_directory_iterator(platform::ResolvePath("\\ManureVESK\\Result\\Record"), error)) {
        const std::string name = entry.path().filename().string();
        if (name == "TableCommit" || name.find(kPreviousSuffix) != std::string::npos) return true;
    }
    return false;
}

// The tables take their names as the run ends, all or none: a rename that
// fails (here on the first, the second or the last of the four tables), or
// the list of the commit that cannot be written, puts back every table
// renamed before it. Every previous table is whole, each table's new rows
// are beside it as <table>.partial, nothing is left kept aside, and the
// message names the file by its drive path. (The first tables kept the new
// rows, the rest the previous ones: a folder of two runs.) "@1" fails the
// table's own rename: the put-back of its previous table to the same name
// asks again, and goes through.
TEST_F(RegionalRunTest, ATableThatCannotTakeItsNamePutsBackTheTablesRenamedBefore) {
    const RegionalRunResult first = Run(0);
    ASSERT_EQ(first.tables.size(), 4u);
    std::vector<std::string> rows;
    for (const std::string& table : first.tables) rows.push_back(drive_.Read(table));
    const struct {
        const char* failing;
        std::string said;
    } cases[] = {
        {"UsDemo_ZeroIrri_max_flux.csv@1", kRecord + "UsDemo_ZeroIrri_max_flux.csv: No space left on device"},
        {"UsDemo_FullIrri_max_flux.csv@1=EIO", kRecord + "UsDemo_FullIrri_max_flux.csv: Input/output error"},
        {"UsDemo_FullIrri_min_flux.csv@1=EACCES", kRecord + "UsDemo_FullIrri_min_flux.csv: Permission denied"},
        {"Record/TableCommit.part", std::string(kCommitList) + ".part: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        for (const std::string& table : first.tables) drive_.Write(table, "previous " + table + "\n");
        platform::ScopedWriteFailure failing(c.failing);
        drive_.messages().Clear();
        document_.runInProgress = 0;  // as the ended process left it
        EXPECT_THROW(Run(0), platform::ExitRequested);
        ASSERT_FALSE(Texts().empty());
        EXPECT_EQ(Texts().back(), "Cannot write " + c.said + RowsBesideNote());
        for (std::size_t k = 0; k < first.tables.size(); ++k) {
            EXPECT_EQ(drive_.Read(first.tables[k]), "previous " + first.tables[k] + "\n");
            EXPECT_EQ(drive_.Read(first.tables[k] + kPartialTableSuffix), rows[k]);
        }
        EXPECT_FALSE(CommitLeftovers());
    }
    // The next run names its tables and leaves nothing beside them.
    document_.runInProgress = 0;
    Run(0);
    for (std::size_t k = 0; k < first.tables.size(); ++k) {
        EXPECT_EQ(drive_.Read(first.tables[k]), rows[k]);
        EXPECT_FALSE(platform::FileExists(first.tables[k] + kPartialTableSuffix));
    }
    EXPECT_FALSE(CommitLeftovers());
}

// A rename that fails at the end of a run, then a put-back that fails too
// (the third table's rename fails once; then the second table's previous
// one cannot take its name back): the message says which previous tables
// are back and which is not, and the list and that table's .previous stay.
// The next run's undo puts it back and says so (the run before the fix
// took it for a commit that had ended: its sweep removed the .previous,
// the only copy of that table, and tables of two runs stayed); then a run
// names its own tables.
TEST_F(RegionalRunTest, APutBackThatFailsInAFailedCommitLeavesItForTheNextRun) {
    const RegionalRunResult first = Run(0);
    ASSERT_EQ(first.tables.size(), 4u);
    std::vector<std::string> rows;
    for (const std::string& table : first.tables) rows.push_back(drive_.Read(table));
    for (const std::string& table : first.tables) drive_.Write(table, "previous " + table + "\n");
    const std::string notBack = kRecord + "UsDemo_FullIrri_max_flux.csv";
    ASSERT_EQ(first.tables[1], notBack);
    {
        platform::ScopedWriteFailure failing("UsDemo_ZeroIrri_min_flux.csv@1,UsDemo_FullIrri_max_flux.csv@2=EIO");
        drive_.messages().Clear();
        document_.runInProgress = 0;
        EXPECT_THROW(Run(0), platform::ExitRequested);
    }
    ASSERT_FALSE(Texts().empty());
    const std::string said = Texts().back();
    EXPECT_EQ(said.rfind("Cannot write " + kRecord + "UsDemo_ZeroIrri_min_flux.csv: No space left on device; then not "
                         "every file could be put back: Cannot write " + notBack + " back from " + notBack +
                         ".previous: Input/output error. Put back: UsDemo_ZeroIrri_max_flux.csv and "
                         "UsDemo_ZeroIrri_min_flux.csv. ",
                         0),
              0u)
        << said;
    EXPECT_NE(said.find("and the next run puts back the rest."), std::string::npos) << said;
    EXPECT_FALSE(platform::FileExists(notBack));
    EXPECT_EQ(drive_.Read(notBack + kPreviousSuffix), "previous " + notBack + "\n");
    EXPECT_TRUE(platform::FileExists(kCommitList));
    // The next run, before anything else, puts it back.
    drive_.messages().Clear();
    EXPECT_EQ(UndoKilledCommitAndClearLeftovers(RegionalRecordFolder("UsDemo", "baseline")), "");
    for (std::size_t k = 0; k < first.tables.size(); ++k) {
        EXPECT_EQ(drive_.Read(first.tables[k]), "previous " + first.tables[k] + "\n");
        EXPECT_EQ(drive_.Read(first.tables[k] + kPartialTableSuffix), rows[k]);
    }
    EXPECT_FALSE(CommitLeftovers());
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0], "The run before this one was ended while it gave its tables their names. Put back as they "
                          "were before it: UsDemo_FullIrri_max_flux.csv.");
    document_.runInProgress = 0;
    Run(0);
    for (std::size_t k = 0; k < first.tables.size(); ++k) EXPECT_EQ(drive_.Read(first.tables[k]), rows[k]);
    EXPECT_FALSE(CommitLeftovers());
}

// A killed commit that the next run cannot undo ends that run before it
// simulates or removes anything, naming the file and the reason, with the
// list and the file kept aside left for the run after: a list there that
// cannot be read (EIO at its open, or its first read), or a table that
// cannot go beside its name (a folder at <table>.partial). A join file no
// list names, which the run would remove, stays too. Once the fault is
// gone, a run puts the previous table back and runs.
TEST_F(RegionalRunTest, AKilledCommitThatCannotBeUndoneEndsTheRunBeforeAnyCell) {
    const RegionalRunResult first = Run(0);
    ASSERT_EQ(first.tables.size(), 4u);
    const std::string table = first.tables[0];
    const std::string rows = drive_.Read(table);
    // Left by a commit (of the version before) killed once the first table
    // had its name.
    drive_.Write(table + kPreviousSuffix, "previous\n");
    drive_.Write(kCommitList, "table 1 " + table + "\n");
    drive_.Write(kRecord + "left.csv.join", "joined\n");
    const std::string left = ". The list of its files, " + std::string(kCommitList) +
                             ", and the files it kept aside, under their names followed by .previous, stay for the "
                             "next run, which puts back what is not yet back once the cause is mended. No cell was "
                             "simulated.";
    const std::string unreadable = "Cannot read " + std::string(kCommitList) + ": Input/output error";
    const std::string unread = ". It lists the files of a run that was ended while it gave its tables their names; "
                               "nothing was put back or removed" + left;
    const struct {
        const char* failing;  // VESK_FAIL_READ
        bool folder;          // a folder at <table>.partial
        std::string said;
    } cases[] = {
        {"TableCommit", false, unreadable + unread},
        {"Record/TableCommit=EIO:read", false, unreadable + unread},
        {nullptr, true,
         "Cannot write " + table + ".partial: Is a directory. The run before this one was ended while it gave its "
         "tables their names" + left},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        std::optional<platform::ScopedReadFailure> failing;
        if (c.failing != nullptr) failing.emplace(c.failing);
        if (c.folder) fs::create_directories(platform::ResolvePath(table + ".partial\\inside"));
        calls.clear();
        drive_.messages().Clear();
        document_.runInProgress = 0;
        EXPECT_THROW(Run(0), platform::ExitRequested);
        EXPECT_TRUE(calls.empty());
        ASSERT_EQ(Texts().size(), 1u);
        EXPECT_EQ(Texts()[0], c.said);
        EXPECT_EQ(drive_.Read(table), rows);
        EXPECT_EQ(drive_.Read(table + kPreviousSuffix), "previous\n");
        EXPECT_TRUE(fs::exists(platform::ResolvePath(kCommitList)));
        EXPECT_TRUE(platform::FileExists(kRecord + "left.csv.join"));
        if (c.folder) fs::remove_all(platform::ResolvePath(table + ".partial"));
    }
    drive_.messages().Clear();
    document_.runInProgress = 0;
    calls.clear();
    Run(0);
    EXPECT_FALSE(calls.empty());
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts()[0], "The run before this one was ended while it gave its tables their names. Put back as they "
                          "were before it: UsDemo_ZeroIrri_max_flux.csv. Its rows are beside "
                          "UsDemo_ZeroIrri_max_flux.csv, under their names followed by .partial.");
    EXPECT_EQ(drive_.Read(table), rows);
    EXPECT_FALSE(CommitLeftovers());
    EXPECT_FALSE(platform::FileExists(kRecord + "left.csv.join"));
}

// A stop that came during an engine call: the call's part-year row is cut
// from the table (and in drought mode from the yield table). A cut that
// fails ends the run as a failed write does, naming the file and the
// reason: the previous tables whole, the run's rows beside them (the one
// not cut with the stopped call's row). It was ignored: the stopped run
// named its tables with a part-year row in one.
TEST_F(RegionalRunTest, ATableNotCutBackAfterAStopFailsTheRunNamingIt) {
    const RegionalRunResult first = Run(0);
    ASSERT_EQ(first.tables.size(), 4u);
    for (const std::string& table : first.tables) drive_.Write(table, "previous\n");
    stopDocument = &document_;
    stopAtCall = 6;  // cell 1, system 2, the full-irrigation variant of "max"
    const std::string cut = first.tables[1] + kPartialTableSuffix;
    platform::ScopedWriteFailure failing("UsDemo_FullIrri_max_flux.csv.partial.cut");
    calls.clear();
    drive_.messages().Clear();
    EXPECT_THROW(Run(0), platform::ExitRequested);
    EXPECT_EQ(calls.size(), 6u);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back().rfind("Cannot write " + cut + ": No space left on device; the part-year rows of the "
                                   "engine call the stop came in could not be taken back from it; the tables of the "
                                   "run before are as they were",
                                   0),
              0u)
        << Texts().back();
    for (const std::string& table : first.tables) EXPECT_EQ(drive_.Read(table), "previous\n");
    EXPECT_EQ(Lines(drive_.Read(first.tables[0] + kPartialTableSuffix)).size(), 2u + 2u);
    EXPECT_EQ(Lines(drive_.Read(cut)).size(), 2u + 2u);  // the stopped call's row not taken back
    EXPECT_EQ(Lines(drive_.Read(first.tables[2] + kPartialTableSuffix)).size(), 2u + 1u);
    EXPECT_FALSE(CommitLeftovers());
}

// A run started while another holds the drive (here a region-run of this
// process) is refused at once: no call, no file written, the tables of the
// run before as they were.
TEST_F(RegionalRunTest, ARunOnADriveAnotherRunHoldsIsRefusedNamingItAndChangesNothing) {
    const RegionalRunResult first = Run(3);
    ASSERT_EQ(first.tables.size(), 1u);
    const std::string previous = drive_.Read(first.tables[0]);
    std::string refusal;
    std::optional<platform::DriveRunLock> other = platform::DriveRunLock::Take("region-run", &refusal);
    ASSERT_TRUE(other.has_value()) << refusal;
    calls.clear();
    drive_.messages().Clear();
    const auto modified = fs::last_write_time(platform::ResolvePath(first.tables[0]));
    const RegionalRunResult second = Run(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(second.ran);
    EXPECT_TRUE(second.driveHeld);
    EXPECT_EQ(RunEndStatus(second), kDriveHeldStatus);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("The drive " + platform::DriveRoot().string() + " is in use by another run: region-run, "
                              "process "),
              std::string::npos)
        << Texts()[0];
    EXPECT_EQ(drive_.Read(first.tables[0]), previous);
    EXPECT_EQ(fs::last_write_time(platform::ResolvePath(first.tables[0])), modified);
    EXPECT_FALSE(platform::FileExists(first.tables[0] + kPartialTableSuffix));
    EXPECT_EQ(document_.runInProgress, 0);
    // Once the other run has ended the drive is free again.
    other.reset();
    EXPECT_TRUE(Run(3).ran);
}

// A link at the lock's name is neither held nor a drive that cannot be
// written: the run is refused with the status of an error.
TEST_F(RegionalRunTest, ALinkAtTheLocksNameRefusesTheRunAsAnError) {
    const RegionalRunResult first = Run(3);
    ASSERT_EQ(first.tables.size(), 1u);
    const std::string previous = drive_.Read(first.tables[0]);
    fs::create_symlink("elsewhere", platform::ResolvePath(platform::kDriveRunLockPath));
    calls.clear();
    drive_.messages().Clear();
    const RegionalRunResult second = Run(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(second.driveHeld);
    EXPECT_FALSE(second.driveUnwritable);
    EXPECT_EQ(RunEndStatus(second), 1);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("is a symbolic link"), std::string::npos) << Texts()[0];
    EXPECT_EQ(drive_.Read(first.tables[0]), previous);
}

// A drive whose lock cannot be made (read-only) is refused as such, with a
// status of its own: waiting for another run would change nothing.
TEST_F(RegionalRunTest, ARunOnADriveThatCannotBeWrittenIsRefusedAsSuchNotAsHeld) {
    const RegionalRunResult first = Run(3);
    ASSERT_EQ(first.tables.size(), 1u);
    const std::string previous = drive_.Read(first.tables[0]);
    calls.clear();
    drive_.messages().Clear();
    platform::ScopedWriteFailure readOnly("RunLock=EROFS");
    const RegionalRunResult second = Run(3);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(second.ran);
    EXPECT_FALSE(second.driveHeld);
    EXPECT_TRUE(second.driveUnwritable);
    EXPECT_EQ(RunEndStatus(second), kDriveUnwritableStatus);
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find("cannot be written"), std::string::npos) << Texts()[0];
    EXPECT_EQ(Texts()[0].find("in use by another run"), std::string::npos) << Texts()[0];
    EXPECT_EQ(drive_.Read(first.tables[0]), previous);
}

// A run that simulated no cell fails, and leaves the tables of the run
// before whole (a drive full from the first cell ended so, with the
// previous table replaced by its headings). Its headings alone are no rows
// to leave beside them: it leaves no <table>.partial, and the rows an
// earlier failed run left there stay (the run kept them aside while it
// wrote its own there). A run that ends drops them.
TEST_F(RegionalRunTest, ARunThatSimulatedNoCellKeepsThePreviousTables) {
    const RegionalRunResult first = Run(3);
    ASSERT_EQ(first.tables.size(), 1u);
    const std::string previous = drive_.Read(first.tables[0]);
    const std::string partial = first.tables[0] + kPartialTableSuffix;
    const std::string earlier = "h1\nh2\nearlier row\n";
    const struct {
        bool earlierRows;  // an earlier failed run's rows beside the table
        int firstCell, lastCell;
        bool libraryGone;  // every cropped cell passed over
        bool left;         // the earlier rows beside the table after the run
    } cases[] = {
        {false, 1, 6, true, false}, {false, 6, 6, false, false}, {true, 6, 6, false, true},
        {true, 1, 6, true, true},   {true, 1, 6, false, false},
    };
    const fs::path library = platform::ResolvePath("\\ManureVESK\\Database\\UsDemo\\lib_clim");
    fs::copy(library, drive_.root() / "lib_clim", fs::copy_options::recursive);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.firstCell) + "-" + std::to_string(c.lastCell) + (c.libraryGone ? " gone" : "") +
                     (c.earlierRows ? " earlier" : ""));
        fs::remove_all(library);
        if (!c.libraryGone) fs::copy(drive_.root() / "lib_clim", library, fs::copy_options::recursive);
        if (c.earlierRows) drive_.Write(partial, earlier);
        drive_.messages().Clear();
        RegionalRun run;
        run.options.modelLink = &RecordingModelLink;
        run.options.firstCell = c.firstCell;
        run.options.lastCell = c.lastCell;
        run.options.cellsSource = "--cells";
        document_.runState = shell::kRunStatePause;
        run.PrepareRegionRun(&control_, document_, 1);
        if (c.left) {
            EXPECT_EQ(drive_.Read(partial), earlier);
        } else {
            EXPECT_FALSE(platform::FileExists(partial));
        }
        EXPECT_FALSE(platform::FileExists(partial + kPreviousSuffix));
        const bool none = c.libraryGone || c.firstCell == 6;
        EXPECT_EQ(run.Result().cellsSimulated == 0, none);
        EXPECT_EQ(RunEndStatus(run.Result()), none ? 1 : 0);
        EXPECT_EQ(Texts().back().rfind(none ? kNoCellSimulatedMessage : kAccomplishedMessage, 0), 0u) << Texts().back();
        if (none) {
            EXPECT_EQ(drive_.Read(first.tables[0]), previous);
        }
    }
}

// region_input with a byte-order mark before line 1 runs as it does
// without one (the engine, which reads it too, skips the mark as well).
TEST_F(RegionalRunTest, ARegionInputWithAByteOrderMarkRunsAsWithout) {
    const RegionalRunResult plain = Run(3);
    const std::string table = drive_.Read(plain.tables[0]);
    const std::size_t callsWithout = calls.size();
    calls.clear();
    drive_.messages().Clear();
    drive_.Write(kRegionInputPath, "\xEF\xBB\xBF" + RegionInput(3));
    RegionalRun run;
    run.options.modelLink = &RecordingModelLink;
    document_.runState = shell::kRunStatePause;
    run.PrepareRegionRun(&control_, document_, 1);
    EXPECT_EQ(RunEndStatus(run.Result()), 0) << Texts().front();
    EXPECT_EQ(calls.size(), callsWithout);
    EXPECT_EQ(run.Result().tables, plain.tables);
    EXPECT_EQ(drive_.Read(plain.tables[0]), table);
}

// A split run whose drive turned read-only could not remove its joined
// tables' temporary files: the next run removes them.
TEST_F(RegionalRunTest, TheNextRunRemovesTheJoinFilesAFailedSplitRunLeft) {
    const std::string folder = RegionalRecordFolder("UsDemo", "baseline");
    platform::MakeDirectories(folder);
    platform::MakeDirectories("\\ManureVESK\\Result\\Record\\Site");
    const std::string left = folder + "\\UsDemo_ZeroIrri_ave_flux.csv.join";
    const std::string site = "\\ManureVESK\\Result\\Record\\Site\\LivestockReport.txt.join";
    drive_.Write(left, "half a table");
    drive_.Write(site, "half a report");
    Run(3);
    EXPECT_FALSE(platform::FileExists(left));
    EXPECT_FALSE(platform::FileExists(site));
}

// A worker of a split run in this process (forked): it runs no cell, but
// leaves for each chunk it is handed what a worker leaves there: the table
// under its partial name (two heading lines and, unless `stubRows` is
// false, a row for each cell, "row <cell>"), the cell counts and the
// status, and tells the chunk done. Each cell counts as simulated, or with
// `stubSimulates` false as skipped. The chunk `stubLoopChunk` gets a link
// to itself at its table's name, whose status cannot be read (ELOOP), as a
// failing drive's gives EIO.
bool stubRows = true;
bool stubSimulates = true;
int stubLoopChunk = 0;
int StubWorker(const fs::path&, int reportFd) {
    char line[4096];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        int first = 0;
        int last = 0;
        char folder[4000];
        if (std::sscanf(line, "%d %d %3999[^\n]", &first, &last, folder) != 3) return 1;
        const fs::path chunk = folder;
        const fs::path record = chunk / "ManureVESK/Result/Record/Region/UsDemo/baseline";
        std::error_code error;
        fs::create_directories(record, error);
        const fs::path table = record / "UsDemo_ZeroIrri_ave_flux.csv.partial";
        std::string rows = "h1\nh2\n";
        for (int c = first; c <= last && stubRows; ++c) rows += "row " + std::to_string(c) + "\n";
        if (chunk.filename() == "chunk-" + std::to_string(stubLoopChunk)) {
            fs::create_symlink(table.filename(), table, error);
        } else {
            std::ofstream(table, std::ios::binary) << rows;
        }
        const int cells = last - first + 1;
        std::ofstream(chunk / "cells", std::ios::binary)
            << (stubSimulates ? std::to_string(cells) + " 0\n" : "0 0\n" + std::to_string(first) + " refused\n");
        std::ofstream(chunk / "status.part", std::ios::binary) << "0\n";
        fs::rename(chunk / "status.part", chunk / "status", error);
        (void)!::write(reportFd, "\n", 1);
    }
    return 0;
}

// A split run whose join cannot read a chunk's file (its record folder not
// listed, its table's status not had, its table not opened or read, its
// cell counts or status not read) ends failed, naming the file and the
// reason: the previous table whole, and beside it as <table>.partial the
// chunks joined whole before that one, if any; no .join left, no abort.
// (They gave success without the chunk's rows, an abort, a message without
// a reason, or counts of none.) A run that simulated no cell leaves no
// headings-only <table>.partial, and an earlier failed run's stays; rows
// it joined are left all the same.
TEST_F(RegionalRunTest, ASplitRunsChunkFileThatCannotBeReadEndsTheRunNamingItAndTheReason) {
    drive_.Write(kRegionInputPath, RegionInput(3));
    RegionRunSettings settings;
    ASSERT_TRUE(ReadRegionRunSettings(settings));
    const std::vector<CellChunk> chunks = PlanShrinkingChunks(1, RegionCellCosts(settings, 1, 6), 2);
    ASSERT_GE(chunks.size(), 3u);
    const int all = static_cast<int>(chunks.size()) + 1;
    const std::string folder = RegionalRecordFolder("UsDemo", "baseline");
    const std::string table = folder + "\\UsDemo_ZeroIrri_ave_flux.csv";
    const std::string partial = table + kPartialTableSuffix;
    const std::string record = "ManureVESK/Result/Record/Region/UsDemo/baseline";
    const std::string chunkTable = record + "/UsDemo_ZeroIrri_ave_flux.csv.partial";
    const auto chunkFile = [&](int k, const std::string& name) {
        return (drive_.root() / ".region-run" / ("chunk-" + std::to_string(k)) / name).string();
    };
    const std::string beside = RowsBesideNote();
    const std::string asTheyWere = "; the tables of the run before are as they were.";
    const struct {
        std::string failing;  // VESK_FAIL_READ
        int loopChunk;
        bool rows, simulates;
        bool earlier;      // an earlier failed run's rows beside the table
        std::string said;  // "": none, the run ends
        int before;        // the chunks before this one are beside the table (all: every chunk); 0: none
    } cases[] = {
        {"chunk-2/" + record, 0, true, true, false,
         "Cannot open " + chunkFile(2, record) + ": Input/output error" + beside, 2},
        {"chunk-3/" + record + "=EACCES:read", 0, true, true, false,
         "Cannot read " + chunkFile(3, record) + ": Permission denied" + beside, 3},
        {"", 2, true, true, false, "Cannot open " + chunkFile(2, chunkTable) + ": Too many levels of symbolic links" + beside,
         2},
        {"chunk-2/" + chunkTable + "=ENFILE", 0, true, true, false,
         "Cannot open " + chunkFile(2, chunkTable) + ": Too many open files in system" + beside, 2},
        {"chunk-3/" + chunkTable + "=EIO:read", 0, true, true, false,
         "Cannot read " + chunkFile(3, chunkTable) + ": Input/output error" + beside, 3},
        {"chunk-2/cells", 0, true, true, false, "Cannot open " + chunkFile(2, "cells") + ": Input/output error" + beside,
         2},
        {"chunk-2/status=EIO:read", 0, true, true, false,
         "Cannot read " + chunkFile(2, "status") + ": Input/output error" + beside, 2},
        // Nothing joined: nothing beside the table, an earlier run's rows stay.
        {"chunk-1/cells", 0, true, true, true, "Cannot open " + chunkFile(1, "cells") + ": Input/output error" + asTheyWere,
         0},
        // No cell simulated: the run ends (and fails) with rows or without.
        {"", 0, false, false, true, "", 0},
        {"", 0, true, false, true, "", all},
    };
    const std::string earlier = "h1\nh2\nearlier row\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing + (c.loopChunk ? " a link to itself" : "") + (c.simulates ? "" : " no cell"));
        drive_.Write(table, "previous\n");
        std::error_code error;
        fs::remove(platform::ResolvePath(partial), error);
        if (c.earlier) drive_.Write(partial, earlier);
        stubRows = c.rows;
        stubSimulates = c.simulates;
        stubLoopChunk = c.loopChunk;
        platform::ScopedReadFailure failing(c.failing);
        WorkerRun run;
        run.drive = drive_.root();
        run.workers = 2;
        run.forkedWorker = &StubWorker;
        WorkerRunOutcome outcome;
        EXPECT_NO_THROW(outcome = RunRegionInWorkers(run));
        if (!c.said.empty()) {
            EXPECT_EQ(outcome.status, WorkerRunStatus::kFailed);
            EXPECT_EQ(outcome.problem, c.said);
        } else {
            EXPECT_EQ(outcome.status, WorkerRunStatus::kDone) << outcome.problem;
            EXPECT_EQ(outcome.cells.simulated, 0);
            EXPECT_EQ(outcome.cells.skipped.size(), chunks.size());
        }
        EXPECT_EQ(drive_.Read(table), "previous\n");
        if (c.before > 0) {
            const int lastBeside = c.before == all ? 6 : chunks[static_cast<std::size_t>(c.before - 1)].first - 1;
            std::string rows = "h1\nh2\n";
            for (int cell = 1; cell <= lastBeside; ++cell) rows += "row " + std::to_string(cell) + "\n";
            EXPECT_EQ(drive_.Read(partial), rows);
        } else if (c.earlier) {
            EXPECT_EQ(drive_.Read(partial), earlier);
        } else {
            EXPECT_FALSE(platform::FileExists(partial));
        }
        for (const auto& entry : fs::directory_iterator(platform::ResolvePath(folder))) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "UsDemo_ZeroIrri_ave_flux.csv" || name == "UsDemo_ZeroIrri_ave_flux.csv.partial") << name;
        }
    }
    stubRows = true;
    stubSimulates = true;
    stubLoopChunk = 0;
}

TEST(RegionalRunParts, CellWordsAreCheckedValueByValue) {
    struct Case {
        CellWordKind kind;
        const char* word;
        const char* said;  // empty: sound
    } cases[] = {
        {CellWordKind::kPlantingHarvest, "/121_274/135_280", ""},
        {CellWordKind::kPlantingHarvest, "x/300_120", ""},
        {CellWordKind::kPlantingHarvest, "0", ""},
        {CellWordKind::kPlantingHarvest, "/366_1", ""},
        {CellWordKind::kPlantingHarvest, "/999_274", "item 1: the planting day 999 is not a day of the year"},
        {CellWordKind::kPlantingHarvest, "/121_0", "the harvest day 0 is not a day of the year"},
        {CellWordKind::kPlantingHarvest, "/121.5_274", "the planting day 121.5 is not a day"},
        {CellWordKind::kPlantingHarvest, "/121_274_3", "item 1 \"/121_274_3\" holds 3 values where it takes 2"},
        {CellWordKind::kPlantingHarvest, "/121_274/", "item 2 \"/\" holds 1 values where it takes 2"},
        {CellWordKind::kPlantingHarvest, "nan", "\"nan\" is neither 0"},
        {CellWordKind::kResidue, "/0.5/0.0", ""},
        {CellWordKind::kResidue, "/-5", "the residue fraction -5 is below 0"},
        {CellWordKind::kResidue, "/inf", "the residue fraction inf is not a finite number"},
        {CellWordKind::kTillage, "/110_1", ""},
        {CellWordKind::kTillage, "/110_-1", "the tillage method -1 is not a whole number"},
        {CellWordKind::kTillage, "/110_21", "the tillage method 21 is not a whole number from 0 to 20"},
        {CellWordKind::kFertilization, "/121_3_150", ""},
        {CellWordKind::kFertilization, "/nan_3_150", "the day nan is not a finite number"},
        {CellWordKind::kFertilization, "/121_3_1e40", "the amount 1e40 is not a finite number"},
        {CellWordKind::kFertilization, "/121_8_150", "the fertilizer type 8 is not one of 1 to 7"},
        {CellWordKind::kFertilization, "/121_3_", "the amount \"\" is not a number"},
        {CellWordKind::kManure, "/110_60_15", ""},
        {CellWordKind::kManure, "/110_nan_15", "the manure N amount nan is not a finite number"},
        {CellWordKind::kManure, "/110_60_-15", "the C/N ratio -15 is below 0"},
        {CellWordKind::kFlooding, "/150_240_2", ""},
        {CellWordKind::kFlooding, "/150_400_2", "the end day 400 is not a day of the year"},
        {CellWordKind::kCropParameter, "/4000_0_250", ""},
        {CellWordKind::kCropParameter, "/4000_-3_250", ""},
        {CellWordKind::kCropParameter, "/-4000_0_250", "the maximum grain -4000 is below 0"},
        {CellWordKind::kCropParameter, "/4000_0_1e39", "the water demand 1e39 is not a finite number"},
    };
    for (const Case& c : cases) {
        const std::string said = CheckCellWord(c.kind, c.word);
        if (*c.said == '\0') {
            EXPECT_EQ(said, "") << c.word;
        } else {
            EXPECT_NE(said.find(c.said), std::string::npos) << c.word << ": " << said;
        }
    }
}

TEST(RegionalRunParts, TheClosingMessageCountsTheCellsAndNamesTheSkipped) {
    RegionalRunResult r;
    r.ran = true;
    r.cellsSimulated = 3;
    r.cellsPassedOver = 1;
    EXPECT_EQ(RunClosingMessage(r), "The simulation is accomplished\nCells simulated: 3; passed over without cropland: 1; skipped: 0.");
    r.skipped = {{4, "Cell A: one"}, {9, "Cell B: two"}};
    EXPECT_EQ(RunClosingMessage(r), std::string(kSkippedCellsMessage) +
                                        "\nCells simulated: 3; passed over without cropland: 1; skipped: 2."
                                        "\nSkipped cells: 4, 9.\nCell 4 (A): one\nCell 9 (B): two");
    // Each skipped cell is named once, whoever said why.
    const struct {
        const char* reason;
        const char* line;
    } lines[] = {
        {"Cell 53033: Climate file x is missing.", "Cell 1 (53033): Climate file x is missing."},
        {"Cell 53061 (Snohomish_WA) in \\f, line 10: the area -1",
         "Cell 1 (53061, Snohomish_WA) in \\f, line 10: the area -1"},
        {"Cell Pierce_WA: system 2: the land use 9", "Cell 1 (Pierce_WA): system 2: the land use 9"},
        {"Climate file x is missing.", "Cell 1: Climate file x is missing."},
        {"Cells: all", "Cell 1: Cells: all"},
    };
    for (const auto& l : lines) EXPECT_EQ(SkippedCellLine({1, l.reason}), l.line);
    r.cellsSimulated = 0;
    EXPECT_EQ(Lines(RunClosingMessage(r))[0], std::string(kNoCellSimulatedMessage) + "Cell A: one");
    r.skipped.clear();
    EXPECT_EQ(Lines(RunClosingMessage(r))[0], std::string(kNoCellSimulatedMessage) + "no cell of the run has cropland to simulate");
    r.interrupted = true;
    EXPECT_EQ(Lines(RunClosingMessage(r))[0], kInterruptedMessage);
    EXPECT_EQ(RunEndStatus(r), 3);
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
    // A heading longer than what is read at a time is skipped whole.
    const std::string wide = std::string(100000, 'h') + "\n";
    std::ofstream(dir / "wide", std::ios::binary) << wide << wide << "r4\n";
    ASSERT_TRUE(JoinChunkTables({a, dir / "wide"}, 2, dir / "joined", &problem)) << problem;
    EXPECT_EQ(drive.Read("\\joined"), "h1\nh2\nr1\nr2\nr4\n");
    EXPECT_FALSE(JoinChunkTables({a, dir / "missing"}, 2, dir / "joined", &problem));
    EXPECT_EQ(problem, "Cannot open " + (dir / "missing").string() + ": No such file or directory");
    EXPECT_EQ(drive.Read("\\joined"), "h1\nh2\nr1\nr2\nr4\n");  // the old table stays whole
    EXPECT_FALSE(fs::exists(dir / "joined.join"));
}

// A commit killed between two renames leaves tables of two runs, the
// previous files kept aside and its list; here a list of the version
// before (no version line, the previous files kept aside as second names
// or copies before any rename), which a user's drive may hold. The next run puts every previous
// file back and the killed run's tables beside them (a split run's tables
// not yet renamed too, from their temporary names), removes its site
// records, and says so. Without a list, a file kept aside goes when its
// file is there and comes back when it is not.
TEST(RegionalChunks, TheNextRunPutsBackWhatACommitKilledMidwayRenamed) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    const std::string folder = RegionalRecordFolder("UsDemo", "baseline") + "\\";
    const std::string site = "\\ManureVESK\\Result\\Record\\Site\\";
    // Renamed: the new table at its name, the previous one aside.
    drive.Write(folder + "renamed.csv", "new renamed\n");
    drive.Write(folder + "renamed.csv.previous", "previous renamed\n");
    // Not yet renamed: the previous table under both names, the new one
    // staged (joined, or under its partial name).
    drive.Write(folder + "waiting.csv", "previous waiting\n");
    fs::create_hard_link(platform::ResolvePath(folder + "waiting.csv"),
                         platform::ResolvePath(folder + "waiting.csv.previous"));
    drive.Write(folder + "waiting.csv.join", "new waiting\n");
    drive.Write(folder + "staged.csv", "previous staged\n");
    fs::copy_file(platform::ResolvePath(folder + "staged.csv"), platform::ResolvePath(folder + "staged.csv.previous"));
    drive.Write(folder + "staged.csv.partial", "new staged\n");
    // A table that was not there before, renamed; a site record renamed,
    // and one new.
    drive.Write(folder + "first.csv", "new first\n");
    drive.Write(site + "report.txt", "new report\n");
    drive.Write(site + "report.txt.previous", "previous report\n");
    drive.Write(site + "added.txt", "new added\n");
    std::string list;
    for (const char* line : {"table 1 renamed.csv", "table 1 waiting.csv", "table 1 staged.csv", "table 0 first.csv"}) {
        list += std::string(line, 8) + folder + (line + 8) + "\n";
    }
    list += "report 1 " + site + "report.txt\nreport 0 " + site + "added.txt\n";
    drive.Write(kCommitList, list);
    // Left by commits that had not begun to rename, or had ended.
    drive.Write(folder + "kept.csv", "kept\n");
    drive.Write(folder + "kept.csv.previous", "older\n");
    drive.Write(folder + "lost.csv.previous", "lost\n");

    EXPECT_EQ(UndoKilledCommitAndClearLeftovers(RegionalRecordFolder("UsDemo", "baseline")), "");
    const struct {
        std::string file;
        const char* holds;  // nullptr: not there
    } expected[] = {
        {folder + "renamed.csv", "previous renamed\n"}, {folder + "renamed.csv.partial", "new renamed\n"},
        {folder + "waiting.csv", "previous waiting\n"}, {folder + "waiting.csv.partial", "new waiting\n"},
        {folder + "staged.csv", "previous staged\n"},   {folder + "staged.csv.partial", "new staged\n"},
        {folder + "first.csv", nullptr},                {folder + "first.csv.partial", "new first\n"},
        {site + "report.txt", "previous report\n"},     {site + "added.txt", nullptr},
        {folder + "kept.csv", "kept\n"},                {folder + "lost.csv", "lost\n"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.file);
        if (e.holds == nullptr) {
            EXPECT_FALSE(platform::FileExists(e.file));
        } else {
            EXPECT_EQ(drive.Read(e.file), e.holds);
        }
    }
    for (const auto& entry : fs::recursive_directory_iterator(platform::ResolvePath("\\ManureVESK\\Result\\Record"))) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name.find(kPreviousSuffix) == std::string::npos && name.find(".join") == std::string::npos) << name;
    }
    EXPECT_FALSE(platform::FileExists(kCommitList));
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_NE(drive.messages().Messages()[0].text.find("was ended while it gave its tables their names"),
              std::string::npos);
}

// A split run's commit, of tables and site records joined under their
// temporary names: a site record's rename that fails puts back the tables
// renamed before it and the site record it replaced, leaves each table's
// rows beside it and drops the staged site records.
TEST(RegionalChunks, ACommitThatFailsAtASiteRecordPutsEveryFileBack) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    const std::string folder = RegionalRecordFolder("UsDemo", "baseline") + "\\";
    const std::string site = "\\ManureVESK\\Result\\Record\\Site\\";
    std::vector<CommittedFile> files;
    for (const char* name : {"a.csv", "b.csv"}) {
        drive.Write(folder + name, std::string("previous ") + name);
        drive.Write(folder + name + ".join", std::string("new ") + name);
        files.push_back({folder + name, folder + name + ".join", true});
    }
    drive.Write(folder + "b.csv.partial", "an earlier run's rows");
    for (const char* name : {"r1.txt", "r2.txt"}) {
        drive.Write(site + name, std::string("previous ") + name);
        drive.Write(site + name + ".join", std::string("new ") + name);
        files.push_back({site + name, site + name + ".join", false});
    }
    {
        platform::ScopedWriteFailure failing("Site/r2.txt@1=EROFS");
        EXPECT_EQ(CommitRunFiles(files), "Cannot write " + site + "r2.txt: Read-only file system" + RowsBesideNote());
    }
    for (const char* name : {"a.csv", "b.csv"}) {
        EXPECT_EQ(drive.Read(folder + name), std::string("previous ") + name);
        EXPECT_EQ(drive.Read(folder + name + ".partial"), std::string("new ") + name);
    }
    for (const char* name : {"r1.txt", "r2.txt"}) {
        EXPECT_EQ(drive.Read(site + name), std::string("previous ") + name);
        EXPECT_FALSE(platform::FileExists(site + name + ".join"));
        EXPECT_FALSE(platform::FileExists(site + name + ".partial"));
    }
    // Once it can, every file takes its name and nothing is left beside.
    for (const CommittedFile& f : files) drive.Write(f.staged, "new " + f.target);
    EXPECT_EQ(CommitRunFiles(files), "");
    for (const CommittedFile& f : files) {
        EXPECT_EQ(drive.Read(f.target), "new " + f.target);
        EXPECT_FALSE(platform::FileExists(f.staged));
        EXPECT_FALSE(platform::FileExists(f.target + kPreviousSuffix));
        EXPECT_FALSE(platform::FileExists(f.target + kPartialTableSuffix));
    }
    EXPECT_FALSE(platform::FileExists(kCommitList));
}

// A worker's messages reach the program that runs the workers as they were
// shown, in order, whatever they hold; the worker is answered as by Enter.
TEST(RegionalChunks, WorkerMessagesKeepTheirTextAndCaption) {
    TestDrive drive;
    {
        WorkerMessageLog log(drive.root());
        platform::ScopedMessageHost host(&log);
        EXPECT_EQ(platform::MessageBox("Cell King_WA: two\nlines, and a comma", kCellErrorCaption), platform::kIdOk);
        EXPECT_EQ(platform::MessageBox("", "VESK", platform::kMbYesNo), platform::kIdYes);
    }
    const std::vector<platform::RecordedMessage> read = ReadWorkerMessages(drive.root());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].text, "Cell King_WA: two\nlines, and a comma");
    EXPECT_EQ(read[0].caption, "Regional Input Error");
    EXPECT_EQ(read[1].text, "");
    EXPECT_EQ(read[1].caption, "VESK");
    EXPECT_TRUE(ReadWorkerMessages(drive.root() / "none").empty());
}

}  // namespace
}  // namespace vesk::regional

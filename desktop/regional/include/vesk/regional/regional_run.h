#pragma once

// The regional run (Region > Run): for every grid cell of the region it
// rebuilds the engine's inputs from the cell file, calls the engine once per
// livestock farm and once per cropping system and variant, and collects the
// engine's yearly rows in one flux table per irrigation and soil variant
// (and, in drought mode, the yield table). No Qt: the progress bar is drawn
// on the run-control block's canvas, when there is one.

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "veskgo.h"
#include "vesk/platform/drive_lock.h"

namespace vesk::shell {
class CPlotterDoc;
}

namespace vesk::regional {

struct RegionRunSettings;

inline constexpr const char* kIrrigationVariantNames[2] = {"ZeroIrri", "FullIrri"};
inline constexpr const char* kSoilVariantNames[3] = {"ave", "max", "min"};
// The engine takes the flux table names 150 characters apart, six of them.
inline constexpr int kFluxPathLength = 150;
inline constexpr int kFluxPathEntries = 6;
inline constexpr int kYieldPathLength = 300;
inline constexpr int kRunCropNames = 250;

inline constexpr const char* kWrongVariantMessage = "Wrong irrigation-soil type combination";
inline constexpr const char* kInterruptedMessage = "The simulation is interrupted";
inline constexpr const char* kAccomplishedMessage = "The simulation is accomplished";
// The first line of the closing message of a run that skipped or refused a
// cell but simulated others, and of one that simulated none (with the first
// skipped cell's reason, or why no cell had anything to run).
inline constexpr const char* kSkippedCellsMessage = "The simulation ended with cells not simulated";
inline constexpr const char* kNoCellSimulatedMessage = "No cell was simulated: ";

// While a run writes a table it writes it under this suffix, and renames it
// over the table once the run has ended or was stopped: a run that fails
// (a fatal error, a killed process, a full or read-only drive) leaves the
// previous run's table whole and its own rows beside it under this name.
inline constexpr const char* kPartialTableSuffix = ".partial";

// The soil (outer) and irrigation (inner) variants a simulation option runs.
struct VariantRanges {
    bool defined = false;
    int soilFirst = 0, soilLast = -1;
    int irrigationFirst = 0, irrigationLast = -1;
    int Count() const { return defined ? (soilLast - soilFirst + 1) * (irrigationLast - irrigationFirst + 1) : 0; }
};
// Drought mode runs option 3 with both irrigation variants. An option
// outside 0 to 3 has no variants.
VariantRanges VariantRangesOf(int simulationOption, int droughtMode);

// The two heading lines of a flux table and the three of the yield table.
std::string FluxTableHeading();
std::string YieldTableHeading(const std::string& targetSystemName, const std::string& databaseName);

// The eight soil values of a cell, maximum then minimum of each.
struct CellSoilRange {
    float maxSOC = 0, minSOC = 0, maxClay = 0, minClay = 0, maxPH = 0, minPH = 0, maxDensity = 0, minDensity = 0;
};
// A missing minimum from its maximum, missing values by defaults, then the
// working copies limited (SOC at most 0.4, clay 0.8, each pair in order).
CellSoilRange RepairCellSoil(CellSoilRange soil);
// Each pair replaced by its mean, in both places.
CellSoilRange AverageCellSoil(CellSoilRange soil);

// "\ManureVESK\Result\RECORD\REGION\<db>\<scenario>" and the tables in it.
std::string RegionalRecordFolder(const std::string& databaseName, const std::string& scenarioName);
std::string FluxTablePath(const std::string& recordFolder, const std::string& databaseName, int irrigation,
                          int soil);

using ModelLinkFunction = decltype(&::Model_link);
using CellEndFunction = decltype(&::Cell_end);

// What a caller may change about a run: the cells (a worker runs a chunk of
// the region), the engine's two entry points (tests) and the closing message.
struct RegionalRunOptions {
    int firstCell = 0;  // 0: region_input's first cell
    int lastCell = 0;   // 0: region_input's last cell
    // What gave firstCell and lastCell, named when the region cannot hold
    // them ("--cells" of region-run); empty when they are region_input's
    // (a worker's chunk, cut from the range its parent checked).
    std::string cellsSource;
    ModelLinkFunction modelLink = &::Model_link;
    CellEndFunction cellEnd = &::Cell_end;
    bool showEndMessage = true;
    // Told after each cell with its number.
    std::function<void(int cell)> cellDone;
    // More than one: with the progress bar (watch flag 1) the cells are
    // split across this many worker processes of `workerHost` (the headless
    // host), the tables joined byte for byte as this process writes them.
    int workers = 1;
    std::filesystem::path workerHost;
    // The run holds the drive (platform::DriveRunLock) under this name while
    // it runs; a caller that holds it already (region-run, and its workers,
    // which run on drives of their own) sets it empty.
    std::string driveHolder = "Region > Run of vesk95";
    // The tables take their names as the run ends; a worker of a split run
    // leaves them under their partial names, which its parent joins.
    bool nameTables = true;
};

// A cell the run did not simulate (whole or in part), and the message that
// said why.
struct SkippedCell {
    int cell = 0;
    std::string reason;
};

// What a run did.
struct RegionalRunResult {
    bool ran = false;          // the loop started
    bool interrupted = false;  // Stop ended it
    bool driveHeld = false;    // refused: another run holds the drive
    bool driveUnwritable = false;  // refused: the drive cannot be written
    int cellsSimulated = 0;    // cells whose every cropped system ran
    int cellsPassedOver = 0;   // cells without cropped area (or not the drought target)
    std::vector<SkippedCell> skipped;  // in cell order
    int lastCellDone = 0;      // the last cell whose every call ran
    std::vector<std::string> tables;  // flux tables, then the yield table
};

// The closing message of a run: its first line says how the run ended, the
// next counts the cells simulated, passed over and skipped, and the rest
// names the skipped cells with the first few reasons.
std::string RunClosingMessage(const RegionalRunResult& result);
// A skipped cell's line of it, naming the cell once: "Cell <n> (<id>): why"
// when the reason begins with the cell's own "Cell <id>: ", "Cell <n> (<id>,
// <name>) ..." for the cell file's "Cell <id> (<name>) ...", else "Cell <n>:
// why"; n is the cell's number in the run (its cell file), id the name the
// reason gave it (the grid cell id, or the cell name).
std::string SkippedCellLine(const SkippedCell& cell);
// The exit status the headless host gives a run that ended: 0 when every
// cell with cropland was simulated, kSkippedCellsStatus when a cell was
// skipped or refused, 1 when no cell was simulated at all, kDriveHeldStatus
// when another run held the drive and this one did not start, and
// kDriveUnwritableStatus when the drive could not be written.
inline constexpr int kSkippedCellsStatus = 4;
inline constexpr int kDriveHeldStatus = platform::kDriveHeldStatus;
inline constexpr int kDriveUnwritableStatus = platform::kDriveUnwritableStatus;
int RunEndStatus(const RegionalRunResult& result);
// What the loop cannot run of region_input's counts and cells: simulated
// years outside 1 to 99, a cell range that is empty, begins before 1 or
// ends past the region's cell files. Empty when the run can go on, else
// the message. `cellsSource` names what asked for the cells when it was not
// region_input ("--cells"), and the message then names it with the
// region's own range of cells.
std::string CheckRunCells(const RegionRunSettings& settings, int firstCell, int lastCell,
                          const std::string& cellsSource = {});

struct WorkerRunOutcome;
struct ChunkCells;
// A split run's result from what its chunks told, and what a chunk tells.
RegionalRunResult ResultOfWorkers(const WorkerRunOutcome& outcome);
ChunkCells ChunkCellsOf(const RegionalRunResult& result);

// The regional run object, dialog-less: it keeps the run's start year and a
// copy of the crop type names, which other tools look up by crop code.
class RegionalRun {
public:
    // Creates the working folders (errors ignored) and copies the names.
    RegionalRun();

    // Region > Run: refuses while a run is in progress, reads region_input,
    // makes the record folders and runs the cell loop. The watch flag is 0
    // when the engine draws its monitor, 1 for the loop's progress bar.
    void PrepareRegionRun(RunControl* control, shell::CPlotterDoc& document, int watchFlag);
    // The cell loop.
    void RunRegionalSimulation(RunControl* control, shell::CPlotterDoc& document, int databaseFormat,
                               int watchFlag);

    const std::string& CropName(int code) const;
    int StartYear() const { return startYear_; }

    RegionalRunOptions options;
    const RegionalRunResult& Result() const { return result_; }

private:
    // The run across workers; false when it is this process's to run.
    bool RunInWorkers(RunControl* control, shell::CPlotterDoc& document, const RegionRunSettings& settings,
                      int driveHold);

    int startYear_ = 0;
    // SIGTERM or SIGINT taken while the workers ran: the program ends with
    // it once they have ended and the drive is let go.
    int endSignal_ = 0;
    std::array<std::string, kRunCropNames> cropNames_;
    RegionalRunResult result_;
};

// Region > Run for the program's view: the run object's preparation.
void RunRegionForView(RunControl* control, shell::CPlotterDoc& document, int watchFlag);

}  // namespace vesk::regional

#pragma once

// The post-processing of the flux tables a global regional run writes: the
// state the steps share (FileReview), the variant families, the step
// functions, and the layouts of every table the steps write, each with its
// writer and its reader so that a file is written and read one way only.
//
// File family: every table lies in the folder of the picked flux table and is
// named prefix + variant + stage, e.g. "D:\r\Globe" + "_FullIrri_max" +
// "_sum". Stages and layouts (one record per line, blank separated):
//   _flux.csv    the regional run's 61-column table (comma separated)
//   _sum         per system and year: 54 columns (SumRecord)
//   _total       per cell and year: 41 columns (CellTotalRecord)
//   _region      per country and year, then the "Globe" lines: 41 columns
//                (CellTotalRecord; Grid_ID is the country ID, 1000 for the
//                globe, and the last column the country's name)
//   _region_HaAve the _region layout with every sum per hectare of the
//                line's area (crop-group areas unchanged), "%15.2f"
//   _IrriWeighed_<soil>_sum     the irrigation-weighted per-system table
//                (SumRecord layout; N_Stress holds the irrigated fraction
//                and T_stress the irrigated area), then its own _total,
//                _region and _region_HaAve like any other variant
//   _IrriWeighed_<soil>.txt     per cell, the mean year of the weighted
//                _total (CellTotalRecord layout, one record per cell, Year
//                holding the number of years averaged): the map input
//   <variant>_rate.txt          per cell and system, the mean yearly rates
//                per hectare (RateRecord): the crop summaries' input
// The two .txt inputs are written by RegionAverages, the step that makes
// the matching per-hectare (_HaAve) tables.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "vesk/globaldb/globe_files.h"

namespace vesk::globalresults {

using globaldb::ToolResult;

// ---- Shared state ---------------------------------------------------------

// The nine lines of FileReview. entries[1]..entries[8] are lines 1 to 8:
// picked path, path up to the last '_', file name, database name, second
// token, token before the last '_', prefix, extension. Line 9 holds the
// format code and the simulated years.
struct FileReviewState {
    std::array<std::string, 9> entries;
    int formatCode = 0;
    int simulatedYears = 1;

    const std::string& Prefix() const { return entries[7]; }
};

// The program-wide state every step loads first and the sum step raises
// `simulatedYears` in; it lasts until the program ends.
FileReviewState& SharedFileReview();

// "\ManureVESK\Result\Inter\FileReview".
std::string FileReviewPath();
// Splits a picked table's path; std::nullopt when its check token (between
// the last '_' and the first '.' of the file name) is not "flux". The
// database name (and so the prefix) is everything before the variant
// "_FullIrri_"/"_ZeroIrri_" when the name carries one, so a database name
// holding '_' keeps its whole name.
std::optional<FileReviewState> SplitSourcePath(const std::string& path, int formatCode, int simulatedYears);
ToolResult WriteFileReview(const FileReviewState& state);
// Loads FileReview into SharedFileReview(); fatal when it is missing or short.
ToolResult ReadFileReview();

// ---- Variants -------------------------------------------------------------

// Steps 2 and 3 (area x rate, sum per cell): code 1 FullIrri max/min then
// ZeroIrri max/min; 2 Full/Zero ave; 3 Zero max/min; else Zero ave.
std::vector<std::string> StepVariants(int formatCode);
// The country step's order (code 1: Full max, Zero max, Full min, Zero min).
std::vector<std::string> CountryVariants(int formatCode);
// Soil variants the irrigation weighting makes ("max", "min" / "ave" / none).
std::vector<std::string> WeighingSoils(int formatCode);
// "_IrriWeighed_<soil>" for each of WeighingSoils.
std::vector<std::string> WeighedVariants(int formatCode);

// prefix + variant + stage ("_sum", "_total", "_region", "_region_HaAve",
// "_rate.txt", ...).
std::string StageFile(const std::string& prefix, const std::string& variant, const std::string& stage);
// prefix + "_IrriWeighed_" + soil + ".txt": the per-cell map table.
std::string CellMapTablePath(const std::string& prefix, const std::string& soil);
// prefix + variant + "_rate.txt".
std::string RateTablePath(const std::string& prefix, const std::string& variant);

// ---- Stale tables -----------------------------------------------------------

// The steps by the tables they write: area x rate (_sum), sum per cell
// (_total), the weighting (_IrriWeighed_<soil>_sum), the weighted sums per
// cell (_IrriWeighed_<soil>_total), per country (_region) and per hectare
// (_region_HaAve, _rate.txt, _IrriWeighed_<soil>.txt).
enum class Stage { Sums, Totals, Weighing, WeighedTotals, Regions, Averages };
// The tables a stage writes for the family of `state`'s format code.
std::vector<std::string> StageOutputs(const FileReviewState& state, Stage stage);
// The tables made, step after step, from what a stage writes: stale from the
// moment the stage rewrites its tables, until the chain makes them again.
std::vector<std::string> DerivedTables(const FileReviewState& state, Stage stage);
// A stage begins: the tables derived from its outputs are removed, so a
// chain stopped later never leaves them beside newer inputs.
void BeginStage(const FileReviewState& state, Stage stage);
// A stage was refused: its outputs (some rewritten, some of an earlier run)
// are removed with everything derived from them; a fatal result ends the
// program and is returned as it is. Returns `result`.
ToolResult EndStage(const FileReviewState& state, Stage stage, ToolResult result);

// ---- Layouts --------------------------------------------------------------

inline constexpr int kFluxTableColumns = 61;  // the regional run's flux table
inline constexpr int kSumColumns = 54;
inline constexpr int kTotalColumns = 41;
inline constexpr int kTotalSums = 37;         // Stub .. dSoilH2O of a _total line
inline constexpr int kRateValues = 38;
inline constexpr int kMaxYear = 29;           // years a cell's sums hold (1..29)
inline constexpr int kMaxCountryYear = 22;    // years the country sums hold (1..22)
inline constexpr int kMaxCountryId = 240;     // country IDs the country sums hold (0..240)
inline constexpr int kCountryNameSlots = 250; // CountryID.txt names by ID 0..249
inline constexpr int kGlobeId = 1000;         // Grid_ID of the globe lines of _region

// Column names and units of _total and _region (41 each).
extern const std::array<const char*, kTotalColumns> kTotalColumnNames;
extern const std::array<const char*, kTotalColumns> kTotalColumnUnits;

// A _sum record: the flux table's first 54 columns, rates times area.
struct SumRecord {
    int gridId = 0;
    std::string systemId, systemName;
    double area = 0;
    int year = 0;
    std::array<double, 11> carbon{};   // Stub, SOC0-10 .. SOC40-50, Total-SOC, ManureC, LitterC, Soil-CO2, dSOC
    std::array<int, 3> cropIds{};
    std::array<double, 30> fluxes{};   // GrainC_1..3, ShootC_1..3, RootC_1..3, CH4, 13 N, 7 water
    double meanT = 0;
    std::string country;               // the CountryID word as the engine writes it
    std::array<double, 3> stress{};    // WaterStress, N_Stress, T_stress
};

// A _total (and _region, and per-cell map table) record.
struct CellTotalRecord {
    int gridId = 0;        // cell ID; country ID (1000: globe) in _region
    double area = 0;
    int year = 0;
    std::array<double, kTotalSums> sums{};  // Stub .. dSoilH2O, names kTotalColumnNames[3..39]
    std::string country;   // the CountryID word in _total; the country's name in _region
                           // (empty for a country CountryID.txt does not name)
};

// A _rate.txt record: 44 columns. The 38 rates are Total-SOC, ManureC,
// LitterC, Soil-CO2, dSOC, CropID_1..3, GrainC_1..3 (rate 8 + j is the grain
// of crop slot j), ShootC_1..3, RootC_1..3, CH4, the 13 N fluxes and the 7
// water fluxes (mm), each the mean yearly rate per hectare.
struct RateRecord {
    int gridId = 0;
    std::string systemId, systemName;
    double area = 0;
    int years = 0;          // the number of years averaged
    std::array<double, kRateValues> rates{};
    std::string country;    // the CountryID word
};

// Readers of whole tables (headers checked and skipped); std::nullopt with
// `message` naming the file and line when a record does not parse.
std::optional<std::vector<SumRecord>> ReadSumTable(const std::string& path, std::string& message);
std::optional<std::vector<CellTotalRecord>> ReadTotalTable(const std::string& path, std::string& message);
std::optional<std::vector<RateRecord>> ReadRateTable(const std::string& path, std::string& message);

// CountryID.txt ("\ManureVESK\Library\Lib_globe\CountryID.txt"): names by ID,
// empty where the file names none.
std::string CountryIdPath();
using CountryNames = std::array<std::string, kCountryNameSlots>;
std::optional<CountryNames> ReadCountryNames(std::string& message);
// The country ID a CountryID word stands for: the word itself when it is a
// number, else the ID CountryID.txt gives that name (case ignored); -1 when
// neither.
int ResolveCountryId(const std::string& word, const CountryNames& names);

// ---- Steps ----------------------------------------------------------------
// Each loads FileReview first (the format code recorded by step 1 decides the
// variants). Fatal results carry "Cannot open %s" / "Cannot create %s" or a
// refusal naming the file; `message` of a successful step is its closing
// message ("Step 4 is done", "Done") or empty for the steps that chain on.

// Area x rate: each variant's _flux.csv into its _sum.
ToolResult AreaTimesRate();
// Sum per cell: each variant's _sum into its _total.
ToolResult SumPerCell();
// The same for the irrigation-weighted variants.
ToolResult SumWeighedPerCell();
// Combine cells per country: each _total into its _region, the weighted
// variants' too when their _total exists.
ToolResult CombineCellsByCountry();
// Irrigation weighting: the FullIrri and ZeroIrri _sum of each soil variant,
// weighed by the irrigated percentage per cell of `irrigationFile` (a
// continent _4 file), into _IrriWeighed_<soil>_sum.
ToolResult WeighByIrrigation(const std::string& irrigationFile);
// Per-hectare country rates: each _region into _region_HaAve; also writes
// the _rate.txt tables of the variants and the _IrriWeighed_<soil>.txt map
// tables.
ToolResult RegionAverages();

// ---- Maps and crop summaries ----------------------------------------------
// The region and globe maps and the crop summaries live in their own files
// of this area; the dialog (GlobalResultsDialog) calls them as
//   result_maps.h:  ToolResult DrawRegionMap(platform::Canvas& canvas, int mode, int mapItem);
//                   mode 0 region, 2 globe; mapItem the index of list 1362
//                   (-1 when nothing is chosen); the canvas is the dialog's
//                   drawing area, kResultMapWidth x kResultMapHeight pixels,
//                   in a fresh device context.
//   crop_summary.h: ToolResult WriteCropSummaries(int crop);
//                   crop the index chosen in list 1199 (0..29).
// A fatal result ends the program; any other shows its message.
// The map is laid out for 1500 x 1000 pixels (its legend of ten classes
// ends with its totals and unit lines near 970 pixels down) and drawn at the
// scale of the area it is given. The dialog's area stands beside the steps
// and takes 0.7 of that, so that the window shows the whole map on a
// 1920 x 1080 screen.
inline constexpr int kResultMapWidth = 1050;
inline constexpr int kResultMapHeight = 700;

}  // namespace vesk::globalresults

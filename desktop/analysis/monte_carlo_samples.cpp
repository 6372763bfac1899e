/*
 * Builds the soil sample series for one grid cell. Each soil range becomes eight evenly spaced
 * levels, the selected cell is formatted to and parsed from SelectSite.txt, MonteCarlo.txt is read
 * back, and level combinations are drawn from it. PrepareMonteCarloSamples ties these together. It
 * takes the drive's hold, reads the cell and writes the cell's site, climate, crop, manure and
 * soil inputs through the regional writers. Then it writes one Combination_<i> per sample and
 * MonteCarlo_index last. FormatSelectedCell and ReadSelectedCell share one token order, so a
 * change to either must be made to both.
 */
#include "vesk/analysis/monte_carlo_samples.h"

#include <cmath>
#include <cstdio>

#include "analysis_files.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/rand_time.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/siteinput/crop_library.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::analysis {

namespace {

// Words of the selection file: a name, a code or a path.
constexpr std::size_t kMaxWord = 299;
// A selection or level file is a few lines; anything larger is not one.
constexpr std::size_t kMaxSmallFile = 1 << 20;

}  // namespace

// Divides the span by 7 so that level 1 is the minimum and level 8 the maximum: min 1, max 8 gives
// 1, 2, ..., 8. Reversed arguments give descending levels, and equal ones give eight equal levels.
std::array<float, kSoilLevels> SoilLevels(float maximum, float minimum) {
    std::array<float, kSoilLevels> levels{};
    for (int k = 1; k <= kSoilLevels; ++k) {
        levels[static_cast<std::size_t>(k - 1)] = minimum + static_cast<float>(k - 1) * (maximum - minimum) / 7.0f;
    }
    return levels;
}

// Prints the minimum before the maximum, although the arguments come maximum first; each value
// takes at least six characters with four decimals, so 1 prints as "1.0000".
std::string SoilLevelText(float maximum, float minimum, const std::array<float, kSoilLevels>& l) {
    return FormatText("%6.4f -- %6.4f:  %6.4f | %6.4f | %6.4f | %6.4f | %6.4f | %6.4f | %6.4f | %6.4f",
                      static_cast<double>(minimum), static_cast<double>(maximum), static_cast<double>(l[0]),
                      static_cast<double>(l[1]), static_cast<double>(l[2]), static_cast<double>(l[3]),
                      static_cast<double>(l[4]), static_cast<double>(l[5]), static_cast<double>(l[6]),
                      static_cast<double>(l[7]));
}

std::string SelectSitePath() { return siteinput::InterFile("SelectSite.txt"); }
std::string SoilLevelPath() { return siteinput::InterFile("MonteCarlo.txt"); }
std::string CombinationPath(int index) { return siteinput::InterFile("Combination_" + std::to_string(index)); }
std::string CombinationIndexPath() { return siteinput::InterFile("MonteCarlo_index"); }

// Words are written bare between spaces, and ReadSelectedCell splits on tokens, so a region, name,
// code, root or climate location must hold no whitespace or every later value shifts.
std::string FormatSelectedCell(const SelectedCell& c) {
    std::string text = FormatText("%s  %s  %d\n", c.region.c_str(), c.cellName.c_str(), c.cellId);
    text += FormatText("%s  %f\n", c.systemCode.c_str(), static_cast<double>(c.systemArea));
    text += FormatText("%s  %s\n", c.databaseRoot.c_str(), c.regionName.c_str());
    text += c.climateLocation + "\n";
    text += FormatText("%d\n", c.year);
    for (std::size_t k = 0; k < c.ranges.size(); ++k) {
        // The eight ranges share one line, separated by spaces, with a newline after the last.
        text += FormatText(k + 1 < c.ranges.size() ? "%f " : "%f\n", static_cast<double>(c.ranges[k]));
    }
    text += FormatText("%f %f %f\n", static_cast<double>(c.longitude), static_cast<double>(c.latitude),
                       static_cast<double>(c.nDeposition));
    // ReadSelectedCell accepts at most kMaxSystemCrops crops, so crops should hold no more than
    // three for the file to be read back.
    text += FormatText("%d\n", static_cast<int>(c.crops.size()));
    for (const SelectedCropLines& crop : c.crops) {
        text += crop.plantingHarvest + "\n" + crop.planting + "\n";
        text += FormatText("%f\n", static_cast<double>(crop.fertilizerRate));
    }
    return text;
}

bool ReadSelectedCell(SelectedCell& cell, std::string& problem, const std::string& missingPrefix) {
    const std::string path = SelectSitePath();
    std::optional<std::string> text = ReadSmallFile(path, kMaxSmallFile, problem);
    // No text with an empty problem means the file is missing, which ends the process; a non-empty
    // problem (too large, unreadable) is returned as false.
    if (!text && problem.empty()) platform::FatalExit(missingPrefix + path + ".");
    if (!text) return false;
    // Parsed into a local copy so that `cell` stays unchanged when any token fails; only a
    // complete read is moved into it.
    SelectedCell read;
    siteinput::TokenReader r(std::move(*text), path);
    try {
        read.region = r.Word("the region", kMaxWord);
        read.cellName = r.Word("the grid cell name", kMaxWord);
        read.cellId = r.Int("the grid cell ID");
        read.systemCode = r.Word("the cropping system code", kMaxWord);
        read.systemArea = r.Float("the system's area");
        read.databaseRoot = r.Word("the database root", kMaxWord);
        read.regionName = r.Word("the region name", kMaxWord);
        read.climateLocation = r.Word("the climate data location", kMaxWord);
        read.year = r.Int("the year");
        static constexpr const char* kRanges[8] = {"SOC maximum", "SOC minimum", "clay maximum", "clay minimum",
                                                   "pH maximum",  "pH minimum",  "bulk density maximum",
                                                   "bulk density minimum"};
        // The ranges come as maximum then minimum for SOC, clay, pH and bulk density, the order
        // SelectedCell::ranges keeps and the soil writer below relies on.
        for (int k = 0; k < 8; ++k) read.ranges[static_cast<std::size_t>(k)] = r.Float(std::string("the ") + kRanges[k]);
        read.longitude = r.Float("the longitude");
        read.latitude = r.Float("the latitude");
        read.nDeposition = r.Float("the N deposition");
        const int n = r.Int("the number of crops");
        // A count outside 0 to kMaxSystemCrops is reported through the reader as a malformed file.
        if (n < 0 || n > kMaxSystemCrops) {
            r.Fail("the number of crops " + std::to_string(n) + " is outside 0 to " + std::to_string(kMaxSystemCrops));
        }
        for (int j = 1; j <= n; ++j) {
            SelectedCropLines crop;
            const std::string which = "crop " + std::to_string(j) + ": ";
            crop.plantingHarvest = r.Word(which + "the planting and harvest days", kMaxWord);
            crop.planting = r.Word(which + "the planting day", kMaxWord);
            crop.fertilizerRate = r.Float(which + "the fertilizer rate");
            read.crops.push_back(std::move(crop));
        }
    } catch (const siteinput::FileFormatError& error) {
        // The reader's error becomes a message naming the file and the failing value, returned
        // through `problem`.
        problem = siteinput::ReadOutcome::Malformed(error.path(), error.detail()).message;
        return false;
    }
    cell = std::move(read);
    return true;
}

// Lines follow SoilLevelTable's order (SOC, clay, bulk density, pH), not the combination order;
// every value, the last included, is followed by a space.
std::string FormatSoilLevels(int sampleSize, const SoilLevelTable& table) {
    std::string text = FormatText("%d\n", sampleSize);
    for (const auto& parameter : table.levels) {
        for (const float level : parameter) text += FormatText("%f ", static_cast<double>(level));
        text += "\n";
    }
    return text;
}

int DrawnLevel(int draw, std::int64_t now) {
    // Summed in 64 bits so a large draw plus a large time cannot overflow; C++ % keeps the
    // dividend's sign, hence the correction. For draw 13 and now 100, 113 mod 8 = 1, giving level
    // 2; for draw -3 and now 0, -3 becomes 5, giving level 6.
    std::int64_t rest = (static_cast<std::int64_t>(draw) + now) % kSoilLevels;
    if (rest < 0) rest += kSoilLevels;
    return static_cast<int>(rest) + 1;
}

// Method 0 draws sampleSize combinations, and a size of 0 or below gives none; any other method
// ignores sampleSize and returns exactly two.
std::vector<SoilCombination> MakeCombinations(int method, int sampleSize, const SoilLevelTable& table) {
    using P = SoilLevelTable::Parameter;
    const auto level = [&table](P p, int k) {
        return table.levels[static_cast<std::size_t>(p)][static_cast<std::size_t>(k - 1)];
    };
    // The combination's order: SOC, clay, pH, bulk density.
    static constexpr P kOrder[4] = {P::kSOC, P::kClay, P::kPH, P::kDensity};
    std::vector<SoilCombination> combinations;
    if (method == 0) {
        // The time is taken once, so every draw of the series is shifted by the same offset; the
        // spread of levels is that of Rand() modulo 8.
        const std::int64_t now = static_cast<std::int64_t>(platform::Time());
        for (int i = 1; i <= sampleSize; ++i) {
            SoilCombination c;
            for (std::size_t k = 0; k < 4; ++k) {
                // Each parameter gets its own draw; the value is then looked up at that level in
                // the parameter's own row of the table.
                c.levels[k] = DrawnLevel(platform::Rand(), now);
                c.values[k] = level(kOrder[k], c.levels[k]);
            }
            combinations.push_back(c);
        }
        return combinations;
    }
    // SOC, clay and pH at opposite ends of their ranges; bulk density in the
    // middle of its range (not its level-4 value), written as level 4.
    const float density = (level(P::kDensity, 1) + level(P::kDensity, 8)) * 0.5f;
    // The first combination takes SOC level 1, clay level 8 and pH level 1; the second reverses
    // each end.
    for (const auto& [soc, clay, ph] : {std::array<int, 3>{1, 8, 1}, std::array<int, 3>{8, 1, 8}}) {
        SoilCombination c;
        c.levels = {soc, clay, ph, 4};
        c.values = {level(P::kSOC, soc), level(P::kClay, clay), level(P::kPH, ph), density};
        combinations.push_back(c);
    }
    return combinations;
}

// Two crops "121_274" and "300_150" give "/121_274/300_150"; a cell without crops gives "0".
std::string PlantingHarvestWord(const SelectedCell& cell) {
    std::string word;
    for (const SelectedCropLines& crop : cell.crops) word += "/" + crop.plantingHarvest;
    return word.empty() ? "0" : word;
}

std::string FertilizationWord(const SelectedCell& cell) {
    constexpr int kUrea = 3;
    std::string word;
    for (const SelectedCropLines& crop : cell.crops) {
        // Crops with a rate of zero or below add nothing, and if every crop is skipped the word is
        // "0".
        if (crop.fertilizerRate <= 0.0f) continue;
        // %g drops trailing zeros: planting "121" with rate 150 gives "/121_3_150".
        word += FormatText("/%s_%d_%g", crop.planting.c_str(), kUrea, static_cast<double>(crop.fertilizerRate));
    }
    return word.empty() ? "0" : word;
}

namespace {

// A missing file ends the process with "2. Can not open <path>.", and any other read problem or
// bad token ends it with its message. Values are read in SoilLevelTable's enum order, the order
// FormatSoilLevels writes.
SoilLevelTable ReadSoilLevels(int& sampleSize) {
    const std::string path = SoilLevelPath();
    std::string problem;
    std::optional<std::string> text = ReadSmallFile(path, kMaxSmallFile, problem);
    if (!text && problem.empty()) platform::FatalExit("2. Can not open " + path + ".");
    if (!text) platform::FatalExit(problem);
    SoilLevelTable table;
    siteinput::TokenReader r(std::move(*text), path);
    try {
        sampleSize = r.Int("the sample size");
        // A negative size is rejected; zero passes and yields no random combinations.
        if (sampleSize < 0) r.Fail("the sample size " + std::to_string(sampleSize) + " is below 0");
        static constexpr const char* kNames[4] = {"SOC", "clay", "bulk density", "pH"};
        for (int p = 0; p < 4; ++p) {
            for (int k = 1; k <= kSoilLevels; ++k) {
                table.levels[static_cast<std::size_t>(p)][static_cast<std::size_t>(k - 1)] =
                    r.Float(std::string(kNames[p]) + " level " + std::to_string(k));
            }
        }
    } catch (const siteinput::FileFormatError& error) {
        platform::FatalExit(siteinput::ReadOutcome::Malformed(error.path(), error.detail()).message);
    }
    return table;
}

void WriteOrExit(const std::string& path, const std::string& text) {
    // The text is written whole or not at all; a failure ends the process with the path.
    if (!platform::WriteFileAtomically(path, text)) platform::FatalExit("Can not create " + path + ".");
}

}  // namespace

void PrepareMonteCarloSamples(int method) {
    // The cell's engine inputs and the samples are what a run reads as it
    // goes: none of them written while another run holds the drive. Chosen
    // after the levels' OK, the hold taken there goes on here.
    const std::shared_ptr<platform::DriveRunLock> drive = shell::HoldDrive("the Monte Carlo samples of vesk95");
    // No hold means another run has the drive, so the function returns before anything is read or
    // written.
    if (!drive) return;
    SelectedCell cell;
    std::string problem;
    // Any problem with the selection ends the process before a single input is written.
    if (!ReadSelectedCell(cell, problem, "Can not open ")) platform::FatalExit(problem);

    regional::CellSiteArguments site;
    site.siteName = cell.region;
    site.longitude = cell.longitude;
    site.latitude = cell.latitude;
    site.databaseName = cell.climateLocation;
    site.secondName = cell.cellName;
    (void)regional::WriteCellSiteInputs(site);

    regional::CellClimateArguments climate;
    climate.climateFileName = cell.climateLocation;
    climate.latitude = cell.latitude;
    climate.rainN = cell.nDeposition;
    climate.co2 = 350.0f;
    climate.cellId = cell.cellId;
    climate.explicitMode = 1;
    climate.startYear = cell.year;
    // A missing climate file has been told; the preparation goes on.
    (void)regional::WriteCellClimateInputs(climate);

    regional::CellCropArguments crops;
    crops.systemCode = cell.systemCode;
    crops.name = cell.cellName;
    crops.mode = 1;
    crops.plantingHarvest = PlantingHarvestWord(cell);
    crops.fertilization = FertilizationWord(cell);
    crops.manure = crops.tillage = crops.residue = crops.flooding = "0";
    crops.croppedArea = cell.systemArea;
    crops.latitude = cell.latitude;
    // The cell carries no crop parameter words: the library's own maximum
    // grain and water demand of each crop.
    const siteinput::CropLibrary library = siteinput::LoadCropLibraryOrExit();
    for (const siteinput::CropParameterRow& row : library.rows) {
        // Library codes outside 0 to kCropCodes - 1 are skipped, so the index stays inside
        // maxGrain and waterDemand.
        if (row.code < 0 || row.code >= regional::kCropCodes) continue;
        // Maximum grain is the crop's maximum biomass times its grain fraction.
        crops.maxGrain[static_cast<std::size_t>(row.code)] = row.MaxBiomass() * row.GrainFraction();
        crops.waterDemand[static_cast<std::size_t>(row.code)] = row.WaterRequirement();
    }
    (void)regional::WriteCellCropInputs(crops);

    // The engine's regional mode also runs the cell's manure facilities on
    // the first soil variant before the field: a cell without a farm and
    // the cell's averaged soil, so the series runs on a drive that has seen
    // no regional run (and not on another cell's leftovers).
    (void)regional::WriteCellManureInputs(0, {}, cell.cellName, 1);
    regional::CellSoilArguments soil;
    soil.maxSOC = cell.ranges[0];
    soil.minSOC = cell.ranges[1];
    soil.maxClay = cell.ranges[2];
    soil.minClay = cell.ranges[3];
    soil.maxPH = cell.ranges[4];
    soil.minPH = cell.ranges[5];
    soil.maxDensity = cell.ranges[6];
    soil.minDensity = cell.ranges[7];
    soil.name14 = cell.cellName;
    // The soil writer gets the latitude's magnitude, so a cell at -30.5 writes 30.5.
    soil.latitude = std::fabs(cell.latitude);
    soil.line13Selector = 99.9f;
    soil.mode = 1;
    // Only when the writer returns 0 is its soil file copied to soil-A1; otherwise the copy is
    // skipped and preparation continues. The copy's own result is not checked.
    if (regional::WriteCellSoilInputs(soil) == 0) {
        (void)siteinput::CopyFileChecked(regional::CellSoilPath(soil).c_str(),
                                         siteinput::InputsFile("soil-A1").c_str());
    }

    int sampleSize = 0;
    // Levels are read only after the cell inputs are written, so a missing or malformed
    // MonteCarlo.txt ends the process with those inputs already in place.
    const SoilLevelTable table = ReadSoilLevels(sampleSize);
    const std::vector<SoilCombination> combinations = MakeCombinations(method, sampleSize, table);
    // Files are numbered from 1, each holding four values then four levels in the order SOC, clay,
    // pH, bulk density. Files numbered beyond the new count are not removed.
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        const SoilCombination& c = combinations[i];
        WriteOrExit(CombinationPath(static_cast<int>(i) + 1),
                    FormatText("%f %f %f %f\n%d %d %d %d\n", static_cast<double>(c.values[0]),
                               static_cast<double>(c.values[1]), static_cast<double>(c.values[2]),
                               static_cast<double>(c.values[3]), c.levels[0], c.levels[1], c.levels[2], c.levels[3]));
    }
    // Written after every combination, so the count it states matches files already on disk; it
    // also carries the system code, region and latitude.
    WriteOrExit(CombinationIndexPath(),
                FormatText("%d %s %s %f\n", static_cast<int>(combinations.size()), cell.systemCode.c_str(),
                           cell.region.c_str(), static_cast<double>(cell.latitude)));
}

}  // namespace vesk::analysis

#pragma once

// The grid-cell Monte Carlo files under \ManureVESK\Result\Inter and the
// preparation of a series of soil combinations for one selected cell:
//
//   SelectSite.txt      the selected cell (the cell selection dialog writes it)
//   MonteCarlo.txt      the sample size and eight levels of SOC, clay, bulk
//                       density and pH (the soil range dialogs write it)
//   Combination_<i>     one sample: SOC, clay, pH and bulk density, then
//                       their levels 1 to 8
//   MonteCarlo_index    the number of samples, the system code, the region
//                       and the cell's latitude (the grid-cell run reads it)

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vesk::analysis {

inline constexpr int kSoilLevels = 8;
// A cropping system of the database carries at most three crops.
inline constexpr int kMaxSystemCrops = 3;

// The four lists of eight soil levels, in the order of MonteCarlo.txt.
struct SoilLevelTable {
    enum Parameter { kSOC = 0, kClay = 1, kDensity = 2, kPH = 3 };
    std::array<std::array<float, kSoilLevels>, 4> levels{};
};

// Level k (1..8) = min + (k - 1) * (max - min) / 7.
std::array<float, kSoilLevels> SoilLevels(float maximum, float minimum);
// "%6.4f -- %6.4f:  %6.4f | ... | %6.4f" from min, max and the levels.
std::string SoilLevelText(float maximum, float minimum, const std::array<float, kSoilLevels>& levels);

struct SelectedCropLines {
    std::string plantingHarvest;  // "121_274"
    std::string planting;         // "121"
    float fertilizerRate = 0;     // kg N/ha
};

struct SelectedCell {
    std::string region;
    std::string cellName;
    int cellId = 0;
    std::string systemCode;
    float systemArea = 0;
    std::string databaseRoot;
    std::string regionName;
    std::string climateLocation;
    int year = 2000;
    // SOC max, SOC min, clay max, clay min, pH max, pH min, bulk density max, min.
    std::array<float, 8> ranges{};
    float longitude = 0, latitude = 0, nDeposition = 0;
    std::vector<SelectedCropLines> crops;
};

std::string SelectSitePath();
std::string SoilLevelPath();
std::string CombinationPath(int index);
std::string CombinationIndexPath();

// The text of SelectSite.txt.
std::string FormatSelectedCell(const SelectedCell& cell);
// Reads SelectSite.txt: false with `problem` naming the file and the value
// when it is there but cannot be taken (more than three crops, a missing
// value, a file beyond any cell's size). A missing file ends the process
// with "<missingPrefix><path>.".
bool ReadSelectedCell(SelectedCell& cell, std::string& problem, const std::string& missingPrefix);

// MonteCarlo.txt: the sample size, then the levels of SOC, clay, bulk
// density and pH, eight "%f " a line.
std::string FormatSoilLevels(int sampleSize, const SoilLevelTable& table);

// One combination: values and levels of SOC, clay, pH and bulk density.
struct SoilCombination {
    std::array<float, 4> values{};
    std::array<int, 4> levels{};
};
// The level a draw picks: ((r + t) mod 8) + 1, summed in 64 bits.
int DrawnLevel(int draw, std::int64_t now);
// The combinations of a method (0 random levels from the process's
// generator, any other value the two most-sensitive-factor combinations).
std::vector<SoilCombination> MakeCombinations(int method, int sampleSize, const SoilLevelTable& table);

// Writes the cell's site, climate and crop inputs, then Combination_1.. and
// MonteCarlo_index, under the drive's hold (the one this program has, or
// taken here): while another run holds the drive it writes nothing and
// shows the refusal. A missing or unreadable selection or level file, or a
// combination file that cannot be written, ends the process with its
// message and a non-zero status.
void PrepareMonteCarloSamples(int method);

// What the crop writer takes for the cell: every crop's planting and
// harvest days as "/p_h/p_h", and each crop's fertilizer rate as urea
// applied on its planting day ("/p_3_rate"), "0" when there is none.
std::string PlantingHarvestWord(const SelectedCell& cell);
std::string FertilizationWord(const SelectedCell& cell);

}  // namespace vesk::analysis

#pragma once

// The engine's yearly summary, Inter\Summary-<year>: 88 items, one a line
// (blank lines between groups), each value followed on its line by a label
// that the reader ignores. The result review charts it.

#include <array>
#include <string>

namespace vesk::shell {

inline constexpr int kSummaryItems = 88;
// Longest site name and crop names kept; longer names are cut to these.
inline constexpr std::size_t kSummarySiteNameLength = 399;
inline constexpr std::size_t kSummaryCropNameLength = 199;

// Numbers of the items the charts show, as the engine writes them.
namespace summary_item {
inline constexpr int kNDeposit = 13;
inline constexpr int kFertilizerN = 14;
inline constexpr int kManureN = 15;
inline constexpr int kIrrigationN = 16;
inline constexpr int kRootN = 17;
inline constexpr int kCropResidueN = 18;
inline constexpr int kSoilFixedN = 19;
inline constexpr int kNUptake1 = 23;  // crops 1 to 3 follow
inline constexpr int kRunoffN = 26;
inline constexpr int kNitrateLeached = 27;
inline constexpr int kNH3 = 28;
inline constexpr int kN2O = 29;
inline constexpr int kNO = 30;
inline constexpr int kN2 = 31;
inline constexpr int kRootC = 32;
inline constexpr int kShootC = 33;
inline constexpr int kRootExudationC = 34;
inline constexpr int kManureC = 35;
inline constexpr int kSoilCO2 = 36;
inline constexpr int kCH4 = 37;
inline constexpr int kDOCLeached = 38;
inline constexpr int kChangeInSOC = 39;
inline constexpr int kPrecipitation = 40;
inline constexpr int kIrrigation = 41;
inline constexpr int kTranspiration1 = 42;  // crops 1 to 3 follow
inline constexpr int kSoilEvaporation = 45;
inline constexpr int kWaterEvaporation = 46;
inline constexpr int kRunoff = 47;
inline constexpr int kLeaching = 48;
inline constexpr int kGroundwaterSupply = 49;
inline constexpr int kGrain1 = 53;
inline constexpr int kShoot1 = 56;
inline constexpr int kRoot1 = 59;
inline constexpr int kCropN1 = 62;
inline constexpr int kOptimumGrain1 = 65;
inline constexpr int kOptimumStraw1 = 68;
inline constexpr int kOptimumRoot1 = 71;
inline constexpr int kWaterDemand1 = 74;
inline constexpr int kNDemand1 = 77;
inline constexpr int kTemperatureDemand1 = 80;
inline constexpr int kTDD1 = 83;
}  // namespace summary_item

struct AnnualSummary {
    int siteId = 0;
    std::string siteName;
    // Crops 1 to 3 (entry 0 unused).
    std::array<std::string, 4> cropName;
    std::array<int, 4> plantingDay{};
    std::array<int, 4> harvestDay{};
    // The numeric items 3 to 85 by item number.
    std::array<float, kSummaryItems + 1> values{};
    // Formed after reading: the N uptake of the three crops (items 23 to 25)
    // and their transpiration (items 42 to 44).
    float nUptake = 0.0f;
    float transpiration = 0.0f;

    float Value(int item) const { return values[static_cast<std::size_t>(item)]; }
    // An item of crop `crop` (1 to 3) from the number of crop 1's.
    float CropValue(int firstItem, int crop) const { return Value(firstItem + crop - 1); }
};

struct SummaryOutcome {
    bool ok = true;
    std::string path;
    // "Can not open file <path>", or "Error in file <path>: item N (...) ...".
    std::string message;
    explicit operator bool() const { return ok; }
};

// "\ManureVESK\Result\Inter\Summary-<year>".
std::string SummaryPath(int year);

// Reads the 88 items of a summary file. Each item is the first word of the
// next line that is not blank; the rest of its line is its label. Numbers
// must be whole tokens that fit their type and are finite; names longer
// than their width are cut to it. A file that is missing, shorter than 88
// items or holds an item that cannot be read leaves `out` untouched.
SummaryOutcome ReadSummaryFile(const std::string& systemPath, AnnualSummary& out);
// The summary of a simulated year.
SummaryOutcome ReadSummary(int year, AnnualSummary& out);

}  // namespace vesk::shell

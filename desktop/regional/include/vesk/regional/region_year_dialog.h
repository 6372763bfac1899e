#pragma once

// The year dialog of the regional input (191, "Alternative climate/management
// conditions"): for one simulated year, changes to the climate and the
// management the regional database sets (CO2, temperature, precipitation,
// residue, fertilizer and manure rates, methods, crop factors). The year
// buttons of the regional input dialog write the year to RegionYear and open
// it; OK writes the year file region_yr<y>.

#include <optional>
#include <string>

#include "vesk/platform/ui/dialog.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

// The six lines of region_yr<y>. Two methods are stored as item index + 1
// (fertilization 1 to 7, upland irrigation 1 to 5), the others as the index.
struct RegionYearValues {
    float co2 = 370.0f;
    float temperatureChange = 0.0f;
    float precipitationFactor = 1.0f;
    float residueFactor = 1.0f;
    float fertilizerFactor = 1.0f;
    float manureFactor = 1.0f;
    int fertilizationMethod = 1;
    int floodingMethod = 0;
    int tillageMethod = 0;
    float maximumYieldFactor = 1.0f;
    float waterDemandFactor = 1.0f;
    float heatToleranceFactor = 1.0f;
    float cropCnFactor = 1.0f;
    float irrigationIndex = 0.0f;
    int uplandIrrigationMethod = 1;
    int ricePlantingMethod = 0;
};

// The file's bytes; lines 5 and 6 end with three zeros.
std::string FormatRegionYear(const RegionYearValues& values);
// "" or why a regional run could not simulate a year of these values: a CO2
// concentration at which the model's CO2 factor for crops, 1 + 0.4 ln(CO2 /
// 350), is no longer above 0 (below 30 ppm, the floor the year files' reader
// keeps), a negative factor, a crop C/N ratio factor of 0, or an irrigation
// index outside 0 to 1.
std::string RegionYearProblem(const RegionYearValues& values);
// Reads the six lines (the last three values of lines 5 and 6 are skipped);
// a method outside its list, or values RegionYearProblem refuses, are
// refused, naming the file.
RegionYearValues ParseRegionYear(siteinput::TokenReader& reader);
// The year file of `year`, or the message why it cannot be used.
std::optional<RegionYearValues> ReadRegionYearFile(int year, std::string* problem);

class RegionYearDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplate = 191;
    static constexpr int kYear = 1191;
    static constexpr int kCo2 = 1164;
    static constexpr int kTemperature = 1165;
    static constexpr int kPrecipitation = 1168;
    static constexpr int kResidue = 1159;
    static constexpr int kFertilizer = 1162;
    static constexpr int kManure = 1160;
    static constexpr int kIrrigationIndex = 1071;
    static constexpr int kMaximumYield = 1166;
    static constexpr int kWaterDemand = 1568;
    static constexpr int kHeatTolerance = 1569;
    static constexpr int kCropCn = 1205;
    static constexpr int kFertilizationMethod = 1128;
    static constexpr int kFloodingMethod = 1567;
    static constexpr int kTillageMethod = 1005;
    static constexpr int kUplandIrrigationMethod = 1006;
    static constexpr int kRicePlantingMethod = 1586;
    static constexpr int kCopyLastYear = 1192;
    // Hidden, disabled controls that take part in the exchange only.
    static constexpr int kHiddenCombo = 1127;
    static constexpr int kHiddenTillageRadio = 1072;
    static constexpr int kHiddenFlooding = 1193;
    static constexpr int kHiddenFilm = 1194;
    static constexpr int kHiddenCheck = 1195;
    static constexpr int kHiddenInteger = 1167;
    static constexpr int kHiddenReal = 1169;

    RegionYearDialog();

    int year = 0;
    RegionYearValues values;

    // The year before's file into the fields; nothing is written until OK.
    void CopyDataOfLastYear();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    // Loads the values (methods into their boxes) and shows them.
    void Load(const RegionYearValues& loaded);
    // The year in RegionYear, or nullopt after the message.
    std::optional<int> ReadYear();

    int hiddenCombo_ = 0;
    int hiddenRadio_ = 0;
    int hiddenFlooding_ = 0;
    int hiddenFilm_ = 0;
    int hiddenCheck_ = 0;
    int hiddenInteger_ = 1;
    float hiddenReal_ = 0.0f;
};

}  // namespace vesk::regional

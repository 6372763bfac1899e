// Multi-year tables of a field: the water budget and the carbon, nitrogen and
// water summary, one row per simulated year. Year 1 creates each table with
// its headings; every later year appends its row, so a run of several years
// leaves a year-by-year record in the field's record folder.

#include <cstdio>

#include "engine_utilities.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/result_file.h"

using vesk::platform::ExactFprintf;

namespace {

// Water values are kept in metres and printed in millimetres: 0.45 m of rain prints as 450.0.
constexpr float kMillimetresPerMetre = 1000.0f;

// A quotient of two year values that prints 0 instead of NaN or inf when the
// divisor is empty (a fallow crop slot has no maturity degree days and no
// stress days).
float RatioOrZero(float numerator, float denominator) {
    // A negative divisor also yields 0, not just an empty one.
    return denominator > 0.0f ? numerator / denominator : 0.0f;
}

// Year 1 starts the table afresh; later years extend it. A table the run
// cannot write ends the run: a record with silent gaps would pass for whole.
vesk::platform::ResultFile OpenYearTable(const char* path, int year) {
    using Mode = vesk::platform::ResultFile::Mode;
    // The mode depends on year alone: year 1 always opens with kCreate, and any other year appends
    // to whatever table is already in the folder.
    return vesk::platform::ResultFile::OpenOrExit(path, year == 1 ? Mode::kCreate : Mode::kAppend);
}

// The year plus 68 values; names, units, value array and the width rule in SummaryValueFormat all
// index by column, so a new column must go into each at the same position.
constexpr int kSummaryColumns = 69;

// Column names of the summary table, column 0 the year.
constexpr const char* kSummaryNames[kSummaryColumns] = {
    "Year",
    "GrainC1", "LeafC1", "StemC1", "RootC1",
    "GrainC2", "LeafC2", "StemC2", "RootC2",
    "GrainC3", "LeafC3", "StemC3", "RootC3",
    "SOC 0-10cm", "SOC 10-20cm", "SOC 20-30cm", "SOC 30-40cm", "SOC 40-50cm",
    "SOC 0-10cm", "SOC 10-20cm", "SOC 20-30cm", "SOC 30-40cm", "SOC 40-50cm",
    "IniSOC", "End_SOC", "dSOC", "LitterC_input", "RootC_input", "ManureC_input", "Soil-CO2", "Leach_DOC", "CH4",
    "IniSON", "IniSIN", "EndSON", "EndSIN", "dSN",
    "Atmo_N_input", "Fertilizer_N_input", "Manure_N_input", "Litter_N_input", "N_fixation", "Crop_N_uptake",
    "Leach_NO3", "Runoff_SON", "Leach_DON", "N2O_flux", "NO_flux", "N2_flux", "NH3_flux", "exchengeable-NH4",
    "PET", "Transpiration", "Evaporation", "WaterLeach", "Runoff", "Irrigation", "Precipitation",
    "MeanT", "WindSpeed", "ColdStress", "WaterStress", "N_Stress",
    "Cut_CropC", "yr_end_grain", "yr_end_leaf", "yr_end_stem", "yr_end_root", "yr_end_stub",
};

// Units in the same column order as the names; the year column has none.
constexpr const char* kSummaryUnits[kSummaryColumns] = {
    "",
    "kgC/ha/y", "kgC/ha/y", "kgC/ha/y", "kgC/ha/y",
    "kgC/ha/y", "kgC/ha/y", "kgC/ha/y", "kgC/ha/y",
    "kgC/ha/y", "kgC/ha/y", "kgC/ha/y", "kgC/ha/y",
    "kgC/kg", "kgC/kg", "kgC/kg", "kgC/kg", "kgC/kg",
    "kgC/ha", "kgC/ha", "kgC/ha", "kgC/ha", "kgC/ha",
    "kgC/ha", "kgC/ha", "kgC/ha/y", "kgC/ha/y", "kgC/ha/y", "kgC/ha/y", "kgC/ha/y", "kgC/ha/y", "kgC/ha/y",
    "kgN/ha", "kgN/ha", "kgN/ha", "kgN/ha", "kgN/ha/y",
    "kgN/ha/y", "kgN/ha/y", "kgN/ha/y", "kgN/ha/y", "kgN/ha/y", "kgN/ha/y",
    "kgN/ha/y", "kgN/ha/y", "kgN/ha/y", "kgN/ha/y", "kgN/ha/y", "kgN/ha/y", "kgN/ha/y", "kgN/ha",
    "mm", "mm", "mm", "mm", "mm", "mm", "mm",
    "degree", "m/s", "", "", "",
    "kgC/ha/y", "kgC/ha", "kgC/ha", "kgC/ha", "kgC/ha", "kgC/ha",
};

// Width of each value of the data row, by column.
const char* SummaryValueFormat(int column) {
    // Columns 13 to 17 are the SOC contents per kilogram of soil, small numbers that get four
    // decimals.
    if (column >= 13 && column <= 17) return "%15.4f";
    // Columns 25 to 60, dSOC through ColdStress, get the wider 15-character field; the rest, such
    // as 61 WaterStress, get 11.
    if (column >= 25 && column <= 60) return "%15.2f";
    return "%11.2f";
}

}  // namespace

// Writes one row per year: the water pools at the start, the year's inputs and outputs, then the
// pools at the end, all in millimetres; the headings are written only in year 1, and the return
// value is 0 on every path that comes back.
int modelClass::AppendMultiYearWater(const char* fieldFolder) {
    char path[vesk::kPathLength];
    // The table sits directly in the field's folder, joined with a backslash and given the csv
    // extension.
    vesk::FormatPath(path, sizeof path, "%s\\Multi_year_water.%s", fieldFolder, "csv");
    vesk::platform::ResultFile file = OpenYearTable(path, year);
    std::FILE* f = file.get();

    if (year == 1) {
        ExactFprintf(f, "Annual water budget for site: %s\n", siteName);
        // The group headings span 1 + 5 + 3 + 7 + 5 = 21 columns, the same count as the column
        // names below and the values of each data row.
        ExactFprintf(f, "Year,Initial water pools (mm),,,,,Input (mm/yr),,,Output (mm/yr),,,,,,,End water pools (mm)\n");
        ExactFprintf(f, ",Soil,Snow,Leaf,Pond,Deep,Precipitation,Irrigation,Interception,Snow evap,Leaf evap,"
                        "Pond evap,Soil evap,Tranpiration,Leaching,Runoff,Soil,Snow,Leaf,Pond,Deep\n");
    }

    const float mm = kMillimetresPerMetre;
    ExactFprintf(f, "%3d,", year);
    ExactFprintf(f, "%5.1f,%5.1f,%5.1f,%5.1f,%5.1f,", iniSoilWater * mm, iniSnow * mm, iniLeafWater * mm,
                 iniPondWater * mm, iniDeepWater * mm);
    ExactFprintf(f, "%5.1f,%5.1f,%5.1f,", yrRain * mm, yrIrrigation * mm, yrInterception * mm);
    ExactFprintf(f, "%5.1f,%5.1f,%5.1f,%5.1f,%5.1f,%5.1f,%5.1f,", yrSnowEvap * mm, yrLeafEvap * mm, yrPondEvap * mm,
                 yrSoilEvap * mm, yrTranspiration * mm, yrWaterLeached * mm, yrRunoff * mm);
    // The end pools are read as they stand when the row is written, beside endSoilWater.
    ExactFprintf(f, "%5.1f,%5.1f,%5.1f,%5.1f,%5.1f\n", endSoilWater * mm, snowpack * mm, leafWater * mm,
                 pondWater * mm, deepWaterPool * mm);

    file.CloseOrExit();
    return 0;
}

// Writes one row of the summary table; the year-end SOC comes from the caller while every other
// value is read from members. The crop count is held to 0..kMaxCrops before summing cut carbon, so
// 9 crops sum slots 1 to 7 and a negative count sums none; only crops 1 to 3 get columns of their
// own, but the cut sum covers every counted crop.
void modelClass::AppendMultiYearSummary(float yearEndSoc, const char* fieldFolder) {
    const int crops = cropCount < 0 ? 0 : (cropCount > vesk::kMaxCrops ? vesk::kMaxCrops : cropCount);
    const float soilNChange = (endSON + endSIN) - (iniSON + iniSIN);
    float cutCropC = 0.0f;
    for (int i = 1; i <= crops; ++i) cutCropC += cropYrFruitCut[i] + cropYrLeafCut[i] + cropYrStemCut[i] + cropYrRootCut[i];

    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\Multi_year_summary.%s", fieldFolder, "csv");
    vesk::platform::ResultFile file = OpenYearTable(path, year);
    std::FILE* f = file.get();

    if (year == 1) {
        ExactFprintf(f, "Multi-year report for site %s\n", siteName);
        ExactFprintf(f, "\n");
        // The name row pads the year to 5 characters and each later name to 11, with a comma
        // before it.
        for (int c = 0; c < kSummaryColumns; ++c) {
            ExactFprintf(f, c == 0 ? "%-5s" : ",%-11s", kSummaryNames[c]);
        }
        ExactFprintf(f, "\n");
        for (int c = 0; c < kSummaryColumns; ++c) {
            if (c > 0) ExactFprintf(f, ",");
            // The units row pads columns 0, 3 and 6 to 5 characters and all others to 11.
            ExactFprintf(f, (c == 0 || c == 3 || c == 6) ? "%-5s" : "%-11s", kSummaryUnits[c]);
        }
        ExactFprintf(f, "\n\n");
    }

    const float mm = kMillimetresPerMetre;
    // Filled in column order, slot 0 being a placeholder; evaporation is pond plus soil, wind is
    // the year's sum over 365 days, and the stress ratios use crop slot 1 only, with RatioOrZero
    // keeping an empty slot at 0.
    const float values[kSummaryColumns] = {
        0.0f,  // the year, written as an integer
        cropYrGrainC[1], cropYrLeafC[1], cropYrStemC[1], cropYrRootC[1],
        cropYrGrainC[2], cropYrLeafC[2], cropYrStemC[2], cropYrRootC[2],
        cropYrGrainC[3], cropYrLeafC[3], cropYrStemC[3], cropYrRootC[3],
        depthSOCContent[1], depthSOCContent[2], depthSOCContent[3], depthSOCContent[4], depthSOCContent[5],
        depthSOCStock[1], depthSOCStock[2], depthSOCStock[3], depthSOCStock[4], depthSOCStock[5],
        iniSOC, yearEndSoc, yearEndSoc - iniSOC,
        yrShootLitterC, yrRootLitterC, yrManureC, yrSoilCO2, yrDOCLeached, yrCH4,
        iniSON, iniSIN, endSON, endSIN, soilNChange,
        yrNDeposition, yrFertilizerN, yrManureN, yrLitterN, yrSoilNFixation,
        cropYrNFromSoil[1] + cropYrNFromSoil[2] + cropYrNFromSoil[3],
        yrNO3Leached + yrUreaLeached, yrIONRunoff, yrDONLeached,
        yrN2O, yrNO, yrN2, yrNH3, exchangeableNH4,
        yrPET * mm, yrTranspiration * mm, (yrPondEvap + yrSoilEvap) * mm, yrWaterLeached * mm, yrRunoff * mm,
        yrIrrigation * mm, yrPrecipitation * mm,
        yrMeanTemp, yrWindSum / vesk::kDaysPerYear,
        RatioOrZero(cropTDD[1], cropMaturityTDD[1]),
        RatioOrZero(cropYrWaterStressSum[1], cropStressDays[1]),
        RatioOrZero(cropYrNStressSum[1], cropStressDays[1]),
        cutCropC, yrEndGrainC, yrEndLeafC, yrEndStemC, yrEndRootC,
        stubbleC[0] + stubbleC[1] + stubbleC[2],
    };
    // The year is printed as an integer with its own comma, then each value from column 1 on
    // follows a comma, except the first, so the row has the same 69 fields as the headings.
    ExactFprintf(f, "%5d,", year);
    for (int c = 1; c < kSummaryColumns; ++c) {
        if (c > 1) ExactFprintf(f, ",");
        ExactFprintf(f, SummaryValueFormat(c), values[c]);
    }
    ExactFprintf(f, "\n");

    file.CloseOrExit();
}

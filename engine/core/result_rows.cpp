// Result rows of runs that repeat a site or a cell: the regional flux and
// yield-prediction rows, the Monte Carlo rows and the batch summary row. Each
// appends one line per field-year to a table under the result root; the
// first repetition's first year creates the tables that the engine owns.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../manure/facility_state.h"
#include "engine_utilities.h"
#include "model_class.h"
#include "site_sample_input.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

using vesk::platform::ExactFprintf;
using vesk::platform::ExactSnprintf;

namespace vesk::result_rows {

// The farm's livestock kinds by type code; this module keeps its own copy.
[[maybe_unused]] const char* const LivestockTypeNames[7] = {"", "Dairy", "Beef", "Veal", "Pig", "Sheep", "Poultry"};

}  // namespace vesk::result_rows

namespace {

using vesk::facilityState;
using vesk::kResultRoot;
using Mode = vesk::platform::ResultFile::Mode;

constexpr float kMillimetresPerMetre = 1000.0f;

// Clamped crop count, so that a crop loop never leaves the crop slots.
int CropsOf(int cropCount) { return cropCount < 0 ? 0 : (cropCount > vesk::kMaxCrops ? vesk::kMaxCrops : cropCount); }

// A ratio of year values that prints 0 instead of NaN or inf when its divisor
// is empty (an unplanted crop slot has no maturity degree days).
float RatioOrZero(float numerator, float denominator) {
    return denominator > 0.0f ? numerator / denominator : 0.0f;
}

const char* TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The grid-cell Monte Carlo table holds one block per cell (and crop) of the
// run: every cell numbers its samples from 1. The first sample of a cell the
// table already holds starts a new run and with it a new table; the first
// sample of another cell adds its block, so the earlier cells' rows stay.
// A new process starts a new run.
std::vector<std::string> gGridTableCells;

bool StartsGridTable(const char* cropText, int gridId) {
    const std::string cell = std::string(TextOrEmpty(cropText)) + '\n' + std::to_string(gridId);
    const bool newRun = gGridTableCells.empty() ||
                        std::find(gGridTableCells.begin(), gGridTableCells.end(), cell) != gGridTableCells.end();
    if (newRun) gGridTableCells.clear();
    gGridTableCells.push_back(cell);
    return newRun;
}

// A table the run appends to (or starts) and cannot open ends the run; its
// rows would otherwise be lost without a word.
vesk::platform::ResultFile OpenResultTable(const char* path, bool create) {
    return vesk::platform::ResultFile::OpenOrExit(path, create ? Mode::kCreate : Mode::kAppend);
}

// ---- Regional rows -------------------------------------------------------

constexpr int kMaxSystemNames = 149;
constexpr int kSystemNameLength = 50;   // 49 characters and the terminator
constexpr int kFluxFileNameLength = 150;
constexpr int kFluxFileNameCount = 6;  // the cell loop passes six names

constexpr const char* kPassNames[] = {"",
                                      "Dry",
                                      "Mid",
                                      "Wet",
                                      "NoRain0days",
                                      "NoRain5days",
                                      "NoRain10days",
                                      "NoRain20days",
                                      "NoRain30days",
                                      "NoRain50days"};
constexpr int kPassNameCount = static_cast<int>(sizeof kPassNames / sizeof kPassNames[0]);

// Name of entry `entry` (from 1) of Inter\RegionCropCode. The whole list is
// read so that a damaged file is refused rather than half used.
std::string ReadSystemName(int entry) {
    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\Inter\\RegionCropCode", kResultRoot);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) vesk::RaiseFileError(0, path);

    int count = 0;
    if (std::fscanf(file.get(), "%d", &count) != 1) {
        vesk::InputDataError(file.get(), path, "the number of cropping systems is missing");
    }
    if (count < 0 || count > kMaxSystemNames) {
        vesk::InputDataError(path, "the number of cropping systems " + std::to_string(count) + " is outside 0 to " +
                                       std::to_string(kMaxSystemNames));
    }
    if (entry < 1 || entry > count) {
        vesk::InputDataError(path, "cropping system " + std::to_string(entry) + " is not among its " +
                                       std::to_string(count) + " names");
    }
    std::string chosen;
    for (int i = 1; i <= count; ++i) {
        char name[kSystemNameLength];
        const std::string what = "cropping system name " + std::to_string(i);
        vesk::ReadWordOrFail(file.get(), name, sizeof name, path, what.c_str());
        if (i == entry) chosen = name;
    }
    // A count cut short by a failed read may have read as a smaller one.
    vesk::RequireReadable(file.get(), path);
    return chosen;
}

// Entry `entry` of the caller's table of flux-table names, 150 characters apart.
std::string FluxTableName(const char* names, int entry) {
    if (names == nullptr || entry < 0 || entry >= kFluxFileNameCount) {
        vesk::platform::FatalExit("The regional flux table number " + std::to_string(entry) +
                                  " is outside the table of flux file names (0 to " +
                                  std::to_string(kFluxFileNameCount - 1) + ")");
    }
    const char* name = names + static_cast<std::ptrdiff_t>(entry) * kFluxFileNameLength;
    const std::size_t length = strnlen(name, kFluxFileNameLength);
    if (length == kFluxFileNameLength) {
        vesk::platform::FatalExit("The regional flux table name number " + std::to_string(entry) +
                                  " is longer than " + std::to_string(kFluxFileNameLength - 1) + " characters");
    }
    return std::string(name, length);
}

// ---- Monte Carlo and batch rows ------------------------------------------

constexpr int kFacilityColumns = 18;

constexpr const char* kFacilityNames[kFacilityColumns] = {
    "Intake-C",    "Intake-N",    "Barn-CO2",   "Barn-CH4",   "Barn-N2O",   "Barn-NH3",
    "Compost-CO2", "Compost-CH4", "Compost-N2O", "Compost-NH3", "Lagoon-CO2", "Lagoon-CH4",
    "Lagoon-N2O",  "Lagoon-NH3",  "Digester-CO2", "Digester-CH4", "Digester-N2O", "Digester-NH3"};

constexpr const char* kFacilityUnits[kFacilityColumns] = {"kgC", "kgN", "kgC", "kgC", "kgN", "kgN",
                                                          "kgC", "kgC", "kgN", "kgN", "kgC", "kgC",
                                                          "kgN", "kgN", "",    "",    "",    ""};

// The farm's year totals of the manure facilities, in column order.
void FacilityBlock(float (&values)[kFacilityColumns]) {
    const vesk::FacilityState& s = facilityState;
    const float block[kFacilityColumns] = {
        s.annualIntakeC,
        s.annualIntakeN,
        s.annualHouseCO2 + s.annualAnimalCO2,
        s.annualEntericCH4 + s.annualHouseCH4,
        s.annualEntericN2O + s.annualHouseN2O,
        s.annualHouseNH3,
        s.annualCompostCO2,
        s.annualCompostCH4,
        s.annualCompostN2O,
        s.annualCompostNH3,
        s.annualLagoonCO2,
        s.annualLagoonCH4,
        s.annualLagoonN2O,
        s.annualLagoonNH3,
        s.annualDigesterCO2,
        s.annualDigesterCH4,
        s.annualDigesterN2O,
        s.annualDigesterNH3,
    };
    std::memcpy(values, block, sizeof block);
}

void WriteFacilityValues(std::FILE* f) {
    float values[kFacilityColumns];
    FacilityBlock(values);
    for (float v : values) ExactFprintf(f, "%10.2f, ", v);
}

struct SiteSample {
    const char* names[vesk::kSiteSampleColumns] = {"None", "None", "None", "None", "None"};
    float values[vesk::kSiteSampleColumns] = {};
};

// The varied parameters of the sample: names and sampled values of up to five.
SiteSample ReadSiteSample() {
    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\Inter\\SiteMCinput", kResultRoot);
    const vesk::SiteSampleInput input = vesk::ReadSiteSampleInput(path);
    SiteSample sample;
    for (int i = 0; i < input.count; ++i) {
        sample.names[i] = vesk::SiteSampleParameterName(input.numbers[i]);
        sample.values[i] = input.values[i];
    }
    return sample;
}

// Sampled soil values of a grid-cell sample and their levels: SOC, clay, pH, density.
struct SoilCombination {
    float values[4] = {};
    int levels[4] = {};
};

SoilCombination ReadSoilCombination(int index) {
    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\Inter\\Combination_%d", kResultRoot, index);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) {
        const int error = errno;
        char text[vesk::kPathLength + 20];
        ExactSnprintf(text, sizeof text, "Can not open %s", path);
        vesk::platform::FatalExit(std::string(text) + ": " + std::strerror(error) + ".");
    }
    SoilCombination c;
    if (std::fscanf(file.get(), "%f %f %f %f", &c.values[0], &c.values[1], &c.values[2], &c.values[3]) != 4) {
        vesk::InputDataError(file.get(), path, "line 1 needs four sampled values (SOC, clay, pH, density)");
    }
    if (std::fscanf(file.get(), "%d %d %d %d", &c.levels[0], &c.levels[1], &c.levels[2], &c.levels[3]) != 4) {
        vesk::InputDataError(file.get(), path, "line 2 needs four levels (SOC, clay, pH, density)");
    }
    // A value cut short by a failed read still counts as read.
    vesk::RequireReadable(file.get(), path);
    return c;
}

}  // namespace

void modelClass::WriteRegionalRows(int /*cellVariant*/, float cropSystemArea, const char* cropSystemCode,
                                   int /*rowValue11*/, int /*rowValue12*/, int cellNumber,
                                   const char* /*databaseName*/, const char* /*scenarioName*/, int cropSystemEntry,
                                   int simYear, int /*startYear*/, const char* /*rowText8*/, int /*rowFlag*/,
                                   int /*runTypeArg*/, int /*databaseFormat*/, int /*rowValue23*/,
                                   int noDroughtPasses, const char* countryText, int /*facilityValue*/,
                                   int yieldMode, int pass, const char* fluxFileNames, const char* yieldTableName,
                                   int /*simulationOption*/, int fluxFileEntry) {
    // 1. Crop types of the cropping-system code; slots it does not fill stay 0.
    int cropIds[4] = {0, 0, 0, 0};
    int codeCrops = 0;
    vesk::ParseCropSystemCode(TextOrEmpty(cropSystemCode), cropIds, codeCrops);

    // 2. Year values.
    endStubbleC = stubbleC[0] + stubbleC[1] + stubbleC[2];
    yrSONChange = endSON - iniSON;
    yrSINChange = endSIN - iniSIN;
    const float socChange = endSOC - iniSOC;
    yrWaterBalance = yrPrecipitation + yrIrrigation - (yrTranspiration + yrSoilEvap + yrRunoff + yrWaterLeached);

    // 3, 4. The system's name.
    const std::string systemName = ReadSystemName(cropSystemEntry);

    // 5. The variant's flux table, headed by the cell loop.
    const std::string fluxName = FluxTableName(fluxFileNames, fluxFileEntry);
    vesk::platform::ResultFile flux = vesk::platform::ResultFile::OpenOrExit(fluxName, Mode::kAppend, "Cannot open %s");

    // 6. Mean stresses of the first crop over its days in the field.
    float meanWaterStress = 0.0f;
    float meanNStress = 0.0f;
    if (cropStressDays[1] > 0.0f) {
        meanWaterStress = cropYrWaterStressSum[1] / cropStressDays[1];
        meanNStress = cropYrNStressSum[1] / cropStressDays[1];
    }

    // 7. Soil CO2 by the C balance; a fall of soil inorganic N adds no leaching.
    const float soilCO2 = yrManureC + yrShootLitterC + yrRootLitterC - socChange - yrCH4;
    float leachedN = yrNO3Leached + yrUreaLeached;
    if (yrSINChange >= 0.0f) leachedN += yrSINChange;

    // 8. The flux row.
    const vesk::FacilityState& farm = facilityState;
    float runoffInorganicN = farm.annualCompostLeachNO3;
    float runoffOrganicN = 0.0f;
    for (int code = 0; code < vesk::kFacilityCodeSlots; ++code) {
        runoffInorganicN += farm.annualRunoffInorganicN[code];
        runoffOrganicN += farm.annualRunoffOrganicN[code];
    }
    const float mm = kMillimetresPerMetre;
    std::FILE* f = flux.get();
    ExactFprintf(f, "%8d , ", cellNumber);
    ExactFprintf(f, "%-8s , ", TextOrEmpty(cropSystemCode));
    ExactFprintf(f, "%-11s , ", systemName.c_str());
    ExactFprintf(f, "%8.0f , ", cropSystemArea);
    if (yieldMode == 1) {
        ExactFprintf(f, "%-12s , ", (pass >= 0 && pass < kPassNameCount) ? kPassNames[pass] : "");
    } else {
        ExactFprintf(f, "%12d , ", simYear);
    }
    ExactFprintf(f, "%8.0f , ", endStubbleC);
    for (int s = 1; s <= 5; ++s) ExactFprintf(f, "%8.0f , ", depthSOCStock[s]);
    ExactFprintf(f, "%8.0f , ", endSOC);
    ExactFprintf(f, "%8.0f , ", yrManureC);
    ExactFprintf(f, "%8.0f , ", yrShootLitterC + yrRootLitterC);
    ExactFprintf(f, "%8.0f , ", soilCO2);
    ExactFprintf(f, "%8.0f , ", socChange);
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%8d , ", cropIds[i]);
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%8.0f , ", cropYrGrainC[i]);
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%8.0f , ", cropYrLeafC[i] + cropYrStemC[i]);
    for (int i = 1; i <= 3; ++i) ExactFprintf(f, "%8.0f , ", cropYrRootC[i]);
    ExactFprintf(f, "%8.2f, ", yrCH4);
    for (float gas : {yrN2O, yrNO, yrN2, yrNH3}) ExactFprintf(f, "%8.3f , ", gas);
    const float nitrogen[] = {cropYrN[1] + cropYrN[2] + cropYrN[3],
                              leachedN,
                              yrNDeposition,
                              cropYrNFixation[1] + cropYrNFixation[2] + cropYrNFixation[3],
                              yrMineralizedN,
                              yrFertilizerN,
                              yrManureN,
                              yrLitterN,
                              yrSONChange};
    for (float n : nitrogen) ExactFprintf(f, "%8.2f , ", n);
    for (float w : {yrTranspiration, yrEvaporation, yrRunoff, yrWaterLeached, yrIrrigation, yrPrecipitation,
                    yrWaterBalance}) {
        ExactFprintf(f, "%8.0f , ", w * mm);
    }
    ExactFprintf(f, "%8.2f , ", annualMeanTemp);
    ExactFprintf(f, "%8s , ", TextOrEmpty(countryText));
    ExactFprintf(f, "%8.2f , ", meanWaterStress);
    ExactFprintf(f, "%8.2f , ", meanNStress);
    ExactFprintf(f, "%8.2f , ", RatioOrZero(cropTDD[1], cropMaturityTDD[1]));
    const float manure[] = {farm.farmCH4,
                            farm.farmN2O,
                            farm.farmNH3,
                            runoffInorganicN,
                            runoffOrganicN,
                            farm.annualCompostToFieldC + farm.annualLagoonToFieldC + farm.annualDigesterToFieldC,
                            farm.annualCompostToFieldN + farm.annualLagoonToFieldN + farm.annualDigesterToFieldN};
    for (float v : manure) ExactFprintf(f, "%8.0f , ", v);
    ExactFprintf(f, "\n");
    flux.CloseOrExit();

    // 9. Yield-prediction row, built pass by pass in the second year.
    if (yieldMode != 1 || simYear != 2) return;
    const char* yieldPath = TextOrEmpty(yieldTableName);
    vesk::platform::ResultFile yield = vesk::platform::ResultFile::OpenOrExit(yieldPath, Mode::kAppend, "Cannot open %s");
    if (noDroughtPasses == 0) {
        // Each cell starts its own line; grain C as dry matter.
        if (pass == 1) ExactFprintf(yield.get(), "\n%8d, ", cellNumber);
        ExactFprintf(yield.get(), "%8.0f, ", cropYrGrainC[1] * 2.5f);
    } else if (noDroughtPasses == 1) {
        ExactFprintf(yield.get(), "%8.0f, %8.0f, ", yrPrecipitation * mm, yrIrrigation * mm);
    }
    yield.CloseOrExit();
}

void modelClass::WriteMonteCarloRow(int sampleIndex, int gridId, const char* cropText, int field) {
    const int crops = CropsOf(cropCount);
    const float socChange = endSOC - iniSOC;
    const float leachedN = yrNO3Leached + yrUreaLeached;
    char path[vesk::kPathLength];

    if (runType <= 100) {
        // Grid-cell sample: the sampled soil and the cell's C and N losses.
        const SoilCombination soil = ReadSoilCombination(sampleIndex);
        vesk::FormatPath(path, sizeof path, "%s\\Record\\MonteCarlo\\MonteCarlo.txt", kResultRoot);
        // A cell's first sample heads its block: its first year, written by
        // the farm's first field (later years and fields add rows).
        const bool cellStart = sampleIndex == 1 && year == 1 && field == 1;
        vesk::platform::ResultFile file = OpenResultTable(path, cellStart && StartsGridTable(cropText, gridId));
        std::FILE* f = file.get();
        if (cellStart) {
            ExactFprintf(f, "Result of Monte Carlo test for crop %s in grid %d\n", TextOrEmpty(cropText), gridId);
            ExactFprintf(f, "No.       dSOC        CH4         N2O         NO         N2         NH3        "
                            "N_leaching          Combination of soil parameters\n");
            ExactFprintf(f, "          kg C/ha     kg C/ha     kg N/ha     kg N/ha    kg N/ha    kg N/ha    "
                            "kg N/ha/yr          SOC       Clay      pH        Density\n");
        }
        ExactFprintf(f,
                     "%6d,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,  %10.2f,            "
                     "%2d,%6.3f,%2d,%6.2f,%2d,%6.2f,%2d,%6.2f\n",
                     sampleIndex, socChange, yrCH4, yrN2O, yrNO, yrN2, yrNH3, leachedN, soil.levels[0],
                     soil.values[0], soil.levels[1], soil.values[1], soil.levels[2], soil.values[2], soil.levels[3],
                     soil.values[3]);
        file.CloseOrExit();
        return;
    }

    // Site sample: the farm's facility totals, the field's year and the sampled inputs.
    const int sample = runType - 100;
    const SiteSample varied = ReadSiteSample();
    float grainC = 0.0f, shootC = 0.0f, rootC = 0.0f, cutC = 0.0f, grazedC = 0.0f;
    for (int i = 1; i <= crops; ++i) {
        grainC += cropYrGrainC[i];
        shootC += cropYrLeafC[i] + cropYrStemC[i];
        rootC += cropYrRootC[i];
        cutC += cropYrFruitCut[i] + cropYrLeafCut[i] + cropYrStemCut[i] + cropYrRootCut[i];
        grazedC += cropYrGrazedGrainC[i] + cropYrGrazedShootC[i];
    }

    vesk::FormatPath(path, sizeof path, "%s\\Record\\MonteCarlo\\Site_%s.%s", kResultRoot, siteName, "csv");
    // Every field of a farm runs year 1 of sample 1: only the first creates.
    const bool create = year == 1 && sample == 1 && field == 1;
    vesk::platform::ResultFile file = OpenResultTable(path, create);
    std::FILE* f = file.get();
    if (create) {
        static constexpr const char* kOutputNames[] = {"Grain-C",   "Shoot-C",   "Root-C",         "CutBiomassC",
                                                       "GrazedBiomassC", "dSOC", "Field-CH4",  "Field-N2O",
                                                       "Field-NO",  "Field-N2",  "Field-NH3",      "Field-N-leach",
                                                       "Field-N-runoff", "Field_runoff"};
        static constexpr const char* kOutputUnits[] = {"kgC/ha", "kgC/ha", "kgC/ha", "kgC/ha", "kgC/ha",
                                                       "kgC/ha", "kgC/ha", "kgN/ha", "kgN/ha", "kgN/ha",
                                                       "kgN/ha", "kgN/ha", "kgN/ha", "mm"};
        constexpr int kOutputColumns = static_cast<int>(sizeof kOutputNames / sizeof kOutputNames[0]);
        constexpr int kColumns = 2 + kFacilityColumns + kOutputColumns + vesk::kSiteSampleColumns;

        ExactFprintf(f, "Results of Monte Carlo test\n");
        // One cell per data column: two labels over the first output and the first input column.
        for (int c = 0; c < kColumns; ++c) {
            if (c > 0) ExactFprintf(f, ",");
            if (c == 2) ExactFprintf(f, "Output parameters");
            if (c == 2 + kFacilityColumns + kOutputColumns) ExactFprintf(f, "Variation of input parameters");
        }
        ExactFprintf(f, "\n");

        const char* names[kColumns - 2];
        const char* units[kColumns - 2];
        int n = 0;
        for (int c = 0; c < kFacilityColumns; ++c, ++n) {
            names[n] = kFacilityNames[c];
            units[n] = kFacilityUnits[c];
        }
        for (int c = 0; c < kOutputColumns; ++c, ++n) {
            names[n] = kOutputNames[c];
            units[n] = kOutputUnits[c];
        }
        for (int c = 0; c < vesk::kSiteSampleColumns; ++c, ++n) {
            names[n] = varied.names[c];
            units[n] = "";
        }
        for (const char* const* line : {static_cast<const char* const*>(names), static_cast<const char* const*>(units)}) {
            ExactFprintf(f, "%-5s,  %-5s, ", "No.", "Year");
            for (int c = 0; c < n; ++c) ExactFprintf(f, c + 1 < n ? "%-10s, " : "%-10s\n", line[c]);
        }
    }

    ExactFprintf(f, "%5d,  %5d, ", sample, year);
    WriteFacilityValues(f);
    const float outputs[] = {grainC, shootC, rootC, cutC, grazedC, socChange, yrCH4, yrN2O, yrNO, yrN2, yrNH3,
                             leachedN, yrIONRunoff, yrRunoff * kMillimetresPerMetre,
                             varied.values[0], varied.values[1], varied.values[2], varied.values[3], varied.values[4]};
    constexpr int kRowValues = static_cast<int>(sizeof outputs / sizeof outputs[0]);
    for (int c = 0; c < kRowValues; ++c) ExactFprintf(f, c + 1 < kRowValues ? "%10.2f, " : "%10.2f\n", outputs[c]);
    file.CloseOrExit();
}

void modelClass::WriteBatchSummaryRow(int caseIndex, const char* site, int field) {
    const int crops = CropsOf(cropCount);
    float cutC = 0.0f, grazedC = 0.0f;
    for (int i = 1; i <= crops; ++i) {
        cutC += cropYrFruitCut[i] + cropYrLeafCut[i] + cropYrStemCut[i] + cropYrRootCut[i];
        grazedC += cropYrGrazedGrainC[i] + cropYrGrazedShootC[i];
    }

    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\Record\\Batch\\BatchSummary.csv", kResultRoot);
    // Every field of a farm runs year 1 of case 1: only the first creates.
    const bool create = year == 1 && caseIndex == 1 && field == 1;
    vesk::platform::ResultFile file = OpenResultTable(path, create);
    std::FILE* f = file.get();
    if (create) {
        static constexpr const char* kOutputNames[] = {
            "Grain1-C",  "Shoot1-C",  "Root1-C",   "Grain2-C",  "Shoot2-C",      "Root2-C",
            "Grain3-C",  "Shoot3-C",  "Root3-C",   "CutBiomassC", "GrazedBiomassC", "dSOC",
            "Field-CH4", "Field-N2O", "Field-NO",  "Field-N2",  "Field-NH3",     "Field-N-leach"};
        constexpr int kOutputColumns = static_cast<int>(sizeof kOutputNames / sizeof kOutputNames[0]);
        constexpr int kCarbonColumns = 13;

        ExactFprintf(f, "Results of a batch run\n");
        ExactFprintf(f, "%-5s,  %-5s, ", "File", "Year");
        for (const char* name : kFacilityNames) ExactFprintf(f, "%-10s, ", name);
        for (const char* name : kOutputNames) ExactFprintf(f, "%-10s, ", name);
        ExactFprintf(f, "%-40s, ", "Site_name");
        ExactFprintf(f, "%-10s, %-10s\n", "Rainfall", "AveT");

        ExactFprintf(f, "%-5s,  %-5s, ", "File", "Year");
        for (const char* unit : kFacilityUnits) ExactFprintf(f, "%-10s, ", unit);
        for (int c = 0; c < kOutputColumns; ++c) ExactFprintf(f, "%-10s, ", c < kCarbonColumns ? "kgC/ha" : "kgN/ha");
        ExactFprintf(f, "%-40s, ", "Site_name");
        ExactFprintf(f, "%-10s, %-10s\n", "mm", "Degree_C");
    }

    ExactFprintf(f, "%5d,  %5d, ", caseIndex, year);
    WriteFacilityValues(f);
    // The batch table's "Shoot" columns hold the leaf C alone.
    const float outputs[] = {cropYrGrainC[1], cropYrLeafC[1], cropYrRootC[1], cropYrGrainC[2], cropYrLeafC[2],
                             cropYrRootC[2], cropYrGrainC[3], cropYrLeafC[3], cropYrRootC[3], cutC, grazedC,
                             endSOC - iniSOC, yrCH4, yrN2O, yrNO, yrN2, yrNH3, yrNO3Leached + yrUreaLeached};
    for (float v : outputs) ExactFprintf(f, "%10.2f, ", v);
    ExactFprintf(f, "%-40s, ", TextOrEmpty(site));
    ExactFprintf(f, "%10.2f, ", yrPrecipitation * kMillimetresPerMetre);
    ExactFprintf(f, "%10.2f\n", yrMeanTemp);
    file.CloseOrExit();
}

// The farm's livestock year: the feedlots of the year one after another,
// each through 365 house days, leaving its daily feedlot output file for the
// manure-chain year, the four daily feedlot tables and, for the first crop
// field, its block of the livestock annual report.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine_utilities.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "facility_years.h"
#include "farm_monitor.h"
#include "member_reset.h"
#include "model_class.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace {

using vesk::facilityState;
using vesk::platform::OpenUniqueFile;
using vesk::platform::ResultFile;
using vesk::platform::UniqueFile;

constexpr int kMaxFeedlots = 10;
constexpr int kIndoorNameLength = sizeof(vesk::FacilityLivestockYearState::indoorClimateFileName);
using vesk::ReadFloatOrFail;
using vesk::ReadIntOrFail;
using vesk::SkipLines;

constexpr int kHouse = 1;  // every feedlot runs in house 1

// A period of less than a day would make the day test a modulo by zero:
// positive periods run at least daily. A period longer than the year never
// comes round within it, whatever its length; held at a year and a day, one
// too long for a whole number of days (up to a number too large for a
// float) still counts in whole days.
float AtLeastOneDay(float period) {
    constexpr float kBeyondTheYear = vesk::kDaysPerYear + 1.0f;
    if (period > 0.0f && period < 1.0f) return 1.0f;
    return std::clamp(period, -kBeyondTheYear, kBeyondTheYear);
}

// Reads the feedlot description into house 1 and the house scalars.
void ReadFeedlotDescription(std::FILE* f, const char* path, char (&indoorName)[kIndoorNameLength]) {
    vesk::FacilityState& s = facilityState;
    constexpr int h = kHouse;

    s.dataSource[h] = ReadIntOrFail(f, path, "the data source");
    switch (s.dataSource[h]) {
        case 1:
            vesk::ReadWordOrFail(f, s.herdFileName[h], sizeof s.herdFileName[h], path, "the daily herd file name");
            break;
        case 2:
            vesk::ReadWordOrFail(f, s.excretionFileName[h], sizeof s.excretionFileName[h], path,
                                 "the daily excretion file name");
            break;
        case 3:
            s.swineModelOutput = ReadIntOrFail(f, path, "the swine model choice");
            break;
        default: {
            s.herdGroupCount[h] = ReadIntOrFail(f, path, "the herd group count");
            s.animalType[h] = ReadIntOrFail(f, path, "the animal type");
            s.heads[h] = ReadFloatOrFail(f, path, "the number of heads");
            s.feedRate[h] = ReadFloatOrFail(f, path, "the feed rate");
            s.crudeProtein[h] = ReadFloatOrFail(f, path, "the crude protein");
            s.feedPhosphorus[h] = ReadFloatOrFail(f, path, "the feed P");
            vesk::RequireRange(s.heads[h], 0.0f, 1.0e7f, path, "the number of heads");
            vesk::RequireRange(s.feedRate[h], 0.0f, 1000.0f, path, "the feed rate (kg dry matter a head and day)");
            vesk::RequireRange(s.crudeProtein[h], 0.0f, 100.0f, path, "the crude protein (%)");
            vesk::RequireRange(s.feedPhosphorus[h], 0.0f, 100.0f, path, "the feed P (%)");
            if (s.animalType[h] < 0 || s.animalType[h] >= vesk::kAnimalTypes) {
                vesk::InputDataError(path, "the animal type " + std::to_string(s.animalType[h]) +
                                               " is outside 0 to " + std::to_string(vesk::kAnimalTypes - 1));
            }
            break;
        }
    }

    s.floorArea[h] = ReadFloatOrFail(f, path, "the floor area");
    s.floorType[h] = ReadIntOrFail(f, path, "the floor type");
    s.beddingMaterial = ReadIntOrFail(f, path, "the bedding material");
    s.beddingCNRatio = ReadFloatOrFail(f, path, "the bedding C/N ratio");
    s.beddingInterval = ReadFloatOrFail(f, path, "the bedding interval");
    s.beddingAmount = ReadFloatOrFail(f, path, "the bedding amount");
    s.ventilation = ReadIntOrFail(f, path, "the ventilation");
    s.fanRate = ReadFloatOrFail(f, path, "the fan rate");
    vesk::ReadWordOrFail(f, indoorName, sizeof indoorName, path, "the indoor climate file name");
    s.removalFrequency[h] = ReadFloatOrFail(f, path, "the removal frequency");
    // "nan" reads as a number, but no removal day can be counted from it.
    if (std::isnan(s.removalFrequency[h])) vesk::InputDataError(path, "the removal frequency is not a number");
    s.liquidToCompost[h] = ReadFloatOrFail(f, path, "the liquid fraction to compost");
    s.liquidToLagoon[h] = ReadFloatOrFail(f, path, "the liquid fraction to lagoon");
    s.liquidToDigester[h] = ReadFloatOrFail(f, path, "the liquid fraction to digester");
    s.liquidToField[h] = ReadFloatOrFail(f, path, "the liquid fraction to field");
    s.liquidRemain[h] = ReadFloatOrFail(f, path, "the liquid fraction remaining");
    s.solidToCompost[h] = ReadFloatOrFail(f, path, "the solid fraction to compost");
    s.solidToLagoon[h] = ReadFloatOrFail(f, path, "the solid fraction to lagoon");
    s.solidToDigester[h] = ReadFloatOrFail(f, path, "the solid fraction to digester");
    s.solidToField[h] = ReadFloatOrFail(f, path, "the solid fraction to field");
    s.solidRemain[h] = ReadFloatOrFail(f, path, "the solid fraction remaining");
    s.flushingLiquid[h] = ReadIntOrFail(f, path, "the flushing liquid");

    // What the herd's house and manure handling can be: areas and amounts of
    // at least 0, a C/N ratio that divides, and removed manure split in
    // shares that give away no more than there is.
    vesk::RequireRange(s.floorArea[h], 0.0f, 1.0e9f, path, "the floor area");
    vesk::RequireRange(s.beddingAmount, 0.0f, 1.0e9f, path, "the bedding amount");
    if (s.beddingAmount > 0.0f && !(s.beddingCNRatio > 0.0f)) {
        vesk::InputDataError(path, "the bedding C/N ratio " + std::to_string(s.beddingCNRatio) + " is not above 0");
    }
    const struct {
        const char* what;
        const float* shares[5];
    } splits[] = {{"the liquid fractions",
                   {&s.liquidToCompost[h], &s.liquidToLagoon[h], &s.liquidToDigester[h], &s.liquidToField[h],
                    &s.liquidRemain[h]}},
                  {"the solid fractions",
                   {&s.solidToCompost[h], &s.solidToLagoon[h], &s.solidToDigester[h], &s.solidToField[h],
                    &s.solidRemain[h]}}};
    for (const auto& split : splits) {
        float sum = 0.0f;
        for (const float* share : split.shares) {
            vesk::RequireRange(*share, 0.0f, 1.0f, path, std::string("each of ") + split.what);
            sum += *share;
        }
        if (sum > 1.0001f) {
            vesk::InputDataError(path, std::string(split.what) + " add up to " + std::to_string(sum) + ", more than 1");
        }
    }
}

// Each feedlot starts from its own herd: nothing of the previous feedlot's
// animals or their day may show in this one's files and report.
void ClearHerd() {
    vesk::FacilityState& s = facilityState;
    constexpr int h = kHouse;
    s.animalType[h] = 0;
    s.heads[h] = s.feedRate[h] = s.crudeProtein[h] = s.feedPhosphorus[h] = 0.0f;
    s.herdGroupCount[h] = 0;
    s.intakeC[h] = s.intakeN[h] = s.intakeP[h] = 0.0f;
    s.milkYield[h] = s.meatGain[h] = 0.0f;
    s.urineN[h] = s.fecesN[h] = s.urineC[h] = s.fecesC[h] = 0.0f;
    s.urineP[h] = s.fecesP[h] = s.fecesWater[h] = s.urineWater[h] = 0.0f;
    s.excretedWater[h] = 0.0f;
    s.entericCH4Calc[h] = s.entericN2OCalc[h] = s.entericNH3Calc[h] = 0.0f;
    s.entericCH4Day[h] = s.entericN2ODay[h] = s.entericNH3Day[h] = 0.0f;
    s.nutritionCH4 = s.fecesDryMatter = s.fecesMoistureNow = 0.0f;
    s.indoorTemperature = s.indoorHumidity = 0.0f;
    s.herdIntakeC = s.herdIntakeN = s.herdIntakeP = 0.0f;
    s.herdMilkC = s.herdMilkN = s.herdMilkP = 0.0f;
    s.herdMeatC = s.herdMeatN = s.herdMeatP = 0.0f;
    s.herdMilk = s.herdUrineWater = s.herdFecesWater = 0.0f;
    s.animalRespirationC = 0.0f;
    s.entericCH4Farm = s.entericN2OFarm = 0.0f;
}

UniqueFile OpenForReading(const char* path) {
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);
    return file;
}

ResultFile Create(const char* path) { return ResultFile::OpenOrExit(path, ResultFile::Mode::kCreate); }

}  // namespace

void modelClass::SimulateLivestockYear(int simYear, int regionFlag, std::FILE* livestockReport,
                                       const char* climatePath, vesk::FacilityWorkingValues& working,
                                       float /*cropSystemArea*/, int runTypeArg, int /*facilityValue*/, int layers,
                                       const char* livestockFolder, int field, const char* recordFolder,
                                       int /*extra*/) {
    vesk::FacilityState& s = facilityState;
    constexpr int h = kHouse;
    facilityState.ResetFarmYear();

    if (layers < 0 || layers > vesk::kMaxSoilLayers) {
        vesk::platform::FatalExit("The soil has " + std::to_string(layers) +
                                  " layers; the manure facilities need 0 to " + std::to_string(vesk::kMaxSoilLayers));
    }

    // 1. How many feedlots the farm has this year.
    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%sResult\\Inputs\\TotalFeedLots_%d", "\\ManureVESK\\", simYear);
    int feedlots = 0;
    {
        UniqueFile file = OpenUniqueFile(path, "r");
        if (!file) vesk::RaiseFileError(0, path);
        feedlots = ReadIntOrFail(file.get(), path, "the number of feedlots");
        const long end = std::ftell(file.get());
        if (feedlots > kMaxFeedlots) {
            vesk::InputLineError(file.get(), path, vesk::LineAt(file.get(), end),
                                 "the number of feedlots " + std::to_string(feedlots) + " is more than " +
                                     std::to_string(kMaxFeedlots));
        }
        vesk::RequireWhole(feedlots, 0, kMaxFeedlots, file.get(), end, path, "the number of feedlots");
        // Each feedlot the count names has its description; one that is
        // missing is the count's fault (a count raised by mistake), and the
        // message says so where the count stands.
        for (int lot = 1; lot <= feedlots; ++lot) {
            char description[vesk::kPathLength];
            vesk::FormatPath(description, sizeof description, "%s\\ManureHouse_%d_%d.txt",
                             "\\ManureVESK\\RESULT\\INTER", simYear, lot);
            if (const int error = vesk::platform::ReadingError(description); error != 0) {
                // Only a description not there is the count's fault.
                if (!vesk::NamesNoFile(error)) vesk::OpenError(description, error);
                vesk::InputLineError(file.get(), path, vesk::LineAt(file.get(), end),
                                     "the number of feedlots " + std::to_string(feedlots) + " names feedlot " +
                                         std::to_string(lot) + ", whose description cannot be opened: Cannot open " +
                                         description + ": " + std::strerror(error));
            }
        }
    }

    const bool monteCarlo = runType > 100;
    auto vary = [&](float& value, int slot) {
        if (monteCarlo) value *= 1.0f + mcDeviation[slot];
    };

    // 2. The feedlots one after another.
    for (int lot = 1; lot <= feedlots; ++lot) {
        InitModelState(0);
        // The compartments' pool sums start as empty as the compartments.
        vesk::ZeroCompartmentSlots(layerPoolC, layers);
        vesk::ZeroCompartmentSlots(layerPoolOrganicN, layers);
        vesk::ZeroCompartmentSlots(layerPoolInorganicN, layers);
        vesk::ZeroCompartmentSlots(layerPoolP, layers);
        ClearHerd();

        char descriptionPath[vesk::kPathLength];
        vesk::FormatPath(descriptionPath, sizeof descriptionPath, "%s\\ManureHouse_%d_%d.txt",
                         "\\ManureVESK\\RESULT\\INTER", simYear, lot);
        {
            UniqueFile file = OpenForReading(descriptionPath);
            ReadFeedlotDescription(file.get(), descriptionPath, s.indoorClimateFileName);
        }
        if (s.dataSource[h] != 1 && s.dataSource[h] != 2 && s.dataSource[h] != 3) {
            vary(s.feedRate[h], vesk::kMcFeedRate);
            vary(s.crudeProtein[h], vesk::kMcCrudeProtein);
            vary(s.feedPhosphorus[h], vesk::kMcFeedPhosphorus);
            vary(s.heads[h], vesk::kMcHeads);
        }

        // 3. An outdoor pen has no ventilation of its own.
        if (s.floorType[h] == 3) s.ventilation = -5;

        // 4. Monte Carlo variation of the house inputs.
        vary(s.floorArea[h], vesk::kMcFloorArea);
        vary(s.beddingAmount, vesk::kMcBeddingAmount);
        vary(s.beddingCNRatio, vesk::kMcBeddingCNRatio);
        vary(s.fanRate, vesk::kMcFanRate);
        vary(s.removalFrequency[h], vesk::kMcRemovalFrequency);
        s.removalFrequency[h] = AtLeastOneDay(s.removalFrequency[h]);
        s.beddingInterval = AtLeastOneDay(s.beddingInterval);

        // 5. The daily animal data of the data source.
        UniqueFile animalData;
        switch (s.dataSource[h]) {
            case 1:
                animalData = OpenForReading(s.herdFileName[h]);
                SkipLines(animalData.get(), 2);
                break;
            case 2:
                animalData = OpenForReading(s.excretionFileName[h]);
                SkipLines(animalData.get(), 2);
                break;
            case 3: {
                const char* name = s.swineModelOutput == 5   ? "sow_output.csv"
                                   : s.swineModelOutput == 4 ? "growth_output.csv"
                                                             : nullptr;
                if (name == nullptr) {
                    vesk::InputDataError(descriptionPath, "the swine model choice " +
                                                              std::to_string(s.swineModelOutput) +
                                                              " is neither 4 (growth) nor 5 (sow)");
                }
                char swinePath[vesk::kPathLength];
                vesk::FormatPath(swinePath, sizeof swinePath, "%s\\%s", vesk::kResultRoot, name);
                animalData = OpenUniqueFile(swinePath, "r");
                if (!animalData) {
                    const int error = errno;
                    vesk::platform::MessageBox("Can't open Swine model output.");
                    errno = error;
                    vesk::FileError(0, swinePath);
                }
                SkipLines(animalData.get(), 1);
                break;
            }
            default:
                break;
        }

        // 6. The indoor climate of a house with a climate file.
        UniqueFile indoorClimate;
        if (s.ventilation == -1) {
            indoorClimate = OpenForReading(s.indoorClimateFileName);
            SkipLines(indoorClimate.get(), 2);
        }

        // 7. A regional run reads the inputs and simulates nothing.
        if (regionFlag != 0) continue;

        UniqueFile climate = OpenForReading(climatePath);
        // The files written day by day get large buffers, declared before
        // the files so that they outlive them.
        constexpr int kTables = 4;
        vesk::ResultFileBuffer buffers[1 + kTables];
        char outputPath[vesk::kPathLength];
        vesk::FormatPath(outputPath, sizeof outputPath, "%s\\Day_FeedlotOutput_yr%d_lot%d.txt",
                         "\\ManureVESK\\RESULT\\INTER", simYear, lot);
        ResultFile output = Create(outputPath);
        buffers[kTables].Attach(output.get());

        const char* const tableNames[kTables] = {"%s\\Day_FeedlotManure_yr%d_lot%d.%s",
                                                 "%s\\Day_FeedlotGases_yr%d_lot%d.%s",
                                                 "%s\\Day_FeedlotNutrients_yr%d_lot%d.%s",
                                                 "%s\\Day_FeedlotManureRemove_yr%d_lot%d.%s"};
        char tablePaths[kTables][vesk::kPathLength] = {};
        ResultFile tables[kTables];
        const bool daily = recordDaily == 1;
        if (daily) {
            const char* folder = runTypeArg == 1 ? livestockFolder : recordFolder;
            for (int t = 0; t < kTables; ++t) {
                vesk::FormatPath(tablePaths[t], sizeof tablePaths[t], tableNames[t], folder, simYear, lot, "csv");
                tables[t] = Create(tablePaths[t]);
                buffers[t].Attach(tables[t].get());
            }
        }

        int houseIndex = kHouse;
        int houseSlot = layers + 1;
        for (julianDay = 1; julianDay <= vesk::kDaysPerYear; ++julianDay) {
            ResetDailyFluxes();

            // The day number is not compared with the model's day.
            ReadDailyClimateLine(climate.get(), climatePath, julianDay, nullptr);
            dayRain *= 0.01f;  // cm to m
            dayGroundRain = dayRain;
            dayPET = ThornthwaitePET();

            SimulateHouseDay(animalData.get(), indoorClimate.get(), output.get(), julianDay, simYear, lot, layers,
                             working, houseIndex, houseSlot);
            vesk::SumModelPools(*this, layers + 1);
            if (RunControl* monitor = vesk::FarmMonitorControl()) {
                if (lot == 1 && julianDay == 1) {
                    DrawFarmMonitorFrame(monitor, monitorTitle2, siteName, regionFlag, simYear,
                                         vesk::FarmMonitorCropSystem());
                }
                DrawFarmGasFluxChart(vesk::kFarmFeedlotDay, lot);
            }

            if (daily) {
                WriteFeedlotManureDay(tables[0].get(), julianDay, siteName, simYear, kHouse, layers, unitSystem);
                WriteFeedlotGasesDay(tables[1].get(), julianDay, siteName, simYear, kHouse, layers, unitSystem);
                WriteFeedlotNutrientsDay(tables[2].get(), julianDay, siteName, simYear, kHouse, layers, unitSystem);
                WriteFeedlotRemovalDay(tables[3].get(), julianDay, siteName, simYear, kHouse, layers, unitSystem);
            }
            AccumulateFacilityTotals(julianDay);
        }

        climate.reset();
        // A failed write or close lost data: it ends the run naming the file.
        output.CloseOrExit();
        for (ResultFile& table : tables) table.CloseOrExit();

        // What the destinations hold at the year end is what was delivered to them.
        const int compost = layers + 4;
        const int lagoon = layers + 5;
        const int digester = layers + 6;
        s.annualToCompostN = vesk::SumModelPools(*this, compost);
        s.annualToCompostC = s.lastPoolCarbon;
        s.annualToCompostP = s.lastPoolPhosphorus;
        s.annualToCompostWater = static_cast<float>(layerWater[compost]);
        s.annualToLagoonN = vesk::SumModelPools(*this, lagoon);
        s.annualToLagoonC = s.lastPoolCarbon;
        s.annualToLagoonP = s.lastPoolPhosphorus;
        s.annualToLagoonWater = layerWater[lagoon];
        s.annualToDigesterN = vesk::SumModelPools(*this, digester);
        s.annualToDigesterC = s.lastPoolCarbon;
        s.annualToDigesterP = s.lastPoolPhosphorus;
        s.annualToDigesterWater = static_cast<float>(layerWater[digester]);

        if (field == 1 && livestockReport != nullptr) WriteLivestockAnnualReport(livestockReport, lot);
    }
}

// The farm's manure chain year: the day's deliveries from the feedlot houses
// go into compost, lagoon and digester, the storage and treatment day runs
// 365 times, and the field's share of each day lands in the manure-to-field
// file that every crop field of the farm reads.

#include "chain_year.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine_utilities.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "facility_years.h"
#include "farm_monitor.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

using vesk::platform::ExactSnprintf;

namespace vesk {

bool CarriesManure(const ManureVector& v) {
    for (int e = 1; e <= kManureVectorEntries; ++e) {
        if (e != kManureVectorPHEntry && v[e] != 0.0f) return true;
    }
    return false;
}

void AddManureVectorToSlot(modelClass& m, int slot, const ManureVector& v, VectorPH ph) {
    m.layerVeryLabileLitterC[slot] += v[1];
    m.layerLabileLitterC[slot] += v[2];
    m.layerResistantLitterC[slot] += v[3];
    m.layerLabileMicrobeC[slot] += v[4];
    m.layerResistantMicrobeC[slot] += v[5];
    m.layerLabileHumadsC[slot] += 0.5f * v[6];
    m.layerResistantHumadsC[slot] += 0.5f * v[6];
    m.layerHumusC[slot] += v[7];
    m.layerNH4[slot] += v[8];
    m.layerNO3[slot] += v[9];
    m.layerNO2[slot] += v[10];
    m.layerNO[slot] += v[11];
    m.layerN2O[slot] += v[12];
    m.layerN2[slot] += v[13];
    m.layerNH3Pool[slot] += v[14];
    m.layerUrea[slot] += v[15];
    m.layerCO2[slot] += v[16];
    m.layerDOC[slot] += v[17];
    if (ph == VectorPH::kReplace && CarriesManure(v)) m.layerPH[slot] = v[kManureVectorPHEntry];
    m.layerWater[slot] += v[kManureVectorWaterEntry];
    m.layerOrganicP[slot] += v[20];
    m.layerLabileP[slot] += v[21];
    m.layerComplexP[slot] += v[22];
}

}  // namespace vesk

namespace {

using vesk::ManureVector;
using vesk::kManureVectorEntries;
using vesk::platform::OpenUniqueFile;
using vesk::platform::ResultFile;
using vesk::platform::UniqueFile;

constexpr const char* kInterFolder = "\\ManureVESK\\RESULT\\INTER";
constexpr int kCompostCode = 4;
constexpr int kLagoonCode = 5;
constexpr int kDigesterCode = 6;
constexpr int kDestinations = 4;  // compost, lagoon, digester, field

ResultFile CreateOrFail(const char* path) { return ResultFile::OpenOrExit(path, ResultFile::Mode::kCreate); }

// One feedlot's day: the day label, then the four vectors (to compost,
// lagoon, digester and field). Line breaks inside the day do not matter.
void ReadFeedlotDay(std::FILE* file, const char* path, int lot, int day, ManureVector (&vectors)[kDestinations]) {
    int label = 0;
    if (vesk::ReadWholeNumber(file, label) != vesk::NumberResult::kOk) {
        vesk::InputDataError(file, path,
                             "the day number of day " + std::to_string(day) + " is missing or not a number");
    }
    if (label != day) {
        char text[80];
        ExactSnprintf(text, sizeof text, "%d: Feedlot output data error on day %d", lot, day);
        vesk::platform::FatalExit(std::string(text) + " in " + path + ": the line is of day " + std::to_string(label));
    }
    for (int k = 0; k < kDestinations; ++k) {
        vectors[k][0] = 0.0f;
        for (int e = 1; e <= kManureVectorEntries; ++e) {
            if (vesk::ReadFiniteNumber(file, vectors[k][e]) != vesk::NumberResult::kOk) {
                vesk::InputDataError(file, path, "day " + std::to_string(day) + " needs 4 x " +
                                                     std::to_string(kManureVectorEntries) + " values, but value " +
                                                     std::to_string(k * kManureVectorEntries + e) +
                                                     " is missing or not a number");
            }
        }
    }
}

}  // namespace

void modelClass::SimulateManureChainYear(int simYear, int regionFlag, const char* climatePath,
                                         vesk::FacilityWorkingValues& working, float cropSystemArea, int runTypeArg,
                                         int facilityValue, std::FILE* livestockReport, const char* livestockFolder,
                                         int field, const char* recordFolder, int /*extra*/,
                                         vesk::DailyClimateRecord* climateRecord) {
    vesk::FacilityState& s = vesk::facilityState;
    const int n = layerCount;
    if (n < 0 || n > vesk::kMaxSoilLayers) {
        vesk::platform::FatalExit("The soil has " + std::to_string(n) + " layers; the manure facilities need 0 to " +
                                  std::to_string(vesk::kMaxSoilLayers));
    }
    const int compostSlot = n + kCompostCode;
    const int lagoonSlot = n + kLagoonCode;
    const int digesterSlot = n + kDigesterCode;

    // 1-2. A fresh year; from year 2 on the compost and lagoon (and the
    // compost and digester ages) continue from the previous year's end. Year
    // 1 starts both ages at 0 so that nothing of an earlier field or run
    // carries into this farm-year.
    InitModelState(1);
    if (simYear > 1) {
        ReadManureIni();
    } else {
        s.compostAge = 0;
        s.digesterAge = 0;
    }

    // 3. Feedlot count.
    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%sResult\\Inputs\\TotalFeedLots_%d", "\\ManureVESK\\", simYear);
    int feedlots = 0;
    {
        UniqueFile file = OpenUniqueFile(path, "r");
        if (!file) vesk::RaiseFileError(0, path);
        feedlots = vesk::ReadIntOrFail(file.get(), path, "the number of feedlots");
        if (feedlots > vesk::kMaxChainFeedlots) {
            vesk::InputLineError(path, vesk::LineOfLastValue(file.get()),
                                 "the number of feedlots " + std::to_string(feedlots) + " is more than " +
                                     std::to_string(vesk::kMaxChainFeedlots));
        }
        // A farm without feedlots has 0; fewer means nothing.
        vesk::RequireWhole(feedlots, 0, vesk::kMaxChainFeedlots, file.get(), std::ftell(file.get()), path,
                           "the number of feedlots");
    }

    // 4. Deliveries from the houses. A regional livestock year simulates no
    // days and writes no feedlot output, so its deliveries are zero.
    const bool housesDeliver = regionFlag == 0;
    UniqueFile lotFiles[vesk::kMaxChainFeedlots + 1];
    char lotPaths[vesk::kMaxChainFeedlots + 1][vesk::kPathLength] = {};
    if (housesDeliver) {
        for (int lot = 1; lot <= feedlots; ++lot) {
            vesk::FormatPath(lotPaths[lot], sizeof lotPaths[lot], "%s\\Day_FeedlotOutput_yr%d_lot%d.txt", kInterFolder,
                             simYear, lot);
            lotFiles[lot] = OpenUniqueFile(lotPaths[lot], "r");
            if (!lotFiles[lot]) vesk::FileError(0, lotPaths[lot]);
        }
    }

    // 5. Manure-to-field file. The files written day by day get large
    // buffers, declared before the files so that they outlive them.
    constexpr int kDailyFiles = 4;
    vesk::ResultFileBuffer buffers[1 + kDailyFiles];
    char toFieldPath[vesk::kPathLength];
    vesk::FormatPath(toFieldPath, sizeof toFieldPath, "%s\\FarmManureToField_%d", kInterFolder, simYear);
    ResultFile toFieldFile = CreateOrFail(toFieldPath);
    buffers[kDailyFiles].Attach(toFieldFile.get());

    // 6. Daily treatment files.
    static constexpr const char* kDailyNames[kDailyFiles] = {"Day_Compost", "Day_Lagoon", "Day_Digester",
                                                            "Day_TreatmentGases"};
    ResultFile daily[kDailyFiles];
    char dailyPaths[kDailyFiles][vesk::kPathLength] = {};
    const bool writeDaily = regionFlag == 0 && recordDaily == 1;
    if (writeDaily) {
        const char* folder = runTypeArg == 1 ? livestockFolder : recordFolder;
        for (int i = 0; i < kDailyFiles; ++i) {
            vesk::FormatPath(dailyPaths[i], sizeof dailyPaths[i], "%s\\%s_%d.%s", folder, kDailyNames[i], simYear,
                             "csv");
            daily[i] = CreateOrFail(dailyPaths[i]);
            buffers[i].Attach(daily[i].get());
        }
    }

    // 7. Climate.
    UniqueFile climate = OpenUniqueFile(climatePath, "r");
    if (!climate) vesk::FileError(0, climatePath);
    if (climateRecord != nullptr) {
        std::snprintf(climateRecord->path, sizeof climateRecord->path, "%s", climatePath);
        climateRecord->lines = 0;
    }

    // The day's extra compost litter comes from the parameters in memory;
    // putting them into the state before day 1 makes that day use this
    // farm's files, not whatever an earlier run or field left. Nothing of
    // the year writes the files, so they are read and checked once.
    int compostCover = 0;
    float lagoonCapacity = 0.0f;
    const vesk::FacilityParameters parameters = ParseFacilityParameters(regionFlag);
    ApplyFacilityParameters(parameters, n, compostCover, lagoonCapacity);

    // 8. The days.
    ManureVector toField = {};
    for (int d = 1; d <= vesk::kDaysPerYear; ++d) {
        julianDay = d;
        ResetDailyFluxes();

        int dayNumber = 0;
        ReadDailyClimateLine(climate.get(), climatePath, d, &dayNumber);
        if (dayNumber != d) {
            char text[64];
            ExactSnprintf(text, sizeof text, "Climate data error on day %d", d);
            vesk::platform::FatalExit(std::string(text) + " in " + climatePath + ": the line is of day " +
                                      std::to_string(dayNumber));
        }
        if (climateRecord != nullptr && climateRecord->lines == d - 1) {
            climateRecord->line[d - 1] = {{dayTMean, dayTMax, dayTMin, dayRain, dayRadiation, dayClimateValue7,
                                           dayWindSpeed, dayHumidity}};
            climateRecord->lines = d;
        }
        if (d == 1) {
            s.lagoonTemperature1cm = s.lagoonTemperature20cm = s.lagoonTemperature40cm = s.lagoonTemperature60cm =
                s.lagoonTemperature80cm = dayTMean;
        }
        dayRain *= 0.01f;  // cm to m
        dayGroundRain = dayRain;
        dayPET = ThornthwaitePET();

        std::fill(std::begin(toField), std::end(toField), 0.0f);
        if (housesDeliver) {
            for (int lot = 1; lot <= feedlots; ++lot) {
                ManureVector vectors[kDestinations];
                ReadFeedlotDay(lotFiles[lot].get(), lotPaths[lot], lot, d, vectors);
                vesk::AddManureVectorToSlot(*this, compostSlot, vectors[0]);
                vesk::AddManureVectorToSlot(*this, lagoonSlot, vectors[1]);
                vesk::AddManureVectorToSlot(*this, digesterSlot, vectors[2]);
                for (int e = 1; e <= kManureVectorEntries; ++e) toField[e] += vectors[3][e];
            }
        }

        if (s.compostLitterAmount > 0.0f) {
            float cn = s.compostLitterCNRatio;
            float veryLabile = 0.0f;
            float labile = 0.0f;
            float resistant = 0.0f;
            float respired = 0.0f;
            // Entry 1 of the ammonium array handed over is the compost's own:
            // its N surplus or deficit is the compost's, not the soil's.
            PartitionToLitterPools(cn, s.compostLitterAmount, 0.0f, veryLabile, labile, resistant, respired, 0.0f,
                                   cnVeryLabileLitter, cnLabileLitter, cnResistantLitter, layerNH4 + compostSlot - 1);
            layerVeryLabileLitterC[compostSlot] += veryLabile;
            layerLabileLitterC[compostSlot] += labile;
            layerResistantLitterC[compostSlot] += resistant;
            layerCO2[compostSlot] += respired;
        }

        ApplyFacilityParameters(parameters, n, compostCover, lagoonCapacity);
        StorageTreatmentDay(d, toFieldFile.get(), toField, compostCover, lagoonCapacity, regionFlag, simYear,
                            working);
        AccumulateTreatmentDay(d);
        if (vesk::FarmMonitorControl() != nullptr) DrawFarmGasFluxChart(vesk::kFarmTreatmentDay, 0);

        if (writeDaily) {
            vesk::SumModelPools(*this, lagoonSlot);
            WriteLagoonDay(daily[1].get(), d, siteName, simYear, n, layerTemp[lagoonSlot], unitSystem);
            vesk::SumModelPools(*this, compostSlot);
            WriteCompostDay(daily[0].get(), d, siteName, simYear, n, unitSystem);
            vesk::SumModelPools(*this, digesterSlot);
            WriteDigesterDay(daily[2].get(), d, siteName, simYear, n, unitSystem);
            WriteTreatmentGasesDay(daily[3].get(), d, siteName, simYear, unitSystem);
        }
    }

    // 9. Close what was written; a failed close lost data.
    climate.reset();
    // A failed write or close lost data: it ends the run naming the file.
    toFieldFile.CloseOrExit();
    for (ResultFile& file : daily) file.CloseOrExit();
    for (UniqueFile& file : lotFiles) file.reset();

    // 10. What the farm sent to its fields this year, for the field's reports.
    // Manure hauled from the houses straight to the fields reaches them
    // through the manure-to-field file as well; the fields count it with the
    // compost's deliveries when it is solid (floor) and with the lagoon's
    // when it is liquid (gutter), so their manure input is all they received.
    // A regional livestock year delivers nothing, and neither do its houses.
    const bool houses = regionFlag == 0;
    fieldManureCompostC = s.annualCompostToFieldC + (houses ? s.farmSolidToFieldC : 0.0f);
    fieldManureCompostN = s.annualCompostToFieldN + (houses ? s.farmSolidToFieldN : 0.0f);
    fieldManureCompostP = s.annualCompostToFieldP + (houses ? s.farmSolidToFieldP : 0.0f);
    fieldManureCompostWater = s.annualCompostToFieldWater + (houses ? s.farmSolidToFieldWater : 0.0);
    fieldManureLagoonC = s.annualLagoonToFieldC + (houses ? s.farmLiquidToFieldC : 0.0f);
    fieldManureLagoonN = s.annualLagoonToFieldN + (houses ? s.farmLiquidToFieldN : 0.0f);
    fieldManureLagoonP = s.annualLagoonToFieldP + (houses ? s.farmLiquidToFieldP : 0.0f);
    fieldManureLagoonWater = s.annualLagoonToFieldWater + (houses ? s.farmLiquidToFieldWater : 0.0);
    fieldManureDigesterC = s.annualDigesterToFieldC;
    fieldManureDigesterN = s.annualDigesterToFieldN;
    fieldManureDigesterP = s.annualDigesterToFieldP;
    fieldManureDigesterWater = s.annualDigesterToFieldWater;

    // 11-12. The report once per farm-year, the carry-over by every field.
    if (field == 1) WriteTreatmentReport(livestockReport, regionFlag, cropSystemArea, runTypeArg, facilityValue);
    WriteManureIni();
}

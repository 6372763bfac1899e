// The facility dispatcher and the stand-alone compost and lagoon runs: one
// heap or one lagoon simulated by itself for a year, driven by the weather
// and by a daily management file the user prepared instead of by the
// livestock houses. Each writes one daily result file in the layout of the
// farm's treatment files.

#include "standalone_runs.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine_utilities.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "facility_years.h"
#include "field_year.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

using vesk::platform::ExactSnprintf;

using vesk::facilityState;
using vesk::platform::OpenUniqueFile;
using vesk::platform::ResultFile;
using vesk::platform::UniqueFile;

namespace {

using vesk::SkipLines;

constexpr int kStandaloneLayers = 10;
constexpr int kCompostCode = 4;
constexpr int kLagoonCode = 5;
constexpr const char* kInterFolder = "\\ManureVESK\\RESULT\\INTER";
constexpr const char* kSiteName = "site";
constexpr int kKilograms = 0;

UniqueFile OpenForReading(const char* path) {
    UniqueFile file = OpenUniqueFile(path, "r");
    if (!file) vesk::FileError(0, path);
    return file;
}

ResultFile Create(const char* path) { return ResultFile::OpenOrExit(path, ResultFile::Mode::kCreate); }

// A short or malformed line would leave the day running on yesterday's
// values or garbage: refuse it, naming the file and the day. A read that
// failed is told as such, before what the line holds.
void CheckDayLine(std::FILE* file, int read, int expected, const char* path, int day) {
    vesk::RequireReadable(file, path);
    if (read == expected) return;
    vesk::InputDataError(path, "the line of day " + std::to_string(day) + " needs " + std::to_string(expected) +
                                   " values, but only " + std::to_string(std::max(read, 0)) + " could be read");
}

// The day's weather line into the model object; precipitation from cm to m.
int ReadWeatherDay(modelClass& m, std::FILE* file, const char* path, int day) {
    int climateDay = 0;
    const int read = std::fscanf(file, "%d %f %f %f %f %f %f %f %f", &climateDay, &m.dayTMean, &m.dayTMax,
                                 &m.dayTMin, &m.dayRain, &m.dayRadiation, &m.dayClimateValue7, &m.dayWindSpeed,
                                 &m.dayHumidity);
    CheckDayLine(file, read, 9, path, day);
    m.dayRain *= 0.01f;
    m.dayGroundRain = m.dayRain;
    m.julianDay = day;
    return climateDay;
}

// Set-up common to both runs, after the parameter file has been read: a
// ten-layer model with the facility at slot 10 + code, fixed C/N ratios and
// the facility weather's names and annual climate. The ratios and the layer count
// live in groups the start-of-year reset clears, so they follow it.
int PrepareModel(modelClass& m, int code) {
    m.InitModelState(2);
    m.layerCount = kStandaloneLayers;
    vesk::facilityTotals.facilityCode = code;
    vesk::facilityTotals.facilitySlot = kStandaloneLayers + code;

    m.cnVeryLabileLitter = 5.0f;
    m.cnLabileLitter = 25.0f;
    m.cnResistantLitter = 100.0f;
    m.cnMicrobe = 10.0f;
    m.cnHumads = 10.0f;
    m.cnResistantHumads = 10.0f;
    m.cnHumus = 10.0f;

    // The soil routines that turn the heap or the lagoon over scale their
    // rates by the soil file's decomposition factors and its microbial
    // activity index. No soil file is read here, and the reset has cleared
    // them: at 0 nothing would decompose. They take the values the site
    // sheet writes when the user changes nothing, as the field's soil file
    // gives them to the chain year's compost and lagoon.
    m.adjustedLitterFactor = 1.0f;
    m.adjustedHumadsFactor = 1.0f;
    m.adjustedHumusFactor = 1.0f;
    m.soilMicrobialIndex = 1.0f;
    m.microbialIndex = 1.0f;

    const int slot = kStandaloneLayers + code;
    m.layerRootC[slot] = 0.0f;  // nothing grows in a heap or a lagoon

    // The facility's own weather (kFacilityDailyClimateName), not the
    // site's year-1 climate: the site's inputs stay the user's.
    ExactSnprintf(m.dailyClimateFileName[0], sizeof m.dailyClimateFileName[0], "%s", vesk::kFacilityDailyClimateName);
    ExactSnprintf(m.annualClimateFileName[0], sizeof m.annualClimateFileName[0], "%s",
                  vesk::kFacilityAnnualClimateName);
    m.ReadAnnualClimate(0, 0, 0);
    return slot;
}

// The slot's redox potential: the day value and the one the hourly steps
// start from move together.
void SetRedox(modelClass& m, int slot, float millivolts) {
    m.layerEh[slot] = millivolts;
    m.layerEhHour[slot] = millivolts;
}

void ReadParameterName(std::FILE* file, char* buffer, std::size_t size, const char* path, const char* what) {
    vesk::ReadWordOrFail(file, buffer, size, path, what);
}

}  // namespace

namespace vesk {

void SpreadSoilLikeCarbon(modelClass& m, int slot, float carbon) {
    m.layerLabileMicrobeC[slot] += 0.05f * carbon;
    m.layerResistantMicrobeC[slot] += 0.05f * carbon;
    m.layerLabileHumadsC[slot] += 0.25f * carbon;
    m.layerResistantHumadsC[slot] += 0.25f * carbon;
    m.layerHumusC[slot] += 0.4f * carbon;
}

// Splits litter C of ratio cn into the slot's litter pools. The ammonium
// array is handed over so that its entry 1 is the slot: a surplus of N
// stays there, litter poorer in N than the resistant pool takes its N from
// there, and C that N cannot support is respired there.
void AddCompostLitter(modelClass& m, int slot, float carbon, float cn) {
    float veryLabile = 0.0f, labile = 0.0f, resistant = 0.0f, respired = 0.0f;
    m.PartitionToLitterPools(cn, carbon, 0.0f, veryLabile, labile, resistant, respired, 0.0f, m.cnVeryLabileLitter,
                             m.cnLabileLitter, m.cnResistantLitter, m.layerNH4 + slot - 1);
    m.layerVeryLabileLitterC[slot] += veryLabile;
    m.layerLabileLitterC[slot] += labile;
    m.layerResistantLitterC[slot] += resistant;
    m.layerCO2[slot] += respired;
}

void AddCompostManure(modelClass& m, int slot, float carbon, float nitrogen) {
    const float r2 = m.cnHumads;
    if (carbon > 0.0f && nitrogen <= 0.0f) {
        // Carbon without nitrogen cannot be partitioned by its ratio: it is
        // as resistant as litter gets.
        m.layerResistantLitterC[slot] += carbon;
        return;
    }
    if (nitrogen > 0.0f && carbon / nitrogen > r2) {
        const float halfN = 0.5f * nitrogen;
        const float soilLike = halfN * r2;
        const float litter = carbon - soilLike;
        AddCompostLitter(m, slot, litter, litter / halfN);
        SpreadSoilLikeCarbon(m, slot, soilLike);
    } else {
        SpreadSoilLikeCarbon(m, slot, carbon);
        const float held = carbon / r2;
        if (nitrogen > held) m.layerNH4[slot] += nitrogen - held;
    }
}

void AddLagoonManure(modelClass& m, int slot, float organicMatter, float nitrogen) {
    const float r2 = m.cnHumads;
    const float carbon = 0.58f * organicMatter;
    // The split goes by the manure's nitrogen N, not by its C/N ratio
    // C / N: the carbon N holds at the soil-like ratio is N x R2, and the
    // urea gained is the N that carbon does not bind, N - C / R2. Taken by
    // the ratio, the held carbon and the urea would be C / N x R2 and
    // C / N - C / R2, a ratio in the place of a mass, and the lagoon would
    // gain or lose nitrogen with every delivery.
    const float held = std::max(nitrogen, 0.0f) * r2;
    float soilLike = 0.0f;
    if (held >= carbon) {
        m.layerUrea[slot] += nitrogen - carbon / r2;
        soilLike = carbon;
    } else {
        m.layerResistantLitterC[slot] += carbon - held;
        soilLike = held;
    }
    SpreadSoilLikeCarbon(m, slot, soilLike);
}

float NextExtraFactor(float previous, float given) {
    if (given > 0.0f) return given;
    return std::max(previous - 0.05f, 0.0f);
}

void EmptyCompartment(modelClass& m, int slot) {
    float* const pools[] = {m.layerVeryLabileLitterC, m.layerLabileLitterC, m.layerResistantLitterC,
                            m.layerLabileMicrobeC,    m.layerResistantMicrobeC, m.layerLabileHumadsC,
                            m.layerResistantHumadsC,  m.layerHumusC,        m.layerDOC,
                            m.layerCO2,               m.layerNH4,           m.layerNO3,
                            m.layerUrea,              m.layerNO2,           m.layerNO,
                            m.layerN2O,               m.layerN2,            m.layerNH3Pool,
                            m.layerOrganicP,          m.layerLabileP,       m.layerComplexP,
                            m.layerTemp,              m.layerWfps};
    for (float* pool : pools) pool[slot] = 0.0f;
    m.layerWater[slot] = 0.0;
}

}  // namespace vesk

void modelClass::RunFacilityDispatcher() {
    char path[vesk::kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\Inter\\SoilNewIni", vesk::kResultRoot);
    int choice = 0;
    {
        UniqueFile file = OpenForReading(path);
        if (std::fscanf(file.get(), "%d", &choice) != 1) {
            vesk::InputDataError(file.get(), path, "the facility choice is missing or not a whole number");
        }
        vesk::RequireReadable(file.get(), path);
    }
    switch (choice) {
        case 1:
        // 2 marks a site run that starts from an inherited soil state; it
        // names no facility, so it runs none, as 1 does.
        case 2:
            break;
        case 3:
            RunCompostAlone(choice);
            break;
        case 4:
            RunLagoonAlone();
            break;
        default:
            vesk::InputDataError(path, "the facility choice " + std::to_string(choice) +
                                           " is none of 1 and 2 (no facility), 3 (compost) and 4 (lagoon)");
    }
    vesk::platform::MessageBox("Facility simulation is done");
}

void modelClass::RunCompostAlone(int /*facilityChoice*/) {
    // 1-2. The farm compost dialog's parameter file.
    char paraPath[vesk::kPathLength];
    vesk::FormatPath(paraPath, sizeof paraPath, "C:\\%s\\FarmCompostPara", kInterFolder);
    char weatherName[vesk::kPathLength] = "";
    char managementPath[vesk::kPathLength] = "";
    int cover = 0;
    {
        UniqueFile para = OpenForReading(paraPath);
        ReadParameterName(para.get(), weatherName, sizeof weatherName, paraPath, "the weather file name");
        ReadParameterName(para.get(), managementPath, sizeof managementPath, paraPath,
                          "the daily compost management file path");
        float porosity = 0.0f;
        if (std::fscanf(para.get(), "%d %f %f", &cover, &latitude, &porosity) != 3) {
            vesk::InputDataError(para.get(), paraPath, "line 3 needs the compost cover, the latitude and the porosity");
        }
        vesk::RequireReadable(para.get(), paraPath);
        // A heap of no pores has no water capacity, one of all pores no
        // volume: keep the porosity where the heap model has values.
        facilityState.compostPorosity = std::clamp(porosity, 0.01f, 0.99f);
    }

    // 3-4. Fixed model values and the year's climate.
    const int n = kStandaloneLayers;
    const int slot = PrepareModel(*this, kCompostCode);
    layerPorosity[slot] = facilityState.compostPorosity;

    // 5. Input and output files.
    char weatherPath[2 * vesk::kPathLength];
    vesk::FormatPath(weatherPath, sizeof weatherPath, "%s\\INPUTS\\%s", vesk::kResultRoot,
                     dailyClimateFileName[0]);
    UniqueFile weather = OpenForReading(weatherPath);
    UniqueFile management = OpenForReading(managementPath);
    SkipLines(management.get(), 2);
    char outputPath[vesk::kPathLength];
    vesk::FormatPath(outputPath, sizeof outputPath, "%s\\Record\\Site\\Facility_Compost.csv", vesk::kResultRoot);
    ResultFile output = Create(outputPath);

    vesk::FacilityWorkingValues working;
    int heapDays = 0;  // the run's own count of days with a heap; compostAge is left alone
    for (int d = 1; d <= vesk::kDaysPerYear; ++d) {
        // 1. The day's values.
        ResetDailyFluxes();
        const int climateDay = ReadWeatherDay(*this, weather.get(), weatherPath, d);
        int managementDay = 0;
        int event = 0;
        float unused3 = 0.0f, carbon = 0.0f, nitrogen = 0.0f, unused6 = 0.0f, water = 0.0f, ammonium = 0.0f,
              ph = 0.0f;
        const int read = std::fscanf(management.get(), "%d %d %f %f %f %f %f %f %f", &managementDay, &event,
                                     &unused3, &carbon, &nitrogen, &unused6, &water, &ammonium, &ph);
        CheckDayLine(management.get(), read, 9, managementPath, d);
        if (managementDay != climateDay) {
            char text[2 * vesk::kPathLength];
            ExactSnprintf(text, sizeof text, "Error on day %d in file %s", climateDay, managementPath);
            vesk::platform::MessageBox(text);
        }

        // 2. Manure added.
        if (event == 1) {
            vesk::AddCompostManure(*this, slot, carbon, nitrogen);
            layerPH[slot] = ph;
            layerWater[slot] += water;
            layerNH4[slot] += ammonium;
            layerTemp[slot] = dayTMean;
            layerWfps[slot] = 0.5f;
            SetRedox(*this, slot, 300.0f);
            layerDepth[1] = 0.02f;
        }

        // 3. Pool sums; the heap counts as half anaerobic.
        vesk::SumModelPools(*this, slot);
        working.anaerobic[slot] = 0.5f;

        // 4. The heap's day.
        if (layerPoolC[slot] > 0.0f) {
            ++heapDays;
            if (event == 3) SetRedox(*this, slot, 300.0f);
            if (heapDays == 1) layerTemp[slot] = dayTMean;
            dayPET = ThornthwaitePET();
            SimulateCompostDay(kCompostCode, slot, n, cover, working);
            SetRedox(*this, slot, layerEhHour[slot] - layerCO2[slot] / 500.0f);
            facilityState.compostCO2 = layerCO2[slot];
            layerCO2[slot] = 0.0f;
        }

        // 5-6. The day's row shows the heap before an emptying.
        WriteCompostDay(output.get(), d, kSiteName, year, n, kKilograms);
        if (event == 3) vesk::EmptyCompartment(*this, slot);
    }

    // 7.
    weather.reset();
    management.reset();
    output.CloseOrExit();
    vesk::platform::MessageBox("Compost simulation is done");
}

void modelClass::RunLagoonAlone() {
    // 1-2. The farm lagoon dialog's parameter file.
    char paraPath[vesk::kPathLength];
    vesk::FormatPath(paraPath, sizeof paraPath, "C:\\%s\\FarmLagoonPara", kInterFolder);
    char weatherName[vesk::kPathLength] = "";
    char lagoonClimatePath[vesk::kPathLength] = "";
    char managementPath[vesk::kPathLength] = "";
    {
        UniqueFile para = OpenForReading(paraPath);
        ReadParameterName(para.get(), weatherName, sizeof weatherName, paraPath, "the weather file name");
        ReadParameterName(para.get(), lagoonClimatePath, sizeof lagoonClimatePath, paraPath,
                          "the daily lagoon climate file path");
        ReadParameterName(para.get(), managementPath, sizeof managementPath, paraPath,
                          "the daily lagoon management file path");
        if (std::fscanf(para.get(), "%d %f %f %f", &facilityState.lagoonCover, &facilityState.lagoonSurfaceArea,
                        &facilityState.lagoonCapacity, &latitude) != 4) {
            vesk::InputDataError(para.get(), paraPath,
                                 "line 4 needs the lagoon cover, surface area, capacity and the latitude");
        }
        vesk::RequireReadable(para.get(), paraPath);
    }

    // 3-4. Fixed model values and the year's climate.
    const int n = kStandaloneLayers;
    const int slot = PrepareModel(*this, kLagoonCode);

    // 5. Input and output files.
    char weatherPath[2 * vesk::kPathLength];
    vesk::FormatPath(weatherPath, sizeof weatherPath, "%s\\INPUTS\\%s", vesk::kResultRoot,
                     dailyClimateFileName[0]);
    UniqueFile weather = OpenForReading(weatherPath);
    UniqueFile lagoonClimate = OpenForReading(lagoonClimatePath);
    SkipLines(lagoonClimate.get(), 2);
    UniqueFile management = OpenForReading(managementPath);
    SkipLines(management.get(), 2);
    char outputPath[vesk::kPathLength];
    vesk::FormatPath(outputPath, sizeof outputPath, "%s\\Record\\Site\\Facility_Lagoon.csv", vesk::kResultRoot);
    ResultFile output = Create(outputPath);

    vesk::FacilityWorkingValues working;  // this run sets nothing in it
    float extraFactor = 0.0f;
    auto& f = facilityState;
    for (int d = 1; d <= vesk::kDaysPerYear; ++d) {
        // 1. The day's values; the lagoon's own wind replaces the weather's.
        ResetDailyFluxes();
        ReadWeatherDay(*this, weather.get(), weatherPath, d);
        int lagoonDay = 0;
        float lagoonTemperature = 0.0f;
        CheckDayLine(lagoonClimate.get(),
                     std::fscanf(lagoonClimate.get(), "%d %f %f", &lagoonDay, &lagoonTemperature, &dayWindSpeed), 3,
                     lagoonClimatePath, d);
        int managementDay = 0;
        float organicMatter = 0.0f, nitrogen = 0.0f, doc = 0.0f, urea = 0.0f, ammonium = 0.0f, nitrate = 0.0f,
              water = 0.0f, ph = 0.0f, emptying = 0.0f, extraGiven = 0.0f;
        CheckDayLine(management.get(),
                     std::fscanf(management.get(), "%d %f %f %f %f %f %f %f %f %f %f", &managementDay,
                                 &organicMatter, &nitrogen, &doc, &urea, &ammonium, &nitrate, &water, &ph,
                                 &emptying, &extraGiven),
                     11, managementPath, d);
        extraFactor = vesk::NextExtraFactor(extraFactor, extraGiven);

        // 2. A slurry: wet, reduced, at the lagoon's temperature.
        layerPH[slot] = ph;
        layerWfps[slot] = 1.0f;
        SetRedox(*this, slot, -300.0f);
        layerDepth[1] = 0.02f;
        layerTemp[slot] = lagoonTemperature;

        // 3. Manure added.
        if (organicMatter > 0.0f) {
            vesk::AddLagoonManure(*this, slot, organicMatter, nitrogen);
            layerDOC[slot] += doc;
            f.lagoonManureDOC += doc;
            layerNH4[slot] += ammonium;
            layerUrea[slot] += urea;
            layerNO3[slot] += nitrate;
        }

        // 4. Water added.
        if (water > 0.0f) {
            layerWater[slot] += water;
            layerWfps[slot] = 1.0f;
        }

        // 5-6. The lagoon's day.
        vesk::SumModelPools(*this, slot);
        if (layerPoolC[slot] > 0.0f) {
            layerTemp[slot] = lagoonTemperature;
            f.lagoonAge += 1;
            dayPET = ThornthwaitePET();
            SimulateLagoonDay(kLagoonCode, slot, n, extraFactor, working);
            f.lagoonCO2 = layerCO2[slot];
            layerCO2[slot] = 0.0f;
        } else {
            layerTemp[slot] = 0.0f;
            f.lagoonAge = 0;
            f.lagoonTemperature1cm = f.lagoonTemperature20cm = f.lagoonTemperature40cm = f.lagoonTemperature60cm =
                f.lagoonTemperature80cm = 0.0f;
        }

        // 7-8. The row shows the lagoon before an emptying.
        WriteLagoonDay(output.get(), d, kSiteName, 1, n, lagoonTemperature, kKilograms);
        if (emptying > 0.0f) {
            vesk::EmptyCompartment(*this, slot);
            f.lagoonCrustC = 0.0f;
        }
    }
    output.CloseOrExit();
    // 9. No message: the dispatcher reports the end.
}

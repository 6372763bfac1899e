// The field-year driver: set-up, the 365 days and the year end of one crop
// field in one simulated year. The order of the steps is part of the model:
// each process reads what the processes before it computed that day.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "crop_respiration.h"
#include "engine_utilities.h"
#include "farm_monitor.h"
#include "model_class.h"
#include "site_sample_input.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"

using vesk::platform::ExactSnprintf;
using vesk::platform::ResultFile;

using vesk::FieldYearArgs;
using vesk::FieldYearContext;
using vesk::kPathLength;
using vesk::kResultRoot;

namespace {

constexpr ResultFile::Mode kCreate = ResultFile::Mode::kCreate;
constexpr ResultFile::Mode kAppend = ResultFile::Mode::kAppend;

constexpr const char* kInterFolder = "\\ManureVESK\\RESULT\\INTER";
constexpr int kRegionInputLines = 19;
constexpr int kDroughtDays[] = {0, 5, 10, 20, 30, 50};  // passes 4 to 9

bool IsSiteMonteCarloSample(int runType) { return runType > 100 && runType < 100000; }

void SkipWords(std::FILE* file, const char* path, int count, const char* what) {
    char word[kPathLength];
    for (int i = 0; i < count; ++i) vesk::ReadWordOrFail(file, word, sizeof word, path, what);
}

// The next year's carry-over files of this run, as the year-end writers name them.
void RemoveCarryOverTargets(int simYear, int regionFlag, int cellVariant) {
    char path[kPathLength];
    if (regionFlag == 0) {
        vesk::FormatPath(path, sizeof path, "%s\\INPUTS\\soil-%d", kResultRoot, simYear + 1);
    } else {
        vesk::FormatPath(path, sizeof path, "%s\\INPUTS\\%s%d", kResultRoot, cellVariant <= 1 ? "Soil-A" : "Soil-B",
                      simYear + 1);
    }
    vesk::platform::RemoveFile(path);
    vesk::FormatPath(path, sizeof path, "%s\\INPUTS\\cropini-%d", kResultRoot, simYear + 1);
    vesk::platform::RemoveFile(path);
}

}  // namespace

namespace vesk {

namespace {

std::mutex gFileBufferMutex;
std::vector<std::unique_ptr<char[]>> gFreeFileBuffers;

}  // namespace

ResultFileBuffer::~ResultFileBuffer() {
    if (data_ == nullptr) return;
    std::lock_guard lock(gFileBufferMutex);
    gFreeFileBuffers.emplace_back(data_);
}

// A swap: the buffer given up stays with `other` until it is destroyed. A
// context assigned member by member closes its old files only after its
// buffers were assigned, so the old buffers must not go back to the pool
// before then.
ResultFileBuffer& ResultFileBuffer::operator=(ResultFileBuffer&& other) noexcept {
    std::swap(data_, other.data_);
    return *this;
}

void ResultFileBuffer::Attach(std::FILE* file) {
    if (data_ == nullptr) {
        std::lock_guard lock(gFileBufferMutex);
        if (gFreeFileBuffers.empty()) {
            data_ = new char[kResultFileBuffer];
        } else {
            data_ = gFreeFileBuffers.back().release();
            gFreeFileBuffers.pop_back();
        }
    }
    std::setvbuf(file, data_, _IOFBF, kResultFileBuffer);
}

float CarryRainHours(float rainHours, int day, FieldYearContext& ctx) {
    if (ctx.rainCarryFlag != 0) {
        if (day > 1) rainHours += ctx.rainCarryHours;
        ctx.rainCarryFlag = 0;
        ctx.rainCarryHours = 0.0f;
    }
    // Nothing carries into the next year: the last day's rain all falls that day.
    if (rainHours > 24.0f && day < kDaysPerYear) {
        ctx.rainCarryFlag = 1;
        ctx.rainCarryHours = rainHours - 24.0f;
        rainHours = 24.0f;
    }
    return rainHours;
}

}  // namespace vesk

int modelClass::SimulateFieldYear(RunControl* runControl, int regionFlag, int cellVariant, float cropSystemArea,
                                  const char* cropSystemCode, int rowValue11, int rowValue12, int cellNumber,
                                  int cropSystemEntry, int monteCarloFlag, int /*regionFlagAgain*/, int simYear,
                                  const char* rowText8, int /*value18*/, int runTypeArg, int sampleIndex,
                                  int rowValue23, int noDroughtPasses, const char* countryText, int facilityValue,
                                  int quiet, int pass, int yieldMode, char* fluxFileNames, const char* yieldTableName,
                                  int fluxFileEntry, int field, const char* batchRoot) {
    FieldYearArgs args{runControl,   regionFlag,     cellVariant,    cropSystemArea, cropSystemCode,
                       rowValue11,   rowValue12,     cellNumber,     cropSystemEntry, monteCarloFlag,
                       simYear,      rowText8,       runTypeArg,     sampleIndex,    rowValue23,
                       noDroughtPasses, countryText, facilityValue,  quiet,          pass,
                       yieldMode,    fluxFileNames,  yieldTableName, fluxFileEntry,  field,
                       batchRoot};
    // Owns every file of the year: whatever way the year ends, they close.
    FieldYearContext context;

    if (const int code = SetUpFieldYear(args, context); code != 0) return code;
    for (julianDay = 1; julianDay <= vesk::kDaysPerYear; ++julianDay) {
        if (!RunFieldYearDay(args, context)) break;
    }
    return FinishFieldYear(args, context);
}

int modelClass::SetUpFieldYear(FieldYearArgs& args, FieldYearContext& ctx) {
    char path[kPathLength];

    // 1. Unit system.
    vesk::FormatPath(path, sizeof path, "%sResult\\inter\\UnitSystem", "\\ManureVESK\\");
    {
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
        if (!file) vesk::FileError(0, path);
        unitSystem = vesk::ReadIntOrFail(file.get(), path, "the unit system");
    }
    currentCrop = 1;

    // 2. Result folders (site and batch runs).
    vesk::FormatPath(ctx.recordFolder, sizeof ctx.recordFolder, "%s\\RECORD\\Site", kResultRoot);
    vesk::FormatPath(ctx.livestockFolder, sizeof ctx.livestockFolder, "%s", ctx.recordFolder);
    vesk::FormatPath(ctx.fieldFolder, sizeof ctx.fieldFolder, "%s\\RECORD\\Site\\FarmField_%d", kResultRoot, args.field);
    if (args.regionFlag == 0) {
        if (args.runType == 1) {
            vesk::FormatPath(ctx.fieldFolder, sizeof ctx.fieldFolder, "%s\\CropSystem\\Field_%d", args.batchRoot,
                          args.field);
            vesk::FormatPath(ctx.livestockFolder, sizeof ctx.livestockFolder, "%s\\LivestockSystem", args.batchRoot);
            vesk::platform::MakeDirectories(ctx.fieldFolder);
            vesk::platform::MakeDirectories(ctx.livestockFolder);
        } else {
            vesk::platform::MakeDirectories(ctx.fieldFolder);
        }
    }
    vesk::FormatPath(ctx.fieldInputFolder, sizeof ctx.fieldInputFolder, "%s\\FarmCrop_%d", "\\ManureVESK\\RESULT\\INPUTS",
                  args.field);

    // 3. Run options.
    for (int k = 1; k < vesk::kMonteCarloSlots; ++k) mcDeviation[k] = 0.0f;
    runType = args.runType;
    regionDaySeriesOn = 0;
    monitorMode = 0;

    // 4. Regional run description.
    if (args.regionFlag == 1) {
        year = args.simYear;
        if (args.monteCarloFlag == 0) {
            ReadRegionInput(args, ctx);
        } else {
            regionDaySeriesOn = 0;
            monitorMode = 1;
            monitorTitle2[0] = '\0';
        }
    }

    // 5. Site Monte Carlo sample.
    if (args.regionFlag == 0 && IsSiteMonteCarloSample(runType)) ReadSiteMonteCarloInput();

    // 6 and 7. Site and climate.
    ReadSiteFile(args.regionFlag, args.runType);
    ReadClimateFileNames(args.yieldMode);
    ctx.climateDataType = ReadAnnualClimate(args.regionFlag, args.pass, args.yieldMode);

    // 8. The year's daily climate file: in year 2 of a yield run the dry,
    // mid or wet year, and the mid year for the drought passes.
    int climateSlot = 0;
    if (args.yieldMode == 1 && year == 2) climateSlot = args.pass <= 3 ? args.pass : 2;
    vesk::FormatPath(ctx.dailyClimatePath, sizeof ctx.dailyClimatePath, "%s\\INPUTS\\%s", kResultRoot,
                  dailyClimateFileName[climateSlot]);

    // 9. The drought start day of a yield run; the annual crop report the
    // other runs keep is opened with the year's other result files below.
    const bool keepsCropReport = args.runType == 1 || (args.regionFlag == 0 && args.yieldMode != 1);
    if (!keepsCropReport && args.yieldMode == 1) {
        vesk::FormatPath(path, sizeof path, "%s\\YieldPrediction", kInterFolder);
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
        if (!file) vesk::FileError(0, path);
        int values[4] = {};
        for (int& v : values) v = vesk::ReadIntOrFail(file.get(), path, "a yield prediction setting");
        SkipWords(file.get(), path, 1, "the yield prediction name");
        ctx.droughtStartDay = values[3];
    }

    // 10. The soil as the facility years need it.
    ReadSoilProfile(args.regionFlag, 0, 0);

    // 13. Farm crop table: read before the farm's years write anything, as
    // it does not depend on them.
    vesk::FormatPath(path, sizeof path, "%s\\ManureFieldCrops", kInterFolder);
    {
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
        if (!file) vesk::FileError(0, path);
        const int count = vesk::ReadIntOrFail(file.get(), path, "the number of crop fields");
        if (count < 0 || count > vesk::kMaxFarmFields) {
            vesk::InputDataError(path, "the number of crop fields " + std::to_string(count) + " is outside 0 to " +
                                           std::to_string(vesk::kMaxFarmFields));
        }
        ctx.farmCropCount = count;
        for (int i = 1; i <= count; ++i) {
            const std::string line = "line " + std::to_string(i + 1);
            vesk::ReadIntOrFail(file.get(), path, line + ": the first whole number");
            vesk::ReadIntOrFail(file.get(), path, line + ": the second whole number");
            ctx.farmCropArea[i] = vesk::ReadFloatOrFail(file.get(), path, line + ": the crop area");
            ctx.farmCropManureShare[i] = vesk::ReadFloatOrFail(file.get(), path, line + ": the manure share");
            // The field's share of the farm's manure is area / share a hectare.
            if (ctx.farmCropArea[i] < 0.0f || ctx.farmCropManureShare[i] < 0.0f) {
                vesk::InputDataError(path, line + ": a crop area or manure share is negative");
            }
        }
    }

    // 11. Livestock report: one file per year collects every field.
    vesk::FormatPath(path, sizeof path, "%s\\AnnualReport_LivestockSystem_yr%d.txt", ctx.livestockFolder, year);
    ctx.livestockReport = ResultFile::OpenOrExit(path, args.field == 1 ? kCreate : kAppend);

    // 12. The farm's livestock and manure-chain years. The farm is the same
    // for every field, so only the first field's years draw its monitor.
    // They write the farm's files as they go and run on this object before
    // the field's own reset, so the field's soil, crop and event inputs,
    // read after that reset, are checked only after the farm's files.
    {
        const bool drawFarm = args.quiet == 0 && args.field == 1 && args.regionFlag == 0;
        vesk::ScopedFarmMonitor farmMonitor(drawFarm ? args.runControl : nullptr, args.cropSystemCode);
        vesk::FacilityWorkingValues working;
        SimulateLivestockYear(year, args.regionFlag, ctx.livestockReport.get(), ctx.dailyClimatePath, working,
                              args.cropSystemArea, args.runType, args.facilityValue, layerCount, ctx.livestockFolder,
                              args.field, ctx.recordFolder, 0);
        SimulateManureChainYear(year, args.regionFlag, ctx.dailyClimatePath, working, args.cropSystemArea,
                                args.runType, args.facilityValue, ctx.livestockReport.get(), ctx.livestockFolder,
                                args.field, ctx.recordFolder, 0, &ctx.climateRecord);
    }

    // 14. The field's own year starts here.
    InitModelState(2);

    // 15. Screen monitor frame.
    if (args.regionFlag == 1) ExactSnprintf(siteName, sizeof siteName, "%d", args.cellNumber);
    if (args.quiet == 0) {
        if (args.regionFlag == 1) {
            ShowMonitorYear(args.runControl, monitorTitle1, monitorTitle2, siteName, args.regionFlag,
                            args.monteCarloFlag == 1 ? args.cropSystemEntry : year);
        } else {
            ShowMonitorYear(args.runControl, "None", "None", siteName, args.regionFlag, year);
        }
    }

    // 16. The farm's manure delivery of the year, read one line a day.
    vesk::FormatPath(path, sizeof path, "%s\\FarmManureToField_%d", kInterFolder, year);
    ctx.farmManure = vesk::platform::OpenUniqueFile(path, "r");
    if (!ctx.farmManure) vesk::FileError(0, path);

    // 17 to 19. The year's soil profile and the depth indices.
    ReadSoilProfile(args.regionFlag, args.cellVariant, args.monteCarloFlag);
    SumSocByDepth(layerLabileMicrobeC, layerResistantMicrobeC);
    topLayerIndex = 1;
    layerIndex5cm = LayerIndexAtDepth(0.05f, layerDepth, layerCount);
    layerIndex10cm = LayerIndexAtDepth(0.1f, layerDepth, layerCount);
    layerIndex20cm = LayerIndexAtDepth(0.2f, layerDepth, layerCount);
    layerIndex30cm = LayerIndexAtDepth(0.3f, layerDepth, layerCount);
    layerIndex40cm = LayerIndexAtDepth(0.4f, layerDepth, layerCount);
    layerIndex50cm = LayerIndexAtDepth(0.5f, layerDepth, layerCount) - 1;

    // 21.
    for (int i = 1; i <= layerCount; ++i) layerPH[i] = soilPH;

    // The year's own result files are laid, and the next year's carry-over
    // files removed, only once every input the set-up reads has been read and
    // checked, so that a refused run leaves the previous run's results whole.
    // A year that ends early still lays them, as any year does: empty daily
    // files, and no carry-over left from last run for the next year to run on
    // silently. Gives back the set-up's result.
    const auto layYearResults = [&](int code) {
        RemoveCarryOverTargets(args.simYear, args.regionFlag, args.cellVariant);
        if (keepsCropReport) {
            vesk::FormatPath(path, sizeof path, "%s\\AnnualReport_CroppingSystem_Yr%d.txt", ctx.fieldFolder, year);
            ctx.cropReport = ResultFile::OpenOrExit(path, kCreate);
        }
        OpenDailyResultFiles(args, ctx);
        return code;
    };

    // 22. Crop and management readers; a missing event file ends the year.
    if (const int code = ReadFloodFile(args.regionFlag, ctx.fieldInputFolder); code != 0) return layYearResults(code);
    ReadCropFiles(args.regionFlag, ctx.databaseFormat, ctx.fieldInputFolder);
    if (year == 1 && ((args.regionFlag == 1 && standingCropFlag == 1) || (args.regionFlag == 0 && runType == 3))) {
        SetStandingCropFirstYear(args.regionFlag, ctx.databaseFormat, ctx.fieldInputFolder);
    }
    iniDeepWater = deepWaterPool;
    // The surface stores the year starts with, every year: the carry-over file brings them.
    iniSnow = snowpack;
    iniLeafWater = leafWater;
    iniPondWater = pondWater;
    ReadIrrigationFile(args.regionFlag, args.noDroughtPasses, ctx.fieldInputFolder);
    if (const int code = ReadTillageFile(ctx.fieldInputFolder); code != 0) return layYearResults(code);
    if (const int code = ReadFertilizerFile(args.regionFlag, ctx.fieldInputFolder); code != 0) {
        return layYearResults(code);
    }
    if (const int code = ReadManureFile(ctx.fieldInputFolder); code != 0) return layYearResults(code);
    if (const int code = ReadGrazingFile(ctx.fieldInputFolder); code != 0) return layYearResults(code);
    if (const int code = ReadCutFile(ctx.fieldInputFolder); code != 0) return layYearResults(code);
    ReadPlasticFile(ctx.fieldInputFolder);

    // 23. Fertigation: one line a day, after a heading line.
    if (fertilizerCount == -1) {
        ctx.fertigation = vesk::platform::OpenUniqueFile(fertigationFileName, "r");
        if (!ctx.fertigation) {
            // One there that cannot be opened now is not missing.
            vesk::RequireNotThere(fertigationFileName);
            // The designed message, and which file named the missing one.
            char text[2 * kPathLength + 60];
            ExactSnprintf(text, sizeof text, "%s not found (the fertigation file of %s\\fert-%d)",
                          fertigationFileName, ctx.fieldInputFolder, year);
            vesk::platform::MessageBox(text, "Error Message");
            return layYearResults(vesk::kFieldYearIncomplete);
        }
        // The heading line is dropped whole, however long.
        vesk::SkipLines(ctx.fertigation.get(), 1);
    }

    // 24 and 25. Daily climate and water table.
    // The chain year has just read the same file whole: its lines are taken
    // from its record, and the file is opened only if the days go past it.
    ctx.climateLinesTaken = 0;
    if (ctx.climateRecord.lines == 0 || std::strcmp(ctx.climateRecord.path, ctx.dailyClimatePath) != 0) {
        ctx.climateRecord.lines = 0;
        OpenDailyClimate(ctx, 0);
    }
    if (waterRegime == 2) {
        vesk::FormatPath(path, sizeof path, "%s\\Inputs\\WaterTable", kResultRoot);
        ctx.waterTable = vesk::platform::OpenUniqueFile(path, "r");
        if (!ctx.waterTable) vesk::FileError(0, path);
    }

    // 20, with 9's report and the carry-over removal.
    layYearResults(0);

    // 26.
    hourlyWaterInit = 1.0f;
    if (year == 1) soilCarryD = 0.0f;
    julianDay = 0;
    return 0;
}

void modelClass::ReadRegionInput(FieldYearArgs& args, FieldYearContext& ctx) {
    char path[kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\INTER\\region_input", kResultRoot);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) {
        const int error = errno;
        vesk::platform::FatalExit(std::string("Can not open file veskdata\\inter\\region: ") + std::strerror(error));
    }
    std::FILE* f = file.get();

    for (int i = 0; i < 3; ++i) vesk::ReadIntOrFail(f, path, "line 1");
    vesk::ReadWordOrFail(f, ctx.databaseName, sizeof ctx.databaseName, path, "the database name");
    if (char* comma = std::strchr(ctx.databaseName, ',')) *comma = '\0';
    SkipWords(f, path, 2, "line 3");
    SkipWords(f, path, 1, "line 4");
    vesk::ReadWordOrFail(f, ctx.scenarioName, sizeof ctx.scenarioName, path, "the scenario name");
    vesk::ReadIntOrFail(f, path, "line 6");
    for (int i = 0; i < 3; ++i) vesk::ReadFloatOrFail(f, path, "line 7");
    vesk::ReadIntOrFail(f, path, "line 8");
    regionDaySeriesOn = vesk::ReadIntOrFail(f, path, "the day series switch") != 0 ? 1 : 0;
    ctx.regionYears = vesk::ReadIntOrFail(f, path, "the number of years");
    regionStartYear = vesk::ReadIntOrFail(f, path, "the start year");
    monitorMode = vesk::ReadIntOrFail(f, path, "the screen monitor mode");
    vesk::ReadIntOrFail(f, path, "line 13");
    ctx.databaseFormat = vesk::ReadIntOrFail(f, path, "the database format");
    for (int i = 15; i <= 17; ++i) vesk::ReadIntOrFail(f, path, "lines 15 to 17");
    ctx.simulationOption = vesk::ReadIntOrFail(f, path, "the simulation option");
    static_assert(kRegionInputLines == 19);
    args.yieldMode = vesk::ReadIntOrFail(f, path, "the drought mode");
}

void modelClass::ReadSiteMonteCarloInput() {
    char path[kPathLength];
    vesk::FormatPath(path, sizeof path, "%s\\Inter\\SiteMCinput", kResultRoot);
    // The year-end row reads the same file with the same checks, so a sample
    // it cannot print is refused here, before the year runs.
    const vesk::SiteSampleInput sample = vesk::ReadSiteSampleInput(path);
    for (int i = 0; i < sample.count; ++i) mcDeviation[sample.numbers[i]] = sample.values[i];
    mcAccumStartDay = sample.accumStartDay;
    mcAccumEndDay = sample.accumEndDay;
}

void modelClass::OpenDailyResultFiles(const FieldYearArgs& args, FieldYearContext& ctx) {
    if (args.regionFlag != 0) return;
    const auto open = [&](int i, const char* format, const char* folder, const char* kind) {
        char path[kPathLength];
        if (kind == nullptr) {
            vesk::FormatPath(path, kPathLength, format, folder, year, "csv");
        } else {
            vesk::FormatPath(path, kPathLength, format, folder, year, kind, "csv");
        }
        ctx.daily[i] = ResultFile::OpenOrExit(path, kCreate);
        ctx.dailyBuffers[i].Attach(ctx.daily[i].get());
    };
    if (args.yieldMode != 1) {
        if (recordDaily != 1) return;
        static constexpr const char* kNames[vesk::kDailyFileCount] = {
            "%s\\Day_Climate_%d.%s", "%s\\Day_SoilC_%d.%s",         "%s\\Day_SoilWater_%d.%s",
            "%s\\Day_SoilN_%d.%s",   "%s\\Day_Graze_%d.%s",         "%s\\Day_FieldManage_%d.%s",
            "%s\\Day_SoilClimate_%d.%s", "%s\\Day_FieldCrop_%d.%s", "%s\\Day_SoilP_%d.%s",
            "%s\\Day_SoilMicrobe_%d.%s"};
        for (int i = 0; i < vesk::kDailyFileCount; ++i) open(i, kNames[i], ctx.fieldFolder, nullptr);
        ctx.dailyFilesOpen = true;
        return;
    }
    if (year != 2 || args.pass < 1 || args.pass > 3 || args.noDroughtPasses != 0) return;
    static constexpr const char* kYearKinds[] = {"dry", "mid", "wet"};
    const char* kind = kYearKinds[args.pass - 1];
    // Straight in Record\Site, where the desktop's drought chart reads them.
    vesk::platform::MakeDirectories(ctx.recordFolder);
    open(vesk::kDaySoilClimate, "%s\\Day_SoilClimate_%d_%s.%s", ctx.recordFolder, kind);
    open(vesk::kDayFieldCrop, "%s\\Day_FieldCrop_%d_%s.%s", ctx.recordFolder, kind);
    ctx.yieldDailyFilesOpen = true;
}

void modelClass::OpenDailyClimate(FieldYearContext& ctx, int linesRead) {
    ctx.dailyClimate = vesk::platform::OpenUniqueFile(ctx.dailyClimatePath, "r");
    if (!ctx.dailyClimate) vesk::FileError(0, ctx.dailyClimatePath);
    // Past the lines that were taken from the record, read as they were.
    for (int k = 1; k <= linesRead; ++k) {
        ReadDailyClimateLine(ctx.dailyClimate.get(), ctx.dailyClimatePath, k, nullptr);
    }
}

void modelClass::ReadDayClimateLine(const FieldYearArgs& args, FieldYearContext& ctx) {
    if (!ctx.dailyClimate && ctx.climateLinesTaken < ctx.climateRecord.lines) {
        const float* values = ctx.climateRecord.line[static_cast<std::size_t>(ctx.climateLinesTaken)].values;
        float* const members[] = {&dayTMean,     &dayTMax,          &dayTMin,      &dayRain,
                                  &dayRadiation, &dayClimateValue7, &dayWindSpeed, &dayHumidity};
        for (int k = 0; k < 8; ++k) *members[k] = values[k];
    } else {
        if (!ctx.dailyClimate) OpenDailyClimate(ctx, ctx.climateLinesTaken);
        ReadDailyClimateLine(ctx.dailyClimate.get(), ctx.dailyClimatePath, julianDay, nullptr);
    }
    ++ctx.climateLinesTaken;
    if (dayRadiation <= 0.0f) dayRadiation = 0.01f;
    if (erosionOn == 1) dayMaxHalfHourRain = dayRain / 5.0f;

    // 6. Drought passes of a yield run.
    if (args.yieldMode == 1 && args.pass >= 4 && args.pass <= 9) {
        const int window = kDroughtDays[args.pass - 4];
        const long long windowEnd = static_cast<long long>(ctx.droughtStartDay) + window;  // any start day
        if (julianDay >= ctx.droughtStartDay && julianDay < windowEnd) dayRain = 0.0f;
    }

    // 7. Plastic film or cover.
    if (plasticEventCount > 0 && coverOn == 1) {
        if (plasticCoverKind == 0) {
            dayTMean += 5.0f;
            dayTMax += 5.0f;
            dayTMin += 5.0f;
            dayWindSpeed = 0.0f;
            dayRain = 0.0f;
        } else if (plasticCoverKind == 1) {
            dayWindSpeed = 0.0f;
        }
    }

    yrWindSum += dayWindSpeed;
    if (lateralInfluxIndex > 1.0f && dayRain > 0.0f) dayRain *= lateralInfluxIndex;

    // 10. Damage codes travel in the precipitation column.
    dayCropDamage = 0.0f;
    dayCropKill = 0.0f;
    if (dayRain == 999.0f) {
        dayCropKill = 1.0f;
        dayRain = 0.0f;
    } else if (dayRain > 888.0f && dayRain < 888.9f) {
        dayCropDamage = dayRain - 888.0f;
        dayRain = 0.0f;
    }

    dayRain *= 0.01f;  // cm to m

    float shiftT = 0.0f;
    float changeP = 0.0f;
    if (IsSiteMonteCarloSample(runType)) {
        shiftT = mcDeviation[1];
        changeP = mcDeviation[2];
    }
    if (dayTMax < dayTMin) std::swap(dayTMax, dayTMin);
    dayTMean += shiftT;
    dayTMax += shiftT;
    dayTMin += shiftT;
    dayRain *= 1.0f + changeP;

    dayGroundRain = dayRain;
    rainHours = dayGroundRain <= 0.0001f ? 0.0f : dayGroundRain / 0.005f;
    yrMeanTemp += dayTMean / 365.0f;
    yrPrecipitation += dayRain;
}

bool modelClass::RunFieldYearDay(const FieldYearArgs& args, FieldYearContext& ctx) {
    RunControl* control = args.runControl;

    // 1. Run state: stop before the day, or wait while paused. A stop
    // pressed during the pause ends the pause; the day that was waiting still
    // runs, and the stop is honoured before the next one.
    if (control != nullptr) {
        if (control->runState == 1) return false;
        while (control->runState == 2) {
            if (!vesk::platform::DispatchPendingMessage() && !vesk::platform::WaitForMessage()) {
                vesk::platform::FatalExit("The run is paused and nothing can resume it");
            }
        }
    }

    // 2 and 3.
    ResetDailyFluxes();
    for (int i = 1; i <= layerCount; ++i) {
        if (julianDay > 1) layerWaterContent[i] = layerWater[i];
        dayIniSoilWater += layerIce[i] / 10000.0f + static_cast<float>(layerWaterContent[i]);
    }
    dayIniSurfaceWater = snowpack + pondWater + leafWater + runoffStore;
    RecordDayStartSoilPools();

    // 4. Manure effect lasts 60 days.
    if (manureEffectOn == 1) {
        ++daysSinceManure;
    } else {
        daysSinceManure = 0;
    }
    if (daysSinceManure > 60) manureEffectOn = 0;

    // 5 to 15.
    ReadDayClimateLine(args, ctx);

    // 16. Runoff and erosion.
    if (erosionOn == 1) {
        RunoffErosionDay(args.regionFlag, args.cropSystemArea, args.facilityValue);
        dayCurveNumberRunoff *= 0.001f;
    }

    // 17. Fertigation.
    if (fertilizerCount == -1) {
        int dayNumber = 0;
        const int n = std::fscanf(ctx.fertigation.get(), "%d %f %f %f %f %f %f %f %f", &dayNumber, &dayIrrigation,
                                  &dayFertigationValues[0], &dayFertigationValues[1], &dayFertigationValues[2],
                                  &dayFertigationValues[3], &dayFertigationValues[4], &dayFertigationValues[5],
                                  &dayFertigationValues[6]);
        const bool whole = n == 9 && vesk::AtLineEnd(ctx.fertigation.get());
        vesk::RequireReadable(ctx.fertigation.get(), fertigationFileName);
        if (!whole || dayNumber != julianDay) {
            char text[kPathLength + 40];
            ExactSnprintf(text, sizeof text, "Error at day %d if file %s", julianDay, fertigationFileName);
            vesk::platform::FatalExit(text);
        }
        if (fertilizerMode == 111) dayIrrigation *= 0.01f;
        if (fertilizerMode == 999) dayIrrigation *= dayPET;
    }

    // 18 to 24. Management.
    ApplyIrrigation(args.regionFlag, dayPET);
    ApplyManure(args.facilityValue, args.regionFlag, ctx.farmCropCount, ctx.farmCropArea, ctx.farmCropManureShare,
                args.field, ctx.farmManure.get());
    microbialIndex = std::min(soilMicrobialIndex, 1.0f);
    if (grazingEventCount > 0) ApplyGrazing();
    if (cutEventCount > 0) ApplyPlantCut();
    UpdatePlasticCover();
    ctx.tillageFactor = ApplyTillage(ctx.tillageState, layerLabileMicrobeC, layerResistantMicrobeC, ctx.tillageFactor);
    if (fertilizerStoreOn > 0) ++fertilizerStoreOn;
    ApplyFertilizer();
    IncorporateSurfaceLitter();
    DailySoilFactors();

    // 26, then 25: a snow day turns its own precipitation into snow (none of
    // it may carry on as rain) while the hours carried in still fall as rain.
    SnowpackDay();
    rainHours = vesk::CarryRainHours(rainHours, julianDay, ctx);

    // 27 to 30. Wet events, water table, temperatures, PET.
    if (waterRegime == 0) UpdateWetEvent(args.regionFlag);
    if (waterRegime == 3) WaterTableRecession();
    if (floodLayerIndex <= 1) {
        ++wetEventDays;
        ++surfaceWaterDays;
    } else {
        wetEventDays = 0;
        if (surfaceWaterDays > 0) surfaceWaterDays = std::max(surfaceWaterDays - 2, 0);
    }
    SaturateBelowWaterTable();
    ctx.waterDayTotal = 0;
    if (surfaceWaterDays > 0) SurfaceWaterTemperature();
    ctx.EnterPart(vesk::DayPart::kHeat);
    SoilTemperatureDay();
    ctx.EnterPart(vesk::DayPart::kRest);
    dayPET = PenmanMonteithPET(ctx.climateDataType);

    // 31 to 36. Crops.
    RunCropDay(args.regionFlag);

    // 37 and 38. Hourly soil water and the water table.
    ctx.EnterPart(vesk::DayPart::kWater);
    SoilWaterHourly(dayPotentialEvaporation / 24.0f, layerWaterStepArray, ctx.waterDayTotal, args.yieldMode,
                    ctx.droughtStartDay, args.pass, args.regionFlag, args.cropSystemArea, args.facilityValue);
    UpdateWaterTable(ctx.waterTable.get());
    ClearLayerWaterStepArray();
    DailyWaterTotals(ctx.waterDayTotal);
    ctx.EnterPart(vesk::DayPart::kRest);

    // 39 and 40. Soil biogeochemistry.
    SoilAmmoniaVolatilization();
    ctx.EnterPart(vesk::DayPart::kNitrogen);
    SoilCarbonNitrogenDay(layerCount, layerCount, ctx.tillageFactor, 0.02f, 0.05f);
    ctx.EnterPart(vesk::DayPart::kRest);
    RedoxPoolTransfer();
    ctx.EnterPart(vesk::DayPart::kDecomposition);
    DecomposeLayers(layerCount, layerCount, ctx.tillageFactor, ctx.tillageState, profileNO3, profileNH4, profileNH3,
                    profileNO2, profileUrea, profileNO, profileN2O, profileN2);
    ctx.EnterPart(vesk::DayPart::kRest);
    if (layerEhHour[1] > 0.0f) {
        if (ch4Variant == 1) {
            UplandMethaneOxidationB();
        } else {
            UplandMethaneOxidation();
        }
    }

    // 41.
    dayEndSoilWater = 0.0f;
    daySoilCO2 = 0.0f;
    for (int i = 1; i <= layerCount; ++i) dayEndSoilWater += layerIce[i] / 10000.0f + static_cast<float>(layerWater[i]);

    // 42. Anaerobic events.
    if (wetEvent == 1) {
        if (layerTexture[1] >= 12 && paddyRice == 0 && deepWaterRice == 0 && crop46Planted == 0) {
            if (floodLayerIndex <= layerCount) SoilRedoxPotential();
            dayCH4Flux = AnaerobicOrganicSoil(
                args.regionFlag, layerCount, layerTemp, layerClay, floodCount, wetEventDays, cropRootC, layerCount,
                layerEhHour, 0.0f, cropCH4Transport, landUse, 0.0f, 0.0f, &daySoilCO2, 0.0f, wetEvent,
                layerVeryLabileLitterC, layerLabileLitterC, layerResistantLitterC, layerTexture, cnVeryLabileLitter,
                cnLabileLitter, cnResistantLitter, microbialIndex, layerCH4, floodLayerIndex, waterTableDepth, 0.0f,
                layerDOC, layerNH4, &dayCH4Production, &dayCH4Oxidation, &dayPlantCH4, layerWfps, 0.0f, &dayCH4Flux,
                layerAnaerobicFractionHour, floodLeakFactor, layerDepth, 0.0f, 0.0f, layerCO2);
        } else if (floodLayerIndex <= 0) {
            SoilRedoxPotential();
            AnaerobicEventSoil(
                args.regionFlag, layerCount, layerTemp, layerClay, floodCount, wetEventDays, cropRootC, layerCount,
                layerEhHour, 0.0f, cropCH4Transport, landUse, 0.0f, 0.0f, &daySoilCO2, 0.0f, wetEvent,
                layerVeryLabileLitterC, layerLabileLitterC, layerResistantLitterC, layerTexture, cnVeryLabileLitter,
                cnLabileLitter, cnResistantLitter, microbialIndex, layerCH4, floodLayerIndex, waterTableDepth, 0.0f,
                layerDOC, layerNH4, &dayCH4Production, &dayCH4Oxidation, &dayPlantCH4, layerWfps, 0.0f, &dayCH4Flux,
                layerAnaerobicFractionHour, floodLeakFactor, layerDepth, 0.0f, 0.0f, layerCO2, layerLabileHumadsC,
                layerResistantHumadsC, 0.0f, 0.0f, layerDayDOC, layerMethanogenIndex, waterRegime, layerSOCContent,
                0.0f, 0.0f, 0.0f, layerMethanogenH2, 0.0f, layerCO2CH4, layerDocCH4, layerSO4, 0.0f);
        }
    }

    // 43 to 45. Carbon exchange of the day.
    for (int i = 1; i <= layerCount; ++i) {
        daySoilCO2 += layerCO2[i];
        layerCO2[i] = 0.0f;
    }
    dayHeteroRespiration = daySoilCO2;
    // The crop's pools follow its N and hold only its growth (NPP), so what
    // it respires and exudes was fixed the same day: photosynthesis pays for
    // all of it, on days without growth too, and no crop carbon is made
    // from nothing. The exudate includes the roots' DOC of the wet-soil
    // methane steps above.
    dayPhotosynthesis = dayNPP + dayLeafRespiration + dayStemRespiration + dayRootRespiration + dayRootExudateC;
    dayEcoRespiration = dayHeteroRespiration + dayLeafRespiration + dayStemRespiration + dayRootRespiration;
    dayNEE = dayEcoRespiration - dayPhotosynthesis;
    monitorEh = layerEhHour[3];

    // 46 to 48.
    SoluteLeaching();
    dayEndDeepWater = deepWaterPool;
    if (julianDay == vesk::kDaysPerYear) endSoilWater = dayEndSoilWater;
    SumSoilPhosphorus(0, 0, 0, 0, 0, 0, 0);
    BookFloodWater();

    // 49. The day's results.
    ctx.EnterPart(vesk::DayPart::kFiles);
    if (ctx.dailyFilesOpen) {
        SumSocByDepth(layerLabileMicrobeC, layerResistantMicrobeC);
        auto file = [&](int which) { return ctx.daily[which].get(); };
        WriteDayClimate(file(vesk::kDayClimate), julianDay, siteName, year, dayTMean, dayRain, dayWindSpeed,
                        dayRadiation, dayHumidity);
        WriteDaySoilWater(file(vesk::kDaySoilWater), dayPET);
        WriteDaySoilClimate(file(vesk::kDaySoilClimate), dayPET);
        WriteDaySoilC(file(vesk::kDaySoilC));
        WriteDaySoilN(file(vesk::kDaySoilN));
        WriteDayGraze(file(vesk::kDayGraze));
        WriteDayFieldCrop(file(vesk::kDayFieldCrop));
        WriteDayFieldManage(file(vesk::kDayFieldManage));
        WriteDaySoilP(file(vesk::kDaySoilP));
        WriteDaySoilMicrobe(file(vesk::kDaySoilMicrobe));
    } else if (ctx.yieldDailyFilesOpen) {
        WriteDaySoilClimate(ctx.daily[vesk::kDaySoilClimate].get(), dayPET);
        WriteDayFieldCrop(ctx.daily[vesk::kDayFieldCrop].get());
    } else if (args.regionFlag == 1 && regionDaySeriesOn == 1 &&
               !(args.yieldMode == 1 && year == 2 && args.pass <= 3 && args.noDroughtPasses == 0)) {
        const int d = julianDay;
        seriesSoilCO2[d] = daySoilCO2;
        seriesN2O[d] = dayN2OFlux;
        seriesNO[d] = dayNOFlux;
        seriesCH4[d] = dayCH4Flux;
        seriesNH3[d] = dayNH3FluxSoil + dayNH3FluxOther;
        seriesNLeach[d] = dayNO3Leach;
        seriesCropC[d] = 0.0f;
        for (int i = 1; i <= 3; ++i) seriesCropC[d] += cropLeafC[i] + cropStemC[i] + cropGrainC[i];
        seriesSOCChange[d] = daySOCChange;
        seriesTranspiration[d] = dayTranspiration * 1000.0f;
        seriesEvaporation[d] = (daySoilEvaporation + dayPondEvaporation) * 1000.0f;
        seriesDrainage[d] = dayWaterLeaching * 1000.0f;
        seriesWaterInput[d] = (dayIrrigation + dayRain) * 1000.0f;
    }

    ctx.EnterPart(vesk::DayPart::kRest);

    // 50 and 51.
    if (args.quiet == 0) DrawMonitorDay(args.runControl, args.regionFlag, monitorMode, args.cropSystemCode);
    if (IsSiteMonteCarloSample(runType)) {
        if (julianDay >= mcAccumStartDay && julianDay <= mcAccumEndDay) AccumulateDayToYearB();
    } else {
        AccumulateDayToYear();
    }

    // 52. Let one of the caller's commands through.
    vesk::platform::DispatchPendingMessage();
    return true;
}

void modelClass::RunCropDay(int regionFlag) {
    dayPlantC = 0.0f;
    dayNPP = 0.0f;
    dayLeafRespiration = 0.0f;
    dayStemRespiration = 0.0f;

    // 32. First crop loop: planting, harvest, phenology and water demand.
    for (int i = 1; i <= cropCount; ++i) {
        if (cropDayCount[i] > 0) ++cropDayCount[i];
        if (cropCarriedOver[i] == 1 && julianDay == 1) InitializeCrop(regionFlag, 1, i);
        if (cropDayCount[i] == 0) CheckPlanting(regionFlag, i);
        if (cropDayCount[i] > 0) {
            ++cropStressDays[i];
            if (cropDayCount[i] - 1 == cropGrowingDays[i] && cropPerennial[i] == 0) HarvestCrop(regionFlag, i);
            if (julianDay == vesk::kDaysPerYear && cropGrowingDays[i] - cropDayCount[i] < 2 && cropPerennial[i] == 0) {
                HarvestCrop(regionFlag, i);
            }
            if (cropGrowing[i] == 1) {
                CropPhenology(i);
                CropWaterDemand(dayPET, i);
                cropYrWaterDemand[i] += cropWaterDemand[i];
                dayWaterDemand += cropWaterDemand[i];
            }
        }
        lastCropType46 = cropType[i] == 46 ? 1 : 0;
    }

    // 33. The crops' share of the water they asked for.
    dayWaterDemandTotal = dayWaterDemand;
    if (dayWaterDemand > 0.0f) {
        dayWaterUptake = CropWaterUptake(lastCropType46);
        dayWaterStress = std::clamp(dayWaterUptake / (dayWaterDemandTotal + 0.0000001f), 0.0f, 1.0f);
    } else {
        dayWaterUptake = 0.0f;
        dayWaterStress = 1.0f;
    }

    // 34. Second crop loop: growth, nitrogen, respiration, senescence.
    for (int i = 1; i <= cropCount; ++i) {
        cropWaterStress[i] = dayWaterStress;
        if (cropDayCount[i] > 0) {
            if (waterRegime >= 1 && floodOn == 1) {
                if (floodLayerIndex < layerCount) cropWaterStress[i] = 1.0f;
            } else if (wetEvent == 1 || (profileIce > 0.0f && layerTexture[1] >= 12)) {
                cropWaterStress[i] = 1.0f;
            }
            cropYrWaterStressSum[i] += cropWaterStress[i];
            if (cropDroughtKill[i] == 0) {
                CropPotentialGrowth(i);
                if (cropNDemand[i] > 0.0f) {
                    CropNitrogenUptake(i);
                } else {
                    cropNFromSoil[i] = 0.0f;
                }
                CropAmmoniaAbsorption(i);
                SumCropNitrogenGain(i);
                PartitionCropGrowth(i);
                UpdateRootingDepth(i);
            }
            cropYrNStressSum[i] += cropNStress[i];
            const float half = static_cast<float>(cropGrowingDays[i]) / 2.0f;
            growthPhaseFactor = 1.0f - std::fabs(static_cast<float>(cropDayCount[i]) - half) / half;
            if (static_cast<float>(cropDayCount[i]) > half) growthPhaseFactor += 0.5f;
            growthPhaseFactor = std::min(growthPhaseFactor, 1.0f);
            RootExudation(i);
        } else {
            cropNStress[i] = 1.0f;
            growthPhaseFactor = 1.0f;
            cropDayTranspiration[i] = 0.0f;
        }

        const float plantC = cropGrainC[i] + cropLeafC[i] + cropStemC[i] + cropRootC[i];
        dayPlantC += plantC;

        if (plantC > 0.0f && cropGrowing[i] == 1 && dayTMean > 0.0f) {
            const vesk::CropRespirationValues r = vesk::CropRespiration(
                cropType[i], landUse, cropGrowthIndex[i], dayTMean,
                {cropLeafC[i], cropStemC[i], cropRootC[i], cropGrainC[i]},
                {cropDayLeafGrowth[i], cropDayStemGrowth[i], cropDayRootGrowth[i], cropDayGrainGrowth[i]});
            cropLeafRespiration[i] = r.leaf;
            cropStemRespiration[i] = r.stem;
            cropRootRespiration[i] = r.root;
        } else {
            cropLeafRespiration[i] = 0.0f;
            cropStemRespiration[i] = 0.0f;
        }
        dayLeafRespiration += cropLeafRespiration[i];
        dayStemRespiration += cropStemRespiration[i];
        dayRootRespiration += cropRootRespiration[i];
        dayNPP += cropDailyGrowth[i];
        if (cropDailyGrowth[i] <= 0.0f) cropRootC[i] = std::max(cropRootC[i] - 0.05f * cropRootRespiration[i], 0.0f);
        if (dayPlantC > 0.0f) CropSenescence(i);
    }

    // 35. Kill and damage days of the climate file.
    if (dayCropKill > 0.0f) ApplyCropDamage(1, dayCropKill);
    if (dayCropDamage > 0.0f) ApplyCropDamage(2, dayCropDamage);

    // 36. Transpiration cannot exceed the day's potential.
    if (cropCount == 0) {
        dayCropTranspiration = 0.0f;
        dayPotentialEvaporation = dayPET;
    } else {
        for (int i = 1; i <= cropCount; ++i) {
            if (dayCropWaterUse > dayPET) {
                cropDayTranspiration[i] -= (dayCropWaterUse - dayPET) * cropDayTranspiration[i] / dayCropWaterUse;
                dayCropTranspiration = dayPET;
                dayPotentialEvaporation = 0.0f;
            } else {
                dayCropTranspiration = dayCropWaterUse;
                // The soil gets what the crop leaves of the day's PET. The
                // crop's growth-based water use can fall short of the water
                // it actually took up today (dayWaterUptake, the reported
                // transpiration); splitting against the smaller would let
                // evaporation and transpiration together exceed the PET.
                dayPotentialEvaporation = std::max(0.0f, dayPET - std::max(dayCropWaterUse, dayWaterUptake));
            }
        }
    }
}

int modelClass::FinishFieldYear(const FieldYearArgs& args, FieldYearContext& ctx) {
    // Y1 to Y3.
    ctx.dailyClimate.reset();
    ctx.waterTable.reset();
    static constexpr int kCloseOrder[] = {vesk::kDayClimate,   vesk::kDaySoilWater,   vesk::kDaySoilClimate,
                                          vesk::kDaySoilC,     vesk::kDaySoilN,       vesk::kDayGraze,
                                          vesk::kDayFieldCrop, vesk::kDayFieldManage, vesk::kDaySoilP,
                                          vesk::kDaySoilMicrobe};
    for (int which : kCloseOrder) ctx.daily[which].CloseOrExit();
    ctx.fertigation.reset();

    // Y4 to Y8.
    SumSocByDepth(layerLabileMicrobeC, layerResistantMicrobeC);
    WriteSoilCarryOver(args.regionFlag, args.cellVariant, ctx.regionYears);
    if (args.yieldMode != 1 && args.regionFlag == 0) {
        WriteAnnualFieldReport(ctx.cropReport.get(), ctx.livestockReport.get(), args.field, ctx.farmCropArea,
                               ctx.farmCropManureShare, ctx.fieldFolder);
    }
    if (args.monteCarloFlag == 1) {
        WriteMonteCarloRow(args.sampleIndex, args.cellNumber, args.cropSystemCode, args.field);
    }
    if (args.runType == 1) WriteBatchSummaryRow(args.sampleIndex, siteName, args.field);

    // Y9.
    if (args.regionFlag == 0 || ctx.regionYears > 1) {
        if (const int code = WriteCropCarryOver(args.regionFlag); code != 0) return code;
    }

    // Y10.
    if (args.regionFlag == 1) {
        if (args.cellVariant != 999 && (args.yieldMode != 1 || year == 2)) {
            WriteRegionalRows(args.cellVariant, args.cropSystemArea, args.cropSystemCode, args.rowValue11,
                              args.rowValue12, args.cellNumber, ctx.databaseName, ctx.scenarioName,
                              args.cropSystemEntry, year, regionStartYear, args.rowText8, 1, args.runType,
                              ctx.databaseFormat, args.rowValue23, args.noDroughtPasses, args.countryText,
                              args.facilityValue, args.yieldMode, args.pass, args.fluxFileNames, args.yieldTableName,
                              ctx.simulationOption, args.fluxFileEntry);
        }
    } else {
        if (const int code = AppendMultiYearWater(ctx.fieldFolder); code != 0) {
            return code;
        }
    }

    // Y11 and Y12.
    vesk::platform::DispatchPendingMessage();
    ctx.cropReport.CloseOrExit();
    ctx.livestockReport.CloseOrExit();
    ctx.farmManure.reset();
    return 0;
}

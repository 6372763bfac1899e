// Field-years per second on the bundled example site, and where the time of
// a field-year goes.
//
//   scripts/run-benchmarks.sh            (configures Release, builds, runs all)
//   scripts/run-benchmarks.sh --benchmark_filter=Part
//
// See bench/README.md for what each benchmark times.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "entry_points.h"
#include "engine_utilities.h"
#include "field_year.h"
#include "model_class.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace {

namespace fs = std::filesystem;

// A scratch drive holding the example's inputs, laid anew for each benchmark.
class ExampleDrive {
public:
    explicit ExampleDrive(bool recordDaily) {
        std::string pattern = (fs::temp_directory_path() / "vesk-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples/seattle-corn/drive", root_,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        vesk::platform::SetDriveRootOverride(root_);
        if (!recordDaily) SetDailyRecord(0);
    }
    ~ExampleDrive() {
        vesk::platform::SetDriveRootOverride(std::nullopt);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    ExampleDrive(const ExampleDrive&) = delete;
    ExampleDrive& operator=(const ExampleDrive&) = delete;

    const fs::path& Root() const { return root_; }

private:
    // The site file's third value switches the daily result files.
    void SetDailyRecord(int on) {
        const fs::path site = vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\site");
        std::FILE* in = std::fopen(site.c_str(), "r");
        char name[128];
        int years = 0, daily = 0;
        if (in == nullptr || std::fscanf(in, "%127s %d %d", name, &years, &daily) != 3) std::abort();
        std::string rest;
        for (int c; (c = std::fgetc(in)) != EOF;) rest += static_cast<char>(c);
        std::fclose(in);
        std::FILE* out = std::fopen(site.c_str(), "w");
        std::fprintf(out, "%s\n%d\n%d", name, years, on);
        std::fputs(rest.c_str(), out);
        std::fclose(out);
    }

    fs::path root_;
};

// Messages of the runs go nowhere.
struct QuietHost {
    QuietHost() { sink.SetEcho(false); }
    vesk::platform::HeadlessMessageSink sink;
    vesk::platform::ScopedMessageHost host{&sink};
};

// ---------------------------------------------------------------------------
// Whole field-years through the entry loops.

void RunYears(benchmark::State& state, bool recordDaily) {
    ExampleDrive drive(recordDaily);
    QuietHost quiet;
    vesk::ModelLinkArgs args;
    args.yearCount = 1;
    args.quiet = 1;
    for (auto _ : state) vesk::ModelLink(args);
    state.SetItemsProcessed(state.iterations());  // field-years
}

void BM_FieldYearWithDailyFiles(benchmark::State& state) { RunYears(state, true); }
void BM_FieldYearWithoutDailyFiles(benchmark::State& state) { RunYears(state, false); }

BENCHMARK(BM_FieldYearWithDailyFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldYearWithoutDailyFiles)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The field-year's set-up, as the entry loop makes it for year 1 of field 1.

vesk::FieldYearArgs ExampleFieldYearArgs() {
    const vesk::ModelLinkArgs a;
    vesk::FieldYearArgs args{};
    args.runControl = nullptr;
    args.regionFlag = a.regionFlag;
    args.cellVariant = a.cellVariant;
    args.cropSystemArea = a.cropSystemArea;
    args.cropSystemCode = a.cropSystemCode;
    args.rowValue11 = a.rowValue11;
    args.rowValue12 = a.rowValue12;
    args.cellNumber = a.cellNumber;
    args.cropSystemEntry = a.cropSystemEntry;
    args.monteCarloFlag = a.monteCarloFlag;
    args.simYear = 1;
    args.rowText8 = a.rowText8;
    args.runType = a.runType;
    args.sampleIndex = a.sampleIndex;
    args.rowValue23 = a.rowValue23;
    args.noDroughtPasses = a.noDroughtPasses;
    args.countryText = a.countryText;
    args.facilityValue = a.facilityValue;
    args.quiet = 1;
    args.pass = 1;
    args.yieldMode = a.yieldMode;
    args.fluxFileNames = a.fluxFileNames;
    args.yieldTableName = a.yieldTableName;
    args.fluxFileEntry = a.fluxFileEntry;
    args.field = 1;
    args.batchRoot = a.batchRoot;
    return args;
}

std::unique_ptr<modelClass> SetUpExampleYear(vesk::FieldYearArgs& args, vesk::FieldYearContext& context) {
    auto model = std::make_unique<modelClass>();
    model->year = 1;
    if (model->SetUpFieldYear(args, context) != 0) std::abort();
    return model;
}

// ---------------------------------------------------------------------------
// One year of the example's soil physics or soil biogeochemistry alone: the
// field-year's set-up, then only those steps of each day, in the day loop's
// order, on the year's real weather.

template <class Steps>
void RunDays(benchmark::State& state, Steps steps) {
    ExampleDrive drive(false);
    QuietHost quiet;
    for (auto _ : state) {
        state.PauseTiming();
        vesk::FieldYearArgs args = ExampleFieldYearArgs();
        vesk::FieldYearContext context;
        auto model = SetUpExampleYear(args, context);
        state.ResumeTiming();
        for (model->julianDay = 1; model->julianDay <= vesk::kDaysPerYear; ++model->julianDay) {
            model->ResetDailyFluxes();
            model->ReadDayClimateLine(args, context);
            steps(*model, context);
        }
    }
}

void BM_SoilPhysicsYear(benchmark::State& state) {
    RunDays(state, [](modelClass& m, vesk::FieldYearContext& context) {
        m.SnowpackDay();
        m.SoilTemperatureDay();
        m.dayPET = m.PenmanMonteithPET(context.climateDataType);
        m.dayPotentialEvaporation = m.dayPET;
        m.SoilWaterHourly(m.dayPotentialEvaporation / 24.0f, m.layerWaterStepArray, context.waterDayTotal, 0, 0, 1,
                          0, 0.0f, 1);
        m.ClearLayerWaterStepArray();
        m.DailyWaterTotals(context.waterDayTotal);
    });
}

void BM_SoilBiogeochemistryYear(benchmark::State& state) {
    RunDays(state, [](modelClass& m, vesk::FieldYearContext& context) {
        m.DailySoilFactors();
        m.SoilAmmoniaVolatilization();
        m.SoilCarbonNitrogenDay(m.layerCount, m.layerCount, 1.0f, 0.02f, 0.05f);
        m.RedoxPoolTransfer();
        m.DecomposeLayers(m.layerCount, m.layerCount, 1.0f, context.tillageState, m.profileNO3, m.profileNH4,
                          m.profileNH3, m.profileNO2, m.profileUrea, m.profileNO, m.profileN2O, m.profileN2);
        m.SoluteLeaching();
        m.AccumulateDayToYear();
    });
}

BENCHMARK(BM_SoilPhysicsYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoilBiogeochemistryYear)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The time split of a field-year. The whole year runs as the field-year
// driver runs it (set-up, the 365 days with crops, management and the daily
// files, the year end), so every part works on the state the real year gives
// it; only the steps of the benchmarked part are timed.

enum class Part {
    kHeat,           // the soil temperature day: 200 heat sweeps, freeze and thaw
    kWater,          // the 24 hourly water steps, the water table and the day's water totals
    kNitrogen,       // the 24 hourly nitrogen steps of every layer
    kDecomposition,  // decomposition of the organic pools of every layer
    kFiles,          // the ten daily result files
    kSetUp,          // inputs, the farm's livestock and manure-chain year, the year end's reports and carry-over
    kRest,           // every other step of the day: climate, management, crops, ammonia, redox, leaching, sums
    kWhole,          // all of the above
};

using Clock = std::chrono::steady_clock;

// Runs each step, timing those of one part.
class PartClock {
public:
    explicit PartClock(Part timed) : timed_(timed) {}

    template <class F>
    void operator()(Part part, F&& step) {
        if (timed_ != Part::kWhole && part != timed_) {
            step();
            return;
        }
        const Clock::time_point start = Clock::now();
        step();
        elapsed_ += Clock::now() - start;
    }

    double Seconds() const { return std::chrono::duration<double>(elapsed_).count(); }

private:
    Part timed_;
    Clock::duration elapsed_{};
};

// One day of the field-year driver's day loop (modelClass::RunFieldYearDay),
// step for step, with each step under its part. The run-state check, the
// screen monitor and the message pump are left out: a headless quiet run
// does nothing in them. CheckDayMirror below verifies that this day writes
// exactly the files the driver writes.
void MirroredDay(modelClass& m, const vesk::FieldYearArgs& args, vesk::FieldYearContext& ctx, PartClock& run) {
    const Part rest = Part::kRest;
    run(rest, [&] {
        m.ResetDailyFluxes();
        for (int i = 1; i <= m.layerCount; ++i) {
            if (m.julianDay > 1) m.layerWaterContent[i] = m.layerWater[i];
            m.dayIniSoilWater += m.layerIce[i] / 10000.0f + static_cast<float>(m.layerWaterContent[i]);
        }
        m.dayIniSurfaceWater = m.snowpack + m.pondWater + m.leafWater + m.runoffStore;
        if (m.manureEffectOn == 1) {
            ++m.daysSinceManure;
        } else {
            m.daysSinceManure = 0;
        }
        if (m.daysSinceManure > 60) m.manureEffectOn = 0;

        m.ReadDayClimateLine(args, ctx);
        if (m.erosionOn == 1) {
            m.RunoffErosionDay(args.regionFlag, args.cropSystemArea, args.facilityValue);
            m.dayCurveNumberRunoff *= 0.001f;
        }
        if (m.fertilizerCount == -1) {
            int dayNumber = 0;
            const int n = std::fscanf(ctx.fertigation.get(), "%d %f %f %f %f %f %f %f %f", &dayNumber,
                                      &m.dayIrrigation, &m.dayFertigationValues[0], &m.dayFertigationValues[1],
                                      &m.dayFertigationValues[2], &m.dayFertigationValues[3],
                                      &m.dayFertigationValues[4], &m.dayFertigationValues[5],
                                      &m.dayFertigationValues[6]);
            if (n != 9 || !vesk::AtLineEnd(ctx.fertigation.get()) || dayNumber != m.julianDay) std::abort();
            if (m.fertilizerMode == 111) m.dayIrrigation *= 0.01f;
            if (m.fertilizerMode == 999) m.dayIrrigation *= m.dayPET;
        }

        m.ApplyIrrigation(args.regionFlag, m.dayPET);
        m.ApplyManure(args.facilityValue, args.regionFlag, ctx.farmCropCount, ctx.farmCropArea,
                      ctx.farmCropManureShare, args.field, ctx.farmManure.get());
        m.microbialIndex = std::min(m.soilMicrobialIndex, 1.0f);
        if (m.grazingEventCount > 0) m.ApplyGrazing();
        if (m.cutEventCount > 0) m.ApplyPlantCut();
        m.UpdatePlasticCover();
        ctx.tillageFactor =
            m.ApplyTillage(ctx.tillageState, m.layerLabileMicrobeC, m.layerResistantMicrobeC, ctx.tillageFactor);
        if (m.fertilizerStoreOn > 0) ++m.fertilizerStoreOn;
        m.ApplyFertilizer();
        m.IncorporateSurfaceLitter();
        m.DailySoilFactors();

        m.SnowpackDay();
        m.rainHours = vesk::CarryRainHours(m.rainHours, m.julianDay, ctx);
        if (m.waterRegime == 0) m.UpdateWetEvent(args.regionFlag);
        if (m.waterRegime == 3) m.WaterTableRecession();
        if (m.floodLayerIndex <= 1) {
            ++m.wetEventDays;
            ++m.surfaceWaterDays;
        } else {
            m.wetEventDays = 0;
            if (m.surfaceWaterDays > 0) m.surfaceWaterDays = std::max(m.surfaceWaterDays - 2, 0);
        }
        m.SaturateBelowWaterTable();
        ctx.waterDayTotal = 0;
        if (m.surfaceWaterDays > 0) m.SurfaceWaterTemperature();
    });
    run(Part::kHeat, [&] { m.SoilTemperatureDay(); });
    run(rest, [&] {
        m.dayPET = m.PenmanMonteithPET(ctx.climateDataType);
        m.RunCropDay(args.regionFlag);
    });
    run(Part::kWater, [&] {
        m.SoilWaterHourly(m.dayPotentialEvaporation / 24.0f, m.layerWaterStepArray, ctx.waterDayTotal,
                          args.yieldMode, ctx.droughtStartDay, args.pass, args.regionFlag, args.cropSystemArea,
                          args.facilityValue);
        m.UpdateWaterTable(ctx.waterTable.get());
        m.ClearLayerWaterStepArray();
        m.DailyWaterTotals(ctx.waterDayTotal);
    });
    run(rest, [&] { m.SoilAmmoniaVolatilization(); });
    run(Part::kNitrogen, [&] { m.SoilCarbonNitrogenDay(m.layerCount, m.layerCount, ctx.tillageFactor, 0.02f, 0.05f); });
    run(rest, [&] { m.RedoxPoolTransfer(); });
    run(Part::kDecomposition, [&] {
        m.DecomposeLayers(m.layerCount, m.layerCount, ctx.tillageFactor, ctx.tillageState, m.profileNO3,
                          m.profileNH4, m.profileNH3, m.profileNO2, m.profileUrea, m.profileNO, m.profileN2O,
                          m.profileN2);
    });
    run(rest, [&] {
        if (m.layerEhHour[1] > 0.0f) {
            if (m.ch4Variant == 1) {
                m.UplandMethaneOxidationB();
            } else {
                m.UplandMethaneOxidation();
            }
        }
        m.dayEndSoilWater = 0.0f;
        m.daySoilCO2 = 0.0f;
        for (int i = 1; i <= m.layerCount; ++i) {
            m.dayEndSoilWater += m.layerIce[i] / 10000.0f + static_cast<float>(m.layerWater[i]);
        }
        if (m.wetEvent == 1) {
            if (m.layerTexture[1] >= 12 && m.paddyRice == 0 && m.deepWaterRice == 0 && m.crop46Planted == 0) {
                if (m.floodLayerIndex <= m.layerCount) m.SoilRedoxPotential();
                m.dayCH4Flux = m.AnaerobicOrganicSoil(
                    args.regionFlag, m.layerCount, m.layerTemp, m.layerClay, m.floodCount, m.wetEventDays,
                    m.cropRootC, m.layerCount, m.layerEhHour, 0.0f, m.cropCH4Transport, m.landUse, 0.0f, 0.0f,
                    &m.daySoilCO2, 0.0f, m.wetEvent, m.layerVeryLabileLitterC, m.layerLabileLitterC,
                    m.layerResistantLitterC, m.layerTexture, m.cnVeryLabileLitter, m.cnLabileLitter,
                    m.cnResistantLitter, m.microbialIndex, m.layerCH4, m.floodLayerIndex, m.waterTableDepth, 0.0f,
                    m.layerDOC, m.layerNH4, &m.dayCH4Production, &m.dayCH4Oxidation, &m.dayPlantCH4, m.layerWfps,
                    0.0f, &m.dayCH4Flux, m.layerAnaerobicFractionHour, m.floodLeakFactor, m.layerDepth, 0.0f, 0.0f,
                    m.layerCO2);
            } else if (m.floodLayerIndex <= 0) {
                m.SoilRedoxPotential();
                m.AnaerobicEventSoil(
                    args.regionFlag, m.layerCount, m.layerTemp, m.layerClay, m.floodCount, m.wetEventDays,
                    m.cropRootC, m.layerCount, m.layerEhHour, 0.0f, m.cropCH4Transport, m.landUse, 0.0f, 0.0f,
                    &m.daySoilCO2, 0.0f, m.wetEvent, m.layerVeryLabileLitterC, m.layerLabileLitterC,
                    m.layerResistantLitterC, m.layerTexture, m.cnVeryLabileLitter, m.cnLabileLitter,
                    m.cnResistantLitter, m.microbialIndex, m.layerCH4, m.floodLayerIndex, m.waterTableDepth, 0.0f,
                    m.layerDOC, m.layerNH4, &m.dayCH4Production, &m.dayCH4Oxidation, &m.dayPlantCH4, m.layerWfps,
                    0.0f, &m.dayCH4Flux, m.layerAnaerobicFractionHour, m.floodLeakFactor, m.layerDepth, 0.0f, 0.0f,
                    m.layerCO2, m.layerLabileHumadsC, m.layerResistantHumadsC, 0.0f, 0.0f, m.layerDayDOC,
                    m.layerMethanogenIndex, m.waterRegime, m.layerSOCContent, 0.0f, 0.0f, 0.0f, m.layerMethanogenH2,
                    0.0f, m.layerCO2CH4, m.layerDocCH4, m.layerSO4, 0.0f);
            }
        }

        for (int i = 1; i <= m.layerCount; ++i) {
            m.daySoilCO2 += m.layerCO2[i];
            m.layerCO2[i] = 0.0f;
        }
        m.dayHeteroRespiration = m.daySoilCO2;
        m.dayPhotosynthesis = m.dayNPP > 0.0f
                                  ? m.dayNPP + m.dayLeafRespiration + m.dayStemRespiration + m.dayRootRespiration
                                  : 0.0f;
        m.dayEcoRespiration =
            m.dayHeteroRespiration + m.dayLeafRespiration + m.dayStemRespiration + m.dayRootRespiration;
        m.dayNEE = m.dayEcoRespiration - m.dayPhotosynthesis;
        m.monitorEh = m.layerEhHour[3];

        m.SoluteLeaching();
        m.dayEndDeepWater = m.deepWaterPool;
        if (m.julianDay == vesk::kDaysPerYear) m.endSoilWater = m.dayEndSoilWater;
        m.SumSoilPhosphorus(0, 0, 0, 0, 0, 0, 0);
    });
    run(Part::kFiles, [&] {
        if (!ctx.dailyFilesOpen) return;
        m.SumSocByDepth(m.layerLabileMicrobeC, m.layerResistantMicrobeC);
        auto file = [&](int which) { return ctx.daily[which].get(); };
        m.WriteDayClimate(file(vesk::kDayClimate), m.julianDay, m.siteName, m.year, m.dayTMean, m.dayRain,
                          m.dayWindSpeed, m.dayRadiation, m.dayHumidity);
        m.WriteDaySoilWater(file(vesk::kDaySoilWater), m.dayPET);
        m.WriteDaySoilClimate(file(vesk::kDaySoilClimate), m.dayPET);
        m.WriteDaySoilC(file(vesk::kDaySoilC));
        m.WriteDaySoilN(file(vesk::kDaySoilN));
        m.WriteDayGraze(file(vesk::kDayGraze));
        m.WriteDayFieldCrop(file(vesk::kDayFieldCrop));
        m.WriteDayFieldManage(file(vesk::kDayFieldManage));
        m.WriteDaySoilP(file(vesk::kDaySoilP));
        m.WriteDaySoilMicrobe(file(vesk::kDaySoilMicrobe));
    });
    run(rest, [&] { m.AccumulateDayToYear(); });  // the example is no Monte Carlo sample
}

// One whole field-year (year 1 of field 1) with the mirrored day.
double MirroredFieldYear(Part timed) {
    PartClock run(timed);
    vesk::FieldYearArgs args = ExampleFieldYearArgs();
    vesk::FieldYearContext context;
    std::unique_ptr<modelClass> model;
    run(Part::kSetUp, [&] { model = SetUpExampleYear(args, context); });
    for (model->julianDay = 1; model->julianDay <= vesk::kDaysPerYear; ++model->julianDay) {
        MirroredDay(*model, args, context, run);
    }
    run(Part::kSetUp, [&] {
        if (model->FinishFieldYear(args, context) != 0) std::abort();
    });
    return run.Seconds();
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mirrored day stands for the driver's only while both write the same
// daily files; an empty text means they do.
std::string CheckDayMirror() {
    const fs::path folder = "ManureVESK/RESULT/RECORD/Site/FarmField_1";
    ExampleDrive driver(true);
    {
        QuietHost quiet;
        vesk::ModelLinkArgs args;
        args.yearCount = 1;
        args.quiet = 1;
        vesk::ModelLink(args);
    }
    ExampleDrive mirror(true);
    {
        QuietHost quiet;
        MirroredFieldYear(Part::kWhole);
    }
    int files = 0;
    for (const auto& entry : fs::directory_iterator(driver.Root() / folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Day_", 0) != 0) continue;
        ++files;
        if (ReadWhole(entry.path()) != ReadWhole(mirror.Root() / folder / name)) {
            return name + " of the mirrored day differs from the field-year driver's";
        }
    }
    if (files != vesk::kDailyFileCount) return "the driver wrote " + std::to_string(files) + " daily files";
    return std::string();
}

void BM_FieldYearPart(benchmark::State& state, Part part) {
    static const std::string mirrorFault = CheckDayMirror();
    if (!mirrorFault.empty()) {
        state.SkipWithError(mirrorFault.c_str());
        return;
    }
    ExampleDrive drive(true);
    QuietHost quiet;
    for (auto _ : state) state.SetIterationTime(MirroredFieldYear(part));
    state.SetItemsProcessed(state.iterations());  // field-years
}

// Each part's own time is only a share of the year that runs around it, so
// the parts run a fixed number of field-years instead of a minimum time.
constexpr int kPartFieldYears = 10;

void PartSettings(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(kPartFieldYears)->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(BM_FieldYearPart, heat, Part::kHeat)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, hourly_water, Part::kWater)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, hourly_nitrogen, Part::kNitrogen)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, decomposition, Part::kDecomposition)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, file_writing, Part::kFiles)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, setup_and_year_end, Part::kSetUp)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, rest_of_day, Part::kRest)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, whole, Part::kWhole)->Apply(PartSettings);

}  // namespace

BENCHMARK_MAIN();

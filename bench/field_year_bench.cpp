// Field-years per second on the bundled example site.
//
//   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_BUILD_BENCHMARKS=ON
//   cmake --build build-bench --target field_year_bench && build-bench/bench/field_year_bench

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "entry_points.h"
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

void RunYears(benchmark::State& state, bool recordDaily) {
    ExampleDrive drive(recordDaily);
    vesk::platform::HeadlessMessageSink sink;
    sink.SetEcho(false);
    vesk::platform::ScopedMessageHost host(&sink);
    vesk::ModelLinkArgs args;
    args.yearCount = 1;
    args.quiet = 1;
    for (auto _ : state) vesk::ModelLink(args);
    state.counters["field_years_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
}

// One year of the example's soil physics or soil biogeochemistry alone: the
// field-year's set-up, then only those steps of each day, in the day loop's
// order, on the year's real weather.
template <class Steps>
void RunDays(benchmark::State& state, Steps steps) {
    ExampleDrive drive(false);
    vesk::platform::HeadlessMessageSink sink;
    sink.SetEcho(false);
    vesk::platform::ScopedMessageHost host(&sink);
    for (auto _ : state) {
        state.PauseTiming();
        auto model = std::make_unique<modelClass>();
        model->year = 1;
        vesk::FieldYearArgs args{};
        args.cropSystemCode = "0";
        args.rowText8 = "None";
        args.countryText = "0";
        args.yieldTableName = "0";
        args.batchRoot = "";
        args.simYear = 1;
        args.pass = 1;
        args.field = 1;
        args.facilityValue = 1;
        args.quiet = 1;
        vesk::FieldYearContext context;
        if (model->SetUpFieldYear(args, context) != 0) std::abort();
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

void BM_FieldYearWithDailyFiles(benchmark::State& state) { RunYears(state, true); }
void BM_FieldYearWithoutDailyFiles(benchmark::State& state) { RunYears(state, false); }

BENCHMARK(BM_FieldYearWithDailyFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldYearWithoutDailyFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

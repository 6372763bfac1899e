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
#include <memory>
#include <string>

#include "entry_points.h"
#include "field_year.h"
#include "model_class.h"
#include "profile_nitrogen_hours.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace {

namespace fs = std::filesystem;

// What a benchmark's drive changes of the example: the daily files on or
// off, a longer run (the example's four years of weather, management and
// feedlot counts repeated), a deeper profile of the same 2 cm layers.
struct DriveLayout {
    bool recordDaily = true;
    int years = 0;   // 0: the example's
    int layers = 0;  // 0: the example's 25
};

// A scratch drive holding the example's inputs, laid anew for each benchmark.
class ExampleDrive {
public:
    explicit ExampleDrive(bool recordDaily) : ExampleDrive(DriveLayout{recordDaily}) {}
    explicit ExampleDrive(const DriveLayout& layout) {
        std::string pattern = (fs::temp_directory_path() / "vesk-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples/seattle-corn/drive", root_,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        vesk::platform::SetDriveRootOverride(root_);
        SetSite(layout.years, layout.recordDaily ? 1 : 0);
        if (layout.years > kExampleYears) RepeatYears(layout.years);
        if (layout.layers > 0) SetLayers(layout.layers);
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
    static constexpr int kExampleYears = 4;

    static fs::path Inputs(const std::string& name) {
        return vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\INPUTS\\" + name);
    }
    static std::string Contents(const fs::path& path) {
        std::FILE* in = std::fopen(path.c_str(), "r");
        if (in == nullptr) std::abort();
        std::string text;
        for (int c; (c = std::fgetc(in)) != EOF;) text += static_cast<char>(c);
        std::fclose(in);
        return text;
    }
    static void Write(const fs::path& path, const std::string& text) {
        std::FILE* out = std::fopen(path.c_str(), "w");
        if (out == nullptr) std::abort();
        std::fputs(text.c_str(), out);
        std::fclose(out);
    }

    // The site file's second value is the number of years, its third
    // switches the daily result files.
    void SetSite(int years, int daily) {
        const fs::path site = Inputs("site");
        std::FILE* in = std::fopen(site.c_str(), "r");
        char name[128];
        int siteYears = 0, siteDaily = 0;
        if (in == nullptr || std::fscanf(in, "%127s %d %d", name, &siteYears, &siteDaily) != 3) std::abort();
        std::string rest;
        for (int c; (c = std::fgetc(in)) != EOF;) rest += static_cast<char>(c);
        std::fclose(in);
        std::FILE* out = std::fopen(site.c_str(), "w");
        std::fprintf(out, "%s\n%d\n%d", name, years > 0 ? years : siteYears, daily);
        std::fputs(rest.c_str(), out);
        std::fclose(out);
    }

    // Year y takes the files of example year (y - 1) % 4 + 1.
    static void RepeatYears(int years) {
        static constexpr const char* kFieldFiles[] = {"crop", "cut",  "fert",    "flood", "graz",
                                                      "irri", "manu", "plastic", "till"};
        for (int y = kExampleYears + 1; y <= years; ++y) {
            const std::string from = std::to_string((y - 1) % kExampleYears + 1);
            const std::string to = std::to_string(y);
            for (const char* kind : kFieldFiles) {
                fs::copy_file(Inputs(std::string("FarmCrop_1\\") + kind + "-" + from),
                              Inputs("FarmCrop_1").string() + "/" + kind + "-" + to);
            }
            fs::copy_file(Inputs("TotalFeedLots_" + from), Inputs("").string() + "/TotalFeedLots_" + to);
            fs::copy_file(Inputs("clim-" + from), Inputs("").string() + "/clim-" + to);
        }
    }

    // The soil file's seventh line: layer thickness, profile depth, soil
    // mass and pore volume of a layer, number of layers.
    static void SetLayers(int layers) {
        const fs::path soil = Inputs("soil-1");
        std::string text = Contents(soil);
        const std::string example = "0.0200  0.5000  270000.0000  90.0000  25\n";
        const std::size_t at = text.find(example);
        if (at == std::string::npos) std::abort();
        char line[96];
        std::snprintf(line, sizeof line, "0.0200  %.4f  270000.0000  90.0000  %d\n", 0.02 * layers, layers);
        text.replace(at, example.size(), line);
        Write(soil, text);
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

void RunYears(benchmark::State& state, const DriveLayout& layout, int years) {
    ExampleDrive drive(layout);
    QuietHost quiet;
    vesk::ModelLinkArgs args;
    args.yearCount = years;
    args.quiet = 1;
    for (auto _ : state) vesk::ModelLink(args);
    state.SetItemsProcessed(state.iterations() * years);  // field-years
}

void BM_FieldYearWithDailyFiles(benchmark::State& state) { RunYears(state, {true}, 1); }
void BM_FieldYearWithoutDailyFiles(benchmark::State& state) { RunYears(state, {false}, 1); }

BENCHMARK(BM_FieldYearWithDailyFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldYearWithoutDailyFiles)->Unit(benchmark::kMillisecond);

// How the cost grows: whole runs of 4 and 20 years (each year from the
// carry-over files of the one before), and one year of a profile of 100
// layers instead of 25; all without the daily files.
void BM_RunOfYears(benchmark::State& state) {
    const int years = static_cast<int>(state.range(0));
    RunYears(state, {false, years, 0}, years);
}
void BM_FieldYearOfLayers(benchmark::State& state) { RunYears(state, {false, 0, static_cast<int>(state.range(0))}, 1); }

BENCHMARK(BM_RunOfYears)->Arg(4)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldYearOfLayers)->Arg(25)->Arg(50)->Arg(100)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------
// The field-year's set-up, as the entry loop makes it for year 1 of field 1.

vesk::FieldYearArgs ExampleFieldYearArgs() {
    vesk::ModelLinkArgs a;
    a.quiet = 1;
    return vesk::FieldYearArgsOf(a, 1, 1, 1);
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

Part Of(vesk::DayPart part) {
    switch (part) {
        case vesk::DayPart::kHeat: return Part::kHeat;
        case vesk::DayPart::kWater: return Part::kWater;
        case vesk::DayPart::kNitrogen: return Part::kNitrogen;
        case vesk::DayPart::kDecomposition: return Part::kDecomposition;
        case vesk::DayPart::kFiles: return Part::kFiles;
        case vesk::DayPart::kRest: break;
    }
    return Part::kRest;
}

using Clock = std::chrono::steady_clock;

// Told by the driver's own day loop which part it is in; adds up the time
// spent in the part being benchmarked.
class PartClock : public vesk::DayPartObserver {
public:
    explicit PartClock(Part timed) : timed_(timed) {}

    void Enter(vesk::DayPart part) override { Switch(Of(part)); }
    void Switch(Part part) {
        const Clock::time_point now = Clock::now();
        if (running_ && (timed_ == Part::kWhole || current_ == timed_)) elapsed_ += now - since_;
        current_ = part;
        since_ = now;
        running_ = true;
    }
    void Stop() {
        Switch(Part::kRest);
        running_ = false;
    }

    double Seconds() const { return std::chrono::duration<double>(elapsed_).count(); }

private:
    Part timed_;
    Part current_ = Part::kRest;
    bool running_ = false;
    Clock::time_point since_{};
    Clock::duration elapsed_{};
};

// One whole field-year (year 1 of field 1) through the driver's set-up, day
// loop and year end, timing the part asked for.
double TimedFieldYear(Part timed) {
    PartClock clock(timed);
    vesk::FieldYearArgs args = ExampleFieldYearArgs();
    vesk::FieldYearContext context;
    context.partObserver = &clock;
    clock.Switch(Part::kSetUp);
    std::unique_ptr<modelClass> model = SetUpExampleYear(args, context);
    for (model->julianDay = 1; model->julianDay <= vesk::kDaysPerYear; ++model->julianDay) {
        clock.Switch(Part::kRest);
        if (!model->RunFieldYearDay(args, context)) std::abort();
    }
    clock.Switch(Part::kSetUp);
    if (model->FinishFieldYear(args, context) != 0) std::abort();
    clock.Stop();
    return clock.Seconds();
}

void BM_FieldYearPart(benchmark::State& state, Part part) {
    ExampleDrive drive(true);
    QuietHost quiet;
    for (auto _ : state) state.SetIterationTime(TimedFieldYear(part));
    state.SetItemsProcessed(state.iterations());  // field-years
}

// Each part's own time is only a share of the year that runs around it, so
// the parts run a fixed number of field-years instead of a minimum time.
constexpr int kPartFieldYears = 10;

void PartSettings(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Iterations(kPartFieldYears)->Unit(benchmark::kMillisecond);
}

// The hourly nitrogen part on each way the profile's hours can run: the
// one-slot step layer by layer, and each build of the layer-parallel kernel
// (a build this processor cannot run is skipped).
void BM_HourlyNitrogenPath(benchmark::State& state, vesk::ProfileNitrogenPath path) {
    using vesk::NitrogenIsa;
    using vesk::ProfileNitrogenPath;
    if ((path == ProfileNitrogenPath::kAvx2 && !vesk::ProcessorRuns(NitrogenIsa::kAvx2)) ||
        (path == ProfileNitrogenPath::kAvx512 && !vesk::ProcessorRuns(NitrogenIsa::kAvx512))) {
        state.SkipWithError("this processor does not run the build");
        return;
    }
    vesk::SetProfileNitrogenPath(path);
    BM_FieldYearPart(state, Part::kNitrogen);
    vesk::SetProfileNitrogenPath(ProfileNitrogenPath::kBest);
}

BENCHMARK_CAPTURE(BM_FieldYearPart, heat, Part::kHeat)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, hourly_water, Part::kWater)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, hourly_nitrogen, Part::kNitrogen)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, decomposition, Part::kDecomposition)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, file_writing, Part::kFiles)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, setup_and_year_end, Part::kSetUp)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, rest_of_day, Part::kRest)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_FieldYearPart, whole, Part::kWhole)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_HourlyNitrogenPath, layer_by_layer, vesk::ProfileNitrogenPath::kLayerByLayer)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_HourlyNitrogenPath, portable, vesk::ProfileNitrogenPath::kPortable)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_HourlyNitrogenPath, avx2, vesk::ProfileNitrogenPath::kAvx2)->Apply(PartSettings);
BENCHMARK_CAPTURE(BM_HourlyNitrogenPath, avx512, vesk::ProfileNitrogenPath::kAvx512)->Apply(PartSettings);

}  // namespace

BENCHMARK_MAIN();

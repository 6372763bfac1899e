// Forest years per second on the bundled forest-seattle example and on the
// wetland-newyork swamp, and the shares of the soil climate and water and
// of the soil's carbon and nitrogen in an upland year.
//
//   scripts/run-benchmarks.sh --benchmark_filter=Forest
//
// See bench/README.md for what each benchmark times.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace {

namespace fs = std::filesystem;

// A scratch drive with an example's inputs and the species library.
class ForestDrive {
public:
    explicit ForestDrive(const char* example = "forest-seattle") {
        std::string pattern = (fs::temp_directory_path() / "vesk-forest-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        const fs::path source(VESK_SOURCE_DIR);
        fs::copy(source / "data/examples" / example / "drive", root_,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::create_directories(root_ / "DATA/lib_forest");
        fs::create_directories(root_ / "DATA/RECORD");
        for (const auto& entry : fs::directory_iterator(source / "data/Library/lib_forest")) {
            if (entry.path().extension() == ".txt") fs::copy_file(entry.path(), root_ / "DATA/lib_forest" / entry.path().filename());
        }
        vesk::platform::SetDriveRootOverride(root_);
        vesk::forest::ReplaceFile(vesk::forest::InputPath("drain"), vesk::forest::Format("%f", 999.9));
        sink_.SetEcho(false);
    }
    ~ForestDrive() {
        vesk::platform::SetDriveRootOverride(std::nullopt);
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    ForestDrive(const ForestDrive&) = delete;
    ForestDrive& operator=(const ForestDrive&) = delete;

private:
    fs::path root_;
    vesk::platform::HeadlessMessageSink sink_;
    vesk::platform::ScopedMessageHost host_{&sink_};
};

// One whole year of an example: readers, 365 days with records, year-end
// files.
void RunWholeYear(benchmark::State& state, const char* example) {
    ForestDrive drive(example);
    for (auto _ : state) {
        auto model = std::make_unique<CForestModel>();
        model->year = 1;
        model->RunYear(nullptr, "0", 2);
        benchmark::DoNotOptimize(model->yearGrossPsn[0]);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ForestUplandYear(benchmark::State& state) { RunWholeYear(state, "forest-seattle"); }
BENCHMARK(BM_ForestUplandYear)->Unit(benchmark::kMillisecond);

// The wetland-newyork swamp: its water table from the daily hydrology, 13
// layers, the wetland's methane and redox steps.
void BM_ForestWetlandYear(benchmark::State& state) { RunWholeYear(state, "wetland-newyork"); }
BENCHMARK(BM_ForestWetlandYear)->Unit(benchmark::kMillisecond);

// The soil climate and water of 365 days alone (temperature step,
// potential evaporation, 24 hourly water steps, water table) on the
// example's profile, with a transpiring canopy.
std::unique_ptr<CForestModel> LoadedYear() {
    auto m = std::make_unique<CForestModel>();
    m->year = 1;
    m->ReadSiteAndLand();
    m->InitYearState();
    m->ReadSoilParameters();
    m->ReadUpperstoryState();
    m->ReadUnderstoryState();
    m->ReadSpeciesParameters(0);
    m->ReadSoilState();
    m->ReadYearClimate();
    m->waterTableDepth = -999.0f;
    m->drainageTimeConstant = m->drainageBase;
    m->lai[0] = 4.0f;
    return m;
}

void BM_ForestSoilWaterYear(benchmark::State& state) {
    ForestDrive drive;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = LoadedYear();
        state.ResumeTiming();
        for (int day = 1; day <= 365; ++day) {
            m->dayOfYear = day;
            m->meanTemperature = 10.0f + 8.0f * static_cast<float>((day % 73) - 36) / 36.0f;
            m->precipitation = day % 4 == 0 ? 0.008f : 0.0f;
            m->rainHours = m->precipitation / 0.005f;
            m->transpirationDemand[0] = 0.002f;
            m->UpdateSoilTemperature();
            m->ComputePotentialEvaporation();
            for (int l = 1; l <= m->layerCount; ++l) m->layerDrainage[l] = 0.0f;
            m->waterStressFactor = 0.0f;
            m->RunHourlyWater();
            m->ApplyWaterTable();
        }
        benchmark::DoNotOptimize(m->yearEndSoilWater);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ForestSoilWaterYear)->Unit(benchmark::kMillisecond);

// The soil's carbon and nitrogen of 365 days alone (decomposition with
// nitrification, methane uptake, the 24 hourly oxygen, denitrification and
// gas-diffusion steps, leaching) on the example's profile, half full of
// water at a seasonal temperature.
void BM_ForestSoilNitrogenYear(benchmark::State& state) {
    ForestDrive drive;
    for (auto _ : state) {
        state.PauseTiming();
        auto m = LoadedYear();
        state.ResumeTiming();
        for (int day = 1; day <= 365; ++day) {
            m->dayOfYear = day;
            const float temperature = 10.0f + 8.0f * static_cast<float>((day % 73) - 36) / 36.0f;
            m->rainHours = day % 4 == 0 ? 1.6f : 0.0f;
            for (int l = 1; l <= m->layerCount; ++l) {
                m->soilTemperature[l] = temperature;
                m->wfps[l] = 0.5f;
                for (int h = 1; h <= 24; ++h) m->hourlyWater[h][l] = 0.5f * m->porosity[l] * m->layerThickness[l];
                m->layerCO2[l] = 0.0f;
            }
            m->rootResp[0] = 10.0f;
            m->DecomposeLayers();
            m->OxidiseAtmosphericMethane();
            m->EmitNitrogenGases();
            m->LeachSolutes();
        }
        benchmark::DoNotOptimize(m->dayN2O);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ForestSoilNitrogenYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

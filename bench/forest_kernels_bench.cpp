// One hour of the forest soil's two diffusion kernels in isolation, on a
// profile of 31 layers as forest-seattle's: the oxygen's explicit sub-steps
// (381 an hour, no layer leaving [0, 0.208], as in most of that year's
// hours) and the NO, N2O and N2 sweep (31 sub-steps of 31 layers).
//
//   scripts/run-benchmarks.sh --benchmark_filter=ForestKernel
//
// See bench/README.md for what each benchmark times.

#include <benchmark/benchmark.h>

#include <array>
#include <random>

#include "forest_constants.h"
#include "gas_sweep.h"
#include "oxygen_steps.h"

namespace {

using namespace vesk::forest;

// Layers are indexed 1 to 31. Slot 0 and slot kLayers + 1 hold the boundaries.
constexpr int kLayers = 31;

void BM_ForestKernelOxygenHour(benchmark::State& state) {
    std::mt19937_64 random(52);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    alignas(64) std::array<double, kOxygenSlots> start{};
    alignas(64) std::array<double, kOxygenSlots> coefficient{};
    alignas(64) std::array<double, kOxygenSlots> use{};
    alignas(64) std::array<double, kOxygenSlots> level{};
    alignas(64) std::array<double, kOxygenSlots> next{};
    const int steps = 381;
    // The surface slot is set in `next` as well, because `next` is never reset between iterations.
    start[0] = next[0] = 0.208;
    for (int l = 1; l <= kLayers; ++l) {
        start[l] = 0.15 + 0.05 * unit(random);
        coefficient[l] = 0.05 + 0.2 * unit(random);
        use[l] = 1e-7 * unit(random);
    }
    // The slot below the deepest layer repeats that layer's starting value.
    start[kLayers + 1] = start[kLayers];
    for (auto _ : state) {
        // Each iteration starts from the same profile instead of the previous hour's result.
        level = start;
        OxygenSubSteps(level.data(), next.data(), coefficient.data(), use.data(), kLayers, steps);
        benchmark::DoNotOptimize(level.data());
    }
    // Items are oxygen sub-steps, 381 per iteration.
    state.SetItemsProcessed(state.iterations() * steps);
}
BENCHMARK(BM_ForestKernelOxygenHour)->Unit(benchmark::kMicrosecond);

void BM_ForestKernelGasSweepHour(benchmark::State& state) {
    std::mt19937_64 random(52);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::array<double, kLayerSlots> conductance{};
    std::array<double, kLayerSlots> oxidationRate{};
    std::array<double, kLayerSlots> halfSaturation{};
    std::array<double, kLayerSlots> nitrite{};
    // Gases are interleaved: gas k of layer l sits at kGasLanes * l + k. Only the first kSoilGases
    // lanes of each layer are filled.
    alignas(64) std::array<double, kGasLanes * kLayerSlots> start{};
    alignas(64) std::array<double, kGasLanes * kLayerSlots> gas{};
    for (int l = 1; l <= kLayers; ++l) {
        conductance[l] = 0.1 + 0.3 * unit(random);
        oxidationRate[l] = 1e-4 * unit(random);
        // This gives half-saturation values from 0.045 to 0.27.
        halfSaturation[l] = 0.0054 / (0.02 + 0.1 * unit(random));
        nitrite[l] = 1e-4 * unit(random);
        for (int k = 0; k < kSoilGases; ++k) start[kGasLanes * l + k] = 1e-4 * unit(random);
    }
    GasSweepLayers layers;
    layers.n = kLayers;
    layers.conductance = conductance.data();
    layers.oxidationRate = oxidationRate.data();
    layers.halfSaturation = halfSaturation.data();
    layers.nitrite = nitrite.data();
    layers.noBackground = 2e-6f;
    layers.n2oBackground = 1.6e-5f;
    for (auto _ : state) {
        gas = start;
        // The outputs are recreated zeroed each iteration, so no hour adds to the last one's
        // totals.
        std::array<double, kLayerSlots> oxidised{};
        double surface[kSoilGases] = {};
        SweepSoilGases(layers, gas.data(), oxidised.data(), surface);
        benchmark::DoNotOptimize(gas.data());
        benchmark::DoNotOptimize(surface);
    }
    // 31 sub-steps of 31 layers gives 961 layer steps per hour.
    state.SetItemsProcessed(state.iterations() * kLayers * kLayers);
}
BENCHMARK(BM_ForestKernelGasSweepHour)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

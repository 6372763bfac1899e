// One day's decomposition of a 31-layer upland profile (as many layers as
// forest-seattle's) and of the same profile as a wetland, in each form:
// the layer loop, the three passes layer by layer, and the passes with the
// microbes' hours in SSE2, AVX2 and AVX-512 lanes (a form the processor
// cannot run is skipped).
//
//   build/bench/forest_decomposition_bench

#include <benchmark/benchmark.h>

#include <memory>

#include "forest_model.h"
#include "soil_profile_fixture.h"

namespace {

void BM_ForestDecompositionDay(benchmark::State& state) {
    const auto form = static_cast<CForestModel::MicrobeForm>(state.range(0));
    const bool wetland = state.range(1) != 0;
    auto m = vesk::forest::testing::MakeProfile(31, 4);
    if (!m->DecomposeProfileWith(form, wetland)) {
        state.SkipWithError("the processor cannot run this form");
        return;
    }
    int days = 0;
    for (auto _ : state) {
        // Thirty days from the same start, so that the pools stay those of
        // a living soil.
        if (++days == 30) {
            state.PauseTiming();
            m = vesk::forest::testing::MakeProfile(31, 4);
            days = 0;
            state.ResumeTiming();
        }
        m->DecomposeProfileWith(form, wetland);
        benchmark::DoNotOptimize(m->dayNH4Change);
    }
}
BENCHMARK(BM_ForestDecompositionDay)
    ->ArgNames({"form", "wetland"})
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

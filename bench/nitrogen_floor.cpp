// The arithmetic floor of the hourly nitrogen step: what a year of the
// example's 25 layers must compute at the least, for comparison with what
// the engine's step takes (bench/README.md, "actual / floor").
//
// Every layer-hour does the arithmetic of the step (the anaerobic share and
// the split of the pools, the denitrification chain with its ten moves and
// respiration, nitrification with its NO and N2O, the parts joined, the
// three gases' escape) on every layer, vectorised across layers, with none
// of the rest: no conditional steps (every step is taken), no water front
// or rain, no day terms, no sums in layer order, no model to read or write,
// and inputs that stay in float's normal range (no subnormal operands, whose
// assists the real step pays). It is built for AVX-512, AVX2 and plain
// x86-64 and runs on the best the processor has; like the engine, without
// contraction of multiply and add.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLayers = 25;
constexpr int kLanes = 32;  // the layers and the padding of two AVX-512 vectors
constexpr int kHours = 24 * 365;

struct FloorLayers {
    alignas(64) float eh[kLanes], nh4[kLanes], no3[kLanes], no2[kLanes], no[kLanes], n2o[kLanes], n2[kLanes];
    alignas(64) float doc[kLanes], water[kLanes], pore[kLanes], factors[kLanes], nitrifiers[kLanes];
    alignas(64) float out[kLanes];
};

[[gnu::target_clones("avx512f", "avx2", "default")]] void FloorHours(FloorLayers& s, int hours) {
    for (int hour = 0; hour < hours; ++hour) {
        // The hour's water and Eh move a little, as they do, so that no hour
        // repeats another's arithmetic.
        const float step = 1e-6f * static_cast<float>(hour % 24);
        for (int l = 0; l < kLanes; ++l) {
            const float water = s.water[l] + step;
            // Split.
            const float anaerobic = std::clamp((1.0f - (s.eh[l] + step) / 800.0f) * 0.1f, 0.01f, 0.99f);
            float no3 = anaerobic * s.no3[l], no2 = anaerobic * s.no2[l], no = anaerobic * s.no[l];
            float n2o = anaerobic * s.n2o[l], n2 = anaerobic * s.n2[l], doc = anaerobic * s.doc[l];
            const float aeNH4 = s.nh4[l] - anaerobic * s.nh4[l];
            const float aeDOC = s.doc[l] - doc;

            // Denitrification.
            const float biomass = anaerobic * 0.02f * 0.05f * s.factors[l];
            const float uC = doc / (12.0f + doc + 1e-7f);
            const float uNO3 = uC * 0.67f * no3 / (20.0f + no3 + 1e-7f);
            const float uNO2 = uC * 0.67f * no2 / (20.0f + no2 + 1e-7f);
            const float uNO = uC * 0.34f * no / (20.0f + no + 1e-7f);
            const float uN2O = uC * 0.34f * n2o / (20.0f + n2o + 1e-7f);
            const float uSum = uNO3 + uNO2 + uNO + uN2O;
            const float nox = no3 + no2 + no + n2o;
            const float rate = biomass * 0.5f;
            const float assimilation = 0.29f * uSum * biomass;
            float assimilated = 0.0f;
            const auto move = [](float& from, float& to, float amount) {
                const float moved = std::clamp(amount, 0.0f, std::max(from, 0.0f));
                from -= moved;
                to += moved;
            };
            move(no3, no2, (no3 * 0.09f / nox + uNO3 / 0.401f) * 0.01f * 1.5f * rate);
            move(no3, assimilated, no3 / nox * assimilation);
            move(no2, n2o, 2.0f * (no2 * 0.0349f / nox + uNO2 / 0.428f) * 0.01f * 1.2f * rate);
            move(no2, assimilated, no2 / nox * assimilation);
            move(no2, no, 2.0f * (no2 * 0.0349f / nox + uNO2 / 0.428f) * 0.05f * 1.5f * rate);
            move(no2, assimilated, no2 / nox * assimilation / 100.0f);
            move(no, n2o, 2.0f * (no * 0.0792f / nox + uNO / 0.151f) * 0.01f * 1.2f * rate);
            move(no, assimilated, no / nox * 2.0f * assimilation);
            move(n2o, n2, (n2o * 0.0792f / nox + uN2O / 0.151f) * 0.24f * 1.1f * rate);
            move(n2o, assimilated, n2o / nox * assimilation);
            const float respired = std::clamp((uSum / 0.503f + 0.0076f) * 0.1f * biomass, 0.0f, std::max(doc, 0.0f));
            doc -= respired;

            // Nitrification.
            float nitrifiers = s.nitrifiers[l];
            nitrifiers += ((0.4f + aeDOC / (aeDOC + 1.0f)) * 0.0166f / 24.0f * 0.9f -
                           nitrifiers * 0.008f / (aeDOC + 1.0f) / 1.8f / 24.0f) *
                          nitrifiers * 0.7f * 0.8f;
            nitrifiers = std::max(nitrifiers, 0.0f);
            const float nitrifyRate = std::clamp(0.01f * nitrifiers * 0.6f, 0.0f, 1.0f);
            float amount = std::clamp(nitrifyRate * aeNH4, 0.0f, aeNH4);
            const float madeNO = std::clamp(0.003f * amount * 0.7f, 0.0f, std::min(1.0f, amount));
            amount -= madeNO;
            const float wh = water / s.pore[l];
            const float n2oShare = std::clamp(0.05f * (wh * wh * wh * wh * wh), 0.0f, 1.0f);
            const float madeN2O = std::clamp(n2oShare * 5.0f * amount * 0.3f, 0.0f, std::max(amount, 0.0f));
            amount -= madeN2O;

            // Join and escape.
            const float air = 1.0f - (water / 1000.0f / 10000.0f) / 0.0111f;
            const float noF = std::clamp((0.01f * air + 0.001f) * 1.2f * 1.804f * 0.5f, 0.01f, 1.0f);
            const float n2oF = std::clamp(0.02f * air, 0.01f, 1.0f);
            const float n2F = std::clamp((0.02f * air * 1.804f + 0.017f) * 1.2f, 0.01f, 1.0f);
            const float poolNO = no + madeNO;
            const float poolN2O = n2o + madeN2O;
            const float escNO = noF * std::max(poolNO, 0.0f);
            const float escN2O = n2oF * std::max(poolN2O, 0.0f);
            const float escN2 = n2F * std::max(n2, 0.0f);
            s.out[l] += (assimilated + respired + amount) + (escNO + escN2O + escN2) +
                        (std::max(poolNO - escNO, 0.0f) + std::max(poolN2O - escN2O, 0.0f) +
                         std::max(n2 - escN2, 0.0f) + no3 + no2 + doc);
        }
    }
}

// Pools and terms of a day as the example's layers hold them, in float's
// normal range.
FloorLayers ExampleLayers() {
    FloorLayers s{};
    for (int l = 0; l < kLanes; ++l) {
        const float depth = static_cast<float>(std::min(l, kLayers - 1) + 1);
        s.eh[l] = 700.0f + depth;
        s.nh4[l] = 2.0f / depth;
        s.no3[l] = 5.0f / depth;
        s.no2[l] = 0.01f / depth;
        s.no[l] = 0.002f / depth;
        s.n2o[l] = 0.003f / depth;
        s.n2[l] = 0.004f / depth;
        s.doc[l] = 20.0f / depth;
        s.water[l] = 0.006f;
        s.pore[l] = 0.02f;
        s.factors[l] = 30.0f / depth;
        s.nitrifiers[l] = 0.5f / depth;
    }
    return s;
}

// One year of the example's layer-hours; the time is per field-year.
void BM_HourlyNitrogenFloor(benchmark::State& state) {
    FloorLayers s = ExampleLayers();
    for (auto _ : state) {
        FloorHours(s, kHours);
        benchmark::DoNotOptimize(s.out);
    }
    state.SetItemsProcessed(state.iterations());  // field-years
}

BENCHMARK(BM_HourlyNitrogenFloor)->Unit(benchmark::kMillisecond);

}  // namespace

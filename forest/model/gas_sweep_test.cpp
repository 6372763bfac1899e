/*
 * Checks that each form of the soil-gas sweep gives the plain-order sweep's results bit for bit.
 * Each trial fills one Sweep with random, edge-valued or bounded inputs. It copies that Sweep for
 * the plain order, for the dispatching entry point and for each instruction-set form the processor
 * can run. It then compares every gas lane, each layer's oxidised NO and each surface flux as raw
 * 64-bit patterns.
 */
#include "gas_sweep.h"

#include <array>
#include <bit>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "forest_constants.h"

namespace {

using namespace vesk::forest;

// One sweep's inputs and outputs, with `layers` pointing into its own arrays, so it is never
// copied implicitly.
struct Sweep {
    GasSweepLayers layers;
    std::array<double, kLayerSlots> conductance{};
    std::array<double, kLayerSlots> oxidationRate{};
    std::array<double, kLayerSlots> halfSaturation{};
    std::array<double, kLayerSlots> nitrite{};
    // The header requires the gas array to be 64-byte aligned. Value-initialisation keeps the
    // lanes past kN2 at zero, since the fill functions never write them.
    alignas(64) std::array<double, kGasLanes * kLayerSlots> gas{};
    std::array<double, kLayerSlots> oxidised{};
    double surface[kSoilGases] = {};

    // A default copy would leave `layers` pointing into the source's arrays.
    Sweep(const Sweep&) = delete;
    Sweep() = default;
    // Must run after anything that sets `layers`, so that its four pointers refer to this object's
    // arrays.
    void Point() {
        layers.conductance = conductance.data();
        layers.oxidationRate = oxidationRate.data();
        layers.halfSaturation = halfSaturation.data();
        layers.nitrite = nitrite.data();
    }
    // The whole `layers` is copied first, taking n, wetland and the backgrounds with it. Point
    // then replaces the copied pointers.
    void CopyFrom(const Sweep& other) {
        layers = other.layers;
        conductance = other.conductance;
        oxidationRate = other.oxidationRate;
        halfSaturation = other.halfSaturation;
        nitrite = other.nitrite;
        gas = other.gas;
        oxidised = other.oxidised;
        for (int k = 0; k < kSoilGases; ++k) surface[k] = other.surface[k];
        Point();
    }
};

// A profile whose gases move both ways, run out in some layers (the bounds
// hold) and exceed the air's background at the surface.
void Fill(Sweep& s, int n, bool wetland, std::mt19937_64& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    s.layers.n = n;
    s.layers.wetland = wetland;
    s.layers.noBackground = 2e-6f;
    s.layers.n2oBackground = 1.6e-5f;
    for (int l = 1; l <= n; ++l) {
        // About one layer in five gets a conductance of up to 40; the rest stay below 2.
        s.conductance[l] = unit(random) < 0.2 ? 40.0 * unit(random) : 2.0 * unit(random);
        s.oxidationRate[l] = 1e-3 * unit(random);
        // This keeps the half-saturation between 0.045 (at 0.12) and 0.27 (at 0.02).
        s.halfSaturation[l] = 0.0054 / (0.02 + 0.1 * unit(random));
        // About three layers in ten get no nitrite.
        s.nitrite[l] = unit(random) < 0.3 ? 0.0 : 1e-3 * unit(random);
    }
    for (int l = 0; l <= n; ++l) {
        for (int k = 0; k < kSoilGases; ++k) s.gas[kGasLanes * l + k] = unit(random) < 0.2 ? 0.0 : 1e-3 * unit(random);
    }
    s.Point();
}

// The same with edge values in every input: empty, -0, slightly negative,
// tiny and huge pools; no, tiny and huge conductance; no nitrite or more
// than any pool holds; rates that take all the NO or none.
void FillWithEdges(Sweep& s, int n, bool wetland, std::mt19937_64& random) {
    // Fill runs first, so the pointers are set and about half the layers keep Fill's
    // half-saturation.
    Fill(s, n, wetland, random);
    const double pools[] = {0.0, -0.0, -1e-9, 1e-300, 1e-3, 1e30};
    const double conductances[] = {0.0, 1e-300, 0.3, 1e3};
    const double nitrites[] = {0.0, -0.0, 1e-6, 1e30};
    const double rates[] = {0.0, 1e-5, 1e30};
    // Takes one entry of the given array, chosen by the shared generator.
    auto pick = [&random](const auto& values) { return values[random() % std::size(values)]; };
    for (int l = 1; l <= n; ++l) {
        s.conductance[l] = pick(conductances);
        s.nitrite[l] = pick(nitrites);
        s.oxidationRate[l] = pick(rates);
        s.halfSaturation[l] = random() % 2 ? 1e-300 : s.halfSaturation[l];
    }
    for (int l = 0; l <= n; ++l) {
        for (int k = 0; k < kSoilGases; ++k) s.gas[kGasLanes * l + k] = pick(pools);
    }
}

// Edge values where no move can take more than a pool holds (pools at
// least 0, every conductance times coefficient at most 1) and, unless
// `negativeRates`, the NO oxidation forms at least 0, which the vector forms
// may run without those clamps.
void FillBounded(Sweep& s, int n, bool wetland, bool negativeRates, std::mt19937_64& random) {
    Fill(s, n, wetland, random);
    const double pools[] = {0.0, -0.0, 1e-300, 1e-3, 1e30, 1e300};
    const double conductances[] = {0.0, 1e-300, 0.3, 12.0};
    const double nitrites[] = {0.0, -0.0, -1.0, 1e-6, 1e30};
    const double rates[] = {0.0, -0.0, 1e-5, 1e30};
    auto pick = [&random](const auto& values) { return values[random() % std::size(values)]; };
    for (int l = 1; l <= n; ++l) {
        // Half the layers take a listed conductance, the others one drawn uniformly from [0, 12).
        s.conductance[l] = random() % 2 ? pick(conductances) : 12.0 * std::uniform_real_distribution<double>()(random);
        s.nitrite[l] = pick(nitrites);
        // With `negativeRates`, about a quarter of the layers get a small negative rate.
        s.oxidationRate[l] = negativeRates && random() % 4 == 0 ? -1e-5 : pick(rates);
        s.halfSaturation[l] = random() % 2 ? 1e-300 : s.halfSaturation[l];
    }
    for (int l = 0; l <= n; ++l) {
        for (int k = 0; k < kSoilGases; ++k) {
            // About half the pools keep Fill's value.
            s.gas[kGasLanes * l + k] = random() % 2 ? pick(pools) : s.gas[kGasLanes * l + k];
        }
    }
}

// Comparing bit patterns makes -0 against +0 a difference. The padding lanes of each slot are
// compared too.
void ExpectSameBits(const Sweep& diagonal, const Sweep& plain, int n, const std::string& where) {
    auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    for (int i = 0; i < kGasLanes * (n + 1); ++i) {
        ASSERT_EQ(bits(diagonal.gas[i]), bits(plain.gas[i])) << where << ", slot " << i / kGasLanes << ", gas " << i % kGasLanes;
    }
    for (int l = 1; l <= n; ++l) ASSERT_EQ(bits(diagonal.oxidised[l]), bits(plain.oxidised[l])) << where << ", layer " << l;
    for (int k = 0; k < kSoilGases; ++k) ASSERT_EQ(bits(diagonal.surface[k]), bits(plain.surface[k])) << where << ", gas " << k;
}

TEST(GasSweep, TheDiagonalOrderGivesThePlainOrdersBits) {
    std::mt19937_64 random(52);
    for (bool wetland : {false, true}) {
        for (int n : {1, 2, 3, 4, 5, 8, 13, 14, 15, 16, 17, 29, 30, 31, 32, 33, 47, 60, 97, 98, 99}) {
            // Trials 0-3 use Fill, 4-5 FillWithEdges, 6 FillBounded, and 7 FillBounded with
            // negative rates.
            for (int trial = 0; trial < 8; ++trial) {
                // Declared before the fill, so the -0 values below survive it: Fill only writes
                // the other arrays.
                Sweep start;
                // -0 in what the layers oxidised so far, whose sum with a
                // +0 or -0 oxidation tells the two apart.
                for (int l = 1; l <= n; l += 2) start.oxidised[l] = -0.0;
                if (trial < 4) {
                    Fill(start, n, wetland, random);
                } else if (trial < 6) {
                    FillWithEdges(start, n, wetland, random);
                } else {
                    FillBounded(start, n, wetland, trial == 7, random);
                }
                // The plain order gives the reference every other run is held to.
                Sweep plain;
                plain.CopyFrom(start);
                SweepSoilGasesInOrder(plain.layers, plain.gas.data(), plain.oxidised.data(), plain.surface);
                const std::string where = std::string(wetland ? "wetland" : "upland") + ", " + std::to_string(n) + " layers";
                Sweep chosen;
                chosen.CopyFrom(start);
                // The entry point used outside the tests must match as well.
                SweepSoilGases(chosen.layers, chosen.gas.data(), chosen.oxidised.data(), chosen.surface);
                ExpectSameBits(chosen, plain, n, where);
                for (GasSweepForm form : {GasSweepForm::Base, GasSweepForm::Avx2, GasSweepForm::Avx512}) {
                    Sweep diagonal;
                    diagonal.CopyFrom(start);
                    // A form the processor cannot run returns false and is skipped, so each
                    // machine checks only the forms it supports.
                    if (SweepSoilGasesWith(form, diagonal.layers, diagonal.gas.data(), diagonal.oxidised.data(),
                                           diagonal.surface)) {
                        ExpectSameBits(diagonal, plain, n, where + ", form " + std::to_string(static_cast<int>(form)));
                    }
                }
            }
        }
    }
}

}  // namespace

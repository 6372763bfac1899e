// The plain order of the sweeps is a chain: every move of a layer needs the
// level the layer above it was just left with, and the layer's NO
// oxidation (a division) lies on that chain, so a sub-step costs the
// profile's depth times the chain's latency. But a move of layer l in
// sub-step s touches only slots l - 1 and l, so it conflicts only with the
// moves of layers l - 1, l and l + 1; ordered by t = l + 2 s, each slot
// still sees its moves in the same order (layer j in sub-step s, then
// layer j + 1 in s, then layer j in s + 1, ...), while the moves that share
// a t touch disjoint slots and can run side by side. The sweep below runs
// the profile along these diagonals and moves the five gases of a layer in
// one vector, each lane doing the plain order's double operations, so the
// result is the plain order's to the bit. The air slot is reset or capped
// right before or after layer 1's move of each sub-step, the only move
// that touches it.

#include "gas_sweep.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "forest_constants.h"

namespace vesk::forest {
namespace {

// std::max and std::min (the first argument when neither is less, NaN
// included) without a branch: the scalar maximum and minimum instructions
// return their second operand unless the first compares greater (less).
// (Broadcasts rather than _mm_set_sd, whose register-to-register vmovq
// valgrind 3.19 cannot decode.)
[[gnu::always_inline]] inline double MaxOf(double a, double b) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set1_pd(b), _mm_set1_pd(a)));
#else
    return std::max(a, b);
#endif
}
[[gnu::always_inline]] inline double MinOf(double a, double b) {
#if defined(__SSE2__)
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set1_pd(b), _mm_set1_pd(a)));
#else
    return std::min(a, b);
#endif
}

constexpr double kGasCoefficients[kSoilGases] = {0.073 * 0.5, 0.073, 0.062, 0.062, 0.077};

// W doubles to a vector, the processor's own width, so that every vector
// operation is one instruction: the eight lanes of a slot are kGasLanes / W
// vectors, of which those holding a gas are moved.
template <int W>
struct VectorOf;
template <>
struct VectorOf<2> {
    typedef double type __attribute__((vector_size(2 * sizeof(double))));
};
template <>
struct VectorOf<4> {
    typedef double type __attribute__((vector_size(4 * sizeof(double))));
};
template <>
struct VectorOf<8> {
    typedef double type __attribute__((vector_size(8 * sizeof(double))));
};

template <int W>
[[gnu::always_inline]] inline void SweepAlongDiagonals(const GasSweepLayers& in, double* gasData, double* oxidised,
                                                      double* surfaceOut) {
    using Lanes = typename VectorOf<W>::type;
    constexpr int kVectors = kGasLanes / W;
    constexpr int kUsed = (kSoilGases + W - 1) / W;
    const int n = in.n;
    const Lanes zero = {};
    Lanes x[kLayerSlots][kVectors];
    Lanes step[kLayerSlots][kVectors];  // the conductance times each gas's coefficient
    for (int l = 0; l <= n; ++l) {
        for (int k = 0; k < kGasLanes; ++k) x[l][k / W][k % W] = gasData[kGasLanes * l + k];
    }
    for (int l = 1; l <= n; ++l) {
        for (int v = 0; v < kVectors; ++v) step[l][v] = zero;
        for (int k = 0; k < kSoilGases; ++k) step[l][k / W][k % W] = in.conductance[l] * kGasCoefficients[k];
    }
    const double noBackground = in.noBackground;
    const double n2oBackground = in.n2oBackground;
    const double backgrounds[kGasLanes] = {noBackground, noBackground, n2oBackground, n2oBackground};
    Lanes background[kVectors];
    Lanes surface[kVectors];
    for (int v = 0; v < kVectors; ++v) background[v] = surface[v] = zero;
    for (int k = 0; k < kGasLanes; ++k) background[k / W][k % W] = backgrounds[k];
    for (int k = 0; k < kSoilGases; ++k) surface[k / W][k % W] = surfaceOut[k];

    auto move = [&](int l) {
        Lanes moved[kUsed];
#pragma GCC unroll 8
        for (int v = 0; v < kUsed; ++v) {
            const Lanes upper = x[l - 1][v];
            const Lanes own = x[l][v];
            // std::clamp(amount, -std::max(0, upper), std::max(0, own)), lane
            // by lane; across the surface the lower bound is 0.
            const Lanes giving = zero < own ? own : zero;
            const Lanes taking = l == 1 ? zero : -(zero < upper ? upper : zero);
            Lanes amount = step[l][v] * (own - upper);
            amount = amount < taking ? taking : amount;
            amount = giving < amount ? giving : amount;
            moved[v] = own - amount;
            x[l - 1][v] = upper + amount;
            if (l == 1) surface[v] += amount;
        }
        // The layer's NO oxidises to nitrate, bounded by its nitrite. The
        // other lanes lose +0, which leaves every value as it is; the layer
        // is stored whole, so the next diagonal's load of it is forwarded
        // from one store.
        const double left = moved[0][int{kAerobicNO}];
        const double no = MaxOf(0.0, left);
        const double rate = in.oxidationRate[l] * no / (in.halfSaturation[l] + no);
        const double taken = MinOf(MaxOf(rate, 0.0), MaxOf(0.0, MinOf(in.nitrite[l], no)));
        Lanes takenLanes = zero;
        takenLanes[int{kAerobicNO}] = taken;
        x[l][0] = moved[0] - takenLanes;
#pragma GCC unroll 8
        for (int v = 1; v < kUsed; ++v) x[l][v] = moved[v];
        oxidised[l] += taken;
    };

    const int last = 3 * n - 2;  // the diagonal of the bottom layer's last move
    for (int t = 1; t <= last; ++t) {
        // Sub-step s moves layer t - 2 s on this diagonal; s = (t - 1) / 2
        // moves layer 1 when t is odd.
        const int sub = (t - 1) / 2;
        const bool surfaceMove = t % 2 == 1 && sub <= n - 1;
        if (surfaceMove && in.wetland) {
            for (int v = 0; v < kVectors; ++v) x[0][v] = background[v];
        }
        const int latest = std::min(n - 1, sub);
        const int earliest = std::max(0, (t - n + 1) / 2);
        for (int s = latest; s >= earliest; --s) move(t - 2 * s);
        if (surfaceMove && !in.wetland) {
            // The air slot holds at most a background; beyond it the gas
            // has gone, already counted as it left the soil.
            for (int v = 0; v < kVectors; ++v) x[0][v] = background[v] < x[0][v] ? background[v] : x[0][v];
            x[0][kN2 / W][kN2 % W] = 0.0;
        }
    }

    for (int l = 0; l <= n; ++l) {
        for (int k = 0; k < kGasLanes; ++k) gasData[kGasLanes * l + k] = x[l][k / W][k % W];
    }
    for (int k = 0; k < kSoilGases; ++k) surfaceOut[k] = surface[k / W][k % W];
}

#if defined(__x86_64__)
__attribute__((target("avx512f"))) void SweepAvx512(const GasSweepLayers& in, double* gas, double* oxidised,
                                                    double* surface) {
    SweepAlongDiagonals<8>(in, gas, oxidised, surface);
}
__attribute__((target("avx2"))) void SweepAvx2(const GasSweepLayers& in, double* gas, double* oxidised,
                                               double* surface) {
    SweepAlongDiagonals<4>(in, gas, oxidised, surface);
}
#endif
void SweepBase(const GasSweepLayers& in, double* gas, double* oxidised, double* surface) {
    SweepAlongDiagonals<2>(in, gas, oxidised, surface);
}

}  // namespace

void SweepSoilGases(const GasSweepLayers& layers, double* gas, double* oxidised, double* surface) {
    if (layers.n < 1) return;
#if defined(__x86_64__)
    using Sweep = void (*)(const GasSweepLayers&, double*, double*, double*);
    static const Sweep widest = __builtin_cpu_supports("avx512f") ? &SweepAvx512
                                : __builtin_cpu_supports("avx2")  ? &SweepAvx2
                                                                  : &SweepBase;
    widest(layers, gas, oxidised, surface);
#else
    SweepBase(layers, gas, oxidised, surface);
#endif
}

bool SweepSoilGasesWith(GasSweepForm form, const GasSweepLayers& layers, double* gas, double* oxidised,
                        double* surface) {
    if (layers.n < 1) return true;
    switch (form) {
    case GasSweepForm::Base:
        SweepBase(layers, gas, oxidised, surface);
        return true;
#if defined(__x86_64__)
    case GasSweepForm::Avx2:
        if (!__builtin_cpu_supports("avx2")) return false;
        SweepAvx2(layers, gas, oxidised, surface);
        return true;
    case GasSweepForm::Avx512:
        if (!__builtin_cpu_supports("avx512f")) return false;
        SweepAvx512(layers, gas, oxidised, surface);
        return true;
#else
    default:
        return false;
#endif
    }
    return false;
}

void SweepSoilGasesInOrder(const GasSweepLayers& in, double* gas, double* oxidised, double* surface) {
    const int n = in.n;
    auto x = [gas](int k, int l) -> double& { return gas[kGasLanes * l + k]; };
    for (int sub = 0; sub < n; ++sub) {
        if (in.wetland) {
            x(kAerobicNO, 0) = x(kAnaerobicNO, 0) = static_cast<double>(in.noBackground);
            x(kAerobicN2O, 0) = x(kAnaerobicN2O, 0) = static_cast<double>(in.n2oBackground);
            x(kN2, 0) = 0.0;
        }
        for (int l = 1; l <= n; ++l) {
            const double g = in.conductance[l];
            // Up (positive) or down, never more than the giving side holds;
            // across the surface only up, so the air slot's background
            // never feeds the soil.
            auto move = [&](int k) {
                double amount = g * kGasCoefficients[k] * (x(k, l) - x(k, l - 1));
                amount = std::clamp(amount, l == 1 ? 0.0 : -std::max(0.0, x(k, l - 1)), std::max(0.0, x(k, l)));
                x(k, l) -= amount;
                x(k, l - 1) += amount;
                if (l == 1) surface[k] += amount;
            };
            move(kAerobicNO);
            move(kAnaerobicNO);
            const double no = std::max(0.0, x(kAerobicNO, l));
            const double rate = in.oxidationRate[l] * no / (in.halfSaturation[l] + no);
            const double taken = std::clamp(rate, 0.0, std::max(0.0, std::min(in.nitrite[l], no)));
            x(kAerobicNO, l) -= taken;
            oxidised[l] += taken;
            move(kAerobicN2O);
            move(kAnaerobicN2O);
            move(kN2);
        }
        if (!in.wetland) {
            const double noBackground = in.noBackground;
            const double n2oBackground = in.n2oBackground;
            x(kAerobicNO, 0) = std::min(x(kAerobicNO, 0), noBackground);
            x(kAnaerobicNO, 0) = std::min(x(kAnaerobicNO, 0), noBackground);
            x(kAerobicN2O, 0) = std::min(x(kAerobicN2O, 0), n2oBackground);
            x(kAnaerobicN2O, 0) = std::min(x(kAnaerobicN2O, 0), n2oBackground);
            x(kN2, 0) = 0.0;
        }
    }
}

}  // namespace vesk::forest

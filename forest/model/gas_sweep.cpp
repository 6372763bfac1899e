// The plain order of the sweeps is a chain: every move of a layer needs the
// level the layer above it was just left with, and the layer's NO
// oxidation (a division) lies on that chain, so a sub-step costs the
// profile's depth times the chain's latency. But a move of layer l in
// sub-step s touches only slots l - 1 and l, so it conflicts only with the
// moves of layers l - 1, l and l + 1; ordered by t = l + 2 s, each slot
// still sees its moves in the same order (layer j in sub-step s, then
// layer j + 1 in s, then layer j in s + 1, ...), while the moves that share
// a t touch disjoint slots and can run side by side. The sweeps below run
// the profile along these diagonals, each lane doing the plain order's
// double operations, so the result is the plain order's to the bit: the
// SSE2 and AVX2 forms move the five gases of a layer in one vector, the
// AVX-512 form a diagonal's layers in the lanes of each gas's registers.
// The air slot is reset or capped right before or after layer 1's move of
// each sub-step, the only move that touches it.

#include "gas_sweep.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
// GCC 12's AVX-512 intrinsics pass a self-initialised "undefined" vector as
// the unused merge source, which its uninitialised-use warnings report at
// every call inlined here.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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
// AVX-512 turns the diagonals around: the moves of one diagonal (layers of
// one parity, every second slot) fill the lanes, one register of sixteen
// slots' worth per gas and parity, so a diagonal is a few whole-register
// operations per gas and the NO oxidation one vector division, where the
// per-layer form above spends a register on five gases and a scalar
// division on each layer. Slot 2 i + p lies in lane i of its gas's parity-p
// registers (H of them): an odd diagonal moves layer 2 i + 1 against slot
// 2 i, lane against lane; an even one moves layer 2 i against slot 2 i - 1,
// one lane over, so there the odd slots are shifted up a lane and the
// amounts back down. A mask keeps each diagonal to the moves it holds
// (sub-step 0 .. n - 1, layer 1 .. n); every lane does the plain order's
// double operations, and std::max, std::min and std::clamp become the
// maximum and minimum instructions with their operands in the order that
// returns what those return (the second operand when neither is greater).

// Pools up to this size cannot overflow however the moves gather them.
constexpr double kMostPool = 1e300;

// The clamped amount of one register of moves: std::clamp(step (own -
// upper), -std::max(0, upper), std::max(0, own)), the lower bound +0 in the
// lanes of layer 1 (those not in `soilLanes`), which moves only upward.
// Where every pool lies in [0, kMostPool] and every step in [0, 1], the
// amount already lies within the bounds the pools set (own - upper is at
// least -upper and at most own, and a step of at most 1 keeps it so), and
// the pools stay at least 0 and, the gas being only moved, finite, so the
// clamp returns the amount itself and `Bounded` leaves it out: only layer
// 1's bound of +0, which does bind, remains.
template <bool Bounded>
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline __m512d AmountOf(__m512d own, __m512d upper,
                                                                                 __m512d step, __mmask8 soilLanes) {
    const __m512d zero = _mm512_setzero_pd();
    const __m512d amount = _mm512_mul_pd(step, _mm512_sub_pd(own, upper));
    if constexpr (Bounded) {
        return soilLanes == 0xFF ? amount : _mm512_mask_max_pd(amount, static_cast<__mmask8>(~soilLanes), zero, amount);
    }
    const __m512i sign = _mm512_set1_epi64(static_cast<long long>(0x8000000000000000ULL));
    const __m512d taking = _mm512_castsi512_pd(
        _mm512_maskz_xor_epi64(soilLanes, _mm512_castpd_si512(_mm512_max_pd(upper, zero)), sign));
    const __m512d giving = _mm512_max_pd(own, zero);
    return _mm512_min_pd(giving, _mm512_max_pd(taking, amount));
}

// A profile in lanes: lane i of register h of parity p holds slot
// 2 (8 h + i) + p. The gases stay in registers through the sweep; what the
// moves only read (and the oxidised NO, added once a diagonal, off the
// chain of moves) stays in memory, so the registers hold the gases.
template <int H>
struct LaneProfile {
    __m512d x[kSoilGases][2][H];
    struct Memory {
        alignas(64) double step[kSoilGases][2][8 * H];  // the conductance times each gas's coefficient
        alignas(64) double rate[2][8 * H];
        alignas(64) double half[2][8 * H];
        alignas(64) double nitrite[2][8 * H];  // std::max(0, nitrite), the most NO a layer oxidises
        alignas(64) double oxidised[2][8 * H];
    } memory;
};

// Register h of parity p moves its layers' gases against the slots above
// them (`upper`, lane for lane) under `moving` and leaves the amounts in
// `amounts`; the NO left oxidises, bounded by the nitrite: the NO clamped
// to at least 0 and at most the nitrite (clamped to at least 0 once, which
// gives the same minimum) bounds the rate clamped to at least 0.
template <bool Bounded, int H>
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void MoveRegister(
    LaneProfile<H>& s, int p, int h, const __m512d (&upper)[kSoilGases], __mmask8 moving, __mmask8 soilLanes,
    __m512d (&amounts)[kSoilGases]) {
    const __m512d zero = _mm512_setzero_pd();
#pragma GCC unroll 8
    for (int k = 0; k < kSoilGases; ++k) {
        const __m512d own = s.x[k][p][h];
        const __m512d amount = AmountOf<Bounded>(own, upper[k], _mm512_load_pd(&s.memory.step[k][p][8 * h]), soilLanes);
        amounts[k] = amount;
        if (k != kAerobicNO) {
            s.x[k][p][h] = _mm512_mask_sub_pd(own, moving, own, amount);
            continue;
        }
        const __m512d moved = _mm512_sub_pd(own, amount);
        const __m512d left = _mm512_max_pd(moved, zero);
        double* const rate = &s.memory.rate[p][8 * h];
        double* const half = &s.memory.half[p][8 * h];
        double* const nitrite = &s.memory.nitrite[p][8 * h];
        double* const oxidised = &s.memory.oxidised[p][8 * h];
        const __m512d formed = _mm512_div_pd(_mm512_mul_pd(_mm512_load_pd(rate), left),
                                             _mm512_add_pd(_mm512_load_pd(half), left));
        const __m512d most = _mm512_min_pd(left, _mm512_load_pd(nitrite));
        // With rates of at least 0 (`Bounded`) the rate formed is at least
        // 0 or -0, which std::clamp keeps as it is.
        const __m512d taken = _mm512_min_pd(most, Bounded ? formed : _mm512_max_pd(zero, formed));
        s.x[k][p][h] = _mm512_mask_sub_pd(own, moving, moved, taken);
        _mm512_store_pd(oxidised, _mm512_mask_add_pd(_mm512_load_pd(oxidised), moving, _mm512_load_pd(oxidised), taken));
    }
}

// The lanes of the moves of diagonal t: layers l = t - 2 s of its parity
// with s in 0 .. n - 1, as lane indices of the own slots.
inline unsigned long long MovesOf(int t, int n) {
    const int top = std::max(t - 2 * (n - 1), 1);
    const int bottom = std::min(t, n);
    const int first = t % 2 == 1 ? top / 2 : (top + 1) / 2;
    const int after = t % 2 == 1 ? (bottom - 1) / 2 + 1 : bottom / 2 + 1;
    if (after <= first) return 0;
    return (~0ULL >> (64 - after)) & (~0ULL << first);
}

// The registers an odd diagonal and the even one after it touch: the odd
// one its moves' own and upper lanes, the even one its own lanes and the
// odd lanes one below them.
inline std::pair<int, int> RegistersOf(int t, int n) {
    const unsigned long long odd = MovesOf(t, n);
    const unsigned long long even = MovesOf(t + 1, n);
    const unsigned long long touched = odd | even | (even >> 1);
    return {std::countr_zero(touched) / 8, (63 - std::countl_zero(touched)) / 8};
}

// Diagonals t (odd) and t + 1 on registers Lo .. Hi, the others untouched.
template <bool Bounded, int H, int Lo, int Hi>
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void MovePair(LaneProfile<H>& s, int t, int n,
                                                                              bool wetland,
                                                                              const __m512d (&background)[kSoilGases],
                                                                              double (&surface)[kSoilGases]) {
    const __m512d zero = _mm512_setzero_pd();
    // What lies in memory is read from there again each pair, not held in
    // registers the gases need.
    asm volatile("" ::: "memory");
    {
        // Layer 2 i + 1 against slot 2 i: odd lane i against even lane i.
        const unsigned long long moves = MovesOf(t, n);
        const bool surfaceMove = Lo == 0 && (moves & 1) != 0;
        if (surfaceMove && wetland) {
#pragma GCC unroll 8
            for (int k = 0; k < kSoilGases; ++k) s.x[k][0][0] = _mm512_mask_mov_pd(s.x[k][0][0], 1, background[k]);
        }
#pragma GCC unroll 8
        for (int h = Lo; h <= Hi; ++h) {
            const __mmask8 moving = static_cast<__mmask8>(moves >> (8 * h));
            __m512d upper[kSoilGases];
#pragma GCC unroll 8
            for (int k = 0; k < kSoilGases; ++k) upper[k] = s.x[k][0][h];
            __m512d amounts[kSoilGases];
            MoveRegister<Bounded>(s, 1, h, upper, moving, h == 0 ? 0xFE : 0xFF, amounts);
#pragma GCC unroll 8
            for (int k = 0; k < kSoilGases; ++k) {
                s.x[k][0][h] = _mm512_mask_add_pd(upper[k], moving, upper[k], amounts[k]);
                if (h == 0 && surfaceMove) surface[k] += _mm512_cvtsd_f64(amounts[k]);
            }
        }
        if (surfaceMove && !wetland) {
            // The air slot holds at most a background; beyond it the gas
            // has gone, already counted as it left the soil.
#pragma GCC unroll 8
            for (int k = 0; k < kN2; ++k) {
                s.x[k][0][0] = _mm512_mask_min_pd(s.x[k][0][0], 1, background[k], s.x[k][0][0]);
            }
            s.x[kN2][0][0] = _mm512_mask_mov_pd(s.x[kN2][0][0], 1, zero);
        }
    }
    {
        // Layer 2 i against slot 2 i - 1: even lane i against odd lane
        // i - 1, so the odd slots come a lane up and the amounts go back
        // a lane down.
        const unsigned long long moves = MovesOf(t + 1, n);
        __m512d amounts[H + 1][kSoilGases];
#pragma GCC unroll 8
        for (int h = Lo; h <= Hi; ++h) {
            const __mmask8 moving = static_cast<__mmask8>(moves >> (8 * h));
            __m512d upper[kSoilGases];
#pragma GCC unroll 8
            for (int k = 0; k < kSoilGases; ++k) {
                const __m512i above = h == 0 ? _mm512_setzero_si512() : _mm512_castpd_si512(s.x[k][1][h - 1]);
                upper[k] = _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(s.x[k][1][h]), above, 7));
            }
            MoveRegister<Bounded>(s, 0, h, upper, moving, 0xFF, amounts[h]);
        }
        const unsigned long long receiving = moves >> 1;
#pragma GCC unroll 8
        for (int h = Lo > 0 ? Lo - 1 : 0; h <= Hi; ++h) {
            const __mmask8 taking = static_cast<__mmask8>(receiving >> (8 * h));
#pragma GCC unroll 8
            for (int k = 0; k < kSoilGases; ++k) {
                const __m512i low = h >= Lo ? _mm512_castpd_si512(amounts[h][k]) : _mm512_setzero_si512();
                const __m512i high = h + 1 <= Hi ? _mm512_castpd_si512(amounts[h + 1][k]) : _mm512_setzero_si512();
                const __m512d amount = _mm512_castsi512_pd(_mm512_alignr_epi64(high, low, 1));
                s.x[k][1][h] = _mm512_mask_add_pd(s.x[k][1][h], taking, s.x[k][1][h], amount);
            }
        }
    }
}

// Runs the pairs of diagonals from t (odd) while they touch registers
// Lo .. Hi; returns the first pair that touches others.
template <bool Bounded, int H, int Lo, int Hi>
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline int MovePairs(LaneProfile<H>& s, int t, int n,
                                                                              bool wetland,
                                                                              const __m512d (&background)[kSoilGases],
                                                                              double (&surface)[kSoilGases]) {
    const int last = 3 * n - 2;
    for (; t <= last; t += 2) {
        if (RegistersOf(t, n) != std::pair<int, int>(Lo, Hi)) break;
        MovePair<Bounded, H, Lo, Hi>(s, t, n, wetland, background, surface);
    }
    return t;
}

// The pairs touch the registers from the top down as the sweep enters the
// profile and leave them the same way: the shallow profiles run each
// stretch on just its registers, the deep ones on all of them.
template <bool Bounded, int H>
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void SweepPairs(
    LaneProfile<H>& s, int n, bool wetland, const __m512d (&background)[kSoilGases], double (&surface)[kSoilGases]) {
    const int last = 3 * n - 2;
    int t = 1;
    if constexpr (H == 1) {
        t = MovePairs<Bounded, H, 0, 0>(s, t, n, wetland, background, surface);
    } else if constexpr (H == 2) {
        t = MovePairs<Bounded, H, 0, 0>(s, t, n, wetland, background, surface);
        t = MovePairs<Bounded, H, 0, 1>(s, t, n, wetland, background, surface);
        t = MovePairs<Bounded, H, 1, 1>(s, t, n, wetland, background, surface);
    }
    for (; t <= last; t += 2) MovePair<Bounded, H, 0, H - 1>(s, t, n, wetland, background, surface);
}

// The lanes of slots first .. first + 7 that are layers (1 .. n).
inline __mmask8 LayerLanes(int first, int n) {
    unsigned bits = 0;
    for (int j = 0; j < 8; ++j) bits |= (first + j >= 1 && first + j <= n ? 1u : 0u) << j;
    return static_cast<__mmask8>(bits);
}

// A per-layer array's slots first .. first + 15 (those in `low` and `high`
// read, the others 0) as their even and odd slots.
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void SplitByParity(const double* values, int first,
                                                                                  __mmask8 low, __mmask8 high,
                                                                                  __m512d (&byParity)[2]) {
    const __m512d a = _mm512_maskz_loadu_pd(low, low != 0 ? values + first : values);
    const __m512d b = _mm512_maskz_loadu_pd(high, high != 0 ? values + first + 8 : values);
    byParity[0] = _mm512_permutex2var_pd(a, _mm512_set_epi64(14, 12, 10, 8, 6, 4, 2, 0), b);
    byParity[1] = _mm512_permutex2var_pd(a, _mm512_set_epi64(15, 13, 11, 9, 7, 5, 3, 1), b);
}

// Turns eight rows of eight doubles into eight columns, in place.
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void Transpose8(__m512d (&r)[8]) {
    __m512d t[8];
    for (int i = 0; i < 8; i += 2) {
        t[i] = _mm512_unpacklo_pd(r[i], r[i + 1]);
        t[i + 1] = _mm512_unpackhi_pd(r[i], r[i + 1]);
    }
    // t[2 q] holds rows 2 q, 2 q + 1 at columns 0, 2, 4, 6 in its four
    // 128-bit blocks, t[2 q + 1] at columns 1, 3, 5, 7.
    __m512d u[8];
    for (int q = 0; q < 8; q += 4) {
        u[q] = _mm512_shuffle_f64x2(t[q], t[q + 2], 0x88);      // columns 0, 4
        u[q + 1] = _mm512_shuffle_f64x2(t[q], t[q + 2], 0xDD);  // columns 2, 6
        u[q + 2] = _mm512_shuffle_f64x2(t[q + 1], t[q + 3], 0x88);  // columns 1, 5
        u[q + 3] = _mm512_shuffle_f64x2(t[q + 1], t[q + 3], 0xDD);  // columns 3, 7
    }
    r[0] = _mm512_shuffle_f64x2(u[0], u[4], 0x88);
    r[4] = _mm512_shuffle_f64x2(u[0], u[4], 0xDD);
    r[2] = _mm512_shuffle_f64x2(u[1], u[5], 0x88);
    r[6] = _mm512_shuffle_f64x2(u[1], u[5], 0xDD);
    r[1] = _mm512_shuffle_f64x2(u[2], u[6], 0x88);
    r[5] = _mm512_shuffle_f64x2(u[2], u[6], 0xDD);
    r[3] = _mm512_shuffle_f64x2(u[3], u[7], 0x88);
    r[7] = _mm512_shuffle_f64x2(u[3], u[7], 0xDD);
}

template <int H>
__attribute__((target("avx512f"))) void SweepLanes512(const GasSweepLayers& in, double* gasData, double* oxidisedOut,
                                                      double* surfaceOut) {
    const int n = in.n;
    LaneProfile<H> s;
    const __m512d zero = _mm512_setzero_pd();
    const __m512d most = _mm512_set1_pd(kMostPool);
    // Whether the moves' bounds can bind (see AmountOf), and whether the NO
    // oxidation keeps the NO a number and forms at least 0: a half
    // saturation above 0 and a finite rate of at least 0. Lanes past the
    // profile hold 0 and pass.
    auto within = [](double v, double low, double high) { return v >= low && v <= high; };
    bool bounded = within(in.noBackground, 0.0, kMostPool) && within(in.n2oBackground, 0.0, kMostPool);
    // Slot s's gases are the row at gas + 8 s; eight rows of one parity,
    // turned, give each gas's register.
#pragma GCC unroll 2
    for (int p = 0; p < 2; ++p) {
#pragma GCC unroll 8
        for (int h = 0; h < H; ++h) {
            __m512d rows[8];
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i) {
                const int slot = 2 * (8 * h + i) + p;
                rows[i] = slot <= n ? _mm512_load_pd(gasData + kGasLanes * slot) : zero;
            }
            Transpose8(rows);
#pragma GCC unroll 8
            for (int k = 0; k < kSoilGases; ++k) {
                s.x[k][p][h] = rows[k];
                bounded &= (_mm512_cmp_pd_mask(rows[k], zero, _CMP_GE_OQ) &
                            _mm512_cmp_pd_mask(rows[k], most, _CMP_LE_OQ)) == 0xFF;
            }
        }
    }
    // The layers' values, split by parity: slots 16 h .. 16 h + 15 give
    // register h of each parity; slot 0 and the slots past the profile 0.
#pragma GCC unroll 8
    for (int h = 0; h < H; ++h) {
        const __mmask8 low = LayerLanes(16 * h, n);
        const __mmask8 high = LayerLanes(16 * h + 8, n);
        __m512d conductance[2], rate[2], half[2], nitrite[2], oxidised[2];
        SplitByParity(in.conductance, 16 * h, low, high, conductance);
        SplitByParity(in.oxidationRate, 16 * h, low, high, rate);
        SplitByParity(in.halfSaturation, 16 * h, low, high, half);
        SplitByParity(in.nitrite, 16 * h, low, high, nitrite);
        SplitByParity(oxidisedOut, 16 * h, low, high, oxidised);
#pragma GCC unroll 2
        for (int p = 0; p < 2; ++p) {
            // The lanes of this parity that are layers.
            unsigned bits = 0;
            for (int i = 0; i < 8; ++i) {
                const int slot = 2 * (8 * h + i) + p;
                bits |= (slot >= 1 && slot <= n ? 1u : 0u) << i;
            }
            const __mmask8 layers = static_cast<__mmask8>(bits);
#pragma GCC unroll 8
            for (int k = 0; k < kSoilGases; ++k) {
                const __m512d step = _mm512_mul_pd(conductance[p], _mm512_set1_pd(kGasCoefficients[k]));
                _mm512_store_pd(&s.memory.step[k][p][8 * h], step);
                bounded &= (_mm512_cmp_pd_mask(step, zero, _CMP_GE_OQ) &
                            _mm512_cmp_pd_mask(step, _mm512_set1_pd(1.0), _CMP_LE_OQ)) == 0xFF;
            }
            bounded &= (_mm512_cmp_pd_mask(half[p], zero, _CMP_GT_OQ) &
                        _mm512_cmp_pd_mask(half[p], most, _CMP_LE_OQ) & layers) == layers;
            bounded &= (_mm512_cmp_pd_mask(rate[p], zero, _CMP_GE_OQ) &
                        _mm512_cmp_pd_mask(rate[p], most, _CMP_LE_OQ)) == 0xFF;
            _mm512_store_pd(&s.memory.rate[p][8 * h], rate[p]);
            _mm512_store_pd(&s.memory.half[p][8 * h], half[p]);
            // std::max(0, nitrite): NaN and -0 give +0.
            _mm512_store_pd(&s.memory.nitrite[p][8 * h], _mm512_max_pd(nitrite[p], zero));
            _mm512_store_pd(&s.memory.oxidised[p][8 * h], oxidised[p]);
        }
    }
    const double noBackground = in.noBackground;
    const double n2oBackground = in.n2oBackground;
    const __m512d background[kSoilGases] = {_mm512_set1_pd(noBackground), _mm512_set1_pd(noBackground),
                                            _mm512_set1_pd(n2oBackground), _mm512_set1_pd(n2oBackground),
                                            _mm512_setzero_pd()};
    double surface[kSoilGases];
    for (int k = 0; k < kSoilGases; ++k) surface[k] = surfaceOut[k];

    if (bounded) {
        SweepPairs<true>(s, n, in.wetland, background, surface);
    } else {
        SweepPairs<false>(s, n, in.wetland, background, surface);
    }

    // Back to rows, the slots past the profile left alone, and the oxidised
    // NO back to layer order.
#pragma GCC unroll 2
    for (int p = 0; p < 2; ++p) {
#pragma GCC unroll 8
        for (int h = 0; h < H; ++h) {
            __m512d rows[8];
#pragma GCC unroll 8
            for (int k = 0; k < 8; ++k) rows[k] = k < kSoilGases ? s.x[k < kSoilGases ? k : 0][p][h] : zero;
            Transpose8(rows);
#pragma GCC unroll 8
            for (int i = 0; i < 8; ++i) {
                const int slot = 2 * (8 * h + i) + p;
                if (slot <= n) _mm512_store_pd(gasData + kGasLanes * slot, rows[i]);
            }
        }
    }
    const __m512i lowSlots = _mm512_set_epi64(11, 3, 10, 2, 9, 1, 8, 0);
    const __m512i highSlots = _mm512_set_epi64(15, 7, 14, 6, 13, 5, 12, 4);
#pragma GCC unroll 8
    for (int h = 0; h < H; ++h) {
        const __m512d even = _mm512_load_pd(&s.memory.oxidised[0][8 * h]);
        const __m512d odd = _mm512_load_pd(&s.memory.oxidised[1][8 * h]);
        for (int half = 0; half < 2; ++half) {
            const int first = 16 * h + 8 * half;
            const __mmask8 layers = LayerLanes(first, n);
            if (layers == 0) continue;
            const __m512d slots = _mm512_permutex2var_pd(even, half == 0 ? lowSlots : highSlots, odd);
            _mm512_mask_storeu_pd(oxidisedOut + first, layers, slots);
        }
    }
    for (int k = 0; k < kSoilGases; ++k) surfaceOut[k] = surface[k];
}

using SweepFunction = void (*)(const GasSweepLayers&, double*, double*, double*);

// Registers of sixteen slots per gas and parity for profiles up to 99
// layers (slots 0 .. 99, 50 of each parity).
constexpr int kLaneRegisters = 7;

template <std::size_t... H>
constexpr std::array<SweepFunction, sizeof...(H)> LanesTable(std::index_sequence<H...>) {
    return {&SweepLanes512<static_cast<int>(H) + 1>...};
}
constexpr auto kSweepLanes512 = LanesTable(std::make_index_sequence<kLaneRegisters>());

void SweepAvx512(const GasSweepLayers& in, double* gas, double* oxidised, double* surface) {
    // Slots 0 .. n, (n + 2) / 2 of the even parity, 8 to a register.
    kSweepLanes512[((in.n + 2) / 2 + 7) / 8 - 1](in, gas, oxidised, surface);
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

// The oxygen sub-steps form one dependent chain: each step needs the whole
// profile of the step before. The wide forms therefore keep the profile in
// vector registers from the first step to the last, take each layer's
// neighbours from the registers (by shuffles, or in the AVX-512 form mostly
// from the same lane of the next register), and touch memory only for the
// (step-invariant) coefficient and use. Each layer's new level comes from
// the same operations in the same order as the plain loop:
//   curvature = (below - (level + level)) + above   (level + level is 2 level exactly)
//   value     = (level + c * curvature) - use
//   level'    = min(0.208, max(0, value))            (std::clamp's result, -0 and NaN kept)
// The register forms keep the clamp off the chain: it changes nothing unless
// a value lies below 0 or above 0.208, which they test beside the chain, so
// they clamp a step's levels only when some layer left that range.
// No multiply and add is fused (the file is built without contraction and
// the wide forms are not given the FMA instructions).

#include "oxygen_steps.h"

#include <algorithm>
#include <array>
#include <utility>

#if defined(__x86_64__)
#include <immintrin.h>
#define VESK_OXYGEN_X86 1
// GCC 12's AVX-512 intrinsics pass a self-initialised "undefined" vector as
// the unused merge source, which its uninitialised-use warnings report at
// every call inlined here.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace vesk::forest {
namespace {

constexpr double kAir = 0.208;

void PlainSteps(double* level, double* next, const double* coefficient, const double* use, int n, int steps) {
    double* const start = level;
    next[0] = level[0];
    for (int step = 0; step < steps; ++step) {
        level[n + 1] = level[n];
        for (int l = 1; l <= n; ++l) {
            const double value = level[l] + coefficient[l] * (level[l + 1] - 2.0 * level[l] + level[l - 1]) - use[l];
            next[l] = std::clamp(value, 0.0, kAir);
        }
        std::swap(level, next);
    }
    if (level != start) std::copy(level, level + n + 2, start);
}

#if defined(VESK_OXYGEN_X86)

// Aligned pairs of layers through memory: each load reads exactly what one
// earlier store wrote, which the processor forwards without a stall.
void Sse2Steps(double* level, double* next, const double* coefficient, const double* use, int n, int steps) {
    const int pairs = (n + 1) / 2 + 1;  // pairs 0 .. pairs - 1 cover slots 0 .. n + 1
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d low = _mm_setzero_pd();
    const __m128d high = _mm_set1_pd(kAir);
    level[n + 1] = level[n];
    for (int step = 0; step < steps; ++step) {
        __m128d previous = _mm_load_pd(level);
        __m128d current = previous;
        for (int k = 0; k < pairs; ++k) {
            const __m128d following = _mm_load_pd(level + 2 * k + 2);
            const __m128d above = _mm_shuffle_pd(previous, current, 1);
            const __m128d below = _mm_shuffle_pd(current, following, 1);
            const __m128d curvature = _mm_add_pd(_mm_sub_pd(below, _mm_mul_pd(two, current)), above);
            const __m128d value = _mm_sub_pd(
                _mm_add_pd(current, _mm_mul_pd(_mm_load_pd(coefficient + 2 * k), curvature)),
                _mm_load_pd(use + 2 * k));
            _mm_store_pd(next + 2 * k, _mm_min_pd(high, _mm_max_pd(low, value)));
            previous = current;
            current = following;
        }
        // The air slot keeps its level; slot n + 1 takes the bottom layer's.
        _mm_store_pd(next, _mm_move_sd(_mm_load_pd(next), high));
        if (n % 2 == 0) {
            const __m128d bottom = _mm_load_pd(next + n);
            _mm_store_pd(next + n, _mm_unpacklo_pd(bottom, bottom));
        } else {
            const __m128d bottom = _mm_load_pd(next + n - 1);
            _mm_store_pd(next + n + 1, _mm_unpackhi_pd(bottom, bottom));
        }
        std::swap(level, next);
    }
    if (steps % 2 == 1) std::copy(level, level + n + 2, next);
}

// Four layers to a register, layer 4r + j + 1 in lane j of register r.
template <int R>
__attribute__((target("avx2"))) void Avx2Steps(double* level, const double* coefficient, const double* use, int n,
                                               int steps) {
    __m256d current[R];
#pragma GCC unroll 32
    for (int r = 0; r < R; ++r) current[r] = _mm256_loadu_pd(level + 4 * r + 1);
    const __m256d air = _mm256_set1_pd(kAir);
    const __m256d low = _mm256_setzero_pd();
    // The bottom layer's own level stands below it.
    alignas(32) double lastLane[4] = {0.0, 0.0, 0.0, 0.0};
    lastLane[(n - 1) % 4] = -1.0;  // sign bit set: blendv takes the layer's own level
    const __m256d bottom = _mm256_load_pd(lastLane);
    for (int step = 0; step < steps; ++step) {
        __m256d updated[R];
#pragma GCC unroll 32
        for (int r = 0; r < R; ++r) {
            const __m256d previous = r == 0 ? air : current[r - 1];
            const __m256d following = r == R - 1 ? current[r] : current[r + 1];
            const __m256d upper = _mm256_permute2f128_pd(previous, current[r], 0x21);
            const __m256d above = _mm256_shuffle_pd(upper, current[r], 0b0101);
            const __m256d lower = _mm256_permute2f128_pd(current[r], following, 0x21);
            __m256d below = _mm256_shuffle_pd(current[r], lower, 0b0101);
            if (r == R - 1) below = _mm256_blendv_pd(below, current[r], bottom);
            const __m256d curvature =
                _mm256_add_pd(_mm256_sub_pd(below, _mm256_add_pd(current[r], current[r])), above);
            updated[r] =
                _mm256_sub_pd(_mm256_add_pd(current[r], _mm256_mul_pd(_mm256_loadu_pd(coefficient + 4 * r + 1), curvature)),
                              _mm256_loadu_pd(use + 4 * r + 1));
        }
        // The clamp changes a level only below 0 or above 0.208 (NaN and -0
        // it keeps): tested beside the chain, it is applied only in a step
        // where some layer left the range.
        __m256d outside = _mm256_setzero_pd();
#pragma GCC unroll 32
        for (int r = 0; r < R; ++r) {
            outside = _mm256_or_pd(outside, _mm256_or_pd(_mm256_cmp_pd(updated[r], low, _CMP_LT_OQ),
                                                         _mm256_cmp_pd(updated[r], air, _CMP_GT_OQ)));
        }
        if (_mm256_movemask_pd(outside) != 0) {
#pragma GCC unroll 32
            for (int r = 0; r < R; ++r) updated[r] = _mm256_min_pd(air, _mm256_max_pd(low, updated[r]));
        }
#pragma GCC unroll 32
        for (int r = 0; r < R; ++r) current[r] = updated[r];
    }
#pragma GCC unroll 32
    for (int r = 0; r < R; ++r) _mm256_storeu_pd(level + 4 * r + 1, current[r]);
}

// Eight layers to a register, strided: layer R j + r + 1 in lane j of
// register r. A layer's neighbours then lie in the same lane of the
// registers before and after it, and only the two ends of the register
// file need a lane shift (the top register's layers above, the bottom
// register's layers below), so a step is mostly the six chained operations
// per register. B is the register holding the bottom layer (whose own level
// stands below it): fixed for the common depths, so the other registers
// skip that blend; B < 0 blends every register under a run-time mask.
template <int R, int B>
__attribute__((target("avx512f"))) void Avx512Steps(double* level, const double* coefficient, const double* use,
                                                    int n, int steps) {
    // Lane j of register r takes slot R j + r + 1; lanes past the bottom
    // layer read the zero slots past the profile (8 R + 1 <= kOxygenSlots).
    __m512d current[R];
    __m512d c[R];
    __m512d u[R];
    alignas(64) double lane[3][8];
#pragma GCC unroll 32
    for (int r = 0; r < R; ++r) {
        for (int j = 0; j < 8; ++j) {
            lane[0][j] = level[R * j + r + 1];
            lane[1][j] = coefficient[R * j + r + 1];
            lane[2][j] = use[R * j + r + 1];
        }
        current[r] = _mm512_load_pd(lane[0]);
        c[r] = _mm512_load_pd(lane[1]);
        u[r] = _mm512_load_pd(lane[2]);
    }
    const __m512d air = _mm512_set1_pd(kAir);
    const __m512d low = _mm512_setzero_pd();
    // A level lies in [+0, 0.208] exactly when its bits, read as an unsigned
    // integer, are at most 0.208's; -0, negatives and NaN read larger and
    // merely take the (then exact) clamp.
    const __m512i highest = _mm512_castpd_si512(air);
    const int bottomRegister = (n - 1) % R;
    const __mmask8 bottomLane = static_cast<__mmask8>(1u << ((n - 1) / R));
    __mmask8 bottom[R];
#pragma GCC unroll 32
    for (int r = 0; r < R; ++r) bottom[r] = r == bottomRegister ? bottomLane : 0;
    for (int step = 0; step < steps; ++step) {
        __m512d updated[R];
#pragma GCC unroll 32
        for (int r = 0; r < R; ++r) {
            const __m512d above =
                r == 0 ? _mm512_castsi512_pd(_mm512_alignr_epi64(_mm512_castpd_si512(current[R - 1]),
                                                                 _mm512_castpd_si512(air), 7))
                       : current[r - 1];
            __m512d below = r == R - 1 ? _mm512_castsi512_pd(_mm512_alignr_epi64(
                                             _mm512_castpd_si512(current[0]), _mm512_castpd_si512(current[0]), 1))
                                       : current[r + 1];
            if constexpr (B < 0) {
                below = _mm512_mask_blend_pd(bottom[r], below, current[r]);
            } else if (r == B) {
                below = _mm512_mask_blend_pd(bottomLane, below, current[r]);
            }
            const __m512d curvature = _mm512_add_pd(_mm512_sub_pd(below, _mm512_add_pd(current[r], current[r])), above);
            updated[r] = _mm512_sub_pd(_mm512_add_pd(current[r], _mm512_mul_pd(c[r], curvature)), u[r]);
        }
        // The clamp only in a step where some layer left [0, 0.208].
        __m512i widest = _mm512_castpd_si512(updated[0]);
#pragma GCC unroll 32
        for (int r = 1; r < R; ++r) widest = _mm512_max_epu64(widest, _mm512_castpd_si512(updated[r]));
        if (_mm512_cmpgt_epu64_mask(widest, highest) != 0) {
#pragma GCC unroll 32
            for (int r = 0; r < R; ++r) updated[r] = _mm512_min_pd(air, _mm512_max_pd(low, updated[r]));
        }
#pragma GCC unroll 32
        for (int r = 0; r < R; ++r) current[r] = updated[r];
    }
    // Back to the layers' slots, the padding lanes past the bottom layer left out.
#pragma GCC unroll 32
    for (int r = 0; r < R; ++r) {
        _mm512_store_pd(lane[0], current[r]);
        for (int j = 0; j < 8 && R * j + r + 1 <= n; ++j) level[R * j + r + 1] = lane[0][j];
    }
}


using RegisterSteps = void (*)(double*, const double*, const double*, int, int);

// Up to 12 AVX2 registers of the 16 stay free of spills (48 layers); the
// 32 AVX-512 registers hold every profile the readers accept.
constexpr int kAvx2Registers = 12;
constexpr int kAvx512Registers = (kOxygenSlots - 8) / 8;

template <std::size_t... R>
constexpr std::array<RegisterSteps, sizeof...(R)> Avx2Table(std::index_sequence<R...>) {
    return {&Avx2Steps<static_cast<int>(R) + 1>...};
}
// The shallow profiles the examples run (up to 32 layers) have a form for
// every register the bottom layer can fall in; deeper ones blend under a
// run-time mask.
constexpr int kAvx512Fixed = 4;
template <std::size_t... R>
constexpr std::array<RegisterSteps, sizeof...(R)> Avx512Table(std::index_sequence<R...>) {
    return {&Avx512Steps<static_cast<int>(R) + 1, -1>...};
}
template <int R, std::size_t... B>
constexpr std::array<RegisterSteps, kAvx512Fixed> Avx512FixedRow(std::index_sequence<B...>) {
    return {&Avx512Steps<R, static_cast<int>(B)>...};
}
constexpr auto kAvx2Steps = Avx2Table(std::make_index_sequence<kAvx2Registers>());
constexpr auto kAvx512Steps = Avx512Table(std::make_index_sequence<kAvx512Registers>());
constexpr std::array<std::array<RegisterSteps, kAvx512Fixed>, kAvx512Fixed> kAvx512FixedSteps = {
    Avx512FixedRow<1>(std::make_index_sequence<1>()), Avx512FixedRow<2>(std::make_index_sequence<2>()),
    Avx512FixedRow<3>(std::make_index_sequence<3>()), Avx512FixedRow<4>(std::make_index_sequence<4>())};

bool Runs(OxygenKernel kernel) {
    switch (kernel) {
    case OxygenKernel::Plain:
    case OxygenKernel::Sse2:
        return true;
    case OxygenKernel::Avx2:
        return __builtin_cpu_supports("avx2");
    case OxygenKernel::Avx512:
        return __builtin_cpu_supports("avx512f");
    }
    return false;
}

#endif

}  // namespace

bool OxygenSubStepsWith(OxygenKernel kernel, double* level, double* next, const double* coefficient,
                        const double* use, int n, int steps) {
    if (n < 1 || n + 2 > kOxygenSlots) return false;
    if (kernel == OxygenKernel::Plain) {
        PlainSteps(level, next, coefficient, use, n, steps);
        return true;
    }
#if defined(VESK_OXYGEN_X86)
    if (!Runs(kernel)) return false;
    switch (kernel) {
    case OxygenKernel::Sse2:
        Sse2Steps(level, next, coefficient, use, n, steps);
        return true;
    case OxygenKernel::Avx2:
        if ((n + 3) / 4 > kAvx2Registers) return false;
        kAvx2Steps[(n + 3) / 4 - 1](level, coefficient, use, n, steps);
        return true;
    case OxygenKernel::Avx512:
    {
        const int registers = (n + 7) / 8;
        if (registers > kAvx512Registers) return false;
        if (registers <= kAvx512Fixed) {
            kAvx512FixedSteps[registers - 1][(n - 1) % registers](level, coefficient, use, n, steps);
        } else {
            kAvx512Steps[registers - 1](level, coefficient, use, n, steps);
        }
        return true;
    }
    case OxygenKernel::Plain:
        break;
    }
#endif
    return false;
}

void OxygenSubSteps(double* level, double* next, const double* coefficient, const double* use, int n, int steps) {
#if defined(VESK_OXYGEN_X86)
    static const OxygenKernel widest = Runs(OxygenKernel::Avx512) ? OxygenKernel::Avx512
                                       : Runs(OxygenKernel::Avx2) ? OxygenKernel::Avx2
                                                                  : OxygenKernel::Sse2;
    for (OxygenKernel kernel : {widest, OxygenKernel::Sse2}) {
        if (OxygenSubStepsWith(kernel, level, next, coefficient, use, n, steps)) return;
    }
#endif
    PlainSteps(level, next, coefficient, use, n, steps);
}

}  // namespace vesk::forest

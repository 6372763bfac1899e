// The oxygen sub-steps form one dependent chain: each step needs the whole
// profile of the step before. The wide forms therefore keep the profile in
// vector registers from the first step to the last, take each layer's
// neighbours from the registers by shuffles, and touch memory only for the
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

// Eight layers to a register, layer 8r + j + 1 in lane j of register r.
template <int R>
__attribute__((target("avx512f"))) void Avx512Steps(double* level, const double* coefficient, const double* use,
                                                    int n, int steps) {
    __m512d current[R];
#pragma GCC unroll 32
    for (int r = 0; r < R; ++r) current[r] = _mm512_loadu_pd(level + 8 * r + 1);
    const __m512d air = _mm512_set1_pd(kAir);
    const __m512d low = _mm512_setzero_pd();
    // The bottom layer's own level stands below it.
    const __mmask8 bottom = static_cast<__mmask8>(1u << ((n - 1) % 8));
    for (int step = 0; step < steps; ++step) {
        __m512d updated[R];
#pragma GCC unroll 32
        for (int r = 0; r < R; ++r) {
            const __m512i self = _mm512_castpd_si512(current[r]);
            const __m512i previous = _mm512_castpd_si512(r == 0 ? air : current[r - 1]);
            const __m512i following = _mm512_castpd_si512(r == R - 1 ? current[r] : current[r + 1]);
            const __m512d above = _mm512_castsi512_pd(_mm512_alignr_epi64(self, previous, 7));
            __m512d below = _mm512_castsi512_pd(_mm512_alignr_epi64(following, self, 1));
            if (r == R - 1) below = _mm512_mask_blend_pd(bottom, below, current[r]);
            const __m512d curvature =
                _mm512_add_pd(_mm512_sub_pd(below, _mm512_add_pd(current[r], current[r])), above);
            updated[r] =
                _mm512_sub_pd(_mm512_add_pd(current[r], _mm512_mul_pd(_mm512_loadu_pd(coefficient + 8 * r + 1), curvature)),
                              _mm512_loadu_pd(use + 8 * r + 1));
        }
        // The clamp only in a step where some layer left [0, 0.208].
        __mmask8 outside = 0;
#pragma GCC unroll 32
        for (int r = 0; r < R; ++r) {
            outside |= static_cast<__mmask8>(_mm512_cmp_pd_mask(updated[r], low, _CMP_LT_OQ) |
                                             _mm512_cmp_pd_mask(updated[r], air, _CMP_GT_OQ));
        }
        if (outside != 0) {
#pragma GCC unroll 32
            for (int r = 0; r < R; ++r) updated[r] = _mm512_min_pd(air, _mm512_max_pd(low, updated[r]));
        }
#pragma GCC unroll 32
        for (int r = 0; r < R; ++r) current[r] = updated[r];
    }
#pragma GCC unroll 32
    for (int r = 0; r < R; ++r) _mm512_storeu_pd(level + 8 * r + 1, current[r]);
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
template <std::size_t... R>
constexpr std::array<RegisterSteps, sizeof...(R)> Avx512Table(std::index_sequence<R...>) {
    return {&Avx512Steps<static_cast<int>(R) + 1>...};
}
constexpr auto kAvx2Steps = Avx2Table(std::make_index_sequence<kAvx2Registers>());
constexpr auto kAvx512Steps = Avx512Table(std::make_index_sequence<kAvx512Registers>());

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
        if ((n + 7) / 8 > kAvx512Registers) return false;
        kAvx512Steps[(n + 7) / 8 - 1](level, coefficient, use, n, steps);
        return true;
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

#pragma once
// The hour's explicit oxygen sub-steps of the soil profile, in the widest
// vector form the processor runs. Every form does the same double-precision
// operations in the same order on every layer, so all give the same bits.

namespace vesk::forest {

enum class OxygenKernel { Plain, Sse2, Avx2, Avx512 };

// Slots the level, coefficient and use arrays must hold: the layers, the
// air (slot 0), the slot below the bottom layer and whole vectors past it.
inline constexpr int kOxygenSlots = 112;

// Runs `steps` sub-steps on level[0..n + 1] (slot 0 the air, which stays;
// slot n + 1 repeats the bottom layer), each
//   level' = clamp(level + c (level below - 2 level + level above) - use, 0, 0.208)
// and leaves the result in level[1..n]. `next` is scratch of the same size.
// The arrays hold kOxygenSlots, 64-byte aligned, zero past slot n + 1.
void OxygenSubSteps(double* level, double* next, const double* coefficient, const double* use, int n, int steps);

// The same with a chosen form, for the tests; false when the processor
// cannot run it or the profile is too deep for it.
bool OxygenSubStepsWith(OxygenKernel kernel, double* level, double* next, const double* coefficient,
                        const double* use, int n, int steps);

}  // namespace vesk::forest

#pragma once
// The hour's diffusion of NO, N2O and N2 up through the soil profile: n
// sub-steps, each a sweep from the top layer down that moves each gas
// between a layer and the one above it (slot 0 is the air above the
// surface), with the layer's NO oxidised to nitrate after its NO moves.

namespace vesk::forest {

enum SoilGas { kAerobicNO, kAnaerobicNO, kAerobicN2O, kAnaerobicN2O, kN2, kSoilGases };

// The gases of a slot lie side by side, one slot every kGasLanes doubles.
inline constexpr int kGasLanes = 8;

struct GasSweepLayers {
    int n = 0;
    bool wetland = false;
    const double* conductance = nullptr;     // [1..n]
    const double* oxidationRate = nullptr;   // [1..n]
    const double* halfSaturation = nullptr;  // [1..n], NO of half the oxidation rate
    const double* nitrite = nullptr;         // [1..n], the most NO a layer can oxidise
    // The air's NO and N2O, held in single precision as the pools are. (A
    // double field here let GCC 12's vectoriser drop the rounding of the
    // two products to float when it paired them.)
    float noBackground = 0.0f;
    float n2oBackground = 0.0f;
};

// Runs the n sub-steps on gas[kGasLanes * slot + gas] (slots 0..n, the
// lanes past kN2 zero, 64-byte aligned), adds each layer's oxidised NO to
// oxidised[l] and what leaves the surface to surface[gas].
void SweepSoilGases(const GasSweepLayers& layers, double* gas, double* oxidised, double* surface);

// The same in a chosen instruction set, for the tests; false when the
// processor cannot run it.
enum class GasSweepForm { Base, Avx2, Avx512 };
bool SweepSoilGasesWith(GasSweepForm form, const GasSweepLayers& layers, double* gas, double* oxidised,
                        double* surface);

// The same in the plain order, sub-step by sub-step and layer by layer,
// one gas after the other; the tests hold the other to its bits.
void SweepSoilGasesInOrder(const GasSweepLayers& layers, double* gas, double* oxidised, double* surface);

}  // namespace vesk::forest

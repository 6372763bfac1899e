#pragma once
// The 24 hourly nitrogen steps of a soil profile, layer by layer in
// structure-of-arrays form so that a step runs on many layers at once. The
// arithmetic of each layer is that of the one-slot step in soil_nitrogen.cpp,
// operation for operation: the same bits on every instruction set. What
// crosses layers (the water front carrying nitrate and DOC down, the day's
// sums, which add the layers in order) runs one layer at a time.
//
// The kernel is built three times, for AVX-512, AVX2 and any x86-64, and the
// best the processor runs is chosen when the engine first needs it.

#include "model_slots.h"

namespace vesk {

// Lanes of the tables: every layer 1..kMaxSoilLayers (lane l - 1) and the
// padding of the widest vector.
inline constexpr int kProfileLanes = 112;
static_assert(kProfileLanes % 16 == 0 && kProfileLanes >= kMaxSoilLayers);

struct ProfileNitrogenHours {
    // ---- The day's constants ----
    int layers;       // profile layers 1..layers
    int waterHours;   // hours 1..waterHours carry water (and rain N) down
    float rainHours;  // as the day counts them: 24 on a wet-event day
    bool wet;         // a wet-event day
    bool organicTop;  // the top layer is organic (texture 12)
    int landUse;
    int paddyRice;
    int wetCountdown;
    int wetEventDays;
    int floodLayerIndex;
    bool inhibited;
    float inhibition;
    float microbialShare, activeShare, microbialIndex;
    float topWfps, topTemperature;  // layer 1's water-filled pores and temperature
    float tillage, rainBoost;
    float halfSatC, halfSatN;  // of the denitrification chain
    float plantTransport;      // gas share the plants take on a wet-event day
    float rainNConcentration;
    float airEh;                                  // Eh of a layer open to the air
    const double (*hourLayerWater)[kLayerSlots];  // water of layer l at the end of hour h, [h][l]

    // ---- The day's sums, added to in layer order ----
    float nDeposition, docLeach, docLeachOut, no3Leach, docConsumed;
    float nitrification, nitrificationNO, nitrificationN2O;
    float noFlux, n2oFlux, n2Flux;

    // ---- Each layer's terms of the day ----
    alignas(64) float tempFactor[kProfileLanes];
    alignas(64) float ph1[kProfileLanes];
    alignas(64) float ph2[kProfileLanes];
    alignas(64) float ph3[kProfileLanes];
    alignas(64) float k1[kProfileLanes];
    alignas(64) float k3[kProfileLanes];
    alignas(64) float k5[kProfileLanes];
    alignas(64) float microbeFactors[kProfileLanes];
    alignas(64) float landUseSubstrate[kProfileLanes];
    alignas(64) float nitrifiers[kProfileLanes];
    alignas(64) float moveShare[kProfileLanes];
    alignas(64) float tn[kProfileLanes];
    alignas(64) float mn[kProfileLanes];
    alignas(64) float tw[kProfileLanes];
    alignas(64) float mnPlusOne[kProfileLanes];
    alignas(64) float mnShare[kProfileLanes];
    alignas(64) float pore[kProfileLanes];
    alignas(64) float nitrifyScale[kProfileLanes];
    alignas(64) float warmNO[kProfileLanes];
    alignas(64) float warmN2[kProfileLanes];
    alignas(64) float baseNO[kProfileLanes];
    alignas(64) float litterTexture[kProfileLanes];
    alignas(64) float n2oEscape[kProfileLanes];
    alignas(64) float ebullition[kProfileLanes];
    alignas(64) float soc[kProfileLanes];

    // ---- Each layer's state, read and left as the step leaves it ----
    alignas(64) float nh4[kProfileLanes];
    alignas(64) float no3[kProfileLanes];
    alignas(64) float no2[kProfileLanes];
    alignas(64) float no[kProfileLanes];
    alignas(64) float n2o[kProfileLanes];
    alignas(64) float n2[kProfileLanes];
    alignas(64) float doc[kProfileLanes];
    alignas(64) float anNH4[kProfileLanes];
    alignas(64) float anNO3[kProfileLanes];
    alignas(64) float anNO2[kProfileLanes];
    alignas(64) float anNO[kProfileLanes];
    alignas(64) float anN2O[kProfileLanes];
    alignas(64) float anN2[kProfileLanes];
    alignas(64) float anDOC[kProfileLanes];
    alignas(64) float aeNH4[kProfileLanes];
    alignas(64) float aeNO3[kProfileLanes];
    alignas(64) float aeNO2[kProfileLanes];
    alignas(64) float aeNO[kProfileLanes];
    alignas(64) float aeN2O[kProfileLanes];
    alignas(64) float aeDOC[kProfileLanes];
    alignas(64) float o2Hour[kProfileLanes];
    alignas(64) float ehHour[kProfileLanes];
    alignas(64) float o2[kProfileLanes];
    alignas(64) float eh[kProfileLanes];
    alignas(64) float anaerobicFraction[kProfileLanes];
    alignas(64) float co2[kProfileLanes];
    alignas(64) float layerNitrification[kProfileLanes];
    alignas(64) float denitrificationGas[kProfileLanes];
    alignas(64) float denitrifierN[kProfileLanes];
};

// Eh (mV) of an O2 concentration (mol per litre), as the one-slot step
// takes it.
float EhOfOxygen(double o2);

// The instruction sets the kernel is built for.
enum class NitrogenIsa { kPortable, kAvx2, kAvx512 };

// Runs the 24 hours on `p` with the kernel built for `isa`, which the
// processor must run.
using ProfileNitrogenKernel = void (*)(ProfileNitrogenHours& p);
ProfileNitrogenKernel ProfileNitrogenKernelFor(NitrogenIsa isa);

// Whether this processor runs the kernel built for `isa`, and the best such.
bool ProcessorRuns(NitrogenIsa isa);
NitrogenIsa BestNitrogenIsa();

// How the profile's hours run: the kernel of the best instruction set (the
// default), a given one, or the one-slot step layer by layer. Tests and
// benchmarks compare them; a run keeps the default.
enum class ProfileNitrogenPath { kBest, kLayerByLayer, kPortable, kAvx2, kAvx512 };
void SetProfileNitrogenPath(ProfileNitrogenPath path);
ProfileNitrogenPath CurrentProfileNitrogenPath();

namespace nitrogen_kernels {
void RunPortable(ProfileNitrogenHours& p);
void RunAvx2(ProfileNitrogenHours& p);
void RunAvx512(ProfileNitrogenHours& p);
}  // namespace nitrogen_kernels

}  // namespace vesk

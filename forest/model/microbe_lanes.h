#pragma once
// The microbes' 24 hours of every layer of a profile, one layer to a vector
// lane. Each layer's hours read and write only that layer's pools, so the
// layers run side by side; every lane does its layer's double operations in
// the layer loop's order, so each width gives the loop's bits.

#include "forest_constants.h"

namespace vesk::forest {

// Layers padded to whole vectors of the widest lanes; layer l is lane l - 1.
// The rows are 17 cache lines long, not a power of two, so that a layer's
// slots of the many rows do not crowd into a few cache sets.
inline constexpr int kLanePad = 136;
static_assert(kLanePad >= kLayerSlots + 27, "room for the last vector of 32 lanes");
// The microbial biomass (kg C/ha) and nitrogen (kg N/ha) that the floors
// keep in every layer, so that the microbes can grow again.
inline constexpr double kMicrobialSeed = 0.1;
// The microbes' counter steps: the humads' decay, then the 24 hours.
inline constexpr int kMicrobeSteps = 25;

// The kinds of the microbes' additions to the day's ammonium, in the order
// of an hour, and to its nitrate.
enum AmmoniumKind { kImmobilisedAmmonium, kRespiredAmmonium, kDeadAmmonium, kReducedAmmonium, kAmmoniumKinds };
enum NitrateKind { kImmobilisedNitrate, kReducedNitrate, kNitrateKinds };

// The additions of one step of the decomposition to the day's counters in
// every layer, kept for a replay in the layer loop's order: `Steps` slots
// of each kind (the litter pools, or the humads' decay and the hours). A
// slot the layer skipped holds -0, which leaves a float counter as it is
// (x + -0 is x for every x, +0 and -0 included).
template <int Steps>
struct CounterLog {
    alignas(64) double ammonium[Steps][kAmmoniumKinds][kLanePad];
    alignas(64) double nitrate[Steps][kNitrateKinds][kLanePad];
    alignas(64) double mineralised[Steps][kLanePad];
};

// The profile in lane order: what the hours read, and the pools they change.
struct MicrobeLanes {
    alignas(64) double factor[kLanePad];
    alignas(64) double water[kLanePad];
    alignas(64) double nitrateWater[kLanePad];
    alignas(64) double litter[kLanePad];  // very labile and labile
    alignas(64) double anaerobicDoc[kLanePad];
    alignas(64) double doc[kLanePad];
    alignas(64) double co2[kLanePad];
    alignas(64) double nh4[kLanePad];
    alignas(64) double nh4Carry[kLanePad];
    alignas(64) double no3[kLanePad];
    alignas(64) double no3Carry[kLanePad];
    alignas(64) double activity[kLanePad];
    alignas(64) double carbon[kLanePad];
    alignas(64) double nitrogen[kLanePad];
    alignas(64) double labileHumads[kLanePad];
    alignas(64) double resistantHumads[kLanePad];
};

// Whether the processor runs lanes `width` doubles wide (2, 4 or 8).
bool RunsMicrobeLanes(int width);
// Runs the hours of lanes 0..n-1 and puts their additions to the counters
// in steps 1..24 of `log` (the kinds the day can take). `heavyRain`: the
// upland's microbes rest all day.
void RunMicrobeLanes(int width, MicrobeLanes& p, CounterLog<kMicrobeSteps>& log, int n, bool wetland,
                     bool heavyRain, double microbeCN);

}  // namespace vesk::forest

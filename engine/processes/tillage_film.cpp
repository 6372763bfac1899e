// Tillage, plastic film and wet events: the daily management steps that change
// the state the soil processes work on.

#include <algorithm>
#include <cmath>

#include "crop_litter.h"
#include "model_class.h"

namespace {

constexpr float kSmall = 0.0000001f;

// Tillage method that buries the residue just below the tilled layers.
constexpr int kBuryingMethod = 6;
// Fewer tilled layers than this work in only part of the residue.
constexpr int kDeepTillLayers = 5;
constexpr float kShallowResidueShare = 0.8f;

float NOfC(float carbon, float cn) { return carbon > 0.0f ? carbon / std::max(cn, kSmall) : 0.0f; }

// Layers 1..L a tillage to `depth` works: whole part of depth / thickness of
// the top layer, plus one, within 0..layers. Worked in float so that 0.2 m in
// 0.02 m layers gives 11.
int TilledLayers(float depth, float topThickness, int layers) {
    float ratio = 0.0f;
    if (topThickness > 0.0f) {
        ratio = depth / topThickness;
    } else if (depth != 0.0f) {
        ratio = depth > 0.0f ? static_cast<float>(layers) : -static_cast<float>(layers) - 1.0f;
    }
    if (!(ratio < static_cast<float>(layers))) return layers;  // also a NaN ratio
    if (ratio <= -1.0f - static_cast<float>(layers)) return 0;
    return std::clamp(static_cast<int>(std::trunc(ratio)) + 1, 0, layers);
}

// Decomposition and nitrification speed-up of a tillage to depth d.
float TillageFactorOfDepth(float depth) {
    constexpr float kTolerance = 0.00001f;
    if (depth < kTolerance) return 1.0f;
    struct Step {
        float depth, factor;
    };
    constexpr Step kSteps[] = {{0.05f, 3.0f}, {0.1f, 4.0f}, {0.2f, 5.0f}, {0.3f, 6.0f}};
    for (const Step& s : kSteps) {
        if (std::fabs(depth - s.depth) <= kTolerance) return s.factor;
    }
    return 1.0f;
}

// Makes layers 1..L of a pool uniform, adding `extra` to the total first.
void MixLayers(float* pool, int layers, float extra) {
    float sum = extra;
    for (int l = 1; l <= layers; ++l) sum += pool[l];
    const float mean = sum / static_cast<float>(layers);
    for (int l = 1; l <= layers; ++l) pool[l] = mean;
}

}  // namespace

float modelClass::ApplyTillage(int& tilledLayerCount, float* labileMicrobeC, float* resistantMicrobeC,
                               float previousTillageFactor) {
    float factor = previousTillageFactor;
    const int layers = std::clamp(layerCount, 0, vesk::kMaxSoilLayers);
    const int events = std::clamp(tillCount, 0, vesk::kMaxTillageEvents);
    const int crops = std::clamp(cropCount, 0, vesk::kMaxCrops);

    for (int i = 1; i <= events; ++i) {
        if (tillDay[i] != julianDay) continue;

        // A year with a crop-ending method ends every rooted crop on the first
        // tillage day that finds one; the roots become litter down to layer 9.
        if (tillKillsCrops == 1) {
            for (int k = 1; k <= crops; ++k) {
                const float rootC = cropRootC[k];
                if (rootC <= 0.0f) continue;
                const float cropC = rootC + std::max(cropGrainC[k], 0.0f) + std::max(cropLeafC[k], 0.0f) +
                                    std::max(cropStemC[k], 0.0f);
                float veryLabile = 0.0f;
                float labile = 0.0f;
                float resistant = 0.0f;
                float respired = 0.0f;  // roots too poor in N for the mineral N to make up: respired
                const float mineralBefore = layerNH4[1] + layerNO3[1];
                float ratio = cropRootCN[k];  // a copy: the split may change it
                PartitionToLitterPools(ratio, rootC, veryLabile, labile, resistant, respired,
                                       cnVeryLabileLitter, cnLabileLitter, cnResistantLitter, layerNH4);
                // Roots richer in N than the very labile pool leave the rest as
                // ammonium; roots poorer than the resistant pool take theirs.
                const float surplusN = layerNH4[1] + layerNO3[1] - mineralBefore;
                // The roots take their share of the crop's P; the rest of it
                // leaves the field with the grain, leaves and stems.
                const float rootP = vesk::TakeCropP(*this, k, rootC, cropC);
                const int lastLayer = vesk::EndedCropRootLayers(layers);
                float placed = 0.0f;
                for (int l = 1; l <= lastLayer; ++l) {
                    const float share = vesk::EndedCropRootShare(l, layers);
                    layerVeryLabileLitterC[l] += veryLabile * share;
                    layerLabileLitterC[l] += labile * share;
                    layerResistantLitterC[l] += resistant * share;
                    layerCO2[l] += respired * share;
                    layerOrganicP[l] += rootP * share;
                    placed += share;
                }
                const float litterC = (veryLabile + labile + resistant + respired) * placed;
                const float litterN = (NOfC(veryLabile, cnVeryLabileLitter) + NOfC(labile, cnLabileLitter) +
                                       NOfC(resistant, cnResistantLitter)) *
                                          placed +
                                      surplusN;
                dayLitterC += litterC;
                yrRootLitterC += litterC;
                dayCropLitterN += litterN;
                yrRootLitterN += litterN;

                cropRootC[k] = 0.0f;
                cropGrainC[k] = 0.0f;
                cropLeafC[k] = 0.0f;
                cropStemC[k] = 0.0f;
                cropPerennial[k] = 0;
                cropType[k] = 0;
                tillKillsCrops = 0;
            }
        }

        tilledToday = 1;
        lastTillDepth = tillDepth[i];

        const int tilled = TilledLayers(tillDepth[i], layerDepth[1], layers);
        tilledLayerCount = tilled;
        if (tilled == 0) continue;

        // Surface residue worked in: these shares join the mixing below.
        float mixVeryLabile = 0.0f;
        float mixLabile = 0.0f;
        float mixResistant = 0.0f;
        float mixP = 0.0f;
        const float residueC = stubbleC[0] + stubbleC[1] + stubbleC[2];
        if (residueC > 0.0f) {
            const bool bury = tillMethod[i] == kBuryingMethod && tilled < layers;
            // Shallow tillage leaves a fifth of the residue on the surface;
            // burying with no layer below the tilled ones works it all in.
            const float share =
                (tillMethod[i] != kBuryingMethod && tilled < kDeepTillLayers) ? kShallowResidueShare : 1.0f;
            float moved[3];
            for (int p = 0; p < 3; ++p) moved[p] = stubbleC[p] * share;
            const float movedP = stubbleP * share;

            yrShootLitterC += moved[0] + moved[1] + moved[2];
            dayLitterC += moved[0] + moved[1] + moved[2];
            const float movedN =
                NOfC(moved[0], cnVeryLabileLitter) + NOfC(moved[1], cnLabileLitter) + NOfC(moved[2], cnResistantLitter);
            yrShootLitterN += movedN;
            dayTilledStubbleN += movedN;

            if (bury) {
                const int below = tilled + 1;
                layerVeryLabileLitterC[below] += moved[0];
                layerLabileLitterC[below] += moved[1];
                layerResistantLitterC[below] += moved[2];
                layerOrganicP[below] += movedP;
            } else {
                mixVeryLabile = moved[0];
                mixLabile = moved[1];
                mixResistant = moved[2];
                mixP = movedP;
            }
            if (share >= 1.0f) {
                stubbleC[0] = stubbleC[1] = stubbleC[2] = 0.0f;
                stubbleP = 0.0f;
            } else {
                for (int p = 0; p < 3; ++p) stubbleC[p] -= moved[p];
                stubbleP -= movedP;
            }
        }

        // Every pool of the tilled layers becomes uniform; water, temperature
        // and the gases are not worked.
        MixLayers(layerVeryLabileLitterC, tilled, mixVeryLabile);
        MixLayers(layerLabileLitterC, tilled, mixLabile);
        MixLayers(layerResistantLitterC, tilled, mixResistant);
        MixLayers(layerLabileMicrobeC, tilled, 0.0f);
        MixLayers(layerResistantMicrobeC, tilled, 0.0f);
        MixLayers(layerLabileHumadsC, tilled, 0.0f);
        MixLayers(layerResistantHumadsC, tilled, 0.0f);
        MixLayers(layerHumusC, tilled, 0.0f);
        MixLayers(layerCharC, tilled, 0.0f);
        MixLayers(layerDOC, tilled, 0.0f);
        MixLayers(layerNO3, tilled, 0.0f);
        MixLayers(layerNH4, tilled, 0.0f);
        MixLayers(layerExchNH4, tilled, 0.0f);
        MixLayers(layerUrea, tilled, 0.0f);
        MixLayers(layerNH3Pool, tilled, 0.0f);
        MixLayers(layerNH3, tilled, 0.0f);
        MixLayers(layerOrganicP, tilled, mixP);
        MixLayers(layerSorbedP, tilled, 0.0f);
        MixLayers(layerLabileP, tilled, 0.0f);
        // The microbe arrays passed in are the model's own on the field's day;
        // any others are worked as well.
        if (labileMicrobeC != nullptr && labileMicrobeC != layerLabileMicrobeC) MixLayers(labileMicrobeC, tilled, 0.0f);
        if (resistantMicrobeC != nullptr && resistantMicrobeC != layerResistantMicrobeC) {
            MixLayers(resistantMicrobeC, tilled, 0.0f);
        }
        for (int l = 1; l <= tilled; ++l) {
            layerHumadsC[l] =
                layerLabileMicrobeC[l] + layerResistantMicrobeC[l] + layerLabileHumadsC[l] + layerResistantHumadsC[l];
        }

        factor = TillageFactorOfDepth(tillDepth[i]);
    }

    // The speed-up fades, faster on rainy days.
    factor -= rainHours > 1.0f ? 0.1f : 0.01f;
    if (factor <= 1.0f) factor = 1.0f;
    return factor;
}

int modelClass::UpdatePlasticCover() {
    if (plasticEventCount <= 0) {
        coverOn = 0;
        coverFactor = 0.0f;
        plasticCoverFactor = 0.0f;
        return 0;
    }
    const int events = std::min(plasticEventCount, vesk::kMaxPlasticEvents);
    for (int i = 1; i <= events; ++i) {
        if (julianDay == plasticStartDay[i]) {
            coverOn = 1;
            const float fraction = plasticCoverFraction[i];
            coverFactor = std::clamp(std::log(1.0f + std::max(fraction, 0.0f)), 0.0f, 1.0f);
            plasticCoverFactor = fraction;
        }
        if (julianDay == plasticEndDay[i]) {
            coverOn = 0;
            coverFactor = 0.0f;
            plasticCoverFactor = 0.0f;
        }
    }
    return 0;
}

void modelClass::UpdateWetEvent(int /*regionFlag*/) {
    if (waterTableDepth > 0.0f) {
        wetEvent = 1;
        ++floodedDayCount;
        return;
    }
    // The day the standing water is gone opens the post-flood window.
    if (floodedDayCount > 0) wetCountdown = 5;
    if (wetEvent < 0) ++wetEvent;
    floodedDayCount = 0;
}

// Ammonia volatilization of the soil layers, the volatile NH3 loss of one
// slot (soil layer or manure compartment) and the day's clay ammonium levels.

#include "ammonia.h"

#include <algorithm>

#include "../manure/facility_state.h"
#include "model_class.h"
#include "pow_f.h"

namespace vesk {

float SoilNH3LossFraction(float pH, int layer, int layerCount) {
    if (layerCount < 1) return 0.0f;
    const float p = std::clamp(0.1f * pH - 0.5f, 0.0f, 0.5f);
    // The same for a layer every day: taken once per layer.
    thread_local SlotPower<kLayerSlots> depthPower;
    const float depthTerm =
        depthPower(layer, 10.0f, -3.6735f * static_cast<float>(layer) / static_cast<float>(layerCount) - 0.7551f);
    return std::min(6.0f * p * depthTerm, 0.5f);
}

float LagoonNH3Share(float rate, float surfaceArea, float capacity, int coverType) {
    if (!(capacity > 0.0f) || !(surfaceArea > 0.0f)) return 0.0f;
    const float cover = 5.0f * static_cast<float>(coverType) + 1.0f;
    if (!(cover > 0.0f)) return 0.0f;
    return std::clamp(rate * surfaceArea / capacity / cover, 0.0f, 1.0f);
}

}  // namespace vesk

namespace {

using vesk::facilityState;

struct LagoonSetting {
    float capacity = 0.0f;     // m3
    float surfaceArea = 0.0f;  // m2
    int cover = 0;             // 1 none, 2 loose, 3 tight
};

// The lagoon's dimensions, from the facility parameters.
LagoonSetting LagoonSettingOf(const vesk::FacilityState& state) {
    return {state.lagoonCapacity, state.lagoonSurfaceArea, state.lagoonCover};
}

// House floor NH3 factor by bedding: bare floors emit least, manure-solid
// bedding keeps the NH3 at the surface.
float FloorFactor(int beddingMaterial) {
    if (beddingMaterial == 0) return 0.15f;
    if (beddingMaterial == 3) return 0.9f;
    return 0.3f;
}

// Start-up of a compartment: a floor that has just begun to receive manure
// emits in proportion to the days it has run, full after 50.
float StartupTerm(int dayOfYear) {
    int& days = facilityState.floorVisitCount;
    if (dayOfYear == 1 && days == 1) {
        days = 50;
        return 1.0f;
    }
    return days < 50 ? std::max(static_cast<float>(days), 0.0f) / 50.0f : 1.0f;
}

}  // namespace

void modelClass::SoilAmmoniaVolatilization() {
    const int n = std::min(layerCount, vesk::kLayerSlots - 1);
    for (int i = 1; i <= n; ++i) {
        float& nh3 = layerNH3[i];
        if (nh3 <= 1e-7f) {
            nh3 = 0.0f;
            continue;
        }
        const float v = vesk::SoilNH3LossFraction(layerPH[i], i, n);
        const float lost = v * nh3;
        // What does not escape dissolves: half of it becomes ammonium today.
        const float dissolved = (1.0f - v) * 0.5f * nh3;
        dayNH3FluxOther += lost;
        layerNH4[i] += dissolved;
        nh3 = std::max(nh3 - lost - dissolved, 0.0f);
    }
}

void modelClass::CompartmentVolatileLoss(int slot, int profileLayers, const float* temp, int wetEventFlag,
                                         float* nh3Pool, float windSpeed, const float* wfps, float& nh3FluxToday,
                                         float* nh4, int dayOfYear) {
    if (slot < 1 || slot >= vesk::kLayerSlots || profileLayers < 0) return;
    float& pool = nh3Pool[slot];
    if (!(pool > 0.0f)) return;

    const float warm = std::max(temp[slot], 0.0f);
    const float wind = std::max(windSpeed, 0.0f);

    if (slot > profileLayers) {
        const float base = 0.075f * warm;
        const float windTerm = wind / (wind + 3.0f);
        // The start-up term is the house's: it counts the days a floor has
        // received manure. Compost, lagoon and digester run on their own
        // days, in the chain year, where that count means nothing.
        const int compartment = slot - profileLayers;
        const bool house = compartment == 1 || compartment == 8;
        const float rate = std::clamp(base * windTerm * (house ? StartupTerm(dayOfYear) : 1.0f), 0.1f, 1.0f);

        float lost = 0.0f;
        switch (compartment) {
            case 1: {  // house floor
                const float liquid = facilityState.flushingLiquid[1] == 1 ? 1.5f : 1.0f;
                const float share = std::clamp(rate * liquid * FloorFactor(facilityState.beddingMaterial), 0.0f, 1.0f);
                lost = share * pool;
                facilityState.floorNH3 += lost;
                break;
            }
            case 8: {  // gutter: flushing with water keeps most NH3 in solution
                // The gutter goes by its own compartment's flag, as the urea
                // step of the same slot does; the house files set the flags of
                // the houses only, so a gutter whose flag no input set counts
                // as flushed with water.
                const float share =
                    std::clamp(facilityState.flushingLiquid[8] == 0 ? rate * 0.025f : rate, 0.0f, 1.0f);
                lost = share * pool;
                facilityState.gutterNH3 += lost;
                break;
            }
            case 4: {  // compost: drier heaps lose more
                lost = std::clamp(((1.0f - wfps[slot]) + 0.2f) * rate * pool * 0.1f, 0.0f, pool);
                facilityState.compostNH3 += lost;
                break;
            }
            case 5: {  // lagoon: by its surface per volume and its cover
                const LagoonSetting lagoon = LagoonSettingOf(facilityState);
                lost = vesk::LagoonNH3Share(rate, lagoon.surfaceArea, lagoon.capacity, lagoon.cover) * pool;
                facilityState.lagoonNH3 += lost;
                break;
            }
            default:
                break;
        }
        pool = std::max(pool - lost, 0.0f);
    } else {
        float share;
        if (wetEventFlag == 1) {
            share = std::min(1.0f, 0.01f * warm);
        } else {
            // Only the upper layers reach the air; the bottom layer emits
            // nothing. The same for a layer every day: taken once per layer.
            thread_local vesk::SlotPower<vesk::kLayerSlots> emittingDepthPower;
            const float depthTerm = emittingDepthPower(
                slot, static_cast<float>(profileLayers - slot) / static_cast<float>(profileLayers), 10.0f);
            const float windTerm = wind / (wind + 1.0f);
            share = std::clamp(depthTerm * 1.5f * windTerm * warm / (warm + 50.0f), 0.0f, 1.0f);
        }
        const float lost = share * pool;
        nh3FluxToday += lost;
        pool = std::max(pool - lost, 0.0f);
    }

    // The NH3 that stays behind goes back into solution as ammonium.
    nh4[slot] += pool;
    pool = 0.0f;
}

void modelClass::DailySoilFactors() {
    clayNH4Floor = (layerSoilMass[1] * 0.00202188f + layerClay[1] * 100.0f * 1.0802f) * 0.003f;
    clayNH4Cap = 10.0f * clayNH4Floor;
}

// Soil climate: the snowpack, the temperature of standing surface water, the
// soil surface temperature, the heat flow through the profile and the
// freezing and thawing of layer water.

#include "soil_climate.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <xmmintrin.h>

#include "model_class.h"

namespace {

constexpr float kMeltPerDegree = 0.001f;        // m of water per degree C of Tmin and day
constexpr float kLatentHeat = 2000000.0f;       // per unit of ice (0.0001 m of water)
constexpr float kIceUnitsPerMetre = 10000.0f;   // layerIce is held in 0.0001 m of water
constexpr float kThawShare = 0.2f;              // share of a layer's sensible heat that melts ice in a day
constexpr float kNodeSpacing = 2.2f;            // cm between heat-flow nodes, whatever the layer thickness
constexpr float kBoundaryDepth = 200.0f;        // cm; held at the year's mean air temperature
constexpr float kOuterFaceFactor = 5000.0f;     // the surface and bottom faces conduct more than the inner ones
constexpr float kInnerFaceFactor = 2000.0f;
constexpr int kHeatSweeps = 200;
constexpr float kMinimumOrganicC = 1000.0f;     // kg C/ha; keeps every heat capacity positive

}  // namespace

namespace vesk {

float SoilLayerHeatCapacity(float soilMass, float bulkDensity, double waterContent, float organicC) {
    const float water = static_cast<float>(waterContent * kIceUnitsPerMetre);
    // A layer without bulk density has no mineral volume (rather than an infinite one).
    const float mineralVolume = bulkDensity > 0.0f ? soilMass / (bulkDensity * 1000.0f) : 0.0f;
    const float organicVolume = organicC / 0.58f / 400.0f;
    const float solidVolume = mineralVolume + organicVolume;
    const float solidCapacity =
        (mineralVolume * 2.35e6f / solidVolume + organicVolume * 3.45e6f / solidVolume) * 4.0f;
    return (water * 4180000.0f + solidVolume * solidCapacity) * 0.5f;
}

float SoilLayerConductivity(float soilMass, float porosity, float wfps, float organicC) {
    const float solid = (soilMass * 0.029f / (organicC + soilMass) + organicC * 0.0025f / (organicC + soilMass)) * 10.0f;
    return (porosity * wfps * 0.0057f + (1.0f - porosity) * solid) * 86400.0f;
}

void SoilHeatProfile::Set(int layerCount, const float* conductivity, const float* capacity, float snowpack) {
    layers = std::clamp(layerCount, 0, kMaxSoilLayers);
    if (layers == 0) return;
    for (int i = 1; i <= layers; ++i) {
        heatCapacity[i] = capacity[i];
        inverseHeatCapacity[i] = 1.0f / capacity[i];
    }
    // Node i lies at 2.2 i cm: the first node one spacing below the surface,
    // and every inner face spans one spacing.
    conductance[1] = kOuterFaceFactor * conductivity[1] / kNodeSpacing;
    if (snowpack > 0.0f) conductance[1] /= std::max(snowpack * 100.0f, 1.0f);
    const float innerFactor = kInnerFaceFactor / 2.0f / kNodeSpacing;
    for (int i = 1; i < layers; ++i) conductance[i + 1] = innerFactor * (conductivity[i] + conductivity[i + 1]);
    // Below 90 layers the deepest node would reach the boundary or pass it;
    // the boundary is then kept one node spacing below the deepest node.
    float bottomDistance = kBoundaryDepth - kNodeSpacing * static_cast<float>(layers);
    if (bottomDistance <= 0.0f) bottomDistance = kNodeSpacing;
    conductance[layers + 1] = kOuterFaceFactor * conductivity[layers] / bottomDistance;
}

namespace {

constexpr int kLanes = 4;
// Groups of four slots that hold slots 0..kLayerSlots + 1, and one more.
constexpr int kGroups = (kLayerSlots + 2) / kLanes + 2;

// [p3, c0, c1, c2]: each lane's upper neighbour, from the group above and the group.
inline __m128 Above(__m128 previous, __m128 current) {
    const __m128 t = _mm_shuffle_ps(previous, current, _MM_SHUFFLE(0, 0, 3, 3));  // p3 p3 c0 c0
    return _mm_shuffle_ps(t, current, _MM_SHUFFLE(2, 1, 2, 0));
}

// [c1, c2, c3, n0]: each lane's lower neighbour, from the group and the group below.
inline __m128 Below(__m128 current, __m128 next) {
    const __m128 t = _mm_shuffle_ps(current, next, _MM_SHUFFLE(0, 0, 3, 3));  // c3 c3 n0 n0
    return _mm_shuffle_ps(current, t, _MM_SHUFFLE(2, 0, 2, 1));
}

// One group's temperatures after a sweep, from the group, its neighbours'
// groups and the group's faces and inverse heat capacities:
//   clamp(t + (c_i (t_{i-1} - t) - c_{i+1} (t - t_{i+1})) / C_i, lowest, highest)
// in exactly these float operations.
inline __m128 SweptGroup(__m128 previous, __m128 current, __m128 next, const float* faceIn, const float* faceOut,
                         const float* inverse, __m128 low, __m128 high) {
    const __m128 fluxIn = _mm_mul_ps(_mm_load_ps(faceIn), _mm_sub_ps(Above(previous, current), current));
    const __m128 fluxOut = _mm_mul_ps(_mm_load_ps(faceOut), _mm_sub_ps(current, Below(current, next)));
    const __m128 raw = _mm_add_ps(current, _mm_mul_ps(_mm_sub_ps(fluxIn, fluxOut), _mm_load_ps(inverse)));
    // std::clamp: highest when highest < raw, then lowest when raw < lowest; NaN stays.
    return _mm_max_ps(low, _mm_min_ps(high, raw));
}

// The sweeps of a profile of `Groups` groups (slots 0..4 Groups - 1) kept in
// registers from the first sweep to the last: no sweep waits for the
// stores of the one before. `temps` holds the groups and, after them, a group
// of the bottom temperature.
template <int Groups>
void SweepsInRegisters(float* temps, const float* faceIn, const float* faceOut, const float* inverse, __m128 keep,
                       __m128 bottom, __m128 low, __m128 high, __m128 surface, int count) {
    __m128 t[Groups + 1];
    for (int g = 0; g <= Groups; ++g) t[g] = _mm_load_ps(temps + g * kLanes);
    for (int sweep = 0; sweep < count; ++sweep) {
        __m128 u[Groups];
#pragma GCC unroll 32
        for (int g = 0; g < Groups; ++g) {
            u[g] = SweptGroup(g == 0 ? surface : t[g - 1], t[g], t[g + 1], faceIn + g * kLanes, faceOut + g * kLanes,
                              inverse + g * kLanes, low, high);
        }
        u[0] = _mm_move_ss(u[0], surface);
        u[Groups - 1] = _mm_or_ps(_mm_and_ps(keep, u[Groups - 1]), _mm_andnot_ps(keep, bottom));
#pragma GCC unroll 32
        for (int g = 0; g < Groups; ++g) t[g] = u[g];
    }
    for (int g = 0; g < Groups; ++g) _mm_store_ps(temps + g * kLanes, t[g]);
}

}  // namespace

void SoilHeatProfile::Sweep(float* temp, float surfaceTemp, float bottomTemp) const {
    Sweeps(temp, surfaceTemp, bottomTemp, 1);
}

// A sweep reads the temperatures before it from one copy and writes the
// other, so every flux takes the temperatures before the sweep; the flux
// through a face is taken for the layer above it and again for the layer
// below it, the same product both times. Each layer's new temperature is
//   clamp(t + (c_i (t_{i-1} - t) - c_{i+1} (t - t_{i+1})) / C_i, lowest, highest)
// in exactly these float operations. The copies are laid out in groups of
// four slots, group g holding slots 4g..4g+3. A profile of up to 31 layers
// stays in registers, four layers at a time, its neighbours shuffled from
// the groups, so no sweep waits for the stores of the one before; a deeper
// one runs layer by layer on the copies, where the sweeps' own work, not that
// wait, sets the pace.
void SoilHeatProfile::Sweeps(float* temp, float surfaceTemp, float bottomTemp, int count) const {
    const int n = layers;
    if (n == 0 || count <= 0) return;
    const float lowest = std::min(surfaceTemp, bottomTemp);
    const float highest = std::max(surfaceTemp, bottomTemp);

    alignas(16) float first[kGroups * kLanes];
    alignas(16) float second[kGroups * kLanes];
    alignas(16) float faceIn[kGroups * kLanes] = {};
    alignas(16) float faceOut[kGroups * kLanes] = {};
    alignas(16) float inverse[kGroups * kLanes] = {};
    // Slot 0 is the surface; slot n + 1 and every slot below it the bottom.
    std::fill(std::begin(first), std::end(first), bottomTemp);
    first[0] = surfaceTemp;
    std::copy(temp + 1, temp + n + 1, first + 1);
    std::copy(std::begin(first), std::end(first), std::begin(second));
    std::copy(conductance + 1, conductance + n + 1, faceIn + 1);
    std::copy(conductance + 2, conductance + n + 2, faceOut + 1);
    std::copy(inverseHeatCapacity + 1, inverseHeatCapacity + n + 1, inverse + 1);

    // Groups 0..last hold the layers; lanes past slot n in the last group
    // get the bottom temperature back after each sweep.
    const int last = n / kLanes;
    alignas(16) float keepLane[kLanes];
    for (int lane = 0; lane < kLanes; ++lane) {
        keepLane[lane] = std::bit_cast<float>(last * kLanes + lane <= n ? ~0u : 0u);
    }
    const __m128 keep = _mm_load_ps(keepLane);
    const __m128 bottom = _mm_set1_ps(bottomTemp);
    const __m128 low = _mm_set1_ps(lowest);
    const __m128 high = _mm_set1_ps(highest);
    const __m128 surface = _mm_set1_ps(surfaceTemp);

    float* before = first;
    switch (last + 1) {
        case 1: SweepsInRegisters<1>(before, faceIn, faceOut, inverse, keep, bottom, low, high, surface, count); break;
        case 2: SweepsInRegisters<2>(before, faceIn, faceOut, inverse, keep, bottom, low, high, surface, count); break;
        case 3: SweepsInRegisters<3>(before, faceIn, faceOut, inverse, keep, bottom, low, high, surface, count); break;
        case 4: SweepsInRegisters<4>(before, faceIn, faceOut, inverse, keep, bottom, low, high, surface, count); break;
        case 5: SweepsInRegisters<5>(before, faceIn, faceOut, inverse, keep, bottom, low, high, surface, count); break;
        case 6: SweepsInRegisters<6>(before, faceIn, faceOut, inverse, keep, bottom, low, high, surface, count); break;
        case 7: SweepsInRegisters<7>(before, faceIn, faceOut, inverse, keep, bottom, low, high, surface, count); break;
        case 8: SweepsInRegisters<8>(before, faceIn, faceOut, inverse, keep, bottom, low, high, surface, count); break;
        default: {
            float* after = second;
            for (int sweep = 0; sweep < count; ++sweep) {
                for (int i = 1; i <= n; ++i) {
                    const float fluxIn = faceIn[i] * (before[i - 1] - before[i]);
                    const float fluxOut = faceOut[i] * (before[i] - before[i + 1]);
                    after[i] = std::clamp(before[i] + (fluxIn - fluxOut) * inverse[i], lowest, highest);
                }
                std::swap(before, after);
            }
        }
    }
    std::copy(before + 1, before + n + 1, temp + 1);
}

void FreezeThawLayer(float& temp, float& ice, double& water, float heatCapacity, float pore) {
    const float poreIce = pore * kIceUnitsPerMetre;
    // Ice above the pore volume goes back to the liquid water, not away.
    const auto cutIceToPores = [&] {
        const float excess = ice - poreIce;
        if (excess > 0.0f) {
            ice = poreIce;
            water += static_cast<double>(excess) / kIceUnitsPerMetre;
        }
    };

    if (temp > 0.0f && ice > 0.0f) {
        // Only a fifth of the layer's sensible heat goes into melting in a day.
        const float heat = temp * heatCapacity * kThawShare;
        const float meltHeat = ice * kLatentHeat;
        float melt;
        if (heat <= meltHeat) {
            temp = 0.0f;
            melt = std::min(heat / kLatentHeat, ice);
        } else {
            temp -= meltHeat / heatCapacity;
            melt = ice;
        }
        ice -= melt;
        water += static_cast<double>(melt) / kIceUnitsPerMetre;
        cutIceToPores();
    }

    const float liquid = static_cast<float>(water * kIceUnitsPerMetre);
    if (temp <= 0.0f && liquid > 0.0f && ice / kIceUnitsPerMetre < pore) {
        // Only what fits into the remaining pores freezes, and only that
        // releases its latent heat.
        const float freezable = std::min(liquid, std::max(poreIce - ice, 0.0f));
        const float cold = -temp * heatCapacity;
        const float freezeHeat = freezable * kLatentHeat;
        float frozen;
        if (cold <= freezeHeat) {
            temp = 0.0f;
            frozen = std::min(cold / kLatentHeat, freezable);
        } else {
            temp += freezeHeat / heatCapacity;
            frozen = freezable;
        }
        ice += frozen;
        water -= static_cast<double>(frozen) / kIceUnitsPerMetre;
        cutIceToPores();
    }

    if (ice < 0.0f) ice = 0.0f;
    if (water < 0.0) water = 0.0;
}

}  // namespace vesk

void modelClass::SnowpackDay() {
    daySnowmelt = 0.0f;

    if (dayRain > 0.0f && dayTMean <= 0.0f) {
        // dayRain keeps its value: the year's precipitation still counts it.
        daySnowfall = dayRain;
        dayGroundRain = 0.0f;
        rainHours = 0.0f;
        snowpack += dayRain;
    } else {
        daySnowfall = 0.0f;
    }

    if (snowpack > 0.0f && dayTMin > 0.0f) {
        float melt = kMeltPerDegree * dayTMin;
        if (melt > snowpack) {
            melt = snowpack;
            snowpack = 0.0f;
        } else {
            snowpack -= melt;
        }
        daySnowmelt = melt;
        runoffStore += melt;
    }
}

void modelClass::SurfaceWaterTemperature() {
    // Always the first three crop slots, whatever the crop count.
    const float leafArea = cropLAI[1] + cropLAI[2] + cropLAI[3];
    const float spread = (dayTMax - dayTMin) * 0.01f;
    const float high = dayTMax - spread;
    const float low = dayTMin + spread;
    const float q = static_cast<float>(surfaceWaterDays) / (25.0f - leafArea);
    const float raw = (high - low) * (10.0f - q) / 10.0f + dayTMin - 2.0f;

    recentSurfaceTemp[0] = recentSurfaceTemp[1];
    recentSurfaceTemp[1] = recentSurfaceTemp[2];
    recentSurfaceTemp[2] = raw;
    surfaceWaterTemp = (recentSurfaceTemp[0] + recentSurfaceTemp[1] + recentSurfaceTemp[2]) / 3.0f;

    // Water over a water table does not freeze through: it stays at its
    // densest, while the history keeps the raw value.
    if (waterTableDepth > 0.0f && raw < 0.0f) surfaceWaterTemp = 4.0f;
}

float modelClass::SoilTemperatureDay() {
    // Cover of crop and snow, 0 to 1; the larger is kept as surfaceAlbedo. It
    // is a cover factor, not a reflectance: the field's PET takes it only
    // where it exceeds the reference albedo (a snow cover).
    const float cropCover = (cropLeafC[1] + cropStemC[1] + cropGrainC[1]) / 0.58f / 1000.0f;
    const float cropShare = cropCover / (cropCover + std::exp(7.563f - 0.0001297f * cropCover));
    const float snowDepth = snowpack * 100.0f;
    const float snowShare = snowDepth / (snowDepth + std::exp(2.303f - 0.2197f * snowDepth));
    surfaceAlbedo = std::max(cropShare, snowShare);

    // Surface temperature.
    if (julianDay == 1) prevSurfaceTemp = dayTMean;
    const float airTemp = (dayTMean + dayTMax) * 0.5f;
    float ts;
    if (snowpack != 0.0f) {
        ts = airTemp / (snowpack * 2000.0f + 1.0f);  // snow insulates, even over standing water
    } else if (surfaceWaterDays != 0) {
        ts = surfaceWaterTemp;
    } else {
        const float w = std::clamp(surfaceResidueC / 1000.0f, 0.0f, 0.5f);  // residue damps the daily change
        ts = (1.0f - w) * airTemp + w * prevSurfaceTemp;
    }
    if (coverOn == 1 && layerSoilMass[1] > 0.0f) {
        ts += (airTemp - ts) * 0.001f * 0.25f * 86400.0f / 4.184f / (layerSoilMass[1] * 0.2f * 1000.0f);
    }
    surfaceTemp = ts;
    prevSurfaceTemp = ts;

    const int n = std::clamp(layerCount, 0, vesk::kMaxSoilLayers);
    if (n == 0) return surfaceTemp;

    // Layer properties, fixed for the day.
    float capacity[vesk::kLayerSlots + 1];
    float conductivity[vesk::kLayerSlots + 1];
    for (int i = 1; i <= n; ++i) {
        float organicC = layerVeryLabileLitterC[i] + layerLabileLitterC[i] + layerResistantLitterC[i] +
                         layerLabileMicrobeC[i] + layerResistantMicrobeC[i] + layerLabileHumadsC[i] +
                         layerResistantHumadsC[i] + layerHumusC[i];
        if (organicC < kMinimumOrganicC) organicC = kMinimumOrganicC;
        capacity[i] = vesk::SoilLayerHeatCapacity(layerSoilMass[i], layerBulkDensity[i], layerWaterContent[i], organicC);
        conductivity[i] = vesk::SoilLayerConductivity(layerSoilMass[i], layerPorosity[i], layerWfps[i], organicC);
    }

    vesk::SoilHeatProfile heat;
    heat.Set(n, conductivity, capacity, snowpack);
    heat.Sweeps(layerTemp, ts, annualMeanTemp, kHeatSweeps);

    for (int i = 1; i <= n; ++i) {
        vesk::FreezeThawLayer(layerTemp[i], layerIce[i], layerWaterContent[i], capacity[i],
                              layerDepth[i] * layerPorosity[i]);
        profileIce += layerIce[i] / kIceUnitsPerMetre;
    }
    return surfaceTemp;
}

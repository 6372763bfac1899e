// One day of the farm's compost heap (facility code 4, slot layerCount + 4):
// its size from the carbon it holds, water balance, wash-off by rain, oxygen
// and redox state, turnover of its organic matter, heat balance, NH3 and CH4.
// The soil routines run on the heap's slot exactly as on a soil layer.

#include <algorithm>
#include <cmath>

#include "compost_model.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"

using vesk::facilityState;

namespace {

constexpr int kCompostCode = 4;

constexpr float kCarbonInOrganicMatter = 0.58f;
constexpr float kSolidBulkDensity = 306.8f;      // kg organic matter per m3 of solids
constexpr float kPoreWaterHolding = 0.6f;        // share of the pore volume that holds water
constexpr float kWaterDensity = 1000.0f;         // kg per m3
constexpr float kHeatCapacity = 1000.0f;         // J per kg organic matter and degree
constexpr float kRespirationHeat = 3.45e7f;      // J per kg CO2 C
constexpr float kMaxEh = 650.0f;                 // mV

// A porosity of 0 leaves the heap no pore water and 1 leaves it no finite
// volume; both are held inside the range where the geometry has a value.
constexpr float kMinPorosity = 0.01f;
constexpr float kMaxPorosity = 0.99f;

constexpr int kOpenAir = 1;
constexpr int kSheltered = 2;

float EvaporationFactor(int cover, float wind) {
    if (cover == kOpenAir) return wind;
    if (cover == kSheltered) return 1.0f;
    return 0.01f;
}

bool ValidSlot(int slot, int layers) { return slot >= 1 && slot < vesk::kLayerSlots && layers >= 0 && slot > layers; }

}  // namespace

float vesk::CompostHeatExchange(int cover, float surface, float totalVolume, float porosity) {
    const float openness = cover == kOpenAir ? 5.0f : cover == kSheltered ? 4.0f : 1.0f;
    return std::clamp(openness * surface / totalVolume * porosity, 0.0f, 1.0f);
}

float vesk::CompostDayTemperature(float temperature, float matter, float respiredC, float airTemperature,
                                  float exchange) {
    const double capacity = static_cast<double>(kHeatCapacity) * matter;
    const double heat = capacity * temperature + static_cast<double>(kRespirationHeat) * respiredC;
    const double airHeat = capacity * airTemperature;
    const double balanced = (heat - exchange * (heat - airHeat)) / capacity;
    // The balance counts the heat capacity of the organic matter alone and
    // lets no heat leave with evaporating water: a heap of fresh manure that
    // respires a few per cent of its carbon in a day would warm by hundreds
    // of degrees. A real heap stops warming where its microbes do.
    return static_cast<float>(std::min(balanced, static_cast<double>(kCompostMaxTemperature)));
}

void modelClass::SimulateCompostDay(int code, int slot, int layers, int cover,
                                    vesk::FacilityWorkingValues& /*working: read by no step of this model*/) {
    auto& f = facilityState;
    if (!ValidSlot(slot, layers)) return;
    const int s = slot;

    // 1. The heap exists only while it holds carbon; without it there is no volume.
    vesk::SumModelPools(*this, s);
    const float carbon = layerPoolC[s];
    if (!(carbon > 0.0f)) return;

    // 2. Geometry.
    const float porosity = std::clamp(f.compostPorosity, kMinPorosity, kMaxPorosity);
    const float matter = carbon / kCarbonInOrganicMatter;
    const float solidVolume = matter / kSolidBulkDensity;
    layerVolume[s] = solidVolume;
    const float totalVolume = solidVolume / (1.0f - porosity);
    const float surface = std::pow(totalVolume, 0.3f);
    const float density = matter / totalVolume;
    const float densityTerm = std::log(density) / 2.3026f / 3.0f;
    const float oxygenFactor = 9e-7f * density * density - 0.0019f * density + 1.0405f;
    layerDepth[s] = layerDepth[1];
    const double capacity = static_cast<double>(totalVolume) * porosity * kWaterDensity * kPoreWaterHolding;

    // 3. Rain reaches only an open heap.
    const float rain = dayRain;
    double water = layerWater[s];
    if (rain > 0.0f && cover == kOpenAir) {
        const float taken = rain * surface * kWaterDensity;
        water += taken;
        f.compostRainWater = taken;
        f.annualCompostRainWater += taken;
    }

    // 4. Evaporation, never more than half of the heap's water.
    double evaporation =
        std::max(0.0, static_cast<double>(dayPET) * surface * kWaterDensity * EvaporationFactor(cover, dayWindSpeed));
    evaporation = std::min(evaporation, 0.5 * std::max(water, 0.0));
    f.compostEvaporation = static_cast<float>(evaporation);
    f.annualCompostEvaporation += static_cast<float>(evaporation);
    water -= evaporation;

    // 5. Leachate: what the pores cannot hold drains away.
    if (water > capacity) {
        const double leached = water - capacity;
        f.compostLeachWater = static_cast<float>(leached);
        f.annualCompostLeachWater += static_cast<float>(leached);
        water = capacity;
    }
    layerWater[s] = water;
    layerWfps[s] = static_cast<float>(std::clamp(water / capacity, 0.0, 1.0));

    // 6. Nitrate leaves with the leachate, at most half of it a day.
    if (f.compostLeachWater > 0.0f) {
        const float share = std::clamp(static_cast<float>(f.compostLeachWater / capacity), 0.0f, 0.5f);
        const float leachedNO3 = share * std::max(layerNO3[s], 0.0f);
        f.compostLeachNO3 = leachedNO3;
        layerNO3[s] -= leachedNO3;
    }

    // 7. Rain on an open heap washes the same share off every pool.
    if (rain > 0.0f && cover == kOpenAir) {
        const float washed = std::clamp(rain * 0.1f * (1.0f - densityTerm), 0.0f, 1.0f);
        const vesk::SlotPoolArrays pools = vesk::ModelSlotPools(*this);
        double removal[23] = {};
        for (int k = 0; k < 8; ++k) removal[1 + k] = washed * pools.organicC[k][s];
        // Runoff order of the mineral N pools: NH4, NO3, NO2, NO, N2O, N2, NH3, urea.
        const float* mineral[] = {layerNH4, layerNO3, layerNO2, layerNO, layerN2O, layerN2, layerNH3Pool, layerUrea};
        for (int k = 0; k < 8; ++k) removal[9 + k] = washed * mineral[k][s];
        removal[17] = washed * layerCO2[s];
        removal[18] = washed * layerDOC[s];
        removal[19] = washed * layerWater[s];
        removal[20] = washed * layerOrganicP[s];
        removal[21] = washed * layerLabileP[s];
        removal[22] = washed * layerComplexP[s];
        RemoveCompartmentMatter(code, s, removal);
    }

    // 8. Oxygen in the air-filled pores; the day's CO2 flux is still 0 here.
    const float airFilled = 1.0f - layerWfps[s];
    const float oxygen = totalVolume * 0.31008f * airFilled - 0.01f * f.compostCO2;
    layerO2[s] = std::max(oxygen * oxygenFactor / matter, 0.0f);

    // 9. Redox potential follows the oxygen; a heap is never a wet event.
    layerEh[s] = std::clamp(layerO2[s] * 1.0e6f, 0.0f, kMaxEh);
    layerEhHour[s] = layerEh[s];
    wetEvent = 0;

    // 10. Turnover of the organic pools; respired C stays in the slot's CO2 pool.
    {
        float no3 = 0.0f, nh4 = 0.0f, nh3 = 0.0f, no2 = 0.0f, urea = 0.0f, no = 0.0f, n2o = 0.0f, n2 = 0.0f;
        DecomposeLayers(s, layers, 1.0f, 0, no3, nh4, nh3, no2, urea, no, n2o, n2);
    }

    // 11. and 12. Heat balance: respiration warms the heap, exchange with the
    // air cools it in proportion to its surface.
    vesk::SumModelPools(*this, s);
    layerTemp[s] = vesk::CompostDayTemperature(layerTemp[s], matter, layerCO2[s], dayTMean,
                                               vesk::CompostHeatExchange(cover, surface, totalVolume, porosity));

    // 13. Mineralisation, nitrification and denitrification of the heap.
    SoilCarbonNitrogenDay(s, layers, 1.0f, 0.02f, 0.05f);
    vesk::SumModelPools(*this, s);

    // 15. NH3 volatilisation into compostNH3.
    {
        float soilFlux = 0.0f;
        CompartmentVolatileLoss(s, layers, layerTemp, wetEvent, layerNH3Pool, dayWindSpeed, layerWfps, soilFlux,
                                layerNH4, julianDay);
    }

    // 16. and 17.
    CompostMethane(s);
    vesk::SumModelPools(*this, s);
}

void modelClass::CompostMethane(int slot) {
    if (slot < 1 || slot >= vesk::kLayerSlots) return;
    auto& f = facilityState;
    float& doc = layerDOC[slot];
    if (!(doc > 0.0f)) return;

    const float w = std::clamp(layerWfps[slot], 0.0f, 1.0f);
    const float a1 = 100.0f * w * 0.423f + 0.021f;
    const float a2 = 100.0f * w * 0.025f + 0.001f;
    const float r = w / (w + 1.0f) * a1 + (1.0f - w) * a2 / (1.0f + w);
    // A fresh heap (age 0) has the full rate; it falls as the heap ages.
    const float age = static_cast<float>(std::max(f.compostAge, 0));
    const float rate = std::exp(-0.0462f * age) * r * 0.01f * 0.001f * 12.0f / 16.0f / kCarbonInOrganicMatter;

    const float ch4 = rate * doc;
    if (ch4 < doc) {
        f.compostCH4 += ch4;
        doc -= ch4;
    } else {
        f.compostCH4 += doc;
        doc = 0.0f;
    }
}

void modelClass::RemoveCompartmentMatter(int code, int slot, const double* removal) {
    if (slot < 1 || slot >= vesk::kLayerSlots || removal == nullptr) return;
    auto& f = facilityState;

    float* organic[] = {layerVeryLabileLitterC, layerLabileLitterC,    layerResistantLitterC, layerLabileMicrobeC,
                        layerResistantMicrobeC, layerLabileHumadsC,    layerResistantHumadsC, layerHumusC};
    const float cn[] = {cnVeryLabileLitter, cnLabileLitter, cnResistantLitter, cnMicrobe,
                        cnMicrobe,          cnHumads,       cnResistantHumads, cnHumus};
    float* mineral[] = {layerNH4, layerNO3, layerNO2, layerNO, layerN2O, layerN2, layerNH3Pool, layerUrea};
    float* phosphorus[] = {layerOrganicP, layerLabileP, layerComplexP};

    // Takes an entry from its pool, never more than the pool holds.
    auto take = [slot](float* pool, double entry) {
        const float amount = static_cast<float>(std::clamp(entry, 0.0, static_cast<double>(std::max(pool[slot], 0.0f))));
        pool[slot] -= amount;
        return amount;
    };

    float carbon = 0.0f, organicN = 0.0f, inorganicN = 0.0f, p = 0.0f;
    for (int k = 0; k < 8; ++k) {
        const float c = take(organic[k], removal[1 + k]);
        carbon += c;
        if (c != 0.0f && cn[k] > 0.0f) organicN += c / cn[k];
    }
    for (int k = 0; k < 8; ++k) inorganicN += take(mineral[k], removal[9 + k]);
    carbon += take(layerCO2, removal[17]);
    carbon += take(layerDOC, removal[18]);
    const double water = std::clamp(removal[19], 0.0, std::max(layerWater[slot], 0.0));
    layerWater[slot] -= water;
    for (int k = 0; k < 3; ++k) p += take(phosphorus[k], removal[20 + k]);

    if (code >= 0 && code < vesk::kFacilityCodeSlots) {
        f.runoffC[code] += carbon;
        f.runoffOrganicN[code] += organicN;
        f.runoffInorganicN[code] += inorganicN;
        f.runoffP[code] += p;
    }
    if (code == kCompostCode) f.compostRunoffWater = static_cast<float>(water);
}

// One day of the farm's lagoon or slurry tank (facility code 5, slot
// layerCount + 5): water balance with the overflow stop, decomposition of the
// slurry, NH4/NH3 equilibrium and NH3 loss, nitrification and
// denitrification, CH4, and the surface crust.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine_utilities.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"

using vesk::platform::ExactSnprintf;

using vesk::facilityState;

namespace {

constexpr float kWaterDensity = 1000.0f;  // kg per m3
constexpr float kLagoonEh = -250.0f;      // mV: slurry is always reduced
constexpr float kMicrobialShare = 0.02f * 0.05f;
constexpr float kSubstrate = 0.1f;        // the fixed second substrate term a

bool ValidSlot(int slot, int layers) { return slot >= 1 && slot < vesk::kLayerSlots && layers >= 0 && slot > layers; }

// Evaporation share of an open water surface under each cover.
float EvaporationCover(int cover) {
    if (cover == 1) return 1.0f;
    if (cover == 2) return 0.4f;
    return 0.1f;
}

// Share of the lagoon's ammoniacal N held as NH3 under each cover.
float AmmoniaCover(int cover) {
    switch (cover) {
        case 1: return 0.8f;
        case 2: return 0.7f;
        case 3: return 0.05f;
        default: return 0.0f;
    }
}

float NitrificationCover(int cover) {
    if (cover == 1) return 3.0f;
    if (cover == 2) return 2.5f;
    return 0.3f;
}

float MethaneCover(int cover) {
    if (cover == 1) return 2.0f;
    if (cover == 2) return 2.5f;
    return 3.2f;
}

// Temperature response of the nitrifiers and denitrifiers: 0 at 60 degrees
// and above, 1 near 34 degrees.
float MicrobialTemperatureFactor(float t) {
    if (!(t < 60.0f)) return 0.0f;
    const float base = (60.0f - t) / 25.78f;
    const float factor = std::pow(base, 3.503f) * std::exp(3.503f * (t - 34.22f) / 25.78f);
    return std::isfinite(factor) ? std::clamp(factor, 0.0f, 1.0f) : 0.0f;
}

// Microbial biomass after one day's growth and death on DOC `doc`.
float GrownBiomass(float biomass, float doc, float growthRate, float deathRate, float temperatureFactor) {
    const float d = std::max(doc, 0.0f);
    const float a = kSubstrate;
    const float growth = std::max((d / (d + 1.0f) + a / (a + 1.0f)) * growthRate / 24.0f, 0.0f);
    const float death = biomass * deathRate / (d + 1.0f) / (a + 1.0f) / 24.0f;
    return std::max(biomass + (growth - death) * biomass * temperatureFactor * a, 0.0f);
}

// Moves `share` of the slot's humus into its DOC. DOC carries no nitrogen,
// so the humus N is mineralised to ammonium rather than lost with the carbon.
void DissolveHumus(modelClass& m, int slot, float share) {
    const float moved = std::clamp(share * m.layerHumusC[slot], 0.0f, std::max(m.layerHumusC[slot], 0.0f));
    m.layerHumusC[slot] -= moved;
    m.layerDOC[slot] += moved;
    if (moved > 0.0f && m.cnHumus > 0.0f) m.layerNH4[slot] += moved / m.cnHumus;
}

}  // namespace

void modelClass::SimulateLagoonDay(int /*code: always 5*/, int slot, int layers, float extraFactor,
                                   vesk::FacilityWorkingValues& /*working: read by no step of this model*/) {
    auto& f = facilityState;
    if (!ValidSlot(slot, layers)) return;
    const int s = slot;

    layerDepth[s] = layerDepth[1];
    LagoonWaterBalance(s);

    // A dry lagoon has no liquid to process: the day ends with no gases and no crust.
    if (!(layerWater[s] > 0.0)) {
        f.lagoonCH4 = 0.0f;
        f.lagoonNH3 = 0.0f;
        f.lagoonN2O = 0.0f;
        f.lagoonNO = 0.0f;
        f.lagoonN2 = 0.0f;
        f.lagoonCrustC = 0.0f;
        return;
    }

    {
        // The factor applies to the lagoon slot only: the slot lies inside
        // the "tilled" count that carries it.
        float no3 = 0.0f, nh4 = 0.0f, nh3 = 0.0f, no2 = 0.0f, urea = 0.0f, no = 0.0f, n2o = 0.0f, n2 = 0.0f;
        DecomposeLayers(s, layers, 1.0f + extraFactor, s + 1, no3, nh4, nh3, no2, urea, no, n2o, n2);
    }
    LagoonAmmonia(s, extraFactor);
    LagoonNitrogen(s);
    LagoonMethane(s);
    vesk::SumModelPools(*this, s);

    // A carbon-rich lagoon that has lost much water grows a crust (a record
    // only; no pool gives up that carbon). No surface, no crust.
    if (f.lagoonSurfaceArea > 0.0f) {
        const double carbonPerWater = layerPoolC[s] / layerWater[s];
        const float evaporatedDepth = f.annualLagoonEvaporation / (f.lagoonSurfaceArea * kWaterDensity);
        if (carbonPerWater > 0.015 && evaporatedDepth > 0.12f) f.lagoonCrustC += 0.0015f * layerPoolC[s];
    }
}

void modelClass::LagoonWaterBalance(int slot) {
    auto& f = facilityState;
    const float t = layerTemp[slot];
    f.lagoonTemperature1cm = t;
    f.lagoonTemperature20cm = t;
    f.lagoonTemperature40cm = t;
    f.lagoonTemperature60cm = t;
    f.lagoonTemperature80cm = t;

    layerWfps[slot] = 1.0f;
    layerEh[slot] = kLagoonEh;
    layerEhHour[slot] = kLagoonEh;

    // Without a surface the lagoon neither evaporates nor catches rain.
    const float area = std::max(f.lagoonSurfaceArea, 0.0f);
    double water = layerWater[slot];
    const double demand = std::max(static_cast<double>(dayPET) * (1.0 + 0.01 * dayWindSpeed), 0.0);
    double evaporation = demand * area * kWaterDensity * EvaporationCover(f.lagoonCover);
    if (evaporation >= water) {
        evaporation = std::max(water, 0.0);
        water = 0.0;
    } else {
        water -= evaporation;
    }
    f.lagoonEvaporation = static_cast<float>(evaporation);
    f.annualLagoonEvaporation += static_cast<float>(evaporation);

    // A lagoon of no capacity is none: no rain collects where there is no store.
    if (f.lagoonCover == 1 && area > 0.0f && f.lagoonCapacity > 0.0f && dayRain > 0.0f) {
        const double rain = static_cast<double>(dayRain) * area * kWaterDensity;
        water += rain;
        f.annualLagoonRainWater += static_cast<float>(rain);
    }
    layerWater[slot] = water;

    if (water > static_cast<double>(f.lagoonCapacity) * kWaterDensity) {
        // The designed message, with what overflowed and where its capacity is set.
        char text[200];
        ExactSnprintf(text, sizeof text, " It holds %.3f m3; its capacity in %s\\Inputs\\ManureLagoon.txt is %.3f m3.",
                      water / kWaterDensity, vesk::kResultRoot, static_cast<double>(f.lagoonCapacity));
        vesk::platform::FatalExit(std::string("Lagoon is overflowed!") + text);
    }
}

void modelClass::LagoonAmmonia(int slot, float extraFactor) {
    auto& f = facilityState;
    float& nh4 = layerNH4[slot];
    float& nh3 = layerNH3Pool[slot];
    const float c = AmmoniaCover(f.lagoonCover);
    const float surfacePerVolume =
        f.lagoonCapacity > 0.0f && f.lagoonSurfaceArea > 0.0f ? f.lagoonSurfaceArea / f.lagoonCapacity : 0.0f;

    const float molar = nh4 / 14.0f;
    if (!(molar + c * molar > 0.0f)) {
        // No ammonium to balance against: the NH3 dissolves back rather than vanishing.
        nh4 += nh3;
        nh3 = 0.0f;
        return;
    }
    const float sum = nh4 + nh3;
    nh4 = sum / (1.0f + c);
    nh3 = sum - nh4;

    // Frozen slurry emits nothing; the loss never turns into a gain.
    const float warm = std::max(layerTemp[slot], 0.0f);
    const float loss =
        std::clamp((extraFactor + 0.05f) * (warm / 100.0f) * surfacePerVolume * c * nh3, 0.0f, std::max(nh3, 0.0f));
    nh3 -= loss;
    f.lagoonNH3 += loss;

    nh4 += nh3;
    nh3 = 0.0f;
}

void modelClass::LagoonNitrogen(int slot) {
    auto& f = facilityState;
    vesk::SumModelPools(*this, slot);
    const float carbon = std::max(layerPoolC[slot], 0.0f);
    const float t = layerTemp[slot];
    const float a = kSubstrate;
    const float fT = MicrobialTemperatureFactor(t);

    // Nitrification.
    const float nitrifiers = GrownBiomass(kMicrobialShare * carbon, layerDOC[slot], 0.01f, 0.01f, fT);
    const float e = std::exp(1.0f / 288.15f - 1.0f / (f.lagoonTemperature1cm + 273.15f));
    const float v = NitrificationCover(f.lagoonCover);
    const float age = f.lagoonAge;
    float q = 0.0f;
    if (age > 1.0f) {
        // Nitrifiers establish only after 55 days and fade in a very old lagoon.
        q = (age - 55.0f) * 0.01f;
        if (age > 100.0f) q *= std::pow(100.0f / age, 3.0f);
        q = std::min(q, 1.0f);
        DissolveHumus(*this, slot, 0.01f);
    }
    const float k = std::clamp(0.13f * e * v * q, 0.0f, 1.0f);
    float& nh4 = layerNH4[slot];
    const float nitrified = std::clamp(k * nitrifiers * a * nh4, 0.0f, std::max(nh4, 0.0f));
    nh4 -= nitrified;
    const float nitrificationN2O = 0.001f * nitrified;
    layerNO3[slot] += nitrified - nitrificationN2O;

    // Denitrification, on the DOC after the humus transfer.
    const float denitrifiers = GrownBiomass(kMicrobialShare * carbon, layerDOC[slot], 0.0166f, 0.008f, fT);
    float& no3 = layerNO3[slot];
    float denitrified = denitrifiers * 0.001f / (denitrifiers + 1.0f) * no3;
    if (no3 <= denitrified) denitrified = no3;
    denitrified = std::max(denitrified, 0.0f);
    no3 -= denitrified;

    // Every gaseous N of the slot leaves today.
    f.lagoonN2O = 0.001f * denitrified + layerN2O[slot] + layerNO[slot] + nitrificationN2O;
    f.lagoonN2 = 0.999f * denitrified + layerN2[slot] + layerNO2[slot];
    layerNO2[slot] = 0.0f;
    layerNO[slot] = 0.0f;
    layerN2O[slot] = 0.0f;
    layerN2[slot] = 0.0f;
}

void modelClass::LagoonMethane(int slot) {
    auto& f = facilityState;
    const float e = std::exp(122000.0f / 8.31f * (1.0f / 288.15f - 1.0f / (f.lagoonTemperature1cm + 273.15f)));
    const float v = MethaneCover(f.lagoonCover);
    const float age = f.lagoonAge;
    float m = 0.0f;
    if (age > 1.0f) {
        // A young lagoon dissolves its humus; methanogens take over from day 35.
        float p = 0.0f;
        if (age < 35.0f) {
            p = (35.0f - age) * 0.00001f;
        } else {
            m = 0.2f;
        }
        DissolveHumus(*this, slot, p);
    }
    const float rate = std::clamp(0.04f * 0.015f * e * v * m, 0.0f, 1.0f);
    const float ch4 = std::max(rate * layerDOC[slot], 0.0f);
    f.lagoonCH4 = ch4;
    layerDOC[slot] -= ch4;
}

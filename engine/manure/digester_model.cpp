// One day of the farm's digester (facility code 6, slot layerCount + 6): it
// holds the digester at the temperature of its class, breaks the organic
// matter down into DOC and ammonium, releases all oxidised N as N2 and some
// ammonium as NH3, and turns DOC into CH4 and CO2 at the rate its class and
// retention time allow.

#include <algorithm>

#include "facility_state.h"
#include "model_class.h"

using vesk::facilityState;

namespace {

constexpr int kDigesterCode = 6;
constexpr float kDigesterPH = 7.3f;
constexpr float kCO2PerCH4 = 0.6f;

float SafeRatio(float carbon, float cn) { return cn > 0.0f ? carbon / cn : 0.0f; }

// Takes `amount` from a pool, never more than it holds.
float Take(float& pool, float amount) {
    const float taken = std::clamp(amount, 0.0f, std::max(pool, 0.0f));
    pool -= taken;
    return taken;
}

}  // namespace

void modelClass::SimulateDigesterDay(int /*code: always 6*/, int slot, int layers) {
    auto& f = facilityState;
    if (slot < 1 || slot >= vesk::kLayerSlots || layers < 0 || slot <= layers) return;
    const int s = slot;

    layerPH[s] = kDigesterPH;
    switch (f.digesterTemperatureClass) {
        case 0: layerTemp[s] = layerTemp[1]; break;  // psychrophilic: unheated, as the ground
        case 1: layerTemp[s] = 35.0f; break;         // mesophilic
        case 2: layerTemp[s] = 55.0f; break;         // thermophilic
        default: break;                              // aerobic: keeps its temperature
    }

    DigesterDecompose(s);

    // Without a retention time nothing passes through the digester, so it
    // makes no gas. CH4 and CO2 together never take more than the DOC holds.
    float& doc = layerDOC[s];
    const float retention = f.removalFrequency[kDigesterCode];
    float ch4 = 0.0f;
    if (retention > 0.0f && doc > 0.0f) {
        ch4 = std::max(2.0f * doc * f.digesterClassFactor / retention, 0.0f);
        ch4 = std::min(ch4, doc / (1.0f + kCO2PerCH4));
    }
    const float co2 = kCO2PerCH4 * ch4;
    f.digesterCH4 = ch4;
    f.annualDigesterCH4 += ch4;
    f.digesterCO2 = co2;
    f.annualDigesterCO2 += co2;
    doc = std::max(doc - (ch4 + co2), 0.0f);

    layerWfps[s] = 1.0f;
}

void modelClass::DigesterDecompose(int slot) {
    auto& f = facilityState;
    const int s = slot;
    // Below 0 degrees nothing decomposes; no pool loses more than it holds.
    const float rate = std::clamp(layerTemp[s] * 0.5f / 55.0f, 0.0f, 1.0f);

    const float veryLabile = Take(layerVeryLabileLitterC[s], rate * layerVeryLabileLitterC[s]);
    const float labile = Take(layerLabileLitterC[s], 0.1f * rate * layerLabileLitterC[s]);
    const float resistant = Take(layerResistantLitterC[s], 0.01f * rate * layerResistantLitterC[s]);
    const float labileMicrobe = Take(layerLabileMicrobeC[s], 0.1f * rate * layerLabileMicrobeC[s]);
    const float resistantMicrobe = Take(layerResistantMicrobeC[s], 0.1f * rate * layerResistantMicrobeC[s]);
    const float humadsHalf =
        0.5f * 0.1f * rate * (std::max(layerLabileHumadsC[s], 0.0f) + std::max(layerResistantHumadsC[s], 0.0f));
    const float humads = Take(layerLabileHumadsC[s], humadsHalf) + Take(layerResistantHumadsC[s], humadsHalf);
    const float humus = Take(layerHumusC[s], 0.001f * rate * layerHumusC[s]);

    layerDOC[s] += veryLabile + labile + resistant + labileMicrobe + resistantMicrobe + humads + humus;

    const float mineralised = SafeRatio(veryLabile, cnVeryLabileLitter) + SafeRatio(labile, cnLabileLitter) +
                              SafeRatio(resistant, cnResistantLitter) +
                              SafeRatio(labileMicrobe + resistantMicrobe, cnMicrobe) + SafeRatio(humads, cnHumads) +
                              SafeRatio(humus, cnHumus);
    layerNH4[s] += mineralised + layerUrea[s] + layerNH3Pool[s];
    layerUrea[s] = 0.0f;
    layerNH3Pool[s] = 0.0f;

    const float nitrified = std::max(0.001f * layerNH4[s], 0.0f);
    layerNH4[s] -= nitrified;
    layerNO3[s] += nitrified;

    const float n2 = layerNO3[s] + layerNO2[s] + layerNO[s] + layerN2O[s] + layerN2[s];
    f.digesterN2 = n2;
    f.annualDigesterN2 += n2;
    layerNO3[s] = 0.0f;
    layerNO2[s] = 0.0f;
    layerNO[s] = 0.0f;
    layerN2O[s] = 0.0f;
    layerN2[s] = 0.0f;

    const float nh3 = std::clamp(layerNH4[s] * layerPH[s] / 12.0f * 0.001f, 0.0f, std::max(layerNH4[s], 0.0f));
    f.digesterNH3 = nh3;
    f.annualDigesterNH3 += nh3;
    layerNH4[s] -= nh3;

    f.digesterN2O = 0.0f;
    f.digesterNO = 0.0f;
}

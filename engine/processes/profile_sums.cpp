// Leaching and the profile sums that close the day's soil processes: solutes
// carried down and out of the profile by the day's drainage, the profile's
// phosphorus totals, and organic C and N by depth band.

#include <algorithm>
#include <cmath>

#include "model_class.h"
#include "pow_f.h"

namespace {

// Drainage below this (m) carries no solutes.
constexpr float kNoDrainage = 0.00001f;
// Share of what leaves a layer above the bottom that reaches the next layer;
// the rest is lost from the profile by bypass and lateral flow.
constexpr float kShareToNextLayer = 0.8f;
constexpr int kDepthBands = 5;

float Clamp01(float value) { return value > 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f); }

// A transfer of `amount` out of `pool`, never more than the pool holds and
// never into it.
float TakenFrom(float pool, float amount) { return std::max(0.0f, std::min(amount, pool)); }

// Organic C of layer i: litter, microbes, humads, humus, char, DOC and the
// C of roots killed by frost.
float LayerOrganicC(const modelClass& m, int i, const float* labileMicrobeC, const float* resistantMicrobeC) {
    return m.layerVeryLabileLitterC[i] + m.layerLabileLitterC[i] + m.layerResistantLitterC[i] + labileMicrobeC[i] +
           resistantMicrobeC[i] + m.layerLabileHumadsC[i] + m.layerResistantHumadsC[i] + m.layerHumusC[i] +
           m.layerCharC[i] + m.layerDOC[i] + m.layerFreezeKilledC[i];
}

// Organic N of layer i: each pool over its C/N ratio; DOC and frost-killed C
// carry none.
float LayerOrganicN(const modelClass& m, int i, const float* labileMicrobeC, const float* resistantMicrobeC) {
    return m.layerCharC[i] / m.cnCharC + m.layerHumusC[i] / m.cnHumus +
           m.layerResistantHumadsC[i] / m.cnResistantHumads + m.layerLabileHumadsC[i] / m.cnHumads +
           (labileMicrobeC[i] + resistantMicrobeC[i]) / m.cnMicrobe +
           m.layerVeryLabileLitterC[i] / m.cnVeryLabileLitter + m.layerLabileLitterC[i] / m.cnLabileLitter +
           m.layerResistantLitterC[i] / m.cnResistantLitter;
}

int ProfileLayers(int layerCount) { return std::clamp(layerCount, 0, vesk::kMaxSoilLayers); }

}  // namespace

void modelClass::SoluteLeaching() {
    const int n = ProfileLayers(layerCount);
    if (n < 1) return;
    const float d = dayWaterLeaching;
    if (d > kNoDrainage) {
        const float cf = static_cast<float>(PowF(layerClay[1], -2.5f));
        // Organic and peat soils and soils with bypass flow drain through
        // macropores that carry most of the solutes whatever the amount.
        float fl = (layerTexture[1] > 11 || bypassFlow > 0.0f) ? 0.8f : cf * 0.1f * d;
        if (landUse == 6) fl *= 0.01f;  // tree plantations
        fl = Clamp01(fl);

        // From the top, so that what enters a layer from above leaches on with it.
        for (int i = 1; i <= n; ++i) {
            const float a = fl * layerNO3[i];
            const float b = fl * layerLabileP[i];
            const float c = fl * layerDOC[i];
            layerNO3[i] -= a;
            layerLabileP[i] -= b;
            layerDOC[i] -= c;
            dayDOCLeach += c;
            if (i < n) {
                const float a1 = kShareToNextLayer * a;
                const float b1 = kShareToNextLayer * b;
                const float c1 = kShareToNextLayer * c;
                layerNO3[i + 1] += a1;
                layerLabileP[i + 1] += b1;
                layerDOC[i + 1] += c1;
                dayNO3Leach += a - a1;
                dayPLeach += b - b1;
                dayDOCLeachOut += c - c1;
            } else {
                dayNO3Leach += a;
                dayPLeach += b;
                dayDOCLeachOut += c;
            }
            if (wetEvent == 1) {
                if (i == n) {
                    const float e = TakenFrom(layerHumusC[n], layerHumusC[n] * rainHours * d * 0.1f);
                    layerHumusC[n] -= e;
                    dayLeachedSOC += e;
                }
                const float u = TakenFrom(layerUrea[i], layerUrea[i] * 3.0f * d);
                layerUrea[i] -= u;
                dayUreaLeach += u;
            }
        }
    } else {
        // The nitrate and DOC that the hourly nitrogen step moved out of the
        // bottom layer today stay counted.
        dayLeachedSOC = 0.0f;
    }

    // Heavy irrigation keeps the subsoil wet enough to denitrify part of the
    // nitrate leaving it. The water step has emptied irrigationToApply by
    // now; the day's irrigation is what was applied.
    if (irrigatedToday == 1 && dayIrrigation >= 0.12f && dayNO3Leach > 0.0f && layerPH[1] > 5.0f) {
        float fr = 0.6f;
        float s = 0.75f;
        if (layerTexture[1] < 12) {
            fr = 0.7f;
            s = 1.0f - layerClay[1];
        }
        const float x = fr * dayNO3Leach;
        dayNO3Leach -= x;
        layerN2[n] += s * x;
        layerN2O[n] += (1.0f - s) * x;
        dayDenitrification += x;
    }
}

void modelClass::SumSoilPhosphorus(float /*unread1*/, float /*unread2*/, float /*unread3*/, float /*unread4*/,
                                   float /*unread5*/, float /*unread6*/, float /*unread7*/) {
    dayLitterN = dayTilledStubbleN + dayCropLitterN;
    soilOrganicP = 0.0f;
    soilLabileP = 0.0f;
    soilComplexP = 0.0f;
    soilSorbedP = 0.0f;
    const int n = ProfileLayers(layerCount);
    for (int i = 1; i <= n; ++i) {
        soilOrganicP += layerOrganicP[i];
        soilLabileP += layerLabileP[i];
        soilComplexP += layerComplexP[i];
        soilSorbedP += layerSorbedP[i];
    }
}

void modelClass::SumSocByDepth(const float* labileMicrobeC, const float* resistantMicrobeC) {
    const int n = ProfileLayers(layerCount);
    const int perBand = n / kDepthBands;
    double total = 0.0;
    for (int k = 1; k <= kDepthBands; ++k) {
        const int first = (k - 1) * perBand + 1;
        const int last = k < kDepthBands ? k * perBand : n;
        float stock = 0.0f;
        float nitrogen = 0.0f;
        float mass = 0.0f;
        for (int i = first; i <= last; ++i) {
            stock += LayerOrganicC(*this, i, labileMicrobeC, resistantMicrobeC);
            nitrogen += LayerOrganicN(*this, i, labileMicrobeC, resistantMicrobeC);
            mass += layerSoilMass[i];
        }
        depthSOCStock[k] = stock;
        depthSON[k] = nitrogen;
        depthSoilMass[k] = mass;
        // A band without soil (a profile of fewer than five layers) has no content.
        depthSOCContent[k] = mass > 0.0f ? stock / mass : 0.0f;
        depthSONContent[k] = mass > 0.0f ? nitrogen / mass : 0.0f;
        total += stock;
    }
    soilOrganicC = total;
    daySOCChange = soilOrganicC - prevSoilOrganicC;
    prevSoilOrganicC = soilOrganicC;
}

void modelClass::ConvertNOToN2O(const float* values, int layer) {
    if (layer < 0 || layer >= vesk::kLayerSlots || dayNOFlux <= 0.0f) return;
    const float a = std::max(values[layer], 0.0f);
    const float f = Clamp01((0.0992f * a - 0.0014f * a * a + 0.0198f) * rainHours *
                            std::exp(-4.2532f * layerPH[layer]) * 90706.0f);
    const float h = std::min(static_cast<float>(PowF(dayNOFlux, 1.5f)) * f, dayNOFlux);
    dayNOFlux -= h;
    dayN2OFlux += h;
}

void modelClass::SnapshotSoilBalance(int mode) {
    float* target = mode == 1 ? soilBalanceStart : mode == 2 ? soilBalanceEnd : nullptr;
    if (target == nullptr) return;
    float organicC = 0.0f;
    float organicN = 0.0f;
    float mineralN = 0.0f;
    const int n = ProfileLayers(layerCount);
    for (int i = 1; i <= n; ++i) {
        organicC += LayerOrganicC(*this, i, layerLabileMicrobeC, layerResistantMicrobeC);
        organicN += LayerOrganicN(*this, i, layerLabileMicrobeC, layerResistantMicrobeC);
        mineralN += layerNO3[i] + layerNH4[i] + layerExchNH4[i] + layerNH3Pool[i] + layerUrea[i] + layerNO2[i];
    }
    target[0] = organicC;
    target[1] = organicN;
    target[2] = mineralN;
    target[3] = dayNOFlux + dayN2OFlux + dayN2Flux + dayNH3FluxSoil + dayNH3FluxOther;
    target[4] = dayNO3Leach + dayUreaLeach + dayDONLeach;
    target[5] = dayLitterN + dayManureN + dayFertilizerN + dayNDeposition + dayIrrigationN;
}

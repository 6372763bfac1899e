// Methane of the profile and of the manure compartments: uptake and
// oxidation in aerobic soil, production, oxidation and release in flooded
// soils and compartments, and the simpler model of organic and peat soils.
//
// Every carbon transfer here is taken from the pool it comes from, so the
// carbon of the layers plus the day's emissions stays what it was (root
// exudates and atmospheric uptake are the only inputs).

#include "methane.h"

#include <algorithm>
#include <cmath>

#include "../manure/facility_state.h"
#include "model_class.h"

namespace {

constexpr float kH2PerCarbon = 4.0f / 12.01f;  // kg H2 used per kg C of CH4 made from CO2
constexpr float kCarbonPerH2 = 12.01f / 4.0f;
constexpr float kLitterH2Share = 1.0f / 36.0f;  // H2 given off per kg C of anaerobic litter decay
constexpr float kSoilRateBase = 5.18832e-5f;    // largest methanogenesis rate per kg soil
constexpr float kSulphateLimit = 10.0f;     // sulphate above this keeps a layer at Eh 0
constexpr int kFloorIndex = 1;
constexpr int kCompostIndex = 4;
constexpr int kLagoonIndex = 5;
constexpr int kDigesterIndex = 6;
constexpr int kGutterIndex = 8;
constexpr int kHalfDocFeedlot = 6;  // feedlot whose setting 3 sends half of rich DOC to CO2
constexpr int kHalfDocSetting = 3;

// N released with decomposed C at a pool's C/N ratio; a ratio of 0 releases none.
float NitrogenOf(float carbon, float cn) { return cn > 0.0f ? carbon / cn : 0.0f; }

// The seven organic C totals of the profile (kg C/ha).
float ProfileOrganicC(const modelClass& m) {
    return m.soilVeryLabileLitterC + m.soilLabileLitterC + m.soilResistantLitterC + m.soilMicrobeC +
           m.soilLabileHumadsC + m.soilResistantHumadsC + m.soilHumusC;
}

// Atmospheric CH4 taken up by an oxidised top layer (kg C/ha). Poor soils
// (below about 30,440 kg C/ha) and frozen or saturated tops take up none.
float AtmosphericUptake(float topTemp, float topWfps, float profileC, float rate) {
    if (profileC <= 0.0f) return 0.0f;
    const float t1 = std::max(topTemp, 0.0f);
    const float air = std::max(1.0f - topWfps, 0.0f);
    const float soil = std::max(36.26f * std::log(profileC) / 2.3026f - 162.57f, 0.0f);
    return std::max(air * 0.5f * soil * (t1 * rate) / 28.0f, 0.0f);
}

// Sum of the root C of crop slots 1..3 and the largest CH4 transport capacity.
void RootsAndTransport(const float* rootC, const float* transport, float& roots, float& largest) {
    roots = rootC[1] + rootC[2] + rootC[3];
    largest = std::max({transport[1], transport[2], transport[3]});
}

// Eh preset of a compartment (facility index 1..8) from its kind and wetness.
float CompartmentEh(int index, float wfps) {
    if (index == kCompostIndex) return -50.0f;
    if (index == kLagoonIndex || index == kDigesterIndex || index == kGutterIndex) return -250.0f;
    return wfps == 1.0f ? -250.0f : (1.0f - wfps) * 500.0f;
}

// Share of the dissolved CH4 that methanotrophs cannot reach, from Eh.
float RedoxFactor(float eh, float anaerobicFraction) {
    float f = 0.0f;
    if (eh <= -150.0f) {
        f = anaerobicFraction * 0.008f * std::exp(-0.0308f * eh);
    } else if (eh < 0.0f) {
        f = anaerobicFraction * 0.007f * std::exp(-0.0308f * eh);
    }
    return std::clamp(f, 0.001f, 0.8f);
}

}  // namespace

namespace vesk {

float MethanogenesisTemperatureFactor(float temperature) {
    if (temperature <= 0.0f) return 0.0f;
    if (temperature >= 40.0f) return 4.6f;
    return std::pow(4.6f, temperature / 10.0f);
}

float MethaneArrheniusFactor(float temperature, bool regional) {
    const double ea = regional ? -82000.0 : -87000.0;
    const double tk = static_cast<double>(temperature) + 273.0;
    if (tk <= 0.0) return 0.0f;
    return static_cast<float>(std::clamp(5.787e13 * std::exp(ea / 8.31 / tk), 0.0, 1.0));
}

float FloodedMethanogenIndex(float clayFactor, int wetEventDays, int floodCount, int waterRegime,
                             float socContent) {
    const float clayTerm = std::sqrt(std::max(clayFactor, 0.0f)) + 1.0f;
    const float d = static_cast<float>(wetEventDays);
    float index;
    if (waterRegime == 2) {
        index = (clayTerm * 50.0f * std::exp(0.047f * d) - 0.3f) * socContent;
    } else if (waterRegime == 1 || floodCount == 1) {
        index = (clayTerm * 5.0f * std::exp(0.047f * d) - 0.3f) * socContent;
    } else if (floodCount < 2 || wetEventDays <= 0) {
        // No earlier flooding period to divide by, or no day of this event
        // yet: no methanogens have built up.
        index = 0.0f;
    } else {
        index = 1.0f / static_cast<float>(floodCount - 1) * clayTerm * 50.0f * (0.2259f * std::log(d) + 0.113f) *
                socContent;
    }
    return std::clamp(index, 0.0f, 1.0f);
}

float CompartmentMethaneRate(int facilityIndex) {
    switch (facilityIndex) {
        case kFloorIndex: return 0.8f;
        case 3: return 0.1f;
        case kCompostIndex: return 0.5f;
        case kLagoonIndex:
        case kDigesterIndex:
        case kGutterIndex: return 1.0f;
        default: return 0.0f;
    }
}

}  // namespace vesk

float modelClass::UplandMethaneOxidation() {
    const float uptake = AtmosphericUptake(layerTemp[1], layerWfps[1], ProfileOrganicC(*this), 0.01f);
    dayCH4Oxidation = uptake;
    dayCH4Flux = -uptake;
    layerCO2[1] += uptake;
    const int n = std::clamp(layerCount, 0, vesk::kMaxSoilLayers);
    for (int i = 1; i <= n; ++i) {
        // Heavy clay holds the released methane long enough to oxidise all of it.
        const float escape = std::clamp((0.65f - layerClay[i]) * 0.05f, 0.0f, 1.0f);
        if (layerCH4[i] > 0.0f) {
            const float released = 0.5f * layerCH4[i];
            layerCH4[i] -= released;
            const float emitted = escape * released;
            const float oxidised = released - emitted;
            dayCH4Flux += emitted;
            layerCO2[i] += oxidised;
            dayCH4Oxidation += oxidised;
        }
        if (layerDayDOC[i] > 0.0f) {
            const float respired = escape * layerDayDOC[i];
            layerDayDOC[i] -= respired;
            layerCO2[i] += respired;
        }
    }
    return dayCH4Flux;
}

float modelClass::UplandMethaneOxidationB() {
    // After a paddy crop has matured: slow uptake (taken from the air, not
    // from the layers), and the drained soil oxidises nearly all it holds.
    const float uptake = AtmosphericUptake(layerTemp[1], layerWfps[1], ProfileOrganicC(*this), 0.0025f);
    dayCH4Oxidation = uptake;
    dayCH4Flux = -uptake;
    const int n = std::clamp(layerCount, 0, vesk::kMaxSoilLayers);
    for (int i = 1; i <= n; ++i) {
        if (layerCH4[i] > 0.0f) {
            const float released = 0.95f * layerCH4[i];
            layerCH4[i] -= released;
            const float emitted = 0.01f * released;
            const float oxidised = released - emitted;
            dayCH4Flux += emitted;
            layerCO2[i] += oxidised;
            dayCH4Oxidation += oxidised;
        }
        if (layerDayDOC[i] > 0.0f) {
            const float respired = std::min(0.95f * layerDayDOC[i], layerDayDOC[i]);
            layerDayDOC[i] -= respired;
            layerCO2[i] += respired;
        }
    }
    return dayCH4Flux;
}

float modelClass::AnaerobicEventSoil(
    int regionFlag, int slot, const float* temp, const float* clay, int floodPeriod, int wetDays, const float* rootC,
    int profileLayers, float* ehHour, float /*unread10*/, const float* ch4Transport, int landUseCode,
    float /*unread13*/, float /*unread14*/, float* /*soilCO2Today*/, float /*unread16*/, int wetEventFlag,
    float* veryLabileLitterC, float* labileLitterC, float* resistantLitterC, const int* texture, float cnVeryLabile,
    float cnLabile, float cnResistant, float microbialActivity, float* ch4, int floodLayer, float /*waterTable*/,
    float /*unread29*/, float* doc, float* nh4, float* ch4ProductionToday, float* ch4OxidationToday,
    float* plantCH4Today, const float* wfps, float /*unread36*/, float* ch4FluxToday,
    const float* anaerobicFractionHour, float leakFactor, const float* thickness, float /*unread41*/,
    float /*unread42*/, float* co2, float* labileHumadsC, float* resistantHumadsC, float /*unread46*/,
    float /*unread47*/, float* dayDOC, float* methanogenIndex, int waterRegimeCode, const float* socContent,
    float /*unread52*/, float /*unread53*/, float /*unread54*/, float* methanogenH2, float /*unread56*/,
    float* co2CH4, float* docCH4, const float* so4, float /*unread60*/) {
    const int n = std::clamp(profileLayers, 0, vesk::kMaxSoilLayers);
    const bool compartment = slot > n;
    if (compartment && slot >= vesk::kLayerSlots) return 0.0f;
    const int first = compartment ? slot : 1;
    const int last = compartment ? slot : n;
    const int facilityIndex = slot - n;
    const bool regional = regionFlag != 0;

    // Once per call: soil texture, drainage and root terms.
    const float c = std::clamp(clay[1], 0.0f, 0.5f);
    const float clayFactor = std::clamp(1.0f - 3.0f * std::exp(-10.0f * c), 0.1f, 1.0f);
    const float t = static_cast<float>(std::min(texture[1], 10));
    const float textureFactor = std::clamp(0.021f * t - 0.015f * t * t + 1.409f, 0.0f, 1.0f);
    const float drainage = regional ? 1.0f : std::max(leakFactor * 50.0f, 1.0f);
    float roots = 0.0f;
    float transport = 0.0f;
    RootsAndTransport(rootC, ch4Transport, roots, transport);
    const float rootFactor = compartment ? 1.0f : (roots > 0.0f ? roots / (roots + 50.0f) : 0.0f);
    if (compartment) ehHour[slot] = CompartmentEh(facilityIndex, wfps[slot]);
    const float clayRate = std::clamp(std::pow(c, -0.7414f) * 122.88f, 0.0f, 300.0f);
    const float oxidationCapacity = 30.544f * std::log(std::max(c, 0.1f)) + 104.08f;

    float bubbles = 0.0f;
    for (int i = first; i <= last; ++i) {
        if (so4[i] > kSulphateLimit) ehHour[i] = 0.0f;
        const float eh = ehHour[i];
        float redox = RedoxFactor(eh, anaerobicFractionHour[i]);
        if (landUseCode == 5) {
            // Wetland: a lowered water table shelters less methane.
            const float w = floodLayer >= 1 ? static_cast<float>(floodLayer) : 0.0f;
            redox /= 5.0f * w + 5.0f;
        }

        float index = 1.0f;
        if (!compartment && (texture[i] < 13 || n <= floodLayer)) {
            index = vesk::FloodedMethanogenIndex(clayFactor, wetDays, floodPeriod, waterRegimeCode, socContent[i]);
        }
        methanogenIndex[i] = index;

        const float temperature = compartment ? temp[i] : std::max(temp[i], 0.0f);
        const float arrhenius = vesk::MethaneArrheniusFactor(temperature, regional);
        const double tk = static_cast<double>(temperature) + 273.0;
        const double solubility = tk <= 0.0 ? 0.056 : 0.0285 * std::exp(-0.0414 * tk) + 0.0115;
        const float dissolvingCapacity =
            static_cast<float>(static_cast<double>(thickness[1]) * 10000.0 * solubility / 0.02242 * 12.0 / 1000.0);

        const float rate =
            compartment ? vesk::CompartmentMethaneRate(facilityIndex)
                        : std::clamp(arrhenius * 0.05f * clayRate * redox * methanogenIndex[1] * textureFactor *
                                         microbialActivity / drainage,
                                     0.0f, 1.0f);

        bool docConsumedCounted = false;
        if (!compartment) {
            if (roots > 0.0f) {
                const float stage = lastGrowthIndex > 0.75f ? (1.0f - 0.5f * lastGrowthIndex) * 0.25f : 1.0f;
                float exudate = roots * 0.2f * stage * std::pow(0.5f, static_cast<float>(i)) * 0.3f;
                if (cropNStress[1] < 1.0f) {
                    // N-starved roots leak more; a crop with no N at all counts
                    // as 1 % supplied, so the exudate stays finite.
                    exudate = std::pow(std::max(clay[i], 0.0f), 0.25f) / std::max(cropNStress[1], 0.01f) * exudate;
                }
                dayRootExudateC += exudate;
                dayDOC[i] += exudate;
            }
            const auto decay = [&](float& pool, float k, float cn, int layer) {
                if (pool <= 0.0f) return;
                const float dd = std::min(arrhenius * pool * k, pool);
                pool -= dd;
                dayDOC[layer] += 0.8f * dd;
                co2[layer] += 0.2f * dd;
                methanogenH2[layer] += dd * kLitterH2Share;
                layerH2[layer] += dd * kLitterH2Share;
                nh4[layer] += NitrogenOf(dd, cn);
            };
            if (wetDays > 5) {
                decay(veryLabileLitterC[i], 1.0f, cnVeryLabile, i);
                decay(labileLitterC[i], 0.1f, cnLabile, i);
                decay(resistantLitterC[i], 0.01f, cnResistant, i);
            }
            if (i == 1 && wetEventFlag == 1 && wetDays > 10) {
                decay(stubbleC[0], 0.5f, cnVeryLabile, 1);
                decay(stubbleC[1], 0.1f, cnLabile, 1);
                decay(stubbleC[2], 0.05f, cnResistant, 1);
            }
        } else if (facilityIndex == kFloorIndex || facilityIndex == kGutterIndex) {
            // In a compartment the methanogens' pool holds DOC carbon handed
            // over for the day, not hydrogen.
            const float dd = 0.8f * std::max(doc[i], 0.0f);
            doc[i] -= dd;
            methanogenH2[i] = dd;
        } else if (eh >= -100.0f) {
            methanogenH2[i] = 0.0f;
        } else {
            const float available = std::max(doc[i], 0.0f);
            const float rich = available + labileHumadsC[i] + resistantHumadsC[i];
            float dd;
            if (rich <= 300.0f || vesk::facilityState.feedlotSetting[kHalfDocFeedlot] != kHalfDocSetting) {
                dd = std::max(available - 10.0f, 0.0f);
            } else {
                dd = 0.5f * available;
                const float respired = available - dd;
                doc[i] -= respired;
                co2[i] += respired;
            }
            methanogenH2[i] = dd;
            doc[i] -= dd;
            dayDOCConsumed += dd;
            docConsumedCounted = true;
        }

        // Michaelis-Menten capacities of the layer's pore water.
        const float water = wfps[i] * thickness[i] * 10000.0f * 1000.0f;
        const float h2Limit = water * 0.00156f / 1000.0f;
        const float kmH2 = water * 2.66e-5f / 1000.0f;
        const float kmDOC = water * 0.06144f / 1000.0f;
        const float base = compartment ? wfps[i] * temp[i] : layerSoilMass[i] * kSoilRateBase;
        const float vmax = base * vesk::MethanogenesisTemperatureFactor(temp[i]);
        const float v1 = vmax * 0.5f;
        const float v2 = vmax * 0.5f;

        const float h2 = std::min(std::max(methanogenH2[i], 0.0f), h2Limit);
        float p1 = h2 > 0.0f ? v1 * h2 / (kmH2 + h2) : 0.0f;
        if (compartment) {
            // The methane takes its carbon from the DOC handed over, one for
            // one; what the methanogens leave goes back to the DOC, since the
            // pool is refilled or cleared afresh each day.
            p1 = std::clamp(p1, 0.0f, h2);
            const float unused = std::max(methanogenH2[i] - p1, 0.0f);
            doc[i] += unused;
            if (docConsumedCounted) dayDOCConsumed -= unused;
            methanogenH2[i] = 0.0f;
        } else {
            // From H2 and CO2: every soil layer, the bottom one too, is
            // limited by its CO2 and its H2, and gives up both.
            p1 = std::max(std::min({p1, std::max(co2[i], 0.0f), h2 * kCarbonPerH2}), 0.0f);
            co2[i] -= p1;
            methanogenH2[i] -= p1 * kH2PerCarbon;
        }

        // From DOC: 95 % to CH4, 5 % respired, all of it taken from the DOC.
        float q = 0.0f;
        if (dayDOC[i] > 0.0f) {
            const float s = dayDOC[i];
            float p2;
            if (compartment && facilityIndex == kFloorIndex) {
                const float tf = temp[i];
                p2 = std::clamp(0.0057f * tf + 0.0017f * tf * tf + 0.0057f, 0.0f, 1.0f) * s;
            } else {
                p2 = v2 * s / (kmDOC + s);
            }
            p2 = std::min(p2, s);
            if (!compartment && vmax - p1 < 0.5f * p2) p2 = 2.0f * (vmax - p1);
            p2 = std::max(p2, 0.0f);
            q = 0.95f * p2;
            co2[i] += p2 - q;
            dayDOC[i] -= p2;
        }
        co2CH4[i] = p1;
        docCH4[i] = q;
        ch4[i] += p1 + q;
        *ch4ProductionToday += p1 + q;

        // Oxidation of the methane the methanotrophs can reach.
        const float reachable = (1.0f - redox) * ch4[i];
        float oxidised = 0.0f;
        if (reachable > 0.0f) {
            oxidised = reachable / (reachable + 5.0f) * oxidationCapacity * 0.07f;
            if (!compartment && roots <= 0.0f) oxidised *= 0.1f;
            oxidised = std::clamp(oxidised, 0.0f, reachable);
        }
        *ch4OxidationToday += oxidised;
        ch4[i] -= oxidised;
        co2[i] += oxidised;

        // Release: through the plants' aerenchyma, else as bubbles.
        if (!compartment && roots > 0.0f) {
            const float share = std::clamp(rate * 0.001f * roots * rootFactor * transport, 0.0f, 1.0f);
            const float e = std::min(share * ch4[i], std::max(ch4[i], 0.0f));
            ch4[i] -= e;
            *plantCH4Today += e;
        }
        if (compartment) {
            bubbles += ch4[i];
        } else if (rootFactor <= 0.0f && ch4[i] > dissolvingCapacity) {
            const float e = std::clamp(arrhenius * 10.0f, 0.0f, 1.0f) * ch4[i];
            ch4[i] -= e;
            bubbles += e;
        }
    }

    if (!compartment) {
        *ch4FluxToday += bubbles + *plantCH4Today;
        return bubbles + *plantCH4Today;
    }
    if (facilityIndex == kFloorIndex) {
        vesk::facilityState.floorCH4 += bubbles;
        *ch4FluxToday += bubbles;
        vesk::facilityState.floorCO2 += co2[slot];
        co2[slot] = 0.0f;
    } else if (facilityIndex == kGutterIndex) {
        vesk::facilityState.gutterCH4 += bubbles;
        *ch4FluxToday += bubbles;
        vesk::facilityState.gutterCO2 += co2[slot];
        co2[slot] = 0.0f;
    }
    ch4[slot] = 0.0f;
    return bubbles;
}

float modelClass::AnaerobicOrganicSoil(
    int /*regionFlag*/, int /*slot*/, const float* temp, const float* /*clay*/, int /*floodPeriod*/,
    int /*wetDays*/, const float* rootC, int profileLayers, float* ehHour, float /*unread10*/,
    const float* ch4Transport, int /*landUseCode*/, float /*unread13*/, float /*unread14*/,
    float* /*soilCO2Today*/, float /*unread16*/, int wetEventFlag, float* veryLabileLitterC, float* labileLitterC,
    float* resistantLitterC, const int* /*texture*/, float cnVeryLabile, float cnLabile, float cnResistant,
    float /*microbialActivity*/, float* ch4, int floodLayer, float waterTable, float /*unread29*/, float* doc,
    float* nh4, float* ch4ProductionToday, float* ch4OxidationToday, float* /*plantCH4Today*/, const float* wfps,
    float /*unread36*/, float* ch4FluxToday, const float* /*anaerobicFractionHour*/, float /*leakFactor*/,
    const float* thickness, float /*unread41*/, float /*unread42*/, float* co2) {
    const int n = std::clamp(profileLayers, 0, vesk::kMaxSoilLayers);
    float roots = 0.0f;
    float transport = 0.0f;
    RootsAndTransport(rootC, ch4Transport, roots, transport);

    for (int i = 1; i <= n; ++i) {
        // Redox falls with depth below the water table.
        ehHour[i] = i < floodLayer ? 100.0f : std::max(-65.0f * static_cast<float>(i) + 25.0f, -250.0f);
        const float tf = temp[i] < 1.0f ? 0.0f : std::min(temp[i] / 10.0f, 1.0f);

        if (roots > 0.0f) {
            const float exudate = std::max(cropDailyGrowth[1], 0.0f) * 0.00015f / (cropGrowthIndex[1] + 1.0f) *
                                  roots / static_cast<float>(n);
            doc[i] += exudate;
            dayRootExudateC += exudate;
        }

        // Anaerobic litter decay, first to DOC, then to CO2.
        const auto decay = [&](float& pool, float share, float cn, float* to, int layer) {
            if (pool <= 0.0f) return;
            const float d = std::min(share * pool, pool);
            pool -= d;
            nh4[layer] += NitrogenOf(d, cn);
            to[layer] += d;
        };
        decay(veryLabileLitterC[i], tf * 0.00025f, cnVeryLabile, doc, i);
        decay(labileLitterC[i], tf * 0.0005f, cnLabile, doc, i);
        decay(resistantLitterC[i], tf * 0.000025f, cnResistant, doc, i);
        if (i == 1 && wetEventFlag == 1) {
            const float fr = std::clamp(tf * 0.1f, 0.0f, 1.0f);
            decay(stubbleC[0], fr, cnVeryLabile, doc, 1);
            decay(stubbleC[1], fr * 0.1f, cnLabile, doc, 1);
            decay(stubbleC[2], fr * 0.05f, cnResistant, doc, 1);
        }
        decay(veryLabileLitterC[i], tf * 0.005f, cnVeryLabile, co2, i);
        decay(labileLitterC[i], tf * 0.0005f, cnLabile, co2, i);
        decay(resistantLitterC[i], tf * 0.00005f, cnResistant, co2, i);

        layerMethanogenH2[i] = co2[i] * 2.0f / 72.0f;

        const float water = wfps[i] * thickness[i] * 10000.0f * 1000.0f;
        const float h2Limit = water * 0.00156f / 1000.0f;
        const float kmH2 = water * 2.66e-5f / 1000.0f;
        const float kmDOC = water * 0.06144f / 1000.0f;
        const float vmax = layerSoilMass[i] * kSoilRateBase * vesk::MethanogenesisTemperatureFactor(temp[i]);

        float p1 = 0.0f;
        if (co2[i] > 0.0f) {
            layerDayCO2[i] = co2[i] * 0.5f;
            const float h2 = std::min(std::max(layerMethanogenH2[i], 0.0f), h2Limit);
            p1 = h2 > 0.0f ? std::min(vmax * h2 / (kmH2 + h2), layerDayCO2[i]) : 0.0f;
            if (h2 < p1 * kH2PerCarbon) p1 = h2 * kCarbonPerH2;
            layerMethanogenH2[i] -= p1 * kH2PerCarbon;
        }
        ch4[i] += p1;
        *ch4ProductionToday += p1;
        layerCO2CH4[i] = p1;
        co2[i] -= p1;
        layerDayCO2[i] -= p1;

        // From DOC, taken once from the DOC pool it was rated on.
        float p2 = 0.0f;
        if (doc[i] > 0.0f) {
            p2 = std::min(vmax * doc[i] / (kmDOC + doc[i]), doc[i]);
            if (vmax - p1 < p2 * 0.5f) p2 = 2.0f * (vmax - p1);
            p2 = std::max(p2, 0.0f);
            doc[i] -= p2;
        }
        layerDocCH4[i] = p2;
        ch4[i] += p2;
        *ch4ProductionToday += p2;
    }

    const float g = cropGrowthIndex[1];
    float plantShare = 0.0f;
    if (transport > 0.0f && cropLeafC[1] > 0.0f && g < 1.0f) {
        plantShare = std::clamp(g >= 0.5f ? (1.0f - 1.3f * g) * transport * 0.4f : transport * 0.4f * g, 0.0f, 1.0f);
    }
    const float bubbleShare = std::clamp(0.1f * std::max(temp[1], 0.0f) / 40.0f, 0.0f, 1.0f);
    for (int i = 1; i <= n; ++i) {
        if (ch4[i] > 0.0f) {
            const auto release = [&](float share) {
                const float e = share * ch4[i];
                ch4[i] -= e;
                *ch4FluxToday += e;
            };
            release(plantShare);
            release(bubbleShare);
            if (waterTable > 0.0f) release(0.0001f / static_cast<float>(i));
        }
        if (ch4[i] > 0.0f) {
            const float share = transport > 0.0f ? 0.1f : (i < floodLayer ? 1.0f : 0.2f);
            const float o = share * ch4[i];
            ch4[i] -= o;
            layerCH4Oxidation[i] = o;
            *ch4OxidationToday += o;
            co2[i] += o;
            layerDayCO2[i] += o;
        }
    }
    return *ch4FluxToday;
}

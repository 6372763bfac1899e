// Irrigation and fertilizer events: the day's irrigation water, and the
// fertilizer N, P and sulphate of dated events, slow releases, the daily
// fertigation file and the planting-time mode.

#include <algorithm>
#include <cmath>

#include "layer_pair.h"
#include "model_class.h"
#include "pow_f.h"

namespace {

using vesk::AddHalves;
using vesk::LayerPair;
using vesk::PairFrom;

// The seven fertilizer kinds, in the order of the event file and the stores.
enum FertilizerKind {
    kNitrate,
    kAmmBic,
    kUrea,
    kAnhydrous,
    kAmmNitrate,
    kAmmSulfate,
    kAmmPhosphate,
    kFertilizerKinds
};

constexpr int kPlantingTimeMode = 222;
constexpr int kFertigationMode = 111;
constexpr int kFertigationMethod = 2;
constexpr int kWinterWheat = 2;
constexpr int kPlantingModeCrops = 5;  // crop slots the planting-time mode serves
constexpr float kPlantingSurplus = 1.2f;
constexpr float kNothingApplied = 0.00001f;  // kg N/ha: below this the day placed no N
constexpr float kStoresEmpty = 0.000001f;
constexpr float kSulfateN = 28.0f;  // kg N per kmol of ammonium sulphate

// Below this depth the immediate gas loss of a layer weakens by 10 % a layer.
constexpr float kGasLossDepth = 0.12f;
// Fertigation water and N enter around this depth.
constexpr float kFertigationDepth = 0.1f;

// Whole layers of the top layer's thickness that fit in `depth`; a profile
// without a top layer thickness counts none.
int WholeLayers(float depth, float topThickness) {
    if (!(topThickness > 0.0f)) return 0;
    return static_cast<int>(depth / topThickness);
}

float NitrogenOf(const float* amounts) {
    return amounts[kNitrate] + amounts[kAmmBic] + amounts[kUrea] + amounts[kAnhydrous] + amounts[kAmmNitrate];
}

}  // namespace

void modelClass::ApplyIrrigation(int /*regionFlag*/, float /*pet*/) {
    // The flag tells the soil water and leaching steps of this day only.
    irrigatedToday = 0;

    if (fertilizerCount == -1) {
        if (dayIrrigation > 0.0f) {
            irrigationToApply = dayIrrigation;
            yrIrrigation += dayIrrigation;
            irrigationMethod = kFertigationMethod;
        } else {
            irrigationMethod = 0;
        }
        return;
    }

    if (irrigationCount > 0) {
        const int events = std::min(irrigationCount, vesk::kMaxIrrigationEvents);
        for (int e = 1; e <= events; ++e) {
            if (irrigationDay[e] != julianDay) continue;
            irrigatedToday = 1;
            irrigationMethod = irrigationEventMethod[e];
            // Every event of the day enters the soil: the water applied is
            // the water counted.
            irrigationToApply += irrigationAmount[e];
            yrIrrigation += irrigationAmount[e];
            dayIrrigation += irrigationAmount[e];
        }
        return;
    }

    irrigationMethod = irrigationEventMethod[0];
}

void modelClass::ApplyFertilizer() {
    if (fertilizedToday == 1) fertilizedToday = 0;

    if (fertilizerMode == kPlantingTimeMode) {
        float soilMineralN = 0.0f;
        for (int i = 1; i <= layerCount; ++i) soilMineralN += layerNH4[i] + layerNO3[i];
        const LayerPair top = PairFrom(1, layerCount);
        auto fertilize = [&](int crop) {
            // A crop without a fixation index needs all its N from the soil.
            const float fixIndex = cropNFixIndex[crop] > 0.0f ? cropNFixIndex[crop] : 1.0f;
            const float amount =
                std::max((cropSeasonNDemand[crop] / fixIndex - soilMineralN) * kPlantingSurplus, 0.0f);
            cropPlantingFertN[crop] = amount;
            dayFertilizerN += amount;
            yrFertilizerN += amount;
            if (amount > 0.0f) {
                fertilizedToday = 1;
                AddHalves(layerUrea, top, amount);
            }
        };
        if (julianDay == 1 && cropType[1] == kWinterWheat) fertilize(1);
        for (int j = 1; j <= kPlantingModeCrops; ++j) {
            if (cropDayCount[j] == 1) fertilize(j);
        }
        return;
    }

    if (fertilizerMode == kFertigationMode) {
        fertilizedToday = 0;
        irrigationMethod = kFertigationMethod;
        const float* f = dayFertigationValues;
        const float total = f[0] + f[1] + f[2] + f[3] + f[4] + f[5];
        if (total > 0.0f) {
            dayFertilizerN += total;
            yrFertilizerN += total;
            // The layers around 10 cm; a top layer thicker than 5 cm has no
            // layer above that depth, so the N goes into the top two layers.
            const int e = WholeLayers(kFertigationDepth, layerDepth[1]);
            const LayerPair pair = PairFrom(std::max(e - 1, 1), layerCount);
            AddHalves(layerNO3, pair, f[0]);
            AddHalves(layerNH3, pair, f[1]);
            AddHalves(layerUrea, pair, f[2] * 0.5f);
            AddHalves(layerNH3Pool, pair, f[3]);
            // The sixth value is counted as N above, and is ammonium N.
            AddHalves(layerNH4, pair, f[4] + f[2] * 0.5f + f[5]);
            for (int l = pair.upper; l <= pair.lower; ++l) {
                const float fromNH4 = 0.002f * layerNH4[l];
                const float fromNO3 = 0.005f * layerNO3[l];
                layerNH4[l] -= fromNH4;
                layerNO3[l] -= fromNO3;
                layerN2O[l] += fromNH4 + fromNO3;
            }
        }
        return;
    }

    // Dated events, slow releases and their placement.
    const int today = julianDay;
    if (today < 1 || today >= vesk::kDaySlots) return;
    float* const series[kFertilizerKinds] = {seriesFertNitrate,   seriesFertAmmBic,     seriesFertUrea,
                                             seriesFertAnhydrous, seriesFertAmmNitrate, seriesFertAmmSulfate,
                                             seriesFertAmmPhosphate};
    float* const eventAmounts[kFertilizerKinds] = {fertilizerNitrate,   fertilizerAmmBic,  fertilizerUrea,
                                                   fertilizerAnhydrous, fertilizerNH4NO3,  fertilizerNH42SO4,
                                                   fertilizerNH4HPO4};

    // Amounts of today's events that are applied at once, apart from what a
    // slow release gives today.
    float direct[kFertilizerKinds] = {};
    const int events = std::min(fertilizerCount, vesk::kMaxFertilizerEvents);
    for (int e = 1; e <= events; ++e) {
        if (fertilizerDay[e] != today) continue;
        fertilizedToday = 1;
        lastFertilizerDepth = fertilizerDepth[e];
        fertilizerLayerCount = layerDepth[1] > 0.0f
                                   ? std::max(static_cast<int>(fertilizerDepth[e] / layerDepth[1] + 1.0f), 1)
                                   : 1;
        inhibitorEfficiency = fertilizerInhibitorEfficiency[e];
        inhibitorStartDay = today;
        inhibitorEndDay = today + static_cast<int>(fertilizerInhibitorDuration[e]);
        ureaseInhibitorDays = fertilizerUreaseDuration[e];
        if (fertilizerUrea[e] > 0.0f) fertilizerStoreOn = 1;

        const float releaseRate = fertilizerReleaseRate[e];
        if (releaseRate > 1.0f) {
            const int days = static_cast<int>(releaseRate);
            fertilizerReleaseDays = days;
            for (int k = 0; k < kFertilizerKinds; ++k) {
                fertilizerStore[k] += eventAmounts[k][e];
                fertilizerDailyRelease[k] = eventAmounts[k][e] / static_cast<float>(days);
            }
        } else {
            for (int k = 0; k < kFertilizerKinds; ++k) {
                series[k][today] += eventAmounts[k][e];
                direct[k] += eventAmounts[k][e];
                eventAmounts[k][e] = 0.0f;
            }
        }
    }

    // What today's events apply at once counts and acts whether or not a slow
    // release is running; a release's own P, sulphate and anhydrous N do not.
    const float directN = NitrogenOf(direct);
    if (directN > kNothingApplied) {
        dayFertilizerN += directN;
        yrFertilizerN += directN;
    }
    if (direct[kAnhydrous] > 0.0f) {
        // Cold soil emits nothing and the loss cannot exceed the ammonia applied.
        const float rate = 0.02f * dayTMean / std::max(100.0f * lastFertilizerDepth, 1.5f);
        const float loss = std::clamp(direct[kAnhydrous] * rate, 0.0f, direct[kAnhydrous]);
        dayNH3FluxSoil += loss;
        series[kAnhydrous][today] -= loss;
    }
    if (direct[kAmmPhosphate] > 0.0f) {
        const float p = direct[kAmmPhosphate];
        layerLabileP[1] += p;
        dayFertilizerP = p;
        yrFertilizerP += p;
    }
    if (direct[kAmmSulfate] > 0.0f) {
        const float s = direct[kAmmSulfate];
        const int lastLayer = std::min(layerCount, 2);
        for (int l = 1; l <= lastLayer; ++l) {
            if (layerSoilMass[l] > 0.0f) layerSO4[l] += s / kSulfateN * 1000000.0f / layerSoilMass[l];
        }
    }

    if (fertilizerReleaseDays >= 1) {
        float stored = 0.0f;
        for (int k = 0; k < kFertilizerKinds; ++k) stored += fertilizerStore[k];
        if (stored > kStoresEmpty) {
            float released[kFertilizerKinds];
            for (int k = 0; k < kFertilizerKinds; ++k) {
                // The last day gives what is left, never more than the store holds.
                released[k] = std::clamp(fertilizerDailyRelease[k], 0.0f, std::max(fertilizerStore[k], 0.0f));
                series[k][today] += released[k];
                fertilizerStore[k] -= released[k];
            }
            const float releasedN = NitrogenOf(released);
            dayFertilizerN += releasedN;
            yrFertilizerN += releasedN;
        } else {
            fertilizerReleaseDays = 0;
        }
    }

    float todayAmounts[kFertilizerKinds];
    for (int k = 0; k < kFertilizerKinds; ++k) todayAmounts[k] = series[k][today];
    if (NitrogenOf(todayAmounts) > kNothingApplied) {
        const LayerPair pair = PairFrom(fertilizerLayerCount, layerCount);
        fertilizerLayerCount = pair.upper;

        // The conversion rate by the bottom layer's pH and the top layer's
        // temperature, the same for both layers.
        const double phTerm = PowF(layerPH[std::max(layerCount, 1)], -11.432f) * 2e7;
        float k = phTerm > 0.002 ? static_cast<float>(phTerm) : 0.002f;  // NaN from a bad pH gives the floor
        k = std::min(k, 0.01f);
        const float topTemp = layerTemp[1];
        const float t = std::min(1.0f, 0.1654f * std::exp(0.0742f * topTemp));
        const int gasLayer = WholeLayers(kGasLossDepth, layerDepth[1]);

        for (int l = pair.upper; l <= pair.lower; ++l) {
            // One layer of a one-layer profile takes both halves at once.
            const float share = pair.upper == pair.lower ? 1.0f : 0.5f;
            layerNO3[l] += share * todayAmounts[kNitrate];
            layerNH3[l] += share * todayAmounts[kAmmBic];
            layerUrea[l] += share * todayAmounts[kUrea];
            layerNH4[l] += share * (todayAmounts[kAnhydrous] + todayAmounts[kAmmNitrate]);

            const float q = layerNH4[l] + 0.2f * layerUrea[l];
            if (q > 0.0f && topTemp > 0.0f) {
                const float converted = std::min(microbialIndex * q * std::min(1.0f, 2.0f * t * k * layerWfps[l]), q);
                const float depthFactor =
                    l > gasLayer ? static_cast<float>(PowF(0.9f, static_cast<float>(l - gasLayer))) : 1.0f;
                // Only what leaves as gas leaves the pools.
                const float emitted = converted * depthFactor;
                const float fromNH4 = emitted * layerNH4[l] / q;
                const float fromUrea = emitted * 0.2f * layerUrea[l] / q;
                layerNH4[l] -= fromNH4;
                layerUrea[l] -= fromUrea;
                layerNO[l] += 0.4f * emitted;
                layerN2O[l] += 0.6f * emitted;
            }
        }
    }

    for (int k = 0; k < kFertilizerKinds; ++k) fertilizerStore[k] = std::max(fertilizerStore[k], 0.0f);
}

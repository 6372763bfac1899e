// Crop nitrogen: each crop's N demand of the day, its uptake from fixation,
// the soil's mineral N and flood water, its absorption of the air's ammonia,
// the day's N gain, and the phosphorus that follows the N.

#include <algorithm>
#include <cmath>

#include "crop_phenology.h"
#include "model_class.h"
#include "pow_f.h"

namespace {

constexpr int kCorn = 1;
constexpr int kWinterWheat = 2;
constexpr int kPaddyRice = 20;
constexpr int kAutoFertilization = 333;

constexpr float kHeatLimit = 40.0f;            // degrees C: no growth at this day maximum
constexpr float kStormWind = 10.0f;            // m/s that flattens corn in its silking window
constexpr float kStormCountdownStart = 2.0f;
constexpr float kStormCountdownStep = 0.5f;    // per use of the countdown
constexpr int kDroughtKillDays = 12;
constexpr float kExtremeDrought = 0.01f;       // water factor at or below this is extreme stress
constexpr float kFixedNToSoil = 0.5f;          // share of the fixation the roots hand to the soil
constexpr int kFixedNLayers = 20;
constexpr float kAutoFertilizerExcess = 1.1f;  // automatic fertilization covers the open demand and 10 % more
constexpr float kUnmetNRelease = 0.05f;        // share of the carried demand offered to each layer
constexpr float kFloodNMinimumUnmet = 0.00001f;
constexpr float kFloodNMaxTableDepth = -0.5f;  // m; a deeper water table leaves the flood water out of reach
constexpr float kNPerP = 15.0f;                // crop N taken per unit of P
constexpr float kPoolOffset = 1e-7f;

bool IsCropSlot(int i) { return i >= 1 && i <= vesk::kMaxCrops; }

float Clamp01(float x) { return x > 0.0f ? std::min(x, 1.0f) : 0.0f; }  // NaN gives 0

// Day-maximum response once the crop is past its vegetative half; before it
// only a cold day slows the crop.
float TemperatureFactor(float growthIndex, float tMean, float tMax, float tOpt) {
    if (growthIndex > 0.5f) {
        if (tMax <= 0.0f) return 0.0f;
        const float span = kHeatLimit - tOpt;
        const double f = (kHeatLimit - tMax) / span * PowF(tMax / tOpt, tOpt / span);
        return Clamp01(static_cast<float>(f));
    }
    return tMean < 0.2f * tOpt ? 0.2f : 1.0f;
}

// Demand by stage: q peaks early in the season; C4 crops demand more and
// switch to their grain-filling rate sooner.
float StageFactor(float g, int pathway, int cropType, float tMean) {
    const float q = g * (1.0f - g) / ((g + 0.5f) * (g + 0.5f));
    const float a = pathway == 3 ? 5.0f : 6.0f;
    const float g0 = pathway == 3 ? 0.5f : 0.4f;
    if (g <= 0.2f && cropType != kPaddyRice && tMean < 10.0f) return q * a * 0.2f;
    if (g <= g0) return q * a * 1.2f;
    return q * a * 1.5f;
}

}  // namespace

void modelClass::CropPotentialGrowth(int i) {
    if (!IsCropSlot(i)) return;
    const int type = cropType[i];
    const float g = cropGrowthIndex[i];

    const float fT = TemperatureFactor(g, dayTMean, dayTMax, cropOptimumTemp[i]);

    // Weather events cap the demand of the whole field until the next harvest.
    if (type == kCorn) {
        if (julianDay >= 210 && julianDay <= 225 && dayWindSpeed >= kStormWind) {
            weatherDamageCap = std::min(weatherDamageCap, 0.1f);
            stormCountdown = kStormCountdownStart;
        }
        if (stormCountdown > 0.0f) stormCountdown = std::max(0.0f, stormCountdown - kStormCountdownStep);
    }
    if (type == kWinterWheat) {
        if (julianDay < 100 && dayTMean >= 5.0f && cropTDD[i] <= 140.0f) {
            weatherDamageCap = std::min(weatherDamageCap, 0.3f);  // broke dormancy too early
        }
        if (julianDay == 1 && cropLeafC[i] > 1080.0f) {
            weatherDamageCap = std::min(weatherDamageCap, 0.2f);  // too lush going into winter
        }
        if (julianDay >= 141 && julianDay <= 164 && dayTMax >= 30.0f) {
            ++hotDayCount;
            if (hotDayCount >= 3) {
                weatherDamageCap = std::min(weatherDamageCap, 0.1f);
                hotDayCount = 0;
            }
        }
    }

    if (type > 0) {
        cropNDemand[i] = 0.0f;

        float fW = 1.0f;
        if (!(floodOn == 1 || (soilWetFlag == 1 && layerTexture[1] > 12))) {
            fW = std::sqrt(std::max(cropWaterStress[i], 0.0f));
            if (g > 0.4f && g < 0.7f) {
                cropDryDays[i] = fW <= kExtremeDrought ? cropDryDays[i] + 1.0f : 0.0f;
            }
            if (cropDryDays[i] >= kDroughtKillDays) cropDroughtKill[i] = 1;
        }

        if (cropN[i] >= cropSeasonNDemand[i] && cropPerennial[i] == 0) {
            cropMature[i] = 1;
            if (paddyRice == 1) ch4Variant = 1;
        }

        if (cropMature[i] == 0 && cropDayCount[i] > vesk::EmergenceDelay(i)) {
            // A crop killed by drought today may still gather half its target.
            const float limit = cropSeasonNDemand[i] / static_cast<float>(cropDroughtKill[i] + 1);
            const bool grows = cropTDD[i] < cropMaturityTDD[i] &&
                               (cropN[i] < limit || (cropPerennial[i] == 1 && cropYrN[i] < limit));
            if (grows) {
                if (julianDay == 1 || cropDayCount[i] == 1 || cropPrevTDD[i] == 0.0f) cropPrevTDD[i] = cropTDD[i];
                const float share = (cropTDD[i] - cropPrevTDD[i]) / cropMaturityTDD[i];
                cropPrevTDD[i] = cropTDD[i];
                cropPotentialN[i] = cropSeasonNDemand[i] * share;

                const float s = StageFactor(g, cropPathway[i], type, dayTMean);
                cropNDemand[i] =
                    fW * cropPotentialN[i] * fT * 1.0f / (1.0f + 0.02f * soilSalinity) * s * weatherDamageCap;
            } else if (cropTDD[i] >= cropMaturityTDD[i]) {
                ++cropMature[i];
                if (paddyRice == 1) ch4Variant = 1;
            }
        }

        // C3 crops on clay feel water stress more strongly.
        if (cropPathway[i] == 3 && cropNDemand[i] > 0.0f) {
            const float sensitivity = 0.12f * std::exp(9.008f * layerClay[1]);
            const float stress = std::max(cropWaterStress[i], 0.0f);
            if (type == 11 || type == 12) {
                cropNDemand[i] *= static_cast<float>(PowF(stress + 0.01f, std::clamp(sensitivity, 1.0f, 3.5f)));
            } else {
                cropNDemand[i] *= static_cast<float>(PowF(stress, std::clamp(sensitivity, 0.5f, 3.5f)));
            }
        }
    }

    if (layerIce[1] > 0.0f || snowpack > 0.0f) cropNDemand[i] = 0.0f;
    cropNDemand[i] *= co2Factor;

    if (type == kPaddyRice) {
        if (g < 0.4f && dayTMax > 25.0f) cropNDemand[i] *= 0.5f;
        if (dayWindSpeed > 5.0f && g > 0.75f) cropNDemand[i] = 0.0f;
        if (dayWindSpeed > 9.0f) stormCountdown = 0.0f;
        if (stormCountdown > 0.0f) {
            cropNDemand[i] = 0.0f;
            stormCountdown = std::max(0.0f, stormCountdown - kStormCountdownStep);
        }
    }
    if (type == kWinterWheat && dayTMean < 5.0f) cropNDemand[i] *= 0.2f;
}

void modelClass::CropNitrogenUptake(int i) {
    if (!IsCropSlot(i)) return;
    const int layers = std::clamp(layerCount, 0, vesk::kMaxSoilLayers);
    const float demand = cropNDemand[i];

    if (cropDayCount[i] == 1) cropUnmetN[i] = 0.0f;
    cropCumNDemand[i] += demand;

    // Fixation serves its share of the demand first; the roots hand half of
    // what they fix to the soil's ammonium.
    float remaining = demand;
    if (cropNFixCapacity[i] > 0.0f && cropSeasonNDemand[i] > 0.0f) {
        cropNFixation[i] = std::clamp(demand / cropSeasonNDemand[i] * cropNFixCapacity[i], 0.0f, std::max(demand, 0.0f));
        cropFixedN[i] = kFixedNToSoil * cropNFixation[i];
        // Only soil layers receive it: the slots past the profile belong to
        // the manure facilities, so a shallow profile shares it among its own layers.
        const int fixedLayers = std::min(kFixedNLayers, layers);
        for (int l = 1; l <= fixedLayers; ++l) layerNH4[l] += cropFixedN[i] / static_cast<float>(fixedLayers);
        remaining = demand - cropNFixation[i];
    } else {
        cropNFixation[i] = 0.0f;
    }

    if (remaining > 0.0f && fertilizerMode == kAutoFertilization && layers >= 1) {
        const float amount = kAutoFertilizerExcess * remaining;
        dayFertilizerN += amount;
        yrFertilizerN += amount;
        fertilizedToday = 1;
        layerNH4[1] += amount / 2.0f;
        layerNH4[layers >= 2 ? 2 : 1] += amount / 2.0f;
    }

    cropNFromSoil[i] = 0.0f;
    exchangeableNH4 = 0.0f;
    for (int l = 1; l <= layers; ++l) exchangeableNH4 += layerExchNH4[l];

    // Each layer is asked for half of what the layer above was asked for; the
    // carried demand is offered a little at a time on the way down.
    float weight = 1.0f;
    float weightSum = 0.0f;
    for (int l = 1; l <= layers; ++l) {
        weight *= 0.5f;
        weightSum += weight;
        float share = remaining * weight;
        if (cropUnmetN[i] > 0.0f) {
            const float released = kUnmetNRelease * cropUnmetN[i];
            cropUnmetN[i] -= released;
            share += released;
        }
        const float no3 = std::max(layerNO3[l], 0.0f);
        const float nh4 = std::max(layerNH4[l], 0.0f);
        const float nh3 = std::max(layerNH3Pool[l], 0.0f);
        const float pool = no3 + nh4 + nh3 + kPoolOffset;
        const float takeNO3 = std::clamp(share * no3 / pool, 0.0f, no3);
        const float takeNH4 = std::clamp(share * nh4 / pool, 0.0f, nh4);
        const float takeNH3 = std::clamp(share * nh3 / pool, 0.0f, nh3);
        layerNO3[l] -= takeNO3;
        layerNH4[l] -= takeNH4;
        layerNH3Pool[l] -= takeNH3;
        const float taken = takeNO3 + takeNH4 + takeNH3;
        cropNFromSoil[i] += taken;
        if (share > taken) cropUnmetN[i] += share - taken;
    }

    if (cropUnmetN[i] > kFloodNMinimumUnmet && waterRegime == 2 && waterTableDepth > kFloodNMaxTableDepth &&
        floodWaterN > 0.0f) {
        const float taken = std::min(cropUnmetN[i], floodWaterN);
        cropNFromSoil[i] += taken;
        cropUnmetN[i] -= taken;
        floodWaterN -= taken;
    }

    // The clay-held ammonium settles back, halving with each layer down; the
    // weights are scaled to sum to 1 so that none of it is made or lost.
    if (weightSum > 0.0f) {
        weight = 1.0f;
        for (int l = 1; l <= layers; ++l) {
            weight *= 0.5f;
            layerExchNH4[l] = weight / weightSum * exchangeableNH4;
        }
    }

    if (cropDayCount[i] == cropGrowingDays[i] - 1) cropUnmetN[i] = 0.0f;

    const float gained = cropNFromSoil[i] + cropNFromAirNH3[i] + cropNFixation[i];
    cropNStress[i] = demand > 0.0f ? Clamp01(gained / demand) : 1.0f;

    cropPDemand[i] = gained / kNPerP;
    for (int l = 1; l <= layers && cropPDemand[i] > 0.0f; ++l) {
        if (layerLabileP[l] <= 0.0f) continue;
        const float taken = std::min(layerLabileP[l], cropPDemand[i]);
        layerLabileP[l] -= taken;
        cropPDemand[i] -= taken;
        cropDayPUptake[i] += taken;
    }
    cropP[i] += cropDayPUptake[i];
}

void modelClass::CropAmmoniaAbsorption(int i) {
    if (!IsCropSlot(i)) return;
    float absorbed = 0.0f;
    if (cropLAI[i] > 0.0f && cropNStress[i] < 1.0f && cropNDemand[i] > 0.0f) {
        // The hungrier the crop and the richer the air, the more its leaves take.
        const float s = cropNStress[i];
        const float c = std::max(airNH3, 0.0f);
        absorbed = (1.0f - s) / (1.0f + s) * c / (c + 1.0f);
    }
    cropNFromAirNH3[i] = absorbed;
    cropYrNFromAirNH3[i] += absorbed;
    yrNH3Deposition += absorbed;
}

void modelClass::SumCropNitrogenGain(int i) {
    if (!IsCropSlot(i)) return;
    cropDayNIncrease[i] = cropNFromSoil[i] + cropNFixation[i] + cropNFromAirNH3[i];
    cropN[i] += cropDayNIncrease[i];
    cropSeasonN[i] += cropDayNIncrease[i];
    cropYrN[i] += cropDayNIncrease[i];
    cropYrNFixation[i] += cropNFixation[i];
}

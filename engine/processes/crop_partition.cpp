// Crop growth: the day's N gain times the plant C/N shared among grain, leaf,
// stem and root by shares that move from roots early to grain late; organ N,
// the water transpired for the growth, rooting depth, the roots' baseline
// respiration, and root exudates released as DOC into the soil.

#include <algorithm>
#include <cmath>

#include "model_class.h"

namespace {

constexpr int kWinterWheat = 2;
constexpr int kCrop7 = 7;
constexpr int kDeepWaterRice = 30;
constexpr int kCrop53 = 53;
constexpr int kTreePlantation = 6;   // landUse

constexpr float kMinGrainFraction = 0.05f;    // below it a crop is grown for its shoot
constexpr float kLodgingKeep = 0.83f;         // of shoot C and N kept on each storm day
constexpr float kWaterPerDryMatter = 2.5f;    // kg dry matter per kg C, as the requirement is per dry matter

bool IsGrassType(int type) { return type == 11 || type == 12; }

struct PathwayTerms {
    float rootScale;       // a: bounds the root share
    float grainStart;      // g1: growth index at which grain starts to fill
    float grainRate;       // k: how fast the grain share rises after g1
};

PathwayTerms PathwayFor(int pathway, int type) {
    PathwayTerms t = pathway == 4 ? PathwayTerms{0.5f, 0.35f, 2.0f} : PathwayTerms{0.2f, 0.5f, 1.7f};
    if (type == kCrop7) t.grainStart = 0.2f;
    if (type == kCrop53) t.grainStart = 0.3f;
    return t;
}

}  // namespace

void modelClass::PartitionCropGrowth(int i) {
    if (i < 1 || i > vesk::kMaxCrops) return;

    const float g = cropGrowthIndex[i];
    const float fGrain = cropGrainFraction[i];
    const float fLeaf = cropLeafFraction[i];
    const float fStem = cropStemFraction[i];
    const float fRoot = cropRootFraction[i];
    const PathwayTerms terms = PathwayFor(cropPathway[i], cropType[i]);
    const bool grainPhase = g >= terms.grainStart;

    // Today's shares.
    if (g <= 0.0f || landUse == kTreePlantation) {
        cropGrainPartition[i] = fGrain;
        cropLeafPartition[i] = fLeaf;
        cropStemPartition[i] = fStem;
        cropRootPartition[i] = fRoot;
    } else {
        float root = fRoot;
        if (!IsGrassType(cropType[i])) {
            root = std::min(fRoot, terms.rootScale * (fRoot + (0.6f - fRoot) * (0.9f - g) / 0.9f));
        }
        // Late in the season a small root fraction would turn the share
        // negative and take root C below zero.
        root = std::max(root, 0.0f);
        const float grain =
            grainPhase ? std::min(fGrain, (g - terms.grainStart) * terms.grainRate / (1.0f - terms.grainStart) * fGrain)
                       : 0.0f;
        const float shoot = fLeaf + fStem;
        const float shootShare = 1.0f - root - grain;
        cropGrainPartition[i] = grain;
        cropLeafPartition[i] = shoot > 0.0f ? fLeaf / shoot * shootShare : 0.0f;
        cropStemPartition[i] = shoot > 0.0f ? fStem / shoot * shootShare : 0.0f;
        cropRootPartition[i] = root;
    }

    const float growth = cropPlantCN[i] * cropDayNIncrease[i];
    cropDailyGrowth[i] = growth;

    if (landUse == kTreePlantation || fGrain < kMinGrainFraction) {
        // Trees and shoot crops add each day's growth to their organs.
        if (landUse != kTreePlantation) cropTotalC[i] = cropGrainC[i] + cropLeafC[i] + cropStemC[i] + cropRootC[i];
        cropDayGrainGrowth[i] = growth * cropGrainPartition[i];
        cropDayLeafGrowth[i] = growth * cropLeafPartition[i];
        cropDayStemGrowth[i] = growth * cropStemPartition[i];
        cropDayRootGrowth[i] = growth * cropRootPartition[i];
        cropGrainC[i] += cropDayGrainGrowth[i];
        cropLeafC[i] += cropDayLeafGrowth[i];
        cropStemC[i] += cropDayStemGrowth[i];
        cropRootC[i] = std::max(cropRootC[i] + cropDayRootGrowth[i], 0.0f);
        cropYrGrainC[i] += cropDayGrainGrowth[i];
        cropYrLeafC[i] += cropDayLeafGrowth[i];
        cropYrStemC[i] += cropDayStemGrowth[i];
        cropYrRootC[i] += cropDayRootGrowth[i];
    } else {
        // Grain crops: once grain fills, all of the day's growth is grain;
        // the standing organs follow the crop's N, so a crop losing N loses
        // organ C in the same step.
        if (grainPhase) {
            cropDayGrainGrowth[i] = growth;
            cropDayLeafGrowth[i] = 0.0f;
            cropDayStemGrowth[i] = 0.0f;
            cropDayRootGrowth[i] = 0.0f;
        } else {
            cropDayGrainGrowth[i] = growth * cropGrainPartition[i];
            cropDayLeafGrowth[i] = growth * cropLeafPartition[i];
            cropDayStemGrowth[i] = growth * cropStemPartition[i];
            cropDayRootGrowth[i] = growth * cropRootPartition[i];
        }
        cropYrGrainC[i] += cropDayGrainGrowth[i];
        cropYrLeafC[i] += cropDayLeafGrowth[i];
        cropYrStemC[i] += cropDayStemGrowth[i];
        cropYrRootC[i] += cropDayRootGrowth[i];
        cropTotalC[i] = cropPlantCN[i] * cropN[i];
        cropGrainC[i] = cropTotalC[i] * cropGrainPartition[i];
        cropLeafC[i] = cropTotalC[i] * cropLeafPartition[i];
        cropStemC[i] = cropTotalC[i] * cropStemPartition[i];
        cropRootC[i] = std::max(cropTotalC[i] * cropRootPartition[i], 0.0f);
    }

    // Water transpired to build the day's dry matter (m).
    cropDayTranspiration[i] = growth * kWaterPerDryMatter * cropWaterRequirement[i] / 1000.0f / 10000.0f;
    dayCropWaterUse += cropDayTranspiration[i];

    // Organ N in proportion to the N each organ's C holds at its C/N.
    const auto nWeight = [](float c, float cn) { return cn > 0.0f ? c / cn : 0.0f; };
    const float wGrain = nWeight(cropGrainC[i], cropGrainCN[i]);
    const float wLeaf = nWeight(cropLeafC[i], cropLeafCN[i]);
    const float wStem = nWeight(cropStemC[i], cropStemCN[i]);
    const float wRoot = nWeight(cropRootC[i], cropRootCN[i]);
    const float wSum = wGrain + wLeaf + wStem + wRoot;
    if (wSum > 0.0f) {
        cropGrainN[i] = wGrain / wSum * cropN[i];
        cropLeafN[i] = wLeaf / wSum * cropN[i];
        cropStemN[i] = wStem / wSum * cropN[i];
        cropRootN[i] = wRoot / wSum * cropN[i];
    }

    // A wet event redraws the roots over the profile, halving with each layer;
    // the share that would lie below the profile stays in its bottom layer.
    if (wetEvent == 1 && cropRootC[i] > 0.0f) {
        const int layers = std::min(layerCount, vesk::kMaxSoilLayers);
        float share = 1.0f;
        for (int l = 1; l <= layers; ++l) {
            if (l < layers) share *= 0.5f;
            layerRootC[l] = share * cropRootC[i];
        }
    }

    // Lodging while a storm lasts.
    if (stormCountdown > 0.0f) {
        cropGrainC[i] *= kLodgingKeep;
        cropLeafC[i] *= kLodgingKeep;
        cropStemC[i] *= kLodgingKeep;
        cropN[i] *= kLodgingKeep;
    }
}

void modelClass::UpdateRootingDepth(int i) {
    if (i < 1 || i > vesk::kMaxCrops) return;
    // Grass starts the year with its roots already established.
    if (julianDay == 1 && IsGrassType(cropType[i])) {
        cropRootDepth[i] = 0.2f;
    } else {
        cropRootDepth[i] = 0.05f + 0.5f * cropGrowthIndex[i];
    }
}

void modelClass::RootExudation(int i) {
    if (i < 1 || i > vesk::kMaxCrops) return;

    const float g = cropGrowthIndex[i];
    const float rootC = cropRootC[i];
    float tempTerm = dayTMean > 0.0f ? dayTMean / 35.0f : 0.0f;
    float season = 0.0f;
    if (cropDayCount[i] > 0) {
        const float x = cropGrowingDays[i] > 0
                            ? std::max(0.0f, static_cast<float>(cropDayCount[i]) / static_cast<float>(cropGrowingDays[i]))
                            : 0.0f;
        season = std::max(0.0f, -2.1091f * x * x + 2.7486f * x + 0.0614f);
    }
    // Texture classes start at 1; an unset class counts as the finest.
    const float texture = static_cast<float>(std::max(layerTexture[1], 1));

    float respiration;
    if (floodOn == 1) {
        // In flooded soil the roots breathe most at mid season.
        float stage = g < 0.5f ? g : 1.0f - g;
        stage = std::clamp(stage, 0.0f, 1.0f);
        const float t = static_cast<float>(std::max(layerTexture[1], 4));
        respiration = rootC * 0.1f * stage * tempTerm * 6.0f / t;
    } else if (cropType[i] == kDeepWaterRice) {
        respiration = season * 500.0f * tempTerm * 6.0f / texture;
    } else if (IsGrassType(cropType[i])) {
        const float h = g < 1.0f ? std::max(0.0f, -2.352f * g * g + 1.645f * g + 0.7561f) : 0.1f;
        respiration = rootC * 0.1f * tempTerm * h * static_cast<float>(vesk::kDaysPerYear - julianDay) /
                      static_cast<float>(vesk::kDaysPerYear);
        if (dayTMean > 0.0f) respiration += dayTMean;
    } else {
        const float h = g < 1.0f ? std::max(0.0f, -2.8348f * g * g + 2.4848f * g + 0.4554f) : 0.1f;
        respiration = rootC * 0.025f * h;
        if (cropType[i] == kWinterWheat) tempTerm = std::max(0.0f, (dayTMean - 4.0f) / 4.0f);
        if (g > 0.4f && g < 0.7f) tempTerm = std::max(0.0f, (dayTMean - 10.0f) / 6.0f);
    }
    if (landUse == kTreePlantation) respiration = rootC * 0.001f * tempTerm;
    cropRootRespiration[i] = respiration;

    // Exudates: young annual roots release most; none while the soil is wet.
    if (rootC > 0.0f && wetEvent == 0) {
        float stageFactor = 1.0f;
        if (cropPerennial[i] == 1) {
            stageFactor = 0.2f;
        } else if (lastGrowthIndex > 0.5f) {
            stageFactor = (1.0f - 0.5f * lastGrowthIndex) * 0.25f;
        }
        const float exudate = rootC * 0.2f * stageFactor * 0.2f * 0.3f;
        const int layers = std::min(layerCount, vesk::kMaxSoilLayers);
        if (layers > 0) {
            // Every crop's exudate counts in the day's total.
            dayRootExudateC += exudate;
            const float perLayer = exudate / static_cast<float>(layers);
            for (int l = 1; l <= layers; ++l) {
                layerDOC[l] += perLayer;
                dayDOCProduced += perLayer;
            }
        }
    }
}

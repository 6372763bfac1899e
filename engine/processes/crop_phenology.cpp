// Crop planting, development by thermal degree days, leaf area, and the crop
// kills and partial damage that the climate file codes in its rain column.

#include "crop_phenology.h"

#include <algorithm>

#include "model_class.h"

namespace {

constexpr int kWinterWheat = 2;
constexpr int kPaddyRice = 20;
constexpr int kDeepWaterRice = 30;
constexpr int kCrop46 = 46;
constexpr int kDryGrassland = 4;

constexpr float kWinterWheatBaseTemp = 6.0f;   // degrees C; other crops count from 0
constexpr float kGrassDormancyTemp = 5.0f;     // grass loses development at or below it
constexpr float kGrassDormancyLoss = 0.1f;     // growth index lost per cold day
constexpr float kShootCPerLAI = 1500.0f;       // kg C/ha of shoot per unit of leaf area index

bool IsPaddyRiceType(int type) { return type == 20 || type == 64 || type == 65; }

bool IsCropSlot(int i) { return i >= 1 && i <= vesk::kMaxCrops; }

}  // namespace

void modelClass::CheckPlanting(int regionFlag, int i) {
    if (!IsCropSlot(i) || julianDay != cropPlantingDate[i]) return;

    cropDroughtKill[i] = 0;
    InitializeCrop(regionFlag, 1, i);

    // The last planting of the year decides how the field is flooded.
    const int type = cropType[i];
    floodOn = 0;
    paddyRice = 0;
    crop46Planted = 0;
    deepWaterRice = 0;
    if (IsPaddyRiceType(type)) {
        floodOn = 1;
        paddyRice = 1;
        ch4Variant = 0;
    } else if (type == kCrop46) {
        floodOn = 1;
        crop46Planted = 1;
    } else if (type == kDeepWaterRice) {
        floodOn = 1;
        deepWaterRice = 1;
    }

    cropDayCount[i] = 1;
    cropGrowing[i] = 1;
    cropGrainC[i] = 0.0f;
    cropLeafC[i] = 0.0f;
    cropStemC[i] = 0.0f;
    cropRootC[i] = 0.0f;
}

void modelClass::CropPhenology(int i) {
    if (!IsCropSlot(i)) return;

    // Transplanted rice arrives as a nursery seedling a month old.
    if (cropType[i] == kPaddyRice && cropTransplant[i] == 1 && cropTDD[i] == 0.0f) {
        cropTDD[i] = 100.0f;
        cropLeafC[i] = 30.0f;
        cropStemC[i] = 30.0f;
        cropRootC[i] = 20.0f;
        cropN[i] = 40.0f;
        cropDayCount[i] = 30;
    }

    if (cropType[i] <= 0 || cropDayCount[i] <= vesk::EmergenceDelay(i)) {
        cropLAI[i] = 0.0f;
        cropDayDegree[i] = 0.0f;
        cropGrowthIndex[i] = 0.0f;
        lastGrowthIndex = cropGrowthIndex[i];
        return;
    }

    const float baseTemp = cropType[i] == kWinterWheat ? kWinterWheatBaseTemp : 0.0f;
    const float dayTemp = landUse == kDryGrassland ? dayTMin : dayTMean;
    // A day warm enough counts with its whole temperature, not the excess.
    cropDayDegree[i] = dayTemp >= baseTemp ? dayTemp : 0.0f;
    if (cropTDD[i] < cropMaturityTDD[i]) cropTDD[i] += cropDayDegree[i];

    if (cropIsGrass[i] == 1 && dayTMean <= kGrassDormancyTemp) {
        cropGrowthIndex[i] -= kGrassDormancyLoss;
    } else if (cropMaturityTDD[i] > 0.0f) {
        cropGrowthIndex[i] = cropTDD[i] / cropMaturityTDD[i];
    } else {
        // A crop that needs no degree days is mature from the start.
        cropGrowthIndex[i] = 1.0f;
    }
    cropGrowthIndex[i] = std::clamp(cropGrowthIndex[i], 0.0f, 1.0f);

    cropLAI[i] = (cropLeafC[i] + cropStemC[i] + cropGrainC[i]) / kShootCPerLAI * cropLAIFactor[i];
    lastGrowthIndex = cropGrowthIndex[i];
}

void modelClass::ApplyCropDamage(int /*code*/, float fraction) {
    // The removed biomass leaves the field; a whole kill also clears the N
    // target, so the crop cannot grow again this season.
    const float keep = 1.0f - std::clamp(fraction, 0.0f, 1.0f);
    const int crops = std::min(cropCount, vesk::kMaxCrops);
    for (int i = 1; i <= crops; ++i) {
        cropRootC[i] *= keep;
        cropGrainC[i] *= keep;
        cropLeafC[i] *= keep;
        cropStemC[i] *= keep;
        cropN[i] *= keep;
        cropSeasonN[i] *= keep;
        cropSeasonNDemand[i] *= keep;
    }
}

void modelClass::ApplyFrostDamage(int i) {
    if (!IsCropSlot(i) || cropType[i] == kWinterWheat || cropGrowthIndex[i] >= 0.5f) return;
    // Young crops lose 8 % per degree of frost; a mild night takes nothing
    // and adds nothing.
    const float keep = std::clamp(1.0f + 0.08f * dayTMin, 0.0f, 1.0f);
    cropRootC[i] *= keep;
    cropGrainC[i] *= keep;
    cropLeafC[i] *= keep;
    cropStemC[i] *= keep;
    cropN[i] *= keep;
    cropSeasonN[i] *= keep;
}

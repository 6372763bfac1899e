// Crop senescence and harvest: the daily shedding of leaves, stems, grain and
// roots of perennial and late-season crops into the soil's litter pools, and
// the end of a crop's season, which fixes its yields, leaves the straw on the
// surface, puts the roots into the soil and frees the slot for a new planting.

#include <algorithm>

#include "crop_litter.h"
#include "model_class.h"

namespace {

constexpr int kPaddyRice = 20;
constexpr int kCrop46 = 46;
constexpr int kTreePlantation = 6;
constexpr int kLeafLitterCrop = 17;
constexpr float kGrainCropFraction = 0.05f;  // a larger grain fraction marks a grain crop
constexpr float kRegionalHayResidue = 0.05f;

// Senescent root litter by depth: layers 1 to 3 take half, 4 to 6 four
// tenths and the rest of the profile one tenth.
constexpr float kTopRootShare = 0.5f / 3.0f;
constexpr float kMidRootShare = 0.4f / 3.0f;
constexpr float kDeepRootShare = 0.1f;

bool IsCropSlot(int i) { return i >= 1 && i <= vesk::kMaxCrops; }

// An organ's N at its C/N ratio; an organ without a ratio holds none.
float OrganN(float carbon, float cn) { return cn > 0.0f ? carbon / cn : 0.0f; }

struct Fractions {
    float leaf = 0.0f, stem = 0.0f, root = 0.0f, grain = 0.0f;
};

// Daily shares of each organ's C that a crop sheds; false when the crop
// sheds nothing by nature (not by season).
bool SenescenceFractions(int landUse, int type, int perennial, int perennialAge, int day, float tMean,
                         Fractions& f) {
    if (landUse == kTreePlantation) {
        f = {0.15f, 0.0005f * static_cast<float>(perennialAge) * 0.015f, 0.003f, 0.15f};
        return true;
    }
    float share = 0.0f;
    if (type == 12 && perennial == 1) {
        // Pasture: little shedding in the early summer, more on frozen days.
        if (day <= 150 || day >= 200) share = tMean > 0.0f ? 0.01f : 0.02f;
        f = {share, share, 0.2f * share, share};
        return true;
    }
    if (type == 11) {
        if (day >= 300) share = tMean > 0.0f ? 0.1f : 0.2f;
    } else if (type == 62 && perennial == 1) {
        if (day >= 300) share = tMean > 0.0f ? 0.1f : 1.0f;
    } else if (type == 59 && perennial == 1) {
        if (day >= 300) share = 0.1f;
    } else if (type == 52 || type == 58) {
        if (day >= 150) share = 0.05f;
    } else {
        return false;
    }
    f = {share, share, share, share};
    return true;
}

// Share of senescent root C that layer l of an n-layer profile receives. The
// deepest layer also takes the shares meant for layers the profile lacks, so
// that all of the shed root C reaches the soil.
float SenescentRootShare(int l, int n) {
    float share = l <= 3 ? kTopRootShare : l <= 6 ? kMidRootShare : kDeepRootShare / static_cast<float>(n - 6);
    if (l == n) {
        for (int k = n + 1; k <= 6; ++k) share += k <= 3 ? kTopRootShare : kMidRootShare;
        if (n <= 6) share += kDeepRootShare;
    }
    return share;
}

struct LitterParts {
    float veryLabile = 0.0f, labile = 0.0f, resistant = 0.0f;
    // Litter poorer in N than the resistant pool whose N the mineral N could
    // not make up: it is respired where the litter lands.
    float respired = 0.0f;
    // Layer 1's mineral N change from the split: N richer than the very
    // labile pool holds (positive) or the N the resistant pool took (negative).
    float surplusN = 0.0f;
    float Carbon() const { return veryLabile + labile + resistant + respired; }
};

// Splits crop litter among the three litter pools by its C/N ratio; surplus N
// goes to the top layer's ammonium.
LitterParts SplitCropLitter(modelClass& m, float carbon, float cn) {
    LitterParts parts;
    float ratio = cn;  // a copy: the split may raise it, and the crop's own ratio must stay
    const float mineralBefore = m.layerNH4[1] + m.layerNO3[1];
    m.PartitionToLitterPools(ratio, carbon, parts.veryLabile, parts.labile, parts.resistant, parts.respired,
                             m.cnVeryLabileLitter, m.cnLabileLitter, m.cnResistantLitter, m.layerNH4);
    parts.surplusN = m.layerNH4[1] + m.layerNO3[1] - mineralBefore;
    return parts;
}

// N that the parts hold at their pools' ratios.
float LitterPartsN(const modelClass& m, const LitterParts& parts) {
    return OrganN(parts.veryLabile, m.cnVeryLabileLitter) + OrganN(parts.labile, m.cnLabileLitter) +
           OrganN(parts.resistant, m.cnResistantLitter);
}

void AddLitterToLayer(modelClass& m, int l, const LitterParts& parts, float share) {
    m.layerVeryLabileLitterC[l] += share * parts.veryLabile;
    m.layerLabileLitterC[l] += share * parts.labile;
    m.layerResistantLitterC[l] += share * parts.resistant;
    m.layerCO2[l] += share * parts.respired;
}

}  // namespace

void modelClass::CropSenescence(int i) {
    if (!IsCropSlot(i)) return;
    auto clearDay = [&] {
        cropDayShootSenesA[i] = 0.0f;
        cropDayShootSenesB[i] = 0.0f;
        cropDayRootSenes[i] = 0.0f;
        cropDayGrainSenes[i] = 0.0f;
    };
    // Crops shed only late in the year or on frosty days.
    if (julianDay <= 300 && dayTMin > 0.0f) {
        clearDay();
        return;
    }

    Fractions f;
    if (SenescenceFractions(landUse, cropType[i], cropPerennial[i], perennialAge, julianDay, dayTMean, f)) {
        const float leafLoss = f.leaf * std::max(cropLeafC[i], 0.0f);
        const float stemLoss = f.stem * std::max(cropStemC[i], 0.0f);
        const float rootLoss = f.root * std::max(cropRootC[i], 0.0f);
        const float grainLoss = f.grain * std::max(cropGrainC[i], 0.0f);
        // The crop's C before shedding: the litter's P is its share of the crop's P.
        float cropC = std::max(cropLeafC[i], 0.0f) + std::max(cropStemC[i], 0.0f) + std::max(cropRootC[i], 0.0f) +
                      std::max(cropGrainC[i], 0.0f);
        cropLeafC[i] -= leafLoss;
        cropStemC[i] -= stemLoss;
        cropRootC[i] -= rootLoss;
        cropGrainC[i] -= grainLoss;

        if (leafLoss > 0.0f || stemLoss > 0.0f || rootLoss > 0.0f || grainLoss > 0.0f) {
            // The crop's N follows its remaining C; this already takes the
            // shed N off the crop.
            cropLeafN[i] = OrganN(cropLeafC[i], cropLeafCN[i]);
            cropStemN[i] = OrganN(cropStemC[i], cropStemCN[i]);
            cropRootN[i] = OrganN(cropRootC[i], cropRootCN[i]);
            cropGrainN[i] = OrganN(cropGrainC[i], cropGrainCN[i]);
            cropN[i] = cropLeafN[i] + cropStemN[i] + cropRootN[i] + cropGrainN[i];
            cropDayShootSenesA[i] = leafLoss;
            cropDayShootSenesB[i] = stemLoss;
            cropDayRootSenes[i] = rootLoss;
            cropDayGrainSenes[i] = grainLoss;
        }

        const float shootC = leafLoss + stemLoss + grainLoss;
        if (shootC > 0.0f && layerCount >= 1) {
            const float shootN =
                OrganN(leafLoss, cropLeafCN[i]) + OrganN(stemLoss, cropStemCN[i]) + OrganN(grainLoss, cropGrainCN[i]);
            // Litter without N goes whole to the resistant pool.
            const float cn = shootN > 0.0f ? shootC / shootN : cnResistantLitter;
            const LitterParts parts = SplitCropLitter(*this, shootC, cn);
            AddLitterToLayer(*this, 1, parts, 1.0f);
            layerOrganicP[1] += vesk::TakeCropP(*this, i, shootC, cropC);
            cropC -= shootC;
            const float partsC = parts.Carbon();
            // The N the soil received: the pools' and any surplus made ammonium.
            const float partsN = LitterPartsN(*this, parts) + parts.surplusN;
            dayLitterC += partsC;
            yrShootLitterC += partsC;
            dayCropLitterN += partsN;
            yrShootLitterN += partsN;
        }

        const int layers = std::min(layerCount, vesk::kMaxSoilLayers);
        if (rootLoss > 0.0f && layers >= 1) {
            // The split is proportional to the C, so the whole loss is split
            // once and shared out by depth.
            const LitterParts parts = SplitCropLitter(*this, rootLoss, cropRootCN[i]);
            const float rootP = vesk::TakeCropP(*this, i, rootLoss, cropC);
            // The root litter N counts what the soil received: the pools' N at
            // their ratios and the surplus ammonium. It is the roots' own N
            // unless their ratio lies beyond the resistant pool's.
            float rootN = parts.surplusN;
            for (int l = 1; l <= layers; ++l) {
                const float share = SenescentRootShare(l, layers);
                AddLitterToLayer(*this, l, parts, share);
                layerOrganicP[l] += share * rootP;
                const float layerC = share * parts.Carbon();
                dayLitterC += layerC;
                yrRootLitterC += layerC;
                rootN += share * LitterPartsN(*this, parts);
            }
            dayCropLitterN += rootN;
            yrRootLitterN += rootN;
        }
    } else {
        clearDay();
    }

    cropTotalC[i] = cropLeafC[i] + cropStemC[i] + cropRootC[i] + cropGrainC[i];
}

void modelClass::HarvestCrop(int regionRun, int i) {
    // A slot harvested earlier the same day (day 365 can call twice) has
    // nothing left, and a second pass would wipe its yields.
    if (!IsCropSlot(i) || cropDayCount[i] <= 0) return;

    if (cropType[i] == kPaddyRice || cropType[i] == kCrop46) {
        paddyRice = 0;
        waterTableFlag = 0;
        wetEvent = 0;
        crop46Planted = 0;
    }
    cropHarvestDate[i] = julianDay;

    const bool grainCrop = cropGrainFraction[i] > kGrainCropFraction;
    if (grainCrop) {
        cropYrGrainC[i] = cropGrainC[i];
        cropYrLeafC[i] = cropLeafC[i];
        cropYrStemC[i] = cropStemC[i];
        cropYrRootC[i] = cropRootC[i];
    }

    float residueC = 0.0f;
    if (cropCoverCrop[i] == 1) {
        residueC = cropLeafC[i] + cropStemC[i] + cropGrainC[i];
    } else {
        if (regionRun == 1 && (cropType[i] == 4 || cropType[i] == 5)) cropResidueFraction[i] = kRegionalHayResidue;
        residueC = grainCrop ? (cropLeafC[i] + cropStemC[i]) * cropResidueFraction[i]
                             : (cropLeafC[i] + cropStemC[i] + cropGrainC[i]) * cropResidueFraction[i];
    }
    // The crop's C at harvest: the residue and the roots carry their shares
    // of its P, and what is left of its P leaves the field with the harvest.
    float cropC = std::max(cropLeafC[i], 0.0f) + std::max(cropStemC[i], 0.0f) + std::max(cropGrainC[i], 0.0f) +
                  std::max(cropRootC[i], 0.0f);
    cropLeafC[i] = 0.0f;
    cropStemC[i] = 0.0f;
    cropGrainC[i] = 0.0f;

    // Stubble becomes litter only when it is worked in or decays into the soil.
    if (residueC > 0.0f) {
        const LitterParts parts = SplitCropLitter(*this, residueC, cropLeafCN[i]);
        stubbleC[0] += parts.veryLabile;
        stubbleC[1] += parts.labile;
        stubbleC[2] += parts.resistant;
        // Residue richer in N than the very labile pool leaves its surplus in
        // the soil at once, as litter N of the day; residue too poor for the
        // resistant pool takes its N from the top layer's, and what that
        // cannot support is respired there, as litter C of the day.
        dayCropLitterN += parts.surplusN;
        yrShootLitterN += parts.surplusN;
        layerCO2[1] += parts.respired;
        dayLitterC += parts.respired;
        yrShootLitterC += parts.respired;
        // Added to, like the stubble C: residue left by an earlier harvest keeps its P.
        stubbleP += vesk::TakeCropP(*this, i, residueC, cropC);
        cropC -= residueC;
    }

    const int layers = std::min(layerCount, vesk::kMaxSoilLayers);
    if (cropRootC[i] > 0.0f) {
        const LitterParts parts = SplitCropLitter(*this, cropRootC[i], cropRootCN[i]);
        const float rootP = vesk::TakeCropP(*this, i, cropRootC[i], cropC);
        const int rootLayers = vesk::EndedCropRootLayers(layers);
        dayCropLitterN += parts.surplusN;
        yrRootLitterN += parts.surplusN;
        for (int l = 1; l <= rootLayers; ++l) {
            const float share = vesk::EndedCropRootShare(l, layers);
            AddLitterToLayer(*this, l, parts, share);
            layerOrganicP[l] += share * rootP;
            const float layerC = share * parts.Carbon();
            const float layerN = share * LitterPartsN(*this, parts);
            dayLitterC += layerC;
            yrRootLitterC += layerC;
            dayCropLitterN += layerN;
            yrRootLitterN += layerN;
        }
    }

    // The slot is cleared but for cropP, which now holds the P that the
    // harvest took off the field (the year's reports read it) until the slot
    // is planted again.
    cropLAI[i] = 0.0f;
    cropGrowing[i] = 0;
    cropDayCount[i] = 0;
    cropGrowthIndex[i] = 0.0f;
    cropN[i] = 0.0f;
    cropLeafC[i] = 0.0f;
    cropStemC[i] = 0.0f;
    cropRootC[i] = 0.0f;
    cropGrainC[i] = 0.0f;
    cropLeafN[i] = 0.0f;
    cropStemN[i] = 0.0f;
    cropRootN[i] = 0.0f;
    cropGrainN[i] = 0.0f;
    cropTotalC[i] = 0.0f;
    weatherDamageCap = 1.0f;
}

void modelClass::AddLeafLitterFromUptake() {
    if (cropType[1] != kLeafLitterCrop || layerCount < 1) return;
    const float leafN = cropNFromSoil[1] * cropLeafFraction[1];
    const float leafC = leafN * cropLeafCN[1];
    if (leafC <= 0.0f) return;
    const LitterParts parts = SplitCropLitter(*this, leafC, cropLeafCN[1]);
    if (layerCount >= 2) {
        AddLitterToLayer(*this, 1, parts, 0.5f);
        AddLitterToLayer(*this, 2, parts, 0.5f);
    } else {
        AddLitterToLayer(*this, 1, parts, 1.0f);
    }
    yrUptakeLeafLitterC += parts.Carbon();
    yrUptakeLeafLitterN += LitterPartsN(*this, parts);
}

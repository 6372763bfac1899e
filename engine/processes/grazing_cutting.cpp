// Grazing and plant cutting: the two management steps that take plant matter
// off the field during the season.

#include <algorithm>
#include <cmath>

#include "crop_litter.h"
#include "model_class.h"

namespace {

constexpr float kSmall = 0.0000001f;

// Extra feed brought to the animals, at most this much per head and day (kg C).
constexpr float kMaxExtraFeed = 15.0f;

// Excreta that the grazing event keeps off the field.
constexpr int kExcretaOffField = 2;

// kg P in the excreta per kg of excreted N, by animal kind 1..5.
constexpr float kDungPPerN[vesk::kGrazingKinds + 1] = {0.0f, 0.347f, 0.347f, 0.513f, 0.3f, 0.34f};

// Tree plantations restart their stand age when cut.
constexpr int kTreePlantation = 6;

// N of an amount of C at a C/N ratio; nothing eaten carries no N, whatever
// the ratio (the ratio of an organ a crop never had may be 0).
float NOfC(float carbon, float cn) { return carbon > 0.0f ? carbon / std::max(cn, kSmall) : 0.0f; }

// Organs each cut part code takes: grain, leaf, stem, root.
struct CutOrgans {
    bool grain, leaf, stem, root;
};
constexpr CutOrgans kCutOrgans[] = {
    {false, false, false, false},  // 0
    {true, false, false, false},   // 1 grain
    {false, true, false, false},   // 2 leaf
    {false, false, true, false},   // 3 stem
    {false, false, false, true},   // 4 root
    {true, true, false, false},    // 5 grain, leaf
    {true, true, true, false},     // 6 grain, leaf, stem
    {true, true, true, true},      // 7 all four
    {false, true, true, false},    // 8 leaf, stem
};
constexpr int kCutPartCodes = static_cast<int>(sizeof kCutOrgans / sizeof kCutOrgans[0]);

CutOrgans OrgansOfCutPart(int part) {
    if (part < 0 || part >= kCutPartCodes) return kCutOrgans[0];
    return kCutOrgans[part];
}

}  // namespace

int modelClass::ApplyGrazing() {
    const int events = std::clamp(grazingEventCount, 0, vesk::kMaxGrazingEvents);
    const int crops = std::clamp(cropCount, 0, vesk::kMaxCrops);

    for (int i = 1; i <= events; ++i) {
        if (julianDay < grazingStartDay[i] || julianDay > grazingEndDay[i]) continue;
        if (grazingTotalHeads[i] <= 0.0f || grazingHours[i] <= 0.0f) continue;

        grazedToday = 1;
        grazeDairyHeads = grazingHeads[1][i];
        grazeBeefHeads = grazingHeads[2][i];
        grazePigHeads = grazingHeads[3][i];
        grazeSheepHeads = grazingHeads[4][i];
        grazeHorseHeads = grazingHeads[5][i];
        grazeHours = grazingHours[i];

        if (grazingExtraFeed[i] > kMaxExtraFeed) grazingExtraFeed[i] = kMaxExtraFeed;

        // Food on offer: extra feed, then the standing crops, then the residue.
        const float heads = grazeDairyHeads + grazeBeefHeads + grazePigHeads + grazeSheepHeads + grazeHorseHeads;
        const float extraFeed = std::max(heads * grazingExtraFeed[i], 0.0f);
        float cropFood[vesk::kCropSlots] = {};
        float plantFood = 0.0f;
        for (int k = 1; k <= crops; ++k) {
            cropFood[k] = cropGrainC[k] + cropLeafC[k] + cropStemC[k];
            plantFood += cropFood[k];
        }
        const float residueFood = stubbleC[0] + stubbleC[1] + stubbleC[2];
        const float demand0 = grazingFeedDemand[i];
        float demand = demand0;
        yrLivestockFeedDemand += demand0;

        // What this event's animals eat today; their excreta come from it alone.
        float eventC = 0.0f;
        float eventN = 0.0f;
        float cropEaten = 0.0f;
        float residueEaten = 0.0f;
        float grainEaten[vesk::kCropSlots] = {};
        float leafEaten[vesk::kCropSlots] = {};
        float stemEaten[vesk::kCropSlots] = {};
        float residueTaken[3] = {};

        if (extraFeed + plantFood + residueFood > 0.0f) {
            const float feed = std::max(std::min(extraFeed, demand), 0.0f);
            demand -= feed;
            eventC += feed;
            eventN += NOfC(feed, grazingFeedCN[i]);

            cropEaten = std::max(std::min(plantFood, demand), 0.0f);
            demand -= cropEaten;
            if (cropEaten > 0.0f) {
                // Every crop gives the same share of what it offers.
                const float share = std::min(cropEaten / plantFood, 1.0f);
                for (int k = 1; k <= crops; ++k) {
                    if (cropFood[k] <= 0.0f) continue;
                    grainEaten[k] = cropGrainC[k] * share;
                    leafEaten[k] = cropLeafC[k] * share;
                    stemEaten[k] = cropStemC[k] * share;
                    cropGrainC[k] -= grainEaten[k];
                    cropLeafC[k] -= leafEaten[k];
                    cropStemC[k] -= stemEaten[k];
                }
            }

            if (demand > 0.0f && residueFood > 0.0f) {
                residueEaten = std::min(residueFood, demand);
                demand -= residueEaten;
                // The very labile pool goes first, then the labile, then the resistant.
                float left = residueEaten;
                for (int p = 0; p < 3; ++p) {
                    residueTaken[p] = std::clamp(stubbleC[p], 0.0f, left);
                    stubbleC[p] -= residueTaken[p];
                    left -= residueTaken[p];
                }
            }
        }

        grazeFoodDeficit = demand0 > 0.0f ? (cropEaten + residueEaten) / demand0 : 1.0f;

        for (int k = 1; k <= crops; ++k) {
            const float eatenC = grainEaten[k] + leafEaten[k] + stemEaten[k];
            if (eatenC <= 0.0f) continue;
            const float eatenN =
                NOfC(leafEaten[k], cropLeafCN[k]) + NOfC(stemEaten[k], cropStemCN[k]) + NOfC(grainEaten[k], cropGrainCN[k]);
            // The animals get no more N than the crop holds.
            const float takenN = std::min(eatenN, std::max(cropN[k], 0.0f));
            cropN[k] = std::max(cropN[k] - eatenN, 0.0f);
            // The eaten part takes its share of the crop's P with it.
            vesk::TakeCropP(*this, k, eatenC, cropFood[k] + std::max(cropRootC[k], 0.0f));
            eventC += eatenC;
            eventN += takenN;
            cropYrGrazedGrainC[k] += grainEaten[k];
            cropYrGrazedShootC[k] += leafEaten[k] + stemEaten[k];
        }

        const float residueC = residueTaken[0] + residueTaken[1] + residueTaken[2];
        eventC += residueC;
        eventN += NOfC(residueTaken[0], cnVeryLabileLitter) + NOfC(residueTaken[1], cnLabileLitter) +
                  NOfC(residueTaken[2], cnResistantLitter);
        yrGrazedStubbleC += residueC;

        dayGrazedC += eventC;
        dayGrazedN += eventN;

        const bool toSoil = grazingExcretaMode[i] != kExcretaOffField;
        for (int k = 1; k <= vesk::kGrazingKinds; ++k) {
            // A demand of 0 lets the animals eat nothing, so they return nothing.
            const float share = demand0 > 0.0f ? grazingKindFeedDemand[k][i] / demand0 : 0.0f;
            if (share <= 0.0f) continue;  // kinds not grazing return nothing and split no dung
            const float kindC = eventC * share;
            const float kindN = eventN * share;
            const float urineC = kindC * livestockCFraction3[k];
            const float urineN = kindN * livestockNFraction3[k];
            const float dungC = kindC * livestockCFraction4[k];
            const float dungN = kindN * livestockNFraction4[k];
            const float dungP = (dungN + urineN) * kDungPPerN[k];

            // The day's values sum the day's events.
            dayUrineC[k] += urineC;
            dayUrineN[k] += urineN;
            dayDungC[k] += dungC;
            dayDungN[k] += dungN;
            dayDungP[k] += dungP;
            yrGrazingDungC += dungC;
            yrGrazingDungN += dungN;
            yrGrazingUrineC += urineC;
            yrGrazingUrineN += urineN;
            yrGrazingP += dungP;

            if (!toSoil) continue;
            yrManureC += dungC + urineC;
            dayGrazingManureC += dungC + urineC;

            layerDOC[1] += urineC;
            dayDOCProduced += urineC;
            layerUrea[1] += urineN;

            // Part of the dung N settles as humads; the rest of the C goes to litter.
            float humadsN = 0.0f;
            float humadsC = 0.0f;
            float surplusN = 0.0f;
            if (cnHumads > 0.0f) {
                humadsN = 0.5f * cnHumads * std::trunc(dungN / cnHumads);
                humadsC = humadsN * cnHumads;
                // Dung with less C than its humads share needs gives all its C
                // to humads; the N left without C becomes ammonium.
                if (humadsC > dungC) {
                    humadsC = std::max(dungC, 0.0f);
                    humadsN = humadsC / cnHumads;
                    surplusN = std::max(dungN - humadsN, 0.0f);
                    layerNH4[1] += surplusN;
                }
            }
            manureHumadsC = humadsC;
            const float litterC = dungC - humadsC;
            float veryLabile = 0.0f;
            float labile = 0.0f;
            float resistant = 0.0f;
            float respired = 0.0f;  // dung too poor in N for the top layer's mineral N to make up
            const float mineralBefore = layerNH4[1] + layerNO3[1];
            PartitionToModelLitterPools(litterC / (dungN - humadsN + kSmall), litterC, veryLabile, labile, resistant,
                                        respired);
            // Dung litter richer in N than the very labile pool leaves the rest
            // as ammonium; dung poorer than the resistant pool takes its N.
            surplusN += layerNH4[1] + layerNO3[1] - mineralBefore;

            const float soilN = NOfC(veryLabile, cnVeryLabileLitter) + NOfC(labile, cnLabileLitter) +
                                NOfC(resistant, cnResistantLitter) + NOfC(humadsC, cnHumads) + urineN + surplusN;
            dayManureN += soilN;
            yrManureN += soilN;

            layerVeryLabileLitterC[1] += veryLabile;
            layerLabileLitterC[1] += labile;
            layerResistantLitterC[1] += resistant;
            layerCO2[1] += respired;
            layerResistantHumadsC[1] += humadsC;
            layerOrganicP[1] += dungP;
        }
    }
    return 0;
}

int modelClass::ApplyPlantCut() {
    const int events = std::clamp(cutEventCount, 0, vesk::kMaxCutEvents);
    for (int i = 1; i <= events; ++i) {
        if (cutDay[i] != julianDay) continue;

        // Cutting acts on the first crop only and takes at most whole organs.
        const CutOrgans organs = OrgansOfCutPart(cutPart[i]);
        const float fraction = std::clamp(cutFraction[i], 0.0f, 1.0f);
        const float grainCut = organs.grain ? cropGrainC[1] * fraction : 0.0f;
        const float leafCut = organs.leaf ? cropLeafC[1] * fraction : 0.0f;
        const float stemCut = organs.stem ? cropStemC[1] * fraction : 0.0f;
        const float rootCut = organs.root ? cropRootC[1] * fraction : 0.0f;
        cropGrainC[1] -= grainCut;
        cropLeafC[1] -= leafCut;
        cropStemC[1] -= stemCut;
        cropRootC[1] -= rootCut;

        // The day's value sums the day's cutting events.
        dayCutC += grainCut + leafCut + stemCut + rootCut;

        // The cut organs take their N with them, roots included.
        const float cutN = NOfC(grainCut, cropGrainCN[1]) + NOfC(leafCut, cropLeafCN[1]) +
                           NOfC(stemCut, cropStemCN[1]) + NOfC(rootCut, cropRootCN[1]);
        cropN[1] = std::max(cropN[1] - cutN, 0.0f);

        cropYrFruitCut[1] += grainCut;
        cropYrLeafCut[1] += leafCut;
        cropYrStemCut[1] += stemCut;
        cropYrRootCut[1] += rootCut;

        if (landUse == kTreePlantation) perennialAge = 0;
    }
    return 0;
}

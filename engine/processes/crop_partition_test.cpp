/*
 * Checks the crop partition, rooting depth, root respiration and exudation routines, and the
 * separate crop respiration function, against values worked by hand. Each test builds a fresh
 * model through NewField, shapes crop 1 with SetGrainCrop or direct field writes, calls one
 * routine and compares its outputs, so nothing carries between tests or table rows. The partition
 * tests trace shares, organ C, organ N, transpiration, the wet-event root profile and storm
 * lodging. The respiration and exudate tables change one condition per row.
 */
#include <gtest/gtest.h>

#include <memory>

#include "crop_respiration.h"
#include "model_class.h"

namespace {

// One crop, three soil layers and land use 1, which is not the tree plantation value 6; tests that
// need more layers or trees override these after the call, and the three layers are why exudate
// checks divide by 3.
std::unique_ptr<modelClass> NewField() {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->cropCount = 1;
    m->layerCount = 3;
    m->landUse = 1;
    return m;
}

// Grain, leaf, stem and root in that order, used both for a crop's maturity fractions and for
// expected partition shares.
struct Fractions {
    float grain, leaf, stem, root;
};

// A C3 grain crop whose organ C/N ratios give a whole-plant C/N of 50.
void SetGrainCrop(modelClass& m, int i, Fractions f = {0.4f, 0.25f, 0.2f, 0.15f}) {
    // Type 3 is neither grass, 7 nor 53, and pathway 3 is not 4, so the partition uses root scale
    // 0.2, grain start 0.5 and grain rate 1.7; the default grain fraction 0.4 is above 0.05, so
    // the crop takes the grain-crop branch.
    m.cropType[i] = 3;
    m.cropPathway[i] = 3;
    // Day 40 of 120 feeds only the exudation season term; the partition does not read it.
    m.cropDayCount[i] = 40;
    m.cropGrowingDays[i] = 120;
    m.cropGrainFraction[i] = f.grain;
    m.cropLeafFraction[i] = f.leaf;
    m.cropStemFraction[i] = f.stem;
    m.cropRootFraction[i] = f.root;
    m.cropGrainCN[i] = 40.0f;
    m.cropLeafCN[i] = 50.0f;
    m.cropStemCN[i] = 80.0f;
    m.cropRootCN[i] = 60.0f;
    // With plant C/N 50, daily growth is 50 times the day's N gain and a grain crop's total C is
    // 50 times its N; the organ ratios above only weight the N split.
    m.cropPlantCN[i] = 50.0f;
    // Kg water per kg dry matter; times 2.5 kg dry matter per kg C and divided by 1e7 it gives the
    // transpiration checked below.
    m.cropWaterRequirement[i] = 300.0f;
}

TEST(CropPartition, SharesMoveFromRootsToGrainWithDevelopment) {
    struct Case {
        int pathway, type;
        float g;
        Fractions f;
        Fractions share;
    };
    const Fractions base{0.4f, 0.25f, 0.2f, 0.15f};
    const Case cases[] = {
        // C3 before grain fill: root a(fr + (0.6 - fr)(0.9 - G)/0.9) = 0.09, no grain.
        {3, 3, 0.3f, base, {0.0f, 0.25f / 0.45f * 0.91f, 0.2f / 0.45f * 0.91f, 0.09f}},
        // C3 at 0.75: grain (0.75 - 0.5) x 1.7 / 0.5 = 0.85 of its fraction, root 0.045.
        {3, 3, 0.75f, base, {0.34f, 0.25f / 0.45f * 0.615f, 0.2f / 0.45f * 0.615f, 0.045f}},
        // C4 early: the root share is held to the root fraction.
        {4, 1, 0.3f, base, {0.0f, 0.25f / 0.45f * 0.85f, 0.2f / 0.45f * 0.85f, 0.15f}},
        // C4 at 0.9: root a x fr, grain held to its fraction.
        {4, 1, 0.9f, base, {0.4f, 0.25f / 0.45f * 0.525f, 0.2f / 0.45f * 0.525f, 0.075f}},
        // Type 7 fills grain from 0.2.
        {4, 7, 0.3f, base, {0.1f, 0.25f / 0.45f * 0.75f, 0.2f / 0.45f * 0.75f, 0.15f}},
        // Type 53 fills grain from 0.3.
        {3, 53, 0.4f, base,
         {0.1f * 1.7f / 0.7f * 0.4f, 0.25f / 0.45f * (0.92f - 0.1f * 1.7f / 0.7f * 0.4f),
          0.2f / 0.45f * (0.92f - 0.1f * 1.7f / 0.7f * 0.4f), 0.08f}},
        // Grass keeps its root fraction.
        {3, 11, 0.3f, base, {0.0f, 0.25f / 0.45f * 0.85f, 0.2f / 0.45f * 0.85f, 0.15f}},
        // Before development the shares are the maturity fractions.
        {3, 3, 0.0f, base, base},
        // A small root fraction late in the season: the share stops at 0.
        {3, 3, 1.0f, {0.5f, 0.27f, 0.2f, 0.03f}, {0.5f, 0.27f / 0.47f * 0.5f, 0.2f / 0.47f * 0.5f, 0.0f}},
    };
    // A fresh model per row, so organ C or shares from an earlier row cannot leak in.
    for (const Case& c : cases) {
        auto m = NewField();
        SetGrainCrop(*m, 1, c.f);
        // Set after SetGrainCrop, replacing its pathway 3 and type 3.
        m->cropPathway[1] = c.pathway;
        m->cropType[1] = c.type;
        m->cropGrowthIndex[1] = c.g;
        m->PartitionCropGrowth(1);
        EXPECT_NEAR(m->cropGrainPartition[1], c.share.grain, 1e-6f) << c.type << " at " << c.g;
        EXPECT_NEAR(m->cropLeafPartition[1], c.share.leaf, 1e-6f) << c.type << " at " << c.g;
        EXPECT_NEAR(m->cropStemPartition[1], c.share.stem, 1e-6f) << c.type << " at " << c.g;
        EXPECT_NEAR(m->cropRootPartition[1], c.share.root, 1e-6f) << c.type << " at " << c.g;
    }
}

// Growth index 0.3 is below grain start 0.5, so the day's 25 kg C is split by the shares: root
// 0.09, grain 0, and leaf and stem take the remaining 0.91 in their 0.25 to 0.2 ratio.
TEST(CropPartition, GrainCropOrgansFollowTheCropsNitrogen) {
    auto m = NewField();
    SetGrainCrop(*m, 1);
    m->cropGrowthIndex[1] = 0.3f;
    m->cropN[1] = 10.0f;  // today's gain already added
    m->cropDayNIncrease[1] = 0.5f;
    // Non-zero starting year and water totals show the routine adds to them rather than
    // overwriting.
    m->cropYrLeafC[1] = 100.0f;
    m->dayCropWaterUse = 0.001f;
    m->PartitionCropGrowth(1);

    const float leafShare = 0.25f / 0.45f * 0.91f, stemShare = 0.2f / 0.45f * 0.91f;
    EXPECT_FLOAT_EQ(m->cropDailyGrowth[1], 25.0f);
    EXPECT_FLOAT_EQ(m->cropDayGrainGrowth[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropDayLeafGrowth[1], 25.0f * leafShare);
    EXPECT_FLOAT_EQ(m->cropDayStemGrowth[1], 25.0f * stemShare);
    EXPECT_FLOAT_EQ(m->cropDayRootGrowth[1], 25.0f * 0.09f);
    EXPECT_FLOAT_EQ(m->cropYrLeafC[1], 100.0f + 25.0f * leafShare);
    // The total comes from crop N, 50 x 10, not from the organs, which start empty here.
    EXPECT_FLOAT_EQ(m->cropTotalC[1], 500.0f);
    EXPECT_FLOAT_EQ(m->cropGrainC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 500.0f * leafShare);
    EXPECT_FLOAT_EQ(m->cropStemC[1], 500.0f * stemShare);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 45.0f);
    // The shares sum to one, so the rebuilt organs add back to the total.
    EXPECT_NEAR(m->cropGrainC[1] + m->cropLeafC[1] + m->cropStemC[1] + m->cropRootC[1], 500.0f, 1e-3f);

    // Water for 25 kg C of growth at 300 kg water per kg dry matter.
    EXPECT_FLOAT_EQ(m->cropDayTranspiration[1], 25.0f * 2.5f * 300.0f / 1000.0f / 10000.0f);
    // 25 x 2.5 x 300 / 1e7 = 0.001875 added to the starting 0.001.
    EXPECT_FLOAT_EQ(m->dayCropWaterUse, 0.001f + 0.001875f);

    // Organ N by the N their C holds: leaf 5.0556, stem 2.5278, root 0.75 of 8.3333.
    const float w = 500.0f * leafShare / 50.0f + 500.0f * stemShare / 80.0f + 45.0f / 60.0f;
    // Grain C is 0, so its N weight and N are 0 and the whole 10 goes to leaf, stem and root.
    EXPECT_FLOAT_EQ(m->cropGrainN[1], 0.0f);
    EXPECT_NEAR(m->cropLeafN[1], 500.0f * leafShare / 50.0f / w * 10.0f, 1e-5f);
    EXPECT_NEAR(m->cropStemN[1], 500.0f * stemShare / 80.0f / w * 10.0f, 1e-5f);
    EXPECT_NEAR(m->cropRootN[1], 0.75f / w * 10.0f, 1e-5f);
    EXPECT_NEAR(m->cropLeafN[1] + m->cropStemN[1] + m->cropRootN[1], 10.0f, 1e-5f);
}

// Index 0.75 is past grain start 0.5, so all of the day's 10 kg C (50 x 0.2) goes to grain, while
// the standing organs are rebuilt from the lowered N, 50 x 8 = 400, by shares of grain 0.34 and
// root 0.045.
TEST(CropPartition, GrainFillingPutsTheWholeGrowthIntoGrain) {
    auto m = NewField();
    SetGrainCrop(*m, 1);
    m->cropGrowthIndex[1] = 0.75f;
    m->cropN[1] = 8.0f;  // the crop has lost N: its organs shrink with it
    m->cropDayNIncrease[1] = 0.2f;
    // Overwritten rather than added to, because grain-crop organs are recomputed from the total.
    m->cropLeafC[1] = 900.0f;
    m->PartitionCropGrowth(1);
    EXPECT_FLOAT_EQ(m->cropDayGrainGrowth[1], 10.0f);
    EXPECT_FLOAT_EQ(m->cropDayLeafGrowth[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropDayStemGrowth[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropDayRootGrowth[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropYrGrainC[1], 10.0f);
    EXPECT_FLOAT_EQ(m->cropTotalC[1], 400.0f);
    EXPECT_FLOAT_EQ(m->cropGrainC[1], 400.0f * 0.34f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 400.0f * 0.25f / 0.45f * 0.615f);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 400.0f * 0.045f);
}

// At index 1.0 with root fraction 0.03 the root term is 0.2 x (0.03 - 0.57 x 0.1 / 0.9), about
// -0.0067, which the share clamp lifts to 0; root C is then 0 and its N weight is 0.
TEST(CropPartition, RootCarbonNeverGoesNegative) {
    auto m = NewField();
    SetGrainCrop(*m, 1, {0.5f, 0.27f, 0.2f, 0.03f});
    m->cropGrowthIndex[1] = 1.0f;
    m->cropN[1] = 10.0f;
    m->PartitionCropGrowth(1);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 0.0f);
    EXPECT_GE(m->cropRootN[1], 0.0f);
}

// Grain fraction 0.01 is under 0.05, so the organs are added to: growth 50 x 0.4 = 20 splits as
// 0.2 grain, 10 leaf, 6 stem and 3.8 root.
TEST(CropPartition, ShootCropsAddTheDaysGrowthToTheirOrgans) {
    auto m = NewField();
    SetGrainCrop(*m, 1, {0.01f, 0.5f, 0.3f, 0.19f});
    m->cropGrowthIndex[1] = 0.0f;  // shares are the fractions
    m->cropN[1] = 20.0f;
    m->cropDayNIncrease[1] = 0.4f;
    m->cropLeafC[1] = 100.0f, m->cropStemC[1] = 50.0f, m->cropRootC[1] = 40.0f;
    m->PartitionCropGrowth(1);
    EXPECT_FLOAT_EQ(m->cropTotalC[1], 190.0f);  // before today's growth
    EXPECT_FLOAT_EQ(m->cropGrainC[1], 0.2f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 110.0f);
    EXPECT_FLOAT_EQ(m->cropStemC[1], 56.0f);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 43.8f);
    EXPECT_FLOAT_EQ(m->cropYrStemC[1], 6.0f);
}

// Land use 6 keeps the maturity fractions as shares even at index 0.8 and adds growth 50 x 1 = 50
// by them, stem 5000 + 10 and grain 0 + 20; the total C set beforehand stays, as the partition
// does not recompute it for plantations.
TEST(CropPartition, TreePlantationsGrowByTheirFractionsAtAnyStage) {
    auto m = NewField();
    m->landUse = 6;
    SetGrainCrop(*m, 1);
    m->cropGrowthIndex[1] = 0.8f;
    m->cropN[1] = 20.0f;
    m->cropDayNIncrease[1] = 1.0f;
    m->cropStemC[1] = 5000.0f;
    m->cropTotalC[1] = 777.0f;
    m->PartitionCropGrowth(1);
    EXPECT_FLOAT_EQ(m->cropGrainPartition[1], 0.4f);
    EXPECT_FLOAT_EQ(m->cropRootPartition[1], 0.15f);
    EXPECT_FLOAT_EQ(m->cropStemC[1], 5010.0f);
    EXPECT_FLOAT_EQ(m->cropGrainC[1], 20.0f);
    EXPECT_FLOAT_EQ(m->cropTotalC[1], 777.0f);
}

// Four layers: the share halves to 0.5, 0.25 and 0.125, and the bottom layer keeps 0.125 unhalved,
// so 8, 4, 2 and 2 of the 16 root C.
TEST(CropPartition, AWetEventRedrawsTheRootProfile) {
    auto m = NewField();
    m->layerCount = 4;
    SetGrainCrop(*m, 1);
    m->cropGrowthIndex[1] = 0.3f;
    m->cropN[1] = 16.0f / 0.09f / 50.0f;  // root C 16
    m->wetEvent = 1;
    m->PartitionCropGrowth(1);
    ASSERT_NEAR(m->cropRootC[1], 16.0f, 1e-4f);
    // Halving with each layer; what would lie below the profile stays in its bottom layer.
    EXPECT_NEAR(m->layerRootC[1], 8.0f, 1e-4f);
    EXPECT_NEAR(m->layerRootC[2], 4.0f, 1e-4f);
    EXPECT_NEAR(m->layerRootC[3], 2.0f, 1e-4f);
    EXPECT_NEAR(m->layerRootC[4], 2.0f, 1e-4f);
    // Layer 5 lies beyond the profile and is never written.
    EXPECT_FLOAT_EQ(m->layerRootC[5], 0.0f);

    m->wetEvent = 0;
    // Lower N shrinks root C to 50 x 1 x 0.09 = 4.5, yet without a wet event the profile is not
    // redrawn.
    m->cropN[1] = 1.0f;
    m->PartitionCropGrowth(1);
    EXPECT_NEAR(m->layerRootC[1], 8.0f, 1e-4f);  // kept until the next wet event
}

// Storm on, growth zero: grain, leaf and stem C and crop N keep 0.83 of themselves, so grain goes
// from 170 to 141.1 and N from 10 to 8.3, while root C stays at 22.5.
TEST(CropPartition, AStormLodgesTheShoot) {
    auto m = NewField();
    SetGrainCrop(*m, 1);
    m->cropGrowthIndex[1] = 0.75f;
    m->cropN[1] = 10.0f;
    m->stormCountdown = 1.5f;
    m->PartitionCropGrowth(1);
    EXPECT_FLOAT_EQ(m->cropGrainC[1], 500.0f * 0.34f * 0.83f);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 500.0f * 0.045f);
    EXPECT_FLOAT_EQ(m->cropN[1], 8.3f);
}

// Depth is 0.05 + 0.5 x growth index, 0.05 at 0 and 0.55 at 1, except for grass on day 1, which
// takes 0.2; type 1 on day 1 and grass on day 2 still follow the formula.
TEST(CropRootingDepth, DeepensWithDevelopment) {
    struct Case {
        int type, day;
        float g, depth;
    };
    const Case cases[] = {
        {1, 100, 0.0f, 0.05f}, {1, 100, 1.0f, 0.55f}, {1, 1, 0.5f, 0.3f},
        {11, 1, 0.5f, 0.2f},  // grass starts the year with established roots
        {12, 2, 0.5f, 0.3f},
    };
    for (const Case& c : cases) {
        auto m = NewField();
        m->cropType[1] = c.type;
        m->julianDay = c.day;
        m->cropGrowthIndex[1] = c.g;
        m->UpdateRootingDepth(1);
        EXPECT_FLOAT_EQ(m->cropRootDepth[1], c.depth) << c.type << " day " << c.day << " at " << c.g;
    }
}

// Flooded rows use stage 0.3 below index 0.5 and 1 - 0.8 = 0.2 above it, divided by the texture
// raised to at least 4; frost zeroes the temperature term and, for grass, also skips adding the
// mean temperature, so both frost rows give 0.
TEST(CropRootRespiration, BaselineByFieldAndCrop) {
    struct Case {
        const char* what;
        int type, floodOn, landUse, texture;
        float g, tMean, respiration;
    };
    // fT = 14 / 35 = 0.4; day 73 leaves 0.8 of the year.
    const float hGrass = -2.352f * 0.25f + 1.645f * 0.5f + 0.7561f;
    // Shape factors at index 0.5, used by the grass and crop rows.
    const float hCrop = -2.8348f * 0.25f + 2.4848f * 0.5f + 0.4554f;
    // x = 50 / 100 = 0.5 from the day counts set below, used only by the deep-water rice row.
    const float season = -2.1091f * 0.25f + 2.7486f * 0.5f + 0.0614f;
    // Tree rows replace the branch result with root C x 0.001 x temperature term, but the term is
    // whatever the crop branch left: wheat's (14 - 4) / 4 = 2.5, mid season's (14 - 10) / 6, and
    // grass's unchanged 0.4.
    const Case cases[] = {
        {"flooded, young", 1, 1, 1, 3, 0.3f, 14.0f, 100.0f * 0.1f * 0.3f * 0.4f * 6.0f / 4.0f},
        {"flooded, old", 1, 1, 1, 3, 0.8f, 14.0f, 100.0f * 0.1f * 0.2f * 0.4f * 6.0f / 4.0f},
        {"flooded, fine", 1, 1, 1, 8, 0.3f, 14.0f, 100.0f * 0.1f * 0.3f * 0.4f * 6.0f / 8.0f},
        {"flooded, frost", 1, 1, 1, 3, 0.3f, -2.0f, 0.0f},
        {"deep-water rice", 30, 0, 1, 3, 0.5f, 14.0f, season * 500.0f * 0.4f * 6.0f / 3.0f},
        {"grass", 11, 0, 1, 3, 0.5f, 14.0f, 100.0f * 0.1f * 0.4f * hGrass * 0.8f + 14.0f},
        {"grass, mature", 12, 0, 1, 3, 1.0f, 14.0f, 100.0f * 0.1f * 0.4f * 0.1f * 0.8f + 14.0f},
        {"grass, frost", 11, 0, 1, 3, 0.5f, -2.0f, 0.0f},
        {"crop", 1, 0, 1, 3, 0.5f, 14.0f, 100.0f * 0.025f * hCrop},
        {"crop, mature", 1, 0, 1, 3, 1.0f, 14.0f, 100.0f * 0.025f * 0.1f},
        {"trees", 1, 0, 6, 3, 0.2f, 14.0f, 100.0f * 0.001f * 0.4f},
        {"trees, wheat", 2, 0, 6, 3, 0.2f, 14.0f, 100.0f * 0.001f * 2.5f},
        {"trees, mid season", 2, 0, 6, 3, 0.5f, 14.0f, 100.0f * 0.001f * 4.0f / 6.0f},
        {"trees, grass", 11, 0, 6, 3, 0.5f, 14.0f, 100.0f * 0.001f * 0.4f},
    };
    for (const Case& c : cases) {
        auto m = NewField();
        // Day 73 matters only to grass.
        m->julianDay = 73;
        m->cropType[1] = c.type;
        m->floodOn = c.floodOn;
        m->landUse = c.landUse;
        m->layerTexture[1] = c.texture;
        m->cropGrowthIndex[1] = c.g;
        m->dayTMean = c.tMean;
        m->cropRootC[1] = 100.0f;
        m->cropDayCount[1] = 50;
        m->cropGrowingDays[1] = 100;
        m->RootExudation(1);
        EXPECT_NEAR(m->cropRootRespiration[1], c.respiration, 1e-4f) << c.what;
    }
}

// Exudate is root C x 0.2 x stage factor x 0.2 x 0.3, spread over the three layers: stage 1 for a
// young annual, (1 - 0.5 x 0.8) x 0.25 = 0.15 for an old one and 0.2 for a perennial; wet soil or
// no roots releases nothing.
TEST(CropRootExudation, ReleasesDocEvenlyOverTheProfile) {
    struct Case {
        const char* what;
        int perennial;
        float lastGrowthIndex;
        int wetEvent;
        float rootC;
        float exudate;
    };
    const Case cases[] = {
        {"young annual", 0, 0.3f, 0, 100.0f, 100.0f * 0.2f * 1.0f * 0.2f * 0.3f},
        {"old annual", 0, 0.8f, 0, 100.0f, 100.0f * 0.2f * 0.15f * 0.2f * 0.3f},
        {"perennial", 1, 0.8f, 0, 100.0f, 100.0f * 0.2f * 0.2f * 0.2f * 0.3f},
        {"wet soil", 0, 0.3f, 1, 100.0f, 0.0f},
        {"no roots", 0, 0.3f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewField();
        m->cropType[1] = 1;
        m->cropDayCount[1] = 30;
        m->cropGrowingDays[1] = 100;
        m->cropPerennial[1] = c.perennial;
        m->lastGrowthIndex = c.lastGrowthIndex;
        m->wetEvent = c.wetEvent;
        m->cropRootC[1] = c.rootC;
        // Starting DOC in layer 1 shows the exudate is added to it.
        m->layerDOC[1] = 1.0f;
        m->RootExudation(1);
        EXPECT_NEAR(m->dayRootExudateC, c.exudate, 1e-5f) << c.what;
        EXPECT_NEAR(m->dayDOCProduced, c.exudate, 1e-5f) << c.what;
        EXPECT_NEAR(m->layerDOC[1], 1.0f + c.exudate / 3.0f, 1e-5f) << c.what;
        EXPECT_NEAR(m->layerDOC[3], c.exudate / 3.0f, 1e-5f) << c.what;
        // Layer 4 is outside the three-layer profile.
        EXPECT_FLOAT_EQ(m->layerDOC[4], 0.0f);
        EXPECT_FLOAT_EQ(m->cropRootC[1], c.rootC);  // the exudate is not taken from the roots
    }
}

// Two young crops with 100 and 50 root C release 1.2 and 0.6, which add up in the day totals; each
// layer gains 1.8 / 3 = 0.6.
TEST(CropRootExudation, AddsUpOverTheCrops) {
    auto m = NewField();
    m->cropCount = 2;
    for (int i = 1; i <= 2; ++i) {
        m->cropType[i] = 1;
        m->cropDayCount[i] = 30;
        m->cropGrowingDays[i] = 100;
    }
    m->cropRootC[1] = 100.0f;
    m->cropRootC[2] = 50.0f;
    m->RootExudation(1);
    m->RootExudation(2);
    EXPECT_NEAR(m->dayRootExudateC, 1.2f + 0.6f, 1e-5f);
    EXPECT_NEAR(m->dayDOCProduced, 1.8f, 1e-5f);
    EXPECT_NEAR(m->layerDOC[2], 0.6f, 1e-5f);
}

}  // namespace

namespace {

// Respiration of a growing crop, by hand: growth index 0.4, 20 degrees (f =
// 20 / 50 = 0.4); leaf, stem, root and grain C 1000, 800, 300 and 200, the
// day's growth 30, 20, 10 and 40 kg C/ha.
TEST(CropRespiration, GrowthAndMaintenanceByHand) {
    const vesk::CropOrgans organs{1000.0f, 800.0f, 300.0f, 200.0f};
    const vesk::CropOrgans growth{30.0f, 20.0f, 10.0f, 40.0f};
    struct Case {
        const char* what;
        int type, landUse;
        float leaf, stem, root;
    };
    const Case cases[] = {
        // Shoot by temperature: 1200 x 0.03 x 0.6 x 0.4 and 800 x 0.03 x 0.6 x 0.4;
        // roots pay 0.9 of their growth: 10 x 0.9 x 0.6 + 300 x 0.001.
        {"maize", 1, 1, 8.64f, 5.76f, 5.7f},
        {"a tree plantation's stems", 1, 6, 8.64f, 0.192f, 5.7f},  // 800 x 0.001 x 0.6 x 0.4
        // Grass pays 0.9 of every organ's growth: (40 + 30) x 0.9 x 0.6 + 1200 x 0.001.
        {"pasture", 12, 1, 39.0f, 11.6f, 5.7f},
        {"grass", 11, 1, 39.0f, 11.6f, 5.7f},
    };
    // Organs, growth, index and temperature are the same in every row, so only crop type and land
    // use vary, and the root result is 5.7 in each.
    for (const Case& c : cases) {
        const vesk::CropRespirationValues r = vesk::CropRespiration(c.type, c.landUse, 0.4f, 20.0f, organs, growth);
        EXPECT_NEAR(r.leaf, c.leaf, 1e-4f) << c.what;
        EXPECT_NEAR(r.stem, c.stem, 1e-5f) << c.what;
        EXPECT_NEAR(r.root, c.root, 1e-5f) << c.what;
    }
}

}  // namespace

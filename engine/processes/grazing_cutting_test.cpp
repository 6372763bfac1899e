#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model_class.h"

namespace {

constexpr float kTol = 1e-3f;

// Litter ratios 5 / 25 / 100 and humads 10; ten layers. Dairy cattle (kind 1)
// return 10 % of the eaten C in urine and 40 % in dung, 30 % of the N in
// urine and 50 % in dung; sheep (kind 4) 5 % / 30 % of C and 60 % / 20 % of N.
std::unique_ptr<modelClass> NewField() {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = 10;
    for (int l = 1; l <= 10; ++l) m->layerDepth[l] = 0.02f;
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    m->cnHumads = 10.0f;
    m->livestockCFraction3[1] = 0.1f;
    m->livestockCFraction4[1] = 0.4f;
    m->livestockNFraction3[1] = 0.3f;
    m->livestockNFraction4[1] = 0.5f;
    m->livestockCFraction3[4] = 0.05f;
    m->livestockCFraction4[4] = 0.3f;
    m->livestockNFraction3[4] = 0.6f;
    m->livestockNFraction4[4] = 0.2f;
    m->julianDay = 150;
    return m;
}

// Grazing event i from day 100 to 200, 8 hours a day, with `dairy` and `sheep`
// heads whose kind demands are given (kg C/ha/day).
void AddGrazingEvent(modelClass& m, int i, float dairy, float dairyDemand, float sheep, float sheepDemand,
                     float extraFeed, float feedCN, int excretaMode = 1) {
    m.grazingEventCount = std::max(m.grazingEventCount, i);
    m.grazingStartDay[i] = 100;
    m.grazingEndDay[i] = 200;
    m.grazingHeads[1][i] = dairy;
    m.grazingHeads[4][i] = sheep;
    m.grazingTotalHeads[i] = dairy + sheep;
    m.grazingHours[i] = 8.0f;
    m.grazingExtraFeed[i] = extraFeed;
    m.grazingFeedCN[i] = feedCN;
    m.grazingExcretaMode[i] = excretaMode;
    m.grazingKindFeedDemand[1][i] = dairyDemand;
    m.grazingKindFeedDemand[4][i] = sheepDemand;
    m.grazingFeedDemand[i] = dairyDemand + sheepDemand;
}

float SumKinds(const float* v) {
    float s = 0.0f;
    for (int k = 1; k <= vesk::kGrazingKinds; ++k) s += v[k];
    return s;
}

TEST(GrazingOrder, ExtraFeedThenCropsThenResidueVeryLabileFirst) {
    // 2 dairy heads with 10 kg C of extra feed each (20 on offer); crop 1 has
    // leaf 60 and stem 20, crop 2 grain 20 (100 in all); residue 30 / 40 / 50.
    struct Case {
        float demand;
        float feed, crop, residue;           // eaten of each
        float stubble0, stubble1, stubble2;  // residue left
    };
    const Case cases[] = {
        {15.0f, 15.0f, 0.0f, 0.0f, 30.0f, 40.0f, 50.0f},    // feed covers it
        {70.0f, 20.0f, 50.0f, 0.0f, 30.0f, 40.0f, 50.0f},   // crops half eaten
        {150.0f, 20.0f, 100.0f, 30.0f, 0.0f, 40.0f, 50.0f}, // crops bare, very labile residue
        {200.0f, 20.0f, 100.0f, 80.0f, 0.0f, 0.0f, 40.0f},  // into the resistant pool
        {500.0f, 20.0f, 100.0f, 120.0f, 0.0f, 0.0f, 0.0f},  // everything, still short
    };
    for (const Case& c : cases) {
        auto m = NewField();
        m->cropCount = 2;
        m->cropLeafC[1] = 60.0f;
        m->cropStemC[1] = 20.0f;
        m->cropGrainC[2] = 20.0f;
        m->cropN[1] = m->cropN[2] = 100.0f;
        m->stubbleC[0] = 30.0f;
        m->stubbleC[1] = 40.0f;
        m->stubbleC[2] = 50.0f;
        AddGrazingEvent(*m, 1, 2.0f, c.demand, 0.0f, 0.0f, 10.0f, 40.0f);

        EXPECT_EQ(m->ApplyGrazing(), 0);
        SCOPED_TRACE(c.demand);
        EXPECT_EQ(m->grazedToday, 1);
        EXPECT_NEAR(m->dayGrazedC, c.feed + c.crop + c.residue, kTol);
        const float share = 1.0f - c.crop / 100.0f;
        EXPECT_NEAR(m->cropLeafC[1], 60.0f * share, kTol);
        EXPECT_NEAR(m->cropStemC[1], 20.0f * share, kTol);
        EXPECT_NEAR(m->cropGrainC[2], 20.0f * share, kTol);
        EXPECT_NEAR(m->cropYrGrazedShootC[1], 80.0f * (1.0f - share), kTol);
        EXPECT_NEAR(m->cropYrGrazedGrainC[2], 20.0f * (1.0f - share), kTol);
        EXPECT_NEAR(m->stubbleC[0], c.stubble0, kTol);
        EXPECT_NEAR(m->stubbleC[1], c.stubble1, kTol);
        EXPECT_NEAR(m->stubbleC[2], c.stubble2, kTol);
        EXPECT_NEAR(m->yrGrazedStubbleC, c.residue, kTol);
        EXPECT_NEAR(m->grazeFoodDeficit, (c.crop + c.residue) / c.demand, 1e-5f);
        EXPECT_FLOAT_EQ(m->yrLivestockFeedDemand, c.demand);
        EXPECT_FLOAT_EQ(m->grazeDairyHeads, 2.0f);
        EXPECT_FLOAT_EQ(m->grazeHours, 8.0f);
    }
}

TEST(GrazingOrder, CropsGiveInProportionToWhatTheyOffer) {
    auto m = NewField();
    m->cropCount = 2;
    m->cropGrainC[1] = 100.0f;
    m->cropLeafC[1] = 100.0f;
    m->cropStemC[1] = 100.0f;
    m->cropLeafC[2] = 100.0f;
    m->cropN[1] = m->cropN[2] = 1000.0f;
    m->cropGrainCN[1] = m->cropLeafCN[1] = m->cropStemCN[1] = m->cropLeafCN[2] = 20.0f;
    AddGrazingEvent(*m, 1, 1.0f, 200.0f, 0.0f, 0.0f, 0.0f, 30.0f);
    m->ApplyGrazing();
    EXPECT_NEAR(m->cropYrGrazedGrainC[1] + m->cropYrGrazedShootC[1], 150.0f, kTol);
    EXPECT_NEAR(m->cropYrGrazedShootC[2], 50.0f, kTol);
    EXPECT_NEAR(m->cropGrainC[1], 50.0f, kTol);
    EXPECT_NEAR(m->cropLeafC[2], 50.0f, kTol);
    EXPECT_NEAR(m->grazeFoodDeficit, 1.0f, 1e-6f);
}

TEST(GrazingNitrogen, EatenNFollowsFeedOrganAndLitterRatios) {
    // Demand 200: feed 20 (C/N 40), all of the crops, then residue 30 / 40 / 10.
    auto m = NewField();
    m->cropCount = 2;
    m->cropLeafC[1] = 60.0f;
    m->cropStemC[1] = 20.0f;
    m->cropGrainC[2] = 20.0f;
    m->cropRootC[2] = 20.0f;  // not eaten
    m->cropLeafCN[1] = 20.0f;
    m->cropStemCN[1] = 50.0f;
    m->cropGrainCN[2] = 10.0f;
    m->cropN[1] = m->cropN[2] = 100.0f;
    m->cropP[1] = 4.0f;
    m->cropP[2] = 4.0f;
    m->stubbleC[0] = 30.0f;
    m->stubbleC[1] = 40.0f;
    m->stubbleC[2] = 50.0f;
    AddGrazingEvent(*m, 1, 2.0f, 200.0f, 0.0f, 0.0f, 10.0f, 40.0f);
    m->ApplyGrazing();
    // 20/40 + (60/20 + 20/50) + 20/10 + (30/5 + 40/25 + 10/100)
    EXPECT_NEAR(m->dayGrazedN, 0.5f + 3.4f + 2.0f + 7.7f, kTol);
    EXPECT_NEAR(m->cropN[1], 96.6f, kTol);
    EXPECT_NEAR(m->cropN[2], 98.0f, kTol);
    // P goes with the eaten C, its share by C of the crop's P: crop 2 loses
    // half of its 4 kg P/ha with its grain, crop 1 (no roots) all of it.
    EXPECT_NEAR(m->cropP[2], 2.0f, kTol);
    EXPECT_FLOAT_EQ(m->cropP[1], 0.0f);
}

TEST(GrazingNitrogen, CropNNeverFallsBelowZeroAndNoMoreIsEatenThanItHeld) {
    auto m = NewField();
    m->cropCount = 1;
    m->cropLeafC[1] = 100.0f;
    m->cropLeafCN[1] = 10.0f;  // 10 kg N in the leaves by ratio, but the crop holds 4
    m->cropN[1] = 4.0f;
    AddGrazingEvent(*m, 1, 1.0f, 100.0f, 0.0f, 0.0f, 0.0f, 30.0f);
    m->ApplyGrazing();
    EXPECT_FLOAT_EQ(m->cropN[1], 0.0f);
    EXPECT_NEAR(m->dayGrazedN, 4.0f, 1e-5f);
}

// 1000 kg C of leaves at C/N 20 (50 kg N), eaten by 60 % dairy and 40 % sheep demand.
std::unique_ptr<modelClass> LeafPasture(int excretaMode) {
    auto m = NewField();
    m->cropCount = 1;
    m->cropLeafC[1] = 1000.0f;
    m->cropLeafCN[1] = 20.0f;
    m->cropN[1] = 200.0f;
    AddGrazingEvent(*m, 1, 2.0f, 600.0f, 4.0f, 400.0f, 0.0f, 30.0f, excretaMode);
    return m;
}

TEST(GrazingExcreta, SplitsByKindAndPutsUrineAndDungIntoTheTopLayer) {
    auto m = LeafPasture(1);
    m->ApplyGrazing();
    // Dairy: C 600, N 30. Sheep: C 400, N 20.
    EXPECT_NEAR(m->dayUrineC[1], 60.0f, kTol);
    EXPECT_NEAR(m->dayUrineN[1], 9.0f, kTol);
    EXPECT_NEAR(m->dayDungC[1], 240.0f, kTol);
    EXPECT_NEAR(m->dayDungN[1], 15.0f, kTol);
    EXPECT_NEAR(m->dayDungP[1], 24.0f * 0.347f, kTol);
    EXPECT_NEAR(m->dayUrineC[4], 20.0f, kTol);
    EXPECT_NEAR(m->dayUrineN[4], 12.0f, kTol);
    EXPECT_NEAR(m->dayDungC[4], 120.0f, kTol);
    EXPECT_NEAR(m->dayDungN[4], 4.0f, kTol);
    EXPECT_NEAR(m->dayDungP[4], 16.0f * 0.3f, kTol);
    for (int k : {2, 3, 5}) EXPECT_EQ(m->dayDungC[k], 0.0f) << k;

    EXPECT_NEAR(m->yrGrazingUrineC, 80.0f, kTol);
    EXPECT_NEAR(m->yrGrazingUrineN, 21.0f, kTol);
    EXPECT_NEAR(m->yrGrazingDungC, 360.0f, kTol);
    EXPECT_NEAR(m->yrGrazingDungN, 19.0f, kTol);
    EXPECT_NEAR(m->yrGrazingP, 8.328f + 4.8f, kTol);
    EXPECT_NEAR(m->yrManureC, 440.0f, kTol);

    // Urine to DOC and urea.
    EXPECT_NEAR(m->layerDOC[1], 80.0f, kTol);
    EXPECT_NEAR(m->dayDOCProduced, 80.0f, kTol);
    EXPECT_NEAR(m->layerUrea[1], 21.0f, kTol);
    // Dairy dung N 15: humads N 0.5 x 10 x 1 = 5, C 50; the other 190 C at
    // C/N 19 gives labile (10 - 38) / (0.04 - 0.2) = 175 and very labile 15.
    // Sheep dung N 4: no humads; 120 C at C/N 30 gives resistant
    // 120 x (1/30 - 1/25) / (1/100 - 1/25) = 26.667 and labile 93.333.
    EXPECT_NEAR(m->layerResistantHumadsC[1], 50.0f, kTol);
    EXPECT_NEAR(m->layerVeryLabileLitterC[1], 15.0f, 0.01f);
    EXPECT_NEAR(m->layerLabileLitterC[1], 175.0f + 93.3333f, 0.01f);
    EXPECT_NEAR(m->layerResistantLitterC[1], 26.6667f, 0.01f);
    EXPECT_NEAR(m->layerOrganicP[1], 8.328f + 4.8f, kTol);
    EXPECT_FLOAT_EQ(m->manureHumadsC, 0.0f);  // the last split was the sheep's
    // All excreted N reaches the soil: 24 (dairy) + 16 (sheep).
    EXPECT_NEAR(m->dayManureN, 40.0f, 0.01f);
    EXPECT_NEAR(m->yrManureN, 40.0f, 0.01f);
    // And all excreted C: urine, litter and humads.
    const float soilC = m->layerDOC[1] + m->layerVeryLabileLitterC[1] + m->layerLabileLitterC[1] +
                        m->layerResistantLitterC[1] + m->layerResistantHumadsC[1];
    EXPECT_NEAR(soilC, 440.0f, 0.01f);
}

TEST(GrazingExcreta, OffFieldExcretaAreReportedButNotFieldManure) {
    auto m = LeafPasture(2);
    m->ApplyGrazing();
    EXPECT_NEAR(SumKinds(m->dayUrineC), 80.0f, kTol);
    EXPECT_NEAR(SumKinds(m->dayDungN), 19.0f, kTol);
    EXPECT_NEAR(m->yrGrazingDungC, 360.0f, kTol);
    EXPECT_NEAR(m->yrGrazingUrineN, 21.0f, kTol);
    EXPECT_FLOAT_EQ(m->yrManureC, 0.0f);
    EXPECT_FLOAT_EQ(m->yrManureN, 0.0f);
    EXPECT_FLOAT_EQ(m->dayManureN, 0.0f);
    EXPECT_FLOAT_EQ(m->layerDOC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerUrea[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerLabileLitterC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerOrganicP[1], 0.0f);
}

TEST(GrazingExcreta, DungTooPoorInCarbonForItsHumadsShareCreatesNoCarbon) {
    // Dung C 40 with N 20: the humads share would need 100 kg C. All 40 go to
    // humads (4 kg N); the other 16 kg N become ammonium.
    auto m = NewField();
    m->cropCount = 1;
    m->cropLeafC[1] = 100.0f;
    m->cropLeafCN[1] = 2.5f;
    m->cropN[1] = 100.0f;
    m->livestockCFraction3[1] = 0.0f;
    m->livestockNFraction3[1] = 0.0f;
    m->livestockNFraction4[1] = 0.5f;
    AddGrazingEvent(*m, 1, 1.0f, 100.0f, 0.0f, 0.0f, 0.0f, 30.0f);
    m->ApplyGrazing();
    EXPECT_NEAR(m->manureHumadsC, 40.0f, kTol);
    EXPECT_NEAR(m->layerResistantHumadsC[1], 40.0f, kTol);
    EXPECT_NEAR(m->layerVeryLabileLitterC[1] + m->layerLabileLitterC[1] + m->layerResistantLitterC[1], 0.0f, kTol);
    EXPECT_NEAR(m->layerNH4[1], 16.0f, kTol);
    EXPECT_NEAR(m->dayManureN, 20.0f, kTol);
}

TEST(GrazingExcreta, NitrogenRichDungCountsTheAmmoniumItsLitterCannotHold) {
    // 100 kg C of leaves at C/N 4 (25 kg N) eaten: dung C 40 and N 9, too
    // little N for humads. At C/N 4.44 the litter is all very labile (8 kg N);
    // the other 1 kg N becomes ammonium, and all 9 count as manure N.
    auto m = NewField();
    m->cropCount = 1;
    m->cropLeafC[1] = 100.0f;
    m->cropLeafCN[1] = 4.0f;
    m->cropN[1] = 100.0f;
    m->livestockCFraction3[1] = 0.0f;
    m->livestockNFraction3[1] = 0.0f;
    m->livestockCFraction4[1] = 0.4f;
    m->livestockNFraction4[1] = 0.36f;
    AddGrazingEvent(*m, 1, 1.0f, 100.0f, 0.0f, 0.0f, 0.0f, 30.0f);
    m->ApplyGrazing();
    EXPECT_NEAR(m->layerVeryLabileLitterC[1], 40.0f, kTol);
    EXPECT_NEAR(m->layerNH4[1], 1.0f, kTol);
    EXPECT_NEAR(m->dayManureN, 9.0f, kTol);
    EXPECT_NEAR(m->yrManureN, 9.0f, kTol);
}

TEST(GrazingExcreta, SameDayEventsEachExcreteTheirOwnIntake) {
    auto m = NewField();
    AddGrazingEvent(*m, 1, 1.0f, 10.0f, 0.0f, 0.0f, 10.0f, 40.0f);  // dairy eat 10 C, 0.25 N
    AddGrazingEvent(*m, 2, 0.0f, 0.0f, 2.0f, 10.0f, 5.0f, 20.0f);   // sheep eat 10 C, 0.5 N
    m->ApplyGrazing();
    EXPECT_NEAR(m->dayGrazedC, 20.0f, kTol);
    EXPECT_NEAR(m->dayGrazedN, 0.75f, 1e-5f);
    EXPECT_NEAR(m->dayUrineC[1], 1.0f, 1e-5f);
    EXPECT_NEAR(m->dayDungC[1], 4.0f, 1e-5f);
    EXPECT_NEAR(m->dayDungN[1], 0.125f, 1e-6f);
    EXPECT_NEAR(m->dayUrineC[4], 0.5f, 1e-5f);
    EXPECT_NEAR(m->dayDungC[4], 3.0f, 1e-5f);
    EXPECT_NEAR(m->dayUrineN[4], 0.3f, 1e-6f);
    EXPECT_NEAR(m->yrGrazingUrineC, 1.5f, 1e-5f);
    EXPECT_NEAR(m->yrManureC, 8.5f, 1e-4f);
    EXPECT_FLOAT_EQ(m->yrLivestockFeedDemand, 20.0f);
}

TEST(GrazingEvents, IdleEventsDoNothing) {
    struct Case {
        const char* what;
        int day;
        float heads, hours;
    };
    const Case cases[] = {
        {"before the start", 99, 2.0f, 8.0f},
        {"after the end", 201, 2.0f, 8.0f},
        {"no heads", 150, 0.0f, 8.0f},
        {"no hours", 150, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewField();
        m->cropCount = 1;
        m->cropLeafC[1] = 100.0f;
        AddGrazingEvent(*m, 1, c.heads, 50.0f, 0.0f, 0.0f, 20.0f, 30.0f);
        m->grazingHours[1] = c.hours;
        m->julianDay = c.day;
        m->ApplyGrazing();
        EXPECT_EQ(m->grazedToday, 0) << c.what;
        EXPECT_FLOAT_EQ(m->cropLeafC[1], 100.0f) << c.what;
        EXPECT_FLOAT_EQ(m->yrLivestockFeedDemand, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(m->grazingExtraFeed[1], 20.0f) << c.what;
    }
}

TEST(GrazingEvents, ExtraFeedIsCappedAt15AndTheCapIsKept) {
    auto m = NewField();
    AddGrazingEvent(*m, 1, 1.0f, 100.0f, 0.0f, 0.0f, 20.0f, 30.0f);
    m->ApplyGrazing();
    EXPECT_FLOAT_EQ(m->grazingExtraFeed[1], 15.0f);
    EXPECT_NEAR(m->dayGrazedC, 15.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m->grazeFoodDeficit, 0.0f);
}

TEST(GrazingEvents, ZeroDemandEatsNothingAndReturnsNothing) {
    auto m = NewField();
    m->cropCount = 1;
    m->cropLeafC[1] = 100.0f;
    AddGrazingEvent(*m, 1, 1.0f, 0.0f, 0.0f, 0.0f, 5.0f, 30.0f);
    m->ApplyGrazing();
    EXPECT_EQ(m->grazedToday, 1);
    EXPECT_FLOAT_EQ(m->grazeFoodDeficit, 1.0f);
    EXPECT_FLOAT_EQ(m->dayGrazedC, 0.0f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 100.0f);
    EXPECT_FLOAT_EQ(SumKinds(m->dayDungC), 0.0f);
    EXPECT_FALSE(std::isnan(m->yrManureN));
}

// Crop 1: grain 100 (C/N 10), leaf 80 (20), stem 60 (30), root 40 (40); N 100.
std::unique_ptr<modelClass> CutField() {
    auto m = NewField();
    m->cropCount = 2;
    m->cropGrainC[1] = 100.0f;
    m->cropLeafC[1] = 80.0f;
    m->cropStemC[1] = 60.0f;
    m->cropRootC[1] = 40.0f;
    m->cropGrainCN[1] = 10.0f;
    m->cropLeafCN[1] = 20.0f;
    m->cropStemCN[1] = 30.0f;
    m->cropRootCN[1] = 40.0f;
    m->cropN[1] = 100.0f;
    m->cropLeafC[2] = 80.0f;
    m->cutEventCount = 1;
    m->cutDay[1] = 150;
    m->cutFraction[1] = 0.5f;
    return m;
}

TEST(PlantCut, EachPartCodeCutsItsOrgansOfTheFirstCrop) {
    struct Case {
        int part;
        bool grain, leaf, stem, root;
    };
    const Case cases[] = {
        {0, false, false, false, false}, {1, true, false, false, false},  {2, false, true, false, false},
        {3, false, false, true, false},  {4, false, false, false, true},   {5, true, true, false, false},
        {6, true, true, true, false},    {7, true, true, true, true},     {8, false, true, true, false},
        {9, false, false, false, false}, {-1, false, false, false, false},
    };
    for (const Case& c : cases) {
        auto m = CutField();
        m->cutPart[1] = c.part;
        EXPECT_EQ(m->ApplyPlantCut(), 0);
        SCOPED_TRACE(c.part);
        const float g = c.grain ? 50.0f : 0.0f;
        const float l = c.leaf ? 40.0f : 0.0f;
        const float s = c.stem ? 30.0f : 0.0f;
        const float r = c.root ? 20.0f : 0.0f;
        EXPECT_FLOAT_EQ(m->cropGrainC[1], 100.0f - g);
        EXPECT_FLOAT_EQ(m->cropLeafC[1], 80.0f - l);
        EXPECT_FLOAT_EQ(m->cropStemC[1], 60.0f - s);
        EXPECT_FLOAT_EQ(m->cropRootC[1], 40.0f - r);
        EXPECT_FLOAT_EQ(m->dayCutC, g + l + s + r);
        EXPECT_FLOAT_EQ(m->cropYrFruitCut[1], g);
        EXPECT_FLOAT_EQ(m->cropYrLeafCut[1], l);
        EXPECT_FLOAT_EQ(m->cropYrStemCut[1], s);
        EXPECT_FLOAT_EQ(m->cropYrRootCut[1], r);
        EXPECT_NEAR(m->cropN[1], 100.0f - (g / 10.0f + l / 20.0f + s / 30.0f + r / 40.0f), 1e-4f);
        EXPECT_FLOAT_EQ(m->cropLeafC[2], 80.0f);  // other crops are untouched
    }
}

TEST(PlantCut, CropNeverGoesNegativeAndOnlyTheEventDayCuts) {
    auto m = CutField();
    m->cutPart[1] = 7;
    m->cutFraction[1] = 1.0f;
    m->cropN[1] = 2.0f;
    m->julianDay = 149;
    m->ApplyPlantCut();
    EXPECT_FLOAT_EQ(m->cropGrainC[1], 100.0f);
    m->julianDay = 150;
    m->ApplyPlantCut();
    EXPECT_FLOAT_EQ(m->cropN[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropGrainC[1] + m->cropLeafC[1] + m->cropStemC[1] + m->cropRootC[1], 0.0f);
}

TEST(PlantCut, SameDayEventsAddToTheDaysCut) {
    auto m = CutField();
    m->cutEventCount = 2;
    m->cutPart[1] = 1;
    m->cutDay[2] = 150;
    m->cutPart[2] = 2;
    m->cutFraction[2] = 0.25f;
    m->ApplyPlantCut();
    EXPECT_FLOAT_EQ(m->dayCutC, 50.0f + 20.0f);
}

TEST(PlantCut, TreePlantationRestartsItsStandAge) {
    for (int landUse : {1, 6}) {
        auto m = CutField();
        m->cutPart[1] = 6;
        m->landUse = landUse;
        m->perennialAge = 7;
        m->ApplyPlantCut();
        EXPECT_EQ(m->perennialAge, landUse == 6 ? 0 : 7) << landUse;
    }
}

}  // namespace

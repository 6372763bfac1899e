#include <gtest/gtest.h>

#include <memory>

#include "model_class.h"

namespace {

using Model = std::unique_ptr<modelClass>;

// Litter pool ratios 5, 25 and 100: litter at C/N 25 goes wholly to the
// labile pool, at 100 wholly to the resistant pool.
void SetLitterRatios(modelClass& m) {
    m.cnVeryLabileLitter = 5.0f;
    m.cnLabileLitter = 25.0f;
    m.cnResistantLitter = 100.0f;
}

float SumOver(const float* values, int first, int last) {
    float sum = 0.0f;
    for (int l = first; l <= last; ++l) sum += values[l];
    return sum;
}

// A perennial pasture in slot 1 of a 12-layer profile: shoot organs at C/N 25,
// roots at 100.
Model PastureModel(int layers = 12) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    SetLitterRatios(*m);
    m->layerCount = layers;
    m->cropCount = 1;
    m->cropType[1] = 12;
    m->cropPerennial[1] = 1;
    m->cropLeafC[1] = 1000.0f;
    m->cropStemC[1] = 500.0f;
    m->cropRootC[1] = 400.0f;
    m->cropGrainC[1] = 100.0f;
    m->cropLeafCN[1] = 25.0f;
    m->cropStemCN[1] = 25.0f;
    m->cropGrainCN[1] = 25.0f;
    m->cropRootCN[1] = 100.0f;
    m->cropN[1] = 80.0f;
    m->cropP[1] = 0.4f;
    m->julianDay = 200;
    m->dayTMin = -1.0f;
    m->dayTMean = 3.0f;
    return m;
}

TEST(CropSenescence, ShedsByCropSeasonAndFrost) {
    struct Case {
        const char* name;
        int type, perennial, landUse, day;
        float tMin, tMean;
        float leaf, stem, root, grain;  // expected daily fractions
    };
    const Case cases[] = {
        {"warm summer day: nothing", 12, 1, 0, 200, 2.0f, 10.0f, 0, 0, 0, 0},
        {"frosty summer day, pasture above 0 mean", 12, 1, 0, 200, -1.0f, 3.0f, 0.01f, 0.01f, 0.002f, 0.01f},
        {"frosty spring day, pasture below 0 mean", 12, 1, 0, 100, -1.0f, -1.0f, 0.02f, 0.02f, 0.004f, 0.02f},
        {"pasture in early summer", 12, 1, 0, 170, -1.0f, 3.0f, 0, 0, 0, 0},
        {"pasture late in the year, warm", 12, 1, 0, 320, 2.0f, 5.0f, 0.01f, 0.01f, 0.002f, 0.01f},
        {"annual type 12 sheds nothing", 12, 0, 0, 320, -1.0f, 3.0f, 0, 0, 0, 0},
        {"grass after day 300", 11, 0, 0, 301, 1.0f, 3.0f, 0.1f, 0.1f, 0.1f, 0.1f},
        {"grass after day 300, frozen", 11, 0, 0, 310, -3.0f, -2.0f, 0.2f, 0.2f, 0.2f, 0.2f},
        {"grass before day 300", 11, 0, 0, 250, -1.0f, 3.0f, 0, 0, 0, 0},
        {"type 62 perennial, frozen", 62, 1, 0, 320, -3.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
        {"type 62 perennial, mild", 62, 1, 0, 320, -3.0f, 1.0f, 0.1f, 0.1f, 0.1f, 0.1f},
        {"type 62 annual", 62, 0, 0, 320, -3.0f, 1.0f, 0, 0, 0, 0},
        {"type 59 perennial on day 300", 59, 1, 0, 300, -1.0f, 1.0f, 0.1f, 0.1f, 0.1f, 0.1f},
        {"type 52 from day 150", 52, 0, 0, 200, -1.0f, 1.0f, 0.05f, 0.05f, 0.05f, 0.05f},
        {"type 58 before day 150", 58, 0, 0, 149, -1.0f, 1.0f, 0, 0, 0, 0},
        {"other crop", 1, 0, 0, 330, -1.0f, 1.0f, 0, 0, 0, 0},
        // stem: 0.0005 x perennialAge 4 x 0.015
        {"tree plantation", 1, 0, 6, 330, -1.0f, 1.0f, 0.15f, 0.00003f, 0.003f, 0.15f},
    };
    for (const Case& c : cases) {
        auto m = PastureModel();
        m->cropType[1] = c.type;
        m->cropPerennial[1] = c.perennial;
        m->landUse = c.landUse;
        m->perennialAge = 4;
        m->julianDay = c.day;
        m->dayTMin = c.tMin;
        m->dayTMean = c.tMean;
        m->CropSenescence(1);
        EXPECT_NEAR(m->cropLeafC[1], 1000.0f * (1.0f - c.leaf), 1e-3f) << c.name;
        EXPECT_NEAR(m->cropStemC[1], 500.0f * (1.0f - c.stem), 1e-3f) << c.name;
        EXPECT_NEAR(m->cropRootC[1], 400.0f * (1.0f - c.root), 1e-3f) << c.name;
        EXPECT_NEAR(m->cropGrainC[1], 100.0f * (1.0f - c.grain), 1e-3f) << c.name;
        EXPECT_NEAR(m->cropDayShootSenesA[1], 1000.0f * c.leaf, 1e-3f) << c.name;
        EXPECT_NEAR(m->cropDayShootSenesB[1], 500.0f * c.stem, 1e-3f) << c.name;
        EXPECT_NEAR(m->cropDayRootSenes[1], 400.0f * c.root, 1e-3f) << c.name;
        EXPECT_NEAR(m->cropDayGrainSenes[1], 100.0f * c.grain, 1e-3f) << c.name;
        if (c.leaf == 0.0f) {
            EXPECT_EQ(m->cropN[1], 80.0f) << c.name;
        }
    }
}

TEST(CropSenescence, CropNFollowsTheRemainingCarbonOnce) {
    auto m = PastureModel();
    m->CropSenescence(1);
    // 990 / 25 + 495 / 25 + 99 / 25 + 399.2 / 100; the shed N is not taken off again.
    EXPECT_NEAR(m->cropLeafN[1], 39.6f, 1e-4f);
    EXPECT_NEAR(m->cropStemN[1], 19.8f, 1e-4f);
    EXPECT_NEAR(m->cropGrainN[1], 3.96f, 1e-4f);
    EXPECT_NEAR(m->cropRootN[1], 3.992f, 1e-4f);
    EXPECT_NEAR(m->cropN[1], 67.352f, 1e-4f);
    EXPECT_NEAR(m->cropTotalC[1], 990.0f + 495.0f + 399.2f + 99.0f, 1e-3f);
}

TEST(CropSenescence, ShootLitterGoesToTheTopLayerAndRootsThroughTheProfile) {
    auto m = PastureModel();
    m->CropSenescence(1);
    // Shoot: 10 + 5 + 1 kg C/ha at C/N 25, all labile litter of layer 1.
    EXPECT_NEAR(m->layerLabileLitterC[1], 16.0f, 1e-4f);
    // Litter P is its share by C of the 0.4 kg P/ha in the crop's 2000 kg C/ha:
    // 0.0032 with the shoot litter, 0.00016 with the roots; the crop gives it up.
    EXPECT_NEAR(m->layerOrganicP[1], 0.0032f + 0.00016f * 0.5f / 3.0f, 1e-7f);
    EXPECT_NEAR(m->cropP[1], 0.4f - 0.0032f - 0.00016f, 1e-7f);
    EXPECT_NEAR(m->yrShootLitterC, 16.0f, 1e-4f);
    EXPECT_NEAR(m->yrShootLitterN, 0.64f, 1e-5f);
    // Roots: 0.8 kg C/ha at C/N 100, resistant litter by depth.
    for (int l = 1; l <= 3; ++l) EXPECT_NEAR(m->layerResistantLitterC[l], 0.8f * 0.5f / 3.0f, 1e-6f) << l;
    for (int l = 4; l <= 6; ++l) EXPECT_NEAR(m->layerResistantLitterC[l], 0.8f * 0.4f / 3.0f, 1e-6f) << l;
    for (int l = 7; l <= 12; ++l) EXPECT_NEAR(m->layerResistantLitterC[l], 0.8f * 0.1f / 6.0f, 1e-6f) << l;
    EXPECT_EQ(m->layerResistantLitterC[13], 0.0f);
    EXPECT_NEAR(m->layerOrganicP[12], 0.00016f * 0.1f / 6.0f, 1e-9f);
    EXPECT_NEAR(m->yrRootLitterC, 0.8f, 1e-5f);
    EXPECT_NEAR(m->yrRootLitterN, 0.008f, 1e-7f);
    EXPECT_NEAR(m->dayLitterC, 16.8f, 1e-4f);
    EXPECT_NEAR(m->dayCropLitterN, 0.648f, 1e-5f);
}

TEST(CropSenescence, RootLitterNIsTheNTheSoilReceives) {
    // 0.8 kg C/ha of roots shed today. Between the pool ratios the pools hold
    // the roots' own N. Roots poorer than the resistant pool (C/N 200) enter
    // it at its ratio 100, taking the 0.004 kg N/ha that ratio asks beyond
    // their own from layer 1's mineral N; without mineral N there, half of
    // their C is respired instead. Roots richer than the very labile pool
    // (C/N 4) fill it at ratio 5 and leave the rest of their N as ammonium of
    // layer 1. Either way the soil receives the roots' own N.
    struct Case {
        float rootCN;
        float topNH4;     // layer 1's ammonium before, kg N/ha
        float resistant;  // kg C/ha of resistant litter the roots make
    };
    const Case cases[] = {{50.0f, 1.0f, 0.8f * 2 / 3}, {200.0f, 1.0f, 0.8f}, {200.0f, 0.0f, 0.4f}, {4.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "C/N " << c.rootCN << ", NH4 " << c.topNH4);
        auto m = PastureModel();
        m->cropRootCN[1] = c.rootCN;
        m->layerNH4[1] = c.topNH4;
        m->CropSenescence(1);
        const float rootN = 0.8f / c.rootCN;
        EXPECT_NEAR(SumOver(m->layerResistantLitterC, 1, m->layerCount), c.resistant, 1e-6f);
        EXPECT_NEAR(m->yrRootLitterN, rootN, 1e-6f);
        EXPECT_NEAR(m->dayCropLitterN, 0.64f + rootN, 1e-5f);
        double soilN = m->layerNH4[1] + m->layerNO3[1] - c.topNH4;
        for (int l = 1; l <= m->layerCount; ++l) {
            soilN += m->layerVeryLabileLitterC[l] / 5.0 + m->layerLabileLitterC[l] / 25.0 +
                     m->layerResistantLitterC[l] / 100.0;
        }
        EXPECT_NEAR(soilN, m->dayCropLitterN, 1e-5);
        // The C the roots' N cannot hold is respired in the layers, and counted as root litter C.
        double respired = 0.0;
        for (int l = 1; l <= m->layerCount; ++l) respired += m->layerCO2[l];
        EXPECT_NEAR(respired, c.topNH4 > 0.0f || c.rootCN < 100.0f ? 0.0 : 0.4, 1e-6);
        EXPECT_NEAR(m->yrRootLitterC, 0.8f, 1e-6f);
    }
}

TEST(CropSenescence, ShallowProfileKeepsAllRootLitterInItsLayers) {
    struct Case {
        int layers;
        float deepest;  // share of the root loss in the deepest layer
    };
    const Case cases[] = {
        {5, 0.4f / 3.0f + 0.4f / 3.0f + 0.1f},
        {6, 0.4f / 3.0f + 0.1f},
        {7, 0.1f},
        {2, 0.5f / 3.0f + 0.5f / 3.0f + 0.4f + 0.1f},
    };
    for (const Case& c : cases) {
        auto m = PastureModel(c.layers);
        m->CropSenescence(1);
        EXPECT_NEAR(SumOver(m->layerResistantLitterC, 1, c.layers), 0.8f, 1e-5f) << c.layers;
        EXPECT_NEAR(m->layerResistantLitterC[c.layers], 0.8f * c.deepest, 1e-5f) << c.layers;
        // The facility compartments above the profile receive nothing.
        EXPECT_EQ(SumOver(m->layerResistantLitterC, c.layers + 1, c.layers + vesk::kFacilityCompartments), 0.0f)
            << c.layers;
        EXPECT_NEAR(m->dayLitterC, 16.8f, 1e-4f) << c.layers;
    }
}

TEST(CropSenescence, NotSheddingLeavesTheCropAlone) {
    auto m = PastureModel();
    m->cropType[1] = 1;
    m->cropPerennial[1] = 0;
    m->cropDayShootSenesA[1] = 7.0f;
    m->CropSenescence(1);
    EXPECT_EQ(m->cropDayShootSenesA[1], 0.0f);
    EXPECT_EQ(m->dayLitterC, 0.0f);
    EXPECT_EQ(m->cropN[1], 80.0f);
    EXPECT_FLOAT_EQ(m->cropTotalC[1], 2000.0f);
}

// A grain crop (grain fraction 0.4) in slot 1 at the end of its season: the
// straw share 0.2 stays as stubble, organs at C/N 25 (labile litter).
Model HarvestModel(int layers = 12) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    SetLitterRatios(*m);
    m->layerCount = layers;
    m->cropCount = 1;
    m->julianDay = 250;
    m->cropType[1] = 3;
    m->cropDayCount[1] = 121;
    m->cropGrowingDays[1] = 120;
    m->cropGrainFraction[1] = 0.4f;
    m->cropResidueFraction[1] = 0.2f;
    m->cropLeafC[1] = 1000.0f;
    m->cropStemC[1] = 500.0f;
    m->cropGrainC[1] = 800.0f;
    m->cropRootC[1] = 300.0f;
    m->cropLeafN[1] = 40.0f;
    m->cropStemN[1] = 20.0f;
    m->cropGrainN[1] = 32.0f;
    m->cropRootN[1] = 12.0f;
    m->cropN[1] = 104.0f;
    m->cropLeafCN[1] = 25.0f;
    m->cropRootCN[1] = 25.0f;
    m->cropP[1] = 2.6f;  // 1 kg P in every 1000 kg C/ha of the crop
    m->cropLAI[1] = 3.0f;
    m->cropGrowing[1] = 1;
    m->cropGrowthIndex[1] = 1.0f;
    m->cropTotalC[1] = 2600.0f;
    m->weatherDamageCap = 0.1f;
    m->paddyRice = 1;
    m->waterTableFlag = 1;
    m->wetEvent = 1;
    m->crop46Planted = 1;
    return m;
}

TEST(HarvestCrop, GrainCropLeavesStrawAndRoots) {
    auto m = HarvestModel();
    m->HarvestCrop(0, 1);
    EXPECT_EQ(m->cropHarvestDate[1], 250);
    EXPECT_EQ(m->cropYrGrainC[1], 800.0f);
    EXPECT_EQ(m->cropYrLeafC[1], 1000.0f);
    EXPECT_EQ(m->cropYrStemC[1], 500.0f);
    EXPECT_EQ(m->cropYrRootC[1], 300.0f);
    // 20 % of the leaf and stem C on the surface; the grain leaves the field.
    EXPECT_NEAR(m->stubbleC[1], 300.0f, 1e-3f);
    EXPECT_EQ(m->stubbleC[0], 0.0f);
    EXPECT_EQ(m->stubbleC[2], 0.0f);
    EXPECT_NEAR(m->stubbleP, 0.3f, 1e-6f);
    // Roots: 0.5 / 3 to each of layers 1-3, 0.4 / 3 to 4-6, 0.1 / 3 to 7-9.
    const float roots[] = {0.0f, 50.0f, 50.0f, 50.0f, 40.0f, 40.0f, 40.0f, 10.0f, 10.0f, 10.0f, 0.0f, 0.0f, 0.0f};
    for (int l = 1; l <= 12; ++l) {
        EXPECT_NEAR(m->layerLabileLitterC[l], roots[l], 1e-3f) << l;
        EXPECT_NEAR(m->layerOrganicP[l], roots[l] / 1000.0f, 1e-6f) << l;
    }
    // The rest of the crop's P leaves with the grain and the straw taken away.
    EXPECT_NEAR(m->cropP[1], 2.0f, 1e-5f);
    // Stubble is not litter until it is worked in.
    EXPECT_NEAR(m->dayLitterC, 300.0f, 1e-3f);
    EXPECT_NEAR(m->yrRootLitterC, 300.0f, 1e-3f);
    EXPECT_NEAR(m->dayCropLitterN, 12.0f, 1e-4f);
    EXPECT_NEAR(m->yrRootLitterN, 12.0f, 1e-4f);
    EXPECT_EQ(m->yrShootLitterC, 0.0f);
}

TEST(HarvestCrop, ClearsTheSlotForTheNextPlanting) {
    auto m = HarvestModel();
    m->HarvestCrop(0, 1);
    EXPECT_EQ(m->cropLAI[1], 0.0f);
    EXPECT_EQ(m->cropGrowing[1], 0);
    EXPECT_EQ(m->cropDayCount[1], 0);
    EXPECT_EQ(m->cropGrowthIndex[1], 0.0f);
    EXPECT_EQ(m->cropN[1], 0.0f);
    EXPECT_EQ(m->cropLeafC[1] + m->cropStemC[1] + m->cropGrainC[1] + m->cropRootC[1], 0.0f);
    EXPECT_EQ(m->cropLeafN[1] + m->cropStemN[1] + m->cropGrainN[1] + m->cropRootN[1], 0.0f);
    EXPECT_EQ(m->cropTotalC[1], 0.0f);
    EXPECT_EQ(m->weatherDamageCap, 1.0f);
    // Only rice and crop 46 drain the field.
    EXPECT_EQ(m->paddyRice, 1);
    EXPECT_EQ(m->wetEvent, 1);
}

TEST(HarvestCrop, ResidueByKindOfCrop) {
    struct Case {
        const char* name;
        int type, cover, regionRun;
        float grainFraction;
        float expectedStubble;
        bool yieldsSet;
    };
    const Case cases[] = {
        {"grain crop", 3, 0, 0, 0.4f, 300.0f, true},
        {"cover crop leaves all shoot C", 3, 1, 0, 0.4f, 2300.0f, true},
        {"non-grain crop leaves a share of all shoot C", 3, 0, 0, 0.02f, 460.0f, false},
        {"hay in a site run", 4, 0, 0, 0.02f, 460.0f, false},
        {"hay in a regional run", 4, 0, 1, 0.02f, 115.0f, false},
        {"type 5 hay in a regional run", 5, 0, 1, 0.02f, 115.0f, false},
    };
    for (const Case& c : cases) {
        auto m = HarvestModel();
        m->cropType[1] = c.type;
        m->cropCoverCrop[1] = c.cover;
        m->cropGrainFraction[1] = c.grainFraction;
        m->HarvestCrop(c.regionRun, 1);
        EXPECT_NEAR(m->stubbleC[0] + m->stubbleC[1] + m->stubbleC[2], c.expectedStubble, 1e-3f) << c.name;
        EXPECT_NEAR(m->stubbleP, c.expectedStubble / 1000.0f, 1e-5f) << c.name;
        EXPECT_EQ(m->cropYrGrainC[1], c.yieldsSet ? 800.0f : 0.0f) << c.name;
        EXPECT_NEAR(m->yrRootLitterC, 300.0f, 1e-3f) << c.name;
    }
}

TEST(HarvestCrop, AShallowProfileGivesItsBottomLayerTheDeeperRoots) {
    struct Case {
        int layers;
        float bottom;  // kg C/ha of the 300 kg C/ha of roots in the bottom layer
    };
    // Layer 5 takes its own 0.4 / 3 and the shares of layers 6 to 9.
    const Case cases[] = {{5, 300.0f * (2 * 0.4f / 3 + 0.1f)}, {9, 10.0f}, {1, 300.0f}};
    for (const Case& c : cases) {
        auto m = HarvestModel(c.layers);
        m->HarvestCrop(0, 1);
        EXPECT_NEAR(SumOver(m->layerLabileLitterC, 1, c.layers), 300.0f, 1e-3f) << c.layers;
        EXPECT_NEAR(m->layerLabileLitterC[c.layers], c.bottom, 1e-3f) << c.layers;
        EXPECT_NEAR(SumOver(m->layerOrganicP, 1, c.layers), 0.3f, 1e-6f) << c.layers;
        EXPECT_EQ(SumOver(m->layerLabileLitterC, c.layers + 1, c.layers + vesk::kFacilityCompartments), 0.0f)
            << c.layers;
        EXPECT_EQ(SumOver(m->layerOrganicP, c.layers + 1, c.layers + vesk::kFacilityCompartments), 0.0f)
            << c.layers;
        EXPECT_NEAR(m->dayLitterC, 300.0f, 1e-3f) << c.layers;
        EXPECT_NEAR(m->yrRootLitterN, 12.0f, 1e-4f) << c.layers;
    }
}

// Soil, surface residue and crop of a field, for its C, N and P budgets.
struct FieldStock {
    double soilC = 0, soilN = 0, soilP = 0, residueC = 0, residueN = 0, residueP = 0, cropP = 0;
};

FieldStock StockOf(const modelClass& m) {
    FieldStock s;
    for (int l = 1; l <= m.layerCount; ++l) {
        s.soilC += m.layerVeryLabileLitterC[l] + m.layerLabileLitterC[l] + m.layerResistantLitterC[l];
        s.soilN += m.layerVeryLabileLitterC[l] / 5.0 + m.layerLabileLitterC[l] / 25.0 +
                   m.layerResistantLitterC[l] / 100.0 + m.layerNH4[l] + m.layerNO3[l];
        s.soilP += m.layerOrganicP[l] + m.layerLabileP[l] + m.layerSorbedP[l];
    }
    s.residueC = m.stubbleC[0] + m.stubbleC[1] + m.stubbleC[2];
    s.residueN = m.stubbleC[0] / 5.0 + m.stubbleC[1] / 25.0 + m.stubbleC[2] / 100.0;
    s.residueP = m.stubbleP;
    s.cropP = m.cropP[1];
    return s;
}

// A five-layer field over its harvest and the tillage that works the straw
// in: all the roots and then all the straw reach the soil, and the soil's
// gains are the litter the year's sums count.
TEST(HarvestCrop, AFiveLayerFieldsBudgetsCloseOverAHarvestAndATillage) {
    auto m = HarvestModel(5);
    for (int l = 1; l <= 5; ++l) m->layerDepth[l] = 0.02f;
    const FieldStock start = StockOf(*m);

    m->HarvestCrop(0, 1);
    const FieldStock harvested = StockOf(*m);
    // Roots to the soil, a fifth of the straw to the surface, the grain and
    // the rest of the straw off the field with what is left of the crop's P.
    EXPECT_NEAR(harvested.soilC - start.soilC, 300.0, 1e-3);
    EXPECT_NEAR(harvested.soilC - start.soilC, m->yrRootLitterC, 1e-3);
    EXPECT_NEAR(harvested.soilN - start.soilN, m->yrRootLitterN, 1e-4);
    EXPECT_NEAR(harvested.soilN - start.soilN, 300.0 / 25.0, 1e-4);
    EXPECT_NEAR(harvested.residueC, 300.0, 1e-3);
    EXPECT_NEAR((harvested.soilP - start.soilP) + harvested.residueP + harvested.cropP, start.cropP, 1e-5);
    EXPECT_NEAR(harvested.cropP, 2.6 * 2000.0 / 2600.0, 1e-5);

    m->julianDay = 300;
    m->tillCount = 1;
    m->tillDay[1] = 300;
    m->tillMethod[1] = 2;
    m->tillDepth[1] = 0.1f;  // six layers deep: the whole profile, so all the straw goes in
    int tilled = 0;
    m->ApplyTillage(tilled, m->layerLabileMicrobeC, m->layerResistantMicrobeC, 1.0f);
    EXPECT_EQ(tilled, 5);
    const FieldStock tilledIn = StockOf(*m);
    EXPECT_NEAR(tilledIn.residueC, 0.0, 1e-6);
    EXPECT_NEAR(tilledIn.soilC - harvested.soilC, harvested.residueC, 1e-3);
    EXPECT_NEAR(tilledIn.soilC - harvested.soilC, m->yrShootLitterC, 1e-3);
    EXPECT_NEAR(tilledIn.soilN - harvested.soilN, harvested.residueN, 1e-4);
    EXPECT_NEAR(tilledIn.soilN - harvested.soilN, m->yrShootLitterN, 1e-4);
    EXPECT_NEAR(tilledIn.soilP - harvested.soilP, harvested.residueP, 1e-6);
    EXPECT_EQ(tilledIn.residueP, 0.0);
}

TEST(HarvestCrop, RiceHarvestDrainsTheField) {
    for (int type : {20, 46}) {
        auto m = HarvestModel();
        m->cropType[1] = type;
        m->HarvestCrop(0, 1);
        EXPECT_EQ(m->paddyRice, 0) << type;
        EXPECT_EQ(m->waterTableFlag, 0) << type;
        EXPECT_EQ(m->wetEvent, 0) << type;
        EXPECT_EQ(m->crop46Planted, 0) << type;
    }
}

TEST(HarvestCrop, ASecondCallOnTheSameDayKeepsTheYields) {
    auto m = HarvestModel();
    m->HarvestCrop(0, 1);
    m->HarvestCrop(0, 1);
    EXPECT_EQ(m->cropYrGrainC[1], 800.0f);
    EXPECT_NEAR(m->stubbleC[1], 300.0f, 1e-3f);
    EXPECT_NEAR(m->dayLitterC, 300.0f, 1e-3f);
}

TEST(HarvestCrop, NitrogenRichStrawFeedsTheTopLayerAndKeepsTheCropRatio) {
    auto m = HarvestModel();
    m->cropLeafCN[1] = 4.0f;  // richer than the very labile pool (5)
    m->stubbleP = 1.0f;       // from an earlier harvest
    m->HarvestCrop(0, 1);
    EXPECT_NEAR(m->stubbleC[0], 300.0f, 1e-3f);
    // 300 / 4 - 300 / 5 kg N/ha of surplus goes to the top layer's ammonium.
    EXPECT_NEAR(m->layerNH4[1], 15.0f, 1e-3f);
    EXPECT_EQ(m->cropLeafCN[1], 4.0f);
    EXPECT_NEAR(m->stubbleP, 1.3f, 1e-5f);
    // That ammonium entered the soil today: it is litter N of the day, beside
    // the roots' 12 kg N/ha; the stubble's own N counts when it is worked in.
    EXPECT_NEAR(m->dayCropLitterN, 12.0f + 15.0f, 1e-3f);
    EXPECT_NEAR(m->yrShootLitterN, 15.0f, 1e-3f);
    EXPECT_NEAR(m->yrRootLitterN, 12.0f, 1e-4f);
}

TEST(HarvestCrop, NitrogenRichRootsCountTheirSurplusAmmonium) {
    auto m = HarvestModel();
    m->cropRootCN[1] = 4.0f;  // 300 kg C/ha: 75 kg N/ha, of which the very labile pool holds 60
    m->HarvestCrop(0, 1);
    EXPECT_NEAR(SumOver(m->layerVeryLabileLitterC, 1, 9), 300.0f, 1e-3f);
    EXPECT_NEAR(m->layerNH4[1], 15.0f, 1e-3f);
    EXPECT_NEAR(m->yrRootLitterN, 75.0f, 1e-3f);
    EXPECT_NEAR(m->dayCropLitterN, 75.0f, 1e-3f);
}

TEST(AddLeafLitterFromUptake, TurnsTheFirstCropsUptakeIntoLeafLitter) {
    auto m = HarvestModel();
    m->cropType[1] = 17;
    m->cropNFromSoil[1] = 2.0f;
    m->cropLeafFraction[1] = 0.5f;
    m->AddLeafLitterFromUptake();
    // 1 kg N/ha at C/N 25: 25 kg C/ha of labile litter, half in each of layers 1 and 2.
    EXPECT_NEAR(m->layerLabileLitterC[1], 12.5f, 1e-5f);
    EXPECT_NEAR(m->layerLabileLitterC[2], 12.5f, 1e-5f);
    EXPECT_NEAR(m->yrUptakeLeafLitterC, 25.0f, 1e-5f);
    EXPECT_NEAR(m->yrUptakeLeafLitterN, 1.0f, 1e-6f);
    EXPECT_EQ(m->dayLitterC, 0.0f);

    auto other = HarvestModel();
    other->cropNFromSoil[1] = 2.0f;
    other->cropLeafFraction[1] = 0.5f;
    other->AddLeafLitterFromUptake();
    EXPECT_EQ(other->layerLabileLitterC[1], 0.0f);
}

}  // namespace

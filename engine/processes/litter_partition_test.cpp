#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model_class.h"

namespace {

// Pool ratios: very labile 5, labile 25, resistant 100.
constexpr float kVeryLabile = 5.0f;
constexpr float kLabile = 25.0f;
constexpr float kResistant = 100.0f;

std::unique_ptr<modelClass> NewModel() {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = 3;
    m->cnVeryLabileLitter = kVeryLabile;
    m->cnLabileLitter = kLabile;
    m->cnResistantLitter = kResistant;
    return m;
}

struct Split {
    float veryLabile = -1.0f, labile = -1.0f, resistant = -1.0f, extra = -1.0f;
};

TEST(PartitionToLitterPools, SplitsEachRatioRangeByHand) {
    struct Case {
        const char* name;
        float cn;
        float carbon;
        float veryLabile, labile, resistant;  // expected kg C/ha
        float extra;                          // C the mineral N could not support
        float surplusN;                       // added to (negative: taken from) nh4[1], which holds 7
        float cnAfter;
    };
    const float kNoRatio = std::nanf("");
    const Case cases[] = {
        // 1: (C/10 - C/5) / (1/25 - 1/5) = 0.625 C labile.
        {"between very labile and labile", 10.0f, 1000.0f, 375.0f, 625.0f, 0.0f, 0.0f, 0.0f, 10.0f},
        {"very labile ratio itself", 5.0f, 1000.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f},
        // 2: C (1/50 - 1/25) / (1/100 - 1/25) = 2/3 C resistant.
        {"between labile and resistant", 50.0f, 1000.0f, 0.0f, 1000.0f / 3.0f, 2000.0f / 3.0f, 0.0f, 0.0f, 50.0f},
        {"labile ratio itself", 25.0f, 1000.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 25.0f},
        {"resistant ratio itself", 100.0f, 1000.0f, 0.0f, 0.0f, 1000.0f, 0.0f, 0.0f, 100.0f},
        // 3: surplus C/2 - C/5 = 300 kg N to ammonium; the ratio becomes 5.
        {"richer than very labile", 2.0f, 1000.0f, 1000.0f, 0.0f, 0.0f, 0.0f, 300.0f, 5.0f},
        // 4: all resistant; the pool's ratio asks 10 kg N, 5 more than the
        // input brings, which the ammonium gives.
        {"poorer than resistant", 200.0f, 1000.0f, 0.0f, 0.0f, 1000.0f, 0.0f, -5.0f, 200.0f},
        // 4: 1 kg N brought, 9 asked: the ammonium's 7 support 800 kg C/ha.
        {"poorer than the ammonium can make up", 1000.0f, 1000.0f, 0.0f, 0.0f, 800.0f, 200.0f, -7.0f, 1000.0f},
        {"no ratio", kNoRatio, 1000.0f, 0.0f, 0.0f, 700.0f, 300.0f, -7.0f, kNoRatio},
        {"no carbon, labile range", 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 10.0f},
        {"no carbon, rich", 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 5.0f},
        {"no carbon, poor", 500.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 500.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = NewModel();
        float nh4[vesk::kLayerSlots] = {};
        nh4[1] = 7.0f;
        float cn = c.cn;
        Split s;
        m->PartitionToLitterPools(cn, c.carbon, s.veryLabile, s.labile, s.resistant, s.extra, kVeryLabile, kLabile,
                                  kResistant, nh4);
        EXPECT_NEAR(s.veryLabile, c.veryLabile, 1e-3f);
        EXPECT_NEAR(s.labile, c.labile, 1e-3f);
        EXPECT_NEAR(s.resistant, c.resistant, 1e-3f);
        EXPECT_NEAR(s.extra, c.extra, 1e-3f);
        EXPECT_NEAR(s.veryLabile + s.labile + s.resistant + s.extra, c.carbon, 1e-3f) << "C is conserved";
        EXPECT_NEAR(nh4[1], 7.0f + c.surplusN, 1e-3f);
        EXPECT_EQ(nh4[2], 0.0f);
        if (std::isnan(c.cnAfter)) {
            EXPECT_TRUE(std::isnan(cn));
        } else {
            EXPECT_FLOAT_EQ(cn, c.cnAfter);
        }
        // The pools hold the input's own N and what they took from (less
        // what they gave to) the ammonium: no N comes from nowhere.
        const float poolN = s.veryLabile / kVeryLabile + s.labile / kLabile + s.resistant / kResistant;
        const float ownN = c.carbon > 0.0f && c.cn > 0.0f ? c.carbon / c.cn : 0.0f;
        EXPECT_NEAR(poolN + c.surplusN, ownN, 1e-3f) << "N is conserved";
    }
}

// Entry 1 of the model's own ammonium array is a layer: its nitrate makes up
// what its ammonium cannot.
TEST(PartitionToLitterPools, APoorInputTakesTheLayersAmmoniumThenItsNitrate) {
    auto m = NewModel();
    m->layerNH4[1] = 1.0f;
    m->layerNO3[1] = 1.5f;
    m->layerNH4[2] = m->layerNO3[2] = 9.0f;
    Split s;
    // C/N 200: 5 kg N brought, 10 asked; 2.5 there support 750 kg C/ha.
    m->PartitionToModelLitterPools(200.0f, 1000.0f, s.veryLabile, s.labile, s.resistant, s.extra);
    EXPECT_NEAR(s.resistant, 750.0f, 1e-3f);
    EXPECT_NEAR(s.extra, 250.0f, 1e-3f);
    EXPECT_EQ(m->layerNH4[1], 0.0f);
    EXPECT_EQ(m->layerNO3[1], 0.0f);
    EXPECT_EQ(m->layerNH4[2], 9.0f);
    EXPECT_EQ(m->layerNO3[2], 9.0f);

    // Through an offset, entry 1 is layer 2.
    float cn = 200.0f;
    m->PartitionToLitterPools(cn, 400.0f, s.veryLabile, s.labile, s.resistant, s.extra, kVeryLabile, kLabile,
                              kResistant, m->layerNH4 + 1);
    EXPECT_NEAR(s.resistant, 400.0f, 1e-3f);
    EXPECT_EQ(s.extra, 0.0f);
    EXPECT_NEAR(m->layerNH4[2], 7.0f, 1e-5f);
    EXPECT_EQ(m->layerNO3[2], 9.0f);
}

TEST(PartitionToLitterPools, SurplusOfARichInputGoesToTopLayerAmmonium) {
    auto m = NewModel();
    float nh4[vesk::kLayerSlots] = {};
    float cn = 5.0f;
    Split s;
    m->PartitionToLitterPools(cn, 400.0f, s.veryLabile, s.labile, s.resistant, s.extra, 8.0f, 25.0f, 100.0f, nh4);
    EXPECT_FLOAT_EQ(s.veryLabile, 400.0f);
    EXPECT_NEAR(nh4[1], 400.0f / 5.0f - 400.0f / 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(cn, 8.0f);
    // What the pool holds plus what went to ammonium is the input's N.
    EXPECT_NEAR(s.veryLabile / 8.0f + nh4[1], 400.0f / 5.0f, 1e-3f);
}

TEST(PartitionToLitterPools, FacilityFormIgnoresItsTwoExtraValues) {
    auto m = NewModel();
    float nh4a[vesk::kLayerSlots] = {};
    float nh4b[vesk::kLayerSlots] = {};
    for (float ratio : {3.0f, 12.0f, 40.0f, 150.0f}) {
        float cnA = ratio;
        float cnB = ratio;
        Split a, b;
        m->PartitionToLitterPools(cnA, 250.0f, a.veryLabile, a.labile, a.resistant, a.extra, kVeryLabile, kLabile,
                                  kResistant, nh4a);
        m->PartitionToLitterPools(cnB, 250.0f, 99.0f, b.veryLabile, b.labile, b.resistant, b.extra, -99.0f,
                                  kVeryLabile, kLabile, kResistant, nh4b);
        EXPECT_EQ(a.veryLabile, b.veryLabile) << ratio;
        EXPECT_EQ(a.labile, b.labile) << ratio;
        EXPECT_EQ(a.resistant, b.resistant) << ratio;
        EXPECT_EQ(b.extra, 0.0f) << ratio;
        EXPECT_EQ(cnA, cnB) << ratio;
        EXPECT_EQ(nh4a[1], nh4b[1]) << ratio;
    }
}

TEST(PartitionToModelLitterPools, UsesTheModelRatiosAndLeavesTheCallersRatio) {
    auto m = NewModel();
    m->layerNH4[1] = 1.0f;
    const float cn = 2.0f;
    Split s;
    m->PartitionToModelLitterPools(cn, 100.0f, s.veryLabile, s.labile, s.resistant, s.extra);
    EXPECT_FLOAT_EQ(s.veryLabile, 100.0f);
    EXPECT_NEAR(m->layerNH4[1], 1.0f + 100.0f / 2.0f - 100.0f / kVeryLabile, 1e-4f);
    EXPECT_EQ(m->layerNH4[2], 0.0f);
    EXPECT_EQ(cn, 2.0f);
}

TEST(IncorporateSurfaceLitter, MovesATenthOfAPercentOfEachPoolToTheTopLayer) {
    auto m = NewModel();
    m->stubbleC[0] = 100.0f;
    m->stubbleC[1] = 300.0f;
    m->stubbleC[2] = 600.0f;
    m->layerVeryLabileLitterC[1] = 10.0f;
    m->layerLabileLitterC[1] = 20.0f;
    m->layerResistantLitterC[1] = 30.0f;
    m->dayLitterC = 2.0f;
    m->yrShootLitterC = 5.0f;
    m->yrShootLitterN = 0.5f;
    m->dayCropLitterN = 0.25f;
    m->stubbleP = 4.0f;
    m->layerOrganicP[1] = 1.0f;

    m->IncorporateSurfaceLitter();

    // The residue's P moves with its C.
    EXPECT_NEAR(m->layerOrganicP[1], 1.004f, 1e-6f);
    EXPECT_NEAR(m->stubbleP, 3.996f, 1e-6f);
    EXPECT_NEAR(m->layerVeryLabileLitterC[1], 10.1f, 1e-5f);
    EXPECT_NEAR(m->layerLabileLitterC[1], 20.3f, 1e-5f);
    EXPECT_NEAR(m->layerResistantLitterC[1], 30.6f, 1e-5f);
    EXPECT_EQ(m->layerVeryLabileLitterC[2], 0.0f);
    EXPECT_NEAR(m->stubbleC[0], 99.9f, 1e-4f);
    EXPECT_NEAR(m->stubbleC[1], 299.7f, 1e-4f);
    EXPECT_NEAR(m->stubbleC[2], 599.4f, 1e-4f);
    EXPECT_NEAR(m->dayLitterC, 3.0f, 1e-5f);
    EXPECT_NEAR(m->yrShootLitterC, 6.0f, 1e-5f);
    EXPECT_NEAR(m->yrShootLitterN, 0.5f + 0.1f / 5 + 0.3f / 25 + 0.6f / 100, 1e-6f);
    // The residue's N enters the soil with its C and counts in the day's
    // litter N, from which the year's litter N input is built.
    EXPECT_NEAR(m->dayCropLitterN, 0.25f + 0.1f / 5 + 0.3f / 25 + 0.6f / 100, 1e-6f);
}

TEST(IncorporateSurfaceLitter, DoesNothingWithoutResidue) {
    auto m = NewModel();
    m->stubbleC[0] = 5.0f;
    m->stubbleC[1] = -5.0f;  // sums to 0
    m->IncorporateSurfaceLitter();
    EXPECT_EQ(m->stubbleC[0], 5.0f);
    EXPECT_EQ(m->layerVeryLabileLitterC[1], 0.0f);
    EXPECT_EQ(m->dayLitterC, 0.0f);
    EXPECT_EQ(m->yrShootLitterN, 0.0f);
    EXPECT_EQ(m->dayCropLitterN, 0.0f);

    // P left without residue C to hold it enters the top layer whole.
    m->stubbleP = 0.5f;
    m->IncorporateSurfaceLitter();
    EXPECT_EQ(m->stubbleP, 0.0f);
    EXPECT_FLOAT_EQ(m->layerOrganicP[1], 0.5f);
    EXPECT_EQ(m->stubbleC[0], 5.0f);
}

TEST(IncorporateSurfaceLitter, HalfOfTheResidueIsLeftAfterAbout693Days) {
    auto m = NewModel();
    m->stubbleC[2] = 1000.0f;
    for (int day = 1; day <= 692; ++day) m->IncorporateSurfaceLitter();
    EXPECT_GT(m->stubbleC[2], 500.0f);  // 1000 x 0.999^692 = 500.40
    m->IncorporateSurfaceLitter();
    EXPECT_LT(m->stubbleC[2], 500.0f);  // 499.90
    // What left the surface is in the soil.
    EXPECT_NEAR(m->stubbleC[2] + m->layerResistantLitterC[1], 1000.0f, 0.05f);
    EXPECT_NEAR(m->yrShootLitterC, m->layerResistantLitterC[1], 0.05f);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

constexpr int kLayers = 20;
constexpr int kDay = 150;
constexpr const char* kFarmFile = "\\ManureVESK\\RESULT\\INTER\\FarmManureToField_1";

// Twenty empty layers of 0.02 m at pH 7; litter ratios 5 / 25 / 100, humads
// 10, microbes 8, humus 12. A frozen top layer and a mean of 0 degrees keep
// volatilization and the manure N gases out unless a test sets them.
std::unique_ptr<modelClass> NewProfile(float thickness = 0.02f) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->year = 1;
    m->layerCount = kLayers;
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    m->cnHumads = 10.0f;
    m->cnMicrobe = 8.0f;
    m->cnHumus = 12.0f;
    for (int l = 1; l <= kLayers; ++l) {
        m->layerDepth[l] = thickness;
        m->layerPH[l] = 7.0f;
    }
    m->microbialIndex = 1.0f;
    m->julianDay = kDay;
    return m;
}

void AddManure(modelClass& m, int e, int day, float carbon, float cn, int type, int method) {
    m.manureCount = std::max(m.manureCount, e);
    m.manureDay[e] = day;
    m.manureAmount[e] = carbon;
    m.manureCN[e] = cn;
    m.manureType[e] = type;
    m.manureMethod[e] = method;
}

// No farm delivery: a field without a share.
void ApplyEventsOnly(modelClass& m) {
    const float areas[2] = {0.0f, 0.0f};
    const float shares[2] = {0.0f, 0.0f};
    m.ApplyManure(0, 0, 1, areas, shares, 1, nullptr);
}

float Sum(const float* pool, int first = 1, int last = kLayers) {
    float sum = 0.0f;
    for (int l = first; l <= last; ++l) sum += pool[l];
    return sum;
}

// ---------------------------------------------------------------- events

TEST(ApplyManure, TypeTableByHand) {
    struct Case {
        const char* name;
        int type;
        int method;
        float carbon;
        float cn;
        float tMean;
        // expected totals over the profile (kg/ha)
        float veryLabile, labile, resistant, labileHumads, resistantHumads;
        float nh4Top, no3Top, doc, nh3Loss, slurry;
        float countedN;
        float respired;  // C too poor in N for the soil's mineral N to make up
    };
    const float third = 1000.0f * 7.0f / 30.0f;  // resistant share of C/N 32 between 25 and 100
    const Case cases[] = {
        // 1000 kg C at C/N 20: 5 kg mineral N (4 NH4, 1 NO3), 20 kg N as 200 kg humads C, 800 kg C of litter at C/N 32.
        {"farmyard manure", 1, 0, 1000, 20, 0, 0, 800 - third, third, 0, 200, 4, 1, 0, 0, 0, 50, 0},
        // Warm day: 5 x 20 x 0.05 / 40 volatilizes.
        {"farmyard manure, warm", 1, 0, 1000, 20, 20, 0, 800 - third, third, 0, 200, 3.9f, 0.975f, 0, 0.125f, 0, 50, 0},
        // 90 mineral, a quarter lost; humads 50 kg C; litter 950 at C/N 190 is all
        // resistant, the 4.5 kg N its ratio asks beyond its own 5 taken from the
        // top layer's ammonium: the event counts its own 100 kg N.
        {"poultry waste", 8, 0, 1000, 10, 20, 0, 0, 950, 50, 0, 60.75f - 4.5f, 6.75f, 0, 22.5f, 0, 100, 0},
        {"green manure", 2, 0, 1000, 25, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0},
        // C/N 4 is richer than the very labile pool: 100/4 - 100/5 = 5 kg N to the top layer.
        {"compost", 5, 0, 100, 4, 0, 100, 0, 0, 0, 0, 5, 0, 0, 0, 0, 25, 0},
        {"straw worked in", 3, 2, 1000, 100, 0, 0, 0, 1000, 0, 0, 0, 0, 0, 0, 0, 10, 0},
        // W = 8 kg N stays 0.4 N; 100 kg C held; resistant (1000 - 100 - 120) / 0.9.
        {"slurry", 4, 0, 1000, 50, 0, 0, 0, 780 / 0.9f, 900 - 780 / 0.9f, 0, 8, 0, 0, 0, 100, 20, 0},
        // W grows 200 -> 350 -> 425 until C / (N - W) reaches 10.
        {"N-rich slurry", 4, 0, 1000, 2, 0, 0, 0, 150 / 0.9f, 900 - 150 / 0.9f, 0, 425, 0, 0, 0, 100, 500, 0},
        // Organic N 96 is too much for resistant litter at all: 900 kg C of humads
        // hold 90, the other 6 become mineral.
        {"slurry at the humads limit", 4, 0, 1000, 6.25f, 0, 0, 0, 0, 900, 0, 70, 0, 0, 0, 100, 160, 0},
        // Organic N 3 is too little for any humads: resistant litter, which
        // asks 9 kg N for 900 kg C; the 2 kg N of its own ammonium make 5,
        // which hold 500 kg C, and the other 400 are respired. It counts its
        // own 5 kg N.
        {"N-poor slurry", 4, 0, 1000, 200, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, 100, 5, 400},
        // 800 kg C dissolve with 40 kg N; 200 kg C at C/N 20: 187.5 labile, 12.5 very labile.
        {"bean cake", 6, 0, 1000, 20, 0, 12.5f, 187.5f, 0, 0, 0, 20, 0, 800, 0, 0, 50, 0},
        {"type 11", 11, 0, 1000, 20, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->dayTMean = c.tMean;
        AddManure(*m, 1, kDay, c.carbon, c.cn, c.type, c.method);
        ApplyEventsOnly(*m);
        const float tol = 1e-3f * std::max(1.0f, c.carbon / 100.0f);
        EXPECT_NEAR(Sum(m->layerVeryLabileLitterC), c.veryLabile, tol) << c.name;
        EXPECT_NEAR(Sum(m->layerLabileLitterC), c.labile, tol) << c.name;
        EXPECT_NEAR(Sum(m->layerResistantLitterC), c.resistant, tol) << c.name;
        EXPECT_NEAR(Sum(m->layerLabileHumadsC), c.labileHumads, tol) << c.name;
        EXPECT_NEAR(Sum(m->layerResistantHumadsC), c.resistantHumads, tol) << c.name;
        EXPECT_NEAR(m->layerNH4[1], c.nh4Top, tol) << c.name;
        EXPECT_NEAR(m->layerNO3[1], c.no3Top, tol) << c.name;
        EXPECT_NEAR(Sum(m->layerDOC), c.doc + 0.000001f * c.slurry, tol) << c.name;
        EXPECT_NEAR(m->dayNH3FluxOther, c.nh3Loss, tol) << c.name;
        // The slurry releases a fifth of itself as CO2 on its first day.
        EXPECT_NEAR(m->manureSlurryC, c.slurry * (0.8f - 0.000001f), tol) << c.name;
        EXPECT_NEAR(Sum(m->layerCO2), 0.2f * c.slurry + c.respired, tol) << c.name;
        EXPECT_NEAR(m->dayManureN, c.countedN, tol) << c.name;
        EXPECT_NEAR(m->yrManureN, c.countedN, tol) << c.name;
        const float countedC = c.type > 10 ? 0.0f : c.carbon;
        EXPECT_NEAR(m->dayManureC, countedC, tol) << c.name;
        EXPECT_NEAR(m->yrManureC, countedC, tol) << c.name;
        // Every applied event marks the day, whatever its type.
        EXPECT_EQ(m->manureEffectOn, 1) << c.name;
        EXPECT_EQ(m->daysSinceManure, 1) << c.name;
        EXPECT_FLOAT_EQ(m->lastManureCN, c.cn) << c.name;
        for (int l = 1; l <= kLayers; ++l) {
            EXPECT_GE(m->layerResistantLitterC[l], 0.0f) << c.name << " layer " << l;
            EXPECT_GE(m->layerLabileHumadsC[l], 0.0f) << c.name << " layer " << l;
        }
    }
}

TEST(ApplyManure, FarmyardManureSplitsHalfIntoEachOfTheTopTwoLayers) {
    auto m = NewProfile();
    AddManure(*m, 1, kDay, 1000.0f, 20.0f, 1, 0);
    ApplyEventsOnly(*m);
    EXPECT_FLOAT_EQ(m->manureHumadsC, 200.0f);
    EXPECT_FLOAT_EQ(m->layerResistantHumadsC[1], 100.0f);
    EXPECT_FLOAT_EQ(m->layerResistantHumadsC[2], 100.0f);
    EXPECT_FLOAT_EQ(m->layerResistantHumadsC[3], 0.0f);
    EXPECT_FLOAT_EQ(m->layerLabileLitterC[1], m->layerLabileLitterC[2]);
}

// Straw left on the surface is stubble, outside the soil: it counts as
// litter when it enters the soil (tillage, the daily working-in), so the
// event counts as manure only what it does to the top layer at once. Over
// both counts its C and N are the straw's own, once.
TEST(ApplyManure, StrawLeftOnTheSurfaceIsStubbleAndCountsOnlyWhatEntersTheSoil) {
    struct Case {
        const char* name;
        float cn;
        float topNH4;                                 // the top layer's ammonium before
        float veryLabile, labile, resistant;          // stubble C
        float topNH4After, respired;                  // the top layer's ammonium and CO2 after
        float manureC, manureN;                       // counted as manure on the day
    };
    const Case cases[] = {
        // C/N 62.5 between 25 and 100: resistant 1000 x (1/62.5 - 1/25) / (1/100 - 1/25) = 800;
        // its 16 kg N lie in the stubble (200/25 + 800/100).
        {"between labile and resistant", 62.5f, 0, 0, 200, 800, 0, 0, 0, 0},
        // C/N 4, richer than the very labile pool: 1000/4 - 1000/5 = 50 kg N become
        // ammonium at once; the other 200 lie in the stubble.
        {"richer than very labile", 4, 0, 1000, 0, 0, 50, 0, 0, 50},
        // C/N 200, poorer than the resistant pool: its 5 kg N and the 2 kg of the
        // top layer's ammonium hold 700 kg C of resistant stubble (7 kg N); the
        // other 300 kg C are respired in the top layer. The soil lost 2 kg N.
        {"poorer than resistant", 200, 2, 0, 0, 700, 0, 300, 300, -2},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->layerNH4[1] = c.topNH4;
        AddManure(*m, 1, kDay, 1000.0f, c.cn, 3, 0);
        ApplyEventsOnly(*m);
        EXPECT_NEAR(m->stubbleC[0], c.veryLabile, 1e-3) << c.name;
        EXPECT_NEAR(m->stubbleC[1], c.labile, 1e-3) << c.name;
        EXPECT_NEAR(m->stubbleC[2], c.resistant, 1e-3) << c.name;
        EXPECT_FLOAT_EQ(Sum(m->layerVeryLabileLitterC) + Sum(m->layerLabileLitterC) + Sum(m->layerResistantLitterC),
                        0.0f)
            << c.name;
        EXPECT_NEAR(m->layerNH4[1], c.topNH4After, 1e-4) << c.name;
        EXPECT_NEAR(Sum(m->layerCO2), c.respired, 1e-3) << c.name;
        EXPECT_NEAR(m->dayManureC, c.manureC, 1e-3) << c.name;
        EXPECT_NEAR(m->yrManureC, c.manureC, 1e-3) << c.name;
        EXPECT_NEAR(m->dayManureN, c.manureN, 1e-4) << c.name;
        EXPECT_NEAR(m->yrManureN, c.manureN, 1e-4) << c.name;
        // What the stubble will count as litter when it enters the soil, with
        // the manure counts, is the straw's C and N, once.
        const float stubbleN = m->stubbleC[0] / m->cnVeryLabileLitter + m->stubbleC[1] / m->cnLabileLitter +
                               m->stubbleC[2] / m->cnResistantLitter;
        EXPECT_NEAR(m->stubbleC[0] + m->stubbleC[1] + m->stubbleC[2] + m->yrManureC, 1000.0f, 1e-3) << c.name;
        EXPECT_NEAR(stubbleN + m->yrManureN, 1000.0f / c.cn, 1e-4) << c.name;
    }
}

TEST(ApplyManure, HumanWasteVolatilizesByPhAndKeepsItsNitrogen) {
    struct Case {
        float cn;
        float expectedVeryLabile;
        float expectedLabile;
    };
    // C/N 10: organic part at 25 is all labile. C/N 1: organic part at 2.5 is
    // richer than the very labile pool and gives 200 kg N to ammonium, once.
    const Case cases[] = {{10.0f, 0.0f, 1000.0f}, {1.0f, 1000.0f, 0.0f}};
    for (const Case& c : cases) {
        auto m = NewProfile();
        AddManure(*m, 1, kDay, 1000.0f, c.cn, 7, 0);
        ApplyEventsOnly(*m);
        const double n = 1000.0 / (c.cn + 0.000001);
        const double lossShare = std::min(1.0, 2.0 * (0.2671 * 7.0 - 1.4762));
        const double mineralKept = 0.6 * n * (1.0 - lossShare);
        const double organic = 0.4 * n;
        const double litterN = c.expectedVeryLabile / 5.0 + c.expectedLabile / 25.0;
        EXPECT_NEAR(m->dayNH3FluxOther, 0.6 * n * lossShare, 1e-2) << c.cn;
        EXPECT_NEAR(Sum(m->layerVeryLabileLitterC), c.expectedVeryLabile, 1e-2) << c.cn;
        EXPECT_NEAR(Sum(m->layerLabileLitterC), c.expectedLabile, 1e-2) << c.cn;
        EXPECT_NEAR(m->layerNH4[1], mineralKept + (organic - litterN), 1e-2) << c.cn;
        EXPECT_NEAR(m->lastManureCN, 1000.0 / organic, 1e-3) << c.cn;
        EXPECT_NEAR(m->dayManureN, n, 1e-2) << c.cn;
    }
}

TEST(ApplyManure, InjectionPutsTheManureAtFifteenCentimetres) {
    struct Case {
        float thickness;
        int upper;
    };
    // 2-cm layers: 15 cm is 7.5 layers, layers 7 and 8. A 20-cm top layer
    // has no whole layer above 15 cm: the top two layers.
    const Case cases[] = {{0.02f, 7}, {0.04f, 3}, {0.2f, 1}};
    for (const Case& c : cases) {
        auto m = NewProfile(c.thickness);
        AddManure(*m, 1, kDay, 1000.0f, 25.0f, 2, 1);
        ApplyEventsOnly(*m);
        for (int l = 1; l <= kLayers; ++l) {
            const bool inPair = l == c.upper || l == c.upper + 1;
            EXPECT_FLOAT_EQ(m->layerLabileLitterC[l], inPair ? 500.0f : 0.0f) << c.thickness << " layer " << l;
        }
    }
}

TEST(ApplyManure, InjectedManureVolatilizesLess) {
    struct Case {
        int type;
        int method;
        float expectedLoss;
    };
    const Case cases[] = {
        {1, 0, 5.0f * 20.0f * 0.05f / 40.0f},
        {1, 1, 5.0f * 20.0f * 0.01f / 40.0f},
        {8, 1, 90.0f * 20.0f * 0.01f / 40.0f},
        {4, 0, 8.0f * 20.0f * 0.1f / 40.0f},
        {4, 1, 8.0f * 20.0f * 0.05f / 40.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->dayTMean = 20.0f;
        AddManure(*m, 1, kDay, 1000.0f, c.type == 8 ? 10.0f : (c.type == 4 ? 50.0f : 20.0f), c.type, c.method);
        ApplyEventsOnly(*m);
        EXPECT_NEAR(m->dayNH3FluxOther, c.expectedLoss, 1e-4) << c.type << " " << c.method;
    }
}

TEST(ApplyManure, EventsOnOtherDaysOrWithoutCarbonApplyNothing) {
    auto m = NewProfile();
    AddManure(*m, 1, kDay + 1, 1000.0f, 20.0f, 1, 0);
    AddManure(*m, 2, kDay, 0.0f, 20.0f, 1, 0);
    AddManure(*m, 3, kDay, 500.0f, 0.0f, 1, 0);  // no C/N: the day is marked, nothing applied
    ApplyEventsOnly(*m);
    EXPECT_EQ(m->manureEffectOn, 1);
    EXPECT_FLOAT_EQ(m->dayManureC, 0.0f);
    EXPECT_FLOAT_EQ(Sum(m->layerResistantHumadsC) + Sum(m->layerLabileLitterC) + m->layerNH4[1], 0.0f);
}

TEST(ApplyManure, TwoEventsOnOneDayEachCountTheirOwnNitrogen) {
    auto m = NewProfile();
    AddManure(*m, 1, kDay, 1000.0f, 25.0f, 2, 0);
    AddManure(*m, 2, kDay, 500.0f, 100.0f, 2, 0);
    ApplyEventsOnly(*m);
    EXPECT_NEAR(m->dayManureN, 40.0f + 5.0f, 1e-4);
    EXPECT_NEAR(m->dayManureC, 1500.0f, 1e-3);
    EXPECT_FLOAT_EQ(m->lastManureCN, 100.0f);
}

TEST(ApplyManure, TheManureEffectOutlastsItsDay) {
    auto m = NewProfile();
    AddManure(*m, 1, kDay, 1000.0f, 25.0f, 2, 0);
    ApplyEventsOnly(*m);
    m->julianDay = kDay + 1;
    m->daysSinceManure = 2;  // the day loop's count
    ApplyEventsOnly(*m);
    EXPECT_EQ(m->manureEffectOn, 1);
    EXPECT_EQ(m->daysSinceManure, 2);
}

// ------------------------------------------------- gases and slurry release

TEST(ApplyManure, SlurryReleasesCo2IntoTheTopLayerAndDrivesNitrogenGases) {
    auto m = NewProfile();
    m->manureSlurryC = 100.0f;
    m->layerTemp[1] = 10.0f;
    m->layerNH4[1] = 30.0f;
    m->layerNH4[2] = 10.0f;
    m->microbialIndex = 0.5f;
    ApplyEventsOnly(*m);
    const double rate = 0.01 * std::min(1.0, 0.1654 * std::exp(0.0742 * 10.0));
    const double y = rate * 40.0 * 0.5;
    EXPECT_NEAR(m->layerNH4[1], 30.0 - 0.75 * y, 1e-5);
    EXPECT_NEAR(m->layerNH4[2], 10.0 - 0.25 * y, 1e-5);
    EXPECT_NEAR(m->layerNO[1], 0.4 * y, 1e-6);
    EXPECT_NEAR(m->layerN2O[1], 0.6 * y, 1e-6);
    EXPECT_FLOAT_EQ(m->layerCO2[1], 20.0f);
    // The day's CO2 and its depth slices are summed from the layers later.
    EXPECT_FLOAT_EQ(m->depthSoilCO2[1], 0.0f);
    EXPECT_FLOAT_EQ(m->daySoilCO2, 0.0f);
    EXPECT_FLOAT_EQ(m->layerDOC[1], 0.00005f);
    EXPECT_FLOAT_EQ(m->layerDOC[2], 0.00005f);
    EXPECT_FLOAT_EQ(m->dayDOCProduced, 0.0001f);
    EXPECT_FLOAT_EQ(m->manureSlurryC, 100.0f - 20.0f - 0.0001f);
}

// The slurry's CO2 joins the top layer's CO2, which the decomposition step
// adds to the 0-10 cm slice: the slice counts it once.
TEST(ApplyManure, SlurryCo2CountsOnceInTheTopSliceOfTheDay) {
    auto m = NewProfile();
    for (int l = 1; l <= kLayers; ++l) {
        m->layerBottomDepth[l] = 0.02f * static_cast<float>(l);
        m->layerClay[l] = 0.2f;
        m->layerWfps[l] = 0.5f;
        m->layerTemp[l] = -1.0f;  // cold soil: no NH4 to turn into gases, nothing decomposes
        m->layerSoilPH[l] = 7.0f;
    }
    m->layerDepth[1] = 0.02f;
    m->adjustedLitterFactor = m->adjustedHumadsFactor = m->adjustedHumusFactor = 1.0f;
    m->manureSlurryC = 100.0f;
    ApplyEventsOnly(*m);
    float no3 = 0, nh4 = 0, nh3 = 0, no2 = 0, urea = 0, no = 0, n2o = 0, n2 = 0;
    m->DecomposeLayers(kLayers, kLayers, 1.0f, 0, no3, nh4, nh3, no2, urea, no, n2o, n2);
    float topSlice = 0.0f;
    for (int l = 1; l <= 5; ++l) topSlice += m->layerCO2[l];
    EXPECT_NEAR(topSlice, 20.0f, 1e-4f);
    EXPECT_NEAR(m->depthSoilCO2[1], topSlice, 1e-4f);
}

TEST(ApplyManure, NoSlurryNoGasesAndATraceIsNotReleased) {
    auto m = NewProfile();
    m->layerTemp[1] = 10.0f;
    m->layerNH4[1] = 30.0f;
    ApplyEventsOnly(*m);
    EXPECT_FLOAT_EQ(m->layerNH4[1], 30.0f);
    EXPECT_FLOAT_EQ(m->layerNO[1], 0.0f);

    m->manureSlurryC = 0.0000005f;  // a trace still drives the gases, but releases nothing
    ApplyEventsOnly(*m);
    EXPECT_LT(m->layerNH4[1], 30.0f);
    EXPECT_FLOAT_EQ(m->layerCO2[1], 0.0f);
    EXPECT_FLOAT_EQ(m->manureSlurryC, 0.0000005f);
}

// ------------------------------------------------------------ farm delivery

// One line of the farm's file: day d, then value k = d x 100 + k.
std::string FarmLine(int day) {
    std::string line = std::to_string(day);
    for (int k = 1; k <= 23; ++k) line += " " + std::to_string(day * 100 + k) + ".0";
    return line + "\n";
}

struct FarmField {
    float areas[3] = {0.0f, 2.0f, 3.0f};
    float shares[3] = {0.0f, 0.5f, 0.5f};
};

// The N the soil holds in the pools a delivery enters, each organic pool at
// its ratio.
float PooledN(const modelClass& m) {
    return Sum(m.layerVeryLabileLitterC) / m.cnVeryLabileLitter + Sum(m.layerLabileLitterC) / m.cnLabileLitter +
           Sum(m.layerResistantLitterC) / m.cnResistantLitter +
           (Sum(m.layerLabileMicrobeC) + Sum(m.layerResistantMicrobeC)) / m.cnMicrobe +
           (Sum(m.layerLabileHumadsC) + Sum(m.layerResistantHumadsC)) / m.cnHumads + Sum(m.layerHumusC) / m.cnHumus +
           Sum(m.layerNH4) + Sum(m.layerNO3) + Sum(m.layerNO2) + Sum(m.layerNO) + Sum(m.layerN2O) + Sum(m.layerN2) +
           Sum(m.layerNH3Pool) + Sum(m.layerUrea);
}

// The C the soil holds in the same pools, and the slurry C held apart.
float PooledC(const modelClass& m) {
    float c = m.manureSlurryC;
    for (auto pool : {m.layerVeryLabileLitterC, m.layerLabileLitterC, m.layerResistantLitterC, m.layerLabileMicrobeC,
                      m.layerResistantMicrobeC, m.layerLabileHumadsC, m.layerResistantHumadsC, m.layerHumusC,
                      m.layerCO2, m.layerDOC}) {
        c += Sum(pool);
    }
    return c;
}

TEST(ApplyManure, FarmDeliveryEntersLayerLOnceWithMatchingTotals) {
    TestDrive drive;
    drive.Write(kFarmFile, FarmLine(1) + FarmLine(2));
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kFarmFile, "r");
    ASSERT_TRUE(file);
    auto m = NewProfile();
    FarmField farm;
    m->julianDay = 1;
    m->ApplyManure(0, 0, 2, farm.areas, farm.shares, 1, file.get());

    // Field 1: 2 ha, half the farm's manure: every value / 4.
    auto value = [](int k) { return (100.0f + k) / 4.0f; };
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[1], value(1));
    EXPECT_FLOAT_EQ(m->layerLabileLitterC[1], value(2));
    EXPECT_FLOAT_EQ(m->layerResistantLitterC[1], value(3));
    EXPECT_FLOAT_EQ(m->layerLabileMicrobeC[1], value(4));
    EXPECT_FLOAT_EQ(m->layerResistantMicrobeC[1], value(5));
    EXPECT_FLOAT_EQ(m->layerLabileHumadsC[1], value(7));
    EXPECT_FLOAT_EQ(m->layerResistantHumadsC[1], value(7));
    EXPECT_FLOAT_EQ(m->layerHumusC[1], value(8));
    EXPECT_FLOAT_EQ(m->layerNO3[1], value(10));
    EXPECT_FLOAT_EQ(m->layerNO2[1], value(11));
    EXPECT_FLOAT_EQ(m->layerNO[1], value(12));
    EXPECT_FLOAT_EQ(m->layerN2O[1], value(13));
    EXPECT_FLOAT_EQ(m->layerN2[1], value(14));
    EXPECT_NEAR(m->layerWaterContent[1], value(20) / 1.0e7, 1e-12);
    EXPECT_NEAR(m->yrManureWater, value(20) / 1.0e7, 1e-12);
    EXPECT_FLOAT_EQ(m->layerOrganicP[1], value(21));
    EXPECT_FLOAT_EQ(m->layerLabileP[1], value(22));
    EXPECT_FLOAT_EQ(m->layerComplexP[1], value(23));
    EXPECT_FLOAT_EQ(m->layerPH[1], 10.5f);  // humus in the delivery
    for (int l = 2; l <= kLayers; ++l) EXPECT_FLOAT_EQ(m->layerResistantLitterC[l], 0.0f) << l;

    const float carbon = value(1) + value(2) + value(3) + value(4) + value(5) + 2 * value(7) + value(8) + value(17) +
                         value(18);  // 268
    const float nitrogen = value(1) / 5 + value(2) / 25 + value(3) / 100 + (value(4) + value(5)) / 8 +
                           2 * value(7) / 10 + value(8) / 12 + value(9) + value(10) + value(11) + value(12) +
                           value(13) + value(14) + value(15) + value(16);  // 245.45875
    EXPECT_FLOAT_EQ(m->dayManureC, carbon);
    EXPECT_NEAR(m->dayManureN, nitrogen, 1e-3);
    EXPECT_NEAR(m->yrManureN, nitrogen, 1e-3);
    EXPECT_FLOAT_EQ(m->dayManureP, value(21) + value(22) + value(23));

    // As slurry (0 degrees, at the surface: factor 0.3). So rich in N that
    // the mineral share halves the organic N three times: N - W = 147.27525 /
    // 8, W = 227.04934, more than the 85 kg of ammoniacal N delivered (NH4,
    // NH3, urea). So 85 is the share, and its loss 0.3 x 85 comes out of
    // those three in proportion; the held C, 26.8, from the DOC (29.5), of
    // which the slurry pool releases a fifth as CO2 and a millionth as DOC
    // the same day.
    const float lost = 0.3f * 85.0f;
    const float kept = 1.0f - lost / 85.0f;
    EXPECT_NEAR(m->dayNH3FluxOther, lost, 2e-3);
    EXPECT_NEAR(m->layerNH4[1], value(9) * kept, 1e-3);
    EXPECT_NEAR(m->layerNH3Pool[1], value(15) * kept, 1e-3);
    EXPECT_NEAR(m->layerUrea[1], value(16) * kept, 1e-3);
    const float held = 26.8f;
    EXPECT_NEAR(m->manureSlurryC, held * (0.8f - 0.000001f), 1e-4);
    EXPECT_NEAR(m->layerCO2[1], value(17) + 0.2f * held, 1e-4);
    EXPECT_NEAR(m->layerDOC[1], value(18) - held + 0.5e-6f * held, 1e-4);
    EXPECT_NEAR(m->dayDOCProduced, value(18) - held + 1e-6f * held, 1e-4);

    // Counted once: what entered is the day's manure, less only the NH3 lost.
    EXPECT_NEAR(PooledC(*m), carbon, 1e-3);
    EXPECT_NEAR(PooledN(*m) + m->dayNH3FluxOther, nitrogen, 2e-3);

    // The next day reads the next line.
    m->ResetDailyFluxes();
    m->julianDay = 2;
    m->ApplyManure(0, 0, 2, farm.areas, farm.shares, 1, file.get());
    EXPECT_FLOAT_EQ(m->dayManureP, (221.0f + 222.0f + 223.0f) / 4.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[1], value(1) + 201.0f / 4.0f);
}

// One line of the farm's file with the given values (slot, amount), the
// others 0.
std::string FarmLineOf(int day, std::initializer_list<std::pair<int, float>> values) {
    float v[24] = {};
    for (const auto& [k, amount] : values) v[k] = amount;
    std::string line = std::to_string(day);
    for (int k = 1; k <= 23; ++k) line += " " + std::to_string(v[k]);
    return line + "\n";
}

// A whole field with all of the farm's manure: the file's values as they are.
struct WholeFarm {
    float areas[2] = {0.0f, 1.0f};
    float shares[2] = {0.0f, 1.0f};
};

TEST(ApplyManure, FarmDeliveryVolatilizesAsSlurryAtTheStepsFactor) {
    // 30 kg C very labile litter (6 kg N at C/N 5), 400 resistant (4 kg N),
    // 20 DOC, ammonium and urea: C 450, N 50 + the ammoniacal N. With 40 NH4
    // and 10 urea, N = 60: W = 0.4 N = 24 (C / (N - W) = 12.5 is above the
    // humads ratio 10). The held C, 45, takes the 20 DOC and 25 of the very
    // labile litter, whose 5 kg N stays as ammonium.
    struct Case {
        const char* name;
        int method;  // of the year's last event
        float tMean, nh4, urea;
        float lost;  // kg N/ha
    };
    const Case cases[] = {
        {"surface, 20 C: 24 x (20 x 0.25 / 40 + 0.3)", 0, 20.0f, 40.0f, 10.0f, 24.0f * 0.425f},
        {"injected, 20 C: 24 x 20 x 0.25 / 40", 1, 20.0f, 40.0f, 10.0f, 24.0f * 0.125f},
        {"surface, -10 C", 0, -10.0f, 40.0f, 10.0f, 24.0f * 0.2375f},
        {"injected, -10 C: not below 0", 1, -10.0f, 40.0f, 10.0f, 0.0f},
        {"surface, 200 C: not above the mineral share", 0, 200.0f, 40.0f, 10.0f, 24.0f},
        // N = 12, W = 4.8, but only 2 kg of it was delivered as ammonium: 2 x 0.55.
        {"surface, 40 C, little ammonium: the share is what was delivered", 0, 40.0f, 2.0f, 0.0f, 1.1f},
        {"surface, 200 C, little ammonium: all of it", 0, 200.0f, 2.0f, 0.0f, 2.0f},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        drive.Write(kFarmFile, FarmLineOf(1, {{1, 30.0f}, {3, 400.0f}, {9, c.nh4}, {16, c.urea}, {18, 20.0f}}));
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kFarmFile, "r");
        auto m = NewProfile();
        AddManure(*m, 1, 300, 1000.0f, 20.0f, 1, c.method);  // another day: only its method counts
        m->julianDay = 1;
        m->dayTMean = c.tMean;
        WholeFarm farm;
        m->ApplyManure(0, 0, 1, farm.areas, farm.shares, 1, file.get());

        const int l = c.method == 1 ? 7 : 1;  // 0.15 m / 0.02 m
        const float ammoniacal = c.nh4 + c.urea;
        EXPECT_NEAR(m->dayNH3FluxOther, c.lost, 1e-4) << c.name;
        EXPECT_NEAR(m->layerUrea[l], c.urea * (1.0f - c.lost / ammoniacal), 1e-4) << c.name;
        EXPECT_NEAR(m->layerNH4[l], c.nh4 * (1.0f - c.lost / ammoniacal) + 25.0f / 5.0f, 1e-4) << c.name;
        EXPECT_NEAR(m->layerDOC[l], 0.0f, 1e-3) << c.name;
        EXPECT_NEAR(m->layerVeryLabileLitterC[l], 5.0f, 1e-4) << c.name;
        EXPECT_FLOAT_EQ(m->layerResistantLitterC[l], 400.0f) << c.name;
        // 45 held, a fifth of it respired today.
        EXPECT_NEAR(m->manureSlurryC, 45.0f * (0.8f - 0.000001f), 1e-4) << c.name;
        EXPECT_NEAR(m->layerCO2[1], 9.0f, 1e-4) << c.name;

        const float carbon = 450.0f;
        const float nitrogen = 10.0f + ammoniacal;
        EXPECT_FLOAT_EQ(m->dayManureC, carbon) << c.name;
        EXPECT_NEAR(m->dayManureN, nitrogen, 1e-4) << c.name;
        EXPECT_NEAR(PooledC(*m), carbon, 1e-3) << c.name;
        EXPECT_NEAR(PooledN(*m) + m->dayNH3FluxOther, nitrogen, 1e-4) << c.name;
    }
}

TEST(ApplyManure, FarmSlurryPoolFillsReleasesDrivesNitrogenGasesAndIsGoneByTheYearsEnd) {
    TestDrive drive;
    const std::string delivery = FarmLineOf(1, {{3, 400.0f}, {9, 40.0f}, {18, 50.0f}});
    drive.Write(kFarmFile, delivery + FarmLineOf(2, {}) + delivery);
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kFarmFile, "r");
    auto m = NewProfile();
    m->julianDay = 1;
    m->layerTemp[1] = 20.0f;
    WholeFarm farm;
    m->ApplyManure(0, 0, 1, farm.areas, farm.shares, 1, file.get());

    // Day 1: 45 kg C held (from the DOC), a fifth released at once.
    float pool = 45.0f * (0.8f - 0.000001f);
    EXPECT_NEAR(m->manureSlurryC, pool, 1e-4);
    // The pool drives the conversion of the top two layers' ammonium, 40
    // less the loss at 0.3 of W = 0.4 x 44 = 17.6: 34.72 kg N.
    const float rate = 0.01f * 0.1654f * std::exp(0.0742f * 20.0f);
    const float nh4 = 40.0f - 0.3f * 17.6f;
    EXPECT_NEAR(m->layerNO[1], 0.4f * rate * nh4, 1e-5);
    EXPECT_NEAR(m->layerN2O[1], 0.6f * rate * nh4, 1e-5);
    EXPECT_NEAR(m->layerNH4[1], nh4 * (1.0f - rate), 1e-4);

    // Day 2: nothing delivered; the pool releases a fifth of itself.
    m->ResetDailyFluxes();
    m->julianDay = 2;
    for (int l = 1; l <= kLayers; ++l) m->layerCO2[l] = 0.0f;
    m->ApplyManure(0, 0, 1, farm.areas, farm.shares, 1, file.get());
    EXPECT_NEAR(m->layerCO2[1], 0.2f * pool, 1e-4);
    pool *= 0.8f - 0.000001f;
    EXPECT_NEAR(m->manureSlurryC, pool, 1e-4);

    // The last day: the pool is not carried into the next year, so all of
    // it respires, the day's new held C with it.
    m->ResetDailyFluxes();
    m->julianDay = 365;
    for (int l = 1; l <= kLayers; ++l) m->layerCO2[l] = 0.0f;
    m->ApplyManure(0, 0, 1, farm.areas, farm.shares, 1, file.get());
    EXPECT_EQ(m->manureSlurryC, 0.0f);
    EXPECT_NEAR(m->layerCO2[1], (pool + 45.0f) * (1.0f - 0.000001f), 1e-3);
}

TEST(ApplyManure, FarmDeliveryFollowsTheLastEventsMethod) {
    TestDrive drive;
    drive.Write(kFarmFile, FarmLine(1));
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kFarmFile, "r");
    auto m = NewProfile();
    AddManure(*m, 1, 300, 1000.0f, 20.0f, 1, 0);
    AddManure(*m, 2, 200, 1000.0f, 20.0f, 1, 1);  // last in the list: injected
    FarmField farm;
    m->julianDay = 1;
    m->ApplyManure(0, 0, 2, farm.areas, farm.shares, 1, file.get());
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[7], 101.0f / 4.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[8], 0.0f);
}

TEST(ApplyManure, FieldWithoutAreaOrShareReadsItsLineAndReceivesNothing) {
    struct Case {
        const char* name;
        float area;
        float share;
        int field;
        int fieldCount;
    };
    const Case cases[] = {
        {"no area", 0.0f, 0.5f, 1, 2},
        {"no share", 2.0f, 0.0f, 1, 2},
        {"negative area", -2.0f, 0.5f, 1, 2},
        {"field beyond the farm's list", 2.0f, 0.5f, 3, 2},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        drive.Write(kFarmFile, FarmLine(1) + FarmLine(2));
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kFarmFile, "r");
        auto m = NewProfile();
        FarmField farm;
        farm.areas[1] = c.area;
        farm.shares[1] = c.share;
        m->julianDay = 1;
        m->ApplyManure(0, 0, c.fieldCount, farm.areas, farm.shares, c.field, file.get());
        EXPECT_FLOAT_EQ(m->dayManureC, 0.0f) << c.name;
        EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[1], 0.0f) << c.name;
        EXPECT_FLOAT_EQ(m->layerPH[1], 7.0f) << c.name;
        EXPECT_TRUE(std::isfinite(m->layerNH4[1])) << c.name;
        // The line was read: the next one follows.
        int day = 0;
        ASSERT_EQ(std::fscanf(file.get(), "%d", &day), 1) << c.name;
        EXPECT_EQ(day, 2) << c.name;
    }
}

TEST(ApplyManure, MissingFarmLineReadsAsNoManure) {
    TestDrive drive;
    drive.Write(kFarmFile, FarmLine(1));
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kFarmFile, "r");
    auto m = NewProfile();
    FarmField farm;
    m->julianDay = 1;
    m->ApplyManure(0, 0, 2, farm.areas, farm.shares, 1, file.get());
    m->ResetDailyFluxes();
    const float before = m->layerVeryLabileLitterC[1];
    m->julianDay = 2;
    m->ApplyManure(0, 0, 2, farm.areas, farm.shares, 1, file.get());
    EXPECT_FLOAT_EQ(m->dayManureC, 0.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[1], before);
}

TEST(ApplyManure, ShortFarmLineIsRefusedNamingTheFile) {
    TestDrive drive;
    drive.Write(kFarmFile, "1 2.0 3.0 4.0\n");
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kFarmFile, "r");
    auto m = NewProfile();
    FarmField farm;
    m->julianDay = 1;
    EXPECT_THROW(m->ApplyManure(0, 0, 2, farm.areas, farm.shares, 1, file.get()), ExitRequested);
    ASSERT_FALSE(drive.messages().Messages().empty());
    const std::string& text = drive.messages().Messages().back().text;
    EXPECT_NE(text.find("FarmManureToField_1"), std::string::npos) << text;
    EXPECT_NE(text.find("day 1"), std::string::npos) << text;
}

// What the farm sends that is no number (nan, an infinity, a value beyond a
// float) is refused naming the file and the line, before it enters the soil.
TEST(ApplyManure, FarmLineWithAValueThatIsNotFiniteIsRefused) {
    struct Case {
        int value;  // 1..23, replaced on the second line
        const char* text;
    };
    const Case cases[] = {{1, "nan"}, {8, "inf"}, {19, "-inf"}, {23, "1e40"}, {12, "NAN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestDrive drive;
        std::string second = "2";
        for (int k = 1; k <= 23; ++k) second += " " + (k == c.value ? std::string(c.text) : std::to_string(k) + ".0");
        drive.Write(kFarmFile, FarmLine(1) + second + "\n");
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kFarmFile, "r");
        auto m = NewProfile();
        FarmField farm;
        m->julianDay = 1;
        m->ApplyManure(0, 0, 2, farm.areas, farm.shares, 1, file.get());
        m->ResetDailyFluxes();
        m->julianDay = 2;
        EXPECT_THROW(m->ApplyManure(0, 0, 2, farm.areas, farm.shares, 1, file.get()), ExitRequested);
        ASSERT_FALSE(drive.messages().Messages().empty());
        EXPECT_EQ(drive.messages().Messages().back().text,
                  std::string("Error in file \\ManureVESK\\RESULT\\INTER\\FarmManureToField_1: the line of day 2 "
                              "(line 2): value ") +
                      std::to_string(c.value) + " is not a finite number");
        EXPECT_TRUE(std::isfinite(m->layerVeryLabileLitterC[1]));
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model_class.h"

namespace {

// A mineral soil of n layers, clay 0.25 (so clay^-2.5 = 32), pH 6.
std::unique_ptr<modelClass> NewProfile(int n) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = n;
    for (int i = 1; i <= n; ++i) {
        m->layerClay[i] = 0.25f;
        m->layerTexture[i] = 5;
        m->layerPH[i] = 6.0f;
    }
    return m;
}

float Sum(const float* values, int n) {
    float total = 0.0f;
    for (int i = 1; i <= n; ++i) total += values[i];
    return total;
}

TEST(SoluteLeaching, CascadesDownFiveLayersByHand) {
    auto m = NewProfile(5);
    for (int i = 1; i <= 5; ++i) {
        m->layerNO3[i] = 10.0f * i;
        m->layerLabileP[i] = 1.0f;
        m->layerDOC[i] = 2.0f;
    }
    m->dayWaterLeaching = 0.01f;  // fl = 32 x 0.1 x 0.01 = 0.032
    m->SoluteLeaching();

    // Layer 1 loses 0.32 (0.256 to layer 2); layer 2 loses 0.032 x 20.256 and so on.
    const float expected[] = {0.0f, 9.68f, 19.607808f, 29.541960f, 39.476274f, 49.410593f};
    for (int i = 1; i <= 5; ++i) EXPECT_NEAR(m->layerNO3[i], expected[i], 1e-4f) << i;
    EXPECT_NEAR(m->dayNO3Leach, 2.283365f, 1e-4f);
    EXPECT_NEAR(Sum(m->layerNO3, 5) + m->dayNO3Leach, 150.0f, 1e-3f);

    // P and DOC move the same way.
    EXPECT_NEAR(m->layerLabileP[1], 0.968f, 1e-6f);
    EXPECT_NEAR(m->layerLabileP[2], (1.0f + 0.0256f) * 0.968f, 1e-6f);
    EXPECT_NEAR(Sum(m->layerLabileP, 5) + m->dayPLeach, 5.0f, 1e-5f);
    EXPECT_NEAR(Sum(m->layerDOC, 5) + m->dayDOCLeachOut, 10.0f, 1e-5f);
    // dayDOCLeach counts what left each layer, moved on or not: 0.064 + 0.032 x 2.0512 + ...
    float left = 0.0f, doc = 2.0f;
    for (int i = 1; i <= 5; ++i) {
        const float c = 0.032f * doc;
        left += c;
        doc = 2.0f + 0.8f * c;
    }
    EXPECT_NEAR(m->dayDOCLeach, left, 1e-5f);
    EXPECT_GT(m->dayDOCLeach, m->dayDOCLeachOut);
    // No wet event: urea and humus stay.
    EXPECT_EQ(m->dayUreaLeach, 0.0f);
    EXPECT_EQ(m->dayLeachedSOC, 0.0f);
}

TEST(SoluteLeaching, OrganicSoilLosesFourFifthsOfEachLayerOnTwelveLayers) {
    auto m = NewProfile(12);
    m->layerTexture[1] = 12;
    for (int i = 1; i <= 12; ++i) m->layerNO3[i] = 10.0f;
    m->dayWaterLeaching = 0.00002f;  // barely any drainage: still 80 %
    m->SoluteLeaching();
    // Each layer keeps a fifth of its own and of what came from above.
    EXPECT_NEAR(m->layerNO3[1], 2.0f, 1e-5f);
    EXPECT_NEAR(m->layerNO3[2], 3.28f, 1e-5f);  // (10 + 6.4) x 0.2
    EXPECT_NEAR(m->layerNO3[3], 4.0992f, 1e-5f);
    EXPECT_NEAR(m->layerNO3[12], 5.529320f, 1e-4f);
    EXPECT_NEAR(m->dayNO3Leach, 63.163236f, 1e-3f);
    EXPECT_NEAR(Sum(m->layerNO3, 12) + m->dayNO3Leach, 120.0f, 1e-3f);
    EXPECT_EQ(m->layerNO3[13], 0.0f);  // the first facility slot is not a layer
}

TEST(SoluteLeaching, LeachingFractionByDrainageSoilAndLandUse) {
    struct Case {
        const char* name;
        int texture;
        float bypass;
        int landUse;
        float drainage;
        float fraction;  // of layer 1's nitrate that leaves it
    };
    const Case cases[] = {
        {"clay-driven", 5, 0.0f, 1, 0.01f, 0.032f},
        {"clay-driven, much drainage", 5, 0.0f, 1, 0.5f, 1.0f},  // 1.6, limited to 1
        {"bypass flow", 5, 0.3f, 1, 0.01f, 0.8f},
        {"peat", 13, 0.0f, 1, 0.01f, 0.8f},
        {"tree plantation", 5, 0.0f, 6, 0.01f, 0.00032f},
        {"tree plantation on peat", 13, 0.0f, 6, 0.01f, 0.008f},
        {"no drainage", 13, 0.0f, 1, 0.00001f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile(2);
        m->layerTexture[1] = c.texture;
        m->bypassFlow = c.bypass;
        m->landUse = c.landUse;
        m->dayWaterLeaching = c.drainage;
        m->layerNO3[1] = 100.0f;
        m->SoluteLeaching();
        EXPECT_NEAR(m->layerNO3[1], 100.0f * (1.0f - c.fraction), 1e-3f) << c.name;
    }
}

TEST(SoluteLeaching, DayWithoutDrainageKeepsTheHourlyStepsNitrateAndDoc) {
    auto m = NewProfile(3);
    m->layerNO3[3] = 10.0f;
    m->dayNO3Leach = 0.5f;  // moved out of the bottom layer by the hourly nitrogen step
    m->dayLeachedSOC = 3.0f;
    m->dayDOCLeachOut = 4.0f;  // moved out of the bottom layer by the hourly nitrogen step
    m->wetEvent = 1;
    m->layerUrea[1] = 5.0f;
    m->dayWaterLeaching = 0.00001f;
    m->SoluteLeaching();
    EXPECT_FLOAT_EQ(m->dayNO3Leach, 0.5f);
    EXPECT_EQ(m->dayLeachedSOC, 0.0f);
    EXPECT_FLOAT_EQ(m->dayDOCLeachOut, 4.0f);
    EXPECT_EQ(m->layerNO3[3], 10.0f);
    EXPECT_EQ(m->layerUrea[1], 5.0f);

    // With drainage the day's leaching adds to it.
    m->dayWaterLeaching = 0.01f;
    m->SoluteLeaching();
    EXPECT_NEAR(m->dayNO3Leach, 0.5f + 0.32f, 1e-5f);
}

TEST(SoluteLeaching, WetEventLeachesUreaEverywhereAndHumusAtTheBottom) {
    auto m = NewProfile(3);
    m->wetEvent = 1;
    m->rainHours = 6.0f;
    m->dayWaterLeaching = 0.02f;
    for (int i = 1; i <= 3; ++i) {
        m->layerUrea[i] = 10.0f;
        m->layerHumusC[i] = 1000.0f;
    }
    m->SoluteLeaching();
    // u = urea x 3 x 0.02 = 0.6 from each layer; e = 1000 x 6 x 0.02 x 0.1 = 12.
    for (int i = 1; i <= 3; ++i) EXPECT_NEAR(m->layerUrea[i], 9.4f, 1e-5f) << i;
    EXPECT_NEAR(m->dayUreaLeach, 1.8f, 1e-5f);
    EXPECT_NEAR(m->layerHumusC[3], 988.0f, 1e-3f);
    EXPECT_EQ(m->layerHumusC[2], 1000.0f);
    EXPECT_NEAR(m->dayLeachedSOC, 12.0f, 1e-4f);
}

TEST(SoluteLeaching, WetEventTakesNoMoreThanThePoolsHold) {
    auto m = NewProfile(2);
    m->wetEvent = 1;
    m->rainHours = 24.0f;
    m->dayWaterLeaching = 0.5f;  // would take 1.2 x humus and 1.5 x urea
    m->layerUrea[1] = 4.0f;
    m->layerUrea[2] = 2.0f;
    m->layerHumusC[2] = 100.0f;
    m->SoluteLeaching();
    EXPECT_EQ(m->layerUrea[1], 0.0f);
    EXPECT_EQ(m->layerUrea[2], 0.0f);
    EXPECT_EQ(m->layerHumusC[2], 0.0f);
    EXPECT_FLOAT_EQ(m->dayUreaLeach, 6.0f);
    EXPECT_FLOAT_EQ(m->dayLeachedSOC, 100.0f);
}

TEST(SoluteLeaching, HeavyIrrigationReturnsLeachedNitrateAsN2AndN2O) {
    struct Case {
        const char* name;
        int texture;
        float clay;
        int irrigated;
        float irrigation;  // m applied today
        float pH;
        float returned;  // share of the leached nitrate
        float n2Share;
    };
    const Case cases[] = {
        {"mineral", 5, 0.4f, 1, 0.12f, 6.0f, 0.7f, 0.6f},  // s = 1 - clay
        {"organic", 12, 0.4f, 1, 0.2f, 6.0f, 0.6f, 0.75f},
        {"not irrigated", 5, 0.4f, 0, 0.2f, 6.0f, 0.0f, 0.0f},
        {"light irrigation", 5, 0.4f, 1, 0.11f, 6.0f, 0.0f, 0.0f},
        {"acid", 5, 0.4f, 1, 0.2f, 5.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile(3);
        m->layerTexture[1] = c.texture;
        m->layerClay[1] = c.clay;
        m->layerPH[1] = c.pH;
        m->irrigatedToday = c.irrigated;
        m->dayIrrigation = c.irrigation;
        m->irrigationToApply = 0.0f;  // the hourly water step has put it all into the soil
        m->dayNO3Leach = 10.0f;       // from the hourly step; no drainage today
        m->dayDenitrification = 1.0f;
        m->layerN2[3] = 2.0f;
        m->SoluteLeaching();
        const float x = 10.0f * c.returned;
        EXPECT_NEAR(m->dayNO3Leach, 10.0f - x, 1e-5f) << c.name;
        EXPECT_NEAR(m->layerN2[3], 2.0f + c.n2Share * x, 1e-5f) << c.name;
        EXPECT_NEAR(m->layerN2O[3], (1.0f - c.n2Share) * x, 1e-5f) << c.name;
        EXPECT_NEAR(m->dayDenitrification, 1.0f + x, 1e-5f) << c.name;
        EXPECT_EQ(m->layerN2[1], 0.0f) << c.name;
    }
}

TEST(SumSoilPhosphorus, SumsTheProfileAndTheDaysLitterN) {
    auto m = NewProfile(4);
    for (int i = 1; i <= 4; ++i) {
        m->layerOrganicP[i] = 1.0f * i;
        m->layerLabileP[i] = 2.0f * i;
        m->layerComplexP[i] = 3.0f * i;
        m->layerSorbedP[i] = 4.0f * i;
    }
    m->layerOrganicP[5] = 1000.0f;  // a facility compartment, not soil
    m->soilOrganicP = 77.0f;       // yesterday's sum is replaced
    m->dayTilledStubbleN = 1.5f;
    m->dayCropLitterN = 2.25f;
    m->SumSoilPhosphorus(9, 9, 9, 9, 9, 9, 9);
    EXPECT_FLOAT_EQ(m->soilOrganicP, 10.0f);
    EXPECT_FLOAT_EQ(m->soilLabileP, 20.0f);
    EXPECT_FLOAT_EQ(m->soilComplexP, 30.0f);
    EXPECT_FLOAT_EQ(m->soilSorbedP, 40.0f);
    EXPECT_FLOAT_EQ(m->dayLitterN, 3.75f);
}

// Layer i holds i kg C/ha in each of its eleven organic C pools and 1e6 kg
// soil. With the ratios below its organic N is
// i x (1/100 + 1/10 + 1/12.5 + 1/10 + 2/8 + 1/5 + 1/25 + 1/100) = 0.79 i.
class SumSocByDepthTest : public ::testing::Test {
protected:
    std::unique_ptr<modelClass> Profile(int n) {
        auto m = NewProfile(n);
        m->cnCharC = 100.0f;
        m->cnHumus = 10.0f;
        m->cnResistantHumads = 12.5f;
        m->cnHumads = 10.0f;
        m->cnMicrobe = 8.0f;
        m->cnVeryLabileLitter = 5.0f;
        m->cnLabileLitter = 25.0f;
        m->cnResistantLitter = 100.0f;
        for (int i = 1; i <= n; ++i) {
            const float v = static_cast<float>(i);
            m->layerVeryLabileLitterC[i] = v;
            m->layerLabileLitterC[i] = v;
            m->layerResistantLitterC[i] = v;
            m->layerLabileHumadsC[i] = v;
            m->layerResistantHumadsC[i] = v;
            m->layerHumusC[i] = v;
            m->layerCharC[i] = v;
            m->layerDOC[i] = v;
            m->layerFreezeKilledC[i] = v;
            m->layerSoilMass[i] = 1.0e6f;
            // The microbes come from the arrays passed in, not from these.
            m->layerLabileMicrobeC[i] = 1000.0f;
            m->layerResistantMicrobeC[i] = 1000.0f;
            labile_[i] = v;
            resistant_[i] = v;
        }
        return m;
    }
    float labile_[vesk::kLayerSlots] = {};
    float resistant_[vesk::kLayerSlots] = {};
};

TEST_F(SumSocByDepthTest, BandsOfFiveAndTwelveLayers) {
    struct Case {
        int layers;
        float layerIndexSum[6];  // sum of i over the band's layers
        float bandLayers[6];
    };
    const Case cases[] = {
        {5, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 1, 1, 1}},
        {12, {0, 3, 7, 11, 15, 42}, {0, 2, 2, 2, 2, 4}},  // band 5 holds layers 9 to 12
    };
    for (const Case& c : cases) {
        auto m = Profile(c.layers);
        m->SumSocByDepth(labile_, resistant_);
        float total = 0.0f;
        for (int k = 1; k <= 5; ++k) {
            const float stock = 11.0f * c.layerIndexSum[k];
            const float mass = 1.0e6f * c.bandLayers[k];
            EXPECT_NEAR(m->depthSOCStock[k], stock, 1e-3f) << c.layers << " band " << k;
            EXPECT_NEAR(m->depthSON[k], 0.79f * c.layerIndexSum[k], 1e-4f) << c.layers << " band " << k;
            EXPECT_FLOAT_EQ(m->depthSoilMass[k], mass) << c.layers << " band " << k;
            EXPECT_NEAR(m->depthSOCContent[k], stock / mass, 1e-9f) << c.layers << " band " << k;
            EXPECT_NEAR(m->depthSONContent[k], 0.79f * c.layerIndexSum[k] / mass, 1e-10f)
                << c.layers << " band " << k;
            total += stock;
        }
        EXPECT_NEAR(m->soilOrganicC, total, 1e-2f) << c.layers;
    }
}

TEST_F(SumSocByDepthTest, BandsWithoutLayersReportZero) {
    auto m = Profile(3);
    m->SumSocByDepth(labile_, resistant_);
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(m->depthSOCStock[k], 0.0f) << k;
        EXPECT_EQ(m->depthSoilMass[k], 0.0f) << k;
        EXPECT_EQ(m->depthSOCContent[k], 0.0f) << k;
        EXPECT_EQ(m->depthSONContent[k], 0.0f) << k;
    }
    EXPECT_NEAR(m->depthSOCStock[5], 66.0f, 1e-4f);  // layers 1 to 3
    EXPECT_NEAR(m->depthSOCContent[5], 66.0f / 3.0e6f, 1e-10f);
}

TEST_F(SumSocByDepthTest, ChangeIsSincePreviousCall) {
    auto m = Profile(5);
    m->SumSocByDepth(labile_, resistant_);  // before day 1: the whole stock
    EXPECT_NEAR(m->daySOCChange, 165.0f, 1e-3f);
    EXPECT_NEAR(m->prevSoilOrganicC, 165.0f, 1e-3f);

    m->layerHumusC[2] -= 4.0f;
    labile_[5] += 1.5f;
    m->SumSocByDepth(labile_, resistant_);
    EXPECT_NEAR(m->daySOCChange, -2.5f, 1e-3f);
    EXPECT_NEAR(m->soilOrganicC, 162.5f, 1e-3f);

    m->SumSocByDepth(labile_, resistant_);
    EXPECT_EQ(m->daySOCChange, 0.0f);
}

TEST(ConvertNOToN2O, MovesPartOfTheDaysNOByNitrogenRainAndPH) {
    auto m = NewProfile(3);
    float values[vesk::kLayerSlots] = {};
    values[2] = 2.0f;
    m->layerPH[2] = 3.0f;
    m->rainHours = 10.0f;
    // f = (0.1984 - 0.0056 + 0.0198) x 10 x exp(-12.7596) x 90706 = 0.55434;
    // h = 0.25^1.5 x f.
    m->dayNOFlux = 0.25f;
    m->dayN2OFlux = 1.0f;
    m->ConvertNOToN2O(values, 2);
    EXPECT_NEAR(m->dayNOFlux, 0.25f - 0.0692924f, 1e-5f);
    EXPECT_NEAR(m->dayN2OFlux, 1.0f + 0.0692924f, 1e-5f);

    // Never more than the day's NO.
    m->dayNOFlux = 4.0f;  // 8 x 0.554 > 4
    m->ConvertNOToN2O(values, 2);
    EXPECT_EQ(m->dayNOFlux, 0.0f);

    // No NO, nothing to convert.
    m->dayN2OFlux = 0.0f;
    m->ConvertNOToN2O(values, 2);
    EXPECT_EQ(m->dayN2OFlux, 0.0f);
}

TEST(SnapshotSoilBalance, StoresStartAndEndOfAPeriod) {
    auto m = NewProfile(2);
    for (float* ratio : {&m->cnCharC, &m->cnHumus, &m->cnResistantHumads, &m->cnHumads, &m->cnMicrobe,
                         &m->cnVeryLabileLitter, &m->cnLabileLitter, &m->cnResistantLitter}) {
        *ratio = 10.0f;
    }
    m->layerHumusC[1] = 100.0f;
    m->layerDOC[2] = 20.0f;  // C without N
    m->layerNO3[1] = 3.0f;
    m->layerNH4[2] = 2.0f;
    m->layerUrea[2] = 1.0f;
    m->dayN2OFlux = 0.5f;
    m->dayNH3FluxSoil = 0.25f;
    m->dayNO3Leach = 0.75f;
    m->dayFertilizerN = 4.0f;
    m->SnapshotSoilBalance(1);
    const float start[] = {120.0f, 10.0f, 6.0f, 0.75f, 0.75f, 4.0f};
    for (int k = 0; k < 6; ++k) {
        EXPECT_FLOAT_EQ(m->soilBalanceStart[k], start[k]) << k;
        EXPECT_EQ(m->soilBalanceEnd[k], 0.0f) << k;
    }
    m->layerHumusC[1] = 50.0f;
    m->SnapshotSoilBalance(2);
    EXPECT_FLOAT_EQ(m->soilBalanceEnd[0], 70.0f);
    EXPECT_FLOAT_EQ(m->soilBalanceStart[0], 120.0f);
    m->SnapshotSoilBalance(3);  // no such mode: nothing changes
    EXPECT_FLOAT_EQ(m->soilBalanceEnd[0], 70.0f);
}

}  // namespace

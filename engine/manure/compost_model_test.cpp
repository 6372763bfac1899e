#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "compost_model.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"

namespace {

using vesk::facilityState;

constexpr int kLayers = 3;
constexpr int kCompost = kLayers + 4;

// 88.972 kg C as resistant litter is 153.4 kg organic matter, 0.5 m3 of
// solids; at porosity 0.5 the heap is 1 m3 with a surface factor of 1, bulk
// density 153.4 kg/m3 and room for 300 kg of water.
constexpr float kHeapC = 0.58f * 306.8f * 0.5f;
constexpr double kCapacity = 300.0;
// Wash-off share per m of rain: 0.1 x (1 - log10(153.4) / 3).
const float kWashPerRain = 0.1f * (1.0f - std::log10(153.4f) / 3.0f);

class CompostModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        facilityState.compostPorosity = 0.5f;
        m = std::make_unique<modelClass>();
        m->layerCount = kLayers;
        m->cnVeryLabileLitter = 5.0f;
        m->cnLabileLitter = 25.0f;
        m->cnResistantLitter = 100.0f;
        m->cnMicrobe = 8.0f;
        m->cnHumads = 10.0f;
        m->cnResistantHumads = 12.0f;
        m->cnHumus = 12.0f;
        for (int i = 1; i <= kLayers; ++i) {
            m->layerDepth[i] = 0.1f;
            m->layerPorosity[i] = 0.5f;
            m->layerClay[i] = 0.2f;
            m->layerSoilPH[i] = 7.0f;
            m->layerTemp[i] = 15.0f;
        }
        m->julianDay = 100;
        m->dayTMean = 20.0f;
        m->dayWindSpeed = 2.0f;
        m->layerResistantLitterC[kCompost] = kHeapC;
        m->layerWater[kCompost] = 100.0;
        m->layerTemp[kCompost] = 20.0f;
        m->layerPH[kCompost] = 7.5f;
        m->layerNH4[kCompost] = 2.0f;
        m->layerNO3[kCompost] = 1.0f;
        m->layerOrganicP[kCompost] = 0.5f;
        m->layerLabileP[kCompost] = 0.25f;
        m->layerComplexP[kCompost] = 0.1f;
    }

    float TotalP() const {
        return m->layerOrganicP[kCompost] + m->layerLabileP[kCompost] + m->layerComplexP[kCompost];
    }

    std::unique_ptr<modelClass> m;
    vesk::FacilityWorkingValues working;
};

TEST_F(CompostModelTest, WaterBalanceDependsOnTheCover) {
    // Rain 0.01 m, PET 0.004 m, wind 2 m/s on a 1 m3 heap with 100 kg water.
    struct Case {
        int cover;
        double rain, evaporation;
        bool washed;
    };
    const Case cases[] = {
        {1, 10.0, 8.0, true},     // open: rain taken up, evaporation scaled by the wind
        {2, 0.0, 4.0, false},     // sheltered
        {3, 0.0, 0.04, false},    // isolated: a hundredth of the demand
        {7, 0.0, 0.04, false},    // any other cover behaves as isolated
    };
    for (const Case& c : cases) {
        SetUp();
        m->dayRain = 0.01f;
        m->dayPET = 0.004f;
        m->SimulateCompostDay(4, kCompost, kLayers, c.cover, working);
        const auto& f = facilityState;
        SCOPED_TRACE(c.cover);
        EXPECT_NEAR(f.compostRainWater, c.rain, 1e-4);
        EXPECT_NEAR(f.annualCompostRainWater, c.rain, 1e-4);
        EXPECT_NEAR(f.compostEvaporation, c.evaporation, 1e-4);
        EXPECT_NEAR(f.annualCompostEvaporation, c.evaporation, 1e-4);
        EXPECT_EQ(f.compostLeachWater, 0.0f);
        const double before = 100.0 + c.rain - c.evaporation;
        const double washed = c.washed ? before * (0.01f * kWashPerRain) : 0.0;
        EXPECT_NEAR(f.compostRunoffWater, washed, 1e-4);
        EXPECT_NEAR(m->layerWater[kCompost], before - washed, 1e-3);
        EXPECT_NEAR(m->layerWfps[kCompost], before / kCapacity, 1e-5);
        EXPECT_NEAR(m->layerVolume[kCompost], 0.5f, 1e-5);
        EXPECT_FLOAT_EQ(m->layerDepth[kCompost], 0.1f);
        if (!c.washed) {
            EXPECT_EQ(f.runoffP[4], 0.0f);
        }
    }
}

TEST_F(CompostModelTest, EvaporationTakesAtMostHalfTheWater) {
    m->dayPET = 1.0f;
    m->SimulateCompostDay(4, kCompost, kLayers, 2, working);
    EXPECT_DOUBLE_EQ(facilityState.compostEvaporation, 50.0);
    EXPECT_DOUBLE_EQ(m->layerWater[kCompost], 50.0);
}

TEST_F(CompostModelTest, LeachateTakesAtMostHalfTheNitrate) {
    struct Case {
        double water;
        float leachNO3;
    };
    // 450 kg: 150 kg leachate, half the capacity; 600 kg: 300 kg, held at half.
    // 330 kg: 30 kg, a tenth of the capacity.
    const Case cases[] = {{450.0, 0.5f}, {600.0, 0.5f}, {330.0, 0.1f}};
    for (const Case& c : cases) {
        SetUp();
        m->layerWater[kCompost] = c.water;
        m->SimulateCompostDay(4, kCompost, kLayers, 3, working);
        SCOPED_TRACE(c.water);
        EXPECT_NEAR(facilityState.compostLeachWater, c.water - kCapacity, 1e-3);
        EXPECT_NEAR(facilityState.annualCompostLeachWater, c.water - kCapacity, 1e-3);
        EXPECT_NEAR(facilityState.compostLeachNO3, c.leachNO3, 1e-5);
        EXPECT_NEAR(m->layerWater[kCompost], kCapacity, 1e-3);
        EXPECT_FLOAT_EQ(m->layerWfps[kCompost], 1.0f);
    }
}

TEST_F(CompostModelTest, WashOffTakesTheSameShareOfEveryPoolOnAWetDayOnly) {
    m->dayRain = 0.0f;
    m->SimulateCompostDay(4, kCompost, kLayers, 1, working);
    EXPECT_EQ(facilityState.runoffC[4], 0.0f);
    EXPECT_EQ(facilityState.compostRunoffWater, 0.0f);

    SetUp();
    m->dayRain = 0.02f;
    const float share = 0.02f * kWashPerRain;
    m->SimulateCompostDay(4, kCompost, kLayers, 1, working);
    const auto& f = facilityState;
    EXPECT_NEAR(f.runoffP[4], share * 0.85f, 1e-7);
    EXPECT_NEAR(f.runoffC[4], share * kHeapC, 1e-4);
    EXPECT_NEAR(f.runoffOrganicN[4], share * kHeapC / 100.0f, 1e-6);
    EXPECT_NEAR(f.runoffInorganicN[4], share * 3.0f, 1e-6);
    EXPECT_NEAR(f.compostRunoffWater, share * 120.0f, 1e-4);  // 100 + 20 rain
    EXPECT_NEAR(TotalP(), 0.85f * (1.0f - share), 1e-6);
}

TEST_F(CompostModelTest, RedoxStaysWithinRangeAndMethaneWithinTheDoc) {
    struct Case {
        double water;
        float temp;
        float doc;
        int age;
    };
    const Case cases[] = {{0.0, 20.0f, 10.0f, 0}, {150.0, 60.0f, 5.0f, 3},  {300.0, -5.0f, 1.0f, 40},
                          {900.0, 35.0f, 0.0f, 0}, {30.0, 70.0f, 50.0f, 0}};
    for (const Case& c : cases) {
        SetUp();
        m->layerWater[kCompost] = c.water;
        m->layerTemp[kCompost] = c.temp;
        m->layerDOC[kCompost] = c.doc;
        facilityState.compostAge = c.age;
        m->wetEvent = 1;
        m->SimulateCompostDay(4, kCompost, kLayers, 1, working);
        SCOPED_TRACE(c.water);
        EXPECT_GE(m->layerEh[kCompost], 0.0f);
        EXPECT_LE(m->layerEh[kCompost], 650.0f);
        EXPECT_GE(m->layerO2[kCompost], 0.0f);
        EXPECT_EQ(m->wetEvent, 0);
        EXPECT_GE(facilityState.compostCH4, 0.0f);
        EXPECT_GE(m->layerDOC[kCompost], 0.0f);
        EXPECT_TRUE(std::isfinite(m->layerTemp[kCompost]));
    }
}

TEST_F(CompostModelTest, DayClosesCarbonPhosphorusAndWater) {
    m->dayRain = 0.015f;
    m->dayPET = 0.003f;
    m->layerWater[kCompost] = 280.0;
    m->layerVeryLabileLitterC[kCompost] = 5.0f;
    m->layerLabileHumadsC[kCompost] = 3.0f;
    m->layerCO2[kCompost] = 0.0f;
    vesk::SumModelPools(*m, kCompost);
    const float c0 = m->layerPoolC[kCompost];
    const float p0 = TotalP();
    const double w0 = m->layerWater[kCompost];
    m->SimulateCompostDay(4, kCompost, kLayers, 1, working);
    const auto& f = facilityState;
    vesk::SumModelPools(*m, kCompost);
    EXPECT_NEAR(m->layerPoolC[kCompost] + f.runoffC[4] + f.compostCH4, c0, 1e-3);
    EXPECT_NEAR(TotalP() + f.runoffP[4], p0, 1e-6);
    EXPECT_NEAR(m->layerWater[kCompost],
                w0 + f.compostRainWater - f.compostEvaporation - f.compostLeachWater - f.compostRunoffWater, 1e-3);
}

TEST_F(CompostModelTest, MethaneRateFollowsMoistureAndAge) {
    // Moisture 0 gives r = 0.001; age 0 the factor 1.
    const float base = 0.001f * 0.01f * 0.001f * 12.0f / 16.0f / 0.58f;
    struct Case {
        float moisture;
        int age;
        float rate;
    };
    // Moisture 0.5: a1 = 21.171, a2 = 1.251; r = 21.171/3 + 0.5 x 1.251/1.5 = 7.474.
    const Case cases[] = {{0.0f, 0, base},
                          {0.0f, 15, base * std::exp(-0.0462f * 15.0f)},
                          {0.5f, 0, base / 0.001f * (21.171f / 3.0f + 0.5f * 1.251f / 1.5f)}};
    for (const Case& c : cases) {
        facilityState = vesk::FacilityState{};
        facilityState.compostAge = c.age;
        m->layerWfps[kCompost] = c.moisture;
        m->layerDOC[kCompost] = 1000.0f;
        m->CompostMethane(kCompost);
        EXPECT_NEAR(facilityState.compostCH4, c.rate * 1000.0f, 1e-6f * c.rate * 1000.0f + 1e-9f);
        EXPECT_NEAR(m->layerDOC[kCompost] + facilityState.compostCH4, 1000.0f, 1e-3);
    }
}

TEST(CompostHeat, ExchangeFollowsCoverSurfaceAndPorosity) {
    // k = c x S / Vt x porosity, c = 5 open, 4 sheltered, 1 otherwise; at most 1.
    struct Case {
        int cover;
        float surface, volume, porosity, exchange;
    };
    // A 100 m3 heap has the surface factor 100^0.3 = 3.98107.
    const float s100 = std::pow(100.0f, 0.3f);
    const Case cases[] = {{1, s100, 100.0f, 0.5f, 5.0f * s100 / 100.0f * 0.5f},
                          {2, s100, 100.0f, 0.5f, 4.0f * s100 / 100.0f * 0.5f},
                          {3, s100, 100.0f, 0.5f, s100 / 100.0f * 0.5f},
                          {0, s100, 100.0f, 0.5f, s100 / 100.0f * 0.5f},
                          {1, 1.0f, 1.0f, 0.5f, 1.0f},
                          {3, 1.0f, 1.0f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        EXPECT_FLOAT_EQ(vesk::CompostHeatExchange(c.cover, c.surface, c.volume, c.porosity), c.exchange);
    }
}

TEST(CompostHeat, RespirationWarmsTheHeapUpToWhereComposingStops) {
    // T' = (H - k (H - Ha)) / (1000 M), H = 1000 M T + 3.45e7 CO2, Ha = 1000 M Ta;
    // 1 kg CO2 C warms 153.4 kg organic matter by 3.45e4 / 153.4 = 224.9 degrees.
    struct Case {
        float temp, matter, co2, air, exchange, expected;
    };
    const Case cases[] = {
        // A heap at air temperature without respiration keeps its temperature.
        {12.0f, 153.4f, 0.0f, 12.0f, 0.5f, 12.0f},
        // 20 + 4.4980 = 24.4980; half the excess over 10 degrees leaves: 17.2490.
        {20.0f, 153.4f, 0.02f, 10.0f, 0.5f, 17.2490f},
        // An exchange of 1 leaves the heap at the air temperature.
        {40.0f, 153.4f, 0.5f, 3.0f, 1.0f, 3.0f},
        // 1 + 0.2 x 224.9 = 45.98; 0.9 x 45.98 + 0.1 x (-2) = 41.18.
        {1.0f, 153.4f, 0.2f, -2.0f, 0.1f, 41.182f},
        // A frozen heap cools toward colder air.
        {-20.0f, 153.4f, 0.0f, -25.0f, 0.5f, -22.5f},
        // A heap too warm already cools by the balance.
        {90.0f, 153.4f, 0.0f, 10.0f, 0.5f, 50.0f},
        // 2350 kg organic matter respiring 42.78 kg C: 628 degrees by the
        // balance alone; it stops at 70.
        {10.0f, 2350.0f, 42.78f, 0.0f, 0.3f, vesk::kCompostMaxTemperature},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temp);
        EXPECT_NEAR(vesk::CompostDayTemperature(c.temp, c.matter, c.co2, c.air, c.exchange), c.expected, 1e-3f);
    }
}

TEST_F(CompostModelTest, AnIsolatedHeapFullOfRespiredCarbonStopsAtTheLimit) {
    // An isolated 1 m3 heap exchanges half its excess heat; 2 kg of CO2 C
    // in its pool would warm it by 450 degrees.
    m->layerCO2[kCompost] = 2.0f;
    m->SimulateCompostDay(4, kCompost, kLayers, 3, working);
    EXPECT_FLOAT_EQ(m->layerTemp[kCompost], vesk::kCompostMaxTemperature);
}

TEST_F(CompostModelTest, PorosityOutsideItsRangeIsHeldInside) {
    for (float porosity : {0.0f, 1.0f, 1.5f, -0.2f}) {
        SetUp();
        facilityState.compostPorosity = porosity;
        m->dayRain = 0.01f;
        m->SimulateCompostDay(4, kCompost, kLayers, 1, working);
        SCOPED_TRACE(porosity);
        EXPECT_TRUE(std::isfinite(m->layerWater[kCompost]));
        EXPECT_TRUE(std::isfinite(m->layerWfps[kCompost]));
        EXPECT_TRUE(std::isfinite(m->layerTemp[kCompost]));
        EXPECT_GE(m->layerWfps[kCompost], 0.0f);
        EXPECT_LE(m->layerWfps[kCompost], 1.0f);
    }
}

TEST_F(CompostModelTest, RemovalBooksEachEntryByItsKindAndNeverOverdrawsAPool) {
    double removal[23] = {};
    removal[1] = 1.0;    // very labile, C/N 5
    removal[8] = 2.4;    // humus, C/N 12
    removal[9] = 0.5;    // NH4
    removal[16] = 0.3;   // urea, more than the pool holds (0)
    removal[18] = 0.25;  // DOC
    removal[19] = 40.0;  // water
    removal[21] = 0.1;   // second P pool
    m->layerVeryLabileLitterC[kCompost] = 3.0f;
    m->layerHumusC[kCompost] = 10.0f;
    m->layerDOC[kCompost] = 1.0f;
    m->RemoveCompartmentMatter(4, kCompost, removal);
    const auto& f = facilityState;
    EXPECT_NEAR(f.runoffC[4], 3.65f, 1e-6);
    EXPECT_NEAR(f.runoffOrganicN[4], 0.2f + 0.2f, 1e-6);
    EXPECT_NEAR(f.runoffInorganicN[4], 0.5f, 1e-6);
    EXPECT_NEAR(f.runoffP[4], 0.1f, 1e-7);
    EXPECT_FLOAT_EQ(f.compostRunoffWater, 40.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[kCompost], 2.0f);
    EXPECT_FLOAT_EQ(m->layerHumusC[kCompost], 7.6f);
    EXPECT_FLOAT_EQ(m->layerUrea[kCompost], 0.0f);
    EXPECT_DOUBLE_EQ(m->layerWater[kCompost], 60.0);

    // Another code books its runoff by code and leaves the compost water record alone.
    m->RemoveCompartmentMatter(1, kCompost, removal);
    EXPECT_GT(f.runoffC[1], 0.0f);
    EXPECT_FLOAT_EQ(f.compostRunoffWater, 40.0f);
}

}  // namespace

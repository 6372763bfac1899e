#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "test_drive.h"

namespace {

using vesk::facilityState;

constexpr int kLayers = 3;
constexpr int kLagoon = kLayers + 5;

class LagoonModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        facilityState.lagoonCapacity = 200.0f;     // m3
        facilityState.lagoonSurfaceArea = 100.0f;  // m2
        facilityState.lagoonCover = 1;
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
        }
        m->julianDay = 150;
        m->dayWindSpeed = 0.0f;
        m->layerWater[kLagoon] = 100000.0;
        m->layerTemp[kLagoon] = 20.0f;
        m->layerPH[kLagoon] = 7.5f;
        m->layerResistantLitterC[kLagoon] = 1500.0f;
        m->layerHumusC[kLagoon] = 500.0f;
        m->layerDOC[kLagoon] = 1000.0f;
        m->layerNH4[kLagoon] = 90.0f;
        m->layerNO3[kLagoon] = 5.0f;
        m->layerOrganicP[kLagoon] = 4.0f;
        m->layerLabileP[kLagoon] = 2.0f;
    }

    std::unique_ptr<modelClass> m;
    vesk::FacilityWorkingValues working;
};

TEST_F(LagoonModelTest, EvaporationBeyondTheWaterEndsTheDay) {
    m->layerWater[kLagoon] = 50.0;
    m->dayPET = 0.01f;  // 1000 kg demand from 100 m2
    facilityState.lagoonCH4 = 3.0f;
    facilityState.lagoonNH3 = 3.0f;
    facilityState.lagoonN2O = 3.0f;
    facilityState.lagoonNO = 3.0f;
    facilityState.lagoonN2 = 3.0f;
    facilityState.lagoonCrustC = 7.0f;
    m->SimulateLagoonDay(5, kLagoon, kLayers, 0.0f, working);
    const auto& f = facilityState;
    EXPECT_EQ(m->layerWater[kLagoon], 0.0);
    EXPECT_FLOAT_EQ(f.lagoonEvaporation, 50.0f);
    EXPECT_FLOAT_EQ(f.annualLagoonEvaporation, 50.0f);
    EXPECT_EQ(f.lagoonCH4, 0.0f);
    EXPECT_EQ(f.lagoonNH3, 0.0f);
    EXPECT_EQ(f.lagoonN2O, 0.0f);
    EXPECT_EQ(f.lagoonNO, 0.0f);
    EXPECT_EQ(f.lagoonN2, 0.0f);
    EXPECT_EQ(f.lagoonCrustC, 0.0f);
    // The pools are untouched: no decomposition, N or CH4 step ran.
    EXPECT_EQ(m->layerDOC[kLagoon], 1000.0f);
    EXPECT_EQ(m->layerNH4[kLagoon], 90.0f);
    EXPECT_EQ(m->layerResistantLitterC[kLagoon], 1500.0f);
    EXPECT_FLOAT_EQ(m->layerWfps[kLagoon], 1.0f);
    EXPECT_FLOAT_EQ(m->layerEh[kLagoon], -250.0f);
}

TEST_F(LagoonModelTest, WaterBalanceByCover) {
    // PET 0.002 m, wind 5 m/s: demand 0.0021 m over 100 m2 = 210 kg before the
    // cover; rain 0.01 m = 1000 kg only without a cover.
    struct Case {
        int cover;
        double evaporation, rain;
    };
    const Case cases[] = {{1, 210.0, 1000.0}, {2, 84.0, 0.0}, {3, 21.0, 0.0}};
    for (const Case& c : cases) {
        SetUp();
        facilityState.lagoonCover = c.cover;
        m->dayPET = 0.002f;
        m->dayWindSpeed = 5.0f;
        m->dayRain = 0.01f;
        m->layerTemp[kLagoon] = 12.5f;
        m->LagoonWaterBalance(kLagoon);
        SCOPED_TRACE(c.cover);
        EXPECT_NEAR(facilityState.lagoonEvaporation, c.evaporation, 1e-3);
        EXPECT_NEAR(facilityState.annualLagoonRainWater, c.rain, 1e-3);
        EXPECT_NEAR(m->layerWater[kLagoon], 100000.0 - c.evaporation + c.rain, 1e-2);
        EXPECT_FLOAT_EQ(facilityState.lagoonTemperature1cm, 12.5f);
        EXPECT_FLOAT_EQ(facilityState.lagoonTemperature80cm, 12.5f);
        EXPECT_FLOAT_EQ(m->layerTemp[kLagoon], 12.5f);
    }
}

TEST_F(LagoonModelTest, NoSurfaceMeansNoRainEvaporationOrCrust) {
    for (float area : {0.0f, -10.0f}) {
        SetUp();
        facilityState.lagoonSurfaceArea = area;
        facilityState.annualLagoonEvaporation = 1e6f;
        m->dayPET = 0.005f;
        m->dayRain = 0.02f;
        m->SimulateLagoonDay(5, kLagoon, kLayers, 0.0f, working);
        SCOPED_TRACE(area);
        EXPECT_EQ(facilityState.lagoonEvaporation, 0.0f);
        EXPECT_EQ(facilityState.annualLagoonRainWater, 0.0f);
        EXPECT_EQ(m->layerWater[kLagoon], 100000.0);
        EXPECT_EQ(facilityState.lagoonCrustC, 0.0f);
        EXPECT_EQ(facilityState.lagoonNH3, 0.0f);  // no surface per volume, no loss
    }
}

// A capacity of 0 is a farm without lagoon: an open surface in the file
// still catches no rain, so the empty store neither fills nor overflows.
TEST_F(LagoonModelTest, NoCapacityCatchesNoRain) {
    vesk::testing::TestDrive drive;
    facilityState.lagoonCapacity = 0.0f;
    m->layerWater[kLagoon] = 0.0;
    m->dayPET = 0.0f;
    m->dayRain = 0.02f;
    EXPECT_NO_THROW(m->LagoonWaterBalance(kLagoon));
    EXPECT_EQ(m->layerWater[kLagoon], 0.0);
    EXPECT_EQ(facilityState.annualLagoonRainWater, 0.0f);
    EXPECT_TRUE(drive.messages().Messages().empty());
}

TEST_F(LagoonModelTest, WaterAtCapacityStaysOneKilogramMoreOverflows) {
    vesk::testing::TestDrive drive;
    m->layerWater[kLagoon] = 200000.0;
    EXPECT_NO_THROW(m->LagoonWaterBalance(kLagoon));
    EXPECT_TRUE(drive.messages().Messages().empty());

    m->layerWater[kLagoon] = 200001.0;
    try {
        m->LagoonWaterBalance(kLagoon);
        FAIL() << "an overflowing lagoon must end the run";
    } catch (const vesk::platform::ExitRequested& exit) {
        EXPECT_NE(exit.status, 0);
    }
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text,
              "Lagoon is overflowed! It holds 200.001 m3; its capacity in \\ManureVESK\\RESULT\\Inputs\\ManureLagoon.txt "
              "is 200.000 m3.");
}

TEST_F(LagoonModelTest, AmmoniaSplitsByCoverAndLosesByTemperature) {
    // Open cover: c = 0.8, so 90 kg splits into 50 NH4 and 40 NH3; surface per
    // volume 0.5; at 20 degrees the loss is 0.05 x 0.2 x 0.5 x 0.8 x 40 = 0.16.
    struct Case {
        float temp;
        float loss;
    };
    const Case cases[] = {{20.0f, 0.16f}, {0.0f, 0.0f}, {-8.0f, 0.0f}};
    for (const Case& c : cases) {
        SetUp();
        m->layerTemp[kLagoon] = c.temp;
        m->LagoonAmmonia(kLagoon, 0.0f);
        SCOPED_TRACE(c.temp);
        EXPECT_NEAR(facilityState.lagoonNH3, c.loss, 1e-6);
        EXPECT_NEAR(m->layerNH4[kLagoon], 90.0f - c.loss, 1e-4);
        EXPECT_EQ(m->layerNH3Pool[kLagoon], 0.0f);
    }
}

TEST_F(LagoonModelTest, AmmoniaWithoutAmmoniumDissolvesBackWithoutAFlux) {
    m->layerNH4[kLagoon] = 0.0f;
    m->layerNH3Pool[kLagoon] = 2.5f;
    m->LagoonAmmonia(kLagoon, 0.0f);
    EXPECT_EQ(facilityState.lagoonNH3, 0.0f);
    EXPECT_EQ(m->layerNH3Pool[kLagoon], 0.0f);
    EXPECT_FLOAT_EQ(m->layerNH4[kLagoon], 2.5f);
}

TEST_F(LagoonModelTest, NitrificationStartsAfterDay55) {
    struct Case {
        float age;
        bool nitrifies;
    };
    const Case cases[] = {{0.0f, false}, {1.0f, false}, {55.0f, false}, {56.0f, true}, {200.0f, true}};
    for (const Case& c : cases) {
        SetUp();
        facilityState.lagoonAge = c.age;
        m->layerNO3[kLagoon] = 0.0f;
        m->layerTemp[kLagoon] = 30.0f;
        facilityState.lagoonTemperature1cm = 30.0f;
        m->LagoonNitrogen(kLagoon);
        SCOPED_TRACE(c.age);
        // The N of the dissolved humus (1 % of 500 kg C at C/N 12) joins the ammonium.
        const float humusN = c.age > 1.0f ? 0.01f * 500.0f / 12.0f : 0.0f;
        if (c.nitrifies) {
            EXPECT_LT(m->layerNH4[kLagoon], 90.0f + humusN);
            EXPECT_GT(m->layerNO3[kLagoon] + facilityState.lagoonN2O + facilityState.lagoonN2, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(m->layerNH4[kLagoon], 90.0f + humusN);
            EXPECT_EQ(facilityState.lagoonN2O, 0.0f);
        }
        // Humus dissolves into DOC only in a lagoon older than a day.
        EXPECT_EQ(m->layerHumusC[kLagoon] < 500.0f, c.age > 1.0f);
    }
}

// The nitrogen step of a warm lagoon (30 degrees, open: cover factor 3),
// by hand. C = 1500 + 500 + 1000 = 3000 kg, so the nitrifiers start at
// 0.001 x 3000 = 3 and grow on DOC 1000 with fT(30) = 0.958518 to 3.000130;
// e = exp(1 / 288.15 - 1 / 303.15) = 1.000172. The age factor q is
// (80 - 55) x 0.01 = 0.25 at 80 days and (200 - 55) x 0.01 x (100 / 200)^3
// = 0.18125 at 200 days, so k = 0.13 x e x 3 x q = 0.097517 and 0.070700.
// 1 % of the humus (5 kg C at C/N 12) has joined the ammonium first:
// 90.416667 kg N, of which k x 3.000130 x 0.1 of it is nitrified.
TEST_F(LagoonModelTest, NitrogenStepByHand) {
    struct Case {
        float age;
        float nitrified;
    };
    for (const Case c : {Case{80.0f, 2.645257f}, Case{200.0f, 1.917811f}}) {
        SetUp();
        facilityState.lagoonAge = c.age;
        m->layerTemp[kLagoon] = 30.0f;
        facilityState.lagoonTemperature1cm = 30.0f;
        m->LagoonNitrogen(kLagoon);
        SCOPED_TRACE(c.age);
        EXPECT_NEAR(m->layerNH4[kLagoon], 90.416667f - c.nitrified, 2e-4f);
        // 0.001 of it is N2O; the denitrifiers (3.000217 on DOC 1005) take
        // 3.000217 x 0.001 / 4.000217 of the nitrate.
        const float no3 = 5.0f + 0.999f * c.nitrified;
        const float denitrified = 3.000217f * 0.001f / 4.000217f * no3;
        EXPECT_NEAR(m->layerNO3[kLagoon], no3 - denitrified, 2e-4f);
        EXPECT_NEAR(facilityState.lagoonN2O, 0.001f * c.nitrified + 0.001f * denitrified, 1e-6f);
        EXPECT_NEAR(facilityState.lagoonN2, 0.999f * denitrified, 1e-6f);
    }
}

TEST_F(LagoonModelTest, NitrogenStepEmptiesTheGasPools) {
    m->layerNO3[kLagoon] = 0.0f;
    m->layerNO[kLagoon] = 1.0f;
    m->layerN2O[kLagoon] = 2.0f;
    m->layerN2[kLagoon] = 3.0f;
    m->layerNO2[kLagoon] = 4.0f;
    m->LagoonNitrogen(kLagoon);
    EXPECT_FLOAT_EQ(facilityState.lagoonN2O, 3.0f);
    EXPECT_FLOAT_EQ(facilityState.lagoonN2, 7.0f);
    EXPECT_EQ(m->layerNO[kLagoon], 0.0f);
    EXPECT_EQ(m->layerN2O[kLagoon], 0.0f);
    EXPECT_EQ(m->layerN2[kLagoon], 0.0f);
    EXPECT_EQ(m->layerNO2[kLagoon], 0.0f);
}

TEST_F(LagoonModelTest, MethaneStartsOnDay35) {
    // At 15 degrees at 1 cm the temperature term is 1; open cover 2.0:
    // rate = 0.04 x 0.015 x 2.0 x 0.2 = 0.00024 of the DOC.
    struct Case {
        float age;
        float ch4;
        float humusMoved;
    };
    const Case cases[] = {{1.0f, 0.0f, 0.0f},
                          {10.0f, 0.0f, 25.0f * 0.00001f * 500.0f},
                          {34.0f, 0.0f, 0.00001f * 500.0f},
                          {35.0f, 0.24f, 0.0f},
                          {300.0f, 0.24f, 0.0f}};
    for (const Case& c : cases) {
        SetUp();
        facilityState.lagoonAge = c.age;
        facilityState.lagoonTemperature1cm = 15.0f;
        m->LagoonMethane(kLagoon);
        SCOPED_TRACE(c.age);
        EXPECT_NEAR(facilityState.lagoonCH4, c.ch4, 1e-5);
        EXPECT_NEAR(m->layerHumusC[kLagoon], 500.0f - c.humusMoved, 1e-4);
        EXPECT_NEAR(m->layerDOC[kLagoon], 1000.0f + c.humusMoved - c.ch4, 1e-3);
        // The dissolved humus keeps its N as ammonium (C/N 12).
        EXPECT_NEAR(m->layerNH4[kLagoon], 90.0f + c.humusMoved / 12.0f, 1e-5);
    }
}

TEST_F(LagoonModelTest, DissolvedHumusKeepsItsNitrogen) {
    // A 60-day lagoon dissolves 1 % of its humus in the N step; the organic N
    // that leaves with the carbon must reappear as mineral N or gas.
    facilityState.lagoonAge = 60.0f;
    m->layerTemp[kLagoon] = 25.0f;
    facilityState.lagoonTemperature1cm = 25.0f;
    const float n0 = vesk::SumModelPools(*m, kLagoon);
    m->LagoonNitrogen(kLagoon);
    const float n1 = vesk::SumModelPools(*m, kLagoon);
    EXPECT_NEAR(m->layerHumusC[kLagoon], 495.0f, 1e-4);
    EXPECT_NEAR(n1 + facilityState.lagoonN2O + facilityState.lagoonN2, n0, 1e-4);
}

TEST_F(LagoonModelTest, DayClosesCarbonPhosphorusAndWater) {
    facilityState.lagoonAge = 80.0f;
    m->dayPET = 0.003f;
    m->dayRain = 0.004f;
    m->dayWindSpeed = 2.0f;
    m->layerVeryLabileLitterC[kLagoon] = 200.0f;
    m->layerLabileMicrobeC[kLagoon] = 30.0f;
    m->layerUrea[kLagoon] = 10.0f;
    const float n0 = vesk::SumModelPools(*m, kLagoon);
    const float c0 = m->layerPoolC[kLagoon];
    const float p0 = m->layerPoolP[kLagoon];
    const double w0 = m->layerWater[kLagoon];
    m->SimulateLagoonDay(5, kLagoon, kLayers, 0.0f, working);
    const auto& f = facilityState;
    EXPECT_NEAR(m->layerPoolC[kLagoon] + f.lagoonCH4, c0, 2e-3f * 1.0f);
    // Nitrogen too: what the slot lost left as NH3, N2O, NO or N2.
    const float n1 = vesk::SumModelPools(*m, kLagoon);
    EXPECT_NEAR(n1 + f.lagoonNH3 + f.lagoonN2O + f.lagoonNO + f.lagoonN2, n0, 2e-3f);
    EXPECT_NEAR(m->layerPoolP[kLagoon], p0, 1e-5);
    EXPECT_NEAR(m->layerWater[kLagoon], w0 - f.lagoonEvaporation + f.annualLagoonRainWater, 1e-2);
    EXPECT_EQ(m->layerNO2[kLagoon], 0.0f);
    EXPECT_EQ(m->layerN2O[kLagoon], 0.0f);
}

TEST_F(LagoonModelTest, CrustGrowsOnACarbonRichLagoonThatHasLostMuchWater) {
    // 13 kg evaporated per m2 this year (> 0.12 m), carbon 3000 kg in 100 t water.
    facilityState.annualLagoonEvaporation = 13000.0f;
    m->SimulateLagoonDay(5, kLagoon, kLayers, 0.0f, working);
    EXPECT_NEAR(facilityState.lagoonCrustC, 0.0015f * m->layerPoolC[kLagoon], 1e-4);

    // The same lagoon with little evaporation so far grows none.
    SetUp();
    facilityState.annualLagoonEvaporation = 1000.0f;
    m->SimulateLagoonDay(5, kLagoon, kLayers, 0.0f, working);
    EXPECT_EQ(facilityState.lagoonCrustC, 0.0f);
}

}  // namespace

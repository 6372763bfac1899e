/*
 * Drives one digester day on a fresh model and checks it against values worked by hand: the
 * temperature of each class, the gas made from the decomposed very labile litter, the cap that
 * keeps CH4 and CO2 within the DOC, the stop at or below zero degrees, and the closure of carbon,
 * nitrogen, phosphorus and water. SetUp resets the shared facility state and builds a new model,
 * so the loops that call it start every case from the same pools.
 */
#include <gtest/gtest.h>

#include <memory>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"

namespace {

using vesk::facilityState;

constexpr int kLayers = 3;
// Slot 9 lies above the three soil layers, as the day's slot check requires.
constexpr int kDigester = kLayers + 6;

class DigesterModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        facilityState.digesterTemperatureClass = 1;
        facilityState.digesterClassFactor = 0.4f;
        facilityState.removalFrequency[6] = 20.0f;
        m = std::make_unique<modelClass>();
        m->layerCount = kLayers;
        m->cnVeryLabileLitter = 5.0f;
        m->cnLabileLitter = 25.0f;
        m->cnResistantLitter = 100.0f;
        m->cnMicrobe = 8.0f;
        m->cnHumads = 10.0f;
        m->cnResistantHumads = 12.0f;
        m->cnHumus = 12.0f;
        // Layer 1 gives the unheated class 0 its 12 degrees; the digester's own 25 degrees is what
        // classes outside 0 to 2 keep.
        m->layerTemp[1] = 12.0f;
        m->layerTemp[kDigester] = 25.0f;
        m->layerVeryLabileLitterC[kDigester] = 100.0f;
        // Urea 1 and NH3 2 fold into ammonium on the day, which is the 3.0 added to the ammonium
        // hand value.
        m->layerUrea[kDigester] = 1.0f;
        m->layerNH3Pool[kDigester] = 2.0f;
        m->layerWater[kDigester] = 5000.0;
        m->layerOrganicP[kDigester] = 3.0f;
    }

    std::unique_ptr<modelClass> m;
};

TEST_F(DigesterModelTest, TemperatureFollowsTheClass) {
    struct Case {
        int cls;
        float temp;
    };
    // Classes 3 and 9 fall to the default branch and keep 25 degrees.
    const Case cases[] = {{0, 12.0f}, {1, 35.0f}, {2, 55.0f}, {3, 25.0f}, {9, 25.0f}};
    for (const Case& c : cases) {
        SetUp();
        facilityState.digesterTemperatureClass = c.cls;
        m->SimulateDigesterDay(6, kDigester, kLayers);
        SCOPED_TRACE(c.cls);
        EXPECT_FLOAT_EQ(m->layerTemp[kDigester], c.temp);
        EXPECT_FLOAT_EQ(m->layerPH[kDigester], 7.3f);
        EXPECT_FLOAT_EQ(m->layerWfps[kDigester], 1.0f);
    }
}

TEST_F(DigesterModelTest, MesophilicDayMatchesHandValues) {
    m->layerNO2[kDigester] = 0.5f;
    m->layerN2O[kDigester] = 0.25f;
    m->SimulateDigesterDay(6, kDigester, kLayers);
    const auto& f = facilityState;
    // f = 35 x 0.5 / 55; all of it from the very labile litter.
    const float decomposed = 100.0f * 35.0f * 0.5f / 55.0f;
    // The temperature is set to 35 before decomposing, so the rate is 0.318 and about 31.82 kg C
    // move to DOC; CH4 is 2 x 31.82 x 0.4 / 20, about 1.27, far under the cap DOC / 1.6 of about
    // 19.9.
    const float ch4 = 2.0f * decomposed * 0.4f / 20.0f;
    EXPECT_NEAR(m->layerVeryLabileLitterC[kDigester], 100.0f - decomposed, 1e-4);
    EXPECT_NEAR(f.digesterCH4, ch4, 1e-5);
    EXPECT_NEAR(f.digesterCO2, 0.6f * ch4, 1e-5);
    EXPECT_NEAR(f.annualDigesterCH4, ch4, 1e-5);
    EXPECT_NEAR(m->layerDOC[kDigester], decomposed - 1.6f * ch4, 1e-4);

    const float nh4 = decomposed / 5.0f + 3.0f;  // plus urea and NH3
    const float nitrified = 0.001f * nh4;
    const float nh3 = (nh4 - nitrified) * 7.3f / 12.0f * 0.001f;
    // N2 is the nitrified share plus the 0.5 NO2 and 0.25 N2O set above.
    EXPECT_NEAR(f.digesterN2, nitrified + 0.75f, 1e-6);
    EXPECT_NEAR(f.digesterNH3, nh3, 1e-7);
    EXPECT_NEAR(m->layerNH4[kDigester], nh4 - nitrified - nh3, 1e-5);
    EXPECT_EQ(m->layerUrea[kDigester], 0.0f);
    EXPECT_EQ(m->layerNH3Pool[kDigester], 0.0f);
    EXPECT_EQ(m->layerNO3[kDigester], 0.0f);
    EXPECT_EQ(m->layerNO2[kDigester], 0.0f);
    EXPECT_EQ(m->layerN2O[kDigester], 0.0f);
    EXPECT_EQ(f.digesterN2O, 0.0f);
    EXPECT_EQ(f.digesterNO, 0.0f);
}

TEST_F(DigesterModelTest, NoMethaneWithoutClassFactorOrRetention) {
    struct Case {
        float factor;
        float retention;
    };
    // A zero factor makes the gas zero through the formula; zero and negative retention skip the
    // gas step. Decomposition still runs, so DOC stays above zero.
    const Case cases[] = {{0.0f, 20.0f}, {0.4f, 0.0f}, {0.4f, -3.0f}};
    for (const Case& c : cases) {
        SetUp();
        facilityState.digesterClassFactor = c.factor;
        facilityState.removalFrequency[6] = c.retention;
        m->SimulateDigesterDay(6, kDigester, kLayers);
        SCOPED_TRACE(c.retention);
        EXPECT_EQ(facilityState.digesterCH4, 0.0f);
        EXPECT_EQ(facilityState.digesterCO2, 0.0f);
        EXPECT_GT(m->layerDOC[kDigester], 0.0f);
    }
}

TEST_F(DigesterModelTest, ShortRetentionTakesNoMoreThanTheDoc) {
    // With retention 0.1 the gas would be about 254.5 kg, so the cap binds and CH4 plus CO2 take
    // all 31.82 kg of DOC.
    facilityState.removalFrequency[6] = 0.1f;
    m->SimulateDigesterDay(6, kDigester, kLayers);
    const float decomposed = 100.0f * 35.0f * 0.5f / 55.0f;
    EXPECT_NEAR(facilityState.digesterCH4 + facilityState.digesterCO2, decomposed, 1e-4);
    EXPECT_GE(m->layerDOC[kDigester], 0.0f);
    EXPECT_NEAR(m->layerDOC[kDigester], 0.0f, 1e-4);
}

TEST_F(DigesterModelTest, NothingDecomposesAtOrBelowZeroDegrees) {
    for (float t : {0.0f, -4.0f}) {
        SetUp();
        // Class 3 keeps the set temperature, so 0 and -4 degrees reach the rate clamp, which gives
        // 0; with no DOC the gas step is skipped.
        facilityState.digesterTemperatureClass = 3;
        m->layerTemp[kDigester] = t;
        m->SimulateDigesterDay(6, kDigester, kLayers);
        SCOPED_TRACE(t);
        EXPECT_EQ(m->layerVeryLabileLitterC[kDigester], 100.0f);
        EXPECT_EQ(m->layerDOC[kDigester], 0.0f);
        EXPECT_EQ(facilityState.digesterCH4, 0.0f);
    }
}

TEST_F(DigesterModelTest, DayClosesCarbonNitrogenPhosphorusAndWater) {
    // 55 degrees gives the rate 0.5, so every pool set below loses a share.
    facilityState.digesterTemperatureClass = 2;
    m->layerLabileLitterC[kDigester] = 40.0f;
    m->layerResistantLitterC[kDigester] = 60.0f;
    m->layerLabileMicrobeC[kDigester] = 8.0f;
    m->layerResistantMicrobeC[kDigester] = 8.0f;
    m->layerLabileHumadsC[kDigester] = 10.0f;
    m->layerResistantHumadsC[kDigester] = 0.1f;  // less than its half of the humads share (0.2525)
    m->layerHumusC[kDigester] = 120.0f;
    m->layerNO3[kDigester] = 1.5f;
    m->layerDOC[kDigester] = 7.0f;
    // The check treats SumModelPools as the slot's nitrogen total, which must match after adding
    // back what left as N2 and NH3.
    const float n0 = vesk::SumModelPools(*m, kDigester);
    const float c0 = m->layerPoolC[kDigester];
    const float p0 = m->layerPoolP[kDigester];
    m->SimulateDigesterDay(6, kDigester, kLayers);
    const float n1 = vesk::SumModelPools(*m, kDigester);
    const auto& f = facilityState;
    EXPECT_NEAR(m->layerPoolC[kDigester] + f.digesterCH4 + f.digesterCO2, c0, 1e-3);
    // The humads of both ratios mineralise at the first humads ratio, so the
    // resistant humads taken (all 0.1 kg) release 0.1 x (1/10 - 1/12) kg N more
    // than their pool held.
    const float humadsGain = 0.1f * (1.0f / 10.0f - 1.0f / 12.0f);
    EXPECT_NEAR(n1 + f.digesterN2 + f.digesterNH3, n0 + humadsGain, 1e-4);
    EXPECT_FLOAT_EQ(m->layerPoolP[kDigester], p0);
    EXPECT_EQ(m->layerWater[kDigester], 5000.0);
    EXPECT_EQ(m->layerResistantHumadsC[kDigester], 0.0f);
}

}  // namespace

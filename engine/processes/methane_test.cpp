#include "methane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../manure/facility_state.h"
#include "model_class.h"

namespace {

using vesk::facilityState;

// ---------------------------------------------------------------------------
// Upland uptake

// Two layers: a loam holding methane and methanogen DOC over a heavy clay.
std::unique_ptr<modelClass> UplandProfile(float profileC) {
    auto m = std::make_unique<modelClass>();
    m->layerCount = 2;
    m->soilHumusC = profileC;
    m->layerTemp[1] = 20.0f;
    m->layerWfps[1] = 0.5f;
    m->layerClay[1] = 0.25f;
    m->layerClay[2] = 0.7f;
    m->layerCH4[1] = 10.0f;
    m->layerCH4[2] = 4.0f;
    m->layerDayDOC[1] = 10.0f;
    m->layerDayDOC[2] = 6.0f;
    return m;
}

float LayerCarbon(const modelClass& m, int i) { return m.layerCH4[i] + m.layerDayDOC[i] + m.layerCO2[i]; }

TEST(UplandMethaneOxidation, TakesUpAirMethaneOnlyAboveTheSoilCarbonThreshold) {
    struct Case {
        float profileC, temperature, uptakeA, uptakeB;
    };
    // U = (1 - 0.5) x 0.5 x (36.26 log10 S - 162.57) x T k / 28, k 0.01 or 0.0025.
    const Case cases[] = {
        {30000.0f, 20.0f, 0.0f, 0.0f},
        {30440.0f, 20.0f, 0.0f, 0.0f},  // just under the threshold
        {31000.0f, 20.0f, 5.10216e-4f, 1.27554e-4f},
        {60000.0f, 20.0f, 0.0190797f, 0.00476993f},
        {60000.0f, 0.0f, 0.0f, 0.0f},   // frozen top: no uptake
        {60000.0f, -5.0f, 0.0f, 0.0f},
        {0.0f, 20.0f, 0.0f, 0.0f},      // an empty profile has no logarithm to take
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profileC);
        SCOPED_TRACE(c.temperature);
        for (int variant = 0; variant < 2; ++variant) {
            auto m = UplandProfile(c.profileC);
            m->layerCount = 0;  // the air alone
            m->layerTemp[1] = c.temperature;
            m->dayCH4Flux = 7.0f;  // both totals are overwritten
            m->dayCH4Oxidation = 7.0f;
            if (variant == 0) {
                m->UplandMethaneOxidation();
            } else {
                m->UplandMethaneOxidationB();
            }
            const float u = variant == 0 ? c.uptakeA : c.uptakeB;
            EXPECT_NEAR(m->dayCH4Oxidation, u, u * 2e-4f + 1e-9f);
            EXPECT_NEAR(m->dayCH4Flux, -u, u * 2e-4f + 1e-9f);
            // Only the first variant books the air's methane as CO2 of the top layer.
            EXPECT_NEAR(m->layerCO2[1], variant == 0 ? u : 0.0f, u * 2e-4f + 1e-9f);
        }
    }
}

TEST(UplandMethaneOxidation, ReleasesHalfOfTheLayerMethaneAndHeavyClayEmitsNone) {
    auto m = UplandProfile(60000.0f);
    const float before = LayerCarbon(*m, 1) + LayerCarbon(*m, 2);
    m->UplandMethaneOxidation();
    const float u = 0.0190797f;
    // Layer 1: escape share (0.65 - 0.25) x 0.05 = 0.02 of the 5 released.
    EXPECT_FLOAT_EQ(m->layerCH4[1], 5.0f);
    EXPECT_NEAR(m->layerDayDOC[1], 9.8f, 1e-5f);
    EXPECT_NEAR(m->layerCO2[1], u + 4.9f + 0.2f, 1e-5f);
    // Layer 2 (clay 0.7): all of its released methane is oxidised, its DOC stays.
    EXPECT_FLOAT_EQ(m->layerCH4[2], 2.0f);
    EXPECT_FLOAT_EQ(m->layerDayDOC[2], 6.0f);
    EXPECT_FLOAT_EQ(m->layerCO2[2], 2.0f);
    EXPECT_NEAR(m->dayCH4Flux, -u + 0.1f, 1e-6f);
    EXPECT_NEAR(m->dayCH4Oxidation, u + 4.9f + 2.0f, 1e-5f);
    // What the layers lost left as CH4; the air's methane came in as CO2.
    const float after = LayerCarbon(*m, 1) + LayerCarbon(*m, 2);
    EXPECT_NEAR(before - after, m->dayCH4Flux, 1e-5f);
}

TEST(UplandMethaneOxidation, ClayAtTheLimitEmitsNothing) {
    for (float clay : {0.65f, 0.8f}) {
        auto m = UplandProfile(0.0f);
        m->layerCount = 1;
        m->layerClay[1] = clay;
        m->UplandMethaneOxidation();
        EXPECT_FLOAT_EQ(m->dayCH4Flux, 0.0f) << clay;
        EXPECT_FLOAT_EQ(m->dayCH4Oxidation, 5.0f) << clay;
        EXPECT_FLOAT_EQ(m->layerDayDOC[1], 10.0f) << clay;
    }
}

TEST(UplandMethaneOxidation, FluxTurnsPositiveWhenTheLayersReleaseMoreThanTheUptake) {
    auto m = UplandProfile(31000.0f);
    m->layerClay[1] = 0.0f;  // 3.25 % of the released methane escapes
    m->layerCH4[1] = 100.0f;
    m->UplandMethaneOxidation();
    EXPECT_NEAR(m->dayCH4Flux, 50.0f * 0.0325f - 5.10216e-4f, 1e-5f);
    EXPECT_GT(m->dayCH4Flux, 0.0f);
}

TEST(UplandMethaneOxidationB, OxidisesNearlyAllMethaneAndSubstrate) {
    auto m = UplandProfile(60000.0f);
    const float before = LayerCarbon(*m, 1) + LayerCarbon(*m, 2);
    m->UplandMethaneOxidationB();
    const float u = 0.00476993f;
    EXPECT_NEAR(m->layerCH4[1], 0.5f, 1e-6f);
    EXPECT_NEAR(m->layerCH4[2], 0.2f, 1e-6f);
    EXPECT_NEAR(m->layerDayDOC[1], 0.5f, 1e-6f);
    EXPECT_NEAR(m->layerDayDOC[2], 0.3f, 1e-6f);
    EXPECT_NEAR(m->layerCO2[1], 9.405f + 9.5f, 1e-5f);
    EXPECT_NEAR(m->layerCO2[2], 3.762f + 5.7f, 1e-5f);
    EXPECT_NEAR(m->dayCH4Flux, -u + 0.095f + 0.038f, 1e-6f);
    EXPECT_NEAR(m->dayCH4Oxidation, u + 9.405f + 3.762f, 1e-5f);
    // The slow uptake does not enter the layers.
    const float after = LayerCarbon(*m, 1) + LayerCarbon(*m, 2);
    EXPECT_NEAR(before - after, m->dayCH4Flux + u, 1e-5f);
}

// ---------------------------------------------------------------------------
// Rate terms

TEST(MethanogenesisTemperatureFactor, CollapsesFrom40Degrees) {
    struct Case {
        float t, q;
    };
    for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{10.0f, 4.6f}, Case{20.0f, 21.16f},
                         Case{39.9f, 440.9646f}, Case{40.0f, 4.6f}, Case{55.0f, 4.6f}}) {
        EXPECT_NEAR(vesk::MethanogenesisTemperatureFactor(c.t), c.q, c.q * 1e-5f) << c.t;
    }
}

TEST(MethaneArrheniusFactor, FollowsTheActivationEnergy) {
    // 5.787e13 x exp(-87000 / 8.31 / 293) and with -82000 for regional runs.
    EXPECT_NEAR(vesk::MethaneArrheniusFactor(20.0f, false), 0.0175583f, 1e-6f);
    EXPECT_NEAR(vesk::MethaneArrheniusFactor(20.0f, true), 0.0175583 * std::exp(5000.0 / 8.31 / 293.0), 1e-3f);
    EXPECT_FLOAT_EQ(vesk::MethaneArrheniusFactor(200.0f, false), 1.0f);  // held at 1
}

TEST(FloodedMethanogenIndex, GrowsWithTheDaysOfFlooding) {
    struct Case {
        float clayFactor;
        int days, floodCount, waterRegime;
        float soc, index;
    };
    const Case cases[] = {
        // ((sqrt(0.85064) + 1) x 5 x exp(0.047 x 3) - 0.3) x 0.01
        {0.850638f, 3, 1, 0, 0.01f, 0.1076692f},
        {0.850638f, 3, 5, 1, 0.01f, 0.1076692f},
        // the same with 50: (1.92231 x 50 x 1.15142 - 0.3) x 0.001
        {0.850638f, 3, 4, 2, 0.001f, 0.1103692f},
        // 1 / (3 - 1) x 1.92231 x 50 x (0.2259 ln 10 + 0.113) x 0.01
        {0.850638f, 10, 3, 0, 0.01f, 0.3042780f},
        {0.850638f, 60, 1, 0, 0.01f, 1.0f},  // held at 1
        {0.850638f, 0, 2, 0, 0.01f, 0.0f},   // no wet day yet
        {0.850638f, 0, 0, 0, 0.01f, 0.0f},   // no flooding period to divide by
        {0.850638f, 10, 0, 0, 0.01f, 0.0f},
        {0.850638f, 3, 1, 0, 0.0f, 0.0f},    // no SOC, no methanogens
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(vesk::FloodedMethanogenIndex(c.clayFactor, c.days, c.floodCount, c.waterRegime, c.soc), c.index,
                    2e-6f)
            << c.days << " days, flood " << c.floodCount << ", regime " << c.waterRegime;
    }
}

TEST(CompartmentMethaneRate, ByFacilityIndex) {
    const float rates[] = {0.0f, 0.8f, 0.0f, 0.1f, 0.5f, 1.0f, 1.0f, 0.0f, 1.0f};
    for (int k = 0; k <= 8; ++k) EXPECT_FLOAT_EQ(vesk::CompartmentMethaneRate(k), rates[k]) << k;
}

// ---------------------------------------------------------------------------
// Flooded soil

// A flooded profile of `layers` layers 0.1 m thick at 20 C, Eh -200 mV, with a
// small soil mass so that methanogenesis is limited by its rate, and no crop.
std::unique_ptr<modelClass> FloodedSoil(int layers) {
    auto m = std::make_unique<modelClass>();
    m->layerCount = layers;
    m->floodLeakFactor = 0.001f;
    m->landUse = 1;
    m->microbialIndex = 1.0f;
    m->wetEvent = 1;
    m->wetEventDays = 3;
    m->floodCount = 1;
    m->cropNStress[1] = 1.0f;
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    for (int i = 1; i <= layers; ++i) {
        m->layerClay[i] = 0.3f;
        m->layerTexture[i] = 5;
        m->layerDepth[i] = 0.1f;
        m->layerSoilMass[i] = 1000.0f;
        m->layerWfps[i] = 1.0f;
        m->layerTemp[i] = 20.0f;
        m->layerEhHour[i] = -200.0f;
        m->layerAnaerobicFractionHour[i] = 0.1f;
        m->layerSOCContent[i] = 0.01f;
    }
    return m;
}

// The day loop's call, soil mode.
float RunFlooded(modelClass& m) {
    return m.AnaerobicEventSoil(
        0, m.layerCount, m.layerTemp, m.layerClay, m.floodCount, m.wetEventDays, m.cropRootC, m.layerCount,
        m.layerEhHour, 0.0f, m.cropCH4Transport, m.landUse, 0.0f, 0.0f, &m.daySoilCO2, 0.0f, m.wetEvent,
        m.layerVeryLabileLitterC, m.layerLabileLitterC, m.layerResistantLitterC, m.layerTexture, m.cnVeryLabileLitter,
        m.cnLabileLitter, m.cnResistantLitter, m.microbialIndex, m.layerCH4, m.floodLayerIndex, m.waterTableDepth,
        0.0f, m.layerDOC, m.layerNH4, &m.dayCH4Production, &m.dayCH4Oxidation, &m.dayPlantCH4, m.layerWfps, 0.0f,
        &m.dayCH4Flux, m.layerAnaerobicFractionHour, m.floodLeakFactor, m.layerDepth, 0.0f, 0.0f, m.layerCO2,
        m.layerLabileHumadsC, m.layerResistantHumadsC, 0.0f, 0.0f, m.layerDayDOC, m.layerMethanogenIndex,
        m.waterRegime, m.layerSOCContent, 0.0f, 0.0f, 0.0f, m.layerMethanogenH2, 0.0f, m.layerCO2CH4, m.layerDocCH4,
        m.layerSO4, 0.0f);
}

// A facility's call for compartment slot n + index, with the facility's fixed values.
float RunCompartment(modelClass& m, int index) {
    return m.AnaerobicEventSoil(
        0, m.layerCount + index, m.layerTemp, m.layerClay, 1, 5, m.cropRootC, m.layerCount, m.layerEhHour, 0.0f,
        m.cropCH4Transport, 1, 0.0f, 0.0f, &m.daySoilCO2, 0.0f, 1, m.layerVeryLabileLitterC, m.layerLabileLitterC,
        m.layerResistantLitterC, m.layerTexture, m.cnVeryLabileLitter, m.cnLabileLitter, m.cnResistantLitter, 1.0f,
        m.layerCH4, m.floodLayerIndex, m.waterTableDepth, 0.0f, m.layerDOC, m.layerNH4, &m.dayCH4Production,
        &m.dayCH4Oxidation, &m.dayPlantCH4, m.layerWfps, 0.0f, &m.dayCH4Flux, m.layerAnaerobicFractionHour,
        m.floodLeakFactor, m.layerDepth, 0.0f, 0.0f, m.layerCO2, m.layerLabileHumadsC, m.layerResistantHumadsC, 0.0f,
        0.0f, m.layerDayDOC, m.layerMethanogenIndex, m.waterRegime, m.layerSOCContent, 0.0f, 0.0f, 0.0f,
        m.layerMethanogenH2, 0.0f, m.layerCO2CH4, m.layerDocCH4, m.layerSO4, 0.0f);
}

// Carbon held in the pools a flooded layer's methane step moves between.
double FloodedCarbon(const modelClass& m, int i) {
    double c = static_cast<double>(m.layerCH4[i]) + m.layerCO2[i] + m.layerDayDOC[i] + m.layerDOC[i] +
               m.layerVeryLabileLitterC[i] + m.layerLabileLitterC[i] + m.layerResistantLitterC[i];
    if (i == 1) c += static_cast<double>(m.stubbleC[0]) + m.stubbleC[1] + m.stubbleC[2];
    return c;
}

double ProfileCarbon(const modelClass& m) {
    double c = 0.0;
    for (int i = 1; i <= m.layerCount; ++i) c += FloodedCarbon(m, i);
    return c;
}

TEST(AnaerobicEventSoil, SulphateAbove10HoldsTheLayerAtEhZero) {
    struct Case {
        float sulphate, eh, oxidised;
    };
    // No production (no soil mass); oxidation m / (m + 5) x 67.306 x 0.07 x 0.1,
    // m = (1 - fEh) x 5 with fEh 0.001 at Eh 0 and 0.1 x 0.008 x exp(6.16) at -200.
    for (const Case c : {Case{10.5f, 0.0f, 0.2354526f}, Case{10.0f, -200.0f, 0.1805388f}}) {
        auto m = FloodedSoil(1);
        m->layerSoilMass[1] = 0.0f;
        m->layerSO4[1] = c.sulphate;
        m->layerCH4[1] = 5.0f;
        RunFlooded(*m);
        EXPECT_FLOAT_EQ(m->layerEhHour[1], c.eh) << c.sulphate;
        EXPECT_NEAR(m->dayCH4Oxidation, c.oxidised, 2e-6f) << c.sulphate;
        EXPECT_NEAR(m->layerCH4[1], 5.0f - c.oxidised, 2e-6f) << c.sulphate;
        EXPECT_NEAR(m->layerCO2[1], c.oxidised, 2e-6f) << c.sulphate;
    }
}

TEST(AnaerobicEventSoil, WetlandShelterShrinksWithTheWaterTableLayer) {
    // landUse 5 with the water-table layer 3: fEh 0.378742 / 20.
    auto m = FloodedSoil(1);
    m->layerSoilMass[1] = 0.0f;
    m->layerCH4[1] = 5.0f;
    m->landUse = 5;
    m->floodLayerIndex = 3;
    RunFlooded(*m);
    const float m1 = (1.0f - 0.378742f / 20.0f) * 5.0f;
    EXPECT_NEAR(m->dayCH4Oxidation, m1 / (m1 + 5.0f) * 67.30588f * 0.07f * 0.1f, 2e-6f);
    EXPECT_NEAR(m->dayCH4Oxidation, 0.2333187f, 2e-6f);
}

TEST(AnaerobicEventSoil, MaximumRateDropsAt40Degrees) {
    struct Case {
        float t, docCH4, docLeft;
    };
    // V = 1000 x 5.18832e-5 x Q; p2 = V / 2 x 10 / (61.44 + 10); 95 % CH4, all of p2 from the DOC.
    for (const Case c : {Case{39.9f, 1.521187f, 8.398750f}, Case{40.0f, 0.01586853f, 9.983296f}}) {
        auto m = FloodedSoil(1);
        m->layerTemp[1] = c.t;
        m->layerDayDOC[1] = 10.0f;
        RunFlooded(*m);
        EXPECT_NEAR(m->layerDocCH4[1], c.docCH4, c.docCH4 * 1e-4f) << c.t;
        EXPECT_NEAR(m->layerDayDOC[1], c.docLeft, 1e-4f) << c.t;
        EXPECT_FLOAT_EQ(m->layerCO2CH4[1], 0.0f);
        EXPECT_NEAR(m->dayCH4Production, c.docCH4, c.docCH4 * 1e-4f) << c.t;
    }
}

TEST(AnaerobicEventSoil, DocMethanogenesisDebitsTheRespiredShareToo) {
    auto m = FloodedSoil(1);
    m->layerDayDOC[1] = 10.0f;
    const double before = ProfileCarbon(*m);
    RunFlooded(*m);
    const float p2 = 10.0f - m->layerDayDOC[1];
    EXPECT_NEAR(p2, 0.0768371f, 1e-5f);
    EXPECT_NEAR(m->layerDocCH4[1], 0.95f * p2, 1e-6f);
    const float oxidised = m->dayCH4Oxidation;
    EXPECT_NEAR(oxidised, 0.00423473f, 1e-6f);
    EXPECT_NEAR(m->layerCO2[1], 0.05f * p2 + oxidised, 1e-6f);
    EXPECT_NEAR(m->layerCH4[1], 0.95f * p2 - oxidised, 1e-6f);
    EXPECT_NEAR(ProfileCarbon(*m), before, 1e-5);
}

TEST(AnaerobicEventSoil, HydrogenMethanogenesisIsCappedByCO2InEveryLayer) {
    // A large soil mass makes the rate far exceed the CO2 of both layers; the
    // bottom layer is limited and debited like the one above it.
    auto m = FloodedSoil(2);
    const float co2[] = {0.0f, 0.001f, 0.002f};
    for (int i = 1; i <= 2; ++i) {
        m->layerSoilMass[i] = 2.0e6f;
        m->layerMethanogenH2[i] = 1.0f;
        m->layerCO2[i] = co2[i];
    }
    const double before = ProfileCarbon(*m);
    RunFlooded(*m);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(m->layerCO2CH4[i], co2[i]);
        EXPECT_NEAR(m->layerMethanogenH2[i], 1.0f - co2[i] * 4.0f / 12.01f, 1e-7f);
        EXPECT_GE(m->layerCO2[i], 0.0f);
        // what is left of the CO2 is the oxidised share of the new methane
        EXPECT_NEAR(m->layerCO2[i] + m->layerCH4[i], co2[i], 1e-7f);
    }
    EXPECT_NEAR(ProfileCarbon(*m), before, 1e-7);
}

TEST(AnaerobicEventSoil, WithoutRootsMethaneAboveTheCapacityBubbles) {
    auto m = FloodedSoil(1);
    m->layerSoilMass[1] = 0.0f;
    m->layerCH4[1] = 20.0f;  // capacity of 0.1 m at 20 C: 6.1553 kg C/ha
    const double before = ProfileCarbon(*m);
    const float released = RunFlooded(*m);
    // oxidised 0.335951, then fA x 10 = 0.175583 of the rest leaves
    EXPECT_NEAR(m->dayCH4Oxidation, 0.3359511f, 2e-6f);
    EXPECT_NEAR(m->dayCH4Flux, 3.452677f, 2e-5f);
    EXPECT_FLOAT_EQ(released, m->dayCH4Flux);
    EXPECT_FLOAT_EQ(m->dayPlantCH4, 0.0f);
    EXPECT_NEAR(m->layerCH4[1], 16.21137f, 2e-5f);
    EXPECT_NEAR(ProfileCarbon(*m), before - m->dayCH4Flux, 1e-5);
}

TEST(AnaerobicEventSoil, BelowTheCapacityNothingBubbles) {
    auto m = FloodedSoil(1);
    m->layerSoilMass[1] = 0.0f;
    m->layerCH4[1] = 6.0f;
    RunFlooded(*m);
    EXPECT_FLOAT_EQ(m->dayCH4Flux, 0.0f);
}

TEST(AnaerobicEventSoil, WithRootsMethaneLeavesThroughThePlantsOnly) {
    auto m = FloodedSoil(1);
    m->layerSoilMass[1] = 0.0f;
    m->layerCH4[1] = 20.0f;
    m->cropRootC[1] = 100.0f;
    m->cropCH4Transport[1] = 2.0f;
    m->cropCH4Transport[2] = 1.0f;
    const double before = ProfileCarbon(*m);
    RunFlooded(*m);
    // exudate 100 x 0.2 x 0.5 x 0.3; oxidation no longer reduced to a tenth;
    // r = fA 0.05 fC fEh MI fTex = 0.0107401, plant share r 0.001 x 100 x 2/3 x 2.
    EXPECT_NEAR(m->dayRootExudateC, 3.0f, 1e-6f);
    EXPECT_NEAR(m->layerDayDOC[1], 3.0f, 1e-6f);
    EXPECT_NEAR(m->layerMethanogenIndex[1], 0.1076692f, 1e-6f);
    EXPECT_NEAR(m->dayCH4Oxidation, 3.359511f, 2e-5f);
    EXPECT_NEAR(m->dayPlantCH4, 0.02382949f, 2e-7f);
    EXPECT_NEAR(m->dayCH4Flux, m->dayPlantCH4, 1e-9f);
    EXPECT_NEAR(m->layerCH4[1], 16.61666f, 2e-5f);
    EXPECT_NEAR(ProfileCarbon(*m), before + m->dayRootExudateC - m->dayCH4Flux, 1e-5);
}

TEST(AnaerobicEventSoil, EveryLayerBalancesItsCarbon) {
    // Roots or none; litter and stubble decay (wet for 12 days), exudates, both
    // ways of methanogenesis, oxidation and release, in two layers.
    for (float roots : {0.0f, 60.0f}) {
        SCOPED_TRACE(roots);
        auto m = FloodedSoil(2);
        m->wetEventDays = 12;
        m->cropRootC[2] = roots;
        m->cropCH4Transport[3] = 1.5f;
        m->cropNStress[1] = 0.5f;
        m->lastGrowthIndex = 0.8f;
        m->stubbleC[0] = 100.0f;
        m->stubbleC[1] = 200.0f;
        m->stubbleC[2] = 300.0f;
        for (int i = 1; i <= 2; ++i) {
            m->layerSoilMass[i] = 2000.0f;
            m->layerVeryLabileLitterC[i] = 50.0f;
            m->layerLabileLitterC[i] = 200.0f;
            m->layerResistantLitterC[i] = 500.0f;
            m->layerCH4[i] = 12.0f;
            m->layerCO2[i] = 3.0f;
            m->layerDayDOC[i] = 4.0f;
            m->layerDOC[i] = 9.0f;
            m->layerMethanogenH2[i] = 0.5f;
        }
        double layerBefore[3];
        for (int i = 1; i <= 2; ++i) layerBefore[i] = FloodedCarbon(*m, i);
        float nh4Before = 0.0f;
        RunFlooded(*m);

        double exudate = 0.0, released = 0.0;
        for (int i = 1; i <= 2; ++i) {
            // per layer: what came in (exudate) less what went out as CH4
            const double ex = roots > 0.0f ? 60.0 * 0.2 * (1.0 - 0.4) * 0.25 * std::pow(0.5, i) * 0.3 *
                                                 std::pow(0.3, 0.25) / 0.5
                                           : 0.0;
            exudate += ex;
            const double out = layerBefore[i] + ex - FloodedCarbon(*m, i);
            EXPECT_GE(out, -1e-5) << i;
            released += out;
            EXPECT_GT(m->layerCO2CH4[i] + m->layerDocCH4[i], 0.0f) << i;
            EXPECT_GE(m->layerCO2[i], 0.0f) << i;
            EXPECT_NEAR(m->layerVeryLabileLitterC[i], 50.0f * (1.0f - 0.0175583f), 1e-4f) << i;
        }
        EXPECT_NEAR(m->dayRootExudateC, exudate, 1e-5);
        EXPECT_NEAR(released, m->dayCH4Flux, 1e-4);
        EXPECT_NEAR(m->dayCH4Production, m->layerCO2CH4[1] + m->layerDocCH4[1] + m->layerCO2CH4[2] + m->layerDocCH4[2],
                    1e-5f);
        EXPECT_NEAR(m->stubbleC[0], 100.0f * (1.0f - 0.5f * 0.0175583f), 1e-3f);
        EXPECT_GT(m->layerNH4[1], nh4Before);
        if (roots > 0.0f) {
            EXPECT_GT(m->dayPlantCH4, 0.0f);
        } else {
            EXPECT_FLOAT_EQ(m->dayPlantCH4, 0.0f);
        }
    }
}

TEST(AnaerobicEventSoil, ClassThirteenPeatUnderAShallowTableKeepsAFullIndex) {
    auto m = FloodedSoil(2);
    m->layerTexture[2] = 13;
    m->floodLayerIndex = 1;  // below the profile's layer count
    m->layerSOCContent[2] = 0.0f;
    RunFlooded(*m);
    EXPECT_NEAR(m->layerMethanogenIndex[1], 0.1076692f, 1e-6f);
    EXPECT_FLOAT_EQ(m->layerMethanogenIndex[2], 1.0f);
}

TEST(AnaerobicEventSoil, ACropWithoutNitrogenStillGivesAFiniteExudate) {
    auto m = FloodedSoil(1);
    m->cropRootC[1] = 10.0f;
    m->cropNStress[1] = 0.0f;
    RunFlooded(*m);
    // counted as 1 % supplied: 10 x 0.2 x 0.5 x 0.3 x 0.3^0.25 / 0.01
    EXPECT_NEAR(m->dayRootExudateC, 10.0 * 0.2 * 0.5 * 0.3 * std::pow(0.3, 0.25) / 0.01, 1e-3);
    EXPECT_TRUE(std::isfinite(m->layerCH4[1]));
}

// ---------------------------------------------------------------------------
// Manure compartments

class CompartmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = facilityState;
        facilityState.ResetDay();
        facilityState.feedlotSetting[6] = 0;
        m_ = FloodedSoil(2);
    }
    void TearDown() override { facilityState = saved_; }

    vesk::FacilityState saved_{};
    std::unique_ptr<modelClass> m_;
};

TEST_F(CompartmentTest, EhPresetsByKindAndWetness) {
    struct Case {
        int index;
        float wfps, eh;
    };
    for (const Case c : {Case{4, 1.0f, -50.0f}, Case{5, 0.3f, -250.0f}, Case{6, 0.3f, -250.0f}, Case{8, 0.3f, -250.0f},
                         Case{1, 1.0f, -250.0f}, Case{1, 0.6f, 200.0f}, Case{3, 0.9f, 50.0f}}) {
        const int k = m_->layerCount + c.index;
        m_->layerWfps[k] = c.wfps;
        RunCompartment(*m_, c.index);
        EXPECT_NEAR(m_->layerEhHour[k], c.eh, 1e-3f) << c.index;
        EXPECT_FLOAT_EQ(m_->layerMethanogenIndex[k], 1.0f);
    }
}

TEST_F(CompartmentTest, LagoonReleasesAllItsMethaneTheSameDay) {
    const int k = m_->layerCount + 5;
    m_->layerWfps[k] = 1.0f;
    m_->layerTemp[k] = -5.0f;  // too cold to make methane: the CO2 is only added to
    m_->layerDepth[k] = 2.0f;
    m_->layerCH4[k] = 40.0f;
    m_->layerCO2[k] = 3.0f;
    m_->layerDOC[k] = 30.0f;  // below 300 with the humads: all but 10 to the methanogens
    const float released = RunCompartment(*m_, 5);
    EXPECT_FLOAT_EQ(m_->layerCH4[k], 0.0f);
    // too cold to use any of it: the 20 kg handed over come back, none consumed
    EXPECT_FLOAT_EQ(m_->layerDOC[k], 30.0f);
    EXPECT_FLOAT_EQ(m_->layerMethanogenH2[k], 0.0f);
    EXPECT_FLOAT_EQ(m_->dayDOCConsumed, 0.0f);
    EXPECT_NEAR(released, 40.0f - m_->dayCH4Oxidation, 1e-4f);
    EXPECT_GT(m_->dayCH4Oxidation, 0.0f);
    EXPECT_NEAR(m_->layerCO2[k], 3.0f + m_->dayCH4Oxidation, 1e-6f);  // oxidation adds to the slot's CO2
    EXPECT_FLOAT_EQ(m_->dayCH4Flux, 0.0f);  // only floor and gutter go to the day's flux
    EXPECT_FLOAT_EQ(facilityState.floorCH4, 0.0f);
}

TEST_F(CompartmentTest, RichCompartmentSendsHalfItsDocToCO2UnderSettingThree) {
    struct Case {
        int setting;
        float doc, humads, handed, docLeft, respired;
    };
    const Case cases[] = {
        {3, 400.0f, 0.0f, 200.0f, 0.0f, 200.0f},
        {2, 400.0f, 0.0f, 390.0f, 10.0f, 0.0f},
        {3, 100.0f, 200.0f, 90.0f, 10.0f, 0.0f},  // 300 in all is not rich
        {3, 100.0f, 201.0f, 50.0f, 0.0f, 50.0f},
    };
    for (const Case& c : cases) {
        for (bool warm : {false, true}) {
            SCOPED_TRACE(c.setting);
            SCOPED_TRACE(c.doc + c.humads);
            SCOPED_TRACE(warm);
            auto m = FloodedSoil(2);
            facilityState.feedlotSetting[6] = c.setting;
            const int k = m->layerCount + 6;  // digester, Eh -250
            m->layerWfps[k] = 1.0f;
            m->layerDOC[k] = c.doc;
            m->layerLabileHumadsC[k] = c.humads;
            // Cold: no methanogenesis, so all that was handed over comes back.
            // Warm and 30 m deep (H2 limit 0.00156 kg per m3 of 300,000 m3, far
            // above the DOC; rate 0.5 x 30 x 4.6^3 far above it too): the
            // methanogens use all they were handed.
            m->layerTemp[k] = warm ? 30.0f : -5.0f;
            m->layerDepth[k] = 30.0f;
            const float released = RunCompartment(*m, 6);
            const float made = warm ? c.handed : 0.0f;
            EXPECT_FLOAT_EQ(m->layerMethanogenH2[k], 0.0f);
            EXPECT_NEAR(m->layerCO2CH4[k], made, 1e-4f);
            EXPECT_NEAR(m->dayCH4Production, made, 1e-4f);
            EXPECT_NEAR(m->layerDOC[k], warm ? c.docLeft : c.doc - c.respired, 1e-4f);
            EXPECT_NEAR(m->dayDOCConsumed, made, 1e-4f);
            EXPECT_NEAR(m->layerCO2[k], c.respired + m->dayCH4Oxidation, 1e-4f);
            EXPECT_NEAR(released + m->dayCH4Oxidation, made, 1e-4f);
            // the DOC is spent, never multiplied nor lost
            EXPECT_NEAR(m->layerDOC[k] + m->layerCO2[k] + released, c.doc, 1e-4f);
        }
    }
}

TEST_F(CompartmentTest, AnOxidisedCompartmentFeedsNoMethanogens) {
    const int k = m_->layerCount + 3;
    m_->layerWfps[k] = 0.5f;  // Eh 250 mV
    m_->layerMethanogenH2[k] = 7.0f;
    m_->layerDOC[k] = 50.0f;
    RunCompartment(*m_, 3);
    EXPECT_FLOAT_EQ(m_->layerMethanogenH2[k], 0.0f);
    EXPECT_FLOAT_EQ(m_->layerDOC[k], 50.0f);
}

TEST_F(CompartmentTest, FloorAndGutterReportTheirGasesToTheHouse) {
    for (int index : {1, 8}) {
        SCOPED_TRACE(index);
        facilityState.ResetDay();
        auto m = FloodedSoil(2);
        const int k = m->layerCount + index;
        m->layerWfps[k] = 1.0f;
        m->layerTemp[k] = 20.0f;
        m->layerDepth[k] = 0.05f;
        m->layerCH4[k] = 8.0f;
        m->layerCO2[k] = 5.0f;
        m->layerDOC[k] = 10.0f;
        m->layerDayDOC[k] = 2.0f;
        const double before = static_cast<double>(m->layerCH4[k]) + m->layerCO2[k] + m->layerDOC[k] + m->layerDayDOC[k];
        const float released = RunCompartment(*m, index);
        const float ch4 = index == 1 ? facilityState.floorCH4 : facilityState.gutterCH4;
        const float co2 = index == 1 ? facilityState.floorCO2 : facilityState.gutterCO2;
        EXPECT_FLOAT_EQ(ch4, released);
        EXPECT_FLOAT_EQ(m->dayCH4Flux, released);
        EXPECT_GT(released, 0.0f);
        EXPECT_GT(co2, 0.0f);
        EXPECT_FLOAT_EQ(m->layerCO2[k], 0.0f);
        EXPECT_FLOAT_EQ(m->layerCH4[k], 0.0f);
        // 80 % of the DOC is handed to the methanogens; they use up to the
        // slot's H2 limit, 0.05 m x 10^4 m2 x 1000 kg/m3 x 0.00156 / 1000 =
        // 0.78 kg, and the rest comes back.
        EXPECT_NEAR(m->layerCO2CH4[k], 0.78f, 1e-5f);
        EXPECT_NEAR(m->layerDOC[k], 10.0f - 0.78f, 1e-5f);
        EXPECT_FLOAT_EQ(m->layerMethanogenH2[k], 0.0f);
        // The floor uses fH = 0.0057 x 20 + 0.0017 x 400 + 0.0057 = 0.7997 of its
        // methanogen DOC; the gutter's rate takes all of it.
        EXPECT_NEAR(m->layerDayDOC[k], index == 1 ? 2.0f * (1.0f - 0.7997f) : 0.0f, 1e-5f);
        // the compartment's carbon stays or goes to the house's CH4 and CO2
        const double after = static_cast<double>(m->layerDOC[k]) + m->layerDayDOC[k] + ch4 + co2;
        EXPECT_NEAR(after, before, 1e-4);
        EXPECT_FLOAT_EQ(index == 1 ? facilityState.gutterCH4 : facilityState.floorCH4, 0.0f);
    }
}

TEST_F(CompartmentTest, GutterKeepsTheDocItsMethanogensLeave) {
    // A barn gutter as the house leaves it for the step: saturated, a 0.02 m
    // slot, no CO2 (the house took it the day before), 13 kg C of DOC.
    // 0.8 x 13 = 10.4 kg is handed to the methanogens. Pore water W = 0.02 x
    // 10^4 x 1000 = 2e5 kg: H2 limit 0.312 kg, Km 0.00532 kg; rate V1 = 0.5 x
    // T x 4.6^(T/10). Made p1 = min(V1 H / (Km + H), H), H = min(10.4, 0.312).
    struct Case {
        float temperature, doc, made;
    };
    const Case cases[] = {
        {20.0f, 13.0f, 0.312f},       // V1 211.6: the H2 limit binds
        {20.0f, 0.2f, 0.16f},         // all of the 0.16 kg handed over is used
        {0.5f, 13.0f, 0.2652987f},    // V1 0.269822 x 0.312 / 0.31732: the rate binds
        {-3.0f, 13.0f, 0.0f},         // no methanogenesis: everything comes back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temperature);
        SCOPED_TRACE(c.doc);
        facilityState.ResetDay();
        auto m = FloodedSoil(2);
        const int k = m->layerCount + 8;
        m->layerWfps[k] = 1.0f;
        m->layerDepth[k] = 0.02f;
        m->layerTemp[k] = c.temperature;
        m->layerAnaerobicFractionHour[k] = 0.99f;
        m->layerDOC[k] = c.doc;
        RunCompartment(*m, 8);

        EXPECT_NEAR(m->layerCO2CH4[k], c.made, 1e-6f);
        EXPECT_NEAR(m->dayCH4Production, c.made, 1e-6f);
        EXPECT_NEAR(m->layerDOC[k], c.doc - c.made, 2e-6f);
        EXPECT_FLOAT_EQ(m->layerMethanogenH2[k], 0.0f);
        EXPECT_FLOAT_EQ(m->dayDOCConsumed, 0.0f);  // the gutter's use is the house's CH4 and CO2
        // All the carbon is in the DOC or in the house's gases.
        EXPECT_NEAR(m->layerDOC[k] + facilityState.gutterCH4 + facilityState.gutterCO2, c.doc, 2e-6f);
        EXPECT_FLOAT_EQ(m->layerCO2[k], 0.0f);
        EXPECT_FLOAT_EQ(m->layerCH4[k], 0.0f);
    }

    // Oxidation at 20 C of the 0.312 kg made: Eh -250 gives fEh = 0.8, so 0.2
    // of it is reachable, m = 0.0624; o = m / (m + 5) x (30.544 ln 0.3 +
    // 104.08) x 0.07 = 0.0580736 kg goes to CO2, the rest bubbles out.
    facilityState.ResetDay();
    auto m = FloodedSoil(2);
    const int k = m->layerCount + 8;
    m->layerWfps[k] = 1.0f;
    m->layerDepth[k] = 0.02f;
    m->layerTemp[k] = 20.0f;
    m->layerAnaerobicFractionHour[k] = 0.99f;
    m->layerDOC[k] = 13.0f;
    const float released = RunCompartment(*m, 8);
    EXPECT_NEAR(facilityState.gutterCO2, 0.0580736f, 1e-6f);
    EXPECT_NEAR(facilityState.gutterCH4, 0.312f - 0.0580736f, 1e-6f);
    EXPECT_FLOAT_EQ(released, facilityState.gutterCH4);

    // Five more days, 10.44 kg of urine DOC each: the DOC carries over and
    // only the 0.312 kg a day the methanogens use leaves it.
    for (int day = 1; day <= 5; ++day) {
        m->layerDOC[k] += 10.44f;
        m->layerTemp[k] = 20.0f;
        RunCompartment(*m, 8);
    }
    EXPECT_NEAR(m->layerDOC[k], 13.0f + 5.0f * 10.44f - 6.0f * 0.312f, 2e-4f);
    EXPECT_NEAR(m->layerDOC[k] + facilityState.gutterCH4 + facilityState.gutterCO2, 13.0f + 5.0f * 10.44f, 2e-4f);
}

TEST_F(CompartmentTest, ASlotOutsideTheTablesIsRefused) {
    m_->layerCount = vesk::kLayerSlots - 3;
    EXPECT_FLOAT_EQ(RunCompartment(*m_, 5), 0.0f);
}

// ---------------------------------------------------------------------------
// A 60-day flood of a two-layer paddy

TEST(AnaerobicEventSoil, SixtyDayFloodOfATwoLayerSoil) {
    auto m = FloodedSoil(2);
    m->layerPH[1] = m->layerPH[2] = 8.0f;
    m->layerSOC[1] = m->layerSOC[2] = 20000.0f;
    for (int i = 1; i <= 2; ++i) {
        m->layerSoilMass[i] = 1.0e5f;
        m->layerVolume[i] = 500.0f;
        m->layerNO3[i] = 1.0f;
        m->layerRedoxPoolA[i] = 0.2f;
        m->layerSO4[i] = 0.5f;
        m->layerEhHour[i] = 300.0f;
        m->layerVeryLabileLitterC[i] = 100.0f;
        m->layerLabileLitterC[i] = 400.0f;
        m->layerResistantLitterC[i] = 1000.0f;
    }
    m->stubbleC[0] = 200.0f;
    m->cropRootC[1] = 80.0f;
    m->cropCH4Transport[1] = 1.0f;

    const double start = ProfileCarbon(*m);
    double emitted = 0.0, exudate = 0.0;
    float lastIndex = 0.0f;
    int firstAnoxicDay = 0;
    for (int day = 1; day <= 60; ++day) {
        SCOPED_TRACE(day);
        m->dayCH4Flux = m->dayCH4Production = m->dayCH4Oxidation = m->dayPlantCH4 = m->dayRootExudateC = 0.0f;
        m->wetEventDays = day;
        m->SoilRedoxPotential();
        if (m->layerNO3[1] > 0.0f) {
            EXPECT_GE(m->layerEhHour[1], 180.0f);
        }
        RunFlooded(*m);
        emitted += m->dayCH4Flux;
        exudate += m->dayRootExudateC;
        for (int i = 1; i <= 2; ++i) {
            ASSERT_TRUE(std::isfinite(m->layerCH4[i]));
            EXPECT_GE(m->layerCH4[i], 0.0f);
            EXPECT_GE(m->layerCO2[i], 0.0f);
            EXPECT_GE(m->layerDayDOC[i], 0.0f);
        }
        EXPECT_GE(m->layerMethanogenIndex[1], lastIndex);
        lastIndex = m->layerMethanogenIndex[1];
        if (firstAnoxicDay == 0 && m->layerEhHour[1] < 0.0f) firstAnoxicDay = day;
        EXPECT_GE(m->dayCH4Flux, 0.0f);
        EXPECT_FLOAT_EQ(m->dayCH4Flux, m->dayPlantCH4);  // roots: no bubbles
        // Carbon of the flood so far: pools plus what left, less the exudates.
        EXPECT_NEAR(ProfileCarbon(*m) + emitted - exudate, start, start * 1e-5);
    }
    // Nitrate goes first (Eh held at or above 180 mV), then iron and sulphate
    // take Eh below zero, ending at the sulphate floor.
    EXPECT_GT(firstAnoxicDay, 1);
    EXPECT_FLOAT_EQ(m->layerEhHour[1], -150.0f);
    EXPECT_FLOAT_EQ(m->layerNO3[1], 0.0f);
    EXPECT_NEAR(m->layerN2[1], 1.0f, 1e-5f);
    EXPECT_NEAR(m->layerRedoxPoolAReduced[1], 0.2f, 1e-6f);
    EXPECT_NEAR(m->layerH2S[1], 0.5f, 1e-6f);
    // ((sqrt(0.850638) + 1) x 5 x exp(0.047 d) - 0.3) x 0.01 reaches 1 on day 50
    EXPECT_FLOAT_EQ(m->layerMethanogenIndex[1], 1.0f);
    EXPECT_GT(m->dayCH4Production, 0.0f);
    EXPECT_GT(emitted, 0.0);
    EXPECT_LT(m->layerVeryLabileLitterC[1], 100.0f * 0.5f);
}

// ---------------------------------------------------------------------------
// Organic soils

// Six 0.1 m layers of organic soil at 20 C under a water table in layer 3,
// holding no carbon yet and making none (no soil mass).
std::unique_ptr<modelClass> OrganicSoil() {
    auto m = std::make_unique<modelClass>();
    m->layerCount = 6;
    m->wetEvent = 1;
    m->floodLayerIndex = 3;
    m->waterTableDepth = -0.25f;
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    for (int i = 1; i <= 6; ++i) {
        m->layerTexture[i] = 12;
        m->layerDepth[i] = 0.1f;
        m->layerWfps[i] = 1.0f;
        m->layerTemp[i] = 20.0f;
    }
    return m;
}

// The day loop's call.
float RunOrganic(modelClass& m) {
    return m.AnaerobicOrganicSoil(
        0, m.layerCount, m.layerTemp, m.layerClay, m.floodCount, m.wetEventDays, m.cropRootC, m.layerCount,
        m.layerEhHour, 0.0f, m.cropCH4Transport, m.landUse, 0.0f, 0.0f, &m.daySoilCO2, 0.0f, m.wetEvent,
        m.layerVeryLabileLitterC, m.layerLabileLitterC, m.layerResistantLitterC, m.layerTexture, m.cnVeryLabileLitter,
        m.cnLabileLitter, m.cnResistantLitter, m.microbialIndex, m.layerCH4, m.floodLayerIndex, m.waterTableDepth,
        0.0f, m.layerDOC, m.layerNH4, &m.dayCH4Production, &m.dayCH4Oxidation, &m.dayPlantCH4, m.layerWfps, 0.0f,
        &m.dayCH4Flux, m.layerAnaerobicFractionHour, m.floodLeakFactor, m.layerDepth, 0.0f, 0.0f, m.layerCO2);
}

double OrganicCarbon(const modelClass& m) {
    double c = static_cast<double>(m.stubbleC[0]) + m.stubbleC[1] + m.stubbleC[2];
    for (int i = 1; i <= m.layerCount; ++i) {
        c += static_cast<double>(m.layerCH4[i]) + m.layerCO2[i] + m.layerDOC[i] + m.layerDayDOC[i] +
             m.layerVeryLabileLitterC[i] + m.layerLabileLitterC[i] + m.layerResistantLitterC[i];
    }
    return c;
}

TEST(AnaerobicOrganicSoil, RedoxFallsWithDepthBelowTheWaterTable) {
    auto m = OrganicSoil();
    RunOrganic(*m);
    const float eh[] = {0.0f, 100.0f, 100.0f, -170.0f, -235.0f, -250.0f, -250.0f};
    for (int i = 1; i <= 6; ++i) EXPECT_FLOAT_EQ(m->layerEhHour[i], eh[i]) << i;
}

TEST(AnaerobicOrganicSoil, OxidisesMethaneAboveTheTableAndAFifthBelowIt) {
    struct Case {
        float transport, aboveLeft, belowLeft;
    };
    // 10 kg C each in layers 2 and 4; bubbles take 0.1 x 20 / 40 first; a crop
    // that can carry methane (with a growth index of 0.8) leaves 90 %.
    for (const Case c : {Case{0.0f, 0.0f, 7.6f}, Case{1.0f, 8.55f, 8.55f}}) {
        SCOPED_TRACE(c.transport);
        auto m = OrganicSoil();
        m->cropCH4Transport[2] = c.transport;
        m->cropLeafC[1] = 50.0f;
        m->cropGrowthIndex[1] = 0.8f;
        m->layerCH4[2] = 10.0f;
        m->layerCH4[4] = 10.0f;
        const float flux = RunOrganic(*m);
        EXPECT_NEAR(m->layerCH4[2], c.aboveLeft, 1e-5f);
        EXPECT_NEAR(m->layerCH4[4], c.belowLeft, 1e-5f);
        EXPECT_NEAR(m->layerCH4Oxidation[2], 9.5f - c.aboveLeft, 1e-5f);
        EXPECT_NEAR(m->layerCO2[2], 9.5f - c.aboveLeft, 1e-5f);
        EXPECT_NEAR(m->layerDayCO2[2], 9.5f - c.aboveLeft, 1e-5f);
        EXPECT_NEAR(m->dayCH4Oxidation, 19.0f - c.aboveLeft - c.belowLeft, 1e-5f);
        EXPECT_NEAR(flux, 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(flux, m->dayCH4Flux);
    }
}

TEST(AnaerobicOrganicSoil, PlantsCarryMethaneUntilGrowthIndex077) {
    struct Case {
        float growthIndex, share;
    };
    // (1 - 1.3 g) x 0.4 from g 0.5, else 0.4 g; transport capacity 1.
    for (const Case c : {Case{0.3f, 0.12f}, Case{0.6f, 0.088f}, Case{0.77f, 0.0f}, Case{0.9f, 0.0f}, Case{1.0f, 0.0f}}) {
        auto m = OrganicSoil();
        m->layerTemp[1] = 0.0f;  // no bubbles
        m->cropCH4Transport[1] = 1.0f;
        m->cropLeafC[1] = 50.0f;
        m->cropGrowthIndex[1] = c.growthIndex;
        m->layerCH4[4] = 10.0f;
        EXPECT_NEAR(RunOrganic(*m), 10.0f * c.share, 1e-5f) << c.growthIndex;
    }
    auto leafless = OrganicSoil();
    leafless->layerTemp[1] = 0.0f;
    leafless->cropCH4Transport[1] = 1.0f;
    leafless->cropGrowthIndex[1] = 0.3f;
    leafless->layerCH4[4] = 10.0f;
    EXPECT_FLOAT_EQ(RunOrganic(*leafless), 0.0f);
}

TEST(AnaerobicOrganicSoil, DiffusesOnlyUnderStandingWater) {
    for (float table : {0.05f, 0.0f, -0.3f}) {
        auto m = OrganicSoil();
        m->layerTemp[1] = -2.0f;  // no bubbles
        m->waterTableDepth = table;
        m->layerCH4[4] = 10.0f;
        EXPECT_NEAR(RunOrganic(*m), table > 0.0f ? 10.0f * 0.0001f / 4.0f : 0.0f, 1e-9f) << table;
    }
}

TEST(AnaerobicOrganicSoil, ColdLayersDecomposeNoLitter) {
    struct Case {
        float temperature, doc, co2;
    };
    // fT = T / 10: 1000 kg very labile C gives 0.00025 fT of it to DOC, then
    // 0.005 fT of the rest to CO2.
    for (const Case c : {Case{0.5f, 0.0f, 0.0f}, Case{5.0f, 0.125f, 2.4996875f}, Case{30.0f, 0.25f, 4.99875f}}) {
        SCOPED_TRACE(c.temperature);
        auto m = OrganicSoil();
        m->layerTemp[5] = c.temperature;
        m->layerVeryLabileLitterC[5] = 1000.0f;
        RunOrganic(*m);
        EXPECT_NEAR(m->layerDOC[5], c.doc, 1e-5f);
        EXPECT_NEAR(m->layerCO2[5], c.co2, 1e-4f);
        EXPECT_NEAR(m->layerNH4[5], (c.doc + c.co2) / 5.0f, 1e-5f);
        EXPECT_NEAR(m->layerVeryLabileLitterC[5], 1000.0f - c.doc - c.co2, 1e-3f);
    }
}

TEST(AnaerobicOrganicSoil, MakesMethaneFromCO2AndFromDocTakenOnce) {
    auto m = OrganicSoil();
    m->layerSoilMass[4] = 2000.0f;
    m->layerCO2[4] = 2.0f;
    m->layerDOC[4] = 5.0f;
    m->layerDayDOC[4] = 3.0f;
    RunOrganic(*m);
    // V = 2000 x 5.18832e-5 x 21.16; H2 = 2 x 2 / 72 limits the CO2 path to
    // H2 x 12.01 / 4; the DOC path takes V x 5 / (61.44 + 5).
    EXPECT_NEAR(m->layerCO2CH4[4], 0.1668056f, 1e-6f);
    EXPECT_NEAR(m->layerDocCH4[4], 0.1652391f, 1e-6f);
    EXPECT_NEAR(m->layerMethanogenH2[4], 0.0f, 1e-7f);
    EXPECT_NEAR(m->layerDOC[4], 4.834761f, 1e-5f);
    EXPECT_FLOAT_EQ(m->layerDayDOC[4], 3.0f);
    EXPECT_NEAR(m->dayCH4Production, 0.1668056f + 0.1652391f, 1e-6f);
    // 5 % bubbles at 20 C, then a fifth of the rest is oxidised.
    EXPECT_NEAR(m->dayCH4Flux, 0.01660223f, 1e-6f);
    EXPECT_NEAR(m->layerCH4Oxidation[4], 0.06308848f, 1e-6f);
    EXPECT_NEAR(m->layerCH4[4], 0.2523539f, 1e-6f);
    EXPECT_NEAR(m->layerCO2[4], 2.0f - 0.1668056f + 0.06308848f, 1e-5f);
    EXPECT_NEAR(m->layerDayCO2[4], 1.0f - 0.1668056f + 0.06308848f, 1e-5f);
}

TEST(AnaerobicOrganicSoil, ExudatesAndStubbleFeedTheDoc) {
    auto m = OrganicSoil();
    m->cropRootC[1] = 40.0f;
    m->cropRootC[3] = 20.0f;
    m->cropDailyGrowth[1] = 100.0f;
    m->cropGrowthIndex[1] = 0.5f;
    m->stubbleC[0] = 100.0f;
    m->stubbleC[1] = 200.0f;
    m->stubbleC[2] = 300.0f;
    RunOrganic(*m);
    // 100 x 0.00015 / 1.5 x 60 / 6 per layer; stubble fr = 0.1 at 20 C.
    EXPECT_NEAR(m->dayRootExudateC, 0.6f, 1e-6f);
    EXPECT_NEAR(m->layerDOC[2], 0.1f, 1e-6f);
    EXPECT_NEAR(m->layerDOC[1], 0.1f + 10.0f + 2.0f + 1.5f, 1e-5f);
    EXPECT_NEAR(m->stubbleC[0], 90.0f, 1e-4f);
    EXPECT_NEAR(m->stubbleC[1], 198.0f, 1e-4f);
    EXPECT_NEAR(m->stubbleC[2], 298.5f, 1e-4f);
    EXPECT_NEAR(m->layerNH4[1], 10.0f / 5.0f + 2.0f / 25.0f + 1.5f / 100.0f, 1e-6f);
}

TEST(AnaerobicOrganicSoil, KeepsItsCarbon) {
    auto m = OrganicSoil();
    m->cropRootC[1] = 60.0f;
    m->cropCH4Transport[1] = 0.8f;
    m->cropLeafC[1] = 30.0f;
    m->cropGrowthIndex[1] = 0.4f;
    m->cropDailyGrowth[1] = 80.0f;
    m->waterTableDepth = 0.1f;
    m->stubbleC[0] = 50.0f;
    for (int i = 1; i <= 6; ++i) {
        m->layerSoilMass[i] = 1500.0f;
        m->layerTemp[i] = 12.0f + static_cast<float>(i);
        m->layerVeryLabileLitterC[i] = 80.0f;
        m->layerLabileLitterC[i] = 300.0f;
        m->layerResistantLitterC[i] = 900.0f;
        m->layerCH4[i] = 4.0f;
        m->layerCO2[i] = 1.0f;
        m->layerDOC[i] = 6.0f;
        m->layerDayDOC[i] = 2.0f;
    }
    const double before = OrganicCarbon(*m);
    const float flux = RunOrganic(*m);
    EXPECT_GT(flux, 0.0f);
    EXPECT_GT(m->dayCH4Production, 0.0f);
    EXPECT_NEAR(OrganicCarbon(*m), before + m->dayRootExudateC - flux, 1e-4);
}

}  // namespace

#include "ammonia.h"

#include <gtest/gtest.h>

#include <memory>

#include "../manure/facility_state.h"
#include "model_class.h"

using vesk::facilityState;

namespace {

std::unique_ptr<modelClass> NewModel(int layers) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->ResetDailyFluxes();
    m->layerCount = layers;
    m->julianDay = 120;
    for (int i = 1; i <= layers + 8; ++i) {
        m->layerPH[i] = 7.0f;
        m->layerWfps[i] = 0.5f;
    }
    return m;
}

// Puts the facility settings the NH3 step reads back to a plain state.
struct FacilitySettings {
    FacilitySettings() { Reset(); }
    ~FacilitySettings() { Reset(); }
    static void Reset() {
        facilityState.ResetDay();
        facilityState.floorVisitCount = 0;
        facilityState.beddingMaterial = 0;
        for (int& flag : facilityState.flushingLiquid) flag = 0;
    }
};

// ---- Soil layers' free ammonia --------------------------------------------------

TEST(AmmoniaVolatilization, LossFractionByPHAndDepth) {
    // v = 6 p x 10^(-3.6735 i / n - 0.7551), p = clamp(0.1 pH - 0.5, 0, 0.5).
    const float top = 0.0212092f;     // layer 1 of 4
    const float bottom = 3.72735e-5f;  // layer 4 of 4: 10^-4.4286
    struct Case {
        float pH;
        int layer;
        float expected;
    };
    const Case cases[] = {
        {4.0f, 1, 0.0f},
        {5.0f, 1, 0.0f},
        {7.0f, 1, 6.0f * 0.2f * top},
        {10.0f, 1, 6.0f * 0.5f * top},
        {11.0f, 1, 6.0f * 0.5f * top},
        {10.0f, 4, 6.0f * 0.5f * bottom},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(vesk::SoilNH3LossFraction(c.pH, c.layer, 4), c.expected, 1e-5f * c.expected + 1e-9f)
            << c.pH << " " << c.layer;
    }
    // Near the surface of a very deep profile the fraction is capped at 0.5.
    EXPECT_FLOAT_EQ(vesk::SoilNH3LossFraction(10.0f, 1, 1000), 0.5f);
}

TEST(AmmoniaVolatilization, LayersLoseFreeAmmoniaToAirAndAmmonium) {
    struct Case {
        float pH;
        float v;
    };
    for (const Case c : {Case{5.0f, 0.0f}, Case{10.0f, 3.0f * 0.0212092f}}) {
        auto m = NewModel(4);
        m->layerPH[1] = c.pH;
        m->layerNH3[1] = 20.0f;
        m->layerNH4[1] = 1.0f;
        m->SoilAmmoniaVolatilization();
        EXPECT_NEAR(m->dayNH3FluxOther, 20.0f * c.v, 1e-5f) << c.pH;
        EXPECT_NEAR(m->layerNH4[1], 1.0f + 10.0f * (1.0f - c.v), 1e-5f) << c.pH;
        EXPECT_NEAR(m->layerNH3[1], 10.0f * (1.0f - c.v), 1e-5f) << c.pH;
    }
}

TEST(AmmoniaVolatilization, TracePoolsAreCleared) {
    auto m = NewModel(3);
    m->layerPH[2] = 9.0f;
    m->layerNH3[2] = 1e-7f;
    m->layerNH4[2] = 4.0f;
    m->SoilAmmoniaVolatilization();
    EXPECT_EQ(m->layerNH3[2], 0.0f);
    EXPECT_EQ(m->layerNH4[2], 4.0f);
    EXPECT_EQ(m->dayNH3FluxOther, 0.0f);
}

// ---- Volatile loss of one slot -----------------------------------------------------

TEST(CompartmentVolatileLoss, FloorRateInTheColdAndCalmBySlot) {
    // No wind, 0 degrees: every compartment loses at the floor rate 0.1 times its
    // slot factor; a soil layer on a day without a wet event loses nothing.
    // Each compartment goes by its own flushing flag: the house by the flag
    // of compartment 1, the gutter by the flag of compartment 8.
    struct Case {
        int compartment;  // 0: soil layer 2
        int houseFlag;    // flushingLiquid[1]
        int gutterFlag;   // flushingLiquid[8]
        int bedding;
        float lossOf100;
        float vesk::FacilityDayFluxes::*total;
    };
    using F = vesk::FacilityDayFluxes;
    const Case cases[] = {
        {1, 1, 0, 3, 13.5f, &F::floorNH3},   // 0.1 x 1.5 x 0.9
        {1, 0, 1, 0, 1.5f, &F::floorNH3},    // 0.1 x 0.15
        {1, 2, 0, 1, 3.0f, &F::floorNH3},    // 0.1 x 0.3
        {8, 0, 0, 0, 0.25f, &F::gutterNH3},  // water flushing: 0.1 x 0.025
        {8, 1, 0, 0, 0.25f, &F::gutterNH3},  // the house's manure liquid is not the gutter's
        {8, 0, 1, 0, 10.0f, &F::gutterNH3},  // the gutter flushed with manure liquid: 0.1
        {8, 1, 1, 0, 10.0f, &F::gutterNH3},
        {4, 0, 0, 0, 0.7f, &F::compostNH3},  // (1 - 0.5 + 0.2) x 0.1 x 100 x 0.1
        {2, 0, 0, 0, 0.0f, nullptr},         // a compartment without NH3 loss
        {0, 0, 0, 0, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        FacilitySettings settings;
        facilityState.flushingLiquid[1] = c.houseFlag;
        facilityState.flushingLiquid[8] = c.gutterFlag;
        facilityState.beddingMaterial = c.bedding;
        auto m = NewModel(5);
        const int slot = c.compartment == 0 ? 2 : 5 + c.compartment;
        m->layerTemp[slot] = 0.0f;
        m->layerNH3Pool[slot] = 100.0f;
        m->layerNH4[slot] = 0.0f;
        m->CompartmentVolatileLoss(slot, 5, m->layerTemp, 0, m->layerNH3Pool, 0.0f, m->layerWfps,
                                   m->dayNH3FluxSoil, m->layerNH4, m->julianDay);
        SCOPED_TRACE(::testing::Message() << "compartment " << c.compartment << ", flags " << c.houseFlag << " "
                                          << c.gutterFlag);
        EXPECT_EQ(m->layerNH3Pool[slot], 0.0f);
        EXPECT_NEAR(m->layerNH4[slot], 100.0f - c.lossOf100, 1e-4f);
        if (c.total != nullptr) {
            EXPECT_NEAR(facilityState.*c.total, c.lossOf100, 1e-5f);
        }
        EXPECT_EQ(m->dayNH3FluxSoil, 0.0f);
    }
}

TEST(CompartmentVolatileLoss, StartupScalesTheRate) {
    // 20 degrees, wind 3: b = 1.5, w = 0.5; gutter with manure-liquid flushing.
    struct Case {
        int day;
        int visits;
        float share;
        int visitsAfter;
    };
    const Case cases[] = {
        {1, 1, 0.75f, 50},   // first day of a new floor: full rate, count set to 50
        {5, 25, 0.375f, 25},  // half way through the start-up
        {5, 0, 0.1f, 0},     // not started: the floor rate
        {5, 80, 0.75f, 80},
    };
    for (const Case& c : cases) {
        FacilitySettings settings;
        auto m = NewModel(5);  // the start-of-year reset clears the count: set it after
        facilityState.flushingLiquid[8] = 1;
        facilityState.floorVisitCount = c.visits;
        const int gutter = 13;
        m->layerTemp[gutter] = 20.0f;
        m->layerNH3Pool[gutter] = 10.0f;
        m->CompartmentVolatileLoss(gutter, 5, m->layerTemp, 0, m->layerNH3Pool, 3.0f, m->layerWfps,
                                   m->dayNH3FluxSoil, m->layerNH4, c.day);
        EXPECT_NEAR(facilityState.gutterNH3, 10.0f * c.share, 1e-5f) << c.day << " " << c.visits;
        EXPECT_EQ(facilityState.floorVisitCount, c.visitsAfter);
    }
}

// The start-up term counts the days a house floor has received manure; the
// chain year's compost and lagoon have no such count (it is 0 there) and
// emit at their full rate: 0.075 x 20 degrees x 3 / (3 + 3) = 0.75.
TEST(CompartmentVolatileLoss, OnlyTheHouseStartsUp) {
    FacilitySettings settings;
    facilityState.floorVisitCount = 0;
    facilityState.lagoonCapacity = 2000.0f;
    facilityState.lagoonSurfaceArea = 500.0f;
    facilityState.lagoonCover = 1;
    struct Case {
        int compartment;
        float lossOf100;
        float vesk::FacilityDayFluxes::*total;
    };
    using F = vesk::FacilityDayFluxes;
    const Case cases[] = {
        {4, (1.0f - 0.5f + 0.2f) * 0.75f * 100.0f * 0.1f, &F::compostNH3},
        {5, 0.75f * 500.0f / 2000.0f / 6.0f * 100.0f, &F::lagoonNH3},
        {1, 0.1f * 0.15f * 100.0f, &F::floorNH3},   // a floor not yet started: the floor rate, no bedding
        {8, 0.1f * 0.025f * 100.0f, &F::gutterNH3},  // and its gutter, flushed with water
    };
    for (const Case& c : cases) {
        facilityState.ResetDay();
        auto m = NewModel(5);
        const int slot = 5 + c.compartment;
        m->layerTemp[slot] = 20.0f;
        m->layerNH3Pool[slot] = 100.0f;
        m->CompartmentVolatileLoss(slot, 5, m->layerTemp, 0, m->layerNH3Pool, 3.0f, m->layerWfps,
                                   m->dayNH3FluxSoil, m->layerNH4, 150);
        EXPECT_NEAR(facilityState.*c.total, c.lossOf100, 1e-4f) << c.compartment;
        EXPECT_EQ(facilityState.floorVisitCount, 0);
    }
    facilityState.lagoonCapacity = facilityState.lagoonSurfaceArea = 0.0f;
    facilityState.lagoonCover = 0;
}

TEST(CompartmentVolatileLoss, SoilLayersEmitByDepthWindAndWetness) {
    struct Case {
        int layer;
        int wet;
        float temp;
        float share;
    };
    const Case cases[] = {
        {2, 0, 20.0f, 0.0230088f},  // (8/10)^10 x 1.5 x 1/2 x 20/70
        {10, 0, 20.0f, 0.0f},       // the bottom layer keeps its NH3
        {2, 1, 20.0f, 0.2f},        // wet day: 0.01 x 20
        {2, 1, -4.0f, 0.0f},
        {2, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        FacilitySettings settings;
        auto m = NewModel(10);
        m->layerTemp[c.layer] = c.temp;
        m->layerNH3Pool[c.layer] = 10.0f;
        m->layerNH4[c.layer] = 1.0f;
        m->dayNH3FluxSoil = 0.5f;  // the day's flux is added to
        m->CompartmentVolatileLoss(c.layer, 10, m->layerTemp, c.wet, m->layerNH3Pool, 1.0f, m->layerWfps,
                                   m->dayNH3FluxSoil, m->layerNH4, m->julianDay);
        EXPECT_NEAR(m->dayNH3FluxSoil, 0.5f + 10.0f * c.share, 1e-5f) << c.layer << " " << c.wet;
        EXPECT_NEAR(m->layerNH4[c.layer], 1.0f + 10.0f * (1.0f - c.share), 1e-5f);
        EXPECT_EQ(m->layerNH3Pool[c.layer], 0.0f);
        EXPECT_EQ(facilityState.floorNH3 + facilityState.gutterNH3 + facilityState.compostNH3, 0.0f);
    }
}

TEST(CompartmentVolatileLoss, EmptyPoolChangesNothing) {
    FacilitySettings settings;
    auto m = NewModel(5);
    facilityState.floorVisitCount = 1;
    m->layerNH4[6] = 3.0f;
    m->CompartmentVolatileLoss(6, 5, m->layerTemp, 0, m->layerNH3Pool, 2.0f, m->layerWfps, m->dayNH3FluxSoil,
                               m->layerNH4, 1);
    EXPECT_EQ(m->layerNH4[6], 3.0f);
    EXPECT_EQ(facilityState.floorVisitCount, 1);
    EXPECT_EQ(facilityState.floorNH3, 0.0f);
}

TEST(CompartmentVolatileLoss, LagoonShareBySurfaceAndCover) {
    // (r x surface / capacity) / (5 x cover + 1)
    EXPECT_NEAR(vesk::LagoonNH3Share(0.6f, 500.0f, 2000.0f, 1), 0.6f * 0.25f / 6.0f, 1e-7f);
    EXPECT_NEAR(vesk::LagoonNH3Share(0.1f, 500.0f, 2000.0f, 3), 0.1f * 0.25f / 16.0f, 1e-8f);
    // A shallow open lagoon would lose more than its pool: held at all of it.
    EXPECT_FLOAT_EQ(vesk::LagoonNH3Share(1.0f, 5000.0f, 500.0f, 1), 1.0f);
    EXPECT_EQ(vesk::LagoonNH3Share(0.5f, 500.0f, 0.0f, 1), 0.0f);
    EXPECT_EQ(vesk::LagoonNH3Share(0.5f, 0.0f, 100.0f, 1), 0.0f);
}

// ---- Clay ammonium levels ---------------------------------------------------------------

TEST(DailySoilFactors, ClayAmmoniumLevelsOfTheTopLayer) {
    auto m = NewModel(3);
    m->layerSoilMass[1] = 650000.0f;
    m->layerClay[1] = 0.2f;
    m->DailySoilFactors();
    // (650000 x 0.00202188 + 0.2 x 100 x 1.0802) x 0.003
    EXPECT_NEAR(m->clayNH4Floor, 4.007478f, 1e-5f);
    EXPECT_NEAR(m->clayNH4Cap, 40.07478f, 1e-4f);
}

}  // namespace

#include <gtest/gtest.h>

#include <memory>

#include "model_class.h"

namespace {

std::unique_ptr<modelClass> NewField() {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    return m;
}

// Two 0.1 m layers of porosity 0.5 and wilting point 0.2: 0.01 m of water at
// the wilting point.
void SetTwoLayers(modelClass& m, double water1, double water2) {
    m.layerCount = 2;
    for (int l = 1; l <= 2; ++l) {
        m.layerDepth[l] = 0.1f;
        m.layerPorosity[l] = 0.5f;
        m.layerWiltingPoint[l] = 0.2f;
    }
    m.layerWaterContent[1] = water1;
    m.layerWaterContent[2] = water2;
}

TEST(CropWaterDemand, SpreadsTheSeasonsWaterByDegreeDays) {
    struct Case {
        float n, tdd, limit;
        float demand;
    };
    // 20 of 2000 degree days of a 0.4 m season: 0.004 m.
    const Case cases[] = {
        {50.0f, 1000.0f, 0.01f, 0.004f},
        {50.0f, 1000.0f, 0.003f, 0.003f},  // capped at the day's PET
        {50.0f, 2000.0f, 0.01f, 0.004f},   // at maturity it still asks
        {50.0f, 2000.5f, 0.01f, 0.0f},     // past maturity it asks for none
        {0.0f, 1000.0f, 0.01f, 0.0f},      // nor without N
    };
    for (const Case& c : cases) {
        auto m = NewField();
        m->cropN[1] = c.n;
        m->cropTDD[1] = c.tdd;
        m->cropDayDegree[1] = 20.0f;
        m->cropMaturityTDD[1] = 2000.0f;
        m->cropSeasonWater[1] = 0.4f;
        m->cropWaterDemand[1] = 1.0f;
        m->CropWaterDemand(c.limit, 1);
        EXPECT_FLOAT_EQ(m->cropWaterDemand[1], c.demand) << c.n << " " << c.tdd << " " << c.limit;
    }
}

TEST(CropWaterDemand, EachCropIsCappedButTheirSumIsNot) {
    auto m = NewField();
    for (int i = 1; i <= 2; ++i) {
        m->cropN[i] = 10.0f;
        m->cropTDD[i] = 100.0f;
        m->cropDayDegree[i] = 20.0f;
        m->cropMaturityTDD[i] = 1000.0f;
        m->cropSeasonWater[i] = 0.5f;
        m->CropWaterDemand(0.006f, i);
    }
    EXPECT_FLOAT_EQ(m->cropWaterDemand[1], 0.006f);
    EXPECT_FLOAT_EQ(m->cropWaterDemand[1] + m->cropWaterDemand[2], 0.012f);
}

TEST(CropWaterUptake, AutomaticIrrigationServesTheDemandFirst) {
    struct Case {
        int method;
        float index;
        float applied;    // A per unit of demand and index
        float hours;      // added rain hours per unit of A
        float fromIrrigation;
    };
    const float demand = 0.004f;
    const Case cases[] = {
        {0, 1.0f, 3.0f, 0.1f / 0.005f, demand},  // three times the demand; two thirds enter the soil
        {1, 1.0f, 2.0f, 0.05f / 0.005f, demand},
        {2, 1.0f, 1.5f, 0.05f / 0.005f, demand},
        {3, 1.0f, 1.0f, 0.0f, demand},
        {4, 1.0f, 1.0f, 0.0f, demand},
        {1, 0.2f, 2.0f, 0.05f / 0.005f, 0.4f * demand},  // A is 0.4 of the demand; the rest from the soil
    };
    for (const Case& c : cases) {
        auto m = NewField();
        SetTwoLayers(*m, 0.05, 0.05);  // each layer could give 0.006 m
        m->irrigationIndex = c.index;
        m->irrigationMethod = c.method;
        m->rainHours = 2.0f;
        m->dayWaterDemand = demand;
        const float a = demand * c.applied * c.index;
        const float uptake = m->CropWaterUptake(0);
        EXPECT_NEAR(uptake, demand, 1e-7f) << c.method << " " << c.index;
        EXPECT_FLOAT_EQ(m->dayWaterUptake, uptake);
        EXPECT_NEAR(m->dayIrrigation, a, 1e-7f);
        EXPECT_NEAR(m->yrIrrigation, a, 1e-7f);
        EXPECT_NEAR(m->rainHours, 2.0f + a * c.hours, 1e-5f);
        EXPECT_NEAR(m->irrigationRainHours, a * c.hours, 1e-5f);  // hours that bring no rain
        EXPECT_NEAR(m->irrigationToApply, a - c.fromIrrigation, 1e-7f);
        const double fromSoil = 0.1 - m->layerWaterContent[1] - m->layerWaterContent[2];
        EXPECT_NEAR(fromSoil, demand - c.fromIrrigation, 1e-7);
        EXPECT_FLOAT_EQ(m->dayWaterDemand, 0.0f);
        EXPECT_FLOAT_EQ(m->waterDeficitCarry, 0.0f);
    }
}

TEST(CropWaterUptake, NoAutomaticIrrigationWhenSkippedOrForCrop46) {
    for (int variant = 0; variant < 3; ++variant) {
        auto m = NewField();
        SetTwoLayers(*m, 0.05, 0.05);
        m->irrigationIndex = variant == 2 ? 0.0f : 1.0f;
        m->crop46Planted = variant == 1 ? 1 : 0;
        m->dayWaterDemand = 0.004f;
        m->CropWaterUptake(variant == 0 ? 1 : 0);
        EXPECT_FLOAT_EQ(m->dayIrrigation, 0.0f) << variant;
        EXPECT_FLOAT_EQ(m->irrigationToApply, 0.0f);
        EXPECT_NEAR(m->dayWaterUptake, 0.004f, 1e-7f);
        EXPECT_NEAR(m->layerWaterContent[1], 0.046, 1e-7);  // all of it from the top layer
        EXPECT_NEAR(m->layerWaterContent[2], 0.05, 1e-9);
    }
}

TEST(CropWaterUptake, TakesLayersInOrderThenTheDeepPoolAndCarriesTheRest) {
    auto m = NewField();
    // Layer 1 can give (0.03 - 0.01) x 0.15 = 0.003, layer 2 sits at its wilting point.
    SetTwoLayers(*m, 0.03, 0.01);
    m->deepWaterPool = 0.004f;  // gives at most half: 0.002
    m->dayWaterDemand = 0.008f;
    const float uptake = m->CropWaterUptake(0);
    EXPECT_NEAR(uptake, 0.005f, 1e-7f);
    EXPECT_NEAR(m->layerWaterContent[1], 0.027, 1e-7);
    EXPECT_NEAR(m->layerWaterContent[2], 0.01, 1e-9);
    EXPECT_NEAR(m->deepWaterPool, 0.002f, 1e-7f);
    EXPECT_NEAR(m->waterDeficitCarry, 0.003f, 1e-7f);
    EXPECT_FLOAT_EQ(m->dayWaterDemand, 0.0f);

    // The next day asks for its own demand and yesterday's deficit.
    m->dayWaterUptake = 0.0f;  // the daily reset
    m->dayWaterDemand = 0.001f;
    const float next = m->CropWaterUptake(0);
    // Layer 1 gives up to (0.027 - 0.01) x 0.15 = 0.00255, the pool 0.001.
    EXPECT_NEAR(next, 0.00355f, 1e-7f);
    EXPECT_NEAR(m->layerWaterContent[1], 0.02445, 1e-7);
    EXPECT_NEAR(m->deepWaterPool, 0.001f, 1e-7f);
    EXPECT_NEAR(m->waterDeficitCarry, 0.00045f, 1e-7f);
}

TEST(CropWaterUptake, ServesTheDemandWithoutLoss) {
    auto m = NewField();
    SetTwoLayers(*m, 0.04, 0.035);
    m->deepWaterPool = 0.01f;
    m->dayWaterDemand = 0.006f;
    const double before = m->layerWaterContent[1] + m->layerWaterContent[2] + m->deepWaterPool;
    const float uptake = m->CropWaterUptake(0);
    const double after = m->layerWaterContent[1] + m->layerWaterContent[2] + m->deepWaterPool;
    EXPECT_NEAR(before - after, uptake, 1e-7);
    EXPECT_NEAR(uptake + m->waterDeficitCarry, 0.006f, 1e-7f);
}

TEST(CropWaterUptake, AFilmLowersTheWiltingPoint) {
    auto m = NewField();
    SetTwoLayers(*m, 0.01, 0.01);  // at the wilting point without the film
    m->coverFactor = 0.5f;         // W = 0.005
    m->dayWaterDemand = 0.01f;
    m->CropWaterUptake(0);
    EXPECT_NEAR(m->dayWaterUptake, 2 * 0.005f * 0.15f, 1e-7f);
}

TEST(CropWaterUptake, AShallowDeepPoolGivesNothing) {
    auto m = NewField();
    m->layerCount = 1;
    m->deepWaterPool = 0.0001f;
    m->dayWaterDemand = 0.002f;
    EXPECT_FLOAT_EQ(m->CropWaterUptake(0), 0.0f);
    EXPECT_FLOAT_EQ(m->deepWaterPool, 0.0001f);
    EXPECT_NEAR(m->waterDeficitCarry, 0.002f, 1e-9f);
}

TEST(CropWaterUptake, AutomaticIrrigationAddsToTheDatedIrrigationOfTheDay) {
    // 10 mm of dated irrigation wait; the automatic irrigation brings 3 x 4 mm
    // more, of which the crops take their 4 mm: 18 mm go to the soil.
    auto m = NewField();
    SetTwoLayers(*m, 0.05, 0.05);
    m->irrigationToApply = 0.01f;
    m->yrIrrigation = 0.01f;
    m->irrigationIndex = 1.0f;
    m->irrigationMethod = 0;
    m->dayWaterDemand = 0.004f;
    m->CropWaterUptake(0);
    EXPECT_NEAR(m->dayWaterUptake, 0.004f, 1e-7f);
    EXPECT_NEAR(m->irrigationToApply, 0.018f, 1e-7f);
    EXPECT_NEAR(m->yrIrrigation, 0.022f, 1e-7f);
    // What came in is what the crops took plus what waits for the soil.
    EXPECT_NEAR(m->yrIrrigation, m->dayWaterUptake + m->irrigationToApply, 1e-7f);
}

TEST(CropWaterUptake, EachCropTakesItsShareOfTheUptake) {
    // Crops 1 and 3 ask for 3 and 1 mm, crop 2 does not grow; the soil gives
    // 2 mm of the 4: each crop gets half of what it asked for.
    auto m = NewField();
    m->cropCount = 3;
    for (int i : {1, 3}) {
        m->cropN[i] = 10.0f;
        m->cropTDD[i] = 100.0f;
        m->cropMaturityTDD[i] = 1000.0f;
        m->cropDayDegree[i] = 10.0f;
        m->cropSeasonWater[i] = i == 1 ? 0.3f : 0.1f;
        m->CropWaterDemand(0.01f, i);
        m->dayWaterDemand += m->cropWaterDemand[i];
    }
    m->cropWaterDemand[2] = 0.005f;  // an old value of a crop that no longer grows
    m->layerCount = 1;
    m->layerDepth[1] = 0.1f;
    m->layerPorosity[1] = 0.5f;
    m->layerWiltingPoint[1] = 0.2f;
    m->layerWaterContent[1] = 0.01 + 0.002 / 0.15;  // gives exactly 2 mm
    const float uptake = m->CropWaterUptake(0);
    EXPECT_NEAR(uptake, 0.002f, 1e-7f);
    EXPECT_NEAR(m->cropDayWaterUptake[1], 0.0015f, 1e-8f);
    EXPECT_EQ(m->cropDayWaterUptake[2], 0.0f);
    EXPECT_NEAR(m->cropDayWaterUptake[3], 0.0005f, 1e-8f);
}

TEST(CropWaterUptake, DatedIrrigationReachesTheCropsOnlyThroughTheSoil) {
    auto m = NewField();
    m->layerCount = 1;
    m->irrigationToApply = 0.02f;
    m->irrigationMethod = 3;
    m->dayWaterDemand = 0.002f;
    EXPECT_FLOAT_EQ(m->CropWaterUptake(0), 0.0f);
    EXPECT_FLOAT_EQ(m->irrigationToApply, 0.02f);
}

}  // namespace

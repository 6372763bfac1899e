#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "model_class.h"

namespace {

// Three layers of 10 cm: saturation 0.05 m, field capacity 0.03 m, wilting
// point 0.01 m each. Conductivity 0.5 gives the drainage coefficient
// (ln 0.5 x 0.1439 + 1.0879) x 0.9 = 0.8893405; clay 0.2 sends the share
// -0.1375 x ln 0.2 + 0.0188 = 0.2400977 of the bottom drainage to leaching.
// No water table, no retention layer, no ice; every layer at field capacity.
// The layer terms as the step forms them from the float inputs.
constexpr double kSaturation = static_cast<double>(0.1f * 0.5f);
constexpr double kFieldCapacity = 0.03;  // start value, a hair below the float field capacity
constexpr double kDrainCoefficient = 0.8893405086;
constexpr double kLeachShare = 0.2400977130;

std::unique_ptr<modelClass> NewProfile() {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = 3;
    for (int i = 1; i <= 3; ++i) {
        m->layerDepth[i] = 0.1f;
        m->layerPorosity[i] = 0.5f;
        m->layerFieldCapacity[i] = 0.6f;
        m->layerWiltingPoint[i] = 0.2f;
        m->layerHydraulicConductivity[i] = 0.5f;
        m->layerClay[i] = 0.2f;
        m->layerWaterContent[i] = kFieldCapacity;
        m->hourLayerWater[1][i] = kFieldCapacity;
    }
    m->layerTexture[1] = 3;
    m->retentionLayer = 664;
    m->floodLayerIndex = 50;
    m->waterTableDepth = -1.0f;
    m->deepWaterCapacity = 1.0f;
    m->clayFactorC = 1.0f;
    return m;
}

// Every place water can be held between the surface and the deep pool.
double StoredWater(const modelClass& m, const double* layers) {
    double total = m.pondWater + m.leafWater + m.snowpack + m.runoffStore + m.deepWaterPool + m.hourBypassFlow;
    for (int i = 1; i <= m.layerCount; ++i) total += layers[i];
    return total;
}

double Outflow(const modelClass& m) {
    return static_cast<double>(m.dayLeafEvaporation) + m.daySnowEvaporation + m.dayPondEvaporation +
           m.daySoilEvaporation + m.dayRunoff + m.dayWaterLeaching;
}

void RunDay(modelClass& m, float hourlyDemand) {
    int dayTotalWord = 0;
    m.SoilWaterHourly(hourlyDemand, m.layerWaterStepArray, dayTotalWord, 0, 0, 0, 0, 0.0f, 0);
}

TEST(HourlyWaterRain, SpreadsTheDaysRainOverItsRainHours) {
    struct Case {
        float rainHours;
        int wetHours;
        float perHour;  // m
    };
    const Case cases[] = {
        {0.0f, 0, 0.0f},
        {0.5f, 1, 0.0025f},            // 2.5 mm in the first hour
        {1.0f, 2, 0.0025f},            // trunc(2) = 2 hours of 2.5 mm
        {2.5f, 3, 0.0125f / 3.0f},     // 12.5 mm over hours 1 to 3
        {23.2f, 24, 0.116f / 24.0f},   // trunc(24.2) = 24
        {24.0f, 24, 0.005f},           // all 120 mm enter, 5 mm an hour
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->rainHours = c.rainHours;
        float total = 0.0f;
        for (int h = 1; h <= 24; ++h) {
            float rain = -1.0f;
            float interception = -1.0f;
            m->RainInputHour(h, rain, interception);
            EXPECT_EQ(interception, 0.0f);
            EXPECT_NEAR(rain, h <= c.wetHours ? c.perHour : 0.0f, 1e-9f) << c.rainHours << " h, hour " << h;
            total += rain;
        }
        EXPECT_NEAR(total, c.rainHours * 0.005f, 1e-7f) << c.rainHours;
    }
}

TEST(HourlyWaterRain, EveryDropOfTheDaysRainAndNoMoreReachesTheGround) {
    struct Case {
        const char* name;
        float groundRain, rainHours, irrigationHours;
        int wetHours;
        float total;  // m over the day
    };
    const Case cases[] = {
        // Below 0.1 mm the day loop counts no rain hour; the rain still falls, in hour 1.
        {"drizzle", 0.00008f, 0.0f, 0.0f, 1, 0.00008f},
        // Automatic irrigation of 30 mm (method 0) adds 6 hours: they spread
        // the 5 mm of rain over trunc(7 + 1) hours but bring no water of their own.
        {"irrigated", 0.005f, 7.0f, 6.0f, 8, 0.005f},
        {"irrigated, dry day", 0.0f, 6.0f, 6.0f, 7, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->dayGroundRain = c.groundRain;
        m->rainHours = c.rainHours;
        m->irrigationRainHours = c.irrigationHours;
        float total = 0.0f;
        for (int h = 1; h <= 24; ++h) {
            float rain = 0.0f;
            float interception = 0.0f;
            m->RainInputHour(h, rain, interception);
            if (h > c.wetHours) {
                EXPECT_EQ(rain, 0.0f) << c.name << ", hour " << h;
            }
            total += rain;
        }
        EXPECT_NEAR(total, c.total, 1e-9f) << c.name;
    }
}

TEST(HourlyWaterEvaporation, TakesFromLeavesThenSnowThenPondThenSoil) {
    // Demand 4 mm an hour; 0.5 mm of snow and 0.4 mm of pond. Leaves give all
    // they hold up to half the demand; what is left goes on in order, and the
    // soil's first layer (at field capacity, so fully wet) meets the rest.
    struct Case {
        float leaf;
        double soilHour1;  // taken from layer 1 in hour 1
    };
    const Case cases[] = {
        {0.001f, 0.004 - 0.001 - 0.0005 - 0.0004},  // leaves below half the demand: all 1 mm
        {0.003f, 0.002 - 0.0005 - 0.0004},          // leaves above half the demand: 2 mm
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->leafWater = c.leaf;
        m->snowpack = 0.0005f;
        m->pondWater = 0.0004f;
        RunDay(*m, 0.004f);
        EXPECT_NEAR(m->dayLeafEvaporation, c.leaf, 1e-8f);
        EXPECT_NEAR(m->daySnowEvaporation, 0.0005f, 1e-8f);
        EXPECT_NEAR(m->dayPondEvaporation, 0.0004f, 1e-8f);
        EXPECT_NEAR(m->hourLayerWater[1][1], kFieldCapacity - c.soilHour1, 1e-8) << c.leaf;
        EXPECT_DOUBLE_EQ(m->hourLayerWater[1][2], kFieldCapacity);  // nothing left for layer 2 in hour 1
        EXPECT_FLOAT_EQ(m->leafWater, 0.0f);
        EXPECT_FLOAT_EQ(m->snowpack, 0.0f);
    }
}

TEST(HourlyWaterEvaporation, SnowTakesTheDemandItCanMeet) {
    auto m = NewProfile();
    float taken = 0.0f;
    float remainder = 0.0f;
    m->snowpack = 0.003f;
    m->SnowEvaporationHour(0.002f, taken, remainder);
    EXPECT_FLOAT_EQ(taken, 0.002f);
    EXPECT_FLOAT_EQ(remainder, 0.0f);
    EXPECT_NEAR(m->snowpack, 0.001f, 1e-9f);
    m->SnowEvaporationHour(0.0025f, taken, remainder);
    EXPECT_NEAR(taken, 0.001f, 1e-9f);
    EXPECT_NEAR(remainder, 0.0015f, 1e-9f);
    EXPECT_FLOAT_EQ(m->snowpack, 0.0f);
    m->SnowEvaporationHour(0.0025f, taken, remainder);
    EXPECT_FLOAT_EQ(taken, 0.0f);
    EXPECT_FLOAT_EQ(remainder, 0.0025f);
}

TEST(HourlyWaterUpland, DrainsLayerByLayerIntoLeachingAndTheDeepPool) {
    auto m = NewProfile();
    m->hourLayerWater[1][1] = 0.04;
    m->hourLayerWater[1][2] = 0.03;
    m->hourLayerWater[1][3] = 0.035;
    m->pondWater = 0.002f;
    m->deepWaterPool = 0.1f;
    float sums[vesk::kLayerSlots] = {};
    m->PrepareWaterDay();
    EXPECT_NEAR(m->layerDrainCoefficient[1], kDrainCoefficient, 1e-7);
    EXPECT_NEAR(m->bottomLeachShare, kLeachShare, 1e-7);
    m->UplandWaterHour(1, sums);

    // Layer 1 takes the pond: 0.042, drains k x 0.012 = 0.0106721;
    // layer 2 takes that and drains 0.0094911; layer 3 drains 0.0128875.
    const double drained[] = {0.0, 0.0106720861, 0.0094911185, 0.0128875387};
    const double water[] = {0.0, 0.0313279139, 0.0311809676, 0.0316035798};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(m->hourLayerDrainage[i][1], drained[i], 1e-8) << i;
        EXPECT_NEAR(sums[i], drained[i], 1e-8) << i;
        EXPECT_NEAR(m->hourLayerWater[1][i], water[i], 1e-8) << i;
        EXPECT_NEAR(m->layerWfps[i], water[i] / kSaturation, 1e-6) << i;
    }
    EXPECT_FLOAT_EQ(m->pondWater, 0.0f);
    EXPECT_NEAR(m->dayInfiltration, 0.002f, 1e-9f);
    EXPECT_NEAR(m->dayWaterLeaching, 0.0030942686, 1e-8);
    EXPECT_NEAR(m->deepWaterPool, 0.1 + 0.0097932701, 1e-7);
}

// The day's hours leave the WFPS to the day's end; the water moves the same.
TEST(HourlyWaterUpland, WithoutWfpsMovesTheSameWaterAndLeavesTheWfps) {
    auto withWfps = NewProfile();
    auto withoutWfps = NewProfile();
    for (modelClass* m : {withWfps.get(), withoutWfps.get()}) {
        m->hourLayerWater[1][1] = 0.04;
        m->hourLayerWater[1][2] = 0.03;
        m->hourLayerWater[1][3] = 0.035;
        m->pondWater = 0.002f;
        for (int i = 1; i <= 3; ++i) m->layerWfps[i] = 0.25f;
        m->PrepareWaterDay();
    }
    withWfps->UplandWaterHour(1, nullptr);
    withoutWfps->UplandWaterHour(1, nullptr, false);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(withoutWfps->hourLayerWater[1][i], withWfps->hourLayerWater[1][i]) << i;
        EXPECT_EQ(withoutWfps->hourLayerDrainage[i][1], withWfps->hourLayerDrainage[i][1]) << i;
        EXPECT_EQ(withoutWfps->layerWfps[i], 0.25f) << i;
        EXPECT_NE(withWfps->layerWfps[i], 0.25f) << i;
    }
    EXPECT_EQ(withoutWfps->dayWaterLeaching, withWfps->dayWaterLeaching);
    EXPECT_EQ(withoutWfps->deepWaterPool, withWfps->deepWaterPool);
}

TEST(HourlyWaterUpland, DeepPoolOverflowLeaches) {
    auto m = NewProfile();
    m->hourLayerWater[1][3] = 0.04;
    m->deepWaterPool = 0.999f;
    float sums[vesk::kLayerSlots] = {};
    m->PrepareWaterDay();
    m->UplandWaterHour(1, sums);
    const double drained = kDrainCoefficient * 0.01;
    EXPECT_FLOAT_EQ(m->deepWaterPool, 1.0f);
    EXPECT_NEAR(m->dayWaterLeaching, drained - 0.001, 3e-7);
}

TEST(HourlyWaterUpland, BypassFlowFillsDryLayersAndTheRestLeaches) {
    auto m = NewProfile();
    m->bypassFlow = 0.5f;
    m->pondWater = 0.01f;
    m->hourLayerWater[1][2] = 0.02;  // wfps 0.4: halfway between wilting point and field capacity
    m->PrepareWaterDay();
    m->SurfaceWaterHour(0.0f);
    EXPECT_NEAR(m->hourBypassFlow, 0.005f, 1e-9f);
    EXPECT_NEAR(m->pondWater, 0.005f, 1e-9f);
    float sums[vesk::kLayerSlots] = {};
    m->UplandWaterHour(1, sums);
    // Layer 2 takes 0.005 x 0.01 x 0.5; layers 1 and 3 are at field capacity.
    EXPECT_NEAR(m->dayBypassAbsorbed, 0.000025f, 1e-10f);
    EXPECT_FLOAT_EQ(m->hourBypassFlow, 0.0f);
    const double bottom = kDrainCoefficient * (m->hourLayerWater[1][3] + m->hourLayerDrainage[3][1] - kFieldCapacity);
    EXPECT_NEAR(m->dayWaterLeaching, 0.004975 + kLeachShare * bottom, 1e-8);
}

TEST(HourlyWaterUpland, ExcessOverTheRetentionLayerIsCountedAsLeaching) {
    auto m = NewProfile();
    m->retentionLayer = 2;
    m->hourLayerWater[1][2] = 0.06;
    float sums[vesk::kLayerSlots] = {};
    m->PrepareWaterDay();
    m->UplandWaterHour(1, sums);
    EXPECT_NEAR(m->dayWaterLeaching, 0.01, 1e-8);
    EXPECT_DOUBLE_EQ(m->hourLayerWater[1][2], kSaturation);
    EXPECT_EQ(m->hourLayerDrainage[2][1], 0.0f);  // at and below the retention layer nothing drains
    EXPECT_FLOAT_EQ(m->deepWaterPool, 0.0f);
}

TEST(HourlyWaterUpland, ExcessAboveAFullLayerBacksUpToThePond) {
    auto m = NewProfile();
    m->retentionLayer = 3;
    m->hourLayerWater[1][1] = 0.055;
    m->hourLayerWater[1][2] = kSaturation;
    float sums[vesk::kLayerSlots] = {};
    m->PrepareWaterDay();
    m->UplandWaterHour(1, sums);
    EXPECT_NEAR(m->pondWater, 0.005f, 1e-9f);
    EXPECT_NEAR(m->hourLayerDrainage[1][1], kDrainCoefficient * 0.02, 1e-8);
}

TEST(HourlyWaterUpland, FrozenProfileDrainsNothingAndRainPondsOrRunsOff) {
    auto m = NewProfile();
    for (int i = 1; i <= 3; ++i) m->layerWaterContent[i] = 0.04;  // above field capacity
    m->profileIce = 0.01f;
    m->fieldSlope = 10.0f;
    m->rainHours = 2.0f;  // 10 mm
    RunDay(*m, 0.0f);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(m->layerWater[i], 0.04) << i;
        EXPECT_EQ(m->layerWaterStepArray[i], 0.0f) << i;
        for (int h = 1; h <= 24; ++h) EXPECT_EQ(m->hourLayerDrainage[i][h], 0.0f);
    }
    EXPECT_EQ(m->dayInfiltration, 0.0f);
    EXPECT_EQ(m->dayWaterLeaching, 0.0f);
    // 0.9 of the rain runs off the frozen slope; half of the store leaves today.
    EXPECT_NEAR(m->pondWater, 0.001f, 1e-8f);
    EXPECT_NEAR(m->dayRunoff, 0.0045f, 1e-8f);
    EXPECT_NEAR(m->runoffStore, 0.0045f, 1e-8f);
}

TEST(HourlyWaterBalance, FallowUplandDayCloses) {
    auto m = NewProfile();
    m->layerWaterContent[1] = 0.04;
    m->layerWaterContent[2] = 0.035;
    m->layerWaterContent[3] = 0.02;
    m->rainHours = 2.5f;               // 12.5 mm
    m->irrigationToApply = 0.0048f;    // 0.2 mm an hour into the pond
    m->leafWater = 0.0003f;
    m->pondWater = 0.001f;
    m->runoffStore = 0.002f;
    m->deepWaterPool = 0.1f;
    m->fieldSlope = 4.5f;              // 5 % of the rain runs off
    m->bypassFlow = 0.1f;
    const double before = StoredWater(*m, m->layerWaterContent);

    RunDay(*m, 0.0005f);

    const double inputs = 0.0125 + 0.0048;
    const double after = StoredWater(*m, m->layerWater);
    EXPECT_NEAR(inputs, Outflow(*m) + (after - before), 1e-7);

    // Hand checks: the leaves give 0.25 mm in hour 1 and their last 0.05 mm
    // in hour 2; the store gets 5 % of the rain and releases half of what it holds.
    EXPECT_NEAR(m->dayLeafEvaporation, 0.0003f, 1e-9f);
    EXPECT_NEAR(m->dayRunoff, 0.5 * (0.002 + 0.05 * 0.0125), 1e-8);
    EXPECT_FLOAT_EQ(m->irrigationToApply, 0.0f);
    EXPECT_GT(m->daySoilEvaporation, 0.0f);
    EXPECT_GT(m->dayWaterLeaching, 0.0f);
    EXPECT_GT(m->dayBypassAbsorbed, 0.0f);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(m->layerWater[i], m->hourLayerWater[24][i]);
        EXPECT_NEAR(m->layerWfps[i], m->layerWater[i] / kSaturation, 1e-6);
        EXPECT_EQ(m->layerEvaporation[i], 0.0f);
    }
}

TEST(HourlyWaterIrrigation, SubsurfaceWaterGoesToTheTenthLayerOrTheBottom) {
    struct Case {
        int method;
        float infiltrated;
    };
    const Case cases[] = {{0, 0.024f}, {3, 0.0f}};
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->irrigationMethod = c.method;
        m->irrigationToApply = 0.024f;
        const double before = StoredWater(*m, m->layerWaterContent);
        RunDay(*m, 0.0f);
        EXPECT_NEAR(m->dayInfiltration, c.infiltrated, 1e-8f) << c.method;
        EXPECT_NEAR(StoredWater(*m, m->layerWater) + Outflow(*m), before + 0.024, 1e-7) << c.method;
    }
    // Method 3 on three layers: the first hour's share is in layer 3 at once.
    auto m = NewProfile();
    m->irrigationMethod = 3;
    m->irrigationToApply = 0.024f;
    RunDay(*m, 0.0f);
    EXPECT_GT(m->layerWaterStepArray[3], 0.0f);
    EXPECT_EQ(m->layerWaterStepArray[1], 0.0f);
}

TEST(HourlyWaterTable, SurfaceWaterTableSaturatesAndLeachesAboveTenCentimetres) {
    auto m = NewProfile();
    m->waterTableDepth = 0.15f;
    m->floodLayerIndex = 0;
    RunDay(*m, 0.0f);
    for (int i = 1; i <= 3; ++i) {
        EXPECT_DOUBLE_EQ(m->layerWater[i], kSaturation) << i;
        EXPECT_FLOAT_EQ(m->layerWfps[i], 1.0f) << i;
    }
    EXPECT_FLOAT_EQ(m->waterTableDepth, 0.1f);
    EXPECT_NEAR(m->dayWaterLeaching, 0.05f, 1e-7f);
}

TEST(HourlyWaterUpland, BypassWaterLeftAtTheDaysEndIsPonded) {
    // A frozen profile takes no bypass water; what the last hour sent down
    // waits in the pond rather than in the hour's flow.
    auto m = NewProfile();
    m->waterRegime = 1;
    m->bypassFlow = 0.5f;
    m->floodLayerIndex = 0;  // no layer takes bypass water
    m->pondWater = 0.004f;
    const double before = StoredWater(*m, m->layerWaterContent);
    RunDay(*m, 0.0f);
    EXPECT_EQ(m->hourBypassFlow, 0.0f);
    EXPECT_GT(m->pondWater, 0.0f);
    EXPECT_NEAR(StoredWater(*m, m->layerWater) + Outflow(*m), before + m->dayGroundwaterSupply, 1e-7);
}

// Where the water table holds water at a level (the pond at 0.1 m, layers
// full or at field capacity) it gives or takes what that needs, and standing
// water it drains or leaks it gives as well: the day's supply closes the
// day's budget in every form of the redistribution.
TEST(HourlyWaterTable, WhatTheWaterTableHoldsItSupplies) {
    struct Case {
        const char* name;
        std::function<void(modelClass&)> setUp;
        bool gives;  // the supply is positive
    };
    const Case cases[] = {
        {"upland, water at 0.15 m",
         [](modelClass& m) {
             m.waterTableDepth = 0.15f;
             m.floodLayerIndex = 0;
         },
         true},
        {"upland, water table in layer 2",
         [](modelClass& m) {
             m.floodLayerIndex = 2;
             for (int i = 1; i <= 3; ++i) m.layerWaterContent[i] = 0.04;
         },
         true},
        {"wetland",
         [](modelClass& m) {
             m.waterRegime = 1;
             m.floodLayerIndex = 3;
             m.floodLeakFactor = 0.002f;
             m.rainHours = 2.0f;
         },
         true},
        {"flooded paddy",
         [](modelClass& m) {
             m.paddyRice = 1;
             m.wetEvent = 1;
             m.waterTableDepth = 0.05f;
             m.floodLeakFactor = 0.002f;
         },
         true},
        {"peat under water, drained to field capacity",
         [](modelClass& m) {
             m.layerTexture[1] = 12;
             m.waterTableDepth = 0.02f;
             m.paddyRice = 1;
             m.wetEvent = 1;
             for (int i = 1; i <= 3; ++i) m.layerWaterContent[i] = 0.045;
         },
         true},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        c.setUp(*m);
        m->rainHours = std::max(m->rainHours, 0.0f);
        const double rain = m->rainHours * 0.005;
        const double before = StoredWater(*m, m->layerWaterContent);
        RunDay(*m, 0.0004f);
        const double after = StoredWater(*m, m->layerWater);
        EXPECT_NEAR(after - before + Outflow(*m), rain + m->dayGroundwaterSupply, 2e-6) << c.name;
        EXPECT_EQ(m->dayGroundwaterSupply > 0.0f, c.gives) << c.name << ": " << m->dayGroundwaterSupply;
    }
}

TEST(HourlyWaterOrganicSoil, NoRunoffSplitNoDrainageAndLittleEvaporationUnderWater) {
    auto m = NewProfile();
    m->layerTexture[1] = 12;
    m->fieldSlope = 20.0f;
    m->rainHours = 1.0f;
    for (int i = 1; i <= 3; ++i) m->layerWaterContent[i] = 0.04;
    RunDay(*m, 0.0f);
    EXPECT_EQ(m->runoffStore, 0.0f);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(m->layerWaterStepArray[i], 0.0f);

    // With the water table above the surface the wet organic layers are held
    // at field capacity and give 1 % of the demand.
    auto w = NewProfile();
    w->layerTexture[1] = 12;
    w->waterTableDepth = 0.05f;
    w->floodLayerIndex = 50;
    w->PrepareWaterDay();
    for (int i = 1; i <= 3; ++i) w->hourLayerWater[1][i] = kSaturation;
    w->SoilEvaporationHour(1, 0.01f);
    EXPECT_NEAR(w->layerEvaporation[1], 0.0001f, 1e-9f);
    EXPECT_NEAR(w->layerEvaporation[2], 0.0000990f, 1e-9f);
    EXPECT_NEAR(w->hourLayerWater[1][1], kFieldCapacity, 1e-8);
}

TEST(HourlyWaterEvaporation, DepthFactorsAndProfileCap) {
    auto m = NewProfile();
    m->PrepareWaterDay();
    EXPECT_EQ(m->evaporatingLayers, 2);  // 0.2 m of 0.1 m layers
    for (int i = 1; i <= 3; ++i) m->layerDepth[i] = 0.02f;
    m->PrepareWaterDay();
    EXPECT_EQ(m->evaporatingLayers, 3);  // ten layers of 2 cm, but only three exist
    m->floodLayerIndex = 2;
    m->PrepareWaterDay();
    EXPECT_EQ(m->evaporatingLayers, 2);

    // Residue: 1000 kg C/ha gives -0.99 - 0.236 ln(0.001) = 0.6402302.
    m->layerVeryLabileLitterC[1] = 400.0f;
    m->stubbleC[2] = 600.0f;
    m->plasticCoverFactor = 0.25f;
    m->PrepareWaterDay();
    EXPECT_NEAR(m->residueEvaporationFactor, 0.6402302f, 1e-6f);
    EXPECT_FLOAT_EQ(m->coverEvaporationFactor, 0.75f);
    m->plasticCoverFactor = 0.0f;
    m->irrigatedToday = 1;
    m->PrepareWaterDay();
    EXPECT_FLOAT_EQ(m->coverEvaporationFactor, 2.0f);

    // Below field capacity the water factor is (W / fc)^clayFactorC.
    auto e = NewProfile();
    e->clayFactorC = 2.0f;
    e->PrepareWaterDay();
    e->hourLayerWater[1][1] = 0.015;  // half of field capacity: factor 0.25
    e->SoilEvaporationHour(1, 0.004f);
    EXPECT_NEAR(e->layerEvaporation[1], 0.001f, 1e-9f);
    EXPECT_NEAR(e->layerEvaporation[2], 0.003f, 1e-9f);
    EXPECT_EQ(e->surfaceResidueC, 0.0f);
}

TEST(HourlyWaterEvaporation, ATopsoilDriesNoFurtherThanHalfItsWiltingPoint) {
    // Wilting point 0.01 m a layer, so evaporation stops at 0.005 m; with
    // clayFactorC 1 the water factor is W / 0.03.
    struct Case {
        const char* name;
        double water1, water2;  // m at the start of the hour
        float demand;           // m in the hour
        float bypass;
        double evaporated1, evaporated2;
    };
    const Case cases[] = {
        // 0.01 x 0.2 = 0.002 asked, 0.001 above the floor; the 0.009 left
        // asks 0.009 x 0.0052 / 0.03 = 0.00156 of layer 2, which has 0.0002.
        {"both layers reach the floor", 0.006, 0.0052, 0.01f, 0.0f, 0.001, 0.0002},
        // 0.001 x 0.3 = 0.0003 asked and given; 0.0007 x 0.3 = 0.00021 of layer 2.
        {"a small demand is met in full", 0.009, 0.009, 0.001f, 0.0f, 0.0003, 0.00021},
        // Below the floor already: nothing leaves, not even the bypass share.
        {"a layer below the floor gives nothing", 0.004, 0.005, 0.01f, 0.5f, 0.0, 0.0},
        // With bypass flow 0.0001 W comes on top: layer 1 asks
        // 0.03 x 2/3 + 0.000002 and gets 0.015; layer 2 asks and gets
        // 0.015 x 2/3 + 0.000002.
        {"the bypass share counts toward the floor", 0.02, 0.02, 0.03f, 0.5f, 0.015, 0.010002},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->bypassFlow = c.bypass;
        m->PrepareWaterDay();
        m->hourLayerWater[1][1] = c.water1;
        m->hourLayerWater[1][2] = c.water2;
        m->SoilEvaporationHour(1, c.demand);
        EXPECT_NEAR(m->layerEvaporation[1], c.evaporated1, 1e-9) << c.name;
        EXPECT_NEAR(m->layerEvaporation[2], c.evaporated2, 1e-9) << c.name;
        EXPECT_NEAR(m->hourLayerWater[1][1], c.water1 - c.evaporated1, 1e-9) << c.name;
        EXPECT_NEAR(m->hourLayerWater[1][2], c.water2 - c.evaporated2, 1e-9) << c.name;
        EXPECT_GE(m->hourLayerWater[1][1], std::min(c.water1, 0.005) - 1e-12) << c.name;
    }
}

TEST(HourlyWaterEvaporation, AMonthOfDryingStopsAtHalfTheWiltingPointAndTheWaterBudgetCloses) {
    // Thirty rainless days of 4.8 mm of demand: far more than the two
    // evaporating layers hold above the floor (2 x 0.025 m).
    auto m = NewProfile();
    for (int i = 1; i <= 3; ++i) m->layerWaterContent[i] = 0.03;
    const double before = StoredWater(*m, m->layerWaterContent);
    double out = 0.0;
    for (int day = 1; day <= 30; ++day) {
        m->daySoilEvaporation = m->dayWaterLeaching = m->dayRunoff = 0.0f;
        RunDay(*m, 0.0002f);
        out += Outflow(*m);
        for (int i = 1; i <= 3; ++i) m->layerWaterContent[i] = m->layerWater[i];
    }
    EXPECT_NEAR(m->layerWater[1], 0.005, 1e-9);
    EXPECT_NEAR(m->layerWater[2], 0.005, 1e-6);
    EXPECT_NEAR(m->layerWater[3], 0.03, 1e-12);  // below the 0.2 m that dries
    EXPECT_NEAR(m->layerWfps[1], 0.1f, 1e-6f);   // half the wilting point's 0.2
    EXPECT_NEAR(before - StoredWater(*m, m->layerWater), out, 1e-6);
    EXPECT_LT(out, 30 * 24 * 0.0002);  // the demand left unmet stays unmet
}

TEST(HourlyWaterDrainage, CoefficientsFromConductivityAndClay) {
    struct Case {
        float conductivity;
        float upland;   // clamped to 0.001..0.9
        float wetland;  // (1 - 0.9 exp(-1/t)) x 0.1
    };
    const Case cases[] = {
        {0.5f, 0.8893405f, 0.1f},          // t = 0.0182: the fastest share
        {0.001f, 0.0844866f, 0.0193497f},  // t = 9.117
        {1e-6f, 0.001f, 0.0100099f},       // below the floor; t = 9117
        {10.0f, 0.9f, 0.1f},               // above the ceiling
        {0.0f, 0.001f, 0.01f},             // no conductivity: the slowest share
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->layerHydraulicConductivity[2] = c.conductivity;
        m->PrepareWaterDay();
        EXPECT_NEAR(m->layerDrainCoefficient[2], c.upland, 1e-6f) << c.conductivity;
        EXPECT_NEAR(m->layerWetlandDrainShare[2], c.wetland, 1e-6f) << c.conductivity;
    }
}

TEST(HourlyWaterWetland, BottomDrainageIsLeachedAndFloodedLayersSaturate) {
    auto m = NewProfile();
    m->waterRegime = 1;
    m->hourLayerWater[1][3] = 0.04;
    m->PrepareWaterDay();
    m->WetlandWaterHour(1);
    EXPECT_NEAR(m->hourLayerDrainage[3][1], 0.001f, 1e-9f);
    EXPECT_NEAR(m->dayWaterLeaching, 0.001f + 0.001f / 24.0f, 1e-9f);
    EXPECT_NEAR(m->hourLayerWater[1][3], 0.039, 1e-9);

    auto f = NewProfile();
    f->floodLayerIndex = 2;
    f->pondWater = 0.03f;
    f->PrepareWaterDay();
    f->WetlandWaterHour(1);
    // Layer 1 takes the pond up to saturation and returns the rest.
    EXPECT_NEAR(f->pondWater, 0.01f, 1e-8f);
    EXPECT_NEAR(f->dayInfiltration, 0.02f, 1e-8f);
    EXPECT_DOUBLE_EQ(f->hourLayerWater[1][2], kSaturation);
    EXPECT_DOUBLE_EQ(f->hourLayerWater[1][3], kSaturation);

    auto frozen = NewProfile();
    frozen->profileIce = 0.2f;
    frozen->WetlandWaterHour(1);
    EXPECT_NEAR(frozen->dayWaterLeaching, 0.001f / 24.0f, 1e-10f);
}

TEST(HourlyWaterWetland, BypassWaterNoLayerTookReturnsToThePond) {
    auto m = NewProfile();
    m->bypassFlow = 0.5f;
    m->hourBypassFlow = 0.003f;
    m->SurfaceWaterHour(0.0f);
    EXPECT_NEAR(m->hourBypassFlow, 0.0015f, 1e-9f);
    EXPECT_NEAR(m->pondWater, 0.0015f, 1e-9f);
}

// A water table at the surface (an upland crop under a flood) holds the
// pond at 0.1 m and every layer full: what the pond gives the top layer
// cannot pass down through full layers into the deep pool, and nothing
// drains out of the bottom.
TEST(HourlyWaterUpland, AWaterTableAtTheSurfacePassesNothingDown) {
    auto m = NewProfile();
    m->waterTableDepth = 0.1f;
    m->floodLayerIndex = -5;
    m->deepWaterPool = 0.2f;
    RunDay(*m, 0.0f);
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(m->layerWater[i], kSaturation) << i;
    EXPECT_FLOAT_EQ(m->deepWaterPool, 0.2f);
    EXPECT_EQ(m->dayWaterLeaching, 0.0f);
    EXPECT_NEAR(m->pondWater, 0.1f, 1e-7f);
    // The water table gave the pond and filled the layers, once.
    EXPECT_NEAR(m->dayGroundwaterSupply, 0.1 + 3 * (kSaturation - kFieldCapacity), 1e-6);
}

// The water a flood event lets in to keep its pond is the day's irrigation;
// what the level took back (rain the full pond could not hold) ran off.
TEST(HourlyWaterFlood, TheFloodsWaterIsBookedAsIrrigationOrRunoff) {
    struct Case {
        const char* what;
        int day, start, end, regime;
        float supply;
        float irrigation, runoff, left;  // m booked; supply left as the water table's
    };
    const Case cases[] = {
        {"a flooded day", 110, 100, 120, 0, 0.05f, 0.05f, 0.0f, 0.0f},
        {"a rainy flooded day", 110, 100, 120, 0, -0.02f, 0.0f, 0.02f, 0.0f},
        {"the drain day", 120, 100, 120, 1, 0.01f, 0.01f, 0.0f, 0.0f},
        {"the flood day: the level rises at its end", 100, 100, 120, 0, 0.01f, 0.0f, 0.0f, 0.01f},
        {"after the drain day", 121, 100, 120, 0, 0.01f, 0.0f, 0.0f, 0.01f},
        {"a drain day before the flood day never drains", 300, 100, 50, 0, 0.01f, 0.01f, 0.0f, 0.0f},
        {"an observed water table", 110, 100, 120, 2, 0.01f, 0.0f, 0.0f, 0.01f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->floodEventCount = 1;
        m->floodStartDay[1] = c.start;
        m->floodEndDay[1] = c.end;
        m->waterRegime = c.regime;
        m->julianDay = c.day;
        m->dayIrrigation = 0.001f;
        m->yrIrrigation = 0.5f;
        m->dayRunoff = 0.002f;
        m->dayGroundwaterSupply = c.supply;
        m->BookFloodWater();
        EXPECT_NEAR(m->dayIrrigation, 0.001f + c.irrigation, 1e-7f) << c.what;
        EXPECT_NEAR(m->yrIrrigation, 0.5f + c.irrigation, 1e-7f) << c.what;
        EXPECT_NEAR(m->dayRunoff, 0.002f + c.runoff, 1e-7f) << c.what;
        EXPECT_NEAR(m->dayGroundwaterSupply, c.left, 1e-7f) << c.what;
    }
}

// The day's order: the irrigation event, the hourly water step that puts the
// water into the soil, then leaching. The heavy irrigation still returns 0.7
// of the leached nitrate to the bottom layer, 1 - clay = 0.8 of it as N2.
TEST(HourlyWaterIrrigation, HeavyIrrigationStillCountsWhenLeachingRuns) {
    auto m = NewProfile();
    m->layerPH[1] = 6.0f;
    m->julianDay = 150;
    m->irrigationCount = 1;
    m->irrigationDay[1] = 150;
    m->irrigationAmount[1] = 0.15f;
    m->ApplyIrrigation(0, 0.0f);
    RunDay(*m, 0.0f);
    ASSERT_EQ(m->irrigationToApply, 0.0f);
    ASSERT_FLOAT_EQ(m->dayIrrigation, 0.15f);

    m->dayNO3Leach = 10.0f;
    m->SoluteLeaching();
    EXPECT_GT(m->dayDenitrification, 0.0f);
    EXPECT_NEAR(m->layerN2[3] + m->layerN2O[3], m->dayDenitrification, 1e-5f);
    EXPECT_NEAR(m->layerN2[3], 0.8f * m->dayDenitrification, 1e-5f);
    EXPECT_NEAR(m->dayNO3Leach, m->dayDenitrification * 0.3f / 0.7f, 1e-4f);
}

TEST(HourlyWaterPaddy, HoldsTheTopLayerSaturatedAndLeaks) {
    // Under standing water the flood the water table holds feeds the leak
    // of 1 mm a day, and the saturation of the top layer.
    auto m = NewProfile();
    m->paddyRice = 1;
    m->wetEvent = 1;
    m->waterTableDepth = 0.1f;
    m->hourLayerWater[1][1] = 0.02;
    m->FloodedPaddyWaterHour(1);
    EXPECT_DOUBLE_EQ(m->hourLayerWater[1][1], kSaturation);
    EXPECT_NEAR(m->dayWaterLeaching, 0.001f / 24.0f, 1e-10f);
    EXPECT_NEAR(m->dayGroundwaterSupply, (kSaturation - 0.02) + 0.001 / 24.0, 1e-8);
}

TEST(HourlyWaterPaddy, ADrainedPaddyLeaksOnlyWhatItsBottomLayerDrains) {
    // No standing water: the leak comes out of the bottom layer, only from
    // above its field capacity (0.03 m) and at most at the set rate.
    const double fieldCapacity = kSaturation * static_cast<double>(0.6f);
    const struct {
        double bottom;  // m of water in the bottom layer
        double leak;
    } kCases[] = {{fieldCapacity, 0.0}, {fieldCapacity + 1e-5, 1e-5}, {kSaturation, 0.001 / 24.0}};
    for (const auto& c : kCases) {
        auto m = NewProfile();
        m->paddyRice = 1;
        m->wetEvent = -10;  // the flood's drain day has passed
        m->waterTableDepth = -9.99f;
        m->hourLayerWater[1][3] = c.bottom;
        m->FloodedPaddyWaterHour(1);
        EXPECT_NEAR(m->dayWaterLeaching, c.leak, 1e-9) << c.bottom;
        EXPECT_NEAR(m->hourLayerWater[1][3], c.bottom - c.leak, 1e-10) << c.bottom;
        EXPECT_EQ(m->dayGroundwaterSupply, 0.0f) << c.bottom;
    }
}

TEST(HourlyWaterRunoff, ReleaseDependsOnTheErosionOption) {
    auto m = NewProfile();
    m->runoffStore = 0.01f;
    RunDay(*m, 0.0f);
    EXPECT_NEAR(m->dayRunoff, 0.005f, 1e-9f);

    auto e = NewProfile();
    e->erosionOn = 1;
    e->overlandManningN = 0.2f;
    e->runoffStore = 0.01f;
    e->rainHours = 2.0f;                  // 10 mm, of which 4 mm curve-number runoff
    e->dayCurveNumberRunoff = 0.004f;
    e->fieldSlope = 30.0f;                // not used with the erosion option
    RunDay(*e, 0.0f);
    EXPECT_NEAR(e->dayCurveNumberRunoff, 0.0f, 1e-9f);
    EXPECT_NEAR(e->dayRunoff, (0.01f + 0.004f) * 0.8f * 0.1f, 1e-9f);
    EXPECT_NEAR(e->runoffStore, 0.014f * 0.92f, 1e-8f);
}

TEST(HourlyWaterTotals, DayAndYearSums) {
    auto m = NewProfile();
    m->dayRain = 0.01f;
    m->daySnowEvaporation = 0.0001f;
    m->dayLeafEvaporation = 0.0002f;
    m->dayPondEvaporation = 0.0003f;
    m->daySoilEvaporation = 0.0004f;
    m->dayCropTranspiration = 0.001f;  // what growth would use
    m->dayWaterUptake = 0.002f;        // what the crops took
    m->dayBypassAbsorbed = 0.0005f;
    m->dayWaterLeaching = 0.003f;
    m->snowpack = 0.02f;
    m->DailyWaterTotals(0);
    // Water that drained below the profile stays drainage under snow: it
    // cannot run off at the surface.
    EXPECT_FLOAT_EQ(m->dayWaterLeaching, 0.003f);
    EXPECT_FLOAT_EQ(m->runoffStore, 0.0f);
    EXPECT_FLOAT_EQ(m->dayRunoff, 0.0f);
    EXPECT_FLOAT_EQ(m->dayTranspiration, 0.002f);  // the crops transpire what they took
    EXPECT_NEAR(m->dayEvaporation, 0.001f, 1e-9f);
    EXPECT_NEAR(m->dayEvapotranspiration, 0.003f, 1e-9f);
    EXPECT_FLOAT_EQ(m->yrRain, 0.01f);
    EXPECT_FLOAT_EQ(m->yrBypassAbsorbed, 0.0005f);
    EXPECT_FLOAT_EQ(m->dayBypassAbsorbed, 0.0f);
    EXPECT_FLOAT_EQ(m->yrSnowEvap, 0.0001f);
    EXPECT_FLOAT_EQ(m->yrLeafEvap, 0.0002f);
    // Pond evaporation is left for the day's accumulation to count, once.
    EXPECT_FLOAT_EQ(m->yrPondEvap, 0.0f);
    m->AccumulateDayToYear();
    EXPECT_FLOAT_EQ(m->yrPondEvap, 0.0003f);
    EXPECT_NEAR(m->yrEvapotranspiration, 0.003f, 1e-9f);

    m->snowpack = 0.0f;
    m->dayWaterLeaching = 0.003f;
    m->DailyWaterTotals(0);
    EXPECT_FLOAT_EQ(m->dayWaterLeaching, 0.003f);
    EXPECT_FLOAT_EQ(m->yrRain, 0.02f);
}

TEST(HourlyWaterTotals, RunoffLeavesOrSoaksInBeforeTheDayIsRecorded) {
    struct Case {
        const char* name;
        int firstCrop, day;
        float store;
        float runoff, deep, storeLeft;  // after the step
    };
    // 2 mm ran off today. Clay 0.2: a fallow field keeps 0.8 x 0.38 = 30.4 % in the deep pool.
    const Case cases[] = {
        {"cropped", 3, 100, 0.001f, 0.002f, 0.5f, 0.001f},
        {"fallow", 0, 100, 0.001f, 0.002f * 0.696f, 0.5f + 0.002f * 0.304f, 0.001f},
        // The store is not carried into the next year: it all runs off on the last day.
        {"cropped, last day", 3, 365, 0.001f, 0.003f, 0.5f, 0.0f},
        {"fallow, last day", 0, 365, 0.001f, 0.003f * 0.696f, 0.5f + 0.003f * 0.304f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->cropType[1] = c.firstCrop;
        m->julianDay = c.day;
        m->deepWaterPool = 0.5f;
        m->runoffStore = c.store;
        m->dayRunoff = 0.002f;
        m->DailyWaterTotals(0);
        EXPECT_NEAR(m->dayRunoff, c.runoff, 1e-8f) << c.name;
        EXPECT_NEAR(m->deepWaterPool, c.deep, 1e-7f) << c.name;
        EXPECT_NEAR(m->runoffStore, c.storeLeft, 1e-9f) << c.name;
    }
}

TEST(HourlyWaterTotals, TheDaysManureWaterIsWhatTheYearGainedSinceYesterday) {
    auto m = NewProfile();
    m->yrManureWater = 0.0004f;  // manure of day 1
    m->DailyWaterTotals(0);
    EXPECT_FLOAT_EQ(m->dayManureWater, 0.0004f);
    m->dayManureWater = 0.0f;  // the daily reset
    m->DailyWaterTotals(0);
    EXPECT_FLOAT_EQ(m->dayManureWater, 0.0f);
    m->yrManureWater += 0.0001f;
    m->DailyWaterTotals(0);
    EXPECT_NEAR(m->dayManureWater, 0.0001f, 1e-10f);
}

TEST(HourlyWaterDiffusion, MovesAvailableWaterTowardTheDrierLayerWithoutOvershooting) {
    auto m = NewProfile();
    m->hourLayerWater[1][1] = 0.045;
    m->hourLayerWater[1][2] = 0.012;
    m->hourLayerWater[1][3] = 0.012;
    const double before = m->hourLayerWater[1][1] + m->hourLayerWater[1][2] + m->hourLayerWater[1][3];
    m->LayerDiffusionHour(1);
    EXPECT_LT(m->hourLayerWater[1][1], 0.045);
    EXPECT_GT(m->hourLayerWater[1][2], 0.012);
    EXPECT_GE(m->hourLayerWater[1][1], m->hourLayerWater[1][2]);
    EXPECT_NEAR(m->hourLayerWater[1][1] + m->hourLayerWater[1][2] + m->hourLayerWater[1][3], before, 1e-15);
}

}  // namespace

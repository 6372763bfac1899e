/*
 * Checks the daily snow, surface-water and soil temperature steps of modelClass, and the heat and
 * freeze-thaw helpers declared beside them, against values worked out by hand. Model-level tests
 * build a fresh model with NewModel, set only the fields a step reads, call one step and read the
 * fields it writes. SoilHeatProfile tests always call Set before Sweep or Sweeps, because the
 * sweeps read the conductances and inverse capacities that Set stores. The freeze-thaw cases also
 * check the header's rules: ice never exceeds the pores, and liquid plus ice is kept.
 */
#include "soil_climate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "model_class.h"

namespace {

// julianDay 10 keeps SoilTemperatureDay off its first-day path. The "first day" case shows that on
// that path the day's mean air temperature replaces the previous surface temperature.
std::unique_ptr<modelClass> NewModel() {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->julianDay = 10;
    return m;
}

// ---- Snowpack ---------------------------------------------------------------

TEST(SoilClimateSnowpack, SplitsSnowAndRainAtZeroDegrees) {
    struct Case {
        float tMean;
        bool snow;
    };
    // At 0 degrees and below, the whole day's rain goes to the pack and none reaches the ground:
    // 0.003 + 0.012 gives 0.015. At 0.1 degrees every field keeps its value.
    for (const Case c : {Case{0.0f, true}, Case{-3.0f, true}, Case{0.1f, false}}) {
        auto m = NewModel();
        m->dayRain = 0.012f;
        m->dayTMean = c.tMean;
        m->dayTMin = -1.0f;  // no melt
        m->dayGroundRain = 0.012f;
        m->rainHours = 2.4f;
        m->snowpack = 0.003f;
        m->SnowpackDay();
        EXPECT_FLOAT_EQ(m->dayRain, 0.012f) << c.tMean;  // the day's precipitation keeps counting
        EXPECT_FLOAT_EQ(m->daySnowmelt, 0.0f);
        if (c.snow) {
            EXPECT_FLOAT_EQ(m->daySnowfall, 0.012f) << c.tMean;
            EXPECT_FLOAT_EQ(m->dayGroundRain, 0.0f);
            EXPECT_FLOAT_EQ(m->rainHours, 0.0f);
            EXPECT_FLOAT_EQ(m->snowpack, 0.015f);
        } else {
            EXPECT_FLOAT_EQ(m->daySnowfall, 0.0f) << c.tMean;
            EXPECT_FLOAT_EQ(m->dayGroundRain, 0.012f);
            EXPECT_FLOAT_EQ(m->rainHours, 2.4f);
            EXPECT_FLOAT_EQ(m->snowpack, 0.003f);
        }
    }
}

TEST(SoilClimateSnowpack, MeltsByMinimumTemperatureCappedAtThePack) {
    struct Case {
        float pack;
        float tMin;
        float melt;
        float packAfter;
    };
    const Case cases[] = {
        {0.010f, 3.0f, 0.003f, 0.007f},  // 0.001 m per degree
        {0.002f, 5.0f, 0.002f, 0.0f},    // 0.005 asked, only the pack melts
        {0.010f, 0.0f, 0.0f, 0.010f},    // no melt at 0 degrees
        {0.0f, 8.0f, 0.0f, 0.0f},        // nothing to melt
    };
    for (const Case& c : cases) {
        auto m = NewModel();
        m->snowpack = c.pack;
        m->dayTMin = c.tMin;
        m->dayTMean = 5.0f;
        m->daySnowmelt = 0.5f;  // yesterday's value must not survive
        m->runoffStore = 0.001f;
        m->SnowpackDay();
        EXPECT_FLOAT_EQ(m->daySnowmelt, c.melt) << c.pack << " " << c.tMin;
        EXPECT_FLOAT_EQ(m->snowpack, c.packAfter) << c.pack << " " << c.tMin;
        // The melt is added to whatever runoffStore already held. runoffStore therefore rises by
        // exactly the melt, and by nothing when no melt happens.
        EXPECT_FLOAT_EQ(m->runoffStore, 0.001f + c.melt);
    }
}

TEST(SoilClimateSnowpack, SnowOnAWarmNightMeltsTheSameDay) {
    auto m = NewModel();
    m->dayRain = 0.004f;
    m->dayTMean = 0.0f;
    m->dayTMin = 1.5f;
    // The day's snowfall lands before melt is taken. The 0.004 joins an empty pack, then tMin 1.5
    // melts 0.0015, which leaves 0.0025.
    m->SnowpackDay();
    EXPECT_FLOAT_EQ(m->daySnowfall, 0.004f);
    EXPECT_FLOAT_EQ(m->daySnowmelt, 0.0015f);
    EXPECT_FLOAT_EQ(m->snowpack, 0.0025f);
}

// ---- Surface water ----------------------------------------------------------

TEST(SoilClimateSurfaceWater, KeepsAThreeDayMeanOfTheRawTemperature) {
    auto m = NewModel();
    m->cropLAI[1] = 1.0f;
    m->cropLAI[2] = 2.0f;
    m->cropLAI[3] = 2.0f;
    m->cropLAI[4] = 10.0f;  // not counted
    m->dayTMax = 20.0f;
    m->dayTMin = 10.0f;
    m->surfaceWaterDays = 10;
    // spread 0.1: 19.9 and 10.1; q = 10 / 20; raw = 9.8 x 9.5 / 10 + 10 - 2 = 17.31
    m->SurfaceWaterTemperature();
    // The new raw value goes into the last of three slots. After NewModel the other two slots hold
    // 20, so the first mean is (20 + 20 + 17.31) / 3.
    EXPECT_FLOAT_EQ(m->recentSurfaceTemp[2], 17.31f);
    EXPECT_NEAR(m->surfaceWaterTemp, (20.0f + 20.0f + 17.31f) / 3.0f, 1e-5);
    // A second call shifts the slots down by one. The oldest 20 drops out, and 17.31 now appears
    // twice.
    m->SurfaceWaterTemperature();
    EXPECT_FLOAT_EQ(m->recentSurfaceTemp[0], 20.0f);
    EXPECT_FLOAT_EQ(m->recentSurfaceTemp[1], 17.31f);
    EXPECT_NEAR(m->surfaceWaterTemp, (20.0f + 17.31f + 17.31f) / 3.0f, 1e-5);
}

TEST(SoilClimateSurfaceWater, StaysAtFourDegreesOverAWaterTableButRecordsTheRawValue) {
    struct Case {
        float waterTable;
        float expected;
    };
    // spread 0.05: -0.05 and -4.95; q = 0; raw = 4.9 - 5 - 2 = -2.1
    for (const Case c : {Case{0.3f, 4.0f}, Case{0.0f, (20.0f + 20.0f - 2.1f) / 3.0f}}) {
        auto m = NewModel();
        m->dayTMax = 0.0f;
        m->dayTMin = -5.0f;
        m->surfaceWaterDays = 0;
        m->waterTableDepth = c.waterTable;
        // With the water table at 0.3 the reported temperature is held at 4 whatever the air. The
        // raw -2.1 is still written to the last slot. At depth 0 the ordinary three-day mean is
        // used.
        m->SurfaceWaterTemperature();
        EXPECT_NEAR(m->surfaceWaterTemp, c.expected, 1e-5) << c.waterTable;
        EXPECT_NEAR(m->recentSurfaceTemp[2], -2.1f, 1e-6);
    }
}

// ---- Surface temperature and cover ------------------------------------------

TEST(SoilClimateSurface, ChoosesSnowThenSurfaceWaterThenResidue) {
    struct Case {
        const char* name;
        float snowpack;
        int surfaceWaterDays;
        float residueC;
        int day;
        float expected;
    };
    // Tmean 2, Tmax 6: Ta = 4. Previous surface temperature 10.
    const Case cases[] = {
        {"snow", 0.01f, 0, 0.0f, 10, 4.0f / 21.0f},
        {"snow over water", 0.01f, 3, 0.0f, 10, 4.0f / 21.0f},
        {"surface water", 0.0f, 3, 0.0f, 10, 7.0f},
        {"bare", 0.0f, 0, 0.0f, 10, 4.0f},
        {"some residue", 0.0f, 0, 300.0f, 10, 0.7f * 4.0f + 0.3f * 10.0f},
        {"heavy residue", 0.0f, 0, 2500.0f, 10, 0.5f * 4.0f + 0.5f * 10.0f},
        {"first day", 0.0f, 0, 1000.0f, 1, 0.5f * 4.0f + 0.5f * 2.0f},
    };
    for (const Case& c : cases) {
        auto m = NewModel();
        m->dayTMean = 2.0f;
        m->dayTMax = 6.0f;
        m->snowpack = c.snowpack;
        m->surfaceWaterDays = c.surfaceWaterDays;
        m->surfaceWaterTemp = 7.0f;
        m->surfaceResidueC = c.residueC;
        m->prevSurfaceTemp = 10.0f;
        m->julianDay = c.day;
        // Cover is chosen in order. Snow comes first: both snow cases give 4/21, even with surface
        // water present. Surface water comes next and gives its own 7. Residue comes last and
        // blends the air value 4 with the previous surface temperature 10. The blend weight is 0.3
        // at 300 kg C and 0.5 at both 1000 and 2500.
        m->SoilTemperatureDay();
        EXPECT_NEAR(m->surfaceTemp, c.expected, 1e-5) << c.name;
        // SoilTemperatureDay leaves today's surface temperature in prevSurfaceTemp, which becomes
        // the previous value the next day's residue blend reads.
        EXPECT_EQ(m->prevSurfaceTemp, m->surfaceTemp) << c.name;
    }
}

TEST(SoilClimateSurface, FilmDrawsTheSurfaceTowardsTheAir) {
    auto m = NewModel();
    m->dayTMean = 2.0f;
    m->dayTMax = 6.0f;
    m->surfaceResidueC = 1000.0f;
    m->prevSurfaceTemp = 2.0f;  // Ts = 3 before the film
    m->coverOn = 1;
    // A tiny top-layer mass makes the film's pull large enough to see. The residue blend gives 3,
    // and the 1-degree gap to the air value 4 adds 21.6 / 4.184 / 2, about 2.58 degrees.
    m->layerSoilMass[1] = 0.01f;
    m->SoilTemperatureDay();
    // (4 - 3) x 0.001 x 0.25 x 86400 / 4.184 / (0.01 x 0.2 x 1000)
    EXPECT_NEAR(m->surfaceTemp, 3.0f + 21.6f / 4.184f / 2.0f, 1e-5);
}

TEST(SoilClimateSurface, AlbedoIsTheLargerOfCropAndSnowCover) {
    auto m = NewModel();
    m->cropLeafC[1] = 1500.0f;
    m->cropStemC[1] = 1000.0f;
    m->cropGrainC[1] = 400.0f;  // CV = 5
    m->SoilTemperatureDay();
    EXPECT_NEAR(m->surfaceAlbedo, 0.0025915f, 1e-6);
    m->snowpack = 0.1f;  // 10 cm
    // The same model is reused, with the crop unchanged. Adding 10 cm of snow lifts the albedo to
    // the snow value, because the larger of the two covers wins.
    m->SoilTemperatureDay();
    EXPECT_NEAR(m->surfaceAlbedo, 0.8999424f, 1e-5);
}

// ---- Layer properties and the heat sweep ------------------------------------

TEST(SoilClimateHeat, LayerHeatCapacityAndConductivity) {
    // 2 cm of soil at 1.3 g/cm3 with 5 mm of water and the minimum organic C.
    EXPECT_NEAR(vesk::SoilLayerHeatCapacity(260000.0f, 1.3f, 0.005, 1000.0f), 1.0742414e9, 1e3);
    EXPECT_NEAR(vesk::SoilLayerConductivity(260000.0f, 0.5f, 0.6f, 1000.0f), 12631.882, 0.05);
    // No bulk density: only the organic volume holds heat.
    const float organicVolume = 1000.0f / 0.58f / 400.0f;
    EXPECT_NEAR(vesk::SoilLayerHeatCapacity(260000.0f, 0.0f, 0.0, 1000.0f), organicVolume * 3.45e6f * 4.0f * 0.5f, 1.0);
}

TEST(SoilClimateHeat, OneSweepOfThreeLayersUsesTheTemperaturesBeforeTheSweep) {
    const float conductivity[] = {0.0f, 1.0f, 2.0f, 3.0f};
    const float capacity[] = {0.0f, 1e4f, 1e4f, 1e4f};
    vesk::SoilHeatProfile heat;
    heat.Set(3, conductivity, capacity, 0.0f);
    // With unit capacities and conductivities 1, 2 and 3, the surface face is 5000 x 1 over the
    // 2.2 cm spacing. An inner face is 1000 x the sum of its two layers' conductivities over 2.2.
    // The bottom face is 5000 x 3 over 200 - 3 x 2.2 = 193.4 cm.
    EXPECT_NEAR(heat.conductance[1], 5000.0f / 2.2f, 1e-3);
    EXPECT_NEAR(heat.conductance[2], 2000.0f * 1.5f / 2.2f, 1e-3);
    EXPECT_NEAR(heat.conductance[3], 2000.0f * 2.5f / 2.2f, 1e-3);
    EXPECT_NEAR(heat.conductance[4], 15000.0f / 193.4f, 1e-4);

    float temp[vesk::kLayerSlots] = {0.0f, 10.0f, 5.0f, 0.0f};
    // Layer 1 traced: the surface flux is 2272.73 x (20 - 10) and the next face's is 1363.64 x (10
    // - 5). That gives 10 + (22727.27 - 6818.18) / 10000 = 11.590909. The bottom face sees 0 -
    // (-2).
    heat.Sweep(temp, 20.0f, -2.0f);
    // Fluxes 22727.27, 6818.18, 11363.64, 155.119 over a capacity of 10000.
    EXPECT_NEAR(temp[1], 11.590909f, 1e-5);
    EXPECT_NEAR(temp[2], 4.545455f, 1e-5);
    EXPECT_NEAR(temp[3], 1.120852f, 1e-5);
}

TEST(SoilClimateHeat, SnowDampsTheSurfaceFaceAndDeepProfilesKeepABoundaryBelow) {
    float conductivity[vesk::kLayerSlots] = {};
    float capacity[vesk::kLayerSlots] = {};
    for (int i = 1; i <= vesk::kMaxSoilLayers; ++i) {
        // Conductivity 1 in every slot makes each face read directly as 5000 over its distance,
        // divided by the snow factor at the surface.
        conductivity[i] = 1.0f;
        capacity[i] = 1.0f;
    }
    struct Case {
        int layers;
        float snowpack;
        float top;
        float bottom;
    };
    const Case cases[] = {
        {3, 0.05f, 5000.0f / 2.2f / 5.0f, 5000.0f / 193.4f},  // 5 cm of snow divides by 5
        {3, 0.005f, 5000.0f / 2.2f, 5000.0f / 193.4f},        // less than 1 cm divides by 1
        {90, 0.0f, 5000.0f / 2.2f, 5000.0f / 2.0f},            // deepest node at 198 cm
        {91, 0.0f, 5000.0f / 2.2f, 5000.0f / 2.2f},            // past the boundary: one spacing below
        {101, 0.0f, 5000.0f / 2.2f, 5000.0f / 2.2f},
    };
    for (const Case& c : cases) {
        vesk::SoilHeatProfile heat;
        heat.Set(c.layers, conductivity, capacity, c.snowpack);
        EXPECT_NEAR(heat.conductance[1], c.top, 1e-3 * c.top) << c.layers;
        // Face layers + 1 is the bottom face. At 90 layers the deepest node sits 2 cm above the
        // 200 cm boundary (90 x 2.2 = 198). From 91 layers the node lies past 200 cm, and one 2.2
        // cm spacing is used instead. The 1 % tolerance absorbs float error in 90 x 2.2.
        EXPECT_NEAR(heat.conductance[c.layers + 1], c.bottom, 1e-2 * c.bottom) << c.layers;
    }
}

// The day's sweeps in a row give, bit for bit, what one sweep after another
// gives when every face's flux is taken once and then the layers updated:
// profiles of 1 to 101 layers, light and heavy layers, temperatures outside
// the surface and bottom range that the limits pull in.
TEST(SoilClimateHeat, SweepsInARowGiveTheBitsOfOneFluxPerFace) {
    // A fixed seed keeps the draws, and so the bit comparison, the same on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Every count up to 40 (every way the last group of four layers fills,
    // in registers and through memory), then deep profiles.
    std::vector<int> layerCounts;
    for (int layers = 1; layers <= 40; ++layers) layerCounts.push_back(layers);
    for (int layers : {64, 100, vesk::kMaxSoilLayers}) layerCounts.push_back(layers);
    for (int layers : layerCounts) {
        SCOPED_TRACE(layers);
        float conductivity[vesk::kLayerSlots] = {};
        float capacity[vesk::kLayerSlots] = {};
        float temp[vesk::kLayerSlots] = {};
        for (int i = 1; i <= layers; ++i) {
            conductivity[i] = 100.0f + 30000.0f * unit(random);
            // About a fifth of the layers get capacity 2e6. They are light enough for a sweep to
            // overshoot, so the clamp is exercised.
            capacity[i] = unit(random) < 0.2f ? 2e6f : 1e8f * (1.0f + unit(random));
            temp[i] = -30.0f + 70.0f * unit(random);
        }
        const float surface = -10.0f + 40.0f * unit(random);
        const float bottom = 2.0f + 10.0f * unit(random);
        vesk::SoilHeatProfile heat;
        // Snow of 0.2 m in about 30 % of profiles covers the damped surface face.
        heat.Set(layers, conductivity, capacity, unit(random) < 0.3f ? 0.2f : 0.0f);

        float expected[vesk::kLayerSlots];
        std::copy(std::begin(temp), std::end(temp), std::begin(expected));
        for (int sweep = 0; sweep < 200; ++sweep) {
            float flux[vesk::kLayerSlots + 2];
            // The reference takes every face flux from expected before any layer moves. A layer's
            // new value never feeds its neighbour's flux within the same sweep.
            flux[1] = heat.conductance[1] * (surface - expected[1]);
            for (int i = 1; i < layers; ++i) flux[i + 1] = heat.conductance[i + 1] * (expected[i] - expected[i + 1]);
            flux[layers + 1] = heat.conductance[layers + 1] * (expected[layers] - bottom);
            for (int i = 1; i <= layers; ++i) {
                expected[i] = std::clamp(expected[i] + (flux[i] - flux[i + 1]) * heat.inverseHeatCapacity[i],
                                         std::min(surface, bottom), std::max(surface, bottom));
            }
        }
        heat.Sweeps(temp, surface, bottom, 200);
        for (int i = 0; i < vesk::kLayerSlots; ++i) {
            // Every slot is compared, including slot 0 and the slots past the profile, which must
            // stay at their starting values. Comparing bit patterns catches any change in the
            // order of the float operations.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(temp[i]), std::bit_cast<std::uint32_t>(expected[i])) << i;
        }
    }
}

TEST(SoilClimateHeat, EveryLayerStaysBetweenSurfaceAndAnnualMeanAfterEachSweep) {
    struct Case {
        float surface;
        float bottom;
    };
    for (const Case c : {Case{25.0f, 8.0f}, Case{-6.0f, 9.0f}}) {
        float conductivity[vesk::kLayerSlots] = {};
        float capacity[vesk::kLayerSlots] = {};
        float temp[vesk::kLayerSlots] = {};
        const int n = 6;
        for (int i = 1; i <= n; ++i) {
            conductivity[i] = 12000.0f + 500.0f * i;
            capacity[i] = (i % 2 == 0 ? 2e7f : 1e9f);  // light layers overshoot without the limit
            temp[i] = (i % 3 == 0 ? 40.0f : -20.0f + 3.0f * i);
        }
        vesk::SoilHeatProfile heat;
        heat.Set(n, conductivity, capacity, 0.0f);
        const float lowest = std::min(c.surface, c.bottom);
        const float highest = std::max(c.surface, c.bottom);
        for (int sweep = 0; sweep < 200; ++sweep) {
            // The bounds are checked after each sweep, not only the last. A light layer can leave
            // the range for one sweep and come back later.
            heat.Sweep(temp, c.surface, c.bottom);
            for (int i = 1; i <= n; ++i) {
                ASSERT_GE(temp[i], lowest) << "sweep " << sweep << " layer " << i;
                ASSERT_LE(temp[i], highest) << "sweep " << sweep << " layer " << i;
            }
        }
    }
}

// Three layers of different soils through a whole day's 200 sweeps.
TEST(SoilClimateHeat, DayOfThreeLayersMatchesTheHandComputedProfile) {
    auto m = NewModel();
    m->layerCount = 3;
    const float mass[] = {0.0f, 260000.0f, 280000.0f, 300000.0f};
    const float density[] = {0.0f, 1.3f, 1.4f, 1.5f};
    const float humus[] = {0.0f, 20000.0f, 15000.0f, 500.0f};  // the last is raised to 1000
    const double water[] = {0.0, 0.006, 0.005, 0.004};
    const float porosity[] = {0.0f, 0.5f, 0.45f, 0.4f};
    const float wfps[] = {0.0f, 0.6f, 0.7f, 0.8f};
    const float start[] = {0.0f, 5.0f, 9.0f, 12.0f};
    for (int i = 1; i <= 3; ++i) {
        m->layerSoilMass[i] = mass[i];
        m->layerBulkDensity[i] = density[i];
        m->layerHumusC[i] = humus[i];
        m->layerWaterContent[i] = water[i];
        m->layerPorosity[i] = porosity[i];
        m->layerWfps[i] = wfps[i];
        m->layerDepth[i] = 0.02f;
        m->layerTemp[i] = start[i];
    }
    m->dayTMean = 10.0f;
    m->dayTMax = 16.0f;  // bare soil: Ts = 13
    m->annualMeanTemp = 8.0f;
    // One call runs the whole day: the surface choice, the layer properties, the sweeps and
    // freeze-thaw. With every temperature between 8 and 13 no ice forms.
    m->SoilTemperatureDay();
    EXPECT_NEAR(m->layerTemp[1], 12.327914f, 2e-4);
    EXPECT_NEAR(m->layerTemp[2], 11.161417f, 2e-4);
    EXPECT_NEAR(m->layerTemp[3], 10.727627f, 2e-4);
    EXPECT_EQ(m->profileIce, 0.0f);
}

// ---- Freezing and thawing ---------------------------------------------------

TEST(SoilClimateFreezeThaw, FreezesAndThawsByTheAvailableHeat) {
    struct Case {
        const char* name;
        float temp;
        float ice;
        double water;
        float pore;
        float tempAfter;
        float iceAfter;
        double waterAfter;
    };
    // Heat capacity 1e9; latent heat 2e6 per 0.0001 m; a fifth of the sensible heat melts.
    const Case cases[] = {
        {"all water freezes", -5.0f, 0.0f, 0.005, 0.01f, -4.9f, 50.0f, 0.0},
        {"part freezes at 0", -0.05f, 0.0f, 0.005, 0.01f, 0.0f, 25.0f, 0.0025},
        {"pores limit the ice", -5.0f, 5.0f, 0.005, 0.002f, -4.97f, 20.0f, 0.0035},
        {"pores limit, little cold", -0.01f, 5.0f, 0.005, 0.002f, 0.0f, 10.0f, 0.0045},
        {"pores already full", -5.0f, 20.0f, 0.005, 0.002f, -5.0f, 20.0f, 0.005},
        {"all ice melts", 2.0f, 30.0f, 0.001, 0.01f, 1.94f, 0.0f, 0.004},
        {"part melts, layer at 0", 0.1f, 30.0f, 0.001, 0.01f, 0.0f, 20.0f, 0.002},
        {"ice above the pores melts", 0.1f, 150.0f, 0.0, 0.01f, 0.0f, 100.0f, 0.005},
        {"no ice, warm", 3.0f, 0.0f, 0.002, 0.01f, 3.0f, 0.0f, 0.002},
        {"negative water is cleared", 1.0f, 0.0f, -0.001, 0.01f, 1.0f, 0.0f, 0.0},
    };
    for (const Case& c : cases) {
        float temp = c.temp;
        float ice = c.ice;
        double water = c.water;
        // Freezing uses all the sensible heat below 0: -0.05 x 1e9 / 2e6 = 25 units freeze, and
        // the layer ends at 0. Thawing uses a fifth: 0.1 x 1e9 x 0.2 / 2e6 = 10 units melt. Each
        // unit formed or melted shifts the temperature by 2e6 / 1e9, so 50 frozen units lift -5 to
        // -4.9. Ice above the pores, 140 of 100 after thaw, melts back to water.
        vesk::FreezeThawLayer(temp, ice, water, 1e9f, c.pore);
        EXPECT_NEAR(temp, c.tempAfter, 1e-5) << c.name;
        EXPECT_NEAR(ice, c.iceAfter, 1e-3) << c.name;
        EXPECT_NEAR(water, c.waterAfter, 1e-7) << c.name;
        // The small factor lets the ice equal the pore volume to within float rounding.
        EXPECT_LE(ice, c.pore * 10000.0f * (1.0f + 1e-6f)) << c.name;
        // The negative-water case is left out of the conservation check, because clearing the
        // water changes the total.
        if (c.water >= 0.0) {
            EXPECT_NEAR(ice / 10000.0 + water, c.ice / 10000.0 + c.water, 1e-8) << c.name;  // liquid plus ice kept
        }
    }
}

TEST(SoilClimateFreezeThaw, ColdDayFreezesTheProfileAndSumsItsIce) {
    auto m = NewModel();
    m->layerCount = 2;
    const double water[] = {0.0, 0.005, 0.002};
    for (int i = 1; i <= 2; ++i) {
        m->layerSoilMass[i] = 260000.0f;
        m->layerBulkDensity[i] = 1.3f;
        m->layerHumusC[i] = 500.0f;
        m->layerWaterContent[i] = water[i];
        m->layerPorosity[i] = 0.5f;
        m->layerWfps[i] = 0.6f;
        m->layerDepth[i] = 0.02f;
        m->layerTemp[i] = 3.0f;
    }
    // Surface and annual mean both at -5: the first sweep sets every layer to -5.
    m->dayTMean = -5.0f;
    m->dayTMax = -5.0f;
    m->annualMeanTemp = -5.0f;
    m->profileIce = 0.0f;
    // The first sweep takes both layers from 3 to -5. Freezing then releases the latent heat of 50
    // and 20 units, lifting layer 1 by 50 x 2e6 / 1.0742414e9 = 0.0931 and layer 2 by 20 x 2e6 /
    // 1.0115414e9 = 0.0395.
    m->SoilTemperatureDay();
    // Heat capacities 1.0742414e9 and 1.0115414e9; all the water freezes.
    EXPECT_NEAR(m->layerTemp[1], -4.906911f, 1e-5);
    EXPECT_NEAR(m->layerTemp[2], -4.960456f, 1e-5);
    EXPECT_NEAR(m->layerIce[1], 50.0f, 1e-3);
    EXPECT_NEAR(m->layerIce[2], 20.0f, 1e-3);
    EXPECT_NEAR(m->layerWaterContent[1], 0.0, 1e-9);
    EXPECT_NEAR(m->layerWaterContent[2], 0.0, 1e-9);
    // profileIce is the profile's ice in metres: (50 + 20) / 10000 = 0.007.
    EXPECT_NEAR(m->profileIce, 0.007f, 1e-7);
}

TEST(SoilClimateFreezeThaw, LayerWithLittleHeatEndsTheDayAtZeroWithIceLeft) {
    auto m = NewModel();
    m->layerCount = 1;
    m->layerSoilMass[1] = 260000.0f;
    m->layerBulkDensity[1] = 1.3f;
    m->layerWaterContent[1] = 0.005;
    m->layerPorosity[1] = 0.5f;
    m->layerWfps[1] = 0.6f;
    m->layerDepth[1] = 0.02f;
    m->layerIce[1] = 40.0f;
    m->dayTMean = 0.3f;
    m->dayTMax = 0.3f;
    m->annualMeanTemp = 0.3f;
    m->SoilTemperatureDay();
    // 0.3 x 1.0742414e9 x 0.2 / 2e6 melts 32.227 units of the 40.
    EXPECT_EQ(m->layerTemp[1], 0.0f);
    EXPECT_NEAR(m->layerIce[1], 40.0f - 32.227241f, 1e-3);
    // 0.005 m of liquid plus 40 / 10000 m of ice gives the kept 0.009.
    EXPECT_NEAR(m->layerIce[1] / 10000.0 + m->layerWaterContent[1], 0.009, 1e-8);
    // With one layer, profileIce equals that layer's ice converted from units of 0.0001 m to
    // metres.
    EXPECT_NEAR(m->profileIce, m->layerIce[1] / 10000.0f, 1e-9);
}

}  // namespace

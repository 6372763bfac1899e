#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "../manure/facility_state.h"
#include "model_class.h"
#include "pow_f.h"

using vesk::facilityState;

namespace {

constexpr float kCnMicrobe = 10.0f;
constexpr float kCnVeryLabile = 5.0f;
constexpr float kCnLabile = 25.0f;
constexpr float kCnResistant = 100.0f;

// A loam profile of n layers of the given thickness, moist and warm, with
// litter, microbes, humads, humus and mineral N in every layer.
std::unique_ptr<modelClass> NewProfile(int n, float thickness = 0.05f) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->ResetDailyFluxes();
    m->layerCount = n;
    m->julianDay = 150;
    m->dayTMean = 15.0f;
    m->dayWindSpeed = 2.0f;
    m->cnMicrobe = kCnMicrobe;
    m->cnHumads = 10.0f;
    m->cnResistantHumads = 10.0f;
    m->cnHumus = 10.0f;
    m->cnVeryLabileLitter = kCnVeryLabile;
    m->cnLabileLitter = kCnLabile;
    m->cnResistantLitter = kCnResistant;
    m->adjustedLitterFactor = 1.0f;
    m->adjustedHumadsFactor = 1.0f;
    m->adjustedHumusFactor = 1.0f;
    m->fieldCapacity = 0.4f;
    m->cropCount = 1;
    m->cropType[1] = 1;
    for (int i = 1; i <= n; ++i) {
        m->layerDepth[i] = thickness;
        m->layerBottomDepth[i] = thickness * static_cast<float>(i);
        m->layerClay[i] = 0.2f;
        m->layerPorosity[i] = 0.45f;
        m->layerWiltingPoint[i] = 0.1f;
        m->layerSoilMass[i] = 650000.0f;
        m->layerInitialSOCContent[i] = 0.02f;
        m->layerTemp[i] = 20.0f;
        m->layerWfps[i] = 0.5f;
        m->layerPH[i] = 6.5f;
        m->layerSoilPH[i] = 6.5f;
        m->layerO2Hour[i] = 0.0003125f;
        m->layerVeryLabileLitterC[i] = 50.0f;
        m->layerLabileLitterC[i] = 400.0f;
        m->layerResistantLitterC[i] = 800.0f;
        m->layerLabileMicrobeC[i] = 150.0f;
        m->layerResistantMicrobeC[i] = 20.0f;
        m->layerLabileHumadsC[i] = 600.0f;
        m->layerResistantHumadsC[i] = 1500.0f;
        m->layerHumusC[i] = 12000.0f;
        m->layerDOC[i] = 20.0f;
        m->layerNO3[i] = 5.0f;
        m->layerNH4[i] = 2.0f;
        m->layerNO2[i] = 0.1f;
        m->layerUrea[i] = 1.0f;
        m->layerExchNH4[i] = 1.0f;
        m->layerOrganicP[i] = 50.0f;
        m->layerLabileP[i] = 2.0f;
        m->layerSorbedP[i] = 30.0f;
    }
    m->DailySoilFactors();
    return m;
}

void RunProfileDay(modelClass& m, float tillageFactor = 1.0f, int tilledLayers = 0) {
    m.DecomposeLayers(m.layerCount, m.layerCount, tillageFactor, tilledLayers, m.profileNO3, m.profileNH4,
                      m.profileNH3, m.profileNO2, m.profileUrea, m.profileNO, m.profileN2O, m.profileN2);
}

float LayerCarbon(const modelClass& m, int i) {
    return m.layerVeryLabileLitterC[i] + m.layerLabileLitterC[i] + m.layerResistantLitterC[i] +
           m.layerLabileMicrobeC[i] + m.layerResistantMicrobeC[i] + m.layerLabileHumadsC[i] +
           m.layerResistantHumadsC[i] + m.layerHumusC[i] + m.layerDOC[i] + m.layerCO2[i];
}

double LayerNitrogen(const modelClass& m, int i) {
    return m.layerVeryLabileLitterC[i] / m.cnVeryLabileLitter + m.layerLabileLitterC[i] / m.cnLabileLitter +
           m.layerResistantLitterC[i] / m.cnResistantLitter +
           (m.layerLabileMicrobeC[i] + m.layerResistantMicrobeC[i]) / m.cnMicrobe +
           m.layerLabileHumadsC[i] / m.cnHumads + m.layerResistantHumadsC[i] / m.cnResistantHumads +
           m.layerHumusC[i] / m.cnHumus + m.layerNO3[i] + m.layerNH4[i] + m.layerNO2[i] + m.layerExchNH4[i] +
           m.layerUrea[i] + m.layerNH3Pool[i] + m.layerNH3[i];
}

// ---- Balances ---------------------------------------------------------------

TEST(Decomposition, EveryLayerKeepsItsCarbonWhenNothingMixes) {
    // 0.2 m layers: no litter mixing and no near-surface extra decay, so each
    // layer's C only moves between its own pools, DOC and CO2.
    auto m = NewProfile(5, 0.2f);
    float before[6];
    for (int i = 1; i <= 5; ++i) before[i] = LayerCarbon(*m, i);
    RunProfileDay(*m);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_NEAR(LayerCarbon(*m, i), before[i], 2e-6f * before[i]) << "layer " << i;
        EXPECT_GT(m->layerCO2[i], 0.0f) << "layer " << i;
    }
    EXPECT_GT(m->dayMineralizedC, 0.0f);
    EXPECT_GT(m->dayDOCProduced, 0.0f);
    EXPECT_GT(m->dayDOCConsumed, 0.0f);
}

TEST(Decomposition, ProfileClosesCarbonAndNitrogen) {
    // Thin layers: mixing, near-surface decay, tillage and free-living
    // fixation all run; C stays in the profile and N leaves only as NH3 and runoff.
    auto m = NewProfile(10, 0.02f);
    m->cropType[1] = 0;
    m->dayRunoff = 0.01f;
    m->layerNH3Pool[2] = 3.0f;
    double carbon = 0.0;
    double nitrogen = 0.0;
    for (int i = 1; i <= 10; ++i) {
        carbon += LayerCarbon(*m, i);
        nitrogen += LayerNitrogen(*m, i);
    }
    RunProfileDay(*m, 2.0f, 3);
    double carbonAfter = 0.0;
    double nitrogenAfter = 0.0;
    for (int i = 1; i <= 10; ++i) {
        carbonAfter += LayerCarbon(*m, i);
        nitrogenAfter += LayerNitrogen(*m, i);
    }
    EXPECT_GT(m->cropYrNFixation[1], 0.0f);
    EXPECT_GT(m->dayIonRunoff, 0.0f);
    EXPECT_GT(m->dayNH3FluxSoil, 0.0f);
    EXPECT_NEAR(carbonAfter, carbon, 2e-6 * carbon);
    EXPECT_NEAR(nitrogenAfter + m->dayNH3FluxSoil + m->dayIonRunoff - m->cropYrNFixation[1], nitrogen,
                2e-6 * nitrogen);
    // The compartments below the profile are left alone.
    for (int k = 11; k <= 18; ++k) {
        EXPECT_EQ(m->layerNH4[k], 0.0f);
        EXPECT_EQ(m->layerVeryLabileLitterC[k], 0.0f);
    }
}

TEST(Decomposition, ProfileSumsMatchTheLayers) {
    auto m = NewProfile(12, 0.05f);
    RunProfileDay(*m);
    float litter = 0.0f, microbes = 0.0f, humus = 0.0f, no3 = 0.0f, exch = 0.0f, urea = 0.0f;
    for (int i = 1; i <= 12; ++i) {
        litter += m->layerLabileLitterC[i];
        microbes += m->layerLabileMicrobeC[i] + m->layerResistantMicrobeC[i];
        humus += m->layerHumusC[i];
        exch += m->layerExchNH4[i];
        urea += m->layerUrea[i];
    }
    // Runoff is 0, so the NO3 total taken in the loop is the final one.
    for (int i = 1; i <= 12; ++i) no3 += m->layerNO3[i];
    EXPECT_NEAR(m->soilLabileLitterC, litter, 1e-3f);
    EXPECT_NEAR(m->soilMicrobeC, microbes, 1e-3f);
    EXPECT_NEAR(m->soilHumusC, humus, 1e-2f);
    EXPECT_NEAR(m->profileNO3, no3, 1e-4f);
    EXPECT_NEAR(m->exchangeableNH4, exch, 1e-4f);
    EXPECT_NEAR(m->soilUreaN, urea, 1e-5f);
    // Slices by bottom depth: 0.05 and 0.10 m in slice 1, ... 0.45 and 0.50 m in slice 5.
    for (int s = 1; s <= 5; ++s) {
        const int a = 2 * s - 1;
        const int b = 2 * s;
        EXPECT_NEAR(m->depthNO3[s], m->layerNO3[a] + m->layerNO3[b], 1e-5f) << s;
        EXPECT_NEAR(m->depthExchNH4[s], m->layerExchNH4[a] + m->layerExchNH4[b], 1e-5f) << s;
    }
    const float soc = m->layerSOC[3];
    EXPECT_NEAR(m->layerSOCContent[3], soc / 650000.0f, 1e-9f);
}

TEST(Decomposition, OneLayerProfileBuildsNoSlices) {
    auto m = NewProfile(1);
    m->cropType[1] = 0;
    RunProfileDay(*m);
    EXPECT_EQ(m->exchangeableNH4, 0.0f);
    EXPECT_EQ(m->soilUreaN, 0.0f);
    EXPECT_EQ(m->depthNO3[1], 0.0f);
    EXPECT_EQ(m->depthExchNH4[1], 0.0f);
    EXPECT_EQ(m->cropYrNFixation[1], 0.0f);
    EXPECT_GT(m->soilHumusC, 0.0f);  // the layer sums are still built
}

// ---- Free-living fixation -----------------------------------------------------

TEST(Decomposition, FreeLivingFixationSpreadsOverLayersFourToEight) {
    struct Case {
        int layers;
        int top;
        int bottom;
    };
    for (const Case c : {Case{10, 4, 8}, Case{6, 4, 6}, Case{4, 4, 4}, Case{3, 0, -1}}) {
        // Same profile with and without a crop: the NH4 difference is the fixation.
        auto bare = NewProfile(c.layers);
        auto cropped = NewProfile(c.layers);
        bare->cropType[1] = 0;
        RunProfileDay(*bare);
        RunProfileDay(*cropped);
        const float fixed = bare->layerSOC[1] * 1e-7f * 20.0f;
        const int count = c.bottom - c.top + 1;
        EXPECT_NEAR(bare->cropYrNFixation[1], count > 0 ? fixed : 0.0f, 1e-7f) << c.layers;
        float total = 0.0f;
        for (int i = 1; i <= c.layers + 8; ++i) {
            const float gained = bare->layerNH4[i] - cropped->layerNH4[i];
            const float expected = i >= c.top && i <= c.bottom ? fixed / static_cast<float>(count) : 0.0f;
            EXPECT_NEAR(gained, expected, 1e-6f) << c.layers << " layer " << i;
            total += gained;
        }
        EXPECT_NEAR(total, bare->cropYrNFixation[1], 1e-6f) << c.layers;
        // The soil's N input of the year counts it.
        EXPECT_FLOAT_EQ(bare->yrSoilNFixation, bare->cropYrNFixation[1]) << c.layers;
        EXPECT_EQ(cropped->yrSoilNFixation, 0.0f) << c.layers;
    }
}

TEST(Decomposition, NoFixationUnderACropOrOnFrozenSoil) {
    auto m = NewProfile(10);
    m->cropType[1] = 0;
    m->layerTemp[1] = 0.0f;
    RunProfileDay(*m);
    EXPECT_EQ(m->cropYrNFixation[1], 0.0f);
}

// ---- Rate factor --------------------------------------------------------------

TEST(Decomposition, RateFactorByMoistureTemperatureTextureAndCompartment) {
    struct Case {
        int offset;  // slot minus layer count; <= 0 is a soil layer
        float wfps;
        float temp;
        int texture;
        float expected;
    };
    const Case cases[] = {
        {0, 0.5f, 20.0f, 3, 1.0f},              // 0.8718 x 1.4438, clamped to 1
        {0, 0.3f, 10.0f, 3, 0.486727f},         // 0.558301 x 0.8718
        {0, 0.0f, 20.0f, 3, 0.14438f},          // dry: moisture floor 0.1
        {0, 0.5f, -5.0f, 3, 0.08718f},          // frozen: temperature floor 0.1
        {0, 0.5f, 20.0f, 12, 0.05f},            // organic soil
        {0, 0.5f, 20.0f, 13, 0.025f},           // peat
        {4, 0.5f, 20.0f, 0, 1.0f},              // compost keeps the soil rule
        {5, 0.5f, 20.0f, 0, 12.0f * 7e-6f},     // lagoon
        {5, 0.5f, 5.0f, 0, 0.0f},               // cold lagoon
        {6, 0.5f, 20.0f, 0, 1.4438e-5f},        // digester
        {8, 0.5f, 20.0f, 0, 1.4438e-5f},        // gutter
    };
    for (const Case& c : cases) {
        auto m = NewProfile(3);
        const int slot = 3 + c.offset;
        m->layerWfps[slot] = c.wfps;
        m->layerTemp[slot] = c.temp;
        m->layerTexture[slot] = c.texture;
        EXPECT_NEAR(m->DecompositionRateFactor(slot, 3), c.expected, 1e-5f * std::max(c.expected, 1e-3f))
            << c.offset << " " << c.wfps << " " << c.temp << " " << c.texture;
        EXPECT_GE(m->layerWfps[slot], 1e-5f);
    }
}

// ---- Litter -------------------------------------------------------------------

TEST(Decomposition, LabileLitterScaledDownByScarceMineralN) {
    // Layer 5 lies below the near-surface zone (0.15 / 0.05 = 3 layers).
    // r = 0.148 x 1 x 0.02 = 0.00296; D = 2.96, A = 1.9832 of 1000 kg C at
    // C/N 100: net N (4.9432 / 100 - 1.9832 / 10) = -0.148888.
    auto m = NewProfile(6);
    m->cnLabileLitter = 100.0f;
    m->layerLabileLitterC[5] = 1000.0f;
    m->layerLabileMicrobeC[5] = 0.0f;
    m->layerResistantMicrobeC[5] = 0.0f;
    m->layerNO3[5] = 0.06f;
    m->layerNH4[5] = 0.04f;
    const float scale = 0.1f / 0.148888f;
    const float decomposed = m->DecomposeLabileLitter(5, 1.0f, 0.02f, 1.0f);
    EXPECT_NEAR(decomposed, 2.96f * scale, 1e-5f);
    EXPECT_EQ(m->layerNO3[5], 0.0f);
    EXPECT_EQ(m->layerNH4[5], 0.0f);
    EXPECT_NEAR(m->layerLabileLitterC[5], 1000.0f - 4.9432f * scale, 1e-3f);
    EXPECT_NEAR(m->layerLabileMicrobeC[5], 0.9f * 1.9832f * scale, 1e-5f);
    EXPECT_NEAR(m->layerResistantMicrobeC[5], 0.1f * 1.9832f * scale, 1e-6f);
    EXPECT_NEAR(m->dayMineralizedC, 2.96f * scale, 1e-5f);
    EXPECT_NEAR(m->dayGrossMineralization, 0.0296f * scale, 1e-7f);
    EXPECT_NEAR(m->dayNAssimilation, 0.19832f * scale, 1e-6f);
}

TEST(Decomposition, LabileLitterNDemandPaidByNitrateAndAmmoniumInProportion) {
    auto m = NewProfile(6);
    m->cnLabileLitter = 100.0f;
    m->layerLabileLitterC[5] = 1000.0f;
    m->layerNO3[5] = 0.3f;
    m->layerNH4[5] = 0.2f;
    EXPECT_NEAR(m->DecomposeLabileLitter(5, 1.0f, 0.02f, 1.0f), 2.96f, 1e-5f);
    EXPECT_NEAR(m->layerNO3[5], 0.3f - 0.6f * 0.148888f, 1e-6f);
    EXPECT_NEAR(m->layerNH4[5], 0.2f - 0.4f * 0.148888f, 1e-6f);
}

TEST(Decomposition, ResistantLitterNDemandComesFromAmmoniumFirst) {
    // r = 0.04 x 1 x 0.02 = 0.0008; D = 0.8, A = 0.536 of 1000 kg C at C/N 100:
    // net N = 1.336 / 100 - 0.536 / 10 = -0.04024. NH4 pays 0.03, NO3 the rest.
    auto m = NewProfile(6);
    m->dayTMean = 0.0f;
    m->layerResistantLitterC[5] = 1000.0f;
    m->layerDOC[5] = 0.0f;
    m->layerNO3[5] = 1.0f;
    m->layerNH4[5] = 0.03f;
    m->DecomposeResistantLitter(5, 6, 1.0f, 0.02f, 1.0f, 0.25f, 0.5f);
    EXPECT_NEAR(m->layerResistantLitterC[5], 1000.0f - 1.336f, 1e-3f);
    EXPECT_NEAR(m->layerNH4[5], 0.0f, 1e-7f);
    EXPECT_NEAR(m->layerNO3[5], 1.0f - 0.01024f, 1e-6f);
    // The day's DOC collects all three litter pools.
    EXPECT_NEAR(m->layerDOC[5], 0.25f + 0.5f + 0.8f, 1e-5f);
    EXPECT_NEAR(m->dayDOCProduced, 1.55f, 1e-5f);
}

TEST(Decomposition, LitterNeverTakesMoreThanThePool) {
    // A rate of 1 would take 1.67 times the pool; the decomposed and
    // assimilated parts together take exactly the pool.
    auto m = NewProfile(2);
    m->wetEvent = 1;
    m->layerVeryLabileLitterC[1] = 60.0f;
    m->layerNH4[1] = 100.0f;
    const float decomposed = m->DecomposeVeryLabileLitter(1, 1.0f, 0.024f, 10.0f);
    EXPECT_NEAR(decomposed, 60.0f / 1.67f, 1e-4f);
    EXPECT_NEAR(m->layerVeryLabileLitterC[1], 0.0f, 1e-4f);
    EXPECT_GE(m->layerVeryLabileLitterC[1], 0.0f);
}

TEST(Decomposition, WetEventMultipliesLitterRatesByTen) {
    // 0.5 x 0.5 x 0.02 = 0.005 on a dry day, 0.05 on a wet one.
    for (const int wet : {0, 1}) {
        auto m = NewProfile(2);
        m->wetEvent = wet;
        m->layerVeryLabileLitterC[2] = 100.0f;
        EXPECT_NEAR(m->DecomposeVeryLabileLitter(2, 0.5f, 0.02f, 1.0f), wet ? 5.0f : 0.5f, 1e-5f);
    }
}

TEST(Decomposition, WetEventRelaxesPHTowardNeutral) {
    struct Case {
        int wet;
        float expected;
    };
    for (const Case c : {Case{0, 5.5f}, Case{1, 6.0f}}) {
        auto m = NewProfile(3);
        m->wetEvent = c.wet;
        m->layerPH[2] = 5.0f;
        m->layerSoilPH[2] = 6.0f;
        m->layerUrea[2] = 0.0f;
        RunProfileDay(*m);
        EXPECT_NEAR(m->layerPH[2], c.expected, 1e-6f) << c.wet;
    }
}

TEST(Decomposition, NearSurfaceLabileLitterFeedsMicrobesAndRespiration) {
    // Layer 1 of 0.05 m lies in the top 0.15 m: after the main step, 1 % x D_f
    // of the pool is taken; at C/N 25 the microbes keep 10 / 25 of it.
    auto m = NewProfile(4);
    m->layerLabileLitterC[1] = 1000.0f;
    m->layerNH4[1] = 10.0f;
    m->DecomposeLabileLitter(1, 1.0f, 0.0f, 1.0f);  // no main decay with R = 0
    EXPECT_NEAR(m->layerLabileLitterC[1], 990.0f, 1e-3f);
    EXPECT_NEAR(m->layerCO2[1], 6.0f, 1e-4f);
    EXPECT_NEAR(m->layerLabileMicrobeC[1], 150.0f + 0.9f * 4.0f, 1e-4f);
    EXPECT_NEAR(m->dayNAssimilation, 0.4f, 1e-6f);
    EXPECT_NEAR(m->dayMineralizedC, 6.0f, 1e-4f);
}

// ---- Microbes, humads, humus ----------------------------------------------------

TEST(Decomposition, MicrobialTurnover) {
    // base = 1 x 0.02 x 1 x 0.7 = 0.014; d1 = 1.68, d2 = 0.056, d = 1.736;
    // reused 0.3472, to resistant humads 0.3472, dissolved 1.0416.
    auto m = NewProfile(3);
    m->layerLabileMicrobeC[2] = 1000.0f;
    m->layerResistantMicrobeC[2] = 100.0f;
    m->layerResistantHumadsC[2] = 500.0f;
    m->layerDOC[2] = 0.0f;
    m->layerNH4[2] = 1.0f;
    m->TurnOverMicrobes(2, 3, 1.0f, 0.02f, 1.0f);
    EXPECT_NEAR(m->layerLabileMicrobeC[2], 1000.0f - 1.68f + 0.9f * 0.3472f, 1e-3f);
    EXPECT_NEAR(m->layerResistantMicrobeC[2], 100.0f - 0.056f + 0.1f * 0.3472f, 1e-4f);
    EXPECT_NEAR(m->layerResistantHumadsC[2], 500.3472f, 1e-3f);
    EXPECT_NEAR(m->layerDOC[2], 1.0416f, 1e-5f);
    EXPECT_NEAR(m->layerNH4[2], 1.0f + 0.10416f, 1e-5f);
    EXPECT_NEAR(m->dayDOCProduced, 1.0416f, 1e-5f);
    EXPECT_NEAR(m->dayNAssimilation, 0.03472f, 1e-6f);
    EXPECT_NEAR(m->dayGrossMineralization, 0.10416f, 1e-6f);
}

TEST(Decomposition, HumadsSplitToDocMicrobesAndHumus) {
    // k_clay = 0.5 x 0.2^-0.471 = 1.06705; base = 0.8 x 0.02 x k = 0.0170728.
    auto m = NewProfile(3);
    m->layerResistantHumadsC[1] = 10000.0f;
    m->layerLabileHumadsC[1] = 1000.0f;
    m->layerLabileMicrobeC[1] = 0.0f;
    m->layerResistantMicrobeC[1] = 0.0f;
    m->layerHumusC[1] = 0.0f;
    m->layerDOC[1] = 0.0f;
    m->layerOrganicP[1] = 100.0f;
    m->layerLabileP[1] = 0.0f;
    m->layerNH4[1] = 5.0f;
    m->DecomposeHumads(1, 3, 1.0f, 0.02f, 1.0f, 0.5f, 0.01f);
    const float resistantLost = 1.707280f;
    const float labileLost = 8.536402f;
    EXPECT_NEAR(m->layerResistantHumadsC[1], 10000.0f - resistantLost, 1e-3f);
    EXPECT_NEAR(m->layerLabileHumadsC[1], 1000.0f - labileLost, 1e-3f);
    EXPECT_NEAR(m->layerDOC[1], 5.804753f, 1e-4f);
    EXPECT_NEAR(m->layerLabileMicrobeC[1] + m->layerResistantMicrobeC[1], 1.621916f, 1e-4f);
    EXPECT_NEAR(m->layerHumusC[1], 2.817013f, 1e-4f);
    EXPECT_NEAR(m->layerOrganicP[1], 100.0f - 0.0170728f, 1e-4f);
    EXPECT_NEAR(m->layerLabileP[1], 0.0170728f, 1e-6f);
    // All ratios 10: the C leaving as DOC frees its N as NH4.
    EXPECT_NEAR(m->layerNH4[1], 5.0f + 0.5804753f, 1e-4f);
    EXPECT_NEAR(m->dayGrossMineralization, 0.5804753f, 1e-5f);
}

TEST(Decomposition, LagoonHumadsGoAtOnce) {
    auto m = NewProfile(3);
    const int lagoon = 3 + 5;
    m->layerResistantHumadsC[lagoon] = 200.0f;
    m->layerLabileHumadsC[lagoon] = 100.0f;
    m->DecomposeHumads(lagoon, 3, 0.05f, 0.02f, 1.0f, 1.0f, 1.0f);
    EXPECT_EQ(m->layerResistantHumadsC[lagoon], 0.0f);
    EXPECT_EQ(m->layerLabileHumadsC[lagoon], 0.0f);
    EXPECT_NEAR(m->layerDOC[lagoon], 0.4f * 200.0f + 0.6f * 100.0f, 1e-4f);
    EXPECT_EQ(m->dayDOCProduced, 0.0f);  // compartments add nothing to the soil's day values
}

TEST(Decomposition, HumusByDepthAndTemperature) {
    // (5000 x 1.2e-6 - 0.0013) x 0.02 x (T / 25) x depth term, in layers of
    // the reference thickness 0.02 m.
    struct Case {
        float bottom;
        float temp;
        float humus;
        float lost;
    };
    const Case cases[] = {
        {0.05f, 20.0f, 5000.0f, 5000.0f * 0.0047f * 0.02f * 0.8f},
        {0.10f, 20.0f, 5000.0f, 5000.0f * 0.0047f * 0.02f * 0.8f * 0.1f},
        {0.05f, 30.0f, 5000.0f, 5000.0f * 0.0047f * 0.02f},
        {0.05f, 20.0f, 1000.0f, 0.0f},  // below the open threshold
    };
    for (const Case& c : cases) {
        auto m = NewProfile(3, 0.02f);
        m->layerBottomDepth[2] = c.bottom;
        m->layerTemp[2] = c.temp;
        m->layerHumusC[2] = c.humus;
        m->layerDOC[2] = 0.0f;
        m->layerNH4[2] = 0.0f;
        m->DecomposeHumus(2, 3, 1.0f, 0.02f, 1.0f);
        EXPECT_NEAR(m->layerHumusC[2], c.humus - c.lost, 1e-3f) << c.bottom << " " << c.temp;
        EXPECT_NEAR(m->layerDOC[2], c.lost, 1e-5f);
        EXPECT_NEAR(m->layerNH4[2], c.lost / 10.0f, 1e-6f);
    }
    auto m = NewProfile(3, 0.02f);
    m->layerHumusC[2] = -3.0f;
    m->layerDOC[2] = 0.0f;
    m->DecomposeHumus(2, 3, 1.0f, 0.02f, 1.0f);
    EXPECT_EQ(m->layerHumusC[2], 0.0f);
    EXPECT_EQ(m->layerDOC[2], 0.0f);
}

TEST(Decomposition, HumusThresholdIsPerThickness) {
    // The same soil (250000 kg C/ha per m of humus) laid out in layers of
    // 0.008, 0.02 and 0.05 m loses the same share of its humus a day: the
    // open threshold of 0.0013 / 1.2e-6 kg C/ha holds for 0.02 m and scales
    // with the thickness. Rate (5000 x 1.2e-6 - 0.0013) x 0.02 x 0.8.
    const float share = 0.0047f * 0.02f * 0.8f;
    for (const float thickness : {0.008f, 0.02f, 0.05f}) {
        auto m = NewProfile(3, thickness);
        const float humus = 250000.0f * thickness;
        m->layerBottomDepth[2] = 0.05f;
        m->layerTemp[2] = 20.0f;
        m->layerHumusC[2] = humus;
        m->DecomposeHumus(2, 3, 1.0f, 0.02f, 1.0f);
        EXPECT_NEAR((humus - m->layerHumusC[2]) / humus, share, 1e-7f) << thickness;
    }
    // A manure compartment has no soil thickness: its threshold stays an
    // amount (clay 0.01, bottom 0.01 m).
    auto m = NewProfile(3, 0.008f);
    const int compost = 3 + 4;
    m->layerDepth[compost] = 0.008f;
    m->layerTemp[compost] = 25.0f;
    m->layerHumusC[compost] = 1000.0f;
    m->DecomposeHumus(compost, 3, 1.0f, 0.02f, 1.0f);
    EXPECT_EQ(m->layerHumusC[compost], 1000.0f);  // below the threshold as an amount
}

TEST(Decomposition, RainResetsMicrobesToOnePercent) {
    auto m = NewProfile(2);
    m->rainHours = 3.0f;
    m->layerLabileMicrobeC[1] = 50.0f;
    m->layerResistantMicrobeC[1] = 50.0f;
    m->layerLabileHumadsC[1] = 300.0f;
    m->layerResistantHumadsC[1] = 600.0f;
    m->layerNO2[1] = 0.4f;
    m->layerNO3[1] = 1.0f;
    m->RebalanceMicrobialBiomass(1);
    EXPECT_NEAR(m->layerLabileMicrobeC[1], 9.0f, 1e-4f);
    EXPECT_NEAR(m->layerResistantMicrobeC[1], 1.0f, 1e-5f);
    EXPECT_NEAR(m->layerLabileHumadsC[1], 330.0f, 1e-3f);
    EXPECT_NEAR(m->layerResistantHumadsC[1], 660.0f, 1e-3f);
    EXPECT_EQ(m->layerNO2[1], 0.0f);
    EXPECT_NEAR(m->layerNO3[1], 1.4f, 1e-6f);
}

TEST(Decomposition, RainResetKeepsNitrogenWhenTheRatiosDiffer) {
    // Microbes C/N 8, humads 12 and 15: moving C between them frees or binds
    // N, which the mineral N gives or takes.
    struct Case {
        const char* name;
        float microbes;  // half labile, half resistant
        float nh4;
        float nh4After, no3After;
    };
    const Case cases[] = {
        // 100 microbes and 900 humads: N 12.5 + 25 + 40 = 77.5 becomes 1.25 + 27.5 + 44 = 72.75.
        {"microbes shrink and free N", 100.0f, 2.0f, 6.75f, 1.0f},
        // 2 microbes and 900 humads: N 65.25 becomes 1.1275 + 24.805 + 39.688 = 65.6205.
        {"microbes grow and bind N", 2.0f, 2.0f, 1.6295f, 1.0f},
        {"ammonium short: nitrate pays the rest", 2.0f, 0.1f, 0.0f, 0.7295f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile(1);
        m->cnMicrobe = 8.0f;
        m->cnHumads = 12.0f;
        m->cnResistantHumads = 15.0f;
        m->rainHours = 3.0f;
        m->layerLabileMicrobeC[1] = 0.5f * c.microbes;
        m->layerResistantMicrobeC[1] = 0.5f * c.microbes;
        m->layerLabileHumadsC[1] = 300.0f;
        m->layerResistantHumadsC[1] = 600.0f;
        m->layerNH4[1] = c.nh4;
        m->layerNO3[1] = 1.0f;
        m->layerNO2[1] = 0.0f;
        const double before = LayerNitrogen(*m, 1);
        m->RebalanceMicrobialBiomass(1);
        EXPECT_NEAR(m->layerNH4[1], c.nh4After, 2e-4f) << c.name;
        EXPECT_NEAR(m->layerNO3[1], c.no3After, 2e-4f) << c.name;
        EXPECT_NEAR(LayerNitrogen(*m, 1), before, 1e-4) << c.name;
    }
}

// ---- Urea, NH4/NH3, clay NH4 ------------------------------------------------------

TEST(Decomposition, UreaHydrolysisRaisesPH) {
    // 0.5 degrees: 0.02 x 0.5 x 10 = 0.1 of 14 kg N in 250000 litres.
    auto m = NewProfile(3);
    m->layerTemp[2] = 0.5f;
    m->layerPH[2] = 7.0f;
    m->layerUrea[2] = 14.0f;
    m->layerNH4[2] = 0.0f;
    m->HydrolyseUrea(2, 3);
    EXPECT_NEAR(m->layerUrea[2], 12.6f, 1e-5f);
    EXPECT_NEAR(m->layerNH4[2], 1.4f, 1e-5f);
    EXPECT_NEAR(m->layerPH[2], 9.002445f, 1e-4f);
}

TEST(Decomposition, UreaHydrolysisNearPH11StaysAt11) {
    auto m = NewProfile(3);
    m->layerPH[2] = 10.99f;
    m->layerUrea[2] = 100.0f;
    m->HydrolyseUrea(2, 3);
    EXPECT_FLOAT_EQ(m->layerPH[2], 11.0f);
    EXPECT_FLOAT_EQ(m->layerUrea[2], 0.0f);  // 0.05 x 20 x 10 > 1
}

TEST(Decomposition, UreaRuleOfACompartmentFollowsItsFlushingFlag) {
    // At 0 degrees the soil rule hydrolyses nothing; the second rule 0.2 x 10.
    for (const int flag : {0, 1}) {
        auto m = NewProfile(3);
        facilityState.flushingLiquid[4] = flag;
        m->layerTemp[7] = 0.0f;
        m->layerWfps[7] = 0.5f;
        m->layerDepth[7] = 0.5f;
        m->layerPH[7] = 7.0f;
        m->layerUrea[7] = 10.0f;
        m->HydrolyseUrea(7, 3);
        EXPECT_FLOAT_EQ(m->layerUrea[7], flag == 0 ? 10.0f : 0.0f) << flag;
    }
    facilityState.flushingLiquid[4] = 0;
}

TEST(Decomposition, AmmoniumAmmoniaSplitByPH) {
    struct Case {
        float pH;
        float nh4;
        float nh3;
        float ammoniumShare;
    };
    const Case cases[] = {
        {7.0f, 10.0f, 0.0f, 0.99583f},
        {8.0f, 60.0f, 40.0f, 0.959809f},
        {7.0f, 0.0f, 10.0f, 0.99583f},  // an empty NH4 pool still keeps the N
    };
    for (const Case& c : cases) {
        auto m = NewProfile(3);
        m->layerPH[1] = c.pH;
        m->layerNH4[1] = c.nh4;
        m->layerNH3Pool[1] = c.nh3;
        m->AmmoniumAmmoniaEquilibrium(1);
        const float total = c.nh4 + c.nh3;
        EXPECT_NEAR(m->layerNH4[1], total * c.ammoniumShare, 1e-4f) << c.pH;
        EXPECT_NEAR(m->layerNH3Pool[1], total * (1.0f - c.ammoniumShare), 1e-4f) << c.pH;
    }
}

TEST(Decomposition, ClayHoldsAmmoniumBetweenItsLevels) {
    // Layer 1: floor 0.5 x 10, cap 0.5 x 100; clay 0.2 holds q = 0.77185.
    struct Case {
        float nh4;
        float exch;
        float nh4After;
        float exchAfter;
    };
    const Case cases[] = {
        {20.0f, 8.0f, 5.247451f, 22.752549f},
        {100.0f, 0.0f, 50.0f, 50.0f},  // held above the cap returns to NH4
    };
    for (const Case& c : cases) {
        auto m = NewProfile(3);
        m->clayNH4Floor = 10.0f;
        m->clayNH4Cap = 100.0f;
        m->layerNH4[1] = c.nh4;
        m->layerExchNH4[1] = c.exch;
        m->ExchangeClayAmmonium(1);
        EXPECT_NEAR(m->layerNH4[1], c.nh4After, 1e-4f) << c.nh4;
        EXPECT_NEAR(m->layerExchNH4[1], c.exchAfter, 1e-4f) << c.nh4;
    }
}

// ---- Mixing, DOC, P -----------------------------------------------------------------

TEST(Decomposition, LitterMixesDownWithinTheTopLayersOnly) {
    auto m = NewProfile(6);  // 0.2 / 0.05 = 4: layers 1 to 3 mix
    m->layerVeryLabileLitterC[1] = 1000.0f;
    m->layerVeryLabileLitterC[2] = 10.0f;
    m->layerLabileLitterC[1] = 5.0f;  // not above the next layer's
    m->MixLitterDownward(1, 6);
    EXPECT_NEAR(m->layerVeryLabileLitterC[1], 999.9f, 1e-3f);
    EXPECT_NEAR(m->layerVeryLabileLitterC[2], 10.1f, 1e-4f);
    EXPECT_EQ(m->layerLabileLitterC[1], 5.0f);
    m->layerVeryLabileLitterC[4] = 1000.0f;
    m->MixLitterDownward(4, 6);
    EXPECT_EQ(m->layerVeryLabileLitterC[5], 50.0f);

    // The bottom layer never mixes into the house compartment below it.
    auto shallow = NewProfile(2, 0.01f);
    shallow->layerVeryLabileLitterC[2] = 1000.0f;
    shallow->MixLitterDownward(2, 2);
    EXPECT_EQ(shallow->layerVeryLabileLitterC[3], 0.0f);
    EXPECT_EQ(shallow->layerVeryLabileLitterC[2], 1000.0f);
}

TEST(Decomposition, DocRespirationInSoilAndCompartments) {
    struct Case {
        int offset;
        float temp;
        float doc;
        float microbes;
        float tillage;
        float respired;
    };
    const Case cases[] = {
        {0, 30.0f, 450.0f, 0.0f, 1.0f, 56.54475f},  // soil: wfps 0.8, clay 0.1, O2 0.0003125
        {0, 20.0f, 1.0f, 0.0f, 1.0f, 0.1f},         // soil floor rate 0.1
        {4, 20.0f, 30.0f, 500.0f, 1.0f, 5.0f},      // compost: 1/3 x 1/2
        {4, 20.0f, 30.0f, 500.0f, 2.0f, 20.0f},     // stirred: four times
        {6, 20.0f, 30.0f, 500.0f, 1.0f, 0.0f},      // digester respires nothing here
    };
    for (const Case& c : cases) {
        auto m = NewProfile(3);
        const int slot = c.offset == 0 ? 2 : 3 + c.offset;
        m->layerTemp[slot] = c.temp;
        m->layerWfps[slot] = 0.8f;
        m->layerClay[slot] = 0.1f;
        m->layerO2Hour[slot] = 0.0003125f;
        m->layerDOC[slot] = c.doc;
        if (c.offset != 0) {
            m->layerLabileMicrobeC[slot] = 0.9f * c.microbes;
            m->layerResistantMicrobeC[slot] = 0.1f * c.microbes;
        }
        m->RespireDissolvedOrganicC(slot, 3, c.tillage);
        EXPECT_NEAR(m->layerCO2[slot], c.respired, 1e-4f * std::max(c.respired, 1.0f)) << c.offset;
        EXPECT_NEAR(m->layerDOC[slot], c.doc - c.respired, 1e-3f) << c.offset;
        EXPECT_NEAR(m->dayDOCConsumed, c.offset == 0 ? c.respired : 0.0f, 1e-3f) << c.offset;
    }
}

TEST(Decomposition, YoungLagoonDissolvesHumadsAndRespiresByAge) {
    auto m = NewProfile(3);
    const int lagoon = 8;
    facilityState.lagoonAge = 10.0f;
    m->layerTemp[lagoon] = 20.0f;
    m->layerLabileMicrobeC[lagoon] = 100.0f;
    m->layerResistantHumadsC[lagoon] = 800.0f;
    m->layerDOC[lagoon] = 100.0f;
    m->RespireDissolvedOrganicC(lagoon, 3, 1.0f);
    // 10 / 800 of the humads join the DOC, then 0.0092837 of it is respired.
    EXPECT_NEAR(m->layerResistantHumadsC[lagoon], 790.0f, 1e-3f);
    EXPECT_NEAR(m->layerNH4[lagoon], 1.0f, 1e-5f);
    EXPECT_NEAR(m->layerCO2[lagoon], 1.021211f, 1e-4f);
    facilityState.lagoonAge = 0.0f;
}

TEST(Decomposition, PhosphorusSplitsBetweenSolutionAndSorption) {
    struct Case {
        float labile;
        float sorbed;
        float labileAfter;
        float sorbedAfter;
    };
    const Case cases[] = {
        {2.0f, 0.0f, 0.00875274f, 1.9912473f},
        {0.0f, 10.0f, 0.0220392f, 9.9779608f},  // empty solution refills from the sorbed P
        {0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile(1);
        m->layerDepth[1] = 0.1f;
        m->layerPorosity[1] = 0.5f;
        m->layerWfps[1] = 0.4f;
        m->layerSoilMass[1] = 1.3e6f;
        m->layerLabileP[1] = c.labile;
        m->layerSorbedP[1] = c.sorbed;
        m->PhosphorusSorption(1);
        EXPECT_NEAR(m->layerLabileP[1], c.labileAfter, 1e-6f) << c.labile << " " << c.sorbed;
        EXPECT_NEAR(m->layerSorbedP[1], c.sorbedAfter, 1e-5f) << c.labile << " " << c.sorbed;
    }
}

TEST(Decomposition, LayerPoolsRenewSocContentAndFieldCapacity) {
    struct Case {
        float humus;   // the only organic C of the layer
        float capacity;
    };
    // content 0.02 keeps 0.4; 0.01 gives 0.4 - 0.01 x 2.9 / 0.5 = 0.342; 0.0 is held at the wilting point.
    for (const Case c : {Case{13000.0f, 0.4f}, Case{6500.0f, 0.342f}, Case{0.0f, 0.3f}}) {
        auto m = NewProfile(2);
        for (float* pool : {m->layerVeryLabileLitterC, m->layerLabileLitterC, m->layerResistantLitterC,
                            m->layerLabileMicrobeC, m->layerResistantMicrobeC, m->layerLabileHumadsC,
                            m->layerResistantHumadsC, m->layerDOC}) {
            pool[1] = 0.0f;
        }
        m->layerHumusC[1] = c.humus;
        m->layerPorosity[1] = 0.5f;
        m->layerWiltingPoint[1] = 0.3f;
        m->layerSoilMass[1] = 650000.0f;
        m->SumLayerPools(1, 2, m->profileNO3, m->profileNH4, m->profileNH3, m->profileNO2, m->profileUrea,
                         m->profileNO, m->profileN2O, m->profileN2);
        EXPECT_NEAR(m->layerSOCContent[1], c.humus / 650000.0f, 1e-9f);
        EXPECT_NEAR(m->layerFieldCapacity[1], c.capacity, 1e-5f) << c.humus;
    }
}

TEST(Decomposition, LastDayAddsSoilPAndLastLayerSetsCropTotals) {
    auto m = NewProfile(2);
    m->julianDay = 365;
    m->cropCount = 2;
    m->cropGrainC[1] = 100.0f;
    m->cropGrainC[2] = 50.0f;
    m->cropRootC[2] = 30.0f;
    RunProfileDay(*m);
    EXPECT_NEAR(m->endSoilP, 2.0f * (50.0f + 30.0f + 2.0f), 1e-3f);
    EXPECT_FLOAT_EQ(m->yrEndGrainC, 150.0f);
    EXPECT_FLOAT_EQ(m->yrEndRootC, 30.0f);
}

TEST(Decomposition, RunoffTakesNitrateFromTheSlot) {
    struct Case {
        float runoff;
        float lost;
    };
    for (const Case c : {Case{0.05f, 5.0f}, Case{2.0f, 90.0f}}) {
        auto m = NewProfile(3);
        const int slot = 3 + 2;  // a compartment with nothing else in it
        m->layerNO3[slot] = 100.0f;
        m->dayRunoff = c.runoff;
        m->DecomposeLayers(slot, 3, 1.0f, 0, m->profileNO3, m->profileNH4, m->profileNH3, m->profileNO2,
                           m->profileUrea, m->profileNO, m->profileN2O, m->profileN2);
        EXPECT_NEAR(m->layerNO3[slot], 100.0f - c.lost, 1e-4f) << c.runoff;
        EXPECT_NEAR(m->dayIonRunoff, c.lost, 1e-4f) << c.runoff;
    }
}

// ---- A compartment slot -------------------------------------------------------------

TEST(Decomposition, CompostSlotLosesHandComputedNH3) {
    // Compost slot n+4 with 100 kg NH4 at pH 8 and 20 degrees: the NH4/NH3
    // split leaves 4.019077 as NH3; r = 0.075 x 20 x 2 / 5 = 0.6, and the
    // loss is (1 - 0.6 + 0.2) x 0.6 x 4.019077 x 0.1. The rest returns to NH4.
    auto m = NewProfile(10);
    const int compost = 14;
    facilityState.floorVisitCount = 60;
    facilityState.compostNH3 = 0.0f;
    m->julianDay = 100;
    m->dayWindSpeed = 2.0f;
    m->layerTemp[compost] = 20.0f;
    m->layerWfps[compost] = 0.6f;
    m->layerDepth[compost] = 1.0f;
    m->layerPH[compost] = 8.0f;
    m->layerNH4[compost] = 100.0f;
    const float soilNH4 = m->layerNH4[1];
    m->DecomposeLayers(compost, 10, 1.0f, 0, m->profileNO3, m->profileNH4, m->profileNH3, m->profileNO2,
                       m->profileUrea, m->profileNO, m->profileN2O, m->profileN2);
    const float lost = 0.6f * 0.6f * 4.019077f * 0.1f;
    EXPECT_NEAR(facilityState.compostNH3, lost, 1e-5f);
    EXPECT_NEAR(m->layerNH4[compost], 100.0f - lost, 1e-4f);
    EXPECT_EQ(m->layerNH3Pool[compost], 0.0f);
    EXPECT_FLOAT_EQ(m->layerClay[compost], 0.01f);
    EXPECT_FLOAT_EQ(m->layerSoilPH[compost], 8.0f);
    // Nothing of the soil moves and no profile sum is built.
    EXPECT_EQ(m->layerNH4[1], soilNH4);
    EXPECT_EQ(m->soilHumusC, 0.0f);
    EXPECT_EQ(m->profileNH4, 0.0f);
    EXPECT_EQ(m->dayNH3FluxSoil, 0.0f);
    facilityState.floorVisitCount = 0;
    facilityState.compostNH3 = 0.0f;
}

// ---- Surface stubble ------------------------------------------------------------------

TEST(Decomposition, StubbleFeedsMicrobesOrMovesWholeIntoOrganicSoils) {
    auto m = NewProfile(2);
    m->layerTexture[1] = 3;
    m->dayTMean = 10.0f;
    m->stubbleC[0] = 100.0f;
    m->stubbleC[1] = 200.0f;
    m->stubbleC[2] = 300.0f;
    m->DecomposeStubble(1.0f);
    // 0.5 % of 600 kg C: N at C/N 100 carries 0.3 kg microbial C, the rest is respired.
    EXPECT_NEAR(m->stubbleC[0] + m->stubbleC[1] + m->stubbleC[2], 597.0f, 1e-3f);
    EXPECT_NEAR(m->layerLabileMicrobeC[1] + m->layerResistantMicrobeC[1], 170.3f, 1e-3f);
    EXPECT_NEAR(m->layerCO2[1], 2.7f, 1e-4f);

    m->wetEvent = 1;
    m->DecomposeStubble(1.0f);
    EXPECT_NEAR(m->layerCO2[1], 2.7f, 1e-4f);

    auto peat = NewProfile(2);
    peat->layerTexture[1] = 13;
    peat->stubbleC[0] = 10.0f;
    peat->stubbleC[1] = 20.0f;
    peat->stubbleC[2] = 30.0f;
    peat->DecomposeStubble(1.0f);
    EXPECT_FLOAT_EQ(peat->layerVeryLabileLitterC[1], 60.0f);
    EXPECT_FLOAT_EQ(peat->layerLabileLitterC[1], 420.0f);
    EXPECT_FLOAT_EQ(peat->layerResistantLitterC[1], 830.0f);
    EXPECT_EQ(peat->stubbleC[0] + peat->stubbleC[1] + peat->stubbleC[2], 0.0f);
}

// The kept powers of the decomposition steps must be exactly the ones PowF
// gives, whatever the slot saw before: a changed base or exponent, the two
// zeros (whose powers differ in sign), NaN, and slots outside the table.
TEST(SlotPower, GivesPowFBitForBitWhateverTheSlotSawBefore) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Call {
        int slot;
        float base, exponent;
    };
    const Call calls[] = {
        {1, 0.3f, -0.471f}, {1, 0.3f, -0.471f},  {1, 0.31f, -0.471f}, {1, 0.31f, 1.1f},  {2, 0.3f, -0.471f},
        {2, 10.0f, -1.2f},  {2, 10.0f, -1.3f},   {3, 0.0f, -1.0f},    {3, -0.0f, -1.0f}, {3, 0.0f, -1.0f},
        {4, nan, 2.0f},     {4, nan, 0.0f},      {4, -2.0f, 0.5f},    {4, -2.0f, 3.0f},  {-1, 0.5f, 3.0f},
        {5, 0.5f, 3.0f},    {5, 0.5f, 3.0f},     {1, 0.3f, -0.471f},
    };
    vesk::SlotPower<6> power;
    vesk::SlotPower<6, double> doublePower;  // the soil evaporation keeps the double power
    for (const Call& c : calls) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " base " << c.base << " exponent " << c.exponent);
        const float want = static_cast<float>(PowF(c.base, c.exponent));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(power(c.slot, c.base, c.exponent)), std::bit_cast<std::uint32_t>(want));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(doublePower(c.slot, c.base, c.exponent)),
                  std::bit_cast<std::uint64_t>(PowF(c.base, c.exponent)));
    }
}

}  // namespace

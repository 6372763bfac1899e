#include <cmath>

#include <gtest/gtest.h>

#include "forest_model.h"
#include "soil_profile_fixture.h"

using vesk::forest::testing::BalanceAcross;
using vesk::forest::testing::MakeProfile;

namespace {

TEST(DecompositionFactor, FollowsTheUplandAndWetlandResponses) {
    struct Case {
        bool wetland;
        float temperature;
        float wfps;
        float ice;
        float rainHours;
        double factor;
    };
    // Hand-computed from the two responses: the upland's harmonic mean of
    // the logistic moisture (0.5 at 0.595) and the temperature response (1
    // at 34.15 degrees); the wetland's 2 fw fT (fT 1 at 37 degrees).
    const Case cases[] = {
        {false, 34.15f, 0.595f, 0.0f, 0.0f, 0.6666667},
        {false, 15.0f, 0.5f, 0.0f, 0.0f, 0.3175000},
        {false, 10.0f, 0.4f, 0.01f, 0.0f, 0.2714025},  // ice 0.01 m adds 0.2 to the moisture
        {false, 15.0f, 0.5f, 0.0f, 21.0f, 0.0019937},  // heavy rain
        {true, 37.0f, 0.5f, 0.0f, 0.0f, 1.8595500},
        {true, 10.0f, 0.9f, 0.0f, 0.0f, 0.0195240},
        {true, 5.0f, 0.05f, 0.0f, 0.0f, 1.1547577e-5},  // moisture held at 0.001
    };
    for (const Case& c : cases) {
        auto m = MakeProfile(1, 1);
        m->layerThickness[1] = 0.1f;
        m->porosity[1] = 0.5f;
        m->soilTemperature[1] = c.temperature;
        m->wfps[1] = c.wfps;
        m->iceContent[1] = c.ice;
        m->rainHours = c.rainHours;
        // The dispatcher sets the variant; its steps leave the
        // temperature, water and ice as they are.
        if (c.wetland) {
            m->DecomposeWetlandLayers();
        } else {
            m->DecomposeLayers();
        }
        const double factor = m->DecompositionFactor(1);
        EXPECT_NEAR(factor, c.factor, std::abs(c.factor) * 1e-5 + 1e-9)
            << (c.wetland ? "wetland " : "upland ") << c.temperature << " degrees, wfps " << c.wfps;
    }
}

TEST(LitterDecomposition, FeedsHumadsAmmoniumCO2AndDoc) {
    auto m = MakeProfile(1, 1);
    m->veryLabileLitter[1] = 1000.0f;
    m->labileHumads[1] = 0.0f;
    m->nh4[1] = 0.0f;
    m->doc[1] = 0.0f;
    m->layerCO2[1] = 0.0f;
    m->o2[1] = 0.198f;
    double decomposed = 0.0;
    double gain = 0.0;
    m->DecomposeVeryLabileLitter(1, decomposed, 0.5, 0.08, gain);
    // dC = 0.5 x 0.25 x 0.08 x 1000 = 10; N = 10 / 24; microbes keep 65 %
    // of it (with 8 times its carbon), 35 % becomes ammonium; the rest of
    // the carbon splits by o2 / (o2 + 0.112) into CO2 and DOC.
    EXPECT_DOUBLE_EQ(decomposed, 10.0);
    EXPECT_NEAR(gain, 2.1666667, 1e-6);
    EXPECT_NEAR(m->veryLabileLitter[1], 990.0f, 1e-4);
    EXPECT_NEAR(m->labileHumads[1], 2.1666667f, 1e-6);
    EXPECT_NEAR(m->nh4[1], 0.1458333f, 1e-6);
    EXPECT_NEAR(m->dayNH4Change, 0.1458333f, 1e-6);
    EXPECT_NEAR(m->dayMineralisation, 0.1458333f, 1e-6);
    EXPECT_NEAR(m->dayFloorMineralisation, 0.1458333f, 1e-6);
    EXPECT_NEAR(m->layerCO2[1], 5.0032258f, 1e-5);
    EXPECT_NEAR(m->doc[1], 2.8301075f, 1e-5);
}

TEST(PassiveHumads, TurnIntoHumusAndCO2AtTheClayRates) {
    auto m = MakeProfile(1, 1);
    m->passiveHumadsFast[1] = 320.0f;
    m->passiveHumadsSlow[1] = 1680.0f;
    m->humus[1] = 0.0f;
    m->nh4[1] = 1.0f;
    m->layerCO2[1] = 0.0f;
    // Clay 0.08: the clay factor log10(0.14 / 0.08) + 1 = 1.24304.
    const double clayRate = std::log10(0.14 / 0.08) + 1.0;
    double released = 0.0;
    m->DecomposePassiveHumads(1, 0.4, 0.05, 0.01 * clayRate, 0.02 * clayRate, released);
    EXPECT_NEAR(m->passiveHumadsFast[1], 320.0 - 0.1591089, 1e-4);
    EXPECT_NEAR(m->passiveHumadsSlow[1], 1680.0 - 0.4176608, 1e-4);
    // The amounts are those the single-precision pools could take (their
    // rounding near 320 and 1680 is some 1e-5).
    EXPECT_NEAR(released, 0.5767697 / 12.0, 1e-5);
    EXPECT_NEAR(m->layerCO2[1], 0.3441931, 5e-5);
    EXPECT_NEAR(m->humus[1], 0.2325766, 5e-5);
    EXPECT_NEAR(m->layerCO2[1] + m->humus[1], 0.5767697, 5e-5);
    // The humus takes its nitrogen at 12.5 from what the humads released.
    EXPECT_NEAR(m->nh4[1], 1.0 + 0.0294580, 5e-6);

    // The wetland doubles both rates.
    auto w = MakeProfile(1, 1);
    w->passiveHumadsFast[1] = 320.0f;
    w->passiveHumadsSlow[1] = 1680.0f;
    w->DecomposeWetlandLayers();  // sets the wetland variant
    w->passiveHumadsFast[1] = 320.0f;
    w->passiveHumadsSlow[1] = 1680.0f;
    w->DecomposePassiveHumads(1, 0.4, 0.05, 0.01 * clayRate, 0.02 * clayRate, released);
    EXPECT_NEAR(w->passiveHumadsFast[1], 320.0 - 2.0 * 0.1591089, 1e-4);
}

TEST(Decomposition, PassiveRatesAndClayPoreFactorOfTheDispatcher) {
    struct Case {
        float clay;
        int upperstory;
        bool wetland;
        double clayRate;  // log10(0.14 / clay) + 1
        double poreScale;  // the evergreen types' (0.65 - clay) x 20 in the upland
    };
    const Case cases[] = {
        {0.14f, 4, false, 1.0, 1.0},
        {0.08f, 4, false, 1.2430380, 1.0},
        {0.14f, 11, false, 1.0, (0.65 - 0.14) * 20.0},
        {0.14f, 13, false, 1.0, (0.65 - 0.14) * 20.0},
        {0.14f, 11, true, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        auto m = MakeProfile(3, 1);
        m->clayFraction = c.clay;
        m->upperstoryType = c.upperstory;
        m->decompositionBoost = 3.0f;
        const int l = 2;
        const double fast = m->passiveHumadsFast[l];
        const double slow = m->passiveHumadsSlow[l];
        if (c.wetland) {
            m->DecomposeWetlandLayers();
        } else {
            m->DecomposeLayers();
        }
        const double factor = m->DecompositionFactor(l);
        const double clayPore = m->porosity[l] * 0.1 * 3.0 * c.poreScale;
        const double scale = c.wetland ? 2.0 : 1.0;
        const double lost = scale * factor * clayPore * (0.02 * c.clayRate * fast + 0.01 * c.clayRate * slow);
        EXPECT_NEAR(fast + slow - m->passiveHumads[l], lost, 1e-3 * lost + 1e-4)
            << "clay " << c.clay << ", type " << c.upperstory << (c.wetland ? ", wetland" : "");
    }
}

TEST(SplitHumads, AnUplandYearSharesTheTotalOutOnDayOne) {
    auto m = MakeProfile(1, 1);
    m->dayOfYear = 1;
    m->humads[1] = 1000.0f;
    m->microbialC[1] = 16.0f;
    m->microbialN[1] = 0.0f;
    m->SplitHumads(1);
    EXPECT_FLOAT_EQ(m->labileHumads[1], 180.0f);
    EXPECT_FLOAT_EQ(m->resistantHumads[1], 20.0f);
    EXPECT_FLOAT_EQ(m->passiveHumads[1], 800.0f);
    EXPECT_FLOAT_EQ(m->passiveHumadsFast[1], 128.0f);
    EXPECT_FLOAT_EQ(m->passiveHumadsSlow[1], 672.0f);
    EXPECT_FLOAT_EQ(m->microbialN[1], 2.0f);

    // Other days, and every wetland day, only share the passive humads
    // out again between their parts.
    m->dayOfYear = 2;
    m->passiveHumadsFast[1] = 50.0f;
    m->passiveHumadsSlow[1] = 50.0f;
    m->SplitHumads(1);
    EXPECT_FLOAT_EQ(m->labileHumads[1], 180.0f);
    EXPECT_FLOAT_EQ(m->passiveHumadsFast[1], 16.0f);
    EXPECT_FLOAT_EQ(m->passiveHumadsSlow[1], 84.0f);
    EXPECT_FLOAT_EQ(m->passiveHumads[1], 100.0f);
}

TEST(Microbes, HeavyRainStopsThemForTheDay) {
    auto m = MakeProfile(2, 1);
    m->rainHours = 21.0f;
    m->DecomposeLayers();
    for (int l = 1; l <= 2; ++l) EXPECT_FLOAT_EQ(m->microbialActivity[l], 1e-6f);
}

TEST(Microbes, WithoutDissolvedCarbonTheyNeitherTakeUpNorDie) {
    auto m = MakeProfile(1, 1);
    m->doc[1] = 0.0f;
    m->anaerobicDoc[1] = 0.0f;
    m->labileHumads[1] = 0.0f;
    m->resistantHumads[1] = 0.0f;
    const float carbon = m->microbialC[1];
    double released = 0.0;
    m->UpdateMicrobes(1, 0.0, 0.08, released);
    // No uptake and no death: only respiration (0 with a factor of 0).
    EXPECT_FLOAT_EQ(m->microbialC[1], carbon);
    EXPECT_FLOAT_EQ(m->labileHumads[1], 0.0f);
}

TEST(Microbes, FrostKillsAShareIntoDissolvedCarbonAndAnaerobicNitrate) {
    for (bool wetland : {false, true}) {
        auto m = MakeProfile(1, 1);
        m->soilTemperature[1] = -2.0f;
        m->doc[1] = 0.0f;  // no uptake, so only frost and decay act
        m->anaerobicFraction[1] = 0.25f;
        if (wetland) m->DecomposeWetlandLayers();
        m->doc[1] = 0.0f;
        m->anaerobicDoc[1] = 0.0f;
        m->anaerobicNO3[1] = 0.0f;
        double released = 0.0;
        m->UpdateMicrobes(1, 0.0, 0.08, released);
        // With a factor of 0 only frost changes the microbes and their
        // products: a share of each dissolves, the products' nitrogen at 8,
        // the microbes' at their own ratio going to the anaerobic nitrate.
        const double share = wetland ? 0.0125 : 0.00125;
        const double microbes = m->microbialC[1] / (1.0 - share);
        const double microbesN = m->microbialN[1] / (1.0 - share);
        const double products = (static_cast<double>(m->labileHumads[1]) + m->resistantHumads[1]) / (1.0 - share);
        const double dissolved = share * (microbes + products);
        EXPECT_NEAR(m->doc[1] + m->anaerobicDoc[1], dissolved, 1e-4) << (wetland ? "wetland" : "upland");
        EXPECT_NEAR(m->anaerobicDoc[1], 0.25 * dissolved, 1e-4);
        EXPECT_NEAR(m->anaerobicNO3[1], share * products / 8.0 + share * microbesN, 1e-5);
    }
}

// Whatever the state, the day's decomposition moves carbon and nitrogen
// between pools, CO2 and NH3 without making or losing any.
TEST(Decomposition, ConservesCarbonAndNitrogen) {
    struct Case {
        const char* name;
        bool wetland;
        float temperature;
        float wfps;
        float rainHours;
        int day;
        int upperstory;
        float boost;
    };
    const Case cases[] = {
        {"upland spring", false, 12.0f, 0.5f, 2.0f, 100, 4, 1.0f},
        {"upland day 1", false, 5.0f, 0.6f, 0.0f, 1, 4, 1.0f},
        {"upland hot and dry", false, 30.0f, 0.1f, 0.0f, 200, 4, 1.0f},
        {"upland frozen", false, -3.0f, 0.4f, 0.0f, 20, 4, 1.0f},
        {"upland heavy rain", false, 15.0f, 0.9f, 22.0f, 150, 4, 1.0f},
        {"upland evergreen after a cut", false, 20.0f, 0.5f, 0.0f, 180, 11, 3.0f},
        {"wetland summer", true, 20.0f, 0.95f, 5.0f, 200, 5, 1.0f},
        {"wetland frozen", true, -1.0f, 0.9f, 0.0f, 30, 5, 1.0f},
        {"wetland dry spell", true, 25.0f, 0.3f, 0.0f, 240, 5, 2.0f},
    };
    for (const Case& c : cases) {
        auto m = MakeProfile(8, 2);
        m->dayOfYear = c.day;
        m->upperstoryType = c.upperstory;
        m->decompositionBoost = c.boost;
        m->rainHours = c.rainHours;
        for (int l = 1; l <= 8; ++l) {
            m->soilTemperature[l] = c.temperature;
            m->wfps[l] = c.wfps;
            m->layerPH[l] = l % 2 == 0 ? 7.5f : 5.0f;  // some ammonia too
            m->nh3[l] = 0.2f;
        }
        // Day 1 shares each layer's humads out again; with the pools in the
        // shares it gives, the split itself changes nothing.
        if (c.day == 1) {
            for (int l = 1; l <= 8; ++l) {
                const float total = m->humads[l];
                m->labileHumads[l] = 0.18f * total;
                m->resistantHumads[l] = 0.02f * total;
                m->passiveHumads[l] = total - m->labileHumads[l] - m->resistantHumads[l];
                m->passiveHumadsFast[l] = 0.16f * m->passiveHumads[l];
                m->passiveHumadsSlow[l] = m->passiveHumads[l] - m->passiveHumadsFast[l];
            }
        }
        const auto change = BalanceAcross(*m, [&] {
            if (c.wetland) {
                m->DecomposeWetlandLayers();
            } else {
                m->DecomposeLayers();
            }
        });
        EXPECT_NEAR(change.carbon, 0.0, 0.02) << c.name;
        EXPECT_NEAR(change.nitrogen, 0.0, 0.002) << c.name;
        EXPECT_GT(m->layerCO2[1], 0.0f) << c.name;
    }
}

}  // namespace

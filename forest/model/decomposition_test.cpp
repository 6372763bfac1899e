#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include <gtest/gtest.h>

#include "forest_model.h"
#include "forest_test_support.h"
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

// A year that goes on from a year end keeps its humads' parts and its
// microbes' nitrogen on day 1: shared out again, the humads' nitrogen (C:N
// 8 for the labile and resistant parts, 12 for the passive) and the
// microbes' would change with nothing to give or take it.
TEST(SplitHumads, AYearGoingOnFromAYearEndKeepsItsPoolsAndTheirNitrogen) {
    auto m = MakeProfile(1, 1);
    m->dayOfYear = 1;
    m->soilPoolsCarried = true;
    m->labileHumads[1] = 90.0f;
    m->resistantHumads[1] = 10.0f;
    m->passiveHumads[1] = 900.0f;
    m->passiveHumadsFast[1] = 144.0f;
    m->passiveHumadsSlow[1] = 756.0f;
    m->humads[1] = 1000.0f;
    m->microbialC[1] = 16.0f;
    m->microbialN[1] = 2.9f;
    auto nitrogen = [&] {
        return (static_cast<double>(m->labileHumads[1]) + m->resistantHumads[1]) / m->microbeCN +
               static_cast<double>(m->passiveHumads[1]) / m->humadsCN + m->microbialN[1];
    };
    const double before = nitrogen();
    m->SplitHumads(1);
    EXPECT_FLOAT_EQ(m->labileHumads[1], 90.0f);
    EXPECT_FLOAT_EQ(m->resistantHumads[1], 10.0f);
    EXPECT_FLOAT_EQ(m->passiveHumads[1], 900.0f);
    EXPECT_FLOAT_EQ(m->passiveHumadsFast[1], 144.0f);
    EXPECT_FLOAT_EQ(m->passiveHumadsSlow[1], 756.0f);
    EXPECT_FLOAT_EQ(m->microbialN[1], 2.9f);
    EXPECT_NEAR(nitrogen(), before, 1e-5);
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

// Without very labile and labile litter to live on, the microbes that take
// up DOC die as fast as the death rule allows (all of them within the
// hour), but never below the 0.1 kg C/ha seed the floors keep: the seed is
// what survives, not carbon and nitrogen made anew every hour. Deep peat,
// humus under a few percent of humads, is such a layer.
TEST(Microbes, WithoutFreshLitterTheSeedSurvivesAndNothingIsMade) {
    for (bool wetland : {false, true}) {
        auto m = MakeProfile(4, 4);
        m->dayOfYear = 200;
        for (int l = 1; l <= 4; ++l) {
            m->veryLabileLitter[l] = 0.0f;
            m->labileLitter[l] = 0.0f;
            m->resistantLitter[l] = 0.0f;
            m->soilTemperature[l] = 15.0f;
            m->wfps[l] = 0.95f;
            m->microbialActivity[l] = 0.05f;
            m->microbialC[l] = l == 4 ? 0.1f : 5.0f;  // the last layer at the seed already
            m->microbialN[l] = m->microbialC[l] / 8.0f;
        }
        const char* variant = wetland ? "wetland" : "upland";
        for (int day = 0; day < 5; ++day) {
            const auto change = BalanceAcross(*m, [&] {
                if (wetland) {
                    m->DecomposeWetlandLayers();
                } else {
                    m->DecomposeLayers();
                }
            });
            EXPECT_NEAR(change.carbon, 0.0, 0.01) << variant << ", day " << day;
            EXPECT_NEAR(change.nitrogen, 0.0, 0.002) << variant << ", day " << day;
        }
        for (int l = 1; l <= 4; ++l) {
            EXPECT_GE(m->microbialC[l], 0.0999f) << variant << ", layer " << l;
            EXPECT_GT(m->microbialN[l], 0.0f) << variant << ", layer " << l;
        }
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

namespace {

// A profile of n layers whose pools, water and temperatures come from
// `seed`: mostly ordinary amounts, with the branches' edges (0, -0, slightly
// negative, large) mixed in, frost in some layers, microbes whose C:N lies
// on either side of the death ratio's, and the day's counters part-filled.
std::unique_ptr<CForestModel> RandomProfile(int n, std::uint64_t seed, float rainHours, int day) {
    vesk::forest::testing::XorShiftUniform uniform(seed);
    auto amount = [&](double typical) {
        const double u = uniform();
        if (u < 0.05) return 0.0;
        if (u < 0.08) return -0.0;
        if (u < 0.10) return -1e-6 * typical;
        if (u < 0.12) return 1e4 * typical;
        if (u < 0.14) return 1e-30;
        return typical * uniform();
    };
    auto f = [](double x) { return static_cast<float>(x); };
    const int floor = static_cast<int>(uniform() * (n + 1));
    auto m = MakeProfile(n, floor);
    m->dayOfYear = day;
    m->rainHours = rainHours;
    m->upperstoryType = uniform() < 0.5 ? 11 : 3;
    m->decompositionBoost = f(0.5 + uniform());
    m->dayMineralisation = f(amount(1.0));
    m->dayFloorMineralisation = f(amount(0.5));
    m->dayNH4Change = f(amount(1.0) - 0.5);
    m->dayNO3Change = f(amount(1.0) - 0.5);
    for (int l = 1; l <= n; ++l) {
        m->veryLabileLitter[l] = f(amount(400.0));
        m->labileLitter[l] = f(amount(900.0));
        m->resistantLitter[l] = f(amount(3000.0));
        m->labileHumads[l] = f(amount(300.0));
        m->resistantHumads[l] = f(amount(30.0));
        m->passiveHumadsFast[l] = f(amount(400.0));
        m->passiveHumadsSlow[l] = f(amount(2000.0));
        m->humads[l] = f(amount(3000.0));
        m->humus[l] = f(amount(8000.0));
        m->doc[l] = f(amount(20.0));
        m->anaerobicDoc[l] = f(amount(5.0));
        m->microbialC[l] = f(amount(60.0));
        m->microbialN[l] = f(uniform() < 0.1 ? amount(1.0) : m->microbialC[l] / (3.0 + 20.0 * uniform()));
        m->microbialActivity[l] = f(uniform() < 0.1 ? 0.0 : 0.3 * uniform());
        m->nh4[l] = f(amount(3.0));
        m->no3[l] = f(amount(2.0));
        m->nh3[l] = f(amount(0.01));
        m->nitrite[l] = f(amount(0.02));
        m->clayNH4[l] = f(std::fabs(amount(1.0)));
        m->anaerobicNO3[l] = f(amount(0.5));
        m->anaerobicFraction[l] = f(uniform());
        m->soilTemperature[l] = f(uniform() < 0.3 ? -8.0 * uniform() : 35.0 * uniform());
        m->wfps[l] = f(uniform() < 0.1 ? 0.0 : uniform());
        m->iceContent[l] = f(uniform() < 0.7 ? 0.0 : 0.01 * uniform());
        m->porosity[l] = f(0.4 + 0.5 * uniform());
        m->layerThickness[l] = f(0.01 + 0.1 * uniform());
        m->layerPH[l] = f(3.0 + 5.0 * uniform());
        m->o2[l] = f(0.208 * uniform());
        m->nh4Carry[l] = 1e-9 * (uniform() - 0.5);
        m->no3Carry[l] = 1e-9 * (uniform() - 0.5);
    }
    return m;
}

template <class T>
bool SameBits(const T& a, const T& b) {
    if constexpr (std::is_trivially_copyable_v<T>) {
        return std::memcmp(&a, &b, sizeof(T)) == 0;
    } else {
        return true;
    }
}

}  // namespace

// Every form of the day's decomposition must leave the layer loop's bits in
// every member of the model: 1 to 99 layers, upland and wetland, a dry day,
// a wet day and one whose rain lasts over 20 hours, the year's first day
// (which shares the humads out anew) and another.
TEST(Decomposition, EveryFormGivesTheLayerLoopsBits) {
    using Form = CForestModel::MicrobeForm;
    const Form forms[] = {Form::Passes, Form::Sse2, Form::Avx2, Form::Avx512};
    int compared = 0;
    std::uint64_t seed = 0x2545f4914f6cdd1dull;
    for (int n = 1; n <= 99; ++n) {
        for (bool wetland : {false, true}) {
            const float rainHours = n % 3 == 0 ? 0.0f : n % 3 == 1 ? 5.0f : 21.0f;
            const int day = n % 4 == 0 ? 1 : 200;
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            auto reference = RandomProfile(n, seed, rainHours, day);
            ASSERT_TRUE(reference->DecomposeProfileWith(Form::Layers, wetland));
            for (Form form : forms) {
                auto m = RandomProfile(n, seed, rainHours, day);
                if (!m->DecomposeProfileWith(form, wetland)) continue;
                ++compared;
                const auto& r = *reference;
#define FOREST_EXPECT_SAME(type, name, extents)                                                          \
    ASSERT_TRUE(SameBits(m->name, r.name)) << #name << ", form " << static_cast<int>(form) << ", " << n \
                                           << " layers" << (wetland ? ", wetland" : ", upland");
                FOREST_KEPT_GROUPS(FOREST_EXPECT_SAME)
                FOREST_LAYER_GROUPS(FOREST_EXPECT_SAME)
                FOREST_YEAR_GROUPS(FOREST_EXPECT_SAME)
                FOREST_DAY_GROUPS(FOREST_EXPECT_SAME)
                FOREST_CARRIED_GROUPS(FOREST_EXPECT_SAME)
#undef FOREST_EXPECT_SAME
            }
        }
    }
    EXPECT_GE(compared, 99 * 2);
}

#include <cmath>

#include <gtest/gtest.h>

#include "forest_model.h"
#include "soil_profile_fixture.h"

using vesk::forest::testing::BalanceAcross;
using vesk::forest::testing::MakeProfile;

namespace {

// Fills every hour's water of every layer to `fill` of its pores.
void SetHourlyWater(CForestModel& m, double fill) {
    for (int h = 1; h <= 24; ++h) {
        for (int l = 1; l <= m.layerCount; ++l) {
            m.hourlyWater[h][l] = static_cast<float>(fill * m.porosity[l] * m.layerThickness[l]);
        }
    }
    for (int l = 1; l <= m.layerCount; ++l) m.wfps[l] = static_cast<float>(fill);
}

TEST(NitrogenGases, AnaerobicFractionOfAFullyAeratedProfile) {
    // With the air's oxygen everywhere and nothing using it, the upland
    // keeps exp(-(7 x 0.208)^2) - 0.11 = 0.010039 anaerobic; the wetland
    // exp(-(7 x 0.208)^2) = 0.120039 where the porosity is at most 0.75 and
    // 0.01 elsewhere.
    for (bool wetland : {false, true}) {
        auto m = MakeProfile(4, 2);
        for (int l = 0; l <= 4; ++l) {
            m->o2[l] = 0.208f;
            m->layerCO2[l] = 0.0f;
            m->doc[l] = 0.0f;  // no denitrifier respiration either
        }
        SetHourlyWater(*m, 0.5);
        if (wetland) {
            m->EmitWetlandNitrogenGases();
        } else {
            m->EmitNitrogenGases();
        }
        for (int l = 1; l <= 4; ++l) {
            EXPECT_NEAR(m->o2[l], 0.208f, 1e-6);
            const double expected = wetland ? (m->porosity[l] <= 0.75f ? 0.1200393 : 0.01) : 0.0100393;
            EXPECT_NEAR(m->anaerobicFraction[l], expected, 1e-6) << (wetland ? "wetland" : "upland") << " layer " << l;
        }
    }
}

TEST(NitrogenGases, OxygenFallsWhereItIsUsedAndThePoresAreFull) {
    auto m = MakeProfile(8, 2);
    SetHourlyWater(*m, 0.97);
    for (int l = 1; l <= 8; ++l) m->layerCO2[l] = 2.0f;
    m->rootResp[0] = 20.0f;
    m->DiffuseOxygen(1);
    for (int l = 1; l <= 8; ++l) {
        EXPECT_GE(m->o2[l], 0.0f);
        EXPECT_LT(m->o2[l], 0.198f) << "layer " << l;
    }
    EXPECT_LT(m->o2[8], m->o2[1]);
}

// A profile whose pores are full everywhere (air space at its floor of
// 0.01, too little for one sub-step by the sub-step rule) still diffuses
// and uses its oxygen in one step, so a waterlogged soil goes anoxic.
TEST(NitrogenGases, AFullySaturatedProfileStillUsesItsOxygen) {
    auto m = MakeProfile(2, 0);  // two mineral layers, 0.021 m, porosity 0.453
    SetHourlyWater(*m, 1.0);
    for (int l = 1; l <= 2; ++l) m->layerCO2[l] = 1.0f;
    m->DiffuseOxygen(1);
    // D = 0.07236 x 0.01^1.75 x 0.453^1.25 x (285.2 / 293.2)^1.7 = 8.1133e-6,
    // D / 0.021^2 = 0.0183975; demand 22.4 / (210 x 0.453 x 32 / 12) / 96
    // = 9.1979e-4 a step; layer 1 gains 0.0183975 x (0.208 - 0.198).
    EXPECT_NEAR(m->o2[1], 0.1972642, 1e-6);
    EXPECT_NEAR(m->o2[2], 0.1970802, 1e-6);
}

// Whatever the oxygen, water and nitrogen of the profile, the day's gas
// steps move nitrogen and carbon between pools, the air and CO2 without
// making or losing any.
TEST(NitrogenGases, ConserveCarbonAndNitrogen) {
    struct Case {
        const char* name;
        bool wetland;
        double fill;
        float nitrate;
        float co2;
        float temperature;
        float ph;
    };
    const Case cases[] = {
        {"upland moist", false, 0.5, 3.0f, 1.0f, 15.0f, 5.6f},
        {"upland waterlogged", false, 0.98, 20.0f, 5.0f, 20.0f, 6.5f},
        {"upland acid and cold", false, 0.8, 5.0f, 0.5f, 2.0f, 4.2f},
        {"upland frozen", false, 0.7, 5.0f, 0.5f, -2.0f, 5.6f},
        {"wetland flooded", true, 0.98, 20.0f, 5.0f, 18.0f, 6.0f},
        {"wetland dry", true, 0.4, 5.0f, 1.0f, 22.0f, 6.0f},
    };
    for (const Case& c : cases) {
        auto m = MakeProfile(8, 2);
        SetHourlyWater(*m, c.fill);
        for (int l = 1; l <= 8; ++l) {
            m->no3[l] = c.nitrate;
            m->layerCO2[l] = c.co2;
            m->soilTemperature[l] = c.temperature;
            m->layerPH[l] = c.ph;
            m->layerNO[l] = 0.05f;
            m->layerN2O[l] = 0.05f;
            m->layerEh[l] = c.wetland ? -200.0f : 600.0f;
            if (c.temperature < 0.0f) m->iceContent[l] = 0.2f * m->porosity[l] * m->layerThickness[l];
        }
        m->rootResp[0] = 10.0f;
        m->rootGrowthResp[0] = 2.0f;
        // Two days, so that the anaerobic pools built on the first are
        // reduced on the second.
        for (int day = 0; day < 2; ++day) {
            const auto change = BalanceAcross(*m, [&] {
                if (c.wetland) {
                    m->EmitWetlandNitrogenGases();
                } else {
                    m->EmitNitrogenGases();
                }
            });
            EXPECT_NEAR(change.carbon, 0.0, 0.02) << c.name << ", day " << day + 1;
            EXPECT_NEAR(change.nitrogen, 0.0, 0.002) << c.name << ", day " << day + 1;
        }
        // The borrowed denitrifiers are back with the humads.
        for (int l = 1; l <= 8; ++l) {
            EXPECT_NEAR(m->humads[l], m->labileHumads[l] + m->resistantHumads[l] + m->passiveHumads[l], 1e-3);
        }
    }
}

TEST(NitrogenGases, WaterloggedSoilDenitrifiesMoreAndHoldsTheGasesBack) {
    auto run = [](double fill) {
        auto m = MakeProfile(8, 2);
        SetHourlyWater(*m, fill);
        for (int l = 1; l <= 8; ++l) {
            m->no3[l] = 20.0f;
            m->layerCO2[l] = 5.0f;
            m->soilTemperature[l] = 20.0f;
            m->layerPH[l] = 6.5f;
        }
        m->rootResp[0] = 10.0f;
        double emitted = 0.0;
        for (int day = 0; day < 3; ++day) {
            m->dayN2 = m->dayN2O = m->dayNO = 0.0f;
            m->EmitNitrogenGases();
            emitted += static_cast<double>(m->dayN2) + m->dayN2O + m->dayNO;
        }
        // Denitrified: the gases emitted and those still in the soil.
        double held = 0.0;
        for (int l = 1; l <= 8; ++l) {
            held += static_cast<double>(m->layerN2[l]) + m->layerN2O[l] + m->anaerobicN2O[l] + m->layerNO[l] +
                    m->anaerobicNO[l];
        }
        return std::pair{emitted + held, emitted};
    };
    const auto [wetGases, wetEmitted] = run(0.98);
    const auto [moistGases, moistEmitted] = run(0.4);
    EXPECT_GT(wetGases, 5.0 * moistGases);
    // Full pores hold the gases back: less leaves the wet soil.
    EXPECT_LT(wetEmitted, moistEmitted);
}

TEST(NitrogenGases, ALayerWithoutAnaerobicCarbonReducesNothing) {
    auto m = MakeProfile(3, 1);
    SetHourlyWater(*m, 0.98);
    for (int l = 1; l <= 3; ++l) {
        m->doc[l] = 0.0f;
        m->anaerobicDoc[l] = 0.0f;
        m->anaerobicFraction[l] = 0.5f;
        m->anaerobicNO3[l] = 2.0f;
        m->layerN2[l] = 0.0f;
        m->layerCO2[l] = 3.0f;
    }
    m->EmitNitrogenGases();
    for (int l = 1; l <= 3; ++l) {
        EXPECT_FLOAT_EQ(m->layerN2[l], 0.0f) << "layer " << l;
        EXPECT_FLOAT_EQ(m->anaerobicDoc[l], 0.0f);
    }
    EXPECT_FLOAT_EQ(m->dayN2, 0.0f);
    // The two parts still exchanged nitrate.
    EXPECT_NE(m->anaerobicNO3[2], 2.0f);
}

}  // namespace

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "forest_model.h"
#include "forest_test_support.h"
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
    m->DiffuseOxygen(m->GasTermsOfDay(false), 1);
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
    m->DiffuseOxygen(m->GasTermsOfDay(false), 1);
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

// Every vector form of an hour's denitrification must leave the plain layer
// loop's bits in every pool and counter, on profiles of 1 to 99 layers with
// pools random, empty, slightly negative or huge, upland and wetland.
TEST(NitrogenGases, DenitrificationFormsGiveTheLayerLoopsBits) {
    using Form = CForestModel::DenitrificationForm;
    using Counts = CForestModel::DenitrificationCounts;
    constexpr int kHour = 7;
    float(CForestModel::*const pools[])[vesk::forest::kLayerSlots] = {
        &CForestModel::anaerobicFraction, &CForestModel::doc,           &CForestModel::anaerobicDoc,
        &CForestModel::no3,               &CForestModel::anaerobicNO3,  &CForestModel::nitrite,
        &CForestModel::anaerobicNitrite,  &CForestModel::layerNO,       &CForestModel::anaerobicNO,
        &CForestModel::layerN2O,          &CForestModel::anaerobicN2O,  &CForestModel::layerN2,
        &CForestModel::denitrifierActivity, &CForestModel::layerCO2,    &CForestModel::nh4,
        &CForestModel::labileHumads,      &CForestModel::o2,            &CForestModel::porosity,
        &CForestModel::iceContent,        &CForestModel::layerEh,       &CForestModel::soilTemperature,
        &CForestModel::layerPH};
    vesk::forest::testing::XorShiftUniform uniform(0x9e3779b97f4a7c15ull);
    // Mostly ordinary amounts, with the values at the branches' edges.
    auto amount = [&](double typical) {
        const double u = uniform();
        if (u < 0.06) return 0.0;
        if (u < 0.09) return -0.0;
        if (u < 0.12) return -1e-6 * typical;
        if (u < 0.14) return 1e30;
        if (u < 0.17) return 1.0;
        return typical * uniform();
    };
    int compared = 0;
    for (int n = 1; n <= 99; ++n) {
        for (bool wetland : {false, true}) {
            const double fs = wetland ? 1.0 : 1.0 + 3.0 * uniform();
            auto reference = MakeProfile(n, std::min(n, 2));
            std::vector<std::unique_ptr<CForestModel>> models;
            std::array<std::array<double, vesk::forest::kLayerSlots>, 4> biomass{};
            for (int l = 1; l <= n; ++l) {
                const double values[] = {
                    uniform() < 0.2 ? (uniform() < 0.5 ? 1.0 : 0.0) : uniform(),  // anaerobic fraction
                    amount(50.0), amount(20.0), amount(10.0), amount(5.0), amount(1.0), amount(1.0),
                    amount(0.01), amount(0.01), amount(0.05), amount(0.05), amount(0.1),
                    uniform() < 0.1 ? 0.0 : uniform(),  // activity
                    amount(5.0), amount(3.0), amount(100.0),
                    0.208 * uniform(),                                   // oxygen
                    uniform() < 0.5 ? 0.75 : 0.4 + 0.5 * uniform(),      // porosity
                    uniform() < 0.7 ? 0.0 : 0.01 * uniform(),            // ice
                    uniform() < 0.5 ? -200.0 * uniform() : 400.0 * uniform(),  // Eh
                    -5.0 + 30.0 * uniform(), 3.5 + 4.0 * uniform()};
                for (std::size_t k = 0; k < std::size(pools); ++k) {
                    (reference.get()->*pools[k])[l] = static_cast<float>(values[k]);
                }
                reference->hourlyWater[kHour][l] = uniform() < 0.1 ? 0.0f : static_cast<float>(0.02 * uniform());
                reference->nh4Carry[l] = 1e-9 * (uniform() - 0.5);
                reference->layerThickness[l] = static_cast<float>(0.01 + 0.1 * uniform());
                biomass[0][l] = uniform() < 0.1 ? 0.0 : 0.5 * uniform();
            }
            for (int f = 1; f < 4; ++f) {
                auto m = MakeProfile(n, std::min(n, 2));
                for (int l = 1; l <= n; ++l) {
                    for (auto pool : pools) (m.get()->*pool)[l] = (reference.get()->*pool)[l];
                    m->hourlyWater[kHour][l] = reference->hourlyWater[kHour][l];
                    m->nh4Carry[l] = reference->nh4Carry[l];
                    m->layerThickness[l] = reference->layerThickness[l];
                }
                biomass[f] = biomass[0];
                models.push_back(std::move(m));
            }
            std::array<Counts, vesk::forest::kLayerSlots> expected{};
            ASSERT_TRUE(reference->DenitrifyLayersWith(Form::Plain, reference->GasTermsOfDay(wetland), kHour, biomass[0].data(), fs, wetland,
                                                       expected.data()));
            const Form forms[] = {Form::Sse2, Form::Avx2, Form::Avx512};
            for (int f = 0; f < 3; ++f) {
                CForestModel& m = *models[f];
                std::array<Counts, vesk::forest::kLayerSlots> counts{};
                if (!m.DenitrifyLayersWith(forms[f], m.GasTermsOfDay(wetland), kHour, biomass[f + 1].data(), fs, wetland, counts.data())) {
                    continue;
                }
                ++compared;
                const auto bits = [](double x) { return std::bit_cast<std::uint64_t>(x); };
                for (int l = 1; l <= n; ++l) {
                    SCOPED_TRACE(testing::Message() << "form " << f << ", " << n << " layers, layer " << l
                                                    << (wetland ? ", wetland" : ", upland"));
                    for (std::size_t k = 0; k < std::size(pools); ++k) {
                        ASSERT_EQ(std::bit_cast<std::uint32_t>((m.*pools[k])[l]),
                                  std::bit_cast<std::uint32_t>((reference.get()->*pools[k])[l]))
                            << "pool " << k;
                    }
                    ASSERT_EQ(bits(m.nh4Carry[l]), bits(reference->nh4Carry[l]));
                    ASSERT_EQ(bits(biomass[f + 1][l]), bits(biomass[0][l]));
                    const Counts& a = counts[l];
                    const Counts& e = expected[l];
                    ASSERT_EQ(a.grew, e.grew);
                    ASSERT_EQ(a.reduced, e.reduced);
                    if (e.grew) {
                        ASSERT_EQ(bits(a.nitrateTaken), bits(e.nitrateTaken));
                    }
                    ASSERT_EQ(bits(a.nitrateEqualised), bits(e.nitrateEqualised));
                    if (e.reduced) {
                        ASSERT_EQ(bits(a.ammoniumFromGrowth), bits(e.ammoniumFromGrowth));
                        ASSERT_EQ(bits(a.ammoniumFromDying), bits(e.ammoniumFromDying));
                        ASSERT_EQ(bits(a.netNO), bits(e.netNO));
                        ASSERT_EQ(bits(a.netN2O), bits(e.netN2O));
                    }
                }
            }
        }
    }
    // At least the SSE2 lanes run on every x86-64 processor.
    EXPECT_GE(compared, 99 * 2);
}

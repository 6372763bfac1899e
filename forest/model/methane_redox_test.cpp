#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "forest_model.h"
#include "soil_profile_fixture.h"

using vesk::forest::testing::BalanceAcross;
using vesk::forest::testing::MakeProfile;

namespace {

TEST(MethaneResponses, TemperatureAndPH) {
    struct Case {
        double t;
        double q10;
        double value;
    };
    // Optimum 25, maximum 45 degrees; hand-computed from the response.
    const Case temperatures[] = {
        {25.0, 3.0, 1.0}, {35.0, 3.0, 0.1875635}, {10.0, 3.0, 0.1921082}, {10.0, 2.0, 0.4459838},
        {45.0, 3.0, 0.0}, {45.5, 3.0, 0.0},       {-0.5, 3.0, 0.0},
    };
    for (const Case& c : temperatures) {
        EXPECT_NEAR(CForestModel::TemperatureResponse(c.t, 25.0, 45.0, c.q10), c.value, 1e-6) << c.t;
    }
    struct PhCase {
        double ph;
        double value;
    };
    const PhCase phs[] = {{7.0, 1.0}, {8.0, 0.8399474}, {6.0, 0.8735805}, {9.0, 0.0}, {4.0, 0.0}, {3.0, 0.0}};
    for (const PhCase& c : phs) EXPECT_NEAR(CForestModel::PHResponse(c.ph, 7.0, 9.0, 4.0), c.value, 1e-6) << c.ph;
}

TEST(SoilRedox, SaturatedDaysLowerTheRedoxPotential) {
    auto m = MakeProfile(3, 1);
    m->waterTableDepth = 0.1f;  // flooded: every layer saturates
    m->waterTableLayer = 0;
    const float expected[] = {106.7417f, 65.9288f, 27.1113f};  // 0.9977 n^2 - 43.806 n + 149.55
    for (float eh : expected) {
        m->UpdateSoilRedox();
        EXPECT_NEAR(m->layerEh[2], eh, 1e-3);
        EXPECT_FLOAT_EQ(m->wfps[2], 0.98f);
    }
    for (int day = 3; day < 25; ++day) m->UpdateSoilRedox();
    EXPECT_EQ(m->saturatedDays[2], 20);
    EXPECT_NEAR(m->layerEh[2], -327.49f, 1e-3);
    // One unsaturated day brings it straight back.
    m->waterTableDepth = -1.0f;
    m->waterTableLayer = 4;
    m->wfps[2] = 0.9f;
    m->UpdateSoilRedox();
    EXPECT_EQ(m->saturatedDays[2], 0);
    EXPECT_NEAR(m->layerEh[2], 149.55f, 1e-3);
}

TEST(SoilRedox, WaterTableLayerAndPlantTransport) {
    auto m = MakeProfile(4, 1);
    for (int l = 1; l <= 4; ++l) m->layerThickness[l] = 0.021f;
    m->waterTableDepth = -0.1f;
    m->waterTableLayer = 2;  // as the water-table step left it
    m->sedgeBiomass = 750.0f;
    for (int l = 1; l <= 4; ++l) m->wfps[l] = 0.5f;
    m->UpdateSoilRedox();
    // Layers below the water-table step's layer saturate.
    EXPECT_FLOAT_EQ(m->wfps[2], 0.5f);
    EXPECT_FLOAT_EQ(m->wfps[3], 0.98f);
    // int(0.1 / 0.021) + 3 = 7.
    EXPECT_EQ(m->waterTableLayer, 7);
    // Layer 1 at 2.1 cm: root share 0.026259, sedges conduct 0.001 x
    // share x 750.
    EXPECT_NEAR(m->plantTransport[1], 0.0196943f, 1e-6);

    // Without sedge the roots and moss conduct (0.0001 x share x their
    // biomass); a vascular-plant story conducts at the cap.
    m->sedgeBiomass = 0.0f;
    m->rootBiomass[0] = 500.0f;
    m->rootBiomass[1] = 20.0f;
    m->mossBiomass = 800.0f;
    m->UpdateSoilRedox();
    EXPECT_NEAR(m->plantTransport[3], 0.0031989f, 1e-6);
    m->understoryType = 14;
    m->UpdateSoilRedox();
    EXPECT_FLOAT_EQ(m->plantTransport[3], 0.5f);
}

// A flooded, reduced, warm peat profile with plants.
std::unique_ptr<CForestModel> ReducedProfile(float temperature) {
    auto m = MakeProfile(10, 3);
    m->waterTableDepth = 0.05f;
    m->waterTableLayer = 0;
    m->sedgeBiomass = 1500.0f;
    for (int l = 1; l <= 10; ++l) {
        m->wfps[l] = 0.98f;
        m->layerEh[l] = -300.0f;
        m->soilTemperature[l] = temperature;
        m->layerPH[l] = 6.5f;
        m->plantTransport[l] = 0.3f;
    }
    return m;
}

TEST(WetlandMethane, ProducedInReducedWarmPeatAndConserved) {
    auto m = ReducedProfile(18.0f);
    double emitted = 0.0;
    for (int day = 0; day < 5; ++day) {
        m->dayCH4Flux = m->dayCH4Plant = m->dayCH4Bubble = m->dayCH4Diffusion = 0.0f;
        const auto change = BalanceAcross(*m, [&] { m->ProduceWetlandMethane(); });
        EXPECT_NEAR(change.carbon, 0.0, 0.02) << "day " << day + 1;
        EXPECT_NEAR(change.nitrogen, 0.0, 0.002) << "day " << day + 1;
        emitted = m->dayCH4Flux;
        // The routes add up to the day's flux (the top layer's escape is
        // counted in the flux alone).
        EXPECT_LE(m->dayCH4Plant + m->dayCH4Bubble + m->dayCH4Diffusion, m->dayCH4Flux + 1e-6);
    }
    EXPECT_GT(emitted, 0.0);
    EXPECT_GT(m->dayCH4Plant, 0.0f);
    EXPECT_GT(m->dayCH4Bubble, 0.0f);
}

// Methanogens feed on the carbon that decomposes: litter and humads, not
// the old humus. Layer 2 of three at 25 degrees, pH 7 and -300 mV (every
// factor 1); layers 1 and 3 above -100 mV make nothing.
TEST(WetlandMethane, ProducedFromLitterAndHumadsNotFromHumus) {
    struct Pools {
        float veryLabile, labile, resistant, labileHumads, resistantHumads, passiveFast, passiveSlow, humus;
    };
    const struct {
        const char* layer;
        Pools pools;
        double produced;  // kg C/ha: 0.025 x 0.01 x (litter + humads)
        double nitrogen;  // kg N/ha: each pool's share over its C:N
    } cases[] = {
        // 400 + 900 + 3000 + 300 + 30 + 400 + 2100 = 7130 kg C/ha, so
        // 1.7825 kg C/ha, a 4000th of each pool; N = 0.1/24 + 0.225/43.636364
        // + 0.75/240 + (0.075 + 0.0075)/8 + (0.1 + 0.525)/12.
        {"muck under fresh litter", {400, 900, 3000, 300, 30, 400, 2100, 100000}, 1.7825, 0.07484375},
        {"old humus alone", {0, 0, 0, 0, 0, 0, 0, 150000}, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        auto m = MakeProfile(3, 1);
        for (int l = 1; l <= 3; ++l) {
            m->soilTemperature[l] = 25.0f;
            m->layerPH[l] = 7.0f;
            m->layerEh[l] = l == 2 ? -300.0f : 0.0f;
            m->layerCO2[l] = 0.0f;
        }
        m->waterTableLayer = 0;
        const Pools& p = c.pools;
        m->veryLabileLitter[2] = p.veryLabile;
        m->labileLitter[2] = p.labile;
        m->resistantLitter[2] = p.resistant;
        m->labileHumads[2] = p.labileHumads;
        m->resistantHumads[2] = p.resistantHumads;
        m->passiveHumadsFast[2] = p.passiveFast;
        m->passiveHumadsSlow[2] = p.passiveSlow;
        m->passiveHumads[2] = p.passiveFast + p.passiveSlow;
        m->humus[2] = p.humus;
        const float ammonium = m->nh4[2];
        m->ProduceWetlandMethane();

        const double kept = 1.0 - (c.produced > 0.0 ? 1.0 / 4000.0 : 0.0);
        EXPECT_NEAR(m->veryLabileLitter[2], p.veryLabile * kept, 1e-4);
        EXPECT_NEAR(m->labileLitter[2], p.labile * kept, 1e-4);
        EXPECT_NEAR(m->resistantLitter[2], p.resistant * kept, 1e-3);
        EXPECT_NEAR(m->labileHumads[2], p.labileHumads * kept, 1e-4);
        EXPECT_NEAR(m->resistantHumads[2], p.resistantHumads * kept, 1e-5);
        EXPECT_NEAR(m->passiveHumadsFast[2], p.passiveFast * kept, 1e-4);
        EXPECT_NEAR(m->passiveHumadsSlow[2], p.passiveSlow * kept, 1e-3);
        EXPECT_FLOAT_EQ(m->humus[2], p.humus);
        // Each pool gives what it can hold to single precision.
        EXPECT_NEAR(m->nh4[2] - ammonium, c.nitrogen, 2e-5);
        // What was made is in the layer, oxidised, or gone to the air.
        double made = m->dayCH4Flux;
        for (int l = 1; l <= 3; ++l) made += static_cast<double>(m->layerCH4[l]) + m->layerCO2[l];
        EXPECT_NEAR(made, c.produced, 2e-4);
        EXPECT_FLOAT_EQ(m->layerCO2[1] + m->layerCO2[3], 0.0f);
    }
}

TEST(WetlandMethane, NoneAboveMinus100MillivoltsAndNoBubblesAtFiveDegrees) {
    auto oxidised = ReducedProfile(18.0f);
    for (int l = 1; l <= 10; ++l) oxidised->layerEh[l] = -99.0f;
    oxidised->ProduceWetlandMethane();
    EXPECT_FLOAT_EQ(oxidised->dayCH4Flux, 0.0f);

    auto cold = ReducedProfile(5.0f);
    for (int day = 0; day < 5; ++day) {
        cold->dayCH4Bubble = 0.0f;
        cold->ProduceWetlandMethane();
        EXPECT_FLOAT_EQ(cold->dayCH4Bubble, 0.0f);
    }
}

TEST(WetlandMethane, ADeepWaterTableOxidisesTheProfilesMethane) {
    auto m = ReducedProfile(18.0f);
    for (int l = 1; l <= 10; ++l) m->layerCH4[l] = 2.0f;
    m->waterTableLayer = 5;
    const auto change = BalanceAcross(*m, [&] { m->ProduceWetlandMethane(); });
    for (int l = 1; l <= 10; ++l) EXPECT_FLOAT_EQ(m->layerCH4[l], 0.0f) << "layer " << l;
    EXPECT_FLOAT_EQ(m->dayCH4Flux, 0.0f);
    EXPECT_NEAR(change.carbon, 0.0, 0.02);
}

TEST(WetlandMethane, OxidationRisesWithTheRedoxPotentialFromMinus200To200Millivolts) {
    // 1 kg C of methane in mineral layer 2 at 5 degrees, nothing to make
    // more from: the oxidised share is s x TR(5, 25, 45, 2) x (0.99 g + 0.01)
    // with the redox factor g = (Eh + 200) / 400 between -200 and 200 mV.
    const struct {
        float eh;
        double oxidised;
    } cases[] = {{-300.0f, 0.0027212}, {-200.0f, 0.0027212}, {0.0f, 0.1374215}, {200.0f, 0.2721217}, {400.0f, 0.2721217}};
    for (const auto& c : cases) {
        auto m = MakeProfile(3, 1);
        for (int l = 1; l <= 3; ++l) {
            for (float* pool : {&m->veryLabileLitter[l], &m->labileLitter[l], &m->resistantLitter[l],
                                &m->labileHumads[l], &m->resistantHumads[l], &m->passiveHumadsFast[l],
                                &m->passiveHumadsSlow[l], &m->humus[l]}) {
                *pool = 0.0f;
            }
            m->soilTemperature[l] = 5.0f;
            m->layerEh[l] = c.eh;
            m->layerCO2[l] = 0.0f;
        }
        m->layerCH4[2] = 1.0f;
        m->waterTableLayer = 0;
        m->ProduceWetlandMethane();
        EXPECT_NEAR(m->layerCO2[2], c.oxidised, 1e-6) << c.eh << " mV";
    }
}

// The day's diffusion on five saturated mineral layers holding methane in
// layers 2 and 3 (the fourth, the deepest that diffuses, holds none and
// the bottom one does not diffuse), frozen (no production, oxidation
// or bubbles, no plants): what leaves the air cell above the surface,
// divided by the top layer's Eh + 1 when that is above 0, is the emission,
// and what the damping holds back stays in the soil. The hand values
// follow the ten-minute steps: each interface carries 600 s x its mean
// diffusivity x the concentration gap / the top layer's thickness (cm).
TEST(WetlandMethane, AnOxidisedTopLayerDampsTheDiffusiveEmission) {
    constexpr int kLayers = 5;
    const double initial[kLayers + 1] = {0.0, 0.0, 0.3, 0.2, 0.0, 0.4};
    auto day = [&](float eh) {
        auto m = MakeProfile(kLayers, 0);
        for (int l = 1; l <= kLayers; ++l) {
            m->soilTemperature[l] = -1.0f;
            m->wfps[l] = 0.98f;
            m->plantTransport[l] = 0.0f;
            m->layerEh[l] = l == 1 ? eh : -300.0f;
            m->layerCH4[l] = static_cast<float>(initial[l]);
        }
        m->waterTableLayer = 0;
        m->ProduceWetlandMethane();
        return m;
    };
    // The same day by hand.
    auto byHand = [&](double eh) {
        const double porosity = 0.453, air = 9e-5, cm = 2.1, volume = cm * porosity;
        const double d = 0.2 * (0.0001 * 0.98 + 0.33 * porosity * (1.0 - 0.98));
        double c[kLayers] = {air};
        for (int k = 1; k < kLayers; ++k) c[k] = initial[k] / volume;
        const double deepest = c[kLayers - 1];
        const double damping = eh > 0.0 ? eh + 1.0 : 1.0;
        double emitted = 0.0;
        for (int step = 0; step < 144; ++step) {
            double now[kLayers];
            std::copy(std::begin(c), std::end(c), std::begin(now));
            now[kLayers - 1] = deepest;
            double up[kLayers];
            up[0] = std::max(0.0, 600.0 * d * (now[0] - air) / cm) / damping;
            for (int k = 1; k < kLayers; ++k) up[k] = std::max(0.0, 600.0 * d * (now[k] - now[k - 1]) / cm);
            for (int k = 0; k < kLayers; ++k) c[k] += ((k + 1 < kLayers ? up[k + 1] : 0.0) - up[k]) / cm;
            emitted += up[0] / cm * volume;
        }
        return emitted;
    };
    double previous = 1e9;
    for (const float eh : {-1.0f, 9.0f, 149.0f}) {
        SCOPED_TRACE(eh);
        auto m = day(eh);
        const double expected = byHand(eh);
        EXPECT_NEAR(m->dayCH4Diffusion, expected, 1e-4 * expected);
        EXPECT_FLOAT_EQ(m->dayCH4Flux, m->dayCH4Diffusion);
        EXPECT_LT(m->dayCH4Diffusion, previous);
        previous = m->dayCH4Diffusion;
        // What was not emitted is still in the profile.
        double held = 0.0;
        for (int l = 1; l <= kLayers; ++l) held += m->layerCH4[l];
        EXPECT_NEAR(held + m->dayCH4Diffusion, 0.9, 1e-6);
    }
    // At 9 mV each step lets out a tenth of what the air cell's gap would
    // carry; what is held back raises that gap, so the day's emission falls
    // to some three tenths (at 149 mV to some two hundredths), where the
    // old count of what entered the air cell hardly moved with the Eh.
    const double open = day(-1.0f)->dayCH4Diffusion;
    EXPECT_LT(day(9.0f)->dayCH4Diffusion, 0.3 * open);
    EXPECT_LT(day(149.0f)->dayCH4Diffusion, 0.025 * open);
}

TEST(AtmosphericMethane, AnAeratedSoilTakesItUp) {
    auto m = MakeProfile(3, 1);
    m->mineralHumus = 100000.0f;  // the profile's organic carbon
    m->soilTemperature[2] = 6.0f;
    m->labileHumads[1] = 1.0f;
    const float humads = m->labileHumads[1];
    const float ammonium = m->nh4[1];
    m->dayNH4Change = 0.0f;
    m->OxidiseAtmosphericMethane();
    // (36.26 log10(100000) - 162.57) x 5 x 0.002 / 25 at 6 degrees.
    EXPECT_NEAR(m->dayCH4Uptake, 0.007492f, 1e-7);
    EXPECT_NEAR(m->labileHumads[1], humads + 0.007492f, 1e-7);
    EXPECT_NEAR(m->nh4[1], ammonium - 0.007492f / 8.0f, 1e-7);
    EXPECT_NEAR(m->dayNH4Change, -0.007492f / 8.0f, 1e-7);

    // A reduced top layer (any wetland) takes up nothing.
    auto wet = MakeProfile(3, 1);
    wet->mineralHumus = 100000.0f;
    wet->layerEh[1] = 149.55f;
    wet->OxidiseAtmosphericMethane();
    EXPECT_FLOAT_EQ(wet->dayCH4Uptake, 0.0f);
}

}  // namespace

#include <gtest/gtest.h>

#include <cmath>

#include "forest_model.h"
#include "soil_profile_fixture.h"
#include "test_drive.h"
#include "forest_test_support.h"

using vesk::forest::testing::MakeProfile;

namespace {

// A mineral layer 2 of 0.1 m, porosity 0.5, half full, at 25 degrees.
std::unique_ptr<CForestModel> NitrogenLayer(bool wetland) {
    auto m = MakeProfile(2, 1);
    if (wetland) m->DecomposeWetlandLayers();  // sets the wetland variant
    m->dayNitrification = m->dayFloorNitrification = m->dayMineralChemodenitrification = 0.0f;
    m->layerThickness[2] = 0.1f;
    m->porosity[2] = 0.5f;
    m->wfps[2] = 0.5f;
    m->iceContent[2] = 0.0f;
    m->soilTemperature[2] = 25.0f;
    m->dayNH4Change = m->dayNO3Change = m->dayNH3Change = 0.0f;
    m->dayNH3 = 0.0f;
    return m;
}

TEST(SettleAmmonia, MovesTowardTheEquilibriumLessInDeeperLayers) {
    // At pH 9.25 and 25 degrees, ammonium's pKa, K = 1: layer 1 moves
    // 0.8 / 2 of the gap nh4 - nh3, layer 2 half of that.
    for (int layer : {1, 2}) {
        auto m = MakeProfile(2, 1);
        m->layerThickness[layer] = 0.1f;
        m->porosity[layer] = 0.5f;
        m->wfps[layer] = 0.5f;
        m->soilTemperature[layer] = 25.0f;
        m->layerPH[layer] = 9.25f;
        m->nh4[layer] = 5.0f;
        m->nh3[layer] = 1.0f;
        m->dayNH4Change = m->dayNH3Change = 0.0f;
        m->SettleAmmonia(layer);
        const double moved = 0.8 * 4.0 / 2.0 / layer;
        EXPECT_NEAR(m->nh4[layer], 5.0 - moved, 1e-5);
        EXPECT_NEAR(m->nh3[layer], 1.0 + moved, 1e-5);
        EXPECT_NEAR(m->dayNH4Change, -moved, 1e-5);
        EXPECT_NEAR(m->dayNH3Change, moved, 1e-5);
        // The ammonia formed takes protons: pH falls by F / (0.5 x 20000 x 0.1 x 0.5).
        EXPECT_NEAR(m->layerPH[layer], 9.25 - moved / 500.0, 1e-5);
    }
}

// Settled to its end, a layer holds the share of dissolved ammonia that the
// aqueous equilibrium gives: NH3 / (NH4+ + NH3) = 1 / (1 + 10^(pKa - pH)),
// with pKa = 0.09018 + 2729.92 / T (Emerson et al. 1975): 0.56 % at pH 7
// and 25 degrees C, 0.19 % at pH 7 and 10 degrees, 15 % at pH 8.5 and 25.
// The model's linear slope of 0.032 a degree keeps its pKa within 0.02 of
// that curve from 5 to 25 degrees (5 % in the share). A dry layer (wfps 0)
// keeps its pH, so the share is the equilibrium's own.
TEST(SettleAmmonia, SettlesToTheAqueousEquilibriumOfAmmonium) {
    struct Case {
        double ph, celsius;
    };
    for (const Case c : {Case{7.0, 25.0}, Case{7.0, 10.0}, Case{8.5, 25.0}, Case{6.0, 5.0}}) {
        auto m = MakeProfile(1, 1);
        m->wfps[1] = 0.0f;
        m->soilTemperature[1] = static_cast<float>(c.celsius);
        m->layerPH[1] = static_cast<float>(c.ph);
        m->nh4[1] = 50.0f;
        m->nh3[1] = 0.0f;
        for (int step = 0; step < 200; ++step) m->SettleAmmonia(1);
        const double pka = 0.09018 + 2729.92 / (c.celsius + 273.15);
        const double share = 1.0 / (1.0 + std::pow(10.0, pka - c.ph));
        const double modelled = m->nh3[1] / (static_cast<double>(m->nh3[1]) + m->nh4[1]);
        EXPECT_NEAR(modelled, share, 0.05 * share) << "pH " << c.ph << ", " << c.celsius << " degrees C";
        EXPECT_FLOAT_EQ(m->layerPH[1], static_cast<float>(c.ph));
    }
}

TEST(VolatiliseAmmonia, ClayKeepsItsShareAndTheRestIsTheDaysNH3InBothVariants) {
    for (bool wetland : {false, true}) {
        auto m = NitrogenLayer(wetland);
        m->clayFraction = 0.2f;
        m->soilTemperature[2] = 22.5f;
        m->nh3[2] = 2.0f;
        m->clayNH4[2] = 0.0f;
        if (wetland) {
            m->VolatiliseWetlandAmmonia(2);
        } else {
            m->VolatiliseAmmonia(2);
        }
        // (1 - 0.5) x 22.5 / 45 x 2 = 0.5, a fifth of it fixed by clay.
        EXPECT_NEAR(m->nh3[2], 1.5f, 1e-6);
        EXPECT_NEAR(m->clayNH4[2], 0.1f, 1e-6);
        EXPECT_NEAR(m->dayNH3, 0.4f, 1e-6) << (wetland ? "wetland" : "upland");
        EXPECT_NEAR(m->dayNH3Change, -0.5f, 1e-6);
    }
    // Frozen or saturated: no loss.
    for (auto [temperature, water] : {std::pair{0.0f, 0.5f}, std::pair{10.0f, 1.0f}}) {
        auto m = NitrogenLayer(false);
        m->soilTemperature[2] = temperature;
        m->wfps[2] = water;
        m->nh3[2] = 2.0f;
        m->VolatiliseAmmonia(2);
        EXPECT_FLOAT_EQ(m->nh3[2], 2.0f);
        EXPECT_FLOAT_EQ(m->dayNH3, 0.0f);
    }
}

TEST(VolatiliseAmmonia, NegativeClayAmmoniumStopsTheRun) {
    vesk::forest::testing::ForestSiteDrive drive;
    auto m = NitrogenLayer(false);
    m->clayNH4[2] = -1.0f;
    m->nh3[2] = 0.0f;
    EXPECT_EQ(vesk::forest::testing::FatalMessage(drive, [&] { m->VolatiliseAmmonia(2); }), "Clay N -1.000000");
}

TEST(NitrifyLayer, TurnsAmmoniumIntoNitriteNitrateNOAndN2O) {
    struct Case {
        bool wetland;
        float wfps;
        double no;
        double n2o;
        double nitrified;
        double nitrate;
        double nitriteLeft;
    };
    // Hand-computed: nh4 10, microbial C 100, activity 0.5, pH 6.2, 25
    // degrees; both nitrify the cap of 0.8 nh4 = 8 (upland 0.15 a fN C A,
    // wetland a fN C A w with w = 1 - wfps).
    const Case cases[] = {
        {false, 0.5f, 0.0100954, 0.0219114, 7.9679932, 7.8892296, 0.0987636},
        {true, 0.9f, 0.0254486, 0.0115783, 7.9629732, 7.0942949, 0.8886783},
    };
    for (const Case& c : cases) {
        auto m = NitrogenLayer(c.wetland);
        m->wfps[2] = c.wfps;
        m->layerPH[2] = 6.2f;
        m->nh4[2] = 10.0f;
        m->no3[2] = 0.0f;
        m->nitrite[2] = 0.02f;
        m->layerNO[2] = m->layerN2O[2] = 0.0f;
        m->microbialC[2] = 100.0f;
        m->microbialActivity[2] = 0.5f;
        if (c.wetland) {
            m->NitrifyWetlandLayer(2);
        } else {
            m->NitrifyLayer(2);
        }
        const char* name = c.wetland ? "wetland" : "upland";
        EXPECT_NEAR(m->nh4[2], 2.0f, 1e-5) << name;
        EXPECT_NEAR(m->dayNH4Change, -8.0f, 1e-5) << name;
        EXPECT_NEAR(m->layerNO[2], c.no, 1e-6) << name;
        EXPECT_NEAR(m->layerN2O[2], c.n2o, 1e-6) << name;
        EXPECT_NEAR(m->dayNitrification, c.nitrified, 1e-5) << name;
        EXPECT_FLOAT_EQ(m->dayFloorNitrification, 0.0f) << name;
        EXPECT_NEAR(m->no3[2], c.nitrate, 1e-5) << name;
        EXPECT_NEAR(m->dayNO3Change, c.nitrate, 1e-5) << name;
        EXPECT_NEAR(m->nitrite[2], c.nitriteLeft, 1e-5) << name;
    }
}

TEST(NitrifyLayer, NothingBelowPH22AndChemodenitrificationOnlyBelowPH4) {
    auto acid = NitrogenLayer(false);
    acid->layerPH[2] = 2.1f;
    acid->nh4[2] = 10.0f;
    acid->microbialC[2] = 100.0f;
    acid->microbialActivity[2] = 0.5f;
    acid->NitrifyLayer(2);
    EXPECT_FLOAT_EQ(acid->nh4[2], 10.0f);

    // Nitrite 1 at 20 degrees: 1 / 1.1 of it becomes nitrate, then at pH 3
    // 2 x 300 x exp(-31494 / (293.18 x 8.3144)) x (e^4 - 1) = 0.0787437 of
    // the rest decomposes to NO.
    for (auto [ph, chemical] : {std::pair{3.0f, 0.0909091 * 0.0787437}, std::pair{4.0f, 0.0}}) {
        auto m = NitrogenLayer(false);
        m->soilTemperature[2] = 20.0f;
        m->layerPH[2] = ph;
        m->nh4[2] = 0.0f;
        m->nitrite[2] = 1.0f;
        m->layerNO[2] = 0.0f;
        m->NitrifyLayer(2);
        EXPECT_NEAR(m->layerNO[2], chemical, 1e-7) << "pH " << ph;
        EXPECT_NEAR(m->dayMineralChemodenitrification, chemical, 1e-7) << "pH " << ph;
        EXPECT_NEAR(m->nitrite[2], 0.0909091 - chemical, 1e-6) << "pH " << ph;
    }
}

}  // namespace

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "forest_model.h"

namespace {

TEST(GroundPsnRate, LightAndTemperatureResponse) {
    CForestModel m;
    m.radiation = 400.0f;
    m.meanTemperature = 10.0f;
    EXPECT_NEAR(m.GroundPsnRate(2), 0.02 * 400 / (0.02 * 400 + 5.85) * 5.85 * 0.5, 1e-9);
    EXPECT_NEAR(m.GroundPsnRate(3), 0.05 * 400 / (0.05 * 400 + 10.28) * 10.28 * 0.5, 1e-9);
    m.meanTemperature = 30.0f;  // full rate above 20 degrees
    EXPECT_NEAR(m.GroundPsnRate(3), 0.05 * 400 / (0.05 * 400 + 10.28) * 10.28, 1e-9);
    m.meanTemperature = 0.0f;
    EXPECT_EQ(m.GroundPsnRate(2), 0.0);
    m.meanTemperature = 15.0f;
    m.radiation = 0.0f;
    EXPECT_EQ(m.GroundPsnRate(3), 0.0);
}

TEST(GrowSedge, CoverDrivesPhotosynthesisBiomassDrivesRespiration) {
    CForestModel m;
    m.radiation = 400.0f;
    m.meanTemperature = 10.0f;
    m.sedgeBiomass = 1500.0f;
    m.GrowSedge();  // day 1: no cover yet, only the biomass respires
    const double resp = 1500.0 * 0.0106 * 0.2 / 45.0 * 1.8;
    EXPECT_EQ(m.sedgeGrossPsn, 0.0f);
    EXPECT_NEAR(m.sedgeResp, resp, 1e-6);
    EXPECT_NEAR(m.sedgeNUptake, -resp / 45.0, 1e-7);
    const double biomass = 1500.0 - resp;
    EXPECT_NEAR(m.sedgeLitter, 0.01 * biomass, 1e-4);
    EXPECT_NEAR(m.sedgeBiomass, 0.99 * biomass, 1e-3);
    EXPECT_NEAR(m.sedgeCover, 1.0, 1e-6);  // 1470 kg C/ha covers the ground twice over: all of it

    m.GrowSedge();
    const double gross = m.GroundPsnRate(2) * 1.0 * 86400.0 * 0.00012;
    EXPECT_NEAR(m.sedgeGrossPsn, gross, 1e-4);
    EXPECT_NEAR(m.sedgeYearSums[0], gross, 1e-4);
    EXPECT_NEAR(m.sedgeYearSums[3], m.sedgeLitter + 0.01 * biomass, 1e-3);
}

TEST(GrowSedge, CoverIsTheBiomassOverSevenHundredFiftyAtMostTheWholeGround) {
    // At 0 degrees C nothing is fixed; the biomass respires 0.0106 x 0.2 / 45
    // of itself and sheds 1 % of the rest before its cover is taken.
    const struct {
        float biomass;
        double cover;
    } cases[] = {{0.0f, 0.0}, {500.0f, 0.6599689}, {760.0f, 1.0}, {18277.0f, 1.0}};
    for (const auto& c : cases) {
        CForestModel m;
        m.meanTemperature = 0.0f;
        m.sedgeBiomass = c.biomass;
        m.GrowSedge();
        EXPECT_NEAR(m.sedgeCover, c.cover, 1e-6) << c.biomass;
    }
}

TEST(GrowSedge, ASteadyClimateBringsAnySedgeToOneBiomass) {
    // Ta 10, I0 400, full cover: gross G = 0.02 x 400 / 13.85 x 5.85 x 0.5 x
    // 86400 x 0.00012 = 17.5167 a day, of which 0.1 x 2 is respired; the
    // biomass respires k = 0.0106 x 0.2 / 45 x 1.8 a day and sheds 1 %. The
    // steady biomass B = 0.99 (B + 0.8 G - k B) is 0.99 x 0.8 G / (0.01 + 0.99 k).
    const double gross = 0.02 * 400.0 / (0.02 * 400.0 + 5.85) * 5.85 * 0.5 * 86400.0 * 0.00012;
    const double k = 0.0106 * 0.2 / 45.0 * 1.8;
    const double steady = 0.99 * 0.8 * gross / (0.01 + 0.99 * k);
    ASSERT_NEAR(steady, 1375.8, 0.5);
    for (float start : {100.0f, 18277.0f}) {
        CForestModel m;
        m.radiation = 400.0f;
        m.meanTemperature = 10.0f;
        m.sedgeBiomass = start;
        m.sedgeCover = std::min(1.0f, start / 750.0f);
        for (int day = 0; day < 3000; ++day) m.GrowSedge();
        EXPECT_NEAR(m.sedgeBiomass, steady, 0.01 * steady) << start;
    }
}

TEST(GrowSedge, BiomassNeverFallsBelowZero) {
    // Yesterday's cover with almost no biomass left on a hot day: the
    // respiration of the gross alone exceeds what the sedge holds.
    CForestModel m;
    m.meanTemperature = 40.0f;
    m.radiation = 400.0f;
    m.sedgeBiomass = 1e-3f;
    m.sedgeCover = 1.0f;
    m.GrowSedge();
    EXPECT_EQ(m.sedgeBiomass, 0.0f);
    EXPECT_NEAR(m.sedgeNpp, -1e-3, 1e-9);
    EXPECT_NEAR(m.sedgeResp, m.sedgeGrossPsn + 1e-3, 1e-5);
    EXPECT_EQ(m.sedgeLitter, 0.0f);
    EXPECT_EQ(m.sedgeCover, 0.0f);
}

TEST(GrowMoss, GrowsPerAreaBreathesNoMoreThanItFixesAndStaysAbsentAtZero) {
    CForestModel m;
    m.radiation = 400.0f;
    m.meanTemperature = 25.0f;
    m.mossBiomass = 100.0f;
    m.GrowMoss();
    const double gross = m.GroundPsnRate(3) * 86400.0 * 0.00012;
    EXPECT_NEAR(m.mossGrossPsn, gross, 1e-5);
    EXPECT_NEAR(m.mossResp, gross, 1e-5);  // 0.3 x 2^2.5 > 1: capped at the gross
    EXPECT_NEAR(m.mossLitter, 0.1, 1e-5);
    EXPECT_NEAR(m.mossBiomass, 99.9, 1e-4);

    CForestModel none;
    none.radiation = 400.0f;
    none.meanTemperature = 10.0f;
    none.GrowMoss();
    EXPECT_EQ(none.mossBiomass, 0.0f);
    EXPECT_EQ(none.mossGrossPsn, 0.0f);
}

}  // namespace

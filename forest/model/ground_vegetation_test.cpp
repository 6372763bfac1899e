#include <gtest/gtest.h>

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
    EXPECT_NEAR(m.sedgeCover, 0.99 * biomass / 750.0, 1e-6);

    m.GrowSedge();
    const double gross = m.GroundPsnRate(2) * (0.99 * biomass / 750.0) * 86400.0 * 0.00012;
    EXPECT_NEAR(m.sedgeGrossPsn, gross, 1e-4);
    EXPECT_NEAR(m.sedgeYearSums[0], gross, 1e-4);
    EXPECT_NEAR(m.sedgeYearSums[3], m.sedgeLitter + 0.01 * biomass, 1e-3);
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

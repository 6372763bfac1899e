#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "forest_model.h"
#include "soil_profile_fixture.h"

namespace {

using vesk::forest::testing::BalanceAcross;
using vesk::forest::testing::MakeProfile;

// The ground vegetation on a wetland's soil (six layers, the first two
// forest floor of 0.12 m) whose root zone holds ample mineral nitrogen.
std::unique_ptr<CForestModel> GroundOnSoil(float nitrogen = 200.0f) {
    auto m = MakeProfile();
    m->landType = 1;
    m->sedgeParameters[7] = 0.3f;  // rooting depths (m)
    m->mossParameters[7] = 0.05f;
    for (int l = 1; l <= m->layerCount; ++l) {
        m->nh4[l] = nitrogen;
        m->no3[l] = nitrogen;
    }
    return m;
}

// A sedge of 1500 kg C/ha covering the ground on a bright day of 15 C.
std::unique_ptr<CForestModel> SedgeOnSoil(float nitrogen) {
    auto m = GroundOnSoil(nitrogen);
    m->radiation = 400.0f;
    m->meanTemperature = 15.0f;
    m->sedgeBiomass = 1500.0f;
    m->sedgeCover = 1.0f;
    return m;
}

double SoilMineralN(const CForestModel& m) {
    double sum = 0.0;
    for (int l = 1; l <= m.layerCount; ++l) sum += static_cast<double>(m.nh4[l]) + m.no3[l];
    return sum;
}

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

// The ground takes the light that passes the tree stories present: each
// dims it by exp(-k x LAI).
TEST(GroundPsnRate, TakesTheLightBelowTheTreeCanopy) {
    CForestModel m;
    m.radiation = 400.0f;
    m.meanTemperature = 10.0f;
    m.woodBiomass[0] = 80000.0f;
    m.k[0] = 0.5f;
    m.lai[0] = 2.0f;
    m.k[1] = 0.4f;
    m.lai[1] = 1.0f;  // no wood: no understory, its leaf area passes no shade
    const double below = 400.0 * std::exp(-1.0);
    EXPECT_NEAR(m.GroundRadiation(), below, 1e-3);
    EXPECT_NEAR(m.GroundPsnRate(2), 0.02 * below / (0.02 * below + 5.85) * 5.85 * 0.5, 1e-6);
    m.woodBiomass[1] = 500.0f;
    EXPECT_NEAR(m.GroundRadiation(), below * std::exp(-0.4), 1e-3);
}

// The moss photosynthesises in proportion to its biomass relative to the
// biomass it restarts from, up to the ground's whole light at that carpet.
TEST(GrowMoss, PhotosynthesisFollowsItsBiomassUpToTheRestartCarpet) {
    const struct {
        float biomass;
        double amount;
    } cases[] = {{36.0f, 0.1}, {180.0f, 0.5}, {360.0f, 1.0}, {1800.0f, 1.0}};
    for (const auto& c : cases) {
        auto owner = GroundOnSoil();
        CForestModel& m = *owner;
        m.radiation = 400.0f;
        m.meanTemperature = 10.0f;
        m.mossParameters[0] = 360.0f;
        m.mossBiomass = c.biomass;
        m.GrowMoss();
        const double gross = m.GroundPsnRate(3) * 86400.0 * 0.00012 * c.amount;
        EXPECT_NEAR(m.mossGrossPsn, gross, 1e-4 * gross) << c.biomass;
        EXPECT_NEAR(m.mossResp, gross * 0.3 * 2.0, 1e-4 * gross) << c.biomass;  // respiration follows
    }
}

TEST(GrowSedge, CoverDrivesPhotosynthesisBiomassDrivesRespiration) {
    auto owner = GroundOnSoil();
    CForestModel& m = *owner;
    m.radiation = 400.0f;
    m.meanTemperature = 10.0f;
    m.sedgeBiomass = 1500.0f;
    m.GrowSedge();  // day 1: no cover yet, only the biomass respires
    const double resp = 1500.0 * 0.0106 * 0.2 / 45.0 * 1.8;
    EXPECT_EQ(m.sedgeGrossPsn, 0.0f);
    EXPECT_NEAR(m.sedgeResp, resp, 1e-6);
    EXPECT_NEAR(m.sedgeNUptake, -resp / 45.0, 1e-5);  // given back to the soil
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
        auto owner = GroundOnSoil();
        CForestModel& m = *owner;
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
    auto owner = GroundOnSoil();
    CForestModel& m = *owner;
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
    auto owner = GroundOnSoil();
    CForestModel& m = *owner;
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

// The sedge's and the moss's net growth takes its nitrogen (at C:N 45 and
// 25) from the mineral nitrogen of their root zones, nitrate and ammonium
// alike; their litter reaches the forest floor's litter pools; the soil's
// balance closes with both.
TEST(GroundNitrogen, GrowthTakesItsNitrogenFromTheRootZoneAndLitterReachesTheFloor) {
    auto m = SedgeOnSoil(50.0f);
    m->mossBiomass = 400.0f;
    const double floorLitter = static_cast<double>(m->veryLabileLitter[1]) + m->labileLitter[1] +
                               m->resistantLitter[1] + m->veryLabileLitter[2] + m->labileLitter[2] +
                               m->resistantLitter[2];
    const double mineral = SoilMineralN(*m);
    const float deep = m->nh4[6];
    const auto change = BalanceAcross(*m, [&] {
        m->GrowSedge();
        m->GrowMoss();
    });
    ASSERT_GT(m->sedgeNpp, 0.0f);
    ASSERT_GT(m->mossNpp, 0.0f);
    EXPECT_NEAR(m->sedgeNUptake, m->sedgeNpp / 45.0, 1e-5);
    EXPECT_NEAR(m->mossNUptake, m->mossNpp / 25.0, 1e-5);
    EXPECT_NEAR(mineral - SoilMineralN(*m), static_cast<double>(m->sedgeNUptake) + m->mossNUptake, 1e-3);
    EXPECT_EQ(m->nh4[6], deep);  // its top lies below the sedge's 0.3 m of roots
    const double litter = static_cast<double>(m->veryLabileLitter[1]) + m->labileLitter[1] + m->resistantLitter[1] +
                          m->veryLabileLitter[2] + m->labileLitter[2] + m->resistantLitter[2];
    EXPECT_NEAR(litter - floorLitter, static_cast<double>(m->sedgeLitter) + m->mossLitter, 0.01);
    EXPECT_NEAR(m->dayLitterC, static_cast<double>(m->sedgeLitter) + m->mossLitter, 1e-4);
    EXPECT_NEAR(change.carbon, 0.0, 0.01);
    EXPECT_NEAR(change.nitrogen, 0.0, 1e-3);
}

// A root zone short of nitrogen limits the net growth to what nine tenths
// of its mineral nitrogen build; the carbon beyond that is not fixed. A
// shrinking sedge gives its nitrogen back as ammonium.
TEST(GroundNitrogen, AShortRootZoneLimitsGrowthAndAShrinkingSedgeGivesItsNitrogenBack) {
    auto m = SedgeOnSoil(0.01f);
    m->GrowSedge();
    // Layers 1-5 (their tops at 0 to 0.282 m) are the root zone: 0.1 kg N/ha.
    EXPECT_NEAR(m->sedgeNUptake, 0.9 * 0.1, 1e-6);
    EXPECT_NEAR(m->sedgeNpp, 0.9 * 0.1 * 45.0, 1e-3);
    EXPECT_NEAR(m->sedgeGrossPsn, m->sedgeResp + m->sedgeNpp, 1e-3);
    EXPECT_NEAR(m->nh4[1], 0.001, 1e-6);

    auto cold = GroundOnSoil(1.0f);
    cold->meanTemperature = 0.0f;  // no photosynthesis: the biomass respires
    cold->sedgeBiomass = 1500.0f;
    cold->GrowSedge();
    ASSERT_LT(cold->sedgeNpp, 0.0f);
    EXPECT_NEAR(cold->sedgeNUptake, cold->sedgeNpp / 45.0, 1e-6);
    double ammonium = 0.0;
    for (int l = 1; l <= 5; ++l) ammonium += cold->nh4[l];
    EXPECT_NEAR(ammonium - 5.0, -cold->sedgeNUptake, 1e-5);
    EXPECT_NEAR(cold->dayNH4Change, -cold->sedgeNUptake, 1e-6);
}

// The next year restarts the sedge and the moss from the entered biomass:
// what the year grew beyond it falls to the forest floor as litter, what
// the year left short of it is brought in as a negative export.
TEST(EndGroundYear, TheRestartDropsTheSurplusAsLitterAndImportsTheShortfall) {
    auto m = GroundOnSoil();
    m->sedgeParameters[0] = 540.0f;
    m->mossParameters[0] = 360.0f;
    m->sedgeBiomass = 1500.0f;
    m->mossBiomass = 300.0f;
    m->EndGroundYear();
    EXPECT_FLOAT_EQ(m->sedgeBiomass, 540.0f);
    EXPECT_FLOAT_EQ(m->mossBiomass, 360.0f);
    EXPECT_NEAR(m->dayLitterC, 960.0, 1e-3);
    EXPECT_NEAR(m->dayLitterN, 960.0 / 45.0, 1e-4);
    EXPECT_NEAR(m->sedgeYearSums[3], 960.0, 1e-3);
    EXPECT_NEAR(m->yearExportC, -60.0, 1e-4);
    EXPECT_NEAR(m->yearExportN, -60.0 / 25.0, 1e-5);
    EXPECT_NEAR(m->GroundCarbon(), 900.0, 1e-3);
    EXPECT_NEAR(m->GroundNitrogen(), 540.0 / 45.0 + 360.0 / 25.0, 1e-5);
}

}  // namespace

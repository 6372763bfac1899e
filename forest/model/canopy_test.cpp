/*
 * Checks the daily canopy steps of CForestModel against hand-worked values: the rain N split by
 * canopy type, the degree-day and vapour-pressure steps, the shared reserve draw rule, foliage
 * growth inside its degree-day window, and the fifty-layer canopy photosynthesis with its limits.
 * SetStory loads one story's parameters and state. SummerDay builds a heap model with stories 0
 * and 1 set alike on a warm day that lies past the foliage window. Callers own that model through
 * unique_ptr and change one input before running a step. Each test starts from a fresh model, so
 * no state carries from one test to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "forest_model.h"

namespace {

// A conifer story 0 on a summer day: the parameters of the library's
// spruce-fir set.
void SetStory(CForestModel& m, int s) {
    m.AmaxA[s] = 5.3f;
    m.AmaxB[s] = 21.5f;
    m.psnLeafNContent[s] = 1.1f;
    m.AmaxFrac[s] = 0.76f;
    m.BaseFolRespFrac[s] = 0.1f;
    m.RespQ10[s] = 2.0f;
    m.PsnTMin[s] = 2.0f;
    m.PsnTOpt[s] = 20.0f;
    m.HalfSat[s] = 200.0f;
    m.k[s] = 0.5f;
    m.SLWmax[s] = 270.0f;
    // With no decrease every layer has the specific leaf weight SLWmax, so one leaf area per unit
    // mass holds through the canopy.
    m.SLWdel[s] = 0.0f;
    m.CFracB[s] = 0.45f;
    m.DVPD1[s] = 0.05f;
    m.DVPD2[s] = 2.0f;
    m.WUEConst[s] = 10.9f;
    m.GDDFolStart[s] = 300.0f;
    m.GDDFolEnd[s] = 1100.0f;
    m.SenescStart[s] = 270;
    m.FolCNR[s] = 42.0f;
    m.leafBiomass[s] = 4500.0f;
    // A bare canopy's leaf area comes from this value: 2 x 4000 / (10 x 270) is about 2.963.
    m.minLeafBiomass[s] = 4000.0f;
    // At 1 the evergreen branch's water-stress scaling changes nothing, since 1 to any power is 1.
    m.seasonWaterStress[s] = 1.0f;
}

// Returns a raw pointer that the caller must own; every test here wraps it in unique_ptr at once.
CForestModel* SummerDay() {
    auto* m = new CForestModel();
    SetStory(*m, 0);
    SetStory(*m, 1);
    m->dayOfYear = 200;
    // 1500 lies past GDDFolEnd (1100) and day 200 lies before SenescStart (270), so the day counts
    // as in season. A zero grossAmax would also make the canopy bare.
    m->degreeDays = 1500.0f;
    m->meanTemperature = 18.0f;
    m->maxTemperature = 24.0f;
    m->minTemperature = 12.0f;
    m->daytimeTemperature = 21.0f;
    m->nightTemperature = 15.0f;
    m->radiation = 600.0f;
    m->dayLength = 15.0f;
    m->vpd = 0.8f;
    // With waterStressFactor at 1 the weight is forced to 1, and the damping factor is (1 + 1) / 2
    // = 1.
    m->waterStressFactor = 1.0f;
    m->waterTableFactor = 1.0f;
    m->psnWaterWeight = 1.0f;
    return m;
}

TEST(RainNitrogen, KeepsTheClimateFilesConcentrationAndSplitsItByCanopy) {
    CForestModel m;
    m.rainNConcentration = 0.5f;
    m.upperstoryType = 4;
    m.SetRainNitrogen();
    EXPECT_FLOAT_EQ(m.rainNConcentration, 0.5f);
    EXPECT_NEAR(m.rainNH4Concentration, 0.5 * 2.21 * 0.6 + 0.26, 1e-6);
    EXPECT_NEAR(m.rainNO3Concentration, 0.5 * 1.89 * 0.4 + 0.28, 1e-6);
    // Code 0 is at most 4, so it takes the conifer formula: 0.5 x 2.21 x 0.6 + 0.26 = 0.923.
    m.upperstoryType = 0;  // no trees: read with the conifers
    m.SetRainNitrogen();
    EXPECT_NEAR(m.rainNH4Concentration, 0.923, 1e-6);
    m.upperstoryType = 5;
    m.SetRainNitrogen();
    EXPECT_NEAR(m.rainNH4Concentration, 0.5 * 1.3 * 0.4 + 0.21, 1e-6);
    EXPECT_NEAR(m.rainNO3Concentration, 0.5 * 1.71 * 0.6, 1e-6);
}

TEST(DegreeDaysAndVpd, WarmDaysCountAndAWarmNightGivesANegativeDeficit) {
    CForestModel m;
    // Only the positive means count: 5 + 0 + 2.5 = 7.5.
    for (float t : {5.0f, -3.0f, 2.5f}) {
        m.meanTemperature = t;
        m.AddDegreeDays();
    }
    EXPECT_FLOAT_EQ(m.degreeDays, 7.5f);

    m.daytimeTemperature = 20.0f;
    m.minTemperature = 10.0f;
    m.ComputeVpd();
    const auto es = [](double t) { return 0.61 * std::exp(21.875 * t / (t + 273.28)); };
    EXPECT_NEAR(m.vpd, es(20.0) - es(10.0), 1e-6);
    // Minimum above the daytime temperature makes the minimum's saturation pressure the larger
    // one, so the difference turns negative.
    m.minTemperature = 22.0f;
    m.ComputeVpd();
    EXPECT_LT(m.vpd, 0.0f);
}

// The draw rule is not monotonic: just below half the reserve a demand is
// met whole, just above it gets half.
TEST(ReserveDraw, MeetsSmallDemandsHalvesLargeOnesAndEmptiesTheReserveBeyondIt) {
    struct Case {
        float reserve;
        double demand;
        float taken;
        float left;
    };
    // Reserve 100: demand 40 is below 50 and is met whole, 60 gets 30, and 150 empties the reserve
    // and returns 100. A zero or negative reserve is set to 0 and gives nothing.
    const Case cases[] = {
        {100.0f, 40.0, 40.0f, 60.0f}, {100.0f, 60.0, 30.0f, 70.0f}, {100.0f, 150.0, 100.0f, 0.0f},
        {100.0f, 0.0, 0.0f, 100.0f},  {0.0f, 10.0, 0.0f, 0.0f},     {-5.0f, 10.0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CForestModel m;
        m.budC[0] = c.reserve;
        // The plant reserve is drawn from story 1 to show that the story index reaches the right
        // array entry.
        m.plantC[1] = c.reserve;
        m.woodC[0] = c.reserve;
        EXPECT_FLOAT_EQ(m.TakeFromBudC(c.demand, 0), c.taken) << c.reserve << " " << c.demand;
        EXPECT_FLOAT_EQ(m.budC[0], c.left);
        EXPECT_FLOAT_EQ(m.TakeFromPlantC(c.demand, 1), c.taken);
        EXPECT_FLOAT_EQ(m.TakeFromWoodC(c.demand, 0), c.taken);
    }
}

TEST(GrowFoliage, GrowsFromTheBudReserveInsideTheDegreeDayWindowOnly) {
    CForestModel m;
    SetStory(m, 0);
    m.budC[0] = 1600.0f;
    m.plantN[0] = 20.0f;
    m.meanTemperature = 16.0f;
    m.degreeDays = 500.0f;
    m.GrowFoliage(0);
    // 16 / (1100 - 300) x 1600 = 32, less than half the reserve.
    EXPECT_NEAR(m.leafGrowth[0], 32.0, 1e-4);
    EXPECT_NEAR(m.leafBiomass[0], 4532.0, 1e-3);
    EXPECT_NEAR(m.budC[0], 1568.0, 1e-3);
    EXPECT_NEAR(m.plantN[0], 20.0 - 32.0 / 42.0, 1e-5);
    EXPECT_NEAR(m.nDemandToday[0], 32.0 / 42.0, 1e-6);

    // The window is half-open: 299 lies below its start, and 1100 equals its end, which is
    // excluded.
    for (float dd : {299.0f, 1100.0f}) {
        CForestModel out;
        SetStory(out, 0);
        out.budC[0] = 1600.0f;
        out.meanTemperature = 16.0f;
        out.degreeDays = dd;
        out.GrowFoliage(0);
        EXPECT_EQ(out.leafGrowth[0], 0.0f) << dd;
    }
    // Degree days are still 500, inside the window; a negative mean makes the growth rate
    // negative, and the max with zero stops it.
    m.meanTemperature = -2.0f;
    m.leafGrowth[0] = 0.0f;
    m.GrowFoliage(0);
    EXPECT_EQ(m.leafGrowth[0], 0.0f);
}

// Without light extinction and with one specific leaf weight every layer is
// alike, so the canopy's photosynthesis has a closed form.
TEST(Photosynthesize, AUniformCanopyMatchesTheClosedForm) {
    // With k at 0 every layer gets the full 600 of light. With one specific leaf weight, the fifty
    // layers sum to the whole mass times one layer's rate.
    std::unique_ptr<CForestModel> m(SummerDay());
    m->k[0] = 0.0f;
    m->Photosynthesize(0);

    const double tMax = 2 * 20.0 - 2.0;
    // tMax is 38, so dTemp = 19 x 17 / 324, just under 1.
    const double dTemp = (21.0 - 2.0) * (tMax - 21.0) / (18.0 * 18.0);
    const double dVpd = 1.0 - 0.05 * 0.8 * 0.8;
    const double a = (5.3 + 21.5 * 1.1) * dTemp * 1.2e-8;
    const double daySec = 3600.0 * 15.0;
    const double grossAmax = (0.76 + 0.1) * a * daySec * dVpd;
    const double dayRate = std::pow(2.0, (21.0 - 20.0) / 10.0) * 0.1 * a * daySec;
    const double nightRate = std::pow(2.0, (15.0 - 20.0) / 10.0) * 0.1 * a * 3600.0 * 9.0;
    // 0.1 x 4500 / 0.45 = 1000, so the leaf area is 1000 / 270, about 3.70.
    const double mass = 0.1 * 4500.0 / 0.45;
    const double efficiency = 1.0 - std::pow(2.666, -600.0 / 200.0);
    const double gross = 10.0 * mass * grossAmax * efficiency;
    const double resp = (dayRate + nightRate) * 4500.0 / 0.45;

    EXPECT_NEAR(m->lai[0], mass / 270.0, 1e-5);
    EXPECT_NEAR(m->grossPsn[0], gross, 1e-3 * gross);
    EXPECT_NEAR(m->leafResp[0], resp, 1e-3 * resp);
    EXPECT_NEAR(m->netPsn[0], gross - resp, 1e-3 * gross);
    EXPECT_NEAR(m->dayLeafRespRate, dayRate, 1e-6 * dayRate + 1e-12);
    // Each layer gains, since grossAmax x efficiency (about 0.79 x a x daySec) exceeds dayRate
    // (about 0.11 x a x daySec).
    EXPECT_FLOAT_EQ(m->positiveBalanceLeaf[0], 4500.0f);  // every layer gains
    EXPECT_NEAR(m->transpirationDemand[0], m->grossPsn[0] * 100.0 * 3.6666667 / 10.9 * 0.8 / 1e6, 1e-9);
    // In season (after the foliage window, before senescence): the sums fill.
    EXPECT_FLOAT_EQ(m->positiveBalanceDays[0], 1.0f);
    // The fifty efficiency fiftieths sum to one layer's efficiency, so the day adds its inverse.
    EXPECT_NEAR(m->inverseLightSum[0], 1.0 / efficiency, 1e-4);
}

TEST(Photosynthesize, LeafAreaStopsAtFifteenAndShadedLayersMarkThePositiveBalance) {
    std::unique_ptr<CForestModel> m(SummerDay());
    // 0.1 x 60000 / 0.45 is about 13333 of leaf mass. At 100 per unit area that would be about 133
    // of leaf area, so the cap of 15 holds. Dim light then lets the deepest layers lose more than
    // they gain; the first losing layer i marks i/50 of the foliage.
    m->leafBiomass[0] = 60000.0f;  // far more foliage than any stand carries
    m->SLWmax[0] = 100.0f;
    m->radiation = 150.0f;
    m->Photosynthesize(0);
    EXPECT_FLOAT_EQ(m->lai[0], 15.0f);
    EXPECT_LT(m->positiveBalanceLeaf[0], 60000.0f);
    EXPECT_GT(m->positiveBalanceLeaf[0], 0.0f);
}

TEST(Photosynthesize, TemperatureLimitsWaterStressAndVpdDampIt) {
    // The temperature window's ends give nothing; a bare canopy keeps its
    // winter leaf area.
    for (float tDay : {2.0f, 38.0f}) {
        std::unique_ptr<CForestModel> m(SummerDay());
        m->daytimeTemperature = tDay;
        m->Photosynthesize(0);
        EXPECT_EQ(m->grossPsn[0], 0.0f) << tDay;
        EXPECT_EQ(m->netPsn[0], 0.0f);
        EXPECT_FLOAT_EQ(m->lai[0], static_cast<float>(2.0 * 4000.0 / 2700.0));
    }
    std::unique_ptr<CForestModel> base(SummerDay());
    base->Photosynthesize(0);
    std::unique_ptr<CForestModel> stressed(SummerDay());
    // The weight stays 1 because the factor is below 1, so the damping is (1 + 0.4) / 2 = 0.7.
    stressed->waterStressFactor = 0.4f;
    stressed->Photosynthesize(0);
    EXPECT_NEAR(stressed->grossPsn[0], base->grossPsn[0] * 0.7, 1e-3 * base->grossPsn[0]);

    std::unique_ptr<CForestModel> dry(SummerDay());
    dry->vpd = 10.0f;  // 1 - 0.05 x 100 < 0: after the foliage window the canopy is bare
    dry->Photosynthesize(0);
    EXPECT_EQ(dry->grossPsn[0], 0.0f);
    EXPECT_EQ(dry->netPsn[0], 0.0f);
    EXPECT_EQ(dry->leafResp[0], 0.0f);

    // Respiration beyond the day's gross is cut to it.
    std::unique_ptr<CForestModel> dim(SummerDay());
    // Almost no light gives a tiny efficiency, so gross falls below respiration. Net is clamped to
    // 0 and respiration is cut to gross.
    dim->radiation = 2.0f;
    dim->Photosynthesize(0);
    EXPECT_EQ(dim->netPsn[0], 0.0f);
    EXPECT_FLOAT_EQ(dim->leafResp[0], dim->grossPsn[0]);
    EXPECT_GT(dim->grossPsn[0], 0.0f);
}

// The understory sees the light that passes the upperstory: the deciduous
// branch divides by 1 + 0.1 lai, the evergreen branch by 1 + lai.
TEST(Photosynthesize, TheUnderstoryIsLitThroughTheUpperstory) {
    // Story 1 has the same parameters as story 0. The shaded understory must therefore match story
    // 0 in the open under the reduced radiation: 600 / 1.5 = 400 for the deciduous branch, and 600
    // / 6 = 100 for the evergreen one.
    for (bool evergreen : {false, true}) {
        std::unique_ptr<CForestModel> m(SummerDay());
        m->lai[0] = 5.0f;
        if (evergreen) {
            m->PhotosynthesizeEvergreen(1);
        } else {
            m->Photosynthesize(1);
        }
        std::unique_ptr<CForestModel> open(SummerDay());
        open->radiation = static_cast<float>(600.0 / (1.0 + (evergreen ? 1.0 : 0.1) * 5.0));
        if (evergreen) {
            open->PhotosynthesizeEvergreen(0);
        } else {
            open->Photosynthesize(0);
        }
        EXPECT_NEAR(m->grossPsn[1], open->grossPsn[0], 1e-3 * open->grossPsn[0]) << evergreen;
    }
}

// A night warmer than the day gives a negative deficit: no stomatal
// closure and no transpiration demand (not a negative one).
TEST(Photosynthesize, ANegativeDeficitDrivesNoTranspiration) {
    std::unique_ptr<CForestModel> m(SummerDay());
    // The VPD damping applies only to a positive deficit, so gross stays undamped.
    m->vpd = -0.2f;
    m->Photosynthesize(0);
    EXPECT_GT(m->grossPsn[0], 0.0f);
    EXPECT_EQ(m->transpirationDemand[0], 0.0f);
}

TEST(Photosynthesize, NoFoliageNoPhotosynthesis) {
    std::unique_ptr<CForestModel> m(SummerDay());
    m->leafBiomass[0] = 0.0f;
    // Zero minimum foliage makes the bare leaf area 0 too.
    m->minLeafBiomass[0] = 0.0f;
    m->Photosynthesize(0);
    EXPECT_EQ(m->grossPsn[0], 0.0f);
    EXPECT_EQ(m->lai[0], 0.0f);
    EXPECT_EQ(m->transpirationDemand[0], 0.0f);
}

}  // namespace

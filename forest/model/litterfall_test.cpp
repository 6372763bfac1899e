#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "forest_model.h"
#include "test_drive.h"

namespace {

// A profile with the C:N ratios of the soil parameter file (24, 43.6, 240),
// two forest-floor layers among `layers`.
std::unique_ptr<CForestModel> Profile(int layers) {
    auto m = std::make_unique<CForestModel>();
    m->layerCount = layers;
    m->floorLayerCount = std::min(2, layers);
    m->veryLabileLitterCN = 24.0f;
    m->labileLitterCN = 43.636364f;
    m->resistantLitterCN = 240.0f;
    for (int l = 1; l <= layers; ++l) {
        m->no3[l] = 5.0f;
        m->nh4[l] = 5.0f;
    }
    m->FolCNR[0] = 42.0f;
    m->WoodCNR[0] = 730.0f;
    m->RootCNR[0] = 45.0f;
    m->FolNRetrans[0] = 0.5f;
    m->SenescStart[0] = 270;
    return m;
}

double LitterC(const CForestModel& m) {
    double sum = 0.0;
    for (int l = 1; l <= m.layerCount; ++l) {
        sum += static_cast<double>(m.veryLabileLitter[l]) + m.labileLitter[l] + m.resistantLitter[l];
    }
    return sum;
}

// Nitrogen of the litter pools, the mineral N and any unmet need: what the
// soil holds of the litter's nitrogen.
double SoilN(const CForestModel& m) {
    double sum = m.yearLitterNDeficit * -1.0;
    for (int l = 1; l <= m.layerCount; ++l) {
        sum += m.veryLabileLitter[l] / m.veryLabileLitterCN + m.labileLitter[l] / m.labileLitterCN +
               m.resistantLitter[l] / m.resistantLitterCN + m.no3[l] + m.nh4[l];
    }
    return sum;
}

TEST(PartitionLitter, SplitsByTheLittersCarbonToNitrogenRatio) {
    auto m = Profile(2);
    struct Case {
        double cn;
        double vl;
        double l;
    };
    // 20: below the very labile ratio; 30: the second rule; 43.636364 (the
    // labile ratio itself) and 84: the third rule; 300: above the resistant.
    const double h2 = 2.0 * 43.636364 * 240.0 / (43.636364 + 240.0);
    const double x2 = ((h2 - 30.0) * 100.0 / (h2 - 24.0)) * 24.0 / 30.0;
    const double h3 = 2.0 * 24.0 * 43.636364 / (24.0 + 43.636364);
    const auto third = [&](double cn) { return ((h3 - cn) * 100.0 / (h3 - 240.0)) * 240.0 / cn; };
    const Case cases[] = {{20.0, 100.0, 0.0},
                          {30.0, 1.25 * x2 - 25.0, 100.0 - x2},
                          {43.636364, (100.0 - third(43.636364)) / 4.0, 100.0 - third(43.636364)},
                          {84.0, (100.0 - third(84.0)) / 4.0, 100.0 - third(84.0)},
                          {300.0, 0.0, 0.0}};
    for (const Case& c : cases) {
        double vl = 0.0;
        double l = 0.0;
        double r = 0.0;
        m->dayLitterC = 0.0f;
        m->dayLitterN = 0.0f;
        m->PartitionLitter(c.cn, 100.0, vl, l, r);
        EXPECT_NEAR(vl, c.vl, 1e-6) << c.cn;
        EXPECT_NEAR(l, c.l, 1e-6) << c.cn;
        EXPECT_NEAR(vl + l + r, 100.0, 1e-9);
        EXPECT_FLOAT_EQ(m->dayLitterC, 100.0f);
        EXPECT_NEAR(m->dayLitterN, 100.0 / c.cn, 1e-5);
    }
}

TEST(SettleLitterNitrogen, SurplusToAmmoniumNeedFromNitrateThenAmmoniumAndTheRestBooked) {
    vesk::testing::TestDrive drive;  // a headless message sink that records
    auto m = Profile(1);
    m->SettleLitterNitrogen(0.5, 1);
    EXPECT_FLOAT_EQ(m->nh4[1], 5.5f);
    EXPECT_FLOAT_EQ(m->no3[1], 5.0f);
    EXPECT_FLOAT_EQ(m->dayNH4Change, 0.5f);

    m->SettleLitterNitrogen(-4.0, 1);  // below 0.9 x nitrate
    EXPECT_FLOAT_EQ(m->no3[1], 1.0f);
    EXPECT_FLOAT_EQ(m->dayNO3Change, -4.0f);

    m->no3[1] = 0.0f;
    m->SettleLitterNitrogen(-2.0, 1);  // all from ammonium
    EXPECT_FLOAT_EQ(m->nh4[1], 3.5f);

    m->no3[1] = 1.0f;
    m->dayOfYear = 200;
    m->SettleLitterNitrogen(-10.0, 1);  // 0.9 of each, the rest unmet
    EXPECT_NEAR(m->no3[1], 0.1, 1e-6);
    EXPECT_NEAR(m->nh4[1], 0.35, 1e-6);
    EXPECT_NEAR(m->yearLitterNDeficit, 10.0 - 0.9 - 3.15, 1e-5);
    EXPECT_NEAR(m->dayNFixation, 10.0 - 0.9 - 3.15, 1e-5);  // the balances' inflow
    EXPECT_EQ(m->litterNDeficitCount, 1);
    EXPECT_EQ(m->largestLitterNDeficitDay, 200);
    EXPECT_EQ(m->largestLitterNDeficitLayer, 1);
    EXPECT_TRUE(drive.messages().Messages().empty());  // nothing stalls the run
}

TEST(RootLitterShare, TheProfileTakesAllTheRootsWhateverItsDepth) {
    for (int layers = 1; layers <= 12; ++layers) {
        auto m = Profile(layers);
        double sum = 0.0;
        for (int l = 1; l <= layers; ++l) sum += m->RootLitterShare(l);
        EXPECT_NEAR(sum, 1.0, 1e-12) << layers;
        EXPECT_EQ(m->RootLitterShare(layers + 1), 0.0);
    }
    auto deep = Profile(31);
    EXPECT_DOUBLE_EQ(deep->RootLitterShare(2), 0.5 / 3.0);
    EXPECT_DOUBLE_EQ(deep->RootLitterShare(5), 0.4 / 3.0);
    EXPECT_DOUBLE_EQ(deep->RootLitterShare(31), 0.1 / 25.0);
    auto four = Profile(4);
    EXPECT_DOUBLE_EQ(four->RootLitterShare(4), 0.5);  // its own 0.4 / 3 and the deeper shares
}

// Carbon and nitrogen of leaf, root and wood litter all reach the soil:
// the pools, the mineral N settled and the plant's share of retranslocated N
// add up to what the story lost.
TEST(DropLitter, LitterCarbonAndNitrogenReachTheSoilWhole) {
    for (int layers : {4, 12}) {
        auto m = Profile(layers);
        m->dayOfYear = 300;
        m->leafBiomass[0] = 5000.0f;
        m->minLeafBiomass[0] = 4000.0f;
        m->rootBiomass[0] = 4000.0f;
        m->woodBiomass[0] = 100000.0f;
        m->plantN[0] = 20.0f;
        const double storyC = 5000.0 + 4000.0 + 100000.0;
        const double storyN = 5000.0 / 42.0 + 4000.0 / 45.0 + 100000.0 / 730.0 + 20.0;
        const double soilN = SoilN(*m);
        m->DropLitter(0);
        EXPECT_GT(m->leafLitter[0], 0.0f);
        // What the pools' rounding lets them lose (half the last digit of
        // 4000 and of 100000).
        EXPECT_NEAR(m->rootLitter[0], 0.5f * m->leafLitter[0], 2.5e-4);
        EXPECT_NEAR(m->woodLitter[0], 100000.0 * 0.005 / 365.0, 0.004);
        const double after = static_cast<double>(m->leafBiomass[0]) + m->rootBiomass[0] + m->woodBiomass[0];
        EXPECT_NEAR(after + LitterC(*m), storyC, 0.05) << layers;
        EXPECT_NEAR(m->litterInputTotal, m->leafLitter[0] + m->woodLitter[0], 0.01);
        const double afterN = m->leafBiomass[0] / 42.0 + m->rootBiomass[0] / 45.0 + m->woodBiomass[0] / 730.0 +
                              m->plantN[0];
        EXPECT_NEAR(afterN + SoilN(*m) - soilN, storyN, 1e-3) << layers;
    }
}

TEST(DropLitter, OnDay365AllFoliageAboveTheWinterFoliageFalls) {
    auto m = Profile(4);
    m->dayOfYear = 365;
    m->leafBiomass[0] = 5000.0f;
    m->minLeafBiomass[0] = 4000.0f;
    m->positiveBalanceLeafSum[0] = 4800.0f * 20;
    m->positiveBalanceDays[0] = 20.0f;
    m->rootBiomass[0] = 100.0f;
    m->DropLitter(0);
    EXPECT_FLOAT_EQ(m->leafBiomass[0], 4000.0f);
    EXPECT_NEAR(m->leafLitter[0], 1000.0, 1e-3);
    // Roots cannot shed more than they hold.
    EXPECT_FLOAT_EQ(m->rootLitter[0], 100.0f);
    EXPECT_FLOAT_EQ(m->rootBiomass[0], 0.0f);
}

TEST(DropLitter, BeforeSenescenceOnlyWoodFallsAndAfterItTenPercentOfTheSurplus) {
    auto m = Profile(4);
    m->dayOfYear = 200;
    m->leafBiomass[0] = 5000.0f;
    m->minLeafBiomass[0] = 4000.0f;
    m->rootBiomass[0] = 4000.0f;
    m->DropLitter(0);
    EXPECT_EQ(m->leafLitter[0], 0.0f);
    EXPECT_EQ(m->rootLitter[0], 0.0f);

    // No days of positive balance: P is the foliage itself, so before day
    // 306 only the 10 % rule applies, and after it the (d - 270) / 200 rule.
    for (const auto& [day, expected] : {std::pair{271, 100.0}, std::pair{306, 100.0 + 900.0 * 36.0 / 200.0}}) {
        auto late = Profile(4);
        late->dayOfYear = day;
        late->leafBiomass[0] = 5000.0f;
        late->minLeafBiomass[0] = 4000.0f;
        late->DropLitter(0);
        EXPECT_NEAR(late->leafLitter[0], expected, 1e-3) << day;
    }
}

TEST(DropLitter, LitterCreepsDownSlowerWithDepth) {
    auto m = Profile(3);
    m->veryLabileLitter[1] = 420.0f;
    m->labileLitter[1] = 420.0f;
    m->resistantLitter[1] = 420.0f;
    m->veryLabileLitter[2] = 840.0f;
    m->MoveLitterDown(0);
    // Layer 1 divides by 1 x 42, layer 2 by 2 x 42.
    EXPECT_NEAR(m->veryLabileLitter[3], 0.1 * 840.0 / 84.0, 1e-4);
    EXPECT_NEAR(m->veryLabileLitter[2], 840.0 - 1.0 + 0.1 * 420.0 / 42.0, 1e-3);
    EXPECT_NEAR(m->labileLitter[2], 0.04 * 420.0 / 42.0, 1e-5);
    EXPECT_NEAR(m->resistantLitter[1], 420.0 - 0.02 * 420.0 / 42.0, 1e-4);
}

}  // namespace

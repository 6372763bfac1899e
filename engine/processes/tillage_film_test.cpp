/*
 * Exercises modelClass's daily tillage, plastic film and wet-event updates on a made-up soil
 * profile. NewProfile fills each layer pool with a value that changes with depth, so any mixing
 * shows as changed layers, and it plants a 777 marker in the slot above the profile. AddTillage
 * and SetResidue then register events and surface residue on the profile's own day. Till calls
 * ApplyTillage with the model's two microbe arrays and returns the new tillage factor. kPools and
 * ProfileTotal let the mixing tests compare every pool's profile total before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model_class.h"

namespace {

// Twenty layers of 0.02 m make a 0.4 m profile, so a 0.2 m event, which reaches 11 layers, leaves
// layers below it to check.
constexpr int kLayers = 20;

// Twenty layers of 0.02 m whose pools all differ by layer; litter ratios 5 / 25 / 100.
std::unique_ptr<modelClass> NewProfile(int layers = kLayers) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = layers;
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    // Layers run from 1 to layers, and each pool rises or falls with l, so layers that were mixed
    // stand out from layers that were not.
    for (int l = 1; l <= layers; ++l) {
        const float f = static_cast<float>(l);
        m->layerDepth[l] = 0.02f;
        m->layerVeryLabileLitterC[l] = 10.0f * f;
        m->layerLabileLitterC[l] = 20.0f + f;
        m->layerResistantLitterC[l] = 30.0f * f;
        m->layerLabileMicrobeC[l] = 5.0f + f;
        m->layerResistantMicrobeC[l] = 6.0f * f;
        m->layerLabileHumadsC[l] = 7.0f + 2.0f * f;
        m->layerResistantHumadsC[l] = 100.0f - f;
        m->layerHumusC[l] = 1000.0f + 10.0f * f;
        m->layerCharC[l] = 3.0f * f;
        m->layerDOC[l] = 1.0f + 0.5f * f;
        m->layerNO3[l] = 2.0f * f;
        m->layerNH4[l] = 1.0f + f;
        m->layerExchNH4[l] = 0.5f * f;
        m->layerUrea[l] = 0.1f * f;
        m->layerNH3Pool[l] = 0.01f * f;
        m->layerNH3[l] = 0.02f * f;
        m->layerOrganicP[l] = 4.0f + f;
        m->layerSorbedP[l] = 3.0f * f;
        m->layerLabileP[l] = 0.3f * f;
        m->layerTemp[l] = f;
        // Layer 5 holds 0.05, the value the mixing test expects to find unchanged.
        m->layerWater[l] = 0.01 * l;
    }
    // A facility compartment just above the profile that tillage must not reach.
    m->layerVeryLabileLitterC[layers + 1] = 777.0f;
    m->layerOrganicP[layers + 1] = 777.0f;
    // Day 120 is AddTillage's default day, so events added without a day fall on the day the
    // profile is at.
    m->julianDay = 120;
    return m;
}

// tillCount is raised to at least i rather than set, so events added as 1 then 2 count two, and
// writing event 1 again does not drop event 2.
void AddTillage(modelClass& m, int i, int method, float depth, int day = 120) {
    m.tillCount = std::max(m.tillCount, i);
    m.tillDay[i] = day;
    m.tillMethod[i] = method;
    m.tillDepth[i] = depth;
}

// The three litter C values of 50, 100 and 200 at the ratios 5, 25 and 100 carry 10 + 4 + 2 = 16
// N, the figure the nitrogen checks use.
void SetResidue(modelClass& m) {
    m.stubbleC[0] = 50.0f;
    m.stubbleC[1] = 100.0f;
    m.stubbleC[2] = 200.0f;
    m.stubbleP = 3.0f;
}

// The checks index these pointers by position: 0 to 2 are the three litter pools and 16 is organic
// P, the entries the mixing test raises by the residue.
float (modelClass::*const kPools[])[vesk::kLayerSlots] = {
    &modelClass::layerVeryLabileLitterC, &modelClass::layerLabileLitterC,   &modelClass::layerResistantLitterC,
    &modelClass::layerLabileMicrobeC,    &modelClass::layerResistantMicrobeC, &modelClass::layerLabileHumadsC,
    &modelClass::layerResistantHumadsC,  &modelClass::layerHumusC,          &modelClass::layerCharC,
    &modelClass::layerDOC,               &modelClass::layerNO3,             &modelClass::layerNH4,
    &modelClass::layerExchNH4,           &modelClass::layerUrea,            &modelClass::layerNH3Pool,
    &modelClass::layerNH3,               &modelClass::layerOrganicP,        &modelClass::layerSorbedP,
    &modelClass::layerLabileP,
};

// Sums layers 1 to layerCount in double, leaving out slot 0 and the marker slot above the profile.
double ProfileTotal(const modelClass& m, float (modelClass::*pool)[vesk::kLayerSlots]) {
    double sum = 0.0;
    for (int l = 1; l <= m.layerCount; ++l) sum += (m.*pool)[l];
    return sum;
}

// The return value is the day's tillage factor and previousFactor the one carried from the day
// before; tilledLayers is updated in place.
float Till(modelClass& m, int& tilledLayers, float previousFactor = 0.0f) {
    return m.ApplyTillage(tilledLayers, m.layerLabileMicrobeC, m.layerResistantMicrobeC, previousFactor);
}

// With no event, the factor falls by 0.01 on a dry day and by 0.1 on a rainy one (4.99 to 4.98 or
// 4.89). One hour of rain still counts as dry, and the factor stops at 1, so both 1.005 and 0 give
// 1.
TEST(TillageFactor, FadesEachDayAndNeverFallsBelowOne) {
    struct Case {
        float previous, rainHours, expected;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 1.0f},     // no tillage all year
        {4.99f, 0.0f, 4.98f},   // dry day
        {4.99f, 1.0f, 4.98f},   // one hour of rain still counts as dry
        {4.99f, 2.0f, 4.89f},   // rainy day
        {1.005f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->rainHours = c.rainHours;
        int tilled = 3;
        EXPECT_NEAR(Till(*m, tilled, c.previous), c.expected, 1e-6f) << c.previous << " " << c.rainHours;
        EXPECT_EQ(tilled, 3);  // kept until the next event
        EXPECT_EQ(m->tilledToday, 0);
    }
}

// A new event sets the factor from its depth alone: 0, 0.05, 0.1, 0.2 and 0.3 m give 1, 2.99,
// 3.99, 4.99 and 5.99. Method 9 at 0.2 m matches method 4, and 0.22 m, which is not in the table,
// gives 1.
TEST(TillageFactor, FollowsTheEventDepth) {
    struct Case {
        int method;
        float depth, factor;
    };
    const Case cases[] = {
        {1, 0.0f, 1.0f},  {2, 0.05f, 2.99f}, {3, 0.1f, 3.99f},   {4, 0.2f, 4.99f},
        {5, 0.3f, 5.99f}, {9, 0.2f, 4.99f},  {4, 0.22f, 1.0f},  // a depth off the table (Monte Carlo)
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        AddTillage(*m, 1, c.method, c.depth);
        int tilled = 0;
        EXPECT_NEAR(Till(*m, tilled), c.factor, 1e-6f) << c.depth;
        EXPECT_EQ(m->tilledToday, 1);
        EXPECT_FLOAT_EQ(m->lastTillDepth, c.depth);
    }
}

// A 0.2 m event with residue mixes layers 1 to 11 to one value per pool. Each pool's profile total
// must equal its total before plus any residue it took, within a relative 1e-4.
TEST(TillageMixing, MakesTheTilledLayersUniformAndConservesEveryPool) {
    auto m = NewProfile();
    SetResidue(*m);
    AddTillage(*m, 1, 4, 0.2f);
    std::vector<double> before;
    for (auto pool : kPools) before.push_back(ProfileTotal(*m, pool));
    before[0] += 50.0;   // the residue joins the litter and organic P
    before[1] += 100.0;
    before[2] += 200.0;
    before[16] += 3.0;

    int tilled = 0;
    Till(*m, tilled);
    EXPECT_EQ(tilled, 11);  // 0.2 / 0.02 + 1

    for (std::size_t p = 0; p < std::size(kPools); ++p) {
        const auto pool = kPools[p];
        SCOPED_TRACE(p);
        for (int l = 2; l <= 11; ++l) EXPECT_FLOAT_EQ((m.get()->*pool)[l], (m.get()->*pool)[1]);
        EXPECT_NEAR(ProfileTotal(*m, pool), before[p], 1e-4 * before[p] + 1e-6);
    }
    // Below the tilled layers nothing moves.
    EXPECT_FLOAT_EQ(m->layerHumusC[12], 1120.0f);
    // layer 1 before: 10 + 20*... the mean of layers 1..11 plus the residue.
    EXPECT_NEAR(m->layerVeryLabileLitterC[1], (660.0f + 50.0f) / 11.0f, 1e-3f);
    // Organic P in layers 1 to 11 was 4 * 11 = 44 plus 1 + ... + 11 = 66; with the residue's 3 P,
    // the mean is 113 / 11.
    EXPECT_NEAR(m->layerOrganicP[1], (44.0f + 66.0f + 3.0f) / 11.0f, 1e-4f);
    for (int l = 1; l <= 11; ++l) {
        // The aggregate layerHumadsC must be rebuilt from the two microbe and two humads pools
        // after they are mixed.
        EXPECT_FLOAT_EQ(m->layerHumadsC[l], m->layerLabileMicrobeC[l] + m->layerResistantMicrobeC[l] +
                                                m->layerLabileHumadsC[l] + m->layerResistantHumadsC[l]);
    }
    // Water and temperature are not worked.
    EXPECT_FLOAT_EQ(m->layerTemp[1], 1.0f);
    EXPECT_DOUBLE_EQ(m->layerWater[5], 0.05);
    // The residue is gone from the surface and counted as shoot litter.
    EXPECT_FLOAT_EQ(m->stubbleC[0] + m->stubbleC[1] + m->stubbleC[2] + m->stubbleP, 0.0f);
    // The residue C, 50 + 100 + 200 = 350, goes both to the year's shoot litter and to the day's
    // litter.
    EXPECT_FLOAT_EQ(m->yrShootLitterC, 350.0f);
    EXPECT_FLOAT_EQ(m->dayLitterC, 350.0f);
    EXPECT_NEAR(m->dayTilledStubbleN, 50.0f / 5 + 100.0f / 25 + 200.0f / 100, 1e-5f);
    EXPECT_NEAR(m->yrShootLitterN, 16.0f, 1e-5f);
}

// Method 6 mixes the tilled layers without the residue and adds all of it to layer 12. Layer 12's
// very labile litter was 10 * 12 = 120, labile 20 + 12 = 32, resistant 30 * 12 = 360 and organic P
// 4 + 12 = 16.
TEST(TillageMixing, BuryingPutsTheResidueWholeJustBelowTheTilledLayers) {
    auto m = NewProfile();
    SetResidue(*m);
    AddTillage(*m, 1, 6, 0.2f);
    int tilled = 0;
    Till(*m, tilled);
    EXPECT_EQ(tilled, 11);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[12], 120.0f + 50.0f);
    EXPECT_FLOAT_EQ(m->layerLabileLitterC[12], 32.0f + 100.0f);
    EXPECT_FLOAT_EQ(m->layerResistantLitterC[12], 360.0f + 200.0f);
    EXPECT_FLOAT_EQ(m->layerOrganicP[12], 16.0f + 3.0f);
    EXPECT_NEAR(m->layerVeryLabileLitterC[1], 660.0f / 11.0f, 1e-3f);  // mixed without it
    EXPECT_FLOAT_EQ(m->stubbleC[2], 0.0f);
    EXPECT_FLOAT_EQ(m->yrShootLitterC, 350.0f);
}

// With five layers, the 0.2 m event stops at layer 5 and no layer lies below it, so the residue is
// mixed in instead. Very labile litter of 10 + ... + 50 = 150 plus 50, over five layers, gives 40
// each, and slot 6 keeps its 777.
TEST(TillageMixing, BuryingToTheBottomWorksTheResidueInAndStaysInsideTheProfile) {
    auto m = NewProfile(5);
    SetResidue(*m);
    AddTillage(*m, 1, 6, 0.2f);
    int tilled = 0;
    Till(*m, tilled);
    EXPECT_EQ(tilled, 5);
    EXPECT_NEAR(m->layerVeryLabileLitterC[3], (150.0f + 50.0f) / 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[6], 777.0f);
    EXPECT_FLOAT_EQ(m->layerOrganicP[6], 777.0f);
}

// Method 1 at 0 m tills layer 1 alone, so layer 1's own pools keep their values and only four
// fifths of the residue arrive: 0.8 * 50 = 40, 0.8 * 200 = 160, 0.8 * 3 = 2.4 P and 0.8 * 350 =
// 280 of shoot litter C.
TEST(TillageMixing, ShallowTillageWorksInFourFifthsOfTheResidue) {
    auto m = NewProfile();
    SetResidue(*m);
    const float layer1Humus = m->layerHumusC[1];
    AddTillage(*m, 1, 1, 0.0f);
    int tilled = 0;
    EXPECT_FLOAT_EQ(Till(*m, tilled), 1.0f);
    EXPECT_EQ(tilled, 1);
    EXPECT_FLOAT_EQ(m->layerHumusC[1], layer1Humus);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[1], 10.0f + 40.0f);
    EXPECT_FLOAT_EQ(m->layerResistantLitterC[1], 30.0f + 160.0f);
    EXPECT_NEAR(m->layerOrganicP[1], 5.0f + 2.4f, 1e-5f);
    // The other fifth stays on the surface and is not yet litter.
    EXPECT_NEAR(m->stubbleC[0], 10.0f, 1e-5f);
    EXPECT_NEAR(m->stubbleC[1], 20.0f, 1e-5f);
    EXPECT_NEAR(m->stubbleC[2], 40.0f, 1e-5f);
    EXPECT_NEAR(m->stubbleP, 0.6f, 1e-5f);
    EXPECT_NEAR(m->yrShootLitterC, 280.0f, 1e-4f);
    // The N worked in is 0.8 * 16 = 12.8.
    EXPECT_NEAR(m->dayTilledStubbleN, 0.8f * 16.0f, 1e-5f);
}

// When two events fall on one day, the later one decides. Its 0.05 m gives the factor 2.99 and
// 0.05 / 0.02 + 1 = 3.5, taken as 3 tilled layers, even though the first event reached 0.3 m.
TEST(TillageMixing, TheLaterOfTwoSameDayEventsSetsCountAndFactor) {
    auto m = NewProfile();
    AddTillage(*m, 1, 5, 0.3f);
    AddTillage(*m, 2, 2, 0.05f);
    int tilled = 0;
    EXPECT_NEAR(Till(*m, tilled), 2.99f, 1e-6f);
    EXPECT_EQ(tilled, 3);
    EXPECT_FLOAT_EQ(m->lastTillDepth, 0.05f);
}

// A negative depth still makes a tillage day but tills nothing. The count drops from 7 to 0, layer
// 1 keeps its humus of 1010, and the factor only fades from 3 to 2.99, as on a dry day.
TEST(TillageMixing, ANegativeDepthTillsNoLayer) {
    auto m = NewProfile();
    AddTillage(*m, 1, 4, -0.05f);
    int tilled = 7;
    EXPECT_NEAR(Till(*m, tilled, 3.0f), 2.99f, 1e-6f);
    EXPECT_EQ(tilled, 0);
    EXPECT_EQ(m->tilledToday, 1);
    EXPECT_FLOAT_EQ(m->layerHumusC[1], 1010.0f);
}

// Litter pools and organic P are zeroed so the checks see only root litter. Crop 1's roots, at the
// labile ratio of 25, all go to labile litter and carry 300 / 25 = 12 N. Crop 2 has leaves but no
// roots and is left as it was.
TEST(TillageCropEnd, EndsEveryRootedCropAndSpreadsItsRootsOverNineLayers) {
    auto m = NewProfile();
    for (int l = 1; l <= kLayers; ++l) {
        m->layerVeryLabileLitterC[l] = m->layerLabileLitterC[l] = m->layerResistantLitterC[l] = 0.0f;
        m->layerOrganicP[l] = 0.0f;
    }
    m->cropCount = 2;
    m->cropType[1] = 1;
    m->cropRootC[1] = 300.0f;
    m->cropRootCN[1] = 25.0f;  // the labile ratio: all labile
    m->cropGrainC[1] = 500.0f;
    m->cropLeafC[1] = 200.0f;
    m->cropStemC[1] = 100.0f;
    m->cropP[1] = 1.1f;         // 1 kg P per 1000 kg C/ha of the crop: the roots carry 0.3
    m->cropPerennial[1] = 1;
    m->cropType[2] = 11;        // no roots: stays
    m->cropLeafC[2] = 50.0f;
    m->tillKillsCrops = 1;
    AddTillage(*m, 1, 2, 0.0f);  // a method 1 depth tills layer 1 only
    int tilled = 0;
    Till(*m, tilled);

    // Layers 1 to 9 get 50, 40 and 10 each in groups of three, which are shares of 0.5, 0.4 and
    // 0.1 of the 300 of roots. Index 0 is unused and layer 10 gets nothing.
    const float expected[] = {0, 50, 50, 50, 40, 40, 40, 10, 10, 10, 0};
    for (int l = 1; l <= 10; ++l) {
        EXPECT_NEAR(m->layerLabileLitterC[l], expected[l], 1e-3f) << l;
        // The crop's C is 300 + 500 + 200 + 100 = 1100 with 1.1 P, so the roots take 0.3 P, spread
        // like their C at 1 per 1000.
        EXPECT_NEAR(m->layerOrganicP[l], expected[l] / 1000.0f, 1e-6f) << l;
        EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[l], 0.0f) << l;
    }
    EXPECT_FLOAT_EQ(m->cropRootC[1] + m->cropGrainC[1] + m->cropLeafC[1] + m->cropStemC[1], 0.0f);
    // The rest of the crop's P leaves the field with its grain, leaves and stems.
    EXPECT_NEAR(m->cropP[1], 0.8f, 1e-6f);
    EXPECT_EQ(m->cropType[1], 0);
    EXPECT_EQ(m->cropPerennial[1], 0);
    EXPECT_EQ(m->cropType[2], 11);
    EXPECT_FLOAT_EQ(m->cropLeafC[2], 50.0f);
    // The crop-ending flag is cleared once it has been used.
    EXPECT_EQ(m->tillKillsCrops, 0);
    EXPECT_NEAR(m->dayLitterC, 300.0f, 1e-3f);
    EXPECT_NEAR(m->yrRootLitterC, 300.0f, 1e-3f);
    EXPECT_NEAR(m->dayCropLitterN, 12.0f, 1e-4f);
    EXPECT_NEAR(m->yrRootLitterN, 12.0f, 1e-4f);
}

TEST(TillageCropEnd, AShallowProfileGivesItsBottomLayerTheDeeperRoots) {
    // Five layers take all 300 kg C/ha of labile roots; layer 5 its own share
    // and those of layers 6 to 9.
    auto m = NewProfile(5);
    m->cropCount = 1;
    m->cropType[1] = 1;
    m->cropRootC[1] = 300.0f;
    m->cropRootCN[1] = 25.0f;
    m->tillKillsCrops = 1;
    const double before = ProfileTotal(*m, &modelClass::layerLabileLitterC);
    AddTillage(*m, 1, 2, -1.0f);  // a negative depth tills no layer: nothing is mixed
    int tilled = 0;
    Till(*m, tilled);
    const double received = ProfileTotal(*m, &modelClass::layerLabileLitterC) - before;
    EXPECT_NEAR(received, 300.0, 1e-3);
    // Layer 5 had 20 + 5 = 25. It takes its own 40 plus layer 6's 40 and the 30 meant for layers 7
    // to 9: 300 * (2 * 0.4 / 3 + 0.1) = 110.
    EXPECT_NEAR(m->layerLabileLitterC[5], 25.0f + 300.0f * (2 * 0.4f / 3 + 0.1f), 1e-3f);
    EXPECT_NEAR(m->yrRootLitterC, 300.0f, 1e-3f);
    EXPECT_NEAR(m->dayLitterC, 300.0f, 1e-3f);
    EXPECT_NEAR(m->yrRootLitterN, 300.0f / 25.0f, 1e-4f);
    // The compartment just above the profile receives nothing.
    EXPECT_EQ(m->layerLabileLitterC[6], 0.0f);
    EXPECT_EQ(m->layerVeryLabileLitterC[6], 777.0f);
}

TEST(TillageCropEnd, NitrogenRichRootsCountTheirSurplusAmmonium) {
    // 300 kg C/ha of roots at C/N 4 hold 75 kg N/ha: the very labile pool
    // takes 60 and layer 1's ammonium the other 15; all 75 are litter N.
    auto m = NewProfile();
    m->cropCount = 1;
    m->cropType[1] = 1;
    m->cropRootC[1] = 300.0f;
    m->cropRootCN[1] = 4.0f;
    m->tillKillsCrops = 1;
    const float nh4 = m->layerNH4[1];
    AddTillage(*m, 1, 2, -1.0f);  // a negative depth tills no layer: nothing is mixed
    int tilled = 0;
    Till(*m, tilled);
    // At the very labile ratio of 5 that pool takes 300 / 5 = 60 N, leaving 75 - 60 = 15 for
    // ammonium.
    EXPECT_NEAR(m->layerNH4[1] - nh4, 15.0f, 1e-3f);
    EXPECT_NEAR(m->dayCropLitterN, 75.0f, 1e-3f);
    EXPECT_NEAR(m->yrRootLitterN, 75.0f, 1e-3f);
}

// A crop with no root C set here is not ended on this tillage day. The flag stays set and crop 1
// keeps its type, so a later tillage day can still end it.
TEST(TillageCropEnd, WaitsForATillageDayThatFindsRoots) {
    auto m = NewProfile();
    m->cropCount = 1;
    m->cropType[1] = 1;
    m->tillKillsCrops = 1;
    AddTillage(*m, 1, 3, 0.1f);
    int tilled = 0;
    Till(*m, tilled);
    EXPECT_EQ(m->tillKillsCrops, 1);
    EXPECT_EQ(m->cropType[1], 1);
}

// Cover runs from the start day through the day before the end day. On days 100 to 199,
// coverFactor is log(1 + 0.8), about 0.5878, and plasticCoverFactor is the fraction 0.8; on all
// other days both are 0.
TEST(PlasticFilm, CoversFromTheStartDayUntilTheEndDay) {
    auto m = NewProfile();
    m->plasticEventCount = 1;
    m->plasticStartDay[1] = 100;
    m->plasticEndDay[1] = 200;
    m->plasticCoverFraction[1] = 0.8f;
    for (int day = 1; day <= 365; ++day) {
        m->julianDay = day;
        EXPECT_EQ(m->UpdatePlasticCover(), 0);
        const bool on = day >= 100 && day < 200;
        ASSERT_EQ(m->coverOn, on ? 1 : 0) << day;
        ASSERT_NEAR(m->coverFactor, on ? std::log(1.8f) : 0.0f, 1e-6f) << day;
        ASSERT_FLOAT_EQ(m->plasticCoverFactor, on ? 0.8f : 0.0f) << day;
    }
    EXPECT_NEAR(std::log(1.8f), 0.5878f, 1e-4f);
}

// Each case starts with a film already on. With no events the film is cleared, a start and end on
// the same day cover nothing, and an end day before the start leaves cover on through day 300 with
// log(1 + 0.6).
TEST(PlasticFilm, EdgeDays) {
    struct Case {
        const char* what;
        int count, start, end, day;
        int coverOn;
    };
    const Case cases[] = {
        {"no film events clear a film left on", 0, 100, 200, 150, 0},
        {"start and end on one day", 1, 150, 150, 150, 0},
        {"an end before the start never ends it", 1, 100, 50, 300, 1},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->coverOn = 1;
        m->coverFactor = 0.5f;
        m->plasticCoverFactor = 0.5f;
        m->plasticEventCount = c.count;
        m->plasticStartDay[1] = c.start;
        m->plasticEndDay[1] = c.end;
        m->plasticCoverFraction[1] = 0.6f;
        for (int day = 1; day <= c.day; ++day) {
            m->julianDay = day;
            m->UpdatePlasticCover();
        }
        EXPECT_EQ(m->coverOn, c.coverOn) << c.what;
        if (c.coverOn == 0) {
            EXPECT_FLOAT_EQ(m->coverFactor, 0.0f) << c.what;
            EXPECT_FLOAT_EQ(m->plasticCoverFactor, 0.0f) << c.what;
        } else {
            EXPECT_NEAR(m->coverFactor, std::log(1.6f), 1e-6f) << c.what;
        }
    }
}

// A water table above 0 counts flooded days as 1, 2, 3. The first day at or below 0 clears the
// count and shows a countdown of 5, which reads 0 on the next dry day. wetEvent turns 1 on the
// first flooded day and stays 1.
TEST(WetEvent, CountsFloodedDaysAndOpensTheCountdownOnTheFirstDryDay) {
    auto m = NewProfile();
    struct Day {
        float waterTable;
        int wetEvent, flooded, countdown;
    };
    const Day days[] = {
        {-0.1f, 0, 0, 0}, {0.05f, 1, 1, 0}, {0.02f, 1, 2, 0}, {0.01f, 1, 3, 0},
        {0.0f, 1, 0, 5},  {-0.2f, 1, 0, 0}, {0.03f, 1, 1, 0}, {-0.2f, 1, 0, 5},
    };
    for (const Day& d : days) {
        m->ResetDailyFluxes();
        m->waterTableDepth = d.waterTable;
        m->UpdateWetEvent(0);
        EXPECT_EQ(m->wetEvent, d.wetEvent) << d.waterTable;
        EXPECT_EQ(m->floodedDayCount, d.flooded) << d.waterTable;
        EXPECT_EQ(m->wetCountdown, d.countdown) << d.waterTable;
    }
}

// With soil flag 1 and a dry day, a negative wetEvent moves up by one on each call and holds at 0,
// and no countdown opens.
TEST(WetEvent, ANegativeSoilFlagRisesTowardZeroOnDryDays) {
    auto m = NewProfile();
    m->wetEvent = -2;
    m->waterTableDepth = -1.0f;
    m->UpdateWetEvent(1);
    EXPECT_EQ(m->wetEvent, -1);
    m->UpdateWetEvent(1);
    EXPECT_EQ(m->wetEvent, 0);
    m->UpdateWetEvent(1);
    EXPECT_EQ(m->wetEvent, 0);
    EXPECT_EQ(m->wetCountdown, 0);
}

}  // namespace

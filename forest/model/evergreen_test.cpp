#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "forest_model.h"
#include "forest_test_support.h"

namespace {

// An evergreen broadleaf story (type 11) on a four-layer profile.
std::unique_ptr<CForestModel> Evergreen() {
    auto m = std::make_unique<CForestModel>();
    m->upperstoryType = 11;
    m->layerCount = 4;
    m->floorLayerCount = 1;
    m->mineralWiltingPoint = 0.2f;
    m->veryLabileLitterCN = 24.0f;
    m->labileLitterCN = 43.636364f;
    m->resistantLitterCN = 240.0f;
    for (int l = 1; l <= 4; ++l) {
        m->soilTemperature[l] = 20.0f;
        m->wfps[l] = 0.6f;
        m->no3[l] = 3.0f;
        m->nh4[l] = 3.0f;
    }
    for (int s = 0; s < 2; ++s) {
        m->FolCNR[s] = 42.0f;
        m->WoodCNR[s] = 550.0f;
        m->RootCNR[s] = 45.0f;
        m->FolReten[s] = 2.0f;
        m->FolNRetrans[s] = 0.5f;
        m->GRespFrac[s] = 0.25f;
        m->WoodMRFrc[s] = 0.07f;
        m->MinWoodFolRatio[s] = 1.5f;
        m->leafBiomass[s] = 3000.0f;
        m->maxLeafBiomass[s] = 4000.0f;
        m->woodBiomass[s] = 80000.0f;
        m->rootBiomass[s] = 3000.0f;
        m->evergreenReserve[s] = 2000.0f;
        m->plantN[s] = 20.0f;
    }
    m->seasonWaterStress[0] = 1.0f;
    return m;
}

TEST(EvergreenFoliage, FillsAHundredthOfTheGapAndTheUnstressedUnderstoryNothing) {
    auto m = Evergreen();
    m->GrowEvergreenFoliage(0);
    EXPECT_NEAR(m->leafGrowth[0], 10.0, 1e-4);
    EXPECT_NEAR(m->evergreenReserve[0], 1990.0, 1e-3);
    EXPECT_NEAR(m->nDemandToday[0], 10.0 / 42.0, 1e-6);
    // The understory's season water stress is never filled: 0, no growth.
    m->GrowEvergreenFoliage(1);
    EXPECT_EQ(m->leafGrowth[1], 0.0f);

    auto poor = Evergreen();
    poor->evergreenReserve[0] = 5.0f;  // below a hundredth of the gap: all of it
    poor->GrowEvergreenFoliage(0);
    EXPECT_NEAR(poor->leafGrowth[0], 5.0, 1e-5);
    auto full = Evergreen();
    full->leafBiomass[0] = 4000.0f;
    full->GrowEvergreenFoliage(0);
    EXPECT_EQ(full->leafGrowth[0], 0.0f);
}

// The story's carbon: its foliage, wood and roots and the one reserve.
double StoryCarbon(const CForestModel& m, int s) {
    return static_cast<double>(m.leafBiomass[s]) + m.woodBiomass[s] + m.rootBiomass[s] + m.evergreenReserve[s];
}

// The story's nitrogen: the plant's store and the tissues'.
double StoryNitrogen(const CForestModel& m, int s) {
    return static_cast<double>(m.plantN[s]) + m.leafBiomass[s] / m.FolCNR[s] + m.woodBiomass[s] / m.WoodCNR[s] +
           m.rootBiomass[s] / m.RootCNR[s];
}

// The root activity factor of the fixture's soil: 20 degrees in layer 2,
// a water-filled pore space of 0.6 against a wilting point of 0.2.
double FixtureRootActivity() {
    auto logistic = [](double x) { return 1.0 - 1.0 / (std::exp(x) + 1.0); };
    return 0.5 * logistic((20.0 - 10.0) / 2.5) * logistic((0.6 - 0.2) / 0.2);
}

// The one reserve pays every use; the story's carbon changes by net
// photosynthesis less respiration and exudate.
TEST(EvergreenGrowth, TheReservePaysEveryUseAndWoodGrowsOnlyFromWhatItHolds) {
    for (float reserve : {2000.0f, 5.0f, -50.0f}) {
        auto m = Evergreen();
        m->evergreenReserve[0] = reserve;
        m->grossPsn[0] = 100.0f;
        m->netPsn[0] = 70.0f;
        m->leafGrowth[0] = 10.0f;
        const double before = StoryCarbon(*m, 0);
        m->RespireAndGrowEvergreen(0);
        EXPECT_NEAR(StoryCarbon(*m, 0), before + 70.0 - m->plantRespTotal[0] - m->rootExudation[0], 1e-2) << reserve;
        EXPECT_NEAR(m->woodResp[0], 7.0, 1e-5);
        EXPECT_LE(m->woodGrowth[0], std::max(0.0f, reserve + 70.0f - 7.0f) + 1e-4f);
        EXPECT_GE(m->evergreenReserve[0], 0.0f) << reserve;
    }
    auto m = Evergreen();
    m->nDemandOutstanding[0] = 1.0f;
    m->RespireAndGrowEvergreen(0);
    EXPECT_NEAR(m->woodGrowth[0], 80000.0 * 0.0001, 1e-4);
    EXPECT_GT(m->nUptake[0], 0.0f);  // uptake runs whatever the foliage
}

// The bud and wood reserves keep their year-start values through the year;
// the general reserve is the one reserve less those two, so that every
// reader of the three (balances, records, report, stand management) sees
// the carbon the year's steps gained or spent.
TEST(EvergreenGrowth, TheGeneralReserveIsTheOneReserveLessBudAndWood) {
    auto m = Evergreen();
    m->budC[0] = 500.0f;
    m->woodC[0] = 700.0f;
    m->plantC[0] = 800.0f;  // together the 2000 of the one reserve
    m->GrowEvergreenFoliage(0);
    EXPECT_NEAR(m->plantC[0], 790.0, 1e-3);  // 10 grown into foliage
    EXPECT_FLOAT_EQ(m->budC[0], 500.0f);
    EXPECT_FLOAT_EQ(m->woodC[0], 700.0f);
    m->grossPsn[0] = 100.0f;
    m->netPsn[0] = 70.0f;
    m->RespireAndGrowEvergreen(0);
    EXPECT_NEAR(static_cast<double>(m->budC[0]) + m->woodC[0] + m->plantC[0], m->evergreenReserve[0], 1e-3);
}

// A reserve below the bud and wood reserves together empties the general
// reserve, then the wood reserve, then the bud reserve: none of the three
// shows less than nothing (they showed a general reserve of -1195 here,
// and a cut that day handed carbon the stand did not have to the soil).
TEST(EvergreenGrowth, AReserveBelowTheBudAndWoodReservesDrawsThemDown) {
    struct Case {
        float reserve;  // the one reserve after the morning's foliage
        double bud, wood;
    };
    for (const Case c : {Case{1000.0f, 500.0, 500.0}, Case{300.0f, 300.0, 0.0}, Case{0.0f, 0.0, 0.0}}) {
        auto m = Evergreen();
        m->budC[0] = 500.0f;
        m->woodC[0] = 700.0f;
        m->plantC[0] = 0.0f;
        m->evergreenReserve[0] = c.reserve;
        m->seasonWaterStress[0] = 0.0f;  // no foliage grown
        m->GrowEvergreenFoliage(0);
        EXPECT_FLOAT_EQ(m->plantC[0], 0.0f) << c.reserve;
        EXPECT_NEAR(m->woodC[0], c.wood, 1e-3) << c.reserve;
        EXPECT_NEAR(m->budC[0], c.bud, 1e-3) << c.reserve;
    }
    auto poor = Evergreen();
    poor->budC[0] = 500.0f;
    poor->woodC[0] = 700.0f;
    poor->evergreenReserve[0] = 5.0f;
    poor->RespireAndGrowEvergreen(0);
    EXPECT_GE(poor->evergreenReserve[0], 0.0f);
    for (float pool : {poor->budC[0], poor->woodC[0], poor->plantC[0]}) EXPECT_GE(pool, 0.0f);
    EXPECT_NEAR(static_cast<double>(poor->budC[0]) + poor->woodC[0] + poor->plantC[0], poor->evergreenReserve[0], 1e-3);
}

// A day whose uses the reserve cannot pay takes what is lacking, in turn,
// from the day's growth, from the living tissue and, for a stand with
// nothing left to give, from uses not made; the stand never ends the day
// in debt, and its carbon and nitrogen are kept (it ended the day in
// debt, which the next year's stand file could not hold).
TEST(EvergreenShortfall, TheWoodGrowsOnlyWhatIsLeftOnceTheDaysUpkeepIsPaid) {
    auto m = Evergreen();
    m->evergreenReserve[0] = 0.0f;
    m->rootBiomass[0] = 100.0f;
    m->grossPsn[0] = 100.0f;
    m->netPsn[0] = 12.0f;
    const double carbon = StoryCarbon(*m, 0);
    const double nitrogen = StoryNitrogen(*m, 0);
    m->RespireAndGrowEvergreen(0);
    // Root upkeep z = 100 x 0.04 / 2 x activity; the wood pays its growth
    // respiration of a tenth of GRespFrac (0.025) out of what is left.
    const double z = 100.0 * 0.02 * FixtureRootActivity();
    EXPECT_NEAR(m->woodGrowth[0], (12.0 - 7.0 - z) / 1.025, 1e-4);
    EXPECT_NEAR(m->woodGrowthResp[0], 0.025 * m->woodGrowth[0], 1e-5);
    EXPECT_NEAR(m->woodBiomass[0], 80000.0 + (12.0 - 7.0 - z) / 1.025, 0.004);
    // What the wood pool's rounding (0.008 at 80000) leaves over stays.
    EXPECT_NEAR(m->evergreenReserve[0], 0.0, 0.008);
    EXPECT_GE(m->evergreenReserve[0], 0.0f);
    EXPECT_FLOAT_EQ(m->leafBiomass[0], 3000.0f);
    EXPECT_FLOAT_EQ(m->rootBiomass[0], 100.0f);
    EXPECT_NEAR(m->nDemandToday[0], m->woodGrowth[0] / 550.0, 0.008 / 550.0);
    EXPECT_NEAR(StoryCarbon(*m, 0), carbon + 12.0 - m->plantRespTotal[0] - m->rootExudation[0], 0.01);
    EXPECT_NEAR(StoryNitrogen(*m, 0), nitrogen, 1e-4);
}

TEST(EvergreenShortfall, GrowthStopsWholeAndTheFoliageAndRootsPayTheRest) {
    auto m = Evergreen();
    m->evergreenReserve[0] = 5.0f;  // the morning's foliage takes all of it
    m->GrowEvergreenFoliage(0);
    ASSERT_NEAR(m->leafGrowth[0], 5.0, 1e-5);
    ASSERT_EQ(m->evergreenReserve[0], 0.0f);
    m->grossPsn[0] = 100.0f;
    m->netPsn[0] = 20.0f;
    const double carbon = StoryCarbon(*m, 0);
    const double nitrogen = StoryNitrogen(*m, 0);
    const double plantN = m->plantN[0];
    m->RespireAndGrowEvergreen(0);
    // Roots of 3000 + 2.5 grown cost z. Once the wood (8), the roots (2.5)
    // and the morning's foliage (5) are not grown and their growth
    // respiration not made, the day's 20 and the foliage's 5 back in the
    // reserve, less the wood's 7 and z, leave z - 18 unpaid.
    const double z = 3002.5 * 0.02 * FixtureRootActivity();
    const double burnt = z - 18.0;
    ASSERT_GT(burnt, 0.0);
    for (float grown : {m->woodGrowth[0], m->rootGrowth[0], m->leafGrowth[0], m->woodGrowthResp[0],
                        m->rootGrowthResp[0], m->leafGrowthResp[0]}) {
        EXPECT_EQ(grown, 0.0f);
    }
    EXPECT_NEAR(m->woodBiomass[0], 80000.0, 0.004);
    // The foliage and the roots, 3000 each again, give half of it each.
    EXPECT_NEAR(m->leafBiomass[0], 3000.0 - burnt / 2.0, 1e-3);
    EXPECT_NEAR(m->rootBiomass[0], 3000.0 - burnt / 2.0, 1e-3);
    EXPECT_NEAR(m->plantN[0], plantN + 5.0 / 42.0 + burnt / 2.0 / 42.0 + burnt / 2.0 / 45.0, 1e-5);
    EXPECT_NEAR(m->nDemandToday[0], 0.0, 1e-6);  // the foliage's demand went with it
    EXPECT_NEAR(m->evergreenReserve[0], 0.0, 1e-4);
    EXPECT_NEAR(m->plantRespTotal[0], 7.0 + 0.5 * z, 1e-4);
    EXPECT_NEAR(m->rootExudation[0], 0.5 * z, 1e-4);
    EXPECT_NEAR(StoryCarbon(*m, 0), carbon + 20.0 - m->plantRespTotal[0] - m->rootExudation[0], 0.01);
    EXPECT_NEAR(StoryNitrogen(*m, 0), nitrogen, 1e-4);
}

// A stand whose foliage and roots cannot pay the day's respiration has no
// living tissue left: what nothing can pay is not spent (its exudate, its
// roots' and its foliage's respiration), and at the day's litterfall the
// wood it can no longer maintain falls to the forest floor with its
// nitrogen.
TEST(EvergreenShortfall, AStandWithoutLivingTissueDiesBackIntoLitter) {
    auto m = Evergreen();
    m->evergreenReserve[0] = 0.0f;
    m->budC[0] = 0.0f;
    m->woodC[0] = 0.0f;
    m->leafBiomass[0] = 1.0f;
    m->maxLeafBiomass[0] = 1.0f;
    m->rootBiomass[0] = 1.0f;
    m->woodBiomass[0] = 1000.0f;
    m->grossPsn[0] = 0.0f;
    m->netPsn[0] = -20.0f;  // a dark day: the foliage's respiration alone
    m->waterStressFactor = 1.0f;
    const double carbon = StoryCarbon(*m, 0);
    const double nitrogen = StoryNitrogen(*m, 0);
    m->RespireAndGrowEvergreen(0);
    EXPECT_EQ(m->leafBiomass[0], 0.0f);
    EXPECT_EQ(m->rootBiomass[0], 0.0f);
    EXPECT_EQ(m->woodGrowth[0], 0.0f);
    EXPECT_EQ(m->rootResp[0], 0.0f);
    EXPECT_EQ(m->rootExudation[0], 0.0f);
    EXPECT_EQ(m->plantRespTotal[0], 0.0f);
    // 2 of the foliage's 20 were paid by the foliage and roots burnt.
    EXPECT_NEAR(m->netPsn[0], -2.0, 1e-5);
    EXPECT_EQ(m->evergreenReserve[0], 0.0f);
    EXPECT_NEAR(m->plantN[0], 20.0 + 1.0 / 42.0 + 1.0 / 45.0, 1e-6);

    m->DropEvergreenLitter(0);
    EXPECT_EQ(m->woodBiomass[0], 0.0f);
    EXPECT_NEAR(m->woodLitter[0], 1000.0, 1e-3);
    EXPECT_NEAR(m->woodLitterN[0], 1000.0 / 550.0, 1e-5);
    EXPECT_NEAR(m->dayLitterC, 1000.0, 1e-3);
    EXPECT_NEAR(m->dayLitterN, 1000.0 / 550.0, 1e-5);
    // The wood went to the floor's litter pools (its C:N above the
    // resistant pool's: all of it resistant).
    EXPECT_NEAR(m->resistantLitter[1] + m->resistantLitter[2], 1000.0, 1e-3);
    for (float pool : {m->budC[0], m->woodC[0], m->plantC[0]}) EXPECT_EQ(pool, 0.0f);
    EXPECT_NEAR(StoryCarbon(*m, 0), carbon - 20.0 + 18.0 - m->dayLitterC, 1e-3);
    EXPECT_NEAR(StoryNitrogen(*m, 0), nitrogen - m->dayLitterN, 1e-5);
    // A stand with living tissue left keeps its wood.
    auto living = Evergreen();
    living->DropEvergreenLitter(0);
    EXPECT_NEAR(living->woodBiomass[0], 80000.0 * (1.0 - 0.01 / 365.0), 0.004);
}

TEST(EvergreenLitter, ShedsByWaterStressAndHeavyRain) {
    struct Case {
        int story;
        float stress;
        float rainHours;
        double share;
    };
    const Case cases[] = {{0, 1.0f, 0.0f, 0.02 / 365.0},
                          {0, 0.3f, 0.0f, 0.7 * 0.004},
                          {1, 1.0f, 0.0f, 0.004},  // the understory reads as stressed
                          {0, 1.0f, 21.0f, 0.005}};
    for (const Case& c : cases) {
        auto m = Evergreen();
        m->waterStressFactor = c.stress;
        m->rainHours = c.rainHours;
        m->DropEvergreenLitter(c.story);
        EXPECT_NEAR(m->leafLitter[c.story], 3000.0 * c.share, 1e-4) << c.story << " " << c.stress;
        // The litter is what the pools' rounding lets them lose: within half
        // the last digit of 80000 (wood) and of 3000 (roots).
        EXPECT_NEAR(m->woodLitter[c.story], 80000.0 * 0.01 / 365.0, 0.004);
        EXPECT_NEAR(m->rootLitter[c.story], 0.5f * m->leafLitter[c.story], 1.2e-4);
    }
}

// The year end shares the year's reserve out: whole when it meets the
// targets, in proportion when it does not, and a story of age 0 carries its
// reserve on too.
TEST(EvergreenYearEnd, TheYearsReserveReachesTheThreeReserves) {
    for (float reserve : {9000.0f, 1000.0f}) {
        auto m = Evergreen();
        m->latitude = 10.0f;
        m->siteFertilityClass = 2.0f;
        m->standAge[0] = 30.0f;
        m->evergreenReserve[0] = reserve;
        m->EndEvergreenYear(0);
        EXPECT_NEAR(static_cast<double>(m->budC[0]) + m->woodC[0] + m->plantC[0], reserve, 0.01) << reserve;
        EXPECT_NEAR(m->woodC[0], 3.0 * m->budC[0], 0.01);
        EXPECT_GE(m->plantC[0], 0.0f);
    }
    auto young = Evergreen();
    young->budC[0] = 100.0f;
    young->woodC[0] = 200.0f;
    young->plantC[0] = 300.0f;
    young->evergreenReserve[0] = 1500.0f;
    young->EndEvergreenYear(0);
    EXPECT_FLOAT_EQ(young->budC[0], 100.0f);
    EXPECT_FLOAT_EQ(young->woodC[0], 200.0f);
    EXPECT_FLOAT_EQ(young->plantC[0], 1200.0f);
}

// A reserve above what the targets take holds the general reserve at the
// bud and wood reserves together; the rest joins the wood reserve, for the
// next year's wood. At latitude 10, fertility class 2, age 30 and a
// retention of 2 years the bud target is 3938.2 and the wood target 3 times
// it (MinWoodFolRatio 1.5).
TEST(EvergreenYearEnd, AReserveAboveItsTargetsGoesToTheWoodReserve) {
    auto m = Evergreen();
    m->latitude = 10.0f;
    m->siteFertilityClass = 2.0f;
    m->standAge[0] = 30.0f;
    m->evergreenReserve[0] = 50000.0f;
    m->EndEvergreenYear(0);
    const double bud = 2800.0 * 2.0 * (1.23 - 0.087 * 2 - 0.014 * 4) *
                       (0.3637 - 0.0426 + std::log(31.0) * (0.3305 - 0.01443)) * 0.5;
    EXPECT_NEAR(m->budC[0], bud, 0.01);
    EXPECT_NEAR(m->plantC[0], 4.0 * bud, 0.01);
    EXPECT_NEAR(m->woodC[0], 50000.0 - 5.0 * bud, 0.02);
    EXPECT_NEAR(m->woodC[0] - m->WoodReserveTarget(0), 50000.0 - 8.0 * bud, 0.02);
}

// The wood reserve above its target is grown into wood in equal parts over
// the days left in the year, on top of the branch's share of the standing
// wood, and paid from the one reserve.
TEST(EvergreenGrowth, TheWoodReserveAboveItsTargetGrowsWoodOverTheDaysLeft) {
    struct Case {
        int day;
        double setAside;
    };
    for (const Case c : {Case{356, 73.0}, Case{365, 730.0}, Case{1, 2.0}}) {
        auto m = Evergreen();
        m->dayOfYear = c.day;
        m->budC[0] = 1000.0f;
        m->woodC[0] = 3730.0f;  // 730 above its target of 3 x 1000
        m->evergreenReserve[0] = 20000.0f;
        const double reserveBefore = m->evergreenReserve[0];
        m->RespireAndGrowEvergreen(0);
        const double setAside = c.setAside;
        EXPECT_NEAR(m->woodGrowth[0], 80000.0 * 0.0001 + setAside, 1e-3) << c.day;
        EXPECT_NEAR(m->woodC[0], 3730.0 - setAside, 1e-3) << c.day;
        EXPECT_NEAR(m->plantC[0], static_cast<double>(m->evergreenReserve[0]) - m->budC[0] - m->woodC[0], 0.01);
        EXPECT_LT(m->evergreenReserve[0], reserveBefore - setAside);
    }
    // Without a surplus the wood grows by its share alone.
    auto plain = Evergreen();
    plain->dayOfYear = 200;
    plain->budC[0] = 1000.0f;
    plain->woodC[0] = 3000.0f;
    plain->evergreenReserve[0] = 20000.0f;  // the bud and wood reserves are part of it
    plain->RespireAndGrowEvergreen(0);
    EXPECT_NEAR(plain->woodGrowth[0], 8.0, 1e-4);
    EXPECT_FLOAT_EQ(plain->woodC[0], 3000.0f);
}

}  // namespace

namespace {

using vesk::forest::testing::ForestSiteDrive;

std::vector<double> FileNumbers(const std::string& text) {
    std::vector<double> numbers;
    std::istringstream words(text);
    std::string word;
    while (words >> word) {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0') numbers.push_back(value);
    }
    return numbers;
}

// Year 1 of the test site with an evergreen broadleaf stand (type 11, the
// Fir parameters) in place of its Fir.
std::unique_ptr<CForestModel> RunEvergreenYear(ForestSiteDrive& drive) {
    drive.WriteInput("Fore-1",
                     "11  Rainforest  30.000000\n"
                     "1000.000000 2000.000000 3000.000000 15.000000 1.200000\n"
                     "80000.000000 3000.000000 4000.000000 2000.000000 3000.000000\n"
                     "2.000000\n");
    drive.WriteInput("tree-11", drive.ReadInput("tree-4"));
    auto m = std::make_unique<CForestModel>();
    m->year = 1;
    m->RunYear(nullptr, "0", 2);
    return m;
}

// An upland year of an evergreen stand hands the carbon its reserve gained
// or lost during the year to the next year's Fore file (the deciduous year
// end it used to run shared out the year start's reserves instead).
TEST(EvergreenYearEnd, AnUplandYearCarriesTheYearsReserveIntoTheNextFile) {
    ForestSiteDrive drive;
    const auto m = RunEvergreenYear(drive);
    EXPECT_NE(m->evergreenReserve[0], 6000.0f);  // the year changed it
    const auto fore = FileNumbers(drive.ReadInput("Fore-2"));
    ASSERT_GE(fore.size(), 12u);
    // Code, age, then bud, wood and general reserve.
    EXPECT_EQ(fore[0], 11.0);
    EXPECT_NEAR(fore[2] + fore[3] + fore[4], m->evergreenReserve[0], 0.01);
    // The wood reserve at least its target, the general reserve at most the
    // other two together.
    EXPECT_GE(fore[3], 2.0 * 1.3 * fore[2] - 0.01);
    EXPECT_LE(fore[4], fore[2] + fore[3] + 0.01);
}

// The daily forest carbon balance of an evergreen stand closes: the one
// reserve's daily gains and losses are the stand's pools (they used to show
// as a balance error of tens of kg C/ha a day).
TEST(EvergreenGrowth, AnUplandYearsForestCarbonBalanceClosesEveryDay) {
    ForestSiteDrive drive;
    const auto m = RunEvergreenYear(drive);
    const auto rows = vesk::forest::testing::DayRows(drive.ReadRecord("Balance_ForestC_1_0"));
    ASSERT_EQ(rows.size(), 365u);
    double worst = 0.0;
    for (const std::string& row : rows) worst = std::max(worst, std::fabs(FileNumbers(row).back()));
    EXPECT_LE(worst, 0.15);
}

}  // namespace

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

// The one reserve pays every use; the story's carbon changes by net
// photosynthesis less respiration and exudate.
TEST(EvergreenGrowth, TheReservePaysEveryUseAndWoodGrowsOnlyFromWhatItHolds) {
    for (float reserve : {2000.0f, 5.0f, -50.0f}) {
        auto m = Evergreen();
        m->evergreenReserve[0] = reserve;
        m->grossPsn[0] = 100.0f;
        m->netPsn[0] = 70.0f;
        m->leafGrowth[0] = 10.0f;
        const double before = static_cast<double>(m->woodBiomass[0]) + m->rootBiomass[0] + reserve;
        m->RespireAndGrowEvergreen(0);
        const double after = static_cast<double>(m->woodBiomass[0]) + m->rootBiomass[0] + m->evergreenReserve[0];
        EXPECT_NEAR(after, before + 70.0 - m->plantRespTotal[0] - m->rootExudation[0], 1e-2) << reserve;
        EXPECT_NEAR(m->woodResp[0], 7.0, 1e-5);
        EXPECT_LE(m->woodGrowth[0], std::max(0.0f, reserve + 70.0f - 7.0f) + 1e-4f);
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
    // A reserve in debt shows as a general reserve below zero.
    auto poor = Evergreen();
    poor->budC[0] = 500.0f;
    poor->woodC[0] = 700.0f;
    poor->evergreenReserve[0] = 5.0f;
    poor->RespireAndGrowEvergreen(0);
    EXPECT_LT(poor->plantC[0], -1195.0f);
    EXPECT_NEAR(static_cast<double>(poor->plantC[0]) + 1200.0, poor->evergreenReserve[0], 1e-3);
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

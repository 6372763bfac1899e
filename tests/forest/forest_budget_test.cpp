// Whole runs of the forest examples close their budgets: each year's water
// budget in the annual report, and each story's carbon from its opening to
// its closing pools. The model's own year sums are held to 1 mm and 1 kg
// C/ha; the printed report to what its printing allows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "forest_example_run.h"
#include "forest_files.h"

namespace vesk::forest::e2e {
namespace {

class ForestBudget : public ::testing::TestWithParam<const char*> {};

// What was there plus what fell (and what the water table gave), against
// where it is and where it went, in m.
double OpeningWater(const CForestModel& m) {
    return static_cast<double>(m.openingProfileWater) + m.openingProfileIce + m.yearPrecipitation +
           m.openingSnowpack + m.openingSurfaceWater + m.openingLeafWater + m.openingSubsoilStore +
           m.yearWaterTableSupply;
}

double ClosingWater(const CForestModel& m) {
    return static_cast<double>(m.yearEndSoilWater) + m.yearSublimation + m.yearLeafEvaporation +
           m.yearTranspiration + m.yearSoilEvaporation + m.yearRunoff + m.yearBypassOutflow + m.yearDeepPercolation +
           m.snowpack + m.leafWater + m.surfaceWater + m.subsoilStoreTotal;
}

TEST_P(ForestBudget, EachYearsWaterBudgetClosesWithinAMillimetre) {
    const ForestExampleRun& run = SharedForestRun(GetParam());
    ASSERT_EQ(run.years.size(), 4u);
    for (std::size_t i = 0; i < run.years.size(); ++i) {
        const CForestModel& m = *run.years[i];
        const double gap = ClosingWater(m) - OpeningWater(m);
        std::printf("[ water    ] %s year %zu: in %.2f mm, out and stored %.2f mm, gap %.4f mm\n", GetParam(), i + 1,
                    1000.0 * OpeningWater(m), 1000.0 * ClosingWater(m), 1000.0 * gap);
        EXPECT_LT(std::fabs(gap), 0.001) << "year " << i + 1;

        // The report prints both totals to 0.1 cm and the terms to 0.01 cm.
        const auto rows = LinesFrom(run.Record(Format("Year%zu_0", i + 1)), "Date   soil_W", 3);
        ASSERT_EQ(rows.size(), 3u);
        const auto first = Numbers(rows[1]);
        const auto last = Numbers(rows[2]);
        ASSERT_EQ(first.size(), 7u);
        ASSERT_EQ(last.size(), 15u);
        EXPECT_NEAR(first.back(), last.back(), 0.1) << "year " << i + 1;
        double stored = 0.0;
        for (std::size_t c = 1; c <= 12; ++c) stored += last[c];
        EXPECT_NEAR(stored, last.back(), 0.05 + 12 * 0.005) << "year " << i + 1;
    }
}

// Opening pools + gross photosynthesis - respiration - litter - exudate =
// closing pools, for every story that grew; NPP here is gross
// photosynthesis less the story's respiration.
TEST_P(ForestBudget, EachStorysCarbonClosesFromItsOpeningToItsClosingPools) {
    const ForestExampleRun& run = SharedForestRun(GetParam());
    for (std::size_t i = 0; i < run.years.size(); ++i) {
        const CForestModel& m = *run.years[i];
        for (int s = 0; s < 2; ++s) {
            const double opening = static_cast<double>(m.openingLeafBiomass[s]) + m.openingWoodBiomass[s] +
                                   m.openingRootBiomass[s] + m.openingBudC[s] + m.openingWoodC[s] + m.openingPlantC[s];
            const double closing = static_cast<double>(m.leafBiomass[s]) + m.woodBiomass[s] + m.rootBiomass[s] +
                                   m.budC[s] + m.woodC[s] + m.plantC[s];
            const double respiration = static_cast<double>(m.yearLeafResp[s]) + m.yearLeafGrowthResp[s] +
                                       m.yearWoodResp[s] + m.yearWoodGrowthResp[s] + m.yearRootResp[s] +
                                       m.yearRootGrowthResp[s];
            const double npp = m.yearGrossPsn[s] - respiration;
            const double litter = static_cast<double>(m.yearLeafLitter[s]) + m.yearWoodLitter[s] + m.yearRootLitter[s];
            const double exudate = m.yearRootExudation[s];
            const double gap = opening + npp - litter - exudate - closing;
            std::printf("[ carbon   ] %s year %zu story %d: opening %.1f + NPP %.1f - litter %.1f - exudate %.1f = "
                        "%.1f, closing %.1f (kg C/ha)\n",
                        GetParam(), i + 1, s, opening, npp, litter, exudate, opening + npp - litter - exudate, closing);
            EXPECT_LT(std::fabs(gap), 1.0) << "year " << i + 1 << " story " << s;
        }
        // The report's upperstory rows say the same to their printing (a
        // kilogram a value); the exudate has no column of its own.
        const auto rows = LinesFrom(run.Record(Format("Year%zu_0", i + 1)), "Forest (upperstory)", 6);
        ASSERT_EQ(rows.size(), 6u);
        const auto first = Numbers(rows[4]);
        const auto last = Numbers(rows[5]);
        const auto upper = Numbers(LinesFrom(run.Record(Format("Year%zu_0", i + 1)), "Upperstory", 1).at(0));
        ASSERT_EQ(first.size(), 7u);
        ASSERT_EQ(last.size(), 17u);
        ASSERT_EQ(upper.size(), 2u);
        double opening = 0.0;
        double closing = 0.0;
        for (int c = 1; c <= 6; ++c) {
            opening += first[c];
            closing += last[c];
        }
        const double litter = last[13] + last[14] + last[15];
        EXPECT_NEAR(opening + upper[0] - upper[1] - litter - run.years[i]->yearRootExudation[0], closing, 6.0)
            << "year " << i + 1;
    }
}

// The profile lets out (to the subsoil below it) no more water than fell
// in the year. In the swamp this holds because the layers below its water
// table are held saturated without draining: the water that leaves the
// profile is what crosses the water table from above.
TEST_P(ForestBudget, EachYearsProfileLetsOutNoMoreWaterThanFell) {
    const ForestExampleRun& run = SharedForestRun(GetParam());
    for (std::size_t i = 0; i < run.years.size(); ++i) {
        const CForestModel& m = *run.years[i];
        const double drained = static_cast<double>(m.yearDeepPercolation) + m.subsoilStoreTotal - m.openingSubsoilStore;
        std::printf("[ drainage ] %s year %zu: %.1f mm out of the profile, %.1f mm fell\n", GetParam(), i + 1,
                    1000.0 * drained, 1000.0 * m.yearPrecipitation);
        EXPECT_LE(drained, m.yearPrecipitation) << "year " << i + 1;
    }
}

TEST_P(ForestBudget, TheRunShowsNoMessageAndNoFileHoldsNaNOrInf) {
    const ForestExampleRun& run = SharedForestRun(GetParam());
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    for (const auto& file : run.Files()) {
        std::FILE* in = std::fopen(file.c_str(), "rb");
        ASSERT_NE(in, nullptr);
        std::string word;
        int c;
        bool bad = false;
        while ((c = std::fgetc(in)) != EOF) {
            if (std::isalpha(c)) {
                word.push_back(static_cast<char>(std::tolower(c)));
                continue;
            }
            bad = bad || word == "nan" || word == "inf" || word == "infinity";
            word.clear();
        }
        bad = bad || word == "nan" || word == "inf";
        std::fclose(in);
        EXPECT_FALSE(bad) << file;
    }
}

// The swamp's sedge and moss are part of its carbon: their litter is in
// the soil's litter input beside the trees', and the report's ground
// sections close (the year end's drop to the entered biomass counted with
// the litter).
TEST(WetlandGroundVegetation, ItsLitterReachesTheSoilAndItsCarbonCloses) {
    const ForestExampleRun& run = SharedForestRun("wetland-newyork");
    for (std::size_t i = 0; i < run.years.size(); ++i) {
        const CForestModel& m = *run.years[i];
        double trees = 0.0;
        for (int s = 0; s < 2; ++s) {
            trees += static_cast<double>(m.yearLeafLitter[s]) + m.yearWoodLitter[s] + m.yearRootLitter[s];
        }
        const double ground = static_cast<double>(m.sedgeYearSums[3]) + m.mossYearSums[3];
        const double soil = static_cast<double>(m.yearLitterC) + m.dayLitterC;
        std::printf("[ litter   ] year %zu: soil input %.1f = trees %.1f + sedge and moss %.1f kg C/ha\n", i + 1,
                    soil, trees, ground);
        EXPECT_GT(ground, 1000.0);
        EXPECT_NEAR(soil, trees + ground, 2.0) << "year " << i + 1;
        for (const char* title : {"Forest (sedges)", "Forest (mosses)"}) {
            const auto rows = LinesFrom(run.Record(Format("Year%zu_0", i + 1)), title, 6);
            ASSERT_EQ(rows.size(), 6u);
            const auto first = Numbers(rows[4]);
            const auto last = Numbers(rows[5]);
            ASSERT_EQ(first.size(), 2u);
            ASSERT_EQ(last.size(), 7u);
            // Start + NPP - litter = end, to the report's whole kilograms.
            EXPECT_NEAR(first[1] + last[4] - last[5], last[1], 2.0) << title << " year " << i + 1;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ForestBudget, ::testing::ValuesIn(kForestExamples),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace vesk::forest::e2e

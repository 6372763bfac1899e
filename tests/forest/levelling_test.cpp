// Ten years of the forest examples (thirteen of the swamp), their four years
// of weather repeated: the soil's inorganic nitrogen and dissolved carbon and
// the wood of the swamp's evergreen stand level off instead of growing year
// after year.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forest_example_run.h"

namespace vesk::forest::e2e {
namespace {

// The swamp runs a third four-year cycle: its floor keeps what its water
// trades with the water table, and its floor DOC levels off more slowly.
int YearsOf(const std::string& example) { return example == "wetland-newyork" ? 13 : 10; }

const ForestExampleRun& TenYears(const std::string& example, bool rainforest) {
    static std::map<std::string, std::unique_ptr<ForestExampleRun>> runs;
    const std::string tag = example + (rainforest ? "-rainforest" : "") + "-ten-years";
    auto& run = runs[tag];
    if (!run) {
        const int years = YearsOf(example);
        run = RunEditedExample(example, tag, [rainforest, years](const std::filesystem::path& inputs) {
            RepeatWeather(inputs, years);
            if (rainforest) MakeRainforest(inputs);
        });
    }
    return *run;
}

// Layer sums of the end of a year over layers first..last.
struct LayerSums {
    double inorganicN = 0.0;  // nitrate (both parts) and ammonium, kg N/ha
    double doc = 0.0;         // dissolved carbon (both parts), kg C/ha
};

LayerSums Sums(const CForestModel& m, int first, int last) {
    LayerSums s;
    for (int l = first; l <= last; ++l) {
        s.inorganicN += static_cast<double>(m.no3[l]) + m.anaerobicNO3[l] + m.nh4[l];
        s.doc += static_cast<double>(m.doc[l]) + m.anaerobicDoc[l];
    }
    return s;
}

LayerSums Profile(const CForestModel& m) { return Sums(m, 1, m.layerCount); }
LayerSums Floor(const CForestModel& m) { return Sums(m, 1, m.floorLayerCount); }
LayerSums Mineral(const CForestModel& m) { return Sums(m, m.floorLayerCount + 1, m.layerCount); }

void PrintYears(const ForestExampleRun& run, const char* label) {
    for (std::size_t i = 0; i < run.years.size(); ++i) {
        const CForestModel& m = *run.years[i];
        double no3 = 0, nh4 = 0;
        for (int l = 1; l <= m.layerCount; ++l) { no3 += m.no3[l] + m.anaerobicNO3[l]; nh4 += m.nh4[l]; }
        std::printf("[ %s ] y%2zu: NO3 %.0f NH4 %.0f DOCfl %.0f DOCmin %.0f | lNO3 %.1f lNH4 %.2f lDOC %.0f | drain %.0f roff %.0f tr %.0f wt %.0f | "
                    "GPP %.0f wood %.0f moss %.0f sedge %.0f mU %.0f sU %.0f\n",
                    label, i + 1, no3, nh4, Floor(m).doc, Mineral(m).doc,
                    m.yearNO3Leaching, m.yearNH4Leaching, m.yearDOCLeaching, 1000.0 * m.yearDeepPercolation,
                    1000.0 * m.yearRunoff, 1000.0 * m.yearTranspiration, 1000.0 * m.yearWaterTableSupply,
                    static_cast<double>(m.yearGrossPsn[0]) + m.yearGrossPsn[1], m.woodBiomass[0],
                    m.mossYearSums[0], m.sedgeYearSums[0], m.mossYearSums[4], m.sedgeYearSums[4]);
    }
}

// End-of-year values of years 1, 5 and 9 (and 13), which end the same
// weather: a pool that levels off gains less in each four-year cycle than in
// the one before, and within two cycles less than three quarters of the
// first's (a first-order approach to a level gains a fixed fraction of the
// cycle before; a pool whose own source still rises, as the swamp's floor
// DOC with the ground vegetation's litter, takes a cycle more); one that grows
// without end gains as much or more (the swamp's floor DOC gained 7.5 and then
// 7.3 t C/ha; Seattle's inorganic N gained 511 and then 203 kg N/ha, still
// rising by 19-42 a year). A pool that did not gain in the first cycle may
// move by a tenth of itself.
void ExpectLevelsOff(const ForestExampleRun& run, const char* what, const std::function<double(const CForestModel&)>& pool) {
    ASSERT_EQ(run.years.size(), static_cast<std::size_t>(YearsOf(run.example)));
    const double y1 = pool(*run.years[0]);
    const double y5 = pool(*run.years[4]);
    const double y9 = pool(*run.years[8]);
    const bool third = run.years.size() >= 13;
    const double y13 = third ? pool(*run.years[12]) : y9;
    if (third) {
        std::printf("[ level    ] %s %s: %.1f, %.1f, %.1f, %.1f at the ends of years 1, 5, 9 and 13\n",
                    run.example.c_str(), what, y1, y5, y9, y13);
    } else {
        std::printf("[ level    ] %s %s: %.1f, %.1f, %.1f at the ends of years 1, 5 and 9\n", run.example.c_str(),
                    what, y1, y5, y9);
    }
    const double first = y5 - y1;
    const double second = y9 - y5;
    if (first > 0.0) {
        EXPECT_LT(second, first) << run.example << " " << what;
        if (third) {
            EXPECT_LT(y13 - y9, second) << run.example << " " << what;
        }
        EXPECT_LT(third ? y13 - y9 : second, 0.75 * first) << run.example << " " << what;
    } else {
        EXPECT_LE(second, 0.1 * y9) << run.example << " " << what;
        if (third) {
            EXPECT_LE(y13 - y9, 0.1 * y13) << run.example << " " << what;
        }
    }
}

double InorganicN(const CForestModel& m) { return Profile(m).inorganicN; }
double FloorDoc(const CForestModel& m) { return Floor(m).doc; }
double MineralDoc(const CForestModel& m) { return Mineral(m).doc; }

TEST(Levelling, TheUplandSoilsInorganicNitrogenAndDissolvedCarbonLevelOff) {
    for (bool rainforest : {false, true}) {
        const auto& run = TenYears("forest-seattle", rainforest);
        ExpectLevelsOff(run, "inorganic N", InorganicN);
        ExpectLevelsOff(run, "mineral-soil DOC", MineralDoc);
        ExpectLevelsOff(run, "forest-floor DOC", FloorDoc);
    }
}

TEST(Levelling, TheSwampsFloorCarbonAndInorganicNitrogenLevelOff) {
    for (bool rainforest : {false, true}) {
        const auto& run = TenYears("wetland-newyork", rainforest);
        ExpectLevelsOff(run, "inorganic N", InorganicN);
        ExpectLevelsOff(run, "forest-floor DOC", FloorDoc);
    }
}

// A stand's wood keeps growing for decades; the swamp's evergreen stand's
// wood must not grow faster year after year (it gained 17 t C/ha in its
// second year and 30 in its eighth when its transpiration was unbounded).
TEST(Levelling, TheSwampsEvergreenStandsWoodDoesNotGrowEverFaster) {
    const auto& run = TenYears("wetland-newyork", true);
    ASSERT_EQ(run.years.size(), static_cast<std::size_t>(YearsOf(run.example)));
    const double y1 = run.years[0]->woodBiomass[0];
    const double y5 = run.years[4]->woodBiomass[0];
    const double y9 = run.years[8]->woodBiomass[0];
    std::printf("[ level    ] type-11 swamp wood: %.0f, %.0f, %.0f kg C/ha at the ends of years 1, 5 and 9\n", y1, y5, y9);
    EXPECT_LE(y9 - y5, y5 - y1);
    for (const auto& year : run.years) EXPECT_LE(year->yearTranspiration, year->yearPrecipitation + 0.5);
}

TEST(Levelling, Figures) {
    PrintYears(TenYears("forest-seattle", false), "seattle");
    PrintYears(TenYears("forest-seattle", true), "seatt11");
    PrintYears(TenYears("wetland-newyork", false), "swamp  ");
    PrintYears(TenYears("wetland-newyork", true), "swamp11");
}

}  // namespace
}  // namespace vesk::forest::e2e

// Whether the forest examples' figures lie where published field data put
// them: gross and net primary production, litterfall, leaf area and
// evapotranspiration, and the swamp's methane and N2O. Reported, not tuned:
// a figure inside its published range is held there; a figure outside is
// held to a band around what the model gave when this was written, so that
// any change of the model shows, and README.md states the range, its source
// and the gap. Published values marked "recalled" in README.md were taken
// from memory of the papers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "forest_example_run.h"
#include "forest_files.h"

namespace vesk::forest::e2e {
namespace {

struct Range {
    double low, high;
};

// The model's figure when this was written, and how far it may move.
struct Held {
    bool inPublishedRange;
    double measured;
    double band;  // relative half-width around `measured`
};

void ExpectFigure(const std::string& what, double figure, Range published, const Held& held) {
    const bool inRange = figure >= published.low && figure <= published.high;
    std::printf("[ figure   ] %s: %.4g (published %.4g to %.4g)%s\n", what.c_str(), figure, published.low,
                published.high, inRange ? "" : " OUTSIDE");
    if (held.inPublishedRange) {
        EXPECT_TRUE(inRange) << what << " has left its published range";
    } else {
        EXPECT_NEAR(figure, held.measured, std::fabs(held.measured) * held.band)
            << what << ": the model's figure has moved; update the band and README.md";
    }
}

// Gross photosynthesis of the stand's stories, g C/m2/yr.
double Gpp(const CForestModel& m) { return (static_cast<double>(m.yearGrossPsn[0]) + m.yearGrossPsn[1]) / 10.0; }

// Gross photosynthesis less the stories' respiration, g C/m2/yr.
double Npp(const CForestModel& m) {
    double respiration = 0.0;
    for (int s = 0; s < 2; ++s) {
        respiration += static_cast<double>(m.yearLeafResp[s]) + m.yearLeafGrowthResp[s] + m.yearWoodResp[s] +
                       m.yearWoodGrowthResp[s] + m.yearRootResp[s] + m.yearRootGrowthResp[s];
    }
    return Gpp(m) - respiration / 10.0;
}

// Above-ground litterfall (leaves and wood), t dry mass/ha/yr at 45 % C.
double Litterfall(const CForestModel& m) {
    return (static_cast<double>(m.yearLeafLitter[0]) + m.yearLeafLitter[1] + m.yearWoodLitter[0] +
            m.yearWoodLitter[1]) /
           0.45 / 1000.0;
}

// The largest leaf area index of the upperstory's year, from its record.
double PeakLai(const ForestExampleRun& run, int year) {
    double peak = 0.0;
    const std::string text = run.Record(Format("Day_Upperstory_%d_0", year));
    for (const std::string& line : LinesFrom(text, "  1 ", 365)) {
        const auto numbers = Numbers(line);
        if (numbers.size() == 18) peak = std::max(peak, numbers[16]);
    }
    return peak;
}

// Evapotranspiration, mm/yr.
double Evapotranspiration(const CForestModel& m) {
    return 1000.0 * (static_cast<double>(m.yearTranspiration) + m.yearLeafEvaporation + m.yearSoilEvaporation +
                     m.yearSublimation);
}

// The forest curve of Zhang et al. (2001): ET / P = (1 + w E0 / P) / (1 + w
// E0 / P + P / E0), w = 2, E0 = 1410 mm.
double ZhangForestEt(double precipitationMm) {
    const double e0 = 1410.0;
    const double x = 2.0 * e0 / precipitationMm;
    return precipitationMm * (1.0 + x) / (1.0 + x + precipitationMm / e0);
}

struct Published {
    Range gpp, npp, litterfall, lai;
};

void ExpectExample(const char* example, const Published& published, const std::vector<Held>& gpp,
                   const std::vector<Held>& npp, const std::vector<Held>& litterfall, const std::vector<Held>& lai,
                   const std::vector<Held>& etShare) {
    const ForestExampleRun& run = SharedForestRun(example);
    ASSERT_EQ(run.years.size(), gpp.size());
    for (std::size_t i = 0; i < run.years.size(); ++i) {
        const CForestModel& m = *run.years[i];
        const std::string year = std::string(example) + ", year " + std::to_string(i + 1);
        ExpectFigure("GPP, g C/m2/yr, " + year, Gpp(m), published.gpp, gpp[i]);
        ExpectFigure("NPP, g C/m2/yr, " + year, Npp(m), published.npp, npp[i]);
        ExpectFigure("above-ground litterfall, t DM/ha/yr, " + year, Litterfall(m), published.litterfall,
                     litterfall[i]);
        ExpectFigure("peak LAI, " + year, PeakLai(run, static_cast<int>(i) + 1), published.lai, lai[i]);
        const double p = 1000.0 * m.yearPrecipitation;
        const double zhang = ZhangForestEt(p);
        std::printf("[ figure   ] ET, mm/yr, %s: %.0f of %.0f mm rain; Zhang forest curve %.0f\n", year.c_str(),
                    Evapotranspiration(m), p, zhang);
        ExpectFigure("ET over Zhang's forest ET, " + year, Evapotranspiration(m) / zhang, {0.8, 1.2}, etShare[i]);
        // What a fixed 5 mg N/l in rain would have given on the same water.
        const double concentration = static_cast<double>(m.rainNH4Concentration) + m.rainNO3Concentration;
        const double throughfall = m.yearThroughfallN / (10.0 * concentration);
        const double fixed = m.upperstoryType <= 4 ? 5.0 * 2.21 * 0.6 + 0.26 + 5.0 * 1.89 * 0.4 + 0.28
                                                   : 5.0 * 1.3 * 0.4 + 0.21 + 5.0 * 1.71 * 0.6;
        std::printf("[ figure   ] N deposition, kg N/ha/yr, %s: in rain %.1f, in throughfall %.1f (%.2f mg N/l "
                    "in rain); with a fixed 5 mg N/l: in rain %.1f, in throughfall %.1f\n",
                    year.c_str(), m.yearNDeposition, m.yearThroughfallN, m.rainNConcentration,
                    m.yearNDeposition / m.rainNConcentration * 5.0, 10.0 * throughfall * fixed);
    }
}

TEST(ForestPlausibility, ForestSeattle) {
    // Temperate humid evergreen forests (Luyssaert et al. 2007), temperate
    // coniferous litterfall (Vogt et al. 1986), Douglas-fir and western
    // hemlock stands of the Pacific Northwest (Gholz 1982), whose all-sided
    // leaf area of 6 to 13 is taken to the model's projected leaf area at
    // 2.3 to 2.6 all-sided per projected (README.md).
    const Published published{{1230, 2290}, {550, 1020}, {2.5, 6.0}, {2.3, 5.7}};
    ExpectExample("forest-seattle", published,
                  {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
                  {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
                  {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
                  {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
                  {{false, 0.519, 0.15}, {false, 0.752, 0.15}, {false, 0.585, 0.15}, {false, 0.539, 0.15}});
}

TEST(ForestPlausibility, WetlandNewYork) {
    // Temperate humid deciduous forests (Luyssaert et al. 2007), temperate
    // deciduous litterfall (Vogt et al. 1986); Gholz (1982) measured
    // conifers, so the leaf area is held to the broad range of deciduous
    // stands given in README.md.
    const Published published{{960, 1790}, {520, 960}, {3.0, 6.5}, {3.0, 7.0}};
    ExpectExample("wetland-newyork", published,
                  {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
                  {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
                  {{true, 0, 0}, {true, 0, 0}, {true, 0, 0}, {true, 0, 0}},
                  {{false, 2.57, 0.15}, {false, 2.57, 0.15}, {false, 2.57, 0.15}, {false, 2.58, 0.15}},
                  {{true, 0, 0}, {true, 0, 0}, {false, 0.692, 0.15}, {true, 0, 0}});
}

TEST(ForestPlausibility, WetlandNewYorkMethaneAndNitrousOxide) {
    // Temperate swamps emit tens of g CH4/m2/yr (Turetsky et al. 2014),
    // taken as 10 to 100; forest soils mostly below 1-2 kg N2O-N/ha/yr
    // (Stehfest & Bouwman 2006), taken as 0 to 2.
    const ForestExampleRun& run = SharedForestRun("wetland-newyork");
    const Held n2o[] = {{false, 3.325, 0.15}, {false, 5.155, 0.15}, {true, 0, 0}, {false, 2.435, 0.15}};
    ASSERT_EQ(run.years.size(), std::size(n2o));
    for (std::size_t i = 0; i < run.years.size(); ++i) {
        const CForestModel& m = *run.years[i];
        const std::string year = "wetland-newyork, year " + std::to_string(i + 1);
        // kg C/ha to g CH4/m2.
        const double methane = (static_cast<double>(m.yearCH4Flux) - m.yearCH4Uptake) * 16.0 / 12.0 / 10.0;
        ExpectFigure("CH4, g CH4/m2/yr, " + year, methane, {10.0, 100.0}, {true, 0, 0});
        ExpectFigure("N2O, kg N/ha/yr, " + year, m.yearN2O, {0.0, 2.0}, n2o[i]);
    }
}

}  // namespace
}  // namespace vesk::forest::e2e

// Whether the seattle-corn figures lie where field data put them: grain
// yield, the N2O emission factor of the fertilizer and the yearly change of
// soil organic C. The figures are read from the result files. Where a figure
// lies in the published range the test holds it there; where it does not,
// the test holds it in a band around the figure the model gave when this was
// written, so that any change of the model shows, and the comment beside the
// band states the published range and the gap. README.md gives the sources.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "example_run.h"

namespace fs = std::filesystem;

namespace vesk::e2e {
namespace {

// What the model gave in one year: inside the published range, or outside
// it with the band the model's figure is held to.
struct Expected {
    bool inPublishedRange;
    double measured;  // the model's figure when this was written
    double band;      // relative half-width of the band around it
};

struct Range {
    double low, high;
};

void ExpectFigure(const std::string& what, double figure, Range published, const Expected& expected) {
    const bool inRange = figure >= published.low && figure <= published.high;
    std::printf("[ figure   ] %s: %.5g (published %.5g to %.5g)%s\n", what.c_str(), figure, published.low,
                published.high, inRange ? "" : " OUTSIDE");
    if (expected.inPublishedRange) {
        EXPECT_GE(figure, published.low) << what;
        EXPECT_LE(figure, published.high) << what;
    } else {
        EXPECT_NEAR(figure, expected.measured, std::fabs(expected.measured) * expected.band)
            << what << ": the model's figure has moved (published range " << published.low << " to "
            << published.high << "); update the band and README.md";
    }
}

void ExpectYearlyFigures(const std::string& what, const std::vector<double>& figures, Range published,
                         const std::vector<Expected>& expected) {
    ASSERT_EQ(figures.size(), expected.size()) << what;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        ExpectFigure(what + ", year " + std::to_string(i + 1), figures[i], published, expected[i]);
    }
}

// ---------------------------------------------------------------------------
// Grain yield.

// US corn is reported in bushels of 56 lb at 15.5 % moisture per acre; the
// crop file of the example counts 40 % C in grain dry matter (its yield
// target of 4000 kg C/ha is 10 t DM/ha).
constexpr double kKgPerBushel = 56.0 * 0.45359237;
constexpr double kHaPerAcre = 0.40468564;
constexpr double kDryMatterShare = 1.0 - 0.155;
constexpr double kGrainCShare = 0.40;
constexpr double BushelsPerAcreToKgCPerHa(double bushels) {
    return bushels * kKgPerBushel / kHaPerAcre * kDryMatterShare * kGrainCShare;
}

TEST(Plausibility, MaizeGrainYieldAgainstUsAverageYields) {
    // USDA NASS US average corn-for-grain yields 2012-2015 ran from 123.4
    // (the 2012 drought) to 171.0 bu/ac (2014): 2618 to 3628 kg C/ha.
    const Range published{BushelsPerAcreToKgCPerHa(123.4), BushelsPerAcreToKgCPerHa(171.0)};
    const ExampleRun& run = SharedExampleRun("seattle-corn");
    ASSERT_EQ(run.exitStatus, 0);
    // The model reaches the crop file's yield target (4000 kg C/ha, about
    // 188 bu/ac) every year, 10 % above the best US average of the period,
    // although the field is rain-fed in a cool, summer-dry climate; the
    // crop's water stress does not cut its grain even in the 2015 drought.
    ExpectYearlyFigures("grain yield (kg C/ha)", YearlyFigure(run, "GrainC1"), published,
                        {{false, 4000.8, 0.05}, {false, 4003.8, 0.05}, {false, 4006.8, 0.05},
                         {false, 4030.8, 0.05}});
}

// ---------------------------------------------------------------------------
// N2O emission factor of the fertilizer.

// The example with every fertilizer file in its form without events.
ExampleRun RunWithoutFertilizer() {
    return RunExample("seattle-corn", [](const fs::path& drive) {
        for (const auto& entry : fs::recursive_directory_iterator(drive)) {
            if (entry.is_regular_file() && entry.path().filename().string().rfind("fert-", 0) == 0) {
                std::ofstream(entry.path(), std::ios::trunc) << "0\n";
            }
        }
    });
}

TEST(Plausibility, FertilizerN2OEmissionFactorAgainstIpccTier1) {
    // IPCC 2019 Refinement, aggregated EF1 0.010 kg N2O-N per kg N, range
    // 0.001-0.018.
    const Range published{0.001, 0.018};
    const ExampleRun& fertilized = SharedExampleRun("seattle-corn");
    const ExampleRun unfertilized = RunWithoutFertilizer();
    ASSERT_EQ(fertilized.exitStatus, 0);
    ASSERT_EQ(unfertilized.exitStatus, 0);
    ASSERT_TRUE(unfertilized.messages.empty()) << unfertilized.messages.front();

    const std::vector<double> withN = YearlyFigure(fertilized, "N2O_flux");
    const std::vector<double> withoutN = YearlyFigure(unfertilized, "N2O_flux");
    const std::vector<double> fertilizer = YearlyFigure(fertilized, "Fertilizer_N_input");
    for (double n : YearlyFigure(unfertilized, "Fertilizer_N_input")) ASSERT_EQ(n, 0.0);
    ASSERT_EQ(withN.size(), withoutN.size());
    ASSERT_EQ(withN.size(), fertilizer.size());

    std::vector<double> factors;
    double extraN2O = 0.0, fertilizerN = 0.0;
    for (std::size_t i = 0; i < withN.size(); ++i) {
        std::printf("[ figure   ] N2O-N (kg N/ha), year %zu: fertilized %.2f, unfertilized %.2f\n", i + 1, withN[i],
                    withoutN[i]);
        ASSERT_GT(fertilizer[i], 0.0);
        factors.push_back((withN[i] - withoutN[i]) / fertilizer[i]);
        extraN2O += withN[i] - withoutN[i];
        fertilizerN += fertilizer[i];
    }
    // A Tier 1 factor stands for the mean of several years and sites; single
    // years scatter widely around it. Year 2 (0.0009) lies below the range,
    // years 1 (0.0011) and 4 (0.0019) near its lower end.
    ExpectYearlyFigures("N2O emission factor", factors, published,
                        {{true, 0.0011, 0}, {false, 0.000867, 0.3}, {true, 0.0123, 0}, {true, 0.0019, 0}});
    // The four-year factor, 0.0041, lies in the aggregated range but well
    // below 0.016 (0.013-0.019), the factor for synthetic N in wet climates.
    ExpectFigure("N2O emission factor, years 1-4", extraN2O / fertilizerN, published, {true, 0.0041, 0});
}

// ---------------------------------------------------------------------------
// Soil organic C.

TEST(Plausibility, SoilOrganicCarbonChangeAgainstPublishedRates) {
    // Published rates of SOC change in cropland of humid, cool climates reach
    // up to about 1 t C/ha/yr under the best management (Lal 2004); for
    // unchanged tillage with the residue returned, IPCC Tier 1 expects none.
    const Range published{-1.0, 1.0};
    const ExampleRun& run = SharedExampleRun("seattle-corn");
    std::vector<double> change = YearlyFigure(run, "dSOC");  // 0-50 cm, kg C/ha/yr
    for (double& c : change) c /= 1000.0;
    // The run starts bare and year 1's stover enters the soil only with the
    // spring tillage of year 2, so year 1 loses C and year 2, while soil
    // respiration catches up with the yearly residue, gains 1.10 t C/ha,
    // above the range. Years 3 and 4, +0.63 and +0.57 t C/ha, lie in the
    // range but at the rate field data give for a change to no-till, far
    // above the Tier 1 expectation of no change.
    ExpectYearlyFigures("SOC change 0-50 cm (t C/ha/yr)", change, published,
                        {{true, -0.513, 0}, {false, 1.103, 0.25}, {true, 0.630, 0}, {true, 0.572, 0}});
}

// ---------------------------------------------------------------------------
// Water and the New York site.

TEST(Plausibility, EvapotranspirationStaysWithinThePotentialEveryYear) {
    // Soil evaporation takes what the crop leaves of the day's PET, so a
    // year's evaporation and transpiration together stay below its PET.
    for (const char* name : {"seattle-corn", "dairy-farm", "newyork-maize-soybean"}) {
        const ExampleRun& run = SharedExampleRun(name);
        ASSERT_EQ(run.exitStatus, 0) << name;
        const std::vector<double> pet = YearlyFigure(run, "PET");
        const std::vector<double> transpiration = YearlyFigure(run, "Transpiration");
        const std::vector<double> evaporation = YearlyFigure(run, "Evaporation");
        const std::vector<double> drainage = YearlyFigure(run, "WaterLeach");
        ASSERT_EQ(pet.size(), transpiration.size());
        ASSERT_EQ(pet.size(), evaporation.size());
        for (std::size_t i = 0; i < pet.size(); ++i) {
            const double et = transpiration[i] + evaporation[i];
            std::printf("[ figure   ] %s, year %zu: PET %.0f mm, ET %.0f mm, drainage %.0f mm\n", name, i + 1, pet[i],
                        et, drainage[i]);
            EXPECT_LE(et, pet[i]) << name << ", year " << i + 1;
        }
    }
}

TEST(Plausibility, NewYorkMaizeGrainYieldAgainstTheStatesYields) {
    // New York grows 9 to 11 t/ha of maize grain at 15.5 % moisture (the
    // figure of the issue that asked for this site; not checked offline
    // against the state's statistics): 3042 to 3718 kg C/ha at 40 % C.
    const Range published{9000.0 * kDryMatterShare * kGrainCShare, 11000.0 * kDryMatterShare * kGrainCShare};
    const ExampleRun& run = SharedExampleRun("newyork-maize-soybean");
    ASSERT_EQ(run.exitStatus, 0);
    const std::vector<double> grain = YearlyFigure(run, "GrainC1");
    ASSERT_EQ(grain.size(), 4u);
    // Maize in 2012 and 2014 (soybean in 2013 and 2015, 1184 and 1174 kg
    // C/ha). 2012's 3612 kg C/ha lies in the range; 2014's 4012 reaches the
    // crop file's target, 8 % above it.
    ExpectFigure("New York maize grain (kg C/ha), 2012", grain[0], published, {true, 3612.0, 0});
    ExpectFigure("New York maize grain (kg C/ha), 2014", grain[2], published, {false, 4011.6, 0.05});
}

}  // namespace
}  // namespace vesk::e2e

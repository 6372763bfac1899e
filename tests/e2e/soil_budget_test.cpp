// The soil's carbon and nitrogen budgets of whole runs, read from the annual
// cropping-system reports alone: each year the change of the printed pools
// equals the printed inputs less the printed outputs, and each year starts
// with the pools the year before ended with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "example_run.h"

namespace vesk::e2e {
namespace {

// The report prints every value with two decimals. A budget sums two pool
// values and up to ten fluxes, so rounding alone may shift it by 0.06 kg/ha;
// the year's floats (pools of 80000 kg C/ha kept in single precision, daily
// fluxes summed over 365 days) add at most about 0.1 kg C/ha and 0.01 kg N/ha
// more. A lost or doubled flux of any size that matters is far above these.
constexpr double kCarbonTolerance = 0.5;    // kg C/ha
constexpr double kNitrogenTolerance = 0.2;  // kg N/ha
constexpr double kCarryOverTolerance = 0.02;  // kg/ha: one float step of the totals and the printing

struct Example {
    const char* name;
    int years;
};
// Beside the bundled examples: the seattle-corn site as the desktop's site
// writer writes it (site_inputs_run_test.cpp).
const Example kExamples[] = {{"seattle-corn", 4}, {"dairy-farm", 2}, {"seattle-corn/site", 4}};

// Column order of the two pool tables.
enum SomColumn { kLitterC, kLitterN, kHumadsC, kHumadsN, kHumusC, kHumusN, kTotalC, kTotalN, kSomColumns };
constexpr int kInorganicColumns = 8;  // NO3, NH4, NH3(w), urea, NO(w), clay NH4, N2O+N2, total
constexpr int kInorganicTotal = 7;

// The numbers of a report line after its label.
std::vector<double> NumbersOf(const std::string& line, std::size_t labelEnd) {
    std::vector<double> numbers;
    const char* p = line.c_str() + labelEnd;
    while (*p != '\0') {
        char* end = nullptr;
        const double value = std::strtod(p, &end);
        if (end != p) {
            numbers.push_back(value);
            p = end;
        } else {
            ++p;
        }
    }
    return numbers;
}

bool StartsWith(const std::string& line, const std::string& label) {
    const auto start = line.find_first_not_of(" \t");
    return start != std::string::npos && line.compare(start, label.size(), label) == 0;
}

// The soil section of one year's annual cropping-system report.
struct SoilSection {
    std::vector<double> somDay1, somDay365;              // kSomColumns values each
    std::vector<double> inorganicDay1, inorganicDay365;  // kInorganicColumns values each
    std::vector<std::string> lines;

    // The numbers after the first line that starts with `label` from line
    // `from` on; the label ends at its last character, so "N2 " does not
    // match "N2O".
    std::vector<double> After(const std::string& label, std::size_t from = 0) const {
        for (std::size_t i = from; i < lines.size(); ++i) {
            if (StartsWith(lines[i], label)) {
                return NumbersOf(lines[i], lines[i].find_first_not_of(" \t") + label.size());
            }
        }
        return {};
    }
    // The first number after `label`, NaN when the report has no such line.
    double Value(const std::string& label) const {
        const std::vector<double> v = After(label);
        return v.empty() ? std::nan("") : v[0];
    }
    std::size_t LineOf(const std::string& label) const {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (StartsWith(lines[i], label)) return i;
        }
        return lines.size();
    }
};

SoilSection ReadSoilSection(const ExampleRun& run, int year) {
    char name[64];
    std::snprintf(name, sizeof name, "AnnualReport_CroppingSystem_Yr%d.txt", year);
    SoilSection s;
    s.lines = ReadLines(run.Field(1) / name);
    const std::size_t som = s.LineOf("SOM pools");
    const std::size_t inorganic = s.LineOf("Inorganic N pools");
    s.somDay1 = s.After("Day 1 ", som);
    s.somDay365 = s.After("Day 365 ", som);
    s.inorganicDay1 = s.After("Day 1 ", inorganic);
    s.inorganicDay365 = s.After("Day 365 ", inorganic);
    return s;
}

bool Whole(const SoilSection& s) {
    return s.somDay1.size() == kSomColumns && s.somDay365.size() == kSomColumns &&
           s.inorganicDay1.size() == kInorganicColumns && s.inorganicDay365.size() == kInorganicColumns;
}

// Carbon: the printed total SOC (litter, microbes, humads, humus, DOC, char
// and frost-killed C) changes by the organic inputs less the gases and the
// organic C leached (the humus of wet events and the DOC that drains below
// the profile). The CH4 flux is negative when the soil takes up methane,
// which it oxidises into its CO2, so it counts with its sign.
struct CarbonBudget {
    double change, inputs, outputs;
    double Gap() const { return change - (inputs - outputs); }
};

CarbonBudget CarbonOf(const SoilSection& s) {
    const std::vector<double> manure = s.After("Manure ");
    const std::vector<double> leached = s.After("DOM leaching");
    CarbonBudget b{};
    b.change = s.somDay365[kTotalC] - s.somDay1[kTotalC];
    b.inputs = manure.at(0) + s.Value("Shoot litter") + s.Value("Root litter") + s.Value("Root exudation");
    b.outputs = s.Value("Soil-CO2 emission") + s.Value("CH4 emission") + leached.at(0);
    return b;
}

// Nitrogen: organic plus inorganic N changes by manure, litter, rain,
// irrigation, fertilizer and free-living fixation N, less the crop's uptake
// from the soil, runoff, leaching and the four gases. "NH3 deposition" is not
// among the soil's inputs: it is the NH3 the crop's leaves take from the air,
// the crop section's "Crop N from air NH3"; the soil sees it only when the
// crop's litter returns it.
struct NitrogenBudget {
    double change, inputs, outputs;
    double Gap() const { return change - (inputs - outputs); }
};

NitrogenBudget NitrogenOf(const SoilSection& s) {
    const std::vector<double> manure = s.After("Manure ");
    const std::vector<double> leached = s.After("DOM leaching");
    NitrogenBudget b{};
    b.change = (s.somDay365[kTotalN] + s.inorganicDay365[kInorganicTotal]) -
               (s.somDay1[kTotalN] + s.inorganicDay1[kInorganicTotal]);
    b.inputs = manure.at(1) + s.After("Shoot litter").at(1) + s.After("Root litter").at(1) +
               s.Value("Rain-N deposit") + s.Value("Irrigation N input") + s.Value("Fertilizer-N") +
               s.Value("Soil N fixation");
    b.outputs = s.Value("Crop N uptake from soil") + s.Value("ION runoff") + s.Value("ION leaching") +
                s.Value("NH3 volatilization") + s.Value("N2O ") + s.Value("NO ") + s.Value("N2 ") + leached.at(1);
    return b;
}

TEST(SoilBudget, CarbonClosesEveryYear) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        for (int year = 1; year <= e.years; ++year) {
            const SoilSection s = ReadSoilSection(run, year);
            ASSERT_TRUE(Whole(s)) << e.name << " year " << year;
            const CarbonBudget b = CarbonOf(s);
            ASSERT_TRUE(std::isfinite(b.inputs) && std::isfinite(b.outputs)) << e.name << " year " << year;
            // A year with crops returns litter and respires: the check is not empty.
            EXPECT_GT(b.inputs, 100.0) << e.name << " year " << year;
            EXPECT_GT(b.outputs, 100.0) << e.name << " year " << year;
            EXPECT_NEAR(b.change, b.inputs - b.outputs, kCarbonTolerance)
                << e.name << " year " << year << ": SOC change " << b.change << ", inputs " << b.inputs
                << ", outputs " << b.outputs;
        }
    }
}

TEST(SoilBudget, NitrogenClosesEveryYear) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        for (int year = 1; year <= e.years; ++year) {
            const SoilSection s = ReadSoilSection(run, year);
            ASSERT_TRUE(Whole(s)) << e.name << " year " << year;
            const NitrogenBudget b = NitrogenOf(s);
            ASSERT_TRUE(std::isfinite(b.inputs) && std::isfinite(b.outputs)) << e.name << " year " << year;
            EXPECT_GT(s.Value("Fertilizer-N"), 0.0) << e.name << " year " << year;
            EXPECT_GT(s.Value("Crop N uptake from soil"), 0.0) << e.name << " year " << year;
            EXPECT_NEAR(b.change, b.inputs - b.outputs, kNitrogenTolerance)
                << e.name << " year " << year << ": N change " << b.change << ", inputs " << b.inputs
                << ", outputs " << b.outputs;
        }
    }
}

TEST(SoilBudget, DairyFieldReceivesManureAndCountsIt) {
    // The budget of the dairy field covers the farm's manure: it is there.
    const ExampleRun& run = SharedExampleRun("dairy-farm");
    for (int year = 1; year <= 2; ++year) {
        const std::vector<double> manure = ReadSoilSection(run, year).After("Manure ");
        ASSERT_EQ(manure.size(), 2u) << year;
        EXPECT_GT(manure[0], 100.0) << year;
        EXPECT_GT(manure[1], 10.0) << year;
    }
}

TEST(SoilBudget, EachYearStartsWithThePoolsThePreviousYearLeft) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        for (int year = 1; year < e.years; ++year) {
            const SoilSection last = ReadSoilSection(run, year);
            const SoilSection next = ReadSoilSection(run, year + 1);
            ASSERT_TRUE(Whole(last) && Whole(next)) << e.name << " year " << year;
            // The pools pass through the soil carry-over file whole. The
            // totals are single-precision sums (spaced 0.008 apart near 87000)
            // that the year end and the next year's reader add up in different
            // orders, so the printed values may differ in their last digit.
            for (int c = 0; c < kSomColumns; ++c) {
                EXPECT_NEAR(next.somDay1[c], last.somDay365[c], kCarryOverTolerance)
                    << e.name << " year " << year << " SOM " << c;
            }
            for (int c = 0; c < kInorganicColumns; ++c) {
                EXPECT_NEAR(next.inorganicDay1[c], last.inorganicDay365[c], kCarryOverTolerance)
                    << e.name << " year " << year << " inorganic " << c;
            }
        }
    }
}

// Terms the soil budget leaves out, each shown to be what the budget takes it
// to be in these runs.
TEST(SoilBudget, TermsOutsideTheBudgetAreWhatItTakesThemToBe) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        for (int year = 1; year <= e.years; ++year) {
            const SoilSection s = ReadSoilSection(run, year);
            // "NH3 deposition" is the crop's uptake of air NH3, not a soil input.
            const std::vector<double> fromAir = s.After("Crop N from air NH3");
            double crops = 0.0;
            for (double v : fromAir) crops += v;
            EXPECT_NEAR(s.Value("NH3 deposition"), crops, 0.0051 * static_cast<double>(fromAir.size() + 1))
                << e.name << " year " << year;

            // Erosion removes soil C and N that the report's outputs do not
            // list; the field's balance table shows it, and it is none here.
            char name[64];
            std::snprintf(name, sizeof name, "AnnualReport_LivestockSystem_yr%d.txt", year);
            const std::vector<double> runoff = NumbersAfter(run.Site() / name, "Soil_runoff_loss");
            ASSERT_EQ(runoff.size(), 4u) << e.name << " year " << year;
            EXPECT_EQ(runoff[0], 0.0) << e.name << " year " << year;
            EXPECT_EQ(runoff[1], 0.0) << e.name << " year " << year;
        }

        // Dissolved CH4 and the methanogens' DOC lie outside the printed SOC.
        // Without a flooded day no methane is made and the CH4 pool stays empty.
        for (int year = 1; year <= e.years; ++year) {
            const auto lines = ReadLines(run.Field(1) / ("Day_SoilC_" + std::to_string(year) + ".csv"));
            ASSERT_GT(lines.size(), 2u) << e.name << " year " << year;
            const std::vector<std::string> heads = SplitCells(lines[1]);
            int production = -1;
            int pool = -1;
            for (int c = 0; c < static_cast<int>(heads.size()); ++c) {
                if (heads[c] == "CH4-prod.") production = c;
                if (heads[c] == "CH4-pool") pool = c;
            }
            ASSERT_GE(production, 0) << e.name;
            ASSERT_GE(pool, 0) << e.name;
            const auto rows = NumberRows(run.Field(1) / ("Day_SoilC_" + std::to_string(year) + ".csv"));
            ASSERT_EQ(rows.size(), 365u) << e.name << " year " << year;
            for (const auto& row : rows) {
                EXPECT_EQ(row.at(production), 0.0) << e.name << " year " << year << " day " << row[0];
                EXPECT_EQ(row.at(pool), 0.0) << e.name << " year " << year << " day " << row[0];
            }
        }
    }
}

}  // namespace
}  // namespace vesk::e2e

// The soil's carbon and nitrogen budgets of whole runs, read from the annual
// cropping-system reports alone: each year the change of the printed pools
// equals the printed inputs less the printed outputs, and each year starts
// with the pools the year before ended with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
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

using Example = BudgetExample;
const std::vector<Example>& kExamples = BudgetExamples();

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
            if (e.fertilizedEveryYear) {
                EXPECT_GT(s.Value("Fertilizer-N"), 0.0) << e.name << " year " << year;
            }
            EXPECT_GT(s.Value("Crop N uptake from soil"), 0.0) << e.name << " year " << year;
            EXPECT_NEAR(b.change, b.inputs - b.outputs, kNitrogenTolerance)
                << e.name << " year " << year << ": N change " << b.change << ", inputs " << b.inputs
                << ", outputs " << b.outputs;
        }
    }
}

// The crop's carbon: its pools hold what it grew (Crop NPP); what it
// respired and what its roots exuded into the soil's DOC was fixed by
// photosynthesis too. So each year the report's photosynthesis less the
// shoot and root respiration and the exudate is the crop's NPP; the soil's
// budget above takes the exudate in as an input.
TEST(CropCarbon, PhotosynthesisLessRespirationAndExudateIsTheCropsNppEveryYear) {
    // Five figures printed with one or two decimals, and the year's float sums.
    constexpr double kTolerance = 1.0;  // kg C/ha
    int growingYears = 0;
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        for (int year = 1; year <= e.years; ++year) {
            const SoilSection s = ReadSoilSection(run, year);
            const double photosynthesis = s.Value("Photosynthesis (kg C/ha)");
            const double shoot = s.Value("Shoot respiration");
            const double root = s.Value("Root respiration");
            const double exudate = s.Value("Root exudation");
            const double npp = s.Value("Crop NPP");
            ASSERT_TRUE(std::isfinite(photosynthesis) && std::isfinite(shoot) && std::isfinite(root) &&
                        std::isfinite(exudate) && std::isfinite(npp))
                << e.name << " year " << year;
            // Not empty: the examples' crops grow, respire and exude.
            if (npp > 1000.0 && root > 0.0 && exudate > 0.0) ++growingYears;
            EXPECT_NEAR(photosynthesis - shoot - root - exudate, npp, kTolerance)
                << e.name << " year " << year << ": photosynthesis " << photosynthesis << ", shoot respiration "
                << shoot << ", root respiration " << root << ", exudate " << exudate << ", NPP " << npp;
        }
    }
    EXPECT_GE(growingYears, 10);
}

// The numbers of the first line of a file whose first word is `label`.
std::vector<double> LineNumbers(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        if (StartsWith(line, label)) return NumbersOf(line, line.find_first_not_of(" \t") + label.size());
    }
    return {};
}

// The P of the surface residue a year ends with, as the soil file of the
// next year carries it: the 44th value of the header, after the C/N ratio of
// char C.
double ResidueP(const ExampleRun& run, int nextYear) {
    std::istringstream in(ReadText(run.File("\\ManureVESK\\RESULT\\INPUTS\\soil-" + std::to_string(nextYear))));
    std::string word;
    for (int k = 1; k <= 44 && in >> word; ++k) {
        if (k == 44) return std::strtod(word.c_str(), nullptr);
    }
    return std::nan("");
}

// Phosphorus of the field: soil, surface residue and crop. The soil's P
// (the report's "Soil P" line) changes by fertilizer and manure P, less the
// crop's uptake, leaching and erosion; the crop gives P back to the soil and
// the residue as litter, straw and roots, and what it still holds at the
// year's end (after the harvest: what the harvest took off the field) is
// the rest of what it took up. So the soil's, the residue's and the crop's
// P together change by the P that came in less the P that left. The crop's
// P is the Day_SoilP column CropP (its start-of-year value is that of day 1,
// on which these crops neither grow nor shed), the residue's the value the
// next year's soil file carries.
TEST(SoilBudget, PhosphorusClosesEveryYearOverSoilResidueAndCrop) {
    constexpr double kPhosphorusTolerance = 0.1;  // kg P/ha: 2-decimal values and 365 printed daily leaching values
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        double residueAtStart = ResidueP(run, 1);
        ASSERT_TRUE(std::isfinite(residueAtStart)) << e.name;
        for (int year = 1; year <= e.years; ++year) {
            SCOPED_TRACE(testing::Message() << e.name << " year " << year);
            const SoilSection s = ReadSoilSection(run, year);
            // "Soil P (kg P/ha): Day 1-- x; Day 365-- y" reads as 1, x, 365, y.
            const std::vector<double> soilP = s.After("Soil P (kg P/ha)");
            ASSERT_EQ(soilP.size(), 4u);
            const double soilStart = soilP[1];
            const double soilEnd = soilP[3];
            const double fertilizer = s.Value("Fertilizer P (kg P/ha):");

            // The field's balance table: manure, grazing dung and eroded P of the whole field.
            char name[64];
            std::snprintf(name, sizeof name, "AnnualReport_LivestockSystem_yr%d.txt", year);
            const std::vector<std::string> farm = ReadLines(run.Site() / name);
            double area = std::nan("");
            for (const std::string& line : farm) {
                if (line.rfind("FIELD_1_", 0) == 0) {
                    const auto ha = line.find("ha ");
                    const auto number = line.find_last_of('_', ha) + 1;
                    area = std::strtod(line.substr(number, ha - number).c_str(), nullptr);
                }
            }
            ASSERT_GT(area, 0.0);
            double manure = 0.0;
            for (const char* row : {"Influx_from_lagoon", "Influx_from_compost", "Influx_from_digester",
                                    "Influx_from_grazing_herd"}) {
                const std::vector<double> v = LineNumbers(farm, row);
                ASSERT_EQ(v.size(), 4u) << row;
                manure += v[3] / area;
            }
            const std::vector<double> eroded = LineNumbers(farm, "Soil_runoff_loss");
            ASSERT_EQ(eroded.size(), 4u);

            const auto days = NumberRows(run.Field(1) / ("Day_SoilP_" + std::to_string(year) + ".csv"));
            ASSERT_EQ(days.size(), 365u);
            constexpr int kUptake = 6, kCropP = 7, kLeached = 8;
            // The daily file prints leaching to 0.01 kg P/ha: a day that
            // leaches less shows 0.00. A flooded paddy percolates every day
            // and loses its P in such amounts, so what the printed days hide
            // (at most 0.005 each) may leave the soil unseen; nothing hidden
            // can bring P in.
            double leached = 0.0;
            double hiddenLeaching = 0.0;
            for (const auto& d : days) {
                leached += d.at(kLeached);
                if (d.at(kLeached) < 0.005) hiddenLeaching += 0.005;
            }
            const double cropStart = days.front().at(kCropP) - days.front().at(kUptake);
            const double cropEnd = days.back().at(kCropP);

            const double residueAtEnd = ResidueP(run, year + 1);
            ASSERT_TRUE(std::isfinite(residueAtEnd));
            const double change = (soilEnd - soilStart) + (residueAtEnd - residueAtStart) + (cropEnd - cropStart);
            const double inputs = fertilizer + manure;
            const double outputs = leached + eroded[3] / area;
            EXPECT_LE(change, inputs - outputs + kPhosphorusTolerance) << "P came from nowhere";
            EXPECT_GE(change, inputs - outputs - std::max(kPhosphorusTolerance, hiddenLeaching))
                << "soil " << soilStart << " -> " << soilEnd << ", residue " << residueAtStart << " -> "
                << residueAtEnd << ", crop " << cropStart << " -> " << cropEnd << ", inputs " << inputs
                << ", outputs " << outputs << ", leaching hidden by the daily rounding at most " << hiddenLeaching;
            // The crop took P up and the harvest left residue: the check is not empty.
            EXPECT_GT(cropEnd, cropStart);
            EXPECT_GT(residueAtEnd, 0.0);
            residueAtStart = residueAtEnd;
        }
    }
}

// Straw left on the surface (manure type 3, method 0) lies outside the soil
// until it enters it: it counts once, as shoot litter when it is worked in
// or decays into the top layer, as a crop's stubble does; only what it does
// to the soil at once (C respired in the top layer, N given to or taken from
// that layer's mineral N) counts as manure on the day it is spread. So the
// year's inputs rise by the straw's C and N, and the year's C and N budgets
// close. seattle-corn tills on day 123 deep enough to work all the surface
// residue in. The ratios: 4 is richer in N than the very labile pool (5),
// whose surplus becomes ammonium at once; 80 lies between the labile (25)
// and resistant (100) pools; 150 is poorer than the resistant pool, so the
// straw takes the top layer's mineral N and respires the C it cannot hold.
TEST(SoilBudget, StrawLeftOnTheSurfaceCountsOnceInTheYearsInputs) {
    constexpr double kStrawC = 2000.0;  // kg C/ha
    // The rows that count the straw: manure and shoot litter. The crop's own
    // share of them, its stubble decaying into the soil after the harvest,
    // moves a little with what the straw does to the crop (its N, the
    // surface's water); the root rows are the crop's alone.
    constexpr double kCropShare = 0.01;
    auto strawRowsC = [](const SoilSection& s) { return s.After("Manure ").at(0) + s.Value("Shoot litter"); };
    auto strawRowsN = [](const SoilSection& s) {
        return s.After("Manure ").at(1) + s.After("Shoot litter").at(1);
    };
    const SoilSection bare = ReadSoilSection(SharedExampleRun("seattle-corn"), 1);
    ASSERT_TRUE(Whole(bare));
    for (const double cn : {4.0, 80.0, 150.0}) {
        SCOPED_TRACE(testing::Message() << "straw C/N " << cn);
        const ExampleRun run = RunExample(
            "seattle-corn",
            [cn](const std::filesystem::path& drive) {
                std::FILE* f =
                    std::fopen((drive / "ManureVESK/RESULT/INPUTS/FarmCrop_1/manu-1").c_str(), "w");
                ASSERT_NE(f, nullptr);
                std::fprintf(f, "1\n100 %.0f %.0f 3 0\n", kStrawC, cn);
                std::fclose(f);
            },
            1);
        ASSERT_EQ(run.exitStatus, 0) << (run.messages.empty() ? "" : run.messages.front());
        const SoilSection s = ReadSoilSection(run, 1);
        ASSERT_TRUE(Whole(s));

        const CarbonBudget c = CarbonOf(s);
        EXPECT_NEAR(c.change, c.inputs - c.outputs, kCarbonTolerance)
            << "SOC change " << c.change << ", inputs " << c.inputs << ", outputs " << c.outputs;
        const NitrogenBudget n = NitrogenOf(s);
        EXPECT_NEAR(n.change, n.inputs - n.outputs, kNitrogenTolerance)
            << "N change " << n.change << ", inputs " << n.inputs << ", outputs " << n.outputs;

        EXPECT_NEAR(strawRowsC(s) - strawRowsC(bare), kStrawC, kCropShare * kStrawC)
            << "manure and shoot litter C " << strawRowsC(bare) << " -> " << strawRowsC(s);
        const double strawN = kStrawC / cn;
        EXPECT_NEAR(strawRowsN(s) - strawRowsN(bare), strawN, 0.5 + kCropShare * strawN)
            << "manure and shoot litter N " << strawRowsN(bare) << " -> " << strawRowsN(s);

        // The multi-year table carries the same single count.
        auto tableC = [](const ExampleRun& r) {
            return YearlyFigure(r, "LitterC_input").at(0) + YearlyFigure(r, "ManureC_input").at(0);
        };
        auto tableN = [](const ExampleRun& r) {
            return YearlyFigure(r, "Litter_N_input").at(0) + YearlyFigure(r, "Manure_N_input").at(0);
        };
        const ExampleRun& bareRun = SharedExampleRun("seattle-corn");
        EXPECT_NEAR(tableC(run) - tableC(bareRun), kStrawC, kCropShare * kStrawC);
        EXPECT_NEAR(tableN(run) - tableN(bareRun), strawN, 0.5 + kCropShare * strawN);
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

// How far two printed year totals of the same pools may lie apart: the
// printing rounds each to 0.01 kg/ha (so equal values may print 0.01 apart),
// and single-precision sums of the same pools in different orders may
// differ by a few steps of the float spacing at their size (0.008 near
// 87000 kg C/ha); room for four such steps, and for the decimal form.
double CarriedTotalTolerance(double total) {
    const float f = static_cast<float>(std::fabs(total));
    const double floatStep = std::nextafter(f, HUGE_VALF) - f;
    return 0.01 + 4.0 * floatStep + 1e-9;
}

TEST(SoilBudget, EachYearStartsWithThePoolsThePreviousYearLeft) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        for (int year = 1; year < e.years; ++year) {
            const SoilSection last = ReadSoilSection(run, year);
            const SoilSection next = ReadSoilSection(run, year + 1);
            ASSERT_TRUE(Whole(last) && Whole(next)) << e.name << " year " << year;
            // The pools pass through the soil carry-over file whole. The
            // totals are single-precision sums that the year end and the next
            // year's reader add up in different orders, so they may differ by
            // a few float steps, and each is rounded to 0.01 when printed.
            for (int c = 0; c < kSomColumns; ++c) {
                EXPECT_NEAR(next.somDay1[c], last.somDay365[c], CarriedTotalTolerance(last.somDay365[c]))
                    << e.name << " year " << year << " SOM " << c;
            }
            for (int c = 0; c < kInorganicColumns; ++c) {
                EXPECT_NEAR(next.inorganicDay1[c], last.inorganicDay365[c],
                            CarriedTotalTolerance(last.inorganicDay365[c]))
                    << e.name << " year " << year << " inorganic " << c;
            }
            const std::vector<double> lastP = last.After("Soil P (kg P/ha)");
            const std::vector<double> nextP = next.After("Soil P (kg P/ha)");
            ASSERT_EQ(lastP.size(), 4u);
            ASSERT_EQ(nextP.size(), 4u);
            EXPECT_NEAR(nextP[1], lastP[3], CarriedTotalTolerance(lastP[3])) << e.name << " year " << year << " P";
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
        // Without a flooded day no methane is made and the CH4 pool stays empty
        // (a year whose flood file lists floods makes some: the carbon budget
        // above closes for it all the same).
        for (int year = 1; year <= e.years; ++year) {
            const std::string floods = ReadText(run.File("\\ManureVESK\\Result\\Inputs\\FarmCrop_1\\flood-" +
                                                         std::to_string(year)));
            if (std::atoi(floods.c_str()) > 0) continue;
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

// The field's water budget closes in the result files of whole runs: each
// year of Multi_year_water, the water section of the annual report beside
// it, and every day of Day_SoilWater, whose days add up to the year.
//
// What the files print and what they leave out, named where it is used:
// - Multi_year_water has no column for the water that manure brings to the
//   field nor for the water table's supply (water it gives to hold layers or
//   a pond at its level, or takes back); they come from the annual report's
//   "Manure water" and the yearly summary's "Groundwater suply" line.
// - Its "Interception" is a share of the precipitation, not water on top of
//   it; the model intercepts none, so it is 0.
// - The runoff store (surface water waiting to run off) has no column; it is
//   not carried into the next year, so it is empty at every year's end, and
//   a new year starts with it empty.
// - The annual report's soil profile water is liquid water only; the table's
//   Soil holds the ice as well (Day_SoilWater's SoilIce, printed in m).
// - Day_SoilWater's water pools hold the surface stores (snow, pond, leaf
//   water, runoff store) beside the soil and the deep pool, and its inflow
//   the manure water and the water table's supply beside rain and irrigation.
//
// Tolerances come from the printing: Multi_year_water prints 0.1 mm, so a
// value is within 0.05 mm and a row's closure of 21 values within a few
// tenths; Day_SoilWater prints 0.01 mm, so a day's identity of up to five
// values is within 0.025 mm, and 365 printed days sum to within about 0.1 mm
// of the unrounded total (the worst case, 1.8 mm, needs every rounding alike).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "example_run.h"

namespace vesk::e2e {
namespace {

namespace fs = std::filesystem;

// Multi_year_water columns.
enum YearColumn {
    kYear,
    kIniSoil, kIniSnow, kIniLeaf, kIniPond, kIniDeep,
    kPrecipitation, kIrrigation, kInterception,
    kSnowEvap, kLeafEvap, kPondEvap, kSoilEvap, kTranspiration, kLeaching, kRunoff,
    kEndSoil, kEndSnow, kEndLeaf, kEndPond, kEndDeep,
    kYearColumns
};

// Day_SoilWater columns.
enum DayColumn {
    kDay,
    kDayIniSoil, kDayIniDeep, kDayIniPool, kDayPrecipitation, kDayIrrigation, kDayInFlow,
    kDayEndSoil, kDayEndDeep, kDayEndPool, kDayEvaporation, kDayTranspiration, kDayLeaching, kDayRunoff,
    kDayOutFlow, kDayBalance,
    kDayFreeWater = 22, kDaySoilIce, kDayPonding, kDaySnowPack,
    kDayColumns
};

constexpr double kYearClosure = 0.5;   // mm: 21 values of 0.1 mm
constexpr double kTableValue = 0.06;   // mm: a 0.1 mm value beside a 0.01 mm one
constexpr double kDayIdentity = 0.025; // mm: up to five values of 0.01 mm
constexpr double kDaySum = 0.3;        // mm: 365 values of 0.01 mm beside one of 0.1 mm

using Example = BudgetExample;
const std::vector<Example>& kExamples = BudgetExamples();

double Sum(const std::vector<double>& row, std::initializer_list<int> columns) {
    double total = 0.0;
    for (int c : columns) total += row.at(c);
    return total;
}

double IniPools(const std::vector<double>& r) { return Sum(r, {kIniSoil, kIniSnow, kIniLeaf, kIniPond, kIniDeep}); }
double EndPools(const std::vector<double>& r) { return Sum(r, {kEndSoil, kEndSnow, kEndLeaf, kEndPond, kEndDeep}); }
double Evaporation(const std::vector<double>& r) { return Sum(r, {kSnowEvap, kLeafEvap, kPondEvap, kSoilEvap}); }
double Outputs(const std::vector<double>& r) { return Evaporation(r) + Sum(r, {kTranspiration, kLeaching, kRunoff}); }

std::vector<std::vector<double>> YearRows(const ExampleRun& run) {
    return NumberRows(run.Field() / "Multi_year_water.csv");
}

std::vector<std::vector<double>> DayRows(const ExampleRun& run, int year) {
    return NumberRows(run.Field() / ("Day_SoilWater_" + std::to_string(year) + ".csv"));
}

fs::path AnnualReport(const ExampleRun& run, int year) {
    return run.Field() / ("AnnualReport_CroppingSystem_Yr" + std::to_string(year) + ".txt");
}

// The lines of the annual report's water section, by label (the text before
// the first tab), each with the numbers after the label.
std::map<std::string, std::vector<double>> WaterSection(const fs::path& report) {
    std::map<std::string, std::vector<double>> section;
    bool inSection = false;
    const std::regex number(R"([-+]?[0-9]+(\.[0-9]+)?)");
    for (const std::string& line : ReadLines(report)) {
        if (line.find("WATER SECTION") != std::string::npos) {
            inSection = true;
            continue;
        }
        if (!inSection) continue;
        const auto tab = line.find('\t');
        if (tab == std::string::npos) continue;
        std::string label = line.substr(0, tab);
        label.erase(0, label.find_first_not_of(' '));
        label.erase(label.find_last_not_of(' ') + 1);
        std::vector<double>& values = section[label];
        const std::string rest = line.substr(tab);
        for (std::sregex_iterator m(rest.begin(), rest.end(), number), end; m != end; ++m) {
            values.push_back(std::stod(m->str()));
        }
        if (label == "Mean wind speed (m/s)") break;
    }
    return section;
}

double ReportValue(const std::map<std::string, std::vector<double>>& section, const std::string& label, size_t k = 0) {
    const auto it = section.find(label);
    if (it == section.end() || it->second.size() <= k) {
        ADD_FAILURE() << "no value " << k << " for \"" << label << "\" in the water section";
        return std::nan("");
    }
    return it->second[k];
}

// The number a yearly summary line starts with, found by its label.
double SummaryValue(const ExampleRun& run, int year, const std::string& label) {
    for (const std::string& line : ReadLines(run.File("\\ManureVESK\\RESULT\\Inter\\Summary-" + std::to_string(year)))) {
        if (line.find("\t" + label + "\t") != std::string::npos) return std::strtod(line.c_str(), nullptr);
    }
    ADD_FAILURE() << "no line \"" << label << "\" in the summary of year " << year;
    return std::nan("");
}

// Water that came in beside precipitation and irrigation (mm): the manure's
// and the water table's supply.
double OtherInflow(const ExampleRun& run, int year) {
    return ReportValue(WaterSection(AnnualReport(run, year)), "Manure water") +
           SummaryValue(run, year, "Groundwater suply");
}

TEST(WaterBudget, EachYearOfTheMultiYearTableCloses) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        ASSERT_EQ(run.exitStatus, 0) << e.name;
        const auto rows = YearRows(run);
        ASSERT_EQ(rows.size(), static_cast<size_t>(e.years)) << e.name;
        for (size_t y = 0; y < rows.size(); ++y) {
            const std::vector<double>& r = rows[y];
            ASSERT_EQ(r.size(), static_cast<size_t>(kYearColumns)) << e.name;
            const int year = static_cast<int>(r[kYear]);
            SCOPED_TRACE(testing::Message() << e.name << ", year " << year);
            EXPECT_EQ(r[kInterception], 0.0);
            const double in = r[kPrecipitation] + r[kIrrigation] + OtherInflow(run, year);
            const double closure = IniPools(r) + in - Outputs(r) - EndPools(r);
            EXPECT_NEAR(closure, 0.0, kYearClosure);
            // A year starts with what the year before ended with.
            if (y > 0) {
                const std::vector<double>& before = rows[y - 1];
                for (int k = 0; k < 5; ++k) EXPECT_NEAR(r[kIniSoil + k], before[kEndSoil + k], 1e-9) << "pool " << k;
            }
        }
    }
}

TEST(WaterBudget, TheAnnualReportsWaterSectionAgreesWithTheMultiYearTable) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        const auto rows = YearRows(run);
        double iceAtStart = 0.0;  // the first year's soil starts without ice
        for (const std::vector<double>& r : rows) {
            const int year = static_cast<int>(r[kYear]);
            SCOPED_TRACE(testing::Message() << e.name << ", year " << year);
            const auto report = WaterSection(AnnualReport(run, year));
            EXPECT_NEAR(ReportValue(report, "Precipitation"), r[kPrecipitation], kTableValue);
            EXPECT_NEAR(ReportValue(report, "Irrigation"), r[kIrrigation], kTableValue);
            EXPECT_NEAR(ReportValue(report, "Transpiration"), r[kTranspiration], kTableValue);
            EXPECT_NEAR(ReportValue(report, "Soil evaporation"), r[kSoilEvap] + r[kPondEvap], 2 * kTableValue);
            EXPECT_NEAR(ReportValue(report, "Run off"), r[kRunoff], kTableValue);
            EXPECT_NEAR(ReportValue(report, "Leaching"), r[kLeaching], kTableValue);
            // The report's profile water is the liquid water; the table's Soil holds the ice too.
            const double iceAtEnd = DayRows(run, year).back().at(kDaySoilIce) * 1000.0;
            EXPECT_NEAR(ReportValue(report, "Soil profile water:", 0), r[kIniSoil] - iceAtStart, kTableValue + 0.05);
            EXPECT_NEAR(ReportValue(report, "Soil profile water:", 1), r[kEndSoil] - iceAtEnd, kTableValue + 0.05);
            EXPECT_NEAR(ReportValue(report, "Deep water pool   :", 0), r[kIniDeep], kTableValue);
            EXPECT_NEAR(ReportValue(report, "Deep water pool   :", 1), r[kEndDeep], kTableValue);
            iceAtStart = iceAtEnd;
        }
    }
}

TEST(WaterBudget, EveryDayOfDaySoilWaterHoldsItsOwnIdentities) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        for (int year = 1; year <= e.years; ++year) {
            const auto days = DayRows(run, year);
            ASSERT_EQ(days.size(), 365u) << e.name << ", year " << year;
            for (size_t i = 0; i < days.size(); ++i) {
                const std::vector<double>& d = days[i];
                ASSERT_EQ(d.size(), static_cast<size_t>(kDayColumns));
                SCOPED_TRACE(testing::Message() << e.name << ", year " << year << ", day " << d[kDay]);
                EXPECT_EQ(d[kDay], static_cast<double>(i + 1));
                EXPECT_NEAR(d[kDayBalance], 0.0, 0.01);
                EXPECT_NEAR(d[kDayEndPool], d[kDayIniPool] + d[kDayInFlow] - d[kDayOutFlow], kDayIdentity);
                EXPECT_NEAR(d[kDayOutFlow],
                            Sum(d, {kDayEvaporation, kDayTranspiration, kDayLeaching, kDayRunoff}), kDayIdentity);
                // Beside rain and irrigation only manure water came in (these fields
                // hold no water table within reach, so its supply is nil).
                EXPECT_GE(d[kDayInFlow] - d[kDayPrecipitation] - d[kDayIrrigation], -0.015);
                // The pools beside soil and deep water are the surface stores: at
                // the end at least the snowpack and the pond (the rest is leaf
                // water and the runoff store).
                EXPECT_GE(d[kDayIniPool] - d[kDayIniSoil] - d[kDayIniDeep], -0.015);
                EXPECT_GE(d[kDayEndPool] - d[kDayEndSoil] - d[kDayEndDeep], d[kDaySnowPack] + d[kDayPonding] - 0.015);
                // Soil water is the free water plus the ice (SoilIce is in m).
                EXPECT_NEAR(d[kDayEndSoil], d[kDayFreeWater] + d[kDaySoilIce] * 1000.0, 0.06);
                if (i + 1 < days.size()) {
                    const std::vector<double>& next = days[i + 1];
                    EXPECT_EQ(next[kDayIniSoil], d[kDayEndSoil]);
                    EXPECT_EQ(next[kDayIniDeep], d[kDayEndDeep]);
                    EXPECT_EQ(next[kDayIniPool], d[kDayEndPool]);
                }
            }
        }
    }
}

TEST(WaterBudget, TheDaysAddUpToTheYearOfTheMultiYearTable) {
    for (const Example& e : kExamples) {
        const ExampleRun& run = SharedExampleRun(e.name);
        for (const std::vector<double>& r : YearRows(run)) {
            const int year = static_cast<int>(r[kYear]);
            SCOPED_TRACE(testing::Message() << e.name << ", year " << year);
            const auto days = DayRows(run, year);
            ASSERT_EQ(days.size(), 365u);
            auto total = [&](int column) {
                double sum = 0.0;
                for (const auto& d : days) sum += d.at(column);
                return sum;
            };
            EXPECT_NEAR(total(kDayPrecipitation), r[kPrecipitation], kDaySum);
            EXPECT_NEAR(total(kDayIrrigation), r[kIrrigation], kDaySum);
            EXPECT_NEAR(total(kDayEvaporation), Evaporation(r), kDaySum + 0.15);  // four table values
            EXPECT_NEAR(total(kDayTranspiration), r[kTranspiration], kDaySum);
            EXPECT_NEAR(total(kDayLeaching), r[kLeaching], kDaySum);
            EXPECT_NEAR(total(kDayRunoff), r[kRunoff], kDaySum);
            EXPECT_NEAR(total(kDayInFlow) - total(kDayPrecipitation) - total(kDayIrrigation), OtherInflow(run, year),
                        kDaySum);
            EXPECT_NEAR(days.front()[kDayIniSoil], r[kIniSoil], kTableValue);
            EXPECT_NEAR(days.front()[kDayIniDeep], r[kIniDeep], kTableValue);
            EXPECT_NEAR(days.front()[kDayIniPool], IniPools(r), 5 * kTableValue);
            EXPECT_NEAR(days.back()[kDayEndSoil], r[kEndSoil], kTableValue);
            EXPECT_NEAR(days.back()[kDayEndDeep], r[kEndDeep], kTableValue);
            // The runoff store is empty at the year's end: the table's five pools are all the field holds.
            EXPECT_NEAR(days.back()[kDayEndPool], EndPools(r), 5 * kTableValue);
        }
    }
}

// A flooded paddy as a user sets one up: transplanted rice (land use 2) on
// the example's field in 2012, one flood from transplanting (day 140) to two
// weeks before harvest (the rice is ripe on day 241 in that year's weather),
// no water control. Keeping the pond full takes far more water than the rain
// gives; to the user that water is irrigation.
const ExampleRun& FloodedPaddyRun() {
    static const ExampleRun run = RunExample(
        "seattle-corn",
        [](const fs::path& drive) {
            const fs::path inputs = drive / "ManureVESK" / "RESULT" / "INPUTS";
            std::ofstream(inputs / "site", std::ios::trunc) << "seattle-paddy\n1 1 47.610000 0 -122.330000\n2 0\n";
            std::ofstream(inputs / "FarmCrop_1" / "crop-1", std::ios::trunc)
                << "1\n20 Rice 0 0 3000.000000 1\n140 130 0.500000 150.000000 999\n12.500000 1 0.000000 "
                   "0.000000 0.000000\n0\n0\n0.400000 0.250000 0.200000 0.150000\n45.000000 45.000000 "
                   "55.000000 45.000000\n2000.000000 300.000000 30.000000 1.000000 1.000000\n";
            std::ofstream(inputs / "FarmCrop_1" / "flood-1", std::ios::trunc)
                << "1\n140 227 0.000000 0\n0 1.000000 1.000000 0.000000\nNone\n"
                   "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
        },
        1);
    return run;
}

TEST(WaterBudget, AFloodedPaddysFloodWaterIsItsIrrigation) {
    const ExampleRun& run = FloodedPaddyRun();
    ASSERT_EQ(run.exitStatus, 0);
    ASSERT_TRUE(run.messages.empty()) << run.messages.front();
    const auto rows = YearRows(run);
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<double>& r = rows[0];
    ASSERT_EQ(r.size(), static_cast<size_t>(kYearColumns));

    // The report's water section balances with the flood's water on its
    // Irrigation line; the snow and leaf terms it has no line for come from
    // the multi-year table.
    const auto report = WaterSection(AnnualReport(run, 1));
    const double irrigation = ReportValue(report, "Irrigation");
    EXPECT_GT(irrigation, 300.0);
    EXPECT_NEAR(irrigation, r[kIrrigation], kTableValue);
    EXPECT_NEAR(SummaryValue(run, 1, "Groundwater suply"), 0.0, 1.0);
    const double in = ReportValue(report, "Precipitation") + irrigation + ReportValue(report, "Manure water");
    const double out = ReportValue(report, "Transpiration") + ReportValue(report, "Soil evaporation") +
                       ReportValue(report, "Run off") + ReportValue(report, "Leaching");
    const double stored = (ReportValue(report, "Soil profile water:", 1) - ReportValue(report, "Soil profile water:", 0)) +
                          (ReportValue(report, "Deep water pool   :", 1) - ReportValue(report, "Deep water pool   :", 0));
    const double unlisted = r[kSnowEvap] + r[kLeafEvap] + (r[kEndSnow] - r[kIniSnow]) + (r[kEndLeaf] - r[kIniLeaf]) +
                            (r[kEndPond] - r[kIniPond]);
    EXPECT_NEAR(in - out - stored, unlisted, 1.0) << "in " << in << ", out " << out << ", stored " << stored;

    // The multi-year table closes with it as well, and every day of
    // Day_SoilWater books the flood's water on its Irrigation column.
    EXPECT_NEAR(IniPools(r) + r[kPrecipitation] + r[kIrrigation] + OtherInflow(run, 1) - Outputs(r) - EndPools(r), 0.0,
                kYearClosure);
    const auto days = DayRows(run, 1);
    ASSERT_EQ(days.size(), 365u);
    for (const std::vector<double>& d : days) {
        SCOPED_TRACE(testing::Message() << "day " << d[kDay]);
        EXPECT_NEAR(d[kDayEndPool], d[kDayIniPool] + d[kDayInFlow] - d[kDayOutFlow], kDayIdentity);
        EXPECT_NEAR(d[kDayInFlow] - d[kDayPrecipitation] - d[kDayIrrigation], 0.0, 0.015);
        EXPECT_GE(d[kDayIrrigation], 0.0);
        EXPECT_GE(d[kDayRunoff], 0.0);
        // Outside the flood no water is irrigated.
        if (d[kDay] <= 140 || d[kDay] > 227) {
            EXPECT_EQ(d[kDayIrrigation], 0.0);
        }
    }
}

}  // namespace
}  // namespace vesk::e2e

// The carbon, nitrogen, water and phosphorus budgets of the farm's livestock
// and manure facilities, read from the result files alone: the herd, the
// floor and gutter of the barn, the compost, the lagoon and the digester each
// end the year with what they started with and received, less what they
// emitted and sent on; and what they send to the fields is what the fields
// receive. Both years of `dairy-farm` (year 2 starts from the carry-over
// file year 1 wrote), and the same farm with its compost and digester in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "example_run.h"

namespace vesk::e2e {
namespace {

namespace fs = std::filesystem;

// The report prints every amount with "%e": six decimals of the mantissa, so
// a printed value is within 5e-7 of its size. The yearly totals behind the
// rows are single-precision sums of 365 daily amounts, each addition off by
// at most half a step of the running sum (2^-24 of it): 365 x 2^-24 = 2.2e-5
// of the total at worst. A budget may therefore miss by that share of the
// sizes of its terms; a lost or doubled flow of any size that matters is far
// above it. The absolute part covers terms printed as 0.
constexpr double kPrintedShare = 5e-7;
constexpr double kSingleSumShare = 365.0 / 16777216.0;
constexpr double kAbsolute = 1e-3;  // kg
// The daily tables print two decimals: each value is within 0.005 kg.
constexpr double kTwoDecimals = 0.005;

enum Column { kC, kN, kWater, kP, kColumns };
const char* const kColumnNames[kColumns] = {"C", "N", "water", "P"};
using Amounts = std::array<double, kColumns>;  // the report's column order
using Section = std::map<std::string, Amounts>;

// One year's livestock report: its sections by the name that heads them
// ("FEEDLOT_1", "COMPOST", "LAGOON", "DIGESTER", "FIELD_1_Corn_40.00ha").
struct LivestockReport {
    std::map<std::string, Section> sections;
    std::string fieldTitle;
    double heads = 0.0;

    const Section& Of(const std::string& name) const {
        static const Section none;
        const auto it = sections.find(name);
        return it == sections.end() ? none : it->second;
    }
    const Section& Field() const { return Of(fieldTitle); }
    // The row's value, 0 when the row is missing (a test then fails elsewhere).
    double Value(const std::string& section, const std::string& row, Column c) const {
        const Section& s = Of(section);
        const auto it = s.find(row);
        return it == s.end() ? 0.0 : it->second[c];
    }
    // Field area, ha, from the title "FIELD_%d_%s_%.2fha".
    double FieldArea() const {
        const auto at = fieldTitle.rfind('_');
        return at == std::string::npos ? 0.0 : std::atof(fieldTitle.c_str() + at + 1);
    }
};

LivestockReport ReadLivestockReport(const ExampleRun& run, int year) {
    LivestockReport report;
    char name[64];
    std::snprintf(name, sizeof name, "AnnualReport_LivestockSystem_yr%d.txt", year);
    std::string current;
    for (const std::string& line : ReadLines(run.Site() / name)) {
        char label[128];
        char heads[8][16];
        double v[4];
        if (std::sscanf(line.c_str(), "%127s %15s %15s %15s %15s", label, heads[0], heads[1], heads[2], heads[3]) ==
                5 &&
            std::string(heads[0]) == "C_kg") {
            current = label;
            report.sections[current];
            if (current.rfind("FIELD_", 0) == 0) report.fieldTitle = current;
        } else if (!current.empty() &&
                   std::sscanf(line.c_str(), "%127s %lf %lf %lf %lf", label, &v[0], &v[1], &v[2], &v[3]) == 5) {
            report.sections[current][label] = {v[0], v[1], v[2], v[3]};
        } else if (line.rfind("HERD:", 0) == 0) {
            const auto at = line.find("heads:");
            if (at != std::string::npos) report.heads = std::atof(line.c_str() + at + 6);
        }
    }
    return report;
}

// A budget: terms in and out, and how far printing and single-precision sums
// may move it.
class Budget {
public:
    void In(double v) { Add(v); }
    void Out(double v) { Add(-v); }
    double Residual() const { return sum_; }
    double Tolerance() const { return magnitude_ * (kPrintedShare + kSingleSumShare) + kAbsolute; }

private:
    void Add(double v) {
        sum_ += v;
        magnitude_ += std::fabs(v);
    }
    double sum_ = 0.0;
    double magnitude_ = 0.0;
};

#define EXPECT_CLOSES(budget, what)                                                                   \
    EXPECT_NEAR((budget).Residual(), 0.0, (budget).Tolerance())                                      \
        << what << ": in - out - remaining = " << (budget).Residual() << " kg (tolerance "           \
        << (budget).Tolerance() << ")"

// Sums of columns of a daily farm table, by their heading names.
std::vector<double> ColumnSums(const fs::path& table, const std::vector<std::string>& names) {
    std::vector<std::string> heading;
    for (const std::string& line : ReadLines(table)) {
        if (line.rfind("Day,", 0) == 0) {
            heading = SplitCells(line);
            break;
        }
    }
    std::vector<double> sums(names.size(), 0.0);
    for (std::size_t k = 0; k < names.size(); ++k) {
        std::size_t column = heading.size();
        for (std::size_t i = 0; i < heading.size(); ++i) {
            if (heading[i].find_first_not_of(' ') != std::string::npos &&
                heading[i].substr(heading[i].find_first_not_of(' ')) == names[k]) {
                column = i;
            }
        }
        EXPECT_LT(column, heading.size()) << table << " has no column " << names[k];
        if (column >= heading.size()) continue;
        for (const std::vector<double>& row : NumberRows(table)) sums[k] += row.at(column);
    }
    return sums;
}

fs::path FeedlotTable(const ExampleRun& run, const char* kind, int year) {
    char name[96];
    std::snprintf(name, sizeof name, "Day_Feedlot%s_yr%d_lot1.csv", kind, year);
    return run.Site() / name;
}

// What the barn hauled straight to the field in the year, by the daily
// removal table (C, N, water, P), and on how many days it did.
struct Haulage {
    Amounts amounts{};
    int days = 0;
};
Haulage HauledToField(const ExampleRun& run, int year) {
    const fs::path table = FeedlotTable(run, "ManureRemove", year);
    const std::vector<double> sums = ColumnSums(table, {"to_field-C", "to_field-N", "to_field-H2O", "to_field-P"});
    Haulage h;
    if (sums.size() == 4) h.amounts = {sums[0], sums[1], sums[2], sums[3]};
    for (const std::vector<double>& row : NumberRows(table)) {
        if (row.size() > 13 && row[13] != 0.0) ++h.days;
    }
    return h;
}

// The year's manure-to-field file summed: C (entries 1-7, CO2 and DOC),
// water and P. Entry 6 is printed as two halves.
struct FileDelivery {
    double c = 0.0, water = 0.0, p = 0.0;
    int cValues = 0, pValues = 0;  // printed values summed, for the rounding bound
};
FileDelivery ManureToFieldFile(const ExampleRun& run, int year) {
    char path[96];
    std::snprintf(path, sizeof path, "\\ManureVESK\\RESULT\\INTER\\FarmManureToField_%d", year);
    FileDelivery d;
    for (const std::string& line : ReadLines(run.File(path))) {
        std::vector<double> v;
        const char* p = line.c_str();
        for (char* end = nullptr;; p = end) {
            const double x = std::strtod(p, &end);
            if (end == p) break;
            v.push_back(x);
        }
        if (v.size() != 24) continue;
        // v[0] day, v[1..5] entries 1-5, v[6], v[7] the halves of entry 6,
        // v[8] entry 7, v[9..16] entries 8-15 (N), v[17] CO2, v[18] DOC,
        // v[19] pH, v[20] water, v[21..23] P.
        for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 17, 18}) d.c += v[i];
        d.water += v[20];
        d.p += v[21] + v[22] + v[23];
        d.cValues += 10;
        d.pValues += 3;
    }
    return d;
}

// The field's manure input of the cropping-system report, kg per ha: C, N.
std::vector<double> FieldManureInput(const ExampleRun& run, int year) {
    char name[64];
    std::snprintf(name, sizeof name, "AnnualReport_CroppingSystem_Yr%d.txt", year);
    return NumbersAfter(run.Field(1) / name, "Manure ");
}

double Sum(const Section& s, const std::vector<std::string>& rows, Column c) {
    double sum = 0.0;
    for (const std::string& row : rows) {
        const auto it = s.find(row);
        if (it != s.end()) sum += it->second[c];
    }
    return sum;
}

const std::vector<std::string> kFacilities = {"COMPOST", "LAGOON", "DIGESTER"};
const std::vector<std::string> kFieldInfluxRows = {"Influx_from_lagoon", "Influx_from_compost",
                                                   "Influx_from_digester"};

// What the houses sent straight to the field, by the report: the field's
// manure influx less what the three facilities applied to it.
double HouseToFieldByReport(const LivestockReport& r, Column c) {
    double facilities = 0.0;
    for (const std::string& f : kFacilities) facilities += r.Value(f, "Applied_to_field", c);
    return Sum(r.Field(), kFieldInfluxRows, c) - facilities;
}

// ---------------------------------------------------------------------------
// The farm with compost and digester in use: the barn scrapes 60 % of its
// floor manure to the compost, hauls 30 % to the field and leaves 10 %; the
// gutter goes half to the lagoon and half to the digester. The compost is
// emptied twice a year (70 % to the field, 10 % sold, 20 % stays), the lagoon
// twice (70 % to the field, 20 % to the digester), and the digester every 20
// days of running (60 % to the field, 40 % to the lagoon).
constexpr double kCompostFieldShare = 0.7;
constexpr double kCompostSoldShare = 0.1;
constexpr double kDigesterRetention = 20.0;

void UseEveryFacility(const fs::path& drive) {
    const fs::path result = drive / "ManureVESK" / "RESULT";
    for (int year = 1; year <= 2; ++year) {
        std::ofstream(result / "INTER" / ("ManureHouse_" + std::to_string(year) + "_1.txt"), std::ios::trunc)
            << "0\n1\n1  50.000000  22.000000  17.000000 0.400000\n600.000000  0\n1  80.000000  1.000000  75.000000\n"
               "0  0.000000  None\n7.000000\n0.000000 0.500000 0.500000 0.000000 0.000000\n"
               "0.600000 0.000000 0.000000 0.300000 0.100000\n0\n";
    }
    std::ofstream(result / "INPUTS" / "ManureCompost.txt", std::ios::trunc)
        << "0.500000  1  2  0.000000  25.000000\n5 1 0.700000 0.100000 0.200000\n10 1 0.700000 0.100000 0.200000\n";
    std::ofstream(result / "INPUTS" / "ManureLagoon.txt", std::ios::trunc)
        << "600.000000  300.000000  1  0  2\n4 15 0.700000 0.200000 0.100000\n9 15 0.700000 0.200000 0.100000\n";
    std::ofstream(result / "INPUTS" / "ManureDigester.txt", std::ios::trunc)
        << "1  0.400000  20.000000\n0.600000  0.400000  0.000000\n";
}

const ExampleRun& EveryFacilityRun() {
    static const ExampleRun run = RunExample("dairy-farm", UseEveryFacility, 2);
    return run;
}

// The farm as the desktop writes one without lagoon and digester: a lagoon
// capacity and a retention time of 0. The gutter goes to the field; the
// lagoon keeps an open surface that must catch no rain.
void NoLagoonNoDigester(const fs::path& drive) {
    const fs::path result = drive / "ManureVESK" / "RESULT";
    for (int year = 1; year <= 2; ++year) {
        std::ofstream(result / "INTER" / ("ManureHouse_" + std::to_string(year) + "_1.txt"), std::ios::trunc)
            << "0\n1\n1  50.000000  22.000000  17.000000 0.400000\n600.000000  0\n1  80.000000  1.000000  75.000000\n"
               "0  0.000000  None\n7.000000\n0.000000 0.000000 0.000000 1.000000 0.000000\n"
               "0.000000 0.000000 0.000000 1.000000 0.000000\n0\n";
    }
    std::ofstream(result / "INPUTS" / "ManureLagoon.txt", std::ios::trunc) << "0.000000  300.000000  1  1  0\n";
    std::ofstream(result / "INPUTS" / "ManureDigester.txt", std::ios::trunc)
        << "1  0.400000  0.000000\n0.000000  0.000000  0.000000\n";
}

const ExampleRun& NoLagoonNoDigesterRun() {
    static const ExampleRun run = RunExample("dairy-farm", NoLagoonNoDigester, 2);
    return run;
}

struct Case {
    const char* name;
    const ExampleRun& (*run)();
};
const ExampleRun& DairyFarm() { return SharedExampleRun("dairy-farm"); }
const Case kCases[] = {{"dairy-farm", DairyFarm},
                       {"dairy-farm with compost and digester", EveryFacilityRun},
                       {"dairy-farm without lagoon or digester", NoLagoonNoDigesterRun}};
constexpr int kYears = 2;

std::string Where(const Case& c, int year, Column column) {
    return std::string(c.name) + " year " + std::to_string(year) + " " + kColumnNames[column];
}

// ---------------------------------------------------------------------------

TEST(FacilityBudget, HerdTurnsFeedIntoProductsExcretaAndGases) {
    for (const Case& c : kCases) {
        const ExampleRun& run = c.run();
        ASSERT_EQ(run.exitStatus, 0) << c.name;
        for (int year = 1; year <= kYears; ++year) {
            const LivestockReport r = ReadLivestockReport(run, year);
            const Section& lot = r.Of("FEEDLOT_1");
            ASSERT_FALSE(lot.empty()) << c.name << " year " << year;
            for (Column k : {kC, kN, kWater, kP}) {
                Budget b;
                b.In(lot.at("Feed_intake")[k]);
                for (const char* row : {"Milk_production", "Meat_production", "Animal_CO2_respiration",
                                        "Enteric_CH4_emission", "Enteric_N2O_emission", "Urine_excretion",
                                        "Feces_excretion"}) {
                    b.Out(lot.at(row)[k]);
                }
                EXPECT_CLOSES(b, Where(c, year, k) + " of the herd");
            }
            // The enteric gases by the herd's formulas, from the herd and feed
            // the report prints (50 cows, 22 kg DM, 17 % crude protein):
            // CH4-C = CP x 0.01 x F x 17 x 0.6 x 0.77 / 55.65 x 12/16 per cow and
            // day; N2O-N = 0.002 of the intake N (CP x 0.01 x F / 6.25).
            const double cow = 0.17 * 22.0;
            const double ch4 = cow * 17.0 * 0.6 * 0.77 / 55.65 * 0.75 * 50.0 * 365.0;
            const double n2o = cow / 6.25 * 0.002 * 50.0 * 365.0;
            EXPECT_NEAR(lot.at("Enteric_CH4_emission")[kC], ch4, ch4 * 1e-5) << c.name << " year " << year;
            EXPECT_NEAR(lot.at("Enteric_N2O_emission")[kN], n2o, n2o * 1e-5) << c.name << " year " << year;
        }
    }
}

// A farm without lagoon and digester runs, and the two stay empty all the
// way: no rain in the open lagoon, no gases, nothing applied or left.
TEST(FacilityBudget, NoLagoonAndNoDigesterHoldNothing) {
    const ExampleRun& run = NoLagoonNoDigesterRun();
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    for (int year = 1; year <= kYears; ++year) {
        const LivestockReport r = ReadLivestockReport(run, year);
        for (const char* facility : {"LAGOON", "DIGESTER"}) {
            ASSERT_FALSE(r.Of(facility).empty()) << facility << " year " << year;
            for (const auto& [row, v] : r.Of(facility)) {
                for (Column k : {kC, kN, kWater, kP}) {
                    EXPECT_EQ(v[k], 0.0) << facility << " " << row << " year " << year << " " << kColumnNames[k];
                }
            }
        }
        EXPECT_GT(r.Value("FEEDLOT_1", "Urine_excretion", kN), 0.0) << year;
    }
}

TEST(FacilityBudget, FloorAndGutterKeepEverything) {
    for (const Case& c : kCases) {
        const ExampleRun& run = c.run();
        for (int year = 1; year <= kYears; ++year) {
            const LivestockReport r = ReadLivestockReport(run, year);
            const Section& lot = r.Of("FEEDLOT_1");
            ASSERT_FALSE(lot.empty()) << c.name << " year " << year;
            // Every feedlot year starts with an empty floor and gutter.
            Budget b[kColumns];
            for (Column k : {kC, kN, kWater, kP}) {
                b[k].In(lot.at("Urine_excretion")[k] + lot.at("Feces_excretion")[k] + lot.at("Bedding_input")[k]);
                for (const auto& [row, v] : lot) {
                    if (row.rfind("Floor_", 0) == 0 || row.rfind("Export_", 0) == 0 || row.rfind("Remain_", 0) == 0) {
                        b[k].Out(v[k]);
                    }
                }
                // The report has no row for the field: the manure hauled there
                // is the field's influx less the facilities' deliveries.
                b[k].Out(HouseToFieldByReport(r, k));
            }
            // The gutter's methanogens turn DOC into CH4 and hand back what
            // they leave, so carbon closes like the rest.
            for (Column k : {kC, kN, kWater, kP}) EXPECT_CLOSES(b[k], Where(c, year, k) + " of the floor and gutter");
            std::printf("[ figure   ] %s year %d: floor and gutter C in - out - remaining %.2f kg (tolerance %.2f), "
                        "barn CH4 %.1f kg C\n",
                        c.name, year, b[kC].Residual(), b[kC].Tolerance(), lot.at("Floor_CH4_emission")[kC]);

            // The daily removal table shows the same haulage, to its two decimals.
            const Haulage hauled = HauledToField(run, year);
            for (Column k : {kC, kN, kWater, kP}) {
                EXPECT_NEAR(hauled.amounts[k], HouseToFieldByReport(r, k),
                            hauled.days * kTwoDecimals + b[k].Tolerance())
                    << Where(c, year, k) << " hauled to the field";
            }
        }
    }
}

TEST(FacilityBudget, CompostLagoonAndDigesterCloseWithTheirCarryOver) {
    for (const Case& c : kCases) {
        const ExampleRun& run = c.run();
        LivestockReport last;
        for (int year = 1; year <= kYears; ++year) {
            const LivestockReport r = ReadLivestockReport(run, year);
            const Section& lot = r.Of("FEEDLOT_1");
            ASSERT_FALSE(lot.empty()) << c.name << " year " << year;
            for (Column k : {kC, kN, kWater, kP}) {
                // Compost: what the barn delivered, the rain and last year's
                // heap; out its gases, evaporation, runoff, deliveries, what
                // stays, and what was sold: the sold share is taken from the
                // same pools as the field share of each event, so it is
                // 0.1 / 0.7 of the delivery to the field (none in dairy-farm).
                {
                    Budget b;
                    b.In(last.Value("COMPOST", "Remain_in_compost", k));
                    b.In(lot.at("Export_to_compost")[k]);
                    for (const auto& [row, v] : r.Of("COMPOST")) {
                        if (row == "Influx_from_rainfall") {
                            b.In(v[k]);
                        } else {
                            b.Out(v[k]);
                        }
                    }
                    if (c.run == EveryFacilityRun) {
                        b.Out(r.Value("COMPOST", "Applied_to_field", k) * kCompostSoldShare / kCompostFieldShare);
                    }
                    EXPECT_CLOSES(b, Where(c, year, k) + " of the compost");
                }
                // Lagoon: the barn's delivery, the digester's effluent, rain
                // and what it held at the end of last year.
                {
                    Budget b;
                    b.In(last.Value("LAGOON", "Remain_in_lagoon", k));
                    b.In(lot.at("Export_to_lagoon")[k]);
                    b.In(r.Value("DIGESTER", "Transfered_to_lagoon", k));
                    for (const auto& [row, v] : r.Of("LAGOON")) {
                        if (row == "Influx_from_rainfall") {
                            b.In(v[k]);
                        } else {
                            b.Out(v[k]);
                        }
                    }
                    EXPECT_CLOSES(b, Where(c, year, k) + " of the lagoon");
                }
                // Digester: it starts every year empty.
                {
                    Budget b;
                    b.In(lot.at("Export_to_digester")[k]);
                    b.In(r.Value("LAGOON", "Transfered_to_digester", k));
                    for (const auto& [row, v] : r.Of("DIGESTER")) b.Out(v[k]);
                    EXPECT_CLOSES(b, Where(c, year, k) + " of the digester");
                }
            }
            last = r;
        }
    }
}

// A heap warms itself by respiring and loses heat to the air, but no farm
// heap is colder than a hard frost or hotter than composting allows; the
// one in use must warm well above the air at some time of the year.
TEST(FacilityBudget, TheCompostHeapStaysWithinPlausibleTemperatures) {
    constexpr double kColdest = -30.0;
    constexpr double kWarmest = 80.0;
    for (const Case& c : kCases) {
        const ExampleRun& run = c.run();
        for (int year = 1; year <= kYears; ++year) {
            char name[32];
            std::snprintf(name, sizeof name, "Day_Compost_%d.csv", year);
            const auto rows = NumberRows(run.Site() / name);
            ASSERT_EQ(rows.size(), 365u) << c.name << " year " << year;
            double warmest = kColdest;
            int respiring = 0;
            for (const auto& row : rows) {
                ASSERT_GE(row.size(), 4u);
                const double temperature = row[1];
                EXPECT_TRUE(temperature >= kColdest && temperature <= kWarmest)
                    << c.name << " year " << year << " day " << row[0] << ": " << temperature << " degrees C";
                warmest = std::max(warmest, temperature);
                if (row[3] > 0.0) ++respiring;
            }
            if (c.run == EveryFacilityRun) {
                EXPECT_GT(respiring, 300) << c.name << " year " << year;
                EXPECT_GT(warmest, 40.0) << c.name << " year " << year;
            }
            std::printf("[ figure   ] %s year %d: compost heap at most %.2f degrees C, %d days respiring\n", c.name,
                        year, warmest, respiring);
        }
    }
}

// The compost as the desktop writes it before its dialog is filled
// (porosity 0, cover 0) is a farm without compost: the farm runs while
// nothing goes there, and ends naming the file once the barn's solids do.
TEST(FacilityBudget, ACompostNeverFilledInMayReceiveNothing) {
    const auto neverFilled = [](const fs::path& drive) {
        std::ofstream(drive / "ManureVESK" / "RESULT" / "INPUTS" / "ManureCompost.txt", std::ios::trunc)
            << "0.000000  0  0  0.000000  0.000000\n";
    };
    const ExampleRun refused = RunExample(
        "dairy-farm",
        [&](const fs::path& drive) {
            UseEveryFacility(drive);
            neverFilled(drive);
        },
        1);
    EXPECT_NE(refused.exitStatus, 0);
    ASSERT_EQ(refused.messages.size(), 1u);
    const std::string& text = refused.messages.front();
    EXPECT_NE(text.find("Manure reaches the compost ("), std::string::npos) << text;
    EXPECT_NE(text.find("\\ManureVESK\\RESULT\\Inputs\\ManureCompost.txt gives it a porosity of 0: the farm has "
                        "no compost."),
              std::string::npos)
        << text;

    // Everything from the barn goes to the field.
    const ExampleRun runs = RunExample(
        "dairy-farm",
        [&](const fs::path& drive) {
            NoLagoonNoDigester(drive);
            neverFilled(drive);
        },
        1);
    EXPECT_EQ(runs.exitStatus, 0) << (runs.messages.empty() ? "" : runs.messages.front());
}

TEST(FacilityBudget, YearTwoStartsFromWhatYearOneLeft) {
    for (const Case& c : kCases) {
        const ExampleRun& run = c.run();
        const LivestockReport year1 = ReadLivestockReport(run, 1);
        // The carry-over file: "Compost" and "Lagoon" with 21 pools each (C in
        // 1-10, N in 11-18, P in 19-21, "%f"), then their water.
        std::map<std::string, std::vector<double>> carried;
        std::ifstream in(run.File("\\ManureVESK\\RESULT\\INPUTS\\ManureIni-2"));
        ASSERT_TRUE(in) << c.name;
        for (std::string line; std::getline(in, line);) {
            const std::vector<std::string> cells = SplitCells(line, ' ');
            if (cells.empty()) continue;
            std::vector<double>& values = carried[cells[0]];
            for (std::size_t i = 1; i < cells.size(); ++i) {
                if (!cells[i].empty()) values.push_back(std::atof(cells[i].c_str()));
            }
        }
        ASSERT_EQ(carried["Compost"].size(), 21u) << c.name;
        ASSERT_EQ(carried["Lagoon"].size(), 21u) << c.name;
        ASSERT_EQ(carried["Water"].size(), 2u) << c.name;
        struct Facility {
            const char* label;
            const char* block;
            const char* remain;
            int water;
        };
        for (const Facility& f : {Facility{"Compost", "COMPOST", "Remain_in_compost", 0},
                                  Facility{"Lagoon", "LAGOON", "Remain_in_lagoon", 1}}) {
            const std::vector<double>& pools = carried[f.label];
            double carbon = 0.0;
            double phosphorus = 0.0;
            for (int i = 0; i < 10; ++i) carbon += pools[i];
            for (int i = 18; i < 21; ++i) phosphorus += pools[i];
            const double remainC = year1.Value(f.block, f.remain, kC);
            const double remainP = year1.Value(f.block, f.remain, kP);
            const double remainW = year1.Value(f.block, f.remain, kWater);
            // "%f" keeps six decimals of each pool, the report's "%e" 5e-7 of
            // its value, and the report's total is a single-precision sum of
            // the ten pools (ten steps of 2^-24 at most).
            const double poolSum = 10.0 / 16777216.0;
            EXPECT_NEAR(carbon, remainC, remainC * (kPrintedShare + poolSum) + kAbsolute)
                << c.name << " " << f.label << " C";
            EXPECT_NEAR(phosphorus, remainP, remainP * (kPrintedShare + poolSum) + kAbsolute)
                << c.name << " " << f.label << " P";
            EXPECT_NEAR(carried["Water"][f.water], remainW, remainW * kPrintedShare + kAbsolute)
                << c.name << " " << f.label << " water";
        }

        // By design the barn's floor and gutter and the digester start each
        // year empty: what they held at the end of year 1 is not carried.
        // The barn was last scraped on day 364, so it holds about a day's
        // manure; the digester at most what arrived since its last emptying.
        const Section& lot = year1.Of("FEEDLOT_1");
        for (Column k : {kC, kN, kWater, kP}) {
            const double excreted = lot.at("Urine_excretion")[k] + lot.at("Feces_excretion")[k] +
                                    lot.at("Bedding_input")[k];
            const double left = lot.at("Remain_on_floor")[k] + lot.at("Remain_in_gutter")[k];
            // A tenth of each scraping stays on the floor in the second case:
            // at most a tenth of the year's solids on top of one week's manure.
            const double bound = excreted * (c.run == EveryFacilityRun ? 0.1 + 7.0 / 365.0 : 7.0 / 365.0);
            EXPECT_LE(left, bound + kAbsolute) << Where(c, 1, k) << " left in the barn";
            const double digested = lot.at("Export_to_digester")[k] +
                                    year1.Value("LAGOON", "Transfered_to_digester", k);
            EXPECT_LE(year1.Value("DIGESTER", "Remain_in_digester", k),
                      digested * (kDigesterRetention + 7.0) / 365.0 + kAbsolute)
                << Where(c, 1, k) << " left in the digester";
        }
    }
}

TEST(FacilityBudget, WhatLeavesForTheFieldIsWhatTheFieldReceives) {
    for (const Case& c : kCases) {
        const ExampleRun& run = c.run();
        for (int year = 1; year <= kYears; ++year) {
            const LivestockReport r = ReadLivestockReport(run, year);
            const Section& field = r.Field();
            ASSERT_FALSE(field.empty()) << c.name << " year " << year;
            const double area = r.FieldArea();
            ASSERT_GT(area, 0.0) << r.fieldTitle;
            const Haulage hauled = HauledToField(run, year);
            const FileDelivery file = ManureToFieldFile(run, year);
            const std::vector<double> perHa = FieldManureInput(run, year);
            ASSERT_EQ(perHa.size(), 2u) << c.name << " year " << year;

            for (Column k : {kC, kN, kWater, kP}) {
                const double influx = Sum(field, kFieldInfluxRows, k);
                // Each facility's delivery shows in the field section: the
                // compost's and the lagoon's with the barn's solid and liquid
                // haulage added, the digester's alone.
                double facilities = 0.0;
                for (const std::string& f : kFacilities) facilities += r.Value(f, "Applied_to_field", k);
                EXPECT_NEAR(r.Value(r.fieldTitle, "Influx_from_digester", k),
                            r.Value("DIGESTER", "Applied_to_field", k),
                            r.Value("DIGESTER", "Applied_to_field", k) * kPrintedShare * 2 + kAbsolute)
                    << Where(c, year, k);
                EXPECT_NEAR(influx, facilities + hauled.amounts[k],
                            hauled.days * kTwoDecimals + (influx + facilities) * (kPrintedShare + kSingleSumShare) +
                                kAbsolute)
                    << Where(c, year, k) << ": the field's influx against the facilities' and the barn's deliveries";
                EXPECT_GT(influx, 0.0) << Where(c, year, k);
            }
            // The manure-to-field file, line by line, adds up to the same.
            const double fileRounding = kTwoDecimals;
            EXPECT_NEAR(file.c, Sum(field, kFieldInfluxRows, kC),
                        file.cValues * fileRounding + file.c * (kPrintedShare + kSingleSumShare))
                << c.name << " year " << year << " C of FarmManureToField";
            EXPECT_NEAR(file.water, Sum(field, kFieldInfluxRows, kWater),
                        365 * fileRounding + file.water * (kPrintedShare + kSingleSumShare))
                << c.name << " year " << year << " water of FarmManureToField";
            EXPECT_NEAR(file.p, Sum(field, kFieldInfluxRows, kP),
                        file.pValues * fileRounding + file.p * (kPrintedShare + kSingleSumShare))
                << c.name << " year " << year << " P of FarmManureToField";
            // And the field's own report counts all of it as its manure
            // input (two decimals per ha).
            EXPECT_NEAR(perHa[0] * area, Sum(field, kFieldInfluxRows, kC),
                        kTwoDecimals * area + perHa[0] * area * kSingleSumShare)
                << c.name << " year " << year << " manure C of the cropping-system report";
            EXPECT_NEAR(perHa[1] * area, Sum(field, kFieldInfluxRows, kN),
                        kTwoDecimals * area + perHa[1] * area * kSingleSumShare)
                << c.name << " year " << year << " manure N of the cropping-system report";
        }
    }
}

// The farm's gases per year and per head, for the record: enteric plus barn
// plus treatment. Printed, and held to the identities the report gives.
TEST(FacilityBudget, FarmGasesPerYearAndHead) {
    const ExampleRun& run = SharedExampleRun("dairy-farm");
    for (int year = 1; year <= kYears; ++year) {
        const LivestockReport r = ReadLivestockReport(run, year);
        const Section& lot = r.Of("FEEDLOT_1");
        ASSERT_FALSE(lot.empty()) << year;
        ASSERT_GT(r.heads, 0.0);
        double nh3 = lot.at("Floor_NH3_emission")[kN];
        double n2o = lot.at("Enteric_N2O_emission")[kN] + lot.at("Floor_N2O_emission")[kN];
        double ch4 = lot.at("Enteric_CH4_emission")[kC] + lot.at("Floor_CH4_emission")[kC];
        const double storedNH3 = r.Value("COMPOST", "Compost_NH3_emission", kN) +
                                 r.Value("LAGOON", "Lagoon_NH3_emission", kN) +
                                 r.Value("DIGESTER", "Digester_NH3_emission", kN);
        nh3 += storedNH3;
        n2o += r.Value("COMPOST", "Compost_N2O_emission", kN) + r.Value("LAGOON", "Lagoon_N2O_emission", kN) +
               r.Value("DIGESTER", "Digester_N2O_emission", kN);
        ch4 += r.Value("COMPOST", "Compost_CH4_emission", kC) + r.Value("LAGOON", "Lagoon_CH4_emission", kC) +
               r.Value("DIGESTER", "Digester_CH4_emission", kC);
        const double excretedN = lot.at("Urine_excretion")[kN] + lot.at("Feces_excretion")[kN];
        const double entericCH4PerHead = lot.at("Enteric_CH4_emission")[kC] * 16.0 / 12.0 / r.heads;
        std::printf("[ figure   ] dairy-farm year %d: NH3 %.1f kg N (%.2f per head; %.1f %% of excreted N), "
                    "N2O %.2f kg N (%.3f per head), CH4 %.0f kg CH4 (%.1f per head; enteric %.1f kg CH4 per "
                    "head)\n",
                    year, nh3, nh3 / r.heads, 100.0 * nh3 / excretedN, n2o, n2o / r.heads, ch4 * 16.0 / 12.0,
                    ch4 * 16.0 / 12.0 / r.heads, entericCH4PerHead);
        for (double gas : {nh3, n2o, ch4}) {
            EXPECT_TRUE(std::isfinite(gas)) << year;
            EXPECT_GE(gas, 0.0) << year;
        }
        // Enteric CH4 by the herd's formula is about 193 kg CH4 a cow: above
        // the 100-140 kg usually measured for dairy cows, and not tuned here.
        EXPECT_NEAR(entericCH4PerHead, 192.7, 0.1) << year;
    }
}

}  // namespace
}  // namespace vesk::e2e

/*
 * Runs the livestock annual report against a temporary file and checks its text line by line. A
 * fixture clears the shared facility state before and after each test and gives the model a site
 * name, year, ten soil layers and C/N ratios. Each test then sets only the totals or pool slots it
 * checks, calls WriteLivestockAnnualReport and reads the file back with Contents. Lines, Count and
 * LineStartingWith split the report apart, so rows are compared as whole strings, with padding and
 * exponent format included.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"

namespace {

using vesk::facilityState;

// Splits on newlines with getline, so the file's final newline yields no empty last element and
// the count equals the number of written lines.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Same dash line as the report's; tests compare with its first 93 characters, which drops the
// newline that Lines strips.
constexpr const char* kDash =
    "---------------------------------------------------------------------------------------------\n";

// Flushes and rewinds so the read starts at the first byte and sees everything written so far
// through the same stream.
std::string Contents(std::FILE* f) {
    std::fflush(f);
    std::rewind(f);
    std::string text;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    return text;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // Searching again from at + 1 also counts overlapping matches.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

std::string LineStartingWith(const std::string& text, const std::string& label) {
    for (const std::string& line : Lines(text)) {
        // The label must be followed by a space, so Feed_intake cannot match a longer label that
        // shares its start; no match returns an empty string, which fails any row comparison.
        if (line.rfind(label + " ", 0) == 0) return line;
    }
    return "";
}

class LivestockReport : public ::testing::Test {
protected:
    // The global facility state is reset here and in TearDown so no test sees totals left by
    // another.
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        m = std::make_unique<modelClass>();
        std::strcpy(m->siteName, "Dairyland");
        m->year = 2;
        m->layerCount = 10;
        // These ratios turn pool carbon into organic N in the Remain rows: 50 kg of very labile
        // litter C at a ratio of 5 gives 10 kg N.
        m->cnVeryLabileLitter = 5.0f;
        m->cnLabileLitter = 25.0f;
        m->cnResistantLitter = 100.0f;
        m->cnMicrobe = 8.0f;
        m->cnHumads = 10.0f;
        m->cnResistantHumads = 10.0f;
        m->cnHumus = 10.0f;
        // tmpfile opens a read-write file that is removed when TearDown closes it.
        report = std::tmpfile();
        ASSERT_NE(report, nullptr);
    }
    void TearDown() override {
        std::fclose(report);
        facilityState = vesk::FacilityState{};
    }

    std::unique_ptr<modelClass> m;
    std::FILE* report = nullptr;
};

TEST_F(LivestockReport, FirstFeedlotWritesTheHeaderThenItsBlock) {
    vesk::FacilityState& s = facilityState;
    // Type 1 prints as Dairy, and 50.4 heads round to 50 in the expected text below.
    s.animalType[1] = 1;
    s.heads[1] = 50.4f;
    s.feedRate[1] = 22.0f;
    s.crudeProtein[1] = 17.0f;
    s.feedPhosphorus[1] = 0.4f;
    s.annualIntakeC = 160600.0f;
    s.annualIntakeN = 4370.0f;
    s.annualIntakeP = 160.5f;
    s.annualBeddingC = 12.5f;
    s.annualBeddingN = 0.25f;

    m->WriteLivestockAnnualReport(report, 1);
    const std::vector<std::string> lines = Lines(Contents(report));
    const std::vector<std::string> head = {
        "ANNUAL REPORT: C, N, P and water fluxes in livestock operation system",
        std::string(kDash, 93),
        "FARM: Dairyland",
        "YEAR: 2",
        std::string(kDash, 93),
        "",
        "FEEDLOT: 1",
        "HERD: type: Dairy; heads: 50",
        "FEED: rate: 22.00 kg DM/head/day; crude protein: 17.00 percent; P: 0.40 percent",
        std::string(kDash, 93),
        "FEEDLOT_1                    C_kg            N_kg        Water_kg            P_kg",
        "",
        "Feed_intake               1.606000e+05    4.370000e+03     0.000000e+00    1.605000e+02",
        "Bedding_input             1.250000e+01    2.500000e-01     0.000000e+00    0.000000e+00",
        "",
        "Milk_production           0.000000e+00    0.000000e+00     0.000000e+00    0.000000e+00",
    };
    // The size check comes first so the loop never indexes past a short report.
    ASSERT_GE(lines.size(), head.size());
    for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << "line " << i + 1;

    // 21 rows and the three blank lines after the bedding, feces and evaporation rows.
    EXPECT_EQ(lines.size(), 12u + 21u + 3u);
    // The gutter row ends the block with no blank line after it.
    EXPECT_EQ(lines.back().rfind("Remain_in_gutter ", 0), 0u);
}

TEST_F(LivestockReport, LaterFeedlotsAppendTheirBlockWithoutAHeader) {
    m->WriteLivestockAnnualReport(report, 1);
    // With the rest of the state at its reset values, the second block shows type 4 as Pig with 0
    // heads; only the first call writes the title and farm.
    facilityState.animalType[1] = 4;
    m->WriteLivestockAnnualReport(report, 2);
    const std::string text = Contents(report);
    EXPECT_EQ(Count(text, "ANNUAL REPORT:"), 1);
    EXPECT_EQ(Count(text, "FARM: "), 1);
    // Each marker needs the whole FEEDLOT line, newline to newline, so feedlot 10 could not match
    // feedlot 1.
    const std::size_t first = text.find("\nFEEDLOT: 1\n");
    const std::size_t second = text.find("\nFEEDLOT: 2\n");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    EXPECT_LT(first, second);
    EXPECT_NE(text.find("HERD: type: Pig; heads: 0\n", second), std::string::npos);
    EXPECT_NE(text.find("FEEDLOT_2                    C_kg"), std::string::npos);
    EXPECT_EQ(Count(text, "Remain_in_gutter "), 2);
}

TEST_F(LivestockReport, FeedWaterIsTheWaterThatLeavesTheAnimals) {
    vesk::FacilityState& s = facilityState;
    s.annualMilk = 1000.0f;
    s.annualMilkC = 50.0f;
    s.annualMilkN = 5.0f;
    s.annualMeatC = 10.0f;  // 50 kg of meat
    s.annualUrineWater = 300.0f;
    s.annualFecesWater = 200.0f;
    m->WriteLivestockAnnualReport(report, 1);
    const std::string text = Contents(report);

    // The report stores 1000 - 50 - 5 = 945 as milk water; feed water is then 300 urine + 200
    // feces + 945 milk + 50 meat = 1495.
    EXPECT_FLOAT_EQ(s.annualMilkWater, 945.0f);
    EXPECT_EQ(LineStartingWith(text, "Feed_intake"),
              "Feed_intake               0.000000e+00    0.000000e+00     1.495000e+03    0.000000e+00");
    EXPECT_EQ(LineStartingWith(text, "Milk_production"),
              "Milk_production           5.000000e+01    5.000000e+00     9.450000e+02    0.000000e+00");
    EXPECT_EQ(LineStartingWith(text, "Meat_production"),
              "Meat_production           1.000000e+01    0.000000e+00     5.000000e+01    0.000000e+00");
}

TEST_F(LivestockReport, RowsTakeTheirColumnsFromTheAnnualTotals) {
    vesk::FacilityState& s = facilityState;
    s.annualAnimalCO2 = 1.5f;
    s.annualEntericCH4 = 2.5f;
    s.annualEntericN2O = 0.75f;
    s.annualHouseNH3 = 3.25f;
    s.annualHouseEvaporation = 44.0f;
    s.annualToLagoonC = 7.0f;
    s.annualToLagoonN = 0.5f;
    s.annualToLagoonWater = 123456789.0;  // 64-bit: all digits reach the row
    s.annualToLagoonP = 0.125f;
    m->WriteLivestockAnnualReport(report, 1);
    const std::string text = Contents(report);

    EXPECT_EQ(LineStartingWith(text, "Animal_CO2_respiration"),
              "Animal_CO2_respiration    1.500000e+00    0.000000e+00     0.000000e+00    0.000000e+00");
    EXPECT_EQ(LineStartingWith(text, "Enteric_CH4_emission"),
              "Enteric_CH4_emission      2.500000e+00    0.000000e+00     0.000000e+00    0.000000e+00");
    EXPECT_EQ(LineStartingWith(text, "Enteric_N2O_emission"),
              "Enteric_N2O_emission      0.000000e+00    7.500000e-01     0.000000e+00    0.000000e+00");
    EXPECT_EQ(LineStartingWith(text, "Floor_NH3_emission"),
              "Floor_NH3_emission        0.000000e+00    3.250000e+00     0.000000e+00    0.000000e+00");
    EXPECT_EQ(LineStartingWith(text, "Floor_evaporation"),
              "Floor_evaporation         0.000000e+00    0.000000e+00     4.400000e+01    0.000000e+00");
    // 123456789 rounds to 1.234568e+08 at the six decimals of %e.
    EXPECT_EQ(LineStartingWith(text, "Export_to_lagoon"),
              "Export_to_lagoon          7.000000e+00    5.000000e-01     1.234568e+08    1.250000e-01");
    // The blank line after floor evaporation separates it from the export rows.
    EXPECT_NE(text.find("Floor_evaporation         0.000000e+00    0.000000e+00     4.400000e+01    "
                        "0.000000e+00\n\nExport_to_compost"),
              std::string::npos);
}

TEST_F(LivestockReport, RemainRowsSumTheFloorAndGutterSlots) {
    const int floor = m->layerCount + 1;
    const int gutter = m->layerCount + 8;
    m->layerVeryLabileLitterC[floor] = 50.0f;  // 10 N
    m->layerNH4[floor] = 2.0f;
    m->layerOrganicP[floor] = 1.5f;
    m->layerWater[floor] = 800.0;
    m->layerHumusC[gutter] = 30.0f;  // 3 N
    m->layerDOC[gutter] = 5.0f;
    m->layerUrea[gutter] = 4.0f;
    m->layerLabileP[gutter] = 0.5f;
    m->layerWater[gutter] = 2000.0;
    m->layerHumusC[m->layerCount] = 1000.0f;  // the soil's last layer is no compartment
    m->WriteLivestockAnnualReport(report, 1);
    const std::string text = Contents(report);

    // Floor N is 10 from litter plus 2 NH4 = 12; gutter C is 30 humus + 5 DOC = 35, and its N is 3
    // from humus plus 4 urea = 7; water comes straight from layerWater.
    EXPECT_EQ(LineStartingWith(text, "Remain_on_floor"),
              "Remain_on_floor           5.000000e+01    1.200000e+01     8.000000e+02    1.500000e+00");
    EXPECT_EQ(LineStartingWith(text, "Remain_in_gutter"),
              "Remain_in_gutter          3.500000e+01    7.000000e+00     2.000000e+03    5.000000e-01");
}

TEST_F(LivestockReport, AnExcretionFileHerdShowsNoFeedMilkOrMeat) {
    vesk::FacilityState& s = facilityState;
    // The report does not read the data source: these rows are zero because no intake, milk or
    // meat totals are set, and the urine N and feces C given here do not enter the feed water.
    s.dataSource[1] = 2;
    s.annualUrineN = 40.0f;
    s.annualFecesC = 900.0f;
    m->WriteLivestockAnnualReport(report, 1);
    const std::string text = Contents(report);
    for (const char* label : {"Feed_intake", "Milk_production", "Meat_production"}) {
        std::string expected = label;
        // Padding to 26 matches the 25-column label plus the separating space.
        expected.resize(26, ' ');
        expected += "0.000000e+00    0.000000e+00     0.000000e+00    0.000000e+00";
        EXPECT_EQ(LineStartingWith(text, label), expected);
    }
}

}  // namespace

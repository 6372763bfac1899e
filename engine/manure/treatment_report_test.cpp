/*
 * Checks the text that WriteTreatmentReport writes for the compost, lagoon and digester blocks by
 * sending it to a temporary file and reading it back as a string. Each test starts from a cleared
 * global facilityState and a fresh two-layer model with fixed C/N ratios. It then sets a few
 * annual totals or lagoon pools. Finally it compares whole lines, the four numbers of one labelled
 * row, or where the block separators fall.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "test_drive.h"

namespace {

using vesk::facilityState;
using vesk::testing::Lines;

// The manure compartments follow the soil layers, so the lagoon slot used below is kLayers + 5.
constexpr int kLayers = 2;

// Runs `write` against an anonymous temporary file, rewinds it, and reads it back in 512-byte
// chunks until fread returns 0. The report is therefore checked exactly as a FILE* reader would
// see it, and the file is closed before returning.
std::string Written(const std::function<void(std::FILE*)>& write) {
    std::FILE* f = std::tmpfile();
    write(f);
    std::rewind(f);
    std::string text;
    char buffer[512];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    std::fclose(f);
    return text;
}

class TreatmentReport : public ::testing::Test {
protected:
    void SetUp() override {
        // facilityState is global and the report reads it; clearing it here and in TearDown keeps
        // one test's totals out of the next.
        facilityState = vesk::FacilityState{};
        m = std::make_unique<modelClass>();
        m->layerCount = kLayers;
        // The report derives N from the C pools with these ratios; the lagoon test below relies on
        // cnVeryLabileLitter being 5.
        m->cnVeryLabileLitter = 5.0f;
        m->cnLabileLitter = 25.0f;
        m->cnResistantLitter = 100.0f;
        m->cnMicrobe = 8.0f;
        m->cnHumads = 10.0f;
        m->cnResistantHumads = 10.0f;
        m->cnHumus = 10.0f;
    }
    void TearDown() override { facilityState = vesk::FacilityState{}; }
    std::string Report() {
        return Written([&](std::FILE* f) { m->WriteTreatmentReport(f, 0, 0.0f, 0, 0); });
    }
    std::unique_ptr<modelClass> m;
};

// Each block opens with this line of 93 dashes, and the report ends with one.
const std::string kSeparator(93, '-');

TEST_F(TreatmentReport, CompostBlockStartsWithItsExactLines) {
    facilityState.annualCompostRainWater = 1250.0f;
    facilityState.annualCompostCO2 = 12.5f;
    facilityState.annualCompostNH3 = 0.75f;
    const auto lines = Lines(Report());
    // A value set in facilityState lands in one column only; the other columns print as zero in
    // six-decimal exponent notation.
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], kSeparator);
    EXPECT_EQ(lines[1], "COMPOST                          C_kg            N_kg        Water_kg            P_kg");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3],
              "Influx_from_rainfall      0.000000e+00    0.000000e+00     1.250000e+03    0.000000e+00");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5],
              "Compost_CO2_emission      1.250000e+01    0.000000e+00     0.000000e+00    0.000000e+00");
    EXPECT_EQ(lines[7],
              "Compost_NH3_emission      0.000000e+00    7.500000e-01     0.000000e+00    0.000000e+00");
}

// The numbers of the row with this label in the block that `block` opens.
std::vector<double> Row(const std::string& text, const std::string& block, const std::string& label) {
    // Returns the first row carrying the label at or after the first line that starts with
    // `block`; once that header is seen, the search runs on to the end of the text.
    const auto lines = Lines(text);
    bool inBlock = false;
    for (const auto& line : lines) {
        if (line.rfind(block, 0) == 0) inBlock = true;
        // The label must be followed by a space, so a longer label that shares its prefix does not
        // match.
        if (inBlock && line.rfind(label + " ", 0) == 0) {
            double v[4] = {};
            // Parsing starts just past the label; any of the four numbers sscanf cannot read stays
            // 0.
            std::sscanf(line.c_str() + label.size(), "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
            return {v[0], v[1], v[2], v[3]};
        }
    }
    // A missing row records a non-fatal failure and returns zeros, so the caller's EXPECT_EQ fails
    // as well.
    ADD_FAILURE() << "no row " << label << " in " << block;
    return {0, 0, 0, 0};
}

TEST_F(TreatmentReport, RowsCarryTheirTotalsAndWhatRemains) {
    facilityState.annualRunoffC[4] = 2.0f;
    facilityState.annualRunoffInorganicN[4] = 0.25f;
    facilityState.annualRunoffOrganicN[4] = 0.5f;
    facilityState.annualCompostLeachNO3 = 1.0f;
    facilityState.annualCompostLeachWater = 30.0f;
    facilityState.annualCompostRunoffWater = 70.0f;
    facilityState.annualRunoffP[4] = 0.125f;
    facilityState.annualLagoonToDigesterC = 9.0f;
    facilityState.annualDigesterToLagoonWater = 800.0f;
    // The lagoon holds 100 kg very labile C (20 kg N at C/N 5), 3 kg NH4, 4 kg P and 5000 kg water.
    const int lagoon = kLayers + 5;
    // Slot kLayers + 5 is the fifth compartment after the soil profile, the lagoon.
    m->layerVeryLabileLitterC[lagoon] = 100.0f;
    m->layerNH4[lagoon] = 3.0f;
    m->layerLabileP[lagoon] = 4.0f;
    m->layerWater[lagoon] = 5000.0;

    const std::string text = Report();
    // Compost runoff reads index 4: C 2; N 0.25 + 0.5 + the 1 kg leached NO3 = 1.75; water 30
    // leached + 70 runoff = 100; P 0.125.
    EXPECT_EQ(Row(text, "COMPOST", "Compost_runoff_loss"), (std::vector<double>{2.0, 1.75, 100.0, 0.125}));
    // N is 20 from the litter C plus 3 NH4, giving 23.
    EXPECT_EQ(Row(text, "LAGOON", "Remain_in_lagoon"), (std::vector<double>{100.0, 23.0, 5000.0, 4.0}));
    EXPECT_EQ(Row(text, "LAGOON", "Transfered_to_digester"), (std::vector<double>{9.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(Row(text, "DIGESTER", "Transfered_to_lagoon"), (std::vector<double>{0.0, 0.0, 800.0, 0.0}));
    // Nothing set evaporation, so this row must be all zero.
    EXPECT_EQ(Row(text, "DIGESTER", "Evaporation"), (std::vector<double>{0.0, 0.0, 0.0, 0.0}));
}

TEST_F(TreatmentReport, SectionLayoutOfThreeBlocks) {
    const auto lines = Lines(Report());
    // 1 + header 2 + 13 compost lines (11 rows, 2 blank), 1 + 2 + 13 lagoon
    // lines (11 rows, 2 blank), 1 + 2 + 11 digester lines (10 rows, 1 blank), 1.
    ASSERT_EQ(lines.size(), 16u + 16u + 14u + 1u);
    // Of the 47 lines, separators sit at 0, 16 and 32 and at the last line, and each header
    // follows its separator.
    EXPECT_EQ(lines[16], kSeparator);
    EXPECT_EQ(lines[17].substr(0, 7), "LAGOON ");
    EXPECT_EQ(lines[32], kSeparator);
    EXPECT_EQ(lines[33].substr(0, 9), "DIGESTER ");
    // The digester's first data row follows its header's blank line at once.
    EXPECT_EQ(lines[35].substr(0, 21), "Digester_CO2_emission");  // no rain row
    EXPECT_EQ(lines.back(), kSeparator);
}

}  // namespace

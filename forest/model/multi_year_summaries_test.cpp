#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::forest::testing::FatalMessage;
using vesk::forest::testing::ForestSiteDrive;

TEST(MultiYearSummaries, YearOneStartsTheTablesAndLaterYearsAddARow) {
    ForestSiteDrive drive;
    for (int year = 1; year <= 5; ++year) {
        CForestModel m;
        m.year = year;
        std::snprintf(m.upperstoryName, sizeof m.upperstoryName, "Pine");
        m.yearGrossPsn[0] = 1000.0f;
        m.yearLeafResp[0] = 100.0f;
        m.yearRootGrowthResp[0] = 50.0f;
        m.yearMineralCO2 = 300.0f;
        m.yearFloorCO2 = 200.0f;
        m.yearDOCLeaching = 25.0f;
        m.mossParameters[0] = 150.0f;
        m.WriteMultiYearSummaries("P1", 1);
    }
    const auto gas = vesk::testing::Lines(drive.ReadRecord("MultiYrGas_P1_Pine_min"));
    ASSERT_EQ(gas.size(), 6u);
    EXPECT_EQ(gas[0], "Site  Year  NPP  plant-CO2  soil-CO2    NEE      N2O      NO       N2       CH4,  kg C or N/ha");
    // NPP 1000 - 150; NEE = NPP - DOC - soil CO2.
    EXPECT_EQ(gas[5], "P1   5    850.0    150.0    500.0    325.0     0.00     0.00     0.00      0.0");
    const auto carbon = vesk::testing::Lines(drive.ReadRecord("MultiYrC_P1_Pine_min"));
    ASSERT_EQ(carbon.size(), 6u);
    EXPECT_EQ(carbon[1], "   P1   1      850        0        0             0        0      150        0        0");
}

// A run continued from an earlier year runs some years again: each such
// year's row takes the place of the one the table held, in year order.
TEST(MultiYearSummaries, AYearRunAgainReplacesItsRowInsteadOfAddingOne) {
    const struct {
        std::vector<int> years;  // the years run, in order, after a run of 1..4
        std::vector<std::string> rows;  // the years of the rows, and the NPP of the rerun ones
    } cases[] = {
        {{3, 4}, {"1 100", "2 100", "3 200", "4 200"}},
        {{3}, {"1 100", "2 100", "3 200", "4 100"}},
        {{5}, {"1 100", "2 100", "3 100", "4 100", "5 200"}},
        {{1, 2}, {"1 200", "2 200"}},
    };
    for (const auto& c : cases) {
        ForestSiteDrive drive;
        auto run = [](int year, float npp) {
            CForestModel m;
            m.year = year;
            std::snprintf(m.upperstoryName, sizeof m.upperstoryName, "Pine");
            m.yearGrossPsn[0] = npp;
            m.WriteMultiYearSummaries("P1", 2);
        };
        for (int year = 1; year <= 4; ++year) run(year, 100.0f);
        for (int year : c.years) run(year, 200.0f);
        for (const char* table : {"MultiYrGas_P1_Pine_ave", "MultiYrC_P1_Pine_ave"}) {
            const auto lines = vesk::testing::Lines(drive.ReadRecord(table));
            ASSERT_EQ(lines.size(), c.rows.size() + 1) << table << " after " << c.years.front();
            EXPECT_EQ(lines[0].substr(0, 10), "Site  Year");
            for (std::size_t i = 0; i < c.rows.size(); ++i) {
                int year = 0;
                float npp = 0;
                ASSERT_EQ(std::sscanf(lines[i + 1].c_str(), "%*s %d %f", &year, &npp), 2) << lines[i + 1];
                EXPECT_EQ(vesk::forest::Format("%d %.0f", year, npp), c.rows[i]) << table;
            }
        }
    }
}

// A link planted at a table's name between two years leads off the drive:
// what it points to is neither read into the table nor written over.
TEST(MultiYearSummaries, ALinkAtATablesNameIsReplacedAndWhatItLeadsToLeftAlone) {
    ForestSiteDrive drive;
    const std::filesystem::path outside = vesk::platform::ResolvePath("\\outside");
    std::filesystem::create_directories(outside);
    auto run = [](int year) {
        CForestModel m;
        m.year = year;
        std::snprintf(m.upperstoryName, sizeof m.upperstoryName, "Pine");
        m.yearGrossPsn[0] = 100.0f;
        m.WriteMultiYearSummaries("P1", 2);
    };
    run(1);
    for (const char* table : {"MultiYrGas_P1_Pine_ave", "MultiYrC_P1_Pine_ave"}) {
        const std::filesystem::path name = vesk::platform::ResolvePath(std::string("\\DATA\\RECORD\\") + table);
        std::ofstream(outside / table) << "not a table\n";
        std::filesystem::remove(name);
        std::filesystem::create_symlink(outside / table, name);
    }
    run(2);
    for (const char* table : {"MultiYrGas_P1_Pine_ave", "MultiYrC_P1_Pine_ave"}) {
        SCOPED_TRACE(table);
        std::ifstream target(outside / table);
        std::string kept;
        std::getline(target, kept);
        EXPECT_EQ(kept, "not a table");
        EXPECT_FALSE(std::filesystem::is_symlink(vesk::platform::ResolvePath(std::string("\\DATA\\RECORD\\") + table)));
        const auto lines = vesk::testing::Lines(drive.ReadRecord(table));
        ASSERT_EQ(lines.size(), 1u);
        int year = 0;
        ASSERT_EQ(std::sscanf(lines[0].c_str(), "%*s %d", &year), 1) << lines[0];
        EXPECT_EQ(year, 2);
    }
}

TEST(MultiYearSummaries, WithoutPhotosynthesisTheNetExchangeIsTheSoilsLoss) {
    ForestSiteDrive drive;
    CForestModel m;
    m.year = 1;
    std::snprintf(m.upperstoryName, sizeof m.upperstoryName, "None");
    m.yearMineralCO2 = 40.0f;
    m.yearFloorCO2 = 60.0f;
    m.yearDOCLeaching = 5.0f;
    m.WriteMultiYearSummaries("0", 0);
    const auto gas = vesk::testing::Lines(drive.ReadRecord("MultiYrGas_0_None_max"));
    ASSERT_EQ(gas.size(), 2u);
    EXPECT_EQ(gas[1].substr(0, 41), "0   1      0.0      0.0    100.0   -105.0");
}

// The table's NEE is the annual report's net ecosystem exchange counted as
// uptake: the shrubs', the sedge's and the moss's production are in it
// beside the trees' (the swamp's table said 1622.8 kg C/ha where its report
// said -5727, leaving out the ground vegetation's 4104).
TEST(MultiYearSummaries, TheNetExchangeIsTheAnnualReportsWithEveryPlant) {
    ForestSiteDrive drive;
    CForestModel m;
    m.year = 1;
    std::snprintf(m.upperstoryName, sizeof m.upperstoryName, "Hardwoods");
    std::snprintf(m.understoryName, sizeof m.understoryName, "Shrubs");
    m.yearGrossPsn[0] = 14000.0f;
    m.yearLeafResp[0] = 6000.0f;
    m.yearGrossPsn[1] = 800.0f;
    m.yearRootResp[1] = 300.0f;
    m.sedgeYearSums[0] = 5000.0f;  // gross photosynthesis, respiration
    m.sedgeYearSums[1] = 1900.0f;
    m.mossYearSums[0] = 11000.0f;
    m.mossYearSums[1] = 10000.0f;
    m.yearMineralCO2 = 100.0f;
    m.yearFloorCO2 = 5000.0f;
    m.yearDOCLeaching = 1250.0f;
    m.WriteAnnualReport("0");
    m.WriteMultiYearSummaries("0", 0);
    // 8000 + 500 + 3100 + 1000 - 1250 - 5100 = 6250 kg C/ha taken up.
    const auto gas = vesk::testing::Lines(drive.ReadRecord("MultiYrGas_0_Hardwoods_max"));
    ASSERT_EQ(gas.size(), 2u);
    EXPECT_EQ(gas[1].substr(0, 41), "0   1   8000.0   6000.0   5100.0   6250.0");
    const auto report = vesk::testing::Lines(drive.ReadRecord("Year1_0"));
    const auto sum = std::find_if(report.begin(), report.end(), [](const std::string& line) {
        return line.rfind("Sum ", 0) == 0;
    });
    ASSERT_NE(sum, report.end());
    const std::string expected = "Sum              30800  23300      0   1250     -6250";
    EXPECT_EQ(sum->substr(0, expected.size()), expected);
}

// The gas table's N2O and NO are the year's emissions, as the annual
// report gives them. The forest floor's counters hold the floor layers' net
// production and the anaerobic part of the emission: adding them to the
// aerobic part would count the floor's gas twice.
TEST(MultiYearSummaries, TheGasTableGivesTheYearsNitrogenGasEmissionsOnce) {
    ForestSiteDrive drive;
    CForestModel m;
    m.year = 1;
    std::snprintf(m.upperstoryName, sizeof m.upperstoryName, "Fir");
    m.yearN2O = 1.06f;        // emitted: 0.70 aerobic + 0.36 anaerobic
    m.yearN2OAerobic = 0.70f;
    m.yearFloorN2O = 0.92f;   // 0.36 emitted + 0.56 made in the floor
    m.yearNO = 0.45f;         // 0.30 + 0.15
    m.yearNOAerobic = 0.30f;
    m.yearFloorNO = 0.40f;
    m.yearN2 = 2.5f;
    m.WriteMultiYearSummaries("0", 2);
    const auto gas = vesk::testing::Lines(drive.ReadRecord("MultiYrGas_0_Fir_ave"));
    ASSERT_EQ(gas.size(), 2u);
    float n2o = 0, no = 0, n2 = 0;
    ASSERT_EQ(std::sscanf(gas[1].c_str(), "%*s %*d %*f %*f %*f %*f %f %f %f", &n2o, &no, &n2), 3) << gas[1];
    EXPECT_FLOAT_EQ(n2o, 1.06f);
    EXPECT_FLOAT_EQ(no, 0.45f);
    EXPECT_FLOAT_EQ(n2, 2.5f);
}

TEST(MultiYearSummaries, ATableThatCannotBeWrittenStopsTheRun) {
    ForestSiteDrive drive;
    vesk::platform::MakeDirectories("\\DATA\\RECORD\\MultiYrGas_0_Fir_ave");
    CForestModel m;
    m.year = 2;
    std::snprintf(m.upperstoryName, sizeof m.upperstoryName, "Fir");
    EXPECT_EQ(FatalMessage(drive, [&] { m.WriteMultiYearSummaries("0", 2); }),
              "Cannot create \\DATA\\RECORD\\MultiYrGas_0_Fir_ave: Is a directory");
}

TEST(MultiYearSummaries, OnlyThreeVariantsHaveALabel) {
    EXPECT_STREQ(vesk::forest::VariantLabel(0), "max");
    EXPECT_STREQ(vesk::forest::VariantLabel(2), "ave");
    EXPECT_EQ(vesk::forest::VariantLabel(3), nullptr);
    EXPECT_EQ(vesk::forest::VariantLabel(-1), nullptr);
    ForestSiteDrive drive;
    CForestModel m;
    m.year = 1;
    EXPECT_EQ(FatalMessage(drive, [&] { m.WriteMultiYearSummaries("0", -1); }),
              "Run variant -1 is not one of 0 (max), 1 (min) and 2 (ave)");
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"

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

TEST(MultiYearSummaries, ATableThatCannotBeWrittenStopsTheRun) {
    ForestSiteDrive drive;
    vesk::platform::MakeDirectories("\\DATA\\RECORD\\MultiYrGas_0_Fir_ave");
    CForestModel m;
    m.year = 2;
    std::snprintf(m.upperstoryName, sizeof m.upperstoryName, "Fir");
    EXPECT_EQ(FatalMessage(drive, [&] { m.WriteMultiYearSummaries("0", 2); }),
              "Cannot create \\DATA\\RECORD\\MultiYrGas_0_Fir_ave");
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

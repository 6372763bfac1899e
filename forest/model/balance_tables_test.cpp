/*
 * Tests of the daily balance tables. BalanceYear loads year 1 of the test site and opens records
 * suffixed "b". It imitates the day loop with EndDay, which sets the day and the end-of-day
 * mineral N totals, and StartDay, which carries those totals to the next day's start and clears
 * the day's changes. Each test writes rows, then calls Record to close the files and read one
 * table, and reads any other tables from the drive. Values parses a row's numbers, and Balances
 * keeps the last of them, the balance.
 */
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"
#include "test_drive.h"

using vesk::forest::testing::DayRows;
using vesk::forest::testing::ForestSiteDrive;
using vesk::forest::testing::LoadYear;

namespace {

// Reads numbers until the first token that is not one. Index 0 is the day and each later index is
// one column.
std::vector<double> Values(const std::string& row) {
    std::istringstream in(row);
    std::vector<double> values;
    double v = 0.0;
    while (in >> v) values.push_back(v);
    return values;
}

// The last value of each row: the balance.
std::vector<double> Balances(const std::string& text) {
    std::vector<double> balances;
    for (const std::string& row : DayRows(text)) balances.push_back(Values(row).back());
    return balances;
}

// A year of the test site with its records open and the day's mineral
// nitrogen totals taken, as the day loop leaves them before the balances.
struct BalanceYear {
    ForestSiteDrive drive;
    std::unique_ptr<CForestModel> m = LoadYear(1);

    // Every table's record is named <table>_1_b.
    BalanceYear() { m->OpenRecordFiles("b"); }

    // Sums layers 1 to layerCount in float, giving the end figures the check table compares.
    void EndDay(int day) {
        m->dayOfYear = day;
        float nh4 = 0.0f;
        float nh3 = 0.0f;
        float no3 = 0.0f;
        for (int l = 1; l <= m->layerCount; ++l) {
            nh4 += m->nh4[l];
            nh3 += m->nh3[l];
            no3 += m->no3[l];
        }
        m->dayEndNH4 = nh4;
        m->dayEndNH3 = nh3;
        m->dayEndNO3 = no3;
    }
    // The next day starts where the previous one ended, with no recorded change, so any later
    // difference shows in the check table unless a change explains it.
    void StartDay() {
        m->dayStartNH4 = m->dayEndNH4;
        m->dayStartNH3 = m->dayEndNH3;
        m->dayStartNO3 = m->dayEndNO3;
        m->dayNH4Change = m->dayNO3Change = m->dayNH3Change = 0.0f;
    }
    std::string Record(const char* name) {
        // Closes every record before reading, so the rows written so far are on the drive when
        // this and any later reads in the test run.
        m->CloseRecordFiles();
        return drive.ReadRecord(vesk::forest::Format("%s_1_b", name));
    }
};

TEST(BalanceTables, DayOneOpensEveryTableAtZeroUnderItsHeader) {
    BalanceYear y;
    y.EndDay(1);
    y.StartDay();
    y.m->WriteBalanceTables();
    const std::string soilN = y.Record("Balance_SoilN");
    EXPECT_EQ(vesk::testing::Lines(soilN).at(0), "Daily soil N balance at site TestSite in year 1. Unit: kg N/ha");
    EXPECT_EQ(vesk::testing::Lines(y.drive.ReadRecord("Day_N_check_1_b")).at(2),
              "Jday  NH4-------------------------------  NO3------------------------------- "
              "NH3------------------------------- ");
    EXPECT_EQ(vesk::testing::Lines(y.drive.ReadRecord("Balance_ForestC_1_b")).at(3),
              "        Leaf     Wood     Root     PlantC   BudC     WoodC    Moss     NetPsn   Resp     Litter    "
              "Exudate  Export");
    for (const char* name : {"Balance_SoilN_1_b", "Balance_SoilC_1_b", "Balance_ForestC_1_b", "Balance_ForestN_1_b"}) {
        const auto rows = DayRows(y.drive.ReadRecord(name));
        ASSERT_EQ(rows.size(), 1u) << name;
        // Day 1 is its own reference, so every balance is 0.
        EXPECT_EQ(Values(rows[0]).back(), 0.0) << name;
    }
    // The soil C row: day 1, then the pools; SOC is their sum.
    const auto soilC = Values(DayRows(y.drive.ReadRecord("Balance_SoilC_1_b"))[0]);
    ASSERT_EQ(soilC.size(), 12u);
    // The tolerance allows for printing to one decimal and for methane, which SOC counts but the
    // four pool columns do not.
    EXPECT_NEAR(soilC[5], soilC[1] + soilC[2] + soilC[3] + soilC[4], 0.3);
}

TEST(BalanceTables, ChangesWithoutTheirFluxShowAsBalances) {
    BalanceYear y;
    y.EndDay(1);
    y.StartDay();
    y.m->WriteBalanceTables();
    y.StartDay();
    // No flux is recorded for any of these three changes.
    y.m->humus[3] += 1.0f;     // carbon from nowhere
    y.m->nh4[3] += 0.5f;       // nitrogen from nowhere, not in the day's change
    y.m->woodBiomass[0] += 2.0f;
    y.EndDay(2);
    y.m->WriteBalanceTables();
    EXPECT_NEAR(Balances(y.Record("Balance_SoilC")).back(), 1.0, 0.05);
    // The humus carries its nitrogen at 12.5.
    EXPECT_NEAR(Balances(y.drive.ReadRecord("Balance_SoilN_1_b")).back(), 0.5 + 1.0 / 12.5, 0.005);
    const auto check = Values(DayRows(y.drive.ReadRecord("Day_N_check_1_b")).back());
    // Index 4 is the NH4 balance, after the day and the NH4 ini, end and flux columns.
    EXPECT_NEAR(check[4], 0.5, 0.005);  // the NH4 balance
    // The forest's balance is the previous state minus the current one.
    EXPECT_NEAR(Balances(y.drive.ReadRecord("Balance_ForestC_1_b")).back(), -2.0, 0.05);
}

TEST(BalanceTables, EveryLayersAmmoniaClayAmmoniumAndMicrobialNitrogenCount) {
    BalanceYear y;
    y.EndDay(1);
    y.m->WriteBalanceTables();
    y.StartDay();
    const int mineral = y.m->layerCount;  // below the forest floor
    // The 0.6 that leaves ammonium reappears as 0.3 + 0.2 + 0.1 in ammonia, clay ammonium and
    // microbial N, so soil N stays the same.
    y.m->nh4[mineral] -= 0.6f;
    y.m->nh3[mineral] += 0.3f;
    y.m->clayNH4[mineral] += 0.2f;
    y.m->microbialN[mineral] += 0.1f;
    // Nitrite decomposing chemically becomes NO in the layer, emitted later
    // as NO: the count of it is no flux of its own.
    y.m->yearChemodenitrification = 0.4f;
    // With these changes recorded, the NH4 and NH3 checks (indexes 4 and 12) both close at 0.
    y.m->dayNH4Change = -0.6f;
    y.m->dayNH3Change = 0.3f;
    y.EndDay(2);
    y.m->WriteBalanceTables();
    EXPECT_NEAR(Balances(y.Record("Balance_SoilN")).back(), 0.0, 0.005);
    const auto check = Values(DayRows(y.drive.ReadRecord("Day_N_check_1_b")).back());
    EXPECT_NEAR(check[4], 0.0, 0.005);
    EXPECT_NEAR(check[12], 0.0, 0.005);
}

TEST(BalanceTables, AmmoniumLeavingTheBottomIsLeachingAndADayChange) {
    BalanceYear y;
    for (int l = 1; l <= y.m->layerCount; ++l) {
        // Drainage through every layer and half-filled pores let LeachSolutes move solutes
        // downward. The 500 of ammonium in the bottom layer makes sure some leaves the profile.
        y.m->layerDrainage[l] = 0.01f;
        y.m->wfps[l] = 0.5f;
    }
    y.m->nh4[y.m->layerCount] = 500.0f;
    y.EndDay(1);
    y.m->WriteBalanceTables();
    y.StartDay();
    y.m->LeachSolutes();
    const double left = y.m->dayNH4Leaching;
    EXPECT_GT(left, 0.001);
    y.m->AccumulateDay();
    EXPECT_FLOAT_EQ(y.m->yearNH4Leaching, static_cast<float>(left));
    y.EndDay(2);
    // The day's ammonium change holds what left the bottom.
    EXPECT_NEAR(y.m->dayEndNH4 - y.m->dayStartNH4, y.m->dayNH4Change, 1e-4);
    y.m->WriteBalanceTables();
    EXPECT_NEAR(y.m->soilNBalance, 0.0, 1e-3);
    // The leaching column adds the ammonium that left to the nitrate.
    EXPECT_NEAR(y.m->cumNO3Leaching, y.m->yearNO3Leaching + left, 1e-6);
}

TEST(BalanceTables, ExportsAndFertilizerAreFluxes) {
    BalanceYear y;
    // The stand is cut in full and given 100 kg N of fertilizer on day 2.
    y.m->cutFraction = 1.0f;
    y.m->fertilizerN = 100.0f;
    y.EndDay(1);
    y.m->WriteBalanceTables();
    y.StartDay();
    y.m->dayOfYear = 2;
    y.m->CutStand();
    y.m->FertilizeStand();
    y.m->AccumulateDay();
    y.EndDay(2);
    y.m->WriteBalanceTables();
    const auto forestC = Values(DayRows(y.Record("Balance_ForestC")).back());
    EXPECT_NEAR(forestC.back(), 0.0, 0.1);
    // Index 12 is Export and index 13 is the balance. More than 100000 exported shows the cut
    // reached the stand's pools.
    EXPECT_NEAR(forestC[12], y.m->yearExportC, 0.1);  // the Export column
    EXPECT_GT(forestC[12], 100000.0);
    EXPECT_NEAR(Balances(y.drive.ReadRecord("Balance_ForestN_1_b")).back(), 0.0, 0.05);
    EXPECT_NEAR(Balances(y.drive.ReadRecord("Balance_SoilC_1_b")).back(), 0.0, 0.1);
    const auto soilN = Values(DayRows(y.drive.ReadRecord("Balance_SoilN_1_b")).back());
    EXPECT_NEAR(soilN.back(), 0.0, 0.01);
    // Index 6 is Fertil, after the day, SON, MICRO, SIN, SN and Deposi.
    EXPECT_NEAR(soilN[6], 100.0, 0.005);  // the Fertil column
    EXPECT_NEAR(Values(DayRows(y.drive.ReadRecord("Day_N_check_1_b")).back())[4], 0.0, 0.005);
}

TEST(BalanceTables, AWetlandYearBalancesItsOneRowAgainstItsOwnDayOne) {
    BalanceYear y;
    // A previous year's rows must not count: the day-1 opening replaces them.
    y.m->previousSoilCState = 1.0e6f;
    y.EndDay(1);
    // The day-1 opening replaces the state of 1.0e6, so the single row written on day 365 is
    // measured from here: the humus gain of 3.0 and nothing else.
    y.m->TakeBalanceOpening();
    y.m->humus[1] += 3.0f;
    y.EndDay(365);
    y.StartDay();
    y.m->WriteBalanceTables();
    const std::string soilC = y.Record("Balance_SoilC");
    const auto rows = DayRows(soilC);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Values(rows[0]).front(), 365.0);
    EXPECT_NEAR(Values(rows[0]).back(), 3.0, 0.05);
    // The header is still written, because this is the first row the tables receive.
    EXPECT_EQ(vesk::testing::Lines(soilC).at(0), "Daily soil C balance at site TestSite in year 1. Unit: kg C/ha");
}

}  // namespace

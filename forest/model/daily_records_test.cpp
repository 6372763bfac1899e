#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace {

using vesk::forest::testing::DayRows;
using vesk::forest::testing::FatalMessage;
using vesk::forest::testing::ForestSiteDrive;

// A year object with `floor` forest-floor and `mineral` mineral layers whose
// records are open; layer l has wfps l / 100.
struct RecordYear {
    RecordYear(int floor, int mineral) {
        m.year = 1;
        m.dayOfYear = 1;
        m.floorLayerCount = floor;
        m.layerCount = floor + mineral;
        for (int l = 1; l <= m.layerCount; ++l) {
            m.wfps[l] = l / 100.0f;
            m.porosity[l] = 0.5f;
            m.layerEh[l] = 600.0f;
        }
        m.OpenRecordFiles("0");
    }
    std::vector<std::string> Rows(ForestSiteDrive& drive, const char* record) {
        m.WriteDailyRecords("0");
        m.CloseRecordFiles();
        return DayRows(drive.ReadRecord(record));
    }
    CForestModel m;
};

TEST(DailyRecords, DepthPicksWalkTheMineralLayersInTwelveCentimetreSteps) {
    const struct {
        int floor;
        int mineral;
        int picks[3];
    } cases[] = {
        {1, 30, {1, 7, 13}},   // the 6th and 12th mineral layers
        {3, 30, {1, 2, 3}},    // three forest-floor layers fill every pick
        {12, 2, {1, 2, 3}},
        {1, 8, {1, 7, 7}},     // too shallow for a third: the deepest pick repeats
        {1, 3, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        ForestSiteDrive drive;
        RecordYear year(c.floor, c.mineral);
        year.m.WriteDailyRecords("0");
        for (int k = 0; k < 3; ++k) EXPECT_EQ(year.m.depthPicks[k + 1], c.picks[k]) << c.floor << "+" << c.mineral;
    }
}

TEST(DailyRecords, TheClimateRecordInterpolatesBetweenThePicks) {
    ForestSiteDrive drive;
    RecordYear year(1, 30);
    const auto rows = year.Rows(drive, "Day_Climate_1_0");
    ASSERT_EQ(rows.size(), 1u);
    // wfps of layers 1, 7 and 13: 0.01, 0.07, 0.13.
    const double at20 = 0.01 + (0.07 - 0.01) / 12.0 * 8.0;
    const double at30 = 0.07 + (0.13 - 0.07) / 12.0 * 6.0;
    EXPECT_NE(rows[0].find(vesk::forest::Format("%5.2f %5.2f %5.2f", 0.01, at20, at30)), std::string::npos)
        << rows[0];
}

TEST(DailyRecords, EachLayersCarbonDioxideGoesToOneSum) {
    ForestSiteDrive drive;
    RecordYear year(3, 2);
    for (int l = 1; l <= 5; ++l) year.m.layerCO2[l] = static_cast<float>(l);
    year.m.WriteDailyRecords("0");
    EXPECT_FLOAT_EQ(year.m.dayLitterCO2, 1.0f);
    EXPECT_FLOAT_EQ(year.m.dayFloorCO2, 5.0f);
    EXPECT_FLOAT_EQ(year.m.dayMineralCO2, 9.0f);
    for (int l = 1; l <= 5; ++l) EXPECT_FLOAT_EQ(year.m.layerCO2[l], 0.0f);
}

TEST(DailyRecords, TheForestFloorWaterIsThatOfTheMiddleFloorLayer) {
    const struct {
        int floor;
        const char* water;
    } cases[] = {{2, "0.01"}, {3, "0.01"}, {4, "0.01"}, {1, "0.01"}};
    // wfps l/100 x porosity 0.5: layer 1 gives 0.005, layer 2 0.01.
    const char* expected[] = {"0.00", "0.01", "0.01", "0.00"};
    for (int i = 0; i < 4; ++i) {
        ForestSiteDrive drive;
        RecordYear year(cases[i].floor, 2);
        const auto rows = year.Rows(drive, "Day_ForestFloor_1_0");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].substr(rows[0].size() - 4), expected[i]) << cases[i].floor;
    }
}

TEST(DailyRecords, NetExchangeSignsAndTheUplandWaterTable) {
    ForestSiteDrive drive;
    RecordYear year(1, 2);
    year.m.grossPsn[0] = 10.0f;
    year.m.leafResp[0] = 3.0f;
    year.m.rootResp[0] = 2.0f;
    year.m.layerCO2[2] = 8.0f;
    year.m.sedgeResp = 1.0f;
    year.m.WriteGasRecord();  // needs the day's sums: run the collecting step first
    year.m.WriteDailyRecords("0");
    // Gas record: respiration exceeds photosynthesis, so NEE is positive
    // (5 + 1 + 8 - 10); the regional record then turns it into the stand's
    // net uptake without the ground vegetation (10 - 5 - 8).
    EXPECT_FLOAT_EQ(year.m.dayGroundCO2, 2.0f + 0.5f + 8.0f);
    EXPECT_FLOAT_EQ(year.m.dayNEE, -3.0f);
    EXPECT_FLOAT_EQ(year.m.waterTableDepth, -99.0f);
    year.m.CloseRecordFiles();
    const auto gas = DayRows(drive.ReadRecord("Day_Gas_1_0.csv"));
    ASSERT_EQ(gas.size(), 2u);
    EXPECT_NE(gas[1].find("      4.00,   "), std::string::npos) << gas[1];
}

// The day's leached nitrogen is every nitrogen that left the profile: the
// floor's ammonium moves with its water as its nitrate does.
TEST(DailyRecords, TheEcosystemRecordsLeachedNitrogenCountsTheAmmonium) {
    ForestSiteDrive drive;
    RecordYear year(1, 2);
    year.m.dayNO3Leaching = 0.5f;
    year.m.dayNH4Leaching = 1.25f;
    const auto rows = year.Rows(drive, "Day_Ecosystem_1_0");
    ASSERT_EQ(rows.size(), 1u);
    std::vector<std::string> columns;
    std::istringstream in(rows[0]);
    for (std::string column; in >> column;) columns.push_back(column);
    ASSERT_EQ(columns.size(), 14u) << rows[0];
    EXPECT_EQ(columns[11], "1.75");  // Leach_N
}

// A full disk (made at the record's first write) must not leave a short
// record that passes for a whole one.
TEST(DailyRecords, ARecordThatCannotBeWrittenWholeStopsTheRun) {
    ForestSiteDrive drive;
    const vesk::platform::ScopedWriteFailure full("Day_Ecosystem_1_0");
    RecordYear year(1, 2);
    year.m.WriteDailyRecords("0");
    EXPECT_EQ(FatalMessage(drive, [&] { year.m.CloseRecordFiles(); }),
              "Cannot write \\DATA\\RECORD\\Day_Ecosystem_1_0: No space left on device");
}

TEST(DailyRecords, ARecordThatCannotBeOpenedStopsTheRun) {
    ForestSiteDrive drive;
    vesk::platform::MakeDirectories("\\DATA\\RECORD\\Day_Gas_1_x.csv");
    CForestModel m;
    m.year = 1;
    EXPECT_EQ(FatalMessage(drive, [&] { m.OpenRecordFiles("x"); }),
              "Can not open \\DATA\\RECORD\\Day_Gas_1_x.csv: Is a directory");
}

}  // namespace

#include "vesk/globalresults/crop_summary.h"

#include <gtest/gtest.h>

#include <array>

#include "test_drive.h"
#include "vesk/globalresults/result_maps.h"

namespace vesk::globalresults {
namespace {

using testing::Lines;
using globaldb::FormatText;
using testing::TestDrive;

const Database kDb{"\\ManureVESK", 3};
const std::string kPrefix = "\\ManureVESK\\Result\\Globe";

std::string RateTablePath(const std::string& prefix, int run) {
    const char* runs[4] = {"_FullIrri_max", "_FullIrri_min", "_ZeroIrri_max", "_ZeroIrri_min"};
    return prefix + runs[run] + "_rate.txt";
}

struct System {
    int cell;
    const char* code;
    double area;
    // Grain rate of slots 1..3 in the four runs.
    std::array<std::array<double, 3>, 4> grain;
    const char* country;  // the CountryID word
};

// The four rate tables of the systems, in the 44-column layout.
void WriteRates(TestDrive& drive, const std::vector<System>& systems) {
    for (int run = 0; run < 4; ++run) {
        std::string t;
        for (int line = 0; line < 2; ++line) {
            for (int c = 0; c < 44; ++c) t += FormatText("%15s ", line == 0 ? FormatText("col%d", c).c_str() : "unit");
            t += "\n";
        }
        for (const System& s : systems) {
            t += FormatText("%15d %15s %15s %15.0f %15d ", s.cell, s.code, "sys", s.area, 1);
            for (int r = 1; r <= 38; ++r) t += FormatText("%10.2f ", r >= 9 && r <= 11 ? s.grain[run][r - 9] : 99.0);
            t += FormatText("%15s\n", s.country);
        }
        drive.Write(RateTablePath(kPrefix, run), t);
    }
}

std::string CellLine(int cell, int crop, double area, double a, double b, double c, double d, int country) {
    return FormatText("%15d, %15d, %15.0f, %15.0f, %15.0f, %15.0f, %15.0f, %15d", cell, crop, area, a, b, c, d, country);
}

class CropSummary : public ::testing::Test {
protected:
    void SetUp() override { SetRememberedRegion("Africa"); }
    void TearDown() override { SetRememberedRegion(""); }
    TestDrive drive;
};

const std::vector<System> kSystems = {
    // Cell 10: maize on 100 ha, and wheat then maize on 50 ha.
    {10, "1", 100, {{{50, 0, 0}, {40, 0, 0}, {30, 0, 0}, {20, 0, 0}}}, "12"},
    {10, "2_1", 50, {{{7, 10, 0}, {7, 8, 0}, {7, 6, 0}, {7, 4, 0}}}, "12"},
    // Cell 11: wheat alone, no line.
    {11, "2", 80, {{{9, 0, 0}, {9, 0, 0}, {9, 0, 0}, {9, 0, 0}}}, "12"},
    // Cell 12: maize in two slots counts twice.
    {12, "1_1", 10, {{{100, 100, 0}, {100, 100, 0}, {100, 100, 0}, {100, 100, 0}}}, "12"},
    // Cell 13: a CountryID beyond the country table.
    {13, "1", 40, {{{1000, 0, 0}, {900, 0, 0}, {500, 0, 0}, {400, 0, 0}}}, "300"},
};

TEST_F(CropSummary, CellTableSumsTheCropsSlotsAndCountryTableWeighsByIrrigatedShare) {
    WriteRates(drive, kSystems);
    drive.Write(globaldb::ContinentFile(kDb, "Africa", 4), "VESK_global_data_4: Irrigated\n10 40\n11 0\n12 -3\n13 50\n");
    const ToolResult r = WriteCropSummaries(kDb, kPrefix, 1);
    ASSERT_TRUE(r.ok) << r.message;

    const auto cells = Lines(drive.Read(CropSummaryPath(kDb, 1)));
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[0], "        Cell_ID,         Crop_ID,            Area,    IrriMax_Prod,    IrriMin_Prod,    "
                        "NoIrMax_Prod,    NoIrMin_prod,       CountryID");
    EXPECT_EQ(cells[1], "               ,                ,              ha,             kgC,             kgC,      "
                        "       kgC,             kgC,             kgC");
    // 100 x 50 + 50 x 10 = 5500 and so on; 10 x 100 twice.
    EXPECT_EQ(cells[2], CellLine(10, 1, 150, 5500, 4400, 3300, 2200, 12));
    EXPECT_EQ(cells[3], CellLine(12, 1, 20, 2000, 2000, 2000, 2000, 12));
    EXPECT_EQ(cells[4], CellLine(13, 1, 40, 40000, 36000, 20000, 16000, 300));

    const auto countries = Lines(drive.Read(CountryCropYieldPath(kDb)));
    ASSERT_EQ(countries.size(), 3u);
    EXPECT_EQ(countries[0], "           Area,        Max_Prod,        Min_Prod,        Ave_Prod,       Max_yield,       "
                            "Min_yield,       Ave_yield");
    EXPECT_EQ(countries[1], "        1000_ha,           ton C,           ton C,           ton C,         kg C/ha,         "
                            "kg C/ha,         kg C/ha");
    // Cell 10 irrigated at 40 %: 5500 x 0.4 + 3300 x 0.6 = 4180, 4400 x 0.4 + 2200 x 0.6 = 3080;
    // cell 12 at -3 % counts as not irrigated: 2000 and 2000. Country 12: 170 ha, 6180, 5080,
    // average 5630; per hectare 36.35, 29.88, 33.12.
    EXPECT_EQ(countries[2], FormatText("%15d, %15s, %15d, ", 12, "", 1) +
                                "            170,            6180,            5080,            5630,              36, "
                                "             30,              33");
    // Cell 13's country is beyond the table: left out, and said before "Done".
    EXPECT_EQ(r.message, "1 cells of " + CropSummaryPath(kDb, 1) + " were left out of " + CountryCropYieldPath(kDb) +
                             ": their CountryID is not one of 0 to 249 (the first: cell 13, CountryID 300)\nDone");
}

TEST_F(CropSummary, CropZeroWritesTheHeadingsOnlyAndNeedsNoIrrigationFile) {
    WriteRates(drive, kSystems);
    SetRememberedRegion("");
    ASSERT_EQ(WriteCropSummaries(kDb, kPrefix, 0).message, "Done");
    EXPECT_EQ(Lines(drive.Read(CropSummaryPath(kDb, 0))).size(), 2u);
    EXPECT_EQ(Lines(drive.Read(CountryCropYieldPath(kDb))).size(), 2u);
}

// A cell outside the remembered region (the globe drawing ends on South
// America), or any cell while no region is remembered, takes its share from
// the continent that holds it.
TEST_F(CropSummary, SharesOfCellsOutsideTheRegionComeFromTheirContinent) {
    // The engine may write the country as a name: CountryID.txt gives its ID.
    System kenyan = kSystems[0];
    kenyan.country = "Kenya";
    WriteRates(drive, {kenyan});
    drive.Write(CountryIdPath(), "2 No Country\n1 33 South_Africa\n2 114 Kenya\n");
    drive.Write(globaldb::ContinentFile(kDb, "SouthAmerica", 4), "t\n99 5\n");
    drive.Write(globaldb::ContinentFile(kDb, "Asia", 4), "t\n10 100\n");
    for (const char* region : {"", "SouthAmerica"}) {
        SetRememberedRegion(region);
        const ToolResult r = WriteCropSummaries(kDb, kPrefix, 1);
        ASSERT_TRUE(r.ok) << region << ": " << r.message;
        EXPECT_EQ(Lines(drive.Read(CropSummaryPath(kDb, 1)))[2], CellLine(10, 1, 100, 5000, 4000, 3000, 2000, 114));
        EXPECT_EQ(Lines(drive.Read(CountryCropYieldPath(kDb)))[2],
                  FormatText("%15d, %15s, %15d, ", 114, "", 1) +
                      "            100,            5000,            4000,            4500,              50, "
                      "             40,              45");
    }
}

TEST_F(CropSummary, FaultsAreRefusedAndLeaveTheCountryTableAsItWas) {
    WriteRates(drive, kSystems);
    drive.Write(CountryCropYieldPath(kDb), "old\n");
    // A cell with no irrigation record: the search ends at the file's end.
    drive.Write(globaldb::ContinentFile(kDb, "Africa", 4), "t\n10 40\n");
    ToolResult r = WriteCropSummaries(kDb, kPrefix, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fatal);
    EXPECT_EQ(r.message, "Grid cell 12 has no irrigated share in " + globaldb::ContinentFile(kDb, "Africa", 4));
    EXPECT_EQ(drive.Read(CountryCropYieldPath(kDb)), "old\n");

    // The region's irrigation file missing.
    SetRememberedRegion("Europe");
    r = WriteCropSummaries(kDb, kPrefix, 1);
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(r.message, "Cannot open " + globaldb::ContinentFile(kDb, "Europe", 4));

    EXPECT_EQ(WriteCropSummaries(kDb, kPrefix, -1).message, "Select a crop");

    // Runs that do not describe the same systems.
    auto stray = kSystems;
    WriteRates(drive, stray);
    std::string t = drive.Read(RateTablePath(kPrefix, 2));
    t.replace(t.find("            2_1"), 15, "            2_6");
    drive.Write(RateTablePath(kPrefix, 2), t);
    r = WriteCropSummaries(kDb, kPrefix, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("record 2: cell 10 system 2_6 where"), std::string::npos) << r.message;

    // A rate table missing.
    WriteRates(drive, kSystems);
    std::filesystem::remove(drive.root() / "ManureVESK/Result/Globe_ZeroIrri_min_rate.txt");
    r = WriteCropSummaries(kDb, kPrefix, 1);
    EXPECT_TRUE(r.fatal);
    EXPECT_EQ(r.message, "Cannot open " + RateTablePath(kPrefix, 3));
}

}  // namespace
}  // namespace vesk::globalresults

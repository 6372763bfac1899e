/*
 * Tests of CForestModel::WriteAnnualReport. Each test builds one fixed year with ReportedYear,
 * writes the report under a name and reads it back as lines through ReportLines. Find locates rows
 * by their leading text. Rows found by a section title are then checked at fixed offsets below it,
 * so any line added or removed between a title and its rows moves every expected offset. The water
 * test checks that the opening and closing totals agree in value and width. The last test checks
 * the fatal message when the record cannot be created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace {

using vesk::forest::testing::FatalMessage;
using vesk::forest::testing::ForestSiteDrive;
using vesk::testing::Lines;

// A year whose numbers are easy to read back: an upperstory that grew, a
// water budget that closes.
std::unique_ptr<CForestModel> ReportedYear() {
    // Only slot 0 of the per-story arrays is filled, and the report prints it as the upperstory.
    // Its respiration total is 6000 + 250 + 9000 + 1500 = 16750, the figure beside the 20000 of
    // gross photosynthesis.
    auto m = std::make_unique<CForestModel>();
    // The year names the record: year 3 and name "0" give Year3_0, the path the failure test
    // expects.
    m->year = 3;
    std::strcpy(m->siteName, "Seattle");
    std::strcpy(m->upperstoryName, "Fir");
    std::strcpy(m->understoryName, "None");
    // Printed rounded to whole degrees, as 48 in the title.
    m->latitude = 47.61f;
    m->standAge[0] = 82.0f;
    m->layerCount = 3;
    m->floorLayerCount = 1;
    // The opening pools fill the report's "  1" row and the pools below fill its "365" row.
    m->openingLeafBiomass[0] = 4725.0f;
    m->openingWoodBiomass[0] = 160000.0f;
    m->openingRootBiomass[0] = 4725.0f;
    m->openingBudC[0] = 1575.0f;
    m->openingWoodC[0] = 4095.0f;
    m->openingPlantC[0] = 5670.0f;
    m->leafBiomass[0] = 4800.0f;
    m->woodBiomass[0] = 161000.0f;
    m->rootBiomass[0] = 4700.0f;
    m->budC[0] = 1400.0f;
    m->woodC[0] = 3900.0f;
    m->plantC[0] = 5300.0f;
    m->yearGrossPsn[0] = 20000.0f;
    // Leaf respiration and leaf growth respiration are printed together in one column: 6000 + 250
    // = 6250.
    m->yearLeafResp[0] = 6000.0f;
    m->yearLeafGrowthResp[0] = 250.0f;
    m->yearWoodResp[0] = 9000.0f;
    m->yearRootResp[0] = 1500.0f;
    m->yearLeafGrowth[0] = 1000.0f;
    m->yearWoodGrowth[0] = 3000.0f;
    m->yearRootGrowth[0] = 500.0f;
    // Root litter of 462.5 is printed without decimals, as 462, and the N uptake of 22.25 as 22.2.
    m->yearLeafLitter[0] = 925.0f;
    m->yearWoodLitter[0] = 800.0f;
    m->yearRootLitter[0] = 462.5f;
    m->yearNUptake[0] = 22.25f;
    // The Sum row's last column is throughfall N minus leached N: 16.1 − 0.59 = 15.51, printed as
    // 15.5.
    m->yearThroughfallN = 16.1f;
    m->yearNO3Leaching = 0.59f;
    // floorLayerCount is 1, so layer 1 is the forest floor and its 150 appears in the floor row.
    // Layers 2 and 3 are mineral soil, and their 2 + 3 = 5 appears in the mineral row.
    m->doc[1] = 150.0f;
    m->doc[2] = 2.0f;
    m->doc[3] = 3.0f;
    // Water: 17.84 + 0.23 (leaves) + 0.09 (pool) + 122.52 (rain) = 140.68 cm
    // at the start, and as much at the end.
    m->openingProfileWater = 0.1784f;
    m->openingLeafWater = 0.0023f;
    m->openingSubsoilStore = 0.0009f;
    m->yearPrecipitation = 1.2252f;
    // The closing side is 19.07 + 0.21 + 0.07 + 29.80 + 16.31 + 4.25 + 70.97 = 140.68, the same as
    // the opening total.
    m->yearEndSoilWater = 0.1907f;
    m->leafWater = 0.0021f;
    m->subsoilStoreTotal = 0.0007f;
    m->yearTranspiration = 0.2980f;
    m->yearLeafEvaporation = 0.1631f;
    m->yearSoilEvaporation = 0.0425f;
    m->yearDeepPercolation = 0.7097f;
    return m;
}

std::vector<std::string> ReportLines(const CForestModel& m, const char* name, ForestSiteDrive& drive) {
    // The record name is built the same way WriteAnnualReport names its file: Year<year>_<name>.
    return Lines(drive.ReadRecord(vesk::forest::Format("Year%d_%s", m.year, name)));
}

// Returns the index of the first line that begins with start, or lines.size() when none does.
// Callers assert the index is in range before reading at or below it.
std::size_t Find(const std::vector<std::string>& lines, const std::string& start) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // rfind anchored at position 0 matches only a prefix of the line.
        if (lines[i].rfind(start, 0) == 0) return i;
    }
    return lines.size();
}

TEST(AnnualReport, TitleSectionsAndTheUpperstorysPoolsAndFluxes) {
    ForestSiteDrive drive;
    auto m = ReportedYear();
    m->WriteAnnualReport("0");
    const auto lines = ReportLines(*m, "0", drive);
    // Stops the test before the fixed indexes below could run past a short report.
    ASSERT_GT(lines.size(), 20u);
    EXPECT_EQ(lines[0], "Annual report for year 3 at site Seattle, latitude: 48, age:  82");
    EXPECT_EQ(lines[1], "Forest structure: upperstory - Fir; understory - None; groundgrowth - Sedge/moss");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], std::string(114, '-'));
    EXPECT_EQ(lines[4], "Ecosystem fluxes (kg C or N/ha)");
    EXPECT_EQ(lines[5], std::string(114, '-'));
    EXPECT_EQ(lines[7], "Upperstory       20000  16750");
    const std::size_t sum = Find(lines, "Sum");
    ASSERT_LT(sum, lines.size());
    EXPECT_EQ(lines[sum],
              "Sum              20000  16750      0      0     -3250    16.1   0.00  0.00  0.00  0.00    0.59    15.5");

    const std::size_t story = Find(lines, "Forest (upperstory) pools and fluxes (kg C or N/ha)");
    ASSERT_LT(story + 5, lines.size());
    EXPECT_EQ(lines[story + 2], "Date    Canopy   Wood    Root    Bud_C   Wood_C Plant_C  Respiration        Production  "
                                "       Litter            N_uptake");
    EXPECT_EQ(lines[story + 4], "  1       4725  160000    4725    1575    4095    5670");
    EXPECT_EQ(lines[story + 5], "365       4800  161000    4700    1400    3900    5300   6250  9000  1500   1000  3000  "
                                " 500    925   800   462  22.2");

    const std::size_t floor = Find(lines, "Forest floor pools and fluxes");
    ASSERT_LT(floor + 4, lines.size());
    EXPECT_EQ(lines[floor + 2], "Date    SOC    Litter  Humads  Humus\tDOC   NH4+   NO3-   CO2");
    EXPECT_EQ(lines[floor + 4], "365        0       0       0       0     150   0.00   0.00      0");
    const std::size_t mineral = Find(lines, "Mineral soil pools and fluxes");
    ASSERT_LT(mineral + 4, lines.size());
    EXPECT_EQ(lines[mineral + 4], "365        0       0       0       0       5   0.00   0.00   0.00        0         0     0.59");
}

// The floor's ammonium leaves with its water as its nitrate does: every
// nitrogen that left the profile is the year's leached N, and the nitrogen
// balance of the ecosystem (NNE) takes it all.
TEST(AnnualReport, TheLeachedNitrogenIsTheNitrateAndAmmoniumThatLeftTheProfile) {
    ForestSiteDrive drive;
    auto m = ReportedYear();
    m->yearNH4Leaching = 1.25f;
    m->WriteAnnualReport("0");
    const auto lines = ReportLines(*m, "0", drive);
    const std::size_t soil = Find(lines, "Soil profile");
    ASSERT_LT(soil + 1, lines.size());
    // The soil-profile row ends with the leached N: 0.59 of nitrate plus 1.25 of ammonium = 1.84.
    EXPECT_EQ(lines[soil].substr(lines[soil].size() - 8), "    1.84");
    // The balance drops by the same amount: 16.1 − 1.84 = 14.26, printed as 14.3.
    EXPECT_EQ(lines[soil + 1],
              "Sum              20000  16750      0      0     -3250    16.1   0.00  0.00  0.00  0.00    1.84    14.3");
    const std::size_t mineral = Find(lines, "Mineral soil pools and fluxes");
    ASSERT_LT(mineral + 4, lines.size());
    EXPECT_EQ(lines[mineral + 4].substr(lines[mineral + 4].size() - 9), "     1.84");
}

// The first row holds every store the year began with, the pool (subsoil and
// bypass stores) and the canopy's water among them, so the two totals agree.
TEST(AnnualReport, TheWaterBudgetsTotalsAgreeWhenNothingIsLost) {
    ForestSiteDrive drive;
    auto m = ReportedYear();
    m->WriteAnnualReport("0");
    const auto lines = ReportLines(*m, "0", drive);
    const std::size_t header = Find(lines, "Date   soil_W");
    ASSERT_LT(header + 2, lines.size());
    // The opening row leaves blank the columns that only the closing row fills, padding them with
    // spaces so that its total lines up under the closing total.
    EXPECT_EQ(lines[header + 1],
              "  1    17.84     0.00    0.00    0.23" + std::string(58, ' ') + "   0.09" + std::string(9, ' ') + "  140.7");
    EXPECT_EQ(lines[header + 2], "365    19.07     0.00    0.00    0.21    29.80    0.00   16.31    4.25    0.00    0.00"
                                 "   70.97    0.07   122.5   140.7");
    // Both totals end in the same column.
    EXPECT_EQ(lines[header + 1].size(), lines[header + 2].size());
    // The water-budget header is followed by exactly two rows, with nothing after them.
    EXPECT_EQ(lines.size(), header + 3);  // an upland year without deficits ends here
}

TEST(AnnualReport, AWetlandShowsItsWaterTableSupplyAndALitterNDeficitIsReportedOnce) {
    ForestSiteDrive drive;
    auto m = ReportedYear();
    // landType 1 makes the year a wetland and adds the water-table supply to the opening side.
    // Here 140.68 + 5.00 gives 145.68, printed as 145.7.
    m->landType = 1;
    m->yearWaterTableSupply = 0.05f;
    m->yearLitterNDeficit = 0.52f;
    // The deficit is reported as one sentence that combines the year's total, the count and the
    // largest single deficit with its layer and day, printed with six decimals.
    m->litterNDeficitCount = 86;
    m->largestLitterNDeficit = 0.00625f;
    m->largestLitterNDeficitLayer = 1;
    m->largestLitterNDeficitDay = 200;
    m->WriteAnnualReport("cell");
    const auto lines = ReportLines(*m, "cell", drive);
    const std::size_t header = Find(lines, "Date   soil_W");
    ASSERT_LT(header + 5, lines.size());
    EXPECT_EQ(lines[header + 1].substr(lines[header + 1].size() - 7), "  145.7");
    EXPECT_EQ(lines[header + 3], "Water from the water table, in the first Total:    5.00");
    EXPECT_EQ(lines[header + 5],
              "A deficit of available N for woody litter allocation: 0.520000 kg N/ha in 86 allocations of the year "
              "(largest 0.006250 kg N/ha at layer 1 on day 200), booked as N fixation");
}

// A report that cannot be written fails the run as every other record
// does, saying which and why: no folder for it, a folder in its place, or
// a full drive (made at its write).
TEST(AnnualReport, AReportThatCannotBeWrittenEndsTheRunNamingItAndTheReason) {
    struct Case {
        const char* what;
        // The path handed to ScopedWriteFailure, whose write fails as a full drive would.
        const char* failure;  // for VESK_FAIL_WRITE, or null
        const char* reason;
    };
    const Case cases[] = {{"no record folder", nullptr, "No such file or directory"},
                          {"a folder at its name", nullptr, "Is a directory"},
                          {"a full drive", "RECORD/Year3_0", "No space left on device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForestSiteDrive drive;
        const std::filesystem::path record = vesk::platform::ResolvePath("\\DATA\\RECORD");
        // The reason text chooses the setup. Removing the record folder gives ENOENT, and a
        // directory at the record's path gives EISDIR.
        if (c.reason == std::string("No such file or directory")) std::filesystem::remove_all(record);
        if (c.reason == std::string("Is a directory")) std::filesystem::create_directories(record / "Year3_0");
        // The optional holds the scoped failure until the end of the loop body, so it stays active
        // while FatalMessage runs the write.
        std::optional<vesk::platform::ScopedWriteFailure> full;
        if (c.failure != nullptr) full.emplace(c.failure);
        auto m = ReportedYear();
        // The message names the record by its path with backslashes, followed by the system's
        // reason text.
        EXPECT_EQ(FatalMessage(drive, [&] { m->WriteAnnualReport("0"); }),
                  std::string("cannot create \\DATA\\RECORD\\Year3_0: ") + c.reason);
    }
}

}  // namespace

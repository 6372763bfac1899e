/*
 * Tests the global-results steps in the order a run of them uses. A picked flux table's path is
 * split into its family of names. Rates times area become `_sum` tables, which are added per cell
 * into `_total`, mixed between the two irrigation runs by each cell's irrigated share, combined
 * per country with a globe line into `_region`, and turned back into per-hectare tables. Each test
 * works inside a `TestDrive`. It writes synthetic flux tables built by `FluxHeading` and `FluxRow`
 * from `Row` values and records the picked file through `Review` or `WriteFileReview` before
 * calling the steps. Each step reads the tables the one before it wrote. The `StaleTables` tests
 * check that a refused step removes its own tables and every table made from them, both when
 * called directly and when driven through the dialog by a script.
 */
#include "vesk/globalresults/result_steps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "result_tables.h"
#include "test_drive.h"
#include "vesk/globalresults/global_results_dialog.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/platform/ui/script.h"

namespace vesk::globalresults {
namespace {

using testing::Lines;
using testing::TestDrive;

// Every table in these tests shares this prefix. A family member's name is the prefix plus a
// variant and a stage, as in `kPrefix + "_ZeroIrri_ave_flux.csv"`.
const std::string kFolder = "\\ManureVESK\\Result\\Record\\Region\\G";
const std::string kPrefix = kFolder + "\\Globe";

// The regional run's two heading lines (61 names and units).
std::string FluxHeading() {
    // Builds one name `N1`, `N2`, ... and one unit `U1`, `U2`, ... per flux column, each followed
    // by `" , "`. The tests can then tell by name which input columns a step keeps; the `_sum`
    // heading, for instance, ends at `U54`.
    std::string names, units;
    for (int k = 0; k < kFluxTableColumns; ++k) {
        names += "N" + std::to_string(k + 1) + " , ";
        units += "U" + std::to_string(k + 1) + " , ";
    }
    return names + "\n" + units + "\n";
}

// The defaults describe one system of 100 ha in cell 1, year 1, with crop 1 in the first slot and
// country "12". `CountryFile` names country 12 as Algeria. `value` fills the eleven columns from
// Stub, CH4 and the thirteen after it. `water` fills the five columns from tran to irri and the
// one after precipitation.
struct Row {
    int cell = 1;
    std::string system = "1";
    double area = 100;
    std::string year = "1";
    std::array<int, 3> crops{1, 0, 0};
    double grain1 = 0, shoot1 = 0, value = 0, water = 0, precipitation = 0;
    std::string country = "12";
};

// A flux table row as the engine writes it: CH4 with its "%8.2f, ".
std::string FluxRow(const Row& r) {
    // `put` formats one value into the 64-byte buffer and appends it. The calls below give 61
    // columns in all, in the order the flux heading names them.
    char buf[64];
    std::string s;
    const auto put = [&](const char* f, auto v) {
        std::snprintf(buf, sizeof buf, f, v);
        s += buf;
    };
    put("%8d , ", r.cell);
    put("%-8s , ", r.system.c_str());
    put("%-11s , ", "Sys");
    put("%8.0f , ", r.area);
    put("%12s , ", r.year.c_str());
    // A `value` of 3.5 therefore appears as "    3.50" in each of these columns.
    for (int k = 0; k < 11; ++k) put("%8.2f , ", r.value);        // Stub .. dSOC
    for (int c : r.crops) put("%8d , ", c);
    put("%8.2f , ", r.grain1);
    for (int k = 0; k < 2; ++k) put("%8.2f , ", 0.0);
    put("%8.2f , ", r.shoot1);
    for (int k = 0; k < 5; ++k) put("%8.2f , ", 0.0);
    // The CH4 field alone has no blank before its comma, so readers of the table must accept both
    // separators.
    put("%8.2f, ", r.value);                                      // CH4
    for (int k = 0; k < 13; ++k) put("%8.2f , ", r.value);
    for (int k = 0; k < 5; ++k) put("%8.2f , ", r.water);         // tran .. irri
    put("%8.2f , ", r.precipitation);
    put("%8.2f , ", r.water);
    put("%8.2f , ", 11.5);                                        // MeanT
    put("%8s , ", r.country.c_str());
    for (int k = 0; k < 10; ++k) put("%8.2f , ", 0.5);
    return s + "\n";
}

// Records the ZeroIrri_ave flux table of `kPrefix` as the picked file, with the given format code
// and year count. The steps called afterwards take their family of names from this recorded
// review.
void Review(TestDrive& drive, int code, int years = 1) {
    const auto state = SplitSourcePath(kPrefix + "_ZeroIrri_ave_flux.csv", code, years);
    ASSERT_TRUE(state.has_value());
    ASSERT_TRUE(WriteFileReview(*state).ok);
    (void)drive;
}

// Splits a table line into its fields, so the tests can index them, as in `w[5]`.
std::vector<std::string> Words(const std::string& line) { return globalresults::Words(line); }

// Each case lists the eight entries `SplitSourcePath` derives: the full path, the path without
// `"_flux.csv"`, the file name, the database name, the variant, the statistic, the prefix and the
// extension. Entry 0 is empty in every case.
TEST(FileReview, SplitsThePickedTableIntoItsFamilysNames) {
    struct Case {
        std::string path;
        std::array<std::string, 9> entries;
    };
    const Case cases[] = {
        {"D:\\r\\Globe_FullIrri_max_flux.csv",
         {"", "D:\\r\\Globe_FullIrri_max_flux.csv", "D:\\r\\Globe_FullIrri_max", "Globe_FullIrri_max_flux.csv",
          "Globe", "FullIrri", "max", "D:\\r\\Globe", "csv"}},
        // A database name holding '_' keeps it: the prefix ends before the variant.
        {"\\x\\My_DB_ZeroIrri_min_flux.csv",
         {"", "\\x\\My_DB_ZeroIrri_min_flux.csv", "\\x\\My_DB_ZeroIrri_min", "My_DB_ZeroIrri_min_flux.csv", "My_DB",
          "ZeroIrri", "min", "\\x\\My_DB", "csv"}},
        {"/tmp/a b/US_FullIrri_ave_flux.csv",
         {"", "/tmp/a b/US_FullIrri_ave_flux.csv", "/tmp/a b/US_FullIrri_ave", "US_FullIrri_ave_flux.csv", "US",
          "FullIrri", "ave", "/tmp/a b/US", "csv"}},
    };
    // Only entries 1 to 8 are compared; entry 0 is left out of the loop.
    for (const Case& c : cases) {
        const auto s = SplitSourcePath(c.path, 2, 7);
        ASSERT_TRUE(s.has_value()) << c.path;
        for (int k = 1; k <= 8; ++k) EXPECT_EQ(s->entries[static_cast<std::size_t>(k)], c.entries[static_cast<std::size_t>(k)]) << c.path << " line " << k;
    }
    // A path that does not end in exactly `"_flux.csv"` gives no value, so neither a `_sum` name
    // nor a capitalised `Flux` is accepted as a flux table.
    EXPECT_FALSE(SplitSourcePath("\\r\\Globe_FullIrri_max_sum", 1, 1));
    EXPECT_FALSE(SplitSourcePath("\\r\\Globe_FullIrri_max_Flux.csv", 1, 1)) << "the check is case-sensitive";

    // Writes the review of a path with a blank and reads it back. The review file's last line
    // holds the format code and the year count, here "2 7".
    TestDrive drive;
    const auto s = SplitSourcePath("/tmp/a b/US_FullIrri_ave_flux.csv", 2, 7);
    ASSERT_TRUE(WriteFileReview(*s).ok);
    EXPECT_EQ(Lines(drive.Read(FileReviewPath())).back(), "2 7");
    // Clearing the shared review first proves that the values checked below come from the file and
    // are not left over in memory.
    SharedFileReview() = {};
    ASSERT_TRUE(ReadFileReview().ok);
    EXPECT_EQ(SharedFileReview().Prefix(), "/tmp/a b/US") << "a path with a blank comes back whole";
    EXPECT_EQ(SharedFileReview().formatCode, 2);
    EXPECT_EQ(SharedFileReview().simulatedYears, 7);
}

// Code 1 has four variants, and the step order and the country order differ: max before min per
// run, against FullIrri before ZeroIrri per statistic. Codes 2, 3 and 0 have two, two and one
// variant. Code 3 has no soils to weigh.
TEST(FileReview, VariantFamiliesFollowTheFormatCode) {
    using V = std::vector<std::string>;
    EXPECT_EQ(StepVariants(1), (V{"_FullIrri_max", "_FullIrri_min", "_ZeroIrri_max", "_ZeroIrri_min"}));
    EXPECT_EQ(CountryVariants(1), (V{"_FullIrri_max", "_ZeroIrri_max", "_FullIrri_min", "_ZeroIrri_min"}));
    EXPECT_EQ(StepVariants(2), (V{"_FullIrri_ave", "_ZeroIrri_ave"}));
    EXPECT_EQ(StepVariants(3), (V{"_ZeroIrri_max", "_ZeroIrri_min"}));
    EXPECT_EQ(StepVariants(0), (V{"_ZeroIrri_ave"}));
    EXPECT_EQ(WeighedVariants(1), (V{"_IrriWeighed_max", "_IrriWeighed_min"}));
    EXPECT_TRUE(WeighingSoils(3).empty());
}

// Worked numbers: 3.5 kg C/ha on 200 ha gives 700. 3.5 mm on 200 ha gives 3.5 × 200 × 10 = 7000
// cubic metres, since 1 mm on a hectare is 10 cubic metres. 12,000,000 is zeroed while 10,000,000
// passes and becomes 2,000,000,000. Row d's year "Dry" is written as 1 and its -2,000,000 comes
// out as 0.
TEST(AreaTimesRate, RatesBecomeTotalsOfTheSystemsArea) {
    TestDrive drive;
    Review(drive, 4);
    Row a;
    a.area = 200;
    a.value = 3.5;
    a.water = 3.5;
    a.country = "US";
    Row b = a;
    b.year = "2";
    b.value = 12000000;   // beyond the band: 0
    Row c = a;
    c.year = "3";
    c.value = 10000000;   // the band's edge passes
    Row d = a;
    d.year = "Dry";       // a yield-prediction pass, counted as year 1
    d.value = -2000000;
    drive.Write(kPrefix + "_ZeroIrri_ave_flux.csv", FluxHeading() + FluxRow(a) + FluxRow(b) + FluxRow(c) + FluxRow(d));
    ToolResult r = AreaTimesRate();
    ASSERT_TRUE(r.ok) << r.message;
    const auto lines = Lines(drive.Read(kPrefix + "_ZeroIrri_ave_sum"));
    // The output has two heading lines plus one line for each input row, zeroed rows included, and
    // 54 columns instead of the 61 read.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Words(lines[0]).size(), 54u);
    EXPECT_EQ(Words(lines[0])[0], "N1");
    EXPECT_EQ(Words(lines[1])[53], "U54");
    const auto w = Words(lines[2]);
    ASSERT_EQ(w.size(), 54u);
    EXPECT_EQ(w[5], "700.00");    // 3.5 kg C/ha on 200 ha
    EXPECT_EQ(w[42], "7000.00");  // 3.5 mm on 200 ha, in cubic metres
    EXPECT_EQ(w[50], "US");
    EXPECT_EQ(Words(lines[3])[5], "0.00");
    EXPECT_EQ(Words(lines[4])[5], "2000000000.00");
    EXPECT_EQ(Words(lines[5])[4], "1");
    EXPECT_EQ(Words(lines[5])[5], "0.00");

    // The water total written at column 42 reads back as `fluxes[23]`.
    std::string message;
    const auto back = ReadSumTable(kPrefix + "_ZeroIrri_ave_sum", message);
    ASSERT_TRUE(back) << message;
    EXPECT_DOUBLE_EQ((*back)[0].fluxes[23], 7000.0);
    EXPECT_EQ((*back)[0].country, "US");
}

TEST(AreaTimesRate, RefusesTablesItCannotRead) {
    TestDrive drive;
    Review(drive, 4);
    EXPECT_TRUE(AreaTimesRate().fatal) << "a missing table ends the program";
    drive.Write(kPrefix + "_ZeroIrri_ave_flux.csv", FluxHeading() + "1 , 2 , 3 ,\n");
    ToolResult r = AreaTimesRate();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fatal);
    EXPECT_NE(r.message.find("_flux.csv line 3"), std::string::npos) << r.message;
    drive.Write(kPrefix + "_ZeroIrri_ave_flux.csv", FluxHeading());
    ASSERT_TRUE(AreaTimesRate().ok);
    EXPECT_EQ(Lines(drive.Read(kPrefix + "_ZeroIrri_ave_sum")).size(), 2u) << "a table without rows";
}

TEST(AreaTimesRate, ANanRateIsRefusedNamingItsLineAndAnInfIsAnOverflowMark) {
    TestDrive drive;
    Review(drive, 4);
    Row good;
    good.value = 2;
    Row nan = good;
    nan.year = "2";
    nan.value = std::nan("");
    drive.Write(kPrefix + "_ZeroIrri_ave_flux.csv", FluxHeading() + FluxRow(good) + FluxRow(nan));
    ToolResult r = AreaTimesRate();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fatal);
    EXPECT_NE(r.message.find("_flux.csv line 4: nan is not a number"), std::string::npos) << r.message;
    // No part of the refused `_sum` is left behind for later steps to read.
    EXPECT_FALSE(platform::FileExists(kPrefix + "_ZeroIrri_ave_sum"));

    // The engine's overflow mark is beyond the band of rates: 0.
    Row inf = good;
    inf.year = "2";
    inf.value = HUGE_VAL;
    drive.Write(kPrefix + "_ZeroIrri_ave_flux.csv", FluxHeading() + FluxRow(good) + FluxRow(inf));
    r = AreaTimesRate();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(Words(Lines(drive.Read(kPrefix + "_ZeroIrri_ave_sum"))[3])[5], "0.00");
}

// Runs the first two steps on rows given per variant.
void SumRows(TestDrive& drive, const std::string& rows, int years = 1) {
    Review(drive, 4, years);
    drive.Write(kPrefix + "_ZeroIrri_ave_flux.csv", FluxHeading() + rows);
    ASSERT_TRUE(AreaTimesRate().ok);
}

// Year 2 of cell 1 works out as follows. Area is 100 + 50 + 30 = 180, since every system counts.
// ha_corn is 100 + 50 = 150, and Grain_corn is 100 × 20 + 50 × 20. Crop 7, with no shoot, adds
// nothing to ha_others. Cell 2, with crop 20, gives ha_rice 100 and Grain_rice 100 × 2 = 200.
TEST(SumPerCell, SystemsAddUpPerCellAndCropGroup) {
    TestDrive drive;
    std::string rows;
    for (int y = 1; y <= 3; ++y) {
        Row a;  // maize in slot 1, 100 ha
        a.year = std::to_string(y);
        a.grain1 = 10 * y;
        Row b = a;  // maize too, 50 ha
        b.system = "1_3";
        b.area = 50;
        b.grain1 = 20;
        Row other = a;  // a crop of no named group with no shoot goes nowhere
        other.system = "7";
        other.area = 30;
        other.crops = {7, 0, 0};
        rows += FluxRow(a) + FluxRow(b) + FluxRow(other);
    }
    Row next;
    next.cell = 2;
    next.crops = {20, 0, 0};
    next.shoot1 = 5;
    next.grain1 = 2;
    rows += FluxRow(next);
    SumRows(drive, rows);
    ToolResult r = SumPerCell();
    ASSERT_TRUE(r.ok) << r.message;
    std::string message;
    const auto t = ReadTotalTable(kPrefix + "_ZeroIrri_ave_total", message);
    ASSERT_TRUE(t) << message;
    // Records run cell by cell and year by year. Index 1 is cell 1 year 2, index 3 is cell 2 year
    // 1 and index 4 is cell 2 year 2, which holds zeros.
    ASSERT_EQ(t->size(), 6u) << "three years for each cell, the table's years beyond FileReview's one";
    const CellTotalRecord& y2 = (*t)[1];
    EXPECT_EQ(y2.gridId, 1);
    EXPECT_EQ(y2.year, 2);
    EXPECT_DOUBLE_EQ(y2.area, 180);
    EXPECT_DOUBLE_EQ(y2.sums[6], 150) << "ha_corn";
    EXPECT_DOUBLE_EQ(y2.sums[7], 100 * 20 + 50 * 20) << "Grain_corn";
    EXPECT_DOUBLE_EQ(y2.sums[12], 0) << "ha_others: no shoot, no group";
    const CellTotalRecord& rice = (*t)[3];
    EXPECT_EQ(rice.gridId, 2);
    EXPECT_DOUBLE_EQ(rice.sums[10], 100) << "ha_rice";
    EXPECT_DOUBLE_EQ(rice.sums[11], 200) << "Grain_rice";
    EXPECT_DOUBLE_EQ((*t)[4].sums[11], 0) << "year 2 of a cell with one year";
}

// A year too large for the per-cell sums is refused without being fatal, and the message names
// that year.
TEST(SumPerCell, RefusesYearsBeyondWhatTheSumsHold) {
    TestDrive drive;
    Row late;
    late.year = "30";
    SumRows(drive, FluxRow(late));
    ToolResult r = SumPerCell();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.fatal);
    EXPECT_NE(r.message.find("year 30"), std::string::npos) << r.message;
}

// The first line holds the count, here three, followed by number and name pairs. Country 249 (Far)
// has no cells in any fixture, so it gets no lines.
void CountryFile(TestDrive& drive) {
    drive.Write(CountryIdPath(), "3 Number Name\n1 12 Algeria\n2 231 US\n3 249 Far\n");
}

// Countries 12 and US each get one line per year for five years, and so does the globe (id 1000),
// giving 15 lines. Algeria's area is 100 + 300 = 400. The globe's 800 ha counts all six cells,
// including those with countries XX, 241 and -1, which match no listed country and are named in
// the message.
TEST(CombineCellsByCountry, CellsAddUpPerCountryWithGlobeLines) {
    TestDrive drive;
    CountryFile(drive);
    std::string rows;
    for (int y = 1; y <= 5; ++y) {
        Row a;
        a.year = std::to_string(y);
        a.value = 1;
        Row b = a;
        b.cell = 2;
        b.area = 300;
        Row us = a;
        us.cell = 3;
        us.country = "US";
        Row lost = a;
        lost.cell = 4;
        lost.country = "XX";
        Row beyond = a;
        beyond.cell = 5;
        beyond.country = "241";
        Row none = a;
        none.cell = 6;
        none.country = "-1";
        rows += FluxRow(a) + FluxRow(b) + FluxRow(us) + FluxRow(lost) + FluxRow(beyond) + FluxRow(none);
    }
    SumRows(drive, rows);
    ASSERT_TRUE(SumPerCell().ok);
    ToolResult r = CombineCellsByCountry();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NE(r.message.find("country -1, 241, XX"), std::string::npos) << r.message;
    EXPECT_EQ(r.message.substr(r.message.rfind('\n') + 1), "Step 4 is done");
    const auto lines = Lines(drive.Read(kPrefix + "_ZeroIrri_ave_region"));
    ASSERT_EQ(lines.size(), 2u + 15u);
    // The fixed-width layout puts the id in 10 characters, then the area with six decimals, then
    // the year.
    EXPECT_EQ(lines[2].substr(0, 33), "        12      400.000000     1 ");
    EXPECT_EQ(Words(lines[2]).back(), "Algeria");
    EXPECT_EQ(Words(lines[7])[0], "231");
    EXPECT_EQ(lines[12].substr(0, 33), "      1000      800.000000     1 ") << "every cell, placed or not";
    EXPECT_EQ(Words(lines[12]).back(), "Globe");
    // Stub of the globe: 1 kg C/ha on each of the 800 ha.
    EXPECT_EQ(Words(lines[12])[3], "800");
    std::string message;
    const auto back = ReadTotalTable(kPrefix + "_ZeroIrri_ave_region", message);
    ASSERT_TRUE(back) << message;
    EXPECT_EQ(back->size(), 15u);
}

// A missing country file is fatal. An ID of 250 is refused as outside 0 to 249. With a count of 0,
// country 12 still gets lines, with a blank name.
TEST(CombineCellsByCountry, RefusesYearsAndNamesItCannotHold) {
    TestDrive drive;
    Row a;
    SumRows(drive, FluxRow(a));
    ASSERT_TRUE(SumPerCell().ok);
    EXPECT_TRUE(CombineCellsByCountry().fatal) << "CountryID.txt missing";
    drive.Write(CountryIdPath(), "1 Number Name\n1 250 Nowhere\n");
    ToolResult r = CombineCellsByCountry();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("country ID 250 is outside 0 to 249"), std::string::npos) << r.message;
    // An unnamed country writes its lines with an empty name.
    drive.Write(CountryIdPath(), "0 Number Name\n");
    ASSERT_TRUE(CombineCellsByCountry().ok);
    const auto lines = Lines(drive.Read(kPrefix + "_ZeroIrri_ave_region"));
    EXPECT_EQ(lines[2].substr(lines[2].size() - 16), std::string(16, ' '));

    // Year 23 passes the per-cell step but is refused by the country step, so the country step
    // holds fewer years than the per-cell sums.
    Row late;
    late.year = "23";
    SumRows(drive, FluxRow(late));
    ASSERT_TRUE(SumPerCell().ok);
    r = CombineCellsByCountry();
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("year 23"), std::string::npos) << r.message;
}

// The two runs of format code 2 and an irrigation file.
void WeighingFixture(TestDrive& drive, const std::string& irrigation) {
    Row full;
    full.value = 800;
    full.precipitation = 700;
    full.water = 10;
    Row zero = full;
    zero.value = 400;
    zero.precipitation = 300;
    Row full2 = full;
    full2.cell = 2;
    Row zero2 = zero;
    zero2.cell = 2;
    const auto state = SplitSourcePath(kPrefix + "_FullIrri_ave_flux.csv", 2, 1);
    ASSERT_TRUE(WriteFileReview(*state).ok);
    drive.Write(kPrefix + "_FullIrri_ave_flux.csv", FluxHeading() + FluxRow(full) + FluxRow(full2));
    drive.Write(kPrefix + "_ZeroIrri_ave_flux.csv", FluxHeading() + FluxRow(zero) + FluxRow(zero2));
    drive.Write("\\ManureVESK\\irri.txt", irrigation);
    ASSERT_TRUE(AreaTimesRate().ok);
}

// Cell 1's share of 25 gives 0.25 × 800 + 0.75 × 400 = 500 per ha, which is 50,000 on 100 ha.
// Precipitation is taken from the irrigated run: 700 mm × 100 ha × 10. The fraction 0.25 and the
// percentage 25 are both kept. Cell 2's share of -3 is read as zero, leaving the ZeroIrri rate of
// 400.
TEST(WeighByIrrigation, MixesTheRunsByTheIrrigatedShare) {
    TestDrive drive;
    // One heading line, as the database's _4 files have.
    WeighingFixture(drive, "VESK_global_data_4: Irrigated Area (ha) and Percent of Cell (%)\n1 25.00\n2 -3.00\n");
    ToolResult r = WeighByIrrigation("\\ManureVESK\\irri.txt");
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "Done");
    const std::string out = kPrefix + "_IrriWeighed_ave_sum";
    const auto lines = Lines(drive.Read(out));
    EXPECT_EQ(Words(lines[0])[52], "IrriFraction");
    EXPECT_EQ(Words(lines[0])[53], "None");
    std::string message;
    const auto t = ReadSumTable(out, message);
    ASSERT_TRUE(t) << message;
    EXPECT_DOUBLE_EQ((*t)[0].carbon[0], 100 * 500.0) << "0.25 x 800 + 0.75 x 400 per ha";
    EXPECT_DOUBLE_EQ((*t)[0].fluxes[28], 100 * 700.0 * 10) << "precipitation from the irrigated run";
    EXPECT_DOUBLE_EQ((*t)[0].stress[1], 0.25);
    EXPECT_DOUBLE_EQ((*t)[0].stress[2], 25.0);
    EXPECT_DOUBLE_EQ((*t)[1].carbon[0], 100 * 400.0) << "a negative share is none";
    EXPECT_EQ(Words(lines[3])[52], "0.00");
    ASSERT_TRUE(SumWeighedPerCell().ok);
    EXPECT_TRUE(platform::FileExists(kPrefix + "_IrriWeighed_ave_total"));
}

// A file lacking cell 2 is refused, and no weighted `_sum` is written. A missing file is fatal for
// format 2, but under format 3 the step returns "Done" without opening it.
TEST(WeighByIrrigation, RefusesAnIrrigationFileWithoutTheCell) {
    TestDrive drive;
    WeighingFixture(drive, "h1\nh2\nh3\n1 25.00\n");
    ToolResult r = WeighByIrrigation("\\ManureVESK\\irri.txt");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("ends without a record for cell 2"), std::string::npos) << r.message;
    EXPECT_FALSE(platform::FileExists(kPrefix + "_IrriWeighed_ave_sum"));
    EXPECT_TRUE(WeighByIrrigation("\\ManureVESK\\none.txt").fatal);

    const auto state = SplitSourcePath(kPrefix + "_ZeroIrri_max_flux.csv", 3, 1);
    ASSERT_TRUE(WriteFileReview(*state).ok);
    r = WeighByIrrigation("\\ManureVESK\\none.txt");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.message, "Done") << "format code 3 has nothing to weigh";
}

// Every table of format 2 beyond the flux tables, by what it is made from.
struct Family {
    std::vector<std::string> weighed, runsDerived;
};
Family TablesOfFormat2() {
    Family f;
    for (const char* stage : {"_sum", "_total", "_region", "_region_HaAve"})
        f.weighed.push_back(kPrefix + "_IrriWeighed_ave" + stage);
    f.weighed.push_back(CellMapTablePath(kPrefix, "ave"));
    for (const char* run : {"_FullIrri_ave", "_ZeroIrri_ave"}) {
        for (const char* stage : {"_region", "_region_HaAve"}) f.runsDerived.push_back(kPrefix + run + stage);
        f.runsDerived.push_back(RateTablePath(kPrefix, run));
    }
    return f;
}

// The whole chain of format 2 on the fixture's runs, weighed by `irrigation`.
void WholeChain(TestDrive& drive) {
    CountryFile(drive);
    ASSERT_TRUE(SumPerCell().ok);
    ASSERT_TRUE(WeighByIrrigation("\\ManureVESK\\irri.txt").ok);
    ASSERT_TRUE(SumWeighedPerCell().ok);
    ASSERT_TRUE(CombineCellsByCountry().ok);
    ASSERT_TRUE(RegionAverages().ok);
}

// New runs whose rates are nine times the fixture's.
void NineTimesTheRates(TestDrive& drive) {
    for (const char* run : {"_FullIrri_ave", "_ZeroIrri_ave"}) {
        const std::string path = kPrefix + run + "_flux.csv";
        std::string text = drive.Read(path);
        for (const auto& [from, to] : {std::pair{"  800.00", " 7200.00"}, std::pair{"  400.00", " 3600.00"}})
            for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) text.replace(at, 8, to);
        drive.Write(path, text);
    }
}

// After the refused weighting, the ZeroIrri run's new `_total` holds 100 × 3600 and stays in
// place. Every weighted table and every region or rate table of the earlier runs is gone, so the
// country step run next writes no `IrriWeighed` region.
TEST(StaleTables, ARefusedWeighingLeavesNoTableMadeFromEarlierInputs) {
    TestDrive drive;
    WeighingFixture(drive, "h\n1 25\n2 50\n");
    WholeChain(drive);
    const Family family = TablesOfFormat2();
    for (const auto& file : family.weighed) ASSERT_TRUE(platform::FileExists(file)) << file;

    // New runs, and an irrigation file that lacks cell 2: the weighting is
    // refused, and no weighted table of the earlier runs is left to be
    // combined per country as if it were of these.
    NineTimesTheRates(drive);
    drive.Write("\\ManureVESK\\irri.txt", "h\n1 25\n");
    ASSERT_TRUE(AreaTimesRate().ok);
    ASSERT_TRUE(SumPerCell().ok);
    EXPECT_FALSE(WeighByIrrigation("\\ManureVESK\\irri.txt").ok);
    for (const auto& file : family.weighed) EXPECT_FALSE(platform::FileExists(file)) << file;
    for (const auto& file : family.runsDerived) EXPECT_FALSE(platform::FileExists(file)) << file << " of the earlier sums";
    std::string message;
    const auto totals = ReadTotalTable(kPrefix + "_ZeroIrri_ave_total", message);
    ASSERT_TRUE(totals) << message;
    EXPECT_DOUBLE_EQ((*totals)[0].sums[0], 100 * 3600.0) << "the new runs' cell sums stay";
    // Country and per-hectare steps run on now meet only the runs' tables.
    ASSERT_TRUE(CombineCellsByCountry().ok);
    EXPECT_FALSE(platform::FileExists(kPrefix + "_IrriWeighed_ave_region"));
}

TEST(StaleTables, ARefusedStepRemovesItsOwnTablesAndThoseMadeFromThem) {
    TestDrive drive;
    WeighingFixture(drive, "h\n1 25\n2 50\n");
    WholeChain(drive);
    // A damaged row in the second run's table: its earlier _sum and
    // everything made from either run's sums go, the first run's new _sum
    // included (the family is no longer of one run).
    drive.Write(kPrefix + "_ZeroIrri_ave_flux.csv", FluxHeading() + "1 , 2 , 3 ,\n");
    EXPECT_FALSE(AreaTimesRate().ok);
    for (const char* run : {"_FullIrri_ave", "_ZeroIrri_ave"})
        for (const char* stage : {"_sum", "_total", "_region", "_region_HaAve", "_rate.txt"})
            EXPECT_FALSE(platform::FileExists(kPrefix + run + stage)) << run << stage;
    for (const auto& file : TablesOfFormat2().weighed) EXPECT_FALSE(platform::FileExists(file)) << file;
}

// The dialog opened by its menu command, driven by a script.
class ResultsMain : public platform::ui::MainWindowTarget {
public:
    ResultsMain() {
        table.SetMenu({platform::ui::MenuEntry::Popup("Tools", {platform::ui::MenuEntry::Item(32911, "Process")})});
        table.SetHandler(32911, [] {
            GlobalResultsDialog dialog;
            dialog.DoModal();
        });
    }
    platform::ui::CommandTable& Commands() override { return table; }
    bool SaveShot(const std::string&) override { return true; }
    platform::ui::CommandTable table;
};

// The script answers the file prompt with the irrigation file under the drive's root. If the
// runner requests an exit, the test fails, naming the failure and its script line. Afterwards, the
// last message must be the weighting's refusal, and neither the country step's nor the per-hectare
// step's completion message may appear.
TEST(StaleTables, TheDialogsChainStopsAtARefusedWeighing) {
    TestDrive drive;
    WeighingFixture(drive, "h\n1 25\n2 50\n");
    WholeChain(drive);
    NineTimesTheRates(drive);
    drive.Write("\\ManureVESK\\irri.txt", "h\n1 25\n");
    // Button 2 on the new runs: area x rate, sums per cell, then the
    // weighting with an irrigation file that lacks cell 2.
    platform::ui::ScriptRunner runner(platform::ui::ParseScript(
        "command 32911\nclick 1360\nanswer file " + drive.root().string() +
            "/ManureVESK/irri.txt\nclick 1555\nclick 1\nclick 2\n",
        "chain.script"));
    ResultsMain main;
    runner.SetEcho(false);
    runner.SetMainWindow(&main);
    runner.Install();
    try {
        runner.Run();
    } catch (const platform::ExitRequested&) {
        FAIL() << runner.Failure() << " at line " << runner.FailureLine();
    }
    std::vector<std::string> texts;
    for (const auto& m : runner.Messages()) texts.push_back(m.text);
    ASSERT_FALSE(texts.empty());
    EXPECT_NE(texts.back().find("ends without a record for cell 2"), std::string::npos) << texts.back();
    for (const std::string& t : texts) {
        EXPECT_NE(t, "Step 4 is done") << "the country step ran after the refusal";
        EXPECT_NE(t, "Done") << "the per-hectare step ran after the refusal";
    }
    for (const auto& file : TablesOfFormat2().weighed) EXPECT_FALSE(platform::FileExists(file)) << file;
}

// Each stem's `_region_HaAve` has two lines, country 12 and the globe, for one year. FullIrri's
// stub is 800 × 200 / 200 = 800 per ha. ha_corn stays an area of 200. The 10 mm of water becomes
// 100 cubic metres per ha. The rate table has two records and gives the rates back as read: 400,
// crop ID 1 and 10 mm. The cell map's first record is the weighted total of 100 × 500 for cell 1.
TEST(RegionAverages, TotalsBecomeRatesPerHectareAndTheSummaryTables) {
    TestDrive drive;
    CountryFile(drive);
    WeighingFixture(drive, "h\n1 25\n2 50\n");
    ASSERT_TRUE(SumPerCell().ok);
    ASSERT_TRUE(WeighByIrrigation("\\ManureVESK\\irri.txt").ok);
    ASSERT_TRUE(SumWeighedPerCell().ok);
    ASSERT_TRUE(CombineCellsByCountry().ok);
    ToolResult r = RegionAverages();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.message, "Done");
    std::string message;
    for (const char* stem : {"_FullIrri_ave", "_ZeroIrri_ave", "_IrriWeighed_ave"}) {
        const auto rates = ReadTotalTable(kPrefix + stem + "_region_HaAve", message);
        ASSERT_TRUE(rates) << message;
        ASSERT_EQ(rates->size(), 2u) << stem;  // country 12, Globe
    }
    const auto full = ReadTotalTable(kPrefix + "_FullIrri_ave_region_HaAve", message);
    EXPECT_DOUBLE_EQ((*full)[0].sums[0], 800) << "Stub per hectare";
    EXPECT_DOUBLE_EQ((*full)[0].sums[6], 200) << "ha_corn stays an area";
    EXPECT_DOUBLE_EQ((*full)[0].sums[36], 100) << "10 mm: 100 cubic metres per hectare";

    const auto rate = ReadRateTable(RateTablePath(kPrefix, "_ZeroIrri_ave"), message);
    ASSERT_TRUE(rate) << message;
    ASSERT_EQ(rate->size(), 2u);
    EXPECT_DOUBLE_EQ((*rate)[0].rates[0], 400) << "Total-SOC rate";
    EXPECT_DOUBLE_EQ((*rate)[0].rates[5], 1) << "CropID_1";
    EXPECT_DOUBLE_EQ((*rate)[0].rates[37], 10) << "dSoilH2O back in mm";
    EXPECT_EQ((*rate)[0].years, 1);

    const auto map = ReadTotalTable(CellMapTablePath(kPrefix, "ave"), message);
    ASSERT_TRUE(map) << message;
    ASSERT_EQ(map->size(), 2u) << "one record per cell";
    EXPECT_DOUBLE_EQ((*map)[0].sums[0], 100 * 500.0);
}

// The empty `_sum` written first is overwritten by `SumRows`. The `_region` is then written by
// hand so that its globe line has an area of 0.
TEST(RegionAverages, LinesOfNoCroplandAreLeftOutWithAMessage) {
    TestDrive drive;
    Review(drive, 4);
    drive.Write(kPrefix + "_ZeroIrri_ave_sum", std::string());  // replaced below
    Row a;
    a.value = 5;
    SumRows(drive, FluxRow(a));
    ASSERT_TRUE(SumPerCell().ok);
    // A _region whose globe line has no area.
    globaldb::AtomicWriter out(kPrefix + "_ZeroIrri_ave_region");
    WriteTotalHeader(out);
    CellTotalRecord line;
    line.gridId = 12;
    line.area = 400;
    line.year = 1;
    line.sums[0] = 2000;
    line.sums[6] = 150;
    line.country = "Algeria";
    WriteTotalLine(out, line, TotalStyle::Region);
    line.gridId = kGlobeId;
    line.area = 0;
    WriteTotalLine(out, line, TotalStyle::Region);
    // Algeria gives 2000 / 400 = 5.00 kgC/ha, and its 150 ha of corn stays 150.00. The globe line
    // is left out and counted in the message, so the output is two heading lines and one record.
    ASSERT_TRUE(out.Commit());
    ToolResult r = RegionAverages();
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_NE(r.message.find("1 lines of no cropland"), std::string::npos) << r.message;
    const auto lines = Lines(drive.Read(kPrefix + "_ZeroIrri_ave_region_HaAve"));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Words(lines[2])[3], "5.00");
    EXPECT_EQ(Words(lines[2])[9], "150.00");
    EXPECT_EQ(Words(lines[1])[3], "kgC/ha");
}

}  // namespace
}  // namespace vesk::globalresults

/*
 * Checks the two multi-year CSV tables the model adds to once a year for a field: the water budget
 * and the summary. The fixture makes the field folder and a fresh modelClass in year 1 for site
 * Seattle. Each test fills model fields, calls AppendMultiYearWater or AppendMultiYearSummary with
 * that folder, and reads the table back from the TestDrive. Year 1 writes the headings and
 * replaces any file already there, while later years append one row. A table that cannot be opened
 * ends the run through ExitRequested, with a message naming the table.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;
using vesk::testing::Lines;
using vesk::testing::Cells;

// Paths in the drive's backslash form; both tables sit inside the field folder that every append
// is given.
constexpr const char* kFieldFolder = "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1";
constexpr const char* kWaterTable = "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1\\Multi_year_water.csv";
constexpr const char* kSummaryTable = "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_1\\Multi_year_summary.csv";

// Right-pads text with spaces to width, as the tables pad their cells; text already that wide
// comes back unchanged, so Padded("Year", 5) is "Year " and an 8-character unit at width 5 stays 8
// long.
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

class MultiYearTables : public ::testing::Test {
protected:
    // Runs before each test: the folder is made so the appends have somewhere to write, and the
    // model starts in year 1, the year that writes headings, with the site name the headings show.
    void SetUp() override {
        vesk::platform::MakeDirectories(kFieldFolder);
        m = std::make_unique<modelClass>();
        m->year = 1;
        std::strcpy(m->siteName, "Seattle");
    }

    // Water amounts go in as model values and come out in the table multiplied by 1000:
    // iniSoilWater 0.3125 prints as 312.5 and yrInterception 0.0123 as 12.3. Fields not set here,
    // such as the initial leaf water and pond evaporation, appear as 0.0 in kWaterRowValues.
    void SetWaterBudget() {
        m->iniSoilWater = 0.3125f;
        m->iniSnow = 0.001f;
        m->iniPondWater = 0.0205f;
        m->iniDeepWater = 0.05f;
        m->yrRain = 0.8f;
        m->yrIrrigation = 0.1f;
        m->yrInterception = 0.0123f;
        m->yrSnowEvap = 0.002f;
        m->yrLeafEvap = 0.0126f;
        m->yrSoilEvap = 0.15f;
        m->yrTranspiration = 0.35f;
        m->yrWaterLeached = 0.2f;
        m->yrRunoff = 0.05f;
        m->endSoilWater = 0.3f;
        m->leafWater = 0.0005f;
        m->deepWaterPool = 0.06f;
    }

    // The text of the last message the drive collected, or an empty string when none was shown, so
    // a missing message fails the comparison instead of reading from an empty list.
    std::string FatalMessage() {
        const auto& shown = drive.messages().Messages();
        return shown.empty() ? std::string() : shown.back().text;
    }

    TestDrive drive;
    std::unique_ptr<modelClass> m;
};

// Three heading lines: the title with the site name, a group line whose empty cells span each
// group (5 initial pools, 3 inputs, 7 outputs, 5 end pools), and the column names under them; with
// Year that makes 21 columns.
constexpr const char* kWaterHeading =
    "Annual water budget for site: Seattle\n"
    "Year,Initial water pools (mm),,,,,Input (mm/yr),,,Output (mm/yr),,,,,,,End water pools (mm)\n"
    ",Soil,Snow,Leaf,Pond,Deep,Precipitation,Irrigation,Interception,Snow evap,Leaf evap,Pond evap,Soil evap,"
    "Tranpiration,Leaching,Runoff,Soil,Snow,Leaf,Pond,Deep\n";

// The 20 values of one year for SetWaterBudget, each right-aligned in 5 characters with one
// decimal; the year cell in front of them is 3 wide, as in "  1,".
constexpr const char* kWaterRowValues =
    "312.5,  1.0,  0.0, 20.5, 50.0,800.0,100.0, 12.3,  2.0, 12.6,  0.0,150.0,350.0,200.0, 50.0,300.0,  0.0,  0.5,"
    "  0.0, 60.0\n";

// Year 1 writes heading and row; year 2 with the same budget adds only its row, so the file then
// holds the heading once and rows 1 and 2.
TEST_F(MultiYearTables, WaterTableIsCreatedInYearOneAndExtendedLater) {
    SetWaterBudget();
    EXPECT_EQ(m->AppendMultiYearWater(kFieldFolder), 0);
    EXPECT_EQ(drive.Read(kWaterTable), std::string(kWaterHeading) + "  1," + kWaterRowValues);

    m->year = 2;
    EXPECT_EQ(m->AppendMultiYearWater(kFieldFolder), 0);
    EXPECT_EQ(drive.Read(kWaterTable),
              std::string(kWaterHeading) + "  1," + kWaterRowValues + "  2," + kWaterRowValues);
}

// Text left at the table's path from before is dropped: a year-1 append leaves only the new
// heading and row.
TEST_F(MultiYearTables, WaterTableStartsAfreshInEveryYearOne) {
    drive.Write(kWaterTable, "an older run\n");
    SetWaterBudget();
    m->AppendMultiYearWater(kFieldFolder);
    EXPECT_EQ(drive.Read(kWaterTable), std::string(kWaterHeading) + "  1," + kWaterRowValues);
}

// A year past 1 never writes the heading, even when it has to create the file, so the table holds
// just the row of year 3.
TEST_F(MultiYearTables, LaterYearWithoutATableGetsItsRowAlone) {
    SetWaterBudget();
    m->year = 3;
    m->AppendMultiYearWater(kFieldFolder);
    EXPECT_EQ(drive.Read(kWaterTable), std::string("  3,") + kWaterRowValues);
}

TEST_F(MultiYearTables, TablesThatCannotBeWrittenEndTheRun) {
    struct Case {
        const char* table;
        int year;
    };
    // Both tables, each in a heading year and in a later year, since year 1 creates the file and
    // later years append to it.
    const Case cases[] = {{kWaterTable, 1}, {kWaterTable, 2}, {kSummaryTable, 1}, {kSummaryTable, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " in year " + std::to_string(c.year));
        // A folder in the table's place cannot be opened as a file.
        ASSERT_TRUE(vesk::platform::MakeDirectories(c.table));
        m->year = c.year;
        // Comparing pointers is enough here: each case holds one of the two constants itself.
        if (c.table == kWaterTable) {
            EXPECT_THROW(m->AppendMultiYearWater(kFieldFolder), ExitRequested);
        } else {
            EXPECT_THROW(m->AppendMultiYearSummary(0.0f, kFieldFolder), ExitRequested);
        }
        // The message gives the path as the append received it, followed by the system's error
        // text.
        EXPECT_EQ(FatalMessage(), std::string("Cannot create ") + c.table + ": Is a directory");
        // Removes the folder again so the next case, which may name the other table, starts from a
        // free path; ResolvePath turns the drive path into the system one.
        std::filesystem::remove(vesk::platform::ResolvePath(c.table));
    }
}

// The 69 column names of the summary in order; the five SOC depth names appear twice, first for
// content in kgC/kg (columns 13 to 17), then for stock in kgC/ha (18 to 22).
const char* const kSummaryNames[] = {
    "Year",          "GrainC1",        "LeafC1",         "StemC1",       "RootC1",
    "GrainC2",       "LeafC2",         "StemC2",         "RootC2",       "GrainC3",
    "LeafC3",        "StemC3",         "RootC3",         "SOC 0-10cm",   "SOC 10-20cm",
    "SOC 20-30cm",   "SOC 30-40cm",    "SOC 40-50cm",    "SOC 0-10cm",   "SOC 10-20cm",
    "SOC 20-30cm",   "SOC 30-40cm",    "SOC 40-50cm",    "IniSOC",       "End_SOC",
    "dSOC",          "LitterC_input",  "RootC_input",    "ManureC_input", "Soil-CO2",
    "Leach_DOC",     "CH4",            "IniSON",         "IniSIN",       "EndSON",
    "EndSIN",        "dSN",            "Atmo_N_input",   "Fertilizer_N_input", "Manure_N_input",
    "Litter_N_input", "N_fixation",    "Crop_N_uptake",  "Leach_NO3",    "Runoff_SON",
    "Leach_DON",     "N2O_flux",       "NO_flux",        "N2_flux",      "NH3_flux",
    "exchengeable-NH4", "PET",         "Transpiration",  "Evaporation",  "WaterLeach",
    "Runoff",        "Irrigation",     "Precipitation",  "MeanT",        "WindSpeed",
    "ColdStress",    "WaterStress",    "N_Stress",       "Cut_CropC",    "yr_end_grain",
    "yr_end_leaf",   "yr_end_stem",    "yr_end_root",    "yr_end_stub"};

// The unit each summary column carries. The ranges are tried in ascending order, so each check
// only needs its upper bound. Columns 60 to 62, the three stress ratios, are caught first because
// they would otherwise fall through to the last return. Example: column 50, exchengeable-NH4,
// passes the check for 49 and stops at kgN/ha, while column 64 reaches the final kgC/ha.
std::string SummaryUnit(int column) {
    if (column == 0 || (column >= 60 && column <= 62)) return "";
    if (column <= 12) return "kgC/ha/y";
    if (column <= 17) return "kgC/kg";
    if (column <= 24) return "kgC/ha";
    if (column <= 31) return "kgC/ha/y";
    if (column <= 35) return "kgN/ha";
    if (column <= 49) return "kgN/ha/y";
    if (column == 50) return "kgN/ha";
    if (column <= 57) return "mm";
    if (column == 58) return "degree";
    if (column == 59) return "m/s";
    if (column == 63) return "kgC/ha/y";
    return "kgC/ha";
}

TEST_F(MultiYearTables, SummaryTableHasItsTitleHeadingAndUnitsRowsInYearOne) {
    m->AppendMultiYearSummary(0.0f, kFieldFolder);
    const std::vector<std::string> lines = Lines(drive.Read(kSummaryTable));
    // Title, blank line, names, units, blank line and the year's row: six lines in a first year.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Multi-year report for site Seattle");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[4], "");

    const std::vector<std::string> names = Cells(lines[2]);
    const std::vector<std::string> units = Cells(lines[3]);
    ASSERT_EQ(names.size(), 69u);
    ASSERT_EQ(units.size(), 69u);
    for (int c = 0; c < 69; ++c) {
        EXPECT_EQ(names[c], Padded(kSummaryNames[c], c == 0 ? 5 : 11)) << c;
        // Unit cells are 11 wide, but only 5 wide in columns 0, 3 and 6; kgC/ha/y is 8 long, so in
        // columns 3 and 6 it is not padded at all, as the prefix checked below shows.
        EXPECT_EQ(units[c], Padded(SummaryUnit(c), (c == 0 || c == 3 || c == 6) ? 5 : 11)) << c;
    }
    // rfind at position 0 tests for a prefix of the raw line, where padding and comma placement
    // can be seen together.
    EXPECT_EQ(lines[2].rfind("Year ,GrainC1    ,LeafC1     ,", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("     ,kgC/ha/y   ,kgC/ha/y   ,kgC/ha/y,kgC/ha/y   ,kgC/ha/y   ,kgC/ha/y,", 0), 0u)
        << lines[3];
}

TEST_F(MultiYearTables, SummaryRowHoldsTheYearsValuesInTheirWidths) {
    // Only crops 1 and 2 count wherever a sum runs over cropCount; slots 3 and 4 are filled to
    // show which columns ignore the count.
    m->cropCount = 2;
    m->cropYrGrainC[1] = 1234.5f;
    m->cropYrRootC[3] = 77.0f;
    m->depthSOCContent[1] = 0.0123f;
    m->depthSOCStock[1] = 15000.0f;
    m->iniSOC = 40000.0f;
    m->iniSON = 4000.0f;
    m->iniSIN = 50.0f;
    m->endSON = 4010.0f;
    m->endSIN = 45.0f;
    m->cropYrNFromSoil[1] = 50.0f;
    m->cropYrNFromSoil[2] = 25.0f;
    m->cropYrNFromSoil[3] = 5.0f;
    m->cropYrNFromSoil[4] = 1000.0f;  // only the first three crops count
    m->yrNO3Leached = 12.0f;
    m->yrUreaLeached = -20.0f;
    m->yrPondEvap = 0.01f;
    m->yrSoilEvap = 0.14f;
    m->yrWindSum = 730.0f;
    m->cropTDD[1] = 1000.0f;  // and no maturity degree days
    m->cropYrWaterStressSum[1] = 150.0f;
    m->cropYrNStressSum[1] = 180.0f;
    m->cropStressDays[1] = 200.0f;
    m->cropYrFruitCut[1] = 10.0f;
    m->cropYrLeafCut[2] = 5.0f;
    m->cropYrStemCut[3] = 100.0f;  // beyond cropCount
    m->stubbleC[0] = 100.0f;
    m->stubbleC[1] = 200.0f;
    m->stubbleC[2] = 300.25f;
    // 40500.5 is the year's end SOC: it fills End_SOC and, less iniSOC, dSOC.
    m->AppendMultiYearSummary(40500.5f, kFieldFolder);

    const std::vector<std::string> lines = Lines(drive.Read(kSummaryTable));
    ASSERT_EQ(lines.size(), 6u);
    const std::vector<std::string> row = Cells(lines[5]);
    ASSERT_EQ(row.size(), 69u);
    struct Expect {
        int column;
        const char* text;
    };
    // Cells are 5 wide for the year, 11 for most values and 15 for some, mostly with two decimals;
    // SOC content takes four. Traced: N uptake 80 is 50 + 25 + 5 from crop slots 1 to 3. Leaching
    // of -8 is 12 plus the -20 of urea. Evaporation 150 is (0.01 + 0.14) × 1000. Water stress 0.75
    // is 150 / 200 and N stress 0.90 is 180 / 200. Cut crop C 15 is 10 + 5, since slot 3's stem
    // cut lies beyond cropCount. Stubble 600.25 is 100 + 200 + 300.25.
    const Expect expected[] = {
        {0, "    1"},
        {1, "    1234.50"},
        {12, "      77.00"},               // crop columns print slots 1 to 3 whatever the count
        {13, "         0.0123"},
        {18, "   15000.00"},
        {23, "   40000.00"},
        {24, "   40500.50"},
        {25, "         500.50"},           // end SOC - initial SOC
        {36, "           5.00"},           // (4010 + 45) - (4000 + 50)
        {42, "          80.00"},
        {43, "          -8.00"},           // not floored at 0
        {53, "         150.00"},
        {59, "           2.00"},           // 730 / 365
        {60, "           0.00"},           // no maturity degree days: 0, not inf
        {61, "       0.75"},
        {62, "       0.90"},
        {63, "      15.00"},
        {68, "     600.25"},
    };
    // The column number in the failure message tells which of the checked cells differs.
    for (const Expect& e : expected) EXPECT_EQ(row[e.column], e.text) << "column " << e.column;
}

TEST_F(MultiYearTables, SummaryStressColumnsOfAFallowYearAreZero) {
    // A fallow year sets no crop values, so the stress ratios have no days to divide by and must
    // still come out as zeros in their widths.
    m->AppendMultiYearSummary(0.0f, kFieldFolder);
    const std::vector<std::string> row = Cells(Lines(drive.Read(kSummaryTable))[5]);
    ASSERT_EQ(row.size(), 69u);
    EXPECT_EQ(row[60], "           0.00");
    EXPECT_EQ(row[61], "       0.00");
    EXPECT_EQ(row[62], "       0.00");
    EXPECT_EQ(row[63], "       0.00");
}

// The end SOC argument differs between the two years so the appended row can be told from the
// first.
TEST_F(MultiYearTables, SummaryTableAppendsOneRowInLaterYears) {
    m->AppendMultiYearSummary(100.0f, kFieldFolder);
    m->year = 2;
    m->AppendMultiYearSummary(200.0f, kFieldFolder);
    const std::vector<std::string> lines = Lines(drive.Read(kSummaryTable));
    // The five first-year lines plus one row: a later year adds no headings.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(Cells(lines[5])[0], "    1");
    EXPECT_EQ(Cells(lines[6])[0], "    2");
    EXPECT_EQ(Cells(lines[6])[24], "     200.00");
}

}  // namespace

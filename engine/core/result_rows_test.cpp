/*
 * Checks the text that modelClass writes to three kinds of result tables: a regional flux row and
 * its optional yield line, Monte Carlo rows for grid cells or a single site, and batch summary
 * rows. Each fixture resets the shared facilityState, builds a fresh modelClass, writes input
 * files through TestDrive, then calls a Write method and reads the output back as lines and
 * comma-separated cells. Many tests call a Write method repeatedly to check when a table gets its
 * headings and when later rows are appended. Damaged or missing inputs are expected to throw
 * ExitRequested, with the last shown message holding the fatal text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../manure/facility_state.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;
using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;
using vesk::testing::Lines;
using vesk::testing::Cells;

// Drive paths that the tests write as inputs or read back as outputs. kSiteTable's file name
// carries the same site name that SetUp gives the model.
constexpr const char* kCropCodes = "\\ManureVESK\\RESULT\\Inter\\RegionCropCode";
constexpr const char* kFluxTable = "\\ManureVESK\\RESULT\\Record\\Region\\db\\flux2.csv";
constexpr const char* kYieldTable = "\\ManureVESK\\RESULT\\Record\\Region\\db\\yield.csv";
constexpr const char* kSiteSample = "\\ManureVESK\\RESULT\\Inter\\SiteMCinput";
constexpr const char* kGridTable = "\\ManureVESK\\RESULT\\Record\\MonteCarlo\\MonteCarlo.txt";
constexpr const char* kSiteTable = "\\ManureVESK\\RESULT\\Record\\MonteCarlo\\Site_Seattle.csv";
constexpr const char* kBatchTable = "\\ManureVESK\\RESULT\\Record\\Batch\\BatchSummary.csv";

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// rfind starting at position 0 can only find a match at the very start, so this is a prefix test
// that never scans the rest of the text.
bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// Fills with blanks on the right up to width and never cuts text that is already as long or
// longer, so Padded("Site_name", 40) gives 9 letters and 31 blanks.
std::string Padded(const std::string& text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Strips blanks and newlines only, not tabs. All-blank or empty text gives "", so a cell of only
// spaces compares equal to "".
std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \n") - first + 1);
}

// Base fixture for all three groups. facilityState is a global that the Write methods read farm
// totals from, so it is reset before and after each test so no total leaks between tests.
class ResultRows : public ::testing::Test {
protected:
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        // A fresh model for each test starts in year 1 with site name "Seattle"; tests change year
        // when they need later-year rows.
        m = std::make_unique<modelClass>();
        m->year = 1;
        std::strcpy(m->siteName, "Seattle");
    }
    void TearDown() override { facilityState = vesk::FacilityState{}; }

    // The text of the most recent message the drive has shown, or "" if none was shown. After a
    // throw, this is the fatal message.
    std::string FatalMessage() {
        const auto& shown = drive.messages().Messages();
        return shown.empty() ? std::string() : shown.back().text;
    }

    TestDrive drive;
    std::unique_ptr<modelClass> m;
};

// ---- Regional rows ----------------------------------------------------------

class RegionalRows : public ResultRows {
protected:
    void SetUp() override {
        ResultRows::SetUp();
        // The crop code file holds a count and then one name per line. Entries count from 1, so
        // the default entry 2 picks "Wheat", which appears in column 3 of the flux row.
        drive.Write(kCropCodes, "3\nCorn_Soy\nWheat\nRice_Wheat_Beans\n");
        drive.Write(kFluxTable, "header\nunits\n");
        // The flux name table has six slots of 150 characters each. Slots 0 and 1 hold "NULL",
        // slot 2 at offset 300 holds the real table, and slots 3 to 5 stay empty after the memset.
        std::memset(fluxNames, 0, sizeof fluxNames);
        std::strcpy(fluxNames + 0, "NULL");
        std::strcpy(fluxNames + 150, "NULL");
        std::strcpy(fluxNames + 300, kFluxTable);
    }

    // Fills one simulated year with distinct round values, so that every expected cell in the flux
    // row can be traced back to its inputs.
    void SetYear() {
        m->stubbleC[0] = 10.0f;
        m->stubbleC[1] = 20.0f;
        m->stubbleC[2] = 30.0f;
        for (int s = 1; s <= 5; ++s) m->depthSOCStock[s] = 1000.0f * s;
        m->endSOC = 30000.0f;
        m->iniSOC = 29000.0f;
        m->yrManureC = 500.0f;
        m->yrShootLitterC = 1200.0f;
        m->yrRootLitterC = 800.0f;
        m->yrCH4 = 1.25f;
        m->yrN2O = 2.5f;
        m->cropYrGrainC[1] = 2000.0f;
        m->cropYrGrainC[3] = 30.0f;
        m->cropYrLeafC[2] = 400.0f;
        m->cropYrStemC[2] = 250.0f;
        m->cropYrRootC[1] = 600.0f;
        m->cropYrN[1] = 100.0f;
        m->cropYrN[2] = 20.0f;
        m->cropYrN[3] = 3.0f;
        m->yrNO3Leached = 30.0f;
        m->yrUreaLeached = 2.0f;
        m->iniSIN = 50.0f;
        m->endSIN = 40.0f;  // soil inorganic N fell
        m->iniSON = 4000.0f;
        m->endSON = 4012.5f;
        m->yrTranspiration = 0.3f;
        m->yrEvaporation = 0.2f;
        m->yrSoilEvap = 0.15f;
        m->yrRunoff = 0.05f;
        m->yrWaterLeached = 0.1f;
        m->yrIrrigation = 0.05f;
        m->yrPrecipitation = 0.7f;
        m->annualMeanTemp = 10.5f;
        // With cropMaturityTDD left at zero, the ratio column 54 stays 0.00 here.
        // StressMeansOfTheFirstCrop sets a maturity sum to get a value.
        m->cropTDD[1] = 500.0f;  // no maturity degree days
        facilityState.farmCH4 = 1234.4f;
        facilityState.annualCompostToFieldC = 100.0f;
        facilityState.annualLagoonToFieldC = 200.0f;
        facilityState.annualDigesterToFieldC = 300.0f;
        facilityState.annualCompostToFieldN = 1.0f;
        facilityState.annualLagoonToFieldN = 2.0f;
        facilityState.annualDigesterToFieldN = 3.0f;
        facilityState.annualRunoffInorganicN[1] = 4.0f;
        facilityState.annualRunoffInorganicN[4] = 5.0f;
        facilityState.annualCompostLeachNO3 = 1.0f;
        facilityState.annualRunoffOrganicN[1] = 7.0f;
    }

    // Wraps the long positional call so tests vary only the crop code, yield mode, pass, simulated
    // year, crop entry and no-drought pass count. The final argument 2 picks slot 2 of fluxNames.
    void Write(const char* code, int yieldMode = 0, int pass = 1, int simYear = 3, int entry = 2,
               int noDroughtPasses = 0) {
        m->WriteRegionalRows(1, 55.4f, code, 0, 0, 1234, "db", "scenario", entry, simYear, 2000, "", 1, 0, 0, 0,
                             noDroughtPasses, "CN", 0, yieldMode, pass, fluxNames, kYieldTable, 0, 2);
    }

    // Returns the cells of the flux table's last line, or an empty vector if the table has no
    // lines, so row.size() checks fail cleanly instead of indexing out of range.
    std::vector<std::string> LastFluxRow() {
        const std::vector<std::string> lines = Lines(drive.Read(kFluxTable));
        return lines.empty() ? std::vector<std::string>{} : Cells(lines.back());
    }

    char fluxNames[6 * 150];
};

TEST_F(RegionalRows, FluxRowHasSixtyOneColumnsFromTheYearAndTheFarm) {
    SetYear();
    Write("7");
    const std::vector<std::string> lines = Lines(drive.Read(kFluxTable));
    // The table keeps its two existing lines ("header", "units") and gains exactly one data row.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "header");

    const std::vector<std::string> row = Cells(lines[2]);
    ASSERT_EQ(row.size(), 62u);  // 61 columns, then the blank before the line end
    EXPECT_EQ(row[61], " ");
    struct Expect {
        int column;  // numbered from 1, as in the table's heading
        const char* value;
    };
    // Values expected from SetYear's inputs. Column 4 shows 55.4 rounded to 55, and column 12
    // shows endSOC. Column 43 shows 0.3 of transpiration written as 300, so water amounts appear
    // in the row times 1000.
    const Expect expected[] = {
        {1, "1234"},  {2, "7"},     {3, "Wheat"},  {4, "55"},    {5, "3"},      {6, "60"},    {7, "1000"},
        {11, "5000"}, {12, "30000"}, {13, "500"},  {14, "2000"},
        {15, "1499"},                                             // 500 + 2000 - 1000 - 1.25
        {16, "1000"}, {17, "7"},    {18, "0"},     {19, "0"},    {20, "2000"},  {21, "0"},    {22, "30"},
        {23, "0"},    {24, "650"},  {26, "600"},   {29, "1.25"}, {30, "2.500"}, {34, "123.00"},
        {35, "32.00"},                                            // NO3 + urea; the fall of soil N adds nothing
        {42, "12.50"}, {43, "300"}, {44, "200"},   {45, "50"},   {46, "100"},   {47, "50"},   {48, "700"},
        {49, "150"},                                              // 0.7 + 0.05 - (0.3 + 0.15 + 0.05 + 0.1)
        {50, "10.50"}, {51, "CN"},  {52, "0.00"},  {53, "0.00"}, {54, "0.00"},  {55, "1234"}, {56, "0"},
        {58, "10"},                                               // runoff inorganic N, all codes, and compost nitrate
        {59, "7"},    {60, "600"},  {61, "6"},
    };
    // Cells are compared after trimming because each one is padded to a fixed width. The layout
    // checks below pin down the padding itself.
    for (const Expect& e : expected) EXPECT_EQ(Trimmed(row[e.column - 1]), e.value) << "column " << e.column;

    EXPECT_TRUE(StartsWith(lines[2], "    1234 , 7        , Wheat       ,       55 ,            3 ,       60 , "))
        << lines[2];
    // Only the CH4 value has no blank before its comma.
    EXPECT_NE(lines[2].find(" ,     1.25,    2.500 , "), std::string::npos);
    // Columns 52 to 54 are the first crop's stress means, and they read 0.00 here because SetYear
    // leaves the stress sums at zero.
    EXPECT_NE(lines[2].find("   10.50 ,       CN ,     0.00 , "), std::string::npos);
}

TEST_F(RegionalRows, LeachedNitrogenTakesARiseOfSoilInorganicN) {
    struct Case {
        float iniSIN, endSIN;
        const char* leachN;
    };
    // Leached N is NO3 30 plus urea 2, giving 32. When soil inorganic N rises from 50 to 55, the
    // rise of 5 is added, giving 37. A fall or no change adds nothing.
    const Case cases[] = {{50.0f, 40.0f, "32.00"}, {50.0f, 55.0f, "37.00"}, {50.0f, 50.0f, "32.00"}};
    for (const Case& c : cases) {
        SetYear();
        m->iniSIN = c.iniSIN;
        m->endSIN = c.endSIN;
        // A code with underscores is split across columns 17 to 19 as 1, 5 and 3. The plain code
        // "7" in the first test fills them as 7, 0 and 0.
        Write("1_5_3");
        const std::vector<std::string> row = LastFluxRow();
        ASSERT_EQ(row.size(), 62u);
        EXPECT_EQ(Trimmed(row[34]), c.leachN) << c.iniSIN << " to " << c.endSIN;
        EXPECT_EQ(Trimmed(row[16]), "1");
        EXPECT_EQ(Trimmed(row[17]), "5");
        EXPECT_EQ(Trimmed(row[18]), "3");
    }
}

TEST_F(RegionalRows, StressMeansOfTheFirstCrop) {
    SetYear();
    m->cropStressDays[1] = 100.0f;
    m->cropYrWaterStressSum[1] = 80.0f;
    m->cropYrNStressSum[1] = 95.0f;
    m->cropMaturityTDD[1] = 2000.0f;
    Write("7");
    const std::vector<std::string> row = LastFluxRow();
    ASSERT_EQ(row.size(), 62u);
    // Each stress sum is divided by the stress days: 80/100 gives 0.80 and 95/100 gives 0.95.
    // Column 54 is cropTDD over cropMaturityTDD, so 500/2000 gives 0.25.
    EXPECT_EQ(Trimmed(row[51]), "0.80");
    EXPECT_EQ(Trimmed(row[52]), "0.95");
    EXPECT_EQ(Trimmed(row[53]), "0.25");
}

TEST_F(RegionalRows, YieldModeNamesThePassInTheYearColumn) {
    const struct {
        int pass;
        const char* text;
    } cases[] = {{1, "Dry         "}, {3, "Wet         "}, {6, "NoRain10days"}};
    for (const auto& c : cases) {
        // Yield mode is on with simulated year 2. Instead of the year number, column 5 shows a
        // 12-character name for the pass: pass 1 is Dry, pass 3 is Wet, and pass 6 is
        // NoRain10days.
        Write("7", 1, c.pass, 2);
        const std::vector<std::string> row = LastFluxRow();
        ASSERT_EQ(row.size(), 62u);
        EXPECT_EQ(row[4], std::string(" ") + c.text + " ");
    }
}

// The yield table needs an existing heading line because rows are appended to it.
TEST_F(RegionalRows, YieldTableGetsOneLinePerCellAndRainPairsOfTheIrrigatedRun) {
    drive.Write(kYieldTable, "heading");
    m->cropYrGrainC[1] = 2000.0f;
    Write("7", 1, 1, 2);
    m->cropYrGrainC[1] = 3000.0f;
    Write("7", 1, 2, 2);
    // Both passes land on one line: grain C 2000 is written as 5000 and 3000 as 7500, each
    // followed by a comma and a blank.
    EXPECT_EQ(drive.Read(kYieldTable), "heading\n    1234,     5000,     7500, ");

    m->yrPrecipitation = 0.7f;
    m->yrIrrigation = 0.05f;
    // With one no-drought pass, the pass-1 call adds precipitation 0.7 and irrigation 0.05 to the
    // line as 700 and 50, instead of another grain value.
    Write("7", 1, 1, 2, 2, 1);
    EXPECT_EQ(drive.Read(kYieldTable), "heading\n    1234,     5000,     7500,      700,       50, ");
}

// A yield line is written only in yield mode and only in simulated year 2. Here one call has yield
// mode off and the other has year 1, so the file is never created.
TEST_F(RegionalRows, NoYieldRowOutsideYieldModeOrItsSecondYear) {
    Write("7", 0, 1, 2);
    Write("7", 1, 1, 1);
    EXPECT_FALSE(vesk::platform::FileExists(kYieldTable));
}

// Each case must stop the run before any flux row is written, and must name the file and the rule
// it broke.
TEST_F(RegionalRows, RefusesMissingOrDamagedInputs) {
    struct Case {
        const char* cropCodes;  // nullptr: no file
        int entry;
        int fluxEntry;
        std::string message;
    };
    const std::string codes = kCropCodes;
    // A second name of 50 characters, one over the 49-character limit.
    const std::string longName = "2\nA\n" + std::string(50, 'x') + "\n";
    // Cases in order: no file at all; entry 4 past a count of 3; a count of 3 with only two names;
    // a name that is too long; a count of 150, which is outside 0 to 149; flux slot 6 past the six
    // slots; and slot 3, whose empty name opens the drive's root.
    const Case cases[] = {
        {nullptr, 2, 2, "Cannot open " + codes + ": No such file or directory"},
        {"3\nA\nB\nC\n", 4, 2, "Error in file " + codes + ": cropping system 4 is not among its 3 names"},
        {"3\nA\nB\n", 2, 2, "Error in file " + codes + ": cropping system name 3 is missing"},
        {longName.c_str(), 1, 2,
         "Error in file " + codes + ": cropping system name 2 is longer than 49 characters"},
        {"150\n", 1, 2, "Error in file " + codes + ": the number of cropping systems 150 is outside 0 to 149"},
        {"3\nA\nB\nC\n", 2, 6,
         "The regional flux table number 6 is outside the table of flux file names (0 to 5)"},
        {"3\nA\nB\nC\n", 2, 3, "Cannot open : Is a directory"},  // an empty name: the drive's root
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Each case starts with no crop code file, so one case's file cannot carry over into the
        // next.
        std::filesystem::remove(vesk::platform::ResolvePath(kCropCodes));
        if (c.cropCodes != nullptr) drive.Write(kCropCodes, c.cropCodes);
        EXPECT_THROW(m->WriteRegionalRows(1, 55.4f, "7", 0, 0, 1234, "db", "scenario", c.entry, 3, 2000, "", 1, 0,
                                          0, 0, 0, "CN", 0, 0, 1, fluxNames, kYieldTable, 0, c.fluxEntry),
                     ExitRequested);
        EXPECT_EQ(FatalMessage(), c.message);
    }
    // The flux table still has only its heading and units lines after every refused call.
    EXPECT_EQ(Lines(drive.Read(kFluxTable)).size(), 2u);  // nothing written for the cell
}

TEST_F(RegionalRows, MissingFluxTableFolderEndsTheRun) {
    // Slot 2 now points into a folder that does not exist, so opening the flux table for appending
    // fails and ends the run.
    std::strcpy(fluxNames + 300, "\\ManureVESK\\RESULT\\Record\\Region\\nowhere\\flux.csv");
    EXPECT_THROW(Write("7"), ExitRequested);
    EXPECT_EQ(FatalMessage(),
              "Cannot open \\ManureVESK\\RESULT\\Record\\Region\\nowhere\\flux.csv: No such file or directory");
}

// ---- Monte Carlo rows -------------------------------------------------------

class MonteCarloRows : public ResultRows {
protected:
    // The Monte Carlo folder must exist before a table in it can be created. With these values,
    // dSOC is 30000 - 29000 = 1000 and N leaching is 30 + 2 = 32.
    void SetUp() override {
        ResultRows::SetUp();
        vesk::platform::MakeDirectories("\\ManureVESK\\RESULT\\Record\\MonteCarlo");
        m->endSOC = 30000.0f;
        m->iniSOC = 29000.0f;
        m->yrCH4 = 1.25f;
        m->yrN2O = 2.5f;
        m->yrNO = 0.5f;
        m->yrN2 = 3.0f;
        m->yrNH3 = 10.0f;
        m->yrNO3Leached = 30.0f;
        m->yrUreaLeached = 2.0f;
    }
};

TEST_F(MonteCarloRows, GridSamplesNumberTheirRowsUnderOneHeading) {
    // Each sample's combination file has two lines: four sampled values (SOC, clay, pH, density)
    // and then four whole numbers. In the row, each whole number is printed just before its value.
    drive.Write("\\ManureVESK\\RESULT\\Inter\\Combination_1", "0.0234 0.31 6.5 1.35\n3 5 2 7\n");
    drive.Write("\\ManureVESK\\RESULT\\Inter\\Combination_2", "0.0100 0.20 7.25 1.10\n1 2 8 4\n");
    // With runType 0, rows go to the grid table titled with the crop code and grid number. The
    // site tests use runType 101 and up.
    m->runType = 0;
    m->WriteMonteCarloRow(1, 17, "0");
    m->WriteMonteCarloRow(2, 17, "0");
    // The grid table has three heading lines and then one row per sample, numbered from the sample
    // argument. The first value 0.0234 is printed to three places as 0.023.
    EXPECT_EQ(drive.Read(kGridTable),
              "Result of Monte Carlo test for crop 0 in grid 17\n"
              "No.       dSOC        CH4         N2O         NO         N2         NH3        N_leaching          "
              "Combination of soil parameters\n"
              "          kg C/ha     kg C/ha     kg N/ha     kg N/ha    kg N/ha    kg N/ha    kg N/ha/yr          "
              "SOC       Clay      pH        Density\n"
              "     1,   1000.00,      1.25,      2.50,      0.50,      3.00,     10.00,       32.00,             "
              "3, 0.023, 5,  0.31, 2,  6.50, 7,  1.35\n"
              "     2,   1000.00,      1.25,      2.50,      0.50,      3.00,     10.00,       32.00,             "
              "1, 0.010, 2,  0.20, 8,  7.25, 4,  1.10\n");
}

// A run over several cells numbers every cell's samples from 1: each cell
// adds its block and the earlier cells' rows stay; so do a sample's later
// years and fields. The first cell's first sample again starts a new run.
TEST_F(MonteCarloRows, GridTableKeepsTheRowsOfEveryCellOfTheRun) {
    drive.Write("\\ManureVESK\\RESULT\\Inter\\Combination_1", "0.0234 0.31 6.5 1.35\n3 5 2 7\n");
    drive.Write("\\ManureVESK\\RESULT\\Inter\\Combination_2", "0.0100 0.20 7.25 1.10\n1 2 8 4\n");
    m->runType = 0;
    // Collects every title line, which shows how many times the table's heading was started.
    auto headings = [this] {
        std::vector<std::string> found;
        std::istringstream in(drive.Read(kGridTable));
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("Result of Monte Carlo test", 0) == 0) found.push_back(line);
        }
        return found;
    };
    // Counts newline characters, so heading lines and data rows are counted alike.
    auto rows = [this] {
        const std::string table = drive.Read(kGridTable);
        return std::count(table.begin(), table.end(), '\n');
    };
    for (int grid : {17, 18, 19}) {
        for (int sample : {1, 2}) {
            for (int year : {1, 2}) {
                m->year = year;
                for (int field : {1, 2}) m->WriteMonteCarloRow(sample, grid, "0", field);
            }
        }
    }
    EXPECT_EQ(headings(), (std::vector<std::string>{"Result of Monte Carlo test for crop 0 in grid 17",
                                                    "Result of Monte Carlo test for crop 0 in grid 18",
                                                    "Result of Monte Carlo test for crop 0 in grid 19"}));
    EXPECT_EQ(rows(), 3 * (3 + 2 * 2 * 2));  // per cell: the heading and 2 samples x 2 years x 2 fields

    // A new run over the first cell starts the table anew.
    m->year = 1;
    // Sample 1 in grid 17 for year 1 is the call that starts a run, so the table is rewritten with
    // one heading and this single row.
    m->WriteMonteCarloRow(1, 17, "0");
    EXPECT_EQ(headings(), std::vector<std::string>{"Result of Monte Carlo test for crop 0 in grid 17"});
    EXPECT_EQ(rows(), 3 + 1);
}

TEST_F(MonteCarloRows, GridSampleRefusesAMissingOrShortCombination) {
    m->runType = 0;
    // No Combination_3 file exists for sample 3. This message has "Can not" and a trailing period,
    // unlike the other open errors.
    EXPECT_THROW(m->WriteMonteCarloRow(3, 17, "0"), ExitRequested);
    EXPECT_EQ(FatalMessage(), "Can not open \\ManureVESK\\RESULT\\Inter\\Combination_3: No such file or directory.");

    // A first line of three values instead of four is refused before any row is written.
    drive.Write("\\ManureVESK\\RESULT\\Inter\\Combination_4", "0.01 0.2 7\n");
    EXPECT_THROW(m->WriteMonteCarloRow(4, 17, "0"), ExitRequested);
    EXPECT_EQ(FatalMessage(), "Error in file \\ManureVESK\\RESULT\\Inter\\Combination_4: line 1 needs four sampled "
                              "values (SOC, clay, pH, density)");
    EXPECT_FALSE(vesk::platform::FileExists(kGridTable));
}

TEST_F(MonteCarloRows, SiteSeriesHasOneHeadingAndARowPerSampleAndYear) {
    // The site sample file lists how many parameters vary, then one line per parameter (its number
    // and sampled value), then the first and last day of the accumulation window.
    drive.Write(kSiteSample, "2\n1 0.5\n12 -0.1\n1 365\n");
    facilityState.annualIntakeC = 5000.0f;
    facilityState.annualHouseCO2 = 100.0f;
    facilityState.annualAnimalCO2 = 900.0f;
    facilityState.annualDigesterNH3 = 4.0f;
    // Three samples over two years, each sample with its own runType from 101 to 103, all written
    // to the site table.
    for (int sample = 1; sample <= 3; ++sample) {
        for (int year = 1; year <= 2; ++year) {
            m->runType = 100 + sample;
            m->year = year;
            m->WriteMonteCarloRow(sample, 0, "");
        }
    }
    const std::vector<std::string> lines = Lines(drive.Read(kSiteTable));
    // Ten lines: the title, a group line, the column names, the units, and six data rows.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[0], "Results of Monte Carlo test");
    // The group line puts "Output parameters" over the output columns and "Variation of input
    // parameters" over the last five.
    EXPECT_EQ(lines[1], ",,Output parameters" + std::string(32, ',') + "Variation of input parameters,,,,");
    EXPECT_TRUE(StartsWith(lines[2], "No.  ,  Year , Intake-C  , Intake-N  , Barn-CO2  , ")) << lines[2];
    EXPECT_TRUE(EndsWith(lines[2], ", Digester-NH3, Grain-C   , Shoot-C   , Root-C    , CutBiomassC, GrazedBiomassC, "
                                   "dSOC      , Field-CH4 , Field-N2O , Field-NO  , Field-N2  , Field-NH3 , "
                                   "Field-N-leach, Field-N-runoff, Field_runoff, Temp      , SOC       , None      , "
                                   "None      , None      "))
        << lines[2];
    EXPECT_TRUE(StartsWith(lines[3], "No.  ,  Year , kgC       , kgN       , kgC       , ")) << lines[3];
    const std::string blank(10, ' ');
    EXPECT_TRUE(EndsWith(lines[3], "kgN       , kgN       , " + blank + ", " + blank + ", " + blank + ", " + blank +
                                       ", kgC/ha    , kgC/ha    , kgC/ha    , kgC/ha    , kgC/ha    , kgC/ha    , "
                                       "kgC/ha    , kgN/ha    , kgN/ha    , kgN/ha    , kgN/ha    , kgN/ha    , "
                                       "kgN/ha    , mm        , " +
                                       blank + ", " + blank + ", " + blank + ", " + blank + ", " + blank))
        << lines[3];
    EXPECT_EQ(Cells(lines[2]).size(), 39u);
    EXPECT_EQ(Cells(lines[3]).size(), 39u);

    // Sample and year numbers are right-aligned, 5 and 7 characters wide, and the year alternates
    // 1, 2 within each sample.
    const char* const numbers[] = {"    1", "    1", "    2", "    2", "    3", "    3"};
    for (int r = 0; r < 6; ++r) {
        const std::vector<std::string> row = Cells(lines[4 + r]);
        ASSERT_EQ(row.size(), 39u) << r;
        EXPECT_EQ(row[0], numbers[r]);
        EXPECT_EQ(row[1], r % 2 == 0 ? "      1" : "      2");
    }
    const std::vector<std::string> row = Cells(lines[4]);
    EXPECT_EQ(row[2], "    5000.00");
    // House CO2 100 plus animal CO2 900.
    EXPECT_EQ(row[4], "    1000.00");   // house CO2 with the animals' respiration
    EXPECT_EQ(row[19], "       4.00");  // digester NH3
    EXPECT_EQ(row[25], "    1000.00");  // dSOC
    EXPECT_EQ(row[31], "      32.00");  // N leached
    // Columns 35 and 36 hold the two sampled values 0.5 and -0.1, in the order the file lists
    // them. Unused parameter columns show 0.00.
    EXPECT_EQ(row[34], "       0.50");
    EXPECT_EQ(row[35], "      -0.10");
    EXPECT_EQ(row[36], "       0.00");
    EXPECT_EQ(row[38], "       0.00");
}

TEST_F(MonteCarloRows, SiteRowSumsTheCropsOfTheYearOnly) {
    // No varied parameters, and a window from day 1 to day 365.
    drive.Write(kSiteSample, "0\n1 365\n");
    m->runType = 101;
    m->cropYrGrainC[1] = 100.0f;
    m->cropYrGrainC[2] = 50.0f;
    m->cropYrLeafC[1] = 10.0f;
    m->cropYrStemC[2] = 5.0f;
    m->cropYrRootC[1] = 7.0f;
    m->cropYrFruitCut[1] = 1.0f;
    m->cropYrRootCut[2] = 2.0f;
    m->cropYrGrazedShootC[2] = 3.0f;
    m->yrIONRunoff = 0.75f;
    m->yrRunoff = 0.0425f;
    struct Case {
        int cropCount;
        const char* grain;
        const char* shoot;
        const char* cut;
        const char* grazed;
    };
    // Sums run over crops 1 to cropCount only. With no crops every sum is 0. With one crop, grain
    // is 100, shoot is leaf 10, and cut is fruit cut 1. With two crops, grain is 100 + 50, shoot
    // is 10 + stem 5, cut is 1 + 2, and grazed is 3.
    const Case cases[] = {{0, "       0.00", "       0.00", "       0.00", "       0.00"},
                          {1, "     100.00", "      10.00", "       1.00", "       0.00"},
                          {2, "     150.00", "      15.00", "       3.00", "       3.00"}};
    // The same sample and year are written three times. Only the last row is read, after cropCount
    // is changed each time.
    for (const Case& c : cases) {
        m->cropCount = c.cropCount;
        m->WriteMonteCarloRow(1, 0, "");
        const std::vector<std::string> row = Cells(Lines(drive.Read(kSiteTable)).back());
        ASSERT_EQ(row.size(), 39u);
        EXPECT_EQ(row[20], c.grain) << c.cropCount;
        EXPECT_EQ(row[21], c.shoot) << c.cropCount;
        EXPECT_EQ(row[23], c.cut) << c.cropCount;
        EXPECT_EQ(row[24], c.grazed) << c.cropCount;
        EXPECT_EQ(row[32], "       0.75");
        // Runoff 0.0425 is written as 42.50, the same times-1000 scaling as the water columns of
        // the flux row.
        EXPECT_EQ(row[33], "      42.50");
        EXPECT_EQ(row[34], "       0.00");  // no parameter varied
    }
}

TEST_F(MonteCarloRows, SiteSampleFileIsChecked) {
    const std::string path = kSiteSample;
    struct Case {
        const char* contents;  // nullptr: no file
        std::string message;
    };
    // The cases check, in order: the missing file; a parameter line absent; a count above 5; a
    // parameter number above 53; a value that is not a number; a parameter number that is not
    // whole; a window whose start is after its end; a window start that is absent; and an empty
    // file.
    const Case cases[] = {
        {nullptr, "Cannot open " + path + ": No such file or directory"},
        {"3\n1 0.5\n", "Error in file " + path + ": parameter line 2: the parameter number is missing or not a whole number"},
        {"6\n", "Error in file " + path + ": the number of varied parameters 6 is outside 0 to 5"},
        {"1\n54 0.1\n1 365\n", "Error in file " + path + ": parameter number 54 is outside 0 to 53"},
        {"1\n3 nan\n1 365\n", "Error in file " + path + ": parameter line 1: the sampled value is missing or not a number"},
        {"1\n3.5 0.1\n1 365\n", "Error in file " + path + ": parameter line 1: the parameter number is missing or not a whole number"},
        {"0\n200 100\n", "Error in file " + path + ": the accumulation window 200 to 100 is not a span of days 1 to 365"},
        {"0\n", "Error in file " + path + ": the first day of the accumulation window is missing or not a whole number"},
        {"", "Error in file " + path + ": the number of parameters is missing or not a whole number"},
    };
    m->runType = 101;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The sample file is removed before each case, so a case with nullptr really has no file.
        std::filesystem::remove(vesk::platform::ResolvePath(kSiteSample));
        if (c.contents != nullptr) drive.Write(kSiteSample, c.contents);
        EXPECT_THROW(m->WriteMonteCarloRow(1, 0, ""), ExitRequested);
        EXPECT_EQ(FatalMessage(), c.message);
    }
}

TEST_F(MonteCarloRows, FeedlotParametersHaveTheirColumnsAndLaterFieldsAppend) {
    // Parameters 48 and 53 are varied. Their columns are named Heads and Remov in place of the
    // first two None headings.
    drive.Write(kSiteSample, "2\n48 0.25\n53 -0.5\n1 365\n");
    m->runType = 101;
    // Year 1 of sample 1 for both fields of a farm, then year 2.
    for (int year = 1; year <= 2; ++year) {
        for (int field = 1; field <= 2; ++field) {
            m->year = year;
            m->WriteMonteCarloRow(1, 0, "", field);
        }
    }
    const std::vector<std::string> lines = Lines(drive.Read(kSiteTable));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(EndsWith(lines[2], ", Heads     , Remov     , None      , None      , None      ")) << lines[2];
    for (int r = 4; r < 8; ++r) {
        const std::vector<std::string> row = Cells(lines[r]);
        ASSERT_EQ(row.size(), 39u);
        EXPECT_EQ(row[1], r < 6 ? "      1" : "      2");
        EXPECT_EQ(row[34], "       0.25");
        EXPECT_EQ(row[35], "      -0.50");
    }
}

TEST_F(MonteCarloRows, TableThatCannotBeOpenedEndsTheRun) {
    std::filesystem::remove_all(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\Record\\MonteCarlo"));
    drive.Write(kSiteSample, "0\n1 365\n");
    m->runType = 101;
    // Year 2 is set, yet the failure is still reported as a failed create of the site table inside
    // the removed folder.
    m->year = 2;
    EXPECT_THROW(m->WriteMonteCarloRow(1, 0, ""), ExitRequested);
    EXPECT_EQ(FatalMessage(), std::string("Cannot create ") + kSiteTable + ": No such file or directory");
}

// ---- Batch rows -------------------------------------------------------------

class BatchRows : public ResultRows {
protected:
    void SetUp() override {
        ResultRows::SetUp();
        // The batch folder must exist, because the tests read the batch table back from it.
        vesk::platform::MakeDirectories("\\ManureVESK\\RESULT\\Record\\Batch");
    }
};

// One case, one crop, three years: the table is started once and then gains a row each year.
TEST_F(BatchRows, OneCaseOverThreeYearsGivesOneHeadingAndThreeRows) {
    m->cropCount = 1;
    m->cropYrGrainC[1] = 1000.0f;
    m->cropYrLeafC[1] = 500.0f;
    m->cropYrStemC[1] = 300.0f;  // not in the "Shoot" column
    m->cropYrRootC[1] = 250.0f;
    m->endSOC = 100.0f;
    m->iniSOC = 120.0f;
    m->yrNO3Leached = 3.0f;
    m->yrUreaLeached = 0.5f;
    m->yrPrecipitation = 0.7f;
    m->yrMeanTemp = 10.5f;
    facilityState.annualIntakeN = 42.0f;
    for (int year = 1; year <= 3; ++year) {
        m->year = year;
        m->WriteBatchSummaryRow(1, m->siteName);
    }
    const std::vector<std::string> lines = Lines(drive.Read(kBatchTable));
    // The title, the column names, the units, and three yearly rows, each with 41 cells.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Results of a batch run");
    EXPECT_TRUE(StartsWith(lines[1], "File ,  Year , Intake-C  , Intake-N  , ")) << lines[1];
    EXPECT_TRUE(EndsWith(lines[1], ", Digester-NH3, Grain1-C  , Shoot1-C  , Root1-C   , Grain2-C  , Shoot2-C  , "
                                   "Root2-C   , Grain3-C  , Shoot3-C  , Root3-C   , CutBiomassC, GrazedBiomassC, "
                                   "dSOC      , Field-CH4 , Field-N2O , Field-NO  , Field-N2  , Field-NH3 , "
                                   "Field-N-leach, " + Padded("Site_name", 40) + ", Rainfall  , AveT      "))
        << lines[1];
    EXPECT_TRUE(StartsWith(lines[2], "File ,  Year , kgC       , kgN       , ")) << lines[2];
    EXPECT_TRUE(EndsWith(lines[2], "kgN/ha    , " + Padded("Site_name", 40) + ", mm        , Degree_C  ")) << lines[2];
    const std::vector<std::string> units = Cells(lines[2]);
    ASSERT_EQ(units.size(), 41u);
    // Exactly 13 per-hectare carbon columns and 5 per-hectare nitrogen columns appear among the
    // units.
    EXPECT_EQ(std::count(units.begin(), units.end(), " kgC/ha    "), 13);
    EXPECT_EQ(std::count(units.begin(), units.end(), " kgN/ha    "), 5);

    for (int r = 0; r < 3; ++r) {
        const std::vector<std::string> row = Cells(lines[3 + r]);
        ASSERT_EQ(row.size(), 41u);
        EXPECT_EQ(row[0], "    1");
        EXPECT_EQ(row[1], "      " + std::to_string(r + 1));
    }
    // The row begins with case 1, year 1, intake C of 0.00 because SetUp reset facilityState, and
    // then intake N of 42.00.
    EXPECT_TRUE(StartsWith(lines[3], "    1,      1,       0.00,      42.00,       0.00, ")) << lines[3];
    const std::vector<std::string> row = Cells(lines[3]);
    EXPECT_EQ(row[3], "      42.00");
    EXPECT_EQ(row[20], "    1000.00");
    EXPECT_EQ(row[21], "     500.00");
    EXPECT_EQ(row[22], "     250.00");
    // dSOC is endSOC 100 minus iniSOC 120, which gives -20. Column 38 shows leaching as NO3 3 plus
    // urea 0.5.
    EXPECT_EQ(row[31], "     -20.00");
    EXPECT_EQ(row[37], "       3.50");
    // The site name is padded to the same 40-character width as its heading, and rainfall 0.7 is
    // written as 700.
    EXPECT_EQ(row[38], " Seattle                                 ");
    EXPECT_EQ(row[39], "     700.00");
    EXPECT_EQ(row[40], "      10.50");
}

TEST_F(BatchRows, LaterCasesAppendUnderTheFirstCasesHeading) {
    // Case 2 in year 1 does not restart the table: its row goes under case 1's heading, giving 3
    // heading lines and 2 rows.
    m->WriteBatchSummaryRow(1, m->siteName);
    m->WriteBatchSummaryRow(2, m->siteName);
    const std::vector<std::string> lines = Lines(drive.Read(kBatchTable));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Cells(lines[3])[0], "    1");
    EXPECT_EQ(Cells(lines[4])[0], "    2");
}

TEST_F(BatchRows, EveryFieldOfAFarmKeepsItsRows) {
    // A case of two fields over two years: field 2's year 1 must not start the table anew.
    for (int field = 1; field <= 2; ++field) {
        for (int year = 1; year <= 2; ++year) {
            m->year = year;
            m->WriteBatchSummaryRow(1, m->siteName, field);
        }
    }
    const std::vector<std::string> lines = Lines(drive.Read(kBatchTable));
    // Three heading lines and then four rows, with the year alternating 1, 2 for field 1 and again
    // for field 2.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "Results of a batch run");
    for (int r = 3; r < 7; ++r) EXPECT_EQ(Cells(lines[r])[1], (r % 2 == 1) ? "      1" : "      2") << r;
}

TEST_F(BatchRows, TableThatCannotBeOpenedEndsTheRun) {
    std::filesystem::remove_all(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\Record\\Batch"));
    m->year = 2;
    // With the batch folder removed, the write reports a create failure and ends the run.
    EXPECT_THROW(m->WriteBatchSummaryRow(1, m->siteName), ExitRequested);
    EXPECT_EQ(FatalMessage(), std::string("Cannot create ") + kBatchTable + ": No such file or directory");
}

}  // namespace

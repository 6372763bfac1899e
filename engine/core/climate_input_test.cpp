/*
 * Tests modelClass's climate readers against files written into a TestDrive. ReadClimateFileNames
 * reads the year's name file clim-<year> and must run before ReadAnnualClimate, which opens the
 * annual file it named. The fixture's SetUp makes a fresh model at year 1, and case loops call it
 * again for each case. The drive is not reset, so files and messages from earlier steps stay. A
 * fatal error surfaces as an ExitRequested exception, and its last recorded message is compared
 * word for word. AnnualFile writes a valid annual file, and tests edit its text to build faulty
 * input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// Expected messages are built from these paths, so they must match the paths the readers form from
// the result root, including the backslashes.
constexpr const char* kInputs = "\\ManureVESK\\RESULT\\INPUTS\\";
// The multi-year CO2 table the reader opens when the annual file's yearly increase is negative.
constexpr const char* kTable = "\\ManureVESK\\RESULT\\Inter\\MultiYear_AirCO2.txt";

// For example, Input("wx.yr") is the INPUTS path of wx.yr, as the readers form it for a named
// file.
std::string Input(const std::string& name) { return kInputs + name; }

// An annual climate file: twelve monthly means 1..12, then the year's values.
std::string AnnualFile(float co2, float increase, const char* type = "5", float meanTemp = 11.3f) {
    std::string text;
    for (int mth = 1; mth <= 12; ++mth) text += std::to_string(mth) + (mth < 12 ? "\t" : "\n");
    char tail[200];
    std::snprintf(tail, sizeof tail, "%.2f\n122.52\n0.500\n0.06\n%.2f\n%.2f\n%s\n", meanTemp, co2, increase, type);
    return text + tail;
}

// The text with line `line` (from 1) left empty.
std::string EmptiedLine(std::string text, int line) {
    std::size_t start = 0;
    // Moves start past line-1 newlines, to the first character of the chosen line. The text must
    // hold at least that many lines.
    for (int k = 1; k < line; ++k) start = text.find('\n', start) + 1;
    // Only the line's characters are erased and its newline is kept. The line still counts but is
    // empty, which the annual reader reports as a missing value on that line.
    return text.erase(start, text.find('\n', start) - start);
}

class ClimateInput : public ::testing::Test {
protected:
    // Called again inside case loops, so every case starts from a fresh model at year 1 while the
    // drive's files stay.
    void SetUp() override {
        m = std::make_unique<modelClass>();
        m->year = 1;
    }

    // Writes "clim-<year>" naming one pair of files and the annual file itself.
    void WriteYear(int year, const std::string& annual) {
        // Both names go on one line. The readers take whitespace-separated words, and the empty
        // day file only has to exist, because the name reader tries to open it.
        drive.Write(Input("clim-" + std::to_string(year)), "wx.day wx.yr\n");
        drive.Write(Input("wx.day"), "");
        drive.Write(Input("wx.yr"), annual);
    }

    // The files a name file names must exist; their contents do not matter here.
    void Lay(std::initializer_list<const char*> names) {
        // Writes each named file empty, since the name reader refuses a name whose file cannot be
        // opened.
        for (const char* name : names) drive.Write(Input(name), "");
    }

    // Yield flag 0 and pass 1 make the annual reader use slot 0. The return value is the file's
    // climate-data type.
    int ReadYear(int regionFlag = 0) {
        m->ReadClimateFileNames(0);
        return m->ReadAnnualClimate(regionFlag, 1, 0);
    }

    template <class F>
    std::string FatalMessage(F read) {
        EXPECT_THROW(read(), ExitRequested);
        const auto& shown = drive.messages().Messages();
        return shown.empty() ? std::string() : shown.back().text;
    }

    TestDrive drive;
    std::unique_ptr<modelClass> m;
};

TEST_F(ClimateInput, ReadsTheYearsTwoNames) {
    // Year 3 makes the reader open clim-3. Names on separate lines read the same as names on one
    // line.
    m->year = 3;
    drive.Write(Input("clim-3"), "seattle_2014.day\nseattle_2014.yr\n");
    Lay({"seattle_2014.day", "seattle_2014.yr"});
    EXPECT_EQ(m->ReadClimateFileNames(0), 0);
    EXPECT_STREQ(m->dailyClimateFileName[0], "seattle_2014.day");
    EXPECT_STREQ(m->annualClimateFileName[0], "seattle_2014.yr");
    // Outside a yield prediction's second year only slot 0 is filled.
    EXPECT_STREQ(m->dailyClimateFileName[1], "");
}

TEST_F(ClimateInput, YieldPredictionReadsThreeYearsInItsSecondYearOnly) {
    const std::string names = "dry.day mid.day wet.day\ndry.yr mid.yr wet.yr\n";
    drive.Write(Input("clim-2"), names);
    Lay({"dry.day", "mid.day", "wet.day", "dry.yr", "mid.yr", "wet.yr"});
    m->year = 2;
    // Yield flag 1 in year 2 reads three daily names, then three annual names, into slots 1 to 3.
    m->ReadClimateFileNames(1);
    EXPECT_STREQ(m->dailyClimateFileName[1], "dry.day");
    EXPECT_STREQ(m->dailyClimateFileName[2], "mid.day");
    EXPECT_STREQ(m->dailyClimateFileName[3], "wet.day");
    EXPECT_STREQ(m->annualClimateFileName[1], "dry.yr");
    EXPECT_STREQ(m->annualClimateFileName[2], "mid.yr");
    EXPECT_STREQ(m->annualClimateFileName[3], "wet.yr");
    EXPECT_STREQ(m->dailyClimateFileName[0], "");

    // With the same six names at year 1, only the first two words are read, so the annual name
    // becomes "mid.day".
    drive.Write(Input("clim-1"), names);
    auto other = std::make_unique<modelClass>();
    other->year = 1;
    other->ReadClimateFileNames(1);
    EXPECT_STREQ(other->dailyClimateFileName[0], "dry.day");
    EXPECT_STREQ(other->annualClimateFileName[0], "mid.day");
}

TEST_F(ClimateInput, YieldPredictionPassesPickTheirYear) {
    drive.Write(Input("clim-2"), "dry.day mid.day wet.day dry.yr mid.yr wet.yr\n");
    Lay({"dry.day", "mid.day", "wet.day"});
    // Each annual file has its own CO2, so airCO2 shows which slot a pass read.
    drive.Write(Input("dry.yr"), AnnualFile(350, 0));
    drive.Write(Input("mid.yr"), AnnualFile(360, 0));
    drive.Write(Input("wet.yr"), AnnualFile(370, 0));
    struct Case {
        int pass;
        float co2;
    };
    // Passes 1 to 3 read slot 1 to 3. Any other pass, such as 4 or 9, falls to slot 2, the mid
    // year.
    const Case cases[] = {{1, 350}, {2, 360}, {3, 370}, {4, 360}, {9, 360}};
    for (const Case& c : cases) {
        SetUp();
        m->year = 2;
        m->ReadClimateFileNames(1);
        m->ReadAnnualClimate(0, c.pass, 1);
        EXPECT_FLOAT_EQ(m->airCO2, c.co2) << "pass " << c.pass;
    }
}

TEST_F(ClimateInput, ReadsTheAnnualValues) {
    WriteYear(1, AnnualFile(393.8f, 2.1f));
    EXPECT_EQ(ReadYear(), 5);
    for (int mth = 1; mth <= 12; ++mth) EXPECT_FLOAT_EQ(m->monthlyMeanTemp[mth], mth);
    EXPECT_FLOAT_EQ(m->annualMeanTemp, 11.3f);
    EXPECT_FLOAT_EQ(m->rainNConcentration, 0.5f);
    EXPECT_FLOAT_EQ(m->airNH3, 0.06f);
    EXPECT_FLOAT_EQ(m->airCO2, 393.8f);
    EXPECT_FLOAT_EQ(m->co2IncreaseRate, 2.1f);
    // 1 + 0.4 ln(393.8 / 350)
    EXPECT_NEAR(m->co2Factor, 1.047164f, 1e-6);
}

TEST_F(ClimateInput, CO2GrowsByTheYearlyIncrease) {
    struct Case {
        int year;
        int regionFlag;
        float co2;
        float increase;
        float expectedCO2;
        float expectedFactor;
    };
    const Case cases[] = {
        {1, 0, 350, 0, 350, 1.0f},
        {1, 0, 700, 0, 700, 1.2772589f},   // 1 + 0.4 ln 2
        {5, 0, 370, 2, 378, 1.0307844f},   // 370 + 4 x 2
        {5, 1, 370, 2, 370, 1.0222279f},   // regional runs hold the file's CO2
        {1, 0, 370, 2, 370, 1.0222279f},
    };
    for (const Case& c : cases) {
        SetUp();
        m->year = c.year;
        // Each case writes its own clim-<year>, because the name file is chosen by the model's
        // year.
        WriteYear(c.year, AnnualFile(c.co2, c.increase));
        ReadYear(c.regionFlag);
        SCOPED_TRACE(testing::Message() << "year " << c.year << " region " << c.regionFlag);
        EXPECT_FLOAT_EQ(m->airCO2, c.expectedCO2);
        EXPECT_NEAR(m->co2Factor, c.expectedFactor, 1e-6);
        // Only a regional run zeroes the stored rate. The other cases keep the file's increase.
        if (c.regionFlag == 1) {
            EXPECT_EQ(m->co2IncreaseRate, 0.0f);
        }
    }
}

TEST_F(ClimateInput, ANegativeIncreaseTakesTheYearFromTheMultiYearTable) {
    // The annual file's 350 is ignored once the increase is negative. Year n takes the CO2 of the
    // entry whose year is n.
    drive.Write(kTable, "3\n1 380.5\n2 390\n3 700\n");
    const float expected[] = {0, 380.5f, 390.0f, 700.0f};
    for (int year = 1; year <= 3; ++year) {
        SetUp();
        m->year = year;
        WriteYear(year, AnnualFile(350, -1));
        ReadYear();
        EXPECT_FLOAT_EQ(m->airCO2, expected[year]) << year;
    }
    // The last read was year 3, with 700 ppm: 1 + 0.4 ln(700/350) = 1 + 0.4 ln 2.
    EXPECT_NEAR(m->co2Factor, 1.2772589f, 1e-6);

    SetUp();
    m->year = 4;
    WriteYear(4, AnnualFile(350, -1));
    // Year 4 is absent, so the message lists the lowest and highest years seen, 1 to 3.
    EXPECT_EQ(FatalMessage([&] { ReadYear(); }),
              std::string("File MultiYear_AirCO2 is not correctly prepared: ") + kTable +
                  " has no entry for year 4 (years are counted from 1 for the run's first year; the table holds "
                  "years 1 to 3)");
}

TEST_F(ClimateInput, AnEmptyOrBrokenMultiYearTableEndsTheRun) {
    // No program writes the table: the message says which value of which
    // file asked for it and what it must hold.
    WriteYear(1, AnnualFile(350, -99.9f));
    EXPECT_EQ(FatalMessage([&] { ReadYear(); }),
              std::string("Cannot open ") + kTable + ": it is read because the yearly CO2 increase in " +
                  Input("wx.yr") +
                  ", line 7, is -99.9, and a negative increase takes each year's air CO2 from this table: the number "
                  "of entries, then one pair \"year CO2\" (CO2 in ppm) per simulated year, the year counted from 1 "
                  "for the run's first year, not the calendar year.");

    m->year = 2;
    WriteYear(2, AnnualFile(350, -2));
    // The table claims 3 entries. Entry 1 is year 1, not 2, so reading goes on and finds no year
    // for entry 2.
    drive.Write(kTable, "3\n1 380\n");
    EXPECT_EQ(FatalMessage([&] { ReadYear(); }),
              std::string("Error in file ") + kTable + ": the year of entry 2 of 3 is missing");

    // A Monte Carlo sample's CO2 under which the crops' CO2 factor is 0 or
    // negative.
    m->year = 1;
    m->runType = 101;
    m->mcDeviation[3] = -0.5f;
    WriteYear(1, AnnualFile(350, -2));
    // The table's 50 ppm is inside 30 to 2000 and is taken. The sample then halves it to 25, and
    // the floor check after scaling refuses it, naming the table as the source.
    drive.Write(kTable, "1\n1 50\n");
    EXPECT_EQ(FatalMessage([&] { ReadYear(); }),
              std::string("Error in file ") + kTable +
                  ": the air CO2 of year 1 is 25.000000 ppm; it must be at least 30 ppm, where the crops' CO2 "
                  "factor is still above 0");
}

// The table's CO2 is held to the range of the annual file's (a table value
// of 99999999 ppm ran to the end); a table without the year says which year
// it looked for in which file, and what the table holds.
TEST_F(ClimateInput, MultiYearTableValuesAndYearsAreChecked) {
    const std::string prepared = std::string("File MultiYear_AirCO2 is not correctly prepared: ") + kTable;
    auto outside = [](int line, int year, const char* value) {
        return std::string("Error in file ") + kTable + ", line " + std::to_string(line) + ": the air CO2 of year " +
               std::to_string(year) + " is " + value +
               "; it must be a number from 30 to 2000 ppm, as the annual climate file's";
    };
    struct Case {
        int year;
        const char* table;
        float co2;            // taken, when `refused` is empty
        std::string refused;  // the message that ends the run
    };
    // Both ends of 30 to 2000 are accepted. The refused value is shown as written: "nan" and
    // "1e40" are not finite numbers for a float, and they are read back from where the value
    // started.
    const Case cases[] = {
        {2, "2\n1 380\n2 30\n", 30.0f, ""},
        {2, "2\n1 380\n2 2000\n", 2000.0f, ""},
        {2, "2\n1 380\n2 29.9\n", 0, outside(3, 2, "29.9")},
        {1, "1\n1 20\n", 0, outside(2, 1, "20")},
        {2, "2\n1 380\n2 2000.1\n", 0, outside(3, 2, "2000.1")},
        {2, "2\n1 380\n2 99999999\n", 0, outside(3, 2, "99999999")},
        {2, "2\n1 380\n2 nan\n", 0, outside(3, 2, "nan")},
        {2, "2\n1 380\n2 1e40\n", 0, outside(3, 2, "1e40")},
        // An entry before the year's is checked as it is read.
        {2, "2\n1 -5\n2 380\n", 0, outside(2, 1, "-5")},
        {1, "0\n", 0, prepared + " has no entry for year 1 (its number of entries is 0)"},
        {3, "2\n1 380\n2 390\n", 0,
         prepared + " has no entry for year 3 (years are counted from 1 for the run's first year; the table "
                    "holds years 1 to 2)"},
        {1, "3\n2001 370\n2002 372\n2003 374\n", 0,
         prepared + " has no entry for year 1 (years are counted from 1 for the run's first year; the table "
                    "holds years 2001 to 2003)"},
        {2, "1\n1 380\n", 0,
         prepared + " has no entry for year 2 (years are counted from 1 for the run's first year; the table "
                    "holds year 1 only)"},
    };
    for (const Case& c : cases) {
        SetUp();
        // Starts each case with no messages left over from the ones before.
        drive.messages().Clear();
        m->year = c.year;
        // The negative increase makes every case read the table.
        WriteYear(c.year, AnnualFile(350, -99.9f));
        drive.Write(kTable, c.table);
        SCOPED_TRACE(c.table);
        if (c.refused.empty()) {
            ReadYear();
            EXPECT_FLOAT_EQ(m->airCO2, c.co2);
        } else {
            EXPECT_EQ(FatalMessage([&] { ReadYear(); }), c.refused);
        }
    }
}

TEST_F(ClimateInput, AMonteCarloSampleScalesTheAnnualValues) {
    // Any runType above 100 scales the values. For example, 10 × 1.1 = 11, 350 × 2 = 700, 0.06 ×
    // 0.5 = 0.03 and 0.5 × 1.2 = 0.6. The factor then follows the scaled CO2.
    m->runType = 101;
    m->mcDeviation[1] = 0.1f;
    m->mcDeviation[3] = 1.0f;
    m->mcDeviation[4] = -0.5f;
    m->mcDeviation[5] = 0.2f;
    WriteYear(1, AnnualFile(350, 0, "5", 10.0f));
    ReadYear();
    EXPECT_FLOAT_EQ(m->annualMeanTemp, 11.0f);
    EXPECT_FLOAT_EQ(m->airCO2, 700.0f);
    EXPECT_FLOAT_EQ(m->airNH3, 0.03f);
    EXPECT_FLOAT_EQ(m->rainNConcentration, 0.6f);
    EXPECT_NEAR(m->co2Factor, 1.2772589f, 1e-6);
}

TEST_F(ClimateInput, AFileWithoutTheTypeIsTypeOne) {
    WriteYear(1, AnnualFile(350, 0, ""));
    EXPECT_EQ(ReadYear(), 1);
    EXPECT_FLOAT_EQ(m->airCO2, 350.0f);
}

TEST_F(ClimateInput, RefusesMissingShortAndMalformedInput) {
    // Without clim-1 the message is the open error with the system's text.
    EXPECT_EQ(FatalMessage([&] { m->ReadClimateFileNames(0); }),
              std::string("Cannot open ") + Input("clim-1") + ": No such file or directory");

    // A name that names no file is refused in the name file, where it can be
    // mended, before the run starts.
    drive.Write(Input("clim-1"), "wx.day\nwx.yr\n");
    drive.Write(Input("wx.day"), "");
    EXPECT_EQ(FatalMessage([&] { ReadYear(); }), "Error in file " + Input("clim-1") +
                                                      ", line 2: the annual climate file name \"wx.yr\": Cannot open " +
                                                      Input("wx.yr") + ": No such file or directory");

    struct Case {
        const char* name;
        std::string climate;
        std::string annual;
        std::string file;
        std::string detail;
    };
    std::string noCO2 = AnnualFile(350, 0);
    // Cuts the text just before the CO2, so the file ends after the NH3 line.
    noCO2.resize(noCO2.find("350.00"));
    std::string badMonth = AnnualFile(350, 0);
    badMonth.replace(0, 1, "x");
    std::string nanMonth = AnnualFile(350, 0);
    nanMonth.replace(0, nanMonth.find_first_of(" \n"), "nan");
    std::string hotMonth = AnnualFile(350, 0);
    hotMonth.replace(0, hotMonth.find_first_of(" \n"), "99999999");
    const Case cases[] = {
        {"one name only", "wx.day\n", "", Input("clim-1"), "the annual climate file name is missing"},
        {"name too long", std::string(300, 'a') + " wx.yr\n", "", Input("clim-1"),
         "the daily climate file name is longer than 299 characters"},
        {"annual file cut short", "wx.day wx.yr\n", noCO2, Input("wx.yr"), "the air CO2 concentration is missing"},
        {"malformed month", "wx.day wx.yr\n", badMonth, Input("wx.yr"),
         "the mean temperature of month 1 is not a finite number"},
        {"month of nan", "wx.day wx.yr\n", nanMonth, Input("wx.yr"),
         "the mean temperature of month 1 is not a finite number"},
        {"month beyond any climate", "wx.day wx.yr\n", hotMonth, Input("wx.yr") + ", line 1",
         "the mean temperature of month 1 1e+08 is outside -100 to 100 degrees C"},
        {"junk in a name", "wx\x1b.day wx.yr\n", "", Input("clim-1"),
         "the daily climate file name \"wx\\x1B.day\" holds a character that is not printable"},
        {"malformed type", "wx.day wx.yr\n", AnnualFile(350, 0, "dry"), Input("wx.yr"),
         "the climate-data type is not a whole number"},
        {"no CO2", "wx.day wx.yr\n", AnnualFile(0, 0), Input("wx.yr") + ", line 6",
         "the air CO2 concentration 0 is outside 30 to 2000 ppm"},
        // Below 28.7 ppm the crops' CO2 factor is 0 or negative: the run
        // would end without crop carbon.
        {"a CO2 of 20 ppm", "wx.day wx.yr\n", AnnualFile(20, 0), Input("wx.yr") + ", line 6",
         "the air CO2 concentration 20 is outside 30 to 2000 ppm"},
        {"a CO2 of 1 ppm", "wx.day wx.yr\n", AnnualFile(1, 0), Input("wx.yr") + ", line 6",
         "the air CO2 concentration 1 is outside 30 to 2000 ppm"},
        {"a CO2 beyond any scenario", "wx.day wx.yr\n", AnnualFile(2500, 0), Input("wx.yr") + ", line 6",
         "the air CO2 concentration 2500 is outside 30 to 2000 ppm"},
        // An empty line would shift every value after it: a CO2 read from
        // the line of the increase ran without crop carbon.
        {"line 4 empty", "wx.day wx.yr\n", EmptiedLine(AnnualFile(350, 0), 4), Input("wx.yr") + ", line 4",
         "the N concentration of rain is missing: the line is empty"},
        {"line 5 empty", "wx.day wx.yr\n", EmptiedLine(AnnualFile(350, 0), 5), Input("wx.yr") + ", line 5",
         "the air NH3 concentration is missing: the line is empty"},
        {"line 6 empty", "wx.day wx.yr\n", EmptiedLine(AnnualFile(350, 0), 6), Input("wx.yr") + ", line 6",
         "the air CO2 concentration is missing: the line is empty"},
        {"line 7 empty", "wx.day wx.yr\n", EmptiedLine(AnnualFile(350, 0), 7), Input("wx.yr") + ", line 7",
         "the yearly CO2 increase is missing: the line is empty"},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        drive.Write(Input("clim-1"), c.climate);
        drive.Write(Input("wx.day"), "");
        drive.Write(Input("wx.yr"), c.annual);
        // Every case ends in the same form: "Error in file", the file, any line, then the detail.
        EXPECT_EQ(FatalMessage([&] { ReadYear(); }), "Error in file " + c.file + ": " + c.detail);
    }
}

TEST_F(ClimateInput, ANameOf299CharactersFits) {
    // No file system holds a name that long, so it is refused as a name of
    // no file, whole: it was not cut to fit.
    const std::string name(299, 'n');
    // 299 characters is the longest name the reader accepts, so the word is read whole.
    drive.Write(Input("clim-1"), name + " " + name + "\n");
    EXPECT_EQ(FatalMessage([&] { m->ReadClimateFileNames(0); }),
              "Error in file " + Input("clim-1") + ", line 1: the daily climate file name \"" + name +
                  "\": Cannot open " + Input(name) + ": File name too long");
    EXPECT_EQ(std::string(m->dailyClimateFileName[0]), name);
}

TEST_F(ClimateInput, TheValuesSurviveTheStartOfYearReset) {
    WriteYear(1, AnnualFile(700, 0));
    ReadYear();
    // The test requires the names, monthly means, annual values and factor to survive this
    // start-of-year reset.
    m->InitModelState(2);
    EXPECT_STREQ(m->dailyClimateFileName[0], "wx.day");
    EXPECT_FLOAT_EQ(m->monthlyMeanTemp[12], 12.0f);
    EXPECT_FLOAT_EQ(m->airNH3, 0.06f);
    EXPECT_FLOAT_EQ(m->rainNConcentration, 0.5f);
    EXPECT_NEAR(m->co2Factor, 1.2772589f, 1e-6);
}

// The example site's climate files, as the readers meet them in a run.
TEST_F(ClimateInput, ReadsTheExampleSitesClimateFiles) {
    namespace fs = std::filesystem;
    const fs::path source = fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" /
                            "drive" / "ManureVESK" / "RESULT" / "INPUTS";
    ASSERT_TRUE(fs::exists(source / "clim-1"));
    const fs::path target = drive.root() / "ManureVESK" / "RESULT" / "INPUTS";
    fs::create_directories(target);
    // Copies the example site's input files into the test drive, where the readers look.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    for (int year = 1; year <= 4; ++year) {
        SetUp();
        SCOPED_TRACE(year);
        m->year = year;
        // Each year's file names carry a calendar year that is 2011 plus the simulated year.
        const std::string calendarYear = std::to_string(2011 + year);
        EXPECT_EQ(m->ReadClimateFileNames(0), 0);
        EXPECT_EQ(std::string(m->dailyClimateFileName[0]), "seattle_" + calendarYear + ".day");
        EXPECT_EQ(std::string(m->annualClimateFileName[0]), "seattle_" + calendarYear + ".yr");
        EXPECT_TRUE(vesk::platform::FileExists(Input(m->dailyClimateFileName[0])));

        EXPECT_EQ(m->ReadAnnualClimate(0, 1, 0), 5);
        // Every year's file gives the 2012 level and its yearly rise.
        const float co2 = 393.8f + (year - 1) * 2.1f;
        EXPECT_NEAR(m->airCO2, co2, 1e-3);
        EXPECT_NEAR(m->co2Factor, 1.0f + 0.4f * std::log(co2 / 350.0f), 1e-6);
        // Checks that month 7's mean is above month 1's, which shows the months were read in
        // order.
        EXPECT_GT(m->monthlyMeanTemp[7], m->monthlyMeanTemp[1]);
        EXPECT_GT(m->annualMeanTemp, 5.0f);
        EXPECT_LT(m->annualMeanTemp, 20.0f);
    }
}

}  // namespace

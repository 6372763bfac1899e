/*
 * Tests the water-table importers against a TestDrive of files: each case writes its inputs under
 * \DATA, calls an importer or PrepareWaterTableForYear, and reads WaterTable_<year> back as 365
 * "%4d  %10.2f" lines. A refusal shows up as a thrown platform::ExitRequested together with the
 * last message the drive recorded. The observed importer is checked record by record. The grid,
 * simulated and cell importers are checked on whole files, and CopyFileInBlocks on sizes around
 * its block length.
 */
#include "water_table_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "hydrology_files.h"
#include "hydrology_test_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace vesk::forest {
namespace {

using testing::Lines;
using testing::TestDrive;

// Exactly four lines, the number of header lines the observed importer skips before its records.
const char* kHeader = "Observed water table, Site A\nsecond header line\nthird\nday level(cm)\n";

std::string LastMessage(TestDrive& drive) {
    const auto& messages = drive.messages().Messages();
    // Gives empty text when nothing has been reported, so the checks can call it without taking
    // back() of an empty list.
    return messages.empty() ? std::string() : messages.back().text;
}

// The level written for each day, from a WaterTable_<y> file.
std::map<int, std::string> Levels(const std::string& text) {
    std::map<int, std::string> levels;
    for (const std::string& line : Lines(text)) {
        // The first four characters are the "%4d" day. The rest, including the two separating
        // spaces, is compared as text with Level(), so levels are held to their two written
        // decimals.
        levels[std::stoi(line.substr(0, 4))] = line.substr(4);
    }
    return levels;
}

// Formats an expected level as it follows the day on a written line, e.g. -12.5 gives two spaces
// then "    -12.50".
std::string Level(float value) { return Format("  %10.2f", value); }

TEST(ObservedWaterTable, RecordsToDays) {
    struct Case {
        const char* name;
        std::string records;
        std::map<int, float> expected;  // day -> level
        const char* error;              // part of the message when refused
    };
    const std::string longHeader = std::string(300, 'x') + "\nb\nc\nd\n";
    // In "hold after the last", days 2 to 299 are the 298 missing days, each stepping by -40/298,
    // so day 150, 149 steps on, is -20. In "records on one line" the records are read as a stream
    // of numbers, and day 3, the one missing day, takes day 4's 6.5.
    const Case cases[] = {
        // The divisor is the number of missing days: the last of them already
        // has the next record's level.
        {"gap", "1 -10\n6 -20\n", {{1, -10}, {2, -12.5f}, {3, -15}, {4, -17.5f}, {5, -20}, {6, -20}, {365, -20}}, nullptr},
        {"late first record", "5 -30\n", {{1, -30}, {4, -30}, {5, -30}, {365, -30}}, nullptr},
        {"hold after the last", "1 0\n300 -40\n", {{150, -20}, {299, -40}, {300, -40}, {301, -40}, {365, -40}}, nullptr},
        {"records on one line", "1 3.5 2 4.5 4 6.5", {{1, 3.5f}, {2, 4.5f}, {3, 6.5f}, {4, 6.5f}}, nullptr},
        // Once day 365 is written nothing further is read.
        {"stops at day 365", "1 5\n365 7\n366 broken\n", {{365, 7}, {364, 7}}, nullptr},
        {"a repeated day", "1 -5\n10 -6\n10 -7\n", {},
         "record 3 has day 10, which does not come after day 10 of the record before"},
        {"out of order", "1 -5\n20 -6\n15 -7\n", {}, "record 3 has day 15, which does not come after day 20"},
        {"day 0", "0 -5\n20 -6\n", {}, "record 1 has day 0; days are counted from 1"},
        {"no record", "", {}, "no water-table record follows the four header lines"},
        {"malformed record", "1 -5\n2 x\n", {}, "record 2 is not a day and a water-table level"},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        drive.Write("\\DATA\\INPUTS\\WTfile_3", "\\Observed\\site_a_1998.txt\n");
        drive.Write("\\Observed\\site_a_1998.txt", std::string(kHeader) + c.records);
        // A refusal must end the run, name both the problem and the user's file, and leave no
        // WaterTable_3 behind.
        if (c.error != nullptr) {
            EXPECT_THROW(ImportObservedWaterTable(3), platform::ExitRequested) << c.name;
            EXPECT_NE(LastMessage(drive).find(c.error), std::string::npos) << c.name << ": " << LastMessage(drive);
            EXPECT_NE(LastMessage(drive).find("site_a_1998.txt"), std::string::npos) << c.name;
            EXPECT_FALSE(platform::FileExists(WaterTablePath(3))) << c.name;
            continue;
        }
        ImportObservedWaterTable(3);
        const std::string text = drive.Read(WaterTablePath(3));
        ASSERT_EQ(Lines(text).size(), 365u) << c.name;
        const auto levels = Levels(text);
        for (const auto& [day, level] : c.expected) {
            EXPECT_EQ(levels.at(day), Level(level)) << c.name << " day " << day;
        }
    }
    // A header line of any length is one line.
    TestDrive drive;
    drive.Write("\\DATA\\INPUTS\\WTfile_1", "\\obs.txt\n");
    drive.Write("\\obs.txt", longHeader + "1 -8\n");
    ImportObservedWaterTable(1);
    // Day 1 comes before the only record and takes its level: "%4d" gives "   1", then two spaces,
    // then "%10.2f" gives "     -8.00".
    EXPECT_EQ(Lines(drive.Read(WaterTablePath(1)))[0], "   1       -8.00");
}

TEST(ObservedWaterTable, PathsAndMissingFiles) {
    TestDrive drive;
    // An absolute host path is the user's own and is taken as given.
    const std::string hostPath = (drive.root() / "elsewhere.txt").string();
    std::FILE* f = std::fopen(hostPath.c_str(), "w");
    std::fputs((std::string(kHeader) + "2 12.345\n").c_str(), f);
    std::fclose(f);
    // Text after the path on the same line is ignored; only the path is used.
    drive.Write("\\DATA\\INPUTS\\WTfile_1", hostPath + "   -observed file\n");
    ImportObservedWaterTable(1);
    // Day 1 comes before the record for day 2 and takes its level, and 12.345 is written with two
    // decimals as 12.35.
    EXPECT_EQ(Lines(drive.Read(WaterTablePath(1)))[0], "   1       12.35");

    // With no WTfile_2, the message names the list file and the approach that asked for it.
    EXPECT_THROW(ImportObservedWaterTable(2), platform::ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Can not find file \\DATA\\INPUTS\\WTfile_2, which the observed water-table "
                                  "approach (0) of \\DATA\\INPUTS\\land asks for");
    drive.Write("\\DATA\\INPUTS\\WTfile_2", "\\missing.txt\n");
    EXPECT_THROW(ImportObservedWaterTable(2), platform::ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Can not find file \\missing.txt");
}

// The example's synthetic observed files: a late first reading, a gap and a
// hold after the last reading; and a file with a day entered twice.
TEST(ObservedWaterTable, ExampleSyntheticFiles) {
    TestDrive drive;
    const std::string folder = VESK_SOURCE_DIR "/data/examples/wetland-newyork/observed/";
    drive.Write("\\DATA\\INPUTS\\WTfile_1", folder + "wt_2012_synthetic.txt\n");
    ImportObservedWaterTable(1);
    const auto levels = Levels(drive.Read(WaterTablePath(1)));
    ASSERT_EQ(levels.size(), 365u);
    std::map<int, float> records;
    {
        // The records are read back here without the importer, so the expected levels come from
        // the example file itself.
        std::FILE* f = std::fopen((folder + "wt_2012_synthetic.txt").c_str(), "r");
        ASSERT_NE(f, nullptr);
        char line[300];
        for (int k = 0; k < 4; ++k) ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
        int day;
        float level;
        while (std::fscanf(f, "%d %f", &day, &level) == 2) records[day] = level;
        std::fclose(f);
    }
    ASSERT_EQ(records.begin()->first, 40);
    ASSERT_EQ(records.rbegin()->first, 334);
    // The checks below rely on a late first reading at day 40, a last reading at 334 and a gap
    // covering days 174 through 235.
    ASSERT_EQ(records.count(174) + records.count(235), 0u);
    for (int d = 1; d <= 40; ++d) EXPECT_EQ(levels.at(d), Level(records.at(40))) << d;
    for (const auto& [day, level] : records) EXPECT_EQ(levels.at(day), Level(level)) << day;
    // The 62 missing days of the gap share the change from day 173 to day
    // 236 out among themselves, so day 235 already has day 236's level.
    const float step = (records.at(236) - records.at(173)) / 62.0f;
    EXPECT_EQ(levels.at(174), Level(records.at(173) + step));
    EXPECT_EQ(levels.at(235), Level(records.at(236)));
    // The 31 days after day 334 hold its level.
    for (int d = 335; d <= 365; ++d) EXPECT_EQ(levels.at(d), Level(records.at(334))) << d;

    drive.Write("\\DATA\\INPUTS\\WTfile_2", folder + "wt_2013_synthetic_repeated_day.txt\n");
    EXPECT_THROW(ImportObservedWaterTable(2), platform::ExitRequested);
    EXPECT_NE(LastMessage(drive).find("record 16 has day 103, which does not come after day 103"), std::string::npos)
        << LastMessage(drive);
}

std::string DailyRecords(int badDay = 0) {
    std::string text;
    // Day d gets level -0.5 d. badDay writes d + 1 in place of its own number, so DailyRecords(10)
    // has two records numbered 11.
    for (int d = 1; d <= 365; ++d) text += Format("%d %f\n", d == badDay ? d + 1 : d, -0.5 * d);
    return text;
}

TEST(GridAndSimulatedWaterTable, ConvertDailyRecords) {
    TestDrive drive;
    drive.Write("\\DATA\\INPUTS\\GridWaterTable", DailyRecords());
    // Approach 5 is none of 0, 1 and 2, so the grid importer is chosen.
    PrepareWaterTableForYear(5, 4, 1, 1);
    const auto lines = Lines(drive.Read(WaterTablePath(4)));
    ASSERT_EQ(lines.size(), 365u);
    EXPECT_EQ(lines[0], "   1       -0.50");
    EXPECT_EQ(lines[364], " 365     -182.50");

    // A record whose day is not the expected one names the file and the day.
    drive.Write("\\DATA\\INPUTS\\GridWaterTable", DailyRecords(10));
    // Day 10's record claims day 11, so the conversion stops at day 10.
    EXPECT_THROW(ImportGridWaterTable(4), platform::ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Error in file \\DATA\\INPUTS\\GridWaterTable on day 10");
    EXPECT_EQ(Lines(drive.Read(WaterTablePath(4)))[0], "   1       -0.50");  // untouched
    // A file of two records ends early, and the error names day 3, the first missing one.
    drive.Write("\\DATA\\INPUTS\\GridWaterTable", "1 2.0\n2 3.0\n");
    EXPECT_THROW(ImportGridWaterTable(4), platform::ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Error in file \\DATA\\INPUTS\\GridWaterTable on day 3");
    platform::RemoveFile("\\DATA\\INPUTS\\GridWaterTable");
    EXPECT_THROW(ImportGridWaterTable(4), platform::ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Can not open file \\DATA\\INPUTS\\GridWaterTable");
}

TEST(GridAndSimulatedWaterTable, HydrologyRunsOnlyForTheFirstYear) {
    TestDrive drive;
    testing::WetlandSite site;
    site.years = 3;
    testing::WriteWetlandSite(drive, site);
    // Year 1 runs the hydrology for all three years of the site, leaving a DayHydro file for each.
    PrepareWaterTableForYear(kSimulatedWaterTable, 1, 1, 1);
    for (int y = 1; y <= 3; ++y) EXPECT_TRUE(platform::FileExists(Format("\\DATA\\RECORD\\DayHydro_%d", y)));
    const auto first = Lines(drive.Read(WaterTablePath(1)));
    ASSERT_EQ(first.size(), 365u);
    int day = 0;
    float level = 0.0f;
    // The tenth record of DayHydro_1 is parsed back so its level can be compared with day 10 of
    // the converted table.
    ASSERT_EQ(std::sscanf(Lines(drive.Read("\\DATA\\RECORD\\DayHydro_1"))[9].c_str(), "%d %f", &day, &level), 2);
    EXPECT_EQ(first[9], Format("%4d  %10.2f", 10, level));

    // Later years only convert what the first left.
    drive.Write("\\DATA\\RECORD\\DayHydro_2", DailyRecords());
    SimulateWaterTable(2);
    EXPECT_EQ(Lines(drive.Read(WaterTablePath(2)))[1], "   2       -1.00");
    EXPECT_EQ(drive.Read("\\DATA\\RECORD\\DayHydro_2"), DailyRecords());

    drive.Write("\\DATA\\RECORD\\DayHydro_3", DailyRecords(200));
    EXPECT_THROW(SimulateWaterTable(3), platform::ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Error in file \\DATA\\RECORD\\DayHydro_3 on day 200");
}

TEST(CellWaterTable, CopiesTheCellFileOfRowAndColumn) {
    TestDrive drive;
    const std::string cell = "  1 -12.500000\n  2 -13.000000\n";
    // The file name puts row before column, while PrepareWaterTableForYear takes column before
    // row.
    drive.Write("\\DATA\\Inputs\\WT-2-1-3", cell);  // year 2, row 1, column 3
    PrepareWaterTableForYear(kCellWaterTable, 2, 3, 1);
    // The copy is byte for byte, so the cell file's own spacing reaches WaterTable_2 unchanged.
    EXPECT_EQ(drive.Read(WaterTablePath(2)), cell);

    // A missing cell file stops the run instead of leaving the last cell's
    // water table for this one.
    EXPECT_THROW(ImportCellWaterTable(2, 1, 3), platform::ExitRequested);
    const auto& messages = drive.messages().Messages();
    ASSERT_GE(messages.size(), 2u);
    // Two messages appear: CopyFileInBlocks reports the missing source first, then the importer
    // names the cell file.
    EXPECT_EQ(messages[messages.size() - 2].text, "Source file no exist!");
    EXPECT_EQ(messages[messages.size() - 2].caption, "Running Error:");
    EXPECT_NE(LastMessage(drive).find("WT-2-3-1"), std::string::npos) << LastMessage(drive);
}

TEST(CopyFileInBlocks, WholeFilesOfAnySize) {
    TestDrive drive;
    std::string big;
    // 10,000 bytes make two whole blocks of 4,096 and a partial block of 1,808. Values 0 to 250
    // include bytes such as 0 and newline, so the copy is checked as binary.
    for (int k = 0; k < 10000; ++k) big.push_back(static_cast<char>(k % 251));
    drive.Write("\\big.bin", big);
    EXPECT_EQ(CopyFileInBlocks("\\big.bin", "\\copy.bin"), 0);
    EXPECT_EQ(drive.Read("\\copy.bin"), big);
    drive.Write("\\empty.bin", "");
    // An empty source gives an empty destination, replacing the earlier 10,000-byte copy.
    EXPECT_EQ(CopyFileInBlocks("\\empty.bin", "\\copy.bin"), 0);
    EXPECT_EQ(drive.Read("\\copy.bin"), "");

    // A missing source returns -1 and creates no destination.
    EXPECT_EQ(CopyFileInBlocks("\\none.bin", "\\copy2.bin"), -1);
    EXPECT_EQ(LastMessage(drive), "Source file no exist!");
    EXPECT_FALSE(platform::FileExists("\\copy2.bin"));
    platform::MakeDirectories("\\folder");
    // A directory cannot be opened as the destination file, so the copy returns -1.
    EXPECT_EQ(CopyFileInBlocks("\\big.bin", "\\folder"), -1);
    EXPECT_EQ(LastMessage(drive), "Can not create file \\folder");
}

}  // namespace
}  // namespace vesk::forest

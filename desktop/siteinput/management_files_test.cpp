/*
 * Tests the readers and writers of a management folder's working files, whose text is fixed per
 * layout. It also tests creating a new year's default files and loading a whole folder into a site
 * record. Each ExpectRoundTrip call pairs one value with the exact text expected for one layout,
 * so any change to a writer's spacing, precision or line breaks shows up here. Every test creates
 * its own TestDrive, and each file is reached through the path builders and management folder 1.
 */
#include "vesk/siteinput/management_files.h"

#include <gtest/gtest.h>

#include <memory>

#include "test_drive.h"
#include "working_file_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/siteinput/site_paths.h"

namespace {

using namespace vesk::siteinput;
using vesk::siteinput::testing::ExpectRoundTrip;
using vesk::siteinput::testing::TestMaize;
using vesk::testing::TestDrive;

// Every path below is built under management folder 1; the path check in the first test shows that
// folder ends in Management_1.
const std::string kFolder = ManagementFolder(1);

// The sheet layout puts a rotation's fields on one space-separated line with no final newline, so
// {1, 4, 2} becomes "1 4 2". The site-file layout puts each field on its own line and ends with a
// newline, giving "1\n4\n2\n".
TEST(ManagementFiles, RotationFilesInBothLayouts) {
    TestDrive drive;
    ExpectRoundTrip(drive, RotationCountPath(kFolder), RotationCountFile{2}, FileLayout::kSheet, "2");
    ExpectRoundTrip(drive, RotationCountPath(kFolder), RotationCountFile{2}, FileLayout::kSiteFile, "2\n");
    ExpectRoundTrip(drive, RotationFilePath(kFolder, 1), RotationFile{1, 4, 2}, FileLayout::kSheet, "1 4 2");
    ExpectRoundTrip(drive, RotationFilePath(kFolder, 1), RotationFile{1, 4, 2}, FileLayout::kSiteFile, "1\n4\n2\n");
    // The rotation index goes into the file name itself, so rotation 3 maps to CropRotation_3.txt.
    EXPECT_EQ(RotationFilePath(kFolder, 3), "\\ManureVESK\\Result\\Inter\\Management_1\\CropRotation_3.txt");
}

TEST(ManagementFiles, CropYearFileInThePagesAndTheLoadersLayouts) {
    TestDrive drive;
    const CropYearFile year{{TestMaize()}};
    // Both layouts share these first three lines. An empty year writes only "0\n", so the first
    // line counts the crops.
    const std::string head = "1\n1\n1\n";
    const std::string page = head +
                             "5 1\n10 1\n1\n0.500000\n3000.000000\n0.000000 0 0.000000 0.000000 0.000000\n0\n0\n"
                             "0.400000\n0.200000\n0.200000\n0.200000\n50.000000\n80.000000\n80.000000\n80.000000\n"
                             "2550.000000\n150.000000\n30.000000\n1.000000\n1.000000\n";
    // The loader layout carries the same numbers as the page layout. It separates the pairs with
    // two spaces and groups the four-value and five-value runs onto single lines.
    const std::string loader = head +
                               "5  1\n10  1\n1\n0.500000\n3000.000000\n0.000000 0 0.000000 0.000000 0.000000\n0\n0\n"
                               "0.400000 0.200000 0.200000 0.200000\n50.000000 80.000000 80.000000 80.000000\n"
                               "2550.000000 150.000000 30.000000 1.000000 1.000000\n";
    ExpectRoundTrip(drive, CropYearPath(kFolder, 1, 1), year, FileLayout::kSheet, page);
    ExpectRoundTrip(drive, CropYearPath(kFolder, 1, 1), year, FileLayout::kSiteFile, loader);
    // Year 2 has no crops, and its whole file is the zero count.
    ExpectRoundTrip(drive, CropYearPath(kFolder, 1, 2), CropYearFile{}, FileLayout::kSheet, "0\n");
}

TEST(ManagementFiles, EventFilesWriteTheirExactLines) {
    TestDrive drive;
    // Tillage writes the event count, then one line per event with its three values separated by
    // two spaces.
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kTillage, 1, 1), TillageFile{{{4, 20, 3}, {10, 5, 7}}},
                    FileLayout::kSheet, "2\n4  20  3\n10  5  7\n");

    FertilizerEvent fert;
    fert.month = 5;
    fert.day = 2;
    fert.method = 0;
    fert.amounts = {0, 0, 50, 0, 0, 0, 0};
    fert.depth = 0.2f;
    fert.releaseDays = 1;
    // The fields are mode 0, one event, 0, and no file name. The last "0" line of the expected
    // text comes after the event's two value lines.
    FertilizationFile manual{0, {fert}, 0, {}};
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kFertilization, 1, 1), manual, FileLayout::kSheet,
                    "1\n5 2 0\n0.000000 0.000000 50.000000 0.000000 0.000000 0.000000 0.000000 0.200000\n"
                    "1.000000 0.000000 0.000000 0.000000 0.000000\n0\n");
    // Fertigation mode writes -1 and then the file name in place of any events.
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kFertilization, 1, 2),
                    FertilizationFile{kFertigation, {}, 0, "fertigation.txt"}, FileLayout::kSheet,
                    "-1\nfertigation.txt\n");
    // Auto fertilization writes -2 alone.
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kFertilization, 1, 3),
                    FertilizationFile{kAutoFertilization, {}, 0, {}}, FileLayout::kSheet, "-2\n");

    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kManure, 1, 1), ManureFile{{{4, 1, 1000, 20, 1, 0}}},
                    FileLayout::kSheet, "1\n4 1\n1000.000000 20.000000 1 0\n");
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kPlastic, 1, 1), PlasticFile{1, {{4, 1, 6, 30, 0.8f}}},
                    FileLayout::kSheet, "1 1\n4 1\n6 30\n0.800000\n");

    // The water table name is left at its default, so the expected text shows "None" followed by
    // six zeros.
    FloodFile flood;
    flood.floodWaterN = 1.0f;
    flood.waterControl = 0;
    flood.leakRate = 0.5f;
    flood.events = {{6, 1, 9, 1, 2.0f, 0}};
    flood.gatherIndex = 1.0f;
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kFlooding, 1, 1), flood, FileLayout::kSheet,
                    "1 1.000000 0 0.500000\n6 1\n9 1\n2.000000\n0\n1.000000\nNone\n"
                    "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n");

    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kIrrigation, 1, 1),
                    IrrigationFile{0, 0.0f, 1, {{7, 1, 2.5f, 1}}}, FileLayout::kSheet,
                    "1 0 0.000000 1\n7 1\n2.500000 1\n");

    // Only the grazing and cutting files change shape between the two layouts. The site-file
    // layout joins their last value lines into one line.
    GrazingEvent graze{5, 1, 9, 30, 8, {1, 0, 0, 2, 0}, 0.5f, 20, 1};
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kGrazing, 1, 1), GrazingFile{{graze}}, FileLayout::kSheet,
                    "1\n5 1\n9 30\n8.000000\n1.000000 0.000000 0.000000 2.000000 0.000000\n0.500000 20.000000 1\n");
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kGrazing, 1, 1), GrazingFile{{graze}},
                    FileLayout::kSiteFile,
                    "1\n5 1\n9 30\n8.000000\n1.000000 0.000000 0.000000 2.000000 0.000000 0.500000 20.000000 1\n");
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kCutting, 1, 1), CuttingFile{{{7, 15, 0.6f, 2}}},
                    FileLayout::kSheet, "1\n7 15\n0.600000\n2\n");
    ExpectRoundTrip(drive, EventFilePath(kFolder, EventKind::kCutting, 1, 1), CuttingFile{{{7, 15, 0.6f, 2}}},
                    FileLayout::kSiteFile, "1\n7 15\n0.600000 2\n");
}

// Every refusal message has the form "Error in file <path>: <detail>". The cases pin the count
// ranges: tillage 0 to 290, fertilization -1 to -3 or 0 to 290, irrigation 0 to 365 and film 0 to
// 250. They also check a count larger than the lines present and a fractional value where a whole
// number is needed.
TEST(ManagementFiles, ReadersRefuseCountsNamesAndCodesTheyCannotTake) {
    TestDrive drive;
    struct Case {
        EventKind kind;
        const char* contents;
        const char* detail;
    };
    const Case cases[] = {
        {EventKind::kTillage, "291\n", "the number of tillages 291 is outside 0 to 290"},
        {EventKind::kTillage, "2\n4 20 3\n", "the month of tillage 2 is missing"},
        {EventKind::kFertilization, "-4\n", "the number of fertilizations -4 is neither -1 to -3 nor 0 to 290"},
        {EventKind::kFertilization, "-1\n", "the fertigation file name is missing"},
        {EventKind::kManure, "1\n4 1\n1000 20 1.5 0\n",
         "the manure type of manure application 1 \"1.5\" is not a whole number"},
        {EventKind::kIrrigation, "366 0 0 0\n", "the number of irrigations 366 is outside 0 to 365"},
        {EventKind::kPlastic, "251 0\n", "the number of film applications 251 is outside 0 to 250"},
    };
    // Every case writes to the event file of its own kind for rotation 1, year 1, before reading
    // it back with the matching file type.
    for (const Case& c : cases) {
        const std::string path = EventFilePath(kFolder, c.kind, 1, 1);
        drive.Write(path, c.contents);
        ReadOutcome outcome;
        switch (c.kind) {
            case EventKind::kTillage: {
                TillageFile f;
                outcome = ReadWorkingFile(path, f);
                break;
            }
            case EventKind::kFertilization: {
                FertilizationFile f;
                outcome = ReadWorkingFile(path, f);
                break;
            }
            case EventKind::kManure: {
                ManureFile f;
                outcome = ReadWorkingFile(path, f);
                break;
            }
            case EventKind::kIrrigation: {
                IrrigationFile f;
                outcome = ReadWorkingFile(path, f);
                break;
            }
            // Plastic is the only kind left in the table, so the default branch reads a
            // PlasticFile.
            default: {
                PlasticFile f;
                outcome = ReadWorkingFile(path, f);
                break;
            }
        }
        EXPECT_EQ(outcome.message, "Error in file " + path + ": " + c.detail);
    }
    // Writers refuse what the readers would: a fertigation name with a blank,
    // an empty water-table name.
    EXPECT_FALSE(WriteWorkingFile(EventFilePath(kFolder, EventKind::kFertilization, 1, 1),
                                  FertilizationFile{kFertigation, {}, 0, "my file.txt"}));
    FloodFile flood;
    // An empty name is refused, unlike the default "None" that the flood write above accepted.
    flood.waterTableFile.clear();
    EXPECT_FALSE(WriteWorkingFile(EventFilePath(kFolder, EventKind::kFlooding, 1, 1), flood));
}

// WriteDefaultYearFiles fills in the files for rotation 1, year 2. The checks below show that it
// keeps a file that already exists and that every file it writes can be read back.
TEST(ManagementFiles, NewYearFilesAreCreatedOnceAndReadBack) {
    TestDrive drive;
    vesk::platform::MakeDirectories(kFolder);
    drive.Write(EventFilePath(kFolder, EventKind::kTillage, 1, 2), "1\n4  20  3\n");
    {
        // One there that cannot be read now is kept too, not taken for one
        // never made and replaced by the empty year.
        const std::string tillage = EventFilePath(kFolder, EventKind::kTillage, 1, 2);
        // While this guard is in scope, reads of this file name fail with ENFILE.
        vesk::platform::ScopedReadFailure failing(tillage.substr(tillage.find_last_of('\\') + 1) + "=ENFILE");
        ASSERT_TRUE(WriteDefaultYearFiles(kFolder, 1, 2));
    }
    EXPECT_EQ(drive.Read(EventFilePath(kFolder, EventKind::kTillage, 1, 2)), "1\n4  20  3\n") << "kept as it was";
    // A second call with reads working again still leaves the existing tillage file alone.
    ASSERT_TRUE(WriteDefaultYearFiles(kFolder, 1, 2));
    EXPECT_EQ(drive.Read(EventFilePath(kFolder, EventKind::kTillage, 1, 2)), "1\n4  20  3\n") << "kept as it was";
    EXPECT_EQ(drive.Read(CropYearPath(kFolder, 1, 2)), "0\n");
    // The default plastic file is "0 0" with no final newline.
    EXPECT_EQ(drive.Read(EventFilePath(kFolder, EventKind::kPlastic, 1, 2)), "0 0");

    CropYearFile crops;
    // Starting from 7s shows that the reader sets mode and option back to 0 from the default file,
    // not leaving them as they were.
    FertilizationFile fert{7, {}, 7, {}};
    ManureFile manure;
    PlasticFile plastic;
    FloodFile flood;
    IrrigationFile irrigation;
    GrazingFile grazing;
    CuttingFile cutting;
    ASSERT_TRUE(ReadWorkingFile(CropYearPath(kFolder, 1, 2), crops));
    ASSERT_TRUE(ReadWorkingFile(EventFilePath(kFolder, EventKind::kFertilization, 1, 2), fert));
    EXPECT_EQ((std::tuple{fert.mode, fert.option, fert.events.size()}), (std::tuple{0, 0, std::size_t{0}}));
    ASSERT_TRUE(ReadWorkingFile(EventFilePath(kFolder, EventKind::kManure, 1, 2), manure));
    ASSERT_TRUE(ReadWorkingFile(EventFilePath(kFolder, EventKind::kPlastic, 1, 2), plastic));
    ASSERT_TRUE(ReadWorkingFile(EventFilePath(kFolder, EventKind::kFlooding, 1, 2), flood));
    // The default flood file reads back with flood water N and gather index at 1 and the water
    // table name "None".
    EXPECT_EQ((std::tuple{flood.floodWaterN, flood.gatherIndex, flood.waterTableFile}),
              (std::tuple{1.0f, 1.0f, std::string("None")}));
    ASSERT_TRUE(ReadWorkingFile(EventFilePath(kFolder, EventKind::kIrrigation, 1, 2), irrigation));
    ASSERT_TRUE(ReadWorkingFile(EventFilePath(kFolder, EventKind::kGrazing, 1, 2), grazing));
    ASSERT_TRUE(ReadWorkingFile(EventFilePath(kFolder, EventKind::kCutting, 1, 2), cutting));
}

// Builds a field with the given number of rotations, years per cycle and crops per year.
// RotationFile gets total years of twice the cycle, crop type r*10+y and max yield c*100. For
// rotation 2, year 3, crop 2 that gives type 23 and yield 200. The ASSERT_TRUE failures only
// return from this helper, not from the calling test.
void WriteField(TestDrive& drive, int systems, int cycleYears, int cropsPerYear) {
    vesk::platform::MakeDirectories(kFolder);
    ASSERT_TRUE(WriteWorkingFile(RotationCountPath(kFolder), RotationCountFile{systems}, FileLayout::kSiteFile));
    for (int r = 1; r <= systems; ++r) {
        ASSERT_TRUE(WriteWorkingFile(RotationFilePath(kFolder, r), RotationFile{r, cycleYears * 2, cycleYears}));
        for (int y = 1; y <= cycleYears; ++y) {
            CropYearFile year;
            for (int c = 1; c <= cropsPerYear; ++c) {
                CropRecord crop = TestMaize();
                crop.order = c;
                crop.cropType = r * 10 + y;
                crop.maxYield = static_cast<float>(c * 100);
                year.crops.push_back(crop);
            }
            ASSERT_TRUE(WriteWorkingFile(CropYearPath(kFolder, r, y), year));
        }
    }
    (void)drive;
}

// The record arrays are indexed from 1, so [2][3][1] is rotation 2, year 3, crop 1. Its type is
// 2*10+3 = 23, and the rotation's total years are 3*2 = 6.
TEST(LoadStagingArea, FillsTheRecordFromTheManagementFolder) {
    TestDrive drive;
    WriteField(drive, 2, 3, 2);
    auto record = std::make_unique<SiteInputRecord>();
    ASSERT_TRUE(LoadStagingArea(*record, kFolder));
    EXPECT_EQ(record->RotationCount, 2);
    EXPECT_EQ((std::tuple{record->RotationId[2], record->RotationYears[2], record->RotationCycleYears[2]}),
              (std::tuple{2, 6, 3}));
    EXPECT_EQ(record->CropCount[2][3], 2);
    EXPECT_EQ(record->CropType[2][3][1], 23);
    EXPECT_EQ(record->MaxYield[1][2][2], 200.0f);
    // 2550 comes straight from TestMaize, as the crop year text in the second test shows.
    EXPECT_EQ(record->ThermalDegreeDays[1][1][1], 2550.0f);
}

// Each failed load leaves RotationCount at the 9 set here, showing that a refused folder changes
// nothing in the record.
TEST(LoadStagingArea, RefusesMoreThanTheRecordHoldsAndLeavesItAlone) {
    TestDrive drive;
    auto record = std::make_unique<SiteInputRecord>();
    record->RotationCount = 9;
    // Six crops is one more than the record's five per year.
    WriteField(drive, 1, 1, 6);  // six crops a year
    ReadOutcome outcome = LoadStagingArea(*record, kFolder);
    EXPECT_EQ(outcome.message, "Error in file " + CropYearPath(kFolder, 1, 1) +
                                   ": 6 crops in a year; the site record holds at most 5");
    EXPECT_EQ(record->RotationCount, 9);

    // This writes over the same folder: one crop a year now fits, but 21 cycle years exceed the
    // limit of 20.
    WriteField(drive, 1, 21, 1);
    outcome = LoadStagingArea(*record, kFolder);
    EXPECT_EQ(outcome.message, "Error in file " + RotationFilePath(kFolder, 1) +
                                   ": a cycle of 21 years; the site record holds at most 20");

    // A count of 21 rotations is only checked for a malformed status, not for its message text.
    drive.Write(RotationCountPath(kFolder), "21");
    outcome = LoadStagingArea(*record, kFolder);
    EXPECT_EQ(outcome.status, ReadStatus::kMalformed);
    EXPECT_EQ(record->RotationCount, 9);
}

}  // namespace

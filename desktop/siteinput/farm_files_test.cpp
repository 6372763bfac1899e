/*
 * Tests the farm working files in three ways. It writes values and checks the exact text they
 * produce. It reads back the copies of those files kept with the example farms. It also checks
 * that readers and writers refuse values outside their ranges. Each test first creates a
 * TestDrive, so all paths resolve under it. ExpectRoundTrip writes a value at a path, compares the
 * bytes with the expected text for the given layout, then reads the file back and checks that it
 * formats to the same bytes again.
 */
#include "vesk/siteinput/farm_files.h"

#include <gtest/gtest.h>

#include "test_drive.h"
#include "working_file_test_support.h"
#include "vesk/platform/paths.h"

namespace {

using namespace vesk::siteinput;
using vesk::siteinput::testing::ExpectRoundTrip;
using vesk::testing::TestDrive;

// Writes a file, checks its bytes, reads it back and checks that it formats
// to the same bytes again.
TEST(FarmFiles, WriteTheirExactLinesAndReadBack) {
    TestDrive drive;
    // The sheet layout writes the unit value with no trailing line feed.
    ExpectRoundTrip(drive, UnitSystemPath(), UnitSystemFile{1}, FileLayout::kSheet, "1");
    // The three numbers are separated by two spaces and end with a line feed.
    ExpectRoundTrip(drive, CropNumberPath(), CropNumberFile{2, 2, 1}, FileLayout::kSheet, "2  2  1\n");
    // The field count line comes first, then one line per field with reals at six decimals, so
    // 4.05f prints as 4.050000.
    ExpectRoundTrip(drive, FieldCropsPath(), FieldCropsFile{{{1, 1, 60.0f, 0.5f}, {2, 3, 4.05f, 0.5f}}},
                    FileLayout::kSheet, "2\n1  1  60.000000  0.500000\n2  3  4.050000  0.500000\n");
    // The site-file layout puts the count and the total on one line; 64.05f, as the nearest float,
    // prints as 64.050003.
    ExpectRoundTrip(drive, FieldSummaryPath(), FieldSummaryFile{2, 64.05f}, FileLayout::kSiteFile, "2 64.050003\n");
    ExpectRoundTrip(drive, RotationYearSelectionPath(), RotationYearSelection{1, 3}, FileLayout::kSheet, "1 3");
    // Integer members such as 75 and the final 1 are written as reals with six decimals.
    ExpectRoundTrip(drive, ScsParametersPath(), ScsParameters{75, 0.1f, 0.05f, 0.01f, 1.5f, 1},
                    FileLayout::kSheet, "75.000000 0.100000 0.050000 0.010000 1.500000 1.000000\n");
    // A leading 1 is followed by a second line holding the five values.
    ExpectRoundTrip(drive, SocPartitionPath(), SocPartitionFile{1, 5, 25, 100, 10, 10}, FileLayout::kSheet,
                    "1\n5.000000 25.000000 100.000000 10.000000 10.000000\n");
    // With a leading 0 only that line is written and the other five values are left out.
    ExpectRoundTrip(drive, SocPartitionPath(), SocPartitionFile{0, 0, 0, 0, 0, 0}, FileLayout::kSheet, "0\n");
}

TEST(FarmFiles, ReadTheExampleFarms) {
    TestDrive drive;
    // For each example farm, inter copies a file from the repository to a path named after the
    // example and the file, and returns that path for the reader.
    for (const char* example : {"seattle-corn", "dairy-farm"}) {
        auto inter = [&](const char* name) {
            const std::string path = std::string("\\") + example + "\\" + name;
            vesk::siteinput::testing::LayRepositoryFile(
                drive, std::string("data/examples/") + example + "/drive/ManureVESK/RESULT/INTER/" + name, path);
            return path;
        };
        FieldCropsFile crops;
        ASSERT_TRUE(ReadWorkingFile(inter("ManureFieldCrops"), crops)) << example;
        ASSERT_EQ(crops.fields.size(), 1u);
        // Starting at 7 shows that the read really set the unit to 0.
        UnitSystemFile unit{7};
        ASSERT_TRUE(ReadWorkingFile(inter("UnitSystem"), unit));
        EXPECT_EQ(unit.unit, 0);
        FieldSummaryFile summary;
        ASSERT_TRUE(ReadWorkingFile(inter("ManureFieldAll.txt"), summary)) << "the count alone is enough";
        EXPECT_EQ(summary.fieldCount, 1);
    }
}

TEST(FarmFiles, RefuseWhatTheirReadersCannotHold) {
    TestDrive drive;
    // A count of 11 lies beyond the 0 to 10 that this reader accepts.
    drive.Write(FieldCropsPath(), "11\n");
    // The value holds one field before the read, so the size check afterwards shows that a refused
    // read changed nothing.
    FieldCropsFile crops{{{9, 9, 9, 9}}};
    ReadOutcome outcome = ReadWorkingFile(FieldCropsPath(), crops);
    EXPECT_EQ(outcome.message, "Error in file \\ManureVESK\\Result\\Inter\\ManureFieldCrops: the number of crop "
                               "fields 11 is outside 0 to 10");
    EXPECT_EQ(crops.fields.size(), 1u) << "a refused file leaves the caller's value alone";

    // The second field has only three of its four values, so the message names its manure
    // fraction.
    drive.Write(FieldCropsPath(), "2\n1 1 10 0.5\n2 1 10\n");
    outcome = ReadWorkingFile(FieldCropsPath(), crops);
    EXPECT_NE(outcome.message.find("crop field 2 manure fraction is missing"), std::string::npos) << outcome.message;

    drive.Write(UnitSystemPath(), "2");
    UnitSystemFile unit;
    EXPECT_FALSE(ReadWorkingFile(UnitSystemPath(), unit));
    // The folder is created first so that the write can fail only because of the value, not a
    // missing directory.
    vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inter");
    // The summary writer accepts only 0 to 9 fields, so 10 is refused before any file is created.
    const WriteOutcome written = WriteWorkingFile(FieldSummaryPath(), FieldSummaryFile{10, 1.0f});
    EXPECT_FALSE(written);
    EXPECT_EQ(written.message, "Error in file \\ManureVESK\\Result\\Inter\\ManureFieldAll.txt: the number of crop "
                               "fields 10 is outside 0 to 9");
    EXPECT_FALSE(vesk::platform::FileExists(FieldSummaryPath())) << "a refused file is not written";
}

TEST(FarmFiles, AFileThatCannotBeCreatedIsReported) {
    TestDrive drive;
    // A plain file where the folder should be makes creating the output fail with the system's Not
    // a directory reason.
    drive.Write("\\ManureVESK\\Result\\Inter", "a file where the folder should be");
    const WriteOutcome outcome = WriteWorkingFile(UnitSystemPath(), UnitSystemFile{0});
    EXPECT_FALSE(outcome);
    EXPECT_EQ(outcome.message, "Cannot create \\ManureVESK\\Result\\Inter\\UnitSystem: Not a directory");
}

}  // namespace

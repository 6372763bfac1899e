#include "vesk/siteinput/facility_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_drive.h"
#include "working_file_test_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/farm_files.h"

namespace {

using namespace vesk::siteinput;
using vesk::siteinput::testing::ExpectRoundTrip;
using vesk::testing::TestDrive;

FeedlotFile DairyBarn() {
    FeedlotFile f;
    f.dataSource = 0;
    f.groupCount = 1;
    f.animalType = 1;
    f.heads = 50;
    f.feedRate = 22;
    f.crudeProtein = 17;
    f.feedPhosphorus = 0.4f;
    f.floorArea = 600;
    f.floorType = 0;
    f.beddingMaterial = 1;
    f.beddingCN = 80;
    f.beddingInterval = 1;
    f.beddingAmount = 75;
    f.ventilation = 0;
    f.removalFrequency = 7;
    f.liquid = {0, 1, 0, 0, 0};
    f.solid = {0, 0, 0, 1, 0};
    f.flushing = 0;
    return f;
}

const std::string kBarnTail =
    "600.000000  0\n1  80.000000  1.000000  75.000000\n0  0.000000  None\n7.000000\n"
    "0.000000 1.000000 0.000000 0.000000 0.000000\n0.000000 0.000000 0.000000 1.000000 0.000000\n0\n";

TEST(FacilityFiles, FeedlotFileInTheDialogsAndTheLoadersLayouts) {
    TestDrive drive;
    ExpectRoundTrip(drive, FeedlotPath(1, 1), DairyBarn(), FileLayout::kSheet,
                    "0\n1\n1  50.000000  22.000000  17.000000 0.400000\n" + kBarnTail);
    ExpectRoundTrip(drive, FeedlotPath(1, 1), DairyBarn(), FileLayout::kSiteFile,
                    "0\n1\n  1     50.00     22.00   17.0000    0.4000\n" + kBarnTail);
    FeedlotFile herdFile = DairyBarn();
    herdFile.dataSource = 1;
    herdFile.sourceFile = "herd.csv";
    ExpectRoundTrip(drive, FeedlotPath(2, 1), herdFile, FileLayout::kSheet, "1\nherd.csv\n" + kBarnTail);
    FeedlotFile swine = DairyBarn();
    swine.dataSource = 3;
    swine.swineModel = 5;
    ExpectRoundTrip(drive, FeedlotPath(2, 2), swine, FileLayout::kSheet, "3\n5\n" + kBarnTail);
    ExpectRoundTrip(drive, FeedlotCountPath(3), FeedlotCountFile{2}, FileLayout::kSheet, "2");
    EXPECT_EQ(FeedlotPath(2, 2), "\\ManureVESK\\Result\\Inter\\ManureHouse_2_2.txt");
}

TEST(FacilityFiles, CompostLagoonDigesterAndField) {
    TestDrive drive;
    const CompostFile compost{0.5f, 1, 10.0f, 25.0f, {{3, 15, 0.5f, 0.2f, 0.3f}, {10, 1, 0.5f, 0.2f, 0.3f}}};
    const std::string compostHead = "0.500000  1  2  10.000000  25.000000\n";
    ExpectRoundTrip(drive, CompostPath(), compost, FileLayout::kSheet,
                    compostHead + "3 15 0.500000 0.200000 0.300000 \n10 1 0.500000 0.200000 0.300000 \n");
    ExpectRoundTrip(drive, CompostPath(), compost, FileLayout::kSiteFile,
                    compostHead + "3 15 0.500000 0.200000 0.300000\n10 1 0.500000 0.200000 0.300000\n");

    const LagoonFile lagoon{600, 300, 1, 0, {{4, 15, 0.9f, 0, 0.1f}}};
    ExpectRoundTrip(drive, LagoonPath(), lagoon, FileLayout::kSheet,
                    "600.000000 300.000000 1 0 1 \n4 15 0.900000 0.000000 0.100000 \n");
    ExpectRoundTrip(drive, LagoonPath(), lagoon, FileLayout::kSiteFile,
                    "600.000000  300.000000  1  0  1\n4  15  0.900000  0.000000  0.100000\n");
    ExpectRoundTrip(drive, DigesterPath(), DigesterFile{1, 0.4f, 20, 0.2f, 0.3f, 0.9f}, FileLayout::kSheet,
                    "1  0.400000  20.000000\n0.200000  0.300000  0.900000\n");
    ExpectRoundTrip(drive, FieldAreaPath(), FieldAreaFile{12.5f}, FileLayout::kSheet, "12.500000");
    ExpectRoundTrip(drive, FieldAreaPath(), FieldAreaFile{12.5f}, FileLayout::kSiteFile, "12.500000\n");
}

TEST(FacilityFiles, ReadTheExampleFarm) {
    TestDrive drive;
    // The example drive's files, laid into the test drive.
    for (const char* name : {"INTER/ManureHouse_1_1.txt", "INPUTS/ManureLagoon.txt", "INPUTS/ManureCompost.txt",
                             "INPUTS/ManureDigester.txt", "INPUTS/ManureField.txt"}) {
        vesk::siteinput::testing::LayRepositoryFile(
            drive, std::string("data/examples/dairy-farm/drive/ManureVESK/RESULT/") + name,
            std::string("\\example\\") + name);
    }
    const std::string root = "\\example\\";
    FeedlotFile barn;
    ASSERT_TRUE(ReadWorkingFile(root + "INTER/ManureHouse_1_1.txt", barn));
    EXPECT_EQ((std::tuple{barn.animalType, barn.heads, barn.removalFrequency}), (std::tuple{1, 50.0f, 7.0f}));
    LagoonFile lagoon;
    ASSERT_TRUE(ReadWorkingFile(root + "INPUTS/ManureLagoon.txt", lagoon));
    EXPECT_EQ(lagoon.removals.size(), 2u);
    CompostFile compost;
    ASSERT_TRUE(ReadWorkingFile(root + "INPUTS/ManureCompost.txt", compost));
    DigesterFile digester;
    ASSERT_TRUE(ReadWorkingFile(root + "INPUTS/ManureDigester.txt", digester));
    FieldAreaFile field;
    ASSERT_TRUE(ReadWorkingFile(root + "INPUTS/ManureField.txt", field));
    EXPECT_EQ(field.area, 40.0f);
}

TEST(FacilityFiles, WritersRefuseWhatTheEngineWouldRefuse) {
    TestDrive drive;
    vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inter");
    auto refused = [](const auto& file, const std::string& path) {
        const WriteOutcome outcome = WriteWorkingFile(path, file);
        EXPECT_FALSE(outcome) << path;
        EXPECT_FALSE(vesk::platform::FileExists(path)) << path;
        return outcome.message.substr(outcome.message.find(": ") + 2);
    };
    EXPECT_EQ(refused(FeedlotCountFile{11}, FeedlotCountPath(1)), "the number of feedlots 11 is outside 0 to 10");
    FeedlotFile barn = DairyBarn();
    barn.animalType = 7;
    EXPECT_EQ(refused(barn, FeedlotPath(1, 1)), "the animal type 7 is outside 0 to 6");
    barn = DairyBarn();
    barn.dataSource = 3;
    barn.swineModel = 2;
    EXPECT_EQ(refused(barn, FeedlotPath(1, 1)), "the swine model choice 2 is neither 4 (growth) nor 5 (sow)");
    barn = DairyBarn();
    barn.dataSource = 2;
    barn.sourceFile = std::string(50, 'e');
    EXPECT_EQ(refused(barn, FeedlotPath(1, 1)), "the daily animal data file name is longer than 49 characters");
    barn = DairyBarn();
    barn.indoorClimateFile = "indoor climate.txt";
    EXPECT_EQ(refused(barn, FeedlotPath(1, 1)),
              "the indoor climate file name (\"None\" for none) \"indoor climate.txt\" holds a blank");
    CompostFile compost;
    compost.removals.resize(11);
    EXPECT_EQ(refused(compost, CompostPath()), "11 compost removals; at most 10");
    EXPECT_EQ(refused(DigesterFile{0, 0, 3e9f, 0, 0, 0}, DigesterPath()).substr(0, 18), "the retention time");
}

TEST(FacilityFiles, ReadersRefuseDamagedFiles) {
    TestDrive drive;
    drive.Write(LagoonPath(), "600 300 1 0 11\n");
    LagoonFile lagoon;
    EXPECT_EQ(ReadWorkingFile(LagoonPath(), lagoon).message,
              "Error in file " + LagoonPath() + ": the number of lagoon removals 11 is outside 0 to 10");
    drive.Write(CompostPath(), "0.5 1 1 0 25\n3 15 0.5 0.2\n");
    CompostFile compost;
    EXPECT_EQ(ReadWorkingFile(CompostPath(), compost).message,
              "Error in file " + CompostPath() + ": the remaining fraction of compost removal 1 is missing");
    drive.Write(FeedlotPath(1, 1), "1\n" + std::string(60, 'h') + "\n");
    FeedlotFile barn;
    EXPECT_NE(ReadWorkingFile(FeedlotPath(1, 1), barn).message.find("is longer than 49 characters"),
              std::string::npos);
}

TEST(ResetFarmWorkingFiles, WritesTheEmptyFarm) {
    TestDrive drive;
    ResetFarmWorkingFiles();
    const std::string emptyFeedlot =
        "0  1\n  0      0.00      0.00    0.0000    0.0000\n0.000000  0\n0  0.000000  0  0.000000\n"
        "0  0.000000  None\n0.000000\n0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "0.000000 0.000000 0.000000 0.000000 0.000000\n-1\n";
    for (int y = 0; y <= 10; ++y) {
        for (int j = 0; j <= 10; ++j) ASSERT_EQ(drive.Read(FeedlotPath(y, j)), emptyFeedlot) << y << " " << j;
        EXPECT_EQ(drive.Read(FeedlotCountPath(y)), "1");
    }
    EXPECT_EQ(drive.Read("\\ManureVESK\\Result\\Inter\\ManureGraze.txt"), "0  8  0  0.000000\n");
    EXPECT_EQ(drive.Read(LagoonPath()),
              "0.000000  0.000000  0  0  0\n0 0 0.000000  0.000000  0.000000\n");
    EXPECT_EQ(drive.Read(CompostPath()), "0.000000  0  0  0.000000  0.000000\n");
    EXPECT_EQ(drive.Read(DigesterPath()), "0  0.000000  0.000000\n0.000000  0.000000  0.000000\n");
    EXPECT_EQ(drive.Read(FieldAreaPath()), "0.000000");
    EXPECT_EQ(drive.Read(CropNumberPath()), "0  0  0\n");
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(vesk::platform::ResolvePath("\\ManureVESK\\Result\\Inter"))) {
        files += entry.is_regular_file();
    }
    EXPECT_EQ(files, 121u + 11u + 6u);

    // Every file of the empty farm reads back through the readers.
    FeedlotFile barn;
    ASSERT_TRUE(ReadWorkingFile(FeedlotPath(10, 10), barn));
    EXPECT_EQ((std::tuple{barn.dataSource, barn.groupCount, barn.flushing}), (std::tuple{0, 1, -1}));
    LagoonFile lagoon;
    EXPECT_TRUE(ReadWorkingFile(LagoonPath(), lagoon));
    CompostFile compost;
    EXPECT_TRUE(ReadWorkingFile(CompostPath(), compost));
    DigesterFile digester;
    EXPECT_TRUE(ReadWorkingFile(DigesterPath(), digester));
    CropNumberFile number;
    EXPECT_TRUE(ReadWorkingFile(CropNumberPath(), number));
}

TEST(ResetFarmWorkingFiles, AFileThatCannotBeCreatedEndsTheProcess) {
    TestDrive drive;
    vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inter\\ManureHouse_0_0.txt");  // a folder in its place
    EXPECT_THROW(ResetFarmWorkingFiles(), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text, "Cannot create \\ManureVESK\\Result\\Inter\\ManureHouse_0_0.txt");
}

}  // namespace

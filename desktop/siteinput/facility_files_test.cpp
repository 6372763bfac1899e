/*
 * Tests the farm's facility working files: feedlot houses, their count, compost, lagoon, digester
 * and field area. It checks them through round trips in both layouts, reads of an example farm,
 * refusals when writing and reading, and the reset that lays down the empty farm. Each test works
 * on its own TestDrive, so paths such as \\ManureVESK\\Result\\Inter resolve inside it.
 * ExpectRoundTrip is given a path, a struct, a layout and the exact expected text. Refusals are
 * checked both by the message, built as "Error in file <path>: <reason>", and by the file not
 * being there afterwards.
 */
#include "vesk/siteinput/facility_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "test_drive.h"
#include "working_file_test_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/farm_files.h"

namespace {

using namespace vesk::siteinput;
using vesk::siteinput::testing::ExpectRoundTrip;
using vesk::testing::TestDrive;

// A dairy feedlot that passes every check and serves as the base other tests change one value of.
// With dataSource 0 the file carries the herd line: animal type 1, 50 heads, feed rate 22, crude
// protein 17 and feed P 0.4.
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

// The text after the herd line that every layout and data source shares. It holds floor area and
// type, then the bedding line, then ventilation, fan rate and the indoor climate name None, then
// removal frequency 7, the liquid and solid shares, and flushing 0.
const std::string kBarnTail =
    "600.000000  0\n1  80.000000  1.000000  75.000000\n0  0.000000  None\n7.000000\n"
    "0.000000 1.000000 0.000000 0.000000 0.000000\n0.000000 0.000000 0.000000 1.000000 0.000000\n0\n";

TEST(FacilityFiles, FeedlotFileInTheDialogsAndTheLoadersLayouts) {
    TestDrive drive;
    // The sheet layout prints the herd line with %f, while the site-file layout uses fixed
    // columns, e.g. 50 heads as "50.00" and crude protein 17 as "17.0000".
    ExpectRoundTrip(drive, FeedlotPath(1, 1), DairyBarn(), FileLayout::kSheet,
                    "0\n1\n1  50.000000  22.000000  17.000000 0.400000\n" + kBarnTail);
    ExpectRoundTrip(drive, FeedlotPath(1, 1), DairyBarn(), FileLayout::kSiteFile,
                    "0\n1\n  1     50.00     22.00   17.0000    0.4000\n" + kBarnTail);
    FeedlotFile herdFile = DairyBarn();
    // With dataSource 1 the herd line is replaced by the source file name, here herd.csv.
    herdFile.dataSource = 1;
    herdFile.sourceFile = "herd.csv";
    ExpectRoundTrip(drive, FeedlotPath(2, 1), herdFile, FileLayout::kSheet, "1\nherd.csv\n" + kBarnTail);
    FeedlotFile swine = DairyBarn();
    // With dataSource 3 the swine model choice, here 5, stands where the herd line would be.
    swine.dataSource = 3;
    swine.swineModel = 5;
    ExpectRoundTrip(drive, FeedlotPath(2, 2), swine, FileLayout::kSheet, "3\n5\n" + kBarnTail);
    // The count file holds the bare number, with no trailing newline.
    ExpectRoundTrip(drive, FeedlotCountPath(3), FeedlotCountFile{2}, FileLayout::kSheet, "2");
    EXPECT_EQ(FeedlotPath(2, 2), "\\ManureVESK\\Result\\Inter\\ManureHouse_2_2.txt");
}

TEST(FacilityFiles, CompostLagoonDigesterAndField) {
    TestDrive drive;
    // The header prints porosity 0.5, the int 1, then the removal count 2 taken from the vector,
    // then litter amount 10 and C/N 25. The sheet layout ends each removal line with a space and
    // the site file does not.
    const CompostFile compost{0.5f, 1, 10.0f, 25.0f, {{3, 15, 0.5f, 0.2f, 0.3f}, {10, 1, 0.5f, 0.2f, 0.3f}}};
    const std::string compostHead = "0.500000  1  2  10.000000  25.000000\n";
    ExpectRoundTrip(drive, CompostPath(), compost, FileLayout::kSheet,
                    compostHead + "3 15 0.500000 0.200000 0.300000 \n10 1 0.500000 0.200000 0.300000 \n");
    ExpectRoundTrip(drive, CompostPath(), compost, FileLayout::kSiteFile,
                    compostHead + "3 15 0.500000 0.200000 0.300000\n10 1 0.500000 0.200000 0.300000\n");

    // The removal count 1 is written after capacity 600, surface area 300 and the two ints. The
    // sheet layout separates values by one space with one trailing, the site file by two spaces.
    const LagoonFile lagoon{600, 300, 1, 0, {{4, 15, 0.9f, 0, 0.1f}}};
    ExpectRoundTrip(drive, LagoonPath(), lagoon, FileLayout::kSheet,
                    "600.000000 300.000000 1 0 1 \n4 15 0.900000 0.000000 0.100000 \n");
    ExpectRoundTrip(drive, LagoonPath(), lagoon, FileLayout::kSiteFile,
                    "600.000000  300.000000  1  0  1\n4  15  0.900000  0.000000  0.100000\n");
    ExpectRoundTrip(drive, DigesterPath(), DigesterFile{1, 0.4f, 20, 0.2f, 0.3f, 0.9f}, FileLayout::kSheet,
                    "1  0.400000  20.000000\n0.200000  0.300000  0.900000\n");
    // The field area has no newline in the sheet layout and one in the site-file layout.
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
    // Animal type 1, 50 heads and removal frequency 7 in the example barn are the values DairyBarn
    // builds.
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
    // Returns only the reason: the text after the first ": ", which follows the path in "Error in
    // file <path>: ". The paths used here hold no ": " of their own.
    auto refused = [](const auto& file, const std::string& path) {
        const WriteOutcome outcome = WriteWorkingFile(path, file);
        EXPECT_FALSE(outcome) << path;
        EXPECT_FALSE(vesk::platform::FileExists(path)) << path;
        return outcome.message.substr(outcome.message.find(": ") + 2);
    };
    // Feedlot counts run 0 to 10, so 11 is the first value refused.
    EXPECT_EQ(refused(FeedlotCountFile{11}, FeedlotCountPath(1)), "the number of feedlots 11 is outside 0 to 10");
    FeedlotFile barn = DairyBarn();
    barn.animalType = 7;
    EXPECT_EQ(refused(barn, FeedlotPath(1, 1)), "the animal type 7 is outside 0 to 6");
    barn = DairyBarn();
    barn.dataSource = 3;
    barn.swineModel = 2;
    // Once dataSource is 3, the swine model must be 4 or 5.
    EXPECT_EQ(refused(barn, FeedlotPath(1, 1)), "the swine model choice 2 is neither 4 (growth) nor 5 (sow)");
    barn = DairyBarn();
    barn.dataSource = 2;
    // A name of 50 characters is one over the limit of 49.
    barn.sourceFile = std::string(50, 'e');
    EXPECT_EQ(refused(barn, FeedlotPath(1, 1)), "the daily animal data file name is longer than 49 characters");
    barn = DairyBarn();
    // The name sits among whitespace-separated values on its line, so a blank inside it is
    // refused.
    barn.indoorClimateFile = "indoor climate.txt";
    EXPECT_EQ(refused(barn, FeedlotPath(1, 1)),
              "the indoor climate file name (\"None\" for none) \"indoor climate.txt\" holds a blank");
    CompostFile compost;
    // Eleven default removals are one more than the ten allowed.
    compost.removals.resize(11);
    EXPECT_EQ(refused(compost, CompostPath()), "11 compost removals; at most 10");
    // A retention of 3e9 days is refused; only the start of the reason is compared, which leaves
    // out how the number prints.
    EXPECT_EQ(refused(DigesterFile{0, 0, 3e9f, 0, 0, 0}, DigesterPath()).substr(0, 18), "the retention time");
}

// Every value the engine's feedlot and facility readers refuse, each in an
// otherwise sound file: the write is refused naming file and value, and
// nothing is written. The values at the edges of what they take pass, and so
// do the empty farm's lagoon capacity and retention time of 0 (no lagoon, no
// digester).
TEST(FacilityFiles, ValuesTheEngineRefusesAreRefusedAtWriteTime) {
    TestDrive drive;
    vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inter");
    using Write = std::function<WriteOutcome()>;
    // The sound file with one value changed, written to its path.
    auto changed = [](auto file, const std::string& path, auto change) -> Write {
        // The file is captured by value and the closure is mutable. The change therefore applies
        // to that copy only when the case runs, and each case starts from an untouched base.
        return [=]() mutable {
            change(file);
            return WriteWorkingFile(path, file);
        };
    };
    auto barn = [&](auto change) { return changed(DairyBarn(), FeedlotPath(1, 1), change); };
    auto compost = [&](auto change) {
        // The one removal's three shares sum to exactly 1 (0.5, 0.2, 0.3), so setting remain to
        // 0.5 yields the sum of 1.2 that the case expects.
        return changed(CompostFile{0.5f, 1, 10.0f, 25.0f, {{3, 15, 0.5f, 0.2f, 0.3f}}}, CompostPath(), change);
    };
    auto lagoon = [&](auto change) {
        // Two removals let the date check be shown naming removal 2.
        return changed(LagoonFile{600, 300, 1, 0, {{4, 15, 0.9f, 0, 0.1f}, {10, 1, 1, 0, 0}}}, LagoonPath(), change);
    };
    auto digester = [&](auto change) {
        // Shares to field 0.2 and lagoon 0.3 leave room, so setting both to 0.7 sums 1.4 and is
        // refused. A bedding share of 0.9 passes because only field and lagoon are summed.
        return changed(DigesterFile{1, 0.4f, 20, 0.2f, 0.3f, 0.5f}, DigesterPath(), change);
    };
    // The field file holds one value, so the area is given directly and the change does nothing.
    auto field = [&](float area) { return changed(FieldAreaFile{area}, FieldAreaPath(), [](FieldAreaFile&) {}); };
    // Infinity and NaN exercise the finite-number checks, whose messages print them as inf and
    // nan.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Write write;
        const char* refusal;  // "" when the file is taken
    };
    // Each refusal is the reason after "Error in file <path>: ". Cases with an empty refusal sit
    // at an edge and must pass, e.g. 1e7 heads, 31 December, capacity 0, or liquid shares summing
    // 1.00005, which is inside the rounding allowed to a whole.
    const Case cases[] = {
        // The feedlot's herd, house, bedding and manure split.
        {"negative heads", barn([](FeedlotFile& f) { f.heads = -10; }), "the number of heads -10 is outside 0 to 1e+07"},
        {"heads beyond 1e7", barn([](FeedlotFile& f) { f.heads = 2e7f; }),
         "the number of heads 2e+07 is outside 0 to 1e+07"},
        {"1e7 heads", barn([](FeedlotFile& f) { f.heads = 1e7f; }), ""},
        {"feed rate", barn([](FeedlotFile& f) { f.feedRate = 1001; }),
         "the feed rate (kg dry matter a head and day) 1001 is outside 0 to 1000"},
        {"crude protein", barn([](FeedlotFile& f) { f.crudeProtein = 101; }),
         "the crude protein (%) 101 is outside 0 to 100"},
        {"feed P", barn([](FeedlotFile& f) { f.feedPhosphorus = -0.5f; }), "the feed P (%) -0.5 is outside 0 to 100"},
        {"a swine feedlot carries no herd line", barn([](FeedlotFile& f) {
             // With dataSource 3 there is no herd line, so heads of -10 is never checked and the
             // write is taken.
             f.dataSource = 3;
             f.swineModel = 4;
             f.heads = -10;
         }),
         ""},
        {"floor area", barn([](FeedlotFile& f) { f.floorArea = -1; }), "the floor area -1 m2 is outside 0 to 1e+09"},
        {"bedding amount", barn([](FeedlotFile& f) { f.beddingAmount = 2e9f; }),
         "the bedding amount 2e+09 kg is outside 0 to 1e+09"},
        {"bedding without C/N", barn([](FeedlotFile& f) { f.beddingCN = 0; }),
         "the bedding C/N ratio 0 is not above 0, with bedding of 75 kg"},
        {"no bedding, no C/N", barn([](FeedlotFile& f) { f.beddingAmount = f.beddingCN = 0; }), ""},
        {"bedding interval", barn([](FeedlotFile& f) { f.beddingInterval = kNaN; }),
         "the bedding interval nan is not a finite number"},
        {"fan rate", barn([](FeedlotFile& f) { f.fanRate = kInf; }), "the fan rate inf is not a finite number"},
        {"removal frequency", barn([](FeedlotFile& f) { f.removalFrequency = kNaN; }),
         "the removal frequency nan is not a finite number"},
        {"a liquid share beyond 1", barn([](FeedlotFile& f) { f.liquid = {0, 1, 0, 0, 1e8f}; }),
         "the liquid fraction remaining 1e+08 is outside 0 to 1"},
        {"a negative solid share", barn([](FeedlotFile& f) { f.solid = {-0.5f, 0, 0, 1, 0.5f}; }),
         "the solid fraction to compost -0.5 is outside 0 to 1"},
        {"solid shares above a whole", barn([](FeedlotFile& f) { f.solid = {0, 0.5f, 0, 1, 0}; }),
         "the solid fractions add up to 1.5, more than 1"},
        {"shares within the rounding", barn([](FeedlotFile& f) { f.liquid = {0.5f, 0.5f, 0, 0, 0.00005f}; }), ""},
        // The compost heap and its removals.
        {"porosity", compost([](CompostFile& f) { f.porosity = 1.5f; }), "the compost porosity 1.5 is outside 0 to 1"},
        {"negative litter", compost([](CompostFile& f) { f.litterAmount = -1; }),
         "the extra litter amount -1 kg cannot be negative"},
        {"litter without C/N", compost([](CompostFile& f) { f.litterCN = 0; }),
         "the extra litter C/N ratio 0 is not above 0, with litter of 10 kg"},
        {"no litter, no C/N", compost([](CompostFile& f) { f.litterAmount = f.litterCN = 0; }), ""},
        {"29 February", compost([](CompostFile& f) { f.removals[0].month = 2, f.removals[0].day = 29; }),
         "compost removal 1: month 2, day 29 is not a date of the year"},
        {"month 13", compost([](CompostFile& f) { f.removals[0].month = 13; }),
         "compost removal 1: month 13, day 15 is not a date of the year"},
        {"day 0", compost([](CompostFile& f) { f.removals[0].day = 0; }),
         "compost removal 1: month 3, day 0 is not a date of the year"},
        {"31 December", compost([](CompostFile& f) { f.removals[0].month = 12, f.removals[0].day = 31; }), ""},
        {"a share sold beyond 1", compost([](CompostFile& f) { f.removals[0].toOther = 1.5f; }),
         "compost removal 1: the share sold 1.5 is outside 0 to 1"},
        {"removal shares above a whole", compost([](CompostFile& f) { f.removals[0].remain = 0.5f; }),
         "compost removal 1: the shares add up to 1.2, more than 1"},
        // The lagoon.
        {"negative capacity", lagoon([](LagoonFile& f) { f.capacity = -5; }),
         "the lagoon capacity -5 m3 cannot be negative"},
        {"capacity without end", lagoon([](LagoonFile& f) { f.capacity = kInf; }),
         "the lagoon capacity inf m3 is not a finite number"},
        {"no lagoon", lagoon([](LagoonFile& f) { f.capacity = 0; }), ""},
        {"surface area", lagoon([](LagoonFile& f) { f.surfaceArea = 2e9f; }),
         "the lagoon surface area 2e+09 m2 is outside 0 to 1e+09"},
        {"31 April", lagoon([](LagoonFile& f) { f.removals[1].month = 4, f.removals[1].day = 31; }),
         "lagoon removal 2: month 4, day 31 is not a date of the year"},
        {"a negative share to the digester", lagoon([](LagoonFile& f) { f.removals[0].toOther = -0.1f; }),
         "lagoon removal 1: the share to the digester -0.1 is outside 0 to 1"},
        // The digester.
        {"negative retention", digester([](DigesterFile& f) { f.retentionDays = -1; }),
         "the retention time -1 is not 0 (no digester) or a number of days that can be counted"},
        {"no digester", digester([](DigesterFile& f) { f.retentionDays = 0; }), ""},
        {"effluent shares above a whole", digester([](DigesterFile& f) { f.toField = f.toLagoon = 0.7f; }),
         "the effluent shares to field and lagoon add up to 1.4, more than 1"},
        {"an effluent share beyond 1", digester([](DigesterFile& f) { f.toLagoon = 1.5f; }),
         "the effluent share to the lagoon 1.5 is outside 0 to 1"},
        {"the bedding share is what the others leave", digester([](DigesterFile& f) { f.toBedding = 0.9f; }), ""},
        {"class factor", digester([](DigesterFile& f) { f.classFactor = kNaN; }),
         "the methane productivity factor nan is not a finite number"},
        // The field receiving manure.
        {"negative field", field(-1), "the field area -1 ha is outside 0 to 1e+09"},
        {"field beyond 1e9 ha", field(2e9f), "the field area 2e+09 ha is outside 0 to 1e+09"},
        {"no field", field(0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WriteOutcome outcome = c.write();
        // A taken file is removed at once, because many cases share one path. A leftover would
        // make the next refusal's check that nothing was written fail.
        if (*c.refusal == '\0') {
            EXPECT_TRUE(outcome) << outcome.message;
            vesk::platform::RemoveFile(outcome.path);
            continue;
        }
        EXPECT_FALSE(outcome);
        // The expected message is built from the outcome's own path, so the file named in the
        // refusal is checked too.
        EXPECT_EQ(outcome.message, "Error in file " + outcome.path + ": " + c.refusal);
        EXPECT_FALSE(vesk::platform::FileExists(outcome.path));
    }
}

TEST(FacilityFiles, ReadersRefuseDamagedFiles) {
    TestDrive drive;
    // The fifth value is the lagoon removal count; 11 exceeds the ten allowed.
    drive.Write(LagoonPath(), "600 300 1 0 11\n");
    LagoonFile lagoon;
    EXPECT_EQ(ReadWorkingFile(LagoonPath(), lagoon).message,
              "Error in file " + LagoonPath() + ": the number of lagoon removals 11 is outside 0 to 10");
    // The removal line has four values, so the fifth, its remaining fraction, is missing.
    drive.Write(CompostPath(), "0.5 1 1 0 25\n3 15 0.5 0.2\n");
    CompostFile compost;
    EXPECT_EQ(ReadWorkingFile(CompostPath(), compost).message,
              "Error in file " + CompostPath() + ": the remaining fraction of compost removal 1 is missing");
    // A value of a whole file that the model could not take.
    drive.Write(CompostPath(), "0.5 1 1 0 25\n2 30 0.5 0.2 0.3\n");
    EXPECT_EQ(ReadWorkingFile(CompostPath(), compost).message,
              "Error in file " + CompostPath() + ": compost removal 1: month 2, day 30 is not a date of the year");
    // dataSource 1 is followed by a 60-character name, over the 49 limit; only the end of the
    // reason is compared.
    drive.Write(FeedlotPath(1, 1), "1\n" + std::string(60, 'h') + "\n");
    FeedlotFile barn;
    EXPECT_NE(ReadWorkingFile(FeedlotPath(1, 1), barn).message.find("is longer than 49 characters"),
              std::string::npos);
}

TEST(ResetFarmWorkingFiles, WritesTheEmptyFarm) {
    TestDrive drive;
    ResetFarmWorkingFiles();
    // The empty feedlot holds dataSource 0, a group count of 1, a zero herd line in site-file
    // columns, zeros elsewhere, None as the indoor climate, and flushing -1 on the last line.
    const std::string emptyFeedlot =
        "0  1\n  0      0.00      0.00    0.0000    0.0000\n0.000000  0\n0  0.000000  0  0.000000\n"
        "0  0.000000  None\n0.000000\n0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "0.000000 0.000000 0.000000 0.000000 0.000000\n-1\n";
    // A feedlot file exists for each pair of indices 0 to 10, and a count file holding 1 for each
    // first index.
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
    // Only regular files in the Inter folder are counted: 121 feedlot files, 11 count files and
    // six more. Any further file the reset leaves there fails the test.
    for (const auto& entry : std::filesystem::directory_iterator(vesk::platform::ResolvePath("\\ManureVESK\\Result\\Inter"))) {
        files += entry.is_regular_file();
    }
    EXPECT_EQ(files, 121u + 11u + 6u);

    // Every file of the empty farm reads back through the readers.
    FeedlotFile barn;
    ASSERT_TRUE(ReadWorkingFile(FeedlotPath(10, 10), barn));
    // flushing of -1 reads back unchanged.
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

// A site must run without the farm dialogs ever used: every file of the
// empty farm passes the checks of what the engine takes (a lagoon capacity
// and a retention time of 0 meaning no lagoon and no digester).
TEST(ResetFarmWorkingFiles, TheEmptyFarmPassesEveryCheck) {
    TestDrive drive;
    ResetFarmWorkingFiles();
    // The file is taken by value as a blank of the right type, so one lambda serves every file
    // type. Both the read and Check returning an empty string are required.
    auto passes = [](const std::string& path, auto file) {
        const ReadOutcome outcome = ReadWorkingFile(path, file);
        EXPECT_TRUE(outcome) << outcome.message;
        EXPECT_EQ(Check(file), "") << path;
    };
    for (int y = 0; y <= 10; ++y) {
        passes(FeedlotCountPath(y), FeedlotCountFile{});
        for (int j = 0; j <= 10; ++j) passes(FeedlotPath(y, j), FeedlotFile{});
    }
    passes(LagoonPath(), LagoonFile{});
    passes(CompostPath(), CompostFile{});
    passes(DigesterPath(), DigesterFile{});
    passes(FieldAreaPath(), FieldAreaFile{});
    passes(CropNumberPath(), CropNumberFile{});
    // And so do the empty files the facility dialogs create.
    for (const std::string& p : {Check(FeedlotFile{}), Check(CompostFile{}), Check(LagoonFile{}),
                                 Check(DigesterFile{}), Check(FieldAreaFile{})}) {
        EXPECT_EQ(p, "");
    }
}

TEST(ResetFarmWorkingFiles, AFileThatCannotBeCreatedEndsTheProcess) {
    TestDrive drive;
    // A folder at the first feedlot file's path makes creating that file fail.
    vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inter\\ManureHouse_0_0.txt");  // a folder in its place
    // The reset throws ExitRequested after recording a message that names the path and the
    // system's reason.
    EXPECT_THROW(ResetFarmWorkingFiles(), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text,
              "Cannot create \\ManureVESK\\Result\\Inter\\ManureHouse_0_0.txt: Is a directory");
}

}  // namespace

/*
 * Tests ModelLink's loops by passing a fake field-year runner that records the pass, the field and
 * the model's year of each call, so the order and number of field-years can be checked without
 * simulating anything. Each test writes the input files into a TestDrive before the run. A fatal
 * input error shows up as ExitRequested, with its text as the drive's last message. The tests also
 * cover the farm-facility branch, failed allocations, CellEnd and the two C exports.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "entry_points.h"
#include "model_class.h"
#include "test_drive.h"
#include "veskgo.h"

namespace {

using vesk::ModelLinkArgs;
using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// One recorded runner call. The defaulted == lets a whole expected vector be compared at once.
struct Call {
    int pass, field, year;
    bool operator==(const Call&) const = default;
};

class ModelLinkTest : public ::testing::Test {
protected:
    // Written as Result\Inter, while ReadFieldCount opens RESULT\INTER. The drive matches paths
    // regardless of letter case, as the FileExists test shows.
    void SetFieldCount(int n) { drive.Write("\\ManureVESK\\Result\\Inter\\ManureFieldAll.txt", std::to_string(n) + "\n"); }

    // The runner ignores its arguments and returns 0 because ModelLink discards the result. Every
    // run must still return 1.
    std::vector<Call> Run(const ModelLinkArgs& args, const vesk::ModelAllocator& allocate = {}) {
        std::vector<Call> calls;
        EXPECT_EQ(vesk::ModelLink(
                      args,
                      [&](modelClass& model, const ModelLinkArgs&, int pass, int field) {
                          // ModelLink sets model.year before calling the runner, so the recorded
                          // year is the model's and not a loop variable.
                          calls.push_back({pass, field, model.year});
                          return 0;
                      },
                      allocate),
                  1);
        return calls;
    }

    TestDrive drive;
};

TEST_F(ModelLinkTest, RunsEveryYearOfEveryFieldInOrder) {
    SetFieldCount(2);
    ModelLinkArgs args;
    args.yearCount = 3;
    // Fields form the outer loop and years the inner one: all three years of field 1 come before
    // field 2.
    const std::vector<Call> expected = {{1, 1, 1}, {1, 1, 2}, {1, 1, 3}, {1, 2, 1}, {1, 2, 2}, {1, 2, 3}};
    EXPECT_EQ(Run(args), expected);
}

TEST_F(ModelLinkTest, YieldModePassTable) {
    SetFieldCount(1);
    ModelLinkArgs args;
    args.yieldMode = 1;
    args.yearCount = 7;  // replaced by two years

    // With 0, pass 1 runs years 1 and 2, and passes 2 to 9 run only year 2: ten calls. With 1,
    // YieldModeRunsYear drops passes 4 to 9, so year 2 runs only in passes 2 and 3.
    args.noDroughtPasses = 0;
    std::vector<Call> expected = {{1, 1, 1}, {1, 1, 2}};
    for (int pass = 2; pass <= 9; ++pass) expected.push_back({pass, 1, 2});
    EXPECT_EQ(Run(args), expected);

    args.noDroughtPasses = 1;
    expected = {{1, 1, 1}, {1, 1, 2}, {2, 1, 2}, {3, 1, 2}};
    EXPECT_EQ(Run(args), expected);
}

TEST_F(ModelLinkTest, WhichRunsRunAtAll) {
    SetFieldCount(1);
    struct Case {
        int regionFlag;
        float area;
        int fieldCount;
        std::size_t expectedCalls;
    };
    const Case cases[] = {
        {0, 0.0f, 1, 1},     // site run: the area does not matter
        {1, 0.0f, 1, 0},     // regional cell without cropped area
        {1, 0.0001f, 1, 1},  // any area above zero runs
        {2, 10.0f, 1, 0},    // unknown region flag runs nothing
    };
    for (const Case& c : cases) {
        SetFieldCount(c.fieldCount);
        ModelLinkArgs args;
        args.regionFlag = c.regionFlag;
        args.cropSystemArea = c.area;
        // The default facilityValue is 1. With regionFlag 1 that would take the farm-facility
        // branch, so 0 keeps every case in the normal loops.
        args.facilityValue = 0;
        EXPECT_EQ(Run(args).size(), c.expectedCalls) << c.regionFlag << " " << c.area << " " << c.fieldCount;
    }
}

// The messages give 9 as the upper bound, which is kMaxFarmFields. An empty file, nan and 1.5 all
// get the same "not a whole number" refusal.
TEST_F(ModelLinkTest, AFieldCountThatRunsNothingOrOverflowsIsRefused) {
    const std::string path = "\\ManureVESK\\RESULT\\INTER\\ManureFieldAll.txt";
    const struct {
        const char* text;
        std::string message;
    } cases[] = {
        {"0\n", "Error in file " + path + ": the number of crop fields 0 is outside 1 to 9"},
        {"10\n", "Error in file " + path + ": the number of crop fields 10 is outside 1 to 9"},
        {"-1\n", "Error in file " + path + ": the number of crop fields -1 is outside 1 to 9"},
        {"nan\n", "Error in file " + path + ": the number of crop fields is missing or not a whole number"},
        {"", "Error in file " + path + ": the number of crop fields is missing or not a whole number"},
        {"1.5\n", "Error in file " + path + ": the number of crop fields is missing or not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        drive.Write("\\ManureVESK\\Result\\Inter\\ManureFieldAll.txt", c.text);
        ModelLinkArgs args;
        EXPECT_THROW(Run(args), vesk::platform::ExitRequested);
        ASSERT_FALSE(drive.messages().Messages().empty());
        EXPECT_EQ(drive.messages().Messages().back().text, c.message);
    }
}

TEST_F(ModelLinkTest, SetsTheRunControlWordsAtEntry) {
    // The words start at 0 and 2. ModelLink overwrites them at entry, even when the region flag
    // then runs no field-year.
    RunControl control{nullptr, nullptr, 0, 2};  // the caller stores "paused"
    ModelLinkArgs args;
    args.regionFlag = 2;  // a region flag that runs nothing
    args.runControl = &control;
    Run(args);
    EXPECT_EQ(control.runState, -1);
    EXPECT_EQ(control.runInProgress, 1);
}

TEST_F(ModelLinkTest, FarmFacilityBranchReadsTheFlagFileAndRunsNoFieldYear) {
    SetFieldCount(3);
    drive.Write("\\ManureVESK\\RESULT\\INTER\\SoilNewIni", "1");
    ModelLinkArgs args;
    args.regionFlag = 1;
    // Region flag 1 with facilityValue 1 returns before the field count is read. With region flag
    // 0 the loops run 3 fields times the default yearCount of 1, giving 3 calls.
    args.facilityValue = 1;
    args.cropSystemArea = 5.0f;
    EXPECT_TRUE(Run(args).empty());

    // An ordinary site run with the same argument 26 takes the normal loops.
    args.regionFlag = 0;
    EXPECT_EQ(Run(args).size(), 3u);
}

// The desktop's facility run (run type 12345) simulates the facility that
// SoilNewIni names; a regional farm call only checks the marker.
TEST_F(ModelLinkTest, TheDesktopsFacilityRunRunsTheFacilityTheMarkerNames) {
    drive.Write("\\ManureVESK\\RESULT\\INTER\\SoilNewIni", "1");
    ModelLinkArgs args;
    args.regionFlag = 1;
    args.facilityValue = 1;
    // The default runType of 0 only reads the marker, so no message appears.
    EXPECT_TRUE(Run(args).empty());
    EXPECT_TRUE(drive.messages().Messages().empty());

    // Run type 12345 calls RunFacilityDispatcher, which reports one completion message.
    args.runType = 12345;
    EXPECT_TRUE(Run(args).empty());
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text, "Facility simulation is done");

    // A marker naming no facility is refused, naming the file.
    drive.Write("\\ManureVESK\\RESULT\\INTER\\SoilNewIni", "7");
    EXPECT_THROW(Run(args), vesk::platform::ExitRequested);
}

TEST_F(ModelLinkTest, MissingFilesEndTheProcessWithTheirPath) {
    struct Case {
        int regionFlag;
        const char* message;
    };
    // The drive is empty here. Region flag 0 fails on the field-count file, while region flag 1,
    // with facilityValue still at its default of 1, fails first on SoilNewIni, whose path is built
    // from kResultRoot.
    const Case cases[] = {
        {0, "Cannot open \\ManureVESK\\RESULT\\INTER\\ManureFieldAll.txt: No such file or directory"},
        {1, "Cannot open \\ManureVESK\\RESULT\\Inter\\SoilNewIni: No such file or directory"},
    };
    for (const Case& c : cases) {
        drive.messages().Clear();
        ModelLinkArgs args;
        args.regionFlag = c.regionFlag;
        args.cropSystemArea = 1.0f;
        try {
            Run(args);
            FAIL() << "no exit for " << c.message;
        } catch (const ExitRequested& e) {
            EXPECT_NE(e.status, 0);
        }
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages()[0].text, c.message);
    }
}

TEST_F(ModelLinkTest, AFailedAllocationSkipsThatYearOnly) {
    SetFieldCount(1);
    ModelLinkArgs args;
    args.yearCount = 3;
    int allocations = 0;
    // Only the second allocation fails: year 2 is skipped with one message, and year 3 still runs.
    auto allocate = [&]() -> modelClass* { return ++allocations == 2 ? nullptr : new modelClass; };
    const std::vector<Call> expected = {{1, 1, 1}, {1, 1, 3}};
    EXPECT_EQ(Run(args, allocate), expected);
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text, vesk::kNoMemoryMessage);
}

TEST_F(ModelLinkTest, CellEndCreatesAndDeletesOneObject) {
    int allocations = 0;
    auto allocate = [&]() -> modelClass* {
        ++allocations;
        return new modelClass;
    };
    vesk::CellEnd(allocate);
    EXPECT_EQ(allocations, 1);
    EXPECT_TRUE(drive.messages().Messages().empty());

    // A null model gives the no-memory message, and CellEnd returns 0.
    vesk::CellEnd([]() -> modelClass* { return nullptr; });
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text, vesk::kNoMemoryMessage);
}

// The arguments follow ModelLinkArgs' numbered order. Region flag 2 skips every pass, and Cell_end
// ignores all its arguments.
TEST_F(ModelLinkTest, TheExportsRunThroughTheCInterface) {
    RunControl control{nullptr, nullptr, 0, 2};
    char fluxNames[150] = "";
    // Region flag 2 runs no field-year.
    EXPECT_EQ(Model_link(&control, 2, "0", 0, 0, 2, "None", "None", "None", 0.0f, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1,
                         "None", 0, 0, 0, "0", 1, 1, 0, fluxNames, "0", 4, "NULL"),
              1);
    EXPECT_EQ(control.runState, -1);
    Cell_end(1, 1, "db", "scenario", 7, 2, "db", 0, 1);
}

}  // namespace

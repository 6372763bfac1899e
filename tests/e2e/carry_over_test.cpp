// A run continued from the carry-over files alone gives, file by file, the
// results of one uninterrupted run: everything a year passes to the next
// goes through those files, and nothing that a read depends on comes from
// the run that wrote them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "example_run.h"
#include "facility_state.h"

namespace fs = std::filesystem;

namespace vesk::e2e {
namespace {

// The farm model's state lives as long as the library; a continued run is a
// new process, so it starts from the state a freshly loaded library has.
void StartAsANewProcess(const fs::path&) { facilityState = FacilityState{}; }

// A continuation as a new process would run it: from the files alone.
void ContinueRun(ExampleRun& run, int firstYears, int totalYears) {
    StartAsANewProcess(run.drive);
    ContinueExample(run, firstYears, totalYears);
}

ExampleRun RunContinuedInANewProcess(const std::string& name, int firstYears, int totalYears) {
    ExampleRun run = RunExample(name, StartAsANewProcess, firstYears);
    if (run.exitStatus == 0) ContinueRun(run, firstYears, totalYears);
    return run;
}

// Every file of a drive by its path below the drive root.
std::map<std::string, fs::path> FilesOf(const fs::path& drive) {
    std::map<std::string, fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(drive)) {
        if (entry.is_regular_file()) files[fs::relative(entry.path(), drive).generic_string()] = entry.path();
    }
    return files;
}

// The annual field report's second line carries the time it was written.
bool IsDatedLine(const std::string& file, std::size_t index) {
    return index == 1 && file.find("AnnualReport_CroppingSystem_Yr") != std::string::npos;
}

void ExpectSameFiles(const ExampleRun& whole, const ExampleRun& continued) {
    const std::map<std::string, fs::path> expected = FilesOf(whole.drive);
    const std::map<std::string, fs::path> actual = FilesOf(continued.drive);
    std::vector<std::string> expectedNames, actualNames;
    for (const auto& [name, path] : expected) expectedNames.push_back(name);
    for (const auto& [name, path] : actual) actualNames.push_back(name);
    ASSERT_EQ(actualNames, expectedNames);
    int compared = 0;
    for (const auto& [name, path] : expected) {
        const std::vector<std::string> want = ReadLines(path);
        const std::vector<std::string> got = ReadLines(actual.at(name));
        ++compared;
        EXPECT_EQ(got.size(), want.size()) << name;
        for (std::size_t i = 0; i < std::min(want.size(), got.size()); ++i) {
            if (IsDatedLine(name, i) || got[i] == want[i]) continue;
            ADD_FAILURE() << name << " line " << i + 1 << "\n  whole run: " << want[i] << "\n  continued: " << got[i];
            break;  // the first difference of a file tells where it starts
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(CarryOver, ContinuedRunsMatchAnUninterruptedRunFileByFile) {
    struct Case {
        const char* example;
        int firstYears;
        int totalYears;
    };
    for (const Case& c : {Case{"seattle-corn", 2, 4}, Case{"dairy-farm", 1, 2}}) {
        SCOPED_TRACE(c.example);
        const ExampleRun whole = RunExample(c.example, StartAsANewProcess, c.totalYears);
        const ExampleRun continued = RunContinuedInANewProcess(c.example, c.firstYears, c.totalYears);
        ASSERT_EQ(whole.exitStatus, 0);
        ASSERT_EQ(continued.exitStatus, 0) << (continued.messages.empty() ? "" : continued.messages.front());
        EXPECT_TRUE(continued.messages.empty());
        ExpectSameFiles(whole, continued);
    }
}

// The same continuation through the shared helper, which keeps the farm
// model's state of the first call as a long-lived host would.
TEST(CarryOver, AContinuationInTheSameProcessMatchesToo) {
    const ExampleRun whole = RunExample("dairy-farm", StartAsANewProcess, 2);
    StartAsANewProcess(whole.drive);
    const ExampleRun continued = RunExampleContinued("dairy-farm", 1, 2);
    ASSERT_EQ(continued.exitStatus, 0);
    ExpectSameFiles(whole, continued);
}

// The later years do read the files: without the soil file of year 3 the
// continuation cannot start.
TEST(CarryOver, AContinuationWithoutTheSoilFileStops) {
    ExampleRun run = RunExample("seattle-corn", StartAsANewProcess, 2);
    ASSERT_EQ(run.exitStatus, 0);
    fs::remove(run.File("\\ManureVESK\\RESULT\\INPUTS\\soil-3"));
    ContinueRun(run, 2, 3);
    EXPECT_NE(run.exitStatus, 0);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_NE(run.messages.front().find("soil-3"), std::string::npos) << run.messages.front();
}

// A new run from an inherited soil state: the soil file the year before
// left (the next year's soil-N) becomes soil-1, and SoilNewIni says 2, as the
// desktop's soil inheritance tool leaves them. The run reads the file as the
// soil state it is and starts where the earlier run's year ended.
TEST(CarryOver, ARunFromAnInheritedSoilStartsWhereTheEarlierRunEnded) {
    const ExampleRun earlier = RunExample("seattle-corn", StartAsANewProcess, 2);
    ASSERT_EQ(earlier.exitStatus, 0);
    const fs::path endOfYear1 = earlier.File("\\ManureVESK\\RESULT\\INPUTS\\soil-2");
    ASSERT_TRUE(fs::exists(endOfYear1));
    const ExampleRun inherited = RunExample(
        "seattle-corn",
        [&](const fs::path& drive) {
            StartAsANewProcess(drive);
            const fs::path result = drive / "ManureVESK" / "RESULT";
            fs::copy_file(endOfYear1, result / "INPUTS" / "soil-1", fs::copy_options::overwrite_existing);
            std::ofstream(result / "INTER" / "SoilNewIni", std::ios::trunc) << "2";
        },
        1);
    ASSERT_EQ(inherited.exitStatus, 0) << (inherited.messages.empty() ? "" : inherited.messages.front());
    EXPECT_TRUE(inherited.messages.empty());

    const std::vector<double> earlierStart = YearlyFigure(earlier, "IniSOC");
    const std::vector<double> earlierEnd = YearlyFigure(earlier, "End_SOC");
    const std::vector<double> inheritedStart = YearlyFigure(inherited, "IniSOC");
    ASSERT_EQ(earlierEnd.size(), 2u);
    ASSERT_EQ(inheritedStart.size(), 1u);
    // The soil of the earlier run's year 2, and of the new run's year 1, is
    // the state its year 1 ended with; not the site's described soil.
    EXPECT_EQ(inheritedStart[0], earlierStart[1]);
    EXPECT_NEAR(inheritedStart[0], earlierEnd[0], 1.0);
    EXPECT_GT(std::fabs(inheritedStart[0] - earlierStart[0]), 10.0);
}

// A host calls the engine many times in one process: what a farm run leaves
// in the farm model's state must not reach the next run.
TEST(CarryOver, ARunDoesNotDependOnTheRunsBeforeItInTheSameProcess) {
    for (const char* example : {"seattle-corn", "dairy-farm"}) {
        SCOPED_TRACE(example);
        const ExampleRun fresh = RunExample(example, StartAsANewProcess);
        ASSERT_EQ(RunExample("dairy-farm", StartAsANewProcess).exitStatus, 0);
        const ExampleRun afterTheDairy = RunExample(example);
        ASSERT_EQ(afterTheDairy.exitStatus, 0);
        ExpectSameFiles(fresh, afterTheDairy);
    }
}

}  // namespace
}  // namespace vesk::e2e

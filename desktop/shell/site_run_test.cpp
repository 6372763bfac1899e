#include "vesk/shell/site_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/shell/example_drive.h"
#include "test_drive.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::RunEvent;

class DriveTest : public ::testing::Test {
protected:
    void WriteSite(const std::string& content) {
        const fs::path inputs = drive / "ManureVESK/Result/INPUTS";
        fs::create_directories(inputs);
        std::ofstream(inputs / "Site") << content;
    }
    std::vector<std::string> Messages() const { return testDrive.Messages(); }
    static std::size_t Lines(const fs::path& file) {
        std::ifstream in(file);
        std::size_t n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }

    vesk::shell::testing::TestDrive testDrive;
    const fs::path& drive = testDrive.Path();
    vesk::platform::HeadlessMessageSink& sink = testDrive.Sink();
    vesk::shell::CPlotterDoc doc;
    vesk::shell::RunController run{doc};
    vesk::platform::HeadlessView view;
};

TEST_F(DriveTest, TheYearCountIsReadApartFromTheSiteName) {
    struct Case {
        const char* content;
        int years;
    };
    const Case cases[] = {
        {"seattle-corn\n4 1 47.610000 0 -122.330000\n", 4},
        {"Seattle corn field\n3 1 47.6\n", 3},  // a name with blanks
        {"site\n0 1\n", 0},
        {"site\n-2 1\n", 0},
        {"site\nfour\n", 0},
        {"site-only\n", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        WriteSite(c.content);
        EXPECT_EQ(vesk::shell::ReadSiteYearCount(), c.years);
    }
    fs::remove(drive / "ManureVESK/Result/INPUTS/Site");
    EXPECT_EQ(vesk::shell::ReadSiteYearCount(), std::nullopt);
}

TEST_F(DriveTest, WithoutASiteFileNothingRuns) {
    EXPECT_FALSE(vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 0, 0, ""));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Can not open file Site"});
    EXPECT_EQ(doc.runState, 0) << "the run state is left as it was";
    EXPECT_FALSE(run.Running());

    WriteSite("site\n0 1\n");
    sink.Clear();
    EXPECT_FALSE(vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 0, 0, ""));
    EXPECT_EQ(Messages(), std::vector<std::string>{vesk::shell::kSiteYearsMissing});
    EXPECT_EQ(doc.runState, 0);
}

TEST_F(DriveTest, TheExampleRunsToItsEndAndStopsWhenAsked) {
    ASSERT_TRUE(vesk::shell::LayExample(VESK_SOURCE_DIR "/data/examples", "seattle-corn", "test"));
    const fs::path field = drive / "ManureVESK/RESULT/RECORD/Site/FarmField_1";

    vesk::platform::ScriptedPump pump([this](RunEvent e) { run.Handle(e); });
    // Paused on day 300, going on at 310, stopped on day 334 of year 2
    // (dispatch 700: 365 days and one year end come first).
    pump.Schedule(300, RunEvent::Pause);
    pump.Schedule(310, RunEvent::Continue);
    pump.Schedule(700, RunEvent::Stop);
    vesk::platform::InstallPump(&pump);
    const bool ran = vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 1, 0, "");
    vesk::platform::InstallPump(nullptr);
    ASSERT_TRUE(ran);
    EXPECT_EQ(doc.runState, 1) << "the run ended stopped";
    EXPECT_EQ(pump.Pending(), 0u);
    // Year 1 ran whole; year 2 left its day loop and still wrote its year-end
    // files; years 3 and 4 each left at once.
    const std::size_t fullYear = Lines(field / "Day_Climate_1.csv");
    EXPECT_LT(Lines(field / "Day_Climate_2.csv"), fullYear);
    for (int year = 1; year <= 4; ++year) {
        EXPECT_TRUE(fs::exists(field / ("AnnualReport_CroppingSystem_Yr" + std::to_string(year) + ".txt"))) << year;
    }

    const bool again = vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 1, 0, "");
    ASSERT_TRUE(again);
    EXPECT_EQ(doc.runState, -1) << "a run that went to its end";
    EXPECT_EQ(Lines(field / "Day_Climate_2.csv"), fullYear);
}

}  // namespace

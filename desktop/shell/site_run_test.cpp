/*
 * Tests the site-run helpers on a test drive: reading the year count from the Site file, refusing
 * a run when that file is missing or has no years, running the example while a scripted pump
 * pauses, continues and stops it, telling soil files apart by their count of values, and refusing
 * a first soil whose kind disagrees with the SoilNewIni marker. DriveTest gives each test a drive
 * with a message sink, a document whose runState tells how the last run ended, a RunController
 * bound to that document and a headless view.
 */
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
#include "vesk/shell/soil_start.h"
#include "vesk/shell/working_files.h"
#include "test_drive.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::RunEvent;

class DriveTest : public ::testing::Test {
protected:
    // The INPUTS folders are created first because a fresh drive may not have them.
    void WriteSite(const std::string& content) {
        const fs::path inputs = drive / "ManureVESK/Result/INPUTS";
        fs::create_directories(inputs);
        std::ofstream(inputs / "Site") << content;
    }
    std::vector<std::string> Messages() const { return testDrive.Messages(); }
    // Counts lines with getline; a missing file gives a failed stream and so 0.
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

// The count is the first number on the second line, so blanks in the site name on the first line
// do not shift it. Zero, a negative or non-numeric count, a missing second line or an empty file
// all read as 0; only a missing file gives nullopt.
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
        // Called with no path, it must read the Site file that WriteSite has just written.
        EXPECT_EQ(vesk::shell::ReadSiteYearCount(), c.years);
    }
    // Once the file is removed, the result changes from a count to nullopt.
    fs::remove(drive / "ManureVESK/Result/INPUTS/Site");
    EXPECT_EQ(vesk::shell::ReadSiteYearCount(), std::nullopt);
}

// With no Site file the run is refused with one message, runState stays 0 and the controller is
// not running; a Site file giving 0 years brings the years-missing message instead.
TEST_F(DriveTest, WithoutASiteFileNothingRuns) {
    EXPECT_FALSE(vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 0, 0, ""));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Can not open file Site"});
    EXPECT_EQ(doc.runState, 0) << "the run state is left as it was";
    EXPECT_FALSE(run.Running());

    WriteSite("site\n0 1\n");
    // The sink is cleared so only the second refusal's messages are compared.
    sink.Clear();
    EXPECT_FALSE(vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 0, 0, ""));
    EXPECT_EQ(Messages(), std::vector<std::string>{vesk::shell::kSiteYearsMissing});
    EXPECT_EQ(doc.runState, 0);
}

// Runs the example once with scheduled pause, continue and stop events, then again without a pump,
// and compares the two runs' outputs.
TEST_F(DriveTest, TheExampleRunsToItsEndAndStopsWhenAsked) {
    ASSERT_TRUE(vesk::shell::LayExample(VESK_SOURCE_DIR "/data/examples", "seattle-corn", "test"));
    const fs::path field = drive / "ManureVESK/RESULT/RECORD/Site/FarmField_1";

    // Each scheduled event is forwarded to the controller's Handle, as a pause or stop from the
    // window would be.
    vesk::platform::ScriptedPump pump([this](RunEvent e) { run.Handle(e); });
    // Paused on day 300, going on at 310, stopped on day 334 of year 2
    // (dispatch 700: 365 days and one year end come first).
    pump.Schedule(300, RunEvent::Pause);
    pump.Schedule(310, RunEvent::Continue);
    pump.Schedule(700, RunEvent::Stop);
    // The pump is removed after the first run, so the second run below goes on uninterrupted.
    vesk::platform::InstallPump(&pump);
    const bool ran = vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 1, 0, "");
    vesk::platform::InstallPump(nullptr);
    ASSERT_TRUE(ran);
    EXPECT_EQ(doc.runState, 1) << "the run ended stopped";
    // No pending events shows that all three were dispatched, so the stop arrived before the run
    // could end on its own.
    EXPECT_EQ(pump.Pending(), 0u);
    // Year 1 ran whole; year 2 left its day loop and still wrote its year-end
    // files; years 3 and 4 each left at once.
    const std::size_t fullYear = Lines(field / "Day_Climate_1.csv");
    EXPECT_LT(Lines(field / "Day_Climate_2.csv"), fullYear);
    for (int year = 1; year <= 4; ++year) {
        EXPECT_TRUE(fs::exists(field / ("AnnualReport_CroppingSystem_Yr" + std::to_string(year) + ".txt"))) << year;
    }

    // The second run has no pump and runs to its end: runState becomes -1 and year 2's climate
    // file grows back to a full year.
    const bool again = vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 1, 0, "");
    ASSERT_TRUE(again);
    EXPECT_EQ(doc.runState, -1) << "a run that went to its end";
    EXPECT_EQ(Lines(field / "Day_Climate_2.csv"), fullYear);
}

// A soil file is 45 header values, the 25th being the layer count, then either 26 first-year
// values (a description) or 48 per layer plus 35 (a status); with 2 layers a status needs 45 + 96
// + 35 = 176 values, so 175 is Other.
TEST_F(DriveTest, SoilFilesAreToldApartByTheirCountOfValues) {
    vesk::shell::CreateWorkingTree();
    const std::string header = [] {
        std::string text;
        // Every header value is 0.5 except the 25th, which is 2, the layer count.
        for (int v = 1; v <= 45; ++v) text += v == 25 ? "2 " : "0.5 ";
        return text;
    }();
    // One value per line; line breaks separate values just as blanks do.
    const auto values = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i) text += "1.5\n";
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        vesk::shell::SoilFileLayout layout;
    };
    const Case cases[] = {
        {"a description", header + values(26), vesk::shell::SoilFileLayout::kDescription},
        {"a status of two layers", header + values(2 * 48 + 35), vesk::shell::SoilFileLayout::kStatus},
        {"a status missing its last value", header + values(2 * 48 + 34), vesk::shell::SoilFileLayout::kOther},
        {"a header alone", header, vesk::shell::SoilFileLayout::kOther},
        {"an empty file", "", vesk::shell::SoilFileLayout::kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vesk::shell::WriteTextFile(vesk::shell::kFirstSoilPath, c.text);
        EXPECT_EQ(vesk::shell::ClassifySoilFile(vesk::shell::kFirstSoilPath), c.layout);
    }
    // No soil-9 was written, so classification reports Missing rather than Other.
    EXPECT_EQ(vesk::shell::ClassifySoilFile("\\ManureVESK\\Result\\INPUTS\\soil-9"),
              vesk::shell::SoilFileLayout::kMissing);
}

// A kept soil status in soil-1 that SoilNewIni calls a description (or the
// other way round) would end the program in the first year, after that
// year's report was emptied and the next year's carry-over files deleted.
TEST_F(DriveTest, AFirstSoilThatSoilNewIniMisnamesIsRefusedBeforeAnyResultChanges) {
    // The example is laid and run once so the year-1 report and the year-2 carry-over files exist
    // with content to compare.
    ASSERT_TRUE(vesk::shell::LayExample(VESK_SOURCE_DIR "/data/examples", "seattle-corn", "test"));
    ASSERT_TRUE(vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 1, 0, ""));
    using vesk::shell::testing::TestDrive;
    const std::string inputs = "\\ManureVESK\\Result\\INPUTS\\";
    const std::string kept[] = {"\\ManureVESK\\Result\\Record\\Site\\FarmField_1\\AnnualReport_CroppingSystem_Yr1.txt",
                                inputs + "soil-2", inputs + "cropini-2"};
    // After that run soil-1 classifies as a description and soil-2 as a status; the two texts are
    // then put into soil-1 against the opposite marker.
    const std::string description = TestDrive::Read(inputs + "soil-1");
    const std::string status = TestDrive::Read(inputs + "soil-2");
    ASSERT_EQ(vesk::shell::ClassifySoilFile(inputs + "soil-1"), vesk::shell::SoilFileLayout::kDescription);
    ASSERT_EQ(vesk::shell::ClassifySoilFile(inputs + "soil-2"), vesk::shell::SoilFileLayout::kStatus);

    struct Case {
        const char* name;
        const std::string& soil;
        const char* marker;
        const char* said;
    };
    // Each case pairs a soil text with the marker of the other kind, so FirstSoilMismatch must
    // object; said is the part of the message naming what the file holds.
    const Case cases[] = {
        {"a kept status marked 1", status, "1", "it holds a kept soil status, but"},
        {"a description marked 2", description, "2", "it holds a soil description, but"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vesk::shell::WriteTextFile(inputs + "soil-1", c.soil);
        vesk::shell::WriteTextFile(vesk::shell::kSoilNewIniPath, c.marker);
        std::vector<std::string> before;
        for (const std::string& path : kept) before.push_back(TestDrive::Read(path));
        // The year-1 report must be non-empty, or finding it unchanged would prove nothing.
        ASSERT_FALSE(before[0].empty());
        sink.Clear();
        // runState is reset so that 0 afterwards shows this attempt never ran.
        doc.runState = 0;
        EXPECT_FALSE(vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 1, 0, ""));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_NE(Messages()[0].find(c.said), std::string::npos) << Messages()[0];
        EXPECT_NE(Messages()[0].find("Tools > Inheritance of soil status"), std::string::npos);
        // Each kept file must match its earlier contents exactly.
        for (std::size_t k = 0; k < before.size(); ++k) EXPECT_EQ(TestDrive::Read(kept[k]), before[k]) << kept[k];
        EXPECT_EQ(doc.runState, 0) << "nothing ran";
    }

    // Marked as what it is, the kept status runs.
    vesk::shell::WriteTextFile(inputs + "soil-1", status);
    // Marker 2 matches a status, so the check passes and the run goes on with no message.
    vesk::shell::WriteTextFile(vesk::shell::kSoilNewIniPath, "2");
    sink.Clear();
    EXPECT_TRUE(vesk::shell::RunSiteSimulation(run, view, *view.GetCanvas(), 0, 1, 0, ""));
    // The message is streamed only when the check fails, so front() is reached only on a non-empty
    // list.
    EXPECT_TRUE(Messages().empty()) << Messages().front();
}

}  // namespace

/*
 * Checks the run variants, mostly on laid example drives. It covers the level arithmetic of the
 * Monte Carlo draws, the site and grid-cell Monte Carlo series, the refusal of malformed settings,
 * commands chosen before their inputs exist, the site mode test, the drought prediction's site and
 * regional branches, the farm facility run, and the frequency chart's bins and drawing. Most tests
 * go through the RunsShell fixture's command table, replace dialogs and writers through the
 * service tables, then inspect the messages the drive collected, the files written and the
 * recorded canvas operations.
 */
#include "vesk/shell/runs/run_variants.h"

#include <gtest/gtest.h>

#include <cmath>

#include "test_support.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/rand_time.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/example_drive.h"
#include "vesk/shell/runs/annual_summary.h"
#include "vesk/shell/runs/wizard_result.h"
#include "vesk/shell/site_run.h"
#include "vesk/siteinput/library_install.h"

namespace {

namespace fs = std::filesystem;
namespace cmd = vesk::shell::cmd;
using vesk::platform::CanvasOpKind;
using vesk::platform::ExitRequested;
using vesk::shell::UncertaintyServices;
using vesk::shell::testing::HostFileText;
using vesk::shell::testing::TestDrive;
using vesk::shell::testing::WriteSystemFile;

TEST(MonteCarloLevels, FiftyEvenStepsAcrossTheRange) {
    // Level k+1 of range 5 must be -5 + 10k/49 across all fifty levels, and the first must be
    // exactly -5.
    for (int k = 0; k < 50; ++k) {
        EXPECT_NEAR(vesk::shell::MonteCarloLevel(5.0f, k + 1), -5.0f + k * 10.0f / 49.0f, 1e-5f) << k;
    }
    EXPECT_EQ(vesk::shell::MonteCarloLevel(5.0f, 1), -5.0f);
    // The draw and the time add up in 64 bits: no overflow, no level 0.
    EXPECT_EQ(vesk::shell::MonteCarloLevelIndex(0, 0), 1);
    EXPECT_EQ(vesk::shell::MonteCarloLevelIndex(49, 0), 50);
    // Large draws and times, the second beyond 32 bits, must match the 64-bit sum modulo 50 plus
    // one.
    EXPECT_EQ(vesk::shell::MonteCarloLevelIndex(32767, 2147483647), (32767LL + 2147483647LL) % 50 + 1);
    EXPECT_EQ(vesk::shell::MonteCarloLevelIndex(1, std::time_t{1} << 40), ((1LL << 40) + 1) % 50 + 1);
}

// Fixture over RunsShell that adds helpers to lay a named example, write the tested-parameters
// settings and read back the site Monte Carlo table.
class Runs : public vesk::shell::testing::RunsShell {
protected:
    void LayExample(const char* name = "seattle-corn") {
        // An ASSERT inside a helper only leaves the helper, so the calling test goes on after a
        // failed lay.
        ASSERT_TRUE(vesk::shell::LayExample(VESK_SOURCE_DIR "/data/examples", name, "test"));
    }
    // The settings file the tested-parameters dialog writes, with the dialog
    // answered OK at once.
    void Settings(const std::string& text) {
        WriteSystemFile(vesk::shell::kSiteMonteCarloPath, text);
        // Answering 1 lets RunSiteMonteCarlo pass its kIdOk check.
        UncertaintyServices().runMonteCarloParameters = [] { return 1; };
    }
    std::string MonteCarloTable() const {
        return HostFileText(
            vesk::platform::ResolvePath("\\ManureVESK\\Result\\Record\\MonteCarlo\\Site_seattle-corn.csv"));
    }
};

// Runs two parameters and three samples on the example site, with the time and the seed fixed so
// the draws can be replayed.
TEST_F(Runs, ASiteMonteCarloRunsEverySampleWithItsOwnOffsets) {
    LayExample();
    vesk::platform::SetTimeSource([] { return std::time_t{1700000000}; });
    vesk::platform::SeedRand(7);
    // Air temperature +-1.5 and precipitation +-0.2, three samples.
    Settings("2 3\n1 1.500000\n2 0.200000\n1 365\n");
    EXPECT_TRUE(table.Execute(cmd::kSelectTestedParameters));
    // Restored right after the run so later tests read the real clock.
    vesk::platform::SetTimeSource(nullptr);
    EXPECT_TRUE(drive.Messages().empty());

    // Three engine calls, four years each: one heading block and twelve rows.
    const std::string table = MonteCarloTable();
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 4 + 12);
    EXPECT_NE(table.find("\n    3,      4, "), std::string::npos);

    // The last sample's offsets, drawn as the run drew them.
    vesk::platform::SeedRand(7);
    float offsets[2] = {};
    // Reseeding with 7 and drawing two levels for each of three samples replays the run's six
    // draws in order, so after the loop offsets hold the third sample's values.
    for (int sample = 1; sample <= 3; ++sample) {
        for (int i = 0; i < 2; ++i) {
            const int j = vesk::shell::MonteCarloLevelIndex(vesk::platform::Rand(), 1700000000);
            offsets[i] = vesk::shell::MonteCarloLevel(i == 0 ? 1.5f : 0.2f, j);
        }
    }
    char expected[128];
    // The expected sample file is count 2, a code and offset per parameter, then the closing 1
    // 365, each printed with %f as WriteSiteMCinput prints it.
    std::snprintf(expected, sizeof expected, "2\n1 %f\n2 %f\n1 365\n", offsets[0], offsets[1]);
    EXPECT_EQ(TestDrive::Read(vesk::shell::kSiteMCinputPath), expected);
}

// With zero samples the settings are read, but no sample file is written and no run starts, so
// runState stays 0.
TEST_F(Runs, ASiteMonteCarloOfNoSamplesRunsNothing) {
    LayExample();
    Settings("1 0\n1 5.0\n1 365\n");
    EXPECT_TRUE(table.Execute(cmd::kSelectTestedParameters));
    EXPECT_FALSE(vesk::platform::FileExists(vesk::shell::kSiteMCinputPath));
    EXPECT_EQ(doc.runState, 0);
}

// Each text breaks one rule: six parameters over the limit of five, a negative parameter count, a
// negative sample count, a word where parameter 2's range belongs, and missing closing integers.
TEST_F(Runs, SettingsTheRunCannotUseAreRefusedBeforeAnySample) {
    const std::pair<const char*, const char*> cases[] = {
        {"6 1\n1 1\n2 1\n3 1\n4 1\n5 1\n6 1\n1 365\n", "the number of parameters 6 is outside 0 to 5"},
        {"-1 1\n1 365\n", "the number of parameters -1 is outside 0 to 5"},
        {"1 -2\n1 1\n1 365\n", "the number of samples -2 is below 0"},
        {"2 1\n1 0.5\n2 lots\n1 365\n", "the range of parameter 2"},
        {"1 1\n1 0.5\n", "the first of the two closing integers"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        drive.Sink().Clear();
        Settings(text);
        EXPECT_TRUE(table.Execute(cmd::kSelectTestedParameters));
        ASSERT_FALSE(drive.Messages().empty());
        EXPECT_NE(drive.Messages().back().find(std::string("Error in file ") + vesk::shell::kSiteMonteCarloPath),
                  std::string::npos);
        EXPECT_NE(drive.Messages().back().find(reason), std::string::npos) << drive.Messages().back();
        // Each case is refused while reading, before the first sample, so no sample file exists.
        EXPECT_FALSE(vesk::platform::FileExists(vesk::shell::kSiteMCinputPath));
    }
    // Without the file the program ends, as a failure.
    vesk::platform::RemoveFile(vesk::shell::kSiteMonteCarloPath);
    try {
        table.Execute(cmd::kSelectTestedParameters);
        ADD_FAILURE() << "went on";
    } catch (const ExitRequested& exit) {
        EXPECT_NE(exit.status, 0);
    }
    EXPECT_EQ(drive.Messages().back(), std::string("Cannot find file ") + vesk::shell::kSiteMonteCarloPath);
}

// No example is laid, so the first sample's site run is refused with the missing-site message and
// the loop breaks; five samples give a single message.
TEST_F(Runs, AMonteCarloSeriesOnAMissingSiteStopsAtItsFirstSample) {
    Settings("1 5\n1 1.0\n1 365\n");
    EXPECT_TRUE(table.Execute(cmd::kSelectTestedParameters));
    EXPECT_EQ(drive.Messages(), (std::vector<std::string>{std::string(vesk::shell::kSiteFileMissing) +
                                                          vesk::shell::kSiteFileMissingWhatFirst}));
}

// Site > Result and the farm facility run before anything they read was
// made: each names the file and what to do first, and the window stays.
TEST_F(Runs, ResultAndFarmRunBeforeTheirInputsSayWhatToDoFirst) {
    // Each command, run with nothing on the drive, must add exactly one message that starts with
    // the given text.
    const struct {
        int command;
        const char* said;
    } cases[] = {
        {cmd::kSiteResult, "Cannot open \\ManureVESK\\Result\\Inputs\\Site: no site has been entered yet."},
        {cmd::kFarmRun, "Cannot open \\ManureVESK\\Result\\Inter\\SoilNewIni: no farm facility has been set up yet."},
    };
    for (const auto& c : cases) {
        const std::size_t before = drive.Messages().size();
        EXPECT_TRUE(table.Execute(c.command));  // the throwing exit handler would throw
        ASSERT_EQ(drive.Messages().size(), before + 1);
        EXPECT_EQ(drive.Messages().back().rfind(c.said, 0), 0u) << drive.Messages().back();
    }
    // Neither refusal started a run.
    EXPECT_EQ(doc.runState, 0);
}

// Site > Result on a site entered but never run names the first year's
// summary and Site > Run, and opens no empty review.
TEST_F(Runs, ResultOfASiteNeverRunSaysToRunItFirst) {
    // A site name is present but the first year's summary is removed, so only the missing run is
    // reported.
    WriteSystemFile(vesk::shell::ResultWizardDialog::kSitePath, "Ithaca\n");
    vesk::platform::RemoveFile(vesk::shell::SummaryPath(1));
    const std::size_t before = drive.Messages().size();
    EXPECT_TRUE(table.Execute(cmd::kSiteResult));  // a dialog opened would fail the step: no host answers it
    ASSERT_EQ(drive.Messages().size(), before + 1);
    EXPECT_EQ(drive.Messages().back(),
              "Cannot open \\ManureVESK\\Result\\Inter\\Summary-1: the site has not been run yet. Run it with "
              "Site > Run first.");
}

TEST_F(Runs, TheFarmFacilityRunReturnsToTheShell) {
    LayExample("dairy-farm");
    // Runs the dairy-farm example through the facility command, which must come back to the test
    // with runState -1.
    EXPECT_TRUE(table.Execute(cmd::kFarmRun));  // the throwing exit handler would throw
    EXPECT_EQ(doc.runState, -1);
}

TEST_F(Runs, TheSiteModeTestRunsOnTheRegionalCellSoil) {
    LayExample();
    // Without the regional cell soil the command is not offered at all.
    const std::size_t told = drive.Messages().size();
    // Without Soil-A1 the command is disabled: Execute returns false and adds no message.
    EXPECT_FALSE(table.Execute(cmd::kSiteModeTest));
    EXPECT_EQ(drive.Messages().size(), told);

    const std::string soil = TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1");
    // The example's soil becomes the cell soil and soil-1 is damaged, so only the copy can make
    // soil-1 equal the original again.
    WriteSystemFile("\\ManureVESK\\Result\\Inputs\\Soil-A1", soil);
    WriteSystemFile("\\ManureVESK\\Result\\Inputs\\soil-1", "damaged\n");
    EXPECT_TRUE(table.Execute(cmd::kSiteModeTest));
    EXPECT_EQ(TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1"), soil);
    EXPECT_EQ(doc.runState, -1);
    // A record file of the site run must exist afterwards.
    EXPECT_TRUE(vesk::platform::FileExists("\\ManureVESK\\Result\\Record\\Site\\FarmField_1\\Day_Climate_4.csv"));
}

// In the first pass, mode 1 takes the site branch with database Db, name dry and years 1 and 2;
// the writers refuse, so nothing runs and the chart still follows. In the second pass, mode 60000
// takes the regional branch, whose preparer is reached, with 1 as its argument, only once
// region_input exists.
TEST_F(Runs, TheDroughtPredictionRunsTheSiteOrTheRegionThenDraws) {
    std::vector<std::string> calls;
    auto& tools = UncertaintyServices();
    std::string prediction = "1 0 2 200 Db 0 0 dry none\n";
    tools.runYieldPredict = [&prediction, &calls] {
        calls.push_back("predict");
        WriteSystemFile("\\ManureVESK\\Result\\Inter\\YieldPrediction", prediction);
        return 1;
    };
    tools.runDrawDrought = [&calls] {
        calls.push_back("draw");
        return 1;
    };
    auto& site = vesk::shell::SiteFileServices();
    site.loadSiteFile = [&calls](const std::string& path) {
        calls.push_back("load " + path);
        return vesk::siteinput::SiteFileOutcome{};
    };
    site.loadSoilTextureDefaults = [&calls](const std::string& mode) {
        calls.push_back(mode);
        return 1;
    };
    // The writers refuse: nothing runs on the inputs of another site.
    site.writeSiteModelInputs = [&calls](int daymet, int climate, const std::string& country, int daily) {
        calls.push_back("write " + std::to_string(daymet) + " " + std::to_string(climate) + " " + country + " " +
                        std::to_string(daily));
        return -1;
    };
    vesk::shell::RegionalServices().prepareRegionRun = [&calls](RunControl*, vesk::shell::CPlotterDoc&, int watch) {
        calls.push_back("region " + std::to_string(watch));
    };
    // The site file the first pass looks for, so its existence check passes.
    WriteSystemFile("\\ManureVESK\\Database\\Db\\Db_dry_1_2.vsk", "site\n");
    EXPECT_TRUE(table.Execute(cmd::kDroughtPrediction));
    // The empty path segment shows as the doubled backslash after Database.
    EXPECT_EQ(calls, (std::vector<std::string>{"predict", "load \\ManureVESK\\Database\\\\Db\\Db_dry_1_2.vsk",
                                               "UnDefault", "write 0 10 China 1", "draw"}));
    EXPECT_EQ(doc.runState, 0);

    calls.clear();
    prediction = "60000 0 2 200 Db 0 0 dry none\n";
    // The regional run needs the region Region > Input wrote.
    EXPECT_TRUE(table.Execute(cmd::kDroughtPrediction));
    EXPECT_EQ(calls, (std::vector<std::string>{"predict", "draw"}));
    calls.clear();
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\region_input", "the region\n");
    EXPECT_TRUE(table.Execute(cmd::kDroughtPrediction));
    EXPECT_EQ(calls, (std::vector<std::string>{"predict", "region 1", "draw"}));
}

TEST_F(Runs, TheFrequencyDistributionCountsValuesOutsideItsBinsApart) {
    // A result file that is gone is told; the program goes on.
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\SelectSite.txt", "12 corn 8 more\n");
    EXPECT_TRUE(table.Execute(cmd::kFrequencyDistribution));
    EXPECT_EQ(drive.Messages().back(), "Can not open file \\ManureVESK\\Result\\record\\Uncertainty_8");

    WriteSystemFile("\\ManureVESK\\Result\\Inter\\SelectSite.txt", "12 corn 7 more\n");
    // -3000 and -2950.5 fall in bin 0, 2999 in bin 59 and 5000 in bin 80. -3050, 27000 and 1e39
    // (infinite as a float) are outside. The last row has four fields and ends the scan.
    WriteSystemFile("\\ManureVESK\\Result\\Record\\Uncertainty_7",
                    "Monte Carlo result\nheading\nunits\n"
                    "1 0 0 -3000 0 0 0 0\n2 0 0 -2950.5 0 0 0 0\n3 0 0 2999 0 0 0 0\n4 0 0 5000 0 0 0 0\n"
                    "5 0 0 -3050 0 0 0 0\n6 0 0 27000 0 0 0 0\n7 0 0 1e39 0 0 0 0\n8 0 0 12\n");
    // Only this command's drawing is recorded.
    window.Recording().ClearOps();
    EXPECT_TRUE(table.Execute(cmd::kFrequencyDistribution));
    const auto& h = view.histogram;
    EXPECT_EQ(h.counts[0], 2);
    EXPECT_EQ(h.counts[59], 1);
    EXPECT_EQ(h.counts[80], 1) << "counted, though not drawn";
    EXPECT_EQ(h.values[80], 5000.0f);
    EXPECT_EQ(h.outsideBins, 3);
    EXPECT_EQ(h.binCount, 60);
    EXPECT_EQ(h.binWidth, 100.0f);

    std::map<std::pair<int, int>, std::string> texts;
    for (const auto& op : window.Recording().OpsOfKind(CanvasOpKind::TextOut)) {
        texts[{op.args[0], op.args[1]}] = op.strings.at(0);
    }
    // The labels at bins 0 and 55 read -3.0 and 2.5, a tenth of a unit per bin from -3.0.
    EXPECT_EQ(texts[std::make_pair(50, 520)], "-3.0");
    EXPECT_EQ(texts[std::make_pair(50 + 15 * 55, 520)], "2.5");
    EXPECT_EQ(texts[std::make_pair(400, 560)], "Annual SOC change, ton C/ha/yr");
    EXPECT_EQ(texts[std::make_pair(50, 620)],
              "Values outside the bins (below -3.0, or 27.0 ton C/ha/yr and above), not counted: 3");
    // Bin 0: two values, a bar three units high over the axis.
    bool bar = false;
    // Bin 0 holds 2, so its bar is 3 high, drawn from y 497 at x 50 in the bar colour.
    for (const auto& op : window.Recording().OpsOfKind(CanvasOpKind::FillSolidRect)) {
        bar =
            bar || op.args == std::vector<int>{50, 497, 13, 3, static_cast<int>(vesk::platform::MakeRgb(120, 120, 0))};
    }
    EXPECT_TRUE(bar);
}

}  // namespace

namespace {

TEST_F(Runs, AGridCellMonteCarloRunsEachCombinationOnItsOwnSoil) {
    // Two combinations on the laid example; the replacement soil writer records its arguments and
    // lays the example soil as soil-A1.
    LayExample();
    std::vector<vesk::shell::CellSoilArguments> written;
    // The soil writer's file: the example's soil stands for the cell's.
    const std::string soil = TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1");
    vesk::shell::RegionalServices().writeCellSoilInputs = [&written, &soil](const vesk::shell::CellSoilArguments& a) {
        written.push_back(a);
        WriteSystemFile("\\ManureVESK\\Result\\Inputs\\soil-A1", soil);
    };
    // The cell's site file, as the sample preparation writes it in the regional form.
    WriteSystemFile("\\ManureVESK\\Result\\Inputs\\site",
                    "cellA\n1  0  47.610000  0  -122.330000 1 0\ncellA\ncellA\nDb\n");
    // Names cellA and cropB and the number -42.5, whose absolute value must reach the writer as
    // the latitude.
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\MonteCarlo_index", "2 cellA cropB -42.5\n");
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\Combination_1", "0.02 0.2 6.5 1.3\n1 2 3 4\n");
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\Combination_2", "0.03 0.25 7.0 1.4\n2 3 4 5\n");
    try {
        EXPECT_TRUE(table.Execute(cmd::kRunMonteCarlo));
    } catch (const ExitRequested&) {
        ADD_FAILURE() << drive.Messages().back();
    }
    // One write per combination; the second write carries its file's four numbers, each as both
    // ends of its range.
    ASSERT_EQ(written.size(), 2u);
    EXPECT_FLOAT_EQ(written[1].maxSOC, 0.03f);
    EXPECT_FLOAT_EQ(written[1].minSOC, 0.03f);
    EXPECT_FLOAT_EQ(written[1].maxClay, 0.25f);
    EXPECT_FLOAT_EQ(written[1].minPH, 7.0f);
    EXPECT_FLOAT_EQ(written[1].maxDensity, 1.4f);
    EXPECT_EQ(written[0].text12, "cellA");
    EXPECT_EQ(written[0].name14, "cropB");
    EXPECT_FLOAT_EQ(written[0].line13Selector, 99.9f);
    EXPECT_FLOAT_EQ(written[0].latitude, 42.5f);
    EXPECT_EQ(written[0].mode, 1);
    // Two engine calls, each a row of the grid-cell table.
    const std::string rows =
        HostFileText(vesk::platform::ResolvePath("\\ManureVESK\\Result\\Record\\MonteCarlo\\MonteCarlo.txt"));
    // The grid-cell table must hold the engine's heading and a row beginning with 2.
    EXPECT_NE(rows.find("Result of Monte Carlo test for crop 0 in grid 1\n"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\n     2,"), std::string::npos) << rows;
}

}  // namespace

namespace {

// Another holder, named region-run, takes the drive first, so the run must be refused before
// writing any soil or table.
TEST_F(Runs, AGridCellMonteCarloOnADriveAnotherRunHoldsIsRefusedAndWritesNothing) {
    LayExample();
    int written = 0;
    vesk::shell::RegionalServices().writeCellSoilInputs = [&written](const vesk::shell::CellSoilArguments&) {
        ++written;
    };
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\MonteCarlo_index", "1 cellA cropB 42.5\n");
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\Combination_1", "0.02 0.2 6.5 1.3\n1 2 3 4\n");
    std::string refusal;
    const std::optional<vesk::platform::DriveRunLock> other = vesk::platform::DriveRunLock::Take("region-run", &refusal);
    ASSERT_TRUE(other.has_value()) << refusal;
    try {
        EXPECT_TRUE(table.Execute(cmd::kRunMonteCarlo));
    } catch (const ExitRequested&) {
        ADD_FAILURE() << drive.Messages().back();
    }
    EXPECT_EQ(written, 0);
    ASSERT_FALSE(drive.Messages().empty());
    // The refusal names the other holder.
    EXPECT_NE(drive.Messages().back().find("is in use by another run: region-run, process "), std::string::npos)
        << drive.Messages().back();
    EXPECT_FALSE(vesk::platform::FileExists("\\ManureVESK\\Result\\Record\\MonteCarlo\\MonteCarlo.txt"));
}

TEST_F(Runs, TheCellSoilServiceWritesTheAveragedSoilTheGridCellRunReads) {
    // Runs the real regional soil writer through the service, on the bundled library laid first;
    // the texture class of the clay mean must open soil-1.
    LayExample();
    ASSERT_TRUE(vesk::siteinput::LayBundledLibrary());
    vesk::shell::CellSoilArguments a;
    a.maxSOC = a.minSOC = 0.02f;
    a.maxClay = 0.10f;
    a.minClay = 0.14f;  // the mean 0.12 is texture class 4
    a.maxPH = a.minPH = 6.5f;
    a.maxDensity = a.minDensity = 1.3f;
    a.name14 = "cellA";
    a.latitude = 42.5f;
    a.mode = 1;
    vesk::shell::RegionalServices().writeCellSoilInputs(a);
    const std::string soil = TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1");
    EXPECT_EQ(soil.substr(0, 4), "  4\n") << soil;
}

// One combination is listed but no Combination_1 exists, so OpenOrExit ends the program with its
// message.
TEST_F(Runs, MissingInputsOfTheVariantsEndTheProgramWithTheirMessages) {
    vesk::shell::RegionalServices().writeCellSoilInputs = [](const vesk::shell::CellSoilArguments&) {};
    struct Case {
        int command;
        const char* file;  // written before the command, when set
        const char* message;
    };
    // (Run Monte Carlo before any samples were prepared says so and returns:
    // CommandsChosenBeforeTheirInputsSayWhatToDoFirst.)
    const Case cases[] = {
        {cmd::kRunMonteCarlo, "\\ManureVESK\\Result\\Inter\\MonteCarlo_index",
         "Cannot open \\ManureVESK\\Result\\Inter\\Combination_1."},
    };
    // The frequency distribution is offered only with its selection file, and
    // a result file that is gone is told (TheFrequencyDistribution...).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // This index text gives one combination, names w2 and w3, and the number 4.0.
        if (c.file != nullptr) WriteSystemFile(c.file, "1 w2 w3 4.0\n");
        try {
            table.Execute(c.command);
            ADD_FAILURE() << "went on";
        } catch (const ExitRequested& exit) {
            EXPECT_NE(exit.status, 0);
        }
        EXPECT_EQ(drive.Messages().back(), c.message);
    }
}

// Each command is chosen before the file it needs exists. With exits throwing, EXPECT_NO_THROW
// shows that none of them ends the program, and calls shows which tools were reached.
TEST_F(Runs, CommandsChosenBeforeTheirInputsSayWhatToDoFirst) {
    std::vector<std::string> calls;
    auto& tools = UncertaintyServices();
    tools.runMonteCarlo = [&calls] {
        calls.push_back("levels");
        return 1;
    };
    tools.runWizardUncertainty = [&calls] {
        calls.push_back("wizard");
        return 1;
    };
    tools.prepareMonteCarloSamples = [&calls](int method) { calls.push_back("samples " + std::to_string(method)); };
    tools.runDrawDrought = [&calls] {
        calls.push_back("draw");
        return 1;
    };
    std::string prediction;
    // Starts as a refusal before opening, so the prediction calls only its dialog and draws no
    // chart.
    int predictAnswer = vesk::shell::kRefusedBeforeOpening;
    tools.runYieldPredict = [&] {
        calls.push_back("predict");
        if (!prediction.empty()) WriteSystemFile("\\ManureVESK\\Result\\Inter\\YieldPrediction", prediction);
        return predictAnswer;
    };
    auto& site = vesk::shell::SiteFileServices();
    site.loadSiteFile = [&calls](const std::string&) {
        calls.push_back("load");
        return vesk::siteinput::SiteFileOutcome{};
    };
    site.loadSoilTextureDefaults = [](const std::string&) { return 1; };
    // The writers refuse throughout, so no site run follows any prediction here.
    site.writeSiteModelInputs = [](int, int, const std::string&, int) { return -1; };
    vesk::shell::RegionalServices().prepareRegionRun = [](RunControl*, vesk::shell::CPlotterDoc&, int) {};
    vesk::shell::RegionalServices().writeCellSoilInputs = [](const vesk::shell::CellSoilArguments&) {};

    struct Case {
        const char* name;
        int command;
        const char* said;  // in the message
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"levels before a cell", cmd::kMonteCarloSettings, "SelectSite.txt: no grid cell has been chosen yet", {}},
        {"samples before a cell", cmd::kPrepareMonteCarlo, "SelectSite.txt: no grid cell", {}},
        {"factors before a cell", cmd::kMostSensitiveFactor, "SelectSite.txt: no grid cell", {}},
        {"wizard samples before a cell", cmd::kUncertaintyWizardSamples, "SelectSite.txt: no grid cell", {}},
        {"a run before samples", cmd::kRunMonteCarlo, "MonteCarlo_index: no samples have been prepared yet", {}},
        // The target dialog said what to do itself; nothing follows it.
        {"a prediction before a region", cmd::kDroughtPrediction, nullptr, {"predict"}},
    };
    // Any FatalExit in these commands throws ExitRequested instead of ending the test process.
    vesk::platform::ScopedExitHandler exits(&vesk::platform::ThrowingExitHandler);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        const std::size_t before = drive.Messages().size();
        EXPECT_NO_THROW(table.Execute(c.command));
        EXPECT_EQ(calls, c.calls);
        if (c.said != nullptr) {
            ASSERT_EQ(drive.Messages().size(), before + 1);
            EXPECT_NE(drive.Messages().back().find(c.said), std::string::npos) << drive.Messages().back();
        }
    }

    // A target area whose site file the example does not ship: named, and
    // no chart of another area's prediction follows.
    calls.clear();
    // Mode 53061 is not the regional one, so the site branch builds Snohomish_Maize_2013_2014.vsk
    // from target year 2014. That file is absent, so neither the load nor the chart is called.
    prediction = "53061 1 2014 182 Snohomish 7 1\nMaize 1\n";
    predictAnswer = 1;
    EXPECT_NO_THROW(table.Execute(cmd::kDroughtPrediction));
    EXPECT_EQ(calls, (std::vector<std::string>{"predict"}));
    EXPECT_EQ(drive.Messages().back().rfind(
                  "Cannot open \\ManureVESK\\Database\\\\Snohomish\\Snohomish_Maize_2013_2014.vsk: ", 0),
              0u)
        << drive.Messages().back();

    // With the cell chosen, the wizard's samples wait for its soil levels.
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\SelectSite.txt", "cell\n");
    calls.clear();
    EXPECT_NO_THROW(table.Execute(cmd::kUncertaintyWizardSamples));
    EXPECT_EQ(calls, (std::vector<std::string>{"wizard"}));
    EXPECT_NE(drive.Messages().back().find("MonteCarlo.txt: no soil levels"), std::string::npos);
    WriteSystemFile("\\ManureVESK\\Result\\Inter\\MonteCarlo.txt", "5\n");
    calls.clear();
    EXPECT_NO_THROW(table.Execute(cmd::kUncertaintyWizardSamples));
    EXPECT_EQ(calls, (std::vector<std::string>{"wizard", "samples 0"}));
}

}  // namespace

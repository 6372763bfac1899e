#include "vesk/shell/runs/run_commands.h"

#include <gtest/gtest.h>

#include <map>

#include "test_support.h"
#include "vesk/shell/command_ids.h"

namespace {

namespace cmd = vesk::shell::cmd;
using vesk::shell::CPlotterView;
using vesk::shell::RegionalServices;
using vesk::shell::SiteFileServices;
using vesk::shell::UncertaintyServices;

class RunCommands : public vesk::shell::testing::RunsShell {};

TEST_F(RunCommands, ACommandIsEnabledOnceWhatItNeedsIsThere) {
    // Nothing of the tools, the regional run or the site writers yet, but
    // the regional soil writer the grid-cell Monte Carlo runs on.
    SiteFileServices().loadSoilTextureDefaults = nullptr;
    SiteFileServices().writeSiteModelInputs = nullptr;
    const std::map<int, bool> now = {
        {cmd::kSiteResult, true},
        {cmd::kExtractData, true},
        {cmd::kSiteModeTest, false},
        {cmd::kFarmRun, true},
        {cmd::kFrequencyDistribution, false},
        {cmd::kCombineFiles, true},
        {cmd::kRunBatch, false},
        {cmd::kSelectTestedParameters, false},
        {cmd::kDroughtPrediction, false},
        {cmd::kRunMonteCarlo, true},
        {cmd::kSelectGridCell, false},
        {cmd::kPrepareMonteCarlo, false},
        {cmd::kMostSensitiveFactor, false},
        {cmd::kYieldShow, false},
        {cmd::kYieldReset, false},
        {cmd::kSelectCounty, false},
        {32834, false},
        {32821, false},
        {32841, false},
        {32851, false},
    };
    for (const auto& [id, enabled] : now) EXPECT_EQ(table.IsEnabled(id), enabled) << id;
    // Combine result files sits in a greyed popup: no user reaches it.
    EXPECT_FALSE(table.IsReachable(cmd::kCombineFiles));
    EXPECT_TRUE(table.IsReachable(cmd::kFarmRun));

    SiteFileServices().loadSoilTextureDefaults = [](const std::string&) { return 1; };
    SiteFileServices().writeSiteModelInputs = [](int, int, const std::string&, int) { return 0; };
    auto& tools = UncertaintyServices();
    tools.runMonteCarloRegionSelect = tools.runMonteCarlo = tools.runWizardUncertainty = tools.runYieldPredict =
        tools.runDrawDrought = tools.runMonteCarloParameters = [] { return 2; };
    tools.prepareMonteCarloSamples = [](int) {};
    tools.drawCaliforniaCountyMap = tools.drawCropAreaMap = [](CPlotterView&, int) {};
    RegionalServices().prepareRegionRun = [](RunControl*, vesk::shell::CPlotterDoc&, int) {};
    RegionalServices().writeCellSoilInputs = [](const vesk::shell::CellSoilArguments&) {};
    // The site mode test and the frequency distribution once their files are there.
    for (const char* path : {"\\ManureVESK\\Result\\Inputs\\Site", "\\ManureVESK\\Result\\Inputs\\Soil-A1",
                             "\\ManureVESK\\Result\\Inter\\SelectSite.txt"}) {
        vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inputs");
        vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inter");
        ASSERT_TRUE(vesk::platform::WriteFileAtomically(path, "x\n"));
    }
    for (const auto& [id, enabled] : now) EXPECT_TRUE(table.IsEnabled(id)) << id;
}

TEST_F(RunCommands, TheToolsDialogsRunFromTheirCommands) {
    std::vector<int> prepared;
    int selects = 0;
    auto& tools = UncertaintyServices();
    // OK writes the selected cell, as dialog 245 does.
    tools.runMonteCarloRegionSelect = [&selects] {
        if (++selects != 1) return 2;
        vesk::shell::testing::WriteSystemFile("\\ManureVESK\\Result\\Inter\\SelectSite.txt", "cellA\n");
        return 1;
    };
    tools.runMonteCarlo = [] { return 1; };
    tools.prepareMonteCarloSamples = [&prepared](int method) { prepared.push_back(method); };
    tools.runWizardUncertainty = [] { return 2; };
    std::vector<std::pair<int, int>> maps;
    tools.drawCropAreaMap = [&maps](CPlotterView&, int crop) { maps.push_back({1, crop}); };
    tools.drawCaliforniaCountyMap = [&maps](CPlotterView&, int county) { maps.push_back({2, county}); };

    // A cell chosen: its samples are prepared and run (here none: the
    // preparation is a stand-in that leaves no combination).
    vesk::shell::testing::WriteSystemFile("\\ManureVESK\\Result\\Inter\\MonteCarlo_index", "0 cellA cropB 1.0\n");
    EXPECT_TRUE(table.Execute(cmd::kSelectGridCell));
    EXPECT_TRUE(table.Execute(cmd::kSelectGridCell));
    EXPECT_TRUE(table.Execute(cmd::kMostSensitiveFactor));
    // The wizard's soil levels, as its Accept leaves them.
    vesk::shell::testing::WriteSystemFile("\\ManureVESK\\Result\\Inter\\MonteCarlo.txt", "5000\n");
    EXPECT_TRUE(table.Execute(32851));  // Cancel: the most sensitive factor
    EXPECT_EQ(prepared, (std::vector<int>{0, 1, 1}));

    EXPECT_TRUE(table.Execute(32787));
    // Winter wheat, once behind Region > Run's number, has one of its own.
    EXPECT_TRUE(table.Execute(cmd::kCropAreaMaps[2]));
    vesk::shell::testing::WriteSystemFile("\\ManureVESK\\Result\\Inter\\PassName", "3 6037\nA B C D\n");
    EXPECT_EQ(table.Choose(cmd::kSelectCounty), vesk::platform::ui::CommandTable::Outcome::Done);
    EXPECT_EQ(view.countyCode, 6037);
    EXPECT_EQ(maps, (std::vector<std::pair<int, int>>{{1, 11}, {1, 2}, {2, 6037}}));
}

}  // namespace

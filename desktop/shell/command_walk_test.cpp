// Every command of vesk95's command tables, with every module the program
// links installed, against what a user sees: a labelled item of a titled
// popup that is not greyed, a toolbar button or a key. A command that none
// carries is a part of the program nobody can reach; the few the design
// keeps off the menus are listed with their reason.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/ui/canvas_window.h"
#include "vesk/platform/ui/command_table.h"
#include "vesk/platform/ui/settings.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/plotter_app.h"
#include "vesk/shell/plotter_view.h"

namespace {

namespace ui = vesk::platform::ui;
namespace cmd = vesk::shell::cmd;

// Handlers that do nothing: there is nothing to reach.
const std::set<int> kDoNothing = {32771, 32775, 32816, 32824, 32825, 32826, 32835, 32839, 32871};

// Commands with a handler that no menu, toolbar or key carries, by design.
const std::map<int, std::string> kOffTheMenus = {
    {cmd::kCommand32781, "sets the run state to -5; no menu or toolbar of the design carries it"},
    {cmd::kRedrawToggle, "in the View popup the design greys; nothing reads the redraw flag it sets"},
    {cmd::kCountyHint, "the county menu's hint, a sentence drawn on the view; this program has no county menu"},
    {32838, "the county menu's Result > Review: the same dialog as Site > Result (32867)"},
    {32859, "the county menu's Region > Input: the dialog of Region > Input (32795)"},
    {32860, "the county menu's Region > Run: the run of Region > Run (32778)"},
    {32861, "the county menu's Tools > Crop Creator: the dialog of Tools > Crop Creator (32864)"},
    {32870, "a second number of Convert data > Extract continent data from global database (32894), same dialog"},
    {cmd::kAppExit, "sent by the main window's close box"},
};

struct Walk : ::testing::Test {
    void SetUp() override {
        app = std::make_unique<vesk::shell::CPlotterApp>();
        app->LoadProfile(profile);
        vesk::shell::DescribeShellCommands(table);
        vesk::shell::InstallShellCommands(table, view, *app);
        ui::CommandModules<vesk::shell::CPlotterView>::InstallAll(table, view);
    }

    // What a user sees and where: "Tools > Mapping > ShapeFiles", "toolbar", "Ctrl+N".
    std::map<int, std::string> Visible() const {
        std::map<int, std::string> seen;
        const auto walk = [&seen](const auto& self, const std::vector<ui::MenuEntry>& entries,
                                  const std::string& path) -> void {
            for (const ui::MenuEntry& e : entries) {
                if (e.kind == ui::MenuEntry::Kind::Command && !e.label.empty()) seen.emplace(e.id, path + e.label);
                if (e.kind == ui::MenuEntry::Kind::Popup && !e.grayed && !e.label.empty()) {
                    self(self, e.children, path + e.label + " > ");
                }
            }
        };
        walk(walk, table.Menu(), "");
        for (const ui::ToolButton& b : table.Toolbar()) {
            if (b.id != 0) seen.emplace(b.id, "toolbar " + b.face);
        }
        for (const ui::Accelerator& a : table.Accelerators()) seen.emplace(a.id, a.keys);
        return seen;
    }

    std::vector<int> HandledIds() const {
        std::vector<int> ids;
        for (int id = 1; id <= 0xFFFF; ++id) {
            if (table.HasHandler(id)) ids.push_back(id);
        }
        return ids;
    }

    vesk::shell::testing::TestDrive drive;
    ui::MemoryProfileStore profile;
    std::unique_ptr<vesk::shell::CPlotterApp> app;
    vesk::shell::CPlotterDoc doc;
    ui::RecordingWindow window;
    vesk::shell::CPlotterView view{doc, window};
    ui::CommandTable table;
};

TEST_F(Walk, EveryCommandIsOnAMenuAToolbarOrAKeyUnlessTheDesignKeepsItOff) {
    const std::map<int, std::string> visible = Visible();
    std::string unreachable;
    for (int id : HandledIds()) {
        if (kDoNothing.count(id) != 0 || kOffTheMenus.count(id) != 0) continue;
        // Chosen as a user chooses it, not run behind the menus' back.
        if (visible.count(id) == 0 || !table.IsReachable(id)) unreachable += " " + std::to_string(id);
    }
    EXPECT_EQ(unreachable, "") << "commands no labelled menu item, toolbar button or key carries";

    // Each exception still has a handler and still is off the menus.
    for (const auto& [id, reason] : kOffTheMenus) {
        EXPECT_TRUE(table.HasHandler(id)) << id << ": " << reason;
        EXPECT_EQ(visible.count(id), 0u) << id << " is on " << visible.at(id) << " now: " << reason;
    }
}

TEST_F(Walk, TheCommandsOnceOffTheMenusAreWhereTheirPartsBelong) {
    const std::map<int, std::string> visible = Visible();
    const std::map<int, std::string> expected = {
        {cmd::kUncertaintyWizard, "Uncertainty > County > Uncertainty analysis"},
        {cmd::kUncertaintyWizardSamples, "Uncertainty > County > Uncertainty analysis and sample preparation"},
        {cmd::kMonteCarloSettings, "Uncertainty > Select a cell > Set soil levels and sample size"},
        {cmd::kMostSensitiveFactor, "Uncertainty > Select a cell > Quantify uncertainty with MSF method"},
        {cmd::kPrepareMonteCarlo, "Uncertainty > Select a cell > Prepare data for Monte Carlo analysis"},
        {cmd::kRunMonteCarlo, "Uncertainty > Select a cell > Run Monte Carlo"},
        {cmd::kShapeFiles, "Tools > Mapping > ShapeFiles"},
        {cmd::kCountyShapeMap, "Tools > Mapping > Show the selected shape files"},
        {cmd::kExampleRegionMap, "Tools > Mapping > County map of the example region"},
        {cmd::kCropAreaMaps[0], "Tools > Mapping > Crop area maps > All crop"},
        {cmd::kCropAreaMaps[2], "Tools > Mapping > Crop area maps > Winter wheat"},
        {cmd::kCropAreaMaps[5], "Tools > Mapping > Crop area maps > Barley"},
        {cmd::kCropAreaMaps[13], "Tools > Mapping > Crop area maps > Vegetable"},
        {cmd::kCropAreaMaps[15], "Tools > Mapping > Crop area maps > Sugarcane"},
        {cmd::kCropAreaMaps[17], "Tools > Mapping > Crop area maps > Sunflower"},
        {cmd::kCropAreaMaps[18], "Tools > Mapping > Crop area maps > Legume hay"},
        {cmd::kSelectCounty, "E&xit > Select a county"},
        {cmd::kYieldReset, "Drought > Re-set"},
        {cmd::kDroughtRegionInput, "Drought > Input"},
        {cmd::kAbout, "&Help > &About VESK7.3"},
        // A regional run is long: the regional run puts Stop beside Pause.
        {cmd::kStop, "toolbar Stop"},
    };
    for (const auto& [id, where] : expected) {
        ASSERT_EQ(visible.count(id), 1u) << id;
        EXPECT_EQ(visible.at(id), where) << id;
        EXPECT_EQ(table.Choose(id) == ui::CommandTable::Outcome::Unreachable, false) << id;
    }
}

TEST_F(Walk, NoTwoMenuItemsShareANumberButTheDesignsTwoRepeats) {
    // Region > Run and the Drought popup's Run, Tools > Yield show and the
    // Drought popup's View are one command each, by design.
    const std::set<int> repeats = {cmd::kRegionRun, cmd::kYieldShow};
    std::map<int, int> count;
    const auto walk = [&count](const auto& self, const std::vector<ui::MenuEntry>& entries) -> void {
        for (const ui::MenuEntry& e : entries) {
            if (e.kind == ui::MenuEntry::Kind::Command) ++count[e.id];
            if (e.kind == ui::MenuEntry::Kind::Popup) self(self, e.children);
        }
    };
    walk(walk, table.Menu());
    for (const auto& [id, n] : count) {
        if (repeats.count(id) == 0) {
            EXPECT_EQ(n, 1) << id << " is on the menu " << n << " times";
        }
    }
    for (int id : repeats) EXPECT_EQ(count[id], 2) << id;
}

TEST_F(Walk, EveryItemAUserSeesHasALabel) {
    std::string blank;
    const auto walk = [&blank](const auto& self, const std::vector<ui::MenuEntry>& entries,
                               const std::string& path) -> void {
        for (const ui::MenuEntry& e : entries) {
            if (e.kind == ui::MenuEntry::Kind::Command && e.label.empty() && e.id != cmd::kMenuBarBlank) {
                blank += " " + path + std::to_string(e.id);
            }
            if (e.kind != ui::MenuEntry::Kind::Popup || e.grayed) continue;
            bool onlyIdle = true;
            for (const ui::MenuEntry& c : e.children) {
                onlyIdle = onlyIdle && c.kind == ui::MenuEntry::Kind::Command && kDoNothing.count(c.id) != 0;
            }
            // An untitled popup is left only where everything in it does nothing.
            if (e.label.empty() && !onlyIdle) blank += " " + path + "(untitled popup)";
            self(self, e.children, path + e.label + " > ");
        }
    };
    walk(walk, table.Menu(), "");
    EXPECT_EQ(blank, "");
}

}  // namespace

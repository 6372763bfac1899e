/*
 * Tests CommandTable's enabling, reachability and prompts, and CommandModules' registration order,
 * each test starting from the sample table built by MakeTable. The sample has a Site popup with
 * commands 10 and 11, and a Tools popup whose greyed Convert submenu holds 20 beside command 21.
 * Its toolbar carries 11, an id-0 entry and 30, and Ctrl+N carries 40. MakeTable installs no
 * handlers, so every command starts disabled until a test adds its own.
 */
#include "vesk/platform/ui/command_table.h"

#include <gtest/gtest.h>

namespace {

using vesk::platform::ui::CommandModules;
using vesk::platform::ui::CommandState;
using vesk::platform::ui::CommandTable;
using vesk::platform::ui::MenuEntry;

// The final true marks Convert as greyed, which is what keeps command 20 unreachable in the tests
// below.
CommandTable MakeTable() {
    CommandTable t;
    t.SetMenu({
        MenuEntry::Popup("Site", {MenuEntry::Item(10, "Input"), MenuEntry::Item(11, "Run")}),
        MenuEntry::Popup("Tools", {MenuEntry::Popup("Convert", {MenuEntry::Item(20, "Globe")}, true),
                                   MenuEntry::Item(21, "Batch")}),
    });
    t.SetToolbar({{11, "Run"}, {0, {}}, {30, "Pause"}});
    t.SetAccelerators({{"Ctrl+N", 40}});
    // Only a status text is set, so ToolTip(11) has to fall back on it.
    t.SetPrompt(11, "Run VESK");
    return t;
}

TEST(CommandTable, ACommandWithoutAHandlerIsDisabled) {
    CommandTable t = MakeTable();
    int runs = 0;
    t.SetHandler(11, [&]() { ++runs; });
    EXPECT_FALSE(t.IsEnabled(10));
    EXPECT_TRUE(t.IsEnabled(11));
    // Command 10 is on the menu, so the outcome is Disabled rather than Unreachable.
    EXPECT_EQ(t.Choose(10), CommandTable::Outcome::Disabled);
    EXPECT_EQ(t.Choose(11), CommandTable::Outcome::Done);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(t.StatusText(11), "Run VESK");
    EXPECT_EQ(t.ToolTip(11), "Run VESK") << "the tool tip falls back on the status text";
}

TEST(CommandTable, UpdateHandlersAndTheGateDecideTheState) {
    CommandTable t = MakeTable();
    bool paused = false;
    bool running = false;
    t.SetHandler(30, [&]() { paused = !paused; });
    // The check mark follows the `paused` flag that the handler toggles, so it reads 0 before
    // Choose(30) and 1 after it.
    t.SetUpdateHandler(30, [&](CommandState& s) { s.check = paused ? 1 : 0; });
    t.SetHandler(11, []() {});
    // Keeps the default that comes from having a handler and adds a condition, so the command is
    // disabled while `running` is true.
    t.SetUpdateHandler(11, [&](CommandState& s) { s.enabled = s.enabled && !running; });
    // A status pane without any handler is enabled by its update handler.
    t.SetUpdateHandler(59142, [](CommandState& s) { s.enabled = true; });

    EXPECT_EQ(t.Query(30).check, 0);
    t.Choose(30);
    EXPECT_EQ(t.Query(30).check, 1);
    EXPECT_TRUE(t.IsEnabled(59142));

    running = true;
    EXPECT_FALSE(t.IsEnabled(11));
    EXPECT_EQ(t.Choose(11), CommandTable::Outcome::Disabled);
    running = false;

    // The gate lets only 30 through. Command 11 has a handler, and its update handler leaves it
    // enabled, yet the gate still turns it off.
    t.SetGate([](int id) { return id == 30; });
    EXPECT_FALSE(t.IsEnabled(11));
    EXPECT_TRUE(t.IsEnabled(30));
}

TEST(CommandTable, OnlyCommandsOnTheMenuToolbarOrKeysCanBeChosen) {
    CommandTable t = MakeTable();
    for (int id : {20, 21, 40, 99}) t.SetHandler(id, []() {});
    EXPECT_FALSE(t.IsReachable(20)) << "inside a greyed popup";
    EXPECT_TRUE(t.IsReachable(21));
    EXPECT_TRUE(t.IsReachable(40)) << "a key";
    EXPECT_TRUE(t.IsReachable(30)) << "a toolbar button";
    // 99 has a handler but is on no menu, toolbar or key. Choose refuses it, while Execute, which
    // skips the reachability check, runs it.
    EXPECT_EQ(t.Choose(99), CommandTable::Outcome::Unreachable);
    EXPECT_TRUE(t.Execute(99)) << "a handler may still run it";
    // Menu ids come first, depth first and including the greyed 20. Toolbar ids follow, with 11
    // repeated and the id-0 entry left out, then the key's 40.
    EXPECT_EQ(t.CarriedIds(), (std::vector<int>{10, 11, 20, 21, 11, 30, 40}));
}

TEST(CommandTable, UngreyingThePopupThatHoldsACommandMakesItsItemsReachable) {
    CommandTable t = MakeTable();
    t.SetHandler(20, []() {});
    vesk::platform::ui::UngreyPopupHolding(t, 20);
    EXPECT_TRUE(t.IsReachable(20));
    // Menu()[1].children[0] is the Convert popup inside Tools.
    EXPECT_FALSE(t.Menu()[1].children[0].grayed);
    vesk::platform::ui::UngreyPopupHolding(t, 77);  // on no menu: nothing changes
    EXPECT_EQ(t.Menu().size(), 2u);
}

struct FakeView {
    std::vector<std::string> installed;
};

void InstallB(CommandTable& t, FakeView& v) {
    v.installed.push_back("b");
    t.SetHandler(10, []() {});
}
void InstallA(CommandTable&, FakeView& v) { v.installed.push_back("a"); }

// Registered in the reverse of their names' order, as static objects of two
// libraries might be.
const bool kB = CommandModules<FakeView>::Add("b-sheets", &InstallB);
// Storing the returned bools makes both registrations run during static initialisation; the test
// asserts that both are true.
const bool kA = CommandModules<FakeView>::Add("a-regional", &InstallA);

TEST(CommandModules, InstallEveryRegisteredModuleInTheOrderOfTheirNames) {
    ASSERT_TRUE(kA && kB);
    CommandTable t = MakeTable();
    FakeView view;
    EXPECT_FALSE(t.IsEnabled(10));
    // Modules run sorted by name, so InstallA runs before InstallB although B was added first.
    CommandModules<FakeView>::InstallAll(t, view);
    EXPECT_EQ(view.installed, (std::vector<std::string>{"a", "b"}));
    // InstallB's handler for 10 is what enables it here.
    EXPECT_TRUE(t.IsEnabled(10)) << "a module's handler enables its command";
    EXPECT_EQ(CommandModules<FakeView>::Names(), (std::vector<std::string>{"a-regional", "b-sheets"}));
}

}  // namespace

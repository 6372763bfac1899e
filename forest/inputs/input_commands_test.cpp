// The Seattle stand entered by script, through the Input commands as a user
// chooses them, writes the example's inputs.
#include "input_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "input_support.h"
#include "inputs_test_support.h"
#include "vesk/platform/ui/script.h"

namespace vesk::forest::inputs {
namespace {

using namespace testing;
namespace ui = platform::ui;

struct ForestMain : ui::MainWindowTarget {
    ForestMain() {
        table.SetMenu({InputMenu()});
        table.SetToolbar({{kCommandInputManagement, "Manage"}});
        InstallInputCommands(table);
    }
    ui::CommandTable& Commands() override { return table; }
    bool SaveShot(const std::string&) override { return true; }
    ui::CommandTable table;
};

std::string Fields(const std::string& line, int index) {
    std::istringstream in(line);
    std::string field;
    for (int i = 0; i <= index; ++i) in >> field;
    return field;
}

TEST(InputCommands, TheSeattleStandEnteredByScriptWritesTheExampleInputs) {
    InputsDrive drive;
    // The user's climate files: the example's own days, in the form's layout 0.
    for (int year = 1; year <= 4; ++year) {
        std::string text = "Jday MaxT MinT Rainfall\n";
        for (const std::string& line : SplitLines(ExampleFile("forest-seattle", Text("DATA/INPUTS/clim_%d.day", year)))) {
            text += Fields(line, 0) + " " + Fields(line, 1) + " " + Fields(line, 2) + " " + Fields(line, 4) + "\n";
        }
        drive.Write(Text("\\DATA\\CLIMATE\\seattle_%d.txt", year), text);
    }
    const auto fore = SplitLines(ExampleFile("forest-seattle", "DATA/INPUTS/Fore-1"));
    const std::string soil = ExampleFile("forest-seattle", "DATA/INPUTS/Soil-1");
    const std::string soilP = ExampleFile("forest-seattle", "DATA/INPUTS/Soil_P");
    std::string script =
        "command 32775\n"
        "set 1003 Seattle\nset 1004 47.61\nset 1005 0.5\nset 1006 397.4\nset 1026 4\n";
    for (int year = 1; year <= 4; ++year) {
        script += Text("answer file \\DATA\\CLIMATE\\seattle_%d.txt\nclick 1056\n", year);
    }
    script += "click 1\n"
              "command 32776\ncheck 1046 1\n"
              "command 32777\nset 1010 80\nselect 1045 4\n";
    const int upper[9] = {1014, 1013, 1043, 1055, 1054, 1056, 1058, 1057, 1059};
    const std::string values[9] = {Fields(fore[2], 4), Fields(fore[2], 0), Fields(fore[2], 1),
                                   Fields(fore[2], 2), Fields(fore[2], 3), Fields(fore[1], 3),
                                   Fields(fore[1], 0), Fields(fore[1], 1), Fields(fore[1], 2)};
    for (int i = 0; i < 9; ++i) script += Text("set %d %s\n", upper[i], values[i].c_str());
    script += "click 1012\nselect 1046 0\nclick 1029\nclick 1031\nclick 1079\nclick 1\n";
    // The soil as the example gives it: Soil-1's floor and top mineral
    // layer, Soil_P's parameters.
    auto soilValue = [&soil](int index) { return Fields(soil, index); };
    auto pValue = [&soilP](int index) { return Fields(soilP, index); };
    script += "command 32778\n";
    // First the fields whose handlers refresh the dialog (the stones, the
    // top mineral carbon, the fractions), as a refresh shows every value
    // with six digits; then the values that must keep all theirs.
    const float f = F32(7.0 / (static_cast<double>(0.5f) + 2.1));
    const float humus = F32(0.4 + 0.1 * f);
    const std::pair<int, std::string> soilValues[] = {
        {1044, pValue(31)}, {1045, pValue(32)}, {1075, pValue(10)}, {1077, Exact((1.0 - humus) * 0.2)},
        {1078, Exact((1.0 - humus) * 0.8)}, {1121, Exact(humus)}, {1030, pValue(16)}, {1013, "1"}, {1014, "30"},
        {1033, soilValue(4 + 27)}, {1032, pValue(9)},
        // The floor's stock: the carbon of its one layer of 0.12 m.
        {1029, Exact(F32(F32(0.0425 + 0.0013 * 12.0 - 0.000003 * 144.0) * 600000.0))},
        {1036, soilValue(4 + 23)}, {1066, Exact((1.0 - 0.453) * 2.65)}, {1067, pValue(2)},
        {1068, Exact(2.59 / 60.0)}, {1039, soilValue(4 + 24)}, {1069, pValue(3)}, {1042, soilValue(4 + 25)},
        {1070, Exact(0.207 / 0.453)}, {1046, pValue(29)}, {1071, Exact(0.095 / 0.453)}, {1043, "0"}};
    for (const auto& [id, text] : soilValues) script += Text("set %d %s\n", id, text.c_str());
    script += "select 1040 2\nselect 1041 2\nclick 1\n"
              "command 32779\nclick 1\n";

    ForestMain main;
    ui::ScriptRunner runner(ui::ParseScript(script, "seattle.script"));
    runner.SetEcho(false);
    runner.SetMainWindow(&main);
    runner.Install();
    platform::ScopedExitHandler exits(&platform::ThrowingExitHandler);
    try {
        runner.Run();
    } catch (const platform::ExitRequested&) {
        FAIL() << "line " << runner.FailureLine() << ": " << runner.Failure();
    }
    runner.Uninstall();
    // Leaving a fraction's field refreshes the dialog, which shows every
    // value with six digits: typed by script the mineral fractions keep six,
    // so Soil-1's mineral pools agree to 1e-5, not to the byte.
    std::istringstream written(drive.Read("\\DATA\\INPUTS\\Soil-1")), example(soil);
    int count = 0;
    for (double w, e; example >> e;) {
        ASSERT_TRUE(written >> w) << "value " << count;
        EXPECT_NEAR(w, e, 1e-5 * std::max(1.0, std::fabs(e))) << "value " << count;
        ++count;
    }
    EXPECT_EQ(count, 4 + 31 * 29 + 3);
    for (const char* name : {"site", "land", "Management", "Fore-1", "UnderStory-1", "GroundGrowth-1", "tree-4",
                             "tree-0", "Soil_P", "clim_1.day", "clim_4.yr"}) {
        EXPECT_EQ(drive.Read(std::string("\\DATA\\INPUTS\\") + name),
                  ExampleFile("forest-seattle", std::string("DATA/INPUTS/") + name))
            << name;
    }
}

}  // namespace
}  // namespace vesk::forest::inputs

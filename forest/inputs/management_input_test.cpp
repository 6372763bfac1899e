/*
 * Checks the management dialog from end to end on an InputsDrive: what an untouched OK writes,
 * that values are written as entered, and that "Use data" brings back the planting date and tree
 * type of an input set built from an example's save sections.
 */
#include "management_input.h"

#include <gtest/gtest.h>

#include "input_set.h"
#include "inputs_test_support.h"

namespace vesk::forest::inputs {
namespace {

using namespace testing;

TEST(ManagementDialog, AnUntouchedDialogWritesNoEventsAndTheTreeTypeIsTheChosenEntry) {
    InputsDrive drive;
    ManagementInputDialog management;
    management.BeginModal();
    Click(management, 1);
    ASSERT_TRUE(management.Ended());
    // Harvest, chopping and burning each give a date line and a fraction line.
    const std::string zeros = "0  0  0\n0.000000\n";
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\Management"), zeros + zeros + zeros +
                                                           "0  0  0\n0  0  0\n0.000000\n0  0  0\n0.000000  "
                                                           "0.000000\n0  0  0\n0\n");

    ManagementInputDialog planting;
    planting.BeginModal();
    // Index 5 is tree type 5, written as the file's last line.
    Choose(planting, 1051, 5);
    Type(planting, 1050, "2");
    Type(planting, 1049, "13");  // months are written as entered
    Type(planting, 1028, "150");
    Click(planting, 1);
    const std::string text = drive.Read("\\DATA\\INPUTS\\Management");
    // Fertilizer N 150 and P 0, then the planting date 2, 13, 0, then tree type 5.
    EXPECT_NE(text.find("150.000000  0.000000\n2  13  0\n5\n"), std::string::npos) << text;
    EXPECT_NE(drive.Read("\\DATA\\INPUTS\\save\\save_manage.txt").find("   0.000               -cut fraction\n"),
              std::string::npos);
}

// "Use data" shows the set's planting tree type in its list, as it shows
// the planting date, and OK writes it.
TEST(ManagementDialog, UseDataShowsTheSetsPlantingTreeType) {
    InputsDrive drive;
    for (const char* name : {"save_climate.txt", "save_hydro.txt", "save_forest.txt", "save_soil.txt",
                             "save_manage.txt", "save_sedge.txt", "save_moss.txt", "save_upperstory.txt",
                             "save_understory.txt"}) {
        drive.Write(std::string("\\DATA\\INPUTS\\SAVE\\") + name,
                    ExampleFile("forest-seattle-harvest", std::string("DATA/INPUTS/SAVE/") + name));
    }
    drive.Write("\\DATA\\INPUTS\\Soil_P", ExampleFile("forest-seattle-harvest", "DATA/INPUTS/Soil_P"));
    // The set is built from the example's save sections and Soil_P and written as a .vsk file.
    // Flag 1 in `mode` makes the button read that file.
    const auto set = ReadSectionFiles();
    ASSERT_TRUE(set.has_value());
    drive.Write("\\DATA\\harvest.vsk", InputSetText(*set));
    drive.Write("\\DATA\\INPUTS\\mode", "1\n\\DATA\\harvest.vsk\n");

    ManagementInputDialog management;
    management.BeginModal();
    Click(management, 1053);
    EXPECT_EQ(management.Controls().Get(1050).text, "2");
    // Index 4 is the set's tree type, shown in the list even though the list is not exchanged.
    EXPECT_EQ(management.Controls().Selection(1051), 4);
    Click(management, 1);
    ASSERT_TRUE(management.Ended());
    // OK after "Use data" reproduces the example's own `Management` file byte for byte.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\Management"),
              ExampleFile("forest-seattle-harvest", "DATA/INPUTS/Management"));
}

}  // namespace
}  // namespace vesk::forest::inputs

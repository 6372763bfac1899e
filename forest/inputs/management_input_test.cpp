#include "management_input.h"

#include <gtest/gtest.h>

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
    const std::string zeros = "0  0  0\n0.000000\n";
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\Management"), zeros + zeros + zeros +
                                                           "0  0  0\n0  0  0\n0.000000\n0  0  0\n0.000000  "
                                                           "0.000000\n0  0  0\n0\n");

    ManagementInputDialog planting;
    planting.BeginModal();
    Choose(planting, 1051, 5);
    Type(planting, 1050, "2");
    Type(planting, 1049, "13");  // months are written as entered
    Type(planting, 1028, "150");
    Click(planting, 1);
    const std::string text = drive.Read("\\DATA\\INPUTS\\Management");
    EXPECT_NE(text.find("150.000000  0.000000\n2  13  0\n5\n"), std::string::npos) << text;
    EXPECT_NE(drive.Read("\\DATA\\INPUTS\\save\\save_manage.txt").find("   0.000               -cut fraction\n"),
              std::string::npos);
}

}  // namespace
}  // namespace vesk::forest::inputs

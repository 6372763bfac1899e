/*
 * Drives the manure amendment tab as a user would, through ManagementSheetTest: tests lay out
 * files, open the tab, set fields, click, and then compare the CropManu year file's text, the list
 * rows, the enabled labels and the last message. The fixture selects field 1, cropping system 1,
 * year 2, so each test starts from that year's default files unless it writes its own before Open.
 */
#include "vesk/sheets/manure_amendment_page.h"

#include <gtest/gtest.h>

#include "management_sheet_test_support.h"

namespace vesk::sheets {
namespace {

using P = ManureAmendmentPage;
using testing::FarmDrive;

// Read("CropManu") resolves the year file of the fixture's field, cropping system and year.
struct ManureTest : testing::ManagementSheetTest {
    ManureTest() : ManagementSheetTest(ManagementSheet::kManureTab) {}
    std::string File() { return Read("CropManu"); }
};

TEST_F(ManureTest, ANewYearShowsApplicationOneOfZerosAndRaisedCountsWithoutDatesAreRefused) {
    Open();
    EXPECT_EQ(sheet.Page(ManagementSheet::kManureTab).Caption(), "Manure Amendment");
    EXPECT_EQ(Text(P::kNumber), "1");
    EXPECT_EQ(Text(P::kCarbon), "0");
    // No type is selected on a new year, since type 0 maps to -1.
    EXPECT_EQ(c().Selection(P::kManureType), -1);
    EXPECT_EQ(c().CheckedRadioIndex(P::kSurface), 0);
    EXPECT_EQ(c().Count(P::kList), 0);
    EXPECT_EQ(c().Get(P::kList).columns, (std::vector<std::string>{"Application", "Month", "Day", "Type",
                                                                    "Manure-C", "C/N", "Manure-N"}));
    EXPECT_EQ(c().Get(P::kList).columnWidths[6], P::kColumnWidth);
    ASSERT_EQ(c().Count(P::kManureType), 10);
    EXPECT_EQ(c().ItemText(P::kManureType, 0), "1   farmyard manure");
    EXPECT_EQ(c().ItemText(P::kManureType, 9), "10 meat or blood meal");
    // With a count of 0, Accept writes only the count line.
    Click(P::kAccept);
    EXPECT_EQ(File(), "0\n");

    // Applications without a date are what the engine-input writer would
    // refuse at OK: Accept refuses them and writes nothing.
    Set(P::kCount, "3");
    Click(P::kAccept);
    // The count is raised without stepping, so slot 1 still has month 0; the first bad event is
    // the one named.
    EXPECT_EQ(LastMessage(), "manure application 1: the date: the month 0 is outside 1 to 12");
    EXPECT_EQ(File(), "0\n");
    EXPECT_EQ(c().Count(P::kList), 0);
}

TEST_F(ManureTest, ATypeBringsItsCNRatioAndTheNitrogenFollowsTheAmounts) {
    Open();
    // Each pair is a combo index and the C/N ratio that selecting it must bring.
    const std::pair<int, const char*> defaults[] = {{2, "50"}, {7, "9.5"}, {8, "5.6"}, {0, "13"}};
    for (const auto& [index, ratio] : defaults) {
        Choose(P::kManureType, index);
        EXPECT_EQ(Text(P::kCNRatio), ratio) << index;
    }
    Type(P::kCarbon, "100");
    Type(P::kCNRatio, "20");
    // 100 / 20 = 5.
    EXPECT_EQ(Text(P::kNitrogen), "5");
    Type(P::kCNRatio, "0");
    // A zero ratio gives 0 instead of dividing.
    EXPECT_EQ(Text(P::kNitrogen), "0");
    Set(P::kCount, "1");
    Set(P::kMonth, "4");
    Set(P::kDay, "12");
    Click(P::kIncorporation);
    Click(P::kAccept);
    // The file has the count, then for each application a line with month and day and a line with
    // amount, C/N, type and method. Type 1 comes from the last Choose of index 0, and method 1
    // from Incorporation.
    EXPECT_EQ(File(), "1\n4 12\n100.000000 0.000000 1 1\n");
    EXPECT_EQ(Row(P::kList, 0), "1st |4|12|1|  100.000|    0.000|    0.000");
}

TEST_F(ManureTest, EnglishUnitsShowPoundsPerAcreAndTheFileKeepsKilogramsPerHectare) {
    FarmDrive::Write(siteinput::UnitSystemPath(), "1");
    Write("CropManu", "1\n5 1\n112.000000 14.000000 1 0\n");
    Open();
    // The file's 112 kg C/ha with C/N 14 is shown as 100 in English units, and the nitrogen 8 as
    // 7.14286.
    EXPECT_EQ(Text(P::kCarbon), "100");
    EXPECT_EQ(Text(P::kNitrogen), "7.14286");
    EXPECT_EQ(c().CheckedRadioIndex(P::kMetric), 1);
    EXPECT_TRUE(Enabled(P::kCarbonLb) && Enabled(P::kNitrogenLb));
    EXPECT_FALSE(Enabled(P::kCarbonKg) || Enabled(P::kNitrogenKg));
    Click(P::kAccept);
    // Accepting unchanged English values converts them back to the same kilograms.
    EXPECT_EQ(File(), "1\n5 1\n112.000000 14.000000 1 0\n");

    // The unit radios change the labels and how the next Accept reads the
    // numbers shown, not the numbers.
    Click(P::kMetric);
    EXPECT_EQ(Text(P::kCarbon), "100");
    EXPECT_TRUE(Enabled(P::kCarbonKg) && !Enabled(P::kCarbonLb));
    Click(P::kAccept);
    // After switching to metric, the shown 100 is read as kg and written as such.
    EXPECT_EQ(File(), "1\n5 1\n100.000000 14.000000 1 0\n");
    EXPECT_EQ(FarmDrive::Read(siteinput::UnitSystemPath()), "1") << "the page never writes the unit";
}

TEST_F(ManureTest, StepsStoreTheShownApplicationAndStopAtBothEnds) {
    Open();
    Set(P::kCount, "2");
    Set(P::kMonth, "3");
    Set(P::kDay, "1");
    Choose(P::kManureType, 0);
    Set(P::kCarbon, "500");
    // Next stores application 1 before showing application 2.
    Click(P::kNext);
    EXPECT_EQ(Text(P::kNumber), "2");
    Set(P::kMonth, "6");
    Set(P::kDay, "30");
    Choose(P::kManureType, 4);
    Set(P::kCarbon, "250");
    Click(P::kIncorporation);
    Click(P::kNext);
    EXPECT_EQ(Text(P::kNumber), "2") << "the last application stays";
    Click(P::kPrevious);
    Click(P::kPrevious);
    EXPECT_EQ(Text(P::kNumber), "1") << "the first application stays";
    EXPECT_EQ(Text(P::kCarbon), "500");
    // 500 / 13 = 38.4615. The ratio 13 was set when type index 0 was chosen, and the nitrogen is
    // recomputed when application 1 is shown again.
    EXPECT_EQ(Text(P::kNitrogen), "38.4615");
    EXPECT_EQ(c().Selection(P::kManureType), 0);
    Click(P::kAccept);
    // Application 2 has C/N 30 from choosing compost (index 4, type 5) and method 1 from
    // Incorporation.
    EXPECT_EQ(File(), "2\n3 1\n500.000000 13.000000 1 0\n6 30\n250.000000 30.000000 5 1\n");
    // 250 / 30 = 8.333.
    EXPECT_EQ(Row(P::kList, 1), "2nd |6|30|5|  250.000|   30.000|    8.333");

    // Back from another tab the file is shown again.
    Set(P::kCarbon, "1");
    // The unaccepted carbon of 1 is lost because activation reloads the file.
    Revisit();
    EXPECT_EQ(Text(P::kCarbon), "500");
}

TEST_F(ManureTest, CountsBeyondTheTableAndMissingFilesAreRefused) {
    Open();
    Set(P::kCount, "300");
    Click(P::kAccept);
    // The count field's range rejects 300 before any limit check, and the file keeps its default
    // text.
    EXPECT_EQ(LastMessage(), "Please enter an integer between 0 and 299.");
    EXPECT_EQ(File(), "0") << "nothing written";

    Set(P::kCount, "0");
    Write("CropManu", "300\n");
    // OnSetActive reads the file through ReadFileOrExit, so a file whose count exceeds the limit
    // ends the program, and the reader's message is kept.
    EXPECT_THROW(Revisit(), platform::ExitRequested);
    EXPECT_NE(LastMessage().find("the number of manure applications 300 is outside 0 to 299"), std::string::npos)
        << LastMessage();
}

}  // namespace
}  // namespace vesk::sheets

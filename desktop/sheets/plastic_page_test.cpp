/*
 * Drives the plastic page through the management sheet fixture by clicking, setting edits, and
 * then reading the list rows and the CropPlastic file the page writes. Each test checks one path:
 * a fresh year, stepping through two films, the None button, and a table at its full limit.
 */
#include "vesk/sheets/plastic_page.h"

#include <gtest/gtest.h>

#include "management_sheet_test_support.h"

namespace vesk::sheets {
namespace {

using P = PlasticPage;

struct PlasticTest : testing::ManagementSheetTest {
    PlasticTest() : ManagementSheetTest(ManagementSheet::kPlasticTab) {}
    std::string File() { return Read("CropPlastic"); }
    // Sets the four date edits in the order start month, start day, end month, end day.
    void Dates(const char* startMonth, const char* startDay, const char* endMonth, const char* endDay) {
        Set(P::kStartMonth, startMonth);
        Set(P::kStartDay, startDay);
        Set(P::kEndMonth, endMonth);
        Set(P::kEndDay, endDay);
    }
};

// No CropPlastic file is written beforehand, so the page shows its defaults.
TEST_F(PlasticTest, ANewYearIsAGreenhouseWithOneRowOfZeros) {
    Open();
    EXPECT_EQ(sheet.Page(ManagementSheet::kPlasticTab).Caption(), "Plastic");
    EXPECT_EQ(c().CheckedRadioIndex(P::kGreenhouse), 0);
    EXPECT_EQ(Text(P::kNumber), "1");
    EXPECT_EQ(Text(P::kStartMonth), "0");
    EXPECT_EQ(Text(P::kFraction), "1");
    EXPECT_EQ(c().Get(P::kList).columns, (std::vector<std::string>{"ID", "Month", "Day", "Month", "Day", "Fraction"}));
    ASSERT_EQ(c().Count(P::kList), 1);
    // The zero row prints its fraction with six decimals, while the edit above shows "1".
    EXPECT_EQ(Row(P::kList, 0), "1st plastic|0|0|0|0|0.000000");
}

TEST_F(PlasticTest, TwoFilmsAreWrittenInOrderWithTheMethod) {
    Open();
    Click(P::kFilmMulch);
    Set(P::kCount, "2");
    Dates("4", "15", "6", "30");
    Set(P::kFraction, "0.8");
    Click(P::kNext);
    // The second slot still holds the whole-field default from OnSetActive.
    EXPECT_EQ(Text(P::kFraction), "1") << "a film not yet entered covers the field";
    Dates("9", "1", "10", "15");
    Click(P::kAccept);
    // The first line "2 1" is the count of 2 and the mulch index 1. The second film keeps fraction
    // 1.000000 because only its dates were set.
    EXPECT_EQ(File(), "2 1\n4 15\n6 30\n0.800000\n9 1\n10 15\n1.000000\n");
    EXPECT_EQ(Row(P::kList, 1), "2nd plastic|9|1|10|15|1.000000");
    // After the accept, stepping back shows the first film's end day, so the slots survive the
    // write.
    Click(P::kPrevious);
    EXPECT_EQ(Text(P::kEndDay), "30");
}

TEST_F(PlasticTest, NoneEmptiesTheYearAndWhatIsEnteredAfterItIsTheFirstFilm) {
    Write("CropPlastic", "1 1\n4 15\n6 30\n0.800000\n");
    Open();
    Click(P::kNone);
    EXPECT_EQ(Text(P::kCount), "0");
    EXPECT_EQ(Text(P::kNumber), "0");
    EXPECT_EQ(Text(P::kFraction), "0");
    Click(P::kAccept);
    // A count of 0 with method index 2 writes only the header line.
    EXPECT_EQ(File(), "0 2\n");

    // Raised again, the count numbers the film entered as the first one.
    Click(P::kGreenhouse);
    Set(P::kCount, "1");
    Dates("5", "1", "7", "1");
    Set(P::kFraction, "0.5");
    Click(P::kAccept);
    // Accepting with number 0 and count 1 renumbers the shown film to 1 before storing it.
    EXPECT_EQ(Text(P::kNumber), "1");
    EXPECT_EQ(File(), "1 0\n5 1\n7 1\n0.500000\n");
}

TEST_F(PlasticTest, TheFullTableIsReadAndWrittenBackWholeAndNoMoreIsTaken) {
    std::string full = "250 1\n";
    for (int k = 1; k <= 250; ++k) full += siteinput::FormatText("%d %d\n%d %d\n%f\n", k % 12 + 1, k % 28 + 1, 12, 31,
                                                                  k / 250.0f);
    Write("CropPlastic", full);
    Open();
    EXPECT_EQ(c().Count(P::kList), 250);
    Click(P::kAccept);
    EXPECT_EQ(File(), full);

    // 251 is outside the count's range, so UpdateData fails and the file keeps its 250 entries.
    Set(P::kCount, "251");
    Click(P::kAccept);
    EXPECT_EQ(LastMessage(), "Please enter an integer between 0 and 250.");
    EXPECT_EQ(File(), full);
}

}  // namespace
}  // namespace vesk::sheets

/*
 * Checks the cut-part table on its own, then drives the grazing page through the sheet harness and
 * compares the CropGraz and GrassCut texts written by Accept. Tick clears the four part boxes and
 * then clicks the given ones, so each call sets an exact combination. Refusal tests compare the
 * files with their text from before the click. A new year's file reads "0" while Accept would
 * write "0\n", so an unchanged "0" shows that nothing was written.
 */
#include "vesk/sheets/grazing_page.h"

#include <gtest/gtest.h>

#include "management_sheet_test_support.h"

namespace vesk::sheets {
namespace {

using P = GrazingPage;

struct GrazingTest : testing::ManagementSheetTest {
    GrazingTest() : ManagementSheetTest(ManagementSheet::kGrazingTab) {}
    std::string Grazing() { return Read("CropGraz"); }
    std::string Cutting() { return Read("GrassCut"); }
    // Box states in the table's column order: grain, leaf, stem, root.
    std::vector<int> Ticked() {
        return {c().Get(P::kGrain).check, c().Get(P::kLeaf).check, c().Get(P::kStem).check, c().Get(P::kRoot).check};
    }
    void Tick(std::initializer_list<int> ids) {
        for (int id : {P::kGrain, P::kLeaf, P::kStem, P::kRoot}) c().SetCheck(id, 0);
        for (int id : ids) Click(id);
    }
};

TEST(CutParts, EachCombinationOfTheTableHasItsCodeAndNoOtherIsTaken) {
    int taken = 0;
    // All 16 box combinations, bit 0 as grain through bit 3 as root; exactly the table's nine rows
    // give a code.
    for (int bits = 0; bits < 16; ++bits) {
        const int grain = bits & 1, leaf = (bits >> 1) & 1, stem = (bits >> 2) & 1, root = (bits >> 3) & 1;
        if (P::CutPartCode(grain, leaf, stem, root) >= 0) ++taken;
    }
    EXPECT_EQ(taken, 9);
    EXPECT_EQ(P::CutPartCode(0, 0, 0, 0), 0);
    EXPECT_EQ(P::CutPartCode(1, 0, 0, 0), 1);
    EXPECT_EQ(P::CutPartCode(0, 0, 0, 1), 4);
    EXPECT_EQ(P::CutPartCode(1, 1, 1, 0), 6);
    EXPECT_EQ(P::CutPartCode(1, 1, 1, 1), 7);
    EXPECT_EQ(P::CutPartCode(0, 1, 1, 0), 8);
    EXPECT_EQ(P::CutPartCode(0, 1, 0, 1), -1);
}

TEST_F(GrazingTest, NewYearsShowAGrazingOfZerosAndACutOfFourFifths) {
    Open();
    EXPECT_EQ(sheet.Page(ManagementSheet::kGrazingTab).Caption(), "Grazing or cutting");
    EXPECT_EQ(Text(P::kGrazingNumber), "1");
    EXPECT_EQ(Text(P::kDairy), "0");
    // Selection 0 is excreta code 1, the default of a new slot.
    EXPECT_EQ(c().Selection(P::kExcreta), 0);
    EXPECT_EQ(c().ItemText(P::kExcreta, 1), "2 Removed from field");
    EXPECT_EQ(Text(P::kCuttingNumber), "1");
    EXPECT_EQ(Text(P::kCutFraction), "0.8");
    EXPECT_EQ(Ticked(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(c().Count(P::kGrazingList), 0);
    EXPECT_EQ(c().Count(P::kCuttingList), 0);
    EXPECT_EQ(c().ColumnCount(P::kGrazingList), 11);
    EXPECT_EQ(c().Get(P::kCuttingList).columns, (std::vector<std::string>{"Cut.ID", "Month", "Day", "Fraction"}));
    Click(P::kAccept);
    EXPECT_EQ(Grazing(), "0\n");
    EXPECT_EQ(Cutting(), "0\n");
}

TEST_F(GrazingTest, OneAcceptWritesTheGrazingsAndTheCuttings) {
    Open();
    Set(P::kGrazingCount, "1");
    Set(P::kStartMonth, "5");
    Set(P::kStartDay, "1");
    Set(P::kEndMonth, "5");
    Set(P::kEndDay, "20");
    Set(P::kHours, "8");
    Set(P::kDairy, "1.5");
    Set(P::kSheep, "10");
    Set(P::kHorse, "0.25");
    Set(P::kFeed, "0.5");
    Set(P::kFeedCN, "25");
    Choose(P::kExcreta, 1);
    Set(P::kCuttingCount, "2");
    Set(P::kCutMonth, "6");
    Set(P::kCutDay, "15");
    Set(P::kCutFraction, "0.6");
    Tick({P::kLeaf, P::kStem});
    // Stepping stores cutting 1 with code 8 for leaf and stem; cutting 2 is new and shows the 0.8
    // default.
    Click(P::kNextCut);
    EXPECT_EQ(Text(P::kCuttingNumber), "2");
    EXPECT_EQ(Text(P::kCutFraction), "0.8");
    Set(P::kCutMonth, "8");
    Set(P::kCutDay, "30");
    Tick({P::kGrain, P::kLeaf, P::kStem});
    // Stepping back stores cutting 2 with code 6 for grain, leaf and stem.
    Click(P::kPreviousCut);
    EXPECT_EQ(Ticked(), (std::vector<int>{0, 1, 1, 0})) << "the first cutting's leaf and stem";
    Click(P::kAccept);
    // Heads in the order dairy, beef, pig, sheep, horse, then feed, feed C/N and excreta 2 for
    // combo index 1.
    EXPECT_EQ(Grazing(),
              "1\n5 1\n5 20\n8.000000\n1.500000 0.000000 0.000000 10.000000 0.250000\n0.500000 25.000000 2\n");
    // The count, then for each cutting its month and day, fraction and part code: 8, then 6.
    EXPECT_EQ(Cutting(), "2\n6 15\n0.600000\n8\n8 30\n0.800000\n6\n");
    EXPECT_EQ(Row(P::kGrazingList, 0),
              "1st graz|5|1|5|20|     1.50|     0.00|     0.00|    10.00|     0.25|     8.00");
    EXPECT_EQ(Row(P::kCuttingList, 1), "2nd cut|8|30| 0.80");

    Revisit();
    EXPECT_EQ(c().Selection(P::kExcreta), 1);
    EXPECT_EQ(Ticked(), (std::vector<int>{0, 1, 1, 0}));
}

TEST_F(GrazingTest, ACutTheModelCannotTakeWritesNeitherFile) {
    Write("GrassCut", "1\n6 15\n0.600000\n1\n");
    Open();
    Set(P::kGrazingCount, "1");
    Set(P::kCutFraction, "1.2");
    Click(P::kAccept);
    EXPECT_EQ(LastMessage(), "Please redefine cut fraction");
    // Still "0" without the newline Accept writes, so the refused Accept wrote no grazing file.
    EXPECT_EQ(Grazing(), "0");
    EXPECT_EQ(Cutting(), "1\n6 15\n0.600000\n1\n");

    Set(P::kCutFraction, "0.5");
    Tick({P::kLeaf, P::kRoot});
    Click(P::kAccept);
    EXPECT_EQ(LastMessage(), "Please select another combination");
    EXPECT_EQ(Grazing(), "0") << "the grazing file waits for a cut it can go with";
    EXPECT_EQ(Cutting(), "1\n6 15\n0.600000\n1\n");

    // Each step direction has its own message for the invalid leaf and root combination.
    Click(P::kNextCut);
    EXPECT_EQ(LastMessage(), "Please re-define the combination");
    Click(P::kPreviousCut);
    EXPECT_EQ(LastMessage(), "Please re-define the cut combination");
}

TEST_F(GrazingTest, RangesAndCountsBeyondTheTablesAreRefused) {
    Open();
    const std::tuple<int, const char*, const char*> cases[] = {
        {P::kHours, "25", "Please enter a number between 0 and 24."},
        {P::kGrazingCount, "101", "Please enter an integer between 0 and 100."},
        {P::kCuttingCount, "300", "Please enter an integer between 0 and 299."},
        {P::kSheep, "100000", "Please enter a number between 0 and 99999."},
    };
    // Each out-of-range value refuses Accept with its range message and leaves both files at their
    // new-year text; the old text is put back before the next case.
    for (const auto& [id, text, message] : cases) {
        const std::string before = c().Get(id).text;
        Set(id, text);
        Click(P::kAccept);
        EXPECT_EQ(LastMessage(), message);
        EXPECT_EQ(Grazing(), "0");
        EXPECT_EQ(Cutting(), "0");
        Set(id, before);
    }
    Type(P::kHours, "25");
    EXPECT_EQ(LastMessage(), "Please enter a number between 0 and 24.") << "prompted as the field is left";
}

}  // namespace
}  // namespace vesk::sheets

/*
 * Tests the irrigation tab through the management sheet fixture: a new year, an index year written
 * and reopened, events entered in turn, a mode left without Accept, and a full year of events. The
 * expected texts show the file layout. A header holds count, mode, index and method, and each
 * event then takes two lines, month and day, then amount and method.
 */
#include "vesk/sheets/irrigation_page.h"

#include <gtest/gtest.h>

#include "management_sheet_test_support.h"

namespace vesk::sheets {
namespace {

using P = IrrigationPage;

// Fixture bound to the irrigation tab, with helpers that read the year file, report whether all
// five event fields are enabled, and fill in one event.
struct IrrigationTest : testing::ManagementSheetTest {
    IrrigationTest() : ManagementSheetTest(ManagementSheet::kIrrigationTab) {}
    std::string File() { return Read("CropIrri"); }
    bool EventEntryEnabled() {
        for (int id : {P::kCount, P::kNumber, P::kAmount, P::kMonth, P::kDay}) {
            if (!Enabled(id)) return false;
        }
        return true;
    }
    void Event(const char* month, const char* day, const char* amount, int methodIndex) {
        Set(P::kMonth, month);
        Set(P::kDay, day);
        Set(P::kAmount, amount);
        c().SetRadioIndex(P::kFurrow, methodIndex);
    }
};

TEST_F(IrrigationTest, ANewYearOpensInTheEventsModeWithTheIndexDisabled) {
    Open();
    EXPECT_EQ(sheet.Page(ManagementSheet::kIrrigationTab).Caption(), "Irrigation");
    EXPECT_EQ(c().CheckedRadioIndex(P::kEventMode), P::kEvents);
    EXPECT_EQ(Text(P::kNumber), "1");
    EXPECT_EQ(Text(P::kAmount), "0");
    EXPECT_EQ(Text(P::kIndex), "0");
    EXPECT_FALSE(Enabled(P::kIndex));
    EXPECT_TRUE(EventEntryEnabled());
    EXPECT_EQ(c().Count(P::kList), 0);
    EXPECT_EQ(c().Get(P::kList).columns, (std::vector<std::string>{"Irr.ID", "Month", "Day", "Water-cm", "Method"}));
}

TEST_F(IrrigationTest, AnIndexYearWritesOnlyItsHeaderAndOpensAgainAsAnIndex) {
    Open();
    Click(P::kIndexMode);
    EXPECT_TRUE(Enabled(P::kIndex));
    EXPECT_FALSE(Enabled(P::kCount) || Enabled(P::kMonth) || Enabled(P::kAmount));
    Set(P::kIndex, "0.7");
    Click(P::kSprinkler);
    Click(P::kAccept);
    // Header only: no events, mode 1, index 0.7 and method 1 for the sprinkler.
    EXPECT_EQ(File(), "0 1 0.700000 1\n");
    EXPECT_EQ(sheet.Irrigation().Slot(0).event.method, 1) << "the index mode's method";

    Revisit();
    EXPECT_EQ(c().CheckedRadioIndex(P::kEventMode), P::kIndexed);
    EXPECT_EQ(Text(P::kIndex), "0.7");
    EXPECT_EQ(c().CheckedRadioIndex(P::kFurrow), 1);
    EXPECT_TRUE(Enabled(P::kIndex));
    EXPECT_FALSE(EventEntryEnabled());

    // Back to events: the index goes, and events entered are numbered from 1.
    Click(P::kEventMode);
    EXPECT_EQ(Text(P::kIndex), "0");
    EXPECT_TRUE(EventEntryEnabled());
    Set(P::kCount, "1");
    Event("7", "4", "2.5", 2);
    Click(P::kAccept);
    EXPECT_EQ(Text(P::kNumber), "1");
    // The count raised from 0 numbers the new event 1, and the header goes back to mode 0 with
    // index 0.
    EXPECT_EQ(File(), "1 0 0.000000 1\n7 4\n2.500000 2\n");
}

TEST_F(IrrigationTest, EventsAreEnteredInTurnAndAYearWithEventsOpensAsEvents) {
    Write("CropIrri", "2 1 0.500000 3\n6 1\n3.000000 0\n6 15\n2.000000 1\n");
    Open();
    EXPECT_EQ(c().CheckedRadioIndex(P::kEventMode), P::kEvents) << "a year with events is edited as events";
    EXPECT_EQ(Text(P::kCount), "2");
    EXPECT_EQ(c().Count(P::kList), 2);

    Set(P::kCount, "3");
    // Two forward steps move from event 1 to event 3, the one made by raising the count.
    Click(P::kNext);
    Click(P::kNext);
    EXPECT_EQ(Text(P::kNumber), "3");
    Event("7", "1", "4.25", 3);
    Click(P::kNext);
    EXPECT_EQ(Text(P::kNumber), "3") << "the last event stays";
    Click(P::kAccept);
    EXPECT_EQ(File(), "3 0 0.000000 3\n6 1\n3.000000 0\n6 15\n2.000000 1\n7 1\n4.250000 3\n");
    EXPECT_EQ(Row(P::kList, 2), "3rd Irr.|7|1|     4.25|3");
}

// What is chosen and not accepted is accepted when the tab is left: the
// index mode is the year's when the page is shown again.
TEST_F(IrrigationTest, AnIndexModeChosenAndLeftIsAccepted) {
    Open();
    Click(P::kIndexMode);
    Revisit();
    EXPECT_EQ(c().CheckedRadioIndex(P::kEventMode), 1);
    EXPECT_FALSE(EventEntryEnabled());
    EXPECT_TRUE(Enabled(P::kIndex));
}

TEST_F(IrrigationTest, AnEventEachDayOfTheYearIsHeldAndNoMore) {
    std::string full = "365 0 0.000000 0\n";
    // Month, day and method cycle by modulo, so all 365 events pass through the formatter and must
    // read back identically.
    for (int k = 1; k <= 365; ++k) full += siteinput::FormatText("%d %d\n%f %d\n", k % 12 + 1, k % 28 + 1, k / 100.0f, k % 4);
    Write("CropIrri", full);
    Open();
    EXPECT_EQ(c().Count(P::kList), 365);
    Click(P::kAccept);
    EXPECT_EQ(File(), full);

    // 366 is one above the count's range, so Accept is refused with the range message and the file
    // keeps its 365 events.
    Set(P::kCount, "366");
    Click(P::kAccept);
    EXPECT_EQ(LastMessage(), "Please enter an integer between 0 and 365.");
    EXPECT_EQ(File(), full);
}

}  // namespace
}  // namespace vesk::sheets

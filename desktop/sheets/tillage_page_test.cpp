/*
 * Checks the tillage page inside a management sheet against the year file it reads and writes
 * through FarmDrive. Values are typed into controls without notifications and buttons are pressed
 * through Notify, so each test follows what the page takes from the boxes, what it refuses with a
 * message and what reaches the file.
 */
#include "vesk/sheets/tillage_page.h"

#include <gtest/gtest.h>

#include "farm_test_support.h"
#include "vesk/sheets/management_sheet.h"

namespace vesk::sheets {
namespace {

using platform::ui::Notification;
using testing::FarmDrive;
using P = TillagePage;

// The management sheet of field 1, year 2, on its tillage page.
struct TillageTest : ::testing::Test {
    // FarmDrive::Select runs before BeginModal, so the page's first showing reads this year's
    // file.
    TillageTest() {
        FarmDrive::Select(1, 1, 2);
        sheet.BeginModal();
        sheet.SelectPage(1);
    }
    TillagePage& page() { return sheet.Tillage(); }
    platform::ui::ControlModel& c() { return page().Controls(); }
    void Click(int id) { page().Notify(id, Notification::Clicked); }
    std::string File() const { return FarmDrive::Read(FarmDrive::YearFile("CropTill", 1, 1, 2)); }
    // methodIndex is the combo index; the file gets index + 1, so 3 is written as 4.
    void Type(int month, int day, int methodIndex) {
        c().SetText(P::kMonth, std::to_string(month));
        c().SetText(P::kDay, std::to_string(day));
        c().SetSelection(P::kMethod, methodIndex);
    }

    // drive is declared before sheet and so outlives it.
    FarmDrive drive;
    ManagementSheet sheet;
};

TEST_F(TillageTest, AnEmptyYearShowsTillageOneWithoutMethodAndAcceptsAsTheCountAlone) {
    // An empty year shows count 0 and slot 1 with month 0 and no method; Accept with count 0
    // checks no slot and writes only the count.
    EXPECT_EQ(c().Get(P::kCount).text, "0");
    EXPECT_EQ(c().Get(P::kNumber).text, "1");
    EXPECT_EQ(c().Get(P::kMonth).text, "0");
    EXPECT_EQ(c().Selection(P::kMethod), -1);
    EXPECT_EQ(c().Count(P::kMethod), 7);
    EXPECT_EQ(c().ItemText(P::kMethod, 6), "[7] Crop terminating till");
    EXPECT_EQ(c().Get(P::kList).columns, (std::vector<std::string>{"Till-ID", "Month", "Day", "Method"}));
    EXPECT_EQ(c().Get(P::kList).columnWidths[0], kEventColumnWidth);
    EXPECT_TRUE(c().Get(P::kCount).digitsOnly && c().Get(P::kMonth).digitsOnly && c().Get(P::kDay).digitsOnly);
    Click(P::kAccept);
    EXPECT_EQ(File(), "0\n");
}

TEST_F(TillageTest, AcceptWritesEveryTillageAndTheListFollows) {
    c().SetText(P::kCount, "3");
    Type(4, 15, 3);
    // Each Next stores the shown event in its slot before moving on.
    Click(P::kNext);
    Type(5, 2, 0);
    Click(P::kNext);
    Type(10, 30, 6);
    Click(P::kNext);
    EXPECT_EQ(c().Get(P::kNumber).text, "3") << "the last tillage stays";
    Click(P::kAccept);
    // One line for the count, then month, day and method for each event, separated by two spaces.
    EXPECT_EQ(File(), "3\n4  15  4\n5  2  1\n10  30  7\n");
    ASSERT_EQ(c().Count(P::kList), 3);
    EXPECT_EQ(c().Cell(P::kList, 0, 0), "1st till");
    EXPECT_EQ(c().Cell(P::kList, 2, 0), "3rd till");
    EXPECT_EQ(c().Cell(P::kList, 2, 3), "7");

    // Back from another tab, the file is shown again, edits not accepted gone.
    Click(P::kPrevious);
    // Type fires no edit notification; after leaving and coming back, the page shows slot 1 as the
    // file holds it, not these values.
    Type(1, 1, 0);
    sheet.SelectPage(2);
    sheet.SelectPage(1);
    EXPECT_EQ(c().Get(P::kNumber).text, "1");
    EXPECT_EQ(c().Get(P::kMonth).text, "4");
    EXPECT_EQ(c().Selection(P::kMethod), 3);
    Click(P::kPrevious);
    EXPECT_EQ(c().Get(P::kNumber).text, "1") << "the first tillage stays";
}

TEST_F(TillageTest, ATillageWithoutDateOrMethodIsShownAndRefusedAndNothingIsWritten) {
    struct Case {
        int month;
        int day;
        int methodIndex;
        const char* message;
    };
    const Case cases[] = {
        {13, 5, 0, "The 2nd till has month 13 and day 5, which is no date. Please enter a month from 1 to 12 and a "
                   "day from 1 to 31."},
        {0, 0, 1, "The 2nd till has month 0 and day 0, which is no date. Please enter a month from 1 to 12 and a day "
                  "from 1 to 31."},
        {5, 5, -1, "Please choose a tilling method for the 2nd till."},
    };
    for (const Case& k : cases) {
        c().SetText(P::kCount, "2");
        // Slot 1 is valid; slot 2 gets the faulty values, and Previous stores them while moving
        // back to slot 1.
        Type(4, 15, 3);
        Click(P::kNext);
        Type(k.month, k.day, k.methodIndex);
        Click(P::kPrevious);
        // Accept still finds slot 2 and moves the page to it before reporting.
        Click(P::kAccept);
        EXPECT_EQ(drive.Messages().back(), k.message);
        EXPECT_EQ(c().Get(P::kNumber).text, "2") << "the tillage at fault is shown";
        EXPECT_EQ(File(), "0\n");
    }
    // Raised counts leave tillages of zeros, which are refused too.
    c().SetText(P::kCount, "3");
    // Setting a method on the shown slot does not fill slot 3, which still holds zeros.
    c().SetSelection(P::kMethod, 0);
    Click(P::kAccept);
    EXPECT_EQ(File(), "0\n");
}

TEST_F(TillageTest, CountsBeyondTheSlotsAndTextThatIsNoNumberStopEveryButton) {
    // 291 is one past the range the count box accepts, so the exchange refuses it before Next
    // moves.
    c().SetText(P::kCount, "291");
    Click(P::kNext);
    EXPECT_EQ(drive.Messages().back(), "Please enter an integer between 0 and 290.");
    Click(P::kAccept);
    EXPECT_EQ(File(), "0\n");

    c().SetText(P::kCount, "1");
    Type(4, 15, 2);
    // A day that is not an integer is refused by the exchange, before any date check.
    c().SetText(P::kDay, "1x");
    Click(P::kAccept);
    EXPECT_EQ(drive.Messages().back(), "Please enter an integer.");
    EXPECT_EQ(File(), "0\n") << "a refused value writes nothing";

    // A file of more tillages than the page holds is refused as it is read.
    c().SetText(P::kDay, "1");
    sheet.SelectPage(2);
    // The page was left first so the file can change underneath it; showing the page again reads
    // the file and stops at the count.
    FarmDrive::Write(FarmDrive::YearFile("CropTill", 1, 1, 2), "291\n");
    EXPECT_THROW(sheet.SelectPage(1), platform::ExitRequested);
    EXPECT_NE(drive.Messages().back().find("the number of tillages 291 is outside 0 to 290"), std::string::npos)
        << drive.Messages().back();
}

TEST(TillageList, OrdinalsBeyondThreeTakeTh) {
    FarmDrive drive;
    FarmDrive::Select(1, 1, 1);
    std::string file = "22\n";
    // Each event is month 5, day k, method 1, all valid.
    for (int k = 1; k <= 22; ++k) file += "5  " + std::to_string(k) + "  1\n";
    FarmDrive::Write(FarmDrive::YearFile("CropTill", 1, 1, 1), file);
    ManagementSheet sheet;
    sheet.BeginModal();
    sheet.SelectPage(1);
    auto& c = sheet.Tillage().Controls();
    ASSERT_EQ(c.Count(P::kList), 22);
    for (const auto& [row, label] : std::vector<std::pair<int, std::string>>{
             {0, "1st till"}, {1, "2nd till"}, {2, "3rd till"}, {3, "4th till"}, {10, "11th till"},
             {11, "12th till"}, {12, "13th till"}, {20, "21th till"}, {21, "22th till"}}) {
        EXPECT_EQ(c.Cell(P::kList, row, 0), label);
    }
}

// What is typed and not accepted is accepted when the user leaves the tab
// or presses OK; an Accept that refuses keeps the user on the page, with
// what was typed, and writes nothing. Cancel stores nothing.
TEST_F(TillageTest, WhatIsTypedIsAcceptedOnLeavingOrRefusedThere) {
    // Unlike Type, this sends EditChange on the count, as typing in the box would.
    const auto typed = [this](const char* count, int month, int day, int method) {
        c().SetText(P::kCount, count);
        page().Notify(P::kCount, Notification::EditChange);
        Type(month, day, method);
    };
    typed("1", 4, 20, 2);
    // Leaving the tab accepts the typed event and writes it, with method index 2 as 3.
    EXPECT_TRUE(sheet.SelectPage(2));
    EXPECT_EQ(sheet.ActiveIndex(), 2) << "left";
    EXPECT_EQ(File(), "1\n4  20  3\n") << "accepted on leaving";
    EXPECT_TRUE(drive.Messages().empty());

    sheet.SelectPage(1);
    // A refused Accept on leaving keeps the sheet on page 1 and leaves the file as it was.
    typed("1", 0, 0, -1);  // no date, no method: Accept refuses
    sheet.SelectPage(2);
    EXPECT_EQ(sheet.ActiveIndex(), 1) << "the refused Accept keeps the page";
    EXPECT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(File(), "1\n4  20  3\n") << "nothing written";
    // Neither the page's OK nor the sheet's OK ends the sheet while this Accept keeps refusing.
    Click(platform::ui::kIdOk);
    sheet.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_FALSE(sheet.Ended()) << "nor does OK end the sheet on it";

    typed("1", 5, 2, 0);
    // Once the event is valid, OK accepts it and ends the sheet.
    sheet.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_TRUE(sheet.Ended());
    EXPECT_EQ(File(), "1\n5  2  1\n") << "accepted by OK";
}

}  // namespace
}  // namespace vesk::sheets

/*
 * Exercises ControlModel, the in-memory store of dialog controls, through its public calls. It
 * covers radio groups led by a leader id, and list and combo items whose selection tracks
 * insertions and deletions. It also covers report-style list views with columns and cells, group
 * boxes that collect the controls added between BeginGroup and EndGroup, and observers told of
 * each change. Each test builds a fresh model, so no state passes between tests. The expectations
 * pin the rules callers rely on: -1 means nothing checked or selected, and bad ids or the wrong
 * control kind throw.
 */
#include "vesk/platform/ui/control_model.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vesk::platform::ui::ColumnAlign;
using vesk::platform::ui::Control;
using vesk::platform::ui::ControlKind;
using vesk::platform::ui::ControlModel;
using vesk::platform::ui::ControlObserver;

// Records the id passed to each callback in call order, so a test can compare a whole sequence of
// notifications with one vector.
class CountingObserver : public ControlObserver {
public:
    void ControlChanged(const Control& c) override { changed.push_back(c.id); }
    void FocusChanged(int id) override { focus.push_back(id); }
    std::vector<int> changed;
    std::vector<int> focus;
};

// Two groups, led by 10 and 20, share one model, and checking a button must uncheck only its
// siblings in the same group. CheckedRadioIndex returns a position within the group, not an id.
// Checking 12 gives 2 because 12 was the third button added under leader 10.
TEST(ControlModel, RadioGroupsKeepOneButtonChecked) {
    ControlModel m;
    m.AddRadio(10, "Daily", 10);
    m.AddRadio(11, "Monthly", 10);
    m.AddRadio(12, "Yearly", 10);
    m.AddRadio(20, "Metric", 20);
    m.AddRadio(21, "English", 20);
    // Nothing is checked right after the buttons are added, so the index starts at -1.
    EXPECT_EQ(m.CheckedRadioIndex(10), -1);

    m.CheckRadio(11);
    m.CheckRadio(20);
    EXPECT_EQ(m.CheckedRadioIndex(10), 1);
    m.CheckRadio(12);
    // Checking 12 cleared the previously checked 11.
    EXPECT_EQ(m.Get(11).check, 0);
    EXPECT_EQ(m.CheckedRadioIndex(10), 2);
    // Another group is not touched.
    EXPECT_EQ(m.CheckedRadioIndex(20), 0);

    m.SetRadioIndex(10, 0);
    EXPECT_EQ(m.Get(10).check, 1);
    // Index -1 leaves every button of the group unchecked.
    m.SetRadioIndex(10, -1);
    EXPECT_EQ(m.CheckedRadioIndex(10), -1);
    // Member ids come back in the order they were added, leader first.
    EXPECT_EQ(m.RadioGroup(10), (std::vector<int>{10, 11, 12}));

    // A button must name an existing leader.
    EXPECT_THROW(m.AddRadio(30, "Orphan", 99), std::out_of_range);
    // 11 exists but is a member rather than a leader, so it throws logic_error, while the unknown
    // 99 throws out_of_range.
    EXPECT_THROW(m.AddRadio(31, "Wrong", 11), std::logic_error);
}

TEST(ControlModel, ListsInsertDeleteFindAndKeepTheSelection) {
    ControlModel m;
    m.AddListBox(100, "Crops");
    m.AddString(100, "Corn");
    m.AddString(100, "Wheat");
    // Inserting at 1 puts Rice between Corn and Wheat.
    m.InsertString(100, 1, "Rice");
    EXPECT_EQ(m.Count(100), 3);
    EXPECT_EQ(m.ItemText(100, 1), "Rice");

    m.SetSelection(100, 2);  // Wheat
    // Wheat sits at 2; inserting Barley at 0 shifts it to 3, and the selection moves with it.
    m.InsertString(100, 0, "Barley");
    EXPECT_EQ(m.Selection(100), 3) << "the selection follows its item";
    // Removing Barley brings Wheat back to 2, and deleting index 2 then removes the selected item
    // itself.
    m.DeleteString(100, 0);
    EXPECT_EQ(m.Selection(100), 2);
    m.DeleteString(100, 2);
    EXPECT_EQ(m.Selection(100), -1) << "deleting the selected item clears the selection";
    // An index past the end is refused with false and leaves the list as it was.
    EXPECT_FALSE(m.DeleteString(100, 7));

    // Prefix search ignores case and wraps round from the start index.
    EXPECT_EQ(m.FindString(100, "ri"), 1);
    EXPECT_EQ(m.FindString(100, "c", 0), 0);
    EXPECT_EQ(m.FindString(100, "x"), -1);
    EXPECT_EQ(m.FindStringExact(100, "CORN"), 0);
    // Exact matching ignores case but needs the whole text, so the prefix Cor is not found.
    EXPECT_EQ(m.FindStringExact(100, "Cor"), -1);

    // An out-of-range selection is refused and the selection stays -1.
    EXPECT_FALSE(m.SetSelection(100, 5));
    EXPECT_EQ(m.Selection(100), -1);

    // Sorted() on the returned control makes each AddString place its item in order, whatever
    // order the items are added in.
    m.AddListBox(101, "Sorted").Sorted();
    for (const char* s : {"pea", "Bean", "oat"}) m.AddString(101, s);
    EXPECT_EQ(m.Get(101).items, (std::vector<std::string>{"Bean", "oat", "pea"}));

    m.AddEdit(102, "Not a list");
    // Item calls on a control that is not a list throw logic_error.
    EXPECT_THROW(m.AddString(102, "x"), std::logic_error);
}

// A combo's text follows its selection, so selecting 1 sets the text to Loam. In a list view,
// ItemText returns column 0 of a row, and deleting row 0 moves the second row up.
TEST(ControlModel, ComboSelectionShowsTheItemAndListViewsKeepCells) {
    ControlModel m;
    m.AddComboBox(200, "Texture", false).Items({"Sand", "Loam", "Clay"});
    m.SetSelection(200, 1);
    EXPECT_EQ(m.Get(200).text, "Loam");

    m.AddListView(210, "Events", {"Day", "Amount"});
    m.AddRow(210, {"120", "50.0"});
    m.AddRow(210, {"150", "30.0"});
    m.SetCell(210, 1, 1, "35.0");
    EXPECT_EQ(m.Cell(210, 1, 1), "35.0");
    EXPECT_EQ(m.ItemText(210, 0), "120");
    m.DeleteString(210, 0);
    EXPECT_EQ(m.Count(210), 1);
    EXPECT_EQ(m.Cell(210, 0, 0), "150");
}

// InsertColumn returns the position the column took. Passing -1 appends (here at 1), and inserting
// Month at 1 pushes Day to 2, giving Till-ID, Month, Day.
TEST(ControlModel, ReportViewsInsertColumnsThenRowsAndKeepTheirColumnsWhenEmptied) {
    ControlModel m;
    m.AddListView(1092, "", {});
    EXPECT_EQ(m.InsertColumn(1092, 0, "Till-ID", ColumnAlign::Center, 65), 0);
    EXPECT_EQ(m.InsertColumn(1092, -1, "Day", ColumnAlign::Center, 65), 1);
    EXPECT_EQ(m.InsertColumn(1092, 1, "Month", ColumnAlign::Center, 65), 1);
    EXPECT_EQ(m.Get(1092).columns, (std::vector<std::string>{"Till-ID", "Month", "Day"}));
    EXPECT_EQ(m.Get(1092).columnWidths, (std::vector<int>{65, 65, 65}));
    EXPECT_EQ(m.Get(1092).columnAligns[2], ColumnAlign::Center);

    for (int k = 1; k <= 2; ++k) {
        // InsertItem returns the new row index, which SetItemText then uses to fill columns 1 and
        // 2; for k=2 the row reads 2nd till, 6, 15.
        const int row = m.InsertItem(1092, k - 1, std::to_string(k) + (k == 1 ? "st till" : "nd till"));
        m.SetItemText(1092, row, 1, std::to_string(4 + k));
        m.SetItemText(1092, row, 2, "15");
    }
    EXPECT_EQ(m.Count(1092), 2);
    EXPECT_EQ(m.Cell(1092, 1, 0), "2nd till");
    EXPECT_EQ(m.Cell(1092, 1, 1), "6");
    EXPECT_EQ(m.ItemText(1092, 0), "1st till");

    // A column inserted later moves the cells right of it along.
    m.InsertColumn(1092, 1, "Year");
    // Year at 1 shifts row 0's cells right: the old column-1 value 5 moves to 2 and the new cell
    // is empty. Because no width was passed, the width is stored as -1.
    EXPECT_EQ(m.Cell(1092, 0, 1), "");
    EXPECT_EQ(m.Cell(1092, 0, 2), "5");
    EXPECT_EQ(m.Get(1092).columnWidths[1], -1);

    m.SetSelection(1092, 1);
    // Deleting all rows clears the selection but keeps the four columns; only DeleteAllColumns
    // removes those.
    m.DeleteAllItems(1092);
    EXPECT_EQ(m.Count(1092), 0);
    EXPECT_EQ(m.Selection(1092), -1);
    EXPECT_EQ(m.ColumnCount(1092), 4) << "emptying a report keeps its columns";
    m.DeleteAllColumns(1092);
    EXPECT_EQ(m.ColumnCount(1092), 0);

    // Digits() flags the edit as digits only; column and row calls on an edit throw logic_error.
    m.AddEdit(1110, "How many").Digits();
    EXPECT_TRUE(m.Get(1110).digitsOnly);
    EXPECT_THROW(m.InsertColumn(1110, 0, "x"), std::logic_error);
    EXPECT_THROW(m.InsertItem(1110, 0, "x"), std::logic_error);
}

// Controls added between BeginGroup and EndGroup become members of the box and take its column.
// 303, added after EndGroup, has group 0.
TEST(ControlModel, GroupsOrderAndIds) {
    ControlModel m;
    m.AddGroupBox(300, "Climate").Column(1);
    m.BeginGroup(300);
    m.AddEdit(301, "Latitude");
    m.AddCheckBox(302, "Record daily");
    m.EndGroup();
    m.AddEdit(303, "Years");
    EXPECT_EQ(m.GroupMembers(300), (std::vector<int>{301, 302}));
    EXPECT_EQ(m.Get(301).column, 1) << "members go with their box";
    EXPECT_EQ(m.Get(303).group, 0);
    // A duplicate id throws, and so does opening a group on a control that is not a group box.
    EXPECT_THROW(m.AddEdit(301, "Twice"), std::logic_error);
    EXPECT_THROW(m.BeginGroup(303), std::logic_error);
    // Texts without ids get ids of their own.
    const int a = m.AddText("one").Id();
    const int b = m.AddText("two").Id();
    EXPECT_NE(a, b);
    // Ids assigned to id-less texts lie below -999, apart from the ids callers pick, and differ on
    // each call.
    EXPECT_LT(a, -999);
}

// Each setter tells every observer the changed control's id, and SetProgressPos clamps 12 into
// 0..10 but still notifies. StoreFromView applies an edit from a view and notifies every observer
// except the one passed. So view stays at 4 changes while other reaches 5.
TEST(ControlModel, ObserversHearChangesButNotTheirOwnEdits) {
    ControlModel m;
    m.AddEdit(1, "Name");
    m.AddProgressBar(2, "Progress");
    CountingObserver view;
    CountingObserver other;
    m.AddObserver(&view);
    m.AddObserver(&other);

    m.SetText(1, "Seattle");
    m.Enable(1, false);
    m.SetProgressRange(2, 0, 10);
    m.SetProgressPos(2, 12);
    EXPECT_EQ(m.Get(2).progressPos, 10) << "positions stay in the range";
    EXPECT_EQ(view.changed, (std::vector<int>{1, 1, 2, 2}));

    m.StoreFromView(1, [](Control& c) { c.text = "typed"; }, &view);
    EXPECT_EQ(m.Get(1).text, "typed");
    EXPECT_EQ(view.changed.size(), 4u) << "the view that reported an edit is not told it again";
    EXPECT_EQ(other.changed.size(), 5u);

    m.SetFocus(1);
    EXPECT_EQ(view.focus, (std::vector<int>{1}));
    m.RemoveObserver(&view);
    m.SetText(1, "again");
    // After RemoveObserver, view hears nothing further.
    EXPECT_EQ(view.changed.size(), 4u);
}

}  // namespace

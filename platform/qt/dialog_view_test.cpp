/*
 * Tests that Qt views built from platform-neutral dialog, property-sheet and message models lay
 * out labels, groups and columns, and carry model changes into widgets and user input back into
 * the model. They also check that the views honour range checks, modal hosts, repaints and
 * screen-size limits. Most tests build a model, call BeginModal, show a view over it and wait
 * until the window is exposed before looking up widgets by control id through the view's panel.
 * Host tests queue a timed action that finds the active modal widget and presses a button while
 * RunModal blocks. One test drives nested sheets through a script runner with an idle callback.
 */
#include "vesk/platform/qt/dialog_view.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <functional>

#include "vesk/platform/exit.h"
#include "vesk/platform/qt/backing_store.h"
#include "vesk/platform/qt/qt_hosts.h"
#include "vesk/platform/ui/script.h"

namespace {

using vesk::platform::QtDialogView;
using namespace vesk::platform::ui;

// Dialog model with a range-checked density edit, a two-radio land-use group inside a group box,
// and a list and button placed in a second column. Its handlers count user edits and focus losses
// so the tests can check which events reach the model.
class SoilDialog : public Dialog {
public:
    SoilDialog() : Dialog(130, "Soil") {
        auto& c = Controls();
        // Range(0.1, 2.5) is what later refuses "9" on OK while accepting "1.45".
        c.AddEdit(100, "Bulk density (g/cm3)").Range(0.1, 2.5);
        c.AddEdit(101, "Clay fraction");
        c.AddGroupBox(110, "Land use");
        c.BeginGroup(110);
        // The third argument names the group by its first radio's id, so both radios share group
        // 111 and CheckedRadioIndex(111) reports 1 once the second is clicked.
        c.AddRadio(111, "Upland crop field", 111);
        c.AddRadio(112, "Rice paddy field", 111);
        c.EndGroup();
        c.AddCheckBox(120, "Use SCS");
        c.AddComboBox(130, "Texture").Items({"Sand", "Loam", "Clay"});
        // Column(1) puts the list, and the button below, in the second column, which the layout
        // test checks lies right of the first column's fields.
        c.AddListBox(140, "Layers").Column(1);
        c.AddButton(150, "Add layer").Column(1);
        AddOkCancel(c);
        // Appends "layer N" with N one past the list's current count, so the first click on an
        // empty list adds "layer 1" and leaves one row.
        OnClicked(150, [this]() { Controls().AddString(140, "layer " + std::to_string(Controls().Count(140) + 1)); });
        // Counts per user change: typing "0.4" raises it by three, while text set by the program
        // leaves it unchanged.
        On(101, Notification::EditChange, [this]() { ++changes; });
        On(101, Notification::KillFocus, [this]() { ++left; });
    }
    float density = 1.3f;
    int landUse = 0;
    int changes = 0;
    int left = 0;

protected:
    // Binds edit 100 to density and radio group 111 to landUse as a zero-based index; the data
    // reaches the fields once OK is accepted (1.45 and 1 in the round-trip test).
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(100, density);
        dx.Radio(111, landUse);
    }
};

// Finds a control's widget by id and casts it with qobject_cast, so an unknown id or a widget of
// another type yields null.
template <class W>
W* Widget(QtDialogView& view, int id) {
    return qobject_cast<W*>(view.Panel().ControlWidget(id));
}

// The soil dialog up in its window.
class Shown : public ::testing::Test {
protected:
    // The dialog enters its modal state and the window must be exposed before any test reads
    // geometry, focus or widget text.
    void SetUp() override {
        dialog.BeginModal();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    SoilDialog dialog;
    // Declared after dialog, so the view is built after the model it refers to and destroyed
    // before it; nullptr leaves the window without a parent.
    QtDialogView view{dialog, nullptr};
};

TEST_F(Shown, LaysLabelsBesideFieldsAndBoxesGroups) {

    auto* density = Widget<QLineEdit>(view, 100);
    ASSERT_NE(density, nullptr);
    QLabel* label = view.Panel().LabelOf(100);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Bulk density (g/cm3)");
    const QPoint labelAt = label->mapTo(&view, QPoint(0, 0));
    const QPoint fieldAt = density->mapTo(&view, QPoint(0, 0));
    // The label's right edge may touch the field's left edge but not pass it; vertical centres may
    // differ by up to 6 pixels.
    EXPECT_LT(labelAt.x() + label->width(), fieldAt.x() + 1) << "the label stands left of its field";
    EXPECT_NEAR(labelAt.y() + label->height() / 2, fieldAt.y() + density->height() / 2, 6);

    auto* upland = Widget<QRadioButton>(view, 111);
    ASSERT_NE(upland, nullptr);
    EXPECT_TRUE(qobject_cast<QGroupBox*>(upland->parentWidget()) != nullptr) << "group members sit in their box";
    // The density of 1.3 reached the edit through data exchange when the dialog began.
    EXPECT_EQ(density->text(), "1.3");
    EXPECT_TRUE(upland->isChecked());

    // The second column stands right of the first.
    auto* layers = Widget<QListWidget>(view, 140);
    EXPECT_GT(layers->mapTo(&view, QPoint(0, 0)).x(), fieldAt.x());

    // A real PNG of the laid-out window should exceed 1000 bytes; a smaller file would mean
    // nothing visible was captured.
    const std::string shot = (std::filesystem::temp_directory_path() / "vesk_soil_dialog.png").string();
    EXPECT_TRUE(view.SaveShot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

TEST_F(Shown, KeepsModelAndWidgetsInStepBothWays) {
    auto& c = dialog.Controls();

    // The model changes the widgets.
    c.SetText(101, "0.25");
    c.Enable(120, false);
    // Index 2 is the third item in the combo, "Clay".
    c.SetSelection(130, 2);
    EXPECT_EQ(Widget<QLineEdit>(view, 101)->text(), "0.25");
    EXPECT_FALSE(Widget<QCheckBox>(view, 120)->isEnabled());
    EXPECT_EQ(Widget<QComboBox>(view, 130)->currentText(), "Clay");
    EXPECT_EQ(dialog.changes, 0) << "a change made by the program is no user edit";

    // The user changes the model and the handlers run.
    auto* clay = Widget<QLineEdit>(view, 101);
    // Focus and select-all make the typed text replace the field's content, one EditChange per
    // keystroke.
    clay->setFocus();
    clay->selectAll();
    QTest::keyClicks(clay, "0.4");
    EXPECT_EQ(c.Get(101).text, "0.4");
    EXPECT_EQ(dialog.changes, 3);
    // The click moves focus off the clay field, raising the KillFocus count to 1, and switches the
    // group to its second radio.
    QTest::mouseClick(Widget<QRadioButton>(view, 112), Qt::LeftButton);
    EXPECT_EQ(c.CheckedRadioIndex(111), 1);
    EXPECT_FALSE(Widget<QRadioButton>(view, 111)->isChecked()) << "the model keeps the group exclusive";
    EXPECT_EQ(dialog.left, 1) << "clicking elsewhere left the clay field";

    QTest::mouseClick(Widget<QPushButton>(view, 150), Qt::LeftButton);
    EXPECT_EQ(Widget<QListWidget>(view, 140)->count(), 1);
    // A long path shows whole: the list and its window widen to it.
    auto* layers = Widget<QListWidget>(view, 140);
    const QString path = "/data/irrigation/a_rather_long_folder_name/irrigation_share_of_the_cells_2000.dat";
    c.AddString(140, path.toStdString());
    // The widening happens in the event loop, so the width is read only after pending events run.
    QApplication::processEvents();
    EXPECT_GE(layers->width(), layers->fontMetrics().horizontalAdvance(path));

    // A refused value keeps the window open with the prompt's control focused.
    Widget<QLineEdit>(view, 100)->setText("9");
    // With 9 outside 0.1–2.5, OK is refused: the dialog stays open and focus goes to the control
    // that failed.
    c.SetText(100, "9");
    QTest::mouseClick(Widget<QPushButton>(view, kIdOk), Qt::LeftButton);
    EXPECT_FALSE(dialog.Ended());
    EXPECT_EQ(c.Focus(), 100);
    // An in-range value lets OK end the dialog and move density and the earlier radio choice
    // (index 1) into the fields.
    c.SetText(100, "1.45");
    QTest::mouseClick(Widget<QPushButton>(view, kIdOk), Qt::LeftButton);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_FLOAT_EQ(dialog.density, 1.45f);
    EXPECT_EQ(dialog.landUse, 1);
}

TEST_F(Shown, EscapeIsCancel) {
    // Escape on the window ends the dialog with kIdCancel as its result.
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), kIdCancel);
}

}  // namespace

namespace {

// What a person does a moment after a window comes up.
void Later(std::function<void()> action) { QTimer::singleShot(30, std::move(action)); }

// RunModal blocks in its own loop; the queued action fires inside it, finds the view as the active
// modal widget, types "2.0" and presses OK. The host returns kIdOk, and data exchange has written
// 2.0 into density.
TEST(QtHosts, AModalDialogRunsUntilThePersonPressesOk) {
    vesk::platform::QtDialogHost host;
    SoilDialog dialog;
    Later([]() {
        auto* view = dynamic_cast<QtDialogView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        auto* density = qobject_cast<QLineEdit*>(view->Panel().ControlWidget(100));
        density->setFocus();
        density->selectAll();
        QTest::keyClicks(density, "2.0");
        QTest::mouseClick(qobject_cast<QPushButton*>(view->Panel().ControlWidget(kIdOk)), Qt::LeftButton);
    });
    EXPECT_EQ(host.RunModal(dialog), kIdOk);
    EXPECT_FLOAT_EQ(dialog.density, 2.0f);
}

// Show blocks until a button is pressed; the queued action checks the box's text and title, then
// clicks No, which Show reports as kIdNo.
TEST(QtHosts, MessageBoxesAnswerWithTheButtonPressed) {
    vesk::platform::QtMessageHost host;
    Later([]() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Save first?");
        EXPECT_EQ(box->windowTitle(), "VESK9.5");
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(host.Show("Save first?", "VESK9.5", vesk::platform::kMbYesNo | vesk::platform::kMbIconQuestion),
              vesk::platform::kIdNo);
}

// Filters of pipe-separated description and pattern pairs ending in "||" become entries joined by
// ";;"; "*.*" becomes "*", and a description without patterns gains them in parentheses with
// semicolons turned into spaces.
TEST(QtHosts, FileFiltersComeInQtsForm) {
    EXPECT_EQ(vesk::platform::QtFilterText("VESK data file (*.vsk)|*.vsk|All files (*.*)|*.*||"),
              "VESK data file (*.vsk);;All files (*)");
    EXPECT_EQ(vesk::platform::QtFilterText("Data Files|*.dat;*.txt||"), "Data Files (*.dat *.txt)");
}

// A dialog with a chart area it owns and draws on from a button.
class ChartDialog : public Dialog {
public:
    // The Draw button fills a red rectangle into the dialog's backing store and invalidates it;
    // canvas 301 shows that store.
    ChartDialog() : Dialog(201, "") {
        Controls().AddButton(300, "Draw");
        // store is initialised before the constructor body runs, so dereferencing it here is valid
        // even though the member is declared later.
        Controls().AddCanvas(301, *store);
        AddOkCancel(Controls());
        OnClicked(300, [this]() {
            // The rectangle starts at (10, 10), so it covers (20, 20) but not (100, 70), which
            // stays the background grey.
            vesk::platform::Canvas& dc = store->NewDeviceContext();
            dc.FillSolidRect(10, 10, 50, 30, vesk::platform::MakeRgb(200, 0, 0));
            store->Invalidate();
        });
    }
    // The store comes from whichever factory is installed when the dialog is constructed; it is
    // 120 by 80 and starts filled with grey 240.
    std::unique_ptr<BackingStore> store = MakeBackingStore(120, 80, vesk::platform::MakeRgb(240, 240, 240));
};

TEST(BackingStores, ADialogsDrawingStaysInItsCanvasControlThroughRepaints) {
    // Without a factory a store records; the Qt programs install theirs.
    auto recording = MakeBackingStore(10, 10, 0);
    EXPECT_NE(dynamic_cast<RecordingBackingStore*>(recording.get()), nullptr);
    // The Qt factory is installed only while ChartDialog is built and cleared afterwards, so its
    // store is a QtBackingStore while later stores record again.
    vesk::platform::InstallQtBackingStores();
    ChartDialog dialog;
    InstallBackingStoreFactory(nullptr);
    ASSERT_NE(dynamic_cast<vesk::platform::QtBackingStore*>(dialog.store.get()), nullptr);

    dialog.BeginModal();
    QtDialogView view(dialog, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget* area = view.Panel().ControlWidget(301);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->size(), QSize(120, 80));

    // Repainting before grabbing makes each read reflect the store's current content.
    auto pixel = [area](int x, int y) {
        area->repaint();
        return area->grab().toImage().pixelColor(x, y);
    };
    EXPECT_EQ(pixel(20, 20), QColor(240, 240, 240));
    // Notify runs the Draw handler directly, without a mouse click.
    dialog.Notify(300, Notification::Clicked);
    EXPECT_EQ(pixel(20, 20), QColor(200, 0, 0));
    // Hidden and shown again, the window repaints from the store.
    view.hide();
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(pixel(20, 20), QColor(200, 0, 0));
    EXPECT_EQ(pixel(100, 70), QColor(240, 240, 240));
}

}  // namespace

namespace {

using vesk::platform::QtSheetView;

// Two pages; the second holds more controls than the first.
class ClimatePage : public PropertyPage {
public:
    // A one-field page whose latitude edit must lie in -90..90; leaving the page with a value
    // outside that range is refused.
    ClimatePage() : PropertyPage(107, "Climate") {
        Controls().AddEdit(1024, "Latitude ").Range(-90, 90);
        On(1024, Notification::KillFocus, [this]() { ++left; });
    }
    float latitude = 47.6f;
    int left = 0;

protected:
    // Moves the latitude edit into the field when the page is left, so an accepted -33.9 lands in
    // latitude.
    void DoDataExchange(DataExchange& dx) override { dx.Text(1024, latitude); }
};

class SoilPage : public PropertyPage {
public:
    SoilPage() : PropertyPage(117, "Soil") {
        // Twelve edits with long labels make this page larger than the climate page, which tests
        // that the sheet sizes itself to the larger page from the start.
        for (int i = 0; i < 12; ++i) Controls().AddEdit(1040 + i, "A soil value with a long label " + std::to_string(i));
    }
    int activations = 0;

protected:
    // Counts each activation; returning true lets the page become active.
    bool OnSetActive() override {
        ++activations;
        return true;
    }
};

class SiteSheet : public PropertySheet {
public:
    SiteSheet() : PropertySheet(115, "Input Information") {
        AddPage(climate);
        AddPage(soil);
        // The extra 100 pixels are added on top of the widest page, as the later width check
        // expects.
        SetExtraWidth(100);
    }
    ClimatePage climate;
    SoilPage soil;
};

TEST(QtSheet, ShowsATabPerPageMakesPanelsOnFirstUseAndKeepsTheUserOnARefusedPage) {
    // Prompts go to a headless sink with echo off for the scope of messages, so the refusal text
    // can be read back instead of shown.
    vesk::platform::HeadlessMessageSink sink;
    sink.SetEcho(false);
    vesk::platform::ScopedMessageHost messages(&sink);
    SiteSheet sheet;
    sheet.BeginModal();
    QtSheetView view(sheet, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.windowTitle(), "Input Information");
    ASSERT_EQ(view.Tabs().count(), 2);
    EXPECT_EQ(view.Tabs().tabText(1), "Soil");
    EXPECT_NE(view.PagePanel(0), nullptr);
    // Only the first page's panel exists at first; the second is built when its tab is first used.
    EXPECT_EQ(view.PagePanel(1), nullptr);
    const QSize first = view.size();

    auto* latitude = qobject_cast<QLineEdit*>(view.PagePanel(0)->ControlWidget(1024));
    latitude->setFocus();
    latitude->selectAll();
    QTest::keyClicks(latitude, "95");
    // 95 is out of range, so the sheet refuses the switch, stays on page 0, pulls the tab back and
    // posts the range prompt.
    view.Tabs().setCurrentIndex(1);
    EXPECT_EQ(sheet.ActiveIndex(), 0);
    EXPECT_EQ(view.Tabs().currentIndex(), 0) << "the view follows the sheet back";
    ASSERT_FALSE(sink.Messages().empty());
    EXPECT_EQ(sink.Messages().back().text, "Please enter a number between -90 and 90.");

    latitude->selectAll();
    QTest::keyClicks(latitude, "-33.9");
    view.Tabs().setCurrentIndex(1);
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    ASSERT_NE(view.PagePanel(1), nullptr);
    // The sheet was already sized for the larger soil page, so building that page does not change
    // the window size.
    EXPECT_EQ(view.size(), first) << "the larger page's size from the start: no jump at its tab";
    EXPECT_GE(view.width(), view.PagePanel(1)->sizeHint().width() + 100) << "with the sheet's extra width";
    EXPECT_FLOAT_EQ(sheet.climate.latitude, -33.9f);

    sheet.SelectPage(0);
    EXPECT_EQ(view.Tabs().currentIndex(), 0) << "a page chosen by the program shows its tab";
    sheet.SelectPage(1);
    // Activations are 2: one from the tab switch above and one from this SelectPage(1).
    EXPECT_EQ(sheet.soil.activations, 2);

    const auto picture = std::filesystem::temp_directory_path() / "vesk_sheet_view.png";
    EXPECT_TRUE(view.SaveShot(picture.string()));
    std::filesystem::remove(picture);
    // OK sits on the separate button panel, not on a page, and ends the sheet with kIdOk.
    QTest::mouseClick(qobject_cast<QPushButton*>(view.ButtonPanel().ControlWidget(kIdOk)), Qt::LeftButton);
    EXPECT_TRUE(sheet.Ended());
    EXPECT_EQ(sheet.Result(), kIdOk);
}

}  // namespace

namespace {

// A page of events: a count typed as digits, a month and day on one line,
// and a report of the events with centred columns.
class EventDialog : public Dialog {
public:
    // Digits edits filter typed characters, Beside places a control on the previous control's
    // line, ReadOnly edits drop their frame, and the report list starts with no columns.
    EventDialog() : Dialog(120, "Tillage") {
        auto& c = Controls();
        c.AddEdit(1110, "How many applications in this year =").Digits();
        c.AddEdit(1112, "Month =").Digits();
        c.AddEdit(1113, "Day =").Digits().Beside();
        c.AddStatic(1561, "kg N/ha").Beside();
        c.AddStatic(1402, "Efficiency (0-1)");
        c.AddEdit(1403, "").Beside();
        c.AddEdit(1404, "Tilling # =").ReadOnly();
        c.AddListView(1092, "", {});
        AddOkCancel(c);
    }

protected:
    // Columns and rows are added here, when the dialog starts, rather than in the constructor;
    // index -1 appends, so the headings land in order with "Method" at column 3.
    bool OnInitDialog() override {
        auto& c = Controls();
        for (const char* heading : {"Till-ID", "Month", "Day", "Method"}) {
            c.InsertColumn(1092, -1, heading, ColumnAlign::Center, 65);
        }
        const int row = c.InsertItem(1092, 0, "1st till");
        c.SetItemText(1092, row, 1, "12");
        return Dialog::OnInitDialog();
    }
};

TEST(QtDialogView, DigitsOnlyEditsTablesOnOneLineAndCentredReportColumns) {
    EventDialog dialog;
    dialog.BeginModal();
    QtDialogView view(dialog, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    auto* count = qobject_cast<QLineEdit*>(view.Panel().ControlWidget(1110));
    count->setFocus();
    // Only the digits of "-1a2.5" are kept, giving "125", and the model receives the same filtered
    // text.
    QTest::keyClicks(count, "-1a2.5");
    EXPECT_EQ(count->text(), "125") << "a digits-only edit refuses what is not a digit";
    EXPECT_EQ(dialog.Controls().Get(1110).text, "125");
    // The filter applies only to typing; text set by the program, here "-1", is shown unchanged.
    dialog.Controls().SetText(1110, "-1");
    EXPECT_EQ(count->text(), "-1") << "the program may show any text";

    // Month, day and the unit stand on one line, each with its label.
    QWidget* month = view.Panel().ControlWidget(1112);
    QWidget* day = view.Panel().ControlWidget(1113);
    QWidget* unit = view.Panel().ControlWidget(1561);
    QLabel* dayLabel = view.Panel().LabelOf(1113);
    ASSERT_NE(dayLabel, nullptr);
    const auto y = [&view](QWidget* w) { return w->mapTo(&view, QPoint(0, w->height() / 2)).y(); };
    const auto x = [&view](QWidget* w) { return w->mapTo(&view, QPoint(0, 0)).x(); };
    // Month and day centres may differ by 4 pixels; the unit text, a static control of other
    // height, by up to 6.
    EXPECT_NEAR(y(month), y(day), 4);
    EXPECT_NEAR(y(unit), y(day), 6);
    EXPECT_LT(x(month), x(dayLabel));
    EXPECT_LT(x(dayLabel), x(day));
    EXPECT_LT(x(day), x(unit));

    auto* report = qobject_cast<QTreeWidget*>(view.Panel().ControlWidget(1092));
    ASSERT_NE(report, nullptr);
    ASSERT_EQ(report->columnCount(), 4);
    EXPECT_EQ(report->headerItem()->text(3), "Method");
    ASSERT_EQ(report->topLevelItemCount(), 1);
    EXPECT_EQ(report->topLevelItem(0)->text(0), "1st till");
    EXPECT_EQ(report->topLevelItem(0)->text(1), "12");
    EXPECT_TRUE(report->topLevelItem(0)->textAlignment(1) & Qt::AlignHCenter);
    EXPECT_TRUE(report->headerItem()->textAlignment(0) & Qt::AlignHCenter);
    for (int i = 0; i < 4; ++i) EXPECT_GE(report->columnWidth(i), 65);

    // Clearing rows keeps the four columns, and the empty list keeps a height of at least four
    // text lines.
    dialog.Controls().DeleteAllItems(1092);
    EXPECT_EQ(report->topLevelItemCount(), 0);
    EXPECT_EQ(report->columnCount(), 4);
    EXPECT_GE(report->minimumHeight(), 4 * report->fontMetrics().height()) << "an empty list still reads as a list";

    // A text standing before a field on its line greys with it; a field the
    // user cannot type into shows no frame.
    QWidget* caption = view.Panel().ControlWidget(1402);
    EXPECT_TRUE(caption->isEnabled());
    // Disabling edit 1403 also greys static 1402, the caption on its line.
    dialog.Controls().Enable(1403, false);
    EXPECT_FALSE(caption->isEnabled());
    dialog.Controls().Enable(1403, true);
    EXPECT_TRUE(caption->isEnabled());
    EXPECT_FALSE(qobject_cast<QLineEdit*>(view.Panel().ControlWidget(1404))->hasFrame());
    EXPECT_TRUE(count->hasFrame());

    // In a wide window the last column stretches; refilling the rows keeps
    // the table's least width to what its columns need.
    const int least = report->minimumWidth();
    view.resize(1600, view.height());
    // Events run between refills, so any resizing after each refill takes effect before the next.
    for (int refill = 0; refill < 3; ++refill) {
        QApplication::processEvents();
        dialog.Controls().DeleteAllItems(1092);
        dialog.Controls().InsertItem(1092, 0, "1st till");
    }
    EXPECT_GT(report->width(), 1000);
    EXPECT_EQ(report->minimumWidth(), least);
}

// A sheet run from a page's button, with the windows of a scripted run.
class InnerSheet : public PropertySheet {
public:
    // A one-page sheet that the opening page runs modally from its button, nesting one modal sheet
    // inside another.
    InnerSheet() : PropertySheet(116, "Farming Management Practices") { AddPage(climate); }
    ClimatePage climate;
};

class OpeningPage : public PropertyPage {
public:
    OpeningPage() : PropertyPage(265, "Crop") {
        Controls().AddButton(1506, "Select a field");
        OnClicked(1506, [this]() {
            // The inner sheet lives only inside the handler; its DoModal result is kept in result
            // for the test.
            InnerSheet inner;
            result = inner.DoModal();
        });
    }
    int result = 0;
};

class OuterSheet : public PropertySheet {
public:
    OuterSheet() : PropertySheet(115, "Input Information") { AddPage(page); }
    OpeningPage page;
};

TEST(QtSheet, ASheetOpenedFromAPageStandsOverTheSheetItWasOpenedFrom) {
    // Views for the script's windows come from this factory, which the runner uses through
    // SetViewFactory.
    vesk::platform::QtSurfaceViewFactory views(true);
    QWidget* outerWindow = nullptr;
    QWidget* innerParent = nullptr;
    std::string picture = (std::filesystem::temp_directory_path() / "vesk_nested_sheet.png").string();
    // The picture is removed first, so the final size check proves the script's shot step wrote
    // it.
    std::filesystem::remove(picture);

    // A minimal main window whose only menu entry, 32794, runs the test's run callback; its own
    // screenshot reports failure.
    struct Main : MainWindowTarget {
        CommandTable table;
        std::function<void()> run;
        Main() {
            table.SetMenu({MenuEntry::Popup("Site", {MenuEntry::Item(32794, "Input")})});
            table.SetHandler(32794, [this]() { run(); });
        }
        CommandTable& Commands() override { return table; }
        bool SaveShot(const std::string&) override { return false; }
    } main;
    int result = 0;
    main.run = [&]() {
        OuterSheet outer;
        outer.DoModal();
        result = outer.page.result;
    };
    // The script opens the outer sheet through the menu command, opens the inner sheet with button
    // 1506, saves a picture, sets latitude to 12, then presses button 1 twice, first in the inner
    // and then in the outer sheet. The test expects the inner sheet's result as kIdOk.
    ScriptRunner runner(ParseScript("command 32794\nclick 1506\nshot " + picture + "\nset 1024 12\nclick 1\nclick 1\n",
                                    "nested.script"));
    runner.SetEcho(false);
    runner.SetMainWindow(&main);
    runner.SetViewFactory(&views);
    // After each step pending events run, and the visible windows are scanned: the outer sheet is
    // found by its object name and the inner sheet's parent is recorded for comparison.
    runner.SetIdle([&]() {
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            if (w->objectName() == "sheet_115") outerWindow = w;
            if (w->objectName() == "sheet_116") innerParent = w->parentWidget();
        }
    });
    runner.Install();
    // With the throwing exit handler in place, an exit during the run surfaces as an exception,
    // which ASSERT_NO_THROW reports with the runner's failure text.
    vesk::platform::ScopedExitHandler exits(&vesk::platform::ThrowingExitHandler);
    ASSERT_NO_THROW(runner.Run()) << runner.Failure();
    EXPECT_EQ(result, kIdOk);
    ASSERT_NE(outerWindow, nullptr);
    // The nested sheet's window must be parented to the outer sheet's window, so it stands over
    // it.
    EXPECT_EQ(innerParent, outerWindow);
    EXPECT_GT(std::filesystem::file_size(picture), 1000u);
    std::filesystem::remove(picture);
}

// A dialog whose controls, once shown, ask for more than a 1920 x 1080
// screen (as a map drawn below the global results' steps does) scrolls
// inside a window that fits one.
class TallDialog : public Dialog {
public:
    // One visible edit and 90 hidden ones; showing them all later asks for more height than fits
    // the screen.
    TallDialog() : Dialog(131, "Tall") {
        Controls().AddEdit(300, "Always there");
        for (int i = 1; i <= 90; ++i) Controls().AddEdit(300 + i, "Shown later " + std::to_string(i)).Hidden();
        AddOkCancel(Controls());
    }
};

TEST(QtDialog, ADialogThatOutgrowsTheScreenScrollsInsideAWindowThatFitsOne) {
    TallDialog dialog;
    dialog.BeginModal();
    QtDialogView view(dialog, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const int before = view.height();
    for (int i = 1; i <= 90; ++i) dialog.Controls().Show(300 + i, true);
    QApplication::processEvents();
    // The window grows when controls are shown but stays at most 1000 pixels tall, while the
    // panel's hint exceeds that and the rest scrolls.
    EXPECT_GT(view.height(), before) << "the window grows for what is shown";
    EXPECT_LE(view.height(), 1000);
    EXPECT_GT(view.Panel().sizeHint().height(), 1000) << "more than fits: the rest scrolls";
}

// A page wider and taller than a 1920 x 1080 screen scrolls inside a window
// that fits one, and the window keeps its size from tab to tab.
class HugePage : public PropertyPage {
public:
    HugePage() : PropertyPage(118, "Huge") {
        for (int i = 0; i < 60; ++i) {
            Controls().AddEdit(1100 + i, "A value with a label long enough to be read from far away " +
                                             std::to_string(i));
            // Each of the 60 rows has a long-labelled edit and eight beside it; row i uses ids
            // 2000 + 10·i + 1 to 2000 + 10·i + 8 (row 0: 2001–2008, row 59: 2591–2598), clear of
            // 1100–1159.
            for (int k = 1; k <= 8; ++k) Controls().AddEdit(2000 + 10 * i + k, "and beside it").Beside();
        }
    }
};

class HugeSheet : public PropertySheet {
public:
    HugeSheet() : PropertySheet(119, "Huge") {
        AddPage(climate);
        AddPage(huge);
    }
    ClimatePage climate;
    HugePage huge;
};

TEST(QtSheet, ASheetFitsA1920By1080ScreenAndKeepsItsSizeAcrossItsTabs) {
    HugeSheet sheet;
    sheet.BeginModal();
    QtSheetView view(sheet, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QSize first = view.size();
    // The first size must fit within 1880 by 1000 and then stay the same on either tab, though the
    // huge page's hint is wider than 1880.
    EXPECT_LE(first.width(), 1880);
    EXPECT_LE(first.height(), 1000);
    view.Tabs().setCurrentIndex(1);
    ASSERT_NE(view.PagePanel(1), nullptr);
    QApplication::processEvents();
    EXPECT_EQ(view.size(), first);
    EXPECT_GT(view.PagePanel(1)->sizeHint().width(), 1880) << "the page is larger than the window: it scrolls";
    view.Tabs().setCurrentIndex(0);
    EXPECT_EQ(view.size(), first);
}

TEST(QtHosts, AModalSheetRunsUntilThePersonPressesOk) {
    vesk::platform::QtDialogHost host;
    SiteSheet sheet;
    // The queued action switches to the soil tab and presses OK while RunModal blocks.
    Later([]() {
        auto* view = dynamic_cast<QtSheetView*>(QApplication::activeModalWidget());
        ASSERT_NE(view, nullptr);
        view->Tabs().setCurrentIndex(1);
        QTest::mouseClick(qobject_cast<QPushButton*>(view->ButtonPanel().ControlWidget(kIdOk)), Qt::LeftButton);
    });
    EXPECT_EQ(host.RunModal(sheet), kIdOk);
    EXPECT_EQ(sheet.ActiveIndex(), 1);
    // Only that switch activated the soil page, so its activation count is 1.
    EXPECT_EQ(sheet.soil.activations, 1);
}

}  // namespace


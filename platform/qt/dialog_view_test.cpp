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
#include <QTest>

#include <filesystem>
#include <functional>

#include "vesk/platform/qt/backing_store.h"
#include "vesk/platform/qt/qt_hosts.h"

namespace {

using vesk::platform::QtDialogView;
using namespace vesk::platform::ui;

class SoilDialog : public Dialog {
public:
    SoilDialog() : Dialog(130, "Soil") {
        auto& c = Controls();
        c.AddEdit(100, "Bulk density (g/cm3)").Range(0.1, 2.5);
        c.AddEdit(101, "Clay fraction");
        c.AddGroupBox(110, "Land use");
        c.BeginGroup(110);
        c.AddRadio(111, "Upland crop field", 111);
        c.AddRadio(112, "Rice paddy field", 111);
        c.EndGroup();
        c.AddCheckBox(120, "Use SCS");
        c.AddComboBox(130, "Texture").Items({"Sand", "Loam", "Clay"});
        c.AddListBox(140, "Layers").Column(1);
        c.AddButton(150, "Add layer").Column(1);
        AddOkCancel(c);
        OnClicked(150, [this]() { Controls().AddString(140, "layer " + std::to_string(Controls().Count(140) + 1)); });
        On(101, Notification::EditChange, [this]() { ++changes; });
        On(101, Notification::KillFocus, [this]() { ++left; });
    }
    float density = 1.3f;
    int landUse = 0;
    int changes = 0;
    int left = 0;

protected:
    void DoDataExchange(DataExchange& dx) override {
        dx.Text(100, density);
        dx.Radio(111, landUse);
    }
};

template <class W>
W* Widget(QtDialogView& view, int id) {
    return qobject_cast<W*>(view.Panel().ControlWidget(id));
}

// The soil dialog up in its window.
class Shown : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.BeginModal();
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    SoilDialog dialog;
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
    EXPECT_LT(labelAt.x() + label->width(), fieldAt.x() + 1) << "the label stands left of its field";
    EXPECT_NEAR(labelAt.y() + label->height() / 2, fieldAt.y() + density->height() / 2, 6);

    auto* upland = Widget<QRadioButton>(view, 111);
    ASSERT_NE(upland, nullptr);
    EXPECT_TRUE(qobject_cast<QGroupBox*>(upland->parentWidget()) != nullptr) << "group members sit in their box";
    EXPECT_EQ(density->text(), "1.3");
    EXPECT_TRUE(upland->isChecked());

    // The second column stands right of the first.
    auto* layers = Widget<QListWidget>(view, 140);
    EXPECT_GT(layers->mapTo(&view, QPoint(0, 0)).x(), fieldAt.x());

    const std::string shot = (std::filesystem::temp_directory_path() / "vesk_soil_dialog.png").string();
    EXPECT_TRUE(view.SaveShot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

TEST_F(Shown, KeepsModelAndWidgetsInStepBothWays) {
    auto& c = dialog.Controls();

    // The model changes the widgets.
    c.SetText(101, "0.25");
    c.Enable(120, false);
    c.SetSelection(130, 2);
    EXPECT_EQ(Widget<QLineEdit>(view, 101)->text(), "0.25");
    EXPECT_FALSE(Widget<QCheckBox>(view, 120)->isEnabled());
    EXPECT_EQ(Widget<QComboBox>(view, 130)->currentText(), "Clay");
    EXPECT_EQ(dialog.changes, 0) << "a change made by the program is no user edit";

    // The user changes the model and the handlers run.
    auto* clay = Widget<QLineEdit>(view, 101);
    clay->setFocus();
    clay->selectAll();
    QTest::keyClicks(clay, "0.4");
    EXPECT_EQ(c.Get(101).text, "0.4");
    EXPECT_EQ(dialog.changes, 3);
    QTest::mouseClick(Widget<QRadioButton>(view, 112), Qt::LeftButton);
    EXPECT_EQ(c.CheckedRadioIndex(111), 1);
    EXPECT_FALSE(Widget<QRadioButton>(view, 111)->isChecked()) << "the model keeps the group exclusive";
    EXPECT_EQ(dialog.left, 1) << "clicking elsewhere left the clay field";

    QTest::mouseClick(Widget<QPushButton>(view, 150), Qt::LeftButton);
    EXPECT_EQ(Widget<QListWidget>(view, 140)->count(), 1);

    // A refused value keeps the window open with the prompt's control focused.
    Widget<QLineEdit>(view, 100)->setText("9");
    c.SetText(100, "9");
    QTest::mouseClick(Widget<QPushButton>(view, kIdOk), Qt::LeftButton);
    EXPECT_FALSE(dialog.Ended());
    EXPECT_EQ(c.Focus(), 100);
    c.SetText(100, "1.45");
    QTest::mouseClick(Widget<QPushButton>(view, kIdOk), Qt::LeftButton);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_FLOAT_EQ(dialog.density, 1.45f);
    EXPECT_EQ(dialog.landUse, 1);
}

TEST_F(Shown, EscapeIsCancel) {
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(dialog.Result(), kIdCancel);
}

}  // namespace

namespace {

// What a person does a moment after a window comes up.
void Later(std::function<void()> action) { QTimer::singleShot(30, std::move(action)); }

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

TEST(QtHosts, FileFiltersComeInQtsForm) {
    EXPECT_EQ(vesk::platform::QtFilterText("VESK data file (*.vsk)|*.vsk|All files (*.*)|*.*||"),
              "VESK data file (*.vsk);;All files (*)");
    EXPECT_EQ(vesk::platform::QtFilterText("Data Files|*.dat;*.txt||"), "Data Files (*.dat *.txt)");
}

// A dialog with a chart area it owns and draws on from a button.
class ChartDialog : public Dialog {
public:
    ChartDialog() : Dialog(201, "") {
        Controls().AddButton(300, "Draw");
        Controls().AddCanvas(301, *store);
        AddOkCancel(Controls());
        OnClicked(300, [this]() {
            vesk::platform::Canvas& dc = store->NewDeviceContext();
            dc.FillSolidRect(10, 10, 50, 30, vesk::platform::MakeRgb(200, 0, 0));
            store->Invalidate();
        });
    }
    std::unique_ptr<BackingStore> store = MakeBackingStore(120, 80, vesk::platform::MakeRgb(240, 240, 240));
};

TEST(BackingStores, ADialogsDrawingStaysInItsCanvasControlThroughRepaints) {
    // Without a factory a store records; the Qt programs install theirs.
    auto recording = MakeBackingStore(10, 10, 0);
    EXPECT_NE(dynamic_cast<RecordingBackingStore*>(recording.get()), nullptr);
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

    auto pixel = [area](int x, int y) {
        area->repaint();
        return area->grab().toImage().pixelColor(x, y);
    };
    EXPECT_EQ(pixel(20, 20), QColor(240, 240, 240));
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

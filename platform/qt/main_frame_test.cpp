/*
 * Checks MainFrame against a small command table. The first test covers how menus, toolbar, keys
 * and panes are built and how handlers drive enabling, check marks and texts; the second checks
 * that a close handler that ends nothing keeps the window open.
 */
#include "vesk/platform/qt/main_frame.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include "vesk/platform/qt/canvas_widget.h"

namespace {

using vesk::platform::MainFrame;
using namespace vesk::platform::ui;

// One named popup, one untitled grayed popup, a toolbar with a separator, Ctrl+N and three panes;
// only commands 11, 30 and 40 get handlers, so 10 and 20 stay disabled.
struct Fixture {
    Fixture() {
        table.SetMenu({
            MenuEntry::Popup("Site", {MenuEntry::Item(10, "Input"), MenuEntry::Item(11, "Run")}),
            MenuEntry::Popup("", {MenuEntry::Item(20, "Print")}, true),
        });
        table.SetToolbar({{11, "Run"}, {0, {}}, {30, "Pause"}});
        table.SetAccelerators({{"Ctrl+N", 40}});
        // 59142 is enabled by its update handler below, while 59137 gets none and so stays off.
        table.SetStatusPanes({{0, ""}, {59142, "Mouse"}, {59137, "CAP"}});
        table.SetPrompt(11, "Run VESK");
        table.SetHandler(11, [this]() { ++runs; });
        table.SetHandler(30, [this]() { paused = !paused; });
        table.SetUpdateHandler(30, [this](CommandState& s) { s.check = paused ? 1 : 0; });
        table.SetHandler(40, [this]() { ++news; });
        table.SetUpdateHandler(59142, [](CommandState& s) { s.enabled = true; });
    }
    CommandTable table;
    int runs = 0;
    int news = 0;
    bool paused = false;
};

TEST(MainFrame, BuildsMenusToolbarKeysAndPanesFromTheTable) {
    Fixture f;
    auto* view = new vesk::platform::CanvasWidget(320, 200, vesk::platform::MakeRgb(80, 150, 100));
    // The frame makes the view its central widget, which takes ownership of it.
    MainFrame frame(f.table, view, "VESK9.5");
    frame.SetDocumentTitle("Manure-VESK 3.0");
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_EQ(frame.windowTitle(), "Manure-VESK 3.0 - VESK9.5");

    const QList<QAction*> menus = frame.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->text(), "Site");
    EXPECT_FALSE(menus[1]->isEnabled()) << "a greyed popup stays disabled";
    // Opening the popup is what refreshes its items' states, since the timer does not reach them.
    menus[0]->menu()->popup(QPoint(0, 0));
    QTest::qWait(10);
    const QList<QAction*> items = menus[0]->menu()->actions();
    EXPECT_FALSE(items[0]->isEnabled()) << "Input has no handler";
    EXPECT_TRUE(items[1]->isEnabled());
    EXPECT_EQ(items[1]->statusTip(), "Run VESK");
    menus[0]->menu()->hide();

    items[1]->trigger();
    EXPECT_EQ(f.runs, 1);

    QToolBar* bar = frame.ToolBar();
    // Three actions: Run, the separator and Pause.
    ASSERT_EQ(bar->actions().size(), 3);
    EXPECT_EQ(bar->actions()[0]->toolTip(), "Run VESK");
    // Choose refreshes right after the handler flips the flag, so the check mark is there without
    // waiting for the timer.
    bar->actions()[2]->trigger();
    EXPECT_TRUE(bar->actions()[2]->isChecked()) << "the update handler's check mark shows on the button";

    view->setFocus();
    // The view has focus, yet the window-wide shortcut still fires.
    QTest::keyClick(&frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(f.news, 1);

    EXPECT_EQ(frame.PaneLabel(59142)->text(), "Mouse");
    EXPECT_EQ(frame.PaneLabel(59137)->text(), "") << "an indicator that is off shows nothing";
    EXPECT_EQ(frame.PaneLabel(0)->text(), "Ready");
}

TEST(MainFrame, ACloseHandlerDecidesWhetherTheWindowCloses) {
    Fixture f;
    MainFrame frame(f.table, new QWidget, "VESK9.5");
    int asked = 0;
    // The handler only counts, so closing must leave the window up.
    frame.SetCloseHandler([&]() { ++asked; });
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.close();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame.isVisible()) << "the handler did not end anything, so the window stays";
}

}  // namespace

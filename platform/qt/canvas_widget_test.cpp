/*
 * Tests the canvas widget and the Qt message pump. The widget cases draw outside a paint event and
 * check that the pixels survive repaints, growth and a new device context, that the store never
 * shrinks while the client area follows the window, and that Escape reaches the key handler. The
 * pump cases check that a scripted pump handles queued Qt events and scheduled run events but
 * refuses to wait, and that an interactive pump sleeps until an event arrives.
 */
#include "vesk/platform/qt/canvas_widget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include "vesk/platform/qt/message_pump.h"

namespace {

using vesk::platform::CanvasWidget;
using vesk::platform::MakeRgb;

constexpr auto kGreen = MakeRgb(80, 150, 100);
constexpr auto kRed = MakeRgb(255, 0, 0);

// Reads a pixel back as a colour value so it compares directly with the constants above.
vesk::platform::ColorRef Pixel(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return MakeRgb(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                   static_cast<std::uint8_t>(c.blue()));
}

TEST(CanvasWidget, DrawingOutsidePaintStaysThroughRepaintsAndGrowth) {
    CanvasWidget view(200, 100, kGreen);
    view.resize(200, 100);
    view.show();
    view.GetCanvas()->FillSolidRect(10, 10, 20, 20, kRed);
    view.repaint();
    // What the screen shows is the backing store.
    EXPECT_EQ(Pixel(view.grab().toImage(), 15, 15), kRed);

    view.resize(300, 150);
    // The resize event is delivered only once pending events are processed.
    QCoreApplication::processEvents();
    const QImage& store = view.Raster().Image();
    EXPECT_EQ(store.width(), 300);
    EXPECT_EQ(Pixel(store, 15, 15), kRed) << "growing keeps the drawing";
    EXPECT_EQ(Pixel(store, 250, 120), kGreen) << "new parts get the background";
    view.resize(100, 50);
    QCoreApplication::processEvents();
    // The store stays at 300 pixels wide although the window is now 100.
    EXPECT_EQ(view.Raster().Image().width(), 300) << "the store never shrinks";
    EXPECT_EQ(view.ClientRect().Width(), 100) << "the client area is the window's";
}

TEST(CanvasWidget, ANewDeviceContextResetsTheStateButNotTheDrawing) {
    CanvasWidget view(100, 100, kGreen);
    auto& canvas = *view.GetCanvas();
    canvas.SetMapMode(vesk::platform::kMmAnisotropic);
    canvas.SetWindowExt(1500, 3000);
    canvas.SetViewportExt(100, 100);
    canvas.SetTextColor(kRed);
    // Under the anisotropic mapping a logical 1500 by 3000 fill covers the whole 100 by 100
    // device, so pixel (50, 50) is red.
    canvas.FillSolidRect(0, 0, 1500, 3000, kRed);
    auto& fresh = view.NewDeviceContext();
    EXPECT_EQ(fresh.State().mapMode, vesk::platform::kMmText);
    EXPECT_EQ(fresh.State().textColor, MakeRgb(0, 0, 0));
    EXPECT_EQ(Pixel(view.Raster().Image(), 50, 50), kRed);
}

TEST(CanvasWidget, EscapeReachesTheKeyHandler) {
    CanvasWidget view(100, 100, kGreen);
    std::vector<int> keys;
    view.SetKeyHandler([&](int key) { keys.push_back(key); });
    view.show();
    QTest::keyClick(&view, Qt::Key_Escape);
    EXPECT_EQ(keys, std::vector<int>{CanvasWidget::kVkEscape});
}

TEST(QtMessagePump, ProcessesPendingEventsAndDeliversScheduledOnes) {
    vesk::platform::ui::RunEventSchedule schedule;
    std::vector<vesk::platform::RunEvent> seen;
    schedule.SetHandler([&](vesk::platform::RunEvent e) { seen.push_back(e); });
    // Stop is added with the value 2; the checks below expect it to have arrived by the second
    // dispatch, not in the first.
    schedule.Add(2, vesk::platform::RunEvent::Stop);
    // The false argument makes the pump non-interactive, which is why WaitMessage fails at the
    // end.
    vesk::platform::QtMessagePump pump(&schedule, false);
    bool fired = false;
    QTimer::singleShot(0, [&]() { fired = true; });
    vesk::platform::ui::RunScope run;
    // The first dispatch handles the timer already queued and reports false.
    EXPECT_FALSE(pump.DispatchOne());
    EXPECT_TRUE(fired) << "a click or a timer waiting in the queue is handled during the run";
    EXPECT_TRUE(pump.DispatchOne());
    EXPECT_EQ(seen, std::vector<vesk::platform::RunEvent>{vesk::platform::RunEvent::Stop});
    EXPECT_FALSE(pump.WaitMessage()) << "a scripted pump cannot wait for a person";
}

}  // namespace

namespace {

TEST(QtMessagePump, AnInteractivePauseWaitsForTheUserWithoutSpinning) {
    // No schedule and an interactive pump: only Qt events can end the loop.
    vesk::platform::QtMessagePump pump(nullptr, true);
    int runState = 2;
    int turns = 0;
    // The user's Continue, as a click would arrive.
    QTimer::singleShot(50, [&]() { runState = -1; });
    // Each turn dispatches one event or, when none is ready, waits; the loop ends early only if
    // waiting fails.
    while (runState == 2) {
        ++turns;
        if (!pump.DispatchOne() && !pump.WaitMessage()) break;
    }
    EXPECT_EQ(runState, -1);
    // Fewer than 50 turns over the 50 ms delay shows WaitMessage blocks rather than returning at
    // once.
    EXPECT_LT(turns, 50) << "the pump sleeps until an event comes";
}

}  // namespace

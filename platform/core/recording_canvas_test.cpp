/*
 * Exercises a canvas that records each drawing call instead of drawing it. It records each call as
 * a transcript line and as an operation with device coordinates, and it keeps the current state,
 * such as position, brush and text color. A fixture gives most tests an anisotropic mapping. Other
 * tests check the headless view that shares its client rect with its canvas, settable device caps,
 * and turning recording off.
 */
#include "vesk/platform/recording_canvas.h"

#include <gtest/gtest.h>

#include <array>

namespace vesk::platform {
namespace {

// Set up like a panel of the screen monitor.
class RecordingCanvasTest : public ::testing::Test {
protected:
    // Under this mapping x goes to 260 + x*1130/1500 and y to 5 + y*600/3000, so logical (1500,
    // 3000) lands at device (1390, 605).
    void SetUp() override {
        canvas_.SetMapMode(kMmAnisotropic);
        canvas_.SetWindowExt(1500, 3000);
        canvas_.SetViewportOrg(260, 5);
        canvas_.SetViewportExt(1130, 600);
    }

    RecordingCanvas canvas_;
};

TEST_F(RecordingCanvasTest, RecordsReadableLines) {
    // Cleared first so the transcript holds only the calls below, not the fixture's mapping calls.
    canvas_.ClearOps();
    canvas_.SetBkMode(kTransparent);
    canvas_.SetTextColor(MakeRgb(200, 200, 200));
    canvas_.SetTextAlign(kTaCenter | kTaBaseline);
    canvas_.SelectFont(-12, kFwBold, "Arial", "Liberation Sans");
    canvas_.TextOut(740, 10, "Day \"5\"");
    canvas_.SelectPen(kPsSolid, 2, MakeRgb(0, 0, 255));
    canvas_.MoveTo(2, 325);
    canvas_.LineTo(4, 320);
    canvas_.FillSolidRect(0, 0, 1020, 1280, MakeRgb(0, 0, 0));
    canvas_.SelectBrush(MakeRgb(250, 250, 50));
    const std::array<Point, 3> triangle{{{1, 2}, {3, 4}, {5, 6}}};
    canvas_.Polygon(triangle);
    canvas_.FillRect({0, 0, 100, 50}, Brush::Hollow());
    canvas_.SetPixel(7, 8, MakeRgb(255, 255, 255));

    // Each call becomes one line: colors in lowercase hex, strings quoted with inner quotes
    // backslash-escaped, and the polygon led by its point count.
    EXPECT_EQ(canvas_.Transcript(),
              "SetBkMode transparent\n"
              "SetTextColor #c8c8c8\n"
              "SetTextAlign 30\n"
              "SelectFont -12 700 \"Arial\" \"Liberation Sans\"\n"
              "TextOut 740 10 \"Day \\\"5\\\"\"\n"
              "SelectPen solid 2 #0000ff\n"
              "MoveTo 2 325\n"
              "LineTo 4 320\n"
              "FillSolidRect 0 0 1020 1280 #000000\n"
              "SelectBrush #fafa32\n"
              "Polygon 3 (1,2) (3,4) (5,6)\n"
              "FillRect 0 0 100 50 hollow\n"
              "SetPixel 7 8 #ffffff\n");
    // The operation found by kind keeps its text unescaped.
    const auto texts = canvas_.OpsOfKind(CanvasOpKind::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].strings.at(0), "Day \"5\"");
}

TEST_F(RecordingCanvasTest, RecordsDevicePositionsUnderTheMapping) {
    canvas_.ClearOps();
    canvas_.MoveTo(0, 0);
    canvas_.LineTo(1500, 3000);
    canvas_.FillSolidRect(740, 10, 150, 30, MakeRgb(0, 0, 0));

    const std::vector<CanvasOp>& ops = canvas_.Ops();
    ASSERT_EQ(ops.size(), 3u);
    // ops[1] is the LineTo; its device points are the line's start and end.
    EXPECT_EQ(ops[1].device, (std::vector<Point>{{260, 5}, {1390, 605}}));
    // The fill's corners: x 740 gives 260+557 = 817 and 740+150 = 890 gives 930; y 10 gives 7 and
    // 40 gives 13, with fractions dropped.
    EXPECT_EQ(ops[2].device, (std::vector<Point>{{817, 7}, {930, 13}}));
    // The current position stays in logical units, not device units.
    EXPECT_EQ(canvas_.State().position, (Point{1500, 3000}));
}

TEST_F(RecordingCanvasTest, KeepsSelectionsSoTheyCanBeRestored) {
    canvas_.SelectBrush(MakeRgb(1, 2, 3));
    // The selected brush is a value that SelectBrush takes back to restore the selection.
    const Brush previous = canvas_.State().brush;
    canvas_.SelectBrush(MakeRgb(200, 0, 0));
    EXPECT_EQ(canvas_.State().brush, Brush::Solid(MakeRgb(200, 0, 0)));
    canvas_.SelectBrush(previous);
    EXPECT_EQ(canvas_.State().brush, previous);

    // Filling with an explicit brush leaves the selection alone.
    canvas_.FillRect({0, 0, 1, 1}, Brush::Solid(MakeRgb(0, 0, 0)));
    EXPECT_EQ(canvas_.State().brush, previous);
}

// GetCanvas returns the view's own recording canvas, so a later SetClientRect is seen through the
// canvas pointer.
TEST(HeadlessViewTest, SharesTheClientRectWithItsCanvasAndRecordsEnable) {
    HeadlessView view({0, 0, 800, 600});
    EXPECT_TRUE(view.IsEnabled());
    EXPECT_TRUE(view.EnableCalls().empty());

    view.Enable(false);
    view.Enable(true);
    EXPECT_EQ(view.EnableCalls(), (std::vector<bool>{false, true}));

    Canvas* canvas = view.GetCanvas();
    ASSERT_EQ(canvas, &view.Recording());
    EXPECT_EQ(canvas->ClientRect(), (Rect{0, 0, 800, 600}));
    view.SetClientRect({0, 0, 1500, 1000});
    EXPECT_EQ(view.ClientRect(), (Rect{0, 0, 1500, 1000}));
    EXPECT_EQ(canvas->ClientRect().Width(), 1500);
}

TEST(RecordingCanvasCapsTest, DeviceCapsAreSettableAndDriveFixedMappings) {
    RecordingCanvas canvas;
    EXPECT_EQ(canvas.GetDeviceCaps(kLogPixelsX), 96);
    // A cap the canvas does not know reads as 0.
    EXPECT_EQ(canvas.GetDeviceCaps(12345), 0);

    canvas.SetDeviceCaps(kLogPixelsX, 120);
    canvas.SetDeviceCaps(kLogPixelsY, 120);
    canvas.SetMapMode(kMmLoEnglish);
    // At 120 pixels per inch, 100 logical units give 120 device units, and y 50 gives -60, the y
    // axis turned upward.
    EXPECT_EQ(canvas.LogicalToDevice({100, 50}), (Point{120, -60}));
}

}  // namespace
}  // namespace vesk::platform

TEST(RecordingCanvasKeepOps, OffKeepsTheStateButNoOperations) {
    vesk::platform::RecordingCanvas canvas;
    // With keeping off, calls still change the state but no operation is stored.
    canvas.SetKeepOps(false);
    canvas.SetTextColor(vesk::platform::MakeRgb(1, 2, 3));
    canvas.MoveTo(5, 6);
    canvas.LineTo(7, 8);
    EXPECT_TRUE(canvas.Ops().empty());
    EXPECT_EQ(canvas.State().textColor, vesk::platform::MakeRgb(1, 2, 3));
    EXPECT_EQ(canvas.State().position, (vesk::platform::Point{7, 8}));
}

/*
 * Tests a raster surface that takes calls for map modes, pens, brushes, text alignment and
 * background modes and renders them into a QImage, and a view window that hands out that surface
 * as its canvas. Most tests read pixels back through PixelAt, either at chosen points with
 * ExpectPixels or as the bounding box of non-background pixels with InkOf. Several tests draw the
 * same scene with a plain QPainter into a second image and require every pixel to match, so any
 * shortcut the canvas takes for lines, fills or repeated text must reproduce the painter exactly.
 * Others compare a canvas read after every step with one read only at the end, and on x86 check
 * that drawing leaves the upper vector register state clear.
 */
#include "vesk/platform/qt/raster_canvas.h"

#include <gtest/gtest.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTemporaryDir>

#include <array>
#include <optional>
#include <functional>
#include <vector>

#include "vesk/platform/qt/image_view.h"

namespace {

using vesk::platform::ColorRef;
using vesk::platform::Font;
using vesk::platform::MakeRgb;
using vesk::platform::Point;
using vesk::platform::QtImageView;
using vesk::platform::QtRasterCanvas;

constexpr ColorRef kWhite = MakeRgb(255, 255, 255);
constexpr ColorRef kRed = MakeRgb(255, 0, 0);
constexpr ColorRef kGreen = MakeRgb(0, 200, 0);
constexpr ColorRef kBlue = MakeRgb(0, 0, 255);
constexpr ColorRef kYellow = MakeRgb(250, 250, 50);

// Repacks only red, green and blue from the image, so alpha never takes part in comparisons with
// ColorRef constants.
ColorRef PixelAt(const QtRasterCanvas& canvas, int x, int y) {
    const QColor c = canvas.Image().pixelColor(x, y);
    return MakeRgb(static_cast<std::uint8_t>(c.red()), static_cast<std::uint8_t>(c.green()),
                   static_cast<std::uint8_t>(c.blue()));
}

struct PixelCase {
    int x, y;
    ColorRef color;
};

// Each mismatch is reported with its coordinates and checking continues, since EXPECT_EQ does not
// end the test.
void ExpectPixels(const QtRasterCanvas& canvas, std::initializer_list<PixelCase> cases) {
    for (const PixelCase& c : cases) {
        EXPECT_EQ(PixelAt(canvas, c.x, c.y), c.color) << "at (" << c.x << ", " << c.y << ")";
    }
}

// The box around every pixel that differs from the background.
struct Ink {
    // Starts inverted: left and top at 1 << 30 so the first ink pixel replaces them, right and
    // bottom at -1 so Any() stays false until some pixel is found.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Any() const { return right >= 0; }
};

// Widens the box for every pixel whose RGB differs from background; the edges are inclusive, so
// one stray pixel at (7, 3) gives left = right = 7 and top = bottom = 3.
Ink InkOf(const QtRasterCanvas& canvas, ColorRef background = kWhite) {
    Ink ink;
    const QImage& image = canvas.Image();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(canvas, x, y) == background) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    return ink;
}

TEST(QtRasterCanvas, StartsWithItsBackgroundAndReportsItsSize) {
    // The third argument is the background; canvases built without it are expected to be white
    // wherever nothing was drawn.
    QtRasterCanvas canvas(320, 200, kBlue);
    ExpectPixels(canvas, {{0, 0, kBlue}, {319, 199, kBlue}});
    EXPECT_EQ(canvas.ClientRect(), (vesk::platform::Rect{0, 0, 320, 200}));
    EXPECT_EQ(canvas.GetDeviceCaps(vesk::platform::kHorzRes), 320);
    EXPECT_EQ(canvas.GetDeviceCaps(vesk::platform::kVertRes), 200);
    EXPECT_EQ(canvas.GetDeviceCaps(vesk::platform::kLogPixelsX), 96);
    EXPECT_EQ(canvas.GetDeviceCaps(vesk::platform::kLogPixelsY), 96);
    EXPECT_EQ(canvas.GetDeviceCaps(vesk::platform::kBitsPixel), 32);
    // 320 / 96 in is 84.67 mm, reported as the nearest whole number.
    EXPECT_EQ(canvas.GetDeviceCaps(vesk::platform::kHorzSize), 85);  // 320 px at 96 dpi, in mm
    // An unknown capability index yields 0 rather than failing.
    EXPECT_EQ(canvas.GetDeviceCaps(999), 0);
}

TEST(QtRasterCanvas, FillsSolidRectanglesWithoutTheirRightAndBottomEdges) {
    QtRasterCanvas canvas(100, 100);
    canvas.FillSolidRect(10, 10, 20, 5, kRed);
    // Arguments are x, y, width, height: columns 10 to 29 and rows 10 to 14 are filled, so (30,
    // 10) and (10, 15) are the first white pixels past each edge.
    ExpectPixels(canvas, {{10, 10, kRed}, {29, 14, kRed}, {30, 10, kWhite}, {10, 15, kWhite}, {9, 10, kWhite}});
}

TEST(QtRasterCanvas, MapsLogicalUnitsThroughTheAnisotropicViewport) {
    QtRasterCanvas canvas(400, 300);
    canvas.SetMapMode(vesk::platform::kMmAnisotropic);
    canvas.SetWindowExt(1500, 3000);
    canvas.SetViewportOrg(100, 50);
    canvas.SetViewportExt(1500, 1500);
    // 200 x 400 logical units are 200 x 200 pixels from (100, 50).
    canvas.FillSolidRect(0, 0, 200, 400, kBlue);
    // (299, 249) is the last filled pixel because the mapped rectangle, like an unmapped fill,
    // leaves out its right and bottom edges.
    ExpectPixels(canvas, {{100, 50, kBlue}, {299, 249, kBlue}, {300, 150, kWhite}, {200, 250, kWhite},
                          {99, 50, kWhite}});
    // Window extent 1500 x 3000 against viewport extent 1500 x 1500 scales x by 1 and y by 1/2,
    // then the viewport origin adds (100, 50): (200, 400) becomes (100 + 200, 50 + 200) = (300,
    // 250).
    EXPECT_EQ(canvas.LogicalToDevice({200, 400}), (Point{300, 250}));
}

TEST(QtRasterCanvas, DrawsLinesWithThePensStyleWidthAndColour) {
    QtRasterCanvas canvas(100, 100);
    canvas.SelectPen(vesk::platform::kPsSolid, 1, kGreen);
    canvas.MoveTo(5, 40);
    canvas.LineTo(50, 40);
    ExpectPixels(canvas, {{5, 40, kGreen}, {30, 40, kGreen}, {49, 40, kGreen}, {30, 39, kWhite}, {30, 41, kWhite}});
    // LineTo leaves the current position at its end point, so a following LineTo continues from
    // there.
    EXPECT_EQ(canvas.State().position, (Point{50, 40}));

    canvas.SelectPen(vesk::platform::kPsSolid, 3, kRed);
    canvas.MoveTo(10, 60);
    canvas.LineTo(60, 60);
    // A 3-pixel pen centred on row 60 covers rows 59 to 61; row 63 stays white.
    ExpectPixels(canvas, {{30, 59, kRed}, {30, 60, kRed}, {30, 61, kRed}, {30, 63, kWhite}});

    // A dashed line leaves gaps; a null pen draws nothing.
    canvas.SelectPen(vesk::platform::kPsDash, 1, kBlue);
    canvas.MoveTo(0, 80);
    canvas.LineTo(99, 80);
    int blue = 0;
    for (int x = 0; x < 99; ++x) blue += PixelAt(canvas, x, 80) == kBlue ? 1 : 0;
    // The count over columns 0 to 98 must be neither near none nor near all, which accepts any
    // dash pattern with gaps without fixing its lengths.
    EXPECT_GT(blue, 20);
    EXPECT_LT(blue, 90);
    canvas.SelectPen(vesk::platform::kPsNull, 1, kBlue);
    canvas.MoveTo(0, 90);
    canvas.LineTo(99, 90);
    // With kPsNull the row stays white although MoveTo and LineTo were called.
    EXPECT_EQ(PixelAt(canvas, 50, 90), kWhite);
}

TEST(QtRasterCanvas, ALineTowardsAFarPointKeepsItsDirection) {
    QtRasterCanvas canvas(100, 100);
    canvas.SelectPen(vesk::platform::kPsSolid, 1, kRed);
    canvas.MoveTo(20, 0);
    // Whatever the canvas does with an end point this far outside the image, the line must still
    // run straight down column 20 through every visible row and stay one pixel wide.
    canvas.LineTo(20, 1000000000);
    ExpectPixels(canvas, {{20, 0, kRed}, {20, 99, kRed}, {21, 50, kWhite}});
}

TEST(QtRasterCanvas, FillsPolygonsWithTheBrushAndOutlinesThemWithThePen) {
    QtRasterCanvas canvas(100, 100);
    canvas.SelectPen(vesk::platform::kPsSolid, 1, kRed);
    canvas.SelectBrush(kYellow);
    const std::array<Point, 4> square = {{{10, 10}, {60, 10}, {60, 60}, {10, 60}}};
    canvas.Polygon(square);
    // The pen outline lies on the edges x = 10 and y = 10, and the brush fills the inside at (35,
    // 35).
    ExpectPixels(canvas, {{35, 35, kYellow}, {35, 10, kRed}, {10, 35, kRed}, {70, 35, kWhite}});

    // A hollow brush only outlines.
    QtRasterCanvas hollow(100, 100);
    hollow.SelectPen(vesk::platform::kPsSolid, 1, kRed);
    hollow.SelectBrush(vesk::platform::Brush::Hollow());
    hollow.Polygon(square);
    ExpectPixels(hollow, {{35, 35, kWhite}, {35, 10, kRed}});
}

TEST(QtRasterCanvas, RectanglesAndBrushFillsUseTheirOwnColours) {
    QtRasterCanvas canvas(100, 100);
    canvas.SelectPen(vesk::platform::kPsSolid, 1, kRed);
    canvas.SelectBrush(kGreen);
    canvas.Rectangle(10, 10, 30, 30);
    // Rectangle takes corners, not a size, and leaves out the far edges: the outline's right side
    // is column 29 and column 30 is white.
    ExpectPixels(canvas, {{10, 10, kRed}, {29, 20, kRed}, {20, 20, kGreen}, {30, 20, kWhite}});
    canvas.FillRect({50, 50, 70, 60}, vesk::platform::Brush::Solid(kBlue));
    // The rect is given as corners {50, 50, 70, 60}, so (69, 59) is its last pixel and (70, 59) is
    // untouched.
    ExpectPixels(canvas, {{50, 50, kBlue}, {69, 59, kBlue}, {70, 59, kWhite}});
    // FillRect does not change the selected brush.
    EXPECT_EQ(canvas.State().brush, vesk::platform::Brush::Solid(kGreen));
    // SetPixel changes exactly one pixel; its right neighbour stays white.
    canvas.SetPixel(90, 90, kRed);
    ExpectPixels(canvas, {{90, 90, kRed}, {91, 90, kWhite}});
}

TEST(QtRasterCanvas, WritesTransparentTextInItsColourAtItsAlignment) {
    struct Case {
        const char* name;
        unsigned align;
        int leftMin, leftMax, rightMin, rightMax;
    };
    // Bounds for the inked box of text placed at x = 100: left alignment starts it at 100 with a
    // few pixels of slack, right alignment ends it at or before 100, and centring puts ink on both
    // sides of 100.
    const Case cases[] = {
        {"left", vesk::platform::kTaLeft, 100, 103, 110, 200},
        {"right", vesk::platform::kTaRight, 0, 99, 50, 100},
        {"centre", vesk::platform::kTaCenter, 40, 99, 100, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtRasterCanvas canvas(300, 100);
        canvas.SetBkMode(vesk::platform::kTransparent);
        canvas.SetTextColor(kRed);
        canvas.SetTextAlign(c.align);
        canvas.TextOut(100, 20, "Climate");
        const Ink ink = InkOf(canvas);
        ASSERT_TRUE(ink.Any());
        EXPECT_GE(ink.left, c.leftMin);
        EXPECT_LE(ink.left, c.leftMax);
        EXPECT_GE(ink.right, c.rightMin);
        EXPECT_LE(ink.right, c.rightMax);
        EXPECT_GE(ink.top, 20);  // top-aligned: the text hangs below y
        // Top alignment puts the glyphs below y = 20, ending within the default font's pixel size
        // plus a small margin.
        EXPECT_LE(ink.bottom, 20 + QtRasterCanvas::kDefaultFontPixels + 4);
        // Transparent: nothing but the glyphs, which are drawn in the text colour.
        bool red = false;
        // Stops at the first pixel exactly equal to the text colour; one is enough to show the
        // glyphs are drawn in it.
        for (int x = ink.left; x <= ink.right && !red; ++x) {
            for (int y = ink.top; y <= ink.bottom && !red; ++y) red = PixelAt(canvas, x, y) == kRed;
        }
        EXPECT_TRUE(red);
    }
}

TEST(QtRasterCanvas, OpaqueTextFillsItsBoxWithTheBackgroundColour) {
    QtRasterCanvas canvas(200, 100);
    canvas.SetBkMode(vesk::platform::kOpaque);
    canvas.SetBkColor(kBlue);
    canvas.SetTextColor(kWhite);
    canvas.TextOut(10, 10, "Day: ");
    // The space at the end of the text is background only.
    const Ink ink = InkOf(canvas);
    ASSERT_TRUE(ink.Any());
    // In opaque mode the box starts exactly at the text point, so its top-left ink is (10, 10).
    EXPECT_EQ(ink.left, 10);
    EXPECT_EQ(ink.top, 10);
    // The rightmost inked column belongs to the trailing space, so its top pixel is the blue box,
    // not a white glyph.
    EXPECT_EQ(PixelAt(canvas, ink.right, ink.top), kBlue);
}

TEST(QtRasterCanvas, BaselineAndBottomAlignmentPutTheTextAboveY) {
    for (unsigned align : {vesk::platform::kTaBaseline, vesk::platform::kTaBottom}) {
        QtRasterCanvas canvas(200, 100);
        canvas.SetBkMode(vesk::platform::kTransparent);
        canvas.SetTextAlign(align);
        canvas.TextOut(10, 60, "Hx");
        const Ink ink = InkOf(canvas);
        ASSERT_TRUE(ink.Any());
        // Both alignments keep all ink at or above y = 60, and the glyphs rise more than 5 pixels
        // above it.
        EXPECT_LE(ink.bottom, 60) << align;
        EXPECT_LT(ink.top, 55) << align;
    }
}

TEST(QtRasterCanvas, UpdatingTheCurrentPositionMovesItPastTheText) {
    QtRasterCanvas canvas(300, 100);
    canvas.SetTextAlign(vesk::platform::kTaUpdateCp);
    canvas.MoveTo(10, 10);
    // With kTaUpdateCp the text starts at the current position (10, 10) and (200, 80) is ignored.
    canvas.TextOut(200, 80, "abc");  // the position, not the point, is used
    const Ink ink = InkOf(canvas);
    ASSERT_TRUE(ink.Any());
    EXPECT_LT(ink.left, 15);
    // The position advances horizontally past the text while y stays at 10.
    EXPECT_GT(canvas.State().position.x, 20);
    EXPECT_EQ(canvas.State().position.y, 10);
}

TEST(QtRasterCanvas, FontsResolveTheirFaceThenTheFallbackThenTheDefault) {
    // A font naming no face resolves to the installed default, the value every later call is
    // compared with.
    const QString installed = QtRasterCanvas::ResolveFamily(Font{0, 400, "", ""});
    ASSERT_FALSE(installed.isEmpty());
    const std::string known = installed.toStdString();
    // A known face wins, an unknown face with a known alternative gives that alternative, and two
    // unknown names fall back to the default.
    EXPECT_EQ(QtRasterCanvas::ResolveFamily(Font{0, 400, known, "No Such Face 42"}), installed);
    EXPECT_EQ(QtRasterCanvas::ResolveFamily(Font{0, 400, "No Such Face 42", known}), installed);
    EXPECT_EQ(QtRasterCanvas::ResolveFamily(Font{0, 400, "No Such Face 42", "Nor This One"}), installed);
}

TEST(QtRasterCanvas, FontHeightAndWeightChangeTheText) {
    auto inkOf = [](const Font& font) {
        QtRasterCanvas canvas(400, 200);
        canvas.SetBkMode(vesk::platform::kTransparent);
        canvas.SelectFont(font);
        canvas.TextOut(5, 5, "Humus");
        return InkOf(canvas);
    };
    // Negative heights ask for a character height; -40 is four times -10, and only more than
    // double is demanded in each direction.
    const Ink small = inkOf(Font{-10, 400, "", ""});
    const Ink large = inkOf(Font{-40, 400, "", ""});
    EXPECT_GT(large.bottom - large.top, 2 * (small.bottom - small.top));
    EXPECT_GT(large.right - large.left, 2 * (small.right - small.left));
    // A cell height includes the leading, so its letters are no taller than a character height's.
    const Ink cell = inkOf(Font{40, 400, "", ""});
    EXPECT_LE(cell.bottom - cell.top, large.bottom - large.top);
    // Weight 700 against 400 at the same height must make "Humus" wider.
    const Ink bold = inkOf(Font{-40, 700, "", ""});
    EXPECT_GT(bold.right - bold.left, large.right - large.left);
}

// Text drawn again on one colour is copied from the pixels the painter gave
// it the first time. Whether copied or drawn, on one colour or over other
// drawing, at the image's edge, opaque or in another colour, every pixel is
// the painter's own.
TEST(QtRasterCanvas, TextDrawnAgainGivesThePaintersPixels) {
    constexpr int kWidth = 170;
    constexpr int kHeight = 60;
    constexpr ColorRef kGrey = MakeRgb(200, 200, 200);
    constexpr ColorRef kBlack = MakeRgb(0, 0, 0);
    const auto qcolor = [](ColorRef c) {
        return QColor(vesk::platform::RedOf(c), vesk::platform::GreenOf(c), vesk::platform::BlueOf(c));
    };
    // Builds the font the canvas is expected to use by default, same family, pixel size and
    // weight, so only the canvas's drawing path can make the images differ.
    QFont font(QtRasterCanvas::ResolveFamily(Font{}));
    font.setPixelSize(QtRasterCanvas::kDefaultFontPixels);
    font.setWeight(QFont::Normal);
    const QFontMetrics metrics(font);

    QtRasterCanvas canvas(kWidth, kHeight, kWhite);
    QImage expected(kWidth, kHeight, QImage::Format_RGB32);
    expected.fill(QColor(255, 255, 255));
    QPainter painter(&expected);
    painter.setFont(font);
    // Both images get the same black block, so later text lands on black, on white or across the
    // boundary.
    canvas.FillSolidRect(10, 5, 140, 40, kBlack);
    painter.fillRect(QRect(10, 5, 140, 40), QColor(0, 0, 0));

    struct Step {
        const char* text;
        int x, y;
        ColorRef color;
        bool opaque;
    };
    const Step steps[] = {
        {"123", 20, 10, kGrey, false},   // drawn, and kept
        {"123", 70, 10, kGrey, false},   // copied
        {"123", 22, 11, kGrey, false},   // over the first: drawn
        {"123", 70, 28, kRed, false},    // another colour
        {"123", 100, 28, kRed, false},   // copied in it
        {"7", 145, 20, kGrey, false},    // across the fill's edge
        {"45", 160, 50, kGrey, false},   // past the image's corner
        {"45", 30, 50, kGrey, false},    // on white, half out of the fill
        {"45", 30, 50, kGrey, false},    // over itself
        {"Day", 110, 8, kWhite, true},   // opaque: its box first
        {"Day", 40, 28, kWhite, true},
    };
    for (const Step& step : steps) {
        canvas.SetTextColor(step.color);
        canvas.SetBkMode(step.opaque ? vesk::platform::kOpaque : vesk::platform::kTransparent);
        // Blue is set every time but shows only in the two opaque steps.
        canvas.SetBkColor(kBlue);
        canvas.TextOut(step.x, step.y, step.text);
        const QString text = QString::fromUtf8(step.text);
        if (step.opaque) {
            // An opaque step first fills the text's box, horizontalAdvance wide and one line
            // height tall, from the text point.
            painter.fillRect(QRect(step.x, step.y, metrics.horizontalAdvance(text), metrics.height()), qcolor(kBlue));
        }
        painter.setPen(qcolor(step.color));
        // drawText takes a baseline point, so the ascent is added to match the canvas's
        // top-aligned text at (x, y).
        painter.drawText(QPoint(step.x, step.y + metrics.ascent()), text);
    }
    painter.end();
    const QImage& drawn = canvas.Image();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        // Counts exact pixel() mismatches over the whole image; a single one fails the test.
        for (int x = 0; x < kWidth; ++x) differing += drawn.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    // (40, 28) is the top-left of the second opaque box, so it holds the background colour.
    EXPECT_EQ(PixelAt(canvas, 40, 28), kBlue);  // the opaque box is there
}

#if defined(__x86_64__) || defined(__i386__)
// Which parts of the processor's register state are in use (XINUSE), or
// nothing when the processor cannot tell.
std::optional<unsigned long long> RegisterStateInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Gives up unless CPUID reaches leaf 0xd and leaf 1 reports OSXSAVE, because XGETBV needs the
    // operating system to have enabled XSAVE.
    if (__get_cpuid_max(0, nullptr) < 0xd || !__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0) {
        return std::nullopt;
    }
    // Leaf 0xd, subleaf 1 reports in EAX which XSAVE extensions the processor has.
    __cpuid_count(0xd, 1, a, b, c, d);
    if ((a & (1u << 2)) == 0) return std::nullopt;  // no XGETBV with ECX = 1
    unsigned low = 0, high = 0;
    // XGETBV with ECX = 1 returns the in-use bitmap split across EDX (high half) and EAX (low
    // half), joined into one 64-bit value below.
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return (static_cast<unsigned long long>(high) << 32) | low;
}

// Qt's sloping lines and fills leave the upper halves of the vector
// registers in use; the engine's arithmetic after a day's drawing must not
// find them so.
TEST(QtRasterCanvas, HandsBackTheUpperVectorRegistersClear) {
    // After this check each reading is dereferenced directly.
    if (!RegisterStateInUse()) GTEST_SKIP() << "the processor does not report its register state in use";
    constexpr unsigned long long kUpperHalves = 1ull << 2;
    QtRasterCanvas canvas(300, 200);
    // The first check comes right after construction and is labelled "made", so a failure there
    // points at the constructor.
    EXPECT_EQ(*RegisterStateInUse() & kUpperHalves, 0u) << "made";
    // Steps share one canvas and run in order: the wide line continues from (14, 150), where the
    // sloping line ended, and the 3-pixel red pen stays selected for the rectangle and polygon.
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"sloping line", [&] { canvas.MoveTo(10, 10); canvas.LineTo(14, 150); }},
        {"wide line", [&] { canvas.SelectPen(vesk::platform::kPsSolid, 3, kRed); canvas.LineTo(200, 20); }},
        {"rectangle", [&] { canvas.Rectangle(20, 20, 250, 180); }},
        {"polygon", [&] { const Point p[] = {{0, 0}, {200, 10}, {90, 190}}; canvas.Polygon(p); }},
        {"text", [&] { canvas.TextOut(30, 30, "123"); }},
        {"image", [&] { (void)canvas.Image(); }},
        {"growing", [&] { canvas.Grow(400, 300, kWhite); }},
    };
    for (const auto& [name, step] : steps) {
        step();
        // Each check follows its own step and carries its name, so the first offending primitive
        // is identified.
        EXPECT_EQ(*RegisterStateInUse() & kUpperHalves, 0u) << name;
    }
}
#endif

// Lines along rows and columns and solid fills are written into the image
// without the painter; they must give the painter's own pixels, whichever
// way a line runs, at the image's edges and beyond them, interleaved with
// what the painter draws (a diagonal line, text).
TEST(QtRasterCanvas, DirectLinesAndFillsGiveThePaintersPixels) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 30;
    struct Line {
        int x1, y1, x2, y2;
    };
    // Covers each line in both directions, single-point and one-step lines, lines crossing every
    // edge of the image, lines wholly outside it, the border rows and columns themselves, and two
    // diagonal lines drawn by the painter.
    const Line lines[] = {
        {5, 2, 5, 20},   {5, 20, 5, 2},   {2, 7, 30, 7},   {30, 7, 2, 7},    {9, 9, 9, 9},    {9, 9, 9, 10},
        {9, 10, 9, 9},   {12, -8, 12, 6}, {13, 6, 13, -8}, {14, 25, 14, 45}, {14, 45, 14, 25}, {-6, 3, 5, 3},
        {38, 4, 55, 4},  {0, 0, 39, 0},   {39, 29, 0, 29}, {-3, -3, -3, 10}, {45, 1, 45, 20},  {7, 40, 20, 40},
        {3, 12, 17, 21}, {20, 20, 22, 5}, {39, 0, 39, 29},
    };
    const ColorRef colors[] = {kRed, kGreen, kBlue, kYellow};
    QtRasterCanvas canvas(kWidth, kHeight, kWhite);
    QImage expected(kWidth, kHeight, QImage::Format_RGB32);
    expected.fill(QColor(255, 255, 255));
    QPainter painter(&expected);
    int k = 0;
    for (const Line& line : lines) {
        // k keeps counting across lines and fills, so colours cycle red, green, blue, yellow
        // through both loops; after 21 lines the first fill takes colors[21 % 4], green.
        const ColorRef color = colors[k++ % 4];
        canvas.SelectPen(vesk::platform::kPsSolid, 1, color);
        canvas.MoveTo(line.x1, line.y1);
        canvas.LineTo(line.x2, line.y2);
        QPen pen(QColor(vesk::platform::RedOf(color), vesk::platform::GreenOf(color), vesk::platform::BlueOf(color)));
        // Flat caps keep the painter from extending the line past its end points.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QPointF(line.x1, line.y1), QPointF(line.x2, line.y2));
    }
    const struct {
        int x, y, w, h;
    } fills[] = {{3, 3, 10, 4}, {-5, 20, 12, 30}, {35, -2, 10, 5}, {15, 15, 0, 5}, {20, 20, -4, -3}};
    for (const auto& f : fills) {
        const ColorRef color = colors[k++ % 4];
        canvas.FillSolidRect(f.x, f.y, f.w, f.h, color);
        // Corners in either order, the right and bottom edges left out.
        const QRect rect(std::min(f.x, f.x + f.w), std::min(f.y, f.y + f.h), std::abs(f.w), std::abs(f.h));
        if (!rect.isEmpty()) {
            painter.fillRect(rect, QColor(vesk::platform::RedOf(color), vesk::platform::GreenOf(color),
                                          vesk::platform::BlueOf(color)));
        }
    }
    painter.end();
    const QImage& drawn = canvas.Image();
    int differing = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (drawn.pixel(x, y) != expected.pixel(x, y)) {
                ++differing;
                // Each mismatch is reported with both values in hex, so a failure lists every
                // differing pixel.
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << drawn.pixel(x, y) << " " << expected.pixel(x, y);
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

// Fills wait until the image is read or the painter draws over them, and a
// fill that covers earlier ones makes them unnecessary: a canvas read after
// every primitive and one read only at the end must show the same pixels.
TEST(QtRasterCanvas, PendingFillsGiveThePixelsOfFillsWrittenAtOnce) {
    using Step = std::function<void(QtRasterCanvas&)>;
    // Each helper captures its arguments by value, so the same step can be applied to both
    // canvases.
    const auto pen = [](ColorRef color, int width = 1) {
        return [=](QtRasterCanvas& c) { c.SelectPen(vesk::platform::kPsSolid, width, color); };
    };
    const auto line = [](int x1, int y1, int x2, int y2) {
        return [=](QtRasterCanvas& c) {
            c.MoveTo(x1, y1);
            c.LineTo(x2, y2);
        };
    };
    const auto fill = [](int x, int y, int w, int h, ColorRef color) {
        return [=](QtRasterCanvas& c) { c.FillSolidRect(x, y, w, h, color); };
    };
    const auto text = [](int x, int y, const char* t, int mode) {
        return [=](QtRasterCanvas& c) {
            c.SetBkMode(mode);
            c.TextOut(x, y, t);
        };
    };
    // Mixes overlapping fills, fills that cover everything before them such as the full white
    // fill, pen lines, text in both modes, SetPixel and Rectangle, so a waiting fill is overtaken
    // in every way.
    const std::vector<Step> steps = {
        fill(0, 0, 120, 80, kBlue),       fill(10, 10, 30, 20, kRed),   pen(kGreen),
        line(5, 5, 5, 70),                line(0, 40, 100, 40),         fill(60, 5, 50, 60, kYellow),
        fill(65, 10, 40, 4, kRed),        pen(kRed),                    line(20, 60, 90, 15),
        fill(0, 0, 120, 80, kWhite),      fill(30, 30, 60, 30, kGreen), text(35, 35, "Day 7", vesk::platform::kTransparent),
        fill(30, 50, 60, 10, kBlue),      pen(kBlue, 3),                line(10, 75, 110, 75),
        text(70, 5, "12", vesk::platform::kOpaque), fill(0, 0, 40, 80, kYellow), pen(kBlue),
        line(2, 2, 2, 60),                fill(0, 0, 30, 80, kRed),     line(100, 0, 100, 79),
        [](QtRasterCanvas& c) { c.SetPixel(101, 3, kGreen); },
        [](QtRasterCanvas& c) { c.Rectangle(90, 50, 115, 70); },
        fill(95, 55, 10, 10, kRed),
    };
    QtRasterCanvas readEachTime(120, 80);
    QtRasterCanvas readAtTheEnd(120, 80);
    for (const Step& step : steps) {
        // Reading the image after every step forces any waiting fill out; readAtTheEnd gets the
        // same steps with no reads in between.
        step(readEachTime);
        (void)readEachTime.Image();
        step(readAtTheEnd);
    }
    // QImage equality compares size, format and every pixel.
    EXPECT_TRUE(readEachTime.Image() == readAtTheEnd.Image());
    // Something of every kind is there.
    ExpectPixels(readAtTheEnd, {{5, 5, kRed}, {60, 55, kBlue}, {100, 40, kBlue}, {101, 3, kGreen}});
}

// A copy of the image taken while a pass is open keeps what it showed; the
// canvas goes on drawing into its own.
TEST(QtRasterCanvas, ACopyOfTheImageKeepsItsPixelsAsDrawingGoesOn) {
    QtRasterCanvas canvas(20, 20);
    canvas.SelectPen(vesk::platform::kPsSolid, 1, kRed);
    canvas.MoveTo(0, 0);
    canvas.LineTo(15, 12);
    // The copy is taken mid-drawing; the fill and line after it must reach the canvas only.
    const QImage copy = canvas.Image();
    canvas.FillSolidRect(0, 0, 20, 20, kBlue);
    canvas.MoveTo(0, 19);
    canvas.LineTo(19, 3);
    // (10, 2) is off the first line from (0, 0) to (15, 12), so it was white when copied and is
    // blue on the canvas after the full fill.
    EXPECT_EQ(copy.pixelColor(10, 2), QColor(255, 255, 255));
    EXPECT_EQ(PixelAt(canvas, 10, 2), kBlue);
    // The full blue fill also covers the red line's start at (0, 0).
    EXPECT_EQ(PixelAt(canvas, 0, 0), kBlue);
}

TEST(QtRasterCanvas, SavesWhatWasDrawnAsPng) {
    QtRasterCanvas canvas(64, 32);
    // Covers the left half, so (5, 5) is red and (40, 5) stays white after reloading.
    canvas.FillSolidRect(0, 0, 32, 32, kRed);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath("picture.png");
    ASSERT_TRUE(canvas.SavePng(path));
    QImage loaded;
    ASSERT_TRUE(loaded.load(path, "PNG"));
    EXPECT_EQ(loaded.size(), QSize(64, 32));
    EXPECT_EQ(loaded.pixelColor(5, 5), QColor(255, 0, 0));
    EXPECT_EQ(loaded.pixelColor(40, 5), QColor(255, 255, 255));
    // A path into a folder that does not exist makes SavePng return false.
    EXPECT_FALSE(canvas.SavePng(QDir(dir.path()).filePath("no-such-folder/picture.png")));
}

TEST(QtImageView, IsAWindowWhoseClientAreaIsItsCanvas) {
    QtImageView view(120, 80);
    EXPECT_EQ(view.ClientRect(), (vesk::platform::Rect{0, 0, 120, 80}));
    // The view's canvas is its own raster, so drawing through GetCanvas shows up in Raster().
    EXPECT_EQ(view.GetCanvas(), &view.Raster());
    view.Enable(false);
    EXPECT_FALSE(view.IsEnabled());
    view.Enable(true);
    EXPECT_TRUE(view.IsEnabled());
    view.GetCanvas()->FillSolidRect(0, 0, 10, 10, kGreen);
    EXPECT_EQ(PixelAt(view.Raster(), 5, 5), kGreen);
}

}  // namespace

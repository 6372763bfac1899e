/*
 * Tests the canvas's coordinate mapping, its colour packing and the wrapping of a start note onto
 * several lines. Mapped builds a CanvasState for each case. The mapping tests compare
 * LogicalToDevice and DeviceToLogical results against points worked out by hand. The note test
 * draws onto a RecordingCanvas and reads the drawn lines back from its TextOut operations.
 */
#include "vesk/platform/canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vesk/platform/recording_canvas.h"

namespace vesk::platform {
namespace {

// Sets the mode first and then the origins and extents, so the extents are applied under that
// mode; text mode disregards them, as the first case shows.
CanvasState Mapped(int mode, Size windowExt, Size viewportExt, Point windowOrg = {},
                   Point viewportOrg = {}) {
    CanvasState state;
    state.SetMapMode(mode, 96, 96);
    state.windowOrg = windowOrg;
    state.viewportOrg = viewportOrg;
    state.SetWindowExt(windowExt);
    state.SetViewportExt(viewportExt);
    return state;
}

TEST(CanvasStateTest, MapsLogicalToDeviceCoordinates) {
    struct Case {
        const char* name;
        CanvasState state;
        Point logical;
        Point device;
    };
    // Worked examples: "board" scales x by 1500/1500 and y by 1500/3000, so 1280 maps to 640.
    // "graph panel" maps 740 to 557 (740*1130/1500 = 557.47) and adds the origin 260, giving 817.
    // A y of 1 scales to 0.5 and becomes 1, while -3 scales to -1.5 and becomes -2, so halves
    // round away from zero. In lometric, 254 tenths of a millimetre make one inch, or 96 device
    // units, and y is negated; twips use 1440 to the inch.
    const Case cases[] = {
        {"text ignores extents", Mapped(kMmText, {1500, 3000}, {1500, 1500}), {10, 20}, {10, 20}},
        {"text with origins", Mapped(kMmText, {1, 1}, {1, 1}, {5, 5}, {100, 200}), {10, 20}, {105, 215}},
        {"board", Mapped(kMmAnisotropic, {1500, 3000}, {1500, 1500}), {1020, 1280}, {1020, 640}},
        {"graph panel", Mapped(kMmAnisotropic, {1500, 3000}, {1130, 600}, {}, {260, 5}), {740, 10}, {817, 7}},
        {"half rounds up", Mapped(kMmAnisotropic, {1500, 3000}, {1500, 1500}), {3, 1}, {3, 1}},
        {"negative half rounds down", Mapped(kMmAnisotropic, {1500, 3000}, {1500, 1500}), {-3, -3}, {-3, -2}},
        {"window origin and flipped y", Mapped(kMmAnisotropic, {10, 10}, {20, -20}, {100, 50}), {110, 60}, {20, -20}},
        {"lometric", Mapped(kMmLoMetric, {}, {}), {254, 254}, {96, -96}},
        {"twips", Mapped(kMmTwips, {}, {}), {1440, 720}, {96, -48}},
        {"isotropic keeps units square", Mapped(kMmIsotropic, {100, 100}, {400, 200}), {50, 50}, {100, 100}},
        {"isotropic keeps the y sign", Mapped(kMmIsotropic, {100, 100}, {400, -200}), {50, 50}, {100, -100}},
    };
    // Isotropic cases take the smaller scale (200/100) for both axes but keep each axis's own
    // sign.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.LogicalToDevice(c.logical), c.device);
    }
}

TEST(CanvasStateTest, DeviceToLogicalInvertsTheMapping) {
    const CanvasState state = Mapped(kMmAnisotropic, {1500, 3000}, {1130, 600}, {}, {260, 5});
    // Worked example: (486-260)*1500/1130 = 300 and (45-5)*3000/600 = 200.
    EXPECT_EQ(state.DeviceToLogical({486, 45}), (Point{300, 200}));
    EXPECT_EQ(state.DeviceToLogical(state.LogicalToDevice({700, 1000})), (Point{700, 1000}));
}

// Each refused call leaves the earlier mode and extents as they were.
TEST(CanvasStateTest, RefusesZeroExtentsAndUnknownModes) {
    CanvasState state = Mapped(kMmAnisotropic, {1500, 3000}, {1500, 1500});
    state.SetWindowExt({0, 10});
    state.SetViewportExt({10, 0});
    state.SetMapMode(42, 96, 96);
    EXPECT_EQ(state.mapMode, kMmAnisotropic);
    EXPECT_EQ(state.windowExt, (Size{1500, 3000}));
    EXPECT_EQ(state.viewportExt, (Size{1500, 1500}));
}

// Switching back to text mode makes the mapping 1:1 again, even though the earlier extents are set
// once more afterwards.
TEST(CanvasStateTest, TextModeRestoresOneToOne) {
    CanvasState state = Mapped(kMmAnisotropic, {1500, 3000}, {1500, 1500});
    state.SetMapMode(kMmText, 96, 96);
    state.SetWindowExt({1500, 3000});
    EXPECT_EQ(state.LogicalToDevice({40, 400}), (Point{40, 400}));
}

TEST(ColorTest, MakeRgbPacksRedInTheLowByte) {
    constexpr ColorRef c = MakeRgb(200, 100, 50);
    // Worked example: 200 is 0xC8 in the low byte, then 100 (0x64), then 50 (0x32).
    static_assert(c == 0x003264C8u);
    EXPECT_EQ(RedOf(c), 200);
    EXPECT_EQ(GreenOf(c), 100);
    EXPECT_EQ(BlueOf(c), 50);
}

// A start's note too long for one line of a welcome screen (a drive's long
// path) is drawn whole, on lines of at most the line's characters, each
// under the one before: cut after its first colon, at spaces, and within a
// path longer than a line after one of its folders.
TEST(DrawStartNoteTest, ALongDrivePathsNoteIsDrawnWholeOnLinesThatFit) {
    const std::string tail = " cannot be written (Read-only file system): the start left Inputs\\cropini-1, "
                             "Inter\\UnitSystem and Inter\\DroughtMode as they were";
    const std::string path110 =
        "/home/a-user-with-a-long-name/projects/manure-studies/2024-field-trials/shared-drives/"
        "site-b-north/vesk-drives";
    // With "The drive " in front, this path fills a line of exactly 120 characters, the limit
    // checked below.
    ASSERT_EQ(path110.size(), 110u);
    struct Case {
        const char* label;
        std::string note;
        std::vector<std::string> lines;  // what is drawn, from the top
    };
    const Case cases[] = {
        {"a short note", "The drive /d cannot be written (Read-only file system)",
         {"The drive /d cannot be written (Read-only file system)"}},
        {"a short path",
         "The drive /tmp/drive cannot be written (Read-only file system): the start left Inputs\\cropini-1, "
         "Inter\\UnitSystem and Inter\\DroughtMode as they were",
         {"The drive /tmp/drive cannot be written (Read-only file system):",
          "the start left Inputs\\cropini-1, Inter\\UnitSystem and Inter\\DroughtMode as they were"}},
        {"a path of 110 characters", "The drive " + path110 + tail,
         {"The drive " + path110,
          "cannot be written (Read-only file system):",
          "the start left Inputs\\cropini-1, Inter\\UnitSystem and Inter\\DroughtMode as they were"}},
        {"a path longer than a line, cut after its folders", "The drive " + path110 + path110 + tail,
         // path110.substr(0, 99) ends after "site-b-north/".
         {"The drive " + path110.substr(0, 99), "vesk-drives" + path110.substr(0, 99),
          "vesk-drives cannot be written (Read-only file system):",
          "the start left Inputs\\cropini-1, Inter\\UnitSystem and Inter\\DroughtMode as they were"}},
        {"a word without folders longer than a line", "The drive " + std::string(130, 'x') + tail,
         {"The drive", std::string(120, 'x'), std::string(10, 'x') + " cannot be written (Read-only file system):",
          "the start left Inputs\\cropini-1, Inter\\UnitSystem and Inter\\DroughtMode as they were"}},
    };
    // Each note is drawn at x 510 under y 600.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingCanvas dc;
        DrawStartNote(dc, 510, 600, c.note);
        const std::vector<CanvasOp> drawn = dc.OpsOfKind(CanvasOpKind::TextOut);
        std::vector<std::string> lines;
        std::string whole;
        for (std::size_t k = 0; k < drawn.size(); ++k) {
            lines.push_back(drawn[k].strings[0]);
            EXPECT_LE(lines.back().size(), 120u) << lines.back();
            EXPECT_EQ(drawn[k].args[0], 510);
            // A single line sits at y itself; several lines start 20 above y and each one is 20
            // lower than the one before.
            EXPECT_EQ(drawn[k].args[1], (drawn.size() == 1 ? 600 : 580) + 20 * static_cast<int>(k));
            // Spaces are dropped on both sides, so the join checks that no character was lost
            // wherever the cuts fell.
            for (const char ch : lines.back()) whole += ch == ' ' ? "" : std::string(1, ch);
        }
        EXPECT_EQ(lines, c.lines);
        std::string note;
        for (const char ch : c.note) note += ch == ' ' ? "" : std::string(1, ch);
        EXPECT_EQ(whole, note) << "nothing left out";
    }
    // On a window too low for the lines under y, they are raised to end
    // above its lower edge.
    RecordingCanvas low(Rect{0, 0, 1020, 640});
    // Four lines would run from 580 down to 640, the window's height, so the block is moved up by
    // 20 to start at 560.
    DrawStartNote(low, 510, 600, cases[3].note);
    std::vector<int> tops;
    for (const CanvasOp& op : low.OpsOfKind(CanvasOpKind::TextOut)) tops.push_back(op.args[1]);
    EXPECT_EQ(tops, (std::vector<int>{560, 580, 600, 620}));
}

}  // namespace
}  // namespace vesk::platform

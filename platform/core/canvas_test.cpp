#include "vesk/platform/canvas.h"

#include <gtest/gtest.h>

namespace vesk::platform {
namespace {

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state.LogicalToDevice(c.logical), c.device);
    }
}

TEST(CanvasStateTest, DeviceToLogicalInvertsTheMapping) {
    const CanvasState state = Mapped(kMmAnisotropic, {1500, 3000}, {1130, 600}, {}, {260, 5});
    EXPECT_EQ(state.DeviceToLogical({486, 45}), (Point{300, 200}));
    EXPECT_EQ(state.DeviceToLogical(state.LogicalToDevice({700, 1000})), (Point{700, 1000}));
}

TEST(CanvasStateTest, RefusesZeroExtentsAndUnknownModes) {
    CanvasState state = Mapped(kMmAnisotropic, {1500, 3000}, {1500, 1500});
    state.SetWindowExt({0, 10});
    state.SetViewportExt({10, 0});
    state.SetMapMode(42, 96, 96);
    EXPECT_EQ(state.mapMode, kMmAnisotropic);
    EXPECT_EQ(state.windowExt, (Size{1500, 3000}));
    EXPECT_EQ(state.viewportExt, (Size{1500, 1500}));
}

TEST(CanvasStateTest, TextModeRestoresOneToOne) {
    CanvasState state = Mapped(kMmAnisotropic, {1500, 3000}, {1500, 1500});
    state.SetMapMode(kMmText, 96, 96);
    state.SetWindowExt({1500, 3000});
    EXPECT_EQ(state.LogicalToDevice({40, 400}), (Point{40, 400}));
}

TEST(ColorTest, MakeRgbPacksRedInTheLowByte) {
    constexpr ColorRef c = MakeRgb(200, 100, 50);
    static_assert(c == 0x003264C8u);
    EXPECT_EQ(RedOf(c), 200);
    EXPECT_EQ(GreenOf(c), 100);
    EXPECT_EQ(BlueOf(c), 50);
}

}  // namespace
}  // namespace vesk::platform

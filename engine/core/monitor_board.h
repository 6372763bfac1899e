#pragma once
// Drawing helpers that the field's and the farm's screen monitors share: the
// caller's view and canvas from the run-control block, the anisotropic
// mapping the boards are laid out in, and pens made per segment.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "model_class.h"
#include "vesk/platform/canvas.h"
#include "vesk/platform/exact_format.h"

namespace vesk::monitor {

inline constexpr int kWindowExtX = 1500;
inline constexpr int kWindowExtY = 3000;

// Where a monitor draws: both the view and its canvas, or nothing at all.
struct Target {
    platform::View* view = nullptr;
    platform::Canvas* canvas = nullptr;
    explicit operator bool() const { return view != nullptr && canvas != nullptr; }
};

inline Target TargetOf(RunControl* runControl) {
    if (runControl == nullptr) return {};
    return {static_cast<platform::View*>(runControl->view), static_cast<platform::Canvas*>(runControl->canvas)};
}

constexpr platform::ColorRef Rgb(int r, int g, int b) {
    return platform::MakeRgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                             static_cast<std::uint8_t>(b));
}

// A value's y: truncated toward zero like an integer conversion, but a value
// no screen can show (NaN, or beyond the int range) must not turn into
// undefined behaviour, so it is pinned to the board's top or far edge.
inline int ToY(float v) {
    if (std::isnan(v)) return 0;
    constexpr float kLimit = 1.0e9f;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

// Drawing helpers on one canvas. Every segment gets a pen of its own, and the
// pen in effect before it is put back right after it, so the monitor leaves
// the caller's pen as it found it.
class Board {
public:
    explicit Board(platform::Canvas& canvas) : c_(canvas) {}

    void Mapping() {
        c_.SetMapMode(platform::kMmAnisotropic);
        c_.SetWindowExt(kWindowExtX, kWindowExtY);
    }
    void Viewport(int ox, int oy, int cx, int cy) {
        c_.SetViewportOrg(ox, oy);
        c_.SetViewportExt(cx, cy);
    }
    void Fill(int x, int y, int w, int h, platform::ColorRef color) { c_.FillSolidRect(x, y, w, h, color); }
    void Text(int x, int y, std::string_view text) { c_.TextOut(x, y, text); }
    void TextColor(platform::ColorRef color) { c_.SetTextColor(color); }

    void Segment(int x1, int y1, int x2, int y2, platform::ColorRef color, int width = 1) {
        const platform::Pen previous = c_.State().pen;
        c_.SelectPen(platform::kPsSolid, width, color);
        c_.MoveTo(x1, y1);
        c_.LineTo(x2, y2);
        c_.SelectPen(previous);
    }
    // A bar is a vertical segment at x from its base to y.
    void Bar(int x, int base, int y, platform::ColorRef color, int width = 1) {
        Segment(x, base, x, y, color, width);
    }

    platform::Canvas& canvas() { return c_; }

    // The left column's heading: the site (or the region's title and the
    // cell), the year, and the label of what the day-by-day line shows.
    void NameYearPanel(const char* title2, const char* name, int regionFlag, int shownYear,
                       std::string_view thirdLabel) {
        char text[3 * kNameLength];
        const char* shownName = name != nullptr ? name : "";
        if (regionFlag == 0) {
            platform::ExactSnprintf(text, sizeof text, "Site:          %s", shownName);
        } else {
            platform::ExactSnprintf(text, sizeof text, "%s  %s", title2 != nullptr ? title2 : "", shownName);
        }
        Text(40, 100, text);
        platform::ExactSnprintf(text, sizeof text, "Year:         %d", shownYear);
        Text(40, 250, text);
        Text(40, 400, thirdLabel);
    }

private:
    platform::Canvas& c_;
};

}  // namespace vesk::monitor

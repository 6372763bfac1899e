/*
 * Maps logical and device coordinates the way device contexts do under each map mode, wraps and
 * places multi-line notes, and clips line segments to a rectangle. SetMapMode, SetWindowExt and
 * SetViewportExt keep the window and viewport extents, which both conversions divide by. Isotropic
 * mode rescales the viewport after every change so both axes keep one scale.
 */
#include "vesk/platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string_view>
#include <vector>

namespace vesk::platform {

namespace {

// value * numerator / denominator rounded to nearest, halves away from zero,
// as device contexts round mapped coordinates.
int ScaleRounded(int value, int numerator, int denominator) {
    // The product is widened to 64 bits so large coordinates times large extents do not overflow.
    // For example, 5 * 1 / 2 gives quotient 2 and remainder 1, which rounds to 3; -5 * 1 / 2 gives
    // -2 and -1, which rounds to -3.
    const std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    std::int64_t quotient = product / denominator;
    const std::int64_t remainder = product % denominator;
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<std::int64_t>(denominator))) {
        quotient += ((product < 0) == (denominator < 0)) ? 1 : -1;
    }
    return static_cast<int>(quotient);
}

bool UsesExtents(int mode) { return mode == kMmIsotropic || mode == kMmAnisotropic; }

int UnitsPerInch(int mode) {
    switch (mode) {
        // Zero marks a mode with no fixed unit size, so SetMapMode treats it as text, isotropic,
        // anisotropic or unknown.
        case kMmLoMetric: return 254;
        case kMmHiMetric: return 2540;
        case kMmLoEnglish: return 100;
        case kMmHiEnglish: return 1000;
        case kMmTwips: return 1440;
        default: return 0;
    }
}

}  // namespace

void CanvasState::SetMapMode(int mode, int logPixelsX, int logPixelsY) {
    if (mode == kMmText) {
        windowExt = {1, 1};
        viewportExt = {1, 1};
    } else if (const int units = UnitsPerInch(mode); units != 0) {
        windowExt = {units, units};
        // The y extent is negated so logical y grows upward. DPI values of zero or less fall back
        // to 96. In low-metric mode at 96 DPI, logical (254, 254) maps to device (96, -96) when
        // both origins are zero.
        viewportExt = {logPixelsX > 0 ? logPixelsX : 96, -(logPixelsY > 0 ? logPixelsY : 96)};
    } else if (!UsesExtents(mode)) {
        // Unknown modes change nothing, mapMode included. Isotropic and anisotropic modes keep the
        // extents they already had.
        return;
    }
    mapMode = mode;
    if (mode == kMmIsotropic) FixIsotropic();
}

void CanvasState::SetWindowExt(Size ext) {
    // A zero extent is refused because the conversions divide by it.
    if (!UsesExtents(mapMode) || ext.cx == 0 || ext.cy == 0) return;
    windowExt = ext;
    if (mapMode == kMmIsotropic) FixIsotropic();
}

void CanvasState::SetViewportExt(Size ext) {
    if (!UsesExtents(mapMode) || ext.cx == 0 || ext.cy == 0) return;
    viewportExt = ext;
    if (mapMode == kMmIsotropic) FixIsotropic();
}

void CanvasState::FixIsotropic() {
    // The axis with the larger scale is shrunk to the smaller one, keeping its sign and never
    // reaching zero. With a 100x100 window and a 400x200 viewport, xScale is 4 and yScale is 2, so
    // cx becomes 400 * 2 / 4 = 200.
    const double xScale = std::fabs(static_cast<double>(viewportExt.cx) / windowExt.cx);
    const double yScale = std::fabs(static_cast<double>(viewportExt.cy) / windowExt.cy);
    if (xScale > yScale) {
        const int cx = static_cast<int>(std::lround(viewportExt.cx * yScale / xScale));
        viewportExt.cx = cx != 0 ? cx : (viewportExt.cx < 0 ? -1 : 1);
    } else if (yScale > xScale) {
        const int cy = static_cast<int>(std::lround(viewportExt.cy * xScale / yScale));
        viewportExt.cy = cy != 0 ? cy : (viewportExt.cy < 0 ? -1 : 1);
    }
}

Point CanvasState::LogicalToDevice(Point logical) const {
    return {ScaleRounded(logical.x - windowOrg.x, viewportExt.cx, windowExt.cx) + viewportOrg.x,
            ScaleRounded(logical.y - windowOrg.y, viewportExt.cy, windowExt.cy) + viewportOrg.y};
}

Point CanvasState::DeviceToLogical(Point device) const {
    // The inverse uses the same rounding, so a round trip can come back off by one unit.
    return {ScaleRounded(device.x - viewportOrg.x, windowExt.cx, viewportExt.cx) + windowOrg.x,
            ScaleRounded(device.y - viewportOrg.y, windowExt.cy, viewportExt.cy) + windowOrg.y};
}

std::ostream& operator<<(std::ostream& out, const Point& p) {
    return out << '(' << p.x << ", " << p.y << ')';
}

std::ostream& operator<<(std::ostream& out, const Size& s) {
    return out << s.cx << 'x' << s.cy;
}

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << '[' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ']';
}

namespace {

// `text` on lines of at most `width` characters (at least 1), broken at its
// spaces; a word longer than what is left of a line (a long path) is broken
// after a '/' or '\\' within it, else where the line ends.
std::vector<std::string> WrapText(std::string_view text, std::size_t width) {
    width = std::max<std::size_t>(width, 1);
    std::vector<std::string> lines;
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        at = end;
        while (!word.empty()) {
            // Room counts the space before the word when the line already holds text. For example,
            // with width 10, "see C:/data/long/file.txt" wraps to "see C:/", "data/long/" and
            // "file.txt".
            const std::size_t room = line.empty() ? width : line.size() + 1 < width ? width - line.size() - 1 : 0;
            if (word.size() <= room) {
                line += (line.empty() ? "" : " ") + std::string(word);
                break;
            }
            // Too long here: a word that fits a line of its own starts one;
            // a longer one fills this line up to a folder's end.
            std::size_t cut = std::string_view::npos;
            // A cut at a slash in first place is refused, since it would leave an empty piece.
            // Only a word on an empty line is hard-cut at the line's end, so every pass either
            // places text or starts a new line.
            if (word.size() > width && room > 0) {
                const std::size_t slash = word.substr(0, room).find_last_of("/\\");
                if (slash != std::string_view::npos && slash > 0) cut = slash + 1;
                if (cut == std::string_view::npos && line.empty()) cut = room;
            }
            // The word fits a whole line, or has no usable slash on a line already holding text:
            // the current line is ended and the word is tried again on an empty one.
            if (cut == std::string_view::npos) {
                lines.push_back(std::move(line));
                line.clear();
                continue;
            }
            line += (line.empty() ? "" : " ") + std::string(word.substr(0, cut));
            lines.push_back(std::move(line));
            line.clear();
            word.remove_prefix(cut);
        }
    }
    // Empty text still gives one empty line, so callers always get at least one.
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

}  // namespace

void DrawStartNote(Canvas& dc, int x, int y, const std::string& note, std::size_t lineChars) {
    if (note.size() <= lineChars) {
        dc.TextOut(x, y, note);
        return;
    }
    // Cut after the first colon (what the drive is, then what was left),
    // and each part wrapped.
    std::vector<std::string> lines;
    // The colon stays at the end of the first part, and the space after it is dropped.
    const std::size_t cut = note.find(": ");
    for (const std::string_view part : cut == std::string::npos
                                           ? std::vector<std::string_view>{note}
                                           : std::vector<std::string_view>{std::string_view(note).substr(0, cut + 1),
                                                                           std::string_view(note).substr(cut + 2)}) {
        for (std::string& line : WrapText(part, lineChars)) lines.push_back(std::move(line));
    }
    // The first line one above y, the rest below it; raised as far as the
    // last one needs to stay above the window's lower edge.
    constexpr int kLineHeight = 20;
    const int count = static_cast<int>(lines.size());
    const int bottom = dc.DeviceToLogical({0, dc.ClientRect().bottom}).y;
    // For example, with y = 100, a logical bottom of 120 and 3 lines, top is min(80, 60) = 60, so
    // the lines sit at 60, 80 and 100. Top is never above 0, even if lower lines then pass the
    // bottom edge.
    const int top = std::max(0, std::min(y - kLineHeight, bottom - kLineHeight * count));
    for (int k = 0; k < count; ++k) dc.TextOut(x, top + kLineHeight * k, lines[static_cast<std::size_t>(k)]);
}

bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                 double bottom) {
    // This is Liang–Barsky clipping: t runs from 0 at the first point to 1 at the second. A
    // negative p[i] is a side where the segment enters the box, raising t0; a positive one is a
    // side where it leaves, lowering t1.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to a side lies wholly outside when it starts beyond that side.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    // The start is kept before x1 and y1 are overwritten, because the new end point is measured
    // from it. For example, (-10, 5) to (10, 5) in a 0..20 box becomes (0, 5) to (10, 5).
    const double sx = x1;
    const double sy = y1;
    x1 = sx + t0 * dx;
    y1 = sy + t0 * dy;
    x2 = sx + t1 * dx;
    y2 = sy + t1 * dy;
    return true;
}

Canvas::~Canvas() = default;
View::~View() = default;

}  // namespace vesk::platform

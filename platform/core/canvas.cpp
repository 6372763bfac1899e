#include "vesk/platform/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>

namespace vesk::platform {

namespace {

// value * numerator / denominator rounded to nearest, halves away from zero,
// as device contexts round mapped coordinates.
int ScaleRounded(int value, int numerator, int denominator) {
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
        viewportExt = {logPixelsX > 0 ? logPixelsX : 96, -(logPixelsY > 0 ? logPixelsY : 96)};
    } else if (!UsesExtents(mode)) {
        return;
    }
    mapMode = mode;
    if (mode == kMmIsotropic) FixIsotropic();
}

void CanvasState::SetWindowExt(Size ext) {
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

void DrawStartNote(Canvas& dc, int x, int y, const std::string& note, std::size_t lineChars) {
    const std::size_t cut = note.find(": ");
    if (note.size() <= lineChars || cut == std::string::npos) {
        dc.TextOut(x, y, note);
        return;
    }
    dc.TextOut(x, y - 20, note.substr(0, cut + 1));
    dc.TextOut(x, y, note.substr(cut + 2));
}

bool ClipSegment(double& x1, double& y1, double& x2, double& y2, double left, double top, double right,
                 double bottom) {
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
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

/*
 * Implements a canvas that draws nothing and instead records each call as an operation holding its
 * integer arguments and a readable text line. Drawing calls also store their points mapped to
 * device coordinates. The mapping uses whatever map-mode, window and viewport settings earlier
 * calls left in the drawing state. Recorded operations can be filtered by kind, listed as lines or
 * joined into one newline-terminated transcript; with op keeping off, each call overwrites a
 * single scratch operation instead. HeadlessView owns one such canvas sized to a client rectangle.
 */
#include "vesk/platform/recording_canvas.h"

#include <cstdio>
#include <utility>

namespace vesk::platform {

namespace {

std::string ColorText(ColorRef c) {
    // Eight bytes hold '#', six hex digits and the terminator; for example red 255, green 0, blue
    // 16 gives #ff0010.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
    return buffer;
}

std::string BrushText(const Brush& brush) {
    return brush.hollow ? std::string("hollow") : ColorText(brush.color);
}

// Wraps text in double quotes and escapes quotes, backslashes, newlines and tabs so each op stays
// on one transcript line; other bytes pass through unchanged.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    out += '"';
    return out;
}

std::string MapModeText(int mode) {
    switch (mode) {
        case kMmText: return "text";
        case kMmLoMetric: return "lometric";
        case kMmHiMetric: return "himetric";
        case kMmLoEnglish: return "loenglish";
        case kMmHiEnglish: return "hienglish";
        case kMmTwips: return "twips";
        case kMmIsotropic: return "isotropic";
        case kMmAnisotropic: return "anisotropic";
        // Modes without a name are written as their number, as in the pen-style and
        // background-mode helpers below.
        default: return std::to_string(mode);
    }
}

std::string PenStyleText(int style) {
    switch (style) {
        case kPsSolid: return "solid";
        case kPsDash: return "dash";
        case kPsDot: return "dot";
        case kPsDashDot: return "dashdot";
        case kPsDashDotDot: return "dashdotdot";
        case kPsNull: return "null";
        case kPsInsideFrame: return "insideframe";
        default: return std::to_string(style);
    }
}

std::string BkModeText(int mode) {
    switch (mode) {
        case kTransparent: return "transparent";
        case kOpaque: return "opaque";
        default: return std::to_string(mode);
    }
}

// Each value gets a leading space, so "SetWindowExt" + Ints({4, 3}) yields "SetWindowExt 4 3".
std::string Ints(std::initializer_list<int> values) {
    std::string out;
    for (const int v : values) {
        out += ' ';
        out += std::to_string(v);
    }
    return out;
}

// Writes the count, then each point; two points give " 2 (0,0) (5,7)".
std::string PointsText(std::span<const Point> points) {
    std::string out = " " + std::to_string(points.size());
    for (const Point& p : points) {
        out += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    }
    return out;
}

// Colors go into the int argument list through a plain cast.
int AsArg(ColorRef c) { return static_cast<int>(c); }

}  // namespace

RecordingCanvas::RecordingCanvas(Rect client) : client_(client) {
    // A fixed capability table; GetDeviceCaps answers 0 for any index not listed.
    caps_ = {{kHorzSize, 508}, {kVertSize, 286}, {kHorzRes, 1920}, {kVertRes, 1080},
             {kBitsPixel, 32}, {kPlanes, 1},     {kLogPixelsX, 96}, {kLogPixelsY, 96}};
}

CanvasOp& RecordingCanvas::Record(CanvasOpKind kind, std::vector<int> args, std::string line) {
    // With keeping off, the op lives in scratch_ and is overwritten by the next call, so the
    // returned reference is only good until then and ops_ stays empty.
    if (!keepOps_) {
        scratch_ = CanvasOp{kind, std::move(args), {}, {}, {}, std::move(line)};
        return scratch_;
    }
    // The reference points into ops_, so callers finish filling the op before anything else is
    // recorded, since a later push_back may reallocate.
    ops_.push_back(CanvasOp{kind, std::move(args), {}, {}, {}, std::move(line)});
    return ops_.back();
}

void RecordingCanvas::AddDevicePoint(CanvasOp& op, int x, int y) const {
    // Maps through state_ as it stands at the call, so earlier map-mode, window and viewport calls
    // decide the result.
    op.device.push_back(state_.LogicalToDevice({x, y}));
}

int RecordingCanvas::GetDeviceCaps(int index) const {
    const auto it = caps_.find(index);
    return it == caps_.end() ? 0 : it->second;
}

void RecordingCanvas::SetMapMode(int mode) {
    // The mapping uses the table's logical pixels per inch, 96 on both axes.
    state_.SetMapMode(mode, GetDeviceCaps(kLogPixelsX), GetDeviceCaps(kLogPixelsY));
    Record(CanvasOpKind::SetMapMode, {mode}, "SetMapMode " + MapModeText(mode));
}

void RecordingCanvas::SetWindowExt(int cx, int cy) {
    state_.SetWindowExt({cx, cy});
    Record(CanvasOpKind::SetWindowExt, {cx, cy}, "SetWindowExt" + Ints({cx, cy}));
}

void RecordingCanvas::SetWindowOrg(int x, int y) {
    state_.windowOrg = {x, y};
    Record(CanvasOpKind::SetWindowOrg, {x, y}, "SetWindowOrg" + Ints({x, y}));
}

void RecordingCanvas::SetViewportExt(int cx, int cy) {
    state_.SetViewportExt({cx, cy});
    Record(CanvasOpKind::SetViewportExt, {cx, cy}, "SetViewportExt" + Ints({cx, cy}));
}

void RecordingCanvas::SetViewportOrg(int x, int y) {
    state_.viewportOrg = {x, y};
    Record(CanvasOpKind::SetViewportOrg, {x, y}, "SetViewportOrg" + Ints({x, y}));
}

void RecordingCanvas::SetTextColor(ColorRef color) {
    state_.textColor = color;
    Record(CanvasOpKind::SetTextColor, {AsArg(color)}, "SetTextColor " + ColorText(color));
}

void RecordingCanvas::SetBkColor(ColorRef color) {
    state_.bkColor = color;
    Record(CanvasOpKind::SetBkColor, {AsArg(color)}, "SetBkColor " + ColorText(color));
}

void RecordingCanvas::SetBkMode(int mode) {
    state_.bkMode = mode;
    Record(CanvasOpKind::SetBkMode, {mode}, "SetBkMode " + BkModeText(mode));
}

void RecordingCanvas::SetTextAlign(unsigned flags) {
    state_.textAlign = flags;
    const int arg = static_cast<int>(flags);
    Record(CanvasOpKind::SetTextAlign, {arg}, "SetTextAlign" + Ints({arg}));
}

void RecordingCanvas::SelectPen(const Pen& pen) {
    state_.pen = pen;
    Record(CanvasOpKind::SelectPen, {pen.style, pen.width, AsArg(pen.color)},
           "SelectPen " + PenStyleText(pen.style) + Ints({pen.width}) + " " + ColorText(pen.color));
}

void RecordingCanvas::SelectBrush(const Brush& brush) {
    state_.brush = brush;
    Record(CanvasOpKind::SelectBrush, {AsArg(brush.color), brush.hollow ? 1 : 0},
           "SelectBrush " + BrushText(brush));
}

void RecordingCanvas::SelectFont(const Font& font) {
    state_.font = font;
    std::string line = "SelectFont" + Ints({font.height, font.weight}) + " " + Quoted(font.face);
    if (!font.fallbackFace.empty()) line += " " + Quoted(font.fallbackFace);
    CanvasOp& op = Record(CanvasOpKind::SelectFont, {font.height, font.weight}, std::move(line));
    // Always two strings, the second empty when there is no fallback, although the text line
    // leaves out an empty fallback.
    op.strings = {font.face, font.fallbackFace};
}

void RecordingCanvas::MoveTo(int x, int y) {
    CanvasOp& op = Record(CanvasOpKind::MoveTo, {x, y}, "MoveTo" + Ints({x, y}));
    AddDevicePoint(op, x, y);
    // Becomes the start point for the next LineTo.
    state_.position = {x, y};
}

void RecordingCanvas::LineTo(int x, int y) {
    CanvasOp& op = Record(CanvasOpKind::LineTo, {x, y}, "LineTo" + Ints({x, y}));
    // Device points are the previous position, then the target; MoveTo(1, 2) then LineTo(5, 6)
    // records (1, 2) and (5, 6), each mapped.
    AddDevicePoint(op, state_.position.x, state_.position.y);
    AddDevicePoint(op, x, y);
    state_.position = {x, y};
}

void RecordingCanvas::SetPixel(int x, int y, ColorRef color) {
    CanvasOp& op = Record(CanvasOpKind::SetPixel, {x, y, AsArg(color)},
                          "SetPixel" + Ints({x, y}) + " " + ColorText(color));
    AddDevicePoint(op, x, y);
}

void RecordingCanvas::FillSolidRect(int x, int y, int cx, int cy, ColorRef color) {
    CanvasOp& op = Record(CanvasOpKind::FillSolidRect, {x, y, cx, cy, AsArg(color)},
                          "FillSolidRect" + Ints({x, y, cx, cy}) + " " + ColorText(color));
    AddDevicePoint(op, x, y);
    // The far corner is the origin plus width and height, unlike FillRect and Rectangle, whose
    // second corner is given directly.
    AddDevicePoint(op, x + cx, y + cy);
}

void RecordingCanvas::FillRect(const Rect& rect, const Brush& brush) {
    CanvasOp& op = Record(
        CanvasOpKind::FillRect,
        {rect.left, rect.top, rect.right, rect.bottom, AsArg(brush.color), brush.hollow ? 1 : 0},
        "FillRect" + Ints({rect.left, rect.top, rect.right, rect.bottom}) + " " + BrushText(brush));
    AddDevicePoint(op, rect.left, rect.top);
    AddDevicePoint(op, rect.right, rect.bottom);
}

void RecordingCanvas::Rectangle(int left, int top, int right, int bottom) {
    CanvasOp& op = Record(CanvasOpKind::Rectangle, {left, top, right, bottom},
                          "Rectangle" + Ints({left, top, right, bottom}));
    AddDevicePoint(op, left, top);
    AddDevicePoint(op, right, bottom);
}

void RecordingCanvas::Polygon(std::span<const Point> points) {
    // The argument list holds only the point count; the logical points are kept in op.points, and
    // each gets a mapped device point.
    CanvasOp& op = Record(CanvasOpKind::Polygon, {static_cast<int>(points.size())},
                          "Polygon" + PointsText(points));
    op.points.assign(points.begin(), points.end());
    for (const Point& p : points) AddDevicePoint(op, p.x, p.y);
}

void RecordingCanvas::Polyline(std::span<const Point> points) {
    CanvasOp& op = Record(CanvasOpKind::Polyline, {static_cast<int>(points.size())},
                          "Polyline" + PointsText(points));
    op.points.assign(points.begin(), points.end());
    for (const Point& p : points) AddDevicePoint(op, p.x, p.y);
}

void RecordingCanvas::TextOut(int x, int y, std::string_view text) {
    CanvasOp& op = Record(CanvasOpKind::TextOut, {x, y}, "TextOut" + Ints({x, y}) + " " + Quoted(text));
    // strings keeps the raw text, while the line holds the escaped form.
    op.strings = {std::string(text)};
    AddDevicePoint(op, x, y);
}

// Returns copies of matching recorded ops in recording order.
std::vector<CanvasOp> RecordingCanvas::OpsOfKind(CanvasOpKind kind) const {
    std::vector<CanvasOp> out;
    for (const CanvasOp& op : ops_) {
        if (op.kind == kind) out.push_back(op);
    }
    return out;
}

std::vector<std::string> RecordingCanvas::Lines() const {
    std::vector<std::string> out;
    out.reserve(ops_.size());
    for (const CanvasOp& op : ops_) out.push_back(op.line);
    return out;
}

// Each line is newline-terminated, so a canvas with no recorded ops gives an empty string.
std::string RecordingCanvas::Transcript() const {
    std::string out;
    for (const CanvasOp& op : ops_) {
        out += op.line;
        out += '\n';
    }
    return out;
}

HeadlessView::HeadlessView(Rect client) : canvas_(client) {}

}  // namespace vesk::platform

#pragma once

#include <map>
#include <string>
#include <vector>

#include "vesk/platform/canvas.h"

namespace vesk::platform {

enum class CanvasOpKind {
    SetMapMode,
    SetWindowExt,
    SetWindowOrg,
    SetViewportExt,
    SetViewportOrg,
    SetTextColor,
    SetBkColor,
    SetBkMode,
    SetTextAlign,
    SelectPen,
    SelectBrush,
    SelectFont,
    MoveTo,
    LineTo,
    SetPixel,
    FillSolidRect,
    FillRect,
    Rectangle,
    Polygon,
    Polyline,
    TextOut,
};

struct CanvasOp {
    CanvasOpKind kind;
    // Integer arguments in call order; colours as ColorRef values; for
    // SelectBrush and FillRect the colour then 1 if hollow.
    std::vector<int> args;
    // TextOut: the text. SelectFont: the face and the fallback face.
    std::vector<std::string> strings;
    // Polygon and Polyline: the points.
    std::vector<Point> points;
    // Device positions of the points the op draws at (corners for
    // rectangles), under the mapping in force at the call.
    std::vector<Point> device;
    // Readable form, e.g. TextOut 10 20 "Day 5".
    std::string line;
};

// Canvas for tests: keeps the state like a device context and records every
// call.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(Rect client = {0, 0, 1024, 768});

    using Canvas::SelectBrush;
    using Canvas::SelectFont;
    using Canvas::SelectPen;

    const CanvasState& State() const override { return state_; }

    void SetMapMode(int mode) override;
    void SetWindowExt(int cx, int cy) override;
    void SetWindowOrg(int x, int y) override;
    void SetViewportExt(int cx, int cy) override;
    void SetViewportOrg(int x, int y) override;
    void SetTextColor(ColorRef color) override;
    void SetBkColor(ColorRef color) override;
    void SetBkMode(int mode) override;
    void SetTextAlign(unsigned flags) override;
    void SelectPen(const Pen& pen) override;
    void SelectBrush(const Brush& brush) override;
    void SelectFont(const Font& font) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void SetPixel(int x, int y, ColorRef color) override;
    void FillSolidRect(int x, int y, int cx, int cy, ColorRef color) override;
    void FillRect(const Rect& rect, const Brush& brush) override;
    void Rectangle(int left, int top, int right, int bottom) override;
    void Polygon(std::span<const Point> points) override;
    void Polyline(std::span<const Point> points) override;
    void TextOut(int x, int y, std::string_view text) override;
    Rect ClientRect() const override { return client_; }
    int GetDeviceCaps(int index) const override;

    void SetClientRect(Rect client) { client_ = client; }
    void SetDeviceCaps(int index, int value) { caps_[index] = value; }

    const std::vector<CanvasOp>& Ops() const { return ops_; }
    // A host that draws nobody looks at (a headless run without a picture)
    // keeps the canvas state but not the operations, so memory stays flat.
    void SetKeepOps(bool keep) { keepOps_ = keep; }
    std::vector<CanvasOp> OpsOfKind(CanvasOpKind kind) const;
    std::vector<std::string> Lines() const;
    // All lines, each ended by '\n'.
    std::string Transcript() const;
    // Forgets the recorded calls; the state stays.
    void ClearOps() { ops_.clear(); }

private:
    CanvasOp& Record(CanvasOpKind kind, std::vector<int> args, std::string line);
    void AddDevicePoint(CanvasOp& op, int x, int y) const;

    CanvasState state_;
    Rect client_;
    std::map<int, int> caps_;
    std::vector<CanvasOp> ops_;
    CanvasOp scratch_{};
    bool keepOps_ = true;
};

// A window without a display: remembers Enable calls and owns a recording
// canvas whose client rectangle is the window's.
class HeadlessView : public View {
public:
    explicit HeadlessView(Rect client = {0, 0, 1024, 768});

    void Enable(bool enable) override { enableCalls_.push_back(enable); enabled_ = enable; }
    Rect ClientRect() const override { return canvas_.ClientRect(); }
    Canvas* GetCanvas() override { return &canvas_; }

    RecordingCanvas& Recording() { return canvas_; }
    const RecordingCanvas& Recording() const { return canvas_; }
    void SetClientRect(Rect client) { canvas_.SetClientRect(client); }
    bool IsEnabled() const { return enabled_; }
    const std::vector<bool>& EnableCalls() const { return enableCalls_; }

private:
    RecordingCanvas canvas_;
    bool enabled_ = true;
    std::vector<bool> enableCalls_;
};

}  // namespace vesk::platform

#pragma once

// A program's view window as its logic sees it: a window the engine can
// draw on (platform::View) whose canvas is a persistent backing store, so
// drawing made outside any paint handler stays until it is drawn over.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "vesk/platform/canvas.h"
#include "vesk/platform/recording_canvas.h"

namespace vesk::platform::ui {

class Picture;

class CanvasWindow : public platform::View {
public:
    // The canvas with its state reset, as a freshly made device context of
    // the client area: text mapping, default pen, brush and font. What was
    // drawn stays.
    virtual platform::Canvas& NewDeviceContext() = 0;
    // Shows what was drawn since the last repaint.
    virtual void Invalidate() = 0;
    // A picture of what the window shows now (to print it); nullptr where
    // the window keeps no pixels.
    virtual std::unique_ptr<Picture> Snapshot() const;
};

// Puts a canvas back into a fresh device context's state.
void ResetDeviceContext(platform::Canvas& canvas);

// A picture file decoded for drawing (the welcome screens' pictures).
class Picture {
public:
    virtual ~Picture();
    // The picture's size in hundredths of a millimetre.
    virtual int WidthHimetric() const = 0;
    virtual int HeightHimetric() const = 0;
    // Draws the whole picture upright into the device rectangle; false when
    // the canvas cannot show pictures.
    virtual bool Render(platform::Canvas& canvas, int x, int y, int cx, int cy) const = 0;
};

// Decodes picture bytes (JPEG, PNG); nullptr when they are no picture.
using PictureDecoder = std::unique_ptr<Picture> (*)(std::span<const std::byte> bytes);
void InstallPictureDecoder(PictureDecoder decoder);
// nullptr without a decoder or for bytes that are no picture.
std::unique_ptr<Picture> DecodePicture(std::span<const std::byte> bytes);
// Reads and decodes a picture file (a drive or host path). A file that
// cannot be opened or read shows `missing`, bytes that are no picture
// `notLoaded`; an empty file, or one whose memory cannot be had, gives
// nullptr without a word.
std::unique_ptr<Picture> LoadPictureFile(std::string_view path, std::string_view missing,
                                         std::string_view notLoaded);

// A window for tests: records what is drawn.
class RecordingWindow : public CanvasWindow {
public:
    explicit RecordingWindow(platform::Rect client = {0, 0, 1020, 640}) : canvas_(client) {}
    void Enable(bool enable) override { enabled_ = enable; }
    platform::Rect ClientRect() const override { return canvas_.ClientRect(); }
    platform::Canvas* GetCanvas() override { return &canvas_; }
    platform::Canvas& NewDeviceContext() override;
    void Invalidate() override { ++invalidations_; }

    platform::RecordingCanvas& Recording() { return canvas_; }
    int Invalidations() const { return invalidations_; }
    int DeviceContexts() const { return contexts_; }

private:
    platform::RecordingCanvas canvas_;
    bool enabled_ = true;
    int invalidations_ = 0;
    int contexts_ = 0;
};

// A drawing area a dialog owns (a chart, a map): the dialog draws on it at
// any time, outside any paint handler, and what it drew stays until drawn
// over, so every repaint of a rendering shows it again. A dialog shows one
// through a canvas control (ControlModel::AddCanvas).
enum class MouseAction { Down, Up, Move };
// The pointer over a drawing area: the arrow, a cross hair for picking and
// boxing, a hand for dragging.
enum class CursorShape { Arrow, Cross, Hand };

class BackingStore : public CanvasWindow {
public:
    void Enable(bool) override {}
    // The left mouse button on the area, in the store's pixels: a rendering
    // (or a script) reports it, the dialog that owns the store handles it.
    using MouseHandler = std::function<void(MouseAction, platform::Point)>;
    void SetMouseHandler(MouseHandler handler) { mouse_ = std::move(handler); }
    void Mouse(MouseAction action, platform::Point at) {
        if (mouse_) mouse_(action, at);
    }
    void SetCursor(CursorShape shape) {
        cursor_ = shape;
        if (cursorListener_) cursorListener_(shape);
    }
    CursorShape Cursor() const { return cursor_; }
    // The rendering's cursor; an empty function detaches it.
    void SetCursorListener(std::function<void(CursorShape)> listener) { cursorListener_ = std::move(listener); }
    // Tells the rendering that shows the store to repaint.
    void Invalidate() override;
    // The rendering's repaint; an empty function detaches it.
    void SetInvalidateListener(std::function<void()> listener) { listener_ = std::move(listener); }

private:
    std::function<void()> listener_;
    MouseHandler mouse_;
    CursorShape cursor_ = CursorShape::Arrow;
    std::function<void(CursorShape)> cursorListener_;
};

// Makes the stores of a program: the Qt programs install one that paints on
// a raster image. Without one (tests without a display) stores record.
using BackingStoreFactory = std::unique_ptr<BackingStore> (*)(int width, int height, platform::ColorRef background);
void InstallBackingStoreFactory(BackingStoreFactory factory);
std::unique_ptr<BackingStore> MakeBackingStore(int width, int height, platform::ColorRef background);

// A store that records what is drawn, for tests.
class RecordingBackingStore : public BackingStore {
public:
    RecordingBackingStore(int width, int height) : canvas_({0, 0, width, height}) {}
    platform::Rect ClientRect() const override { return canvas_.ClientRect(); }
    platform::Canvas* GetCanvas() override { return &canvas_; }
    platform::Canvas& NewDeviceContext() override;
    platform::RecordingCanvas& Recording() { return canvas_; }

private:
    platform::RecordingCanvas canvas_;
};

}  // namespace vesk::platform::ui

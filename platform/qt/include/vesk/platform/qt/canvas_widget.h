#pragma once

// A program's view on the screen: its client area is a persistent
// QtRasterCanvas, and painting only copies that backing store to the screen,
// so whatever the engine or the view drew outside a paint handler (a screen
// monitor during a run) stays, and a repaint never loses it.

#include <functional>

#include <QWidget>

#include "vesk/platform/qt/raster_canvas.h"
#include "vesk/platform/ui/canvas_window.h"

namespace vesk::platform {

class CanvasWidget : public QWidget, public ui::CanvasWindow {
public:
    // Windows virtual-key codes of the keys a view handles.
    static constexpr int kVkReturn = 13;
    static constexpr int kVkEscape = 27;

    CanvasWidget(int width, int height, ColorRef background, QWidget* parent = nullptr);

    // platform::View.
    void Enable(bool enable) override;
    Rect ClientRect() const override;
    Canvas* GetCanvas() override { return &canvas_; }
    // ui::CanvasWindow.
    Canvas& NewDeviceContext() override;
    void Invalidate() override { update(); }
    std::unique_ptr<ui::Picture> Snapshot() const override;

    QtRasterCanvas& Raster() { return canvas_; }
    ColorRef Background() const { return background_; }

    // A key pressed while the view has the focus, as a virtual-key code.
    void SetKeyHandler(std::function<void(int virtualKey)> handler) { keyHandler_ = std::move(handler); }
    void SetMouseHandler(std::function<void(int x, int y)> leftButtonDown) { mouseHandler_ = std::move(leftButtonDown); }
    // Told after every size change.
    void SetResizeHandler(std::function<void()> handler) { resizeHandler_ = std::move(handler); }

    QSize sizeHint() const override { return initialSize_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QtRasterCanvas canvas_;
    ColorRef background_;
    QSize initialSize_;
    std::function<void(int)> keyHandler_;
    std::function<void(int, int)> mouseHandler_;
    std::function<void()> resizeHandler_;
};

}  // namespace vesk::platform

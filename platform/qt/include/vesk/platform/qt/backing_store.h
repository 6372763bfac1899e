#pragma once

// The Qt form of a dialog's drawing area: the store paints on a raster
// image it keeps, and the widget of its canvas control shows that image, so
// a chart drawn once stays through every repaint.

#include <QWidget>

#include "vesk/platform/qt/raster_canvas.h"
#include "vesk/platform/ui/canvas_window.h"

namespace vesk::platform {

class QtBackingStore : public ui::BackingStore {
public:
    QtBackingStore(int width, int height, ColorRef background) : canvas_(width, height, background) {}

    Rect ClientRect() const override { return canvas_.ClientRect(); }
    Canvas* GetCanvas() override { return &canvas_; }
    Canvas& NewDeviceContext() override;

    QtRasterCanvas& Raster() { return canvas_; }

private:
    QtRasterCanvas canvas_;
};

// Makes every BackingStore of the program a QtBackingStore.
void InstallQtBackingStores();

// Shows a store at its size; repaints when the store is invalidated. A store
// that is no QtBackingStore shows blank.
class BackingStoreView : public QWidget {
public:
    explicit BackingStoreView(ui::BackingStore& store, QWidget* parent = nullptr);
    ~BackingStoreView() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ui::BackingStore& store_;
};

}  // namespace vesk::platform

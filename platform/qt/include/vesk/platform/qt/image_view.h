#pragma once

// A window without a screen: its client area is a QtRasterCanvas, which a
// headless host saves as a picture when the run is over.

#include <QString>

#include "vesk/platform/canvas.h"
#include "vesk/platform/qt/raster_canvas.h"

namespace vesk::platform {

class QtImageView : public View {
public:
    QtImageView(int width, int height, ColorRef background = MakeRgb(255, 255, 255));

    void Enable(bool enable) override { enabled_ = enable; }
    Rect ClientRect() const override { return canvas_.ClientRect(); }
    Canvas* GetCanvas() override { return &canvas_; }

    bool IsEnabled() const { return enabled_; }
    QtRasterCanvas& Raster() { return canvas_; }
    const QtRasterCanvas& Raster() const { return canvas_; }
    bool SavePng(const QString& path) const { return canvas_.SavePng(path); }

private:
    QtRasterCanvas canvas_;
    bool enabled_ = true;
};

}  // namespace vesk::platform

/*
 * Wraps Qt images as ui::Picture objects: bytes are decoded by QImage, sizes are given in
 * hundredths of a millimetre from the image's own resolution, and drawing works only on a
 * QtRasterCanvas. InstallQtPictureDecoder registers the decoder with the shared picture code.
 */
#include "vesk/platform/qt/picture.h"

#include <QImage>

#include <cmath>
#include <memory>

#include "vesk/platform/qt/raster_canvas.h"
#include "vesk/platform/ui/canvas_window.h"

namespace vesk::platform {

namespace {

// A picture without a resolution of its own is taken at the screen's 96 dpi.
constexpr double kDefaultDotsPerMetre = 96.0 / 0.0254;

// A metre holds 100000 hundredths of a millimetre. For example, 96 pixels with no stored
// resolution, at 96 dpi (about 3779.5 dots per metre), give 96 * 100000 / 3779.5, about 2540.
int Himetric(int pixels, int dotsPerMetre) {
    const double perMetre = dotsPerMetre > 0 ? dotsPerMetre : kDefaultDotsPerMetre;
    return static_cast<int>(std::lround(pixels * 100000.0 / perMetre));
}

class QtPicture : public ui::Picture {
public:
    explicit QtPicture(QImage image) : image_(std::move(image)) {}

    int WidthHimetric() const override { return Himetric(image_.width(), image_.dotsPerMeterX()); }
    int HeightHimetric() const override { return Himetric(image_.height(), image_.dotsPerMeterY()); }

    // Scales the image into the cx by cy box at x, y. Any other canvas kind or an empty box
    // returns false without drawing.
    bool Render(Canvas& canvas, int x, int y, int cx, int cy) const override {
        auto* raster = dynamic_cast<QtRasterCanvas*>(&canvas);
        if (raster == nullptr || cx <= 0 || cy <= 0) return false;
        raster->DrawImage(x, y, cx, cy, image_);
        return true;
    }

private:
    QImage image_;
};

std::unique_ptr<ui::Picture> DecodeWithQt(std::span<const std::byte> bytes) {
    QImage image;
    // A failed decode yields null rather than an empty picture.
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()))) {
        return nullptr;
    }
    return std::make_unique<QtPicture>(std::move(image));
}

}  // namespace

std::unique_ptr<ui::Picture> MakeQtPicture(QImage image) { return std::make_unique<QtPicture>(std::move(image)); }

void InstallQtPictureDecoder() { ui::InstallPictureDecoder(&DecodeWithQt); }

}  // namespace vesk::platform

#pragma once

// A canvas that paints with QPainter on an image it keeps for its whole life,
// so drawing made outside any paint handler stays until the next repaint or
// a save. Needs a QGuiApplication for its text.
//
// One painter stays open on the image from the first primitive of a drawing
// pass until the image is read (Image(), a save, a resize): opening a
// painter costs more than most primitives, and a monitor draws over a
// hundred of them a day. Every primitive sets the painter state it uses, so
// the pixels are those of a painter opened for each. Solid fills and
// one-pixel solid lines along a row or a column, most of a monitor's day,
// are written into the image directly, pixel for pixel as the painter draws
// them; pens are made once and kept. Fonts are resolved once, and text drawn
// on one colour keeps the pixels the painter gave it, to be copied when the
// same text in the same font and colours is drawn on that colour again (a
// monitor's day counter comes back every year).

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "vesk/platform/canvas.h"

namespace vesk::platform {

class QtRasterCanvas : public Canvas {
public:
    // The image starts filled with `background`.
    QtRasterCanvas(int width, int height, ColorRef background = MakeRgb(255, 255, 255));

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
    Rect ClientRect() const override;
    int GetDeviceCaps(int index) const override;

    // Ends the drawing pass, so everything drawn so far is in the image.
    const QImage& Image() const;

    // Makes the image at least width x height, keeping what was drawn and
    // filling the new parts with `background`. It never shrinks, so a
    // window made smaller and larger again keeps its drawing.
    void Grow(int width, int height, ColorRef background);
    // Draws `picture` scaled into the device rectangle; pictures are not
    // mapped through the logical coordinates.
    void DrawImage(int x, int y, int cx, int cy, const QImage& picture);
    // The resolution the device caps report: the screen's 96 dots an inch,
    // or a printed page's.
    void SetDotsPerInch(int dpi) { dpi_ = dpi > 0 ? dpi : 96; }

    // Writes the image as PNG to a host path; false when it cannot be written.
    bool SavePng(const QString& path) const;

    // The installed family a font resolves to: its face, else its fallback
    // face, else the application's default family.
    static QString ResolveFamily(const Font& font);

    // Pixel height of the default font (a font of height 0).
    static constexpr int kDefaultFontPixels = 13;

private:
    // What a primitive's pen is made of, in device pixels.
    struct PenKey {
        ColorRef color = 0;
        int style = kPsSolid;
        int width = 1;
        Qt::PenCapStyle cap = Qt::SquareCap;
        Qt::PenJoinStyle join = Qt::BevelJoin;
        friend bool operator==(const PenKey&, const PenKey&) = default;
    };
    static constexpr std::size_t kKeptPens = 64;
    // A fill's pixels, its edges inside the image and included.
    struct PendingFill {
        int left, top, right, bottom;
        QRgb pixel;
        bool due;  // to be written now
        bool Covers(const PendingFill& o) const {
            return left <= o.left && o.right <= right && top <= o.top && o.bottom <= bottom;
        }
        bool Meets(const PendingFill& o) const {
            return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
        }
        void Extend(const PendingFill& o) {
            left = std::min(left, o.left);
            top = std::min(top, o.top);
            right = std::max(right, o.right);
            bottom = std::max(bottom, o.bottom);
        }
    };
    // A fill this large waits, and drops the pending fills it covers.
    static constexpr qint64 kCoveringArea = 4096;
    static constexpr std::size_t kMaxPending = 1024;

    int DevicePenWidth(int width) const;
    // Gives the painter the pen `key` describes, unless it has it already.
    void UsePen(QPainter& painter, const PenKey& key);
    // Stores `color` in every pixel of the device rectangle inside the
    // image, when the image is next read or the painter draws over it.
    void FillPixels(const QRect& rect, ColorRef color);
    void WriteFill(const PendingFill& fill) const;
    void RecomputePendingBounds() const;
    void WritePendingFills(bool all) const;
    void WritePending() const;
    void WritePendingWithin(const QRect& box);
    int DeviceFontPixels(int height) const;

    // The state's font as the painter gets it, with the metrics text is
    // placed by: resolved once for each face, height and weight.
    struct ResolvedFont {
        std::string face, fallbackFace;
        int height = 0, weight = 0, pixels = 0;
        QFont font;
        int ascent = 0, descent = 0, lineHeight = 0;
    };
    static constexpr std::size_t kKeptFonts = 32;
    std::size_t ResolveFont();
    int Advance(std::size_t font, std::string_view text);
    // The pixels of `text` drawn on one colour, around its ink; `usable` is
    // false when the painter's pixels reached past the box kept.
    struct TextPicture {
        bool usable = false;
        QRect box;  // from the drawing origin on the baseline
        std::vector<QRgb> pixels;
    };
    using TextKey = std::tuple<std::size_t, ColorRef, QRgb, std::string>;
    static constexpr std::size_t kKeptTexts = 2048;
    // Copies the kept picture of `text` to the origin (x, baseline) when the
    // image under its box is all one colour. False when the painter must
    // draw it.
    bool CopyKeptText(std::size_t font, std::string_view text, int x, int baseline);
    const TextPicture& KeptText(std::size_t font, std::string_view text, QRgb background, const QRect& box);
    // The pass's painter, opened on the image if it is not yet.
    QPainter& Painter();
    void EndPass() const;

    // Written by the pending fills when it is read.
    mutable QImage image_;
    mutable std::vector<PendingFill> pending_;
    // Holds every pending fill, when there are any; a smaller fill inside
    // it waits too.
    mutable PendingFill pendingBounds_{};
    // Declared after the image, so it ends before the image goes.
    mutable QPainter painter_;
    // The pen the open painter holds, when it is one of ours.
    std::optional<PenKey> appliedPen_;
    std::vector<std::pair<PenKey, QPen>> pens_;
    std::vector<ResolvedFont> fonts_;
    std::map<std::pair<std::size_t, std::string>, int> advances_;
    std::map<std::pair<std::size_t, std::string>, QRect> inkBoxes_;
    std::map<TextKey, TextPicture> texts_;
    CanvasState state_;
    int dpi_ = 96;
};

}  // namespace vesk::platform

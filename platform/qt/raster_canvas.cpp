#include "vesk/platform/qt/raster_canvas.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QPolygon>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "vector_state.h"

namespace vesk::platform {

namespace {

QColor ToQColor(ColorRef c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

Qt::PenStyle ToQtStyle(int style) {
    switch (style) {
        case kPsDash: return Qt::DashLine;
        case kPsDot: return Qt::DotLine;
        case kPsDashDot: return Qt::DashDotLine;
        case kPsDashDotDot: return Qt::DashDotDotLine;
        case kPsNull: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

// The raster engine works in fixed point; coordinates far outside the image
// (a value the caller could not scale onto the screen) are kept well inside
// its range. Within it, drawing is unchanged.
constexpr int kCoordinateLimit = 1 << 22;

int Limit(int v) { return std::clamp(v, -kCoordinateLimit, kCoordinateLimit); }

QPoint ToQPoint(Point p) { return {Limit(p.x), Limit(p.y)}; }

// The device rectangle between two mapped corners, as GDI fills it: the
// left and top edges inside, the right and bottom ones outside.
QRect DeviceRect(Point a, Point b) {
    const int left = Limit(std::min(a.x, b.x));
    const int right = Limit(std::max(a.x, b.x));
    const int top = Limit(std::min(a.y, b.y));
    const int bottom = Limit(std::max(a.y, b.y));
    return QRect(left, top, right - left, bottom - top);
}

// A canvas image in memory of its own, asked for in large pages where the
// system gives them on request: a monitor's image is a few megabytes, and
// on a virtual machine the first touch of each small page of it cost more
// than the rest of the canvas's set-up.
QImage CanvasImage(int width, int height) {
#ifdef __linux__
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const qsizetype stride = static_cast<qsizetype>(width) * 4;
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(height);
    if (bytes >= kLargePage) {
        const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
        void* memory = nullptr;
        if (::posix_memalign(&memory, kLargePage, rounded) == 0) {
            ::madvise(memory, rounded, MADV_HUGEPAGE);
            QImage image(static_cast<uchar*>(memory), width, height, stride, QImage::Format_RGB32, std::free, memory);
            if (!image.isNull()) return image;
            std::free(memory);
        }
    }
#endif
    return QImage(width, height, QImage::Format_RGB32);
}

QPolygon DevicePolygon(const CanvasState& state, std::span<const Point> points) {
    QPolygon polygon;
    polygon.reserve(static_cast<int>(points.size()));
    for (const Point& p : points) polygon.append(ToQPoint(state.LogicalToDevice(p)));
    return polygon;
}

}  // namespace

QtRasterCanvas::QtRasterCanvas(int width, int height, ColorRef background)
    : image_(CanvasImage(std::max(width, 1), std::max(height, 1))) {
    const UpperVectorStateGuard clean;
    image_.fill(ToQColor(background));
}

QPainter& QtRasterCanvas::Painter() {
    if (!painter_.isActive()) {
        painter_.begin(&image_);
        appliedPen_.reset();
    }
    return painter_;
}

void QtRasterCanvas::EndPass() const {
    if (painter_.isActive()) painter_.end();
}

void QtRasterCanvas::UsePen(QPainter& painter, const PenKey& key) {
    if (appliedPen_ == key) return;
    auto kept = std::find_if(pens_.begin(), pens_.end(), [&](const auto& entry) { return entry.first == key; });
    if (kept == pens_.end()) {
        // A monitor cycles through a couple of dozen pens a day; more than
        // that is some other drawing, and the cache starts again.
        if (pens_.size() >= kKeptPens) pens_.clear();
        QPen pen(ToQColor(key.color));
        pen.setStyle(ToQtStyle(key.style));
        pen.setWidth(key.width);
        pen.setCapStyle(key.cap);
        pen.setJoinStyle(key.join);
        pens_.emplace_back(key, pen);
        kept = pens_.end() - 1;
    }
    painter.setPen(kept->second);
    appliedPen_ = key;
}

// An opaque fill of whole pixels on an image without clip, transform or
// alpha is the colour stored in every pixel of the rectangle: the painter's
// fill gives exactly these pixels. A large fill is kept pending, and so is
// every fill inside the pending ones' bounds: a later large fill that
// covers them makes them unnecessary. A monitor clears and redraws its
// profile panel every day, and the screen shows it every thirtieth of a
// second at most. Everything else is written at once.
void QtRasterCanvas::FillPixels(const QRect& rect, ColorRef color) {
    const QRect area = rect.intersected(image_.rect());
    if (area.isEmpty()) return;
    const PendingFill fill{area.left(), area.top(), area.right(), area.bottom(),
                           qRgb(RedOf(color), GreenOf(color), BlueOf(color)), false};
    const bool large = static_cast<qint64>(area.width()) * area.height() >= kCoveringArea;
    if (large) {
        std::erase_if(pending_, [&](const PendingFill& earlier) { return fill.Covers(earlier); });
        RecomputePendingBounds();
    } else if (pending_.empty() || !pendingBounds_.Covers(fill)) {
        WritePendingWithin(area);
        WriteFill(fill);
        return;
    }
    if (pending_.size() >= kMaxPending) WritePending();
    if (pending_.empty()) {
        pendingBounds_ = fill;
    } else {
        pendingBounds_.Extend(fill);
    }
    pending_.push_back(fill);
}

void QtRasterCanvas::WriteFill(const PendingFill& fill) const {
    // Writing to an image another copy shares would make a copy of it, and
    // an open painter would go on drawing into the old one.
    if (!image_.isDetached()) EndPass();
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    for (int y = fill.top; y <= fill.bottom; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(bits + y * stride) + fill.left;
        std::fill_n(row, fill.right - fill.left + 1, fill.pixel);
    }
}

void QtRasterCanvas::RecomputePendingBounds() const {
    if (pending_.empty()) return;
    pendingBounds_ = pending_.front();
    for (const PendingFill& fill : pending_) pendingBounds_.Extend(fill);
}

// Writes the pending fills marked due (all of them with `all`), in the
// order they came, and keeps the others pending.
void QtRasterCanvas::WritePendingFills(bool all) const {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        const PendingFill fill = pending_[i];
        if (!all && !fill.due) {
            pending_[kept++] = fill;
            continue;
        }
        WriteFill(fill);
    }
    pending_.resize(kept);
    RecomputePendingBounds();
}

void QtRasterCanvas::WritePending() const { WritePendingFills(true); }

// Before the painter draws into `box`, the pending fills it may touch go
// into the image, with every earlier one they overlap, so each pixel gets
// its writes in their order. The others stay pending.
void QtRasterCanvas::WritePendingWithin(const QRect& box) {
    PendingFill reach{box.left(), box.top(), box.right(), box.bottom(), 0, false};
    if (pending_.empty() || !reach.Meets(pendingBounds_)) return;
    bool any = false;
    for (std::size_t i = pending_.size(); i-- > 0;) {
        PendingFill& fill = pending_[i];
        fill.due = reach.Meets(fill);
        if (!fill.due) continue;
        any = true;
        reach.Extend(fill);
    }
    if (any) WritePendingFills(false);
}

const QImage& QtRasterCanvas::Image() const {
    const UpperVectorStateGuard clean;
    WritePending();
    EndPass();
    return image_;
}

void QtRasterCanvas::SetMapMode(int mode) {
    state_.SetMapMode(mode, GetDeviceCaps(kLogPixelsX), GetDeviceCaps(kLogPixelsY));
}
void QtRasterCanvas::SetWindowExt(int cx, int cy) { state_.SetWindowExt({cx, cy}); }
void QtRasterCanvas::SetWindowOrg(int x, int y) { state_.windowOrg = {x, y}; }
void QtRasterCanvas::SetViewportExt(int cx, int cy) { state_.SetViewportExt({cx, cy}); }
void QtRasterCanvas::SetViewportOrg(int x, int y) { state_.viewportOrg = {x, y}; }
void QtRasterCanvas::SetTextColor(ColorRef color) { state_.textColor = color; }
void QtRasterCanvas::SetBkColor(ColorRef color) { state_.bkColor = color; }
void QtRasterCanvas::SetBkMode(int mode) { state_.bkMode = mode; }
void QtRasterCanvas::SetTextAlign(unsigned flags) { state_.textAlign = flags; }
void QtRasterCanvas::SelectPen(const Pen& pen) { state_.pen = pen; }
void QtRasterCanvas::SelectBrush(const Brush& brush) { state_.brush = brush; }
void QtRasterCanvas::SelectFont(const Font& font) { state_.font = font; }

// Widths are logical units scaled like x; 0 and 1 are one pixel.
int QtRasterCanvas::DevicePenWidth(int width) const {
    if (width <= 1) return 1;
    const double scale = std::fabs(static_cast<double>(state_.viewportExt.cx) / state_.windowExt.cx);
    return std::max(1, static_cast<int>(std::lround(width * scale)));
}

// A negative height is the character height, a positive one the cell height
// (character plus internal leading), both logical units scaled like y.
int QtRasterCanvas::DeviceFontPixels(int height) const {
    if (height == 0) return kDefaultFontPixels;
    const double scale = std::fabs(static_cast<double>(state_.viewportExt.cy) / state_.windowExt.cy);
    return std::max(1, static_cast<int>(std::lround(std::abs(height) * scale)));
}

QString QtRasterCanvas::ResolveFamily(const Font& font) {
    for (const std::string* face : {&font.face, &font.fallbackFace}) {
        if (face->empty()) continue;
        const QString family = QString::fromStdString(*face);
        if (QFontDatabase::hasFamily(family)) return family;
    }
    return QGuiApplication::font().family();
}

void QtRasterCanvas::MoveTo(int x, int y) { state_.position = {x, y}; }

void QtRasterCanvas::LineTo(int x, int y) {
    const Point from = state_.LogicalToDevice(state_.position);
    const Point to = state_.LogicalToDevice({x, y});
    state_.position = {x, y};
    if (state_.pen.style == kPsNull) return;

    const int width = DevicePenWidth(state_.pen.width);
    if (width == 1 && ToQtStyle(state_.pen.style) == Qt::SolidLine && (from.x == to.x || from.y == to.y)) {
        // A one-pixel solid line along a row or a column covers the pixels
        // from its lower end up to, not including, its higher end, whichever
        // way it runs; a line of no length covers its point. These are the
        // pixels the painter's one-pixel pen gives, written directly.
        const QPoint a = ToQPoint(from);
        const QPoint b = ToQPoint(to);
        const int left = std::min(a.x(), b.x());
        const int top = std::min(a.y(), b.y());
        const int length = std::max(1, std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
        FillPixels(a.x() == b.x() ? QRect(left, top, 1, length) : QRect(left, top, length, 1), state_.pen.color);
        return;
    }
    double x1 = from.x, y1 = from.y, x2 = to.x, y2 = to.y;
    const double margin = width + 2.0;
    if (!ClipSegment(x1, y1, x2, y2, -margin, -margin, image_.width() + margin, image_.height() + margin)) return;

    const QPoint corner(static_cast<int>(std::floor(std::min(x1, x2) - margin)),
                        static_cast<int>(std::floor(std::min(y1, y2) - margin)));
    const QPoint farCorner(static_cast<int>(std::ceil(std::max(x1, x2) + margin)),
                           static_cast<int>(std::ceil(std::max(y1, y2) + margin)));
    WritePendingWithin(QRect(corner, farCorner));
    const UpperVectorStateGuard clean;
    QPainter& painter = Painter();
    // One-pixel lines leave out their last point, as GDI draws them.
    UsePen(painter, {state_.pen.color, state_.pen.style, width, width == 1 ? Qt::FlatCap : Qt::RoundCap});
    painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void QtRasterCanvas::SetPixel(int x, int y, ColorRef color) {
    const Point p = state_.LogicalToDevice({x, y});
    if (image_.valid(p.x, p.y)) FillPixels(QRect(p.x, p.y, 1, 1), color);
}

void QtRasterCanvas::FillSolidRect(int x, int y, int cx, int cy, ColorRef color) {
    const QRect rect = DeviceRect(state_.LogicalToDevice({x, y}), state_.LogicalToDevice({x + cx, y + cy}));
    if (rect.isEmpty()) return;
    FillPixels(rect, color);
}

void QtRasterCanvas::FillRect(const Rect& rect, const Brush& brush) {
    if (brush.hollow) return;
    const QRect device =
        DeviceRect(state_.LogicalToDevice({rect.left, rect.top}), state_.LogicalToDevice({rect.right, rect.bottom}));
    if (device.isEmpty()) return;
    FillPixels(device, brush.color);
}

void QtRasterCanvas::Rectangle(int left, int top, int right, int bottom) {
    const QRect device =
        DeviceRect(state_.LogicalToDevice({left, top}), state_.LogicalToDevice({right, bottom}));
    if (device.width() < 1 || device.height() < 1) return;
    if (!state_.brush.hollow) FillPixels(device.adjusted(0, 0, -1, -1), state_.brush.color);
    if (state_.pen.style != kPsNull) {
        const UpperVectorStateGuard clean;
        WritePending();
        QPainter& painter = Painter();
        UsePen(painter, {state_.pen.color, state_.pen.style, DevicePenWidth(state_.pen.width), Qt::SquareCap,
                         Qt::MiterJoin});
        painter.setBrush(Qt::NoBrush);
        // The outline runs on the rectangle's last row and column inside it.
        painter.drawRect(device.adjusted(0, 0, -1, -1));
    }
}

void QtRasterCanvas::Polygon(std::span<const Point> points) {
    if (points.size() < 2) return;
    const UpperVectorStateGuard clean;
    WritePending();
    QPainter& painter = Painter();
    if (state_.pen.style == kPsNull) {
        painter.setPen(Qt::NoPen);
        appliedPen_.reset();
    } else {
        UsePen(painter, {state_.pen.color, state_.pen.style, DevicePenWidth(state_.pen.width)});
    }
    if (state_.brush.hollow) {
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setBrush(ToQColor(state_.brush.color));
    }
    // Alternate filling, the device context's default.
    painter.drawPolygon(DevicePolygon(state_, points), Qt::OddEvenFill);
}

void QtRasterCanvas::Polyline(std::span<const Point> points) {
    if (points.size() < 2 || state_.pen.style == kPsNull) return;
    const UpperVectorStateGuard clean;
    WritePending();
    QPainter& painter = Painter();
    const int width = DevicePenWidth(state_.pen.width);
    UsePen(painter, {state_.pen.color, state_.pen.style, width, width == 1 ? Qt::FlatCap : Qt::RoundCap});
    painter.drawPolyline(DevicePolygon(state_, points));
}

std::size_t QtRasterCanvas::ResolveFont() {
    const Font& f = state_.font;
    const int pixels = DeviceFontPixels(f.height);
    const int weight = f.weight <= 0 ? kFwNormal : std::clamp(f.weight, 1, 1000);
    for (std::size_t i = 0; i < fonts_.size(); ++i) {
        const ResolvedFont& r = fonts_[i];
        if (r.pixels == pixels && r.height == f.height && r.weight == weight && r.face == f.face &&
            r.fallbackFace == f.fallbackFace) {
            return i;
        }
    }
    if (fonts_.size() >= kKeptFonts) {
        // Everything kept names its font by place.
        fonts_.clear();
        advances_.clear();
        inkBoxes_.clear();
        texts_.clear();
    }
    QFont font(ResolveFamily(f));
    font.setPixelSize(pixels);
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (f.height > 0) {
        // A cell height: shrink until the font's whole height fits it.
        const QFontMetrics cell(font);
        if (cell.height() > pixels) font.setPixelSize(std::max(1, pixels * pixels / cell.height()));
    }
    const QFontMetrics metrics(font);
    fonts_.push_back({f.face, f.fallbackFace, f.height, weight, pixels, font, metrics.ascent(), metrics.descent(),
                      metrics.height()});
    return fonts_.size() - 1;
}

namespace {
QString ToQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

int QtRasterCanvas::Advance(std::size_t font, std::string_view text) {
    std::pair<std::size_t, std::string> key(font, text);
    if (const auto kept = advances_.find(key); kept != advances_.end()) return kept->second;
    if (advances_.size() >= kKeptTexts) advances_.clear();
    const int width = QFontMetrics(fonts_[font].font).horizontalAdvance(ToQString(text));
    advances_.emplace(std::move(key), width);
    return width;
}

const QtRasterCanvas::TextPicture& QtRasterCanvas::KeptText(std::size_t font, std::string_view text,
                                                           QRgb background, const QRect& box) {
    TextKey key(font, state_.textColor, background, std::string(text));
    if (const auto kept = texts_.find(key); kept != texts_.end()) return kept->second;
    if (texts_.size() >= kKeptTexts) texts_.clear();

    // Drawn as the pass's painter draws it, on a scratch image of the one
    // colour reaching well past the box; only a picture whose every changed
    // pixel lies in the box is copied later.
    constexpr int kMargin = 8;
    QImage scratch(box.width() + 2 * kMargin, box.height() + 2 * kMargin, QImage::Format_RGB32);
    scratch.fill(background);
    {
        QPainter painter(&scratch);
        painter.setFont(fonts_[font].font);
        QPen pen(ToQColor(state_.textColor));
        pen.setWidth(1);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::BevelJoin);
        painter.setPen(pen);
        painter.drawText(QPoint(kMargin - box.left(), kMargin - box.top()), ToQString(text));
    }
    TextPicture picture;
    picture.box = box;
    picture.usable = true;
    picture.pixels.resize(static_cast<std::size_t>(box.width()) * static_cast<std::size_t>(box.height()));
    const int width = scratch.width();
    const int height = scratch.height();
    const auto plain = [background](const QRgb* from, int count) {
        return std::all_of(from, from + count, [background](QRgb p) { return p == background; });
    };
    for (int y = 0; y < height && picture.usable; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        if (y < kMargin || y >= kMargin + box.height()) {
            picture.usable = plain(row, width);
            continue;
        }
        picture.usable = plain(row, kMargin) && plain(row + kMargin + box.width(), kMargin);
        std::copy_n(row + kMargin, box.width(), picture.pixels.begin() + (y - kMargin) * box.width());
    }
    if (!picture.usable) picture.pixels.clear();
    return texts_.emplace(std::move(key), std::move(picture)).first->second;
}

bool QtRasterCanvas::CopyKeptText(std::size_t font, std::string_view text, int x, int baseline) {
    std::pair<std::size_t, std::string> boxKey(font, text);
    auto ink = inkBoxes_.find(boxKey);
    if (ink == inkBoxes_.end()) {
        if (inkBoxes_.size() >= kKeptTexts) inkBoxes_.clear();
        // A couple of pixels round the glyphs' ink take in their smoothed
        // edges; the picture itself checks that nothing reaches further.
        constexpr int kInkMargin = 2;
        const QRect glyphs = QFontMetrics(fonts_[font].font).boundingRect(ToQString(text));
        ink = inkBoxes_.emplace(std::move(boxKey), glyphs.adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin))
                  .first;
    }
    const QRect relative = ink->second;
    const QRect box = relative.translated(x, baseline);
    if (relative.isEmpty() || !image_.rect().contains(box)) return false;

    const uchar* bits = image_.constBits();
    const qsizetype stride = image_.bytesPerLine();
    const QRgb background = reinterpret_cast<const QRgb*>(bits + box.top() * stride)[box.left()];
    for (int y = box.top(); y <= box.bottom(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(bits + y * stride) + box.left();
        if (std::any_of(row, row + box.width(), [&](QRgb p) { return p != background; })) return false;
    }
    const TextPicture& picture = KeptText(font, text, background, relative);
    if (!picture.usable) return false;
    if (!image_.isDetached()) EndPass();
    uchar* out = image_.bits();
    const QRgb* from = picture.pixels.data();
    for (int y = box.top(); y <= box.bottom(); ++y, from += box.width()) {
        std::copy_n(from, box.width(), reinterpret_cast<QRgb*>(out + y * stride) + box.left());
    }
    return true;
}

void QtRasterCanvas::TextOut(int x, int y, std::string_view text) {
    // Text goes through Qt's font and painting code on every path.
    const UpperVectorStateGuard clean;
    const std::size_t font = ResolveFont();
    const ResolvedFont& resolved = fonts_[font];

    const bool updateCp = (state_.textAlign & kTaUpdateCp) != 0;
    const unsigned horizontal = state_.textAlign & kTaHorizontalMask;
    const bool opaque = state_.bkMode == kOpaque;
    // Left-aligned transparent text that leaves the current position alone
    // needs no advance.
    const bool needsWidth = updateCp || opaque || horizontal == kTaRight || horizontal == kTaCenter;
    const int width = needsWidth ? Advance(font, text) : 0;

    const Point anchor = state_.LogicalToDevice(updateCp ? state_.position : Point{x, y});
    int left = anchor.x;
    switch (horizontal) {
        case kTaRight: left -= width; break;
        case kTaCenter: left -= width / 2; break;
        default: break;
    }
    int baseline = anchor.y;
    switch (state_.textAlign & kTaVerticalMask) {
        case kTaBottom: baseline -= resolved.descent; break;
        case kTaBaseline: break;
        default: baseline += resolved.ascent; break;
    }

    {
        const int top = Limit(baseline - resolved.ascent);
        // Glyphs stay well within a line height of their box; without the
        // advance, the box runs to the image's right edge.
        const int reach = resolved.lineHeight;
        const int boxWidth = needsWidth ? width : std::max(0, image_.width() - Limit(left));
        const QRect box(Limit(left), top, boxWidth, resolved.lineHeight);
        if (opaque) FillPixels(box, state_.bkColor);
        WritePendingWithin(box.adjusted(-reach, -reach, reach, reach));
        if (!CopyKeptText(font, text, left, baseline)) {
            QPainter& painter = Painter();
            painter.setFont(resolved.font);
            UsePen(painter, {state_.textColor, kPsSolid, 1});
            painter.drawText(QPoint(Limit(left), Limit(baseline)), ToQString(text));
        }
    }

    if (updateCp) {
        // Left-aligned text moves the current position to its end, right-aligned to its start.
        if (horizontal != kTaCenter) {
            const int deviceX = horizontal == kTaRight ? left : left + width;
            state_.position.x = state_.DeviceToLogical({deviceX, anchor.y}).x;
        }
    }
}

Rect QtRasterCanvas::ClientRect() const { return {0, 0, image_.width(), image_.height()}; }

int QtRasterCanvas::GetDeviceCaps(int index) const {
    const int dotsPerInch = dpi_;
    switch (index) {
        case kHorzRes: return image_.width();
        case kVertRes: return image_.height();
        case kHorzSize: return static_cast<int>(std::lround(image_.width() * 25.4 / dotsPerInch));
        case kVertSize: return static_cast<int>(std::lround(image_.height() * 25.4 / dotsPerInch));
        case kBitsPixel: return 32;
        case kPlanes: return 1;
        case kLogPixelsX:
        case kLogPixelsY: return dotsPerInch;
        default: return 0;
    }
}

void QtRasterCanvas::Grow(int width, int height, ColorRef background) {
    if (width <= image_.width() && height <= image_.height()) return;
    const UpperVectorStateGuard clean;
    WritePending();
    EndPass();
    QImage grown = CanvasImage(std::max(width, image_.width()), std::max(height, image_.height()));
    grown.fill(ToQColor(background));
    {
        QPainter painter(&grown);
        painter.drawImage(0, 0, image_);
    }
    image_ = std::move(grown);
}

void QtRasterCanvas::DrawImage(int x, int y, int cx, int cy, const QImage& picture) {
    if (cx <= 0 || cy <= 0 || picture.isNull()) return;
    const UpperVectorStateGuard clean;
    // A painter of its own: its smooth scaling must not carry over to the
    // pass's lines and text.
    WritePending();
    EndPass();
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(Limit(x), Limit(y), cx, cy), picture);
}

bool QtRasterCanvas::SavePng(const QString& path) const {
    const UpperVectorStateGuard clean;
    return Image().save(path, "PNG");
}

}  // namespace vesk::platform

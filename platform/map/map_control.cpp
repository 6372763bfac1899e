/*
 * Implements the map control. Geometry and attribute rows come in through shapelib in
 * ShapeFile::Read, or through ShapeFile::Make. A MapLayer pairs that data with a symbol and an
 * optional class-breaks renderer, and MapControl owns the layers and an extent. Point conversions
 * go through Scale and VisibleExtent, which fit the extent asked for into the device area at one
 * scale, so drawing, panning, zoom boxes and identify all agree. Shape i, attribute row i and
 * tracking record i name the same feature throughout.
 */
#include "vesk/map/map_control.h"

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <strings.h>

namespace vesk::map {

namespace {

// A shape file larger than this is refused rather than held in memory.
constexpr long long kMaxPoints = 20'000'000;

// Strips only space characters from both ends, which is how the table pads its values; null or
// all-space text gives "", and "  12 " gives "12".
std::string Trim(const char* text) {
    std::string s = text == nullptr ? "" : text;
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

// The reader reports its own failures, naming the file; shapelib's own
// messages to standard error would only repeat them.
void Quiet(const char*) {}

// Starts from shapelib's default hooks and replaces only the error callback; the result serves
// both the .shp and the .dbf opens.
SAHooks QuietHooks() {
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.Error = &Quiet;
    return hooks;
}

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// Whether p lies on the segment a-b, allowing for the rounding of points
// read from a file.
bool OnSegment(MapPoint p, MapPoint a, MapPoint b) {
    // cross is twice the area of triangle a-b-p, zero when p is on the line through a and b; the
    // tolerance grows with the segment's length, so long edges in large coordinates still match
    // after rounding.
    const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    const double tol = 1e-9 * std::max(1.0, len);
    if (std::fabs(cross) > tol * std::max(1.0, len)) return false;
    // The box test keeps p between the end points rather than anywhere on the extended line.
    return p.x >= std::min(a.x, b.x) - tol && p.x <= std::max(a.x, b.x) + tol &&
           p.y >= std::min(a.y, b.y) - tol && p.y <= std::max(a.y, b.y) + tol;
}

// a and b are promoted to int, so b - a may be negative; for t in [0,1] the result stays between
// them, e.g. Mix(0, 255, 0.5) = lround(127.5) = 128.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, double t) {
    return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
}

int ToDevice(double v) {
    // Points far outside the window still draw as lines running off it.
    constexpr double kLimit = 1e8;
    // Clamping before the conversion keeps a far-off point within int range, since converting an
    // out-of-range double to int is undefined.
    return static_cast<int>(std::lround(std::clamp(v, -kLimit, kLimit)));
}

}  // namespace

// Factor 2 on {0,0,10,4} gives {-5,-2,15,6}: same centre, twice the width and height.
MapRect MapRect::Scaled(double factor) const {
    const MapPoint c = Center();
    const double w = Width() * factor / 2;
    const double h = Height() * factor / 2;
    return {c.x - w, c.y - h, c.x + w, c.y + h};
}

// Callers seed a union from a real first extent rather than a default rectangle, since {0,0,0,0}
// would pull the union towards the origin.
MapRect MapRect::United(const MapRect& o) const {
    return {std::min(left, o.left), std::min(bottom, o.bottom), std::max(right, o.right), std::max(top, o.top)};
}

// A ring runs to the next ring's start, the last ring to the end of points; part must lie in
// 0..PartCount()-1.
std::vector<MapPoint> Shape::Ring(int part) const {
    const int begin = partStart[part];
    const int end = part + 1 < PartCount() ? partStart[part + 1] : static_cast<int>(points.size());
    return {points.begin() + begin, points.begin() + end};
}

bool Shape::Contains(MapPoint p) const {
    // The bounding box rejects most points before any edge is visited.
    if (p.x < bounds.left || p.x > bounds.right || p.y < bounds.bottom || p.y > bounds.top) return false;
    bool inside = false;
    for (int part = 0; part < PartCount(); ++part) {
        const int begin = partStart[part];
        const int end = part + 1 < PartCount() ? partStart[part + 1] : static_cast<int>(points.size());
        // j trails i, so the first edge joins the ring's last point to its first and every ring is
        // closed even when the file does not repeat its start.
        for (int i = begin, j = end - 1; i < end; j = i++) {
            const MapPoint a = points[j];
            const MapPoint b = points[i];
            // A point on any edge counts as inside at once, whatever the crossing parity so far.
            if (OnSegment(p, a, b)) return true;
            // Counts crossings of a ray going right from p; the straddle test ensures a.y != b.y,
            // so the division is defined. All rings toggle one flag, so a point in an outer ring
            // and in one hole ends outside.
            if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
        }
    }
    return inside;
}

std::optional<ShapeFile> ShapeFile::Read(const std::string& base, std::string& error) {
    const std::string shpPath = base + ".shp";
    SAHooks hooks = QuietHooks();
    SHPHandle shp = SHPOpenLL(shpPath.c_str(), "rb", &hooks);
    if (shp == nullptr) {
        error = "Cannot open the shape file " + shpPath;
        return std::nullopt;
    }
    int count = 0;
    int type = 0;
    SHPGetInfo(shp, &count, &type, nullptr, nullptr);
    if (type != SHPT_POLYGON && type != SHPT_POLYGONZ && type != SHPT_POLYGONM) {
        SHPClose(shp);
        error = "The shape file " + shpPath + " holds no polygons (shape type " + std::to_string(type) + ")";
        return std::nullopt;
    }
    ShapeFile file;
    file.path_ = shpPath;
    file.shapes_.reserve(count);
    long long total = 0;
    bool first = true;
    // Every record pushes a Shape, empty for a null or vertex-less record, so shape i still
    // matches attribute row i.
    for (int i = 0; i < count; ++i) {
        SHPObject* object = SHPReadObject(shp, i);
        Shape shape;
        if (object != nullptr && object->nVertices > 0) {
            total += object->nVertices;
            // The limit applies to the running total over all records and is checked before this
            // record's points are copied.
            if (total > kMaxPoints) {
                SHPDestroyObject(object);
                SHPClose(shp);
                error = "The shape file " + shpPath + " holds more than " + std::to_string(kMaxPoints) + " points";
                return std::nullopt;
            }
            // A record without a part list is one ring starting at 0; a part start outside the
            // vertex range is dropped.
            for (int p = 0; p < std::max(object->nParts, 1); ++p) {
                const int start = object->nParts > 0 ? object->panPartStart[p] : 0;
                if (start < 0 || start >= object->nVertices) continue;
                shape.partStart.push_back(start);
            }
            shape.points.reserve(object->nVertices);
            for (int v = 0; v < object->nVertices; ++v) shape.points.push_back({object->padfX[v], object->padfY[v]});
            shape.bounds = {object->dfXMin, object->dfYMin, object->dfXMax, object->dfYMax};
            file.extent_ = first ? shape.bounds : file.extent_.United(shape.bounds);
            first = false;
        }
        if (object != nullptr) SHPDestroyObject(object);
        file.shapes_.push_back(std::move(shape));
    }
    SHPClose(shp);
    // first is still true only when no record had any vertex.
    if (first) {
        error = "The shape file " + shpPath + " holds no polygons";
        return std::nullopt;
    }

    // The attribute table is optional: a map without one still draws.
    const std::string dbfPath = base + ".dbf";
    if (DBFHandle dbf = DBFOpenLL(dbfPath.c_str(), "rb", &hooks); dbf != nullptr) {
        const int fields = DBFGetFieldCount(dbf);
        for (int f = 0; f < fields; ++f) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            DBFGetFieldInfo(dbf, f, name, nullptr, nullptr);
            file.fields_.push_back(name);
        }
        // Rows beyond the shape count are not read; a shorter table leaves later records answering
        // "" through Value.
        const int records = std::min(DBFGetRecordCount(dbf), count);
        file.rows_.resize(records);
        for (int r = 0; r < records; ++r) {
            file.rows_[r].reserve(fields);
            for (int f = 0; f < fields; ++f) file.rows_[r].push_back(Trim(DBFReadStringAttribute(dbf, r, f)));
        }
        DBFClose(dbf);
    }
    return file;
}

// Fills in what Read would: a single ring at 0 when partStart is empty, and bounds computed from
// the points, replacing any passed in. Pointless shapes stay, keeping indices aligned with rows,
// but add nothing to the extent, which stays {0,0,0,0} if all are empty.
ShapeFile ShapeFile::Make(std::string path, std::vector<Shape> shapes, std::vector<std::string> fields,
                          std::vector<std::vector<std::string>> rows) {
    ShapeFile file;
    file.path_ = std::move(path);
    bool first = true;
    for (Shape& s : shapes) {
        if (s.points.empty()) continue;
        if (s.partStart.empty()) s.partStart.push_back(0);
        MapRect b{s.points[0].x, s.points[0].y, s.points[0].x, s.points[0].y};
        for (const MapPoint& p : s.points) b = b.United({p.x, p.y, p.x, p.y});
        s.bounds = b;
        file.extent_ = first ? b : file.extent_.United(b);
        first = false;
    }
    file.shapes_ = std::move(shapes);
    file.fields_ = std::move(fields);
    file.rows_ = std::move(rows);
    return file;
}

// The first case-insensitive match wins when names repeat.
int ShapeFile::FieldIndex(const std::string& name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (SameName(fields_[i], name)) return static_cast<int>(i);
    }
    return -1;
}

std::string ShapeFile::Value(int record, const std::string& field) const {
    const int f = FieldIndex(field);
    if (f < 0 || record < 0 || record >= static_cast<int>(rows_.size())) return "";
    const auto& row = rows_[record];
    // A row shorter than the field list yields "" for the missing trailing fields.
    return f < static_cast<int>(row.size()) ? row[f] : "";
}

// Rebuilds colors with one entry per class: two breaks give three classes at t = 0, 0.5 and 1;
// with no breaks the single class takes `from`.
void ClassBreaksRenderer::RampColors(ColorRef from, ColorRef to) {
    const std::size_t classes = breaks.size() + 1;
    colors.clear();
    for (std::size_t i = 0; i < classes; ++i) {
        const double t = classes == 1 ? 0.0 : static_cast<double>(i) / static_cast<double>(classes - 1);
        colors.push_back(platform::MakeRgb(Mix(platform::RedOf(from), platform::RedOf(to), t),
                                           Mix(platform::GreenOf(from), platform::GreenOf(to), t),
                                           Mix(platform::BlueOf(from), platform::BlueOf(to), t)));
    }
}

// Counts the breaks strictly below value, so a value equal to a break stays in the lower class:
// with breaks {10, 20}, 10 gives 0, 15 gives 1 and 25 gives 2.
int ClassBreaksRenderer::ClassOf(double value) const {
    int k = 0;
    while (k < static_cast<int>(breaks.size()) && value > breaks[k]) ++k;
    return k;
}

ColorRef MapLayer::FillOf(int record) const {
    if (!renderer_ || renderer_->colors.empty()) return symbol_.color;
    const std::string text = data_.Value(record, renderer_->field);
    char* end = nullptr;
    // strtod reads the leading number, so "12.5 ha" gives 12.5; text with no leading number leaves
    // end at the start.
    const double value = std::strtod(text.c_str(), &end);
    // A record without a number keeps the layer's own colour.
    if (text.empty() || end == text.c_str() || !std::isfinite(value)) return symbol_.color;
    // The class is capped at the last colour, so a colour list shorter than the classes reuses its
    // last entry for the higher classes.
    const int k = std::min(renderer_->ClassOf(value), static_cast<int>(renderer_->colors.size()) - 1);
    return renderer_->colors[k];
}

std::vector<int> MapLayer::SearchShapes(MapPoint p) const {
    std::vector<int> found;
    const auto& shapes = data_.Shapes();
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (!shapes[i].points.empty() && shapes[i].Contains(p)) found.push_back(static_cast<int>(i));
    }
    return found;
}

MapControl::MapControl(platform::Rect area) : area_(area) {}

MapLayer& MapControl::AddLayer(std::string name, ShapeFile data) {
    const bool first = layers_.empty();
    layers_.push_back(std::make_unique<MapLayer>(std::move(name), std::move(data)));
    // The map opens on everything it holds.
    if (first || extent_.Empty()) extent_ = FullExtent();
    else extent_ = extent_.United(layers_.back()->Data().Extent());
    // Otherwise the current view is widened to take in the new layer rather than reset.
    return *layers_.back();
}

MapLayer* MapControl::FindLayer(const std::string& name) {
    for (auto& layer : layers_) {
        if (SameName(layer->Name(), name)) return layer.get();
    }
    return nullptr;
}

MapRect MapControl::FullExtent() const {
    MapRect r;
    bool first = true;
    for (const auto& layer : layers_) {
        r = first ? layer->Data().Extent() : r.United(layer->Data().Extent());
        first = false;
    }
    return r;
}

void MapControl::SetExtent(const MapRect& extent) {
    // A zoom box of no size would divide by zero: keep the old extent.
    if (extent.Empty()) return;
    extent_ = extent;
}

// Takes the smaller of the two ratios: an area of 400x300 and an extent of 100x50 give min(4, 6) =
// 4. An empty extent or area gives 1, so callers never divide by zero.
double MapControl::Scale() const {
    if (extent_.Empty() || area_.Width() <= 0 || area_.Height() <= 0) return 1.0;
    return std::min(area_.Width() / extent_.Width(), area_.Height() / extent_.Height());
}

// The visible extent is centred on the asked extent with the area's own shape: in that example
// 400/4 by 300/4 gives 100 by 75 map units, so 12.5 extra show above and below.
MapRect MapControl::VisibleExtent() const {
    const double s = Scale();
    const MapPoint c = extent_.Center();
    const double w = area_.Width() / s / 2;
    const double h = area_.Height() / s / 2;
    return {c.x - w, c.y - h, c.x + w, c.y + h};
}

MapPoint MapControl::ToMapPoint(int x, int y) const {
    const MapRect v = VisibleExtent();
    const double s = Scale();
    // Device y grows downwards and map y upwards. With that example and extent {0,0,100,50}, the
    // visible top is 62.5, so device (200,150) maps to (50, 62.5 - 37.5) = (50, 25), the centre.
    return {v.left + (x - area_.left) / s, v.top - (y - area_.top) / s};
}

platform::Point MapControl::FromMapPoint(MapPoint p) const {
    const MapRect v = VisibleExtent();
    const double s = Scale();
    return {ToDevice(area_.left + (p.x - v.left) * s), ToDevice(area_.top + (v.top - p.y) * s)};
}

// Moving the extent against the drag makes the map follow the pointer, and device y is flipped, so
// dragging down raises the extent. The extent's size is kept, so the scale does not change.
void MapControl::Pan(platform::Point from, platform::Point to) {
    const double s = Scale();
    const double dx = (to.x - from.x) / s;
    const double dy = (to.y - from.y) / s;
    extent_ = {extent_.left - dx, extent_.bottom + dy, extent_.right - dx, extent_.top + dy};
}

MapRect MapControl::ToMapRect(platform::Point a, platform::Point b) const {
    const MapPoint p = ToMapPoint(a.x, a.y);
    const MapPoint q = ToMapPoint(b.x, b.y);
    // Normalises the corners, so a box dragged in any direction gives left <= right and bottom <=
    // top; a click without a drag gives an empty rectangle, which SetExtent ignores.
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

void MapControl::DrawShape(platform::Canvas& canvas, const Shape& shape, bool fill) const {
    std::vector<platform::Point> device;
    for (int part = 0; part < shape.PartCount(); ++part) {
        const int begin = shape.partStart[part];
        const int end = part + 1 < shape.PartCount() ? shape.partStart[part + 1] : static_cast<int>(shape.points.size());
        device.clear();
        device.reserve(end - begin);
        // The shoelace sum is taken in map coordinates, pairing the last point with the first; its
        // sign gives the ring's orientation.
        double twiceArea = 0;
        for (int i = begin; i < end; ++i) {
            device.push_back(FromMapPoint(shape.points[i]));
            const MapPoint& a = shape.points[i];
            const MapPoint& b = shape.points[i + 1 < end ? i + 1 : begin];
            twiceArea += a.x * b.y - b.x * a.y;
        }
        // A ring with fewer than two points cannot be drawn.
        if (device.size() < 2) continue;
        // Shape files keep outer rings clockwise (negative area with y up);
        // a hole is only outlined, so the polygon under it shows through
        // when it is drawn later.
        const bool hole = twiceArea > 0;
        if (fill && !hole) {
            canvas.Polygon(device);
        } else {
            canvas.Polyline(device);
        }
    }
}

void MapControl::Draw(platform::Canvas& canvas) const {
    canvas.FillSolidRect(area_.left, area_.top, area_.Width(), area_.Height(), back_);
    const MapRect visible = VisibleExtent();
    for (const auto& layer : layers_) {
        const Symbol& symbol = layer->GetSymbol();
        const bool fill = symbol.style == Symbol::kFilled;
        // A zero outline width selects a null pen, so filled polygons draw without edges.
        canvas.SelectPen(symbol.outlineWidth > 0 ? platform::Pen{platform::kPsSolid, symbol.outlineWidth, symbol.outlineColor}
                                                 : platform::Pen{platform::kPsNull, 0, symbol.outlineColor});
        canvas.SelectBrush(fill ? platform::Brush::Solid(symbol.color) : platform::Brush::Hollow());
        ColorRef current = symbol.color;
        const auto& shapes = layer->Data().Shapes();
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            // Records whose bounding box misses the visible extent are skipped before any point is
            // converted.
            if (shapes[i].points.empty() || !shapes[i].bounds.Intersects(visible)) continue;
            if (fill) {
                const ColorRef c = layer->FillOf(static_cast<int>(i));
                // The brush changes only when the record's colour differs from the last one, so
                // runs of records in one class share a brush.
                if (c != current) {
                    canvas.SelectBrush(platform::Brush::Solid(c));
                    current = c;
                }
            }
            DrawShape(canvas, shapes[i], fill);
        }
    }
    // Selected records are drawn filled in the tracking colour with a one-unit black outline,
    // whatever the layer's own symbol; record numbers outside the layer are skipped.
    if (tracking_.layer != nullptr && !tracking_.records.empty()) {
        canvas.SelectPen(platform::Pen{platform::kPsSolid, 1, platform::MakeRgb(0, 0, 0)});
        canvas.SelectBrush(platform::Brush::Solid(tracking_.color));
        const auto& shapes = tracking_.layer->Data().Shapes();
        for (int r : tracking_.records) {
            if (r >= 0 && r < static_cast<int>(shapes.size())) DrawShape(canvas, shapes[r], true);
        }
    }
    // Called last, so the owner's marks lie above the selection.
    if (afterTracking_) afterTracking_(canvas);
}

}  // namespace vesk::map

#pragma once

// The map control of the windowed programs: shape-file layers drawn on the
// platform canvas, each with a single symbol or a class-breaks renderer, an
// extent that zooms and pans, identify by point in polygon, and a tracking
// layer drawn over everything (the selection). No toolkit: the Qt canvas and
// the recording canvas render it alike.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vesk/platform/canvas.h"

namespace vesk::map {

using platform::ColorRef;

struct MapPoint {
    double x = 0;  // longitude or easting
    double y = 0;  // latitude or northing
    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

// y grows northwards: bottom < top.
struct MapRect {
    double left = 0;
    double bottom = 0;
    double right = 0;
    double top = 0;
    double Width() const { return right - left; }
    double Height() const { return top - bottom; }
    MapPoint Center() const { return {(left + right) / 2, (bottom + top) / 2}; }
    bool Empty() const { return !(right > left) || !(top > bottom); }
    bool Intersects(const MapRect& o) const {
        return left <= o.right && o.left <= right && bottom <= o.top && o.bottom <= top;
    }
    // The rectangle grown (factor > 1) or shrunk about its centre.
    MapRect Scaled(double factor) const;
    MapRect United(const MapRect& o) const;
    friend bool operator==(const MapRect&, const MapRect&) = default;
};

// One polygon record: its rings one after another.
struct Shape {
    std::vector<int> partStart;  // index of each ring's first point
    std::vector<MapPoint> points;
    MapRect bounds;
    int PartCount() const { return static_cast<int>(partStart.size()); }
    // Points of ring `part`.
    std::vector<MapPoint> Ring(int part) const;
    // True when p lies inside the polygon or on one of its rings (even-odd,
    // so holes are outside).
    bool Contains(MapPoint p) const;
};

// A polygon shape file read whole: geometry from .shp/.shx, attributes from
// .dbf. Attribute values are kept as the text the table holds, trimmed.
class ShapeFile {
public:
    // Reads `base` + ".shp" (and ".dbf" beside it). Empty with `error` set
    // (naming the file) when it cannot be read or holds no polygons.
    static std::optional<ShapeFile> Read(const std::string& base, std::string& error);

    const std::string& Path() const { return path_; }
    const std::vector<Shape>& Shapes() const { return shapes_; }
    int RecordCount() const { return static_cast<int>(shapes_.size()); }
    const MapRect& Extent() const { return extent_; }
    const std::vector<std::string>& FieldNames() const { return fields_; }
    // -1 when the table has no such field (names matched without case).
    int FieldIndex(const std::string& name) const;
    // Empty for a field or record that does not exist.
    std::string Value(int record, const std::string& field) const;

    // For tests and generated layers.
    static ShapeFile Make(std::string path, std::vector<Shape> shapes, std::vector<std::string> fields,
                          std::vector<std::vector<std::string>> rows);

private:
    std::string path_;
    std::vector<Shape> shapes_;
    MapRect extent_;
    std::vector<std::string> fields_;
    std::vector<std::vector<std::string>> rows_;
};

struct Symbol {
    enum Style { kFilled = 0, kHollow = 1 };
    int outlineWidth = 1;  // 0: no outline
    ColorRef outlineColor = platform::MakeRgb(0, 0, 0);
    int style = kFilled;
    ColorRef color = platform::MakeRgb(200, 200, 200);
};

// Colours a layer by a numeric field: a value up to breaks[0] takes
// colors[0], up to breaks[i] colors[i], above the last break the last
// colour (breaks.size() + 1 classes).
struct ClassBreaksRenderer {
    std::string field;
    std::vector<double> breaks;
    std::vector<ColorRef> colors;
    // Spreads a linear ramp from `from` to `to` over the classes.
    void RampColors(ColorRef from, ColorRef to);
    int ClassOf(double value) const;
};

class MapLayer {
public:
    MapLayer(std::string name, ShapeFile data) : name_(std::move(name)), data_(std::move(data)) {}
    const std::string& Name() const { return name_; }
    const ShapeFile& Data() const { return data_; }
    Symbol& GetSymbol() { return symbol_; }
    const Symbol& GetSymbol() const { return symbol_; }
    void SetRenderer(std::optional<ClassBreaksRenderer> renderer) { renderer_ = std::move(renderer); }
    const std::optional<ClassBreaksRenderer>& Renderer() const { return renderer_; }
    // The fill of record `record` under the renderer, else the symbol's.
    ColorRef FillOf(int record) const;
    // Records whose polygon holds p, in record order.
    std::vector<int> SearchShapes(MapPoint p) const;

private:
    std::string name_;
    ShapeFile data_;
    Symbol symbol_;
    std::optional<ClassBreaksRenderer> renderer_;
};

// The selection drawn over the layers.
struct TrackingSelection {
    const MapLayer* layer = nullptr;
    std::vector<int> records;
    ColorRef color = platform::MakeRgb(255, 255, 0);
};

class MapControl {
public:
    // The device area the map covers, in the canvas's device units.
    explicit MapControl(platform::Rect area = {0, 0, 400, 300});

    void SetArea(platform::Rect area) { area_ = area; }
    const platform::Rect& Area() const { return area_; }
    void SetBackColor(ColorRef color) { back_ = color; }

    MapLayer& AddLayer(std::string name, ShapeFile data);
    int LayerCount() const { return static_cast<int>(layers_.size()); }
    MapLayer& Layer(int i) { return *layers_[i]; }
    // nullptr when no layer has the name (matched without case).
    MapLayer* FindLayer(const std::string& name);

    // The union of the layers' extents (empty without layers).
    MapRect FullExtent() const;
    // The extent asked for; the map shows it whole, centred, at one scale
    // in both directions, so what is visible may be larger.
    const MapRect& Extent() const { return extent_; }
    void SetExtent(const MapRect& extent);
    MapRect VisibleExtent() const;

    // Device point <-> map point under the current extent.
    MapPoint ToMapPoint(int x, int y) const;
    platform::Point FromMapPoint(MapPoint p) const;

    // Moves the map with the pointer dragged from one device point to another.
    void Pan(platform::Point from, platform::Point to);
    // The extent of the device rectangle between two corners (zoom box).
    MapRect ToMapRect(platform::Point a, platform::Point b) const;

    TrackingSelection& Tracking() { return tracking_; }
    // Runs after the tracking layer is drawn, with the canvas (the event a
    // map's owner draws its own marks in).
    void SetAfterTrackingDraw(std::function<void(platform::Canvas&)> f) { afterTracking_ = std::move(f); }

    // Draws background, layers in order, then the tracking layer, clipped to
    // the visible extent, in device units (text mapping).
    void Draw(platform::Canvas& canvas) const;

private:
    double Scale() const;
    void DrawShape(platform::Canvas& canvas, const Shape& shape, bool fill) const;

    platform::Rect area_;
    ColorRef back_ = platform::MakeRgb(255, 255, 255);
    std::vector<std::unique_ptr<MapLayer>> layers_;
    MapRect extent_;
    TrackingSelection tracking_;
    std::function<void(platform::Canvas&)> afterTracking_;
};

}  // namespace vesk::map

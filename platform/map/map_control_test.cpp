/*
 * Exercises the map control end to end: reading shape files, laying layers into a device window,
 * drawing onto a recording canvas, hit-testing points against rings, converting between map and
 * device coordinates, zooming, panning, class-break colouring and refusing unusable files. Drawing
 * checks read back the ops a RecordingCanvas kept: polygons with their device points, brush
 * selections with their colours, and their order. Three helpers serve every case: one reads a file
 * or fails the test, one finds a record by a field's text, and one builds a small two-square file
 * in memory, so most cases need no data on disk.
 */
#include "vesk/map/map_control.h"

#include <gtest/gtest.h>

#include <shapefil.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "vesk/platform/recording_canvas.h"

namespace vesk::map {
namespace {

using platform::CanvasOpKind;
using platform::Point;
using platform::RecordingCanvas;

// The directory of the sample shape files comes from the build as a macro; each test appends a
// base name without extension, such as "/us_states".
const std::string kData = VESK_MAP_DATA_DIR;

// Records a nonfatal failure carrying the reader's message and returns an empty file, so the test
// runs on and fails at its own checks rather than dereferencing an empty optional.
ShapeFile ReadOrFail(const std::string& base) {
    std::string error;
    auto file = ShapeFile::Read(base, error);
    EXPECT_TRUE(file.has_value()) << error;
    return file ? std::move(*file) : ShapeFile{};
}

// Scans records in order and returns the first whose field's text equals the value, or -1 when
// none does; callers assert the result is not negative before using it.
int RecordOf(const ShapeFile& file, const std::string& field, const std::string& value) {
    for (int r = 0; r < file.RecordCount(); ++r) {
        if (file.Value(r, field) == value) return r;
    }
    return -1;
}

// Two unit squares side by side, the left one with a square hole.
ShapeFile TwoSquares() {
    Shape left;
    // The outer ring runs clockwise and the hole counter-clockwise, each closed by repeating its
    // first point.
    left.points = {{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0},
                   {0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 0.25}};
    // Each entry is the index where a ring begins: points 0 to 4 are the outer ring, 5 to 9 the
    // hole.
    left.partStart = {0, 5};
    Shape right;
    right.points = {{1, 0}, {1, 1}, {2, 1}, {2, 0}, {1, 0}};
    // The VALUE column is picked for the class-break test: 0.004 falls in class 1 and 0.5 lies
    // above the last break, in class 9.
    return ShapeFile::Make("squares", {left, right}, {"NAME", "CODE", "VALUE"},
                           {{"West", "1", "0.004"}, {"East", "2", "0.5"}});
}

TEST(MapControl, DrawsEachStateRingAtTheScaledPointsOfTheShapeFile) {
    MapControl map({0, 0, 600, 400});
    MapLayer& states = map.AddLayer("us_states", ReadOrFail(kData + "/us_states"));
    states.GetSymbol() = {1, platform::MakeRgb(30, 90, 200), Symbol::kFilled, platform::MakeRgb(220, 240, 255)};
    const int colorado = RecordOf(states.Data(), "NAME", "Colorado");
    ASSERT_GE(colorado, 0);
    const Shape& shape = states.Data().Shapes()[colorado];
    // The control keeps the window's aspect ratio, so the visible extent can reach past these
    // bounds along one axis.
    map.SetExtent(shape.bounds);

    RecordingCanvas canvas({0, 0, 600, 400});
    map.Draw(canvas);

    // Colorado's extent fills the width or height; each vertex lands at
    // (x - left) * s, (top - y) * s from the visible extent's corner.
    const MapRect v = map.VisibleExtent();
    // The tighter axis sets the scale: for bounds 7 by 4 units in this 600 by 400 window, 600/7 is
    // about 85.7 and 400/4 is 100, so s is about 85.7 and the width fills.
    const double s = std::min(600 / shape.bounds.Width(), 400 / shape.bounds.Height());
    std::vector<Point> expected;
    for (const MapPoint& p : shape.Ring(0)) {
        // Device y grows downward, so it is measured from the top edge; rounding to the nearest
        // pixel must match what the control emits.
        expected.push_back({static_cast<int>(std::lround((p.x - v.left) * s)), static_cast<int>(std::lround((v.top - p.y) * s))});
    }
    bool found = false;
    // Any recorded polygon may match, since the other states drawn around Colorado come first or
    // after.
    for (const auto& op : canvas.OpsOfKind(CanvasOpKind::Polygon)) found = found || op.points == expected;
    EXPECT_TRUE(found) << "no polygon with Colorado's " << expected.size() << " points";
    // The state's corners touch the window's edges.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    // The least and greatest device coordinates show whether the ring spans the window on some
    // axis.
    for (const Point& p : expected) {
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
    }
    // Because s came from the tighter axis, at least one axis spans its full window, from 0 to 600
    // or from 0 to 400.
    EXPECT_TRUE((minX == 0 && maxX == 600) || (minY == 0 && maxY == 400)) << minX << " " << maxX << " " << minY << " " << maxY;
    // Filled with the symbol's colour, outlined with its pen.
    const auto brushes = canvas.OpsOfKind(CanvasOpKind::SelectBrush);
    ASSERT_FALSE(brushes.empty());
    // The first brush selected is the symbol's fill; the recorded argument holds the colour as an
    // int.
    EXPECT_EQ(brushes.front().args[0], static_cast<int>(platform::MakeRgb(220, 240, 255)));
}

TEST(MapControl, IdentifiesTheCountiesThatHoldAPoint) {
    MapControl map({0, 0, 800, 500});
    MapLayer& counties = map.AddLayer("us_counties", ReadOrFail(kData + "/us_counties"));
    const int denver = RecordOf(counties.Data(), "CNTY_CODE", "8031");
    ASSERT_GE(denver, 0);
    // A vertex taken from the shape itself lies exactly on the boundary, with no rounding in the
    // point.
    const MapPoint vertex = counties.Data().Shapes()[denver].points[3];
    struct Case {
        MapPoint p;
        bool inDenver;
        bool none;
    };
    for (const Case& c : {Case{{-104.99, 39.74}, true, false},  // downtown Denver
                          Case{{-125.0, 35.0}, false, true},    // the Pacific
                          Case{{-98.0, 38.5}, false, false},    // central Kansas
                          Case{vertex, true, false}}) {         // on Denver's boundary
        // Yields the indices of the records whose shapes hold the point; central Kansas must hit
        // some county but not Denver.
        const auto found = counties.SearchShapes(c.p);
        const bool hasDenver = std::find(found.begin(), found.end(), denver) != found.end();
        EXPECT_EQ(hasDenver, c.inDenver) << c.p.x << " " << c.p.y;
        EXPECT_EQ(found.empty(), c.none) << c.p.x << " " << c.p.y;
    }
    EXPECT_EQ(counties.Data().Value(denver, "NAME"), "Denver");
}

TEST(MapControl, IdentifyTreatsEdgesAsInsideAndHolesAsOutside) {
    MapControl map;
    MapLayer& layer = map.AddLayer("squares", TwoSquares());
    struct Case {
        MapPoint p;
        std::vector<int> found;
    };
    // Expected lists show the rules: a point on the hole's edge, (0.25, 0.5), counts as inside the
    // left square; the hole's centre hits nothing; the shared edge x = 1 hits both squares, in
    // ascending order; the far corner (2, 1) hits the right one.
    for (const Case& c : {Case{{0.1, 0.5}, {0}}, Case{{0.5, 0.5}, {}}, Case{{0.25, 0.5}, {0}}, Case{{1.0, 0.5}, {0, 1}},
                          Case{{1.5, 0.2}, {1}}, Case{{2.0, 1.0}, {1}}, Case{{2.01, 0.5}, {}}, Case{{-0.5, 0.5}, {}}}) {
        // Whole vectors are compared, so the order of the returned records matters too.
        EXPECT_EQ(layer.SearchShapes(c.p), c.found) << c.p.x << " " << c.p.y;
    }
}

TEST(MapControl, ZoomsPansAndMapsPointsBothWays) {
    // A 400 by 200 window over the 2 by 1 full extent gives 200 pixels per map unit on both axes.
    MapControl map({0, 0, 400, 200});
    map.AddLayer("squares", TwoSquares());
    EXPECT_EQ(map.Extent(), (MapRect{0, 0, 2, 1}));
    EXPECT_EQ(map.FromMapPoint({0, 1}), (Point{0, 0}));
    EXPECT_EQ(map.FromMapPoint({2, 0}), (Point{400, 200}));
    // Device (100, 50) maps to x = 100/200 = 0.5 and y = 1 - 50/200 = 0.75.
    const MapPoint back = map.ToMapPoint(100, 50);
    EXPECT_DOUBLE_EQ(back.x, 0.5);
    EXPECT_DOUBLE_EQ(back.y, 0.75);

    // Zoom out twice: 2.25 times the extent each way, about the same centre.
    map.SetExtent(map.Extent().Scaled(1.5));
    // Each Scaled(1.5) keeps the centre at (1, 0.5) and widens the extent, so two of them turn the
    // 2 by 1 extent into 4.5 by 2.25.
    map.SetExtent(map.Extent().Scaled(1.5));
    EXPECT_DOUBLE_EQ(map.Extent().Width(), 2 * 2.25);
    EXPECT_DOUBLE_EQ(map.Extent().Height(), 1 * 2.25);
    EXPECT_EQ(map.Extent().Center(), (MapPoint{1, 0.5}));

    // A zoom box from two device corners, then the full map again.
    map.SetExtent(map.FullExtent());
    // The corners may come in any order: (200, 100) maps to (1, 0.5) and (0, 0) to (0, 1), a box
    // over x 0 to 1 and y 0.5 to 1.
    map.SetExtent(map.ToMapRect({200, 100}, {0, 0}));
    EXPECT_EQ(map.Extent(), (MapRect{0, 0.5, 1, 1}));
    map.SetExtent(map.ToMapRect({5, 5}, {5, 5}));  // a box of no size changes nothing
    EXPECT_EQ(map.Extent(), (MapRect{0, 0.5, 1, 1}));

    // Dragging the map right by 100 pixels shows what lay left of it.
    map.SetExtent(map.FullExtent());
    // A drag of 100 pixels is 0.5 map units at 200 pixels per unit, so x now runs from -0.5 to
    // 1.5.
    map.Pan({200, 100}, {300, 100});
    EXPECT_EQ(map.Extent(), (MapRect{-0.5, 0, 1.5, 1}));
    EXPECT_EQ(map.FromMapPoint({0, 1}), (Point{100, 0}));
}

TEST(MapControl, ClassBreaksColourEachRecordByItsField) {
    // Nine breaks give ten classes: values up to the first break are class 0 and values above the
    // last are class 9.
    ClassBreaksRenderer r{"VALUE", {0, 0.005, 0.01, 0.015, 0.02, 0.025, 0.03, 0.035, 0.04}, {}};
    r.RampColors(platform::MakeRgb(155, 255, 100), platform::MakeRgb(50, 0, 255));
    ASSERT_EQ(r.colors.size(), 10u);
    EXPECT_EQ(r.colors.front(), platform::MakeRgb(155, 255, 100));
    EXPECT_EQ(r.colors.back(), platform::MakeRgb(50, 0, 255));
    // A value equal to a break falls in the class below it: 0.005 is class 1, while 0.0051 is
    // class 2.
    for (auto [value, k] : std::vector<std::pair<double, int>>{{-1, 0}, {0, 0}, {0.004, 1}, {0.005, 1}, {0.0051, 2}, {0.04, 8}, {7, 9}}) {
        EXPECT_EQ(r.ClassOf(value), k) << value;
    }
    MapControl map;
    MapLayer& layer = map.AddLayer("squares", TwoSquares());
    layer.GetSymbol().color = platform::MakeRgb(1, 2, 3);
    // With no renderer set, a record's fill is the symbol's colour.
    EXPECT_EQ(layer.FillOf(0), platform::MakeRgb(1, 2, 3));
    layer.SetRenderer(r);
    // Record 0's VALUE 0.004 lies between breaks 0 and 0.005, so it takes colour 1.
    EXPECT_EQ(layer.FillOf(0), r.colors[1]);
    EXPECT_EQ(layer.FillOf(1), r.colors[9]);

    // The fills reach the canvas, and the hole is outlined only.
    RecordingCanvas canvas({0, 0, 400, 300});
    map.Draw(canvas);
    // Each shape's outer ring is one filled polygon; the left square's hole is drawn as one
    // polyline.
    EXPECT_EQ(canvas.OpsOfKind(CanvasOpKind::Polygon).size(), 2u);
    EXPECT_EQ(canvas.OpsOfKind(CanvasOpKind::Polyline).size(), 1u);
}

TEST(MapControl, TrackingLayerDrawsTheSelectionLastInItsColour) {
    MapControl map({0, 0, 400, 200});
    MapLayer& layer = map.AddLayer("squares", TwoSquares());
    map.Tracking().layer = &layer;
    // The point (1.5, 0.5) lies only in the right square, so the selection is record 1.
    map.Tracking().records = layer.SearchShapes({1.5, 0.5});
    int after = 0;
    map.SetAfterTrackingDraw([&after](platform::Canvas&) { ++after; });
    RecordingCanvas canvas({0, 0, 400, 200});
    map.Draw(canvas);
    const auto ops = canvas.Ops();
    ASSERT_GE(ops.size(), 2u);
    EXPECT_EQ(ops.back().kind, CanvasOpKind::Polygon);
    // The highlight brush is selected just before the last polygon, so the selection is drawn
    // after every layer.
    EXPECT_EQ(ops[ops.size() - 2].kind, CanvasOpKind::SelectBrush);
    EXPECT_EQ(ops[ops.size() - 2].args[0], static_cast<int>(platform::MakeRgb(255, 255, 0)));
    // The right square's ring begins at map point (1, 0).
    EXPECT_EQ(ops.back().points.front(), map.FromMapPoint({1, 0}));
    EXPECT_EQ(after, 1);
}

TEST(MapControl, RefusesMissingAndNonPolygonFilesNamingThem) {
    std::string error;
    // A missing file makes the reader fail and name the .shp file it looked for.
    EXPECT_FALSE(ShapeFile::Read(kData + "/no_such_map", error));
    EXPECT_NE(error.find("no_such_map.shp"), std::string::npos) << error;

    const auto dir = std::filesystem::temp_directory_path() / "vesk_map_points";
    std::filesystem::create_directories(dir);
    const std::string base = (dir / "wells").string();
    // Shapelib writes a file of point shapes with one point, which the reader must refuse as not
    // polygons.
    SHPHandle shp = SHPCreate((base + ".shp").c_str(), SHPT_POINT);
    double x = 1, y = 2;
    SHPObject* o = SHPCreateSimpleObject(SHPT_POINT, 1, &x, &y, nullptr);
    // Shape id -1 appends a new shape.
    SHPWriteObject(shp, -1, o);
    SHPDestroyObject(o);
    SHPClose(shp);
    EXPECT_FALSE(ShapeFile::Read(base, error));
    EXPECT_NE(error.find("wells.shp"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vesk::map

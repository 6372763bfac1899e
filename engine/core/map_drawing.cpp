// Region outlines from a regional database's map library, projected from
// longitude and latitude onto the caller's view.

#include "map_drawing.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine_utilities.h"
#include "vesk/platform/canvas.h"
#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

using vesk::platform::ExactSnprintf;

namespace vesk {

namespace {

using platform::Brush;
using platform::Canvas;
using platform::ColorRef;
using platform::MakeRgb;
using platform::Pen;
using platform::Point;
using platform::View;

// Every map path starts with this prefix; the database folder, the library folder and the file
// name follow it.
constexpr const char* kDatabaseRoot = "\\ManureVESK\\";
constexpr int kNameLength = 64;
constexpr int kPathLength = 300;

// One placement row: `code` is the region code looked up, `scale` multiplies the projected
// distances, and `xOffset` and `yOffset` are added to longitude and subtracted from by latitude in
// Project.
struct ScaleEntry {
    int code;
    float scale;
    float xOffset;
    float yOffset;
};

// Province codes 0 (the whole country) to 31, each placed to fill the board.
constexpr ScaleEntry kProvinceScales[] = {
    {0, 1.0f, 138.5f, 55.0f}, {1, 20.0f, 85.47f, 41.19f}, {2, 18.0f, 84.74f, 40.4f}, {3, 5.1f, 90.9f, 42.95f},
    {4, 5.5f, 94.6f, 41.0f}, {5, 2.2f, 105.0f, 54.0f}, {6, 7.1f, 83.1f, 43.75f}, {7, 6.3f, 79.65f, 46.6f},
    {8, 3.3f, 83.5f, 54.15f}, {9, 28.0f, 79.87f, 31.96f}, {10, 7.7f, 85.9f, 35.35f}, {11, 8.1f, 84.25f, 31.4f},
    {12, 6.4f, 88.7f, 35.0f}, {13, 7.1f, 87.15f, 28.55f}, {14, 6.0f, 90.35f, 30.4f}, {15, 8.2f, 85.95f, 38.6f},
    {16, 6.8f, 92.1f, 36.65f}, {17, 7.9f, 92.6f, 33.5f}, {18, 6.2f, 94.65f, 30.4f}, {19, 6.4f, 92.5f, 25.8f},
    {20, 6.2f, 97.9f, 26.7f}, {21, 17.0f, 92.41f, 20.3f}, {22, 4.1f, 105.65f, 34.75f}, {23, 7.4f, 98.6f, 29.45f},
    {24, 4.2f, 107.3f, 29.6f}, {25, 3.1f, 123.65f, 37.05f}, {26, 4.3f, 100.55f, 40.0f}, {27, 3.3f, 111.2f, 43.35f},
    {28, 4.4f, 112.5f, 39.6f}, {29, 8.1f, 98.75f, 39.6f}, {30, 2.2f, 132.55f, 50.0f}, {31, 10.0f, 83.0f, 25.5f},
};
// Taken for a province code in 0..31 that the table lacks; codes outside that range are refused
// before any lookup.
constexpr ScaleEntry kProvinceDefault = {-1, 7.0f, 86.0f, 54.0f};

// State codes (0 is the whole country), each placed to fill the board.
constexpr ScaleEntry kStateScales[] = {
    {0, 1.0f, 143.0f, 58.0f}, {1, 7.1f, 92.1f, 35.25f}, {2, 1.6f, 174.05f, 72.5f}, {4, 5.9f, 118.4f, 37.3f},
    {5, 9.7f, 96.05f, 36.7f}, {6, 3.6f, 132.0f, 42.5f}, {8, 8.5f, 110.05f, 41.2f}, {9, 31.0f, 73.99f, 42.16f},
    {10, 24.0f, 77.0f, 39.87f}, {11, 162.0f, 77.25f, 39.01f}, {12, 5.2f, 91.2f, 31.35f}, {13, 7.4f, 88.4f, 35.25f},
    {15, 10.0f, 161.35f, 22.4f}, {16, 4.8f, 122.1f, 49.35f}, {17, 6.2f, 95.7f, 42.8f}, {18, 8.5f, 90.95f, 42.0f},
    {19, 10.0f, 97.2f, 43.7f}, {20, 8.7f, 102.75f, 40.2f}, {21, 8.6f, 90.25f, 39.3f}, {22, 8.5f, 96.0f, 33.2f},
    {23, 7.7f, 74.05f, 47.75f}, {24, 11.0f, 81.0f, 40.5f}, {25, 18.0f, 73.84f, 43.0f}, {26, 5.1f, 93.95f, 48.65f},
    {27, 5.7f, 100.1f, 49.7f}, {28, 7.1f, 95.3f, 35.25f}, {29, 7.4f, 97.65f, 40.85f}, {30, 5.4f, 117.15f, 49.35f},
    {31, 7.4f, 104.9f, 43.25f}, {32, 4.8f, 125.0f, 42.35f}, {33, 13.0f, 74.56f, 45.44f}, {34, 13.0f, 77.71f, 41.54f},
    {35, 5.9f, 112.55f, 37.3f}, {36, 7.5f, 81.0f, 45.25f}, {37, 7.4f, 85.1f, 36.85f}, {38, 8.7f, 104.75f, 49.2f},
    {39, 9.4f, 86.75f, 42.2f}, {40, 7.6f, 103.75f, 37.25f}, {41, 7.9f, 125.4f, 46.5f}, {42, 11.0f, 81.1f, 42.46f},
    {44, 37.0f, 72.54f, 42.05f}, {45, 10.0f, 84.8f, 35.4f}, {46, 8.4f, 104.85f, 46.1f}, {47, 7.5f, 91.1f, 36.95f},
    {48, 3.1f, 112.45f, 37.05f}, {49, 6.8f, 117.2f, 42.25f}, {50, 14.0f, 75.2f, 45.13f}, {51, 7.6f, 84.5f, 39.75f},
    {53, 8.2f, 125.55f, 49.2f}, {54, 10.0f, 84.0f, 40.8f}, {55, 7.4f, 95.05f, 47.35f}, {56, 8.5f, 112.1f, 45.2f},
};

// Linear search over [first, last), returning the first row with this code or nullptr, so a
// duplicated code would resolve to its earlier row.
const ScaleEntry* FindEntry(const ScaleEntry* first, const ScaleEntry* last, int code) {
    const ScaleEntry* found = std::find_if(first, last, [code](const ScaleEntry& e) { return e.code == code; });
    return found == last ? nullptr : found;
}

RegionPlacement PlacementOf(const ScaleEntry& e) { return {e.scale, e.xOffset, e.yOffset}; }

// A map table is picked by the pair (type, kind); any other pair, except type 0 in ProjectionOf
// and RegionScale, has no placement.
bool IsProvinceTable(int type, int kind) { return type == 1 && kind == 4; }
bool IsStateTable(int type, int kind) { return type == 3 && kind == 2; }
bool IsFixedProjection(int type, int kind) { return type == 1 && kind == 17; }

enum class Projection { kNone, kProvince, kState, kFixed };

// The fixed projection is for single outlines only: county maps have no
// placement for it.
Projection ProjectionOf(int type, int kind, bool singleOutline) {
    // Type 0 uses the province formula whatever its kind, with the placement RegionScale gives for
    // type 0.
    if (type == 0 || IsProvinceTable(type, kind)) return Projection::kProvince;
    if (IsStateTable(type, kind)) return Projection::kState;
    if (singleOutline && IsFixedProjection(type, kind)) return Projection::kFixed;
    return Projection::kNone;
}

Point Project(Projection projection, const RegionPlacement& p, float longitude, float latitude) {
    float x = 0.0f;
    float y = 0.0f;
    switch (projection) {
        case Projection::kProvince:
            x = p.scale * (p.xOffset + longitude - 200.0f) * 13.0f;
            y = (p.yOffset - latitude) * 17.0f * p.scale;
            break;
        case Projection::kState:
            x = (p.xOffset + longitude) * 13.0f * p.scale;
            y = (p.yOffset - latitude) * 17.0f * p.scale;
            break;
        case Projection::kFixed:
            x = (longitude - 120.0f) * 38.0f + 1400.0f;
            y = 50.0f - (latitude - 20.0f) * 38.0f;
            break;
        case Projection::kNone:
            break;
    }
    // Integer device coordinates; a value no screen can hold is pinned
    // rather than converted with undefined behaviour.
    auto whole = [](float v) {
        // A NaN coordinate becomes 0; anything else is clamped to plus or minus 1e9, and the cast
        // then truncates toward zero.
        if (std::isnan(v)) return 0;
        return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f));
    };
    return {whole(x), whole(y)};
}

// Drawing needs both the view and the canvas; the bool conversion is false if either is missing,
// and every drawing entry then returns without touching a file.
struct DrawTarget {
    View* view = nullptr;
    Canvas* canvas = nullptr;
    explicit operator bool() const { return view != nullptr && canvas != nullptr; }
};

// RunControl holds the view and canvas as untyped pointers; they are cast here to the platform
// types, so the caller must have stored those types.
DrawTarget TargetOf(RunControl* runControl) {
    if (runControl == nullptr) return {};
    return {static_cast<View*>(runControl->view), static_cast<Canvas*>(runControl->canvas)};
}

// Logical coordinates of 1500 by 3000 are stretched onto a 1500 by 2990 viewport at the origin;
// the projected points are in these logical units.
void SetUpDevice(Canvas& canvas) {
    canvas.SetMapMode(platform::kMmAnisotropic);
    canvas.SetWindowExt(1500, 3000);
    canvas.SetViewportOrg(0, 0);
    canvas.SetViewportExt(1500, 2990);
}

// The client rectangle is in device units, so its corners are turned into logical units under the
// mapping just set; SetUpDevice must run before this call or the fill would miss part of the area.
void ClearClientArea(const DrawTarget& target) {
    const platform::Rect client = target.view->ClientRect();
    const Point topLeft = target.canvas->DeviceToLogical({client.left, client.top});
    const Point bottomRight = target.canvas->DeviceToLogical({client.right, client.bottom});
    target.canvas->FillRect({topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}, Brush::Solid(MakeRgb(0, 0, 0)));
}

// Reads an outline file: the identifier and point count, then the points.
// Only the first kMaxOutlinePoints are kept.
std::vector<Point> ReadOutline(std::FILE* file, const char* path, Projection projection,
                               const RegionPlacement& placement) {
    // The header holds an identifier that is read to check the format but not used afterwards.
    long identifier = 0;
    int count = 0;
    if (std::fscanf(file, "%ld  %d", &identifier, &count) != 2) {
        InputDataError(file, path, "the first line must hold the outline's identifier and point count");
    }
    if (count < 0) InputDataError(path, "the point count " + std::to_string(count) + " is negative");
    // A count above kMaxOutlinePoints reads only the first kMaxOutlinePoints pairs and leaves the
    // rest unread; a count of 0 gives an empty polygon.
    const int kept = std::min(count, kMaxOutlinePoints);
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(kept));
    for (int i = 1; i <= kept; ++i) {
        float longitude = 0.0f;
        float latitude = 0.0f;
        if (std::fscanf(file, "%f  %f", &longitude, &latitude) != 2) {
            InputDataError(file, path, "point " + std::to_string(i) + " of " + std::to_string(count) +
                                     " is missing or is not a longitude and a latitude");
        }
        points.push_back(Project(projection, placement, longitude, latitude));
    }
    // A value cut short by a failed read still counts as read.
    RequireReadable(file, path);
    return points;
}

// One filled polygon with a white outline; the caller's pen and brush are
// put back afterwards.
void DrawPolygon(Canvas& canvas, const std::vector<Point>& points, ColorRef fill) {
    // Pen and brush are copied before selecting the white pen and the fill, then selected again,
    // so each polygon leaves the canvas as it found it.
    const Pen previousPen = canvas.State().pen;
    const Brush previousBrush = canvas.State().brush;
    canvas.SelectPen(platform::kPsSolid, 1, MakeRgb(250, 250, 250));
    canvas.SelectBrush(fill);
    canvas.Polygon(points);
    canvas.SelectPen(previousPen);
    canvas.SelectBrush(previousBrush);
}

// After the open of `path` failed: the message and the open's reason.
[[noreturn]] void MissingFile(const char* format, const char* path) {
    // errno is saved first because the formatting calls that follow may change it before strerror
    // reads it.
    const int error = errno;
    char text[kPathLength + 32];
    ExactSnprintf(text, sizeof text, format, path);
    platform::FatalExit(std::string(text) + ": " + std::strerror(error));
}

}  // namespace

// Returns false only for a (type, kind) pair with no table, leaving `placement` unchanged; an
// unknown province or state code ends the run instead.
bool RegionScale(int type, int kind, int code, RegionPlacement& placement) {
    if (type == 0) {
        placement = {4.0f, 109.0f, 30.0f};
        return true;
    }
    if (IsProvinceTable(type, kind)) {
        // Province codes outside 0..31 end the run before the lookup.
        if (code < 0 || code > 31) platform::FatalExit("Wrong province");
        const ScaleEntry* e = FindEntry(std::begin(kProvinceScales), std::end(kProvinceScales), code);
        placement = PlacementOf(e != nullptr ? *e : kProvinceDefault);
        return true;
    }
    if (IsStateTable(type, kind)) {
        // State codes are sparse, so a code missing from the table, such as 3, ends the run with
        // "Wrong state".
        const ScaleEntry* e = FindEntry(std::begin(kStateScales), std::end(kStateScales), code);
        if (e == nullptr) platform::FatalExit("Wrong state");
        placement = PlacementOf(*e);
        return true;
    }
    if (IsFixedProjection(type, kind)) {
        // These values are stored but never reach the projection, whose fixed case uses its own
        // constants.
        placement = {38.0f, 1400.0f, 50.0f};
        return true;
    }
    return false;
}

void DrawRegionOutline(RunControl* runControl, const char* databaseFolder, long identifier, int type, int kind,
                       int code) {
    // Without a view and canvas nothing is opened or drawn, so a run without a window never
    // touches the map library.
    const DrawTarget target = TargetOf(runControl);
    if (!target) return;
    if (databaseFolder == nullptr) databaseFolder = "";
    SetUpDevice(*target.canvas);
    RegionPlacement placement;
    const Projection projection = ProjectionOf(type, kind, true);
    // A pair with no table, or a projection that is not allowed for single outlines, returns
    // silently with nothing drawn.
    if (!RegionScale(type, kind, code, placement) || projection == Projection::kNone) return;

    char name[kNameLength];
    // File names depend on the table: province outlines are "ChinaC" plus the identifier, state
    // outlines the bare identifier, and the fixed projection "C" plus the identifier; for example,
    // state identifier 1234 in folder "db" opens \ManureVESK\Database\db\lib_map\1234.
    if (IsProvinceTable(type, kind)) {
        ExactSnprintf(name, sizeof name, "ChinaC%ld", identifier);
    } else if (IsStateTable(type, kind)) {
        ExactSnprintf(name, sizeof name, "%ld", identifier);
    } else {
        ExactSnprintf(name, sizeof name, "C%ld", identifier);
    }
    char path[kPathLength];
    FormatPath(path, sizeof path, "%sDatabase\\%s\\lib_map\\%s", kDatabaseRoot, databaseFolder, name);
    platform::UniqueFile file = platform::OpenUniqueFile(path, "r");
    if (!file) MissingFile("Can not find file %s", path);
    const std::vector<Point> points = ReadOutline(file.get(), path, projection, placement);
    DrawPolygon(*target.canvas, points, MakeRgb(250, 250, 50));
}

void DrawRegionCounties(RunControl* runControl, const char* databaseFolder, const char* regionName, int type,
                        int kind, int code) {
    const DrawTarget target = TargetOf(runControl);
    if (!target) return;
    if (databaseFolder == nullptr) databaseFolder = "";
    if (regionName == nullptr) regionName = "";
    SetUpDevice(*target.canvas);
    // The area is cleared before the projection is checked, so a (type, kind) pair with no county
    // placement, including the fixed projection, leaves a blank board.
    ClearClientArea(target);
    RegionPlacement placement;
    const Projection projection = ProjectionOf(type, kind, false);
    if (!RegionScale(type, kind, code, placement) || projection == Projection::kNone) return;

    // Province and state regions keep their list in a subfolder named after the region; for
    // example, region "R" in "db" reads \ManureVESK\Database\db\GIS\R\R_5.txt, and any other
    // region reads GIS\R_5.txt.
    const bool ownFolder = IsProvinceTable(type, kind) || IsStateTable(type, kind);
    char listPath[kPathLength];
    if (ownFolder) {
        FormatPath(listPath, sizeof listPath, "%sDatabase\\%s\\GIS\\%s\\%s_5.txt", kDatabaseRoot, databaseFolder,
                   regionName, regionName);
    } else {
        FormatPath(listPath, sizeof listPath, "%sDatabase\\%s\\GIS\\%s_5.txt", kDatabaseRoot, databaseFolder,
                   regionName);
    }
    platform::UniqueFile list = platform::OpenUniqueFile(listPath, "r");
    if (!list) MissingFile("Can not open file %s", listPath);

    int first = 0;
    int county = 0;
    // Each list line is a pair of integers; only the second names the outline file. The loop stops
    // at the first pair that fails to parse, which may be the end of the file, a malformed line or
    // a read error.
    while (std::fscanf(list.get(), "%d %d", &first, &county) == 2) {
        char name[kNameLength];
        if (IsProvinceTable(type, kind)) {
            ExactSnprintf(name, sizeof name, "ChinaC%d", county);
        } else if (IsStateTable(type, kind)) {
            ExactSnprintf(name, sizeof name, "%d", county);
        } else {
            ExactSnprintf(name, sizeof name, "C%d", county);
        }
        char path[kPathLength];
        FormatPath(path, sizeof path, "%sDatabase\\%s\\lib_map\\%s", kDatabaseRoot, databaseFolder, name);
        platform::UniqueFile outline = platform::OpenUniqueFile(path, "r");
        // Any county whose outline file is missing ends the whole drawing with the open's reason,
        // even after earlier counties were drawn.
        if (!outline) MissingFile("Can not open file %s", path);
        const std::vector<Point> points = ReadOutline(outline.get(), path, projection, placement);
        DrawPolygon(*target.canvas, points, MakeRgb(0, 100, 150));
    }
    // A failed read is no end of the list.
    RequireReadable(list.get(), listPath);
}

// The board is set up and cleared here, and DrawRegionCounties then does both again before drawing
// every county.
void DrawRegionMap(RunControl* runControl, const char* databaseFolder, const char* regionName, int type, int kind,
                   int code) {
    const DrawTarget target = TargetOf(runControl);
    if (!target) return;
    SetUpDevice(*target.canvas);
    ClearClientArea(target);
    DrawRegionCounties(runControl, databaseFolder, regionName, type, kind, code);
}

}  // namespace vesk

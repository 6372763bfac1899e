/*
 * Draws county crop-area maps of the United States, an outline layer of the states, and a
 * California county outline map on a platform canvas. Each map sets the canvas mapping and fills
 * the background. It then reads a list of map IDs, turns each outline file's longitude and
 * latitude pairs into canvas points through a siteinput::MapLayout, and draws them. The crop map
 * colours each county polygon from that crop's area table through CropAreaColour and draws
 * DrawStateOutlines on top. Missing tables show a message and return, while a crop index outside 0
 * to kCropCount - 1 ends the program.
 */
#include "vesk/maps/crop_area_maps.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::maps {

namespace {

using platform::MakeRgb;
using siteinput::FormatText;
using siteinput::kVeskRoot;

// One entry per crop index. Each holds a number, the title shown on the map, and the area file
// name under Database\\USA\\Land_cover.
constexpr CropAreaEntry kCrops[kCropCount] = {
    {32834, "All crop", "US_cropland_area_97.txt"},     {32855, "Corn", "US_corn_area_97.txt"},
    {32940, "Winter wheat", "US_winterwheat_area_97.txt"}, {32779, "Spring wheat", "US_springwheat_area_97.txt"},
    {32780, "Oats", "US_oat_area_97.txt"},              {32941, "Barley", "US_barley_area_97.txt"},
    {32782, "Rice", "US_rice_area_97.txt"},             {32783, "Sorghum", "US_sorhgum_area_97.txt"},
    {32784, "Cotton", "US_cotton_area_97.txt"},         {32785, "Soybean", "US_soybean_area_97.txt"},
    {32786, "Potato", "US_potato_area_97.txt"},         {32787, "Beet", "US_beet_area_97.txt"},
    {32788, "Peanut", "US_peanut_area_97.txt"},         {32942, "Vegetable", "US_vegetable_area_97.txt"},
    {32790, "Pineapple", "US_pineapple_area_97.txt"},   {32943, "Sugarcane", "US_sugarcane_area_97.txt"},
    {32792, "Tobacco", "US_tobacco_area_97.txt"},       {32944, "Sunflower", "US_sunflower_area_97.txt"},
    {32945, "Legume hay", "US_legumehay_area_97.txt"},  {32796, "Non-legume hay", "US_nonlegumehay_area_97.txt"},
};

// Drawn under the swatch row, starting at x 250.
constexpr const char* kLegendText =
    "0        0.1        0.2       0.3        0.4        0.5       0.6       0.7        0.8        0.9       1.0  "
    "million ha/county";

// Has no bounds check of its own; both callers validate cropIndex first.
std::string AreaFilePath(int cropIndex) {
    return FormatText("%s\\Database\\USA\\Land_cover\\%s", kVeskRoot, kCrops[cropIndex].areaFile);
}

// Truncates toward zero, then clamps to 0..255: 251.83 gives 251, and -98.26 gives 0.
int Clip(double v) {
    const int i = static_cast<int>(v);  // truncation, as the legend's ramps are defined
    return i > 255 ? 255 : (i < 0 ? 0 : i);
}

// Reads an outline file: "%ld %d" (an ID and a point count), then that many
// longitude and latitude pairs. A count above the point list's capacity is
// refused naming the file; a short file gives the points it holds. False
// when the file is missing or its head cannot be read.
bool ReadOutline(const std::string& path, const siteinput::MapLayout& layout, std::vector<platform::Point>& points) {
    // Cleared first, so a false return leaves the vector empty, and callers can reuse one vector
    // across outlines.
    points.clear();
    platform::UniqueFile f = platform::OpenUniqueFile(path, "r");
    if (!f) return false;
    long id = 0;
    int n = 0;
    if (std::fscanf(f.get(), "%ld %d", &id, &n) != 2) return false;
    // An oversize outline shows one message box per file, and callers skip it as they skip any
    // false return.
    if (n > kMaxMapPoints) {
        platform::MessageBox(FormatText("%s holds %d points; a map outline holds at most %d. It is not drawn.",
                                        platform::ResolvePath(path).string().c_str(), n, kMaxMapPoints));
        return false;
    }
    for (int i = 0; i < n; ++i) {
        float lon = 0, lat = 0;
        // A short or malformed pair ends reading but still returns true with the points read so
        // far. Callers draw only when at least two points came.
        if (std::fscanf(f.get(), "%f %f", &lon, &lat) != 2) break;
        points.push_back(layout.ToMap(lon, lat));
    }
    return true;
}

// The county maps' tables are laid into a drive by a tool of their own; a
// map chosen before that says so and leaves the program running.
std::string MissingTables(const std::string& path) {
    // Only builds the message; the callers show it and return without exiting.
    return FormatText("Can not open file %s: the county map tables are not on this drive. Lay them with "
                      "vesk-lay-maps --drive <this drive> first.",
                      path.c_str());
}

void FillClient(platform::Canvas& canvas, platform::ColorRef color) {
    const platform::Rect r = canvas.ClientRect();
    canvas.FillRect(r, platform::Brush::Solid(color));
}

// The crop's area file read once: the map asks for every county.
std::map<long, float> ReadAreaTable(int cropIndex) {
    // Keyed by county ID. emplace keeps the first area of a repeated ID, matching
    // ReadCountyCropArea, which also stops at the first match. A missing file shows a message and
    // returns an empty map, so every county then gets the colour of area 0.
    std::map<long, float> table;
    const std::string path = AreaFilePath(cropIndex);
    platform::UniqueFile f = platform::OpenUniqueFile(path, "r");
    if (!f) {
        platform::MessageBox(FormatText("Can not open file %s", path.c_str()));
        return table;
    }
    char head[201];
    // The first line is a heading, read into a 201-byte buffer and discarded.
    if (std::fgets(head, sizeof head, f.get()) == nullptr) return table;
    long county = 0;
    float area = 0;
    while (std::fscanf(f.get(), "%ld %f", &county, &area) == 2) table.emplace(county, area);
    return table;
}

}  // namespace

const CropAreaEntry& CropArea(int cropIndex) { return kCrops[cropIndex]; }

// Each channel is a quadratic in the area, clipped to 0..255. At 0 it gives (251, 252, 251). At
// 500000, red is 8e-10 x 2.5e11 - 450 + 251.83 = 1.83, which clips to 1; green comes to 2 and blue
// to 0.
void CropAreaColour(float area, int& red, int& green, int& blue) {
    const double x = area;
    red = Clip(8e-10 * x * x - 0.0009 * x + 251.83);
    green = Clip(-8e-10 * x * x - 0.0001 * x + 252.53);
    blue = Clip(1e-9 * x * x - 0.0012 * x + 251.74);
}

// Opens and scans the area file on every call and returns the first matching county's area. A
// result of 0 comes from a missing record, an unopenable file (after a message box), or a file
// with no heading line.
float ReadCountyCropArea(long countyId, int cropIndex) {
    if (cropIndex < 0 || cropIndex >= kCropCount) {
        platform::FatalExit(FormatText("The selected crop type %d is wrong", cropIndex));
    }
    const std::string path = AreaFilePath(cropIndex);
    platform::UniqueFile f = platform::OpenUniqueFile(path, "r");
    if (!f) {
        platform::MessageBox(FormatText("Can not open file %s", path.c_str()));
        return 0;
    }
    char head[201];
    if (std::fgets(head, sizeof head, f.get()) == nullptr) return 0;
    long county = 0;
    float area = 0;
    while (std::fscanf(f.get(), "%ld %f", &county, &area) == 2) {
        if (county == countyId) return area;
    }
    return 0;
}

void DrawCropAreaMap(platform::Canvas& canvas, int stateCode, int cropIndex) {
    if (cropIndex < 0 || cropIndex >= kCropCount) {
        platform::FatalExit(FormatText("The selected crop type %d is wrong", cropIndex));
    }
    // The mapping is set first, so the background, legend and polygons all use county-map
    // coordinates.
    siteinput::SetCountyMapMapping(canvas);
    const platform::Pen white{platform::kPsSolid, 1, MakeRgb(255, 255, 255)};
    // The saved pen is restored before the state outlines are drawn; the brushes selected per
    // county are not restored.
    const platform::Pen previous = canvas.State().pen;
    canvas.SelectPen(white);
    FillClient(canvas, MakeRgb(200, 200, 200));

    // Eleven 50-wide swatches from x 250 to 800 at y 580-590, sampled at areas 0, 50000, and so on
    // up to 500000.
    for (int i = 0; i <= 10; ++i) {
        int r, g, b;
        CropAreaColour(50000.0f * i, r, g, b);
        canvas.FillRect({250 + 50 * i, 580, 300 + 50 * i, 590}, platform::Brush::Solid(MakeRgb(r, g, b)));
    }
    canvas.SetTextColor(MakeRgb(0, 30, 0));
    canvas.TextOut(250, 600, kLegendText);

    // The face as the map has it names no installed font: the canvas falls
    // back to the face it was meant to be.
    canvas.SelectFont(platform::Font{30, 600, "Courie New", "Courier New"});
    canvas.SetTextColor(MakeRgb(10, 100, 50));
    canvas.TextOut(350, 10, FormatText("%s lands in the U.S.", kCrops[cropIndex].title));

    const std::string idPath = FormatText("%s\\Database\\USA\\Map\\CountyID_MapID.txt", kVeskRoot);
    platform::UniqueFile ids = platform::OpenUniqueFile(idPath, "r");
    if (!ids) {
        platform::MessageBox(MissingTables(idPath));
        return;
    }

    siteinput::MapLayout layout;
    siteinput::SetStateMapLayout(layout, stateCode);
    // The area table is read once instead of calling ReadCountyCropArea per county, which would
    // rescan the file for each county.
    const std::map<long, float> areas = ReadAreaTable(cropIndex);
    std::vector<platform::Point> points;
    long countyId = 0, mapId = 0;
    while (std::fscanf(ids.get(), "%ld %ld", &countyId, &mapId) == 2) {
        // Skips IDs whose thousands part is 2, such as 2013. Counties whose outline cannot be read
        // are skipped too.
        if (countyId / 1000 == 2) continue;
        if (!ReadOutline(FormatText("%s\\Database\\USA\\Map\\%ld", kVeskRoot, mapId), layout, points)) continue;
        const auto it = areas.find(countyId);
        int r, g, b;
        // A county absent from the area table is coloured as area 0.
        CropAreaColour(it == areas.end() ? 0.0f : it->second, r, g, b);
        canvas.SelectBrush(platform::Brush::Solid(MakeRgb(r, g, b)));
        if (points.size() >= 2) canvas.Polygon(points);
    }
    canvas.SelectPen(previous);
    DrawStateOutlines(canvas);
}

void DrawStateOutlines(platform::Canvas& canvas) {
    siteinput::MapLayout layout;
    // Uses the layout of state code 0. Paths are "p-0" followed by i, so i = 7 gives p-07.txt and
    // i = 12 gives p-012.txt. Missing files are skipped, and the black pen stays selected
    // afterwards.
    siteinput::SetStateMapLayout(layout, 0);
    canvas.SelectPen(platform::Pen{platform::kPsSolid, 1, MakeRgb(0, 0, 0)});
    std::vector<platform::Point> points;
    for (int i = 1; i <= 56; ++i) {
        if (!ReadOutline(FormatText("%s\\Database\\USA\\Map\\p-0%d.txt", kVeskRoot, i), layout, points)) continue;
        if (points.size() >= 2) canvas.Polyline(points);
    }
}

void DrawCaliforniaCountyMap(platform::Canvas& canvas, int stateCode) {
    siteinput::SetCountyMapMapping(canvas);
    // The background is filled before the state check, so a refused state still leaves the canvas
    // cleared.
    FillClient(canvas, MakeRgb(100, 150, 180));
    if (stateCode != 6) {
        // Only California has a county map; the region dialog's "-1 0" asks
        // for state 0 and must not end the program.
        platform::MessageBox(FormatText("There is no county map of state %d: only California (6) has one.",
                                        stateCode));
        return;
    }
    const std::string listPath = FormatText("%s\\Database\\California\\GIS\\CA_5.txt", kVeskRoot);
    platform::UniqueFile list = platform::OpenUniqueFile(listPath, "r");
    if (!list) {
        platform::MessageBox(MissingTables(listPath));
        return;
    }
    siteinput::MapLayout layout;
    siteinput::SetStateMapLayout(layout, stateCode);
    canvas.SelectPen(platform::Pen{platform::kPsSolid, 1, MakeRgb(255, 255, 255)});
    char name[256];
    int mapId = 0;
    std::vector<platform::Point> points;
    // %255s keeps the name within its 256-byte buffer. Each listed map ID must have an outline
    // file or the program exits, unlike the crop map, which skips outlines it cannot read.
    while (std::fscanf(list.get(), "%255s %d", name, &mapId) == 2) {
        const std::string path = FormatText("%s\\Database\\California\\lib_map\\%d", kVeskRoot, mapId);
        if (!platform::FileExists(path)) platform::FatalExit(FormatText("Can not open file %s", path.c_str()));
        if (ReadOutline(path, layout, points) && points.size() >= 2) canvas.Polyline(points);
    }
}

}  // namespace vesk::maps

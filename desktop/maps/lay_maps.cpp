/*
 * Turns the us_counties and us_states shape files into the drive's text tables for the crop maps.
 * Each county of the states and DC gets one outline file per outer ring and a county-to-map-ID
 * line. California's counties also get their largest ring under lib_map and a name list. Each
 * state's largest ring becomes p-0<state>.txt, one state's counties become the example region's
 * shape file, and each crop gets an area table from its CROP_nn field. Laying stops at the first
 * failure with error set, leaving earlier files in place; the counts reach laid only on success.
 */
#include "vesk/maps/lay_maps.h"

#include <shapefil.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "vesk/map/map_control.h"
#include "vesk/maps/crop_area_maps.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::maps {

namespace {

using siteinput::FormatText;
using siteinput::kVeskRoot;

// County codes divide by 1000 to their state code, and 6 is the code the California branch tests.
constexpr int kCalifornia = 6;
constexpr const char* kExampleRegionName = "Zazevazed";
// Iowa's 99 counties stand for the example region.
constexpr long kExampleRegionState = 19;

// Shoelace sum over edges from the previous point j to point i: positive for counter-clockwise
// rings, negative for clockwise; kSquare gives -120 - 36 + 119 + 35 = -2, and an empty ring gives
// 0 because the loop never runs.
double TwiceArea(const std::vector<map::MapPoint>& ring) {
    double s = 0;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) s += ring[j].x * ring[i].y - ring[i].x * ring[j].y;
    return s;
}

// Outer rings (clockwise in a shape file) of a shape, largest first.
std::vector<std::vector<map::MapPoint>> OuterRings(const map::Shape& shape) {
    // Rings under three points or with non-negative area, i.e. counter-clockwise holes, are
    // dropped.
    std::vector<std::vector<map::MapPoint>> rings;
    for (int part = 0; part < shape.PartCount(); ++part) {
        auto ring = shape.Ring(part);
        if (ring.size() >= 3 && TwiceArea(ring) < 0) rings.push_back(std::move(ring));
    }
    // Largest first, so callers taking front() get the main land mass; stable_sort keeps the
    // file's order among rings of equal area.
    std::stable_sort(rings.begin(), rings.end(),
                     [](const auto& a, const auto& b) { return std::fabs(TwiceArea(a)) > std::fabs(TwiceArea(b)); });
    return rings;
}

// The header gets the id and the point count capped at kMaxMapPoints, and the body stops at the
// same cap, so a 50001-point ring is written as 50000 points with a matching header.
bool WriteOutline(const std::string& path, const char* head, long id, const std::vector<map::MapPoint>& ring,
                  std::string& error) {
    // A link at the outline's name is replaced; a short write is said.
    platform::ResultFile f = platform::ResultFile::Open(path, platform::ResultFile::Mode::kCreate);
    if (f) {
        std::fprintf(f.get(), head, id, static_cast<int>(std::min<std::size_t>(ring.size(), kMaxMapPoints)));
        std::size_t k = 0;
        for (const map::MapPoint& p : ring) {
            if (k++ == static_cast<std::size_t>(kMaxMapPoints)) break;
            std::fprintf(f.get(), "%.5f %.5f\n", p.x, p.y);
        }
    }
    // Success is decided by Close; otherwise the error names the resolved path and the file's
    // reason.
    if (f.Close()) return true;
    error = "Cannot create file " + platform::ResolvePath(path).string() + ": " + f.Reason();
    return false;
}

// The example region's county map: the counties of one state, with the
// fields the example's map dialog reads (PYNAME, CNTY_CODE, X_COORD,
// Y_COORD).
bool WriteExampleRegion(const map::ShapeFile& counties, std::string& error) {
    const std::string folder = FormatText("%s\\Database\\%s\\lib_Map", kVeskRoot, kExampleRegionName);
    if (!platform::MakeDirectories(folder)) {
        error = "Cannot create the folder " + platform::ResolvePath(folder).string();
        return false;
    }
    const std::string base = (platform::ResolvePath(folder) / kExampleRegionName).string();
    SHPHandle shp = SHPCreate((base + ".shp").c_str(), SHPT_POLYGON);
    DBFHandle dbf = DBFCreate((base + ".dbf").c_str());
    // Whichever of the two handles did open is closed before reporting.
    if (shp == nullptr || dbf == nullptr) {
        if (shp != nullptr) SHPClose(shp);
        if (dbf != nullptr) DBFClose(dbf);
        error = "Cannot create the shape file " + base + ".shp";
        return false;
    }
    // The four fields the example's map dialog reads; CNTY_CODE holds five digits, e.g. 19001.
    DBFAddField(dbf, "PYNAME", FTString, 40, 0);
    DBFAddField(dbf, "CNTY_CODE", FTInteger, 5, 0);
    DBFAddField(dbf, "X_COORD", FTDouble, 11, 5);
    DBFAddField(dbf, "Y_COORD", FTDouble, 11, 5);
    int row = 0;
    for (int r = 0; r < counties.RecordCount(); ++r) {
        const long code = std::strtol(counties.Value(r, "CNTY_CODE").c_str(), nullptr, 10);
        // Only counties whose code divides to state 19 are kept, e.g. 19153 / 1000 = 19.
        if (code / 1000 != kExampleRegionState) continue;
        const map::Shape& shape = counties.Shapes()[r];
        std::vector<double> x, y;
        for (const map::MapPoint& p : shape.points) {
            x.push_back(p.x);
            y.push_back(p.y);
        }
        // The county's parts keep their start offsets, and -1 appends each object as a new record.
        SHPObject* object = SHPCreateObject(SHPT_POLYGON, -1, shape.PartCount(), shape.partStart.data(), nullptr,
                                            static_cast<int>(x.size()), x.data(), y.data(), nullptr, nullptr);
        SHPWriteObject(shp, -1, object);
        SHPDestroyObject(object);
        // row counts only the kept counties, so each table row lines up with the shape record just
        // appended.
        DBFWriteStringAttribute(dbf, row, 0, counties.Value(r, "NAME").c_str());
        DBFWriteIntegerAttribute(dbf, row, 1, static_cast<int>(code));
        DBFWriteDoubleAttribute(dbf, row, 2, std::strtod(counties.Value(r, "X_COORD").c_str(), nullptr));
        DBFWriteDoubleAttribute(dbf, row, 3, std::strtod(counties.Value(r, "Y_COORD").c_str(), nullptr));
        ++row;
    }
    SHPClose(shp);
    DBFClose(dbf);
    return true;
}

}  // namespace

bool LayCountyDatabase(const std::string& shapes, std::string& error, LaidCountyDatabase* laid) {
    LaidCountyDatabase count;
    // Read takes the base path without an extension and sets error itself on failure.
    auto counties = map::ShapeFile::Read(shapes + "/us_counties", error);
    if (!counties) return false;
    auto states = map::ShapeFile::Read(shapes + "/us_states", error);
    if (!states) return false;

    const std::string usMap = FormatText("%s\\Database\\USA\\Map", kVeskRoot);
    const std::string landCover = FormatText("%s\\Database\\USA\\Land_cover", kVeskRoot);
    const std::string caGis = FormatText("%s\\Database\\California\\GIS", kVeskRoot);
    const std::string caMap = FormatText("%s\\Database\\California\\lib_map", kVeskRoot);
    for (const std::string& folder : {usMap, landCover, caGis, caMap}) {
        if (!platform::MakeDirectories(folder)) {
            error = "Cannot create the folder " + platform::ResolvePath(folder).string();
            return false;
        }
    }

    // One map ID per outer ring, so a county of several islands is drawn
    // whole; California's counties get their own list of largest rings.
    std::string idList;
    std::string caList;
    // mapId runs over every county's rings, so the file names 1, 2, 3... are unique across the
    // country; caId counts only California counties that have a ring.
    long mapId = 0;
    int caId = 0;
    for (int r = 0; r < counties->RecordCount(); ++r) {
        const long county = std::strtol(counties->Value(r, "CNTY_CODE").c_str(), nullptr, 10);
        // The crop maps cover the states and DC, as the census of
        // agriculture's county tables do; Puerto Rico and the Virgin
        // Islands would sit on the legend.
        if (county / 1000 > 56) continue;
        const auto rings = OuterRings(counties->Shapes()[r]);
        for (const auto& ring : rings) {
            ++mapId;
            idList += FormatText("%ld %ld\n", county, mapId);
            // The file is named by the map ID, while its header carries the county code.
            if (!WriteOutline(FormatText("%s\\%ld", usMap.c_str(), mapId), "%ld %d\n", county, ring, error)) return false;
            ++count.countyOutlines;
        }
        // Blanks become underscores so that "Los Angeles" stays the single token "Los_Angeles"
        // before its ID in CA_5.txt.
        if (county / 1000 == kCalifornia && !rings.empty()) {
            ++caId;
            std::string name = counties->Value(r, "NAME");
            for (char& c : name) {
                if (c == ' ') c = '_';
            }
            caList += FormatText("%s %d\n", name.c_str(), caId);
            // Only the largest ring is kept, and its header carries the list's ID, not the county
            // code.
            if (!WriteOutline(FormatText("%s\\%d", caMap.c_str(), caId), "%ld %d\n", caId, rings.front(), error)) {
                return false;
            }
            ++count.californiaCounties;
        }
    }
    // Lists are written whole and atomically, unlike the outlines, which are written point by
    // point.
    const auto writeWhole = [&error](const std::string& path, const std::string& text) {
        if (platform::WriteFileAtomically(path, text)) return true;
        error = "Cannot create file " + platform::ResolvePath(path).string();
        return false;
    };
    if (!writeWhole(usMap + "\\CountyID_MapID.txt", idList)) return false;
    if (!writeWhole(caGis + "\\CA_5.txt", caList)) return false;

    for (int r = 0; r < states->RecordCount(); ++r) {
        const long state = std::strtol(states->Value(r, "STATE").c_str(), nullptr, 10);
        const auto rings = OuterRings(states->Shapes()[r]);
        // States with no outer ring or with a code outside 1..56 are skipped.
        if (rings.empty() || state < 1 || state > 56) continue;
        // The 0 in the name is literal: state 6 gives p-06.txt, state 19 gives p-019.txt.
        if (!WriteOutline(FormatText("%s\\p-0%ld.txt", usMap.c_str(), state), "%ld %d\n", state, rings.front(), error)) {
            return false;
        }
        ++count.stateOutlines;
    }

    if (!WriteExampleRegion(*counties, error)) return false;

    for (int k = 0; k < kCropCount; ++k) {
        std::string text = "County_ID  Area_ha  (illustrative values, not census figures)\n";
        const std::string field = FormatText("CROP_%02d", k);
        for (int r = 0; r < counties->RecordCount(); ++r) {
            // The same cut as the outlines, so each table holds one heading and 3142 county lines.
            if (std::strtol(counties->Value(r, "CNTY_CODE").c_str(), nullptr, 10) / 1000 > 56) continue;
            text += FormatText("%s %s\n", counties->Value(r, "CNTY_CODE").c_str(), counties->Value(r, field).c_str());
        }
        // Each table is named by the crop's areaFile, the name ReadCountyCropArea opens.
        if (!writeWhole(landCover + "\\" + CropArea(k).areaFile, text)) return false;
        ++count.cropTables;
    }
    // The two lists and the example region's shape file, index and table.
    count.files = count.countyOutlines + count.stateOutlines + count.californiaCounties + count.cropTables + 2 + 3;
    if (laid != nullptr) *laid = count;
    return true;
}

}  // namespace vesk::maps

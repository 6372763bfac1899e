// Converters from gridded maps (ESRI ASCII grids) to the database's
// single-column files and half-degree maps.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "vesk/globaldb/globe_map.h"
#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/paths.h"

namespace vesk::globaldb {

namespace {

// The whole text of a file; false when it cannot be read.
bool ReadText(const std::string& path, std::string& text) {
    std::ifstream in(platform::ResolvePath(path), std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

// Values after `headerLines` lines, parsed in place.
class ValueStream {
public:
    ValueStream(const std::string& text, int headerLines) : p_(text.c_str()), end_(text.c_str() + text.size()) {
        for (int i = 0; i < headerLines && p_ < end_; ++i) {
            while (p_ < end_ && *p_ != '\n') ++p_;
            if (p_ < end_) ++p_;
        }
    }
    bool Next(float& v) {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
        if (p_ >= end_) return false;
        char* stop = nullptr;
        v = std::strtof(p_, &stop);
        if (stop == p_) return false;
        last_ = std::string_view(p_, static_cast<std::size_t>(stop - p_));
        p_ = stop;
        return true;
    }
    // The text of the value read last.
    std::string Last() const { return std::string(last_); }

private:
    const char* p_;
    const char* end_;
    std::string_view last_;
};

// "nan", "inf" or a value beyond single precision in a grid would reach the
// converted tables as "nan" or "inf": refused naming the grid's row and
// column (from 1 at the north-west corner).
ToolResult NotFinite(const std::string& path, int row, int column, const std::string& text) {
    return ToolResult::Fail(FormatText("%s row %d column %d: %s is not a finite number; nothing was converted.",
                                       path.c_str(), row, column, text.c_str()));
}

}  // namespace

bool ReadHalfDegreeGrid(const std::string& path, std::vector<float>& values, std::string& message) {
    std::string text;
    if (!ReadText(path, text)) {
        message = FormatText("Cannot open %s", path.c_str());
        return false;
    }
    // The header's sizes are not trusted: every half-degree map is read as the world's 360 rows of 720.
    ValueStream in(text, 6);
    values.assign(static_cast<std::size_t>(kGridRows) * kGridCols, 0.0f);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!in.Next(values[i])) {
            message = FormatText("%s holds %zu values of the %d rows by %d columns of a half-degree map.", path.c_str(), i,
                             kGridRows, kGridCols);
            return false;
        }
        if (!std::isfinite(values[i])) {
            message = NotFinite(path, static_cast<int>(i) / kGridCols + 1, static_cast<int>(i) % kGridCols + 1, in.Last())
                          .message;
            return false;
        }
    }
    return true;
}

ToolResult ConvertGridToColumn(const ListConversion& list, const std::string& gridPath, const std::string& columnPath) {
    LineReader in(list.listPath);
    if (!in.IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", list.listPath.c_str()));
    std::vector<float> grid;
    std::string message;
    if (!ReadHalfDegreeGrid(gridPath, grid, message)) {
        // A grid that is there but damaged is refused; only a missing one ends the program.
        if (message.rfind("Cannot open", 0) == 0) return ToolResult::Fatal(message);
        return ToolResult::Fail(message);
    }
    AtomicWriter out(columnPath);
    if (!out.IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", columnPath.c_str()));
    std::string line;
    int n = 0;
    // Every record of the list is converted, or none: a line that is no
    // record (a damaged ID, a word for a coordinate) stops the conversion
    // naming it, rather than ending the list early with a "Done".
    while (in.NextNonBlank(line)) {
        ++n;
        const auto t = Tokens(line);
        int id = 0;
        float lon = 0, lat = 0;
        if (static_cast<int>(t.size()) < list.listFields || !ParseInt(t[0], id) || !ParseFloat(t[1], lon) ||
            !ParseFloat(t[2], lat))
            return ToolResult::Fail(FormatText("%s is not a cell record of %d fields (ID, longitude, latitude, ...); "
                                               "%s is left as it was.",
                                               in.Where().c_str(), list.listFields, columnPath.c_str()));
        if (list.checkSequence && n > 1 && id != n)
            return ToolResult::Fatal(FormatText("Data error at %d in file %s", n, list.listPath.c_str()));
        int row = 0, column = 0;
        // A record that names no cell centre would never be met on the grid.
        if (!CellOf(lon, lat, row, column))
            return ToolResult::Fail(FormatText("%s: cell %d at %.4f %.4f is not the centre of a half-degree cell.",
                                           in.Where().c_str(), id, lon, lat));
        const float v = grid[static_cast<std::size_t>(row) * kGridCols + column];
        out.Printf("%d %f\n", id, v < 0 ? 0.0f : v);
    }
    if (!in.Error().empty()) return ToolResult::Fail(in.Error());
    if (n == 0)
        return ToolResult::Fail(FormatText("%s holds no cell record: nothing was converted and %s is left as it was.",
                                           list.listPath.c_str(), columnPath.c_str()));
    if (!out.Commit()) return ToolResult::Fatal(FormatText("Cannot open %s", columnPath.c_str()));
    return ToolResult::Done("Done");
}

ToolResult ConvertMapToSingleItem(const Database& db) {
    const std::string item = "M_GRPAS_30min";
    return ConvertGridToColumn({GlobePath(db, "GlobeData_1_sources\\GlobeCountryIndex.txt"), 7, false},
                               GlobePath(db, "GlobeData_1_sources\\30Minute_maps\\Manure_30minute\\" + item + ".MAP"),
                               SingleColumnFile(db, item));
}

ToolResult ConvertCropMaps(const Database& db) {
    for (const auto& name : CropMapNames()) {
        ToolResult r = ConvertGridToColumn({GlobePath(db, "CountryListFile.txt"), 5, true},
                                           GlobePath(db, "GlobeData_Stage1\\g_" + name + ".asc"),
                                           SingleColumnFile(db, name));
        if (!r.ok) return r;
    }
    return ToolResult::Done("Done");
}

ToolResult ConvertFertilizerMaps(const Database& db) {
    std::vector<std::string> names = CropMapNames();
    names.push_back("manure");
    names.push_back("normalization");
    const std::string list = GlobePath(db, "GlobeData_1_sources\\GlobeCountryIndex.txt");
    if (!platform::FileExists(list)) return ToolResult::Fatal(FormatText("Cannot open %s", list.c_str()));
    for (const auto& name : names) {
        const std::string grid = GlobePath(db, "GlobeData_1_sources\\FertilizerRate_30minute\\f_" + name + ".asc");
        const std::string column = GlobePath(db, "GIS\\FertColumn_" + name);
        if (!platform::FileExists(grid)) {
            // A missing fertilizer map leaves an empty column file of its name.
            AtomicWriter empty(column);
            if (!empty.Commit()) return ToolResult::Fatal(FormatText("Cannot open %s", column.c_str()));
            continue;
        }
        ToolResult r = ConvertGridToColumn({list, 7, false}, grid, column);
        if (!r.ok) return r;
    }
    return ToolResult::Done("Done");
}

ToolResult FiveMinuteToHalfDegreeMean(const Database& db) {
    const std::string item = "M_GRPAS";
    const std::string path = GlobePath(db, "GlobeData_1_sources\\5minute_maps\\Manure_rate\\" + item + ".MAP");
    std::string text;
    if (!ReadText(path, text)) return ToolResult::Fatal(FormatText("Cannot open %s", path.c_str()));
    // The block averaging covers six fine columns per output column: a row of
    // another width would shift every block after its end.
    const int fine = 6 * db.gridCols;
    std::istringstream header(text);
    std::string key;
    int ncols = 0;
    header >> key >> ncols;
    if (!header || ncols != fine)
        return ToolResult::Fail(FormatText("%s line 1: ncols must be %d for a 5-minute map.", path.c_str(), fine));
    ValueStream in(text, 6);
    AtomicWriter out(GlobePath(db, item + "_30min.MAP"));
    if (!out.IsOpen()) return ToolResult::Fatal(FormatText("Cannot create %s", out.Path().c_str()));
    out.Printf("ncols         %d\nnrows         %d\nxllcorner     -180\nyllcorner     -90\ncellsize      0.5\n"
               "no_data       0\n",
               db.gridCols, db.gridRows);
    std::vector<float> rows(static_cast<std::size_t>(6) * fine);
    for (int r = 0; r < db.gridRows; ++r) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!in.Next(rows[i]))
                return ToolResult::Fail(FormatText("%s ends in the 5-minute row %d.", path.c_str(),
                                                   6 * r + 1 + static_cast<int>(i / fine)));
            if (!std::isfinite(rows[i]))
                return NotFinite(path, 6 * r + 1 + static_cast<int>(i / fine), static_cast<int>(i % fine) + 1, in.Last());
        }
        for (int j = 0; j < db.gridCols; ++j) {
            double sum = 0;
            int count = 0;
            for (int a = 0; a < 6; ++a)
                for (int b = 0; b < 6; ++b) {
                    const float v = rows[static_cast<std::size_t>(a) * fine + 6 * j + b];
                    if (v > 0) sum += v, ++count;
                }
            out.Printf("%9.2f ", count > 0 ? static_cast<float>(sum / count) : 0.0f);
        }
        out.Printf("\n");
    }
    if (!out.Commit()) return ToolResult::Fatal(FormatText("Cannot create %s", out.Path().c_str()));
    return ToolResult::Done("Done");
}

namespace {

// Colour of a source value on the soil map: no data teal, positive values
// from white to red, the others from white to blue.
platform::ColorRef SoilValueColor(float v) {
    if (v <= -9998) return platform::MakeRgb(10, 90, 90);
    const auto level = [](int t) { return static_cast<std::uint8_t>(std::clamp(255 - t, 0, 255)); };
    if (v > 0) {
        const int t = static_cast<int>(std::min(5.0 * v, 1e6));
        return platform::MakeRgb(255, level(t), level(t));
    }
    const int t = static_cast<int>(std::min(-5.0 * v, 1e6));
    return platform::MakeRgb(level(t), level(t), 255);
}

}  // namespace

ToolResult SoilMapToMaxMin(const Database& db, platform::Canvas& dc) {
    PrepareGlobeSurface(dc);
    // The map is far larger than the view: squares wholly outside the
    // drawable area are not sent to the canvas at all.
    const platform::Rect client = dc.ClientRect();
    const platform::Point farCorner = dc.DeviceToLogical({client.right, client.bottom});
    const platform::Point nearCorner = dc.DeviceToLogical({client.left, client.top});
    const auto visible = [&](int x, int y) {
        return x <= farCorner.x && y <= farCorner.y && x + 5 >= nearCorner.x && y + 5 >= nearCorner.y;
    };

    const std::string path = GlobePath(db, "GlobeData_1_sources\\5minute_maps\\Soil_clay_SOC\\GlobeSOC_5min.MAP");
    std::string text;
    if (!ReadText(path, text)) return ToolResult::Fatal(FormatText("Cannot open %s", path.c_str()));
    ValueStream in(text, 0);
    AtomicWriter maxOut(GlobePath(db, "Lib_map\\SOCmax.MAP"));
    if (!maxOut.IsOpen()) return ToolResult::Fatal(FormatText("Cannot create %s", maxOut.Path().c_str()));
    AtomicWriter minOut(GlobePath(db, "Lib_map\\SOCmin.MAP"));
    if (!minOut.IsOpen()) return ToolResult::Fatal(FormatText("Cannot create %s", minOut.Path().c_str()));
    const int fine = 6 * db.gridCols;
    std::vector<float> rows(static_cast<std::size_t>(6) * fine);
    for (int r = 0; r < db.gridRows; ++r) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!in.Next(rows[i]))
                return ToolResult::Fail(FormatText("%s ends in the 5-minute row %d.", path.c_str(),
                                                   6 * r + 1 + static_cast<int>(i / fine)));
            if (!std::isfinite(rows[i]))
                return NotFinite(path, 6 * r + 1 + static_cast<int>(i / fine), static_cast<int>(i % fine) + 1, in.Last());
        }
        // Input rows and columns count from 1 over the whole map.
        for (int a = 0; a < 6; ++a) {
            const int y = 5 * (6 * r + a + 1) + 200;
            for (int c = 0; c < fine; ++c) {
                const int x = 5 * (c + 1) + 50;
                if (visible(x, y))
                    dc.FillSolidRect(x, y, 5, 5, SoilValueColor(rows[static_cast<std::size_t>(a) * fine + c]));
            }
        }
        for (int j = 0; j < db.gridCols; ++j) {
            // Every value counts toward both, the first of the block too: a
            // value that raises the maximum may also be the least one.
            float hi = 0.00001f, lo = 1000.0f;
            for (int a = 0; a < 6; ++a)
                for (int b = 0; b < 6; ++b) {
                    const float v = rows[static_cast<std::size_t>(a) * fine + 6 * j + b];
                    hi = std::max(hi, v);
                    lo = std::min(lo, v);
                }
            if (lo < 0) lo = hi / 2;
            maxOut.Printf("%9.4f ", hi * 0.01f);
            minOut.Printf("%9.4f ", lo * 0.01f);
        }
        maxOut.Printf("\n");
        minOut.Printf("\n");
    }
    if (!maxOut.Commit()) return ToolResult::Fatal(FormatText("Cannot create %s", maxOut.Path().c_str()));
    if (!minOut.Commit()) return ToolResult::Fatal(FormatText("Cannot create %s", minOut.Path().c_str()));
    return ToolResult::Done("");
}

}  // namespace vesk::globaldb

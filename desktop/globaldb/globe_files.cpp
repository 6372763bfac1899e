/*
 * Supplies the shared plumbing for reading and writing the global database's whitespace-separated
 * text tables. Half-degree grid arithmetic converts between cell centres and row/column indices.
 * LineReader hands out length-checked lines with a running line number for messages, Tokens splits
 * them, and ParseInt and ParseFloat accept only whole, finite tokens, which the record parsers
 * combine field by field. AtomicWriter sends output to a side file and replaces the target only on
 * Commit, and WriteCellRow writes the fixed-width layout that ParseCellRow reads back. The path
 * helpers build backslash-joined locations under the database root.
 */
#include "vesk/globaldb/globe_files.h"

#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdlib>

#include "vesk/platform/paths.h"

namespace vesk::globaldb {

const char* ContinentName(int code) {
    static const char* const names[] = {" ", "Africa", "Asia", "Europe", "NorthAmerica", "Oceania", "SouthAmerica"};
    // Entry 0 is a one-blank placeholder so continent codes index the array directly; codes below
    // zero or above kContinentCount get an empty name instead of reading outside the array.
    return code >= 0 && code <= kContinentCount ? names[code] : "";
}

const char* RegionName(int region) {
    // A map drawn before any region was chosen (-1) shows the world.
    if (region <= 0 || region > kContinentCount) return "World";
    return ContinentName(region);
}

// Centres of half-degree cells: column 0 is -179.75 and each column adds 0.5, row 0 is 89.75 and
// each row subtracts 0.5, so column 719 gives 179.75 and row 359 gives -89.75.
float CellLongitude(int column) { return 0.5f * static_cast<float>(column) - 180.0f + 0.25f; }
float CellLatitude(int row) { return 90.0f - 0.5f * static_cast<float>(row) - 0.25f; }

bool CellOf(float longitude, float latitude, int& row, int& column) {
    // Rounds to the nearest index, e.g. longitude 0.25 gives (0.25 - 0.25 + 180) * 2 = 360.
    const long c = std::lround((longitude - 0.25f + 180.0f) * 2.0f);
    const long r = std::lround((90.0f - 0.25f - latitude) * 2.0f);
    if (c < 0 || c >= kGridCols || r < 0 || r >= kGridRows) return false;
    // Converting back and comparing exactly refuses points that are not centres: -179.5 rounds to
    // column 1, whose centre is -179.25. Quarter-degree values are exact in float, so true centres
    // compare equal. row and column are written only on success.
    if (CellLongitude(static_cast<int>(c)) != longitude || CellLatitude(static_cast<int>(r)) != latitude) return false;
    row = static_cast<int>(r);
    column = static_cast<int>(c);
    return true;
}

// A file that fails to open leaves file_ empty, and every Next then returns false without reading.
LineReader::LineReader(std::string systemPath) : path_(std::move(systemPath)) {
    file_.reset(platform::OpenFile(path_, "r"));
}

// Reads one logical line in 4096-byte fgets chunks, appending until a newline arrives, so lines
// longer than the buffer are joined; a last line without a newline is still returned.
bool LineReader::Next(std::string& line) {
    line.clear();
    // Once an error is recorded the reader stays stopped: every later call fails without reading.
    if (!file_ || !error_.empty()) return false;
    char buffer[4096];
    bool any = false;
    while (std::fgets(buffer, sizeof buffer, file_.get()) != nullptr) {
        any = true;
        line += buffer;
        if (line.size() > kMaxLineLength) {
            error_ = FormatText("%s line %d is longer than %zu characters.", path_.c_str(), line_ + 1, kMaxLineLength);
            line.clear();
            return false;
        }
        if (!line.empty() && line.back() == '\n') break;
    }
    // Nothing was read at all: end of file, and line_ is not advanced.
    if (!any) return false;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    // Only lines returned whole are counted, which is what Where reports.
    ++line_;
    return true;
}

// Lines holding only spaces, tabs or carriage returns are skipped but still counted; false means
// end of file or a recorded error, which Error tells apart.
bool LineReader::NextNonBlank(std::string& line) {
    while (Next(line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) return true;
    return false;
}

std::string LineReader::Where() const { return FormatText("%s line %d", path_.c_str(), line_); }

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
}  // namespace

// Splits on runs of spaces, tabs, CR and LF, so leading, trailing and doubled blanks give no empty
// tokens; the views point into the caller's string, which must outlive the result.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ParseInt(std::string_view token, int& value) {
    // Copied because strtol needs a terminated string; errno is cleared first so a stale range
    // error is not mistaken for this one.
    std::string text(token);
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Refuses empty tokens, trailing characters such as "12x", overflow and values outside the
    // 32-bit range; value is left untouched on failure.
    if (end == text.c_str() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// Same whole-token rule as ParseInt; overflow shows up as infinity from strtof, which the isfinite
// test catches, so errno is not consulted.
bool ParseFloat(std::string_view token, float& value) {
    std::string text(token);
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // "nan", "inf" and values beyond single precision (1e40) are no values
    // of any table of the database: they would reach the outputs as "nan".
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// Output goes to the target path plus ".vesk-writing" in the same directory, so Commit's rename
// stays inside one directory; missing parent directories are created, and if the side file cannot
// be opened file_ stays null.
AtomicWriter::AtomicWriter(std::string systemPath) : path_(std::move(systemPath)) {
    target_ = platform::ResolvePath(path_);
    std::error_code error;
    if (target_.has_parent_path()) std::filesystem::create_directories(target_.parent_path(), error);
    temporary_ = target_;
    temporary_ += ".vesk-writing";
    file_ = std::fopen(temporary_.c_str(), "w");
}

// Still open means Commit never ran: the partial side file is closed and deleted, leaving any
// existing target as it was.
AtomicWriter::~AtomicWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
        std::error_code error;
        std::filesystem::remove(temporary_, error);
    }
}

// Does nothing once the side file is missing or already committed, so writes after a failed open
// are dropped and Commit reports false.
void AtomicWriter::Printf(const char* format, ...) {
    if (file_ == nullptr) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(file_, format, args);
    va_end(args);
}

// Fails when a write error was flagged or closing failed (closing flushes buffered data), deleting
// the side file; otherwise renames it over the target. file_ is null afterwards, so a second
// Commit returns false.
bool AtomicWriter::Commit() {
    if (file_ == nullptr) return false;
    const bool written = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    std::error_code error;
    if (!written || !closed) {
        std::filesystem::remove(temporary_, error);
        return false;
    }
    std::filesystem::rename(temporary_, target_, error);
    if (error) std::filesystem::remove(temporary_, error);
    return !error;
}

// Token order is id, longitude, latitude, row, column, continent, country, name; extra tokens are
// ignored and the name must be a single token. name is set before the numbers are checked, and
// parsing stops at the first bad field.
bool ParseRegionRecord(std::string_view line, RegionRecord& r) {
    const auto t = Tokens(line);
    if (t.size() < 8) return false;
    r.name = std::string(t[7]);
    return ParseInt(t[0], r.id) && ParseFloat(t[1], r.lon) && ParseFloat(t[2], r.lat) && ParseInt(t[3], r.row) &&
           ParseInt(t[4], r.column) && ParseInt(t[5], r.continent) && ParseInt(t[6], r.country);
}

// The same fields as a region record in another order: id, name, continent, country, longitude,
// latitude, row, column.
bool ParseGlobe1Record(std::string_view line, Globe1Record& r) {
    const auto t = Tokens(line);
    if (t.size() < 8) return false;
    r.name = std::string(t[1]);
    return ParseInt(t[0], r.id) && ParseInt(t[2], r.continent) && ParseInt(t[3], r.country) &&
           ParseFloat(t[4], r.lon) && ParseFloat(t[5], r.lat) && ParseInt(t[6], r.row) && ParseInt(t[7], r.column);
}

bool ParseColumnRecord(std::string_view line, ColumnRecord& r) {
    const auto t = Tokens(line);
    return t.size() >= 2 && ParseInt(t[0], r.id) && ParseFloat(t[1], r.value);
}

// Nineteen tokens: id, country, country name, longitude, latitude, climate file, nDep, snow, eight
// soil values, then column before row, then region.
bool ParseCellRow(std::string_view line, CellRow& r) {
    const auto t = Tokens(line);
    if (t.size() < 19) return false;
    r.countryName = std::string(t[2]);
    r.climateFile = std::string(t[5]);
    bool ok = ParseInt(t[0], r.id) && ParseInt(t[1], r.country) && ParseFloat(t[3], r.lon) &&
              ParseFloat(t[4], r.lat) && ParseFloat(t[6], r.nDep) && ParseFloat(t[7], r.snow);
    for (int i = 0; i < 8 && ok; ++i) ok = ParseFloat(t[8 + i], r.soil[i]);
    return ok && ParseInt(t[16], r.column) && ParseInt(t[17], r.row) && ParseInt(t[18], r.region);
}

// Fixed widths with limited decimals: lon, lat, nDep and soil[4..7] keep two, snow and soil[0..3]
// keep four, so a round trip through ParseCellRow is exact only to that precision; string fields
// must not contain blanks.
void WriteCellRow(AtomicWriter& out, const CellRow& r) {
    out.Printf("%6d %8d %26s %8.2f %8.2f %12s %8.2f %8.4f %8.4f %8.4f %8.4f %8.4f %8.2f %8.2f %8.2f %8.2f %8d %8d %8d\n",
               r.id, r.country, r.countryName.c_str(), r.lon, r.lat, r.climateFile.c_str(), r.nDep, r.snow,
               r.soil[0], r.soil[1], r.soil[2], r.soil[3], r.soil[4], r.soil[5], r.soil[6], r.soil[7], r.column,
               r.row, r.region);
}

// Expects a first line (skipped), then a row "count name1 ... nameN" whose count must equal the
// names after it, then a second row with one leading token and exactly one entry per name, e.g. "3
// maize rice wheat" then "x 1 2_3 4". Targets are cleared as they are read, so a failure can leave
// them partly filled.
bool ReadNameRows(LineReader& in, NameRows& rows, std::string& message) {
    std::string line;
    if (!in.SkipLine()) {
        message = FormatText("%s ends before its name rows.", in.Path().c_str());
        return false;
    }
    for (int which = 0; which < 2; ++which) {
        if (!in.Next(line)) {
            message = FormatText("%s ends before line %d.", in.Path().c_str(), in.LineNumber() + 1);
            return false;
        }
        const auto t = Tokens(line);
        auto& target = which == 0 ? rows.names : rows.second;
        target.clear();
        if (which == 0) {
            int count = 0;
            if (t.empty() || !ParseInt(t[0], count) || count < 0 || static_cast<std::size_t>(count) + 1 != t.size()) {
                message = FormatText("%s: the count of names does not match the names.", in.Where().c_str());
                return false;
            }
        } else if (t.size() != rows.names.size() + 1) {
            message = FormatText("%s holds %zu entries for %zu names.", in.Where().c_str(),
                             t.empty() ? std::size_t{0} : t.size() - 1, rows.names.size());
            return false;
        }
        for (std::size_t i = 1; i < t.size(); ++i) {
            if (t[i].size() > kMaxNameLength) {
                message = FormatText("%s holds a name longer than %zu characters.", in.Where().c_str(), kMaxNameLength);
                return false;
            }
            target.emplace_back(t[i]);
        }
    }
    return true;
}

// Joins with backslashes under db.root, e.g. root\Database\Globe\RegionListFile.txt.
std::string GlobePath(const Database& db, std::string_view rest) {
    return db.root + "\\Database\\Globe\\" + std::string(rest);
}

// Continent "Asia", part 2 gives root\Database\Globe\Asia\GIS\Asia_2.txt.
std::string ContinentFile(const Database& db, const std::string& continent, int part) {
    return GlobePath(db, FormatText("%s\\GIS\\%s_%d.txt", continent.c_str(), continent.c_str(), part));
}

std::string CountryFile(const Database& db, const std::string& country, int part) {
    return GlobePath(db, FormatText("%s_%d.txt", country.c_str(), part));
}

std::string SingleColumnFile(const Database& db, std::string_view item) {
    return GlobePath(db, "GIS\\SingleColumn_" + std::string(item));
}

}  // namespace vesk::globaldb

#pragma once

// The global grid database of 0.5-degree land cells: its paths, record
// layouts, and one shared set of line readers and atomic writers that every
// builder, converter, extraction and map of this area (and the later global
// result tools) reads and writes through.

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/siteinput/site_paths.h"

namespace vesk::globaldb {

inline constexpr int kGlobeCellCount = 67685;  // land cells of the global cell list
inline constexpr int kGridRows = 360;
inline constexpr int kGridCols = 720;
inline constexpr int kContinentCount = 6;
// A longer line is refused rather than read: no table of the database comes near it.
inline constexpr std::size_t kMaxLineLength = 1 << 16;
inline constexpr std::size_t kMaxNameLength = 49;   // header names the map keeps
inline constexpr std::size_t kMaxSystemCode = 19;   // cropping-system codes the map keeps

// Where the database lies and how many cells its global tables hold. Tests
// shrink the count to work on small hand-made tables.
struct Database {
    std::string root = "\\ManureVESK";
    int cellCount = kGlobeCellCount;
    // The half-degree grid the 5-minute tools aggregate to (6 x 6 fine cells
    // each): the world's, or a small one in tests.
    int gridRows = kGridRows;
    int gridCols = kGridCols;
};

// Outcome of a tool. A fatal failure is one after which the desktop program
// ends (with a non-zero status); the others only report and return.
struct ToolResult {
    bool ok = true;
    bool fatal = false;
    std::string message;
    // The file is there but its data are not what the tool reads (a cell
    // out of step, a value out of its range): the message says what is
    // wrong with it, and laying or building it first is no advice.
    bool damaged = false;

    static ToolResult Done(std::string text) { return {true, false, std::move(text)}; }
    static ToolResult Fail(std::string text) { return {false, false, std::move(text)}; }
    static ToolResult Fatal(std::string text) { return {false, true, std::move(text)}; }
    static ToolResult Damaged(std::string text) { return {false, true, std::move(text), true}; }
};

// printf into a std::string.
using siteinput::FormatText;

// "Africa" .. "SouthAmerica" for 1..6, " " for 0 (what the continent cut
// names its file when no continent was chosen), "" otherwise.
const char* ContinentName(int code);
// 0 "World", then the continents: the global map's region names.
const char* RegionName(int region);

// Grid geometry: a cell's centre. Single precision, as the lists hold it, so
// a list's coordinates compare exactly with the grid's.
float CellLongitude(int column);
float CellLatitude(int row);
// The grid cell whose centre is exactly (lon, lat); false when none is.
bool CellOf(float longitude, float latitude, int& row, int& column);

// A text file read line by line, counting lines, refusing oversize lines.
class LineReader {
public:
    explicit LineReader(std::string systemPath);
    bool IsOpen() const { return file_ != nullptr; }
    // The next line without its line end; false at the end of the file.
    // An oversize line ends reading and sets Error().
    bool Next(std::string& line);
    bool SkipLine() { std::string s; return Next(s); }
    // The next line that holds a word; false at the end of the file.
    bool NextNonBlank(std::string& line);
    int LineNumber() const { return line_; }
    const std::string& Path() const { return path_; }
    const std::string& Error() const { return error_; }
    // "<path> line <n>": where a refused record stands.
    std::string Where() const;

private:
    struct Closer { void operator()(std::FILE* f) const { if (f) std::fclose(f); } };
    std::string path_;
    std::unique_ptr<std::FILE, Closer> file_;
    int line_ = 0;
    std::string error_;
};

// Blank-separated tokens of a line.
std::vector<std::string_view> Tokens(std::string_view line);
bool ParseInt(std::string_view token, int& value);
// A finite single-precision number: "nan", "inf" and 1e40 are refused.
bool ParseFloat(std::string_view token, float& value);

// A file written under a temporary name and renamed over the target only
// when Commit() succeeds: a failed tool never leaves a half-written table
// in place of the old one.
class AtomicWriter {
public:
    explicit AtomicWriter(std::string systemPath);
    ~AtomicWriter();
    AtomicWriter(const AtomicWriter&) = delete;
    AtomicWriter& operator=(const AtomicWriter&) = delete;
    bool IsOpen() const { return file_ != nullptr; }
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool Commit();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::FILE* file_ = nullptr;
};

// ---- Records ------------------------------------------------------------

// RegionListFile.txt: ID lon lat row column continent country name.
struct RegionRecord {
    int id = 0;
    float lon = 0, lat = 0;
    int row = 0, column = 0, continent = 0, country = 0;
    std::string name;
};
bool ParseRegionRecord(std::string_view line, RegionRecord& r);

// Globe_1 and the continent cut: ID name continent country lon lat row column.
struct Globe1Record {
    int id = 0;
    std::string name;
    int continent = 0, country = 0;
    float lon = 0, lat = 0;
    int row = 0, column = 0;
};
bool ParseGlobe1Record(std::string_view line, Globe1Record& r);
inline constexpr const char* kGlobe1Title = "VESK_global_data_1: Grid cell location and country name and ID";

// A single-column file: ID value.
struct ColumnRecord {
    int id = 0;
    float value = 0;
};
bool ParseColumnRecord(std::string_view line, ColumnRecord& r);

// A continent or country `_1` row: 19 fields.
struct CellRow {
    int id = 0, country = 0;
    std::string countryName;
    float lon = 0, lat = 0;
    std::string climateFile;
    float nDep = 0, snow = 0;
    std::array<float, 8> soil{};  // SOC max/min, clay max/min, pH max/min, density max/min
    int column = 0, row = 0, region = 0;
};
bool ParseCellRow(std::string_view line, CellRow& r);
void WriteCellRow(AtomicWriter& out, const CellRow& r);
inline constexpr const char* kCellRowHeader =
    "ID\tCountry\t            Country_name\tLon\tLat\tClimate_file\tN_dep\tSnow\tSOCmax\tSOCmin\tClaymax\tClaymin\t"
    "pHmax\tpHmin\tDensmax\tDensmin\tColumn\tRow\tRegion";

// The two name rows of `_2`, `_5`, `_6`, `_7` (crop names and cropping-system
// codes) or of `_3` (item names and crop type codes).
struct NameRows {
    std::vector<std::string> names;
    std::vector<std::string> second;  // the second row's entries after its leading token
};
// Reads the title line and the two rows; the message names the file and line.
bool ReadNameRows(LineReader& in, NameRows& rows, std::string& message);

// Paths of the database, root first.
std::string GlobePath(const Database& db, std::string_view rest);  // root + "\\Database\\Globe\\" + rest
std::string ContinentFile(const Database& db, const std::string& continent, int part);  // <C>\GIS\<C>_<part>.txt
std::string CountryFile(const Database& db, const std::string& country, int part);      // <N>_<part>.txt
std::string SingleColumnFile(const Database& db, std::string_view item);                 // GIS\SingleColumn_<item>

}  // namespace vesk::globaldb

// The layouts of the post-processing tables: one writer and one reader per
// file, so that what a step writes is what the next step reads.

#include "result_tables.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <strings.h>

namespace vesk::globalresults {

using globaldb::AtomicWriter;
using globaldb::FormatText;
using globaldb::LineReader;

// Headings of the per-cell totals table in column order: three key columns, then the sums, then
// CountryID last. Each name is one blank-free word, because ReadTable counts a heading line's
// words and refuses the line unless it holds exactly kTotalColumns.
const std::array<const char*, kTotalColumns> kTotalColumnNames = {
    "Grid_ID",  "Area",     "Year",     "Stub",        "Total-SOC", "ManureC",  "LitterC",  "Soil-CO2", "dSOC",
    "ha_corn",  "Grain_corn", "ha_wheat", "Grain_wheat", "ha_rice", "Grain_rice", "ha_others", "Grain_others",
    "ShootC",   "RootC",    "CH4",      "N2O",         "NO",        "N2",       "NH3",      "CropN",    "LeachN",
    "DepositN", "FixedN",   "Miner_N",  "FertilizerN", "ManureN",   "LitterN",  "dSON",     "H2Otran",  "H2Oevap",
    "H2Orunof", "H2Oleach", "H2Oirri",  "H2Oprec",     "dSoilH2O",  "CountryID"};

// Units in the same order as kTotalColumnNames. WriteTotalHeader rewrites the sum columns per
// hectare: "kgC" becomes "kgC/ha", and any unit beginning with "mm" becomes "m3/ha". The "ha"
// columns and the key columns keep their text.
const std::array<const char*, kTotalColumns> kTotalColumnUnits = {
    "Grid_ID", "ha",  "Year", "kgC", "kgC", "kgC", "kgC", "kgC", "kgC", "ha",  "kgC", "ha",  "kgC", "ha",
    "kgC",     "ha",  "kgC",  "kgC", "kgC", "kgC", "kgN", "kgN", "kgN", "kgN", "kgN", "kgN", "kgN", "kgN",
    "kgN",     "kgN", "kgN",  "kgN", "kgN", "mm",  "mm\t", "mm", "mm",  "mm",  "mm",  "mm",  "CountryID"};

// Splits on spaces, tabs and carriage returns, so CRLF lines give no trailing "\r" word, and runs
// of blanks yield no empty words. Example: "  12\t3.5\r" gives {"12", "3.5"}. A blank line gives
// an empty vector, which ReadTable skips.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t k = 0;
    while (k < line.size()) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t' || line[k] == '\r')) ++k;
        const std::size_t start = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t' && line[k] != '\r') ++k;
        if (k > start) words.emplace_back(line.substr(start, k - start));
    }
    return words;
}

// True only when strtod consumes the whole word and reports no range error. So "1.5x" and "" are
// refused, and so is "1e999", for which strtod sets errno to ERANGE. The literal "inf" parses
// without that error and is accepted. On refusal of a non-empty word, `value` already holds
// strtod's result.
bool ParseNumber(const std::string& word, double& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtod(word.c_str(), &end);
    // "nan" is no value: it would run through every sum into the maps. The
    // engine's overflow marks ("inf") are taken, and the rates' band makes them 0.
    return end == word.c_str() + word.size() && errno == 0 && !std::isnan(value);
}

namespace {

// The first word of a refused row that reads as "nan", for the refusal.
std::string NanWord(const std::vector<std::string>& words) {
    // Returns the first word that parses in full as NaN, such as "nan" or "-nan", so the refusal
    // can name it. An empty result makes ReadTable and ReadFluxTable fall back to their
    // column-count message.
    for (const std::string& w : words) {
        char* end = nullptr;
        const double v = std::strtod(w.c_str(), &end);
        if (!w.empty() && end == w.c_str() + w.size() && std::isnan(v)) return w;
    }
    return {};
}

}  // namespace

// Reads a base-10 whole number that must fill the word and lie within -2147483647..2147483647.
// "12.0" stops at the dot and "3000000000" is out of range, so both return false and leave `value`
// untouched.
bool ParseWhole(const std::string& word, int& value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (end != word.c_str() + word.size() || errno != 0 || v < -2147483647L || v > 2147483647L) return false;
    value = static_cast<int>(v);
    return true;
}

// Both of these are Fatal results, unlike the Fail refusals the readers return for bad content.
ToolResult CannotOpen(const std::string& path) { return ToolResult::Fatal(FormatText("Cannot open %s", path.c_str())); }
ToolResult CannotCreate(const std::string& path) {
    return ToolResult::Fatal(FormatText("Cannot create %s", path.c_str()));
}
// rfind with position 0 is a begins-with test. This relies on ReadTable and ReadCountryNames
// wording their open failure exactly "Cannot open ...". Any other message, such as a heading or
// record refusal, becomes a plain Fail.
ToolResult ReadFailure(const std::string& message) {
    return message.rfind("Cannot open", 0) == 0 ? ToolResult::Fatal(message) : ToolResult::Fail(message);
}
// Commit moves the finished output into place. If it fails, the step reports the output as one it
// cannot create, which is fatal; otherwise the result is Done with no message.
ToolResult Finish(AtomicWriter& out) {
    if (!out.Commit()) return CannotCreate(out.Path());
    return ToolResult::Done({});
}

namespace {

// A table of two heading lines of `columns` words, then one record a line:
// `parse` takes a line's words (false: no record). Blank lines are passed
// over; the first line that is no record refuses the table, naming it.
template <class Record, class Parse>
std::optional<std::vector<Record>> ReadTable(const std::string& path, int columns, std::string& message, Parse parse) {
    // On success the vector may be empty, when the file holds only its two heading lines. nullopt
    // always comes with `message` set.
    LineReader in(path);
    if (!in.IsOpen()) {
        message = FormatText("Cannot open %s", path.c_str());
        return std::nullopt;
    }
    std::string line;
    // Both heading lines must exist and split into exactly `columns` words. A blank heading line
    // fails here, since blank lines are skipped only among records.
    for (int k = 0; k < 2; ++k) {
        if (!in.Next(line) || Words(line).size() != static_cast<std::size_t>(columns)) {
            message = FormatText("%s: a heading line of %d names is missing", in.Where().c_str(), columns);
            return std::nullopt;
        }
    }
    std::vector<Record> records;
    // The first bad row ends the read, and no partial vector is returned.
    while (in.Next(line)) {
        const std::vector<std::string> w = Words(line);
        if (w.empty()) continue;
        Record r;
        if (!parse(w, r)) {
            // A row holding a NaN word gets a message naming that word. Any other failure,
            // including a wrong word count, gets the column-count message with the reader's
            // position.
            const std::string nan = NanWord(w);
            message = nan.empty() ? FormatText("%s is no record of %d columns", in.Where().c_str(), columns)
                                  : FormatText("%s: %s is not a number", in.Where().c_str(), nan.c_str());
            return std::nullopt;
        }
        records.push_back(std::move(r));
    }
    // Next returns false both at end of file and on a read error; the reader's Error text tells
    // the two apart.
    if (!in.Error().empty()) {
        message = in.Error();
        return std::nullopt;
    }
    return records;
}

}  // namespace

namespace {

// Fields of a flux table line: split on commas, trimmed; the comma that
// ends the line leaves no field of its own.
std::vector<std::string> CommaFields(const std::string& line) {
    // Example: "12, a b ,3,\r" gives {"12", "a b", "3"}. The field after the last comma trims to
    // empty and is dropped, while an empty field between two commas, as in "1,,2", is kept as "".
    // Blanks inside a field stay.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = line.find(',', start);
        std::string field = line.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const std::size_t a = field.find_first_not_of(" \t\r");
        field = a == std::string::npos ? std::string() : field.substr(a, field.find_last_not_of(" \t\r") - a + 1);
        if (comma == std::string::npos) {
            if (!field.empty()) fields.push_back(field);
            return fields;
        }
        fields.push_back(field);
        start = comma + 1;
    }
}

// In yield-prediction runs the engine writes the weather pass in the year
// column; its passes are counted like years.
constexpr const char* kPassNames[] = {"Dry", "Mid", "Wet", "NoRain0days", "NoRain5days",
                                      "NoRain10days", "NoRain20days", "NoRain30days", "NoRain50days"};

// A number is tried first. Otherwise a pass name gives its place counted from 1, so "Dry" is year
// 1 and "NoRain50days" is year 9. Matching is case-sensitive, and any other word is refused.
bool ParseYear(const std::string& word, int& year) {
    if (ParseWhole(word, year)) return true;
    for (int k = 0; k < static_cast<int>(std::size(kPassNames)); ++k) {
        if (word == kPassNames[k]) {
            year = k + 1;
            return true;
        }
    }
    return false;
}

// The first 54 columns of a flux table or _sum record, from its words.
bool ParseSumWords(const std::vector<std::string>& w, SumRecord& r) {
    // This is only a lower bound on the count. ReadFluxTable passes kFluxTableColumns fields, and
    // the words past kSumColumns are ignored. ReadSumTable insists on exactly kSumColumns before
    // calling this.
    if (w.size() < static_cast<std::size_t>(kSumColumns)) return false;
    double area = 0;
    // Area must be finite, unlike the carbon and flux columns, which accept "inf". The year may be
    // a number or a pass name.
    if (!ParseWhole(w[0], r.gridId) || !ParseNumber(w[3], area) || !std::isfinite(area) || !ParseYear(w[4], r.year))
        return false;
    r.systemId = w[1];
    r.systemName = w[2];
    r.area = area;
    // Fixed positions: carbon at 5-15, crop IDs at 16-18, fluxes at 19-48, mean temperature at 49,
    // country text at 50, and stress at 51-53. On a false return `r` is partly filled, and callers
    // discard it.
    for (int k = 0; k < 11; ++k) {
        if (!ParseNumber(w[static_cast<std::size_t>(5 + k)], r.carbon[static_cast<std::size_t>(k)])) return false;
    }
    for (int k = 0; k < 3; ++k) {
        double id = 0;
        // Crop IDs are read as numbers and truncated, so "3.0" becomes 3; WriteSumLine prints them
        // back as whole numbers.
        if (!ParseNumber(w[static_cast<std::size_t>(16 + k)], id)) return false;
        r.cropIds[static_cast<std::size_t>(k)] = static_cast<int>(id);
    }
    for (int k = 0; k < 30; ++k) {
        if (!ParseNumber(w[static_cast<std::size_t>(19 + k)], r.fluxes[static_cast<std::size_t>(k)])) return false;
    }
    if (!ParseNumber(w[49], r.meanT)) return false;
    r.country = w[50];
    for (int k = 0; k < 3; ++k) {
        if (!ParseNumber(w[static_cast<std::size_t>(51 + k)], r.stress[static_cast<std::size_t>(k)])) return false;
    }
    return true;
}

}  // namespace

// Unlike ReadTable, headings and rows here are comma-separated and kept as fields, so names may
// contain blanks. Only an unopenable file is fatal; every other problem is a Fail naming the file
// and line. Records are appended to table.records, while names and units are replaced.
ToolResult ReadFluxTable(const std::string& path, FluxTable& table) {
    LineReader in(path);
    if (!in.IsOpen()) return CannotOpen(path);
    std::string line;
    for (auto* heading : {&table.names, &table.units}) {
        if (!in.Next(line)) return ToolResult::Fail(FormatText("%s ends before its two heading lines", path.c_str()));
        *heading = CommaFields(line);
        // Each heading must hold exactly kFluxTableColumns fields. A missing units line ends the
        // read before any record.
        if (heading->size() != static_cast<std::size_t>(kFluxTableColumns)) {
            return ToolResult::Fail(FormatText("%s: the heading holds %zu columns where the flux table has %d",
                                               in.Where().c_str(), heading->size(), kFluxTableColumns));
        }
    }
    while (in.Next(line)) {
        // Lines holding only blanks, tabs or CR are skipped rather than refused.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::vector<std::string> fields = CommaFields(line);
        SumRecord r;
        // The exact field count is checked here because ParseSumWords requires only at least
        // kSumColumns.
        if (fields.size() != static_cast<std::size_t>(kFluxTableColumns) || !ParseSumWords(fields, r)) {
            const std::string nan = NanWord(fields);
            if (!nan.empty()) return ToolResult::Fail(FormatText("%s: %s is not a number", in.Where().c_str(), nan.c_str()));
            return ToolResult::Fail(FormatText("%s is no flux table row of %d columns", in.Where().c_str(),
                                               kFluxTableColumns));
        }
        table.records.push_back(std::move(r));
    }
    if (!in.Error().empty()) return ToolResult::Fail(in.Error());
    return ToolResult::Done({});
}

// Writes only the first kSumColumns names and units, each right-aligned in 15 characters plus a
// space. So `names` and `units` must hold at least kSumColumns entries, as those of a read flux
// table do.
void WriteSumHeader(AtomicWriter& out, const std::vector<std::string>& names, const std::vector<std::string>& units) {
    for (const auto* row : {&names, &units}) {
        for (int k = 0; k < kSumColumns; ++k) out.Printf("%15s ", (*row)[static_cast<std::size_t>(k)].c_str());
        out.Printf("\n");
    }
}

// Uses the same column order as ParseSumWords. Area is rounded to whole hectares, and carbon and
// flux values to two decimals, so a line read back is rounded. systemId, systemName and country
// must each be one non-empty, blank-free word; otherwise ReadSumTable counts a different number of
// words and refuses the line.
void WriteSumLine(AtomicWriter& out, const SumRecord& r) {
    out.Printf("%15d %15s %15s %15.0f %15d ", r.gridId, r.systemId.c_str(), r.systemName.c_str(), r.area, r.year);
    for (double v : r.carbon) out.Printf("%15.2f ", v);
    out.Printf("%15d %15d %15d ", r.cropIds[0], r.cropIds[1], r.cropIds[2]);
    for (double v : r.fluxes) out.Printf("%15.2f ", v);
    out.Printf("%15.2f %15s %15.2f %15.2f %15.2f\n", r.meanT, r.country.c_str(), r.stress[0], r.stress[1],
               r.stress[2]);
}

// Each record must have exactly kSumColumns blank-separated words, as WriteSumLine writes them.
std::optional<std::vector<SumRecord>> ReadSumTable(const std::string& path, std::string& message) {
    return ReadTable<SumRecord>(path, kSumColumns, message, [](const std::vector<std::string>& w, SumRecord& r) {
        return w.size() == static_cast<std::size_t>(kSumColumns) && ParseSumWords(w, r);
    });
}

void WriteTotalHeader(AtomicWriter& out, bool perHectare) {
    for (const char* name : kTotalColumnNames) out.Printf("%15s ", name);
    out.Printf("\n");
    for (int k = 0; k < kTotalColumns; ++k) {
        std::string unit = kTotalColumnUnits[static_cast<std::size_t>(k)];
        // Per hectare the totals become rates; the crop-group areas stay areas
        // and the water volumes (cubic metres) become cubic metres per hectare.
        if (perHectare && k >= 3 && k < 40 && unit != "ha") {
            unit = unit.rfind("mm", 0) == 0 ? "m3/ha" : unit + "/ha";
        }
        out.Printf("%15s ", unit.c_str());
    }
    out.Printf("\n");
}

// Cell lines print the area rounded to whole hectares in 15-wide fields. Region lines use narrower
// grid and year fields and print the area with six decimals. Sums are whole numbers except in
// PerHectare, which keeps two decimals. An empty country prints only blanks, giving a line of
// kTotalColumns - 1 words, which ReadTotalTable accepts.
void WriteTotalLine(AtomicWriter& out, const CellTotalRecord& r, TotalStyle style) {
    if (style == TotalStyle::Cell) {
        out.Printf("%15d %15.0f %15d ", r.gridId, r.area, r.year);
    } else {
        out.Printf("%10d %15f %5d ", r.gridId, r.area, r.year);
    }
    for (double v : r.sums) out.Printf(style == TotalStyle::PerHectare ? "%15.2f " : "%15.0f ", v);
    out.Printf("%15s \n", r.country.c_str());
}

std::optional<std::vector<CellTotalRecord>> ReadTotalTable(const std::string& path, std::string& message) {
    return ReadTable<CellTotalRecord>(path, kTotalColumns, message, [](const std::vector<std::string>& w, CellTotalRecord& r) {
        // A country CountryID.txt does not name has an empty last column.
        bool ok = (w.size() == static_cast<std::size_t>(kTotalColumns) ||
                   w.size() == static_cast<std::size_t>(kTotalColumns - 1)) &&
                  ParseWhole(w[0], r.gridId) && ParseNumber(w[1], r.area) && ParseWhole(w[2], r.year);
        // Sums sit at words 3 to 3 + kTotalSums - 1, and the loop stops at the first one that does
        // not parse.
        for (int k = 0; ok && k < kTotalSums; ++k) ok = ParseNumber(w[static_cast<std::size_t>(3 + k)], r.sums[static_cast<std::size_t>(k)]);
        // The country is taken only when the full count is present. With one word fewer, w.back()
        // would be the last sum, so r.country keeps its default.
        if (ok && w.size() == static_cast<std::size_t>(kTotalColumns)) r.country = w.back();
        return ok;
    });
}

namespace {

// Five key columns (grid, system ID, system name, area, years), then the rates, then the country.
constexpr int kRateColumns = 5 + kRateValues + 1;

const char* const kRateNames[kRateColumns] = {
    "Grid_ID", "System_ID", "SystemName", "Area",    "Years",    "Total-SOC", "ManureC",  "LitterC",  "Soil-CO2",
    "dSOC",    "CropID_1",  "CropID_2",   "CropID_3", "GrainC_1", "GrainC_2",  "GrainC_3", "ShootC_1", "ShootC_2",
    "ShootC_3", "RootC_1",  "RootC_2",    "RootC_3", "CH4",      "N2O",       "NO",       "N2",       "NH3",
    "CropN",   "LeachN",    "DepositN",   "FixedN",  "Miner_N",  "FertilizerN", "ManureN", "LitterN", "dSON",
    "H2Otran", "H2Oevap",   "H2Orunof",   "H2Oleach", "H2Oirri", "H2Oprec",   "dSoilH2O", "CountryID"};

// Units by column index: columns 0, 1, 2 and 4 and the crop-ID columns 10 to 12 reuse their names,
// and column 3 is "ha". Columns 5 to 9 and 13 to 22 are kgC/ha, which includes CH4 at 22. Columns
// 23 to 35 are kgN/ha, 36 to 42 are mm, and the rest are CountryID. Example: RateUnit(11) is
// "CropID_2" and RateUnit(28) is "kgN/ha".
std::string RateUnit(int k) {
    if (k < 5) return k == 3 ? "ha" : kRateNames[k];
    if (k >= 10 && k <= 12) return kRateNames[k];
    if (k < 23) return "kgC/ha";
    if (k < 36) return "kgN/ha";
    if (k < 43) return "mm";
    return "CountryID";
}

}  // namespace

void WriteRateHeader(AtomicWriter& out) {
    for (const char* name : kRateNames) out.Printf("%15s ", name);
    out.Printf("\n");
    for (int k = 0; k < kRateColumns; ++k) out.Printf("%15s ", RateUnit(k).c_str());
    out.Printf("\n");
}

// Rates get four decimals and the area none. The text fields must be single non-empty words,
// because ReadRateTable requires the exact word count.
void WriteRateLine(AtomicWriter& out, const RateRecord& r) {
    out.Printf("%15d %15s %15s %15.0f %15d ", r.gridId, r.systemId.c_str(), r.systemName.c_str(), r.area, r.years);
    for (double v : r.rates) out.Printf("%15.4f ", v);
    out.Printf("%15s\n", r.country.c_str());
}

std::optional<std::vector<RateRecord>> ReadRateTable(const std::string& path, std::string& message) {
    return ReadTable<RateRecord>(path, kRateColumns, message, [](const std::vector<std::string>& w, RateRecord& r) {
        bool ok = w.size() == static_cast<std::size_t>(kRateColumns) && ParseWhole(w[0], r.gridId) &&
                  ParseNumber(w[3], r.area) && ParseWhole(w[4], r.years);
        for (int k = 0; ok && k < kRateValues; ++k) ok = ParseNumber(w[static_cast<std::size_t>(5 + k)], r.rates[static_cast<std::size_t>(k)]);
        // The text fields are copied only after every number parses, so a refused row leaves them
        // unset.
        if (!ok) return false;
        r.systemId = w[1];
        r.systemName = w[2];
        r.country = w.back();
        return true;
    });
}

// Builds a backslash-separated path under siteinput::kVeskRoot, which ReadCountryNames opens.
std::string CountryIdPath() { return FormatText("%s\\Library\\Lib_globe\\CountryID.txt", siteinput::kVeskRoot); }

std::optional<CountryNames> ReadCountryNames(std::string& message) {
    const std::string path = CountryIdPath();
    LineReader in(path);
    if (!in.IsOpen()) {
        message = FormatText("Cannot open %s", path.c_str());
        return std::nullopt;
    }
    // Read as a stream of words, as the file is laid out: a count and two
    // titles, then per country a number, its ID and its name.
    std::vector<std::string> words;
    std::string line;
    // The whole file is gathered into one word list, so line breaks carry no meaning and each
    // country name must be a single word.
    while (in.Next(line)) {
        for (auto& w : Words(line)) words.push_back(std::move(w));
    }
    if (!in.Error().empty()) {
        message = in.Error();
        return std::nullopt;
    }
    int count = 0;
    // Needs the count, both titles and three words per counted country. A count of 2 needs at
    // least 9 words, with country 2 at words 6 to 8. Words after the counted records are ignored.
    if (words.size() < 3 || !ParseWhole(words[0], count) || count < 0 ||
        words.size() < 3 + 3 * static_cast<std::size_t>(count)) {
        message = FormatText("%s holds fewer countries than its first line counts", path.c_str());
        return std::nullopt;
    }
    CountryNames names;
    for (int k = 0; k < count; ++k) {
        const std::size_t at = 3 + 3 * static_cast<std::size_t>(k);
        int sequence = 0, id = 0;
        // The leading number must be a whole number, but its value is not compared with k.
        if (!ParseWhole(words[at], sequence) || !ParseWhole(words[at + 1], id)) {
            message = FormatText("%s: country %d is no \"number ID name\" record", path.c_str(), k + 1);
            return std::nullopt;
        }
        // IDs index the names array, so they must lie in 0 to kCountryNameSlots - 1. A repeated ID
        // keeps the later name, and slots the file does not list stay empty strings.
        if (id < 0 || id >= kCountryNameSlots) {
            message = FormatText("%s: country ID %d is outside 0 to %d", path.c_str(), id, kCountryNameSlots - 1);
            return std::nullopt;
        }
        names[static_cast<std::size_t>(id)] = words[at + 2];
    }
    return names;
}

// A numeric word is returned as it is, with no range check. Otherwise an exact name match wins
// over a case-insensitive one, so of two stored names differing only by case, the exact one is
// found. Empty slots are skipped in the case-insensitive pass, and -1 means no match at all.
int ResolveCountryId(const std::string& word, const CountryNames& names) {
    int id = 0;
    if (ParseWhole(word, id)) return id;
    for (int k = 0; k < kCountryNameSlots; ++k) {
        if (names[static_cast<std::size_t>(k)] == word) return k;
    }
    for (int k = 0; k < kCountryNameSlots; ++k) {
        const std::string& name = names[static_cast<std::size_t>(k)];
        if (!name.empty() && strcasecmp(name.c_str(), word.c_str()) == 0) return k;
    }
    return -1;
}

}  // namespace vesk::globalresults

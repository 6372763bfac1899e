/*
 * Builds two crop production tables from four rate tables of the same systems: full and zero
 * irrigation, each at maximum and minimum. WriteCropSummaries first writes a per-cell table of one
 * crop's area and grain production under each run. It then reads that table back and weighs
 * irrigated against non-irrigated production by each cell's irrigated share. From this it sums
 * area, production and yield per country. CountryIds and IrrigatedShares read CountryID.txt and
 * the continents' _4 files only when first needed. The cell table must be written first, because
 * the country step reads it.
 */
#include "vesk/globalresults/crop_summary.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vesk/globalresults/result_maps.h"
#include "vesk/siteinput/field_parsers.h"

namespace vesk::globalresults {

using globaldb::AtomicWriter;
using globaldb::FormatText;
using globaldb::LineReader;

namespace {

// The four runs in the order of the production columns.
const char* const kRuns[4] = {"_FullIrri_max", "_FullIrri_min", "_ZeroIrri_max", "_ZeroIrri_min"};

// The grain rate of crop slot 1..3 is rate 8 + slot of a rate record.
double Grain(const RateRecord& r, int slot) { return r.rates[static_cast<std::size_t>(7 + slot)]; }

// The country ID a CountryID word stands for; CountryID.txt is read only
// when a word is a name rather than a number.
class CountryIds {
public:
    // A numeric word is taken as the ID itself. A name triggers one read of CountryID.txt, which
    // is then kept for every later name. If that read fails, the fault is Fatal when the file
    // cannot be opened and Fail when it opens but cannot be read. A failed read is not kept, so
    // the next name tries again.
    bool Resolve(const std::string& word, int& id, ToolResult& fault) {
        if (globaldb::ParseInt(word, id)) return true;
        if (!names_) {
            std::string message;
            names_ = ReadCountryNames(message);
            if (!names_) {
                fault = globaldb::LineReader(CountryIdPath()).IsOpen() ? ToolResult::Fail(message)
                                                                       : ToolResult::Fatal(message);
                return false;
            }
        }
        // The resolved ID is returned as it is. Its range is checked only when the cell table is
        // read back.
        id = ResolveCountryId(word, *names_);
        return true;
    }

private:
    std::optional<CountryNames> names_;
};

// The irrigated share in percent of each cell, by cell ID. The remembered
// region's `_4` file is read first; a cell it does not hold (a run over
// several continents, or the region the globe drawing ended on) is sought
// in the other continents' files. The first record of a cell counts, as a
// forward search finds it; a cell no file holds is refused.
class IrrigatedShares {
public:
    explicit IrrigatedShares(const Database& db) : db_(db) {}

    // The first call reads the remembered region's file, which is required. On the first miss,
    // every other continent's file is read once; a missing file there is tolerated, and the lookup
    // is repeated. After both reads, a miss fails at once without reading again.
    bool Find(int id, float& percent, ToolResult& fault) {
        const std::string& region = RememberedRegion();
        if (!regionRead_) {
            regionRead_ = true;
            // An empty remembered region skips the required read and goes straight to the other
            // continents on a miss.
            if (!region.empty() && !Read(region, true, fault)) return false;
        }
        if (Lookup(id, percent)) return true;
        if (!othersRead_) {
            othersRead_ = true;
            std::string firstMissing;
            for (int c = 1; c <= globaldb::kContinentCount; ++c) {
                const std::string name = globaldb::ContinentName(c);
                if (name == region) continue;
                if (!Read(name, false, fault)) return false;
                // A missing optional file returns true with a fatal fault. The first such message
                // is kept, so that if no file opened at all the failure names it.
                if (fault.fatal && firstMissing.empty()) firstMissing = fault.message;
            }
            if (files_.empty()) {
                fault = ToolResult::Fatal(firstMissing);
                return false;
            }
            if (Lookup(id, percent)) return true;
        }
        // The message lists every file that was actually read.
        fault = ToolResult::Fail(FormatText("Grid cell %d has no irrigated share in %s", id, Joined().c_str()));
        return false;
    }

private:
    bool Lookup(int id, float& percent) const {
        const auto it = percent_.find(id);
        if (it == percent_.end()) return false;
        percent = it->second;
        return true;
    }

    // A missing file fails only when it is `required`; otherwise `fault`
    // names it (fatal) and reading goes on.
    bool Read(const std::string& continent, bool required, ToolResult& fault) {
        LineReader in(globaldb::ContinentFile(db_, continent, 4));
        if (!in.IsOpen()) {
            fault = ToolResult::Fatal(FormatText("Cannot open %s", in.Path().c_str()));
            return !required;
        }
        files_.push_back(in.Path());
        // The first line is a header. Blank lines are passed over, and any other line needs a cell
        // ID and a share.
        in.SkipLine();
        std::string line;
        while (in.Next(line)) {
            const auto t = globaldb::Tokens(line);
            if (t.empty()) continue;
            int id = 0;
            float p = 0;
            if (t.size() < 2 || !globaldb::ParseInt(t[0], id) || !globaldb::ParseFloat(t[1], p)) {
                fault = ToolResult::Fail(FormatText("%s: not a record of a cell and its irrigated share", in.Where().c_str()));
                return false;
            }
            // emplace leaves an existing entry in place, so the first record of a cell wins.
            percent_.emplace(id, p);
        }
        if (!in.Error().empty()) {
            fault = ToolResult::Fail(in.Error());
            return false;
        }
        // Resetting the fault lets the caller's check of fault.fatal after this file reflect only
        // this file.
        fault = ToolResult::Done("");
        return true;
    }

    std::string Joined() const {
        std::string out;
        for (const auto& f : files_) out += (out.empty() ? "" : ", ") + f;
        return out;
    }

    const Database& db_;
    std::unordered_map<int, float> percent_;
    std::vector<std::string> files_;
    bool regionRead_ = false, othersRead_ = false;
};

// The comma-separated numbers of a cell table line.
bool ParseCellLine(std::string_view line, int& id, int& crop, std::array<double, 5>& v, int& country) {
    // Splits at every comma, and each field must hold exactly one token. An empty field or two
    // words between commas rejects the line. Exactly eight fields are needed: cell, crop, five
    // values and country.
    std::vector<std::string_view> cells;
    for (std::size_t start = 0;;) {
        const std::size_t comma = line.find(',', start);
        // With no comma left, the npos length takes the rest of the line.
        std::string_view cell = line.substr(start, comma == std::string_view::npos ? comma : comma - start);
        const auto t = globaldb::Tokens(cell);
        if (t.size() != 1) return false;
        cells.push_back(t[0]);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (cells.size() != 8 || !globaldb::ParseInt(cells[0], id) || !globaldb::ParseInt(cells[1], crop) ||
        !globaldb::ParseInt(cells[7], country))
        return false;
    for (int k = 0; k < 5; ++k) {
        float f = 0;
        if (!globaldb::ParseFloat(cells[2 + k], f)) return false;
        v[k] = f;
    }
    return true;
}

// Reads the four runs and insists that each matches the first in record count and in cell and
// system at every index. A file that does not open is Fatal, and one that opens but does not parse
// is Fail.
ToolResult WriteCellTable(const Database& db, const std::string& prefix, int crop) {
    std::array<std::vector<RateRecord>, 4> runs;
    for (int f = 0; f < 4; ++f) {
        const std::string path = RateTablePath(prefix, kRuns[f]);
        if (!LineReader(path).IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", path.c_str()));
        std::string message;
        auto records = ReadRateTable(path, message);
        if (!records) return ToolResult::Fail(message);
        runs[f] = std::move(*records);
        // The four runs describe the same systems: a table that ends early
        // or strays would pair one system's rates with another's.
        if (runs[f].size() != runs[0].size())
            return ToolResult::Fail(FormatText("%s holds %zu records where %s holds %zu", path.c_str(), runs[f].size(),
                                               RateTablePath(prefix, kRuns[0]).c_str(), runs[0].size()));
        for (std::size_t k = 0; k < runs[f].size(); ++k)
            if (runs[f][k].gridId != runs[0][k].gridId || runs[f][k].systemId != runs[0][k].systemId)
                return ToolResult::Fail(FormatText("%s record %zu: cell %d system %s where %s has cell %d system %s",
                                                   path.c_str(), k + 1, runs[f][k].gridId, runs[f][k].systemId.c_str(),
                                                   RateTablePath(prefix, kRuns[0]).c_str(), runs[0][k].gridId,
                                                   runs[0][k].systemId.c_str()));
    }
    AtomicWriter out(CropSummaryPath(db, crop));
    if (!out.IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", out.Path().c_str()));
    const char* format = "%15s, %15s, %15s, %15s, %15s, %15s, %15s, %15s\n";
    out.Printf(format, "Cell_ID", "Crop_ID", "Area", "IrriMax_Prod", "IrriMin_Prod", "NoIrMax_Prod", "NoIrMin_prod",
               "CountryID");
    out.Printf(format, "       ", "       ", "ha", "kgC", "kgC", "kgC", "kgC", "kgC");

    CountryIds countries;
    bool started = false;
    int cell = 0, country = 0;
    double area = 0;
    std::array<double, 4> production{};
    auto writeCell = [&] {
        // Cells where the crop has no area are not written.
        if (started && area > 0)
            out.Printf("%15d, %15d, %15.0f, %15.0f, %15.0f, %15.0f, %15.0f, %15d\n", cell, crop, area, production[0],
                       production[1], production[2], production[3], country);
    };
    // Records must be grouped by cell. A cell's line is written when the next cell begins, and the
    // last one after the loop.
    for (std::size_t k = 0; k < runs[0].size(); ++k) {
        const RateRecord& r = runs[0][k];
        if (!started || r.gridId != cell) {
            writeCell();
            started = true;
            cell = r.gridId;
            area = 0;
            production = {};
        }
        std::array<int, 4> crops{};
        int count = 0;
        // The crops are placed in crops[1] to crops[count], matching the one-based slot that Grain
        // takes.
        siteinput::ParseCropSystemCode(r.systemId, crops, count);
        for (int j = 1; j <= count; ++j) {
            // A system that holds the crop in two slots adds its area twice and the grain of both
            // slots.
            if (crops[j] != crop) continue;
            area += r.area;
            // Each run uses its own record's area times its own grain rate. For example, 10 ha at
            // 400 adds 4000 to that run's production.
            for (int f = 0; f < 4; ++f) production[f] += runs[f][k].area * Grain(runs[f][k], j);
        }
        ToolResult fault;
        // The country is resolved for every record, even those without the crop, from the
        // ZeroIrri_min run. The cell's line carries the country of its last record.
        if (!countries.Resolve(runs[3][k].country, country, fault)) return fault;
    }
    writeCell();
    if (!out.Commit()) return ToolResult::Fatal(FormatText("Cannot open %s", out.Path().c_str()));
    return ToolResult::Done("");
}

struct CountrySums {
    double area = 0, max = 0, min = 0, ave = 0;
};

ToolResult WriteCountryTable(const Database& db, int crop) {
    AtomicWriter out(CountryCropYieldPath(db));
    if (!out.IsOpen()) return ToolResult::Fatal(FormatText("Cannot create %s", out.Path().c_str()));
    const char* format = "%15s, %15s, %15s, %15s, %15s, %15s, %15s\n";
    out.Printf(format, "Area", "Max_Prod", "Min_Prod", "Ave_Prod", "Max_yield", "Min_yield", "Ave_yield");
    out.Printf(format, "1000_ha", "ton C", "ton C", "ton C", "kg C/ha", "kg C/ha", "kg C/ha");

    LineReader in(CropSummaryPath(db, crop));
    if (!in.IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", in.Path().c_str()));
    in.SkipLine();
    in.SkipLine();
    // Countries are indexed 0 to kCountryCapacity-1. Country 0 is summed but never written below.
    std::array<CountrySums, kCountryCapacity> sums{};
    IrrigatedShares shares(db);
    int skipped = 0, firstSkippedCell = 0, firstSkippedCountry = 0;
    std::string line;
    int id = 0, lineCrop = 0, country = 0;
    std::array<double, 5> v{};  // area, IrriMax, IrriMin, NoIrMax, NoIrMin
    // Reading stops at the end of the file or at the first line that ParseCellLine rejects. No
    // line after that point is summed.
    while (in.Next(line) && ParseCellLine(line, id, lineCrop, v, country)) {
        float percent = 0;
        ToolResult fault;
        // The share is looked up before the country check, so a cell of an out-of-range country
        // must still have a share.
        if (!shares.Find(id, percent, fault)) return fault;
        if (country < 0 || country >= kCountryCapacity) {
            if (skipped++ == 0) {
                firstSkippedCell = id;
                firstSkippedCountry = country;
            }
            continue;
        }
        // A negative share is no irrigation, as the weighting step takes it.
        const double f = std::max(percent, 0.0f) * 0.01;
        CountrySums& c = sums[country];
        c.area += v[0];
        c.max += v[1] * f + v[3] * (1 - f);
        c.min += v[2] * f + v[4] * (1 - f);
        // The average is recomputed on every line, so the final value is the mean of the country's
        // total max and min.
        c.ave = (c.max + c.min) * 0.5;
    }
    if (!in.Error().empty()) return ToolResult::Fail(in.Error());
    for (int c = 1; c < kCountryCapacity; ++c) {
        const CountrySums& s = sums[c];
        if (!(s.area > 0)) continue;
        // The check s.area > 0 above keeps the yield divisions away from zero. For example, a max
        // of 580 on an area of 2 gives a max yield of 290.
        out.Printf("%15d, %15s, %15d, %15.0f, %15.0f, %15.0f, %15.0f, %15.0f, %15.0f, %15.0f\n", c, "", crop, s.area,
                   s.max, s.min, s.ave, s.max / s.area, s.min / s.area, s.ave / s.area);
    }
    if (!out.Commit()) return ToolResult::Fatal(FormatText("Cannot create %s", out.Path().c_str()));
    // The note goes before the closing message, which the dialog shows on its own.
    if (skipped > 0)
        return ToolResult::Done(FormatText("%d cells of %s were left out of %s: their CountryID is not one of 0 to %d "
                                           "(the first: cell %d, CountryID %d)\nDone",
                                           skipped, in.Path().c_str(), out.Path().c_str(), kCountryCapacity - 1,
                                           firstSkippedCell, firstSkippedCountry));
    return ToolResult::Done("Done");
}

}  // namespace

std::string CropSummaryPath(const Database& db, int crop) {
    return db.root + FormatText("\\Result\\Record\\Region\\crop_summary_%d.csv", crop);
}

std::string CountryCropYieldPath(const Database& db) { return db.root + "\\Result\\Record\\Region\\Continent_crop_yield.csv"; }

// The crop must lie in 0 to kCropCount-1. If the cell table fails, the country table is not
// touched.
ToolResult WriteCropSummaries(const Database& db, const std::string& prefix, int crop) {
    if (crop < 0 || crop >= kCropCount) return ToolResult::Fail("Select a crop");
    ToolResult r = WriteCellTable(db, prefix, crop);
    if (!r.ok) return r;
    return WriteCountryTable(db, crop);
}

}  // namespace vesk::globalresults

// Per-hectare rates: each country's totals divided by its cropland, and the
// per-hectare tables the crop summaries and the maps read.

#include <map>

#include "result_tables.h"
#include "vesk/platform/paths.h"

namespace vesk::globalresults {

using globaldb::AtomicWriter;
using globaldb::FormatText;

namespace {

// The crop-group areas of a _region line (ha_corn .. ha_others) stay areas.
bool IsGroupArea(int k) { return k == 6 || k == 8 || k == 10 || k == 12; }

// Starts from the country variants and adds a weighted variant only when its _region stage file
// exists, so PerHectare never opens a weighted table that was not produced.
std::vector<std::string> AverageStems(int formatCode) {
    std::vector<std::string> stems = CountryVariants(formatCode);
    const FileReviewState& state = SharedFileReview();
    // The weighted tables exist only where the weighting ran.
    for (const std::string& weighed : WeighedVariants(formatCode)) {
        if (platform::FileExists(StageFile(state.Prefix(), weighed, "_region"))) stems.push_back(weighed);
    }
    return stems;
}

// Rewrites the stem's _region table as <input>_HaAve, with sums divided by the line's cropland. A
// read failure returns before any output is created. The output is committed only after every line
// is written.
ToolResult PerHectare(const std::string& stem, std::string& notes) {
    const FileReviewState& state = SharedFileReview();
    const std::string input = StageFile(state.Prefix(), stem, "_region");
    std::string message;
    const auto lines = ReadTotalTable(input, message);
    if (!lines) return ReadFailure(message);
    AtomicWriter out(input + "_HaAve");
    if (!out.IsOpen()) return CannotCreate(out.Path());
    WriteTotalHeader(out, true);
    int skipped = 0;
    for (const CellTotalRecord& line : *lines) {
        // A line of zero or negative area would divide by zero or flip signs, so it is left out
        // and counted for the notes.
        if (line.area <= 0) {
            ++skipped;
            continue;
        }
        CellTotalRecord rate = line;
        for (int k = 0; k < kTotalSums; ++k) {
            // A line of 200 ha with a sum of 1000 gets 5. The four crop-group areas (sums 6, 8, 10
            // and 12) are copied unchanged.
            if (!IsGroupArea(k)) rate.sums[static_cast<std::size_t>(k)] /= line.area;
        }
        WriteTotalLine(out, rate, TotalStyle::PerHectare);
    }
    if (skipped > 0) notes += FormatText("%s: %d lines of no cropland have no rate per hectare\n", input.c_str(), skipped);
    if (!out.Commit()) return CannotCreate(out.Path());
    return ToolResult::Done({});
}

}  // namespace

// One record per cell and system: the mean yearly rates per hectare.
std::vector<RateRecord> MeanRates(const std::vector<SumRecord>& totals, int& skipped) {
    // Records are grouped by cell and system, in the order each pair first appears; the index maps
    // a pair to its slot in rates. Area and system name come from the pair's first record, and
    // country from its last.
    std::vector<RateRecord> rates;
    std::map<std::pair<int, std::string>, std::size_t> index;
    skipped = 0;
    for (const SumRecord& r : totals) {
        if (r.area <= 0) {
            ++skipped;
            continue;
        }
        const auto key = std::make_pair(r.gridId, r.systemId);
        auto at = index.find(key);
        if (at == index.end()) {
            at = index.emplace(key, rates.size()).first;
            RateRecord fresh;
            fresh.gridId = r.gridId;
            fresh.systemId = r.systemId;
            fresh.systemName = r.systemName;
            fresh.area = r.area;
            rates.push_back(fresh);
        }
        RateRecord& m = rates[at->second];
        ++m.years;
        m.country = r.country;
        std::size_t k = 0;
        // The row fills 38 slots: carbon 6..10 per hectare, the three crop IDs summed as they are,
        // then the 30 fluxes per hectare.
        for (int c = 6; c < 11; ++c) m.rates[k++] += r.carbon[static_cast<std::size_t>(c)] / r.area;
        for (int c = 0; c < 3; ++c) m.rates[k++] += r.cropIds[static_cast<std::size_t>(c)];
        // With 1 mm over 1 ha equal to 10 cubic metres, 500 cubic metres on 2 ha gives 250 per
        // hectare, then 25 mm.
        for (int c = 0; c < 30; ++c) {
            // The totals hold water in cubic metres: back to mm.
            m.rates[k++] += r.fluxes[static_cast<std::size_t>(c)] / r.area / (c >= 23 ? 10.0 : 1.0);
        }
    }
    for (RateRecord& m : rates) {
        // A slot is made only for an accepted record, so years is at least 1 here. Sums of 4 and 6
        // over two years give 5; the crop IDs are averaged too.
        for (double& v : m.rates) v /= m.years;
    }
    return rates;
}

// One record per cell: the mean year of a per-cell table.
std::vector<CellTotalRecord> MeanCells(const std::vector<CellTotalRecord>& totals) {
    std::vector<CellTotalRecord> cells;
    for (const CellTotalRecord& r : totals) {
        // Only neighbouring records of one cell are merged, so each cell's years must be listed
        // together; otherwise the cell appears again as a second record.
        if (cells.empty() || cells.back().gridId != r.gridId) {
            CellTotalRecord fresh = r;
            // The year field counts the years merged and keeps that count in the output. Area and
            // the other fields stay those of the cell's first record.
            fresh.year = 0;
            fresh.sums = {};
            cells.push_back(fresh);
        }
        CellTotalRecord& c = cells.back();
        ++c.year;
        for (int k = 0; k < kTotalSums; ++k) c.sums[static_cast<std::size_t>(k)] += r.sums[static_cast<std::size_t>(k)];
        c.country = r.country;
    }
    for (CellTotalRecord& c : cells) {
        for (double& v : c.sums) v /= c.year;
    }
    return cells;
}

ToolResult RegionAverages() {
    // The file review supplies the prefix and format code that every stage path below is built
    // from.
    if (ToolResult loaded = ReadFileReview(); !loaded.ok) return loaded;
    const FileReviewState& state = SharedFileReview();
    // The lambda is invoked in place, so all three passes run before EndStage is called with their
    // result. The first failure returns at once and skips the later passes.
    return EndStage(state, Stage::Averages, [&state]() -> ToolResult {
        std::string notes;
        for (const std::string& stem : AverageStems(state.formatCode)) {
            if (ToolResult done = PerHectare(stem, notes); !done.ok) return done;
        }
        // The crop summaries read each variant's mean rates per system.
        for (const std::string& variant : StepVariants(state.formatCode)) {
            std::string message;
            const auto totals = ReadSumTable(StageFile(state.Prefix(), variant, "_sum"), message);
            if (!totals) return ReadFailure(message);
            int skipped = 0;
            const std::vector<RateRecord> rates = MeanRates(*totals, skipped);
            AtomicWriter out(RateTablePath(state.Prefix(), variant));
            if (!out.IsOpen()) return CannotCreate(out.Path());
            WriteRateHeader(out);
            for (const RateRecord& r : rates) WriteRateLine(out, r);
            if (skipped > 0) {
                notes += FormatText("%s: %d records of systems without area have no rate\n", out.Path().c_str(), skipped);
            }
            if (!out.Commit()) return CannotCreate(out.Path());
        }
        // The maps read the weighted runs' mean year per cell.
        for (const std::string& soil : WeighingSoils(state.formatCode)) {
            const std::string input = StageFile(state.Prefix(), "_IrriWeighed_" + soil, "_total");
            // A soil without a weighted total gets no map table, and drawing a map then fails to
            // open it.
            if (!platform::FileExists(input)) continue;
            std::string message;
            const auto totals = ReadTotalTable(input, message);
            if (!totals) return ReadFailure(message);
            AtomicWriter out(CellMapTablePath(state.Prefix(), soil));
            if (!out.IsOpen()) return CannotCreate(out.Path());
            WriteTotalHeader(out);
            // MeanCells folds the years into one record per cell, as the map reader needs: it
            // refuses a second record of a cell.
            for (const CellTotalRecord& c : MeanCells(*totals)) WriteTotalLine(out, c, TotalStyle::Cell);
            if (!out.Commit()) return CannotCreate(out.Path());
        }
        // Notes on skipped lines from the first two passes come before the closing Done.
        return ToolResult::Done(notes + "Done");
    }());
}

}  // namespace vesk::globalresults

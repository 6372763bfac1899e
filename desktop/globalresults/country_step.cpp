// Combine cells per country: the per-cell totals added up by country and
// year, named from CountryID.txt, with a set of lines for the whole globe.

#include <algorithm>
#include <set>

#include "result_tables.h"
#include "vesk/platform/paths.h"

namespace vesk::globalresults {

using globaldb::AtomicWriter;
using globaldb::FormatText;

namespace {

using YearSums = std::array<std::array<double, kTotalSums>, kMaxCountryYear + 1>;

// Holds the sums by country ID, 0 to kMaxCountryId, plus the whole globe. The per-country year
// tables are held in a vector rather than an inline array.
struct CountrySums {
    std::array<double, kMaxCountryId + 1> area{};
    std::vector<YearSums> byCountry = std::vector<YearSums>(kMaxCountryId + 1);
    double globeArea = 0;
    YearSums globe{};
};

// The caller must have checked that r.year lies within 1 to kMaxCountryYear before this indexes by
// it.
void AddTo(YearSums& sums, const CellTotalRecord& r) {
    for (int k = 0; k < kTotalSums; ++k) sums[static_cast<std::size_t>(r.year)][static_cast<std::size_t>(k)] += r.sums[static_cast<std::size_t>(k)];
}

// `id` is a country ID or kGlobeId, and `name` is written as the country of every line.
void WriteYears(AtomicWriter& out, int id, double area, const YearSums& sums, int years, const std::string& name) {
    for (int y = 1; y <= years; ++y) {
        CellTotalRecord line;
        line.gridId = id;
        line.area = area;
        line.year = y;
        line.sums = sums[static_cast<std::size_t>(y)];
        line.country = name;
        WriteTotalLine(out, line, TotalStyle::Region);
    }
}

// One variant's _total into its _region; `notes` gathers what was left out.
ToolResult CombineVariant(const std::string& variant, const CountryNames& names, std::string& notes) {
    const FileReviewState& state = SharedFileReview();
    const std::string input = StageFile(state.Prefix(), variant, "_total");
    std::string message;
    const auto records = ReadTotalTable(input, message);
    if (!records) return ReadFailure(message);
    // Starts from the years the cell step settled on and grows to the largest year in this table,
    // capped at kMaxCountryYear.
    int years = state.simulatedYears;
    for (const CellTotalRecord& r : *records) {
        if (r.year < 1 || r.year > kMaxCountryYear) {
            return ToolResult::Fail(FormatText("%s: cell %d has year %d, outside the 1 to %d years the country sums hold",
                                               input.c_str(), r.gridId, r.year, kMaxCountryYear));
        }
        years = std::max(years, r.year);
    }
    years = std::min(years, kMaxCountryYear);

    CountrySums sums;
    std::set<std::string> unplaced;
    for (const CellTotalRecord& r : *records) {
        // Any ID outside 0 to kMaxCountryId leaves the cell out of the country lines.
        const int id = ResolveCountryId(r.country, names);
        // As in the cell sums, areas come from year-1 lines only. The globe takes every cell,
        // placed or not.
        if (r.year == 1) sums.globeArea += r.area;
        AddTo(sums.globe, r);
        // A cell of no known country still counts in the globe's lines.
        if (id < 0 || id > kMaxCountryId) {
            unplaced.insert(r.country);
            continue;
        }
        if (r.year == 1) sums.area[static_cast<std::size_t>(id)] += r.area;
        AddTo(sums.byCountry[static_cast<std::size_t>(id)], r);
    }
    if (!unplaced.empty()) {
        std::string list;
        // The set holds each unplaced name once, sorted, and they are joined with ", ".
        for (const auto& w : unplaced) list += (list.empty() ? "" : ", ") + w;
        notes += FormatText("%s: cells of country %s (no country ID from 0 to %d) are counted in the Globe lines only\n",
                            input.c_str(), list.c_str(), kMaxCountryId);
    }

    AtomicWriter out(StageFile(state.Prefix(), variant, "_region"));
    if (!out.IsOpen()) return CannotCreate(out.Path());
    WriteTotalHeader(out);
    for (int id = 0; id <= kMaxCountryId; ++id) {
        // A country with no year-1 area gets no lines, even if later years hold sums for it.
        if (sums.area[static_cast<std::size_t>(id)] > 0) {
            WriteYears(out, id, sums.area[static_cast<std::size_t>(id)], sums.byCountry[static_cast<std::size_t>(id)], years,
                       names[static_cast<std::size_t>(id)]);
        }
    }
    // The globe lines are always written after the countries.
    WriteYears(out, kGlobeId, sums.globeArea, sums.globe, years, "Globe");
    if (!out.Commit()) return CannotCreate(out.Path());
    return ToolResult::Done({});
}

}  // namespace

// Reads CountryID.txt once for all variants. It combines every country variant, plus each weighted
// variant whose _total already exists. The first variant that fails ends the stage with its
// result. The _region files of earlier variants stay written.
ToolResult CombineCellsByCountry() {
    if (ToolResult loaded = ReadFileReview(); !loaded.ok) return loaded;
    std::string message;
    const auto names = ReadCountryNames(message);
    if (!names) return ReadFailure(message);
    const FileReviewState& state = SharedFileReview();
    std::vector<std::string> variants = CountryVariants(state.formatCode);
    // The weighted variants exist once the irrigation weighting has run.
    for (const std::string& weighed : WeighedVariants(state.formatCode)) {
        // A weighted variant without its _total file is left out without a note.
        if (platform::FileExists(StageFile(state.Prefix(), weighed, "_total"))) variants.push_back(weighed);
    }
    BeginStage(state, Stage::Regions);
    std::string notes;
    for (const std::string& variant : variants) {
        if (ToolResult done = CombineVariant(variant, *names, notes); !done.ok) return EndStage(state, Stage::Regions, done);
    }
    // Any notes about unplaced cells come before the closing text.
    return ToolResult::Done(notes + "Step 4 is done");
}

}  // namespace vesk::globalresults

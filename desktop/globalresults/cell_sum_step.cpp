// Sum per grid cell: the per-system totals of each cell added up year by
// year, with the grain and the cropped area split into four crop groups.

#include <algorithm>

#include "result_tables.h"

namespace vesk::globalresults {

using globaldb::AtomicWriter;
using globaldb::FormatText;

namespace {

// A group g keeps its area at sum kGroupArea + 2g and its grain right after it. kNoGroup has no
// slot.
enum Group { kMaize, kWheat, kRice, kOthers, kNoGroup };

// Crop 1 is maize, crops 2 and 6 are wheat, and crops 20, 24, 30 and 46 are rice. Any other crop
// counts as others only when its slot's flux (3 plus the slot) is positive. Otherwise it belongs
// to no group.
Group GroupOf(int cropId, double shootC) {
    switch (cropId) {
        case 1: return kMaize;
        case 2: case 6: return kWheat;
        case 20: case 24: case 30: case 46: return kRice;
        default: return shootC > 0 ? kOthers : kNoGroup;
    }
}

// Where a _total line keeps its sums (index into CellTotalRecord::sums).
constexpr int kGroupArea = 6;   // ha_corn; the group's grain follows its area
constexpr int kShootC = 14;
constexpr int kRootC = 15;
constexpr int kCH4 = 16;        // then the 13 N fluxes and the 7 water fluxes

struct CellSums {
    int gridId = 0;
    double area = 0;
    std::array<double, 4> groupArea{};
    std::array<std::array<double, kTotalSums>, kMaxYear + 1> byYear{};
    std::string country;
};

// Adds one system record to the sums of its year. Sum 0 takes carbon[0], and sums 1 to 5 take
// carbon[6] to carbon[10]. Sums 6 to 13 are the group area and grain pairs, sum 14 is shoot and
// sum 15 is root. Sums 16 to 36 take fluxes 9 to 29.
void AddRecord(CellSums& cell, const SumRecord& r) {
    auto& s = cell.byYear[static_cast<std::size_t>(r.year)];
    s[0] += r.carbon[0];                                  // Stub
    for (int k = 0; k < 5; ++k) s[static_cast<std::size_t>(1 + k)] += r.carbon[static_cast<std::size_t>(6 + k)];
    double shoot = 0, root = 0;
    // The three crop slots' fluxes 3 to 5 and 6 to 8 are pooled into one shoot total and one root
    // total.
    for (int k = 0; k < 3; ++k) {
        shoot += r.fluxes[static_cast<std::size_t>(3 + k)];
        root += r.fluxes[static_cast<std::size_t>(6 + k)];
    }
    s[kShootC] += shoot;
    s[kRootC] += root;
    for (int k = 0; k < 3; ++k) {
        const Group g = GroupOf(r.cropIds[static_cast<std::size_t>(k)], r.fluxes[static_cast<std::size_t>(3 + k)]);
        if (g == kNoGroup) continue;
        // The slot's flux k goes to its group's grain slot: 7 for maize, 9 for wheat, 11 for rice
        // and 13 for others.
        s[static_cast<std::size_t>(kGroupArea + 2 * g + 1)] += r.fluxes[static_cast<std::size_t>(k)];
        if (r.year == 1) cell.groupArea[static_cast<std::size_t>(g)] += r.area;
    }
    for (int k = 0; k < 21; ++k) s[static_cast<std::size_t>(kCH4 + k)] += r.fluxes[static_cast<std::size_t>(9 + k)];
    // Areas are taken only from year-1 records. A system listed once per year therefore adds its
    // area only once. A cell with no year-1 record keeps area 0.
    if (r.year == 1) cell.area += r.area;
    // The cell's country is the one named by its last record.
    cell.country = r.country;
}

// Writes years 1 to `years` for the cell. A year with no record is written with zero sums. The
// year-1 group areas go into the even group slots of every year's line.
void WriteCell(AtomicWriter& out, const CellSums& cell, int years) {
    for (int y = 1; y <= years; ++y) {
        CellTotalRecord line;
        line.gridId = cell.gridId;
        line.area = cell.area;
        line.year = y;
        line.sums = cell.byYear[static_cast<std::size_t>(y)];
        for (int g = 0; g < 4; ++g) line.sums[static_cast<std::size_t>(kGroupArea + 2 * g)] = cell.groupArea[static_cast<std::size_t>(g)];
        line.country = cell.country;
        WriteTotalLine(out, line, TotalStyle::Cell);
    }
}

// Works directly on the shared state, so the simulated years it records are read later by the
// country step.
ToolResult SumVariants(const std::vector<std::string>& variants) {
    FileReviewState& state = SharedFileReview();
    for (const std::string& variant : variants) {
        const std::string input = StageFile(state.Prefix(), variant, "_sum");
        std::string message;
        const auto records = ReadSumTable(input, message);
        if (!records) return ReadFailure(message);
        // Every cell gets the same years: as many as the user said were
        // simulated, or more when the table holds more.
        for (std::size_t k = 0; k < records->size(); ++k) {
            const SumRecord& r = (*records)[k];
            if (r.year < 1 || r.year > kMaxYear) {
                return ToolResult::Fail(FormatText("%s record %zu: year %d is outside the 1 to %d years a cell's sums hold",
                                                   input.c_str(), k + 1, r.year, kMaxYear));
            }
            // simulatedYears only grows. It starts from the value the user gave and takes the
            // largest year of each table. An earlier variant is already written with the count
            // known at its time.
            state.simulatedYears = std::max(state.simulatedYears, r.year);
        }
        state.simulatedYears = std::min(state.simulatedYears, kMaxYear);
        AtomicWriter out(StageFile(state.Prefix(), variant, "_total"));
        if (!out.IsOpen()) return CannotOpen(out.Path());
        WriteTotalHeader(out);
        // Records come grouped by cell; a cell is written when the next begins.
        CellSums cell;
        bool open = false;
        for (const SumRecord& r : *records) {
            // Records must be grouped by cell. A cell whose records are split appears twice in
            // _total.
            if (open && r.gridId != cell.gridId) {
                WriteCell(out, cell, state.simulatedYears);
                cell = CellSums{};
            }
            cell.gridId = r.gridId;
            open = true;
            AddRecord(cell, r);
        }
        if (open) WriteCell(out, cell, state.simulatedYears);
        if (ToolResult done = Finish(out); !done.ok) return done;
    }
    return ToolResult::Done({});
}

}  // namespace

ToolResult SumPerCell() {
    if (ToolResult loaded = ReadFileReview(); !loaded.ok) return loaded;
    // This copy is taken before SumVariants runs, so BeginStage and EndStage do not see the years
    // SumVariants records in the shared state.
    const FileReviewState state = SharedFileReview();
    BeginStage(state, Stage::Totals);
    return EndStage(state, Stage::Totals, SumVariants(StepVariants(state.formatCode)));
}

// Same as SumPerCell, but over the weighted variants and under its own stage.
ToolResult SumWeighedPerCell() {
    if (ToolResult loaded = ReadFileReview(); !loaded.ok) return loaded;
    const FileReviewState state = SharedFileReview();
    BeginStage(state, Stage::WeighedTotals);
    return EndStage(state, Stage::WeighedTotals, SumVariants(WeighedVariants(state.formatCode)));
}

}  // namespace vesk::globalresults

// Area x rate: the per-hectare rates of each cropping system in a flux table
// become the system's totals (kg C, kg N, cubic metres of water).

#include "result_tables.h"

namespace vesk::globalresults {

using globaldb::AtomicWriter;

namespace {

// Values outside this band are the engine's overflow marks, not fluxes.
double Plausible(double v) { return (v < -1000000.0 || v > 10000000.0) ? 0.0 : v; }

// Water columns (the last seven of the thirty fluxes) are in mm: 1 mm on
// 1 ha is 10 cubic metres.
constexpr int kFirstWaterFlux = 23;

}  // namespace

SumRecord TimesArea(const SumRecord& rate) {
    SumRecord r = rate;
    for (double& v : r.carbon) v = rate.area * Plausible(v);
    for (int k = 0; k < 30; ++k) {
        double& v = r.fluxes[static_cast<std::size_t>(k)];
        v = rate.area * Plausible(v) * (k >= kFirstWaterFlux ? 10.0 : 1.0);
    }
    return r;
}

ToolResult AreaTimesRate() {
    if (ToolResult loaded = ReadFileReview(); !loaded.ok) return loaded;
    const FileReviewState& state = SharedFileReview();
    BeginStage(state, Stage::Sums);
    return EndStage(state, Stage::Sums, [&state] {
        for (const std::string& variant : StepVariants(state.formatCode)) {
            FluxTable table;
            const std::string input = StageFile(state.Prefix(), variant, "_flux.csv");
            if (ToolResult read = ReadFluxTable(input, table); !read.ok) return read;
            AtomicWriter out(StageFile(state.Prefix(), variant, "_sum"));
            if (!out.IsOpen()) return CannotOpen(out.Path());
            WriteSumHeader(out, table.names, table.units);
            for (const SumRecord& rate : table.records) WriteSumLine(out, TimesArea(rate));
            if (ToolResult done = Finish(out); !done.ok) return done;
        }
        return ToolResult::Done({});
    }());
}

}  // namespace vesk::globalresults

// Irrigation weighting: each system's totals of the full-irrigation and the
// no-irrigation run mixed by the irrigated share of its grid cell.

#include <map>

#include "result_tables.h"

namespace vesk::globalresults {

using globaldb::AtomicWriter;
using globaldb::FormatText;
using globaldb::LineReader;

namespace {

// Position 48 of the table (precipitation) falls alike on both runs.
constexpr int kPrecipitationFlux = 28;

// The irrigation file of a region (a continent's _4 file): heading lines,
// then "cell percent" per cell. Any number of heading lines is passed over,
// as the files of the database have one.
ToolResult ReadIrrigatedShares(const std::string& path, std::map<int, double>& shares) {
    LineReader in(path);
    if (!in.IsOpen()) return CannotOpen(path);
    std::string line;
    bool records = false;
    while (in.Next(line)) {
        const std::vector<std::string> w = Words(line);
        int id = 0;
        double percent = 0;
        const bool record = w.size() == 2 && ParseWhole(w[0], id) && ParseNumber(w[1], percent);
        if (!record) {
            if (w.empty() || !records) continue;
            return ToolResult::Fail(FormatText("%s is no \"cell percent\" record", in.Where().c_str()));
        }
        records = true;
        shares[id] = percent;
    }
    if (!in.Error().empty()) return ToolResult::Fail(in.Error());
    return ToolResult::Done({});
}

std::vector<std::string> HeaderWords(const std::string& path, int line) {
    LineReader in(path);
    std::string text;
    for (int k = 0; k <= line; ++k) in.Next(text);
    return Words(text);
}

}  // namespace

SumRecord WeighRecord(const SumRecord& full, const SumRecord& zero, double percent) {
    const double f = (percent < 0 ? 0.0 : percent) * 0.01;
    SumRecord r = zero;
    const auto mix = [f](double F, double Z) { return f * F + (1.0 - f) * Z; };
    for (std::size_t k = 0; k < r.carbon.size(); ++k) r.carbon[k] = mix(full.carbon[k], zero.carbon[k]);
    for (std::size_t k = 0; k < 3; ++k) {
        r.cropIds[k] = static_cast<int>(mix(full.cropIds[k], zero.cropIds[k]) + 0.5);
    }
    for (int k = 0; k < 30; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        r.fluxes[i] = k == kPrecipitationFlux ? full.fluxes[i] : mix(full.fluxes[i], zero.fluxes[i]);
    }
    r.stress[1] = f;
    r.stress[2] = f * zero.area;
    return r;
}

ToolResult WeighByIrrigation(const std::string& irrigationFile) {
    if (ToolResult loaded = ReadFileReview(); !loaded.ok) return loaded;
    const FileReviewState& state = SharedFileReview();
    const std::vector<std::string> soils = WeighingSoils(state.formatCode);
    if (soils.empty()) return ToolResult::Done("Done");
    // Whatever was weighed before is of another irrigation file or of
    // earlier sums: the tables made from it go, and a refused weighting
    // leaves no weighted table at all.
    BeginStage(state, Stage::Weighing);
    return EndStage(state, Stage::Weighing, [&]() -> ToolResult {
        std::map<int, double> shares;
        if (ToolResult read = ReadIrrigatedShares(irrigationFile, shares); !read.ok) return read;

        for (const std::string& soil : soils) {
            const std::string fullPath = StageFile(state.Prefix(), "_FullIrri_" + soil, "_sum");
            const std::string zeroPath = StageFile(state.Prefix(), "_ZeroIrri_" + soil, "_sum");
            std::string message;
            const auto full = ReadSumTable(fullPath, message);
            if (!full) return ReadFailure(message);
            const auto zero = ReadSumTable(zeroPath, message);
            if (!zero) return ReadFailure(message);
            if (full->size() != zero->size()) {
                return ToolResult::Fail(FormatText("%s holds %zu records and %s %zu: the two runs do not match",
                                                   fullPath.c_str(), full->size(), zeroPath.c_str(), zero->size()));
            }
            AtomicWriter out(StageFile(state.Prefix(), "_IrriWeighed_" + soil, "_sum"));
            if (!out.IsOpen()) return CannotCreate(out.Path());
            // The no-irrigation run's heading, its last two columns renamed for
            // what the weighted table holds there.
            std::vector<std::string> names = HeaderWords(zeroPath, 0), units = HeaderWords(zeroPath, 1);
            names[52] = "IrriFraction";
            names[53] = "None";
            units[52] = "IrriFraction";
            WriteSumHeader(out, names, units);
            for (std::size_t k = 0; k < full->size(); ++k) {
                const SumRecord& F = (*full)[k];
                const SumRecord& Z = (*zero)[k];
                if (F.gridId != Z.gridId) {
                    return ToolResult::Fatal(FormatText("Grid cell %d ID numbers are inconsistent between %s and %s",
                                                        F.gridId, fullPath.c_str(), zeroPath.c_str()));
                }
                const auto share = shares.find(Z.gridId);
                if (share == shares.end()) {
                    return ToolResult::Fail(FormatText("The irrigation file %s ends without a record for cell %d",
                                                       irrigationFile.c_str(), Z.gridId));
                }
                WriteSumLine(out, WeighRecord(F, Z, share->second));
            }
            if (!out.Commit()) return CannotCreate(out.Path());
        }
        return ToolResult::Done("Done");
    }());
}

}  // namespace vesk::globalresults

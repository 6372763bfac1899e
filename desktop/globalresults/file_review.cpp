// The post-processing state shared by the steps, and how a picked flux
// table's path becomes the names of the whole family of its variant tables.

#include <cstdio>

#include "vesk/globalresults/result_steps.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::globalresults {

using globaldb::FormatText;

FileReviewState& SharedFileReview() {
    static FileReviewState state;
    return state;
}

std::string FileReviewPath() { return siteinput::InterFile("FileReview"); }

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Tokens of a file name between underscores.
std::vector<std::string> UnderscoreTokens(const std::string& name) {
    std::vector<std::string> tokens;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = name.find('_', start);
        tokens.push_back(name.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return tokens;
        start = at + 1;
    }
}

}  // namespace

std::optional<FileReviewState> SplitSourcePath(const std::string& path, int formatCode, int simulatedYears) {
    std::size_t nameStart = path.size();
    while (nameStart > 0 && !IsSeparator(path[nameStart - 1])) --nameStart;
    const std::string folder = path.substr(0, nameStart);  // with its separator
    const std::string name = path.substr(nameStart);
    const std::size_t dot = name.find('.');
    const std::string stem = name.substr(0, dot);
    const std::size_t lastUnderscore = stem.rfind('_');
    if (lastUnderscore == std::string::npos || stem.substr(lastUnderscore + 1) != "flux") return std::nullopt;

    // The regional run names its tables database_irrigation_soil_flux, and a
    // database name may hold underscores of its own: the name is what stands
    // before the last three tokens.
    const std::vector<std::string> tokens = UnderscoreTokens(stem);
    std::string database = tokens.front();
    std::string second = tokens.size() > 1 ? tokens[1] : std::string();
    if (tokens.size() >= 4) {
        database = tokens[0];
        for (std::size_t k = 1; k + 3 < tokens.size(); ++k) database += "_" + tokens[k];
        second = tokens[tokens.size() - 3];
    }
    const std::string beforeLast = stem.substr(0, lastUnderscore);
    const std::size_t soilStart = beforeLast.rfind('_');

    FileReviewState s;
    s.entries[1] = path;
    s.entries[2] = folder + beforeLast;
    s.entries[3] = name;
    s.entries[4] = database;
    s.entries[5] = second;
    s.entries[6] = soilStart == std::string::npos ? beforeLast : beforeLast.substr(soilStart + 1);
    s.entries[7] = folder + database;
    s.entries[8] = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    s.formatCode = formatCode;
    s.simulatedYears = simulatedYears;
    return s;
}

ToolResult WriteFileReview(const FileReviewState& state) {
    std::string text;
    for (int k = 1; k <= 8; ++k) text += state.entries[static_cast<std::size_t>(k)] + "\n";
    text += FormatText("%d %d\n", state.formatCode, state.simulatedYears);
    platform::MakeDirectories(siteinput::kInterFolder);
    if (!platform::WriteFileAtomically(FileReviewPath(), text)) {
        return ToolResult::Fatal(FormatText("Cannot create %s", FileReviewPath().c_str()));
    }
    return ToolResult::Done({});
}

ToolResult ReadFileReview() {
    const std::string path = FileReviewPath();
    globaldb::LineReader in(path);
    // Before any source table was picked there is nothing to work on: the
    // user is told and stays in the dialog.
    if (!in.IsOpen()) return ToolResult::Fail(FormatText("Cannot open %s", path.c_str()));
    FileReviewState s;
    // Whole lines, so a path holding blanks comes back whole.
    for (int k = 1; k <= 8; ++k) {
        if (!in.Next(s.entries[static_cast<std::size_t>(k)])) {
            return ToolResult::Fail(FormatText("%s ends before its line %d", path.c_str(), k));
        }
    }
    std::string last;
    int code = 0, years = 0;
    if (!in.Next(last) || std::sscanf(last.c_str(), "%d %d", &code, &years) != 2) {
        return ToolResult::Fail(FormatText("%s line 9 holds no format code and simulated years", path.c_str()));
    }
    s.formatCode = code;
    s.simulatedYears = years;
    SharedFileReview() = s;
    return ToolResult::Done({});
}

std::vector<std::string> StepVariants(int formatCode) {
    switch (formatCode) {
        case 1: return {"_FullIrri_max", "_FullIrri_min", "_ZeroIrri_max", "_ZeroIrri_min"};
        case 2: return {"_FullIrri_ave", "_ZeroIrri_ave"};
        case 3: return {"_ZeroIrri_max", "_ZeroIrri_min"};
        default: return {"_ZeroIrri_ave"};
    }
}

std::vector<std::string> CountryVariants(int formatCode) {
    if (formatCode == 1) return {"_FullIrri_max", "_ZeroIrri_max", "_FullIrri_min", "_ZeroIrri_min"};
    return StepVariants(formatCode);
}

std::vector<std::string> WeighingSoils(int formatCode) {
    switch (formatCode) {
        case 1: return {"max", "min"};
        case 2: return {"ave"};
        default: return {};
    }
}

std::vector<std::string> WeighedVariants(int formatCode) {
    std::vector<std::string> out;
    for (const auto& soil : WeighingSoils(formatCode)) out.push_back("_IrriWeighed_" + soil);
    return out;
}

std::string StageFile(const std::string& prefix, const std::string& variant, const std::string& stage) {
    return prefix + variant + stage;
}

namespace {

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) { to.insert(to.end(), more.begin(), more.end()); }

std::vector<std::string> Staged(const FileReviewState& state, const std::vector<std::string>& variants,
                                const std::string& stage) {
    std::vector<std::string> files;
    for (const std::string& v : variants) files.push_back(StageFile(state.Prefix(), v, stage));
    return files;
}

// Every variant that may have a per-country table: the runs' and the weighted ones.
std::vector<std::string> CountryAndWeighed(int formatCode) {
    std::vector<std::string> variants = CountryVariants(formatCode);
    Append(variants, WeighedVariants(formatCode));
    return variants;
}

}  // namespace

std::vector<std::string> StageOutputs(const FileReviewState& state, Stage stage) {
    const int code = state.formatCode;
    switch (stage) {
        case Stage::Sums: return Staged(state, StepVariants(code), "_sum");
        case Stage::Totals: return Staged(state, StepVariants(code), "_total");
        case Stage::Weighing: return Staged(state, WeighedVariants(code), "_sum");
        case Stage::WeighedTotals: return Staged(state, WeighedVariants(code), "_total");
        case Stage::Regions: return Staged(state, CountryAndWeighed(code), "_region");
        case Stage::Averages: {
            std::vector<std::string> files = Staged(state, CountryAndWeighed(code), "_region_HaAve");
            for (const std::string& v : StepVariants(code)) files.push_back(RateTablePath(state.Prefix(), v));
            for (const std::string& soil : WeighingSoils(code)) files.push_back(CellMapTablePath(state.Prefix(), soil));
            return files;
        }
    }
    return {};
}

std::vector<std::string> DerivedTables(const FileReviewState& state, Stage stage) {
    const int code = state.formatCode;
    std::vector<std::string> files;
    switch (stage) {
        case Stage::Sums:
            // The sums feed the cell sums, the weighting and the rate tables.
            Append(files, StageOutputs(state, Stage::Totals));
            Append(files, DerivedTables(state, Stage::Totals));
            Append(files, StageOutputs(state, Stage::Weighing));
            Append(files, DerivedTables(state, Stage::Weighing));
            for (const std::string& v : StepVariants(code)) files.push_back(RateTablePath(state.Prefix(), v));
            break;
        case Stage::Totals:
            Append(files, Staged(state, CountryVariants(code), "_region"));
            Append(files, Staged(state, CountryVariants(code), "_region_HaAve"));
            break;
        case Stage::Weighing:
            Append(files, StageOutputs(state, Stage::WeighedTotals));
            Append(files, DerivedTables(state, Stage::WeighedTotals));
            break;
        case Stage::WeighedTotals:
            Append(files, Staged(state, WeighedVariants(code), "_region"));
            Append(files, Staged(state, WeighedVariants(code), "_region_HaAve"));
            for (const std::string& soil : WeighingSoils(code)) files.push_back(CellMapTablePath(state.Prefix(), soil));
            break;
        case Stage::Regions: Append(files, Staged(state, CountryAndWeighed(code), "_region_HaAve")); break;
        case Stage::Averages: break;
    }
    return files;
}

void BeginStage(const FileReviewState& state, Stage stage) {
    for (const std::string& file : DerivedTables(state, stage)) platform::RemoveFile(file);
}

ToolResult EndStage(const FileReviewState& state, Stage stage, ToolResult result) {
    if (result.ok || result.fatal) return result;
    for (const std::string& file : StageOutputs(state, stage)) platform::RemoveFile(file);
    BeginStage(state, stage);
    return result;
}

std::string CellMapTablePath(const std::string& prefix, const std::string& soil) {
    return prefix + "_IrriWeighed_" + soil + ".txt";
}

std::string RateTablePath(const std::string& prefix, const std::string& variant) {
    return prefix + variant + "_rate.txt";
}

}  // namespace vesk::globalresults

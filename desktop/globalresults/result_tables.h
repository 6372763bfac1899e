#pragma once

// What the steps share beyond the public layouts: the flux table reader,
// the line writers of each layout and the token helpers.

#include <string>
#include <string_view>
#include <vector>

#include "vesk/globalresults/result_steps.h"

namespace vesk::globalresults {

// Words of a line, split on blanks and tabs.
std::vector<std::string> Words(std::string_view line);
bool ParseNumber(const std::string& word, double& value);
bool ParseWhole(const std::string& word, int& value);

// The regional run's flux table: its 61 names and units, and its records
// cut to the first 54 columns the steps use.
struct FluxTable {
    std::vector<std::string> names, units;
    std::vector<SumRecord> records;
};
// Fatal when the file cannot be opened; a refusal naming the file and line
// when a heading or a row does not hold 61 comma-separated fields.
ToolResult ReadFluxTable(const std::string& path, FluxTable& table);

// A flux table record's rates times the system's area (water in cubic
// metres); rates outside -1,000,000 .. 10,000,000 count as 0.
SumRecord TimesArea(const SumRecord& rate);

// A system's totals weighed by the irrigated percentage of its cell
// (negative: none): f x full + (1 - f) x none, precipitation from the full
// run; N_Stress holds f and T_stress the irrigated area.
SumRecord WeighRecord(const SumRecord& full, const SumRecord& zero, double percent);

// The mean yearly rates per hectare of each cell's systems, in the order
// the systems first appear; records of systems without area are counted in
// `skipped` and left out.
std::vector<RateRecord> MeanRates(const std::vector<SumRecord>& totals, int& skipped);
// The mean year of each cell of a per-cell table (Year: the years averaged).
std::vector<CellTotalRecord> MeanCells(const std::vector<CellTotalRecord>& totals);

// The header and record lines of _sum.
void WriteSumHeader(globaldb::AtomicWriter& out, const std::vector<std::string>& names,
                    const std::vector<std::string>& units);
void WriteSumLine(globaldb::AtomicWriter& out, const SumRecord& r);

// The widths of a per-cell, per-country or per-hectare line.
enum class TotalStyle { Cell, Region, PerHectare };
void WriteTotalHeader(globaldb::AtomicWriter& out, bool perHectare = false);
void WriteTotalLine(globaldb::AtomicWriter& out, const CellTotalRecord& r, TotalStyle style);

void WriteRateHeader(globaldb::AtomicWriter& out);
void WriteRateLine(globaldb::AtomicWriter& out, const RateRecord& r);

// A file the step cannot open or create, as the steps report it.
ToolResult CannotOpen(const std::string& path);
ToolResult CannotCreate(const std::string& path);
// A table reader's refusal: fatal when the file could not be opened (the
// reader's message then begins "Cannot open"), else a refusal to report.
ToolResult ReadFailure(const std::string& message);
// Renames a finished output into place.
ToolResult Finish(globaldb::AtomicWriter& out);

}  // namespace vesk::globalresults

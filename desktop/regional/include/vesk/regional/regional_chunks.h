#pragma once

// A regional run split across worker processes: the cells are cut into
// contiguous chunks of about equal cost, each chunk runs on its own copy of
// the drive, and the chunks' tables are joined in chunk order, so the joined
// tables are byte for byte those of one run over every cell.

#include <filesystem>
#include <string>
#include <vector>

#include "vesk/regional/cell_writers.h"

namespace vesk::regional {

// The engine calls a cell costs: its cropped systems (in drought mode only
// the target's) x the variants x the years, plus one per farm. A cell the
// loop passes over costs a small fixed amount (it is still read).
std::vector<double> RegionCellCosts(const RegionRunSettings& settings, int firstCell, int lastCell,
                                    int droughtTargetSystem = 0);

struct CellChunk {
    int first = 0;
    int last = 0;
    double cost = 0;
};
// At most `workers` contiguous chunks covering firstCell.. in order, cut
// where the running cost passes each worker's equal share.
std::vector<CellChunk> PlanCellChunks(int firstCell, const std::vector<double>& costs, int workers);

// Writes `target` (whole, through a temporary name) from the chunks' tables
// in order: the first whole, the others without their `headingLines` lines.
// False with the reason when a chunk table cannot be read or the target
// written.
bool JoinChunkTables(const std::vector<std::filesystem::path>& chunkTables, int headingLines,
                     const std::filesystem::path& target, std::string* problem);

// A worker's drive: the drive's ManureVESK entries linked (the library, the
// databases) except Result, which is copied, all but its records (which
// start empty) and the cell files (linked). False with the reason.
bool LayWorkerDrive(const std::filesystem::path& drive, const std::filesystem::path& workerDrive,
                    std::string* problem);

}  // namespace vesk::regional

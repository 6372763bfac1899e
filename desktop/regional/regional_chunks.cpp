#include "vesk/regional/regional_chunks.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/region_state.h"
#include "vesk/regional/regional_run.h"
#include "vesk/platform/paths.h"

namespace vesk::regional {

namespace fs = std::filesystem;

namespace {

// What reading a cell file and writing its inputs costs beside the engine.
constexpr double kCellOverhead = 0.05;

bool SameName(const fs::path& a, const char* b) {
    std::string x = a.filename().string();
    std::string y = b;
    std::transform(x.begin(), x.end(), x.begin(), ::tolower);
    std::transform(y.begin(), y.end(), y.begin(), ::tolower);
    return x == y;
}

}  // namespace

std::vector<double> RegionCellCosts(const RegionRunSettings& s, int firstCell, int lastCell, int targetSystem) {
    const int variants = VariantRangesOf(s.simulationOption, s.droughtMode).Count();
    std::vector<double> costs;
    for (int c = firstCell; c <= lastCell; ++c) {
        double cost = kCellOverhead;
        const std::optional<RegionCellRecord> cell =
            ReadRegionCellRecord(platform::ResolvePath(RegionCellFilePath(s.databaseName, c)).string(),
                                 s.droughtMode == 1, nullptr);
        if (cell) {
            float area = 0;
            int systems = 0;
            for (std::size_t k = 0; k < cell->areas.size(); ++k) {
                area += cell->areas[k];
                const bool target = s.droughtMode != 1 || static_cast<int>(k) + 1 == targetSystem;
                if (cell->areas[k] > 0 && target) ++systems;
            }
            if (area > 0) cost += static_cast<double>(systems * variants * s.simulatedYears) +
                                  static_cast<double>(cell->farms.size());
        }
        costs.push_back(cost);
    }
    return costs;
}

std::vector<CellChunk> PlanCellChunks(int firstCell, const std::vector<double>& costs, int workers) {
    std::vector<CellChunk> chunks;
    if (costs.empty()) return chunks;
    workers = std::clamp(workers, 1, static_cast<int>(costs.size()));
    double total = 0;
    for (double c : costs) total += c;
    CellChunk chunk{firstCell, firstCell - 1, 0};
    double done = 0;
    for (std::size_t k = 0; k < costs.size(); ++k) {
        const int cell = firstCell + static_cast<int>(k);
        chunk.last = cell;
        chunk.cost += costs[k];
        done += costs[k];
        const int chunksLeft = workers - static_cast<int>(chunks.size()) - 1;
        const int cellsLeft = static_cast<int>(costs.size() - k - 1);
        // Cut once this chunk has its share of the whole, keeping a cell
        // for every chunk still to come.
        const double share = total * static_cast<double>(chunks.size() + 1) / workers;
        if (chunksLeft > 0 && cellsLeft >= chunksLeft && (done >= share - 1e-9 || cellsLeft == chunksLeft)) {
            chunks.push_back(chunk);
            chunk = CellChunk{cell + 1, cell, 0};
        }
    }
    if (chunk.last >= chunk.first) chunks.push_back(chunk);
    return chunks;
}

bool JoinChunkTables(const std::vector<fs::path>& tables, int headingLines, const fs::path& target,
                     std::string* problem) {
    const fs::path temporary = target.string() + ".join";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            if (problem) *problem = "Cannot create " + temporary.string();
            return false;
        }
        for (std::size_t k = 0; k < tables.size(); ++k) {
            std::ifstream in(tables[k], std::ios::binary);
            if (!in) {
                if (problem) *problem = "Cannot open " + tables[k].string();
                out.close();
                fs::remove(temporary);
                return false;
            }
            if (k > 0) {
                std::string skipped;
                for (int h = 0; h < headingLines && std::getline(in, skipped); ++h) {
                }
            }
            // Streaming an empty rest would mark the output failed.
            if (in.peek() != std::char_traits<char>::eof()) out << in.rdbuf();
            if (in.bad()) {
                if (problem) *problem = "Cannot read " + tables[k].string();
                return false;
            }
        }
        out.flush();
        if (!out) {
            if (problem) *problem = "Cannot write " + temporary.string();
            out.close();
            fs::remove(temporary);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        if (problem) *problem = "Cannot write " + target.string() + ": " + error.message();
        fs::remove(temporary, error);
        return false;
    }
    return true;
}

bool LayWorkerDrive(const fs::path& drive, const fs::path& worker, std::string* problem) {
    std::error_code error;
    const auto fail = [&](const std::string& why) {
        if (problem) *problem = why;
        return false;
    };
    fs::path root;
    for (const auto& entry : fs::directory_iterator(drive, error)) {
        if (SameName(entry.path(), "ManureVESK")) root = entry.path();
    }
    if (root.empty()) return fail("No ManureVESK folder in " + drive.string());
    const fs::path workerRoot = worker / root.filename();
    fs::create_directories(workerRoot, error);
    if (error) return fail("Cannot create " + workerRoot.string() + ": " + error.message());
    for (const auto& entry : fs::directory_iterator(root)) {
        if (!SameName(entry.path(), "Result")) {
            fs::create_directory_symlink(fs::absolute(entry.path()), workerRoot / entry.path().filename(), error);
            if (error) return fail("Cannot link " + entry.path().string() + ": " + error.message());
            continue;
        }
        const fs::path result = workerRoot / entry.path().filename();
        fs::create_directories(result, error);
        for (const auto& part : fs::directory_iterator(entry.path())) {
            if (SameName(part.path(), "Record")) {
                fs::create_directories(result / part.path().filename(), error);
                continue;
            }
            if (!SameName(part.path(), "Inter")) {
                fs::copy(part.path(), result / part.path().filename(),
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
                if (error) return fail("Cannot copy " + part.path().string() + ": " + error.message());
                continue;
            }
            const fs::path inter = result / part.path().filename();
            fs::create_directories(inter, error);
            for (const auto& file : fs::directory_iterator(part.path())) {
                const fs::path to = inter / file.path().filename();
                if (SameName(file.path(), "RegionFiles")) {
                    fs::create_directory_symlink(fs::absolute(file.path()), to, error);
                } else {
                    fs::copy(file.path(), to, fs::copy_options::recursive | fs::copy_options::overwrite_existing,
                             error);
                }
                if (error) return fail("Cannot copy " + file.path().string() + ": " + error.message());
            }
        }
    }
    return true;
}

}  // namespace vesk::regional

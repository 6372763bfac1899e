#pragma once
// The engine input files of a site run, prepared in memory before any of
// them is written. The writers of the site, climate, soil, crop, management
// and facility files plan into one set; only when every step has passed its
// checks is the set written. A refused site therefore leaves the previous
// input files whole, and no engine file is ever left half-written.
//
// Paths are system paths ("\ManureVESK\Result\Inputs\soil-1"); two spellings
// that differ only in case or separator name one file, as they do on the
// drive.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

class EngineInputSet {
public:
    // Plans `contents` for the file (replacing an earlier plan of it).
    void Write(std::string_view systemPath, std::string contents);
    // Plans the removal of an existing file before the set is written.
    void Remove(std::string_view systemPath);

    // The planned contents, or nullptr when the set does not write the file.
    const std::string* Planned(std::string_view systemPath) const;
    // The planned contents, else the file on the drive, else nothing; then
    // `failure`, when given, says whether the file is missing or unreadable.
    std::optional<std::string> PlannedOrOnDrive(std::string_view systemPath, ReadOutcome* failure = nullptr) const;

    // Writes every planned file, making its folders: first each under a
    // temporary name beside it, then, when all are whole, the planned
    // removals and the renames over the old files. True when the set is
    // written; otherwise "Cannot create %s: <reason>" is shown (or, with
    // `problem`, left there for a caller that ends on it), no temporary file
    // stays and the old files are as they were (but for a rename that fails
    // midway, which the message names).
    bool Commit(std::string* problem = nullptr) const;

    // Each planned file in planning order, for a caller that writes the set
    // its own way (a run's scratch inputs, rewritten for every cell).
    template <class Visit>
    void ForEachPlanned(Visit&& visit) const {
        for (const File& file : files_) visit(file.path, file.contents);
    }
    bool HasRemovals() const { return !removals_.empty(); }

    bool empty() const { return files_.empty() && removals_.empty(); }
    std::size_t size() const { return files_.size(); }

private:
    struct File {
        std::string path;
        std::string contents;
    };
    std::vector<File> files_;
    // Index in files_ by the path as the drive matches it.
    std::unordered_map<std::string, std::size_t> index_;
    std::vector<std::string> removals_;
};

// The Write form of a writer's Plan form: plans into a set of its own with
// `plan` (0, or -1 after its message) and writes the set when it passed.
// 0, or -1 when the plan was refused or the set could not be written.
template <class Plan>
int WritePlanned(Plan&& plan) {
    EngineInputSet set;
    if (plan(set) != 0) return -1;
    return set.Commit() ? 0 : -1;
}

// The folder of a system path: everything before its last separator.
std::string FolderOf(std::string_view systemPath);

}  // namespace vesk::siteinput

#pragma once
// The engine inputs a regional run writes for every cell, written in place.
//
// A site run writes its inputs under temporary names and renames them over
// the old ones, so that a refused site leaves the last inputs whole. The
// regional loop writes the same few dozen files again for every cell; they
// are the run's own scratch, which the next cell rewrites anyway. There the
// renames cost more than the writing: each temporary name was a new entry,
// which a case-blind lookup finds only by listing its folder, and each
// rename freed the old file's blocks and made the file system write the new
// data out at once. So a planned set is written straight over its files: a
// file that already holds the bytes is left alone, any other rewritten
// where it stands. A write that fails, whatever the reason, ends the run
// after "Cannot create <path>: <reason>": a cell's inputs not written are
// no refusal of the cell, and a failure that passed the cell over would
// lose its rows from a run that seems to have gone well (a full drive, a
// file that cannot be made, or one that failed once and then went through).
//
// A name that is not a plain file of one link (a link, or a file shared
// with another folder) is replaced instead, as the rename did, so nothing
// outside the scratch folders is ever written through it.

#include <sys/stat.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "vesk/siteinput/engine_input_set.h"

namespace vesk::regional {

class ScratchInputs {
public:
    // Writes every planned file of the set, or ends the process after the
    // message of the first that failed. A set that plans removals is
    // written the site run's way.
    void Commit(const siteinput::EngineInputSet& set);

    // One file (a system path), or the end of the process after "Cannot
    // create <path>: <reason>" (on a full, read-only or failing drive,
    // saying that the drive cannot hold the run's files).
    void Write(std::string_view systemPath, std::string_view contents);

    // A cell writer's Plan form written here: the plan's outcome when it is
    // not 0 (its message shown), else 0 once the set is written.
    template <class Plan>
    int WritePlanned(Plan&& plan) {
        siteinput::EngineInputSet set;
        const int planned = plan(set);
        if (planned != 0) return planned;
        Commit(set);
        return 0;
    }

private:
    // The host folder of a system folder, looked up once a run: the folders
    // hold only the run's files, so what the case-blind lookup found stays.
    const std::string& HostFolder(const std::string& systemFolder);
    // The host path of a system path: in its folder as written when there,
    // else where the drive's own lookup finds it.
    std::string HostPath(std::string_view systemPath, struct stat& st, bool& exists);
    // True, or false with errno.
    bool Put(std::string_view systemPath, std::string_view contents);

    std::unordered_map<std::string, std::string> folders_;
};

}  // namespace vesk::regional

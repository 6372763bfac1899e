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
// where it stands. A write that fails refuses the cell (after "Cannot create
// %s"), and the next cell writes every file again; one that fails because
// the drive is full or not writable ends the run.
//
// A name that is not a plain file of one link (a link, or a file shared
// with another folder) is replaced instead, as the rename did, so nothing
// outside the scratch folders is ever written through it.

#include <string>
#include <string_view>
#include <unordered_map>

#include "vesk/siteinput/engine_input_set.h"

namespace vesk::regional {

class ScratchInputs {
public:
    // Writes every planned file of the set: true, or false after "Cannot
    // create %s". A set that plans removals is written the site run's way.
    bool Commit(const siteinput::EngineInputSet& set);

    // One file (a system path); true, or false after "Cannot create %s". A
    // write the drive itself refuses (DriveFailure) ends the process after
    // its message instead.
    bool Write(std::string_view systemPath, std::string_view contents);
    // A full, read-only or failing drive, rather than a refused name.
    static bool DriveFailure(int error);
    // The same without the message, for a caller that says its own.
    bool Put(std::string_view systemPath, std::string_view contents);

    // A cell writer's Plan form written here: the plan's outcome when it is
    // not 0 (its message shown), else 0, or -1 when the set was not written.
    template <class Plan>
    int WritePlanned(Plan&& plan) {
        siteinput::EngineInputSet set;
        const int planned = plan(set);
        if (planned != 0) return planned;
        return Commit(set) ? 0 : -1;
    }

private:
    // The host folder of a system folder, looked up once a run: the folders
    // hold only the run's files, so what the case-blind lookup found stays.
    const std::string& HostFolder(const std::string& systemFolder);
    bool WriteOnce(std::string_view systemPath, std::string_view contents, bool& folderMissing);

    std::unordered_map<std::string, std::string> folders_;
};

}  // namespace vesk::regional

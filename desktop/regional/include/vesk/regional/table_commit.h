#pragma once

// How a regional run, serial or split, gives its files their names as it
// ends (all or none), and how the next run undoes a commit that was killed
// midway. No hard link and no copy: each previous file is renamed aside
// just before the run's file takes its name, so the commit needs no room
// and works on any drive that can rename.

#include <string>
#include <vector>

namespace vesk::regional {

// A file a run gives its name as it ends: the run's new file, whole under
// the name `staged`, takes the name `target` (both system paths). A table
// that cannot take it keeps the run's rows beside it as
// <target>.partial; a site report's staged copy is dropped.
struct CommittedFile {
    std::string target;
    std::string staged;
    bool table = true;
};

// The list of the files a commit names, there while it names them.
inline constexpr const char* kCommitList = "\\ManureVESK\\Result\\Record\\TableCommit";
// The name a commit keeps a previous file under until every file has its name.
inline constexpr const char* kPreviousSuffix = ".previous";
// The first line of the list this program writes. A list without it is
// one of the version before (lines "table|report 0|1 <target>", the
// previous file a second name or a copy of the target until the target was
// renamed over, the staged file <target>.join), which is still undone.
inline constexpr const char* kCommitListVersion = "VESK table commit 2";

// Names every file of a run that has ended, all or none; "" when all took
// their names. First kCommitList is written whole (through
// <list>.part, removed whenever the list cannot take its name): a line per
// file, tab-separated, "table|report", 1 when a file was at the target
// (else 0), the staged file's device, inode, size and modification time in
// nanoseconds (a rename keeps them), the staged name and the target. Then,
// file by file, the target there is renamed to <target>.previous and the
// staged file to the target (each rename fails as VESK_FAIL_WRITE asks of
// the name it gives; the timeline marks "commit-aside <k>" and
// "commit-renamed <k>"); then the list goes, and the files kept aside.
// When a step fails, each file renamed gets its previous file back, each
// table's rows go beside it as <target>.partial, each site report's staged
// copy is removed, and the message is "Cannot write <file>: <reason>" with
// the drive path and RowsBesideNote(). When a file cannot be put back, the
// message says which files got their previous back and which did not, and
// the list and the files kept aside stay for the next run's
// UndoKilledCommitAndClearLeftovers.
std::string CommitRunFiles(const std::vector<CommittedFile>& files);
// For a run that failed before its files were named: each table's rows
// beside it as <target>.partial, each site report's staged copy removed,
// every target as it was. "" or the first rename that failed.
std::string LeaveRunRowsBeside(const std::vector<CommittedFile>& files);
// What a message of a run that failed at its end adds: "; the tables of the
// run before are as they were, and the run's rows are beside them, ...".
std::string RowsBesideNote();

// What runs before it left, cleared by a regional run (serial or split)
// while it holds the drive, before it simulates anything; "" when done, or
// the problem, for the caller to end the run with before it simulates or
// removes anything.
//
// A commit killed midway (kCommitList there) is undone file by file from
// what is on disk: a staged file still there was not renamed in (a table's
// goes beside as <target>.partial, a report's is removed, and the previous
// file gets its name back if it was renamed aside); a file at the name that
// is the killed run's (the size and modification time the list recorded)
// goes beside or is removed, and the previous file gets its name back; a
// file at the name written since (a site run's report) stays and its stale
// <target>.previous goes. The run says what was put back and what was kept.
// When a file cannot be put back, or the list is there but cannot be opened
// or read (VESK_FAIL_READ names it "TableCommit"), the problem names the
// file by its drive path and the reason, and the list and every
// <target>.previous stay for the next run.
//
// Once no list is left, in the record folder and Record\Site a
// "<name>.previous" is removed when the file is there (a commit killed
// before its first rename, or after its last) and put back when it is not,
// and the "<name>.join" files are removed (a split run that failed where it
// could not remove them, on a drive made read-only).
std::string UndoKilledCommitAndClearLeftovers(const std::string& recordFolder);

}  // namespace vesk::regional

#pragma once

// A regional run split across worker processes: the cells are cut into
// contiguous chunks of about equal cost, each chunk runs on its own copy of
// the drive, and the chunks' tables are joined in chunk order, so the joined
// tables are byte for byte those of one run over every cell.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vesk/platform/messages.h"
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
// At most `chunks` contiguous chunks covering firstCell.. in order, cut
// where the running cost passes each chunk's equal share.
std::vector<CellChunk> PlanCellChunks(int firstCell, const std::vector<double>& costs, int chunks);

// Contiguous chunks covering firstCell.. in order for `workers` workers
// that take the next chunk whenever they are free: each chunk has about
// 1 / (2 workers) of the cost not yet in a chunk, and at least one cell.
// The first chunks are large, so there are few hand-outs; the last ones are
// single cells, so the workers end close together even where a cell's cost
// was misjudged or a worker got less of the machine.
std::vector<CellChunk> PlanShrinkingChunks(int firstCell, const std::vector<double>& costs, int workers);

// Writes `target` (whole, through a temporary name) from the chunks' tables
// in order: the first whole, the others without their `headingLines` lines.
// False with the reason when a chunk table cannot be read ("Cannot open
// <table>: <reason>", "Cannot read ...") or the target written; the target
// is then as it was.
bool JoinChunkTables(const std::vector<std::filesystem::path>& chunkTables, int headingLines,
                     const std::filesystem::path& target, std::string* problem);

// A worker's drive: the drive's ManureVESK entries linked (the library, the
// databases) except Result, which is copied, all but its records (which
// start empty) and the cell files (linked). False with the reason.
bool LayWorkerDrive(const std::filesystem::path& drive, const std::filesystem::path& workerDrive,
                    std::string* problem);

// The cells of the drive's region (region_input's, or firstCell to
// lastCell) run by at most `workers` worker processes of `host` (the
// headless host, region-run) at once: the cells are cut into shrinking
// chunks (PlanShrinkingChunks), handed out in order to whichever worker
// is idle, at once when a worker reports its chunk done; each worker lays its own drive in <drive>\.region-run once and
// runs its chunks there in turn, each chunk's records kept in a folder of
// its own; the tables are joined in chunk order as the chunks end (each
// named, with the site reports, by CommitRunFiles once the workers are
// done) and the worker drives removed at the end. A stop leaves
// the chunks' tables up to the first chunk that did not end, that one's
// whole rows included: a prefix of the serial tables. A worker that fails
// (ends without its chunk's status, or with an error) fails the run, and
// so does a chunk's file that is there but cannot be read (its status,
// cell counts, messages, record folder, tables or site reports: "Cannot
// open <host path>: <reason>" or "Cannot read ...", then what the run
// left): the drive's tables stay as they were, and the whole chunks joined
// before it are left beside each under its name with kPartialTableSuffix,
// when they hold a row (headings alone are not left; nor are they by a run
// that simulated no cell). A pause stops every
// worker's process group (SIGSTOP) and starts no chunk until it ends
// (SIGCONT).
struct WorkerRun {
    std::filesystem::path drive;  // the user's drive, as a host path
    std::filesystem::path host;
    int workers = 1;
    int firstCell = 0, lastCell = 0;  // 0: region_input's
    // Called every few hundredths of a second while workers run, with the
    // cells done and the cells in all; true asks every worker to stop.
    std::function<bool(int done, int cells)> poll;
    // Asked after each poll: true holds every worker until it turns false
    // (a stop still ends them).
    std::function<bool()> paused;
    // Set by a host that is a worker itself (region-run): each worker is
    // then a copy of this process (fork), which calls this with its drive
    // and the descriptor it reports on and ends with what it returns, rather
    // than a new start of `host`, so no worker loads the program again. It
    // is called with SIGINT and SIGTERM held, to let in once it has taken
    // over their handling. Only for a process with one thread.
    std::function<int(const std::filesystem::path& workerDrive, int reportFd)> forkedWorker;
    // The descriptor of the caller's hold on the drive (DriveRunLock), or
    // -1: each started worker keeps a copy of it open until it ends, so the
    // drive stays held until the last of the run's processes has ended, even
    // when the caller ends first. (A forked worker has it from the fork.)
    int driveHold = -1;
};
enum class WorkerRunStatus {
    kNotSplit,  // one chunk or none: nothing ran, the caller runs the cells itself
    kDone,
    kStopped,
    kFailed,    // `problem` says why
};
// What a chunk's cells came to, left by its worker beside its status
// (ChunkCellsFile) and summed by the parent over the chunks joined.
struct ChunkCells {
    int simulated = 0;
    int passedOver = 0;
    std::vector<std::pair<int, std::string>> skipped;  // cell and why, in cell order
};
// False with the reason when the file cannot be written whole.
bool WriteChunkCells(const std::filesystem::path& chunkFolder, const ChunkCells& cells, std::string* problem);
// What a chunk's cells came to; std::nullopt, with "Cannot open <file>:
// <reason>", "Cannot read <file>: <reason>" or "<file> holds no cell
// counts", when the file is not there, cannot be read or holds no counts:
// a chunk that ran leaves it, and counted as none it would hide its cells.
std::optional<ChunkCells> ReadChunkCells(const std::filesystem::path& chunkFolder, std::string* problem);

struct WorkerRunOutcome {
    WorkerRunStatus status = WorkerRunStatus::kNotSplit;
    std::string problem;
    ChunkCells cells;  // over the chunks whose tables were joined
};
WorkerRunOutcome RunRegionInWorkers(const WorkerRun& run);

// A worker's messages, kept in <worker drive>\messages (and echoed to its
// log) for RunRegionInWorkers to show in the calling program, in chunk order,
// once the workers are done. Answers as a user pressing Enter would. A
// message that cannot be kept there (a full drive, which takes the log
// too) goes to the parent on the worker's report descriptor, when it has
// one, so the parent can say why the chunk failed.
class WorkerMessageLog : public platform::MessageHost {
public:
    explicit WorkerMessageLog(std::filesystem::path workerDrive, int reportFd = -1)
        : path_(std::move(workerDrive) / "messages"), reportFd_(reportFd) {}
    int Show(std::string_view text, std::string_view caption, int buttons) override;
    // Why a message could not be kept, or empty: the chunk then fails, as
    // its messages would be lost.
    const std::string& Problem() const { return problem_; }

private:
    std::filesystem::path path_;
    int reportFd_;
    std::string problem_;
};

// Tells a worker's parent a message on the worker's report descriptor,
// beside its words that a chunk is done: for what the worker could not
// leave on its drive. The parent shows it with the chunk's failure when the
// worker left no output. False when it could not be written.
bool TellParent(int reportFd, std::string_view caption, std::string_view text);

// What a worker's WorkerMessageLog kept, in order (buttons not kept); none
// when it kept none. A file there that cannot be read gives none too, and
// "Cannot open <file>: <reason>" or "Cannot read ..." in `problem`.
std::vector<platform::RecordedMessage> ReadWorkerMessages(const std::filesystem::path& workerDrive,
                                                          std::string* problem = nullptr);

// Where a split run's time goes, for measuring it: when the environment's
// VESK_REGION_TIMELINE names a file, the parent and every worker append a
// line "<seconds on the steady clock> <process id> <event> <a> <b>" to it
// (one write each, so the lines of several processes do not mix). Nothing
// is written otherwise.
//
// To hold a run at known points, for tests: VESK_REGION_STOP_AT holds
// points "<event>" or "<event> <a>" separated by commas; a process that marks
// such an event (with that first number) stops itself there (SIGSTOP), once
// for each point. A point followed by ":TSTP", ":TERM", ":INT" or ":KILL"
// raises that signal instead, as if it came from outside at that moment;
// one followed by ":HOLD" waits there, not stopped, until SIGCONT comes
// (its line is written once it takes SIGCONT, so a SIGCONT sent after the
// line is seen is never lost). Beside the steps of a run, the parent marks
// "pause-sent" once a pause has stopped every worker's process group and
// "stop-sent" once a stop has gone to them, so that a test can hold the run
// right after either.
void MarkTimeline(const char* event, int a = 0, int b = 0);

// Writes a file of a split run's own bookkeeping (a chunk's status, cells,
// messages and progress) whole, or appends to it, checking every step.
// False with "Cannot write <file>: <reason>". For tests, a write fails as on
// a full drive when VESK_FAIL_WRITE names the file: its path ends with that
// text at a folder boundary ("status.part", "chunk-2/status.part"); the
// variable may name several, separated by commas.
bool WriteRunFile(const std::filesystem::path& file, std::string_view text, bool append, std::string* problem);

// The failure VESK_FAIL_WRITE asks for on `file`, or 0, as
// platform::InjectedWriteFailure reads it: for the other writes a test fails
// as on a full drive (a worker's log, which then
// goes to /dev/full, and the rename that gives a table its name).
int InjectedWriteFailure(const std::filesystem::path& file);

// A worker's count of its cells done, in <worker drive>\progress. False
// with the reason when it cannot be written.
bool WriteWorkerProgress(const std::filesystem::path& workerDrive, int cellsDone, std::string* problem);
int ReadWorkerProgress(const std::filesystem::path& workerDrive);

}  // namespace vesk::regional

// region-run: the regional run of a drive, headless, as Region > Run runs
// it, with the cells split across worker processes.
//
//   region-run --drive DIR --region [--workers N] [--cells FIRST-LAST]
//
// --region runs the region that the drive's Inter\region_input describes.
// With N workers (default: the cores region-run may run on, as nproc counts
// them) the cells are cut into
// contiguous chunks that shrink as the run goes on, down to single cells,
// handed out in order to whichever of the N worker processes is idle (a
// worker tells each chunk done on the descriptor --report-fd names); each
// worker runs its chunks in turn on a copy of the drive's inputs (which it
// lays itself, with --from, and clears when its input ends), and the
// chunks' flux and yield
// tables are joined in chunk order into the drive's record folder, byte for
// byte what one process gives. SIGINT or SIGTERM stops every worker; the
// tables then hold a prefix of the full run's rows. SIGTSTP (Ctrl-Z) holds
// the workers (each runs in a process group of its own) and then
// region-run itself; SIGCONT lets them all go on. A run that fails (a
// worker killed, a drive full or not writable, a file of a cell's inputs
// that cannot be written, even once: no cell is passed over for it, a
// chunk's file that cannot be read as the chunks are joined) leaves
// the drive's tables as they were and its own rows beside them, each
// table's name followed by
// ".partial". One run holds the drive at a time: a second started meanwhile
// is refused at once, naming the drive and the run that holds it, and
// changes nothing; the workers hold the drive with region-run until the
// last of them has ended, and stop as soon as region-run has ended, however
// it ended. A worker that fails, at whatever moment, fails the run, which
// names the cells it held or was to be handed and how it ended. Exit status: 0 every cell with cropland simulated, 4 the
// run ended with cells skipped or refused (the closing message names them),
// 3 stopped, 1 an error or no cell simulated (its message on standard
// error), 2 bad arguments, 5 another run holds the drive, 6 the drive
// cannot be written (refused as the drive is taken, changing nothing).

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "veskgo.h"
#include "vesk/platform/cores.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/regional/regional_chunks.h"
#include "vesk/regional/region_state.h"
#include "vesk/regional/regional_run.h"
#include "vesk/shell/plotter_doc.h"

namespace fs = std::filesystem;
namespace rg = vesk::regional;

namespace {

constexpr int kStoppedStatus = 3;

volatile std::sig_atomic_t stopSignal = 0;
volatile std::sig_atomic_t pauseSignal = 0;
// Set once the workers are held: region-run then stops itself.
bool holdSelf = false;
// The words the engine and the loop poll; a stop request writes both.
RunControl* runControl = nullptr;
vesk::shell::CPlotterDoc* runDocument = nullptr;

void OnStopSignal(int) {
    stopSignal = 1;
    if (runControl != nullptr) runControl->runState = vesk::shell::kRunStateStop;
    if (runDocument != nullptr) runDocument->runState = vesk::shell::kRunStateStop;
}

void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A worker starts with them held (see RunRegionInWorkers); one sent
    // meanwhile arrives now.
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

void OnPauseSignal(int) { pauseSignal = 1; }

// Job control's Ctrl-Z reaches only region-run's own process group, not the
// workers': region-run holds them before it stops itself.
void CatchPauseSignal() {
    struct sigaction action {};
    action.sa_handler = &OnPauseSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
}

int Usage(const char* message) {
    std::fprintf(stderr, "region-run: %s\n", message);
    std::fprintf(stderr, "usage: region-run --drive DIR --region [--workers N] [--cells FIRST-LAST]\n");
    return 2;
}

struct Options {
    fs::path drive;
    bool region = false;
    int workers = 0;
    int firstCell = 0, lastCell = 0;
    bool worker = false;  // one chunk, its end message left to the parent
    fs::path from;        // a worker's: the drive its own drive is laid from
    int reportFd = -1;    // a worker's: where it tells each chunk done
};

// A worker's watch on its parent. The parent alone holds the write end of
// the worker's input, so the input ends (POLLHUP) when the parent closes it
// or ends, however it ends (SIGKILL too). A parent closes the input of a
// worker that runs a chunk, or has one waiting, only as it stops it with
// SIGTERM; else the input ends between chunks, where the worker reads its
// end and ends. So an input that ends while a chunk runs, or before a chunk
// waiting in it has begun, is a stop: the worker stops at once, rather than
// run on with a parent that has ended, on a drive no one else would hold.
std::atomic<bool> inChunk{false};

bool InputEnded() {
    pollfd input{0, 0, 0};
    return ::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR)) != 0;
}

void WatchParent() {
    std::thread([] {
        pollfd input{0, 0, 0};
        while (::poll(&input, 1, -1) < 0 && errno == EINTR) {
        }
        if (inChunk) ::kill(::getpid(), SIGTERM);
    }).detach();
}

// Runs the cells in this process; the run's end status (RunEndStatus). A
// worker counts its cells done in `progress` (a folder) and leaves there
// what its cells came to; a write of those that failed is kept in
// `problem`.
int RunHere(const Options& o, const fs::path& progress = {}, std::string* problem = nullptr) {
    vesk::shell::CPlotterDoc document;
    RunControl control{nullptr, nullptr, 0, vesk::shell::kRunStatePause};
    document.runState = vesk::shell::kRunStatePause;
    runControl = &control;
    runDocument = &document;
    if (stopSignal) OnStopSignal(0);
    rg::RegionalRun run;
    run.options.firstCell = o.firstCell;
    run.options.lastCell = o.lastCell;
    // A worker's cells are its chunk of a range its parent checked.
    if (!o.worker) run.options.cellsSource = "--cells";
    run.options.showEndMessage = !o.worker;
    run.options.nameTables = !o.worker;
    // main holds the drive; a worker's drive is its own.
    run.options.driveHolder.clear();
    int cellsDone = 0;
    std::string failedWrite;
    run.options.cellDone = [&](int cell) {
        rg::MarkTimeline("cell-done", cell);
        std::string why;
        if (!progress.empty() && !rg::WriteWorkerProgress(progress, ++cellsDone, &why) && failedWrite.empty()) {
            failedWrite = why;
        }
    };
    run.PrepareRegionRun(&control, document, 1);
    runControl = nullptr;
    runDocument = nullptr;
    if (!progress.empty()) {
        std::string why;
        if (!rg::WriteChunkCells(progress, rg::ChunkCellsOf(run.Result()), &why) && failedWrite.empty()) failedWrite = why;
    }
    if (problem != nullptr) *problem = failedWrite;
    const int status = rg::RunEndStatus(run.Result());
    // A chunk whose cells were skipped, or had none to run, still ran to its
    // end: the parent sums the cells and says so.
    if (o.worker && status != kStoppedStatus) return run.Result().ran ? 0 : 1;
    return status;
}

// A worker's failure, on its standard error (its log) and told to its
// parent, which learns it so even when the drive is too full to keep a log.
int WorkerFailed(const Options& o, const std::string& text) {
    std::fprintf(stderr, "region-run: %s\n", text.c_str());
    (void)rg::TellParent(o.reportFd, "region-run", text);
    return 1;
}

// One chunk of a worker: its cells run on the worker's drive; then the
// records they made move to the chunk's folder (the same path under it),
// and the chunk's status is left there, whole, last of all.
//
// Every file of this bookkeeping is written checked: a chunk whose status,
// cells, messages or progress cannot be written fails, its worker ending
// with 1 and the reason, without a status (an empty one would read as a
// chunk still running).
int RunChunk(Options o, const fs::path& chunk) {
    rg::WorkerMessageLog messages(chunk, o.reportFd);
    std::string failedWrite;
    int status = 0;
    {
        vesk::platform::ScopedMessageHost host(&messages);
        status = RunHere(o, chunk, &failedWrite);
    }
    // Its cells have run: the end of the input no longer stops it.
    inChunk = false;
    if (failedWrite.empty()) failedWrite = messages.Problem();
    const std::string cells = "cells " + std::to_string(o.firstCell) + "-" + std::to_string(o.lastCell) + ": ";
    if (!failedWrite.empty()) return WorkerFailed(o, cells + failedWrite);
    const fs::path record = vesk::platform::ResolvePath("\\ManureVESK\\Result\\Record");
    const fs::path moved = chunk / record.lexically_relative(o.drive);
    std::error_code error;
    fs::create_directories(moved.parent_path(), error);
    if (!error) fs::rename(record, moved, error);
    if (!error) fs::create_directories(record, error);
    if (error) {
        return WorkerFailed(o, "cannot keep the records of cells " + std::to_string(o.firstCell) + "-" +
                                   std::to_string(o.lastCell) + ": " + error.message());
    }
    const fs::path statusFile = chunk / "status";
    std::string problem;
    if (!rg::WriteRunFile(statusFile.string() + ".part", std::to_string(status) + "\n", false, &problem)) {
        return WorkerFailed(o, cells + problem);
    }
    fs::rename(statusFile.string() + ".part", statusFile, error);
    if (error) return WorkerFailed(o, cells + "Cannot write " + statusFile.string() + ": " + error.message());
    // The parent hands out the next chunk at this word rather than at its
    // next look at the status files.
    if (o.reportFd >= 0) (void)!::write(o.reportFd, "\n", 1);
    return status;
}

// A worker of RunWorkers: lays its drive from the user's, then runs the
// chunks handed to it on standard input ("FIRST LAST FOLDER" a line) until
// the input ends or a chunk is stopped, and removes what its tables no
// longer need (the inputs and working files), while the other workers
// still run, so the parent's removal at the end is short.
int RunWorker(const Options& o) {
    WatchParent();
    rg::MarkTimeline("worker-start");
    std::string problem;
    if (!rg::LayWorkerDrive(o.from, o.drive, &problem)) return WorkerFailed(o, problem);
    rg::MarkTimeline("laid");
    int status = 0;
    char line[4096];
    // A chunk handed out before a stop still runs: the stop ends it at once,
    // with the tables' headings, as a stop does in one process.
    while (status == 0 && std::fgets(line, sizeof line, stdin) != nullptr) {
        Options chunk = o;
        char folder[4096];
        if (std::sscanf(line, "%d %d %4095[^\n]", &chunk.firstCell, &chunk.lastCell, folder) != 3) {
            std::fprintf(stderr, "region-run: bad chunk line: %s", line);
            return 1;
        }
        inChunk = true;
        if (InputEnded()) stopSignal = 1;
        rg::MarkTimeline("chunk-begin", chunk.firstCell, chunk.lastCell);
        status = RunChunk(chunk, folder);
        rg::MarkTimeline("chunk-end", chunk.firstCell, chunk.lastCell);
    }
    std::error_code error;
    for (const char* folder : {"\\ManureVESK\\Result\\Inputs", "\\ManureVESK\\Result\\Inter"}) {
        fs::remove_all(vesk::platform::ResolvePath(folder), error);
    }
    rg::MarkTimeline("cleared");
    return status != 0 ? status : stopSignal != 0 ? kStoppedStatus : 0;
}

int RunWorkers(const Options& o, const fs::path& self) {
    // --cells is checked against the region as the run in one process
    // checks it, before any worker is planned.
    if (o.firstCell > 0) {
        rg::RegionRunSettings settings;
        if (!rg::ReadRegionRunSettings(settings)) return 1;
        if (const std::string refused = rg::CheckRunCells(settings, o.firstCell, o.lastCell, "--cells");
            !refused.empty()) {
            vesk::platform::MessageBox(refused);
            return 1;
        }
    }
    rg::WorkerRun run;
    run.drive = o.drive;
    run.host = self;
    run.workers = o.workers;
    run.firstCell = o.firstCell;
    run.lastCell = o.lastCell;
    run.poll = [](int, int) {
        if (holdSelf) {
            // The workers were stopped on the last poll; now region-run
            // stops, and goes on here at SIGCONT, which lets them go too.
            holdSelf = false;
            if (stopSignal == 0) ::raise(SIGSTOP);
        }
        return stopSignal != 0;
    };
    run.paused = [] {
        if (pauseSignal != 0) {
            pauseSignal = 0;
            holdSelf = true;
        }
        return holdSelf;
    };
    // Each worker a copy of this process: it need not load the program.
    run.forkedWorker = [&o](const fs::path& workerDrive, int reportFd) {
        // What the parent was told is the parent's: it passes a stop or a
        // pause on to the worker's process group itself.
        stopSignal = 0;
        pauseSignal = 0;
        holdSelf = false;
        std::signal(SIGTSTP, SIG_DFL);
        CatchStopSignals();
        Options worker = o;
        worker.drive = workerDrive;
        worker.from = o.drive;
        worker.worker = true;
        worker.reportFd = reportFd;
        vesk::platform::SetDriveRootOverride(workerDrive);
        return RunWorker(worker);
    };
    CatchPauseSignal();
    const rg::WorkerRunOutcome outcome = rg::RunRegionInWorkers(run);
    switch (outcome.status) {
        case rg::WorkerRunStatus::kNotSplit: return RunHere(o);
        case rg::WorkerRunStatus::kFailed:
            if (!outcome.problem.empty()) std::fprintf(stderr, "region-run: %s\n", outcome.problem.c_str());
            return 1;
        case rg::WorkerRunStatus::kStopped:
        case rg::WorkerRunStatus::kDone: break;
    }
    const rg::RegionalRunResult result = rg::ResultOfWorkers(outcome);
    vesk::platform::MessageBox(rg::RunClosingMessage(result));
    return rg::RunEndStatus(result);
}

}  // namespace

int main(int argc, char** argv) {
    rg::MarkTimeline("main");
    vesk::platform::UseCNumericLocale();
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--drive") {
            const char* v = value();
            if (v == nullptr) return Usage("--drive needs a folder");
            o.drive = fs::absolute(v);
        } else if (arg == "--region") {
            o.region = true;
        } else if (arg == "--workers") {
            const char* v = value();
            char* end = nullptr;
            const long n = v != nullptr ? std::strtol(v, &end, 10) : 0;
            if (v == nullptr || *end != '\0' || n < 1 || n > 1024) return Usage("--workers needs a number from 1 to 1024");
            o.workers = static_cast<int>(n);
        } else if (arg == "--cells") {
            const char* v = value();
            if (v == nullptr || std::sscanf(v, "%d-%d", &o.firstCell, &o.lastCell) != 2 || o.firstCell < 1 ||
                o.lastCell < o.firstCell) {
                return Usage("--cells needs FIRST-LAST, 1 <= FIRST <= LAST");
            }
        } else if (arg == "--worker") {
            o.worker = true;
        } else if (arg == "--from") {
            const char* v = value();
            if (v == nullptr) return Usage("--from needs a folder");
            o.from = fs::absolute(v);
        } else if (arg == "--report-fd") {
            const char* v = value();
            char* end = nullptr;
            const long fd = v != nullptr ? std::strtol(v, &end, 10) : -1;
            if (v == nullptr || *end != '\0' || fd < 3 || fd > 1023) return Usage("--report-fd needs a descriptor from 3 to 1023");
            o.reportFd = static_cast<int>(fd);
        } else if (arg == "--help" || arg == "-h") {
            Usage("runs the regional run of a drive");
            return 0;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    if (o.drive.empty()) return Usage("--drive is needed");
    if (!o.region) return Usage("--region is needed");
    if (o.workers == 0) o.workers = vesk::platform::UsableCores();
    if (!o.worker) rg::MarkTimeline("workers", o.workers);
    // A write to a worker, or a worker's report, to a process that has ended
    // fails (EPIPE) and is told as such, rather than ending the program
    // without a word.
    std::signal(SIGPIPE, SIG_IGN);
    vesk::platform::SetDriveRootOverride(o.drive);
    vesk::platform::SetDefaultCaption("VESK");
    vesk::platform::HeadlessMessageSink sink;
    vesk::platform::ScopedMessageHost host(&sink);
    // A wrong test injection is refused before anything is made.
    vesk::platform::CheckFailureInjections();
    CatchStopSignals();
    if (o.worker && !o.from.empty()) return RunWorker(o);
    if (o.worker) return RunHere(o);
    // One run on a drive at a time: a second is refused before it reads or
    // writes anything. The workers, copies of this process, hold the drive
    // with it.
    vesk::platform::DriveRefusal refusal;
    std::optional<vesk::platform::DriveRunLock> held = vesk::platform::DriveRunLock::Take("region-run", refusal);
    if (!held) {
        vesk::platform::MessageBox(refusal.message);
        return refusal.ExitStatus();
    }
    // A drive without a region (a folder not there, or one Region > Input
    // never wrote to) is refused leaving it as it was found, the hold's
    // folders too. One spelled otherwise, or there but not readable now, is
    // left to the run, which names it (and the reason).
    if (vesk::platform::IsNotThere(vesk::platform::ReadingError(rg::kRegionInputPath)) &&
        vesk::platform::SpellingNote(rg::kRegionInputPath).empty()) {
        held->ReleaseRemovingMadeFolders();
        const fs::path input = vesk::platform::ResolvePath(rg::kRegionInputPath);
        std::error_code error;
        const bool there = fs::is_directory(vesk::platform::DriveRoot(), error);
        vesk::platform::MessageBox("Can not open " + input.string() + ": the drive " +
                                   vesk::platform::DriveRoot().string() +
                                   (there ? " holds no region" : " does not exist") +
                                   "; run Region > Input (Accept, OK) of vesk95 on this drive first. Nothing was made "
                                   "on the drive.");
        return 1;
    }
    if (o.workers == 1) return RunHere(o);
    return RunWorkers(o, fs::read_symlink("/proc/self/exe"));
}

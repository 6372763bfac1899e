// region-run: the regional run of a drive, headless, as Region > Run runs
// it, with the cells split across worker processes.
//
//   region-run --drive DIR --region [--workers N] [--cells FIRST-LAST]
//
// --region runs the region that the drive's Inter\region_input describes.
// With N workers (default: the machine's cores) the cells are cut into N
// contiguous chunks of about equal cost; each chunk runs in a process of
// its own on a copy of the drive's inputs (which the worker lays itself,
// with --from, and clears when done), and the chunks' flux and yield
// tables are joined in chunk order into the drive's record folder, byte for
// byte what one process gives. SIGINT or SIGTERM stops every worker; the
// tables then hold a prefix of the full run's rows. Exit status: 0 done,
// 3 stopped, 1 an error (its message on standard error), 2 bad arguments.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "veskgo.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/regional/regional_chunks.h"
#include "vesk/regional/regional_run.h"
#include "vesk/shell/plotter_doc.h"

extern char** environ;

namespace fs = std::filesystem;
namespace rg = vesk::regional;

namespace {

constexpr int kStoppedStatus = 3;

volatile std::sig_atomic_t stopSignal = 0;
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
};

// Runs the cells in this process. 0, or kStoppedStatus after a stop.
int RunHere(const Options& o) {
    vesk::shell::CPlotterDoc document;
    RunControl control{nullptr, nullptr, 0, vesk::shell::kRunStatePause};
    document.runState = vesk::shell::kRunStatePause;
    runControl = &control;
    runDocument = &document;
    if (stopSignal) OnStopSignal(0);
    rg::RegionalRun run;
    run.options.firstCell = o.firstCell;
    run.options.lastCell = o.lastCell;
    run.options.showEndMessage = !o.worker;
    run.PrepareRegionRun(&control, document, 1);
    runControl = nullptr;
    runDocument = nullptr;
    return run.Result().interrupted ? kStoppedStatus : 0;
}

// A worker of RunWorkers: lays its drive from the user's, runs its chunk,
// and removes what its tables no longer need (the inputs and working
// files), while the other workers still run, so the parent's removal at
// the end is short.
int RunWorker(const Options& o) {
    std::string problem;
    if (!rg::LayWorkerDrive(o.from, o.drive, &problem)) {
        std::fprintf(stderr, "region-run: %s\n", problem.c_str());
        return 1;
    }
    const int status = RunHere(o);
    std::error_code error;
    for (const char* folder : {"\\ManureVESK\\Result\\Inputs", "\\ManureVESK\\Result\\Inter"}) {
        fs::remove_all(vesk::platform::ResolvePath(folder), error);
    }
    return status;
}

struct Worker {
    rg::CellChunk chunk;
    fs::path drive;
    pid_t pid = -1;
    int status = -1;  // exit status once done
};

int RunWorkers(const Options& o, const fs::path& self) {
    rg::RegionRunSettings s;
    if (!rg::ReadRegionRunSettings(s)) return 1;
    const int first = o.firstCell > 0 ? o.firstCell : s.firstCell;
    const int last = o.lastCell > 0 ? o.lastCell : s.lastCell;
    if (last < first) return RunHere(o);
    int targetSystem = 0;
    if (s.droughtMode == 1) {
        if (std::FILE* f = vesk::platform::OpenFile("\\ManureVESK\\Result\\Inter\\YieldPrediction", "r")) {
            int cell = 0;
            if (std::fscanf(f, "%d %d", &cell, &targetSystem) != 2) targetSystem = 0;
            std::fclose(f);
        }
    }
    const std::vector<rg::CellChunk> chunks =
        rg::PlanCellChunks(first, rg::RegionCellCosts(s, first, last, targetSystem), o.workers);
    if (chunks.size() <= 1) return RunHere(o);

    const fs::path scratch = o.drive / ".region-run";
    std::error_code error;
    fs::remove_all(scratch, error);
    std::vector<Worker> workers;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        Worker w;
        w.chunk = chunks[k];
        w.drive = scratch / ("chunk-" + std::to_string(k + 1));
        fs::create_directories(w.drive, error);
        if (error) {
            std::fprintf(stderr, "region-run: Cannot create %s: %s\n", w.drive.c_str(), error.message().c_str());
            return 1;
        }
        workers.push_back(w);
    }
    // Each worker lays its own drive, so the copies are made side by side
    // rather than one after another before the first cell runs.
    for (Worker& w : workers) {
        const std::string cells = std::to_string(w.chunk.first) + "-" + std::to_string(w.chunk.last);
        const std::string drive = w.drive.string();
        const std::string log = (w.drive / "worker.log").string();
        std::vector<std::string> args = {self.string(), "--drive", drive,   "--from", o.drive.string(),
                                         "--region",    "--cells", cells,   "--worker"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const int spawned = posix_spawn(&w.pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            std::fprintf(stderr, "region-run: cannot start a worker: %s\n", std::strerror(spawned));
            w.pid = -1;
            w.status = 1;
        }
    }
    // Wait for every worker; a stop request goes on to each of them.
    bool forwarded = false;
    std::size_t running = 0;
    for (const Worker& w : workers) running += w.pid > 0 ? 1 : 0;
    while (running > 0) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, 0);
        if (pid < 0) {
            if (errno != EINTR) break;
        } else {
            for (Worker& w : workers) {
                if (w.pid != pid) continue;
                w.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
                w.pid = -1;
                --running;
            }
        }
        if (stopSignal && !forwarded) {
            for (const Worker& w : workers) {
                if (w.pid > 0) kill(w.pid, SIGTERM);
            }
            forwarded = true;
        }
    }

    // Join the chunks in order, up to the first one that did not run to its
    // end: what follows it would leave a gap.
    const std::string folder = rg::RegionalRecordFolder(s.databaseName, s.scenarioName);
    vesk::platform::MakeDirectories(folder);
    const fs::path record = vesk::platform::ResolvePath(folder);
    std::size_t joined = 0;
    while (joined < workers.size() && workers[joined].status == 0) ++joined;
    const std::size_t withPrefix = joined < workers.size() && workers[joined].status == kStoppedStatus ? joined + 1 : joined;
    int failed = 0;
    for (std::size_t k = joined; k < workers.size(); ++k) {
        if (workers[k].status != 0 && workers[k].status != kStoppedStatus) {
            std::fprintf(stderr, "region-run: the worker of cells %d-%d failed (status %d); its output:\n",
                         workers[k].chunk.first, workers[k].chunk.last, workers[k].status);
            if (std::FILE* f = std::fopen((workers[k].drive / "worker.log").c_str(), "r")) {
                char buffer[4096];
                std::size_t n = 0;
                while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) std::fwrite(buffer, 1, n, stderr);
                std::fclose(f);
            }
            failed = 1;
            break;
        }
    }
    if (withPrefix > 0) {
        // The first chunk names the tables; every chunk made the same ones.
        vesk::platform::SetDriveRootOverride(workers[0].drive);
        const fs::path firstRecord = vesk::platform::ResolvePath(folder);
        vesk::platform::SetDriveRootOverride(o.drive);
        for (const auto& entry : fs::directory_iterator(firstRecord, error)) {
            const std::string name = entry.path().filename().string();
            const bool yield = name.find("_yield_") != std::string::npos;
            std::vector<fs::path> parts;
            for (std::size_t k = 0; k < withPrefix; ++k) {
                vesk::platform::SetDriveRootOverride(workers[k].drive);
                const fs::path part = vesk::platform::ResolvePath(folder) / name;
                if (fs::exists(part)) parts.push_back(part);
            }
            vesk::platform::SetDriveRootOverride(o.drive);
            std::string problem;
            if (!rg::JoinChunkTables(parts, yield ? 3 : 2, record / name, &problem)) {
                std::fprintf(stderr, "region-run: %s\n", problem.c_str());
                failed = 1;
            }
        }
    }
    if (failed) return 1;
    fs::remove_all(scratch, error);
    const bool stopped = withPrefix < workers.size() || joined < withPrefix;
    vesk::platform::MessageBox(stopped ? rg::kInterruptedMessage : rg::kAccomplishedMessage);
    return stopped ? kStoppedStatus : 0;
}

}  // namespace

int main(int argc, char** argv) {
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
        } else if (arg == "--help" || arg == "-h") {
            Usage("runs the regional run of a drive");
            return 0;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }
    if (o.drive.empty()) return Usage("--drive is needed");
    if (!o.region) return Usage("--region is needed");
    if (o.workers == 0) o.workers = std::max(1u, std::thread::hardware_concurrency());
    vesk::platform::SetDriveRootOverride(o.drive);
    vesk::platform::SetDefaultCaption("VESK");
    vesk::platform::HeadlessMessageSink sink;
    vesk::platform::ScopedMessageHost host(&sink);
    CatchStopSignals();
    if (o.worker && !o.from.empty()) return RunWorker(o);
    if (o.worker || o.workers == 1) return RunHere(o);
    return RunWorkers(o, fs::read_symlink("/proc/self/exe"));
}

#include "vesk/regional/regional_chunks.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <set>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/region_state.h"
#include "vesk/regional/regional_run.h"
#include "vesk/regional/table_commit.h"
#include "vesk/platform/cores.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/siteinput/token_reader.h"

extern char** environ;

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

std::vector<CellChunk> PlanCellChunks(int firstCell, const std::vector<double>& costs, int wanted) {
    std::vector<CellChunk> chunks;
    if (costs.empty()) return chunks;
    const int workers = std::clamp(wanted, 1, static_cast<int>(costs.size()));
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

std::vector<CellChunk> PlanShrinkingChunks(int firstCell, const std::vector<double>& costs, int workers) {
    std::vector<CellChunk> chunks;
    double left = 0;
    for (double c : costs) left += c;
    const double parts = 2.0 * std::max(workers, 1);
    std::size_t k = 0;
    while (k < costs.size()) {
        const double share = left / parts;
        CellChunk chunk{firstCell + static_cast<int>(k), firstCell + static_cast<int>(k), costs[k]};
        // A cell joins the chunk while the chunk stays nearer its share
        // with it than without it.
        for (++k; k < costs.size() && chunk.cost + costs[k] / 2 <= share; ++k) {
            chunk.cost += costs[k];
            chunk.last = firstCell + static_cast<int>(k);
        }
        left -= chunk.cost;
        chunks.push_back(chunk);
    }
    return chunks;
}

namespace {

// Why a folder could not be listed, at its open or at a read.
std::string CannotList(const fs::path& folder, int error, bool atRead) {
    return (atRead ? "Cannot read " : "Cannot open ") + folder.string() + ": " + std::strerror(error);
}

// Reads a file of a chunk whole through the drive's reading path, where
// VESK_FAIL_READ can fail it: 0, or why it could not (an errno value; a
// file not there gives ENOENT), with `problem` "Cannot open <file>: <reason>"
// or "Cannot read <file>: <reason>".
int ReadChunkFile(const fs::path& file, std::string& text, std::string& problem) {
    text.clear();
    errno = 0;
    const platform::UniqueFile in = platform::OpenUniqueFile(file.string(), "rb");
    if (!in) {
        const int error = errno != 0 ? errno : EIO;
        problem = "Cannot open " + file.string() + ": " + std::strerror(error);
        return error;
    }
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) text.append(buffer, n);
    if (std::ferror(in.get()) == 0) return 0;
    const int error = errno != 0 ? errno : EIO;
    problem = "Cannot read " + file.string() + ": " + std::strerror(error);
    return error;
}

// One table joined from the chunks' tables in chunk order, written under a
// temporary name beside it (<target>.join); the target and the temporary
// name are system paths, which the messages give.
class TableJoin {
public:
    TableJoin(std::string target, int headingLines)
        : target_(std::move(target)), temporary_(target_ + ".join"), headingLines_(headingLines) {}

    const std::string& Target() const { return target_; }
    const std::string& Temporary() const { return temporary_; }
    // The file's own name, without its folders.
    std::string Name() const { return target_.substr(target_.find_last_of("\\/") + 1); }
    // Whether a part has given it a line past the heading.
    bool HasRows() const { return rows_; }

    // A link found at the temporary name is replaced, not written through.
    bool Open(std::string* problem) {
        out_ = platform::ResultFile::Open(temporary_, platform::ResultFile::Mode::kCreate);
        return out_ ? true : Fail(out_.Problem(), problem);
    }

    // Appends a chunk's table (a host path), without its heading after the
    // first. False with "Cannot open <part>: <reason>" or "Cannot read
    // <part>: <reason>", having appended part of it: Rewind takes it back.
    bool Append(const fs::path& part, std::string* problem) {
        errno = 0;
        const platform::UniqueFile in = platform::OpenUniqueFile(part.string(), "rb");
        if (!in) {
            if (problem) *problem = "Cannot open " + part.string() + ": " + std::strerror(errno != 0 ? errno : EIO);
            return false;
        }
        const bool first = parts_++ == 0;
        int headings = 0;
        char buffer[1 << 16];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
            std::size_t rows = 0;  // where the rows begin in this piece
            while (headings < headingLines_ && rows < n) {
                const void* end = std::memchr(buffer + rows, '\n', n - rows);
                rows = end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - buffer) + 1 : n;
                if (end != nullptr) ++headings;
            }
            const std::size_t from = first ? 0 : rows;
            std::fwrite(buffer + from, 1, n - from, out_.get());
            written_ += n - from;
            rows_ = rows_ || n > rows;
        }
        if (std::ferror(in.get()) == 0) return true;
        if (problem) *problem = "Cannot read " + part.string() + ": " + std::strerror(errno != 0 ? errno : EIO);
        return false;
    }

    // Where the next chunk begins, and back there: a chunk that could not
    // be joined whole leaves the whole chunks before it.
    void Mark() { mark_ = {written_, parts_, rows_}; }
    void Rewind() {
        cutTo_ = mark_.written;
        parts_ = mark_.parts;
        rows_ = mark_.rows;
    }

    // The joined file whole under its temporary name (cut back to its mark
    // once rewound), or removed.
    bool Close(std::string* problem) {
        if (!out_.Close()) return Fail(out_.Problem(), problem);
        if (cutTo_ < written_) {
            std::error_code error;
            fs::resize_file(platform::ResolvePath(temporary_), cutTo_, error);
            if (error) return Fail("Cannot write " + temporary_ + ": " + error.message(), problem);
        }
        return true;
    }

    // Leaves the table as it was.
    void Discard() {
        out_ = platform::ResultFile();
        std::error_code error;
        fs::remove(platform::ResolvePath(temporary_), error);
    }

private:
    bool Fail(const std::string& why, std::string* problem) {
        if (problem) *problem = why;
        Discard();
        return false;
    }

    struct Point {
        std::uintmax_t written = 0;
        int parts = 0;
        bool rows = false;
    };

    std::string target_;
    std::string temporary_;
    int headingLines_;
    int parts_ = 0;
    bool rows_ = false;
    std::uintmax_t written_ = 0;
    std::uintmax_t cutTo_ = UINTMAX_MAX;
    Point mark_;
    platform::ResultFile out_;
};

}  // namespace

bool JoinChunkTables(const std::vector<fs::path>& tables, int headingLines, const fs::path& target,
                     std::string* problem) {
    TableJoin join(target.string(), headingLines);
    if (!join.Open(problem)) return false;
    for (const fs::path& part : tables) {
        if (!join.Append(part, problem)) {
            join.Discard();
            return false;
        }
    }
    if (!join.Close(problem)) return false;
    std::error_code error;
    fs::rename(platform::ResolvePath(join.Temporary()), platform::ResolvePath(join.Target()), error);
    if (!error) return true;
    if (problem) *problem = "Cannot write " + join.Target() + ": " + error.message();
    join.Discard();
    return false;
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
            // The drive's run lock is the user's drive's own.
            if (SameName(part.path(), "RunLock")) continue;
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

namespace {

// The worker's descriptor on which it writes a byte each time a chunk is
// done; it reads as ended once the worker has ended.
constexpr int kReportFd = 3;
// A started worker's copy of the caller's hold on the drive.
constexpr int kHoldFd = 4;

// A worker's exit status after a stop; 0 is a chunk run to its end.
constexpr int kWorkerStopped = 3;
// The status of a chunk no worker ran (a stop came first).
constexpr int kNotStarted = -1;

// A chunk of cells and where its worker leaves what it made: its tables and
// site reports under <drive>\ManureVESK\Result\Record, its messages and
// its progress, and its status once it ended.
struct Worker {
    CellChunk chunk;
    fs::path drive;
    int status = kNotStarted;
    int slot = -1;  // the worker process running it
    std::string ended;  // how its worker ended, when it ended without the chunk's word
    std::string unread;  // why its status, there, could not be read
    std::string log;    // that worker's output
    std::vector<platform::RecordedMessage> told;  // what that worker told on its report descriptor
};

// A message told on a report descriptor: this byte, the caption and the
// text, each ended by a zero byte. A chunk done is told by a line end.
constexpr char kToldMessage = '\x02';
// The most messages kept of a worker's telling (the last ones).
constexpr std::size_t kMostTold = 20;

// How a worker process ended, from its wait status.
std::string HowEnded(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) {
        const int signal = WTERMSIG(waitStatus);
        const char* name = ::strsignal(signal);
        return "killed by signal " + std::to_string(signal) + (name != nullptr ? std::string(", ") + name : "");
    }
    return "status " + std::to_string(WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1);
}

// What to show of a failed chunk's worker: its output, else what it told
// on its report descriptor (the messages it could not keep), else the last
// message it kept, else that it left none.
std::string FailedOutput(const Worker& w) {
    std::string log = w.log;
    while (!log.empty() && (log.back() == '\n' || log.back() == ' ')) log.pop_back();
    if (!log.empty()) return "its output:\n" + log;
    if (w.told.size() == 1) return "its message: " + w.told.front().text;
    if (!w.told.empty()) {
        std::string told = "its messages:";
        for (const platform::RecordedMessage& m : w.told) told += "\n" + m.text;
        return told;
    }
    const std::vector<platform::RecordedMessage> messages = ReadWorkerMessages(w.drive);
    if (!messages.empty()) return "its last message: " + messages.back().text;
    return "it left no output and no message (killed, or its drive full or not writable)";
}

// A worker process: it lays its drive once, then runs the chunks it is
// handed one line at a time on its standard input, until the input ends.
struct Slot {
    fs::path drive;
    pid_t pid = -1;  // also its process group's id while it runs
    int input = -1;  // the write end of its assignments
    int report = -1;  // the read end of its word that a chunk is done
    int chunk = -1;  // the chunk it runs, or -1 while idle
    int last = -1;   // the last chunk it was handed
    bool handedGone = false;  // its chunk went out after it had ended
    int status = -1;
    std::string heard;  // what it reported and was not yet taken apart
    std::vector<platform::RecordedMessage> told;  // the messages it told
};

// Reads what a worker reported (chunks done, messages told) and keeps its
// messages; closes the descriptor once the worker has ended.
void ReadReports(Slot& w) {
    if (w.report < 0) return;
    char bytes[4096];
    ssize_t n = 0;
    while ((n = ::read(w.report, bytes, sizeof bytes)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0) w.heard.append(bytes, static_cast<std::size_t>(n));
    }
    std::size_t at = 0;
    while (at < w.heard.size()) {
        if (w.heard[at] != kToldMessage) {
            ++at;  // a chunk done
            continue;
        }
        const std::size_t captionEnd = w.heard.find('\0', at + 1);
        const std::size_t textEnd = captionEnd == std::string::npos ? captionEnd : w.heard.find('\0', captionEnd + 1);
        if (textEnd == std::string::npos) break;  // the rest is still to come
        w.told.push_back({w.heard.substr(captionEnd + 1, textEnd - captionEnd - 1), w.heard.substr(at + 1, captionEnd - at - 1)});
        if (w.told.size() > kMostTold) w.told.erase(w.told.begin());
        at = textEnd + 1;
    }
    w.heard.erase(0, at);
    if (n == 0) {
        // Ended: nothing more will come from it.
        ::close(w.report);
        w.report = -1;
    }
}

// Where a worker's output goes: its log on its drive, or, when a test has
// the log fail as on a full drive, a device that fails every write so.
std::string WorkerLogPath(const fs::path& workerDrive) {
    const fs::path log = workerDrive / "worker.log";
    return InjectedWriteFailure(log) != 0 ? "/dev/full" : log.string();
}

// Opens the two pipes of a worker: its assignments and its reports.
bool OpenWorkerPipes(int ends[2], int reports[2], std::string* problem) {
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        if (problem) *problem = std::string("Cannot start a worker: ") + std::strerror(errno);
        return false;
    }
    if (::pipe2(reports, O_CLOEXEC | O_NONBLOCK) != 0) {
        if (problem) *problem = std::string("Cannot start a worker: ") + std::strerror(errno);
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    return true;
}

// A worker as a copy of this process (WorkerRun::forkedWorker), in a
// process group of its own. It reports on its pipe's own descriptor and
// closes the other workers' pipe ends, which it must not hold: a worker
// whose assignments' write end another one held would never see its input
// end.
bool ForkWorker(const WorkerRun& run, Slot& w, const std::vector<Slot>& slots, std::string* problem) {
    int ends[2];
    int reports[2];
    if (!OpenWorkerPipes(ends, reports, problem)) return false;
    // Nothing buffered in this process is written twice.
    std::fflush(nullptr);
    // The child starts with the stop signals held, as a started worker does:
    // one sent before it has taken over its signal handling waits for it.
    sigset_t held;
    sigset_t before;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigprocmask(SIG_BLOCK, &held, &before);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        const int log = ::open(WorkerLogPath(w.drive).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ::dup2(ends[0], 0);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::close(log);
        }
        for (int fd : {ends[0], ends[1], reports[0]}) ::close(fd);
        for (const Slot& other : slots) {
            if (other.input >= 0) ::close(other.input);
            if (other.report >= 0) ::close(other.report);
        }
        const int status = run.forkedWorker(w.drive, reports[1]);
        std::fflush(nullptr);
        ::_exit(status);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(ends[0]);
    ::close(reports[1]);
    if (pid < 0) {
        ::close(ends[1]);
        ::close(reports[0]);
        if (problem) *problem = std::string("Cannot start a worker: ") + std::strerror(errno);
        return false;
    }
    // Also here, so a signal to the group finds it before the child has run.
    ::setpgid(pid, pid);
    w.pid = pid;
    w.input = ends[1];
    w.report = reports[0];
    return true;
}

// Starts a worker process in a process group of its own, so a pause or a
// stop reaches whatever the worker host runs (a wrapper script and its
// region-run alike). False with the reason.
bool StartWorker(const WorkerRun& run, Slot& w, std::string* problem) {
    const std::string log = WorkerLogPath(w.drive);
    std::vector<std::string> args = {run.host.string(), "--drive", w.drive.string(), "--from", run.drive.string(),
                                     "--region",        "--worker", "--report-fd", std::to_string(kReportFd)};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int ends[2];
    int reports[2];
    if (!OpenWorkerPipes(ends, reports, problem)) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    posix_spawn_file_actions_adddup2(&actions, reports[1], kReportFd);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // The worker holds the drive with the caller until it ends.
    if (run.driveHold >= 0) posix_spawn_file_actions_adddup2(&actions, run.driveHold, kHoldFd);
    // The worker starts with the stop signals held, and lets them in once
    // it catches them: a stop sent while it is still starting then stops
    // it, rather than killing it as a failure.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &held);
    // SIGPIPE, ignored here while the workers run, is the worker's own.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const int spawned = posix_spawn(&w.pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    ::close(reports[1]);
    if (spawned == 0) {
        w.input = ends[1];
        w.report = reports[0];
        return true;
    }
    ::close(ends[1]);
    ::close(reports[0]);
    if (problem) *problem = "Cannot start a worker (" + run.host.string() + "): " + std::strerror(spawned);
    w.pid = -1;
    return false;
}

// Hands a chunk to an idle worker. False when the worker is gone (its
// input closed: the write fails with EPIPE, SIGPIPE being ignored).
bool HandOut(Slot& w, int index, const Worker& chunk) {
    const std::string line = std::to_string(chunk.chunk.first) + " " + std::to_string(chunk.chunk.last) + " " +
                             chunk.drive.string() + "\n";
    w.last = index;
    if (::write(w.input, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return false;
    w.chunk = index;
    return true;
}

// The status a worker left for the chunk it ran, if it has ended. The
// worker renames the status in whole: one that is there but holds no
// number (a write that failed unseen) fails the chunk, rather than reading
// as a chunk still running; so does one there that cannot be read, which
// the run names (`unread`).
std::optional<int> ChunkStatus(Worker& w) {
    const fs::path path = w.drive / "status";
    std::string text;
    std::string unread;
    if (const int error = ReadChunkFile(path, text, unread); error != 0) {
        if (platform::IsNotThere(error)) return std::nullopt;
        if (w.unread.empty()) w.unread = unread;
        return 1;
    }
    std::istringstream in(text);
    int status = 0;
    if (in >> status) return status;
    if (w.ended.empty()) w.ended = "its status " + path.string() + " holds no status";
    return 1;
}

// The host path of a system path on another drive.
fs::path ResolveOn(const fs::path& drive, const std::string& systemPath) {
    const fs::path current = platform::DriveRoot();
    platform::SetDriveRootOverride(drive);
    fs::path resolved = platform::ResolvePath(systemPath);
    platform::SetDriveRootOverride(current);
    return resolved;
}

// Waits until a worker reports a chunk done or ends, or `wait` passes.
void WaitForReports(std::vector<Slot>& slots, std::chrono::milliseconds wait) {
    std::vector<pollfd> watched;
    for (const Slot& w : slots) {
        if (w.report >= 0) watched.push_back({w.report, POLLIN, 0});
    }
    if (watched.empty()) {
        std::this_thread::sleep_for(wait);
        return;
    }
    if (::poll(watched.data(), watched.size(), static_cast<int>(wait.count())) <= 0) return;
    for (Slot& w : slots) ReadReports(w);
}

// Calls work(0) .. work(count - 1), each on a thread of its own.
void InParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (std::size_t k = 0; k < count; ++k) threads.emplace_back(work, k);
    for (std::thread& t : threads) t.join();
}

// Removes a folder whose entries (the worker drives and chunk folders,
// some hundreds of files) are removed on several threads at once. A folder
// that cannot be listed is left to the removal of the whole.
void RemoveSideBySide(const fs::path& folder) {
    std::error_code error;
    std::vector<std::string> names;
    (void)platform::ListFolder(folder, names);
    std::vector<fs::path> entries;
    for (const std::string& name : names) entries.push_back(folder / name);
    const std::size_t threads = std::min<std::size_t>(entries.size(), platform::UsableCores());
    std::atomic<std::size_t> next{0};
    InParallel(threads, [&](std::size_t) {
        std::error_code ignored;
        for (std::size_t k = next++; k < entries.size(); k = next++) fs::remove_all(entries[k], ignored);
    });
    fs::remove_all(folder, error);
}

std::string LogOf(const Slot& w) {
    std::ifstream in(w.drive / "worker.log", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text;
}

}  // namespace

int WorkerMessageLog::Show(std::string_view text, std::string_view caption, int buttons) {
    std::fputs((platform::CaptionedText(caption, text) + '\n').c_str(), stderr);
    // Caption and text, each ended by a zero byte, which no message holds.
    std::string record(caption);
    record += '\0';
    record += text;
    record += '\0';
    std::string problem;
    if (!WriteRunFile(path_, record, true, &problem)) {
        if (problem_.empty()) problem_ = problem;
        // Lost with the drive: the parent is told instead.
        (void)TellParent(reportFd_, caption, text);
    }
    return platform::DefaultAnswer(buttons);
}

bool TellParent(int reportFd, std::string_view caption, std::string_view text) {
    if (reportFd < 0) return false;
    std::string record(1, kToldMessage);
    record += caption;
    record += '\0';
    record += text;
    record += '\0';
    // The parent reads the descriptor as it goes (it does not block), so a
    // full pipe empties: wait for room, a while at most.
    std::size_t done = 0;
    for (int waits = 0; done < record.size();) {
        const ssize_t n = ::write(reportFd, record.data() + done, record.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN && waits++ < 100) {
            pollfd room{reportFd, POLLOUT, 0};
            (void)::poll(&room, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

int InjectedWriteFailure(const fs::path& file) {
    return platform::InjectedWriteFailure(file.lexically_normal().string());
}

namespace {

bool WriteFailed(const fs::path& file, int error, std::string* problem) {
    if (problem) *problem = "Cannot write " + file.string() + ": " + std::strerror(error);
    return false;
}

}  // namespace

bool WriteRunFile(const fs::path& file, std::string_view text, bool append, std::string* problem) {
    if (const int injected = InjectedWriteFailure(file)) return WriteFailed(file, injected, problem);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) return WriteFailed(file, errno, problem);
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            ::close(fd);
            return WriteFailed(file, error, problem);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return WriteFailed(file, errno, problem);
    return true;
}

std::vector<platform::RecordedMessage> ReadWorkerMessages(const fs::path& workerDrive, std::string* problem) {
    std::vector<platform::RecordedMessage> messages;
    std::string text;
    std::string unread;
    if (const int error = ReadChunkFile(workerDrive / "messages", text, unread); error != 0) {
        // None shown: no file.
        if (problem && !platform::IsNotThere(error)) *problem = unread;
        return messages;
    }
    std::istringstream in(text);
    std::string caption;
    std::string said;
    while (std::getline(in, caption, '\0') && std::getline(in, said, '\0')) messages.push_back({said, caption});
    return messages;
}

namespace {

volatile std::sig_atomic_t continued = 0;
void OnSigcont(int) { continued = 1; }

// SIGCONT caught, and let in on this thread, while it lives. Made before a
// hold's timeline line is written, so a SIGCONT sent once a test has seen
// the line is taken, on whichever thread the process gets it.
class SigcontWatch {
public:
    SigcontWatch() {
        continued = 0;
        struct sigaction action {};
        action.sa_handler = &OnSigcont;
        sigemptyset(&action.sa_mask);
        // The line's write goes on (a pipe's may wait for its reader).
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGCONT, &action, &previous_);
        sigset_t cont;
        sigemptyset(&cont);
        sigaddset(&cont, SIGCONT);
        pthread_sigmask(SIG_UNBLOCK, &cont, &mask_);
    }
    ~SigcontWatch() {
        ::sigaction(SIGCONT, &previous_, nullptr);
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }
    SigcontWatch(const SigcontWatch&) = delete;
    SigcontWatch& operator=(const SigcontWatch&) = delete;

    // Waits, not stopped, until a SIGCONT has come: a process held so stays
    // in its process group's ways (a stopped process whose parent ends is
    // sent SIGHUP with its group; a waiting one is not). It looks every few
    // milliseconds, as another thread may have taken the signal.
    void Wait() {
        const timespec nap{0, 5'000'000};
        while (continued == 0) ::nanosleep(&nap, nullptr);
        continued = 0;
    }

private:
    struct sigaction previous_ {};
    sigset_t mask_{};
};

}  // namespace

void MarkTimeline(const char* event, int a, int b) {
    // The points a test holds the run at, if any (each with the signal to
    // raise there, once the line is written), and those this process has passed.
    static const std::vector<std::pair<std::string, int>> stopAt = [] {
        std::vector<std::pair<std::string, int>> points;
        const char* text = std::getenv("VESK_REGION_STOP_AT");
        std::stringstream list(text != nullptr ? text : "");
        for (std::string point; std::getline(list, point, ',');) {
            int signal = SIGSTOP;
            if (const std::size_t colon = point.find(':'); colon != std::string::npos) {
                const std::string name = point.substr(colon + 1);
                signal = name == "TSTP" ? SIGTSTP : name == "TERM" ? SIGTERM : name == "INT" ? SIGINT
                       : name == "KILL" ? SIGKILL : name == "HOLD" ? 0 : SIGSTOP;
                point.erase(colon);
            }
            if (!point.empty()) points.emplace_back(point, signal);
        }
        return points;
    }();
    static std::set<std::string> passed;
    const auto reached = [&](const std::string& point) {
        return (point == event || point == std::string(event) + " " + std::to_string(a)) && passed.count(point) == 0;
    };
    std::optional<SigcontWatch> watch;
    for (const auto& [point, signal] : stopAt) {
        if (signal == 0 && reached(point) && !watch) watch.emplace();
    }

    // Opened on the first mark, a hold's SIGCONT already taken.
    static const int fd = [] {
        const char* path = std::getenv("VESK_REGION_TIMELINE");
        return path != nullptr && *path != '\0' ? ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[160];
    const int n = std::snprintf(line, sizeof line, "%lld.%09ld %d %s %d %d\n", static_cast<long long>(now.tv_sec),
                                now.tv_nsec, static_cast<int>(::getpid()), event, a, b);
    if (n > 0 && fd >= 0) (void)!::write(fd, line, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)));
    for (const auto& [point, signal] : stopAt) {
        if (reached(point) && passed.insert(point).second) {
            if (signal != 0) {
                ::raise(signal);
            } else {
                watch->Wait();
            }
        }
    }
}

bool WriteChunkCells(const fs::path& chunk, const ChunkCells& cells, std::string* problem) {
    std::string text = std::to_string(cells.simulated) + " " + std::to_string(cells.passedOver) + "\n";
    for (const auto& [cell, reason] : cells.skipped) {
        std::string line = reason;
        std::replace(line.begin(), line.end(), '\n', ' ');
        text += std::to_string(cell) + " " + line + "\n";
    }
    return WriteRunFile(chunk / "cells", text, false, problem);
}

std::optional<ChunkCells> ReadChunkCells(const fs::path& chunk, std::string* problem) {
    const fs::path path = chunk / "cells";
    std::string text;
    std::string unread;
    if (ReadChunkFile(path, text, unread) != 0) {
        if (problem) *problem = unread;
        return std::nullopt;
    }
    ChunkCells cells;
    std::istringstream in(text);
    if (!(in >> cells.simulated >> cells.passedOver)) {
        if (problem) *problem = path.string() + " holds no cell counts";
        return std::nullopt;
    }
    int cell = 0;
    std::string reason;
    while (in >> cell && std::getline(in, reason)) {
        if (!reason.empty() && reason.front() == ' ') reason.erase(0, 1);
        cells.skipped.emplace_back(cell, reason);
    }
    return cells;
}

bool WriteWorkerProgress(const fs::path& workerDrive, int cellsDone, std::string* problem) {
    // Rewritten in place after every cell: the count only grows, so a
    // reader sees the old or the new number, never a mix of lengths.
    const fs::path file = workerDrive / "progress";
    if (const int injected = InjectedWriteFailure(file)) return WriteFailed(file, injected, problem);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return WriteFailed(file, errno, problem);
    const std::string text = std::to_string(cellsDone) + "\n";
    const ssize_t n = ::pwrite(fd, text.data(), text.size(), 0);
    const int error = n < 0 ? errno : ENOSPC;
    if (::close(fd) != 0 && n == static_cast<ssize_t>(text.size())) return WriteFailed(file, errno, problem);
    return n == static_cast<ssize_t>(text.size()) ? true : WriteFailed(file, error, problem);
}

int ReadWorkerProgress(const fs::path& workerDrive) {
    std::ifstream in(workerDrive / "progress");
    int done = 0;
    return in >> done ? done : 0;
}

namespace {

// SIGPIPE ignored while it lives: a write to a worker that has ended then
// fails (EPIPE), and counts as that worker's failure, rather than ending
// the program without a word.
class IgnoredSigpipe {
public:
    IgnoredSigpipe() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &before_);
    }
    ~IgnoredSigpipe() { ::sigaction(SIGPIPE, &before_, nullptr); }
    IgnoredSigpipe(const IgnoredSigpipe&) = delete;
    IgnoredSigpipe& operator=(const IgnoredSigpipe&) = delete;

private:
    struct sigaction before_ {};
};

}  // namespace

WorkerRunOutcome RunRegionInWorkers(const WorkerRun& run) {
    MarkTimeline("split-begin");
    const IgnoredSigpipe ignoredSigpipe;
    WorkerRunOutcome outcome;
    RegionRunSettings s;
    if (!ReadRegionRunSettings(s)) {
        outcome.status = WorkerRunStatus::kFailed;
        return outcome;
    }
    const int first = run.firstCell > 0 ? run.firstCell : s.firstCell;
    const int last = run.lastCell > 0 ? run.lastCell : s.lastCell;
    // The cells are planned from their files: a range the region cannot
    // hold is refused before any is read.
    if (std::string refused = CheckRunCells(s, first, last); !refused.empty()) {
        outcome.status = WorkerRunStatus::kFailed;
        outcome.problem = std::move(refused);
        return outcome;
    }
    int targetSystem = 0;
    if (s.droughtMode == 1) {
        // The chunks' cost counts only the target system's calls.
        if (const std::optional<std::string> text = siteinput::ReadFileText("\\ManureVESK\\Result\\Inter\\YieldPrediction")) {
            int cell = 0;
            if (std::sscanf(text->c_str(), "%d %d", &cell, &targetSystem) != 2) targetSystem = 0;
        }
    }
    const int slots = std::clamp(run.workers, 1, last - first + 1);
    if (slots <= 1) return outcome;
    const std::vector<CellChunk> chunks =
        PlanShrinkingChunks(first, RegionCellCosts(s, first, last, targetSystem), slots);

    const auto fail = [&outcome](const std::string& problem) {
        outcome.status = WorkerRunStatus::kFailed;
        outcome.problem = problem;
        return outcome;
    };
    // What runs before left is cleared first: a killed commit that cannot
    // be undone ends the run before it removes anything.
    if (std::string left = UndoKilledCommitAndClearLeftovers(RegionalRecordFolder(s.databaseName, s.scenarioName));
        !left.empty()) {
        return fail(left);
    }
    const fs::path scratch = run.drive / ".region-run";
    std::error_code error;
    fs::remove_all(scratch, error);
    std::vector<Worker> workers;
    for (std::size_t k = 0; k < chunks.size(); ++k) {
        Worker w;
        w.chunk = chunks[k];
        w.drive = scratch / ("chunk-" + std::to_string(k + 1));
        fs::create_directories(w.drive, error);
        if (error) return fail("Cannot create " + w.drive.string() + ": " + error.message());
        workers.push_back(w);
    }
    std::vector<Slot> slotList(std::min(static_cast<std::size_t>(slots), workers.size()));
    for (std::size_t j = 0; j < slotList.size(); ++j) {
        slotList[j].drive = scratch / ("worker-" + std::to_string(j + 1));
        fs::create_directories(slotList[j].drive, error);
        if (error) return fail("Cannot create " + slotList[j].drive.string() + ": " + error.message());
    }
    // A worker that finds its input closed clears its drive and ends.
    const auto release = [](Slot& w) {
        if (w.input >= 0) ::close(w.input);
        w.input = -1;
    };

    // The chunks go out in order, each to the next idle worker; the caller
    // is asked now and then, and a stop or a pause goes on to each worker
    // still running. Each worker lays its own drive, so the copies are made
    // side by side rather than one after another.
    const int cellsInAll = last - first + 1;
    const auto signalRunning = [&slotList](int signal) {
        for (const Slot& w : slotList) {
            if (w.pid > 0) ::kill(-w.pid, signal);
        }
    };
    // The chunks' tables are joined as the chunks end, in chunk order, so
    // that little is left to do when the last worker ends. The first chunk names the tables; every
    // chunk makes the same ones. The site reports the farm calls leave (each
    // call's overwrites the last) are kept from the latest chunk that wrote
    // them, as the last cell to write one wins in one process; the chunks'
    // messages are kept to be shown in chunk order once the workers are done.
    const std::string folder = RegionalRecordFolder(s.databaseName, s.scenarioName);
    const std::string site = "\\ManureVESK\\Result\\Record\\Site";
    const fs::path siteKept = scratch / "site";
    std::vector<TableJoin> tables;
    std::vector<platform::RecordedMessage> messages;
    std::size_t added = 0;
    std::string joinProblem;
    // A chunk is joined whole or not at all: what can fail on it is read
    // first, and a table that cannot be read leaves every table as it was
    // before the chunk. Its files are told apart: a folder or file not
    // there from one there that cannot be read, which fails the run naming
    // it (joinProblem) rather than join the chunk short or count it as none.
    const auto addChunk = [&](std::size_t k) {
        const fs::path chunk = workers[k].drive;
        const fs::path from = ResolveOn(chunk, folder);
        const auto refuse = [&](const std::string& why) {
            joinProblem = why;
            for (TableJoin& table : tables) table.Rewind();
            return false;
        };
        for (TableJoin& table : tables) table.Mark();
        std::string problem;
        const std::optional<ChunkCells> cells = ReadChunkCells(chunk, &problem);
        if (!cells) return refuse(problem);
        std::vector<platform::RecordedMessage> told = ReadWorkerMessages(chunk, &problem);
        if (!problem.empty()) return refuse(problem);
        std::vector<std::string> entries;
        bool atRead = false;
        if (const int listed = platform::ListFolder(from, entries, &atRead);
            listed != 0 && !platform::IsNotThere(listed)) {
            return refuse(CannotList(from, listed, atRead));
        }
        if (k == 0) {
            platform::MakeDirectories(folder);
            // A worker leaves its tables under their partial names, which
            // stand for the tables.
            std::set<std::string> names;
            for (std::string name : entries) {
                const std::size_t suffix = std::strlen(kPartialTableSuffix);
                if (name.size() > suffix && name.compare(name.size() - suffix, suffix, kPartialTableSuffix) == 0) {
                    name.erase(name.size() - suffix);
                }
                names.insert(name);
            }
            for (const std::string& name : names) {
                tables.emplace_back(folder + "\\" + name, name.find("_yield_") != std::string::npos ? 3 : 2);
                if (!tables.back().Open(&problem)) return refuse(problem);
            }
        }
        for (TableJoin& table : tables) {
            // Every chunk makes the first chunk's tables: one without its
            // table would join short.
            const std::string name = table.Name();
            const bool whole = std::find(entries.begin(), entries.end(), name) != entries.end();
            const fs::path part = from / (whole ? name : name + kPartialTableSuffix);
            if (!table.Append(part, &problem)) return refuse(problem);
        }
        const fs::path chunkSite = ResolveOn(chunk, site);
        std::vector<std::string> reports;
        if (const int listed = platform::ListFolder(chunkSite, reports, &atRead);
            listed != 0 && !platform::IsNotThere(listed)) {
            return refuse(CannotList(chunkSite, listed, atRead));
        }
        std::error_code error;
        fs::create_directories(siteKept, error);
        for (const std::string& name : reports) {
            const fs::path report = chunkSite / name;
            const fs::file_status status = fs::status(report, error);
            if (error && !platform::IsNotThere(error.value())) {
                return refuse("Cannot read " + report.string() + ": " + error.message());
            }
            if (!fs::is_regular_file(status)) continue;
            fs::rename(report, siteKept / name, error);
            if (error) return refuse("Cannot keep " + report.string() + ": " + error.message());
        }
        for (platform::RecordedMessage& m : told) messages.push_back(std::move(m));
        outcome.cells.simulated += cells->simulated;
        outcome.cells.passedOver += cells->passedOver;
        outcome.cells.skipped.insert(outcome.cells.skipped.end(), cells->skipped.begin(), cells->skipped.end());
        ++added;
        return true;
    };
    // A joined chunk's folder is removed only once every chunk is handed
    // out, while the last ones run: removing it sooner would hold up the
    // hand-outs wherever the file system is slow, and a few milliseconds at
    // a time, so that the end of the last worker is seen at once.
    std::size_t removed = 0;
    const auto removeJoinedChunks = [&] {
        const auto start = std::chrono::steady_clock::now();
        while (removed < added && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(5)) {
            fs::remove_all(workers[removed++].drive, error);
        }
    };
    const auto addEndedChunks = [&] {
        while (joinProblem.empty() && added < workers.size() && workers[added].status == 0) {
            if (!addChunk(added)) break;
        }
    };

    std::string failedLog;
    // A worker that failed with no chunk left to hand it, after its last.
    std::string failedAfter;
    bool stopSent = false;
    bool failed = false;
    bool holding = false;
    std::size_t next = 0;
    int running = 0;
    // A worker whose input is closed when it is handed a chunk has ended:
    // the chunk is its, and fails with it once it is seen to have ended.
    const auto handOutFailed = [&](Slot& w) {
        w.chunk = static_cast<int>(next);
        w.handedGone = true;
        release(w);
    };
    MarkTimeline("planned", static_cast<int>(workers.size()));
    if (run.forkedWorker) {
        // A copy of this process starts at once; one thread makes them all.
        for (std::size_t j = 0; j < slotList.size() && outcome.problem.empty(); ++j) {
            if (!ForkWorker(run, slotList[j], slotList, &outcome.problem)) break;
            MarkTimeline("spawned", static_cast<int>(j), slotList[j].pid);
            ++running;
            // Its first chunk waits in its input while it lays its drive.
            if (next < workers.size()) {
                if (HandOut(slotList[j], static_cast<int>(next), workers[next])) {
                    MarkTimeline("handout", static_cast<int>(next), slotList[j].pid);
                } else {
                    handOutFailed(slotList[j]);
                }
                ++next;
            }
        }
    } else {
        // Each start waits for its child to load the host, so they are
        // made side by side.
        std::vector<std::string> problems(slotList.size());
        InParallel(slotList.size(), [&](std::size_t j) {
            if (StartWorker(run, slotList[j], &problems[j])) MarkTimeline("spawned", static_cast<int>(j), slotList[j].pid);
        });
        for (std::size_t j = 0; j < slotList.size(); ++j) {
            if (slotList[j].pid > 0) ++running;
            if (outcome.problem.empty()) outcome.problem = problems[j];
        }
    }
    MarkTimeline("workers-started", running);
    while (true) {
        for (Slot& w : slotList) {
            if (w.chunk >= 0) {
                Worker& chunk = workers[static_cast<std::size_t>(w.chunk)];
                if (const std::optional<int> status = ChunkStatus(chunk)) {
                    chunk.status = *status;
                    MarkTimeline("chunk-seen", w.chunk);
                    w.chunk = -1;
                    failed = failed || (chunk.status != 0 && chunk.status != kWorkerStopped);
                }
            }
            // Only the workers are waited for: the program may have other children.
            int status = 0;
            if (w.pid <= 0 || ::waitpid(w.pid, &status, WNOHANG) != w.pid) continue;
            w.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1;
            w.pid = -1;
            // What it told before it ended is in its report pipe still.
            ReadReports(w);
            release(w);
            --running;
            const bool workerFailed = w.status != 0 && w.status != kWorkerStopped;
            // A worker that failed idle, before its first chunk or between
            // two, fails the chunk it was to be handed next.
            const bool beforeHanded = w.handedGone || (w.chunk < 0 && workerFailed && next < workers.size());
            if (w.chunk < 0 && beforeHanded) w.chunk = static_cast<int>(next++);
            if (w.chunk >= 0) {
                // Ended without a word on its chunk: it failed there.
                Worker& chunk = workers[static_cast<std::size_t>(w.chunk)];
                const std::optional<int> left = beforeHanded ? std::nullopt : ChunkStatus(chunk);
                chunk.status = left.value_or(w.status == 0 ? 1 : w.status);
                if (!left) chunk.ended = HowEnded(status) + (beforeHanded ? ", before it was handed them" : "");
                chunk.log = LogOf(w);
                chunk.told = std::move(w.told);
                failed = failed || (chunk.status != 0 && chunk.status != kWorkerStopped);
                w.chunk = -1;
            } else if (workerFailed && failedAfter.empty()) {
                Worker after;
                after.drive = w.last >= 0 ? workers[static_cast<std::size_t>(w.last)].drive : w.drive;
                after.log = LogOf(w);
                after.told = std::move(w.told);
                failedAfter = (w.last >= 0 ? "The worker of cells " +
                                                 std::to_string(workers[static_cast<std::size_t>(w.last)].chunk.first) +
                                                 "-" + std::to_string(workers[static_cast<std::size_t>(w.last)].chunk.last)
                                           : std::string("A worker")) +
                              " failed (" + HowEnded(status) + ", after its last chunk); " + FailedOutput(after);
            }
            if (workerFailed) {
                failed = true;
                if (failedLog.empty()) failedLog = LogOf(w);
            }
        }
        // A worker that failed or could not be started ends the run, and so
        // does a join that failed.
        bool stop = stopSent || failed || !outcome.problem.empty() || !joinProblem.empty();
        if (run.poll) {
            int done = 0;
            for (const Worker& w : workers) {
                done += w.status == 0 ? w.chunk.last - w.chunk.first + 1
                                      : w.status == kNotStarted ? ReadWorkerProgress(w.drive) : 0;
            }
            stop = run.poll(done, cellsInAll) || stop;
        }
        const bool pause = !stop && run.paused && run.paused();
        if (stop && !stopSent) {
            // A stopped process takes its SIGTERM once it is let go.
            signalRunning(SIGTERM);
            if (holding) signalRunning(SIGCONT);
            holding = false;
            stopSent = true;
            for (Slot& w : slotList) release(w);
            MarkTimeline("stop-sent", running);
        } else if (pause != holding) {
            signalRunning(pause ? SIGSTOP : SIGCONT);
            holding = pause;
            if (pause) MarkTimeline("pause-sent", running);
        }
        if (!stop && !holding) {
            for (Slot& w : slotList) {
                if (w.pid <= 0 || w.chunk >= 0 || w.input < 0) continue;
                if (next >= workers.size()) {
                    release(w);
                } else if (HandOut(w, static_cast<int>(next), workers[next])) {
                    MarkTimeline("handout", static_cast<int>(next), w.pid);
                    ++next;
                } else {
                    handOutFailed(w);
                    ++next;
                }
            }
        }
        // Joined after the hand-outs, which it must not hold up.
        addEndedChunks();
        if (running == 0) break;
        if (next >= workers.size() && !stopSent) removeJoinedChunks();
        WaitForReports(slotList, std::chrono::milliseconds(20));
    }
    for (Slot& w : slotList) {
        release(w);
        if (w.report >= 0) ::close(w.report);
    }
    MarkTimeline("workers-ended");

    // The chunks are joined up to the first one that did not run to its
    // end, what follows it would leave a gap, and that one too if it was
    // stopped (its whole rows).
    addEndedChunks();
    const std::size_t joined = added;
    if (joinProblem.empty() && joined < workers.size() && workers[joined].status == kWorkerStopped) {
        (void)addChunk(joined);
    }
    platform::MakeDirectories(folder);
    for (std::size_t k = joined; k < workers.size() && outcome.problem.empty() && joinProblem.empty(); ++k) {
        Worker& w = workers[k];
        if (!w.unread.empty()) {
            joinProblem = w.unread;  // the worker ran it; its word could not be read
        } else if (w.status != 0 && w.status != kWorkerStopped && w.status != kNotStarted) {
            if (w.log.empty() && w.told.empty()) w.log = failedLog;
            outcome.problem = "The worker of cells " + std::to_string(w.chunk.first) + "-" +
                              std::to_string(w.chunk.last) + " failed (" +
                              (w.ended.empty() ? "status " + std::to_string(w.status) : w.ended) + "); " +
                              FailedOutput(w);
        }
    }
    if (joinProblem.empty() && failed && outcome.problem.empty() && !failedAfter.empty()) outcome.problem = failedAfter;
    if (joinProblem.empty() && failed && outcome.problem.empty()) {
        outcome.problem = failedLog.empty() ? "A worker failed; it left no output." : "A worker failed; its output:\n" + failedLog;
    }
    // A failed run leaves the drive's tables as they were, and what it
    // joined beside them under their partial names; so does a run that
    // simulated no cell (which fails too). Headings alone are no rows to
    // leave: they would take the place of the rows an earlier failed run
    // left there.
    const bool noCell = outcome.cells.simulated == 0 && !stopSent && added == workers.size();
    const bool runFailed = !outcome.problem.empty() || !joinProblem.empty() || noCell;
    bool rows = false;
    for (const TableJoin& table : tables) rows = rows || table.HasRows();
    // Every step that can fail comes before the first file takes its name:
    // the joined tables are closed whole, and the site reports the farm
    // calls left are written whole beside their names (each chunk's, the
    // last to write one winning). Then all take their names, or none.
    std::vector<CommittedFile> files;
    std::string prepared;
    for (TableJoin& table : tables) {
        if (runFailed && !rows) {
            table.Discard();
            continue;
        }
        std::string problem;
        if (table.Close(&problem)) {
            files.push_back({table.Target(), table.Temporary(), true});
        } else if (prepared.empty()) {
            prepared = problem;
        }
    }
    if (added > 0 && !runFailed && prepared.empty()) {
        platform::MakeDirectories(site);
        std::vector<std::string> names;
        bool atRead = false;
        if (const int listed = platform::ListFolder(siteKept, names, &atRead);
            listed != 0 && !platform::IsNotThere(listed)) {
            prepared = CannotList(siteKept, listed, atRead);
            names.clear();
        }
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // A table of one part; a link at its temporary name is replaced
            // rather than followed.
            TableJoin copy(site + "\\" + name, 0);
            std::string problem;
            if (!copy.Open(&problem) || !copy.Append(siteKept / name, &problem) || !copy.Close(&problem)) {
                copy.Discard();
                prepared = problem;
                break;
            }
            files.push_back({copy.Target(), copy.Temporary(), false});
        }
    }
    if (outcome.problem.empty() && joinProblem.empty() && !prepared.empty()) {
        outcome.problem = prepared + RowsBesideNote();
    }
    // A failed run leaves the drive's files as they were and what it joined
    // (a failed worker's prefix) beside its tables.
    const std::string committed = runFailed || !prepared.empty() ? LeaveRunRowsBeside(files) : CommitRunFiles(files);
    if (!joinProblem.empty() && outcome.problem.empty()) {
        // Named with what the run left.
        outcome.problem = joinProblem + (!committed.empty() ? "; " + committed
                                         : files.empty()    ? std::string("; the tables of the run before are as they were.")
                                                            : RowsBesideNote());
    }
    if (outcome.problem.empty()) outcome.problem = committed;
    // What the chunks that count said, in their order, as one process would
    // have said it (there while it ran).
    for (const platform::RecordedMessage& m : messages) platform::MessageBox(m.text, m.caption);
    if (!outcome.problem.empty()) return fail(outcome.problem);  // the worker drives stay for a look
    MarkTimeline("joined");
    RemoveSideBySide(scratch);
    MarkTimeline("removed");
    const bool stopped = added < workers.size() || joined < added;
    outcome.status = stopped ? WorkerRunStatus::kStopped : WorkerRunStatus::kDone;
    return outcome;
}

}  // namespace vesk::regional

#include "vesk/platform/drive_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::platform {

namespace {

std::string ReadHolder(int fd) {
    std::string text;
    char block[512];
    off_t offset = 0;
    for (ssize_t n; text.size() < 2048 && (n = ::pread(fd, block, sizeof block, offset)) > 0; offset += n) {
        text.append(block, static_cast<std::size_t>(n));
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return text;
}

// The other processes of this machine that have the file `fd` is open on
// open: those that hold the lock (a run's workers hold it with the run).
std::vector<long> ProcessesHolding(int fd) {
    std::vector<long> holders;
    struct stat lock {};
    if (::fstat(fd, &lock) != 0) return holders;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) return holders;
    while (const dirent* process = ::readdir(processes)) {
        char* end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == ::getpid()) continue;
        const std::string fds = std::string("/proc/") + process->d_name + "/fd";
        DIR* open = ::opendir(fds.c_str());
        if (open == nullptr) continue;
        while (const dirent* entry = ::readdir(open)) {
            struct stat file {};
            if (entry->d_name[0] != '.' && ::stat((fds + "/" + entry->d_name).c_str(), &file) == 0 &&
                file.st_dev == lock.st_dev && file.st_ino == lock.st_ino) {
                holders.push_back(pid);
                break;
            }
        }
        ::closedir(open);
    }
    ::closedir(processes);
    return holders;
}

// The process a text names ("..., process <pid> on ..."), or -1.
long NamedProcess(const std::string& holder) {
    const std::size_t at = holder.find(", process ");
    return at == std::string::npos ? -1 : std::strtol(holder.c_str() + at + 10, nullptr, 10);
}

// Whether a process lives (a zombie has ended).
bool Lives(long pid) {
    FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return false;
    char line[512] = "";
    const bool read = std::fgets(line, sizeof line, stat) != nullptr;
    std::fclose(stat);
    const char* state = read ? std::strrchr(line, ')') : nullptr;
    return state != nullptr && state[1] == ' ' && state[2] != 'Z' && state[2] != 'X';
}

// The process that took the lock on the file `fd` is open on, from the
// system's table of locks, or -1 when it cannot be told. A run's workers
// hold the lock their run took: it stays the run's after the run has ended.
long LockTaker(int fd) {
    struct stat lock {};
    if (::fstat(fd, &lock) != 0) return -1;
    FILE* locks = std::fopen("/proc/locks", "r");
    if (locks == nullptr) return -1;
    long sameDevice = -1;
    long sameInode = -1;
    int inodeMatches = 0;
    char line[256];
    while (std::fgets(line, sizeof line, locks) != nullptr) {
        char kind[16] = "";
        long pid = 0;
        unsigned major = 0;
        unsigned minor = 0;
        unsigned long long inode = 0;
        // "<n>: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF";
        // a waiter's line has "->" before the kind and is passed over.
        if (std::sscanf(line, "%*d: %15s %*s %*s %ld %x:%x:%llu", kind, &pid, &major, &minor, &inode) != 5 ||
            std::strcmp(kind, "FLOCK") != 0 || inode != static_cast<unsigned long long>(lock.st_ino) || pid <= 0) {
            continue;
        }
        ++inodeMatches;
        sameInode = pid;
        if (major == ::major(lock.st_dev) && minor == ::minor(lock.st_dev)) sameDevice = pid;
    }
    std::fclose(locks);
    // A layered file system may show another device than the one locked.
    return sameDevice > 0 ? sameDevice : inodeMatches == 1 ? sameInode : -1;
}

// The holder's text, with the processes that hold the drive now when the
// process it names has ended (a run's workers outlive it a moment).
std::string NameHolders(std::string holder, int fd) {
    const long named = NamedProcess(holder);
    if (named < 0 || named == ::getpid()) return holder;
    const std::vector<long> holders = ProcessesHolding(fd);
    if (holders.empty()) return holder;
    for (long pid : holders) {
        if (pid == named) return holder;
    }
    std::string pids;
    for (std::size_t k = 0; k < holders.size(); ++k) {
        pids += (k == 0 ? "" : k + 1 == holders.size() ? " and " : ", ") + std::to_string(holders[k]);
    }
    return holder + "; process " + std::to_string(named) + " has ended, and the drive is held by " +
           (holders.size() == 1 ? "its process " : "its processes ") + pids + " until " +
           (holders.size() == 1 ? "it ends" : "they end");
}

// Whether the text is the lock taker's own. A run killed leaves its text
// in the file; the next run takes the lock and only then replaces it, so in
// between the file names the dead run while another holds the drive. The
// text of a taker that has ended since (its workers hold the drive on) is
// its own.
bool SaidByTaker(const std::string& holder, long taker) {
    if (holder.empty()) return false;
    const long named = NamedProcess(holder);
    return taker <= 0 || named == taker || !Lives(taker);
}

// A holder writes its text right after it takes the lock, so a run refused
// in between finds the file empty, or still holding a killed run's text:
// it reads again until the taker's text is there. The wait is bounded (a
// second) so a holder stopped in between cannot hang the refusal; past it
// the holder is named from the system's process table.
std::string AwaitHolderText(int fd, long taker) {
    std::string holder = ReadHolder(fd);
    for (int tries = 0; !SaidByTaker(holder, taker) && tries < 1000; ++tries) {
        const timespec pause{0, 1'000'000};
        ::nanosleep(&pause, nullptr);
        holder = ReadHolder(fd);
    }
    return SaidByTaker(holder, taker) ? holder : std::string();
}

// The program a process runs, as the system names it, or empty.
std::string ProgramOf(long pid) {
    std::string command;
    if (FILE* comm = std::fopen(("/proc/" + std::to_string(pid) + "/comm").c_str(), "r")) {
        char word[64] = "";
        if (std::fgets(word, sizeof word, comm) != nullptr) command = word;
        std::fclose(comm);
    }
    while (!command.empty() && (command.back() == '\n' || command.back() == ' ')) command.pop_back();
    return command;
}

// The holder that has not said what it is: the process that took the lock
// when it lives, else every process holding the lock's file open.
std::string NameUnsaidHolders(int fd, long taker) {
    const std::vector<long> holders = taker > 0 && Lives(taker) ? std::vector<long>{taker} : ProcessesHolding(fd);
    if (holders.empty()) return "a run that has not yet said what it is";
    std::string named;
    for (std::size_t k = 0; k < holders.size(); ++k) {
        const std::string command = ProgramOf(holders[k]);
        named += (k == 0 ? "" : k + 1 == holders.size() ? " and " : ", ") + std::to_string(holders[k]) +
                 (command.empty() ? "" : " (" + command + ")");
    }
    return "a run that has not yet said what it is, " + std::string(holders.size() == 1 ? "process " : "processes ") +
           named;
}

// For tests: VESK_DRIVE_LOCK_STOP_AT names where a process taking the lock
// stops (SIGSTOP) until SIGCONT comes: "taken" once it holds the lock,
// before it writes its text; "said" once it has written it.
void StopIfAsked(const char* point) {
    const char* asked = std::getenv("VESK_DRIVE_LOCK_STOP_AT");
    if (asked != nullptr && std::strcmp(asked, point) == 0) ::raise(SIGSTOP);
}

// Removes each folder of `folders` that is empty, in their order.
void RemoveEmptyFolders(const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders) {
        std::error_code ignored;
        std::filesystem::remove(folder, ignored);  // fails on a folder that holds anything
    }
}

}  // namespace

std::string DriveRunHolderText(std::string_view what) {
    char host[256] = "";
    if (::gethostname(host, sizeof host - 1) != 0) std::strcpy(host, "this machine");
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char when[64] = "";
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return std::string(what) + ", process " + std::to_string(::getpid()) + " on " + host + ", started " + when;
}

std::string DriveNotAFolder() {
    namespace fs = std::filesystem;
    const fs::path drive = DriveRoot();
    struct stat root {};
    fs::path file;
    if (::stat(drive.c_str(), &root) == 0) {
        if (!S_ISDIR(root.st_mode)) file = drive;
    } else if (errno == ENOTDIR) {
        for (fs::path up = drive.parent_path(); file.empty() && !up.empty(); up = up.parent_path()) {
            if (::stat(up.c_str(), &root) == 0 && !S_ISDIR(root.st_mode)) file = up;
            if (up == up.parent_path()) break;
        }
    }
    if (file.empty()) return {};
    return "The drive " + drive.string() + " is not a folder" +
           (file == drive ? std::string() : ": " + file.string() + " is a file") +
           "; name a folder as the drive. Nothing was done and nothing was changed.";
}

std::string DriveRefusal::Headline() const {
    if (Held()) return "The drive is in use by another run";
    return "The drive " + DriveRoot().string() + (kind == Kind::kBlocked ? " cannot be used" : " cannot be written") +
           (reason.empty() ? "" : " (" + reason + ")");
}

std::optional<DriveRunLock> DriveRunLock::Take(std::string_view what, std::string* refusal,
                                               std::string_view lockPath) {
    DriveRefusal why;
    std::optional<DriveRunLock> taken = Take(what, why, lockPath);
    if (!taken && refusal != nullptr) *refusal = why.message;
    return taken;
}

std::optional<DriveRunLock> DriveRunLock::Take(std::string_view what, DriveRefusal& refusal,
                                               std::string_view lockPath) {
    namespace fs = std::filesystem;
    const std::string drive = DriveRoot().string();
    const std::string lockName(lockPath);
    // The folders on the lock's way that this call makes, the deepest
    // first: a refused start keeps none of them.
    std::vector<fs::path> made;
    const auto refuse = [&](const std::string& why) -> std::optional<DriveRunLock> {
        RemoveEmptyFolders(made);
        refusal = DriveRefusal{DriveRefusal::Kind::kHeld, why, {}};
        return std::nullopt;
    };
    const auto unwritable = [&](const std::string& problem, const std::string& reason) -> std::optional<DriveRunLock> {
        RemoveEmptyFolders(made);
        refusal = DriveRefusal{DriveRefusal::Kind::kUnwritable,
                               "The drive " + drive + " cannot be written: " + problem + ": " + reason +
                                   ". Nothing was done and nothing on the drive was changed.",
                               reason};
        return std::nullopt;
    };
    const auto blocked = [&](const std::string& inTheWay, const std::string& message) -> std::optional<DriveRunLock> {
        RemoveEmptyFolders(made);
        refusal = DriveRefusal{DriveRefusal::Kind::kBlocked, message, inTheWay};
        return std::nullopt;
    };
    // Another run holds the lock the file `fd` is open on: it is named.
    const auto held = [&](int fd) -> std::optional<DriveRunLock> {
        const long taker = LockTaker(fd);
        std::string holder = AwaitHolderText(fd, taker);
        holder = holder.empty() ? NameUnsaidHolders(fd, taker) : NameHolders(holder, fd);
        ::close(fd);
        return refuse("The drive " + drive + " is in use by another run: " + holder +
                      ". Nothing was done and nothing on the drive was changed; try again once that run has "
                      "ended (the drive is held through " + lockName + ").");
    };
    // A file named as the drive (or standing on its way) cannot hold the
    // drive's folders; making them would fail as on a drive that cannot be
    // written, which it is not.
    if (const std::string notAFolder = DriveNotAFolder(); !notAFolder.empty()) {
        return blocked("it is not a folder", notAFolder);
    }
    if (const auto cut = lockName.find_last_of('\\'); cut != std::string::npos && cut > 0) {
        const std::string folderName = lockName.substr(0, cut);
        const fs::path folder = ResolvePath(folderName);
        std::error_code error;
        for (fs::path missing = folder; !missing.empty() && !fs::exists(fs::symlink_status(missing, error));
             missing = missing.parent_path()) {
            made.push_back(missing);
            if (missing == missing.parent_path()) break;
        }
        std::error_code making;
        fs::create_directories(folder, making);
        if (!fs::is_directory(folder, error)) {
            return unwritable("Cannot create " + folderName,
                              making ? making.message() : std::string(std::strerror(ENOTDIR)));
        }
    }
    const std::string path = ResolvePath(lockName).string();
    // Asked once a call, for the read-write open: what follows a failed
    // one runs as it would on such a drive.
    const int injected = InjectedWriteFailure(path);
    // The holder removes the file as it lets go: a file opened just before
    // that is no longer the drive's lock, so the lock is taken again on the
    // file that stands there now.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = -1;
        if (injected != 0 && attempt == 0) {
            errno = injected;
        } else {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        }
        if (fd < 0) {
            const int error = errno;
            struct stat standing {};
            const bool there = ::lstat(path.c_str(), &standing) == 0;
            if (there && S_ISLNK(standing.st_mode)) {
                const std::string named = lockName + " is a symbolic link";
                return blocked(named, "The drive " + drive + " cannot be used: " + named +
                                          ", and the drive's lock is not taken through a link; remove it. Nothing "
                                          "was done and nothing on the drive was changed.");
            }
            if (!there || !S_ISREG(standing.st_mode)) {
                return unwritable("Cannot create " + lockName, std::strerror(error));
            }
            // A lock file this process may not write (another user's run
            // made it) may still be held: read, it tells by whom.
            const int reading = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (reading >= 0) {
                if (::flock(reading, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return held(reading);
                ::close(reading);  // lets the lock it took go
            }
            return unwritable("Cannot write " + lockName, std::strerror(error));
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK) {
                ::close(fd);
                return unwritable("Cannot lock " + lockName, std::strerror(error));
            }
            return held(fd);
        }
        struct stat opened {};
        struct stat standing {};
        if (::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &standing) != 0 || opened.st_ino != standing.st_ino ||
            opened.st_dev != standing.st_dev) {
            ::close(fd);
            continue;
        }
        // Unlocked: free, or left by a run that ended without letting go
        // (killed); its text is replaced.
        StopIfAsked("taken");
        const std::string text = DriveRunHolderText(what) + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            const int error = errno;
            ::unlink(path.c_str());
            ::close(fd);
            return unwritable("Cannot write " + lockName, std::strerror(error));
        }
        StopIfAsked("said");
        DriveRunLock lock(fd, path);
        lock.made_ = std::move(made);
        return lock;
    }
    // Runs that keep taking and letting go of the drive meanwhile.
    return refuse("Cannot lock " + lockName + ": it was replaced again and again; nothing was done.");
}

DriveRunLock::DriveRunLock(DriveRunLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), made_(std::move(other.made_)) {}

DriveRunLock& DriveRunLock::operator=(DriveRunLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        made_ = std::move(other.made_);
    }
    return *this;
}

DriveRunLock::~DriveRunLock() { Release(); }

void DriveRunLock::ReleaseRemovingMadeFolders() {
    if (fd_ < 0) return;
    Release();
    RemoveEmptyFolders(made_);
    made_.clear();
}

void DriveRunLock::Release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace vesk::platform

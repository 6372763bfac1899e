#include "vesk/regional/scratch_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::regional {

namespace {

bool DriveFailure(int error) {
    return error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO || error == EFBIG;
}

bool WriteAllAt(int fd, std::string_view contents) {
    off_t offset = 0;
    while (!contents.empty()) {
        const ssize_t n = ::pwrite(fd, contents.data(), contents.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Whether the open file holds exactly `contents` (its size already equal).
bool Holds(int fd, std::string_view contents) {
    char buffer[16384];
    off_t offset = 0;
    while (!contents.empty()) {
        const std::size_t want = contents.size() < sizeof buffer ? contents.size() : sizeof buffer;
        const ssize_t n = ::pread(fd, buffer, want, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (contents.compare(0, static_cast<std::size_t>(n), std::string_view(buffer, static_cast<std::size_t>(n))) != 0) {
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return true;
}

// Writes `contents` over the file at `host`, whose lstat `old` is when it
// exists; errno tells a failure. `injected` fails it as its first write
// would have (a test's VESK_FAIL_WRITE).
bool WriteInPlace(const std::string& host, std::string_view contents, const struct stat* old, int injected) {
    if (old != nullptr && (!S_ISREG(old->st_mode) || old->st_nlink != 1)) {
        // Replace the name, as a rename over it would have; a folder stays
        // and the open below fails on it.
        if (!S_ISDIR(old->st_mode) && ::unlink(host.c_str()) != 0) return false;
    }
    const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) return false;
    struct stat now {};
    bool ok = ::fstat(fd, &now) == 0;
    const auto size = static_cast<off_t>(contents.size());
    if (ok && injected != 0) {
        ok = false;
        errno = injected;
    } else if (ok && !(now.st_size == size && Holds(fd, contents))) {
        ok = WriteAllAt(fd, contents) && (now.st_size <= size || ::ftruncate(fd, size) == 0);
    }
    const int saved = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = saved;
    return ok && closed;
}

// The end of the run on a file it could not write: every later cell would
// need it too, and a cell passed over for it would be missing from tables
// that seem whole.
[[noreturn]] void RunStopped(const std::string& problem, int error) {
    platform::FatalExit(problem + (DriveFailure(error) ? ". The drive cannot hold the run's files; the run stopped"
                                                         : ". The run stopped") +
                        ", and the tables of the run before it are as they were.");
}

std::string_view FolderPart(std::string_view systemPath, std::string_view& name) {
    const std::size_t last = systemPath.find_last_of("\\/");
    if (last == std::string_view::npos) {
        name = systemPath;
        return {};
    }
    name = systemPath.substr(last + 1);
    return systemPath.substr(0, last);
}

}  // namespace

const std::string& ScratchInputs::HostFolder(const std::string& systemFolder) {
    const auto found = folders_.find(systemFolder);
    if (found != folders_.end()) return found->second;
    (void)platform::MakeDirectories(systemFolder);
    return folders_.emplace(systemFolder, platform::ResolvePath(systemFolder).string()).first->second;
}

std::string ScratchInputs::HostPath(std::string_view systemPath, struct stat& st, bool& exists) {
    std::string_view name;
    const std::string folder(FolderPart(systemPath, name));
    std::string host;
    if (!folder.empty()) {
        host = HostFolder(folder);
        host += '/';
        host += name;
    }
    // A name not there as written may be there in another case, which the
    // drive's own lookup finds; the run's later cells find it as written.
    exists = !folder.empty() && ::lstat(host.c_str(), &st) == 0;
    if (!exists) {
        host = platform::ResolvePath(systemPath).string();
        exists = ::lstat(host.c_str(), &st) == 0;
    }
    return host;
}

bool ScratchInputs::Put(std::string_view systemPath, std::string_view contents) {
    struct stat st {};
    bool exists = false;
    std::string host = HostPath(systemPath, st, exists);
    // Asked once for each file written, as every writer asks.
    const int injected = platform::InjectedWriteFailure(host);
    errno = 0;
    if (WriteInPlace(host, contents, exists ? &st : nullptr, injected)) return true;
    // A folder removed since it was looked up is made again, once.
    std::string_view name;
    const std::string folder(FolderPart(systemPath, name));
    if (errno != ENOENT || folder.empty() || injected != 0) return false;
    folders_.erase(folder);
    host = HostPath(systemPath, st, exists);
    errno = 0;
    return WriteInPlace(host, contents, exists ? &st : nullptr, 0);
}

void ScratchInputs::Write(std::string_view systemPath, std::string_view contents) {
    errno = 0;
    if (Put(systemPath, contents)) return;
    const int error = errno != 0 ? errno : EIO;
    RunStopped("Cannot create " + std::string(systemPath) + ": " + std::strerror(error), error);
}

void ScratchInputs::Commit(const siteinput::EngineInputSet& set) {
    if (set.HasRemovals()) {
        // The site run's way: the set's message, whose reason is not kept.
        std::string problem;
        if (!set.Commit(&problem)) RunStopped(problem, 0);
        return;
    }
    set.ForEachPlanned([&](const std::string& path, const std::string& contents) { Write(path, contents); });
}

}  // namespace vesk::regional

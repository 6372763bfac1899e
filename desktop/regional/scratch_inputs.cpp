#include "vesk/regional/scratch_inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::regional {

namespace {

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
// exists; errno tells a failure.
bool WriteInPlace(const std::string& host, std::string_view contents, const struct stat* old) {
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
    if (ok && !(now.st_size == size && Holds(fd, contents))) {
        ok = WriteAllAt(fd, contents) && (now.st_size <= size || ::ftruncate(fd, size) == 0);
    }
    const int saved = errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok && errno == 0) errno = saved;
    return ok;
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

bool ScratchInputs::WriteOnce(std::string_view systemPath, std::string_view contents, bool& folderMissing) {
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
    struct stat st {};
    bool exists = !folder.empty() && ::lstat(host.c_str(), &st) == 0;
    if (!exists) {
        host = platform::ResolvePath(systemPath).string();
        exists = ::lstat(host.c_str(), &st) == 0;
    }
    errno = 0;
    if (WriteInPlace(host, contents, exists ? &st : nullptr)) return true;
    folderMissing = errno == ENOENT && !folder.empty();
    if (folderMissing) folders_.erase(folder);
    return false;
}

bool ScratchInputs::Put(std::string_view systemPath, std::string_view contents) {
    bool folderMissing = false;
    // A folder removed since it was looked up is made again, once.
    return WriteOnce(systemPath, contents, folderMissing) ||
           (folderMissing && WriteOnce(systemPath, contents, folderMissing));
}

bool ScratchInputs::Write(std::string_view systemPath, std::string_view contents) {
    errno = 0;
    if (Put(systemPath, contents)) return true;
    if (DriveFailure(errno)) {
        // Every later cell would fail on it too: the run fails here, leaving
        // the previous tables whole, rather than ending with cells skipped.
        platform::FatalExit("Cannot create " + std::string(systemPath) + ": " + std::strerror(errno) +
                            ". The drive cannot hold the run's files; the run stopped, and the tables of the run "
                            "before it are as they were.");
    }
    platform::MessageBox("Cannot create " + std::string(systemPath));
    return false;
}

bool ScratchInputs::DriveFailure(int error) {
    return error == ENOSPC || error == EDQUOT || error == EROFS || error == EIO || error == EFBIG;
}

bool ScratchInputs::Commit(const siteinput::EngineInputSet& set) {
    if (set.HasRemovals()) return set.Commit();
    bool ok = true;
    set.ForEachPlanned([&](const std::string& path, const std::string& contents) {
        if (ok) ok = Write(path, contents);
    });
    return ok;
}

}  // namespace vesk::regional

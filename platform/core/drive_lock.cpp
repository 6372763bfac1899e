#include "vesk/platform/drive_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <utility>

#include "vesk/platform/paths.h"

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

std::optional<DriveRunLock> DriveRunLock::Take(std::string_view what, std::string* refusal,
                                               std::string_view lockPath) {
    const std::string drive = DriveRoot().string();
    const auto refuse = [&](const std::string& why) -> std::optional<DriveRunLock> {
        if (refusal != nullptr) *refusal = why;
        return std::nullopt;
    };
    const std::string lockName(lockPath);
    if (const auto folder = lockName.find_last_of('\\'); folder != std::string::npos && folder > 0) {
        (void)MakeDirectories(lockName.substr(0, folder));
    }
    const std::string path = ResolvePath(lockName).string();
    // The holder removes the file as it lets go: a file opened just before
    // that is no longer the drive's lock, so the lock is taken again on the
    // file that stands there now.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd < 0) {
            return refuse("Cannot create " + lockName + ": " + std::strerror(errno) +
                          "; nothing was done on the drive " + drive + ".");
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            std::string holder = ReadHolder(fd);
            ::close(fd);
            if (error != EWOULDBLOCK) {
                return refuse("Cannot lock " + lockName + ": " + std::strerror(error) +
                              "; nothing was done on the drive " + drive + ".");
            }
            if (holder.empty()) holder = "a run that has not yet said what it is";
            return refuse("The drive " + drive + " is in use by another run: " + holder +
                          ". Nothing was done and nothing on the drive was changed; try again once that run has "
                          "ended (the drive is held through " + lockName + ").");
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
        const std::string text = DriveRunHolderText(what) + "\n";
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, text.data(), text.size(), 0) != static_cast<ssize_t>(text.size())) {
            const int error = errno;
            ::unlink(path.c_str());
            ::close(fd);
            return refuse("Cannot write " + lockName + ": " + std::strerror(error) +
                          "; nothing was done on the drive " + drive + ".");
        }
        return DriveRunLock(fd, path);
    }
    return refuse("Cannot lock " + lockName +
                  ": it was replaced again and again; nothing was done.");
}

DriveRunLock::DriveRunLock(DriveRunLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

DriveRunLock& DriveRunLock::operator=(DriveRunLock&& other) noexcept {
    if (this != &other) {
        Release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

DriveRunLock::~DriveRunLock() { Release(); }

void DriveRunLock::Release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
}

}  // namespace vesk::platform

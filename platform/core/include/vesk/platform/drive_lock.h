#pragma once

// One run at a time on a drive. A regional run, and every other run that
// rewrites the shared working files (Result\Inputs, Result\Inter, the
// regional records), holds the drive while it runs: a second one started
// meanwhile, from another process or the same one, is refused at once and
// changes nothing.
//
// The hold is an advisory lock (flock) on the file kDriveRunLockPath (or the
// one a program whose tree lies elsewhere on the drive names), which names
// the run that holds it. The kernel drops the lock when the last
// process holding the file open ends, however it ends, so a run that was
// killed leaves at most the file's text behind: the next run finds the file
// unlocked, knows it for stale and takes the drive. A run's worker processes
// that are copies of it (fork) hold the lock with it until they end.
//
// A run refused is told who holds the drive from the file's text, once the
// text is that of the process that took the lock (a killed run's text stays
// until the next run replaces it, just after it has taken the lock); a
// holder that has not said what it is yet is named by its process and
// program. For tests, VESK_DRIVE_LOCK_STOP_AT=taken stops a process
// (SIGSTOP) between taking the lock and writing its text, and =said right
// after it has written it.

#include <optional>
#include <string>
#include <string_view>

namespace vesk::platform {

inline constexpr const char* kDriveRunLockPath = "\\ManureVESK\\Result\\RunLock";

class DriveRunLock {
public:
    // Takes the drive for `what` ("region-run", "Region > Run of vesk95",
    // "Region > Input of vesk95"). When another run holds it, or the lock
    // file cannot be made, returns nothing and sets `refusal` to the message
    // to show: the drive, the run that holds it (what, process, host, start
    // time) and that nothing was changed. `lockPath` is the lock file's
    // drive path; its folder is made when missing.
    static std::optional<DriveRunLock> Take(std::string_view what, std::string* refusal,
                                            std::string_view lockPath = kDriveRunLockPath);

    DriveRunLock(DriveRunLock&& other) noexcept;
    DriveRunLock& operator=(DriveRunLock&& other) noexcept;
    DriveRunLock(const DriveRunLock&) = delete;
    DriveRunLock& operator=(const DriveRunLock&) = delete;
    // Removes the lock file while still holding it, then lets it go.
    ~DriveRunLock();

    const std::string& HostPath() const { return path_; }
    // The held lock's descriptor: a child process given a copy of it holds
    // the drive with this one until both have let go.
    int Descriptor() const { return fd_; }

private:
    DriveRunLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void Release();

    int fd_ = -1;
    std::string path_;
};

// The text a held drive's lock file holds: "<what>, process <pid> on
// <host>, started <UTC time>".
std::string DriveRunHolderText(std::string_view what);

}  // namespace vesk::platform

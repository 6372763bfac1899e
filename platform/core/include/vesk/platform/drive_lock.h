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
//
// A drive whose lock file cannot be made or written (a read-only drive, a
// folder in the file's place) is refused as such, not as held: waiting for
// another run to end would change nothing. A lock file this process may not
// write (another user's, on a shared drive) is still read: when a run holds
// it, that run is named as on any drive held. The lock file's read-write
// open asks VESK_FAIL_WRITE (result_file.h), so a test can have that open
// fail as on such a drive ("RunLock=EROFS") and what follows run as it
// would there.
//
// A drive that is not a folder (a file named as the drive), or a symbolic
// link at the lock file's name, is refused as well: the user has to mend
// it, and the link is not followed, removed or written through.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform {

inline constexpr const char* kDriveRunLockPath = "\\ManureVESK\\Result\\RunLock";

// The exit status of every headless host refused the drive because another
// run holds it (it may be started again once that run has ended), because
// the drive cannot be written (starting it again changes nothing), and
// because something stands in the way that the user has to remove (an
// error like any other).
inline constexpr int kDriveHeldStatus = 5;
inline constexpr int kDriveUnwritableStatus = 6;
inline constexpr int kDriveBlockedStatus = 1;

// Why a run was not given the drive.
struct DriveRefusal {
    enum class Kind {
        kHeld,        // another run holds the drive
        kUnwritable,  // the lock file or its folder cannot be made or written
        kBlocked,     // the drive is not a folder, or a link is at the lock's name
    };
    Kind kind = Kind::kHeld;
    // What to show: the drive, the run that holds it or the system's reason,
    // and that nothing was changed.
    std::string message;
    // kUnwritable: the system's reason alone ("Read-only file system");
    // kBlocked: what is in the way ("it is not a folder",
    // "\ManureVESK\Result\RunLock is a symbolic link").
    std::string reason;

    bool Held() const { return kind == Kind::kHeld; }
    int ExitStatus() const {
        return Held() ? kDriveHeldStatus : kind == Kind::kUnwritable ? kDriveUnwritableStatus : kDriveBlockedStatus;
    }
    // The refusal in a few words, for a line that goes on to say what was
    // left undone: "The drive is in use by another run", "The drive DIR
    // cannot be written (Read-only file system)", or "The drive DIR cannot
    // be used (it is not a folder)".
    std::string Headline() const;
};

class DriveRunLock {
public:
    // Takes the drive for `what` ("region-run", "Region > Run of vesk95",
    // "Region > Input of vesk95"). When another run holds it, the lock
    // file cannot be made or written, or the drive or the lock's name is
    // not what it must be, returns nothing and sets `refusal`: which, and
    // the message to show, naming the drive and the run that holds it
    // (what, process, host, start time), or the file and the reason, and
    // that nothing was changed.
    // `lockPath` is the lock file's drive path; its folder is made when
    // missing, and removed again when the drive is refused.
    static std::optional<DriveRunLock> Take(std::string_view what, DriveRefusal& refusal,
                                            std::string_view lockPath = kDriveRunLockPath);
    // The same, with the refusal's message alone (`refusal` may be null).
    static std::optional<DriveRunLock> Take(std::string_view what, std::string* refusal,
                                            std::string_view lockPath = kDriveRunLockPath);

    DriveRunLock(DriveRunLock&& other) noexcept;
    DriveRunLock& operator=(DriveRunLock&& other) noexcept;
    DriveRunLock(const DriveRunLock&) = delete;
    DriveRunLock& operator=(const DriveRunLock&) = delete;
    // Removes the lock file while still holding it, then lets it go.
    ~DriveRunLock();
    // Lets go as the destructor does, and removes the folders Take made for
    // the lock file (the drive's too) where they are still empty: a start
    // refused under the hold (it found nothing to run) leaves the drive's
    // tree as it was.
    void ReleaseRemovingMadeFolders();

    const std::string& HostPath() const { return path_; }
    // The held lock's descriptor: a child process given a copy of it holds
    // the drive with this one until both have let go.
    int Descriptor() const { return fd_; }

private:
    DriveRunLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void Release();

    int fd_ = -1;
    std::string path_;
    std::vector<std::filesystem::path> made_;  // the deepest first
};

// When the drive (DriveRoot) is not a folder, or cannot be one (a file
// stands on its way), what DriveRunLock::Take says of it; else empty. A
// program refuses such a drive with it before it makes anything there.
std::string DriveNotAFolder();

// The text a held drive's lock file holds: "<what>, process <pid> on
// <host>, started <UTC time>".
std::string DriveRunHolderText(std::string_view what);

}  // namespace vesk::platform

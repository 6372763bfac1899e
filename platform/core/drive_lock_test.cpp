#include "vesk/platform/drive_lock.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::platform {
namespace {

namespace fs = std::filesystem;

class DriveRunLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive_ = fs::temp_directory_path() / ("vesk-drive-lock-" + std::to_string(::getpid()));
        fs::remove_all(drive_);
        fs::create_directories(drive_ / "ManureVESK" / "Result");
        SetDriveRootOverride(drive_);
    }
    void TearDown() override {
        SetDriveRootOverride(std::nullopt);
        fs::remove_all(drive_);
    }
    fs::path LockFile() const { return drive_ / "ManureVESK" / "Result" / "RunLock"; }
    std::string LockText() const {
        std::ifstream in(LockFile());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A child process that takes the drive and waits to be killed; its pid
    // once it holds the drive.
    pid_t HoldInChild() {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            std::string refusal;
            std::optional<DriveRunLock> lock = DriveRunLock::Take("region-run", &refusal);
            (void)!::write(ready[1], lock ? "1" : "0", 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char held = '0';
        EXPECT_EQ(::read(ready[0], &held, 1), 1);
        ::close(ready[0]);
        EXPECT_EQ(held, '1');
        return pid;
    }
    static void Kill(pid_t pid) {
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
    }

    fs::path drive_;
};

TEST_F(DriveRunLockTest, OneRunHoldsTheDriveAndASecondIsRefusedNamingIt) {
    std::string refusal;
    std::optional<DriveRunLock> first = DriveRunLock::Take("Region > Run of vesk95", &refusal);
    ASSERT_TRUE(first.has_value()) << refusal;
    EXPECT_NE(LockText().find("Region > Run of vesk95, process " + std::to_string(::getpid()) + " on "),
              std::string::npos);
    // Another run in the same process is refused as one of another process.
    std::optional<DriveRunLock> second = DriveRunLock::Take("region-run", &refusal);
    EXPECT_FALSE(second.has_value());
    EXPECT_NE(refusal.find("The drive " + drive_.string() + " is in use by another run: Region > Run of vesk95, "
                           "process " + std::to_string(::getpid())),
              std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("nothing on the drive was changed"), std::string::npos);
    // The refused run left the holder's text as it was.
    EXPECT_NE(LockText().find("Region > Run of vesk95"), std::string::npos);
    first.reset();
    EXPECT_FALSE(fs::exists(LockFile()));
    EXPECT_TRUE(DriveRunLock::Take("region-run", &refusal).has_value());
}

TEST_F(DriveRunLockTest, ALiveHolderInAnotherProcessRefusesAndAKilledOneLeavesAStaleFileTheNextRunTakes) {
    const pid_t holder = HoldInChild();
    std::string refusal;
    EXPECT_FALSE(DriveRunLock::Take("Region > Run of vesk95", &refusal).has_value());
    EXPECT_NE(refusal.find("region-run, process " + std::to_string(holder)), std::string::npos) << refusal;
    Kill(holder);
    // Killed: its file and text stay, but nothing holds them.
    ASSERT_TRUE(fs::exists(LockFile()));
    EXPECT_NE(LockText().find("process " + std::to_string(holder)), std::string::npos);
    std::optional<DriveRunLock> next = DriveRunLock::Take("Region > Run of vesk95", &refusal);
    ASSERT_TRUE(next.has_value()) << refusal;
    EXPECT_EQ(LockText().find("process " + std::to_string(holder)), std::string::npos);
    EXPECT_NE(LockText().find("Region > Run of vesk95, process " + std::to_string(::getpid())), std::string::npos);
}

TEST_F(DriveRunLockTest, AHolderThatEndedBeforeItsWorkersIsNamedWithTheWorkersThatHoldTheDrive) {
    // A run that forks a worker (which keeps the lock open) and is killed;
    // the worker waits to be killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t run = ::fork();
    if (run == 0) {
        ::close(ready[0]);
        std::string refusal;
        std::optional<DriveRunLock> lock = DriveRunLock::Take("region-run", &refusal);
        const pid_t worker = ::fork();
        if (worker == 0) {
            for (;;) ::pause();
        }
        (void)!::write(ready[1], &worker, sizeof worker);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    pid_t worker = -1;
    ASSERT_EQ(::read(ready[0], &worker, sizeof worker), static_cast<ssize_t>(sizeof worker));
    ::close(ready[0]);
    Kill(run);
    std::string refusal;
    EXPECT_FALSE(DriveRunLock::Take("region-run", &refusal).has_value());
    EXPECT_NE(refusal.find("is in use by another run: region-run, process " + std::to_string(run) + " on "),
              std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("; process " + std::to_string(run) + " has ended, and the drive is held by its process " +
                           std::to_string(worker) + " until it ends. Nothing was done"),
              std::string::npos)
        << refusal;
    ::kill(worker, SIGKILL);
    // The worker was the killed run's child, now another's: it is gone once
    // the lock can be taken.
    std::optional<DriveRunLock> next;
    for (int k = 0; k < 10000 && !next; ++k) {
        next = DriveRunLock::Take("region-run", &refusal);
        if (!next) ::usleep(1000);
    }
    EXPECT_TRUE(next.has_value()) << refusal;
}

TEST_F(DriveRunLockTest, AHolderThatHasNotWrittenItsTextYetIsNamedByItsProcess) {
    // A child locks the file and stops before it writes what run it is, as a
    // run does for a moment between the two; the refusal still names it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        ::close(ready[0]);
        const int fd = ::open(LockFile().c_str(), O_RDWR | O_CREAT, 0644);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char held = '0';
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(held, '1');
    std::string refusal;
    EXPECT_FALSE(DriveRunLock::Take("region-run", &refusal).has_value());
    EXPECT_NE(refusal.find("in use by another run: a run that has not yet said what it is, process " +
                           std::to_string(holder) + " ("),
              std::string::npos)
        << refusal;
    Kill(holder);
}

TEST_F(DriveRunLockTest, AKilledRunsTextLeftWhileTheNextHolderHasNotWrittenItsOwnNamesTheLiveHolder) {
    // A run killed leaves its text; the next takes the lock and is stopped
    // before it replaces the text (its hold point); a third run is refused.
    const pid_t dead = HoldInChild();
    Kill(dead);
    ASSERT_NE(LockText().find("region-run, process " + std::to_string(dead)), std::string::npos);
    const pid_t next = ::fork();
    if (next == 0) {
        ::setenv("VESK_DRIVE_LOCK_STOP_AT", "taken", 1);
        std::string refusal;
        std::optional<DriveRunLock> lock = DriveRunLock::Take("Region > Run of vesk95", &refusal);
        for (;;) ::pause();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(next, &status, WUNTRACED), next);
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_NE(LockText().find("process " + std::to_string(dead)), std::string::npos);
    std::string refusal;
    EXPECT_FALSE(DriveRunLock::Take("region-run", &refusal).has_value());
    EXPECT_NE(refusal.find("in use by another run: a run that has not yet said what it is, process " +
                           std::to_string(next) + " ("),
              std::string::npos)
        << refusal;
    EXPECT_EQ(refusal.find(std::to_string(dead)), std::string::npos) << refusal;
    // Let go, it writes its own text, which the next refusal gives.
    ::kill(next, SIGCONT);
    for (int k = 0; k < 10000 && LockText().find("process " + std::to_string(next)) == std::string::npos; ++k) {
        ::usleep(1000);
    }
    EXPECT_FALSE(DriveRunLock::Take("region-run", &refusal).has_value());
    EXPECT_NE(refusal.find("in use by another run: Region > Run of vesk95, process " + std::to_string(next) + " on "),
              std::string::npos)
        << refusal;
    Kill(next);
}

TEST_F(DriveRunLockTest, ALockFileThatCannotBeMadeRefusesTheRunNamingIt) {
    fs::create_directories(LockFile());  // a folder where the file goes
    std::string refusal;
    EXPECT_FALSE(DriveRunLock::Take("region-run", &refusal).has_value());
    EXPECT_NE(refusal.find("Cannot create \\ManureVESK\\Result\\RunLock: "), std::string::npos) << refusal;
    EXPECT_TRUE(fs::is_directory(LockFile()));
}

// A drive whose lock file cannot be made or written is refused as such,
// with its own exit status, naming the drive and the reason, never as one
// another run holds (a caller that waits on that would wait for ever); and
// the folders the refused call made on the lock's way are gone again.
TEST_F(DriveRunLockTest, ADriveThatCannotBeWrittenIsRefusedAsSuchNotAsHeld) {
    const std::string lockName = "\\ManureVESK\\Result\\RunLock";
    struct Case {
        const char* label;
        std::function<void()> lay;  // what the drive holds before the run
        const char* failWrite;      // VESK_FAIL_WRITE
        std::string problem;        // what the refusal names, and why
    };
    const Case cases[] = {
        {"a read-only drive", [this] { fs::remove_all(drive_ / "ManureVESK"); }, "RunLock=EROFS",
         "Cannot create " + lockName + ": Read-only file system"},
        {"a read-only drive with the lock's folder", [] {}, "RunLock=EROFS",
         "Cannot create " + lockName + ": Read-only file system"},
        {"a full drive", [this] { fs::remove_all(drive_ / "ManureVESK"); }, "RESULT/RunLock",
         "Cannot create " + lockName + ": No space left on device"},
        {"a folder in the lock file's place", [this] { fs::create_directories(LockFile()); }, "",
         "Cannot create " + lockName + ": Is a directory"},
        {"a file in the lock folder's place",
         [this] {
             fs::remove_all(drive_ / "ManureVESK");
             fs::create_directories(drive_ / "ManureVESK");
             std::ofstream(drive_ / "ManureVESK" / "Result") << "x";
         },
         "", "Cannot create \\ManureVESK\\Result: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(drive_);
        fs::create_directories(drive_ / "ManureVESK" / "Result");
        c.lay();
        std::vector<std::string> before;
        for (const auto& entry : fs::recursive_directory_iterator(drive_)) before.push_back(entry.path().string());
        std::sort(before.begin(), before.end());
        const ScopedWriteFailure failing(c.failWrite);
        DriveRefusal refusal;
        EXPECT_FALSE(DriveRunLock::Take("region-run", refusal).has_value());
        EXPECT_EQ(refusal.kind, DriveRefusal::Kind::kUnwritable);
        EXPECT_EQ(refusal.ExitStatus(), kDriveUnwritableStatus);
        EXPECT_EQ(refusal.message.rfind("The drive " + drive_.string() + " cannot be written: " + c.problem, 0), 0u)
            << refusal.message;
        EXPECT_NE(refusal.message.find("Nothing was done and nothing on the drive was changed."), std::string::npos);
        EXPECT_EQ(refusal.message.find("in use"), std::string::npos) << refusal.message;
        EXPECT_EQ(refusal.Headline(), "The drive " + drive_.string() + " cannot be written (" + refusal.reason + ")");
        std::vector<std::string> after;
        for (const auto& entry : fs::recursive_directory_iterator(drive_)) after.push_back(entry.path().string());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, before) << "nothing made on the drive";
    }
    // Held, by contrast.
    fs::remove_all(drive_);
    fs::create_directories(drive_ / "ManureVESK" / "Result");
    std::optional<DriveRunLock> first = DriveRunLock::Take("region-run", static_cast<std::string*>(nullptr));
    ASSERT_TRUE(first.has_value());
    DriveRefusal refusal;
    EXPECT_FALSE(DriveRunLock::Take("veskgo-run", refusal).has_value());
    EXPECT_EQ(refusal.kind, DriveRefusal::Kind::kHeld);
    EXPECT_EQ(refusal.ExitStatus(), kDriveHeldStatus);
    EXPECT_EQ(refusal.Headline(), "The drive is in use by another run");
    EXPECT_EQ(kDriveHeldStatus, 5);
    EXPECT_EQ(kDriveUnwritableStatus, 6);
}

// A lock file this process may not write (on a shared drive, another
// user's run made it): held, the run that holds it is named and the run
// may be started again once it has ended (5); not held, the drive cannot be
// written (6). The read-write open fails by VESK_FAIL_WRITE, and, run as
// root, for real in a child that has become another user.
TEST_F(DriveRunLockTest, ALockFileThisProcessMayNotWriteIsHeldWhenARunHoldsItAndUnwritableWhenNot) {
    // The refusal of a Take in a process of user 65534, as "<status> <message>".
    const auto takeAsAnotherUser = [] {
        int told[2];
        EXPECT_EQ(::pipe(told), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(told[0]);
            std::string said = "setuid";
            if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                DriveRefusal refusal;
                said = DriveRunLock::Take("veskgo-run", refusal)
                           ? "taken"
                           : std::to_string(refusal.ExitStatus()) + " " + refusal.message;
            }
            (void)!::write(told[1], said.data(), said.size());
            ::_exit(0);
        }
        ::close(told[1]);
        std::string said;
        char block[512];
        for (ssize_t n; (n = ::read(told[0], block, sizeof block)) > 0;) {
            said.append(block, static_cast<std::size_t>(n));
        }
        ::close(told[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return said;
    };
    const bool root = ::geteuid() == 0;
    const pid_t holder = HoldInChild();
    const std::string held = "The drive " + drive_.string() + " is in use by another run: region-run, process " +
                             std::to_string(holder) + " on ";
    {
        const ScopedWriteFailure failing("RunLock=EACCES");
        DriveRefusal refusal;
        EXPECT_FALSE(DriveRunLock::Take("veskgo-run", refusal).has_value());
        EXPECT_EQ(refusal.kind, DriveRefusal::Kind::kHeld);
        EXPECT_EQ(refusal.ExitStatus(), kDriveHeldStatus);
        EXPECT_EQ(refusal.message.rfind(held, 0), 0u) << refusal.message;
    }
    if (root) {
        const std::string said = takeAsAnotherUser();
        EXPECT_EQ(said.rfind("5 " + held, 0), 0u) << said;
    }
    EXPECT_NE(LockText().find("region-run, process " + std::to_string(holder)), std::string::npos);
    Kill(holder);  // its file stays, held by no one

    const std::string unwritable = "The drive " + drive_.string() +
                                   " cannot be written: Cannot write \\ManureVESK\\Result\\RunLock: ";
    {
        const ScopedWriteFailure failing("RunLock=EROFS");
        DriveRefusal refusal;
        EXPECT_FALSE(DriveRunLock::Take("veskgo-run", refusal).has_value());
        EXPECT_EQ(refusal.kind, DriveRefusal::Kind::kUnwritable);
        EXPECT_EQ(refusal.ExitStatus(), kDriveUnwritableStatus);
        EXPECT_EQ(refusal.message.rfind(unwritable + "Read-only file system. Nothing was done", 0), 0u)
            << refusal.message;
    }
    // The test of the lock let it go again.
    EXPECT_TRUE(DriveRunLock::Take("region-run", static_cast<std::string*>(nullptr)).has_value());
    if (root) {
        std::ofstream(LockFile()) << "region-run, process 1 on a killed run's host\n";
        const std::string said = takeAsAnotherUser();
        EXPECT_EQ(said.rfind("6 " + unwritable + "Permission denied. Nothing was done", 0), 0u) << said;
    }
}

// What stands in the way of the lock, which the user has to mend: a
// symbolic link at the lock file's name (its target would be written and
// removed through it), and a file named as the drive. Refused with exit
// status 1, each named, the link, its target and the file left as they were.
TEST_F(DriveRunLockTest, ALinkAtTheLocksNameAndADriveThatIsNotAFolderAreRefusedLeftAsTheyWere) {
    const fs::path target = drive_ / "target";
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "a dangling link" : "a link to a file");
        fs::remove(target);
        if (!dangling) std::ofstream(target) << "the user's own\n";
        fs::remove(LockFile());
        fs::create_symlink(target, LockFile());
        DriveRefusal refusal;
        EXPECT_FALSE(DriveRunLock::Take("region-run", refusal).has_value());
        EXPECT_EQ(refusal.kind, DriveRefusal::Kind::kBlocked);
        EXPECT_EQ(refusal.ExitStatus(), 1);
        EXPECT_EQ(refusal.message, "The drive " + drive_.string() +
                                       " cannot be used: \\ManureVESK\\Result\\RunLock is a symbolic link, and the "
                                       "drive's lock is not taken through a link; remove it. Nothing was done and "
                                       "nothing on the drive was changed.");
        EXPECT_EQ(refusal.Headline(), "The drive " + drive_.string() +
                                          " cannot be used (\\ManureVESK\\Result\\RunLock is a symbolic link)");
        EXPECT_TRUE(fs::is_symlink(LockFile()));
        EXPECT_EQ(fs::read_symlink(LockFile()), target);
        if (dangling) {
            EXPECT_FALSE(fs::exists(target));
        } else {
            std::ifstream in(target);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                      "the user's own\n");
        }
    }

    const fs::path file = drive_ / "a-file";
    std::ofstream(file) << "not a drive\n";
    for (const fs::path& named : {file, file / "below"}) {
        SCOPED_TRACE(named.string());
        SetDriveRootOverride(named);
        DriveRefusal refusal;
        EXPECT_FALSE(DriveRunLock::Take("veskgo-run", refusal, "\\DATA\\RunLock").has_value());
        EXPECT_EQ(refusal.kind, DriveRefusal::Kind::kBlocked);
        EXPECT_EQ(refusal.ExitStatus(), 1);
        EXPECT_EQ(refusal.message, "The drive " + named.string() + " is not a folder" +
                                       (named == file ? "" : ": " + file.string() + " is a file") +
                                       "; name a folder as the drive. Nothing was done and nothing was changed.");
        EXPECT_EQ(refusal.Headline(), "The drive " + named.string() + " cannot be used (it is not a folder)");
        EXPECT_TRUE(fs::is_regular_file(file));
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "not a drive\n");
    }
    SetDriveRootOverride(drive_);
}

// A start refused under the hold (nothing to run on the drive) leaves the
// drive's tree as it found it: the folders the hold made are removed where
// they are still empty, the drive's own folder too. A run that lets go as
// it ends keeps them.
TEST_F(DriveRunLockTest, ReleasingRemovingMadeFoldersLeavesTheTreeAsItWas) {
    const fs::path fresh = drive_ / "fresh";
    SetDriveRootOverride(fresh);
    std::optional<DriveRunLock> lock = DriveRunLock::Take("veskgo-run", static_cast<std::string*>(nullptr));
    ASSERT_TRUE(lock.has_value());
    EXPECT_TRUE(fs::is_regular_file(fresh / "ManureVESK" / "Result" / "RunLock"));
    lock->ReleaseRemovingMadeFolders();
    EXPECT_FALSE(fs::exists(fresh));
    EXPECT_TRUE(DriveRunLock::Take("veskgo-run", static_cast<std::string*>(nullptr)).has_value());
    EXPECT_TRUE(fs::is_directory(fresh / "ManureVESK" / "Result")) << "a run let go keeps them";

    // Only what the hold made, and only while empty.
    fs::remove_all(fresh);
    fs::create_directories(fresh);
    lock = DriveRunLock::Take("veskgo-run", static_cast<std::string*>(nullptr));
    ASSERT_TRUE(lock.has_value());
    std::ofstream(fresh / "ManureVESK" / "note") << "written meanwhile";
    lock->ReleaseRemovingMadeFolders();
    EXPECT_FALSE(fs::exists(fresh / "ManureVESK" / "Result"));
    EXPECT_TRUE(fs::is_regular_file(fresh / "ManureVESK" / "note"));
    EXPECT_TRUE(fs::is_directory(fresh));
    SetDriveRootOverride(drive_);
}

// A program whose tree is another folder of the drive holds the drive
// through a lock file there: the file's folder is made when missing, no
// \ManureVESK tree is made, and the refusal names that file.
TEST_F(DriveRunLockTest, ALockFileOfAnotherTreeHoldsTheDriveThroughItsOwnFile) {
    fs::remove_all(drive_ / "ManureVESK");
    std::string refusal;
    std::optional<DriveRunLock> first = DriveRunLock::Take("forestvesk-run (site)", &refusal, "\\DATA\\RunLock");
    ASSERT_TRUE(first.has_value()) << refusal;
    EXPECT_EQ(first->HostPath(), (drive_ / "DATA" / "RunLock").string());
    EXPECT_FALSE(fs::exists(drive_ / "ManureVESK"));
    EXPECT_FALSE(DriveRunLock::Take("Run > Site of forestvesk", &refusal, "\\DATA\\RunLock").has_value());
    EXPECT_NE(refusal.find("The drive " + drive_.string() + " is in use by another run: forestvesk-run (site), "
                           "process " + std::to_string(::getpid())),
              std::string::npos)
        << refusal;
    EXPECT_NE(refusal.find("(the drive is held through \\DATA\\RunLock)"), std::string::npos) << refusal;
    first.reset();
    EXPECT_FALSE(fs::exists(drive_ / "DATA" / "RunLock"));
    EXPECT_FALSE(fs::exists(drive_ / "ManureVESK"));
}

}  // namespace
}  // namespace vesk::platform

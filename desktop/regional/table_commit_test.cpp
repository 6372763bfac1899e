// The commit that gives a regional run's files their names, and its undo
// by the next run: each fault made at a known point (an injected failure,
// a list as a killed commit leaves it, a folder in the way).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/regional/regional_run.h"
#include "vesk/regional/table_commit.h"

namespace {
// While set, link() and linkat() fail as on a file system in user space
// that has no links (ENOSYS), and are counted; else they do as the C
// library's do.
std::atomic<bool> commitTestRefusesLinks{false};
std::atomic<int> commitTestLinksTried{0};
}  // namespace

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) noexcept {
    if (commitTestRefusesLinks) {
        ++commitTestLinksTried;
        errno = ENOSYS;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

extern "C" int link(const char* from, const char* to) noexcept { return linkat(AT_FDCWD, from, AT_FDCWD, to, 0); }

namespace vesk::regional {
namespace {

namespace fs = std::filesystem;
using vesk::testing::TestDrive;

const std::string kCommitFolder = "\\ManureVESK\\Result\\Record\\Region\\UsDemo\\baseline\\";
const std::string kCommitSite = "\\ManureVESK\\Result\\Record\\Site\\";

bool ThereAt(const std::string& systemPath) {
    std::error_code error;
    return fs::exists(fs::symlink_status(platform::ResolvePath(systemPath), error));
}

struct stat StatOf(const std::string& systemPath) {
    struct stat status {};
    EXPECT_EQ(::lstat(platform::ResolvePath(systemPath).c_str(), &status), 0) << systemPath;
    return status;
}

// A line of a commit's list for the file `run` now holds (its staged name,
// or the target once renamed in): a rename keeps what it lists.
std::string CommitListLine(bool table, bool previous, const std::string& staged, const std::string& target,
                           const std::string& run) {
    const struct stat s = StatOf(run);
    return std::string(table ? "table" : "report") + "\t" + (previous ? "1" : "0") + "\t" + std::to_string(s.st_dev) +
           "\t" + std::to_string(s.st_ino) + "\t" + std::to_string(s.st_size) + "\t" +
           std::to_string(static_cast<long long>(s.st_mtim.tv_sec) * 1000000000 + s.st_mtim.tv_nsec) + "\t" + staged +
           "\t" + target + "\n";
}

// The names a commit's list names, in its order.
std::vector<std::string> ListedTargets(TestDrive& drive) {
    std::vector<std::string> targets;
    const std::vector<std::string> lines = vesk::testing::Lines(drive.Read(kCommitList));
    EXPECT_FALSE(lines.empty());
    for (std::size_t k = 1; k < lines.size(); ++k) targets.push_back(lines[k].substr(lines[k].rfind('\t') + 1));
    return targets;
}

std::vector<CommittedFile> StagedTables(TestDrive& drive, const std::vector<std::string>& names) {
    std::vector<CommittedFile> files;
    for (const std::string& name : names) {
        drive.Write(kCommitFolder + name, "previous " + name + "\n");
        drive.Write(kCommitFolder + name + ".join", "new " + name + "\n");
        files.push_back({kCommitFolder + name, kCommitFolder + name + ".join", true});
    }
    return files;
}

// Each previous table is kept aside by a rename: no link is asked for (a
// drive without links, whose link() fails with ENOSYS, commits as any
// other) and no copy made (a previous table kept aside is the same file,
// its inode and single name, and so is the one put back).
TEST(TableCommit, KeepsEachPreviousFileAsideByRenamingItWithoutALinkOrACopy) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    const std::vector<std::string> names = {"a.csv", "b.csv", "c.csv"};
    // The test's stand-in for a drive without links takes the C library's place.
    commitTestRefusesLinks = true;
    std::error_code refused;
    fs::create_hard_link(platform::ResolvePath(kCommitSite + "none"), platform::ResolvePath(kCommitSite + "x"),
                         refused);
    commitTestRefusesLinks = false;
    ASSERT_EQ(refused, std::errc::function_not_supported);
    ASSERT_EQ(commitTestLinksTried.exchange(0), 1);

    std::vector<CommittedFile> files = StagedTables(drive, names);
    commitTestRefusesLinks = true;
    EXPECT_EQ(CommitRunFiles(files), "");
    commitTestRefusesLinks = false;
    EXPECT_EQ(commitTestLinksTried.exchange(0), 0);
    for (const std::string& name : names) {
        EXPECT_EQ(drive.Read(kCommitFolder + name), "new " + name + "\n");
        EXPECT_FALSE(ThereAt(kCommitFolder + name + kPreviousSuffix));
        EXPECT_FALSE(ThereAt(kCommitFolder + name + ".join"));
    }
    EXPECT_FALSE(ThereAt(kCommitList));

    // The third table's rename fails (once), then a.csv's previous table
    // cannot take its name back (its second rename to that name): it stays
    // aside, the same file as before, and so does the list; b.csv and c.csv
    // get their previous tables back, the same files.
    files = StagedTables(drive, names);
    std::vector<ino_t> inodes;
    for (const std::string& name : names) inodes.push_back(StatOf(kCommitFolder + name).st_ino);
    {
        platform::ScopedWriteFailure failing("c.csv@1=EIO,a.csv@2=EIO");
        const std::string said = CommitRunFiles(files);
        EXPECT_EQ(said, "Cannot write " + kCommitFolder + "c.csv: Input/output error; then not every file could be put "
                        "back: Cannot write " + kCommitFolder + "a.csv back from " + kCommitFolder +
                        "a.csv.previous: Input/output error. Put back: b.csv and c.csv. The run's rows are beside "
                        "a.csv, b.csv and c.csv, under their names followed by .partial. " + kCommitList +
                        " and the files kept aside stay, and the next run puts back the rest.");
    }
    const struct stat aside = StatOf(kCommitFolder + "a.csv" + kPreviousSuffix);
    EXPECT_EQ(aside.st_ino, inodes[0]);
    EXPECT_EQ(aside.st_nlink, 1u);
    EXPECT_FALSE(ThereAt(kCommitFolder + "a.csv"));
    for (std::size_t k = 1; k < names.size(); ++k) {
        EXPECT_EQ(StatOf(kCommitFolder + names[k]).st_ino, inodes[k]);
        EXPECT_EQ(StatOf(kCommitFolder + names[k]).st_nlink, 1u);
        EXPECT_EQ(drive.Read(kCommitFolder + names[k]), "previous " + names[k] + "\n");
    }
    for (const std::string& name : names) {
        EXPECT_EQ(drive.Read(kCommitFolder + name + kPartialTableSuffix), "new " + name + "\n");
    }
    // The list names what is left to undo, alone.
    EXPECT_EQ(ListedTargets(drive), std::vector<std::string>{kCommitFolder + "a.csv"});
    // The next run's undo puts a.csv's back (the same file) and says so.
    drive.messages().Clear();
    EXPECT_EQ(UndoKilledCommitAndClearLeftovers(RegionalRecordFolder("UsDemo", "baseline")), "");
    EXPECT_EQ(StatOf(kCommitFolder + "a.csv").st_ino, inodes[0]);
    EXPECT_EQ(drive.Read(kCommitFolder + "a.csv"), "previous a.csv\n");
    EXPECT_FALSE(ThereAt(kCommitList));
    EXPECT_FALSE(ThereAt(kCommitFolder + "a.csv" + kPreviousSuffix));
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text,
              "The run before this one was ended while it gave its tables their names. Put back as they were before "
              "it: a.csv.");
}

// The undo of a killed commit decides each file of its list from what is
// on disk: the staged file still there was not renamed in; the file at the
// name is the killed run's when it has the size and modification time
// listed, and then goes beside (a table) or away (a report), its previous
// file back; a file written at the name since stays, and its stale
// .previous goes. Each state a kill (or a failed put-back) can leave.
TEST(TableCommit, TheUndoDecidesEachFileFromWhatIsOnDisk) {
    enum class Run { kStaged, kRenamedIn, kBeside, kNone };  // where the killed run's file is
    enum class Name { kPrevious, kRunsFile, kWrittenSince, kNothing };
    const struct {
        const char* what;
        bool table;
        bool split;      // staged as <name>.join (a split run), else <name>.partial
        bool previous;   // listed: a file was at the name
        Run run;
        Name name;
        bool aside;      // the previous file is at <name>.previous
        const char* atName;  // after the undo (nullptr: nothing)
        const char* beside;  // <name>.partial after (nullptr: nothing)
        const char* said;    // the start of the run says (nullptr: nothing)
    } cases[] = {
        {"not put aside yet", true, true, true, Run::kStaged, Name::kPrevious, false, "previous\n", "new\n", nullptr},
        {"not put aside yet (serial)", true, false, true, Run::kStaged, Name::kPrevious, false, "previous\n", "new\n",
         nullptr},
        {"put aside, not renamed in", true, true, true, Run::kStaged, Name::kNothing, true, "previous\n", "new\n",
         "Put back as they were before it: t.csv. Its rows are beside t.csv, under their names followed by .partial."},
        {"renamed in", true, true, true, Run::kRenamedIn, Name::kRunsFile, true, "previous\n", "new\n",
         "Put back as they were before it: t.csv. Its rows are beside t.csv, under their names followed by .partial."},
        {"renamed in (serial)", true, false, true, Run::kRenamedIn, Name::kRunsFile, true, "previous\n", "new\n",
         "Put back as they were before it: t.csv. Its rows are beside t.csv, under their names followed by .partial."},
        {"renamed in, none before", true, true, false, Run::kRenamedIn, Name::kRunsFile, false, nullptr, "new\n",
         "Taken from their names, which had no file before it: t.csv. Its rows are beside t.csv, under their names "
         "followed by .partial."},
        {"renamed in, then written since", true, true, true, Run::kRenamedIn, Name::kWrittenSince, true, "since\n",
         nullptr, "Kept, as written since it was ended: t.csv (the older file it had kept aside is removed)."},
        {"renamed in, none before, then written since", true, true, false, Run::kRenamedIn, Name::kWrittenSince,
         false, "since\n", nullptr, "Kept, as written since it was ended: t.csv."},
        {"put aside, then written since", true, true, true, Run::kStaged, Name::kWrittenSince, true, "since\n",
         "new\n",
         "Kept, as written since it was ended: t.csv (the older file it had kept aside is removed). Its rows are "
         "beside t.csv, under their names followed by .partial."},
        {"put beside by a failed commit, the previous not back", true, true, true, Run::kBeside, Name::kNothing, true,
         "previous\n", "new\n", "Put back as they were before it: t.csv."},
        {"undone before", true, true, true, Run::kBeside, Name::kPrevious, false, "previous\n", "new\n", nullptr},
        {"a report renamed in", false, true, true, Run::kRenamedIn, Name::kRunsFile, true, "previous\n", nullptr,
         "Put back as they were before it: t.csv."},
        {"a report not renamed", false, true, true, Run::kStaged, Name::kPrevious, false, "previous\n", nullptr,
         nullptr},
        {"a report renamed in, then written since", false, true, true, Run::kRenamedIn, Name::kWrittenSince, true,
         "since\n", nullptr,
         "Kept, as written since it was ended: t.csv (the older file it had kept aside is removed)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestDrive drive;
        drive.messages().SetEcho(false);
        const std::string target = kCommitFolder + "t.csv";
        const std::string staged = target + (c.split ? ".join" : kPartialTableSuffix);
        const std::string partial = target + kPartialTableSuffix;
        drive.Write(staged, "new\n");
        const std::string line = CommitListLine(c.table, c.previous, staged, target, staged);
        if (c.aside) drive.Write(target + kPreviousSuffix, "previous\n");
        if (c.run == Run::kRenamedIn) fs::rename(platform::ResolvePath(staged), platform::ResolvePath(target));
        if (c.run == Run::kBeside && staged != partial) {
            fs::rename(platform::ResolvePath(staged), platform::ResolvePath(partial));
        }
        if (c.name == Name::kPrevious) drive.Write(target, "previous\n");
        if (c.name == Name::kWrittenSince) drive.Write(target, "since\n");
        drive.Write(kCommitList, std::string(kCommitListVersion) + "\n" + line);

        EXPECT_EQ(UndoKilledCommitAndClearLeftovers(RegionalRecordFolder("UsDemo", "baseline")), "");
        if (c.atName == nullptr) {
            EXPECT_FALSE(ThereAt(target));
        } else {
            EXPECT_EQ(drive.Read(target), c.atName);
        }
        if (c.beside == nullptr) {
            EXPECT_FALSE(ThereAt(partial));
        } else {
            EXPECT_EQ(drive.Read(partial), c.beside);
        }
        if (staged != partial) {
            EXPECT_FALSE(ThereAt(staged));
        }
        EXPECT_FALSE(ThereAt(target + kPreviousSuffix));
        EXPECT_FALSE(ThereAt(kCommitList));
        const auto& said = drive.messages().Messages();
        if (c.said == nullptr) {
            EXPECT_TRUE(said.empty()) << said.front().text;
        } else {
            ASSERT_EQ(said.size(), 1u);
            EXPECT_EQ(said[0].text,
                      std::string("The run before this one was ended while it gave its tables their names. ") + c.said);
        }
    }
}

// A split run killed after its second rename, then a site run that writes
// the farm reports of Record\Site: the next regional run keeps the site
// run's report and removes the killed run's stale .previous of it, while
// the tables are put back.
TEST(TableCommit, AFileWrittenSinceStaysAndItsStalePreviousGoes) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    const std::string report = kCommitSite + "AnnualReport_LivestockSystem_yr1.txt";
    const std::string table = kCommitFolder + "t.csv";
    std::string list = std::string(kCommitListVersion) + "\n";
    for (const std::string& file : {table, report}) {
        drive.Write(file + ".join", "new\n");
        list += CommitListLine(file == table, true, file + ".join", file, file + ".join");
        drive.Write(file + kPreviousSuffix, "previous\n");
        fs::rename(platform::ResolvePath(file + ".join"), platform::ResolvePath(file));
    }
    drive.Write(kCommitList, list);
    drive.Write(report, "the site run's report\n");

    EXPECT_EQ(UndoKilledCommitAndClearLeftovers(RegionalRecordFolder("UsDemo", "baseline")), "");
    EXPECT_EQ(drive.Read(report), "the site run's report\n");
    EXPECT_FALSE(ThereAt(report + kPreviousSuffix));
    EXPECT_EQ(drive.Read(table), "previous\n");
    EXPECT_EQ(drive.Read(table + kPartialTableSuffix), "new\n");
    EXPECT_FALSE(ThereAt(kCommitList));
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text,
              "The run before this one was ended while it gave its tables their names. Put back as they were before "
              "it: t.csv. Kept, as written since it was ended: AnnualReport_LivestockSystem_yr1.txt (the older file "
              "it had kept aside is removed). Its rows are beside t.csv, under their names followed by .partial.");
}

// A put-back that fails (a folder at <table>.partial, where the killed
// run's table goes) leaves the run's problem naming the file and the
// reason, with the file kept aside as it is and the list naming it alone
// (what could be put back is, and said); the sweep of .previous and .join
// files does not run. Once the folder is gone, the next undo puts the rest
// back.
TEST(TableCommit, AnUndoThatCannotFinishKeepsTheListAndTheFilesKeptAside) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    std::string list = std::string(kCommitListVersion) + "\n";
    for (const char* name : {"a.csv", "b.csv"}) {
        const std::string target = kCommitFolder + name;
        drive.Write(target + ".join", std::string("new ") + name);
        list += CommitListLine(true, true, target + ".join", target, target + ".join");
        drive.Write(target + kPreviousSuffix, std::string("previous ") + name);
        fs::rename(platform::ResolvePath(target + ".join"), platform::ResolvePath(target));
    }
    drive.Write(kCommitList, list);
    fs::create_directories(platform::ResolvePath(kCommitFolder + "a.csv.partial\\inside"));
    drive.Write(kCommitFolder + "left.csv.join", "a join file no list names");

    const std::string said = UndoKilledCommitAndClearLeftovers(RegionalRecordFolder("UsDemo", "baseline"));
    EXPECT_EQ(said, "Cannot write " + kCommitFolder + "a.csv.partial: Is a directory. The run before this one was "
                    "ended while it gave its tables their names. Put back as they were before it: b.csv. Its rows are "
                    "beside b.csv, under their names followed by .partial. The list of its files, " + kCommitList +
                    ", and the files it kept aside, under their names followed by .previous, stay for the next run, "
                    "which puts back what is not yet back once the cause is mended. No cell was simulated.");
    EXPECT_TRUE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.Read(kCommitFolder + "a.csv"), "new a.csv");
    EXPECT_EQ(drive.Read(kCommitFolder + "a.csv.previous"), "previous a.csv");
    EXPECT_EQ(drive.Read(kCommitFolder + "b.csv"), "previous b.csv");
    EXPECT_EQ(ListedTargets(drive), std::vector<std::string>{kCommitFolder + "a.csv"});
    EXPECT_TRUE(ThereAt(kCommitFolder + "left.csv.join"));

    fs::remove_all(platform::ResolvePath(kCommitFolder + "a.csv.partial"));
    EXPECT_EQ(UndoKilledCommitAndClearLeftovers(RegionalRecordFolder("UsDemo", "baseline")), "");
    for (const char* name : {"a.csv", "b.csv"}) {
        EXPECT_EQ(drive.Read(kCommitFolder + name), std::string("previous ") + name);
        EXPECT_EQ(drive.Read(kCommitFolder + name + ".partial"), std::string("new ") + name);
        EXPECT_FALSE(ThereAt(kCommitFolder + name + kPreviousSuffix));
    }
    EXPECT_FALSE(ThereAt(kCommitList));
    EXPECT_FALSE(ThereAt(kCommitFolder + "left.csv.join"));
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text,
              "The run before this one was ended while it gave its tables their names. Put back as they were before "
              "it: a.csv. Its rows are beside a.csv, under their names followed by .partial.");
}

// A list there that cannot be opened or read (EIO, injected at its open or
// its first read), or whose lines are not a commit's, is not taken for no
// list: nothing is put back or removed, and the problem names the list by
// its drive path and the reason.
TEST(TableCommit, AListThatCannotBeReadIsNotTakenForNone) {
    TestDrive drive;
    drive.messages().SetEcho(false);
    const std::string target = kCommitFolder + "t.csv";
    drive.Write(target, "new\n");
    drive.Write(target + kPreviousSuffix, "previous\n");
    drive.Write(kCommitFolder + "u.csv.join", "joined\n");
    const std::string tail = ". It lists the files of a run that was ended while it gave its tables their names; "
                             "nothing was put back or removed. The list of its files, " + std::string(kCommitList) +
                             ", and the files it kept aside, under their names followed by .previous, stay for the "
                             "next run, which puts back what is not yet back once the cause is mended. No cell was "
                             "simulated.";
    const struct {
        const char* failing;  // VESK_FAIL_READ
        std::string list;
        std::string reason;
    } cases[] = {
        {"TableCommit", "table 1 " + target + "\n", "Input/output error"},
        {"Record/TableCommit=EIO:read", "table 1 " + target + "\n", "Input/output error"},
        {"", "", "it is empty"},
        {"", "table 2 " + target + "\n", "line 1 is not one a commit writes"},
        {"", "VESK table commit 3\n",
         "its first line, \"VESK table commit 3\", names a version this program does not know"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        drive.Write(kCommitList, c.list);
        std::optional<platform::ScopedReadFailure> failing;
        if (*c.failing != '\0') failing.emplace(c.failing);
        EXPECT_EQ(UndoKilledCommitAndClearLeftovers(RegionalRecordFolder("UsDemo", "baseline")),
                  "Cannot read " + std::string(kCommitList) + ": " + c.reason + tail);
        EXPECT_EQ(drive.Read(target), "new\n");
        EXPECT_EQ(drive.Read(target + kPreviousSuffix), "previous\n");
        EXPECT_TRUE(ThereAt(kCommitFolder + "u.csv.join"));
        EXPECT_TRUE(ThereAt(kCommitList));
    }
}

// The list is written whole through <list>.part: whether the .part cannot
// be written or the list cannot take its name, no TableCommit.part (nor
// list) is left, nothing was renamed, and each table's rows are beside it.
TEST(TableCommit, AListThatCannotTakeItsNameLeavesNoPart) {
    for (const char* failing : {"Record/TableCommit", "Record/TableCommit.part"}) {
        SCOPED_TRACE(failing);
        TestDrive drive;
        drive.messages().SetEcho(false);
        const std::vector<CommittedFile> files = StagedTables(drive, {"a.csv", "b.csv"});
        platform::ScopedWriteFailure failure(failing);
        EXPECT_EQ(CommitRunFiles(files), "Cannot write " + std::string(kCommitList) +
                                             (std::string(failing).find(".part") != std::string::npos ? ".part" : "") +
                                             ": No space left on device" + RowsBesideNote());
        EXPECT_FALSE(ThereAt(kCommitList));
        EXPECT_FALSE(ThereAt(std::string(kCommitList) + ".part"));
        for (const char* name : {"a.csv", "b.csv"}) {
            EXPECT_EQ(drive.Read(kCommitFolder + name), std::string("previous ") + name + "\n");
            EXPECT_EQ(drive.Read(kCommitFolder + name + ".partial"), std::string("new ") + name + "\n");
            EXPECT_FALSE(ThereAt(kCommitFolder + name + kPreviousSuffix));
        }
    }
}

}  // namespace
}  // namespace vesk::regional

#include "vesk/regional/table_commit.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/regional_chunks.h"
#include "vesk/regional/regional_run.h"

namespace vesk::regional {

namespace fs = std::filesystem;

namespace {

fs::path Host(const std::string& systemPath) { return platform::ResolvePath(systemPath); }

bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Something other than a folder at the name (a file, or a link).
bool FileThere(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return fs::exists(status) && !fs::is_directory(status);
}

// The file's own name, without its folders.
std::string NameOf(const std::string& systemPath) {
    return systemPath.substr(systemPath.find_last_of("\\/") + 1);
}

std::string Reason(int error) { return std::strerror(error); }

std::string CannotWrite(const std::string& systemPath, const std::error_code& error) {
    return "Cannot write " + systemPath + ": " + error.message();
}

// "a", "a and b", "a, b and c".
std::string Names(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (k > 0) text += k + 1 == names.size() ? " and " : ", ";
        text += names[k];
    }
    return text;
}

// Renames `from` to `to` (system paths), failing as VESK_FAIL_WRITE asks
// of the name it gives, as a full or failing drive would.
std::error_code Rename(const std::string& from, const std::string& to) {
    std::error_code error;
    const fs::path target = Host(to);
    if (const int injected = InjectedWriteFailure(target)) {
        error.assign(injected, std::generic_category());
    } else {
        fs::rename(Host(from), target, error);
    }
    return error;
}

// What tells the file a commit put at a name from one written there since:
// its size and modification time, which a rename keeps and a write
// changes. The device and inode are listed too, but not compared: a file
// rewritten in place keeps its inode, and some drives (FAT, file systems in
// user space) number their files anew as they go.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
};

std::optional<FileIdentity> IdentityOf(const fs::path& path, int* error = nullptr) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (error) *error = errno;
        return std::nullopt;
    }
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(status.st_dev);
    id.inode = static_cast<std::uint64_t>(status.st_ino);
    id.size = static_cast<std::int64_t>(status.st_size);
    id.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return id;
}

bool SameFileAsListed(const FileIdentity& listed, const FileIdentity& now) {
    return listed.size == now.size && listed.modified == now.modified;
}

// A file of a commit's list.
struct ListedFile {
    CommittedFile file;
    bool previous = false;  // a file was at the target when the list was written
    FileIdentity staged;
    // A list of the version before: the previous file was kept aside as a
    // second name of the target (or a copy) before any rename.
    bool linked = false;
};

// What undoing a commit did, file by file (by their own names), and what
// it could not do.
struct UndoReport {
    std::vector<std::string> putBack;   // a previous file back at its name
    std::vector<std::string> removed;   // the run's file off a name that had none before
    std::vector<std::string> kept;      // a file written since, kept
    int keptAsideRemoved = 0;           // stale <name>.previous files of files kept
    std::vector<std::string> beside;    // a table whose run's rows are beside it
    std::vector<std::string> failed;    // "Cannot ...: <reason>", with drive paths

    // Whether any name of the list was touched or kept.
    bool Touched() const { return !putBack.empty() || !removed.empty() || !kept.empty(); }

    // What was done, as sentences, "" when nothing of note.
    std::string Done() const {
        std::string text;
        if (!putBack.empty()) text += " Put back as they were before it: " + Names(putBack) + ".";
        if (!removed.empty()) text += " Taken from their names, which had no file before it: " + Names(removed) + ".";
        if (!kept.empty()) {
            text += " Kept, as written since it was ended: " + Names(kept);
            text += keptAsideRemoved == 0   ? "."
                    : keptAsideRemoved == 1 ? " (the older file it had kept aside is removed)."
                                            : " (the older files it had kept aside are removed).";
        }
        if (!beside.empty()) {
            text += " Its rows are beside " + Names(beside) + ", under their names followed by " +
                    std::string(kPartialTableSuffix) + ".";
        }
        return text;
    }
};

// A table's file that is not its name goes beside it as <table>.partial; a
// site report's is removed. "" or what failed.
std::string PutBeside(const CommittedFile& file, const std::string& systemPath) {
    std::error_code error;
    if (file.table) {
        const std::string partial = file.target + kPartialTableSuffix;
        if (systemPath != partial) error = Rename(systemPath, partial);
        return error ? CannotWrite(partial, error) : "";
    }
    fs::remove(Host(systemPath), error);
    return error ? "Cannot remove " + systemPath + ": " + error.message() : "";
}

// The previous file, kept aside, back at its name where nothing is; where
// a file was written since, it stays and the stale one kept aside goes.
void PreviousBack(const ListedFile& l, UndoReport& report) {
    const std::string& target = l.file.target;
    const std::string aside = target + kPreviousSuffix;
    if (!l.previous || !FileThere(Host(aside))) return;
    std::error_code error;
    if (Exists(Host(target))) {
        fs::remove(Host(aside), error);
        if (error) {
            report.failed.push_back("Cannot remove " + aside + ": " + error.message());
            return;
        }
        report.kept.push_back(NameOf(target));
        ++report.keptAsideRemoved;
        return;
    }
    error = Rename(aside, target);
    if (error) {
        report.failed.push_back("Cannot write " + target + " back from " + aside + ": " + error.message());
        return;
    }
    report.putBack.push_back(NameOf(target));
}

// The killed run's file at the name goes beside it (a table) or is
// removed (a report), and the previous file gets its name back. False
// when the run's file could not be taken off.
bool TakeRunFileOff(const ListedFile& l, UndoReport& report) {
    const CommittedFile& file = l.file;
    if (const std::string failed = PutBeside(file, file.target); !failed.empty()) {
        report.failed.push_back(failed);
        return false;
    }
    if (file.table) report.beside.push_back(NameOf(file.target));
    if (!l.previous) report.removed.push_back(NameOf(file.target));
    PreviousBack(l, report);
    return true;
}

// A file of a list of the version before, undone as that version did: it
// cannot tell a file written since from the killed run's.
void UndoLinkedFile(const ListedFile& l, UndoReport& report) {
    const CommittedFile& file = l.file;
    const fs::path target = Host(file.target);
    const fs::path aside = Host(file.target + kPreviousSuffix);
    std::error_code error;
    const auto sameFile = [](const fs::path& a, const fs::path& b) {
        struct stat x {};
        struct stat y {};
        if (::lstat(a.c_str(), &x) != 0 || ::lstat(b.c_str(), &y) != 0) return false;
        if (x.st_dev == y.st_dev && x.st_ino == y.st_ino) return true;
        if (!S_ISREG(x.st_mode) || !S_ISREG(y.st_mode) || x.st_size != y.st_size) return false;
        std::ifstream first(a, std::ios::binary);
        std::ifstream second(b, std::ios::binary);
        return first && second &&
               std::equal(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>(),
                          std::istreambuf_iterator<char>(second), std::istreambuf_iterator<char>());
    };
    if (l.previous && FileThere(aside) && Exists(target) && sameFile(target, aside)) {
        fs::remove(aside, error);  // not yet renamed over
        if (error) report.failed.push_back("Cannot remove " + file.target + kPreviousSuffix + ": " + error.message());
    } else if (l.previous ? FileThere(aside) : Exists(target)) {
        if (Exists(target)) {
            if (!TakeRunFileOff(l, report)) return;
        } else {
            PreviousBack(l, report);
        }
    }
    // A split run's tables not yet renamed are whole under their
    // temporary names.
    if (file.table && FileThere(Host(file.staged)) && file.staged != file.target + kPartialTableSuffix) {
        if (const std::string failed = PutBeside(file, file.staged); !failed.empty()) {
            report.failed.push_back(failed);
        } else {
            report.beside.push_back(NameOf(file.target));
        }
    }
}

// Undoes one file of a commit from what is on disk; each step is one a
// second undo finds done.
void UndoFile(const ListedFile& l, UndoReport& report) {
    if (l.linked) return UndoLinkedFile(l, report);
    const CommittedFile& file = l.file;
    if (FileThere(Host(file.staged))) {
        // Not renamed in: what was at the name before it is there, or aside.
        if (const std::string failed = PutBeside(file, file.staged); !failed.empty()) {
            report.failed.push_back(failed);
        } else if (file.table && file.staged != file.target + kPartialTableSuffix) {
            report.beside.push_back(NameOf(file.target));
        }
        if (!l.previous && Exists(Host(file.target))) report.kept.push_back(NameOf(file.target));
        PreviousBack(l, report);
        return;
    }
    const std::optional<FileIdentity> there = IdentityOf(Host(file.target));
    if (there && SameFileAsListed(l.staged, *there)) {
        (void)TakeRunFileOff(l, report);  // the killed run's file at the name
        return;
    }
    if (there && !l.previous) {
        report.kept.push_back(NameOf(file.target));  // made since where the run's was
        return;
    }
    // Written since while the previous file was aside (it stays, and the
    // stale one goes), the previous file itself (put back before), or
    // nothing at the name.
    PreviousBack(l, report);
}

std::string ListLine(const ListedFile& l) {
    const auto number = [](auto value) { return std::to_string(value); };
    return std::string(l.file.table ? "table" : "report") + "\t" + (l.previous ? "1" : "0") + "\t" +
           number(l.staged.device) + "\t" + number(l.staged.inode) + "\t" + number(l.staged.size) + "\t" +
           number(l.staged.modified) + "\t" + l.file.staged + "\t" + l.file.target + "\n";
}

// Writes the list whole through <list>.part, flushed to the drive before
// it takes its name (best effort); the .part never stays.
std::string WriteCommitList(const std::vector<ListedFile>& listed) {
    std::string text = std::string(kCommitListVersion) + "\n";
    for (const ListedFile& l : listed) {
        for (const std::string* name : {&l.file.staged, &l.file.target}) {
            if (name->find_first_of("\t\n") != std::string::npos) {
                return "Cannot write " + std::string(kCommitList) + ": the name " + *name +
                       " holds a tab or a line end";
            }
        }
        text += ListLine(l);
    }
    const fs::path list = Host(kCommitList);
    const fs::path temporary = list.string() + ".part";
    std::string problem;
    std::error_code ignored;
    if (!WriteRunFile(temporary, text, false, &problem)) {
        fs::remove(temporary, ignored);
        // Named by its drive path, as the tables are.
        const std::string host = "Cannot write " + temporary.string();
        if (problem.rfind(host, 0) == 0) {
            problem = "Cannot write " + std::string(kCommitList) + ".part" + problem.substr(host.size());
        }
        return problem;
    }
    if (const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
        (void)::fsync(fd);
        ::close(fd);
    }
    if (const std::error_code error = Rename(std::string(kCommitList) + ".part", kCommitList)) {
        fs::remove(temporary, ignored);
        return CannotWrite(kCommitList, error);
    }
    return "";
}

// Undoes each file of a list; when a file cannot be finished, the list is
// written anew naming only the files not yet undone (best effort: else the
// whole list stays), so that a later undo never meets a file put back (a
// previous file at its name, the staged one gone) and takes it, by a like
// size and time, for the killed run's. A list of the version before stays
// as it is.
void UndoFiles(const std::vector<ListedFile>& listed, UndoReport& report) {
    std::vector<ListedFile> left;
    for (const ListedFile& l : listed) {
        const std::size_t failed = report.failed.size();
        UndoFile(l, report);
        if (report.failed.size() != failed) left.push_back(l);
    }
    const bool linked = std::any_of(listed.begin(), listed.end(), [](const ListedFile& l) { return l.linked; });
    if (!left.empty() && left.size() < listed.size() && !linked) (void)WriteCommitList(left);
}

// The list's text; std::nullopt when there is none, or with `problem` set
// when it is there but cannot be opened or read.
std::optional<std::string> ReadCommitList(std::string* problem) {
    errno = 0;
    platform::UniqueFile in = platform::OpenUniqueFile(kCommitList, "rb");
    if (!in) {
        const int error = errno != 0 ? errno : EIO;
        if (!platform::IsNotThere(error)) *problem = "Cannot read " + std::string(kCommitList) + ": " + Reason(error);
        return std::nullopt;
    }
    std::string text;
    char buffer[1 << 12];
    std::size_t n = 0;
    errno = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0) text.append(buffer, n);
    if (std::ferror(in.get())) {
        *problem = "Cannot read " + std::string(kCommitList) + ": " + Reason(errno != 0 ? errno : EIO);
        return std::nullopt;
    }
    return text;
}

bool ParseNumber(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

// The files a list names, in its order; `problem` set when a line is not
// one a commit writes.
std::vector<ListedFile> ParseCommitList(const std::string& text, std::string* problem) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    const auto bad = [&](std::size_t k, const std::string& why) {
        *problem = "Cannot read " + std::string(kCommitList) + ": " +
                   (why.empty() ? "line " + std::to_string(k + 1) + " is not one a commit writes" : why);
        return std::vector<ListedFile>();
    };
    if (lines.empty()) return bad(0, "it is empty");
    std::vector<ListedFile> listed;
    const std::string versionWord = "VESK table commit ";
    if (lines[0].rfind(versionWord, 0) == 0) {
        if (lines[0] != kCommitListVersion) {
            return bad(0, "its first line, \"" + lines[0] + "\", names a version this program does not know");
        }
        for (std::size_t k = 1; k < lines.size(); ++k) {
            std::vector<std::string> fields;
            std::size_t from = 0;
            for (std::size_t tab; (tab = lines[k].find('\t', from)) != std::string::npos; from = tab + 1) {
                fields.push_back(lines[k].substr(from, tab - from));
            }
            fields.push_back(lines[k].substr(from));
            ListedFile l;
            std::uint64_t values[4] = {};
            if (fields.size() != 8 || (fields[0] != "table" && fields[0] != "report") ||
                (fields[1] != "0" && fields[1] != "1") || fields[6].empty() || fields[7].empty()) {
                return bad(k, "");
            }
            for (int v = 0; v < 4; ++v) {
                if (!ParseNumber(fields[2 + static_cast<std::size_t>(v)], values[v])) return bad(k, "");
            }
            l.file = {fields[7], fields[6], fields[0] == "table"};
            l.previous = fields[1] == "1";
            l.staged = {values[0], values[1], static_cast<std::int64_t>(values[2]),
                        static_cast<std::int64_t>(values[3])};
            listed.push_back(l);
        }
        return listed;
    }
    // The version before: "table|report 0|1 <target>".
    for (std::size_t k = 0; k < lines.size(); ++k) {
        std::istringstream line(lines[k]);
        std::string kind;
        std::string kept;
        std::string target;
        line >> kind >> kept;
        std::getline(line, target);
        if (!target.empty() && target.front() == ' ') target.erase(0, 1);
        if ((kind != "table" && kind != "report") || (kept != "0" && kept != "1") || target.empty()) return bad(k, "");
        ListedFile l;
        l.file = {target, target + ".join", kind == "table"};
        l.previous = kept == "1";
        l.linked = true;
        listed.push_back(l);
    }
    return listed;
}

// What ends a run whose undo could not finish.
std::string LeftForTheNextRun() {
    return std::string(" The list of its files, ") + kCommitList + ", and the files it kept aside, under their names "
           "followed by " + kPreviousSuffix + ", stay for the next run, which puts back what is not yet back once "
           "the cause is mended. No cell was simulated.";
}

// Removes the ".join" files and clears the ".previous" ones that no list
// names, in the record folder and Record\Site.
void ClearLeftFiles(const std::string& recordFolder) {
    for (const std::string& folder : {recordFolder, std::string("\\ManureVESK\\Result\\Record\\Site")}) {
        std::error_code error;
        std::vector<fs::path> entries;
        for (const auto& entry : fs::directory_iterator(Host(folder), error)) entries.push_back(entry.path());
        for (const fs::path& path : entries) {
            const std::string name = path.filename().string();
            const auto endsWith = [&name](const char* suffix) {
                const std::size_t n = std::strlen(suffix);
                return name.size() > n && name.compare(name.size() - n, n, suffix) == 0;
            };
            std::error_code ignored;
            if (endsWith(".join")) {
                if (fs::is_regular_file(path, ignored)) fs::remove(path, ignored);
            } else if (endsWith(kPreviousSuffix) && !fs::is_directory(fs::symlink_status(path, ignored))) {
                // No commit was under way: the file at the name is whole
                // (this run's before, or the next), or missing.
                const fs::path target = path.parent_path() / name.substr(0, name.size() - std::strlen(kPreviousSuffix));
                if (Exists(target)) {
                    fs::remove(path, ignored);
                } else {
                    fs::rename(path, target, ignored);
                }
            }
        }
    }
}

}  // namespace

std::string RowsBesideNote() {
    return std::string("; the tables of the run before are as they were, and the run's rows are beside them, under "
                       "their names followed by ") +
           kPartialTableSuffix + ".";
}

std::string LeaveRunRowsBeside(const std::vector<CommittedFile>& files) {
    std::string problem;
    for (const CommittedFile& file : files) {
        const std::string failed = PutBeside(file, file.staged);
        if (problem.empty()) problem = failed;
    }
    return problem;
}

std::string CommitRunFiles(const std::vector<CommittedFile>& files) {
    if (files.empty()) return "";
    std::vector<ListedFile> listed;
    std::string problem;
    for (const CommittedFile& file : files) {
        ListedFile l;
        l.file = file;
        std::error_code error;
        const fs::file_status status = fs::symlink_status(Host(file.target), error);
        if (error && status.type() != fs::file_type::not_found) {
            problem = CannotWrite(file.target, error);
        } else if (fs::is_directory(status)) {
            problem = "Cannot write " + file.target + ": " + Reason(EISDIR);
        }
        int reason = 0;
        const std::optional<FileIdentity> staged = IdentityOf(Host(file.staged), &reason);
        if (problem.empty() && !staged) problem = "Cannot read " + file.staged + ": " + Reason(reason);
        if (!problem.empty()) break;
        l.previous = fs::exists(status);
        l.staged = *staged;
        listed.push_back(l);
    }
    if (problem.empty()) problem = WriteCommitList(listed);
    if (!problem.empty()) {
        // Nothing was renamed: every target is as it was.
        (void)LeaveRunRowsBeside(files);
        return problem + RowsBesideNote();
    }
    for (std::size_t k = 0; k < listed.size() && problem.empty(); ++k) {
        const CommittedFile& file = listed[k].file;
        if (listed[k].previous) {
            if (const std::error_code error = Rename(file.target, file.target + kPreviousSuffix)) {
                problem = CannotWrite(file.target + kPreviousSuffix, error);
                break;
            }
            MarkTimeline("commit-aside", static_cast<int>(k + 1));
        }
        if (const std::error_code error = Rename(file.staged, file.target)) {
            problem = CannotWrite(file.target, error);
            break;
        }
        MarkTimeline("commit-renamed", static_cast<int>(k + 1));
    }
    std::error_code error;
    if (problem.empty()) {
        // Every file has its name: with the list gone the commit is done.
        fs::remove(Host(kCommitList), error);
        if (error) problem = CannotWrite(kCommitList, error);
    }
    if (problem.empty()) {
        for (const ListedFile& l : listed) {
            if (l.previous) fs::remove(Host(l.file.target + kPreviousSuffix), error);
            // What an earlier failed run left beside the table is replaced.
            const std::string partial = l.file.target + kPartialTableSuffix;
            if (l.file.table && l.file.staged != partial) fs::remove(Host(partial), error);
        }
        return "";
    }
    // Each file undone as the next run would undo it: the files renamed get
    // their previous ones back, the rest stay beside.
    UndoReport report;
    UndoFiles(listed, report);
    if (report.failed.empty()) {
        fs::remove(Host(kCommitList), error);
        if (!error) return problem + RowsBesideNote();
        report.failed.push_back(CannotWrite(kCommitList, error));
    }
    // A file not put back keeps the list, for the next run to put it back.
    std::string text = problem + "; then not every file could be put back: ";
    for (std::size_t k = 0; k < report.failed.size(); ++k) text += (k > 0 ? "; " : "") + report.failed[k];
    text += ".";
    text += report.putBack.empty() ? " No previous file was put back." : " Put back: " + Names(report.putBack) + ".";
    if (!report.beside.empty()) {
        text += " The run's rows are beside " + Names(report.beside) + ", under their names followed by " +
                kPartialTableSuffix + ".";
    }
    return text + " " + kCommitList + " and the files kept aside stay, and the next run puts back the rest.";
}

std::string UndoKilledCommitAndClearLeftovers(const std::string& recordFolder) {
    const std::string ended = "The run before this one was ended while it gave its tables their names.";
    std::string problem;
    const std::optional<std::string> text = ReadCommitList(&problem);
    if (!problem.empty()) {
        return problem + ". It lists the files of a run that was ended while it gave its tables their names; nothing "
                         "was put back or removed." + LeftForTheNextRun();
    }
    if (text) {
        const std::vector<ListedFile> listed = ParseCommitList(*text, &problem);
        if (!problem.empty()) {
            return problem + ". It lists the files of a run that was ended while it gave its tables their names; "
                             "nothing was put back or removed." + LeftForTheNextRun();
        }
        UndoReport report;
        UndoFiles(listed, report);
        std::error_code error;
        if (report.failed.empty()) {
            fs::remove(Host(kCommitList), error);
            if (error) report.failed.push_back(CannotWrite(kCommitList, error));
        }
        if (!report.failed.empty()) {
            std::string failed;
            for (std::size_t k = 0; k < report.failed.size(); ++k) failed += (k > 0 ? "; " : "") + report.failed[k];
            return failed + ". " + ended + report.Done() + LeftForTheNextRun();
        }
        if (report.Touched()) platform::MessageBox(ended + report.Done());
    }
    // A list half written by a commit killed before it named any file.
    std::error_code ignored;
    fs::remove(Host(std::string(kCommitList) + ".part"), ignored);
    ClearLeftFiles(recordFolder);
    return "";
}

}  // namespace vesk::regional

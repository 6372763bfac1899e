#pragma once

// The one writer of the files a run produces as it goes (daily records,
// year tables, reports, year-to-year files): opened through the drive
// resolver, written through a buffered stdio stream so that the formats stay
// exactly those of fprintf, and checked at every step. A failure, whether at
// the open, a buffer going out or the close, is kept with the file's name and
// the system's reason, and ends the run when the caller asks.
//
// Nothing is written through a link. A file started anew replaces whatever
// stands at its name that is not a plain file with this one name: a
// symbolic link (or a second name of a file, or a special file) is removed
// and a new file made in its place, its target left as it was. That is what
// the writers of whole files already did (they write beside the name and
// rename over it), so every result lands on the drive, where the programs
// read it back. A file appended to must be the one the run began, so a
// symbolic link found there is refused.
//
// For tests, a write fails as on a full drive when VESK_FAIL_WRITE names the
// file: its host path ends with that text at a folder boundary, compared
// without regard to case ("cropini-3", "INPUTS/cropini-3",
// "RECORD\Year1_0"). The file is made; its first write fails with ENOSPC.
// The variable holds one such entry or several, separated by commas, each
// "ENDING[@K][=ERROR]": without "@K" every file the entry names fails so;
// with it only the K-th of this process (from 1, counted afresh when the
// variable changes), so a failure can come
// after the same name was written well before (the second cell's copy of a
// scratch file, "RegionClimateSource.tmp@2"); "=ERROR" gives the failure
// another reason than ENOSPC (EROFS, EIO, EDQUOT, EACCES, EPERM, EFBIG or
// ENOENT), as a drive made read-only gives EROFS ("RunLock=EROFS").
//
// VESK_FAIL_READ does the same for a file opened for reading through
// platform::OpenFile (paths.h), which every reader of the programs' own
// files uses, and for a folder listed through platform::ListFolder:
// entries "ENDING[@K][=ERROR][:open|:read[+N]]", the reason EIO unless
// "=ERROR" names another (ENFILE, EMFILE, EACCES, EPERM, ENOENT,
// ENOTDIR or ENOMEM), and the open failing unless ":read" asks for the
// first read of the opened file to fail instead ("Inter/region_yr3=ENFILE",
// "lib_clim/2012/seattle=EIO:read"), or ":read+N" for the read that reaches
// byte N of the file (from 0): the bytes before it are read and the read
// fails there, part-way through the file ("clim_2012.day=EIO:read+2000").
// The failure comes once; a later read goes on from there. Only a file
// that opens is counted and failed: one not there fails as it is.
//
// An entry of either variable that does not parse (an error name it does
// not know, a count that is not one, an empty name) ends the process with a
// message naming the variable, the entry and the errors it knows, at the
// first file the process writes or reads: it never runs as if nothing had
// been asked.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vesk::platform {

class ResultFile {
public:
    enum class Mode {
        kCreate,  // started anew, as fopen's "w"
        kAppend,  // added to at its end, made if missing, as fopen's "a"
    };

    ResultFile();
    // Closes a file still open without reporting: callers that need the
    // file whole call Close() or CloseOrExit() first.
    ~ResultFile();
    ResultFile(ResultFile&& other) noexcept;
    ResultFile& operator=(ResultFile&& other) noexcept;
    ResultFile(const ResultFile&) = delete;
    ResultFile& operator=(const ResultFile&) = delete;

    // Opens the file named by a system path. When it cannot be opened the
    // result is not open and Problem() says "Cannot create <path>: <reason>".
    static ResultFile Open(std::string_view systemPath, Mode mode);
    // The same, ending the process when the open fails with the message
    // `messageFormat` (one %s, the path) and the reason after a colon.
    static ResultFile OpenOrExit(std::string_view systemPath, Mode mode, const char* messageFormat = "Cannot create %s");

    // The stream, for fprintf and its kind; null when not open.
    std::FILE* get() const { return stream_; }
    explicit operator bool() const { return stream_ != nullptr; }
    // The system path the file was opened by.
    const std::string& Path() const;

    // True once a write has failed (a buffer that could not go out).
    bool Failed() const;

    // Flushes and closes. True when the file was open and every write and
    // the close went through; else false, with Problem() "Cannot write
    // <path>: <reason>" (or the open's problem).
    bool Close();
    // Close(), ending the process with Problem() when it fails. A file that
    // was never opened does nothing.
    void CloseOrExit();

    const std::string& Problem() const;
    // The system's reason alone, or the empty string.
    const std::string& Reason() const;

    // What the stream's own writes keep; known only inside the writer.
    struct State;

private:
    std::unique_ptr<State> state_;
    std::FILE* stream_ = nullptr;
};

// Lays a copy of the host file `source` at a system path, started anew as
// Open() starts a file (a link at the name is replaced, not written
// through). "" when every byte went through, else the problem: "Cannot
// read <source>: <reason>" or the result file's own.
std::string CopyToResultFile(const std::filesystem::path& source, std::string_view systemPath);

// The failure VESK_FAIL_WRITE asks for on a host path (see above), else 0.
// Read at each call; each call that an entry names counts as one of that
// entry's files, so a writer asks once for each file it opens.
int InjectedWriteFailure(std::string_view hostPath);

// The failure VESK_FAIL_READ asks for on a host path opened for reading:
// its reason (0: none), and whether the first read fails rather than the
// open. Counted as InjectedWriteFailure counts.
struct InjectedFailure {
    int error = 0;
    bool atRead = false;
    long long atByte = 0;  // with atRead: the read that reaches this byte fails
};
InjectedFailure InjectedReadFailure(std::string_view hostPath);

// Ends the process when VESK_FAIL_WRITE or VESK_FAIL_READ holds an entry
// that does not parse; counts nothing. Every program that works on a drive
// calls it at its start, after its caption is set: a wrong entry met only
// at the first file would leave the folders made before it.
void CheckFailureInjections();

// For tests: an environment variable set to a value for a scope, and what
// it was put back after.
class ScopedVariable {
public:
    ScopedVariable(const char* variable, const std::string& value);
    ~ScopedVariable();
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* variable_;
    bool had_ = false;
    std::string before_;
};

// VESK_FAIL_WRITE (VESK_FAIL_READ) set to `named` for a scope.
class ScopedWriteFailure : public ScopedVariable {
public:
    explicit ScopedWriteFailure(const std::string& named) : ScopedVariable("VESK_FAIL_WRITE", named) {}
};

class ScopedReadFailure : public ScopedVariable {
public:
    explicit ScopedReadFailure(const std::string& named) : ScopedVariable("VESK_FAIL_READ", named) {}
};

}  // namespace vesk::platform

#include "vesk/platform/result_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace vesk::platform {

struct ResultFile::State {
    std::string path;  // as the caller named it, for messages
    int fd = -1;
    int injected = 0;  // the failure a test asked for at the first write
    int error = 0;     // the first failure; nothing more is written after it
    std::string reason;
    std::string problem;
};

namespace {

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The stream's buffer going out: every byte written, or the failure kept.
// A file that missed a piece is not whole, so nothing goes after it.
ssize_t WriteOut(void* cookie, const char* data, std::size_t size) {
    auto* state = static_cast<ResultFile::State*>(cookie);
    if (state->error != 0) return 0;
    if (state->injected != 0) {
        state->error = state->injected;
        return 0;
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(state->fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            state->error = n < 0 ? errno : ENOSPC;
            return 0;  // the stream takes a short count as its error
        }
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

int CloseOut(void* cookie) {
    auto* state = static_cast<ResultFile::State*>(cookie);
    const int closed = ::close(state->fd);
    state->fd = -1;
    if (closed != 0 && state->error == 0) state->error = errno;
    return closed == 0 ? 0 : -1;
}

// Opens a file to be started anew, replacing what stands at its name when
// that is not a plain file with one name (see the header); -1 with errno
// when it cannot be had.
int OpenToCreate(const std::string& path) {
    // Something put at the name between the look and the open is looked at
    // again; one that keeps changing is given up on.
    for (int attempt = 0; attempt < 16; ++attempt) {
        struct stat old {};
        if (::lstat(path.c_str(), &old) != 0) {
            if (errno != ENOENT) return -1;
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST) return fd;
            continue;
        }
        if (S_ISDIR(old.st_mode)) {
            errno = EISDIR;
            return -1;
        }
        // A device or a pipe is neither written nor taken away.
        if (!S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
            errno = EINVAL;
            return -1;
        }
        const bool plain = S_ISREG(old.st_mode) && old.st_nlink == 1;
        // Another user's file, or one not writable: emptied where it stands,
        // as fopen's "w" does, or refused as it refuses.
        const auto emptyInPlace = [&]() {
            const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return errno == ELOOP ? -2 : -1;
            struct stat opened {};
            if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_nlink == 1) return fd;
            ::close(fd);
            return -2;  // something else came to stand at the name: looked at again
        };
        if (plain && (old.st_uid != ::geteuid() || (old.st_mode & S_IWUSR) == 0)) {
            const int fd = emptyInPlace();
            if (fd == -2) continue;
            return fd;
        }
        // An own plain file is made anew rather than emptied: emptying
        // waits for its old blocks still being written out, and the result
        // files are written again moments after the last year wrote them.
        // A link, or a file with a second name, is replaced so that what it
        // leads to stays as it was.
        if (::unlink(path.c_str()) != 0) {
            if (errno == ENOENT) continue;
            // In a folder that cannot be changed a plain file is still emptied.
            if (!plain) return -1;
            const int fd = emptyInPlace();
            if (fd == -2) continue;
            return fd;
        }
        const mode_t permissions = plain ? (old.st_mode & 0777) : 0666;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // The umask may have taken bits the old file had.
        if (plain) (void)::fchmod(fd, permissions);
        return fd;
    }
    errno = EAGAIN;
    return -1;
}

// Opens a file to be added to; a symbolic link or a special file at its
// name is refused. -1 with errno (ELOOP for a link, EINVAL for a special
// file) when it cannot be had.
int OpenToAppend(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

std::string ReasonOf(int error, ResultFile::Mode mode) {
    if (error == ELOOP && mode == ResultFile::Mode::kAppend) {
        return "it is a symbolic link, and a result is not written through a link";
    }
    if (error == EINVAL) return "it is not a plain file";
    return std::strerror(error);
}

const std::string kNoPath;  // and no problem

}  // namespace

namespace {

struct NamedError {
    const char* name;
    int error;
};

// What a test may inject: the variable, the reasons it knows, the one an
// entry without "=ERROR" gives, and whether an entry may name the step.
struct InjectionKind {
    const char* variable;
    std::vector<NamedError> errors;
    int defaultError;
    bool steps;  // ":open" or ":read" may end an entry
};

const InjectionKind& WriteInjection() {
    static const InjectionKind kind{"VESK_FAIL_WRITE",
                                    {{"ENOSPC", ENOSPC},
                                     {"EROFS", EROFS},
                                     {"EIO", EIO},
                                     {"EDQUOT", EDQUOT},
                                     {"EACCES", EACCES},
                                     {"EPERM", EPERM},
                                     {"EFBIG", EFBIG},
                                     {"ENOENT", ENOENT}},
                                    ENOSPC,
                                    false};
    return kind;
}

const InjectionKind& ReadInjection() {
    static const InjectionKind kind{"VESK_FAIL_READ",
                                    {{"EIO", EIO},
                                     {"ENFILE", ENFILE},
                                     {"EMFILE", EMFILE},
                                     {"EACCES", EACCES},
                                     {"EPERM", EPERM},
                                     {"ENOENT", ENOENT},
                                     {"ENOTDIR", ENOTDIR},
                                     {"ENOMEM", ENOMEM}},
                                    EIO,
                                    true};
    return kind;
}

struct InjectionEntry {
    std::string tail;  // folded, with '/' separators
    int nth = 0;       // 0: every file the entry names
    InjectedFailure failure;
};

// One variable's entries as last parsed, and how many files each "@K"
// entry has matched since its value was set.
struct InjectionState {
    std::mutex guard;
    bool parsed = false;
    std::string value;
    std::vector<InjectionEntry> entries;
    std::vector<int> seen;
};

InjectionState& StateOf(const InjectionKind& kind) {
    static InjectionState write;
    static InjectionState read;
    return &kind == &WriteInjection() ? write : read;
}

bool EndsWith(const std::string& text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The entries of `value`, or the refusal of the first that does not parse:
// a test that names a reason, a count or a step wrongly would otherwise run
// as if it had asked for nothing, writing and reading for real.
std::vector<InjectionEntry> ParseEntries(const InjectionKind& kind, const std::string& value, std::string& refusal) {
    std::vector<InjectionEntry> entries;
    std::string known;
    for (const NamedError& e : kind.errors) known += (known.empty() ? "" : ", ") + std::string(e.name);
    const std::string syntax = kind.steps ? "ENDING[@K][=ERROR][:open|:read[+N]]" : "ENDING[@K][=ERROR]";
    std::size_t from = 0;
    while (from <= value.size()) {
        std::size_t comma = value.find(',', from);
        if (comma == std::string::npos) comma = value.size();
        const std::string entry = value.substr(from, comma - from);
        from = comma + 1;
        const auto refuse = [&](const std::string& why) {
            refusal = std::string(kind.variable) + " holds the entry \"" + entry + "\": " + why + ". Each entry, " +
                      "separated by commas, is " + syntax + "; the errors it knows are " + known + ".";
            return std::vector<InjectionEntry>{};
        };
        InjectionEntry parsed;
        parsed.failure.error = kind.defaultError;
        std::string tail = entry;
        if (kind.steps) {
            if (EndsWith(tail, ":read")) {
                parsed.failure.atRead = true;
                tail.resize(tail.size() - 5);
            } else if (EndsWith(tail, ":open")) {
                tail.resize(tail.size() - 5);
            } else if (const std::size_t step = tail.rfind(":read+"); step != std::string::npos) {
                // ":read+N": the read that reaches byte N fails, so a file can
                // fail part-way through as well as at its first byte.
                const std::string bytes = tail.substr(step + 6);
                char* end = nullptr;
                const long long n = std::strtoll(bytes.c_str(), &end, 10);
                if (bytes.empty() || bytes.front() < '0' || bytes.front() > '9' || *end != '\0' || n > 1'000'000'000) {
                    return refuse("\"" + tail.substr(step) + "\" is no step :read+N of N from 0 to 1000000000");
                }
                parsed.failure.atRead = true;
                parsed.failure.atByte = n;
                tail.resize(step);
            }
        }
        if (const std::size_t equals = tail.rfind('='); equals != std::string::npos) {
            const std::string name = tail.substr(equals + 1);
            parsed.failure.error = 0;
            for (const NamedError& e : kind.errors) {
                if (name == e.name) parsed.failure.error = e.error;
            }
            if (parsed.failure.error == 0) return refuse("\"" + name + "\" is no error it knows");
            tail.resize(equals);
        }
        if (const std::size_t at = tail.rfind('@'); at != std::string::npos) {
            char* end = nullptr;
            const long n = std::strtol(tail.c_str() + at + 1, &end, 10);
            if (at + 1 == tail.size() || *end != '\0' || n < 1 || n > 1000000) {
                return refuse("\"" + tail.substr(at) + "\" is no count @K of K from 1 to 1000000");
            }
            parsed.nth = static_cast<int>(n);
            tail.resize(at);
        }
        if (EndsWith(tail, ":read") || EndsWith(tail, ":open") || tail.find(":read+") != std::string::npos) {
            return refuse(kind.steps ? "the step goes last, after @K and =ERROR"
                                     : "a step :open or :read is VESK_FAIL_READ's");
        }
        // No path on a drive holds a colon, so a colon left in the ending is
        // a mistyped step (":write", ":Read") or a drive letter: an ending
        // that matches no file, and the run would go on for real.
        if (const std::size_t colon = tail.rfind(':'); colon != std::string::npos) {
            const std::string after = tail.substr(colon + 1);
            if (after.find_first_of("/\\") != std::string::npos) {
                return refuse("a file ending holds no ':', as no path on a drive does");
            }
            return refuse(kind.steps ? "\":" + after + "\" is no step; the steps are :open, :read and :read+N"
                                     : "\":" + after + "\" is no step, and VESK_FAIL_WRITE takes none");
        }
        if (tail.empty()) return refuse("it names no file");
        for (char& c : tail) c = c == '\\' ? '/' : FoldAscii(c);
        parsed.tail = std::move(tail);
        entries.push_back(std::move(parsed));
    }
    return entries;
}

// Whether `tail` (folded) ends `hostPath` at a folder boundary.
bool EndsAtBoundary(std::string_view hostPath, const std::string& tail) {
    if (tail.empty() || hostPath.size() < tail.size()) return false;
    const std::size_t start = hostPath.size() - tail.size();
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = hostPath[start + i] == '\\' ? '/' : FoldAscii(hostPath[start + i]);
        if (c != tail[i]) return false;
    }
    return start == 0 || hostPath[start - 1] == '/' || tail.front() == '/';
}

// The entries of the variable's present value, parsed once for each value;
// false with the refusal when one does not parse.
bool CheckInjection(const InjectionKind& kind, const char* value, InjectionState& state, std::string& refusal) {
    if (state.parsed && state.value == value) return true;
    std::vector<InjectionEntry> entries = ParseEntries(kind, value, refusal);
    if (!refusal.empty()) {
        state.parsed = false;
        return false;
    }
    state.parsed = true;
    state.value = value;
    state.entries = std::move(entries);
    state.seen.assign(state.entries.size(), 0);
    return true;
}

// Set while the refusal of a wrong entry is being shown: a message host
// that writes the message to a file asks again, and is let through.
thread_local bool refusing = false;

// Both variables are checked whichever is asked, so that a wrong entry of
// either is refused at the first file the process writes or reads.
InjectedFailure Injected(const InjectionKind& kind, std::string_view hostPath) {
    InjectedFailure failure;
    if (refusing) return failure;
    const InjectionKind* const kinds[] = {&WriteInjection(), &ReadInjection()};
    for (const InjectionKind* k : kinds) {
        const char* value = std::getenv(k->variable);
        if (value == nullptr || *value == '\0') continue;
        InjectionState& state = StateOf(*k);
        std::string refusal;
        {
            std::lock_guard lock(state.guard);
            if (CheckInjection(*k, value, state, refusal) && k == &kind) {
                for (std::size_t i = 0; i < state.entries.size(); ++i) {
                    const InjectionEntry& entry = state.entries[i];
                    if (!EndsAtBoundary(hostPath, entry.tail)) continue;
                    if (entry.nth == 0 || ++state.seen[i] == entry.nth) {
                        failure = entry.failure;
                        break;
                    }
                }
            }
        }
        if (!refusal.empty()) {
            refusing = true;
            struct Reset {
                ~Reset() { refusing = false; }
            } reset;
            FatalExit(refusal);
        }
    }
    return failure;
}

}  // namespace

int InjectedWriteFailure(std::string_view hostPath) { return Injected(WriteInjection(), hostPath).error; }

InjectedFailure InjectedReadFailure(std::string_view hostPath) { return Injected(ReadInjection(), hostPath); }

void CheckFailureInjections() { (void)Injected(WriteInjection(), {}); }

ScopedVariable::ScopedVariable(const char* variable, const std::string& value) : variable_(variable) {
    if (const char* old = std::getenv(variable)) {
        had_ = true;
        before_ = old;
    }
    ::setenv(variable, value.c_str(), 1);
}

ScopedVariable::~ScopedVariable() {
    if (had_) {
        ::setenv(variable_, before_.c_str(), 1);
    } else {
        ::unsetenv(variable_);
    }
}

ResultFile::ResultFile() = default;

ResultFile::~ResultFile() {
    if (stream_ != nullptr) std::fclose(stream_);
}

ResultFile::ResultFile(ResultFile&& other) noexcept
    : state_(std::move(other.state_)), stream_(std::exchange(other.stream_, nullptr)) {}

ResultFile& ResultFile::operator=(ResultFile&& other) noexcept {
    if (this != &other) {
        if (stream_ != nullptr) std::fclose(stream_);
        state_ = std::move(other.state_);
        stream_ = std::exchange(other.stream_, nullptr);
    }
    return *this;
}

ResultFile ResultFile::Open(std::string_view systemPath, Mode mode) {
    ResultFile file;
    file.state_ = std::make_unique<State>();
    State& state = *file.state_;
    state.path = systemPath;
    const std::string host = ResolvePath(systemPath).string();
    // A wrong injection is refused before anything at the name changes.
    CheckFailureInjections();
    state.fd = mode == Mode::kAppend ? OpenToAppend(host) : OpenToCreate(host);
    if (state.fd < 0) {
        state.reason = ReasonOf(errno, mode);
        state.problem = "Cannot create " + state.path + ": " + state.reason;
        return file;
    }
    state.injected = InjectedWriteFailure(host);
    const cookie_io_functions_t io{nullptr, &WriteOut, nullptr, &CloseOut};
    file.stream_ = ::fopencookie(&state, "w", io);
    if (file.stream_ == nullptr) {
        state.reason = std::strerror(errno);
        state.problem = "Cannot create " + state.path + ": " + state.reason;
        ::close(state.fd);
        state.fd = -1;
    }
    return file;
}

ResultFile ResultFile::OpenOrExit(std::string_view systemPath, Mode mode, const char* messageFormat) {
    ResultFile file = Open(systemPath, mode);
    if (!file) {
        std::string text = messageFormat;
        if (const auto slot = text.find("%s"); slot != std::string::npos) text.replace(slot, 2, file.Path());
        FatalExit(text + ": " + file.Reason());
    }
    return file;
}

const std::string& ResultFile::Path() const { return state_ ? state_->path : kNoPath; }

bool ResultFile::Failed() const { return state_ && state_->error != 0; }

bool ResultFile::Close() {
    if (stream_ == nullptr) return false;
    std::FILE* stream = std::exchange(stream_, nullptr);
    const bool flagged = std::ferror(stream) != 0;
    const bool closed = std::fclose(stream) == 0;
    State& state = *state_;
    // The stream can know of a failure no write of its buffer met.
    if (state.error == 0 && (flagged || !closed)) state.error = EIO;
    if (state.error == 0) return true;
    state.reason = std::strerror(state.error);
    state.problem = "Cannot write " + state.path + ": " + state.reason;
    return false;
}

void ResultFile::CloseOrExit() {
    if (stream_ == nullptr) return;
    if (!Close()) FatalExit(Problem());
}

std::string CopyToResultFile(const std::filesystem::path& source, std::string_view systemPath) {
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr) return "Cannot read " + source.string() + ": " + std::strerror(errno);
    ResultFile out = ResultFile::Open(systemPath, ResultFile::Mode::kCreate);
    char buffer[1 << 16];
    std::size_t n = 0;
    while (out && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out.get());
    const int readError = std::ferror(in) != 0 ? (errno != 0 ? errno : EIO) : 0;
    std::fclose(in);
    if (!out.Close()) return out.Problem();
    if (readError != 0) return "Cannot read " + source.string() + ": " + std::strerror(readError);
    return {};
}

const std::string& ResultFile::Problem() const { return state_ ? state_->problem : kNoPath; }

const std::string& ResultFile::Reason() const { return state_ ? state_->reason : kNoPath; }

}  // namespace vesk::platform

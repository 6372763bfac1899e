#include "vesk/platform/paths.h"

#include "vesk/platform/result_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vesk::platform {

namespace fs = std::filesystem;

namespace {

std::mutex gRootMutex;
std::optional<fs::path> gRootOverride;
// The override normalised, when it is absolute and so does not depend on
// the current directory: every file opened goes through the drive root.
std::optional<fs::path> gNormalisedRootOverride;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Absolute, normalised, without a trailing separator, so that appending
// components and comparing roots behave the same whatever was configured.
fs::path Normalised(const fs::path& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) absolute = path;
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename() && absolute != absolute.root_path()) {
        absolute = absolute.parent_path();
    }
    return absolute;
}

std::vector<std::string_view> SplitComponents(std::string_view systemPath) {
    if (systemPath.size() >= 2 && systemPath[1] == ':' &&
        ((systemPath[0] >= 'A' && systemPath[0] <= 'Z') ||
         (systemPath[0] >= 'a' && systemPath[0] <= 'z'))) {
        systemPath.remove_prefix(2);
    }
    std::vector<std::string_view> components;
    std::size_t start = 0;
    while (start <= systemPath.size()) {
        std::size_t end = start;
        while (end < systemPath.size() && !IsSeparator(systemPath[end])) ++end;
        const std::string_view part = systemPath.substr(start, end - start);
        if (part.empty() || part == ".") {
            // nothing to add
        } else if (part == "..") {
            if (!components.empty()) components.pop_back();
        } else {
            components.push_back(part);
        }
        start = end + 1;
    }
    return components;
}

// What a resolution learnt of an entry without following a link: whether
// it exists, and its type when a stat told it.
enum class EntryKind { kMissing, kDirectory, kLink, kOther, kUnknown };

EntryKind LinkKind(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return EntryKind::kMissing;
    if (S_ISDIR(st.st_mode)) return EntryKind::kDirectory;
    if (S_ISLNK(st.st_mode)) return EntryKind::kLink;
    return EntryKind::kOther;
}

// Appends a component as path's operator/= does on this host.
void Append(std::string& path, std::string_view component) {
    if (!path.empty() && path.back() != '/') path += '/';
    path += component;
}

EntryKind KindOfType(unsigned char type) {
    switch (type) {
        case DT_DIR: return EntryKind::kDirectory;
        case DT_LNK: return EntryKind::kLink;
        case DT_REG: return EntryKind::kOther;
        default: return EntryKind::kUnknown;
    }
}

// A folder's entries by their names folded to lower case: the first in
// byte order of each, and its type.
struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};  // the folder's status change time: set by the system at every change, never by a user
    std::unordered_map<std::string, std::pair<std::string, EntryKind>> first;
};

std::mutex gListingMutex;
// Listings of folders that have not changed for a while, by host path:
// files are opened thousands of times a run, in a few folders.
std::unordered_map<std::string, Listing> gListings;
constexpr std::size_t kMaxListings = 1024;
// A folder changed within this long before it was listed is listed again
// at each use: a change made just after the listing may carry the same
// time. File systems that keep times to the nanosecond take them from the
// system's clock, which moves in ticks of 10 ms at most; others keep
// seconds, or two (a folder time of a whole second is taken for one of
// them). A run rewrites its result folders' files all the time, so the
// shorter the wait, the more of its resolutions find a kept listing.
constexpr long long kSettledFine = 10'000'000;          // ns
constexpr long long kSettledCoarse = 2'000'000'000LL;  // ns

long long Nanoseconds(const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

bool Settled(const timespec& changed, const timespec& listed) {
    return Nanoseconds(changed) + (changed.tv_nsec != 0 ? kSettledFine : kSettledCoarse) < Nanoseconds(listed);
}

std::string Folded(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldAscii(c);
    return folded;
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// The entry of `directory` that `name` designates: the first entry equal to
// it ignoring ASCII case in byte order, whatever spelling `name` has, else
// `name` itself. So every program, and every spelling a program writes,
// lands in the same one of two folders that differ only in case (RESULT
// before Result before result). Appends it to `directory` and returns what
// is known of it.
EntryKind AppendMatchingEntry(std::string& directory, std::string_view name) {
    struct stat folder {};
    if (::stat(directory.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        Append(directory, name);
        return EntryKind::kMissing;
    }
    const std::string key = Folded(name);
    const auto found = [&](const Listing& listing) {
        const auto match = listing.first.find(key);
        if (match == listing.first.end()) {
            Append(directory, name);
            return EntryKind::kMissing;
        }
        const EntryKind kind = match->second.second;
        Append(directory, match->second.first);
        return kind;
    };
    {
        std::lock_guard lock(gListingMutex);
        const auto cached = gListings.find(directory);
        if (cached != gListings.end() && cached->second.device == folder.st_dev &&
            cached->second.inode == folder.st_ino && SameTime(cached->second.changed, folder.st_ctim)) {
            return found(cached->second);
        }
    }

    timespec listed{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &listed);
    DIR* entries = ::opendir(directory.c_str());
    if (entries == nullptr) {
        // A folder that can be searched but not listed: the name as written.
        Append(directory, name);
        return LinkKind(directory);
    }
    Listing listing{folder.st_dev, folder.st_ino, folder.st_ctim, {}};
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        auto [it, added] = listing.first.try_emplace(Folded(entryName), entryName, KindOfType(entry->d_type));
        if (!added && entryName < it->second.first) it->second = {std::string(entryName), KindOfType(entry->d_type)};
    }
    ::closedir(entries);
    if (Settled(folder.st_ctim, listed)) {
        std::lock_guard lock(gListingMutex);
        if (gListings.size() >= kMaxListings) gListings.clear();
        const Listing& kept = gListings.insert_or_assign(directory, std::move(listing)).first->second;
        return found(kept);
    }
    return found(listing);
}

bool IsDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// fopen accepts less than the system's C runtime did: drop the text-mode and
// hint letters it never relied on, keep r/w/a, '+', 'b' and 'x'.
bool SanitiseMode(const char* mode, std::string& out) {
    if (mode == nullptr || (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a')) return false;
    out.assign(1, mode[0]);
    for (const char* p = mode + 1; *p != '\0' && *p != ','; ++p) {
        if ((*p == '+' || *p == 'b' || *p == 'x') && out.find(*p) == std::string::npos) out += *p;
    }
    return true;
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// fopen's "w" empties an existing file where it stands: the file system
// frees its blocks at once, waiting for any of them still being written
// out, and, as for every file emptied and written anew, forces the new data
// out when the file is closed. The result and carry-over files of a year
// are written again moments after the last year or run wrote them, so that
// wait came with nearly every one of them. An existing file is instead
// removed and created anew, with its permissions: the same name, the same
// bytes afterwards. Only a plain file of this user, writable by them and
// with no other name, is replaced so; a link, a special file, a file with
// more names or one that cannot be written goes to fopen as before.
// nullptr when the file was not replaced.
FILE* ReplaceExistingFile(const std::string& path, const std::string& hostMode) {
    if (hostMode.find('x') != std::string::npos) return nullptr;
    struct stat old {};
    if (::lstat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode) || old.st_nlink != 1 ||
        old.st_uid != ::geteuid() || (old.st_mode & S_IWUSR) == 0) {
        return nullptr;
    }
    if (::unlink(path.c_str()) != 0) return nullptr;
    const mode_t permissions = old.st_mode & 0777;
    const int reading = hostMode.find('+') != std::string::npos ? O_RDWR : O_WRONLY;
    const int fd = ::open(path.c_str(), reading | O_CREAT | O_TRUNC, permissions);
    if (fd < 0) return nullptr;
    // The umask may have taken bits the old file had.
    ::fchmod(fd, permissions);
    FILE* file = ::fdopen(fd, hostMode.c_str());
    if (file == nullptr) ::close(fd);
    return file;
}

// A stream over `file` whose read that reaches byte `atByte` fails with
// `error` (once) and whose other reads, seeks and close are the file's: the
// read failure VESK_FAIL_READ asks for (result_file.h).
struct FailingRead {
    FILE* file;
    int error;
    long long atByte;
};

ssize_t FailingReadRead(void* cookie, char* buffer, std::size_t size) {
    auto* f = static_cast<FailingRead*>(cookie);
    if (f->error != 0) {
        const long long at = ::ftello(f->file);
        if (at >= f->atByte) {
            errno = std::exchange(f->error, 0);
            return -1;
        }
        // The bytes before the failing one come first, in a short read.
        size = static_cast<std::size_t>(std::min<long long>(static_cast<long long>(size), f->atByte - at));
    }
    const std::size_t n = std::fread(buffer, 1, size, f->file);
    return n == 0 && std::ferror(f->file) != 0 ? -1 : static_cast<ssize_t>(n);
}

int FailingReadSeek(void* cookie, off64_t* offset, int whence) {
    auto* f = static_cast<FailingRead*>(cookie);
    if (::fseeko(f->file, *offset, whence) != 0) return -1;
    *offset = ::ftello(f->file);
    return 0;
}

int FailingReadClose(void* cookie) {
    auto* f = static_cast<FailingRead*>(cookie);
    const int closed = std::fclose(f->file);
    delete f;
    return closed;
}

FILE* WithFailingRead(FILE* file, const std::string& mode, const InjectedFailure& injected) {
    auto* cookie = new FailingRead{file, injected.error, injected.atByte};
    const cookie_io_functions_t io{&FailingReadRead, nullptr, &FailingReadSeek, &FailingReadClose};
    FILE* stream = ::fopencookie(cookie, mode.c_str(), io);
    if (stream == nullptr) {
        std::fclose(file);
        delete cookie;
    }
    return stream;
}

}  // namespace

fs::path DriveRoot() {
    {
        std::lock_guard lock(gRootMutex);
        if (gNormalisedRootOverride) return *gNormalisedRootOverride;
        if (gRootOverride) return Normalised(*gRootOverride);
    }
    if (const char* drive = std::getenv("VESK_DRIVE"); drive != nullptr && *drive != '\0') {
        return Normalised(drive);
    }
    std::error_code ec;
    fs::path current = fs::current_path(ec);
    return ec ? fs::path("/") : Normalised(current);
}

void SetDriveRootOverride(std::optional<fs::path> root) {
    std::lock_guard lock(gRootMutex);
    gRootOverride = std::move(root);
    gNormalisedRootOverride.reset();
    if (gRootOverride && gRootOverride->is_absolute()) gNormalisedRootOverride = Normalised(*gRootOverride);
}

namespace {

struct Resolution {
    std::string path;
    EntryKind last = EntryKind::kUnknown;  // of the last component
};

// Walks `components` down from `root` (a host folder without a trailing
// separator, or "/"): each component is the first entry of its folder equal
// to it ignoring ASCII case, in byte order; below the first component that
// matches nothing the rest is kept as written.
Resolution Walk(std::string root, const std::vector<std::string_view>& components) {
    Resolution r{std::move(root)};
    if (components.empty()) {
        r.last = LinkKind(r.path);
        return r;
    }
    bool exists = true;  // once a component is missing, nothing below it can exist
    for (const std::string_view component : components) {
        if (exists) {
            r.last = AppendMatchingEntry(r.path, component);
            exists = r.last != EntryKind::kMissing;
        } else {
            Append(r.path, component);
        }
    }
    return r;
}

Resolution Resolve(std::string_view systemPath) {
    // A path the user picked in a file dialog or typed as an absolute host
    // path is a host path; the system itself writes its paths with a drive
    // letter, a backslash or relative, never with a leading '/'. Such a path
    // is used as given when it exists so; otherwise it is one the system
    // went on building on a folder the user picked ("/picked/Alpha" +
    // "\lib_clim\2012\wx.txt"), and is resolved from the host's root
    // as the drive's paths are from the drive root.
    if (!systemPath.empty() && systemPath.front() == '/') {
        Resolution host{std::string(systemPath)};
        host.last = LinkKind(host.path);
        if (host.last != EntryKind::kMissing) return host;
        return Walk("/", SplitComponents(systemPath));
    }
    return Walk(DriveRoot().string(), SplitComponents(systemPath));
}

}  // namespace

fs::path ResolvePath(std::string_view systemPath) { return fs::path(Resolve(systemPath).path); }

std::string SpellingNote(std::string_view systemPath) {
    const bool host = !systemPath.empty() && systemPath.front() == '/';
    // A host path that exists as given is not matched by case.
    if (host && LinkKind(std::string(systemPath)) != EntryKind::kMissing) return {};
    std::string folder = host ? std::string("/") : DriveRoot().string();
    std::vector<std::pair<std::string, bool>> others;  // each path, and whether a folder
    for (const std::string_view component : SplitComponents(systemPath)) {
        // Every spelling of the component in its folder, in byte order: the
        // first is the one the resolver takes.
        std::vector<std::string> spellings;
        if (DIR* entries = ::opendir(folder.c_str())) {
            const std::string key = Folded(component);
            while (const dirent* entry = ::readdir(entries)) {
                if (Folded(entry->d_name) == key) spellings.emplace_back(entry->d_name);
            }
            ::closedir(entries);
        }
        std::sort(spellings.begin(), spellings.end());
        if (spellings.empty()) break;
        for (std::size_t k = 1; k < spellings.size(); ++k) {
            std::string other = folder;
            Append(other, spellings[k]);
            others.emplace_back(other, IsDirectory(other));
        }
        Append(folder, spellings.front());
    }
    if (others.empty()) return {};
    std::string note = "looked in " + ResolvePath(systemPath).parent_path().string() + "; the drive also has ";
    for (std::size_t k = 0; k < others.size(); ++k) {
        note += (k == 0 ? "" : k + 1 == others.size() ? " and " : ", ");
        note += (others[k].second ? "a folder " : "a file ") + others[k].first;
    }
    return note + (others.size() == 1 ? ", which is not read" : ", which are not read");
}

std::string WithSpellingNote(std::string message, std::string_view systemPath) {
    const std::string note = SpellingNote(systemPath);
    if (note.empty()) return message;
    if (!message.empty() && message.back() == '.') {
        message.pop_back();
        return message + " (" + note + ").";
    }
    return message + ": " + note;
}

void FileCloser::operator()(FILE* file) const {
    if (file != nullptr) std::fclose(file);
}

std::optional<std::string> DrivePathOf(std::string_view path) {
    if (path.empty() || path.front() != '/') return std::string(path);
    std::error_code error;
    const fs::path root = fs::weakly_canonical(DriveRoot(), error);
    if (error) return std::nullopt;
    const fs::path file = fs::weakly_canonical(fs::path(std::string(path)), error);
    if (error) return std::nullopt;
    const fs::path relative = file.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    std::string system;
    for (const fs::path& part : relative) {
        if (part == "." || part.empty()) continue;
        system += '\\';
        system += part.string();
    }
    return system;
}

FILE* OpenFile(std::string_view systemPath, const char* mode) {
    std::string hostMode;
    if (!SanitiseMode(mode, hostMode)) {
        errno = EINVAL;
        return nullptr;
    }
    const Resolution resolved = Resolve(systemPath);
    const fs::path path(resolved.path);
    // A directory opens for reading on this host but not on the one the
    // system was written for, where callers rely on the failure. What the
    // resolution saw answers unless the entry is a link or a listing found it.
    const bool directory = resolved.last == EntryKind::kDirectory ||
                           ((resolved.last == EntryKind::kLink || resolved.last == EntryKind::kUnknown) &&
                            IsDirectory(path));
    if (directory) {
        errno = EISDIR;
        return nullptr;
    }
    if (hostMode[0] == 'w' && resolved.last != EntryKind::kMissing) {
        if (FILE* replaced = ReplaceExistingFile(resolved.path, hostMode)) return replaced;
    }
    FILE* file = std::fopen(path.c_str(), hostMode.c_str());
    // A UTF-8 byte-order mark that an editor put before line 1 of a text
    // file is no part of its first name or value.
    if (file != nullptr && hostMode == "r") {
        unsigned char mark[3] = {};
        if (std::fread(mark, 1, 3, file) != 3 || mark[0] != 0xEF || mark[1] != 0xBB || mark[2] != 0xBF) {
            std::fseek(file, 0, SEEK_SET);
            std::clearerr(file);
        }
    }
    if (file != nullptr && hostMode[0] == 'r') {
        if (const InjectedFailure injected = InjectedReadFailure(resolved.path); injected.error != 0) {
            if (injected.atRead) return WithFailingRead(file, hostMode, injected);
            std::fclose(file);
            errno = injected.error;
            return nullptr;
        }
    }
    return file;
}

bool IsNotThere(int error) { return error == ENOENT || error == ENOTDIR; }

int ListFolder(const fs::path& folder, std::vector<std::string>& names, bool* atRead) {
    names.clear();
    if (atRead != nullptr) *atRead = false;
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) return errno != 0 ? errno : EIO;
    const InjectedFailure injected = InjectedReadFailure(folder.lexically_normal().string());
    int error = injected.error;
    if (error != 0 && !injected.atRead) {
        ::closedir(entries);
        return error;
    }
    while (error == 0) {
        errno = 0;
        const dirent* entry = ::readdir(entries);
        if (entry == nullptr) {
            error = errno;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(entries);
    if (error != 0) {
        names.clear();
        if (atRead != nullptr) *atRead = true;
    }
    return error;
}

int ReadingError(std::string_view systemPath) {
    errno = 0;
    if (UniqueFile file = OpenUniqueFile(systemPath, "rb")) return 0;
    return errno != 0 ? errno : EIO;
}

UniqueFile OpenUniqueFile(std::string_view systemPath, const char* mode) {
    return UniqueFile(OpenFile(systemPath, mode));
}

bool MakeDirectory(std::string_view systemPath) {
    const fs::path path = ResolvePath(systemPath);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return false;
    return fs::create_directory(path, ec) && !ec;
}

bool MakeDirectories(std::string_view systemPath) {
    const fs::path path = ResolvePath(systemPath);
    std::error_code ec;
    fs::create_directories(path, ec);
    return IsDirectory(path);
}

bool RemoveFile(std::string_view systemPath) {
    const fs::path path = ResolvePath(systemPath);
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) return false;
    return fs::remove(path, ec) && !ec;
}

bool FileExists(std::string_view systemPath) {
    return OpenUniqueFile(systemPath, "rb") != nullptr;
}

bool WriteFileAtomically(std::string_view systemPath, std::string_view contents) {
    const fs::path target = ResolvePath(systemPath);
    if (IsDirectory(target) || !target.has_filename()) {
        errno = EISDIR;
        return false;
    }
    // A wrong injection is refused before anything is written.
    CheckFailureInjections();

    static std::atomic<unsigned> counter{0};
    const std::string prefix =
        "." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-";
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = target.parent_path() / (prefix + std::to_string(counter.fetch_add(1)));
        // 0666 lets the umask decide, as for any newly written file.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The first step that fails gives the reason the caller finds in errno.
    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0) error = errno != 0 ? errno : EIO;
        return done;
    };
    bool ok = step(WriteAll(fd, contents));
    if (const int injected = InjectedWriteFailure(target.string()); ok && injected != 0) {
        errno = injected;
        ok = step(false);
    }
    struct stat old{};
    // A link at the name is replaced, not followed: it lends no permissions.
    if (ok && ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        // Replacing must not change who may read the user's file.
        ok = step(::fchmod(fd, old.st_mode & 07777) == 0);
    }
    ok = ok && step(::fsync(fd) == 0);
    ok = step(::close(fd) == 0) && ok;
    ok = ok && step(::rename(temp.c_str(), target.c_str()) == 0);
    if (!ok) {
        ::unlink(temp.c_str());
        errno = error;
    }
    return ok;
}

}  // namespace vesk::platform

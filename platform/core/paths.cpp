#include "vesk/platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>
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

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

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

// The entry of `directory` that `name` designates: the exact name if it
// exists, else the first entry equal ignoring ASCII case in byte order,
// else `name` itself. Appends it to `directory` and returns what is known
// of it (kUnknown when a listing found it). `exactMissing` tells that a
// stat already found no entry of the exact name.
EntryKind AppendMatchingEntry(std::string& directory, std::string_view name, bool exactMissing) {
    const std::size_t length = directory.size();
    if (!exactMissing) {
        // One stat answers the common case without listing a large folder.
        Append(directory, name);
        const EntryKind kind = LinkKind(directory);
        if (kind != EntryKind::kMissing) return kind;
        directory.resize(length);
    }

    // Upper-case letters sort before lower-case ones, so the name in upper
    // case, if it exists, is the first match in byte order: a second stat
    // spares the listing. The system's own folders are named in upper case.
    std::string upper(name);
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    if (upper != name) {
        Append(directory, upper);
        const EntryKind upperKind = LinkKind(directory);
        if (upperKind != EntryKind::kMissing) return upperKind;
        directory.resize(length);
    }

    std::string best;
    bool found = false;
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view entryName = entry->d_name;
            if (entryName == "." || entryName == "..") continue;
            if (EqualIgnoringAsciiCase(entryName, name) && (!found || entryName < best)) {
                best = entryName;
                found = true;
            }
        }
        ::closedir(listing);
    }
    Append(directory, found ? std::string_view(best) : name);
    return found ? EntryKind::kUnknown : EntryKind::kMissing;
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
// separator, or "/"): each component matched exactly where it exists as
// written, else ignoring ASCII case, and kept as written below the first
// one that does not exist.
Resolution Walk(std::string root, const std::vector<std::string_view>& components) {
    const std::size_t n = components.size();
    Resolution r{std::move(root)};

    // When the path exists exactly as written, every component is its own
    // exact match: one stat replaces the walk. Files are opened thousands of
    // times a run, nearly always under their exact names.
    std::vector<std::size_t> ends(n + 1, r.path.size());  // path length up to each component
    for (std::size_t i = 0; i < n; ++i) {
        Append(r.path, components[i]);
        ends[i + 1] = r.path.size();
    }
    r.last = LinkKind(r.path);
    if (r.last != EntryKind::kMissing) return r;

    // Else the longest leading part that exists as written is matched
    // exactly too; searching it from the end spares the stats of the
    // folders above the first component that differs, usually just one
    // level up from the file.
    std::size_t exact = n == 0 ? 0 : n - 1;
    for (; exact > 0; --exact) {
        r.path.resize(ends[exact]);
        if (LinkKind(r.path) != EntryKind::kMissing) break;
    }
    r.path.resize(ends[exact]);
    r.last = EntryKind::kUnknown;

    bool exists = true;  // once a component is missing, nothing below it can exist
    for (std::size_t i = exact; i < n; ++i) {
        if (exists) {
            // The component after the exact part was just found missing as written.
            r.last = AppendMatchingEntry(r.path, components[i], i == exact);
            exists = r.last != EntryKind::kMissing;
        } else {
            Append(r.path, components[i]);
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
    return file;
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
    if (IsDirectory(target) || !target.has_filename()) return false;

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

    bool ok = WriteAll(fd, contents);
    struct stat old{};
    if (ok && ::stat(target.c_str(), &old) == 0) {
        // Replacing must not change who may read the user's file.
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace vesk::platform

#include "vesk/platform/paths.h"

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

// The entry of `directory` that `name` designates: the exact name if it
// exists, else the first entry equal ignoring ASCII case in byte order,
// else `name` itself.
std::string MatchEntry(const fs::path& directory, std::string_view name) {
    std::error_code ec;
    const std::string exact(name);
    // One stat answers the common case without listing a large folder.
    if (fs::exists(fs::symlink_status(directory / exact, ec))) return exact;

    std::string best;
    bool found = false;
    fs::directory_iterator it(directory, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (EqualIgnoringAsciiCase(entry, name) && (!found || entry < best)) {
            best = std::move(entry);
            found = true;
        }
    }
    return found ? best : exact;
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

}  // namespace

fs::path DriveRoot() {
    {
        std::lock_guard lock(gRootMutex);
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
}

fs::path ResolvePath(std::string_view systemPath) {
    fs::path resolved = DriveRoot();
    bool exists = true;  // once a component is missing, nothing below it can exist
    for (const std::string_view component : SplitComponents(systemPath)) {
        if (exists) {
            const std::string name = MatchEntry(resolved, component);
            resolved /= name;
            std::error_code ec;
            exists = fs::exists(fs::symlink_status(resolved, ec));
        } else {
            resolved /= std::string(component);
        }
    }
    return resolved;
}

void FileCloser::operator()(FILE* file) const {
    if (file != nullptr) std::fclose(file);
}

FILE* OpenFile(std::string_view systemPath, const char* mode) {
    std::string hostMode;
    if (!SanitiseMode(mode, hostMode)) {
        errno = EINVAL;
        return nullptr;
    }
    const fs::path path = ResolvePath(systemPath);
    // A directory opens for reading on this host but not on the one the
    // system was written for, where callers rely on the failure.
    if (IsDirectory(path)) {
        errno = EISDIR;
        return nullptr;
    }
    return std::fopen(path.c_str(), hostMode.c_str());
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

#include "vesk/siteinput/library_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <vector>

#include "vesk/platform/paths.h"
#include "vesk/siteinput/site_paths.h"

#ifndef VESK_BUNDLED_LIBRARY_DIR
#define VESK_BUNDLED_LIBRARY_DIR ""
#endif

namespace vesk::siteinput {

namespace fs = std::filesystem;

namespace {
std::mutex gSourceMutex;
std::optional<fs::path> gSourceOverride;
}  // namespace

fs::path BundledLibraryDirectory() {
    {
        std::lock_guard lock(gSourceMutex);
        if (gSourceOverride) return *gSourceOverride;
    }
    if (const char* source = std::getenv("VESK_LIBRARY_SOURCE"); source != nullptr && *source != '\0') return source;
    return VESK_BUNDLED_LIBRARY_DIR;
}

void SetBundledLibraryDirectory(std::optional<fs::path> directory) {
    std::lock_guard lock(gSourceMutex);
    gSourceOverride = std::move(directory);
}

namespace {

struct BundledFile {
    fs::path source;
    fs::path relative;
};

bool ReadWhole(const fs::path& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    contents = out.str();
    return static_cast<bool>(in);
}

bool WriteWhole(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A drive without a library folder gets the whole bundle in one folder laid
// beside it under a name of its own and renamed into place once: no file is
// looked up and none needs a temporary name and a rename of its own. Each
// file is flushed to the disk before the rename, so a crash leaves either
// no library folder (laid again at the next start) or one whose files are
// whole, some perhaps missing (laid then, one by one). False, with `outcome` untouched, when the folder could not be
// laid so; the caller lays file by file.
bool LayIntoFreshFolder(const std::vector<BundledFile>& files, const fs::path& target,
                        LibraryInstallOutcome& outcome) {
    std::error_code ec;
    const fs::path parent = target.parent_path();
    fs::create_directories(parent, ec);
    if (ec) return false;
    std::string name = target.filename().string();
    name.insert(name.begin(), '.');
    name += ".laying-" + std::to_string(::getpid());
    const fs::path staging = parent / name;
    fs::remove_all(staging, ec);
    if (!fs::create_directory(staging, ec) || ec) return false;

    std::vector<int> written;
    bool ok = true;
    std::string contents;
    for (const BundledFile& file : files) {
        const fs::path path = staging / file.relative;
        fs::create_directories(path.parent_path(), ec);
        // 0666 lets the umask decide, as for any newly written file.
        const int fd = ec ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            ok = false;
            break;
        }
        written.push_back(fd);
        if (!ReadWhole(file.source, contents) || !WriteWhole(fd, contents)) {
            ok = false;
            break;
        }
    }
    for (const int fd : written) {
        ok = ::fsync(fd) == 0 && ok;
        ok = ::close(fd) == 0 && ok;
    }
    ok = ok && ::rename(staging.c_str(), target.c_str()) == 0;
    if (!ok) {
        fs::remove_all(staging, ec);
        return false;
    }
    outcome.filesLaid = static_cast<int>(files.size());
    return true;
}

}  // namespace

LibraryInstallOutcome LayBundledLibrary() {
    LibraryInstallOutcome outcome;
    const fs::path source = BundledLibraryDirectory();
    std::error_code ec;
    if (source.empty() || !fs::is_directory(source, ec)) {
        outcome.ok = false;
        outcome.message = "The bundled library " + source.string() + " is missing";
        return outcome;
    }
    std::vector<BundledFile> files;
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back({it->path(), it->path().lexically_relative(source)});
    }
    if (ec) {
        outcome.ok = false;
        outcome.message = "Cannot read the bundled library " + source.string() + ": " + ec.message();
        return outcome;
    }

    const fs::path target = platform::ResolvePath(kLibraryFolder);
    if (!fs::exists(fs::symlink_status(target, ec)) && LayIntoFreshFolder(files, target, outcome)) return outcome;

    std::string contents;
    for (const BundledFile& file : files) {
        std::string systemPath = kLibraryFolder;
        for (const fs::path& part : file.relative) {
            systemPath += '\\';
            systemPath += part.string();
        }
        // Only where nothing stands: a file there that cannot be read now
        // is the user's still, not one to lay anew.
        if (!platform::IsNotThere(platform::ReadingError(systemPath))) continue;

        // The first step that fails gives the reason.
        std::string why;
        const std::string parent = systemPath.substr(0, systemPath.rfind('\\'));
        if (errno = 0; !ReadWhole(file.source, contents)) {
            why = "cannot read it: " + std::string(std::strerror(errno != 0 ? errno : EIO));
        } else if (fs::create_directories(platform::ResolvePath(parent), ec); ec) {
            why = ec.message();
        } else if (!platform::WriteFileAtomically(systemPath, contents)) {
            why = std::strerror(errno);
        }
        if (!why.empty()) {
            outcome.ok = false;
            outcome.message = "Cannot lay the library file " + file.source.string() + " into " + systemPath + ": " + why;
            return outcome;
        }
        ++outcome.filesLaid;
    }
    return outcome;
}

}  // namespace vesk::siteinput

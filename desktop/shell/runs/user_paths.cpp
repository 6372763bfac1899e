/*
 * Maps between host paths, which start with '/', and the program's backslash paths, which platform
 * calls resolve under the drive root. It is used both to open a user's file and to turn a host
 * path back into the backslash form.
 */
#include "vesk/shell/runs/user_paths.h"

#include <system_error>

namespace vesk::shell {

namespace fs = std::filesystem;

bool IsHostPath(std::string_view path) { return !path.empty() && path.front() == '/'; }

fs::path UserHostPath(std::string_view path) {
    return IsHostPath(path) ? fs::path(std::string(path)) : platform::ResolvePath(path);
}

platform::UniqueFile OpenUserFile(std::string_view path, const char* mode) {
    if (!IsHostPath(path)) return platform::OpenUniqueFile(path, mode);
    std::error_code error;
    // A directory gives a null file rather than an open handle.
    if (fs::is_directory(fs::path(std::string(path)), error)) return nullptr;
    return platform::UniqueFile(std::fopen(std::string(path).c_str(), mode));
}

std::optional<std::string> SystemPathOf(std::string_view path) {
    if (!IsHostPath(path)) return std::string(path);
    std::error_code error;
    const fs::path root = fs::weakly_canonical(platform::DriveRoot(), error);
    if (error) return std::nullopt;
    const fs::path file = fs::weakly_canonical(fs::path(std::string(path)), error);
    if (error) return std::nullopt;
    const fs::path relative = file.lexically_relative(root);
    // An empty result or a leading '..' means the file lies outside the drive root. With root /d,
    // the file /d/ManureVESK/x.csv gives \ManureVESK\x.csv.
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    std::string system;
    for (const fs::path& part : relative) {
        if (part == ".") continue;
        system += '\\';
        system += part.string();
    }
    return system;
}

}  // namespace vesk::shell

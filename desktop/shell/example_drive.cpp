#include "vesk/shell/example_drive.h"

#include <cstdio>
#include <system_error>

#include "vesk/platform/paths.h"

#ifndef VESK_EXAMPLES_DIR
#define VESK_EXAMPLES_DIR "data/examples"
#endif

namespace fs = std::filesystem;

namespace vesk::shell {

fs::path BundledExamplesDir() { return VESK_EXAMPLES_DIR; }

bool IsExampleName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool LayExample(const fs::path& examples, const std::string& name, const char* program) {
    if (!IsExampleName(name)) {
        std::fprintf(stderr, "%s: an example is named by its folder name only\n", program);
        return false;
    }
    const fs::path source = examples / name;
    std::error_code error;
    if (!fs::is_directory(source / "drive", error)) {
        std::fprintf(stderr, "%s: no example at %s\n", program, source.string().c_str());
        return false;
    }
    const fs::path drive = platform::DriveRoot();
    fs::create_directories(drive, error);
    // File by file through the drive's resolver: a drive that already has
    // \ManureVESK\Result gets the example's RESULT files there, not in a
    // second folder that differs only in case.
    for (auto it = fs::recursive_directory_iterator(source / "drive", error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string relative = fs::relative(it->path(), source / "drive", error).generic_string();
        const fs::path target = platform::ResolvePath(relative);
        fs::create_directories(target.parent_path(), error);
        if (!error) fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, error);
        if (error) break;
    }
    if (error) {
        std::fprintf(stderr, "%s: cannot lay example %s into %s: %s\n", program, source.string().c_str(),
                     drive.string().c_str(), error.message().c_str());
        return false;
    }
    return true;
}

}  // namespace vesk::shell

#include "vesk/shell/example_drive.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

#include "vesk/platform/drive_lock.h"
#include "vesk/platform/drive_start.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

#ifndef VESK_EXAMPLES_DIR
#define VESK_EXAMPLES_DIR "data/examples"
#endif

namespace fs = std::filesystem;

namespace vesk::shell {

fs::path BundledExamplesDir() { return VESK_EXAMPLES_DIR; }

bool IsExampleName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

namespace {

// Lays one file of an example on the drive through the checked writer: a
// link at its name is replaced, not written through. "" when it is laid
// whole, else why not.
std::string LayFile(const fs::path& from, const std::string& systemPath) {
    std::error_code error;
    fs::create_directories(platform::ResolvePath(systemPath).parent_path(), error);
    return error ? error.message() : platform::CopyToResultFile(from, systemPath);
}

// The weather the example's site file names (\ManureVESK\Climate\<file>),
// in the layout it names, from the example's own site weather or a sibling
// example's: opening the site file then finds it. Nothing when the example
// has no site file.
std::string LayNamedWeather(const fs::path& examples, const fs::path& source, const std::string& name) {
    std::ifstream site(source / (name + ".vsk"));
    if (!site) return {};
    constexpr std::string_view kClimateFolder = "\\ManureVESK\\Climate\\";
    std::string layout = "5";
    std::vector<std::string> files;
    std::string line;
    while (std::getline(site, line)) {
        std::istringstream words(line);
        std::string first;
        std::string last;
        words >> first;
        for (std::string w; words >> w;) last = w;
        if (first.find("Climate_data_type") != std::string::npos && !last.empty()) layout = last;
        if (last.rfind(kClimateFolder, 0) == 0) files.push_back(last.substr(kClimateFolder.size()));
    }
    std::vector<fs::path> folders{source};
    std::error_code error;
    for (const auto& sibling : fs::directory_iterator(examples, error)) folders.push_back(sibling.path());
    for (const std::string& file : files) {
        for (const fs::path& folder : folders) {
            const fs::path weather = folder / "site" / "drive" / "Weather" / ("layout-" + layout) / (file + ".txt");
            if (!fs::is_regular_file(weather, error)) continue;
            if (std::string problem = LayFile(weather, std::string(kClimateFolder) + file + ".txt"); !problem.empty()) {
                return problem;
            }
            break;
        }
    }
    return {};
}

}  // namespace

bool LayExample(const fs::path& examples, const std::string& name, const char* program) {
    if (!IsExampleName(name)) {
        std::fprintf(stderr, "%s: an example is named by its folder name only\n", program);
        return false;
    }
    const fs::path source = examples / name;
    std::error_code error;
    if (const std::string missing = MissingExample(examples, name); !missing.empty()) {
        std::fprintf(stderr, "%s: %s\n", program, missing.c_str());
        return false;
    }
    const fs::path drive = platform::DriveRoot();
    fs::create_directories(drive, error);
    // File by file through the drive's resolver: a drive that already has
    // \ManureVESK\Result gets the example's RESULT files there, not in a
    // second folder that differs only in case.
    std::string problem;
    for (auto it = fs::recursive_directory_iterator(source / "drive", error);
         !error && problem.empty() && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        // The walk's paths lie under the folder as written: no need to make
        // either canonical.
        problem = LayFile(it->path(), it->path().lexically_relative(source / "drive").generic_string());
    }
    if (error) problem = error.message();
    if (problem.empty()) problem = LayNamedWeather(examples, source, name);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: cannot lay example %s into %s: %s\n", program, source.string().c_str(),
                     drive.string().c_str(), problem.c_str());
        return false;
    }
    return true;
}

std::string MissingExample(const fs::path& examples, const std::string& name) {
    return platform::MissingExample(examples, name, kExampleTree);
}

std::string ExampleRunLockPath(const fs::path& examples, const std::string& name) {
    if (!IsExampleName(name)) return platform::kDriveRunLockPath;
    std::error_code error;
    for (auto it = fs::directory_iterator(examples / name / "drive" / kExampleTree, error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string folder = it->path().filename().string();
        std::string folded = folder;
        for (char& c : folded) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (folded == "result" && it->is_directory(error)) return "\\ManureVESK\\" + folder + "\\RunLock";
    }
    return platform::kDriveRunLockPath;
}

}  // namespace vesk::shell

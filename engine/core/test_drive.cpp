/*
 * Gives each test a private temporary folder as its drive root. The constructor creates the
 * folder, points the platform's path resolution at it and turns off the sink's echo. The
 * destructor clears that override, then deletes the folder. Write and Read resolve system paths
 * through the override, so their files land inside the folder.
 */
#include "test_drive.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "vesk/platform/paths.h"

namespace vesk::testing {

namespace {
std::filesystem::path MakeScratchRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vesk-drive-XXXXXX").string();
    // mkdtemp fills in the six X characters in place, so the pattern must live in a writable
    // string.
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("cannot make a scratch drive");
    return made;
}
}  // namespace

TestDrive::TestDrive()
    : root_(MakeScratchRoot()), host_(&sink_), exit_(platform::ThrowingExitHandler) {
    sink_.SetEcho(false);
    platform::SetDriveRootOverride(root_);
}

TestDrive::~TestDrive() {
    // Removal errors are swallowed so the destructor never throws.
    platform::SetDriveRootOverride(std::nullopt);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

void TestDrive::Write(std::string_view systemPath, std::string_view contents) {
    std::filesystem::path path = platform::ResolvePath(systemPath);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::string TestDrive::Read(std::string_view systemPath) const {
    std::ifstream in(platform::ResolvePath(systemPath), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    return cells;
}

}  // namespace vesk::testing

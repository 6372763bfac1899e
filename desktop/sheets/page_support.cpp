#include "page_support.h"

#include <filesystem>

#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::sheets {

bool IsBlankText(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string SystemPathOfPick(const std::string& picked) {
    if (picked.empty() || picked.front() != '/') return picked;
    const std::filesystem::path host = std::filesystem::path(picked).lexically_normal();
    const std::filesystem::path relative = host.lexically_relative(platform::DriveRoot());
    if (relative.empty() || relative.begin()->string() == "..") return picked;
    std::string system;
    for (const auto& part : relative) system += "\\" + part.string();
    return system;
}

std::string PathWordProblem(const std::string& path, std::string_view what, std::size_t maxLength) {
    const std::string file(what);
    if (path.find_first_of(" \t\r\n") != std::string::npos) {
        return "The " + file + " " + path +
               " has a blank in its path, and the path is read back as one word. Please choose a file whose path "
               "holds no blank.";
    }
    if (path.size() > maxLength) {
        return "The path of the " + file + " " + path + " is longer than " + std::to_string(maxLength) +
               " characters.";
    }
    return {};
}

void WriteWorkingTextOrExit(const std::string& systemPath, const std::string& text) {
    if (!siteinput::WriteTextFile(systemPath, text)) siteinput::FileErrorExitStr(1, systemPath);
}

void WriteWorkingTextOrFail(const std::string& systemPath, const std::string& text, const std::string& prefix) {
    if (!siteinput::WriteTextFile(systemPath, text)) platform::FatalExit(prefix + systemPath);
}

}  // namespace vesk::sheets

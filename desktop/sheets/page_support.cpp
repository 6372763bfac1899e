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

void WriteWorkingTextOrExit(const std::string& systemPath, const std::string& text) {
    if (!siteinput::WriteTextFile(systemPath, text)) siteinput::FileErrorExitStr(1, systemPath);
}

void WriteWorkingTextOrFail(const std::string& systemPath, const std::string& text, const std::string& prefix) {
    if (!siteinput::WriteTextFile(systemPath, text)) platform::FatalExit(prefix + systemPath);
}

}  // namespace vesk::sheets

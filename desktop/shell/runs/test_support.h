#pragma once

// For the tests of the shell's runs: the shell's test drive, and the
// summary file of year 1 of the seattle-corn example as the engine wrote it.

#include <filesystem>
#include <string>

#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace vesk::shell::testing {

inline std::string ExampleSummaryText() {
    std::ifstream in(VESK_SHELL_RUNS_TESTDATA "/summary/Summary-1", std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Writes a file by its system path, making its folders.
inline void WriteSystemFile(const std::string& systemPath, const std::string& text) {
    const std::filesystem::path host = platform::ResolvePath(systemPath);
    std::filesystem::create_directories(host.parent_path());
    std::FILE* f = std::fopen(host.c_str(), "wb");
    ASSERT_NE(f, nullptr) << host;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

}  // namespace vesk::shell::testing

#pragma once

// For the shell's tests: a drive folder of the test's own (its process's, so
// test runs side by side never share one), set as the drive root and removed
// afterwards, and a message sink that stays quiet.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace vesk::shell::testing {

class TestDrive {
public:
    TestDrive()
        : path_(std::filesystem::temp_directory_path() /
                ("vesk_shell_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) +
                 "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
                 std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        platform::SetDriveRootOverride(path_);
        sink_.SetEcho(false);
    }
    ~TestDrive() {
        platform::SetDriveRootOverride(std::nullopt);
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    platform::HeadlessMessageSink& Sink() { return sink_; }

    // The texts of the messages shown so far.
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const auto& m : sink_.Messages()) texts.push_back(m.text);
        return texts;
    }
    // A file's whole content, by its system path.
    static std::string Read(const std::string& systemPath) {
        std::ifstream in(platform::ResolvePath(systemPath), std::ios::binary);
        std::ostringstream content;
        content << in.rdbuf();
        return content.str();
    }

private:
    std::filesystem::path path_;
    platform::HeadlessMessageSink sink_;
    platform::ScopedMessageHost host_{&sink_};
};

}  // namespace vesk::shell::testing

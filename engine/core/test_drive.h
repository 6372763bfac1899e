#pragma once
// Test support: a scratch drive root with a recording message sink and an
// exit handler that throws, so fatal paths can be checked in-process.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"

namespace vesk::testing {

class TestDrive {
public:
    TestDrive();
    ~TestDrive();
    TestDrive(const TestDrive&) = delete;
    TestDrive& operator=(const TestDrive&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // Writes a file at a system path ("\ManureVESK\RESULT\INTER\x"), making its folders.
    void Write(std::string_view systemPath, std::string_view contents);
    std::string Read(std::string_view systemPath) const;
    platform::HeadlessMessageSink& messages() { return sink_; }

private:
    std::filesystem::path root_;
    platform::HeadlessMessageSink sink_;
    platform::ScopedMessageHost host_;
    platform::ScopedExitHandler exit_;
};

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// The comma-separated cells of one line.
std::vector<std::string> Cells(const std::string& line);

}  // namespace vesk::testing

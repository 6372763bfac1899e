#pragma once

// For the tests of the shell's runs: the shell's test drive, files written
// by system path, file dialogs answered in turn, and the summary file of
// year 1 of the seattle-corn example as the engine wrote it.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/queued_file_dialogs.h"
#include "vesk/platform/ui/script.h"
#include "vesk/shell/plotter_app.h"
#include "vesk/shell/runs/run_commands.h"
#include "vesk/shell/runs/run_services.h"
#include "vesk/shell/working_files.h"

namespace vesk::shell::testing {

// The shell's test drive with the working tree made, and an exit handler
// that throws, so a fatal path cannot end the test program.
class RunsDrive : public TestDrive {
public:
    RunsDrive() { CreateWorkingTree(true); }

private:
    platform::ScopedExitHandler exits_{&platform::ThrowingExitHandler};
};

// The program's view and command table with the shell's commands and the
// runs', on a recording window, for scripts run in-process. The seams'
// tables are put back as they were afterwards.
class RunsShell : public ::testing::Test, public platform::ui::MainWindowTarget {
protected:
    RunsShell() {
        DescribeShellCommands(table);
        InstallShellCommands(table, view, app);
        InstallRunCommands(table, view);
    }
    ~RunsShell() override {
        SiteFileServices() = savedSite_;
        UncertaintyServices() = savedTools_;
        RegionalServices() = savedRegion_;
    }
    platform::ui::CommandTable& Commands() override { return table; }
    bool SaveShot(const std::string&) override { return true; }

    // Runs a script's steps; its messages are the runner's.
    std::vector<std::string> RunScript(const std::string& text) {
        platform::ui::ScriptRunner runner(platform::ui::ParseScript(text, "test.script"));
        runner.SetEcho(false);
        runner.SetMainWindow(this);
        runner.Install();
        EXPECT_EQ(runner.Run(), 0);
        std::vector<std::string> messages;
        for (const auto& m : runner.Messages()) messages.push_back(m.text);
        return messages;
    }

    RunsDrive drive;
    CPlotterApp app;
    CPlotterDoc doc;
    platform::ui::RecordingWindow window;
    CPlotterView view{doc, window};
    platform::ui::CommandTable table;

private:
    SiteFileServiceTable savedSite_ = SiteFileServices();
    UncertaintyServiceTable savedTools_ = UncertaintyServices();
    RegionalServiceTable savedRegion_ = RegionalServices();
};

// Writes a file by its system path, making its folders.
inline void WriteSystemFile(const std::string& systemPath, const std::string& text) {
    const std::filesystem::path host = platform::ResolvePath(systemPath);
    std::filesystem::create_directories(host.parent_path());
    std::FILE* f = std::fopen(host.c_str(), "wb");
    ASSERT_NE(f, nullptr) << host;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// Answers file dialogs in turn (an empty answer cancels); records requests.
using QueuedFiles = platform::ui::QueuedFileDialogs;

// A file's bytes by host path.
inline std::string HostFileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline std::string ExampleSummaryText() { return HostFileText(VESK_SHELL_RUNS_TESTDATA "/summary/Summary-1"); }

}  // namespace vesk::shell::testing

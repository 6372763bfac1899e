// The example run in the desktop program beside the same run headless. The
// desktop program starts on a fresh scratch drive with the bundled
// seattle-corn example, runs Site > Run by script while its screen monitor
// draws every day, and ends; the headless host runs the same example on
// another fresh drive. The time is the child's CPU time (user and system,
// from wait4), so other processes' load on the machine counts only as far
// as it slows this one. The desktop program's start alone (the same, with
// an empty script) shows what the run adds to it; the least Qt Widgets
// window, what any such program pays to start.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path Scratch() {
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / ("vesk-desktop-run-bench-" + std::to_string(getpid()));
}

// Starts `args` with the offscreen display and returns the child's CPU
// seconds, or a negative value when it did not end cleanly.
double ChildCpu(const std::vector<std::string>& args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    pid_t child = 0;
    double cpu = -1.0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return cpu;
}

void TimeRuns(benchmark::State& state, const std::vector<std::string>& args, const fs::path& drive) {
    for (auto _ : state) {
        std::error_code ignored;
        fs::remove_all(drive, ignored);
        const double cpu = ChildCpu(args);
        if (cpu < 0.0) {
            state.SkipWithError("the program did not end cleanly");
            break;
        }
        state.SetIterationTime(cpu);
    }
    std::error_code ignored;
    fs::remove_all(Scratch(), ignored);
}

void BM_ExampleRun(benchmark::State& state, const char* which) {
    const fs::path scratch = Scratch();
    const fs::path drive = scratch / "drive";
    fs::create_directories(scratch);
    const std::string what = which;
    if (what == "headless") {
        TimeRuns(state,
                 {VESKGO_RUN, "--drive", drive.string(), "--example", "seattle-corn", "--examples-dir",
                  std::string(VESK_SOURCE_DIR) + "/data/examples", "--quiet"},
                 drive);
        return;
    }
    if (what == "bare_qt_window") {
        TimeRuns(state, {LEAST_QT_WINDOW}, drive);
        return;
    }
    const fs::path script = scratch / "run.script";
    std::ofstream(script) << (what == "desktop" ? "command 32774\n" : "");
    TimeRuns(state, {VESK95, "--drive", drive.string(), "--example", "seattle-corn", "--script", script.string()},
             drive);
}

BENCHMARK_CAPTURE(BM_ExampleRun, desktop, "desktop")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExampleRun, desktop_start, "desktop_start")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExampleRun, headless, "headless")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExampleRun, bare_qt_window, "bare_qt_window")->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

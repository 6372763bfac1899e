// Start of the headless hosts: each program is started with --help, which
// reads its arguments and ends, so what is timed is loading the program and
// its libraries, which a regional run of many worker processes pays once per
// process. The time is the child's CPU time (user and system, from wait4);
// /bin/true gives the cost of starting any process on the machine, the
// least C++ program that of starting one with the C++ runtime.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char** environ;

namespace {

void BM_HostStart(benchmark::State& state, const char* program) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("--help"), nullptr};
    for (auto _ : state) {
        pid_t child = 0;
        if (posix_spawn(&child, program, &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        rusage usage{};
        if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program did not end cleanly");
            break;
        }
        const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        state.SetIterationTime(cpu);
    }
    posix_spawn_file_actions_destroy(&actions);
}

BENCHMARK_CAPTURE(BM_HostStart, veskgo_run, VESKGO_RUN)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostStart, forestvesk_run, FORESTVESK_RUN)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostStart, any_process, "/bin/true")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HostStart, any_cxx_process, LEAST_CXX_PROGRAM)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The regional run across worker processes: cells per second of the
// headless host with 1 to N workers on generated regions of 64 and 256
// cells (the example region's five cropped cells, repeated), the parallel
// efficiency against one worker, the machine's own ceiling for it (the same
// cells run by N independent single-worker processes at once), and the cell
// loop's own cost beside the engine calls it makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "veskgo.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/region_state.h"
#include "vesk/regional/regional_chunks.h"
#include "vesk/regional/regional_run.h"
#include "vesk/shell/plotter_doc.h"
#include "vesk/siteinput/library_install.h"

extern char** environ;

namespace fs = std::filesystem;
namespace rg = vesk::regional;

namespace {

constexpr int kCells = 64;
constexpr int kLargeCells = 256;

// Every drive the program makes lies under one folder, removed when the
// program ends.
struct DriveRemover {
    fs::path root;
    ~DriveRemover() {
        std::error_code error;
        if (!root.empty()) fs::remove_all(root, error);
    }
};
DriveRemover driveRemover;

const fs::path& BenchRoot() {
    static const fs::path root = [] {
        const fs::path r = fs::temp_directory_path() / ("vesk-region-bench-" + std::to_string(::getpid()));
        fs::remove_all(r);
        fs::create_directories(r);
        driveRemover.root = r;
        return r;
    }();
    return root;
}

// A drive whose region has `cells` cells, cell n a copy of the example's
// cropped cell (n - 1) % 5 + 1, made on first use. The process's drive is
// left on it.
const fs::path& RegionDrive(int cells) {
    static std::map<int, fs::path> drives;
    if (const auto found = drives.find(cells); found != drives.end()) {
        vesk::platform::SetDriveRootOverride(found->second);
        return found->second;
    }
    const fs::path root = BenchRoot() / ("region-" + std::to_string(cells));
    fs::create_directories(root / "ManureVESK");
    vesk::platform::SetDriveRootOverride(root);
    fs::copy(fs::path(VESK_SOURCE_DIR) / "data/examples/region-usdemo/Database", root / "ManureVESK/Database",
             fs::copy_options::recursive);
    (void)vesk::siteinput::LayBundledLibrary();
    rg::CellBuildRequest request;
    request.region = *rg::DeriveRegion("\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_CropArea.txt").region;
    request.databaseName = "UsDemo";
    request.totalCells = 6;
    if (!rg::BuildRegionCellFiles(request).ok) std::abort();
    const fs::path folder = vesk::platform::ResolvePath(rg::RegionCellFolder("UsDemo"));
    // Cells 1 to 5 are cropped; cell n of the region is a copy of one of them.
    for (int n = cells; n >= 1; --n) {
        fs::copy_file(folder / ("UsDemo_" + std::to_string((n - 1) % 5 + 1)),
                      folder / ("UsDemo_" + std::to_string(n) + ".new"), fs::copy_options::overwrite_existing);
    }
    for (int n = 1; n <= cells; ++n) {
        fs::rename(folder / ("UsDemo_" + std::to_string(n) + ".new"), folder / ("UsDemo_" + std::to_string(n)));
    }
    // What Region > Input's OK leaves beside the cells: metric units.
    std::ofstream(vesk::platform::ResolvePath(rg::kUnitSystemPath)) << "0";
    std::ofstream(vesk::platform::ResolvePath(rg::kRegionInputPath))
        << "0 -1 0\nUsDemo\n\\ManureVESK\\Database\\UsDemo\\ \\ManureVESK\\Database\\\n"
           "\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_CropArea.txt\nbench\n0\n370.000000 0.000000 1.000000\n"
           "0\n0\n1\n2012\n0\n0\n0\n1\n"
        << cells << "\n" << cells << "\n3\n0\n";
    return drives.emplace(cells, root).first->second;
}

// Processor time of the finished children (region-run and its workers),
// user and system.
struct CpuTimes {
    double user = 0;
    double system = 0;
    double Total() const { return user + system; }
};
CpuTimes ChildrenCpu() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return {seconds(usage.ru_utime), seconds(usage.ru_stime)};
}

// Runs the commands at once, their output thrown away, and waits for all
// of them. The wall time from the first start to the last end; 0 if one
// could not start or failed.
double RunAtOnce(const std::vector<std::vector<std::string>>& commands) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    bool ok = true;
    for (const std::vector<std::string>& command : commands) {
        std::vector<std::string> args = command;
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            children.push_back(pid);
        } else {
            ok = false;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    for (pid_t pid : children) {
        int status = 0;
        ok = ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : 0;
}

// One worker's run of a region: the reference of both benchmarks.
struct Reference {
    double seconds = 0;
    double cpu = 0;
};
std::map<int, Reference> oneWorker;
// The independent processes' ceiling at (cells, processes): 1 / their
// processor time against one process's for the same cells.
std::map<std::pair<int, int>, double> ceilings;
// The independent processes' wall time a run at (cells, processes).
std::map<std::pair<int, int>, double> independentSeconds;

// One run of the commands at once: its wall time and processor time.
struct Run {
    double seconds = 0;
    CpuTimes cpu;
};

// Runs the commands once an iteration and keeps the fastest run. This
// machine's processors do not run at one steady speed (another guest's
// work on the same host slows one of them for a while), so the fastest of
// a few runs is the figure that compares.
Run FastestRun(benchmark::State& state, const std::vector<std::vector<std::string>>& commands) {
    Run fastest;
    for (auto _ : state) {
        const CpuTimes before = ChildrenCpu();
        const double s = RunAtOnce(commands);
        const CpuTimes after = ChildrenCpu();
        if (s == 0) state.SkipWithError("region-run failed");
        state.SetIterationTime(s);
        if (fastest.seconds == 0 || s < fastest.seconds) {
            fastest = {s, {after.user - before.user, after.system - before.system}};
        }
    }
    return fastest;
}

// The fastest run's wall time, processor time (user and system) and the
// counters against one worker's fastest run of the same region.
void Report(benchmark::State& state, int cells, int n, const Run& run) {
    const double perRun = run.seconds;
    const double cpuPerRun = run.cpu.Total();
    state.counters["cells_per_s"] = cells / perRun;
    state.counters["cpu_s"] = cpuPerRun;
    state.counters["user_s"] = run.cpu.user;
    state.counters["sys_s"] = run.cpu.system;
    const Reference& one = oneWorker[cells];
    if (n == 1 && one.seconds == 0) oneWorker[cells] = {perRun, cpuPerRun};
    if (one.cpu > 0) state.counters["cpu_vs_one"] = cpuPerRun / one.cpu;
    if (one.seconds > 0) {
        state.counters["speedup"] = one.seconds / perRun;
        state.counters["efficiency"] = one.seconds / perRun / n;
    }
}

// The machine's own ceiling: the region's cells cut into n contiguous
// ranges of about equal cost, each run at the same time by a region-run
// of one worker (the cells in its own process, no scheduler of ours) on a
// drive of its own. Where n processes that share nothing slow one another
// by a factor f (`cpu_vs_one`: their processor time for the same cells
// against one process alone), no split of the cells across n processes
// reaches an efficiency above 1 / f (`ceiling`) on this machine.
void BM_IndependentWorkers(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    RegionDrive(cells);
    rg::RegionRunSettings settings;
    if (!rg::ReadRegionRunSettings(settings)) {
        state.SkipWithError("no region settings");
        return;
    }
    const std::vector<rg::CellChunk> ranges = rg::PlanCellChunks(1, rg::RegionCellCosts(settings, 1, cells), n);
    std::vector<std::vector<std::string>> commands;
    for (std::size_t j = 0; j < ranges.size(); ++j) {
        const fs::path copy =
            BenchRoot() / ("independent-" + std::to_string(cells) + "-" + std::to_string(n) + "-" + std::to_string(j + 1));
        if (!fs::exists(copy)) fs::copy(RegionDrive(cells), copy, fs::copy_options::recursive);
        commands.push_back({VESK_REGION_RUN, "--drive", copy.string(), "--region", "--workers", "1", "--cells",
                            std::to_string(ranges[j].first) + "-" + std::to_string(ranges[j].last)});
    }
    const Run run = FastestRun(state, commands);
    Report(state, cells, n, run);
    independentSeconds[{cells, n}] = run.seconds;
    if (state.counters.count("cpu_vs_one") != 0) {
        const double ceiling = 1 / state.counters["cpu_vs_one"];
        state.counters["ceiling"] = ceiling;
        ceilings[{cells, n}] = ceiling;
    }
}

// region-run with n workers: our split of the cells, its efficiency, and
// that against the machine's ceiling for n processes (`of_ceiling`; the
// ceiling benchmark runs first) and against the independent processes'
// wall time (`vs_independent`).
void BM_RegionRunWorkers(benchmark::State& state) {
    const int cells = static_cast<int>(state.range(0));
    const int n = static_cast<int>(state.range(1));
    const std::vector<std::string> command = {VESK_REGION_RUN, "--drive", RegionDrive(cells).string(), "--region",
                                              "--workers", std::to_string(n)};
    const Run run = FastestRun(state, {command});
    Report(state, cells, n, run);
    // Against the independent processes just before it: above 1, our split
    // of the cells did better than n processes that share nothing (whose
    // ranges are cut once, by the planned cost).
    if (const auto independent = independentSeconds.find({cells, n}); independent != independentSeconds.end()) {
        state.counters["vs_independent"] = independent->second / run.seconds;
    }
    const auto ceiling = ceilings.find({cells, n});
    if (ceiling != ceilings.end() && state.counters.count("efficiency") != 0) {
        state.counters["of_ceiling"] = state.counters["efficiency"] / ceiling->second;
    }
}

// 1, 2, 4 and 8 workers (up to the cores, and the core count itself) on
// the 64 and the 256 cells, each count's ceiling and our run one after the
// other, so that a machine whose load changes meanwhile changes both alike;
// a region's one-process run comes first, the reference.
void RegisterWorkerRuns() {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::vector<int> counts;
    for (int n : {1, 2, 4, 8}) {
        if (n <= cores) counts.push_back(n);
    }
    if (cores > counts.back()) counts.push_back(cores);
    for (int cells : {kCells, kLargeCells}) {
        for (int n : counts) {
            for (auto [name, run] : {std::pair{"BM_IndependentWorkers", &BM_IndependentWorkers},
                                     std::pair{"BM_RegionRunWorkers", &BM_RegionRunWorkers}}) {
                benchmark::RegisterBenchmark(name, run)
                    ->Args({cells, n})
                    ->ArgNames({"cells", "workers"})
                    ->UseManualTime()
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(3);
            }
        }
    }
}

// The engine's share of a serial run: the loop calls the engine through a
// timer, and what is left of the run's time is the loop's own (reading cell
// files, writing the cell's inputs, the tables).
// Processor time, not wall time: on a shared machine the wall clock counts
// the waits for other programs too.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double engineSeconds = 0;
int TimedModelLink(RunControl* a1, int a2, const char* a3, int a4, int a5, int a6, const char* a7, const char* a8,
                   const char* a9, float a10, int a11, int a12, int a13, int a14, int a15, int a16, int a17, int a18,
                   int a19, int a20, const char* a21, int a22, int a23, int a24, const char* a25, int a26, int a27,
                   int a28, char* a29, const char* a30, int a31, const char* a32) {
    const double start = CpuSeconds();
    const int r = Model_link(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16, a17, a18, a19,
                             a20, a21, a22, a23, a24, a25, a26, a27, a28, a29, a30, a31, a32);
    engineSeconds += CpuSeconds() - start;
    return r;
}

void BM_CellLoopOverEngine(benchmark::State& state) {
    RegionDrive(kCells);
    vesk::platform::HeadlessMessageSink sink;
    sink.SetEcho(false);
    vesk::platform::ScopedMessageHost host(&sink);
    double total = 0;
    engineSeconds = 0;
    for (auto _ : state) {
        vesk::shell::CPlotterDoc document;
        RunControl control{nullptr, nullptr, 0, 2};
        document.runState = 2;
        rg::RegionalRun run;
        run.options.modelLink = &TimedModelLink;
        run.options.showEndMessage = false;
        const double start = CpuSeconds();
        run.PrepareRegionRun(&control, document, 1);
        total += CpuSeconds() - start;
    }
    state.counters["cells_per_cpu_s"] = kCells * static_cast<double>(state.iterations()) / total;
    state.counters["loop_over_engine"] = (total - engineSeconds) / engineSeconds;
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterWorkerRuns();
    benchmark::RegisterBenchmark("BM_CellLoopOverEngine", &BM_CellLoopOverEngine)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The regional run across worker processes: cells per second of the
// headless host with 1 to N workers on a generated region of 64 cells
// (the example region's five cropped cells, repeated), the parallel
// efficiency against one worker, and the cell loop's own cost beside the
// engine calls it makes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <sys/resource.h>

#include "veskgo.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/region_state.h"
#include "vesk/regional/regional_run.h"
#include "vesk/shell/plotter_doc.h"
#include "vesk/siteinput/library_install.h"

namespace fs = std::filesystem;
namespace rg = vesk::regional;

namespace {

constexpr int kCells = 64;

// The generated region's drive, made once and removed when the program ends.
struct DriveRemover {
    fs::path root;
    ~DriveRemover() {
        std::error_code error;
        if (!root.empty()) fs::remove_all(root, error);
    }
};
DriveRemover driveRemover;

const fs::path& RegionDrive() {
    static const fs::path drive = [] {
        const fs::path root = fs::temp_directory_path() / ("vesk-region-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        driveRemover.root = root;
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
        const fs::path cells = vesk::platform::ResolvePath(rg::RegionCellFolder("UsDemo"));
        // Cells 1 to 5 are cropped; cell n of the region is a copy of one of them.
        for (int n = kCells; n >= 1; --n) {
            fs::copy_file(cells / ("UsDemo_" + std::to_string((n - 1) % 5 + 1)), cells / ("UsDemo_" + std::to_string(n) + ".new"),
                          fs::copy_options::overwrite_existing);
        }
        for (int n = 1; n <= kCells; ++n) {
            fs::rename(cells / ("UsDemo_" + std::to_string(n) + ".new"), cells / ("UsDemo_" + std::to_string(n)));
        }
        // What Region > Input's OK leaves beside the cells: metric units.
        std::ofstream(vesk::platform::ResolvePath(rg::kUnitSystemPath)) << "0";
        std::ofstream(vesk::platform::ResolvePath(rg::kRegionInputPath))
            << "0 -1 0\nUsDemo\n\\ManureVESK\\Database\\UsDemo\\ \\ManureVESK\\Database\\\n"
               "\\ManureVESK\\Database\\UsDemo\\GIS\\UsDemo_CropArea.txt\nbench\n0\n370.000000 0.000000 1.000000\n"
               "0\n0\n1\n2012\n0\n0\n0\n1\n"
            << kCells << "\n" << kCells << "\n3\n0\n";
        return root;
    }();
    return drive;
}

double oneWorkerSeconds = 0;
double oneWorkerCpu = 0;

// Processor time of the finished children (the shell, region-run and its
// workers), user and system.
double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec); };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_RegionRunWorkers(benchmark::State& state) {
    const int workers = static_cast<int>(state.range(0));
    const std::string command = std::string(VESK_REGION_RUN) + " --drive " + RegionDrive().string() +
                                " --region --workers " + std::to_string(workers) + " >/dev/null 2>&1";
    double seconds = 0;
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("region-run failed");
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += s;
        state.SetIterationTime(s);
    }
    const double perRun = seconds / static_cast<double>(state.iterations());
    const double cpuPerRun = (ChildrenCpuSeconds() - cpuBefore) / static_cast<double>(state.iterations());
    if (workers == 1) {
        oneWorkerSeconds = perRun;
        oneWorkerCpu = cpuPerRun;
    }
    state.counters["cells_per_s"] = kCells / perRun;
    // The processor time the workers add to one process's: on a busy
    // machine the wall-clock efficiency mostly shows the other programs,
    // this what the split itself costs (the best efficiency is about
    // 1 / cpu_vs_one on an idle machine).
    state.counters["cpu_s"] = cpuPerRun;
    if (oneWorkerCpu > 0) state.counters["cpu_vs_one"] = cpuPerRun / oneWorkerCpu;
    if (oneWorkerSeconds > 0) {
        const double speedup = oneWorkerSeconds / perRun;
        state.counters["speedup"] = speedup;
        state.counters["efficiency"] = speedup / workers;
    }
}

void WorkerCounts(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int n : {1, 2, 4}) {
        if (n <= cores) b->Arg(n);
    }
    if (cores > 4) b->Arg(cores);
}
BENCHMARK(BM_RegionRunWorkers)->Apply(WorkerCounts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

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
    vesk::platform::SetDriveRootOverride(RegionDrive());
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
BENCHMARK(BM_CellLoopOverEngine)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();

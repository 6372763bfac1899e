// veskgo-run: runs the engine headless on the inputs under a drive root, as
// the desktop's Site > Run does, with messages printed to standard error.
//
//   veskgo-run [--drive DIR] [--example NAME] [--examples-dir DIR] [--quiet]
//              [--events N:pause,M:continue,K:stop,...] [--monitor FILE.png]
//
// The run holds the drive (platform::DriveRunLock) from before it lays an
// example until it ends; on a drive another run holds it exits 5 at once,
// naming the drive and that run, having changed nothing.
//
// With --monitor the screen monitor is drawn on an offscreen picture, which is
// saved as PNG when the run is over. The picture's Qt code is in a module
// opened only then (monitor_picture.h), so a run without it starts at once.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include <dlfcn.h>

#include <memory>

#include "monitor_picture.h"
#include "veskgo.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/shell/example_drive.h"
#include "vesk/shell/plotter_doc.h"
#include "vesk/shell/run_control.h"
#include "vesk/shell/site_run.h"

namespace fs = std::filesystem;
using vesk::platform::RunEvent;

namespace {

// The exit status of a run refused because another run holds the drive.
constexpr int kDriveHeldStatus = 5;

struct Options {
    std::optional<fs::path> drive;
    std::string example;
    fs::path examplesDir = vesk::shell::BundledExamplesDir();
    bool quiet = false;
    std::string events;
    std::string monitor;  // PNG to save the screen monitor to; empty for none
};

int Usage(const char* message) {
    std::fprintf(stderr, "veskgo-run: %s\n", message);
    std::fprintf(stderr,
                 "usage: veskgo-run [--drive DIR] [--example NAME] [--examples-dir DIR] [--quiet]\n"
                 "                  [--events N:pause,N:continue,N:stop,N:esc] [--monitor FILE.png]\n");
    return 2;
}

std::optional<RunEvent> ParseEvent(const std::string& name) {
    if (name == "pause") return RunEvent::Pause;
    if (name == "continue") return RunEvent::Continue;
    if (name == "stop") return RunEvent::Stop;
    if (name == "esc") return RunEvent::Esc;
    return std::nullopt;
}

bool ScheduleEvents(const std::string& list, vesk::platform::ScriptedPump& pump) {
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto colon = item.find(':');
        if (colon == std::string::npos) return false;
        char* end = nullptr;
        const long call = std::strtol(item.c_str(), &end, 10);
        if (end != item.c_str() + colon || call < 1) return false;
        const auto event = ParseEvent(item.substr(colon + 1));
        if (!event) return false;
        pump.Schedule(static_cast<int>(call), *event);
    }
    return true;
}

// The folder this program was started from, where its picture module lies.
fs::path ProgramFolder() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path(".") : self.parent_path();
}

// Opens the picture module and makes the picture; null, with the reason
// printed, when the module cannot be loaded. The module stays loaded for the
// rest of the process, as the picture's code lives in it.
std::unique_ptr<vesk::tools::MonitorPicture> OpenMonitorPicture(int* argc, char** argv) {
    const fs::path module = ProgramFolder() / kMonitorPictureModule;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "veskgo-run: cannot load the monitor picture module %s: %s\n", module.c_str(), dlerror());
        return nullptr;
    }
    auto open = reinterpret_cast<VeskOpenMonitorPictureFunction>(dlsym(handle, kMonitorPictureEntry));
    if (open == nullptr) {
        std::fprintf(stderr, "veskgo-run: %s has no %s\n", module.c_str(), kMonitorPictureEntry);
        return nullptr;
    }
    return std::unique_ptr<vesk::tools::MonitorPicture>(open(argc, argv));
}

}  // namespace

int main(int argc, char** argv) {
    vesk::platform::UseCNumericLocale();

    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--drive") {
            const char* v = value();
            if (v == nullptr) return Usage("--drive needs a folder");
            options.drive = fs::absolute(v);
        } else if (arg == "--example") {
            const char* v = value();
            if (v == nullptr) return Usage("--example needs a name");
            options.example = v;
        } else if (arg == "--examples-dir") {
            const char* v = value();
            if (v == nullptr) return Usage("--examples-dir needs a folder");
            options.examplesDir = v;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--events") {
            const char* v = value();
            if (v == nullptr) return Usage("--events needs a list");
            options.events = v;
        } else if (arg == "--monitor") {
            const char* v = value();
            if (v == nullptr || *v == '\0') return Usage("--monitor needs a PNG file name");
            options.monitor = v;
        } else if (arg == "--help" || arg == "-h") {
            Usage("runs the engine on the inputs under a drive root");
            return 0;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }

    if (!options.monitor.empty() && options.quiet) return Usage("--monitor draws the monitor; leave out --quiet");

    // Qt sets the locale from the environment, so the C numbers are set
    // again after it.
    std::unique_ptr<vesk::tools::MonitorPicture> monitor;
    if (!options.monitor.empty()) {
        monitor = OpenMonitorPicture(&argc, argv);
        if (!monitor) return 1;
        vesk::platform::UseCNumericLocale();
    }

    if (options.drive) vesk::platform::SetDriveRootOverride(*options.drive);

    // One run on a drive at a time: the example's inputs, the engine's
    // inputs and the results are written under the hold, and a second run
    // is refused before it writes anything.
    if (!options.example.empty()) vesk::shell::MakeExampleResultFolder(options.examplesDir, options.example);
    std::string refusal;
    const std::optional<vesk::platform::DriveRunLock> held = vesk::platform::DriveRunLock::Take("veskgo-run", &refusal);
    if (!held) {
        std::fprintf(stderr, "veskgo-run: %s\n", refusal.c_str());
        return kDriveHeldStatus;
    }

    if (!options.example.empty()) {
        if (!vesk::shell::IsExampleName(options.example)) return Usage("an example is named by its folder name only");
        if (!vesk::shell::LayExample(options.examplesDir, options.example, "veskgo-run")) return 1;
    }

    vesk::platform::SetDefaultCaption("VESK");
    vesk::platform::HeadlessMessageSink sink;
    vesk::platform::ScopedMessageHost host(&sink);

    // The desktop's document and run control, on a window nobody sees: the
    // drawing is kept only when a picture is asked for.
    vesk::shell::CPlotterDoc doc;
    vesk::shell::RunController run(doc);
    vesk::platform::HeadlessView recording;
    recording.Recording().SetKeepOps(false);
    vesk::platform::View* view = &recording;
    vesk::platform::ScriptedPump pump([&run](RunEvent event) { run.Handle(event); });
    if (!options.events.empty() && !ScheduleEvents(options.events, pump))
        return Usage("events are N:pause, N:continue, N:stop or N:esc, separated by commas");
    vesk::platform::InstallPump(&pump);

    auto saveMonitor = [&]() {
        if (!monitor->Save(options.monitor)) {
            std::fprintf(stderr, "veskgo-run: cannot write the monitor picture %s\n", options.monitor.c_str());
            return false;
        }
        std::printf("Monitor picture saved to %s\n", options.monitor.c_str());
        return true;
    };
    // A run that ends on a fatal error still leaves the picture drawn so far.
    std::optional<vesk::platform::ScopedExitHandler> saveOnExit;
    if (monitor) {
        saveOnExit.emplace([&](int) { saveMonitor(); });
        view = &monitor->Window();
    }
    const bool ran =
        vesk::shell::RunSiteSimulation(run, *view, *view->GetCanvas(), vesk::shell::kRunTypeSite, options.quiet ? 1 : 0, 0, "");
    saveOnExit.reset();
    vesk::platform::InstallPump(nullptr);
    if (!ran) return 1;
    if (monitor && !saveMonitor()) return 1;

    // The engine goes on with the next field-year after one it had to
    // abandon (a missing event file, a flood file's water control): its
    // message was shown, and the run has not succeeded.
    if (const std::size_t shown = sink.Messages().size(); shown > 0) {
        std::fprintf(stderr, "veskgo-run: the run did not finish cleanly: %zu message%s above\n", shown,
                     shown == 1 ? "" : "s");
        return 1;
    }
    const fs::path results = vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\RECORD\\Site");
    // A run the user stopped with events leaves the run state at 0.
    std::printf(doc.runState == 0 ? "Run stopped by request. Results of the days run are in %s\n"
                                  : "Run finished. Results are in %s\n",
                results.string().c_str());
    return 0;
}

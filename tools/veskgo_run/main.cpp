// veskgo-run: runs the engine headless on the inputs under a drive root, as
// the desktop's Site > Run does, with messages printed to standard error.
//
//   veskgo-run [--drive DIR] [--example NAME] [--examples-dir DIR] [--quiet]
//              [--events N:pause,M:continue,K:stop,...] [--monitor FILE.png]
//
// The run holds the drive (platform::DriveRunLock) from before it lays an
// example until it ends; on a drive another run holds it exits 5 at once,
// naming the drive and that run, and on a drive it cannot write 6, naming
// the drive and the reason, having changed nothing. A drive without a site's
// inputs (a folder not there, or empty) and an example not there are
// refused before anything is made: exit 1, naming the folder looked in and
// the examples there are; so is a forest example, naming the program that
// runs it.
//
// With --monitor the screen monitor is drawn on an offscreen picture, which is
// saved as PNG when the run is over. The picture's Qt code is in a module
// opened only then (monitor_picture.h), so a run without it starts at once.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <dlfcn.h>

#include <memory>

#include "monitor_picture.h"
#include "veskgo.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/drive_start.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/platform/result_file.h"
#include "vesk/shell/example_drive.h"
#include "vesk/shell/plotter_doc.h"
#include "vesk/shell/run_control.h"
#include "vesk/shell/site_run.h"

namespace fs = std::filesystem;
using vesk::platform::RunEvent;

namespace {

struct Options {
    std::optional<fs::path> drive;
    std::string example;
    fs::path examplesDir = vesk::shell::BundledExamplesDir();
    bool quiet = false;
    std::string events;
    std::string monitor;  // PNG to save the screen monitor to; empty for none
};

constexpr const char* kEventsUsage = "events are N:pause, N:continue, N:stop or N:esc, separated by commas";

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

// The run's shape as the engine read it: the site file's year count and
// daily-record switch (its second line), and the farm's field count.
struct RunShape {
    int years = 0;
    bool daily = false;
    int fields = 0;
};

RunShape ReadRunShape() {
    RunShape shape;
    if (auto site = vesk::platform::OpenUniqueFile("\\ManureVESK\\RESULT\\INPUTS\\SITE", "r")) {
        int daily = 0;
        if (std::fscanf(site.get(), "%*[^\n]%*1[\n] %d %d", &shape.years, &daily) == 2) shape.daily = daily == 1;
    }
    if (auto farm = vesk::platform::OpenUniqueFile("\\ManureVESK\\RESULT\\INTER\\ManureFieldAll.txt", "r")) {
        if (std::fscanf(farm.get(), "%d", &shape.fields) != 1) shape.fields = 0;
    }
    return shape;
}

constexpr int kYearDays = 365;

// The days a field-year ran: the rows of its daily climate record that start
// with a day number (-1 when there is no record). The record is rewritten by
// every field-year the run starts, also by those a stop ends before their
// first day.
int DaysRun(int field, int year) {
    const std::string path = "\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_" + std::to_string(field) +
                             "\\Day_Climate_" + std::to_string(year) + ".csv";
    const vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
    if (!file) return -1;
    int days = 0;
    char line[512];
    bool lineStart = true;
    while (std::fgets(line, sizeof line, file.get()) != nullptr) {
        const char* p = line;
        while (*p == ' ') ++p;
        if (lineStart && *p >= '0' && *p <= '9') ++days;
        lineStart = std::strchr(line, '\n') != nullptr;
    }
    return days;
}

enum class YearKind { kWhole, kPart, kNoDays };

YearKind KindOf(int days) { return days >= kYearDays ? YearKind::kWhole : days > 0 ? YearKind::kPart : YearKind::kNoDays; }

std::string YearSpan(int first, int last) {
    return first == last ? "year " + std::to_string(first)
                         : "years " + std::to_string(first) + " to " + std::to_string(last);
}

// One field's years as a user reads them: the years it finished, the year
// it left part-way and the years that hold no day, in order.
std::string FieldYears(const std::vector<int>& days) {
    if (std::all_of(days.begin(), days.end(), [](int d) { return KindOf(d) == YearKind::kWhole; })) {
        return "every year is whole";
    }
    const int years = static_cast<int>(days.size());
    std::string text;
    for (int first = 1; first <= years;) {
        const int d = days[first - 1];
        const YearKind kind = KindOf(d);
        int last = first;
        while (kind != YearKind::kPart && last < years && KindOf(days[last]) == kind) ++last;
        const bool one = first == last;
        text += text.empty() ? "" : ", ";
        text += YearSpan(first, last);
        switch (kind) {
            case YearKind::kWhole: text += one ? " is whole" : " are whole"; break;
            case YearKind::kPart:
                text += d == 1 ? " holds day 1 only" : " holds days 1 to " + std::to_string(d) + " only";
                break;
            case YearKind::kNoDays:
                text += one ? " holds no days (stopped before its first day)"
                            : " hold no days (stopped before their first day)";
                break;
        }
        first = last + 1;
    }
    return text;
}

// What a stopped run leaves: the last day it ran, the years it finished,
// the year it left part-way and the years that hold no day. After a stop
// the engine still starts every remaining field-year and ends it before its
// first day; fields run one after another, each through all its years.
std::string DescribeStoppedRun(const fs::path& results) {
    const RunShape shape = ReadRunShape();
    const std::string where = "Results are in " + results.string();
    if (shape.years < 1 || shape.fields < 1 || !shape.daily) {
        return "Run stopped by request before its end. " + where +
               ": the years up to the stop; those after it hold no days (the site keeps no daily record, so the "
               "day of the stop cannot be told).";
    }
    std::string stop = "after its last day";
    std::string lastWhole;  // the last day of the last whole year before the stop
    bool stopFound = false;
    std::string holds;
    for (int field = 1; field <= shape.fields; ++field) {
        const std::string ofField = shape.fields > 1 ? " of field " + std::to_string(field) : "";
        std::vector<int> days;
        for (int year = 1; year <= shape.years; ++year) {
            days.push_back(DaysRun(field, year));
            if (stopFound) continue;
            const int ran = std::min(days.back(), kYearDays);
            const std::string after = "after day " + std::to_string(ran) + " of year " + std::to_string(year) + ofField;
            if (ran == kYearDays) {
                lastWhole = after;
            } else {
                stopFound = true;
                stop = ran > 0 ? after : lastWhole.empty() ? "before its first day" : lastWhole;
            }
        }
        holds += holds.empty() ? "" : "; ";
        if (shape.fields > 1) holds += "field " + std::to_string(field) + ": ";
        holds += FieldYears(days);
    }
    return "Run stopped by request " + stop + ". " + where + ": " + holds + ".";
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
    // Bad arguments are told before the drive is looked at.
    if (vesk::platform::ScriptedPump probe([](RunEvent) {});
        !options.events.empty() && !ScheduleEvents(options.events, probe)) {
        return Usage(kEventsUsage);
    }

    // Qt sets the locale from the environment, so the C numbers are set
    // again after it.
    std::unique_ptr<vesk::tools::MonitorPicture> monitor;
    if (!options.monitor.empty()) {
        monitor = OpenMonitorPicture(&argc, argv);
        if (!monitor) return 1;
        vesk::platform::UseCNumericLocale();
    }

    if (options.drive) vesk::platform::SetDriveRootOverride(*options.drive);
    vesk::platform::SetDefaultCaption("VESK");
    // A wrong test injection is refused before anything is made.
    vesk::platform::CheckFailureInjections();

    // An example not there, or a forest example, is refused before anything
    // is made on the drive.
    if (!options.example.empty()) {
        if (!vesk::shell::IsExampleName(options.example)) return Usage("an example is named by its folder name only");
        if (const std::string missing = vesk::shell::MissingExample(options.examplesDir, options.example);
            !missing.empty()) {
            std::fprintf(stderr, "veskgo-run: %s\n", missing.c_str());
            return 1;
        }
    }

    // One run on a drive at a time: the example's inputs, the engine's
    // inputs and the results are written under the hold, and a second run
    // is refused before it writes anything.
    vesk::platform::DriveRefusal refusal;
    std::optional<vesk::platform::DriveRunLock> held = vesk::platform::DriveRunLock::Take(
        "veskgo-run", refusal,
        options.example.empty() ? std::string(vesk::platform::kDriveRunLockPath)
                                : vesk::shell::ExampleRunLockPath(options.examplesDir, options.example));
    if (!held) {
        std::fprintf(stderr, "veskgo-run: %s\n", refusal.message.c_str());
        return refusal.ExitStatus();
    }

    if (!options.example.empty()) {
        if (!vesk::shell::LayExample(options.examplesDir, options.example, "veskgo-run")) return 1;
    } else if (!vesk::platform::FileExists(vesk::shell::kSiteFilePath)) {
        // Nothing to run (a folder not there, or one without a site): the
        // drive is left as it was found, the hold's folders too.
        held->ReleaseRemovingMadeFolders();
        vesk::platform::MessageBox(vesk::platform::MissingFirstInput(
            vesk::shell::kSiteFileMissing, vesk::shell::kSiteFilePath,
            vesk::platform::ExampleNames(options.examplesDir, vesk::shell::kExampleTree),
            "enter a site with vesk95's Site > Input and OK"));
        return 1;
    }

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
    if (!options.events.empty() && !ScheduleEvents(options.events, pump)) return Usage(kEventsUsage);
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
    // A stop asked for by an event leaves the run state at stop; a run that
    // went to its end leaves it running.
    if (doc.runState == vesk::shell::kRunStateStop) {
        std::printf("%s\n", DescribeStoppedRun(results).c_str());
    } else {
        std::printf("Run finished. Results are in %s\n", results.string().c_str());
    }
    return 0;
}

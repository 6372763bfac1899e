// forestvesk-run: runs the forest and wetland model headless on the inputs
// under a drive root, as the forest program's Run > Site does, with messages
// printed to standard error.
//
//   forestvesk-run [--drive DIR] [--example NAME] [--examples-dir DIR]
//                  [--library-dir DIR] [--quiet] [--years A-B]
//                  [--events N:pause,M:continue,K:stop,...]
//                  [--region | --monte-carlo | --grid | --watershed]
//
// --region runs the polygons the Region file names (each with both soil
// profiles), --monte-carlo the samples of the polygon in MonteCarlo.txt,
// --grid the gridded cell of GridInputs, all in \DATA\INPUTS, as the
// forest program's Run > Region and Run > Monte Carlo do; --watershed runs
// the gridded watershed model instead of the site, as Run > Hydro does.
//
// --years runs only years A to B of the site; a span that starts after
// year 1 continues from the year-to-year files an earlier run left in
// \DATA\INPUTS, those that closed year A-1 (YrPass-A keeps its water
// carry-over and drain state), also when that run went beyond year A-1.
// Every run first removes the YrPass-<y> that years from its first on
// closed in an earlier run, and a year stopped on its way leaves none: a
// continuation from a year the last run did not close is refused, naming
// the file, rather than take another run's state.
// An event N falls on the Nth turn of the message pump: the end of the
// run's Nth simulated day, as long as the run has not been paused (each
// turn of a pause's wait counts as one).
//
// One run holds the drive at a time (\DATA\RunLock), from before it lays an
// example or the species library until it ends: a second run on the drive,
// of this program or of the forest program's Run commands, is refused at
// once, naming the drive and the run that holds it, and changes nothing;
// so is a run on a drive it cannot write, naming the drive and the reason.
// An example not there, and without one a drive that lacks the input its
// driver reads first (a folder not there, or empty), are refused before
// anything is made, naming the folder looked in and the examples there are;
// so are the field programs' examples, naming the program that runs them,
// and the watershed example without --watershed (another example with
// --watershed).
// Exit status: 0 the run ended (also stopped by an event), 1 an error (its
// message on standard error; also a region whose polygon, or a gridded
// cell, cannot run, refused before anything is written), 2 bad arguments,
// 5 another run holds the drive, 6 the drive cannot be written.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>

#include "drive_hold.h"
#include "forest_files.h"
#include "forest_model.h"
#include "watershed.h"
#include "regional_runs.h"
#include "run_document.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/drive_start.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/result_file.h"

#ifndef VESK_EXAMPLES_DIR
#define VESK_EXAMPLES_DIR "data/examples"
#endif
#ifndef VESK_FOREST_LIBRARY_DIR
#define VESK_FOREST_LIBRARY_DIR "data/Library/lib_forest"
#endif

namespace fs = std::filesystem;
using vesk::platform::RunEvent;

namespace {

struct Options {
    std::optional<fs::path> drive;
    std::string example;
    fs::path examplesDir = VESK_EXAMPLES_DIR;
    fs::path libraryDir = VESK_FOREST_LIBRARY_DIR;
    bool quiet = false;
    enum class Driver { Site, Region, MonteCarlo, Grid, Watershed } driver = Driver::Site;
    std::string events;
    int firstYear = 1;
    int lastYear = 0;  // 0: the site's last year
};

// What the lock file says of this run: the program and its driver.
std::string HolderName(const Options& options) {
    std::string driver;
    switch (options.driver) {
        case Options::Driver::Site:
            driver = "site";
            if (options.firstYear != 1 || options.lastYear != 0) {
                driver += " years " + std::to_string(options.firstYear) + "-" +
                          (options.lastYear == 0 ? std::string("end") : std::to_string(options.lastYear));
            }
            break;
        case Options::Driver::Region: driver = "region"; break;
        case Options::Driver::MonteCarlo: driver = "Monte Carlo"; break;
        case Options::Driver::Grid: driver = "grid"; break;
        case Options::Driver::Watershed: driver = "watershed"; break;
    }
    return "forestvesk-run (" + driver + ")";
}

constexpr const char* kEventsUsage =
    "events are N:pause, N:continue or N:stop (N a simulated day from 1), separated by commas";

int Usage(const char* message) {
    std::fprintf(stderr, "forestvesk-run: %s\n", message);
    std::fprintf(stderr,
                 "usage: forestvesk-run [--drive DIR] [--example NAME] [--examples-dir DIR] [--library-dir DIR]\n"
                 "                      [--quiet] [--years A-B] [--events N:pause,N:continue,N:stop]\n"
                 "                      [--region | --monte-carlo | --grid | --watershed]\n");
    return 2;
}

std::optional<RunEvent> ParseEvent(const std::string& name) {
    if (name == "pause") return RunEvent::Pause;
    if (name == "continue") return RunEvent::Continue;
    if (name == "stop") return RunEvent::Stop;
    return std::nullopt;
}

bool ScheduleEvents(const std::string& list, vesk::platform::ScriptedPump& pump) {
    std::stringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto colon = item.find(':');
        if (colon == std::string::npos) return false;
        int day = 0;
        if (!vesk::forest::ParseInt(item.substr(0, colon).c_str(), day) || day < 1) return false;
        const auto event = ParseEvent(item.substr(colon + 1));
        if (!event) return false;
        pump.Schedule(day, *event);
    }
    return !list.empty();
}

// "A-B" or "A".
bool ParseYears(const std::string& text, int& first, int& last) {
    const auto dash = text.find('-');
    if (dash == std::string::npos) {
        if (!vesk::forest::ParseInt(text.c_str(), first)) return false;
        last = first;
    } else if (!vesk::forest::ParseInt(text.substr(0, dash).c_str(), first) ||
               !vesk::forest::ParseInt(text.substr(dash + 1).c_str(), last)) {
        return false;
    }
    return first >= 1 && last >= first;
}

// The input a driver reads first, and the words its reader says when the
// file is not there.
struct FirstInput {
    const char* name;
    const char* missing;
};

FirstInput FirstInputOf(Options::Driver driver) {
    switch (driver) {
        case Options::Driver::Region: return {"Region", "Can not find file %s"};
        case Options::Driver::MonteCarlo: return {"MonteCarlo.txt", "Cannot open file %s"};
        case Options::Driver::Grid: return {"GridInputs", "Can not open file %s"};
        case Options::Driver::Watershed: return {"LandType", "Can not open file %s"};
        case Options::Driver::Site: break;
    }
    return {"land", "Can not find file %s"};
}

// Copies the example's drive tree into the drive, replacing files of the
// same name; a link at a file's name is replaced, not written through.
bool LayExample(const fs::path& source, const fs::path& drive) {
    const std::string problem = vesk::host::LayDriveTree(source / "drive", drive);
    if (!problem.empty()) {
        std::fprintf(stderr, "forestvesk-run: cannot lay example %s into %s: %s\n", source.string().c_str(),
                     drive.string().c_str(), problem.c_str());
        return false;
    }
    return true;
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
        } else if (arg == "--library-dir") {
            const char* v = value();
            if (v == nullptr) return Usage("--library-dir needs a folder");
            options.libraryDir = v;
        } else if (arg == "--watershed") {
            options.driver = Options::Driver::Watershed;
        } else if (arg == "--region") {
            options.driver = Options::Driver::Region;
        } else if (arg == "--monte-carlo") {
            options.driver = Options::Driver::MonteCarlo;
        } else if (arg == "--grid") {
            options.driver = Options::Driver::Grid;
        } else if (arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--events") {
            const char* v = value();
            if (v == nullptr) return Usage("--events needs a list");
            options.events = v;
        } else if (arg == "--years") {
            const char* v = value();
            if (v == nullptr || !ParseYears(v, options.firstYear, options.lastYear)) {
                return Usage("--years needs a span A-B of simulated years, 1 <= A <= B");
            }
        } else if (arg == "--help" || arg == "-h") {
            Usage("runs the forest and wetland model on the inputs under a drive root");
            return 0;
        } else {
            return Usage(("unknown argument " + arg).c_str());
        }
    }

    // Bad arguments are told before the drive is looked at.
    if (vesk::platform::ScriptedPump probe([](RunEvent) {});
        !options.events.empty() && !ScheduleEvents(options.events, probe)) {
        return Usage(kEventsUsage);
    }
    if (options.drive) vesk::platform::SetDriveRootOverride(*options.drive);
    const fs::path drive = vesk::platform::DriveRoot();
    if (!options.example.empty() && (options.example.find_first_of("/\\") != std::string::npos ||
                                     options.example == ".." || options.example == ".")) {
        return Usage("an example is named by its folder name only");
    }

    vesk::platform::SetDefaultCaption("ForestVESK");
    vesk::platform::HeadlessMessageSink sink;
    vesk::platform::ScopedMessageHost host(&sink);
    // A wrong test injection is refused before anything is made.
    vesk::platform::CheckFailureInjections();

    // An example not there, or not one this driver runs, is refused before
    // anything is made on the drive.
    if (!options.example.empty()) {
        if (const std::string missing = vesk::platform::MissingExample(options.examplesDir, options.example, "DATA");
            !missing.empty()) {
            std::fprintf(stderr, "forestvesk-run: %s\n", missing.c_str());
            return 1;
        }
        // A watershed holds no input of the other drivers.
        if (options.driver != Options::Driver::Watershed &&
            vesk::platform::WatershedExample(options.examplesDir, options.example)) {
            std::fprintf(stderr,
                         "forestvesk-run: %s is an example of the watershed model: add --watershed to run it "
                         "(forestvesk-run --example %s --watershed)\n",
                         options.example.c_str(), options.example.c_str());
            return 1;
        }
        // And the watershed run reads no other example's inputs.
        if (options.driver == Options::Driver::Watershed &&
            !vesk::platform::WatershedExample(options.examplesDir, options.example)) {
            std::fprintf(stderr,
                         "forestvesk-run: %s is not a watershed example: run it without --watershed "
                         "(forestvesk-run --example %s); the watershed example is watershed-synthetic\n",
                         options.example.c_str(), options.example.c_str());
            return 1;
        }
    }

    // Held before anything is written on the drive, the example first.
    vesk::platform::DriveRefusal refusal;
    std::optional<vesk::forest::inputs::ForestDriveHold> held =
        vesk::forest::inputs::ForestDriveHold::TakeOrSay(HolderName(options), &refusal);
    if (!held) return refusal.ExitStatus();

    if (!options.example.empty()) {
        if (!LayExample(options.examplesDir / options.example, drive)) return 1;
    } else if (const FirstInput first = FirstInputOf(options.driver);
               !vesk::platform::FileExists(vesk::forest::InputPath(first.name))) {
        // Nothing to run (a folder not there, or one without the driver's
        // inputs): the drive is left as it was found, the hold's folders too.
        held->ReleaseRemovingMadeFolders();
        const std::string path = vesk::forest::InputPath(first.name);
        std::string said = first.missing;
        said.replace(said.find("%s"), 2, path);
        vesk::platform::MessageBox(vesk::platform::MissingFirstInput(
            said, path, vesk::platform::ExampleNames(options.examplesDir, "DATA"),
            "enter the inputs with forestvesk's Input dialogs (or take an input set with forest-input-set)"));
        return 1;
    }

    vesk::host::StartForestDocument();
    if (const auto laid = vesk::host::LayForestLibrary(options.libraryDir); !laid) {
        vesk::platform::MessageBox(laid.problem);
        return 1;
    }

    vesk::host::ForestRunView document;
    vesk::platform::ScriptedPump pump([&document](RunEvent event) { document.Handle(event); });
    if (!options.events.empty() && !ScheduleEvents(options.events, pump)) return Usage(kEventsUsage);
    vesk::platform::InstallPump(&pump);

    if (options.driver == Options::Driver::Watershed) {
        // An upland land type is refused by the command itself, which runs
        // nothing then: that is no run that ended.
        bool upland = false;
        if (vesk::platform::FileExists(vesk::forest::InputPath("LandType"))) {
            vesk::forest::InputReader in(vesk::forest::InputPath("LandType"), "Can not open file %s");
            upland = in.Int("land type") == 0;
        }
        vesk::forest::RunHydroCommand(&document, nullptr);
        vesk::platform::InstallPump(nullptr);
        if (upland) return 1;
        if (!options.quiet) {
            std::printf("Watershed run ended. Records are in %s\n",
                        vesk::platform::ResolvePath("\\DATA\\RECORD").string().c_str());
        }
        return 0;
    }

    // The driver object of a run command; every year runs on its own object.
    bool ran = true;
    switch (options.driver) {
        case Options::Driver::Site: {
            CForestModel driver;
            driver.RunSiteYears(&document, "0", 2, options.firstYear, options.lastYear);
            break;
        }
        case Options::Driver::Region: ran = vesk::forest::shell::RunRegion(&document, 0); break;
        case Options::Driver::MonteCarlo: ran = vesk::forest::shell::RunRegion(&document, 1); break;
        case Options::Driver::Grid: ran = vesk::forest::shell::RunGridRegion(&document, 0); break;
        case Options::Driver::Watershed: break;  // ran above
    }
    vesk::platform::InstallPump(nullptr);
    // A regional run refused before its first polygon or cell, or a Monte
    // Carlo test that ran no sample, has said why.
    if (!ran) return 1;

    if (!options.quiet) {
        const fs::path records = vesk::platform::ResolvePath("\\DATA\\RECORD");
        // A run stopped by an event leaves the run state at 0.
        std::printf(document.RunState == 0 ? "Run stopped by request. Records of the days run are in %s\n"
                                           : "Run finished. Records are in %s\n",
                    records.string().c_str());
    }
    return 0;
}

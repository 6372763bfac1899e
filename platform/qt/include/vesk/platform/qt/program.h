#pragma once

// The start of a windowed program, shared by the desktop and the forest
// program:
//
//   PROGRAM [--drive DIR] [--script FILE] [--screenshot FILE.png] [program options]
//
// --drive sets the drive root (else VESK_DRIVE, else the current folder).
// --screenshot saves the main window once it has started and ends the
// program, or goes on with the script; either way nobody is asked anything
// (messages are printed to standard error). --script runs the script's steps on the
// program (see vesk/platform/ui/script.h) and ends it: status 0 when every
// step ran, kScriptFailureStatus naming the line of a step that could not
// be applied. Without a display, a script or screenshot runs on Qt's
// offscreen platform.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vesk/platform/pump.h"
#include "vesk/platform/qt/main_frame.h"
#include "vesk/platform/ui/script.h"

class QWidget;

namespace vesk::platform {

struct ProgramOptions {
    std::optional<std::filesystem::path> drive;
    std::string script;
    std::string screenshot;
    // The program's own options, each with its value.
    std::map<std::string, std::string> extra;
};

// What the program hands the common start: its main window and view.
class ProgramWindow {
public:
    virtual ~ProgramWindow();
    virtual MainFrame& Frame() = 0;
    // The view the pump repaints during runs.
    virtual QWidget& View() = 0;
    // A scripted run-control event.
    virtual void HandleRunEvent(RunEvent event) = 0;
    // Runs once the window is shown (welcome screen, start-up checks).
    virtual void StartUp() {}
};

struct ProgramContext {
    const ProgramOptions& options;
    bool scripted = false;
};

struct ProgramSpec {
    std::string name;              // the executable's name, for messages
    std::string applicationTitle;  // the title of windows and message boxes
    std::string profileName;       // where the program's settings go
    // The program's own options; each takes one value.
    std::vector<std::string> extraOptions;
    std::string extraUsage;
    // Runs before any window, once the drive is set but before a drive
    // folder not there is made; false ends the program with status 1 (after
    // the callback said why).
    std::function<bool(const ProgramOptions&)> prepare;
    std::function<std::unique_ptr<ProgramWindow>(ProgramContext&)> create;
};

// Returns the process's exit status.
int RunProgram(int argc, char** argv, const ProgramSpec& spec);

// Parses the command line; std::nullopt after printing what is wrong (or
// the usage, with `help` set).
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args, const ProgramSpec& spec,
                                                  std::string& error, bool& help);

}  // namespace vesk::platform

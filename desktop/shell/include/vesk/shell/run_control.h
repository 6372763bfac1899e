#pragma once

// The view's side of run control: the run-control block handed to the
// engine, the pause label and the commands that steer a running simulation
// (Pause/Continue, Stop, Esc, command 32781). Both the desktop program and
// the headless host veskgo-run use it.

#include <string>

#include "veskgo.h"
#include "vesk/platform/canvas.h"
#include "vesk/platform/pump.h"
#include "vesk/shell/plotter_doc.h"

namespace vesk::shell {

class RunController {
public:
    explicit RunController(CPlotterDoc& doc) : doc_(doc) {}

    RunControl& Control() { return control_; }
    const RunControl& Control() const { return control_; }
    CPlotterDoc& Document() { return doc_; }
    int RunState() const { return doc_.runState; }
    // "Pause" while paused by the user, "Continue" after the user let the
    // run go on, empty before the first toggle of a run.
    const std::string& PauseLabel() const { return pauseLabel_; }
    // True while an engine call of a run command is under way.
    bool Running() const { return running_; }

    // Right before the engine call: the document's run state becomes 2 and
    // the block gets the view, its fresh device context and the document's
    // two words. The pause label starts empty for every run, so the toolbar
    // button's check mark and the first toggle mean the same in each run.
    void PrepareRun(platform::View& view, platform::Canvas& canvas);
    // Right after it: the document takes back word 4 only.
    void FinishRun();

    // Pause/Continue (32793): nothing before any run; else "Pause" turns to
    // "Continue" and lets the run go on, anything else pauses.
    void TogglePause();
    // Stop (32791): asks a running or paused run to stop.
    void Stop();
    // Esc in the view: lets the run go on.
    void Escape();
    // 32781: run state -5 when a run has been started.
    void Command32781();

    // A scripted event: Pause and Continue press the one toggle, as often as
    // it takes to reach the state they name in the block the engine reads.
    void Handle(platform::RunEvent event);

    // PrepareRun for a scope, and FinishRun at its end, also when a test's
    // exit handler leaves the engine by an exception.
    class Scope {
    public:
        Scope(RunController& run, platform::View& view, platform::Canvas& canvas) : run_(run) {
            run_.PrepareRun(view, canvas);
        }
        ~Scope() { run_.FinishRun(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RunController& run_;
    };

private:
    void Publish() { control_.runState = doc_.runState; }

    CPlotterDoc& doc_;
    RunControl control_{};
    std::string pauseLabel_;
    bool running_ = false;
};

}  // namespace vesk::shell

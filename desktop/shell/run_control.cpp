/*
 * Keeps one run state shared by the document and the engine's control block. PrepareRun fills the
 * block with the view, the canvas and the document's state, and it also clears the pause label.
 * The Pause, Stop, Esc and 32781 commands then change the document's state and call Publish.
 * FinishRun copies only the run state back to the document and drops the pointers.
 */
#include "vesk/shell/run_control.h"

namespace vesk::shell {

void RunController::PrepareRun(platform::View& view, platform::Canvas& canvas) {
    doc_.runState = kRunStatePause;
    pauseLabel_.clear();
    control_.view = &view;
    control_.canvas = &canvas;
    control_.runInProgress = doc_.runInProgress;
    control_.runState = doc_.runState;
    running_ = true;
}

void RunController::FinishRun() {
    doc_.runState = control_.runState;
    control_.view = nullptr;
    control_.canvas = nullptr;
    running_ = false;
}

void RunController::TogglePause() {
    if (doc_.runState == kRunStateNone) return;
    // An empty label, as at a new run, falls to the else branch, so the first press pauses.
    if (pauseLabel_ == "Pause") {
        pauseLabel_ = "Continue";
        doc_.runState = kRunStateRunning;
    } else {
        pauseLabel_ = "Pause";
        doc_.runState = kRunStatePause;
    }
    Publish();
}

void RunController::Stop() {
    // Stop is ignored unless a run is going or paused, but Publish still runs.
    if (doc_.runState == kRunStateRunning || doc_.runState == kRunStatePause) doc_.runState = kRunStateStop;
    Publish();
}

void RunController::Escape() {
    doc_.runState = kRunStateRunning;
    Publish();
}

void RunController::Command32781() {
    if (doc_.runState == kRunStateNone) return;
    doc_.runState = kRunState32781;
    Publish();
}

void RunController::Handle(platform::RunEvent event) {
    switch (event) {
        case platform::RunEvent::Pause:
            // Up to two presses are made. After Esc the label is Pause, so the first press runs
            // and the second pauses. The loop reads control_.runState, so it needs each press
            // published there.
            for (int press = 0; press < 2 && control_.runState != kRunStatePause; ++press) TogglePause();
            break;
        case platform::RunEvent::Continue:
            for (int press = 0; press < 2 && control_.runState == kRunStatePause; ++press) TogglePause();
            break;
        case platform::RunEvent::Stop: Stop(); break;
        case platform::RunEvent::Esc: Escape(); break;
        case platform::RunEvent::Command32781: Command32781(); break;
    }
}

}  // namespace vesk::shell

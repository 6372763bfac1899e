/*
 * Carries out Pause/Continue, Stop, Esc and command 32781 for a headless run on a RunView's own
 * state, then copies that state into the control block the engine reads. PrepareRun fills the
 * block before the engine call and FinishRun takes the state back after it. Between them, Handle
 * first rereads the block's state so that a change the engine made is kept, then calls a command
 * handler; each handler that changes the state ends in Publish.
 */
#include "run_view.h"

namespace vesk::host {

// The run's drawing is kept only when a picture view is given.
RunView::RunView() { recording_.Recording().SetKeepOps(false); }

void RunView::PrepareRun() {
    runState_ = 2;
    control_.view = view_;
    control_.canvas = view_->GetCanvas();
    control_.runInProgress = runInProgress_;
    control_.runState = runState_;
}

void RunView::FinishRun() { runState_ = control_.runState; }

void RunView::TogglePause() {
    // Before PrepareRun the state is still 0, so the toggle does nothing and its label stays as it
    // was.
    if (runState_ == 0) return;
    if (pauseLabel_ == "Pause") {
        pauseLabel_ = "Continue";
        runState_ = -1;
    } else {
        pauseLabel_ = "Pause";
        runState_ = 2;
    }
    Publish();
}

void RunView::Stop() {
    // Only states -1 and 2 become 1; Publish still runs, so any other state is written back to the
    // block unchanged.
    if (runState_ == -1 || runState_ == 2) runState_ = 1;
    Publish();
}

void RunView::Escape() {
    runState_ = -1;
    Publish();
}

void RunView::Command32781() {
    if (runState_ == 0) return;
    runState_ = -5;
    Publish();
}

void RunView::Handle(platform::RunEvent event) {
    // The engine may have changed word 4 (it sets -1 at entry).
    runState_ = control_.runState;
    switch (event) {
        case platform::RunEvent::Pause:
            if (runState_ != 2) TogglePause();
            if (runState_ != 2) TogglePause();
            break;
        case platform::RunEvent::Continue:
            // The label starts empty, so a first press only sets it to Pause with state 2, and the
            // second check presses again: state 2 becomes -1, with the label Continue.
            if (runState_ == 2) TogglePause();
            if (runState_ == 2) TogglePause();
            break;
        case platform::RunEvent::Stop:
            Stop();
            break;
        case platform::RunEvent::Esc:
            Escape();
            break;
        case platform::RunEvent::Command32781:
            Command32781();
            break;
    }
}

}  // namespace vesk::host

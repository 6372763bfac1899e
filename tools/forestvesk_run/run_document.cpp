/*
 * Turns scripted pump events into presses of the view's Pause and Stop handlers, which change the
 * shared RunState; the pump overrides hand message dispatch and waiting to the platform.
 */
#include "run_document.h"

namespace vesk::host {

void ForestRunView::PumpMessage() { platform::DispatchPendingMessage(); }

bool ForestRunView::WaitMessage() { return platform::WaitForMessage(); }

// The label decides: from an empty or "Continue" label a press pauses and sets "Pause"; from
// "Pause" it resumes and sets "Continue".
void ForestRunView::OnRunPause() {
    if (RunState == kRunStopped) return;
    if (pauseLabel_ == "Pause") {
        pauseLabel_ = "Continue";
        RunState = kRunRunning;
    } else {
        pauseLabel_ = "Pause";
        RunState = kRunPaused;
    }
}

void ForestRunView::OnRunStop() {
    // A paused run ignores Stop, so a stop request needs a running run.
    if (RunState == kRunRunning) RunState = kRunStopRequested;
}

void ForestRunView::Handle(platform::RunEvent event) {
    switch (event) {
        case platform::RunEvent::Pause:
            // A label left at "Pause" by an earlier run resumes first.
            if (RunState != kRunPaused) OnRunPause();
            if (RunState != kRunPaused) OnRunPause();
            break;
        case platform::RunEvent::Continue:
            // Continue presses only from paused, so it never pauses a running run.
            if (RunState == kRunPaused) OnRunPause();
            break;
        case platform::RunEvent::Stop:
            OnRunStop();
            break;
        case platform::RunEvent::Esc:
        case platform::RunEvent::Command32781:
            break;
    }
}

}  // namespace vesk::host

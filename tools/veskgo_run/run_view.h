#pragma once
// The headless stand-in for the desktop view during a run: it owns the
// run-control block and carries out Pause/Continue, Stop, Esc and command
// 32781 on it as the view's handlers do.

#include <string>

#include "veskgo.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/recording_canvas.h"

namespace vesk::host {

class RunView {
public:
    RunView();

    RunControl& Control() { return control_; }
    int RunState() const { return runState_; }
    const std::string& PauseLabel() const { return pauseLabel_; }

    // Draws the run on another view (a picture) instead of the recording one.
    void UseView(platform::View* view) { view_ = view != nullptr ? view : &recording_; }

    // Before the engine call: the document's state is 2 and the block holds
    // the view, its canvas and the document's two words.
    void PrepareRun();
    // After the engine call: the document takes back word 4.
    void FinishRun();

    // The toggling Pause/Continue command.
    void TogglePause();
    void Stop();
    void Escape();
    void Command32781();

    // Scripted intent: Pause and Continue reach the same toggle, which is
    // only pressed when it leads to the named state.
    void Handle(platform::RunEvent event);

private:
    void Publish() { control_.runState = runState_; }

    platform::HeadlessView recording_;
    platform::View* view_ = &recording_;
    RunControl control_{};
    int runState_ = 0;
    int runInProgress_ = 0;
    std::string pauseLabel_;
};

}  // namespace vesk::host

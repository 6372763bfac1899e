#pragma once
// The headless stand-in for the forest program's document and view during a
// run: it holds the run state, carries out the Pause and Stop commands on it
// as the view's handlers do, and pumps the platform's message pump, which
// the host fills with scripted events.

#include <string>

#include "forest_document.h"
#include "vesk/platform/pump.h"

namespace vesk::host {

class ForestRunView : public ForestRunDocument {
public:
    void PumpMessage() override;
    bool WaitMessage() override;

    // Run > Pause: toggles between pausing and resuming; nothing while no
    // run is in progress (state 0). The label, not the state, decides.
    void OnRunPause();
    // Run > Stop: a stop request, only while the run is running.
    void OnRunStop();

    const std::string& PauseLabel() const { return pauseLabel_; }

    // Scripted intent: Pause and Continue reach the one toggling command,
    // which is pressed only when it leads to the state named. Events the
    // forest view has no command for are ignored.
    void Handle(platform::RunEvent event);

private:
    std::string pauseLabel_;
};

}  // namespace vesk::host

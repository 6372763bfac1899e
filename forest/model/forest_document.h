#pragma once
// What the forest model needs of the program's document during a run: the
// run-state word that the Pause and Stop commands change, and the pump that
// lets those commands through while the run holds the user-interface thread.
// The windowed program's document and the headless host implement it.

namespace vesk::platform {
class Canvas;
}

// Values of ForestRunDocument::RunState.
inline constexpr int kRunStopped = 0;
inline constexpr int kRunStopRequested = 1;
inline constexpr int kRunPaused = 2;
inline constexpr int kRunRunning = -1;

class ForestRunDocument {
public:
    virtual ~ForestRunDocument();

    // -1 running, 2 paused, 1 stop requested, 0 stopped (or no run).
    int RunState = kRunStopped;

    // One step of the message loop: dispatches at most one waiting message
    // and returns at once when none waits.
    virtual void PumpMessage() = 0;

    // Used by the pause wait between pumps, so that a paused run sleeps
    // instead of spinning: blocks until a message may be waiting. False when
    // no message can ever arrive (a headless run whose script is spent).
    virtual bool WaitMessage() = 0;

    // The device context of the document's first view, where the run
    // display draws; null when no view shows the run (the headless host).
    virtual vesk::platform::Canvas* FirstViewCanvas() { return nullptr; }
    // Tells that view that the run display drew on it.
    virtual void FirstViewDrawn() {}
};



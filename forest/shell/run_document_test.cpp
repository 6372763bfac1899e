/*
 * Drives ForestRunView's Pause and Stop handlers and its scripted events by setting RunState
 * directly and checking the state and the Pause label after each call.
 */
#include <gtest/gtest.h>

#include "run_document.h"

namespace {

using vesk::host::ForestRunView;
using vesk::platform::RunEvent;

TEST(ForestRunView, PauseAndStopActAsTheViewsCommands) {
    ForestRunView view;
    view.OnRunPause();  // no run: nothing happens
    view.OnRunStop();
    EXPECT_EQ(view.RunState, kRunStopped);
    EXPECT_EQ(view.PauseLabel(), "");

    // Running is set by hand here; the empty label then makes the first press pause.
    view.RunState = kRunRunning;
    view.OnRunPause();
    EXPECT_EQ(view.RunState, kRunPaused);
    EXPECT_EQ(view.PauseLabel(), "Pause");
    view.OnRunStop();  // ignored while paused
    EXPECT_EQ(view.RunState, kRunPaused);
    view.OnRunPause();
    EXPECT_EQ(view.RunState, kRunRunning);
    EXPECT_EQ(view.PauseLabel(), "Continue");
    view.OnRunStop();
    EXPECT_EQ(view.RunState, kRunStopRequested);
}

TEST(ForestRunView, ScriptedEventsReachTheStateTheyName) {
    ForestRunView view;
    view.RunState = kRunRunning;
    view.Handle(RunEvent::Continue);  // already running
    EXPECT_EQ(view.RunState, kRunRunning);
    view.Handle(RunEvent::Pause);
    EXPECT_EQ(view.RunState, kRunPaused);
    view.Handle(RunEvent::Pause);  // already paused
    EXPECT_EQ(view.RunState, kRunPaused);
    view.Handle(RunEvent::Stop);  // ignored while paused
    EXPECT_EQ(view.RunState, kRunPaused);
    view.Handle(RunEvent::Continue);
    EXPECT_EQ(view.RunState, kRunRunning);

    // A label left at "Pause" (a run resumed by hand) still pauses.
    ForestRunView other;
    // The first press leaves the label at "Pause" and the run paused. Forcing the state back to
    // running then makes Handle press twice: running with "Continue", then paused.
    other.RunState = kRunRunning;
    other.OnRunPause();
    other.RunState = kRunRunning;
    other.Handle(RunEvent::Pause);
    EXPECT_EQ(other.RunState, kRunPaused);
}

}  // namespace

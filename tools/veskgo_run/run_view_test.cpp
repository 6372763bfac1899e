#include <gtest/gtest.h>

#include "run_view.h"

namespace {

using vesk::host::RunView;
using vesk::platform::RunEvent;

TEST(RunView, CommandsChangeTheRunStateAsTheDesktopDoes) {
    RunView view;
    view.TogglePause();  // no run yet: state 0 ignores it
    EXPECT_EQ(view.RunState(), 0);
    EXPECT_EQ(view.PauseLabel(), "");

    view.PrepareRun();
    EXPECT_EQ(view.Control().runState, 2);
    view.Control().runState = -1;  // what the engine does at entry
    view.Handle(RunEvent::Pause);
    EXPECT_EQ(view.Control().runState, 2);
    EXPECT_EQ(view.PauseLabel(), "Pause");

    // Esc resumes but leaves the label, so the next toggle resumes again.
    view.Escape();
    EXPECT_EQ(view.Control().runState, -1);
    view.TogglePause();
    EXPECT_EQ(view.PauseLabel(), "Continue");
    EXPECT_EQ(view.Control().runState, -1);

    view.Handle(RunEvent::Stop);
    EXPECT_EQ(view.Control().runState, 1);
    view.Command32781();
    EXPECT_EQ(view.Control().runState, -5);
    view.FinishRun();
    EXPECT_EQ(view.RunState(), -5);
}

TEST(RunView, ContinueAfterPauseRunsOn) {
    RunView view;
    view.PrepareRun();
    view.Control().runState = -1;
    view.Handle(RunEvent::Pause);
    view.Handle(RunEvent::Continue);
    EXPECT_EQ(view.Control().runState, -1);
    view.Handle(RunEvent::Continue);  // already running: nothing changes
    EXPECT_EQ(view.Control().runState, -1);
}

TEST(RunView, StopOnlyActsOnARunningOrPausedRun) {
    RunView view;
    view.Stop();
    EXPECT_EQ(view.RunState(), 0);
}

}  // namespace

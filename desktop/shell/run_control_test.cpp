#include "vesk/shell/run_control.h"

#include <gtest/gtest.h>

#include "vesk/platform/recording_canvas.h"

namespace {

using vesk::platform::RunEvent;
using vesk::shell::CPlotterDoc;
using vesk::shell::RunController;

struct Fixture {
    CPlotterDoc doc;
    RunController run{doc};
    vesk::platform::HeadlessView view;
    // What Model_link does at entry.
    void Start() {
        run.PrepareRun(view, *view.GetCanvas());
        run.Control().runState = -1;
        run.Control().runInProgress = 1;
    }
};

TEST(RunController, BeforeAnyRunPauseAndStopDoNothingButEscRuns) {
    Fixture f;
    f.run.TogglePause();
    f.run.Stop();
    f.run.Command32781();
    EXPECT_EQ(f.doc.runState, 0);
    EXPECT_EQ(f.run.PauseLabel(), "");
    f.run.Escape();
    EXPECT_EQ(f.doc.runState, -1);
    EXPECT_EQ(f.run.Control().runState, -1);
    // From -1 the toggle works as during a run.
    f.run.TogglePause();
    EXPECT_EQ(f.doc.runState, 2);
    EXPECT_EQ(f.run.PauseLabel(), "Pause");
}

TEST(RunController, FillsTheBlockAndTakesBackOnlyTheRunState) {
    Fixture f;
    f.doc.runInProgress = 0;
    f.run.PrepareRun(f.view, *f.view.GetCanvas());
    EXPECT_TRUE(f.run.Running());
    EXPECT_EQ(f.run.Control().view, static_cast<void*>(static_cast<vesk::platform::View*>(&f.view)));
    EXPECT_EQ(f.run.Control().canvas, static_cast<void*>(f.view.GetCanvas()));
    EXPECT_EQ(f.run.Control().runState, 2) << "the view stores 2; the engine replaces it at entry";
    EXPECT_EQ(f.doc.runState, 2);
    f.run.Control().runState = -1;
    f.run.Control().runInProgress = 1;
    f.run.FinishRun();
    EXPECT_FALSE(f.run.Running());
    EXPECT_EQ(f.doc.runState, -1);
    EXPECT_EQ(f.doc.runInProgress, 0) << "the in-progress word is not copied back";
}

TEST(RunController, PauseEscAndTheToggleFollowThePauseLabel) {
    Fixture f;
    f.Start();
    f.run.TogglePause();  // pauses
    EXPECT_EQ(f.run.Control().runState, 2);
    EXPECT_EQ(f.run.PauseLabel(), "Pause");
    // Esc lets the run go on and leaves the label (and the check mark).
    f.run.Escape();
    EXPECT_EQ(f.run.Control().runState, -1);
    EXPECT_EQ(f.run.PauseLabel(), "Pause");
    // So the next toggle goes on as well, without pausing.
    f.run.TogglePause();
    EXPECT_EQ(f.run.PauseLabel(), "Continue");
    EXPECT_EQ(f.run.Control().runState, -1);
    f.run.Stop();
    EXPECT_EQ(f.run.Control().runState, 1);
    f.run.Command32781();
    EXPECT_EQ(f.run.Control().runState, -5);
    f.run.FinishRun();
    EXPECT_EQ(f.doc.runState, -5);

    // A new run starts with an empty label, so its first toggle pauses.
    f.Start();
    EXPECT_EQ(f.run.PauseLabel(), "");
    f.run.TogglePause();
    EXPECT_EQ(f.run.Control().runState, 2);
}

TEST(RunController, ScriptedEventsPressTheToggleUntilTheyReachTheirState) {
    Fixture f;
    f.Start();
    f.run.Handle(RunEvent::Continue);  // running already: nothing pressed
    EXPECT_EQ(f.run.PauseLabel(), "");
    f.run.Handle(RunEvent::Pause);
    EXPECT_EQ(f.run.Control().runState, 2);
    f.run.Handle(RunEvent::Pause);  // paused already
    EXPECT_EQ(f.run.PauseLabel(), "Pause");
    f.run.Handle(RunEvent::Continue);
    EXPECT_EQ(f.run.Control().runState, -1);
    f.run.Handle(RunEvent::Pause);  // label "Continue": one press pauses
    EXPECT_EQ(f.run.Control().runState, 2);
    f.run.Handle(RunEvent::Esc);
    f.run.Handle(RunEvent::Pause);  // label "Pause" after Esc: two presses
    EXPECT_EQ(f.run.Control().runState, 2);
    f.run.Handle(RunEvent::Stop);
    EXPECT_EQ(f.run.Control().runState, 1);
}

}  // namespace

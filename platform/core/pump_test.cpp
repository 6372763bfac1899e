/*
 * Checks ScriptedPump's call-numbered delivery and a day loop driven through the installed pump.
 * The RunDays tests install their pump globally and reset it to nullptr afterwards, since the free
 * functions read that pointer on every call.
 */
#include "vesk/platform/pump.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk::platform {
namespace {

// A pump whose delivered events are collected.
class ScriptedPumpTest : public ::testing::Test {
protected:
    std::vector<RunEvent> delivered_;
    ScriptedPump pump_{[this](RunEvent event) { delivered_.push_back(event); }};
};

TEST_F(ScriptedPumpTest, DeliversEachEventOnItsCall) {
    pump_.Schedule(5, RunEvent::Stop);
    pump_.Schedule(3, RunEvent::Pause);

    std::vector<bool> dispatched;
    for (int i = 0; i < 6; ++i) dispatched.push_back(pump_.DispatchOne());

    // Calls 1, 2, 4 and 6 find nothing due; call 3 delivers Pause and call 5 delivers Stop,
    // whatever order they were scheduled in.
    EXPECT_EQ(dispatched, (std::vector<bool>{false, false, true, false, true, false}));
    EXPECT_EQ(delivered_, (std::vector<RunEvent>{RunEvent::Pause, RunEvent::Stop}));
    EXPECT_EQ(pump_.Calls(), 6);
    EXPECT_EQ(pump_.Pending(), 0u);
}

TEST_F(ScriptedPumpTest, EventsDueTogetherGoOutOnePerCallInScheduledOrder) {
    pump_.Schedule(2, RunEvent::Esc);
    pump_.Schedule(2, RunEvent::Command32781);

    EXPECT_FALSE(pump_.DispatchOne());
    EXPECT_TRUE(pump_.DispatchOne());
    EXPECT_EQ(delivered_, std::vector<RunEvent>{RunEvent::Esc});
    // Call 3 is past the due call 2, so the second event still goes out, one per call in the order
    // scheduled.
    EXPECT_TRUE(pump_.DispatchOne());
    EXPECT_EQ(delivered_, (std::vector<RunEvent>{RunEvent::Esc, RunEvent::Command32781}));
}

TEST_F(ScriptedPumpTest, WaitMessageSkipsToTheNextEventUntilTheScriptIsExhausted) {
    pump_.Schedule(10, RunEvent::Continue);

    EXPECT_TRUE(pump_.WaitMessage());
    // The next event is due on call 10, so waiting moves the count from 0 to 9 without delivering
    // anything.
    EXPECT_EQ(pump_.Calls(), 9);
    EXPECT_TRUE(pump_.DispatchOne());
    EXPECT_EQ(pump_.Calls(), 10);
    EXPECT_EQ(delivered_, std::vector<RunEvent>{RunEvent::Continue});

    EXPECT_FALSE(pump_.WaitMessage());
    EXPECT_FALSE(pump_.DispatchOne());
    EXPECT_EQ(pump_.Calls(), 11);
}

// The engine's day loop: one dispatch per day; while paused, wait and
// dispatch until the state changes or nothing more can arrive.
struct DayLoopResult {
    int daysRun = 0;
    bool stopped = false;
};

// Each day dispatches once; a paused loop alternates waiting and dispatching, and a failed wait
// sets stop so both loops end.
DayLoopResult RunDays(int days, bool& paused, bool& stop) {
    DayLoopResult result;
    for (int day = 1; day <= days && !stop; ++day) {
        ++result.daysRun;
        DispatchPendingMessage();
        while (paused && !stop) {
            if (!WaitForMessage()) {
                stop = true;
                break;
            }
            DispatchPendingMessage();
        }
    }
    result.stopped = stop;
    return result;
}

TEST(PumpTest, DayLoopPausesAndResumesThroughTheInstalledPump) {
    bool paused = false;
    bool stop = false;
    ScriptedPump pump([&](RunEvent event) {
        if (event == RunEvent::Pause) paused = true;
        if (event == RunEvent::Continue) paused = false;
        if (event == RunEvent::Stop) stop = true;
    });
    pump.Schedule(2, RunEvent::Pause);
    pump.Schedule(50, RunEvent::Continue);
    InstallPump(&pump);

    const DayLoopResult result = RunDays(5, paused, stop);
    InstallPump(nullptr);

    EXPECT_EQ(result.daysRun, 5);
    EXPECT_FALSE(result.stopped);
    // Day 2 dispatches Pause, the wait jumps the count to 49, call 50 resumes, and days 3 to 5
    // take calls 51 to 53.
    EXPECT_EQ(pump.Calls(), 53);
}

TEST(PumpTest, PausedLoopEndsWhenTheScriptIsExhausted) {
    bool paused = false;
    bool stop = false;
    ScriptedPump pump([&](RunEvent event) { paused = event == RunEvent::Pause; });
    pump.Schedule(3, RunEvent::Pause);
    InstallPump(&pump);

    const DayLoopResult result = RunDays(10, paused, stop);
    InstallPump(nullptr);

    // Day 3 dispatches Pause; the script is then empty, so the wait fails and stop ends the loop
    // after three days.
    EXPECT_EQ(result.daysRun, 3);
    EXPECT_TRUE(result.stopped);
}

TEST(PumpTest, DefaultPumpNeverHasAMessage) {
    InstallPump(nullptr);
    EXPECT_FALSE(DispatchPendingMessage());
    EXPECT_FALSE(WaitForMessage());
    EXPECT_FALSE(CurrentPump().DispatchOne());
}

}  // namespace
}  // namespace vesk::platform

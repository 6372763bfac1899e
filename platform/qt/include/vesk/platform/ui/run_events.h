#pragma once

// Runs seen from the user interface: a program tells when an engine or model
// run starts and ends, and scripted run-control events (pause, continue,
// stop, esc) are delivered by simulated day of that run through the message
// pump the run calls.

#include <functional>
#include <utility>
#include <vector>

#include "vesk/platform/pump.h"

namespace vesk::platform::ui {

class RunListener {
public:
    virtual ~RunListener();
    virtual void RunStarted() = 0;
    virtual void RunFinished() = 0;
};

void AddRunListener(RunListener* listener);
void RemoveRunListener(RunListener* listener);
// A program calls these right before and after its run call.
void NotifyRunStarted();
void NotifyRunFinished();

// Tells the listeners for the lifetime of a run, also when it ends by an
// exception.
class RunScope {
public:
    RunScope() { NotifyRunStarted(); }
    ~RunScope() { NotifyRunFinished(); }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

// Events for the next run, by simulated day. Days are counted by the run's
// calls of "dispatch one message" outside a pause: one at the end of every
// simulated day and, in the desktop engine, one more at the end of each
// year, so day 365 of a run's second year is day 731 here. No day passes
// while a run is paused: the next event comes at once, whatever its day (a
// person at the screen presses Continue while the run waits, not on a day).
class RunEventSchedule : public RunListener {
public:
    using Handler = std::function<void(RunEvent)>;

    RunEventSchedule();
    ~RunEventSchedule() override;
    RunEventSchedule(const RunEventSchedule&) = delete;
    RunEventSchedule& operator=(const RunEventSchedule&) = delete;

    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // Adds an event for the next run (or the one going on).
    void Add(int day, RunEvent event);
    // Events not yet delivered.
    std::size_t Pending() const { return events_.size(); }
    // True while a run is going on.
    bool Active() const { return running_; }
    // The day the run going on has reached.
    int Day() const { return day_; }

    void RunStarted() override;
    // Events the run did not reach are dropped: they belonged to it.
    void RunFinished() override;

    // The pump's two calls. Outside a run nothing is delivered.
    bool DispatchOne();
    bool WaitNext();

    // Events dropped at the end of the last run.
    std::size_t Dropped() const { return dropped_; }

private:
    Handler handler_;
    // In the order of their days (events of one day in the order added).
    std::vector<std::pair<int, RunEvent>> events_;
    bool running_ = false;
    bool paused_ = false;
    int day_ = 0;
    std::size_t dropped_ = 0;
};

// A pump for programs without a window (tests): only scheduled events.
class ScheduledEventPump : public MessagePump {
public:
    explicit ScheduledEventPump(RunEventSchedule& schedule) : schedule_(schedule) {}
    bool DispatchOne() override { return schedule_.DispatchOne(); }
    bool WaitMessage() override { return schedule_.WaitNext(); }

private:
    RunEventSchedule& schedule_;
};

}  // namespace vesk::platform::ui

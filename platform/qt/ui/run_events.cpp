/*
 * Keeps a process-wide list of run listeners and tells each of them when a run starts or finishes.
 * RunEventSchedule registers itself for its own lifetime. It holds day-stamped events in day order
 * and hands at most one to its handler per DispatchOne call as simulated days pass. Whatever
 * remains when the run ends is dropped.
 */
#include "vesk/platform/ui/run_events.h"

#include <algorithm>
#include <cstdio>

namespace vesk::platform::ui {

namespace {

std::vector<RunListener*>& Listeners() {
    static std::vector<RunListener*> listeners;
    return listeners;
}

}  // namespace

RunListener::~RunListener() = default;

void AddRunListener(RunListener* listener) {
    auto& list = Listeners();
    // A listener added twice is kept once.
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void RemoveRunListener(RunListener* listener) {
    auto& list = Listeners();
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void NotifyRunStarted() {
    // The loop runs over a copy, so a listener that adds or removes listeners from its callback
    // does not disturb it.
    const auto list = Listeners();
    for (RunListener* l : list) l->RunStarted();
}

void NotifyRunFinished() {
    const auto list = Listeners();
    for (RunListener* l : list) l->RunFinished();
}

RunEventSchedule::RunEventSchedule() { AddRunListener(this); }

RunEventSchedule::~RunEventSchedule() { RemoveRunListener(this); }

void RunEventSchedule::Add(int day, RunEvent event) {
    // upper_bound places a new event after those of the same day, so same-day events keep the
    // order they were added in.
    const auto at = std::upper_bound(events_.begin(), events_.end(), day,
                                     [](int d, const std::pair<int, RunEvent>& e) { return d < e.first; });
    events_.insert(at, {day, event});
}

void RunEventSchedule::RunStarted() {
    running_ = true;
    paused_ = false;
    day_ = 0;
}

void RunEventSchedule::RunFinished() {
    if (!running_) return;
    running_ = false;
    dropped_ = events_.size();
    if (dropped_ != 0) {
        std::fprintf(stderr, "%zu run event(s) came after the end of the run and were dropped\n", dropped_);
    }
    events_.clear();
}

bool RunEventSchedule::DispatchOne() {
    if (!running_) return false;
    // A pause freezes the day count, and while paused the next event is handed out whatever its
    // day. Example: with one event at day 3, the first two calls return false and the third
    // dispatches it.
    if (!paused_) ++day_;
    if (events_.empty() || (!paused_ && events_.front().first > day_)) return false;
    const RunEvent event = events_.front().second;
    events_.erase(events_.begin());
    paused_ = event == RunEvent::Pause;
    if (handler_) handler_(event);
    return true;
}

bool RunEventSchedule::WaitNext() { return running_ && !events_.empty(); }

}  // namespace vesk::platform::ui

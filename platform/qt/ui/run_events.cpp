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
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}

void RemoveRunListener(RunListener* listener) {
    auto& list = Listeners();
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

void NotifyRunStarted() {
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
    if (active_) {
        active_->Schedule(day, event);
    } else {
        waiting_.emplace_back(day, event);
    }
}

std::size_t RunEventSchedule::Pending() const { return active_ ? active_->Pending() : waiting_.size(); }

void RunEventSchedule::RunStarted() {
    active_ = std::make_unique<ScriptedPump>([this](RunEvent event) {
        if (handler_) handler_(event);
    });
    for (const auto& [day, event] : waiting_) active_->Schedule(day, event);
    waiting_.clear();
}

void RunEventSchedule::RunFinished() {
    if (!active_) return;
    dropped_ = active_->Pending();
    if (dropped_ != 0) {
        std::fprintf(stderr, "%zu run event(s) came after the end of the run and were dropped\n", dropped_);
    }
    active_.reset();
}

bool RunEventSchedule::DispatchOne() { return active_ && active_->DispatchOne(); }

bool RunEventSchedule::WaitNext() { return active_ && active_->WaitMessage(); }

}  // namespace vesk::platform::ui

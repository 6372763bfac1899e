/*
 * Routes message dispatch and waiting through one process-wide pump pointer, and falls back to a
 * pump with nothing pending when none is installed. The free functions look up the current pump on
 * every call, so installing another takes effect at once. ScriptedPump replays events keyed by
 * dispatch-call number and can fast-forward that count to the next due event.
 */
#include "vesk/platform/pump.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace vesk::platform {

namespace {

// A program without a window: nothing is ever pending.
class NullPump : public MessagePump {
public:
    bool DispatchOne() override { return false; }
    bool WaitMessage() override { return false; }
};

std::atomic<MessagePump*> gPump{nullptr};

}  // namespace

MessagePump::~MessagePump() = default;

// Stores the pointer without owning it, so a pump must stay alive while installed and callers
// install nullptr before it goes away.
void InstallPump(MessagePump* pump) { gPump.store(pump); }

MessagePump& CurrentPump() {
    static NullPump nullPump;
    MessagePump* pump = gPump.load();
    return pump != nullptr ? *pump : nullPump;
}

bool DispatchPendingMessage() { return CurrentPump().DispatchOne(); }

bool WaitForMessage() { return CurrentPump().WaitMessage(); }

ScriptedPump::ScriptedPump(std::function<void(RunEvent)> handler) : handler_(std::move(handler)) {}

void ScriptedPump::Schedule(int dispatchCall, RunEvent event) { script_.emplace(dispatchCall, event); }

bool ScriptedPump::DispatchOne() {
    ++calls_;
    // The counter rises even on a miss, so an event scheduled for call 3 goes out on the third
    // DispatchOne.
    if (script_.empty() || script_.begin()->first > calls_) return false;
    const RunEvent event = script_.begin()->second;
    // Removed before the handler runs, which may schedule more.
    script_.erase(script_.begin());
    if (handler_) handler_(event);
    return true;
}

bool ScriptedPump::WaitMessage() {
    if (script_.empty()) return false;
    // Leaves the count one short of the next due call so the following DispatchOne delivers it;
    // max keeps an overdue event from moving the count backwards.
    calls_ = std::max(calls_, script_.begin()->first - 1);
    return true;
}

}  // namespace vesk::platform

#pragma once

#include <functional>
#include <map>

namespace vesk::platform {

class MessagePump {
public:
    virtual ~MessagePump();
    // Dispatches at most one pending message; true if one was dispatched.
    virtual bool DispatchOne() = 0;
    // Blocks until a message is pending; false if none can ever arrive.
    virtual bool WaitMessage() = 0;
};

// nullptr restores the default pump, which never has a message.
void InstallPump(MessagePump* pump);
MessagePump& CurrentPump();

bool DispatchPendingMessage();
bool WaitForMessage();

// What a user can do to a running simulation. Pause and Continue are one
// toggling command on the desktop; scripts name the intent.
enum class RunEvent { Pause, Continue, Stop, Esc, Command32781 };

// Headless pump delivering scripted events to a handler.
class ScriptedPump : public MessagePump {
public:
    explicit ScriptedPump(std::function<void(RunEvent)> handler);

    // Delivers `event` on the dispatchCall-th DispatchOne (1-based, counting
    // every call). Events due on the same call, or on a call already past,
    // go out one per call, in the order scheduled.
    void Schedule(int dispatchCall, RunEvent event);

    bool DispatchOne() override;
    // True while an event remains; moves the call counter so that the next
    // DispatchOne delivers it.
    bool WaitMessage() override;

    int Calls() const { return calls_; }
    std::size_t Pending() const { return script_.size(); }

private:
    std::function<void(RunEvent)> handler_;
    std::multimap<int, RunEvent> script_;
    int calls_ = 0;
};

}  // namespace vesk::platform

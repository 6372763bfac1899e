#pragma once

// Qt's drawing and event code can hand control back with the upper halves
// of the processor's vector registers still marked in use (a routine built
// for wider vectors that returns without clearing them). Until they are
// cleared, the plain SSE arithmetic the engine runs afterwards pays for
// them on every instruction: the soil heat sweeps of a field-year ran four
// times slower between days of the screen monitor's drawing than in the
// headless run. Every way from Qt's code back to the engine clears them.

namespace vesk::platform {

// Clears the upper halves of the vector registers, on a processor that has
// them; elsewhere does nothing.
void ClearUpperVectorState();

// Clears them when it goes out of scope, whichever way the scope is left.
class UpperVectorStateGuard {
public:
    UpperVectorStateGuard() = default;
    UpperVectorStateGuard(const UpperVectorStateGuard&) = delete;
    UpperVectorStateGuard& operator=(const UpperVectorStateGuard&) = delete;
    ~UpperVectorStateGuard() { ClearUpperVectorState(); }
};

}  // namespace vesk::platform

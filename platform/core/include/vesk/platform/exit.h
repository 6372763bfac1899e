#pragma once

#include <exception>
#include <functional>
#include <string_view>

#include "vesk/platform/messages.h"

namespace vesk::platform {

// A fatal error must never look like success to whoever ran the program.
constexpr int kFatalExitStatus = 1;

using ExitHandler = std::function<void(int status)>;

// Calls the installed handler; if there is none or it returns, flushes stdio
// and ends the process with `status`.
[[noreturn]] void ExitProcess(int status);

// Shows `text` with an OK button, then ExitProcess(kFatalExitStatus).
[[noreturn]] void FatalExit(std::string_view text, std::string_view caption = {});

// Returns the previous handler. An empty handler means none.
ExitHandler SetExitHandler(ExitHandler handler);

// Thrown by ThrowingExitHandler so that tests can run fatal paths in-process.
struct ExitRequested : std::exception {
    explicit ExitRequested(int exitStatus = 0) : status(exitStatus) {}
    const char* what() const noexcept override;

    int status;
};

void ThrowingExitHandler(int status);

// Installs an exit handler for a scope and puts the previous one back.
class ScopedExitHandler {
public:
    explicit ScopedExitHandler(ExitHandler handler);
    ~ScopedExitHandler();
    ScopedExitHandler(const ScopedExitHandler&) = delete;
    ScopedExitHandler& operator=(const ScopedExitHandler&) = delete;

private:
    ExitHandler previous_;
};

}  // namespace vesk::platform

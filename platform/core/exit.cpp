/*
 * Sends every process exit through one replaceable handler kept under a mutex. ExitProcess copies
 * the handler under the lock and calls it outside the lock. A handler that throws, like
 * ThrowingExitHandler, keeps the process alive. A handler that returns falls through to flushing
 * and std::exit. ScopedExitHandler swaps a handler in and puts the previous one back when it is
 * destroyed.
 */
#include "vesk/platform/exit.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace vesk::platform {

namespace {

std::mutex gExitMutex;
ExitHandler gExitHandler;

}  // namespace

void ExitProcess(int status) {
    ExitHandler handler;
    {
        std::lock_guard lock(gExitMutex);
        // The copy lets the handler run unlocked, so a handler that calls SetExitHandler does not
        // deadlock.
        handler = gExitHandler;
    }
    if (handler) handler(status);
    std::fflush(nullptr);
    std::exit(status);
}

void FatalExit(std::string_view text, std::string_view caption) {
    MessageBox(text, caption, kMbOk);
    ExitProcess(kFatalExitStatus);
}

ExitHandler SetExitHandler(ExitHandler handler) {
    std::lock_guard lock(gExitMutex);
    return std::exchange(gExitHandler, std::move(handler));
}

const char* ExitRequested::what() const noexcept { return "process exit requested"; }

void ThrowingExitHandler(int status) { throw ExitRequested(status); }

ScopedExitHandler::ScopedExitHandler(ExitHandler handler)
    : previous_(SetExitHandler(std::move(handler))) {}

ScopedExitHandler::~ScopedExitHandler() { SetExitHandler(std::move(previous_)); }

}  // namespace vesk::platform

/*
 * Keeps a shared pseudo-random state and a replaceable clock. Rand advances a 32-bit linear
 * congruential state atomically and returns bits 16 to 30, so results span 0 to 32767; Time asks
 * an injected source if one is set, otherwise the system clock.
 */
#include "vesk/platform/rand_time.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace vesk::platform {

namespace {

std::atomic<std::uint32_t> gRandState{1};

std::mutex gTimeMutex;
std::function<std::time_t()> gTimeSource;

std::uint32_t NextState(std::uint32_t state) { return state * 214013u + 2531011u; }

}  // namespace

void SeedRand(unsigned seed) { gRandState.store(static_cast<std::uint32_t>(seed)); }

int Rand() {
    std::uint32_t state = gRandState.load();
    std::uint32_t next = NextState(state);
    while (!gRandState.compare_exchange_weak(state, next)) next = NextState(state);
    return static_cast<int>((next >> 16) & 0x7FFFu);
}

std::time_t Time() {
    std::function<std::time_t()> source;
    {
        std::lock_guard lock(gTimeMutex);
        source = gTimeSource;
    }
    // The source is copied under the lock and called after the lock is released.
    return source ? source() : std::time(nullptr);
}

void SetTimeSource(std::function<std::time_t()> source) {
    std::lock_guard lock(gTimeMutex);
    gTimeSource = std::move(source);
}

}  // namespace vesk::platform

#pragma once

#include <ctime>
#include <functional>

namespace vesk::platform {

constexpr int kRandMax = 32767;

// The 15-bit linear congruential generator the system's sampled values were
// designed against: state = state * 214013 + 2531011, result bits 16..30.
// One state per process, 1 until seeded.
void SeedRand(unsigned seed);
int Rand();

// Current time, or the injected source's value. An empty function restores
// the real clock.
std::time_t Time();
void SetTimeSource(std::function<std::time_t()> source);

}  // namespace vesk::platform

#include "vesk/platform/cores.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace vesk::platform {

int UsableCores() {
    // The set grows until it holds every CPU the kernel knows: a machine
    // of more CPUs than a cpu_set_t holds refuses the smaller one (EINVAL).
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        const std::size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const int got = ::sched_getaffinity(0, size, set);
        const int error = errno;
        const int count = got == 0 ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (got == 0 && count > 0) return count;
        if (got != 0 && error == EINVAL) continue;
        break;
    }
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (online > 0) return static_cast<int>(online);
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

}  // namespace vesk::platform

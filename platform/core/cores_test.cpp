#include "vesk/platform/cores.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace vesk::platform {
namespace {

// The CPUs this process may run on now.
std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
    return cpus;
}

// UsableCores() in a child process whose affinity is narrowed to the
// first `count` allowed CPUs; -1 when the affinity could not be set.
int CoresUnder(const std::vector<int>& allowed, std::size_t count) {
    const pid_t child = ::fork();
    if (child == 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        for (std::size_t k = 0; k < count; ++k) CPU_SET(allowed[k], &set);
        if (::sched_setaffinity(0, sizeof set, &set) != 0) ::_exit(255);
        ::_exit(UsableCores());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255) {
        return -1;
    }
    return WEXITSTATUS(status);
}

TEST(UsableCores, CountsTheCoresTheProcessMayRunOnNotTheMachines) {
    const std::vector<int> allowed = AllowedCpus();
    ASSERT_FALSE(allowed.empty());
    EXPECT_EQ(UsableCores(), static_cast<int>(allowed.size()));
    // One core, two, and all but one: each as many as the affinity holds.
    for (const std::size_t count : {std::size_t{1}, std::size_t{2}, allowed.size() - 1}) {
        if (count < 1 || count > allowed.size() || count > 254) continue;
        EXPECT_EQ(CoresUnder(allowed, count), static_cast<int>(count)) << count << " of " << allowed.size();
    }
}

}  // namespace
}  // namespace vesk::platform

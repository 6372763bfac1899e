#pragma once

namespace vesk::platform {

// The cores this process may run on (its CPU affinity, as nproc counts
// them), at least 1. A program started under taskset, or in a container
// given some of the machine's cores, runs no more workers than it has
// cores: more would only take turns on them.
int UsableCores();

}  // namespace vesk::platform

// Which build of the profile's hourly nitrogen kernel runs.

#include "profile_nitrogen_hours.h"

#include <atomic>

namespace vesk {

namespace {

// The chosen path, shared by every thread; loads and stores are relaxed because only this value is
// exchanged and no other data is ordered by it. It starts at kBest until SetProfileNitrogenPath
// changes it.
std::atomic<ProfileNitrogenPath> gPath{ProfileNitrogenPath::kBest};

}  // namespace

bool ProcessorRuns(NitrogenIsa isa) {
    // Fills in the feature data that __builtin_cpu_supports reads, which matters when this runs
    // before static constructors have finished.
    __builtin_cpu_init();
    switch (isa) {
        case NitrogenIsa::kPortable: return true;
        case NitrogenIsa::kAvx2: return __builtin_cpu_supports("avx2");
        case NitrogenIsa::kAvx512: return __builtin_cpu_supports("avx512f");
    }
    return false;
}

NitrogenIsa BestNitrogenIsa() {
    // Probed once, on the first call; AVX-512 is tested before AVX2 so the widest vectors win.
    static const NitrogenIsa best = [] {
        if (ProcessorRuns(NitrogenIsa::kAvx512)) return NitrogenIsa::kAvx512;
        if (ProcessorRuns(NitrogenIsa::kAvx2)) return NitrogenIsa::kAvx2;
        return NitrogenIsa::kPortable;
    }();
    return best;
}

ProfileNitrogenKernel ProfileNitrogenKernelFor(NitrogenIsa isa) {
    switch (isa) {
        case NitrogenIsa::kAvx512: return nitrogen_kernels::RunAvx512;
        case NitrogenIsa::kAvx2: return nitrogen_kernels::RunAvx2;
        case NitrogenIsa::kPortable: break;
    }
    // kPortable and any value outside the enum get the portable build.
    return nitrogen_kernels::RunPortable;
}

void SetProfileNitrogenPath(ProfileNitrogenPath path) { gPath.store(path, std::memory_order_relaxed); }

ProfileNitrogenPath CurrentProfileNitrogenPath() { return gPath.load(std::memory_order_relaxed); }

}  // namespace vesk

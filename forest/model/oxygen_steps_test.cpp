#include "oxygen_steps.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using vesk::forest::kOxygenSlots;
using vesk::forest::OxygenKernel;

struct Profile {
    alignas(64) std::array<double, kOxygenSlots> level{};
    alignas(64) std::array<double, kOxygenSlots> next{};
    alignas(64) std::array<double, kOxygenSlots> coefficient{};
    alignas(64) std::array<double, kOxygenSlots> use{};
};

// A profile of n layers whose levels, coefficients and use span what the
// soils give and beyond: layers that run dry (held at 0), coefficients up
// to the explicit limit and past it (held at 0.208), and a NaN layer. A
// gentle profile (stable steps, little use) stays inside [0, 0.208] in
// every step, so no clamp applies.
Profile RandomProfile(int n, std::mt19937_64& random, bool withNaN, bool gentle) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    Profile p;
    p.level[0] = p.next[0] = 0.208;
    for (int l = 1; l <= n; ++l) {
        if (gentle) {
            p.level[l] = 0.05 + 0.15 * unit(random);
            p.coefficient[l] = 0.25 * unit(random);
            p.use[l] = 1e-7 * unit(random);
            continue;
        }
        p.level[l] = 0.208 * unit(random);
        p.coefficient[l] = 0.6 * unit(random);
        p.use[l] = unit(random) < 0.3 ? 0.05 * unit(random) : 1e-4 * unit(random);
    }
    if (!gentle && n >= 3 && unit(random) < 0.5) p.level[n / 2] = -0.0;
    if (withNaN) p.level[1 + n / 3] = std::nan("");
    p.level[n + 1] = p.level[n];
    return p;
}

TEST(OxygenSteps, EveryVectorFormGivesThePlainLoopsBits) {
    std::mt19937_64 random(52);
    int compared = 0;
    // Every depth to 33, where the wide forms place the bottom layer in each
    // register of their own form in turn, and deeper samples to the limit.
    std::vector<int> depths;
    for (int n = 1; n <= 33; ++n) depths.push_back(n);
    for (int n : {40, 47, 48, 49, 64, 97, 99}) depths.push_back(n);
    for (int n : depths) {
        for (int trial = 0; trial < 7; ++trial) {
            const Profile start = RandomProfile(n, random, trial == 5, trial == 1 || trial == 2);
            const int steps = trial == 0 ? 1 : 1 + static_cast<int>(random() % 700);
            Profile plain = start;
            ASSERT_TRUE(vesk::forest::OxygenSubStepsWith(OxygenKernel::Plain, plain.level.data(), plain.next.data(),
                                                         plain.coefficient.data(), plain.use.data(), n, steps));
            for (OxygenKernel kernel : {OxygenKernel::Sse2, OxygenKernel::Avx2, OxygenKernel::Avx512}) {
                Profile wide = start;
                if (!vesk::forest::OxygenSubStepsWith(kernel, wide.level.data(), wide.next.data(),
                                                      wide.coefficient.data(), wide.use.data(), n, steps)) {
                    continue;  // not on this processor, or too deep for the form
                }
                ++compared;
                for (int l = 1; l <= n; ++l) {
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(wide.level[l]), std::bit_cast<std::uint64_t>(plain.level[l]))
                        << "form " << static_cast<int>(kernel) << ", " << n << " layers, " << steps
                        << " steps, layer " << l;
                }
            }
            Profile chosen = start;
            vesk::forest::OxygenSubSteps(chosen.level.data(), chosen.next.data(), chosen.coefficient.data(),
                                         chosen.use.data(), n, steps);
            for (int l = 1; l <= n; ++l) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(chosen.level[l]), std::bit_cast<std::uint64_t>(plain.level[l]));
            }
        }
    }
    EXPECT_GT(compared, 0);
}

TEST(OxygenSteps, TheAirFeedsAnEmptyProfileAndTheBottomIsClosed) {
    // One step with c = 0.25 from nothing: the top layer takes a quarter of
    // the air's level; a closed bottom loses nothing downward.
    Profile p;
    p.level[0] = p.next[0] = 0.208;
    for (int l = 1; l <= 3; ++l) p.coefficient[l] = 0.25;
    vesk::forest::OxygenSubSteps(p.level.data(), p.next.data(), p.coefficient.data(), p.use.data(), 3, 1);
    EXPECT_EQ(p.level[1], 0.052);
    EXPECT_EQ(p.level[2], 0.0);
    EXPECT_EQ(p.level[3], 0.0);
    p.level = {};
    p.level[0] = 0.208;
    p.level[3] = 0.1;
    vesk::forest::OxygenSubSteps(p.level.data(), p.next.data(), p.coefficient.data(), p.use.data(), 3, 1);
    EXPECT_EQ(p.level[3], 0.1 + 0.25 * (0.1 - 0.2 + 0.0));
    EXPECT_EQ(p.level[2], 0.025);
}

}  // namespace

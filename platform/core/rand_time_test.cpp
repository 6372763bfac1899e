/*
 * Pins Rand's output sequence, seeding and range, and checks that Time follows an injected source
 * until an empty one restores the system clock.
 */
#include "vesk/platform/rand_time.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vesk::platform {
namespace {

std::vector<int> Draw(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(Rand());
    return values;
}

TEST(RandTest, ReproducesTheClassicSequence) {
    SeedRand(1);
    // Seed 1 gives 1 * 214013 + 2531011 = 2745024, and 2745024 >> 16 = 41.
    EXPECT_EQ(Draw(6), (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724}));
}

TEST(RandTest, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    SeedRand(2024);
    const std::vector<int> first = Draw(20);
    SeedRand(2024);
    EXPECT_EQ(Draw(20), first);
    SeedRand(2025);
    EXPECT_NE(Draw(20), first);
}

TEST(RandTest, CoversTheWholeFifteenBitRange) {
    SeedRand(12345);
    // Draws enough values that both ends of the 15-bit range are expected to appear.
    const std::vector<int> values = Draw(200000);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    EXPECT_EQ(*low, 0);
    EXPECT_EQ(*high, kRandMax);
}

TEST(RandTest, LargeSeedsWrapLikeThirtyTwoBitState) {
    // state 0xFFFFFFFF: (0xFFFFFFFF * 214013 + 2531011) mod 2^32 = 2316998, >> 16 = 35
    SeedRand(0xFFFFFFFFu);
    EXPECT_EQ(Rand(), 35);
}

TEST(TimeTest, InjectedSourceReplacesTheClockUntilCleared) {
    std::time_t now = 1'000'000;
    SetTimeSource([&] { return now; });
    EXPECT_EQ(Time(), 1'000'000);
    now = 1'000'060;
    EXPECT_EQ(Time(), 1'000'060);

    // An empty function clears the source, so Time must fall between two real-clock readings.
    SetTimeSource({});
    const std::time_t before = std::time(nullptr);
    const std::time_t real = Time();
    const std::time_t after = std::time(nullptr);
    EXPECT_LE(before, real);
    EXPECT_LE(real, after);
}

}  // namespace
}  // namespace vesk::platform

// The regional drivers' texture classes and sampling ranges against the
// hand values of their bounds.
#include "regional_runs.h"

#include <gtest/gtest.h>

namespace vesk::forest::shell {
namespace {

TEST(RegionalRuns, TextureClassesFromClayFollowTheBoundsAsSinglePrecisionMeetsThem) {
    const struct {
        float clay;
        bool organic;
        int expected;
    } cases[] = {
        {0.03f, false, 1},  {0.031f, false, 2}, {0.06f, false, 2}, {0.09f, false, 4},  {0.14f, false, 5},
        {0.19f, false, 5},  {0.27f, false, 7},  {0.41f, false, 8}, {0.43f, false, 10}, {0.48f, false, 10},
        {0.49f, false, 11}, {0.9f, false, 11},  {0.2f, true, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(TextureClassFromClay(c.clay, c.organic), c.expected) << c.clay;
}

TEST(RegionalRuns, SamplingRangesKeepTheSocStockAndBoundClayAtEightTenths) {
    // SOC 1.0 and clay 0.6: SOC 0.5 .. 1.5 (a stock has no fraction's
    // bound), clay 0.3 .. 0.8 in steps of 0.5 / 7, pH 0.8 p .. 1.2 p.
    const SamplingRanges r = PolygonSamplingRanges(1.0f, 0.6f, 5.0f);
    EXPECT_FLOAT_EQ(r.soc.front(), 0.5f);
    EXPECT_FLOAT_EQ(r.soc.back(), 1.5f);
    EXPECT_FLOAT_EQ(r.clay.front(), 0.3f);
    EXPECT_FLOAT_EQ(r.clay[1], 0.3f + 0.5f / 7.0f);
    EXPECT_FLOAT_EQ(r.clay.back(), 0.8f);
    EXPECT_FLOAT_EQ(r.ph.front(), 4.0f);
    EXPECT_FLOAT_EQ(r.ph.back(), 6.0f);
    // A stock of 40000 kg C/ha samples 20000 .. 60000.
    EXPECT_FLOAT_EQ(PolygonSamplingRanges(40000.0f, 0.2f, 5.0f).soc.back(), 60000.0f);
}

}  // namespace
}  // namespace vesk::forest::shell

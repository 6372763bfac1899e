#include "vesk/siteinput/site_limits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk::siteinput {
namespace {

TEST(SiteLimits, NamesTheValueByWhatLabelOrKey) {
    EXPECT_EQ(LimitProblem("SoilPH", 6.5), "");
    EXPECT_EQ(LimitProblem("SoilPH", 15), "the soil pH 15 is outside 1 to 14");
    EXPECT_EQ(LimitProblem("SoilPH", 15, SiteLayout::kLabelled), "the value of \"--pH\" 15 is outside 1 to 14");
    EXPECT_EQ(LimitProblem("SoilPH", 15, SiteLayout::kKeyed), "the value of \"Soil_pH\" 15 is outside 1 to 14");
    EXPECT_NE(LimitProblem("Crop.rootFraction", 99999999), "");
    EXPECT_NE(LimitProblem("Latitude", std::nan("")), "");
    EXPECT_NE(LimitProblem("NoSuchValue", 1), "");
}

}  // namespace
}  // namespace vesk::siteinput

#include <gtest/gtest.h>
#include "vesk/regional/regional_run.h"
TEST(RegionalRun, Placeholder) { EXPECT_EQ(vesk::regional::VariantRangesOf(0, 0).Count(), 4); }

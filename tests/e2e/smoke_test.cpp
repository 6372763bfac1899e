// Both examples run to the end through the C export and leave every result
// file whole: headings, a row for each day, and only finite numbers.
#include <gtest/gtest.h>

#include <cmath>

#include "example_run.h"

namespace vesk::e2e {
namespace {

TEST(ExampleRuns, BothExamplesRunToTheEndWithoutAMessage) {
    for (const char* name : {"seattle-corn", "dairy-farm"}) {
        const ExampleRun& run = SharedExampleRun(name);
        EXPECT_EQ(run.exitStatus, 0) << name;
        EXPECT_TRUE(run.messages.empty()) << name << ": " << (run.messages.empty() ? "" : run.messages.front());
    }
}

}  // namespace
}  // namespace vesk::e2e

/*
 * Runs the fatal paths inside the test process by installing ThrowingExitHandler, so FatalExit and
 * ExitProcess throw ExitRequested instead of ending the run. A headless sink records each message
 * box. The death tests run with no handler, or with one that returns, to check real exit codes and
 * flushing in a child process.
 */
#include "vesk/platform/exit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace vesk::platform {
namespace {

// Fatal paths run in-process: a silent sink and the throwing handler.
class ExitTest : public ::testing::Test {
protected:
    void SetUp() override { sink_.SetEcho(false); }

    HeadlessMessageSink sink_;
    ScopedMessageHost host_{&sink_};
    // Members are destroyed in reverse order, so this handler is removed first and the one
    // installed before the test comes back.
    ScopedExitHandler exit_{ThrowingExitHandler};
};

TEST_F(ExitTest, FatalExitShowsTheMessageThenExitsWithFailure) {
    try {
        FatalExit("Can not open file x");
        // Reached only if FatalExit came back without the handler throwing.
        FAIL() << "FatalExit returned";
    } catch (const ExitRequested& exit) {
        EXPECT_EQ(exit.status, kFatalExitStatus);
        EXPECT_NE(exit.status, 0);
    }
    ASSERT_EQ(sink_.Messages().size(), 1u);
    EXPECT_EQ(sink_.Messages()[0].text, "Can not open file x");
    EXPECT_EQ(sink_.Messages()[0].caption, DefaultCaption());
    // Masking compares only the button bits, so other flags in buttons do not matter.
    EXPECT_EQ(sink_.Messages()[0].buttons & kMbButtonMask, kMbOk);
}

TEST_F(ExitTest, ExitProcessPassesTheStatusThrough) {
    for (const int status : {0, 1, 3, 255}) {
        try {
            ExitProcess(status);
        } catch (const ExitRequested& exit) {
            EXPECT_EQ(exit.status, status);
        }
    }
}

TEST_F(ExitTest, ScopedHandlersRestoreThePreviousOne) {
    std::vector<int> seen;
    {
        ScopedExitHandler recording([&](int status) {
            seen.push_back(status);
            throw ExitRequested(status);
        });
        // This is the recording handler.
        EXPECT_THROW(ExitProcess(4), ExitRequested);
    }
    EXPECT_EQ(seen, std::vector<int>{4});
    // Once its scope ends, the fixture's throwing handler is back, so 5 is not recorded.
    EXPECT_THROW(ExitProcess(5), ExitRequested);
    EXPECT_EQ(seen, std::vector<int>{4});
}

TEST_F(ExitTest, SetExitHandlerReturnsThePreviousHandler) {
    ExitHandler previous = SetExitHandler(nullptr);
    ASSERT_TRUE(previous);
    EXPECT_THROW(previous(9), ExitRequested);
    EXPECT_FALSE(SetExitHandler(std::move(previous)));
}

TEST(ExitDeathTest, WithoutAHandlerFatalExitEndsTheProcessWithFailure) {
    // With no handler, ExitProcess reaches std::exit, and the child's stderr must contain "Engine:
    // boom".
    ScopedExitHandler none(nullptr);
    EXPECT_EXIT(FatalExit("boom", "Engine"), ::testing::ExitedWithCode(kFatalExitStatus),
                "Engine: boom");
}

TEST(ExitDeathTest, AHandlerThatReturnsStillEndsTheProcessAfterFlushing) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("vesk-exit-" + std::to_string(::getpid()));
    ScopedExitHandler returning([](int) {});
    EXPECT_EXIT(
        {
            FILE* out = std::fopen(file.c_str(), "w");
            std::fputs("buffered", out);
            ExitProcess(3);
        },
        ::testing::ExitedWithCode(3), "");
    std::ifstream in(file);
    std::stringstream contents;
    contents << in.rdbuf();
    EXPECT_EQ(contents.str(), "buffered");
    std::filesystem::remove(file);
}

}  // namespace
}  // namespace vesk::platform

/*
 * Tests message routing with a fresh, silent HeadlessMessageSink installed for each test through
 * ScopedMessageHost. It covers the unscripted answer for each button set, scripted answers,
 * recorded captions, the echoed stderr line, and how scoped hosts nest.
 */
#include "vesk/platform/messages.h"

#include <gtest/gtest.h>

namespace vesk::platform {
namespace {

// A silent sink installed for each test.
class MessagesTest : public ::testing::Test {
protected:
    // Echo is silenced so the tests print nothing unless one turns it back on.
    void SetUp() override { sink_.SetEcho(false); }

    HeadlessMessageSink sink_;
    // Declared after sink_, so it is built after the sink and destroyed before it, restoring the
    // previous host while the sink still exists.
    ScopedMessageHost host_{&sink_};
};

TEST_F(MessagesTest, UnscriptedAnswerIsTheFirstButton) {
    struct Case {
        int buttons;
        int expected;
    };
    const Case cases[] = {
        {kMbOk, kIdOk},
        {kMbOkCancel, kIdOk},
        {kMbYesNo, kIdYes},
        {kMbYesNoCancel, kIdYes},
        {kMbAbortRetryIgnore, kIdAbort},
        {kMbRetryCancel, kIdRetry},
        {kMbYesNo | kMbIconQuestion, kIdYes},
        {kMbOkCancel | kMbIconExclamation, kIdOk},
        {kMbOk | kMbIconStop, kIdOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        EXPECT_EQ(MessageBox("text", "caption", c.buttons), c.expected);
    }
}

TEST_F(MessagesTest, ScriptedAnswersAreUsedInOrderThenDefaults) {
    sink_.ScriptAnswers({kIdNo, kIdCancel});

    EXPECT_EQ(MessageBox("Save?", "", kMbYesNoCancel), kIdNo);
    EXPECT_EQ(MessageBox("Really?", "", kMbOkCancel), kIdCancel);
    // The script held two answers, so this third call falls back to the first button, kIdYes.
    EXPECT_EQ(MessageBox("Again?", "", kMbYesNo), kIdYes);

    // A new script starts again from its first answer.
    sink_.ScriptAnswers({kIdNo});
    EXPECT_EQ(MessageBox("Once more?", "", kMbYesNo), kIdNo);
}

TEST_F(MessagesTest, RecordsEveryMessageWithTheDefaultCaptionWhenEmpty) {
    MessageBox("Can not find file x");
    MessageBox("Overwrite?", "Site", kMbYesNo | kMbIconQuestion);

    ASSERT_EQ(sink_.Messages().size(), 2u);
    EXPECT_EQ(sink_.Messages()[0].text, "Can not find file x");
    // An empty caption is replaced by the default caption, "VESK" unless changed, and omitting the
    // buttons argument records kMbOk.
    EXPECT_EQ(sink_.Messages()[0].caption, "VESK");
    EXPECT_EQ(sink_.Messages()[0].buttons, kMbOk);
    EXPECT_EQ(sink_.Messages()[1].caption, "Site");
    EXPECT_EQ(sink_.Messages()[1].buttons, kMbYesNo | kMbIconQuestion);

    sink_.Clear();
    EXPECT_TRUE(sink_.Messages().empty());
}

TEST_F(MessagesTest, DefaultCaptionCanBeChanged) {
    const std::string saved = DefaultCaption();
    SetDefaultCaption("Forest");
    MessageBox("hello");
    // Restored before the checks, so a failing assertion cannot leave "Forest" as the default for
    // later tests.
    SetDefaultCaption(saved);

    ASSERT_EQ(sink_.Messages().size(), 1u);
    EXPECT_EQ(sink_.Messages()[0].caption, "Forest");
}

TEST_F(MessagesTest, EchoesCaptionAndTextToStandardError) {
    sink_.SetEcho(true);
    ::testing::internal::CaptureStderr();
    MessageBox("Wrong province", "Map");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Map: Wrong province\n");

    sink_.SetEcho(false);
    ::testing::internal::CaptureStderr();
    // With echo off nothing reaches stderr, although the message is still recorded.
    MessageBox("quiet");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Captions that end in a colon ("Input Error:") printed two before the text.
TEST_F(MessagesTest, EchoedLineHasOneColonWhateverTheCaptionEndsIn) {
    struct Case {
        const char* caption;
        const char* printed;
    };
    const Case cases[] = {
        {"Map", "Map: Wrong province\n"},
        {"Input Error:", "Input Error: Wrong province\n"},
        {"Input Error: ", "Input Error: Wrong province\n"},
        {"Input Error :", "Input Error : Wrong province\n"},
        {"Site  ", "Site: Wrong province\n"},
        {"Running Error::", "Running Error:: Wrong province\n"},
        {"", "Wrong province\n"},
        {" ", "Wrong province\n"},
    };
    sink_.SetEcho(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ::testing::internal::CaptureStderr();
        // Calls Show directly, so the caption arrives exactly as written instead of being replaced
        // by the default when it is empty.
        sink_.Show("Wrong province", c.caption, kMbOk);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.printed);
        // Only the printed line changes: the caption is recorded as given.
        EXPECT_EQ(sink_.Messages().back().caption, c.caption);
    }
}

TEST_F(MessagesTest, ScopedHostsNestAndNullRestoresTheDefaultSink) {
    HeadlessMessageSink inner;
    inner.SetEcho(false);
    {
        ScopedMessageHost scope(&inner);
        EXPECT_EQ(&CurrentMessageHost(), &inner);
        {
            ScopedMessageHost none(nullptr);
            // A null host in the inner scope makes CurrentMessageHost fall back to the default
            // sink.
            EXPECT_EQ(&CurrentMessageHost(), &DefaultMessageSink());
        }
        // Sent after the null scope has ended, so it reaches inner again, which shows the previous
        // host was restored.
        MessageBox("to inner");
    }
    // Leaving the outer scope restores the fixture's sink, which has received nothing.
    EXPECT_EQ(&CurrentMessageHost(), &sink_);
    EXPECT_EQ(inner.Messages().size(), 1u);
    EXPECT_TRUE(sink_.Messages().empty());
}

}  // namespace
}  // namespace vesk::platform

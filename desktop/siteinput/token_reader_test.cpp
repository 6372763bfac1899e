/*
 * Tests TokenReader's token, number and line reading on text in memory, including the UTF-8
 * byte-order mark and the exact message for each refusal. Then, on the TestDrive scratch drive, it
 * checks that ReadChecked, ReadFileText and TokenReader::Open agree on whether a file is missing
 * or unreadable. ScopedReadFailure makes a named file fail at open or at read with a chosen error.
 * FailureOf runs one read and returns the FileFormatError text, or "" when nothing is thrown.
 */
#include "vesk/siteinput/token_reader.h"

#include <gtest/gtest.h>

#include "test_drive.h"
#include "vesk/platform/result_file.h"

namespace {

using vesk::siteinput::FileFormatError;
using vesk::siteinput::ReadOutcome;
using vesk::siteinput::ReadStatus;
using vesk::siteinput::TokenReader;

// The auto parameter makes this an abbreviated function template, so any lambda taking a
// TokenReader& fits.
std::string FailureOf(const std::string& text, auto read) {
    TokenReader reader(text, "F");
    try {
        read(reader);
    } catch (const FileFormatError& error) {
        return error.what();
    }
    return "";
}

TEST(TokenReader, TakesValuesInOrderWhateverTheLineBreaks) {
    // Leading spaces, a newline, a tab and a CRLF all separate tokens alike; 4.5e1 reads as 45.
    TokenReader reader("  12\n-3\t4.5e1\r\nword\n", "F");
    EXPECT_EQ(reader.Int("a"), 12);
    EXPECT_EQ(reader.Int("b"), -3);
    EXPECT_FLOAT_EQ(reader.Float("c"), 45.0f);
    EXPECT_EQ(reader.Word("d", 4), "word");
    EXPECT_TRUE(reader.AtEnd());
}

// A byte-order mark before line 1 is no part of the first name or value,
// whatever the first token is; anywhere else it is the file's bytes.
TEST(TokenReader, AByteOrderMarkBeforeLineOneIsReadAsNothing) {
    const std::string bom = "\xEF\xBB\xBF";
    TokenReader name(bom + "UsDemo\nbaseline\n", "F");
    EXPECT_EQ(name.Word("the database name", 49), "UsDemo");
    EXPECT_EQ(name.Word("the scenario", 49), "baseline");
    TokenReader number(bom + "12 4.5\n", "F");
    EXPECT_EQ(number.Int("a"), 12);
    EXPECT_FLOAT_EQ(number.Float("b"), 4.5f);
    TokenReader line(bom + "Crop area (ha)\n", "F");
    EXPECT_EQ(line.RestOfLine("title line", 99), "Crop area (ha)");
    TokenReader only(bom, "F");
    EXPECT_TRUE(only.AtEnd());
    // Only the very start of the text is checked for the mark, so after a token it stays part of
    // the next token.
    TokenReader later("UsDemo " + bom + "x\n", "F");
    EXPECT_EQ(later.Word("a", 49), "UsDemo");
    EXPECT_EQ(later.Word("b", 49), bom + "x");
}

TEST(TokenReader, RefusesNumbersThatAreNotWholeTokensOrDoNotFit) {
    struct Case {
        const char* text;
        bool asInt;
        const char* message;
    };
    // An empty text gives no token at all, hence "is missing" with no quoted value.
    const Case cases[] = {
        {"1.5", true, "Error in file F: the count \"1.5\" is not a whole number"},
        {"12abc", true, "Error in file F: the count \"12abc\" is not a whole number"},
        {"2147483648", true, "Error in file F: the count \"2147483648\" is out of range"},
        {"", true, "Error in file F: the count is missing"},
        {"nan", false, "Error in file F: the count \"nan\" is not a finite number"},
        {"1e40", false, "Error in file F: the count \"1e40\" is not a finite number"},
        {"0.5x", false, "Error in file F: the count \"0.5x\" is not a number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FailureOf(c.text,
                            [&](TokenReader& r) {
                                if (c.asInt) {
                                    r.Int("the count");
                                } else {
                                    r.Float("the count");
                                }
                            }),
                  c.message)
            << c.text;
    }
    EXPECT_EQ(FailureOf("abcdef", [](TokenReader& r) { r.Word("the name", 5); }),
              "Error in file F: the name \"abcdef\" is longer than 5 characters");
}

TEST(TokenReader, RestOfLineIsBoundedAndDropsTheLineEnd) {
    // The CRLF is dropped from the line, and the cursor stops at "next", which Word then takes.
    TokenReader reader("header text\r\nnext", "F");
    EXPECT_EQ(reader.RestOfLine("the header", 11), "header text");
    EXPECT_EQ(reader.Word("w", 10), "next");
    // "a long header" is 13 characters against a limit of 5, so a FileFormatError is thrown.
    EXPECT_NE(FailureOf("a long header\n", [](TokenReader& r) { r.RestOfLine("the header", 5); }), "");
}

TEST(TokenReader, AMissingFileIsReportedAsMissing) {
    vesk::testing::TestDrive drive;
    const ReadOutcome outcome = vesk::siteinput::ReadChecked("\\nothing", [](TokenReader&) {});
    EXPECT_EQ(outcome.status, ReadStatus::kMissing);
    EXPECT_EQ(outcome.message, "Cannot open \\nothing");
}

// A file that is there but cannot be opened or read now is told apart from
// one that is not there, with the system's reason; every reader that knows
// only "missing" would otherwise take it for a file never made.
TEST(TokenReader, AFileThatCannotBeOpenedOrReadIsUnreadableWithTheReason) {
    vesk::testing::TestDrive drive;
    drive.Write("\\Inter\\region_yr3", "350 0 1\n");
    struct Case {
        const char* failing;  // VESK_FAIL_READ
        const char* path;
        ReadStatus status;
        const char* message;
    };
    // A path below an existing file also counts as missing. "=ENFILE" fails the open and
    // "EIO:read" fails the read, hence "Cannot read". An injected ENOENT reads as missing, with no
    // reason appended.
    const Case cases[] = {
        {"", "\\Inter\\region_yr3", ReadStatus::kOk, ""},
        {"", "\\Inter\\region_yr4", ReadStatus::kMissing, "Cannot open \\Inter\\region_yr4"},
        {"", "\\Inter\\region_yr3\\x", ReadStatus::kMissing, "Cannot open \\Inter\\region_yr3\\x"},
        {"region_yr3=ENFILE", "\\Inter\\region_yr3", ReadStatus::kUnreadable,
         "Cannot open \\Inter\\region_yr3: Too many open files in system"},
        {"region_yr3=EIO:read", "\\Inter\\region_yr3", ReadStatus::kUnreadable,
         "Cannot read \\Inter\\region_yr3: Input/output error"},
        {"region_yr3=ENOENT", "\\Inter\\region_yr3", ReadStatus::kMissing, "Cannot open \\Inter\\region_yr3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " " + c.path);
        vesk::platform::ScopedReadFailure failing(c.failing);
        bool read = false;
        const ReadOutcome outcome =
            vesk::siteinput::ReadChecked(c.path, [&](TokenReader& r) { read = r.Int("v") == 350; });
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.message, c.message);
        EXPECT_EQ(read, c.status == ReadStatus::kOk);
        // ok() must be false for every failing case.
        EXPECT_FALSE(outcome.ok() && c.status != ReadStatus::kOk);
        // The plain readers say the same through `failure`.
        ReadOutcome failure;
        const bool text = vesk::siteinput::ReadFileText(c.path, &failure).has_value();
        EXPECT_EQ(text, c.status == ReadStatus::kOk);
        if (!text) {
            EXPECT_EQ(failure.message, c.message);
        }
        EXPECT_EQ(TokenReader::Open(c.path, &failure).has_value(), c.status == ReadStatus::kOk);
        if (!text) {
            EXPECT_EQ(failure.status, c.status);
        }
    }
}

}  // namespace

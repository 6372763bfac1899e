/*
 * Tests the site-input file helpers against a TestDrive that holds the files and records every
 * message shown. Fatal paths throw ExitRequested instead of ending the process, and FatalMessage
 * catches it and returns the last recorded message. The tests cover the exiting error reporters,
 * mode-checked opening, copying, the text helpers, and helpers no caller uses yet.
 * ResizeOrdinalList is driven through RecordingList.
 */
#include "vesk/siteinput/file_helpers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "test_drive.h"
#include "vesk/platform/exit.h"

namespace {

using namespace vesk::siteinput;
using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// Runs a fatal path; returns the message shown and checks the exit status.
std::string FatalMessage(TestDrive& drive, auto action) {
    // Clearing first ties the returned message to this action alone; otherwise a message from an
    // earlier call could be returned.
    drive.messages().Clear();
    try {
        action();
    } catch (const ExitRequested& exit) {
        EXPECT_NE(exit.status, 0) << "a failure must not end the process as a success";
        // An exit with no message yields "", so the caller's comparison fails instead of reading
        // from an empty list.
        return drive.messages().Messages().empty() ? "" : drive.messages().Messages().back().text;
    }
    // Reached only when the action returned normally, which for these paths is itself a failure.
    ADD_FAILURE() << "no exit";
    return "";
}

TEST(FileErrorExits, TheTwoFamiliesUseOppositeFlagSensesAndEndNonZero) {
    TestDrive drive;
    // FileErrorExit reads a nonzero flag as create, and FileErrorExitStr does too (7 counts),
    // while ReportFileErrorExitStr reads 1 as open and 0 as create.
    EXPECT_EQ(FatalMessage(drive, [] { FileErrorExit(1, "x"); }), "Cannot create x");
    EXPECT_EQ(FatalMessage(drive, [] { FileErrorExit(0, "x"); }), "Cannot open x");
    EXPECT_EQ(FatalMessage(drive, [] { FileErrorExitStr(7, "y"); }), "Cannot create y");
    EXPECT_EQ(FatalMessage(drive, [] { ReportFileErrorExitStr("x", 1); }), "Cannot open file x");
    EXPECT_EQ(FatalMessage(drive, [] { ReportFileErrorExitStr("x", 0); }), "Cannot create file x");
    // A path far beyond the designed 120-character buffer is shown whole.
    const std::string longPath(500, 'p');
    // The lambda captures by reference, so c_str() stays valid for the whole call.
    EXPECT_EQ(FatalMessage(drive, [&] { ReportFileErrorExit(longPath.c_str(), 1); }), "Cannot open file " + longPath);
}

TEST(OpenFile, ModesAreComparedExactly) {
    TestDrive drive;
    drive.Write("\\f.txt", "x");
    // Only exact lowercase modes are accepted: "R" and "rt" are refused, and so are code 5 and a
    // missing file with code 1.
    EXPECT_EQ(OpenFileByMode("\\f.txt", "R"), nullptr);
    EXPECT_EQ(OpenFileByMode("\\f.txt", "rt"), nullptr);
    EXPECT_EQ(OpenFileByCode("\\f.txt", 5), nullptr);
    EXPECT_EQ(OpenFileByCode("\\missing", 1), nullptr);
    std::FILE* file = OpenFileByMode("\\F.TXT", "r");  // folder and file names match without regard to case
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fgetc(file), 'x');
    std::fclose(file);
    // Code 0 creates a file that did not exist before.
    std::FILE* created = OpenFileByCode("\\new.txt", 0);
    ASSERT_NE(created, nullptr);
    std::fclose(created);
    // None of the refused opens shows a message; they only return nullptr.
    EXPECT_TRUE(drive.messages().Messages().empty());
}

TEST(CopyFileChecked, CopiesWholeFilesAcrossBlockBoundaries) {
    TestDrive drive;
    // The sizes sit on and beside 4096: empty, one byte, exactly 4096, one byte over, and several
    // blocks.
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{4097}, std::size_t{9000}}) {
        std::string contents(size, '\0');
        // i * 7 % 256 runs through every byte value, including 0 at i = 0, so the copy must be
        // byte-exact and not stop at a zero byte.
        for (std::size_t i = 0; i < size; ++i) contents[i] = static_cast<char>(i * 7 % 256);
        drive.Write("\\src", contents);
        // Longer old contents show that the target is replaced whole and not overwritten in place.
        drive.Write("\\dst", "old contents that must go");
        EXPECT_EQ(CopyFileChecked("\\src", "\\dst"), 0);
        EXPECT_EQ(drive.Read("\\dst"), contents) << size;

        drive.Write("\\combined", "first");
        EXPECT_EQ(CopyFileChecked2("\\src", "\\combined"), 0);
        // CopyFileChecked2 appends after a line end: "first" becomes "first\n" followed by the
        // source.
        EXPECT_EQ(drive.Read("\\combined"), "first\n" + contents) << size;
    }
}

TEST(CopyFileChecked, AMissingSourceEndsTheProcessAndAnUnwritableTargetFails) {
    TestDrive drive;
    // A missing source exits through both copy forms with the same numbered message.
    EXPECT_EQ(FatalMessage(drive, [] { CopyFileChecked("\\nope", "\\dst"); }),
              "1. Source file does not exist: \\nope");
    EXPECT_EQ(FatalMessage(drive, [] { CopyFileChecked2("\\nope", "\\dst"); }),
              "1. Source file does not exist: \\nope");
    drive.Write("\\src", "abc");
    drive.messages().Clear();
    // An unwritable target returns -1 after one message under the caption "Running Error:" rather
    // than exiting.
    EXPECT_EQ(CopyFileChecked("\\src", "\\no\\such\\folder\\dst"), -1);
    ASSERT_EQ(drive.messages().Messages().size(), 1u);
    EXPECT_EQ(drive.messages().Messages()[0].text, "Source file no exist!: No such file or directory");
    EXPECT_EQ(drive.messages().Messages()[0].caption, "Running Error:");
}

TEST(TextHelpers, FormatOrdinalUsesThForEveryNumberButOneTwoThree) {
    EXPECT_EQ(FormatOrdinal(1, "till"), "1st till");
    EXPECT_EQ(FormatOrdinal(2, "till"), "2nd till");
    EXPECT_EQ(FormatOrdinal(3, "crop"), "3rd crop");
    EXPECT_EQ(FormatOrdinal(11, "x"), "11th x");
    // Only the numbers 1, 2 and 3 themselves get special suffixes, so 21 reads "21th".
    EXPECT_EQ(FormatOrdinal(21, "x"), "21th x");
    EXPECT_EQ(FormatOrdinal(22, "Tillage"), "22th Tillage");
    EXPECT_EQ(FormatOrdinal(4, ""), "4th ");
}

TEST(TextHelpers, TrimBlanksRemovesLeadingSpacesAndTrailingControlsButKeepsUtf8) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"  ab \r\n", "ab"},
        {"\tab", "\tab"},  // only spaces go in front
        {" \t\r\n ", ""},
        {"", ""},
        {"caf\xC3\xA9", "caf\xC3\xA9"},  // a trailing byte above 127 is text, not a blank
        {"a b  ", "a b"},
    };
    for (const Case& c : cases) {
        // 32 bytes hold every input here with its terminator, and TrimBlanks edits the buffer in
        // place and returns the trimmed start.
        char buffer[32];
        std::strcpy(buffer, c.in);
        EXPECT_STREQ(TrimBlanks(buffer), c.out) << c.in;
    }
}

TEST(TextHelpers, StripPathSplitsOnBothSeparators) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\a\\b.txt", "b.txt"}, {"/home/u/c.dat", "c.dat"}, {"dir\\sub/d.txt", "d.txt"}, {"plain", "plain"}};
    for (const auto& [in, out] : cases) {
        char buffer[32];
        std::strcpy(buffer, in);
        // StripPath returns 0 and leaves in the buffer what follows the last '\\' or '/'.
        EXPECT_EQ(StripPath(buffer), 0);
        EXPECT_STREQ(buffer, out);
    }
}

TEST(TextHelpers, CopySubStringIncludesBothEndsAndLowersTheLast) {
    // Both ends are inclusive, so indexes 2 to 3 of "abcdef" give "cd". An end past the text is
    // lowered to the last index, and a start beyond the end or below 0 gives "".
    EXPECT_EQ(CopySubString("abcdef", 2, 3), "cd");
    EXPECT_EQ(CopySubString("abc", 1, 99), "bc");
    EXPECT_EQ(CopySubString("abc", 3, 2), "");
    EXPECT_EQ(CopySubString("abc", 5, 9), "");
    EXPECT_EQ(CopySubString("abc", -1, 2), "");
    char small[3];
    // A 3-byte buffer holds two characters and the terminator, so indexes 0 to 5 are cut to "ab".
    CopySubString("abcdef", 0, 5, small, sizeof small);  // cut to the buffer
    EXPECT_STREQ(small, "ab");
}

// Records the inserts and deletes in order, so the resulting labels can be compared whole.
struct RecordingList : OrdinalListView {
    std::vector<std::string> items;
    void InsertItem(int index, const std::string& label) override {
        items.insert(items.begin() + index, label);
    }
    void DeleteItem(int index) override { items.erase(items.begin() + index); }
};

TEST(UncalledHelpers, DoWhatTheyOffer) {
    RecordingList list;
    EXPECT_EQ(ResizeOrdinalList(3, 0, "crop", list), 0);
    EXPECT_EQ(list.items, (std::vector<std::string>{"1st crop", "2nd crop", "3rd crop"}));
    // Going from 3 items to 1 deletes the two at the end and keeps "1st crop".
    ResizeOrdinalList(1, 3, "crop", list);
    EXPECT_EQ(list.items, (std::vector<std::string>{"1st crop"}));

    EXPECT_EQ(JoinPath("a\\", "f"), "a\\f");
    EXPECT_EQ(JoinPath("a", "f"), "a\\f");
    char two[8];
    FormatTwoDigits(two, sizeof two, 7);
    EXPECT_STREQ(two, "07");
    FormatTwoDigits(two, sizeof two, 42);
    EXPECT_STREQ(two, "42");
    FormatTwoDigits(two, sizeof two, 123);
    // With 123, only the first two digits, "12", are kept.
    EXPECT_STREQ(two, "12");
    char text[] = "a-b-c";
    ReplaceChar(text, '-', '+');
    EXPECT_STREQ(text, "a+b+c");
    EXPECT_EQ(ReplaceCharInText("x.y", '.', '_'), "x_y");
    std::string s = "  a b \n";
    EXPECT_EQ(TrimText(s), "a b");
    std::string t = " a b c ";
    EXPECT_EQ(RemoveBlanksText(t), "abc");
    char number[16];
    EXPECT_STREQ(FormatFloat(number, sizeof number, 1.5f), "1.500000");
    // Arguments are value, upper bound, lower bound: 5 is lowered to 3, and 0 is raised to 1.
    EXPECT_FLOAT_EQ(ClampValue(5.0f, 3, 1), 3.0f);
    EXPECT_FLOAT_EQ(ClampValue(0.0f, 3, 1), 1.0f);
    EXPECT_FLOAT_EQ(ClampValue(2.0f, 3, 1), 2.0f);
    const std::vector<FluxName> fluxes = FluxNameTable();
    ASSERT_EQ(fluxes.size(), 7u);
    EXPECT_EQ(fluxes[0].name, "dSOC");
    EXPECT_EQ(fluxes[6].name, "N_leaching");
    EXPECT_EQ(fluxes[6].code, 6);
    RangeRecord range{2, 0.5f, 1.5f, {1.0f, 2.0f, 3.0f}};
    EXPECT_EQ(range.Dump(),
              "        Count = 2\n         Left = 0.500000\n        Right = 1.500000\n         Size = 3\n"
              "Data Elements = \n");
}

TEST(UncalledHelpers, SkipMarkedLineSkipsOnlyMarkedLines) {
    // A tmpfile sits outside the TestDrive, so SkipMarkedLine works on an ordinary stream.
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs(" XX skip this\nkeep\n", file);
    std::rewind(file);
    // The first line starts with "XX" after a blank and is skipped whole, so the next word read is
    // "keep".
    SkipMarkedLine(file);
    char word[8] = {};
    ASSERT_EQ(std::fscanf(file, "%7s", word), 1);
    EXPECT_STREQ(word, "keep");
    std::fclose(file);
}

}  // namespace

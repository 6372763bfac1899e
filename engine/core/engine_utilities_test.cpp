#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine_utilities.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

std::string FatalMessage(TestDrive& drive, const std::function<void()>& body) {
    drive.messages().Clear();
    try {
        body();
    } catch (const ExitRequested& e) {
        EXPECT_NE(e.status, 0) << "a fatal error must not report success";
        return drive.messages().Messages().empty() ? "" : drive.messages().Messages().back().text;
    }
    ADD_FAILURE() << "the process was not ended";
    return "";
}

// An open that failed gives its reason (errno); a call without one gives none.
TEST(FileError, NamesTheKindOfFailureAndThePath) {
    TestDrive drive;
    EXPECT_EQ(FatalMessage(drive, [] {
                  errno = 0;
                  vesk::FileError(0, "C:\\x");
              }),
              "Cannot open C:\\x");
    EXPECT_EQ(FatalMessage(drive, [] {
                  errno = ENOENT;
                  vesk::FileError(0, "C:\\x");
              }),
              "Cannot open C:\\x: No such file or directory");
    EXPECT_EQ(FatalMessage(drive, [] { vesk::FileError(1, "C:\\x"); }), "Cannot create C:\\x");
    EXPECT_EQ(FatalMessage(drive, [] { vesk::RaiseFileError(7, "\\a\\b"); }), "Cannot create \\a\\b");
}

TEST(ParseCropSystemCode, SplitsOneToThreeParts) {
    struct Case {
        const char* code;
        int count;
        int slots[4];
    };
    const Case cases[] = {
        {"7", 1, {-1, 7, -1, -1}},
        {"1_5", 2, {-1, 1, 5, -1}},
        {"1_12_3", 3, {-1, 1, 12, 3}},
        {"12_", 2, {-1, 12, 0, -1}},
        {"x", 1, {-1, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        int slots[4] = {-1, -1, -1, -1};
        int count = -1;
        vesk::ParseCropSystemCode(c.code, slots, count);
        EXPECT_EQ(count, c.count) << c.code;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(slots[i], c.slots[i]) << c.code << " slot " << i;
    }
}

TEST(ParseCropSystemCode, RefusesCodesWithoutOneToThreeParts) {
    TestDrive drive;
    for (const char* code : {"", "1_2_3_4"}) {
        int slots[4] = {};
        int count = 0;
        EXPECT_EQ(FatalMessage(drive, [&] { vesk::ParseCropSystemCode(code, slots, count); }),
                  "The number of crops in this cropping system > 3")
            << '"' << code << '"';
    }
}

TEST(CopySubString, CopiesAnInclusiveClippedRange) {
    struct Case {
        const char* source;
        int first, last;
        const char* expected;
    };
    const Case cases[] = {
        {"abcdef", 2, 10, "cdef"}, {"abcdef", 4, 2, ""}, {"abcdef", 0, 0, "a"},
        {"abcdef", 9, 12, ""},     {"", 0, 3, ""},       {"abcdef", 1, 3, "bcd"},
    };
    for (const Case& c : cases) {
        char target[32] = "garbage";
        vesk::CopySubString(c.source, c.first, c.last, target);
        EXPECT_STREQ(target, c.expected) << c.source << " " << c.first << ".." << c.last;
    }
}

TEST(Interpolation, LinearAndPiecewise) {
    EXPECT_FLOAT_EQ(vesk::InterpolateLinear(1.5f, 1.0f, 10.0f, 2.0f, 20.0f), 15.0f);
    EXPECT_FLOAT_EQ(vesk::InterpolateLinear(3.0f, 1.0f, 10.0f, 2.0f, 20.0f), 30.0f);  // extrapolates
    EXPECT_FLOAT_EQ(vesk::InterpolateLinear(3.0f, 1.0f, 10.0f, 1.0f, 20.0f), 0.0f);

    const float xx[] = {0.0f, 1.0f, 1.0f, 3.0f};
    const float yy[] = {0.0f, 10.0f, 50.0f, 70.0f};
    EXPECT_FLOAT_EQ(vesk::InterpolatePiecewiseLinear(0.5f, xx, yy, 4), 5.0f);
    EXPECT_FLOAT_EQ(vesk::InterpolatePiecewiseLinear(2.0f, xx, yy, 4), 60.0f);
    // On a point shared by two segments the last one applies.
    const float xs[] = {0.0f, 1.0f, 2.0f};
    const float ys[] = {0.0f, 10.0f, 30.0f};
    EXPECT_FLOAT_EQ(vesk::InterpolatePiecewiseLinear(1.0f, xs, ys, 3), 10.0f);

    testing::internal::CaptureStdout();
    EXPECT_EQ(vesk::InterpolatePiecewiseLinear(-1.0f, xs, ys, 3), 0.0f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "x=-1.000000 xx[0]= 0.000000 xx[    2]=2.000000\n");
}

TEST(ErrorMessageFile, IsReplacedWithTheText) {
    TestDrive drive;
    drive.Write("\\ManureVESK\\RESULT\\ErrorMessage_3", "old text that is longer\n");
    vesk::WriteErrorMessageFile("Soil data error", 3);
    EXPECT_EQ(drive.Read("\\ManureVESK\\RESULT\\ErrorMessage_3"), "Soil data error\n");
}

TEST(FileExists, NarrowAndWide) {
    TestDrive drive;
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\site", "x");
    EXPECT_TRUE(vesk::FileExists("\\ManureVESK\\Result\\Inputs\\Site"));
    EXPECT_FALSE(vesk::FileExists("\\ManureVESK\\Result\\Inputs\\soil-1"));
    EXPECT_TRUE(vesk::FileExistsWide(L"\\ManureVESK\\RESULT\\inputs\\SITE"));
}

// A refusal names the line of the value; every kind of line end counts, and
// the reader goes on from where it stood.
TEST(LineAt, CountsEveryKindOfLineEndAndKeepsThePosition) {
    TestDrive drive;
    struct Case {
        const char* text;
        int values;  // values read before asking
        int line;
    };
    const Case cases[] = {
        {"1 2\n3 4\n", 1, 1},     {"1 2\n3 4\n", 3, 2},     {"1\r\n2\r\n3\r\n", 3, 3},
        {"1\r2\r3\r", 2, 2},      {"\n\n\n7\n", 1, 4},     {"1 2 3", 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        drive.Write("\\lines", c.text);
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile("\\lines", "r");
        int value = 0;
        for (int k = 0; k < c.values; ++k) ASSERT_EQ(vesk::ReadWholeNumber(file.get(), value), vesk::NumberResult::kOk);
        EXPECT_EQ(vesk::LineOfLastValue(file.get()), c.line);
        // The position is where it was: the next value follows.
        const long here = std::ftell(file.get());
        EXPECT_EQ(vesk::LineAt(file.get(), 0), 1);
        EXPECT_EQ(std::ftell(file.get()), here);
    }
}

TEST(RequireBound, RefusesOutsideTheRangeNamingFileLineAndValue) {
    TestDrive drive;
    drive.Write("\\b", "0.5\n-1e30 1 2\n366\n");
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile("\\b", "r");
    float share = 0.0f;
    ASSERT_EQ(vesk::ReadFiniteNumber(file.get(), share), vesk::NumberResult::kOk);
    vesk::RequireBound(share, vesk::bounds::kShare, file.get(), "\\b", "the share");  // inside: no message
    EXPECT_TRUE(drive.messages().Messages().empty());
    float water = 0.0f;
    ASSERT_EQ(vesk::ReadFiniteNumber(file.get(), water), vesk::NumberResult::kOk);
    EXPECT_EQ(FatalMessage(drive, [&] { vesk::RequireBound(water, vesk::bounds::kLeafWater, file.get(), "\\b",
                                                            "the water on leaves"); }),
              "Error in file \\b, line 2: the water on leaves -1e+30 is outside 0 to 0.1 m");
    int day = 0;
    ASSERT_EQ(vesk::ReadWholeNumber(file.get(), day), vesk::NumberResult::kOk);
    ASSERT_EQ(vesk::ReadWholeNumber(file.get(), day), vesk::NumberResult::kOk);
    ASSERT_EQ(vesk::ReadWholeNumber(file.get(), day), vesk::NumberResult::kOk);
    EXPECT_EQ(FatalMessage(drive, [&] { vesk::RequireDay(day, file.get(), "\\b", "the day"); }),
              "Error in file \\b, line 3: the day 366 is outside 1 to 365");
    // Not a number is never inside a range.
    EXPECT_EQ(FatalMessage(drive, [&] { vesk::RequireBound(std::nanf(""), vesk::bounds::kShare, file.get(), "\\b",
                                                            "the share"); }),
              "Error in file \\b, line 3: the share nan is outside 0 to 1");
}

TEST(ReadWord, StaysInsideItsBuffer) {
    TestDrive drive;
    drive.Write("\\w", "  short  exactly8 muchtoolongname\n");
    vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile("\\w", "r");
    char buffer[9];
    EXPECT_EQ(vesk::ReadWord(file.get(), buffer, sizeof buffer), vesk::WordResult::kOk);
    EXPECT_STREQ(buffer, "short");
    EXPECT_EQ(vesk::ReadWord(file.get(), buffer, sizeof buffer), vesk::WordResult::kOk);
    EXPECT_STREQ(buffer, "exactly8");
    EXPECT_EQ(vesk::ReadWord(file.get(), buffer, sizeof buffer), vesk::WordResult::kTooLong);
    EXPECT_EQ(vesk::ReadWord(file.get(), buffer, sizeof buffer), vesk::WordResult::kEnd);

    std::FILE* again = vesk::platform::OpenFile("\\w", "r");
    char name[9];
    vesk::ReadWordOrFail(again, name, sizeof name, "\\w", "the site name");
    vesk::ReadWordOrFail(again, name, sizeof name, "\\w", "the site name");
    EXPECT_EQ(FatalMessage(drive, [&] { vesk::ReadWordOrFail(again, name, sizeof name, "\\w", "the site name"); }),
              "Error in file \\w: the site name is longer than 8 characters");
    EXPECT_EQ(FatalMessage(drive, [&] { vesk::ReadWordOrFail(again, name, sizeof name, "\\w", "the site name"); }),
              "Error in file \\w: the site name is missing");
    std::fclose(again);
}

// The number reader as it was before the plain decimals were read without
// fscanf: every number through fscanf.
vesk::NumberResult ScanfFiniteNumber(std::FILE* file, float& value) {
    const int read = std::fscanf(file, "%f", &value);
    if (read == EOF) return vesk::NumberResult::kMissing;
    if (read != 1 || !vesk::AtValueEnd(file) || !std::isfinite(value)) return vesk::NumberResult::kMalformed;
    return vesk::NumberResult::kOk;
}

// Reads a text number by number to its end with `read`: each result, the
// value's bits when it is a number, and where the stream stands after it. A
// failure skips one character so that the rest is read too.
template <class Read>
std::vector<std::string> ReadThrough(const std::string& text, Read read) {
    std::FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    std::vector<std::string> steps;
    for (int n = 0; n < 100000; ++n) {
        float value = 0.0f;
        const vesk::NumberResult r = read(file, value);
        std::string step = std::to_string(static_cast<int>(r)) + "@" + std::to_string(std::ftell(file));
        if (r == vesk::NumberResult::kOk) step += "=" + std::to_string(std::bit_cast<std::uint32_t>(value));
        steps.push_back(step);
        if (r == vesk::NumberResult::kMissing) break;
        if (r == vesk::NumberResult::kMalformed && std::fgetc(file) == EOF) break;
    }
    std::fclose(file);
    return steps;
}

// Plain decimals are read without fscanf; every number, plain or not, must
// read as fscanf reads it: the same result, the same bits, the stream left at
// the same place. The texts hold every form scanf knows and the damaged ones
// the readers refuse, numbers whose value is subnormal or beyond a float, the
// ends of lines and of the file, and numbers that straddle the end of what
// the stream has read ahead (its buffer of 4096 characters).
TEST(ReadFiniteNumber, ReadsEveryNumberAsFscanfDoes) {
    std::vector<std::string> texts = {
        "1 2.5 -3 +4 .5 -.5 +.5 5. -5. 1e3 1E-3 2.5e+10 7e-0 0 -0 +0 0.0 -0.000 007 -00.100\n",
        "3.4028235e38 3.4028236e38 3.5e38 1e39 -1e39 1.17549435e-38 1.17549421e-38 1.4e-45 7e-46 1e-50 -1e-50\n",
        "0.00000000000000000000000000000000000000000000140129846432481707092372958328991613128026194187651577\n",
        "123456789012345678901234567890 1.00000005960464477539062500000000000000001 0.1000000000000000055511\n",
        "1x 1.2.3 1e 1e+ 1e- + - . e5 .e5 --1 +-1 1,5 1e5x 2.5e3.1\n",
        "0x1p3 0X10 -0x1.8p1 0x 0x.p1 0xg inf -INF infinity nan NaN nan(12) -nan\n",
        "1\r\n2\n\t3\t\v4\f5\r6",
        "  \n\n  ",
        "",
        "7",
        "8e",
        "-",
    };
    // Numbers across the read-ahead's end, at every offset around it.
    for (int shift = 0; shift < 24; ++shift) {
        std::string text(4096 - 12 + shift, ' ');
        text += "-1234.5678e-3 9.75 0x1p2 12";
        texts.push_back(text);
    }
    // Random decimals of every length and exponent, some at the ties of float.
    std::mt19937 random(20);
    std::string many;
    for (int i = 0; i < 20000; ++i) {
        std::uniform_int_distribution<int> digitCount(1, 30), exponent(-60, 45), digit(0, 9), kind(0, 9);
        std::string number = kind(random) < 2 ? "-" : "";
        const int digits = digitCount(random);
        const int point = std::uniform_int_distribution<int>(0, digits)(random);
        for (int d = 0; d < digits; ++d) {
            if (d == point) number += '.';
            number += static_cast<char>('0' + digit(random));
        }
        if (kind(random) < 5) number += "e" + std::to_string(exponent(random));
        many += number + (kind(random) < 3 ? "\n" : " ");
    }
    texts.push_back(many);

    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 80));
        EXPECT_EQ(ReadThrough(text, vesk::ReadFiniteNumber), ReadThrough(text, ScanfFiniteNumber));
    }
}

TEST(ShowMessageAndExit, ShowsTheTextAndFails) {
    TestDrive drive;
    EXPECT_EQ(FatalMessage(drive, [] { vesk::ShowMessageAndExit("Stop here"); }), "Stop here");
}

// Short decimals are converted by one float division; every one must give
// from_chars's bits: every length up to 8 digits (8 goes to from_chars), the
// point at every place, signs, leading zeros, and binary fractions written
// to 0 to 7 places, which lie close to the halfway points of the division.
TEST(ParsePlainDecimal, GivesWhatFromCharsGives) {
    std::mt19937 random(21);
    std::vector<std::string> texts = {"0", "-0", "+0", "0.00", "-0.00", "5.", "-5.", ".5", "-.5", "+.5", "0000001",
                                      "9999999", "16777216", "16777217", "999999.9", "0.0000001", "1.5e3", "-2.5E-3"};
    for (int i = 0; i < 400000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 8);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 2)) - 1;  // -1: none
        std::string number = random() % 4 == 0 ? "-" : (random() % 16 == 0 ? "+" : "");
        for (int d = 0; d < digits; ++d) {
            if (d == point) number += '.';
            number += static_cast<char>('0' + random() % 10);
        }
        if (point == digits) number += '.';
        texts.push_back(number);
    }
    for (std::uint32_t odd = 1; odd < 2000000; odd += 2 + 2 * (random() % 50)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 8), odd / 1024.0);
        texts.push_back(text);
    }
    int mismatches = 0;
    for (const std::string& text : texts) {
        const char* first = text.data();
        const char* last = first + text.size();
        float expected = 0.0f;
        const char* from = *first == '+' ? first + 1 : first;
        const std::from_chars_result r = std::from_chars(from, last, expected);
        ASSERT_TRUE(r.ec == std::errc() && r.ptr == last) << text;
        float got = 12345.0f;
        ASSERT_TRUE(vesk::ParsePlainDecimal(first, last, got)) << text;
        if (std::bit_cast<std::uint32_t>(got) != std::bit_cast<std::uint32_t>(expected) && ++mismatches <= 10)
            ADD_FAILURE() << text << ": expected " << expected << ", got " << got;
    }
    float untouched = 7.0f;
    EXPECT_FALSE(vesk::ParsePlainDecimal(nullptr, nullptr, untouched));
    for (const char* bad : {"+", "-", ".", "1x", "1e", "--1"}) {
        EXPECT_FALSE(vesk::ParsePlainDecimal(bad, bad + std::strlen(bad), untouched)) << bad;
    }
    EXPECT_EQ(untouched, 7.0f);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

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

TEST(FileError, NamesTheKindOfFailureAndThePath) {
    TestDrive drive;
    EXPECT_EQ(FatalMessage(drive, [] { vesk::FileError(0, "C:\\x"); }), "Cannot open C:\\x");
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

TEST(ShowMessageAndExit, ShowsTheTextAndFails) {
    TestDrive drive;
    EXPECT_EQ(FatalMessage(drive, [] { vesk::ShowMessageAndExit("Stop here"); }), "Stop here");
}

}  // namespace

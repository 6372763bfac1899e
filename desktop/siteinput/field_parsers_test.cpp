/*
 * Tests the field parsers. They split at '/' and then at underscores by rule, and write only from
 * index 1 up to the segment count. Days are clamped, while malformed parts and overflowing numbers
 * read as 0. Fields over their capacities or the caller's array sizes are refused before anything
 * is written. Crop parameters go into the slot given by the crop code. Crop system codes yield one
 * to three numbers, and target selection looks only after underscores. The fatal cases are
 * expected to surface as ExitRequested, with the message recorded by a TestDrive.
 */
#include "vesk/siteinput/field_parsers.h"

#include <gtest/gtest.h>

#include <array>

#include "test_drive.h"
#include "vesk/platform/exit.h"

namespace {

using namespace vesk::siteinput;

// 21 entries hold segments 1 to 20 plus the unused index 0; filling them with a marker shows which
// entries a parser left alone.
template <class T>
std::array<T, 21> Filled(T value) {
    std::array<T, 21> a;
    a.fill(value);
    return a;
}

TEST(ParseTillageField, SplitsAtTheLastUnderscoreAndLimitsDays) {
    auto day = Filled(-7);
    auto method = Filled(-7);
    int n = -1;
    ASSERT_TRUE(ParseTillageField("x/120_1/200_3", day, method, n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ((std::tuple{day[1], method[1], day[2], method[2]}), (std::tuple{120, 1, 200, 3}));
    EXPECT_EQ(day[0], -7);  // index 0 is never written
    EXPECT_EQ(day[3], -7);  // nor entries beyond n
    // 400 clamps to 365, 0 and -5 to 1; "1_2_7" splits into "1_2" and "7", so its day reads the
    // leading 1 and its method 7.
    ASSERT_TRUE(ParseTillageField("x/400_1/0_2/-5_3/1_2_7", day, method, n));
    EXPECT_EQ((std::vector{day[1], day[2], day[3], day[4]}), (std::vector{365, 1, 1, 1}));
    EXPECT_EQ(method[4], 7);  // only the last underscore splits
}

TEST(ParseCropSystemField, SetsTheCrossingOfTheLastCrossingSegment) {
    auto plant = Filled(0);
    auto harvest = Filled(0);
    int n = 0, flag = 0, index = 0;
    // 100 to 280 does not cross, but 300 to 120 does, so the index is 2.
    ASSERT_TRUE(ParseCropSystemField("x/100_280/300_120", plant, harvest, n, flag, index));
    EXPECT_EQ(n, 2);
    EXPECT_EQ((std::tuple{flag, index}), (std::tuple{1, 2}));
    flag = index = 0;
    // Both segments cross, and the later one's index replaces the earlier one's.
    ASSERT_TRUE(ParseCropSystemField("x/300_120/300_100", plant, harvest, n, flag, index));
    EXPECT_EQ(index, 2);
    flag = index = 0;
    ASSERT_TRUE(ParseCropSystemField("x/200_200", plant, harvest, n, flag, index));
    EXPECT_EQ((std::tuple{flag, index}), (std::tuple{0, 0}));  // equal days do not cross
    // Preset values show that a field without a crossing leaves the flag and index as they were.
    flag = 5;
    index = 9;
    ASSERT_TRUE(ParseCropSystemField("x/1_100", plant, harvest, n, flag, index));
    EXPECT_EQ((std::tuple{flag, index}), (std::tuple{5, 9}));  // left as passed
}

TEST(ParseFertilizationField, TakesTheAmountFromTheSecondUnderscoreOn) {
    auto day = Filled(0);
    auto type = Filled(0);
    auto amount = Filled(0.0f);
    int n = 0;
    // The third part "45.5_9" keeps the extra underscore, and strtod stops there, so the amount is
    // still 45.5.
    ASSERT_TRUE(ParseFertilizationField("x/120_1_45.5/130_2_45.5_9", day, type, amount, n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ((std::tuple{day[1], type[1], amount[1]}), (std::tuple{120, 1, 45.5f}));
    EXPECT_EQ((std::tuple{day[2], type[2], amount[2]}), (std::tuple{130, 2, 45.5f}));
}

TEST(ParseSlashFields, ResidueManureAndFlooding) {
    auto value = Filled(0.0f);
    int n = 0;
    ASSERT_TRUE(ParseSlashFloatField("x/0.5/0.3", n, value));
    EXPECT_EQ((std::tuple{n, value[1], value[2]}), (std::tuple{2, 0.5f, 0.3f}));

    auto day = Filled(0);
    auto amount = Filled(0.0f);
    auto ratio = Filled(0.0f);
    // "100_50.5_12" gives day 100, amount 50.5 and ratio 12.
    ASSERT_TRUE(ParseManureField("m/100_50.5_12/200_20_8", n, day, amount, ratio));
    EXPECT_EQ((std::tuple{n, day[2], amount[1], ratio[1]}), (std::tuple{2, 200, 50.5f, 12.0f}));

    auto start = Filled(0);
    auto end = Filled(0);
    auto type = Filled(0);
    // The days 0 and 400 clamp to 1 and 365, while the type 2 is taken as read.
    ASSERT_TRUE(ParseSlashIntTripleField("f/0_400_2", start, end, type, n));
    EXPECT_EQ((std::tuple{n, start[1], end[1], type[1]}), (std::tuple{1, 1, 365, 2}));
}

TEST(FieldParsers, AFieldWithoutSlashYieldsNothing) {
    auto day = Filled(-7);
    auto method = Filled(-7);
    int n = -1;
    // Without a slash there are no segments, so the parse succeeds with a count of 0 and leaves
    // the arrays untouched.
    ASSERT_TRUE(ParseTillageField("120_1", day, method, n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(day[1], -7);
}

TEST(FieldParsers, MalformedSegmentsAndOverflowingNumbersReadAsZero) {
    auto day = Filled(-7);
    auto type = Filled(-7);
    auto amount = Filled(-7.0f);
    int n = 0;
    // One underscore short: the whole segment reads as 0, nothing of the
    // field outside it is taken instead.
    ASSERT_TRUE(ParseFertilizationField("99/120_1/abc_2_x", day, type, amount, n));
    EXPECT_EQ(n, 2);
    EXPECT_EQ((std::tuple{day[1], type[1], amount[1]}), (std::tuple{0, 0, 0.0f}));
    EXPECT_EQ((std::tuple{day[2], type[2], amount[2]}), (std::tuple{0, 2, 0.0f}));
    // Numbers that do not fit their type.
    ASSERT_TRUE(ParseFertilizationField("x/99999999999_1_1e39", day, type, amount, n));
    EXPECT_EQ((std::tuple{day[1], amount[1]}), (std::tuple{0, 0.0f}));
    auto tillDay = Filled(0);
    auto method = Filled(0);
    // The unsplit segment reads its day from "0", which clamps to 1, and its method as 0.
    ASSERT_TRUE(ParseTillageField("x/120", tillDay, method, n));  // no underscore
    EXPECT_EQ((std::tuple{tillDay[1], method[1]}), (std::tuple{1, 0}));
}

TEST(FieldParsers, FieldsBeyondTheirCapacitiesAreRefused) {
    auto day = Filled(-7);
    auto method = Filled(-7);
    int n = -1;
    // 20 tillages: more than the table's 19.
    std::string field = "x";
    // Twenty "/1_1" segments are one more than the 19 tillages allowed.
    for (int k = 0; k < 20; ++k) field += "/1_1";
    EXPECT_FALSE(ParseTillageField(field, day, method, n));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(day[1], -7);
    // More segments than the caller's arrays hold.
    std::array<int, 3> small{};
    std::array<int, 3> smallMethod{};
    EXPECT_FALSE(ParseTillageField("x/1_1/2_2/3_3", small, smallMethod, n));
    EXPECT_TRUE(ParseTillageField("x/1_1/2_2", small, smallMethod, n));
    // A part longer than its table allows, and too many underscores.
    EXPECT_FALSE(ParseTillageField("x/12345678901234567890_1", day, method, n));
    auto mDay = Filled(0);
    auto mAmount = Filled(0.0f);
    auto mRatio = Filled(0.0f);
    // Five underscores exceed the manure limit of 4; the next line's four are accepted.
    EXPECT_FALSE(ParseManureField("x/1_2_3_4_5_6", n, mDay, mAmount, mRatio));
    EXPECT_TRUE(ParseManureField("x/1_2_3_4_5", n, mDay, mAmount, mRatio));
}

TEST(ParseCropParameterField, ParsesTheFirstSegmentIntoTheCropsIndex) {
    auto a = Filled(-1.0f);
    auto b = Filled(-1.0f);
    auto c = Filled(-1.0f);
    // Only the first segment is used, and it goes to index 4 because the crop code is 4.
    ASSERT_TRUE(ParseCropParameterField("p/1.5_2.5_3.5/9_9_9", a, b, c, 4));
    EXPECT_EQ((std::tuple{a[4], b[4], c[4]}), (std::tuple{1.5f, 2.5f, 3.5f}));
    ASSERT_TRUE(ParseCropParameterField("p/1_2_3", a, b, c, 0));
    EXPECT_EQ((std::tuple{a[0], b[0], c[0]}), (std::tuple{0.0f, 0.0f, 0.0f}));
    // A field with no slash leaves no first segment, so index 5 gets zeros.
    ASSERT_TRUE(ParseCropParameterField("noslash", a, b, c, 5));
    EXPECT_EQ((std::tuple{a[5], b[5], c[5]}), (std::tuple{0.0f, 0.0f, 0.0f}));
    // 21 equals the array size and so lies outside it.
    EXPECT_FALSE(ParseCropParameterField("p/1_2_3", a, b, c, 21));
    EXPECT_FALSE(ParseCropParameterField("p/1_2_3", a, b, c, -1));
}

TEST(ParseCropSystemCode, OneToThreeNumbers) {
    std::array<int, 4> crops{-1, -1, -1, -1};
    int n = 0;
    ParseCropSystemCode("1", crops, n);
    EXPECT_EQ((std::tuple{n, crops[1]}), (std::tuple{1, 1}));
    ParseCropSystemCode("1_20", crops, n);
    EXPECT_EQ((std::tuple{n, crops[1], crops[2]}), (std::tuple{2, 1, 20}));
    ParseCropSystemCode("2_6_1", crops, n);
    EXPECT_EQ((std::tuple{n, crops[1], crops[2], crops[3]}), (std::tuple{3, 2, 6, 1}));
    // The trailing underscore marks the end of the one number rather than starting a second.
    ParseCropSystemCode("5_", crops, n);
    EXPECT_EQ((std::tuple{n, crops[1]}), (std::tuple{1, 5}));
    // Index 0 is never written.
    EXPECT_EQ(crops[0], -1);
}

TEST(ParseCropSystemCode, NoNumberOrMoreThanThreeEndTheProcess) {
    vesk::testing::TestDrive drive;
    std::array<int, 4> crops{};
    int n = 0;
    // An empty code gives no numbers and "1_2_3_4" gives four, yet both are reported as more than
    // three.
    for (const char* code : {"", "1_2_3_4"}) {
        EXPECT_THROW(ParseCropSystemCode(code, crops, n), vesk::platform::ExitRequested) << code;
        EXPECT_EQ(drive.messages().Messages().back().text, "The number of crops in this cropping system > 3");
    }
}

TEST(IsTargetCropSystem, MatchesTheNumbersAfterUnderscores) {
    EXPECT_EQ(IsTargetCropSystem("7", 0), 1);
    EXPECT_EQ(IsTargetCropSystem("1_20", 1), 1);
    EXPECT_EQ(IsTargetCropSystem("20_1", 1), 0);  // the number in front is not examined
    EXPECT_EQ(IsTargetCropSystem("1", 2), 1);
    // Only 4 and 6 are examined, and 6 is in selector 3's set.
    EXPECT_EQ(IsTargetCropSystem("3_4_6", 3), 1);
    EXPECT_EQ(IsTargetCropSystem("3_4_5", 3), 0);
    vesk::testing::TestDrive drive;
    EXPECT_THROW(IsTargetCropSystem("1_2", 4), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text, "Please select target cropping systems");
}

}  // namespace

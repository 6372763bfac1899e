#include "record_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using vesk::forest::AppendRecord;

std::string Printf(const char* format, double value) {
    char text[512];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Every precision and width the records use, against printf itself.
const char* const kRealFormats[] = {"%.0f", "%5.0f", "%6.0f", "%7.0f", "%5.1f", "%6.1f", "%7.1f", "%8.1f",
                                    "%5.2f", "%6.2f", "%7.2f", "%8.2f", "%6.4f", "%7.4f", "%7.5f", "%f"};

// The writer itself, past the build-time check a literal format gets.
std::string Record(const char* format, double value) {
    std::string text;
    const vesk::forest::RecordValue values[] = {value};
    vesk::forest::AppendRecordValues(text, format, values);
    return text;
}

void ExpectAllFormsMatch(double value) {
    for (const char* format : kRealFormats) {
        ASSERT_EQ(Record(format, value), Printf(format, value)) << format << " of " << std::hexfloat << value;
    }
}

TEST(RecordFormat, NumbersGivePrintfsCharacters) {
    const double max = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Halfway cases held exactly in binary (printf rounds them to even),
    // values that only look halfway, signed zeros and what rounds to them,
    // the extremes and the non-finite values.
    const std::vector<double> edges = {0.0,     -0.0,     0.5,     1.5,      2.5,     -2.5,      0.125,   0.375,
                                       -0.625,  0.03125,  1.00005, 0.005,    0.015,   1.005,     2.675,   -0.001,
                                       -0.0049, 99999.5,  1e15,    1e22,     999999999999999.9, 1e14 + 0.5,
                                       0.49999999999999994, 4503599627370495.5, 0.0049999999999999992,     1e300,   -1e300,    max,     -max,
                                       tiny,    -tiny,    1e-300,  HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan(""),
                                       static_cast<double>(std::numeric_limits<float>::max())};
    for (double value : edges) ExpectAllFormsMatch(value);

    std::mt19937_64 random(52);
    for (int i = 0; i < 20000; ++i) {
        // Any double, any float widened, and multiples of small powers of
        // two near the records' magnitudes (the halfway cases of every
        // precision among them).
        ExpectAllFormsMatch(std::bit_cast<double>(random()));
        ExpectAllFormsMatch(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
        const auto whole = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000);
        const double exact = std::ldexp(whole, -static_cast<int>(random() % 24));
        // And their neighbours, a unit of the last place off a halfway
        // case, where one multiplication by 10^N cannot tell the side.
        for (double value : {exact, std::nextafter(exact, HUGE_VAL), std::nextafter(exact, -HUGE_VAL)}) {
            ExpectAllFormsMatch(value);
        }
        // Numbers of the records' magnitudes with few digits, as sums and
        // differences of pools come out.
        ExpectAllFormsMatch(static_cast<double>(static_cast<float>(whole / 1000.0)) * 1.000001);
    }
}

TEST(RecordFormat, LinesGivePrintfsCharacters) {
    char site[32] = "Seattle";
    const float f = 12.345f;
    std::string text;
    AppendRecord(text, "Daily data at site %s in year %d (100%%)\n", site, 2003);
    AppendRecord(text, "%3d  %6.1f,\t%7.2f %5s|%d\n", 7, f, -0.0, "ab", -2147483647 - 1);
    // A line longer than the writer's buffer, of numbers longer than it
    // too.
    AppendRecord(text, "%8.2f %8.2f %8.2f %40.2f\n", 1e300, -1e300, 3.0, 5.0);
    std::string expected(4096, '\0');
    const int n = std::snprintf(expected.data(), expected.size(),
                                "Daily data at site %s in year %d (100%%)\n%3d  %6.1f,\t%7.2f %5s|%d\n"
                                "%8.2f %8.2f %8.2f %40.2f\n",
                                site, 2003, 7, static_cast<double>(f), -0.0, "ab", -2147483647 - 1, 1e300, -1e300, 3.0,
                                5.0);
    expected.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(text, expected);
}

TEST(RecordFormat, WritesTheLineToTheFile) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    vesk::forest::WriteRecord(file, "%3d %7.2f\n", 5, 1.005);
    vesk::forest::WriteRecord(file, "no values\n");
    std::rewind(file);
    char line[64] = {};
    const std::size_t read = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    EXPECT_EQ(std::string(line, read), "  5    1.00\nno values\n");
}

}  // namespace

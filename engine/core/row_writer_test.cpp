#include "row_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Contents(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

// Rows written through the row writer hold the bytes the same fprintf calls
// give, in their order: short rows, rows longer than the writer keeps at
// once, a single piece longer than its buffer, and repeated characters.
TEST(RowWriter, WritesWhatTheSameFprintfCallsWrite) {
    std::FILE* expected = std::tmpfile();
    std::FILE* actual = std::tmpfile();
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(actual, nullptr);
    const std::string wide(1500, 'w');
    for (int row = 0; row < 40; ++row) {
        vesk::RowWriter out(actual);
        const int pieces = row % 4 == 0 ? 300 : 5;
        std::fprintf(expected, "%3d,", row);
        out.Print("%3d,", row);
        for (int k = 0; k < pieces; ++k) {
            const double value = (row - 20) * 12.345 + k * 0.005;
            std::fprintf(expected, "%7.2f,%10.4f,", value, -value / 7.0);
            out.Print("%7.2f,%10.4f,", value, -value / 7.0);
        }
        if (row % 10 == 3) {
            std::fprintf(expected, "%s|%-8s|", wide.c_str(), "x");
            out.Print("%s|%-8s|", wide.c_str(), "x");
        }
        for (int k = 0; k < 150; ++k) std::fputc('_', expected);
        out.Repeat('_', 150);
        std::fprintf(expected, "%e\n", 1e-300 * row);
        out.Print("%e\n", 1e-300 * row);
    }
    EXPECT_EQ(Contents(actual), Contents(expected));
    std::fclose(expected);
    std::fclose(actual);
}

}  // namespace

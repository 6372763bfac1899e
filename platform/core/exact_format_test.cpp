/*
 * Checks that the exact formatting routines give byte-for-byte the same output and return values
 * as the C library's snprintf and fprintf for the same format and arguments. Printed and
 * ExactPrinted render one format through each side into a std::string. The Check helpers feed any
 * difference into a Mismatches counter, which reports the first ten and lets the loops stop early.
 * Inputs come from hand-picked edge values, from seeded mt19937_64 generators that build doubles
 * and floats from raw exponent and mantissa bits, and from the engine's own format strings filled
 * by Sample. Every randomized round count is multiplied by Scale().
 */
#include "vesk/platform/exact_format.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

// Every check compares with the C library's own output. The randomized
// counts are sized for the normal suite; VESK_EXACT_FORMAT_SCALE=N runs N
// times as many (e.g. 100 for a long soak).

namespace vesk::platform {
namespace {

// Reads the multiplier for randomized round counts from the environment. An unset variable, a
// non-number (atoi gives 0), zero or a negative value all give 1, so "0" or "abc" run the normal
// suite.
int Scale() {
    const char* text = std::getenv("VESK_EXACT_FORMAT_SCALE");
    const int scale = text != nullptr ? std::atoi(text) : 1;
    return scale > 0 ? scale : 1;
}

// Maps each flag bit to its printf character in the fixed order -, +, space, 0, #; for example
// kFormatLeft | kFormatZero gives "-0". Bits other than these five add nothing to the text.
std::string FlagText(unsigned flags) {
    std::string text;
    if ((flags & kFormatLeft) != 0) text += '-';
    if ((flags & kFormatPlus) != 0) text += '+';
    if ((flags & kFormatSpace) != 0) text += ' ';
    if ((flags & kFormatZero) != 0) text += '0';
    if ((flags & kFormatAlternate) != 0) text += '#';
    return text;
}

// "%<flags><width>.<precision><length><conversion>"; width 0 and precision
// -1 are left out.
std::string Spec(unsigned flags, int width, int precision, const char* length, char conversion) {
    // For example, flags kFormatZero, width 7, precision 2, length "" and 'f' give "%07.2f". Width
    // 0 and precision -1 with "ll" and 'd' give "%lld". Any negative width or precision is left
    // out the same way.
    std::string spec = "%" + FlagText(flags);
    if (width > 0) spec += std::to_string(width);
    if (precision >= 0) spec += "." + std::to_string(precision);
    return spec + length + conversion;
}

template <typename... Args>
std::string Printed(const char* format, Args... args) {
    // The first pass uses a null buffer and size 0, which snprintf allows; it returns the full
    // length. A negative result, a format or encoding error, yields the marker text, so a failure
    // on both sides still compares equal.
    const int length = std::snprintf(nullptr, 0, format, args...);
    if (length < 0) return "<error>";
    // One extra byte holds the terminator that snprintf always writes. It is then dropped, so the
    // string holds exactly the formatted bytes, including a NUL written by %c of 0.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, args...);
    text.pop_back();
    return text;
}

template <typename... Args>
std::string ExactPrinted(const char* format, Args... args) {
    // Uses the same measure-then-write passes as Printed, but through ExactSnprintf. Any
    // difference between the two strings is therefore a difference in the bytes or in the returned
    // length.
    const int length = ExactSnprintf(nullptr, 0, format, args...);
    if (length < 0) return "<error>";
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    ExactSnprintf(text.data(), text.size(), format, args...);
    text.pop_back();
    return text;
}

// Renders a double in hexadecimal floating form, which shows its exact bits. A failure message
// then names the value unambiguously, where a decimal rendering could hide the last bit.
std::string Hex(double value) { return Printed("%a", value); }

// Counts mismatches of one test and stops reporting after a few.
class Mismatches {
public:
    // Turns true once ten mismatches are recorded. Callers test it in their loop conditions, so a
    // broken build does not spend the whole randomized run.
    bool Stop() const { return count_ >= 10; }
    // Every call counts, but only the first ten reach ADD_FAILURE. That records a non-fatal
    // failure, so later calls keep the log short without hiding that the test failed.
    void Add(const std::string& what) {
        if (++count_ <= 10) ADD_FAILURE() << what;
    }

private:
    int count_ = 0;
};

// The fast path must take the value and give snprintf's bytes.
void CheckFixed(Mismatches& mismatches, double value, int width, int precision, unsigned flags = 0) {
    // The expected bytes come from snprintf with the same spec, for example "%7.2f" for width 7
    // and precision 2, so the fast path is judged only against the library.
    const std::string spec = Spec(flags, width, precision, "", 'f');
    const std::string expected = Printed(spec.c_str(), value);
    FormatBuffer out;
    // A false return counts as a mismatch here, because every value given to this helper is meant
    // to lie in the fast path's range. The buffer is not compared in that case.
    if (!TryAppendFixed(out, value, width, precision, flags)) {
        mismatches.Add(spec + " of " + Hex(value) + " was not formatted by the fast path");
        return;
    }
    const std::string_view got(out.data(), out.size());
    // got views exactly out.size() bytes, so an extra trailing byte or a missing digit shows up as
    // a length difference against the library text.
    if (got != expected)
        mismatches.Add(spec + " of " + Hex(value) + ": expected \"" + expected + "\", got \"" + std::string(got) +
                       "\"");
}

void CheckFixedAtEveryPrecision(Mismatches& mismatches, double value) {
    // Walks precisions 0 through kMaxExactPrecision. It checks the value bare and its negation
    // right-aligned in width 7, so sign and padding are covered at each precision. For 0.0 the
    // negation is -0.0, which snprintf prints with its minus sign.
    for (int precision = 0; precision <= kMaxExactPrecision && !mismatches.Stop(); ++precision) {
        CheckFixed(mismatches, value, 0, precision);
        CheckFixed(mismatches, -value, 7, precision);
    }
}

// Values whose formatting has gone wrong somewhere before: ties, values
// just off a tie, powers of two and ten around the limits of 64 and 128
// bits, subnormals, float-promoted decimals.
std::vector<double> EdgeValues() {
    // Most literals here are decimal, so the stored double is the nearest binary value, not the
    // written one. For example, 2.675 is stored just below 2.675 and therefore rounds down at two
    // places.
    std::vector<double> values = {0.0,
                                  0.5,
                                  1.5,
                                  2.5,
                                  3.5,
                                  0.125,
                                  0.375,
                                  0.0625,
                                  0.001,
                                  0.005,
                                  0.015,
                                  0.025,
                                  0.045,
                                  1.005,
                                  2.675,
                                  9.995,
                                  99.995,
                                  999.9995,
                                  99999.995,
                                  0.95,
                                  9.5,
                                  99.5,
                                  999999.5,
                                  0.9999999,
                                  9.9999995,
                                  0.1,
                                  0.2,
                                  0.3,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  1e-5,
                                  5e-7,
                                  4.9999999e-7,
                                  123280000.0,
                                  270000.0,
                                  1e15,
                                  1e16,
                                  1e17,
                                  1e18,
                                  1e19,
                                  1e20,
                                  1e21,
                                  1e22,
                                  1e23,
                                  1e30,
                                  1e38,
                                  9007199254740991.0,
                                  9007199254740992.0,
                                  9007199254740994.0,
                                  9223372036854775808.0,
                                  18446744073709551616.0,
                                  std::nextafter(18446744073709551616.0, 0.0),
                                  std::ldexp(1.0, 100),
                                  std::ldexp(1.0, 127),
                                  std::nextafter(std::ldexp(1.0, 128), 0.0),
                                  static_cast<double>(FLT_MAX),
                                  static_cast<double>(FLT_MIN),
                                  DBL_MIN,
                                  std::nextafter(DBL_MIN, 0.0),
                                  DBL_TRUE_MIN,
                                  1e-300,
                                  std::ldexp(1.0, -1022) * 0.75};
    // Each float is pushed after conversion to double, so these entries carry a float's shorter
    // mantissa; 0.1f arrives as 0.100000001490116... Likewise 16777217.0f cannot be stored as a
    // float and becomes the same value as 16777216.0f.
    for (float f : {0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.005f, 0.015f, 1.005f, 2.675f, 123.456f, 474172.69f, 0.1f,
                    1e-3f, 33.335f, 99.995f, 16777216.0f, 16777217.0f, 3.4e38f, 1e-45f})
        values.push_back(f);
    return values;
}

TEST(ExactFixedTest, EdgeValuesAtEveryPrecisionMatchSnprintf) {
    Mismatches mismatches;
    // The range test further down expects the fast path to refuse magnitudes at or above 2^128.
    // The neighbours are therefore filtered against that limit, and nextafter toward it steps a
    // value up by one unit.
    const double limit = std::ldexp(1.0, 128);
    for (double value : EdgeValues()) {
        // Each edge value is tried with its next lower and next higher double. nextafter(0.0, 0.0)
        // is 0.0 itself and nextafter(0.0, limit) is DBL_TRUE_MIN, so zero yields zero twice plus
        // the smallest subnormal.
        for (double near : {value, std::nextafter(value, 0.0), std::nextafter(value, limit)})
            if (near < limit) CheckFixedAtEveryPrecision(mismatches, near);
    }
}

TEST(ExactFixedTest, RoundsTheBinaryValueHalfToEven) {
    // Each case holds one expected text for a value and precision. The text is checked against
    // both the fast path and snprintf, so a wrong table entry fails too.
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // The expectations follow the stored binary value. 0.125 and 0.375 are exact ties and go to
    // the even digit (0.12, 0.38), while 2.675 and 1.005 are stored slightly below and round down.
    // Negative values that round to zero keep their minus sign, and 1e23's nearest double prints
    // as 99999999999999991611392.
    const Case cases[] = {
        {0.5, 0, "0"},         {1.5, 0, "2"},          {2.5, 0, "2"},        {-0.5, 0, "-0"},
        {-2.5, 0, "-2"},       {0.125, 2, "0.12"},     {0.375, 2, "0.38"},   {0.0625, 3, "0.062"},
        {2.675, 2, "2.67"},    {1.005, 2, "1.00"},     {-0.0, 2, "-0.00"},   {-0.001, 2, "-0.00"},
        {-0.004, 2, "-0.00"},  {0.0, 0, "0"},          {DBL_TRUE_MIN, 3, "0.000"},
        {1e22, 0, "10000000000000000000000"},          {1e23, 0, "99999999999999991611392"},
    };
    for (const Case& c : cases) {
        FormatBuffer out;
        // ASSERT stops the test at the first refusal, because every case lies within the fast
        // path's range and a refusal leaves nothing to compare.
        ASSERT_TRUE(TryAppendFixed(out, c.value, 0, c.precision));
        EXPECT_EQ(std::string(out.data(), out.size()), c.text) << Hex(c.value) << " at " << c.precision;
        // Confirms the table against the C library itself, with width 0 and no flags, so the
        // literal texts are not merely what the fast path happens to produce.
        EXPECT_EQ(Printed(Spec(0, 0, c.precision, "", 'f').c_str(), c.value), c.text);
    }
}

// Exact ties at precision p are the odd multiples of 2^-(p+1); both the
// even and the odd neighbour digit occur.
TEST(ExactFixedTest, ExactTiesAtEveryPrecision) {
    // The fixed seed makes each run draw the same values, so a reported mismatch can be
    // reproduced. Other tests use their own seeds for separate sequences.
    std::mt19937_64 random(20);
    Mismatches mismatches;
    // Draws 2000 rounds per precision, times Scale. Mismatches is shared across precisions, so
    // after ten failures every remaining precision's inner loop ends at once.
    const int rounds = 2000 * Scale();
    for (int precision = 0; precision <= kMaxExactPrecision; ++precision) {
        for (int i = 0; i < rounds && !mismatches.Stop(); ++i) {
            // bits is 0 to 51. Shifting a 64-bit draw right by 63 - bits leaves bits + 1 random
            // bits, the |1 makes the multiplier odd, and the mask keeps it below 2^53 so it
            // converts to double exactly.
            const int bits = static_cast<int>(random() % 52);
            const std::uint64_t odd = ((random() >> (64 - bits - 1)) | 1) & ((std::uint64_t{1} << 53) - 1);
            // Scaling by 2^-(p+1) gives an odd multiple of that power. Times 10^p it is odd * 5^p
            // / 2, a half-integer, so the value is an exact decimal tie; for p = 2 and odd = 1 it
            // is 0.125, which prints as 0.12.
            const double tie = std::ldexp(static_cast<double>(odd), -(precision + 1));
            CheckFixed(mismatches, tie, 0, precision);
            CheckFixed(mismatches, -tie, 0, precision);
            // The doubles one step below and above the tie probe just off it on either side, so
            // the tie test must be exact rather than approximate.
            CheckFixed(mismatches, std::nextafter(tie, 0.0), 0, precision);
            CheckFixed(mismatches, std::nextafter(tie, 1e300), 0, precision);
        }
    }
}

// Decimal ties k + 0.5 * 10^-p are never exact in binary (p > 0); the
// double nearest to them and its neighbours, and the float nearest and its
// float neighbours, fall on either side.
TEST(ExactFixedTest, NearDecimalTiesAndTheirFloatNeighbours) {
    std::mt19937_64 random(21);
    Mismatches mismatches;
    const int rounds = 1500 * Scale();
    for (int precision = 0; precision <= kMaxExactPrecision; ++precision) {
        const double scale = std::pow(10.0, precision);
        for (int i = 0; i < rounds && !mismatches.Stop(); ++i) {
            // limit is a power of two from 2^0 to 2^39, so k spans tiny to large integer parts.
            // With limit 1, k is always 0 and the tie is 0.5 / 10^p.
            const std::uint64_t limit = std::uint64_t{1} << (random() % 40);
            const double k = static_cast<double>(random() % limit);
            // (k + 0.5) / 10^p is a decimal tie; for example, k = 267 and p = 2 give 2.675. The
            // quotient is rounded to a double on one side of it, so the expected digit depends on
            // that side.
            const double tie = (k + 0.5) / scale;
            double below = tie;
            double above = tie;
            // Three steps walk outwards from the nearest double, checking it and two neighbours
            // below and two above. The first step checks the same double twice.
            for (int step = 0; step < 3; ++step) {
                CheckFixed(mismatches, below, 0, precision);
                CheckFixed(mismatches, above, 0, precision);
                below = std::nextafter(below, 0.0);
                above = std::nextafter(above, 1e300);
            }
            // The float nearest the tie, promoted back to double, lies much farther from it than
            // the nearest double does. The negated above-side floats also exercise the sign on
            // each of those values.
            float belowFloat = static_cast<float>(tie);
            float aboveFloat = belowFloat;
            for (int step = 0; step < 3; ++step) {
                CheckFixed(mismatches, belowFloat, 0, precision);
                CheckFixed(mismatches, -aboveFloat, 0, precision);
                belowFloat = std::nextafter(belowFloat, 0.0f);
                // 1e30f serves only as a direction for nextafter; it lies far above any tie drawn
                // here.
                aboveFloat = std::nextafter(aboveFloat, 1e30f);
            }
        }
    }
}

// Builds a double from raw bits. The mask 0x800fffffffffffff keeps a random sign (bit 63) and a
// 52-bit mantissa, and the biased exponent is drawn uniformly from [lowestBiased, highestBiased].
// Exponent 0 gives ±0 or subnormals, and any other e gives magnitudes in [2^(e-1023), 2^(e-1022));
// highestBiased must stay below 2047 to avoid inf and nan.
double RandomDouble(std::mt19937_64& random, int lowestBiased, int highestBiased) {
    const std::uint64_t biased =
        static_cast<std::uint64_t>(lowestBiased) +
        random() % static_cast<std::uint64_t>(highestBiased - lowestBiased + 1);
    const std::uint64_t bits = (random() & 0x800fffffffffffffull) | (biased << 52);
    return std::bit_cast<double>(bits);
}

// Every exponent from the subnormals to 2^127, and more of them where the
// results live (1e-12 to 1e20), at every precision, width and flag.
TEST(ExactFixedTest, RandomDoublesAcrossMagnitudes) {
    std::mt19937_64 random(22);
    Mismatches mismatches;
    const int rounds = 300000 * Scale();
    for (int i = 0; i < rounds && !mismatches.Stop(); ++i) {
        // A quarter of the draws take exponents from subnormal up to [2^127, 2^128). The rest take
        // 2^-40 ≈ 9.1e-13 up to [2^66, 2^67) ≈ 7.4e19 to 1.5e20, the band the comment above names.
        const double value =
            i % 4 == 0 ? RandomDouble(random, 0, 1023 + 127) : RandomDouble(random, 1023 - 40, 1023 + 66);
        const int precision = static_cast<int>(random() % (kMaxExactPrecision + 1));
        // Width is 0 on even rounds and 0 to 39 on odd ones. The rounds with random flags below 32
        // are every eighth, which are also even, so random flags here always come with width 0.
        const int width = i % 2 == 0 ? 0 : static_cast<int>(random() % 40);
        const unsigned flags = i % 8 == 0 ? static_cast<unsigned>(random() % 32) : 0u;
        CheckFixed(mismatches, value, width, precision, flags);
    }
    // A final tenth of the rounds uses biased exponent 0 only, that is ±0 and subnormals, at a
    // random precision with no width or flags.
    for (int i = 0; i < rounds / 10 && !mismatches.Stop(); ++i)
        CheckFixed(mismatches, RandomDouble(random, 0, 0), 0, static_cast<int>(random() % (kMaxExactPrecision + 1)));
}

// The engine keeps its values in floats: every finite float, by its bits,
// at the precisions the result files use.
TEST(ExactFixedTest, RandomFloatsPromotedToDouble) {
    std::mt19937_64 random(23);
    Mismatches mismatches;
    const int rounds = 400000 * Scale();
    for (int i = 0; i < rounds && !mismatches.Stop(); ++i) {
        std::uint32_t bits = static_cast<std::uint32_t>(random());
        if (i % 2 == 0) {  // half of them between 1e-6 and 1e8
            // The mask 0x807fffff keeps the sign and the 23 mantissa bits. Biased exponents 107 to
            // 153 give magnitudes from 2^-20 ≈ 9.5e-7 up to just under 2^27 ≈ 1.3e8.
            bits = (bits & 0x807fffffu) | ((107u + static_cast<std::uint32_t>(random() % 47)) << 23);
        }
        const float value = std::bit_cast<float>(bits);
        // Raw patterns with exponent 255 are inf or nan, outside the fast path's range, so those
        // rounds are skipped instead of counted as mismatches.
        if (!std::isfinite(value)) continue;
        const int precision = static_cast<int>(random() % 9);
        // Precision is 0 to 8. Width is 0 on every third round and 7 to 11 otherwise.
        CheckFixed(mismatches, value, i % 3 == 0 ? 0 : 7 + static_cast<int>(random() % 5), precision);
    }
}

TEST(ExactFixedTest, EveryFlagAndWidthIncludingWidthsNarrowerThanTheNumber) {
    Mismatches mismatches;
    // 3.0f * 0.1f is computed in float and then promoted, giving a value near 0.3 with float
    // rounding. -0.004 rounds to zero at up to two places, so it checks a signed zero result under
    // each flag.
    const double values[] = {0.0, -0.0, 1.5, -1.5, 0.004, -0.004, 12345.678, -987654.321, 1e20, 3.0f * 0.1f};
    // Covers all 32 flag values × 8 widths × 6 precisions × 10 values. Widths 1 and 2 are narrower
    // than any output, so the number must be written whole.
    for (unsigned flags = 0; flags < 32; ++flags)
        for (int width : {0, 1, 2, 4, 7, 10, 12, 30})
            for (int precision : {0, 1, 2, 4, 6, 8})
                for (double value : values) CheckFixed(mismatches, value, width, precision, flags);
}

// "%7.2f" and its kin are read in one step and formatted on their own path
// up to a width of 32; the widths on both sides of that, the values that
// leave the path (2^64 and above, nan, inf) and the forms that only look
// alike must all give the library's bytes.
TEST(ExactFormatTest, PlainFixedFormsAtEveryWidthMatchSnprintf) {
    Mismatches mismatches;
    // 474172.6875 is the float nearest 474172.69, as a promoted engine value arrives. -HUGE_VAL,
    // 2^64 and nan are the values the comment above says leave the plain path.
    const double values[] = {0.0,  -0.0,  0.004, -0.004,      0.005,     1.5, -2.5, 99.995,
                             1e19, -1e20, 0.125, 474172.6875, -HUGE_VAL, std::ldexp(1.0, 64), std::nan("")};
    std::vector<std::string> forms = {"%f", "%.f", "%5.f", "%07.2f", "%-7.2f", "%7.2lf", "%7.2F", "%.10f", "%7.12f"};
    // Adds every "%W.Pf" for W 0 to 40 and P 0 to 9, where W 0 writes "%.Pf". This covers widths
    // on both sides of the plain path's limit.
    for (int width = 0; width <= 40; ++width)
        for (int precision = 0; precision <= 9; ++precision)
            forms.push_back((width > 0 ? "%" + std::to_string(width) : std::string("%")) + "." +
                            std::to_string(precision) + "f");
    for (const std::string& form : forms) {
        // Each form appears twice in one format and receives value, then -value. The second
        // conversion also checks that the argument list advances correctly after the first.
        const std::string format = "[" + form + "," + form + "]";
        for (double value : values) {
            const std::string expected = Printed(format.c_str(), value, -value);
            const std::string got = ExactPrinted(format.c_str(), value, -value);
            if (got != expected) mismatches.Add(format + ": expected \"" + expected + "\", got \"" + got + "\"");
        }
    }
}

// A compiled format must give snprintf's bytes for its literal, appended
// after what the buffer holds.
template <class... Args>
void CheckCompiled(Mismatches& mismatches, CompiledFormat<std::type_identity_t<Args>...> format,
                   const Args&... args) {
    // Expected bytes come from snprintf on the compiled format's own text, with each argument
    // passed through compiled_format_detail::Passed. type_identity_t keeps the format parameter
    // out of deduction, so Args come from the arguments alone and the literal converts to the
    // matching CompiledFormat.
    const std::string expected = Printed(format.text(), compiled_format_detail::Passed(args)...);
    FormatBuffer out;
    // The one-byte "<" prefix checks that AppendCompiled appends after existing content. The
    // comparison then skips that byte.
    out.Append("<", 1);
    AppendCompiled<Args...>(out, format, args...);
    const std::string got(out.data() + 1, out.size() - 1);
    if (got != expected)
        mismatches.Add(std::string(format.text()) + ": expected \"" + expected + "\", got \"" + got + "\"");
}

// The forms read while compiling, at the widths on both sides of the plain
// path's 32 and the precisions up to 19, over the edge values (ties, -0,
// 2^64 and above, nan, inf) and random floats; the forms left to the
// interpreter (flags, %%, %e, length modifiers) and the texts and integers
// beside them.
TEST(ExactFormatTest, CompiledFormatsMatchSnprintf) {
    Mismatches mismatches;
    std::vector<double> values = EdgeValues();
    // Negated edge values are added beside the originals. Then come signed zeros, tiny negatives
    // that round to -0.00, a huge value, both infinities and both signs of nan.
    for (double edge : EdgeValues()) values.push_back(-edge);
    for (double special : {-0.0, -0.004, -0.0049999, 1e300, HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan("")})
        values.push_back(special);
    std::mt19937_64 random(41);
    const int rounds = 20000 * Scale();
    for (int i = 0; i < rounds; ++i) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        // Half of the random floats are raw bit patterns, including inf and nan. The other half
        // are multiplied by 1e-30 in double and narrowed, shifting magnitudes down by 30 decades
        // so many become subnormal or zero.
        values.push_back(i % 2 == 0 ? value : static_cast<float>(value * 1e-30));
    }
    const char* const texts[] = {"", "a", "Seattle", "a name longer than the width of its column", nullptr};
    const int integers[] = {0, 1, -1, 7, -42, 365, 1000, -2024, 123456789, INT_MAX, INT_MIN};
    std::size_t k = 0;
    for (double v : values) {
        if (mismatches.Stop()) break;
        const float f = static_cast<float>(v);
        const int n = integers[k % std::size(integers)];
        const char* text = texts[k % std::size(texts)];
        // k rotates through the integer and text tables and sets the %.*s precision, which runs
        // from -3 to 10. A negative precision counts as absent, so the whole text is printed.
        const int precision = static_cast<int>(k % 14) - 3;
        ++k;
        CheckCompiled(mismatches, "%7.2f,", v);
        // f is v narrowed to float and promoted again when passed, so one row mixes a double and
        // its float-rounded twin. -v checks the sign on a separate conversion.
        CheckCompiled(mismatches, "%7.2f,%7.1f,%7.4f,%7.5f,%7.6f,%8.6f,%10.2f,%7.0f\n", v, -v, f, v, f, v, f, v);
        // %32.3f and %33.3f straddle the plain path's width limit, and %.19f and %40.19f reach
        // precision 19.
        CheckCompiled(mismatches, "[%f|%.f|%.2f|%1.2f|%3.9f|%.19f|%32.3f|%33.3f|%40.19f]", v, v, f, v, f, v, v,
                      -v, v);
        CheckCompiled(mismatches, "%3d,%7.2f,%7.2f,%7.1f,", n, f, v, -f);
        // %.*s consumes an int precision before its text, so the argument order is precision,
        // text, then n.
        CheckCompiled(mismatches, "Daily climate at site %.*s in year %d: %s|%10s|%d|%4d|%.3s\n", precision, text, n,
                      text, text, -n, n, text);
        CheckCompiled(mismatches, "%7.2f", v);
        CheckCompiled(mismatches, "no conversion at all, %d", n);
        // Left to the interpreter whole, with the same bytes.
        CheckCompiled(mismatches, "%-8s|%07.2f|%+.1f|% 7.2f|%#.0f", text != nullptr ? text : "x", v, v, f, v);
        CheckCompiled(mismatches, "%e,%7.2f,%g", v, f, v);
        CheckCompiled(mismatches, "%d%%,%7.2f,%.2d,%05d", n, v, n, n);
        // Precisions 20 and 25 go past the 19 used above. %7.2lf adds the l modifier to an
        // otherwise plain form.
        CheckCompiled(mismatches, "%7.20f|%.25f|%7.2lf", v, v, f);
    }
}

TEST(ExactFixedTest, ValuesOutsideTheProvedRangeGoToSnprintfWithTheSameBytes) {
    const double values[] = {std::nan(""),  -std::nan(""), HUGE_VAL, -HUGE_VAL, std::ldexp(1.0, 128),
                             -std::ldexp(1.0, 200), 1e300, DBL_MAX, 1.5};
    for (double value : values) {
        for (int precision : {0, 2, 6, 20, 40}) {
            FormatBuffer fast;
            // Asks the fast path with width 9 and the zero flag. The expected answer is true only
            // for finite magnitudes below 2^128 at precisions up to kMaxExactPrecision, so even
            // 1.5 at precision 20 or 40 must be refused.
            const bool covered = TryAppendFixed(fast, value, 9, precision, kFormatZero);
            const bool finite = std::isfinite(value) && std::fabs(value) < std::ldexp(1.0, 128);
            EXPECT_EQ(covered, finite && precision <= kMaxExactPrecision) << Hex(value) << " at " << precision;
            // A refusal must leave the buffer empty, so a fallback starts from an untouched
            // buffer.
            if (!covered) {
                EXPECT_EQ(fast.size(), 0u);
            }
            // AppendFixed, unlike TryAppendFixed, must always produce snprintf's bytes under all
            // four flag sets. That holds for values inside the fast range and for the refused ones
            // alike.
            for (unsigned flags : {0u, unsigned{kFormatZero}, kFormatLeft | kFormatPlus, unsigned{kFormatSpace}}) {
                FormatBuffer out;
                AppendFixed(out, value, 9, precision, flags);
                EXPECT_EQ(std::string(out.data(), out.size()),
                          Printed(Spec(flags, 9, precision, "", 'f').c_str(), value))
                    << Hex(value) << " at " << precision;
            }
        }
    }
    FormatBuffer out;
    // Precision -1 means no precision was given, so the default six digits apply and 2.5 prints as
    // 2.500000.
    AppendFixed(out, 2.5, 0, -1);
    EXPECT_EQ(std::string(out.data(), out.size()), "2.500000");
}

TEST(ExactFixedTest, ADecimalCommaLocaleGivesTheLibrarysComma) {
    // The current name is copied into a std::string because the pointer setlocale returns may be
    // overwritten by later setlocale calls. The copy is used to restore the locale afterwards.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    bool found = false;
    // Locale names differ between systems, so several spellings of decimal-comma locales are
    // tried. The first one the C library accepts is kept.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE", "fr_FR"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            found = true;
            break;
        }
    }
    // When no name was accepted, every setlocale call above returned null and changed nothing, so
    // skipping leaves LC_NUMERIC as it was.
    if (!found) GTEST_SKIP() << "no decimal-comma locale on this machine";
    // Under a comma locale FixedUsesLocalePoint must report false. Even so, AppendFixed and
    // ExactPrinted must still produce the library's localized text.
    EXPECT_FALSE(FixedUsesLocalePoint());
    FormatBuffer out;
    AppendFixed(out, -1.25, 8, 3);
    const std::string viaAppend(out.data(), out.size());
    const std::string viaExact = ExactPrinted("%8.3f|%d", -1.25, 7);
    const std::string expected = Printed("%8.3f|%d", -1.25, 7);
    // All three texts are captured before the locale is restored. No later code runs under the
    // comma locale, even if an expectation fails.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(viaExact, expected);
    EXPECT_EQ(viaAppend + "|7", expected);
    // Guards against a vacuous pass: if the chosen locale still used a point, the comparisons
    // alone would prove nothing about commas.
    EXPECT_NE(expected.find(','), std::string::npos);
}

TEST(ExactIntegerTest, EveryFlagWidthAndPrecisionMatchSnprintf) {
    Mismatches mismatches;
    // The values include both ends of int and long long, a 19-digit positive and an 18-digit
    // negative number. Precision 21 is wider than any of them, forcing leading zeros.
    const long long values[] = {0, 1, -1, 7, -42, 99, 100, 365, -2024, 123456789, INT_MAX, INT_MIN,
                                LLONG_MAX, LLONG_MIN, 1000000000000000000ll, -999999999999999999ll};
    for (unsigned flags = 0; flags < 32 && !mismatches.Stop(); ++flags)
        for (int width : {0, 1, 2, 3, 5, 12, 25})
            for (int precision : {-1, 0, 1, 2, 5, 21})
                for (long long value : values) {
                    // Each value is also printed with %llu, which reads a negative as its unsigned
                    // long long value, so -1 prints 18446744073709551615. AppendInteger receives
                    // the same long long with isUnsigned set.
                    for (bool isUnsigned : {false, true}) {
                        const std::string spec = Spec(flags, width, precision, "ll", isUnsigned ? 'u' : 'd');
                        const std::string expected = Printed(spec.c_str(), value);
                        FormatBuffer out;
                        AppendInteger(out, value, width, precision, flags, isUnsigned);
                        const std::string got(out.data(), out.size());
                        if (got != expected) mismatches.Add(spec + " of " + std::to_string(value) + ": " + got);
                        // Each spec is checked twice: through AppendInteger directly and through
                        // ExactPrinted, which has to parse the spec text itself.
                        const std::string viaFormat = ExactPrinted(spec.c_str(), value);
                        if (viaFormat != expected)
                            mismatches.Add(spec + " of " + std::to_string(value) + ": " + viaFormat);
                    }
                }
}

// Each length modifier reads its own type and narrows as printf does.
TEST(ExactIntegerTest, LengthModifiersMatchSnprintf) {
    std::mt19937_64 random(24);
    Mismatches mismatches;
    const int rounds = 20000 * Scale();
    for (int i = 0; i < rounds && !mismatches.Stop(); ++i) {
        // Shifting a draw right by 0 to 63 bits spreads values over all magnitudes, from 0 and 1
        // up to full 64-bit patterns. Narrowing to each type therefore meets small, boundary and
        // overflowing inputs.
        const std::uint64_t bits = random() >> (random() % 64);
        const int width = static_cast<int>(random() % 24);
        const auto check = [&](const std::string& expected, const std::string& got, const char* form) {
            if (got != expected) mismatches.Add(std::string(form) + " of " + std::to_string(bits) + ": " + got);
        };
        // static_cast<int> keeps the low 32 bits. hh and h then narrow this int again inside
        // printf, so 300 prints as 44 under %hhd.
        const int asInt = static_cast<int>(bits);
        check(Printed("%*hhd|%*hhu", width, asInt, width, asInt),
              ExactPrinted("%*hhd|%*hhu", width, asInt, width, asInt), "hh");
        check(Printed("%*hd|%-*hu", width, asInt, width, asInt), ExactPrinted("%*hd|%-*hu", width, asInt, width, asInt),
              "h");
        // For each * the width comes first in the argument list, as printf reads it; %0*u pads
        // with zeros.
        check(Printed("%*d|%*i|%0*u", width, asInt, width, asInt, width, static_cast<unsigned>(bits)),
              ExactPrinted("%*d|%*i|%0*u", width, asInt, width, asInt, width, static_cast<unsigned>(bits)), "int");
        const long asLong = static_cast<long>(bits);
        check(Printed("%+ld|%lu|%lld|%llu", asLong, static_cast<unsigned long>(bits), static_cast<long long>(bits),
                      static_cast<unsigned long long>(bits)),
              ExactPrinted("%+ld|%lu|%lld|%llu", asLong, static_cast<unsigned long>(bits), static_cast<long long>(bits),
                           static_cast<unsigned long long>(bits)),
              "long");
        // ssize_t, declared in unistd.h, is the signed type passed to %zd. %td and %tu both
        // receive ptrdiff_t.
        check(Printed("%jd|%ju|%zd|%zu|%td|%tu", static_cast<std::intmax_t>(bits), static_cast<std::uintmax_t>(bits),
                      static_cast<ssize_t>(bits), static_cast<std::size_t>(bits), static_cast<std::ptrdiff_t>(bits),
                      static_cast<std::ptrdiff_t>(bits)),
              ExactPrinted("%jd|%ju|%zd|%zu|%td|%tu", static_cast<std::intmax_t>(bits),
                           static_cast<std::uintmax_t>(bits), static_cast<ssize_t>(bits),
                           static_cast<std::size_t>(bits), static_cast<std::ptrdiff_t>(bits),
                           static_cast<std::ptrdiff_t>(bits)),
              "j z t");
    }
}

TEST(ExactTextTest, StringsAndCharactersWithWidthsAndPrecisions) {
    // The 2000-character text and width 3000 give results of thousands of bytes beside the short
    // cases.
    const std::string longText(2000, 'x');
    Mismatches mismatches;
    for (const char* text : {"", "a", "Site", "seattle-corn", "a site name of some forty characters ...",
                             longText.c_str()})
        for (int width : {0, 1, 5, 11, 25, 40, 3000})
            for (int precision : {-1, 0, 1, 3, 11, 100})
                for (unsigned flags : {0u, unsigned{kFormatLeft}}) {
                    const std::string spec = Spec(flags, width, precision, "", 's');
                    const std::string expected = Printed(spec.c_str(), text);
                    FormatBuffer out;
                    AppendText(out, text, width, precision, flags);
                    if (std::string(out.data(), out.size()) != expected) mismatches.Add(spec + " of " + text);
                    if (ExactPrinted(spec.c_str(), text) != expected) mismatches.Add(spec + " of " + text);
                    // Through * a negative width means left alignment, so kFormatLeft becomes a
                    // negative width for "%*.*s". Precision -1, passed as an argument, means no
                    // precision.
                    const int signedWidth = (flags & kFormatLeft) != 0 ? -width : width;
                    if (ExactPrinted("[%*.*s]", signedWidth, precision, text) !=
                        Printed("[%*.*s]", signedWidth, precision, text))
                        mismatches.Add(std::string("[%*.*s] of ") + text);
                }
    // The codes include 0, which writes a NUL byte that the strings keep. They also include values
    // outside a byte, which printf converts to unsigned char: -1 prints byte 255 and 0x141 prints
    // 'A'.
    for (int code : {int{'A'}, int{' '}, 0, 255, -1, 0x141})
        for (const char* format : {"%c", "%3c", "%-3c", "<%c>", "%05c", "%.2c"})
            EXPECT_EQ(ExactPrinted(format, code), Printed(format, code)) << format << " of " << code;
    // volatile keeps the compiler from treating the null as a known constant, so both sides format
    // it at run time. The result only has to match whatever the library prints.
    const char* volatile missing = nullptr;
    EXPECT_EQ(ExactPrinted("%s|%8s|%.3s|%-8s|", missing, missing, missing, missing),
              Printed("%s|%8s|%.3s|%-8s|", missing, missing, missing, missing));
    // Zero, plus and space flags on %s are passed as written, and the library's handling of them
    // is the expected result.
    EXPECT_EQ(ExactPrinted("%05s|%+s|% 6s", "ab", "cd", "ef"), Printed("%05s|%+s|% 6s", "ab", "cd", "ef"));
}

// Random conversions with random flags, widths and precisions, between
// literal text, through the interpreter.
TEST(ExactFormatTest, RandomConversionSpecsMatchSnprintf) {
    std::mt19937_64 random(25);
    Mismatches mismatches;
    // conversions is a string literal, so its size counts the terminator; sizeof - 1 leaves the 14
    // letters as choices.
    const char conversions[] = "diufFeEgGxXosc";
    const int rounds = 100000 * Scale();
    for (int i = 0; i < rounds && !mismatches.Stop(); ++i) {
        const char conversion = conversions[random() % (sizeof conversions - 1)];
        const unsigned flags = static_cast<unsigned>(random() % 32);
        // Width is absent on about a third of draws, and so is precision. The literal "a%%b "
        // prefix and " end\n" suffix check that %% and surrounding text are copied.
        const int width = random() % 3 == 0 ? 0 : static_cast<int>(random() % 30);
        const int precision = random() % 3 == 0 ? -1 : static_cast<int>(random() % 20);
        const std::string format = "a%%b " + Spec(flags, width, precision, "", conversion) + " end\n";
        std::string expected;
        std::string got;
        switch (conversion) {
            case 'd':
            case 'i':
            case 'u':
            case 'x':
            case 'X':
            case 'o':
            case 'c': {
                // The integer conversions and %c all take one int. %u, %x, %X and %o read it as
                // unsigned, which has the same bits.
                const int value = static_cast<int>(random() >> (random() % 64));
                expected = Printed(format.c_str(), value);
                got = ExactPrinted(format.c_str(), value);
                break;
            }
            case 's': {
                const char* text = random() % 2 == 0 ? "seattle-corn" : "";
                expected = Printed(format.c_str(), text);
                got = ExactPrinted(format.c_str(), text);
                break;
            }
            default: {
                // The floating conversions take doubles from 2^-30 up to [2^70, 2^71), with a
                // random sign.
                const double value = RandomDouble(random, 1023 - 30, 1023 + 70);
                expected = Printed(format.c_str(), value);
                got = ExactPrinted(format.c_str(), value);
            }
        }
        if (got != expected) mismatches.Add(format + ": expected \"" + expected + "\", got \"" + got + "\"");
    }
}

// Conversions and forms the interpreter leaves to the C library, one or the
// whole format, give the library's bytes and return values.
TEST(ExactFormatTest, FormsLeftToTheLibraryMatchSnprintf) {
    // dummy only gives %p a real address; both sides print the same two pointers.
    int dummy = 0;
    EXPECT_EQ(ExactPrinted("%e|%10.3E|%g|%G|%a|%.3A", 1234.5678, -0.000123, 0.0001, 1e-20, 1.0, 3.5),
              Printed("%e|%10.3E|%g|%G|%a|%.3A", 1234.5678, -0.000123, 0.0001, 1e-20, 1.0, 3.5));
    EXPECT_EQ(ExactPrinted("%-25s %e    %e     %e    %e\n", "Total", 1.2328e8, 0.0, -3.5e-7, 42.0),
              Printed("%-25s %e    %e     %e    %e\n", "Total", 1.2328e8, 0.0, -3.5e-7, 42.0));
    EXPECT_EQ(ExactPrinted("%x|%#X|%#o|%08x|%hx|%lx", 255u, 255u, 8u, 48879u, 0x12345u, 0xfffffffffful),
              Printed("%x|%#X|%#o|%08x|%hx|%lx", 255u, 255u, 8u, 48879u, 0x12345u, 0xfffffffffful));
    EXPECT_EQ(ExactPrinted("%Lf|%10.3Lf|%Le", 1.5L, -2.0005L, 1e100L),
              Printed("%Lf|%10.3Lf|%Le", 1.5L, -2.0005L, 1e100L));
    EXPECT_EQ(ExactPrinted("%p|%20p", static_cast<void*>(&dummy), static_cast<void*>(nullptr)),
              Printed("%p|%20p", static_cast<void*>(&dummy), static_cast<void*>(nullptr)));
    EXPECT_EQ(ExactPrinted("%08.2f|%-8.2f|%+f|% .1f|%F|%5.1F", std::nan(""), -HUGE_VAL, HUGE_VAL, -std::nan(""),
                           HUGE_VAL, -HUGE_VAL),
              Printed("%08.2f|%-8.2f|%+f|% .1f|%F|%5.1F", std::nan(""), -HUGE_VAL, HUGE_VAL, -std::nan(""), HUGE_VAL,
                      -HUGE_VAL));
    EXPECT_EQ(ExactPrinted("%.25f|%.30f|%f", 0.1, 1.0 / 3.0, 1e300), Printed("%.25f|%.30f|%f", 0.1, 1.0 / 3.0, 1e300));
    // %2$d and the others select arguments by position, so argument 2 is used twice and the order
    // in the list differs from the order printed.
    EXPECT_EQ(ExactPrinted("%2$d %1$s %2$5d %3$.2f", "x", 3, 0.125), Printed("%2$d %1$s %2$5d %3$.2f", "x", 3, 0.125));
    // Width 5000 and precision 5000 make results thousands of bytes long.
    EXPECT_EQ(ExactPrinted("%5000d|%.5000f", 7, 0.5), Printed("%5000d|%.5000f", 7, 0.5));
    // The ' flag asks for locale digit grouping. Under the default C locale no separators appear,
    // and either way the bytes must agree.
    EXPECT_EQ(ExactPrinted("%'d|%'.2f", 1234567, 1234567.891), Printed("%'d|%'.2f", 1234567, 1234567.891));
    EXPECT_EQ(ExactPrinted("%ls|%lc|%5ls", L"wide", static_cast<wint_t>(L'w'), L"x"),
              Printed("%ls|%lc|%5ls", L"wide", static_cast<wint_t>(L'w'), L"x"));
    // A negative * width means left alignment and a negative * precision means none. %.*f with -1
    // therefore prints 2.5 as 2.500000.
    EXPECT_EQ(ExactPrinted("%*d|%-*d|%.*f|%*.*f", -6, 42, 3, 7, -1, 2.5, 8, 1, 0.25),
              Printed("%*d|%-*d|%.*f|%*.*f", -6, 42, 3, 7, -1, 2.5, 8, 1, 0.25));
    // Extreme * values: a left-aligned width of 100000 and a precision of 100000.
    EXPECT_EQ(ExactPrinted("%*d|%.*f", -100000, 1, 100000, 0.5), Printed("%*d|%.*f", -100000, 1, 100000, 0.5));
    // The two counters start at different values, so the %n check passes only if both sides store
    // the count, 3 here, into their own int.
    int exactCount = -1;
    int count = -2;
    EXPECT_EQ(ExactPrinted("abc%n%d", &exactCount, 5), Printed("abc%n%d", &count, 5));
    EXPECT_EQ(exactCount, count);
    // %m, a C library extension, prints the message for errno. errno is set to ENOENT again before
    // the library call because the first call may leave errno changed.
    errno = ENOENT;
    const std::string exactError = ExactPrinted("%d %m", 3);
    errno = ENOENT;
    EXPECT_EQ(exactError, Printed("%d %m", 3));
    // Malformed or decorated forms, kept away from the compiler's checks.
    for (const char* format : {"100%", "%5%|%d", "%-%|%d", "%y|%d", "%hhf|%d", "%Ld|%d", "%q"}) {
        // volatile forces each format to be read at run time, so compile-time format checks do not
        // see the malformed text. Both calls receive 9 and 9, whether or not the format uses them.
        const char* volatile runtime = format;
        EXPECT_EQ(ExactPrinted(runtime, 9, 9), Printed(runtime, 9, 9)) << format;
    }
}

TEST(ExactFormatTest, SnprintfTruncatesAndCountsAsTheLibrary) {
    const char* format = "%3d,%7.2f,%-6s|";
    // -1.005f is a float promoted to double, and %-6s pads "ab" to six characters.
    const std::string whole = Printed(format, 42, -1.005f, "ab");
    // Sizes run from 0 to two past the full length. That covers no room, room for part of the
    // text, room for all of it but the terminator, and spare room.
    for (std::size_t size = 0; size <= whole.size() + 2; ++size) {
        char expected[64];
        char got[64];
        // Both buffers start as 64 '#' bytes. Comparing all 64 catches a byte written past the
        // terminator or a terminator missing from a truncated result.
        std::memset(expected, '#', sizeof expected);
        std::memset(got, '#', sizeof got);
        // Size 0 passes a null buffer, which snprintf allows. The returned count is the
        // untruncated length at every size.
        EXPECT_EQ(ExactSnprintf(size == 0 ? nullptr : got, size, format, 42, -1.005f, "ab"),
                  std::snprintf(size == 0 ? nullptr : expected, size, format, 42, -1.005f, "ab"));
        EXPECT_EQ(std::string(got, sizeof got), std::string(expected, sizeof expected)) << "size " << size;
    }
}

TEST(ExactFormatTest, AppendFormatAddsToWhatIsThereAndGrowsPastTheInlineBuffer) {
    FormatBuffer out;
    EXPECT_TRUE(AppendFormat(out, "%s;", "head"));
    std::string expected = "head;";
    // 400 rows of three conversions grow the buffer well past a single line, checking that growth
    // keeps everything appended before.
    for (int i = 0; i < 400; ++i) {
        EXPECT_TRUE(AppendFormat(out, "%4d %10.2f %e|", i, i * 1.37, i * 0.5));
        expected += Printed("%4d %10.2f %e|", i, i * 1.37, i * 0.5);
    }
    // Positional arguments also go through AppendFormat, appending "ab".
    EXPECT_TRUE(AppendFormat(out, "%2$s%1$s", "b", "a"));
    expected += "ab";
    EXPECT_EQ(std::string(out.data(), out.size()), expected);
    // clear() empties the buffer, so the 3000-byte result that follows must be compared from its
    // first byte.
    out.clear();
    EXPECT_TRUE(AppendFormat(out, "%-3000s|", "wide"));
    EXPECT_EQ(std::string(out.data(), out.size()), Printed("%-3000s|", "wide"));
}

std::string ReadAll(std::FILE* file) {
    // Rewinds first, since the file position sits at the end after writing. It then reads
    // 4096-byte blocks until fread returns 0 at end of file or on error.
    std::rewind(file);
    std::string text;
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    return text;
}

// Rows as a daily result file has them, through fprintf and ExactFprintf
// into two files: the same bytes and return values; a stream that cannot be
// written fails the same way.
TEST(ExactFormatTest, ExactFprintfWritesWhatFprintfWrites) {
    // tmpfile streams are opened for update and removed when closed, so both sides write to real
    // files without leaving anything behind.
    std::FILE* expected = std::tmpfile();
    std::FILE* got = std::tmpfile();
    ASSERT_NE(expected, nullptr);
    ASSERT_NE(got, nullptr);
    std::mt19937_64 random(26);
    // The return values, the counts of bytes written, are compared as well as the file contents.
    EXPECT_EQ(ExactFprintf(got, "Daily soil climate at site %.*s in year %d\n", 8, "seattle-corn", 1),
              std::fprintf(expected, "Daily soil climate at site %.*s in year %d\n", 8, "seattle-corn", 1));
    EXPECT_EQ(ExactFprintf(got, "%s", ""), std::fprintf(expected, "%s", ""));
    for (int day = 1; day <= 365; ++day) {
        // The mask 0x47ffffff clears the sign and exponent bits 27 to 29 of a float. The biased
        // exponent is then 0 to 15 or 128 to 143, giving non-negative finite values below 2^-111
        // or in [2, 2^17).
        const float a = std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0x47ffffffu);
        // b runs from 0 down to -99.999 in steps of 0.001, computed in float. A draw of 0 gives
        // -0.0f, and a * b is also computed in float before promotion.
        const float b = -static_cast<float>(random() % 100000) / 1000.0f;
        EXPECT_EQ(ExactFprintf(got, "%3d,%7.2f,%7.4f,%10.2f,%8.0f,%e\n", day, a, b, a * b, b, a),
                  std::fprintf(expected, "%3d,%7.2f,%7.4f,%10.2f,%8.0f,%e\n", day, a, b, a * b, b, a));
    }
    EXPECT_EQ(ReadAll(got), ReadAll(expected));
    std::fclose(expected);
    std::fclose(got);

    // /dev/null opened for reading rejects writes. Formatting to it must fail with a negative
    // return and set the stream's error indicator.
    std::FILE* readOnly = std::fopen("/dev/null", "r");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_LT(ExactFprintf(readOnly, "%d", 5), 0);
    EXPECT_TRUE(std::ferror(readOnly));
    // clearerr resets the error indicator, so both empty-output calls start from the same stream
    // state and must return the same value.
    std::clearerr(readOnly);
    EXPECT_EQ(ExactFprintf(readOnly, "%s", ""), std::fprintf(readOnly, "%s", ""));
    std::fclose(readOnly);
}

// Arguments for the engine's format strings: the ranges its result files
// hold (many zeros, float-promoted values, negatives that round to -0.00,
// values on and near decimal ties), now and then a huge or a non-finite one.
template <typename T>
T Sample(std::mt19937_64& random);

template <>
int Sample<int>(std::mt19937_64& random) {
    // Picks one of four equally likely bands: 0 to 399, -10 to 9, 0 to 99999, or the low 32 bits
    // of a full draw, of any sign.
    switch (random() % 4) {
        case 0: return static_cast<int>(random() % 400);
        case 1: return static_cast<int>(random() % 20) - 10;
        case 2: return static_cast<int>(random() % 100000);
        default: return static_cast<int>(random());
    }
}

template <>
long Sample<long>(std::mt19937_64& random) {
    // Half the draws are 0 to 99999. The other half convert a full 64-bit draw to long, which can
    // be of any sign.
    return random() % 2 == 0 ? static_cast<long>(random() % 100000) : static_cast<long>(random());
}

template <>
double Sample<double>(std::mt19937_64& random) {
    // sign is negative on about a third of draws and is used by two of the cases below.
    const float sign = random() % 3 == 0 ? -1.0f : 1.0f;
    switch (random() % 10) {
        case 0:
        case 1:
        // Cases 0 to 2 make zero 30% of the draws.
        case 2: return 0.0;
        // Magnitudes below 0.001, negated, so each prints as -0.00 under %.2f; a draw of 0 gives
        // -0.0.
        case 3: return -static_cast<double>(static_cast<float>(random() % 1000) * 1e-6f);
        // k/200 plus 0.005 is a multiple of 0.005, and half of these are decimal ties at two
        // places, such as 1.005. The narrowing to float then moves each one to a side of its tie.
        case 4: return sign * static_cast<float>(static_cast<double>(random() % 2000000) / 200.0 + 0.005);
        // An integer up to 99999 scaled by 2^0 to 2^-11 is exact in binary, so some draws are
        // exact ties; for example, 5 · 2^-3 = 0.625 at two places.
        case 5: return std::ldexp(static_cast<double>(random() % 100000), -static_cast<int>(random() % 12));
        case 6: {
            // Fixed specials: large, huge, infinite, negative zero, nan, exact ties and a promoted
            // float.
            const double values[] = {1e20, -3e15, 1e300, HUGE_VAL, -0.0, std::nan(""), 0.5, 2.5, 474172.69f};
            return values[random() % (sizeof values / sizeof values[0])];
        }
        // Biased float exponents 110 to 149 give magnitudes from 2^-17 ≈ 7.6e-6 up to just under
        // 2^23 ≈ 8.4e6, with the shared sign.
        default: return sign * std::bit_cast<float>((static_cast<std::uint32_t>(random()) & 0x007fffffu) |
                                                    ((110u + static_cast<std::uint32_t>(random() % 40)) << 23));
    }
}

template <>
const char* Sample<const char*>(std::mt19937_64& random) {
    static const char* const texts[] = {"", "Site", "seattle-corn", "a site with a long name of many words",
                                        "C_kg", "\\ManureVESK\\Result"};
    return texts[random() % (sizeof texts / sizeof texts[0])];
}

template <typename... Args>
void CheckAll(std::mt19937_64& random, Mismatches& mismatches, int rounds, std::initializer_list<const char*> formats) {
    for (const char* format : formats) {
        for (int round = 0; round < rounds && !mismatches.Stop(); ++round) {
            // Braced initialization evaluates the Sample calls left to right, so the draws follow
            // argument order and a seed always yields the same arguments.
            const std::tuple<Args...> args{Sample<Args>(random)...};
            // std::apply unpacks the tuple into each variadic call, so both sides receive
            // identical sampled values.
            const std::string expected = std::apply([&](Args... a) { return Printed(format, a...); }, args);
            const std::string got = std::apply([&](Args... a) { return ExactPrinted(format, a...); }, args);
            if (got != expected)
                mismatches.Add(std::string(format) + ": expected \"" + expected + "\", got \"" + got + "\"");
        }
    }
}

// Every format string the engine writes files and messages with (those of
// its fprintf, snprintf and line writers), with random arguments of the
// types the formats take.
TEST(ExactFormatTest, TheEngineFormatStringsMatchSnprintf) {
    using I = int;
    using L = long;
    using D = double;
    using S = const char*;
    std::mt19937_64 random(27);
    Mismatches mismatches;
    // n rounds per format string, with Scale applied. All calls share one generator, so adding or
    // changing an earlier call changes the values every later call draws.
    const int n = 300 * Scale();
    // %.3s cuts texts to three characters, and %.2d pads integers to two digits with zeros.
    CheckAll<S, S, I, I, I, I, I>(random, mismatches, n, {
        "%.3s %.3s%3d %.2d:%.2d:%.2d %d\n",
    });
    // Texts only: left alignment, widths and backslash paths around %s, with no numeric
    // conversion.
    CheckAll<S>(random, mismatches, n, {
        "  %s\n",
        "%s\n",
        "  Inputs %s\n",
        "  Outputs %s\n",
        "%-12s ",
        "%s\tSite_name:\t\n",
        "%s\tCrop_type:\t\n",
        "Cannot open source file %s",
        "Cannot create file %s",
        "can not create file %s",
        "%s\\Inter\\MultiYear_AirCO2.txt",
        "%s\\Inter\\Observed_LAI.txt",
        "%s\\Inter\\SoilNewIni",
        "%s\\ManureFieldAll.txt",
        "%s not found",
        "Error in fertilizer input data in file %s",
        "%sResult\\inter\\UnitSystem",
        "%s\\RECORD\\Site",
        "%s",
        "%s\\LivestockSystem",
        "%s\\YieldPrediction",
        "%s\\ManureFieldCrops",
        "%s\\Inputs\\WaterTable",
        "%s\\INTER\\region_input",
        "%s\\Inter\\SiteMCinput",
        "Can not find file %s",
        "Can not open file %s",
        "Annual water budget for site: %s\n",
        "Multi-year report for site %s\n",
        "%-5s",
        ",%-11s",
        "%-11s",
        "%s\\Inter\\RegionCropCode",
        "Can not open %s.",
        "%-8s , ",
        "%-11s , ",
        "%-12s , ",
        "%8s , ",
        "%s\\Record\\MonteCarlo\\MonteCarlo.txt",
        "%-10s, ",
        "%-10s\n",
        "%s\\Record\\Batch\\BatchSummary.csv",
        "%-40s, ",
        "Site:          %s",
        "%s\\INPUTS\\soil-A",
        "%s\\INPUTS\\SITE",
        "%s ",
        "%s\\sow_output.csv",
        "%s\\growth_output.csv",
        "Error on day %s in daily barn file",
        "Error on day %s in daily excretion file",
        "FARM: %-s\n",
        "C:\\%s\\FarmCompostPara",
        "%s\\Record\\Site\\Facility_Compost.csv",
        "C:\\%s\\FarmLagoonPara",
        "%s\\Record\\Site\\Facility_Lagoon.csv",
        "File %s not found",
        "%sResult\\Inputs\\muslesite",
        "%sResult\\Inputs\\muslesoil",
        "%s\\Inputs\\scspara",
    });
    // %e, among the forms the interpreter leaves to the library, follows a left-aligned text.
    CheckAll<S, D, D, D, D>(random, mismatches, n, {
        "%-25s %e    %e     %e    %e\n\n",
        "%-25s %e    %e     %e    %e\n",
    });
    // %.0f and %.2f come after an int and a text in one format.
    CheckAll<I, S, D>(random, mismatches, n, {
        "FIELD %d: %s (%.0f ac)",
        "FIELD_%d_%s_%.2fha",
    });
    CheckAll<S, S, S, S, S>(random, mismatches, n, {
        "%-25s %11s     %11s     %11s     %11s\n\n",
        "%s10cm), %s20cm), %s30cm), %s40cm), %s50cm),",
    });
    // One double per format, across many widths and precisions, including bare %f with its default
    // six digits.
    CheckAll<D>(random, mismatches, n, {
        "%12.2f ",
        "%8.0f",
        "               %8.2f\n",
        " %7.2f  ",
        "                   %9.2f\n",
        "  Root exudation\t\t    %7.2f\t\t\t\t\t\t\t\n",
        "               %8.2f\n\n",
        " %7.2f\n",
        "  CH4 emission                      %7.2f\n",
        " %7.2f          ",
        "             %7.2f\n",
        "  Soil C/N ratio: %4.1f\n",
        "%12.0f ",
        "  Photosynthesis (lb C/ac)       %7.2f\n",
        "  Shoot respiration              %7.2f\n",
        "  Root respiration               %7.2f\n",
        "  Crop NPP                       %7.2f\n",
        "  NEE                            %7.2f\n",
        "  Photosynthesis (kg C/ha)       %7.1f\n",
        "  Shoot respiration              %7.1f\n",
        "  Root respiration               %7.1f\n",
        "  Crop NPP                       %7.1f\n",
        "  NEE                            %7.1f\n",
        "  Stubble (lb C/ac)\t\t%8.0f\n",
        "  Stubble (kg C/ha)\t\t%8.1f\n",
        "  Grazed biomass (lb C/ac)\t%8.0f\n",
        "  Livestock demand for grass biomass (lb C/ac)\t%8.0f\n",
        "  Livestock feed demand (kg C/ha) %8.0f\n",
        "  Grazed biomass (kg C/ha)\t  %8.0f\n",
        "  Precipitation\t\t\t%.2f\n",
        "  Irrigation\t\t\t%.2f\n",
        "  Manure water\t\t\t%.2f\n",
        "  PET\t\t\t\t%.2f\n",
        "  Transpiration\t\t\t%.2f\n",
        "  Soil evaporation\t\t%.2f\n",
        "  Run off\t\t\t%.2f\n",
        "  Leaching\t\t\t%.2f\n",
        "  Deep water pool    \t\t%.2f\n",
        "  Mean wind speed (m/s) \t%.2f\n",
        "  Fertilizer P (kg P/ha): %.2f\n",
        "%.2f\tMean annual temperature (degree C):\t\n",
        "%.2f\tSoil_bulk_density (g/cm3):\t\n",
        "%.2f\tInitial_SOC (kg C/kg soil):\t\n",
        "%.2f\tClay_fraction:\t\n",
        "%.2f\tSoil_pH:\t\n",
        "%.2f\tIrrigation_index:\t\n",
        "%.2f\tManure_amended (kg C/ha/yr):\t\n\n",
        "%.2f\tN_deposit (kg N/ha/yr):\t\n",
        "%.2f\tFertilizer_N (kg N/ha/yr):\t\n",
        "%.2f\tManure_N (kg N/ha/yr):\t\n",
        "%.2f\tIrrigation_N (kg N/ha/yr):\t\n",
        "%.2f\tRoot_N (kg N/ha/yr):\t\n",
        "%.2f\tCrop_residue_N (kg N/ha/yr):\t\n",
        "%.2f\tSoil_fixed_N (kg N/ha/yr):\t\n",
        "%.2f\tN_fixation1 (kg N/ha/yr):\t\n",
        "%.2f\tN_fixation2 (kg N/ha/yr):\t\n",
        "%.2f\tN_fixation3 (kg N/ha/yr):\t\n",
        "%.2f\tN_uptaken_by_crop1 (kg N/ha/yr):\t\n",
        "%.2f\tN_uptaken_by_crop2 (kg N/ha/yr):\t\n",
        "%.2f\tN_uptaken_by_crop3 (kg N/ha/yr):\t\n",
        "%.2f\tRunoff N (kg N/ha/yr):\t\n",
        "%.2f\tNitrate_leached (kg N/ha/yr):\t\n",
        "%.2f\tNH3_volatilization (kg N/ha/yr):\t\n",
        "%.2f\tN2O_emission (kg N/ha/yr):\t\n",
        "%.2f\tNO_emission (kg N/ha/yr):\t\n",
        "%.2f\tN2_emission (kg N/ha/yr):\t\n",
        "%.2f\tC_input_from_crop_root (kg C/ha/yr):\t\n",
        "%.2f\tC_input_from_crop_shoot (kg C/ha/yr):\t\n",
        "%.2f\tC_input_from_roots (kg C/ha/yr):\t\n",
        "%.2f\tC_input_from_manure (kg C/ha/yr):\t\n",
        "%.2f\tSoil_heterotrophic_CO2 (kg C/ha/yr):\t\n",
        "%.2f\tCH4_emission (kg C/ha/yr):\t\n",
        "%.2f\tSOC_leaching (kg C/ha/yr):\t\n\n",
        "%.2f\tChange_in_SOC (kg C/ha/yr):\t\n\n",
        "%.2f\tAnnual precipitation (mm):\t\n",
        "%.0f\tIrrigation\t\t\t\n",
        "%.0f\tTranspiration1\t\t\t\n",
        "%.0f\tTranspiration2\t\t\t\n",
        "%.0f\tTranspiration3\t\t\t\n",
        "%.0f\tSoil evaporation\t\t\n",
        "%.0f\tSurface water evaporation\t\n",
        "%.0f\tRun off\t\t\t\n",
        "%.0f\tLeaching\t\t\t\n",
        "%.0f\tGroundwater suply\t\t\n\n",
        "%.2f\tCrop_biomass1 (kg C/ha):\t\n",
        "%.2f\tCrop_biomass2 (kg C/ha):\t\n",
        "%.2f\tCrop_biomass3 (kg C/ha):\t\n",
        "%.2f\tCrop_grain1 (kg C/ha):\t\n",
        "%.2f\tCrop_shoot1 (kg C/ha):\t\n",
        "%.2f\tCrop_root1 (kg C/ha):\t\n",
        "%.2f\tCrop_N1 (kg N/ha):\t\n",
        "%.2f\tOptimum_grain1 (kg C/ha):\t\n",
        "%.2f\tOptimum_straw1 (kg C/ha):\t\n",
        "%.2f\tOptimum_root1 (kg C/ha):\t\n",
        "%.2f\tCrop_water_demand1 (mm):\t\n",
        "%.2f\tCrop_N_demand1 (kg N/ha):\t\n",
        "%.2f\tCrop_T_demand1 (degree):\t\n",
        "%.2f\tTDD (degree):\t\n",
        "%f\n",
        "%7.1f,",
        "%7.2f,",
        "%7.6f,",
        "%7.4f,",
        "%7.2f\n",
        "%7.3f,",
        "%6.2f,",
        "%8.2f,",
        "%7.5f,",
        "%15.4f",
        "%15.2f",
        "%11.2f",
        "%10.2f, ",
        "%8.0f , ",
        "%8.2f, ",
        "%8.3f , ",
        "%8.2f , ",
        "%8.0f, ",
        "%10.2f\n",
        "%f ",
    });
    // Each format here takes a text, an int and a text, in that order.
    CheckAll<S, I, S>(random, mismatches, n, {
        "  Site %s     Year %d     %s\n",
        "%s\\Day_Climate_%d.%s",
        "%s\\Day_SoilC_%d.%s",
        "%s\\Day_SoilWater_%d.%s",
        "%s\\Day_SoilN_%d.%s",
        "%s\\Day_Graze_%d.%s",
        "%s\\Day_FieldManage_%d.%s",
        "%s\\Day_SoilClimate_%d.%s",
        "%s\\Day_FieldCrop_%d.%s",
        "%s\\Day_SoilP_%d.%s",
        "%s\\Day_SoilMicrobe_%d.%s",
    });
    // Eight doubles per row, each a %7.2f or bare %f conversion.
    CheckAll<D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "  Day 1         %7.2f  %7.2f  %7.2f  %7.2f %7.2f  %7.2f  %7.2f  %7.2f\n",
        "  Day 365       %7.2f  %7.2f  %7.2f  %7.2f %7.2f  %7.2f  %7.2f  %7.2f\n",
        "  Day 1         %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f\n",
        "  Day 365       %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f  %7.2f\n",
        "%f %f %f %f %f %f %f %f\n",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
    });
    CheckAll<D, D>(random, mismatches, n, {
        "  Manure                            %7.2f\t\t\t%9.2f\n",
        "  Shoot litter                      %7.2f\t\t\t%9.2f\n",
        "  Root litter\t\t\t    %7.2f                     %9.2f\n",
        "  Mineralization: %6.1f lb C/ac and %6.1f lb N/ac; ",
        "  Mineralization: %6.1f kg C/ha and %6.1f kg N/ha; ",
        "    0 - 10         %8.4f             %6.2f\n",
        "   10 - 20         %8.4f             %6.2f\n",
        "   20 - 30         %8.4f             %6.2f\n",
        "   30 - 40         %8.4f             %6.2f\n",
        "   40 - 50         %8.4f             %6.2f\n",
        "  Soil profile water:\tInitial %.2f;\tEnd: %.2f\n",
        "  Deep water pool   :\tInitial %.2f;\tEnd: %.2f\n",
        "  Soil P (kg P/ha): Day 1-- %.2f; Day 365-- %.2f\n",
        "%f %f\n",
        "%7.2f,%7.2f,",
        "%8.2f,%8.2f,",
        "%8.0f, %8.0f, ",
        "Water %f %f\n",
        "%7.4f,%7.4f\n",
    });
    CheckAll<D, D, D>(random, mismatches, n, {
        "    0 - 10         %8.4f             %8.2f\t\t%6.0f\n",
        "   10 - 20         %8.4f             %8.2f\t\t%6.0f\n",
        "   20 - 30         %8.4f             %8.2f\t\t%6.0f\n",
        "   30 - 40         %8.4f             %8.2f\t\t%6.0f\n",
        "   40 - 50         %8.4f             %8.2f\t\t%6.0f\n",
        "%f %f %f\n",
        "%7.2f,%7.2f,%7.2f, ",
        "%6.2f,%6.2f,%6.2f,",
        "%10.2f,%10.2f,%10.2f,",
        "%5.1f,%5.1f,%5.1f,",
        "%7.2f,%7.2f,%7.2f,",
        "%7.2f,%7.2f,%7.2f\n",
        "FEED: rate: %.2f kg DM/head/day; crude protein: %.2f percent; P: %.2f percent\n",
    });
    CheckAll<I>(random, mismatches, n, {
        "  CROP SECTION %d: Unit lb C or N/ac \n",
        "  CROP SECTION %d: Unit kg C or N/ha \n",
        "%12d ",
        "%d\tSite_ID:\t\n",
        "%d\n",
        "%4d, ",
        "%3d,",
        " %3d,",
        " in year %d\n",
        ",Crop %d,,,,,,,,,,,,,,,,,,,,,,,,,,,",
        "%4d,",
        "%10d,",
        "%d",
        "Climate data error on day %d",
        "ChinaC%d",
        "C%d",
        "%5d,",
        "%8d , ",
        "%12d , ",
        "\n%8d, ",
        "Year:         %d",
        "Error in nutrition model output file on day %d",
        "Error in indoor climate file on day %d",
        "YEAR: %d\n",
        "\nFEEDLOT: %d\n",
    });
    CheckAll<S, I>(random, mismatches, n, {
        "%s\\Inter\\Summary-%d",
        "%s\\INPUTS\\soil-%d",
        "%s\\INPUTS\\cropini-%d",
        "%s\\INPUTS\\clim-%d",
        "%s\\crop-%d",
        "%s\\ErrorMessage_%d",
        "%sLibrary\\Lib_livestock\\Livestock_%d.txt",
        "%s\\flood-%d",
        "%s\\irri-%d",
        "%s\\till-%d",
        "%s\\fert-%d",
        "%s\\manu-%d",
        "%s\\graz-%d",
        "%s\\cut-%d",
        "%s\\plastic-%d",
        "%s\\RECORD\\Site\\FarmField_%d",
        "%s\\CropSystem\\Field_%d",
        "%s\\FarmCrop_%d",
        "%s\\AnnualReport_CroppingSystem_Yr%d.txt",
        "%s\\AnnualReport_LivestockSystem_yr%d.txt",
        "%s\\FarmManureToField_%d",
        "%s\\Inter\\Combination_%d",
        "Result of Monte Carlo test for crop %s in grid %d\n",
        "%s\\INPUTS\\soil-A%d",
        "%s\\INPUTS\\soil-B%d",
        "%sResult\\Inputs\\TotalFeedLots_%d",
        "%s\\INPUTS\\ManureIni-%d",
        "Daily C and N fluxes for farm %s in year %d\n",
        "Daily manure removal from feedlot to storage/treatment for farm %s in year %d\n",
        "Daily manure biogeochemistry in feedlot at %s in year %d\n",
        "Daily gas emissions from feedlot %s in year %d\n",
        "Daily compost C and N dynamics at %s in year %d\n",
        "Daily lagoon/slurry C and N dynamics at %s in year %d\n",
        "Daily digester C and N dynamics at %s in year %d\n",
        "Daily gas emissions from treatments %s in year %d\n",
        "%s\\INTER\\FarmManureToField_%d",
    });
    CheckAll<I, I>(random, mismatches, n, {
        "%d %d\tCrop1 plant/harvest dates:\t\n",
        "%d %d\n",
        "%5d,  %5d, ",
        "%d: Feedlot output data error on day %d",
        "Ages %d %d\n",
    });
    CheckAll<S, S, I>(random, mismatches, n, {
        "%s\\INPUTS\\%s%d",
    });
    // Integers placed among doubles check that the argument walk switches types correctly in
    // mid-list.
    CheckAll<D, D, I, D, D, D, D, D, D>(random, mismatches, n, {
        "%f %f %d %f %f %f %f %f %f\n",
    });
    CheckAll<D, D, D, D, D, I>(random, mismatches, n, {
        "%f %f %f %f %f %d\n",
    });
    CheckAll<D, D, D, D, I>(random, mismatches, n, {
        "%f %f %f %f %d\n",
    });
    CheckAll<D, D, D, D, D, D>(random, mismatches, n, {
        "%f %f %f %f %f %f\n",
        "%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,",
        "%7.2f,%7.2f,%7.2f,%7.4f,%7.2f,%7.2f,",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
    });
    CheckAll<D, D, D, D, D>(random, mismatches, n, {
        "%f %f %f %f %f\n",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n",
        "%8.6f,%8.6f,%8.2f,%8.2f,%8.2f,",
        "%8.4f,%8.4f,%8.4f,%8.4f,%8.4f\n",
        "%7.4f,%7.4f,%7.4f,%7.4f,%7.4f\n",
        "%5.1f,%5.1f,%5.1f,%5.1f,%5.1f,",
        "%5.1f,%5.1f,%5.1f,%5.1f,%5.1f\n",
        "%7.4f,%7.4f,%7.4f,%7.4f,%7.4f,,",
        "%7.0f,%7.0f,%7.0f,%7.0f,%7.0f,,",
        "%7.4f,%7.4f,%7.2f,%7.2f,%7.2f,",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,,",
    });
    CheckAll<D, D, D, D>(random, mismatches, n, {
        "%f %f %f %f\n",
        "%7.2f,%7.2f,%7.1f,%7.2f,",
        "%7.4f,%7.4f,%7.4f,%7.4f\n",
        "%7.5f,%7.5f,%7.5f,%7.2f,",
        "%8.6f,%8.6f,%8.6f,%8.2f,",
        "%8.4f,%8.4f,%8.4f,%8.4f,",
        "%8.2f,%8.2f,%8.6f,%8.6f,",
        "%10.2f,%10.2f,%10.2f,%10.2f,",
        "%7.2f,%7.2f,%7.2f,%7.2f,,",
    });
    CheckAll<I, D, D, D>(random, mismatches, n, {
        "%d %f %f %f\n",
        "%3d,%7.2f,%7.2f,%7.1f,",
    });
    CheckAll<D, D, D, D, D, D, D>(random, mismatches, n, {
        "%f %f %f %f %f %f %f\n",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%5.2f,",
        "%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,",
        "%5.1f,%5.1f,%5.1f,%5.1f,%5.1f,%5.1f,%5.1f,",
    });
    CheckAll<S, S, S>(random, mismatches, n, {
        "%s\\Inter\\%s-%s.txt",
        "%sDatabase\\%s\\lib_map\\%s",
        "%sDatabase\\%s\\GIS\\%s_5.txt",
        "%s\\Record\\MonteCarlo\\Site_%s.%s",
    });
    CheckAll<I, I, D, D, D, D>(random, mismatches, n, {
        "%d %d %f %f %f %f\n",
    });
    CheckAll<I, S, I, I, D, I>(random, mismatches, n, {
        "%d %s %d %d %f %d\n",
    });
    CheckAll<I, I, D, D, I>(random, mismatches, n, {
        "%d %d %f %f %d\n",
    });
    CheckAll<D, I, D, D, D>(random, mismatches, n, {
        "%f %d %f %f %f\n",
    });
    CheckAll<D, I>(random, mismatches, n, {
        "%f %d\n",
    });
    CheckAll<S, S>(random, mismatches, n, {
        "%s\\INPUTS\\%s",
        "%s\\Multi_year_water.%s",
        "%s\\Multi_year_summary.%s",
        "%-5s,  %-5s, ",
        "%-10s, %-10s\n",
        "%s  %s",
        "%s\\Inputs\\%s",
        "%s\\%s",
    });
    CheckAll<I, S, I>(random, mismatches, n, {
        "Daily climate at site %.*s in year %d\n",
        "Daily soil climate at site %.*s in year %d\n",
        "Daily soil water budget at site %.*s in year %d. Unit: mm water\n",
        "Daily C pools (kg C/ha) and fluxes (kg C/ha/day) at site %.*s in year %d\n",
        "Daily N pools and fluxes at site %.*s in year %d\n",
        "Daily P pools (kg P/ha) and fluxes (kg P/ha/day) at site %.*s in year %d\n",
        "Daily grazing-induced C and N fluxes at site %.*s in year %d\n",
        "Daily management at site %.*s in year %d\n\n",
        "Daily soil microbial activity at site %.*s in year %d\n\n",
    });
    CheckAll<D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.2f, %7.2f, %7.2f, %7.2f, %7.2f, %7.2f, %7.2f, %7.2f, %7.2f\n",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n",
    });
    CheckAll<D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n",
    });
    // The first int of the site format feeds the %.*s precision. The error formats take an int and
    // then a text.
    CheckAll<I, S>(random, mismatches, n, {
        "Daily crop growth at site %.*s",
        "Error at day %d if file %s",
        "Error on day %d in file %s",
    });
    CheckAll<I, D, D, D, D, D, D>(random, mismatches, n, {
        "%3d,%7.4f,%7.1f,%7.1f,%7.1f,%7.1f,%7.1f\n",
        "%3d,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
    });
    // A %5d inside brackets between doubles.
    CheckAll<D, D, I, D>(random, mismatches, n, {
        "x=%f xx[0]= %f xx[%5d]=%f\n",
    });
    CheckAll<S, I, S, S>(random, mismatches, n, {
        "%s\\Day_SoilClimate_%d_%s.%s",
        "%s\\Day_FieldCrop_%d_%s.%s",
    });
    // Sample<long> feeds %ld.
    CheckAll<L>(random, mismatches, n, {
        "ChinaC%ld",
        "%ld",
        "C%ld",
    });
    CheckAll<S, S, S, S>(random, mismatches, n, {
        "%sDatabase\\%s\\GIS\\%s\\%s_5.txt",
    });
    // Sixteen arguments alternating between ints and doubles in one row.
    CheckAll<I, D, D, D, D, D, D, D, I, D, I, D, I, D, I, D>(random, mismatches, n, {
        "%6d,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,%10.2f,  %10.2f,            %2d,%6.3f,%2d,%6.2f,%2d,%6.2f,"
        "%2d,%6.2f\n",
    });
    CheckAll<I, D>(random, mismatches, n, {
        "%4d  %10.4f\n",
        "%3d,%7.2f,,",
    });
    CheckAll<S, I, I>(random, mismatches, n, {
        "%s\\Day_FeedlotOutput_yr%d_lot%d.txt",
        "%s\\ManureHouse_%d_%d.txt",
    });
    CheckAll<S, S, I, S>(random, mismatches, n, {
        "%s\\%s_%d.%s",
    });
    // Twenty-one %f conversions, each printing at least eight characters.
    CheckAll<D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f %f\n",
    });
    // An int and then 23 doubles, the longest argument list in this test.
    CheckAll<I, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%4d %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f "
        "%10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f\n",
    });
    CheckAll<D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f\n",
    });
    CheckAll<I, I, D, D, D>(random, mismatches, n, {
        "%3d,%3d,%7.2f,%7.2f,%7.2f,",
    });
    CheckAll<D, D, D, D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
    });
    CheckAll<D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.4f,%7.4f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,"
        "%7.2f,%7.2f,%7.2f,",
    });
    CheckAll<D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
    });
    CheckAll<D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f,%7.5f\n",
        "%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,,",
    });
    CheckAll<I, D, D>(random, mismatches, n, {
        "%3d,%7.2f,%7.2f,",
    });
    CheckAll<D, D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.4f,%7.4f,%7.4f,%7.4f,%7.4f,%7.0f,%7.0f,%7.4f,%7.4f,%7.4f,%7.4f,%7.4f,,",
    });
    CheckAll<D, D, D, D, D, D, D, D, D, D, D, D, D, D, D>(random, mismatches, n, {
        "%7.4f,%7.4f,%7.5f,%7.5f,%7.5f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,%7.2f,",
    });
    CheckAll<S, D>(random, mismatches, n, {
        "HERD: type: %s; heads: %.0f\n",
    });
    CheckAll<I, S, S, S, S>(random, mismatches, n, {
        "FEEDLOT_%d             %11s     %11s     %11s     %11s\n\n",
    });
    // Two ints between texts in the last paths. The test ends here, and any mismatch found has
    // already failed it through ADD_FAILURE.
    CheckAll<S, I, I, S>(random, mismatches, n, {
        "%s\\Day_FeedlotManure_yr%d_lot%d.%s",
        "%s\\Day_FeedlotGases_yr%d_lot%d.%s",
        "%s\\Day_FeedlotNutrients_yr%d_lot%d.%s",
        "%s\\Day_FeedlotManureRemove_yr%d_lot%d.%s",
    });
}

}  // namespace
}  // namespace vesk::platform

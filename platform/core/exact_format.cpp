#include "vesk/platform/exact_format.h"

#include <langinfo.h>
#include <sys/types.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace vesk::platform {
namespace {

__extension__ typedef unsigned __int128 Uint128;

constexpr std::uint64_t kPowersOfTen[kMaxExactPrecision + 1] = {1ull,
                                                                 10ull,
                                                                 100ull,
                                                                 1000ull,
                                                                 10000ull,
                                                                 100000ull,
                                                                 1000000ull,
                                                                 10000000ull,
                                                                 100000000ull,
                                                                 1000000000ull,
                                                                 10000000000ull,
                                                                 100000000000ull,
                                                                 1000000000000ull,
                                                                 10000000000000ull,
                                                                 100000000000000ull,
                                                                 1000000000000000ull,
                                                                 10000000000000000ull,
                                                                 100000000000000000ull,
                                                                 1000000000000000000ull,
                                                                 10000000000000000000ull};

struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// Field widths are padded with block stores of this size, so a short pad
// costs one store instead of a library call.
constexpr std::size_t kBlock = 32;

// A block of spaces and one of zeros: a pad or a run of zero digits is one
// copy of a block from constant memory, not a block built for the call.
struct FillBlocks {
    char spaces[kBlock];
    char zeros[kBlock];
    constexpr FillBlocks() : spaces(), zeros() {
        for (std::size_t i = 0; i < kBlock; ++i) {
            spaces[i] = ' ';
            zeros[i] = '0';
        }
    }
};
constexpr FillBlocks kFillBlocks;

// Number of decimal digits of n (1 for 0).
int CountDigits(std::uint64_t n) {
    n |= 1;  // the same count, as no power of ten is odd
    const int bits = 64 - std::countl_zero(n);
    const int guess = (bits * 1233) >> 12;  // 1233 / 4096 just above log10(2)
    return guess + (n >= kPowersOfTen[guess] ? 1 : 0);
}

// Writes the decimal digits of n so that they end at `end`; returns where
// they start. Zero is "0".
char* WriteDigits(char* end, std::uint64_t n) {
    while (n >= 100) {
        const std::uint64_t pair = n % 100;
        n /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs.text + 2 * pair, 2);
    }
    if (n >= 10) {
        end -= 2;
        std::memcpy(end, kDigitPairs.text + 2 * n, 2);
    } else {
        *--end = static_cast<char>('0' + n);
    }
    return end;
}

char* WriteDigits(char* end, Uint128 n) {
    constexpr std::uint64_t kChunk = kPowersOfTen[19];
    while (n > UINT64_MAX) {
        const Uint128 high = n / kChunk;
        char* const chunkEnd = end;
        char* start = WriteDigits(end, static_cast<std::uint64_t>(n - high * kChunk));
        while (start > chunkEnd - 19) *--start = '0';
        end = start;
        n = high;
    }
    return WriteDigits(end, static_cast<std::uint64_t>(n));
}

// Writes exactly `count` digits of n (n < 10^count), zeros in front, ending
// at `end`.
void WriteFixedDigits(char* end, std::uint64_t n, int count) {
    for (; count >= 2; count -= 2) {
        const std::uint64_t pair = n % 100;
        n /= 100;
        end -= 2;
        std::memcpy(end, kDigitPairs.text + 2 * pair, 2);
    }
    if (count == 1) end[-1] = static_cast<char>('0' + n);
}

// |value| rounded to `precision` decimals: integer part and the fraction's
// digits as an integer below 10^precision.
struct FixedParts {
    Uint128 integer;
    std::uint64_t fraction;
};

// Rounds the fraction's digits (below `scale`) by what the split left over:
// up above half of the last place, at exactly half only to make the last
// digit even (the fraction's, or the integer's at precision 0); a carry
// past the last digit goes into the integer.
template <typename Rest>
void RoundHalfEven(Rest rest, Rest half, int precision, std::uint64_t scale, std::uint64_t& digits,
                   std::uint64_t& integer) {
    const bool odd = ((precision > 0 ? digits : integer) & 1) != 0;
    if (rest > half || (rest == half && odd)) {
        if (++digits == scale) {
            digits = 0;
            ++integer;
        }
    }
}

// SplitFixed for the values most files hold, 2^-11 <= |value| < 2^52 with a
// fraction whose scaled digits fit 64 bits: the same integer part, digits
// and remainder without 128-bit arithmetic. False, with the outputs untouched,
// for any other value.
inline bool SplitFixedIn64Bits(double value, int precision, std::uint64_t& integerPart, std::uint64_t& fraction) {
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const int shift = 1075 - biased;
    if (biased == 0 || shift < 1 || shift > 63) return false;
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const std::uint64_t low = (std::uint64_t{1} << shift) - 1;
    const std::uint64_t scale = kPowersOfTen[precision];
    std::uint64_t scaled;
    if (__builtin_mul_overflow(mantissa & low, scale, &scaled)) return false;
    std::uint64_t integer = mantissa >> shift;
    std::uint64_t digits = scaled >> shift;
    const std::uint64_t rest = scaled & low;
    RoundHalfEven(rest, std::uint64_t{1} << (shift - 1), precision, scale, digits, integer);
    integerPart = integer;
    fraction = digits;
    return true;
}

// Splits |value| exactly; false for a value or precision not formatted here.
//
// |value| = m * 2^e exactly. For e >= 0 it is the integer m << e, exact in
// 128 bits while |value| < 2^128. For e < 0, with k = -e, the integer part is
// m >> k and the fraction f / 2^k with f = m mod 2^k < 2^53; f * 10^p <
// 2^53 * 2^64 fits in 128 bits, so the fraction's digits (f * 10^p) >> k and
// the remainder are exact, and the remainder against 2^(k-1) decides the
// rounding: up above half, at exactly half up only to make the last digit
// even. From k = 128 on, f * 10^p / 2^k < 2^117 / 2^128 is far under one
// half of the last place: it rounds to 0.
bool SplitFixed(double value, int precision, FixedParts& parts) {
    if (precision > kMaxExactPrecision) return false;
    std::uint64_t integer64;
    std::uint64_t fraction64;
    if (SplitFixedIn64Bits(value, precision, integer64, fraction64)) {
        parts = {integer64, fraction64};
        return true;
    }
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    if (biased == 0x7ff) return false;
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }
    if (exponent >= 0) {
        if (exponent > 128 - 53) return false;
        parts = {static_cast<Uint128>(mantissa) << exponent, 0};
        return true;
    }
    const int shift = -exponent;
    std::uint64_t integer = 0;
    std::uint64_t fraction = mantissa;
    if (shift < 64) {
        integer = mantissa >> shift;
        fraction = mantissa & ((std::uint64_t{1} << shift) - 1);
    }
    std::uint64_t digits = 0;
    if (shift < 128) {
        const std::uint64_t scale = kPowersOfTen[precision];
        const Uint128 scaled = static_cast<Uint128>(fraction) * scale;
        digits = static_cast<std::uint64_t>(scaled >> shift);
        const Uint128 rest = scaled - (static_cast<Uint128>(digits) << shift);
        RoundHalfEven(rest, static_cast<Uint128>(1) << (shift - 1), precision, scale, digits, integer);
    }
    parts = {integer, digits};
    return true;
}

char SignOf(bool negative, unsigned flags) {
    if (negative) return '-';
    if ((flags & kFormatPlus) != 0) return '+';
    if ((flags & kFormatSpace) != 0) return ' ';
    return 0;
}

// printf takes a negative width as the '-' flag.
void NormaliseWidth(int& width, unsigned& flags) {
    if (width >= 0) return;
    flags |= kFormatLeft;
    width = width == INT_MIN ? INT_MAX : -width;
}

// Fills with spaces or zeros (`c` is one of them).
void Fill(char* to, char c, std::size_t count) {
    if (count <= kBlock) {
        std::memcpy(to, c == '0' ? kFillBlocks.zeros : kFillBlocks.spaces, kBlock);
    } else {
        std::memset(to, c, count);
    }
}

// One conversion's place in the buffer: the sign, `zeros` zeros, a body of
// `bodyLength` bytes, padded to `width` as the flags say; the '0' flag pads
// with zeros after the sign where `zeroPads`. The caller writes the body at
// body() and then calls Close().
class Field {
public:
    Field(FormatBuffer& out, char sign, std::size_t zeros, std::size_t bodyLength, int width, unsigned flags,
          bool zeroPads)
        : out_(out) {
        const std::size_t length = (sign != 0 ? 1 : 0) + zeros + bodyLength;
        const std::size_t wanted = width > 0 ? static_cast<std::size_t>(width) : 0;
        const std::size_t pad = wanted > length ? wanted - length : 0;
        total_ = length + pad;
        char* at = out.Reserve(total_ + kBlock);
        const bool left = (flags & kFormatLeft) != 0;
        const bool padZeros = !left && zeroPads && (flags & kFormatZero) != 0;
        if (!left && !padZeros && pad > 0) {
            Fill(at, ' ', pad);
            at += pad;
        }
        if (sign != 0) *at++ = sign;
        if (padZeros) zeros += pad;
        if (zeros > 0) {
            Fill(at, '0', zeros);
            at += zeros;
        }
        body_ = at;
        trailing_ = left ? pad : 0;
        bodyLength_ = bodyLength;
    }

    char* body() const { return body_; }

    void Close() {
        if (trailing_ > 0) Fill(body_ + bodyLength_, ' ', trailing_);
        out_.Advance(total_);
    }

private:
    FormatBuffer& out_;
    char* body_;
    std::size_t bodyLength_;
    std::size_t trailing_;
    std::size_t total_;
};

// "%<flags><width>.<precision><length><conversion>" for snprintf.
void WriteSpec(char* spec, unsigned flags, int width, int precision, const char* length, char conversion) {
    *spec++ = '%';
    if ((flags & kFormatLeft) != 0) *spec++ = '-';
    if ((flags & kFormatPlus) != 0) *spec++ = '+';
    if ((flags & kFormatSpace) != 0) *spec++ = ' ';
    if ((flags & kFormatZero) != 0) *spec++ = '0';
    if ((flags & kFormatAlternate) != 0) *spec++ = '#';
    char number[16];
    char* const numberEnd = number + sizeof number;
    if (width > 0) {
        const char* digits = WriteDigits(numberEnd, static_cast<std::uint64_t>(width));
        spec = std::copy(digits, static_cast<const char*>(numberEnd), spec);
    }
    if (precision >= 0) {
        *spec++ = '.';
        const char* digits = WriteDigits(numberEnd, static_cast<std::uint64_t>(precision));
        spec = std::copy(digits, static_cast<const char*>(numberEnd), spec);
    }
    while (*length != 0) *spec++ = *length++;
    *spec++ = conversion;
    *spec = 0;
}

// One conversion through snprintf; false when the C library reports an
// error for it.
template <typename Value>
bool AppendBySnprintf(FormatBuffer& out, unsigned flags, int width, int precision, const char* length,
                      char conversion, Value value) {
    char spec[48];
    WriteSpec(spec, flags, width, precision, length, conversion);
    char* at = out.Reserve(64);
    const std::size_t room = out.Room();
    const int written = std::snprintf(at, room, spec, value);
    if (written < 0) return false;
    if (static_cast<std::size_t>(written) >= room) {
        at = out.Reserve(static_cast<std::size_t>(written) + 1);
        std::snprintf(at, static_cast<std::size_t>(written) + 1, spec, value);
    }
    out.Advance(static_cast<std::size_t>(written));
    return true;
}

bool DecimalPointIsDot() {
    const char* point = nl_langinfo(RADIXCHAR);
    return point[0] == '.' && point[1] == 0;
}

// TryFixed without flags, for a width that one block of spaces pads: the
// form of nearly every number a result file holds, six in ten of them zero.
// The number is laid out right-aligned from the start of the room taken:
// the block of spaces, then a '-' that the first digit overwrites when the
// value is not negative, the integer's digits and the fraction's. False,
// with nothing appended, for what the general path must take.
[[gnu::always_inline]] inline bool PlainFixed(FormatBuffer& out, double value, std::size_t width, int precision) {
    if (precision > kMaxExactPrecision) return false;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // Zero of either sign needs no splitting; most other values split in
    // 64 bits, in registers, without the call to the general split.
    std::uint64_t integer = 0;
    std::uint64_t fraction = 0;
    if ((bits << 1) != 0 && !SplitFixedIn64Bits(value, precision, integer, fraction)) {
        FixedParts parts;
        if (!SplitFixed(value, precision, parts) || parts.integer > UINT64_MAX) return false;
        integer = static_cast<std::uint64_t>(parts.integer);
        fraction = parts.fraction;
    }
    const std::size_t sign = bits >> 63;
    const std::size_t integerDigits = static_cast<std::size_t>(CountDigits(integer));
    const std::size_t tail = precision > 0 ? static_cast<std::size_t>(precision) + 1 : 0;
    const std::size_t length = sign + integerDigits + tail;
    const std::size_t pad = width > length ? width - length : 0;
    char* at = out.Reserve(pad + length + kBlock);
    std::memcpy(at, kFillBlocks.spaces, kBlock);
    at += pad;
    *at = '-';
    char* const integerEnd = at + sign + integerDigits;
    WriteDigits(integerEnd, integer);
    if (precision > 0) {
        *integerEnd = '.';
        if (fraction == 0) {
            std::memcpy(integerEnd + 1, kFillBlocks.zeros, kBlock);
        } else {
            WriteFixedDigits(integerEnd + tail, fraction, precision);
        }
    }
    out.Advance(pad + length);
    return true;
}

bool TryFixed(FormatBuffer& out, double value, int width, int precision, unsigned flags) {
    if (precision < 0) precision = 6;
    if (flags == 0 && width >= 0 && width <= static_cast<int>(kBlock) && precision <= kMaxExactPrecision &&
        PlainFixed(out, value, static_cast<std::size_t>(width), precision)) {
        return true;
    }
    FixedParts parts;
    if (!SplitFixed(value, precision, parts)) return false;
    NormaliseWidth(width, flags);
    const char sign = SignOf(std::signbit(value), flags);
    const bool point = precision > 0 || (flags & kFormatAlternate) != 0;
    const std::size_t tail = (point ? 1 : 0) + static_cast<std::size_t>(precision);
    if (parts.integer <= UINT64_MAX) {
        // The digits go straight to their place: the buffer is not read
        // back while the narrow stores are in flight.
        const std::uint64_t integer = static_cast<std::uint64_t>(parts.integer);
        const std::size_t integerDigits = static_cast<std::size_t>(CountDigits(integer));
        Field field(out, sign, 0, integerDigits + tail, width, flags, true);
        char* const integerEnd = field.body() + integerDigits;
        WriteDigits(integerEnd, integer);
        if (point) *integerEnd = '.';
        WriteFixedDigits(integerEnd + tail, parts.fraction, precision);
        field.Close();
        return true;
    }
    // 2^64 and above: whole numbers, no fraction.
    char digits[48];
    char* const digitsEnd = digits + sizeof digits;
    const char* start = WriteDigits(digitsEnd, parts.integer);
    const std::size_t integerDigits = static_cast<std::size_t>(digitsEnd - start);
    Field field(out, sign, 0, integerDigits + tail, width, flags, true);
    std::memcpy(field.body(), start, integerDigits);
    if (point) field.body()[integerDigits] = '.';
    std::memset(field.body() + integerDigits + (point ? 1 : 0), '0', static_cast<std::size_t>(precision));
    field.Close();
    return true;
}

// "%<width>.<precision>f" without flags or length, the form of nearly every
// number of the result files: the plain path, the general one where it
// cannot, snprintf for what neither formats. `pointIsDot` is asked of the
// locale at the first call and kept (-1 until then). False when the C
// library reports an error.
bool UnflaggedFixed(FormatBuffer& out, double value, int width, int precision, int& pointIsDot) {
    if (pointIsDot < 0) pointIsDot = DecimalPointIsDot() ? 1 : 0;
    if (pointIsDot == 1) {
        if (width <= static_cast<int>(kBlock) && PlainFixed(out, value, static_cast<std::size_t>(width), precision))
            return true;
        if (TryFixed(out, value, width, precision, 0)) return true;
    }
    return AppendBySnprintf(out, 0, width, precision, "", 'f', value);
}

void Integer(FormatBuffer& out, long long value, int width, int precision, unsigned flags, bool isUnsigned) {
    NormaliseWidth(width, flags);
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    const bool negative = !isUnsigned && value < 0;
    const std::uint64_t magnitude = negative ? 0 - bits : bits;
    // "%.0d" of 0 has no digits.
    const std::size_t count = magnitude == 0 && precision == 0 ? 0 : static_cast<std::size_t>(CountDigits(magnitude));
    const std::size_t zeros =
        precision > 0 && static_cast<std::size_t>(precision) > count ? static_cast<std::size_t>(precision) - count : 0;
    const char sign = isUnsigned ? 0 : SignOf(negative, flags);
    Field field(out, sign, zeros, count, width, flags, precision < 0);
    if (count > 0) WriteDigits(field.body() + count, magnitude);
    field.Close();
}

void Text(FormatBuffer& out, const char* text, int width, int precision, unsigned flags) {
    NormaliseWidth(width, flags);
    if (text == nullptr || (flags & ~kFormatLeft) != 0) {
        AppendBySnprintf(out, flags, width, precision, "", 's', text);
        return;
    }
    const std::size_t length = precision < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(precision));
    Field field(out, 0, 0, length, width, flags, false);
    std::memcpy(field.body(), text, length);
    field.Close();
}

void Character(FormatBuffer& out, char character, int width, unsigned flags) {
    Field field(out, 0, 0, 1, width, flags, false);
    *field.body() = character;
    field.Close();
}

enum class Length { kNone, kChar, kShort, kLong, kLongLong, kMax, kSize, kPointerDiff, kLongDouble };

long long FetchSigned(Length length, std::va_list& values) {
    switch (length) {
        case Length::kChar: return static_cast<signed char>(va_arg(values, int));
        case Length::kShort: return static_cast<short>(va_arg(values, int));
        case Length::kLong: return va_arg(values, long);
        case Length::kLongLong: return va_arg(values, long long);
        case Length::kMax: return va_arg(values, std::intmax_t);
        case Length::kSize: return va_arg(values, ssize_t);
        case Length::kPointerDiff: return va_arg(values, std::ptrdiff_t);
        default: return va_arg(values, int);
    }
}

unsigned long long FetchUnsigned(Length length, std::va_list& values) {
    switch (length) {
        case Length::kChar: return static_cast<unsigned char>(va_arg(values, unsigned));
        case Length::kShort: return static_cast<unsigned short>(va_arg(values, unsigned));
        case Length::kLong: return va_arg(values, unsigned long);
        case Length::kLongLong: return va_arg(values, unsigned long long);
        case Length::kMax: return va_arg(values, std::uintmax_t);
        case Length::kSize: return va_arg(values, std::size_t);
        case Length::kPointerDiff: return static_cast<unsigned long long>(va_arg(values, std::ptrdiff_t));
        default: return va_arg(values, unsigned);
    }
}

// Reads a width or precision written as digits; false past kMaxExactWidth.
bool ReadNumber(const char*& f, int& number) {
    number = 0;
    while (*f >= '0' && *f <= '9') {
        number = number * 10 + (*f - '0');
        if (number > kMaxExactWidth) return false;
        ++f;
    }
    return true;
}

// Formats the whole of `format` into `out`; false when the C library must
// format it whole instead (the arguments are then consumed in part, so the
// caller keeps its own list for that).
bool FormatAll(FormatBuffer& out, const char* format, std::va_list& values) {
    int pointIsDot = -1;  // asked of the locale at the first %f
    const char* f = format;
    for (;;) {
        // Literal text is short between conversions: a byte loop beats a
        // library scan and copy.
        char c;
        while ((c = *f) != '%' && c != 0) {
            out.PushBack(c);
            ++f;
        }
        if (c == 0) return true;
        ++f;
        if (*f == '%') {
            out.PushBack('%');
            ++f;
            continue;
        }

        // "%7.2f" and its kin, without flags or length, are nearly every
        // conversion of the result files: read in one step, and formatted
        // on the plain path without TryFixed's set-up for the general case.
        {
            const char* g = f;
            int width = 0;
            if (*g >= '1' && *g <= '9') {
                width = *g++ - '0';
                if (*g >= '0' && *g <= '9') width = width * 10 + (*g++ - '0');
            }
            if (g[0] == '.' && g[1] >= '0' && g[1] <= '9' && g[2] == 'f') {
                const int precision = g[1] - '0';
                f = g + 3;
                if (!UnflaggedFixed(out, va_arg(values, double), width, precision, pointIsDot)) return false;
                continue;
            }
        }

        unsigned flags = 0;
        for (bool more = true; more;) {
            switch (*f) {
                case '-': flags |= kFormatLeft; break;
                case '+': flags |= kFormatPlus; break;
                case ' ': flags |= kFormatSpace; break;
                case '0': flags |= kFormatZero; break;
                case '#': flags |= kFormatAlternate; break;
                default: more = false; continue;
            }
            ++f;
        }

        int width = 0;
        if (*f == '*') {
            ++f;
            if (*f >= '0' && *f <= '9') return false;  // positional
            width = va_arg(values, int);
            NormaliseWidth(width, flags);
            if (width > kMaxExactWidth) return false;
        } else if (!ReadNumber(f, width) || *f == '$') {
            return false;
        }

        int precision = -1;
        if (*f == '.') {
            ++f;
            if (*f == '*') {
                ++f;
                if (*f >= '0' && *f <= '9') return false;
                precision = va_arg(values, int);
                if (precision < 0) precision = -1;
                if (precision > kMaxExactWidth) return false;
            } else if (!ReadNumber(f, precision)) {
                return false;
            }
        }

        Length length = Length::kNone;
        switch (*f) {
            case 'h':
                length = f[1] == 'h' ? Length::kChar : Length::kShort;
                f += f[1] == 'h' ? 2 : 1;
                break;
            case 'l':
                length = f[1] == 'l' ? Length::kLongLong : Length::kLong;
                f += f[1] == 'l' ? 2 : 1;
                break;
            case 'j': length = Length::kMax; ++f; break;
            case 'z': length = Length::kSize; ++f; break;
            case 't': length = Length::kPointerDiff; ++f; break;
            case 'L': length = Length::kLongDouble; ++f; break;
            default: break;
        }

        const char conversion = *f++;
        switch (conversion) {
            case 'd':
            case 'i':
                if (length == Length::kLongDouble) return false;
                Integer(out, FetchSigned(length, values), width, precision, flags, false);
                break;
            case 'u':
                if (length == Length::kLongDouble) return false;
                Integer(out, static_cast<long long>(FetchUnsigned(length, values)), width, precision, flags, true);
                break;
            case 'o':
            case 'x':
            case 'X':
                if (length == Length::kLongDouble) return false;
                if (!AppendBySnprintf(out, flags, width, precision, "ll", conversion, FetchUnsigned(length, values)))
                    return false;
                break;
            case 'f':
            case 'F':
            case 'e':
            case 'E':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (length == Length::kLongDouble) {
                    if (!AppendBySnprintf(out, flags, width, precision, "L", conversion,
                                          va_arg(values, long double)))
                        return false;
                    break;
                }
                if (length != Length::kNone && length != Length::kLong) return false;
                {
                    const double value = va_arg(values, double);
                    if (conversion == 'f' || conversion == 'F') {
                        if (pointIsDot < 0) pointIsDot = DecimalPointIsDot() ? 1 : 0;
                        if (pointIsDot == 1 && TryFixed(out, value, width, precision, flags)) break;
                    }
                    if (!AppendBySnprintf(out, flags, width, precision, "", conversion, value)) return false;
                }
                break;
            case 's': {
                if (length != Length::kNone) return false;
                const char* text = va_arg(values, const char*);
                if (text == nullptr || (flags & ~kFormatLeft) != 0) {
                    if (!AppendBySnprintf(out, flags, width, precision, "", 's', text)) return false;
                } else {
                    Text(out, text, width, precision, flags);
                }
                break;
            }
            case 'c': {
                if (length != Length::kNone) return false;
                const int code = va_arg(values, int);
                if ((flags & ~kFormatLeft) != 0 || precision >= 0) {
                    if (!AppendBySnprintf(out, flags, width, precision, "", 'c', code)) return false;
                } else {
                    Character(out, static_cast<char>(code), width, flags);
                }
                break;
            }
            case 'p':
                if (length != Length::kNone) return false;
                if (!AppendBySnprintf(out, flags, width, precision, "", 'p', va_arg(values, void*))) return false;
                break;
            default:
                // %n, %m, wide characters, a decorated %%, an unknown
                // conversion or the end of the text.
                return false;
        }
    }
}

// FormatAll on a copy of `values`, which the caller keeps from the start.
bool FormatAllFromCopy(FormatBuffer& out, const char* format, std::va_list values) {
    std::va_list work;
    va_copy(work, values);
    const bool done = FormatAll(out, format, work);
    va_end(work);
    return done;
}

}  // namespace

void FormatBuffer::Release() { delete[] begin_; }

void FormatBuffer::Grow(std::size_t count) {
    const std::size_t used = size();
    const std::size_t capacity = static_cast<std::size_t>(limit_ - begin_);
    std::size_t grown = capacity * 2;
    if (grown < used + count) grown = used + count;
    char* bigger = new char[grown];
    std::memcpy(bigger, begin_, used);
    if (begin_ != inline_) delete[] begin_;
    begin_ = bigger;
    end_ = bigger + used;
    limit_ = bigger + grown;
}

void AppendFormatPieces(FormatBuffer& out, const char* format, const FormatPiece* pieces, int count,
                        const FormatArgument* values, int& pointIsDot) {
    // Each conversion goes the way the interpreter takes it, so the bytes
    // are the interpreter's.
    for (int p = 0; p < count; ++p) {
        const FormatPiece piece = pieces[p];
        const std::size_t literalLength = static_cast<std::size_t>(piece >> 16 & 0xffff);
        // Most literals of a row are a separator of one or two characters:
        // stored directly, without a call to copy them.
        const char* const literal = format + (piece & 0xffff);
        if (literalLength == 1) {
            out.PushBack(literal[0]);
        } else if (literalLength == 2) {
            std::memcpy(out.Reserve(2), literal, 2);
            out.Advance(2);
        } else if (literalLength != 0) {
            out.Append(literal, literalLength);
        }
        const char conversion = static_cast<char>(piece >> 32);
        const int width = static_cast<int>(piece >> 40 & 0xfff);
        int precision = static_cast<int>(piece >> 52 & 0x3f) - 1;
        switch (conversion) {
            case 'f': {
                const double value = (values++)->real;
                if (precision < 0) precision = 6;
                // The plain form straight away once the locale's point is known to be '.'.
                if (pointIsDot == 1 && width <= static_cast<int>(kBlock) &&
                    PlainFixed(out, value, static_cast<std::size_t>(width), precision)) {
                    break;
                }
                UnflaggedFixed(out, value, width, precision, pointIsDot);
                break;
            }
            case 'd': Integer(out, (values++)->integer, width, -1, 0, false); break;
            case 's':
                if ((piece >> 58 & 1) != 0) {
                    precision = (values++)->integer;
                    if (precision < 0) precision = -1;
                }
                Text(out, (values++)->text, width, precision, 0);
                break;
            default: break;
        }
    }
}

void AppendFixed(FormatBuffer& out, double value, int width, int precision, unsigned flags) {
    if (DecimalPointIsDot() && TryFixed(out, value, width, precision, flags)) return;
    NormaliseWidth(width, flags);
    AppendBySnprintf(out, flags, width, precision < 0 ? 6 : precision, "", 'f', value);
}

bool TryAppendFixed(FormatBuffer& out, double value, int width, int precision, unsigned flags) {
    return TryFixed(out, value, width, precision, flags);
}

void AppendInteger(FormatBuffer& out, long long value, int width, int precision, unsigned flags, bool isUnsigned) {
    Integer(out, value, width, precision, flags, isUnsigned);
}

void AppendText(FormatBuffer& out, const char* text, int width, int precision, unsigned flags) {
    Text(out, text, width, precision, flags);
}

bool FixedUsesLocalePoint() { return DecimalPointIsDot(); }

bool AppendFormatV(FormatBuffer& out, const char* format, std::va_list values) {
    const std::size_t mark = out.size();
    if (FormatAllFromCopy(out, format, values)) return true;
    out.Truncate(mark);
    std::va_list measuring;
    va_copy(measuring, values);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length < 0) return false;
    char* at = out.Reserve(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(at, static_cast<std::size_t>(length) + 1, format, values);
    out.Advance(static_cast<std::size_t>(length));
    return true;
}

bool AppendFormat(FormatBuffer& out, const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    const bool ok = AppendFormatV(out, format, values);
    va_end(values);
    return ok;
}

int ExactVfprintf(std::FILE* file, const char* format, std::va_list values) {
    FormatBuffer text;
    // An empty text also goes to the C library, which reports a stream that
    // cannot be written even then.
    if (!FormatAllFromCopy(text, format, values) || text.size() == 0 || text.size() > INT_MAX)
        return std::vfprintf(file, format, values);
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() ? static_cast<int>(text.size()) : -1;
}

int ExactFprintf(std::FILE* file, const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    const int result = ExactVfprintf(file, format, values);
    va_end(values);
    return result;
}

int ExactVsnprintf(char* text, std::size_t size, const char* format, std::va_list values) {
    FormatBuffer formatted;
    if (!FormatAllFromCopy(formatted, format, values) || formatted.size() > INT_MAX)
        return std::vsnprintf(text, size, format, values);
    if (size > 0) {
        const std::size_t kept = formatted.size() < size ? formatted.size() : size - 1;
        std::memcpy(text, formatted.data(), kept);
        text[kept] = 0;
    }
    return static_cast<int>(formatted.size());
}

int ExactSnprintf(char* text, std::size_t size, const char* format, ...) {
    std::va_list values;
    va_start(values, format);
    const int result = ExactVsnprintf(text, size, format, values);
    va_end(values);
    return result;
}

}  // namespace vesk::platform

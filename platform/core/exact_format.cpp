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

// Room for any text a fast path builds before padding: 39 digits of a
// 128-bit integer, the point and kMaxExactPrecision decimals, or the 20
// digits of a 64-bit integer.
constexpr std::size_t kDigitsRoom = 64;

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

// The text of "%.<precision>f" for |value| (no sign), ending at `end`; its
// start, or nullptr for a value or precision not formatted here.
//
// value = m * 2^e exactly. For e >= 0 it is the integer m << e, exact in 128
// bits while |value| < 2^128. For e < 0, value * 10^p = m * 10^p / 2^k with
// k = -e; m * 10^p < 2^53 * 2^64 fits in 128 bits, so the quotient and the
// remainder are exact, and the remainder against 2^(k-1) decides the
// rounding: up above half, to even at exactly half. From k = 128 on, the
// scaled value is below 2^117 / 2^128, far under one half: it rounds to 0.
char* FixedMagnitude(char* end, double value, int precision, bool alternate) {
    if (precision < 0) precision = 6;
    if (precision > kMaxExactPrecision) return nullptr;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7ff) return nullptr;
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biased - 1075;
    }

    char* start;
    if (exponent >= 0) {
        if (exponent > 128 - 53) return nullptr;
        char* point = end - precision;
        std::memset(point, '0', static_cast<std::size_t>(precision));
        if (precision > 0 || alternate) *--point = '.';
        return WriteDigits(point, static_cast<Uint128>(mantissa) << exponent);
    }

    const int shift = -exponent;
    const Uint128 scaled = static_cast<Uint128>(mantissa) * kPowersOfTen[precision];
    Uint128 rounded = 0;
    if (shift < 128) {
        rounded = scaled >> shift;
        const Uint128 rest = scaled - (rounded << shift);
        const Uint128 half = static_cast<Uint128>(1) << (shift - 1);
        if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
    }
    start = rounded <= UINT64_MAX ? WriteDigits(end, static_cast<std::uint64_t>(rounded)) : WriteDigits(end, rounded);
    // At least one digit before the point.
    while (end - start < precision + 1) *--start = '0';
    if (precision > 0 || alternate) {
        char* const point = end - precision;
        std::memmove(start - 1, start, static_cast<std::size_t>(point - start));
        --start;
        point[-1] = '.';
    }
    return start;
}

// Appends sign, `zeros` zeros, then `body`, padded to `width` as the flags
// say; the '0' flag pads with zeros after the sign where `zeroPads`.
void AppendPadded(FormatBuffer& out, char sign, std::size_t zeros, const char* body, std::size_t bodyLength,
                  int width, unsigned flags, bool zeroPads) {
    const std::size_t length = (sign != 0 ? 1 : 0) + zeros + bodyLength;
    const std::size_t wanted = width > 0 ? static_cast<std::size_t>(width) : 0;
    const std::size_t pad = wanted > length ? wanted - length : 0;
    char* at = out.Reserve(length + pad);
    if ((flags & kFormatLeft) == 0 && !(zeroPads && (flags & kFormatZero) != 0)) {
        std::memset(at, ' ', pad);
        at += pad;
    }
    if (sign != 0) *at++ = sign;
    if ((flags & kFormatLeft) == 0 && zeroPads && (flags & kFormatZero) != 0) zeros += pad;
    std::memset(at, '0', zeros);
    at += zeros;
    std::memcpy(at, body, bodyLength);
    at += bodyLength;
    if ((flags & kFormatLeft) != 0) std::memset(at, ' ', pad);
    out.Advance(length + pad);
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

// "%<flags><width>.<precision><length><conversion>" for snprintf.
void WriteSpec(char* spec, unsigned flags, int width, int precision, const char* length, char conversion) {
    *spec++ = '%';
    if ((flags & kFormatLeft) != 0) *spec++ = '-';
    if ((flags & kFormatPlus) != 0) *spec++ = '+';
    if ((flags & kFormatSpace) != 0) *spec++ = ' ';
    if ((flags & kFormatZero) != 0) *spec++ = '0';
    if ((flags & kFormatAlternate) != 0) *spec++ = '#';
    char number[16];
    if (width > 0) {
        char* const digitsEnd = number + sizeof number;
        const char* digits = WriteDigits(digitsEnd, static_cast<std::uint64_t>(width));
        spec = std::copy(digits, static_cast<const char*>(digitsEnd), spec);
    }
    if (precision >= 0) {
        *spec++ = '.';
        char* const digitsEnd = number + sizeof number;
        const char* digits = WriteDigits(digitsEnd, static_cast<std::uint64_t>(precision));
        spec = std::copy(digits, static_cast<const char*>(digitsEnd), spec);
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
        const char* percent = std::strchr(f, '%');
        if (percent == nullptr) {
            out.Append(f, std::strlen(f));
            return true;
        }
        out.Append(f, static_cast<std::size_t>(percent - f));
        f = percent + 1;
        if (*f == '%') {
            out.Append("%", 1);
            ++f;
            continue;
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
                AppendInteger(out, FetchSigned(length, values), width, precision, flags);
                break;
            case 'u':
                if (length == Length::kLongDouble) return false;
                AppendInteger(out, static_cast<long long>(FetchUnsigned(length, values)), width, precision, flags,
                              true);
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
                        if (pointIsDot == 1 && TryAppendFixed(out, value, width, precision, flags)) break;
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
                    AppendText(out, text, width, precision, flags);
                }
                break;
            }
            case 'c': {
                if (length != Length::kNone) return false;
                const int code = va_arg(values, int);
                if ((flags & ~kFormatLeft) != 0 || precision >= 0) {
                    if (!AppendBySnprintf(out, flags, width, precision, "", 'c', code)) return false;
                } else {
                    const char character = static_cast<char>(code);
                    AppendPadded(out, 0, 0, &character, 1, width, flags, false);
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

FormatBuffer::~FormatBuffer() {
    if (begin_ != inline_) delete[] begin_;
}

void FormatBuffer::Append(const char* text, std::size_t length) {
    char* at = Reserve(length);
    std::memcpy(at, text, length);
    end_ += length;
}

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

bool TryAppendFixed(FormatBuffer& out, double value, int width, int precision, unsigned flags) {
    char digits[kDigitsRoom];
    char* const end = digits + sizeof digits;
    const char* start = FixedMagnitude(end, value, precision, (flags & kFormatAlternate) != 0);
    if (start == nullptr) return false;
    NormaliseWidth(width, flags);
    AppendPadded(out, SignOf(std::signbit(value), flags), 0, start, static_cast<std::size_t>(end - start), width,
                 flags, true);
    return true;
}

void AppendFixed(FormatBuffer& out, double value, int width, int precision, unsigned flags) {
    if (DecimalPointIsDot() && TryAppendFixed(out, value, width, precision, flags)) return;
    NormaliseWidth(width, flags);
    AppendBySnprintf(out, flags, width, precision < 0 ? 6 : precision, "", 'f', value);
}

void AppendInteger(FormatBuffer& out, long long value, int width, int precision, unsigned flags, bool isUnsigned) {
    NormaliseWidth(width, flags);
    const std::uint64_t bits = static_cast<std::uint64_t>(value);
    const bool negative = !isUnsigned && value < 0;
    const std::uint64_t magnitude = negative ? 0 - bits : bits;
    char digits[kDigitsRoom];
    char* const end = digits + sizeof digits;
    const char* start = end;
    if (magnitude != 0 || precision != 0) start = WriteDigits(end, magnitude);
    const std::size_t count = static_cast<std::size_t>(end - start);
    const std::size_t zeros =
        precision > 0 && static_cast<std::size_t>(precision) > count ? static_cast<std::size_t>(precision) - count : 0;
    const char sign = isUnsigned ? 0 : SignOf(negative, flags);
    AppendPadded(out, sign, zeros, start, count, width, flags, precision < 0);
}

void AppendText(FormatBuffer& out, const char* text, int width, int precision, unsigned flags) {
    NormaliseWidth(width, flags);
    if (text == nullptr || (flags & ~kFormatLeft) != 0) {
        AppendBySnprintf(out, flags, width, precision, "", 's', text);
        return;
    }
    const std::size_t length = precision < 0 ? std::strlen(text) : strnlen(text, static_cast<std::size_t>(precision));
    AppendPadded(out, 0, 0, text, length, width, flags, false);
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

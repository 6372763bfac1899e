#pragma once

// printf formatting that gives the same bytes as the C library's, without its
// slow path for floating point. Files are written through the format strings
// they are laid out with; these functions are drop-in equivalents of
// fprintf/snprintf for them.
//
// What is formatted here rather than by the C library:
//   %f %F  finite doubles with |value| < 2^128 and precision 0..19, any width
//          and flags: the exact binary value scaled by 10^precision in 128-bit
//          integers, ties (exact only) to even, as glibc rounds.
//   %d %i %u  with h, hh, l, ll, j, z, t; width, precision, flags.
//   %s %c  with width, precision and the '-' flag; %%.
// Every other conversion (%e, %g, %x, %p, %Lf, nan, inf, larger magnitudes or
// precisions, a decimal point other than '.') is handed to snprintf one
// conversion at a time. A format the interpreter does not follow whole
// (positional arguments, %n, %m, wide characters, grouping, an unknown
// conversion, a width or precision above kMaxExactWidth) goes to the C
// library whole.

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace vesk::platform {

// Flags of a conversion, as written after the '%'.
enum FormatFlag : unsigned {
    kFormatLeft = 1u,       // '-'
    kFormatPlus = 2u,       // '+'
    kFormatSpace = 4u,      // ' '
    kFormatZero = 8u,       // '0'
    kFormatAlternate = 16u  // '#'
};

// Largest precision of %f formatted here; 10^19 is the largest power of ten
// in 64 bits, which keeps mantissa times 10^precision within 128 bits.
inline constexpr int kMaxExactPrecision = 19;

// Widths and precisions above this send the whole format to the C library.
inline constexpr int kMaxExactWidth = 4096;

// Text under construction: a result line fits in the object, longer text
// moves to the heap.
class FormatBuffer {
public:
    FormatBuffer() = default;
    FormatBuffer(const FormatBuffer&) = delete;
    FormatBuffer& operator=(const FormatBuffer&) = delete;
    ~FormatBuffer() {
        if (begin_ != inline_) Release();
    }

    const char* data() const { return begin_; }
    std::size_t size() const { return static_cast<std::size_t>(end_ - begin_); }
    void clear() { end_ = begin_; }
    // Drops everything after the first `length` bytes.
    void Truncate(std::size_t length) { end_ = begin_ + length; }

    // Room for at least `count` more bytes at the returned position; Advance
    // then takes the bytes written there.
    char* Reserve(std::size_t count) {
        if (static_cast<std::size_t>(limit_ - end_) < count) Grow(count);
        return end_;
    }
    void Advance(std::size_t count) { end_ += count; }
    // Bytes of room left before the buffer must grow.
    std::size_t Room() const { return static_cast<std::size_t>(limit_ - end_); }

    void Append(const char* text, std::size_t length) {
        std::memcpy(Reserve(length), text, length);
        end_ += length;
    }
    void PushBack(char c) {
        if (end_ == limit_) Grow(1);
        *end_++ = c;
    }

private:
    static constexpr std::size_t kInlineSize = 1024;

    void Grow(std::size_t count);
    void Release();

    char inline_[kInlineSize];
    char* begin_ = inline_;
    char* end_ = inline_;
    char* limit_ = inline_ + kInlineSize;
};

// Appends what "%<flags><width>.<precision>f" gives for value, formatting it
// here when |value| < 2^128, it is finite and 0 <= precision <=
// kMaxExactPrecision; false, with nothing appended, otherwise. Assumes the
// decimal point is '.' (FixedUsesLocalePoint tells).
bool TryAppendFixed(FormatBuffer& out, double value, int width, int precision, unsigned flags = 0);

// Appends what "%<flags><width>.<precision>f" gives for value: here where
// TryAppendFixed can, else through snprintf. A negative precision means 6.
void AppendFixed(FormatBuffer& out, double value, int width, int precision, unsigned flags = 0);

// Appends what "%<flags><width>.<precision>lld" gives for value; a negative
// precision is the default. With `isUnsigned`, the value's bits are those of
// an unsigned long long, as for %llu.
void AppendInteger(FormatBuffer& out, long long value, int width, int precision = -1, unsigned flags = 0,
                   bool isUnsigned = false);

// Appends what "%<flags><width>.<precision>s" gives; a negative precision
// takes the whole text.
void AppendText(FormatBuffer& out, const char* text, int width, int precision = -1, unsigned flags = 0);

// True when the current locale's decimal point is '.', as the %f fast path
// writes it.
bool FixedUsesLocalePoint();

// Appends what vsnprintf(format, values) gives; false, with `out` as it was,
// if the C library returns an error for it.
bool AppendFormatV(FormatBuffer& out, const char* format, std::va_list values);
[[gnu::format(printf, 2, 3)]] bool AppendFormat(FormatBuffer& out, const char* format, ...);

// Drop-in equivalents of fprintf, vfprintf, snprintf and vsnprintf: the same
// bytes, the same return values. The file gets the whole text in one write.
[[gnu::format(printf, 2, 3)]] int ExactFprintf(std::FILE* file, const char* format, ...);
int ExactVfprintf(std::FILE* file, const char* format, std::va_list values);
[[gnu::format(printf, 3, 4)]] int ExactSnprintf(char* text, std::size_t size, const char* format, ...);
int ExactVsnprintf(char* text, std::size_t size, const char* format, std::va_list values);

// One piece of a compiled format, packed in one word so that a call sets up its
// pieces with a store each: literal bytes (start and length in the format),
// then a conversion ('f', 'd', 's' or none) with its width and precision
// (stored plus one, 0 when none is written) and whether "%.*s" takes the
// precision from an argument.
using FormatPiece = unsigned long long;

constexpr FormatPiece MakeFormatPiece(unsigned literalStart, unsigned literalLength, char conversion, unsigned width,
                                int precision, bool starPrecision) {
    return FormatPiece{literalStart} | FormatPiece{literalLength} << 16 |
           FormatPiece{static_cast<unsigned char>(conversion)} << 32 |
           FormatPiece{width} << 40 | FormatPiece{static_cast<unsigned>(precision + 1)} << 52 |
           FormatPiece{starPrecision ? 1u : 0u} << 58;
}

// An argument of a compiled format, as the conversion reading it takes it: what printf
// would fetch for it after the default promotions.
union FormatArgument {
    double real;
    int integer;
    const char* text;
};

// Appends the text of the `count` pieces of `format`, taking the
// conversions' arguments from `values` in order. `pointIsDot` is whether the
// locale's decimal point is '.', -1 until asked: the first %f asks and keeps
// the answer there.
void AppendFormatPieces(FormatBuffer& out, const char* format, const FormatPiece* pieces, int count,
                        const FormatArgument* values, int& pointIsDot);

namespace compiled_format_detail {

// What an argument type gives the conversions: 'f' a floating value, 'i' an
// int after promotion, 's' a text, '?' anything else.
template <class T>
consteval char KindOf() {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, float> || std::is_same_v<U, double>) {
        return 'f';
    } else if constexpr (std::is_integral_v<U> && !std::is_same_v<U, bool> && sizeof(U) <= sizeof(int)) {
        return 'i';
    } else if constexpr (std::is_convertible_v<const T&, const char*>) {
        return 's';
    } else {
        return '?';
    }
}

// A format that does not fit its arguments stops the compilation here.
inline void FormatDoesNotFitItsArguments() {}

}  // namespace compiled_format_detail

// A printf format read at compile time, for the forms result rows are laid
// out with: "%7.2f" (width and precision, no flags or length), "%3d", "%s",
// "%.*s". The call then finds its literal pieces and conversions ready and
// formats each value straight from its typed argument, with the bytes the
// interpreter (and snprintf) give. The arguments' types are checked against
// the conversions while compiling. Every conversion read here takes at
// least one argument, so a format has at most one piece more than it has
// arguments. A format outside the forms read here is `general`: it goes to
// the interpreter whole.
template <class... Args>
class CompiledFormat {
public:
    static constexpr int kCapacity = static_cast<int>(sizeof...(Args)) + 1;

    // Reads a literal format; consteval, so a format is always a literal and
    // its pieces are ready before the program runs.
    template <std::size_t N>
    consteval CompiledFormat(const char (&text)[N]) : text_(text) {
        constexpr char kinds[] = {compiled_format_detail::KindOf<Args>()..., 0};
        int argument = 0;
        std::size_t i = 0;
        std::size_t literalStart = 0;
        const std::size_t length = N - 1;
        if (length > 60000) {
            general_ = true;
            return;
        }
        // Takes the next argument, which must be of kind `kind`.
        auto take = [&](char kind) {
            if (argument >= static_cast<int>(sizeof...(Args)) || kinds[argument] != kind)
                compiled_format_detail::FormatDoesNotFitItsArguments();
            ++argument;
        };
        auto add = [&](std::size_t literalEnd, char conversion, int width, int precision, bool star) {
            if (count_ == kCapacity) {
                general_ = true;
                return;
            }
            pieces_[count_++] = MakeFormatPiece(static_cast<unsigned>(literalStart),
                                             static_cast<unsigned>(literalEnd - literalStart), conversion,
                                             static_cast<unsigned>(width), precision, star);
        };
        // Widths stay within the piece's 12 bits.
        auto readNumber = [&](int& number) {
            number = 0;
            while (i < length && text[i] >= '0' && text[i] <= '9') {
                number = number * 10 + (text[i] - '0');
                if (number > 4095) return false;
                ++i;
            }
            return true;
        };
        while (i < length && !general_) {
            if (text[i] != '%') {
                ++i;
                continue;
            }
            const std::size_t literalEnd = i;
            ++i;
            int width = 0;
            // A leading '0' is a flag; flags, "%%" and the rest are left to
            // the interpreter.
            if (i < length && text[i] == '0') {
                general_ = true;
                break;
            }
            if (!readNumber(width)) {
                general_ = true;
                break;
            }
            int precision = -1;
            bool star = false;
            if (i < length && text[i] == '.') {
                ++i;
                if (i < length && text[i] == '*') {
                    star = true;
                    ++i;
                } else if (!readNumber(precision)) {
                    general_ = true;
                    break;
                }
            }
            const char conversion = i < length ? text[i] : 0;
            ++i;
            if (conversion == 'f' && !star && precision <= kMaxExactPrecision) {
                take('f');
            } else if (conversion == 'd' && !star && precision < 0) {
                take('i');
            } else if (conversion == 's' && precision <= kMaxExactPrecision) {
                if (star) take('i');
                take('s');
            } else {
                general_ = true;
                break;
            }
            add(literalEnd, conversion, width, precision, star);
            literalStart = i;
        }
        if (general_) return;
        if (literalStart < length) add(length, 0, 0, -1, false);
        if (!general_ && argument != static_cast<int>(sizeof...(Args)))
            compiled_format_detail::FormatDoesNotFitItsArguments();
    }

    const char* text() const { return text_; }
    bool general() const { return general_; }
    const FormatPiece* pieces() const { return pieces_; }
    int count() const { return count_; }

private:
    const char* text_;
    bool general_ = false;
    int count_ = 0;
    FormatPiece pieces_[kCapacity] = {};
};

// The argument of a compiled format that `value` gives its conversion.
template <class T>
FormatArgument MakeFormatArgument(const T& value) {
    FormatArgument argument;
    constexpr char kind = compiled_format_detail::KindOf<T>();
    if constexpr (kind == 'f') {
        argument.real = static_cast<double>(value);
    } else if constexpr (kind == 'i') {
        argument.integer = static_cast<int>(value);
    } else {
        argument.text = static_cast<const char*>(value);
    }
    return argument;
}

namespace compiled_format_detail {

// An argument as it goes through "...": an array as its first element's
// address; floats are promoted by the call itself.
template <class T>
auto Passed(const T& value) {
    if constexpr (std::is_array_v<T>) {
        return static_cast<const std::remove_extent_t<T>*>(value);
    } else {
        return value;
    }
}

}  // namespace compiled_format_detail

// Appends what snprintf(format, args...) gives. `pointIsDot` (-1 until
// known) carries the locale's decimal point from one call to the next of a
// row, which is written under one locale.
template <class... Args>
void AppendCompiledInRow(FormatBuffer& out, int& pointIsDot, CompiledFormat<std::type_identity_t<Args>...> format,
                         const Args&... args) {
    if (format.general()) {
        AppendFormat(out, format.text(), compiled_format_detail::Passed(args)...);
    } else {
        const FormatArgument values[sizeof...(Args) + 1] = {MakeFormatArgument(args)..., FormatArgument{0.0}};
        AppendFormatPieces(out, format.text(), format.pieces(), format.count(), values, pointIsDot);
    }
}

// Appends what snprintf(format, args...) gives.
template <class... Args>
void AppendCompiled(FormatBuffer& out, CompiledFormat<std::type_identity_t<Args>...> format, const Args&... args) {
    int pointIsDot = -1;
    AppendCompiledInRow<Args...>(out, pointIsDot, format, args...);
}

}  // namespace vesk::platform

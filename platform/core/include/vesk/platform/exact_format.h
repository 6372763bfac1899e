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

}  // namespace vesk::platform

#pragma once
// The daily records' lines, written without printf. A forest year prints
// some 40,000 numbers, and printf's general path (its locale, its
// arbitrary-precision digits) cost a twentieth of the year. The records
// use only a few conversions: %d, %f and %s with a width, %f with a
// precision, and %%. These give exactly printf's characters in the C
// locale (the digits of %.Nf come from std::to_chars, which rounds the
// binary value exactly as printf does, halfway cases to even), and the
// format is checked against the values' types when the program is built,
// as the compiler checks a printf format.

#include <array>
#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <type_traits>

namespace vesk::forest {

// One value of a record line: an integer (%d), a real number (%f; a float
// is widened as printf widens it) or a text (%s).
struct RecordValue {
    enum class Kind { Integer, Real, Text };
    Kind kind;
    int integer = 0;
    double real = 0.0;
    const char* text = nullptr;

    RecordValue(int value) : kind(Kind::Integer), integer(value) {}
    RecordValue(double value) : kind(Kind::Real), real(value) {}
    RecordValue(const char* value) : kind(Kind::Text), text(value) {}
};

namespace record_format_detail {

template <typename T>
constexpr char ConversionOf() {
    using D = std::remove_cv_t<std::decay_t<T>>;
    if constexpr (std::is_same_v<D, int>) {
        return 'd';
    } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
        return 'f';
    } else {
        static_assert(std::is_same_v<D, const char*> || std::is_same_v<D, char*>,
                      "a record value is an int, a float, a double or a text");
        return 's';
    }
}

// Not constexpr: reaching it while a format is checked stops the build.
void FormatDoesNotFitItsValues();

// The precision at most a record asks for; it bounds a number's text.
inline constexpr int kMaxPrecision = 40;

// Walks the format as the writer does and checks each conversion against
// the value it takes.
template <std::size_t N>
consteval void Check(const char* format, const std::array<char, N>& conversions) {
    std::size_t next = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            int precision = 0;
            while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
            if (*p != 'f' || precision > kMaxPrecision) FormatDoesNotFitItsValues();
        }
        if (next == N || (*p != 'd' && *p != 'f' && *p != 's') || *p != conversions[next]) {
            FormatDoesNotFitItsValues();
        }
        ++next;
    }
    if (next != N) FormatDoesNotFitItsValues();
}

}  // namespace record_format_detail

// A record line's format, checked against the types of its values.
template <typename... T>
struct RecordFormat {
    template <std::size_t N>
    consteval RecordFormat(const char (&format)[N]) : text(format) {
        record_format_detail::Check(format, std::array<char, sizeof...(T)>{record_format_detail::ConversionOf<T>()...});
    }
    const char* text;
};

// Writes `format` with `values` as printf would; the format is one that
// RecordFormat accepted.
void WriteRecordValues(std::FILE* file, const char* format, std::span<const RecordValue> values);
void AppendRecordValues(std::string& text, const char* format, std::span<const RecordValue> values);

// fprintf(file, format, values...) for the records' conversions.
template <typename... T>
void WriteRecord(std::FILE* file, std::type_identity_t<RecordFormat<T...>> format, const T&... values) {
    const std::array<RecordValue, sizeof...(T)> list{RecordValue(values)...};
    WriteRecordValues(file, format.text, list);
}

// The same appended to a text.
template <typename... T>
void AppendRecord(std::string& text, std::type_identity_t<RecordFormat<T...>> format, const T&... values) {
    const std::array<RecordValue, sizeof...(T)> list{RecordValue(values)...};
    AppendRecordValues(text, format.text, list);
}

}  // namespace vesk::forest

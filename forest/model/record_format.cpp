#include "record_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string_view>

namespace vesk::forest {

namespace {

// The longest number a conversion gives: a sign, the 309 integer digits of
// the largest double, the point and the digits of the precision.
constexpr std::size_t kNumberRoom = 1 + 309 + 1 + record_format_detail::kMaxPrecision + 8;

// Collects a line's characters and hands them on in pieces of a fixed
// buffer, so a line of any length costs one hand-over for most records.
template <typename Out>
class LineBuffer {
public:
    explicit LineBuffer(Out out) : out_(out) {}
    ~LineBuffer() { Flush(); }
    void Put(std::string_view text) {
        if (text.size() > sizeof buffer_ - used_) Flush();
        if (text.size() > sizeof buffer_) {
            out_(text);
            return;
        }
        std::memcpy(buffer_ + used_, text.data(), text.size());
        used_ += text.size();
    }
    void Pad(std::size_t count) {
        while (count > 0) {
            if (used_ == sizeof buffer_) Flush();
            const std::size_t n = std::min(count, sizeof buffer_ - used_);
            std::memset(buffer_ + used_, ' ', n);
            used_ += n;
            count -= n;
        }
    }
    void Flush() {
        if (used_ > 0) out_(std::string_view(buffer_, used_));
        used_ = 0;
    }

private:
    Out out_;
    char buffer_[512];
    std::size_t used_ = 0;
};

// The digits of %.Nf for most record values, from one multiplication:
// x = |v| 10^N rounded differs from the exact product by at most half a
// unit in its last place (x 2^-53), so wherever x's fraction lies further
// than that from one half, the exact product rounds to the same whole
// number as x does. Values near a halfway point, large values and
// precisions beyond 9 are left to std::to_chars (false).
bool FastFixed(double value, int precision, char* out, std::size_t& length) {
    static constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static constexpr std::uint64_t kWhole[] = {1,         10,         100,         1000,         10000,
                                               100000,    1000000,    10000000,    100000000,    1000000000};
    if (precision < 0 || precision > 9) return false;
    const double magnitude = std::fabs(value);
    // Below 10^15 the product and its whole part are exact integers in a
    // double; NaN fails the test too.
    if (!(magnitude < 1e15 / kScale[precision])) return false;
    const double x = magnitude * kScale[precision];
    const double whole = std::floor(x);
    const double fraction = x - whole;
    if (std::fabs(fraction - 0.5) <= x * 0x1p-50) return false;
    const auto digits = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    char* p = out;
    // printf shows the sign of every negative value, -0 and what rounds to
    // 0 included.
    if (std::signbit(value)) *p++ = '-';
    p = std::to_chars(p, out + 32, digits / kWhole[precision]).ptr;
    if (precision > 0) {
        *p++ = '.';
        std::uint64_t rest = digits % kWhole[precision];
        for (int i = precision - 1; i >= 0; --i) {
            p[i] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        p += precision;
    }
    length = static_cast<std::size_t>(p - out);
    return true;
}

template <typename Out>
void Format(LineBuffer<Out>& line, const char* format, std::span<const RecordValue> values) {
    std::size_t next = 0;
    const char* p = format;
    while (*p != '\0') {
        const char* plain = p;
        while (*p != '\0' && *p != '%') ++p;
        line.Put(std::string_view(plain, static_cast<std::size_t>(p - plain)));
        if (*p == '\0') break;
        ++p;
        if (*p == '%') {
            line.Put("%");
            ++p;
            continue;
        }
        std::size_t width = 0;
        while (*p >= '0' && *p <= '9') width = width * 10 + static_cast<std::size_t>(*p++ - '0');
        int precision = 6;
        if (*p == '.') {
            ++p;
            precision = 0;
            while (*p >= '0' && *p <= '9') precision = precision * 10 + (*p++ - '0');
        }
        const char conversion = *p++;
        const RecordValue& value = values[next++];
        char number[kNumberRoom];
        std::string_view text;
        if (conversion == 's') {
            text = value.text;
        } else if (conversion == 'd') {
            const auto end = std::to_chars(number, number + sizeof number, value.integer).ptr;
            text = std::string_view(number, static_cast<std::size_t>(end - number));
        } else {
            std::size_t length = 0;
            if (!FastFixed(value.real, precision, number, length)) {
                const auto end =
                    std::to_chars(number, number + sizeof number, value.real, std::chars_format::fixed, precision).ptr;
                length = static_cast<std::size_t>(end - number);
            }
            text = std::string_view(number, length);
        }
        if (text.size() < width) line.Pad(width - text.size());
        line.Put(text);
    }
}

}  // namespace

void WriteRecordValues(std::FILE* file, const char* format, std::span<const RecordValue> values) {
    auto out = [file](std::string_view text) { std::fwrite(text.data(), 1, text.size(), file); };
    LineBuffer<decltype(out)> line(out);
    Format(line, format, values);
}

void AppendRecordValues(std::string& text, const char* format, std::span<const RecordValue> values) {
    auto out = [&text](std::string_view piece) { text.append(piece); };
    LineBuffer<decltype(out)> line(out);
    Format(line, format, values);
}

}  // namespace vesk::forest

#include "record_format.h"

#include <charconv>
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
            const auto end =
                std::to_chars(number, number + sizeof number, value.real, std::chars_format::fixed, precision).ptr;
            text = std::string_view(number, static_cast<std::size_t>(end - number));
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

#pragma once
// A result row gathered whole and given to its file in one write: the
// daily files print a day as many small pieces (a value per layer, a block
// per crop), and each piece written on its own would pay the stream's lock
// and bookkeeping.
//
// The rows' format strings are literals, read while compiling
// (platform::CompiledFormat); a format of another form goes to the general
// interpreter, with the same bytes.

#include <cstdarg>
#include <cstddef>
#include <cstdio>

#include "vesk/platform/exact_format.h"

namespace vesk {

class RowWriter {
public:
    explicit RowWriter(std::FILE* file) : file_(file) {}
    ~RowWriter() { Flush(); }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Appends what fprintf(file, format, args...) would write.
    template <class... Args>
    void Print(platform::CompiledFormat<std::type_identity_t<Args>...> format, const Args&... args) {
        platform::AppendCompiledInRow<Args...>(text_, pointIsDot_, format, args...);
        Spill();
    }
    // A format chosen while running (a heading of one unit or another),
    // without arguments.
    void Print(const char* format) { PrintGeneral(format); }

    void Repeat(char c, int count) {
        for (int i = 0; i < count; ++i) text_.PushBack(c);
        Spill();
    }

    // Gives the file what was gathered. As with fprintf, a failed write is
    // left to the stream's error state.
    void Flush() {
        if (text_.size() != 0) std::fwrite(text_.data(), 1, text_.size(), file_);
        text_.clear();
    }

private:
    void PrintGeneral(const char* format, ...) {
        std::va_list values;
        va_start(values, format);
        platform::AppendFormatV(text_, format, values);
        va_end(values);
        Spill();
    }

    // A long row (many crops, the headings of day 1) goes out in pieces so
    // that the text stays in the object's own buffer, off the heap.
    static constexpr std::size_t kSpillSize = 768;
    void Spill() {
        if (text_.size() >= kSpillSize) Flush();
    }

    std::FILE* file_;
    // The locale's decimal point, asked at the row's first %f.
    int pointIsDot_ = -1;
    platform::FormatBuffer text_;
};

}  // namespace vesk

#include "hydrology_files.h"

#include <cctype>
#include <cmath>
#include <cstdarg>
#include <vector>

#include "vesk/platform/exit.h"

namespace vesk::forest {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}

platform::UniqueFile OpenInputFile(const std::string& path, const char* mode) {
    if (!path.empty() && path[0] == '/') return platform::UniqueFile(std::fopen(path.c_str(), mode));
    return platform::OpenUniqueFile(path, mode);
}

void HydrologyFatal(const std::string& text) { platform::FatalExit(text); }

TextReader::TextReader(std::string path, const char* missingFormat)
    : path_(std::move(path)), file_(OpenInputFile(path_, "r")) {
    if (!file_) HydrologyFatal(Format(missingFormat, path_.c_str()));
}

void TextReader::Fail(const std::string& what) const {
    HydrologyFatal(Format("Error in file %s: %s is missing or not a number", path_.c_str(), what.c_str()));
}

// "1.5" read as a whole number, or "2x" as a number, would leave its tail to
// be taken as the next value and shift every later one.
bool TextReader::ValueEnds() {
    const int next = std::fgetc(file_.get());
    if (next == EOF) return true;
    std::ungetc(next, file_.get());
    return std::isspace(next) != 0;
}

int TextReader::Int(const std::string& what) {
    int value = 0;
    if (std::fscanf(file_.get(), "%d", &value) != 1 || !ValueEnds()) Fail(what);
    return value;
}

float TextReader::Float(const std::string& what) {
    float value = 0.0f;
    if (std::fscanf(file_.get(), "%f", &value) != 1 || !ValueEnds() || !std::isfinite(value)) Fail(what);
    return value;
}

std::string TextReader::Word(const std::string& what) {
    std::string word;
    int c;
    do {
        c = std::fgetc(file_.get());
    } while (c != EOF && std::isspace(c));
    while (c != EOF && !std::isspace(c)) {
        word.push_back(static_cast<char>(c));
        c = std::fgetc(file_.get());
    }
    if (c != EOF) std::ungetc(c, file_.get());
    if (word.empty()) HydrologyFatal(Format("Error in file %s: %s is missing", path_.c_str(), what.c_str()));
    return word;
}

void TextReader::SkipLine() {
    int c;
    do {
        c = std::fgetc(file_.get());
    } while (c != '\n' && c != EOF);
}

bool TextReader::Record(int number, int& day, float& value) {
    int c;
    do {
        c = std::fgetc(file_.get());
    } while (c != EOF && std::isspace(c));
    if (c == EOF) return false;
    std::ungetc(c, file_.get());
    if (std::fscanf(file_.get(), "%d", &day) != 1 || !ValueEnds() ||
        std::fscanf(file_.get(), "%f", &value) != 1 || !ValueEnds() || !std::isfinite(value)) {
        HydrologyFatal(Format("Error in file %s: record %d is not a day and a water-table level", path_.c_str(),
                              number));
    }
    return true;
}

}  // namespace vesk::forest

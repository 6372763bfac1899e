/*
 * Provides the forest model's string formatting, fatal file messages, whole-file replacement and
 * checked parsing of free-format input files. Each parse helper accepts a token only when all of
 * it is used, and InputReader ends the run on any value it cannot use. InputReader owns its open
 * file. Every Token call first calls HasMore, which skips white space and pushes the first
 * non-space character back, so a value's text starts at that character.
 */
#include "forest_files.h"

#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "vesk/platform/exit.h"

namespace vesk::forest {

namespace {

// A va_list can be read only once, so the first try formats from a copy into a 256-byte stack
// buffer. If that result does not fit, the original list formats straight into the string. For
// example, a 300-character result grows the string by 301 to leave room for the terminator, then
// trims it back to 300.
void AppendV(std::string& text, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    // A negative length means the format failed, and the string is left unchanged.
    if (length < 0) return;
    if (static_cast<std::size_t>(length) < sizeof small) {
        text.append(small, static_cast<std::size_t>(length));
        return;
    }
    const std::size_t start = text.size();
    text.resize(start + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(text.data() + start, static_cast<std::size_t>(length) + 1, format, args);
    text.resize(start + static_cast<std::size_t>(length));
}

}  // namespace

std::string Format(const char* format, ...) {
    std::string text;
    va_list args;
    va_start(args, format);
    AppendV(text, format, args);
    va_end(args);
    return text;
}

void Appendf(std::string& text, const char* format, ...) {
    va_list args;
    va_start(args, format);
    AppendV(text, format, args);
    va_end(args);
}

// The path is spliced in as text, not through printf, so a '%' in a path prints as itself. Only
// the first %s is replaced, and a format without one is shown as it stands.
void FileMessageExit(const char* messageFormat, const std::string& path) {
    std::string text;
    // The formats hold exactly one %s.
    const std::string_view format(messageFormat);
    const auto slot = format.find("%s");
    if (slot == std::string_view::npos) {
        text = format;
    } else {
        text.append(format.substr(0, slot)).append(path).append(format.substr(slot + 2));
    }
    // Where a folder on the way has two spellings, the one read is named.
    platform::FatalExit(platform::WithSpellingNote(text, path));
}

namespace {

// True when the variable names the file `path` ends in.
bool NamedBy(const char* variable, const std::string& path) {
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0') return false;
    // The comparison runs from just after the last slash or backslash to the end.
    // "\DATA\INPUTS\YrPass-3" matches a name of YrPass-3 but not YrPass-33.
    const auto slash = path.find_last_of("\\/");
    return path.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, name) == 0;
}

}  // namespace

void ReplaceFile(const std::string& path, std::string_view contents, const char* messageFormat) {
    if (!platform::WriteFileAtomically(path, contents)) {
        // The reason is the text of whatever errno holds just after the failed write.
        const std::string reason = std::strerror(errno);
        FileMessageExit((std::string(messageFormat) + ": " + reason).c_str(), path);
    }
    // The test points: a run ended, or held still, right after a named write.
    if (NamedBy("VESK_FOREST_END_AFTER", path)) ::kill(::getpid(), SIGKILL);
    if (NamedBy("VESK_FOREST_STOP_AFTER", path)) ::kill(::getpid(), SIGSTOP);
}

bool ParseInt(const char* text, int& value) {
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(text, &end, 10);
    // This rejects empty text, trailing characters and overflow of long. The explicit bounds also
    // reject values that fit in a long but not in an int. On failure, value is left unchanged.
    if (end == text || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

bool ParseFloat(const char* text, float& value) {
    errno = 0;
    char* end = nullptr;
    const float parsed = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(parsed)) return false;
    // strtof flags both overflow and underflow; only overflow gives a value
    // the model cannot use, and that is already not finite.
    value = parsed;
    return true;
}

// A token of 64 characters or more returns false instead of being cut short. The values before a
// bad token have already been written. Trailing white space is allowed, but one number more than
// count returns false.
bool ParseLineFloats(const char* line, float* values, int count) {
    const char* p = line;
    for (int i = 0; i < count; ++i) {
        while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (*p == '\0') return false;
        char token[64];
        std::size_t length = 0;
        while (*p != '\0' && !std::isspace(static_cast<unsigned char>(*p))) {
            if (length + 1 >= sizeof token) return false;
            token[length++] = *p++;
        }
        token[length] = '\0';
        if (!ParseFloat(token, values[i])) return false;
    }
    while (*p != '\0' && std::isspace(static_cast<unsigned char>(*p))) ++p;
    return *p == '\0';
}

InputReader::InputReader(std::string path, const char* missingFormat)
    : path_(std::move(path)), file_(platform::OpenUniqueFile(path_, "r")) {
    if (file_ == nullptr) FileMessageExit(missingFormat, path_);
}

InputReader::InputReader(std::string path, platform::UniqueFile file) : path_(std::move(path)), file_(std::move(file)) {}

void InputReader::Fail(const std::string& detail) const {
    platform::FatalExit("Error in file " + path_ + ": " + detail);
}

// A word longer than size - 1 characters ends the run. The white-space character that ends a word
// is consumed.
bool InputReader::Token(char* buffer, std::size_t size, const char* what) {
    if (!HasMore()) return false;
    std::FILE* f = file_.get();
    int c = std::fgetc(f);
    std::size_t length = 0;
    while (c != EOF && !std::isspace(c)) {
        if (length + 1 >= size) Fail(std::string(what) + " is longer than " + std::to_string(size - 1) + " characters");
        buffer[length++] = static_cast<char>(c);
        c = std::fgetc(f);
    }
    buffer[length] = '\0';
    return true;
}

int InputReader::Int(const char* what) {
    char token[64];
    int value = 0;
    if (!Token(token, sizeof token, what) || !ParseInt(token, value)) {
        Fail(std::string(what) + " is missing or not a whole number");
    }
    return value;
}

float InputReader::Float(const char* what) {
    char token[64];
    float value = 0.0f;
    if (!Token(token, sizeof token, what) || !ParseFloat(token, value)) {
        Fail(std::string(what) + " is missing or not a number");
    }
    return value;
}

// The value is parsed before its range is checked, so text that is not a number fails with the
// parse message, not the range message.
int InputReader::Int(const char* what, int low, int high) {
    const int value = Int(what);
    if (value < low || value > high) Fail(Format("%s is %d; it must lie between %d and %d", what, value, low, high));
    return value;
}

float InputReader::Float(const char* what, float low, float high) {
    const float value = Float(what);
    if (!(value >= low && value <= high)) {
        Fail(Format("%s is %g; it must lie between %g and %g", what, value, low, high));
    }
    return value;
}

void RequireRange(const std::string& path, const std::string& what, float value, float low, float high) {
    // A NaN fails both comparisons and so ends the run.
    if (value >= low && value <= high) return;
    platform::FatalExit(Format("Error in file %s: %s is %g; it must lie between %g and %g", path.c_str(), what.c_str(),
                               value, low, high));
}

bool InputReader::HasMore() {
    std::FILE* f = file_.get();
    int c;
    do {
        c = std::fgetc(f);
    } while (c != EOF && std::isspace(c));
    if (c == EOF) return false;
    std::ungetc(c, f);
    return true;
}

void InputReader::Word(char* buffer, std::size_t size, const char* what) {
    if (!Token(buffer, size, what)) Fail(std::string(what) + " is missing");
}

// fgets fills at most size - 1 characters, one of which must be the newline, so the longest line
// accepted is size - 2. A full buffer with no newline fails unless the file has ended there, which
// allows a last line without a line end. A '\r' before the newline is also removed, so CRLF files
// read the same.
bool InputReader::Line(char* buffer, std::size_t size, const char* what) {
    if (std::fgets(buffer, static_cast<int>(size), file_.get()) == nullptr) return false;
    std::size_t length = std::char_traits<char>::length(buffer);
    if (length > 0 && buffer[length - 1] == '\n') {
        buffer[--length] = '\0';
    } else if (!std::feof(file_.get())) {
        Fail(std::string(what) + " is longer than " + std::to_string(size - 2) + " characters");
    }
    if (length > 0 && buffer[length - 1] == '\r') buffer[--length] = '\0';
    return true;
}

}  // namespace vesk::forest

namespace vesk::forest {

// The name is appended as given to a fixed, backslash-separated folder.
std::string InputPath(const std::string& name) { return "\\DATA\\INPUTS\\" + name; }

std::string RecordPath(const std::string& name) { return "\\DATA\\RECORD\\" + name; }

}  // namespace vesk::forest

#include "engine_utilities.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include <langinfo.h>

#include "vesk/platform/exact_format.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

using vesk::platform::ExactSnprintf;
using vesk::platform::ExactVsnprintf;

namespace vesk {

namespace {
constexpr int kCodePartLength = 30;
}

void FileError(int createFlag, const char* path) {
    RaiseFileError(createFlag, std::string(path != nullptr ? path : ""));
}

void RaiseFileError(int createFlag, std::string path) {
    // The open that failed left its reason in errno; nothing since has run.
    const int error = errno;
    // A missing input is a failed run: the exit status must say so.
    if (createFlag != 0) platform::FatalExit("Cannot create " + path);
    OpenError(path.c_str(), error);
}

bool NamesNoFile(int error) { return platform::IsNotThere(error) || error == EISDIR || error == ENAMETOOLONG; }

void RequireNotThere(const char* path) {
    if (const int error = errno; !NamesNoFile(error)) OpenError(path, error);
}

void OpenError(const char* path, int error) {
    const std::string name = path != nullptr ? path : "";
    std::string text = "Cannot open " + name;
    if (error != 0) text += std::string(": ") + std::strerror(error);
    // A folder on the way in two spellings: which one was looked in.
    if (const std::string note = platform::SpellingNote(name); !note.empty()) text += " (" + note + ")";
    platform::FatalExit(text);
}

void CopySubString(const char* source, int first, int last, char* target) {
    const int length = static_cast<int>(std::strlen(source));
    if (last >= length) last = length - 1;
    if (first < 0 || first > last) {
        target[0] = '\0';
        return;
    }
    const int n = last - first + 1;
    std::memcpy(target, source + first, static_cast<std::size_t>(n));
    target[n] = '\0';
}

namespace {

// Leading decimal integer of source[first..last], 0 when there is none.
int PartValue(const char* code, int first, int last) {
    char part[kCodePartLength];
    // Parts that do not fit the buffer are cut; codes are short crop numbers.
    if (last - first + 1 > kCodePartLength - 1) last = first + kCodePartLength - 2;
    CopySubString(code, first, last, part);
    return std::atoi(part);
}

}  // namespace

void ParseCropSystemCode(const char* code, int* cropTypes, int& count) {
    const int n = static_cast<int>(std::strlen(code));
    int marks[4] = {0, 0, 0, 0};
    int c = 0;
    // Every "_" and, in addition, the last position (so "12_" has two parts).
    for (int p = 0; p < n; ++p) {
        if (code[p] == '_') {
            if (c < 4) marks[c] = p;
            ++c;
        }
        if (p == n - 1) {
            if (c < 4) marks[c] = p;
            ++c;
        }
    }
    switch (c) {
        case 1:
            cropTypes[1] = PartValue(code, 0, n - 1);
            break;
        case 2:
            cropTypes[1] = PartValue(code, 0, marks[0] - 1);
            cropTypes[2] = PartValue(code, marks[0] + 1, n - 1);
            break;
        case 3:
            cropTypes[1] = PartValue(code, 0, marks[0] - 1);
            cropTypes[2] = PartValue(code, marks[0] + 1, marks[1] - 1);
            cropTypes[3] = PartValue(code, marks[1] + 1, n - 1);
            break;
        default:
            platform::FatalExit("The number of crops in this cropping system > 3");
    }
    count = c;
}

float InterpolateLinear(float x, float x1, float y1, float x2, float y2) {
    if (x1 == x2) return 0.0f;
    return y1 + (y2 - y1) / (x2 - x1) * (x - x1);
}

float InterpolatePiecewiseLinear(float x, const float* xx, const float* yy, int count) {
    if (count < 1 || x < xx[0] || x > xx[count - 1]) {
        if (count >= 1) std::printf("x=%f xx[0]= %f xx[%5d]=%f\n", x, xx[0], count - 1, xx[count - 1]);
        return 0.0f;
    }
    int segment = 0;
    for (int i = 0; i <= count - 2; ++i) {
        if (xx[i] <= x && x <= xx[i + 1]) segment = i;
    }
    if (count == 1) return yy[0];
    return InterpolateLinear(x, xx[segment], yy[segment], xx[segment + 1], yy[segment + 1]);
}

void WriteErrorMessageFile(const char* text, int k) {
    char path[300];
    ExactSnprintf(path, sizeof path, "%s\\ErrorMessage_%d", kResultRoot, k);
    std::string contents = std::string(text) + "\n";
    if (!platform::WriteFileAtomically(path, contents)) {
        platform::FatalExit(std::string("Cannot create ") + path + ": " + std::strerror(errno));
    }
}

void ShowMessageAndExit(const char* text) { platform::FatalExit(text); }

bool FileExists(const char* path) { return platform::FileExists(path); }

bool FileExistsWide(const wchar_t* path) {
    char narrow[256];
    std::mbstate_t state{};
    const wchar_t* source = path;
    std::size_t n = std::wcsrtombs(narrow, &source, sizeof narrow - 1, &state);
    if (n == static_cast<std::size_t>(-1)) return false;
    narrow[n] = '\0';
    return FileExists(narrow);
}

void FormatPath(char* path, std::size_t size, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    const int n = ExactVsnprintf(path, size, format, args);
    va_end(args);
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        platform::FatalExit("Path longer than " + std::to_string(size - 1) + " characters: " + path);
    }
}

void InputDataError(const char* path, const std::string& detail) {
    platform::FatalExit("Error in file " + std::string(path != nullptr ? path : "") + ": " + detail);
}

void ReadError(const char* path, int error) {
    platform::FatalExit("Cannot read " + std::string(path != nullptr ? path : "") + ": " +
                        std::strerror(error != 0 ? error : EIO));
}

void RequireReadable(std::FILE* file, const char* path) {
    // The read that failed set errno, and the readers call nothing that
    // could set it again before they come here.
    const int error = errno;
    if (file != nullptr && std::ferror(file) != 0) ReadError(path, error);
}

void InputDataError(std::FILE* file, const char* path, const std::string& detail) {
    RequireReadable(file, path);
    InputDataError(path, detail);
}

NumberResult ReadWholeNumber(std::FILE* file, int& value) {
    // Read as a word and converted with a range check: "%d" would take "1.5"
    // or "1e40" as 1 and leave the rest for the next value, and a number too
    // long for an int has no defined value at all.
    char word[24];
    switch (ReadWord(file, word, sizeof word)) {
        case WordResult::kEnd:
            return NumberResult::kMissing;
        case WordResult::kTooLong:
        case WordResult::kNulByte:
            return NumberResult::kMalformed;
        case WordResult::kUnreadable:
            return NumberResult::kUnreadable;
        case WordResult::kOk:
            break;
    }
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(word, &end, 10);
    if (end == word || *end != '\0' || errno != 0 || parsed < INT_MIN || parsed > INT_MAX) {
        return NumberResult::kMalformed;
    }
    value = static_cast<int>(parsed);
    return NumberResult::kOk;
}

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The blank of the C library's locale; the plain space, which the input
// files pad their columns with, is answered without the call.
bool IsBlank(char c) { return c == ' ' || std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

bool ParsePlainDecimal(const char* first, const char* last, float& value) {
    // Up to 7 digits with the point anywhere and no exponent: the digits are
    // an integer below 2^24 and the divisor a power of ten up to 10^7, both
    // exact in float, so the one division rounds the decimal exactly, as
    // from_chars does.
    static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f};
    const char* p = first;
    const bool negative = p < last && *p == '-';
    if (p < last && (*p == '-' || *p == '+')) ++p;
    std::uint32_t digits = 0;
    int count = 0;
    int decimals = -1;  // digits after the point; -1 until the point
    for (; p < last; ++p) {
        if (IsDigit(*p)) {
            digits = digits * 10 + static_cast<std::uint32_t>(*p - '0');
            ++count;
            if (decimals >= 0) ++decimals;
        } else if (*p == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    if (p == last && count > 0 && count <= 7) {
        const float magnitude = static_cast<float>(digits) / kPowersOfTen[decimals > 0 ? decimals : 0];
        value = negative ? -magnitude : magnitude;
        return true;
    }
    // from_chars takes no '+': the value of "+x" is that of "x".
    const char* const from = first < last && *first == '+' ? first + 1 : first;
    float parsed = 0.0f;
    const std::from_chars_result r = std::from_chars(from, last, parsed);
    if (r.ec != std::errc() || r.ptr != last) return false;
    value = parsed;
    return true;
}

bool ReadPlainNumber(std::FILE* file, float& value) {
#if defined(__GLIBC__)
    // The characters the stream has read ahead and not yet given out lie
    // between _IO_read_ptr and _IO_read_end (as gnulib's freadptr finds them).
    // Only what is whole among them is taken; the stream then stands where
    // fscanf would leave it: after the number, before the blank.
    const char* decimalPoint = nl_langinfo(RADIXCHAR);
    if (decimalPoint == nullptr || std::strcmp(decimalPoint, ".") != 0) return false;
    flockfile(file);
    const char* p = file->_IO_read_ptr;
    const char* const end = file->_IO_read_end;
    bool taken = false;
    if (p != nullptr && p < end) {
        while (p < end && IsBlank(*p)) ++p;
        const char* const start = p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        int mantissaDigits = 0;
        while (p < end && IsDigit(*p)) ++p, ++mantissaDigits;
        if (p < end && *p == '.') {
            ++p;
            while (p < end && IsDigit(*p)) ++p, ++mantissaDigits;
        }
        bool plain = mantissaDigits > 0;
        if (plain && p < end && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < end && (*p == '+' || *p == '-')) ++p;
            int exponentDigits = 0;
            while (p < end && IsDigit(*p)) ++p, ++exponentDigits;
            plain = exponentDigits > 0;
        }
        // The number must end, inside what is buffered, at a blank.
        if (plain && p < end && IsBlank(*p) && ParsePlainDecimal(start, p, value)) {
            file->_IO_read_ptr = const_cast<char*>(p);
            taken = true;
        }
    }
    funlockfile(file);
    return taken;
#else
    (void)file;
    (void)value;
    return false;
#endif
}

NumberResult ReadFiniteNumber(std::FILE* file, float& value) {
    // Most values are plain decimals followed by a blank; fscanf takes every
    // other form, and reports the end of the file and what is malformed.
    // A read that failed before (a line skipped) or during the value leaves
    // nothing to take, whatever the buffer holds.
    if (ReadPlainNumber(file, value)) return std::ferror(file) != 0 ? NumberResult::kUnreadable : NumberResult::kOk;
    const int read = std::fscanf(file, "%f", &value);
    const bool ended = read == 1 && AtValueEnd(file);
    if (std::ferror(file) != 0) return NumberResult::kUnreadable;
    if (read == EOF) return NumberResult::kMissing;
    if (!ended || !std::isfinite(value)) return NumberResult::kMalformed;
    return NumberResult::kOk;
}

int ReadIntOrFail(std::FILE* file, const char* path, const std::string& what) {
    int value = 0;
    if (ReadWholeNumber(file, value) != NumberResult::kOk) {
        InputDataError(file, path, what + " is missing or not a whole number");
    }
    return value;
}

float ReadFloatOrFail(std::FILE* file, const char* path, const std::string& what) {
    float value = 0.0f;
    if (ReadFiniteNumber(file, value) != NumberResult::kOk) {
        InputDataError(file, path, what + " is missing or not a number");
    }
    return value;
}

namespace {

std::string Shown(float value) {
    char text[48];
    ExactSnprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

void RequireFinite(float value, const char* path, const std::string& what) {
    if (!std::isfinite(value)) InputDataError(path, what + " is " + Shown(value) + ", not a finite number");
}

void RequireRange(float value, float low, float high, const char* path, const std::string& what) {
    RequireFinite(value, path, what);
    if (value < low || value > high) {
        InputDataError(path, what + " " + Shown(value) + " is outside " + Shown(low) + " to " + Shown(high));
    }
}

int LineAt(std::FILE* file, long offset) {
    const long here = std::ftell(file);
    int line = 1;
    if (offset > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        int previous = EOF;
        for (long k = 0; k < offset; ++k) {
            const int c = std::fgetc(file);
            if (c == EOF) break;
            // "\n", "\r\n" and the lone "\r" of old files each end a line.
            if (c == '\n' || (previous == '\r' && c != '\n')) ++line;
            previous = c;
        }
        // A value right after a lone "\r" starts the next line.
        if (previous == '\r') ++line;
    }
    if (here >= 0) std::fseek(file, here, SEEK_SET);
    return line;
}

int LineOfLastValue(std::FILE* file) { return LineAt(file, std::ftell(file)); }

void InputLineError(const char* path, int line, const std::string& detail) {
    platform::FatalExit("Error in file " + std::string(path != nullptr ? path : "") + ", line " +
                        std::to_string(line) + ": " + detail);
}

void InputLineError(std::FILE* file, const char* path, int line, const std::string& detail) {
    RequireReadable(file, path);
    InputLineError(path, line, detail);
}

namespace {

std::string WithUnit(const std::string& number, const char* unit) {
    return unit != nullptr && *unit != '\0' ? number + " " + unit : number;
}

}  // namespace

void RequireBound(float value, const bounds::Bound& bound, std::FILE* file, long valueEnd, const char* path,
                  const std::string& what) {
    if (value >= bound.low && value <= bound.high) return;  // false for not-a-number too
    InputLineError(file, path, LineAt(file, valueEnd),
                   what + " " + Shown(value) + " is outside " + Shown(bound.low) + " to " +
                       WithUnit(Shown(bound.high), bound.unit));
}

void RequireBound(float value, const bounds::Bound& bound, std::FILE* file, const char* path,
                  const std::string& what) {
    // The position is asked for only when the value is refused.
    if (value >= bound.low && value <= bound.high) return;
    RequireBound(value, bound, file, std::ftell(file), path, what);
}

void RequireWhole(int value, int low, int high, std::FILE* file, long valueEnd, const char* path,
                  const std::string& what) {
    if (value >= low && value <= high) return;
    InputLineError(file, path, LineAt(file, valueEnd),
                   what + " " + std::to_string(value) + " is outside " + std::to_string(low) + " to " +
                       std::to_string(high));
}

void RequireDay(int day, std::FILE* file, long valueEnd, const char* path, const std::string& what) {
    RequireWhole(day, bounds::kFirstDay, bounds::kLastDay, file, valueEnd, path, what);
}

void RequireDay(int day, std::FILE* file, const char* path, const std::string& what) {
    if (day >= bounds::kFirstDay && day <= bounds::kLastDay) return;
    RequireDay(day, file, std::ftell(file), path, what);
}

std::string Printable(std::string_view text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            char code[8];
            ExactSnprintf(code, sizeof code, "\\x%02X", byte);
            out += code;
        }
    }
    return out;
}

void RequirePrintableName(const char* name, const char* path, const std::string& what) {
    for (const char* p = name; *p != '\0'; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte >= 0x7F) {
            InputDataError(path, what + " \"" + Printable(name) + "\" holds a character that is not printable");
        }
    }
}

bool HoldsNonFiniteNumber(std::string_view text) {
    for (std::size_t i = 0; i + 3 <= text.size(); ++i) {
        const char a = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        const char b = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 2])));
        if (!((a == 'n' && b == 'a' && c == 'n') || (a == 'i' && b == 'n' && c == 'f'))) continue;
        // A number, not part of a word: no letter before or after it.
        const bool letterBefore = i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1])) != 0;
        const bool letterAfter =
            i + 3 < text.size() && std::isalpha(static_cast<unsigned char>(text[i + 3])) != 0 &&
            !(a == 'i' && text.substr(i, 8).size() == 8 &&
              (text.substr(i, 8) == "infinity" || text.substr(i, 8) == "INFINITY"));
        if (!letterBefore && !letterAfter) return true;
    }
    return false;
}

void SkipLines(std::FILE* file, int count) {
    for (int k = 0; k < count; ++k) {
        int c;
        do {
            c = std::fgetc(file);
        } while (c != '\n' && c != EOF);
        if (c == EOF) return;
    }
}

bool AtValueEnd(std::FILE* file) {
    const int next = std::fgetc(file);
    if (next == EOF) return std::ferror(file) == 0;
    std::ungetc(next, file);
    return std::isspace(next) != 0;
}

bool AtLineEnd(std::FILE* file) {
    int c;
    do {
        c = std::fgetc(file);
    } while (c == ' ' || c == '\t');
    if (c == '\r') {  // "\r\n", or the lone "\r" of old files
        const int next = std::fgetc(file);
        if (next != '\n' && next != EOF) std::ungetc(next, file);
        return true;
    }
    if (c == '\n') return true;
    if (c == EOF) return std::ferror(file) == 0;
    std::ungetc(c, file);
    return false;
}

WordResult ReadWord(std::FILE* file, char* buffer, std::size_t size) {
    int c;
    do {
        c = std::fgetc(file);
    } while (c != EOF && std::isspace(c));
    if (c == EOF) {
        if (size > 0) buffer[0] = '\0';
        return std::ferror(file) != 0 ? WordResult::kUnreadable : WordResult::kEnd;
    }
    std::size_t n = 0;
    bool tooLong = false;
    bool nul = false;
    while (c != EOF && !std::isspace(c)) {
        if (c == '\0') nul = true;
        if (n + 1 < size) {
            buffer[n++] = static_cast<char>(c);
        } else {
            tooLong = true;
        }
        c = std::fgetc(file);
    }
    if (c != EOF) std::ungetc(c, file);
    if (size > 0) buffer[n] = '\0';
    if (std::ferror(file) != 0) return WordResult::kUnreadable;
    if (tooLong) return WordResult::kTooLong;
    return nul ? WordResult::kNulByte : WordResult::kOk;
}

void ReadWordOrFail(std::FILE* file, char* buffer, std::size_t size, const char* path, const char* what) {
    switch (ReadWord(file, buffer, size)) {
        case WordResult::kOk:
            return;
        case WordResult::kEnd:
            InputDataError(path, std::string(what) + " is missing");
        case WordResult::kTooLong:
            InputDataError(path, std::string(what) + " is longer than " + std::to_string(size - 1) + " characters");
        case WordResult::kNulByte:
            InputDataError(path, std::string(what) + " holds a NUL byte");
        case WordResult::kUnreadable:
            RequireReadable(file, path);
            ReadError(path, EIO);
    }
}

}  // namespace vesk

/*
 * Gathers small helpers for site input files. They report file errors and end the process, open
 * files by a code or a mode string, and copy one file over or onto the end of another. Others
 * trim, strip, cut and format text, resize an ordinal list, and skip marked lines in a stream.
 * Many come in pairs, where a char* form and a std::string form forward to one shared routine.
 * Copy failures are shown in a message box and return -1, except a missing source, which ends the
 * process.
 */
#include "vesk/siteinput/file_helpers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace vesk::siteinput {

namespace {

constexpr std::size_t kCopyBlock = 4096;
constexpr const char* kRunningError = "Running Error:";

// Only exactly 1, 2 and 3 get their own suffixes; every other value, including 11 and 21, takes
// th.
const char* OrdinalSuffix(int n) {
    switch (n) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}

// One copy routine for both forms: the target is replaced or appended to
// after one line feed. A link at the target's name is replaced when it is
// replaced, and refused when it would be appended to.
int CopyBlocks(const char* source, const char* target, platform::ResultFile::Mode targetMode, bool leadingLineFeed) {
    // The copy buffer is allocated first, so running out of memory is reported and returns -1
    // before any file is opened.
    std::vector<char> buffer;
    try {
        buffer.resize(kCopyBlock);
    } catch (const std::bad_alloc&) {
        platform::MessageBox("No enough memory!", kRunningError);
        return -1;
    }
    platform::UniqueFile in = platform::OpenUniqueFile(source, "rb");
    // A missing source ends the process, while every later failure returns -1 after a message box.
    if (!in) platform::FatalExit(std::string("1. Source file does not exist: ") + source);
    platform::ResultFile out = platform::ResultFile::Open(target, targetMode);
    if (!out) {
        platform::MessageBox("Source file no exist!: " + out.Reason(), kRunningError);
        return -1;
    }
    // The append form puts one line feed between the old content and the copied bytes.
    if (leadingLineFeed) std::fputc('\n', out.get());
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) std::fwrite(buffer.data(), 1, n, out.get());
    // ferror tells a read error apart from a normal end of file, both of which end the loop.
    const bool readFailed = std::ferror(in.get()) != 0;
    const bool written = out.Close();
    // A copy that stopped short must not pass for a whole one.
    if (readFailed || !written) {
        platform::MessageBox(std::string("Cannot copy ") + source + " to " + target + (written ? "" : ": " + out.Reason()),
                             kRunningError);
        return -1;
    }
    return 0;
}

}  // namespace

// A nonzero createFlag reports a failed create and zero a failed open; a null path reads as empty,
// and both branches end the process.
void FileErrorExit(int createFlag, const char* path) {
    FileErrorExitStr(createFlag, std::string(path != nullptr ? path : ""));
}

void FileErrorExitStr(int createFlag, std::string path) {
    if (createFlag != 0) platform::FatalExit("Cannot create " + path);
    platform::FatalExit(platform::WithSpellingNote("Cannot open " + path, path));
}

// The flag is read the other way round here: openFlag 0 reports a failed create and any other
// value a failed open.
void ReportFileErrorExitStr(std::string path, int openFlag) {
    if (openFlag == 0) platform::FatalExit("Cannot create file " + path);
    platform::FatalExit(platform::WithSpellingNote("Cannot open file " + path, path));
}

void ReportFileErrorExit(const char* path, int openFlag) {
    ReportFileErrorExitStr(std::string(path != nullptr ? path : ""), openFlag);
}

// Codes 0 to 4 select w, r, a, wb and rb; a null path or a code outside that range gives nullptr.
std::FILE* OpenFileByCode(const char* path, int modeCode) {
    static constexpr const char* kModes[] = {"w", "r", "a", "wb", "rb"};
    if (path == nullptr || modeCode < 0 || modeCode > 4) return nullptr;
    return platform::OpenFile(path, kModes[modeCode]);
}

// The mode must equal one of the five strings exactly; "r+" or a null mode gives nullptr.
std::FILE* OpenFileByMode(const char* path, const char* mode) {
    static constexpr const char* kModes[] = {"w", "r", "a", "wb", "rb"};
    if (mode == nullptr) return nullptr;
    for (int code = 0; code < 5; ++code) {
        if (std::strcmp(mode, kModes[code]) == 0) return OpenFileByCode(path, code);
    }
    return nullptr;
}

int CopyFileChecked(const char* source, const char* target) {
    return CopyBlocks(source, target, platform::ResultFile::Mode::kCreate, false);
}

int CopyFileChecked2(const char* source, const char* target) {
    return CopyBlocks(source, target, platform::ResultFile::Mode::kAppend, true);
}

std::string FormatOrdinal(int n, std::string_view text) {
    return std::to_string(n) + OrdinalSuffix(n) + " " + std::string(text);
}

// Removes only leading spaces, but trailing characters up to code 32, so trailing tabs and line
// feeds go too; the text is changed in place and the same pointer is returned.
char* TrimBlanks(char* text) {
    if (text == nullptr) return text;
    std::size_t lead = 0;
    while (text[lead] == ' ') ++lead;
    if (lead > 0) std::memmove(text, text + lead, std::strlen(text + lead) + 1);
    std::size_t n = std::strlen(text);
    while (n > 0 && static_cast<unsigned char>(text[n - 1]) <= 32) text[--n] = '\0';
    return text;
}

// Keeps the text after the last backslash or slash, so "a\b/c.txt" becomes "c.txt"; it always
// returns 0.
int StripPath(char* text) {
    if (text == nullptr) return 0;
    const char* last = nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') last = p;
    }
    if (last != nullptr) std::memmove(text, last + 1, std::strlen(last + 1) + 1);
    return 0;
}

// first and last are inclusive, and last is clamped to the end; for "abcdef" with 2 and 10 the
// result is "cdef". A negative first, or a first past last or past the end, gives an empty string.
std::string CopySubString(std::string_view source, int first, int last) {
    const int n = static_cast<int>(source.size());
    if (first < 0 || first > last || first >= n) return {};
    if (last > n - 1) last = n - 1;
    return std::string(source.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1)));
}

// The copy is cut to targetSize - 1 characters and always terminated.
void CopySubString(const char* source, int first, int last, char* target, std::size_t targetSize) {
    if (target == nullptr || targetSize == 0) return;
    const std::string part = CopySubString(std::string_view(source != nullptr ? source : ""), first, last);
    const std::size_t n = std::min(part.size(), targetSize - 1);
    std::memcpy(target, part.data(), n);
    target[n] = '\0';
}

OrdinalListView::~OrdinalListView() = default;

// Growing inserts a label for each number from oldCount + 1 at position number - 1. Shrinking
// deletes at newCount repeatedly, because each delete moves the later items down; going from 5 to
// 3 deletes position 3 twice.
int ResizeOrdinalList(int newCount, int oldCount, std::string_view text, OrdinalListView& list) {
    if (newCount > oldCount) {
        for (int i = oldCount + 1; i <= newCount; ++i) list.InsertItem(i - 1, FormatOrdinal(i, text));
    } else {
        for (int i = newCount; i < oldCount; ++i) list.DeleteItem(newCount);
    }
    return 0;
}

// Reads up to three characters, stopping early at a line feed or end of file. Only when they are
// exactly " XX" is the rest of the line consumed; otherwise the characters already read stay
// consumed.
void SkipMarkedLine(std::FILE* stream) {
    char head[4] = {};
    int n = 0;
    while (n < 3) {
        const int c = std::fgetc(stream);
        if (c == EOF) break;
        head[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    if (n == 3 && std::strcmp(head, " XX") == 0) {
        // The rest of the marked line, however long.
        for (int c = std::fgetc(stream); c != '\n' && c != EOF; c = std::fgetc(stream)) {
        }
    }
}

// Adds a backslash unless the folder already ends in one, so an empty folder gives "\" before the
// name.
std::string JoinPath(std::string_view folder, std::string_view file) {
    std::string joined(folder);
    if (joined.empty() || joined.back() != '\\') joined += '\\';
    joined += file;
    return joined;
}

// 0 to 9 gain a leading zero, and the text is cut to two characters, so 7 gives "07", 123 gives
// "12" and -5 gives "-5".
int FormatTwoDigits(char* target, std::size_t targetSize, int value) {
    if (target == nullptr || targetSize == 0) return 0;
    char text[16];
    std::snprintf(text, sizeof text, value >= 0 && value <= 9 ? "0%d" : "%d", value);
    text[2] = '\0';
    std::snprintf(target, targetSize, "%s", text);
    return 0;
}

int ReplaceChar(char* text, char from, char to) {
    for (char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == from) *p = to;
    }
    return 0;
}

std::string ReplaceCharInText(std::string text, char from, char to) {
    for (char& c : text) {
        if (c == from) c = to;
    }
    return text;
}

std::string& TrimText(std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    text = TrimBlanks(buffer.data());
    return text;
}

// After trimming the ends, every space inside is removed as well, while other blanks such as tabs
// are kept.
char* RemoveBlanks(char* text) {
    TrimBlanks(text);
    if (text == nullptr) return text;
    char* out = text;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != ' ') *out++ = *p;
    }
    *out = '\0';
    return text;
}

std::string RemoveBlanksText(std::string& text) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    text = RemoveBlanks(buffer.data());
    return text;
}

// Writes with six decimals, cut to fit targetSize.
char* FormatFloat(char* target, std::size_t targetSize, float value) {
    if (target != nullptr && targetSize > 0) std::snprintf(target, targetSize, "%f", value);
    return target;
}

// The upper bound comes first: 12.5 with upper 10 gives 10. When upper is below lower, the upper
// check is the one that applies.
float ClampValue(float value, int upper, int lower) {
    if (value > static_cast<float>(upper)) return static_cast<float>(upper);
    if (value < static_cast<float>(lower)) return static_cast<float>(lower);
    return value;
}

std::vector<FluxName> FluxNameTable() {
    // Seven entries, each with its position as its index.
    std::vector<FluxName> table(7);
    static constexpr const char* kNames[7] = {"dSOC", "CH4", "N2O", "NO", "N2", "NH3", "N_leaching"};
    for (int i = 0; i < 7; ++i) table[i] = FluxName{i, kNames[i]};
    return table;
}

std::string RangeRecord::Dump() const {
    std::string out;
    out += "        Count = " + std::to_string(count) + "\n";
    out += "         Left = " + std::to_string(left) + "\n";
    out += "        Right = " + std::to_string(right) + "\n";
    out += "         Size = " + std::to_string(data.size()) + "\n";
    out += "Data Elements = \n";
    return out;
}

}  // namespace vesk::siteinput

#pragma once
// The desktop program's file and text helpers: the file-error exits that end
// the process after naming the failed file, opening by a mode code or text,
// the checked block copy and its appending twin, and the text operations
// the pages and parsers use. The exits go through platform/core's FatalExit:
// message first, then a non-zero exit status (tests install a throwing exit
// handler).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::siteinput {

// "Cannot open %s" (flag 0) or "Cannot create %s" (any other flag), then exit.
[[noreturn]] void FileErrorExit(int createFlag, const char* path);
[[noreturn]] void FileErrorExitStr(int createFlag, std::string path);
// Opposite flag sense: 0 gives "Cannot create file %s", any other value
// "Cannot open file %s"; then exit.
[[noreturn]] void ReportFileErrorExitStr(std::string path, int openFlag);
// The same messages; a path of any length is shown whole.
[[noreturn]] void ReportFileErrorExit(const char* path, int openFlag);

// Codes 0 "w", 1 "r", 2 "a", 3 "wb", 4 "rb"; anything else opens nothing.
// No message: callers test the result.
std::FILE* OpenFileByCode(const char* path, int modeCode);
// The mode text compared exactly ("w", "r", "a", "wb", "rb").
std::FILE* OpenFileByMode(const char* path, const char* mode);

// Copies the source over the target in blocks of 4096 bytes, through the
// checked result writer (a link at the target's name is replaced); 0, or -1
// after "Source file no exist!" and the reason (caption "Running Error:")
// when the target cannot be opened, or "Cannot copy <source> to <target>"
// (and the reason) when it could not be written whole. A missing source
// shows "1. Source file does not exist: %s" and ends the process. The twin
// appends: the old target, one line feed, the source; it refuses a link.
int CopyFileChecked(const char* source, const char* target);
int CopyFileChecked2(const char* source, const char* target);

// "1st Tillage", "2nd ...", "3rd ...", and "th" for every other number
// (11th, 21th, 22th).
std::string FormatOrdinal(int n, std::string_view text);

// Removes leading spaces (character 32 only), then trailing characters whose
// byte value is 1 to 32; bytes of 128 and above (UTF-8) are kept.
char* TrimBlanks(char* text);
// Keeps what follows the last '\' or '/'; returns 0.
int StripPath(char* text);
// Characters first to last (both included, counted from 0), last lowered to
// the end of the source; empty when first > last, first < 0 or first beyond
// the source.
std::string CopySubString(std::string_view source, int first, int last);
// The same into a buffer of `targetSize` bytes, cut to fit.
void CopySubString(const char* source, int first, int last, char* target, std::size_t targetSize);

// Helpers offered with the library that no operation of the system calls.

// The list-view operations ResizeOrdinalList needs, for the control model
// of the windowed hosts to implement.
class OrdinalListView {
public:
    virtual ~OrdinalListView();
    virtual void InsertItem(int index, const std::string& label) = 0;
    virtual void DeleteItem(int index) = 0;
};
// Grows the list with FormatOrdinal labels old+1..new, or deletes the
// surplus items at index newCount; returns 0.
int ResizeOrdinalList(int newCount, int oldCount, std::string_view text, OrdinalListView& list);
// Reads up to 3 characters; when they are " XX" skips the rest of the line.
void SkipMarkedLine(std::FILE* stream);
// folder + file, with a '\' between unless the folder ends with one.
std::string JoinPath(std::string_view folder, std::string_view file);
// Two digits ("07", "12"); other values are written whole and cut to two
// characters. Returns 0.
int FormatTwoDigits(char* target, std::size_t targetSize, int value);
int ReplaceChar(char* text, char from, char to);
std::string ReplaceCharInText(std::string text, char from, char to);
std::string& TrimText(std::string& text);
char* RemoveBlanks(char* text);
std::string RemoveBlanksText(std::string& text);
char* FormatFloat(char* target, std::size_t targetSize, float value);
// The upper bound when value exceeds it, else the lower bound when the value
// is below it, else the value (upper bound first).
float ClampValue(float value, int upper, int lower);

struct FluxName {
    int code = 8;
    std::string name;
};
// 0 "dSOC", 1 "CH4", 2 "N2O", 3 "NO", 4 "N2", 5 "NH3", 6 "N_leaching".
std::vector<FluxName> FluxNameTable();

struct RangeRecord {
    int count = 0;
    float left = 0;
    float right = 0;
    std::vector<float> data;
    // "        Count = ..." and the three other lines, then "Data Elements = ".
    std::string Dump() const;
};

}  // namespace vesk::siteinput

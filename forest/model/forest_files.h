#pragma once
// File helpers of the forest model: path building on the drive, the fatal
// file messages, a checked reader for its free-format input files and the
// replace-whole writer of its year-to-year files.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

#include "vesk/platform/paths.h"

namespace vesk::forest {

// printf into a std::string.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...);
__attribute__((format(printf, 2, 3))) void Appendf(std::string& text, const char* format, ...);

// Shows `messageFormat` (one %s, the path) and ends the process.
[[noreturn]] void FileMessageExit(const char* messageFormat, const std::string& path);

// Replaces the file with `contents` through a temporary file beside it, so
// that a failed write never leaves half a file; a file that cannot be
// written ends the run with `messageFormat` (one %s, the path) and the
// reason.
//
// Tests end or hold a run at a named point through two variables, each the
// name of a file (its last path component, e.g. YrPass-3): right after
// writing it, VESK_FOREST_END_AFTER kills the process (SIGKILL, nothing
// flushed, as a crash or a user's kill), VESK_FOREST_STOP_AFTER stops it
// (SIGSTOP) until it is continued (SIGCONT).
void ReplaceFile(const std::string& path, std::string_view contents, const char* messageFormat = "Cannot create %s");

// Reads the white-space separated values of an input file, or its lines.
// Anything it cannot use (a missing or malformed value, a number beyond a
// float, a word longer than its buffer) ends the run with a message that
// names the file and the value, instead of running on what was there.
class InputReader {
public:
    // Opens `path`; when it cannot be opened, shows `missingFormat` with the
    // path and ends the run.
    InputReader(std::string path, const char* missingFormat);
    // Takes an open file, or nullptr for a file that could not be opened.
    InputReader(std::string path, platform::UniqueFile file);

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Path() const { return path_; }
    std::FILE* File() const { return file_.get(); }
    void Close() { file_.reset(); }

    int Int(const char* what);
    float Float(const char* what);
    // A value that must lie within [low, high]: one outside ends the run
    // with a message naming the file, what the value is and the value.
    int Int(const char* what, int low, int high);
    float Float(const char* what, float low, float high);
    // True when a value follows (white space skipped).
    bool HasMore();
    // One word into buffer (size counts the terminator).
    void Word(char* buffer, std::size_t size, const char* what);

    // The next line without its line end into buffer; false at the end of
    // the file. A line that does not fit ends the run.
    bool Line(char* buffer, std::size_t size, const char* what);

    [[noreturn]] void Fail(const std::string& detail) const;

private:
    bool Token(char* buffer, std::size_t size, const char* what);

    std::string path_;
    platform::UniqueFile file_;
};

// Ends the run when `value` lies outside [low, high] (or is not a number),
// naming the file, what the value is and the value itself.
void RequireRange(const std::string& path, const std::string& what, float value, float low, float high);

// Parses the numbers of one line: exactly `count` of them, each ending at
// white space. False when the line holds fewer, more, or a malformed one.
bool ParseLineFloats(const char* line, float* values, int count);

// A whole number written as text, with nothing after it.
bool ParseInt(const char* text, int& value);
// A finite float written as text, with nothing after it.
bool ParseFloat(const char* text, float& value);

}  // namespace vesk::forest

namespace vesk::forest {

// "\DATA\INPUTS\<name>" and "\DATA\RECORD\<name>".
std::string InputPath(const std::string& name);
std::string RecordPath(const std::string& name);

}  // namespace vesk::forest

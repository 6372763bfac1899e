#pragma once
// Paths and checked text reading for the hydrology's input and output files.

#include <cstdio>
#include <string>

#include "vesk/platform/paths.h"

namespace vesk::forest {

inline constexpr const char* kForestInputs = "\\DATA\\INPUTS";
inline constexpr const char* kForestRecord = "\\DATA\\RECORD";

// printf into a string, whatever the length.
__attribute__((format(printf, 1, 2))) std::string Format(const char* format, ...);

// Opens a file the system names through the drive; a path that a user gave
// as an absolute host path (starting with '/') is used as given.
platform::UniqueFile OpenInputFile(const std::string& path, const char* mode);

// Shows the text and ends the process with a failure status.
[[noreturn]] void HydrologyFatal(const std::string& text);

// A text file read as white-space separated values. Opening fails with
// `missingFormat` (one %s, the path); a value that is missing or malformed
// ends the run with a message naming the file and the value.
class TextReader {
public:
    TextReader(std::string path, const char* missingFormat);

    int Int(const std::string& what);
    float Float(const std::string& what);
    std::string Word(const std::string& what);
    // Drops the rest of the current line, however long.
    void SkipLine();
    // The next "day value" record: false at the end of the file; a record
    // that is there but cannot be read ends the run, naming record `number`.
    bool Record(int number, int& day, float& value);

    const std::string& path() const { return path_; }

private:
    [[noreturn]] void Fail(const std::string& what) const;
    bool ValueEnds();

    std::string path_;
    platform::UniqueFile file_;
};

}  // namespace vesk::forest

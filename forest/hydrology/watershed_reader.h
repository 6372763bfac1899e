#pragma once
// The watershed's input files read value by value, each value checked as it
// is read: a missing, malformed, non-finite or out-of-range value ends the
// run with a message naming the file, the line and the value as written.

#include <cstddef>
#include <string>

#include "forest_files.h"

namespace vesk::forest {

class WatershedReader {
public:
    // Opens `path`; when it cannot be opened, shows `missingFormat` with the
    // path and ends the run.
    WatershedReader(std::string path, const char* missingFormat) : in_(std::move(path), missingFormat) {}

    const std::string& Path() const { return in_.Path(); }
    void Close() { in_.Close(); }
    // The line of the latest value read (from 1).
    int LineNumber() const { return valueLine_; }

    int Int(const char* what, int low, int high);
    float Float(const char* what, float low, float high);
    // One word; `what` names it in the message when it is missing.
    std::string Word(const char* what, std::size_t longest = 511);
    // A date of three whole numbers joined by hyphens, blanks allowed before
    // each number ("2012-1-1", "2012- 1- 1"): false when none follows.
    bool Date(int& year, int& month, int& day);
    // Skips the rest of the current line and the next whole line.
    void SkipLine(const char* what, std::size_t longest);
    [[noreturn]] void Fail(const std::string& detail) const;

private:
    bool Token(std::string& token, std::size_t longest, const char* what);
    int Get();

    InputReader in_;
    int line_ = 1;
    int valueLine_ = 1;
};

}  // namespace vesk::forest

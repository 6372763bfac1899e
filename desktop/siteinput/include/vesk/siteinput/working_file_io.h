#pragma once
// How the working files under \ManureVESK\Result are read and written. Each
// file has a plain struct, and three overloads found by argument-dependent
// lookup:
//   Parse(TokenReader&, File&)        values in order, line breaks ignored;
//                                     counts, words and numbers checked;
//   Format(const File&, FileLayout)   the exact bytes a writer produces;
//   Check(const File&)                "" or why the file's readers (the
//                                     engine's among them) would refuse it.
// ReadWorkingFile and WriteWorkingFile wrap them for a path. A file written
// with a layout and read back formats to the same bytes.

#include <string>
#include <string_view>

#include "vesk/siteinput/token_reader.h"

namespace vesk::siteinput {

// Several writers write the same file with different line breaks or field
// widths: the page or dialog that owns it (kSheet) and the site-file
// loaders (kSiteFile). Readers take either.
enum class FileLayout { kSheet, kSiteFile };

struct WriteOutcome {
    bool ok = true;
    std::string path;
    // "Cannot create <path>: <reason>", or "Error in file <path>: <why>" for
    // values the file's readers would refuse (nothing is written then).
    std::string message;
    // The system's reason when the file could not be written, else empty.
    std::string reason;
    explicit operator bool() const { return ok; }
};

// Creates (or replaces) the file with exactly `contents`, through the
// checked result writer (a link at the name is replaced, not followed); the
// outcome says whether every byte reached the file.
WriteOutcome WriteTextFile(std::string_view systemPath, std::string_view contents);

// Ends the program after "Cannot create <path>", with the reason when the
// write itself failed.
[[noreturn]] void CreateErrorExit(const WriteOutcome& outcome);

template <class File>
ReadOutcome ReadWorkingFile(std::string_view systemPath, File& out) {
    File parsed{};
    ReadOutcome outcome = ReadChecked(systemPath, [&](TokenReader& reader) {
        Parse(reader, parsed);
        if (const std::string problem = Check(parsed); !problem.empty()) reader.Fail(problem);
    });
    if (outcome) out = std::move(parsed);
    return outcome;
}

template <class File>
WriteOutcome WriteWorkingFile(std::string_view systemPath, const File& file, FileLayout layout = FileLayout::kSheet) {
    if (const std::string problem = Check(file); !problem.empty()) {
        return WriteOutcome{false, std::string(systemPath),
                            "Error in file " + std::string(systemPath) + ": " + problem, {}};
    }
    return WriteTextFile(systemPath, Format(file, layout));
}

}  // namespace vesk::siteinput

#pragma once
// Reading the desktop's text files as blank-separated tokens, the way every
// reader of the system takes them (line breaks carry no meaning), but
// checked: a number must be a whole token that fits its type, a word must
// fit its buffer, and a file that ends early is refused. Every refusal
// names the file and the value.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vesk::siteinput {

// A file that could not be used: missing, or holding something its reader
// cannot take.
enum class ReadStatus { kOk, kMissing, kMalformed };

struct ReadOutcome {
    ReadStatus status = ReadStatus::kOk;
    std::string path;
    // kMissing: "Cannot open <path>"; kMalformed: "Error in file <path>: <what>".
    std::string message;

    bool ok() const { return status == ReadStatus::kOk; }
    explicit operator bool() const { return ok(); }

    static ReadOutcome Ok() { return {}; }
    static ReadOutcome Missing(std::string path);
    static ReadOutcome Malformed(std::string path, const std::string& detail);
};

// Thrown by TokenReader; the working-file readers turn it into a ReadOutcome.
class FileFormatError : public std::runtime_error {
public:
    FileFormatError(std::string path, std::string detail);
    const std::string& path() const { return path_; }
    const std::string& detail() const { return detail_; }

private:
    std::string path_;
    std::string detail_;
};

// The whole file as bytes, or nothing when it cannot be opened.
std::optional<std::string> ReadFileText(std::string_view systemPath);

class TokenReader {
public:
    TokenReader(std::string text, std::string path);

    // nullopt when the file cannot be opened.
    static std::optional<TokenReader> Open(std::string_view systemPath);

    const std::string& path() const { return path_; }

    // True when nothing but blanks is left.
    bool AtEnd();

    // The next token; `what` names it in the message when it is missing, or
    // longer than `maxLength` characters.
    std::string Word(const std::string& what, std::size_t maxLength);
    // A whole token of an optional sign and digits, within int.
    int Int(const std::string& what);
    // A whole token that strtof takes completely, finite.
    float Float(const std::string& what);
    // The next token, or nullopt at the end.
    std::optional<std::string> TryWord();
    // The line that begins at the current position, without its line end;
    // longer than `maxLength` characters is refused.
    std::string RestOfLine(const std::string& what, std::size_t maxLength);

    // Where the next read starts, and going back there: for readers that
    // must look at a token before they know what it is.
    std::size_t Position() const { return pos_; }
    void Seek(std::size_t position) { pos_ = position < text_.size() ? position : text_.size(); }

    [[noreturn]] void Fail(const std::string& detail) const;

    // The line (from 1) of the last token that ends before `position`: with
    // Position() after a read, the line of the value just read.
    int LineBefore(std::size_t position) const;

private:
    std::string_view NextToken();

    std::string text_;
    std::string path_;
    std::size_t pos_ = 0;
};

// Runs `body` (which reads through a TokenReader and may throw
// FileFormatError) and turns the result into a ReadOutcome.
template <class Body>
ReadOutcome ReadChecked(std::string_view systemPath, Body&& body) {
    std::optional<TokenReader> reader = TokenReader::Open(systemPath);
    if (!reader) return ReadOutcome::Missing(std::string(systemPath));
    try {
        body(*reader);
    } catch (const FileFormatError& error) {
        return ReadOutcome::Malformed(error.path(), error.detail());
    }
    return ReadOutcome::Ok();
}

}  // namespace vesk::siteinput

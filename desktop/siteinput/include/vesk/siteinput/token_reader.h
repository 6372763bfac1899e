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

// A file that could not be used: missing, there but not readable now (an
// open or a read that failed: EIO, ENFILE, EACCES, ...), or holding
// something its reader cannot take.
enum class ReadStatus { kOk, kMissing, kMalformed, kUnreadable };

struct ReadOutcome {
    ReadStatus status = ReadStatus::kOk;
    std::string path;
    // kMissing: "Cannot open <path>"; kMalformed: "Error in file <path>:
    // <what>"; kUnreadable: "Cannot open <path>: <reason>" or "Cannot read
    // <path>: <reason>".
    std::string message;
    int error = 0;  // kUnreadable: the system's reason (errno)

    bool ok() const { return status == ReadStatus::kOk; }
    explicit operator bool() const { return ok(); }

    static ReadOutcome Ok() { return {}; }
    static ReadOutcome Missing(std::string path);
    static ReadOutcome Malformed(std::string path, const std::string& detail);
    // `atRead`: the file opened and a read of it failed.
    static ReadOutcome Unreadable(std::string path, int error, bool atRead);
    // Missing when `error` says nothing stands at the name (ENOENT,
    // ENOTDIR), else Unreadable at the open.
    static ReadOutcome OpenFailed(std::string path, int error);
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

// The whole file as bytes, or nothing when it cannot be opened or read;
// then `failure`, when given, says whether it is missing or unreadable.
std::optional<std::string> ReadFileText(std::string_view systemPath, ReadOutcome* failure = nullptr);

// The UTF-8 byte-order mark (EF BB BF) an editor may put before line 1.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class TokenReader {
public:
    // A byte-order mark at the start of `text` is read as nothing.
    TokenReader(std::string text, std::string path);

    // nullopt when the file cannot be opened or read; then `failure`, when
    // given, says whether it is missing or unreadable.
    static std::optional<TokenReader> Open(std::string_view systemPath, ReadOutcome* failure = nullptr);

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
    ReadOutcome failure;
    std::optional<TokenReader> reader = TokenReader::Open(systemPath, &failure);
    if (!reader) return failure;
    try {
        body(*reader);
    } catch (const FileFormatError& error) {
        return ReadOutcome::Malformed(error.path(), error.detail());
    }
    return ReadOutcome::Ok();
}

}  // namespace vesk::siteinput

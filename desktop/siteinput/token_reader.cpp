/*
 * Reads a site input file whole into memory and hands out its contents in file order, either as
 * blank-separated tokens or as whole lines. Each value is checked, and a FileFormatError naming
 * the file is thrown when a value is missing, malformed, out of range or too long. ReadOutcome's
 * factories build the status and message for a file that cannot be opened or read, and OpenFailed
 * chooses between missing and unreadable from the error number. Open chains ReadFileText into the
 * constructor. A single cursor, pos_, is shared by AtEnd, NextToken and RestOfLine, so their calls
 * must follow the file's layout.
 */
#include "vesk/siteinput/token_reader.h"

#include <cerrno>
#include <climits>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vesk/platform/paths.h"

namespace vesk::siteinput {

namespace {

// A token is any run of bytes other than these six, so a byte-order mark past the start stays
// inside its token.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Quotes a token for a message and cuts it at 40 characters; a 50-byte token shows its first 40
// followed by ...".
std::string Shown(std::string_view token) {
    constexpr std::size_t kShown = 40;
    if (token.size() <= kShown) return "\"" + std::string(token) + "\"";
    return "\"" + std::string(token.substr(0, kShown)) + "...\"";
}

}  // namespace

ReadOutcome ReadOutcome::Missing(std::string path) {
    ReadOutcome outcome;
    outcome.status = ReadStatus::kMissing;
    outcome.message = platform::WithSpellingNote("Cannot open " + path, path);
    outcome.path = std::move(path);
    return outcome;
}

ReadOutcome ReadOutcome::Malformed(std::string path, const std::string& detail) {
    ReadOutcome outcome;
    outcome.status = ReadStatus::kMalformed;
    outcome.message = "Error in file " + path + ": " + detail;
    outcome.path = std::move(path);
    return outcome;
}

ReadOutcome ReadOutcome::Unreadable(std::string path, int error, bool atRead) {
    ReadOutcome outcome;
    outcome.status = ReadStatus::kUnreadable;
    outcome.error = error;
    outcome.message = (atRead ? "Cannot read " : "Cannot open ") + path + ": " + std::strerror(error);
    outcome.path = std::move(path);
    return outcome;
}

ReadOutcome ReadOutcome::OpenFailed(std::string path, int error) {
    // The tests show ENOENT turning into kMissing, while ENFILE gives kUnreadable with the
    // system's reason.
    return platform::IsNotThere(error) ? Missing(std::move(path)) : Unreadable(std::move(path), error, false);
}

FileFormatError::FileFormatError(std::string path, std::string detail)
    : std::runtime_error("Error in file " + path + ": " + detail), path_(std::move(path)), detail_(std::move(detail)) {}

std::optional<std::string> ReadFileText(std::string_view systemPath, ReadOutcome* failure) {
    // errno is cleared so a stale value is not taken as the open's reason; an open that fails
    // without setting errno reports EIO.
    errno = 0;
    platform::UniqueFile file = platform::OpenUniqueFile(systemPath, "rb");
    if (!file) {
        if (failure != nullptr) *failure = ReadOutcome::OpenFailed(std::string(systemPath), errno != 0 ? errno : EIO);
        return std::nullopt;
    }
    std::string text;
    char block[4096];
    int error = 0;
    // Each block is appended even after a short read. errno is captured right after the fread that
    // failed, and a return of 0 without an error means end of file.
    for (;;) {
        errno = 0;
        const std::size_t n = std::fread(block, 1, sizeof block, file.get());
        text.append(block, n);
        if (std::ferror(file.get())) {
            error = errno;
            break;
        }
        if (n == 0) break;
    }
    // On a read error, all text gathered so far is dropped and only the failure is reported.
    if (std::ferror(file.get())) {
        if (failure != nullptr) {
            *failure = ReadOutcome::Unreadable(std::string(systemPath), error != 0 ? error : EIO, true);
        }
        return std::nullopt;
    }
    return text;
}

TokenReader::TokenReader(std::string text, std::string path) : text_(std::move(text)), path_(std::move(path)) {
    // A UTF-8 byte-order mark, which some editors put before line 1, is no
    // part of the first name or value.
    if (text_.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) text_.erase(0, kByteOrderMark.size());
}

std::optional<TokenReader> TokenReader::Open(std::string_view systemPath, ReadOutcome* failure) {
    std::optional<std::string> text = ReadFileText(systemPath, failure);
    if (!text) return std::nullopt;
    return TokenReader(std::move(*text), std::string(systemPath));
}

// This moves pos_ past blanks, so it changes state; NextToken relies on that to start on a token's
// first byte.
bool TokenReader::AtEnd() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    return pos_ >= text_.size();
}

std::string_view TokenReader::NextToken() {
    if (AtEnd()) return {};
    const std::size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_])) ++pos_;
    // The view points into text_; Word and TryWord copy it before the cursor moves on.
    return std::string_view(text_).substr(start, pos_ - start);
}

// Fail always throws, so in every caller the lines after it run only when the check passed.
void TokenReader::Fail(const std::string& detail) const { throw FileFormatError(path_, detail); }

int TokenReader::LineBefore(std::size_t position) const {
    const std::size_t last = position < text_.size() ? position : text_.size();
    std::size_t end = last;
    // Back over the blanks after the token, to the line it stands on.
    while (end > 0 && (text_[end - 1] == ' ' || text_[end - 1] == '\t' || text_[end - 1] == '\n' ||
                       text_[end - 1] == '\r')) {
        --end;
    }
    int line = 1;
    for (std::size_t k = 0; k < end; ++k) line += text_[k] == '\n';
    return line;
}

std::string TokenReader::Word(const std::string& what, std::size_t maxLength) {
    const std::string_view token = NextToken();
    if (token.empty()) Fail(what + " is missing");
    if (token.size() > maxLength) {
        Fail(what + " " + Shown(token) + " is longer than " + std::to_string(maxLength) + " characters");
    }
    return std::string(token);
}

int TokenReader::Int(const std::string& what) {
    const std::string_view token = NextToken();
    if (token.empty()) Fail(what + " is missing");
    const std::string text(token);
    errno = 0;
    char* end = nullptr;
    // strtol stops at the first byte that is not part of a number: "12abc" ends at 'a', so the end
    // test fails. "2147483648" can fit a long yet exceeds INT_MAX, so the range test refuses it.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end != text.c_str() + text.size() || !(std::isdigit(static_cast<unsigned char>(text.back())))) {
        Fail(what + " " + Shown(token) + " is not a whole number");
    }
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) Fail(what + " " + Shown(token) + " is out of range");
    return static_cast<int>(value);
}

float TokenReader::Float(const std::string& what) {
    const std::string_view token = NextToken();
    if (token.empty()) Fail(what + " is missing");
    const std::string text(token);
    char* end = nullptr;
    // "nan" parses completely but fails isfinite; "1e40" overflows float to infinity and fails
    // isfinite; "0.5x" leaves the x unread and fails the end test.
    const float value = std::strtof(text.c_str(), &end);
    if (end != text.c_str() + text.size()) Fail(what + " " + Shown(token) + " is not a number");
    if (!std::isfinite(value)) Fail(what + " " + Shown(token) + " is not a finite number");
    return value;
}

std::optional<std::string> TokenReader::TryWord() {
    const std::string_view token = NextToken();
    if (token.empty()) return std::nullopt;
    return std::string(token);
}

std::string TokenReader::RestOfLine(const std::string& what, std::size_t maxLength) {
    // Starts at the cursor without skipping blanks, so leading blanks belong to the line. The
    // cursor moves past the '\n' before the length check, even when Fail then throws.
    const std::size_t start = pos_;
    std::size_t end = text_.find('\n', start);
    if (end == std::string::npos) end = text_.size();
    pos_ = end < text_.size() ? end + 1 : end;
    std::size_t stop = end;
    // A CRLF line end loses its '\r' as well as its '\n'.
    if (stop > start && text_[stop - 1] == '\r') --stop;
    if (stop - start > maxLength) Fail(what + " is longer than " + std::to_string(maxLength) + " characters");
    return text_.substr(start, stop - start);
}

}  // namespace vesk::siteinput

/*
 * Reads whitespace-separated values from one input file a character at a time, counting line
 * breaks so each failure can name the line where the offending value began. Token gathers one word
 * and refuses control characters and over-long words. Int, Float, Word and Date build on Token and
 * fail on missing, malformed or out-of-range text. Fail prefixes the latest value's line and
 * passes the message to the input file's own failure.
 */
#include "watershed_reader.h"

#include <cctype>
#include <cstdio>

namespace vesk::forest {

int WatershedReader::Get() {
    const int c = std::fgetc(in_.File());
    // Counting on every byte read keeps line_ right through skipped blanks and blank lines.
    if (c == '\n') ++line_;
    return c;
}

void WatershedReader::Fail(const std::string& detail) const {
    in_.Fail(Format("line %d: %s", valueLine_, detail.c_str()));
}

bool WatershedReader::Token(std::string& token, std::size_t longest, const char* what) {
    token.clear();
    int c = Get();
    while (c != EOF && std::isspace(c)) c = Get();
    valueLine_ = line_;
    if (c == EOF) return false;
    while (c != EOF && !std::isspace(c)) {
        // Checked before appending, so a word exactly `longest` characters long passes; Int and
        // Float allow 63.
        if (token.size() >= longest) Fail(Format("%s is longer than %zu characters", what, longest));
        // A control character is no text of these files (and would cut a
        // path or a message short).
        if (c < 0x20 || c == 0x7f) Fail(Format("%s holds the control character 0x%02x", what, c));
        token += static_cast<char>(c);
        c = Get();
    }
    // The white space that ended the token is consumed, as a formatted read
    // leaves it; a line break still counts.
    return true;
}

int WatershedReader::Int(const char* what, int low, int high) {
    std::string token;
    if (!Token(token, 63, what)) Fail(Format("%s is missing", what));
    int value = 0;
    if (!ParseInt(token.c_str(), value)) Fail(Format("%s \"%s\" is not a whole number", what, token.c_str()));
    if (value < low || value > high) {
        Fail(Format("%s is %s; it must lie between %d and %d", what, token.c_str(), low, high));
    }
    return value;
}

float WatershedReader::Float(const char* what, float low, float high) {
    std::string token;
    if (!Token(token, 63, what)) Fail(Format("%s is missing", what));
    float value = 0;
    if (!ParseFloat(token.c_str(), value)) Fail(Format("%s \"%s\" is not a finite number", what, token.c_str()));
    if (!(value >= low && value <= high)) {
        Fail(Format("%s is %s; it must lie between %g and %g", what, token.c_str(), low, high));
    }
    return value;
}

std::string WatershedReader::Word(const char* what, std::size_t longest) {
    std::string token;
    if (!Token(token, longest, what)) Fail(Format("%s is missing", what));
    return token;
}

bool WatershedReader::Date(int& year, int& month, int& day) {
    std::string text, token;
    // A blank after a hyphen splits the date into words: join them again.
    for (int part = 0; part < 3; ++part) {
        if (!Token(token, 63, "date")) {
            if (part == 0) return false;
            Fail(Format("the date \"%s\" is cut short", text.c_str()));
        }
        text += token;
        // A piece ending in a hyphen pulls in the next one: "2012-", "1-", "1" join into
        // "2012-1-1".
        if (text.back() != '-') break;
    }
    char rest = 0;
    // A count of exactly 3 means nothing trails the day; "2012-1-1x" fills `rest` and gives 4.
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &day, &rest) != 3) {
        Fail(Format("the date \"%s\" is not year-month-day", text.c_str()));
    }
    return true;
}

void WatershedReader::SkipLine(const char* what, std::size_t longest) {
    std::size_t length = 0;
    int c = Get();
    while (c != EOF && c != '\n') {
        if (++length > longest) {
            // Set here because no token was read, so the message names the line being skipped.
            valueLine_ = line_;
            Fail(Format("the %s is longer than %zu characters", what, longest));
        }
        c = Get();
    }
}

}  // namespace vesk::forest

/*
 * Moves values between program variables and the controls of a ControlModel, in the direction
 * chosen by saving_. When loading, each Text overload formats the variable into the control's
 * text; when saving, it parses and checks that text before writing the variable. Any parse, range
 * or length failure goes through Fail, which shows a message box, focuses the control and throws
 * DataExchangeFailure. A caller's run of exchange calls therefore stops at the first bad field,
 * and later variables keep their values. Ranges and lengths declared on a control are checked
 * automatically, while MinMax and MaxChars check explicit bounds on a value already stored.
 */
#include "vesk/platform/ui/data_exchange.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "vesk/platform/messages.h"

namespace vesk::platform::ui {

namespace {

// Accepts the same six whitespace characters as the C locale.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Only blanks may follow a number.
bool OnlyBlanks(const char* p) {
    while (*p != '\0') {
        if (!IsBlank(*p)) return false;
        ++p;
    }
    return true;
}

// Succeeds only for a base-10 integer that fits in long, with nothing but blanks around it.
// Leading blanks are skipped first, so an all-blank text fails rather than parsing as zero. errno
// is cleared so an earlier ERANGE cannot leak in, and trailing text such as the x in 12x fails.
// out is left untouched on failure.
bool ParseLong(const std::string& text, long& out) {
    const char* start = text.c_str();
    while (IsBlank(*start)) ++start;
    if (*start == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(start, &end, 10);
    if (end == start || errno == ERANGE || !OnlyBlanks(end)) return false;
    out = v;
    return true;
}

// Same rules using strtod, and the result must also be finite, so nan, inf and overflow to
// infinity are refused.
bool ParseDouble(const std::string& text, double& out) {
    const char* start = text.c_str();
    while (IsBlank(*start)) ++start;
    if (*start == '\0') return false;
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(start, &end);
    if (end == start || !OnlyBlanks(end) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string FormatG(double value, int digits) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

// Truncates toward zero through long long; used to print integer range bounds.
std::string FormatInt(double value) { return std::to_string(static_cast<long long>(value)); }

}  // namespace

const char* DataExchangeFailure::what() const noexcept { return "data exchange failed"; }

// Replaces each %1 with first and each %2 with second, and copies any other % as it is. For
// example, between %1 and %2 with 1 and 365 gives between 1 and 365.
std::string FormatPrompt(std::string_view pattern, std::string_view first, std::string_view second) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
            out += pattern[i + 1] == '1' ? first : second;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// A float is printed with FLT_DIG digits so that 0.06f reads 0.06 rather than the widened double's
// extra digits.
std::string FormatExchangeNumber(float value) { return FormatG(value, FLT_DIG); }

std::string FormatExchangeNumber(double value) { return FormatG(value, DBL_DIG); }

// Always throws after the message box is closed, so callers treat a call to Fail as not returning.
// The focus move is skipped for an id the model lacks.
void DataExchange::Fail(int id, const std::string& text) {
    platform::MessageBox(text, {}, platform::kMbOk | platform::kMbIconExclamation);
    if (controls_.Has(id)) controls_.SetFocus(id);
    throw DataExchangeFailure();
}

// Does nothing unless the control declares a numeric range. Integers are prompted with
// whole-number bounds and other values with FLT_DIG digits; since Fail throws, the second Fail is
// reached only when integer is false.
void DataExchange::CheckDeclaredRange(int id, double value, bool integer) {
    const Control& c = controls_.Get(id);
    if (!c.hasRange || !c.range.numeric) return;
    if (value >= c.range.min && value <= c.range.max) return;
    if (integer) {
        Fail(id, FormatPrompt(kPromptIntegerRange, FormatInt(c.range.min), FormatInt(c.range.max)));
    }
    Fail(id, FormatPrompt(kPromptNumberRange, FormatG(c.range.min, FLT_DIG), FormatG(c.range.max, FLT_DIG)));
}

// Applies a maxChars declared on the control, counting the string's bytes.
void DataExchange::CheckDeclaredLength(int id, std::string_view value) {
    const Control& c = controls_.Get(id);
    if (!c.hasRange || !c.range.maxChars) return;
    if (static_cast<int>(value.size()) > *c.range.maxChars) {
        Fail(id, FormatPrompt(kPromptMaxChars, std::to_string(*c.range.maxChars)));
    }
}

// When saving, nothing is stored unless both the parse and the declared range pass, so value keeps
// its old content on failure.
void DataExchange::Text(int id, long& value) {
    if (!saving_) {
        controls_.SetText(id, std::to_string(value));
        return;
    }
    long parsed = 0;
    if (!ParseLong(controls_.Get(id).text, parsed)) Fail(id, kPromptInteger);
    CheckDeclaredRange(id, static_cast<double>(parsed), true);
    value = parsed;
}

void DataExchange::Text(int id, int& value) {
    if (!saving_) {
        controls_.SetText(id, std::to_string(value));
        return;
    }
    long parsed = 0;
    // The text is parsed as long and then narrowed, so a number that fits long but not int gets
    // the plain integer prompt.
    if (!ParseLong(controls_.Get(id).text, parsed) || parsed < INT_MIN || parsed > INT_MAX) Fail(id, kPromptInteger);
    CheckDeclaredRange(id, static_cast<double>(parsed), true);
    value = static_cast<int>(parsed);
}

void DataExchange::Text(int id, unsigned& value) {
    if (!saving_) {
        controls_.SetText(id, std::to_string(value));
        return;
    }
    const std::string& text = controls_.Get(id).text;
    // The first non-blank character is found so a leading minus can be refused. Without this,
    // strtol would accept -0 as 0 and pass the parsed < 0 test. An all-blank text gives npos and
    // fails here too.
    const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
    long parsed = 0;
    // strtol would take a minus sign; an unsigned field holds none.
    if (first == std::string::npos || text[first] == '-' || !ParseLong(text, parsed) || parsed < 0 ||
        static_cast<unsigned long>(parsed) > UINT_MAX) {
        Fail(id, kPromptPositiveInteger);
    }
    CheckDeclaredRange(id, static_cast<double>(parsed), true);
    value = static_cast<unsigned>(parsed);
}

void DataExchange::Text(int id, float& value) {
    if (!saving_) {
        controls_.SetText(id, FormatExchangeNumber(value));
        return;
    }
    double parsed = 0.0;
    // Values beyond FLT_MAX fit a double but would become infinite as a float, so they are
    // refused. The range check uses the value rounded to float, the same value that gets stored.
    if (!ParseDouble(controls_.Get(id).text, parsed) || std::fabs(parsed) > FLT_MAX) Fail(id, kPromptNumber);
    const float stored = static_cast<float>(parsed);
    CheckDeclaredRange(id, stored, false);
    value = stored;
}

void DataExchange::Text(int id, double& value) {
    if (!saving_) {
        controls_.SetText(id, FormatExchangeNumber(value));
        return;
    }
    double parsed = 0.0;
    if (!ParseDouble(controls_.Get(id).text, parsed)) Fail(id, kPromptNumber);
    CheckDeclaredRange(id, parsed, false);
    value = parsed;
}

void DataExchange::Text(int id, std::string& value) {
    if (!saving_) {
        controls_.SetText(id, value);
        return;
    }
    const std::string& text = controls_.Get(id).text;
    CheckDeclaredLength(id, text);
    value = text;
}

// Loading reads up to the first NUL or the end of the buffer. Saving needs room for a terminator,
// so an 8-byte buffer holds at most 7 characters. An empty buffer is skipped in both directions.
void DataExchange::Text(int id, std::span<char> buffer) {
    if (buffer.empty()) return;
    if (!saving_) {
        controls_.SetText(id, std::string(buffer.data(), strnlen(buffer.data(), buffer.size())));
        return;
    }
    const std::string& text = controls_.Get(id).text;
    CheckDeclaredLength(id, text);
    const int capacity = static_cast<int>(buffer.size()) - 1;
    if (static_cast<int>(text.size()) > capacity) Fail(id, FormatPrompt(kPromptMaxChars, std::to_string(capacity)));
    // The copy happens only after both length checks pass, so a refused text leaves the buffer
    // unchanged.
    std::memcpy(buffer.data(), text.data(), text.size());
    buffer[text.size()] = '\0';
}

// MinMax only compares when saving and reads no control, so it must come after the Text call that
// stored value.
void DataExchange::MinMax(int id, int value, int min, int max) {
    if (!saving_ || (value >= min && value <= max)) return;
    Fail(id, FormatPrompt(kPromptIntegerRange, std::to_string(min), std::to_string(max)));
}

void DataExchange::MinMax(int id, float value, float min, float max) {
    if (!saving_ || (value >= min && value <= max)) return;
    Fail(id, FormatPrompt(kPromptNumberRange, FormatG(min, FLT_DIG), FormatG(max, FLT_DIG)));
}

void DataExchange::MinMax(int id, double value, double min, double max) {
    if (!saving_ || (value >= min && value <= max)) return;
    Fail(id, FormatPrompt(kPromptNumberRange, FormatG(min, DBL_DIG), FormatG(max, DBL_DIG)));
}

void DataExchange::MaxChars(int id, const std::string& value, int maxChars) {
    if (!saving_ || static_cast<int>(value.size()) <= maxChars) return;
    Fail(id, FormatPrompt(kPromptMaxChars, std::to_string(maxChars)));
}

// Check, Radio and Index copy control state both ways without validation, so they never call Fail.
void DataExchange::Check(int id, int& value) {
    if (saving_) {
        value = controls_.Get(id).check;
    } else {
        controls_.SetCheck(id, value);
    }
}

void DataExchange::Radio(int leaderId, int& value) {
    if (saving_) {
        value = controls_.CheckedRadioIndex(leaderId);
    } else {
        controls_.SetRadioIndex(leaderId, value);
    }
}

void DataExchange::Index(int id, int& value) {
    if (saving_) {
        value = controls_.Selection(id);
    } else {
        controls_.SetSelection(id, value);
    }
}

void DataExchange::ListString(int id, std::string& value) {
    if (saving_) {
        const int sel = controls_.Selection(id);
        value = sel >= 0 ? controls_.ItemText(id, sel) : std::string();
        return;
    }
    // Loading passes FindString's prefix-match result, -1 when nothing matches, straight to
    // SetSelection.
    controls_.SetSelection(id, controls_.FindString(id, value));
}

// A drop list can hold only one of its items, so saving reads the selected item. An editable combo
// saves its typed text, subject to the declared length. When loading, an editable combo with no
// matching item has its selection cleared before value is written as its text, so the text is the
// last write.
void DataExchange::ComboString(int id, std::string& value) {
    const Control& c = controls_.Get(id);
    if (saving_) {
        if (c.dropList) {
            value = c.selection >= 0 ? controls_.ItemText(id, c.selection) : std::string();
        } else {
            CheckDeclaredLength(id, c.text);
            value = c.text;
        }
        return;
    }
    const int found = controls_.FindString(id, value);
    if (found >= 0) {
        controls_.SetSelection(id, found);
    } else if (!c.dropList) {
        controls_.SetSelection(id, -1);
        controls_.SetText(id, value);
    } else {
        controls_.SetSelection(id, -1);
    }
}

}  // namespace vesk::platform::ui

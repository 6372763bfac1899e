/*
 * Parses slash-separated fields into caller arrays that are indexed from 1. Split cuts a field at
 * each '/' and ignores the text before the first slash. It splits each segment at underscores by
 * one of three rules, and it enforces the limits on segment count, part length, underscores and
 * the callers' array sizes. A field that breaks a limit is refused before any array entry is
 * written. Missing parts and unreadable numbers read as 0, and days are clamped to 1 to 365. Crop
 * system codes are split at underscores into at most three numbers, and the selector test ends the
 * process on an unknown selector.
 */
#include "vesk/siteinput/field_parsers.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "vesk/platform/exit.h"

namespace vesk::siteinput {

namespace {

// kNone keeps a segment whole. kLastOne splits it at its last underscore into two parts. kFirstTwo
// splits at the first two underscores into three parts, the third keeping any further underscores.
enum class Rule { kNone, kLastOne, kFirstTwo };

// Limits for one field kind: the most segments, the longest part in characters, and the most
// underscores in a segment.
struct Capacity {
    std::size_t segments;
    std::size_t part;
    std::size_t underscores;  // most in a segment; SIZE_MAX for any
};

// The largest size_t, read as no limit; it is also passed as arraySlots to skip the array check.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);

// The parts of one segment; empty when the segment lacks the underscores
// its rule needs (it then reads as 0 throughout).
struct Segment {
    std::vector<std::string_view> parts;
};

// Leading integer of a part (as atoi reads it), 0 when there is none or it
// does not fit an int.
int IntOf(std::string_view part) {
    // strtol needs a terminated string, which a string_view does not guarantee, so the part is
    // copied first.
    const std::string text(part);
    // strtol sets ERANGE only on overflow, so errno is cleared to keep an earlier error from
    // zeroing a good value.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // A value that fits a long but not an int also reads as 0; for example 99999999999 on a 64-bit
    // long.
    if (end == text.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

// Leading real of a part, 0 when there is none or it does not fit a float.
float FloatOf(std::string_view part) {
    const std::string text(part);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // Infinities, NaN and magnitudes above this bound, such as 1e39, read as 0.
    if (end == text.c_str() || !std::isfinite(value) || std::fabs(value) > 3.4028234663852886e38) return 0.0f;
    return static_cast<float>(value);
}

// Clamps a day to 1 to 365. For example 0 and -5 give 1, 400 gives 365, and an unreadable part
// reads as 0 and so gives 1.
int DayOf(std::string_view part) {
    const int day = IntOf(part);
    return day < 1 ? 1 : (day > 365 ? 365 : day);
}

// Splits the field into its segments and their parts, or refuses it.
bool Split(std::string_view field, Rule rule, const Capacity& capacity, std::size_t arraySlots,
           std::vector<Segment>& segments) {
    std::vector<std::string_view> texts;
    // Each segment is the text after one slash up to the next slash, or up to the end; "x/a/b"
    // gives "a" and "b", a field with no slash gives no segments, and a trailing slash gives an
    // empty one.
    for (std::size_t slash = field.find('/'); slash != std::string_view::npos;) {
        const std::size_t next = field.find('/', slash + 1);
        texts.push_back(field.substr(slash + 1, next == std::string_view::npos ? next : next - slash - 1));
        slash = next;
    }
    // Index 0 of every caller array is left unused, so the arrays need one slot more than the
    // segments; 3 slots hold 2 segments.
    if (texts.size() > capacity.segments || texts.size() + 1 > arraySlots) return false;
    segments.assign(texts.size(), Segment{});
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const std::string_view text = texts[k];
        std::size_t underscores = 0;
        for (char c : text) underscores += c == '_';
        // Underscores are counted over the whole segment before it is split, so the limit applies
        // to every rule.
        if (capacity.underscores != kAny && underscores > capacity.underscores) return false;
        std::vector<std::string_view>& parts = segments[k].parts;
        switch (rule) {
            case Rule::kNone:
                parts = {text};
                break;
            case Rule::kLastOne: {
                const std::size_t u = text.rfind('_');
                // A segment with no underscore keeps no parts, so both of its values read from
                // "0".
                if (u != std::string_view::npos) parts = {text.substr(0, u), text.substr(u + 1)};
                break;
            }
            case Rule::kFirstTwo: {
                const std::size_t u1 = text.find('_');
                const std::size_t u2 = u1 == std::string_view::npos ? u1 : text.find('_', u1 + 1);
                // Fewer than two underscores leaves no parts; "120_1" then reads as 0, 0, 0 rather
                // than taking anything from elsewhere in the field.
                if (u2 != std::string_view::npos) {
                    parts = {text.substr(0, u1), text.substr(u1 + 1, u2 - u1 - 1), text.substr(u2 + 1)};
                }
                break;
            }
        }
        for (std::string_view part : parts) {
            // Only the parts produced are checked, so a segment left unsplit has no parts and
            // passes this check whatever its length.
            if (part.size() > capacity.part) return false;
        }
    }
    return true;
}

// A missing part reads as "0", which gives 0 as a number and 1 through DayOf.
std::string_view Part(const Segment& segment, std::size_t i) {
    return i < segment.parts.size() ? segment.parts[i] : std::string_view("0");
}

// The smallest size, so the segments must fit in every array; an empty list gives kAny.
std::size_t Slots(std::initializer_list<std::size_t> sizes) {
    std::size_t least = kAny;
    for (std::size_t s : sizes) least = s < least ? s : least;
    return least;
}

}  // namespace

// Segment k fills planting[k] and harvest[k]. A planting day after its harvest day sets
// crossingFlag to 1 and crossingIndex to k, so the last crossing segment wins. The flag and index
// are only ever set, so the caller must reset them. For "x/100_280/300_120", only segment 2
// crosses and the index is 2.
bool ParseCropSystemField(std::string_view field, std::span<int> planting, std::span<int> harvest, int& count,
                          int& crossingFlag, int& crossingIndex) {
    std::vector<Segment> segments;
    count = 0;
    // At most 9 segments, each part at most 9 characters, with any number of underscores.
    if (!Split(field, Rule::kLastOne, {9, 9, kAny}, Slots({planting.size(), harvest.size()}), segments)) return false;
    for (std::size_t k = 1; k <= segments.size(); ++k) {
        const Segment& s = segments[k - 1];
        planting[k] = DayOf(Part(s, 0));
        harvest[k] = DayOf(Part(s, 1));
        if (planting[k] > harvest[k]) {
            crossingFlag = 1;
            crossingIndex = static_cast<int>(k);
        }
    }
    count = static_cast<int>(segments.size());
    return true;
}

// Each whole segment is read as one real into value[k].
bool ParseSlashFloatField(std::string_view field, int& count, std::span<float> value) {
    std::vector<Segment> segments;
    count = 0;
    if (!Split(field, Rule::kNone, {9, 9, kAny}, value.size(), segments)) return false;
    for (std::size_t k = 1; k <= segments.size(); ++k) value[k] = FloatOf(Part(segments[k - 1], 0));
    count = static_cast<int>(segments.size());
    return true;
}

bool ParseTillageField(std::string_view field, std::span<int> day, std::span<int> method, int& count) {
    std::vector<Segment> segments;
    count = 0;
    // Up to 19 tillages. The day is clamped, but the method is read as a plain integer.
    if (!Split(field, Rule::kLastOne, {19, 19, kAny}, Slots({day.size(), method.size()}), segments)) return false;
    for (std::size_t k = 1; k <= segments.size(); ++k) {
        day[k] = DayOf(Part(segments[k - 1], 0));
        method[k] = IntOf(Part(segments[k - 1], 1));
    }
    count = static_cast<int>(segments.size());
    return true;
}

bool ParseFertilizationField(std::string_view field, std::span<int> day, std::span<int> type,
                             std::span<float> amount, int& count) {
    std::vector<Segment> segments;
    count = 0;
    // Up to 9 segments, parts up to 19 characters and at most 19 underscores.
    if (!Split(field, Rule::kFirstTwo, {9, 19, 19}, Slots({day.size(), type.size(), amount.size()}), segments)) {
        return false;
    }
    for (std::size_t k = 1; k <= segments.size(); ++k) {
        const Segment& s = segments[k - 1];
        // Unlike the tillage and crop days, the fertilization day is read unclamped.
        day[k] = IntOf(Part(s, 0));
        type[k] = IntOf(Part(s, 1));
        amount[k] = FloatOf(Part(s, 2));
    }
    count = static_cast<int>(segments.size());
    return true;
}

bool ParseManureField(std::string_view field, int& count, std::span<int> day, std::span<float> amount,
                      std::span<float> ratio) {
    std::vector<Segment> segments;
    count = 0;
    // Each manure segment may hold at most 4 underscores, so "1_2_3_4_5_6" is refused.
    if (!Split(field, Rule::kFirstTwo, {9, 9, 4}, Slots({day.size(), amount.size(), ratio.size()}), segments)) {
        return false;
    }
    for (std::size_t k = 1; k <= segments.size(); ++k) {
        const Segment& s = segments[k - 1];
        day[k] = IntOf(Part(s, 0));
        amount[k] = FloatOf(Part(s, 1));
        ratio[k] = FloatOf(Part(s, 2));
    }
    count = static_cast<int>(segments.size());
    return true;
}

bool ParseSlashIntTripleField(std::string_view field, std::span<int> start, std::span<int> end,
                              std::span<int> type, int& count) {
    std::vector<Segment> segments;
    count = 0;
    if (!Split(field, Rule::kFirstTwo, {9, 9, 4}, Slots({start.size(), end.size(), type.size()}), segments)) {
        return false;
    }
    for (std::size_t k = 1; k <= segments.size(); ++k) {
        const Segment& s = segments[k - 1];
        // The start and end days are clamped to 1 to 365, but the type is not.
        start[k] = DayOf(Part(s, 0));
        end[k] = DayOf(Part(s, 1));
        type[k] = IntOf(Part(s, 2));
    }
    count = static_cast<int>(segments.size());
    return true;
}

// Fills only the index cropCode of each array, from the first segment's three parts; any later
// segments are split and checked but then ignored. The code must index all three arrays. Code 0
// zeroes index 0 without reading the field.
bool ParseCropParameterField(std::string_view field, std::span<float> a, std::span<float> b, std::span<float> c,
                             int cropCode) {
    if (cropCode < 0 || static_cast<std::size_t>(cropCode) >= Slots({a.size(), b.size(), c.size()})) return false;
    const std::size_t i = static_cast<std::size_t>(cropCode);
    if (cropCode == 0) {
        a[0] = b[0] = c[0] = 0.0f;
        return true;
    }
    std::vector<Segment> segments;
    // The index was checked above, so no array-size check is needed here; up to 10 segments with
    // parts of 189 characters.
    if (!Split(field, Rule::kFirstTwo, {10, 189, kAny}, kAny, segments)) return false;
    const Segment none;
    // A field without a slash has no segments, and all three values then read as 0.
    const Segment& first = segments.empty() ? none : segments[0];
    a[i] = FloatOf(Part(first, 0));
    b[i] = FloatOf(Part(first, 1));
    c[i] = FloatOf(Part(first, 2));
    return true;
}

void ParseCropSystemCode(std::string_view code, std::span<int> crops, int& count) {
    std::vector<std::size_t> marks;
    for (std::size_t p = 0; p < code.size(); ++p) {
        // Marks each underscore and the last character, so the mark count equals the count of
        // numbers. For "1_20" the marks are 1 and 3. For "5_" the final underscore is marked once,
        // giving one number.
        if (code[p] == '_' || p + 1 == code.size()) marks.push_back(p);
    }
    const std::size_t m = marks.size();
    // An empty code has no marks, and four or more numbers give more than three marks; both end
    // the process with the same message.
    if (m < 1 || m > 3) platform::FatalExit("The number of crops in this cropping system > 3");
    // The numbers go into indices 1 to 3, so the table needs four entries.
    if (crops.size() < 4) platform::FatalExit("The crop table of a cropping system needs 4 entries");
    if (m == 1) {
        // With one mark the whole code is read, so "5_" gives 5 because strtol stops at the
        // underscore.
        crops[1] = IntOf(code);
    } else {
        crops[1] = IntOf(code.substr(0, marks[0]));
        if (m == 2) {
            crops[2] = IntOf(code.substr(marks[0] + 1));
        } else {
            crops[2] = IntOf(code.substr(marks[0] + 1, marks[1] - marks[0] - 1));
            crops[3] = IntOf(code.substr(marks[1] + 1));
        }
    }
    count = static_cast<int>(m);
}

// Returns 1 when any examined number matches the selector's set. Only numbers after an underscore
// are examined, or the whole code when it has none. So "20_1" with selector 1 examines only 1 and
// returns 0. At least one text is always examined, so selector 0 always returns 1 and any selector
// outside 0 to 3 always ends the process.
int IsTargetCropSystem(std::string_view code, int selector) {
    std::vector<std::string_view> examined;
    if (code.find('_') == std::string_view::npos) {
        examined.push_back(code);
    } else {
        for (std::size_t u = code.find('_'); u != std::string_view::npos; u = code.find('_', u + 1)) {
            const std::size_t next = code.find('_', u + 1);
            examined.push_back(code.substr(u + 1, next == std::string_view::npos ? next : next - u - 1));
        }
    }
    for (std::string_view text : examined) {
        const int n = IntOf(text);
        switch (selector) {
            case 0:
                return 1;
            case 1:
                if (n == 20 || n == 24 || n == 30 || n == 46) return 1;
                break;
            case 2:
                if (n == 1) return 1;
                break;
            case 3:
                if (n == 2 || n == 6) return 1;
                break;
            default:
                platform::FatalExit("Please select target cropping systems");
        }
    }
    return 0;
}

}  // namespace vesk::siteinput

/*
 * Reads the engine's annual summary for a year into an AnnualSummary: kSummaryItems items in a
 * fixed order, one per non-blank line. ReadSummaryFile walks the item numbers in turn. For each
 * one, KindOf decides how it is parsed, LineWords gives the leading words of the next line, and
 * ParseInt or ParseFloat check the text. A failing item stops the read with a message that
 * Describe fills in with what the item holds. The caller's summary is replaced only after every
 * item has been read.
 */
#include "vesk/shell/runs/annual_summary.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "vesk/platform/paths.h"

namespace vesk::shell {

namespace {

// How an item's first word is taken: a whole number, a site or crop name kept as text, a finite
// float, or, for the day items, two whole numbers.
enum class ItemKind { kInt, kSiteName, kCropName, kFloat, kDays };

// Item 1 is the site id, 2 the site name, 8 to 10 the three crop names, and 86 onward the day
// pairs. Every other item is a float, so item 13 is a float and item 9 a crop name.
ItemKind KindOf(int item) {
    if (item == 1) return ItemKind::kInt;
    if (item == 2) return ItemKind::kSiteName;
    if (item >= 8 && item <= 10) return ItemKind::kCropName;
    if (item >= 86) return ItemKind::kDays;
    return ItemKind::kFloat;
}

// What an item holds, for the message that refuses it.
std::string Describe(int item) {
    // Indexed by item number; the null entries at 0 and 8 to 10 pass those items on to kTriples.
    static const char* const kSingles[] = {nullptr,
                                           "site identifier",
                                           "site name",
                                           "mean annual temperature",
                                           "soil bulk density",
                                           "initial SOC",
                                           "clay fraction",
                                           "soil pH",
                                           nullptr,
                                           nullptr,
                                           nullptr,
                                           "irrigation index",
                                           "manure amended",
                                           "N deposit",
                                           "fertilizer N",
                                           "manure N",
                                           "irrigation N",
                                           "root N",
                                           "crop residue N",
                                           "soil fixed N"};
    // A run of three per-crop items starting at `first`, named for crops 1 to 3.
    struct Triple {
        int first;
        const char* what;
    };
    static const Triple kTriples[] = {{8, "name of crop"},
                                      {20, "N fixation of crop"},
                                      {23, "N uptake of crop"},
                                      {42, "transpiration of crop"},
                                      {50, "biomass of crop"},
                                      {53, "grain of crop"},
                                      {56, "shoot of crop"},
                                      {59, "root of crop"},
                                      {62, "N of crop"},
                                      {65, "optimum grain of crop"},
                                      {68, "optimum straw of crop"},
                                      {71, "optimum root of crop"},
                                      {74, "water demand of crop"},
                                      {77, "N demand of crop"},
                                      {80, "temperature demand of crop"},
                                      {83, "TDD of crop"},
                                      {86, "planting and harvest days of crop"}};
    static const char* const kFluxes[] = {
        "runoff N",           "nitrate leached",     "NH3 volatilization",     "N2O emission",
        "NO emission",        "N2 emission",         "C input from crop root", "C input from crop shoot",
        "C input from roots", "C input from manure", "soil heterotrophic CO2", "CH4 emission",
        "SOC leaching",       "change in SOC",       "annual precipitation",   "irrigation"};
    static const char* const kWater[] = {"soil evaporation", "surface water evaporation", "runoff", "leaching",
                                         "groundwater supply"};
    // Lookup order is single items, then the per-crop runs, then the flux block 26 to 41, and last
    // the water block from 45. Item 24 falls in the run from 23 and becomes "N uptake of crop 2";
    // item 45 becomes "soil evaporation".
    if (item < static_cast<int>(std::size(kSingles)) && kSingles[item] != nullptr) return kSingles[item];
    for (const Triple& t : kTriples) {
        if (item >= t.first && item < t.first + 3)
            return std::string(t.what) + " " + std::to_string(item - t.first + 1);
    }
    if (item >= 26 && item <= 41) return kFluxes[item - 26];
    return kWater[item - 45];
}

// The first words of the lines of a file that are not blank. A line's
// words beyond the first `maxWords`, and characters of a word beyond
// `maxLength`, are passed over (the word is marked as cut).
class LineWords {
public:
    explicit LineWords(std::FILE* file) : file_(file) {}

    struct Word {
        std::string text;
        bool cut = false;
    };

    // False when no line with a word is left.
    bool Next(std::vector<Word>& words, std::size_t maxWords, std::size_t maxLength) {
        words.clear();
        int c = 0;
        // Skips blanks and empty lines. Reaching end of file before any other character is the
        // only way Next returns false.
        do {
            c = std::fgetc(file_);
            if (c == EOF) return false;
        } while (IsBlank(c) || c == '\n');
        // The character here is neither blank nor newline, so the first word is never empty and
        // `words` holds at least one entry when maxWords is at least 1.
        while (true) {
            Word word;
            // Characters past maxLength are still read, so the next word starts in the right
            // place; they only mark the word as cut.
            for (; c != EOF && c != '\n' && !IsBlank(c); c = std::fgetc(file_)) {
                if (word.text.size() < maxLength) {
                    word.text += static_cast<char>(c);
                } else {
                    word.cut = true;
                }
            }
            // Words past maxWords are read and dropped: with maxWords 1, the line
            // "4.05<tab>N_deposit" gives just "4.05".
            if (words.size() < maxWords) words.push_back(std::move(word));
            while (IsBlank(c)) c = std::fgetc(file_);
            if (c == '\n' || c == EOF) return true;
        }
    }

private:
    static bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
    std::FILE* file_;
};

// Accepts only text that strtol consumes whole and that fits an int. "12x", an empty word and
// 99999999999 are refused, and `value` is then left unchanged.
bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
    value = static_cast<int>(v);
    return true;
}

// Same rule for floats, with infinities and NaNs refused too. "nan" fails, and so does "1e99",
// which overflows a float to infinity.
bool ParseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (*end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

}  // namespace

// The system path of a year's summary; year 1 gives the path ending "Summary-1".
std::string SummaryPath(int year) { return "\\ManureVESK\\Result\\Inter\\Summary-" + std::to_string(year); }

SummaryOutcome ReadSummary(int year, AnnualSummary& out) { return ReadSummaryFile(SummaryPath(year), out); }

SummaryOutcome ReadSummaryFile(const std::string& systemPath, AnnualSummary& out) {
    SummaryOutcome outcome;
    outcome.path = systemPath;
    platform::UniqueFile file = platform::OpenUniqueFile(systemPath, "r");
    if (!file) {
        outcome.ok = false;
        outcome.message = "Can not open file " + systemPath;
        return outcome;
    }
    // Builds the failure outcome from the file, the item number and its description, for example
    // "item 13 (N deposit) is not a finite number".
    const auto refuse = [&](int item, const std::string& what) {
        outcome.ok = false;
        outcome.message =
            "Error in file " + systemPath + ": item " + std::to_string(item) + " (" + Describe(item) + ") " + what;
        return outcome;
    };

    // Items go into a local summary, so a refused file leaves `out` as it was.
    AnnualSummary s;
    LineWords lines(file.get());
    std::vector<LineWords::Word> words;
    for (int item = 1; item <= kSummaryItems; ++item) {
        const ItemKind kind = KindOf(item);
        // Names are kept up to their width. Numbers get 64 characters, and a longer number word is
        // refused as cut rather than parsed in part.
        const std::size_t width = kind == ItemKind::kSiteName   ? kSummarySiteNameLength
                                  : kind == ItemKind::kCropName ? kSummaryCropNameLength
                                                                : 64;
        // Only the day items take two words; for the rest, anything after the first word, such as
        // a label, is ignored.
        if (!lines.Next(words, kind == ItemKind::kDays ? 2 : 1, width))
            return refuse(item, "is missing: the file ends early");
        switch (kind) {
            case ItemKind::kInt:
                if (words[0].cut || !ParseInt(words[0].text, s.siteId)) return refuse(item, "is not a whole number");
                break;
            case ItemKind::kSiteName:
                s.siteName = words[0].text;
                break;
            case ItemKind::kCropName:
                // Items 8 to 10 go to cropName[1] to [3], leaving index 0 unused.
                s.cropName[static_cast<std::size_t>(item - 7)] = words[0].text;
                break;
            case ItemKind::kFloat:
                // Floats are stored at the index of their own item number, which Value looks up by
                // item constant.
                if (words[0].cut || !ParseFloat(words[0].text, s.values[static_cast<std::size_t>(item)])) {
                    return refuse(item, "is not a finite number");
                }
                break;
            case ItemKind::kDays: {
                // Item 86 is crop 1, so the day arrays are indexed from 1, like the crop names.
                const auto crop = static_cast<std::size_t>(item - 85);
                // A missing second word, a cut word, or either word not a whole number refuses the
                // pair; "128 Crop1" fails on its second word.
                if (words.size() < 2 || words[0].cut || words[1].cut || !ParseInt(words[0].text, s.plantingDay[crop]) ||
                    !ParseInt(words[1].text, s.harvestDay[crop])) {
                    return refuse(item, "needs two whole numbers");
                }
                break;
            }
        }
    }
    using namespace summary_item;
    // The three-crop totals are derived only after every item is read, from kNUptake1 to kNUptake1
    // + 2 and likewise for transpiration.
    s.nUptake = s.Value(kNUptake1) + s.Value(kNUptake1 + 1) + s.Value(kNUptake1 + 2);
    s.transpiration = s.Value(kTranspiration1) + s.Value(kTranspiration1 + 1) + s.Value(kTranspiration1 + 2);
    // Reached only when every item parsed; apart from its path, the outcome is returned as
    // constructed.
    out = std::move(s);
    return outcome;
}

}  // namespace vesk::shell

/*
 * Tells soil file layouts apart by counting their blank-separated values, and checks the first
 * year's soil against the marker file. ClassifySoilFile counts values up to a cap and parses the
 * 25th as the layer count; FirstSoilMismatch compares that layout with the marker's first integer
 * and returns an error message, or an empty string when the two agree or the soil has neither
 * layout.
 */
#include "vesk/shell/soil_start.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "vesk/platform/paths.h"
#include "vesk/shell/working_files.h"

namespace vesk::shell {

namespace {

constexpr long kHeaderValues = 45;
constexpr long kFirstYearValues = 26;
constexpr long kLayerValues = 48;
constexpr long kTailValues = 35;
constexpr long kLayerCountValue = 25;  // its place in the header, from 1
// With 101 layers the longest status is 45 + 4848 + 35 = 4928 values, so the cap below is 4929.
constexpr long kMaxLayers = 101;
// A file longer than any status is neither layout; counting stops there.
constexpr long kMostValues = kHeaderValues + kMaxLayers * kLayerValues + kTailValues + 1;

}  // namespace

SoilFileLayout ClassifySoilFile(const std::string& path) {
    platform::UniqueFile file = platform::OpenUniqueFile(path, "r");
    if (!file) return SoilFileLayout::kMissing;
    long values = 0;
    // layers stays -1 when there is no 25th value or it is not a whole number, so such a file can
    // never pass as a status.
    long layers = -1;
    std::string word;
    int c = 0;
    bool inWord = false;
    // One value a blank-separated word, as the engine reads them.
    const auto endWord = [&] {
        inWord = false;
        // Only the 25th word is parsed, and strtol must use all of it, so "2.5" or "2x" leaves
        // layers at -1.
        if (++values != kLayerCountValue) return;
        errno = 0;
        char* end = nullptr;
        const long n = std::strtol(word.c_str(), &end, 10);
        if (end != word.c_str() && *end == '\0' && errno == 0) layers = n;
    };
    // Once the count passes the longest status, reading stops; a huge file is not read to its end
    // and still comes out as kOther.
    while (values < kMostValues && (c = std::fgetc(file.get())) != EOF) {
        if (std::isspace(c)) {
            if (inWord) endWord();
            continue;
        }
        if (!inWord) word.clear();
        inWord = true;
        if (word.size() < 64) word += static_cast<char>(c);
    }
    // A last word with no blank or newline after it is still counted.
    if (inWord) endWord();
    // A description's 71 values are fewer than the smallest status (45 + 48 + 35 = 128), so at
    // most one of these tests can match.
    if (values == kHeaderValues + kFirstYearValues) return SoilFileLayout::kDescription;
    if (layers >= 1 && layers <= kMaxLayers && values == kHeaderValues + layers * kLayerValues + kTailValues) {
        return SoilFileLayout::kStatus;
    }
    return SoilFileLayout::kOther;
}

std::string FirstSoilMismatch() {
    const SoilFileLayout layout = ClassifySoilFile(kFirstSoilPath);
    // Missing and other layouts give an empty result, so only a recognized layout can be refused
    // here.
    if (layout != SoilFileLayout::kDescription && layout != SoilFileLayout::kStatus) return {};
    // A missing or unreadable marker counts as 0, and any value but 2 means a description.
    const int marker = ReadFirstInteger(kSoilNewIniPath).value_or(0);
    const bool kept = marker == 2;
    // They agree when marker 2 meets a status or any other marker meets a description; then there
    // is nothing to say.
    if (kept == (layout == SoilFileLayout::kStatus)) return {};
    const std::string what = std::string("Error in file ") + kFirstSoilPath + ": it holds " +
                             (kept ? "a soil description" : "a kept soil status") + ", but " + kSoilNewIniPath +
                             " (" + std::to_string(marker) + ") says it is " +
                             (kept ? "a kept soil status" : "a soil description") + ".";
    return what +
           " Choose the soil status file again with Tools > Inheritance of soil status (Select), or write the "
           "site's own soil with Site > Input and OK. Nothing was run; the results of the last run are as they were.";
}

}  // namespace vesk::shell

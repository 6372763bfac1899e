// Every input reader of the engine core against damaged files. Each reader
// starts from a valid file and is fed a table of mutations of it: empty,
// truncated after each value (or each line), each number replaced by a
// non-number, a huge or negative count, extreme whole numbers or 1e40, each
// name by a 300-character one, junk bytes. Every case must either read or end
// the run with a message naming the damaged file. A crash fails the run; a
// read or write past an array shows under the sanitizer build.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "entry_points.h"
#include "field_year.h"
#include "field_year_test_support.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

namespace fs = std::filesystem;
using vesk::FieldYearArgs;
using vesk::FieldYearContext;
using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// Folders of the drive in its backslash form: the engine's inputs, its intermediate files, the
// field's own inputs, and the prefix of the livestock library files, to which a kind number and
// ".txt" are added.
constexpr const char* kInputs = "\\ManureVESK\\RESULT\\INPUTS";
constexpr const char* kInter = "\\ManureVESK\\RESULT\\INTER";
constexpr const char* kField = "\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1";
constexpr const char* kLibrary = "\\ManureVESK\\Library\\Lib_livestock\\Livestock_";

// Joins a folder and a name with one backslash, as drive paths are written.
std::string Join(const char* folder, const std::string& name) { return std::string(folder) + "\\" + name; }

// The example's drive lies in the source tree; its ManureVESK folder has the layout the readers
// expect.
fs::path ExampleDrive() { return fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "drive"; }

// A file of the seattle-corn example, by its path under RESULT.
std::string ExampleFile(const std::string& relative) {
    // Read in binary so the file's bytes, carriage returns included, become the fixture unchanged.
    // A missing file gives an empty text and a non-fatal failure, so the test goes on and reports
    // its own problems as well.
    std::ifstream in(ExampleDrive() / "ManureVESK" / "RESULT" / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().empty()) ADD_FAILURE() << "example file " << relative << " is missing or empty";
    return text.str();
}

// The first `count` lines of a text.
std::string FirstLines(const std::string& text, int count) {
    // end moves past each newline in turn; if the text has fewer than count newlines it becomes
    // npos and the whole text is returned. Example: "a\nb\nc\n" with count 2 stops at 4 and gives
    // "a\nb\n", while count 0 gives an empty string.
    std::size_t end = 0;
    for (int i = 0; i < count && end != std::string::npos; ++i) {
        end = text.find('\n', end);
        if (end != std::string::npos) ++end;
    }
    return end == std::string::npos ? text : text.substr(0, end);
}

// ------------------------------------------------------------- mutations

struct Token {
    // Half-open span [begin, end) of one value within the fixture.
    std::size_t begin;
    std::size_t end;
};

// The unsigned cast keeps isspace defined for bytes above 127, which the junk bytes include.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Splits on white space into spans, so "12 ab\n" gives [0, 2) and [3, 5). The spans index the
// original text, so a mutation can cut or replace one value and keep everything around it.
std::vector<Token> Tokenize(const std::string& text) {
    std::vector<Token> tokens;
    std::size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && IsBlank(text[p])) ++p;
        if (p == text.size()) break;
        const std::size_t begin = p;
        while (p < text.size() && !IsBlank(text[p])) ++p;
        tokens.push_back({begin, p});
    }
    return tokens;
}

// A word counts as a number only if strtod consumes all of it: "1e40" and "nan" do, while "1x" and
// the empty word do not.
bool IsNumber(const std::string& word) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

struct Mutation {
    std::string label;
    std::string text;
};

// Deterministic bytes over the whole range, NUL and line ends included.
std::string Junk(std::uint32_t seed, std::size_t length) {
    // Each byte is the top 8 bits of a linear congruential state, so a seed always yields the same
    // bytes and a failing case repeats from run to run.
    std::string bytes(length, '\0');
    for (char& b : bytes) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<char>(seed >> 24);
    }
    return bytes;
}

// Above this many values the truncations go line by line, and the values
// replaced are those of the first and last lines: the lines between are read
// by the same loop.
constexpr std::size_t kTruncateEachValueUpTo = 400;
// Lines counted from each end of a large fixture whose values are still replaced.
constexpr int kEdgeLines = 3;

// Replacements tried for every value that reads as a number; readers with principalOnly set take
// only the first kPrincipalReplacements.
const char* const kNumberReplacements[] = {
    "x7",           // not a number
    "100000",       // a huge count
    "-1",           // a negative count
    "1e40",         // beyond a float
    "-100000",
    "-1e40",
    "nan",
    "2147483647",   // the extremes of a whole number
    "-2147483648",
};
// The first four: for readers whose every case runs a whole field-year set-up.
constexpr std::size_t kPrincipalReplacements = 4;

// Builds every damaged text of one fixture, each with a label naming what was done. The order is:
// empty and blank-only files, truncations, value replacements, then junk, NUL and long-word
// insertions around the middle value. principalOnly limits each number to the first four
// replacements, which keeps readers that run the whole set-up per case affordable.
std::vector<Mutation> MutationsOf(const std::string& fixture, bool principalOnly = false) {
    std::vector<Mutation> out;
    out.push_back({"empty file", ""});
    out.push_back({"white space only", " \n\t\r\n"});

    const std::vector<Token> tokens = Tokenize(fixture);
    // word gives value k's text; shown labels it 1-based and cuts anything over 24 characters, as
    // in "value 3 '12.5'".
    auto word = [&](std::size_t k) { return fixture.substr(tokens[k].begin, tokens[k].end - tokens[k].begin); };
    auto shown = [&](std::size_t k) {
        const std::string w = word(k);
        return "value " + std::to_string(k + 1) + " '" + (w.size() > 24 ? w.substr(0, 24) + "..." : w) + "'";
    };

    if (tokens.size() <= kTruncateEachValueUpTo) {
        // Cuts after every value but the last, since a cut after the last one would drop only
        // trailing white space.
        for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
            out.push_back({"truncated after " + shown(k), fixture.substr(0, tokens[k].end)});
        }
        // A last value cut short still reads as a (different) value; one cut
        // inside a value in the middle shows a reader that stops mid-line.
        if (!tokens.empty()) {
            // The middle value is cut after (length + 1) / 2 of its characters, so a 5-character
            // value keeps 3.
            const Token& t = tokens[tokens.size() / 2];
            out.push_back({"truncated inside " + shown(tokens.size() / 2),
                           fixture.substr(0, t.begin + (t.end - t.begin + 1) / 2)});
        }
    } else {
        // One truncation after each line; the test p + 1 < size skips a newline that ends the
        // text, which would give the fixture back unchanged.
        int line = 0;
        for (std::size_t p = fixture.find('\n'); p != std::string::npos && p + 1 < fixture.size();
             p = fixture.find('\n', p + 1)) {
            out.push_back({"truncated after line " + std::to_string(++line), fixture.substr(0, p + 1)});
        }
    }

    const bool large = tokens.size() > kTruncateEachValueUpTo;
    // lineOf counts the newlines before a position: for a value that is its 0-based line, and for
    // fixture.size() it is the number of lines ended by a newline.
    const auto lineOf = [&](std::size_t at) {
        return static_cast<int>(std::count(fixture.begin(), fixture.begin() + static_cast<long>(at), '\n'));
    };
    const int lines = lineOf(fixture.size());
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (large && lineOf(tokens[k].begin) >= kEdgeLines && lineOf(tokens[k].begin) < lines - kEdgeLines) continue;
        const std::string head = fixture.substr(0, tokens[k].begin);
        const std::string tail = fixture.substr(tokens[k].end);
        if (IsNumber(word(k))) {
            const std::size_t used = principalOnly ? kPrincipalReplacements : std::size(kNumberReplacements);
            for (std::size_t n = 0; n < used; ++n) {
                const std::string r = kNumberReplacements[n];
                out.push_back({shown(k) + " replaced by " + r, head + r + tail});
            }
        } else {
            // A word that is not a number gets 300 letters in its place; the checks then look for
            // a name array left without a NUL.
            out.push_back({shown(k) + " replaced by a 300-character name", head + std::string(300, 'n') + tail});
        }
    }

    // middle is where the middle value starts, or 0 for a fixture without values; the NUL goes one
    // byte after it, which is inside that value when the value is longer than one character.
    const std::size_t middle = tokens.empty() ? 0 : tokens[tokens.size() / 2].begin;
    // Distinct seeds give each junk insertion different bytes.
    out.push_back({"junk bytes only", Junk(1, 512)});
    out.push_back({"junk bytes before the data", Junk(2, 64) + fixture});
    out.push_back({"junk bytes in the middle", fixture.substr(0, middle) + Junk(3, 64) + fixture.substr(middle)});
    out.push_back({"junk bytes after the data", fixture + Junk(4, 64)});
    out.push_back({"a NUL byte inside a value", fixture.substr(0, middle + 1) + std::string(1, '\0') +
                                                   fixture.substr(middle + 1)});
    out.push_back({"a 5000-letter word in the middle",
                   fixture.substr(0, middle) + std::string(5000, 'w') + " " + fixture.substr(middle)});
    return out;
}

// ------------------------------------------------------------- the runner

// One reader on one file: how to run it on a fresh model, what else it needs,
// and what a refusal must name.
struct ReaderUnderTest {
    // Labels the reader in traces and in the list of failed mutations.
    std::string name;
    std::string path;     // system path of the file the mutations go into
    std::string fixture;  // its valid contents
    std::string named;    // the text every refusal must hold (the file's name)
    // Written once before any case and never rewritten, so a reader can rely on them while its own
    // file is damaged.
    std::vector<std::pair<std::string, std::string>> companions;  // other files, left valid
    std::function<void(modelClass&)> read;  // sets up the model and runs the reader
    // After a read that went through: empty, or the invariant it broke.
    std::function<std::string(const modelClass&)> check;
    // A second text a refusal may hold instead, where the file names another.
    std::string orNamed = "";
    // Each case runs a whole field-year set-up: numbers take the principal
    // replacements only.
    bool principalOnly = false;
};

// The case in progress. A crash leaves no assertion message of its own, so
// the AddressSanitizer build names the case when it stops the run (a stop
// for undefined behaviour shows the reader and test in its stack only).
// A plain buffer: the sanitizer may stop the run after static objects are gone.
char caseInProgress[512] = "";

// Registers a callback that the AddressSanitizer runtime calls as it stops the run, printing
// caseInProgress; in other builds this does nothing.
void NameCaseOnSanitizerStop() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_set_death_callback([] {
        if (caseInProgress[0] != '\0') std::fprintf(stderr, "\nreader case in progress: %s\n", caseInProgress);
    });
#endif
}

// Empty when the case read or was refused as it must be, else what went wrong.
std::string RunCase(TestDrive& drive, const ReaderUnderTest& r, const std::string& label, const std::string& text) {
    // snprintf cuts the label to fit the buffer and always ends it with a NUL, so the sanitizer
    // callback can print it at any moment. Messages are cleared first, so the last message after
    // the read belongs to this case alone. Each case also gets a fresh model, so nothing from the
    // previous case carries over.
    std::snprintf(caseInProgress, sizeof caseInProgress, "%s: %s", r.name.c_str(), label.c_str());
    drive.messages().Clear();
    drive.Write(r.path, text);
    auto model = std::make_unique<modelClass>();
    try {
        r.read(*model);
    } catch (const ExitRequested& e) {
        // A refusal passes only with a non-zero status and a last message that holds named or,
        // where it is set, orNamed.
        if (e.status == 0) return "the run ended with status 0, as if it had succeeded";
        const auto& shown = drive.messages().Messages();
        if (shown.empty()) return "the run ended without a message";
        const std::string& text = shown.back().text;
        if (text.find(r.named) == std::string::npos &&
            (r.orNamed.empty() || text.find(r.orNamed) == std::string::npos)) {
            return "the run ended with \"" + shown.back().text + "\", which does not name " + r.named;
        }
        return "";
    } catch (const std::exception& e) {
        return std::string("threw ") + e.what();
    }
    // A read that went through passes unless its check returns a broken invariant.
    return r.check ? r.check(*model) : "";
}

// Runs one reader on its valid fixture and then on each mutation. It collects what went wrong
// instead of stopping at the first failure, so one run reports the total count and lists up to 20
// failing cases.
void Fuzz(const ReaderUnderTest& r) {
    SCOPED_TRACE(r.name);
    NameCaseOnSanitizerStop();
    TestDrive drive;
    for (const auto& [path, text] : r.companions) drive.Write(path, text);

    // Otherwise every mutation would be refused for the wrong reason.
    const std::string valid = RunCase(drive, r, "the valid file", r.fixture);
    // ASSERT leaves Fuzz at once, so no mutation is run against a reader that refuses its valid
    // input.
    ASSERT_EQ(valid, "") << r.name << ": the valid file";
    // The valid file must also show no message at all, not even one that leaves the read going.
    for (const auto& shown : drive.messages().Messages()) {
        ADD_FAILURE() << r.name << ": the valid file shows \"" << shown.text << "\"";
    }

    const std::vector<Mutation> mutations = MutationsOf(r.fixture, r.principalOnly);
    std::vector<std::string> failures;
    for (const Mutation& m : mutations) {
        const std::string problem = RunCase(drive, r, m.label, m.text);
        if (!problem.empty()) failures.push_back(m.label + ": " + problem);
    }
    std::string listed;
    for (std::size_t i = 0; i < failures.size() && i < 20; ++i) listed += "\n  " + failures[i];
    EXPECT_TRUE(failures.empty()) << r.name << ": " << failures.size() << " of " << mutations.size()
                                  << " mutations went wrong" << listed;
    // Cleared so that a later stop outside this reader is not blamed on its last case.
    caseInProgress[0] = '\0';
}

// Invariant helpers for reads that went through.
template <std::size_t N>
bool Terminated(const char (&text)[N]) {
    // memchr over all N bytes tells whether any NUL lies in the array; a name that filled the
    // array with no NUL fails.
    return std::memchr(text, '\0', N) != nullptr;
}

// Inclusive bounds: CountWithin("cropCount", 12, 0, 10) gives "cropCount 12 is outside 0 to 10",
// and a count within the range gives an empty string.
std::string CountWithin(const char* what, int count, int low, int high) {
    if (count >= low && count <= high) return "";
    return std::string(what) + " " + std::to_string(count) + " is outside " + std::to_string(low) + " to " +
           std::to_string(high);
}

// ------------------------------------------------------------- fixtures

// The example's soil carried into a second year, cut to three layers so that
// every one of its values can be cut and replaced.
std::string LaterYearSoilFixture() {
    // A drive of its own holds the example's first-year soil. The profile is read for year 1, then
    // the layer count is lowered to 3 before the carry-over is written, so soil-2 holds three
    // layers; its text is read back from the same drive.
    TestDrive drive;
    drive.Write(Join(kInputs, "soil-1"), ExampleFile("INPUTS/soil-1"));
    auto model = std::make_unique<modelClass>();
    model->year = 1;
    model->annualMeanTemp = 11.31f;
    model->ReadSoilProfile(0, 0, 0);
    model->layerCount = 3;
    model->WriteSoilCarryOver(0, 0, 0);
    return drive.Read(Join(kInputs, "soil-2"));
}

// Two crops carried into the year: a maize crop still growing and a
// perennial grass.
constexpr const char* kCarriedCrops =
    "2\n"
    "1 150 45.500000 40.200000 60.100000 2.500000\n"
    "300.000000 250.000000 400.000000 120.000000 1500.000000\n"
    "0.250000 30.500000\n"
    "1 Corn 1 20 4000.000000 1\n"
    "128 170 0.900000 237.740000 111\n"
    "12.500000 0 0.025000 0.100000 60.000000\n"
    "0\n"
    "0\n"
    "0.410000 0.220000 0.220000 0.150000\n"
    "45.000000 28.000000 50.000000 50.000000\n"
    "2400.000000 250.000000 30.000000 1.000000 0.000000\n"
    "0.400000 1\n"
    "11 1 20.000000 0.000000 0.000000 0.500000\n"
    "50.000000 30.000000 0.000000 40.000000 0.000000\n"
    "0.000000 25.000000\n"
    "11 Grass 1 200 1000.000000 2\n"
    "1 365 0.500000 150.000000 111\n"
    "0.000000 0 0.000000 0.000000 0.000000\n"
    "0\n"
    "1\n"
    "0.100000 0.400000 0.200000 0.300000\n"
    "25.000000 20.000000 40.000000 40.000000\n"
    "1200.000000 300.000000 22.000000 1.000000 0.000000\n"
    "0.400000 3\n";

// A heading, then one line per day of the year; std::to_string prints six decimals, so day 51
// reads "51 0.010000" and the values cycle from 0 to 0.49.
std::string ObservedLaiData() {
    std::string text = "Day LAI\n";
    for (int d = 1; d <= vesk::kDaysPerYear; ++d) {
        text += std::to_string(d) + " " + std::to_string(0.01 * (d % 50)) + "\n";
    }
    return text;
}

// The library of one livestock kind, each line a value followed by its label; kind 1 begins "1
// Number\nDairy Name".
std::string LivestockLibrary(int kind) {
    static const char* const kNames[] = {"", "Dairy", "Beef", "Swine", "Sheep", "Horse"};
    return std::to_string(kind) + " Number\n" + kNames[kind] +
           " Name\n6.5 Feed_demand\n0.1 C1\n0.2 C2\n0.3 C3_urine\n0.25 C4_dung\n0.05 C5\n0.06 C6\n7 Spare\n"
           "0.3 N1\n0.2 N2\n0.35 N3_urine\n0.1 N4_dung\n0.04 N5\n";
}

// Libraries for kinds 1 to kGrazingKinds in order, so kind k sits at index k - 1.
std::vector<std::pair<std::string, std::string>> AllLivestockLibraries() {
    std::vector<std::pair<std::string, std::string>> files;
    for (int k = 1; k <= vesk::kGrazingKinds; ++k) {
        files.emplace_back(kLibrary + std::to_string(k) + ".txt", LivestockLibrary(k));
    }
    return files;
}

constexpr const char* kObservedWaterTable =
    "Observed water table\n"
    "Day Level_cm\n"
    "100 -50.0\n"
    "110 -30.0\n"
    "200 -80.5\n"
    "300 5.0\n";

const std::string kObservedWaterTablePath = Join(kField, "observed_wt.txt");

FieldYearArgs SiteArgs() { return vesk::testing::SiteFieldYearArgs(); }

// Fresh model as the set-up leaves it before the event readers.
void YearOne(modelClass& m) {
    m.InitModelState(2);
    m.year = 1;
}

// Gathers every broken invariant, joined with "; ", instead of only the first. Each event count
// must lie between 0 and its maximum, except fertilizerCount, which may go down to -3 (the
// fertigation fixture below gives -1 as its count). The fixed name arrays must still hold a NUL.
std::string EventCountsWithin(const modelClass& m) {
    std::string broken;
    auto add = [&broken](const std::string& s) {
        if (!s.empty()) broken += (broken.empty() ? "" : "; ") + s;
    };
    add(CountWithin("irrigationCount", m.irrigationCount, 0, vesk::kMaxIrrigationEvents));
    add(CountWithin("tillCount", m.tillCount, 0, vesk::kMaxTillageEvents));
    add(CountWithin("fertilizerCount", m.fertilizerCount, -3, vesk::kMaxFertilizerEvents));
    add(CountWithin("manureCount", m.manureCount, 0, vesk::kMaxManureEvents));
    add(CountWithin("grazingEventCount", m.grazingEventCount, 0, vesk::kMaxGrazingEvents));
    add(CountWithin("cutEventCount", m.cutEventCount, 0, vesk::kMaxCutEvents));
    add(CountWithin("plasticEventCount", m.plasticEventCount, 0, vesk::kMaxPlasticEvents));
    add(CountWithin("floodEventCount", m.floodEventCount, 0, vesk::kMaxFloodEvents));
    if (!Terminated(m.fertigationFileName)) add("the fertigation file name is not terminated");
    for (int k = 1; k <= vesk::kGrazingKinds; ++k) {
        if (!Terminated(m.livestockKindName[k])) add("a livestock name is not terminated");
    }
    return broken;
}

// ------------------------------------------------------------- site and soil

TEST(ReaderFuzz, SiteFile) {
    // The site file is read for a site run and for a regional run, whose fixture adds a line with
    // region and scenario names.
    const std::string site = ExampleFile("INPUTS/site");
    for (int region = 0; region <= 1; ++region) {
        Fuzz({region == 0 ? "site file, site run" : "site file, regional run", Join(kInputs, "SITE"),
              region == 0 ? site : site + "Region_A Scenario_1\n", "SITE", {},
              [region](modelClass& m) { m.ReadSiteFile(region, 3); },
              [](const modelClass& m) -> std::string {
                  if (!Terminated(m.siteName) || !Terminated(m.monitorTitle1) || !Terminated(m.monitorTitle2)) {
                      return "a name is not terminated";
                  }
                  return m.recordDaily == 1 ? "" : "run type 3 did not switch the daily files on";
              }});
    }
}

// The texture name must hold a NUL, and layerCount must lie between 1 and kMaxSoilLayers.
std::string ProfileWithin(const modelClass& m) {
    if (!Terminated(m.soilTextureName)) return "the texture name is not terminated";
    return CountWithin("layerCount", m.layerCount, 1, vesk::kMaxSoilLayers);
}

TEST(ReaderFuzz, SoilProfileFirstYear) {
    // The sample's profile declines by the logarithmic rule (rate B below 1),
    // the example's by the power rule.
    const std::string example = ExampleFile("INPUTS/soil-1");
    std::string gentle = example;
    // Both strings are 17 characters, so the replacement leaves the rest of the fixture in place;
    // ASSERT_NE stops the test if the example no longer holds this text.
    const std::size_t rate = gentle.find("0.200000 2.000000");
    ASSERT_NE(rate, std::string::npos);
    gentle.replace(rate, 17, "0.050000 0.500000");
    for (int sample = 0; sample <= 1; ++sample) {
        Fuzz({sample == 0 ? "first-year soil file" : "first-year soil file, Monte Carlo sample",
              Join(kInputs, "soil-1"), sample == 0 ? example : gentle, "soil-1", {},
              [sample](modelClass& m) {
                  m.year = 1;
                  m.annualMeanTemp = 11.31f;
                  // runType 101 with non-zero deviations at these indices gives the Monte Carlo
                  // sample named in the label.
                  if (sample == 1) {
                      m.runType = 101;
                      for (int k : {6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 44, 45}) m.mcDeviation[k] = 0.1f;
                  }
                  m.ReadSoilProfile(0, 0, 0);
              },
              ProfileWithin});
    }
}

TEST(ReaderFuzz, SoilProfileLaterYears) {
    // The fixture comes from the engine's own carry-over writer; ASSERT_FALSE stops here if that
    // writer left nothing.
    const std::string carried = LaterYearSoilFixture();
    ASSERT_FALSE(carried.empty());
    // Regional cells read the same layout under other names.
    Fuzz({"carried soil file", Join(kInputs, "soil-2"), carried, "soil-2", {},
          [](modelClass& m) {
              // Year 2, so the carried soil-2 is the file read.
              m.year = 2;
              m.ReadSoilProfile(0, 0, 0);
          },
          ProfileWithin});
}

// ------------------------------------------------------------- crops

std::string CropsWithin(const modelClass& m) {
    // Every crop-name slot, not just those up to cropCount, must hold a NUL, and cropCount must
    // lie within 0 to kMaxCrops.
    for (int i = 0; i < vesk::kCropSlots; ++i) {
        if (!Terminated(m.cropName[i])) return "a crop name is not terminated";
    }
    return CountWithin("cropCount", m.cropCount, 0, vesk::kMaxCrops);
}

TEST(ReaderFuzz, CarriedCropFile) {
    for (int region = 0; region <= 1; ++region) {
        // The carried crops need the example's crop-1 as a companion. The read runs ReadCropFiles,
        // then the first-year standing crops, then InitializeCrop for each crop up to cropCount,
        // so a count raised by the damaged file is looped over.
        Fuzz({region == 0 ? "carried crop file, site run" : "carried crop file, regional run",
              Join(kInputs, "cropini-1"), kCarriedCrops, "cropini-1",
              {{Join(kField, "crop-1"), ExampleFile("INPUTS/FarmCrop_1/crop-1")}},
              [region](modelClass& m) {
                  m.year = 1;
                  m.co2Factor = 1.1f;
                  m.runType = 101;  // the Monte Carlo scaling runs too
                  m.mcDeviation[18] = 0.1f;
                  m.ReadCropFiles(region, 1, kField);
                  m.SetStandingCropFirstYear(region, 1, kField);
                  for (int i = 1; i <= m.cropCount; ++i) {
                      m.julianDay = 1;
                      m.InitializeCrop(region, 1, i);
                  }
              },
              CropsWithin});
    }
}

TEST(ReaderFuzz, CropFile) {
    for (int region = 0; region <= 1; ++region) {
        // The reverse of the case above: crop-1 is damaged and the carried file stays valid.
        Fuzz({region == 0 ? "crop file, site run" : "crop file, regional run", Join(kField, "crop-1"),
              ExampleFile("INPUTS/FarmCrop_1/crop-1"), "crop-1", {{Join(kInputs, "cropini-1"), kCarriedCrops}},
              [region](modelClass& m) {
                  m.year = 1;
                  m.co2Factor = 1.0f;
                  m.ReadCropFiles(region, 0, kField);
                  for (int i = 1; i <= m.cropCount; ++i) m.InitializeCrop(region, 1, i);
              },
              CropsWithin});
    }
}

TEST(ReaderFuzz, ObservedLeafArea) {
    // The index file names its data file by full path; each of the two is fuzzed with the other
    // left valid.
    const std::string index = Join(kInter, "Observed_LAI.txt");
    const std::string data = Join(kInter, "lai_observed.txt");
    // A name cut short names a file that is not there.
    Fuzz({"observed leaf-area index file", index, "1\n" + data + "\n", "Observed_LAI.txt", {{data, ObservedLaiData()}},
          [](modelClass& m) { m.ReadObservedLai(); }, nullptr, " not found"});
    Fuzz({"observed leaf-area data file", data, ObservedLaiData(), "lai_observed.txt", {{index, "1\n" + data + "\n"}},
          [](modelClass& m) { m.ReadObservedLai(); }, nullptr});
}

// ------------------------------------------------------------- climate

std::string ClimateNamesWithin(const modelClass& m) {
    // Every slot of both name arrays must hold a NUL, whether or not a name was read into it.
    for (int s = 0; s < vesk::kClimateNameSlots; ++s) {
        if (!Terminated(m.dailyClimateFileName[s]) || !Terminated(m.annualClimateFileName[s])) {
            return "a climate file name is not terminated";
        }
    }
    return "";
}

TEST(ReaderFuzz, ClimateFileNames) {
    // The files the names name exist: a name of no file is refused too.
    Fuzz({"climate index file", Join(kInputs, "clim-1"), ExampleFile("INPUTS/clim-1"), "clim-1",
          {{Join(kInputs, "seattle_2012.day"), ""}, {Join(kInputs, "seattle_2012.yr"), ""}},
          [](modelClass& m) {
              m.year = 1;
              m.ReadClimateFileNames(0);
          },
          ClimateNamesWithin});
    // In a yield run's second year, with 1 passed to ReadClimateFileNames, the index holds three
    // daily and three annual names, each backed by an empty file.
    Fuzz({"climate index file of a yield run's second year", Join(kInputs, "clim-2"),
          "dry.day mid.day wet.day\ndry.yr mid.yr wet.yr\n", "clim-2",
          {{Join(kInputs, "dry.day"), ""}, {Join(kInputs, "mid.day"), ""}, {Join(kInputs, "wet.day"), ""},
           {Join(kInputs, "dry.yr"), ""}, {Join(kInputs, "mid.yr"), ""}, {Join(kInputs, "wet.yr"), ""}},
          [](modelClass& m) {
              m.year = 2;
              m.ReadClimateFileNames(1);
          },
          ClimateNamesWithin});
}

const std::string kCO2Table = Join(kInter, "MultiYear_AirCO2.txt");

TEST(ReaderFuzz, AnnualClimate) {
    // The file is named directly in annualClimateFileName[0] instead of through
    // ReadClimateFileNames, and snprintf keeps that name terminated. The CO2 table is written as a
    // companion for a damaged file that turns the reader to it.
    const std::string annual = ExampleFile("INPUTS/seattle_2012.yr");
    for (int sample = 0; sample <= 1; ++sample) {
        Fuzz({sample == 0 ? "annual climate file" : "annual climate file, Monte Carlo sample",
              Join(kInputs, "seattle_2012.yr"), annual, "seattle_2012.yr",
              {{kCO2Table, "2\n1 380.5\n2 385.0\n"}},
              [sample](modelClass& m) {
                  m.year = 1;
                  std::snprintf(m.annualClimateFileName[0], sizeof m.annualClimateFileName[0], "seattle_2012.yr");
                  if (sample == 1) {
                      m.runType = 101;
                      // Deviations of -0.2 at these indices give the Monte Carlo sample.
                      for (int k : {1, 3, 4, 5}) m.mcDeviation[k] = -0.2f;
                  }
                  m.ReadAnnualClimate(0, 1, 0);
              },
              nullptr});
    }
}

TEST(ReaderFuzz, MultiYearCO2Table) {
    std::string annual = ExampleFile("INPUTS/seattle_2012.yr");
    // A negative yearly increase takes the CO2 from the table.
    const std::size_t rate = annual.find("\n2.10");
    ASSERT_NE(rate, std::string::npos);
    annual.replace(rate + 1, 4, "-1.0");
    Fuzz({"multi-year CO2 table", kCO2Table, "3\n1 380.5\n2 385.0\n3 390.25\n", "MultiYear_AirCO2",
          {{Join(kInputs, "annual.yr"), annual}},
          [](modelClass& m) {
              m.year = 2;
              std::snprintf(m.annualClimateFileName[0], sizeof m.annualClimateFileName[0], "annual.yr");
              m.ReadAnnualClimate(0, 1, 0);
          },
          nullptr});
}

TEST(ReaderFuzz, DailyClimateLines) {
    const std::string path = Join(kInputs, "seattle_2012.day");
    // Three days of the example; the context carries both the open file and its path, and the
    // reader is called once per day.
    Fuzz({"daily climate file", path, FirstLines(ExampleFile("INPUTS/seattle_2012.day"), 3), "seattle_2012.day", {},
          [path](modelClass& m) {
              FieldYearArgs args = SiteArgs();
              FieldYearContext context;
              std::snprintf(context.dailyClimatePath, sizeof context.dailyClimatePath, "%s", path.c_str());
              context.dailyClimate = vesk::platform::OpenUniqueFile(path, "r");
              m.erosionOn = 1;
              m.lateralInfluxIndex = 1.5f;
              for (m.julianDay = 1; m.julianDay <= 3; ++m.julianDay) m.ReadDayClimateLine(args, context);
          },
          nullptr});

    // A line one value short must be refused on its own day, not read on with
    // the next day's number as its humidity; blanks and "\r" before the line
    // end are no values.
    struct ShortLine {
        const char* text;
        int refusedOnDay;  // 0: all three days read
    };
    // Traced: in the first text, day 2 has eight values, so the refusal comes on day 2. In the
    // second, day 1 has ten values, so the refusal comes on day 1. The third ends its lines with
    // blanks, a tab and "\r\n" and has no final newline, yet all three days read and day 3's
    // humidity is 85.
    const ShortLine cases[] = {
        {"1 8.9 12.8 5.0 0.0 4.86 8.31 4.70 74.2\n2 6.7 10.6 2.8 1.09 4.89 8.33 4.50\n3 9 11 7 0 3 8 2 85\n", 2},
        {"1 8.9 12.8 5.0 0.0 4.86 8.31 4.70 74.2 0.5\n2 6.7 10.6 2.8 1.09 4.89 8.33 4.50 73.8\n", 1},
        {"1 8.9 12.8 5.0 0.0 4.86 8.31 4.70 74.2 \t\r\n2 6.7 10.6 2.8 1.09 4.89 8.33 4.50 73.8\r\n"
         "3 9 11 7 0 3 8 2 85",
         0},
    };
    // A drought pass with its window at the end of the int range removes
    // nothing and must not overflow.
    {
        TestDrive drive;
        drive.Write(path, "1 8.9 12.8 5.0 1.5 4.86 8.31 4.70 74.2\n");
        auto model = std::make_unique<modelClass>();
        FieldYearArgs args = SiteArgs();
        args.yieldMode = 1;
        args.pass = 9;
        FieldYearContext context;
        context.droughtStartDay = INT_MAX - 10;
        context.dailyClimate = vesk::platform::OpenUniqueFile(path, "r");
        model->julianDay = 1;
        model->ReadDayClimateLine(args, context);
        // The 1.5 in the file comes back as a dayRain of 0.015, so the drought pass took nothing
        // away.
        EXPECT_FLOAT_EQ(model->dayRain, 0.015f);
    }
    for (const ShortLine& c : cases) {
        TestDrive drive;
        drive.Write(path, c.text);
        auto model = std::make_unique<modelClass>();
        FieldYearArgs args = SiteArgs();
        FieldYearContext context;
        std::snprintf(context.dailyClimatePath, sizeof context.dailyClimatePath, "%s", path.c_str());
        context.dailyClimate = vesk::platform::OpenUniqueFile(path, "r");
        int refused = 0;
        try {
            for (model->julianDay = 1; model->julianDay <= 3; ++model->julianDay) {
                model->ReadDayClimateLine(args, context);
            }
        } catch (const ExitRequested&) {
            // julianDay is still the day being read when the throw comes, since the loop has not
            // moved on.
            refused = model->julianDay;
        }
        EXPECT_EQ(refused, c.refusedOnDay) << c.text;
        // Only a text read to its end has day 3's humidity to check.
        if (refused == 0) {
            EXPECT_FLOAT_EQ(model->dayHumidity, 85.0f) << c.text;
        }
    }
}

// A fraction where a whole number belongs, or a number run into letters, is
// refused: read as far as it goes, its tail would become the next value.
TEST(ReaderFuzz, AValueRunningIntoTheNextIsRefused) {
    // Each case gets its own drive with the shared companions and its damaged file, and must end
    // the run with a message naming that file.
    struct Case {
        const char* name;
        std::string path;
        std::string text;
        std::function<void(modelClass&)> read;
    };
    const std::string crop = ExampleFile("INPUTS/FarmCrop_1/crop-1");
    // The crop case keeps the example from one character after its first newline and puts "1\n1.5"
    // in front, so the second line opens with 1.5. The livestock case drops the library's leading
    // "1", so the file opens with "1x Number".
    const Case cases[] = {
        {"crop type 1.5", Join(kField, "crop-1"), "1\n1.5" + crop.substr(crop.find('\n') + 2),
         [](modelClass& m) {
             m.year = 1;
             m.co2Factor = 1.0f;
             m.ReadCropFiles(0, 0, kField);
         }},
        {"observed leaf-area flag 1e40", Join(kInter, "Observed_LAI.txt"), "1e40\nlai.txt\n",
         [](modelClass& m) { m.ReadObservedLai(); }},
        {"climate-data type 5.5", Join(kInputs, "a.yr"), "1 2 3 4 5 6 7 8 9 10 11 12 10 800 0.5 0.06 380 2 5.5\n",
         [](modelClass& m) {
             m.year = 1;
             std::snprintf(m.annualClimateFileName[0], sizeof m.annualClimateFileName[0], "a.yr");
             m.ReadAnnualClimate(0, 1, 0);
         }},
        {"CO2 table year 1.5", Join(kInter, "MultiYear_AirCO2.txt"), "2\n1.5 380\n2 385\n",
         [](modelClass& m) {
             m.year = 2;
             std::snprintf(m.annualClimateFileName[0], sizeof m.annualClimateFileName[0], "a.yr");
             m.ReadAnnualClimate(0, 1, 0);
         }},
        {"tillage day 123.5", Join(kField, "till-1"), "2\n123.5 4\n200 3\n",
         [](modelClass& m) { m.ReadTillageFile(kField); }},
        {"fertilizer count -1e40", Join(kField, "fert-1"), "-1e40\nname\n",
         [](modelClass& m) { m.ReadFertilizerFile(0, kField); }},
        {"livestock number 1x", kLibrary + std::string("1.txt"), "1x" + LivestockLibrary(1).substr(1),
         [](modelClass& m) { m.ReadGrazingFile(kField); }},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        // The companions are written first and the case's own file last, so a case whose path is
        // a.yr or the CO2 table replaces that companion.
        drive.Write(Join(kInputs, "a.yr"), "1 2 3 4 5 6 7 8 9 10 11 12 10 800 0.5 0.06 380 -1 5\n");
        drive.Write(Join(kInter, "MultiYear_AirCO2.txt"), "1\n2 385\n");
        drive.Write(Join(kField, "graz-1"), "1\n120 180 1.0 0 0 0 0 12.0 0.0 0.0 1\n");
        drive.Write(Join(kInputs, "cropini-1"), "0\n");
        drive.Write(c.path, c.text);
        auto model = std::make_unique<modelClass>();
        // Every case starts from YearOne, the state the set-up leaves before its readers.
        YearOne(*model);
        EXPECT_THROW(c.read(*model), ExitRequested) << c.name;
        ASSERT_FALSE(drive.messages().Messages().empty()) << c.name;
        // The file's name is the part after the last backslash, such as "till-1".
        const std::string file = c.path.substr(c.path.rfind('\\') + 1);
        EXPECT_NE(drive.messages().Messages().back().text.find(file), std::string::npos)
            << c.name << ": " << drive.messages().Messages().back().text;
    }
}

// ------------------------------------------------------------- management events

struct EventCase {
    // One event-file case: its label, the file's name in the field folder, its valid text, and the
    // reader to run once YearOne has prepared the model.
    const char* name;
    const char* file;  // in the field's input folder
    std::string fixture;
    std::function<void(modelClass&)> read;
};

// Each case becomes one Fuzz run on its file in the field folder, whose refusals must name that
// file, with the shared companions and EventCountsWithin as the check. The case's reader is copied
// into the lambda, which runs YearOne before it.
void FuzzEvents(const std::vector<EventCase>& cases,
                std::vector<std::pair<std::string, std::string>> companions = {}) {
    for (const EventCase& c : cases) {
        Fuzz({c.name, Join(kField, c.file), c.fixture, c.file, companions,
              [read = c.read](modelClass& m) {
                  YearOne(m);
                  read(m);
              },
              EventCountsWithin});
    }
}

// A site Monte Carlo sample shifts event days and scales amounts.
void MonteCarlo(modelClass& m) {
    // Sets runType 101 and a deviation of 5.5 at every index from 29 to 45.
    m.runType = 101;
    for (int k = 29; k <= 45; ++k) m.mcDeviation[k] = 5.5f;
}

TEST(ReaderFuzz, FloodFile) {
    // This fixture names the observed water table by its full path, so that table is a companion
    // of every flood case.
    const std::string regime2 = std::string("1\n150 180 5.000000 0\n2 1.000000 1.000000 0.500000\n") +
                                kObservedWaterTablePath + "\n0 0 0 0 0 0\n";
    FuzzEvents({{"flood file of the example", "flood-1", ExampleFile("INPUTS/FarmCrop_1/flood-1"),
                 [](modelClass& m) { m.ReadFloodFile(0, kField); }},
                {"flood file with events and the empirical water table", "flood-1",
                 "2\n150 180 5.000000 0\n200 230 2.500000 1\n3 1.000000 1.000000 0.500000\nNone\n"
                 "-50.000000 -30.000000 -80.000000 0.500000 0.100000 0.050000\n",
                 [](modelClass& m) { m.ReadFloodFile(0, kField); }},
                {"flood file of a regional cell (no flood-water N)", "flood-1",
                 "0\n0 1.000000 1.000000\nNone\n0 0 0 0 0 0\n", [](modelClass& m) { m.ReadFloodFile(1, kField); }},
                {"flood file with an observed water table", "flood-1", regime2,
                 [](modelClass& m) { m.ReadFloodFile(0, kField); }}},
               {{kObservedWaterTablePath, kObservedWaterTable}});
}

TEST(ReaderFuzz, IrrigationFile) {
    // A first line, then three events; the same text serves both the Monte Carlo case and the
    // regional case.
    const std::string events = "3 0.500000 2\n120 2.500000 1\n150 3.000000 1\n180 2.000000 2\n";
    FuzzEvents({{"irrigation file of the example", "irri-1", ExampleFile("INPUTS/FarmCrop_1/irri-1"),
                 [](modelClass& m) { m.ReadIrrigationFile(0, 1, kField); }},
                {"irrigation file with events", "irri-1", events,
                 [](modelClass& m) {
                     MonteCarlo(m);
                     m.ReadIrrigationFile(0, 1, kField);
                 }},
                {"irrigation file of a regional cell", "irri-1", events,
                 [](modelClass& m) { m.ReadIrrigationFile(1, 0, kField); }}});
}

TEST(ReaderFuzz, TillageFile) {
    FuzzEvents({{"tillage file of the example", "till-1", ExampleFile("INPUTS/FarmCrop_1/till-1"),
                 [](modelClass& m) { m.ReadTillageFile(kField); }},
                {"tillage file, Monte Carlo sample", "till-1", "3\n100 1\n123 4\n300 7\n",
                 [](modelClass& m) {
                     MonteCarlo(m);
                     m.ReadTillageFile(kField);
                 }}});
}

TEST(ReaderFuzz, FertilizerFile) {
    // Two events of a regional cell, each over three lines.
    const std::string regional =
        "2\n128 0.050000\n0 0 150.0 0 0 0 0\n2 0 0 0 0 0\n200 0.1\n10 0 20 0 5 0 0\n3 0 0 0 0 0\n";
    FuzzEvents({{"fertilizer file of the example", "fert-1", ExampleFile("INPUTS/FarmCrop_1/fert-1"),
                 [](modelClass& m) { m.ReadFertilizerFile(0, kField); }},
                {"fertilizer file, Monte Carlo sample", "fert-1", ExampleFile("INPUTS/FarmCrop_1/fert-1"),
                 [](modelClass& m) {
                     MonteCarlo(m);
                     m.ReadFertilizerFile(0, kField);
                 }},
                {"fertilizer file of a regional cell", "fert-1", regional,
                 [](modelClass& m) { m.ReadFertilizerFile(1, kField); }},
                {"fertilizer file naming a fertigation file", "fert-1", "-1\nfertigation.txt\n",
                 [](modelClass& m) {
                     m.irrigationIndex = 120.0f;
                     m.ReadFertilizerFile(0, kField);
                 }}});
}

TEST(ReaderFuzz, ManureFile) {
    FuzzEvents({{"manure file of the example", "manu-1", ExampleFile("INPUTS/FarmCrop_1/manu-1"),
                 [](modelClass& m) { m.ReadManureFile(kField); }},
                {"manure file, Monte Carlo sample", "manu-1", "2\n100 1500.0 20.0 1 0\n250 800.0 15.0 2 1\n",
                 [](modelClass& m) {
                     MonteCarlo(m);
                     m.ReadManureFile(kField);
                 }}});
}

// Two grazing events, read with the libraries that AllLivestockLibraries supplies as companions.
const std::string kGrazing =
    "2\n120 180 1.5 0 0 2.0 0 12.0 0.0 0.0 1\n200 230 0 1.0 0.5 0 0.25 8.0 100.0 25.0 0\n";

TEST(ReaderFuzz, GrazingFile) {
    FuzzEvents({{"grazing file of the example", "graz-1", ExampleFile("INPUTS/FarmCrop_1/graz-1"),
                 [](modelClass& m) { m.ReadGrazingFile(kField); }},
                {"grazing file, Monte Carlo sample", "graz-1", kGrazing,
                 [](modelClass& m) {
                     MonteCarlo(m);
                     m.ReadGrazingFile(kField);
                 }}},
               AllLivestockLibraries());
}

TEST(ReaderFuzz, LivestockLibrary) {
    for (int kind = 1; kind <= vesk::kGrazingKinds; ++kind) {
        // The grazing file uses every kind; the others stay valid.
        auto companions = AllLivestockLibraries();
        // Kind k sits at index k - 1, so this drops the file being fuzzed from the companions;
        // Fuzz writes that file itself.
        companions.erase(companions.begin() + (kind - 1));
        // The same grazing file for each kind: one event with 1.0 in each of the five columns
        // after its days.
        companions.emplace_back(Join(kField, "graz-1"),
                                "1\n120 180 1.0 1.0 1.0 1.0 1.0 12.0 0.0 0.0 1\n");
        const std::string file = "Livestock_" + std::to_string(kind) + ".txt";
        // The refusal must name Livestock_k.txt, the damaged file.
        Fuzz({"livestock library " + file, kLibrary + std::to_string(kind) + ".txt", LivestockLibrary(kind), file,
              companions,
              [](modelClass& m) {
                  YearOne(m);
                  m.ReadGrazingFile(kField);
              },
              EventCountsWithin});
    }
}

TEST(ReaderFuzz, CutFile) {
    FuzzEvents({{"cutting file of the example", "cut-1", ExampleFile("INPUTS/FarmCrop_1/cut-1"),
                 [](modelClass& m) { m.ReadCutFile(kField); }},
                {"cutting file with events", "cut-1", "2\n180 0.5 1\n250 1.3 2\n",
                 [](modelClass& m) { m.ReadCutFile(kField); }}});
}

TEST(ReaderFuzz, PlasticFile) {
    FuzzEvents({{"plastic film file of the example", "plastic-1", ExampleFile("INPUTS/FarmCrop_1/plastic-1"),
                 [](modelClass& m) { m.ReadPlasticFile(kField); }},
                {"plastic film file with events", "plastic-1", "2 1\n100 200 0.8\n210 300 0.5\n",
                 [](modelClass& m) { m.ReadPlasticFile(kField); }}});
}

// ------------------------------------------------------------- water table

TEST(ReaderFuzz, ObservedWaterTable) {
    // ConvertWaterTableFile reads the observed levels and writes a daily file; a conversion that
    // went through must have written exactly kDaysPerYear lines to it.
    Fuzz({"observed water-table file", kObservedWaterTablePath, kObservedWaterTable, "observed_wt.txt", {},
          [](modelClass& m) {
              m.waterTableFileName = kObservedWaterTablePath;
              m.ConvertWaterTableFile();
          },
          [](const modelClass&) -> std::string {
              // The daily file is read back from its system path; a missing file counts zero lines
              // and fails.
              std::ifstream in(vesk::platform::ResolvePath("\\ManureVESK\\RESULT\\Inputs\\WaterTable"));
              int lines = 0;
              for (std::string line; std::getline(in, line);) ++lines;
              return lines == vesk::kDaysPerYear ? "" : "the daily file has " + std::to_string(lines) + " lines";
          }});
}

TEST(ReaderFuzz, DailyWaterTable) {
    const std::string path = "\\ManureVESK\\RESULT\\Inputs\\WaterTable";
    // Three days of levels in the daily file's fixed-width layout.
    Fuzz({"daily water-table file", path, "   1     -0.5000\n   2     -0.4800\n   3     -0.4600\n", "WaterTable", {},
          [path](modelClass& m) {
              // Year 2 and waterRegime 2, with ten layers of 0.02 each, 0.2 in all.
              m.year = 2;
              m.waterRegime = 2;
              m.layerCount = 10;
              for (int i = 1; i <= 10; ++i) m.layerDepth[i] = 0.02f;
              m.retentionLayerDepth = 1.0f;
              // One open file serves all three days, with SaturateBelowWaterTable called after
              // each day's UpdateWaterTable.
              vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(path, "r");
              for (m.julianDay = 1; m.julianDay <= 3; ++m.julianDay) {
                  m.UpdateWaterTable(file.get());
                  m.SaturateBelowWaterTable();
              }
          },
          nullptr});
}

// ------------------------------------------------------------- field-year set-up

TEST(ReaderFuzz, RegionInput) {
    // A regional run description, read before a field-year; its names go into the context's
    // arrays.
    const std::string text =
        "1 1 1\nDatabase_A,extra\nw1 w2\nw4\nScenario_5\n0\n0.5 0.5 0.5\n0\n1\n3\n2000\n0\n0\n1\n0\n0\n0\n2\n0\n";
    Fuzz({"regional run description", Join(kInter, "region_input"), text, "region_input", {},
          [](modelClass& m) {
              FieldYearArgs args = SiteArgs();
              args.regionFlag = 1;
              FieldYearContext context;
              m.ReadRegionInput(args, context);
              // The context lives only inside this lambda, so its names are checked here, and a
              // failure is thrown as a std::exception that RunCase reports.
              if (!Terminated(context.databaseName) || !Terminated(context.scenarioName)) {
                  throw std::runtime_error("a regional name is not terminated");
              }
          },
          nullptr});
}

TEST(ReaderFuzz, SiteMonteCarloInput) {
    Fuzz({"site Monte Carlo deviations", Join(kInter, "SiteMCinput"), "3\n1 0.5\n2 -0.1\n53 0.05\n100 200\n",
          "SiteMCinput", {}, [](modelClass& m) { m.ReadSiteMonteCarloInput(); }, nullptr});
}

// The whole example drive but one file: the field-year set-up reads all of it.
std::vector<std::pair<std::string, std::string>> ExampleCompanions(const std::string& except) {
    // Every regular file of the example drive under the drive path built from its relative parts,
    // so drive/ManureVESK/RESULT/INTER/UnitSystem becomes \ManureVESK\RESULT\INTER\UnitSystem. The
    // file equal to except is left out, because Fuzz writes it itself.
    std::vector<std::pair<std::string, std::string>> files;
    const fs::path root = ExampleDrive();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string system;
        for (const auto& part : fs::relative(entry.path(), root)) system += "\\" + part.string();
        if (system == except) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        files.emplace_back(system, text.str());
    }
    return files;
}

TEST(ReaderFuzz, UnitSystem) {
    const std::string path = "\\ManureVESK\\RESULT\\INTER\\UnitSystem";
    // The set-up reads the whole drive, so every other example file is a companion; a non-zero
    // return from SetUpFieldYear is turned into a failure.
    Fuzz({"unit system", path, ExampleFile("INTER/UnitSystem"), "UnitSystem", ExampleCompanions(path),
          [](modelClass& m) {
              FieldYearArgs args = SiteArgs();
              FieldYearContext context;
              m.year = 1;
              if (m.SetUpFieldYear(args, context) != 0) throw std::runtime_error("the set-up stopped");
          },
          nullptr});
}

// The set-up readers that read the farm's files: each case runs the set-up on
// the whole example drive with that one file damaged.
void SetUpOnly(modelClass& m, FieldYearArgs args, FieldYearContext& context) {
    // A non-zero return becomes a std::exception, which RunCase counts as a failure instead of a
    // refusal.
    m.year = 1;
    if (m.SetUpFieldYear(args, context) != 0) throw std::runtime_error("the set-up stopped");
}

TEST(ReaderFuzz, FarmCropTable) {
    const std::string path = Join(kInter, "ManureFieldCrops");
    Fuzz({"farm crop table", path, "2\n1 1 10.000000 1.000000\n2 1 5.5 0.5\n", "ManureFieldCrops",
          ExampleCompanions(path),
          [](modelClass& m) {
              FieldYearContext context;
              SetUpOnly(m, SiteArgs(), context);
              // A table that was read holds areas and shares the manure step can divide.
              for (int i = 1; i <= context.farmCropCount; ++i) {
                  // NaN or infinity from a replaced 1e40 or nan, and negative values from -1, fail
                  // here even when the read did not refuse them.
                  if (!std::isfinite(context.farmCropArea[i]) || !std::isfinite(context.farmCropManureShare[i]) ||
                      context.farmCropArea[i] < 0.0f || context.farmCropManureShare[i] < 0.0f) {
                      throw std::runtime_error("field " + std::to_string(i) + " has an area or share it cannot have");
                  }
              }
          },
          nullptr, "", true});
}

TEST(ReaderFuzz, YieldPrediction) {
    const std::string path = Join(kInter, "YieldPrediction");
    // The settings are read by a set-up run with yieldMode 1.
    Fuzz({"yield prediction settings", path, "1 2 3 120 Seattle\n", "YieldPrediction", ExampleCompanions(path),
          [](modelClass& m) {
              FieldYearArgs args = SiteArgs();
              args.yieldMode = 1;
              FieldYearContext context;
              SetUpOnly(m, args, context);
          },
          nullptr, "", true});
}

TEST(ReaderFuzz, FarmFieldCount) {
    const std::string path = Join(kInter, "ManureFieldAll.txt");
    // The run's loops only: the field-years themselves are not run.
    int fields = 0;
    // fields counts the callback's calls across the run's loops; it is reset in each case and must
    // end between 1 and 9.
    Fuzz({"farm field count", path, "2\n", "ManureFieldAll.txt", {},
          [&fields](modelClass&) {
              fields = 0;
              vesk::ModelLinkArgs args;
              args.yearCount = 1;
              // The callback only counts and returns 0, so ModelLink's own reading of the field
              // count decides how often it runs.
              vesk::ModelLink(args, [&fields](modelClass&, const vesk::ModelLinkArgs&, int, int) {
                  ++fields;
                  return 0;
              });
          },
          [&fields](const modelClass&) { return CountWithin("fields run", fields, 1, 9); }});
}

TEST(ReaderFuzz, FertigationFile) {
    const std::string fert = Join(kField, "fert-1");
    const std::string path = Join(kField, "fertigation.txt");
    auto companions = ExampleCompanions(path);
    // fert-1 is rewritten to a count of -1 followed by the fertigation file's path, so the set-up
    // goes on to read that file.
    for (auto& [name, text] : companions) {
        if (name == fert) text = "-1\n" + path + "\n";
    }
    // Each case runs the whole set-up, so the file holds its heading and day 1.
    auto run = [](int days) {
        // run(days) builds a reader that sets up the field-year and runs days 1 to days: the
        // fuzzing uses one day, the short-line check three.
        return [days](modelClass& m) {
            FieldYearArgs args = SiteArgs();
            FieldYearContext context;
            m.year = 1;
            if (m.SetUpFieldYear(args, context) != 0) throw std::runtime_error("the set-up stopped");
            for (m.julianDay = 1; m.julianDay <= days; ++m.julianDay) m.RunFieldYearDay(args, context);
        };
    };
    Fuzz({"fertigation file", path, "Fertigation\n1 0.5 0 0 1.5 0 0 0 0\n", "fertigation.txt", companions, run(1),
          nullptr, "", true});

    // A day line one value short must be refused on its own day, not read on
    // with the next day's number as its last value.
    TestDrive drive;
    for (const auto& [name, text] : companions) drive.Write(name, text);
    // Day 1 has eight values, one fewer than the lines after it; the run must stop and give
    // exactly this message.
    drive.Write(path, "Day Water N1 N2 N3 N4 N5 N6 N7\n1 0.5 0 0 1.5 0 0 0\n2 0 0 0 0 0 0 0 0\n3 0 0 0 0 0 0 0 0\n");
    auto model = std::make_unique<modelClass>();
    EXPECT_THROW(run(3)(*model), ExitRequested);
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.messages().Messages().back().text, "Error at day 1 if file " + path);
}

}  // namespace

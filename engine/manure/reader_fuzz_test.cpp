// Damaged-input tables for every reader of the manure facility model. Each
// reader starts from a valid file (the dairy-farm example's, or one the
// example's own run writes) and is fed copies damaged token by token: cut
// short, a number made a word, a huge or negative count, a value too large
// for a float, a name too long for its buffer, stray bytes. Every copy must
// be read, or refused with a fatal message that names the file (or a file it
// names); nothing may crash or run past an array. A build with
// -fsanitize=address,undefined,float-cast-overflow shows the latter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "facility_state.h"
#include "facility_test_model.h"
#include "facility_totals.h"
#include "facility_years.h"
#include "model_class.h"
#include "standalone_runs.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

constexpr const char* kInputs = "\\ManureVESK\\RESULT\\INPUTS";
constexpr const char* kInter = "\\ManureVESK\\RESULT\\INTER";
constexpr const char* kRecordFolder = "\\ManureVESK\\RESULT\\RECORD\\Site";
constexpr const char* kBatchFolder = "\\Batch\\Case1\\LivestockSystem";
constexpr const char* kClimate = "\\ManureVESK\\RESULT\\INPUTS\\seattle_2012.day";

std::string In(const char* folder, const std::string& name) { return std::string(folder) + "\\" + name; }

// ---------------------------------------------------------------------------
// Mutations of a valid text.

struct Mutation {
    std::string name;
    std::string text;
};

struct Token {
    std::size_t begin, end;
};

std::vector<Token> Tokens(const std::string& text) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        if (i >= text.size()) break;
        const std::size_t begin = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
        tokens.push_back({begin, i});
    }
    return tokens;
}

bool IsNumber(const std::string& word) {
    char* end = nullptr;
    std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

std::string Shown(const std::string& word) { return word.size() > 24 ? word.substr(0, 24) + "..." : word; }

// Which tokens are damaged one by one: the first `head` tokens (all of a
// small file; of a long one its header and first day lines), the tokens
// listed in `extra` and the last token.
struct Selection {
    std::size_t head = 1000;
    std::vector<std::size_t> extra = {};
};

std::vector<std::size_t> Chosen(const std::vector<Token>& tokens, const Selection& selection) {
    std::vector<std::size_t> chosen;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const bool listed = std::find(selection.extra.begin(), selection.extra.end(), k) != selection.extra.end();
        if (k < selection.head || listed || k + 1 == tokens.size()) chosen.push_back(k);
    }
    return chosen;
}

std::vector<Mutation> Mutations(const std::string& valid, const Selection& selection) {
    const std::vector<Token> tokens = Tokens(valid);
    std::vector<Mutation> out;
    out.push_back({"empty file", ""});
    out.push_back({"blank lines only", "  \n\n \t \n"});

    for (std::size_t k : Chosen(tokens, selection)) {
        const Token t = tokens[k];
        const std::string word = valid.substr(t.begin, t.end - t.begin);
        const std::string where = "token " + std::to_string(k + 1) + " '" + Shown(word) + "'";
        const std::string before = valid.substr(0, t.begin);
        const std::string after = valid.substr(t.end);
        if (k + 1 < tokens.size()) out.push_back({"cut after " + where, valid.substr(0, t.end)});
        out.push_back({"cut inside " + where, valid.substr(0, t.begin + (t.end - t.begin + 1) / 2)});
        if (IsNumber(word)) {
            for (const char* value : {"x", "100000", "-100000", "1e40", "nan"}) {
                out.push_back({where + " -> " + value, before + value + after});
            }
            // A whole number at the top of its type: a count or age read as
            // this must not overflow when it counts on.
            if (word.find_first_of(".eE") == std::string::npos) {
                out.push_back({where + " -> 2147483647", before + "2147483647" + after});
            }
        } else {
            out.push_back({where + " -> 300-character name", before + std::string(300, 'n') + after});
            out.push_back({where + " -> 100000", before + "100000" + after});
        }
    }

    // Line cuts of a long file: after its first lines, in the middle, before the end.
    std::vector<std::size_t> lineEnds;
    for (std::size_t i = 0; i < valid.size(); ++i) {
        if (valid[i] == '\n') lineEnds.push_back(i + 1);
    }
    if (lineEnds.size() > 8) {
        for (std::size_t l : {std::size_t{1}, std::size_t{2}, std::size_t{3}, lineEnds.size() / 2,
                              lineEnds.size() - 1}) {
            out.push_back({"cut after line " + std::to_string(l), valid.substr(0, lineEnds[l - 1])});
        }
    }

    static constexpr char kJunk[] = "\x01\x02\xff\xfe\x7f ~#%&*\x80\x81\x00\x1b[0m\n";
    const std::string junk(kJunk, sizeof kJunk - 1);
    out.push_back({"junk bytes first", junk + valid});
    if (!tokens.empty()) {
        const std::size_t mid = tokens[std::min(tokens.size(), selection.head) / 2].end;
        out.push_back({"junk bytes inside", valid.substr(0, mid) + " " + junk + valid.substr(mid)});
    }
    std::string noise(3000, '\0');
    unsigned state = 12345u;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        c = static_cast<char>((state >> 16) & 0xff);
    }
    out.push_back({"3000 random bytes", noise});
    out.push_back({"5000-character first word", std::string(5000, '7') + "x " + valid});
    return out;
}

bool ContainsNoCase(const std::string& text, const std::string& part) {
    auto lower = [](std::string s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

// ---------------------------------------------------------------------------
// The drive: the example's files; a damaged file is put back after its case.

std::filesystem::path ExampleDrive() {
    return std::filesystem::path(VESK_SOURCE_DIR) / "data" / "examples" / "dairy-farm" / "drive";
}

std::string ReadHostFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ManureReaderFuzz : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(ExampleDrive())) {
            if (!entry.is_regular_file()) continue;
            std::string system;
            for (const auto& part : std::filesystem::relative(entry.path(), ExampleDrive())) {
                system += "\\" + part.string();
            }
            files[system] = ReadHostFile(entry.path());
        }
        for (const char* folder : {kRecordFolder, kBatchFolder}) files[In(folder, "keep")] = "";
        report = std::tmpfile();
        ASSERT_NE(report, nullptr);
    }
    void TearDown() override {
        std::fclose(report);
        vesk::facilityState = vesk::FacilityState{};
        vesk::facilityTotals = vesk::FacilityTotals{};
    }

    // A field-year object as the field-year driver hands it to the facilities.
    static std::unique_ptr<modelClass> NewModel(int year) {
        auto m = vesk::testing::NewFacilityTestModel(year, "dairy-farm");
        m->latitude = 47.61f;
        return m;
    }

    // Every fixture file onto the drive and a fresh facility state.
    void WriteAll() {
        for (const auto& [path, text] : files) drive.Write(path, text);
        Fresh();
    }
    void Fresh() {
        vesk::facilityState = vesk::FacilityState{};
        vesk::facilityTotals = vesk::FacilityTotals{};
        drive.messages().Clear();
    }

    void LivestockYear(int year = 1) {
        auto m = NewModel(year);
        vesk::FacilityWorkingValues working;
        m->SimulateLivestockYear(year, 0, report, kClimate, working, 0.0f, 0, 0, m->layerCount, kBatchFolder, 1,
                                 kRecordFolder, 0);
    }

    void ChainYear(int year = 1) {
        auto m = NewModel(year);
        vesk::FacilityWorkingValues working;
        m->SimulateManureChainYear(year, 0, kClimate, working, 0.0f, 0, 0, report, kBatchFolder, 1, kRecordFolder,
                                   0);
    }

    // Runs the example's livestock and chain year 1 and keeps the files they
    // leave for the next reader: the feedlot output and the carry-over file.
    // The example's barn sends its manure only to the lagoon and the field;
    // here the floor shares it with a compost heap and the gutter with a
    // digester, and the heap has removal events and extra litter, so that
    // every facility runs on what the damaged files give it.
    void KeepExampleOutputs() {
        std::string& house = files[In(kInter, "ManureHouse_1_1.txt")];
        const std::string liquid = "0.000000 1.000000 0.000000 0.000000 0.000000";
        const std::string solid = "0.000000 0.000000 0.000000 1.000000 0.000000";
        ASSERT_NE(house.find(liquid), std::string::npos);
        ASSERT_NE(house.find(solid), std::string::npos);
        house.replace(house.find(liquid), liquid.size(), "0.000000 0.700000 0.300000 0.000000 0.000000");
        house.replace(house.find(solid), solid.size(), "0.500000 0.000000 0.000000 0.500000 0.000000");
        files[In(kInputs, "ManureCompost.txt")] =
            "0.500000  1  2  10.000000  25.000000\n3 15 0.500000 0.200000 0.300000\n10 1 0.500000 0.200000 "
            "0.300000\n";
        WriteAll();
        LivestockYear();
        ChainYear();
        for (const std::string& kept : {In(kInter, "Day_FeedlotOutput_yr1_lot1.txt"), In(kInputs, "ManureIni-2")}) {
            files[kept] = drive.Read(kept);
            ASSERT_FALSE(files[kept].empty()) << kept;
        }
    }

    // Feeds every mutation of the valid `path` to `run`; `alsoAllowed` lists
    // the fixed texts with which the reader or the model may end the run
    // without naming the file (a day line out of step, a lagoon overflowing).
    void Fuzz(const std::string& path, const std::function<void()>& run, const Selection& selection = {},
              const std::vector<std::string>& alsoAllowed = {}) {
        const auto found = files.find(path);
        ASSERT_NE(found, files.end()) << "no valid fixture for " << path;
        const std::string valid = found->second;

        // The valid file itself must go through.
        WriteAll();
        try {
            run();
        } catch (const ExitRequested&) {
            FAIL() << path << ": the valid fixture is refused: " << LastMessage();
        }

        std::vector<std::string> failures;
        int cases = 0;
        for (const Mutation& mutation : Mutations(valid, selection)) {
            Fresh();
            drive.Write(path, mutation.text);
            ++cases;
            try {
                run();
            } catch (const ExitRequested& exit) {
                const std::string message = LastMessage();
                const bool named = ContainsNoCase(message, path) || message.rfind("Cannot open ", 0) == 0 ||
                                   std::any_of(alsoAllowed.begin(), alsoAllowed.end(), [&](const std::string& text) {
                                       return !text.empty() && message.find(text) != std::string::npos;
                                   });
                if (!named) failures.push_back(mutation.name + ": ended without naming the file: '" + message + "'");
                if (exit.status == 0) failures.push_back(mutation.name + ": ended with status 0");
            } catch (const std::exception& e) {
                failures.push_back(mutation.name + ": threw " + e.what());
            }
            drive.Write(path, valid);
        }
        EXPECT_GT(cases, 10);
        std::string list;
        for (const std::string& f : failures) list += "\n  " + f;
        EXPECT_TRUE(failures.empty()) << path << ": " << failures.size() << " of " << cases << " damaged copies"
                                      << list;
    }

    std::string LastMessage() {
        const auto& messages = drive.messages().Messages();
        return messages.empty() ? std::string() : messages.back().text;
    }

    TestDrive drive;
    std::map<std::string, std::string> files;
    std::FILE* report = nullptr;
};

// The floor model ends the run on a floor type it does not know.
constexpr const char* kFloorTypeError = "Error for defining floor type";

// The lagoon model ends the run when more goes in than the lagoon holds: a
// huge delivery or capacity in a file is read and ends the run this way.
constexpr const char* kOverflow = "Lagoon is overflowed!";

// A day file of 365 lines under its header lines.
std::string DayFile(const std::string& header, const std::function<std::string(int)>& line) {
    std::string text = header;
    for (int d = 1; d <= 365; ++d) text += line(d) + "\n";
    return text;
}

// ---------------------------------------------------------------------------
// Livestock year: the feedlot count, the feedlot description, the daily
// climate and the four kinds of daily animal and indoor climate files.

TEST_F(ManureReaderFuzz, FeedlotCountFile) {
    const std::string path = "\\ManureVESK\\RESULT\\INPUTS\\TotalFeedLots_1";
    Fuzz(path, [&] { LivestockYear(); });
    KeepExampleOutputs();
    Fuzz(path, [&] { ChainYear(); });
}

TEST_F(ManureReaderFuzz, FeedlotDescription) {
    Fuzz(In(kInter, "ManureHouse_1_1.txt"), [&] { LivestockYear(); }, {}, {kFloorTypeError});
}

TEST_F(ManureReaderFuzz, LivestockYearClimate) { Fuzz(kClimate, [&] { LivestockYear(); }, {10}); }

TEST_F(ManureReaderFuzz, DailyAnimalDataFiles) {
    const std::string description = In(kInter, "ManureHouse_1_1.txt");
    const std::string house = files[description];
    const std::string afterSource = house.substr(house.find("600.000000"));
    struct Source {
        const char* name;
        std::string sourceLines;  // the description's lines before the floor line
        std::string path;
        std::string valid;
        const char* dayError;    // the fixed text for a day line out of step
        const char* valueError;  // the fixed text for an impossible day of excreta, if any
    };
    const std::string herd = "C:\\farm\\herd.txt";
    const std::string excretion = "C:\\farm\\excretion.txt";
    const std::string sow = "\\ManureVESK\\RESULT\\sow_output.csv";
    const Source sources[] = {
        {"herd", "1\n" + herd + "\n", herd,
         DayFile("Daily herd\nDay Date Type Heads Feed CP P\n",
                 [](int d) { return std::to_string(d) + " 1/" + std::to_string(d) + " 1 50 22 17 0.4"; }),
         "in daily barn file", ""},
        {"excretion", "2\n" + excretion + "\n", excretion,
         DayFile("Daily excretion\nDay DM FecalN UrineN P Water Type\n",
                 [](int d) { return std::to_string(d) + " 300 8 10 1.5 2000 1"; }),
         "in daily excretion file", "Too much N in urine against feces"},
        {"swine", "3\n5\n", sow,
         DayFile("Day,UrineC,UrineN,FecesC,FecesN,Water,CH4\n",
                 [](int d) { return std::to_string(d) + ",2.0,3.0,20.0,2.5,90.0,0.4"; }),
         "Error in nutrition model output file", ""},
    };
    for (const Source& s : sources) {
        SCOPED_TRACE(s.name);
        files[description] = s.sourceLines + afterSource;
        files[s.path] = s.valid;
        Fuzz(s.path, [&] { LivestockYear(); }, {25}, {s.dayError, s.valueError});
        files.erase(s.path);
    }

    // The indoor climate file of a house with ventilation -1.
    const std::string indoor = "C:\\farm\\indoor.txt";
    std::string withIndoor = house;
    withIndoor.replace(withIndoor.find("0  0.000000  None"), 17, "-1  0.000000  " + indoor);
    files[description] = withIndoor;
    files[indoor] = DayFile("Indoor climate\nDay T RH Vent\n",
                            [](int d) { return std::to_string(d) + " 18.5 65 1.2"; });
    Fuzz(indoor, [&] { LivestockYear(); }, {20}, {"Error in indoor climate file"});
}

// ---------------------------------------------------------------------------
// Manure chain year: the feedlot output file, the climate, the four facility
// parameter files and the carry-over file.

TEST_F(ManureReaderFuzz, FeedlotOutputFile) {
    KeepExampleOutputs();
    // Token 0 is the day number, then entry e of vector k is token 1 + 22 k + e - 1.
    // The compost vector's first litter C, ammonium, pH and water; the first
    // litter C and the water of the lagoon and digester vectors; the field
    // vector's first entry; the label of day 2.
    Selection selection{1};
    const std::pair<std::size_t, std::size_t> entries[] = {{0, 1}, {0, 8}, {0, 18}, {0, 19}, {1, 1},
                                                           {1, 19}, {2, 1}, {2, 19}, {3, 1}};
    for (const auto& [k, e] : entries) selection.extra.push_back(1 + 22 * k + e - 1);
    selection.extra.push_back(89);
    Fuzz(In(kInter, "Day_FeedlotOutput_yr1_lot1.txt"), [&] { ChainYear(); }, selection,
         {"1: Feedlot output data error on day", kOverflow});
}

TEST_F(ManureReaderFuzz, ChainYearClimate) {
    KeepExampleOutputs();
    // The day number, mean temperature (the lagoon's start), rain and wind.
    Fuzz(kClimate, [&] { ChainYear(); }, {1, {1, 4, 7}}, {"Climate data error on day", kOverflow});
}

TEST_F(ManureReaderFuzz, FacilityParameterFiles) {
    KeepExampleOutputs();
    for (const char* name : {"ManureCompost.txt", "ManureLagoon.txt", "ManureDigester.txt", "ManureField.txt"}) {
        SCOPED_TRACE(name);
        // The first line and the first event line; later event lines go the same way.
        Fuzz(In(kInputs, name), [&] { ChainYear(); }, {10}, {kOverflow});
    }
}

TEST_F(ManureReaderFuzz, FacilityCarryOverFile) {
    KeepExampleOutputs();
    files["\\ManureVESK\\RESULT\\INPUTS\\TotalFeedLots_2"] = "1\n";
    files[In(kInter, "Day_FeedlotOutput_yr2_lot1.txt")] = files[In(kInter, "Day_FeedlotOutput_yr1_lot1.txt")];
    // The labels, the first litter, the ammonium and the last P pool of both
    // lines, all of the water and ages lines.
    Selection selection{1};
    for (std::size_t line = 0; line < 2; ++line) {
        for (std::size_t token : {0u, 1u, 11u, 21u}) selection.extra.push_back(22 * line + token);
    }
    for (std::size_t token = 44; token < 50; ++token) selection.extra.push_back(token);
    Fuzz(In(kInputs, "ManureIni-2"), [&] { ChainYear(2); }, selection, {kOverflow});
}

// Values the readers take as numbers but from which no whole day can be
// counted: a period or retention time too long for an int, an age that would
// overflow when it counts on, "nan". Refused naming the file, or read when
// the model can count with them.
TEST_F(ManureReaderFuzz, ValuesNoDayCountCanHoldAreRefusedNamingTheFile) {
    KeepExampleOutputs();
    files["\\ManureVESK\\RESULT\\INPUTS\\TotalFeedLots_2"] = "1\n";
    files[In(kInter, "Day_FeedlotOutput_yr2_lot1.txt")] = files[In(kInter, "Day_FeedlotOutput_yr1_lot1.txt")];
    const std::string house = In(kInter, "ManureHouse_1_1.txt");
    const std::string digester = In(kInputs, "ManureDigester.txt");
    const std::string ini = In(kInputs, "ManureIni-2");
    const std::string ages = files[ini].substr(files[ini].find("Ages "));
    struct Case {
        std::string path, from, to;
        bool refused;
        std::function<void()> run;
    };
    const Case cases[] = {
        {house, "\n7.000000\n", "\nnan\n", true, [&] { LivestockYear(); }},  // the removal period
        {digester, "20.000000", "1e40", true, [&] { ChainYear(); }},
        {digester, "20.000000", "3e9", true, [&] { ChainYear(); }},
        {digester, "20.000000", "1e9", false, [&] { ChainYear(); }},
        {ini, ages, "Ages 2147483647 0\n", true, [&] { ChainYear(2); }},
        {ini, ages, "Ages 0 2147483647\n", true, [&] { ChainYear(2); }},
        {ini, ages, "Ages -1 0\n", true, [&] { ChainYear(2); }},
        {ini, ages, "Ages 2147483282 2147483282\n", false, [&] { ChainYear(2); }},  // INT_MAX - 365
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + ": " + c.to);
        WriteAll();
        std::string text = files[c.path];
        ASSERT_NE(text.find(c.from), std::string::npos);
        text.replace(text.find(c.from), c.from.size(), c.to);
        drive.Write(c.path, text);
        bool ended = false;
        try {
            c.run();
        } catch (const ExitRequested&) {
            ended = true;
        }
        EXPECT_EQ(ended, c.refused) << LastMessage();
        if (c.refused) {
            EXPECT_TRUE(ContainsNoCase(LastMessage(), c.path)) << LastMessage();
        }
    }
}

// A removal period longer than the year, however long, removes nothing in
// it: the feedlot output holds no manure on any day.
TEST_F(ManureReaderFuzz, RemovalPeriodsBeyondTheYearNeverComeRound) {
    const std::string house = In(kInter, "ManureHouse_1_1.txt");
    for (const char* period : {"7.000000", "1000", "1e40", "-1e40", "-100000"}) {
        SCOPED_TRACE(period);
        WriteAll();
        std::string text = files[house];
        const std::string removal = "\n7.000000\n";  // the removal period's line
        ASSERT_NE(text.find(removal), std::string::npos);
        text.replace(text.find(removal), removal.size(), "\n" + std::string(period) + "\n");
        drive.Write(house, text);
        if (std::string(period).find("e40") != std::string::npos) {
            // Beyond the range of a float: refused, naming the file.
            EXPECT_THROW(LivestockYear(), vesk::platform::ExitRequested);
            ASSERT_FALSE(drive.messages().Messages().empty());
            EXPECT_NE(drive.messages().Messages().back().text.find("ManureHouse_1_1.txt"), std::string::npos);
            continue;
        }
        LivestockYear();
        // Each day: its number, then four vectors of 22 values.
        std::istringstream output(drive.Read(In(kInter, "Day_FeedlotOutput_yr1_lot1.txt")));
        double removed = 0.0;
        int days = 0;
        for (int day; output >> day;) {
            ++days;
            for (int v = 0; v < 88 && output; ++v) {
                double value = 0.0;
                output >> value;
                removed += std::abs(value);
            }
        }
        EXPECT_EQ(days, 365);
        if (std::string(period) == "7.000000") {
            EXPECT_GT(removed, 0.0) << "a weekly removal moves manure";
        } else {
            EXPECT_EQ(removed, 0.0);
        }
    }
}

// ---------------------------------------------------------------------------
// Stand-alone compost and lagoon runs: the choice file, the two parameter
// files, the facility's weather (the example's, converted as the facility
// dialogs convert it) and the three daily files.

class ManureStandaloneFuzz : public ManureReaderFuzz {
protected:
    void SetUp() override {
        ManureReaderFuzz::SetUp();
        files[kChoice] = "3\n";
        files[kFacilityWeather] = files[kClimate];
        files[In(kInputs, vesk::kFacilityAnnualClimateName)] = files[In(kInputs, "seattle_2012.yr")];
        files[In(kInter, "FarmCompostPara")] = std::string("seattle_2012.day\n") + kCompostDaily + "\n1 47.61 0.5\n";
        files[In(kInter, "FarmLagoonPara")] =
            std::string("seattle_2012.day\n") + kLagoonClimate + "\n" + kLagoonDaily + "\n3 100.0 500.0 47.61\n";
        // Manure on day 1 and day 100, the heap emptied on day 200.
        files[kCompostDaily] = DayFile("Daily compost management\nDay Event x C N x Water NH4 pH\n", [](int d) {
            const char* values = d == 1 || d == 100 ? "1 0 100 5 0 200 1 7.5" : d == 200 ? "3 0 0 0 0 0 0 7" : "0 0 0 0 0 0 0 7";
            return std::to_string(d) + " " + values;
        });
        files[kLagoonClimate] =
            DayFile("Lagoon climate\nDay T Wind\n", [](int d) { return std::to_string(d) + " 12.5 1.5"; });
        files[kLagoonDaily] =
            DayFile("Daily lagoon management\nDay OM N DOC Urea NH4 NO3 Water pH Empty Extra\n", [](int d) {
                const char* values = d == 1 || d == 50 ? "100 10 2 1 3 0 1000 7.5 0 0.2"
                                     : d == 300      ? "0 0 0 0 0 0 0 7.5 1 0"
                                                     : "0 0 0 0 0 0 0 7.5 0 0";
                return std::to_string(d) + " " + values;
            });
    }

    void Compost() {
        auto m = std::make_unique<modelClass>();
        m->year = 1;
        m->RunFacilityDispatcher();
    }
    void Lagoon() {
        auto m = std::make_unique<modelClass>();
        m->year = 1;
        m->RunLagoonAlone();
    }

    static constexpr const char* kChoice = "\\ManureVESK\\RESULT\\Inter\\SoilNewIni";
    static constexpr const char* kCompostDaily = "\\ManureVESK\\RESULT\\INTER\\CompostDaily.txt";
    static constexpr const char* kLagoonClimate = "\\ManureVESK\\RESULT\\INTER\\LagoonClimate.txt";
    static constexpr const char* kLagoonDaily = "\\ManureVESK\\RESULT\\INTER\\LagoonDaily.txt";
    const std::string kFacilityWeather = In(kInputs, vesk::kFacilityDailyClimateName);
};

TEST_F(ManureStandaloneFuzz, FacilityChoiceFile) { Fuzz(kChoice, [&] { Compost(); }); }

TEST_F(ManureStandaloneFuzz, CompostRunFiles) {
    Fuzz(In(kInter, "FarmCompostPara"), [&] { Compost(); });
    Fuzz(kCompostDaily, [&] { Compost(); }, {40});
    Fuzz(kFacilityWeather, [&] { Compost(); }, {20});
}

TEST_F(ManureStandaloneFuzz, LagoonRunFiles) {
    Fuzz(In(kInter, "FarmLagoonPara"), [&] { Lagoon(); }, {}, {kOverflow});
    Fuzz(kLagoonClimate, [&] { Lagoon(); }, {20}, {kOverflow});
    Fuzz(kLagoonDaily, [&] { Lagoon(); }, {40}, {kOverflow});
    Fuzz(kFacilityWeather, [&] { Lagoon(); }, {20}, {kOverflow});
}

}  // namespace

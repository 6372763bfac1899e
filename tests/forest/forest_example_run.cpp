/*
 * Runs a forest example end to end inside the test process and gives tests helpers to edit its
 * inputs and read its output. RunExampleOn builds a scratch drive from the example's drive folder
 * plus the library's lib_forest text files, and points the platform's drive root at it. It then
 * lets an optional edit change the inputs, records every message box instead of showing it, and
 * runs one fresh CForestModel per year listed in the site file. The override stays set for the
 * whole run and is cleared only at the end. SharedForestRun caches one run per example.
 */
#include "forest_example_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "forest_files.h"
#include "forest_input.h"
#include "vesk/platform/locale.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace fs = std::filesystem;

namespace vesk::forest::e2e {
namespace {

// Binary mode keeps line endings as written; a file that cannot be opened yields an empty string.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A scratch drive per example under one temporary folder of this test
// process, removed when the process ends.
fs::path FreshDrive(const std::string& example) {
    // The root carries the process id so that test programs running at the same time never share
    // folders; the static is built on the first call and its destructor deletes the whole tree at
    // exit, with errors ignored.
    struct Scratch {
        fs::path root = fs::temp_directory_path() / ("vesk-forest-e2e-" + std::to_string(::getpid()));
        ~Scratch() {
            std::error_code ignored;
            fs::remove_all(root, ignored);
        }
    };
    static Scratch scratch;
    const fs::path drive = scratch.root / example;
    // Removing first means a tag reused within a process starts from an empty drive rather than
    // from the last run's records.
    fs::remove_all(drive);
    fs::create_directories(drive);
    return drive;
}

// Appends each message as CaptionedText and returns DefaultAnswer for its buttons, so the run goes
// on without anyone answering.
class RecordingHost : public platform::MessageHost {
public:
    explicit RecordingHost(std::vector<std::string>& messages) : messages_(messages) {}
    int Show(std::string_view text, std::string_view caption, int buttons) override {
        messages_.push_back(platform::CaptionedText(caption, text));
        return platform::DefaultAnswer(buttons);
    }

private:
    // Refers to the run's messages vector, which is owned by the returned run and outlives this
    // host, a local of RunExampleOn.
    std::vector<std::string>& messages_;
};

std::unique_ptr<ForestExampleRun> RunExampleOn(const std::string& example, const std::string& tag,
                                               const std::function<void(const fs::path&)>& edit) {
    auto run = std::make_unique<ForestExampleRun>();
    run->example = example;
    run->drive = FreshDrive(tag);
    const fs::path source = fs::path(VESK_SOURCE_DIR) / "data" / "examples" / example / "drive";
    fs::copy(source, run->drive, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(run->drive / "DATA" / "lib_forest");
    // Only the .txt files of the library are laid into DATA/lib_forest; other files there are left
    // out.
    for (const auto& entry : fs::directory_iterator(fs::path(VESK_SOURCE_DIR) / "data" / "Library" / "lib_forest")) {
        if (entry.path().extension() == ".txt") {
            fs::copy_file(entry.path(), run->drive / "DATA" / "lib_forest" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        }
    }

    // The drive root is overridden before the edit, so edits that call InputPath, as
    // MakeRainforest does, write into this scratch drive.
    platform::UseCNumericLocale();
    platform::SetDriveRootOverride(run->drive);
    if (edit) edit(run->drive / "DATA" / "INPUTS");
    RecordingHost host(run->messages);
    platform::ScopedMessageHost scoped(&host);
    // These paths are drive-relative, so they resolve under the override set above.
    for (const char* folder : {"\\DATA\\INPUTS", "\\DATA\\RECORD", "\\DATA\\INPUTS\\SAVE"}) {
        platform::MakeDirectories(folder);
    }
    // As a site run starts: not drained, no rain carried in.
    ReplaceFile(InputPath("drain"), Format("%f", 999.9));
    CForestModel::rainCarryHours = 0.0f;
    CForestModel::rainCarryPending = false;
    int years = 0;
    {
        // The inner scope closes the site reader before any year runs.
        InputReader site(InputPath("site"), "Can not find file %s");
        char name[kNameSize];
        site.Word(name, sizeof name, "the site name");
        years = site.Int("the number of simulated years");
    }
    // Each year gets a new model with its year set before RunYear; the models are kept so tests
    // can read each year's sums afterwards.
    for (int y = 1; y <= years; ++y) {
        auto model = std::make_unique<CForestModel>();
        model->year = y;
        model->RunYear(nullptr, "0", 2);
        run->years.push_back(std::move(model));
    }
    // Cleared so later code in the process is no longer pointed at this run's drive.
    platform::SetDriveRootOverride(std::nullopt);
    return run;
}

std::unique_ptr<ForestExampleRun> RunExample(const std::string& example) { return RunExampleOn(example, example, {}); }

std::vector<std::string> ReadLines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Writes '\n' endings in binary and truncates any earlier contents.
void WriteLines(const fs::path& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& line : lines) out << line << '\n';
}

// The first word of a line replaced.
std::string WithFirstWord(const std::string& line, const std::string& word) {
    // Example: "  7 Swamp 40" with "11" gives "11 Swamp 40"; leading blanks are dropped, and a
    // blank line becomes just the word.
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return word;
    const auto end = line.find_first_of(" \t", start);
    return word + (end == std::string::npos ? std::string() : line.substr(end));
}

}  // namespace

std::unique_ptr<ForestExampleRun> RunEditedExample(const std::string& example, const std::string& tag,
                                                   const std::function<void(const fs::path&)>& edit) {
    return RunExampleOn(example, tag, edit);
}

void RepeatWeather(const fs::path& inputs, int years) {
    auto site = ReadLines(inputs / "site");
    ASSERT_GE(site.size(), 2u);
    // The second line of site holds the year count, written right-aligned in five columns.
    site[1] = Format("%5d", years);
    WriteLines(inputs / "site", site);
    // k cycles 1 to 4: year 5 copies clim_1, year 8 clim_4, year 9 clim_1 again.
    for (int y = 5; y <= years; ++y) {
        const int k = (y - 1) % 4 + 1;
        for (const char* kind : {"day", "yr"}) {
            fs::copy_file(inputs / Format("clim_%d.%s", k, kind), inputs / Format("clim_%d.%s", y, kind),
                          fs::copy_options::overwrite_existing);
        }
    }
}

void MakeRainforest(const fs::path& inputs) {
    auto fore = ReadLines(inputs / "Fore-1");
    ASSERT_FALSE(fore.empty());
    // The first line: code, name, age; the code and name are replaced.
    const auto code = fore[0].find_first_not_of(" \t");
    const auto afterCode = fore[0].find_first_of(" \t", code);
    const auto name = fore[0].find_first_not_of(" \t", afterCode);
    const auto afterName = fore[0].find_first_of(" \t", name);
    ASSERT_NE(afterName, std::string::npos);
    // Example: "3  Conifer  40" becomes "11  Rainforest  40"; the assert before it stops the edit
    // if the name is not followed by blanks.
    fore[0] = "11  Rainforest" + fore[0].substr(afterName);
    WriteLines(inputs / "Fore-1", fore);
    if (fs::exists(inputs / "WetForest")) {
        auto wet = ReadLines(inputs / "WetForest");
        wet[0] = WithFirstWord(wet[0], "11");
        WriteLines(inputs / "WetForest", wet);
    }
    namespace in = vesk::forest::inputs;
    ReplaceFile(InputPath("tree-11"), in::TreeFileText(in::PhysiologyOf(in::ReadSpeciesFile(11))));
}

std::string ForestExampleRun::Record(const std::string& name) const {
    return ReadFile(drive / "DATA" / "RECORD" / name);
}

std::vector<fs::path> ForestExampleRun::Files() const {
    std::vector<fs::path> files;
    // Walks the whole drive, so copied inputs and library files are listed along with records.
    for (const auto& entry : fs::recursive_directory_iterator(drive)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    return files;
}

const ForestExampleRun& SharedForestRun(const std::string& example) {
    // Keyed by example name; the reference returned stays valid because map nodes and the owned
    // runs never move.
    static std::map<std::string, std::unique_ptr<ForestExampleRun>> runs;
    auto& run = runs[example];
    if (!run) run = RunExample(example);
    return *run;
}

// A word counts only if strtod consumes all of it: "  1  3.2 Leaf 4" gives 1, 3.2, 4, while "5kg"
// is skipped.
std::vector<double> Numbers(const std::string& line) {
    std::vector<double> numbers;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        char* end = nullptr;
        const double value = std::strtod(word.c_str(), &end);
        if (end != word.c_str() && *end == '\0') numbers.push_back(value);
    }
    return numbers;
}

// The prefix test is rfind at 0. The result is empty when no line matches, and short when the text
// ends first. With count at or below zero the size check never hits, so every line from the match
// on is returned.
std::vector<std::string> LinesFrom(const std::string& text, const std::string& start, int count) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        if (!found && line.rfind(start, 0) == 0) found = true;
        if (found) {
            lines.push_back(line);
            if (static_cast<int>(lines.size()) == count) break;
        }
    }
    return lines;
}

}  // namespace vesk::forest::e2e

/*
 * Makes throwaway copies of example drives, runs the engine on them the way the headless host
 * does, and reads back the text tables the runs write. Each run gets a new temporary drive from a
 * set kept for the whole program and removed only at exit. If a layer is registered under the
 * example's name, the layer builds the drive; otherwise the example's drive folder is copied.
 * RunOnDrive points path lookups at the drive, records messages, turns a fatal exit into
 * exitStatus, and then clears the override. A continuation first runs the early years through
 * Model_link, then runs ModelLink again and skips the field-years already done.
 */
#include "example_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "entry_points.h"
#include "model_class.h"
#include "veskgo.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"

namespace fs = std::filesystem;

namespace vesk::e2e {

namespace {

// Scratch drives are removed when the test program ends, not when a run
// returns: the shared runs are read by every test of the program.
class ScratchDrives {
public:
    // Errors are ignored, so one drive that cannot be removed neither stops the others nor throws
    // from the destructor.
    ~ScratchDrives() {
        std::error_code ignored;
        for (const fs::path& drive : drives_) fs::remove_all(drive, ignored);
    }
    fs::path Make() {
        // mkdtemp replaces XXXXXX inside the string's own buffer and makes an empty folder with a
        // unique name.
        std::string pattern = (fs::temp_directory_path() / "vesk-e2e-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch drive");
        // Every drive made is kept for removal at exit, including drives whose later run fails.
        drives_.emplace_back(pattern);
        return drives_.back();
    }

private:
    std::vector<fs::path> drives_;
};

// As a function-local static, the set is built on first use and destroyed when the program ends.
ScratchDrives& Drives() {
    static ScratchDrives drives;
    return drives;
}

fs::path ExampleDrive(const std::string& name) {
    return fs::path(VESK_SOURCE_DIR) / "data" / "examples" / name / "drive";
}

// The simulated years of a site file: its second word.
int SiteYears(const fs::path& drive) {
    platform::SetDriveRootOverride(drive);
    std::ifstream site(platform::ResolvePath("\\ManureVESK\\Result\\INPUTS\\Site"));
    std::string siteName;
    int years = 0;
    // The first word is read into siteName and then ignored; if the file is missing or the second
    // word is not a number, years stays 0.
    site >> siteName >> years;
    return years;
}

// Runs `body` against `drive` with messages recorded and a fatal exit
// turned into a recorded status, as the headless host would see them.
template <class Body>
void RunOnDrive(ExampleRun& run, Body&& body) {
    platform::HeadlessMessageSink sink;
    sink.SetEcho(false);
    platform::ScopedMessageHost host(&sink);
    // A fatal exit throws ExitRequested instead of ending the test process.
    platform::ScopedExitHandler exitHandler(platform::ThrowingExitHandler);
    platform::SetDriveRootOverride(run.drive);
    try {
        body();
    } catch (const platform::ExitRequested& e) {
        // A fatal exit with status 0 still counts as a failure, so it is stored as 1; a status of
        // 3 stays 3.
        run.exitStatus = e.status == 0 ? 1 : e.status;
    }
    // The override is cleared so that path lookups made outside a run use the default root again.
    platform::SetDriveRootOverride(std::nullopt);
    // Messages are appended, so when a layer prepares the drive and the run follows, the run holds
    // the messages of both steps in order.
    for (const platform::RecordedMessage& m : sink.Messages()) run.messages.push_back(platform::CaptionedText(m.caption, m.text));
}

// The arguments the headless host passes for a site run.
void CallModelLink(int years) {
    // Only the year count changes between calls; every other argument is fixed.
    RunControl control{nullptr, nullptr, 0, -1};
    char fluxFileNames[150] = "";
    Model_link(&control, 0, "0", 0, 0, years, "None", "None", "None", 0.0f, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, "None", 0,
               0, 0, "0", 1, 1, 0, fluxFileNames, "0", 4, "NULL");
}

std::map<std::string, DriveLayer>& Layers() {
    static std::map<std::string, DriveLayer> layers;
    return layers;
}

ExampleRun PrepareDrive(const std::string& name) {
    ExampleRun run;
    run.drive = Drives().Make();
    // A registered layer takes the place of the copy, and it runs inside RunOnDrive so that its
    // messages and fatal exits are recorded.
    const auto layer = Layers().find(name);
    if (layer == Layers().end()) {
        fs::copy(ExampleDrive(name), run.drive, fs::copy_options::recursive);
        return run;
    }
    RunOnDrive(run, [&] {
        // A layer that returns false marks the run failed with status 1 before any model call.
        if (!layer->second(run.drive)) run.exitStatus = 1;
    });
    return run;
}

}  // namespace

// The override is set only for this lookup, so the system path resolves inside this run's drive.
fs::path ExampleRun::File(std::string_view systemPath) const {
    platform::SetDriveRootOverride(drive);
    fs::path path = platform::ResolvePath(systemPath);
    platform::SetDriveRootOverride(std::nullopt);
    return path;
}

fs::path ExampleRun::Site() const { return File("\\ManureVESK\\RESULT\\RECORD\\Site"); }

fs::path ExampleRun::Field(int n) const {
    return File("\\ManureVESK\\RESULT\\RECORD\\Site\\FarmField_" + std::to_string(n));
}

bool RegisterExample(const std::string& name, DriveLayer lay) {
    // If the name is already registered, the first layer is kept and the call returns false.
    return Layers().emplace(name, std::move(lay)).second;
}

// edit runs after the drive is ready and before the model. With years 0 and a site file "X 4", the
// run lasts 4 years.
ExampleRun RunExample(const std::string& name, const DriveEdit& edit, int years) {
    ExampleRun run = PrepareDrive(name);
    if (run.exitStatus != 0) return run;
    if (edit) edit(run.drive);
    if (years == 0) years = SiteYears(run.drive);
    RunOnDrive(run, [&] { CallModelLink(years); });
    return run;
}

const ExampleRun& SharedExampleRun(const std::string& name) {
    static std::map<std::string, std::unique_ptr<ExampleRun>> runs;
    std::unique_ptr<ExampleRun>& run = runs[name];
    // Each name runs once per program, failed runs included. The unique_ptr keeps every returned
    // reference valid as the map grows.
    if (!run) run = std::make_unique<ExampleRun>(RunExample(name));
    return *run;
}

// body runs with messages and fatal exits recorded, and nothing calls Model_link except body
// itself.
ExampleRun RunOnExampleDrive(const std::string& name, const std::function<void()>& body) {
    ExampleRun run = PrepareDrive(name);
    if (run.exitStatus != 0) return run;
    RunOnDrive(run, body);
    return run;
}

void RunOnExistingDrive(ExampleRun& run, const std::function<void()>& body) { RunOnDrive(run, body); }

// No state is reset between the first call and the continuation here, so the farm model keeps
// whatever the first call left.
ExampleRun RunExampleContinued(const std::string& name, int firstYears, int totalYears) {
    ExampleRun run = PrepareDrive(name);
    if (run.exitStatus != 0) return run;
    RunOnDrive(run, [&] { CallModelLink(firstYears); });
    if (run.exitStatus == 0) ContinueExample(run, firstYears, totalYears);
    return run;
}

void ContinueExample(ExampleRun& run, int firstYears, int totalYears) {
    // Model_link's own loop with the years already run skipped, so each
    // later year starts from the files alone.
    RunOnDrive(run, [&] {
        RunControl control{nullptr, nullptr, 0, -1};
        char fluxFileNames[150] = "";
        ModelLinkArgs args;
        args.runControl = &control;
        args.yearCount = totalYears;
        args.quiet = 1;
        args.fluxFileNames = fluxFileNames;
        ModelLink(args, [&](modelClass& model, const ModelLinkArgs& a, int pass, int field) {
            // With firstYears 2 and totalYears 4, field-years whose model.year is 2 or less return
            // 0 without running, and years 3 and 4 run.
            return model.year <= firstYears ? 0 : RunFieldYear(model, a, pass, field);
        });
    });
}

const std::vector<BudgetExample>& BudgetExamples() {
    // Built once on the first call and shared by reference after that.
    static const std::vector<BudgetExample> examples = {
        {"seattle-corn", 4},
        {"dairy-farm", 2},
        {"newyork-maize-soybean", 4, false},  // soybean in years 2 and 4
        {"seattle-corn/site", 4},  // layout 5, as its record names
        {"seattle-corn/site-layout-0", 4},
        {"seattle-corn/site-layout-1", 4},
        {"seattle-corn/site-layout-2", 4},
        {"seattle-corn/site-layout-3", 4},
        {"seattle-corn/site-layout-4", 4},
        {"seattle-corn/site-layout-6", 4},
        {"seattle-corn/site-layout-7", 4},
        {"seattle-corn/vsk", 4},  // the examples' labelled site files, opened and written
        {"dairy-farm/vsk", 2},
        // Grid cells of a regional run (regional_cell_run_test.cpp).
        {"regional-cell/seattle", 1},
        {"regional-cell/tillage-0", 1},
        {"regional-cell/tillage-1", 1},
        {"regional-cell/tillage-2", 1},
        {"regional-cell/tillage-3", 1},
        {"regional-cell/fertilizer-1", 1},
        {"regional-cell/fertilizer-2", 1},
        {"regional-cell/fertilizer-3", 1},
        {"regional-cell/fertilizer-4", 1},
        {"regional-cell/fertilizer-5", 1},
        {"regional-cell/fertilizer-6", 1},
        {"regional-cell/fertilizer-7", 1},
        {"regional-cell/flooding-0", 1},
        {"regional-cell/flooding-1", 1},
        {"regional-cell/flooding-2", 1},
        {"regional-cell/flooding-3", 1},
        {"regional-cell/farm", 1},
    };
    return examples;
}

std::string ReadText(const fs::path& file) {
    // Binary mode keeps carriage returns for ReadLines to strip. A file that cannot be opened
    // throws instead of giving empty text.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> ReadLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(file));
    for (std::string line; std::getline(in, line);) {
        // One trailing carriage return is removed, so a file with CRLF endings reads the same as
        // one with LF endings.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> SplitCells(const std::string& line, char separator) {
    std::vector<std::string> cells;
    std::istringstream in(line);
    // With separator ',', "a,b," gives two cells, ",a" gives an empty first cell, and an empty
    // line gives none.
    for (std::string cell; std::getline(in, cell, separator);) cells.push_back(cell);
    return cells;
}

namespace {
// A cell counts only if strtod reads something and only spaces follow it: " 12 " gives 12, while
// "12x" and "" fail.
bool ParseNumber(const std::string& cell, double& value) {
    const char* begin = cell.c_str();
    char* end = nullptr;
    value = std::strtod(begin, &end);
    if (end == begin) return false;
    while (*end != '\0' && std::isspace(static_cast<unsigned char>(*end))) ++end;
    return *end == '\0';
}
}  // namespace

std::vector<std::vector<double>> NumberRows(const fs::path& table) {
    std::vector<std::vector<double>> rows;
    for (const std::string& line : ReadLines(table)) {
        const std::vector<std::string> cells = SplitCells(line);
        if (cells.empty()) continue;
        const std::string& first = cells[0];
        const auto digit = first.find_first_not_of(' ');
        // A row is kept only if its first cell holds digits and spaces with at least one digit, so
        // " 3" stays while "Day", "-1" or "3.5" is skipped.
        if (digit == std::string::npos || first.find_first_not_of(" 0123456789") != std::string::npos) continue;
        std::vector<double> row;
        for (const std::string& cell : cells) {
            double value = 0.0;
            // Cells that do not parse become NaN, so each value stays at its header's position.
            row.push_back(ParseNumber(cell, value) ? value : std::nan(""));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<double> YearlyFigure(const ExampleRun& run, const std::string& column) {
    const fs::path table = run.Field() / "Multi_year_summary.csv";
    // The column names are on the third line; at() throws if the table has fewer lines.
    const std::vector<std::string> names = SplitCells(ReadLines(table).at(2));
    std::size_t at = 0;
    while (at < names.size() && names[at].substr(0, names[at].find_last_not_of(' ') + 1) != column) ++at;
    // A missing column records a test failure, but the function still returns one figure per
    // numeric row.
    EXPECT_LT(at, names.size()) << "no column " << column;
    std::vector<double> figures;
    for (const std::vector<double>& row : NumberRows(table)) figures.push_back(at < row.size() ? row[at] : NAN);
    return figures;
}

std::vector<double> NumbersAfter(const fs::path& report, std::string_view label) {
    for (const std::string& line : ReadLines(report)) {
        const auto start = line.find_first_not_of(" \t");
        // Only the first line that starts with label, after leading spaces and tabs, is read; if
        // no line matches, the result is empty.
        if (start == std::string::npos || line.compare(start, label.size(), label) != 0) continue;
        std::vector<double> numbers;
        const char* p = line.c_str() + start + label.size();
        while (*p != '\0') {
            char* end = nullptr;
            const double value = std::strtod(p, &end);
            // A number must begin at a digit, sign or point, so strtod's own skipping of spaces
            // and words such as "nan" is not used. For example, " 1.5 kg -2" gives 1.5 and -2.
            if (end != p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '+' || *p == '.')) {
                numbers.push_back(value);
                p = end;
            } else {
                ++p;
            }
        }
        return numbers;
    }
    return {};
}

bool HoldsNonFiniteNumber(const std::string& text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* token : {"nan", "inf"}) {
        // Every occurrence is checked, and each search starts one character past the previous
        // match.
        for (auto at = lower.find(token); at != std::string::npos; at = lower.find(token, at + 1)) {
            // A word such as "infiltration" or "financial" is not a number.
            const bool wordBefore = at > 0 && std::isalpha(static_cast<unsigned char>(lower[at - 1]));
            const std::size_t after = at + 3;
            const bool wordAfter = after < lower.size() && std::isalpha(static_cast<unsigned char>(lower[after])) &&
                                   lower.compare(after, 5, "inity") != 0;
            if (!wordBefore && !wordAfter) return true;
        }
    }
    return false;
}

}  // namespace vesk::e2e

#pragma once
// Whole runs of the bundled examples through the engine's C export, and
// readers for the result files they leave. Every check of the end-to-end
// suite works from those files alone, as a user of the engine would.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::e2e {

struct ExampleRun {
    std::filesystem::path drive;        // the scratch drive root the run used
    std::vector<std::string> messages;  // every message box shown, "caption: text"
    int exitStatus = 0;                 // non-zero when the run ended the process

    // A system path ("\\ManureVESK\\RESULT\\RECORD\\Site\\x") resolved under this run's drive.
    std::filesystem::path File(std::string_view systemPath) const;
    // RECORD\Site, where the farm-wide reports go.
    std::filesystem::path Site() const;
    // RECORD\Site\FarmField_n, where field n's daily files and annual reports go.
    std::filesystem::path Field(int n = 1) const;
};

// Lays data/examples/<name>/drive into a fresh drive, lets `edit` change its
// inputs, and runs the example through Model_link for `years` years (0: the
// count of the site file), as the headless host does. The drive lives until
// the test program ends.
using DriveEdit = std::function<void(const std::filesystem::path& drive)>;
ExampleRun RunExample(const std::string& name, const DriveEdit& edit = {}, int years = 0);

// An example whose drive is made by code rather than copied: `lay` fills the
// empty drive (with the drive root, a recording message host and a throwing
// exit handler in place) and returns false when it could not; the run then
// counts as ended with a message. Registered before the tests run (from a
// static initialiser), it serves RunExample and SharedExampleRun by name.
using DriveLayer = std::function<bool(const std::filesystem::path& drive)>;
bool RegisterExample(const std::string& name, DriveLayer lay);

// The unedited example, run once per test program and shared by its tests.
const ExampleRun& SharedExampleRun(const std::string& name);

// Prepares the drive of `name` as RunExample does and runs `body` on it
// (messages recorded, a fatal exit turned into the run's exit status) in
// place of the site run: for runs the engine makes in other modes.
ExampleRun RunOnExampleDrive(const std::string& name, const std::function<void()>& body);
// Runs `body` on an existing run's drive in the same way.
void RunOnExistingDrive(ExampleRun& run, const std::function<void()>& body);

// Runs `firstYears` years, then a second call that continues to `totalYears`
// starting at year firstYears + 1 from what the first call left on the drive.
ExampleRun RunExampleContinued(const std::string& name, int firstYears, int totalYears);
// The second call of a continuation: years firstYears + 1..totalYears on a
// drive an earlier run left, from its files alone.
void ContinueExample(ExampleRun& run, int firstYears, int totalYears);

// The runs the budget suites close, with their years: the bundled examples;
// the seattle-corn site as the desktop's site writer writes it from each of
// the eight climate layouts (registered by site_inputs_run_test.cpp); and
// both examples' labelled site files, opened and written
// (site_file_run_test.cpp); and grid cells of a regional run written by the
// cell writers and run as a site (regional_cell_run_test.cpp).
struct BudgetExample {
    const char* name;
    int years;
    bool fertilizedEveryYear = true;  // false: legume years without N
};
const std::vector<BudgetExample>& BudgetExamples();

// Reading results.
std::string ReadText(const std::filesystem::path& file);
std::vector<std::string> ReadLines(const std::filesystem::path& file);
std::vector<std::string> SplitCells(const std::string& line, char separator = ',');
// The rows of a comma table whose first cell is a whole number (the data
// rows: day or year rows), each cell parsed as a number (NaN where it is not one).
std::vector<std::vector<double>> NumberRows(const std::filesystem::path& table);
// One figure a year of field 1's multi-year summary table, by the name of
// its column (a test failure when the table has no such column).
std::vector<double> YearlyFigure(const ExampleRun& run, const std::string& column);
// The numbers on the first line of a text report that starts, after leading
// blanks, with `label`. Empty when no line does.
std::vector<double> NumbersAfter(const std::filesystem::path& report, std::string_view label);
// True when a text holds "nan" or "inf" as a number (any case, signed or not).
bool HoldsNonFiniteNumber(const std::string& text);

}  // namespace vesk::e2e

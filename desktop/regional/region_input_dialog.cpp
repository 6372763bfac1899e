/*
 * Collects the settings of a regional run, writes them to the files a run reads, and builds the
 * per-cell files. The user first chooses a region file or opens a saved .vrd file. Either path
 * derives the region, writes the pass name and fills the cell counts. Define-years writes
 * region_input, the year buttons open the per-year dialog, and Accept builds the cell files. OK is
 * refused until Accept succeeds in the same opening. All steps share ProgramRegionState(): the
 * chosen region, managementDefined, cellFilesBuilt and the stored simulation option. Every step
 * that rewrites run files first takes the drive hold through HoldDrive.
 */
#include "vesk/regional/region_input_dialog.h"

#include <optional>

#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/region_state.h"
#include "vesk/regional/region_year_dialog.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

using platform::MessageBox;
using platform::ui::DataExchange;
using platform::ui::Notification;

// Built once on first call: entry k-1 is the control id of the button for year k. The six ranges
// hold 20, 20, 10, 20, 5 and 25 ids, 100 in all, so k never runs past the array.
const std::array<int, 100>& YearButtonIds() {
    static const std::array<int, 100> ids = [] {
        std::array<int, 100> result{};
        std::size_t k = 0;
        // The ranges are not in numeric order, and their order is what matters: for example year
        // 21 gets 1210, not the 1189 a plain count would give.
        for (const auto& [first, last] : {std::pair{1169, 1188}, std::pair{1210, 1229}, std::pair{1230, 1239},
                                         std::pair{1190, 1209}, std::pair{1240, 1244}, std::pair{1247, 1271}}) {
            for (int id = first; id <= last; ++id) result[k++] = id;
        }
        return result;
    }();
    return ids;
}

namespace {

// Pairs of label and pattern separated by "|", ended by "||"; the first pair is the one shown
// first, so region tables open on all files while the two data-file dialogs below lead with .vrd.
constexpr const char* kOpenRegionFilter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
constexpr const char* kSaveFilter =
    "VESK regional input data file (*.vrd)|*.vrd|All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files "
    "(*.txt)|*.txt||";
constexpr const char* kOpenFilter =
    "VESK data file (*.vrd)|*.vrd|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// The message holds one %s that receives the path; a failed write ends the program rather than
// returning to the dialog.
void WriteOrExit(const char* path, const std::string& text, const char* message) {
    if (!WriteWhole(path, text)) platform::FatalExit(FormatText(message, path));
}

// A name that region_input and the .vrd file carry as one word.
bool IsOneWord(const std::string& text) {
    // An empty name fails too, and tab, CR and LF count as blanks like the space.
    return !text.empty() && text.find_first_of(" \t\r\n") == std::string::npos;
}

// The header of a regional input data file.
struct VrdHeader {
    std::string databaseName;
    std::string regionFile;
    std::string scenarioName;
    int databaseFormat = 0;
    // The -1 defaults match the lowest values Bounded accepts for these fields.
    int majorConcern = -1;
    int recordDaily = -1;
    int years = 0;
    int startYear = 0;
    int startCell = 1;
    int totalCells = 0;
    int cellsThisRun = 0;
    int simulationOption = -1;
    int droughtMode = 0;
    // One entry per block read, which may be more than years; all of them become year files.
    std::vector<RegionYearValues> yearBlocks;
};

int Bounded(siteinput::TokenReader& r, const char* what, int least, int most) {
    const int value = r.Int(what);
    if (value < least || value > most) r.Fail(FormatText("the %s %d is not one of %d to %d", what, value, least, most));
    return value;
}

// The three names stand on lines of their own, so an empty one is read as
// empty rather than taking the next line's value.
std::string NameLine(siteinput::TokenReader& r, const char* what) {
    std::string line = r.RestOfLine(what, 4096);
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    // A line of only blanks trims to the empty string, which the name checks in ParseVrd then
    // judge.
    line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    // Only blanks inside the name are left after trimming: "  farm db " becomes "farm db" and
    // fails.
    if (line.find_first_of(" \t") != std::string::npos) r.Fail(FormatText("the %s \"%s\" holds a blank", what, line.c_str()));
    return line;
}

VrdHeader ParseVrd(siteinput::TokenReader& r) {
    VrdHeader h;
    h.databaseName = NameLine(r, "database name (line 1)");
    h.regionFile = NameLine(r, "region file (line 2)");
    h.scenarioName = NameLine(r, "scenario name (line 3)");
    h.databaseFormat = Bounded(r, "database format (line 4)", 0, 1);
    h.majorConcern = Bounded(r, "major concern (line 5)", -1, 6);
    h.recordDaily = Bounded(r, "record-daily choice (line 5)", -1, 1);
    // Years, start year and the cell numbers are not range-read here; the checks below judge them
    // together.
    h.years = r.Int("simulated years (line 5)");
    h.startYear = r.Int("start year (line 5)");
    h.startCell = r.Int("start cell (line 6)");
    h.totalCells = r.Int("total cells (line 7)");
    h.cellsThisRun = r.Int("cells of this run (line 7)");
    h.simulationOption = Bounded(r, "simulation option (line 7)", -1, 3);
    h.droughtMode = Bounded(r, "drought mode (line 8)", 0, 1);
    const int blocks = r.Int("number of year blocks (line 9)");

    // What Region > Input and the run would refuse later, told now with the
    // line that holds it: the run reads region_input only after the dialog
    // wrote it, when no word says which file the value came from.
    for (const std::string& problem :
         {RegionNameProblem(h.databaseName, "the database name (line 1)", true),
          RegionNameProblem(h.scenarioName, "the scenario name (line 3)", false),
          RegionYearsProblem(h.years, "the simulated years (line 5)"),
          FluxPathProblem(h.databaseName, h.scenarioName)}) {
        if (!problem.empty()) r.Fail(problem);
    }
    // Zero and -1 are the values WriteRegionInput treats as an undefined start year.
    if (h.startYear == 0 || h.startYear == -1) r.Fail(FormatText("the start year (line 5) is %d", h.startYear));
    if (h.droughtMode == 1 && h.years < 2) {
        r.Fail("a drought scenario (line 8) simulates at least 2 years; line 5 asks for " + std::to_string(h.years));
    }
    if (h.totalCells < 1) r.Fail(FormatText("the total cells (line 7) are %d", h.totalCells));
    if (h.startCell < 1 || h.startCell > h.totalCells) {
        r.Fail(FormatText("the start cell %d (line 6) is not one of the %d cells of line 7", h.startCell, h.totalCells));
    }
    // More blocks than years is accepted: with 3 years and 5 blocks, five year files are written
    // on opening.
    if (blocks < h.years) {
        r.Fail(FormatText("the file holds %d year blocks (line 9) for %d simulated years", blocks, h.years));
    }
    // Every block is read before anything is written, so a damaged file
    // changes no year file.
    for (int y = 1; y <= blocks; ++y) {
        // The block's six lines, from the line of its first value.
        const std::size_t start = r.Position();
        // TryWord moves past the block's first value only to learn its line; with no word left,
        // the block is counted from the line after the one before it.
        const int first = r.TryWord() ? r.LineBefore(r.Position()) : r.LineBefore(start) + 1;
        // Back to the block's start, so ParseRegionYear reads it whole.
        r.Seek(start);
        try {
            h.yearBlocks.push_back(ParseRegionYear(r));
        } catch (const siteinput::FileFormatError& error) {
            r.Fail(FormatText("year block %d (lines %d to %d): %s", y, first, first + 5, error.detail().c_str()));
        }
    }
    return h;
}

}  // namespace

// Only lays out the controls and binds their handlers; no file is read or written until
// OnInitDialog.
RegionInputDialog::RegionInputDialog() : Dialog(kTemplate, "Regional Input Parameters") {
    auto& c = Controls();
    c.AddText("Select a region by picking one of the GIS files pre-set for the region");
    c.AddText("(for the example region UsDemo, its crop-area table UsDemo_CropArea.txt),");
    c.AddText("or open a regional input data file (the example's usdemo.vrd).");
    c.AddListBox(kRegionList, "");
    c.AddButton(kSelectRegion, "Select a region");
    c.AddEdit(kDatabaseName, "Database name");
    c.AddEdit(kTotalCells, "Number of total grid cells in database");
    c.AddEdit(kStartCell, "Order number of start grid cell");
    c.AddEdit(kCellsThisRun, "Number of grid cells for this simulation");
    c.AddEdit(kScenario, "Name this scenario");
    c.AddEdit(kYears, "Simulated years");
    c.AddEdit(kStartYear, "Start year");
    c.AddGroupBox(1371, "Database format");
    c.BeginGroup(1371);
    // The second radio of each group passes the first's id, and DoDataExchange binds each group
    // through that first button, so databaseFormat and droughtMode hold the index: 0 for the left
    // button, 1 for the right.
    c.AddRadio(kFormatZazevazed, "ZAZEVAZED", kFormatZazevazed);
    c.AddRadio(kFormatGlobe, "GLOBE", kFormatZazevazed).Beside();
    c.EndGroup();
    c.AddGroupBox(1548, "Drought mode");
    c.BeginGroup(1548);
    c.AddRadio(kDroughtNo, "No", kDroughtNo);
    c.AddRadio(kDroughtYes, "Yes", kDroughtNo).Beside();
    c.EndGroup();
    // The item's index is the value written to region_input and the .vrd file: "(2) N2O" is 2.
    c.AddComboBox(kMajorConcern, "Major concern")
        .Items({"(0) SOC", "(1) CO2", "(2) N2O", "(3) CH4", "(4) NH3", "(5) N leaching", "(6) Yield"});
    // Never shown to the user: OnInitDialog selects "No", and only an opened .vrd file changes it.
    c.AddComboBox(kRecordDaily, "Record daily results").Items({"No", "Yes"}).Hidden().Disabled();
    c.AddComboBox(kSimulationOption, "Simulation option")
        .Items({"1 Full/No irrigation + Soil max/min", "2 Full/No irrigation + Soil average",
                "3 No irrigation + Soil max/min", "4 No irrigation + Soil average"});
    c.AddButton(kDefineYears, "Click here to start defining parameters for each year").Column(1);
    c.AddGroupBox(kYearGroup, "Alternative conditions of each simulated year").Column(1);
    c.BeginGroup(kYearGroup);
    const auto& ids = YearButtonIds();
    for (int k = 1; k <= 100; ++k) {
        auto button = c.AddButton(ids[static_cast<std::size_t>(k - 1)], std::to_string(k));
        // A new row starts at years 1, 11, 21 and so on, giving ten buttons to a row.
        if ((k - 1) % 10 != 0) button.Beside();
    }
    c.EndGroup();
    c.AddButton(kAccept, "Accept").Column(1);
    c.AddProgressBar(kProgress, "").Column(1);
    c.AddButton(kSave, "&Save the regional input data to a file").Column(1);
    c.AddButton(kOpen, "&Open a regional input data file").Column(1);
    c.AddButton(kHiddenAccept, "Accept").Hidden().Disabled();
    platform::ui::AddOkCancel(c);

    OnClicked(kSelectRegion, [this] { SelectRegion(); });
    OnClicked(kDefineYears, [this] { WriteRegionInput(); });
    OnClicked(kAccept, [this] { BuildCellFiles(); });
    OnClicked(kSave, [this] { SaveRegionalInputFile(); });
    OnClicked(kOpen, [this] { OpenRegionalInputFile(); });
    OnClicked(kHiddenAccept, [this] { CheckManagementDefined(); });
    // "No" sets the mode at once; "Yes" goes through ChooseDrought, which can refuse it.
    OnClicked(kDroughtNo, [this] { droughtMode = 0; });
    OnClicked(kDroughtYes, [this] { ChooseDrought(1); });
    // The year buttons follow the years field only when focus leaves it or the concern box.
    On(kYears, Notification::KillFocus, [this] { EnableYearButtons(); });
    On(kMajorConcern, Notification::KillFocus, [this] { EnableYearButtons(); });
    On(kDatabaseName, Notification::SetFocus, [this] { OnDatabaseNameFocus(); });
    On(kDatabaseName, Notification::KillFocus, [this] { CountRegionCells(); });
    On(kStartCell, Notification::EditChange, [this] { OnStartCellChange(); });
    On(kRegionList, Notification::DoubleClick, [this] {
        // Double-clicking an entry removes it, the only way to clear the single region
        // SelectRegion allows.
        Controls().DeleteString(kRegionList, Controls().Selection(kRegionList));
    });
    for (int k = 1; k <= 100; ++k) {
        // k is captured by value, so each button opens its own year.
        OnClicked(ids[static_cast<std::size_t>(k - 1)], [this, k] { OpenYear(k); });
    }
}

bool RegionInputDialog::OnInitDialog() {
    Controls().SetProgressRange(kProgress, 0, 100);
    // "0" here, "1" after a .vrd file is opened; a failed write ends the program.
    WriteOrExit(kRegionInputFileFlagPath, "0\n", "Can not create file %s");
    Controls().SetSelection(kRecordDaily, 0);
    // The view writes DroughtMode before it opens the dialog; without it the
    // dialog starts outside drought mode.
    droughtMode = 0;
    // A missing or unreadable file leaves 0, and any value other than 1 is taken as 0 below.
    siteinput::ReadChecked(kDroughtModePath, [&](siteinput::TokenReader& r) { droughtMode = r.Int("drought mode"); });
    if (droughtMode != 1) droughtMode = 0;
    // Cleared so OK needs a successful Accept in this opening of the dialog.
    ProgramRegionState().cellFilesBuilt = 0;
    return Dialog::OnInitDialog();
}

void RegionInputDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kStartCell, startCell);
    dx.Text(kScenario, scenarioName);
    dx.Text(kYears, simulatedYears);
    dx.Text(kStartYear, startYear);
    dx.Text(kDatabaseName, databaseName);
    dx.Text(kTotalCells, totalCells);
    dx.Text(kCellsThisRun, cellsThisRun);
    dx.Radio(kFormatZazevazed, databaseFormat);
    dx.Radio(kDroughtNo, droughtMode);
}

// Each chosen name is inserted after the selected entry or at the end, and the last inserted name
// becomes the program's region.
void RegionInputDialog::SelectRegion() {
    if (!UpdateData(true)) return;
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.mustExist = true;
    request.filter = kOpenRegionFilter;
    request.title = "Select a region";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    if (chosen.empty()) return;
    auto& c = Controls();
    // One region at a time: the user first removes the entry by
    // double-clicking it.
    if (c.Count(kRegionList) == 1) return;
    // With no selection, names go at the end of the list.
    int at = c.Selection(kRegionList) >= 0 ? c.Selection(kRegionList) + 1 : c.Count(kRegionList);
    const int first = at;
    std::string last;
    for (const std::string& path : chosen) {
        // A table inside the drive is named by its drive path, so a saved
        // data file finds it again on another drive.
        const std::string named = platform::DrivePathOf(path).value_or(path);
        c.InsertString(kRegionList, at++, named);
        last = named;
        // When the list started empty, only the first chosen file is inserted and used, however
        // many were picked.
        if (c.Count(kRegionList) == 1) break;
    }
    c.SetSelection(kRegionList, first);
    const RegionDerivation derived = DeriveRegion(last);
    if (!derived.region) {
        MessageBox(derived.problem, "Input Error:");
        // The name that failed to derive is removed, so the list holds no region the state lacks.
        c.DeleteString(kRegionList, first);
        return;
    }
    ProgramRegionState().region = *derived.region;
    // Writing the pass name ends the program through FileErrorExit if it fails.
    if (!WritePassName(ProgramRegionState().region)) siteinput::FileErrorExit(1, kPassNamePath);
    CountRegionCells();
    UpdateData(false);
}

namespace {

// records counts every cell record; run counts those from the start cell on.
struct CellCount {
    int records = 0;
    int run = 0;  // from the start cell to the last
};

// Counts the cell records of a region file: a title line, a line that
// begins with the number N of values a record holds after its cell id, a
// third line, then records while a cell id can be read.
CellCount CountCells(siteinput::TokenReader& reader, int startCell) {
    CellCount count;
    reader.RestOfLine("title line", std::string::npos);
    const int values = reader.Int("number of cropping systems");
    if (values < 0) reader.Fail("the number of cropping systems is below 0");
    reader.RestOfLine("rest of line 2", std::string::npos);
    reader.RestOfLine("line 3", std::string::npos);
    while (true) {
        const std::size_t at = reader.Position();
        const std::optional<std::string> token = reader.TryWord();
        if (!token) break;
        // The word is only peeked: Int must read it again to decide if it is a cell id.
        reader.Seek(at);
        try {
            reader.Int("cell id");
        } catch (const siteinput::FileFormatError&) {
            break;  // not a cell id: the rows end here
        }
        ++count.records;
        for (int i = 0; i < values && reader.TryWord(); ++i) {
        }
        // Restarting at the start cell leaves run at records - startCell + 1. With 10 records and
        // start 4, run is 7. A start of 0 or above 10 never restarts, so run is 10.
        if (count.records == startCell) count.run = 0;
        ++count.run;
    }
    return count;
}

}  // namespace

// Uses the startCell member as it stands, without UpdateData, and on any failure keeps the earlier
// totals.
void RegionInputDialog::CountRegionCells() {
    const std::string& path = ProgramRegionState().region.chosenFile;
    std::optional<siteinput::TokenReader> reader = siteinput::TokenReader::Open(path);
    // The path is opened before it is tested; an empty path is reported as a file that cannot be
    // found.
    if (path.empty() || !reader) {
        MessageBox(FormatText("Cannot find file %s", path.c_str()));
        return;
    }
    CellCount count;
    try {
        count = CountCells(*reader, startCell);
    } catch (const siteinput::FileFormatError& error) {
        MessageBox("Error in file " + error.path() + ": " + error.detail(), "Input Error:");
        return;
    }
    totalCells = count.records;
    cellsThisRun = count.run;
    UpdateData(false);
}

// Years 12 enable buttons 1 to 12; zero or below disables all, and above 100 enables all.
void RegionInputDialog::EnableYearButtons() {
    if (!UpdateData(true)) return;
    const auto& ids = YearButtonIds();
    for (int k = 1; k <= 100; ++k) Controls().Enable(ids[static_cast<std::size_t>(k - 1)], simulatedYears >= k);
}

// Region > Input rewrites what a regional run reads (region_input, the
// year files, the cell files): not while a run holds the drive.
std::shared_ptr<platform::DriveRunLock> RegionInputDialog::HoldDrive() {
    std::string refusal;
    std::shared_ptr<platform::DriveRunLock> held = shell::TakeDriveHold("Region > Input of vesk95", &refusal);
    if (!held) MessageBox(refusal, "Input Error:");
    return held;
}

bool RegionInputDialog::WriteRegionInput() {
    if (!UpdateData(true)) return false;
    // Within an opening of a data file, the hold it took.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive();
    if (!drive) return false;
    if (startYear == -1) {
        MessageBox("Please define start year");
        return false;
    }
    // Recomputed before the start cell is checked: 50 total cells from cell 11 gives 40.
    cellsThisRun = totalCells - startCell + 1;
    UpdateData(false);
    RegionState& state = ProgramRegionState();
    // Before a region is chosen there is nothing to write; the dialog stays.
    const bool passRead = ReadPassName(state.region, true);
    if (!passRead) {
        MessageBox(FormatText("Can not open %s", kPassNamePath));
        return false;
    }
    if (simulatedYears == 0) {
        MessageBox("Please define number of simulated years");
        return false;
    }
    if (startYear == 0) {
        MessageBox("Please define the start year");
        return false;
    }
    // The run goes from the start cell to the last: one outside the
    // database would run nothing, or a cell that has no file.
    if (startCell < 1 || startCell > totalCells) {
        MessageBox(FormatText("The start grid cell %d is not one of the %d cells of the database", startCell, totalCells),
                   "Input Error:");
        return false;
    }
    // The run reads both names as single words and makes folders of them.
    if (!IsOneWord(databaseName)) {
        MessageBox("Please give the database name as one word without blanks", "Input Error:");
        return false;
    }
    if (!IsOneWord(scenarioName)) {
        MessageBox("Please name this scenario with one word without blanks", "Input Error:");
        return false;
    }
    // What the run would refuse of every cell is refused here, before
    // region_input changes.
    for (const std::string& problem : {RegionYearsProblem(simulatedYears, "The simulated years"),
                                       RegionNameProblem(databaseName, "The database name", true),
                                       RegionNameProblem(scenarioName, "The scenario name", false),
                                       FluxPathProblem(databaseName, scenarioName)}) {
        if (!problem.empty()) {
            std::string told = problem;
            // Problem texts start lowercase for use inside file messages; only the first letter is
            // raised: "the scenario..." shows as "The scenario...".
            if (told[0] >= 'a' && told[0] <= 'z') told[0] = static_cast<char>(told[0] - 'a' + 'A');
            MessageBox(told, "Input Error:");
            return false;
        }
    }
    // Set only once every check above has passed.
    state.managementDefined = 1;
    const int recordDaily = Controls().Selection(kRecordDaily);
    int concern = Controls().Selection(kMajorConcern);
    // Index 6, "(6) Yield", is written as 1.
    if (concern > 5) concern = 1;
    const int option = Controls().Selection(kSimulationOption);
    state.storedSimulationOption = option;
    // The text is built whole and written once; the constant values go as they stand, and the
    // failed write ends the program.
    std::string text = FormatText("%d %d %d\n", 0, state.region.passFirst, state.region.passSecond);
    text += databaseName + "\n";
    text += state.region.regionFolder + " " + state.region.databaseFolder + "\n";
    text += state.region.chosenFile + "\n";
    text += scenarioName + "\n";
    text += FormatText("%d\n", 0);
    text += FormatText("%f %f %f\n", 350.0, 0.0, 1.0);
    text += FormatText("%d\n%d\n%d\n%d\n", concern, recordDaily, simulatedYears, startYear);
    text += FormatText("%d\n%d\n%d\n", 0, 1, databaseFormat);
    text += FormatText("%d\n%d\n%d\n%d\n%d\n", startCell, totalCells, cellsThisRun, option, droughtMode);
    WriteOrExit(kRegionInputPath, text, "Cannot create %s");
    return true;
}

// The only step that sets cellFilesBuilt, which OnOK requires.
void RegionInputDialog::BuildCellFiles() {
    if (!UpdateData(true)) return;
    RegionState& state = ProgramRegionState();
    // Before a region is chosen there are no tables to build from: the
    // dialog says what to do first and stays.
    if (state.region.chosenFile.empty() || Controls().Count(kRegionList) < 1) {
        MessageBox("Please select a region, or open a regional input data file, first: Accept builds the cells "
                   "from the region's tables.",
                   "Input Error:");
        return;
    }
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive();
    if (!drive) return;
    CellBuildRequest request;
    request.region = state.region;
    request.databaseName = databaseName;
    request.totalCells = totalCells;
    request.droughtMode = droughtMode == 1;
    // BuildRegionCellFiles reports progress in percent, matching the 0 to 100 range set in
    // OnInitDialog.
    request.progress = [this](int percent) { Controls().SetProgressPos(kProgress, percent); };
    const CellBuildResult result = BuildRegionCellFiles(request);
    // A table that does not fit is refused before any cell file changes: the
    // user mends it and presses Accept again, and OK waits for that.
    if (!result.ok) {
        // Cleared so an earlier success cannot let OK through after a failed rebuild.
        state.cellFilesBuilt = 0;
        MessageBox(result.message, "Input Error:");
        return;
    }
    // Only a reminder: the build is already done and counts as built whatever it says.
    CheckManagementDefined();
    MessageBox("Done");
    state.cellFilesBuilt = 1;
}

void RegionInputDialog::SaveRegionalInputFile() {
    if (!UpdateData(true)) return;
    if (Controls().Count(kRegionList) < 1) {
        MessageBox("Please select a region first: the file names its region file.", "Input Error:");
        return;
    }
    platform::ui::FileDialogRequest request;
    request.open = false;
    request.filter = kSaveFilter;
    request.title = "Save the regional input data to a file";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return;
    std::string path = chosen.front();
    // The test is case-sensitive: "run1" becomes "run1.vrd", and "run1.VRD" becomes
    // "run1.VRD.vrd".
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".vrd") != 0) path += ".vrd";
    std::string text = databaseName + "\n" + Controls().ItemText(kRegionList, 0) + "\n" + scenarioName + "\n";
    text += FormatText("%d\n", databaseFormat);
    text += FormatText("%d %d %d %d\n", Controls().Selection(kMajorConcern), Controls().Selection(kRecordDaily),
                   simulatedYears, startYear);
    text += FormatText("%d\n", startCell);
    // The simulation option is the one stored by WriteRegionInput or by opening a file, not the
    // combo's current selection.
    text += FormatText("%d %d %d\n", totalCells, cellsThisRun, ProgramRegionState().storedSimulationOption);
    text += FormatText("%d\n\n", droughtMode);
    text += FormatText("%d\n\n", simulatedYears);
    for (int y = 1; y <= simulatedYears; ++y) {
        std::string problem;
        // Every year up to simulatedYears must read back; the block count written above equals the
        // years.
        const auto values = ReadRegionYearFile(y, &problem);
        if (!values) {
            // Nothing is written: the year is defined first, then saved.
            MessageBox(problem.rfind("Cannot open", 0) == 0
                           ? FormatText("Cannot open file %s", RegionYearFilePath(y).c_str())
                           : problem,
                       "Input Error:");
            return;
        }
        text += FormatRegionYear(*values);
    }
    // Reached only when every year read, so a file is never written short of blocks.
    if (!WriteWhole(path, text)) platform::FatalExit(FormatText("Can not create file %s", path.c_str()));
}

void RegionInputDialog::OpenRegionalInputFile() {
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.mustExist = true;
    request.filter = kOpenFilter;
    request.title = "Open a regional input data file";
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty()) return;
    const std::string& path = chosen.front();
    VrdHeader header;
    const siteinput::ReadOutcome outcome =
        siteinput::ReadChecked(path, [&](siteinput::TokenReader& r) { header = ParseVrd(r); });
    // An unreadable file ends the program; a damaged one only shows the message below.
    if (outcome.status == siteinput::ReadStatus::kMissing) {
        platform::FatalExit(FormatText("Can not open file %s", path.c_str()));
    }
    if (!outcome) {
        MessageBox(outcome.message, "Input Error:");
        return;
    }
    const RegionDerivation derived = DeriveRegion(header.regionFile);
    if (!derived.region) {
        MessageBox("Error in file " + path + ": " + derived.problem, "Input Error:");
        return;
    }
    // Accept builds every cell the file names from its region's tables: a
    // region file that is not there, or holds fewer cells, is told now,
    // naming this file, rather than ending the program at Accept.
    std::string regionProblem;
    std::optional<siteinput::TokenReader> table = siteinput::TokenReader::Open(derived.region->chosenFile);
    if (!table) {
        regionProblem = "the region file " + header.regionFile + " (line 2) cannot be opened";
    } else {
        try {
            const CellCount count = CountCells(*table, header.startCell);
            // Only the record count is judged; a start cell beyond the records was already refused
            // by ParseVrd against the file's own total.
            if (count.records < header.totalCells) {
                regionProblem = FormatText("line 7 gives %d total cells, but the region file %s holds %d",
                                           header.totalCells, header.regionFile.c_str(), count.records);
            }
        } catch (const siteinput::FileFormatError& error) {
            regionProblem = "the region file " + header.regionFile + " (line 2): " + error.detail();
        }
    }
    if (!regionProblem.empty()) {
        MessageBox("Error in file " + path + ": " + regionProblem, "Input Error:");
        return;
    }
    // From here on the file's values are written: none while a run holds
    // the drive.
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive();
    if (!drive) return;
    RegionState& state = ProgramRegionState();
    state.storedSimulationOption = header.simulationOption;
    databaseFormat = header.databaseFormat;
    simulatedYears = header.years;
    startYear = header.startYear;
    startCell = header.startCell;
    totalCells = header.totalCells;
    cellsThisRun = header.cellsThisRun;
    droughtMode = header.droughtMode;
    // Year files are written from 1 upward, one per block, including any blocks past the years.
    for (std::size_t i = 0; i < header.yearBlocks.size(); ++i) {
        const std::string yearPath = RegionYearFilePath(static_cast<int>(i) + 1);
        if (!WriteWhole(yearPath, FormatRegionYear(header.yearBlocks[i]))) {
            platform::FatalExit(FormatText("Can not create file %s", yearPath.c_str()));
        }
    }
    databaseName = header.databaseName;
    scenarioName = header.scenarioName;
    auto& c = Controls();
    c.SetSelection(kMajorConcern, header.majorConcern);
    c.SetSelection(kRecordDaily, header.recordDaily);
    c.SetSelection(kSimulationOption, header.simulationOption);
    // Inserted at the top without clearing the list.
    c.InsertString(kRegionList, 0, header.regionFile);
    UpdateData(false);
    // The state's region changes only now, after all year files are written.
    state.region = *derived.region;
    if (!WritePassName(state.region)) siteinput::FileErrorExit(1, kPassNamePath);
    EnableYearButtons();
    WriteOrExit(kRegionInputFileFlagPath, "1\n", "Can not create file %s");
    WriteOrExit(kTargetYrPath, FormatText("%d", startYear), "Cannot create %s");
    state.managementDefined = 1;
    // Writes region_input from the values just loaded; if it refuses them, its message shows and
    // the loaded values stay.
    WriteRegionInput();
}

// Never blocks: it reads the controls, ignoring a failed exchange, and warns while no year has
// been defined.
void RegionInputDialog::CheckManagementDefined() {
    UpdateData(true);
    if (ProgramRegionState().managementDefined == 0) MessageBox("Please define farming management for each year");
}

void RegionInputDialog::OpenYear(int year) {
    // Only year 1 marks management as defined; opening later years alone does not.
    if (year == 1) ProgramRegionState().managementDefined = 1;
    // The chosen year is written before the year dialog opens; on failure no dialog opens.
    if (!WriteWhole(kRegionYearPath, FormatText("%d\n", year))) {
        MessageBox(FormatText("Cannot create %s", kRegionYearPath), "Input Error:");
        return;
    }
    RegionYearDialog dialog;
    dialog.DoModal();
}

// Fewer than 2 years resets the choice to "No". Otherwise the start year goes to kTargetYrPath and
// the yield-prediction callback runs, if one is set.
void RegionInputDialog::ChooseDrought(int mode) {
    if (!UpdateData(true)) return;
    // A drought scenario compares the target year with the year before it,
    // so it needs two years; with one the choice goes back to "No".
    if (simulatedYears < 2) {
        MessageBox("The simulated years should not be less than 2 in the drought scenario!Please retype again!");
        droughtMode = 0;
        UpdateData(false);
        return;
    }
    droughtMode = mode;
    WriteOrExit(kTargetYrPath, FormatText("%d", startYear), "Cannot create %s");
    if (ProgramRegionState().yieldPredictionDialog) ProgramRegionState().yieldPredictionDialog();
}

void RegionInputDialog::OnDatabaseNameFocus() {
    if (!UpdateData(true)) return;
    RegionState& state = ProgramRegionState();
    // Whether the pass name was read is not checked: whatever name the state holds replaces the
    // field, including text typed earlier.
    ReadPassName(state.region, false);
    databaseName = state.region.databaseName;
    UpdateData(false);
}

// Tracks each keystroke: typing start cell 11 with 50 total cells shows 40.
void RegionInputDialog::OnStartCellChange() {
    if (!UpdateData(true)) return;
    cellsThisRun = totalCells - startCell + 1;
    UpdateData(false);
}

void RegionInputDialog::OnOK() {
    RegionState& state = ProgramRegionState();
    if (state.cellFilesBuilt == 0) {
        MessageBox("Please click Accept first");
        return;
    }
    // Only warns; OK goes on even when no year was defined.
    CheckManagementDefined();
    // A site run reads UnitSystem every year: not rewritten under a run
    // that holds the drive (the dialog stays).
    const std::shared_ptr<platform::DriveRunLock> drive = HoldDrive();
    if (!drive) return;
    // Written under the hold, and a failed write ends the program before the dialog closes.
    WriteOrExit(kUnitSystemPath, "0", "Cannot create %s");
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::regional

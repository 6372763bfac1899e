#include "vesk/regional/region_input_dialog.h"

#include <optional>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/regional/region_cell_files.h"
#include "vesk/regional/region_state.h"
#include "vesk/regional/region_year_dialog.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::regional {

using platform::MessageBox;
using platform::ui::DataExchange;
using platform::ui::Notification;

const std::array<int, 100>& YearButtonIds() {
    static const std::array<int, 100> ids = [] {
        std::array<int, 100> result{};
        std::size_t k = 0;
        for (const auto& [first, last] : {std::pair{1169, 1188}, std::pair{1210, 1229}, std::pair{1230, 1239},
                                         std::pair{1190, 1209}, std::pair{1240, 1244}, std::pair{1247, 1271}}) {
            for (int id = first; id <= last; ++id) result[k++] = id;
        }
        return result;
    }();
    return ids;
}

namespace {

constexpr const char* kOpenRegionFilter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
constexpr const char* kSaveFilter =
    "VESK regional input data file (*.vrd)|*.vrd|All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files "
    "(*.txt)|*.txt||";
constexpr const char* kOpenFilter =
    "VESK data file (*.vrd)|*.vrd|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";

void WriteOrExit(const char* path, const std::string& text, const char* message) {
    if (!WriteWhole(path, text)) platform::FatalExit(FormatText(message, path));
}

// A name that region_input and the .vrd file carry as one word.
bool IsOneWord(const std::string& text) {
    return !text.empty() && text.find_first_of(" \t\r\n") == std::string::npos;
}

// The header of a regional input data file.
struct VrdHeader {
    std::string databaseName;
    std::string regionFile;
    std::string scenarioName;
    int databaseFormat = 0;
    int majorConcern = -1;
    int recordDaily = -1;
    int years = 0;
    int startYear = 0;
    int startCell = 1;
    int totalCells = 0;
    int cellsThisRun = 0;
    int simulationOption = -1;
    int droughtMode = 0;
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
    line = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    if (line.find_first_of(" \t") != std::string::npos) r.Fail(FormatText("the %s \"%s\" holds a blank", what, line.c_str()));
    return line;
}

VrdHeader ParseVrd(siteinput::TokenReader& r) {
    VrdHeader h;
    h.databaseName = NameLine(r, "database name");
    h.regionFile = NameLine(r, "region file");
    h.scenarioName = NameLine(r, "scenario name");
    h.databaseFormat = Bounded(r, "database format", 0, 1);
    h.majorConcern = Bounded(r, "major concern", -1, 6);
    h.recordDaily = Bounded(r, "record-daily choice", -1, 1);
    h.years = r.Int("simulated years");
    h.startYear = r.Int("start year");
    h.startCell = r.Int("start cell");
    h.totalCells = r.Int("total cells");
    h.cellsThisRun = r.Int("cells of this run");
    h.simulationOption = Bounded(r, "simulation option", -1, 3);
    h.droughtMode = Bounded(r, "drought mode", 0, 1);
    const int blocks = r.Int("number of year blocks");
    if (blocks < 0) r.Fail(FormatText("the number of year blocks %d is below 0", blocks));
    // Every block is read before anything is written, so a damaged file
    // changes no year file.
    for (int y = 1; y <= blocks; ++y) h.yearBlocks.push_back(ParseRegionYear(r));
    return h;
}

}  // namespace

RegionInputDialog::RegionInputDialog() : Dialog(kTemplate, "Regional Input Parameters") {
    auto& c = Controls();
    c.AddText("Select a region by picking one of the GIS files pre-set for the region");
    c.AddText("(for the example region Zazevazed, its crop-area table Zazevazed_CropArea.txt).");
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
    c.AddRadio(kFormatZazevazed, "ZAZEVAZED", kFormatZazevazed);
    c.AddRadio(kFormatGlobe, "GLOBE", kFormatZazevazed).Beside();
    c.EndGroup();
    c.AddGroupBox(1548, "Drought mode");
    c.BeginGroup(1548);
    c.AddRadio(kDroughtNo, "No", kDroughtNo);
    c.AddRadio(kDroughtYes, "Yes", kDroughtNo).Beside();
    c.EndGroup();
    c.AddComboBox(kMajorConcern, "Major concern")
        .Items({"(0) SOC", "(1) CO2", "(2) N2O", "(3) CH4", "(4) NH3", "(5) N leaching", "(6) Yield"});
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
    OnClicked(kDroughtNo, [this] { droughtMode = 0; });
    OnClicked(kDroughtYes, [this] { ChooseDrought(1); });
    On(kYears, Notification::KillFocus, [this] { EnableYearButtons(); });
    On(kMajorConcern, Notification::KillFocus, [this] { EnableYearButtons(); });
    On(kDatabaseName, Notification::SetFocus, [this] { OnDatabaseNameFocus(); });
    On(kDatabaseName, Notification::KillFocus, [this] { CountRegionCells(); });
    On(kStartCell, Notification::EditChange, [this] { OnStartCellChange(); });
    On(kRegionList, Notification::DoubleClick, [this] {
        Controls().DeleteString(kRegionList, Controls().Selection(kRegionList));
    });
    for (int k = 1; k <= 100; ++k) {
        OnClicked(ids[static_cast<std::size_t>(k - 1)], [this, k] { OpenYear(k); });
    }
}

bool RegionInputDialog::OnInitDialog() {
    Controls().SetProgressRange(kProgress, 0, 100);
    WriteOrExit(kRegionInputFileFlagPath, "0\n", "Can not create file %s");
    Controls().SetSelection(kRecordDaily, 0);
    // The view writes DroughtMode before it opens the dialog; without it the
    // dialog starts outside drought mode.
    droughtMode = 0;
    siteinput::ReadChecked(kDroughtModePath, [&](siteinput::TokenReader& r) { droughtMode = r.Int("drought mode"); });
    if (droughtMode != 1) droughtMode = 0;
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
    int at = c.Selection(kRegionList) >= 0 ? c.Selection(kRegionList) + 1 : c.Count(kRegionList);
    const int first = at;
    std::string last;
    for (const std::string& path : chosen) {
        // A table inside the drive is named by its drive path, so a saved
        // data file finds it again on another drive.
        const std::string named = platform::DrivePathOf(path).value_or(path);
        c.InsertString(kRegionList, at++, named);
        last = named;
        if (c.Count(kRegionList) == 1) break;
    }
    c.SetSelection(kRegionList, first);
    const RegionDerivation derived = DeriveRegion(last);
    if (!derived.region) {
        MessageBox(derived.problem, "Input Error:");
        c.DeleteString(kRegionList, first);
        return;
    }
    ProgramRegionState().region = *derived.region;
    if (!WritePassName(ProgramRegionState().region)) siteinput::FileErrorExit(1, kPassNamePath);
    CountRegionCells();
    UpdateData(false);
}

void RegionInputDialog::CountRegionCells() {
    const std::string& path = ProgramRegionState().region.chosenFile;
    std::optional<siteinput::TokenReader> reader = siteinput::TokenReader::Open(path);
    if (path.empty() || !reader) {
        MessageBox(FormatText("Cannot find file %s", path.c_str()));
        return;
    }
    int records = 0;
    int run = 0;
    try {
        reader->RestOfLine("title line", std::string::npos);
        const int values = reader->Int("number of cropping systems");
        if (values < 0) reader->Fail("the number of cropping systems is below 0");
        reader->RestOfLine("rest of line 2", std::string::npos);
        reader->RestOfLine("line 3", std::string::npos);
        while (true) {
            const std::size_t at = reader->Position();
            const std::optional<std::string> token = reader->TryWord();
            if (!token) break;
            reader->Seek(at);
            try {
                reader->Int("cell id");
            } catch (const siteinput::FileFormatError&) {
                break;  // not a cell id: the rows end here
            }
            ++records;
            for (int i = 0; i < values && reader->TryWord(); ++i) {
            }
            if (records == startCell) run = 0;
            ++run;
        }
    } catch (const siteinput::FileFormatError& error) {
        MessageBox("Error in file " + error.path() + ": " + error.detail(), "Input Error:");
        return;
    }
    totalCells = records;
    cellsThisRun = run;
    UpdateData(false);
}

void RegionInputDialog::EnableYearButtons() {
    if (!UpdateData(true)) return;
    const auto& ids = YearButtonIds();
    for (int k = 1; k <= 100; ++k) Controls().Enable(ids[static_cast<std::size_t>(k - 1)], simulatedYears >= k);
}

bool RegionInputDialog::WriteRegionInput() {
    if (!UpdateData(true)) return false;
    if (startYear == -1) {
        MessageBox("Please define start year");
        return false;
    }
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
    state.managementDefined = 1;
    const int recordDaily = Controls().Selection(kRecordDaily);
    int concern = Controls().Selection(kMajorConcern);
    if (concern > 5) concern = 1;
    const int option = Controls().Selection(kSimulationOption);
    state.storedSimulationOption = option;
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

void RegionInputDialog::BuildCellFiles() {
    if (!UpdateData(true)) return;
    RegionState& state = ProgramRegionState();
    CellBuildRequest request;
    request.region = state.region;
    request.databaseName = databaseName;
    request.totalCells = totalCells;
    request.droughtMode = droughtMode == 1;
    request.progress = [this](int percent) { Controls().SetProgressPos(kProgress, percent); };
    const CellBuildResult result = BuildRegionCellFiles(request);
    if (!result.ok) platform::FatalExit(result.message);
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
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".vrd") != 0) path += ".vrd";
    std::string text = databaseName + "\n" + Controls().ItemText(kRegionList, 0) + "\n" + scenarioName + "\n";
    text += FormatText("%d\n", databaseFormat);
    text += FormatText("%d %d %d %d\n", Controls().Selection(kMajorConcern), Controls().Selection(kRecordDaily),
                   simulatedYears, startYear);
    text += FormatText("%d\n", startCell);
    text += FormatText("%d %d %d\n", totalCells, cellsThisRun, ProgramRegionState().storedSimulationOption);
    text += FormatText("%d\n\n", droughtMode);
    text += FormatText("%d\n\n", simulatedYears);
    for (int y = 1; y <= simulatedYears; ++y) {
        std::string problem;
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
    RegionState& state = ProgramRegionState();
    state.storedSimulationOption = header.simulationOption;
    databaseFormat = header.databaseFormat;
    simulatedYears = header.years;
    startYear = header.startYear;
    startCell = header.startCell;
    totalCells = header.totalCells;
    cellsThisRun = header.cellsThisRun;
    droughtMode = header.droughtMode;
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
    c.InsertString(kRegionList, 0, header.regionFile);
    UpdateData(false);
    state.region = *derived.region;
    if (!WritePassName(state.region)) siteinput::FileErrorExit(1, kPassNamePath);
    EnableYearButtons();
    WriteOrExit(kRegionInputFileFlagPath, "1\n", "Can not create file %s");
    WriteOrExit(kTargetYrPath, FormatText("%d", startYear), "Cannot create %s");
    state.managementDefined = 1;
    WriteRegionInput();
}

void RegionInputDialog::CheckManagementDefined() {
    UpdateData(true);
    if (ProgramRegionState().managementDefined == 0) MessageBox("Please define farming management for each year");
}

void RegionInputDialog::OpenYear(int year) {
    if (year == 1) ProgramRegionState().managementDefined = 1;
    if (!WriteWhole(kRegionYearPath, FormatText("%d\n", year))) {
        MessageBox(FormatText("Cannot create %s", kRegionYearPath), "Input Error:");
        return;
    }
    RegionYearDialog dialog;
    dialog.DoModal();
}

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
    ReadPassName(state.region, false);
    databaseName = state.region.databaseName;
    UpdateData(false);
}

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
    CheckManagementDefined();
    WriteOrExit(kUnitSystemPath, "0", "Cannot create %s");
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::regional

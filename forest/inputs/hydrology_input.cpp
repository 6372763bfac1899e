/*
 * Collects a site's hydrology: upland or wetland and, for a wetland, the source of its water
 * table, which is observed files, gridded watershed files one a year, or an empirical parameter
 * file. Choosing an observed or empirical file writes a file naming it at once. OK checks the
 * gridded files and converts them into one WT file per cell per year plus WT-size and
 * WatershedDatabase, writes land (type, then approach) and EHP for the empirical approach, and
 * then a save_hydro.txt section. The site file's year count sets how many files a wetland needs,
 * and an input set can fill the dialog as if the user had chosen its files.
 */
#include "hydrology_input.h"

#include "input_set.h"

#include <algorithm>
#include <cstdio>

#include "forest_files.h"
#include "input_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/file_dialog.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;

namespace {
constexpr int kUpland = 1046, kWetland = 1018, kObservedButton = 1022, kEmpiricalButton = 1000, kGridButton = 1002;
constexpr int kObservedList = 1023, kEmpiricalList = 1001, kGridList = 1003, kUseSet = 1052;

// The run's year count from the site file; a missing site is reported with this pattern.
int SiteYears() { return ReadSiteFile("Can not open file %s").years; }
}  // namespace

// Reads a column count and a row count, each kept within its kMaxGrid limit, then 365 day blocks:
// a label, the rest of its line skipped, and rows*columns values. When firstLabel is 0 or more,
// day d must carry the label firstLabel+d-1, so 1 expects 1 to 365; a negative firstLabel accepts
// any label.
WaterTableGrid ReadWaterTableGrid(const std::string& path, int firstLabel) {
    InputReader file(path, "Cannot open %s");
    WaterTableGrid grid;
    grid.columns = file.Int("the number of columns");
    grid.rows = file.Int("the number of rows");
    if (grid.columns < 1 || grid.columns > kMaxGridColumns || grid.rows < 1 || grid.rows > kMaxGridRows) {
        file.Fail(Text("a grid of %d columns and %d rows; a grid has 1 to %d columns and 1 to %d rows", grid.columns,
                       grid.rows, kMaxGridColumns, kMaxGridRows));
    }
    // The product is taken in size_t, for the 365*rows*columns values the loop will add.
    grid.values.reserve(static_cast<std::size_t>(365) * grid.rows * grid.columns);
    char rest[4096];
    for (int d = 1; d <= 365; ++d) {
        const int label = file.Int("a day label");
        if (firstLabel >= 0 && label != firstLabel + d - 1) {
            // %%s comes out of Text as %s, which FileMessageExit fills with the path.
            FileMessageExit(Text("Data error at day %d in file %%s", d).c_str(), path);
        }
        grid.labels.push_back(label);
        file.Line(rest, sizeof rest, "the rest of a day label's line");
        for (int i = 0; i < grid.rows * grid.columns; ++i) grid.values.push_back(file.Float("a cell's water table"));
    }
    return grid;
}

// One file per cell, named WT-year-row-column, each holding 365 lines of day and value; WT-size
// then records the columns and rows.
void WriteWaterTableCells(const WaterTableGrid& grid, int year) {
    for (int r = 1; r <= grid.rows; ++r) {
        for (int c = 1; c <= grid.columns; ++c) {
            std::string text;
            text.reserve(365 * 16);
            for (int d = 1; d <= 365; ++d) Appendf(text, "%3d %f\n", d, grid.At(d, r, c));
            ReplaceFile(InputFile(Text("WT-%d-%d-%d", year, r, c)), text, "Cannot create %s");
        }
    }
    ReplaceFile(InputFile("WT-size"), Text("%d %d\n", grid.columns, grid.rows), "Cannot create %s");
}

// A count line, then one path a line, the layout ReadWatershedDatabase reads back.
std::string WatershedDatabaseText(const std::vector<std::string>& paths) {
    std::string text = Text("%d\n", static_cast<int>(paths.size()));
    for (const std::string& path : paths) text += path + "\n";
    return text;
}

// Fails when the count line is missing, not a whole number or outside 0 to kMaxYears, or when
// fewer paths follow than counted; lines past the count are ignored.
std::vector<std::string> ReadWatershedDatabase() {
    InputReader file(InputFile("WatershedDatabase"), "Can not find file %s");
    char line[4096];
    int count = 0;
    if (!file.Line(line, sizeof line, "the count line") || !ParseInt(line, count) || count < 0 ||
        count > HydrologyInputDialog::kMaxYears) {
        file.Fail(Text("the first line is not a count of 0 to %d water-table files", HydrologyInputDialog::kMaxYears));
    }
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        if (!file.Line(line, sizeof line, "a water-table file")) file.Fail(Text("it lists %d of %d files", i, count));
        paths.emplace_back(line);
    }
    return paths;
}

// All three file lists start with kMaxYears empty slots, so a year's slot can be indexed before a
// file is chosen; the hidden edits still carry the values EhpText writes.
HydrologyInputDialog::HydrologyInputDialog() : Dialog(kId, "Input Hydrological Parameters") {
    observedFiles.assign(kMaxYears, {});
    watershedFiles.assign(kMaxYears, {});
    empiricalFiles.assign(kMaxYears, {});
    auto& c = Controls();
    c.AddGroupBox(1050, "Land type");
    c.BeginGroup(1050);
    c.AddRadio(kUpland, "Upland", kUpland);
    // Both radios are in the kUpland group, so landType is 0 for Upland and 1 for Wetland.
    c.AddRadio(kWetland, "Wetland", kUpland).Beside();
    c.EndGroup();
    c.AddGroupBox(1051, "If wetland is selected, please specify the approach for obtaining water table dynamics");
    c.BeginGroup(1051);
    c.AddButton(kObservedButton, "Observed water table data file");
    c.AddListBox(kObservedList, "");
    c.AddButton(kGridButton, "Gridded watershed WT data");
    c.AddListBox(kGridList, "");
    c.AddButton(kEmpiricalButton, "Empirical hydrological parameters");
    c.AddListBox(kEmpiricalList, "");
    c.AddEdit(1030, "Initial water table depth, cm*");
    c.AddEdit(1009, "Surface inflow fraction of precipitation");
    c.AddEdit(1012, "Intensity factor for surface outflow");
    c.AddEdit(1013, "Lowest water table depth ceasing surface outflow, cm*");
    c.AddEdit(1014, "Intensity factor for ground outflow");
    c.AddEdit(1015, "Lowest water table ceasing ground outflow, cm*");
    for (int id : {1006, 1007, 1008, 1010, 1011}) c.AddEdit(id, "").Hidden().Disabled();
    c.AddText("* Positive cm: water table is above ground; Negative cm: water table is below ground");
    c.EndGroup();
    c.AddButton(kUseSet, "Use data from the selected input file");
    ui::AddOkCancel(c);
    // Clicking Upland closes the dialog at once (OnUpland).
    OnClicked(kUpland, [this] { OnUpland(); });
    OnClicked(kObservedButton, [this] { AddFile(kObservedButton); });
    OnClicked(kEmpiricalButton, [this] { AddFile(kEmpiricalButton); });
    OnClicked(kGridButton, [this] { AddFile(kGridButton); });
    for (int list : {kObservedList, kGridList, kEmpiricalList}) {
        // A double click removes the selected line from the list shown.
        On(list, ui::Notification::DoubleClick, [this, list] { RemoveEntry(list); });
    }
    OnClicked(kUseSet, [this] { OnUseSelectedInputSet(); });
}

void HydrologyInputDialog::OnUseSelectedInputSet() {
    // Returns when no set is selected.
    const InputSet* set = UseSelectedSet();
    if (set == nullptr) return;
    // The empirical parameters are read from the set's file: one that is
    // not there is named, and nothing of the set is taken.
    const bool empirical = set->landType == 1 && set->approach != 0 && set->approach != 1;
    if (empirical && (set->hydrologyFiles.empty() || !platform::FileExists(set->hydrologyFiles[0]))) {
        platform::MessageBox(Text("Can not find file %s",
                                  set->hydrologyFiles.empty() ? "" : set->hydrologyFiles[0].c_str()));
        return;
    }
    // The observed and empirical choices write the files choosing them writes.
    if (set->landType == 1 && set->approach != 1 && !driveHold_.Hold()) return;
    TakeInputSet(*set);
    // The lists show the set's files, as if the user had chosen them, and
    // the files a choice writes are written.
    auto& c = Controls();
    // The lists are emptied first, so entries from earlier choices don't stay beside the set's
    // files.
    for (int list : {kObservedList, kGridList, kEmpiricalList}) {
        while (c.Count(list) > 0) c.DeleteString(list, 0);
    }
    if (landType == 1) {
        const int count = static_cast<int>(set->hydrologyFiles.size());
        if (approach == 0) {
            for (int k = 0; k < count; ++k) {
                // observedFiles has just been filled by TakeInputSet; each file also gets its
                // WTfile_k+1.
                const std::string& path = observedFiles[static_cast<std::size_t>(k)];
                c.InsertString(kObservedList, k, path);
                WriteInputFile(InputFile(Text("WTfile_%d", k + 1)), path + "\n");
            }
        } else if (approach == 1) {
            // OK checks that every year has its file and converts them.
            for (int k = 0; k < count; ++k) c.InsertString(kGridList, k, watershedFiles[static_cast<std::size_t>(k)]);
        } else {
            // Only the first empirical file is used, and its parameters are loaded into the edits.
            c.InsertString(kEmpiricalList, 0, empiricalFiles[0]);
            WriteInputFile(InputFile("EmpiricalHydro_1"), empiricalFiles[0] + "\n");
            LoadEmpiricalFile(0);
        }
    }
    UpdateData(false);
}

void HydrologyInputDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(kUpland, landType);
    dx.Text(1030, initialDepth);
    dx.Text(1006, bottomDepth);
    dx.Text(1008, bypassFraction);
    dx.Text(1010, groundwaterInflow);
    dx.Text(1014, groundOutflow);
    dx.Text(1007, floatingFactor);
    dx.Text(1009, surfaceInflow);
    dx.Text(1012, surfaceOutflow);
    dx.Text(1011, groundwaterDepth);
    dx.Text(1015, groundOutflowDepth);
    dx.Text(1013, surfaceOutflowDepth);
}

void HydrologyInputDialog::WriteLandFile() {
    WriteInputFile(InputFile("land"), Text("%d\n%d\n", landType, approach));
}

// Thirteen %6.2f lines; the three depths entered as positive-up are negated, so an initial depth
// of -30 writes 30.00, and the sixth and seventh values are fixed at 0.06 and 7.0.
std::string HydrologyInputDialog::EhpText() const {
    const float values[13] = {-initialDepth,   bottomDepth,     bypassFraction, floatingFactor, surfaceInflow,
                              0.06f,           7.0f,            groundwaterInflow, groundwaterDepth, surfaceOutflow,
                              -surfaceOutflowDepth, groundOutflow, -groundOutflowDepth};
    std::string text;
    for (float v : values) Appendf(text, "%6.2f\n", v);
    return text;
}

void HydrologyInputDialog::WriteHydroSaveSection() {
    // Pushing the fields to the controls and reading them back saves what the code last set, and a
    // failed read writes nothing.
    UpdateData(false);
    if (!UpdateData(true)) return;
    // For a wetland the year count is read from the site again.
    if (landType == 1) years = SiteYears();
    std::string t = Text("%8d              -land-use type\n", landType);
    if (landType == 1) {
        Appendf(t, "%8d              -approach for obtaining water table dynamics\n", approach);
        if (approach == 0) {
            for (int y = 1; y <= years && y <= kMaxYears; ++y) {
                Appendf(t, "%s              -observed water table file for yr %d\n", observedFiles[y - 1].c_str(), y);
            }
        } else if (approach == 1) {
            // The gridded approach records only the first file.
            Appendf(t, "%s              -watershed database file\n", watershedFiles[0].c_str());
        } else {
            for (int y = 1; y <= years && y <= kMaxYears; ++y) {
                // The empirical approach repeats its first file for every year.
                Appendf(t, "%s              -empirical parameter file for yr %d\n", empiricalFiles[0].c_str(), y);
            }
        }
    }
    WriteInputFile(SaveFile("save_hydro.txt"), t);
}

// Skips a title line, then reads the first number of each of six lines into the shown parameters
// in order. The hidden ones are set to fixed values: bottom depth 500, ground-water depth 200, the
// rest 0.
void HydrologyInputDialog::LoadEmpiricalFile(int slot) {
    const std::string& path = empiricalFiles[static_cast<std::size_t>(slot)];
    InputReader file(path, "Can not find file %s");
    char line[4096];
    file.Line(line, sizeof line, "the title line");
    float* targets[6] = {&initialDepth, &surfaceInflow, &surfaceOutflow, &surfaceOutflowDepth, &groundOutflow,
                         &groundOutflowDepth};
    for (float* target : targets) {
        if (!file.Line(line, sizeof line, "a parameter line") || std::sscanf(line, "%f", target) != 1) {
            file.Fail("six lines follow the title, each beginning with a number");
        }
    }
    bottomDepth = 500;
    floatingFactor = 0;
    bypassFraction = 0;
    groundwaterInflow = 0;
    groundwaterDepth = 200;
    UpdateData(false);
}

void HydrologyInputDialog::AddFile(int button) {
    // The approach follows the button before any check, so even a refused add changes it.
    approach = button == kObservedButton ? 0 : button == kEmpiricalButton ? 2 : 1;
    if (!UpdateData(true)) return;
    if (SaidEarlierInputMissing({"site"})) return;
    years = SiteYears();
    // More years than there are slots would index past the slot vectors.
    if (years > kMaxYears) {
        platform::MessageBox(Text("A run of %d years is longer than the %d years the water-table files serve", years,
                                  kMaxYears));
        return;
    }
    // The file is chosen before the list's limit is checked; when the list is full the choice is
    // dropped.
    const std::string path = ChooseInputFile();
    const int list = button == kObservedButton ? kObservedList : button == kEmpiricalButton ? kEmpiricalList : kGridList;
    std::vector<std::string>& slots =
        button == kObservedButton ? observedFiles : button == kEmpiricalButton ? empiricalFiles : watershedFiles;
    const int limit = button == kEmpiricalButton ? 1 : years;
    auto& c = Controls();
    const int n = c.Count(list);
    if (n >= limit) return;
    // Gridded files are only listed here and written at OK, so they need no hold yet.
    if (!path.empty() && button != kGridButton && !driveHold_.Hold()) return;
    if (button == kObservedButton) platform::MessageBox(Text("You need %d files. This is file %d.", years, n + 1));
    const int selected = c.Selection(list);
    // The line goes after the selection or at the end, while the slot filled is always n, the
    // count before this add.
    const int position = selected >= 0 ? selected + 1 : n;
    // A cancelled choice stores an empty path in slot n and adds no line.
    slots[static_cast<std::size_t>(n)] = path;
    if (!path.empty()) {
        if (button == kObservedButton) WriteInputFile(InputFile(Text("WTfile_%d", n + 1)), path + "\n");
        if (button == kEmpiricalButton) WriteInputFile(InputFile(Text("EmpiricalHydro_%d", n + 1)), path + "\n");
        c.InsertString(list, position, path);
    }
    c.SetSelection(list, position);
    if (button == kEmpiricalButton) {
        if (path.empty()) {
            // A cancelled choice leaves the parameters as they are.
            UpdateData(false);
            return;
        }
        // Slot n holds the path just stored, which is now loaded into the parameters.
        LoadEmpiricalFile(n);
    }
    UpdateData(false);
}

void HydrologyInputDialog::RemoveEntry(int list) {
    const int selected = Controls().Selection(list);
    if (selected >= 0) Controls().DeleteString(list, selected);
}

// Writes land as 0 and 0 and the save section, then closes as OK without the checks OnOK makes.
void HydrologyInputDialog::OnUpland() {
    if (!UpdateData(true)) return;
    if (!driveHold_.Hold()) return;
    landType = 0;
    approach = 0;
    MakeInputFolders();
    WriteInputFile(InputFile("land"), Text("%d\n%d\n", 0, 0));
    WriteHydroSaveSection();
    EndDialog(ui::kIdOk);
}

void HydrologyInputDialog::OnOK() {
    if (!UpdateData(true)) return;
    if (landType != 0 && landType != 1) {
        platform::MessageBox("Land type is missing");
        return;
    }
    if (landType == 1 && approach < 0) {
        platform::MessageBox("Please specify the approach for obtaining water table dynamics");
        return;
    }
    // An upland always records approach 0.
    if (landType == 0) approach = 0;
    // A wetland's save section counts the site's years: without the site
    // nothing is written, not even land.
    if (landType == 1 && SaidEarlierInputMissing({"site"})) return;
    if (!driveHold_.Hold()) return;
    MakeInputFolders();
    // The grids are read and checked before any file is replaced.
    std::vector<WaterTableGrid> grids;
    std::vector<std::string> paths;
    if (landType == 1 && approach == 1) {
        // One gridded file a simulated year: every year of the run gets its
        // cells, not the first alone.
        const int count = years;
        for (int k = 0; k < count; ++k) {
            if (watershedFiles[static_cast<std::size_t>(k)].empty()) {
                platform::MessageBox(Text("You need %d gridded water table files, one a year; year %d has none", count,
                                          k + 1));
                return;
            }
        }
        for (int k = 0; k < count; ++k) {
            paths.push_back(watershedFiles[static_cast<std::size_t>(k)]);
            // A bad grid fails here, before land or any WT file is replaced.
            grids.push_back(ReadWaterTableGrid(paths.back()));
        }
    }
    WriteLandFile();
    // EhpText uses the edits just read, including any loaded from an empirical file.
    if (landType == 1 && approach == 2) WriteInputFile(InputFile("EHP"), EhpText());
    if (landType == 1 && approach == 1) {
        WriteInputFile(InputFile("WatershedDatabase"), WatershedDatabaseText(paths));
        // Year k+1's grid goes to WT-(k+1)-row-column; WT-size ends up holding the last year's
        // grid size.
        for (std::size_t k = 0; k < grids.size(); ++k) WriteWaterTableCells(grids[k], static_cast<int>(k) + 1);
    }
    WriteHydroSaveSection();
    EndDialog(ui::kIdOk);
}

// A set that isn't a wetland copies only type and years, leaving the approach and file lists as
// they were; for a wetland the chosen approach's list is cleared and refilled, and files past
// kMaxYears are dropped.
void HydrologyInputDialog::TakeInputSet(const InputSet& set) {
    landType = set.landType;
    years = set.years;
    if (set.landType != 1) return;
    approach = set.approach;
    std::vector<std::string>& files = approach == 0 ? observedFiles : approach == 1 ? watershedFiles : empiricalFiles;
    // The set's files replace what the dialog chose before.
    std::fill(files.begin(), files.end(), std::string());
    for (std::size_t i = 0; i < set.hydrologyFiles.size() && i < files.size(); ++i) files[i] = set.hydrologyFiles[i];
}

}  // namespace vesk::forest::inputs

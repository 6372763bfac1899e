/*
 * Lets the user pick one grid cell of a regional database and writes it as the selection that
 * Monte Carlo samples are prepared from; also parses one row of the cell list. The user first
 * picks <root>\GIS\<region>_1.txt. OnSelectGisFile derives the root and region name into the
 * program-wide RegionSelectState and lists the cells. OnSelectCell parses the chosen row and reads
 * _2.txt for its cropping systems and areas, and OnSelectCropSystem reads _3.txt rates and _5.txt
 * dates. OnOK refuses until a GIS file, a cell, a system and a climate location are chosen, then
 * holds the drive and writes the region and selection files. Dialog members carry the visible
 * values through DoDataExchange, and the shared state carries the rest between handlers.
 */
#include "vesk/analysis/region_select_dialog.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "analysis_files.h"
#include "vesk/analysis/monte_carlo_samples.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/shell/drive_hold.h"
#include "vesk/siteinput/field_parsers.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::analysis {

namespace {

using platform::ui::DataExchange;
using platform::ui::Notification;

// A continent's tables run to tens of megabytes; beyond this a file is not
// one of them.
constexpr std::size_t kMaxTable = std::size_t{512} << 20;
// The database's limits on its header names and system codes.
constexpr std::size_t kMaxHeaderName = 49;
// Longest accepted system code. Names and codes are read with these word limits.
constexpr std::size_t kMaxSystemCode = 19;
// Largest fertilizer column count accepted in a _3.txt header.
constexpr int kMaxFertilizerColumns = 999;
// The holder name passed to the drive-hold calls for this dialog.
constexpr const char* kDriveHolder = "Uncertainty > Select a cell of vesk95";
// Pairs of description and pattern separated by "|", ended by "||".
constexpr const char* kFilter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";

// A word that is empty or holds whitespace would not come back as a single word when the selection
// file is read word by word.
bool HasBlankOrEmpty(const std::string& word) {
    return word.empty() || word.find_first_of(" \t\r\n") != std::string::npos;
}

// The table's text; a missing table ends the process with `missing` + path.
std::string ReadTableOrExit(const std::string& path, const std::string& missing, bool& tooLarge) {
    std::string problem;
    std::optional<std::string> text = ReadSmallFile(path, kMaxTable, problem);
    tooLarge = false;
    if (!text && problem.empty()) platform::FatalExit(missing + path);
    if (!text) {
        platform::MessageBox(problem);
        tooLarge = true;
        return {};
    }
    return std::move(*text);
}

// The lines after the first, without their line ends; blank lines left out.
std::vector<std::string> RowsAfterHeader(const std::string& text) {
    std::vector<std::string> rows;
    std::size_t start = text.find('\n');
    while (start != std::string::npos && start < text.size()) {
        const std::size_t end = text.find('\n', start + 1);
        std::string line = text.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) rows.push_back(std::move(line));
        start = end;
    }
    return rows;
}

// The header of a per-system table (_2, _5): the count, the names, a word
// and the codes.
struct SystemHeader {
    std::vector<std::string> names;
    std::vector<std::string> codes;
};
// Reads the title line, a count m in 0..kMaxCellSystems, m names, one skipped word, then m codes.
// Errors come from the reader as siteinput::FileFormatError, which the callers catch.
SystemHeader ReadSystemHeader(siteinput::TokenReader& r) {
    (void)r.RestOfLine("the title line", kMaxTable);
    const int m = r.Int("the number of cropping systems");
    if (m < 0 || m > kMaxCellSystems) {
        r.Fail("the number of cropping systems " + std::to_string(m) + " is outside 0 to " +
               std::to_string(kMaxCellSystems));
    }
    SystemHeader h;
    for (int k = 1; k <= m; ++k) h.names.push_back(r.Word("the name of system " + std::to_string(k), kMaxHeaderName));
    (void)r.Word("the word before the system codes", kMaxTable);
    for (int k = 1; k <= m; ++k) h.codes.push_back(r.Word("the code of system " + std::to_string(k), kMaxSystemCode));
    return h;
}

// Shows a malformed-file message built from the reader's path and detail; the dialog goes on.
void ShowMalformed(const siteinput::FileFormatError& error) {
    platform::MessageBox(siteinput::ReadOutcome::Malformed(error.path(), error.detail()).message);
}

}  // namespace

// The line must split on whitespace into exactly kCellListFields words. The fields are then taken
// in order, with `at` advancing after each, and the first failure stops the rest. `record` is
// assigned only when every field parses, so on failure the caller's record is unchanged; the
// result is empty on success.
std::string ParseGridCellRecord(const std::string& line, GridCellRecord& record) {
    std::istringstream in(line);
    std::vector<std::string> f;
    for (std::string word; in >> word;) f.push_back(word);
    if (static_cast<int>(f.size()) != kCellListFields) {
        return FormatText("it holds %d fields, not the %d of a cell row", static_cast<int>(f.size()), kCellListFields);
    }
    GridCellRecord r;
    std::size_t at = 0;
    const auto integer = [&](const char* what, int& value) -> std::string {
        const std::string& w = f[at++];
        char* end = nullptr;
        const long v = std::strtol(w.c_str(), &end, 10);
        // Rejects words with no digits, trailing characters ("12x") or values outside 32-bit int.
        // Because `at` was already advanced, the field number in the message is 1-based.
        if (end == w.c_str() || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
            return FormatText("field %zu (%s) \"%s\" is not a whole number", at, what, w.c_str());
        }
        value = static_cast<int>(v);
        return {};
    };
    const auto real = [&](const char* what, float& value) -> std::string {
        const std::string& w = f[at++];
        char* end = nullptr;
        const float v = std::strtof(w.c_str(), &end);
        // Out-of-range values come back from strtof as infinity, so the isfinite test rejects them
        // along with "inf" and "nan".
        if (end == w.c_str() || *end != '\0' || !std::isfinite(v)) {
            return FormatText("field %zu (%s) \"%s\" is not a number", at, what, w.c_str());
        }
        value = v;
        return {};
    };
    std::string problem = integer("ID", r.id);
    if (problem.empty()) problem = integer("Country", r.country);
    if (problem.empty()) r.countryName = f[at++];
    if (problem.empty()) problem = real("Lon", r.longitude);
    if (problem.empty()) problem = real("Lat", r.latitude);
    if (problem.empty()) r.climateFile = f[at++];
    if (problem.empty()) problem = real("N_dep", r.nDeposition);
    if (problem.empty()) problem = real("Snow", r.snow);
    // Maximum and minimum pairs in the order SOC, clay, pH, density: the same order as the
    // dialog's eight soil edits.
    static constexpr const char* kSoil[8] = {"SOCmax", "SOCmin", "Claymax", "Claymin",
                                             "pHmax",  "pHmin",  "Densmax", "Densmin"};
    for (std::size_t k = 0; k < 8 && problem.empty(); ++k) problem = real(kSoil[k], r.soil[k]);
    if (problem.empty()) problem = integer("Column", r.column);
    if (problem.empty()) problem = integer("Row", r.row);
    if (problem.empty()) problem = integer("Region", r.regionCode);
    if (problem.empty()) record = std::move(r);
    return problem;
}

// One function-local static for the whole program, so a reopened dialog still has the earlier
// root, region, systems and climate location.
RegionSelectState& ProgramRegionSelectState() {
    static RegionSelectState state;
    return state;
}

std::string MonteCarloRegionSelectDialog::SelectedRegionPath() { return siteinput::InterFile("SelectedRegion"); }

// Controls without a Column call form the selection side, column 1 shows the cell and its soil
// ranges, and column 2 the crops. Beside puts a control next to the previous one. Years are
// limited to 1..9999 and days to 0..365.
MonteCarloRegionSelectDialog::MonteCarloRegionSelectDialog() : Dialog(kTemplateId, "Monte Carlo Selection") {
    auto& c = Controls();
    c.AddButton(kSelectGisFile, "Select a GIS file");
    c.AddListBox(kGisList, "");
    // Labels above the lists, so a system's name and area show whole.
    c.AddText("Select a grid cell");
    c.AddComboBox(kCells, "");
    c.AddText("Select a cropping system");
    c.AddComboBox(kSystems, "");
    c.AddButton(kFindClimate, "Find the climate file location");
    c.AddListBox(kClimateList, "");
    c.AddEdit(kYear, "Year (A.D.)").Range(1, 9999);
    c.AddText("Double-click a listed file to remove it.");

    c.AddEdit(kCellId, "Grid cell ID").Column(1);
    c.AddEdit(kCellName, "Grid cell name").Column(1);
    c.AddEdit(kRegion, "Region").Column(1);
    c.AddEdit(kClimateCode, "Climate file code").Column(1);
    c.AddText("").Column(1);
    c.AddText("Maximum").Column(1).Beside();
    c.AddText("Minimum").Column(1).Beside();
    const std::pair<const char*, std::array<int, 2>> soilRows[] = {{"SOC (kg C/kg)", {kSocMax, kSocMin}},
                                                                    {"Clay fraction", {kClayMax, kClayMin}},
                                                                    {"pH", {kPHMax, kPHMin}},
                                                                    {"Bulk density (g/cm3)", {kDensityMax, kDensityMin}}};
    for (const auto& [label, ids] : soilRows) {
        c.AddText(label).Column(1);
        c.AddEdit(ids[0], "").Column(1).Beside();
        c.AddEdit(ids[1], "").Column(1).Beside();
    }

    c.AddEdit(kCropCount, "Crop").Column(2).Range(0, kMaxSystemCrops);
    c.AddText("").Column(2);
    for (const char* heading : {"Fertilizer", "Fertilizer rate", "Planting date", "Harvest date"}) {
        c.AddText(heading).Column(2).Beside();
    }
    for (std::size_t j = 0; j < 3; ++j) {
        c.AddText("Crop " + std::to_string(j + 1)).Column(2);
        c.AddEdit(kCropNames[j], "").Column(2).Beside();
        c.AddEdit(kRates[j], "").Column(2).Beside();
        c.AddEdit(kPlanting[j], "").Column(2).Beside().Range(0, 365);
        c.AddEdit(kHarvest[j], "").Column(2).Beside().Range(0, 365);
    }
    platform::ui::AddOkCancel(c);

    OnClicked(kSelectGisFile, [this] { OnSelectGisFile(); });
    On(kCells, Notification::SelChange, [this] { OnSelectCell(); });
    On(kSystems, Notification::SelChange, [this] { OnSelectCropSystem(); });
    OnClicked(kFindClimate, [this] { OnFindClimateFile(); });
    // The kept root, region and climate location stay: a new choice replaces them.
    On(kGisList, Notification::DoubleClick, [this] { Controls().DeleteString(kGisList, Controls().Selection(kGisList)); });
    On(kClimateList, Notification::DoubleClick,
       [this] { Controls().DeleteString(kClimateList, Controls().Selection(kClimateList)); });
}

// Binds the year, the eight soil ends, the cell fields and three crop rows. Handlers call
// UpdateData(true) before reading these members and UpdateData(false) after setting them.
void MonteCarloRegionSelectDialog::DoDataExchange(DataExchange& dx) {
    dx.Text(kYear, year);
    const int soilIds[8] = {kSocMax, kSocMin, kClayMax, kClayMin, kPHMax, kPHMin, kDensityMax, kDensityMin};
    for (std::size_t k = 0; k < 8; ++k) dx.Text(soilIds[k], soil[k]);
    dx.Text(kClimateCode, climateCode);
    dx.Text(kRegion, region);
    dx.Text(kCellId, cellId);
    dx.Text(kCellName, cellName);
    dx.Text(kCropCount, cropCount);
    for (std::size_t j = 0; j < 3; ++j) {
        dx.Text(kCropNames[j], cropNames[j]);
        dx.Text(kRates[j], rates[j]);
        dx.Text(kPlanting[j], planting[j]);
        dx.Text(kHarvest[j], harvest[j]);
    }
}

// Adds a separator when the root lacks one. For example, root "D:\Db", region "UsDemo" and suffix
// "_2.txt" give "D:\Db\GIS\UsDemo_2.txt"; an empty root gives a path starting "GIS\".
std::string MonteCarloRegionSelectDialog::TablePath(const char* suffix) const {
    const RegionSelectState& s = ProgramRegionSelectState();
    std::string root = s.databaseRoot;
    if (!root.empty() && root.back() != '\\' && root.back() != '/') root += '\\';
    return root + "GIS\\" + s.regionName + suffix;
}

namespace {

// The first file the user picks, as a drive path, when `list` holds none
// yet: one file at a time, the listed one is first removed by a double-click.
std::optional<std::string> PickFile(platform::ui::ControlModel& c, int list, const char* title) {
    platform::ui::FileDialogRequest request;
    request.open = true;
    request.multiSelect = true;
    request.title = title;
    request.filter = kFilter;
    const std::vector<std::string> chosen = platform::ui::ChooseFiles(request);
    if (chosen.empty() || chosen.front().empty() || c.Count(list) == 1) return std::nullopt;
    return platform::DrivePathOf(chosen.front()).value_or(chosen.front());
}

// Lists the path after the selected entry (or last) and selects it.
void ListPath(platform::ui::ControlModel& c, int list, const std::string& path) {
    const int at = c.Selection(list) >= 0 ? c.Selection(list) + 1 : c.Count(list);
    c.SetSelection(list, c.InsertString(list, at, path));
}

}  // namespace

// For "X\GIS\UsDemo_1.txt", the root is everything before the "GIS" folder ("X\") and the region
// is the text between the last separator and the last '_' ("UsDemo"). sep ≥ 4 keeps sep − 3 inside
// the path, and the underscore must follow the separator by at least one character.
void MonteCarloRegionSelectDialog::OnSelectGisFile() {
    auto& c = Controls();
    const std::optional<std::string> picked = PickFile(c, kGisList, "Select a GIS file");
    if (!picked) return;
    const std::string& path = *picked;
    const std::size_t sep = path.find_last_of("\\/");
    const std::size_t underscore = path.rfind('_');
    if (sep == std::string::npos || sep < 4 || underscore == std::string::npos || underscore <= sep + 1) {
        platform::MessageBox(path + " is not the cell list of a database (<database>\\GIS\\<region>_1.txt).");
        return;
    }
    ListPath(c, kGisList, path);

    RegionSelectState& s = ProgramRegionSelectState();
    s.databaseRoot = path.substr(0, sep - 3);
    s.regionName = path.substr(sep + 1, underscore - sep - 1);
    // Written at once on a free drive; while a run holds it, with the
    // selection at OK, under the hold OK takes.
    pendingRegionFile_ = FormatText("%d %d\n%s\n%s\n", -1, 0, s.regionName.c_str(), s.databaseRoot.c_str());
    if (shell::WriteIfDriveFree(kDriveHolder, [this] { WriteSelectedRegion(); })) pendingRegionFile_.clear();

    bool tooLarge = false;
    const std::string text = ReadTableOrExit(path, "Can not open file ", tooLarge);
    if (tooLarge) return;
    c.ResetContent(kCells);
    // Each non-blank row is counted in recordCount, which later bounds the rate and date scans. A
    // row whose first three words do not parse is counted and then ends the listing.
    for (const std::string& line : RowsAfterHeader(text)) {
        ++s.recordCount;
        std::istringstream in(line);
        int id = 0;
        std::string country, name;
        if (!(in >> id >> country >> name)) break;
        // Entries read "<id>  <name>".
        c.AddString(kCells, FormatText("%d  %s", id, name.c_str()));
    }
    UpdateData(false);
}

// Any new cell clears the chosen system, so OnOK needs a fresh system choice and s.selectedSystem
// always indexes the current systems list. A selection of -1 gives n = 0 and nothing happens.
void MonteCarloRegionSelectDialog::OnSelectCell() {
    if (!UpdateData(true)) return;
    RegionSelectState& s = ProgramRegionSelectState();
    s.selectedSystem = -1;
    const int n = Controls().Selection(kCells) + 1;
    if (n < 1) return;

    bool tooLarge = false;
    const std::string cellsPath = TablePath("_1.txt");
    // The cell list is read again from the derived root and region name. Blank rows are skipped
    // here as they were when listing, so row n matches combo entry n.
    const std::vector<std::string> rows = RowsAfterHeader(ReadTableOrExit(cellsPath, "Can not open file ", tooLarge));
    if (tooLarge) return;
    GridCellRecord record;
    const std::string problem = n <= static_cast<int>(rows.size())
                                    ? ParseGridCellRecord(rows[static_cast<std::size_t>(n - 1)], record)
                                    : std::string("the list holds fewer rows");
    if (!problem.empty()) {
        platform::MessageBox(FormatText("%s, cell row %d: %s.", cellsPath.c_str(), n, problem.c_str()));
        return;
    }
    cellId = record.id;
    region = std::to_string(record.country);
    cellName = record.countryName;
    climateCode = record.climateFile;
    soil = record.soil;
    s.longitude = record.longitude;
    s.latitude = record.latitude;
    s.nDeposition = record.nDeposition;

    // The systems and cellChosen are cleared before _2.txt is read, so a failure leaves no cell
    // chosen and OnOK refuses.
    Controls().ResetContent(kSystems);
    s.systems.clear();
    s.cellChosen = false;
    const std::string areaPath = TablePath("_2.txt");
    std::string areas = ReadTableOrExit(areaPath, "Can not open file ", tooLarge);
    if (tooLarge) return;
    std::vector<CropSystemOfCell> systems;
    try {
        siteinput::TokenReader r(std::move(areas), areaPath);
        const SystemHeader h = ReadSystemHeader(r);
        // Areas start at 0 and are filled from the cell's row below.
        for (std::size_t k = 0; k < h.names.size(); ++k) systems.push_back({h.names[k], h.codes[k], 0.0f});
        // The rows follow the cell list's order; their IDs are not compared.
        for (int row = 1; row <= n; ++row) {
            (void)r.Int("the ID of area row " + std::to_string(row));
            // Rows 1..n are read in turn, each overwriting the areas, so only row n's areas
            // remain. For n = 3, three rows are read and the third is kept.
            for (std::size_t k = 0; k < systems.size(); ++k) {
                systems[k].area = r.Float("area row " + std::to_string(row) + ", system " + std::to_string(k + 1));
            }
        }
    } catch (const siteinput::FileFormatError& error) {
        ShowMalformed(error);
        UpdateData(false);
        return;
    }
    s.systems = std::move(systems);
    for (const CropSystemOfCell& system : s.systems) {
        Controls().AddString(kSystems, FormatText("%s        (%.0f ha)", system.name.c_str(), static_cast<double>(system.area)));
    }
    // Set only after the areas parsed and the systems were listed.
    s.cellChosen = true;
    UpdateData(false);
}

// The system number is 1-based. ParseCropSystemCode fills crops[] from index 1, with cropsInCode
// entries.
void MonteCarloRegionSelectDialog::OnSelectCropSystem() {
    if (!UpdateData(true)) return;
    RegionSelectState& s = ProgramRegionSelectState();
    const int system = Controls().Selection(kSystems) + 1;
    if (system < 1 || system > static_cast<int>(s.systems.size())) return;
    s.selectedSystem = system;
    int crops[4] = {};
    int cropsInCode = 0;
    siteinput::ParseCropSystemCode(s.systems[static_cast<std::size_t>(system - 1)].code, crops, cropsInCode);

    // Fertilizer rates of the cell's row, by column.
    bool tooLarge = false;
    const std::string ratePath = TablePath("_3.txt");
    // The rate and date tables use "Cannot open " where the cell and area tables use "Can not open
    // file ".
    std::string rateText = ReadTableOrExit(ratePath, "Cannot open ", tooLarge);
    if (tooLarge) return;
    std::vector<std::string> columnNames;
    std::vector<int> columnCrops;
    std::vector<float> cellRates;
    try {
        siteinput::TokenReader r(std::move(rateText), ratePath);
        (void)r.RestOfLine("the title line", kMaxTable);
        const int columns = r.Int("the number of fertilizer columns");
        if (columns < 0 || columns > kMaxFertilizerColumns) {
            r.Fail("the number of fertilizer columns " + std::to_string(columns) + " is outside 0 to " +
                   std::to_string(kMaxFertilizerColumns));
        }
        for (int k = 1; k <= columns; ++k) columnNames.push_back(r.Word("the name of column " + std::to_string(k), kMaxHeaderName));
        (void)r.Word("the word before the crop numbers", kMaxTable);
        for (int k = 1; k <= columns; ++k) columnCrops.push_back(r.Int("the crop number of column " + std::to_string(k)));
        // Each row is read in full even when its ID does not match, so the reader stays aligned.
        // The scan stops at the cell's ID, after recordCount rows, or at the end of the text; with
        // no match, cellRates stays empty.
        for (int row = 1; row <= s.recordCount && !r.AtEnd(); ++row) {
            const int id = r.Int("the ID of rate row " + std::to_string(row));
            std::vector<float> rowRates;
            for (int k = 1; k <= columns; ++k) {
                rowRates.push_back(r.Float("rate row " + std::to_string(row) + ", column " + std::to_string(k)));
            }
            if (id == cellId) {
                cellRates = std::move(rowRates);
                break;
            }
        }
    } catch (const siteinput::FileFormatError& error) {
        ShowMalformed(error);
        return;
    }
    // Columns are walked in table order, and each crop of the code whose number matches a column
    // takes the next slot, up to 3. Crops therefore appear in column order, not code order. With
    // no rate row, every slot stays "None" with rate 0.
    std::size_t slot = 0;
    cropNames.fill("None");
    rates.fill(0.0f);
    for (std::size_t k = 0; k < columnCrops.size() && !cellRates.empty(); ++k) {
        for (int j = 1; j <= cropsInCode && slot < 3; ++j) {
            if (columnCrops[k] != crops[j]) continue;
            cropNames[slot] = columnNames[k];
            rates[slot] = cellRates[k];
            ++slot;
        }
    }

    // Planting and harvest days of the cell's row, for the chosen system.
    const std::string datePath = TablePath("_5.txt");
    std::string dateText = ReadTableOrExit(datePath, "Cannot open ", tooLarge);
    if (tooLarge) return;
    std::string word;
    try {
        siteinput::TokenReader r(std::move(dateText), datePath);
        const SystemHeader h = ReadSystemHeader(r);
        const std::size_t m = h.names.size();
        // Scans for the cell's row the same way as the rate table, keeping the word for the chosen
        // system if the table has that many systems. With no matching row the word stays empty and
        // no crops are shown.
        for (int row = 1; row <= s.recordCount && !r.AtEnd(); ++row) {
            const int id = r.Int("the ID of date row " + std::to_string(row));
            std::vector<std::string> words;
            for (std::size_t k = 1; k <= m; ++k) {
                words.push_back(r.Word("date row " + std::to_string(row) + ", system " + std::to_string(k), 299));
            }
            if (id == cellId) {
                if (static_cast<std::size_t>(system) <= m) word = words[static_cast<std::size_t>(system - 1)];
                break;
            }
        }
    } catch (const siteinput::FileFormatError& error) {
        ShowMalformed(error);
        return;
    }
    int plantingDays[8] = {};
    int harvestDays[8] = {};
    int count = 0, crossingFlag = 0, crossingIndex = 0;
    // A word that does not parse, or holds more than kMaxSystemCrops crops, is reported and
    // treated as zero crops.
    if (!word.empty() &&
        (!siteinput::ParseCropSystemField(word, plantingDays, harvestDays, count, crossingFlag, crossingIndex) ||
         count > kMaxSystemCrops)) {
        platform::MessageBox(FormatText("%s: the planting and harvest word \"%s\" of cell %d holds more than %d crops.",
                                        datePath.c_str(), word.c_str(), cellId, kMaxSystemCrops));
        count = 0;
    }
    // The parsed days start at index 1, so crop row j takes entry j + 1; rows beyond the count get
    // day 0.
    for (std::size_t j = 0; j < 3; ++j) {
        const bool has = static_cast<int>(j) < count;
        planting[j] = has ? plantingDays[j + 1] : 0;
        harvest[j] = has ? harvestDays[j + 1] : 0;
    }
    cropCount = count;
    UpdateData(false);
}

void MonteCarloRegionSelectDialog::OnFindClimateFile() {
    const std::optional<std::string> picked = PickFile(Controls(), kClimateList, "Find the climate file location");
    if (!picked) return;
    // The list only shows the path; OnOK uses the copy kept in the shared state.
    ListPath(Controls(), kClimateList, *picked);
    ProgramRegionSelectState().climateLocation = *picked;
}

void MonteCarloRegionSelectDialog::OnOK() {
    if (!UpdateData(true)) return;
    const RegionSelectState& s = ProgramRegionSelectState();
    // Checks run in this order, and the first failing one shows its message and keeps the dialog
    // open.
    if (Controls().Count(kGisList) == 0 || !s.cellChosen) {
        platform::MessageBox("Please select a GIS file and a grid cell");
        return;
    }
    if (s.selectedSystem == -1) {
        platform::MessageBox("Please select a crop type");
        return;
    }
    if (s.climateLocation.empty()) {
        platform::MessageBox("Please find the climate file location");
        return;
    }
    const CropSystemOfCell& system = s.systems[static_cast<std::size_t>(s.selectedSystem - 1)];
    SelectedCell cell;
    cell.region = region;
    cell.cellName = cellName;
    cell.cellId = cellId;
    cell.systemCode = system.code;
    cell.systemArea = system.area;
    cell.databaseRoot = s.databaseRoot;
    cell.regionName = s.regionName;
    cell.climateLocation = s.climateLocation;
    cell.year = year;
    cell.ranges = soil;
    cell.longitude = s.longitude;
    cell.latitude = s.latitude;
    cell.nDeposition = s.nDeposition;
    // Each is read back as one word.
    const std::pair<const char*, const std::string*> words[] = {
        {"The region", &cell.region},           {"The grid cell name", &cell.cellName},
        {"The database folder", &cell.databaseRoot}, {"The region name", &cell.regionName},
        {"The climate file location", &cell.climateLocation}};
    for (const auto& [what, word] : words) {
        if (HasBlankOrEmpty(*word)) {
            platform::MessageBox(FormatText("%s \"%s\" is empty or holds a blank; it must be one word.", what,
                                            word->c_str()));
            return;
        }
    }
    // Each crop row becomes a "<planting>_<harvest>" word, its planting day and its rate; the
    // fertilizer name is not carried. Only the first cropCount rows are used.
    for (std::size_t j = 0; j < static_cast<std::size_t>(cropCount); ++j) {
        cell.crops.push_back({FormatText("%d_%d", planting[j], harvest[j]), FormatText("%d", planting[j]), rates[j]});
    }
    // The selection is what the samples are prepared from: written, with
    // everything after it, under the drive's hold. On a held drive nothing
    // is written and the dialog stays with what was chosen.
    const std::shared_ptr<platform::DriveRunLock> drive = shell::HoldDriveAtOk(kDriveHolder);
    // No hold means the drive is busy: nothing is written and the choices stay.
    if (!drive) return;
    // The deferred region file is written first, under the hold, then the selection file. A failed
    // write of either ends the process.
    if (!pendingRegionFile_.empty()) WriteSelectedRegion();
    pendingRegionFile_.clear();
    const std::string path = SelectSitePath();
    if (!platform::WriteFileAtomically(path, FormatSelectedCell(cell))) platform::FatalExit("Can not create file " + path);
    EndDialog(platform::ui::kIdOk);
}

// Writes the pending text atomically to the SelectedRegion file.
void MonteCarloRegionSelectDialog::WriteSelectedRegion() const {
    const std::string regionPath = SelectedRegionPath();
    if (!platform::WriteFileAtomically(regionPath, pendingRegionFile_)) platform::FatalExit("Can not create " + regionPath);
}

}  // namespace vesk::analysis

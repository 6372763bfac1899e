/*
 * Builds the Monte Carlo parameter form from a fixed table of 51 testable inputs, each with a
 * check box, a range edit and a default range, set in six group boxes over three columns. On
 * opening, a note dialog must be accepted first; the range edits then stay disabled until Confirm
 * enables the checked ones, loads their default ranges and computes the minimum sample size from
 * how many are checked. OK writes the count and minimum sample size, one code-and-range line per
 * checked parameter, and the start and end days to the SiteMonteCarlo file.
 */
#include "vesk/analysis/tested_parameters_dialog.h"

#include <limits>

#include "analysis_files.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"

namespace vesk::analysis {

namespace {

using platform::ui::DataExchange;

// Row k (code k) of the table: check box 1151 + k; range edit 1295 + k up
// to code 20, 1219 for code 21 and 1294 + k from code 22.
constexpr int RangeEditOf(int code) { return code <= 20 ? 1295 + code : code == 21 ? 1219 : 1294 + code; }
// The check box ID is 1151 + code, so 1152 for code 1 and 1202 for code 51. Range edits are 1315
// for code 20, 1219 for code 21 and 1316 for code 22.
constexpr TestedParameter Row(int code, const char* label, float range, bool hidden = false) {
    return {code, 1151 + code, RangeEditOf(code), label, range, hidden};
}

// Rows run in code order from 1 to 51, so kTable[code - 1] is the row for that code; the
// constructor and the exchange rely on this.
constexpr std::array<TestedParameter, kTestedParameters> kTable = {{
    Row(1, "Air temperature (degree C)", 0.1f),
    Row(2, "Precipitation (fraction, 0-1)", 0.1f),
    Row(3, "Atmo CO2 (fraction, 0-1)", 0.1f),
    Row(4, "Atmo NH3 (fraction, 0-1)", 0.1f),
    Row(5, "Atmo N deposit (fraction, 0-1)", 0.5f),
    Row(6, "Soil clay (fraction, 0-1)", 0.1f),
    Row(7, "Bulk density (fraction, 0-1)", 0.2f),
    Row(8, "Hydro conductivity (0-1)", 0.2f),
    Row(9, "Field capacity (fraction, 0-1)", 0.15f),
    Row(10, "Wilting point (fraction, 0-1)", 0.1f),
    Row(11, "Porosity (fraction, 0-1)", 0.15f),
    Row(12, "SOC content (fraction, 0-1)", 0.1f),
    Row(13, "Initial litter fraction", 0.2f, true),
    Row(14, "Initial humads fraction", 0.1f, true),
    Row(15, "Initial NO3 (fraction, 0-1)", 0.5f),
    Row(16, "Initial NH4 (fraction, 0-1)", 0.2f),
    Row(17, "pH (fraction, 0-1)", 0.2f),
    Row(18, "Maximum yield (fraction, 0-1)", 0.15f),
    Row(19, "Feed rate (fraction 0-1)", 0.1f),
    Row(20, "Crude protein % (fraction 0-1)", 0.1f),
    Row(21, "Phosphorus % (fraction 0-1)", 0.1f),
    Row(22, "Plant C/N ratio (fraction, 0-1)", 0.2f),
    Row(23, "N fixation index (fraction, 0-1)", 0.2f),
    Row(24, "Water requirement (fraction, 0-1)", 0.2f),
    Row(25, "Maximum LAI", 0.2f, true),
    Row(26, "Maximum height (fraction, 0-1)", 0.1f),
    Row(27, "TDD (fraction, 0-1)", 0.3f),
    Row(28, "Residue incorporation (fraction, 0-1)", 0.2f),
    Row(29, "Tilling date (days)", 5.0f),
    Row(30, "Tilling depth (fraction, 0-1)", 0.05f),
    Row(31, "Fertilizing date (days)", 5.0f),
    Row(32, "Fertilizing depth (fraction, 0-1)", 0.05f),
    Row(33, "Fertilizer amount (fraction, 0-1)", 0.15f),
    Row(34, "Manuring date (days)", 5.0f),
    Row(35, "Manure C/N ratio (fraction, 0-1)", 0.2f),
    Row(36, "Manure amount (fraction, 0-1)", 0.3f),
    Row(37, "Irrigation index (fraction, 0-1)", 0.3f),
    Row(38, "Flooding frequency", 0.05f, true),
    Row(39, "Grazing stock (fraction, 0-1)", 0.05f),
    Row(40, "Grazing days (days)", 0.05f),
    Row(41, "Grazing hours per day (fraction, 0-1)", 0.05f),
    Row(42, "Grass cutting date", 5.0f, true),
    Row(43, "Grass cutting amount (fraction, 0-1)", 0.1f),
    Row(44, "Uniform top soil (fraction, 0-1)", 0.03f),
    Row(45, "SOC decrease in profile (0-1)", 0.5f),
    Row(46, "Herd heads", 0.1f),
    Row(47, "Floor area", 0.2f),
    Row(48, "Bedding rate", 0.2f),
    Row(49, "Bedding C/N", 0.1f),
    Row(50, "Fan rate", 0.1f),
    Row(51, "Manure removal frequency", 0.1f),
}};

// The groups of the form, each a box of its codes, in three columns.
struct Group {
    // Group box ID, also passed to BeginGroup so the rows are placed inside the box.
    int id;
    const char* label;
    // Form column 0, 1 or 2.
    int column;
    // Codes of the rows in the box, in display order rather than numeric order.
    std::initializer_list<int> codes;
};
// Together the six groups list each of the 51 codes exactly once, so every table row gets its
// controls.
const Group kGroups[] = {
    {1416, "Climate", 0, {1, 2, 3, 4, 5}},
    {1417, "Soil", 0, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 44, 45}},
    {1418, "Crop", 1, {18, 22, 23, 24, 25, 26, 27}},
    {1419, "Livestock barn management", 1, {19, 20, 21, 46, 47, 48, 49, 50, 51}},
    {1420, "Cropping management", 2, {28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 42, 43}},
    {1421, "Grazing management", 2, {39, 40, 41}},
};

}  // namespace

const std::array<TestedParameter, kTestedParameters>& TestedParameterTable() { return kTable; }

// 8 to the power testedCount, at least 4000: 3 tested gives 512 and so 4000, 4 gives 4096, and 0
// gives 4000. 8^10 = 1,073,741,824 still fits an int, but 8^11 does not, so 11 or more tested give
// -1.
std::int64_t MinimumSampleSize(int testedCount) {
    std::int64_t size = 1;
    for (int k = 0; k < testedCount; ++k) {
        size *= 8;
        // Checked at every step, so the loop stops at 8^11, far inside the int64 range.
        if (size > std::numeric_limits<int>::max()) return -1;
    }
    return size < 4000 ? 4000 : size;
}

TestedParametersNoteDialog::TestedParametersNoteDialog() : Dialog(kTemplateId, "Note for site Monte Carlo test") {
    auto& c = Controls();
    c.AddText("This Monte Carlo test is for a specific site case. All the input parameters for the case must "
              "have been set in advance with the regular input procedure.");
    c.AddText("If you have done so, please click OK to continue.");
    platform::ui::AddOkCancel(c);
}

TestedParametersDialog::TestedParametersDialog()
    : Dialog(kTemplateId, "Define variation ranges for selected input parameters for a Monte Carlo test") {
    auto& c = Controls();
    for (const Group& g : kGroups) {
        c.AddGroupBox(g.id, g.label).Column(g.column);
        c.BeginGroup(g.id);
        for (const int code : g.codes) {
            // Code c maps to row kTable[c - 1].
            const TestedParameter& p = kTable[static_cast<std::size_t>(code - 1)];
            c.AddCheckBox(p.checkId, p.label);
            c.AddEdit(p.editId, "").Beside();
            // Hidden rows still get controls and stay in the exchange and in OK's output; they are
            // only hidden and disabled.
            if (p.hidden) {
                for (const int id : {p.checkId, p.editId}) {
                    c.Show(id, false);
                    c.Enable(id, false);
                }
            }
        }
        c.EndGroup();
    }
    c.AddButton(kConfirm, "Confirm or modify selected ranges").Column(2);
    // Accepts every value MinimumSampleSize can return other than -1.
    c.AddEdit(kMinimumSamples, "Minimum sample size:").Column(2).Range(0, std::numeric_limits<int>::max());
    c.AddEdit(kStartDay, "Start day").Column(2);
    c.AddEdit(kEndDay, "End day").Column(2);
    // The start and end day edits are hidden and disabled, yet still exchanged and written by OK.
    for (const int id : {kStartDay, kEndDay}) {
        c.Show(id, false);
        c.Enable(id, false);
    }
    platform::ui::AddOkCancel(c);
    OnClicked(kConfirm, [this] { OnConfirmRanges(); });
}

std::string TestedParametersDialog::RangeFilePath() { return siteinput::InterFile("SiteMonteCarlo"); }

bool TestedParametersDialog::OnInitDialog() {
    // Without the user's word that the site's inputs are set there is
    // nothing to test: Cancel on the note closes this dialog as well (the
    // program goes on).
    TestedParametersNoteDialog note;
    // The note runs modally before the base initialisation.
    if (note.DoModal() != platform::ui::kIdOk) {
        EndDialog(platform::ui::kIdCancel);
        return false;
    }
    // Base initialisation runs only after the note's OK; the range edits are then disabled until
    // Confirm enables the checked ones.
    Dialog::OnInitDialog();
    for (const TestedParameter& p : kTable) EnableControl(p.editId, false);
    return true;
}

void TestedParametersDialog::DoDataExchange(DataExchange& dx) {
    // tested[k] and ranges[k] follow kTable order, so index k belongs to code k + 1.
    for (std::size_t k = 0; k < kTable.size(); ++k) {
        dx.Check(kTable[k].checkId, tested[k]);
        dx.Text(kTable[k].editId, ranges[k]);
    }
    dx.Text(kMinimumSamples, minimumSamples);
    dx.Text(kStartDay, startDay);
    dx.Text(kEndDay, endDay);
}

void TestedParametersDialog::OnConfirmRanges() {
    if (!UpdateData(true)) return;
    int n = 0;
    for (std::size_t k = 0; k < kTable.size(); ++k) {
        // An unchecked row's edit is disabled again but keeps its range; OK skips it anyway.
        const bool checked = tested[k] != 0;
        EnableControl(kTable[k].editId, checked);
        if (checked) {
            // Every Confirm resets a checked row's range to the table default, so a changed value
            // must be typed after the last Confirm.
            ranges[k] = kTable[k].range;
            ++n;
        }
    }
    const std::int64_t size = MinimumSampleSize(n);
    // On -1, minimumSamples keeps its old value and a message gives the count; for 11 checked it
    // speaks of 8^11 combinations.
    if (size < 0) {
        platform::MessageBox(FormatText("%d tested parameters make 8^%d combinations, more than a sample size can "
                                        "hold (%d). Please test fewer parameters.",
                                        n, n, std::numeric_limits<int>::max()));
    } else {
        minimumSamples = static_cast<int>(size);
    }
    // Pushes the defaults, the sample size and the edits' enabled state to the form.
    UpdateData(false);
}

void TestedParametersDialog::OnOK() {
    if (!UpdateData(true)) return;
    int m = 0;
    std::string lines;
    for (std::size_t k = 0; k < kTable.size(); ++k) {
        // Only checked rows produce a line, and m counts them for the header.
        if (tested[k] == 0) continue;
        ++m;
        lines += FormatText("%d %f\n", kTable[k].code, static_cast<double>(ranges[k]));
    }
    // For example, codes 1 and 6 checked at their defaults with minimum 4000 give "2 4000", then
    // "1 0.100000" and "6 0.100000", then the two day values.
    const std::string text = FormatText("%d %d\n", m, minimumSamples) + lines + FormatText("%d %d\n", startDay, endDay);
    const std::string path = RangeFilePath();
    // A failed write goes to FatalExit; the dialog closes only after the file is written.
    if (!platform::WriteFileAtomically(path, text)) platform::FatalExit("Cannot create file " + path);
    EndDialog(platform::ui::kIdOk);
}

}  // namespace vesk::analysis

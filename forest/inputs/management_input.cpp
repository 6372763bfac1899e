/*
 * Builds the management dialog's rows, exchanges its 27 edit fields with members, and on OK writes
 * both the model's `Management` file and the save section save_manage.txt. TakeInputSet and
 * WriteManageSaveSection use one member order, the order of the save section and of
 * InputSet::manage, while ManagementText writes the model file in that file's own layout. The
 * tree-type list is not part of the data exchange. Its SelChange handler and the "Use data" button
 * are what keep plantingTreeType and the list in step.
 */
#include "management_input.h"

#include <type_traits>

#include "input_set.h"

#include "forest_files.h"
#include "input_support.h"
#include "vesk/platform/messages.h"

namespace vesk::forest::inputs {

namespace ui = platform::ui;

namespace {
constexpr int kTreeType = 1051, kUseSet = 1053;
}

ManagementInputDialog::ManagementInputDialog() : Dialog(kId, "Input Management Parameters") {
    auto& c = Controls();
    c.AddText("");
    // The headings sit beside an empty first cell. The fourth, empty heading stands over the
    // amount column.
    for (const char* heading : {"Year", "Month", "Day", ""}) c.AddText(heading).Beside();
    // One row per event: its date, then its amount.
    auto row = [&c](const char* title, int year, int month, int day) {
        c.AddText(title);
        c.AddEdit(year, "").Beside();
        c.AddEdit(month, "").Beside();
        c.AddEdit(day, "").Beside();
    };
    row("Upper-story Harvesting", 1027, 1026, 1025);
    c.AddEdit(1024, "Cut fraction (0-1) ").Beside();
    row("Under-story Chopping", 1040, 1039, 1038);
    c.AddEdit(1037, "Chopped fraction (0-1) ").Beside();
    row("Burning", 1036, 1035, 1034);
    c.AddEdit(1033, "Burned fraction (0-1) ").Beside();
    row("Draining   From:", 1044, 1043, 1042);
    c.AddEdit(1041, "Controlled water table height (m)").Beside();
    // The drain end date is a second row with no amount; the water table height belongs to the
    // whole drain period.
    row("                 To:", 1047, 1046, 1045);
    row("Fertilizing", 1031, 1030, 1029);
    c.AddEdit(1028, "kg N/ha").Beside();
    c.AddEdit(1032, "kg P/ha").Beside();
    row("Tree planting", 1050, 1049, 1048);
    // Each entry's index is the tree type it shows: index 5 is "5  Hardwoods", and index 0 is type
    // 0.
    c.AddComboBox(kTreeType, "Tree type")
        .Beside()
        .Items({"0", "1  Pine", "2  Spruce", "3  Hemlock", "4  Fir", "5  Hardwoods", "6  Oak", "7  Birch", "8  Beech",
                "9 Slash pine", "10 Cypress", "11 Rainforest", "12 Evergreen oak"});
    c.AddButton(kUseSet, "Use data from the selected input file");
    ui::AddOkCancel(c);
    On(kTreeType, ui::Notification::SelChange, [this] {
        // Typed edits are taken into the members first and shown again afterwards, so choosing a
        // tree type keeps them. If an edit fails validation, the choice is not taken.
        if (!UpdateData(true)) return;
        plantingTreeType = Controls().Selection(kTreeType);
        UpdateData(false);
    });
    OnClicked(kUseSet, [this] {
        // Null when no input set is selected; the dialog then stays as it is.
        if (const InputSet* set = UseSelectedSet()) {
            TakeInputSet(*set);
            UpdateData(false);
            // The list is no part of the exchange (an untouched one must not
            // write -1): the set's tree type is shown here, as its date is.
            const bool listed = plantingTreeType >= 0 && plantingTreeType < Controls().Count(kTreeType);
            Controls().SetSelection(kTreeType, listed ? plantingTreeType : -1);
        }
    });
}

void ManagementInputDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(1027, harvestYear);
    dx.Text(1026, harvestMonth);
    dx.Text(1025, harvestDay);
    dx.Text(1024, cutFraction);
    dx.Text(1034, burningDay);
    dx.Text(1033, burnedFraction);
    dx.Text(1035, burningMonth);
    dx.Text(1036, burningYear);
    dx.Text(1038, choppingDay);
    dx.Text(1037, choppedFraction);
    dx.Text(1039, choppingMonth);
    dx.Text(1040, choppingYear);
    dx.Text(1042, drainStartDay);
    dx.Text(1043, drainStartMonth);
    dx.Text(1041, waterTableHeight);
    dx.Text(1044, drainStartYear);
    dx.Text(1029, fertilizingDay);
    dx.Text(1030, fertilizingMonth);
    dx.Text(1028, fertilizerN);
    dx.Text(1032, fertilizerP);
    dx.Text(1031, fertilizingYear);
    dx.Text(1047, drainEndYear);
    dx.Text(1046, drainEndMonth);
    dx.Text(1045, drainEndDay);
    dx.Text(1048, plantingDay);
    dx.Text(1049, plantingMonth);
    dx.Text(1050, plantingYear);
}

std::string ManagementInputDialog::ManagementText() const {
    std::string text;
    // `Management` layout: a date line then an amount line for the harvest, the chopping and the
    // burning; the drain start and end dates, then the water table height; the fertilizing date,
    // then N and P on one line; the planting date, then the tree type. %f gives six decimals, so
    // 0.5 is written as "0.500000".
    auto date = [&text](int year, int month, int day) { Appendf(text, "%d  %d  %d\n", year, month, day); };
    date(harvestYear, harvestMonth, harvestDay);
    Appendf(text, "%f\n", cutFraction);
    date(choppingYear, choppingMonth, choppingDay);
    Appendf(text, "%f\n", choppedFraction);
    date(burningYear, burningMonth, burningDay);
    Appendf(text, "%f\n", burnedFraction);
    date(drainStartYear, drainStartMonth, drainStartDay);
    date(drainEndYear, drainEndMonth, drainEndDay);
    Appendf(text, "%f\n", waterTableHeight);
    date(fertilizingYear, fertilizingMonth, fertilizingDay);
    Appendf(text, "%f  %f\n", fertilizerN, fertilizerP);
    date(plantingYear, plantingMonth, plantingDay);
    Appendf(text, "%d\n", plantingTreeType);
    return text;
}

void ManagementInputDialog::WriteManagementFile() { WriteInputFile(InputFile("Management"), ManagementText()); }

namespace {
// The saved members in the order of the save section and the input set.
template <class Dialog, class Visit>
void VisitSavedMembers(Dialog& m, Visit&& v) {
    v(m.harvestYear), v(m.harvestMonth), v(m.harvestDay), v(m.cutFraction);
    v(m.choppingYear), v(m.choppingMonth), v(m.choppingDay), v(m.choppedFraction);
    v(m.burningYear), v(m.burningMonth), v(m.burningDay), v(m.burnedFraction);
    v(m.drainStartYear), v(m.drainStartMonth), v(m.drainStartDay);
    v(m.drainEndYear), v(m.drainEndMonth), v(m.drainEndDay), v(m.waterTableHeight);
    v(m.fertilizingYear), v(m.fertilizingMonth), v(m.fertilizingDay), v(m.fertilizerN), v(m.fertilizerP);
    v(m.plantingYear), v(m.plantingMonth), v(m.plantingDay), v(m.plantingTreeType);
}
}  // namespace

void ManagementInputDialog::TakeInputSet(const InputSet& set) {
    int i = 0;
    VisitSavedMembers(*this, [&](auto& member) {
        // A set saved without the planting lines leaves the planting as it is.
        if (i < set.manageCount) member = static_cast<std::remove_reference_t<decltype(member)>>(set.manage[i]);
        ++i;
    });
}

void ManagementInputDialog::WriteManageSaveSection() {
    std::string t;
    const char* pad = "               -";
    // Values are right-aligned in eight columns before the pad and label: a cut fraction of 0
    // gives "   0.000               -cut fraction". The lines must keep VisitSavedMembers' order,
    // since a set read back takes its values by position.
    auto d = [&t, pad](int value, const char* label) { Appendf(t, "%8d%s%s\n", value, pad, label); };
    auto f = [&t, pad](float value, const char* label) { Appendf(t, "%8.3f%s%s\n", value, pad, label); };
    d(harvestYear, "cutting year");
    d(harvestMonth, "cutting month");
    d(harvestDay, "cutting day");
    f(cutFraction, "cut fraction");
    d(choppingYear, "chopping year");
    d(choppingMonth, "chopping month");
    d(choppingDay, "chopting day");
    f(choppedFraction, "chopping fraction");
    d(burningYear, "burning year");
    d(burningMonth, "burninging month");
    d(burningDay, "burning day");
    f(burnedFraction, "burning fraction");
    d(drainStartYear, "draining year");
    d(drainStartMonth, "draining month");
    d(drainStartDay, "draining day");
    d(drainEndYear, "draining year");
    d(drainEndMonth, "draining month");
    d(drainEndDay, "draining day");
    f(waterTableHeight, "drained max water table depth");
    d(fertilizingYear, "fertilizing year");
    d(fertilizingMonth, "fertilizing month");
    d(fertilizingDay, "fertlizing day");
    f(fertilizerN, "fertilizer N");
    f(fertilizerP, "fertilizer P");
    // The planting is kept too, so a set read back plants what was entered.
    d(plantingYear, "planting year");
    d(plantingMonth, "planting month");
    d(plantingDay, "planting day");
    d(plantingTreeType, "planting tree type");
    WriteInputFile(SaveFile("save_manage.txt"), t);
}

void ManagementInputDialog::OnOK() {
    // Nothing is written unless every edit validates and the drive hold is taken; on either
    // failure the dialog stays open. The model file goes first, then the save section.
    if (!UpdateData(true)) return;
    if (!driveHold_.Hold()) return;
    MakeInputFolders();
    WriteManagementFile();
    WriteManageSaveSection();
    EndDialog(ui::kIdOk);
}

}  // namespace vesk::forest::inputs

/*
 * Edits the fertilization of one rotation year. OnSetActive reads that year's CropFert file,
 * either into numbered application slots or into one of the options without events, and OnAccept
 * writes the slots or the option back. Applications are shown one at a time: OnStep stores the
 * shown fields into slots_ and shows the next through StepToEvent, and FillList mirrors the stored
 * slots in the list. Slots hold amounts in kg N/ha; when unit is 1 the fields show lb N/acre,
 * converted in ShowSlot, StoreShown and OnUnit. A flag file records whether fertigation is in
 * force.
 */
#include "vesk/sheets/fertilization_page.h"

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

namespace ui = platform::ui;

namespace {

// Amount edits in the order of the amounts array and of the list's Nitrate to (NH4)2HPO4 columns.
constexpr int kAmountIds[7] = {FertilizationPage::kNitrate,         FertilizationPage::kBicarbonate, FertilizationPage::kUrea,
                               FertilizationPage::kAnhydrous,       FertilizationPage::kAmmoniumNitrate, FertilizationPage::kSulphate,
                               FertilizationPage::kPhosphate};

// The controls of a manual application, enabled and disabled together.
const std::vector<int> kManualEntry = {FertilizationPage::kSurface,   FertilizationPage::kInjection,     FertilizationPage::kBicarbonate,
                                       FertilizationPage::kAnhydrous, FertilizationPage::kDay,           FertilizationPage::kDepth,
                                       FertilizationPage::kNumber,    FertilizationPage::kMonth,         FertilizationPage::kCount,
                                       FertilizationPage::kPhosphate, FertilizationPage::kSulphate,      FertilizationPage::kAmmoniumNitrate,
                                       FertilizationPage::kNitrate,   FertilizationPage::kUrea};
// Label and edit of the controlled release days, enabled only while release is chosen.
const std::vector<int> kReleaseControls = {FertilizationPage::kReleaseDaysLabel, FertilizationPage::kReleaseDays};
// Edits and labels of the nitrification inhibitor, switched together by OnSwitch.
const std::vector<int> kNitrificationControls = {FertilizationPage::kNitrificationEfficiency,
                                                 FertilizationPage::kNitrificationDuration,
                                                 FertilizationPage::kNitrificationEfficiencyLabel,
                                                 FertilizationPage::kNitrificationDurationLabel};
// Urease inhibitor edits, switched by OnSwitch.
const std::vector<int> kUreaseControls = {FertilizationPage::kUreaseEfficiency, FertilizationPage::kUreaseDuration};

// Pairs of a description and a pattern for the fertigation file picker.
constexpr const char* kFertigationFilter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";

}  // namespace

// The flag file lies in the inter folder under the result root.
std::string FertigationFlagPath() { return siteinput::InFolder(siteinput::kResultRoot, "inter\\Fertigation.txt"); }

// The option radios give indices 0 to 3 in the order Manual, Auto, Fertigation, Precision. Each of
// the three alternative methods is a group of its own, so a second click can clear it.
FertilizationPage::FertilizationPage() : ManagementPage(kTemplate, "Fertilization") {
    ui::ControlModel& c = Controls();
    c.AddGroupBox(kOptionGroup, "Fertilization option");
    c.BeginGroup(kOptionGroup);
    c.AddRadio(kManual, "Manual", kManual);
    c.AddRadio(kAuto, "Auto-fertilization ", kManual);
    c.AddText("Urea is automatically applied on planting day at rate determined by crop demand and soil available N")
        .Beside();
    c.AddRadio(kFertigation, "Fertigation", kManual);
    c.AddButton(kSelectFertigation, "Select Fertigation File").Beside();
    c.AddListBox(kFertigationFiles, "").Beside();
    c.AddRadio(kPrecision, "Precision fertilization", kManual);
    c.AddText("Urea is automatically applied on any day if needed").Beside();
    c.EndGroup();
    c.AddRadio(kMetric, "Metric", kMetric);
    c.AddRadio(kEnglish, "English", kMetric).Beside();
    c.AddCheckBox(kDefineEach, "Define each of application events").Hidden().Disabled();

    c.AddEdit(kCount, "Number of applications in this year =");
    c.AddEdit(kNumber, "Fertilization #").Digits().ReadOnly();
    c.AddGroupBox(kDateGroup, "Application date");
    c.BeginGroup(kDateGroup);
    c.AddEdit(kMonth, "Month");
    c.AddEdit(kDay, "Day").Beside();
    c.EndGroup();
    c.AddGroupBox(kDepthGroup, "Application depth");
    c.BeginGroup(kDepthGroup);
    c.AddRadio(kSurface, "surface", kSurface);
    c.AddRadio(kInjection, "injection", kSurface).Beside();
    c.AddEdit(kDepth, "Depth (cm)").Beside();
    c.EndGroup();

    c.AddGroupBox(kAmountGroup, "Applied amount of fertilizers:").Column(1);
    c.BeginGroup(kAmountGroup);
    c.AddStatic(kKgLabel, "kg N/ha");
    c.AddStatic(kLbLabel, "lb N/acre").Beside();
    c.AddEdit(kNitrate, "Nitrate");
    c.AddEdit(kBicarbonate, "Ammonium bicarbonate");
    c.AddEdit(kUrea, "Urea");
    c.AddEdit(kAnhydrous, "Anhydrous ammonia");
    c.AddEdit(kAmmoniumNitrate, "Ammonium");
    c.AddEdit(kSulphate, "Sulphate");
    c.AddEdit(kPhosphate, "Phosphate");
    c.EndGroup();
    c.AddGroupBox(kAlternativeGroup, "Additional alternative method").Column(1);
    c.BeginGroup(kAlternativeGroup);
    c.AddRadio(kControlledRelease, "Controlled release fertilizer", kControlledRelease);
    c.AddStatic(kReleaseDaysLabel, "Days for total N release");
    c.AddEdit(kReleaseDays, "").Beside();
    c.AddRadio(kNitrificationInhibitor, "Using nitrification inhibitor", kNitrificationInhibitor);
    c.AddStatic(kNitrificationEfficiencyLabel, "Efficiency (0-1)");
    c.AddEdit(kNitrificationEfficiency, "").Beside();
    c.AddStatic(kNitrificationDurationLabel, "Effective duration (days)").Beside();
    c.AddEdit(kNitrificationDuration, "").Beside();
    c.AddRadio(kUreaseInhibitor, "Using urease inhibitor", kUreaseInhibitor);
    c.AddStatic(kUreaseEfficiencyLabel, "Efficiency (0-1)");
    c.AddEdit(kUreaseEfficiency, "").Beside();
    c.AddStatic(kUreaseDurationLabel, "Effective duration (days)").Beside();
    c.AddEdit(kUreaseDuration, "").Beside();
    c.EndGroup();
    // Both arrows go to OnStep with their direction, and the accept button goes to OnAccept.
    AddEventControls(kPrevious, kNext, kAccept, kList, [this](bool forward) { OnStep(forward); },
                     [this] { OnAccept(); });
    OnClicked(kSurface, [this] { OnApplicationMethod(); });
    OnClicked(kInjection, [this] { OnApplicationMethod(); });
    OnClicked(kSelectFertigation, [this] { OnSelectFertigationFile(); });
    On(kFertigationFiles, ui::Notification::DoubleClick, [this] { OnRemoveFertigationFile(); });
    OnClicked(kDefineEach, [this] { OnDefineEachEvent(); });
    OnClicked(kControlledRelease, [this] { OnControlledRelease(); });
    // Clearing an inhibitor also sets its efficiency and duration to 0.
    OnClicked(kNitrificationInhibitor, [this] {
        OnSwitch(nitrificationInhibitor, kNitrificationControls, [this] {
            nitrificationEfficiency = 0;
            nitrificationDuration = 0;
        });
    });
    OnClicked(kUreaseInhibitor, [this] {
        OnSwitch(ureaseInhibitor, kUreaseControls, [this] {
            ureaseEfficiency = 0;
            ureaseDuration = 0;
        });
    });
    OnClicked(kManual, [this] { OnManualFertilization(); });
    OnClicked(kAuto, [this] { OnOptionWithoutEvents(false); });
    OnClicked(kPrecision, [this] { OnOptionWithoutEvents(false); });
    OnClicked(kFertigation, [this] { OnOptionWithoutEvents(true); });
    OnClicked(kMetric, [this] { OnUnit(); });
    OnClicked(kEnglish, [this] { OnUnit(); });
    // Leaving an amount or the depth takes the fields; a refused text is
    // prompted there and then.
    for (int id : {kDepth, kNitrate, kPhosphate, kSulphate, kAmmoniumNitrate, kUrea, kBicarbonate, kAnhydrous}) {
        On(id, ui::Notification::KillFocus, [this] { UpdateData(true); });
    }
}

// Radios exchange the checked index, -1 for none: method 0 is surface and 1 is injection, and an
// alternative method is 0 when chosen. Amounts are exchanged in the unit shown.
void FertilizationPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kCount, count);
    dx.Text(kNumber, current);
    dx.Text(kMonth, month);
    dx.Text(kDay, day);
    dx.Radio(kSurface, method);
    dx.Text(kDepth, depth);
    for (int i = 0; i < 7; ++i) dx.Text(kAmountIds[i], amounts[static_cast<std::size_t>(i)]);
    dx.Radio(kControlledRelease, controlledRelease);
    dx.Text(kReleaseDays, releaseDays);
    dx.Radio(kNitrificationInhibitor, nitrificationInhibitor);
    dx.Text(kNitrificationEfficiency, nitrificationEfficiency);
    dx.Text(kNitrificationDuration, nitrificationDuration);
    dx.Radio(kUreaseInhibitor, ureaseInhibitor);
    dx.Text(kUreaseEfficiency, ureaseEfficiency);
    dx.Text(kUreaseDuration, ureaseDuration);
    dx.Radio(kManual, option);
    dx.Radio(kMetric, unit);
    dx.Check(kDefineEach, defineEach);
}

// Reads the unit system, sets up the list's twelve columns and starts at application 1.
bool FertilizationPage::OnInitDialog() {
    unit = ReadUnitSystem();
    InsertListColumns(kList, {"Fer-ID", "Month", "Day", "Method", "Nitrate", "NH4HCO3", "Urea", "NH3", "NH4NO3",
                              "Sulphate", "(NH4)2HPO4", "Depth"});
    current = 1;
    UpdateData(false);
    EnableUnitLabels();
    return true;
}

void FertilizationPage::EnableAll(const std::vector<int>& ids, bool enable) {
    for (int id : ids) Controls().Enable(id, enable);
}

void FertilizationPage::EnableManualEntry(bool enable) { EnableAll(kManualEntry, enable); }

// Unit 1 shows lb N/acre; any other value shows kg N/ha.
void FertilizationPage::EnableUnitLabels() {
    Controls().Enable(kKgLabel, unit != 1);
    Controls().Enable(kLbLabel, unit == 1);
}

void FertilizationPage::WriteFertigationFlag(int value) {
    // Nothing reads the flag back; a flag that cannot be written is passed over.
    (void)siteinput::WriteTextFile(FertigationFlagPath(), std::to_string(value));
}

// Runs each time the page is shown: rereads the unit and the selected rotation year's CropFert
// file, clears all slots, and rebuilds the shown fields, the option and the list from the file.
bool FertilizationPage::OnSetActive() {
    unit = ReadUnitSystem();
    LoadField();
    slots_.Reset(Application{});
    option = kManualOption;
    releaseDays = 1;
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    const auto file = ReadFileOrExit<siteinput::FertilizationFile>(YearFilePath("CropFert", ry.rotation, ry.year));

    bool fertigation = false;
    // Fertigation shows the file's name, locks manual entry and the inhibitor fields, and empties
    // the list.
    if (file.mode == siteinput::kFertigation) {
        fertigation = true;
        count = siteinput::kFertigation;
        fertigationName_ = file.fertigationFile;
        defineEach = 0;
        option = kFertigationOption;
        Controls().ResetContent(kFertigationFiles);
        Controls().InsertString(kFertigationFiles, -1, fertigationName_);
        EnableAll({kFertigationFiles, kSelectFertigation}, true);
        WriteFertigationFlag(1);
        EnableManualEntry(false);
        EnableAll({kNitrificationEfficiency, kNitrificationDuration, kUreaseEfficiency, kUreaseDuration,
                   kNitrificationEfficiencyLabel, kNitrificationDurationLabel},
                  false);
        Controls().DeleteAllItems(kList);
    } else if (file.mode == siteinput::kAutoFertilization || file.mode == siteinput::kPrecisionFertilization) {
        option = file.mode == siteinput::kAutoFertilization ? kAutoOption : kPrecisionOption;
        count = 0;
    } else {
        // Events fill slots 1 to count; slot 0 stays empty.
        count = static_cast<int>(file.events.size());
        for (int k = 1; k <= count; ++k) {
            const siteinput::FertilizerEvent& e = file.events[static_cast<std::size_t>(k - 1)];
            Application& a = slots_[k];
            a.number = k;
            a.month = e.month;
            a.day = e.day;
            a.method = e.method;
            a.amounts = e.amounts;
            a.depth = e.depth;
            // A release time below 1 day is read as 1, the value with which the release controls
            // are disabled further down.
            a.releaseDays = e.releaseDays < 1 ? 1 : e.releaseDays;
            a.nitrificationEfficiency = e.nitrificationEfficiency;
            a.nitrificationDuration = e.nitrificationDuration;
            a.ureaseEfficiency = e.ureaseEfficiency;
            a.ureaseDuration = e.ureaseDuration;
        }
        // Any event makes the option manual; with none, the file's option is kept.
        option = count >= 1 ? kManualOption : file.option;
    }

    if (!fertigation) {
        if (option == kManualOption) {
            EnableAll({kFertigationFiles, kSelectFertigation}, false);
            WriteFertigationFlag(0);
            EnableManualEntry(true);
        } else if (option == kAutoOption || option == kPrecisionOption) {
            EnableAll({kFertigationFiles, kSelectFertigation}, false);
            WriteFertigationFlag(0);
            EnableManualEntry(false);
            count = 0;
        }
        // Slot 1 is shown; a release time above 1 day checks the controlled release radio and
        // opens its controls.
        ShowSlot(1);
        if (releaseDays > 1) {
            EnableAll(kReleaseControls, true);
            controlledRelease = 0;
        }
        FillList();
    }

    // The inhibitor radios follow slot 1: a nonzero efficiency, say 0.5, checks the radio (0) and
    // enables its controls, while 0 clears it (-1).
    const Application& first = slots_[1];
    if (first.releaseDays == 1) EnableAll(kReleaseControls, false);
    nitrificationInhibitor = first.nitrificationEfficiency == 0 ? -1 : 0;
    EnableAll(kNitrificationControls, nitrificationInhibitor == 0);
    ureaseInhibitor = first.ureaseEfficiency == 0 ? -1 : 0;
    EnableAll(kUreaseControls, ureaseInhibitor == 0);
    UpdateData(false);
    return true;
}

// Copies slot k into the fields, dividing amounts by kKgPerHaPerLbPerAcre when unit is 1.
void FertilizationPage::ShowSlot(int k) {
    const Application& a = slots_[k];
    current = a.number;
    month = a.month;
    day = a.day;
    method = a.method;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        amounts[i] = unit == 1 ? a.amounts[i] / kKgPerHaPerLbPerAcre : a.amounts[i];
    }
    depth = a.depth;
    releaseDays = a.releaseDays;
    nitrificationEfficiency = a.nitrificationEfficiency;
    nitrificationDuration = a.nitrificationDuration;
    ureaseEfficiency = a.ureaseEfficiency;
    ureaseDuration = a.ureaseDuration;
}

void FertilizationPage::StoreShown() {
    // The options without events clear the application number; what is
    // entered after them is the first application, not slot 0, which no
    // file holds.
    if (NumberTheFirstEvent(count, current)) UpdateData(false);
    // Amounts go back to kg N/ha unless unit is 0: 100 lb N/acre is stored as 100 ×
    // kKgPerHaPerLbPerAcre.
    Application& a = slots_[current];
    a.month = month;
    a.day = day;
    a.method = method;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        a.amounts[i] = unit != 0 ? amounts[i] * kKgPerHaPerLbPerAcre : amounts[i];
    }
    a.depth = depth;
    a.releaseDays = releaseDays;
    a.nitrificationEfficiency = nitrificationEfficiency;
    a.nitrificationDuration = nitrificationDuration;
    a.ureaseEfficiency = ureaseEfficiency;
    a.ureaseDuration = ureaseDuration;
}

// A count above kMaxEventsPerYear is always refused, a negative one only when manualCount is true,
// so OnStep lets -1 pass while OnAccept refuses it in manual mode. A refusal prompts the range
// from 0 to the limit and puts the focus on the count edit.
bool FertilizationPage::CountFits(bool manualCount) {
    if (count <= kMaxEventsPerYear && (!manualCount || count >= 0)) return true;
    platform::MessageBox(ui::FormatPrompt(ui::kPromptIntegerRange, "0", std::to_string(kMaxEventsPerYear)), {},
                         platform::kMbOk | platform::kMbIconExclamation);
    Controls().SetFocus(kCount);
    return false;
}

// Stores the shown application and shows the next or previous one, once the fields and the count
// are accepted.
void FertilizationPage::OnStep(bool forward) {
    if (!UpdateData(true) || !CountFits(false)) return;
    StepToEvent(forward, count, current, [this] { StoreShown(); }, [this](int k) { ShowSlot(k); });
}

// An empty name asks for a file. Any other name is checked by PathWordProblem against
// kMaxFertigationNameLength, and an empty problem text means the name fits.
bool FertilizationPage::FertigationNameFits(const std::string& name) {
    const std::string problem = name.empty() ? std::string("Please select a fertigation file.")
                                              : PathWordProblem(name, "fertigation file",
                                                                siteinput::kMaxFertigationNameLength);
    if (problem.empty()) return true;
    platform::MessageBox(problem);
    return false;
}

// Reads the fields, stores the shown application and writes the year's file for the option in
// force. A count of 1 or more forces the manual option whatever radio is checked, and only the
// first entry of the fertigation list is written. A refused count, name or limit check writes
// nothing.
void FertilizationPage::OnAccept() {
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    if (!UpdateData(true)) return;
    if (count >= 1) option = kManualOption;
    if (option == kManualOption && !CountFits(true)) return;
    // Shows the option forced above before the shown application is stored.
    UpdateData(false);
    StoreShown();
    fertigationName_ = Controls().Count(kFertigationFiles) > 0 ? Controls().ItemText(kFertigationFiles, 0) : "";

    siteinput::FertilizationFile file;
    switch (option) {
        case kManualOption:
            // Manual writes the events of slots 1 to count and leaves the file's mode as
            // constructed.
            for (int k = 1; k <= count; ++k) {
                const Application& a = slots_[k];
                file.events.push_back({a.month, a.day, a.method, a.amounts, a.depth, a.releaseDays,
                                       a.nitrificationEfficiency, a.nitrificationDuration, a.ureaseEfficiency,
                                       a.ureaseDuration});
            }
            break;
        case kAutoOption: file.mode = siteinput::kAutoFertilization; break;
        case kFertigationOption:
            if (!FertigationNameFits(fertigationName_)) return;
            file.mode = siteinput::kFertigation;
            file.fertigationFile = fertigationName_;
            break;
        case kPrecisionOption: file.mode = siteinput::kPrecisionFertilization; break;
        default: break;
    }
    if (RefusedByLimits(siteinput::EventLimitProblem(file))) return;
    const std::string path = YearFilePath("CropFert", ry.rotation, ry.year);
    // An option outside kManualOption to kPrecisionOption writes empty text.
    const bool known = option >= kManualOption && option <= kPrecisionOption;
    WriteWorkingTextOrFail(path, known ? siteinput::Format(file) : std::string(), "Can not create file ");
    // Only the manual option puts events into the list.
    if (option == kManualOption) FillList();
}

void FertilizationPage::OnApplicationMethod() {
    if (!UpdateData(true)) return;
    // Replaces the typed depth with the one for the method just clicked: injection (1) gives 15
    // cm, surface 0.2 cm.
    depth = method == 1 ? 15.0f : 0.2f;
    UpdateData(false);
}

void FertilizationPage::OnControlledRelease() {
    // The state before the click is taken from the member, since UpdateData would read the radio
    // the click has already checked. A second click clears the radio and pushes that to the
    // control. Either way the release days go back to 1, and the release controls follow whether
    // the radio ends up checked.
    const bool wasChosen = controlledRelease == 0;
    releaseDays = 1;
    if (wasChosen) {
        controlledRelease = -1;
        UpdateData(false);
    }
    if (!UpdateData(true)) return;
    EnableAll(kReleaseControls, controlledRelease == 0);
    UpdateData(false);
}

// A radio of its own group works as a switch: a click on a chosen one
// clears it (and its values), a click on a clear one chooses it.
void FertilizationPage::OnSwitch(int& chosen, const std::vector<int>& controls, const std::function<void()>& clear) {
    if (chosen == 0) {
        chosen = -1;
        clear();
        UpdateData(false);
    }
    if (!UpdateData(true)) return;
    EnableAll(controls, chosen == 0);
}

// Opens manual entry and drops fertigation; the count and the shown fields are left as they are.
void FertilizationPage::OnManualFertilization() {
    EnableAll({kFertigationFiles, kSelectFertigation}, false);
    WriteFertigationFlag(0);
    EnableManualEntry(true);
}

// Auto, Precision and Fertigation have no events: the count, the number and every shown field go
// to 0, manual entry locks and the list empties. Only Fertigation enables its file controls, and
// the flag is written as 0 only for the other two.
void FertilizationPage::OnOptionWithoutEvents(bool fertigation) {
    if (!UpdateData(true)) return;
    count = 0;
    current = 0;
    month = 0;
    day = 0;
    method = 0;
    amounts.fill(0);
    depth = 0;
    releaseDays = 0;
    EnableAll({kFertigationFiles, kSelectFertigation}, fertigation);
    if (!fertigation) WriteFertigationFlag(0);
    EnableManualEntry(false);
    Controls().DeleteAllItems(kList);
    UpdateData(false);
}

void FertilizationPage::OnUnit() {
    // before holds the unit from before the click, because UpdateData reads the new radio. Only a
    // real change converts the shown amounts; the slots already hold kg N/ha.
    const int before = unit;
    if (!UpdateData(true)) return;
    if (before == 1 && unit == 0) {
        for (float& a : amounts) a *= kKgPerHaPerLbPerAcre;
    } else if (before == 0 && unit == 1) {
        for (float& a : amounts) a /= kKgPerHaPerLbPerAcre;
    }
    EnableUnitLabels();
    UpdateData(false);
}

// Several files can be picked, but only the first is added: after the selected entry, or at the
// end when none is selected. The new entry becomes the selection, and OnAccept writes only entry
// 0.
void FertilizationPage::OnSelectFertigationFile() {
    if (!UpdateData(true)) return;
    ui::FileDialogRequest request;
    request.multiSelect = true;
    request.mustExist = true;
    request.filter = kFertigationFilter;
    const std::vector<std::string> chosen = ui::ChooseFiles(request);
    if (!chosen.empty()) {
        ui::ControlModel& c = Controls();
        const int selected = c.Selection(kFertigationFiles);
        const int at =
            c.InsertString(kFertigationFiles, selected < 0 ? -1 : selected + 1, SystemPathOfPick(chosen.front()));
        c.SetSelection(kFertigationFiles, at);
    }
    UpdateData(false);
}

void FertilizationPage::OnRemoveFertigationFile() {
    // Removes the selected entry of the fertigation list.
    Controls().DeleteString(kFertigationFiles, Controls().Selection(kFertigationFiles));
}

void FertilizationPage::OnDefineEachEvent() {
    // The check box is never shown; its choice reaches no file.
    if (!UpdateData(true)) return;
    // Unchecked (0) writes flag 1 and opens the fertigation controls instead of manual entry.
    WriteFertigationFlag(defineEach == 0 ? 1 : 0);
    EnableManualEntry(defineEach != 0);
    EnableAll({kFertigationFiles, kSelectFertigation}, defineEach == 0);
}

// Rows 1 to count are built from the slots: month, day, method, the seven amounts and the depth.
// Amounts appear as stored, in kg N/ha, whatever unit is shown.
void FertilizationPage::FillList() {
    FillOrdinalList(kList, "fert", count, [this](int k) {
        const Application& a = slots_[k];
        std::vector<std::string> cells{ListInt(a.month), ListInt(a.day), ListInt(a.method)};
        for (float amount : a.amounts) cells.push_back(ListFloat(amount, "%9.3f"));
        cells.push_back(ListFloat(a.depth, "%9.3f"));
        return cells;
    });
}

}  // namespace vesk::sheets

/*
 * Builds the flooding page of the management sheet. The page holds manual flood events, one of
 * four water-table control methods, an observed water-table file and empirical parameters, and
 * writes them as the CropFloo year file. Activation reads that file into fields and numbered
 * slots, then enables controls by land use and method. Previous and Next store the shown flood in
 * its slot and show another, while Accept validates, stores the shown flood and writes the file.
 * Handlers call UpdateData(true) before reading fields and UpdateData(false) after changing them,
 * and choosing a method zeroes the values that method does not use.
 */
#include "vesk/sheets/flooding_page.h"

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/ui/file_dialog.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::sheets {

namespace ui = platform::ui;

namespace {

// Both DoDataExchange and EnableParameters walk this table, and DoDataExchange pairs entry i with
// parameters[i].
constexpr int kParameterIds[6] = {FloodingPage::kInitialDepth,        FloodingPage::kSurfaceOutflowDepth,
                                  FloodingPage::kGroundOutflowDepth,  FloodingPage::kSurfaceInflow,
                                  FloodingPage::kSurfaceOutflowIntensity, FloodingPage::kGroundOutflowIntensity};

// Alternates label and pattern, separated by bars, for the file dialog.
constexpr const char* kFileFilter = "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||";
// This name is written as the water-table file when the list box is empty or its first entry is
// empty.
constexpr const char* kNoFile = "None";

// The controls of manual floods, enabled and disabled together.
const std::vector<int> kFloodEntry = {FloodingPage::kCount,    FloodingPage::kNumber,       FloodingPage::kStartMonth,
                                      FloodingPage::kStartDay, FloodingPage::kEndMonth,     FloodingPage::kEndDay,
                                      FloodingPage::kConventional, FloodingPage::kMarginal};

}  // namespace

// Gives the interchange file that notes the chosen water-table path; for example, rotation 1, year
// 2 gives the name WTfile_1_2 passed to siteinput::InterFile.
std::string WaterTableNotePath(int rotation, int year) {
    return siteinput::InterFile(siteinput::FormatText("WTfile_%d_%d", rotation, year));
}

// Each radio group is keyed by its first button: kConventional for the depth type and kManualFlood
// for the method. DoDataExchange reads these groups into depthType and method.
FloodingPage::FloodingPage() : ManagementPage(kTemplate, "Flooding") {
    ui::ControlModel& c = Controls();
    c.AddEdit(kCount, "How many times the field is flooded in this year ?")
        .Digits()
        .Range(0, siteinput::kMaxFloodEntries);
    c.AddEdit(kNumber, "Flooding #").Digits().ReadOnly();
    c.AddText("Start on ");
    c.AddEdit(kStartMonth, "month").Digits().Beside();
    c.AddEdit(kStartDay, "day").Digits().Beside();
    c.AddText("End on");
    c.AddEdit(kEndMonth, "month").Digits().Beside();
    c.AddEdit(kEndDay, "day").Digits().Beside();
    c.AddRadio(kConventional, "Conventional flooding (10 cm)", kConventional);
    c.AddRadio(kMarginal, "Marginal flooding (-5 -- 5 cm)", kConventional).Beside();
    c.AddEdit(kNitrogen, "N in flood water (kg N/ha/season)");
    // Kept hidden: neither reaches a file.
    c.AddEdit(kHiddenEdit, "").Hidden().Disabled();
    c.AddComboBox(kHiddenRate, "")
        .Items({"1    Slow (0.02 cm/day)", "2    Proper (0.2 cm/day)", "3    Fast (2 cm/day)"})
        .Hidden()
        .Disabled();

    c.AddGroupBox(kMethodGroup, "Water table (WT) control method:").Column(1);
    c.BeginGroup(kMethodGroup);
    c.AddRadio(kManualFlood, "Manual flood", kManualFlood);
    c.AddRadio(kRainfed, "Rainfed", kManualFlood);
    c.AddRadio(kObserved, "Observed water-table data", kManualFlood);
    c.AddButton(kSelectFile, "Select an observed water-table data file");
    c.AddListBox(kFiles, "");
    c.AddRadio(kEmpirical, "Empirical parameters", kManualFlood);
    c.AddEdit(kInitialDepth, "Initial WTdepth, cm*");
    c.AddEdit(kSurfaceOutflowDepth, "Lowest WT depth ceasing surface outflow, cm*");
    c.AddEdit(kGroundOutflowDepth, "Lowest WTceasing ground outflow, cm*");
    c.AddEdit(kSurfaceInflow, "Surface inflow fraction of precipitation");
    c.AddEdit(kSurfaceOutflowIntensity, "Intensity factor for surface outflow");
    c.AddEdit(kGroundOutflowIntensity, "Intensity factor for ground outflow");
    c.AddText("* Positive WT is above ground");
    c.EndGroup();
    c.AddEdit(kGathering, "Water gathering index").Column(1);
    c.AddEdit(kLeaking, "Water leaking rate (mm/day)").Column(1);

    // Hands Previous, Next, Accept and the event list to the shared event handling; the step
    // callback receives the direction.
    AddEventControls(kPrevious, kNext, kAccept, kList, [this](bool forward) { OnStep(forward); },
                     [this] { OnAccept(); });
    OnClicked(kManualFlood, [this] { OnMethod(kManualMethod); });
    OnClicked(kRainfed, [this] { OnMethod(kRainfedMethod); });
    OnClicked(kObserved, [this] { OnMethod(kObservedMethod); });
    OnClicked(kEmpirical, [this] { OnMethod(kEmpiricalMethod); });
    OnClicked(kSelectFile, [this] { OnSelectWaterTableFile(); });
    On(kFiles, ui::Notification::DoubleClick, [this] { OnRemoveWaterTableFile(); });
    TakeFieldsOnLeaving({kStartMonth, kStartDay, kEndMonth, kEndDay, kNitrogen});
}

void FloodingPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kNitrogen, nitrogen);
    dx.Text(kEndDay, endDay);
    dx.Text(kEndMonth, endMonth);
    dx.Text(kStartDay, startDay);
    dx.Text(kStartMonth, startMonth);
    dx.Text(kNumber, current);
    dx.Text(kCount, count);
    dx.Radio(kManualFlood, method);
    dx.Radio(kConventional, depthType);
    dx.Text(kGathering, gathering);
    dx.Text(kLeaking, leaking);
    // Bounded by parameters.size(), against the six ids in kParameterIds.
    for (std::size_t i = 0; i < parameters.size(); ++i) dx.Text(kParameterIds[i], parameters[i]);
}

bool FloodingPage::OnInitDialog() {
    InsertListColumns(kList, {"Flood ID", "Flood-M", "Flood-D", "Drain-M", "Drain-D"});
    return ManagementPage::OnInitDialog();
}

void FloodingPage::EnableAll(const std::vector<int>& ids, bool enable) {
    for (int id : ids) Controls().Enable(id, enable);
}

void FloodingPage::EnableParameters(bool enable) {
    for (int id : kParameterIds) Controls().Enable(id, enable);
}

bool FloodingPage::OnSetActive() {
    LoadField();
    // When the land use controls the water table, the radios and the file and parameter controls
    // are enabled. Otherwise only the file and parameter controls are disabled, and the radios
    // keep their state.
    if (ControlsWaterTable(siteinput::SiteInput.LandUseId)) {
        EnableAll({kManualFlood, kRainfed, kObserved, kEmpirical, kSelectFile, kFiles}, true);
        EnableParameters(true);
    } else {
        EnableAll({kSelectFile, kFiles}, false);
        EnableParameters(false);
    }
    waterTableFile_.clear();
    // The slots are emptied before the file's events are numbered into them, so a shorter file
    // leaves no stale floods behind.
    slots_.Reset(Flood{});
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    const auto file = ReadFileOrExit<siteinput::FloodFile>(YearFilePath("CropFloo", ry.rotation, ry.year));
    // The count is the number of events read, not a separately stored value.
    count = static_cast<int>(file.events.size());
    LoadNumberedEvents(slots_, file.events, siteinput::FloodEvent{});
    gathering = file.gatherIndex;
    waterTableFile_ = file.waterTableFile;
    parameters = file.parameters;
    // The list box keeps what earlier activations put there: the file's
    // name goes first, and Accept writes the first entry.
    Controls().InsertString(kFiles, 0, waterTableFile_);

    // Slot 1 is shown first; with no events this is the empty Flood given to Reset.
    ShowSlot(1);
    method = file.waterControl;
    leaking = file.leakRate;
    nitrogen = file.floodWaterN;
    FillList();
    UpdateData(false);
    // Manual enables flood entry and disables the file, gathering and hidden controls without
    // clearing any value. Rainfed and Observed go through ApplyMethod, which also zeroes what they
    // do not use. Empirical and other values keep the enabling done above.
    switch (method) {
        case kManualMethod:
            EnableAll(kFloodEntry, true);
            EnableAll({kSelectFile, kFiles, kGathering, kHiddenEdit}, false);
            break;
        case kRainfedMethod:
        case kObservedMethod: ApplyMethod(method); break;
        default: break;
    }
    return true;
}

// Leaves count alone, so the slots' events are still written.
void FloodingPage::ClearShownFlood() {
    current = 0;
    startMonth = 0;
    startDay = 0;
    endMonth = 0;
    endDay = 0;
    depthType = 0;
}

// Also zeroes the count, which bounds how many slots Accept turns into events.
void FloodingPage::ClearFloodFields() {
    count = 0;
    ClearShownFlood();
}

void FloodingPage::OnMethod(int chosen) {
    // If a typed field fails validation, the method switch is dropped.
    if (!UpdateData(true)) return;
    ApplyMethod(chosen);
}

// Unknown values return before anything changes. Otherwise the method zeroes its unused values,
// pushes the fields to the controls and enables each group for that method alone. Leaking is
// enabled for Rainfed, disabled for Empirical and left as it was for Manual and Observed.
void FloodingPage::ApplyMethod(int chosen) {
    switch (chosen) {
        case kManualMethod:
            nitrogen = 0;
            parameters.fill(0);
            break;
        case kRainfedMethod:
            ClearFloodFields();
            nitrogen = 0;
            parameters.fill(0);
            break;
        case kObservedMethod:
            // The flood water's nitrogen stays.
            ClearFloodFields();
            parameters.fill(0);
            break;
        case kEmpiricalMethod:
            ClearFloodFields();
            nitrogen = 0;
            break;
        default: return;
    }
    UpdateData(false);
    const bool manual = chosen == kManualMethod;
    EnableAll(kFloodEntry, manual);
    EnableAll({kSelectFile, kFiles}, chosen == kObservedMethod);
    EnableAll({kGathering}, chosen == kRainfedMethod);
    EnableParameters(chosen == kEmpiricalMethod);
    if (chosen == kRainfedMethod) EnableAll({kLeaking}, true);
    if (chosen == kEmpiricalMethod) EnableAll({kLeaking}, false);
}

// Nitrogen is not copied here; only OnStep's show callback loads a slot's own water nitrogen.
void FloodingPage::ShowSlot(int k) {
    const siteinput::FloodEvent& f = slots_[k].event;
    current = slots_[k].number;
    startMonth = f.startMonth;
    startDay = f.startDay;
    endMonth = f.endMonth;
    endDay = f.endDay;
    depthType = f.alternateWetDry;
}

void FloodingPage::StoreShown() {
    // After Rainfed, Observed or Empirical the flood number is 0; floods
    // entered once Manual flood is back and the count raised start at 1.
    if (method == kManualMethod && NumberTheFirstEvent(count, current)) UpdateData(false);
    // The slot is indexed by current and takes the page's single nitrogen value; depthType is
    // stored as alternateWetDry.
    slots_[current].event = {startMonth, startDay, endMonth, endDay, nitrogen, depthType};
}

void FloodingPage::OnStep(bool forward) {
    if (!UpdateData(true)) return;
    // The shown flood is stored first and the new slot shown after; the show callback also brings
    // in that slot's nitrogen.
    StepToEvent(forward, count, current, [this] { StoreShown(); },
                [this](int k) {
                    ShowSlot(k);
                    nitrogen = slots_[k].event.waterN;
                });
}

void FloodingPage::OnAccept() {
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    if (!UpdateData(true)) return;
    // An out-of-range method falls back to manual before anything is checked or written.
    if (method < kManualMethod || method > kEmpiricalMethod) method = kManualMethod;
    // Only manual floods have dates.
    if (method != kManualMethod) ClearShownFlood();
    ui::ControlModel& c = Controls();
    // Only the first list entry is written, whatever entry is selected.
    const std::string first = c.Count(kFiles) > 0 ? c.ItemText(kFiles, 0) : std::string();
    const std::string name = first.empty() ? std::string(kNoFile) : first;
    // The name is read back as one word: a path with a blank would come back cut.
    if (const std::string problem = PathWordProblem(name, "water-table file", siteinput::kMaxWaterTableNameLength);
        !problem.empty()) {
        platform::MessageBox(problem);
        return;
    }
    // The shown flood is stored only after the name passes, so a refused name leaves the slots
    // unchanged.
    StoreShown();

    siteinput::FloodFile file;
    file.floodWaterN = nitrogen;
    file.waterControl = method;
    file.leakRate = leaking;
    file.events = EventsOfSlots(slots_, count);
    file.gatherIndex = gathering;
    file.waterTableFile = name;
    file.parameters = parameters;
    // Limits are checked on the assembled file, and a refusal returns before the global list, the
    // remembered name or the year file changes.
    if (RefusedByLimits(siteinput::EventLimitProblem(file))) return;
    waterTableFile_ = name;
    // The shared water-table list is replaced by this single name.
    siteinput::WaterTableFileList.RemoveAll();
    siteinput::WaterTableFileList.InsertAt(1, name);
    WriteWorkingTextOrFail(YearFilePath("CropFloo", ry.rotation, ry.year), siteinput::Format(file),
                           "Can not create file ");
    FillList();
}

// Records the picked path in the note file and inserts it after the selected entry, or appends it
// when nothing is selected.
void FloodingPage::OnSelectWaterTableFile() {
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    // What was typed and not yet taken would be lost when the fields are shown.
    if (!UpdateData(true)) return;
    ui::FileDialogRequest request;
    request.multiSelect = true;
    request.mustExist = true;
    request.filter = kFileFilter;
    const std::vector<std::string> chosen = ui::ChooseFiles(request);
    if (chosen.empty()) return;
    // Multi-select is allowed, but only the first chosen file is used.
    const std::string path = SystemPathOfPick(chosen.front());
    if (const std::string problem = PathWordProblem(path, "water-table file", siteinput::kMaxWaterTableNameLength);
        !problem.empty()) {
        platform::MessageBox(problem);
        return;
    }
    ui::ControlModel& c = Controls();
    const int selected = c.Selection(kFiles);
    // The note file is written before the list changes.
    WriteWorkingTextOrFail(WaterTableNotePath(ry.rotation, ry.year), path + "\n", "Can not create file ");
    // -1 appends to the end.
    const int at = c.InsertString(kFiles, selected < 0 ? -1 : selected + 1, path);
    c.SetSelection(kFiles, at);
    UpdateData(false);
}

void FloodingPage::OnRemoveWaterTableFile() { Controls().DeleteString(kFiles, Controls().Selection(kFiles)); }

// Adds one row per flood up to count, holding the ordinal name and the start and end month and day
// from each slot.
void FloodingPage::FillList() {
    FillOrdinalList(kList, "flood", count, [this](int k) {
        const siteinput::FloodEvent& f = slots_[k].event;
        return std::vector<std::string>{ListInt(f.startMonth), ListInt(f.startDay), ListInt(f.endMonth),
                                        ListInt(f.endDay)};
    });
}

}  // namespace vesk::sheets

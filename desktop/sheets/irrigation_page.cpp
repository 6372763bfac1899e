/*
 * Edits one rotation year's irrigation, either as a list of dated events or as a single index with
 * a method. OnSetActive reads the year file for the current field and rotation/year selection into
 * numbered slots. The step buttons move through the slots via StoreShown and ShowSlot, and
 * OnAccept gathers the slots into the file, checks the limits and writes it back. Slot 0 holds the
 * index mode's method, slots 1 to count hold events, and current names the slot on show, which is
 * 0 in the index mode.
 */
#include "vesk/sheets/irrigation_page.h"

#include "page_support.h"
#include "vesk/siteinput/site_limits.h"

namespace vesk::sheets {

namespace ui = platform::ui;

IrrigationPage::IrrigationPage() : ManagementPage(kTemplate, "Irrigation") {
    ui::ControlModel& c = Controls();
    c.AddGroupBox(kModeGroup, "Irrigation input mode");
    c.BeginGroup(kModeGroup);
    // Each radio names its group's first id, so the mode reads 0 for events and 1 for the index.
    c.AddRadio(kEventMode, "Based on irrigation events", kEventMode);
    c.AddRadio(kIndexMode, "Based on an irrigation index", kEventMode);
    c.AddEdit(kIndex, "Irrigation index (0-1) =").Beside();
    c.EndGroup();
    // The count stops at a day's event each day of the year.
    c.AddEdit(kCount, "Number of irrigation events =").Digits().Range(0, siteinput::kMaxIrrigationEntries);
    c.AddEdit(kNumber, "Irrigation #").Digits().ReadOnly();
    c.AddEdit(kMonth, "Month =").Digits();
    c.AddEdit(kDay, "Day =").Digits().Beside();
    c.AddEdit(kAmount, "Amount of water applied (cm)  =");
    c.AddEdit(kHiddenEdit, "").Hidden().Disabled();
    c.AddGroupBox(kMethodGroup, "Irrigation method");
    c.BeginGroup(kMethodGroup);
    // The method is the checked radio's index: 0 furrow, 1 sprinkler, 2 drip at 0 cm, 3 drip at 15
    // cm.
    c.AddRadio(kFurrow, "Furrow", kFurrow);
    c.AddRadio(kSprinkler, "Sprinkler", kFurrow).Beside();
    c.AddRadio(kDripSurface, "Drip (0cm)", kFurrow).Beside();
    c.AddRadio(kDripDeep, "Drip (15cm)", kFurrow).Beside();
    c.EndGroup();
    AddEventControls(kPrevious, kNext, kAccept, kList, [this](bool forward) { OnStep(forward); },
                     [this] { OnAccept(); });
    OnClicked(kIndexMode, [this] { OnIndexMode(); });
    OnClicked(kEventMode, [this] { OnEventMode(); });
    // Month, day and amount are read into their members as soon as focus leaves each of them.
    TakeFieldsOnLeaving({kMonth, kDay, kAmount});
}

void IrrigationPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(kEventMode, mode);
    dx.Text(kIndex, index);
    dx.Text(kAmount, amount);
    dx.Text(kDay, day);
    dx.Text(kNumber, current);
    dx.Text(kMonth, month);
    dx.Text(kCount, count);
    dx.Radio(kFurrow, method);
}

bool IrrigationPage::OnInitDialog() {
    InsertListColumns(kList, {"Irr.ID", "Month", "Day", "Water-cm", "Method"});
    return ManagementPage::OnInitDialog();
}

void IrrigationPage::EnableEventEntry(bool enable) {
    for (int id : {kCount, kNumber, kAmount, kMonth, kDay}) Controls().Enable(id, enable);
}

bool IrrigationPage::OnSetActive() {
    LoadField();
    // Slots are cleared on every visit, so events from an earlier visit never carry over into this
    // year.
    slots_.Reset(Irrigation{});
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    const auto file = ReadFileOrExit<siteinput::IrrigationFile>(YearFilePath("CropIrri", ry.rotation, ry.year));
    count = static_cast<int>(file.events.size());
    mode = file.control;
    index = file.index;
    slots_[0].event.method = file.method;
    // A year with events is edited as events, whatever mode it names.
    if (count >= 1) mode = kEvents;

    // Only a year with no events reaches this branch; its method is shown from slot 0 and the
    // event fields are disabled.
    if (mode == kIndexed) {
        count = 0;
        current = 0;
        method = slots_[0].event.method;
        EnableEventEntry(false);
        Controls().Enable(kIndex, true);
    } else {
        index = 0;
        // Slots 1 to count are filled from the file's events, and slot 1 is shown first.
        LoadNumberedEvents(slots_, file.events, siteinput::IrrigationEvent{});
        ShowSlot(1);
        // The event fields a visit in the index mode left disabled come back.
        EnableEventEntry(true);
        Controls().Enable(kIndex, false);
    }
    FillList();
    UpdateData(false);
    return true;
}

void IrrigationPage::ShowSlot(int k) {
    const siteinput::IrrigationEvent& i = slots_[k].event;
    current = slots_[k].number;
    month = i.month;
    day = i.day;
    amount = i.amount;
    method = i.method;
}

void IrrigationPage::StoreShown() {
    // In the index mode the event number is 0 and the method goes to slot 0.
    // Events entered once the events mode is back and the count raised
    // start at 1.
    if (mode == kEvents && NumberTheFirstEvent(count, current)) UpdateData(false);
    // The shown fields overwrite slot current; in the index mode that is slot 0, whose method
    // OnAccept writes as the file's method.
    slots_[current].event = {month, day, amount, method};
}

void IrrigationPage::OnStep(bool forward) {
    if (!UpdateData(true)) return;
    // StepToEvent stores the shown event before moving, so edits are kept when stepping either
    // way.
    StepToEvent(forward, count, current, [this] { StoreShown(); }, [this](int k) { ShowSlot(k); });
}

void IrrigationPage::OnAccept() {
    if (!UpdateData(true)) return;
    StoreShown();
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    siteinput::IrrigationFile file;
    file.control = mode;
    file.index = index;
    file.method = slots_[0].event.method;
    file.events = EventsOfSlots(slots_, count);
    // When RefusedByLimits returns true the method returns before writing, so the year file keeps
    // its previous text.
    if (RefusedByLimits(siteinput::EventLimitProblem(file))) return;
    WriteWorkingTextOrFail(YearFilePath("CropIrri", ry.rotation, ry.year), siteinput::Format(file),
                           "Can not create file ");
    FillList();
}

void IrrigationPage::OnIndexMode() {
    if (!UpdateData(true)) return;
    // The event fields and count are cleared, so an Accept in the index mode writes only the
    // header line.
    count = 0;
    current = 0;
    amount = 0;
    month = 0;
    day = 0;
    UpdateData(false);
    EnableEventEntry(false);
    Controls().Enable(kIndex, true);
    UpdateData(false);
}

void IrrigationPage::OnEventMode() {
    if (!UpdateData(true)) return;
    EnableEventEntry(true);
    Controls().Enable(kFurrow, true);
    Controls().Enable(kIndex, false);
    // The index is zeroed, so the index field shows 0 once the events mode is chosen.
    index = 0;
    mode = kEvents;
    UpdateData(false);
}

void IrrigationPage::FillList() {
    // Rows run from 1 to count and read slots 1 onward. The amount uses %9.2f, so 4.25 is shown as
    // "     4.25", padded to nine characters.
    FillOrdinalList(kList, "Irr.", count, [this](int k) {
        const siteinput::IrrigationEvent& i = slots_[k].event;
        return std::vector<std::string>{ListInt(i.month), ListInt(i.day), ListFloat(i.amount, "%9.2f"),
                                        ListInt(i.method)};
    });
}

}  // namespace vesk::sheets

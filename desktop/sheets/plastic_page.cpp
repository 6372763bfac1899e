/*
 * Edits one crop year's plastic cover: the method (greenhouse, film mulch or none), how many
 * applications there are, and the dates and covered fraction of one application at a time.
 * OnSetActive reads the year's file into numbered slots seeded with a whole-field cover and shows
 * slot 1. Stepping saves the shown fields into the current slot before showing the next one.
 * OnAccept saves, checks limits, writes the file and refills the list. "None" clears only the
 * count and the shown fields, so the slots keep what was entered.
 */
#include "vesk/sheets/plastic_page.h"

#include "page_support.h"
#include "vesk/siteinput/site_limits.h"

namespace vesk::sheets {

namespace ui = platform::ui;

PlasticPage::PlasticPage() : ManagementPage(kTemplate, "Plastic") {
    ui::ControlModel& c = Controls();
    c.AddGroupBox(kMethodGroup, "Methof");
    c.BeginGroup(kMethodGroup);
    // The three radios share kGreenhouse as their group, so DoDataExchange reads method as an
    // index: greenhouse 0, film mulch 1, none 2, which is the second number written on the file's
    // first line.
    c.AddRadio(kGreenhouse, "Greenhouse", kGreenhouse);
    c.AddRadio(kFilmMulch, "Film mulch", kGreenhouse).Beside();
    c.AddRadio(kNone, "None", kGreenhouse).Beside();
    c.EndGroup();
    // The count stops at the applications whose covered fraction the page holds.
    c.AddEdit(kCount, "Number of applications").Digits().Range(0, siteinput::kMaxPlasticEntries);
    c.AddEdit(kNumber, "Application #").Digits().ReadOnly();
    c.AddText("From");
    c.AddEdit(kStartMonth, "Month =").Digits().Beside();
    c.AddEdit(kStartDay, "Day =").Digits().Beside();
    c.AddText("To");
    c.AddEdit(kEndMonth, "Month =").Digits().Beside();
    c.AddEdit(kEndDay, "Day =").Digits().Beside();
    c.AddEdit(kFraction, "Covered fraction");
    // Previous and Next both call OnStep, with true for forward, and Accept calls OnAccept.
    AddEventControls(kPrevious, kNext, kAccept, kList, [this](bool forward) { OnStep(forward); },
                     [this] { OnAccept(); });
    // Greenhouse and film mulch only pull the controls into the members, so method follows the
    // radio; None also empties the count and the fields.
    OnClicked(kGreenhouse, [this] { UpdateData(true); });
    OnClicked(kFilmMulch, [this] { UpdateData(true); });
    OnClicked(kNone, [this] { OnNoPlastic(); });
    TakeFieldsOnLeaving({kStartMonth, kStartDay});
}

// Each control maps to one member; a value outside an edit's Range makes UpdateData(true) fail
// with a message, for example "Please enter an integer between 0 and 250." in the tests.
void PlasticPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Radio(kGreenhouse, method);
    dx.Text(kStartDay, startDay);
    dx.Text(kNumber, current);
    dx.Text(kStartMonth, startMonth);
    dx.Text(kCount, count);
    dx.Text(kEndMonth, endMonth);
    dx.Text(kEndDay, endDay);
    dx.Text(kFraction, fraction);
}

bool PlasticPage::OnInitDialog() {
    InsertListColumns(kList, {"ID", "Month", "Day", "Month", "Day", "Fraction"});
    return ManagementPage::OnInitDialog();
}

bool PlasticPage::OnSetActive() {
    LoadField();
    // Until an application says otherwise, a film covers the whole field.
    const siteinput::PlasticEvent whole{.coveredFraction = 1.0f};
    // The slots are reset before the file is read, so every slot past the file's events holds a
    // whole-field cover; the test shows fraction "1" for a film not yet entered.
    slots_.Reset({0, whole}, siteinput::kMaxPlasticEntries);
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    const auto file = ReadFileOrExit<siteinput::PlasticFile>(YearFilePath("CropPlastic", ry.rotation, ry.year));
    // The count comes from how many events the file holds, not from a separate field.
    count = static_cast<int>(file.events.size());
    method = file.method;
    LoadNumberedEvents(slots_, file.events, whole);
    // Slots are numbered from 1; the page always opens on the first application.
    ShowSlot(1);
    FillList();
    // ShowSlot and FillList only set members and list rows; this pushes the members into the
    // edits.
    UpdateData(false);
    return true;
}

// Copies slot k into the shown members; callers push them to the controls afterwards.
void PlasticPage::ShowSlot(int k) {
    const siteinput::PlasticEvent& a = slots_[k].event;
    current = slots_[k].number;
    startMonth = a.startMonth;
    startDay = a.startDay;
    endMonth = a.endMonth;
    endDay = a.endDay;
    fraction = a.coveredFraction;
}

void PlasticPage::StoreShown() {
    // After "None" the application number is 0; entries made once the count
    // is raised again are the first application.
    if (NumberTheFirstEvent(count, current)) UpdateData(false);
    // The brace order must match PlasticEvent's members: start month, start day, end month, end
    // day, then covered fraction.
    slots_[current].event = {startMonth, startDay, endMonth, endDay, fraction};
}

void PlasticPage::OnStep(bool forward) {
    // Invalid input stops the step before anything is stored, so the current slot keeps its last
    // valid contents.
    if (!UpdateData(true)) return;
    StepToEvent(forward, count, current, [this] { StoreShown(); }, [this](int k) { ShowSlot(k); });
}

void PlasticPage::OnAccept() {
    if (!UpdateData(true)) return;
    // The shown application is stored first, so an edit made without stepping is still written.
    StoreShown();
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    siteinput::PlasticFile file;
    file.method = method;
    // Only the first count slots are written; slots past the count keep their contents for a later
    // raise of the count.
    file.events = EventsOfSlots(slots_, count);
    // When the limits refuse the file, the method returns before writing and the file on disk
    // stays as it was.
    if (RefusedByLimits(siteinput::EventLimitProblem(file))) return;
    // The file holds "count method", then for each application "startMonth startDay", "endMonth
    // endDay" and the fraction, each on its own line. For example, two mulch films give "2 1\n4
    // 15\n6 30\n0.800000\n...".
    WriteWorkingTextOrFail(YearFilePath("CropPlastic", ry.rotation, ry.year), siteinput::Format(file),
                           "Can not create file ");
    // The list is rebuilt only after a successful write, so it shows what was accepted.
    FillList();
}

void PlasticPage::OnNoPlastic() {
    // The applications stay in their slots; only the year's count goes.
    if (!UpdateData(true)) return;
    count = 0;
    current = 0;
    startMonth = 0;
    startDay = 0;
    endMonth = 0;
    endDay = 0;
    fraction = 0;
    UpdateData(false);
}

void PlasticPage::FillList() {
    // The five cells follow the list's columns after the ID, which FillOrdinalList supplies as
    // "1st plastic", "2nd plastic" and so on.
    const auto cells = [this](int k) {
        const siteinput::PlasticEvent& a = slots_[k].event;
        return std::vector<std::string>{ListInt(a.startMonth), ListInt(a.startDay), ListInt(a.endMonth),
                                        ListInt(a.endDay), ListFloat(a.coveredFraction)};
    };
    if (count > 0) {
        FillOrdinalList(kList, "plastic", count, cells);
    } else if (count == 0) {
        // A year without film shows one row of zeros for the first application.
        FillOrdinalList(kList, "plastic", 1, [](int) {
            return std::vector<std::string>{"0", "0", "0", "0", ListFloat(0)};
        });
    } else {
        // A negative count leaves the list with no rows.
        Controls().DeleteAllItems(kList);
    }
}

}  // namespace vesk::sheets

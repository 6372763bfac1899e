/*
 * Edits the manure applications of the selected crop field, cropping system and year, kept in that
 * year's CropManu file. Each time the page becomes active it reloads the file into numbered slots
 * and shows slot 1. The arrows store the shown application into its slot and show the next one.
 * Accept stores the shown application, checks the first `count` slots against the engine limits,
 * and only then rewrites the file and refills the list. Amounts are kept in kg C/ha in the slots
 * and the file; the English unit changes only what is shown, and the list always shows the stored
 * values.
 */
#include "vesk/sheets/manure_amendment_page.h"

#include "page_support.h"
#include "vesk/siteinput/site_limits.h"

namespace vesk::sheets {

namespace ui = platform::ui;

namespace {

// Combo item i is manure type i + 1, so a selection index converts to a type by adding 1.
const char* const kManureTypeNames[ManureAmendmentPage::kManureTypes] = {
    "1   farmyard manure", "2   green manure", "3   straw",          "4   slurry animal waste", "5   compost",
    "6   bean cake",       "7   human waste",  "8   poultry waste", "9   sewage sludge",       "10 meat or blood meal",
};

// Indexed by type - 1; the tests confirm that combo index 2 gives 50, index 7 gives 9.5, index 8
// gives 5.6 and index 0 gives 13.
constexpr float kDefaultCNRatios[ManureAmendmentPage::kManureTypes] = {13, 15, 50, 2, 30, 2, 2, 9.5f, 5.6f, 4};

// The per-year file's missing-file message, as the page has always said it.
constexpr const char* kCannotOpen = "Can not open file ";

// A zero ratio gives no nitrogen rather than a division by zero; any other ratio, negative
// included, divides. For example, 100 and 20 give 5.
float NitrogenOf(float carbon, float cnRatio) { return cnRatio != 0 ? carbon / cnRatio : 0; }

}  // namespace

float ManureAmendmentPage::DefaultCNRatio(int type) {
    // Type 0, which is what an empty selection (-1 + 1) gives, and any type above kManureTypes
    // have no default, so the ratio becomes 0.
    return type >= 1 && type <= kManureTypes ? kDefaultCNRatios[type - 1] : 0;
}

ManureAmendmentPage::ManureAmendmentPage() : ManagementPage(kTemplate, "Manure Amendment") {
    ui::ControlModel& c = Controls();
    // The third argument names the first radio of the group; unit is the index within that group,
    // so 0 is metric and 1 is English.
    c.AddRadio(kMetric, "Unit: Metric", kMetric);
    c.AddRadio(kEnglish, "English", kMetric).Beside();
    // The count stops at the applications the page holds.
    c.AddEdit(kCount, "How many applications in this year ? ").Digits().Range(0, siteinput::kMaxManureEntries);
    c.AddEdit(kNumber, "Application #").Digits().ReadOnly().Range(0, 1000);
    c.AddEdit(kMonth, "Month =").Digits();
    c.AddEdit(kDay, "Day =").Digits().Beside();
    c.AddComboBox(kManureType, "Manure type =").Items({std::begin(kManureTypeNames), std::end(kManureTypeNames)});
    c.AddEdit(kCarbon, "Amount: ").Range(0, 10000000);
    c.AddStatic(kCarbonKg, "kg C/ha").Beside();
    c.AddStatic(kCarbonLb, "lb C/acre").Beside();
    c.AddEdit(kCNRatio, "C/N ratio").Range(0, 1000000);
    c.AddEdit(kNitrogen, "N");
    c.AddStatic(kNitrogenKg, "kg/ha").Beside();
    c.AddStatic(kNitrogenLb, "lb/acre").Beside();
    c.AddGroupBox(kMethodGroup, "Application method");
    c.BeginGroup(kMethodGroup);
    c.AddRadio(kSurface, "Surface spread", kSurface);
    c.AddRadio(kIncorporation, "Incorporation", kSurface).Beside();
    c.EndGroup();
    AddEventControls(kPrevious, kNext, kAccept, kList, [this](bool forward) { OnStep(forward); },
                     [this] { OnAccept(); }, "<- Last", "Next ->");
    // The C/N ratio is reset to the chosen type's default both when the selection changes and when
    // the combo loses the focus, so leaving the combo replaces a ratio the user typed.
    On(kManureType, ui::Notification::SelChange, [this] { OnManureTypeChange(); });
    On(kManureType, ui::Notification::KillFocus, [this] { OnManureTypeChange(); });
    // Nitrogen is recomputed whenever either of the amounts it derives from loses the focus.
    On(kCarbon, ui::Notification::KillFocus, [this] { OnAmountChange(); });
    On(kCNRatio, ui::Notification::KillFocus, [this] { OnAmountChange(); });
    OnClicked(kMetric, [this] { OnUnitChange(); });
    OnClicked(kEnglish, [this] { OnUnitChange(); });
}

void ManureAmendmentPage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kNumber, current);
    dx.Text(kMonth, month);
    dx.Text(kCount, count);
    dx.Text(kDay, day);
    dx.Text(kCarbon, carbon);
    dx.Text(kCNRatio, cnRatio);
    dx.Text(kNitrogen, nitrogen);
    dx.Radio(kSurface, method);
    dx.Radio(kMetric, unit);
}

bool ManureAmendmentPage::OnInitDialog() {
    unit = ReadUnitSystem();
    // The base OnInitDialog is called after the columns are inserted.
    InsertListColumns(kList, {"Application", "Month", "Day", "Type", "Manure-C", "C/N", "Manure-N"}, kColumnWidth);
    return ManagementPage::OnInitDialog();
}

bool ManureAmendmentPage::OnSetActive() {
    // Every activation rereads the unit and the year file, so edits that were never accepted are
    // discarded when the user returns from another tab.
    unit = ReadUnitSystem();
    LoadField();
    // The slots are cleared before loading, so slots beyond the file's events show zeros.
    slots_.Reset(Application{});
    const siteinput::RotationYearSelection ry = ReadRotationYear(kCannotOpen);
    const auto file =
        ReadFileOrExit<siteinput::ManureFile>(YearFilePath("CropManu", ry.rotation, ry.year), kCannotOpen);
    count = static_cast<int>(file.events.size());
    LoadNumberedEvents(slots_, file.events, siteinput::ManureEvent{});
    // This is the only call with positiveRatioOnly set; a negative ratio read from the file shows
    // no nitrogen here, whereas stepping would divide by it.
    ShowSlot(1, true);
    UpdateData(false);
    EnableUnitLabels();
    FillList();
    return true;
}

void ManureAmendmentPage::ShowSlot(int k, bool positiveRatioOnly) {
    const siteinput::ManureEvent& a = slots_[k].event;
    current = slots_[k].number;
    month = a.month;
    day = a.day;
    carbon = a.amount;
    cnRatio = a.cnRatio;
    method = a.method;
    Controls().SetSelection(kManureType, a.type >= 1 && a.type <= kManureTypes ? a.type - 1 : -1);
    // Nitrogen comes from the kg values before the English conversion, so both values scale by the
    // same factor. For example, 112 with a ratio of 14 gives 8; in English units the test shows
    // 100 and 7.14286.
    nitrogen = (positiveRatioOnly ? cnRatio > 0 : cnRatio != 0) ? carbon / cnRatio : 0;
    if (unit == 1) {
        carbon /= kKgPerHaPerLbPerAcre;
        nitrogen /= kKgPerHaPerLbPerAcre;
    }
}

void ManureAmendmentPage::StoreShown() {
    // The shown values go into the slot named by the shown number. Nitrogen is not stored because
    // the file holds only the amount and the ratio.
    siteinput::ManureEvent& a = slots_[current].event;
    a.month = month;
    a.day = day;
    a.amount = unit == 1 ? carbon * kKgPerHaPerLbPerAcre : carbon;
    a.cnRatio = cnRatio;
    // With no selection, Selection returns -1, so the stored type is 0.
    a.type = Controls().Selection(kManureType) + 1;
    a.method = method;
}

void ManureAmendmentPage::OnStep(bool forward) {
    if (!UpdateData(true)) return;
    // StepToEvent receives the store and show steps and the count, and the test shows that it
    // stops at the first and last applications.
    StepToEvent(forward, count, current, [this] { StoreShown(); }, [this](int k) { ShowSlot(k, false); });
}

void ManureAmendmentPage::OnAccept() {
    if (!UpdateData(true)) return;
    StoreShown();
    // This recomputation uses the shown carbon, in the shown unit, so the nitrogen field matches
    // the amount field after UpdateData(false).
    nitrogen = NitrogenOf(carbon, cnRatio);
    const siteinput::RotationYearSelection ry = ReadRotationYear(kCannotOpen);
    siteinput::ManureFile file;
    file.events = EventsOfSlots(slots_, count);
    // When the limits refuse the events, the file is not written and the list keeps its old rows;
    // the test shows the message for an undated application.
    if (RefusedByLimits(siteinput::EventLimitProblem(file))) return;
    WriteWorkingTextOrFail(YearFilePath("CropManu", ry.rotation, ry.year), siteinput::Format(file),
                           "Can not create file ");
    UpdateData(false);
    FillList();
}

void ManureAmendmentPage::OnManureTypeChange() {
    if (!UpdateData(true)) return;
    cnRatio = DefaultCNRatio(Controls().Selection(kManureType) + 1);
    UpdateData(false);
}

void ManureAmendmentPage::OnAmountChange() {
    if (!UpdateData(true)) return;
    nitrogen = NitrogenOf(carbon, cnRatio);
    UpdateData(false);
}

void ManureAmendmentPage::OnUnitChange() {
    // The numbers shown stay as they are: the unit says how the next Accept
    // or step reads them.
    if (!UpdateData(true)) return;
    EnableUnitLabels();
}

void ManureAmendmentPage::EnableUnitLabels() {
    ui::ControlModel& c = Controls();
    c.Enable(kCarbonKg, unit != 1);
    c.Enable(kNitrogenKg, unit != 1);
    c.Enable(kCarbonLb, unit == 1);
    c.Enable(kNitrogenLb, unit == 1);
}

void ManureAmendmentPage::FillList() {
    // The rows come from the slots in kg, so in English units they differ from the fields; the
    // ordinal labels are made by FillOrdinalList.
    FillOrdinalList(kList, "", count, [this](int k) {
        const siteinput::ManureEvent& a = slots_[k].event;
        return std::vector<std::string>{ListInt(a.month),
                                        ListInt(a.day),
                                        ListInt(a.type),
                                        ListFloat(a.amount, "%9.3f"),
                                        ListFloat(a.cnRatio, "%9.3f"),
                                        ListFloat(NitrogenOf(a.amount, a.cnRatio), "%9.3f")};
    });
}

}  // namespace vesk::sheets

/*
 * Edits the tillage events of one rotation year, kept in slots_ numbered from 1, and writes them
 * to that year's CropTill file. OnSetActive reloads the slots from the file each time the page is
 * shown, so edits never accepted are lost. ShowSlot and StoreShown move one slot between slots_
 * and the members bound by DoDataExchange, with the method carried by the combo selection instead.
 * Previous and Next store the shown event and step within the count; Accept stores it, checks
 * every counted slot, checks the shared limits, writes the file and refreshes the list.
 */
#include "vesk/sheets/tillage_page.h"

#include "page_support.h"
#include "vesk/platform/messages.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_formulas.h"

namespace vesk::sheets {

namespace ui = platform::ui;

namespace {

// Combo item k - 1 names method k, the number written to the file; sizing the array by kMethods
// ties the two counts together.
const char* const kMethodNames[TillagePage::kMethods] = {
    "(1) Only mulching, 0 cm",
    "(2) Ploughing Sightly, 5 cm",
    "(3) Ploughing with disk or chisel, 10 cm",
    "(4) Ploughing with moldboard, 20 cm",
    "(5) Deep ploughing, 30 cm",
    "(6) Litter-burying till",
    "[7] Crop terminating till",
};

}  // namespace

TillagePage::TillagePage() : ManagementPage(kTemplate, "Tillage") {
    ui::ControlModel& c = Controls();
    c.AddGroupBox(kGroup, "Tillage ");
    c.BeginGroup(kGroup);
    // The range on the count lets the exchange refuse a count beyond the slots before any button
    // acts on it.
    c.AddEdit(kCount, "How many applications in this year =").Digits().Range(0, kMaxEventsPerYear);
    c.AddEdit(kNumber, "Tilling # =").Digits().ReadOnly();
    c.AddEdit(kMonth, "Month =").Digits();
    c.AddEdit(kDay, "Day =").Digits().Beside();
    c.AddComboBox(kMethod, "Tilling method =").Items({std::begin(kMethodNames), std::end(kMethodNames)});
    c.EndGroup();
    // Previous and Next both go to OnStep with their direction; Accept goes to OnAccept.
    AddEventControls(kPrevious, kNext, kAccept, kList, [this](bool forward) { OnStep(forward); },
                     [this] { OnAccept(); });
}

bool TillagePage::OnInitDialog() {
    // The columns are added before the base initialisation runs.
    InsertListColumns(kList, {"Till-ID", "Month", "Day", "Method"});
    return ManagementPage::OnInitDialog();
}

// The method is not exchanged here; StoreShown and ShowSlot read and set the combo selection
// directly.
void TillagePage::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kCount, count);
    dx.Text(kNumber, current);
    dx.Text(kMonth, month);
    dx.Text(kDay, day);
}

bool TillagePage::OnSetActive() {
    LoadField();
    // Clearing every slot first keeps events of an earlier showing from surviving into a year that
    // holds fewer.
    slots_.Reset(Tillage{});
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    // A file that cannot be read ends in an exit request; the tests see platform::ExitRequested
    // for a count of 291.
    const auto file = ReadFileOrExit<siteinput::TillageFile>(YearFilePath("CropTill", ry.rotation, ry.year));
    count = static_cast<int>(file.events.size());
    if (count != 0) {
        for (int k = 1; k <= count; ++k) {
            const siteinput::TillageEvent& e = file.events[static_cast<std::size_t>(k - 1)];
            // File event k - 1 fills slot k.
            slots_[k] = {k, e.month, e.day, e.method};
        }
    } else {
        // An empty year numbers slots 1 to 20 with a zero date and method 0, which ShowSlot
        // displays as no method chosen.
        for (int k = 1; k <= 20; ++k) slots_[k] = {k, 0, 0, 0};
    }
    // ShowSlot only sets members and the selection; UpdateData(false) then puts the texts on
    // screen.
    ShowSlot(1);
    UpdateData(false);
    FillList();
    return true;
}

void TillagePage::ShowSlot(int k) {
    const Tillage& t = slots_[k];
    current = t.number;
    month = t.month;
    day = t.day;
    // Methods outside 1..kMethods, 0 among them, show as selection -1.
    Controls().SetSelection(kMethod, t.method >= 1 && t.method <= kMethods ? t.method - 1 : -1);
}

void TillagePage::StoreShown() {
    // Writes into the slot named by current, so current must be the slot on screen.
    Tillage& t = slots_[current];
    t.month = month;
    t.day = day;
    // No selection gives -1 + 1 = 0, a method that CheckEvents refuses.
    t.method = Controls().Selection(kMethod) + 1;
}

void TillagePage::OnStep(bool forward) {
    // A value the exchange refused leaves the events as they were.
    if (!UpdateData(true)) return;
    StepToEvent(forward, count, current, [this] { StoreShown(); }, [this](int k) { ShowSlot(k); });
}

bool TillagePage::CheckEvents() {
    for (int k = 1; k <= count; ++k) {
        const Tillage& t = slots_[k];
        std::string problem;
        // JulianDay below 0 marks a month and day that form no date, such as month 13 or month 0.
        if (siteinput::JulianDay(t.month, t.day) < 0) {
            problem = "The " + siteinput::FormatOrdinal(k, "till") + " has month " + std::to_string(t.month) +
                      " and day " + std::to_string(t.day) +
                      ", which is no date. Please enter a month from 1 to 12 and a day from 1 to 31.";
        } else if (t.method < 1 || t.method > kMethods) {
            problem = "Please choose a tilling method for the " + siteinput::FormatOrdinal(k, "till") + ".";
        }
        // Only the first faulty event is reported: it is made current and shown before the message
        // box.
        if (problem.empty()) continue;
        ShowSlot(k);
        current = k;
        UpdateData(false);
        platform::MessageBox(problem);
        return false;
    }
    return true;
}

void TillagePage::OnAccept() {
    const siteinput::RotationYearSelection ry = ReadRotationYear();
    // Exchanging first means a box the exchange refuses stops Accept before any slot changes or
    // the file is written.
    if (!UpdateData(true)) return;
    // Storing the shown event lets Accept count edits made without stepping away.
    StoreShown();
    if (!CheckEvents()) return;
    siteinput::TillageFile file;
    for (int k = 1; k <= count; ++k) file.events.push_back({slots_[k].month, slots_[k].day, slots_[k].method});
    // Limits shared with the site files are checked only after every event has a date and a
    // method.
    if (RefusedByLimits(siteinput::EventLimitProblem(file))) return;
    WriteWorkingTextOrFail(YearFilePath("CropTill", ry.rotation, ry.year), siteinput::Format(file),
                           "Can not create file ");
    FillList();
}

void TillagePage::FillList() {
    // Rows are labelled by their slot's ordinal, followed by month, day and method.
    FillOrdinalList(kList, "till", count, [this](int k) {
        const Tillage& t = slots_[k];
        return std::vector<std::string>{ListInt(t.month), ListInt(t.day), ListInt(t.method)};
    });
}

}  // namespace vesk::sheets

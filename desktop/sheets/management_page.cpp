/*
 * Shared base for the crop management tabs. It loads the current field and its folder, reads the
 * rotation/year selection and unit system, names per-year files, and builds the step, Accept and
 * list controls. A page is marked typed by edit, selection and choice notifications. Leaving the
 * tab with typed changes runs the page's Accept, and a message shown during that Accept keeps the
 * user on the page. The step helpers keep current within 1 to count, with 0 meaning no event is
 * shown.
 */
#include "vesk/sheets/management_page.h"

#include "vesk/platform/messages.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets {

namespace ui = platform::ui;

ManagementPage::ManagementPage(int templateId, std::string tabCaption)
    : PropertyPage(templateId, std::move(tabCaption)) {}

// Must run before YearFilePath, which builds names under the folder of the field read here.
void ManagementPage::LoadField() {
    const auto selection = ReadFileOrExit<siteinput::CropNumberFile>(siteinput::CropNumberPath());
    field_ = selection.currentField;
    folder_ = siteinput::ManagementFolder(field_);
}

siteinput::RotationYearSelection ManagementPage::ReadRotationYear(std::string_view missingPrefix) const {
    return ReadFileOrExit<siteinput::RotationYearSelection>(siteinput::RotationYearSelectionPath(), missingPrefix);
}

int ManagementPage::ReadUnitSystem() const {
    return ReadFileOrExit<siteinput::UnitSystemFile>(siteinput::UnitSystemPath()).unit;
}

// With folder F, stem CropIrri, rotation 1 and year 2 this gives "F\CropIrri_1_2.txt"; the
// precision form prints the stem without needing a terminating null.
std::string ManagementPage::YearFilePath(std::string_view stem, int rotation, int year) const {
    return siteinput::FormatText("%s\\%.*s_%d_%d.txt", folder_.c_str(), static_cast<int>(stem.size()), stem.data(),
                                 rotation, year);
}

void ManagementPage::AddEventControls(int previousId, int nextId, int acceptId, int listId,
                                      const std::function<void(bool forward)>& onStep,
                                      const std::function<void()>& onAccept, const char* previousLabel,
                                      const char* nextLabel) {
    AddStepButtons(previousId, nextId, onStep, previousLabel, nextLabel);
    ui::ControlModel& c = Controls();
    c.AddButton(acceptId, "Accept");
    c.AddListView(listId, "", {});
    acceptId_ = acceptId;
    onAccept_ = onAccept;
    // A successful Accept clears typed_, so leaving the tab afterward does not accept again.
    OnClicked(acceptId, [this] {
        if (RunAccept()) typed_ = false;
    });
}

namespace {

// Passes every message on and counts them: an Accept that showed one has
// refused (or failed to write).
class CountingMessageHost : public platform::MessageHost {
public:
    explicit CountingMessageHost(platform::MessageHost& inner) : inner_(inner) {}
    int Show(std::string_view text, std::string_view caption, int buttons) override {
        ++shown;
        return inner_.Show(text, caption, buttons);
    }
    int shown = 0;

private:
    platform::MessageHost& inner_;
};

}  // namespace

// Every message shown while onAccept_ runs goes through the counter, which is installed only for
// that call; none shown means the accept went through. A page without an Accept handler always
// succeeds.
bool ManagementPage::RunAccept() {
    if (!onAccept_) return true;
    CountingMessageHost counter(platform::CurrentMessageHost());
    {
        const platform::ScopedMessageHost counting(&counter);
        onAccept_();
    }
    return counter.shown == 0;
}

void ManagementPage::Notify(int id, ui::Notification n) {
    // Clicks on the Accept button never mark the page typed, and neither do clicks on plain
    // buttons such as the step buttons.
    if (id != acceptId_) {
        const ui::Control* control = Controls().Find(id);
        const bool choice = control != nullptr && (control->kind == ui::ControlKind::RadioButton ||
                                                    control->kind == ui::ControlKind::CheckBox);
        if (n == ui::Notification::EditChange || n == ui::Notification::SelChange ||
            (n == ui::Notification::Clicked && choice)) {
            typed_ = true;
        }
    }
    PropertyPage::Notify(id, n);
}

// The base check runs first. With nothing typed the tab is left as it is, and a refused accept
// returns false so the sheet stays on this page.
bool ManagementPage::OnKillActive() {
    if (!PropertyPage::OnKillActive()) return false;
    if (!typed_) return true;
    if (!RunAccept()) return false;
    typed_ = false;
    return true;
}

void ManagementPage::AddStepButtons(int previousId, int nextId, const std::function<void(bool forward)>& onStep,
                                    const char* previousLabel, const char* nextLabel, int column) {
    ui::ControlModel& c = Controls();
    c.AddButton(previousId, previousLabel).Column(column);
    c.AddButton(nextId, nextLabel).Column(column);
    OnClicked(previousId, [onStep] { onStep(false); });
    OnClicked(nextId, [onStep] { onStep(true); });
}

void ManagementPage::TakeFieldsOnLeaving(std::initializer_list<int> ids) {
    // When each field loses focus, its text goes into the page's members through UpdateData, with
    // its validation.
    for (int id : ids) On(id, ui::Notification::KillFocus, [this] { UpdateData(true); });
}

void ManagementPage::InsertListColumns(int listId, const std::vector<std::string>& headings, int width) {
    ui::ControlModel& c = Controls();
    c.DeleteAllColumns(listId);
    for (const std::string& heading : headings) c.InsertColumn(listId, -1, heading, ui::ColumnAlign::Center, width);
}

void ManagementPage::FillOrdinalList(int listId, std::string_view word, int count,
                                     const std::function<std::vector<std::string>(int k)>& cells) {
    ui::ControlModel& c = Controls();
    c.DeleteAllItems(listId);
    // Row k shows the ordinal of k, for example "3rd Irr." for k 3, and cells(k) fill columns 1
    // onward.
    for (int k = 1; k <= count; ++k) {
        const int row = c.InsertItem(listId, -1, siteinput::FormatOrdinal(k, word));
        const std::vector<std::string> values = cells(k);
        for (std::size_t i = 0; i < values.size(); ++i) c.SetItemText(listId, row, static_cast<int>(i) + 1, values[i]);
    }
}

// From 0 the first event is shown; at 1 the position stays.
void ManagementPage::StepBack(int& current) {
    if (current > 1) {
        --current;
    } else if (current == 0) {
        current = 1;
    }
}

// At count the position stays, so with count 3 and current 3 a forward step keeps 3.
void ManagementPage::StepForward(int count, int& current) {
    if (current == 0) {
        current = 1;
    } else if (current < count) {
        ++current;
    }
}

void ManagementPage::StepToEvent(bool forward, int count, int& current, const std::function<void()>& storeShown,
                                 const std::function<void(int k)>& showSlot) {
    // The shown event is stored even when count is 0, and nothing moves then.
    storeShown();
    if (count == 0) return;
    if (forward) {
        StepForward(count, current);
    } else {
        StepBack(current);
    }
    // showSlot may set current from the slot's stored number, as the irrigation page's does, so
    // the stepped position is put back afterward.
    const int shown = current;
    showSlot(shown);
    current = shown;
    UpdateData(false);
}

// current becomes 1 only when nothing is numbered yet and at least one event is counted; the true
// return tells the caller to redisplay.
bool ManagementPage::NumberTheFirstEvent(int count, int& current) {
    if (current != 0 || count < 1) return false;
    current = 1;
    return true;
}

std::string ListInt(int value) { return std::to_string(value); }

std::string ListFloat(float value, const char* format) { return siteinput::FormatText(format, value); }

}  // namespace vesk::sheets

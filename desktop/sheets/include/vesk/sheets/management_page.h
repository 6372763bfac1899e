#pragma once

// What the pages of the farming management sheet share. The farm's crop
// fields page chooses a crop field, a cropping system (rotation) and a year
// and writes them to ManureCropNumber (the field n) and CR.txt (rotation r
// and year y); every page then edits one per-year file of the field's
// management folder Inter\Management_<n>, named Crop<Kind>_<r>_<y>.txt.
//
// A page follows one protocol:
//   - OnSetActive loads: LoadField(), reset its event slots, ReadRotationYear(),
//     read its per-year file (ReadFileOrExit), show event 1, refill its
//     event list (FillOrdinalList);
//   - "<-" and "->" store the shown event into its slot and show the next
//     one (StepBack / StepForward);
//   - "Accept" stores the shown event, rereads CR.txt and writes the file
//     anew (WriteWorkingTextOrFail of page_support.h with the page's "Can
//     not create file "), then refills the event list;
//   - what was typed on a page and not accepted is accepted when the user
//     leaves the tab or presses OK; an Accept that refuses (its message
//     shown) keeps the user on the page. Cancel stores nothing, and every
//     return to a tab shows the file again.
//
// A page holds its events in fixed slots (EventSlots): event k in slot k,
// slot 0 holding none. The count field carries a range up to the page's
// capacity, so the standard prompt refuses a count the slots cannot hold;
// a file holding more is refused by its reader.

#include <array>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/platform/exit.h"
#include "vesk/platform/ui/property_sheet.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/working_file_io.h"

namespace vesk::sheets {

// The slots of a page's event arrays, and the leading ones each activation
// resets (0 to 290). No page takes more events than that in a year.
inline constexpr int kEventSlots = 300;
inline constexpr int kResetThroughSlot = 290;
inline constexpr int kMaxEventsPerYear = 290;

// The width of the event lists' columns on the crop, tillage and
// fertilization pages.
inline constexpr int kEventColumnWidth = 65;

// 1 lb/acre = 1.12 kg/ha, as the pages that show amounts in English units
// convert them (the files hold kg/ha).
inline constexpr float kKgPerHaPerLbPerAcre = 1.12f;

// Event k of a year in slot k (slot 0 holds none). An index outside the
// slots is a programming error: the pages bound their counts first.
template <class Event, int Slots = kEventSlots>
class EventSlots {
public:
    static constexpr int kSlots = Slots;
    Event& operator[](int k) { return slots_.at(Index(k)); }
    const Event& operator[](int k) const { return slots_.at(Index(k)); }
    // Slots 0 to `through` take `value`.
    void Reset(const Event& value, int through = kResetThroughSlot) {
        for (int k = 0; k <= through && k < Slots; ++k) slots_[static_cast<std::size_t>(k)] = value;
    }

private:
    static std::size_t Index(int k) {
        if (k < 0 || k >= Slots) throw std::out_of_range("event slot " + std::to_string(k));
        return static_cast<std::size_t>(k);
    }
    std::array<Event, Slots> slots_{};
};

// A slot of a page whose events are those of its working file: the event
// and the number the page shows it by.
template <class Event>
struct NumberedEvent {
    int number = 0;
    Event event{};
};

// Slots 1..n take the file's n events, each numbered; a year without
// events numbers slots 1 to 20 instead, each holding `blank`.
template <class Slot, int N, class Event>
void LoadNumberedEvents(EventSlots<Slot, N>& slots, const std::vector<Event>& events, const Event& blank) {
    const int count = static_cast<int>(events.size());
    for (int k = 1; k <= count; ++k) slots[k] = {k, events[static_cast<std::size_t>(k - 1)]};
    if (count == 0) {
        for (int k = 1; k <= 20; ++k) slots[k] = {k, blank};
    }
}

// The events of slots 1..count, for the file.
template <class Slot, int N>
auto EventsOfSlots(const EventSlots<Slot, N>& slots, int count) {
    std::vector<decltype(Slot::event)> events;
    for (int k = 1; k <= count; ++k) events.push_back(slots[k].event);
    return events;
}

class ManagementPage : public platform::ui::PropertyPage {
public:
    // The crop field being edited and its folder (set by LoadField).
    int Field() const { return field_; }
    const std::string& Folder() const { return folder_; }

protected:
    ManagementPage(int templateId, std::string tabCaption);

    // Reads the crop field n from ManureCropNumber and makes
    // Inter\Management_<n> the page's folder. A missing file ends the
    // program with "Cannot open %s", a damaged one with what is wrong.
    void LoadField();
    // Rotation and year from CR.txt, ending the program the same way (or,
    // with a `missingPrefix`, with that text and the path when it is missing).
    siteinput::RotationYearSelection ReadRotationYear(std::string_view missingPrefix = {}) const;
    // 0 metric, 1 English, from UnitSystem, ending the program the same way.
    int ReadUnitSystem() const;

    // "<folder>\<stem>_<r>_<y>.txt", as "%s\CropTill_%d_%d.txt" names the
    // tillage file.
    std::string YearFilePath(std::string_view stem, int rotation, int year) const;

    // A working file read whole: missing, "Cannot open %s" (or the page's
    // own `missingPrefix` and the path) and the end of the program; a file
    // its reader refuses (more events than the page holds, a value that is
    // not a number), that message and the end.
    template <class File>
    static File ReadFileOrExit(const std::string& path, std::string_view missingPrefix = {}) {
        File file{};
        const siteinput::ReadOutcome outcome = siteinput::ReadWorkingFile(path, file);
        if (outcome.status == siteinput::ReadStatus::kMissing) {
            if (missingPrefix.empty()) siteinput::FileErrorExitStr(0, path);
            platform::FatalExit(std::string(missingPrefix) + path);
        }
        if (!outcome) platform::FatalExit(outcome.message);
        return file;
    }

    // The "<-", "->" and "Accept" buttons on one row, then the event list,
    // with their handlers: `onStep(true)` for "->". Pages that name their
    // buttons "<- Last" and "Next ->" pass those labels.
    void AddEventControls(int previousId, int nextId, int acceptId, int listId,
                          const std::function<void(bool forward)>& onStep, const std::function<void()>& onAccept,
                          const char* previousLabel = "<-", const char* nextLabel = "->");
    // A "<-" and "->" pair alone, in layout column `column`.
    void AddStepButtons(int previousId, int nextId, const std::function<void(bool forward)>& onStep,
                        const char* previousLabel = "<-", const char* nextLabel = "->", int column = 0);
    // Each of `ids` takes the page's fields when it loses the focus (a
    // refused value is prompted there and then).
    void TakeFieldsOnLeaving(std::initializer_list<int> ids);

    // The event lists: report-style list views with centred columns.
    void InsertListColumns(int listId, const std::vector<std::string>& headings, int width = kEventColumnWidth);
    // One row per event 1..count, labelled "1st <word>", "2nd <word>",
    // "3rd <word>", "4th <word>", ... ("11th", "21th"); `cells(k)` gives the
    // row's other columns from the page's slots.
    void FillOrdinalList(int listId, std::string_view word, int count,
                         const std::function<std::vector<std::string>(int k)>& cells);

    // "<-": from event k > 1 to k-1, from 0 to 1; event 1 stays.
    static void StepBack(int& current);
    // "->": from event k below the count to k+1, from 0 to 1; the last stays.
    static void StepForward(int count, int& current);
    // "<-" or "->" once the fields are taken: stores the shown event and,
    // unless the year has no events, steps, shows that event's slot (the
    // event number stays the one stepped to) and puts the fields into the
    // controls.
    void StepToEvent(bool forward, int count, int& current, const std::function<void()>& storeShown,
                     const std::function<void(int k)>& showSlot);
    // A button that empties the year also clears the event number; once the
    // count is raised again, what is entered is event 1, not slot 0, which
    // no file holds. True when the number changed (show it then).
    static bool NumberTheFirstEvent(int count, int& current);

    // Accepts what was typed and not accepted; false keeps the page.
    bool OnKillActive() override;

public:
    // Marks typed values, clicked choices and list selections as not yet
    // accepted.
    void Notify(int id, platform::ui::Notification n) override;

private:
    // Runs the page's Accept; true when it showed no message (it wrote).
    bool RunAccept();

    int field_ = 0;
    std::string folder_;
    int acceptId_ = 0;
    std::function<void()> onAccept_;
    bool typed_ = false;
};

// The event lists' cells: whole numbers ("%d") and reals ("%f", or the
// page's own format such as "%9.3f").
std::string ListInt(int value);
std::string ListFloat(float value, const char* format = "%f");

}  // namespace vesk::sheets

#pragma once

// The dated events a facility dialog shows one at a time and keeps for the
// program between openings: the compost's and the lagoon's removals and the
// grazing plot's applications. Event k (1 to kCapacity) sits in slot
// k - 1 + First of the table; the dialog's "<-" and "->" store the shown
// event and show the next, its OK lists the year's events for the file.

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace vesk::sheets {

template <class Event, std::size_t Slots, std::size_t First = 0>
class DatedEvents {
public:
    using Table = std::array<Event, Slots>;
    static constexpr int kCapacity = static_cast<int>(Slots - First);

    explicit DatedEvents(Table& table) : table_(table) {}

    static bool Holds(int k) { return k >= 1 && k <= kCapacity; }

    // Event k into `shown`; false, leaving `shown` as it was, when k is no
    // event of the table.
    bool Show(int k, Event& shown) const {
        if (!Holds(k)) return false;
        shown = table_[Slot(k)];
        return true;
    }
    // The shown event as event k (nothing when k is no event).
    void Store(int k, const Event& shown) {
        if (Holds(k)) table_[Slot(k)] = shown;
    }
    // The arrows: the shown event stored as event k, then the event `step`
    // on, within 1 to `count` (event 1 while the year has none).
    int Step(int k, int step, int count, const Event& shown) {
        Store(k, shown);
        return std::clamp(k + step, 1, std::clamp(count, 1, kCapacity));
    }
    // Events 1 to `count` (at most kCapacity), for the file.
    std::vector<Event> Listed(int count) const {
        const auto begin = table_.begin() + First;
        return {begin, begin + std::clamp(count, 0, kCapacity)};
    }
    // A file's events as events 1, 2, ...; those beyond kCapacity are left
    // out (the readers refuse such files first).
    void Load(const std::vector<Event>& events) {
        const std::size_t n = std::min(events.size(), static_cast<std::size_t>(kCapacity));
        std::copy(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(n), table_.begin() + First);
    }

private:
    static std::size_t Slot(int k) { return static_cast<std::size_t>(k - 1) + First; }

    Table& table_;
};

}  // namespace vesk::sheets

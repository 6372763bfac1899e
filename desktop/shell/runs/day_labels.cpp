/*
 * Builds a table of month/day labels for days 0 to 365 of a 365-day year once, then answers day
 * numbers from it, with a text fallback for days outside it.
 */
#include "vesk/shell/runs/day_labels.h"

namespace vesk::shell {

const std::array<std::string, 366>& DayLabelTable() {
    static const std::array<std::string, 366> table = [] {
        static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        std::array<std::string, 366> labels;
        labels[0] = "0/1";
        int day = 1;
        for (int month = 1; month <= 12; ++month) {
            for (int d = 1; d <= kMonthDays[month - 1]; ++d) {
                // Days count on across months: January fills 1 to 31, so day 32 becomes "2/1".
                labels[static_cast<std::size_t>(day++)] = std::to_string(month) + "/" + std::to_string(d);
            }
        }
        return labels;
    }();
    return table;
}

std::string DayLabel(int day) {
    // A day outside 0 to 365 gets its own text instead of indexing past the array.
    if (day < 0 || day > 365) return "day " + std::to_string(day);
    return DayLabelTable()[static_cast<std::size_t>(day)];
}

}  // namespace vesk::shell

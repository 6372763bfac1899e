#include "vesk/sheets/dated_events.h"

#include <gtest/gtest.h>

namespace vesk::sheets {
namespace {

// Two layouts of the tables the dialogs keep: event k in slot k (slot 0
// unused, as the compost and lagoon removals) and in slot k - 1 (the grazing
// applications).
TEST(DatedEvents, StepsStoresAndListsWithinTheYearsCountAndTheTable) {
    std::array<int, 4> fromOne{};
    DatedEvents<int, 4, 1> removals(fromOne);
    EXPECT_EQ(removals.kCapacity, 3);
    removals.Load({10, 20, 30, 40});
    EXPECT_EQ(fromOne, (std::array<int, 4>{0, 10, 20, 30})) << "beyond the table is left out";

    int shown = 0;
    EXPECT_TRUE(removals.Show(2, shown));
    EXPECT_EQ(shown, 20);
    EXPECT_FALSE(removals.Show(0, shown));
    EXPECT_FALSE(removals.Show(4, shown));
    EXPECT_EQ(shown, 20) << "no event: the fields stay";

    struct Case {
        int from, step, count, shownThere, to;
    };
    for (const Case c : {Case{1, 1, 2, 11, 2}, Case{2, 1, 2, 22, 2}, Case{2, -1, 2, 21, 1}, Case{1, -1, 2, 12, 1},
                         Case{1, 1, 0, 13, 1}, Case{3, 1, 9, 33, 3}}) {
        EXPECT_EQ(removals.Step(c.from, c.step, c.count, c.shownThere), c.to) << c.from << " " << c.step;
        removals.Show(c.from, shown);
        EXPECT_EQ(shown, c.shownThere) << "the shown event is stored before the step";
    }
    EXPECT_EQ(removals.Listed(2), (std::vector<int>{13, 21}));
    EXPECT_EQ(removals.Listed(9), (std::vector<int>{13, 21, 33}));
    EXPECT_TRUE(removals.Listed(-1).empty());

    std::array<int, 2> fromZero{};
    DatedEvents<int, 2> grazings(fromZero);
    grazings.Store(1, 5);
    grazings.Store(3, 7);
    EXPECT_EQ(fromZero, (std::array<int, 2>{5, 0}));
}

}  // namespace
}  // namespace vesk::sheets

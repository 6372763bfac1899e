/*
 * Checks that a recent-file list kept in an in-memory profile store puts the newest path first,
 * keeps at most its size of paths, and reads back the same order.
 */
#include "vesk/platform/ui/settings.h"

#include <gtest/gtest.h>

namespace {

using vesk::platform::ui::MemoryProfileStore;
using vesk::platform::ui::RecentFileList;

TEST(RecentFileList, KeepsTheNewestFirstUpToItsSizeAndSurvivesAReload) {
    MemoryProfileStore store;
    RecentFileList list(store, 4);
    list.Load();
    EXPECT_TRUE(list.Entries().empty());
    for (const char* f : {"/a.vsk", "/b.vsk", "/c.vsk", "/d.vsk", "/e.vsk"}) list.Add(f);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e.vsk", "/d.vsk", "/c.vsk", "/b.vsk"}));
    // Adding a path already listed moves it to the front and does not add a second copy.
    list.Add("/c.vsk");
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/c.vsk", "/e.vsk", "/d.vsk", "/b.vsk"}));
    EXPECT_EQ(store.Get("Recent File List", "File1"), "/c.vsk");

    RecentFileList again(store, 4);
    again.Load();
    EXPECT_EQ(again.Entries(), list.Entries());
}

}  // namespace

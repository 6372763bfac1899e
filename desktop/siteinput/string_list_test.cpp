/*
 * Tests of StringList, a bounded list whose positions start at 1. InsertAt puts an entry before a
 * position, or appends when the position is past the count. RemoveAt works only within 1..count,
 * and a full list refuses any new entry. GetAt outside the entries raises a system message and
 * gives null, while GetOrEmpty gives "". Entries copies a list into a vector for comparison, and
 * Fill seeds it with A, B and C by appending at count + 1.
 */
#include "vesk/siteinput/string_list.h"

#include <gtest/gtest.h>

#include "test_drive.h"

namespace {

using vesk::siteinput::StringList;

// Reads positions 1..count, because the list's first entry is at 1, not 0.
std::vector<std::string> Entries(const StringList& list) {
    std::vector<std::string> entries;
    for (int k = 1; k <= list.count; ++k) entries.emplace_back(list.GetAt(k));
    return entries;
}

void Fill(StringList& list) {
    // An ASSERT_EQ inside a helper returns only from Fill; the calling test carries on.
    for (const char* text : {"A", "B", "C"}) ASSERT_EQ(list.InsertAt(list.count + 1, text), 0);
}

TEST(StringList, InsertsBeforeAnEntryOrAppendsPastTheEnd) {
    StringList list;
    Fill(list);
    EXPECT_EQ(list.InsertAt(1, "X"), 0);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"X", "A", "B", "C"}));
    EXPECT_EQ(list.InsertAt(0, "Y"), 0);  // 1 or less counts as 1
    // After Y goes in at 0 the list is Y X A B C; Z at 3 goes before the third entry, A, giving Y
    // X Z A B C.
    EXPECT_EQ(list.InsertAt(3, "Z"), 0);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"Y", "X", "Z", "A", "B", "C"}));

    StringList other;
    Fill(other);
    EXPECT_EQ(other.InsertAt(7, "D"), 0);
    EXPECT_EQ(Entries(other), (std::vector<std::string>{"A", "B", "C", "D"}));
    // 301 is far past the count of 4, yet E still lands at position 5, right after D.
    EXPECT_EQ(other.InsertAt(301, "E"), 0);  // how the site-file readers append
    EXPECT_STREQ(other.GetAt(5), "E");
}

TEST(StringList, RemovesWithinTheCountOnly) {
    StringList list;
    Fill(list);
    EXPECT_EQ(list.RemoveAt(0), -1);
    EXPECT_EQ(list.RemoveAt(4), -1);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(list.RemoveAt(2), 0);
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(list.RemoveAll(), 0);
    EXPECT_EQ(list.count, 0);
    // RemoveAll on a list that is already empty still reports success.
    EXPECT_EQ(list.RemoveAll(), 0);
}

TEST(StringList, AFullListRefusesAnotherEntry) {
    StringList list;
    for (int k = 1; k <= StringList::kCapacity; ++k) ASSERT_EQ(list.InsertAt(k, std::to_string(k)), 0);
    // Once count equals kCapacity, both an append and an insert at the front are refused, and the
    // stored entries keep their places.
    EXPECT_EQ(list.InsertAt(600, "overflow"), -1);
    EXPECT_EQ(list.InsertAt(1, "overflow"), -1);
    EXPECT_EQ(list.count, StringList::kCapacity);
    EXPECT_STREQ(list.GetAt(1), "1");
    EXPECT_STREQ(list.GetAt(599), "599");
}

TEST(StringList, AnIndexOutsideTheEntriesIsReportedAndGivesNull) {
    vesk::testing::TestDrive drive;
    StringList list;
    Fill(list);
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(4), nullptr);
    // Each out-of-range GetAt adds one message to the drive's record, so the two reads above give
    // exactly two.
    ASSERT_EQ(drive.messages().Messages().size(), 2u);
    EXPECT_EQ(drive.messages().Messages()[0].text, "String Index is out of the range!");
    EXPECT_EQ(drive.messages().Messages()[0].caption, "System Error:");
    // What a formatted write takes: never a null.
    EXPECT_EQ(list.GetOrEmpty(9), "");
    EXPECT_EQ(list.GetOrEmpty(2), "B");
}

}  // namespace

#pragma once
// A fixed list of owned texts in positions 1 to 599 (position 0 is never
// used), for the site's file names: climate files by simulated year, the
// flooding page's water-table files and the observed-LAI file.

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace vesk::siteinput {

class StringList {
public:
    static constexpr int kCapacity = 599;

    StringList() = default;
    ~StringList();
    StringList(const StringList&) = delete;
    StringList& operator=(const StringList&) = delete;

    // Appends when the list is empty or index > count; otherwise inserts at
    // max(index, 1), moving the later entries up. 0, or -1 when the copy
    // cannot be had or the list already holds kCapacity entries (nothing
    // changes then).
    int InsertAt(int index, std::string_view text);
    // -1 for an index outside 1..count; else removes it and closes the gap.
    int RemoveAt(int index);
    // Removes the entries from the last to the first; 0.
    int RemoveAll();
    // The entry at 1..count (still owned by the list). Otherwise shows
    // "String Index is out of the range!" (caption "System Error:") and
    // returns null.
    const char* GetAt(int index) const;
    // GetAt for formatted writes: the empty text where GetAt gives null, so
    // a null never reaches a format.
    std::string_view GetOrEmpty(int index) const;

    // Number of entries; read directly by the users, written only here.
    int count = 0;

private:
    std::array<std::unique_ptr<char[]>, kCapacity + 1> entries_{};
};

// The site's three lists, for the program's lifetime.
extern StringList ClimateFileList;
extern StringList WaterTableFileList;
extern StringList LaiFileList;

}  // namespace vesk::siteinput

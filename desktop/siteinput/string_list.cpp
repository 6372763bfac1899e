/*
 * Keeps a fixed-capacity list of owned C strings at 1-based positions in entries_[1..count], and
 * defines three global lists. Inserting shifts later entries up. An index below 1 inserts at the
 * front, and an index past the end, or any index on an empty list, appends. Removing shifts later
 * entries down. An out-of-range GetAt shows a message box and returns null.
 */
#include "vesk/siteinput/string_list.h"

#include <cstring>
#include <new>

#include "vesk/platform/messages.h"

namespace vesk::siteinput {

StringList ClimateFileList;
StringList WaterTableFileList;
StringList LaiFileList;

StringList::~StringList() { RemoveAll(); }

int StringList::InsertAt(int index, std::string_view text) {
    // No slot is left past position 599: refuse rather than overrun.
    if (count >= kCapacity) return -1;
    // If the allocation fails, the call returns -1 and the list is unchanged.
    std::unique_ptr<char[]> copy(new (std::nothrow) char[text.size() + 1]);
    if (!copy) return -1;
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    if (count == 0 || index > count) {
        entries_[count + 1] = std::move(copy);
    } else {
        const int at = index < 1 ? 1 : index;
        // The shift runs from the end downward, so no entry is overwritten before it has moved.
        for (int k = count; k >= at; --k) entries_[k + 1] = std::move(entries_[k]);
        entries_[at] = std::move(copy);
    }
    ++count;
    return 0;
}

int StringList::RemoveAt(int index) {
    if (index < 1 || index > count) return -1;
    entries_[index].reset();
    // The shift leaves the old last slot empty, because every entry is moved rather than copied.
    for (int k = index; k < count; ++k) entries_[k] = std::move(entries_[k + 1]);
    --count;
    return 0;
}

int StringList::RemoveAll() {
    while (count > 0) RemoveAt(count);
    return 0;
}

const char* StringList::GetAt(int index) const {
    if (index < 1 || index > count) {
        platform::MessageBox("String Index is out of the range!", "System Error:");
        return nullptr;
    }
    return entries_[index].get();
}

std::string_view StringList::GetOrEmpty(int index) const {
    const char* entry = GetAt(index);
    // An out-of-range index still shows GetAt's message, but here it yields an empty view instead
    // of null.
    return entry != nullptr ? std::string_view(entry) : std::string_view();
}

}  // namespace vesk::siteinput

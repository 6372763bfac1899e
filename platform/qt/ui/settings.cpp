/*
 * Keeps a bounded list of recently used paths in a ProfileStore under kRecentFileSection, as keys
 * File1 up to FileN with File1 the newest. MemoryProfileStore holds values in a map keyed by
 * section and key. Load rebuilds the list from those keys, and Add moves a path to the front,
 * trims the list and saves every slot.
 */
#include "vesk/platform/ui/settings.h"

#include <algorithm>

namespace vesk::platform::ui {

ProfileStore::~ProfileStore() = default;

std::optional<std::string> MemoryProfileStore::Get(const std::string& section, const std::string& key) const {
    const auto it = values_.find({section, key});
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryProfileStore::Set(const std::string& section, const std::string& key, const std::string& value) {
    values_[{section, key}] = value;
}

void MemoryProfileStore::Remove(const std::string& section, const std::string& key) { values_.erase({section, key}); }

// A negative size is clamped to 0, which makes Add do nothing and leaves Load and Save with no
// keys to touch.
RecentFileList::RecentFileList(ProfileStore& store, int size) : store_(store), size_(std::max(0, size)) {}

void RecentFileList::Load() {
    entries_.clear();
    for (int i = 1; i <= size_; ++i) {
        const auto value = store_.Get(kRecentFileSection, "File" + std::to_string(i));
        // Missing or empty values are skipped, so gaps in the stored keys close up.
        if (value && !value->empty()) entries_.push_back(*value);
    }
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty() || size_ == 0) return;
    // Removing the path first keeps each path once: adding b to [a, b, c] gives [b, a, c].
    entries_.erase(std::remove(entries_.begin(), entries_.end(), path), entries_.end());
    entries_.insert(entries_.begin(), path);
    // Adding d to [a, b, c] with size 3 gives [d, a, b, c], which is cut back to [d, a, b].
    if (static_cast<int>(entries_.size()) > size_) entries_.resize(static_cast<std::size_t>(size_));
    Save();
}

void RecentFileList::Save() {
    for (int i = 1; i <= size_; ++i) {
        const std::string key = "File" + std::to_string(i);
        if (i <= static_cast<int>(entries_.size())) {
            store_.Set(kRecentFileSection, key, entries_[static_cast<std::size_t>(i - 1)]);
        } else {
            // Slots past the list's end are removed, so keys left by a longer list are cleared.
            store_.Remove(kRecentFileSection, key);
        }
    }
    store_.Flush();
}

}  // namespace vesk::platform::ui

#pragma once

// Profile values and the recent-file list, kept by a store: QSettings in the
// windowed programs (a file under the user's configuration folder), a map in
// tests.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk::platform::ui {

class ProfileStore {
public:
    virtual ~ProfileStore();
    virtual std::optional<std::string> Get(const std::string& section, const std::string& key) const = 0;
    virtual void Set(const std::string& section, const std::string& key, const std::string& value) = 0;
    virtual void Remove(const std::string& section, const std::string& key) = 0;
    // Writes what was set to lasting storage.
    virtual void Flush() {}
};

class MemoryProfileStore : public ProfileStore {
public:
    std::optional<std::string> Get(const std::string& section, const std::string& key) const override;
    void Set(const std::string& section, const std::string& key, const std::string& value) override;
    void Remove(const std::string& section, const std::string& key) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> values_;
};

// The most recently used files, newest first, in section "Recent File List"
// under keys "File1" to "File<n>".
class RecentFileList {
public:
    RecentFileList(ProfileStore& store, int size);

    void Load();
    // Moves `path` to the front (adding it when new) and saves the list.
    void Add(const std::string& path);
    const std::vector<std::string>& Entries() const { return entries_; }
    int Size() const { return size_; }

private:
    void Save();

    ProfileStore& store_;
    int size_;
    std::vector<std::string> entries_;
};

inline constexpr const char* kRecentFileSection = "Recent File List";

}  // namespace vesk::platform::ui

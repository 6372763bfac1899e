#pragma once
// The libraries the programs read (crop, soil, livestock) ship with the
// system in the repository's data/Library. A program that starts on a drive
// without them lays them into \ManureVESK\Library, so a fresh drive works.

#include <filesystem>
#include <optional>
#include <string>

namespace vesk::siteinput {

// Where the bundled library lies: the override if set, else the directory
// in VESK_LIBRARY_SOURCE, else the folder named at build time.
std::filesystem::path BundledLibraryDirectory();
void SetBundledLibraryDirectory(std::optional<std::filesystem::path> directory);

struct LibraryInstallOutcome {
    bool ok = true;
    int filesLaid = 0;     // files copied into the drive
    std::string message;   // why it failed
    explicit operator bool() const { return ok; }
};

// Copies every file of the bundled library that the drive's
// \ManureVESK\Library lacks (names matched without regard to case), each
// through a temporary file. Files already on the drive are never replaced:
// the crop creator edits the crop library there.
LibraryInstallOutcome LayBundledLibrary();

}  // namespace vesk::siteinput

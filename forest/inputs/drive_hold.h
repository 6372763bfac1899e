#pragma once
// The forest drive's hold (platform::DriveRunLock on \DATA\RunLock) as every
// writer of the drive takes it: a run of either forest program, forest-input-set,
// File > Read and the input dialogs as they write. The process knows while it
// holds the drive, so a writer working inside a held run or tool (the
// regional drivers and forest-input-set write through the dialogs' writers)
// goes on without taking it a second time; any other writer is refused,
// naming the run that holds the drive (or the drive and the reason it
// cannot be written), before it writes anything.

#include <optional>
#include <string>
#include <string_view>

#include "vesk/platform/drive_lock.h"

namespace vesk::forest::inputs {

inline constexpr const char* kForestDriveLockPath = "\\DATA\\RunLock";

class ForestDriveHold {
public:
    // Takes the drive for `what` ("forestvesk-run (site)", "Input > Climate
    // of forestvesk"). While another run holds it, or when the drive cannot
    // be written, returns nothing and sets `refusal`: which of the two, and
    // the message naming the drive and the holder or the reason.
    static std::optional<ForestDriveHold> Take(std::string_view what, platform::DriveRefusal& refusal);
    // Take, saying the refusal (in a message box): a run command or tool then
    // writes nothing. A host gives `refusal` to exit with its status.
    static std::optional<ForestDriveHold> TakeOrSay(std::string_view what, platform::DriveRefusal* refusal = nullptr);
    // True while a hold of this process is in force.
    static bool HeldHere();
    // Lets go, removing the folders the hold made on its way that are still
    // empty (platform::DriveRunLock::ReleaseRemovingMadeFolders).
    void ReleaseRemovingMadeFolders();

    ForestDriveHold(ForestDriveHold&& other) noexcept;
    ForestDriveHold& operator=(ForestDriveHold&& other) noexcept;
    ForestDriveHold(const ForestDriveHold&) = delete;
    ForestDriveHold& operator=(const ForestDriveHold&) = delete;
    ~ForestDriveHold();

private:
    explicit ForestDriveHold(platform::DriveRunLock lock);
    void Release();

    std::optional<platform::DriveRunLock> lock_;
};

// An input dialog's hold: taken as the dialog first writes the drive, kept
// until the dialog is let go, so a run cannot start between two of its
// writes (a Confirm and the OK after it) and take half of each.
class DialogDriveHold {
public:
    explicit DialogDriveHold(std::string what) : what_(std::move(what)) {}

    // True when the drive is this process's to write. Else shows the refusal
    // (the holder, or the reason the drive cannot be written, that nothing
    // was changed and that the dialog keeps what was entered) and returns
    // false: the caller writes nothing, changes nothing it shows and stays
    // open.
    bool Hold();

private:
    std::string what_;
    std::optional<ForestDriveHold> hold_;
};

}  // namespace vesk::forest::inputs

#pragma once
// The forest drive's hold (platform::DriveRunLock on \DATA\RunLock) as every
// writer of the drive takes it: a run of either forest program, forest-input-set,
// File > Read and the input dialogs as they write. The process knows while it
// holds the drive, so a writer working inside a held run or tool (the
// regional drivers and forest-input-set write through the dialogs' writers)
// goes on without taking it a second time; any other writer is refused,
// naming the run that holds the drive, before it writes anything.

#include <optional>
#include <string>
#include <string_view>

#include "vesk/platform/drive_lock.h"

namespace vesk::forest::inputs {

inline constexpr const char* kForestDriveLockPath = "\\DATA\\RunLock";

// The exit status of a forest tool refused because another run holds the
// drive.
inline constexpr int kDriveHeldStatus = 5;

class ForestDriveHold {
public:
    // Takes the drive for `what` ("forestvesk-run (site)", "Input > Climate
    // of forestvesk"). While another run holds it, returns nothing and sets
    // `refusal` to the message naming the drive and the holder.
    static std::optional<ForestDriveHold> Take(std::string_view what, std::string* refusal);
    // Take, saying the refusal (in a message box) while another run holds
    // the drive: a run command or tool then writes nothing.
    static std::optional<ForestDriveHold> TakeOrSay(std::string_view what);
    // True while a hold of this process is in force.
    static bool HeldHere();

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
    // (the holder, that nothing was changed and that the dialog keeps what
    // was entered) and returns false: the caller writes nothing, changes
    // nothing it shows and stays open.
    bool Hold();

private:
    std::string what_;
    std::optional<ForestDriveHold> hold_;
};

}  // namespace vesk::forest::inputs

#pragma once

// The desktop program's hold on its drive. Everything of vesk95 that writes
// a file a run reads (its runs, Site > Input, the dialogs that write run
// inputs at their OK, the start-up's reset of the working files) takes the
// drive's hold (platform::DriveRunLock) first and writes nothing when
// another run, of this program or another, holds it. The program has one
// hold at a time: taken again while it is held, the same hold is returned,
// so a command, the dialog it opens and the run it goes on to share it. It
// is let go when the last of them lets go of it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/platform/drive_lock.h"

namespace vesk::shell {

// The hold for `what` ("Site > Run of vesk95"), or the one this program
// already has. Null when another run holds the drive or the drive cannot be
// written; `refusal` then says which, naming the drive and the holder or
// the reason, and that nothing was changed.
std::shared_ptr<platform::DriveRunLock> TakeDriveHold(std::string_view what, platform::DriveRefusal& refusal);
// The same with the refusal's message alone (`refusal` may be null).
std::shared_ptr<platform::DriveRunLock> TakeDriveHold(std::string_view what, std::string* refusal);

// TakeDriveHold with the refusal shown in a message box.
std::shared_ptr<platform::DriveRunLock> HoldDrive(std::string_view what);

// For a dialog's OK: TakeDriveHold, and a refusal that also tells that the
// dialog stays open with what was entered, to be OK'd again once the drive
// is free (or can be written). The dialog writes nothing and stays open
// when it returns null.
std::shared_ptr<platform::DriveRunLock> HoldDriveAtOk(std::string_view what);

// True while this program holds the drive.
bool HoldingDrive();

// Runs `write` under the drive's hold when the drive is free or this
// program holds it, letting a hold it took for that go again at once.
// False, having run nothing, when another run holds the drive.
bool WriteIfDriveFree(std::string_view what, const std::function<void()>& write);

// Keeps every hold the program takes while it lives, so that the hold a
// dialog takes at its OK covers what its command goes on to write and run
// after the dialog has closed. Keepers nest; the hold is let go when the
// last keeper and the last other holder have ended (or at Release).
class DriveHoldKeeper {
public:
    DriveHoldKeeper();
    ~DriveHoldKeeper();
    DriveHoldKeeper(const DriveHoldKeeper&) = delete;
    DriveHoldKeeper& operator=(const DriveHoldKeeper&) = delete;

    // Lets go of what this keeper keeps (a run that takes the drive by
    // itself follows).
    void Release() { kept_.clear(); }
    bool Keeps() const { return !kept_.empty(); }
    void Keep(const std::shared_ptr<platform::DriveRunLock>& hold);

private:
    std::vector<std::shared_ptr<platform::DriveRunLock>> kept_;
};

}  // namespace vesk::shell

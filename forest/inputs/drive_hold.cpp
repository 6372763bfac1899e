/*
 * Counts this process's live drive holds in holdsHere, so that HeldHere can let a writer inside a
 * held run or tool go on. Each ForestDriveHold wraps a platform::DriveRunLock taken on
 * kForestDriveLockPath. Take builds a hold only when the lock is granted, a move hands the lock
 * over without touching the count, and Release drops the lock and the count at most once per lock.
 */
#include "drive_hold.h"

#include <utility>

#include "vesk/platform/messages.h"

namespace vesk::forest::inputs {

namespace {
// The holds of this process now in force.
int holdsHere = 0;
}  // namespace

std::optional<ForestDriveHold> ForestDriveHold::Take(std::string_view what, platform::DriveRefusal& refusal) {
    std::optional<platform::DriveRunLock> lock = platform::DriveRunLock::Take(what, refusal, kForestDriveLockPath);
    if (!lock) return std::nullopt;
    return ForestDriveHold(std::move(*lock));
}

std::optional<ForestDriveHold> ForestDriveHold::TakeOrSay(std::string_view what, platform::DriveRefusal* refusal) {
    platform::DriveRefusal why;
    std::optional<ForestDriveHold> held = Take(what, why);
    if (!held) platform::MessageBox(why.message);
    // The caller's refusal is filled whether or not the take succeeded, so on success it receives
    // the DriveRefusal that Take left as it found it.
    if (refusal != nullptr) *refusal = why;
    return held;
}

bool ForestDriveHold::HeldHere() { return holdsHere > 0; }

ForestDriveHold::ForestDriveHold(platform::DriveRunLock lock) : lock_(std::move(lock)) { ++holdsHere; }

ForestDriveHold::ForestDriveHold(ForestDriveHold&& other) noexcept : lock_(std::move(other.lock_)) {
    // Moving out of an optional leaves it engaged; resetting it makes the source's Release return
    // early, so the count raised once for this lock is lowered only once.
    other.lock_.reset();
}

ForestDriveHold& ForestDriveHold::operator=(ForestDriveHold&& other) noexcept {
    if (this != &other) {
        // Lowers the count for this hold's own lock, if any, before taking over the other's lock,
        // whose count entry carries over with it.
        Release();
        lock_ = std::move(other.lock_);
        other.lock_.reset();
    }
    return *this;
}

ForestDriveHold::~ForestDriveHold() { Release(); }

void ForestDriveHold::ReleaseRemovingMadeFolders() {
    if (!lock_) return;
    lock_->ReleaseRemovingMadeFolders();
    Release();
}

void ForestDriveHold::Release() {
    if (!lock_) return;
    lock_.reset();
    --holdsHere;
}

bool DialogDriveHold::Hold() {
    // A hold this dialog already has, or any hold of the process, such as a run or tool writing
    // through the dialog, lets the write go on without taking the lock a second time.
    if (hold_ || ForestDriveHold::HeldHere()) return true;
    platform::DriveRefusal refusal;
    hold_ = ForestDriveHold::Take(what_, refusal);
    if (hold_) return true;
    // The closing words follow the refusal: a run holding the drive, an unwritable drive, or any
    // other kind of refusal.
    platform::MessageBox(refusal.message + "\nThe dialog stays open with what you entered; press the button again once " +
                         (refusal.Held()                                           ? "that run has ended."
                          : refusal.kind == platform::DriveRefusal::Kind::kUnwritable ? "the drive can be written."
                                                                                      : "that is mended."));
    return false;
}

}  // namespace vesk::forest::inputs

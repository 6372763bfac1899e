/*
 * Keeps one drive hold for the whole program. ProgramHold refers to it weakly, so it lives only
 * while some shared_ptr to it does. TakeDriveHold hands back that live hold or takes a new
 * platform lock, and each take also passes the hold to every live DriveHoldKeeper. The other
 * functions wrap TakeDriveHold with message boxes, or test the hold without taking it.
 */
#include "vesk/shell/drive_hold.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "vesk/platform/messages.h"

namespace vesk::shell {

namespace {

// Weak so that it never keeps the lock by itself: once the last shared holder lets go, lock()
// yields null and the next take makes a fresh lock.
std::weak_ptr<platform::DriveRunLock>& ProgramHold() {
    static std::weak_ptr<platform::DriveRunLock> hold;
    return hold;
}

// Every live keeper; each adds itself when constructed and removes itself when destroyed.
std::vector<DriveHoldKeeper*>& Keepers() {
    static std::vector<DriveHoldKeeper*> keepers;
    return keepers;
}

}  // namespace

std::shared_ptr<platform::DriveRunLock> TakeDriveHold(std::string_view what, platform::DriveRefusal& refusal) {
    std::shared_ptr<platform::DriveRunLock> held = ProgramHold().lock();
    if (!held) {
        std::optional<platform::DriveRunLock> taken = platform::DriveRunLock::Take(what, refusal);
        if (!taken) return nullptr;
        held = std::make_shared<platform::DriveRunLock>(std::move(*taken));
        ProgramHold() = held;
    }
    // Also given when the hold already existed, so a keeper made after the first take gets it at
    // the next one; Keep ignores a hold it already keeps.
    for (DriveHoldKeeper* keeper : Keepers()) keeper->Keep(held);
    return held;
}

std::shared_ptr<platform::DriveRunLock> TakeDriveHold(std::string_view what, std::string* refusal) {
    platform::DriveRefusal why;
    std::shared_ptr<platform::DriveRunLock> held = TakeDriveHold(what, why);
    if (!held && refusal != nullptr) *refusal = why.message;
    return held;
}

std::shared_ptr<platform::DriveRunLock> HoldDrive(std::string_view what) {
    std::string refusal;
    std::shared_ptr<platform::DriveRunLock> held = TakeDriveHold(what, &refusal);
    if (!held) platform::MessageBox(refusal);
    return held;
}

std::shared_ptr<platform::DriveRunLock> HoldDriveAtOk(std::string_view what) {
    platform::DriveRefusal refusal;
    std::shared_ptr<platform::DriveRunLock> held = TakeDriveHold(what, refusal);
    if (!held) {
        // Held() is checked first: a drive another run holds is waited on until free, an
        // unwritable one until it can be written, and any other refusal until it is mended.
        const char* until = refusal.Held()                                         ? "the drive is free"
                            : refusal.kind == platform::DriveRefusal::Kind::kUnwritable ? "the drive can be written"
                                                                                        : "that is mended";
        platform::MessageBox(refusal.message + " The dialog stays open with what was entered: press OK again once " +
                             until + ", or Cancel.");
    }
    return held;
}

// Also true while only keepers keep the hold.
bool HoldingDrive() { return !ProgramHold().expired(); }

bool WriteIfDriveFree(std::string_view what, const std::function<void()>& write) {
    std::shared_ptr<platform::DriveRunLock> held = ProgramHold().lock();
    // A lock of its own, taken only when the program has no hold. It lives in this optional until
    // return, so the write runs under it and the lock is let go as the function ends. It is never
    // passed to keepers.
    std::optional<platform::DriveRunLock> brief;
    if (!held) {
        std::string refusal;
        brief = platform::DriveRunLock::Take(what, &refusal);
        if (!brief) return false;
    }
    write();
    return true;
}

DriveHoldKeeper::DriveHoldKeeper() { Keepers().push_back(this); }

DriveHoldKeeper::~DriveHoldKeeper() {
    auto& keepers = Keepers();
    keepers.erase(std::remove(keepers.begin(), keepers.end(), this), keepers.end());
}

void DriveHoldKeeper::Keep(const std::shared_ptr<platform::DriveRunLock>& hold) {
    if (std::find(kept_.begin(), kept_.end(), hold) == kept_.end()) kept_.push_back(hold);
}

}  // namespace vesk::shell

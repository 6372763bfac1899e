/*
 * Checks the program's single shared hold against locks taken straight from DriveRunLock, which
 * stand for a second run. The tests show that repeated takes share one hold and that keepers carry
 * a hold past the dialog that took it. They also show that a drive held elsewhere or unwritable is
 * refused with the right message, and that WriteIfDriveFree writes only under some hold.
 * drive.Messages() returns what was shown to the user.
 */
#include "vesk/shell/drive_hold.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_drive.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/result_file.h"

namespace {

using vesk::platform::DriveRunLock;
using vesk::shell::testing::TestDrive;

// A second process's run is a lock taken apart from the program's hold
// (the kernel's lock is per opening, so it conflicts within one process).
bool OtherRunCanTake(std::string* refusal = nullptr) {
    std::string text;
    // Succeeds only when no hold of this program or of another run covers the drive.
    const bool taken = DriveRunLock::Take("region-run", &text).has_value();
    if (refusal != nullptr) *refusal = text;
    return taken;
}

TEST(DriveHold, TheProgramHasOneHoldThatItsLastHolderLetsGo) {
    TestDrive drive;
    // Passing nullptr selects the string overload, which shows no message box.
    std::shared_ptr<DriveRunLock> command = vesk::shell::TakeDriveHold("Site > Run of vesk95", nullptr);
    ASSERT_TRUE(command);
    std::shared_ptr<DriveRunLock> dialog = vesk::shell::HoldDrive("a dialog of vesk95");
    // The second take finds the live hold through the weak pointer and returns that same
    // shared_ptr.
    EXPECT_EQ(dialog, command) << "taken again, the same hold";
    EXPECT_TRUE(vesk::shell::HoldingDrive());
    std::string refusal;
    EXPECT_FALSE(OtherRunCanTake(&refusal));
    // The refusal names the holder by the `what` it was taken for.
    EXPECT_NE(refusal.find("in use by another run: Site > Run of vesk95, process "), std::string::npos) << refusal;
    command.reset();
    // The dialog's shared_ptr still keeps the hold after the command's is dropped.
    EXPECT_FALSE(OtherRunCanTake());
    dialog.reset();
    EXPECT_FALSE(vesk::shell::HoldingDrive());
    // With both holders gone the weak pointer has expired and the lock is let go.
    EXPECT_TRUE(OtherRunCanTake());
    EXPECT_TRUE(drive.Messages().empty());
}

// A dialog's OK takes the hold and the dialog ends; the command's keeper
// keeps it for what the command goes on to write and run.
TEST(DriveHold, AKeeperKeepsTheHoldADialogTookAtItsOk) {
    TestDrive drive;
    {
        // Both keepers are registered before the take, so each gets the hold.
        vesk::shell::DriveHoldKeeper chain;
        {
            const vesk::shell::DriveHoldKeeper inner;
            // The shared_ptr HoldDriveAtOk returns dies with this statement; from here on only the
            // keepers keep the hold.
            ASSERT_TRUE(vesk::shell::HoldDriveAtOk("Uncertainty > Select a cell of vesk95"));
        }
        // The inner keeper has ended, but the outer one still holds its own copy.
        EXPECT_TRUE(chain.Keeps());
        EXPECT_TRUE(vesk::shell::HoldingDrive());
        EXPECT_FALSE(OtherRunCanTake()) << "no run comes in between";
        // Release drops the only remaining holder, so the lock goes, although the keeper is still
        // registered.
        chain.Release();
        EXPECT_TRUE(OtherRunCanTake()) << "let go for a run that takes the drive by itself";
        // The new hold is passed to the still-registered chain, which keeps it after this
        // temporary dies.
        ASSERT_TRUE(vesk::shell::HoldDrive("the run"));
        EXPECT_FALSE(OtherRunCanTake());
    }
    // Destroying the chain drops the last holder.
    EXPECT_TRUE(OtherRunCanTake()) << "let go with its keeper";
}

TEST(DriveHold, OnADriveAnotherRunHoldsNothingIsTakenAndTheRefusalNamesTheHolder) {
    TestDrive drive;
    std::string refusal;
    const std::optional<DriveRunLock> other = DriveRunLock::Take("veskgo-run", &refusal);
    ASSERT_TRUE(other.has_value()) << refusal;
    // The string overload reports the refusal without a message box, so only the next two calls
    // add messages.
    EXPECT_FALSE(vesk::shell::TakeDriveHold("Site > Run of vesk95", &refusal));
    EXPECT_FALSE(vesk::shell::HoldDrive("Site > Run of vesk95"));
    EXPECT_FALSE(vesk::shell::HoldDriveAtOk("Tools > Farm facility of vesk95"));
    EXPECT_FALSE(vesk::shell::HoldingDrive());
    const std::vector<std::string> told = drive.Messages();
    ASSERT_EQ(told.size(), 2u);
    for (const std::string& message : told) {
        // rfind with position 0 tests that the message starts with this text.
        EXPECT_EQ(message.rfind("The drive " + drive.Path().string() + " is in use by another run: veskgo-run, process ",
                                0),
                  0u)
            << message;
        EXPECT_NE(message.find("Nothing was done and nothing on the drive was changed"), std::string::npos);
    }
    // The first message comes from HoldDrive, which adds nothing about a dialog.
    EXPECT_EQ(told[0].find("The dialog stays open"), std::string::npos);
    EXPECT_NE(told[1].find("The dialog stays open with what was entered: press OK again once the drive is free, or "
                           "Cancel."),
              std::string::npos)
        << told[1];
}

// On a drive that cannot be written (its lock file cannot be made) a
// command and a dialog's OK say so, naming the drive and the reason, not
// that another run holds it; the dialog waits for a drive that can be
// written, not for a run to end.
TEST(DriveHold, OnADriveThatCannotBeWrittenTheRefusalSaysSoNotThatARunHoldsIt) {
    TestDrive drive;
    // For this scope the run lock's file cannot be made, failing as on a read-only file system.
    const vesk::platform::ScopedWriteFailure readOnly("RunLock=EROFS");
    vesk::platform::DriveRefusal refusal;
    EXPECT_FALSE(vesk::shell::TakeDriveHold("Site > Run of vesk95", refusal));
    // kUnwritable is the kind that makes HoldDriveAtOk wait for "the drive can be written".
    EXPECT_EQ(refusal.kind, vesk::platform::DriveRefusal::Kind::kUnwritable);
    EXPECT_FALSE(vesk::shell::HoldDrive("Site > Run of vesk95"));
    EXPECT_FALSE(vesk::shell::HoldDriveAtOk("Tools > Farm facility of vesk95"));
    EXPECT_FALSE(vesk::shell::HoldingDrive());
    const std::vector<std::string> told = drive.Messages();
    ASSERT_EQ(told.size(), 2u);
    for (const std::string& message : told) {
        EXPECT_EQ(message.rfind("The drive " + drive.Path().string() +
                                    " cannot be written: Cannot create \\ManureVESK\\Result\\RunLock: Read-only file "
                                    "system. Nothing was done and nothing on the drive was changed.",
                                0),
                  0u)
            << message;
        EXPECT_EQ(message.find("in use by another run"), std::string::npos) << message;
    }
    EXPECT_NE(told[1].find("The dialog stays open with what was entered: press OK again once the drive can be "
                           "written, or Cancel."),
              std::string::npos)
        << told[1];
}

TEST(DriveHold, AWriteWhenFreeRunsUnderAHoldOfItsOwnOrTheProgramsAndNotUnderAnotherRun) {
    TestDrive drive;
    int writes = 0;
    bool heldWhileWriting = false;
    // Records, while the write runs, whether a second run would be refused.
    const auto write = [&] {
        ++writes;
        heldWhileWriting = !OtherRunCanTake();
    };
    EXPECT_TRUE(vesk::shell::WriteIfDriveFree("a pick of vesk95", write));
    EXPECT_EQ(writes, 1);
    EXPECT_TRUE(heldWhileWriting);
    // The lock WriteIfDriveFree took for itself was let go on return.
    EXPECT_TRUE(OtherRunCanTake()) << "its own hold let go at once";
    {
        const std::shared_ptr<DriveRunLock> held = vesk::shell::HoldDrive("a command of vesk95");
        // Under the program's hold no lock of its own is taken; the write runs under the existing
        // hold.
        EXPECT_TRUE(vesk::shell::WriteIfDriveFree("a pick of vesk95", write));
        EXPECT_EQ(writes, 2);
        EXPECT_TRUE(vesk::shell::HoldingDrive()) << "the program's hold stays";
    }
    std::string refusal;
    const std::optional<DriveRunLock> other = DriveRunLock::Take("veskgo-run", &refusal);
    ASSERT_TRUE(other.has_value()) << refusal;
    // Refused before `write` runs, so the count stays at 2.
    EXPECT_FALSE(vesk::shell::WriteIfDriveFree("a pick of vesk95", write));
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(drive.Messages().empty()) << "it says nothing; its caller writes later";
}

}  // namespace

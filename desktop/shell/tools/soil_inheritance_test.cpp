/*
 * Tests the Inheritance of soil status dialog on a drive of each test's own. The fixture opens the
 * dialog modally without a message loop, and queues answers for the file dialogs; `files.requests`
 * records each dialog asked for. Tests press buttons through Notify, then check the soil files,
 * the SoilNewIni marker, the list box and the sink's messages. The file soil-N stands for the soil
 * at the end of year N-1.
 */
#include "vesk/shell/tools/soil_inheritance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "test_drive.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/ui/queued_file_dialogs.h"
#include "vesk/shell/working_files.h"

namespace vesk::shell {
namespace {

using platform::ui::Notification;

class SoilInheritance : public ::testing::Test {
protected:
    // The Inputs folder must exist before WriteSoil writes into it. BeginModal lets Notify run the
    // button handlers without DoModal.
    SoilInheritance() {
        CreateWorkingTree();
        dialog.BeginModal();
    }
    // Writes soil-n, the file that SoilAtEndOfYearPath(n - 1) names.
    static void WriteSoil(int n, const std::string& text) {
        std::ofstream(platform::ResolvePath("\\ManureVESK\\Result\\Inputs\\soil-" + std::to_string(n))) << text;
    }
    // Save reads the typed year back through UpdateData, so the edit text is set first.
    void SaveYear(const std::string& year) {
        dialog.Controls().SetText(SaveSoilYearDialog::kYear, year);
        dialog.Notify(SaveSoilYearDialog::kSave, Notification::Clicked);
    }

    testing::TestDrive drive;
    platform::ScopedExitHandler exits{&platform::ThrowingExitHandler};
    platform::ui::QueuedFileDialogs files;
    SaveSoilYearDialog dialog;
};

TEST_F(SoilInheritance, SavesTheSoilAtTheEndOfAYearUnderANewNameWithItsExtension) {
    // The years 0, 1001 and -3 fall outside 1 to kLastYear (1000): each brings a message, and no
    // file dialog is asked.
    for (const char* year : {"0", "1001", "-3"}) {
        SaveYear(year);
        EXPECT_EQ(drive.Messages().back(), "Please enter the order number of your target year") << year;
    }
    EXPECT_TRUE(files.requests.empty()) << "no file dialog for a year out of range";

    // Year 1000 reads soil-1001, and year 2 reads soil-3.
    WriteSoil(1001, "soil of year 1000");
    WriteSoil(3, "soil of year 2");
    const std::string base = (drive.Path() / "kept").string();
    files.Answer({base});
    // The answer "kept" has no extension, so the copy goes to kept.sol.
    SaveYear("1000");
    EXPECT_FALSE(files.requests.back().open);
    EXPECT_FALSE(files.requests.back().mustExist) << "a new file is what saving makes";
    EXPECT_EQ(testing::TestDrive::Read(base + ".sol"), "soil of year 1000");
    // The extension is compared as written: ".SOL" gets ".sol" too.
    files.Answer({base + ".SOL"});
    SaveYear("2");
    // The compare is case-sensitive, so ".SOL" does not match and ".sol" is appended.
    EXPECT_TRUE(std::filesystem::exists(base + ".SOL.sol"));
    // A name already ending in .sol is used as given, and its earlier content is replaced.
    files.Answer({base + ".sol"});
    SaveYear("2");
    EXPECT_EQ(testing::TestDrive::Read(base + ".sol"), "soil of year 2");
}

// Year 5 has no soil-6. The message names that file, no file dialog is asked, and the dialog stays
// open.
TEST_F(SoilInheritance, AYearNoSimulationReachedIsToldAndTheProgramGoesOn) {
    const std::size_t asked = files.requests.size();
    SaveYear("5");
    EXPECT_EQ(files.requests.size(), asked);
    ASSERT_FALSE(drive.Messages().empty());
    EXPECT_NE(drive.Messages().back().find("soil-6"), std::string::npos) << drive.Messages().back();
    EXPECT_FALSE(dialog.Ended());
}

TEST_F(SoilInheritance, ASelectedSoilFileBecomesTheFirstYearsSoil) {
    WriteSoil(1, "the site's soil");
    // An empty answer, as when the user cancels the dialog, leaves soil-1 and the marker
    // untouched.
    files.Answer({});
    dialog.Notify(SaveSoilYearDialog::kSelect, Notification::Clicked);
    EXPECT_EQ(testing::TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1"), "the site's soil");
    EXPECT_FALSE(platform::FileExists(kSoilNewIniPath)) << "a cancelled choice changes nothing";

    // What the end of a year leaves: 45 header values (the 25th the number
    // of layers), 48 a layer and 35 more.
    std::string status;
    // 128 values in all: a 45-value header whose 25th value gives 1 layer, 48 for that layer, and
    // a 35-value tail. The test expects ClassifySoilFile to read this as a status file.
    for (int v = 1; v <= 45 + 48 + 35; ++v) status += v == 25 ? "1\n" : "0.25\n";
    // A file of any other layout (here a soil description) would end the next
    // run in its first year: refused, and nothing changes.
    std::string description;
    // 71 values, the header plus 26, which the test expects to be refused.
    for (int v = 1; v <= 45 + 26; ++v) description += v == 25 ? "1\n" : "0.25\n";
    const std::string other = (drive.Path() / "description.sol").string();
    std::ofstream(other) << description;
    files.Answer({other});
    dialog.Notify(SaveSoilYearDialog::kSelect, Notification::Clicked);
    EXPECT_EQ(testing::TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1"), "the site's soil");
    EXPECT_FALSE(platform::FileExists(kSoilNewIniPath));
    EXPECT_EQ(dialog.Controls().Count(SaveSoilYearDialog::kFileList), 0);
    ASSERT_FALSE(drive.Messages().empty());
    EXPECT_EQ(drive.Messages().back(), other + " is not a soil status file (one saved here with \"Save soil data to a "
                                               "file\"): its values are not the header, layers and tail the end of a "
                                               "simulated year leaves. The initial soil is as it was.");

    const std::string kept = (drive.Path() / "kept.sol").string();
    std::ofstream(kept) << status;
    files.Answer({kept});
    dialog.Notify(SaveSoilYearDialog::kSelect, Notification::Clicked);
    // The accepted file replaces soil-1 byte for byte, the marker becomes 2, and the list holds
    // one entry.
    EXPECT_EQ(testing::TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1"), status);
    EXPECT_EQ(testing::TestDrive::Read(kSoilNewIniPath), "2");
    EXPECT_EQ(dialog.Controls().Count(SaveSoilYearDialog::kFileList), 1);

    // The list holds one file: a second choice is ignored.
    std::ofstream(kept + "2") << status << "0.5\n";
    files.Answer({kept + "2"});
    dialog.Notify(SaveSoilYearDialog::kSelect, Notification::Clicked);
    EXPECT_EQ(testing::TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1"), status);
}

// A run that holds the drive reads soil-1 and the marker in its first year:
// the selection is refused naming the holder, the two files and the
// dialog's list stay as they were, and the year typed stays.
TEST_F(SoilInheritance, OnAHeldDriveASelectedSoilFileIsRefusedAndNothingChanges) {
    WriteSoil(1, "the site's soil");
    ASSERT_TRUE(WriteTextFile(kSoilNewIniPath, "1"));
    std::string status;
    for (int v = 1; v <= 45 + 48 + 35; ++v) status += v == 25 ? "1\n" : "0.25\n";
    const std::string kept = (drive.Path() / "kept.sol").string();
    std::ofstream(kept) << status;
    // The typed year is checked after the refusal, to show it stays.
    dialog.Controls().SetText(SaveSoilYearDialog::kYear, "3");
    {
        std::string refusal;
        // Takes the run lock in this process under a run's name. While the lock is held, HoldDrive
        // in OnSelect refuses.
        const std::optional<platform::DriveRunLock> run = platform::DriveRunLock::Take("Site > Run of vesk95", &refusal);
        ASSERT_TRUE(run.has_value()) << refusal;
        files.Answer({kept});
        dialog.Notify(SaveSoilYearDialog::kSelect, Notification::Clicked);
        EXPECT_EQ(testing::TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1"), "the site's soil");
        EXPECT_EQ(testing::TestDrive::Read(kSoilNewIniPath), "1");
        EXPECT_EQ(dialog.Controls().Count(SaveSoilYearDialog::kFileList), 0);
        EXPECT_EQ(dialog.Controls().Get(SaveSoilYearDialog::kYear).text, "3");
        EXPECT_FALSE(dialog.Ended());
        ASSERT_FALSE(drive.Messages().empty());
        // rfind with position 0 tests that the message starts with this text; the process id that
        // follows varies.
        EXPECT_EQ(drive.Messages().back().rfind("The drive " + drive.Path().string() +
                                                    " is in use by another run: Site > Run of vesk95, process ",
                                                0),
                  0u)
            << drive.Messages().back();
    }
    // The lock is released as `run` leaves scope, so the same choice now replaces soil-1 and
    // writes the marker 2.
    files.Answer({kept});
    dialog.Notify(SaveSoilYearDialog::kSelect, Notification::Clicked);
    EXPECT_EQ(testing::TestDrive::Read("\\ManureVESK\\Result\\Inputs\\soil-1"), status);
    EXPECT_EQ(testing::TestDrive::Read(kSoilNewIniPath), "2");
}

}  // namespace
}  // namespace vesk::shell

/*
 * Drives the compost and lagoon dialogs through their controls and checks what their OK, Save and
 * Open handlers write to the test drive. Each test starts a modal dialog, queues answers for the
 * file pickers, types or checks values, clicks buttons, and then reads the drive's messages and
 * working files. The fixture writes a year of daily weather and a one-line management file to the
 * drive. It also clears the remembered facility files on entry and exit, because the dialogs read
 * from and update that shared state.
 */
#include "vesk/sheets/farm_facility.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "livestock_test_support.h"
#include "vesk/platform/drive_lock.h"

namespace vesk::sheets {
namespace {

using platform::ui::kIdOk;
using testing::Choose;
using testing::Click;
using testing::LivestockDrive;
using testing::QueuedFiles;
using testing::Type;

class FarmFacility : public ::testing::Test {
protected:
    FarmFacility() {
        // Cleared before anything else so that a file picked in one test cannot seed the dialogs
        // of the next.
        FarmFacilityFilesRemembered() = {};
        weather = (drive.Path() / "weather.txt").string();
        std::ofstream out(weather);
        out << "Day Tmax Tmin Prec\n";
        // A header line and then days 1 to 365 with the same values, so the file holds a full
        // year.
        for (int d = 1; d <= 365; ++d) out << d << " 12.0 4.0 0.1\n";
        management = (drive.Path() / "management.txt").string();
        std::ofstream(management) << "m\n";
    }
    ~FarmFacility() override { FarmFacilityFilesRemembered() = {}; }

    LivestockDrive drive;
    QueuedFiles files;
    std::string weather;
    std::string management;
};

TEST_F(FarmFacility, CompostOkNeedsItsFilesThenWritesTheRunsInputs) {
    FarmCompostDialog d;
    d.BeginModal();
    // OK with no weather file chosen is refused. The dialog stays open, and no parameter file
    // appears.
    Click(d, kIdOk);
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(drive.Messages().back(), "Please select a daily weather data file");
    EXPECT_FALSE(platform::FileExists(kFarmCompostParaPath));

    files.Answer({weather});
    Click(d, FarmCompostDialog::kSelectWeather);
    files.Answer({management});
    Click(d, FarmCompostDialog::kSelectManagement);
    // A second pick for the management list does not add an entry, as the count of one below
    // shows.
    files.Answer({"/elsewhere.txt"});
    Click(d, FarmCompostDialog::kSelectManagement);
    EXPECT_EQ(d.Controls().Count(FarmCompostDialog::kManagementList), 1) << "the list holds one file";
    Type(d, FarmCompostDialog::kLatitude, "47.61");
    Type(d, FarmCompostDialog::kPorosity, "0.5");
    d.Controls().CheckRadio(FarmCompostDialog::kIsolated);
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended()) << (drive.Messages().empty() ? "" : drive.Messages().back());
    // Drive C is the drive root here.
    EXPECT_EQ(LivestockDrive::Inter("FarmCompostPara"), "\\weather.txt\n\\management.txt\n3 47.610001 0.500000\n");
    EXPECT_EQ(LivestockDrive::Inter("SoilNewIni"), "3");
    // The facility's weather is its own: the site's climate inputs stay.
    EXPECT_EQ(LivestockDrive::Read("\\ManureVESK\\Result\\Inputs\\FacilityClim.day").substr(0, 4), "  1 ");
    EXPECT_FALSE(platform::FileExists("\\ManureVESK\\Result\\Inputs\\clim-1"));
    EXPECT_FALSE(platform::FileExists("\\ManureVESK\\Result\\Inputs\\weather.txt-1.day"));
}

// While another run holds the drive OK writes nothing, names the holder and
// the dialog stays with its values.
TEST_F(FarmFacility, OnAHeldDriveOkWritesNothingAndTheDialogStays) {
    FarmCompostDialog d;
    d.BeginModal();
    files.Answer({weather});
    Click(d, FarmCompostDialog::kSelectWeather);
    files.Answer({management});
    Click(d, FarmCompostDialog::kSelectManagement);
    Type(d, FarmCompostDialog::kLatitude, "47.61");
    Type(d, FarmCompostDialog::kPorosity, "0.5");
    {
        std::string refusal;
        // Takes the same drive lock a run holds. The block scope releases it before the second OK
        // at the end of the test.
        const std::optional<platform::DriveRunLock> run = platform::DriveRunLock::Take("veskgo-run", &refusal);
        ASSERT_TRUE(run.has_value()) << refusal;
        Click(d, kIdOk);
        EXPECT_FALSE(d.Ended());
        // Compared as a prefix with rfind at position 0, because the message ends in a process id
        // that changes from run to run.
        EXPECT_EQ(drive.Messages().back().rfind("The drive " + platform::DriveRoot().string() +
                                                    " is in use by another run: veskgo-run, process ",
                                                0),
                  0u)
            << drive.Messages().back();
        EXPECT_NE(drive.Messages().back().find("The dialog stays open with what was entered"), std::string::npos);
        for (const char* path : {kFarmCompostParaPath, "\\ManureVESK\\Result\\Inter\\SoilNewIni",
                                 "\\ManureVESK\\Result\\Inputs\\FacilityClim.day"}) {
            EXPECT_FALSE(platform::FileExists(path)) << path;
        }
        EXPECT_EQ(d.Controls().Get(FarmCompostDialog::kLatitude).text, "47.61");
        EXPECT_EQ(d.Controls().Count(FarmCompostDialog::kWeatherList), 1);
    }
    // Once the lock is released, the same entries are accepted without being typed again.
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(LivestockDrive::Inter("SoilNewIni"), "3");
}

TEST_F(FarmFacility, AParameterFileThatCannotBeWrittenIsToldAndTheDialogStays) {
    // The lagoon's three remembered files let OK pass its file checks. Removing the Inter folder
    // then leaves nowhere to create the parameter file.
    FarmFacilityFilesRemembered().lagoonClimate = "\\weather.txt";
    FarmFacilityFilesRemembered().lagoonWaterClimate = "\\management.txt";
    FarmFacilityFilesRemembered().lagoonManagement = "\\management.txt";
    std::filesystem::remove_all(platform::ResolvePath("\\ManureVESK\\Result\\Inter"));
    FarmLagoonDialog d;
    d.BeginModal();
    Click(d, kIdOk);
    EXPECT_FALSE(d.Ended());
    EXPECT_EQ(drive.Messages().back(), std::string("Cannot create ") + kFarmLagoonParaPath);
}

TEST_F(FarmFacility, InputsSavedInALabelledFileOpenAgain) {
    {
        FarmCompostDialog d;
        d.BeginModal();
        files.Answer({weather});
        Click(d, FarmCompostDialog::kSelectWeather);
        Type(d, FarmCompostDialog::kLatitude, "47.61");
        Choose(d, FarmCompostDialog::kIsolated);
        const std::string saved = (drive.Path() / "heap").string();
        files.Answer({saved});
        Click(d, FarmCompostDialog::kSave);
        // The save picker asks for a name to write, not to open, and the file need not exist yet.
        EXPECT_FALSE(files.requests.back().open);
        EXPECT_FALSE(files.requests.back().mustExist) << "a new name can be given";
        std::ifstream in(saved + ".vsk");
        std::stringstream text;
        text << in.rdbuf();
        // Porosity was never typed, so it is saved as 0.000000. "None" stands for an empty
        // management list. The checked coverage radio is saved as 3.
        EXPECT_EQ(text.str(),
                  "Compost_input_data\nLatitude: 47.610001\nClimate_file_name: \\weather.txt\n"
                  "Management_file_name: None\nCompost_porosity: 0.000000\nCompost_coverage: 3\n");
        // A name that already ends in .vsk is kept.
        files.Answer({saved + ".vsk"});
        Click(d, FarmCompostDialog::kSave);
        EXPECT_FALSE(std::filesystem::exists(saved + ".vsk.vsk"));
    }
    FarmFacilityFilesRemembered() = {};
    FarmCompostDialog d;
    d.BeginModal();
    // The same file is opened twice to show that the weather list grows on each opening.
    for (int k = 0; k < 2; ++k) {
        files.Answer({(drive.Path() / "heap.vsk").string()});
        Click(d, FarmCompostDialog::kOpen);
    }
    // The saved coverage 3 comes back as the third radio of the group that starts at kAirOpen.
    EXPECT_EQ(d.Controls().CheckedRadioIndex(FarmCompostDialog::kAirOpen), 2);
    EXPECT_EQ(d.Controls().Get(FarmCompostDialog::kLatitude).text, "47.61");
    EXPECT_EQ(d.Controls().Count(FarmCompostDialog::kWeatherList), 2) << "each opening adds the name again";
    EXPECT_EQ(d.Controls().Count(FarmCompostDialog::kManagementList), 0);
    EXPECT_EQ(FarmFacilityFilesRemembered().compostWeather, "\\weather.txt");

    // A file that is not such a list changes nothing.
    std::ofstream((drive.Path() / "bad.vsk").string()) << "Compost_input_data\nLatitude: north\n";
    files.Answer({(drive.Path() / "bad.vsk").string()});
    Click(d, FarmCompostDialog::kOpen);
    EXPECT_EQ(d.Controls().Get(FarmCompostDialog::kLatitude).text, "47.61");
    EXPECT_NE(drive.Messages().back().find("bad.vsk"), std::string::npos);
}

}  // namespace
}  // namespace vesk::sheets

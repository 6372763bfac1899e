/*
 * Tests the batch command in the test shell: CaseFolderName's cleaning of site names, the dialog's
 * choice and writing of the batch file, and scripted batch runs over the two example sites. The
 * Batch fixture copies the example site files into the drive. It replaces the site services so
 * each case records what was written and lays the example's prepared engine inputs, or fails on
 * request. The runs check case folders, the batch table, the progress bar, skipped and stopped
 * cases with their closing messages, and site files read from outside the drive through a
 * temporary copy.
 */
#include "vesk/shell/runs/batch_run.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/shell/command_ids.h"
#include "vesk/shell/example_drive.h"
#include "vesk/siteinput/site_input_record.h"

namespace {

namespace fs = std::filesystem;
namespace cmd = vesk::shell::cmd;
using vesk::platform::CanvasOpKind;
using vesk::shell::BatchRunDialog;
using vesk::shell::ChosenBatchListFile;
using vesk::shell::kBatchDone;
using vesk::shell::testing::HostFileText;
using vesk::shell::testing::QueuedFiles;
using vesk::shell::testing::TestDrive;
using vesk::shell::testing::WriteSystemFile;

TEST(CaseFolderName, TheSiteNameBecomesOneSafeComponent) {
    // Each pair is a site name and the folder name it must give; the last shows the cut to 100
    // characters.
    const std::pair<std::string, std::string> cases[] = {
        {"seattle-corn", "seattle-corn"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {"../../etc", ".._.._etc"},
        {"a\\b:c", "a_b_c"},
        {"tab\there", "tab_here"},
        {std::string(300, 'x'), std::string(100, 'x')},
    };
    for (const auto& [name, folder] : cases) EXPECT_EQ(vesk::shell::CaseFolderName(name), folder) << name;
}

class BatchDialog : public ::testing::Test {
protected:
    // The chosen name is a static shared by every dialog, so it is cleared before and after each
    // test.
    void SetUp() override { ChosenBatchListFile().clear(); }
    void TearDown() override { ChosenBatchListFile().clear(); }
    vesk::shell::testing::RunsDrive drive;
    QueuedFiles files;
};

TEST_F(BatchDialog, KeepsTheFirstListFileAndWritesItWithTheDailyFlag) {
    // Each Answer is what one file dialog returns; the first gives two files to show that only the
    // first is kept.
    files.Answer({"/sites/first.txt", "/sites/ignored.txt"});
    files.Answer({"/sites/second.txt"});
    {
        BatchRunDialog dialog;
        dialog.BeginModal();
        dialog.Notify(BatchRunDialog::kSelectFile, vesk::platform::ui::Notification::Clicked);
        // The second click asks again, but the list already holds a file, so its answer is
        // dropped.
        dialog.Notify(BatchRunDialog::kSelectFile, vesk::platform::ui::Notification::Clicked);
        EXPECT_EQ(dialog.Controls().Get(BatchRunDialog::kFileList).items, std::vector<std::string>{"/sites/first.txt"});
        // Both clicks opened the file dialog, even though the second choice was dropped.
        EXPECT_EQ(files.requests.size(), 2u);
        dialog.Controls().SetCheck(BatchRunDialog::kDailyRecord, 1);
        dialog.Notify(vesk::platform::ui::kIdOk, vesk::platform::ui::Notification::Clicked);
        ASSERT_TRUE(dialog.Ended());
    }
    EXPECT_EQ(TestDrive::Read(vesk::shell::kBatchFilePath), "/sites/first.txt 1\n");
    // A later opening where nothing is chosen writes the name chosen before.
    BatchRunDialog again;
    again.BeginModal();
    // OK with no choice and the box left clear writes the name kept from before, with flag 0.
    again.Notify(vesk::platform::ui::kIdOk, vesk::platform::ui::Notification::Clicked);
    EXPECT_EQ(TestDrive::Read(vesk::shell::kBatchFilePath), "/sites/first.txt 0\n");
}

// A batch of the two example sites, their files copied into the drive. The
// engine inputs of each case are the example's prepared drive, laid by a
// stand-in of the engine-input writer; loading is OpenSiteFile's.
class Batch : public vesk::shell::testing::RunsShell {
protected:
    void SetUp() override {
        ChosenBatchListFile().clear();
        // Copies seattle-corn.vsk and dairy-farm.vsk from the source examples into Sites on the
        // test drive.
        for (const char* example : {"seattle-corn", "dairy-farm"}) {
            const fs::path target = drive.Path() / "Sites" / (std::string(example) + ".vsk");
            fs::create_directories(target.parent_path());
            fs::copy_file(fs::path(VESK_SOURCE_DIR "/data/examples") / example / (std::string(example) + ".vsk"),
                          target, fs::copy_options::overwrite_existing);
        }
        auto& site = vesk::shell::SiteFileServices();
        // RunBatch does not read this return value.
        site.loadSoilTextureDefaults = [](const std::string&) { return 1; };
        // Records "<site name> <label> <daily flag>" for each call, using the site name the loader
        // just stored. It returns 0 only when the example of that name is laid.
        site.writeSiteModelInputs = [this](int, int, const std::string& label, int daily) {
            written.push_back(std::string(vesk::siteinput::SiteInput.SiteName) + " " + label + " " +
                              std::to_string(daily));
            // With failWriter set, the call is still recorded but fails, so the case must be
            // skipped without a simulation.
            if (failWriter) return -1;
            return vesk::shell::LayExample(VESK_SOURCE_DIR "/data/examples", vesk::siteinput::SiteInput.SiteName,
                                           "test")
                       ? 0
                       : -1;
        };
    }
    void TearDown() override { ChosenBatchListFile().clear(); }

    // Tools > Run batch with the list `list`: No to the screen monitor, the
    // list chosen, daily results recorded, OK.
    std::vector<std::string> RunBatch(const std::string& list, const char* monitorAnswer = "2") {
        // The list is written at \Sites\batch.txt and answered by its host path, as a file dialog
        // would give it.
        WriteSystemFile("\\Sites\\batch.txt", list);
        const std::string listPath = (drive.Path() / "Sites" / "batch.txt").string();
        return RunScript(std::string("command 32879\nclick ") + monitorAnswer + "\nanswer file " + listPath +
                         "\nclick 1206\ncheck 1614 1\nclick 1\n");
    }
    std::string Record(const std::string& path) const {
        return HostFileText(vesk::platform::ResolvePath("\\ManureVESK\\Result\\Record\\Batch\\" + path));
    }

    std::vector<std::string> written;
    bool failWriter = false;
};

TEST_F(Batch, RunsEveryListedSiteIntoACaseFolderOfItsOwn) {
    // The first case is given as a host path inside the drive and the second as a system path, so
    // both forms of list entry are read.
    const std::string seattle = (drive.Path() / "Sites" / "seattle-corn.vsk").string();
    const auto messages = RunBatch("2\n" + seattle + "\n\\Sites\\dairy-farm.vsk\n");
    EXPECT_EQ(messages, (std::vector<std::string>{kBatchDone}));
    // Both writes carry the daily flag 1 that the script ticked.
    EXPECT_EQ(written, (std::vector<std::string>{"seattle-corn r_Country 1", "dairy-farm r_Country 1"}));
    // Four years of seattle-corn, two of the dairy farm.
    for (const char* folder : {"Case1-seattle-corn\\CropSystem\\Field_1\\Day_Climate_4.csv",
                               "Case2-dairy-farm\\CropSystem\\Field_1\\Day_Climate_2.csv"}) {
        EXPECT_TRUE(fs::is_regular_file(
            vesk::platform::ResolvePath(std::string("\\ManureVESK\\Result\\Record\\Batch\\") + folder)))
            << folder;
    }
    for (const char* folder : {"Case1-seattle-corn", "Case2-dairy-farm"}) {
        EXPECT_TRUE(fs::is_directory(vesk::platform::ResolvePath(std::string("\\ManureVESK\\Result\\Record\\Batch\\") +
                                                                 folder + "\\LivestockSystem")));
    }
    // One row per case and year in the engine's batch table.
    const std::string summary = Record("BatchSummary.csv");
    EXPECT_NE(summary.find("\n    1,      4, "), std::string::npos) << summary;
    EXPECT_NE(summary.find("\n    2,      2, "), std::string::npos);
    // The batch record is left holding the last case's folder.
    EXPECT_EQ(TestDrive::Read(vesk::shell::kBatchRecordPath), "\\ManureVESK\\Result\\Record\\Batch\\Case2-dairy-farm");
    EXPECT_EQ(TestDrive::Read("\\ManureVESK\\Result\\Inter\\OpenFile.txt"), "1");

    // Not watching: the progress bar, full after the last case.
    std::vector<std::vector<int>> bars;
    for (const auto& op : window.Recording().OpsOfKind(CanvasOpKind::FillSolidRect)) bars.push_back(op.args);
    const int track = static_cast<int>(vesk::platform::MakeRgb(230, 220, 180));
    const int bar = static_cast<int>(vesk::platform::MakeRgb(155, 160, 64));
    // With 2 cases, each case draws the 850 by 21 track and then its bar: 1*850/2 = 425 after case
    // 1 and 850 after case 2.
    EXPECT_EQ(bars, (std::vector<std::vector<int>>{{100, 150, 850, 21, track},
                                                   {100, 150, 425, 20, bar},
                                                   {100, 150, 850, 21, track},
                                                   {100, 150, 850, 20, bar}}));
}

TEST_F(Batch, ACaseThatCannotBeLoadedOrWrittenIsSkippedAndTold) {
    // This file's fifth word is "../../broken", which names the case folder, but the loader
    // refuses the file.
    WriteSystemFile("\\Sites\\broken.vsk", "VESK_Input_Parameters\n--\nSite_infomation\n--Site_name ../../broken\n");
    // Monitor answer "1" watches the engine, so the batch draws no progress bar.
    const auto messages = RunBatch("2 \\Sites\\broken.vsk \\Sites\\seattle-corn.vsk\n", "1");
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Error in file \\Sites\\broken.vsk"), std::string::npos) << messages[0];
    // The broken case is counted and named, and case 2 still runs.
    EXPECT_EQ(messages[1], "The Batch run is accomplished, but 1 case(s) did not run:\ncase 1 (\\Sites\\broken.vsk)");
    // The broken site's name stays inside Record\Batch.
    EXPECT_TRUE(
        fs::is_directory(vesk::platform::ResolvePath("\\ManureVESK\\Result\\Record\\Batch\\Case1-.._.._broken")));
    EXPECT_TRUE(fs::is_regular_file(vesk::platform::ResolvePath(
        "\\ManureVESK\\Result\\Record\\Batch\\Case2-seattle-corn\\CropSystem\\Field_1\\Day_Climate_1.csv")));
    // Watching: the engine draws, no progress bar.
    const int track = static_cast<int>(vesk::platform::MakeRgb(230, 220, 180));
    for (const auto& op : window.Recording().OpsOfKind(CanvasOpKind::FillSolidRect)) {
        EXPECT_NE(op.args, (std::vector<int>{100, 150, 850, 21, track}));
    }
    EXPECT_FALSE(window.Recording().OpsOfKind(CanvasOpKind::TextOut).empty()) << "the engine's monitor";

    // The writer now fails. It is called once, and the absent Field_1 folder shows that no
    // simulation ran for the case.
    failWriter = true;
    written.clear();
    const auto refused = RunBatch("1 \\Sites\\dairy-farm.vsk\n");
    EXPECT_EQ(refused,
              (std::vector<std::string>{
                  "The Batch run is accomplished, but 1 case(s) did not run:\ncase 1 (\\Sites\\dairy-farm.vsk)"}));
    EXPECT_EQ(written.size(), 1u);
    EXPECT_FALSE(fs::exists(
        vesk::platform::ResolvePath("\\ManureVESK\\Result\\Record\\Batch\\Case1-dairy-farm\\CropSystem\\Field_1")));
}

TEST_F(Batch, MissingFilesEndTheBatchNotTheProgram) {
    // A list file that is not there, and one with no number of cases.
    EXPECT_EQ(RunScript("command 32879\nclick 2\nanswer file /no/such/list.txt\nclick 1206\nclick 1\n"),
              (std::vector<std::string>{"Can not open /no/such/list.txt"}));
    // "two" is not a whole number, so the count is refused before any case.
    EXPECT_EQ(RunBatch("two sites\n"),
              (std::vector<std::string>{"Error in file " + (drive.Path() / "Sites" / "batch.txt").string() +
                                        ": the number of site files must be a whole number of 0 or more"}));
    // A site file that is not there ends the batch after the cases before it,
    // and the closing message says which cases did not run.
    EXPECT_EQ(RunBatch("3 \\Sites\\seattle-corn.vsk \\Sites\\gone.vsk \\Sites\\dairy-farm.vsk\n"),
              (std::vector<std::string>{"Can not open \\Sites\\gone.vsk",
                                        "The Batch run is accomplished, but 2 case(s) did not run:\ncases 2 to 3"}));
    // Only case 1 reached the writer; case 3 was never tried once case 2 ended the batch.
    EXPECT_EQ(written.size(), 1u);
    // A list of no cases runs nothing and says so.
    EXPECT_EQ(RunBatch("0\n"), (std::vector<std::string>{kBatchDone}));
}

TEST_F(Batch, OkWithoutAListFileSaysSo) {
    // OK without a chosen list writes " 0", and the command stops with its message before opening
    // anything.
    EXPECT_EQ(RunScript("command 32879\nclick 2\nclick 1\n"),
              (std::vector<std::string>{
                  "Can not open the batch list: no file containing a batch of *.vsk files was chosen"}));
    EXPECT_EQ(TestDrive::Read(vesk::shell::kBatchFilePath), " 0\n");
    // Cancel ends the command there.
    EXPECT_TRUE(RunScript("command 32879\nclick 2\nclick 2\n").empty());
}

}  // namespace

namespace {

TEST_F(Batch, SiteFilesOutsideTheDriveAndAListFileWithBlanksInItsPath) {
    // The site files sit in a temporary folder outside the drive, so each is loaded through the
    // copy in Inter.
    const fs::path outside = fs::temp_directory_path() / "vesk_batch_outside_the_drive";
    fs::remove_all(outside);
    fs::create_directories(outside);
    fs::copy_file(drive.Path() / "Sites" / "seattle-corn.vsk", outside / "seattle-corn.vsk");
    {
        std::ofstream broken(outside / "broken.vsk");
        broken << "VESK_Input_Parameters\n--\nSite_infomation\n--Site_name broken\n";
    }
    fs::create_directories(drive.Path() / "My Sites");
    // A list path with a blank in it checks that ReadBatchFile splits at the last blank.
    const fs::path list = drive.Path() / "My Sites" / "batch list.txt";
    {
        std::ofstream out(list);
        out << "2\n" << (outside / "seattle-corn.vsk").string() << "\n" << (outside / "broken.vsk").string() << "\n";
    }
    // Chosen in an earlier opening of the dialog (a script's file answers
    // cannot hold blanks).
    ChosenBatchListFile() = list.string();
    const auto messages = RunScript("command 32879\nclick 2\nclick 1\n");
    // The outside folder is removed before the checks, which look only at the drive and the
    // messages.
    fs::remove_all(outside);
    EXPECT_EQ(TestDrive::Read(vesk::shell::kBatchFilePath), list.string() + " 0\n");
    ASSERT_EQ(messages.size(), 2u);
    // The loader's message names the user's file, not the copy in Inter.
    EXPECT_EQ(messages[0].rfind("Error in file " + (outside / "broken.vsk").string() + ": ", 0), 0u) << messages[0];
    EXPECT_TRUE(fs::is_regular_file(
        vesk::platform::ResolvePath("\\ManureVESK\\Result\\Record\\Batch\\Case1-seattle-corn\\CropSystem\\Field_"
                                    "1\\AnnualReport_CroppingSystem_Yr4.txt")));
    // The copy is removed after each load.
    EXPECT_FALSE(vesk::platform::FileExists("\\ManureVESK\\Result\\Inter\\BatchSite.vsk"));
}

}  // namespace

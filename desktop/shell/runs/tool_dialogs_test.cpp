/*
 * Tests the helper that inserts chosen paths into a list box, and the Extract data and Combine
 * files dialogs built on it. Each test opens a dialog with BeginModal and drives it through its
 * control model and Notify. The test drive holds the files the dialog reads and writes and records
 * each message box. QueuedFiles gives the file dialog its answers in order and logs each request.
 * Extract data must record the listed paths in the FileReview file only after a valid OK. Combine
 * must join its listed files in list order into a new file under \ManureVESK and record what it
 * joined.
 */
#include "vesk/shell/runs/tool_dialogs.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "vesk/platform/exit.h"
#include "vesk/shell/runs/file_list.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::ui::ControlModel;
using vesk::platform::ui::kIdOk;
using vesk::platform::ui::Notification;
using vesk::shell::ExtractDataDialog;
using vesk::shell::CombineFiles;
using vesk::shell::testing::HostFileText;
using vesk::shell::testing::QueuedFiles;
using vesk::shell::testing::RunsDrive;
using vesk::shell::testing::TestDrive;
using vesk::shell::testing::WriteSystemFile;

using Items = std::vector<std::string>;

// Each case fills list box 1 with before, selects selected and adds chosen up to limit. In the
// first case, selection 0 puts the insertion point at index 1. x and y bring the list to its limit
// of 4, so z is dropped, and the selection ends on index 2, the last entry inserted.
TEST(FileList, ChosenFilesGoInAtTheInsertionPointUpToTheLimit) {
    // One row of the table: what labels a failure, and selected and selectedAfter are list indexes
    // where -1 means no selection.
    struct Case {
        const char* what;
        Items before;
        int selected;
        Items chosen;
        int limit;
        Items after;
        int selectedAfter;
    };
    const Case cases[] = {
        {"after the selected entry, until the list is full",
         {"a", "b"},
         0,
         {"x", "y", "z"},
         4,
         {"a", "x", "y", "b"},
         2},
        {"at the end without a selection", {"a"}, -1, {"x", "y"}, 4, {"a", "x", "y"}, 2},
        {"a full list takes none", {"a", "b"}, 0, {"x"}, 2, {"a", "b"}, 0},
        {"an empty path ends the choice", {}, -1, {"x", "", "y"}, 4, {"x"}, -1},
        {"a cancelled dialog selects the insertion point", {"a", "b"}, 0, {}, 4, {"a", "b"}, 1},
        {"the same path twice", {"a"}, 0, {"a"}, 4, {"a", "a"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh control model for each case, so no items or selection carry over from the row
        // before.
        ControlModel controls;
        controls.AddListBox(1, "");
        controls.SetItems(1, c.before);
        controls.SetSelection(1, c.selected);
        vesk::shell::AddChosenFiles(controls, 1, c.limit, c.chosen);
        EXPECT_EQ(controls.Get(1).items, c.after);
        EXPECT_EQ(controls.Selection(1), c.selectedAfter);
    }
}

// FileReview is also the global result tools' state: an OK with nothing
// picked would empty it and say a conversion was done.
TEST(ExtractData, OkWithNothingPickedIsRefusedAndFileReviewStays) {
    RunsDrive drive;
    WriteSystemFile(ExtractDataDialog::kFileReviewPath, "the global result tools' state\n");
    ExtractDataDialog extract;
    // The dialog handles notifications only once it is open.
    extract.BeginModal();
    extract.Notify(kIdOk, Notification::Clicked);
    EXPECT_FALSE(extract.Ended());
    EXPECT_EQ(drive.Messages(), Items{"Please select the four files (FullIrri or ZeroIrri with max or min) from "
                                      "simulated results first"});
    // The file must keep its text byte for byte, so a refused OK writes nothing.
    EXPECT_EQ(TestDrive::Read(ExtractDataDialog::kFileReviewPath), "the global result tools' state\n");
}

TEST(ExtractData, OkRecordsTheListedFilesOneALine) {
    RunsDrive drive;
    QueuedFiles files;
    // Three answers for three presses. The first fills indexes 0 to 2 and leaves index 2 selected.
    // The second inserts ZeroIrri_min.csv after it, which fills the list at four, so extra.csv is
    // dropped. The third adds nothing.
    files.Answer({"/r/FullIrri_max.csv", "/r/FullIrri_min.csv", "/r/ZeroIrri_max.csv"});
    files.Answer({"/r/ZeroIrri_min.csv", "/r/extra.csv"});
    files.Answer({"/r/more.csv"});
    ExtractDataDialog extract;
    extract.BeginModal();
    for (int press = 0; press < 3; ++press) extract.Notify(ExtractDataDialog::kSelectFiles, Notification::Clicked);
    ASSERT_EQ(files.requests.size(), 3u) << "a full list still opens the file dialog";
    EXPECT_TRUE(files.requests[0].multiSelect);
    // The filter holds description and pattern pairs separated by '|' and ends in '||'.
    EXPECT_EQ(files.requests[0].filter, "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||");
    EXPECT_EQ(extract.Controls().Count(ExtractDataDialog::kFileList), 4);

    // A double click removes the selected entry; choosing again fills the gap.
    extract.Controls().SetSelection(ExtractDataDialog::kFileList, 1);
    extract.Notify(ExtractDataDialog::kFileList, Notification::DoubleClick);
    EXPECT_EQ(extract.Controls().Count(ExtractDataDialog::kFileList), 3);

    // A year that is not an integer keeps the dialog open with a message and writes nothing yet.
    extract.Controls().SetText(ExtractDataDialog::kYear, "two");
    extract.Notify(kIdOk, Notification::Clicked);
    EXPECT_FALSE(extract.Ended());
    EXPECT_EQ(drive.Messages().back(), "Please enter an integer.");
    extract.Controls().SetText(ExtractDataDialog::kYear, "2");
    extract.Notify(kIdOk, Notification::Clicked);
    ASSERT_TRUE(extract.Ended());
    EXPECT_EQ(extract.year, 2);
    // The three remaining entries in list order, each followed by a line feed.
    EXPECT_EQ(TestDrive::Read(ExtractDataDialog::kFileReviewPath),
              "/r/FullIrri_max.csv\n/r/ZeroIrri_max.csv\n/r/ZeroIrri_min.csv\n");
    EXPECT_EQ(drive.Messages().back(), "Conversion is accomplished");
}

// Each test starts with \ManureVESK\Result\Inter created and three sources under \Results. A ends
// with a line feed, B has none and C has one, so the joined text shows how line ends are handled.
// The dialog is already open when the test body runs.
class Combine : public ::testing::Test {
protected:
    void SetUp() override {
        vesk::platform::MakeDirectories("\\ManureVESK\\Result\\Inter");
        for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
                 {"A.csv", "a1\na2\n"}, {"B.csv", "b1"}, {"C.csv", "c1\n"}}) {
            WriteSystemFile("\\Results\\" + name, text);
        }
        combine.BeginModal();
    }
    // The host path of a source file, the form in which the file dialog answers.
    std::string Source(const std::string& name) const { return (drive.Path() / "Results" / name).string(); }
    // Queues one file-dialog answer, then presses Select files so the dialog takes it.
    void Choose(Items paths) {
        files.Answer(std::move(paths));
        combine.Notify(CombineFiles::kSelectFiles, Notification::Clicked);
    }
    // Fills in the count and the new file name, then presses OK; each test checks for itself
    // whether the dialog ended.
    void Ok(const std::string& count, const std::string& name) {
        combine.Controls().SetText(CombineFiles::kFileCount, count);
        combine.Controls().SetText(CombineFiles::kNewFileName, name);
        combine.Notify(kIdOk, Notification::Clicked);
    }
    RunsDrive drive;
    QueuedFiles files;
    CombineFiles combine;
};

TEST_F(Combine, NoFilesAreChosenBeforeTheirNumberIsGiven) {
    combine.Notify(CombineFiles::kSelectFiles, Notification::Clicked);
    // The file dialog is never opened while the count field is empty.
    EXPECT_TRUE(files.requests.empty());
    ASSERT_EQ(drive.Sink().Messages().size(), 1u);
    EXPECT_EQ(drive.Sink().Messages()[0].text, "Please input the number of files to be combined");
    EXPECT_EQ(drive.Sink().Messages()[0].caption, "Input Error:");
}

TEST_F(Combine, JoinsTheFilesInListOrderWithALineFeedBetween) {
    combine.Controls().SetText(CombineFiles::kFileCount, "3");
    // With no selection, B and A go at the end and A is left selected; C then goes in after A,
    // giving B, A, C.
    Choose({Source("B.csv"), Source("A.csv")});
    Choose({Source("C.csv")});
    // A, B, C: A moves up twice, the second time from the top does nothing.
    combine.Controls().SetSelection(CombineFiles::kFileList, 1);
    combine.Notify(CombineFiles::kUp, Notification::Clicked);
    // Moving A up from index 1 makes the list A, B, C and leaves no selection.
    EXPECT_EQ(combine.Controls().Selection(CombineFiles::kFileList), -1);
    combine.Controls().SetSelection(CombineFiles::kFileList, 0);
    combine.Notify(CombineFiles::kUp, Notification::Clicked);
    combine.Controls().SetSelection(CombineFiles::kFileList, 2);
    // C already sits at the bottom, so Down changes nothing either.
    combine.Notify(CombineFiles::kDown, Notification::Clicked);
    EXPECT_EQ(combine.Controls().Get(CombineFiles::kFileList).items,
              (Items{Source("A.csv"), Source("B.csv"), Source("C.csv")}));

    Ok("3", "Combined\\all.csv");
    // The name is taken under \ManureVESK, and its Combined folder does not exist yet, so OK is
    // refused.
    EXPECT_FALSE(combine.Ended()) << "the subfolder does not exist";
    fs::create_directories(drive.Path() / "ManureVESK" / "Combined");
    Ok("3", "Combined\\all.csv");
    ASSERT_TRUE(combine.Ended());
    // A already ends with a line break, so an empty line follows it.
    EXPECT_EQ(HostFileText(drive.Path() / "ManureVESK" / "Combined" / "all.csv"), "a1\na2\n\nb1\nc1\n");
    // The record holds the number of files joined on its own line, then each source path on its
    // own line.
    EXPECT_EQ(TestDrive::Read(CombineFiles::kFileCombinePath),
              "3\n" + Source("A.csv") + "\n" + Source("B.csv") + "\n" + Source("C.csv") + "\n");
    EXPECT_EQ(combine.Joined().count, 3);
    // No file with this suffix may be left beside the output once the join succeeds.
    EXPECT_FALSE(fs::exists(drive.Path() / "ManureVESK" / "Combined" / "all.csv.vesk-combine"));
}

TEST_F(Combine, ANumberAboveTheListJoinsWhatIsListed) {
    // The count field needs a value before files can be chosen. The 9 given at OK is more than the
    // one listed file, and both the join and its record use that one file.
    combine.Controls().SetText(CombineFiles::kFileCount, "2");
    Choose({Source("A.csv")});
    Ok("9", "one.csv");
    ASSERT_TRUE(combine.Ended());
    EXPECT_EQ(HostFileText(drive.Path() / "ManureVESK" / "one.csv"), "a1\na2\n");
    EXPECT_EQ(TestDrive::Read(CombineFiles::kFileCombinePath), "1\n" + Source("A.csv") + "\n");
}

TEST_F(Combine, ANewFileOutsideTheRootOrOverAListedFileIsRefused) {
    WriteSystemFile("\\ManureVESK\\A.csv", "keep\n");
    combine.Controls().SetText(CombineFiles::kFileCount, "2");
    Choose({Source("B.csv"), (drive.Path() / "ManureVESK" / "A.csv").string()});
    // A name that climbs out of \ManureVESK by either separator, or no name at all, is refused
    // with the same message each time. For a.CSV\..\..\e, the two '..' leave a.CSV and then
    // \ManureVESK itself.
    for (const char* name : {"..\\escaped.csv", "x/../../escaped.csv", "", "a.CSV\\..\\..\\e"}) {
        Ok("2", name);
        EXPECT_FALSE(combine.Ended()) << name;
        EXPECT_EQ(drive.Messages().back(), "The name of the new file must name a file inside \\ManureVESK") << name;
    }
    // The second listed file is \ManureVESK\A.csv, so this name would overwrite a source that is
    // being read. It is refused and the file keeps its text.
    Ok("2", "A.csv");
    EXPECT_FALSE(combine.Ended());
    EXPECT_EQ(HostFileText(drive.Path() / "ManureVESK" / "A.csv"), "keep\n");
    EXPECT_FALSE(fs::exists(drive.Path() / "escaped.csv"));
}

TEST_F(Combine, AListedFileThatIsGoneEndsTheProgramBeforeAnythingIsWritten) {
    combine.Controls().SetText(CombineFiles::kFileCount, "2");
    Choose({Source("A.csv"), Source("gone.csv")});
    // With this handler a fatal exit throws ExitRequested instead of ending the test run.
    vesk::platform::ScopedExitHandler exits(&vesk::platform::ThrowingExitHandler);
    EXPECT_THROW(Ok("2", "joined.csv"), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.Messages().back(), "1. Source file does not exist: " + Source("gone.csv"));
    // The missing source is found before the output is created, so no partial file is left.
    EXPECT_FALSE(fs::exists(drive.Path() / "ManureVESK" / "joined.csv"));
}

TEST_F(Combine, ZeroFilesLeaveTheNewFileEmpty) {
    // With no files listed and a count of 0, OK still ends the dialog.
    Ok("0", "empty.csv");
    ASSERT_TRUE(combine.Ended());
    EXPECT_EQ(HostFileText(drive.Path() / "ManureVESK" / "empty.csv"), "");
    EXPECT_EQ(TestDrive::Read(CombineFiles::kFileCombinePath), "0\n");
}

}  // namespace

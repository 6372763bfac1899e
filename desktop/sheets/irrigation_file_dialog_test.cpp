/*
 * Drives the irrigation file dialog through three chooser answers queued in turn: a cancel, a pick
 * of three files, and a later single pick. After each click it checks the list box, its selection
 * and the review file, and it checks the requests sent to the chooser.
 */
#include "vesk/sheets/irrigation_file_dialog.h"

#include <gtest/gtest.h>

#include "sheet_test_support.h"

namespace vesk::sheets {
namespace {

using platform::ui::Notification;

TEST(SelectIrriFile, TheFirstFileChosenIsListedAndNotedAndAnotherChoiceChangesNothing) {
    testing::TestDrive drive;
    testing::QueuedFiles files;
    IrrigationFileDialog dialog;
    dialog.BeginModal();
    EXPECT_EQ(dialog.Caption(), "Select the irrigation file for target domain");
    EXPECT_EQ(dialog.Controls().Get(IrrigationFileDialog::kSelect).label, "Select a irrigation file from GIS database");

    // An empty answer stands for a cancelled chooser, so the list stays empty and no review file
    // is created.
    files.Answer({});
    dialog.Notify(IrrigationFileDialog::kSelect, Notification::Clicked);
    EXPECT_EQ(dialog.Controls().Count(IrrigationFileDialog::kFiles), 0);
    EXPECT_FALSE(platform::FileExists(IrriFileReviewPath())) << "a cancelled choice writes nothing";

    files.Answer({"/gis/irri_1.dat", "/gis/irri_2.dat", "/gis/irri_3.dat"});
    dialog.Notify(IrrigationFileDialog::kSelect, Notification::Clicked);
    EXPECT_EQ(dialog.Controls().Get(IrrigationFileDialog::kFiles).items, (std::vector<std::string>{"/gis/irri_1.dat"}));
    EXPECT_EQ(dialog.Controls().Selection(IrrigationFileDialog::kFiles), 0);
    EXPECT_EQ(testing::TestDrive::Read(IrriFileReviewPath()), "/gis/irri_1.dat\n");
    // Two clicks so far made two chooser requests; the second is checked for multi-select and the
    // filter.
    ASSERT_EQ(files.requests.size(), 2u);
    EXPECT_TRUE(files.requests[1].multiSelect);
    EXPECT_EQ(files.requests[1].filter, "All Files (*.*)|*.*|Data Files (*.dat)|*.dat|Text Files (*.txt)|*.txt||");

    // The list already holds one path, so this pick is neither listed nor written, and the review
    // file keeps the first path.
    files.Answer({"/gis/other.dat"});
    dialog.Notify(IrrigationFileDialog::kSelect, Notification::Clicked);
    EXPECT_EQ(dialog.Controls().Count(IrrigationFileDialog::kFiles), 1);
    EXPECT_EQ(testing::TestDrive::Read(IrriFileReviewPath()), "/gis/irri_1.dat\n");

    dialog.Notify(platform::ui::kIdOk, Notification::Clicked);
    EXPECT_EQ(dialog.Result(), platform::ui::kIdOk);
}

}  // namespace
}  // namespace vesk::sheets

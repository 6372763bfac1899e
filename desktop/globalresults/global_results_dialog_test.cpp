/*
 * Tests of the global results dialog that drive it as a user would: clicks and double clicks go
 * through Notify, file choices are queued answers to the file dialogs, and messages and written
 * files are read back from the test drive. One test checks the template's captions, lists and
 * shown or hidden controls. Another follows picking the source table into FileReview. Others check
 * which result controls a fresh dialog enables as tables appear, and a step run before any pick.
 */
#include "vesk/globalresults/global_results_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "test_drive.h"
#include "vesk/globalresults/result_maps.h"
#include "vesk/globalresults/result_steps.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/ui/queued_file_dialogs.h"

namespace vesk::globalresults {
namespace {

namespace ids = result_ids;
using platform::ui::Notification;
using testing::Lines;
using testing::TestDrive;

// Collects the drive's message texts in the order shown, so a test reads the latest as back().
std::vector<std::string> Texts(TestDrive& drive) {
    std::vector<std::string> texts;
    for (const auto& m : drive.messages().Messages()) texts.push_back(m.text);
    return texts;
}

TEST(GlobalResultsDialog, ShowsTheStepsAndHidesWhatTheTemplateHides) {
    GlobalResultsDialog dialog;
    const auto& c = dialog.Controls();
    EXPECT_EQ(dialog.TemplateId(), 238);
    EXPECT_EQ(dialog.Caption(), "VESK Map");
    EXPECT_EQ(c.Get(ids::kCombineCountries).label, "4. Combine cells for each  country");
    EXPECT_EQ(c.Get(ids::kRegionAverages).label, "6. Calculate average rate for each region ");
    EXPECT_EQ(c.Get(ids::kMapItem).items.size(), 29u);
    EXPECT_EQ(c.Get(ids::kMapItem).items[15], "15  Atmospheric N deposition");
    EXPECT_EQ(c.Get(ids::kCrop).items.size(), 30u);
    EXPECT_EQ(c.Get(ids::kCrop).items[0], "0 ");
    // Format radios 1 to 4 and steps 1 to 4 are usable; the fifth radio, steps 5 and 6, the
    // cropping systems and OK stay hidden and disabled.
    for (int id : {ids::kFormatRadios[0], ids::kFormatRadios[3], ids::kYears, ids::kSelectSource, ids::kSourceList,
                   ids::kAreaTimesRate, ids::kSumPerCell, ids::kCombineCountries, platform::ui::kIdCancel}) {
        EXPECT_TRUE(c.Get(id).visible && c.Get(id).enabled) << id;
    }
    for (int id : {ids::kFormatRadios[4], ids::kWeighByIrrigation, ids::kRegionAverages, ids::kCroppingSystems,
                   platform::ui::kIdOk}) {
        EXPECT_FALSE(c.Get(id).visible || c.Get(id).enabled) << id;
    }
    // The maps and crop summaries are shown, offered once their tables exist.
    for (int id : {ids::kDrawRegion, ids::kDrawGlobe, ids::kMapItem, ids::kCrop}) {
        EXPECT_TRUE(c.Get(id).visible) << id;
        EXPECT_FALSE(c.Get(id).enabled) << id;
    }
    // No format is checked at first, which the source pick depends on.
    EXPECT_EQ(c.CheckedRadioIndex(ids::kFormatRadios[0]), -1);
}

TEST(GlobalResultsDialog, PickingTheSourceTableAsksUntilAFluxTableOrNothing) {
    TestDrive drive;
    platform::ui::QueuedFileDialogs files;
    // The last pick lasts while the program runs; clearing it makes the first cancel below have
    // nothing to reuse.
    LastPickedSource().clear();
    GlobalResultsDialog dialog;
    dialog.BeginModal();
    auto& c = dialog.Controls();

    dialog.Notify(ids::kSelectSource, Notification::Clicked);
    // Without a format the pick refuses before opening any file dialog.
    EXPECT_EQ(Texts(drive).back(), "Please select the format of the source data (1 to 4) first");
    EXPECT_TRUE(files.requests.empty());

    c.CheckRadio(ids::kFormatRadios[1]);
    c.SetText(ids::kYears, "3");
    // No answer is queued, so the dialog counts as cancelled, and with no earlier pick the user is
    // told to pick a flux file.
    dialog.Notify(ids::kSelectSource, Notification::Clicked);  // cancelled, nothing picked before
    EXPECT_EQ(Texts(drive).back(), "Please select a file of flux");
    EXPECT_EQ(files.requests.size(), 1u) << "no second dialog";

    // A table that is no flux table, then cancel: back to the dialog.
    files.Answer({"\\ManureVESK\\G_FullIrri_ave_sum"});
    files.Answer({});
    dialog.Notify(ids::kSelectSource, Notification::Clicked);
    // The "_sum" name fails the "flux" check and the dialog asks again; the empty answer cancels,
    // which makes two more requests and writes no FileReview.
    EXPECT_EQ(files.requests.size(), 3u);
    EXPECT_EQ(c.Count(ids::kSourceList), 0);
    EXPECT_FALSE(platform::FileExists(FileReviewPath()));

    files.Answer({"\\ManureVESK\\My_DB_FullIrri_ave_flux.csv", "\\ManureVESK\\other_flux.csv"});
    dialog.Notify(ids::kSelectSource, Notification::Clicked);
    // Of several names picked, only the first is taken.
    ASSERT_EQ(c.Count(ids::kSourceList), 1) << "one entry at most";
    EXPECT_EQ(c.ItemText(ids::kSourceList, 0), "\\ManureVESK\\My_DB_FullIrri_ave_flux.csv");
    const auto review = Lines(drive.Read(FileReviewPath()));
    ASSERT_EQ(review.size(), 9u);
    EXPECT_EQ(review[6], "\\ManureVESK\\My_DB");
    // Radio index 1 is recorded as format code 2, followed by the 3 years typed.
    EXPECT_EQ(review[8], "2 3");

    // Cancel after a good pick reuses it.
    dialog.Notify(ids::kSelectSource, Notification::Clicked);
    // A cancel after a good pick rewrites FileReview from the remembered path.
    EXPECT_EQ(Lines(drive.Read(FileReviewPath()))[0], "\\ManureVESK\\My_DB_FullIrri_ave_flux.csv");
    c.SetSelection(ids::kSourceList, 0);
    dialog.Notify(ids::kSourceList, Notification::DoubleClick);
    EXPECT_EQ(c.Count(ids::kSourceList), 0);

    // Years beyond what the sums hold are refused by the field.
    c.SetText(ids::kYears, "30");
    drive.messages().Clear();
    dialog.Notify(ids::kAreaTimesRate, Notification::Clicked);
    EXPECT_NE(Texts(drive).at(0).find("between 1 and 29"), std::string::npos);
    EXPECT_FALSE(dialog.Ended());
}

TEST(GlobalResultsDialog, OffersTheMapsAndCropsOnceTheirTablesExist) {
    TestDrive drive;
    SetRememberedRegion("");
    // Format 1 and one year; the prefix is "\ManureVESK\R\G".
    const auto state = SplitSourcePath("\\ManureVESK\\R\\G_FullIrri_max_flux.csv", 1, 1);
    ASSERT_TRUE(WriteFileReview(*state).ok);
    const std::string prefix = state->Prefix();
    struct Stage {
        const char* what;
        std::function<void()> lay;
        bool maps, region, crops;
    } stages[] = {
        {"nothing processed", [] {}, false, false, false},
        {"the two weighted map tables",
         [&] {
             for (const char* soil : {"max", "min"}) drive.Write(CellMapTablePath(prefix, soil), "x\n");
         },
         true, false, false},
        {"three of the four rate tables",
         [&] {
             for (const char* run : {"_FullIrri_max", "_FullIrri_min", "_ZeroIrri_max"}) drive.Write(RateTablePath(prefix, run), "x\n");
         },
         true, false, false},
        {"the fourth", [&] { drive.Write(RateTablePath(prefix, "_ZeroIrri_min"), "x\n"); }, true, false, true},
        // The region map draws the continent the last globe drawing ended on.
        {"a globe drawn", [] { SetRememberedRegion("SouthAmerica"); }, true, true, true},
    };
    // Each stage adds its files to those of the stages before, and a fresh dialog decides its
    // enabled controls from what exists at opening.
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        stage.lay();
        GlobalResultsDialog dialog;
        dialog.BeginModal();
        const auto& c = dialog.Controls();
        EXPECT_EQ(c.Get(ids::kMapItem).enabled, stage.maps);
        EXPECT_EQ(c.Get(ids::kDrawGlobe).enabled, stage.maps);
        EXPECT_EQ(c.Get(ids::kDrawRegion).enabled, stage.region);
        EXPECT_EQ(c.Get(ids::kCrop).enabled, stage.crops);
    }
    // The remembered region is program-wide, so it is cleared again for the tests that follow.
    SetRememberedRegion("");
}

TEST(GlobalResultsDialog, AStepBeforeAnyPickTellsAndStays) {
    TestDrive drive;
    GlobalResultsDialog dialog;
    dialog.BeginModal();
    // Every step loads FileReview first; with none written, the failure is shown as "Cannot open"
    // and the dialog does not end.
    dialog.Notify(ids::kCombineCountries, Notification::Clicked);
    ASSERT_FALSE(Texts(drive).empty());
    EXPECT_EQ(Texts(drive).back(), "Cannot open " + FileReviewPath());
    EXPECT_FALSE(dialog.Ended());
}

}  // namespace
}  // namespace vesk::globalresults

/*
 * Drives the manure facility dialogs through the LivestockDrive harness. Most tests open a dialog
 * modally, type into and click its controls, then check the messages it shows and the working file
 * it writes. BeginModal already writes an empty working file, so a refused OK leaves that file as
 * it was and only an accepted OK replaces it. With an English drive, entries are converted to
 * metric on write and shown in English again on reopen. The layout test checks only the order of
 * controls, not their behaviour.
 */
#include "vesk/sheets/manure_facilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "livestock_test_support.h"
#include "vesk/sheets/feedlot_dialog.h"

namespace vesk::sheets {
namespace {

using platform::ui::kIdOk;
using testing::Choose;
using testing::Click;
using testing::LivestockDrive;
using testing::Type;

// With two removals, Next moves on only when the current removal's three fractions sum to 1. Here
// 0.2 + 0.3 + 0.4 = 0.9 is refused with a message, and raising the remainder to 0.5 gives 1.0, so
// the current removal becomes 2.
TEST(CompostDialog, MovesBetweenRemovalsWhenTheirFractionsAddUpToOne) {
    LivestockDrive drive;
    CompostDialog d;
    d.BeginModal();
    // The empty file is one header line of zeros with no removal lines after it.
    EXPECT_EQ(LivestockDrive::Inter("ManureCompost.txt"), "0.000000  0  0  0.000000  0.000000\n")
        << "created empty, readable by the engine's inputs writer";
    Type(d, CompostDialog::kRemovals, "2");
    Type(d, CompostDialog::kMonth, "4");
    Type(d, CompostDialog::kDay, "1");
    Type(d, CompostDialog::kToField, "0.2");
    Type(d, CompostDialog::kSold, "0.3");
    Type(d, CompostDialog::kRemaining, "0.4");
    Click(d, CompostDialog::kNext);
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0], "The sum of fractions of the compost manure effluxes must be equal to 1");
    Type(d, CompostDialog::kRemaining, "0.5");
    Click(d, CompostDialog::kNext);
    EXPECT_EQ(d.Controls().Get(CompostDialog::kCurrentRemoval).text, "2");

    // OK with no porosity is refused; then the removals are written.
    Click(d, kIdOk);
    EXPECT_EQ(drive.Messages().back(), "Porosity is not correct");
    Type(d, CompostDialog::kPorosity, "0.5");
    Type(d, CompostDialog::kCover, "2");
    Type(d, CompostDialog::kMonth, "9");
    Type(d, CompostDialog::kDay, "30");
    Type(d, CompostDialog::kToField, "1");
    Type(d, CompostDialog::kSold, "0");
    Type(d, CompostDialog::kRemaining, "0");
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended());
    // The header holds porosity 0.5, cover 2 and the count of removals 2. Each removal then
    // follows on its own line as month, day and its three fractions, in the order entered.
    EXPECT_EQ(
        LivestockDrive::Inter("ManureCompost.txt"),
        "0.500000  2  2  0.000000  0.000000\n4 1 0.200000 0.300000 0.500000 \n9 30 1.000000 0.000000 0.000000 \n");
}

// With this drive the unit radio group opens on index 1 even before any compost file exists.
TEST(CompostDialog, EnglishUnitsAndTheRemovalLimit) {
    LivestockDrive drive(2, "1");
    CompostDialog d;
    d.BeginModal();
    EXPECT_EQ(d.Controls().CheckedRadioIndex(CompostDialog::kMetric), 1) << "the unit shown also without a file";
    Type(d, CompostDialog::kPorosity, "0.5");
    Type(d, CompostDialog::kRemovals, "10");
    Click(d, kIdOk);
    EXPECT_FALSE(d.Ended());
    // The removal count must lie from 0 through 9, so 10 keeps the dialog open. Then 0 is accepted
    // and ends it with no removal lines.
    EXPECT_EQ(drive.Messages().back(), "Please enter an integer between 0 and 9.");
    Type(d, CompostDialog::kRemovals, "0");
    Click(d, kIdOk);
    siteinput::CompostFile file;
    ASSERT_TRUE(siteinput::ReadWorkingFile(siteinput::CompostPath(), file));
    EXPECT_FLOAT_EQ(file.porosity, 0.5f) << "a porosity is a fraction in every unit system";
    {
        // The reopened dialog reads the file back and shows 0.5 unchanged, and Cancel closes it
        // without writing.
        CompostDialog again;
        again.BeginModal();
        EXPECT_EQ(again.Controls().Get(CompostDialog::kPorosity).text, "0.5");
        Click(again, platform::ui::kIdCancel);
    }

    // A file holding more removals than the dialog keeps is refused whole.
    siteinput::CompostFile ten = file;
    // The ten removals are valid and written straight to the file, so only their count, one over
    // the limit of 9, can cause the refusal when the dialog loads it.
    ten.removals.assign(10, siteinput::RemovalEvent{5, 1, 1, 0, 0});
    ASSERT_TRUE(siteinput::WriteWorkingFile(siteinput::CompostPath(), ten));
    CompostDialog again;
    again.BeginModal();
    EXPECT_NE(drive.Messages().back().find("10 removals; this dialog keeps 9"), std::string::npos)
        << drive.Messages().back();
}

// What the model could not run is told on OK and nothing is written: here a
// removal on a day its years do not have.
TEST(CompostDialog, ARemovalOnNoDayOfTheYearIsRefusedOnOk) {
    LivestockDrive drive;
    CompostDialog d;
    d.BeginModal();
    // Kept from before OK, so the test can show that the refused OK below wrote nothing.
    const std::string empty = LivestockDrive::Inter("ManureCompost.txt");
    Type(d, CompostDialog::kPorosity, "0.5");
    Type(d, CompostDialog::kRemovals, "1");
    Type(d, CompostDialog::kMonth, "2");
    Type(d, CompostDialog::kDay, "30");
    Type(d, CompostDialog::kToField, "1");
    Type(d, CompostDialog::kSold, "0");
    Type(d, CompostDialog::kRemaining, "0");
    Click(d, kIdOk);
    EXPECT_FALSE(d.Ended());
    // The date check runs at OK, not at Next. Its message names the file, the removal counted from
    // 1, and the month and day. February 30 is refused, while February 28 is then accepted.
    EXPECT_EQ(drive.Messages().back(), "Error in file " + siteinput::CompostPath() +
                                           ": compost removal 1: month 2, day 30 is not a date of the year");
    EXPECT_EQ(LivestockDrive::Inter("ManureCompost.txt"), empty);
    Type(d, CompostDialog::kDay, "28");
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(LivestockDrive::Inter("ManureCompost.txt"),
              "0.500000  0  1  0.000000  0.000000\n2 28 1.000000 0.000000 0.000000 \n");
}

// Capacity and surface area are asked for one at a time, in that order. With the English drive,
// 1000 ft³ is written as 28.3 m³ (1000 × 0.0283) and 500 ft² as 46.45 m² (500 × 0.0929).
TEST(LagoonDialog, WritesMetricValuesCoverAndRain) {
    LivestockDrive drive(2, "1");
    LagoonDialog d;
    d.BeginModal();
    Click(d, kIdOk);
    EXPECT_EQ(drive.Messages().back(), "Please define lagoon capacity");
    Type(d, LagoonDialog::kCapacity, "1000");
    Click(d, kIdOk);
    EXPECT_EQ(drive.Messages().back(), "Please define lagoon surface area");
    Type(d, LagoonDialog::kSurfaceArea, "500");
    d.Controls().CheckRadio(LagoonDialog::kCoverTight);
    d.Controls().CheckRadio(LagoonDialog::kRainNo);
    // A lagoon that is never emptied has no removal fractions to add up.
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended());
    siteinput::LagoonFile file;
    ASSERT_TRUE(siteinput::ReadWorkingFile(siteinput::LagoonPath(), file));
    EXPECT_NEAR(file.capacity, 28.3, 1e-4);
    EXPECT_NEAR(file.surfaceArea, 46.45, 1e-4);
    // The tight cover is written as 3, while on reopen its index in the cover radio group is 2, so
    // the file counts cover choices from one. The No-rain button is written as flag 1.
    EXPECT_EQ(file.cover, 3);
    EXPECT_EQ(file.rainFlag, 1);
    EXPECT_TRUE(file.removals.empty());

    LagoonDialog again;
    again.BeginModal();
    // Reopening converts back to the units shown, so capacity reads 1000 again.
    EXPECT_EQ(again.Controls().Get(LagoonDialog::kCapacity).text, "1000");
    EXPECT_EQ(again.Controls().CheckedRadioIndex(LagoonDialog::kCoverNone), 2);
    Type(again, LagoonDialog::kRemovals, "1");
    Type(again, LagoonDialog::kToField, "0.5");
    Click(again, kIdOk);
    // One removal sending only 0.5 to the field sums to 0.5, so OK is refused. The message is
    // compared exactly as the dialog spells it.
    EXPECT_EQ(drive.Messages().back(), "The sum of fractions of the laggon slurry effluxes must be equal to 1");
}

// The empty file has class 0 with zero values. Mesophilic writes class 1, factor 0.4 and retention
// 20 on the first line, and the effluent fractions on the second. The retention prompt comes
// before the fraction check, and 0.5 + 0.5 reaches 1. ClassFactor gives 0 for class 3.
TEST(DigesterDialog, WritesTheClassWithItsMethaneFactor) {
    LivestockDrive drive;
    DigesterDialog d;
    d.BeginModal();
    EXPECT_EQ(LivestockDrive::Inter("ManureDigester.txt"), "0  0.000000  0.000000\n0.000000  0.000000  0.000000\n");
    Choose(d, DigesterDialog::kMesophilic);
    Click(d, kIdOk);
    EXPECT_EQ(drive.Messages().back(), "Please fill retention time");
    Type(d, DigesterDialog::kRetention, "20");
    Type(d, DigesterDialog::kToField, "0.5");
    Click(d, kIdOk);
    EXPECT_EQ(drive.Messages().back(), "The sum of fractions of the digester effluent must be equal to 1");
    Type(d, DigesterDialog::kToLagoon, "0.5");
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(LivestockDrive::Inter("ManureDigester.txt"), "1  0.400000  20.000000\n0.500000  0.500000  0.000000\n");
    EXPECT_FLOAT_EQ(DigesterDialog::ClassFactor(3), 0.0f);
}

TEST(LandApplicationDialog, WritesHectaresAndRefusesNoArea) {
    LivestockDrive drive(2, nullptr);
    LandApplicationDialog d;
    d.BeginModal();
    EXPECT_EQ(LivestockDrive::Inter("UnitSystem"), "0");
    EXPECT_EQ(LivestockDrive::Inter("ManureField.txt"), "0.000000");
    Choose(d, LandApplicationDialog::kEnglish);
    Type(d, LandApplicationDialog::kArea, "0");
    Click(d, kIdOk);
    EXPECT_EQ(drive.Messages().back(), "Please specify field area");
    Type(d, LandApplicationDialog::kArea, "100");
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended());
    EXPECT_EQ(LivestockDrive::Inter("ManureField.txt"), "40.500000");
}

// The seeded file holds two entries and an area of 3.5. The dialog opens on the first, with 20
// heads. Previous on the first entry stays there, and Next shows the second with 10 heads.
// Applications over 366 are refused.
TEST(GrazingDialog, FileModeWritesThePathAndTheAreaOnly) {
    LivestockDrive drive;
    LivestockDrive::Write("ManureGraze.txt",
                          "0  1  2\n5  1  6  30  20.000000  8.000000\n7  1  9  30  10.000000  6.000000\n3.5\n");
    LivestockGrazingDialog d;
    d.BeginModal();
    EXPECT_EQ(d.Controls().Get(LivestockGrazingDialog::kHeads).text, "20");
    Click(d, LivestockGrazingDialog::kPrevious);
    EXPECT_EQ(d.Controls().Get(LivestockGrazingDialog::kCurrent).text, "1");
    Click(d, LivestockGrazingDialog::kNext);
    EXPECT_EQ(d.Controls().Get(LivestockGrazingDialog::kHeads).text, "10");
    Type(d, LivestockGrazingDialog::kApplications, "367");
    Click(d, kIdOk);
    EXPECT_EQ(drive.Messages().back(), "Please enter an integer between 0 and 366.");

    // The list names one file, so only the first pick goes in. The second Select File opens no
    // dialog, which leaves one request.
    testing::QueuedFiles files;
    files.Answer({"/data/herd.txt"});
    Click(d, LivestockGrazingDialog::kSelectFile);
    files.Answer({"/data/other.txt"});
    Click(d, LivestockGrazingDialog::kSelectFile);
    EXPECT_EQ(files.requests.size(), 1u) << "the list holds one file";
    Type(d, LivestockGrazingDialog::kApplications, "2");
    Choose(d, LivestockGrazingDialog::kModeFile);
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended());
    // In file mode only the flag 1, the chosen path and the area are written; the entries typed
    // before are not.
    EXPECT_EQ(LivestockDrive::Inter("ManureGraze.txt"), "1\n/data/herd.txt\n3.500000\n");
}

// List selections count from zero but the file counts from one, so silo type selection 2 is
// written as 3. The length 30 leads the second line.
TEST(SiloDialog, WritesTheChoicesFromOne) {
    LivestockDrive drive;
    SilageDialog d;
    d.BeginModal();
    d.Controls().SetSelection(SilageDialog::kSiloType, 2);
    d.Controls().SetSelection(SilageDialog::kFeedType, 0);
    Type(d, SilageDialog::kLength, "30");
    Click(d, kIdOk);
    EXPECT_EQ(LivestockDrive::Inter("Silage"), "3 0 1 0\n30.000000 0.000000 0.000000 0.000000 0.000000\n");
}

// Each unit label stands on its field's line, right after it: the metric
// label, then the English one.
TEST(FacilityDialogLayout, EachUnitLabelStandsBesideItsField) {
    const FeedlotDialog feedlotDialog;
    const CompostDialog compost;
    const LagoonDialog lagoon;
    const LandApplicationDialog land;
    // Each row names a dialog, a field, and the ids of its metric and English unit labels.
    const struct {
        const platform::ui::Dialog& dialog;
        int field;
        int metric;
        int english;
    } lines[] = {
        {feedlotDialog, feedlot::kFeedRate, feedlot::kFeedKg, feedlot::kFeedLb},
        {feedlotDialog, feedlot::kFloorArea, feedlot::kAreaMeter, feedlot::kAreaFeet},
        {feedlotDialog, feedlot::kBeddingAmount, feedlot::kBeddingKg, feedlot::kBeddingLb},
        {feedlotDialog, feedlot::kFanRate, feedlot::kFanMeter, feedlot::kFanFoot},
        {compost, CompostDialog::kLitterAmount, CompostDialog::kKgDM, CompostDialog::kLbDM},
        {lagoon, LagoonDialog::kCapacity, LagoonDialog::kM3, LagoonDialog::kFt3},
        {lagoon, LagoonDialog::kSurfaceArea, LagoonDialog::kM2, LagoonDialog::kFt2},
        {land, LandApplicationDialog::kArea, LandApplicationDialog::kHa, LandApplicationDialog::kAcre},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line.field);
        const std::vector<platform::ui::Control>& all = line.dialog.Controls().All();
        const auto field = std::find_if(all.begin(), all.end(), [&](const auto& c) { return c.id == line.field; });
        // When the field is missing, find_if returns end and the distance is 0, so the row stops
        // here. A distance of at least 3 also ensures both labels exist after the field.
        ASSERT_GE(std::distance(field, all.end()), 3);
        for (const auto& [offset, label] : {std::pair{1, line.metric}, std::pair{2, line.english}}) {
            EXPECT_EQ(std::next(field, offset)->id, label);
            EXPECT_TRUE(std::next(field, offset)->beside) << label;
        }
    }
}

}  // namespace
}  // namespace vesk::sheets

/*
 * Drives FeedlotDialog and FeedCalculatorDialog as a user would, through Type, Click and Choose,
 * on a working site set up by LivestockDrive, which also collects the messages shown. The tests
 * check what an opening writes, how the arrows save and move, how refused fractions keep the
 * dialog open, that English values are stored metric, the fan rate cap, the indoor climate choice,
 * and the calculator's weighting and output.
 */
#include "vesk/sheets/feedlot_dialog.h"

#include <gtest/gtest.h>

#include "livestock_test_support.h"
#include "vesk/sheets/livestock_page.h"

namespace vesk::sheets {
namespace {

using namespace feedlot;
using platform::ui::kIdCancel;
using platform::ui::kIdOk;
using testing::Choose;
using testing::Click;
using testing::LivestockDrive;
using testing::Type;

// The fractions of a feedlot that sends its liquid to the lagoon and its
// solids to the field.
void TypeFractions(FeedlotDialog& d, const char* liquid = "0 1 0 0 0", const char* solid = "0 0 0 1 0") {
    // Each word of the strings is typed into the next fraction edit, in destination order.
    std::istringstream l(liquid), s(solid);
    for (int id : kLiquid) {
        std::string v;
        l >> v;
        Type(d, id, v);
    }
    for (int id : kSolid) {
        std::string v;
        s >> v;
        Type(d, id, v);
    }
}

// With 3 simulated years and no files, opening writes a count of 1 for year 1 and shows the
// dialog's first values.
TEST(FeedlotDialog, AFirstOpeningMakesTheCountFileAndShowsTheFirstValues) {
    LivestockDrive drive(3);
    FeedlotDialog d;
    d.BeginModal();
    EXPECT_EQ(LivestockDrive::Inter("TotalFeedLots_1"), "1");
    const auto& c = d.Controls();
    EXPECT_EQ(c.Get(kFeedRate).text, "10");
    EXPECT_EQ(c.Get(kCrudeProtein).text, "12");
    EXPECT_EQ(c.Get(kPhosphorus).text, "0.4");
    EXPECT_EQ(c.Get(kTotalFeedlots).text, "1");
    EXPECT_EQ(c.Get(kCurrentYear).text, "1");
    EXPECT_EQ(c.Get(kSimulatedYears).text, "3");

    // Cancelled: a second opening finds the count but no feedlot file, and
    // shows the first values instead of ending the program.
    Click(d, kIdCancel);
    FeedlotDialog again;
    again.BeginModal();
    EXPECT_TRUE(drive.Messages().empty());
    EXPECT_EQ(again.Controls().Get(kFeedRate).text, "10");
}

// Navigate reads the total typed just before the arrow, so a total of 3 lets Next reach feedlot 2.
TEST(FeedlotDialog, TheArrowsCountAFeedlotTotalJustTyped) {
    LivestockDrive drive;
    FeedlotDialog d;
    d.BeginModal();
    TypeFractions(d);
    Type(d, kTotalFeedlots, "3");
    Click(d, kNextFeedlot);
    EXPECT_EQ(d.Controls().Get(kCurrentFeedlot).text, "2") << "the first click after a new total moves on";
    TypeFractions(d);
    Click(d, kPreviousFeedlot);
    EXPECT_EQ(d.Controls().Get(kCurrentFeedlot).text, "1");
}

// Each case fails one sum. OK leaves the dialog open, Next year saves first and so does not move,
// and no feedlot file is written.
TEST(FeedlotDialog, RefusedFractionsKeepTheDialogAndTheFeedlotShownAndWriteNothing) {
    LivestockDrive drive;
    FeedlotDialog d;
    d.BeginModal();
    struct Case {
        const char* liquid;
        const char* solid;
        const char* message;
    };
    const Case cases[] = {
        {"0 0 0 0 0", "0 0 0 1 0", "The sum of the fractions must be equal to 1 for liquid waste"},
        {"0.5 0.5 0 0 0", "0 0 0.5 0 0", "The sum of the fractions must be equal to 1 for solid waster"},
    };
    for (const Case& c : cases) {
        drive.Sink().Clear();
        TypeFractions(d, c.liquid, c.solid);
        Click(d, kIdOk);
        EXPECT_FALSE(d.Ended());
        Click(d, kNextYear);
        EXPECT_EQ(d.Controls().Get(kCurrentYear).text, "1") << "the refused feedlot stays shown";
        // One message comes from OK and one from the arrow's refused save; the first names the
        // failing waste.
        ASSERT_EQ(drive.Messages().size(), 2u);
        EXPECT_EQ(drive.Messages()[0], c.message);
        EXPECT_FALSE(LivestockDrive::Exists("ManureHouse_1_1.txt"));
    }
    // The liquid sums to 1 from two halves; with both sums at 1, OK closes.
    TypeFractions(d, "0.5 0.5 0 0 0", "0 0 0 1 0");
    Click(d, kIdOk);
    EXPECT_TRUE(d.Ended());
}

// Two feedlots over three years: every count file holds 2 and all six feedlot files can be read.
TEST(FeedlotDialog, OkWritesTheFarmsFeedlotCountForEveryYear) {
    LivestockDrive drive(3);
    FeedlotDialog d;
    d.BeginModal();
    Type(d, kTotalFeedlots, "2");
    d.Controls().SetSelection(kAnimalTypes, 0);
    Type(d, kHeads, "50");
    TypeFractions(d);
    Click(d, kIdOk);
    ASSERT_TRUE(d.Ended());
    for (int y = 1; y <= 3; ++y) {
        EXPECT_EQ(LivestockDrive::Inter("TotalFeedLots_" + std::to_string(y)), "2") << y;
        for (int j = 1; j <= 2; ++j) {
            // A feedlot never shown is there, empty, for the engine's inputs.
            siteinput::FeedlotFile file;
            EXPECT_TRUE(siteinput::ReadWorkingFile(siteinput::FeedlotPath(y, j), file)) << y << " " << j;
        }
    }
    siteinput::FeedlotFile shown;
    ASSERT_TRUE(siteinput::ReadWorkingFile(siteinput::FeedlotPath(1, 1), shown));
    EXPECT_EQ(shown.animalType, 1);
    EXPECT_FLOAT_EQ(shown.heads, 50);
    siteinput::FeedlotFile empty;
    ASSERT_TRUE(siteinput::ReadWorkingFile(siteinput::FeedlotPath(3, 2), empty));
    EXPECT_FLOAT_EQ(empty.heads, 0);
}

// Two years, one feedlot: Previous at feedlot 1 saves but stays, Next cannot pass the total, and
// Next year from year 2 stays at 2.
TEST(FeedlotDialog, ArrowsSaveTheFeedlotShownAndStayWithinTheFarm) {
    LivestockDrive drive(2);
    FeedlotDialog d;
    d.BeginModal();
    Type(d, kHeads, "40");
    TypeFractions(d);
    Click(d, kPreviousFeedlot);
    EXPECT_EQ(d.Controls().Get(kCurrentFeedlot).text, "1");
    EXPECT_TRUE(LivestockDrive::Exists("ManureHouse_1_1.txt")) << "saved before staying";
    Click(d, kNextFeedlot);
    EXPECT_EQ(d.Controls().Get(kCurrentFeedlot).text, "1");
    // Year 2 has no file yet, so it shows the first values, with 0 heads.
    Click(d, kNextYear);
    EXPECT_EQ(d.Controls().Get(kCurrentYear).text, "2");
    EXPECT_EQ(d.Controls().Get(kHeads).text, "0") << "year 2 not saved yet: the first values";
    TypeFractions(d);
    // Saves year 2 and stays there, since it is the last year.
    Click(d, kNextYear);
    EXPECT_EQ(d.Controls().Get(kCurrentYear).text, "2");
    Click(d, kPreviousYear);
    EXPECT_EQ(d.Controls().Get(kHeads).text, "40");
}

// The drive starts in English units, as the enabled lb label shows; typed English values are
// written metric and shown in English again.
TEST(FeedlotDialog, EnglishUnitsAreWrittenMetricAndReadBack) {
    LivestockDrive drive(1, "1");
    {
        FeedlotDialog d;
        d.BeginModal();
        EXPECT_FALSE(d.Controls().Get(kFeedKg).enabled);
        EXPECT_TRUE(d.Controls().Get(kFeedLb).enabled);
        Type(d, kFeedRate, "22.05");
        Type(d, kFloorArea, "1000");
        TypeFractions(d);
        Click(d, kIdOk);
    }
    siteinput::FeedlotFile file;
    ASSERT_TRUE(siteinput::ReadWorkingFile(siteinput::FeedlotPath(1, 1), file));
    // 22.05 lb of feed is 10 kg; 1000 square feet is 92.9 square meters.
    EXPECT_NEAR(file.feedRate, 10.0, 0.001);
    EXPECT_NEAR(file.floorArea, 92.9, 0.001);
    FeedlotDialog d;
    d.BeginModal();
    EXPECT_EQ(d.Controls().Get(kFeedRate).text, "22.05");
    // Back to metric: the shown values are converted and the unit written.
    Choose(d, kMetric);
    EXPECT_NEAR(d.feedRate, 10.0, 0.001);
    EXPECT_EQ(LivestockDrive::Inter("UnitSystem"), "0");
}

// With Fans chosen, 2500 is held at 1000 on leaving the edit. Picking a climate file unchecks both
// ventilation radios, and Natural then forgets the file.
TEST(FeedlotDialog, AFanRateAbove1000IsHeldThereAndAnIndoorClimateFileClearsTheVentilation) {
    LivestockDrive drive;
    testing::QueuedFiles files;
    FeedlotDialog d;
    d.BeginModal();
    Choose(d, kVentFans);
    Type(d, kFanRate, "2500");
    d.Notify(kFanRate, platform::ui::Notification::KillFocus);
    EXPECT_EQ(d.Controls().Get(kFanRate).text, "1000");
    files.Answer({"/data/barn-climate.txt"});
    Click(d, kSelectIndoorClimate);
    EXPECT_EQ(d.Controls().CheckedRadioIndex(kVentNatural), -1);
    EXPECT_EQ(d.Controls().Count(kIndoorClimateList), 1);
    EXPECT_EQ(FeedlotFilesRemembered().indoorClimateFile, "/data/barn-climate.txt");
    Choose(d, kVentNatural);
    EXPECT_EQ(FeedlotFilesRemembered().indoorClimateFile, "None");
}

// Each result is the sum over the feeds of the share as typed times the feed rate, or times the
// library row's values.
TEST(FeedCalculator, WeighsEachFeedByItsShareAsTyped) {
    LivestockDrive drive;
    struct Case {
        std::vector<std::pair<int, const char*>> shares;  // library row from 0, percent
        float dryMatter, crudeProtein, phosphorus;
    };
    // Row 0 alone at 20 kg gives 18.06 dry matter, a dry matter fraction of 0.903; 60.5 % and 39.5
    // % are used unrounded.
    const Case cases[] = {
        {{{0, "100"}}, 18.06f, 19.2f, 0.28f},                                    // alfalfa, 20 kg
        {{{0, "60.5"}, {1, "39.5"}}, 0.605f * 20 * 0.903f + 0.395f * 20 * 0.869f,  // not 60 % and 39 %
         0.605f * 19.2f + 0.395f * 6.5f, 0.605f * 0.28f + 0.395f * 0.13f},
    };
    for (const Case& c : cases) {
        FeedCalculatorDialog calc;
        calc.BeginModal();
        Type(calc, FeedCalculatorDialog::kFeedRate, "20");
        for (const auto& [row, percent] : c.shares) Type(calc, FeedCalculatorDialog::PercentId(row), percent);
        Click(calc, FeedCalculatorDialog::kCalculate);
        EXPECT_FALSE(calc.Ended()) << "Calculate is the cancel command, and closes nothing";
        EXPECT_NEAR(calc.dryMatter, c.dryMatter, 1e-4);
        EXPECT_NEAR(calc.crudeProtein, c.crudeProtein, 1e-4);
        EXPECT_NEAR(calc.phosphorus, c.phosphorus, 1e-5);
    }
    // Percents that sum to 99.9 are refused with one message.
    FeedCalculatorDialog calc;
    calc.BeginModal();
    Type(calc, FeedCalculatorDialog::PercentId(112), "99.9");
    Click(calc, FeedCalculatorDialog::kCalculate);
    ASSERT_EQ(drive.Messages().size(), 1u);
    EXPECT_EQ(drive.Messages()[0], "PLease make sure the sum of the percents to be 100");
    EXPECT_EQ(FeedLibrary()[112].name, std::string("Wheat_Wet,_cattle"));
    // Pins the ids of two percent edits.
    EXPECT_EQ(FeedCalculatorDialog::PercentId(17), 1219);
    EXPECT_EQ(FeedCalculatorDialog::PercentId(116), 1414);
}

// OK writes the three values with six decimals, so float rounding shows: 18.06f is written
// 18.059999.
TEST(FeedCalculator, OkWritesTheRationTheFeedlotTakes) {
    LivestockDrive drive;
    FeedlotDialog d;
    d.BeginModal();
    FeedCalculatorDialog calc;
    calc.dryMatter = 18.06f;
    calc.crudeProtein = 19.2f;
    calc.phosphorus = 0.28f;
    calc.BeginModal();
    Click(calc, kIdOk);
    ASSERT_TRUE(calc.Ended());
    EXPECT_EQ(LivestockDrive::Inter("FeedComp"), "18.059999 19.200001 0.280000");
}

}  // namespace
}  // namespace vesk::sheets

/*
 * Drives the fertilization page of a management sheet through its controls and checks the year
 * file it writes, the event list, the fertigation flag file and the messages shown. Each test
 * opens the sheet through the fixture, which seeds the year file and the unit-system file on the
 * test drive and then shows page 2. Clicks go through Notify, as a dialog click would. The cases
 * cover loading each file form, switching options, the switches of the alternative methods,
 * choosing a fertigation file and the limits Accept enforces before it writes anything.
 */
#include "vesk/sheets/fertilization_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "farm_test_support.h"
#include "vesk/sheets/management_sheet.h"

namespace vesk::sheets {
namespace {

using platform::ui::Notification;
using testing::FarmDrive;
using P = FertilizationPage;

// The management sheet of field 2, year 1, opened on its fertilization page
// after the year's file was given `content`.
struct FertilizationTest : ::testing::Test {
    // Both files are written before BeginModal so that the page's activation reads them. The
    // defaults give a year file holding only 0 and unit code 0; unit "1" makes the page show lb
    // N/acre, as the first test shows.
    void Open(const std::string& content = "0", const std::string& unit = "0") {
        // Uses the same three numbers as Path(), so the year file the page opens is the one seeded
        // on the next line.
        FarmDrive::Select(2, 1, 1);
        FarmDrive::Write(Path(), content);
        FarmDrive::Write(siteinput::UnitSystemPath(), unit);
        sheet.BeginModal();
        // Page index 2 is the fertilization page, and selecting it runs the load from the files
        // just written.
        sheet.SelectPage(2);
    }
    static std::string Path() { return FarmDrive::YearFile("CropFert", 2, 1, 1); }
    FertilizationPage& page() { return sheet.Fertilization(); }
    platform::ui::ControlModel& c() { return page().Controls(); }
    void Click(int id) {
        // A radio button a user clicks is checked before its handler runs.
        if (c().Get(id).kind == platform::ui::ControlKind::RadioButton) c().CheckRadio(id);
        // Goes through Notify so that the handler the page registered runs just as it would for a
        // real click.
        page().Notify(id, Notification::Clicked);
    }
    std::string File() const { return FarmDrive::Read(Path()); }
    bool Enabled(int id) { return c().Get(id).enabled; }
    // The page writes 0 here for the manual year of the first test and 1 after loading a
    // fertigation year.
    std::string Flag() const { return FarmDrive::Read(FertigationFlagPath()); }

    FarmDrive drive;
    ManagementSheet sheet;
};

// With unit code 1 the urea box reads lb N/acre but the file holds kg N/ha: an entry of 10 is
// written as 11.2, a factor of 1.12. Injection sets the depth to 15, which is written as the
// eighth value and shown in the last of the 12 list columns.
TEST_F(FertilizationTest, AManualYearIsWrittenInKgPerHaWhateverTheUnitShown) {
    Open("0", "1");
    EXPECT_EQ(c().CheckedRadioIndex(P::kManual), 0);
    EXPECT_TRUE(Enabled(P::kLbLabel));
    EXPECT_FALSE(Enabled(P::kKgLabel));
    EXPECT_FALSE(Enabled(P::kSelectFertigation));
    EXPECT_EQ(Flag(), "0");
    c().SetText(P::kCount, "1");
    c().SetText(P::kMonth, "4");
    c().SetText(P::kDay, "20");
    c().SetText(P::kUrea, "10");
    Click(P::kInjection);
    EXPECT_EQ(c().Get(P::kDepth).text, "15");
    Click(P::kAccept);
    EXPECT_EQ(File(),
              "1\n4 20 1\n0.000000 0.000000 11.200000 0.000000 0.000000 0.000000 0.000000 15.000000\n"
              "1.000000 0.000000 0.000000 0.000000 0.000000\n0\n");
    ASSERT_EQ(c().Count(P::kList), 1);
    EXPECT_EQ(c().Cell(P::kList, 0, 0), "1st fert");
    EXPECT_EQ(c().Cell(P::kList, 0, 6), "   11.200");
    EXPECT_EQ(c().Cell(P::kList, 0, 11), "   15.000");
    EXPECT_EQ(c().ColumnCount(P::kList), 12);

    // Leaving and re-entering the page reloads it from the file just written and converts 11.2
    // back to 10 for display.
    sheet.SelectPage(0);
    sheet.SelectPage(2);
    EXPECT_EQ(c().Get(P::kUrea).text, "10") << "shown again in lb N/acre";
    Click(P::kMetric);
    EXPECT_EQ(c().Get(P::kUrea).text, "11.2");
    EXPECT_TRUE(Enabled(P::kKgLabel));
    // Surface application resets the depth to 0.2.
    Click(P::kSurface);
    EXPECT_EQ(c().Get(P::kDepth).text, "0.2");
}

// A lone -2 or -3 loads the auto or precision option, and a leading 0 with no events loads auto. A
// positive count with events loads manual, and -1 followed by a path loads fertigation, whose path
// goes into the file list while the count box shows -1. Only the manual case enables the amount
// boxes.
TEST_F(FertilizationTest, EachFileFormLoadsItsOption) {
    struct Case {
        const char* content;
        int option;
        const char* count;
        bool manualEntry;
    };
    const Case cases[] = {
        {"-2\n", P::kAutoOption, "0", false},
        {"-3\n", P::kPrecisionOption, "0", false},
        {"0\n1\n", P::kAutoOption, "0", false},
        {"1\n3 1 0\n0 0 0 0 0 0 0 0.2\n1 0 0 0 0\n1\n", P::kManualOption, "1", true},
        {"-1\n/data/fertigation.txt\n", P::kFertigationOption, "-1", false},
    };
    // The sheet is opened once, and each case rewrites the file and reselects the page, so the
    // checks after the loop see what the last (fertigation) case left.
    Open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.content);
        FarmDrive::Write(Path(), k.content);
        sheet.SelectPage(0);
        sheet.SelectPage(2);
        EXPECT_EQ(c().CheckedRadioIndex(P::kManual), k.option);
        EXPECT_EQ(c().Get(P::kCount).text, k.count);
        EXPECT_EQ(Enabled(P::kUrea), k.manualEntry);
        EXPECT_EQ(Enabled(P::kSelectFertigation), k.option == P::kFertigationOption);
    }
    EXPECT_EQ(c().Count(P::kFertigationFiles), 1);
    EXPECT_EQ(c().ItemText(P::kFertigationFiles, 0), "/data/fertigation.txt");
    EXPECT_EQ(Flag(), "1");
    EXPECT_EQ(c().Count(P::kList), 0);
}

// Auto clears the loaded event and disables entry, so Accept writes just -2; precision likewise
// writes -3.
TEST_F(FertilizationTest, OptionsWithoutEventsClearTheEventAndWriteTheirCode) {
    Open("1\n3 1 0\n0 0 5 0 0 0 0 0.2\n1 0 0 0 0\n0\n");
    Click(P::kAuto);
    EXPECT_EQ(c().Get(P::kCount).text, "0");
    EXPECT_EQ(c().Get(P::kUrea).text, "0");
    EXPECT_FALSE(Enabled(P::kUrea));
    EXPECT_EQ(c().Count(P::kList), 0);
    Click(P::kAccept);
    EXPECT_EQ(File(), "-2\n");
    Click(P::kPrecision);
    Click(P::kAccept);
    EXPECT_EQ(File(), "-3\n");
    Click(P::kManual);
    EXPECT_TRUE(Enabled(P::kUrea));

    // Applications entered while fertigation is chosen make a manual year.
    Click(P::kFertigation);
    c().SetText(P::kCount, "1");
    c().SetText(P::kMonth, "6");
    c().SetText(P::kDay, "1");
    // Because a count of 1 was entered while fertigation was checked, Accept writes a manual year
    // and checks the manual radio.
    Click(P::kAccept);
    EXPECT_EQ(c().CheckedRadioIndex(P::kManual), P::kManualOption);
    EXPECT_EQ(File().substr(0, 8), "1\n6 1 0\n");
}

// Accept with fertigation and no file is refused with a message and writes nothing. Of a
// multi-select pick only the first path is taken, and a blank in it is refused at Accept. A file
// inside the drive is written by its drive path with a leading backslash.
TEST_F(FertilizationTest, FertigationNeedsOneFileWhosePathIsOneWord) {
    Open();
    const std::filesystem::path chosen = drive.Path() / "fertigation plan.txt";
    std::ofstream(chosen) << "1\n";
    const std::filesystem::path good = drive.Path() / "fertigation.txt";
    std::ofstream(good) << "1\n";

    // Supplies queued answers to the file dialog and records each request, so files can be picked
    // without a real dialog.
    testing::QueuedFiles files;
    Click(P::kFertigation);
    Click(P::kAccept);
    EXPECT_EQ(drive.Messages().back(), "Please select a fertigation file.");
    EXPECT_EQ(File(), "0") << "nothing written";

    files.Answer({chosen.string(), good.string()});
    Click(P::kSelectFertigation);
    ASSERT_EQ(c().Count(P::kFertigationFiles), 1) << "only the first chosen file is taken";
    EXPECT_TRUE(files.requests.back().multiSelect);
    Click(P::kAccept);
    EXPECT_NE(drive.Messages().back().find("has a blank in its path"), std::string::npos);
    EXPECT_EQ(File(), "0");

    page().Notify(P::kFertigationFiles, Notification::DoubleClick);
    EXPECT_EQ(c().Count(P::kFertigationFiles), 0) << "a double click removes the selected file";
    files.Answer({good.string()});
    Click(P::kSelectFertigation);
    // An empty answer stands for a cancelled dialog.
    files.Answer({});
    Click(P::kSelectFertigation);
    EXPECT_EQ(c().Count(P::kFertigationFiles), 1) << "a cancelled dialog adds nothing";
    Click(P::kAccept);
    EXPECT_EQ(File(), "-1\n\\fertigation.txt\n") << "a file on the drive is kept by its drive path";
}

// The loaded event has all three alternative methods on. Clicking controlled release unchecks it,
// disables its box and resets the days to 1. Clicking the nitrification switch clears the
// efficiency to 0, and a second click enables it again. In the written last line the first three
// values become 1, 0 and 0, and 0.4 and 30 are kept.
TEST_F(FertilizationTest, TheSwitchesOfTheAlternativeMethodsClearWhatTheyTurnOff) {
    Open("1\n3 1 0\n0 0 5 0 0 0 0 0.2\n10 0.5 20 0.4 30\n0\n");
    EXPECT_EQ(c().CheckedRadioIndex(P::kControlledRelease), 0);
    EXPECT_TRUE(Enabled(P::kReleaseDays));
    EXPECT_TRUE(Enabled(P::kNitrificationEfficiencyLabel));
    EXPECT_TRUE(Enabled(P::kUreaseDuration));
    EXPECT_EQ(c().Get(P::kReleaseDays).text, "10");

    Click(P::kControlledRelease);
    EXPECT_EQ(c().Get(P::kReleaseDays).text, "1");
    EXPECT_EQ(c().CheckedRadioIndex(P::kControlledRelease), -1);
    EXPECT_FALSE(Enabled(P::kReleaseDays));
    Click(P::kNitrificationInhibitor);
    EXPECT_EQ(c().Get(P::kNitrificationEfficiency).text, "0");
    EXPECT_FALSE(Enabled(P::kNitrificationDuration));
    Click(P::kNitrificationInhibitor);
    EXPECT_TRUE(Enabled(P::kNitrificationDuration)) << "a second click turns it on again";
    Click(P::kAccept);
    EXPECT_EQ(File(), "1\n3 1 0\n0.000000 0.000000 5.000000 0.000000 0.000000 0.000000 0.000000 0.200000\n"
                      "1.000000 0.000000 0.000000 0.400000 30.000000\n0\n");
}

// Counts above 290 or below 0 are refused the same way by Accept and Next. Focus returns to the
// count box and the file keeps its 0.
TEST_F(FertilizationTest, AManualCountMustFitTheSlots) {
    Open();
    for (const char* count : {"291", "-1"}) {
        c().SetText(P::kCount, count);
        Click(P::kAccept);
        EXPECT_EQ(drive.Messages().back(), "Please enter an integer between 0 and 290.");
        EXPECT_EQ(c().Focus(), P::kCount);
        EXPECT_EQ(File(), "0");
    }
    c().SetText(P::kCount, "300");
    Click(P::kNext);
    EXPECT_EQ(drive.Messages().back(), "Please enter an integer between 0 and 290.");
}

// Each case passes the count box but is refused at Accept with the engine's own wording, which
// names the event and the field. Thirty events fit the box's limit of 290 but exceed the 29 the
// model holds.
TEST_F(FertilizationTest, AcceptRefusesWhatTheEngineInputWriterWouldRefuse) {
    struct Case {
        const char* what;
        const char* count;
        const char* month;
        const char* day;
        const char* urea;
        const char* message;
    };
    const Case cases[] = {
        {"a negative amount", "1", "4", "20", "-150", "fertilization 1: the urea (kg N/ha) -150 is outside 0 to 5000"},
        {"30 February", "1", "2", "30", "10", "fertilization 1: the date: month 2 has no day 30"},
        {"a day of 0", "1", "4", "0", "10", "fertilization 1: the date: the day 0 is outside 1 to 31"},
        {"more events than the engine holds", "30", "4", "20", "10",
         "30 fertilization events; the model holds at most 29 a year"},
    };
    Open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c().SetText(P::kCount, k.count);
        c().SetText(P::kMonth, k.month);
        c().SetText(P::kDay, k.day);
        c().SetText(P::kUrea, k.urea);
        Click(P::kAccept);
        EXPECT_EQ(drive.Messages().back(), k.message);
        EXPECT_EQ(File(), "0") << "nothing written";
    }
}

}  // namespace
}  // namespace vesk::sheets

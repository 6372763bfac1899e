/*
 * Tests the result review dialog against a site file and a year-1 summary written into a test
 * drive. What was drawn is checked through the text operations that a RecordingBackingStore
 * records. The site file here gives a two-year list and the summary text is an example. The last
 * test instead runs the engine on an example site and checks that each chart prints the values of
 * the summary that run writes. A missing site file must end the program, which ThrowingExitHandler
 * turns into an exception.
 */
#include "vesk/shell/runs/wizard_result.h"

#include <gtest/gtest.h>

#include <sstream>

#include "test_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/recording_canvas.h"
#include "vesk/shell/example_drive.h"

namespace {

using vesk::platform::CanvasOpKind;
using vesk::platform::ui::Notification;
using vesk::platform::ui::RecordingBackingStore;
using vesk::shell::ResultWizardDialog;
using vesk::shell::testing::ExampleSummaryText;
using vesk::shell::testing::TestDrive;
using vesk::shell::testing::WriteSystemFile;

// Collects every string drawn with TextOut into the chart area, in drawing order. The dynamic_cast
// throws std::bad_cast unless the chart area is a RecordingBackingStore.
std::vector<std::string> Texts(ResultWizardDialog& review) {
    auto& store = dynamic_cast<RecordingBackingStore&>(review.ChartArea());
    std::vector<std::string> texts;
    for (const auto& op : store.Recording().OpsOfKind(CanvasOpKind::TextOut)) texts.push_back(op.strings.at(0));
    return texts;
}

// True only when a drawn string equals text in full, padding included.
bool Shows(ResultWizardDialog& review, const std::string& text) {
    const auto texts = Texts(review);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

class Review : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSystemFile("\\ManureVESK\\Result\\Inputs\\Site", "seattle corn\n2  1  47.61  0  120\n1  0\n");
        WriteSystemFile("\\ManureVESK\\Result\\Inter\\Summary-1", ExampleSummaryText());
    }
    TestDrive drive;
};

TEST_F(Review, OpensOnYearOneAndChartsTheFilesValuesFromTheStart) {
    ResultWizardDialog review;
    review.BeginModal();
    EXPECT_EQ(review.Controls().Get(ResultWizardDialog::kYearList).items, (std::vector<std::string>{"Year 1", "Year 2"}));
    EXPECT_EQ(review.Controls().Selection(ResultWizardDialog::kYearList), 0);
    // Opening draws no chart text.
    EXPECT_TRUE(Texts(review).empty()) << "nothing is drawn at opening";
    // The N runoff of the file, also before any year was chosen.
    review.Notify(ResultWizardDialog::kNitrogen, Notification::Clicked);
    // Values are printed right-aligned in eight columns, so the leading spaces are part of the
    // match.
    EXPECT_TRUE(Shows(review, "     2.7"));
    EXPECT_TRUE(Shows(review, "   -72.4"));
    EXPECT_TRUE(drive.Messages().empty());
}

TEST_F(Review, ChoosingAYearShowsWhereResultsAreAndReadsItsSummary) {
    ResultWizardDialog review;
    review.BeginModal();
    // Index 1 of the list is year 2.
    review.Controls().SetSelection(ResultWizardDialog::kYearList, 1);
    review.Notify(ResultWizardDialog::kYearList, Notification::SelChange);
    EXPECT_TRUE(Shows(review, "The detailed annual and daily results are recorded at"));
    EXPECT_TRUE(Shows(review, "\\ManureVESK\\Result\\Record\\Site\\."));
    EXPECT_EQ(review.SelectedYear(), 2);
    // Year 2 has no summary: its message, and no chart of year 1's values
    // under year 2's title.
    EXPECT_EQ(drive.Messages(), (std::vector<std::string>{"Can not open file \\ManureVESK\\Result\\Inter\\Summary-2"}));
    EXPECT_FALSE(review.HasSummary());
    // The chart area's text count before a chart is pressed while no summary is held.
    const std::size_t drawn = Texts(review).size();
    review.Notify(ResultWizardDialog::kCarbon, Notification::Clicked);
    // No new text is drawn; the only effect is the repeated failure message counted below.
    EXPECT_EQ(Texts(review).size(), drawn);
    EXPECT_EQ(drive.Messages().size(), 2u);

    // Back to year 1: read again and charted.
    review.Controls().SetSelection(ResultWizardDialog::kYearList, 0);
    // Returning to year 1 reads Summary-1 again, which makes charts possible.
    review.Notify(ResultWizardDialog::kYearList, Notification::SelChange);
    review.Notify(ResultWizardDialog::kWater, Notification::Clicked);
    EXPECT_TRUE(Shows(review, "Water balance (mm): Site: seattle-corn   Year 1"));
}

TEST_F(Review, AYearCountThatCannotBeReadLeavesTheListEmpty) {
    // The second line starts with no number, so the year count cannot be read.
    WriteSystemFile("\\ManureVESK\\Result\\Inputs\\Site", "seattle\nmany years\n");
    ResultWizardDialog review;
    review.BeginModal();
    EXPECT_EQ(review.Controls().Count(ResultWizardDialog::kYearList), 0);
    EXPECT_TRUE(review.HasSummary()) << "year 1's summary is read all the same";
}

TEST(ReviewWithoutSite, AMissingSiteFileEndsTheProgramAsAFailure) {
    TestDrive drive;
    // Turns the fatal exit into a thrown ExitRequested that carries the exit status.
    vesk::platform::ScopedExitHandler exits(&vesk::platform::ThrowingExitHandler);
    ResultWizardDialog review;
    try {
        review.BeginModal();
        FAIL() << "the review opened without a site file";
    } catch (const vesk::platform::ExitRequested& exit) {
        // A failure status, not zero.
        EXPECT_NE(exit.status, 0);
    }
    EXPECT_EQ(drive.Messages(), (std::vector<std::string>{"Cannot open \\ManureVESK\\Result\\Inputs\\Site"}));
}

}  // namespace

namespace {

// The first word of item line `item` (from 1) of a summary file, the lines
// that are not blank counted.
std::string ItemWord(const std::string& text, int item) {
    // Lines holding only spaces, tabs or carriage returns are skipped. The word is the text up to
    // the first tab, or the whole line when it has none. For "a\tx\n\n7.5\ty\n", item 2 gives
    // "7.5".
    std::istringstream lines(text);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        if (++n == item) return line.substr(0, line.find('\t'));
    }
    return {};
}

// Formats a value with the chart's own printf format; a float passed through varargs becomes a
// double, and the cast makes that explicit.
std::string Formatted(const char* format, float value) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

class ReviewOfARun : public vesk::shell::testing::RunsShell {};

TEST_F(ReviewOfARun, EveryChartOfYearOneShowsTheValuesOfTheEnginesSummary) {
    // Lays out the example site and runs it once, so Summary-1 is what the engine wrote.
    ASSERT_TRUE(vesk::shell::LayExample(VESK_SOURCE_DIR "/data/examples", "seattle-corn", "test"));
    ASSERT_TRUE(view.RunSiteSimulation(0, 1, 0, ""));
    const std::string summary = TestDrive::Read("\\ManureVESK\\Result\\Inter\\Summary-1");
    ASSERT_FALSE(summary.empty());
    // The review keeps the values as 32-bit floats, as the file's readers do.
    const auto value = [&summary](int item) { return std::stof(ItemWord(summary, item)); };

    ResultWizardDialog review;
    review.BeginModal();
    ASSERT_TRUE(review.HasSummary());
    review.Notify(ResultWizardDialog::kCarbon, Notification::Clicked);
    for (int item : {32, 33, 34, 35, 36, 37, 38, 39})
        EXPECT_TRUE(Shows(review, Formatted("%8.1f", value(item)))) << item;
    review.Notify(ResultWizardDialog::kNitrogen, Notification::Clicked);
    for (int item : {13, 14, 15, 16, 17, 18, 19, 26, 27, 28, 29, 30, 31}) {
        EXPECT_TRUE(Shows(review, Formatted("%8.1f", value(item)))) << item;
    }
    // Some drawn values are sums of three items, added as floats before formatting so that the
    // rounding matches.
    EXPECT_TRUE(Shows(review, Formatted("%8.1f", value(23) + value(24) + value(25))));
    review.Notify(ResultWizardDialog::kWater, Notification::Clicked);
    for (int item : {40, 41, 45, 46, 47, 48, 49}) EXPECT_TRUE(Shows(review, Formatted("%8.0f", value(item)))) << item;
    EXPECT_TRUE(Shows(review, Formatted("%8.0f", value(42) + value(43) + value(44))));
    review.Notify(ResultWizardDialog::kCrop, Notification::Clicked);
    for (int item : {53, 56, 59, 62, 65, 68, 71, 74, 77, 80, 83, 42}) {
        EXPECT_TRUE(Shows(review, Formatted("%8.0f", value(item)))) << item;
    }
    // The crop line takes its name from item 8 of the summary.
    EXPECT_TRUE(Shows(review, "Crop 1: " + ItemWord(summary, 8) + "    5/8 - 10/3"));
    review.Notify(ResultWizardDialog::kGreenhouseGas, Notification::Clicked);
    // The greenhouse gas chart shows item 39 with its sign reversed.
    EXPECT_TRUE(Shows(review, Formatted("%5.0f", -value(39))));
    EXPECT_TRUE(Shows(review, Formatted("%5.1f", value(29))));
    EXPECT_TRUE(Shows(review, Formatted("%5.0f", value(37))));
    EXPECT_TRUE(Shows(review, "Greenhouse Gases: Site: " + ItemWord(summary, 2) + "  Year: 1"));
}

}  // namespace

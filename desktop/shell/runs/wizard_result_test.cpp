#include "vesk/shell/runs/wizard_result.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/recording_canvas.h"

namespace {

using vesk::platform::CanvasOpKind;
using vesk::platform::ui::Notification;
using vesk::platform::ui::RecordingBackingStore;
using vesk::shell::CWizardResult;
using vesk::shell::testing::ExampleSummaryText;
using vesk::shell::testing::TestDrive;
using vesk::shell::testing::WriteSystemFile;

std::vector<std::string> Texts(CWizardResult& review) {
    auto& store = dynamic_cast<RecordingBackingStore&>(review.ChartArea());
    std::vector<std::string> texts;
    for (const auto& op : store.Recording().OpsOfKind(CanvasOpKind::TextOut)) texts.push_back(op.strings.at(0));
    return texts;
}

bool Shows(CWizardResult& review, const std::string& text) {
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
    CWizardResult review;
    review.BeginModal();
    EXPECT_EQ(review.Controls().Get(CWizardResult::kYearList).items, (std::vector<std::string>{"Year 1", "Year 2"}));
    EXPECT_EQ(review.Controls().Selection(CWizardResult::kYearList), 0);
    EXPECT_TRUE(Texts(review).empty()) << "nothing is drawn at opening";
    // The N runoff of the file, also before any year was chosen.
    review.Notify(CWizardResult::kNitrogen, Notification::Clicked);
    EXPECT_TRUE(Shows(review, "     2.7"));
    EXPECT_TRUE(Shows(review, "   -72.4"));
    EXPECT_TRUE(drive.Messages().empty());
}

TEST_F(Review, ChoosingAYearShowsWhereResultsAreAndReadsItsSummary) {
    CWizardResult review;
    review.BeginModal();
    review.Controls().SetSelection(CWizardResult::kYearList, 1);
    review.Notify(CWizardResult::kYearList, Notification::SelChange);
    EXPECT_TRUE(Shows(review, "The detailed annual and daily results are recorded at"));
    EXPECT_TRUE(Shows(review, "\\ManureVESK\\Result\\Record\\Site\\."));
    EXPECT_EQ(review.SelectedYear(), 2);
    // Year 2 has no summary: its message, and no chart of year 1's values
    // under year 2's title.
    EXPECT_EQ(drive.Messages(), (std::vector<std::string>{"Can not open file \\ManureVESK\\Result\\Inter\\Summary-2"}));
    EXPECT_FALSE(review.HasSummary());
    const std::size_t drawn = Texts(review).size();
    review.Notify(CWizardResult::kCarbon, Notification::Clicked);
    EXPECT_EQ(Texts(review).size(), drawn);
    EXPECT_EQ(drive.Messages().size(), 2u);

    // Back to year 1: read again and charted.
    review.Controls().SetSelection(CWizardResult::kYearList, 0);
    review.Notify(CWizardResult::kYearList, Notification::SelChange);
    review.Notify(CWizardResult::kWater, Notification::Clicked);
    EXPECT_TRUE(Shows(review, "Water balance (mm): Site: seattle-corn   Year 1"));
}

TEST_F(Review, AYearCountThatCannotBeReadLeavesTheListEmpty) {
    WriteSystemFile("\\ManureVESK\\Result\\Inputs\\Site", "seattle\nmany years\n");
    CWizardResult review;
    review.BeginModal();
    EXPECT_EQ(review.Controls().Count(CWizardResult::kYearList), 0);
    EXPECT_TRUE(review.HasSummary()) << "year 1's summary is read all the same";
}

TEST(ReviewWithoutSite, AMissingSiteFileEndsTheProgramAsAFailure) {
    TestDrive drive;
    vesk::platform::ScopedExitHandler exits(&vesk::platform::ThrowingExitHandler);
    CWizardResult review;
    try {
        review.BeginModal();
        FAIL() << "the review opened without a site file";
    } catch (const vesk::platform::ExitRequested& exit) {
        EXPECT_NE(exit.status, 0);
    }
    EXPECT_EQ(drive.Messages(), (std::vector<std::string>{"Cannot open \\ManureVESK\\Result\\Inputs\\Site"}));
}

}  // namespace

/*
 * Runs the dialog that reviews a site run year by year: a year list, five chart buttons and a
 * canvas that shows an off-screen backing store each chart draws into. Opening lists the years
 * from the site file and reads year 1's summary. Choosing a year draws a welcome page and reads
 * that year's summary. A chart button draws from the summary held, or repeats the last read
 * failure when there is none.
 */
#include "vesk/shell/runs/wizard_result.h"

#include <algorithm>

#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/shell/runs/result_charts.h"
#include "vesk/shell/site_run.h"
#include "vesk/siteinput/site_file_contents.h"

namespace vesk::shell {

namespace {

// The face of the dialog around the charts, before the first is drawn.
constexpr platform::ColorRef kDialogFace = platform::MakeRgb(240, 240, 240);

// Fits the crop chart, which takes no year, to the Chart signature that the other buttons share.
void DrawCrop(platform::Canvas& dc, const AnnualSummary& s, int) { DrawCropChart(dc, s); }

}  // namespace

ResultWizardDialog::ResultWizardDialog()
    : Dialog(kTemplateId, ""), store_(platform::ui::MakeBackingStore(kChartAreaWidth, kChartAreaHeight, kDialogFace)) {
    auto& c = Controls();
    c.AddComboBox(kYearList, "Select a year");
    c.AddButton(kCarbon, "Carbon");
    c.AddButton(kNitrogen, "Nitrogen");
    c.AddButton(kCrop, "Crop");
    c.AddButton(kWater, "Water");
    c.AddButton(kGreenhouseGas, "Greenhouse gas");
    c.AddCanvas(kChartArea, *store_);
    platform::ui::AddOkCancel(c);

    OnClicked(kCarbon, [this]() { ShowChart(&DrawCarbonChart); });
    OnClicked(kNitrogen, [this]() { ShowChart(&DrawNitrogenChart); });
    OnClicked(kCrop, [this]() { ShowChart(&DrawCrop); });
    OnClicked(kWater, [this]() { ShowChart(&DrawWaterChart); });
    OnClicked(kGreenhouseGas, [this]() { ShowChart(&DrawGreenhouseGasChart); });
    On(kYearList, platform::ui::Notification::SelChange, [this]() { OnSelectYear(); });
}

bool ResultWizardDialog::OnInitDialog() {
    const bool result = Dialog::OnInitDialog();
    const std::optional<int> years = ReadSiteYearCount(kSitePath);
    // A missing site file ends the program instead of opening an empty review.
    if (!years) platform::FatalExit(std::string("Cannot open ") + kSitePath);
    // A count that cannot be read leaves the list empty; a count beyond what
    // a site can hold is not a list anybody could use.
    const int count = std::clamp(*years, 0, siteinput::kMaxSiteYears);
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(count));
    for (int year = 1; year <= count; ++year) items.push_back("Year " + std::to_string(year));
    Controls().SetItems(kYearList, std::move(items));

    // Year 1 is read even when the list is empty, so the charts work from the start without a
    // selection.
    ReadSummary(1);
    selectedYear_ = 1;
    Controls().SetSelection(kYearList, count > 0 ? 0 : -1);
    return result;
}

bool ResultWizardDialog::ReadSummary(int year) {
    summaryPath_ = SummaryPath(year);
    const SummaryOutcome outcome = shell::ReadSummary(year, summary_);
    haveSummary_ = outcome.ok;
    if (!outcome.ok) {
        // A failed read clears the values so that no chart can show another year's figures, and
        // keeps the message to repeat on each chart press.
        summary_ = AnnualSummary{};
        summaryFailure_ = outcome.message;
        platform::MessageBox(outcome.message);
    }
    return outcome.ok;
}

void ResultWizardDialog::OnSelectYear() {
    platform::Canvas& dc = store_->NewDeviceContext();
    // The welcome page replaces the previous chart before the new year is read, so a failed read
    // leaves no old chart in view.
    DrawReviewWelcome(dc);
    store_->Invalidate();
    // List index 0 is year 1.
    selectedYear_ = Controls().Selection(kYearList) + 1;
    ReadSummary(selectedYear_);
}

void ResultWizardDialog::ShowChart(Chart chart) {
    if (!haveSummary_) {
        platform::MessageBox(summaryFailure_);
        return;
    }
    platform::Canvas& dc = store_->NewDeviceContext();
    chart(dc, summary_, selectedYear_);
    store_->Invalidate();
}

}  // namespace vesk::shell

#pragma once

// The annual result review (Site > Result): one simulated year at a time,
// read from the engine's yearly summary and drawn as one of five charts on
// a drawing area the dialog owns, so a chart stays through repaints.

#include <memory>
#include <string>

#include "vesk/platform/ui/canvas_window.h"
#include "vesk/platform/ui/dialog.h"
#include "vesk/shell/runs/annual_summary.h"

namespace vesk::shell {

class ResultWizardDialog : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 201;
    static constexpr int kCarbon = 1002;
    static constexpr int kNitrogen = 1233;
    static constexpr int kCrop = 1003;
    static constexpr int kWater = 1234;
    static constexpr int kGreenhouseGas = 1235;
    static constexpr int kYearList = 1237;
    // The dialog's client area the charts are drawn on.
    static constexpr int kChartArea = 1238;

    static constexpr const char* kSitePath = "\\ManureVESK\\Result\\Inputs\\Site";

    ResultWizardDialog();

    // Reads the summary of `year` into the dialog. A file that cannot be
    // read shows its message and leaves the dialog without a summary, so the
    // charts show nothing rather than another year's values: false.
    bool ReadSummary(int year);

    bool HasSummary() const { return haveSummary_; }
    const AnnualSummary& Summary() const { return summary_; }
    int SelectedYear() const { return selectedYear_; }
    const std::string& SummaryPathShown() const { return summaryPath_; }
    platform::ui::BackingStore& ChartArea() { return *store_; }

protected:
    // Fills the year list from the year count of Inputs\Site (a missing file
    // ends the program with "Cannot open <path>"), reads year 1's summary
    // and selects year 1. Nothing is drawn.
    bool OnInitDialog() override;

private:
    void OnSelectYear();
    using Chart = void (*)(platform::Canvas&, const AnnualSummary&, int year);
    void ShowChart(Chart chart);

    std::unique_ptr<platform::ui::BackingStore> store_;
    AnnualSummary summary_;
    bool haveSummary_ = false;
    std::string summaryPath_;
    std::string summaryFailure_;
    int selectedYear_ = 1;
};

}  // namespace vesk::shell

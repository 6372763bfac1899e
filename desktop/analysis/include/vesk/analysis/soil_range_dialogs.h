#pragma once

// The two dialogs that turn soil ranges into the eight levels of each soil
// parameter and write them, with a sample size, to Inter\MonteCarlo.txt:
// the grid-cell one (ranges of the selected cell) and the county tools'
// wizard (ranges of SoilRanges.txt), whose closing button chooses the
// method of the sample preparation.

#include <memory>
#include <string>

#include "vesk/analysis/monte_carlo_samples.h"
#include "vesk/platform/drive_lock.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::analysis {

class SoilRangeDialog : public platform::ui::Dialog {
public:
    static constexpr int kSOC = 1128;
    static constexpr int kClay = 1129;
    static constexpr int kDensity = 1130;
    static constexpr int kPH = 1131;
    static constexpr int kSampleSize = 1132;

    std::string socText, clayText, densityText, phText;
    int sampleSize = 0;
    SoilLevelTable table;

protected:
    SoilRangeDialog(int templateId, std::string caption);
    void AddSoilFields();
    // Levels and texts from the four ranges (max, min) in the order SOC,
    // clay, pH, bulk density.
    void FillLevels(const std::array<float, 8>& ranges);
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    // Takes the drive's hold before the levels are written, for as long as
    // the dialog lives (and the command that goes on to the samples keeps
    // it); false, with the dialog left as it is, while another run holds
    // the drive.
    bool HoldDriveForLevels();
    // Writes MonteCarlo.txt; a file that cannot be written ends the process
    // with `failurePrefix` + path + ".".
    void WriteLevels(const std::string& failurePrefix);

private:
    std::shared_ptr<platform::DriveRunLock> drive_;
};

// Dialog 162 "Monte Carlo Uncertainty Analysis".
class MonteCarloDialog : public SoilRangeDialog {
public:
    static constexpr int kTemplateId = 162;
    static constexpr int kData = 3;
    MonteCarloDialog();

protected:
    void OnData();
    void OnOK() override;
};

// Dialog 177 "Uncertainty analysis": OK chooses the Monte Carlo method,
// Cancel the most sensitive factor.
class UncertaintyWizard : public SoilRangeDialog {
public:
    static constexpr int kTemplateId = 177;
    static constexpr int kAccept = 3;
    static constexpr int kData = 5;
    static constexpr int kRegion = 1137;
    static constexpr int kSiteId = 1138;
    static constexpr int kCrop = 1139;
    static constexpr int kYear = 1096;
    UncertaintyWizard();

    std::string region, siteId, crop;
    int year = 0;

protected:
    void OnData();
    void OnAccept();
    void OnOK() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
};

std::string SelectedCountyPath();
std::string SoilRangesPath();
std::string SocFactorPath();

}  // namespace vesk::analysis

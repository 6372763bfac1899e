#pragma once

// The drought and yield prediction: its target dialog (272), which writes
// Inter\YieldPrediction, and the predicted-yield chart (274), which draws
// the daily crop carbon of the dry, mid and wet scenarios that the engine's
// yield-prediction run left in Record\Site, with the predicted yields.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "vesk/platform/canvas.h"
#include "vesk/platform/ui/canvas_window.h"
#include "vesk/platform/ui/dialog.h"

namespace vesk::analysis {

inline constexpr const char* kYieldPredictionPath = "\\ManureVESK\\Result\\Inter\\YieldPrediction";
inline constexpr const char* kGridListName = "China_GridList.txt";
inline constexpr const char* kCropAreaName = "China_CropArea.txt";
inline constexpr int kMaxPredictionCrops = 159;
inline constexpr std::size_t kMaxPredictionCropName = 49;
inline constexpr std::size_t kMaxPredictionCropCode = 29;
inline constexpr int kMaxGridListAreas = 100000;

// A target area of the grid list: "%d %s %s".
struct TargetArea {
    int id = 0;
    std::string name;
    std::string second;
};
struct PredictionCrop {
    std::string name;
    std::string code;
};

// "Target Selection".
class CVeskYieldPredict : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 272;
    static constexpr int kTargetArea = 1554;
    static constexpr int kCrop = 1006;
    static constexpr int kTargetYear = 1540;
    static constexpr int kPresentMonth = 1542;
    static constexpr int kPresentDay = 1541;
    static constexpr int kHiddenIndex = 1005;
    static constexpr int kCountyBased = 1553;
    static constexpr int kClassBased = 1065;

    CVeskYieldPredict();

    int targetYear = 2004;
    int presentMonth = 0;
    int presentDay = 0;
    int hiddenIndex = -1;
    int basis = -1;
    std::vector<PredictionCrop> crops;

    // Reads the grid list and the crop file of the region's folder into the
    // two lists; a missing or damaged file leaves its list as it was.
    void FillTargetLists();

protected:
    bool OnInitDialog() override;
    void DoDataExchange(platform::ui::DataExchange& dx) override;
    void OnOK() override;

private:
    std::string RegionFolder() const;
};

// The daily crop carbon of one scenario, by day of year (1 to 365).
struct DroughtSeries {
    std::array<float, 366> leafC{}, stemC{}, rootC{}, grainC{};
    float maxGrainC = 0;
};
// What the chart shows.
struct DroughtChartData {
    int areaId = 0;
    int cropNumber = 0;
    int targetYear = 0;
    int presentDay = 0;
    std::string areaName;
    int presentMonth = 0;
    int presentDayOfMonth = 0;
    std::string cropName;  // the chart's name of the crop
    DroughtSeries dry, wet, mid;
};

// The crop names of the chart, by crop number.
extern const std::array<const char*, 5> DroughtCropNames;

// Reads the yield prediction file and the three daily crop files; a missing
// file ends the program after "Cannot open %s". Day lines numbered outside
// 1 to 365 are passed over, with one message naming the file.
DroughtChartData ReadDroughtChartData();
// What the target dialog needs before it can open (the regional input's
// TargetYr and PassName): the message naming the first missing file and
// what to do, or empty when both are there.
std::string YieldPredictionMissingInput();
// What the chart needs before a prediction has run: the message naming the
// first missing file and what to run, or empty when every file is there.
std::string DroughtChartMissingInput();
// Draws the chart on a dialog's client area.
void DrawDroughtChart(platform::Canvas& dc, const DroughtChartData& data);

// "Predicted yields": OK draws the chart, Cancel closes.
class CDrawDrought : public platform::ui::Dialog {
public:
    static constexpr int kTemplateId = 274;
    static constexpr int kChartArea = 2740;
    static constexpr int kChartWidth = 1100;
    static constexpr int kChartHeight = 600;

    CDrawDrought();
    platform::ui::BackingStore& ChartArea() { return *store_; }

protected:
    void OnOK() override;

private:
    std::unique_ptr<platform::ui::BackingStore> store_;
};

}  // namespace vesk::analysis

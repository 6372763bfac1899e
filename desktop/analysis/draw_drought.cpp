/*
 * Reads a drought prediction and draws it as a yearly biomass chart. ReadDroughtChartData takes
 * the area, crop and date from the yield prediction file, then reads the dry, wet and mid
 * scenarios' daily crop files into per-day series. DrawDroughtChart plots the shoot and grain
 * curves of each scenario, a marker at the present day and the predicted yields on any canvas.
 * CDrawDrought's OK first checks that every input file exists, then reads, draws into its backing
 * store and invalidates it, so a missing file gives a message while the dialog stays open.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "vesk/analysis/yield_prediction.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/token_reader.h"

namespace vesk::analysis {

namespace {

using platform::MakeRgb;
using siteinput::FormatText;

// The colour the chart's backing store starts filled with.
constexpr platform::ColorRef kDialogFace = MakeRgb(240, 240, 240);
// A daily crop file is a year of short lines; anything far beyond is not one.
constexpr std::uintmax_t kMaxDailyFileBytes = 16u << 20;

// Skips the four header lines and then reads at most 365 lines. Each line must give 12
// comma-separated numbers: the day in column 0, and leaf, stem, root and grain carbon in columns 8
// to 11. The day indexes the 366-slot arrays, so slot 0 is never written. maxGrainC keeps the
// largest grain value seen.
void ReadScenario(const char* kind, DroughtSeries& series) {
    const std::string path = FormatText("%s\\Record\\Site\\Day_FieldCrop_2_%s.csv", "\\ManureVESK\\Result", kind);
    if (!platform::FileExists(path)) siteinput::FileErrorExitStr(0, path);
    const std::filesystem::path host = platform::ResolvePath(path);
    std::error_code error;
    // With an error code, file_size returns the largest uintmax_t when it fails, so a file that
    // cannot be sized also ends in this message.
    if (std::filesystem::file_size(host, error) > kMaxDailyFileBytes) {
        platform::FatalExit(FormatText("%s is larger than a daily crop file can be (16 MB).", path.c_str()));
    }
    std::ifstream in(host, std::ios::binary);
    std::string line;
    for (int k = 0; k < 4 && std::getline(in, line); ++k) {
    }
    bool outside = false;
    for (int k = 0; k < 365 && std::getline(in, line); ++k) {
        std::stringstream cells(line);
        std::string cell;
        float values[12] = {};
        int n = 0;
        while (n < 12 && std::getline(cells, cell, ',')) values[n++] = std::strtof(cell.c_str(), nullptr);
        if (n < 12) continue;
        const int day = static_cast<int>(values[0]);
        // The series hold days 1 to 365; a line of another day has no place.
        if (day < 1 || day > 365) {
            outside = true;
            continue;
        }
        series.leafC[static_cast<std::size_t>(day)] = values[8];
        series.stemC[static_cast<std::size_t>(day)] = values[9];
        series.rootC[static_cast<std::size_t>(day)] = values[10];
        series.grainC[static_cast<std::size_t>(day)] = values[11];
        if (values[11] > series.maxGrainC) series.maxGrainC = values[11];
    }
    if (outside) {
        platform::MessageBox(FormatText("%s: lines of days outside 1 to 365 were passed over.", path.c_str()));
    }
}

void TextAt(platform::Canvas& dc, int x, int y, const std::string& text) { dc.TextOut(x, y, text); }

// Plots a per day, plus b where b is given, with a 3-wide pen. Day d sits at x = 4(d - 1) + 50, so
// day 1 is at 50 and day 365 at 1506. The y position is 700 - 0.1v, so v = 5000 sits at 200.
void Curve(platform::Canvas& dc, platform::ColorRef color, const std::array<float, 366>* a,
           const std::array<float, 366>* b) {
    dc.SelectPen({platform::kPsSolid, 3, color});
    dc.MoveTo(54, 700);
    for (int d = 1; d <= 365; ++d) {
        const float v = (*a)[static_cast<std::size_t>(d)] + (b ? (*b)[static_cast<std::size_t>(d)] : 0.0f);
        dc.LineTo(4 * (d - 1) + 50, 700 - static_cast<int>(0.1f * v));
    }
}

}  // namespace

// Slot 0 is empty, so crop number 0 gets an empty name.
const std::array<const char*, 5> DroughtCropNames = {"", "Corn", "Wheat", "Rice", "Soybean"};

// Reads the tokens in a fixed order, and any format error ends the program with the file's path
// and detail. Crop numbers 0 to 4 take their name from the table whatever word follows. Any other
// number takes the file's optional word, or empty when there is none; crop 2 is always "Wheat",
// while crop 6 is named as the file names it.
DroughtChartData ReadDroughtChartData() {
    DroughtChartData data;
    std::optional<siteinput::TokenReader> in = siteinput::TokenReader::Open(kYieldPredictionPath);
    if (!in) siteinput::FileErrorExitStr(0, kYieldPredictionPath);
    try {
        data.areaId = in->Int("the area ID");
        data.cropNumber = in->Int("the crop number");
        data.targetYear = in->Int("the target year");
        data.presentDay = in->Int("the present day of year");
        data.areaName = in->Word("the area name", 149);
        data.presentMonth = in->Int("the present month");
        data.presentDayOfMonth = in->Int("the present day");
        const std::optional<std::string> cropName = in->TryWord();
        // The table has five names; a crop further down the region's list
        // is named as the prediction file names it.
        if (data.cropNumber >= 0 && data.cropNumber < static_cast<int>(DroughtCropNames.size())) {
            data.cropName = DroughtCropNames[static_cast<std::size_t>(data.cropNumber)];
        } else {
            data.cropName = cropName.value_or("");
        }
    } catch (const siteinput::FileFormatError& error) {
        platform::FatalExit(FormatText("%s: %s", error.path().c_str(), error.detail().c_str()));
    }
    ReadScenario("dry", data.dry);
    ReadScenario("wet", data.wet);
    ReadScenario("mid", data.mid);
    return data;
}

// The window of 1900 by 3700 is mapped onto a viewport of 950 by 2450, so logical x is halved and
// y is scaled by about 0.66. The grid is 15 lines from y 140 to 700. Their labels are 2.5 × (5600
// - 400i), from 14000 at the top to 0 at i = 14.
void DrawDroughtChart(platform::Canvas& dc, const DroughtChartData& data) {
    dc.SetMapMode(platform::kMmAnisotropic);
    dc.SetWindowExt(1900, 3700);
    dc.SetViewportOrg(5, 10);
    dc.SetViewportExt(950, 2450);
    dc.SetBkMode(platform::kTransparent);
    dc.FillSolidRect(20, 10, 1600, 850, MakeRgb(200, 200, 200));

    dc.SelectPen({platform::kPsSolid, 1, MakeRgb(250, 250, 250)});
    dc.SetTextColor(MakeRgb(0, 0, 0));
    dc.SetTextAlign(platform::kTaRight);
    for (int i = 0; i <= 14; ++i) {
        dc.MoveTo(50, 140 + 40 * i);
        dc.LineTo(1450, 140 + 40 * i);
        TextAt(dc, 120, 115 + 40 * i, FormatText("%d", static_cast<int>(2.5 * (5600 - 400 * i))));
    }
    TextAt(dc, 250, 115, "kg C/ha");
    // A tick and a day number every 20 days, at the same x as the curves.
    for (int d = 1; d <= 365; ++d) {
        if (d % 20 != 0) continue;
        const int x = 4 * (d - 1) + 50;
        TextAt(dc, x + 5, 675, "|");
        TextAt(dc, x + 5, 720, FormatText("%d", d));
    }
    TextAt(dc, 230, 80, "Crop biomass");
    TextAt(dc, 900, 750, "Day of year");

    Curve(dc, MakeRgb(150, 150, 50), &data.dry.leafC, &data.dry.stemC);
    Curve(dc, MakeRgb(100, 100, 50), &data.wet.leafC, &data.wet.stemC);
    Curve(dc, MakeRgb(20, 100, 150), &data.mid.leafC, &data.mid.stemC);
    Curve(dc, MakeRgb(250, 230, 10), &data.dry.grainC, nullptr);
    Curve(dc, MakeRgb(250, 120, 10), &data.wet.grainC, nullptr);
    Curve(dc, MakeRgb(200, 20, 50), &data.mid.grainC, nullptr);

    // A present day of 1 puts the marker at x 50. It separates the real climate on its left from
    // the default climate on its right.
    const int x = 4 * (data.presentDay - 1) + 50;
    dc.FillSolidRect(x, 100, 5, 600, MakeRgb(250, 250, 255));
    dc.SetTextColor(MakeRgb(255, 255, 255));
    TextAt(dc, x - 30, 100, "Real climate");
    dc.SetTextAlign(platform::kTaLeft);
    TextAt(dc, x + 30, 100, "Default climate");

    // The swatch order matches the label order below: wet, mid and dry grain, then wet, mid and
    // dry shoot, in each curve's colour.
    const platform::ColorRef swatches[] = {MakeRgb(250, 120, 10), MakeRgb(200, 20, 50),  MakeRgb(250, 230, 10),
                                           MakeRgb(100, 100, 50), MakeRgb(20, 100, 150), MakeRgb(150, 150, 50)};
    for (int k = 0; k < 6; ++k) dc.FillSolidRect(1370, 200 + 30 * k, 50, 3, swatches[k]);

    dc.SetTextColor(MakeRgb(5, 5, 5));
    TextAt(dc, 1650, 150, FormatText("Area: %s (%d)", data.areaName.c_str(), data.areaId));
    TextAt(dc, 1650, 180, FormatText("Crop: %s", data.cropName.c_str()));
    TextAt(dc, 1650, 210,
           FormatText("Predicting date: %d/%2d/%2d", data.targetYear, data.presentMonth, data.presentDayOfMonth));
    TextAt(dc, 1650, 240, "Predicted yield (kg DM/ha)");
    // Yields are the largest grain carbon divided by 0.4, so 2000 gives 5000.
    TextAt(dc, 1650, 270, FormatText("Wet scenario: %6.0f", static_cast<double>(data.wet.maxGrainC / 0.4f)));
    TextAt(dc, 1650, 300, FormatText("Mid scenario:  %6.0f", static_cast<double>(data.mid.maxGrainC / 0.4f)));
    TextAt(dc, 1650, 330, FormatText("Dry scenario:  %6.0f", static_cast<double>(data.dry.maxGrainC / 0.4f)));
    const char* labels[] = {"Grain - wet", "Grain - mid", "Grain - dry", "Shoot - wet", "Shoot - mid", "Shoot - dry"};
    for (int k = 0; k < 6; ++k) TextAt(dc, 1440, 190 + 30 * k, labels[k]);
}

// The chart is drawn into the backing store, which the canvas control shows. The store starts in
// the dialog face colour until OK draws into it.
CDrawDrought::CDrawDrought()
    : Dialog(kTemplateId, "Predicted yields"),
      store_(platform::ui::MakeBackingStore(kChartWidth, kChartHeight, kDialogFace)) {
    auto& c = Controls();
    c.AddCanvas(kChartArea, *store_);
    platform::ui::AddOkCancel(c);
}

// Checks the prediction file first, then the dry, wet and mid files, and names the first one
// missing. It returns empty when all four exist.
std::string DroughtChartMissingInput() {
    std::vector<std::string> paths = {kYieldPredictionPath};
    for (const char* kind : {"dry", "wet", "mid"}) {
        paths.push_back(FormatText("%s\\Record\\Site\\Day_FieldCrop_2_%s.csv", "\\ManureVESK\\Result", kind));
    }
    for (const std::string& path : paths) {
        if (!platform::FileExists(path)) {
            return FormatText("Cannot open %s: there is no drought prediction to show yet. Run Tools > Drought "
                              "prediction first.",
                              path.c_str());
        }
    }
    return {};
}

// The check runs first so that a missing file gives this message instead of the reading's exit
// paths. Otherwise the chart is drawn into the store and invalidated so that the canvas repaints.
void CDrawDrought::OnOK() {
    // Chosen before any prediction ran, the chart says so and stays open.
    if (const std::string missing = DroughtChartMissingInput(); !missing.empty()) {
        platform::MessageBox(missing);
        return;
    }
    const DroughtChartData data = ReadDroughtChartData();
    DrawDroughtChart(store_->NewDeviceContext(), data);
    store_->Invalidate();
}

}  // namespace vesk::analysis

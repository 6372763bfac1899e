/*
 * Draws the run's results over a gridded watershed into the dialog's backing store. It draws a
 * vegetation map from \DATA\FL_VegeMap.txt beside either an annual map, where each cell's value
 * comes from the cell's own record file and is colored by item, or a daily water-table map read
 * day by day from \DATA\1996_WT.txt. The column, row and day fields reach the drawing only through
 * UpdateData(true), so every draw starts with it and stops when it fails. SetUp hands each draw a
 * cleared, scaled canvas. The vegetation codes decide which cells count as outside (negative),
 * slash pine (0) or cypress (1), and annual draws sum flux and area per type into fluxSum and
 * areaSum.
 */
#include "result_map.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "input_support.h"
#include "vesk/platform/messages.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/pump.h"
#include "vesk/platform/ui/data_exchange.h"

namespace vesk::forest::shell {

namespace {

using platform::MakeRgb;
namespace ui = platform::ui;

// Both grids are read as rows * columns numbers, row by row, so the Column and Row fields must
// match the files' layout or cells shift.
constexpr const char* kVegetationPath = "\\DATA\\FL_VegeMap.txt";
constexpr const char* kWaterTablePath = "\\DATA\\1996_WT.txt";
// The character height of the legend's numbers, in the maps' logical units.
constexpr int kLegendFontHeight = -18;
// The backing store's size in device pixels; the logical coordinates used below are scaled onto it
// by SetUp.
constexpr int kMapWidth = 980;
constexpr int kMapHeight = 620;

// Combo index k stands for item k + 1. The trailing blank entry gives item 13, which is outside
// 1..12, so its cells are gray and it gets no legend or title.
const std::vector<std::string>& ItemList() {
    static const std::vector<std::string> items = {
        "1. Gross photosynthesis", "2. Ecosystem respiration", "3. CH4",     "4. Leached DOC",
        "5. NEE",                  "6. Atmospheric N deposit", "7. N2O",     "8. NO",
        "9. N2",                   "10. NH3",                  "11. Nitrate leaching", "12. Water table",
        ""};
    return items;
}

struct AnnualItem {
    double step;  // legend step; 0 without a legend
    const char* unit;
    const char* title;
};
// Indexed by item - 1. A step of 0 (items 6, 10 and 12) means the annual map gets a title but no
// color legend.
const AnnualItem kAnnualItems[12] = {
    {2000, "t C/ha", "Gross Photosynthesis"}, {1500, "t C/ha", "Ecosystem Respiration"},
    {100, "t C/ha", "CH4 Emission"},          {1, "kg C/ha", "Leached DOC"},
    {800, "t C/ha", "NEE Flux"},              {0, "kg N/ha", "Atmospheric N Deposition"},
    {0.5, "kg N/ha", "N2O Flux"},             {0.025, "kg N/ha", "NO Flux"},
    {2.5, "kg N/ha", "N2 Flux"},              {0, "kg N/ha", "NH3 Flux"},
    {0.5, "kg N/ha", "Leached Nitrate"},      {0, "m", "Water Table"},
};

// Clamping lets the color formulas below push a channel past 0 or 255 without wrapping, e.g. p +
// 50 with p = 240 gives 255.
int Channel(int value) { return std::clamp(value, 0, 255); }
platform::ColorRef Rgb(int r, int g, int b) { return MakeRgb(Channel(r), Channel(g), Channel(b)); }

// The grid's integers as a reader takes them: whitespace-separated, the
// values a short file lacks staying at the last read.
std::vector<double> ReadNumbers(std::FILE* file, std::size_t count, double& last) {
    std::vector<double> values;
    values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        double v = 0;
        // A failed read leaves last unchanged, so a short or unreadable file repeats its last
        // value. Callers start last at 0, so a file with no numbers yields all zeros.
        if (std::fscanf(file, "%lf", &v) == 1) last = v;
        values.push_back(last);
    }
    return values;
}

}  // namespace

// Any failure (no database, a count below 1, an unreadable index file or name) falls back to
// kStudyArea, so a title always has a name.
std::string StudyAreaName() {
    // A count line, then the index file of each watershed; the first one
    // names the watershed the maps show.
    const platform::UniqueFile database = platform::OpenUniqueFile("\\DATA\\INPUTS\\WatershedDatabase", "r");
    int count = 0;
    char index[4096];
    // Only the first index file is opened; count just has to be at least 1.
    if (!database || std::fscanf(database.get(), "%d %4095s", &count, index) != 2 || count < 1) return kStudyArea;
    const platform::UniqueFile file = platform::OpenUniqueFile(index, "r");
    char name[200];
    if (!file || std::fscanf(file.get(), "%199s", name) != 1) return kStudyArea;
    return name;
}

// Cell is 10000 + 100 row + column, so row 3, column 7 reads \Data\Record\year1_10307. Every
// failure returns 0, which then colors and sums as a zero value.
float ReadAnnualCellValue(int cell, int item, int vegetation) {
    const std::string path = inputs::Text("\\Data\\Record\\year1_%d", cell);
    platform::UniqueFile file = platform::OpenUniqueFile(path, "r");
    if (!file) {
        platform::MessageBox(inputs::Text("Cannot open %s, %d", path.c_str(), vegetation));
        return 0.0f;
    }
    char line[200];
    // The twelve header lines are skipped, then a label token, and the item-th number after it is
    // kept; item 5 reads five floats and returns the fifth.
    for (int i = 0; i < 12; ++i) {
        if (std::fgets(line, sizeof line, file.get()) == nullptr) return 0.0f;
    }
    char label[200];
    if (std::fscanf(file.get(), "%199s", label) != 1) return 0.0f;
    float value = 0.0f;
    // An item below 1 reads nothing and returns 0.
    for (int k = 1; k <= item && k <= 12; ++k) {
        if (std::fscanf(file.get(), "%f", &value) != 1) return 0.0f;
    }
    return value;
}

// Each item maps its value to a shade p and tints it per item. For item 1 and v = 12000, p = 255 -
// 120 = 135, giving Rgb(185, 135, 155). Items outside 1..11 are gray.
platform::ColorRef AnnualCellColor(int item, float v) {
    auto whole = [](double x) { return static_cast<int>(x); };
    switch (item) {
        case 1: { const int p = 255 - whole(v / 100.0); return Rgb(p + 50, p, p + 20); }
        case 2: { const int p = 255 - whole(v / 100.0); return Rgb(p, p + 50, p + 20); }
        case 3: { const int p = 255 - whole(v / 2.5); return Rgb(p, p - 50, p - 20); }
        case 4: { const int p = whole(30.0 * v); return Rgb(p, p + 50, p + 20); }
        case 5: { const int p = 255 - whole(v / 50.0); return Rgb(p, p + 50, p + 20); }
        case 6: { const int p = whole(4.0 * v); return Rgb(p, p + 50, p + 20); }
        case 7: { const int p = 255 - whole(50.0 * v); return Rgb(p, p + 20, p + 50); }
        case 8: { const int p = 255 - whole(1000.0 * v); return Rgb(p + 50, p + 20, p); }
        case 9: { const int p = 255 - whole(10.0 * v); return Rgb(p + 50, p + 20, p); }
        case 10: { const int p = whole(100.0 * v); return Rgb(p + 50, p + 20, p); }
        case 11: { const int p = 255 - whole(30.0 * v); return Rgb(p + 50, p + 20, p); }
        default: return MakeRgb(128, 128, 128);
    }
}

// The canvas control draws from store_, so every map is painted into store_ and shown by
// store_->Invalidate().
ResultMapDialog::ResultMapDialog()
    : Dialog(kId, "Result map"), store_(ui::MakeBackingStore(kMapWidth, kMapHeight, MakeRgb(120, 120, 150))) {
    auto& c = Controls();
    c.AddEdit(kColumns, "Column").Range(1, kMaxGrid);
    c.AddEdit(kRows, "Row").Range(1, kMaxGrid).Beside();
    c.AddRadio(kAnnual, "Annual", kAnnual);
    c.AddComboBox(kAnnualItem, "Item").Beside();
    c.AddButton(kDrawAnnual, "Draw").Beside();
    c.AddRadio(kDaily, "Daily", kAnnual);
    c.AddComboBox(kDailyItem, "").Beside();
    c.AddButton(kDrawDaily, "Draw").Beside();
    c.AddEdit(kDay, "Day of year").Range(1, 365);
    c.AddButton(kPrevious, "<-").Beside();
    c.AddButton(kNext, "->").Beside();
    c.AddButton(kAnimation, "Animation").Beside();
    c.AddCanvas(kMap, *store_);
    ui::AddOkCancel(c);
    OnClicked(kAnnual, [this] { Controls().Enable(kDay, false); });
    OnClicked(kDaily, [this] { Controls().Enable(kDay, true); });
    OnClicked(kDrawAnnual, [this] { DrawAnnualMap(); });
    OnClicked(kDrawDaily, [this] { DrawDailyMap(false); });
    OnClicked(kAnimation, [this] { DrawDailyMap(true); });
    OnClicked(kNext, [this] { OnNextDay(); });
    OnClicked(kPrevious, [this] { OnPreviousDay(); });
}

bool ResultMapDialog::OnInitDialog() {
    Controls().SetItems(kAnnualItem, ItemList());
    Controls().SetItems(kDailyItem, ItemList());
    const bool result = Dialog::OnInitDialog();
    // The day edit starts disabled and is enabled only by clicking Daily.
    Controls().Enable(kDay, false);
    return result;
}

void ResultMapDialog::DoDataExchange(ui::DataExchange& dx) {
    dx.Text(kColumns, MapColumnCount);
    dx.Text(kRows, MapRowCount);
    dx.Text(kDay, MapDay);
    dx.Radio(kAnnual, MapPeriod);
}

// Each draw gets a new device context, cleared to the background color, before anything is laid on
// it.
platform::Canvas& ResultMapDialog::SetUp() {
    platform::Canvas& dc = store_->NewDeviceContext();
    dc.SetMapMode(platform::kMmAnisotropic);
    // The logical 1500 x 3900 window maps onto 950 x 2450 device units from (5, 10). For example,
    // logical x 620 lands near 5 + 620 * 950 / 1500 ≈ 398.
    dc.SetWindowExt(1500, 3900);
    dc.SetViewportOrg(5, 10);
    dc.SetViewportExt(950, 2450);
    dc.SelectPen(platform::kPsSolid, 3, MakeRgb(100, 100, 100));
    dc.SetBkMode(platform::kTransparent);
    dc.SetTextColor(MakeRgb(50, 50, 50));
    dc.FillSolidRect(10, 10, 1200, 750, MakeRgb(120, 120, 150));
    return dc;
}

bool ResultMapDialog::DrawVegetationMap(platform::Canvas& dc) {
    platform::UniqueFile file = platform::OpenUniqueFile(kVegetationPath, "r");
    if (!file) {
        // Nothing to map: said with what to lay, and the dialog stays for
        // another try.
        platform::MessageBox(inputs::Text("Cannot open %s\nThe maps draw a gridded watershed's vegetation codes, one a "
                                          "cell, row by row (-1 outside, 0 slash pine, 1 cypress): lay the file "
                                          "under \\DATA first, then Draw again.",
                                          kVegetationPath));
        return false;
    }
    double last = 0;
    // Codes are truncated to int; a negative code is outside the watershed, 0 is slash pine and
    // anything else is drawn as cypress.
    const auto codes = ReadNumbers(file.get(), static_cast<std::size_t>(MapRowCount * MapColumnCount), last);
    for (int r = 1; r <= MapRowCount; ++r) {
        for (int c = 1; c <= MapColumnCount; ++c) {
            const int g = static_cast<int>(codes[(r - 1) * MapColumnCount + (c - 1)]);
            const auto color = g < 0 ? MakeRgb(0, 0, 0) : g == 0 ? MakeRgb(200, 250, 150) : MakeRgb(120, 150, 80);
            dc.FillSolidRect(600 + 20 * c, 20 + 20 * r, 20, 20, color);
        }
    }
    return true;
}

// The annual map sits at x 20 + 20c and the vegetation map at x 600 + 20c, both one 20-unit square
// a cell.
void ResultMapDialog::DrawAnnualMap() {
    if (!UpdateData(true)) return;
    platform::Canvas& dc = SetUp();
    const int item = Controls().Selection(kAnnualItem) + 1;
    // The sums are cleared on every draw, so the table shows this draw's totals only.
    fluxSum[0] = fluxSum[1] = areaSum[0] = areaSum[1] = 0;
    dc.SelectPen(platform::kPsSolid, 1, MakeRgb(200, 200, 250));
    if (!DrawVegetationMap(dc)) return;
    // Grid lines go over the vegetation map just drawn, outlining each cell's top and left edge.
    for (int r = 1; r <= MapRowCount; ++r) {
        for (int c = 1; c <= MapColumnCount; ++c) {
            dc.MoveTo(600 + 20 * c, 20 + 20 * r);
            dc.LineTo(620 + 20 * c, 20 + 20 * r);
            dc.MoveTo(600 + 20 * c, 20 + 20 * r);
            dc.LineTo(600 + 20 * c, 40 + 20 * r);
        }
    }
    dc.SelectPen(platform::kPsSolid, 3, MakeRgb(100, 100, 100));

    // The vegetation file is read again from its start to find which cells to look up.
    platform::UniqueFile vegetation = platform::OpenUniqueFile(kVegetationPath, "r");
    double last = 0;
    const auto codes = ReadNumbers(vegetation.get(), static_cast<std::size_t>(MapRowCount * MapColumnCount), last);
    for (int r = 1; r <= MapRowCount; ++r) {
        for (int c = 1; c <= MapColumnCount; ++c) {
            const int g = static_cast<int>(codes[(r - 1) * MapColumnCount + (c - 1)]);
            if (g < 0) {
                dc.FillSolidRect(20 + 20 * c, 20 + 20 * r, 20, 20, MakeRgb(0, 0, 0));
                continue;
            }
            // Outside cells were skipped above, so record files are opened only for cells inside
            // the watershed.
            const float v = ReadAnnualCellValue(10000 + 100 * r + c, item, g);
            if (g == 0 || g == 1) {
                // 0.1 * 0.9 = 0.09, the hectares of a 900 m² cell, so a per-hectare value times
                // 0.09 gives the cell's total; v = 500 adds 45. Codes other than 0 and 1 are
                // colored but not summed.
                fluxSum[g] += v * 0.1 * 0.9;
                areaSum[g] += 900;
            }
            dc.FillSolidRect(20 + 20 * c, 20 + 20 * r, 20, 20, AnnualCellColor(item, v));
        }
    }
    dc.SetTextAlign(0);
    dc.SetTextColor(MakeRgb(255, 255, 255));
    if (item >= 1 && item <= 12) {
        const AnnualItem& info = kAnnualItems[item - 1];
        if (info.step > 0) {
            // These items' legend labels are divided by 1000. Item 1 with step 2000 labels its
            // boxes 0.0, 2.0 ... 18.0.
            const bool tonnes = item == 1 || item == 2 || item == 3 || item == 5;
            for (int k = 0; k <= 10; ++k) {
                dc.FillSolidRect(65 + 45 * k, 580, 45, 20, AnnualCellColor(item, static_cast<float>(k * info.step)));
            }
            // Labels such as "12.0" are wider than a box at the default
            // size and would run into each other.
            dc.SelectFont(kLegendFontHeight, platform::kFwNormal, "");
            // Eleven color boxes but ten labels: each label sits under the left edge of its box.
            for (int k = 0; k <= 9; ++k) {
                const double value = k * info.step / (tonnes ? 1000.0 : 1.0);
                dc.TextOut(65 + 45 * k, 600, inputs::Text("%3.1f", value));
            }
            dc.SelectFont(platform::Font{});
            dc.TextOut(515, 600, inputs::Text("  %s", info.unit));
        }
        dc.TextOut(260, 670, inputs::Text("%s from a Forested Watershed in %s", info.title, StudyAreaName().c_str()));
    }
    dc.FillSolidRect(750, 580, 45, 20, MakeRgb(200, 250, 150));
    dc.FillSolidRect(950, 580, 45, 20, MakeRgb(120, 150, 80));
    dc.TextOut(720, 600, "Slash pine                Cypress");
    dc.FillSolidRect(120, 800, 600, 120, MakeRgb(250, 250, 250));
    dc.SetTextColor(MakeRgb(0, 0, 0));
    dc.TextOut(120, 800, "          Slash pine          Cypress             Total");
    dc.TextOut(120, 840, inputs::Text("Flux      %8.0f            %8.0f            %8.0f       kg", fluxSum[0],
                                      fluxSum[1], fluxSum[0] + fluxSum[1]));
    dc.TextOut(120, 880, inputs::Text("Area      %8.2f            %8.2f            %8.2f          ha", areaSum[0] / 10000,
                                      areaSum[1] / 10000, (areaSum[0] + areaSum[1]) / 10000));
    store_->Invalidate();
}

// Only item 12 draws cells; other items show the water-table legend and the vegetation map only.
void ResultMapDialog::DrawDailyMap(bool animate) {
    if (!UpdateData(true)) return;
    platform::Canvas& dc = SetUp();
    dc.SetTextAlign(0);
    const int item = Controls().Selection(kDailyItem) + 1;
    const float step = 0.12f;
    // These items label the legend from 0 in steps of 0.12; the rest center it on zero, from -0.6
    // to 0.48.
    const bool fromZero = item == 4 || item == 7 || item == 8 || item == 9 || item == 10 || item == 11;
    for (int k = 0; k <= 10; ++k) {
        const int s = static_cast<int>(k * step * 100);
        dc.FillSolidRect(65 + 45 * k, 580, 45, 20, Rgb(250 - s, 250 - s, 400 - s));
        if (k <= 9) dc.TextOut(65 + 45 * k, 600, inputs::Text("%3.1f", (fromZero ? k : k - 5) * step));
    }
    dc.TextOut(515, 600, "  m");
    dc.TextOut(260, 670, inputs::Text("%s in a Forested Watershed in %s", "Water Table", StudyAreaName().c_str()));
    dc.FillSolidRect(750, 580, 20, 20, MakeRgb(200, 250, 150));
    dc.FillSolidRect(950, 580, 20, 20, MakeRgb(120, 150, 80));
    dc.TextOut(720, 600, "Slash pine                Cypress");
    if (!DrawVegetationMap(dc)) return;
    dc.SelectPen(platform::kPsSolid, 1, MakeRgb(200, 200, 250));
    dc.SetTextColor(MakeRgb(255, 255, 255));
    if (item != 12) {
        store_->Invalidate();
        return;
    }
    platform::UniqueFile file = platform::OpenUniqueFile(kWaterTablePath, "r");
    if (!file) {
        platform::MessageBox(inputs::Text("Cannot open %s\nThe daily map draws the water table of each of 365 "
                                          "days (m, the day's number, then one value a cell, row by row): lay the "
                                          "file under \\DATA first, then Draw again.",
                                          kWaterTablePath));
        store_->Invalidate();
        return;
    }
    const std::size_t cells = static_cast<std::size_t>(MapRowCount * MapColumnCount);
    double last = 0;
    // The file is sequential, so every day's values are read even when only MapDay is drawn.
    for (int d = 1; d <= 365; ++d) {
        double label = 0;
        // The day's leading number is read and discarded; a failed read is ignored.
        if (std::fscanf(file.get(), "%lf", &label) != 1) label = 0;
        const auto values = ReadNumbers(file.get(), cells, last);
        // Without animation, only the day in the Day field is drawn.
        if (!animate && d != MapDay) continue;
        for (int r = 1; r <= MapRowCount; ++r) {
            for (int c = 1; c <= MapColumnCount; ++c) {
                const double v = values[(r - 1) * MapColumnCount + (c - 1)];
                const bool border = r == 1 || c == 1 || r == MapRowCount || c == MapColumnCount;
                // A depth of -0.5 gives s = 50 and Rgb(200, 200, 255), since 350 is clamped.
                // Border cells and values above 90 are black.
                const int s = static_cast<int>((v + 1.0) * 100.0);
                const auto color = border || v > 90 ? MakeRgb(0, 0, 0) : Rgb(250 - s, 250 - s, 400 - s);
                dc.FillSolidRect(20 + 20 * c, 20 + 20 * r, 20, 20, color);
            }
        }
        dc.TextOut(450, 60, inputs::Text("Day %d", animate ? d : MapDay));
        store_->Invalidate();
        // The animation shows each day and lets the window answer between
        // days, instead of spinning.
        if (animate) platform::DispatchPendingMessage();
    }
}

void ResultMapDialog::OnNextDay() {
    if (!UpdateData(true)) return;
    // The day is kept within 1..365 and written back into the field before the redraw, which reads
    // it again through UpdateData(true).
    MapDay = std::min(365, MapDay + 1);
    UpdateData(false);
    DrawDailyMap(false);
}

void ResultMapDialog::OnPreviousDay() {
    if (!UpdateData(true)) return;
    MapDay = std::max(1, MapDay - 1);
    UpdateData(false);
    DrawDailyMap(false);
}

}  // namespace vesk::forest::shell

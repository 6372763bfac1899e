#include "vesk/globalresults/result_maps.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vesk/siteinput/site_formulas.h"

namespace vesk::globalresults {

using globaldb::FormatText;
using globaldb::LineReader;

namespace {

const char* const kMapItemNames[kMapItemCount] = {
    "Cropland_area", "SOC", "dSOC", "CH4", "Crop_grain_yield", "Crop_leaf_stem_biomass", "Crop_root_biomass",
    "Manure C input", "Litter C input", "N2O emission", "NO emission", "N2 emission", "NH3 emission",
    "N uptake by crop", "Nitrate leaching", "Atmospheric N deposition", "Biological N fixation",
    "N mineralization", "Fertilizer N application", "Manure N application", "dSON", "dSIN", "Transpiration",
    "Evaporation", "Surface runoff", "Water leaching", "Irrigation water use", "Precipitation", "dSoilWater"};

std::string& Region() {
    static std::string name;
    return name;
}

// The columns of the per-cell table whose sum is a map item's value. The
// grain yield is that of the four crop groups together; the table keeps no
// change of soil inorganic N, so dSIN maps as 0.
const std::vector<std::vector<std::string_view>> kItemColumns = {
    {"Area"}, {"Total-SOC"}, {"dSOC"}, {"CH4"}, {"Grain_corn", "Grain_wheat", "Grain_rice", "Grain_others"},
    {"ShootC"}, {"RootC"}, {"ManureC"}, {"LitterC"}, {"N2O"}, {"NO"}, {"N2"}, {"NH3"}, {"CropN"}, {"LeachN"},
    {"DepositN"}, {"FixedN"}, {"Miner_N"}, {"FertilizerN"}, {"ManureN"}, {"dSON"}, {}, {"H2Otran"}, {"H2Oevap"},
    {"H2Orunof"}, {"H2Oleach"}, {"H2Oirri"}, {"H2Oprec"}, {"dSoilH2O"}};

// A column of the record by its name: the area, or one of the 37 sums.
double Column(const CellTotalRecord& r, std::string_view name) {
    if (name == "Area") return r.area;
    for (int k = 0; k < kTotalSums; ++k)
        if (name == kTotalColumnNames[static_cast<std::size_t>(3 + k)]) return r.sums[static_cast<std::size_t>(k)];
    return 0;
}

// Where and how large a region's cells are drawn, in logical units.
struct Placement {
    const char* name;
    int w, h, sx, sy, x0, y0;
};
constexpr Placement kRegions[] = {
    {"Africa", 5, 5, 5, 5, -900, -200},       {"Asia", 6, 6, 6, 6, -2200, -100},
    {"Europe", 4, 6, 4, 6, -900, 220},        {"NorthAmerica", 5, 6, 5, 6, 300, 200},
    {"Oceania", 6, 6, 6, 6, -2700, -600},     {"SouthAmerica", 6, 6, 6, 6, -350, -600},
    {"China", 8, 10, 8, 10, -3500, -400},     {"UnitedStates", 8, 10, 8, 10, 0, -200},
    {"India", 12, 13, 12, 13, -5000, -1150}};
constexpr Placement kGlobe = {"", 3, 3, 3, 3, 50, 250};

platform::ColorRef ItemColor(int item, double value) {
    int r = 0, g = 0, b = 0;
    siteinput::LegendColor(item, static_cast<float>(value), r, g, b);
    return platform::MakeRgb(static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b));
}

// A table's map values by cell ID.
using CellValues = std::unordered_map<int, double>;

// The per-cell tables hold kg of C and N and cubic metres of water; the map
// shows tons and million cubic metres per cell (its legend's units), and its
// totals, a millionth of those, Tg and trillion cubic metres. The area stays
// in hectares.
double ShownUnitsPerTableUnit(int item) {
    if (item == 0) return 1;
    return item <= 21 ? 1e-3 : 1e-6;
}

// Reads the item's value of every record of a per-cell table. A table
// holds one record per cell: a second record of a cell (a table of several
// years) is refused rather than silently dropped.
ToolResult ReadTable(const std::string& path, int item, CellValues& values) {
    std::string message;
    const auto records = ReadTotalTable(path, message);
    if (!records) {
        if (!globaldb::LineReader(path).IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", path.c_str()));
        return ToolResult::Fail(message);
    }
    for (const CellTotalRecord& r : *records) {
        double value = 0;
        for (std::string_view name : kItemColumns[static_cast<std::size_t>(item)]) value += Column(r, name);
        value *= ShownUnitsPerTableUnit(item);
        if (!values.emplace(r.gridId, value).second)
            return ToolResult::Fail(
                FormatText("%s holds two records of cell %d; a map table holds one record per cell", path.c_str(), r.gridId));
    }
    return ToolResult::Done("");
}

struct Totals {
    double max = 0, min = 0, mean = 0, largest = 0;
};

// Fills the area's cells from its `_1` file: a cell without a record in the
// tables in the colour of 0, adding nothing to the totals.
ToolResult DrawArea(const Database& db, platform::Canvas& dc, const std::string& area, const Placement& p, int item,
                    const CellValues& max, const CellValues& min, Totals& totals) {
    LineReader cells(globaldb::ContinentFile(db, area, 1));
    if (!cells.IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", cells.Path().c_str()));
    cells.SkipLine();
    std::string line;
    globaldb::CellRow cell;
    // A row that is no cell ends the file, as for every reader of the database.
    while (cells.Next(line) && globaldb::ParseCellRow(line, cell)) {
        double mean = 0;
        const auto hi = max.find(cell.id);
        if (hi != max.end()) {
            const double lo = min.at(cell.id);
            mean = (hi->second + lo) * 0.5;
            totals.max += hi->second;
            totals.min += lo;
            totals.mean += mean;
            totals.largest = std::max(totals.largest, mean);
        }
        dc.FillSolidRect(p.sx * cell.column + p.x0, p.sy * cell.row + p.y0, p.w, p.h, ItemColor(item, mean));
    }
    if (!cells.Error().empty()) return ToolResult::Fail(cells.Error());
    return ToolResult::Done("");
}

void DrawLegend(platform::Canvas& dc, int item, const Totals& totals) {
    dc.SetTextAlign(platform::kTaCenter);
    dc.SetTextColor(platform::MakeRgb(200, 200, 200));
    dc.TextOut(150, 410, FormatText("%8.1f", 0.0));
    int y = 450;
    const std::vector<std::string> labels = LegendLabels(totals.largest);
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        y = 100 * k + 350;
        dc.FillSolidRect(100, y, 20, 98, ItemColor(item, LegendClassValue(totals.largest, k)));
        dc.TextOut(160, 100 * k + 430, labels[i]);
    }
    dc.SetTextAlign(platform::kTaLeft);
    const char* unit = item <= 8    ? "(ton C per 0.5X0.5 degree)"
                       : item <= 21 ? "(ton N per 0.5X0.5 degree)"
                                    : "(million cubic m water per 0.5X0.5 degree)";
    dc.TextOut(100, y + 140, unit);

    dc.SelectFont(platform::Font{40, platform::kFwBold, "Courie New", "Courier New"});
    dc.SetTextAlign(platform::kTaCenter);
    dc.SetTextColor(platform::MakeRgb(200, 200, 255));
    const char* total = item <= 8 ? "(Tg C)" : item <= 21 ? "(Tg N)" : "(Trillion cubic m water)";
    dc.TextOut(1100, y + 110,
               FormatText("%20s: maximum %8.2f,  minimum %8.2f,  average %8.2f %s", kMapItemNames[item],
                          totals.max / 1000000, totals.min / 1000000, totals.mean / 1000000, total));
}

}  // namespace

double LegendClassValue(double largest, int k) {
    // Fifth powers of k spread ten classes from a ten-thousandth of the
    // largest mean up to the largest itself.
    return std::pow(k, 5) * (largest / 100000);
}

std::vector<std::string> LegendLabels(double largest) {
    std::vector<double> values;
    const double top = largest * (1 + 1e-12);
    for (int k = 1; k <= 20; ++k) {
        const double v = LegendClassValue(largest, k);
        if (v > top) break;
        values.push_back(v);
    }
    // One decimal below 10 and none above, and more where that would print
    // a bound as its neighbour does (a largest mean below 1 gives classes of
    // thousandths and less): each bound differs from the one below it (the
    // first from the 0 above the classes) and the one above.
    const auto tells = [](double v, double other, int decimals) {
        return v == other || FormatText("%.*f", decimals, v) != FormatText("%.*f", decimals, other);
    };
    std::vector<std::string> labels;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double v = values[i];
        const double below = i == 0 ? 0.0 : values[i - 1];
        int decimals = v < 10 ? 1 : 0;
        while (decimals < 15 &&
               !(tells(v, below, decimals) && (i + 1 == values.size() || tells(v, values[i + 1], decimals)))) {
            ++decimals;
        }
        labels.push_back(FormatText("%8.*f", decimals, v));
    }
    return labels;
}

const char* MapItemName(int item) { return item >= 0 && item < kMapItemCount ? kMapItemNames[item] : ""; }

const std::string& RememberedRegion() { return Region(); }
void SetRememberedRegion(std::string name) { Region() = std::move(name); }

ToolResult DrawRegionMap(const Database& db, platform::Canvas& dc, const std::string& prefix, int mode, int item) {
    if (item < 0 || item >= kMapItemCount) return ToolResult::Fail("Select an item for mapping");
    const Placement* region = nullptr;
    if (mode != kGlobeMapMode) {
        for (const Placement& p : kRegions)
            if (Region() == p.name) region = &p;
        if (!region) return ToolResult::Fail(FormatText("Need to define region code for %s", Region().c_str()));
    }

    // Both tables are read whole, by cell ID, so that their order need not
    // follow each continent's cell file.
    CellValues max, min;
    for (auto [soil, values] : {std::pair{"max", &max}, std::pair{"min", &min}}) {
        ToolResult r = ReadTable(CellMapTablePath(prefix, soil), item, *values);
        if (!r.ok) return r;
    }
    for (const auto* pair : {&max, &min}) {
        const CellValues& other = pair == &max ? min : max;
        for (const auto& [id, v] : *pair)
            if (!other.count(id))
                return ToolResult::Fail(FormatText("Cell %d is in %s but not in %s", id,
                                                   CellMapTablePath(prefix, pair == &max ? "max" : "min").c_str(),
                                                   CellMapTablePath(prefix, pair == &max ? "min" : "max").c_str()));
    }

    // A drawing replaces the one before it whole (the dialog stays open
    // after a map, and the next legend and totals stand where the last ones
    // did), from a fresh device context's state whatever the last drawing
    // left selected. The legend runs below the dark backdrop, so the whole
    // surface takes the backdrop's family of colour.
    dc.SetMapMode(platform::kMmText);
    dc.SetWindowOrg(0, 0);
    dc.SetViewportOrg(0, 0);
    dc.SelectFont(platform::Font{});
    const platform::Rect client = dc.ClientRect();
    dc.FillSolidRect(client.left, client.top, client.Width(), client.Height(), kResultMapBackground);
    // The map is laid out for a surface of 1500 x 1000 pixels; a smaller
    // one (the dialog's, which stands beside the steps in a window that fits
    // a screen) shows it whole at its scale.
    const double scale = std::min(client.Width() / 1500.0, client.Height() / 1000.0);
    const auto scaled = [scale](int v) { return static_cast<int>(std::lround(v * scale)); };
    dc.SetMapMode(platform::kMmAnisotropic);
    dc.SetWindowExt(1500, 3900);
    dc.SetViewportOrg(scaled(5), scaled(30));
    dc.SetViewportExt(scaled(950), scaled(2450));
    // The legend's text too: 21 units of character height are the 13 pixels
    // of a program's plain text on the full surface.
    platform::Font legendFont;
    legendFont.height = -21;
    dc.SelectFont(legendFont);
    dc.SelectPen(platform::kPsSolid, 3, platform::MakeRgb(100, 100, 100));
    dc.SetBkMode(platform::kTransparent);
    dc.SetTextColor(platform::MakeRgb(50, 50, 50));
    dc.FillSolidRect(45, 250, 2300, 1000, platform::MakeRgb(50, 50, 80));

    Totals totals;
    if (mode == kGlobeMapMode) {
        for (int c = 1; c <= globaldb::kContinentCount; ++c) {
            SetRememberedRegion(globaldb::ContinentName(c));
            ToolResult r = DrawArea(db, dc, Region(), kGlobe, item, max, min, totals);
            if (!r.ok) return r;
        }
    } else {
        ToolResult r = DrawArea(db, dc, region->name, *region, item, max, min, totals);
        if (!r.ok) return r;
    }
    DrawLegend(dc, item, totals);
    return ToolResult::Done("");
}

}  // namespace vesk::globalresults

/*
 * Draws the global grid onto a canvas and writes a land-use summary for the chosen region. With no
 * crop, soil or practice selected, DrawGlobeMap colours cells by country from the region list;
 * otherwise, per continent, it walks the cell list and reads the crop-area, irrigation, manure and
 * fertilizer files row by row in step, shading each cell through GreyLevel and summing hectares
 * and nitrogen per country. PrepareGlobeSurface sets up the mapping before FillCell places cells
 * through the region's Placement. The summary is written through AtomicWriter only after every
 * cell was read, so any error leaves the previous summary in place.
 */
#include "vesk/globaldb/globe_map.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace vesk::globaldb {

namespace {

// Pixel layout of one region's map: w and h are a cell's rectangle size, sx and sy the step per
// column and row, ox and oy the offset; entry 0 is the world and entries 1 to 6 follow the
// continent codes.
struct Placement {
    int w, h, sx, sy, ox, oy;
};
// Example: world cell column 360, row 179 lands at (2 * 360 + 50, 2 * 179 + 250) = (770, 608), two
// units square.
constexpr Placement kPlacement[7] = {{2, 2, 2, 2, 50, 250},     {4, 4, 4, 4, -900, -150}, {4, 5, 4, 5, -1400, -100},
                                     {3, 4, 3, 4, -750, 250},   {3, 4, 3, 4, 300, 190},   {4, 4, 4, 4, -1700, -300},
                                     {4, 4, 4, 4, -200, -350}};

}  // namespace

// Maps a 1500 by 3900 logical window onto a 950 by 2450 device area starting at (5, 10), then
// paints a grey rectangle as the backdrop that later cells cover.
void PrepareGlobeSurface(platform::Canvas& dc) {
    dc.SetMapMode(platform::kMmAnisotropic);
    dc.SetWindowExt(1500, 3900);
    dc.SetViewportOrg(5, 10);
    dc.SetViewportExt(950, 2450);
    dc.SelectPen(platform::kPsSolid, 3, platform::MakeRgb(100, 100, 100));
    dc.SetBkMode(platform::kTransparent);
    dc.SetTextAlign(platform::kTaRight);
    dc.SetTextColor(platform::MakeRgb(50, 50, 50));
    dc.FillSolidRect(45, 195, 1455, 730, platform::MakeRgb(220, 220, 220));
}

namespace {

// region indexes kPlacement directly; DrawGlobeMap resets regions outside 0..kContinentCount to 0
// before any cell is filled.
void FillCell(platform::Canvas& dc, int region, int column, int row, platform::ColorRef color) {
    const Placement& p = kPlacement[region];
    dc.FillSolidRect(p.sx * column + p.ox, p.sy * row + p.oy, p.w, p.h, color);
}

// Per-country totals: crop and grass in hectares, fert and both manures in tons of nitrogen, as
// the summary labels them.
struct CountrySums {
    int code = 0;
    std::string name;
    double crop = 0, grass = 0, fert = 0, cropManure = 0, pastureManure = 0;
};

// "1_12_3" → {1, 12, 3}: one to three crop type numbers.
std::vector<int> SplitSystem(const std::string& code) {
    std::vector<int> out;
    std::size_t start = 0;
    while (start <= code.size() && out.size() < 3) {
        const std::size_t end = code.find('_', start);
        int v = 0;
        // Pieces that are no integer are dropped, so "1_x_3" gives {1, 3}; an empty code gives
        // nothing, and pieces after the third are ignored.
        if (ParseInt(code.substr(start, end == std::string::npos ? std::string::npos : end - start), v)) out.push_back(v);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

}  // namespace

// Pasture is the 44th name here, the same position DrawGlobeMap books as grassland (k + 1 == 44).
const std::vector<std::string>& GlobeCroppingSystems() {
    static const std::vector<std::string> names = {
        "al_al_al",  "alf_alf",   "alfalfa",   "banana",    "bar_bar",    "barley",     "bean",      "bean_bean",
        "beet",      "beet_beet", "berry",     "bn_bn_bn",  "cas_cas",    "cassava",    "citrus",    "cot_cot",
        "cotton",    "cs_cs_cs",  "deepwtric", "fallow",    "flax",       "flax_flax",  "fruittree", "grape",
        "hops",      "hops_hops", "legh_legh", "legumehay", "lh_lh_lh",   "maiz_maiz",  "maiz_soy",  "maize",
        "mil_mil",   "millet",    "nlh_nlh_nlh", "nlhay_nlhay", "nonleghay", "nurs_nurs", "nursflower", "oat",
        "oat_oat",   "oat_soy",   "palm",      "pasture",   "peanut",     "pnut_pnut",  "pot_maiz",  "pot_pot",
        "pot_soy",   "potato",    "pt_vg_vg",  "rap_rap",   "rape_cot",   "rape_maiz",  "rape_soy",  "rape_veg",
        "rapeseed",  "rc_bn_bn",  "rc_ct_vg",  "rc_po_vg",  "rc_rc_bn",   "rc_rc_ct",   "rc_rc_pnt", "rc_rc_po",
        "rc_rc_rc",  "rc_rc_rp",  "rc_rc_sor", "rc_rc_vg",  "rc_rc_wt",   "rc_rp_ct",   "rc_wt_vg",  "ric_bar",
        "ric_bean",  "ric_ctn",   "ric_mlt",   "ric_pnt",   "ric_pot",    "ric_rape",   "ric_ric",   "ric_sgrcn",
        "ric_sor",   "ric_soy",   "ric_veg",   "ric_wht",   "rice",       "rye",        "rye_rye",   "saf_saf",
        "safflower", "sor_sor",   "sorghum",   "soy_soy",   "soybean",    "sugarcane",  "sunf_sunf", "sunflower",
        "sy_sy_sy",  "tob_tob",   "tobacco",   "tropevrgrn", "uplandric", "veg_maiz",   "veg_veg",   "vegetable",
        "vg_vg_vg",  "wheat",     "wht_ctn",   "wht_maiz",  "wht_pot",    "wht_rape",   "wht_soy",   "wht_veg",
        "wht_wht",   "xr_xr_xr",  "xrc_rp_ct", "xrc_vg_ct", "xrc_wt_ct",  "xrc_wt_vg",  "xric_bar",  "xric_bean",
        "xric_ctn",  "xric_mlt",  "xric_pnt",  "xric_pot",  "xric_rap",   "xric_ric",   "xric_sgrcn", "xric_veg",
        "xric_wht",  "xric_xric", "xrice"};
    return names;
}

// Listed country codes get fixed colours; any other code c becomes a ramp of red 255 - c and green
// c with c held to 0..255, so 100 gives (155, 100, 0), 300 pure green and negative codes pure red.
platform::ColorRef CountryColor(int c) {
    static const std::map<int, platform::ColorRef> table = {
        {20, platform::MakeRgb(100, 250, 150)}, {27, platform::MakeRgb(50, 220, 10)},
        {94, platform::MakeRgb(250, 250, 100)}, {103, platform::MakeRgb(110, 220, 100)},
        {114, platform::MakeRgb(250, 120, 10)}, {148, platform::MakeRgb(50, 220, 200)},
        {153, platform::MakeRgb(250, 140, 50)}, {162, platform::MakeRgb(50, 120, 250)},
        {186, platform::MakeRgb(250, 120, 100)}, {191, platform::MakeRgb(20, 50, 250)},
        {197, platform::MakeRgb(10, 250, 100)}, {213, platform::MakeRgb(250, 250, 250)},
        {228, platform::MakeRgb(250, 20, 100)}, {240, platform::MakeRgb(200, 250, 250)}};
    if (auto it = table.find(c); it != table.end()) return it->second;
    const int v = std::clamp(std::min(c, 255), 0, 255);
    return platform::MakeRgb(static_cast<std::uint8_t>(255 - v), static_cast<std::uint8_t>(v), 0);
}

// Larger values give darker cells: the level is 255 minus the truncated scale value, held to
// 0..255, and crop takes precedence over soil, soil over practice. Example: crop area 100 gives
// log(100) * 22.025 - 0.9524 = 100.48, truncated to 100, level 155.
int GreyLevel(int crop, int soil, int practice, double v) {
    const bool logarithmic = crop > 0 || (soil >= 1 && soil <= 2) || practice == 1 || practice == 2;
    // The logarithmic scales cannot take zero or negative values; such cells get level 0 directly.
    if (logarithmic && v <= 0) return 0;
    double a = 0;
    if (crop > 0) a = std::log(v) * 22.025 - 0.9524;
    else if (soil == 1 || soil == 2) a = std::log(v) * 42.134 + 285.96;
    else if (soil == 3 || soil == 4) a = v * 253.57 - 0.9524;
    else if (soil == 5 || soil == 6) a = v * 33.81 - 68.571;
    else if (soil == 7 || soil == 8) a = v * 161.06 - 29.856;
    else if (practice == 1 || practice == 2) a = std::log(v) * 10;
    else if (practice == 3) a = v * 2.5;
    // Negative scale values lift the level above 255 and are clamped back: soil 5 with value 1
    // gives -34.76, level 289, then 255. Soil or practice codes matching no scale leave a at 0,
    // level 255.
    const double t = std::trunc(a);
    const int level = 255 - static_cast<int>(std::min(t, 255.0));
    return std::clamp(level, 0, 255);
}

// Region 3 gives root\Result\Record\Region\GlobeDataSummary_Europe.csv; -1 and 0 give the World
// file.
std::string GlobeSummaryPath(const Database& db, int region) {
    return db.root + FormatText("\\Result\\Record\\Region\\GlobeDataSummary_%s.csv", RegionName(region));
}

// region picks the world (0) or one continent; crop is a 1-based crop column, soil a 1-based soil
// value, and practice 1 shows fertilizer, 2 manure and any other nonzero value irrigation, checked
// in that order. Returns Fatal when a file cannot be opened or written, Damaged for malformed
// content and Fail for non-finite values.
ToolResult DrawGlobeMap(const Database& db, platform::Canvas& dc, int region, int crop, int soil, int practice) {
    if (region < 0 || region > kContinentCount) region = 0;  // no region chosen yet: the world
    PrepareGlobeSurface(dc);
    std::vector<CountrySums> countries;
    std::map<int, std::size_t> countryIndex;
    double totalCrop = 0, totalGrass = 0, totalFert = 0, totalManure = 0;
    std::string line;

    // Country-colour mode reads only RegionListFile, so every total stays zero and the summary
    // gets no country rows.
    if (crop == 0 && soil == 0 && practice == 0) {
        LineReader in(GlobePath(db, "RegionListFile.txt"));
        if (!in.IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", in.Path().c_str()));
        RegionRecord r;
        bool first = true;
        // The list must hold db.cellCount records numbered from 1 in order; lines after the last
        // needed record are not read.
        for (int n = 1; n <= db.cellCount; ++n) {
            bool read = in.Next(line);
            // The list may begin with a header line; a first line that is no record is one.
            if (read && first && !ParseRegionRecord(line, r)) read = in.Next(line);
            first = false;
            if (!read)
                return ToolResult::Damaged(FormatText("Error for grid cell %d (%s)\n%s ends after cell %d; the grid has %d cells.",
                                                      n - 1, in.Where().c_str(), in.Path().c_str(), n - 1, db.cellCount));
            if (!ParseRegionRecord(line, r))
                return ToolResult::Damaged(FormatText("Error for grid cell %d (%s)\n%s is no cell record (ID, longitude, "
                                                      "latitude, row, column, continent, country, name).",
                                                      n - 1, in.Where().c_str(), in.Where().c_str()));
            if (r.id != n)
                return ToolResult::Damaged(FormatText("Error for grid cell %d (%s)\n%s holds cell %d where cell %d "
                                                      "belongs: the list's cells are numbered 1, 2, 3 ... in order.",
                                                      n - 1, in.Where().c_str(), in.Where().c_str(), r.id, n));
            if (region == 0 || r.continent == region) FillCell(dc, region, r.column, r.row, CountryColor(r.country));
        }
    } else {
        // One continent, or codes 1 to kContinentCount in turn for the world.
        for (int c = region > 0 ? region : 1; c <= (region > 0 ? region : kContinentCount); ++c) {
            const std::string name = ContinentName(c);
            LineReader f1(ContinentFile(db, name, 1)), f2(ContinentFile(db, name, 2)), f3(ContinentFile(db, name, 3)),
                f4(ContinentFile(db, name, 4)), f7(ContinentFile(db, name, 7));
            for (LineReader* f : {&f1, &f2, &f3, &f4, &f7})
                if (!f->IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", f->Path().c_str()));
            // Parts 1 and 4 begin with a header line; parts 2, 3 and 7 begin with the name rows
            // ReadNameRows consumes. Part 1 is the cell list, and parts 2, 4, 7 and 3 must each
            // hold one row per listed cell in the same order.
            f1.SkipLine();
            f4.SkipLine();
            NameRows crops, fert, manure;
            std::string message;
            if (!ReadNameRows(f2, crops, message) || !ReadNameRows(f3, fert, message) || !ReadNameRows(f7, manure, message))
                return ToolResult::Damaged(message);
            // x, the number of crop columns in part 2, also sizes the manure rows of part 7; part
            // 2's second name row holds one cropping-system code per crop column.
            const std::size_t x = crops.names.size();
            std::vector<std::vector<int>> systems;
            for (const auto& code : crops.second) {
                if (code.size() > kMaxSystemCode)
                    return ToolResult::Damaged(FormatText("%s line 3: cropping-system code %s is too long.", f2.Path().c_str(), code.c_str()));
                systems.push_back(SplitSystem(code));
            }
            // Part 3's second name row holds fertilizer crop-type codes; one that is no integer
            // stays 0.
            std::vector<int> fertCodes;
            for (const auto& code : fert.second) {
                int v = 0;
                ParseInt(code, v);
                fertCodes.push_back(v);
            }
            CellRow cell;
            // One line buffer per file: the tokens row returns are views into it and stay valid
            // only until that file's next read.
            std::string l2, l3, l4, l7;
            // The walk ends at the end of part 1 or at its first line that is no cell row.
            while (f1.Next(line) && ParseCellRow(line, cell)) {
                // Reads f's next row and returns its tokens when there are at least need of them
                // and the first is this cell's ID; otherwise it fills message with the cause and
                // returns an empty list, which callers take as failure because a good row always
                // holds the ID.
                auto row = [&](LineReader& f, std::string& l, std::size_t need, const char* what) {
                    std::vector<std::string_view> t;
                    int id = 0;
                    const bool read = f.Next(l);
                    if (read && (t = Tokens(l)).size() >= need && ParseInt(t[0], id) && id == cell.id) return t;
                    // What is wrong with the file: it ends early, a row is
                    // short, or its rows are out of step with the cell list.
                    message = FormatText(what, cell.id, f.Path().c_str()) + "\n";
                    if (!read) {
                        message += FormatText("%s ends before grid cell %d of %s.", f.Path().c_str(), cell.id,
                                              f1.Where().c_str());
                    } else if (t.size() < need) {
                        message += FormatText("%s holds %zu values; a cell's row has %zu.", f.Where().c_str(),
                                              t.size(), need);
                    } else if (!ParseInt(t[0], id)) {
                        message += FormatText("%s begins with %s, which is no cell ID.", f.Where().c_str(),
                                              std::string(t[0]).c_str());
                    } else {
                        message += FormatText("%s is the row of grid cell %d, but %s is cell %d: the file's rows "
                                              "are not in the order of the continent's cell list.",
                                              f.Where().c_str(), id, f1.Where().c_str(), cell.id);
                    }
                    t.clear();
                    return t;
                };
                const auto t2 = row(f2, l2, 1 + x, "Error at grid cell %d in %s");
                if (t2.empty()) return ToolResult::Damaged(message);
                const auto t4 = row(f4, l4, 2, "Error at grid cell %d in irrigation file (%s)");
                if (t4.empty()) return ToolResult::Damaged(message);
                const auto t7 = row(f7, l7, 1 + x, "Error at grid cell %d in manure file (%s)");
                if (t7.empty()) return ToolResult::Damaged(message);
                // Countries are numbered by first appearance, which fixes the order of the summary
                // rows; the name comes from that first cell.
                if (!countryIndex.count(cell.country)) {
                    countryIndex[cell.country] = countries.size();
                    countries.push_back({cell.country, cell.countryName});
                }
                // A value that is no finite number would reach the summary
                // as "nan": refused naming the file and line.
                std::string bad;
                const auto number = [&](const LineReader& f, std::string_view token, float& v) {
                    if (ParseFloat(token, v)) return true;
                    bad = FormatText("%s: %s is not a finite number (grid cell %d).", f.Where().c_str(),
                                     std::string(token).c_str(), cell.id);
                    return false;
                };
                // Taken after the push_back above, since growing the vector could move its
                // elements.
                CountrySums& s = countries[countryIndex[cell.country]];
                std::vector<float> area(x), rate(x);
                double cellManure = 0;
                for (std::size_t k = 0; k < x; ++k) {
                    float m = 0;
                    if (!number(f2, t2[1 + k], area[k]) || !number(f7, t7[1 + k], m)) return ToolResult::Fail(bad);
                    // Manure rate times area, scaled by 0.001 into the tons N the summary prints:
                    // 200 ha at 50 gives 10.
                    const double manureN = area[k] * (m * 0.001);
                    if (k + 1 == 44) {  // the pasture column is grassland
                        s.grass += area[k];
                        totalGrass += area[k];
                        s.pastureManure += manureN;
                    } else {
                        s.crop += area[k];
                        totalCrop += area[k];
                        s.cropManure += manureN;
                    }
                    cellManure += manureN;
                    totalManure += manureN;
                }
                float irrigation = 0;
                if (!number(f4, t4[1], irrigation)) return ToolResult::Fail(bad);
                // Part 3 is read after parts 2, 4 and 7 for the same cell; its row holds one rate
                // per fertilizer code.
                const auto t3 = row(f3, l3, 1 + fertCodes.size(), "Error at grid cell %d in %s");
                if (t3.empty()) return ToolResult::Damaged(message);
                std::map<int, float> rates;
                for (std::size_t j = 0; j < fertCodes.size(); ++j) {
                    float v = 0;
                    if (!number(f3, t3[1 + j], v)) return ToolResult::Fail(bad);
                    // A code listed twice keeps the rate of its last column.
                    rates[fertCodes[j]] = v;
                }
                double cellFert = 0;
                // Each crop column with positive area adds the rate of every crop type in its
                // system code, so a double crop counts both: 100 ha of "1_12" at rates 120 and 80
                // adds (120 + 80) * 100 * 0.001 = 20 tons. Types with no fertilizer column count
                // as 0.
                for (std::size_t k = 0; k < x; ++k) {
                    if (area[k] <= 0) continue;
                    for (int type : systems[k]) {
                        const float r = rates.count(type) ? rates[type] : 0.0f;
                        if (r < 0 || r > 5000)
                            return ToolResult::Damaged(
                                FormatText("Error for fertilizer rate %f for crop %d at cell %d", r, type, cell.id) +
                                FormatText("\n%s gives crop type %d a rate of %g kg N/ha; a rate lies between 0 and 5000.",
                                           f3.Where().c_str(), type, r));
                        cellFert += r * area[k] * 0.001;
                    }
                }
                s.fert += cellFert;
                totalFert += cellFert;
                double v = 0;
                // A crop past the last column shows 0, a soil above 8 reads the eighth value, and
                // the irrigation value is the second token of part 4's row.
                if (crop > 0) v = crop <= static_cast<int>(x) ? area[crop - 1] : 0;
                else if (soil > 0) v = cell.soil[std::min(soil, 8) - 1];
                else v = practice == 1 ? cellFert : practice == 2 ? cellManure : irrigation;
                const auto g = static_cast<std::uint8_t>(GreyLevel(crop, soil, practice, v));
                FillCell(dc, region, cell.column, cell.row, platform::MakeRgb(g, g, g));
            }
            // A too-long line in part 1 ends the walk like end of file, so its recorded error is
            // checked here.
            if (!f1.Error().empty()) return ToolResult::Damaged(f1.Error());
        }
    }

    // Reached only when every file was read without error, so a failed draw leaves the previous
    // summary untouched.
    AtomicWriter out(GlobeSummaryPath(db, region));
    if (!out.IsOpen()) return ToolResult::Fatal(FormatText("Cannot create %s", out.Path().c_str()));
    out.Printf("Summary report on land-use area for %s\n\n", RegionName(region));
    out.Printf("Total agricultural area (ha), %15.0f\n", totalCrop + totalGrass);
    out.Printf("Cropland area (ha),           %15.0f\n", totalCrop);
    out.Printf("Grassland area (ha),          %15.0f\n", totalGrass);
    // %lf and %f both print a double in printf.
    out.Printf("Fertilizer use (tons N),      %15.0lf\n", totalFert);
    out.Printf("Manure use (tons N),\t\t\t%15.0lf\n\n", totalManure);
    out.Printf("%-10s, %-25s, %-15s, %-15s, %-15s, %-15s, %-15s, %-15s\n", "Country_ID", "Country_name",
               "Agricultural_ha", "Cropland_ha", "Grassland_ha", "Fertilizer_N_ton", "Crop_manure_N_ton",
               "Pasture_manure_N_ton");
    for (const auto& s : countries)
        out.Printf("%10d, %-25s, %15.0f, %15.0f, %15.0f, %15.0f, %15.0f, %15.0f\n", s.code, s.name.c_str(),
                   s.crop + s.grass, s.crop, s.grass, s.fert, s.cropManure, s.pastureManure);
    // A failed Commit leaves any earlier summary at the target as it was.
    if (!out.Commit()) return ToolResult::Fatal(FormatText("Cannot create %s", out.Path().c_str()));
    return ToolResult::Done("");
}

}  // namespace vesk::globaldb

// Builders of the global tables Globe_1 to Globe_5 and the soil density item.

#include <cmath>
#include <memory>

#include "vesk/globaldb/globe_tools.h"

namespace vesk::globaldb {

namespace {

// Path of a file in the database's GIS folder, where every Globe table is written.
std::string Gis(const Database& db, const char* name) { return GlobePath(db, std::string("GIS\\") + name); }

// A source not laid yet has changed nothing: reported as the other tools'
// missing files are, with what to do first.
ToolResult CannotOpen(const std::string& path) { return ToolResult::Fatal(FormatText("Can not open %s", path.c_str())); }
// Unlike CannotOpen this is Fail, not Fatal: an output that cannot be created is refused, and the
// program goes on.
ToolResult CannotCreate(const std::string& path) { return ToolResult::Fail(FormatText("Can not create %s", path.c_str())); }
// A commit that fails is refused naming the table; the reader's side was already checked by then.
ToolResult Unwritten(const AtomicWriter& out) {
    return ToolResult::Fail(FormatText("Can not write %s", out.Path().c_str()));
}

// The next record of a single-column file; a file that ends or holds a
// broken line is refused naming the file and line.
bool NextColumn(LineReader& in, ColumnRecord& r, std::string& message) {
    std::string line;
    if (!in.Next(line)) {
        // A read error the reader recorded takes precedence. Otherwise the file simply ended, and
        // the message gives the line it ended at.
        message = in.Error().empty() ? FormatText("%s ends at line %d, before the cells it must hold.", in.Path().c_str(),
                                              in.LineNumber())
                                     : in.Error();
        return false;
    }
    if (!ParseColumnRecord(line, r)) {
        message = FormatText("%s: not a cell ID and a finite value.", in.Where().c_str());
        return false;
    }
    return true;
}

// A line of a list or table that is no record stops a builder naming it:
// the table is left as it was rather than cut short behind a "Done".
ToolResult NotARecord(const LineReader& in, const char* what, const AtomicWriter& out) {
    return ToolResult::Fail(FormatText("%s is not %s; %s is left as it was.", in.Where().c_str(), what, out.Path().c_str()));
}
// For an input whose loop ran zero times: no table was built from it, so the old one stays.
ToolResult NoRecord(const LineReader& in, const AtomicWriter& out) {
    return ToolResult::Fail(FormatText("%s holds no cell record: nothing was built and %s is left as it was.",
                                       in.Path().c_str(), out.Path().c_str()));
}
// A column file that goes on after the cells the table was built for: its
// last records would be silently dropped.
ToolResult MoreRecords(LineReader& in, const std::string& than, const AtomicWriter& out) {
    std::string line;
    // Only one further non-blank line is sought, so trailing blank lines after the last cell are
    // allowed.
    if (in.NextNonBlank(line))
        return ToolResult::Fail(FormatText("%s holds more cells than %s; %s is left as it was.", in.Where().c_str(),
                                           than.c_str(), out.Path().c_str()));
    // The ok result with no message only tells the caller to go on to Commit.
    return ToolResult::Done({});
}

// Globe_3's column order: SOC, clay, pH and bulk density, each as max then min. The two header
// lines of CreateGlobe3 follow this order.
const char* const kSoilItems[8] = {"GlobeSOCMax_30min.map",     "GlobeSOCMin_30min.map", "GlobeClayMax_30min.map",
                                   "GlobeClayMin_30min.map",    "GlobePHMax_30min.map",  "GlobePHMin_30min.map",
                                   "GlobeDensityMax_30min.map", "GlobeDensityMin_30min.map"};

}  // namespace

// The order of the names is the column order of Globe_4; its header numbers the columns from 1 in
// this same order.
const std::vector<std::string>& CropMapNames() {
    static const std::vector<std::string> names = {
        "alfalfa",   "banana",    "barley",    "bean",      "beet",      "berry",      "cassava",   "citrus",
        "cotton",    "deepwtric", "flax",      "fruittree", "grape",     "hops",       "legumehay", "maiz_maiz",
        "maiz_soy",  "maize",     "millet",    "mixedcover", "nonleghay", "nursflower", "oat",      "oat_ric",
        "oat_soy",   "palm",      "peanut",    "pot_maiz",  "pot_pot",   "pot_soy",    "potato",    "pt_vg_vg",
        "rape_ctn",  "rape_maiz", "rape_soy",  "rape_veg",  "rapeseed",  "rc_bn_bn",   "rc_ct_vg",  "rc_po_vg",
        "rc_rc_bn",  "rc_rc_ct",  "rc_rc_lh",  "rc_rc_pnt", "rc_rc_po",  "rc_rc_rc",   "rc_rc_rp",  "rc_rc_sor",
        "rc_rc_vg",  "rc_rc_wt",  "rc_rp_ct",  "rc_wt_vg",  "ric_bar",   "ric_bean",   "ric_ctn",   "ric_mlt",
        "ric_oat",   "ric_pnt",   "ric_pot",   "ric_rap",   "ric_ric",   "ric_sgrcn",  "ric_sor",   "ric_soy",
        "ric_veg",   "ric_wht",   "rice",      "rye",       "safflower", "sorghum",    "soy_veg",   "soybean",
        "sugarcane", "sunflower", "tobacco",   "tropevrgrn", "uplandric", "veg_maiz",  "vegetable", "vg_vg_vg",
        "wheat",     "wht_ctn",   "wht_maiz",  "wht_pot",   "wht_rape",  "wht_soy",    "wht_veg",   "xrc_rp_ct",
        "xrc_vg_ct", "xrc_wt_ct", "xrc_wt_vg", "xric_bar",  "xric_bean", "xric_ctn",   "xric_mlt",  "xric_pnt",
        "xric_pot",  "xric_rap",  "xric_ric",  "xric_sgrcn", "xric_veg", "xric_wht",   "xric_xric", "xrice",
        "past"};
    return names;
}

// Each Globe_5 column: the crop name that picks its FertColumn_ file and the crop type written in
// the header's second row. The last entry, normalization, is printed with more decimals than the
// rest.
const std::vector<FertilizerColumn>& FertilizerColumns() {
    static const std::vector<FertilizerColumn> columns = {
        {"maize", 1},       {"wheat", 2},       {"soybean", 3},    {"legumehay", 4},   {"nonleghay", 5},
        {"palm", 32},       {"sugarcane", 7},   {"barley", 8},     {"oat", 9},         {"alfalfa", 10},
        {"past", 12},       {"xrice", 46},      {"sorghum", 13},   {"cotton", 14},     {"rye", 15},
        {"vegetable", 16},  {"uplandric", 24},  {"potato", 18},    {"beet", 19},       {"rice", 20},
        {"banana", 21},     {"cassava", 51},    {"peanut", 23},    {"deepwtric", 30},  {"rapeseed", 25},
        {"tobacco", 26},    {"millet", 27},     {"sunflower", 28}, {"bean", 29},       {"hops", 44},
        {"mixedcover", 47}, {"safflower", 48},  {"berry", 38},     {"flax", 49},       {"tropevrgrn", 54},
        {"nursflower", 36}, {"fruittree", 40},  {"grape", 42},     {"citrus", 41},     {"M_CRMIX", 101},
        {"M_CRPAS", 102},   {"M_GRMIX", 103},   {"M_GRPAS", 104},  {"normalization", 110}};
    return columns;
}

// Turns the region list into Globe_1, checking that IDs run 1, 2, 3 … without gap or repeat. Each
// record is rewritten as ID, name, continent, country, longitude, latitude, row and column in
// fixed-width columns.
ToolResult CreateGlobe1(const Database& db) {
    LineReader in(GlobePath(db, "RegionListFile.txt"));
    if (!in.IsOpen()) return CannotOpen(in.Path());
    AtomicWriter out(Gis(db, "Globe_1.txt"));
    if (!out.IsOpen()) return CannotCreate(out.Path());
    out.Printf("%s\n", kGlobe1Title);
    std::string line;
    RegionRecord r;
    // last keeps the previous good ID for the error message; n counts records and is the ID the
    // next one must carry.
    int last = 0, n = 0;
    while (in.NextNonBlank(line)) {
        if (!ParseRegionRecord(line, r)) {
            // The list may begin with a header line; a first line that is no record is one.
            if (in.LineNumber() == 1) continue;
            return NotARecord(in, "a cell record (ID, longitude, latitude, row, column, continent, country, name)", out);
        }
        // For a list 1, 2, 4, the third record has n = 3 and ID 4, so the build fails citing last
        // = 2.
        if (r.id != ++n)
            return ToolResult::Fail(FormatText("Error in %s at %d %d %f %f", in.Path().c_str(), last, r.country, r.lon, r.lat));
        out.Printf("%8d %26s %8d %8d %8.2f %8.2f %4d %4d\n", r.id, r.name.c_str(), r.continent, r.country, r.lon, r.lat,
                   r.row, r.column);
        last = r.id;
    }
    // The loop also ends on a read error, so a reader error is checked for before the end of the
    // file is treated as complete.
    if (!in.Error().empty()) return ToolResult::Fail(in.Error());
    if (n == 0) return NoRecord(in, out);
    // Only Commit replaces Globe_1; every earlier return leaves the old table, as the damage tests
    // check.
    if (!out.Commit()) return Unwritten(out);
    return ToolResult::Done("Done");
}

// Walks Globe_1's cells and the deposition column in step: one deposition record per cell, with
// the same ID. Writes each cell's climate file name and its deposition value.
ToolResult CreateGlobe2(const Database& db) {
    LineReader cells(Gis(db, "Globe_1.txt"));
    if (!cells.IsOpen()) return CannotOpen(cells.Path());
    // Globe_1's first line is its title, not a cell.
    cells.SkipLine();
    LineReader dep(SingleColumnFile(db, "AtmoNdeposit_30min.asc"));
    if (!dep.IsOpen()) return CannotOpen(dep.Path());
    AtomicWriter out(Gis(db, "Globe_2.txt"));
    if (!out.IsOpen()) return CannotCreate(out.Path());
    out.Printf("VESK_global_data_2: Climate file names and atmo N deposit rate (ppm)\n");
    std::string line, message;
    Globe1Record cell;
    ColumnRecord d;
    int n = 0;
    while (cells.NextNonBlank(line)) {
        if (!ParseGlobe1Record(line, cell)) return NotARecord(cells, "a Globe_1 cell record", out);
        ++n;
        if (!NextColumn(dep, d, message)) return ToolResult::Fail(message);
        if (d.id != cell.id)
            return ToolResult::Fail(FormatText("Error in %s or %s at %d", cells.Path().c_str(), dep.Path().c_str(), cell.id));
        // The climate name is the cell ID with "_2000" appended; cell 7 gets "7_2000".
        out.Printf("%8d %12s %8.2f\n", cell.id, FormatText("%d_2000", cell.id).c_str(), d.value);
    }
    if (!cells.Error().empty()) return ToolResult::Fail(cells.Error());
    if (n == 0) return NoRecord(cells, out);
    // The deposition column must end with the cells; an extra record would otherwise be dropped
    // without a word.
    if (ToolResult rest = MoreRecords(dep, cells.Path(), out); !rest.ok) return rest;
    if (!out.Commit()) return Unwritten(out);
    return ToolResult::Done("Done");
}

// Reads the eight soil columns in step, one record from each per cell, driven by the first column.
// Writes one Globe_3 row per cell.
ToolResult CreateGlobe3(const Database& db) {
    std::vector<std::unique_ptr<LineReader>> items;
    for (const char* item : kSoilItems) {
        items.push_back(std::make_unique<LineReader>(SingleColumnFile(db, item)));
        // The first column that cannot be opened stops the build before the table is created.
        if (!items.back()->IsOpen()) return CannotOpen(items.back()->Path());
    }
    AtomicWriter out(Gis(db, "Globe_3.txt"));
    if (!out.IsOpen()) return CannotCreate(out.Path());
    out.Printf("Grid_ID\tSOC (kg C/kg soil)\tClay fraction\tpH\t\tBulk density (mg/cm3)\n");
    out.Printf("\t\tmax\tmin\tmax\tmin\tmax\tmin\tmax\tmin\n");
    std::string line, message;
    ColumnRecord v[8];
    int n = 0;
    while (items[0]->NextNonBlank(line)) {
        if (!ParseColumnRecord(line, v[0])) return NotARecord(*items[0], "a cell ID and a finite value", out);
        ++n;
        for (int i = 1; i < 8; ++i)
            if (!NextColumn(*items[i], v[i], message)) return ToolResult::Fail(message);
        if (v[0].id != v[1].id)
            return ToolResult::Fail(FormatText("Error in %s or %s", items[0]->Path().c_str(), items[1]->Path().c_str()));
        // SOC and clay are written to 4 decimals, pH and density to 2, matching the column widths
        // of the header lines.
        out.Printf("%8d %8.4f %8.4f %8.4f %8.4f %8.2f %8.2f %8.2f %8.2f\n", v[0].id, v[0].value, v[1].value, v[2].value,
                   v[3].value, v[4].value, v[5].value, v[6].value, v[7].value);
    }
    if (!items[0]->Error().empty()) return ToolResult::Fail(items[0]->Error());
    if (n == 0) return NoRecord(*items[0], out);
    // Every column after the first must end where the first did.
    for (int i = 1; i < 8; ++i)
        if (ToolResult rest = MoreRecords(*items[i], items[0]->Path(), out); !rest.ok) return rest;
    if (!out.Commit()) return Unwritten(out);
    return ToolResult::Done("Done");
}

// Computes each cell's maximum bulk density from its maximum clay fraction and maximum SOC. The
// result is written as a new single-column file that the Globe_3 build later reads.
ToolResult CalculateSoilDensity(const Database& db) {
    LineReader clay(SingleColumnFile(db, "GlobeClayMax_30min.map"));
    if (!clay.IsOpen()) return CannotOpen(clay.Path());
    LineReader soc(SingleColumnFile(db, "GlobeSOCMax_30min.map"));
    if (!soc.IsOpen()) return CannotOpen(soc.Path());
    AtomicWriter out(SingleColumnFile(db, "GlobeDensityMax_30min.map"));
    if (!out.IsOpen()) return CannotCreate(out.Path());
    std::string line, message;
    ColumnRecord c, s;
    int n = 0;
    while (clay.NextNonBlank(line)) {
        if (!ParseColumnRecord(line, c)) return NotARecord(clay, "a cell ID and a finite value", out);
        ++n;
        if (!NextColumn(soc, s, message)) return ToolResult::Fail(message);
        if (c.id != s.id) return ToolResult::Fail(FormatText("Error in %s or %s", clay.Path().c_str(), soc.Path().c_str()));
        float density = 0;
        // A cell whose clay or SOC is zero or negative is written with density 0 rather than a
        // computed value.
        if (c.value > 0 && s.value > 0) {
            const float m = 2 * s.value;
            const float dm = 1.3f + 2.65f * c.value - 2.15f * c.value * c.value;
            // Rearranged, 1/density = m/0.14 + (1 − m)/dm, a harmonic mix of dm and 0.14 by
            // fraction m. For clay 0.2 and SOC 0.01: m = 0.02, dm = 1.744, density ≈ 0.2442 /
            // 0.1721 ≈ 1.419.
            density = (dm * 0.14f) / (m * dm + (1 - m) * 0.14f);
        }
        // %f writes six decimals, in the same "ID value" layout the column readers parse.
        out.Printf("%d %f\n", c.id, density);
    }
    if (!clay.Error().empty()) return ToolResult::Fail(clay.Error());
    if (n == 0) return NoRecord(clay, out);
    if (ToolResult rest = MoreRecords(soc, clay.Path(), out); !rest.ok) return rest;
    if (!out.Commit()) return Unwritten(out);
    return ToolResult::Done("Done");
}

namespace {

// Joins column files into a wide table of db.cellCount rows.
ToolResult JoinColumns(const Database& db, const std::vector<std::string>& paths, const std::string& tablePath,
                       const std::function<void(AtomicWriter&)>& header,
                       const std::function<void(AtomicWriter&, std::size_t, float)>& value) {
    // Every column file is opened before the table is created; the first that fails is named.
    std::vector<std::unique_ptr<LineReader>> files;
    for (const auto& path : paths) {
        files.push_back(std::make_unique<LineReader>(path));
        if (!files.back()->IsOpen()) return CannotOpen(path);
    }
    AtomicWriter out(tablePath);
    if (!out.IsOpen()) return CannotCreate(tablePath);
    header(out);
    std::string message;
    std::vector<ColumnRecord> row(files.size());
    // Exactly db.cellCount rows are read, one record from each file per row.
    for (int n = 0; n < db.cellCount; ++n) {
        for (std::size_t k = 0; k < files.size(); ++k)
            if (!NextColumn(*files[k], row[k], message)) return ToolResult::Fail(message);
        for (std::size_t k = 1; k < files.size(); ++k)
            if (row[k].id != row[0].id)
                return ToolResult::Fatal(FormatText("Data error at %d (%s)", row[0].id, files[k]->Where().c_str()));
        // The row's ID is written once, then each file's value through the callback, which also
        // receives the column's index.
        out.Printf("%8d ", row[0].id);
        for (std::size_t k = 0; k < files.size(); ++k) value(out, k, row[k].value);
        out.Printf("\n");
    }
    if (!out.Commit()) return Unwritten(out);
    return ToolResult::Done("Done");
}

}  // namespace

// Joins one single-column file per crop map, in CropMapNames order, into Globe_4.
ToolResult CreateGlobe4(const Database& db) {
    std::vector<std::string> paths;
    for (const auto& name : CropMapNames()) paths.push_back(SingleColumnFile(db, name));
    return JoinColumns(
        db, paths, Gis(db, "Globe_4.txt"),
        [](AtomicWriter& out) {
            const auto& names = CropMapNames();
            // The header gives the column count, then the names, then the count again and the
            // numbers 1 to N.
            out.Printf("VESK_global_data_4: crop acreage (ha)\n%8d ", static_cast<int>(names.size()));
            for (const auto& n : names) out.Printf("%8s ", n.c_str());
            out.Printf("\n%8d ", static_cast<int>(names.size()));
            for (std::size_t k = 1; k <= names.size(); ++k) out.Printf("%8d ", static_cast<int>(k));
            out.Printf("\n");
        },
        [](AtomicWriter& out, std::size_t, float v) { out.Printf("%8.0f ", v); });
}

// Joins one FertColumn_ file per FertilizerColumns entry into Globe_5; its header gives each
// column's crop type.
ToolResult CreateGlobe5(const Database& db) {
    std::vector<std::string> paths;
    for (const auto& c : FertilizerColumns())
        paths.push_back(GlobePath(db, std::string("GlobeData_2_processed\\FertColumn_") + c.name));
    return JoinColumns(
        db, paths, Gis(db, "Globe_5.txt"),
        [](AtomicWriter& out) {
            const auto& columns = FertilizerColumns();
            out.Printf("VESK_global_data_5: Fertilizer rate (kg N/ha per crop)\n%8d ", static_cast<int>(columns.size()));
            for (const auto& c : columns) out.Printf("%8s ", c.name);
            out.Printf("\n%8s ", "Crop");
            for (const auto& c : columns) out.Printf("%8d ", c.cropType);
            out.Printf("\n");
        },
        [](AtomicWriter& out, std::size_t k, float v) {
            // Every column but the last gets one decimal; the last, normalization, gets a leading
            // space and four decimals.
            if (k + 1 < FertilizerColumns().size())
                out.Printf("%8.1f ", v);
            else
                out.Printf(" %8.4f ", v);
        });
}

}  // namespace vesk::globaldb

// Cuts of the global database (a continent out of Globe_1, a country out of
// a continent's seven files) and the snowpack tools.

#include <memory>

#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"

namespace vesk::globaldb {

namespace {

// Both helpers build Fatal results, which ReportTool turns into "Nothing was changed" advice.
ToolResult CannotOpen(const std::string& path) { return ToolResult::Fatal(FormatText("Cannot open %s", path.c_str())); }
ToolResult CannotCreate(const std::string& path) { return ToolResult::Fatal(FormatText("Cannot create %s", path.c_str())); }

// Tokens of the next line of a parallel file, at least `need` of them.
bool NextTokens(LineReader& in, std::string& line, std::vector<std::string_view>& t, std::size_t need,
                std::string& message) {
    // A clean end of file is reported with the line it stopped at; a read error is passed on as
    // the reader gave it.
    if (!in.Next(line)) {
        message = in.Error().empty() ? FormatText("%s ends at line %d.", in.Path().c_str(), in.LineNumber()) : in.Error();
        return false;
    }
    t = Tokens(line);
    // Where() names file and line, so the message points at the short row.
    if (t.size() < need) {
        message = FormatText("%s holds %zu fields of %zu.", in.Where().c_str(), t.size(), need);
        return false;
    }
    return true;
}

}  // namespace

// Copies each Globe_1 record whose continent field equals the code into the continent's _1 file.
// Every early return skips Commit, so the previous output is not replaced.
ToolResult ContinentCut(const Database& db, int continent) {
    LineReader in(GlobePath(db, "GIS\\Globe_1.txt"));
    if (!in.IsOpen()) return CannotOpen(in.Path());
    in.SkipLine();
    AtomicWriter out(GlobePath(db, FormatText("%s_1.txt", ContinentName(continent))));
    if (!out.IsOpen()) return CannotCreate(out.Path());
    out.Printf("%s\n", kGlobe1Title);
    std::string line;
    Globe1Record r;
    // Exactly db.cellCount records are read after the title; lines past that count are ignored.
    for (int n = 0; n < db.cellCount; ++n) {
        if (!in.Next(line) || !ParseGlobe1Record(line, r)) {
            // A short table would leave the cut silently incomplete.
            if (!in.Error().empty()) return ToolResult::Fail(in.Error());
            return ToolResult::Fail(FormatText("%s line %d: expected cell %d of %d.", in.Path().c_str(), in.LineNumber(),
                                           n + 1, db.cellCount));
        }
        // Records are rewritten in fixed-width columns rather than copied, so the output layout
        // does not depend on the source spacing.
        if (r.continent == continent)
            out.Printf("%8d %26s %8d %8d %8.2f %8.2f %8d %8d\n", r.id, r.name.c_str(), r.continent, r.country, r.lon,
                       r.lat, r.row, r.column);
    }
    if (!out.Commit()) return CannotCreate(out.Path());
    return ToolResult::Done("Done");
}

const std::vector<std::string>& CountriesOf(int continent) {
    // Entry 0 of each list is empty so that index k is country code k. List 0 holds only that
    // entry; with it, a country-list loop starting at 1 adds nothing.
    static const std::vector<std::string> lists[7] = {
        {""},
        {"", "Algeria", "Libya", "Egypt", "Mauritania", "Mali", "Niger", "Chad", "Sudan", "Nigeria", "Ethiopia",
         "Cent_Afr_Rep", "Kenya", "DR_Congo", "Tanzania", "Angola", "Zambia", "Mozambique", "Namibia", "Botswana",
         "Zimbabwe", "Madagascar", "South_Africa", "SaudiAraba", "Oman"},
        {"", "China", "India", "Kazakhstan", "Uzbekistan", "Turkmenistan", "Azerbajian", "Kyrgystan", "Tajikistan",
         "Afghanistan", "Iran", "Iraq", "Armenia", "Mongolia", "NorthKorea", "SouthKorea", "Japan", "Pakistan", "Nepal",
         "Bhutan", "Bangladesh", "Myanmar", "Laos", "Thailand", "Cambodia", "Vietnam", "Philippines", "SriLanka",
         "Malaysia", "Indonesia"},
        {"", "Russia", "Germany", "Iceland", "Norway", "Sweden", "Ireland", "UK", "Estonia", "Latvia", "Denmark",
         "Netherlands", "Poland", "Belarus", "Ukraine", "Belgium", "Switzerland", "France", "Spain", "Portugal",
         "Italy", "Austria", "Hungary", "Romania", "Greece", "Slovenia", "Slovakia", "Albania", "Bulgaria", "Czeck",
         "Finland", "Lithuania", "Turkey", "Geogia"},
        {"", "UnitedStates", "Canada", "Greenland", "Mexico", "Cuba", "CostaRica", "Panama"},
        {"", "Australia", "NewZealand"},
        {"", "Brazil", "DominicanRep", "Guatemala", "Honduras", "Nicaragua"}};
    // Any continent outside 1..kContinentCount falls back to list 0.
    return lists[continent >= 1 && continent <= kContinentCount ? continent : 0];
}

// Reads the continent's seven files in step, row by row, and writes the cells of one country into
// seven country files. It also queues a copy of each written cell's climate file. The outputs are
// committed only after every row has been read and checked.
ToolResult CountryCut(const Database& db, int continent, int country, const std::function<void(int)>& progress) {
    if (continent < 1 || continent > kContinentCount)
        return ToolResult::Fail("Select a continent before extracting a country.");
    const std::string c = ContinentName(continent);
    const auto& countries = CountriesOf(continent);
    // A country index outside the list gives an empty name.
    const std::string name = country >= 0 && country < static_cast<int>(countries.size()) ? countries[country] : "";

    std::vector<std::unique_ptr<LineReader>> in;
    for (int part = 1; part <= 7; ++part) {
        in.push_back(std::make_unique<LineReader>(ContinentFile(db, c, part)));
        if (!in.back()->IsOpen()) return CannotOpen(in.back()->Path());
    }
    // Records of _1, for the progress bar.
    int count = 0;
    {
        // A second reader on the same _1 file counts records, stopping at the first line that does
        // not start with an integer; the count only scales the progress bar.
        LineReader counter(in[0]->Path());
        counter.SkipLine();
        std::string line;
        int id = 0;
        while (counter.Next(line)) {
            const auto t = Tokens(line);
            if (t.empty() || !ParseInt(t[0], id)) break;
            ++count;
        }
    }
    // Skips the title of _1. ReadNameRows consumes the header rows of parts 2, 3, 5, 6 and 7; part
    // 4 has only a title line, skipped below.
    in[0]->SkipLine();
    std::string message;
    NameRows crops, fert, dates, fdates, manure;
    if (!ReadNameRows(*in[1], crops, message) || !ReadNameRows(*in[2], fert, message) || !ReadNameRows(*in[4], dates, message) ||
        !ReadNameRows(*in[5], fdates, message) || !ReadNameRows(*in[6], manure, message))
        return ToolResult::Fail(message);
    in[3]->SkipLine();
    // The manure file's rows stand for the shared crop list.
    crops = manure;
    // x is the number of crop columns, and nf the number of fertilizer columns; part 3 is checked
    // against nf, and parts 2, 5, 6 and 7 against x.
    const std::size_t x = crops.names.size();
    const std::size_t nf = fert.names.size();
    // Fertilizer codes are parsed once, up front, so a bad code fails before any output file is
    // created.
    std::vector<int> fertCodes(nf);
    for (std::size_t i = 0; i < nf; ++i)
        if (!ParseInt(fert.second[i], fertCodes[i]))
            return ToolResult::Fail(FormatText("%s line 3: crop type code %s is not a number.", in[2]->Path().c_str(),
                                           fert.second[i].c_str()));

    std::vector<std::unique_ptr<AtomicWriter>> out;
    for (int part = 1; part <= 7; ++part) {
        out.push_back(std::make_unique<AtomicWriter>(CountryFile(db, name, part)));
        if (!out.back()->IsOpen()) return CannotCreate(out.back()->Path());
    }
    // Writes the count and names in 8-wide fields, then the count and second row in 15-wide
    // fields, for parts 2, 5, 6 and 7.
    auto cropRows = [&](AtomicWriter& o) {
        o.Printf("%8d ", static_cast<int>(x));
        for (const auto& s : crops.names) o.Printf("%8s ", s.c_str());
        o.Printf("\n%8d ", static_cast<int>(x));
        for (const auto& s : crops.second) o.Printf("%15s ", s.c_str());
        o.Printf("\n");
    };
    out[0]->Printf("%s\n", kCellRowHeader);
    out[1]->Printf("VESK_global_data_2: crop acreage (ha)\n");
    cropRows(*out[1]);
    out[2]->Printf("VESK_global_data_3: Fertilizer rate (kg N/ha per crop)\n%8d ", static_cast<int>(nf));
    for (const auto& s : fert.names) out[2]->Printf("%8s ", s.c_str());
    out[2]->Printf("\n%8d ", static_cast<int>(nf));
    for (int code : fertCodes) out[2]->Printf("%8d ", code);
    out[2]->Printf("\n");
    out[3]->Printf("VESK_global_data_4: Irrigated Area (ha) and Percent of Cell (%%)\n");
    out[4]->Printf("VESK_global_data_5: plant-harvest dates\n");
    cropRows(*out[4]);
    out[5]->Printf("VESK_global_data_6: fertilizing dates\n");
    cropRows(*out[5]);
    out[6]->Printf("VESK_global_data_7: manure rates\n");
    cropRows(*out[6]);

    std::string line[7];
    std::vector<std::string_view> t[7];
    // Minimum token counts: an ID plus one value per column. With x = 20, a row of parts 2, 5, 6
    // or 7 needs 21 tokens. need[0] is never passed to NextTokens, because ParseCellRow checks _1
    // rows.
    const std::size_t need[7] = {19, 1 + x, 1 + nf, 2, 1 + x, 1 + x, 1 + x};
    CellRow cell;
    int rowNumber = 0;
    std::vector<std::pair<std::string, std::string>> copies;
    // A value that is no finite number is refused naming its file and line,
    // rather than cut as 0 or "nan".
    std::string bad;
    const auto value = [&](int part, std::string_view token, float& v) {
        if (ParseFloat(token, v)) return true;
        bad = FormatText("%s: %s is not a finite number; the cut of %s is left as it was.", in[part]->Where().c_str(),
                         std::string(token).c_str(), name.c_str());
        return false;
    };
    // Every row of _1 consumes one line from each of the other six files, whether or not it is
    // written, so all seven stay aligned.
    while (in[0]->NextNonBlank(line[0])) {
        // A damaged row would end the cut there behind a "Done".
        if (!ParseCellRow(line[0], cell))
            return ToolResult::Fail(FormatText("%s is not a cell row of 19 fields with finite values; the cut of %s is "
                                               "left as it was.",
                                               in[0]->Where().c_str(), name.c_str()));
        for (int p = 1; p < 7; ++p)
            if (!NextTokens(*in[p], line[p], t[p], need[p], message)) return ToolResult::Fail(message);
        for (int p = 1; p < 7; ++p) {
            int id = 0;
            // The first token of each parallel row must equal the cell ID of the _1 row; any
            // mismatch stops the cut as Fatal.
            if (!ParseInt(t[p][0], id) || id != cell.id)
                return ToolResult::Fatal(FormatText("Cell ID inconsistency for cell %d", cell.id));
        }
        // Only cells whose country name matches exactly are written.
        if (cell.countryName == name) {
            WriteCellRow(*out[0], cell);
            float v = 0;
            out[1]->Printf("%8d ", cell.id);
            for (std::size_t i = 1; i <= x; ++i) {
                if (!value(1, t[1][i], v)) return ToolResult::Fail(bad);
                // Acreage is rounded to whole hectares here, fertilizer rates to one decimal
                // below, and the irrigation value to two decimals.
                out[1]->Printf("%8.0f ", v);
            }
            out[1]->Printf("\n");
            out[2]->Printf("%8d ", cell.id);
            for (std::size_t i = 1; i <= nf; ++i) {
                if (!value(2, t[2][i], v)) return ToolResult::Fail(bad);
                out[2]->Printf("%8.1f ", v);
            }
            out[2]->Printf("\n");
            if (!value(3, t[3][1], v)) return ToolResult::Fail(bad);
            out[3]->Printf("%8d %8.2f\n", cell.id, v);
            // Parts 5 to 7 are copied token by token as text, without parsing their values.
            for (int p = 4; p < 7; ++p) {
                out[p]->Printf("%8d ", cell.id);
                for (std::size_t i = 1; i <= x; ++i) out[p]->Printf("%15s ", std::string(t[p][i]).c_str());
                out[p]->Printf("\n");
            }
            // Copies are only queued here; they run after all seven outputs are committed. Source
            // is <continent>\Lib_clim\2000\<continent>_<climate file>_2000, and target is
            // <country>_<climate file>_2000.
            copies.emplace_back(GlobePath(db, FormatText("%s\\Lib_clim\\2000\\%s_%s_2000", c.c_str(), c.c_str(),
                                                     cell.climateFile.c_str())),
                                GlobePath(db, FormatText("%s_%s_2000", name.c_str(), cell.climateFile.c_str())));
        }
        ++rowNumber;
        // The percent is integer arithmetic: row 50 of 200 gives 25. It can pass 100 if _1 holds
        // rows after a line the count stopped at.
        if (progress && count > 0) progress(rowNumber * 100 / count);
    }
    if (!in[0]->Error().empty()) return ToolResult::Fail(in[0]->Error());
    // A cut of no cell would leave empty tables behind a "Done"; the
    // country's earlier cut, if any, is kept instead.
    if (copies.empty())
        return ToolResult::Fail(FormatText("No cell of %s in %s: nothing was extracted.", name.c_str(),
                                           in[0]->Path().c_str()));
    // Commits run in part order and stop at the first that fails.
    for (auto& o : out)
        if (!o->Commit()) return CannotCreate(o->Path());
    // A missing source climate file stops the copies as Fatal, after the tables were committed.
    for (const auto& [from, to] : copies) {
        if (!platform::FileExists(from))
            return ToolResult::Fatal(FormatText("1. Source file does not exist: %s", from.c_str()));
        siteinput::CopyFileChecked(from.c_str(), to.c_str());
    }
    return ToolResult::Done("Done");
}

// Scans Globe_6 forward once and, for each cell of the continent's _1 file, skips snow records
// until one with that ID is found. Both files must list cells in the same ID order. A cell whose
// ID does not occur after the current position runs Globe_6 to its end, which fails the
// extraction.
ToolResult ExtractDay1Snowpack(const Database& db, const std::string& continent) {
    LineReader snow(GlobePath(db, "Globe_6.txt"));
    if (!snow.IsOpen()) return CannotOpen(snow.Path());
    LineReader cells(ContinentFile(db, continent, 1));
    if (!cells.IsOpen()) return CannotOpen(cells.Path());
    snow.SkipLine();
    cells.SkipLine();
    AtomicWriter out(GlobePath(db, continent + "_6.txt"));
    if (!out.IsOpen()) return CannotCreate(out.Path());
    std::string line;
    int cellsDone = 0;
    while (cells.NextNonBlank(line)) {
        const auto t = Tokens(line);
        int id = 0;
        if (!ParseInt(t[0], id))
            return ToolResult::Fail(FormatText("%s does not begin with a cell ID; %s is left as it was.",
                                               cells.Where().c_str(), out.Path().c_str()));
        // cellsDone only tells an empty cell file from a full one.
        ++cellsDone;
        for (;;) {
            std::string record;
            if (!snow.Next(record))
                return ToolResult::Fail(snow.Error().empty()
                                            ? FormatText("%s ends at line %d without cell %d of %s.", snow.Path().c_str(),
                                                     snow.LineNumber(), id, cells.Where().c_str())
                                            : snow.Error());
            const auto s = Tokens(record);
            int sid = 0, n = 0;
            float pack = 0;
            // A record is ID, pack, a count n in 0..50, and at least n more values; anything
            // shorter fails, even when it belongs to a skipped cell.
            if (s.size() < 3 || !ParseInt(s[0], sid) || !ParseFloat(s[1], pack) || !ParseInt(s[2], n) || n < 0 ||
                n > 50 || s.size() < 3 + static_cast<std::size_t>(n))
                return ToolResult::Fail(FormatText("%s: not a snowpack record of at most 50 values.", snow.Where().c_str()));
            if (sid != id) continue;
            // Writes ID, pack and count, then the n values with two decimals each.
            out.Printf("%8d %8.4f %2d  ", id, pack, n);
            for (int i = 0; i < n; ++i) {
                float v = 0;
                if (!ParseFloat(s[3 + i], v))
                    return ToolResult::Fail(FormatText("%s: %s is not a finite number; %s is left as it was.",
                                                       snow.Where().c_str(), std::string(s[3 + i]).c_str(),
                                                       out.Path().c_str()));
                out.Printf("%6.2f ", v);
            }
            out.Printf("\n");
            break;
        }
    }
    if (!cells.Error().empty()) return ToolResult::Fail(cells.Error());
    if (cellsDone == 0)
        return ToolResult::Fail(FormatText("%s holds no cell: nothing was extracted and %s is left as it was.",
                                           cells.Path().c_str(), out.Path().c_str()));
    if (!out.Commit()) return CannotCreate(out.Path());
    return ToolResult::Done("Done");
}

// For each cell of the continent's _1 file, runs a one-year snow balance over the cell's climate
// file and writes the ID and the snow left after the last day.
ToolResult CalculateSnowpack(const Database& db, const std::string& continent) {
    LineReader cells(ContinentFile(db, continent, 1));
    if (!cells.IsOpen()) return CannotOpen(cells.Path());
    cells.SkipLine();
    AtomicWriter out(GlobePath(db, FormatText("%s\\GIS\\%s_snow.txt", continent.c_str(), continent.c_str())));
    if (!out.IsOpen()) return CannotCreate(out.Path());
    std::string line, day;
    int cellsDone = 0;
    while (cells.NextNonBlank(line)) {
        const auto t = Tokens(line);
        int id = 0;
        // The sixth field names the cell's climate file, read from
        // <continent>\lib_clim\2000\<continent>_<field>.
        if (t.size() < 6 || !ParseInt(t[0], id))
            return ToolResult::Fail(FormatText("%s is not a cell row (ID, country, name, longitude, latitude, climate "
                                               "file, ...); %s is left as it was.",
                                               cells.Where().c_str(), out.Path().c_str()));
        ++cellsDone;
        LineReader clim(GlobePath(db, FormatText("%s\\lib_clim\\2000\\%s_%s", continent.c_str(), continent.c_str(),
                                             std::string(t[5]).c_str())));
        if (!clim.IsOpen()) return CannotOpen(clim.Path());
        clim.SkipLine();
        float s = 0;
        // Exactly 365 day lines are needed after the title; a short or malformed day stops the
        // whole run.
        for (int d = 1; d <= 365; ++d) {
            float v[6];
            const auto f = clim.Next(day) ? Tokens(day) : std::vector<std::string_view>{};
            bool ok = f.size() >= 6;
            for (int i = 0; i < 6 && ok; ++i) ok = ParseFloat(f[i], v[i]);
            if (!ok) return ToolResult::Fail(FormatText("%s line %d: not a day of six values.", clim.Path().c_str(), clim.LineNumber()));
            // Precipitation is the fourth column times 0.01, and temperature the mean of the
            // second and third. For example, columns of -4 and 2 give -1, so a value of 250 adds
            // 2.5 to s.
            const float p = v[3] * 0.01f;
            const float temp = (v[1] + v[2]) / 2;
            if (p > 0 && temp <= 0) s += p;
            // On a day above zero, s loses 0.004 times the temperature and never goes below zero.
            // At 5 degrees the melt is 0.02, so s = 0.015 becomes 0 and s = 1.0 becomes 0.98.
            if (s > 0 && temp > 0) {
                const float melt = 0.004f * temp;
                s = melt > s ? 0 : s - melt;
            }
        }
        // Only the final balance is written, in default %f precision.
        out.Printf("%d %f\n", id, s);
    }
    if (!cells.Error().empty()) return ToolResult::Fail(cells.Error());
    if (cellsDone == 0)
        return ToolResult::Fail(FormatText("%s holds no cell: no snowpack was calculated and %s is left as it was.",
                                           cells.Path().c_str(), out.Path().c_str()));
    // As in the other tools, the output lands only after every cell has been computed.
    if (!out.Commit()) return CannotCreate(out.Path());
    return ToolResult::Done("Snowpack is done");
}

}  // namespace vesk::globaldb

// One-shot converters of tables outside the grid database: the USA table
// pieces, the USA county climate of 2000, and national rates to sums.

#include "vesk/globaldb/globe_tools.h"
#include "vesk/platform/paths.h"

namespace vesk::globaldb {

// Joins the per-state pieces of table 6 into one USA_6.txt. Each piece loses its first line, and
// every record must hold an integer ID followed by six parseable values. Only the ID and the first
// five values are written, each rounded to a whole number by %8.0f. Every failure returns before
// Commit is reached, so nothing is committed unless all pieces were read through.
ToolResult ConvertUsaGisData(const Database& db) {
    const int table = 6;
    AtomicWriter out(db.root + FormatText("\\Database\\USA\\GIS\\USA_%d.txt", table));
    if (!out.IsOpen()) return ToolResult::Fail(FormatText("Cannot create %s", out.Path().c_str()));
    std::string line;
    int records = 0;
    // States are numbered 1 to 56, and numbers below 10 get a leading zero in the piece name. For
    // table 6, state 5 is USA6_05 and state 12 is USA6_12.
    for (int s = 1; s <= 56; ++s) {
        LineReader piece(db.root + FormatText(s <= 9 ? "\\Database\\USA\\GIS\\USA%d_0%d" : "\\Database\\USA\\GIS\\USA%d_%d",
                                          table, s));
        if (!piece.IsOpen()) continue;  // states without a piece are passed over
        piece.SkipLine();
        while (piece.NextNonBlank(line)) {
            const auto t = Tokens(line);
            int id = 0;
            float v[6];
            // The check t.size() >= 7 ensures that t[1] to t[6] exist before the loop below reads
            // them. The loop stops at the first value that does not parse.
            bool ok = t.size() >= 7 && ParseInt(t[0], id);
            for (int i = 0; i < 6 && ok; ++i) ok = ParseFloat(t[1 + i], v[i]);
            // A damaged record would end the piece early behind a "Done".
            if (!ok)
                return ToolResult::Fail(FormatText("%s is not a record of an ID and six finite values; %s is left as it was.",
                                                   piece.Where().c_str(), out.Path().c_str()));
            ++records;
            // The sixth value v[5] is parsed above, so it must be a number, but it is not written.
            out.Printf("%6d  %8.0f  %8.0f  %8.0f  %8.0f  %8.0f\n", id, v[0], v[1], v[2], v[3], v[4]);
        }
        // A read error of the piece fails the join just as a damaged record does, also before
        // Commit.
        if (!piece.Error().empty()) return ToolResult::Fail(piece.Error());
    }
    // If no piece holds a record, the join fails instead of committing an empty table.
    if (records == 0)
        return ToolResult::Fail(FormatText("No state piece of table %d holds a record: nothing was joined and %s is left as it was.",
                                           table, out.Path().c_str()));
    if (!out.Commit()) return ToolResult::Fail(FormatText("Cannot create %s", out.Path().c_str()));
    return ToolResult::Done("2 Done");
}

// Rewrites each county climate file 2000\<k>.txt as lib_clim\<k>, one line per day. County numbers
// 1001 to 56045 are probed one by one, and a missing file is passed over. The call fails only if a
// file is damaged, an output cannot be written, or no county file was found at all.
ToolResult ConvertUsaClimate(const Database& db) {
    std::string line;
    // Without the year's folder none of its 55,045 county names is looked for.
    const std::string folder = db.root + "\\Database\\USA\\lib_clim\\2000";
    const bool laid = platform::FileExists(folder);
    int converted = 0;
    for (int k = 1001; laid && k <= 56045; ++k) {
        const std::string source = db.root + FormatText("\\Database\\USA\\lib_clim\\2000\\%d.txt", k);
        if (!platform::FileExists(source)) continue;
        LineReader in(source);
        // The first line of each county file is a header and is not read as a day.
        in.SkipLine();
        AtomicWriter out(db.root + FormatText("\\Database\\USA\\lib_clim\\%d", k));
        if (!out.IsOpen()) return ToolResult::Fail(FormatText("Cannot create %s", out.Path().c_str()));
        // Exactly 365 days are read. A file that runs out early gives an empty token list on the
        // missing day and fails like a malformed line. Lines after the 365th are ignored.
        for (int d = 1; d <= 365; ++d) {
            const auto t = in.Next(line) ? Tokens(line) : std::vector<std::string_view>{};
            float v[4];
            bool ok = t.size() >= 5;
            for (int i = 0; i < 4 && ok; ++i) ok = ParseFloat(t[1 + i], v[i]);
            if (!ok) return ToolResult::Fail(FormatText("%s line %d: not a day of the year.", source.c_str(), in.LineNumber()));
            // The day number comes from the loop counter, and token 0 is never parsed. Of the four
            // values read, only the first three are written: v[3] must parse but is dropped.
            out.Printf("%3d %6.2f %6.2f %6.2f\n", d, v[0], v[1], v[2]);
        }
        // The climate output is checked: a table that could not be written is reported, not taken as done.
        if (!out.Commit()) return ToolResult::Fail(FormatText("Cannot create %s", out.Path().c_str()));
        // Only committed files are counted, so a missing year folder and a folder with no county
        // files both end in the failure below.
        ++converted;
    }
    if (converted == 0) {
        return ToolResult::Fail(FormatText("No county climate file %s\\<county>.txt (county 1001 to 56045) was found: "
                                           "nothing was converted. Lay the USA county climate of 2000 there first.",
                                           folder.c_str()));
    }
    return ToolResult::Done("OK");
}

// Turns the national per-hectare rate tables, one for minimum and one for maximum, into national
// sums. For each kind it copies a reduced header and writes a unit line. It then groups
// consecutive rows by nation ID, adding rate times area for all 28 rates. Each kind is committed
// on its own, so the minimum sums stay written even if the maximum kind then fails.
ToolResult ConvertRateToSum(const Database& db, const std::function<void(const std::string&)>& tell) {
    const char* const kinds[] = {"minimum", "maximum"};
    const std::string nation = "USA";
    for (const char* kind : kinds) {
        LineReader in(db.root + FormatText("\\GlobeResult\\Rate_%s_%s_nation.txt", kind, nation.c_str()));
        // Open and create failures are Fatal, while damaged content below is Fail.
        if (!in.IsOpen()) return ToolResult::Fatal(FormatText("Cannot open %s", in.Path().c_str()));
        AtomicWriter out(db.root + FormatText("\\GlobeResult\\Sum_%s_%s_nation.txt", kind, nation.c_str()));
        if (!out.IsOpen()) return ToolResult::Fatal(FormatText("Cannot create %s", out.Path().c_str()));
        std::string line;
        if (!in.Next(line) || Tokens(line).size() < 32)
            return ToolResult::Fail(FormatText("%s line 1: the header holds fewer than 32 words.", in.Path().c_str()));
        const auto h = Tokens(line);
        // The heading of column 0 and columns 3 to 31 are copied: the area heading plus the 28
        // rate headings. Columns 1 and 2 are the crop and the name, which are not kept in the
        // sums.
        out.Printf("%10s ", std::string(h[0]).c_str());
        for (int i = 3; i < 32; ++i) out.Printf("%15s ", std::string(h[i]).c_str());
        out.Printf("\n");
        // The rate table's second and third lines are passed over.
        in.SkipLine();
        in.SkipLine();
        // The unit line lists 28 units: 8 carbon columns, 13 nitrogen columns and 7 water columns,
        // in the order of the sums.
        out.Printf("%15s %15s ", "Unit", "ha");
        for (int i = 0; i < 8; ++i) out.Printf("%15s ", "ton_C");
        for (int i = 0; i < 13; ++i) out.Printf("%15s ", "ton_N");
        for (int i = 0; i < 7; ++i) out.Printf("%15s ", "million_m3");
        out.Printf("\n");
        int current = 0;
        bool started = false;
        double area = 0, sums[28] = {};
        // Writes the current nation's line and clears area and sums. `current` and `started` are
        // set by the caller, not here.
        auto flush = [&] {
            out.Printf("%10d %10.0f ", current, area);
            // Sum 2 and sums 8 to 20 (the 13 nitrogen columns) are printed with three decimals.
            // All other sums are printed as whole numbers.
            for (int i = 0; i < 28; ++i) out.Printf(i == 2 || (i >= 8 && i <= 20) ? "%15.3f " : "%15.0f ", sums[i]);
            out.Printf("\n");
            area = 0;
            for (double& s : sums) s = 0;
        };
        int records = 0;
        while (in.NextNonBlank(line)) {
            const auto t = Tokens(line);
            int id = 0, crop = 0;
            float a = 0, r[28];
            bool ok = t.size() >= 32 && ParseInt(t[0], id) && ParseInt(t[1], crop) && ParseFloat(t[3], a);
            for (int i = 0; i < 28 && ok; ++i) ok = ParseFloat(t[4 + i], r[i]);
            // A damaged row would end the table early and drop every nation after it.
            if (!ok)
                return ToolResult::Fail(FormatText("%s is not a row of a nation, a crop, a name, an area and 28 finite "
                                                   "rates; %s is left as it was.",
                                                   in.Where().c_str(), out.Path().c_str()));
            ++records;
            // Rows must come grouped by nation, because a line is written whenever the ID changes.
            // With IDs 3, 3, 5, nation 3 is flushed when the third row is read. If a nation's rows
            // are split by another nation, that nation appears on two lines.
            if (started && id != current) flush();
            started = true;
            current = id;
            // A crop-12 row still counts as a record and still opens a nation. A nation with only
            // crop-12 rows therefore gets a line of zero area and zero sums.
            if (crop == 12) continue;  // rows of this crop are read but not summed
            // For example, a rate of 2000 on 50 ha adds 2000 × 50 × 0.001 = 100 to that sum.
            for (int i = 0; i < 21; ++i) sums[i] += r[i] * a * 0.001;
            // Water rates are in mm, and 1 mm on 1 ha is 10 cubic metres. So 300 mm on 1000 ha
            // gives 3,000,000 cubic metres, which is 3 in millions.
            for (int i = 21; i < 28; ++i) sums[i] += r[i] * a * 10 * 0.000001;
            area += a;
        }
        if (!in.Error().empty()) return ToolResult::Fail(in.Error());
        if (records == 0)
            return ToolResult::Fail(FormatText("%s holds no nation row: nothing was summed and %s is left as it was.",
                                               in.Path().c_str(), out.Path().c_str()));
        // The last nation never sees an ID change, so it is flushed here. The check records > 0
        // above ensures a nation was started.
        flush();
        if (!out.Commit()) return ToolResult::Fatal(FormatText("Cannot create %s", out.Path().c_str()));
        if (tell) tell("Good");
    }
    return ToolResult::Done("Done");
}

}  // namespace vesk::globaldb

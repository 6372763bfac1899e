#pragma once

// Maps of the global results: every cell of a continent (or of the six, for
// the globe) filled at its grid place in the legend colour of one map item,
// the mean of the maximum- and minimum-soil irrigation-weighted tables, with
// a legend of ten classes and a line of totals.

#include <string>
#include <vector>

#include "vesk/globaldb/globe_files.h"
#include "vesk/globalresults/result_steps.h"
#include "vesk/platform/canvas.h"

namespace vesk::globalresults {

using globaldb::Database;
using globaldb::ToolResult;

inline constexpr int kMapItemCount = 29;
// The titles of the map items 0..28, as the totals line names them; "" for
// another index.
const char* MapItemName(int item);

// The legend's class k (from 1) for the largest mean of the map.
double LegendClassValue(double largest, int k);
// The labels of the legend's classes, up to the largest mean: "%8.1f"
// below 10 and "%8.0f" above, with as many more decimals as a label needs
// to differ from its neighbours'.
std::vector<std::string> LegendLabels(double largest);

// The two drawing modes of the dialog's buttons.
inline constexpr int kRegionMapMode = 0;
inline constexpr int kGlobeMapMode = 2;

// The colour a map clears its whole surface to before drawing: the legend
// and the totals, in light colours, run below the map's dark backdrop.
inline constexpr platform::ColorRef kResultMapBackground = platform::MakeRgb(25, 25, 40);

// The region the last globe drawing ended on: the region map and the crop
// summaries work on it. Empty until a globe is drawn; kept while the program
// runs.
const std::string& RememberedRegion();
void SetRememberedRegion(std::string name);

// Draws map item 0..28 of the tables beside `prefix` (the picked flux table's
// path up to its first underscore). Mode 2 draws the six continents and
// remembers the last as the region; mode 0 draws the remembered region.
// A missing file is fatal; no item, no region yet, or tables that disagree
// are reported and the dialog goes on.
ToolResult DrawRegionMap(const Database& db, platform::Canvas& dc, const std::string& prefix, int mode, int mapItem);

// The dialog's buttons: FileReview loaded first, the tables found beside the
// prefix it records, the database under the installation root.
inline ToolResult DrawRegionMap(platform::Canvas& canvas, int mode, int mapItem) {
    if (ToolResult r = ReadFileReview(); !r.ok) return r;
    return DrawRegionMap(Database{}, canvas, SharedFileReview().Prefix(), mode, mapItem);
}

}  // namespace vesk::globalresults

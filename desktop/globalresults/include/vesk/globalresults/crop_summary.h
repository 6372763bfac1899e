#pragma once

// Crop summaries of the global results: for one crop, its area and grain
// production per grid cell in the four irrigation and soil runs, then per
// country weighted by each cell's irrigated share.

#include <string>

#include "vesk/globaldb/globe_files.h"
#include "vesk/globalresults/result_steps.h"

namespace vesk::globalresults {

using globaldb::Database;
using globaldb::ToolResult;

inline constexpr int kCropCount = 30;         // the crop list's entries 0..29
inline constexpr int kCountryCapacity = 250;  // country IDs 0..249

std::string CropSummaryPath(const Database& db, int crop);  // Result\Record\Region\crop_summary_<c>.csv
std::string CountryCropYieldPath(const Database& db);       // Result\Record\Region\Continent_crop_yield.csv

// Writes both tables of crop 0..29 from the rate tables beside `prefix`,
// with the irrigated shares of the remembered region's `_4` file (of all six
// continents while no region is remembered). Ends with "Done"; a missing file
// is fatal; a cell without an irrigated share is refused and the country table
// left as it was.
ToolResult WriteCropSummaries(const Database& db, const std::string& prefix, int crop);

// The dialog's crop list: FileReview loaded first.
inline ToolResult WriteCropSummaries(int crop) {
    if (ToolResult r = ReadFileReview(); !r.ok) return r;
    return WriteCropSummaries(Database{}, SharedFileReview().Prefix(), crop);
}

}  // namespace vesk::globalresults

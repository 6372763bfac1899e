#pragma once

// The global map: the cells of the database drawn for the world or one
// continent, coloured by country or grey-scaled by a cropping system's area,
// a soil property or a management quantity, with the land-use summary per
// country written at every drawing.

#include <string>
#include <vector>

#include "vesk/globaldb/globe_files.h"
#include "vesk/platform/canvas.h"

namespace vesk::globaldb {

// The 131 cropping systems of the crop list, item k is column k of `_2`.
const std::vector<std::string>& GlobeCroppingSystems();

platform::ColorRef CountryColor(int countryCode);
// Grey level of a value in a data mode (crop, soil 1..8 or practice 1..3).
int GreyLevel(int crop, int soil, int practice, double value);

// Size of the drawing in pixels.
inline constexpr int kGlobeMapWidth = 960;
inline constexpr int kGlobeMapHeight = 630;

// The drawing surface of the global maps: mapping, pen, text colours and
// the grey field the cells are drawn on.
void PrepareGlobeSurface(platform::Canvas& dc);

// Draws region -1 (no region chosen yet) as the world.
ToolResult DrawGlobeMap(const Database& db, platform::Canvas& dc, int region, int crop, int soil, int practice);

// The summary file of a region.
std::string GlobeSummaryPath(const Database& db, int region);

}  // namespace vesk::globaldb

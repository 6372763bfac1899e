#pragma once

// Writes the county maps' text tables into the current drive from the
// bundled shape files (data/maps/shapes): county outlines and their IDs,
// state outlines, the crops' illustrative county areas and California's
// counties, under \ManureVESK\Database.

#include <string>

namespace vesk::maps {

// `shapes` is the host folder holding us_counties and us_states. False with
// `error` set when a shape file cannot be read or a table written.
bool LayCountyDatabase(const std::string& shapes, std::string& error);

}  // namespace vesk::maps

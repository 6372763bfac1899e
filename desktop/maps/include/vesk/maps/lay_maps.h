#pragma once

// Writes the county maps' text tables into the current drive from the
// bundled shape files (data/maps/shapes): county outlines and their IDs,
// state outlines, the crops' illustrative county areas and California's
// counties, under \ManureVESK\Database.

#include <string>

namespace vesk::maps {

// What a laying wrote, for the one line the tool prints.
struct LaidCountyDatabase {
    int countyOutlines = 0;     // USA\Map\<id>, one per outer ring
    int stateOutlines = 0;      // USA\Map\p-0<state>.txt
    int californiaCounties = 0; // California\lib_map\<id>
    int cropTables = 0;         // USA\Land_cover\US_*_area_97.txt
    int files = 0;              // every file written, the lists and the example region's map included
};

// `shapes` is the host folder holding us_counties and us_states. False with
// `error` set when a shape file cannot be read or a table written.
bool LayCountyDatabase(const std::string& shapes, std::string& error, LaidCountyDatabase* laid = nullptr);

}  // namespace vesk::maps

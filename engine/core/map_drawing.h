#pragma once
// Outlines of administrative regions (a country's provinces or states and
// their counties) from a regional database's map library, painted on the
// caller's view. Offered to hosts; the simulation itself never draws maps.

#include "veskgo.h"

namespace vesk {

// Where a region is placed on the screen: a scale and x and y offsets in
// degrees, applied by the selector's projection.
struct RegionPlacement {
    float scale = 0.0f;
    float xOffset = 0.0f;
    float yOffset = 0.0f;
};

// The region selector: database type, database kind and region code.
// Type 0 is one fixed frame; (1, 4) looks up a province, (3, 2) a state,
// (1, 17) is a fixed projection. Returns false for selectors that have no
// placement (other kinds of type 1, other types). A province code outside
// 0..31 ends the run with "Wrong province", a state code without an entry
// with "Wrong state".
bool RegionScale(int type, int kind, int code, RegionPlacement& placement);

inline constexpr int kMaxOutlinePoints = 15000;

// Draws the outline "<root>Database\<folder>\lib_map\<name>" of one region
// as a filled polygon. A missing file ends the run ("Can not find file %s").
void DrawRegionOutline(RunControl* target, const char* databaseFolder, long identifier, int type, int kind,
                       int code);

// Clears the view and draws every county listed in the region list
// "<root>Database\<folder>\GIS\[<region>\]<region>_5.txt". A missing list or
// county outline ends the run ("Can not open file %s").
void DrawRegionCounties(RunControl* target, const char* databaseFolder, const char* regionName, int type,
                        int kind, int code);

// Clears the view, then DrawRegionCounties.
void DrawRegionMap(RunControl* target, const char* databaseFolder, const char* regionName, int type, int kind,
                   int code);

}  // namespace vesk

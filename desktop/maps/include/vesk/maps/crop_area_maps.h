#pragma once

// The county maps drawn on the main view: US counties coloured by the 1997
// area of a crop with a legend and title, the state outlines over them, and
// the county outlines of California. They read the text tables under
// \ManureVESK\Database (USA\Map, USA\Land_cover, California).

#include <cstdint>
#include <map>
#include <string>

#include "vesk/platform/canvas.h"

namespace vesk::maps {

inline constexpr int kCropCount = 20;
// A county's or state's outline holds at most this many points.
inline constexpr int kMaxMapPoints = 50000;

struct CropAreaEntry {
    int command;
    const char* title;
    const char* areaFile;
};
// Crop index 0..19: the crop's command, its title and its area file.
const CropAreaEntry& CropArea(int cropIndex);

// The legend's colour of an area in ha: three quadratic ramps, each clipped
// to 0..255.
void CropAreaColour(float area, int& red, int& green, int& blue);

// The crop's area of a county from its area file; 0 when the file is
// missing ("Can not open file %s") or does not list the county. An unknown
// crop index ends the program ("The selected crop type %d is wrong").
float ReadCountyCropArea(long countyId, int cropIndex);

// Colours every county outside Alaska by the crop's area, draws the legend,
// the title and the state outlines. A missing county list ends the program.
void DrawCropAreaMap(platform::Canvas& canvas, int stateCode, int cropIndex);
// The 56 state outlines in black; missing files are skipped.
void DrawStateOutlines(platform::Canvas& canvas);
// The county outlines of California (state code 6). Any other state code
// has no county map and is refused with a message.
void DrawCaliforniaCountyMap(platform::Canvas& canvas, int stateCode);

}  // namespace vesk::maps

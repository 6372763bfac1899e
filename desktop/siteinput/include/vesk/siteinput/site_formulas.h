#pragma once
// Calendar, sun, soil and crop formulas of the desktop program, the colour
// legend and map layout of the map views, and the drawing of one land-use
// polygon. Arithmetic is in double; values the formulas store in single
// precision are rounded to float where they are stored.

#include <string_view>

#include "julian_day.h"  // vesk::JulianDay, the engine's own
#include "vesk/platform/canvas.h"

namespace vesk::siteinput {

// Day of year of month 1..12 and day 1..31 in a year without leap days, -1
// outside; the day is not checked against its month (February 31 is 62).
using vesk::JulianDay;

// Day length (hours, out) and potential solar radiation (MJ/m2/day) of a day
// of year at a latitude (degrees); latitudes at or beyond the poles are
// computed at 89.43 degrees north.
float DayLengthAndRadiation(int dayOfYear, float latitude, float& dayLength);

// Default initial nitrate (mg N/kg): max(0.5, (3 ln SOC + 10) / (90 - |lat|)).
// Bounded rather than refused where the formula breaks down: an SOC of 0 or
// less (or not a number) gives the floor 0.5; a latitude at or beyond the
// poles is taken as 89.43 degrees, where the radiation formula also stops.
float LatitudeFactor(float surfaceSoc, float latitude);

// Humads fraction of SOC by land use, within 0.01..0.5.
float DefaultHumadsFraction(float surfaceSoc, int landUse);
// Litter 0.02 for paddy (2) and wetland (5), else 0.01; humads by
// DefaultHumadsFraction; black carbon 0; humus the rest. Latitude unused.
void InitLitterFractions(int landUse, float surfaceSoc, float latitude, float& litter, float& humads, float& humus,
                         float& blackC);
// 5, 25, 100, 10, 10, 10, 500: C/N of very labile, labile and resistant
// litter, a spare ratio, humads, humus and black carbon.
void DefaultSocPartitionParams(float& veryLabile, float& labile, float& resistant, float& spare, float& humads,
                               float& humus, float& blackC);
// total / (1 / (w1/r1 + w2/r2 + w3/r3 + w4/r4)), the inner quotient a float:
// the N in a biomass total of four parts with their own C/N ratios.
float WeightedQuotientSum(float total, float r1, float r2, float r3, float r4, float w1, float w2, float w3,
                          float w4);

// Colour of a map value on the legend of a map item.
void LegendColor(int mapItem, float value, int& red, int& green, int& blue);

// Where the county maps of the view place a longitude and latitude.
struct MapLayout {
    float longitudeOffset = 0;
    int horizontalScale = 0;
    float northernEdge = 0;
    int verticalScale = 0;

    platform::Point ToMap(float longitude, float latitude) const;
    // The inverse, for a clicked point.
    void FromMap(platform::Point point, float& longitude, float& latitude) const;
};
// Region 0 (whole country) and 6 set their layouts; other codes change nothing.
void SetStateMapLayout(MapLayout& layout, int regionCode);
// The mapping the county and boundary maps draw in: anisotropic, window and
// viewport 1500 by 3000 from (0, 0), text on a transparent background.
void SetCountyMapMapping(platform::Canvas& canvas);

// The watershed whose land-use boundaries DrawLandUseBoundary reads:
// \ManureVESK\Database\<name>\Lib_map\<name>_landuse_boundary.txt.
inline constexpr const char* kBoundaryWatershed = "Watershed";
// Fills the polygon of that name with the land-use class's colour (black
// solid pen of width 1) in an anisotropic mapping of 1500 by 3000. A missing
// file shows "Can not open file %s" and ends the process; a polygon of more
// than 50000 points is refused the same way, naming the file.
void DrawLandUseBoundary(platform::Canvas& canvas, std::string_view polygonName, int landUseClass);
// The fill colour of a land-use class (classes without their own colour are
// drawn light grey).
platform::ColorRef LandUseColor(int landUseClass);

}  // namespace vesk::siteinput

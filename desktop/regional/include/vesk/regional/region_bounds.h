#pragma once
// Where the regional values mean something. Region > Input (the year
// dialog, the regional input data file, Accept) and the run (region_input,
// the year files, the cell files, the climate library) refuse a value
// beyond these, naming the file the user wrote, its line and the value, so
// none of them reaches the engine's own inputs, whose readers would name
// only the program's copy.

#include <string>

namespace vesk::regional {

// An area (ha) a grid cell can hold, for one cropping system and for the
// cell's sum: 1e8 ha is a million square kilometres, more than a 5 degree
// cell at the equator (3.1e7 ha) or the largest county on earth (about
// 2e7 ha).
inline constexpr float kMostCellArea = 1.0e8f;

// The crops' CO2 response, 1 + 0.4 ln(CO2 / 350), reaches 0 at 28.7 ppm;
// above 2000 ppm (a factor of 1.70) it is carried far past the enrichment
// experiments it was fitted to, and past every emission scenario. The
// engine's annual climate reader and the site limits hold the same range.
inline constexpr float kLeastRegionCO2 = 30.0f;
inline constexpr float kMostRegionCO2 = 2000.0f;

// A year's change of the daily temperatures (degrees C, added to both the
// maximum and the minimum). The climate conversion takes a day's mean
// within -50 to 70 degrees C (kLowestDayMean, kHighestDayMean of
// climate_conversion.h) and its maximum and minimum within the band below:
// 20 degrees is beyond every warming scenario of the coming centuries and
// keeps the hottest days on record (means near 40, maxima near 55) within
// both. Each changed day is still checked against them, and a day the
// change takes out is refused naming the year file.
inline constexpr float kMostTemperatureChange = 20.0f;
// The engine's daily climate reader takes temperatures (degrees C) and
// precipitation (cm a day) within these.
inline constexpr float kLowestDayTemperature = -100.0f;
inline constexpr float kHighestDayTemperature = 100.0f;
inline constexpr float kMostDayPrecipitation = 1000.0f;

// A year's factor on the database's baseline (precipitation, residue
// incorporation, fertilizer and manure rates, maximum yield, water demand,
// heat tolerance, crop C/N ratio): at most tenfold.
inline constexpr float kMostYearFactor = 10.0f;

// Values of the cells' event and crop parameter words.
// kg N/ha in one fertilization or manure event: times the largest year
// factor it stays within the engine's 100,000 kg N/ha an event.
inline constexpr float kMostEventNitrogen = 10000.0f;
// The C/N ratio of a manure (sawdust is near 500).
inline constexpr float kMostManureCN = 1000.0f;
// A crop's maximum grain (kg C/ha): the crop library's largest total
// biomass is 16,467 kg C/ha.
inline constexpr float kMostMaxGrain = 20000.0f;
// A crop's water demand (the crop library's largest is 1000).
inline constexpr float kMostWaterDemand = 5000.0f;

// What the engine's crop and manure files take, for values the crop writer
// derives from a cell's words and a year's factors: a crop's biomass and
// grain (kg C/ha), its seasonal N demand (kg N/ha), one manure event's
// carbon (kg C/ha).
inline constexpr float kMostCropCarbon = 100000.0f;
inline constexpr float kMostCropNitrogen = 5000.0f;
inline constexpr float kMostManureCarbon = 100000.0f;

// The N concentration of rain (mg N/l) of a cell: rain downwind of the
// dirtiest sources holds a few mg N/l.
inline constexpr float kMostRainN = 100.0f;

// The first value of a year's conditions outside its bounds (a factor below
// 0 or above kMostYearFactor, a CO2 above kMostRegionCO2, a temperature
// change beyond kMostTemperatureChange, an irrigation index outside 0 to 1):
// the line of the year file (region_yr<y>, a year block of a .vrd) it
// belongs on and what is wrong, or line 0 when every value is within. The
// floor of the CO2 and a crop C/N factor of 0 are each reader's own.
struct YearValueProblem {
    int line = 0;
    std::string text;
};
struct YearValuesToCheck {
    float co2 = 0;
    float temperatureChange = 0;
    float precipitationFactor = 0;
    float residueFactor = 0;
    float fertilizerFactor = 0;
    float manureFactor = 0;
    float maxYieldFactor = 0;
    float waterDemandFactor = 0;
    float heatToleranceFactor = 0;
    float cropCNFactor = 0;
    float irrigationIndex = 0;
};
YearValueProblem YearValuesProblem(const YearValuesToCheck& v);

}  // namespace vesk::regional

#pragma once
// The ranges in which the engine's formulas mean something, for every value
// a reader checks. A value outside its range is refused by name (file, line,
// value; see RequireBound in engine_utilities.h) before the run uses it.
//
// Each range is physical, and wide enough for every shipped example, every
// regional cell file the desktop writes and every Monte Carlo sample (the
// readers check a value as read, before a sample scales it). Where a reader
// has a rule of its own for a value (a water-table index clamped to 0..1, a
// negative vascularity taken as 0, a cut fraction limited to 1, a feed C/N of
// 0 or less taken as 30), that rule stands and only what lies beyond any
// meaning is refused.

namespace vesk::bounds {

// A closed range [low, high] and the unit shown with a refused value.
struct Bound {
    float low;
    float high;
    const char* unit;  // "" for a pure number
};

// --- Days -------------------------------------------------------------------

// A day of the simulated year. Years have no leap day: the day loop runs
// days 1 to 365 and the desktop's dates become days 1 to 365. An event on
// any other day (0, 366, 400, or the -1 of a date that is not one) never
// happens: it would be lost without a word.
inline constexpr int kFirstDay = 1;
inline constexpr int kLastDay = 365;

// --- Shares, temperatures, water ------------------------------------------

// Any share of a whole: fractions of organs, of residue, of cover, of pore
// space, efficiencies.
inline constexpr Bound kShare{0.0f, 1.0f, ""};

// Air and soil temperatures: no place on Earth comes near -100 or 100 degrees
// C; beyond them the soil's heat and the crops' rates leave the range of a float.
inline constexpr Bound kTemperature{-100.0f, 100.0f, "degrees C"};

// A day's precipitation as the daily climate file gives it (cm): the wettest
// day on record brought under 200 cm; 999 and 888 to 888.9 are the crop kill
// and damage codes, which the range keeps.
inline constexpr Bound kDayPrecipitation{0.0f, 1000.0f, "cm"};
// Day length (hours).
inline constexpr Bound kDayLength{0.0f, 24.0f, "hours"};
// Wind speed (m/s): the strongest gust measured was about 113 m/s.
inline constexpr Bound kWindSpeed{0.0f, 200.0f, "m/s"};

// A count of days that the day loop counts on from (days since planting,
// growing days, a perennial's age): a century either way, so that no count
// runs past the int range.
inline constexpr int kLongestDayCount = 36500;

// Water held on leaves: a canopy holds at most a few mm (about 0.2 mm per unit
// of leaf area); 0.1 m is far above any canopy.
inline constexpr Bound kLeafWater{0.0f, 0.1f, "m"};
// Water ponded on the surface: paddies hold about 0.1 m; 10 m is a lake.
inline constexpr Bound kPondWater{0.0f, 10.0f, "m"};
// Snowpack as water equivalent: the deepest seasonal snowpacks hold a few m.
inline constexpr Bound kSnowpack{0.0f, 10.0f, "m"};

// Automatic irrigation index: the share of the crops' water demand that is
// irrigated (0 to 1). An index of 100 or more is the other form the
// fertigation file reads (it scales the fertigation water by the day's PET);
// above 1000 it means nothing.
inline constexpr Bound kIrrigationIndex{0.0f, 1.0f, ""};
inline constexpr Bound kFertigationIndex{100.0f, 1000.0f, ""};
// Water of one dated irrigation event, as written (cm): 100 cm (1 m) in a
// day is far beyond any irrigation.
inline constexpr Bound kIrrigationWater{0.0f, 100.0f, "cm"};

// N concentration of rain (mg N per litre): polluted rain holds some mg;
// 100 is above any.
inline constexpr Bound kRainNConcentration{0.0f, 100.0f, "mg N/l"};
// NH3 concentration of the air (micrograms per m3): near livestock some tens;
// 1000 is above any air a crop grows in.
inline constexpr Bound kAirNH3{0.0f, 1000.0f, "ug/m3"};
// Air CO2 (ppm). The crops' CO2 factor, 1 + 0.4 ln(CO2 / 350), falls to 0 at
// 350 exp(-2.5) = 28.7 ppm and below it is negative: no crop would gain any
// carbon. 30 ppm is the round floor above that; 2000 ppm (a factor of 1.70)
// carries the response far past the enrichment experiments it was fitted to
// and past every emission scenario. The desktop's site limits and the
// regional year files hold the same range.
inline constexpr Bound kAirCO2{30.0f, 2000.0f, "ppm"};
// Yearly CO2 increase (ppm a year): today about 2.5; a negative value
// selects the multi-year table.
inline constexpr Bound kCO2Increase{0.0f, 100.0f, "ppm a year"};

// --- Carbon and nitrogen ----------------------------------------------------

// C/N ratios of soil pools, crop organs, manure and feed: microbes are near 5,
// wood is near 500 and char near 500; 1000 is above any organic matter. A
// ratio divides a pool's C, so 0 is refused where the reader has no rule for
// it.
inline constexpr Bound kCNRatio{0.0f, 1000.0f, ""};

// A carbon or nitrogen pool of the top soil layer (kg C or N per ha) cannot
// exceed the layer's own soil mass (kg soil per ha): the upper end is the
// layer's soil mass from the same file.
inline constexpr float kMostPoolShareOfSoilMass = 1.0f;

// Surface residue (kg C/ha): the heaviest forest floors hold some tens of
// t C/ha; 100 t is above any.
inline constexpr Bound kSurfaceResidueC{0.0f, 100000.0f, "kg C/ha"};
// Phosphorus of the surface residue (kg P/ha): residue holds a few per mille
// of P; 10 t is above any.
inline constexpr Bound kSurfaceResidueP{0.0f, 10000.0f, "kg P/ha"};

// Crop biomass carbon of one crop (kg C/ha), its organs and its greatest
// grain: the most productive crops reach some tens of t C/ha; 100 t is above
// any.
inline constexpr Bound kCropCarbon{0.0f, 100000.0f, "kg C/ha"};
// Nitrogen a crop takes up or holds over a season (kg N/ha): the hungriest
// crops take some hundreds; 5000 is above any.
inline constexpr Bound kCropNitrogen{0.0f, 5000.0f, "kg N/ha"};
// Leaf area index: the densest canopies reach about 10.
inline constexpr Bound kLeafAreaIndex{0.0f, 50.0f, ""};
// Thermal degree days to maturity (degree days): a year at 40 degrees C
// gives 14,600; perennials count up to 36,500.
inline constexpr Bound kThermalDegreeDays{0.0f, 36500.0f, "degree days"};
// Water requirement (kg water per kg dry matter): crops need some hundreds;
// 5000 is above any.
inline constexpr Bound kWaterRequirement{0.0f, 5000.0f, "kg water/kg dry matter"};
// Water a crop has taken up over its season (m): a few m at the most.
inline constexpr Bound kCropWaterUptake{0.0f, 10.0f, "m"};
// N-fixation index: 1 for crops that fix none, about 3 for legumes; an index
// is its demand over what it takes from the soil, so 100 is above any.
inline constexpr Bound kNFixationIndex{0.0f, 100.0f, ""};
// Crop P at the start (kg P/ha).
inline constexpr Bound kCropPhosphorus{0.0f, 1000.0f, "kg P/ha"};

// Crop type codes: the crop library holds one row for each code 0 to 90.
inline constexpr int kFirstCropType = 0;
inline constexpr int kLastCropType = 90;

// Manure of one event (kg C/ha): the heaviest slurry and compost rates bring
// some t C/ha; 100 t is above any.
inline constexpr Bound kManureCarbon{0.0f, 100000.0f, "kg C/ha"};

// Depth at which fertilizer is placed (m): the day's steps turn it into a
// layer; 10 m is below any root or placement.
inline constexpr Bound kApplicationDepth{0.0f, 10.0f, "m"};
// N of one fertilizer kind in one event (kg N/ha): a tenth of a topsoil's mass.
inline constexpr Bound kFertilizerNitrogen{0.0f, 100000.0f, "kg N/ha"};
// Release time of a slow-release fertilizer and the durations of the
// inhibitors (days): turned into day counts, so held within a century.
inline constexpr Bound kReleaseDays{-36500.0f, 36500.0f, "days"};
inline constexpr Bound kInhibitorDays{0.0f, 36500.0f, "days"};

// Grazing animals (heads per ha): the densest feedlot-like pastures stock a
// few dozen large animals or some hundreds of small ones per ha.
inline constexpr Bound kGrazingHeads{0.0f, 1000.0f, "heads/ha"};
// Hours grazed in a day.
inline constexpr Bound kGrazingHours{0.0f, 24.0f, "hours"};
// Additional feed (kg C/ha a day), bounded like an event's manure.
inline constexpr Bound kGrazingExtraFeed{0.0f, 100000.0f, "kg C/ha"};

// N brought by flood water (kg N/ha an event): irrigation water brings some
// kg; 1000 is above any.
inline constexpr Bound kFloodWaterN{0.0f, 1000.0f, "kg N/ha"};

// Feed an animal eats (kg C per head and day): a dairy cow eats about 10;
// 100 is above any animal.
inline constexpr Bound kFeedDemand{0.0f, 100.0f, "kg C/head/day"};

// Latitude of the site (degrees): beyond the poles the day length has no
// value.
inline constexpr Bound kLatitude{-90.0f, 90.0f, "degrees"};

// --- Soil description of the first year -------------------------------------

// Texture class: the classes 1 to 14 of the soil library (12 to 14 organic
// soils); 0 and -1 stand for none, which the model takes as class 1.
inline constexpr int kFirstTextureClass = -1;
inline constexpr int kLastTextureClass = 14;
// Clay fraction, porosity, field capacity, wilting point, SOC content and the
// litter, humads and humus shares of the SOC are shares (kShare).
// Saturated hydraulic conductivity, in the unit of the site input: the hourly
// water turns it into whole hours, so it stays below 1e4.
inline constexpr Bound kHydraulicConductivity{0.0f, 1.0e4f, ""};
// Lateral influx index: a multiplier of the water coming in from the side.
inline constexpr Bound kLateralInflux{0.0f, 100.0f, ""};
// Bulk density (g/cm3): rock is below 3; 5 is above any soil.
inline constexpr Bound kBulkDensity{0.0f, 5.0f, "g/cm3"};
inline constexpr Bound kPH{0.0f, 14.0f, ""};
// Initial nitrate and ammonium (mg N per kg soil): 10 % of the soil's mass.
inline constexpr Bound kInitialMineralN{0.0f, 1.0e5f, "mg N/kg"};
// Depth of the profile (m): below any soil.
inline constexpr Bound kProfileDepth{0.0f, 100.0f, "m"};
// Soil microbial index: a multiplier of the microbes' activity, 1 as a rule.
inline constexpr Bound kMicrobialIndex{0.0f, 100.0f, ""};
// Depth of the water-retention layer (m): below the deepest profiles.
inline constexpr Bound kRetentionDepth{0.0f, 100.0f, "m"};
// Land slope (degrees).
inline constexpr Bound kSlope{0.0f, 90.0f, "degrees"};
// Depth A (m) of the uniform top of the SOC profile and the rate B of its
// decline below: the profile reaches at most some m; B is a divisor per 0.1 m
// (B >= 1) or a share of a logarithmic decline (B < 1).
inline constexpr Bound kSocProfileDepth{0.0f, 100.0f, "m"};
inline constexpr Bound kSocProfileRate{0.0f, 100.0f, ""};
// Multipliers of the litter, humads and humus decomposition rates.
inline constexpr Bound kDecompositionFactor{0.0f, 100.0f, ""};

}  // namespace vesk::bounds

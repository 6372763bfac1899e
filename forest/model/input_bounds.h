#pragma once
// Bounds of the values the forest model's input files may hold: what a real
// stand, soil or weather can take. They are wide enough for every state a
// sound year leaves, since the year-to-year files the model writes are read
// through the same bounds, and narrow enough that no value within them
// drives a step to a value that is not a number, an array index past its
// table or a loop that never ends.

namespace vesk::forest {

// A run of more years than any weather record holds.
inline constexpr int kMaxSimulatedYears = 1000;
// Water-table approaches of the land file: observed, gridded cells,
// simulated, and the gridded regional run's 5.
inline constexpr int kMaxWaterTableApproach = 5;
// Species codes of the library and the forest form (0 no species).
inline constexpr int kMaxSpeciesCode = 16;
// ppm; ice-age air held 180, and no experiment goes beyond a few thousand.
inline constexpr float kMaxCO2 = 5000.0f;

// The heaviest stands (coast redwood) hold about 2,000 t C and 5,000 t of
// biomass a hectare; a metre of peat about 1,000 t C.
inline constexpr float kMaxBiomass = 1.0e7f;      // kg/ha, any plant pool
inline constexpr float kMaxNitrogen = 1.0e5f;     // kg N/ha, any plant or layer pool
inline constexpr float kMaxLayerCarbon = 1.0e7f;  // kg C/ha, any pool of one soil layer
inline constexpr float kMaxStandAge = 5000.0f;    // years: the oldest living trees
// C/N ratios of tissues and soil pools: microbes reach down to about 3,
// wood up to about 1,000.
inline constexpr float kMinCN = 1.0f;
inline constexpr float kMaxCN = 2000.0f;

// Soils: porosity from dense till (0.2) to peat (0.95); below it the water
// steps divide by almost nothing.
inline constexpr float kMinPorosity = 0.05f;
inline constexpr float kMaxBulkDensity = 2.7f;  // g/cm3, solid quartz
inline constexpr float kMinPH = 2.0f;           // acid sulphate soils
inline constexpr float kMaxPH = 12.0f;          // sodic soils
inline constexpr float kMaxProfileDepth = 50.0f;  // m
// Air and soil temperatures, degrees C: the coldest and hottest air measured.
inline constexpr float kMinTemperature = -90.0f;
inline constexpr float kMaxTemperature = 60.0f;

struct ValueBound {
    const char* what;
    float low;
    float high;
};

// The seven values of a line of a daily weather file clim_<y>.day: what a
// real day can bring. The coldest and hottest air measured, the wettest day
// on record (182 cm), a day's hours, and the daytime radiation, which the
// top of the atmosphere bounds (about 1,400 W/m2 for the converter's
// figure; a user's MJ/m2/day stays far below).
inline constexpr ValueBound kDayWeatherBounds[7] = {
    {"the day", 1.0f, 366.0f},
    {"the maximum temperature", kMinTemperature, kMaxTemperature},
    {"the minimum temperature", kMinTemperature, kMaxTemperature},
    {"the mean temperature", kMinTemperature, kMaxTemperature},
    {"the precipitation", 0.0f, 200.0f},
    {"the radiation", 0.0f, 1500.0f},
    {"the day length", 0.0f, 24.0f},
};

// The thirteen values of the empirical hydrology file EHP, in file order,
// with their bounds. Depths in cm; the factors are shares of a level
// difference that flow in a day, so 1 empties it at once.
inline constexpr int kEhpValues = 13;
inline constexpr ValueBound kEhpBounds[kEhpValues] = {
    {"the initial water-table depth (value 1)", -2000.0f, 2000.0f},
    // The daily hydrology lays at most 40 layers of at most 10 cm under its
    // top horizon.
    {"the bottom depth (value 2)", 1.0f, 2000.0f},
    {"the bypass flow fraction (value 3)", 0.0f, 1.0f},
    {"the peat floating factor (value 4)", 0.0f, 1.0f},
    // A share of the precipitation; a catchment can bring many times its own.
    {"the surface inflow fraction (value 5)", 0.0f, 100.0f},
    {"the surface inflow N (value 6)", 0.0f, 100.0f},
    {"the surface inflow pH (value 7)", 0.0f, 14.0f},
    {"the groundwater inflow factor (value 8)", 0.0f, 1.0f},
    {"the groundwater inflow depth (value 9)", -2000.0f, 2000.0f},
    {"the surface outflow factor (value 10)", 0.0f, 1.0f},
    {"the surface outflow depth (value 11)", -2000.0f, 2000.0f},
    {"the ground outflow factor (value 12)", 0.0f, 1.0f},
    {"the ground outflow depth (value 13)", -2000.0f, 2000.0f},
};

// A value read and not used by the model still comes from a real species,
// soil or site; none reaches a million.
inline constexpr float kUnusedLimit = 1.0e6f;
inline constexpr int kUnusedLimitInt = 1000000;

}  // namespace vesk::forest

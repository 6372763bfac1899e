#pragma once
// Helpers of the site and soil readers.

namespace vesk {

// Number of values in each section of the soil file.
inline constexpr int kSoilHeaderValues = 45;
inline constexpr int kSoilFirstYearValues = 26;
inline constexpr int kSoilLayerValues = 48;
inline constexpr int kSoilTailValues = 35;

}  // namespace vesk

// Natural logarithm of a float, as a float.
float LnF(float x);

#pragma once
// Runoff and erosion terms that need nothing of the model object.

namespace vesk {

// Soil erodibility K (0..1) from sand, clay, silt and organic carbon, all in %.
float SoilErodibilityK(float sand, float clay, float silt, float organicCarbon);

// Slope length and steepness factor LS from the slope (degrees) and the slope length (m).
float SlopeLengthFactor(float slopeDegrees, float slopeLength);

// A month's mean share of daily rain that falls in its largest half hour,
// 0.1..0.95. The first argument takes no part in the result; years of record
// below 1 count as 10.
float HalfHourRainFraction(float unused, float yearsOfRecord, float adjustment, int month,
                           const float* maxHalfHourRain, const int* wetDays, const float* monthlyRain);

// Splits an amount into four outputs by where x falls among the thresholds
// t1 < t2 < t3 (t4 enters only the top band), given in the order t1, t3, t4, t2.
void SplitByThresholds(float x, float amount, float c, float& out1, float& out2, float& out3, float& out4, float t1,
                       float t3, float t4, float t2);

}  // namespace vesk

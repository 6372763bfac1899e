#pragma once
// Potential evapotranspiration that needs no model object: the Penman-Monteith
// PET of a manure surface, the same formula the field uses.

namespace vesk {

// The short-wave reflectance of the reference grass surface (FAO-56). The
// field's PET takes it, or the surface cover factor when that is larger
// (a snow cover).
inline constexpr float kReferenceAlbedo = 0.23f;

// PET (m of water per day) from the day's relative humidity (%), mean, maximum
// and minimum air temperature (degrees C), wind speed (m/s), day length (h),
// radiation Ra (MJ/m2/day) and albedo (0..1). Never negative; a day whose
// inputs leave the formula undefined (day length or Ra of 0) gives 0.
float FacilityPenmanPET(float humidity, float tMean, float tMax, float tMin, float windSpeed, float dayLength,
                        float radiation, float albedo);

}  // namespace vesk

using vesk::FacilityPenmanPET;
using vesk::kReferenceAlbedo;

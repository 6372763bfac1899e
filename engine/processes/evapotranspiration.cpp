// Potential evapotranspiration: the field's daily Penman-Monteith PET (FAO-56
// form), the same formula for a manure surface, and the temperature-only
// method of the facility day loops.

#include "evapotranspiration.h"

#include <algorithm>
#include <cmath>

#include "model_class.h"
#include "pow_f.h"

namespace {

constexpr double kPressure = 101.325;                 // kPa, sea-level air
constexpr double kElevation = 50.0;                   // m, for the clear-sky radiation
constexpr double kStefanBoltzmann = 4.903e-9;         // MJ K^-4 m^-2 day^-1
constexpr double kPsychrometric = 6.64742e-4 * kPressure;
constexpr double kAngstromA = 0.25;
constexpr double kAngstromB = 0.5;
constexpr double kSunshineShare = 0.58;               // bright hours n as a share of the day length N
constexpr double kSoilHeatFlux = 0.0;                 // G over a day

// Saturation vapour pressure (kPa) at temperature t (degrees C).
double SaturationVapourPressure(double t) { return 0.6108 * std::exp(17.27 * t / (t + 237.3)); }

}  // namespace

namespace vesk {

float FacilityPenmanPET(float humidity, float tMean, float tMax, float tMin, float windSpeed, float dayLength,
                        float radiation, float albedo) {
    const double t = tMean;
    const double wind = windSpeed;
    const double ra = radiation;

    const double e0Mean = SaturationVapourPressure(t);
    const double delta = 4098.0 * e0Mean / PowF(static_cast<float>(t + 237.3), 2.0f);
    const double es = (SaturationVapourPressure(tMax) + SaturationVapourPressure(tMin)) / 2.0;
    // The actual vapour pressure comes from the mean temperature, not from Tmin.
    const double ea = e0Mean * humidity / 100.0;

    // The sunshine ratio n/N is a fixed share of the day length; a day length of
    // 0 leaves it undefined (NaN), and the day's PET falls to 0 below.
    const double n = kSunshineShare * dayLength;
    const double rs = (kAngstromA + kAngstromB * n / static_cast<double>(dayLength)) * ra;
    const double rso = (0.75 + 0.00002 * kElevation) * ra;
    const double rns = (1.0 - albedo) * rs;
    const double rnl = kStefanBoltzmann *
                       (PowF(static_cast<float>(tMax + 273.16), 4.0f) + PowF(static_cast<float>(tMin + 273.16), 4.0f)) /
                       2.0 * (0.34 - 0.14 * PowF(static_cast<float>(ea), 0.5f)) * (1.35 * rs / rso - 0.35);
    const double rn = rns - rnl;

    const double et0 = (0.408 * delta * (rn - kSoilHeatFlux) + kPsychrometric * 900.0 / (t + 273.0) * wind * (es - ea)) /
                       (delta + kPsychrometric * (1.0 + 0.34 * wind));
    const double pet = et0 / 1000.0;  // mm to m
    return pet >= 0.0 ? static_cast<float>(pet) : 0.0f;  // also catches NaN
}

}  // namespace vesk

float modelClass::PenmanMonteithPET(int /*climateDataType*/) {
    // surfaceAlbedo is a cover factor (crop biomass or snow depth, 0 to 1),
    // not a reflectance: a bare or cropped field reflects at least what the
    // reference surface does, and only a deeper snow cover reflects more.
    const float albedo = std::max(kReferenceAlbedo, surfaceAlbedo);
    dayPET = FacilityPenmanPET(dayHumidity, dayTMean, dayTMax, dayTMin, dayWindSpeed, dayClimateValue7, dayRadiation,
                               albedo);
    if (wetEvent == 1) dayPET *= 1.3f;  // a wet surface evaporates faster than the reference crop
    yrPET += dayPET;
    return dayPET;
}

float modelClass::ThornthwaitePET() {
    float a = annualMeanTemp / 14.0f;
    if (a < 0.0f) a = 0.0f;
    const float heatIndex = (static_cast<float>(PowF(a, 2.0f)) + 1.0f) * 30.0f;
    const float exponent = static_cast<float>(6.75e-7 * PowF(heatIndex, 3.0f) - 7.71e-5 * PowF(heatIndex, 2.0f) +
                                              0.0179 * heatIndex + 0.49);
    float t = dayTMean;
    if (t < 0.0f) t = 0.0f;
    float x = 10.0f * t / heatIndex;
    if (x < 0.0f) x = 0.0f;
    dayPET = static_cast<float>(PowF(x, exponent) * 1.6 * 0.015 / 30.0);
    return dayPET;
}

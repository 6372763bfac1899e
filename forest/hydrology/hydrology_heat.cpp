// The day's radiation and temperatures, and heat conduction through the soil
// and through a cover of snow or standing water.

#include <algorithm>
#include <cmath>

#include "daily_hydrology.h"
#include "forest_files.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/messages.h"

namespace vesk::forest {

void CDailyHydrology::ComputeRadiation(int method) {
    const float pi = 3.1415925f;
    const float rad = pi / 180.0f;
    const float day = static_cast<float>(climateDay);
    const float declination = -std::asin(std::sin(23.45f * rad) * std::cos(2.0f * pi * (day + 10.0f) / 365.0f));
    const float a = std::sin(latitude * rad) * std::sin(declination);
    const float b = std::cos(latitude * rad) * std::cos(declination);
    // Beyond the polar circles a / b leaves [-1, 1]: the sun then stays up
    // (1) or down (-1) all day.
    // At the poles b, which cannot be negative, may round to just below 0.
    float ratio = b > 0.0f ? ClampToRange(a / b, -1.0f, 1.0f) : (a > 0.0f ? 1.0f : (a < 0.0f ? -1.0f : 0.0f));
    dayLength = 12.0f * (1.0f + 2.0f * std::asin(ratio) / pi);
    // Daily integral of the sine of the sun's elevation, in seconds.
    const float sineIntegral = 3600.0f * (a * dayLength + 24.0f * b * std::sqrt(1.0f - ratio * ratio) / pi);
    const float solarConstant = 1370.0f * (1.0f + 0.033f * std::cos(2.0f * pi * day / 365.0f));
    const float extraterrestrial = solarConstant * sineIntegral / 1000000.0f;

    switch (method) {
        case 0:
            break;
        case 1:
        case 2:
        case 3: {
            // Angstrom: the radiation member holds the hours of sunshine.
            static const float kA[3] = {0.25f, 0.29f, 0.18f};
            static const float kB[3] = {0.45f, 0.42f, 0.55f};
            radiation = (kA[method - 1] + kB[method - 1] * radiation / dayLength) * extraterrestrial;
            break;
        }
        case 4: {
            // Bristow and Campbell: transmissivity from the day's temperature
            // range against the running mean range.
            if (!radiationStarted) {
                radiationStarted = true;
                previousMinTemperature = minTemperature;
                meanTemperatureRange = maxTemperature - minTemperature;
            }
            float range = maxTemperature - (previousMinTemperature + minTemperature) / 2.0f;
            if (range <= 0.0f) range = 0.01f;
            previousMinTemperature = minTemperature;
            meanTemperatureRange = 0.1f * range + 0.9f * meanTemperatureRange;
            radiation = 0.7f * extraterrestrial *
                        (1.0f - std::exp(-0.036f * std::exp(-0.154f * meanTemperatureRange) *
                                         std::pow(range, 2.4f)));
            break;
        }
        default:
            platform::MessageBox(Format("The SolarRad indicator (%d) is out of range 0-4", method));
            radiation = 0.0f;
            break;
    }
}

void CDailyHydrology::SetDayTemperatures() {
    dayMaxTemperature = maxTemperature;
    dayMinTemperature = minTemperature;
    dayMeanTemperature = (maxTemperature + minTemperature) / 2.0f;
}

void CDailyHydrology::ComputeSoilTemperature() {
    const int n = layerCount;
    // The bottom layer follows the annual wave damped with depth.
    const float damping = -500.0 / std::log(0.01);
    const float phaseDay = latitude > 0.0f ? 200.0f : 20.0f;
    soilTemperature[n - 1] =
        annualMeanTemperature + annualAmplitude * std::exp(-profileDepth / damping) *
                                    std::cos((climateDay - phaseDay) * 6.28318 / 365.0 - profileDepth / damping);

    // Conductivity (W/cm/K) and heat capacity (J/cm3/K), fixed for the day.
    float conductivity[kHydroLayerSlots];
    float capacity[kHydroLayerSlots];
    for (int i = 0; i < n; ++i) {
        const float organic = i == 0 ? 1.0f - porosity[0]
                                     : soilOrganicCarbon[i] / 0.55f / 1.3f / (thickness[i] * 1000000.0f);
        const float mineral = 1.0f - porosity[i] - organic;
        const bool thawed = soilTemperature[i] >= 0.0f;
        conductivity[i] = 0.0025f * organic + 0.029f * mineral + (thawed ? 0.0057f : 0.022f) * waterContent[i];
        capacity[i] = 2.5f * organic + 2.0f * mineral + (thawed ? 4.2f : 1.9f) * waterContent[i];
    }

    // Cover: snow when there is enough of it, else standing water.
    const float water = std::max(surfaceWater, -waterTableDepth);
    const float snowDepth = (snowpack + ice) / snowDensity;
    int m = 0;
    float h = 0.0f;
    float coverConductivity = 0.0f;
    float coverCapacity = 0.0f;
    if (snowDepth > 5.0f) {
        // Bounded before the cast: a depth beyond an int is no layer count.
        m = static_cast<int>(std::min(snowDepth / 5.0f, static_cast<float>(kMaxCoverLayers)));
        h = snowDepth / m;
        coverConductivity = 0.00022f;
        coverCapacity = snowDensity * 1.9f;
    } else if (water > 5.0f) {
        m = static_cast<int>(std::min(water, static_cast<float>(kMaxCoverLayers)));
        h = water / m;
        coverConductivity = 0.0057f;
        coverCapacity = 4.2f;
    }
    if (m > 0 && n < 2) {
        // The horizons of WetSoil down to the bottom depth of EHP make the
        // profile: either file can be the one to mend.
        platform::FatalExit(Format("Error in file %s: the profile, down to the bottom depth of %.1f cm that %s gives, "
                                   "has one computational layer, too few to carry the cover of snow or standing "
                                   "water of year %d, day %d; give it at least two horizons",
                                   InputPath("WetSoil").c_str(), bottomDepth, InputPath("EHP").c_str(), currentYear,
                                   currentDay));
    }

    float* cover = coverTemperature;
    if (m > coverLayerCount) {
        if (coverLayerCount == 0) {
            for (int i = 0; i < m; ++i) cover[i] = soilTemperature[0];
        } else {
            for (int i = coverLayerCount; i < m; ++i) cover[i] = cover[i - 1];
        }
    }
    coverLayerCount = m;
    cover[0] = dayMeanTemperature;
    if (m == 0) soilTemperature[0] = dayMeanTemperature;

    float* t = soilTemperature;
    float tw[kHydroLayerSlots];
    float vw[kMaxCoverLayers];
    std::copy(t, t + n, tw);
    std::copy(cover, cover + kMaxCoverLayers, vw);
    auto limit = [](float value, float x, float y) { return ClampToRange(value, std::min(x, y), std::max(x, y)); };

    // The soil's interfaces and layers as the steps use them, fixed for the
    // day.
    float interfaceConductivity[kHydroLayerSlots];
    float interfaceGap[kHydroLayerSlots];
    float span[kHydroLayerSlots];
    float flux[kHydroLayerSlots];
    float coverFlux[kMaxCoverLayers];
    for (int j = 0; j + 1 < n; ++j) {
        interfaceConductivity[j] = (conductivity[j + 1] + conductivity[j]) / 2.0f;
        interfaceGap[j] = (thickness[j + 1] + thickness[j]) / 2.0f;
    }
    for (int i = 1; i <= n - 2; ++i) span[i] = thickness[i] + (thickness[i - 1] + thickness[i + 1]) / 2.0f;

    const float dt = 1200.0f;  // 72 steps of 20 minutes
    for (int step = 0; step < 72; ++step) {
        if (m > 2) {
            // As in the soil below, each interface's flux once.
            for (int j = 0; j + 1 < m; ++j) coverFlux[j] = coverConductivity * (vw[j + 1] - vw[j]) / h;
            for (int i = 1; i <= m - 2; ++i) {
                const float upper = coverFlux[i - 1];
                const float lower = coverFlux[i];
                cover[i] += dt * (lower - upper) / coverCapacity / h;
                cover[i] = limit(cover[i], vw[i - 1], vw[i + 1]);
            }
        }
        if (m > 1) {
            const int i = m - 1;
            const float gap = (h + thickness[0]) / 2.0f;
            const float upper = coverConductivity * (vw[i] - vw[i - 1]) / h;
            const float lower = (coverConductivity + conductivity[0]) / 2.0f * (tw[0] - vw[i]) / gap;
            cover[i] += dt * (lower - upper) / ((coverCapacity + capacity[0]) / 2.0f) / gap;
            cover[i] = limit(cover[i], vw[m - 2], tw[0]);
        }
        if (m > 0) {
            const float coverGap = (h + thickness[0]) / 2.0f;
            const float soilGap = (thickness[0] + thickness[1]) / 2.0f;
            const float upper = (coverConductivity + conductivity[0]) / 2.0f * (tw[0] - vw[m - 1]) / coverGap;
            const float lower = (conductivity[0] + conductivity[1]) / 2.0f * (tw[1] - tw[0]) / soilGap;
            t[0] += dt * (lower - upper) / ((capacity[0] + capacity[1]) / 2.0f) / soilGap;
            t[0] = limit(t[0], vw[0], tw[1]);
        }
        // The flux across each interface, once: a layer's heat from above is
        // the one above's heat to below (the sums are the same either way
        // round).
        for (int j = 0; j + 1 < n; ++j) flux[j] = interfaceConductivity[j] * (tw[j + 1] - tw[j]) / interfaceGap[j];
        for (int i = 1; i <= n - 2; ++i) {
            const float upper = flux[i - 1];
            const float lower = flux[i];
            t[i] += dt * (lower - upper) / capacity[i] / span[i];
            t[i] = limit(t[i], tw[i - 1], tw[i + 1]);
        }
        // Soil layer 0, the bottom cover layer and the two boundaries keep
        // their values of the day's start as neighbours for every step.
        for (int i = 1; i <= n - 2; ++i) tw[i] = t[i];
        for (int i = 1; i <= m - 2; ++i) vw[i] = cover[i];
    }
}

}  // namespace vesk::forest

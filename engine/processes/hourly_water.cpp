// Hourly soil water: irrigation, evaporation from leaves, snow, ponded water
// and the top layers, the hour's rain, runoff and bypass flow at the surface,
// and the movement of water down the profile in 24 steps a day, with three
// forms of the redistribution (upland, wetland, flooded paddy). The day's
// totals are then summed for the year.

#include <algorithm>
#include <cmath>

#include "model_class.h"
#include "pow_f.h"

namespace {

constexpr int kHoursPerDay = 24;
constexpr float kRainPerRainHour = 0.005f;  // m; the day loop counts rain hours at 5 mm each
constexpr int kSubsurfaceIrrigationLayer = 10;
constexpr int kSubsurfaceIrrigationMethod = 3;
constexpr float kEvaporatingDepth = 0.2f;   // m of soil that dries from the surface
constexpr int kOrganicTexture = 12;         // texture classes from 12 on are organic or peat soils
constexpr float kSaturatedPond = 0.1f;      // m of pond held while the water table is at the surface
constexpr float kLeastRainHourRain = 0.0001f;  // m; the day loop counts no rain hour for this little rain
constexpr double kMinimumWfps = 1e-8;

// The hour's dryness of a layer's top soil: its water often stands still
// from one hour to the next, and the power is taken again only when the water
// or the clay exponent changed (see vesk::SlotPower).
thread_local vesk::SlotPower<vesk::kLayerSlots, double> gWetnessPower;

int LayersOf(int layerCount) { return std::clamp(layerCount, 0, vesk::kMaxSoilLayers); }

// Sets water held by the water table to its level and returns what the
// water table gave (negative: what it took back).
double HoldAt(double& water, double level) {
    const double given = level - water;
    water = level;
    return given;
}

double Wfps(double water, double saturation) {
    if (!(saturation > 0.0)) return kMinimumWfps;
    return std::clamp(water / saturation, kMinimumWfps, 1.0);
}

// A flooded field leaks at a set rate each hour. No pool of the field is
// drawn down by it: the flood the water table holds feeds it.
void FloodLeakHour(float leakFactor, float& leaching, float& groundwaterSupply) {
    const float leak = leakFactor / static_cast<float>(kHoursPerDay);
    leaching += leak;
    groundwaterSupply += leak;
}

// Bypass water a layer takes up: all of it when the layer is at wilting point
// or drier, none at field capacity or wetter, a small share in between.
float BypassUptake(float bypass, double water, double saturation, float fieldCapacity, float wiltingPoint) {
    const double range = std::max(static_cast<double>(fieldCapacity) - wiltingPoint, 1e-7);
    const double wfps = saturation > 0.0 ? water / saturation : 1.0;
    const double dryness = (fieldCapacity - wfps) / range;
    if (dryness >= 1.0) return bypass;
    if (dryness <= 0.0) return 0.0f;
    return std::min(static_cast<float>(bypass * 0.01 * dryness), bypass);
}

// A layer's upland drainage coefficient and the clay power of its wetland
// drainage, the same every day of its soil (its field capacity, which moves
// with its SOC, enters the wetland rate apart from them); see vesk::SlotMemo.
thread_local vesk::SlotMemo<vesk::kLayerSlots> gDrainCoefficient;
thread_local vesk::SlotPower<vesk::kLayerSlots, double> gClayDrainPower;

}  // namespace

void modelClass::PrepareWaterDay() {
    const int n = LayersOf(layerCount);
    for (int i = 1; i <= n; ++i) {
        const float conductivity = layerHydraulicConductivity[i];
        layerDrainCoefficient[i] = gDrainCoefficient(i, {conductivity}, [conductivity] {
            const double k = conductivity > 0.0f ? (std::log(conductivity) * 0.1439 + 1.0879) * 0.9 : 0.0;
            return static_cast<float>(std::clamp(k, 0.001, 0.9));
        });

        // Wetland drainage: its time scale grows with clay and with the water
        // the layer holds between field capacity and saturation.
        const double saturation = static_cast<double>(layerDepth[i] * layerPorosity[i]);
        const double fieldCapacity = saturation * layerFieldCapacity[i];
        const double timeScale = conductivity > 0.0f ? gClayDrainPower(i, layerClay[i], 1.9188f) * 0.5 *
                                                           (saturation - fieldCapacity) * 20.0 / conductivity
                                                     : HUGE_VAL;
        // A vanishing time scale drains at the fastest rate, an endless one at the slowest.
        layerWetlandDrainShare[i] =
            timeScale > 0.0 ? static_cast<float>((1.0 - 0.9 * std::exp(-1.0 / timeScale)) * 0.1) : 0.1f;
    }

    // Share of the bottom drainage that leaves as leaching rather than
    // filling the deep pool; without clay all of it leaches.
    const float clay = layerClay[1];
    float share = clay > 0.0f ? static_cast<float>(-0.1375 * std::log(clay) + 0.0188) : 1.0f;
    share = std::clamp(share, 0.0f, 1.0f);
    if (wetEvent == 1) share *= floodLeakFactor;
    bottomLeachShare = share;

    // Layers that dry from the surface: the top 0.2 m, above the water table
    // and within the profile.
    int reach = std::min(n, floodLayerIndex);
    if (layerDepth[1] > 0.0f) {
        const double layersInDepth = std::trunc(kEvaporatingDepth / layerDepth[1]);
        if (layersInDepth < reach) reach = static_cast<int>(layersInDepth);
    }
    evaporatingLayers = std::max(reach, 0);

    const float residue = layerVeryLabileLitterC[1] + layerLabileLitterC[1] + layerResistantLitterC[1] +
                          stubbleC[0] + stubbleC[1] + stubbleC[2];
    float residueFactor = 1.0f;
    if (residue > 0.0f) {
        residueFactor = std::min(static_cast<float>(-0.99 - 0.236 * std::log(residue / 100.0 / 10000.0)), 1.0f);
    }
    residueEvaporationFactor = residueFactor;

    if (plasticCoverFactor > 0.0f) {
        coverEvaporationFactor = 1.0f - plasticCoverFactor;
    } else if (irrigatedToday == 1 && irrigationMethod == 0) {
        coverEvaporationFactor = 2.0f;  // flooded or sprinkled surface stays wet
    } else {
        coverEvaporationFactor = 1.0f;
    }
}

void modelClass::SoilWaterHourly(float hourlyEvaporationDemand, float* layerDrainage, int& /*dayTotalWord*/,
                                 int /*yieldMode*/, int /*droughtStartDay*/, int /*pass*/, int /*regionFlag*/,
                                 float /*cropSystemArea*/, int /*facilityValue*/) {
    const int n = LayersOf(layerCount);
    PrepareWaterDay();

    // Row 1 starts as the water the day's earlier steps left in the layers.
    for (int i = 1; i <= n; ++i) hourLayerWater[1][i] = layerWaterContent[i];

    float hourlyIrrigation = 0.0f;
    if (irrigationToApply > 0.0f) {
        hourlyIrrigation = irrigationToApply / static_cast<float>(kHoursPerDay);
        irrigationToApply = 0.0f;
    }
    // Subsurface irrigation goes to the tenth layer, or the bottom of a shallower profile.
    const int irrigationLayer = std::min(kSubsurfaceIrrigationLayer, n);
    const float demandPerHour = std::max(hourlyEvaporationDemand, 0.0f);

    for (int h = 1; h <= kHoursPerDay; ++h) {
        double* water = hourLayerWater[h];

        if (irrigationMethod == kSubsurfaceIrrigationMethod && irrigationLayer >= 1) {
            water[irrigationLayer] += hourlyIrrigation;
        } else {
            pondWater += hourlyIrrigation;
        }

        // Leaves give at most half the hour's demand.
        float demand = demandPerHour;
        hourLeafEvaporation = 0.0f;
        if (leafWater > 0.0f && leafWater > demand * 0.5f) {
            hourLeafEvaporation = demand * 0.5f;
            demand *= 0.5f;
        } else if (leafWater > 0.0f) {
            hourLeafEvaporation = leafWater;
            demand -= leafWater;
        }
        leafWater -= hourLeafEvaporation;
        dayLeafEvaporation += hourLeafEvaporation;

        float snowTaken = 0.0f;
        float remainder = 0.0f;
        SnowEvaporationHour(demand, snowTaken, remainder);
        daySnowEvaporation += snowTaken;
        demand = remainder;

        if (waterTableDepth >= 0.0f) {
            // The water table holds the pond and the profile full; it gives
            // or takes what that needs.
            dayGroundwaterSupply += kSaturatedPond - pondWater;
            pondWater = kSaturatedPond;
            double given = 0.0;
            for (int i = 1; i <= n; ++i) {
                given += HoldAt(water[i], static_cast<double>(layerDepth[i] * layerPorosity[i]));
                layerWfps[i] = 1.0f;
            }
            dayGroundwaterSupply += static_cast<float>(given);
        }

        if (pondWater > 0.0f) {
            const float taken = std::min(pondWater, demand);
            pondWater -= taken;
            demand -= taken;
            dayPondEvaporation += taken;
        }

        float rain = 0.0f;
        float interception = 0.0f;
        RainInputHour(h, rain, interception);
        dayInterception += interception;
        SurfaceWaterHour(rain);

        bool soilEvaporates = true;
        if (waterRegime == 1 || cropType[1] == 30) {
            WetlandWaterHour(h);
        } else if (paddyRice == 1 || (floodOn == 1 && wetEvent == 1)) {
            FloodedPaddyWaterHour(h);
        } else if (profileIce == 0.0f) {
            UplandWaterHour(h, layerDrainage, false);
        } else {
            soilEvaporates = false;  // a frozen upland profile neither moves nor loses water
        }
        if (soilEvaporates) SoilEvaporationHour(h, demand);

        if (h < kHoursPerDay) std::copy(water + 1, water + n + 1, hourLayerWater[h + 1] + 1);
    }

    // Bypass water that no layer took by the end of the day is still ponded.
    pondWater += hourBypassFlow;
    hourBypassFlow = 0.0f;

    for (int i = 1; i <= n; ++i) {
        daySoilEvaporation += layerEvaporation[i];
        layerEvaporation[i] = 0.0f;
        layerWater[i] = hourLayerWater[kHoursPerDay][i];
        layerWaterContent[i] = hourLayerWater[1][i];
        layerWfps[i] = static_cast<float>(Wfps(layerWater[i], static_cast<double>(layerDepth[i] * layerPorosity[i])));
    }

    // Surface water leaves slowly; rougher land holds it back longer.
    if (runoffStore > 0.0f) {
        const float released = erosionOn == 1 ? runoffStore * (1.0f - overlandManningN) * 0.1f : 0.5f * runoffStore;
        dayRunoff += released;
        runoffStore -= released;
    }
}

void modelClass::SnowEvaporationHour(float demand, float& taken, float& remainder) {
    if (snowpack > 0.0f && demand > 0.0f) {
        if (snowpack >= demand) {
            taken = demand;
            remainder = 0.0f;
            snowpack -= demand;
        } else {
            taken = snowpack;
            remainder = demand - snowpack;
            snowpack = 0.0f;
        }
    } else {
        taken = 0.0f;
        remainder = demand;
    }
}

void modelClass::RainInputHour(int hour, float& rain, float& interception) {
    rain = 0.0f;
    interception = 0.0f;
    // Rain too light to count a rain hour still reaches the ground, in the first hour.
    if (hour == 1 && dayGroundRain > 0.0f && dayGroundRain <= kLeastRainHourRain) rain = dayGroundRain;
    if (!(rainHours > 0.0f)) return;
    // The day's rain falls evenly over its first trunc(rainHours + 1) hours,
    // all of it within the day even when that count reaches 24. Hours that
    // the automatic irrigation added lengthen the wetting but bring no rain:
    // its water comes as irrigation.
    const float spread = std::min(std::trunc(rainHours + 1.0f), static_cast<float>(kHoursPerDay));
    const float rainWater = std::max(rainHours - irrigationRainHours, 0.0f) * kRainPerRainHour;
    if (static_cast<float>(hour) <= spread) rain += rainWater / spread;
}

void modelClass::SurfaceWaterHour(float water) {
    if (layerTexture[1] < kOrganicTexture) {
        if (erosionOn != 1) {
            if (water > 0.0f && fieldSlope > 0.0f) {
                float share = profileIce > 0.0f ? 0.9f : fieldSlope / 90.0f;
                share = std::min(share, 1.0f);
                const float runoff = share * water;
                runoffStore += runoff;
                water -= runoff;
            }
        } else if (dayCurveNumberRunoff > 0.0f) {
            const float runoff = std::min(dayCurveNumberRunoff, water);
            dayCurveNumberRunoff -= runoff;
            water -= runoff;
            runoffStore += runoff;
        }
    }
    pondWater += water;

    // Bypass water that no layer took last hour is still ponded.
    pondWater += hourBypassFlow;
    hourBypassFlow = 0.0f;
    if (pondWater > 0.0f && bypassFlow > 0.0f && profileIce == 0.0f && retentionLayer > layerCount) {
        hourBypassFlow = pondWater * bypassFlow;
        pondWater -= hourBypassFlow;
    }
}

// What reaches layer i this hour before it drains: its share of the bypass
// flow, then the ponded water (top layer) or the layer above's drainage.
void modelClass::TakeLayerInflows(int i, int hour, double* water, double saturation) {
    if (hourBypassFlow > 0.0f) {
        const float taken =
            BypassUptake(hourBypassFlow, water[i], saturation, layerFieldCapacity[i], layerWiltingPoint[i]);
        water[i] += taken;
        dayBypassAbsorbed += taken;
        hourBypassFlow = std::max(hourBypassFlow - taken, 0.0f);
    }
    if (i == 1) {
        if (pondWater > 0.0f) {
            water[1] += pondWater;
            dayInfiltration += pondWater;
            pondWater = 0.0f;
        }
    } else {
        water[i] += hourLayerDrainage[i - 1][hour];
    }
}

void modelClass::UplandWaterHour(int hour, float* layerDrainage, bool setWfps) {
    if (profileIce != 0.0f) return;
    const int n = LayersOf(layerCount);
    double* water = hourLayerWater[hour];
    const bool retentionBelowProfile = retentionLayer > n;

    for (int i = 1; i <= n; ++i) {
        const double saturation = static_cast<double>(layerDepth[i] * layerPorosity[i]);
        const double fieldCapacity = saturation * layerFieldCapacity[i];

        TakeLayerInflows(i, hour, water, saturation);

        if (water[i] > saturation && i >= floodLayerIndex) {
            // A layer the water table holds full passes nothing down: the
            // layers below are full too. What the pond gave the top layer
            // stays in the pond; any other excess the water table takes.
            if (i == 1) {
                const double excess = water[1] - saturation;
                water[1] = saturation;
                pondWater += static_cast<float>(excess);
                dayInfiltration -= static_cast<float>(excess);
            } else {
                dayGroundwaterSupply += static_cast<float>(HoldAt(water[i], saturation));
            }
        } else if (water[i] > saturation) {
            const double excess = water[i] - saturation;
            water[i] = saturation;
            if (retentionBelowProfile) {
                if (i < n) {
                    water[i + 1] += excess;
                } else {
                    deepWaterPool += static_cast<float>(excess);
                }
            } else if (i < retentionLayer) {
                // Above the retention layer the water backs up when the layer below is full.
                if (saturation > water[i + 1]) {
                    water[i + 1] += excess;
                } else if (i == 1) {
                    pondWater += static_cast<float>(excess);
                } else {
                    water[i - 1] += excess;
                }
            } else {
                // It leaves the soil sideways over the retention layer.
                dayWaterLeaching += static_cast<float>(excess);
            }
        }

        float drained = 0.0f;
        if (water[i] > fieldCapacity && i < retentionLayer) {
            if (i >= floodLayerIndex) {
                dayGroundwaterSupply += static_cast<float>(HoldAt(water[i], saturation));  // held by the water table
            } else if (layerTexture[1] < kOrganicTexture) {
                drained = static_cast<float>(layerDrainCoefficient[i] * (water[i] - fieldCapacity));
            }
        }
        // Held as the float the next layer receives, so the two match exactly.
        drained = std::max(drained, 0.0f);
        hourLayerDrainage[i][hour] = drained;
        water[i] = std::max(water[i] - drained, 0.0);
        if (layerDrainage != nullptr) layerDrainage[i] += drained;

        // A division per layer-hour: skipped where only the day's value counts.
        if (setWfps) layerWfps[i] = static_cast<float>(Wfps(water[i], saturation));

        if (i == n) {
            if (drained > 0.0f) {
                const float leached = bottomLeachShare * drained;
                dayWaterLeaching += leached;
                deepWaterPool += drained - leached;
                if (deepWaterPool > deepWaterCapacity) {
                    dayWaterLeaching += deepWaterPool - deepWaterCapacity;
                    deepWaterPool = deepWaterCapacity;
                }
            }
            dayWaterLeaching += hourBypassFlow;
            hourBypassFlow = 0.0f;
            if (waterTableDepth > 0.1f) {
                // Standing water above the held pond drains away; no pool
                // holds it, so the water table is what gives it.
                const float drainedLevel = waterTableDepth - 0.1f;
                dayWaterLeaching += drainedLevel;
                dayGroundwaterSupply += drainedLevel;
                waterTableDepth = 0.1f;
            }
        }
    }
}

void modelClass::WetlandWaterHour(int hour) {
    if (profileIce == 0.0f) {
        const int n = LayersOf(layerCount);
        double* water = hourLayerWater[hour];
        for (int i = 1; i <= n; ++i) {
            const double saturation = static_cast<double>(layerDepth[i] * layerPorosity[i]);
            if (i >= floodLayerIndex) {
                // The water table holds the layer full and takes in what the
                // layer above drains into it.
                if (i > 1 && i - 1 < floodLayerIndex) water[i] += hourLayerDrainage[i - 1][hour];
                dayGroundwaterSupply += static_cast<float>(HoldAt(water[i], saturation));
                continue;
            }
            const double fieldCapacity = saturation * layerFieldCapacity[i];

            TakeLayerInflows(i, hour, water, saturation);
            if (water[i] > saturation) {
                const double excess = water[i] - saturation;
                pondWater += static_cast<float>(excess);
                if (i == 1) dayInfiltration -= static_cast<float>(excess);
                water[i] = saturation;
            }

            const float drained = water[i] > fieldCapacity
                                      ? static_cast<float>(layerWetlandDrainShare[i] * (water[i] - fieldCapacity))
                                      : 0.0f;
            hourLayerDrainage[i][hour] = drained;
            water[i] -= drained;
            // What leaves the bottom of the profile is leached, not lost.
            if (i == n) dayWaterLeaching += drained;
        }
    }
    FloodLeakHour(floodLeakFactor, dayWaterLeaching, dayGroundwaterSupply);
}

void modelClass::FloodedPaddyWaterHour(int hour) {
    if (wetEvent == 1 && layerCount >= 1) {
        dayGroundwaterSupply += static_cast<float>(
            HoldAt(hourLayerWater[hour][1], static_cast<double>(layerDepth[1] * layerPorosity[1])));
    }
    const int n = LayersOf(layerCount);
    if (waterTableDepth >= 0.0f || n < 1) {
        FloodLeakHour(floodLeakFactor, dayWaterLeaching, dayGroundwaterSupply);
        return;
    }
    // A drained paddy has no standing water to feed its leak: the leak is
    // what its bottom layer holds above field capacity, at most the set rate.
    double& bottom = hourLayerWater[hour][n];
    const double saturation = static_cast<double>(layerDepth[n] * layerPorosity[n]);
    const double free = std::max(bottom - saturation * layerFieldCapacity[n], 0.0);
    const double leak = std::min(static_cast<double>(floodLeakFactor) / kHoursPerDay, free);
    bottom -= leak;
    dayWaterLeaching += static_cast<float>(leak);
}

void modelClass::SoilEvaporationHour(int hour, float demand) {
    surfaceResidueC = layerVeryLabileLitterC[1] + layerLabileLitterC[1] + layerResistantLitterC[1] + stubbleC[0] +
                      stubbleC[1] + stubbleC[2];
    const bool wetOrganicSoil = layerTexture[1] >= kOrganicTexture && waterTableDepth > 0.0f;
    double* water = hourLayerWater[hour];
    double remaining = demand;

    for (int l = 1; l <= evaporatingLayers; ++l) {
        const double saturation = static_cast<double>(layerDepth[l] * layerPorosity[l]);
        const double fieldCapacity = saturation * layerFieldCapacity[l];
        const double wiltingPoint = saturation * layerWiltingPoint[l];

        double wetness = 1.0;
        if (water[l] < fieldCapacity) {
            wetness = gWetnessPower(l, static_cast<float>(std::max(water[l], 0.0) / fieldCapacity), clayFactorC);
        }
        double share = std::clamp(coverEvaporationFactor * wetness * residueEvaporationFactor, 0.0, 1.0);
        if (wetOrganicSoil) share *= 0.01;

        double evaporated = std::max(remaining * share, 0.0);
        if (bypassFlow > 0.0f) evaporated += 0.0001 * water[l];
        if (evaporated <= 0.0005 * wiltingPoint) evaporated = 0.0;
        // Soil does not dry by evaporation beyond air-dry, about half its
        // wilting point; the demand a dry layer cannot meet passes on to the
        // layers below and is left unmet when none can.
        evaporated = std::min(evaporated, std::max(water[l] - 0.5 * wiltingPoint, 0.0));

        water[l] -= evaporated;
        layerEvaporation[l] += static_cast<float>(evaporated);
        remaining = std::max(remaining - evaporated, 0.0);

        // Under standing water a peat stays at field capacity, fed or drained by the water table.
        if (wetOrganicSoil) dayGroundwaterSupply += static_cast<float>(HoldAt(water[l], fieldCapacity));
    }
}

void modelClass::LayerDiffusionHour(int hour) {
    // Exchange between neighbours in proportion to the difference of their
    // available water (above wilting point, per m of soil), never more than
    // evens the two out and never from below wilting point.
    const int n = LayersOf(layerCount);
    double* water = hourLayerWater[hour];
    for (int i = 1; i < n; ++i) {
        const int j = i + 1;
        const double thickI = layerDepth[i];
        const double thickJ = layerDepth[j];
        if (!(thickI > 0.0) || !(thickJ > 0.0)) continue;
        const double wiltI = static_cast<double>(layerDepth[i] * layerPorosity[i]) * layerWiltingPoint[i];
        const double wiltJ = static_cast<double>(layerDepth[j] * layerPorosity[j]) * layerWiltingPoint[j];
        const double availI = std::max(water[i] - wiltI, 0.0);
        const double availJ = std::max(water[j] - wiltJ, 0.0);
        const double thetaI = availI / thickI;
        const double thetaJ = availJ / thickJ;
        const double diffusivity = std::min(1e-5 * std::exp(35.4 * (thetaI + thetaJ) * 0.5), 100.0);
        const double distance = (thickI + thickJ) * 0.5;
        double flow = diffusivity * (thetaI - thetaJ) / distance;
        const double evening = (thetaI - thetaJ) / (1.0 / thickI + 1.0 / thickJ);
        if (flow > 0.0) {
            flow = std::min({flow, evening, availI});
        } else {
            flow = std::max({flow, evening, -availJ});
        }
        water[i] -= flow;
        water[j] += flow;
    }
}

bool modelClass::FloodEventHoldsWater() const {
    // Water control 2 and 3 and the crops that set their own level take the
    // level from the ground water, not from a flood the farmer lets in.
    if (waterRegime > 1 || crop46Planted == 1 || deepWaterRice == 1) return false;
    const int events = std::clamp(floodEventCount, 0, vesk::kMaxFloodEvents);
    for (int i = 1; i <= events; ++i) {
        // The flood sets the level at the end of its first day and drains it
        // at the end of its last: it holds the water of the days between,
        // its last day included. A drain day before the flood day never drains.
        const bool drained = floodEndDay[i] > floodStartDay[i] && julianDay > floodEndDay[i];
        if (julianDay > floodStartDay[i] && !drained) return true;
    }
    return false;
}

void modelClass::BookFloodWater() {
    if (!FloodEventHoldsWater()) return;
    // What the level of a flood gave the field today is the water the farmer
    // let in to keep the pond: irrigation. What it took back (the rain a full
    // pond could not hold) ran off over the bunds.
    const float supply = dayGroundwaterSupply;
    dayGroundwaterSupply = 0.0f;
    if (supply > 0.0f) {
        dayIrrigation += supply;
        yrIrrigation += supply;
    } else {
        dayRunoff -= supply;
    }
}

void modelClass::DailyWaterTotals(int /*dayTotalWord*/) {
    // Water that drained out of the profile's bottom stays drainage under a
    // snowpack too: it is below the soil and cannot run off at the surface.
    // (Water that cannot enter a frozen soil already runs off or ponds in
    // the hourly surface step.)
    // Nothing carries the runoff store into the next year: it runs off by the year's end.
    if (julianDay == vesk::kDaysPerYear && runoffStore > 0.0f) {
        dayRunoff += runoffStore;
        runoffStore = 0.0f;
    }
    // Part of the runoff of a fallow field soaks into the deep water pool,
    // the more so the lighter the soil; only the rest leaves the field.
    if (cropType[1] == 0 && dayRunoff > 0.0f) {
        const float soaked = (1.0f - layerClay[1]) * 0.38f * dayRunoff;
        deepWaterPool += soaked;
        dayRunoff -= soaked;
    }
    // Manure the day brought in added its water to the soil.
    dayManureWater = yrManureWater - manureWaterBooked;
    manureWaterBooked = yrManureWater;

    // The crops transpire what they took up: from the soil, the deep pool
    // and the automatic irrigation.
    dayTranspiration = dayWaterUptake;
    dayEvaporation = daySnowEvaporation + dayLeafEvaporation + dayPondEvaporation + daySoilEvaporation;
    dayEvapotranspiration = dayEvaporation + dayTranspiration;

    yrRain += dayRain;
    yrBypassAbsorbed += dayBypassAbsorbed;
    dayBypassAbsorbed = 0.0f;
    yrSnowEvap += daySnowEvaporation;
    yrLeafEvap += dayLeafEvaporation;
    // Pond evaporation reaches its year total with the day's accumulation, once.
    yrEvapotranspiration += dayEvapotranspiration;
    yrInterception += dayInterception;
}

// Soil climate and water: the surface temperature under canopy and snow,
// snowfall and melt, the layers' temperatures by a finite-difference heat
// step, freezing and thawing, the potential evaporation, 24 hourly water
// steps (interception, evaporation, root uptake, bypass flow, infiltration,
// drainage) and the water table's saturation of the profile.
//
// Water is conserved: every amount that leaves a store reaches another or
// one of the year's fluxes, so the annual report's water budget closes.
// Three choices serve that:
// - a layer carries into the next day the water it holds at the day's end
//   (`wfps` is the last hour's, not the day's mean, which lost or made
//   water every day);
// - water a layer below the first cannot take stays in the layer above;
// - drainage never takes a layer below the wilting point, and never tops
//   one up to it;
// - the layers at and below the water table are saturated groundwater,
//   held full by the water table: they do not drain, and water that
//   reaches them beyond the room they have passes on through them and out
//   of the profile's bottom. The profile's drainage is therefore the water
//   that crosses the water table from above. (Draining them every hour and
//   filling them again from the water table each day pumped some 16 m of
//   water a year through a swamp's profile, and its nitrate with it.)

#include <algorithm>
#include <cmath>

#include "forest_model.h"

namespace {

// Heat to freeze or melt one m of water on a hectare (J).
constexpr double kLatentHeatPerMetre = 3.346e12;
// Latent heat of a kg of water (J).
constexpr double kLatentHeatPerKg = 334600.0;
// Volumetric wilting point of the forest floor.
constexpr double kFloorWiltingPoint = 0.2251;
// The wetland's heat step treats every layer as this thick (m).
constexpr double kWetlandHeatThickness = 0.021;
constexpr int kHeatSubSteps = 60;
// Depth (cm) of the heat step's lower boundary, held at the annual mean air
// temperature.
constexpr double kHeatBoundaryDepth = 150.0;
constexpr int kHours = 24;
// Rain falls at 5 mm an hour.
constexpr double kRainPerHour = 0.005;

void AddTo(float& value, double amount) { value = static_cast<float>(value + amount); }

}  // namespace

// The day's starting water of every layer, and on day 1 the stores the
// year's water budget starts from.
void CForestModel::PrepareSoilDay() {
    for (int l = 1; l <= layerCount; ++l) {
        soilWater[l] = static_cast<float>(static_cast<double>(wfps[l]) * porosity[l] * layerThickness[l]);
    }
    if (dayOfYear == 1) {
        double ice = 0.0;
        for (int l = 1; l <= layerCount; ++l) ice += iceContent[l];
        openingProfileIce = static_cast<float>(ice);
        openingLeafWater = leafWater;
        openingSubsoilStore = static_cast<float>(static_cast<double>(subsoilStore) + bypassStore);
        bufferedAirTemperature = meanTemperature;
        previousSurfaceTemperature = meanTemperature;
    }
}

void CForestModel::UpdateSoilTemperature() {
    PrepareSoilDay();
    UpdateSurfaceAndSnow(false);
    RunHeatStep(false);
}

void CForestModel::UpdateWetlandSoilTemperature() {
    PrepareSoilDay();
    UpdateSurfaceAndSnow(true);
    RunHeatStep(true);
}

// The canopy buffers the air temperature by its foliage and wood; rain
// pulls the ground toward the air's temperature; snow insulates the ground
// and holds it at or below 0.
void CForestModel::UpdateSurfaceAndSnow(bool wetland) {
    const double ta = meanTemperature;
    double f = 0.0;
    if (upperstoryType != 0) {
        const double c = leafBiomass[0] / 0.58 / 1000.0 + woodBiomass[0] / 50000.0;
        f = c / (c + std::exp(2.25 - 0.0625 * c));
    }
    double ts = (1.0 - f) * ta + f * bufferedAirTemperature;
    if (rainHours > 0.0f) {
        const double d = rainHours / (rainHours + 3.33);
        ts -= (ts - ta) * d;
    }
    bufferedAirTemperature = static_cast<float>(ts);

    // Rain on frozen ground is snow: today's rain and any hours carried from
    // yesterday. A trace too small to give a rain hour wets the canopy (or
    // the snow) instead of vanishing.
    if (rainHours > 0.0f && ts <= 0.0) {
        AddTo(snowpack, kRainPerHour * rainHours);
        rainHours = 0.0f;
    }
    if (precipitation > 0.0f && !(precipitation > 0.0001)) {
        if (ts <= 0.0) {
            AddTo(snowpack, precipitation);
        } else {
            AddTo(leafWater, precipitation);
        }
    }

    double melt = 0.0;
    if (snowpack > 0.0f && ts > 0.0) {
        melt = 0.00115 * ts;
        if (melt >= snowpack) {
            melt = snowpack;
            snowpack = 0.0f;
        } else {
            AddTo(snowpack, -melt);
        }
        AddTo(rainHours, melt / kRainPerHour);
    }
    daySnowmelt = static_cast<float>(melt);

    const double s = snowpack;
    const double g = 100.0 * s / (std::exp(-100.0 * s) + 100.0 * s);
    double surface = (1.0 - g) * ts + g * previousSurfaceTemperature;
    if (snowpack > 0.0f && surface > 0.0) surface = 0.0;
    surfaceTemperature = static_cast<float>(surface);
    previousSurfaceTemperature = surfaceTemperature;
    if (wetland) {
        surfaceTemperature = snowpack <= 0.0f ? meanTemperature : 0.0f;
        if (layerCount >= 1) soilTemperature[1] = surfaceTemperature;
    }
}

// Explicit heat conduction through the layers toward a boundary held at the
// annual mean air temperature, then freezing and thawing of each layer.
void CForestModel::RunHeatStep(bool wetland) {
    const int n = std::min(layerCount, vesk::forest::kMaxLayers);
    if (n < 1) return;
    double heatCapacity[vesk::forest::kLayerSlots] = {};
    double conductivity[vesk::forest::kLayerSlots] = {};
    double depth[vesk::forest::kLayerSlots] = {};
    double waterMass[vesk::forest::kLayerSlots] = {};
    double cumulative = 0.0;
    for (int i = 1; i <= n; ++i) {
        const double t = wetland ? kWetlandHeatThickness : static_cast<double>(layerThickness[i]);
        double organic = static_cast<double>(veryLabileLitter[i]) + labileLitter[i] + resistantLitter[i] + humus[i];
        if (!wetland) organic += humads[i];
        organic *= 2.0;
        const double water = static_cast<double>(wfps[i]) * porosity[i] * t * 1e7;
        const double solid = i > floorLayerCount ? t * bulkDensity[i] * 1e7 : organic + 10.0;
        const double ice = iceContent[i];
        heatCapacity[i] = ice * 4.18e10 + 4180.0 * water + 753.0 * (solid - organic) + 1884.0 * organic;
        conductivity[i] = (t > 0.0 ? 0.021 * ice / t : 0.0) + 0.0057 * porosity[i] * wfps[i];
        if (solid > 0.0) conductivity[i] += (0.0176 * (solid - organic) + 0.0149 * organic) / solid;
        conductivity[i] *= 86400.0;
        // Node depths (cm) are the depths of the layers' bottoms, so that
        // they grow down the profile also when a thick forest floor lies
        // over thin mineral layers.
        cumulative += 100.0 * t;
        depth[i] = cumulative;
        waterMass[i] = water;
    }
    // A profile that reaches the boundary's depth keeps it a layer below its
    // last node.
    const double lastThickness = wetland ? kWetlandHeatThickness : static_cast<double>(layerThickness[n]);
    const double boundaryDistance = std::max(kHeatBoundaryDepth - depth[n], 100.0 * lastThickness);

    const double dt = (wetland ? 500000.0 : 3000000.0) / kHeatSubSteps;
    const double surface = surfaceTemperature;
    const double bottom = annualMeanTemperature;
    double temperature[vesk::forest::kLayerSlots] = {};
    for (int i = 1; i <= n; ++i) temperature[i] = soilTemperature[i];
    // Each sub-step sweeps down the profile, a layer taking the new
    // temperature of the one above and the old of the one below.
    auto exchange = [&](int i) {
        const double in = i == 1 ? (surface - temperature[1]) * dt * conductivity[1] / depth[1]
                                 : (temperature[i - 1] - temperature[i]) * dt *
                                       (conductivity[i - 1] + conductivity[i]) / 2.0 / (depth[i] - depth[i - 1]);
        const double out = i == n ? (temperature[n] - bottom) * dt * conductivity[n] / boundaryDistance
                                  : (temperature[i] - temperature[i + 1]) * dt *
                                        (conductivity[i] + conductivity[i + 1]) / 2.0 / (depth[i + 1] - depth[i]);
        if (heatCapacity[i] > 0.0) temperature[i] += (in - out) / heatCapacity[i];
    };
    // Layer i of sub-step s reads layers i - 1 to i + 1 and writes layer i,
    // so ordered by d = i + 2 s every layer still sees its neighbours'
    // updates in the sweeps' order, while the layers of one d are
    // independent: the diagonals give the processor the profile's layers
    // side by side instead of one chain of divisions down the profile.
    const int lastDiagonal = n + 2 * (kHeatSubSteps - 1);
    for (int d = 1; d <= lastDiagonal; ++d) {
        const int latest = std::min(kHeatSubSteps - 1, (d - 1) / 2);
        const int earliest = std::max(0, (d - n + 1) / 2);
        for (int step = latest; step >= earliest; --step) exchange(d - 2 * step);
    }

    double ice = 0.0;
    for (int i = 1; i <= n; ++i) {
        double t = temperature[i];
        const double c = heatCapacity[i];
        const double w = waterMass[i];
        double liquid = soilWater[i];
        double frozen = iceContent[i];
        const double volume = static_cast<double>(wfps[i]) * porosity[i] *
                              (wetland ? kWetlandHeatThickness : static_cast<double>(layerThickness[i]));
        const double freezingPoint = wetland ? 0.0 : (wfps[i] <= 0.0f || volume <= 0.0 ? -100.0 : -3.0 * frozen / volume);
        const bool freezes = wetland ? (t <= 0.0 && w > 0.0) : (t <= freezingPoint && w > 0.0);
        if (freezes && c > 0.0) {
            double deficit = (freezingPoint - t) * c;
            const double latent = kLatentHeatPerKg * w;
            if (deficit <= latent) {
                t = freezingPoint;
                deficit = std::min(deficit, 3.75e8);
                const double amount = std::min(deficit / kLatentHeatPerMetre, liquid);
                liquid -= amount;
                frozen += amount;
            } else {
                // A tenth of the layer's water freezes; the rest of the cold
                // stays in the layer.
                t += latent / c;
                frozen += 0.1 * liquid;
                liquid *= 0.9;
            }
        }
        if ((!wetland || !freezes) && t > 0.0 && frozen > 0.0 && c > 0.0) {
            const double surplus = t * c;
            if (surplus <= frozen * kLatentHeatPerMetre) {
                t = 0.0;
                const double amount = surplus / kLatentHeatPerMetre;
                frozen -= amount;
                liquid += amount;
            } else {
                liquid += frozen;
                t -= frozen * kLatentHeatPerMetre / c;
                frozen = 0.0;
            }
        } else if (wetland && !freezes && t <= 0.0 && w <= 0.0) {
            frozen = 0.0;
        }
        soilTemperature[i] = static_cast<float>(t);
        soilWater[i] = static_cast<float>(liquid);
        iceContent[i] = static_cast<float>(frozen);
        ice += frozen;
    }
    AddTo(profileIce, ice);
}

// A temperature-index potential evaporation from the surface temperature,
// whose exponent follows the site's annual mean temperature.
void CForestModel::ComputePotentialEvaporation() {
    const double x = std::max(0.0, annualMeanTemperature / 15.0);
    const double index = 25.0 * (x * x + 1.0);
    const double a = 6.75e-7 * index * index * index - 7.71e-5 * index * index + 0.0179 * index + 0.49;
    const double pe = 0.0006 * std::pow(10.0 * std::max(0.0, static_cast<double>(surfaceTemperature)) / index, a);
    potentialEvaporationHour = static_cast<float>(pe / kHours);
    LimitTranspiration(pe);
    potentialTranspirationHour = static_cast<float>(transpirationDemand[0] / static_cast<double>(kHours));
}

// The upperstory cannot transpire more than the day's weather can
// evaporate: its demand is held to the potential evaporation of the day,
// and its photosynthesis to what that water allows (transpiration and
// photosynthesis are tied by the water-use efficiency), as the upland
// branch's photosynthesis follows the water its roots find. Leaf
// respiration is paid from what is left; it never exceeds the gross. (A
// swamp's evergreen stand, whose photosynthesis no water limits, used to
// transpire up to 2.1 m a year, 17.5 mm on a summer day, most of it drawn
// from the water table.)
void CForestModel::LimitTranspiration(double potential) {
    const double demand = transpirationDemand[0];
    if (!(demand > potential)) return;
    const double share = potential > 0.0 ? potential / demand : 0.0;
    const double gross = grossPsn[0] * share;
    double respiration = leafResp[0];
    double net = gross - respiration;
    if (net < 0.0) {
        net = 0.0;
        respiration = gross;
    }
    grossPsn[0] = static_cast<float>(gross);
    netPsn[0] = static_cast<float>(net);
    leafResp[0] = static_cast<float>(respiration);
    transpirationDemand[0] = static_cast<float>(potential);
}

void CForestModel::RunHourlyWater() { RunHourlyWaterSteps(false); }

void CForestModel::RunWetlandHourlyWater() { RunHourlyWaterSteps(true); }

void CForestModel::RunHourlyWaterSteps(bool wetland) {
    const int n = std::min(layerCount, vesk::forest::kMaxLayers);
    for (int h = 1; h <= kHours; ++h) {
        for (int l = 1; l <= n; ++l) hourlyWater[h][l] = h == 1 ? soilWater[l] : hourlyWater[h - 1][l];

        // The canopy's water evaporates first; what it holds while wet
        // also meets part of the transpiration demand, and leaves it.
        const double leaf = leafWater;
        const double potential = potentialEvaporationHour;
        const double leafEvaporation = 0.5 * (0.5 * leaf < potential ? leaf : potential);
        double leafLeft = leaf - leafEvaporation;
        const double transpiration = potentialTranspirationHour;
        const double wetLeaf = leafEvaporation > 0.0 && leafEvaporation + transpiration > 0.0
                                   ? 0.5 * transpiration * leafEvaporation / (leafEvaporation + transpiration)
                                   : 0.0;
        leafLeft -= wetLeaf;
        if (wetland && leafLeft < 0.0) leafLeft = 0.0;
        leafWater = static_cast<float>(leafLeft);

        double uptake = 0.0;
        double ratio = 1.0;
        const double rootDemand = transpiration - wetLeaf;
        TakeRootWater(h, uptake, ratio, rootDemand);
        ratio = rootDemand > 0.0 ? (uptake + wetLeaf) / transpiration : 1.0;

        double sublimated = 0.0;
        double rest = 0.0;
        SublimateSnow(potential - leafEvaporation, sublimated, rest);
        const double soilDemand = std::max(0.0, rest - uptake);

        InterceptRain(h, 0);
        double soilEvaporation = 0.0;
        double infiltration = 0.0;
        double bottomDrainage = 0.0;
        MoveSoilWater(h, soilEvaporation, infiltration, bottomDrainage, soilDemand);

        AddTo(dayLeafEvaporation, leafEvaporation);
        AddTo(daySublimation, sublimated);
        AddTo(daySoilEvaporation, soilEvaporation);
        AddTo(dayTranspiration, uptake + wetLeaf);
        AddTo(waterStressFactor, ratio / kHours);

        // Water below the profile waits in the subsoil, a tenth of it
        // percolating away each hour; bypass water the layers did not take
        // leaves the profile or waits in the bypass store.
        double subsoil = static_cast<double>(subsoilStore) + bottomDrainage;
        AddTo(deepPercolation, 0.1 * subsoil);
        subsoil *= 0.9;
        subsoilStore = static_cast<float>(subsoil);
        AddTo(bypassOutflow, 0.1 * bypassWater);
        AddTo(bypassStore, 0.9 * bypassWater);
        if (wetland) bypassWater = 0.0f;
        subsoilStoreTotal = static_cast<float>(static_cast<double>(subsoilStore) + bypassStore);
    }
    if (wetland) waterStressFactor = 1.0f;

    // The day ends with the last hour's water, which the next day starts
    // from; the profile's water of the day's end, ice included, is what the
    // annual water budget closes on. What the bounds of the water-filled
    // pore space add or take (a wetland layer above 0.95 gives its excess
    // back to the saturated zone) is booked with the water table's supply.
    const float upper = wetland ? 0.95f : 1.0f;
    double profile = 0.0;
    double bounded = 0.0;
    for (int l = 1; l <= n; ++l) {
        const double volume = static_cast<double>(layerThickness[l]) * porosity[l];
        const double water = hourlyWater[kHours][l];
        const double fraction = volume > 0.0 ? water / volume : 0.0;
        wfps[l] = std::clamp(static_cast<float>(fraction), 0.0001f, upper);
        const double kept = static_cast<double>(wfps[l]) * volume;
        bounded += kept - water;
        AddTo(layerLateralFlow[l], kept - water);
        profile += kept + iceContent[l];
    }
    AddTo(dayWaterTableSupply, bounded);
    AddTo(yearWaterTableSupply, bounded);
    yearEndSoilWater = static_cast<float>(profile);
}

// Roots take from every layer in proportion to its available water, less
// as the layer dries toward the wilting point; what the layers cannot give
// is sought in the subsoil store.
void CForestModel::TakeRootWater(int h, double& uptake, double& stressRatio, double demand) {
    if (demand <= 0.0) {
        uptake = demand;
        stressRatio = 1.0;
        return;
    }
    const int n = std::min(layerCount, vesk::forest::kMaxLayers);
    double available[vesk::forest::kLayerSlots] = {};
    double sum = 0.0;
    for (int l = 1; l <= n; ++l) {
        const double wilting = l <= floorLayerCount ? kFloorWiltingPoint
                                                    : static_cast<double>(mineralWiltingPoint) * porosity[l];
        available[l] = hourlyWater[h][l] - wilting * layerThickness[l];
        if (available[l] > 0.0) sum += available[l];
    }
    double total = 0.0;
    double unmet = 0.0;
    for (int l = 1; l <= n; ++l) {
        if (!(available[l] > 0.0)) continue;
        const bool floor = l <= floorLayerCount;
        const double wilting = floor ? kFloorWiltingPoint : static_cast<double>(mineralWiltingPoint) * porosity[l];
        const double capacity = (floor ? floorFieldCapacity : mineralFieldCapacity) * static_cast<double>(porosity[l]);
        const double share = available[l] * demand / (demand + sum);
        const double range = (capacity - wilting) * layerThickness[l];
        const double r = range > 0.0 ? available[l] / range : 1.0;
        // A layer at or above field capacity gives its whole share: a power
        // (above 0) of a ratio of 1 or more is at least 1, which the clamp
        // makes 1, so pow need not be asked.
        const double exponent = 1.0 + clayFraction;
        const double x = r >= 1.0 && exponent > 0.0 ? 1.0 : std::clamp(std::pow(r, exponent), 0.0, 1.0);
        const double taken = std::min(available[l], x * share);
        unmet += std::max(0.0, share - taken);
        hourlyWater[h][l] = static_cast<float>(hourlyWater[h][l] - taken);
        total += taken;
    }
    if (subsoilStore <= 0.0f) {
        subsoilStore = static_cast<float>(0.5 * bypassStore);
        bypassStore = static_cast<float>(0.5 * bypassStore);
    } else if (unmet + subsoilStore > 0.0) {
        const double fromSubsoil = unmet * subsoilStore / (unmet + subsoilStore);
        subsoilStore = static_cast<float>(subsoilStore - fromSubsoil);
        total += fromSubsoil;
    }
    uptake = total;
    stressRatio = upperstoryType != 0 ? total / demand : 1.0;
    subsoilStoreTotal = static_cast<float>(static_cast<double>(subsoilStore) + bypassStore);
}

void CForestModel::SublimateSnow(double demand, double& sublimated, double& remainingDemand) {
    sublimated = 0.0;
    remainingDemand = demand;
    if (snowpack <= 0.0f || demand <= 0.0) return;
    if (snowpack < demand) {
        sublimated = snowpack;
        remainingDemand = demand - snowpack;
        snowpack = 0.0f;
    } else {
        sublimated = demand;
        remainingDemand = 0.0;
        AddTo(snowpack, -demand);
    }
}

// The day's rain falls evenly over its first hours; the canopy holds a
// share that shrinks hour by hour, and drips what it holds beyond its
// capacity. A day of 24 rain hours or more spreads its water over all 24
// hours (an hour beyond the day used to lose its share).
void CForestModel::InterceptRain(int h, int story) {
    const double foliage = leafBiomass[story];
    const double wood = woodBiomass[story];
    const double capacity = (foliage * LeafGeo[story] / 100000.0 + wood / 1e8) * (meanTemperature > 0.0f ? 0.125 : 0.5);
    double throughfall = 0.0;
    if (rainHours > 0.0f) {
        const int hours = std::min(static_cast<int>(rainHours) + 1, kHours);
        if (h <= hours) {
            const double p = kRainPerHour * rainHours / hours;
            const double intercepted = (1.0 - h / (h + wood / 100000.0 + lai[story])) * p;
            AddTo(leafWater, intercepted);
            throughfall = p - intercepted;
        }
    }
    if (leafWater > capacity) {
        const double drip = std::min(0.04 * (leafWater - capacity), 0.004);
        AddTo(leafWater, -drip);
        throughfall += drip;
    }
    throughfallHour = static_cast<float>(throughfall);
    AddTo(dayThroughfall, throughfall);
}

void CForestModel::StartBypassFlow() {
    if (surfaceWater > 0.0f && bypassFlow > 0.0f) {
        const double water = 0.8 * bypassFlow * surfaceWater;
        bypassWater = static_cast<float>(water);
        AddTo(surfaceWater, -water);
    } else {
        bypassWater = 0.0f;
    }
}

void CForestModel::MoveSoilWater(int h, double& soilEvaporation, double& infiltration, double& bottomDrainage,
                                 double evaporationDemand) {
    StartBypassFlow();
    AddTo(surfaceWater, throughfallHour);
    // The rain brings its nitrogen into the top layer.
    const double ammonium = static_cast<double>(throughfallHour) * 10.0 * rainNH4Concentration;
    const double nitrate = static_cast<double>(throughfallHour) * 10.0 * rainNO3Concentration;
    if (layerCount >= 1) {
        AddTo(nh4[1], ammonium);
        AddTo(no3[1], nitrate);
    }
    AddTo(dayNH4Change, ammonium);
    AddTo(dayNO3Change, nitrate);

    const int n = std::min(layerCount, vesk::forest::kMaxLayers);
    const int saturated = FirstSaturatedLayer();
    const double decay = 1.0 - std::exp(-1.0 / drainageTimeConstant);
    const double mineralWilting = mineralWiltingPoint;
    soilEvaporation = 0.0;
    infiltration = 0.0;
    double passed = 0.0;
    // Layer i loses 0.25 x 0.6667^(i + 1) of the evaporation demand.
    double evaporationShare = 0.25 * 0.6667;
    for (int i = 1; i <= n; ++i) {
        evaporationShare *= 0.6667;
        const bool floor = i <= floorLayerCount;
        const double t = layerThickness[i];
        const double por = porosity[i];
        const double capacity = (floor ? floorFieldCapacity : mineralFieldCapacity) * por;
        const double wilting = floor ? kFloorWiltingPoint : mineralWilting * por;
        const double ice = iceContent[i];
        double w = hourlyWater[h][i];

        if (bypassWater > 0.0f && t > 0.0 && capacity != wilting) {
            const double f = (capacity - w / t) / (capacity - wilting);
            const double taken = f >= 1.0 ? static_cast<double>(bypassWater) : f <= 0.0 ? 0.0 : f * bypassWater;
            w += taken;
            AddTo(bypassWater, -taken);
        }

        const double room = std::max(0.0, por * t - 1.25 * ice - w);
        double incoming = passed;
        if (i == 1) {
            incoming = surfaceWater;
            surfaceWater = 0.0f;
        }
        const double taken = std::min(room, incoming);
        w += taken;
        const double refused = incoming - taken;
        if (i == 1) {
            infiltration = taken;
            AddTo(surfaceWater, 0.9 * refused);
            AddTo(runoffHour, 0.1 * refused);
            AddTo(daySurfaceRunoff, 0.1 * refused);
            AddTo(yearRunoff, 0.1 * refused);
        } else if (refused > 0.0 && i < saturated) {
            // The layer above keeps what this one cannot take.
            AddTo(hourlyWater[h][i - 1], refused);
            AddTo(layerDrainage[i - 1], -refused);
            if (i - 1 == floorLayerCount) floorDrainage = layerDrainage[i - 1];
        }

        double d = 0.0;
        const double wet = ice + w;
        if (i >= saturated) {
            // Groundwater: what it cannot hold passes through.
            d = i == 1 ? 0.0 : refused;
        } else if (!floor) {
            if (w > capacity * t) {
                const double excess = (1.0 - capacity * t / wet) * 2.5;
                d = decay * excess * excess * w;
            } else if (i == n || soilTemperature[i] <= 0.0f || w <= mineralWilting * por * t) {
                d = 0.0;
            } else {
                const double capacityBelow = mineralFieldCapacity * static_cast<double>(porosity[i + 1]);
                const double below = capacityBelow * layerThickness[i + 1];
                const double fullness = w / (capacity * t) - (below > 0.0 ? hourlyWater[h][i + 1] / below : 0.0);
                d = decay * fullness * w;
            }
        } else if (wet > capacity * t) {
            const double excess = 1.0 - 0.39 * t / wet;
            d = (1.0 - std::exp(-0.25)) * excess * excess * w;
        } else if (wet > 0.351 * t) {
            const double excess = 1.0 - 0.35 * t / wet;
            d = (1.0 - std::exp(-0.0025)) * excess * excess * w;
        }
        if (i < saturated) {
            d = std::min(std::max(0.0, d), std::max(0.0, w - mineralWilting * por * t));
            w -= d;
        }
        AddTo(layerDrainage[i], d);
        if (i == floorLayerCount) floorDrainage = layerDrainage[i];
        passed = d;

        if (t > 0.0 && i < static_cast<int>(0.3 / t) && w > wilting * t) {
            const double loss = std::min(w, evaporationShare * evaporationDemand);
            w -= loss;
            soilEvaporation += loss;
        }
        hourlyWater[h][i] = static_cast<float>(w);
    }
    bottomDrainage = passed;
    double floorSum = 0.0;
    for (int i = 1; i <= std::min(floorLayerCount, n); ++i) floorSum += hourlyWater[h][i];
    floorWater = static_cast<float>(floorSum);
}

// The first layer at or below the day's water table: the first whose
// bottom reaches its depth, layer 1 when the water stands at or above the
// surface, and none (layerCount + 1) when it lies below the profile.
int CForestModel::FirstSaturatedLayer() const {
    const double z = waterTableDepth;
    if (z >= 0.0) return 1;
    double depth = 0.0;
    for (int l = 1; l <= layerCount; ++l) {
        depth += layerThickness[l];
        if (depth >= -z) return l;
    }
    return layerCount + 1;
}

// Layers at or below the water table are saturated. The water that takes
// is booked as the water table's supply, so the wetland's water budget
// still closes; a deep water table (the upland's) changes nothing.
void CForestModel::ApplyWaterTable() {
    const double z = waterTableDepth;
    waterTableLayer = z < 0.0 ? FirstSaturatedLayer() : 0;
    double supplied = 0.0;
    for (int l = std::max(1, waterTableLayer); l <= layerCount; ++l) {
        const double supply = (0.98 - static_cast<double>(wfps[l])) * porosity[l] * layerThickness[l];
        supplied += supply;
        AddTo(layerLateralFlow[l], supply);
        wfps[l] = 0.98f;
    }
    if (supplied != 0.0) {
        AddTo(dayWaterTableSupply, supplied);
        AddTo(yearWaterTableSupply, supplied);
        AddTo(yearEndSoilWater, supplied);
    }
    waterTableFactor = static_cast<float>(std::clamp(z < 0.0 ? 0.55 - z : 0.55, 0.55, 1.0));
}

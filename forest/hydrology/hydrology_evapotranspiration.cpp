// Where the day's precipitation goes (canopy, moss, snowpack, soil surface,
// standing water), snowmelt and freezing, and how the evaporative demand is
// met from canopy, ponded water, moss, soil and roots.

#include <algorithm>
#include <cmath>

#include "daily_hydrology.h"

namespace vesk::forest {

// Vascular ground biomass turned into leaf area by biomassPerLeafArea, plus both leafAreaIndex
// entries.
float CDailyHydrology::TotalLeafArea() const {
    return groundBiomass / biomassPerLeafArea * vascularFraction + leafAreaIndex[0] + leafAreaIndex[1];
}
// Moss values scale with the non-vascular ground biomass: 5000 of it gives a capacity of 0.45, a
// minimum of 0.04 and a thickness of 10.
float CDailyHydrology::MossCapacity() const { return (1.0f - vascularFraction) * groundBiomass * 0.00009f; }
float CDailyHydrology::MossMinimum() const { return (1.0f - vascularFraction) * groundBiomass * 0.000008f; }
float CDailyHydrology::MossThickness() const { return (1.0f - vascularFraction) * groundBiomass / 5000.0f * 10.0f; }
// A negative waterTableDepth is a table standing above the surface, and its height is then the
// ponded water.
float CDailyHydrology::PondedWater() const { return waterTableDepth < 0.0f ? -waterTableDepth : surfaceWater; }

void CDailyHydrology::PartitionPrecipitation() {
    // New snow is given a density of 0.15; a pack gains 0.001 per degree of mean temperature above
    // zero, up to 0.9.
    if (snowpack > 0.0001f) {
        // Snow settles on mild days.
        if (dayMeanTemperature > 0.0f) snowDensity += 0.001f * dayMeanTemperature;
        snowDensity = std::min(snowDensity, 0.9f);
    } else {
        snowDensity = 0.15f;
    }
    surfaceInflow = precipitation * surfaceInflowFraction;
    flux.surfaceInflow += surfaceInflow;

    if (dayMeanTemperature >= 0.0f) {
        const float meltPotential = 0.07f * dayMaxTemperature;
        float snowMelt;
        float iceMelt;
        // Snow melts before ice: with dayMaxTemperature 10 the potential is 0.7, so a 0.5 snowpack
        // melts fully and at most 0.2 of ice follows.
        if (snowpack <= meltPotential) {
            snowMelt = snowpack;
            iceMelt = std::min(meltPotential - snowpack, ice);
        } else {
            snowMelt = meltPotential;
            iceMelt = 0.0f;
        }
        // Rain fills the canopy, then the moss; the rest falls through.
        const float canopyCapacity = TotalLeafArea() * 0.01f;
        const float canopyRoom = canopyCapacity - canopyWater;
        float throughfall = 0.0f;
        // Example: 0.05 of canopy room and 0.3 of moss room leave 0.65 of a 1.0 rain as
        // throughfall.
        if (precipitation <= canopyRoom) {
            canopyWater += precipitation;
        } else {
            canopyWater = canopyCapacity;
            const float excess = precipitation - canopyRoom;
            const float mossRoom = MossCapacity() - mossWater;
            if (excess <= mossRoom) {
                mossWater += excess;
            } else {
                mossWater = MossCapacity();
                throughfall = excess - mossRoom;
            }
        }
        surfaceWater += snowMelt + iceMelt + throughfall + surfaceInflow;
        snowpack -= snowMelt;
        ice -= iceMelt;
    } else {
        // Frozen top soil freezes 0.01 per degree below zero, e.g. 0.05 at -5, taken from surface
        // water or, with the table above the surface, from the water above it.
        if (soilTemperature[0] < 0.0f) {
            float frozen = -0.01f * soilTemperature[0];
            if (waterTableDepth >= 0.0f) {
                frozen = std::min(frozen, surfaceWater);
                ice += frozen;
                surfaceWater -= frozen;
            } else {
                frozen = std::min(frozen, -waterTableDepth);
                ice += frozen;
                waterTableDepth += frozen;
            }
        }
        // Canopy water and inflow join the snow; density mixes new snow and pack by volume, e.g. 1
        // of new snow on 1 of pack at 0.3 gives 2 / (6.67 + 3.33) = 0.2.
        const float newSnow = precipitation + canopyWater + surfaceInflow;
        if (newSnow + snowpack > 0.0f) {
            snowDensity = (newSnow + snowpack) / (newSnow / 0.15f + snowpack / snowDensity);
        }
        snowpack += newSnow;
        canopyWater = 0.0f;
    }

    if (waterTableDepth <= 0.0f) {
        // At or above the surface the water table carries the surface water.
        waterTableDepth -= surfaceWater;
        surfaceWater = 0.0f;
    }
}

void CDailyHydrology::ComputePotentialET() {
    const float leafArea = TotalLeafArea();
    const float dayTemperature = 0.4f * dayMinTemperature + 0.6f * dayMaxTemperature;
    // Albedo runs from soilAlbedo over bare ground toward 0.23 under dense leaves; a snowpack
    // above 0.5 fixes it at 0.6.
    const float albedo = snowpack <= 0.5f ? 0.23f - (0.23f - soilAlbedo) * std::exp(-0.75f * leafArea) : 0.6f;
    // Equilibrium evaporation (cm/day) from the day's radiation.
    const float equilibrium = (dayTemperature + 29.0f) * (0.00488f - 0.00437f * albedo) * radiation * 0.1f;
    float potential;
    // Below 5 degrees the factor 0.01 * exp(0.18 * (T + 20)) gives 0.37 at 0 and 0.90 at 5.
    if (dayTemperature > 24.0f) {
        potential = equilibrium * (1.0f + 0.05f * (dayTemperature - 24.0f));
    } else if (dayTemperature < 5.0f) {
        potential = equilibrium * 0.01f * std::exp(0.18f * (dayTemperature + 20.0f));
    } else {
        potential = equilibrium;
    }
    if (potential <= 0.0f) potential = 0.001f;
    potentialEvapotranspiration = potential;

    // Soil share: 1 - 0.43 L up to a leaf area of 1, exp(-0.4 L) above, e.g. 0.30 at 3.
    potentialSoilEvaporation =
        leafArea <= 1.0f ? (1.0f - 0.43f * leafArea) * potential : potential * std::exp(-0.4f * leafArea);
    // Stomata close as CO2 rises; the demand they refuse falls on the soil.
    potentialTranspiration =
        (potential - potentialSoilEvaporation) * (1.0f - 0.3f * (atmosphericCO2 - 340.0f) / 340.0f);
    // Soil and transpiration still sum to the potential: at atmosphericCO2 680 transpiration keeps
    // 0.7 of its share.
    potentialSoilEvaporation = potential - potentialTranspiration;

    // The total is rebuilt from the shares, so snow or frost can bring it to zero despite the
    // floor above.
    if (snowpack > 0.5f || dayTemperature < 0.0f) potentialSoilEvaporation = 0.0f;
    if (dayTemperature < 0.0f) potentialTranspiration = 0.0f;
    potentialEvapotranspiration = potentialSoilEvaporation + potentialTranspiration;
}

void CDailyHydrology::ComputeActualET() {
    // Demand is met from canopy, then ponded water, then soil and roots; a zero demand returns at
    // the canopy step while canopyWater is non-negative, so the divisions at the end then never
    // see zero.
    const float demand = potentialEvapotranspiration;
    const float soilShare = potentialSoilEvaporation;
    const float plantShare = potentialTranspiration;
    if (canopyWater >= demand) {
        canopyWater -= demand;
        flux.canopyEvaporation += demand;
        return;
    }
    float remaining = demand - canopyWater;
    flux.canopyEvaporation += canopyWater;
    canopyWater = 0.0f;
    const float ponded = PondedWater();
    if (ponded > remaining) {
        if (waterTableDepth >= 0.0f) {
            surfaceWater = ponded - remaining;
        } else {
            waterTableDepth = -(ponded - remaining);
        }
        flux.pondEvaporation += remaining;
        return;
    }
    if (ponded > 0.0f) {
        remaining -= ponded;
        if (waterTableDepth >= 0.0f) {
            surfaceWater = 0.0f;
        } else {
            waterTableDepth = 0.0f;
        }
        flux.pondEvaporation += ponded;
    }
    // The shares sum to demand, so both parts sum to remaining: shares 0.1 and 0.3 of 0.4 split a
    // remaining 0.2 into 0.05 and 0.15.
    EvaporateFromSoil(remaining * soilShare / demand);
    Transpire(remaining * plantShare / demand);
}

void CDailyHydrology::EvaporateFromSoil(float demand) {
    const int n = layerCount;
    const float mossThickness = MossThickness();
    const float mossMinimum = MossMinimum();
    const float mossCapacity = MossCapacity();

    // The zone that dries from the surface: 20 cm with the moss, or down to
    // the first frozen layer.
    int zoneEnd = n - 1;
    // The zone includes the first layer that reaches 20 cm or is frozen; with neither it runs to
    // the last layer.
    float zoneDepth = mossThickness;
    for (int i = 0; i < n; ++i) {
        zoneDepth += thickness[i];
        if (zoneDepth >= 20.0f || soilTemperature[i] < 0.0f) {
            zoneEnd = i;
            break;
        }
    }

    const float mossWetness = (mossWater - mossMinimum) / (mossCapacity - mossMinimum + 1e-10f);
    float wetSum = mossWetness * mossThickness;
    float depthSum = mossThickness;
    // Dry layers count in neither sum, so two 10 cm layers, one at half relative wetness and one
    // at wilting point, give 0.5, not 0.25.
    for (int i = 0; i <= zoneEnd; ++i) {
        if (waterContent[i] > wiltingPoint[i]) {
            depthSum += thickness[i];
            wetSum += std::min((waterContent[i] - wiltingPoint[i]) / (fieldCapacity[i] - wiltingPoint[i]), 1.0f) *
                      thickness[i];
        }
    }
    if (depthSum <= 0.0f) return;
    const float supplied = demand * (wetSum / depthSum);

    // Moss gives at most half its water above its minimum; the soil supplies the rest.
    const float mossAvailable = (mossWater - mossMinimum) * 0.5f;
    float rest;
    if (supplied <= mossAvailable) {
        mossWater -= supplied;
        flux.soilEvaporation += supplied;
        return;
    }
    mossWater -= mossAvailable;
    flux.soilEvaporation += mossAvailable;
    rest = supplied - mossAvailable;

    // The zone dries toward one common relative wetness; layers below the
    // water table give from the saturated zone.
    float wp = 0.0f, fc = 0.0f, po = 0.0f, available = 0.0f;
    for (int i = 0; i <= zoneEnd; ++i) {
        wp += wiltingPoint[i] * thickness[i];
        fc += fieldCapacity[i] * thickness[i];
        po += porosity[i] * thickness[i];
        available += (waterContent[i] - wiltingPoint[i]) * thickness[i];
    }
    available -= rest;
    if (available < 0.0f) available = 0.0f;
    // All layers, not only the zone, are walked until rest is used. The target puts each layer at
    // one common fraction between wilting point and field capacity, or between field capacity and
    // porosity when the zone's remaining water exceeds its field-capacity store; available equal
    // to half of fc - wp targets each layer's midpoint. The first layer reaching below the table
    // hands all of rest to WithdrawBelowWaterTable.
    for (int i = 0; i < n && rest > 0.0f; ++i) {
        const float z = DepthToLayerBottom(i);
        if (z <= waterTableDepth) {
            const float target = fc <= wp + available
                                     ? fieldCapacity[i] + (porosity[i] - fieldCapacity[i]) * (available + wp - fc) / (po - fc)
                                     : wiltingPoint[i] + (fieldCapacity[i] - wiltingPoint[i]) * available / (fc - wp);
            if (target <= waterContent[i]) {
                const float give = (waterContent[i] - target) * thickness[i];
                if (give <= rest) {
                    waterContent[i] = target;
                    rest -= give;
                    flux.soilEvaporation += give;
                } else {
                    waterContent[i] -= rest / thickness[i];
                    flux.soilEvaporation += rest;
                    rest = 0.0f;
                }
            }
        } else {
            flux.soilEvaporation += WithdrawBelowWaterTable(i, rest);
            rest = 0.0f;
        }
    }
}

void CDailyHydrology::Transpire(float demand) {
    const int n = layerCount;
    const float pi = 3.14159f;
    const float groundRoots = groundBiomass * groundRootFraction / (1.0f - groundRootFraction) * vascularFraction / 0.45f;
    float uptake[kHydroLayerSlots] = {};
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        // Frozen layers, and a NaN temperature, are skipped and keep an uptake of zero.
        if (!(soilTemperature[i] > 0.0f)) continue;
        const float theta = waterContent[i];
        // Wetness follows a sine from 0 at wilting point to 1 at field capacity, then runs from
        // 0.5 at field capacity to 1 at porosity; below wilting point it is clamped to 0.
        float wetness =
            theta < fieldCapacity[i]
                ? std::sin((theta - wiltingPoint[i]) / (fieldCapacity[i] - wiltingPoint[i]) * pi / 2.0f)
                : std::cos((porosity[i] - theta) / (porosity[i] - fieldCapacity[i]) * pi / 2.0f) * 0.5f + 0.5f;
        if (wetness < 0.0f) wetness = 0.0f;
        const float roots = rootCarbon[1] / 0.45f * rootDistribution[1][i] * uptakeCoefficient[1] +
                            rootCarbon[0] / 0.45f * rootDistribution[0][i] * uptakeCoefficient[0] +
                            groundRoots * rootDistribution[0][i] * uptakeCoefficient[0];
        // Uptake saturates with roots: roots of 1 give 0.0015 per unit thickness at full wetness,
        // capped by the water above wilting point.
        float u = 0.003f * roots / (roots + 1.0f) * wetness * thickness[i];
        const float extractable = std::max((theta - wiltingPoint[i]) * thickness[i], 0.0f);
        uptake[i] = std::min(u, extractable);
        total += uptake[i];
    }
    if (total == 0.0f) return;
    if (total >= demand) {
        for (int i = 0; i < n; ++i) uptake[i] *= demand / total;
    }
    float remaining = 0.0f;
    for (int i = 0; i < n; ++i) {
        if (soilTemperature[i] > 0.0f) remaining += uptake[i];
    }
    // At the first layer whose bottom lies below the water table, all that is still to be taken
    // goes to WithdrawBelowWaterTable in one call.
    for (int i = 0; i < n; ++i) {
        if (waterTableDepth < DepthToLayerBottom(i)) {
            flux.transpiration += WithdrawBelowWaterTable(i, remaining);
            return;
        }
        if (soilTemperature[i] > 0.0f) {
            waterContent[i] -= uptake[i] / thickness[i];
            remaining -= uptake[i];
            flux.transpiration += uptake[i];
        }
    }
}

}  // namespace vesk::forest

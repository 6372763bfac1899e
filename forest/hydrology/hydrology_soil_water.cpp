// Vertical and lateral water movement and the water table: exchange with the
// surroundings, additions to and withdrawals from the saturated zone, bypass
// flow, infiltration, drainage, redistribution and the floating peat.
//
// A layer that holds the water table is wetter than field capacity in
// proportion to its part below the table; below the profile the saturated
// zone reaches down to the bottom depth with the drainable porosity of the
// last layer.

#include <algorithm>
#include <cmath>

#include "daily_hydrology.h"

namespace vesk::forest {

namespace {
// Factors at or below this count as zero, and their flow is skipped.
constexpr float kTinyFactor = 1e-10f;
}

// Content at field capacity puts the table at the layer bottom, and content at porosity puts it at
// the layer top. Example: a 25 cm layer with bottom 35, field capacity 0.15, porosity 0.55 and
// content 0.35 gives 35 - 0.2/0.4*25 = 22.5 cm.
float CDailyHydrology::DepthFromLayerContent(int layer, float content) const {
    return DepthToLayerBottom(layer) -
           (content - fieldCapacity[layer]) / (porosity[layer] - fieldCapacity[layer]) * thickness[layer];
}

// The last layer gives its water above field capacity to the saturated zone
// below the profile, or takes what it lacks from it. The zone ends at the
// bottom depth: a table already there has nothing left to give, so the layer
// takes only what the zone holds rather than water from nowhere.
void CDailyHydrology::SettleLastLayer(float* content) {
    const int last = layerCount - 1;
    const float drainable = DrainablePorosity();
    float excess = (*content - fieldCapacity[last]) * thickness[last];
    if (excess < 0.0f) excess = -std::min(-excess, std::max(bottomDepth - waterTableDepth, 0.0f) * drainable);
    *content -= excess / thickness[last];
    // Example: with drainable porosity 0.1, a surplus of 1.3 cm raises the table by 13 cm.
    waterTableDepth -= excess / drainable;
    waterTableDepth = std::min(waterTableDepth, bottomDepth);
}

// Takes gravity water from the profile layers from firstLayer downward, then from the zone below
// the profile. Returns what was taken, which is less than amount once the zone reaches the bottom
// depth.
float CDailyHydrology::TakeFromSaturatedZone(int firstLayer, float amount) {
    float taken = firstLayer < layerCount ? WithdrawBelowWaterTable(firstLayer, amount) : 0.0f;
    const float rest = amount - taken;
    if (rest > 0.0f) {
        const float drainable = DrainablePorosity();
        waterTableDepth = std::max(waterTableDepth, profileDepth);
        const float give = std::min(rest, std::max(bottomDepth - waterTableDepth, 0.0f) * drainable);
        waterTableDepth += give / drainable;
        taken += give;
    }
    return taken;
}

// Each flow is proportional to the table's distance past its threshold depth, and each moves the
// table before the next is computed. Example: a table at -8 cm, surface outflow depth -5 and
// factor 0.2 give 0.6 cm out.
void CDailyHydrology::ExchangeLateralWater() {
    groundwaterInflow = 0.0f;
    if (waterTableDepth > groundwaterInflowDepth && groundwaterInflowFactor > kTinyFactor) {
        groundwaterInflow = (waterTableDepth - groundwaterInflowDepth) * groundwaterInflowFactor;
        ChangeWaterStorage(groundwaterInflow);
    }
    surfaceOutflow = 0.0f;
    if (waterTableDepth < surfaceOutflowDepth && surfaceOutflowFactor > kTinyFactor) {
        surfaceOutflow = (surfaceOutflowDepth - waterTableDepth) * surfaceOutflowFactor;
        // ChangeWaterStorage returns the part of a loss it could not supply, so only what really
        // left is recorded.
        surfaceOutflow -= ChangeWaterStorage(-surfaceOutflow);
    }
    groundOutflow = 0.0f;
    if (waterTableDepth < groundOutflowDepth && groundOutflowFactor > kTinyFactor) {
        groundOutflow = (groundOutflowDepth - waterTableDepth) * groundOutflowFactor;
        groundOutflow -= ChangeWaterStorage(-groundOutflow);
    }
    flux.groundwaterInflow += groundwaterInflow;
    flux.surfaceOutflow += surfaceOutflow;
    flux.groundOutflow += groundOutflow;
}

// An addition fills the zone below the profile, then the layers upward, then stands above the
// ground. A loss takes standing water first, then gravity water downward, then the zone down to
// the bottom depth. Returns 0 for additions, otherwise the part of the loss that could not be
// supplied.
float CDailyHydrology::ChangeWaterStorage(float amount) {
    const int n = layerCount;
    const float drainable = DrainablePorosity();
    float& wt = waterTableDepth;
    if (amount >= 0.0f) {
        float add = amount;
        if (add > 0.0f && wt > profileDepth) {
            const float room = (wt - profileDepth) * drainable;
            if (room < add) {
                add -= room;
                wt = profileDepth;
            } else {
                wt -= add / drainable;
                add = 0.0f;
            }
        }
        if (add > 0.0f && wt > 0.0f) {
            // Fill upward from the layer that holds the table, the top layer
            // included, so that what is left afterwards stands above a full
            // column; a filled layer puts the table at its top.
            for (int i = LayerAtDepth(wt); i >= 0; --i) {
                const float room = (porosity[i] - waterContent[i]) * thickness[i];
                if (add <= room) {
                    waterContent[i] += add / thickness[i];
                    wt -= add / (porosity[i] - fieldCapacity[i]);
                    add = 0.0f;
                    break;
                }
                add -= room;
                wt = DepthToLayerBottom(i) - thickness[i];
                waterContent[i] = porosity[i];
            }
        }
        // Standing water holds no soil, so 2 cm left over with the table at 0 puts the table at
        // -2.
        if (add > 0.0f) wt -= add;
        return 0.0f;
    }

    float loss = -amount;
    // A table at -3 and a loss of 1 give -2; a loss of 5 instead clears the standing water and
    // leaves 2 cm to take from the soil.
    if (-wt > loss) {
        wt += loss;
        loss = 0.0f;
    } else if (wt < 0.0f) {
        loss += wt;
        wt = 0.0f;
    }
    if (loss > 0.0f && wt < profileDepth) {
        // A layer drained to field capacity puts the table at its bottom.
        for (int i = LayerAtDepth(wt); i < n; ++i) {
            const float gravity = (waterContent[i] - fieldCapacity[i]) * thickness[i];
            if (loss <= gravity) {
                waterContent[i] -= loss / thickness[i];
                wt += loss / (porosity[i] - fieldCapacity[i]);
                loss = 0.0f;
                break;
            }
            loss -= gravity;
            wt = DepthToLayerBottom(i);
            waterContent[i] = fieldCapacity[i];
        }
    }
    if (loss > 0.0f) {
        const float room = drainable * (bottomDepth - wt);
        if (room < loss) {
            wt = bottomDepth;
            return loss - room;
        }
        wt += loss / drainable;
    }
    return 0.0f;
}

// Each emptied layer puts the table at its bottom, and the layer that covers the rest sets the
// table from its content. Returns asked minus what the layers could not supply.
float CDailyHydrology::WithdrawBelowWaterTable(int firstLayer, float amount) {
    const float asked = amount;
    for (int j = firstLayer; j < layerCount; ++j) {
        const float gravity = (waterContent[j] - fieldCapacity[j]) * thickness[j];
        if (amount < gravity) {
            waterContent[j] -= amount / thickness[j];
            waterTableDepth = DepthFromLayerContent(j, waterContent[j]);
            return asked;
        }
        waterContent[j] = fieldCapacity[j];
        waterTableDepth = DepthToLayerBottom(j);
        amount -= gravity;
    }
    return asked - amount;
}

// A share of the surface water goes straight to the water table, or fills the layers above a
// blocking frozen layer; what finds no room stays on the surface.
void CDailyHydrology::RouteBypassFlow() {
    const int n = layerCount;
    const float drainable = DrainablePorosity();
    float bypass = surfaceWater * bypassFlowFraction;
    if (bypass == 0.0f) return;
    const float taken = bypass;
    const int tableLayer = waterTableDepth <= profileDepth ? LayerAtDepth(waterTableDepth) : n - 1;
    int frozenLayer = -1;
    for (int i = 0; i < n; ++i) {
        if (soilTemperature[i] < 0.0f) frozenLayer = i;
    }
    // The deepest frozen layer blocks the flow when it lies above the table's layer or when the
    // table is below the profile.
    if (frozenLayer >= 0 && (waterTableDepth > profileDepth || frozenLayer < tableLayer)) {
        // The frozen zone stops the flow; it fills the layers above it.
        for (int i = frozenLayer; i >= 0 && bypass > 0.0f; --i) {
            const float room = (porosity[i] - waterContent[i]) * thickness[i];
            if (bypass <= room) {
                waterContent[i] += bypass / thickness[i];
                bypass = 0.0f;
            } else {
                waterContent[i] = porosity[i];
                bypass -= room;
            }
        }
    } else {
        if (waterTableDepth > profileDepth) {
            const float room = (waterTableDepth - profileDepth) * drainable;
            if (room <= bypass) {
                waterTableDepth = profileDepth;
                bypass -= room;
            } else {
                waterTableDepth -= bypass / drainable;
                bypass = 0.0f;
            }
        }
        if (bypass > 0.0f) {
            // The table is rebuilt from the contents: it starts at the table layer's bottom, rises
            // one thickness per filled layer, then rises by the saturated part of the partly
            // filled one.
            waterTableDepth = DepthToLayerBottom(tableLayer);
            for (int i = tableLayer; i >= 0; --i) {
                const float room = (porosity[i] - waterContent[i]) * thickness[i];
                if (bypass <= room) {
                    waterContent[i] += bypass / thickness[i];
                    if (waterContent[i] > fieldCapacity[i]) {
                        waterTableDepth -= (waterContent[i] - fieldCapacity[i]) /
                                           (porosity[i] - fieldCapacity[i]) * thickness[i];
                    }
                    bypass = 0.0f;
                    break;
                }
                waterContent[i] = porosity[i];
                waterTableDepth -= thickness[i];
                bypass -= room;
            }
        }
    }
    surfaceWater -= taken - bypass;
    // With the table at or above the ground, the remaining surface water joins the standing water.
    if (waterTableDepth <= 0.0f) {
        waterTableDepth -= surfaceWater;
        surfaceWater = 0.0f;
    }
}

// Infiltration is the least of the surface water, the pore space down to the table, and what the
// profile takes in 24 hours at its lowest saturated conductivity. A top layer not above zero takes
// nothing.
void CDailyHydrology::InfiltrateSurfaceWater() {
    const int n = layerCount;
    const float drainable = DrainablePorosity();
    float deficit = 0.0f;
    for (int i = 0; i < n; ++i) {
        deficit += (porosity[i] - waterContent[i]) * thickness[i];
        if (DepthToLayerBottom(i) > waterTableDepth) break;
    }
    if (waterTableDepth > profileDepth) deficit += (waterTableDepth - profileDepth) * drainable;

    float conductivity = 100000.0f;
    if (soilTemperature[0] > 0.0f) {
        conductivity = *std::min_element(saturatedConductivity, saturatedConductivity + n);
    }
    // What the profile can take in 24 hours, layer by layer from the top.
    float hours = 0.0f;
    float capacity = 0.0f;
    // Example: rooms of 3, 10 and 20 at conductivity 1 fill after 3, 13 and 33 hours, so capacity
    // is 3 + 10 + 20 - 9 = 24. A frozen layer ends the filling.
    for (int i = 0; i < n; ++i) {
        if (soilTemperature[i] <= 0.0f) {
            hours = 24.0f;
            break;
        }
        const float room = (porosity[i] - waterContent[i]) * thickness[i];
        hours += room / conductivity;
        if (hours <= 24.0f) {
            capacity += room;
        } else {
            capacity += room - (hours - 24.0f) * conductivity;
            hours = 24.0f;
            break;
        }
    }
    // Hours left after the whole profile fills go on filling the zone below.
    if (hours < 24.0f) capacity += (24.0f - hours) * conductivity;

    if (capacity > deficit - 1e-8f) {
        capacity = deficit;
        if (deficit <= surfaceWater) {
            // The whole column fills and the rest stands above it.
            for (int i = 0; i < n; ++i) {
                if (soilTemperature[i] > 0.0f) waterContent[i] = porosity[i];
            }
            waterTableDepth = -(surfaceWater - deficit);
            surfaceWater = 0.0f;
        }
    }
    float received = 0.0f;
    if (capacity <= surfaceWater) {
        if (waterTableDepth > 0.0f) {
            received = capacity;
            surfaceWater -= capacity;
        }
    } else {
        received = surfaceWater;
        surfaceWater = 0.0f;
    }
    waterContent[0] += received / thickness[0];

    // Water beyond saturation percolates down; past the last layer it raises
    // the water table.
    for (int i = 0; i < n; ++i) {
        if (waterContent[i] > porosity[i]) {
            const float excess = (waterContent[i] - porosity[i]) * thickness[i];
            waterContent[i] = porosity[i];
            if (i + 1 < n) {
                waterContent[i + 1] += excess / thickness[i + 1];
            } else {
                // Past the last layer, the table rises by the excess over that layer's porosity
                // minus field capacity.
                waterTableDepth -= excess / (porosity[i] - fieldCapacity[i]);
            }
        }
    }
}

void CDailyHydrology::DrainLayers() {
    const int n = layerCount;
    const float drainable = DrainablePorosity();
    int frozenLayer = -1;
    float frozenDepth = 1000.0f;
    for (int i = 0; i < n; ++i) {
        if (soilTemperature[i] < 0.0f) {
            frozenLayer = i;
            frozenDepth = DepthToLayerBottom(i);
            break;
        }
    }
    int drainCase;
    int last;
    // Case 1: the table lies below the first frozen layer, so only the layers above it drain. Case
    // 2: the table is in the profile, so layers drain down to its layer. Case 3: every layer
    // drains. With no frozen layer, frozenDepth stays 1000.
    if (waterTableDepth > frozenDepth) {
        drainCase = 1;
        last = frozenLayer - 1;
    } else if (waterTableDepth <= profileDepth) {
        drainCase = 2;
        last = LayerAtDepth(waterTableDepth);
    } else {
        drainCase = 3;
        last = n - 1;
    }
    if (last <= 0) return;

    float theta[kHydroLayerSlots];
    // On a copy, water that a layer receives drains on in the same pass, so it can cascade down
    // several layers.
    std::copy(waterContent, waterContent + n, theta);
    for (int i = 0; i < last; ++i) {
        if (!(theta[i] > fieldCapacity[i])) continue;
        float excess = 0.0f;
        if (theta[i] > porosity[i]) {
            excess = (theta[i] - porosity[i]) * thickness[i];
            theta[i] = porosity[i];
        }
        // Example: clay 0.1 gives a rate of 0.451, so a 25 cm layer at 0.30 with field capacity
        // 0.15 sends 0.15*0.451*25 = 1.69 cm down.
        const float rate = 0.5f - 0.49f * clayFraction[i];
        const float gravity = (theta[i] - fieldCapacity[i]) * rate * thickness[i];
        const float down = gravity + excess;
        theta[i] -= gravity / thickness[i];
        theta[i + 1] += down / thickness[i + 1];
    }
    // If the last layer's gravity water refills the zone below, the table reaches the profile
    // bottom and backing up proceeds as case 2.
    if (drainCase == 3) {
        const float room = (waterTableDepth - profileDepth) * drainable;
        const float available = (theta[n - 1] - fieldCapacity[n - 1]) * thickness[n - 1];
        if (room <= available) {
            theta[n - 1] -= room / thickness[n - 1];
            waterTableDepth = profileDepth;
            drainCase = 2;
        } else {
            SettleLastLayer(&theta[n - 1]);
        }
    }
    // Water beyond saturation backs up; in the profile the table rises with it.
    for (int i = last; i >= 1; --i) {
        if (theta[i] <= porosity[i]) {
            if (drainCase == 2 && theta[i] > fieldCapacity[i]) waterTableDepth = DepthFromLayerContent(i, theta[i]);
            break;
        }
        const float excess = (theta[i] - porosity[i]) * thickness[i];
        theta[i] = porosity[i];
        theta[i - 1] += excess / thickness[i - 1];
        if (drainCase == 2) waterTableDepth = DepthToLayerBottom(i - 1);
    }
    std::copy(theta, theta + n, waterContent);
}

// Scanning down, the first frozen layer (case 1) or the first layer reaching below the table (case
// 2) bounds the layers that redistribute. With neither (case 3), the last layer settles against
// the zone below both before and after diffusion.
void CDailyHydrology::RedistributeSoilWater() {
    const int n = layerCount;
    int redistributionCase = 3;
    int last = n - 1;
    for (int i = 0; i < n; ++i) {
        if (soilTemperature[i] >= 0.0f) {
            if (DepthToLayerBottom(i) > waterTableDepth) {
                redistributionCase = 2;
                last = std::min(i, n - 1);
                break;
            }
        } else {
            redistributionCase = 1;
            last = i - 1;
            break;
        }
    }
    if (redistributionCase == 3) SettleLastLayer(&waterContent[n - 1]);

    float theta[kHydroLayerSlots];
    std::copy(waterContent, waterContent + n, theta);
    // Diffusion between neighbours from the contents as they stand; layer 0
    // takes no part.
    for (int i = 1; i <= last - 1; ++i) {
        const int j = i + 1;
        const float a = std::max(waterContent[i] - wiltingPoint[i], 0.0f);
        const float b = std::max(waterContent[j] - wiltingPoint[j], 0.0f);
        // Example: 25 cm at 0.25 (wilting 0.15) over 65 cm at 0.45 (wilting 0.25) gives a 0.1 and
        // b 0.2; 0.88*exp(5.31) ≈ 178 is capped to 100, so 0.1*100/45 ≈ 0.22 cm moves up.
        const float diffusivity = std::min(0.88f * std::exp(35.4f * (a + b) / 2.0f), 100.0f);
        float upward = (b - a) * diffusivity / ((thickness[i] + thickness[j]) / 2.0f);
        const float mean =
            (waterContent[j] * thickness[j] + waterContent[i] * thickness[i]) / (thickness[i] + thickness[j]);
        // No layer passes the pair's thickness-weighted mean; in the example the limit is (0.394 -
        // 0.25)*25 ≈ 3.6 cm.
        if (upward < 0.0f) {
            upward = std::max(upward, (waterContent[j] - mean) * thickness[j]);
        } else {
            upward = std::min(upward, (mean - waterContent[i]) * thickness[i]);
        }
        theta[i] += upward / thickness[i];
        theta[j] -= upward / thickness[j];
    }
    if (redistributionCase == 2) {
        if (theta[last] >= fieldCapacity[last]) {
            waterTableDepth = DepthFromLayerContent(last, theta[last]);
        } else {
            // The saturated zone below refills the layer to field capacity and
            // the table drops by what it gave.
            const float lack = (fieldCapacity[last] - theta[last]) * thickness[last];
            waterTableDepth = DepthToLayerBottom(last);
            theta[last] += TakeFromSaturatedZone(last + 1, lack) / thickness[last];
        }
    } else if (redistributionCase == 3) {
        SettleLastLayer(&theta[n - 1]);
    }
    // Layers below last keep the water that TakeFromSaturatedZone already removed from
    // waterContent.
    for (int i = 0; i <= last; ++i) waterContent[i] = theta[i];
}

// Only 1 - factor of a table movement within the peat depth shows. Example: start 5, now 15, peat
// 30 and factor 0.4 give 15 - 0.4*10 = 11; a rise from 20 to 10 gives 10 + 0.4*10 = 14.
void CDailyHydrology::AdjustForPeatFloating(float depthAtDayStart) {
    const float start = depthAtDayStart;
    const float now = waterTableDepth;
    const float peat = peatLayerDepth;
    const float factor = peatFloatingFactor;
    if (now > start) {
        if (now > 0.0f && now <= peat) {
            waterTableDepth = now - factor * (now - std::max(start, 0.0f));
        } else if (start < peat && peat < now) {
            waterTableDepth = now - factor * (peat - std::max(start, 0.0f));
        }
    } else {
        if (now > 0.0f && now <= peat) {
            waterTableDepth = now + factor * (std::min(peat, start) - now);
        } else if (start > 0.0f && now < 0.0f) {
            waterTableDepth = now + factor * std::min(peat, start);
        }
    }
}

}  // namespace vesk::forest

#pragma once
// Per-slot pool sums of the manure facility compartments, written by the
// facility pool sum (FacilityTotals::SumPools) and read by the facility
// reports and daily files: total carbon, organic nitrogen, inorganic
// nitrogen and total phosphorus of each slot (kg in a compartment).
// M(type, name, extents)
#define VESK_LIVESTOCK_MEMBERS(M)                    \
    M(float, layerPoolC, [vesk::kLayerSlots])        \
    M(float, layerPoolOrganicN, [vesk::kLayerSlots]) \
    M(float, layerPoolInorganicN, [vesk::kLayerSlots]) \
    M(float, layerPoolP, [vesk::kLayerSlots])

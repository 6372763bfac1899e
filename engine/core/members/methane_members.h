#pragma once
// Members this family owns.
// VESK_METHANE_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_METHANE_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
//
// The reduced partners of the redox couples. Their oxidised partners come
// from the soil input and carry over; these are not carried, so each year
// starts them at 0.
// anaerobicState: the anaerobic event state of a compartment day, entries 1
// to 8; the floor and gutter step clears entry 8 before each redox step.
#define VESK_METHANE_MEMBERS(M)                          \
    M(float, layerRedoxPoolAReduced, [vesk::kLayerSlots]) \
    M(float, layerRedoxPoolBReduced, [vesk::kLayerSlots]) \
    M(float, layerH2S, [vesk::kLayerSlots])               \
    M(float, anaerobicState, [vesk::kAnaerobicStateEntries])
#define VESK_METHANE_DAY_MEMBERS(M)

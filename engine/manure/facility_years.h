#pragma once
// What the field-year hands to the farm's livestock and manure-chain years:
// working values of its own day loop (all zero at that point), which the
// facility models pass on to the soil process routines they run on their
// compartments.

#include "model_slots.h"

namespace vesk {

struct FacilityWorkingValues {
    float values[14] = {};
    float anaerobic[kLayerSlots] = {};
};

// Format of one day of the farm's manure delivery to its fields.
inline constexpr const char* kFarmManureToFieldFormat =
    "%4d %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f "
    "%10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f %10.2f\n";

}  // namespace vesk

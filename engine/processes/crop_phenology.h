#pragma once
// Crop development terms shared by the crop processes.

#include "model_slots.h"

namespace vesk {

// Days after planting before a crop in a given slot starts to develop: 10 in
// slots 1 to 6, none in slot 7 (and none outside the crop slots).
inline constexpr int kEmergenceDelay[kCropSlots] = {0, 10, 10, 10, 10, 10, 10, 0};

inline int EmergenceDelay(int slot) {
    return slot >= 0 && slot < kCropSlots ? kEmergenceDelay[slot] : 0;
}

}  // namespace vesk

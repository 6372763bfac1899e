#pragma once
// Per-crop arrays (slot i = crop i), cleared in all slots 0..7 by every
// start-of-year reset.
#define VESK_CROP_MEMBERS(M)                                   \
    M(int, cropCount, )                                        \
    M(int, cropType, [vesk::kCropSlots])                       \
    M(char, cropName, [vesk::kCropSlots][vesk::kCropNameLength]) \
    M(int, cropDayCount, [vesk::kCropSlots])                   \
    M(float, cropRootCN, [vesk::kCropSlots])                   \
    M(float, cropBaseRootCN, [vesk::kCropSlots])               \
    M(float, cropLeafCN, [vesk::kCropSlots])                   \
    M(float, cropStemCN, [vesk::kCropSlots])                   \
    M(float, cropGrainCN, [vesk::kCropSlots])                  \
    M(float, cropNStress, [vesk::kCropSlots])                  \
    M(float, cropWaterStress, [vesk::kCropSlots])

#pragma once
// Members this family owns.
// VESK_CROP_GROWTH_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_CROP_GROWTH_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
#define VESK_CROP_GROWTH_MEMBERS(M)                       \
    /* phenology: today's degree days of each crop */     \
    M(float, cropDayDegree, [vesk::kCropSlots])           \
    M(float, lastGrowthIndex, )                           \
    /* water demand the crops could not get, m */         \
    M(float, waterDeficitCarry, )                         \
    /* roots: depth (m) and root C by layer (kg C/ha) */  \
    M(float, cropRootDepth, [vesk::kCropSlots])           \
    M(float, layerRootC, [vesk::kLayerSlots])

#define VESK_CROP_GROWTH_DAY_MEMBERS(M) \
    M(float, dayRootExudateC, )

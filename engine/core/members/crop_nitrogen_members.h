#pragma once
// Members this family owns.
// VESK_CROP_NITROGEN_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_CROP_NITROGEN_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
#define VESK_CROP_NITROGEN_MEMBERS(M)                                     \
    /* 1 (or more) once a crop has met its N target or maturity degree */ \
    /* days; it asks for no N afterwards. */                              \
    M(int, cropMature, [vesk::kCropSlots])                                \
    /* successive mid-season days of extreme water stress */             \
    M(float, cropDryDays, [vesk::kCropSlots])                             \
    /* field-wide storm count: set to 2 by a storm on corn, 0.5 a use */ \
    M(float, stormCountdown, )                                            \
    /* hot days of winter wheat in its grain-filling window */           \
    M(int, hotDayCount, )                                                 \
    /* P of the surface residue, kg P/ha */                               \
    M(float, stubbleP, )                                                  \
    /* N of the year's shoot litter, kg N/ha */                           \
    M(float, yrShootLitterN, )                                            \
    /* leaf litter made from a type-17 crop's soil N uptake this year */ \
    M(float, yrUptakeLeafLitterC, )                                       \
    M(float, yrUptakeLeafLitterN, )

#define VESK_CROP_NITROGEN_DAY_MEMBERS(M) \
    /* N of the crop litter that entered the soil today, kg N/ha */ \
    M(float, dayCropLitterN, )

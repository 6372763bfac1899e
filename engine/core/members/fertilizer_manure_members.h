#pragma once
// Members this family owns.
// VESK_FERTILIZER_MANURE_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_FERTILIZER_MANURE_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
#define VESK_FERTILIZER_MANURE_MEMBERS(M)                                  \
    /* a dated irrigation event fell on the day (0/1) */                  \
    M(int, irrigatedToday, )                                              \
    /* N given to each crop by the planting-time mode (kg N/ha) */        \
    M(float, cropPlantingFertN, [vesk::kCropSlots])                       \
    /* fertilizer of each kind to apply on day d (kg/ha, slot d) */       \
    M(float, seriesFertNitrate, [vesk::kDaySlots])                        \
    M(float, seriesFertAmmBic, [vesk::kDaySlots])                         \
    M(float, seriesFertUrea, [vesk::kDaySlots])                           \
    M(float, seriesFertAnhydrous, [vesk::kDaySlots])                      \
    M(float, seriesFertAmmNitrate, [vesk::kDaySlots])                     \
    M(float, seriesFertAmmSulfate, [vesk::kDaySlots])                     \
    M(float, seriesFertAmmPhosphate, [vesk::kDaySlots])                   \
    /* slow release: daily share of each kind, and its period (days; */  \
    /* 0 when no release is in progress) */                              \
    M(float, fertilizerDailyRelease, [7])                                 \
    M(int, fertilizerReleaseDays, )                                       \
    /* depth (m) of the last dated fertilizer event */                    \
    M(float, lastFertilizerDepth, )                                       \
    /* nitrification inhibitor window and efficiency of the last event, */ \
    /* and its urease inhibitor duration (days) */                        \
    M(int, inhibitorStartDay, )                                           \
    M(int, inhibitorEndDay, )                                             \
    M(float, inhibitorEfficiency, )                                       \
    M(float, ureaseInhibitorDays, )                                       \
    /* C/N ratio of the last manure event */                              \
    M(float, lastManureCN, )                                              \
    /* slurry C held apart, releasing CO2 and DOC (kg C/ha) */            \
    M(float, manureSlurryC, )

#define VESK_FERTILIZER_MANURE_DAY_MEMBERS(M)

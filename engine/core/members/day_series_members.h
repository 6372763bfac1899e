#pragma once
// Day-by-day series of the year (slot d = day d) for the reports; all slots
// cleared by every start-of-year reset. A regional run fills them at the end
// of each day when its day series are switched on.
#define VESK_DAY_SERIES_MEMBERS(M)                      \
    M(float, seriesSoilCO2, [vesk::kDaySlots])          \
    M(float, seriesN2O, [vesk::kDaySlots])              \
    M(float, seriesNO, [vesk::kDaySlots])               \
    M(float, seriesCH4, [vesk::kDaySlots])              \
    M(float, seriesNH3, [vesk::kDaySlots])              \
    M(float, seriesNLeach, [vesk::kDaySlots])           \
    M(float, seriesCropC, [vesk::kDaySlots])            \
    M(float, seriesSOCChange, [vesk::kDaySlots])        \
    M(float, seriesTranspiration, [vesk::kDaySlots])    \
    M(float, seriesEvaporation, [vesk::kDaySlots])      \
    M(float, seriesDrainage, [vesk::kDaySlots])         \
    M(float, seriesWaterInput, [vesk::kDaySlots])

#pragma once
// Day-by-day series of the year (slot d = day d) for the reports; all slots
// cleared by every start-of-year reset.
#define VESK_DAY_SERIES_MEMBERS(M)                  \
    M(float, seriesCH4, [vesk::kDaySlots])          \
    M(float, seriesN2O, [vesk::kDaySlots])          \
    M(float, seriesNO, [vesk::kDaySlots])           \
    M(float, seriesNH3, [vesk::kDaySlots])

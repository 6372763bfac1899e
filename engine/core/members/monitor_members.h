#pragma once
// Members this family reads or sets that no other family declares.
// VESK_MONITOR_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_MONITOR_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
//
// The monitor only reads these; the fertilizer, grazing and tillage steps set
// them and stay 0 until those families are built.
#define VESK_MONITOR_MEMBERS(M)                                  \
    /* fertilizer N applied today; the fertilizer step clears it */ \
    M(int, fertilizedToday, )

#define VESK_MONITOR_DAY_MEMBERS(M) \
    M(int, grazedToday, )           \
    M(int, tilledToday, )

#pragma once
// Members this family owns.
// VESK_FIELD_EVENTS_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_FIELD_EVENTS_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
#define VESK_FIELD_EVENTS_MEMBERS(M)                                      \
    /* depth of the last tillage event applied this year (m) */          \
    M(float, lastTillDepth, )                                             \
    /* plastic film: min(1, ln(1 + cover fraction)) and the cover */     \
    /* fraction itself while a film is on, else 0 */                     \
    M(float, coverFactor, )                                               \
    M(float, plasticCoverFactor, )                                        \
    /* days in a row with water standing above the soil surface */       \
    M(int, floodedDayCount, )                                             \
    /* humads C of the last dung or manure split (kg C/ha) */            \
    M(float, manureHumadsC, )

#define VESK_FIELD_EVENTS_DAY_MEMBERS(M)

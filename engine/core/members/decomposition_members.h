#pragma once
// Members this family owns.
// VESK_DECOMPOSITION_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_DECOMPOSITION_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
#define VESK_DECOMPOSITION_MEMBERS(M)                                          \
    /* Clay-held NH4 levels of layer 1 (kg N/ha), renewed every day;       */ \
    /* layer i uses 0.5^i times them.                                       */ \
    M(float, clayNH4Floor, )                                                   \
    M(float, clayNH4Cap, )

#define VESK_DECOMPOSITION_DAY_MEMBERS(M)                                      \
    /* frost-killed C summed over the profile today (kg C/ha)              */ \
    M(float, soilFreezeKilledC, )

#pragma once
// Members this family owns.
// VESK_METHANE_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_METHANE_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
#define VESK_METHANE_MEMBERS(M)
#define VESK_METHANE_DAY_MEMBERS(M)

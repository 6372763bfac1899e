#pragma once
// Members this family owns.
// VESK_CROP_NITROGEN_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_CROP_NITROGEN_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
#define VESK_CROP_NITROGEN_MEMBERS(M)
#define VESK_CROP_NITROGEN_DAY_MEMBERS(M)

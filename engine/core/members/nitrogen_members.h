#pragma once
// Members this family owns.
// VESK_NITROGEN_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_NITROGEN_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
//
// layerO2Hour (mol per litre) carries from hour to hour and day to day: the
// water hours draw it down from the value the last hour left. The N that
// denitrifiers assimilate lives only within an hour.
#define VESK_NITROGEN_MEMBERS(M)                               \
    M(float, layerO2Hour, [vesk::kLayerSlots])                 \
    M(float, layerDenitrifierN, [vesk::kLayerSlots])

// C respired by the denitrifiers of the house compartment (slot layerCount+1)
// today, kg C.
#define VESK_NITROGEN_DAY_MEMBERS(M) \
    M(float, dayFloorDenitrifierC, )

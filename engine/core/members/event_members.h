#pragma once
// Management event lists (event k of a kind in slot k) and the grazing
// tables, cleared by every start-of-year reset.
#define VESK_EVENT_MEMBERS(M)                               \
    M(int, grazingExcretaMode, [vesk::kCropSlots])

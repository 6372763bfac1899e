#pragma once
// State of the field processes that the day loop reads or sets (cleared by the start-of-year reset).
// M(type, name, extents)
#define VESK_PROCESS_MEMBERS(M)

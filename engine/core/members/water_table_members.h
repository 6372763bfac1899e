#pragma once
// Water-table settings and state of the year (cleared by the start-of-year reset).
// M(type, name, extents)
#define VESK_WATER_TABLE_MEMBERS(M)

#pragma once
// The soil profile read each year after the start-of-year reset (cleared by it).
// M(type, name, extents)
#define VESK_SOIL_MEMBERS(M)

#pragma once
// Site values read by the site reader before the start-of-year reset; kept by it.
// M(type, name, extents)
#define VESK_SITE_MEMBERS(M)

// The soil's nitrogen gases: oxygen, anaerobic fraction, nitrification,
// denitrification and the NO, N2O, N2 and NH3 fluxes. Still to be built:
// each member below is called in its place in the day loops and does
// nothing yet.

#include "forest_model.h"

// 24 hourly nitrogen-gas steps of an upland profile.
void CForestModel::EmitNitrogenGases() {}

// The same for a wetland profile.
void CForestModel::EmitWetlandNitrogenGases() {}

// Methane and soil redox. Still to be built: each member below is called
// in its place in the day loops and does nothing yet.

#include "forest_model.h"

// Saturation days, redox potential and plant transport of each layer below
// a wetland's water table.
void CForestModel::UpdateSoilRedox() {}

// The soil's uptake of atmospheric methane.
void CForestModel::OxidiseAtmosphericMethane() {}

// Methane production, oxidation and release (top layer, plants, bubbles,
// diffusion) of a wetland profile.
void CForestModel::ProduceWetlandMethane() {}

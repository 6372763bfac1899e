// Sedge and moss on the ground of a wetland. Still to be built: each member
// below is called in its place in the wetland day loop and does nothing yet.

#include "forest_model.h"

// Photosynthesis, respiration, litter and N uptake of the sedge.
void CForestModel::GrowSedge() {}

// Photosynthesis, respiration, litter and N uptake of the moss.
void CForestModel::GrowMoss() {}

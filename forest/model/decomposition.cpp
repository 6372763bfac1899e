// Soil decomposition: litter, humads, humus, microbes and DOC of every
// layer, with the daily profile sums. Still to be built: each member below
// is called in its place in the day loops and does nothing yet.

#include "forest_model.h"

// Decomposition of an upland profile.
void CForestModel::DecomposeLayers() {}

// Decomposition of a wetland profile.
void CForestModel::DecomposeWetlandLayers() {}

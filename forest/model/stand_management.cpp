// Stand management: cutting, chopping, burning, draining, fertilizing and
// replanting. Still to be built: each member below is called in its place
// in the day loops and does nothing yet.

#include "forest_model.h"

// Cuts the upperstory's share of the management calendar on its day.
void CForestModel::CutStand() {}

// The wetland's management events of the day (cut, chop, burn, drain,
// fertilize, replant).
void CForestModel::RunManagementEvents() {}

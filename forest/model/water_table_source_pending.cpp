// Stand-in for the wetland's water-table sources until the forest hydrology
// supplies them: it leaves WaterTable_<year> as it finds it, so a wetland
// year runs on a file prepared beforehand. The hydrology area defines
// PrepareWaterTable itself and removes this file.

#include "forest_model.h"

void CForestModel::PrepareWaterTable(int /*approach*/, ForestRunDocument* /*doc*/, int /*column*/, int /*row*/) {}

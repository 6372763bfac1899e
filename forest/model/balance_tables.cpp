// The daily carbon and nitrogen balance tables of the soil and the forest
// and the mineral-nitrogen check. Still to be built: called in its place in
// the day loops, writes nothing yet (its five files are opened and closed
// with the records).

#include "forest_model.h"

// Titles and one row a day of Balance_SoilN, Balance_SoilC,
// Balance_ForestC, Balance_ForestN and Day_N_check.
void CForestModel::WriteBalanceTables() {}

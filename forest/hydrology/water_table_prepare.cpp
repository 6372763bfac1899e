// The wetland year's water table as the forest model asks for it.

#include "forest_model.h"
#include "water_table_source.h"

// The document is handed on by the year dispatcher and not used: preparing
// the file is one uninterruptible step before the day loop.
void CForestModel::PrepareWaterTable(int approach, ForestRunDocument* /*doc*/, int column, int row) {
    vesk::forest::PrepareWaterTableForYear(approach, year, column, row);
}

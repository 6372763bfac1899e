// Respiration, wood and root growth, nitrogen uptake and the year-end
// reallocation of reserves. Still to be built: each member below is called
// in its place in the day loops and does nothing yet.

#include "forest_model.h"

// Maintenance and growth respiration, wood and root growth and N uptake of
// the story's day.
void CForestModel::RespireAndGrow(int /*story*/) {}

// Year-end reallocation of the story's reserves and new leaf targets.
void CForestModel::EndVegetationYear(int /*story*/) {}

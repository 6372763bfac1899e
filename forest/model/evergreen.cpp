// The evergreen branch of the story processes (forest types 11 and 13).
// Still to be built: each member below is called in its place in the day
// loops and does nothing yet.

#include "forest_model.h"

// Foliage growth of an evergreen story.
void CForestModel::GrowEvergreenFoliage(int /*story*/) {}

// Canopy photosynthesis of an evergreen story.
void CForestModel::PhotosynthesizeEvergreen(int /*story*/) {}

// Respiration, growth and uptake of an evergreen story.
void CForestModel::RespireAndGrowEvergreen(int /*story*/) {}

// Litterfall of an evergreen story.
void CForestModel::DropEvergreenLitter(int /*story*/) {}

// Year-end reallocation of an evergreen story's reserves.
void CForestModel::EndEvergreenYear(int /*story*/) {}

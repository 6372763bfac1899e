// The daily canopy steps of the two tree stories. Still to be built: each
// member below is called in its place in the day loops and does nothing yet.

#include "forest_model.h"

// Sets the year's N concentrations of rain and of throughfall (NH4, NO3).
void CForestModel::SetRainNitrogen() {}

// Adds the day's positive mean temperature to the degree-day sum.
void CForestModel::AddDegreeDays() {}

// Sets the day's vapour pressure deficit.
void CForestModel::ComputeVpd() {}

// Moves bud carbon into new foliage inside the degree-day window.
void CForestModel::GrowFoliage(int /*story*/) {}

// Fifty-layer canopy photosynthesis, leaf respiration, leaf area and
// transpiration demand of the story.
void CForestModel::Photosynthesize(int /*story*/) {}

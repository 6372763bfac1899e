// The drawing of a run on the document's first view. Still to be built:
// each member below is called in its place in the day loops and draws
// nothing yet.

#include "forest_model.h"

// The frame, axes and labels of the year's display.
void CForestModel::DrawYearFrame(ForestRunDocument* /*doc*/, const char* /*name*/) {}

// The day's points of the run curves.
void CForestModel::DrawDailyCurves(ForestRunDocument* /*doc*/) {}

// The day's summary text.
void CForestModel::DrawDailySummary(ForestRunDocument* /*doc*/) {}

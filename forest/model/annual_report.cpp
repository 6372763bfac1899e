// The annual report Year<y>_<name>. Still to be built: called in its place
// at the year's end, writes nothing yet.

#include "forest_model.h"

// Fluxes, pools of day 1 and day 365 and the water budget of the year.
void CForestModel::WriteAnnualReport(const char* /*name*/) {}

// Soil climate and water: surface temperature, snow, the heat step, the
// potential evaporation, the 24 hourly water steps and the water table's
// saturation of the profile. Still to be built: each member below is called
// in its place in the day loops and does nothing yet.

#include "forest_model.h"

// Surface temperature under canopy and snow, snowfall and melt, layer
// temperatures, freezing and thawing of an upland profile.
void CForestModel::UpdateSoilTemperature() {}

// The same for a wetland profile.
void CForestModel::UpdateWetlandSoilTemperature() {}

// The hour's potential evaporation and transpiration.
void CForestModel::ComputePotentialEvaporation() {}

// 24 hourly water steps of an upland profile: interception, uptake, bypass
// flow, infiltration, drainage and soil evaporation.
void CForestModel::RunHourlyWater() {}

// The same for a wetland profile.
void CForestModel::RunWetlandHourlyWater() {}

// Saturates the layers below the water table.
void CForestModel::ApplyWaterTable() {}

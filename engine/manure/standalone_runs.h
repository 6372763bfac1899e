#pragma once
// The input steps of the stand-alone compost and lagoon runs, apart from the
// day loops so that the way a day's manure enters a slot can be checked by
// itself.

class modelClass;

namespace vesk {

// The stand-alone runs' weather, in Result\Inputs: the daily and annual
// files Tools > Farm facility's dialogs convert the chosen weather into,
// apart from the site's climate inputs (clim-<y> and the files it names),
// which stay as the user left them.
inline constexpr const char* kFacilityDailyClimateName = "FacilityClim.day";
inline constexpr const char* kFacilityAnnualClimateName = "FacilityClim.yr";

// Manure of carbon C and nitrogen N (kg) added to the compost heap at slot.
// Richer in carbon than the second soil C/N ratio R2: half the nitrogen goes
// with 0.5 N R2 of carbon into the soil-like pools, the rest of the carbon to
// the litter pools; otherwise all carbon goes to the soil-like pools and
// nitrogen beyond C / R2 to ammonium.
void AddCompostManure(modelClass& m, int slot, float carbon, float nitrogen);

// Lagoon manure of organic matter M (kg; carbon 0.58 M) and nitrogen N (kg)
// at slot. The soil-like pools take as much carbon as N holds at the second
// soil C/N ratio, the surplus going to resistant litter; surplus nitrogen
// goes to urea.
void AddLagoonManure(modelClass& m, int slot, float organicMatter, float nitrogen);

// Carbon c spread over the soil-like pools of slot: 0.05 to each microbial
// pool, 0.25 to each humads pool, 0.4 to humus.
void SpreadSoilLikeCarbon(modelClass& m, int slot, float carbon);

// The lagoon's extra decomposition factor after a day whose file gives
// `given`: a positive value sets it, otherwise it falls by 0.05, not below 0.
float NextExtraFactor(float previous, float given);

// Empties every pool of slot with its water, temperature and moisture.
void EmptyCompartment(modelClass& m, int slot);

}  // namespace vesk

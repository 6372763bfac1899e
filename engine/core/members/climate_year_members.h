#pragma once
// The year's climate inputs: read before the facility years run, kept by the
// start-of-year reset.
#define VESK_CLIMATE_YEAR_MEMBERS(M)                                               \
    M(char, dailyClimateFileName, [vesk::kClimateNameSlots][vesk::kClimateNameLength])  \
    M(char, annualClimateFileName, [vesk::kClimateNameSlots][vesk::kClimateNameLength]) \
    M(float, airCO2, )                                                             \
    M(float, co2Factor, )

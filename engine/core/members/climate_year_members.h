#pragma once
// The year's climate inputs: the names of its climate files and the annual
// values. Read before the facility years run and kept by the start-of-year
// reset.
#define VESK_CLIMATE_YEAR_MEMBERS(M)                                                   \
    M(char, dailyClimateFileName, [vesk::kClimateNameSlots][vesk::kClimateNameLength])  \
    M(char, annualClimateFileName, [vesk::kClimateNameSlots][vesk::kClimateNameLength]) \
    M(float, monthlyMeanTemp, [13]) /* month m in slot m */                            \
    M(float, annualMeanTemp, )                                                          \
    M(float, rainNConcentration, )                                                      \
    M(float, airNH3, )                                                                  \
    M(float, airCO2, )                                                                  \
    M(float, co2IncreaseRate, )                                                         \
    M(float, co2Factor, )

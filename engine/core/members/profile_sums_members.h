#pragma once
// Members this family owns.
// VESK_PROFILE_SUMS_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_PROFILE_SUMS_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
//
// Year totals are in kg C, N or P per ha, water in m; per-crop totals by crop slot.
// The balance snapshots hold, by slot: 0 the profile's organic C, 1 its
// organic N, 2 its mineral N, 3 the day's N gases, 4 the day's N leached,
// 5 the day's N inputs.
#define VESK_PROFILE_SUMS_MEMBERS(M)                                     \
    /* complexed P of each layer (kg P/ha) */                            \
    M(float, layerComplexP, [vesk::kLayerSlots])                         \
    M(float, yrNFromAirNH3, )                                            \
    M(float, cropYrPotentialN, [vesk::kCropSlots])                       \
    M(float, yrDOCLeachedOut, )                                          \
    M(float, yrInfiltration, )                                           \
    M(float, yrEcoRespiration, )                                         \
    /* soil C and N balance snapshots, slots as listed above */          \
    M(float, soilBalanceStart, [6])                                      \
    M(float, soilBalanceEnd, [6])

#define VESK_PROFILE_SUMS_DAY_MEMBERS(M)                                 \
    /* DOC carried below the profile (kg C/ha) */                        \
    M(float, dayDOCLeachOut, )                                           \
    /* N of the stubble tilled in today */                               \
    M(float, dayTilledStubbleN, )                                        \
    /* C leaving the organic pools for DOC or CO2 today */               \
    M(float, dayMineralizedC, )                                          \
    /* water the groundwater supplied today (m) */                       \
    M(float, dayGroundwaterSupply, )

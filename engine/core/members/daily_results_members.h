#pragma once
// Members this family reads or sets that no other family declares.
// VESK_DAILY_RESULTS_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_DAILY_RESULTS_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
//
// Most of these are computed by process families not built yet and stay 0
// until then; the daily files print them in their columns all the same.
#define VESK_DAILY_RESULTS_MEMBERS(M)                  \
    /* N depth sums, 0-10 .. 40-50 cm slices */       \
    M(float, depthSON, [vesk::kDepthSlots])            \
    M(float, depthSONContent, [vesk::kDepthSlots])     \
    /* profile sums */                                 \
    M(float, soilUreaN, )                              \
    M(float, soilOrganicP, )                           \
    M(float, soilLabileP, )                            \
    M(float, soilSorbedP, )                            \
    M(float, soilComplexP, )                           \
    /* N held and gases trapped in frozen soil */      \
    M(float, iceN, )                                   \
    M(float, iceN2O, )                                 \
    M(float, iceN2, )                                  \
    /* fixed N a crop hands to the soil */             \
    M(float, cropFixedN, [vesk::kCropSlots])           \
    /* CO2 open to methanogens, by layer */            \
    M(float, layerDayCO2, [vesk::kLayerSlots])

#define VESK_DAILY_RESULTS_DAY_MEMBERS(M)              \
    /* frost-killed C, summed over the profile */      \
    M(float, iceDOC, )                                 \
    M(float, dayH2SFlux, )                             \
    /* the day's grazing */                            \
    M(float, grazeDairyHeads, )                        \
    M(float, grazeBeefHeads, )                         \
    M(float, grazePigHeads, )                          \
    M(float, grazeSheepHeads, )                        \
    M(float, grazeHorseHeads, )                        \
    M(float, grazeHours, )                             \
    M(float, grazeFoodDeficit, )                       \
    /* the soil's pools as the day began, for the */   \
    /* daily balances (kg C or N/ha) */                \
    M(double, dayIniLitterC, )                         \
    M(double, dayIniHumadsC, )                         \
    M(double, dayIniHumusC, )                          \
    M(double, dayIniCharC, )                           \
    M(double, dayIniDOC, )                             \
    M(double, dayIniSoilCO2, )                         \
    M(double, dayIniSoilCH4, )                         \
    M(double, dayIniSOC, )                             \
    M(double, dayIniOrganicN, )                        \
    M(double, dayIniInorganicN, )                      \
    /* day inputs that reach only the year totals */   \
    /* otherwise: N fixed by free-living microbes */   \
    /* and the C of grazing excreta on the field */    \
    M(float, dayFreeLivingNFixation, )                 \
    M(float, dayGrazingManureC, )

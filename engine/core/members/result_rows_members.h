/*
 * Lists, as M(type, name, extents) entries, the water, carbon, nitrogen and balance results of a
 * field's year: evaporation and leaching terms, per-crop plant C and N with the cuts and grazing,
 * soil organic C by depth, gas losses, N inputs and end-of-year pools. Nothing here holds logic;
 * model_class.h expands the year list inside VESK_YEAR_GROUPS with VESK_DECLARE_MEMBER, so each
 * entry becomes a value-initialised modelClass field such as float yrRain{} or float
 * cropYrN[kCropSlots]{}. Per-crop arrays take kCropSlots entries and depth arrays kDepthSlots,
 * both defined outside this list.
 */
#pragma once
// Members this family reads or sets that no other family declares.
// VESK_RESULT_ROWS_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_RESULT_ROWS_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
//
// Water totals are in m, C and N totals in kg per ha; per-crop totals by crop
// slot, depth values by the slices 1..5 (0-10 .. 40-50 cm).
#define VESK_RESULT_ROWS_MEMBERS(M)                              \
    M(float, yrRain, )                                           \
    M(float, yrIrrigation, )                                     \
    M(float, yrInterception, )                                   \
    M(float, yrSnowEvap, )                                       \
    M(float, yrLeafEvap, )                                       \
    M(float, yrPondEvap, )                                       \
    M(float, yrSoilEvap, )                                       \
    M(float, yrEvaporation, )                                    \
    M(float, yrTranspiration, )                                  \
    M(float, yrWaterLeached, )                                   \
    M(float, yrRunoff, )                                         \
    M(float, yrPET, )                                            \
    M(float, cropYrGrainC, [vesk::kCropSlots])                   \
    M(float, cropYrLeafC, [vesk::kCropSlots])                    \
    M(float, cropYrStemC, [vesk::kCropSlots])                    \
    M(float, cropYrRootC, [vesk::kCropSlots])                    \
    M(float, cropYrN, [vesk::kCropSlots])                        \
    M(float, cropYrNFixation, [vesk::kCropSlots])                \
    M(float, cropYrNFromSoil, [vesk::kCropSlots])                \
    M(float, cropYrFruitCut, [vesk::kCropSlots])                 \
    M(float, cropYrLeafCut, [vesk::kCropSlots])                  \
    M(float, cropYrStemCut, [vesk::kCropSlots])                  \
    M(float, cropYrRootCut, [vesk::kCropSlots])                  \
    M(float, cropYrGrazedGrainC, [vesk::kCropSlots])             \
    M(float, cropYrGrazedShootC, [vesk::kCropSlots])             \
    M(float, depthSOCStock, [vesk::kDepthSlots])                 \
    M(float, depthSOCContent, [vesk::kDepthSlots])               \
    M(float, yrShootLitterC, )                                   \
    M(float, yrRootLitterC, )                                    \
    M(float, yrManureC, )                                        \
    M(float, yrSoilCO2, )                                        \
    M(float, yrDOCLeached, )                                     \
    M(float, yrCH4, )                                            \
    M(float, yrN2O, )                                            \
    M(float, yrNO, )                                             \
    M(float, yrN2, )                                             \
    M(float, yrNH3, )                                            \
    M(float, yrNDeposition, )                                    \
    M(float, yrFertilizerN, )                                    \
    M(float, yrManureN, )                                        \
    M(float, yrLitterN, )                                        \
    M(float, yrSoilNFixation, )                                  \
    M(float, yrMineralizedN, )                                   \
    M(float, yrNO3Leached, )                                     \
    M(float, yrUreaLeached, )                                    \
    M(float, yrIONRunoff, )                                      \
    M(float, yrDONLeached, )                                     \
    M(float, exchangeableNH4, )                                  \
    M(float, yrEndGrainC, )                                      \
    M(float, yrEndLeafC, )                                       \
    M(float, yrEndStemC, )                                       \
    M(float, yrEndRootC, )                                       \
    M(float, endStubbleC, )                                      \
    M(float, yrSONChange, )                                      \
    M(float, yrSINChange, )                                      \
    M(float, yrWaterBalance, )
// Expands to nothing, so no member is declared through it. It still takes its place in
// VESK_DAY_GROUPS, which the daily reset clears and which is itself expanded inside
// VESK_YEAR_GROUPS. A value added here is therefore declared once through that path and cleared
// both daily and yearly. Naming it in the year list above as well would declare the same field
// twice, and the class would not compile.
#define VESK_RESULT_ROWS_DAY_MEMBERS(M)

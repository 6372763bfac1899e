#pragma once
// Members the annual field report reads that no other family declares yet:
// the year's totals built by the accumulation and process steps, the crops'
// year values and the depth slices of the year end. All per hectare (kg C,
// N or P) unless noted; water in m.
// VESK_ANNUAL_REPORT_MEMBERS: the year's values (cleared by the start-of-year reset).
// VESK_ANNUAL_REPORT_DAY_MEMBERS: values of one day (cleared by the daily reset too).
// M(type, name, extents)
#define VESK_ANNUAL_REPORT_MEMBERS(M)                      \
    /* Soil P at the year end */                           \
    M(float, endSoilP, )                                   \
    /* Carbon and nitrogen inputs of the year */           \
    M(float, yrRootLitterN, )                              \
    M(float, yrRootExudationC, )                           \
    M(float, yrIrrigationN, )                              \
    M(float, yrFertilizerP, )                              \
    M(float, yrNH3Deposition, )                            \
    /* Carbon and nitrogen outputs of the year */          \
    M(float, yrRootRespiration, )                          \
    M(float, yrMineralizedC, )                             \
    M(float, yrErosionSOC, )                               \
    M(float, yrErosionN, )                                 \
    M(float, yrErosionP, )                                 \
    /* Crop carbon exchange (photosynthesis negative) */   \
    M(float, yrShootRespiration, )                         \
    M(float, yrCropNPP, )                                  \
    M(float, yrPhotosynthesis, )                           \
    M(float, yrNEE, )                                      \
    /* Grazing */                                          \
    M(float, yrLivestockFeedDemand, )                      \
    M(float, yrGrazedStubbleC, )                           \
    M(float, yrGrazingDungC, )                             \
    M(float, yrGrazingDungN, )                             \
    M(float, yrGrazingUrineC, )                            \
    M(float, yrGrazingUrineN, )                            \
    M(float, yrGrazingP, )                                 \
    /* Water of the year (m) */                            \
    M(float, yrManureWater, )                              \
    M(float, yrGroundwaterSupply, )                        \
    /* Crops: the year's values by crop slot */            \
    M(int, cropHarvestDate, [vesk::kCropSlots])            \
    M(float, cropYrNFromAirNH3, [vesk::kCropSlots])        \
    M(float, cropYrBiomassC, [vesk::kCropSlots])           \
    /* Soil mass of depth slices 1..5 (kg/ha) */           \
    M(float, depthSoilMass, [vesk::kDepthSlots])
#define VESK_ANNUAL_REPORT_DAY_MEMBERS(M)

#pragma once
// The soil profile, rebuilt from the year's soil file after the start-of-year
// reset (which clears it): the soil description, the per-layer pools and
// state, the profile values carried from year to year and the day-1 totals.
// M(type, name, extents)
#define VESK_SOIL_MEMBERS(M)                                            \
    /* soil description */                                              \
    M(int, layerTexture, [vesk::kLayerSlots])                           \
    M(char, soilTextureName, [vesk::kNameLength])                       \
    M(float, layerClay, [vesk::kLayerSlots])                            \
    M(float, layerPorosity, [vesk::kLayerSlots])                        \
    M(float, layerHydraulicConductivity, [vesk::kLayerSlots])           \
    M(float, fieldCapacity, )                                           \
    M(float, layerFieldCapacity, [vesk::kLayerSlots])                   \
    M(float, layerWiltingPoint, [vesk::kLayerSlots])                    \
    M(float, lateralInfluxIndex, )                                      \
    M(float, layerBulkDensity, [vesk::kLayerSlots])                     \
    M(float, layerSoilPH, [vesk::kLayerSlots])                          \
    M(int, bypassFlowClass, )                                           \
    M(float, layerInitialSOCContent, [vesk::kLayerSlots])               \
    M(float, layerSOCContent, [vesk::kLayerSlots])                      \
    M(float, initialNitratePpm, )                                       \
    M(float, initialAmmoniumPpm, )                                      \
    M(float, litterFraction, )                                          \
    M(float, humadsFraction, )                                          \
    M(float, humusFraction, )                                           \
    M(float, soilFileSpare, )                                           \
    M(float, profileDepth, )                                            \
    M(float, layerSoilMass, [vesk::kLayerSlots])                        \
    M(float, layerVolume, [vesk::kLayerSlots])                          \
    M(float, clayFactorA, )                                             \
    M(float, clayFactorB, )                                             \
    M(float, clayFactorC, )                                             \
    M(float, bypassFlow, )                                              \
    M(int, soilWetFlag, )                                               \
    M(float, layerBottomDepth, [vesk::kLayerSlots])                     \
    /* C/N ratios */                                                    \
    M(float, cnMicrobe, )                                               \
    M(float, cnHumads, )                                                \
    M(float, cnResistantHumads, )                                       \
    M(float, cnHumus, )                                                 \
    M(float, cnVeryLabileLitter, )                                      \
    M(float, cnLabileLitter, )                                          \
    M(float, cnResistantLitter, )                                       \
    M(float, cnCharC, )                                                 \
    /* surface water (m) and residue (kg C/ha) */                       \
    M(float, leafWater, )                                               \
    M(float, pondWater, )                                               \
    M(float, snowpack, )                                                \
    M(float, stubbleC, [3])                                             \
    /* layer pools (kg C or N per ha) */                                \
    M(float, layerLabileMicrobeC, [vesk::kLayerSlots])                  \
    M(float, layerResistantMicrobeC, [vesk::kLayerSlots])               \
    M(float, layerLabileHumadsC, [vesk::kLayerSlots])                   \
    M(float, layerResistantHumadsC, [vesk::kLayerSlots])                \
    M(float, layerHumadsC, [vesk::kLayerSlots])                         \
    M(float, layerHumusC, [vesk::kLayerSlots])                          \
    M(float, layerCharC, [vesk::kLayerSlots])                           \
    M(float, layerFreezeKilledC, [vesk::kLayerSlots])                   \
    M(float, layerSOC, [vesk::kLayerSlots])                             \
    M(float, layerNO2, [vesk::kLayerSlots])                             \
    M(float, layerExchNH4, [vesk::kLayerSlots])                         \
    M(float, layerUrea, [vesk::kLayerSlots])                            \
    M(float, layerNH3Pool, [vesk::kLayerSlots])                         \
    M(float, layerNO, [vesk::kLayerSlots])                              \
    M(float, layerN2O, [vesk::kLayerSlots])                             \
    M(float, layerN2, [vesk::kLayerSlots])                              \
    M(float, layerCH4, [vesk::kLayerSlots])                             \
    M(float, layerDayDOC, [vesk::kLayerSlots])                          \
    /* layer state */                                                   \
    M(float, layerWfps, [vesk::kLayerSlots])                            \
    M(float, layerEhHour, [vesk::kLayerSlots])                          \
    M(float, layerMethanogenIndex, [vesk::kLayerSlots])                 \
    M(float, layerRedoxPoolA, [vesk::kLayerSlots])                      \
    M(float, layerRedoxPoolB, [vesk::kLayerSlots])                      \
    M(float, layerSO4, [vesk::kLayerSlots])                             \
    M(float, layerOrganicP, [vesk::kLayerSlots])                        \
    M(float, layerSorbedP, [vesk::kLayerSlots])                         \
    M(float, layerLabileP, [vesk::kLayerSlots])                         \
    M(double, layerWaterContent, [vesk::kLayerSlots])                   \
    /* profile values */                                                \
    M(float, soilMicrobialIndex, )                                      \
    M(float, microbialIndex, )                                          \
    M(float, retentionLayerDepth, )                                     \
    M(int, retentionLayer, )                                            \
    M(float, fieldSlope, )                                              \
    M(float, soilSalinity, )                                            \
    M(float, waterTableIndex, )                                         \
    M(float, waterTableDepth, )                                         \
    M(int, floodLayerIndex, )                                           \
    M(int, erosionOn, )                                                 \
    M(float, adjustedLitterFactor, )                                    \
    M(float, adjustedHumadsFactor, )                                    \
    M(float, adjustedHumusFactor, )                                     \
    M(float, deepWaterCapacity, )                                       \
    M(int, daysSinceManure, )                                           \
    M(int, wetEvent, )                                                  \
    M(int, wetEventDays, )                                              \
    M(float, fertilizerStore, [7])                                      \
    M(float, fertilizerStoreStart, [7])                                 \
    M(int, fertilizerStoreOn, )                                         \
    M(float, soilCarryA, )                                              \
    M(float, soilCarryB, )                                              \
    M(float, soilCarryC, )                                              \
    M(float, soilCarryE, )                                              \
    M(float, surfaceResidueC, )                                         \
    M(double, soilOrganicC, )                                            \
    M(double, prevSoilOrganicC, )                                        \
    /* start values of the redox pools of every layer */                \
    M(float, initialRedoxPoolA, )                                       \
    M(float, initialRedoxPoolB, )                                       \
    M(float, initialSO4, )                                              \
    /* day-1 totals for the annual report */                            \
    M(float, iniProfileWater, )                                         \
    M(float, iniDeepWaterPool, )                                        \
    M(float, iniSOC, )                                                  \
    M(float, iniSON, )                                                  \
    M(float, iniSIN, )                                                  \
    M(float, iniSoilP, )                                                \
    M(float, iniLitterC, )                                              \
    M(float, iniLitterN, )                                              \
    M(float, iniHumadsC, )                                              \
    M(float, iniHumadsN, )                                              \
    M(float, iniHumusC, )                                               \
    M(float, iniHumusN, )                                               \
    M(float, iniNO3, )                                                  \
    M(float, iniNH4, )                                                  \
    M(float, iniNH3, )                                                  \
    M(float, iniUrea, )                                                 \
    M(float, iniDissolvedNO, )                                          \
    M(float, iniClayNH4, )                                              \
    M(float, iniNGases, )

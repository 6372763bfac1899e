/*
 * Defines FOREST_STORY_ARRAY, the array suffix every per-story member uses, and the X-macro lists
 * of the members read at year start. Each entry hands M a type, a name and a suffix that is empty
 * for a scalar or an array bound. The kept list splices in the species and management-calendar
 * lists where they stand, so one expansion yields site and stand values, then species parameters,
 * ground parameters, soil values and the calendar, in that order. Per-story members are indexed by
 * story slot, as DropLitter does with s. Layer-indexed code in the model counts layers from 1 to
 * layerCount, and HandOverLitter spreads floor litter evenly over layers 1 to floorLayerCount. The
 * climate list stands apart from the kept list, so it can be expanded on its own.
 */
#pragma once
// Members filled by the year-start readers: site, land, the stand and its
// species parameters, the soil parameters and the management calendar.

#define FOREST_STORY_ARRAY [vesk::forest::kStorySlots]

// The three litter C:N ratios set the bands PartitionLitter splits litter carbon by, and those
// bands assume the ratios rise from very labile to resistant. With 24, 43.6 and 240, litter of C:N
// 20 goes wholly to the very labile pool, 30 falls in the second band, 84 in the third, and 300
// goes wholly to the resistant pool. FolCNR also slows MoveLitterDown, whose rate at layer k is
// divided by k times it. DropLitter keeps minLeafBiomass as the winter foliage, and it sets
// minLeafBiomass to the foliage when the foliage has fallen to or below it.
#define FOREST_SITE_INPUT_KEPT_MEMBERS(M)                  \
    M(char, siteName, [vesk::forest::kNameSize])           \
    M(float, latitude, )                                   \
    M(int, upperstoryType, )                               \
    M(int, understoryType, )                               \
    M(char, upperstoryName, [vesk::forest::kNameSize])     \
    M(char, understoryName, [vesk::forest::kNameSize])     \
    M(float, standAge, FOREST_STORY_ARRAY)                 \
    M(float, leafBiomass, FOREST_STORY_ARRAY)              \
    M(float, woodBiomass, FOREST_STORY_ARRAY)              \
    M(float, rootBiomass, FOREST_STORY_ARRAY)              \
    M(float, minLeafBiomass, FOREST_STORY_ARRAY)           \
    M(float, maxLeafBiomass, FOREST_STORY_ARRAY)           \
    M(float, budC, FOREST_STORY_ARRAY)                     \
    M(float, woodC, FOREST_STORY_ARRAY)                    \
    M(float, plantC, FOREST_STORY_ARRAY)                   \
    M(float, plantN, FOREST_STORY_ARRAY)                   \
    M(float, leafNContent, FOREST_STORY_ARRAY)             \
    M(float, siteFertilityClass, )                         \
    M(float, startBudC, FOREST_STORY_ARRAY)                \
    M(float, startPlantN, FOREST_STORY_ARRAY)              \
    M(float, psnLeafNContent, FOREST_STORY_ARRAY)          \
    M(float, startMaxLeafBiomass, FOREST_STORY_ARRAY)      \
    M(float, evergreenReserve, FOREST_STORY_ARRAY)         \
    FOREST_SPECIES_MEMBERS(M)                              \
    M(float, sedgeParameters, [vesk::forest::kGroundValues]) \
    M(float, mossParameters, [vesk::forest::kGroundValues])  \
    M(int, textureClass, )                                 \
    M(char, textureName, [vesk::forest::kNameSize])        \
    M(float, clayFraction, )                               \
    M(float, mineralPorosity, )                            \
    M(float, mineralFieldCapacity, )                       \
    M(float, mineralWiltingPoint, )                        \
    M(float, soilPH, )                                     \
    M(float, mineralSOCConcentration, )                    \
    M(float, clayIndex, )                                  \
    M(int, layerCount, )                                   \
    M(int, floorLayerCount, )                              \
    M(float, drainageBase, )                               \
    M(float, clayFactor, )                                 \
    M(float, bypassFlow, )                                 \
    M(float, microbeCN, )                                  \
    M(float, humadsCN, )                                   \
    M(float, humusCN, )                                    \
    M(float, veryLabileLitterCN, )                         \
    M(float, labileLitterCN, )                             \
    M(float, resistantLitterCN, )                          \
    M(float, floorFieldCapacity, )                         \
    M(float, floorWiltingPoint, )                          \
    M(float, redoxBulkDensity, )                           \
    M(float, floorStoneFraction, )                         \
    M(float, reservedSoilValues, [3])                      \
    FOREST_MANAGEMENT_CALENDAR_MEMBERS(M)

// One set per story, from the story's tree-<code> file, in the file's order.
#define FOREST_SPECIES_MEMBERS(M)                 \
    M(float, BaseFolRespFrac, FOREST_STORY_ARRAY) \
    M(float, AmaxFrac, FOREST_STORY_ARRAY)        \
    M(float, RespQ10, FOREST_STORY_ARRAY)         \
    M(float, PsnTOpt, FOREST_STORY_ARRAY)         \
    M(float, HalfSat, FOREST_STORY_ARRAY)         \
    M(float, DVPD1, FOREST_STORY_ARRAY)           \
    M(float, DVPD2, FOREST_STORY_ARRAY)           \
    M(float, CFracB, FOREST_STORY_ARRAY)          \
    M(float, GRespFrac, FOREST_STORY_ARRAY)       \
    M(float, RootMRespFrc, FOREST_STORY_ARRAY)    \
    M(float, PlantCReserveFrac, FOREST_STORY_ARRAY) \
    M(float, WUEConst, FOREST_STORY_ARRAY)        \
    M(float, FolNRetrans, FOREST_STORY_ARRAY)     \
    M(float, MaxNStore, FOREST_STORY_ARRAY)       \
    M(int, SenescStart, FOREST_STORY_ARRAY)       \
    M(float, WoodMRFrc, FOREST_STORY_ARRAY)       \
    M(float, AmaxA, FOREST_STORY_ARRAY)           \
    M(float, AmaxB, FOREST_STORY_ARRAY)           \
    M(float, PsnTMin, FOREST_STORY_ARRAY)         \
    M(float, FolReten, FOREST_STORY_ARRAY)        \
    M(float, SLWmax, FOREST_STORY_ARRAY)          \
    M(float, SLWdel, FOREST_STORY_ARRAY)          \
    M(float, GDDFolStart, FOREST_STORY_ARRAY)     \
    M(float, GDDFolEnd, FOREST_STORY_ARRAY)       \
    M(float, GDDWoodStart, FOREST_STORY_ARRAY)    \
    M(float, GDDWoodEnd, FOREST_STORY_ARRAY)      \
    M(float, k, FOREST_STORY_ARRAY)               \
    M(float, FolRelGrowMax, FOREST_STORY_ARRAY)   \
    M(float, MinWoodFolRatio, FOREST_STORY_ARRAY) \
    M(float, FolCNR, FOREST_STORY_ARRAY)          \
    M(float, WoodCNR, FOREST_STORY_ARRAY)         \
    M(float, RootCNR, FOREST_STORY_ARRAY)         \
    M(float, LeafGeo, FOREST_STORY_ARRAY)

// Dates are days of the year; the years are years of the run.
#define FOREST_MANAGEMENT_CALENDAR_MEMBERS(M) \
    M(int, cutYear, )                         \
    M(int, cutDay, )                          \
    M(float, cutFraction, )                   \
    M(int, chopYear, )                        \
    M(int, chopDay, )                         \
    M(float, chopFraction, )                  \
    M(int, burnYear, )                        \
    M(int, burnDay, )                         \
    M(float, burnFraction, )                  \
    M(int, drainStartYear, )                  \
    M(int, drainStartDay, )                   \
    M(int, drainEndYear, )                    \
    M(int, drainEndDay, )                     \
    M(float, drainDepth, )                    \
    M(int, fertilizeYear, )                   \
    M(int, fertilizeDay, )                    \
    M(float, fertilizerN, )                   \
    M(float, fertilizerP, )                   \
    M(int, replantYear, )                     \
    M(int, replantDay, )                      \
    M(int, replantType, )

// The site's climate of the year: cleared at year start, then set again by
// the annual climate file.
#define FOREST_SITE_INPUT_CLIMATE_MEMBERS(M) \
    M(float, rainNConcentration, )           \
    M(float, annualMeanTemperature, )        \
    M(float, annualPrecipitation, )

#pragma once
// The crops of the year: per-crop arrays (slot i = crop i, 8 slots) and the
// crop scalars, cleared in all slots by every start-of-year reset. The crop
// readers fill them after that reset, from the carried crops and the year's
// crop file.
#define VESK_CROP_MEMBERS(M)                                     \
    M(int, cropCount, )                                          \
    M(int, cropType, [vesk::kCropSlots])                         \
    M(char, cropName, [vesk::kCropSlots][vesk::kCropNameLength]) \
    M(int, cropDayCount, [vesk::kCropSlots])                     \
    M(float, cropRootCN, [vesk::kCropSlots])                     \
    M(float, cropBaseRootCN, [vesk::kCropSlots])                 \
    M(float, cropLeafCN, [vesk::kCropSlots])                     \
    M(float, cropStemCN, [vesk::kCropSlots])                     \
    M(float, cropGrainCN, [vesk::kCropSlots])                    \
    M(float, cropNStress, [vesk::kCropSlots])                    \
    M(float, cropWaterStress, [vesk::kCropSlots])                \
    /* State carried from the previous year. */                  \
    M(float, cropN, [vesk::kCropSlots])                          \
    M(float, cropSeasonN, [vesk::kCropSlots])                    \
    M(float, cropCumNDemand, [vesk::kCropSlots])                 \
    M(float, cropLeafC, [vesk::kCropSlots])                      \
    M(float, cropStemC, [vesk::kCropSlots])                      \
    M(float, cropGrainC, [vesk::kCropSlots])                     \
    M(float, cropRootC, [vesk::kCropSlots])                      \
    M(float, cropLeafN, [vesk::kCropSlots])                      \
    M(float, cropStemN, [vesk::kCropSlots])                      \
    M(float, cropGrainN, [vesk::kCropSlots])                     \
    M(float, cropRootN, [vesk::kCropSlots])                      \
    M(float, cropLAI, [vesk::kCropSlots])                        \
    M(float, cropTDD, [vesk::kCropSlots])                        \
    M(float, cropYrWaterUptake, [vesk::kCropSlots])              \
    M(float, cropPlantCN, [vesk::kCropSlots])                    \
    /* Crop parameters and the season's settings. */             \
    M(int, cropCarriedOver, [vesk::kCropSlots])                  \
    M(int, cropRemainingDays, [vesk::kCropSlots])                \
    M(float, cropMaxGrainC, [vesk::kCropSlots])                  \
    M(int, cropYearCounter, [vesk::kCropSlots])                  \
    M(int, cropPlantingDate, [vesk::kCropSlots])                 \
    M(int, cropGrowingDays, [vesk::kCropSlots])                  \
    M(float, cropResidueFraction, [vesk::kCropSlots])            \
    M(float, cropSeasonNDemand, [vesk::kCropSlots])              \
    M(float, cropBaseNDemand, [vesk::kCropSlots])                \
    M(float, cropCarryA, [vesk::kCropSlots])                     \
    M(int, cropTransplant, [vesk::kCropSlots])                   \
    M(float, cropCarryB, [vesk::kCropSlots])                     \
    M(float, cropCarryC, [vesk::kCropSlots])                     \
    M(float, cropCarryD, [vesk::kCropSlots])                     \
    M(int, cropCoverCrop, [vesk::kCropSlots])                    \
    M(int, cropPerennial, [vesk::kCropSlots])                    \
    M(float, cropGrainFraction, [vesk::kCropSlots])              \
    M(float, cropLeafFraction, [vesk::kCropSlots])               \
    M(float, cropStemFraction, [vesk::kCropSlots])               \
    M(float, cropRootFraction, [vesk::kCropSlots])               \
    M(float, cropGrainPartition, [vesk::kCropSlots])             \
    M(float, cropLeafPartition, [vesk::kCropSlots])              \
    M(float, cropStemPartition, [vesk::kCropSlots])              \
    M(float, cropRootPartition, [vesk::kCropSlots])              \
    M(float, cropBaseGrainCN, [vesk::kCropSlots])                \
    M(float, cropBaseLeafCN, [vesk::kCropSlots])                 \
    M(float, cropBaseStemCN, [vesk::kCropSlots])                 \
    M(float, cropMaturityTDD, [vesk::kCropSlots])                \
    M(float, cropBaseWaterRequirement, [vesk::kCropSlots])       \
    M(float, cropWaterRequirement, [vesk::kCropSlots])           \
    M(float, cropOptimumTemp, [vesk::kCropSlots])                \
    M(float, cropNFixIndex, [vesk::kCropSlots])                  \
    M(float, cropCH4Transport, [vesk::kCropSlots])               \
    M(int, cropPathway, [vesk::kCropSlots])                      \
    M(int, cropGrowing, [vesk::kCropSlots])                      \
    M(float, cropLAIFactor, [vesk::kCropSlots])                  \
    M(float, cropP, [vesk::kCropSlots])                          \
    M(float, cropRootDepthFactor, [vesk::kCropSlots])            \
    M(int, cropIsGrass, [vesk::kCropSlots])                      \
    M(float, cropUnmetN, [vesk::kCropSlots])                     \
    /* Set when a crop starts its season. */                     \
    M(int, cropDroughtKill, [vesk::kCropSlots])                  \
    M(float, cropTDemand, [vesk::kCropSlots])                    \
    M(float, cropSeasonWater, [vesk::kCropSlots])                \
    M(float, cropNFixCapacity, [vesk::kCropSlots])               \
    M(float, cropPrevTDD, [vesk::kCropSlots])                    \
    M(float, cropMaxPlantC, [vesk::kCropSlots])                  \
    M(float, cropOptimumGrainC, [vesk::kCropSlots])              \
    M(float, cropOptimumLeafC, [vesk::kCropSlots])               \
    M(float, cropOptimumStemC, [vesk::kCropSlots])               \
    M(float, cropOptimumRootC, [vesk::kCropSlots])               \
    /* Crop scalars. */                                          \
    M(int, standingCropFlag, )                                   \
    M(float, prevWaterUptake1, )                                 \
    M(float, prevWaterUptake2, )                                 \
    M(float, cropInitFactor, )                                   \
    M(int, observedLaiFlag, )

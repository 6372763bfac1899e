/*
 * Sets the size limits of the year's management records and lists them as one X-macro of members,
 * each entry giving M a type, a name and array extents. Each event kind has a count and parallel
 * arrays indexed by event number, so slot k of irrigationDay, irrigationAmount and
 * irrigationEventMethod all describe irrigation event k. Grazing and livestock tables add a
 * dimension for the animal kind, sized kGrazingKinds + 1 so kinds 1 to 5 index it directly. Single
 * settings such as fertilizerMode, plasticCoverKind, floodOn and waterRegime sit beside the lists
 * as plain scalars.
 */
#pragma once
// Management event lists (event k of a kind in slot k), the grazing tables
// and the flood file's water-control settings, cleared by every start-of-year
// reset.

namespace vesk {

// Most events a year's file of each kind may hold; lists keep slot 0 spare.
inline constexpr int kMaxIrrigationEvents = 365;
// Each list is declared with its limit + 1 entries, so with 49 tillage events tillDay, tillMethod
// and tillDepth have 50 slots each and events fill slots 1 to 49; a count kept at or below its
// limit is what keeps event index k inside every array of that kind.
inline constexpr int kMaxTillageEvents = 49;
inline constexpr int kMaxFertilizerEvents = 29;
inline constexpr int kMaxManureEvents = 49;
// Seven grazing events give eight slots, and grazing tables with two dimensions put the kind first
// and the event second: grazingHeads[2][3] is kind 2, beef cattle, in event 3.
inline constexpr int kMaxGrazingEvents = 7;
// Cuts allow 99 events, the most after irrigation, whose three lists take 366 slots each.
inline constexpr int kMaxCutEvents = 99;
inline constexpr int kMaxPlasticEvents = 49;
// Sizes the flood start day, end day, water N and shallow lists; 29 events fill slots 1 to 29 of
// 30.
inline constexpr int kMaxFloodEvents = 29;

// Grazing animal kinds 1 dairy cattle, 2 beef cattle, 3 pigs, 4 sheep, 5 horses.
inline constexpr int kGrazingKinds = 5;
// Each livestock kind gets its own row of this length in livestockKindName, six rows in all, with
// row 0 outside kinds 1 to 5.
inline constexpr int kLivestockNameLength = 50;    // one word of up to 49 characters
// Sizes the single char buffer fertigationFileName; a name stored there as a C string must fit in
// 199 characters plus its terminator.
inline constexpr int kFertigationFileNameLength = 200;
// waterTableParams takes exactly these six slots, indexed from 0 with no spare slot, unlike the
// event lists.
inline constexpr int kWaterTableParamSlots = 6;

}  // namespace vesk

// The extents argument comes after the name and is empty for scalars, so an M that expands to
// type, name and extents declares, for instance, int tillDay[50] and a plain int tillCount; the
// livestock fraction columns, livestockKindNumber and livestockFeedDemand all share the kind
// extent kGrazingKinds + 1, while grazingKindFeedDemand and grazingHeads pair it with the event
// extent.
#define VESK_EVENT_MEMBERS(M)                                                          \
    M(int, irrigationCount, )                                                          \
    M(float, irrigationIndex, )                                                        \
    M(int, irrigationMethod, )                                                         \
    M(int, irrigationDay, [vesk::kMaxIrrigationEvents + 1])                            \
    M(float, irrigationAmount, [vesk::kMaxIrrigationEvents + 1])                       \
    M(int, irrigationEventMethod, [vesk::kMaxIrrigationEvents + 1])                    \
    M(int, tillCount, )                                                                \
    M(int, tillKillsCrops, )                                                           \
    M(int, tillDay, [vesk::kMaxTillageEvents + 1])                                     \
    M(int, tillMethod, [vesk::kMaxTillageEvents + 1])                                  \
    M(float, tillDepth, [vesk::kMaxTillageEvents + 1])                                 \
    M(int, fertilizerCount, )                                                          \
    M(int, fertilizerMode, )                                                           \
    M(char, fertigationFileName, [vesk::kFertigationFileNameLength])                   \
    M(int, fertilizerDay, [vesk::kMaxFertilizerEvents + 1])                            \
    M(float, fertilizerDepth, [vesk::kMaxFertilizerEvents + 1])                        \
    M(float, fertilizerNitrate, [vesk::kMaxFertilizerEvents + 1])                      \
    M(float, fertilizerAmmBic, [vesk::kMaxFertilizerEvents + 1])                       \
    M(float, fertilizerUrea, [vesk::kMaxFertilizerEvents + 1])                         \
    M(float, fertilizerAnhydrous, [vesk::kMaxFertilizerEvents + 1])                    \
    M(float, fertilizerNH4NO3, [vesk::kMaxFertilizerEvents + 1])                       \
    M(float, fertilizerNH42SO4, [vesk::kMaxFertilizerEvents + 1])                      \
    M(float, fertilizerNH4HPO4, [vesk::kMaxFertilizerEvents + 1])                      \
    M(float, fertilizerReleaseRate, [vesk::kMaxFertilizerEvents + 1])                  \
    M(float, fertilizerInhibitorEfficiency, [vesk::kMaxFertilizerEvents + 1])          \
    M(float, fertilizerInhibitorDuration, [vesk::kMaxFertilizerEvents + 1])            \
    M(float, fertilizerUreaseEfficiency, [vesk::kMaxFertilizerEvents + 1])             \
    M(float, fertilizerUreaseDuration, [vesk::kMaxFertilizerEvents + 1])               \
    M(int, manureCount, )                                                              \
    M(int, manureDay, [vesk::kMaxManureEvents + 1])                                    \
    M(float, manureAmount, [vesk::kMaxManureEvents + 1])                               \
    M(float, manureCN, [vesk::kMaxManureEvents + 1])                                   \
    M(int, manureType, [vesk::kMaxManureEvents + 1])                                   \
    M(int, manureMethod, [vesk::kMaxManureEvents + 1])                                 \
    M(int, grazingEventCount, )                                                        \
    M(int, grazingStartDay, [vesk::kMaxGrazingEvents + 1])                             \
    M(int, grazingEndDay, [vesk::kMaxGrazingEvents + 1])                               \
    M(float, grazingHeads, [vesk::kGrazingKinds + 1][vesk::kMaxGrazingEvents + 1])     \
    M(float, grazingHours, [vesk::kMaxGrazingEvents + 1])                              \
    M(float, grazingExtraFeed, [vesk::kMaxGrazingEvents + 1])                          \
    M(float, grazingFeedCN, [vesk::kMaxGrazingEvents + 1])                             \
    M(int, grazingExcretaMode, [vesk::kMaxGrazingEvents + 1])                          \
    M(float, grazingTotalHeads, [vesk::kMaxGrazingEvents + 1])                         \
    M(float, grazingKindFeedDemand, [vesk::kGrazingKinds + 1][vesk::kMaxGrazingEvents + 1]) \
    M(float, grazingFeedDemand, [vesk::kMaxGrazingEvents + 1])                         \
    M(int, livestockKindNumber, [vesk::kGrazingKinds + 1])                             \
    M(char, livestockKindName, [vesk::kGrazingKinds + 1][vesk::kLivestockNameLength])  \
    M(float, livestockFeedDemand, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockCFraction1, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockCFraction2, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockCFraction3, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockCFraction4, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockCFraction5, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockCFraction6, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockSpareValue, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockNFraction1, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockNFraction2, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockNFraction3, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockNFraction4, [vesk::kGrazingKinds + 1])                           \
    M(float, livestockNFraction5, [vesk::kGrazingKinds + 1])                           \
    M(int, cutEventCount, )                                                            \
    M(int, cutDay, [vesk::kMaxCutEvents + 1])                                          \
    M(float, cutFraction, [vesk::kMaxCutEvents + 1])                                   \
    M(int, cutPart, [vesk::kMaxCutEvents + 1])                                         \
    M(int, plasticEventCount, )                                                        \
    M(int, plasticCoverKind, )                                                         \
    M(int, plasticStartDay, [vesk::kMaxPlasticEvents + 1])                             \
    M(int, plasticEndDay, [vesk::kMaxPlasticEvents + 1])                               \
    M(float, plasticCoverFraction, [vesk::kMaxPlasticEvents + 1])                      \
    M(int, floodEventCount, )                                                          \
    M(int, floodStartDay, [vesk::kMaxFloodEvents + 1])                                 \
    M(int, floodEndDay, [vesk::kMaxFloodEvents + 1])                                   \
    M(float, floodEventWaterN, [vesk::kMaxFloodEvents + 1])                            \
    M(int, floodShallow, [vesk::kMaxFloodEvents + 1])                                  \
    M(int, floodOn, )                                                                  \
    M(int, waterRegime, )                                                              \
    M(float, floodWaterN, )                                                            \
    M(float, waterTableParams, [vesk::kWaterTableParamSlots])

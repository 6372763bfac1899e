#pragma once
// Fixed sizes of the forest model's tables.

namespace vesk::forest {

// Per-layer tables: slot 0 is no layer, layers are 1..layerCount.
inline constexpr int kLayerSlots = 100;
// The heat step and the hourly water step keep work values for this many
// layers, so no profile may have more.
inline constexpr int kMaxLayers = 44;
// Per-story tables: 0 upperstory, 1 understory; slot 2 is never used.
inline constexpr int kStorySlots = 3;
// Hourly tables: hours 1..24, row 0 unused.
inline constexpr int kHourSlots = 25;
// Text members (site, species and texture names), terminator included.
inline constexpr int kNameSize = 80;
// Values a ground-vegetation line of GroundGrowth-<y> holds.
inline constexpr int kGroundValues = 9;
// The five year sums of sedge and of moss: gross photosynthesis,
// respiration, net production, litter, N uptake.
inline constexpr int kGroundYearSums = 5;
enum GroundSum { kGross, kRespiration, kNpp, kLitter, kUptake };
// Slots of the climate record's depth picks (1..3 used).
inline constexpr int kDepthPickSlots = 4;
// Days of the model's year: no leap day.
inline constexpr int kDaysPerYear = 365;

}  // namespace vesk::forest

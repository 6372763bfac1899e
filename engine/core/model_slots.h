#pragma once

// Slot conventions shared by every part of the engine. Slot 0 of each table
// is never a layer, crop or day.
namespace vesk {

constexpr int kLayerSlots = 110;      // soil layers 1..layerCount, facility compartments layerCount+1..+8
constexpr int kMaxSoilLayers = 101;   // keeps layerCount + 8 inside kLayerSlots
constexpr int kFacilityCompartments = 8;
constexpr int kCropSlots = 8;         // crops 1..cropCount
constexpr int kMaxCrops = 7;
constexpr int kDaySlots = 366;        // days 1..365
constexpr int kDaysPerYear = 365;
constexpr int kDepthSlots = 6;        // 0-10, 10-20, 20-30, 30-40, 40-50 cm in slots 1..5
constexpr int kHourSlots = 25;        // hours 0..24 of a day; 24 is the next day's start
constexpr int kMonteCarloSlots = 56;  // parameter indices 0..55
constexpr int kAnaerobicStateEntries = 9;  // entries 1..8
constexpr int kClimateNameSlots = 4;  // year's file, then dry, mid and wet years
constexpr int kClimateNameLength = 300;
constexpr int kNameLength = 80;
constexpr int kCropNameLength = 50;
constexpr int kEventSlots = 100;      // event k of a kind in slot k
constexpr int kSurfaceTempSlots = 11;

static_assert(kMaxSoilLayers + kFacilityCompartments < kLayerSlots);

}  // namespace vesk

#pragma once
// The manure vector of the chain year: one day's manure moved from one place
// to another, and how it enters a compartment slot.

class modelClass;

namespace vesk {

constexpr int kManureVectorEntries = 22;  // entries 1..22; entry 0 unused
constexpr int kManureVectorPHEntry = 18;
constexpr int kManureVectorWaterEntry = 19;
using ManureVector = float[kManureVectorEntries + 1];

// True when v moves any manure: C, N, water or P (its pH alone is none).
bool CarriesManure(const ManureVector& v);

// Adds every entry of v to the pool of the same kind in `slot`: entry 6 half
// to each humads pool, the water to the 64-bit water. The pH replaces the
// slot's pH when the chain year delivers manure (a day without any leaves
// the slot's own); a house removal leaves it alone.
enum class VectorPH { kReplace, kKeep };
void AddManureVectorToSlot(modelClass& m, int slot, const ManureVector& v, VectorPH ph = VectorPH::kReplace);

// Most feedlots the chain year reads deliveries from.
constexpr int kMaxChainFeedlots = 10;

}  // namespace vesk

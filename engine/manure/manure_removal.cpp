// Manure removal from the floor and gutter of house 1 to the compost,
// lagoon, digester and field store, and the day's record of the feedlot
// output file that the manure-chain year reads.

#include <algorithm>
#include <cstdio>

#include "chain_year.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "vesk/platform/exact_format.h"

using vesk::platform::ExactFprintf;

namespace {

constexpr int kFloorCode = 1;
constexpr int kGutterCode = 8;
constexpr int kFieldStoreCode = 7;
constexpr int kVectorEntries = vesk::kManureVectorEntries;
constexpr int kPHEntry = vesk::kManureVectorPHEntry;
constexpr int kWaterEntry = vesk::kManureVectorWaterEntry;

using vesk::ManureVector;

// The pools of a compartment slot as the vector numbers them; entry 6 is the
// pair of humads pools, entry 18 the pH and entry 19 the (64-bit) water.
struct SlotPools {
    modelClass& m;
    int slot;

    float Entry(int e) const {
        switch (e) {
            case 1: return m.layerVeryLabileLitterC[slot];
            case 2: return m.layerLabileLitterC[slot];
            case 3: return m.layerResistantLitterC[slot];
            case 4: return m.layerLabileMicrobeC[slot];
            case 5: return m.layerResistantMicrobeC[slot];
            case 6: return m.layerLabileHumadsC[slot] + m.layerResistantHumadsC[slot];
            case 7: return m.layerHumusC[slot];
            case 8: return m.layerNH4[slot];
            case 9: return m.layerNO3[slot];
            case 10: return m.layerNO2[slot];
            case 11: return m.layerNO[slot];
            case 12: return m.layerN2O[slot];
            case 13: return m.layerN2[slot];
            case 14: return m.layerNH3Pool[slot];
            case 15: return m.layerUrea[slot];
            case 16: return m.layerCO2[slot];
            case 17: return m.layerDOC[slot];
            case 18: return m.layerPH[slot];
            case 19: return static_cast<float>(m.layerWater[slot]);
            case 20: return m.layerOrganicP[slot];
            case 21: return m.layerLabileP[slot];
            case 22: return m.layerComplexP[slot];
            default: return 0.0f;
        }
    }

    // Adds a vector: the humads entry half to each pool, the pH not at all.
    void Add(const ManureVector& v) const { vesk::AddManureVectorToSlot(m, slot, v, vesk::VectorPH::kKeep); }

    // Keeps `share` of every pool of the vector table, water included; not the pH.
    void Keep(float share) const {
        float* pools[] = {m.layerVeryLabileLitterC, m.layerLabileLitterC, m.layerResistantLitterC,
                          m.layerLabileMicrobeC,    m.layerResistantMicrobeC, m.layerLabileHumadsC,
                          m.layerResistantHumadsC,  m.layerHumusC,          m.layerNH4,
                          m.layerNO3,               m.layerNO2,             m.layerNO,
                          m.layerN2O,               m.layerN2,              m.layerNH3Pool,
                          m.layerUrea,              m.layerCO2,             m.layerDOC,
                          m.layerOrganicP,          m.layerLabileP,         m.layerComplexP};
        for (float* pool : pools) pool[slot] *= share;
        m.layerWater[slot] *= share;
    }

    float Phosphorus() const { return m.layerOrganicP[slot] + m.layerLabileP[slot] + m.layerComplexP[slot]; }
};

struct Amounts {
    float c, n, p, water;
};

// Carbon and nitrogen by the pool sum, phosphorus of the three pools, water.
Amounts SumSlot(modelClass& m, int slot) {
    const SlotPools pools{m, slot};
    const float n = vesk::SumModelPools(m, slot);
    return {vesk::facilityState.lastPoolCarbon, n, pools.Phosphorus(), static_cast<float>(m.layerWater[slot])};
}

struct HouseAmounts {
    Amounts floor, gutter;
};

// A house's phosphorus is counted in the one compartment its feces go to:
// the gutter of a sub-floor house, else the floor.
HouseAmounts SumHouse(modelClass& m, int floorSlot, int gutterSlot, int floorType) {
    HouseAmounts a{SumSlot(m, floorSlot), SumSlot(m, gutterSlot)};
    if (floorType == 2) {
        a.floor.p = 0.0f;
    } else {
        a.gutter.p = 0.0f;
    }
    return a;
}

void WriteVector(std::FILE* file, const ManureVector& v) {
    for (int e = 1; e <= kVectorEntries; ++e) ExactFprintf(file, "%f ", v[e]);
    ExactFprintf(file, "\n");
}

struct Destination {
    int code;
    float solid, liquid;
    float *c, *n, *p, *water;
};

}  // namespace

void modelClass::RemoveFeedlotManure(int h, int floorSlot, int layerCount_, int day, std::FILE* file) {
    vesk::FacilityState& f = vesk::facilityState;
    const int F = floorSlot;
    const int G = layerCount_ + kGutterCode;

    // 1. A period below one day removes daily; a fraction of a day is no
    // period to take a remainder by.
    const float frequency = f.removalFrequency[kFloorCode];
    int period = static_cast<int>(frequency);
    if (frequency > 0.0f) period = std::max(period, 1);
    const bool removalDay = period != 0 && day % period == 0;

    Destination destinations[4] = {
        {4, f.solidToCompost[h], f.liquidToCompost[h], &f.removedToCompostC, &f.removedToCompostN,
         &f.removedToCompostP, &f.removedToCompostWater},
        {5, f.solidToLagoon[h], f.liquidToLagoon[h], &f.removedToLagoonC, &f.removedToLagoonN, &f.removedToLagoonP,
         &f.removedToLagoonWater},
        {6, f.solidToDigester[h], f.liquidToDigester[h], &f.removedToDigesterC, &f.removedToDigesterN,
         &f.removedToDigesterP, &f.removedToDigesterWater},
        {7, f.solidToField[h], f.liquidToField[h], &f.removedToFieldC, &f.removedToFieldN, &f.removedToFieldP,
         &f.removedToFieldWater},
    };

    ExactFprintf(file, "%d\n", day);

    // 2.
    if (!removalDay) {
        const ManureVector zeros{};
        for (int k = 0; k < 4; ++k) WriteVector(file, zeros);
        f.removedFloorC = f.removedFloorN = f.removedFloorP = f.removedFloorWater = 0.0f;
        f.removedGutterC = f.removedGutterN = f.removedGutterP = f.removedGutterWater = 0.0f;
        f.removedToFieldC = f.removedToFieldN = f.removedToFieldP = f.removedToFieldWater = 0.0f;
        return;
    }

    // 3.1
    const int floorType = f.floorType[h];
    const HouseAmounts before = SumHouse(*this, F, G, floorType);
    // What the floor and the gutter physically hold, phosphorus included
    // wherever it lies: the shares sent to the field are taken from these.
    const Amounts floorHolds = SumSlot(*this, F);
    const Amounts gutterHolds = SumSlot(*this, G);

    // 3.2
    const SlotPools floor{*this, F};
    const SlotPools gutter{*this, G};
    ManureVector vectors[4] = {};
    for (int k = 0; k < 4; ++k) {
        Destination& d = destinations[k];
        if (!(d.solid > 0.0f || d.liquid > 0.0f)) {
            *d.c = *d.n = *d.p = *d.water = 0.0f;
            continue;
        }
        const int slot = layerCount_ + d.code;
        const SlotPools target{*this, slot};
        const Amounts received = SumSlot(*this, slot);
        ManureVector& v = vectors[k];
        for (int e = 1; e <= kVectorEntries; ++e) {
            v[e] = e == kPHEntry ? floor.Entry(e) : d.solid * floor.Entry(e) + d.liquid * gutter.Entry(e);
        }
        target.Add(v);
        if (d.code == kFieldStoreCode) {
            // The field store is no facility of the chain year: record the
            // floor's and the gutter's shares for the fields' manure totals.
            f.farmSolidToFieldC += d.solid * floorHolds.c;
            f.farmSolidToFieldN += d.solid * floorHolds.n;
            f.farmSolidToFieldP += d.solid * floorHolds.p;
            f.farmSolidToFieldWater += d.solid * layerWater[F];
            f.farmLiquidToFieldC += d.liquid * gutterHolds.c;
            f.farmLiquidToFieldN += d.liquid * gutterHolds.n;
            f.farmLiquidToFieldP += d.liquid * gutterHolds.p;
            f.farmLiquidToFieldWater += d.liquid * layerWater[G];
        }
        const Amounts after = SumSlot(*this, slot);
        *d.c = after.c - received.c;
        *d.n = after.n - received.n;
        *d.p = after.p - received.p;
        *d.water = after.water - received.water;
    }

    // 3.3
    for (const ManureVector& v : vectors) WriteVector(file, v);

    // 3.4
    floor.Keep(f.solidRemain[h]);
    gutter.Keep(f.liquidRemain[h]);

    // 3.5
    const HouseAmounts after = SumHouse(*this, F, G, floorType);
    f.removedFloorC = after.floor.c - before.floor.c;
    f.removedFloorN = after.floor.n - before.floor.n;
    f.removedFloorP = after.floor.p - before.floor.p;
    f.removedFloorWater = after.floor.water - before.floor.water;
    f.removedGutterC = after.gutter.c - before.gutter.c;
    f.removedGutterN = after.gutter.n - before.gutter.n;
    f.removedGutterP = after.gutter.p - before.gutter.p;
    f.removedGutterWater = after.gutter.water - before.gutter.water;
}

/*
 * Sums one slot's carbon, nitrogen and phosphorus pools into per-slot total arrays. ModelSlotPools
 * points a SlotPoolArrays view at the model object's own pool arrays and C/N ratios, and
 * SumModelPools passes that view to the shared facilityTotals object's SumPools. Each sum also
 * overwrites the carbon and phosphorus fields of the global facility state, so those fields always
 * hold the last slot summed. SetReportUnitFactor keeps the kg or lb factor in the same state.
 */
#include "facility_totals.h"

#include "facility_state.h"
#include "model_class.h"

namespace vesk {

// The one shared instance; as a global it starts zeroed, so facilityCode and facilitySlot are 0
// until set.
FacilityTotals facilityTotals{};

float FacilityTotals::SumPools(int slot, const SlotPoolArrays& pools) {
    float carbon = 0.0f;
    float organicN = 0.0f;
    // Organic N is each pool's carbon over that pool's own ratio: 60 C in the pool with ratio 5
    // gives 12 N, and in the pool with ratio 100 gives 0.6 N.
    for (int k = 0; k < SlotPoolArrays::kOrganicPools; ++k) {
        const float c = pools.organicC[k][slot];
        carbon += c;
        // An empty pool adds no nitrogen, whatever its ratio (0 before a soil is read).
        if (c != 0.0f) organicN += c / pools.organicCN[k];
    }
    // DOC and CO2 count toward carbon only; they carry no ratio and add no nitrogen.
    carbon += pools.dissolvedC[slot] + pools.co2C[slot];

    float inorganicN = 0.0f;
    // Mineral and gaseous nitrogen pools add as they are, with no ratio.
    for (const float* pool : pools.nitrogen) inorganicN += pool[slot];

    float phosphorus = 0.0f;
    for (const float* pool : pools.phosphorus) phosphorus += pool[slot];

    pools.totalC[slot] = carbon;
    pools.organicN[slot] = organicN;
    pools.inorganicN[slot] = inorganicN;
    pools.totalP[slot] = phosphorus;
    facilityState.lastPoolCarbon = carbon;
    facilityState.lastPoolPhosphorus = phosphorus;
    // Phosphorus is written to totalP but left out of the returned value.
    return organicN + inorganicN;
}

// The view only points into the model's arrays, so it must not outlive the model. Both microbial
// pools take cnMicrobe.
SlotPoolArrays ModelSlotPools(modelClass& m) {
    SlotPoolArrays p;
    p.organicC[0] = m.layerVeryLabileLitterC;
    p.organicC[1] = m.layerLabileLitterC;
    p.organicC[2] = m.layerResistantLitterC;
    p.organicC[3] = m.layerLabileMicrobeC;
    p.organicC[4] = m.layerResistantMicrobeC;
    p.organicC[5] = m.layerLabileHumadsC;
    p.organicC[6] = m.layerResistantHumadsC;
    p.organicC[7] = m.layerHumusC;
    p.organicCN[0] = m.cnVeryLabileLitter;
    p.organicCN[1] = m.cnLabileLitter;
    p.organicCN[2] = m.cnResistantLitter;
    p.organicCN[3] = m.cnMicrobe;
    p.organicCN[4] = m.cnMicrobe;
    p.organicCN[5] = m.cnHumads;
    p.organicCN[6] = m.cnResistantHumads;
    p.organicCN[7] = m.cnHumus;
    p.dissolvedC = m.layerDOC;
    p.co2C = m.layerCO2;
    p.nitrogen[0] = m.layerNH4;
    p.nitrogen[1] = m.layerNO3;
    p.nitrogen[2] = m.layerUrea;
    p.nitrogen[3] = m.layerNO2;
    p.nitrogen[4] = m.layerNO;
    p.nitrogen[5] = m.layerN2O;
    p.nitrogen[6] = m.layerN2;
    p.nitrogen[7] = m.layerNH3Pool;
    p.phosphorus[0] = m.layerOrganicP;
    p.phosphorus[1] = m.layerLabileP;
    p.phosphorus[2] = m.layerComplexP;
    p.totalC = m.layerPoolC;
    p.organicN = m.layerPoolOrganicN;
    p.inorganicN = m.layerPoolInorganicN;
    p.totalP = m.layerPoolP;
    return p;
}

// Any nonzero flag selects pounds.
float SetReportUnitFactor(int unitFlag) {
    facilityState.reportUnitFactor = unitFlag != 0 ? kPoundsPerKg : 1.0f;
    return facilityState.reportUnitFactor;
}

// The view is a temporary that lives only for this call.
float SumModelPools(modelClass& m, int slot) { return facilityTotals.SumPools(slot, ModelSlotPools(m)); }

}  // namespace vesk

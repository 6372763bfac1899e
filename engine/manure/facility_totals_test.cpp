/*
 * Tests the pool sum, both on free-standing arrays and on a model object, and spot-checks the
 * livestock tables. Pools holds zeroed arrays of every pool kind, each kLayerSlots long, and
 * Arrays() wires them into a SlotPoolArrays with a fixed ratio per organic pool. Every test builds
 * fresh arrays with make_unique. The global facilityState is not reset between tests, so checks of
 * lastPoolCarbon and lastPoolPhosphorus rely on the sum the same test has just taken.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"

namespace {

using vesk::facilityState;
using vesk::SlotPoolArrays;

// A slot with a neighbour on each side, so a test can fill kSlot - 1 and kSlot + 1 and show they
// stay out of the sum.
constexpr int kSlot = 12;

// Every pool array of a slot sum, zero, with ratios of its own per pool.
struct Pools {
    float organic[SlotPoolArrays::kOrganicPools][vesk::kLayerSlots] = {};
    float doc[vesk::kLayerSlots] = {};
    float co2[vesk::kLayerSlots] = {};
    float nitrogen[SlotPoolArrays::kNitrogenPools][vesk::kLayerSlots] = {};
    float phosphorus[SlotPoolArrays::kPhosphorusPools][vesk::kLayerSlots] = {};
    float totalC[vesk::kLayerSlots] = {};
    float organicN[vesk::kLayerSlots] = {};
    float inorganicN[vesk::kLayerSlots] = {};
    float totalP[vesk::kLayerSlots] = {};

    SlotPoolArrays Arrays() {
        SlotPoolArrays a;
        // The same ratios the per-pool test divides by, in the same order.
        const float ratios[SlotPoolArrays::kOrganicPools] = {5.0f, 25.0f, 100.0f, 8.0f, 8.0f, 10.0f, 12.0f, 20.0f};
        for (int k = 0; k < SlotPoolArrays::kOrganicPools; ++k) {
            a.organicC[k] = organic[k];
            a.organicCN[k] = ratios[k];
        }
        a.dissolvedC = doc;
        a.co2C = co2;
        for (int k = 0; k < SlotPoolArrays::kNitrogenPools; ++k) a.nitrogen[k] = nitrogen[k];
        for (int k = 0; k < SlotPoolArrays::kPhosphorusPools; ++k) a.phosphorus[k] = phosphorus[k];
        a.totalC = totalC;
        a.organicN = organicN;
        a.inorganicN = inorganicN;
        a.totalP = totalP;
        return a;
    }
};

TEST(SumPools, EmptySlotGivesZeroEverywhere) {
    auto p = std::make_unique<Pools>();
    // Nines in the outputs show that a sum overwrites them rather than adding to what is there.
    p->totalC[kSlot] = p->organicN[kSlot] = p->inorganicN[kSlot] = p->totalP[kSlot] = 9.0f;
    facilityState.lastPoolCarbon = facilityState.lastPoolPhosphorus = 9.0f;
    EXPECT_EQ(vesk::facilityTotals.SumPools(kSlot, p->Arrays()), 0.0f);
    EXPECT_EQ(p->totalC[kSlot], 0.0f);
    EXPECT_EQ(p->organicN[kSlot], 0.0f);
    EXPECT_EQ(p->inorganicN[kSlot], 0.0f);
    EXPECT_EQ(p->totalP[kSlot], 0.0f);
    EXPECT_EQ(facilityState.lastPoolCarbon, 0.0f);
    EXPECT_EQ(facilityState.lastPoolPhosphorus, 0.0f);
}

// One pool at a time carries 60 C, so a wrong index or ratio shows up in the result of that pool.
// For example, pool 2 must give 60 / 100 = 0.6 N and pool 3 must give 60 / 8 = 7.5 N.
TEST(SumPools, EachOrganicPoolCountsOnceInCarbonAndByItsOwnRatioInNitrogen) {
    const float ratios[SlotPoolArrays::kOrganicPools] = {5.0f, 25.0f, 100.0f, 8.0f, 8.0f, 10.0f, 12.0f, 20.0f};
    for (int k = 0; k < SlotPoolArrays::kOrganicPools; ++k) {
        auto p = std::make_unique<Pools>();
        p->organic[k][kSlot] = 60.0f;
        const float n = vesk::facilityTotals.SumPools(kSlot, p->Arrays());
        EXPECT_FLOAT_EQ(p->totalC[kSlot], 60.0f) << "pool " << k;
        EXPECT_FLOAT_EQ(p->organicN[kSlot], 60.0f / ratios[k]) << "pool " << k;
        EXPECT_FLOAT_EQ(n, 60.0f / ratios[k]) << "pool " << k;
        EXPECT_FLOAT_EQ(facilityState.lastPoolCarbon, 60.0f) << "pool " << k;
    }
}

// Carbon is 10 + 40 + 3 + 7 = 60. Organic N is 10 / 5 + 40 / 20 = 4. Mineral N is 18. Phosphorus
// is 1 + 0.25 + 0.125 = 1.375. The returned nitrogen is 4 + 18 = 22.
TEST(SumPools, AddsCarbonWithoutNitrogenMineralNitrogenAndPhosphorus) {
    auto p = std::make_unique<Pools>();
    p->organic[0][kSlot] = 10.0f;  // 2 N
    p->organic[7][kSlot] = 40.0f;  // 2 N
    p->doc[kSlot] = 3.0f;
    p->co2[kSlot] = 7.0f;
    for (int k = 0; k < SlotPoolArrays::kNitrogenPools; ++k) p->nitrogen[k][kSlot] = 0.5f * static_cast<float>(k + 1);
    p->phosphorus[0][kSlot] = 1.0f;
    p->phosphorus[1][kSlot] = 0.25f;
    p->phosphorus[2][kSlot] = 0.125f;
    // Neighbouring slots are other compartments: they stay out of the sum.
    p->organic[0][kSlot + 1] = 1000.0f;
    p->nitrogen[0][kSlot - 1] = 1000.0f;

    const float n = vesk::facilityTotals.SumPools(kSlot, p->Arrays());
    EXPECT_FLOAT_EQ(p->totalC[kSlot], 60.0f);
    EXPECT_FLOAT_EQ(p->organicN[kSlot], 4.0f);
    EXPECT_FLOAT_EQ(p->inorganicN[kSlot], 18.0f);  // 0.5 x (1 + ... + 8)
    EXPECT_FLOAT_EQ(p->totalP[kSlot], 1.375f);
    EXPECT_FLOAT_EQ(n, 22.0f);
    EXPECT_FLOAT_EQ(facilityState.lastPoolCarbon, 60.0f);
    EXPECT_FLOAT_EQ(facilityState.lastPoolPhosphorus, 1.375f);
    // The neighbour's output stays untouched, since only the slot's own index is written.
    EXPECT_EQ(p->totalC[kSlot + 1], 0.0f);
}

// Carbon is 5 + 25 + 100 + 8 + 16 + 10 + 20 + 40 = 224, plus 2 DOC and 4 CO2, which makes 230.
// Organic N is 9. Mineral N is 1 + 2 + 3 + 0.5 + 0.25 + 0.125 + 0.0625 + 0.0625 = 7. Phosphorus is
// 1. The returned nitrogen is 9 + 7 = 16.
TEST(SumModelPools, SumsTheModelObjectsPoolsWithItsRatios) {
    auto m = std::make_unique<modelClass>();
    m->cnVeryLabileLitter = 5.0f;
    m->cnLabileLitter = 25.0f;
    m->cnResistantLitter = 100.0f;
    m->cnMicrobe = 8.0f;
    m->cnHumads = 10.0f;
    // Each ratio differs from the others, so a swapped ratio in ModelSlotPools changes the sum.
    // The resistant microbes share cnMicrobe, so their 16 C gives 2 N.
    m->cnResistantHumads = 20.0f;
    m->cnHumus = 40.0f;
    const int s = kSlot;
    m->layerVeryLabileLitterC[s] = 5.0f;    // 1 N
    m->layerLabileLitterC[s] = 25.0f;       // 1
    m->layerResistantLitterC[s] = 100.0f;   // 1
    m->layerLabileMicrobeC[s] = 8.0f;       // 1
    m->layerResistantMicrobeC[s] = 16.0f;   // 2
    m->layerLabileHumadsC[s] = 10.0f;       // 1
    m->layerResistantHumadsC[s] = 20.0f;    // 1
    m->layerHumusC[s] = 40.0f;              // 1
    m->layerDOC[s] = 2.0f;
    m->layerCO2[s] = 4.0f;
    m->layerNH4[s] = 1.0f;
    m->layerNO3[s] = 2.0f;
    m->layerUrea[s] = 3.0f;
    m->layerNO2[s] = 0.5f;
    m->layerNO[s] = 0.25f;
    m->layerN2O[s] = 0.125f;
    m->layerN2[s] = 0.0625f;
    m->layerNH3Pool[s] = 0.0625f;
    m->layerNH3[s] = 500.0f;  // the soil's dissolved NH3 is not a pool of the sum
    m->layerOrganicP[s] = 0.5f;
    m->layerLabileP[s] = 0.25f;
    m->layerComplexP[s] = 0.25f;

    const float n = vesk::SumModelPools(*m, s);
    EXPECT_FLOAT_EQ(m->layerPoolC[s], 230.0f);
    EXPECT_FLOAT_EQ(m->layerPoolOrganicN[s], 9.0f);
    EXPECT_FLOAT_EQ(m->layerPoolInorganicN[s], 7.0f);
    EXPECT_FLOAT_EQ(m->layerPoolP[s], 1.0f);
    EXPECT_FLOAT_EQ(n, 16.0f);
}

// With every pool and ratio at zero, the check that skips empty pools keeps 0 / 0 from turning
// organic N into NaN.
TEST(SumModelPools, EmptySlotOfAModelWithoutRatiosIsZeroNotNaN) {
    auto m = std::make_unique<modelClass>();
    EXPECT_EQ(vesk::SumModelPools(*m, kSlot), 0.0f);
    EXPECT_EQ(m->layerPoolOrganicN[kSlot], 0.0f);
}

TEST(LivestockTypeNames, TypeZeroIsTheEmptyTextAndTheOthersNameTheAnimals) {
    EXPECT_STREQ(vesk::LivestockTypeNames[0], "");
    // The full list checks every index, including the empty name at 0.
    const char* const expected[] = {"", "Dairy", "Beef", "Veal", "Pig", "Sheep", "Poultry"};
    for (int t = 0; t < vesk::kAnimalTypes; ++t) EXPECT_STREQ(vesk::LivestockTypeNames[t], expected[t]) << t;
}

// Only the values that differ from cattle, plus the pH at index 0, are checked. Changes elsewhere
// in the tables pass this test.
TEST(LivestockConstants, PigsAndPoultryDifferFromCattle) {
    EXPECT_FLOAT_EQ(vesk::FecesCNRatio[4], 18.5f);
    EXPECT_FLOAT_EQ(vesk::UrineNFraction[4], 0.786f);
    EXPECT_FLOAT_EQ(vesk::MeatNContent[6], 0.024f);
    EXPECT_FLOAT_EQ(vesk::UrineWater[5], 0.0f);
    EXPECT_FLOAT_EQ(vesk::ManurePH[0], 7.0f);
    EXPECT_FLOAT_EQ(vesk::ManurePH[4], 8.1f);
    for (int t = 1; t <= 3; ++t) EXPECT_FLOAT_EQ(vesk::FecesMoisture[t], 0.8f) << t;
}

}  // namespace

#pragma once
// Which facility is being simulated, the pool sum every facility model and
// report uses, and the per-animal-type constants of the feedlot models.

class modelClass;

namespace vesk {

// Pools a slot's sum is taken over: the eight organic carbon pools with the
// C/N ratio of each, the two carbon pools without nitrogen, the eight mineral
// and gaseous nitrogen pools and the three phosphorus pools; and the four
// per-slot arrays the sums go into. Every array is indexed by slot.
struct SlotPoolArrays {
    static constexpr int kOrganicPools = 8;
    static constexpr int kNitrogenPools = 8;
    static constexpr int kPhosphorusPools = 3;

    const float* organicC[kOrganicPools] = {};
    float organicCN[kOrganicPools] = {};
    const float* dissolvedC = nullptr;  // DOC
    const float* co2C = nullptr;        // respired and not yet released
    const float* nitrogen[kNitrogenPools] = {};
    const float* phosphorus[kPhosphorusPools] = {};  // fecal P enters the first, urine P the second

    float* totalC = nullptr;
    float* organicN = nullptr;
    float* inorganicN = nullptr;
    float* totalP = nullptr;
};

struct FacilityTotals {
    int facilityCode;  // 1 floor, 4 compost, 5 lagoon, 6 digester, 7 field store (8 gutter)
    int facilitySlot;  // layerCount + facilityCode

    // Sums the slot's carbon, organic and inorganic nitrogen and phosphorus
    // into the output arrays at the slot, leaves the carbon and phosphorus in
    // lastPoolCarbon and lastPoolPhosphorus of the facility state, and
    // returns organic plus inorganic nitrogen.
    float SumPools(int slot, const SlotPoolArrays& pools);
};

extern FacilityTotals facilityTotals;

// The model object's own pools and pool-sum arrays in the order SumPools
// takes them: litter (very labile, labile, resistant), the two microbial
// pools, labile and resistant humads, humus; DOC and CO2; NH4, NO3, urea,
// NO2, NO, N2O, N2, NH3; organic, labile and complex P.
SlotPoolArrays ModelSlotPools(modelClass& model);

// SumPools on the model object's own arrays.
float SumModelPools(modelClass& model, int slot);

// The farm reports print kg, or lb when the unit system is English. Every
// daily farm writer starts by setting the factor, so a unit change between
// files of one day is impossible to miss; returns the factor.
constexpr float kPoundsPerKg = 2.2050717f;
float SetReportUnitFactor(int unitFlag);

// Animal types 0..6; type 0 is no animal.
constexpr int kAnimalTypes = 7;
inline constexpr const char* LivestockTypeNames[kAnimalTypes] = {"",    "Dairy", "Beef",   "Veal",
                                                                 "Pig", "Sheep", "Poultry"};

// Per-type constants of the feedlot models, indexed by animal type (index 0
// is never an animal; the manure pH keeps a neutral 7 there).
inline constexpr float FecesCNRatio[kAnimalTypes] = {0.0f, 16.0f, 16.0f, 16.0f, 18.5f, 3.1f, 7.9f};
inline constexpr float UrineCNRatio[kAnimalTypes] = {0.0f, 1.25f, 1.25f, 1.25f, 4.24f, 4.0f, 4.0f};
inline constexpr float FecesMoisture[kAnimalTypes] = {0.0f, 0.8f, 0.8f, 0.8f, 0.82f, 0.68f, 0.8f};
inline constexpr float UrineWater[kAnimalTypes] = {0.0f, 10.0f, 10.0f, 10.0f, 3.3f, 0.0f, 0.0f};  // kg/head/day
inline constexpr float UrineNFraction[kAnimalTypes] = {0.0f, 0.5f, 0.5f, 0.5f, 0.786f, 0.7f, 0.0f};
inline constexpr float MilkNContent[kAnimalTypes] = {0.0f, 0.005f, 0.005f, 0.005f, 0.005f, 0.005f, 0.005f};
inline constexpr float MeatNContent[kAnimalTypes] = {0.0f, 0.022f, 0.022f, 0.022f, 0.022f, 0.022f, 0.024f};
inline constexpr float ManurePH[kAnimalTypes] = {7.0f, 7.0f, 7.0f, 7.0f, 8.1f, 7.5f, 7.8f};

// Slots of the model object's Monte Carlo deviations that scale the
// feedlot inputs. Feed rate, crude protein and feed P use the numbers the
// Monte Carlo tables name; the other six take free slots above them.
constexpr int kMcFeedRate = 19;
constexpr int kMcCrudeProtein = 20;
constexpr int kMcFeedPhosphorus = 21;
constexpr int kMcHeads = 48;
constexpr int kMcFloorArea = 49;
constexpr int kMcBeddingAmount = 50;
constexpr int kMcBeddingCNRatio = 51;
constexpr int kMcFanRate = 52;
constexpr int kMcRemovalFrequency = 53;

}  // namespace vesk

/*
 * Tests the daily-to-annual accumulation of modelClass. The every-day AccumulateDayToYear and the
 * Monte Carlo AccumulateDayToYearB both run against one shared table of rows that they must add
 * into a year total and then zero. Each is then tested alone on the crop slots, soil CO2, erosion
 * and transpiration rows, where they differ. A window test calls the Monte Carlo step only on days
 * 100 to 200. AccumulateFacilityTotals is checked against the global facilityState, which a
 * fixture zeroes before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "../manure/facility_state.h"
#include "member_reset.h"
#include "model_class.h"

namespace {

// Builds a model with four layers and two crops, crop 1 of type 1 unless a test overrides it. Each
// test and each variant gets its own model, so no totals carry over.
std::unique_ptr<modelClass> NewModel() {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = 4;
    m->layerClay[1] = 0.2f;
    m->cropCount = 2;
    m->cropType[1] = 1;
    return m;
}

// The rows that both operations add and clear alike.
struct Row {
    const char* name;
    // Pointers to members let one table drive both filling and checking on any modelClass.
    float modelClass::*total;
    float modelClass::*day;
};
// The order of these 21 rows fixes each row's test value v: 1 for yrCH4 up to 21 for
// yrNDeposition, so yrSoilEvap gets 13 and yrPondEvap 14.
const Row kCommonRows[] = {
    {"yrCH4", &modelClass::yrCH4, &modelClass::dayCH4Flux},
    {"yrNO", &modelClass::yrNO, &modelClass::dayNOFlux},
    {"yrN2O", &modelClass::yrN2O, &modelClass::dayN2OFlux},
    {"yrN2", &modelClass::yrN2, &modelClass::dayN2Flux},
    {"yrMineralizedC", &modelClass::yrMineralizedC, &modelClass::dayMineralizedC},
    {"yrMineralizedN", &modelClass::yrMineralizedN, &modelClass::dayGrossMineralization},
    {"yrDONLeached", &modelClass::yrDONLeached, &modelClass::dayDONLeach},
    {"yrIONRunoff", &modelClass::yrIONRunoff, &modelClass::dayIonRunoff},
    {"yrNO3Leached", &modelClass::yrNO3Leached, &modelClass::dayNO3Leach},
    {"yrUreaLeached", &modelClass::yrUreaLeached, &modelClass::dayUreaLeach},
    {"yrDOCLeachedOut", &modelClass::yrDOCLeachedOut, &modelClass::dayDOCLeachOut},
    {"yrWaterLeached", &modelClass::yrWaterLeached, &modelClass::dayWaterLeaching},
    {"yrSoilEvap", &modelClass::yrSoilEvap, &modelClass::daySoilEvaporation},
    {"yrPondEvap", &modelClass::yrPondEvap, &modelClass::dayPondEvaporation},
    {"yrInfiltration", &modelClass::yrInfiltration, &modelClass::dayInfiltration},
    {"yrGroundwaterSupply", &modelClass::yrGroundwaterSupply, &modelClass::dayGroundwaterSupply},
    {"yrCropNPP", &modelClass::yrCropNPP, &modelClass::dayNPP},
    {"yrEcoRespiration", &modelClass::yrEcoRespiration, &modelClass::dayEcoRespiration},
    {"yrNEE", &modelClass::yrNEE, &modelClass::dayNEE},
    {"yrIrrigationN", &modelClass::yrIrrigationN, &modelClass::dayIrrigationN},
    {"yrNDeposition", &modelClass::yrNDeposition, &modelClass::dayNDeposition},
};

// Gives every daily value of the common rows a distinct amount and every
// total a starting amount, so a mixed-up row shows.
void FillCommonRows(modelClass& m) {
    // Total 100v and day v. After one step the total must read 101v; for example, yrN2O goes from
    // 300 to 303.
    float v = 1.0f;
    for (const Row& r : kCommonRows) {
        m.*r.total = 100.0f * v;
        m.*r.day = v;
        v += 1.0f;
    }
}

void ExpectCommonRowsAdded(const modelClass& m, const char* variant) {
    float v = 1.0f;
    for (const Row& r : kCommonRows) {
        // 101v stays an exact small integer in float, so FLOAT_EQ's few-ulp margin is enough.
        EXPECT_FLOAT_EQ(m.*r.total, 101.0f * v) << variant << " " << r.name;
        // The day value must be exactly zero, not merely small.
        EXPECT_EQ(m.*r.day, 0.0f) << variant << " " << r.name;
        v += 1.0f;
    }
}

using Accumulate = void (modelClass::*)();
// Both accumulation steps share one signature, so tests loop over this table and print the
// variant's name with each failure.
struct Variant {
    const char* name;
    Accumulate step;
};
const Variant kVariants[] = {{"every day", &modelClass::AccumulateDayToYear},
                             {"Monte Carlo", &modelClass::AccumulateDayToYearB}};

TEST(AccumulateDayToYear, BothVariantsAddAndClearTheCommonRows) {
    for (const Variant& v : kVariants) {
        auto m = NewModel();
        FillCommonRows(*m);
        // dayNAssimilation is only cleared, never added, so it must read 0 afterwards.
        m->dayNAssimilation = 3.0f;
        m->dayNH3FluxSoil = 0.5f;
        m->dayNH3FluxOther = 0.25f;
        // Both NH3 sources are added and then cleared: 1 + 0.5 + 0.25 = 1.75.
        m->yrNH3 = 1.0f;
        m->dayLeafRespiration = 2.0f;
        m->dayStemRespiration = 3.0f;
        // Both slots lie within cropCount 2. Crop 1 goes from 0 to 4, and crop 2 from its 1 to 1 +
        // 5 = 6.
        m->cropNFromSoil[1] = 4.0f;
        m->cropNFromSoil[2] = 5.0f;
        m->cropYrNFromSoil[2] = 1.0f;
        m->dayPhotosynthesis = 40.0f;
        // Photosynthesis is subtracted: -100 - 40 = -140.
        m->yrPhotosynthesis = -100.0f;
        m->daySnowEvaporation = 0.001f;
        m->dayLeafEvaporation = 0.002f;
        // the common rows gave soil evaporation 13 and pond evaporation 14
        m->yrEvaporation = 0.0f;

        ((*m).*v.step)();

        // Soil and pond evaporation were added to yrEvaporation before they were cleared.
        EXPECT_NEAR(m->yrEvaporation, 0.003f + 13.0f + 14.0f, 1e-5f) << v.name;
        ExpectCommonRowsAdded(*m, v.name);
        EXPECT_EQ(m->dayNAssimilation, 0.0f) << v.name;
        EXPECT_FLOAT_EQ(m->yrNH3, 1.75f) << v.name;
        EXPECT_EQ(m->dayNH3FluxSoil, 0.0f) << v.name;
        EXPECT_EQ(m->dayNH3FluxOther, 0.0f) << v.name;
        // Leaf 2 plus stem 3.
        EXPECT_FLOAT_EQ(m->yrShootRespiration, 5.0f) << v.name;
        EXPECT_EQ(m->dayLeafRespiration, 0.0f) << v.name;
        EXPECT_EQ(m->dayStemRespiration, 0.0f) << v.name;
        EXPECT_FLOAT_EQ(m->cropYrNFromSoil[1], 4.0f) << v.name;
        EXPECT_FLOAT_EQ(m->cropYrNFromSoil[2], 6.0f) << v.name;
        EXPECT_EQ(m->cropNFromSoil[1], 0.0f) << v.name;
        // Photosynthesis counts negative and grows more so.
        EXPECT_FLOAT_EQ(m->yrPhotosynthesis, -140.0f) << v.name;
        EXPECT_EQ(m->dayPhotosynthesis, 0.0f) << v.name;
        // Snow and leaf evaporation are only read.
        EXPECT_FLOAT_EQ(m->daySnowEvaporation, 0.001f) << v.name;
    }
}

// yrDOCLeached must take the drained DOC before the yrDOCLeachedOut row clears it: 10 + 0.5 + 2
// humus = 12.5. In the other order it would read 12.
TEST(AccumulateDayToYear, OrganicCarbonLeachedTakesTheWashedHumusAndTheDrainedDoc) {
    for (const Variant& v : kVariants) {
        auto m = NewModel();
        m->yrDOCLeached = 10.0f;
        m->yrDOCLeachedOut = 1.0f;
        m->dayLeachedSOC = 2.0f;
        m->dayDOCLeachOut = 0.5f;
        ((*m).*v.step)();
        EXPECT_FLOAT_EQ(m->yrDOCLeached, 12.5f) << v.name;
        // The drained DOC is also kept apart: 1 + 0.5.
        EXPECT_FLOAT_EQ(m->yrDOCLeachedOut, 1.5f) << v.name;
        EXPECT_EQ(m->dayLeachedSOC, 0.0f) << v.name;
        EXPECT_EQ(m->dayDOCLeachOut, 0.0f) << v.name;
    }
}

TEST(AccumulateDayToYear, RunoffIsWhatLeftTheField) {
    // The share of a fallow field's runoff that soaks into the deep pool the
    // day's water totals took out already; all that is left ran off.
    for (const Variant& v : kVariants) {
        // Crop types 0 and 3 both run, showing the crop in slot 1 changes neither the deep pool
        // nor the runoff total.
        for (int firstCrop : {0, 3}) {
            auto m = NewModel();
            m->cropType[1] = firstCrop;
            // The pool must keep its 0.5; only dayRunoff moves, into yrRunoff.
            m->deepWaterPool = 0.5f;
            m->yrRunoff = 0.1f;
            m->dayRunoff = 0.02f;
            ((*m).*v.step)();
            EXPECT_FLOAT_EQ(m->deepWaterPool, 0.5f) << v.name << ", crop " << firstCrop;
            EXPECT_NEAR(m->yrRunoff, 0.12f, 1e-7f) << v.name << ", crop " << firstCrop;
            EXPECT_EQ(m->dayRunoff, 0.0f) << v.name << ", crop " << firstCrop;
        }
    }
}

TEST(AccumulateDayToYear, EveryDayVariantFollowsEveryCropAndTheFieldTotals) {
    auto m = NewModel();
    // Values scale with slot number i, so a sum over slots 1 to 5 carries a factor 15 and a
    // skipped slot shows.
    m->cropCount = 5;
    for (int i = 1; i <= 5; ++i) {
        m->cropRootRespiration[i] = 1.0f * i;
        m->cropNFromAirNH3[i] = 0.1f * i;
        m->cropFixedN[i] = 0.01f * i;
        m->cropPotentialN[i] = 2.0f * i;
        m->cropDailyGrowth[i] = 10.0f * i;
        m->cropDayTranspiration[i] = 0.002f * i;  // what growth would use: not what leaves
        m->cropDayWaterUptake[i] = 0.001f * i;
    }
    // Slot 6 lies beyond cropCount and must stay untouched.
    m->cropRootRespiration[6] = 50.0f;     // beyond cropCount
    m->cropYrWaterUptake[2] = 0.1f;
    // Two different soil CO2 sources: this step adds the heterotrophic respiration (12) and only
    // clears daySoilCO2 (11).
    m->dayHeteroRespiration = 12.0f;
    m->daySoilCO2 = 11.0f;
    // Equals the crops' uptake sum, 0.001 × 15. The year total is copied from here, not from
    // cropDayTranspiration.
    m->dayTranspiration = 0.015f;  // the day's uptake
    m->daySOCLoss = 6.0f;
    m->dayIonNH4Loss = 0.5f;
    m->dayIonNO3Loss = 0.25f;
    m->dayLabPLoss = 0.1f;
    m->dayAdsPLoss = 0.2f;
    m->dayOrgPLoss = 0.3f;
    m->dayLitterN = 4.0f;
    m->dayRootExudateC = 7.0f;
    // The year must read 1 + 7 = 8, while the day value is left in place.
    m->yrRootExudationC = 1.0f;

    m->AccumulateDayToYear();

    EXPECT_FLOAT_EQ(m->yrSoilCO2, 12.0f);  // the heterotrophic respiration
    EXPECT_EQ(m->daySoilCO2, 0.0f);
    EXPECT_FLOAT_EQ(m->dayHeteroRespiration, 12.0f);
    // 1 + 2 + 3 + 4 + 5 = 15; NH3 from air 0.1 × 15 = 1.5; fixation 0.01 × 15 = 0.15.
    EXPECT_FLOAT_EQ(m->yrRootRespiration, 15.0f);
    EXPECT_NEAR(m->yrNFromAirNH3, 1.5f, 1e-6f);
    EXPECT_NEAR(m->yrSoilNFixation, 0.15f, 1e-6f);
    EXPECT_FLOAT_EQ(m->cropRootRespiration[6], 50.0f);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(m->cropRootRespiration[i], 0.0f) << i;
        EXPECT_EQ(m->cropNFromAirNH3[i], 0.0f) << i;
        EXPECT_EQ(m->cropFixedN[i], 0.0f) << i;
        EXPECT_FLOAT_EQ(m->cropYrPotentialN[i], 2.0f * i) << i;
        EXPECT_EQ(m->cropPotentialN[i], 0.0f) << i;
        EXPECT_FLOAT_EQ(m->cropYrBiomassC[i], 10.0f * i) << i;
        EXPECT_EQ(m->cropDailyGrowth[i], 0.0f) << i;
    }
    // Transpiration is the water the crops took up, in total and by crop.
    EXPECT_FLOAT_EQ(m->yrTranspiration, 0.015f);
    EXPECT_EQ(m->dayTranspiration, 0.0f);
    // Crop 2 already held 0.1, so it reaches 0.1 + 0.002.
    EXPECT_NEAR(m->cropYrWaterUptake[2], 0.102f, 1e-7f);
    EXPECT_NEAR(m->cropYrWaterUptake[3], 0.003f, 1e-7f);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(m->cropDayTranspiration[i], 0.0f) << i;
    // Erosion and exudation are summed and left for the daily reset.
    EXPECT_FLOAT_EQ(m->yrErosionSOC, 6.0f);
    // N is NH4 0.5 + NO3 0.25. P comes from three pools: 0.1 + 0.2 + 0.3.
    EXPECT_FLOAT_EQ(m->yrErosionN, 0.75f);
    EXPECT_NEAR(m->yrErosionP, 0.6f, 1e-6f);
    EXPECT_FLOAT_EQ(m->daySOCLoss, 6.0f);
    EXPECT_FLOAT_EQ(m->yrLitterN, 4.0f);
    EXPECT_EQ(m->dayLitterN, 0.0f);
    EXPECT_FLOAT_EQ(m->yrRootExudationC, 8.0f);
    EXPECT_FLOAT_EQ(m->dayRootExudateC, 7.0f);
}

TEST(AccumulateDayToYearB, MonteCarloVariantFollowsTheFirstThreeCrops) {
    auto m = NewModel();
    // Same five crops as the every-day test, so the results compare slot for slot.
    m->cropCount = 5;
    for (int i = 1; i <= 5; ++i) {
        m->cropRootRespiration[i] = 1.0f * i;
        m->cropNFromAirNH3[i] = 0.1f * i;
        m->cropFixedN[i] = 0.01f * i;
        m->cropPotentialN[i] = 2.0f * i;
        m->cropDailyGrowth[i] = 10.0f * i;
        m->cropDayTranspiration[i] = 0.002f * i;
        m->cropDayWaterUptake[i] = 0.001f * i;
    }
    m->dayHeteroRespiration = 12.0f;
    m->daySoilCO2 = 11.0f;
    // This differs from the uptake sum (0.015), so the check below shows the year total is copied
    // from dayTranspiration.
    m->dayTranspiration = 0.7f;
    m->daySOCLoss = 6.0f;
    m->dayLitterN = 4.0f;
    m->dayRootExudateC = 7.0f;

    m->AccumulateDayToYearB();

    // The source here is daySoilCO2 (11), not dayHeteroRespiration (12) as in the every-day step.
    EXPECT_FLOAT_EQ(m->yrSoilCO2, 11.0f);  // the day's soil CO2
    EXPECT_EQ(m->daySoilCO2, 0.0f);
    // Only crops 1 to 3 count: 1 + 2 + 3 = 6, 0.1 × 6 = 0.6, 0.01 × 6 = 0.06. Crops 4 and 5 keep
    // their daily values, while crop 3's are cleared.
    EXPECT_FLOAT_EQ(m->yrRootRespiration, 6.0f);
    EXPECT_NEAR(m->yrNFromAirNH3, 0.6f, 1e-6f);
    EXPECT_NEAR(m->yrSoilNFixation, 0.06f, 1e-6f);
    for (int i = 4; i <= 5; ++i) {
        EXPECT_FLOAT_EQ(m->cropRootRespiration[i], 1.0f * i) << i;
        EXPECT_FLOAT_EQ(m->cropNFromAirNH3[i], 0.1f * i) << i;
        EXPECT_FLOAT_EQ(m->cropFixedN[i], 0.01f * i) << i;
    }
    EXPECT_EQ(m->cropRootRespiration[3], 0.0f);
    // Not accumulated in a sample.
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(m->cropYrPotentialN[i], 0.0f) << i;
        EXPECT_FLOAT_EQ(m->cropPotentialN[i], 2.0f * i) << i;
        EXPECT_EQ(m->cropYrBiomassC[i], 0.0f) << i;
    }
    EXPECT_EQ(m->yrErosionSOC, 0.0f);
    EXPECT_EQ(m->yrLitterN, 0.0f);
    EXPECT_FLOAT_EQ(m->dayLitterN, 4.0f);
    EXPECT_EQ(m->yrRootExudationC, 0.0f);
    // Transpiration from the field's day total; every crop's uptake counts.
    EXPECT_FLOAT_EQ(m->yrTranspiration, 0.7f);
    EXPECT_EQ(m->dayTranspiration, 0.0f);
    // Unlike the respiration and N rows, water uptake follows all five crops: 0.003 for crop 3 and
    // 0.005 for crop 5.
    EXPECT_NEAR(m->cropYrWaterUptake[3], 0.003f, 1e-7f);
    EXPECT_NEAR(m->cropYrWaterUptake[5], 0.005f, 1e-7f);
    EXPECT_FLOAT_EQ(m->cropDayTranspiration[5], 0.01f);  // not cleared in a sample
}

// Days 100 to 200 inclusive make 101 days, so each year total is 101 times its daily value. That
// gives 1.01, 10.1, 0.101, 202 and, for soil CO2, 101.
TEST(AccumulateDayToYearB, WindowOfDays100To200CollectsExactlyThoseDays) {
    auto m = NewModel();
    for (int day = 1; day <= vesk::kDaysPerYear; ++day) {
        // Daily values are assigned afresh each day, so a value left uncleared outside the window
        // is overwritten rather than summed later.
        m->ResetDailyFluxes();
        m->dayN2OFlux = 0.01f;
        m->dayNO3Leach = 0.1f;
        m->dayWaterLeaching = 0.001f;
        m->dayMineralizedC = 2.0f;
        m->daySoilCO2 = 1.0f;
        if (day >= 100 && day <= 200) {
            m->AccumulateDayToYearB();
            EXPECT_EQ(m->dayN2OFlux, 0.0f) << day;
        } else {
            // Outside the window the day's values are neither added nor cleared here.
            EXPECT_FLOAT_EQ(m->dayN2OFlux, 0.01f) << day;
        }
    }
    // The tolerances cover float rounding over 101 additions.
    EXPECT_NEAR(m->yrN2O, 1.01f, 1e-4f);
    EXPECT_NEAR(m->yrNO3Leached, 10.1f, 1e-3f);
    EXPECT_NEAR(m->yrWaterLeached, 0.101f, 1e-5f);
    EXPECT_NEAR(m->yrMineralizedC, 202.0f, 1e-3f);
    EXPECT_NEAR(m->yrSoilCO2, 101.0f, 1e-3f);
}

class AccumulateFacilityTotalsTest : public ::testing::Test {
protected:
    // Zeroing the global in both SetUp and TearDown keeps these tests from seeing or leaving
    // facility totals.
    void SetUp() override { vesk::ZeroMember(vesk::facilityState); }
    void TearDown() override { vesk::ZeroMember(vesk::facilityState); }
};

TEST_F(AccumulateFacilityTotalsTest, AddsHouseGasesAndRemovalsEveryDay) {
    vesk::FacilityState& f = vesk::facilityState;
    auto m = NewModel();
    // Per day, floor plus gutter gives CO2 3, CH4 7, NH3 11, N2O 0.3, NO 0.7 and N2 1.1.
    f.floorCO2 = 1.0f, f.gutterCO2 = 2.0f;
    f.floorCH4 = 3.0f, f.gutterCH4 = 4.0f;
    f.floorNH3 = 5.0f, f.gutterNH3 = 6.0f;
    f.floorN2O = 0.1f, f.gutterN2O = 0.2f;
    f.floorNO = 0.3f, f.gutterNO = 0.4f;
    f.floorN2 = 0.5f, f.gutterN2 = 0.6f;
    f.annualHouseCO2 = 10.0f;
    float* removed[] = {&f.removedToCompostC,  &f.removedToCompostN,  &f.removedToCompostP,
                        &f.removedToCompostWater, &f.removedToLagoonC,  &f.removedToLagoonN,
                        &f.removedToLagoonP,   &f.removedToLagoonWater, &f.removedToDigesterC,
                        &f.removedToDigesterN, &f.removedToDigesterP, &f.removedToDigesterWater,
                        &f.removedToFieldC,    &f.removedToFieldN,    &f.removedToFieldP,
                        &f.removedToFieldWater};
    for (int k = 0; k < 16; ++k) *removed[k] = 1.0f + k;
    // Enteric CH4 is set so that a farm total taken too early would show.
    f.annualEntericCH4 = 100.0f;

    // Two ordinary days. The step adds the removals without clearing them, so each annual value
    // receives the same daily amount twice.
    m->AccumulateFacilityTotals(100);
    m->AccumulateFacilityTotals(101);

    // 10 + 2 × 3 = 16; 2 × 7 = 14; 2 × 11 = 22; then 2 × 0.3, 0.7 and 1.1.
    EXPECT_FLOAT_EQ(f.annualHouseCO2, 16.0f);
    EXPECT_FLOAT_EQ(f.annualHouseCH4, 14.0f);
    EXPECT_FLOAT_EQ(f.annualHouseNH3, 22.0f);
    EXPECT_NEAR(f.annualHouseN2O, 0.6f, 1e-6f);
    EXPECT_NEAR(f.annualHouseNO, 1.4f, 1e-6f);
    EXPECT_NEAR(f.annualHouseN2, 2.2f, 1e-6f);
    // Same order as `removed`, so entry k must reach 2 × (1 + k). The lagoon water entry is null
    // and checked on its own with a double comparison.
    const float* annual[] = {&f.annualToCompostC,  &f.annualToCompostN,  &f.annualToCompostP,
                             &f.annualToCompostWater, &f.annualToLagoonC, &f.annualToLagoonN,
                             &f.annualToLagoonP,   nullptr,              &f.annualToDigesterC,
                             &f.annualToDigesterN, &f.annualToDigesterP, &f.annualToDigesterWater,
                             &f.annualToFieldC,    &f.annualToFieldN,    &f.annualToFieldP,
                             &f.annualToFieldWater};
    for (int k = 0; k < 16; ++k) {
        if (annual[k] != nullptr) {
            EXPECT_FLOAT_EQ(*annual[k], 2.0f * (1.0f + k)) << k;
        }
    }
    // Entry 7: 2 × 8 = 16.
    EXPECT_DOUBLE_EQ(f.annualToLagoonWater, 16.0);
    // The farm's totals wait for day 365.
    EXPECT_EQ(f.farmCH4, 0.0f);
    EXPECT_EQ(f.farmN2O, 0.0f);
    EXPECT_EQ(f.farmNH3, 0.0f);
}

TEST_F(AccumulateFacilityTotalsTest, Day365ClosesTheFarmsGasTotals) {
    vesk::FacilityState& f = vesk::facilityState;
    auto m = NewModel();
    f.annualEntericCH4 = 100.0f;
    f.annualEntericN2O = 2.0f;
    f.annualEntericNH3 = 30.0f;
    f.annualHouseCH4 = 40.0f;
    f.annualHouseN2O = 1.0f;
    f.annualHouseNH3 = 60.0f;
    f.floorCH4 = 1.0f;  // today's house gas is added first
    f.gutterNH3 = 2.0f;
    f.farmCH4 = 5.0f;   // an earlier feedlot's share stays

    // The house totals take today's gases first, and the farm sums then read them only because the
    // day equals kDaysPerYear.
    m->AccumulateFacilityTotals(vesk::kDaysPerYear);

    // CH4 5 + 100 + (40 + 1) = 146; N2O 2 + 1 = 3; NH3 30 + (60 + 2) = 92.
    EXPECT_FLOAT_EQ(f.farmCH4, 5.0f + 100.0f + 41.0f);
    EXPECT_FLOAT_EQ(f.farmN2O, 3.0f);
    EXPECT_FLOAT_EQ(f.farmNH3, 92.0f);
}

}  // namespace

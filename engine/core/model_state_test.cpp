/*
 * Checks the engine's state resets on fresh modelClass objects: the byte-zeroing helper, the
 * depth-to-layer lookup, the values a new object starts with, what each mode of InitModelState
 * clears and keeps, the farm-total reset of the shared facility state, and the daily and per-step
 * clears. facilityState is one namespace-level object that every model's resets act on, so each
 * test that writes into it assigns a default FacilityState before it ends, keeping its values out
 * of later tests. Where several modes run on one model they run as 0, 1, 2, the livestock,
 * manure-chain and field years in that order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "../manure/facility_state.h"
#include "member_reset.h"
#include "model_class.h"

namespace {

using vesk::facilityState;

// Each test gets a model of its own, so no member value carries from one test to the next through
// the model.
std::unique_ptr<modelClass> NewModel() { return std::make_unique<modelClass>(); }

// Every length on both sides of the 32-byte stores, at every alignment:
// exactly the bytes asked for become zero.
TEST(ZeroBytes, ClearsExactlyTheRunAskedFor) {
    // The offset moves the start of the run across eight byte alignments; the largest run ends at
    // byte 7 + 100 = 107, inside the 128-byte buffer, so bytes after every run are still checked.
    for (std::size_t offset = 0; offset < 8; ++offset) {
        for (std::size_t size = 0; size <= 100; ++size) {
            unsigned char bytes[128];
            // A non-zero marker in every byte makes any zero written outside the run show up as a
            // mismatch.
            std::memset(bytes, 0xab, sizeof bytes);
            vesk::ZeroBytes(bytes + offset, size);
            for (std::size_t i = 0; i < sizeof bytes; ++i) {
                // The run is the half-open range from offset to offset + size: offset 3 with size
                // 2 clears bytes 3 and 4 only, and size 0 clears nothing.
                const bool inside = i >= offset && i < offset + size;
                // ASSERT stops at the first wrong byte, and the message names the offset, size and
                // byte so the failing case can be rerun alone.
                ASSERT_EQ(bytes[i], inside ? 0 : 0xab) << "offset " << offset << " size " << size << " byte " << i;
            }
        }
    }
}

// The function adds thicknesses from slot 1 and returns one less than the step at which the
// running sum first reaches the depth, so the result counts the layers lying wholly above that
// depth.
TEST(LayerIndexAtDepth, FindsLayerAboveTheOneReachingTheDepth) {
    struct Case {
        float thickness;
        int count;
        float depth;
        int expected;
    };
    // An equal sum counts as reached: with 0.1 m layers a depth of 0.1 m stops at step 1 and
    // returns 0, and 0.2 m stops at step 2 and returns 1.
    const Case cases[] = {
        {0.02f, 10, 0.05f, 2},  // bottoms 0.02, 0.04, 0.06: layer 3 reaches 5 cm
        {0.02f, 10, 0.01f, 0},  // the first layer alone reaches it
        {0.02f, 2, 0.09f, 4},   // below the profile the bottom layer repeats: 0.10 at step 5
        {0.1f, 10, 0.05f, 0},
        {0.1f, 10, 0.1f, 0},
        {0.1f, 10, 0.2f, 1},
        {0.1f, 10, 0.5f, 4},
    };
    for (const Case& c : cases) {
        // Slots past count stay zero, so a read beyond count would add nothing; the third case can
        // only reach 0.09 m because the function keeps reusing slot count.
        float values[vesk::kLayerSlots] = {};
        for (int i = 1; i <= c.count; ++i) values[i] = c.thickness;
        EXPECT_EQ(LayerIndexAtDepth(c.depth, values, c.count), c.expected)
            << c.thickness << " m x " << c.count << " to " << c.depth;
    }
}

// The search gives up after 1000 steps: 1000 × 0.0001 m is 0.1 m, which never reaches 5 m, so
// count (here 1) comes back.
TEST(LayerIndexAtDepth, ReturnsCountWhenTheDepthIsNeverReached) {
    float values[vesk::kLayerSlots] = {};
    values[1] = 0.0001f;
    EXPECT_EQ(LayerIndexAtDepth(5.0f, values, 1), 1);
}

// Construction sets no defaults: the "None" crop names and the other start values appear only once
// InitModelState has run.
TEST(ModelObject, StartsAtZeroWithAnEmptyWaterTableName) {
    auto m = NewModel();
    EXPECT_EQ(m->year, 0);
    EXPECT_EQ(m->layerCount, 0);
    EXPECT_EQ(m->layerWater[50], 0.0);
    EXPECT_EQ(m->cropName[3][0], '\0');
    EXPECT_TRUE(m->waterTableFileName.empty());
}

// Mode 2 writes the defaults into every crop slot, slot 0 included, and a fresh model's totalYears
// of 0 is raised to 1.
TEST(InitModelState, SetsTheDefaultsOfEveryCropSlot) {
    auto m = NewModel();
    m->InitModelState(2);
    for (int i = 0; i < vesk::kCropSlots; ++i) {
        EXPECT_STREQ(m->cropName[i], "None") << i;
        EXPECT_FLOAT_EQ(m->cropRootCN[i], 0.0001f);
        EXPECT_FLOAT_EQ(m->cropBaseRootCN[i], 0.0001f);
        EXPECT_FLOAT_EQ(m->cropLeafCN[i], 0.0001f);
        EXPECT_FLOAT_EQ(m->cropStemCN[i], 0.0001f);
        EXPECT_FLOAT_EQ(m->cropNStress[i], 1.0f);
        EXPECT_FLOAT_EQ(m->cropWaterStress[i], 1.0f);
        EXPECT_EQ(m->grazingExcretaMode[i], 1);
    }
    for (int i = 0; i < vesk::kSurfaceTempSlots; ++i) EXPECT_FLOAT_EQ(m->recentSurfaceTemp[i], 20.0f);
    EXPECT_EQ(m->totalYears, 1);
    EXPECT_FLOAT_EQ(m->decompositionFactor, 0.2f);
    EXPECT_EQ(m->fertilizerLayerCount, 1);
    EXPECT_EQ(m->waterTableFlag, -1);
    EXPECT_FLOAT_EQ(m->floodLeakFactor, 0.001f);
    EXPECT_FLOAT_EQ(m->waterTableFactor, 1.0f);
    EXPECT_EQ(m->perennialAge, 1);
    EXPECT_FLOAT_EQ(m->livestockFileValue, 0.3f);
    EXPECT_FLOAT_EQ(m->weatherDamageCap, 1.0f);
}

// Site, run options, climate file name, Monte Carlo deviations at both ends of their table, and
// the manure the chain year delivered are all set before the reset and must outlive it.
TEST(InitModelState, KeepsWhatTheFieldYearSetBeforeIt) {
    auto m = NewModel();
    m->year = 3;
    m->totalYears = 4;
    m->unitSystem = 1;
    m->runType = 105;
    m->currentCrop = 1;
    std::strcpy(m->siteName, "Seattle");
    m->latitude = 47.6f;
    std::strcpy(m->dailyClimateFileName[0], "wx2014");
    m->co2Factor = 1.05f;
    m->mcDeviation[1] = 0.5f;
    m->mcDeviation[55] = -0.2f;
    m->mcAccumEndDay = 300;
    m->fieldManureLagoonN = 12.5f;
    m->fieldManureDigesterWater = 1e6;

    // All three modes run in turn on the same model, so the values are checked after each reset
    // and after the whole sequence.
    for (int mode : {0, 1, 2}) {
        m->InitModelState(mode);
        EXPECT_EQ(m->year, 3);
        EXPECT_EQ(m->totalYears, 4);
        EXPECT_EQ(m->unitSystem, 1);
        EXPECT_EQ(m->runType, 105);
        EXPECT_EQ(m->currentCrop, 1);
        EXPECT_STREQ(m->siteName, "Seattle");
        EXPECT_FLOAT_EQ(m->latitude, 47.6f);
        EXPECT_STREQ(m->dailyClimateFileName[0], "wx2014");
        EXPECT_FLOAT_EQ(m->co2Factor, 1.05f);
        EXPECT_FLOAT_EQ(m->mcDeviation[1], 0.5f);
        EXPECT_FLOAT_EQ(m->mcDeviation[55], -0.2f);
        EXPECT_EQ(m->mcAccumEndDay, 300);
        EXPECT_FLOAT_EQ(m->fieldManureLagoonN, 12.5f);
        EXPECT_DOUBLE_EQ(m->fieldManureDigesterWater, 1e6);
    }
}

// Values at slot 0 and at the last slot of the layer, crop and day tables show that mode 2 clears
// whole tables, not just slots 1 to layerCount; layerCount itself goes back to 0 and
// decompositionFactor back to its default.
TEST(InitModelState, ClearsTheYearsStateInEverySlot) {
    auto m = NewModel();
    m->layerCount = 20;
    m->layerNO3[0] = 1.0f;
    m->layerNO3[109] = 2.0f;  // a facility compartment slot
    m->layerWater[28] = 0.3;
    m->layerAnaerobicFraction[109] = 0.5f;
    m->cropType[7] = 1;
    m->cropGrainCN[7] = 40.0f;
    std::strcpy(m->cropName[7], "Corn");
    m->seriesN2O[0] = 1.0f;
    m->seriesN2O[365] = 1.0f;
    m->dayCH4Flux = 3.0f;
    m->dayTMean = 14.0f;
    m->julianDay = 200;
    m->depthNO3[5] = 1.0f;
    m->decompositionFactor = 0.9f;

    m->InitModelState(2);
    EXPECT_EQ(m->layerCount, 0);
    EXPECT_EQ(m->layerNO3[0], 0.0f);
    EXPECT_EQ(m->layerNO3[109], 0.0f);
    EXPECT_EQ(m->layerWater[28], 0.0);
    EXPECT_EQ(m->layerAnaerobicFraction[109], 0.0f);
    EXPECT_EQ(m->cropType[7], 0);
    EXPECT_EQ(m->cropGrainCN[7], 0.0f);
    EXPECT_STREQ(m->cropName[7], "None");
    EXPECT_EQ(m->seriesN2O[0], 0.0f);
    EXPECT_EQ(m->seriesN2O[365], 0.0f);
    EXPECT_EQ(m->dayCH4Flux, 0.0f);
    EXPECT_EQ(m->dayTMean, 0.0f);
    EXPECT_EQ(m->julianDay, 0);
    EXPECT_EQ(m->depthNO3[5], 0.0f);
    EXPECT_FLOAT_EQ(m->decompositionFactor, 0.2f);
}

// Mode 0 clears the housing totals, mode 1 the treatment totals, mode 2 neither; the farm totals
// and the feedlot's head counts survive every mode, while floorVisitCount and lagoonCrustC come
// back zero in all three.
TEST(InitModelState, ClearsTheFacilityGroupOfItsMode) {
    struct Case {
        int mode;
        bool housingCleared;
        bool treatmentCleared;
    };
    const Case cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
    for (const Case& c : cases) {
        // Each case starts from a default state, so its expectations do not rest on what the
        // previous case left.
        facilityState = vesk::FacilityState{};
        facilityState.annualHouseCO2 = 5.0f;
        facilityState.annualToLagoonWater = 7.0;
        facilityState.annualEntericCH4 = 2.0f;
        facilityState.farmCH4 = 9.0f;
        facilityState.annualLagoonCH4 = 3.0f;
        facilityState.annualDigesterToFieldN = 4.0f;
        facilityState.annualRunoffP[9] = 1.0f;
        facilityState.annualCompostLeachNO3 = 1.0f;
        facilityState.floorVisitCount = 12;
        facilityState.lagoonCrustC = 2.0f;
        facilityState.heads[1] = 100.0f;  // the feedlot description is no total

        auto m = NewModel();
        m->InitModelState(c.mode);
        // The trace labels any failure below with the mode being tested.
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(facilityState.annualHouseCO2 == 0.0f, c.housingCleared);
        EXPECT_EQ(facilityState.annualToLagoonWater == 0.0, c.housingCleared);
        EXPECT_EQ(facilityState.annualEntericCH4 == 0.0f, c.housingCleared);
        EXPECT_EQ(facilityState.annualLagoonCH4 == 0.0f, c.treatmentCleared);
        EXPECT_EQ(facilityState.annualDigesterToFieldN == 0.0f, c.treatmentCleared);
        // Farm-year totals sum over feedlots: no reset of any mode clears them.
        EXPECT_EQ(facilityState.farmCH4, 9.0f);
        EXPECT_EQ(facilityState.annualRunoffP[9], 1.0f);
        EXPECT_EQ(facilityState.annualCompostLeachNO3, 1.0f);
        EXPECT_EQ(facilityState.floorVisitCount, 0);
        EXPECT_EQ(facilityState.lagoonCrustC, 0.0f);
        EXPECT_EQ(facilityState.heads[1], 100.0f);
    }
    facilityState = vesk::FacilityState{};
}

// ResetFarmYear clears the farm totals and the annual runoff tables but leaves the housing total
// annualEntericCH4 as it was.
TEST(FacilityState, TheLivestockYearClearsTheFarmTotalsOnce) {
    facilityState = vesk::FacilityState{};
    facilityState.farmCH4 = 4.0f;
    facilityState.annualRunoffC[1] = 2.0f;
    facilityState.annualEntericCH4 = 1.0f;
    facilityState.ResetFarmYear();
    EXPECT_EQ(facilityState.farmCH4, 0.0f);
    EXPECT_EQ(facilityState.annualRunoffC[1], 0.0f);
    EXPECT_EQ(facilityState.annualEntericCH4, 1.0f);
    facilityState = vesk::FacilityState{};
}

// The values written between resets stand for totals the livestock and chain years produced; the
// field's mode-2 reset that follows must leave all of them for the year's end.
TEST(InitModelState, TheFieldsResetKeepsEveryTotalTheYearEndReads) {
    // The livestock year (mode 0) and the chain year (mode 1) build the
    // farm's totals; the field's own reset (mode 2) comes after them.
    facilityState = vesk::FacilityState{};
    auto m = NewModel();
    m->InitModelState(0);
    facilityState.farmN2O = 1.0f;
    m->InitModelState(1);
    facilityState.annualRunoffInorganicN[5] = 2.0f;
    facilityState.annualLagoonToFieldN = 3.0f;
    m->InitModelState(2);
    EXPECT_EQ(facilityState.farmN2O, 1.0f);
    EXPECT_EQ(facilityState.annualRunoffInorganicN[5], 2.0f);
    EXPECT_EQ(facilityState.annualLagoonToFieldN, 3.0f);
    facilityState = vesk::FacilityState{};
}

// With layerCount 10 the compartments are slots 11 to 18: slot 10, the last soil layer, and slot
// 19, past the compartments, keep their values while 11 and 18 are emptied.
TEST(InitModelState, TheFacilityYearsEmptyTheirCompartmentsAndKeepTheSoil) {
    for (int mode : {0, 1}) {
        auto m = NewModel();
        m->layerCount = 10;
        m->layerDepth[1] = 0.02f;
        m->layerPorosity[1] = 0.45f;
        m->layerNO3[10] = 5.0f;
        m->layerWater[11] = 3.0;  // compartment 1
        m->layerNO3[18] = 2.0f;   // compartment 8
        m->layerNO3[19] = 7.0f;   // past the compartments
        m->InitModelState(mode);
        SCOPED_TRACE(mode);
        EXPECT_EQ(m->layerCount, 10);
        EXPECT_EQ(m->layerDepth[1], 0.02f);
        EXPECT_EQ(m->layerPorosity[1], 0.45f);
        EXPECT_EQ(m->layerNO3[10], 5.0f);
        EXPECT_EQ(m->layerWater[11], 0.0);
        EXPECT_EQ(m->layerNO3[18], 0.0f);
        EXPECT_EQ(m->layerNO3[19], 7.0f);
    }
    facilityState = vesk::FacilityState{};
}

// InitModelState runs first for its defaults; layerCount is set after it because the daily clear
// of layer tables reaches only from slot 0 up to layerCount, which is why layerEh[10] clears and
// layerEh[11], the first compartment, keeps 400.
TEST(ResetDailyFluxes, ClearsTheDaysValuesAndKeepsPoolsTotalsAndClimate) {
    auto m = NewModel();
    m->InitModelState(2);
    m->layerCount = 10;
    m->cropCount = 1;
    for (int i = 0; i < vesk::kCropSlots; ++i) {
        m->cropNDemand[i] = 1.0f;
        m->cropDayGrainGrowth[i] = 1.0f;
        m->cropRootRespiration[i] = 1.0f;
    }
    m->depthSoilCO2[5] = 1.0f;
    m->dayN2OFlux = 0.1f;
    m->dayTranspiration = 0.002f;
    m->rainHours = 6;
    m->soilHumusC = 1000.0f;
    m->wetCountdown = 3;
    m->layerEh[0] = 400.0f;
    m->layerEh[10] = 400.0f;
    m->layerEh[11] = 400.0f;  // facility compartment 1
    m->layerAnNO3[5] = 1.0f;
    // Not the day's values:
    m->layerNO3[5] = 30.0f;
    m->seriesN2O[10] = 0.5f;
    m->dayTMean = 12.0f;
    m->dayRain = 0.01f;
    facilityState.floorCH4 = 1.0f;
    facilityState.runoffC[8] = 1.0f;
    facilityState.compostRunoffWater = 1.0f;
    // Every house slot is filled so the checks below show that the daily reset clears slots 1 to 3
    // only.
    for (int h = 0; h < vesk::kHouseSlots; ++h) facilityState.urineN[h] = 1.0f;
    facilityState.annualHouseCH4 = 6.0f;

    EXPECT_EQ(m->ResetDailyFluxes(), 0.0f);

    for (int i = 0; i < vesk::kCropSlots; ++i) {
        EXPECT_EQ(m->cropNDemand[i], 0.0f) << i;
        EXPECT_EQ(m->cropDayGrainGrowth[i], 0.0f) << i;
        EXPECT_EQ(m->cropRootRespiration[i], 0.0f) << i;
    }
    EXPECT_EQ(m->depthSoilCO2[5], 0.0f);
    EXPECT_EQ(m->dayN2OFlux, 0.0f);
    EXPECT_EQ(m->dayTranspiration, 0.0f);
    EXPECT_EQ(m->rainHours, 0);
    EXPECT_EQ(m->soilHumusC, 0.0f);
    EXPECT_EQ(m->wetCountdown, 0);
    EXPECT_EQ(m->layerEh[0], 0.0f);
    EXPECT_EQ(m->layerEh[10], 0.0f);
    EXPECT_EQ(m->layerEh[11], 400.0f);
    EXPECT_EQ(m->layerAnNO3[5], 0.0f);

    EXPECT_EQ(m->layerNO3[5], 30.0f);
    EXPECT_EQ(m->seriesN2O[10], 0.5f);
    EXPECT_EQ(m->dayTMean, 12.0f);
    EXPECT_EQ(m->dayRain, 0.01f);

    EXPECT_EQ(facilityState.floorCH4, 0.0f);
    EXPECT_EQ(facilityState.runoffC[8], 0.0f);
    EXPECT_EQ(facilityState.compostRunoffWater, 0.0f);
    EXPECT_EQ(facilityState.urineN[0], 1.0f);
    for (int h = 1; h <= 3; ++h) EXPECT_EQ(facilityState.urineN[h], 0.0f);
    EXPECT_EQ(facilityState.urineN[4], 1.0f);
    EXPECT_EQ(facilityState.annualHouseCH4, 6.0f);
    facilityState = vesk::FacilityState{};
}

// Slot 0 and slot 4, the first past layerCount 3, keep 1.0, showing only soil layers 1 to
// layerCount are cleared.
TEST(ClearLayerWaterStepArray, ClearsTheSoilLayersOnly) {
    auto m = NewModel();
    m->layerCount = 3;
    for (float& v : m->layerWaterStepArray) v = 1.0f;
    m->ClearLayerWaterStepArray();
    EXPECT_EQ(m->layerWaterStepArray[0], 1.0f);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(m->layerWaterStepArray[i], 0.0f);
    EXPECT_EQ(m->layerWaterStepArray[4], 1.0f);
}

}  // namespace

/*
 * Tests for planting, degree-day development, leaf area, crop damage and frost damage, each on a
 * modelClass built fresh by NewField. Each test sets the slot fields and the day's weather
 * directly, calls one or two of CheckPlanting, CropPhenology, ApplyCropDamage and
 * ApplyFrostDamage, and checks the fields they write. Tests that call CropPhenology without
 * planting first use SetDevelopingCrop to put the slot past its emergence delay, so the degree-day
 * path runs instead of the early zeroing return.
 */
#include <gtest/gtest.h>

#include <memory>

#include "crop_phenology.h"
#include "model_class.h"

namespace {

// Only slot 1 is counted; damage tests that need more slots raise cropCount themselves, since
// ApplyCropDamage scales only slots 1 to cropCount.
std::unique_ptr<modelClass> NewField() {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->cropCount = 1;
    return m;
}

// A crop slot that has been planted and is past its emergence delay.
void SetDevelopingCrop(modelClass& m, int i, int type) {
    // Day 20 is past the 10-day delay of slots 1 to 6, and a maturity of 2000 degree days makes
    // the expected growth index simply TDD / 2000 in the tests below.
    m.cropType[i] = type;
    m.cropDayCount[i] = 20;
    m.cropGrowing[i] = 1;
    m.cropMaturityTDD[i] = 2000.0f;
    m.cropLAIFactor[i] = 1.0f;
}

// CheckPlanting returns at once unless julianDay equals the planting date exactly, so the day
// before leaves the day count, the growing flag and the leaf carbon untouched.
TEST(CropPlanting, WaitsForThePlantingDay) {
    auto m = NewField();
    m->cropType[1] = 1;
    m->cropPlantingDate[1] = 120;
    m->cropLeafC[1] = 50.0f;
    m->julianDay = 119;
    m->CheckPlanting(0, 1);
    EXPECT_EQ(m->cropDayCount[1], 0);
    EXPECT_EQ(m->cropGrowing[1], 0);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 50.0f);
}

TEST(CropPlanting, APlantingDayBeyondTheYearNeverComes) {
    auto m = NewField();
    m->cropType[1] = 1;
    m->cropPlantingDate[1] = 400;
    // Every day of the year is tried; because the match is by equality, a planting date that no
    // julianDay reaches never starts the crop.
    for (int d = 1; d <= vesk::kDaysPerYear; ++d) {
        m->julianDay = d;
        m->CheckPlanting(0, 1);
    }
    EXPECT_EQ(m->cropDayCount[1], 0);
    EXPECT_EQ(m->cropGrowing[1], 0);
}

TEST(CropPlanting, StartsTheCropWithoutBiomassAndInitialisesItsSeason) {
    auto m = NewField();
    m->julianDay = 120;
    m->cropType[1] = 1;
    m->cropPlantingDate[1] = 120;
    m->cropDroughtKill[1] = 1;
    m->cropMaturityTDD[1] = 1800.0f;
    m->cropWaterRequirement[1] = 200.0f;
    m->cropSeasonNDemand[1] = 150.0f;
    m->cropPlantCN[1] = 40.0f;
    m->cropGrainFraction[1] = 0.4f;
    m->cropMaxGrainC[1] = 4000.0f;
    m->cropGrainC[1] = 1.0f, m->cropLeafC[1] = 2.0f, m->cropStemC[1] = 3.0f, m->cropRootC[1] = 4.0f;

    // Planting zeroes the four carbon pools after the crop initialisation, so the nonzero pools
    // set above must all read 0.
    m->CheckPlanting(0, 1);

    EXPECT_EQ(m->cropDayCount[1], 1);
    EXPECT_EQ(m->cropGrowing[1], 1);
    EXPECT_EQ(m->cropDroughtKill[1], 0);
    EXPECT_FLOAT_EQ(m->cropGrainC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropStemC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 0.0f);
    // The crop's season as the crop initialisation sets it.
    EXPECT_FLOAT_EQ(m->cropTDemand[1], 1800.0f);
    // With these inputs the expected season water is 200 × 150 × 40 / 0.4 / 1000 / 10000 = 0.3 m.
    EXPECT_NEAR(m->cropSeasonWater[1], 200.0f * 150.0f * 40.0f / 0.4f / 1000.0f / 10000.0f, 1e-6f);
    // The expected maximum plant C equals the maximum grain C over the grain fraction, 4000 / 0.4
    // = 10000.
    EXPECT_FLOAT_EQ(m->cropMaxPlantC[1], 10000.0f);
}

TEST(CropPlanting, SetsTheFieldsFloodingFlagsByCropType) {
    struct Case {
        int type;
        int floodOn, paddyRice, crop46Planted, deepWaterRice, ch4Variant;
    };
    // ch4Variant starts at 1: only paddy rice sets it back to 0.
    const Case cases[] = {
        {20, 1, 1, 0, 0, 0}, {64, 1, 1, 0, 0, 0}, {65, 1, 1, 0, 0, 0},
        {46, 1, 0, 1, 0, 1}, {30, 1, 0, 0, 1, 1}, {1, 0, 0, 0, 0, 1},
    };
    // Every flag is set to 1 first, so a case passes only if CheckPlanting clears the flags its
    // type does not set; type 1 must leave all four flooding flags at 0.
    for (const Case& c : cases) {
        auto m = NewField();
        m->julianDay = 150;
        m->cropType[1] = c.type;
        m->cropPlantingDate[1] = 150;
        // Flags left by an earlier planting of another kind.
        m->floodOn = 1, m->paddyRice = 1, m->crop46Planted = 1, m->deepWaterRice = 1;
        m->ch4Variant = 1;
        m->CheckPlanting(0, 1);
        EXPECT_EQ(m->floodOn, c.floodOn) << c.type;
        EXPECT_EQ(m->paddyRice, c.paddyRice) << c.type;
        EXPECT_EQ(m->crop46Planted, c.crop46Planted) << c.type;
        EXPECT_EQ(m->deepWaterRice, c.deepWaterRice) << c.type;
        EXPECT_EQ(m->ch4Variant, c.ch4Variant) << c.type;
    }
}

TEST(CropPhenology, CountsTheWholeDayTemperatureFromTheBaseTemperatureOn) {
    struct Case {
        int type;
        int landUse;
        float tMean, tMin;
        float degree;
    };
    const Case cases[] = {
        {2, 1, 5.9f, 0.0f, 0.0f},    // winter wheat below its 6.0 C base
        {2, 1, 6.0f, 0.0f, 6.0f},    // at the base: the whole temperature, not the excess
        {2, 1, 12.0f, 0.0f, 12.0f},
        {1, 1, 5.9f, 0.0f, 5.9f},    // other crops count from 0 C
        {1, 1, -3.0f, -8.0f, 0.0f},
        {1, 4, 15.0f, 4.0f, 4.0f},   // dry grassland counts the minimum temperature
        {1, 4, 15.0f, -1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewField();
        SetDevelopingCrop(*m, 1, c.type);
        m->landUse = c.landUse;
        // Starting at 500 of 2000 keeps the crop immature, so every case adds its day degree and
        // the index is (500 + degree) / 2000, e.g. 512 / 2000 = 0.256 for wheat at 12 C.
        m->cropTDD[1] = 500.0f;
        m->dayTMean = c.tMean;
        m->dayTMin = c.tMin;
        m->CropPhenology(1);
        EXPECT_FLOAT_EQ(m->cropDayDegree[1], c.degree) << c.type << " at " << c.tMean;
        EXPECT_FLOAT_EQ(m->cropTDD[1], 500.0f + c.degree) << c.type << " at " << c.tMean;
        EXPECT_FLOAT_EQ(m->cropGrowthIndex[1], (500.0f + c.degree) / 2000.0f);
        EXPECT_FLOAT_EQ(m->lastGrowthIndex, m->cropGrowthIndex[1]);
    }
}

TEST(CropPhenology, StopsAddingDegreeDaysOnceMature) {
    auto m = NewField();
    SetDevelopingCrop(*m, 1, 1);
    m->dayTMean = 20.0f;
    m->cropTDD[1] = 1990.0f;
    m->CropPhenology(1);
    EXPECT_FLOAT_EQ(m->cropTDD[1], 2010.0f);  // the last day may overshoot
    EXPECT_FLOAT_EQ(m->cropGrowthIndex[1], 1.0f);
    // TDD is now 2010, no longer below 2000, so nothing is added; the day degree is still recorded
    // as 20 and the index stays clamped at 1.
    m->CropPhenology(1);
    EXPECT_FLOAT_EQ(m->cropTDD[1], 2010.0f);
    EXPECT_FLOAT_EQ(m->cropDayDegree[1], 20.0f);
    EXPECT_FLOAT_EQ(m->cropGrowthIndex[1], 1.0f);
}

TEST(CropPhenology, GrasslandLosesDevelopmentOnColdDays) {
    auto m = NewField();
    SetDevelopingCrop(*m, 1, 11);
    m->cropIsGrass[1] = 1;
    m->cropTDD[1] = 1000.0f;  // would give 0.5
    m->cropGrowthIndex[1] = 0.25f;
    // 5.0 C is at the dormancy threshold, which counts as cold, so each call takes 0.1 from the
    // stored index (0.25, 0.15, 0.05, then clamped to 0) instead of recomputing it from TDD.
    m->dayTMean = 5.0f;
    m->CropPhenology(1);
    EXPECT_NEAR(m->cropGrowthIndex[1], 0.15f, 1e-6f);
    m->CropPhenology(1);
    EXPECT_NEAR(m->cropGrowthIndex[1], 0.05f, 1e-6f);
    m->CropPhenology(1);
    EXPECT_FLOAT_EQ(m->cropGrowthIndex[1], 0.0f);  // not below 0
    EXPECT_FLOAT_EQ(m->cropTDD[1], 1015.0f);       // the degree days still count

    // At 5.1 C the day is no longer cold, so the index is recomputed from degree days: 1015 + 5.1
    // = 1020.1, over 2000.
    m->dayTMean = 5.1f;
    m->CropPhenology(1);
    EXPECT_FLOAT_EQ(m->cropGrowthIndex[1], 1020.1f / 2000.0f);
}

TEST(CropPhenology, TransplantedRiceStartsAsANurserySeedling) {
    auto m = NewField();
    m->julianDay = 140;
    m->cropType[1] = 20;
    m->cropTransplant[1] = 1;
    m->cropPlantingDate[1] = 140;
    m->cropMaturityTDD[1] = 2000.0f;
    m->cropLAIFactor[1] = 1.0f;
    m->dayTMean = 25.0f;
    // The seedling is loaded only while TDD is 0, so this test relies on TDD still being 0 after
    // planting; day 30 is past the delay, so the 25 C day is added to the seedling's 100.
    m->CheckPlanting(0, 1);
    m->CropPhenology(1);
    EXPECT_EQ(m->cropDayCount[1], 30);  // the next day is its day 31
    EXPECT_FLOAT_EQ(m->cropTDD[1], 125.0f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 30.0f);
    EXPECT_FLOAT_EQ(m->cropStemC[1], 30.0f);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 20.0f);
    EXPECT_FLOAT_EQ(m->cropN[1], 40.0f);
    EXPECT_FLOAT_EQ(m->cropGrowthIndex[1], 125.0f / 2000.0f);
    // Leaf area counts leaf, stem and grain but not the 20 of root: (30 + 30) / 1500 = 0.04.
    EXPECT_FLOAT_EQ(m->cropLAI[1], 60.0f / 1500.0f);

    // Only once: with degree days the seedling is not set again.
    m->cropDayCount[1] = 31;
    // CropPhenology never advances cropDayCount, so the test sets day 31 itself; TDD is 125 now,
    // so only the day's 25 is added.
    m->CropPhenology(1);
    EXPECT_EQ(m->cropDayCount[1], 31);
    EXPECT_FLOAT_EQ(m->cropTDD[1], 150.0f);
}

TEST(CropPhenology, DirectSeededRiceIsNotTransplanted) {
    auto m = NewField();
    SetDevelopingCrop(*m, 1, 20);
    // Day 1 is within the 10-day delay, so the early return leaves TDD and leaf carbon at 0; no
    // transplant flag is set, so no seedling is loaded.
    m->cropDayCount[1] = 1;
    m->dayTMean = 25.0f;
    m->CropPhenology(1);
    EXPECT_EQ(m->cropDayCount[1], 1);
    EXPECT_FLOAT_EQ(m->cropTDD[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 0.0f);
}

TEST(CropPhenology, WaitsForTheSlotsEmergenceDelay) {
    EXPECT_EQ(vesk::EmergenceDelay(1), 10);
    EXPECT_EQ(vesk::EmergenceDelay(6), 10);
    EXPECT_EQ(vesk::EmergenceDelay(7), 0);
    struct Case {
        int slot;
        int dayCount;
        bool develops;
    };
    // A slot develops only when its day count exceeds its delay: day 10 in slot 1 or 6 equals it,
    // day 11 exceeds it, and slot 7 has no delay.
    const Case cases[] = {{1, 10, false}, {1, 11, true}, {6, 10, false}, {7, 1, true}};
    for (const Case& c : cases) {
        auto m = NewField();
        m->cropCount = 7;
        SetDevelopingCrop(*m, c.slot, 1);
        m->cropDayCount[c.slot] = c.dayCount;
        m->cropTDD[c.slot] = 100.0f;
        m->cropGrowthIndex[c.slot] = 0.3f;
        m->cropLAI[c.slot] = 2.0f;
        m->cropLeafC[c.slot] = 300.0f;
        m->dayTMean = 10.0f;
        m->CropPhenology(c.slot);
        // A developing day gives leaf area 300 / 1500 = 0.2; a waiting day zeroes leaf area, day
        // degree and index but keeps TDD at 100.
        if (c.develops) {
            EXPECT_FLOAT_EQ(m->cropTDD[c.slot], 110.0f) << c.slot << " " << c.dayCount;
            EXPECT_FLOAT_EQ(m->cropGrowthIndex[c.slot], 110.0f / 2000.0f);
            EXPECT_FLOAT_EQ(m->cropLAI[c.slot], 0.2f);
        } else {
            EXPECT_FLOAT_EQ(m->cropTDD[c.slot], 100.0f) << c.slot << " " << c.dayCount;
            EXPECT_FLOAT_EQ(m->cropGrowthIndex[c.slot], 0.0f);
            EXPECT_FLOAT_EQ(m->cropLAI[c.slot], 0.0f);
            EXPECT_FLOAT_EQ(m->cropDayDegree[c.slot], 0.0f);
        }
        EXPECT_FLOAT_EQ(m->lastGrowthIndex, m->cropGrowthIndex[c.slot]);
    }
}

TEST(CropPhenology, LeafAreaFollowsShootCarbon) {
    auto m = NewField();
    SetDevelopingCrop(*m, 1, 1);
    m->cropLeafC[1] = 900.0f, m->cropStemC[1] = 600.0f, m->cropGrainC[1] = 1500.0f, m->cropRootC[1] = 800.0f;
    m->cropLAIFactor[1] = 1.5f;
    m->dayTMean = 10.0f;
    m->CropPhenology(1);
    // Roots are left out: (900 + 600 + 1500) / 1500 = 2, times the 1.5 factor gives 3.
    EXPECT_FLOAT_EQ(m->cropLAI[1], 3000.0f / 1500.0f * 1.5f);
}

// With zero maturity TDD is not below it, so nothing is added, and the index is set to 1 without
// dividing.
TEST(CropPhenology, ACropWithoutMaturityDegreeDaysIsMature) {
    auto m = NewField();
    SetDevelopingCrop(*m, 1, 1);
    m->cropMaturityTDD[1] = 0.0f;
    m->dayTMean = 10.0f;
    m->CropPhenology(1);
    EXPECT_FLOAT_EQ(m->cropGrowthIndex[1], 1.0f);
}

// Type 0 takes the early return, so TDD keeps its 300 and the index is zeroed.
TEST(CropPhenology, ACropSlotWithoutTypeDoesNotDevelop) {
    auto m = NewField();
    SetDevelopingCrop(*m, 1, 0);
    m->cropTDD[1] = 300.0f;
    m->dayTMean = 10.0f;
    m->CropPhenology(1);
    EXPECT_FLOAT_EQ(m->cropTDD[1], 300.0f);
    EXPECT_FLOAT_EQ(m->cropGrowthIndex[1], 0.0f);
}

// Sets all seven pools that ApplyCropDamage scales to one value, so one expected number covers
// them.
void SetPools(modelClass& m, int i, float v) {
    m.cropRootC[i] = v, m.cropGrainC[i] = v, m.cropLeafC[i] = v, m.cropStemC[i] = v;
    m.cropN[i] = v, m.cropSeasonN[i] = v, m.cropSeasonNDemand[i] = v;
}

void ExpectPools(const modelClass& m, int i, float v) {
    for (float pool : {m.cropRootC[i], m.cropGrainC[i], m.cropLeafC[i], m.cropStemC[i], m.cropN[i],
                       m.cropSeasonN[i], m.cropSeasonNDemand[i]}) {
        // 888.35 held as a float is 888.34998: the fraction is 0.35 to 3e-5.
        EXPECT_NEAR(pool, v, 0.005f) << "slot " << i;
    }
}

TEST(CropDamage, RemovesTheCodedFractionOfEveryCrop) {
    struct Case {
        int code;
        float fraction;
        float kept;  // of 100
    };
    // ApplyCropDamage ignores the code and uses only the clamped fraction, so 1.5 removes
    // everything and -0.2 removes nothing.
    const Case cases[] = {
        {2, 888.35f - 888.0f, 65.0f},  // rain coded 888.35: a third of the crop lost
        {1, 1.0f, 0.0f},               // rain coded 999: every crop killed
        {2, 0.9f, 10.0f},
        {1, 1.5f, 0.0f},               // fractions are held to 0..1
        {2, -0.2f, 100.0f},
    };
    for (const Case& c : cases) {
        auto m = NewField();
        m->cropCount = 2;
        SetPools(*m, 1, 100.0f);
        SetPools(*m, 2, 100.0f);  // not planted yet: damaged all the same
        SetPools(*m, 3, 100.0f);  // no crop in this slot
        // Only slots 1 to cropCount are scaled, so slot 3, beyond the count of 2, keeps its 100.
        m->ApplyCropDamage(c.code, c.fraction);
        ExpectPools(*m, 1, c.kept);
        ExpectPools(*m, 2, c.kept);
        ExpectPools(*m, 3, 100.0f);
    }
}

// A fraction of 1 multiplies every pool by exactly 0, so exact equality holds, while the day count
// and growing flag are not touched.
TEST(CropDamage, AKilledCropHasNoNitrogenTargetLeft) {
    auto m = NewField();
    SetDevelopingCrop(*m, 1, 1);
    SetPools(*m, 1, 120.0f);
    m->ApplyCropDamage(1, 1.0f);
    EXPECT_EQ(m->cropSeasonNDemand[1], 0.0f);
    EXPECT_EQ(m->cropN[1], 0.0f);
    EXPECT_EQ(m->cropDayCount[1], 20);  // the slot keeps its state
}

TEST(CropFrostDamage, TakesEightPercentPerDegreeOfFrostFromYoungCrops) {
    struct Case {
        int type;
        float growthIndex;
        float tMin;
        float kept;  // of 100
    };
    // The kept share is 1 + 0.08 × tMin, held to 0..1: -5 gives 0.6, -20 gives -0.6 clamped to 0,
    // and 5 gives 1.4 clamped to 1.
    const Case cases[] = {
        {1, 0.3f, -5.0f, 60.0f},
        {1, 0.3f, -20.0f, 0.0f},
        {1, 0.3f, 5.0f, 100.0f},  // a mild night adds nothing
        {2, 0.3f, -5.0f, 100.0f}, // winter wheat is hardy
        {1, 0.5f, -5.0f, 100.0f}, // older crops are not hurt
    };
    for (const Case& c : cases) {
        auto m = NewField();
        m->cropType[1] = c.type;
        m->cropGrowthIndex[1] = c.growthIndex;
        m->dayTMin = c.tMin;
        SetPools(*m, 1, 100.0f);
        // The growth index bound is exclusive: 0.3 is hurt, 0.5 is spared.
        m->ApplyFrostDamage(1);
        EXPECT_NEAR(m->cropRootC[1], c.kept, 1e-4f) << c.type << " " << c.tMin;
        EXPECT_NEAR(m->cropLeafC[1], c.kept, 1e-4f);
        EXPECT_NEAR(m->cropN[1], c.kept, 1e-4f);
        EXPECT_NEAR(m->cropSeasonN[1], c.kept, 1e-4f);
        // Frost scales six pools but not cropSeasonNDemand, unlike ApplyCropDamage.
        EXPECT_FLOAT_EQ(m->cropSeasonNDemand[1], 100.0f);  // the target is kept
    }
}

}  // namespace

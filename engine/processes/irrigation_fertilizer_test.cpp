/*
 * Unit tests for the model's daily irrigation and fertilizer steps, each run on a fresh 20-layer
 * profile from NewProfile. Each test writes the dated event arrays, or the fertigation and
 * planting-time settings, straight into modelClass, calls ApplyIrrigation or ApplyFertilizer, and
 * checks where the water or N lands and how the day, year and series totals move. Tests that span
 * several days call ResetDailyFluxes and advance julianDay between calls, so daily fields restart
 * while yearly ones keep adding up. ProfileMineralN checks that applied N stays in the profile,
 * and the last test feeds an example input file through TestDrive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "model_class.h"
#include "test_drive.h"

namespace {

using vesk::testing::TestDrive;

// Size of the test profile; every loop here indexes layers from 1 to kLayers inclusive.
constexpr int kLayers = 20;
// Day of year most events are dated on; NewProfile sets julianDay to it, so an event dated kDay
// fires on the first call.
constexpr int kDay = 120;

// Twenty layers of 0.02 m, pH 7, without mineral N; a cold top layer keeps
// the immediate gas loss out of the tests that do not look at it.
std::unique_ptr<modelClass> NewProfile(float thickness = 0.02f) {
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = kLayers;
    for (int l = 1; l <= kLayers; ++l) {
        m->layerDepth[l] = thickness;
        m->layerPH[l] = 7.0f;
        m->layerWfps[l] = 0.5f;
        m->layerSoilMass[l] = 2.0e6f;
    }
    m->microbialIndex = 1.0f;
    m->julianDay = kDay;
    return m;
}

// Amounts per fertilizer kind, all zero by default so a test sets only the kinds it checks; they
// are summed into dayFertilizerN except ammPhosphate and ammSulfate, which the phosphate test
// shows add no N.
struct Dose {
    float nitrate = 0.0f, ammBic = 0.0f, urea = 0.0f, anhydrous = 0.0f, ammNitrate = 0.0f, ammSulfate = 0.0f,
          ammPhosphate = 0.0f;
};

// Fills event slot e and raises fertilizerCount to cover it without ever lowering it, so events
// can be added in any order; releaseRate 0 applies the event whole on its day.
void AddFertilizer(modelClass& m, int e, int day, float depth, const Dose& dose, float releaseRate = 0.0f) {
    m.fertilizerCount = std::max(m.fertilizerCount, e);
    m.fertilizerDay[e] = day;
    m.fertilizerDepth[e] = depth;
    m.fertilizerNitrate[e] = dose.nitrate;
    m.fertilizerAmmBic[e] = dose.ammBic;
    m.fertilizerUrea[e] = dose.urea;
    m.fertilizerAnhydrous[e] = dose.anhydrous;
    m.fertilizerNH4NO3[e] = dose.ammNitrate;
    m.fertilizerNH42SO4[e] = dose.ammSulfate;
    m.fertilizerNH4HPO4[e] = dose.ammPhosphate;
    m.fertilizerReleaseRate[e] = releaseRate;
}

// Sums every N form the fertilizer step can leave in the layers, NO and N2O from gas loss
// included, so a test can check that applied N is neither lost nor created.
float ProfileMineralN(const modelClass& m) {
    float sum = 0.0f;
    for (int l = 1; l <= m.layerCount; ++l) {
        sum += m.layerNO3[l] + m.layerNH4[l] + m.layerNH3[l] + m.layerUrea[l] + m.layerNH3Pool[l] + m.layerNO[l] +
               m.layerN2O[l];
    }
    return sum;
}

// ---------------------------------------------------------------- irrigation

TEST(ApplyIrrigation, TwoEventsOnOneDayBothEnterAndBothCount) {
    auto m = NewProfile();
    // Two events share kDay and a third lies five days later, so it fires on neither tested day.
    m->irrigationCount = 3;
    m->irrigationDay[1] = kDay;
    m->irrigationAmount[1] = 0.02f;
    m->irrigationEventMethod[1] = 1;
    m->irrigationDay[2] = kDay;
    m->irrigationAmount[2] = 0.03f;
    m->irrigationEventMethod[2] = 3;
    m->irrigationDay[3] = kDay + 5;
    m->irrigationAmount[3] = 0.5f;
    m->ApplyIrrigation(0, 0.004f);
    EXPECT_EQ(m->irrigatedToday, 1);
    EXPECT_EQ(m->irrigationMethod, 3);  // the later event's method
    // Both same-day events add up: 0.02 + 0.03 = 0.05.
    EXPECT_FLOAT_EQ(m->irrigationToApply, 0.05f);
    EXPECT_FLOAT_EQ(m->dayIrrigation, 0.05f);
    EXPECT_FLOAT_EQ(m->yrIrrigation, 0.05f);

    // A day without an event: the flag drops, the method stays, the year keeps its sum.
    m->ResetDailyFluxes();
    m->julianDay = kDay + 1;
    m->ApplyIrrigation(0, 0.004f);
    EXPECT_EQ(m->irrigatedToday, 0);
    EXPECT_EQ(m->irrigationMethod, 3);
    EXPECT_FLOAT_EQ(m->irrigationToApply, 0.0f);
    EXPECT_FLOAT_EQ(m->yrIrrigation, 0.05f);
}

TEST(ApplyIrrigation, MethodAndWaterBySource) {
    // fertilizerCount -1 takes the day's water from dayIrrigation; with fertilizerCount and
    // eventCount both 0, the method comes from slot 0 of irrigationEventMethod.
    struct Case {
        const char* name;
        int fertilizerCount;
        float fertigationWater;
        int eventCount;
        int headerMethod;
        int expectedMethod;
        float expectedWater;
    };
    // No dated event fires in any case, so irrigatedToday stays 0; the water expected on the day
    // is also the year's total, since each case starts from a new profile.
    const Case cases[] = {
        {"fertigation water", -1, 0.012f, 0, 1, 2, 0.012f},
        {"dry fertigation day", -1, 0.0f, 0, 1, 0, 0.0f},
        {"no dated events: the file's method", 0, 0.0f, 0, 2, 2, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->fertilizerCount = c.fertilizerCount;
        m->dayIrrigation = c.fertigationWater;
        m->irrigationCount = c.eventCount;
        m->irrigationEventMethod[0] = c.headerMethod;
        // A method no case expects, so each case proves the method was set rather than left as it
        // was.
        m->irrigationMethod = 7;
        m->ApplyIrrigation(0, 0.0f);
        EXPECT_EQ(m->irrigationMethod, c.expectedMethod) << c.name;
        EXPECT_FLOAT_EQ(m->irrigationToApply, c.expectedWater) << c.name;
        EXPECT_FLOAT_EQ(m->yrIrrigation, c.expectedWater) << c.name;
        EXPECT_EQ(m->irrigatedToday, 0) << c.name;
    }
}

// ------------------------------------------------------------ dated events

TEST(ApplyFertilizer, UreaAtFiveCentimetresGoesIntoLayersThreeAndFour) {
    auto m = NewProfile();
    Dose dose;
    dose.urea = 100.0f;
    // With 0.02-m layers a 0.05-m depth is expected to give fertilizerLayerCount 3, and the urea
    // is split 50/50 between layers 3 and 4.
    AddFertilizer(*m, 1, kDay, 0.05f, dose);
    m->fertilizerInhibitorEfficiency[1] = 0.6f;
    // The expected end day is kDay + 30, so the 0.7-day fraction is dropped.
    m->fertilizerInhibitorDuration[1] = 30.7f;
    m->fertilizerUreaseDuration[1] = 14.0f;
    m->ApplyFertilizer();

    EXPECT_EQ(m->fertilizerLayerCount, 3);
    for (int l = 1; l <= kLayers; ++l) {
        EXPECT_FLOAT_EQ(m->layerUrea[l], (l == 3 || l == 4) ? 50.0f : 0.0f) << "layer " << l;
    }
    EXPECT_FLOAT_EQ(m->dayFertilizerN, 100.0f);
    EXPECT_FLOAT_EQ(m->yrFertilizerN, 100.0f);
    EXPECT_FLOAT_EQ(m->seriesFertUrea[kDay], 100.0f);
    EXPECT_FLOAT_EQ(m->fertilizerUrea[1], 0.0f);  // the event is used up
    EXPECT_EQ(m->fertilizedToday, 1);
    EXPECT_EQ(m->fertilizerStoreOn, 1);
    EXPECT_FLOAT_EQ(m->lastFertilizerDepth, 0.05f);
    EXPECT_FLOAT_EQ(m->inhibitorEfficiency, 0.6f);
    EXPECT_EQ(m->inhibitorStartDay, kDay);
    EXPECT_EQ(m->inhibitorEndDay, kDay + 30);
    EXPECT_FLOAT_EQ(m->ureaseInhibitorDays, 14.0f);

    // The next day clears the flag and applies nothing.
    m->ResetDailyFluxes();
    m->julianDay = kDay + 1;
    m->ApplyFertilizer();
    EXPECT_EQ(m->fertilizedToday, 0);
    EXPECT_FLOAT_EQ(m->dayFertilizerN, 0.0f);
    // Layer 3 keeps its 50 after the next day's call: the used-up event is not applied again.
    EXPECT_FLOAT_EQ(m->layerUrea[3], 50.0f);
}

TEST(ApplyFertilizer, KindsGoToTheirPools) {
    auto m = NewProfile();
    Dose dose;
    dose.nitrate = 10.0f;
    dose.ammBic = 20.0f;
    dose.anhydrous = 30.0f;
    dose.ammNitrate = 40.0f;
    m->dayTMean = 0.0f;  // no anhydrous loss
    AddFertilizer(*m, 1, kDay, 0.0f, dose);
    m->ApplyFertilizer();
    // Depth 0 uses layers 1 and 2, half each: nitrate 10 gives 5 NO3 per layer, ammonium
    // bicarbonate 20 gives 10 NH3, and anhydrous plus ammonium nitrate give (30 + 40) / 2 = 35
    // NH4; the four kinds sum to 100.
    for (int l : {1, 2}) {
        EXPECT_FLOAT_EQ(m->layerNO3[l], 5.0f);
        EXPECT_FLOAT_EQ(m->layerNH3[l], 10.0f);
        EXPECT_FLOAT_EQ(m->layerNH4[l], 35.0f);
    }
    EXPECT_FLOAT_EQ(m->layerNH4[3], 0.0f);
    EXPECT_FLOAT_EQ(m->dayFertilizerN, 100.0f);
}

TEST(ApplyFertilizer, ImmediateGasLossTakesOnlyWhatItEmits) {
    // Layers of 1/32 m: 12 cm is layer 3, and 12.5 cm puts the N into layers 5 and 6.
    const float thickness = 0.03125f;
    auto m = NewProfile(thickness);
    for (int l = 1; l <= kLayers; ++l) m->layerTemp[l] = 10.0f;
    Dose dose;
    dose.urea = 100.0f;
    dose.ammNitrate = 40.0f;
    AddFertilizer(*m, 1, kDay, 0.125f, dose);
    const float before = ProfileMineralN(*m);
    m->ApplyFertilizer();
    EXPECT_EQ(m->fertilizerLayerCount, 5);

    // The loss is recomputed from pH 7 and 10 degrees: k is a pH term held between 0.002 and 0.01,
    // t a temperature term capped at 1, and q the N open to loss in a layer, which is its 20 of
    // NH4 plus 0.2 of its 50 of urea.
    const double k = std::min(std::max(std::pow(7.0, -11.432) * 2e7, 0.002), 0.01);
    const double t = std::min(1.0, 0.1654 * std::exp(0.0742 * 10.0));
    const double q = 20.0 + 0.2 * 50.0;
    const double converted = q * std::min(1.0, 2.0 * t * k * 0.5);
    for (int l : {5, 6}) {
        // Emission shrinks by a factor of 0.9 for each layer below layer 3; it is split 40% NO and
        // 60% N2O and taken from NH4 and urea in their shares of q.
        const double emitted = converted * std::pow(0.9, l - 3);
        EXPECT_NEAR(m->layerNO[l], 0.4 * emitted, 1e-6) << l;
        EXPECT_NEAR(m->layerN2O[l], 0.6 * emitted, 1e-6) << l;
        EXPECT_NEAR(m->layerNH4[l], 20.0 - emitted * 20.0 / q, 1e-5) << l;
        EXPECT_NEAR(m->layerUrea[l], 50.0 - emitted * 10.0 / q, 1e-5) << l;
    }
    // Every kg of N applied is in the profile, in one form or another.
    EXPECT_NEAR(ProfileMineralN(*m) - before, 140.0f, 1e-4);
    EXPECT_FLOAT_EQ(m->dayFertilizerN, 140.0f);
}

TEST(ApplyFertilizer, AnhydrousLossByTemperatureAndDepth) {
    struct Case {
        float tMean;
        float depth;
        float expectedLoss;
    };
    // The expected loss is 50 x 0.02 x the mean temperature over a depth term of at least 1.5,
    // held between zero and the 50 applied.
    const Case cases[] = {
        {20.0f, 0.1f, 2.0f},                          // 50 x 0.02 x 20 / 10
        {20.0f, 0.0f, 50.0f * 0.02f * 20.0f / 1.5f},  // shallow: at least 1.5 in the divisor
        {-5.0f, 0.1f, 0.0f},                          // frost: no loss, never a gain
        {2000.0f, 0.1f, 50.0f},                       // cannot lose more than was applied
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        m->dayTMean = c.tMean;
        Dose dose;
        dose.anhydrous = 50.0f;
        AddFertilizer(*m, 1, kDay, c.depth, dose);
        m->ApplyFertilizer();
        EXPECT_NEAR(m->dayNH3FluxSoil, c.expectedLoss, 1e-4) << c.tMean << " " << c.depth;
        EXPECT_NEAR(m->seriesFertAnhydrous[kDay], 50.0f - c.expectedLoss, 1e-4) << c.tMean;
        EXPECT_FLOAT_EQ(m->dayFertilizerN, 50.0f) << c.tMean;  // counted before the loss
        const int l = m->fertilizerLayerCount;
        // The anhydrous that remains is expected as NH4 in the layer pair starting at
        // fertilizerLayerCount.
        EXPECT_NEAR(m->layerNH4[l] + m->layerNH4[l + 1], 50.0f - c.expectedLoss, 1e-4) << c.tMean;
    }
}

TEST(ApplyFertilizer, PhosphateAddsPhosphorusAndSulphateAddsSulphateOnly) {
    auto m = NewProfile();
    // With half the soil mass, layer 1 gets twice the sulphate concentration of layer 2 from the
    // same half of the dose.
    m->layerSoilMass[1] = 1.0e6f;
    Dose dose;
    dose.ammPhosphate = 10.0f;
    dose.ammSulfate = 28.0f;
    AddFertilizer(*m, 1, kDay, 0.05f, dose);
    m->ApplyFertilizer();
    // All the phosphate P is expected in layer 1 and the sulphate in layers 1 and 2, not in the N
    // pair at 0.05 m.
    EXPECT_FLOAT_EQ(m->layerLabileP[1], 10.0f);
    EXPECT_FLOAT_EQ(m->dayFertilizerP, 10.0f);
    EXPECT_FLOAT_EQ(m->yrFertilizerP, 10.0f);
    EXPECT_FLOAT_EQ(m->layerSO4[1], 1.0f);  // 28 / 28 x 1e6 / 1e6
    EXPECT_FLOAT_EQ(m->layerSO4[2], 0.5f);
    EXPECT_FLOAT_EQ(m->layerSO4[3], 0.0f);
    EXPECT_FLOAT_EQ(m->dayFertilizerN, 0.0f);
    EXPECT_FLOAT_EQ(ProfileMineralN(*m), 0.0f);
}

TEST(ApplyFertilizer, TenDaySlowReleaseAndAnEventDuringIt) {
    auto m = NewProfile();
    m->layerSoilMass[1] = 1.0e6f;
    m->layerSoilMass[2] = 1.0e6f;
    Dose slow;
    slow.nitrate = 100.0f;
    slow.ammPhosphate = 20.0f;
    // Rate 10 on 100 of nitrate is expected to release 10 a day for ten days, with
    // fertilizerStore[0] holding the rest (90 after the first day) and fertilizerReleaseDays at 10
    // until the store is empty.
    AddFertilizer(*m, 1, kDay, 0.0f, slow, 10.0f);
    Dose quick;
    quick.urea = 20.0f;
    quick.ammPhosphate = 5.0f;
    quick.ammSulfate = 28.0f;
    AddFertilizer(*m, 2, kDay + 3, 0.0f, quick);

    float yearN = 0.0f;
    for (int d = kDay; d <= kDay + 12; ++d) {
        m->ResetDailyFluxes();
        m->julianDay = d;
        m->ApplyFertilizer();
        const int i = d - kDay;
        const float released = i < 10 ? 10.0f : 0.0f;
        EXPECT_FLOAT_EQ(m->seriesFertNitrate[d], released) << "day " << i;
        EXPECT_NEAR(m->fertilizerStore[0], i < 10 ? 90.0f - 10.0f * i : 0.0f, 1e-4) << "day " << i;
        EXPECT_EQ(m->fertilizerReleaseDays, i < 10 ? 10 : 0) << "day " << i;
        const float dayN = released + (i == 3 ? 20.0f : 0.0f);
        EXPECT_FLOAT_EQ(m->dayFertilizerN, dayN) << "day " << i;
        yearN += dayN;
        EXPECT_FLOAT_EQ(m->yrFertilizerN, yearN) << "day " << i;
        // Layer 1 gets half of each day's 10, so it holds 5 x (days so far) and stops at 50 after
        // the tenth day.
        EXPECT_NEAR(m->layerNO3[1], 5.0f * std::min(i + 1, 10), 1e-4) << "day " << i;
        if (i == 3) {
            // The dated event during the release counts and applies its P and sulphate.
            EXPECT_FLOAT_EQ(m->layerUrea[1], 10.0f);
            EXPECT_FLOAT_EQ(m->dayFertilizerP, 5.0f);
            EXPECT_FLOAT_EQ(m->layerSO4[1], 1.0f);
            EXPECT_FLOAT_EQ(m->layerSO4[2], 1.0f);
        }
    }
    EXPECT_FLOAT_EQ(m->yrFertilizerN, 120.0f);
    // The release's own P reaches no soil pool.
    EXPECT_FLOAT_EQ(m->layerLabileP[1], 5.0f);
    EXPECT_FLOAT_EQ(m->yrFertilizerP, 5.0f);
    // The release's phosphate shows up only in the day's series: 20 over ten days is 2.
    EXPECT_FLOAT_EQ(m->seriesFertAmmPhosphate[kDay], 2.0f);
}

// ------------------------------------------------------------ other modes

TEST(ApplyFertilizer, PlantingTimeModeFillsTheCropsDemand) {
    struct Case {
        const char* name;
        int day;
        int cropType;
        int dayCount;
        float demand;
        float fixIndex;
        float expected;
    };
    // The soil holds 20 kg of mineral N.
    const Case cases[] = {
        {"planting day", kDay, 1, 1, 100.0f, 1.0f, 96.0f},
        {"fixing crop", kDay, 1, 1, 100.0f, 2.0f, 36.0f},
        {"no fixation index counts as 1", kDay, 1, 1, 100.0f, 0.0f, 96.0f},
        {"negative fixation index counts as 1", kDay, 1, 1, 100.0f, -3.0f, 96.0f},
        {"soil richer than the target", kDay, 1, 1, 15.0f, 1.0f, 0.0f},
        {"not a planting day", kDay, 1, 40, 100.0f, 1.0f, 0.0f},
        {"winter wheat on day 1", 1, 2, 200, 100.0f, 1.0f, 96.0f},
    };
    for (const Case& c : cases) {
        auto m = NewProfile();
        // The planting-time mode; the crop's day count and type decide whether this day counts as
        // planting.
        m->fertilizerMode = 222;
        m->julianDay = c.day;
        // The soil's 20 of mineral N lies in layers 5 and 9, away from layers 1 and 2, so those
        // layers show only the urea applied.
        m->layerNH4[5] = 12.0f;
        m->layerNO3[9] = 8.0f;
        m->cropCount = 1;
        m->cropType[1] = c.cropType;
        m->cropDayCount[1] = c.dayCount;
        m->cropSeasonNDemand[1] = c.demand;
        m->cropNFixIndex[1] = c.fixIndex;
        m->ApplyFertilizer();
        EXPECT_NEAR(m->dayFertilizerN, c.expected, 1e-4) << c.name;
        EXPECT_NEAR(m->cropPlantingFertN[1], c.expected, 1e-4) << c.name;
        EXPECT_NEAR(m->layerUrea[1], c.expected / 2, 1e-4) << c.name;
        EXPECT_NEAR(m->layerUrea[2], c.expected / 2, 1e-4) << c.name;
        EXPECT_EQ(m->fertilizedToday, c.expected > 0.0f ? 1 : 0) << c.name;
    }
}

TEST(ApplyFertilizer, FertigationPutsTheLineIntoTheLayersAroundTenCentimetres) {
    struct Case {
        float thickness;
        int upper;
    };
    // 10 cm holds five 2-cm layers (the layers 4 and 5); a 20-cm top layer
    // has none above 10 cm, and the top two layers take the N.
    const Case cases[] = {{0.02f, static_cast<int>(0.1f / 0.02f) - 1}, {0.2f, 1}};
    for (const Case& c : cases) {
        auto m = NewProfile(c.thickness);
        // fertilizerCount -1 with this mode takes the day's N from dayFertigationValues, not from
        // dated events.
        m->fertilizerCount = -1;
        m->fertilizerMode = 111;
        // The expected total 88 is 10 + 20 + 40 + 8 + 6 + 4, so the seventh value (99) adds no N.
        const float values[7] = {10.0f, 20.0f, 40.0f, 8.0f, 6.0f, 4.0f, 99.0f};
        for (int k = 0; k < 7; ++k) m->dayFertigationValues[k] = values[k];
        m->ApplyFertilizer();
        EXPECT_FLOAT_EQ(m->dayFertilizerN, 88.0f);
        EXPECT_EQ(m->irrigationMethod, 2);
        EXPECT_EQ(m->fertilizedToday, 0);
        for (int l : {c.upper, c.upper + 1}) {
            const float nh4 = 15.0f;  // (6 + 40 x 0.5 + 4) / 2
            const float no3 = 5.0f;
            EXPECT_FLOAT_EQ(m->layerNH3[l], 10.0f) << l;
            EXPECT_FLOAT_EQ(m->layerUrea[l], 10.0f) << l;
            EXPECT_FLOAT_EQ(m->layerNH3Pool[l], 4.0f) << l;
            // 0.2% of the NH4 and 0.5% of the NO3 are expected as N2O, which stays in the layer,
            // so the profile still sums to 88.
            EXPECT_FLOAT_EQ(m->layerNH4[l], nh4 * 0.998f) << l;
            EXPECT_FLOAT_EQ(m->layerNO3[l], no3 * 0.995f) << l;
            EXPECT_FLOAT_EQ(m->layerN2O[l], nh4 * 0.002f + no3 * 0.005f) << l;
        }
        // All the N counted is in the soil.
        EXPECT_NEAR(ProfileMineralN(*m), 88.0f, 1e-4) << c.thickness;
    }
}

TEST(ApplyFertilizer, PetScaledFertigationAppliesWaterOnly) {
    auto m = NewProfile();
    m->fertilizerCount = -1;
    // This mode is expected to add no N even with every fertigation value at 10.
    m->fertilizerMode = 999;
    for (int k = 0; k < 7; ++k) m->dayFertigationValues[k] = 10.0f;
    m->ApplyFertilizer();
    EXPECT_FLOAT_EQ(m->dayFertilizerN, 0.0f);
    EXPECT_FLOAT_EQ(ProfileMineralN(*m), 0.0f);
}

// The example site's fertilizer file: 150 kg N of urea at 5 cm on day 128.
TEST(ApplyFertilizer, ExampleSiteUreaEventReachesTheSoilOnItsDay) {
    // TestDrive holds the file store that ReadFertilizerFile reads; the example file is copied
    // into it under the backslash path the reader is given.
    TestDrive drive;
    const std::filesystem::path example = std::filesystem::path(VESK_SOURCE_DIR) / "data" / "examples" /
                                          "seattle-corn" / "drive" / "ManureVESK" / "RESULT" / "INPUTS" /
                                          "FarmCrop_1" / "fert-1";
    std::ifstream in(example);
    ASSERT_TRUE(in) << example;
    std::ostringstream text;
    text << in.rdbuf();
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\fert-1", text.str());

    auto m = NewProfile();
    m->year = 1;
    // A return of 0 is taken as success, and the example file holds exactly one event.
    ASSERT_EQ(m->ReadFertilizerFile(0, "\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1"), 0);
    ASSERT_EQ(m->fertilizerCount, 1);
    const int day = m->fertilizerDay[1];
    EXPECT_EQ(day, 128);

    // The day before the event has to leave the profile without N.
    m->julianDay = day - 1;
    m->ApplyFertilizer();
    EXPECT_FLOAT_EQ(ProfileMineralN(*m), 0.0f);

    m->ResetDailyFluxes();
    m->julianDay = day;
    m->ApplyFertilizer();
    EXPECT_FLOAT_EQ(m->dayFertilizerN, 150.0f);
    // 150 of urea at 5 cm splits 75/75 into layers 3 and 4, as the 100 did in the first
    // dated-event test.
    EXPECT_FLOAT_EQ(m->layerUrea[3], 75.0f);
    EXPECT_FLOAT_EQ(m->layerUrea[4], 75.0f);
    EXPECT_NEAR(ProfileMineralN(*m), 150.0f, 1e-4);
}

}  // namespace

/*
 * Checks four daily crop-N methods of modelClass against hand-worked numbers:
 * CropPotentialGrowth's demand and the weather, drought and maturity state it keeps,
 * CropNitrogenUptake's layer-by-layer draw on soil, flood water, fixation and labile P,
 * CropAmmoniaAbsorption's leaf uptake, and SumCropNitrogenGain's totals. Each test builds a fresh
 * model from DemandModel, or from UptakeModel on top of it, changes a few fields and calls the
 * method under test, so no state carries from one test to the next. The balance test calls uptake,
 * absorption and summing in that order, because each of them reads fields the one before it wrote.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model_class.h"

namespace {

using Model = std::unique_ptr<modelClass>;

// A crop halfway through its season on a mild day with no stress: with 20 of
// its 2000 degree days today it may take 1 % of its 200 kg N/ha target, and
// the C4 stage factor at growth index 0.5 is 0.25 x 6 x 1.5 = 2.25, so its
// demand is 2 x 2.25 = 4.5 kg N/ha.
Model DemandModel(int slot = 1) {
    // Fields the demand formula reads are set below and the rest come from InitModelState. The
    // neutral 4.5 holds only if that call leaves salinity at 0 and the damage cap at 1, and leaves
    // the crop neither mature nor killed by drought.
    auto m = std::make_unique<modelClass>();
    m->InitModelState(2);
    m->layerCount = 10;
    m->cropCount = slot;
    m->julianDay = 150;
    m->dayTMean = 20.0f;
    m->dayTMax = 26.0f;
    m->co2Factor = 1.0f;
    m->cropType[slot] = 3;
    // Pathway 4 keeps the C3 water-stress exponent out of the baseline and gives the stage factor
    // a = 6 and a switch point of 0.4.
    m->cropPathway[slot] = 4;
    m->cropGrowthIndex[slot] = 0.5f;
    m->cropOptimumTemp[slot] = 25.0f;
    // A water stress of 1 gives a water factor of sqrt(1) = 1. That factor is above 0.01, so the
    // drought count stays at 0.
    m->cropWaterStress[slot] = 1.0f;
    m->cropSeasonNDemand[slot] = 200.0f;
    m->cropMaturityTDD[slot] = 2000.0f;
    m->cropTDD[slot] = 1000.0f;
    // There are 20 degree days since the last mark, and 20 / 2000 is 1 % of the 200 kg target, so
    // potential N is 2.
    m->cropPrevTDD[slot] = 980.0f;
    m->cropN[slot] = 50.0f;
    // Day 30 lies past slot 1's emergence delay. The "still emerging" case needs day 10 to lie
    // within that delay.
    m->cropDayCount[slot] = 30;
    m->cropGrowingDays[slot] = 120;
    return m;
}

TEST(CropNitrogenDemand, FactorsOfTheDay) {
    struct Case {
        const char* name;
        std::function<void(modelClass&)> set;
        float expected;
    };
    // Each case changes one thing against the neutral 4.5 kg N/ha. A saline soil divides by 1 +
    // 0.02 x 10 = 1.2, giving 3.75. The cold day takes the 0.2 temperature factor because 4 is
    // below 0.2 x 25 = 5.
    const Case cases[] = {
        {"neutral day", [](modelClass&) {}, 4.5f},
        {"snow on the ground", [](modelClass& m) { m.snowpack = 0.01f; }, 0.0f},
        {"ice in the top layer", [](modelClass& m) { m.layerIce[1] = 1.0f; }, 0.0f},
        {"N target reached", [](modelClass& m) { m.cropN[1] = 200.0f; }, 0.0f},
        {"degree days at maturity", [](modelClass& m) { m.cropTDD[1] = 2000.0f; }, 0.0f},
        {"perennial judged on this year's N",
         [](modelClass& m) {
             // The maturity check skips perennials, so 300 kg N does not end the season. Growth
             // goes on while this year's 50 is below the 200 target.
             m.cropPerennial[1] = 1;
             m.cropN[1] = 300.0f;
             m.cropYrN[1] = 50.0f;
         },
         4.5f},
        {"perennial with this year's N reached",
         [](modelClass& m) {
             m.cropPerennial[1] = 1;
             m.cropN[1] = 300.0f;
             m.cropYrN[1] = 200.0f;
         },
         0.0f},
        {"still emerging", [](modelClass& m) { m.cropDayCount[1] = 10; }, 0.0f},
        {"no crop type", [](modelClass& m) { m.cropType[1] = 0; }, 0.0f},
        {"CO2 fertilisation", [](modelClass& m) { m.co2Factor = 1.2f; }, 5.4f},
        {"saline soil", [](modelClass& m) { m.soilSalinity = 10.0f; }, 3.75f},
        {"weather damage cap", [](modelClass& m) { m.weatherDamageCap = 0.3f; }, 1.35f},
        {"cold day before grain filling", [](modelClass& m) { m.dayTMean = 4.0f; }, 0.9f},
        // fT = (10 / 15) x 1.2^(25 / 15) = 0.90339; S = 0.19835 x 6 x 1.5
        {"hot day in grain filling",
         [](modelClass& m) {
             m.cropGrowthIndex[1] = 0.6f;
             m.dayTMax = 30.0f;
         },
         3.2253427f},
        {"frost maximum in grain filling",
         [](modelClass& m) {
             m.cropGrowthIndex[1] = 0.6f;
             m.dayTMax = 0.0f;
         },
         0.0f},
        {"maximum above 40 degrees",
         [](modelClass& m) {
             // At 41 degrees the first factor, (40 - 41) / 15, is negative, and Clamp01 turns the
             // product into 0.
             m.cropGrowthIndex[1] = 0.6f;
             m.dayTMax = 41.0f;
         },
         0.0f},
        // S = 0.32653 x 5 x 0.2; the water exponent is at least 0.5 (1^0.5)
        {"cold early stage",
         [](modelClass& m) {
             m.cropPathway[1] = 3;
             m.cropGrowthIndex[1] = 0.2f;
             m.dayTMean = 8.0f;
         },
         0.6530612f},
        {"paddy rice is not slowed by an early cold stage",
         [](modelClass& m) {
             // Type 20 skips the cold early-stage cut, so growth index 0.2 takes the 1.2 rate:
             // 0.32653 x 5 x 1.2 x 2 = 3.918. A maximum of 20 stays below the 25 that would halve
             // it.
             m.cropType[1] = 20;
             m.cropPathway[1] = 3;
             m.cropGrowthIndex[1] = 0.2f;
             m.dayTMean = 8.0f;
             m.dayTMax = 20.0f;
         },
         3.9183673f},
        {"paddy rice halved on a hot early day",
         [](modelClass& m) {
             m.cropType[1] = 20;
             m.cropPathway[1] = 3;
             m.cropGrowthIndex[1] = 0.2f;
             m.dayTMean = 8.0f;
             m.dayTMax = 26.0f;
         },
         3.9183673f / 2.0f},
        {"paddy rice in late-season wind",
         [](modelClass& m) {
             // For paddy rice past growth index 0.75, wind above 5 m/s sets the demand to 0
             // outright.
             m.cropType[1] = 20;
             m.cropGrowthIndex[1] = 0.8f;
             m.dayWindSpeed = 6.0f;
         },
         0.0f},
        // fW = 0.8 and 0.64^0.5 = 0.8 on a clay-free soil; S = 0.25 x 5 x 1.2
        {"C3 crop under water stress",
         [](modelClass& m) {
             m.cropPathway[1] = 3;
             m.cropWaterStress[1] = 0.64f;
         },
         1.92f},
        // exponent 0.12 x exp(9.008 x 0.3) = 1.78986
        {"C3 crop under water stress on clay",
         [](modelClass& m) {
             m.cropPathway[1] = 3;
             m.cropWaterStress[1] = 0.64f;
             m.layerClay[1] = 0.3f;
         },
         1.0796944f},
        {"grass under water stress",
         [](modelClass& m) {
             // Types 11 and 12 add 0.01 to the stress and clamp the exponent to at least 1. The
             // unscaled demand is 0.8 x 2 x 0.25 x 5 x 1.2 = 2.4, and 2.4 x 0.65 = 1.56.
             m.cropType[1] = 11;
             m.cropPathway[1] = 3;
             m.cropWaterStress[1] = 0.64f;
         },
         1.56f},
        {"C4 crop under water stress", [](modelClass& m) { m.cropWaterStress[1] = 0.64f; }, 3.6f},
        {"flooded field ignores water stress",
         [](modelClass& m) {
             // floodOn skips both the water factor and the drought count, so a stress of 0.64
             // changes nothing for this C4 crop.
             m.floodOn = 1;
             m.cropWaterStress[1] = 0.64f;
         },
         4.5f},
        {"wet clay ignores water stress",
         [](modelClass& m) {
             // The wet flag with a top-layer texture above 12 counts like a flood.
             m.soilWetFlag = 1;
             m.layerTexture[1] = 13;
             m.cropWaterStress[1] = 0.64f;
         },
         4.5f},
        {"winter wheat on a cold day",
         [](modelClass& m) {
             // At 4 degrees winter wheat takes fT 0.2, which gives 0.9. Its own cold-day rule then
             // multiplies by 0.2 again, giving 0.18.
             m.cropType[1] = 2;
             m.dayTMean = 4.0f;
         },
         0.18f},
    };
    // A fresh model per case keeps the field-wide damage cap, hot-day count and storm countdown of
    // one case out of the next.
    for (const Case& c : cases) {
        auto m = DemandModel();
        c.set(*m);
        m->CropPotentialGrowth(1);
        EXPECT_NEAR(m->cropNDemand[1], c.expected, 1e-5f) << c.name;
    }
}

// Slot 7 passes the emergence check on day 5, while slot 1 fails it on day 10, so EmergenceDelay
// differs between the two slots.
TEST(CropNitrogenDemand, SlotSevenHasNoEmergenceDelay) {
    auto m = DemandModel(7);
    m->cropDayCount[7] = 5;
    m->CropPotentialGrowth(7);
    EXPECT_NEAR(m->cropNDemand[7], 4.5f, 1e-5f);
    EXPECT_NEAR(m->cropPotentialN[7], 2.0f, 1e-5f);
}

TEST(CropNitrogenDemand, DevelopmentShareStartsOnTheFirstDay) {
    auto m = DemandModel();
    m->cropDayCount[1] = 11;
    m->cropPrevTDD[1] = 0.0f;  // no growth step yet: today only sets the mark
    m->CropPotentialGrowth(1);
    EXPECT_EQ(m->cropNDemand[1], 0.0f);
    EXPECT_EQ(m->cropPrevTDD[1], 1000.0f);

    // The next call sees 40 new degree days: 40 / 2000 x 200 = 4 kg of potential N, and 4 x 2.25 =
    // 9 kg of demand.
    m->cropTDD[1] = 1040.0f;
    m->CropPotentialGrowth(1);
    EXPECT_NEAR(m->cropPotentialN[1], 4.0f, 1e-5f);
    EXPECT_NEAR(m->cropNDemand[1], 9.0f, 1e-5f);
    EXPECT_EQ(m->cropPrevTDD[1], 1040.0f);

    m->julianDay = 1;  // a new year restarts the mark
    m->cropTDD[1] = 1100.0f;
    m->CropPotentialGrowth(1);
    EXPECT_EQ(m->cropNDemand[1], 0.0f);
    EXPECT_EQ(m->cropPrevTDD[1], 1100.0f);
}

TEST(CropNitrogenDemand, MaturityStopsDemandForTheYear) {
    auto m = DemandModel();
    m->paddyRice = 1;
    // 210 is at least the 200 target on a non-perennial, so the crop is marked mature before the
    // growth test. Because paddyRice is set, ch4Variant switches too.
    m->cropN[1] = 210.0f;
    m->CropPotentialGrowth(1);
    EXPECT_EQ(m->cropMature[1], 1);
    EXPECT_EQ(m->ch4Variant, 1);

    // Once mature the crop asks for nothing, even with N below its target.
    m->cropN[1] = 50.0f;
    m->CropPotentialGrowth(1);
    EXPECT_EQ(m->cropNDemand[1], 0.0f);

    // Passing the maturity degree days with N below target counts up.
    auto late = DemandModel();
    late->cropTDD[1] = 2000.0f;
    late->CropPotentialGrowth(1);
    EXPECT_EQ(late->cropMature[1], 1);
    EXPECT_EQ(late->ch4Variant, 0);
    late->CropPotentialGrowth(1);
    EXPECT_EQ(late->cropMature[1], 1);  // mature crops skip the growth test
}

TEST(CropNitrogenDemand, TwelveDaysOfExtremeDroughtKillTheCrop) {
    auto m = DemandModel();
    m->cropWaterStress[1] = 0.00005f;  // water factor 0.007
    // Growth index 0.5 lies in the 0.4 to 0.7 window where dry days are counted. Only the first
    // call has a development share, but the count runs either way.
    for (int day = 1; day <= 11; ++day) m->CropPotentialGrowth(1);
    EXPECT_EQ(m->cropDryDays[1], 11.0f);
    EXPECT_EQ(m->cropDroughtKill[1], 0);

    // A day of relief starts the count again.
    m->cropWaterStress[1] = 0.04f;
    // sqrt(0.04) = 0.2 is above 0.01, so the count falls straight to 0 rather than stepping back.
    m->CropPotentialGrowth(1);
    EXPECT_EQ(m->cropDryDays[1], 0.0f);

    m->cropWaterStress[1] = 0.0f;
    // 120 kg N is below the full 200 target but above the 100 that a drought-killed crop may still
    // gather.
    m->cropN[1] = 120.0f;
    for (int day = 1; day <= 11; ++day) m->CropPotentialGrowth(1);
    EXPECT_EQ(m->cropDroughtKill[1], 0);
    // Fresh degree days give the killing day a development share of its own.
    m->cropTDD[1] += 20.0f;
    m->cropWaterStress[1] = 0.0f;
    m->CropPotentialGrowth(1);
    EXPECT_EQ(m->cropDroughtKill[1], 1);
    // On the day of the kill the N limit is half the target: 120 is above it.
    EXPECT_EQ(m->cropNDemand[1], 0.0f);
    EXPECT_EQ(m->cropMature[1], 0);
}

TEST(CropNitrogenDemand, DroughtIsCountedOnlyInMidSeasonAndNotWhenFlooded) {
    // Growth index 0.3 is below the counting window, so fifteen dry days go uncounted.
    auto early = DemandModel();
    early->cropGrowthIndex[1] = 0.3f;
    early->cropWaterStress[1] = 0.0f;
    for (int day = 1; day <= 15; ++day) early->CropPotentialGrowth(1);
    EXPECT_EQ(early->cropDryDays[1], 0.0f);
    EXPECT_EQ(early->cropDroughtKill[1], 0);

    auto flooded = DemandModel();
    flooded->floodOn = 1;
    flooded->cropWaterStress[1] = 0.0f;
    for (int day = 1; day <= 15; ++day) flooded->CropPotentialGrowth(1);
    EXPECT_EQ(flooded->cropDroughtKill[1], 0);
}

// weatherDamageCap and stormCountdown belong to the field, not to a slot, so a storm felt by the
// corn in slot 1 also limits the rice in slot 2.
TEST(CropNitrogenDemand, CornStormCapsTheFieldAndStopsPaddyRice) {
    auto m = DemandModel();
    m->cropCount = 2;
    m->cropType[1] = 1;  // corn
    m->julianDay = 215;
    m->dayWindSpeed = 12.0f;
    m->cropType[2] = 20;  // paddy rice beside it
    m->cropPathway[2] = 4;
    m->cropGrowthIndex[2] = 0.5f;
    m->cropOptimumTemp[2] = 25.0f;
    m->cropWaterStress[2] = 1.0f;
    m->cropSeasonNDemand[2] = 200.0f;
    m->cropMaturityTDD[2] = 2000.0f;
    m->cropTDD[2] = 1000.0f;
    m->cropPrevTDD[2] = 980.0f;
    m->cropDayCount[2] = 30;

    // Day 215 with 12 m/s sets the cap to 0.1 and the countdown to 2. The corn's own call then
    // takes one 0.5 step, leaving 1.5, and its demand is 4.5 x 0.1.
    m->CropPotentialGrowth(1);
    EXPECT_FLOAT_EQ(m->weatherDamageCap, 0.1f);
    EXPECT_FLOAT_EQ(m->stormCountdown, 1.5f);
    EXPECT_NEAR(m->cropNDemand[1], 0.45f, 1e-6f);

    m->dayWindSpeed = 8.0f;  // not enough to clear the countdown
    // While the countdown is positive the rice's demand is 0, and the rice's call takes the next
    // 0.5 step down.
    m->CropPotentialGrowth(2);
    EXPECT_EQ(m->cropNDemand[2], 0.0f);
    EXPECT_FLOAT_EQ(m->stormCountdown, 1.0f);

    // Wind above 9 m/s clears the countdown for the rice.
    m->dayWindSpeed = 9.5f;
    // The rice's previous call moved its mark to 1000, so new degree days are needed for a share.
    // Growth index 0.5 is not past 0.75, so the wind rule for late rice does not apply, and the
    // field cap still holds the rice to 4.5 x 0.1.
    m->cropTDD[2] += 20.0f;
    m->CropPotentialGrowth(2);
    EXPECT_EQ(m->stormCountdown, 0.0f);
    EXPECT_NEAR(m->cropNDemand[2], 0.45f, 1e-6f);
}

// Between days 141 and 164, each day with a maximum of 30 or more counts as a hot day. The third
// one caps the field at 0.1 and restarts the count.
TEST(CropNitrogenDemand, WinterWheatWeatherEvents) {
    auto m = DemandModel();
    m->cropType[1] = 2;
    m->julianDay = 141;
    m->dayTMax = 31.0f;
    m->CropPotentialGrowth(1);
    m->CropPotentialGrowth(1);
    EXPECT_EQ(m->hotDayCount, 2);
    EXPECT_FLOAT_EQ(m->weatherDamageCap, 1.0f);
    m->CropPotentialGrowth(1);
    EXPECT_EQ(m->hotDayCount, 0);
    EXPECT_FLOAT_EQ(m->weatherDamageCap, 0.1f);

    auto spring = DemandModel();
    spring->cropType[1] = 2;
    // Before day 100, a mean of 5 degrees or more with at most 140 degree days counts as breaking
    // dormancy too early, which caps the field at 0.3.
    spring->julianDay = 80;
    spring->dayTMean = 6.0f;
    spring->cropTDD[1] = 140.0f;
    spring->CropPotentialGrowth(1);
    EXPECT_FLOAT_EQ(spring->weatherDamageCap, 0.3f);

    auto lush = DemandModel();
    lush->cropType[1] = 2;
    lush->julianDay = 1;
    lush->dayTMean = 2.0f;  // below 5: no early-spring cap
    // On day 1, leaf C above 1080 caps the field at 0.2.
    lush->cropLeafC[1] = 1100.0f;
    lush->CropPotentialGrowth(1);
    EXPECT_FLOAT_EQ(lush->weatherDamageCap, 0.2f);
}

// Three layers with mineral N in the upper two; the crop asks for 8 kg N/ha.
Model UptakeModel() {
    // The crop has no fixation and, on day 30, no reset of its carried demand, so all 8 kg are
    // asked of the soil at 4, 2 and 1 per layer.
    auto m = DemandModel();
    m->layerCount = 3;
    m->cropNDemand[1] = 8.0f;
    m->layerNO3[1] = 10.0f;
    m->layerNH4[1] = 10.0f;
    m->layerNO3[2] = 5.0f;
    return m;
}

// Adds up the three mineral pools that the uptake draws from, over layers 1 to layers.
float SoilMineralN(const modelClass& m, int layers) {
    float n = 0.0f;
    for (int l = 1; l <= layers; ++l) n += m.layerNO3[l] + m.layerNH4[l] + m.layerNH3Pool[l];
    return n;
}

TEST(CropNitrogenUptake, UpperLayersAreAskedFirstInProportionToTheirPools) {
    auto m = UptakeModel();
    // The NH3 pool joins layer 2's pool, so the 2 kg asked there splits evenly between NO3 and
    // NH3.
    m->layerNH3Pool[2] = 5.0f;
    m->CropNitrogenUptake(1);
    // Layer 1 is asked for 4 (half each from NO3 and NH4), layer 2 for 2
    // (half each from NO3 and NH3), layer 3 for 1, which it lacks.
    EXPECT_NEAR(m->layerNO3[1], 8.0f, 1e-5f);
    EXPECT_NEAR(m->layerNH4[1], 8.0f, 1e-5f);
    EXPECT_NEAR(m->layerNO3[2], 4.0f, 1e-5f);
    EXPECT_NEAR(m->layerNH3Pool[2], 4.0f, 1e-5f);
    EXPECT_NEAR(m->cropNFromSoil[1], 6.0f, 1e-5f);
    // The unmet 1 kg is layer 3's whole share. The pool offset leaves a trace unmet above it, well
    // within the tolerance.
    EXPECT_NEAR(m->cropUnmetN[1], 1.0f, 1e-5f);
    EXPECT_NEAR(m->cropNStress[1], 0.75f, 1e-5f);
    EXPECT_NEAR(m->cropCumNDemand[1], 8.0f, 1e-5f);
    EXPECT_EQ(m->cropNFixation[1], 0.0f);
}

TEST(CropNitrogenUptake, CarriedDemandIsReleasedAtFivePercentPerLayer) {
    auto m = UptakeModel();
    m->cropUnmetN[1] = 10.0f;
    m->CropNitrogenUptake(1);
    // Layer 1: 4 + 0.5; layer 2: 2 + 0.475 (all NO3); layer 3: 1 + 0.45125 unmet.
    EXPECT_NEAR(m->cropNFromSoil[1], 6.975f, 1e-5f);
    // Releases of 0.5, 0.475 and 0.45125 leave the carry at 8.57375. Layer 3's share of 1 +
    // 0.45125 goes back unmet, bringing the carry to 10.025.
    EXPECT_NEAR(m->cropUnmetN[1], 10.025f, 1e-4f);

    auto first = UptakeModel();
    first->cropUnmetN[1] = 10.0f;
    first->cropDayCount[1] = 1;  // the first day forgets what was carried
    first->CropNitrogenUptake(1);
    EXPECT_NEAR(first->cropUnmetN[1], 1.0f, 1e-5f);

    auto eve = UptakeModel();
    eve->cropDayCount[1] = 119;  // the day before harvest
    // When cropDayCount equals cropGrowingDays - 1 (119 here), the carry is cleared after the
    // day's uptake.
    eve->CropNitrogenUptake(1);
    EXPECT_EQ(eve->cropUnmetN[1], 0.0f);
}

TEST(CropNitrogenUptake, PoolsNeverGoBelowZero) {
    auto m = UptakeModel();
    m->layerNO3[1] = 1.0f;
    m->layerNH4[1] = 0.0f;
    m->layerNO3[2] = 0.0f;
    // Layer 1 holds 1 kg NO3 against a share of 4, so the clamp takes 1 and carries 3. Layers 2
    // and 3 hold nothing and carry 2 and 1.
    m->CropNitrogenUptake(1);
    EXPECT_GE(m->layerNO3[1], 0.0f);
    EXPECT_NEAR(m->layerNO3[1], 0.0f, 1e-5f);
    EXPECT_NEAR(m->cropNFromSoil[1], 1.0f, 1e-5f);
    EXPECT_NEAR(m->cropUnmetN[1], 6.0f, 1e-5f);  // 3 + 2 + 1
    EXPECT_NEAR(m->cropNStress[1], 0.125f, 1e-5f);
}

// Thirty layers with uneven pools, a carried demand and flood water show that the three methods
// together move N without making or losing any.
TEST(CropNitrogenUptake, SoilLossEqualsCropGain) {
    auto m = DemandModel();
    m->layerCount = 30;
    for (int l = 1; l <= 30; ++l) {
        m->layerNO3[l] = 3.0f / static_cast<float>(l);
        m->layerNH4[l] = 0.5f;
        m->layerNH3Pool[l] = 0.01f * static_cast<float>(l);
    }
    m->cropNDemand[1] = 12.0f;
    m->cropUnmetN[1] = 4.0f;
    m->waterRegime = 2;
    m->floodWaterN = 0.3f;
    // Flood water counts with the soil, so the balance holds whether or not the water table lets
    // the crop reach it.
    const float soilBefore = SoilMineralN(*m, 30) + m->floodWaterN;
    const float nBefore = m->cropN[1];

    m->CropNitrogenUptake(1);
    m->CropAmmoniaAbsorption(1);
    m->SumCropNitrogenGain(1);

    const float soilAfter = SoilMineralN(*m, 30) + m->floodWaterN;
    EXPECT_GT(m->cropNFromSoil[1], 0.0f);
    EXPECT_NEAR(soilBefore - soilAfter, m->cropNFromSoil[1], 1e-4f);
    // No fixation capacity is set, so the crop's gain is soil N plus air N only.
    EXPECT_NEAR(m->cropN[1] - nBefore, m->cropNFromSoil[1] + m->cropNFromAirNH3[1], 1e-4f);
    // The demand asked of the soil and not found is carried, not lost:
    // 12 x (1 - 0.5^30) + 4 = taken + carried.
    EXPECT_NEAR(m->cropNFromSoil[1] + m->cropUnmetN[1], 16.0f, 1e-4f);
}

TEST(CropNitrogenUptake, FixationServesItsShareAndFeedsTheTopTwentyLayers) {
    auto m = UptakeModel();
    // Twenty-five layers show where the 20-layer reach of fixed N ends.
    m->layerCount = 25;
    // Nitrate-rich deeper layers give up next to none of their ammonium.
    for (int l = 3; l <= 25; ++l) m->layerNO3[l] = 100.0f;
    m->cropNFixCapacity[1] = 100.0f;  // half the 200 kg N/ha target
    const float soilBefore = SoilMineralN(*m, 25);
    // Fixation is 8 / 200 x 100 = 4 kg. Half of it, 2 kg, enters layers 1 to 20 as NH4 at 0.1
    // each, and the other 4 kg of demand is asked of the soil.
    m->CropNitrogenUptake(1);
    EXPECT_NEAR(m->cropNFixation[1], 4.0f, 1e-5f);
    EXPECT_NEAR(m->cropFixedN[1], 2.0f, 1e-5f);
    // Layer 1 gets 0.1 of the fixed N and is asked for 2 of the remaining 4.
    EXPECT_NEAR(m->layerNH4[1], 10.1f - 2.0f * 10.1f / 20.1f, 1e-4f);
    for (int l = 3; l <= 20; ++l) EXPECT_NEAR(m->layerNH4[l], 0.1f, 1e-3f) << l;
    for (int l = 21; l <= 25; ++l) EXPECT_EQ(m->layerNH4[l], 0.0f) << l;
    EXPECT_NEAR(SoilMineralN(*m, 25), soilBefore + 2.0f - m->cropNFromSoil[1], 1e-3f);
    // Fixed N counts towards the crop's N supply.
    EXPECT_NEAR(m->cropNFromSoil[1], 4.0f * (1.0f - 0.5f / 16777216.0f), 1e-4f);  // 4 x (1 - 0.5^25)
    EXPECT_NEAR(m->cropNStress[1], (m->cropNFromSoil[1] + 4.0f) / 8.0f, 1e-5f);
}

TEST(CropNitrogenUptake, FixedNStaysInAShallowProfile) {
    auto m = UptakeModel();
    m->cropNFixCapacity[1] = 100.0f;
    // Three layers are fewer than 20, so the 2 kg of fixed N is split three ways inside the
    // profile.
    const float soilBefore = SoilMineralN(*m, 3);
    m->CropNitrogenUptake(1);
    // The three layers share the 2 kg N/ha; the facility slots above them get none.
    for (int s = 4; s <= 3 + vesk::kFacilityCompartments; ++s) EXPECT_EQ(m->layerNH4[s], 0.0f) << s;
    EXPECT_NEAR(SoilMineralN(*m, 3), soilBefore + 2.0f - m->cropNFromSoil[1], 1e-5f);
}

TEST(CropNitrogenUptake, AutomaticFertilizationCoversTheOpenDemand) {
    auto m = UptakeModel();
    m->fertilizerMode = 333;
    // The day's fertilizer total starts at 1, which shows that the 8.8 is added to it, not written
    // over it.
    m->dayFertilizerN = 1.0f;
    m->CropNitrogenUptake(1);
    // The open demand of 8 times 1.1 gives 8.8 kg. Half goes to layer 1's NH4 and half to layer
    // 2's.
    EXPECT_NEAR(m->dayFertilizerN, 9.8f, 1e-5f);
    EXPECT_NEAR(m->yrFertilizerN, 8.8f, 1e-5f);
    EXPECT_EQ(m->fertilizedToday, 1);
    // Layer 1 has NO3 10, NH4 14.4 and is asked for 4; layer 2 NO3 5, NH4 4.4, asked for 2.
    EXPECT_NEAR(m->layerNH4[1], 14.4f - 4.0f * 14.4f / 24.4f, 1e-4f);
    EXPECT_NEAR(m->layerNH4[2], 4.4f - 2.0f * 4.4f / 9.4f, 1e-4f);
    EXPECT_NEAR(m->cropNFromSoil[1], 6.0f, 1e-5f);
}

TEST(CropNitrogenUptake, FloodWaterCoversWhatTheSoilLacks) {
    struct Case {
        const char* name;
        int regime;
        float tableDepth;
        float expectedFromFlood;
    };
    const Case cases[] = {
        {"flooded field", 2, 0.05f, 5.0f},
        {"water table within half a metre", 2, -0.4f, 5.0f},
        {"deep water table", 2, -0.6f, 0.0f},
        {"not a water-table field", 1, 0.05f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = UptakeModel();
        // With the soil empty, all 7 kg asked (4 + 2 + 1) goes unmet, so only the flood water can
        // serve it, up to its 5 kg.
        m->layerNO3[1] = m->layerNH4[1] = m->layerNO3[2] = 0.0f;
        m->waterRegime = c.regime;
        m->waterTableDepth = c.tableDepth;
        m->floodWaterN = 5.0f;
        m->CropNitrogenUptake(1);
        EXPECT_NEAR(m->cropNFromSoil[1], c.expectedFromFlood, 1e-5f) << c.name;
        EXPECT_NEAR(m->floodWaterN, 5.0f - c.expectedFromFlood, 1e-5f) << c.name;
        EXPECT_NEAR(m->cropUnmetN[1], 7.0f - c.expectedFromFlood, 1e-5f) << c.name;
    }
}

TEST(CropNitrogenUptake, ClayAmmoniumSettlesWithNormalisedWeights) {
    auto m = UptakeModel();
    // Layers 1 and 3 hold 7 kg of exchangeable NH4 between them. The uptake pools it and shares it
    // back by the halving weights.
    m->layerExchNH4[1] = 3.0f;
    m->layerExchNH4[3] = 4.0f;
    m->CropNitrogenUptake(1);
    // Weights 0.5, 0.25, 0.125 scaled by 1 / 0.875: the 7 kg N/ha is kept.
    EXPECT_FLOAT_EQ(m->exchangeableNH4, 7.0f);
    EXPECT_NEAR(m->layerExchNH4[1], 4.0f, 1e-5f);
    EXPECT_NEAR(m->layerExchNH4[2], 2.0f, 1e-5f);
    EXPECT_NEAR(m->layerExchNH4[3], 1.0f, 1e-5f);
    // Layer 4 lies outside the 3-layer profile, so the settling loop never touches it.
    EXPECT_EQ(m->layerExchNH4[4], 0.0f);
}

TEST(CropNitrogenUptake, PhosphorusFollowsTheNitrogen) {
    auto m = UptakeModel();
    m->cropP[1] = 0.4f;
    // 6 kg of N taken at 15 N per P asks for 0.4 kg of P, drawn from the top layer down until it
    // is met.
    m->layerLabileP[1] = 0.1f;
    m->layerLabileP[2] = 1.0f;
    m->CropNitrogenUptake(1);
    // 6 kg N/ha taken asks for 0.4 kg P/ha: 0.1 from layer 1, 0.3 from layer 2.
    EXPECT_NEAR(m->cropDayPUptake[1], 0.4f, 1e-6f);
    EXPECT_NEAR(m->cropPDemand[1], 0.0f, 1e-6f);
    EXPECT_EQ(m->layerLabileP[1], 0.0f);
    EXPECT_NEAR(m->layerLabileP[2], 0.7f, 1e-6f);
    EXPECT_NEAR(m->cropP[1], 0.8f, 1e-6f);

    auto poor = UptakeModel();
    // Only layer 3 holds P, 0.15 of the 0.4 asked. The other 0.25 stays in cropPDemand.
    poor->layerLabileP[3] = 0.15f;
    poor->CropNitrogenUptake(1);
    EXPECT_NEAR(poor->cropDayPUptake[1], 0.15f, 1e-6f);
    EXPECT_NEAR(poor->cropPDemand[1], 0.25f, 1e-6f);  // the day's unmet P
}

TEST(CropAmmoniaAbsorption, HungryLeavesTakeAmmoniaFromTheAir) {
    struct Case {
        const char* name;
        float lai, stress, demand, air;
        float expected;
    };
    // Absorption is (1 - s) / (1 + s) x c / (c + 1). At s 0.5 and c 1 that gives 1/3 x 1/2 = 1/6;
    // at s 0 and c 3 it gives 3/4. Full N supply, no leaves or no demand each yield 0.
    const Case cases[] = {
        {"half stressed", 1.0f, 0.5f, 8.0f, 1.0f, 1.0f / 6.0f},
        {"fully stressed, rich air", 1.0f, 0.0f, 8.0f, 3.0f, 0.75f},
        {"no stress", 1.0f, 1.0f, 8.0f, 1.0f, 0.0f},
        {"no leaves", 0.0f, 0.5f, 8.0f, 1.0f, 0.0f},
        {"no demand", 1.0f, 0.5f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        auto m = DemandModel();
        m->cropLAI[1] = c.lai;
        m->cropNStress[1] = c.stress;
        m->cropNDemand[1] = c.demand;
        m->airNH3 = c.air;
        // Nonzero yearly totals show that the day's absorption is added to them.
        m->cropYrNFromAirNH3[1] = 1.0f;
        m->yrNH3Deposition = 2.0f;
        m->CropAmmoniaAbsorption(1);
        EXPECT_NEAR(m->cropNFromAirNH3[1], c.expected, 1e-6f) << c.name;
        EXPECT_NEAR(m->cropYrNFromAirNH3[1], 1.0f + c.expected, 1e-6f) << c.name;
        EXPECT_NEAR(m->yrNH3Deposition, 2.0f + c.expected, 1e-6f) << c.name;
    }
}

// DemandModel's crop starts with 50 kg N, so 3 + 2 + 1 lifts it to 56. The yearly fixation total
// gains only the 2 kg fixed.
TEST(SumCropNitrogenGain, AddsSoilFixedAndAirN) {
    auto m = DemandModel();
    m->cropNFromSoil[1] = 3.0f;
    m->cropNFixation[1] = 2.0f;
    m->cropNFromAirNH3[1] = 1.0f;
    m->cropSeasonN[1] = 10.0f;
    m->cropYrN[1] = 20.0f;
    m->cropYrNFixation[1] = 5.0f;
    m->SumCropNitrogenGain(1);
    EXPECT_FLOAT_EQ(m->cropDayNIncrease[1], 6.0f);
    EXPECT_FLOAT_EQ(m->cropN[1], 56.0f);
    EXPECT_FLOAT_EQ(m->cropSeasonN[1], 16.0f);
    EXPECT_FLOAT_EQ(m->cropYrN[1], 26.0f);
    EXPECT_FLOAT_EQ(m->cropYrNFixation[1], 7.0f);
}

}  // namespace

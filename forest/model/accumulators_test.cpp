/*
 * Checks CForestModel's daily accumulation. AccumulateDay must add each day term into its year
 * sum, clearing the terms it moves and keeping the ones it only adds. AccumulateWaterDay must sum
 * the water terms and keep the running mean of the water stress.
 */
#include <gtest/gtest.h>

#include "forest_model.h"

namespace {

TEST(AccumulateDay, AddsTheDayAndClearsWhatItMoved) {
    CForestModel m;
    double sums[3] = {};
    for (int day = 1; day <= 3; ++day) {
        m.dayOfYear = day;
        m.dayMineralCO2 = 1.5f * day;
        m.dayLitterCO2 = 0.25f;
        m.dayFloorCO2 = 0.5f;
        m.grossPsn[0] = 10.0f;
        m.leafGrowth[1] = 2.0f;
        m.dayMineralNO = 0.1f;
        m.nDemandToday[0] = 0.3f;
        m.leafLitterN[1] = 4.0f;
        m.dayFloorNitrification = 0.2f;
        m.dayNitrification = 0.3f;
        // The expected sum is formed in double, as Add does: 1.5 + 3 + 4.5 = 9.
        sums[0] += 1.5 * day;
        m.AccumulateDay();
        EXPECT_FLOAT_EQ(m.dayMineralCO2, 0.0f);
        EXPECT_FLOAT_EQ(m.dayLitterCO2, 0.0f);
        EXPECT_FLOAT_EQ(m.grossPsn[0], 0.0f);
        EXPECT_FLOAT_EQ(m.leafGrowth[1], 2.0f);  // kept: the next day's reset clears it
        // Mineral NO is only added, not moved, so the day value stays.
        EXPECT_FLOAT_EQ(m.dayMineralNO, 0.1f);
        EXPECT_FLOAT_EQ(m.nDemandToday[0], 0.0f);
        EXPECT_FLOAT_EQ(m.leafLitterN[1], 0.0f);
        EXPECT_FLOAT_EQ(m.dayNitrification, 0.0f);
    }
    EXPECT_FLOAT_EQ(m.yearMineralCO2, static_cast<float>(sums[0]));
    // Each day adds 0.5 of floor CO2 plus 0.25 of litter CO2, so over three days 0.75 × 3 = 2.25.
    EXPECT_FLOAT_EQ(m.yearFloorCO2, 2.25f);
    EXPECT_FLOAT_EQ(m.yearGrossPsn[0], 30.0f);
    EXPECT_FLOAT_EQ(m.yearLeafGrowth[1], 6.0f);
    // The day value is reset by the loop each day, so 0.1 × 3 = 0.3.
    EXPECT_FLOAT_EQ(m.yearMineralNO, 0.3f);
    EXPECT_FLOAT_EQ(m.nDemandOutstanding[0], 0.9f);
    // Floor nitrification and nitrification together give 0.5 a day, so 0.5 × 3 = 1.5.
    EXPECT_FLOAT_EQ(m.yearNitrification, 1.5f);
}

TEST(AccumulateWaterDay, SumsTheWaterAndAveragesTheStress) {
    CForestModel m;
    m.rainNH4Concentration = 1.0f;
    m.rainNO3Concentration = 0.5f;
    for (int day = 1; day <= 365; ++day) {
        m.dayOfYear = day;
        m.precipitation = 0.002f;
        m.dayThroughfall = 0.001f;
        m.dayTranspiration = 0.0005f;
        m.waterStressFactor = 1.0f;
        m.AccumulateWaterDay();
    }
    // 0.002 × 365 = 0.73 for precipitation, and 0.0005 × 365 = 0.1825 for transpiration.
    EXPECT_NEAR(m.yearPrecipitation, 0.73, 1e-5);
    EXPECT_NEAR(m.yearTranspiration, 0.1825, 1e-5);
    // 365 × 0.001 × 10 × (1.0 + 0.5) = 5.475.
    EXPECT_NEAR(m.yearThroughfallN, 365 * 0.001 * 10 * 1.5, 1e-4);
    // Every day is unstressed, so on day 365 the sum restarts at 365 and adds 1, which gives 366 /
    // 365.
    EXPECT_FLOAT_EQ(m.seasonWaterStress[0], 366.0f / 365.0f);

    // A stressed day pulls the running mean down.
    m.dayOfYear = 2;
    m.waterStressSum = 3.0f;
    m.waterStressFactor = 0.5f;
    m.AccumulateWaterDay();
    // A factor of 0.5 keeps the sum of 3, which becomes 3.5, and 3.5 / 2 = 1.75.
    EXPECT_FLOAT_EQ(m.seasonWaterStress[0], 1.75f);
}

}  // namespace

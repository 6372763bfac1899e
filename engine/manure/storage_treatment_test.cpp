#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "facility_state.h"
#include "facility_test_model.h"
#include "facility_totals.h"
#include "facility_years.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"

namespace {

using vesk::facilityState;

constexpr int kLayers = 4;
constexpr int kCompost = kLayers + 4;
constexpr int kLagoon = kLayers + 5;
constexpr int kDigester = kLayers + 6;

class StorageTreatmentTest : public ::testing::Test {
protected:
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        vesk::facilityTotals = vesk::FacilityTotals{};
        m = vesk::testing::NewFacilityTestModel(0, "", kLayers);
        m->annualMeanTemp = 0.0f;
        m->cnHumus = 12.0f;
        m->dayTMean = 12.5f;
        m->dayWindSpeed = 2.0f;
        m->julianDay = 100;

        facilityState.compostPorosity = 0.5f;
        facilityState.compostCover = 1;
        facilityState.lagoonCapacity = 1000.0f;
        facilityState.lagoonSurfaceArea = 100.0f;
        facilityState.lagoonCover = 1;
        facilityState.digesterTemperatureClass = 1;
        facilityState.digesterClassFactor = 0.4f;
    }
    void TearDown() override { facilityState = vesk::FacilityState{}; }

    // Every pool of the manure vector gets something.
    void Fill(int slot, float scale) {
        m->layerVeryLabileLitterC[slot] = 10.0f * scale;
        m->layerLabileLitterC[slot] = 20.0f * scale;
        m->layerResistantLitterC[slot] = 30.0f * scale;
        m->layerLabileMicrobeC[slot] = 2.0f * scale;
        m->layerResistantMicrobeC[slot] = 1.0f * scale;
        m->layerLabileHumadsC[slot] = 4.0f * scale;
        m->layerResistantHumadsC[slot] = 6.0f * scale;
        m->layerHumusC[slot] = 8.0f * scale;
        m->layerNH4[slot] = 3.0f * scale;
        m->layerNO3[slot] = 1.0f * scale;
        m->layerNO2[slot] = 0.1f * scale;
        m->layerNO[slot] = 0.02f * scale;
        m->layerN2O[slot] = 0.03f * scale;
        m->layerN2[slot] = 0.04f * scale;
        m->layerNH3Pool[slot] = 0.05f * scale;
        m->layerUrea[slot] = 2.0f * scale;
        m->layerCO2[slot] = 0.5f * scale;
        m->layerDOC[slot] = 1.5f * scale;
        m->layerWater[slot] = 400.0 * scale;
        m->layerOrganicP[slot] = 0.8f * scale;
        m->layerLabileP[slot] = 0.2f * scale;
        m->layerComplexP[slot] = 0.1f * scale;
        m->layerPH[slot] = 7.5f;
        m->layerTemp[slot] = 15.0f;
    }

    void SetEvent(int code, int event, float f1, float f2, float f3) {
        facilityState.removalToField[code][event] = f1;
        facilityState.removalToOther[code][event] = f2;
        facilityState.removalRemain[code][event] = f3;
    }

    double SlotC(int s) {
        vesk::SumModelPools(*m, s);
        return facilityState.lastPoolCarbon;
    }
    double SlotP(int s) const { return m->layerOrganicP[s] + m->layerLabileP[s] + m->layerComplexP[s]; }

    void Day(int day) {
        m->julianDay = day;
        m->StorageTreatmentDay(day, nullptr, toField, facilityState.compostCover, facilityState.lagoonCapacity, 0, 1,
                               working);
    }

    std::unique_ptr<modelClass> m;
    vesk::FacilityWorkingValues working;
    float toField[23] = {};
};

// Carbon of the to-field vector: entries 1..7, 16 and 17.
double VectorC(const float* v) {
    double c = 0.0;
    for (int e : {1, 2, 3, 4, 5, 6, 7, 16, 17}) c += v[e];
    return c;
}

TEST_F(StorageTreatmentTest, LagoonEventSplitsTwentyThirtyFifty) {
    m->layerVeryLabileLitterC[kLagoon] = 100.0f;
    m->layerLabileHumadsC[kLagoon] = 10.0f;  // the pair split 10 / 0 in the source
    m->layerWater[kLagoon] = 1000.0;
    m->layerPH[kLagoon] = 8.0f;
    m->layerPH[kDigester] = 7.0f;
    m->layerTemp[kLagoon] = 20.0f;
    SetEvent(5, 1, 0.2f, 0.3f, 0.5f);

    m->ApplyRemovalEvent(5, kLagoon, 1, toField);

    EXPECT_FLOAT_EQ(toField[1], 20.0f);
    EXPECT_FLOAT_EQ(toField[6], 2.0f);
    EXPECT_FLOAT_EQ(toField[19], 200.0f);
    EXPECT_FLOAT_EQ(toField[18], 0.2f * 8.0f);  // the field ignores the pH entry
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[kDigester], 30.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[kLagoon], 50.0f);
    // The pair is refilled half and half in the target.
    EXPECT_FLOAT_EQ(m->layerLabileHumadsC[kDigester], 1.5f);
    EXPECT_FLOAT_EQ(m->layerResistantHumadsC[kDigester], 1.5f);
    EXPECT_FLOAT_EQ(m->layerLabileHumadsC[kLagoon], 5.0f);
    // The fractions are 32-bit: the water moves within their precision.
    EXPECT_NEAR(m->layerWater[kDigester], 300.0, 1e-4);
    EXPECT_NEAR(m->layerWater[kLagoon], 500.0, 1e-4);
    EXPECT_FLOAT_EQ(m->layerPH[kDigester], 8.0f);
    EXPECT_FLOAT_EQ(m->layerPH[kLagoon], 8.0f);
    EXPECT_FLOAT_EQ(m->layerTemp[kLagoon], 12.5f);

    // C 20 + 2, N 20/5 + 2/10.
    EXPECT_FLOAT_EQ(facilityState.lagoonToFieldC, 22.0f);
    EXPECT_FLOAT_EQ(facilityState.lagoonToFieldN, 4.2f);
    EXPECT_FLOAT_EQ(facilityState.lagoonToFieldWater, 200.0f);
    EXPECT_FLOAT_EQ(facilityState.annualLagoonToFieldC, 22.0f);
    EXPECT_FLOAT_EQ(facilityState.lagoonToDigesterC, 33.0f);
    EXPECT_FLOAT_EQ(facilityState.lagoonToDigesterN, 6.3f);
    EXPECT_FLOAT_EQ(facilityState.lagoonToDigesterWater, 300.0f);
    EXPECT_FLOAT_EQ(facilityState.annualLagoonToDigesterC, 33.0f);
}

TEST_F(StorageTreatmentTest, DigesterEffluentToLagoonAndCompostShareSold) {
    Fill(kDigester, 1.0f);
    Fill(kCompost, 1.0f);
    m->layerPH[kDigester] = 7.2f;
    SetEvent(6, 1, 0.25f, 0.5f, 0.25f);
    SetEvent(4, 1, 0.0f, 0.6f, 0.4f);
    const double digesterC = SlotC(kDigester);
    const double digesterP = SlotP(kDigester);

    m->ApplyRemovalEvent(6, kDigester, 1, toField);
    EXPECT_NEAR(facilityState.digesterToFieldC, 0.25 * digesterC, 1e-4);
    EXPECT_NEAR(facilityState.digesterToLagoonC, 0.5 * digesterC, 1e-4);
    EXPECT_NEAR(facilityState.digesterToLagoonP, 0.5 * digesterP, 1e-6);
    EXPECT_NEAR(SlotC(kLagoon), 0.5 * digesterC, 1e-4);
    EXPECT_NEAR(SlotC(kDigester), 0.25 * digesterC, 1e-4);
    EXPECT_FLOAT_EQ(m->layerPH[kLagoon], 7.2f);
    EXPECT_FLOAT_EQ(m->layerPH[kDigester], 7.2f);  // the pH stays

    // f1 = 0 adds zeros and books zeros; f2 leaves the farm unrecorded.
    const double compostC = SlotC(kCompost);
    const float before[3] = {toField[1], toField[9], toField[19]};
    facilityState.compostToFieldC = 99.0f;
    m->ApplyRemovalEvent(4, kCompost, 1, toField);
    EXPECT_EQ(facilityState.compostToFieldC, 0.0f);
    EXPECT_EQ(toField[1], before[0]);
    EXPECT_EQ(toField[9], before[1]);
    EXPECT_EQ(toField[19], before[2]);
    EXPECT_NEAR(SlotC(kCompost), 0.4 * compostC, 1e-4);
    EXPECT_NEAR(SlotC(kLagoon), 0.5 * digesterC, 1e-4);
}

TEST_F(StorageTreatmentTest, NegativeFieldFractionSendsNothing) {
    Fill(kCompost, 1.0f);
    SetEvent(4, 1, -1.0f, 0.0f, 1.0f);
    facilityState.compostToFieldC = 7.0f;  // not this event's to touch
    m->ApplyRemovalEvent(4, kCompost, 1, toField);
    for (int e = 1; e <= 22; ++e) EXPECT_EQ(toField[e], 0.0f) << e;
    EXPECT_EQ(facilityState.compostToFieldC, 7.0f);
    EXPECT_EQ(facilityState.annualCompostToFieldC, 0.0f);
}

TEST_F(StorageTreatmentTest, EmptyCompostIsNotSimulatedNorEmptied) {
    facilityState.removalEventCount[4] = 1;
    facilityState.compostRemovalDay[1] = 10;
    SetEvent(4, 1, 1.0f, 0.0f, 0.0f);
    facilityState.compostAge = 3;
    Day(10);
    EXPECT_EQ(facilityState.compostAge, 3);
    EXPECT_EQ(facilityState.compostToFieldC, 0.0f);
    EXPECT_EQ(facilityState.compostCO2, 0.0f);
    for (int e = 1; e <= 22; ++e) EXPECT_EQ(toField[e], 0.0f) << e;
}

TEST_F(StorageTreatmentTest, TwoCompostEventsOnOneDayApplyInTurn) {
    Fill(kCompost, 1.0f);
    facilityState.removalEventCount[4] = 2;
    facilityState.compostRemovalDay[1] = 50;
    facilityState.compostRemovalDay[2] = 50;
    SetEvent(4, 1, 0.5f, 0.0f, 0.5f);
    SetEvent(4, 2, 0.5f, 0.0f, 0.5f);
    facilityState.compostAge = 7;
    Day(50);
    // The second event takes half of what the first left: a third of the sum.
    EXPECT_GT(facilityState.compostToFieldC, 0.0f);
    EXPECT_NEAR(facilityState.compostToFieldC, facilityState.annualCompostToFieldC / 3.0f,
                1e-5f * facilityState.annualCompostToFieldC);
    EXPECT_NEAR(facilityState.compostToFieldP, facilityState.annualCompostToFieldP / 3.0f,
                1e-5f * facilityState.annualCompostToFieldP);
    EXPECT_NEAR(VectorC(toField), facilityState.annualCompostToFieldC, 1e-4);
    EXPECT_EQ(facilityState.compostAge, 0);
    EXPECT_FLOAT_EQ(m->layerTemp[kCompost], 12.5f);
    EXPECT_EQ(m->layerCO2[kCompost], 0.0f);  // moved into the day's compost CO2 before the events
}

TEST_F(StorageTreatmentTest, LagoonHoldingOnlyWaterRunsAndRestartsItsAge) {
    m->layerWater[kLagoon] = 5000.0;
    facilityState.lagoonAge = 9;
    facilityState.removalEventCount[5] = 1;
    facilityState.lagoonRemovalDay[1] = 30;
    SetEvent(5, 1, 0.5f, 0.0f, 0.5f);
    Day(29);
    EXPECT_EQ(facilityState.lagoonAge, 10);
    Day(30);
    EXPECT_EQ(facilityState.lagoonAge, 0);
    EXPECT_NEAR(m->layerWater[kLagoon], 2500.0, 1.0);
    EXPECT_NEAR(toField[19], 2500.0f, 1.0f);
}

// The lagoon lies open to the weather: every lagoon day starts from the
// day's air temperature, not only removal days, and its slurry decomposes by
// it. A lagoon first filled in winter and warmed by spring is not still at
// 0 degrees in summer.
TEST_F(StorageTreatmentTest, TheLagoonTakesTheDaysAirTemperatureEveryDay) {
    Fill(kLagoon, 100.0f);
    m->layerTemp[kLagoon] = 0.0f;  // as a new year or a lagoon never emptied starts
    facilityState.lagoonAge = 40;
    for (float air : {4.0f, 18.0f, 25.0f}) {
        m->dayTMean = air;
        Day(150);
        EXPECT_FLOAT_EQ(m->layerTemp[kLagoon], air) << air;
        EXPECT_FLOAT_EQ(facilityState.lagoonTemperature1cm, air) << air;
        EXPECT_FLOAT_EQ(facilityState.lagoonTemperature80cm, air) << air;
    }
    // Warm slurry past its 35th day makes methane.
    EXPECT_GT(facilityState.lagoonCH4, 0.0f);
}

TEST_F(StorageTreatmentTest, DigesterEmptiedEveryWholeRetentionPeriod) {
    struct Case {
        float retention;
        int emptyings;  // over 60 days of running
        int firstDay;
    };
    const Case cases[] = {
        {20.7f, 3, 20},
        {20.0f, 3, 20},
        {0.5f, 60, 1},  // below a day: emptied every day it runs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retention);
        SetUp();
        facilityState.removalFrequency[6] = c.retention;
        SetEvent(6, 1, 0.0f, 0.0f, 1.0f);  // emptying keeps everything: it keeps running
        Fill(kDigester, 1.0f);
        int emptyings = 0;
        int first = 0;
        for (int d = 1; d <= 60; ++d) {
            m->layerTemp[kDigester] = 0.0f;
            Day(d);
            if (m->layerTemp[kDigester] == m->dayTMean) {  // an event sets the air temperature
                ++emptyings;
                if (first == 0) first = d;
                EXPECT_EQ(facilityState.digesterAge, 0);
            }
        }
        EXPECT_EQ(emptyings, c.emptyings);
        EXPECT_EQ(first, c.firstDay);
    }
}

// A compost of no porosity, a lagoon of no capacity and a digester of no
// retention time are a farm without them: empty, they are passed over (no
// rain fills the lagoon); manure that reaches one ends the run naming the
// file that says the farm has none: it would stay out of every budget's
// reach, and a heap with no pores has no volume or water capacity to model.
TEST_F(StorageTreatmentTest, FacilityTheFarmHasNotMustStayEmpty) {
    vesk::testing::TestDrive drive;
    facilityState.compostPorosity = 0.0f;
    facilityState.lagoonCapacity = 0.0f;
    facilityState.removalFrequency[6] = 0.0f;
    m->dayRain = 0.02f;
    for (int d = 1; d <= 3; ++d) Day(d);
    EXPECT_EQ(SlotC(kCompost), 0.0);
    EXPECT_EQ(m->layerWater[kLagoon], 0.0);
    EXPECT_EQ(SlotC(kLagoon), 0.0);
    EXPECT_EQ(SlotC(kDigester), 0.0);
    EXPECT_EQ(facilityState.annualLagoonRainWater, 0.0f);
    EXPECT_TRUE(drive.messages().Messages().empty());

    struct Case {
        int slot;
        float scale;  // 0: only water arrives
        const char* file;
        const char* setting;
    };
    const Case cases[] = {
        {kCompost, 1.0f, "\\ManureVESK\\RESULT\\Inputs\\ManureCompost.txt",
         "gives it a porosity of 0: the farm has no compost."},
        {kLagoon, 1.0f, "\\ManureVESK\\RESULT\\Inputs\\ManureLagoon.txt", "gives it a capacity of 0: the farm has no lagoon."},
        {kLagoon, 0.0f, "\\ManureVESK\\RESULT\\Inputs\\ManureLagoon.txt", "gives it a capacity of 0: the farm has no lagoon."},
        {kDigester, 1.0f, "\\ManureVESK\\RESULT\\Inputs\\ManureDigester.txt",
         "gives it a retention time of 0: the farm has no digester."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SCOPED_TRACE(c.scale);
        drive.messages().Clear();
        Fill(c.slot, c.scale);
        m->layerWater[c.slot] = 400.0;
        try {
            Day(4);
            ADD_FAILURE() << "manure in a facility the farm has not went unnoticed";
        } catch (const vesk::platform::ExitRequested& exit) {
            EXPECT_NE(exit.status, 0);
        }
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        const std::string& text = drive.messages().Messages()[0].text;
        EXPECT_NE(text.find(c.file), std::string::npos) << text;
        EXPECT_NE(text.find(c.setting), std::string::npos) << text;
        Fill(c.slot, 0.0f);
        m->layerWater[c.slot] = 0.0;
    }
}

// Carbon, phosphorus and water of compost, lagoon and digester are kept day
// by day: what the slots lose is what the day's gases, runoff, leachate and
// transfers carry off.
TEST_F(StorageTreatmentTest, DayStepClosesCarbonPhosphorusAndWater) {
    Fill(kCompost, 2.0f);
    Fill(kLagoon, 1.0f);
    Fill(kDigester, 1.0f);
    m->layerCO2[kDigester] = 0.0f;  // the digester's own pool is not a flux
    m->dayRain = 0.004f;
    m->dayPET = 0.003f;
    facilityState.removalFrequency[6] = 5.0f;
    facilityState.removalEventCount[4] = 1;
    facilityState.compostRemovalDay[1] = 3;
    SetEvent(4, 1, 0.3f, 0.2f, 0.5f);
    facilityState.removalEventCount[5] = 1;
    facilityState.lagoonRemovalDay[1] = 4;
    SetEvent(5, 1, 0.3f, 0.2f, 0.5f);
    SetEvent(6, 1, 0.4f, 0.3f, 0.3f);

    const int slots[] = {kCompost, kLagoon, kDigester};
    double lagoonRainBefore = 0.0;
    double gasesSeen = 0.0, runoffSeen = 0.0, rainSeen = 0.0;
    for (int d = 1; d <= 8; ++d) {
        SCOPED_TRACE(d);
        m->ResetDailyFluxes();
        for (float& v : toField) v = 0.0f;
        double c0 = 0.0, p0 = 0.0, w0 = 0.0;
        for (int s : slots) {
            c0 += SlotC(s);
            p0 += SlotP(s);
            w0 += m->layerWater[s];
        }
        // What the compost sells leaves the farm unrecorded: reckon it here.
        double soldC = 0.0, soldP = 0.0, soldW = 0.0;
        const bool compostEvent = d == 3;
        Day(d);
        if (compostEvent) {
            // The compost keeps f3 = 0.5 and sent f1 = 0.3 to the field: it sold 0.2 / 0.3 of that.
            soldC = facilityState.compostToFieldC * 2.0 / 3.0;
            soldP = facilityState.compostToFieldP * 2.0 / 3.0;
            soldW = facilityState.compostToFieldWater * 2.0 / 3.0;
        }
        const auto& f = facilityState;
        double c1 = 0.0, p1 = 0.0, w1 = 0.0;
        for (int s : slots) {
            c1 += SlotC(s);
            p1 += SlotP(s);
            w1 += m->layerWater[s];
        }
        const double gasesC = f.compostCO2 + f.compostCH4 + f.lagoonCO2 + f.lagoonCH4 + f.digesterCO2 + f.digesterCH4;
        const double runoffC = f.runoffC[4] + f.runoffC[5] + f.runoffC[6];
        const double runoffP = f.runoffP[4] + f.runoffP[5] + f.runoffP[6];
        const double fieldP = toField[20] + toField[21] + toField[22];
        EXPECT_NEAR(c1 + gasesC + runoffC + VectorC(toField) + soldC, c0, 1e-4 * c0);
        EXPECT_NEAR(p1 + runoffP + fieldP + soldP, p0, 1e-5 * p0);
        const double waterOut = f.compostEvaporation + f.compostLeachWater + f.compostRunoffWater +
                                f.lagoonEvaporation + toField[19] + soldW;
        // Lagoon rain is only summed for the year: take this day's from the sum.
        const double lagoonRain = f.annualLagoonRainWater - lagoonRainBefore;
        lagoonRainBefore = f.annualLagoonRainWater;
        EXPECT_NEAR(w1 + waterOut, w0 + f.compostRainWater + lagoonRain, 1e-6 * w0);
        gasesSeen += gasesC;
        runoffSeen += runoffC;
        rainSeen += f.compostRainWater + lagoonRain;
        if (d == 4) {
            EXPECT_GT(f.lagoonToFieldC, 0.0f);
            EXPECT_GT(f.lagoonToDigesterC, 0.0f);
        }
        if (d == 5) {
            EXPECT_GT(f.digesterToFieldC, 0.0f);
            EXPECT_GT(f.digesterToLagoonC, 0.0f);
        }
    }
    // The balance was not trivially kept: matter did flow every way.
    EXPECT_GT(gasesSeen, 0.0);
    EXPECT_GT(runoffSeen, 0.0);
    EXPECT_GT(rainSeen, 0.0);
}

TEST_F(StorageTreatmentTest, WritesTheDayLineWithTheHumadsPairHalved) {
    vesk::testing::TestDrive drive;
    constexpr const char* kPath = "\\ManureVESK\\RESULT\\INTER\\FarmManureToField_1";
    drive.Write(kPath, "");
    {
        vesk::platform::UniqueFile file = vesk::platform::OpenUniqueFile(kPath, "w");
        ASSERT_TRUE(file);
        for (int e = 1; e <= 22; ++e) toField[e] = static_cast<float>(e);
        toField[6] = 10.0f;
        m->StorageTreatmentDay(7, file.get(), toField, 1, 1000.0f, 0, 1, working);
    }
    std::string expected = "   7";
    char cell[32];
    const float columns[] = {1, 2, 3, 4, 5, 5, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22};
    for (float v : columns) {
        std::snprintf(cell, sizeof cell, " %10.2f", v);
        expected += cell;
    }
    EXPECT_EQ(drive.Read(kPath), expected + "\n");
}

TEST_F(StorageTreatmentTest, AccumulatesTheDayAndAddsTheFarmGasesOnDay365) {
    auto& f = facilityState;
    f.compostNH3 = 1.0f;
    f.compostCH4 = 2.0f;
    f.compostCO2 = 3.0f;
    f.lagoonN2O = 0.5f;
    f.lagoonCH4 = 4.0f;
    f.lagoonNH3 = 0.25f;
    f.runoffC[4] = 1.5f;
    f.runoffP[9] = 0.1f;
    f.compostRunoffWater = 6.0f;
    f.compostLeachNO3 = 0.2f;
    f.farmCH4 = 100.0f;
    for (int d = 363; d <= 365; ++d) m->AccumulateTreatmentDay(d);
    EXPECT_FLOAT_EQ(f.annualCompostNH3, 3.0f);
    EXPECT_FLOAT_EQ(f.annualCompostCO2, 9.0f);
    EXPECT_FLOAT_EQ(f.annualLagoonCH4, 12.0f);
    EXPECT_FLOAT_EQ(f.annualRunoffC[4], 4.5f);
    EXPECT_FLOAT_EQ(f.annualRunoffP[9], 0.3f);
    EXPECT_FLOAT_EQ(f.annualCompostRunoffWater, 18.0f);
    EXPECT_FLOAT_EQ(f.annualCompostLeachNO3, 0.6f);
    // Only day 365 adds the year's treatment gases to the farm.
    EXPECT_FLOAT_EQ(f.farmCH4, 100.0f + 6.0f + 12.0f);
    EXPECT_FLOAT_EQ(f.farmN2O, 1.5f);
    EXPECT_FLOAT_EQ(f.farmNH3, 3.0f + 0.75f);
}

}  // namespace

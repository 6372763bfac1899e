/*
 * Tests a barn day of the manure model: the excretion and enteric-gas sums for each animal type,
 * the house day that runs the floor, bedding and manure removal, and the daily herd, excretion,
 * nutrition-model and indoor-climate files that can replace the fixed herd or climate. The global
 * facilityState and facilityTotals are shared by every test, so SetUp and TearDown clear them.
 * SetUp also builds a model with three soil layers and fixed weather, and opens the day output
 * file. Tests fill house 1 through SetHerd, then call ComputeExcretion, ComputeEntericEmission or
 * SimulateHouseDay through RunDay. Faulty input ends the run by throwing ExitRequested after a
 * message is logged in the test drive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;
using vesk::platform::ExitRequested;

constexpr int kLayers = 3;
// The floor's pools sit in the slot just past the last soil layer. RunDay expects SimulateHouseDay
// to report this slot, and the year test also reads the store slots at kLayers + 5, + 7 and + 8.
constexpr int kFloor = kLayers + 1;
constexpr const char* kOutputPath = "\\ManureVESK\\RESULT\\INTER\\Day_FeedlotOutput_yr1_lot1.txt";
constexpr const char* kDataPath = "\\ManureVESK\\RESULT\\INTER\\animal_data.txt";

class FeedlotDayTest : public ::testing::Test {
protected:
    // Cases that loop call SetUp again. This clears the global state, replaces the model and
    // reopens the output with "w", so each case starts empty and its file holds only its own days.
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        vesk::facilityTotals = vesk::FacilityTotals{};
        m = std::make_unique<modelClass>();
        m->layerCount = kLayers;
        m->cnVeryLabileLitter = 5.0f;
        m->cnLabileLitter = 25.0f;
        m->cnResistantLitter = 100.0f;
        m->cnMicrobe = 8.0f;
        m->cnHumads = 10.0f;
        m->cnResistantHumads = 12.0f;
        m->cnHumus = 12.0f;
        // Layer arrays are indexed from 1 to kLayers, so index 0 is never set here.
        for (int i = 1; i <= kLayers; ++i) {
            m->layerDepth[i] = 0.1f;
            m->layerPorosity[i] = 0.5f;
            m->layerFieldCapacity[i] = 0.4f;
            m->layerClay[i] = 0.2f;
            m->layerSoilPH[i] = 6.5f;
            m->layerTexture[i] = 4;
        }
        m->dayTMean = 15.0f;
        m->dayTMax = 20.0f;
        m->dayTMin = 10.0f;
        m->dayWindSpeed = 2.0f;
        m->dayHumidity = 60.0f;
        // Floor type 1 is a house whose floor is run each day; type 2 skips the floor, as
        // SubFloorHouseNeverRunsTheFloor checks.
        facilityState.floorArea[1] = 100.0f;
        facilityState.floorType[1] = 1;
        drive.Write(kOutputPath, "");  // makes the folder
        output = vesk::platform::OpenUniqueFile(kOutputPath, "w");
        // An ASSERT in SetUp stops the test before any day is run without an output file.
        ASSERT_TRUE(output);
    }
    void TearDown() override { facilityState = vesk::FacilityState{}; }

    // SetHerd fills only house 1. Its defaults are the 20 kg, 16 % protein and 0.4 % P that most
    // worked numbers below start from.
    void SetHerd(int type, float heads, float feedRate = 20.0f, float protein = 16.0f, float phosphorus = 0.4f) {
        facilityState.animalType[1] = type;
        facilityState.heads[1] = heads;
        facilityState.feedRate[1] = feedRate;
        facilityState.crudeProtein[1] = protein;
        facilityState.feedPhosphorus[1] = phosphorus;
    }

    // Daily fluxes are cleared first, so one day's values never carry into the next. The data and
    // indoor files may be null when the house reads neither. house and slot are outputs that the
    // call must set to 1 and the floor slot.
    void RunDay(int day, std::FILE* data = nullptr, std::FILE* indoor = nullptr) {
        m->ResetDailyFluxes();
        int house = 0;
        int slot = 0;
        m->SimulateHouseDay(data, indoor, output.get(), day, 1, 1, kLayers, working, house, slot);
        EXPECT_EQ(house, 1);
        EXPECT_EQ(slot, kFloor);
    }

    // Every call rewrites the same file, so a test holds only one data file at a time. That one
    // stream can serve as the herd, excretion or indoor file.
    vesk::platform::UniqueFile OpenData(const std::string& contents) {
        drive.Write(kDataPath, contents);
        return vesk::platform::OpenUniqueFile(kDataPath, "r");
    }

    // Returns an empty string when nothing has been logged, so a check against an expected text
    // fails instead of reading past the end.
    std::string LastMessage() {
        const auto& messages = drive.messages().Messages();
        return messages.empty() ? std::string() : messages.back().text;
    }

    vesk::testing::TestDrive drive;
    std::unique_ptr<modelClass> m;
    vesk::FacilityWorkingValues working;
    vesk::platform::UniqueFile output;
};

// ------------------------------------------------------------ excretion

TEST_F(FeedlotDayTest, ExcretionAndEntericGasesByAnimalType) {
    // 100 head eating 20 kg DM a day of 16 % crude protein and 0.4 % P.
    struct Case {
        int type;
        // Expected amounts for one herd-day of 100 head, in the units the model reports.
        float urineN, fecesN, urineC, fecesC, fecesWater, urineWater, fecesDryMatter, milkC, meatC, ch4;
    };
    // Types 2 and 3 give the same excreta and methane. Only type 1 yields milk C, and type 6
    // excretes no urine.
    const Case cases[] = {
        {1, 17.8688f, 17.8688f, 22.336f, 332.739f, 1971.73f, 1000.0f, 492.932f, 51.2f, 9.30909f, 33.8717f},
        {2, 17.8688f, 17.8688f, 22.336f, 337.394f, 1971.73f, 1000.0f, 492.932f, 0.0f, 55.8545f, 17.5957f},
        {3, 17.8688f, 17.8688f, 22.336f, 337.394f, 1971.73f, 1000.0f, 492.932f, 0.0f, 55.8545f, 17.5957f},
        {4, 28.0898f, 7.64785f, 119.101f, 240.629f, 1111.28f, 330.0f, 243.94f, 0.0f, 55.8545f, 0.308219f},
        {5, 25.0163f, 10.7213f, 100.065f, 259.665f, 121.77f, 0.0f, 57.3034f, 0.0f, 55.8545f, 1.64384f},
        {6, 0.0f, 35.7376f, 0.0f, 364.385f, 1947.08f, 0.0f, 486.771f, 0.0f, 51.2f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vesk::LivestockTypeNames[c.type]);
        // Resetting the state for each type keeps the annual totals to one day, so the yearly
        // balance below checks that type alone.
        facilityState = vesk::FacilityState{};
        SetHerd(c.type, 100.0f);
        m->ComputeExcretion(1);
        const auto& f = facilityState;
        // The tolerance is relative, 2e-5 of the expected value, with a floor of 1e-4. For
        // example, 1971.73 allows about 0.039, and 0 allows 1e-4.
        auto near = [](float expected) { return std::max(1e-4f, std::abs(expected) * 2e-5f); };
        EXPECT_NEAR(f.urineN[1], c.urineN, near(c.urineN));
        EXPECT_NEAR(f.fecesN[1], c.fecesN, near(c.fecesN));
        EXPECT_NEAR(f.urineC[1], c.urineC, near(c.urineC));
        EXPECT_NEAR(f.fecesC[1], c.fecesC, near(c.fecesC));
        EXPECT_NEAR(f.fecesWater[1], c.fecesWater, near(c.fecesWater));
        EXPECT_NEAR(f.urineWater[1], c.urineWater, near(c.urineWater));
        EXPECT_NEAR(f.excretedWater[1], c.fecesWater + c.urineWater, near(c.fecesWater + c.urineWater));
        EXPECT_NEAR(f.fecesDryMatter, c.fecesDryMatter, near(c.fecesDryMatter));
        EXPECT_NEAR(f.herdMilkC, c.milkC, near(c.milkC));
        EXPECT_NEAR(f.herdMeatC, c.meatC, near(c.meatC));
        EXPECT_FLOAT_EQ(f.fecesMoistureNow, vesk::FecesMoisture[c.type]);
        // The intakes are the same for every type. C is 800 = 100 × 20 × 0.4. N is 51.2 = 100 × 20
        // × 0.16 / 6.25. P is 8 = 100 × 20 × 0.004.
        EXPECT_FLOAT_EQ(f.herdIntakeC, 800.0f);
        EXPECT_FLOAT_EQ(f.herdIntakeN, 51.2f);
        EXPECT_FLOAT_EQ(f.herdIntakeP, 8.0f);
        // Respired C does not depend on the animal type for this feed.
        EXPECT_NEAR(f.animalRespirationC, 384.41544f, 1e-3f);

        m->ComputeEntericEmission(1, 15.0f);
        EXPECT_NEAR(f.entericCH4Day[1], c.ch4, near(c.ch4));
        // Enteric N2O is 0.2 % of the intake N: 51.2 × 0.002 = 0.1024.
        EXPECT_FLOAT_EQ(f.entericN2ODay[1], 0.1024f);
        EXPECT_EQ(f.entericNH3Day[1], 0.0f);

        // What is eaten leaves as product, excreta or gas, element by element.
        EXPECT_NEAR(f.herdIntakeC, f.herdMilkC + f.herdMeatC + f.urineC[1] + f.fecesC[1] + f.animalRespirationC +
                                       f.entericCH4Day[1],
                    1e-3f);
        // N leaves through N2O as well as through products and excreta, while P has no gas path.
        EXPECT_NEAR(f.herdIntakeN, f.herdMilkN + f.herdMeatN + f.urineN[1] + f.fecesN[1] + f.entericN2ODay[1], 1e-4f);
        EXPECT_NEAR(f.herdIntakeP, f.herdMilkP + f.herdMeatP + f.urineP[1] + f.fecesP[1], 1e-5f);
        // The year's totals tell the same story.
        EXPECT_NEAR(f.annualIntakeC, f.annualMilkC + f.annualMeatC + f.annualUrineC + f.annualFecesC +
                                         f.annualAnimalCO2 + f.annualEntericCH4,
                    1e-3f);
        // Gross respiration includes the methane C, so taking away the animal CO2 leaves exactly
        // the enteric CH4.
        EXPECT_NEAR(f.annualRespirationGross - f.annualAnimalCO2, f.annualEntericCH4, 1e-4f);
    }
}

TEST_F(FeedlotDayTest, DairyWorkedExample) {
    SetHerd(1, 100.0f);
    m->ComputeExcretion(1);
    // Per-cow intake N is 20 × 0.16 / 6.25 = 0.512. Milk N takes a quarter of it, 0.128, which
    // over 100 cows is the 12.8 herd total.
    EXPECT_FLOAT_EQ(facilityState.intakeN[1], 0.512f);
    EXPECT_FLOAT_EQ(facilityState.herdMilkN, 12.8f);  // 0.128 per cow
    EXPECT_FLOAT_EQ(facilityState.milkYield[1], 25.6f);
    EXPECT_FLOAT_EQ(facilityState.herdMilk, 2560.0f);
    EXPECT_NEAR(facilityState.meatGain[1], 0.0256f / 0.0484f, 1e-6f);
    EXPECT_FLOAT_EQ(facilityState.herdMilkP, 2.936f);
}

// Pig methane is a fixed yearly 1.5 per head spread over 365 days and scaled by 0.75. It comes out
// the same for 1 and 3 kg of feed and at −5 °C, and it equals the 0.308219 that the type table
// gives at 15 °C.
TEST_F(FeedlotDayTest, PigMethaneDoesNotDependOnTheFeed) {
    for (float feed : {1.0f, 3.0f}) {
        SetHerd(4, 100.0f, feed, 18.0f);
        m->ComputeEntericEmission(1, -5.0f);
        EXPECT_NEAR(facilityState.entericCH4Day[1], 100.0f * 1.5f / 365.0f * 0.75f, 1e-6f);
    }
}

// The second call overwrites the day's values, so intake C stays at 800, while the annual totals
// add up to 1600 and two days of 2560 milk.
TEST_F(FeedlotDayTest, ExcretionAddsUpOverDaysAndClearsTheDayFirst) {
    SetHerd(1, 100.0f);
    m->ComputeExcretion(1);
    m->ComputeExcretion(1);
    EXPECT_FLOAT_EQ(facilityState.herdIntakeC, 800.0f);
    EXPECT_FLOAT_EQ(facilityState.annualIntakeC, 1600.0f);
    EXPECT_FLOAT_EQ(facilityState.annualMilk, 5120.0f);
}

// Type 9 is outside the six tabled types. Both excretion and methane come out zero rather than
// reading past the tables.
TEST_F(FeedlotDayTest, AnAnimalTypeOutsideTheTablesExcretesNothing) {
    SetHerd(9, 100.0f);
    m->ComputeExcretion(1);
    EXPECT_EQ(facilityState.fecesC[1], 0.0f);
    EXPECT_EQ(facilityState.urineN[1], 0.0f);
    EXPECT_EQ(facilityState.herdIntakeC, 0.0f);
    m->ComputeEntericEmission(1, 10.0f);
    EXPECT_EQ(facilityState.entericCH4Day[1], 0.0f);
}

// ------------------------------------------------------------ house day

TEST_F(FeedlotDayTest, NoAnimalsNoExcretionAndTheFloorRests) {
    // A herd of zero still runs the house day. It resets the visit count, clears yesterday's
    // compost removal and records facility 1 and the floor slot in the totals.
    SetHerd(1, 0.0f);
    facilityState.floorVisitCount = 5;
    facilityState.removedToCompostC = 3.0f;  // yesterday's, cleared by the house day
    RunDay(1);
    EXPECT_EQ(facilityState.fecesC[1], 0.0f);
    EXPECT_EQ(facilityState.urineN[1], 0.0f);
    EXPECT_EQ(facilityState.herdIntakeN, 0.0f);
    EXPECT_EQ(facilityState.annualEntericCH4, 0.0f);
    EXPECT_EQ(facilityState.floorVisitCount, 0);
    EXPECT_EQ(facilityState.removedToCompostC, 0.0f);
    EXPECT_EQ(vesk::facilityTotals.facilityCode, 1);
    EXPECT_EQ(vesk::facilityTotals.facilitySlot, kFloor);
}

// The floor's CO2 is moved out of the layer slot into facilityState.floorCO2 by the day's end. The
// output file begins with the day number alone on a line, and day 2 adds its own such line.
TEST_F(FeedlotDayTest, DairyDayRunsTheFloorAndCountsTheVisit) {
    SetHerd(1, 100.0f);
    RunDay(1);
    EXPECT_EQ(facilityState.floorVisitCount, 1);
    EXPECT_GT(m->layerPoolC[kFloor], 0.0f);
    // The floor's respired C has left the house by the day's end.
    EXPECT_EQ(m->layerCO2[kFloor], 0.0f);
    EXPECT_GT(facilityState.floorCO2, 0.0f);
    EXPECT_FLOAT_EQ(facilityState.annualIntakeN, 51.2f);
    EXPECT_NEAR(facilityState.annualEntericCH4, 33.8717f, 1e-3f);
    RunDay(2);
    EXPECT_EQ(facilityState.floorVisitCount, 2);
    output.reset();
    const std::string text = drive.Read(kOutputPath);
    EXPECT_EQ(text.rfind("1\n", 0), 0u);
    EXPECT_NE(text.find("\n2\n"), std::string::npos);
}

// Every floor type runs a year with removal every 7 days, both removal routes set, and rain on
// every fifth day. Type 3 also uses ventilation −5. Each day must leave the floor and store pools
// finite and write five lines, 1825 in all.
TEST_F(FeedlotDayTest, AYearOfWeeklyRemovalStaysFiniteAndWritesEveryDay) {
    for (int floorType : {0, 1, 2, 3}) {
        SCOPED_TRACE(floorType);
        SetUp();
        SetHerd(1, 50.0f, 22.0f, 17.0f, 0.4f);
        facilityState.floorType[1] = floorType;
        facilityState.ventilation = floorType == 3 ? -5 : 0;
        facilityState.removalFrequency[1] = 7.0f;
        facilityState.solidToField[1] = 1.0f;
        facilityState.liquidToLagoon[1] = 1.0f;
        for (int day = 1; day <= 365; ++day) {
            m->dayGroundRain = day % 5 == 0 ? 0.01f : 0.0f;
            RunDay(day);
            for (int slot : {kFloor, kLayers + 5, kLayers + 7, kLayers + 8}) {
                ASSERT_TRUE(std::isfinite(m->layerPoolC[slot])) << day << " slot " << slot;
                ASSERT_TRUE(std::isfinite(m->layerWater[slot])) << day << " slot " << slot;
            }
        }
        output.reset();
        const std::string text = drive.Read(kOutputPath);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 365 * 5);
        EXPECT_EQ(text.find("nan"), std::string::npos);
        // Floor manure went to the field store, gutter manure to the lagoon.
        EXPECT_EQ(m->layerPoolC[kLayers + 7] > 0.0f, floorType != 2);
        EXPECT_EQ(m->layerPoolC[kLayers + 5] > 0.0f, floorType == 0 || floorType == 2);
    }
}

// With floor type 2 the manure collects in slot kLayers + 8. The floor slot stays at zero and no
// visit is counted.
TEST_F(FeedlotDayTest, SubFloorHouseNeverRunsTheFloor) {
    SetHerd(1, 100.0f);
    facilityState.floorType[1] = 2;
    for (int day = 1; day <= 3; ++day) {
        RunDay(day);
        EXPECT_EQ(facilityState.floorVisitCount, 0);
    }
    EXPECT_GT(m->layerPoolC[kLayers + 8], 0.0f);
    EXPECT_EQ(m->layerPoolC[kFloor], 0.0f);
}

// Bedding is laid only on multiples of the interval's whole part, so 7 and 7.9 both bed on days 7
// and 14. Material 4 (sand) and an interval of 0 bed nothing. Each bedding adds 100 × 0.4 = 40 C
// and 40 / 50 = 0.8 N.
TEST_F(FeedlotDayTest, BeddingOnlyOnWholeIntervalDays) {
    struct Case {
        float interval;
        int material;
        std::vector<int> days;
    };
    const Case cases[] = {
        {7.0f, 1, {7, 14}},
        {7.9f, 2, {7, 14}},
        {5.0f, 4, {}},  // sand
        {0.0f, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        SetUp();
        SetHerd(1, 0.0f);
        facilityState.beddingMaterial = c.material;
        facilityState.beddingInterval = c.interval;
        facilityState.beddingAmount = 100.0f;
        facilityState.beddingCNRatio = 50.0f;
        std::vector<int> bedded;
        for (int day = 1; day <= 14; ++day) {
            RunDay(day);
            if (facilityState.beddingCDay > 0.0f) {
                bedded.push_back(day);
                EXPECT_FLOAT_EQ(facilityState.beddingCDay, 40.0f);
                EXPECT_FLOAT_EQ(facilityState.beddingNDay, 0.8f);
            }
        }
        EXPECT_EQ(bedded, c.days);
    }
}

// ------------------------------------------------------------ daily data files

TEST_F(FeedlotDayTest, HerdFileGivesTheDaysHerd) {
    facilityState.dataSource[1] = 1;
    auto data = OpenData("1 2021-01-01 1 100 20 16 0.4\n2 2021-01-02 4 50 2.5 18 0.5\n");
    RunDay(1, data.get());
    EXPECT_EQ(facilityState.animalType[1], 1);
    EXPECT_FLOAT_EQ(facilityState.herdIntakeN, 51.2f);
    RunDay(2, data.get());
    EXPECT_EQ(facilityState.animalType[1], 4);
    EXPECT_FLOAT_EQ(facilityState.heads[1], 50.0f);
    EXPECT_FLOAT_EQ(facilityState.feedRate[1], 2.5f);
    EXPECT_FLOAT_EQ(facilityState.crudeProtein[1], 18.0f);
    EXPECT_FLOAT_EQ(facilityState.feedPhosphorus[1], 0.5f);
    EXPECT_FLOAT_EQ(facilityState.annualIntakeN, 51.2f + 50.0f * 18.0f * 0.01f * 2.5f / 6.25f);
}

// In this run type each herd value is scaled by one plus its deviation: 20 × 1.1 = 22, 16 × 0.5 =
// 8, 0.4 × 2 = 0.8 and 100 × 1.2 = 120.
TEST_F(FeedlotDayTest, HerdFileIsScaledInAMonteCarloSample) {
    facilityState.dataSource[1] = 1;
    m->runType = 101;
    m->mcDeviation[vesk::kMcFeedRate] = 0.1f;
    m->mcDeviation[vesk::kMcCrudeProtein] = -0.5f;
    m->mcDeviation[vesk::kMcFeedPhosphorus] = 1.0f;
    m->mcDeviation[vesk::kMcHeads] = 0.2f;
    auto data = OpenData("1 d 1 100 20 16 0.4\n");
    RunDay(1, data.get());
    EXPECT_FLOAT_EQ(facilityState.feedRate[1], 22.0f);
    EXPECT_FLOAT_EQ(facilityState.crudeProtein[1], 8.0f);
    EXPECT_FLOAT_EQ(facilityState.feedPhosphorus[1], 0.8f);
    EXPECT_FLOAT_EQ(facilityState.heads[1], 120.0f);
}

// Each bad line ends the run with its own message. The faults are a wrong day number, an empty
// file, too few values, an animal type outside 1 to 6, and a value that is NaN or too large for a
// float, such as 1e40. The nutrition-model message names its fixed CSV path rather than a
// per-house file name.
TEST_F(FeedlotDayTest, FaultyDailyFilesEndTheRun) {
    struct Case {
        int source;
        int ventilation;
        const char* contents;
        const char* message;
    };
    const Case cases[] = {
        {1, 0, "2 d 1 100 20 16 0.4\n", "Error on day 1 in daily barn file"},
        {1, 0, "", "Error on day 1 in daily barn file"},
        {1, 0, "1 d 1 100 20\n", "Error in file herd.txt: the line of day 1 has 5 of its 7 values"},
        {1, 0, "1 d 7 100 20 16 0.4\n", "Error in file herd.txt: animal type 7 on day 1 is not 1 to 6"},
        {2, 0, "3 10 0.5 0.8 0.2 30 1\n", "Error on day 1 in daily excretion file"},
        {2, 0, "1 0 0.5 0.8 0.2 30 1\n", "Too much N in urine against feces"},
        {2, 0, "1 10 0.5 0.8\n", "Error in file excretion.txt: the line of day 1 has 4 of its 7 values"},
        {3, 0, "2,0.5,1.2,3.0,0.6,40,0.25\n", "Error in nutrition model output file on day 1"},
        {3, 0, "1,0.5,1.2\n", "Error in file \\ManureVESK\\RESULT\\sow_output.csv: the line of day 1 has 5 of its 13 values"},
        {0, -1, "4 18 70 2\n", "Error in indoor climate file on day 1"},
        {0, -1, "1 18\n", "Error in file indoor.txt: the line of day 1 has 2 of its 4 values"},
        {1, 0, "1 d 1 nan 20 16 0.4\n", "Error in file herd.txt: the line of day 1 holds a value that is not a finite number"},
        {2, 0, "1 10 0.5 1e40 0.2 30 1\n",
         "Error in file excretion.txt: the line of day 1 holds a value that is not a finite number"},
        {0, -1, "1 nan 70 2\n", "Error in file indoor.txt: the line of day 1 holds a value that is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents);
        SetUp();
        SetHerd(1, 10.0f);
        std::snprintf(facilityState.herdFileName[1], 50, "herd.txt");
        std::snprintf(facilityState.excretionFileName[1], 50, "excretion.txt");
        std::snprintf(facilityState.indoorClimateFileName, 300, "indoor.txt");
        facilityState.swineModelOutput = 5;
        facilityState.dataSource[1] = c.source;
        facilityState.ventilation = c.ventilation;
        auto data = OpenData(c.contents);
        // Only the file that this case's source or ventilation setting reads is passed; the other
        // stays null.
        std::FILE* animal = c.source != 0 ? data.get() : nullptr;
        std::FILE* indoor = c.ventilation == -1 ? data.get() : nullptr;
        // Clearing the log first makes LastMessage report only what this run logged.
        drive.messages().Clear();
        EXPECT_THROW(RunDay(1, animal, indoor), ExitRequested);
        EXPECT_EQ(LastMessage(), c.message);
    }
}

// An excretion-file day sets no intake or milk, so those annual totals are cleared to zero and
// stay there. The last value is the animal type. Urine C follows urine N with a type factor: 0.8 ×
// 1.25 = 1.0 for type 1 and 0.8 × 4.24 for type 4.
TEST_F(FeedlotDayTest, ExcretionFileGivesTheExcretaAndNoFeed) {
    facilityState.dataSource[1] = 2;
    facilityState.annualIntakeC = 99.0f;
    facilityState.annualMilk = 5.0f;
    auto data = OpenData("1 10 0.5 0.8 0.2 30 1\n2 10 0.5 0.8 0.2 30 4\n");
    RunDay(1, data.get());
    const auto& f = facilityState;
    EXPECT_FLOAT_EQ(f.urineN[1], 0.8f);
    EXPECT_FLOAT_EQ(f.urineC[1], 1.0f);
    EXPECT_FLOAT_EQ(f.fecesN[1], 0.5f);
    EXPECT_FLOAT_EQ(f.fecesC[1], 4.0f);
    EXPECT_FLOAT_EQ(f.urineWater[1], 24.0f);
    EXPECT_FLOAT_EQ(f.fecesWater[1], 6.0f);
    EXPECT_FLOAT_EQ(f.urineP[1], 0.0056f);
    EXPECT_FLOAT_EQ(f.fecesP[1], 0.1944f);
    EXPECT_EQ(f.annualIntakeC, 0.0f);
    EXPECT_EQ(f.annualMilk, 0.0f);
    RunDay(2, data.get());
    EXPECT_EQ(f.animalType[1], 4);
    EXPECT_FLOAT_EQ(f.urineC[1], 0.8f * 4.24f);
    EXPECT_FLOAT_EQ(f.annualUrineN, 1.6f);
    EXPECT_FLOAT_EQ(f.annualFecesC, 8.0f);
    EXPECT_EQ(f.annualIntakeN, 0.0f);
    EXPECT_EQ(f.annualEntericCH4, 0.0f);
    EXPECT_EQ(f.floorVisitCount, 2);
}

// Nutrition-model lines may use plain commas or commas with spaces. They give urine and feces C
// and N, and 40 water split 32 to urine and 8 to feces. Their last value is methane, which adds to
// the annual enteric CH4 while P stays zero and the annual N2O is left alone.
TEST_F(FeedlotDayTest, SwineModelLineGivesExcretaAndMethane) {
    facilityState.dataSource[1] = 3;
    facilityState.swineModelOutput = 4;
    facilityState.annualEntericN2O = 0.5f;
    auto data = OpenData("1,0.5,1.2,3.0,0.6,40,0.25\n2 , 0.5 , 1.2 , 3.0 , 0.6 , 40 , 0.5\n");
    RunDay(1, data.get());
    const auto& f = facilityState;
    EXPECT_FLOAT_EQ(f.urineC[1], 0.5f);
    EXPECT_FLOAT_EQ(f.urineN[1], 1.2f);
    EXPECT_FLOAT_EQ(f.fecesC[1], 3.0f);
    EXPECT_FLOAT_EQ(f.fecesN[1], 0.6f);
    EXPECT_FLOAT_EQ(f.urineWater[1], 32.0f);
    EXPECT_FLOAT_EQ(f.fecesWater[1], 8.0f);
    EXPECT_EQ(f.urineP[1], 0.0f);
    EXPECT_EQ(f.fecesP[1], 0.0f);
    EXPECT_FLOAT_EQ(f.nutritionCH4, 0.25f);
    EXPECT_FLOAT_EQ(f.annualEntericCH4, 0.25f);
    RunDay(2, data.get());
    EXPECT_FLOAT_EQ(f.annualEntericCH4, 0.75f);
    EXPECT_FLOAT_EQ(f.annualEntericN2O, 0.5f);
    EXPECT_FLOAT_EQ(f.annualUrineWater, 64.0f);
}

// With ventilation −1 each indoor line gives the day, temperature, humidity and fan rate, and the
// house takes the values of the line for that day.
TEST_F(FeedlotDayTest, IndoorClimateFileSetsTheHouseClimate) {
    SetHerd(1, 0.0f);
    facilityState.ventilation = -1;
    auto indoor = OpenData("1 18.5 70 2.5\n2 19 71 3\n");
    RunDay(1, nullptr, indoor.get());
    EXPECT_FLOAT_EQ(facilityState.indoorTemperature, 18.5f);
    EXPECT_FLOAT_EQ(facilityState.indoorHumidity, 70.0f);
    EXPECT_FLOAT_EQ(facilityState.fanRate, 2.5f);
    RunDay(2, nullptr, indoor.get());
    EXPECT_FLOAT_EQ(facilityState.fanRate, 3.0f);
}

}  // namespace

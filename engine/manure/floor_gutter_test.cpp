#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "evapotranspiration.h"
#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "test_drive.h"

namespace {

using vesk::facilityState;

constexpr int kLayers = 3;
constexpr int kFloor = kLayers + 1;
constexpr int kGutter = kLayers + 8;

class FloorGutterTest : public ::testing::Test {
protected:
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        m = std::make_unique<modelClass>();
        m->layerCount = kLayers;
        m->cnVeryLabileLitter = 5.0f;
        m->cnLabileLitter = 25.0f;
        m->cnResistantLitter = 100.0f;
        m->cnMicrobe = 8.0f;
        m->cnHumads = 10.0f;
        m->cnResistantHumads = 12.0f;
        m->cnHumus = 12.0f;
        for (int i = 1; i <= kLayers; ++i) {
            m->layerDepth[i] = 0.1f;
            m->layerPorosity[i] = 0.5f;
            m->layerFieldCapacity[i] = 0.4f;
            m->layerClay[i] = 0.2f;
            m->layerSoilPH[i] = 6.5f;
            m->layerTexture[i] = 4;
        }
        facilityState.animalType[1] = 4;
        facilityState.floorArea[1] = 10.0f;
    }
    ~FloorGutterTest() override { facilityState = vesk::FacilityState{}; }

    // The daily reset clears the excretion, so each day sets it again.
    void StartDay(int day, float urineN, float urineC, float fecesC, float fecesN) {
        m->ResetDailyFluxes();
        m->julianDay = day;
        facilityState.urineN[1] = urineN;
        facilityState.urineC[1] = urineC;
        facilityState.fecesC[1] = fecesC;
        facilityState.fecesN[1] = fecesN;
    }
    void Deposit(int day = 1, float precipitation = 0.0f) {
        m->DepositManure(1, kFloor, kLayers, day, precipitation);
    }
    // A day without sun: the Penman evaporation of a day with no radiation is 0.
    void SimulateDark(int code, int slot, float airTemp, float slope = 0.0f) {
        m->SimulateManureCompartment(code, slot, kLayers, 1, airTemp, airTemp + 5.0f, airTemp - 5.0f, 0.0f, 2.0f,
                                     60.0f, 0.0f, slope, working);
    }

    std::unique_ptr<modelClass> m;
    vesk::FacilityWorkingValues working;
};

// ---------------------------------------------------------------- deposition

TEST_F(FloorGutterTest, DepositsUrineAndWaterByFloorType) {
    struct Case {
        int floorType;
        double floorWater, gutterWater;
        float floorUrea, gutterUrea, floorDOC, gutterDOC;
    };
    // 10 kg urine water, 5 kg fecal water, 2 kg urine N, 1 kg urine C, 1 cm of
    // rain on 10 m2 of pen (100 kg); the gutter starts with 7 kg of water.
    const Case cases[] = {
        {0, 1.0, 7.0 + 14.0, 0.4f, 1.6f, 0.2f, 0.8f},
        {1, 15.0, 0.0, 2.0f, 0.0f, 1.0f, 0.0f},
        {2, 0.0, 7.0 + 15.0, 0.0f, 2.0f, 0.0f, 1.0f},
        {3, 115.0, 0.0, 2.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        facilityState.floorType[1] = c.floorType;
        facilityState.urineWater[1] = 10.0f;
        facilityState.fecesWater[1] = 5.0f;
        facilityState.urineN[1] = 2.0f;
        facilityState.urineC[1] = 1.0f;
        facilityState.fecesP[1] = 0.3f;
        facilityState.urineP[1] = 0.1f;
        m->layerWater[kGutter] = 7.0;
        m->layerUrea[kGutter] = 0.0f;
        Deposit(1, 0.01f);
        SCOPED_TRACE(c.floorType);
        EXPECT_NEAR(m->layerWater[kFloor], c.floorWater, 1e-4);
        EXPECT_NEAR(m->layerWater[kGutter], c.gutterWater, 1e-4);
        EXPECT_NEAR(m->layerUrea[kFloor], c.floorUrea, 1e-6);
        EXPECT_NEAR(m->layerUrea[kGutter], c.gutterUrea, 1e-6);
        EXPECT_NEAR(m->layerDOC[kFloor], c.floorDOC, 1e-6);
        EXPECT_NEAR(m->layerDOC[kGutter], c.gutterDOC, 1e-6);
        // Fecal P goes to the first P pool, urine P to the second, of the
        // compartment that takes the feces.
        const int pSlot = c.floorType == 2 ? kGutter : kFloor;
        const int other = c.floorType == 2 ? kFloor : kGutter;
        EXPECT_FLOAT_EQ(m->layerOrganicP[pSlot], 0.3f);
        EXPECT_FLOAT_EQ(m->layerLabileP[pSlot], 0.1f);
        EXPECT_EQ(m->layerOrganicP[other], 0.0f);
    }
}

TEST_F(FloorGutterTest, SplitsFecesIntoResistantAndHumifiedParts) {
    // C/N 25 between a = 100 and b = 10: Nb = (100 x 2 - 50) / 90, Na = 2 - Nb,
    // Ca = 100 Na = 33.333, Cb = 10 Nb = 16.667.
    facilityState.floorType[1] = 0;
    facilityState.fecesC[1] = 50.0f;
    facilityState.fecesN[1] = 2.0f;
    Deposit();
    const float ca = 100.0f / 3.0f;
    const float cb = 50.0f / 3.0f;
    struct Share {
        int slot;
        float share;
    };
    for (const Share s : {Share{kFloor, 0.8f}, Share{kGutter, 0.2f}}) {
        SCOPED_TRACE(s.slot);
        EXPECT_NEAR(m->layerResistantLitterC[s.slot], s.share * ca, 1e-4);
        EXPECT_NEAR(m->layerLabileHumadsC[s.slot], 0.4f * s.share * cb, 1e-4);
        EXPECT_NEAR(m->layerResistantHumadsC[s.slot], 0.4f * s.share * cb, 1e-4);
        EXPECT_NEAR(m->layerLabileMicrobeC[s.slot], 0.1f * s.share * cb, 1e-4);
        EXPECT_NEAR(m->layerResistantMicrobeC[s.slot], 0.1f * s.share * cb, 1e-4);
        EXPECT_EQ(m->layerNH4[s.slot], 0.0f);
    }
}

TEST_F(FloorGutterTest, FecesSplitNeverMakesANegativePool) {
    struct Case {
        float c, n;
        float resistant, humified, nh4;
    };
    const Case cases[] = {
        {500.0f, 2.0f, 500.0f, 0.0f, 0.0f},  // C/N 250 above the resistant ratio: all resistant
        {10.0f, 2.0f, 0.0f, 10.0f, 1.0f},    // C/N 5 below the humads ratio: 1 kg N left over as NH4
        {50.0f, 0.0f, 50.0f, 0.0f, 0.0f},    // no N at all
        {0.0f, 1.0f, 0.0f, 0.0f, 1.0f},      // N without C
        {200.0f, 2.0f, 200.0f, 0.0f, 0.0f},  // exactly the resistant ratio
        {20.0f, 2.0f, 0.0f, 20.0f, 0.0f},    // exactly the humads ratio
    };
    for (const Case& c : cases) {
        SetUp();
        facilityState.floorType[1] = 1;
        facilityState.fecesC[1] = c.c;
        facilityState.fecesN[1] = c.n;
        Deposit();
        SCOPED_TRACE(testing::Message() << c.c << "/" << c.n);
        const float humified = m->layerLabileHumadsC[kFloor] + m->layerResistantHumadsC[kFloor] +
                               m->layerLabileMicrobeC[kFloor] + m->layerResistantMicrobeC[kFloor];
        EXPECT_NEAR(m->layerResistantLitterC[kFloor], c.resistant, 1e-3);
        EXPECT_NEAR(humified, c.humified, 1e-3);
        EXPECT_NEAR(m->layerNH4[kFloor], c.nh4, 1e-5);
        for (float v : {m->layerResistantLitterC[kFloor], m->layerLabileHumadsC[kFloor],
                        m->layerResistantHumadsC[kFloor], m->layerLabileMicrobeC[kFloor],
                        m->layerResistantMicrobeC[kFloor], m->layerNH4[kFloor]}) {
            EXPECT_GE(v, 0.0f);
        }
    }
}

TEST_F(FloorGutterTest, BeddingComesOnWholeMultiplesOfItsIntervalAndNeverAsSand) {
    facilityState.floorType[1] = 1;
    facilityState.beddingInterval = 7.6f;  // counts as every 7 days
    facilityState.beddingAmount = 100.0f;
    facilityState.beddingCNRatio = 50.0f;
    facilityState.beddingMaterial = 1;
    int beddingDays = 0;
    for (int day = 1; day <= 21; ++day) {
        facilityState.beddingCDay = 0.0f;
        Deposit(day);
        if (facilityState.beddingCDay > 0.0f) {
            ++beddingDays;
            EXPECT_EQ(day % 7, 0) << day;
        }
    }
    EXPECT_EQ(beddingDays, 3);
    // 40 kg C a time at C/N 50, between labile (25) and resistant (100) litter:
    // resistant = 40 (1/50 - 1/25) / (1/100 - 1/25) = 26.667, labile 13.333.
    EXPECT_NEAR(facilityState.annualBeddingC, 120.0f, 1e-3);
    EXPECT_NEAR(facilityState.annualBeddingN, 2.4f, 1e-4);
    EXPECT_NEAR(m->layerResistantLitterC[kFloor], 3 * 80.0f / 3.0f, 1e-3);
    EXPECT_NEAR(m->layerLabileLitterC[kFloor], 3 * 40.0f / 3.0f, 1e-3);

    SetUp();
    facilityState.floorType[1] = 2;  // sub-floor: bedding goes to the gutter
    facilityState.beddingInterval = 0.4f;  // under a day: every day
    facilityState.beddingAmount = 100.0f;
    facilityState.beddingCNRatio = 50.0f;
    facilityState.beddingMaterial = 2;
    Deposit(3);
    EXPECT_NEAR(facilityState.beddingCDay, 40.0f, 1e-4);
    EXPECT_NEAR(facilityState.beddingNDay, 0.8f, 1e-5);
    EXPECT_NEAR(m->layerResistantLitterC[kGutter], 80.0f / 3.0f, 1e-3);
    EXPECT_EQ(m->layerResistantLitterC[kFloor], 0.0f);

    for (int material : {0, 4}) {
        SetUp();
        facilityState.floorType[1] = 1;
        facilityState.beddingInterval = 1.0f;
        facilityState.beddingAmount = 100.0f;
        facilityState.beddingCNRatio = 50.0f;
        facilityState.beddingMaterial = material;
        Deposit(7);
        EXPECT_EQ(facilityState.beddingCDay, 0.0f) << material;
        EXPECT_EQ(m->layerLabileLitterC[kFloor], 0.0f) << material;
    }
}

// Bedding's N is the bedded slot's: a rich bedding (C/N 4 against the very
// labile pool's 5) leaves its surplus, 40 / 4 - 40 / 5 = 2 kg, as that slot's
// ammonium, and sawdust (C/N 500) takes what the resistant pool asks beyond
// its own N (40 / 100 - 40 / 500 = 0.32 kg) from that slot's mineral N.
// The soil's top layer gives and gets nothing.
TEST_F(FloorGutterTest, BeddingNitrogenStaysInTheBeddedSlot) {
    struct Case {
        float cn;
        float ammoniumChange;
    };
    for (const Case c : {Case{4.0f, 2.0f}, Case{500.0f, -0.32f}}) {
        SetUp();
        facilityState.floorType[1] = 1;
        facilityState.beddingInterval = 1.0f;
        facilityState.beddingAmount = 100.0f;  // 40 kg C
        facilityState.beddingCNRatio = c.cn;
        facilityState.beddingMaterial = 2;
        m->layerNH4[kFloor] = 1.0f;
        m->layerNH4[1] = 5.0f;
        m->layerNO3[1] = 5.0f;
        Deposit(7);
        EXPECT_NEAR(m->layerNH4[kFloor], 1.0f + c.ammoniumChange, 1e-5f) << c.cn;
        EXPECT_NEAR(m->layerVeryLabileLitterC[kFloor] + m->layerResistantLitterC[kFloor], 40.0f, 1e-4f) << c.cn;
        EXPECT_EQ(m->layerNH4[1], 5.0f) << c.cn;
        EXPECT_EQ(m->layerNO3[1], 5.0f) << c.cn;
    }
}

TEST_F(FloorGutterTest, UndefinedFloorTypeEndsTheRun) {
    vesk::testing::TestDrive drive;
    facilityState.floorType[1] = 4;
    EXPECT_THROW(Deposit(), vesk::platform::ExitRequested);
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.messages().Messages().back().text, "Error for defining floor type");
}

// ---------------------------------------------------------- compartment day

TEST_F(FloorGutterTest, NaturalVentilationWarmsFloorAndGutter) {
    // At 0 degrees air the compartments sit halfway to 20 degrees, the gutter
    // 5 degrees warmer; the gutter is then warmed once more for the next day.
    facilityState.floorType[1] = 0;
    facilityState.ventilation = 0;
    m->layerResistantLitterC[kFloor] = 10.0f;
    m->layerWater[kFloor] = 10.0;
    m->layerResistantLitterC[kGutter] = 10.0f;
    m->layerWater[kGutter] = 50.0;
    SimulateDark(1, kFloor, 0.0f);
    SimulateDark(8, kGutter, 0.0f);
    EXPECT_FLOAT_EQ(m->layerTemp[kFloor], 10.0f);
    EXPECT_FLOAT_EQ(m->layerTemp[kGutter], 15.0f + 5.0f);
    EXPECT_FLOAT_EQ(m->layerPH[kFloor], 8.1f);  // pig manure
}

TEST_F(FloorGutterTest, GutterEndsEveryDaySaturatedAndReduced) {
    facilityState.floorType[1] = 2;
    facilityState.ventilation = 1;
    facilityState.urineWater[1] = 20.0f;
    for (int day = 1; day <= 5; ++day) {
        StartDay(day, 1.0f, 0.0f, 30.0f, 1.5f);
        Deposit(day);
        SimulateDark(8, kGutter, 15.0f);
        EXPECT_FLOAT_EQ(m->layerWfps[kGutter], 1.0f) << day;
        EXPECT_FLOAT_EQ(m->layerEhHour[kGutter], -300.0f) << day;
        EXPECT_FLOAT_EQ(m->layerAnaerobicFractionHour[kGutter], 0.99f) << day;
        EXPECT_EQ(m->wetEvent, 1);
        EXPECT_FLOAT_EQ(m->layerTemp[kGutter], 0.5f * 15.0f + 5.0f);
    }
}

TEST_F(FloorGutterTest, FloorEhFollowsMoistureBelowSaturation) {
    // 58 kg C is 100 kg dry matter, 0.125 m3, holding up to 125 kg water at
    // moisture 1; 50 kg gives moisture 0.4 and Eh (1 - 0.4) x 500. On an
    // outdoor pen no nitrogen step follows to take the hourly redox over.
    facilityState.floorType[1] = 3;
    m->layerResistantLitterC[kFloor] = 58.0f;
    m->layerWater[kFloor] = 50.0;
    SimulateDark(1, kFloor, 10.0f);
    EXPECT_NEAR(m->layerWfps[kFloor], 0.4f, 1e-5);
    EXPECT_NEAR(m->layerEhHour[kFloor], 300.0f, 1e-3);
    EXPECT_NEAR(m->layerEh[kFloor], 300.0f, 1e-3);
    EXPECT_NEAR(m->layerAnaerobicFractionHour[kFloor], 0.4f, 1e-5);
    EXPECT_FLOAT_EQ(working.anaerobic[kFloor], 0.4f);
}

TEST_F(FloorGutterTest, IndoorEvaporationLeavesATenthWhenItWouldTakeAll) {
    facilityState.floorType[1] = 1;
    facilityState.ventilation = 1;  // fans: half the air temperature
    m->layerResistantLitterC[kFloor] = 58.0f;
    const float e = vesk::FacilityPenmanPET(50.0f, 12.0f, 14.0f, 10.0f, 3.0f, 12.0f, 20.0f, 0.2f) * 10.0f * 1000.0f;
    ASSERT_GT(e, 1.0f);

    m->layerWater[kFloor] = 2.0 * e;
    m->SimulateManureCompartment(1, kFloor, kLayers, 1, 24.0f, 30.0f, 18.0f, 20.0f, 3.0f, 50.0f, 0.0f, 0.0f,
                                 working);
    EXPECT_NEAR(facilityState.houseEvaporation, e, 1e-3 * e);
    EXPECT_NEAR(m->layerWater[kFloor], e, 1e-3 * e);
    EXPECT_NEAR(facilityState.annualHouseEvaporation, e, 1e-3 * e);

    facilityState.houseEvaporation = 0.0f;
    m->layerWater[kFloor] = 0.5 * e;
    m->SimulateManureCompartment(1, kFloor, kLayers, 1, 24.0f, 30.0f, 18.0f, 20.0f, 3.0f, 50.0f, 0.0f, 0.0f,
                                 working);
    EXPECT_NEAR(facilityState.houseEvaporation, 0.45f * e, 1e-3 * e);
    EXPECT_NEAR(m->layerWater[kFloor], 0.05 * e, 1e-3 * e);
}

TEST_F(FloorGutterTest, OutdoorPenOnFlatGroundLeachesAllWaterAboveCapacity) {
    // Capacity: manure 0.125 m3 x 0.7 x 1000 = 87.5 kg, soil 0.1 m x 0.5 x 0.4
    // x 10 m2 x 1000 = 200 kg. 400 kg of water leaches 112.5 kg, share 0.28125.
    facilityState.floorType[1] = 3;
    m->layerResistantLitterC[kFloor] = 58.0f;
    m->layerWater[kFloor] = 400.0;
    m->layerUrea[kFloor] = 10.0f;
    m->layerNO3[kFloor] = 4.0f;
    SimulateDark(1, kFloor, 10.0f, 0.0f);
    EXPECT_EQ(facilityState.floorRunoffWater, 0.0f);
    EXPECT_EQ(facilityState.runoffC[1], 0.0f);
    EXPECT_NEAR(facilityState.floorLeachWater, 112.5f, 1e-3);
    EXPECT_NEAR(facilityState.annualLeachUrea, 2.8125f, 1e-5);
    EXPECT_NEAR(facilityState.floorLeachUrea, 0.9f * 2.8125f, 1e-5);
    EXPECT_NEAR(facilityState.floorLeachNO3, 1.125f, 1e-5);
    EXPECT_NEAR(m->layerWater[kFloor], 287.5, 1e-3);
    EXPECT_FLOAT_EQ(m->layerWfps[kFloor], 1.0f);
    // 200 kg left for the soil's 0.1 m x 0.5 x 10 m2 of pores (500 kg): 0.4.
    EXPECT_NEAR(facilityState.penSoilWfps, 0.4f, 1e-6);
}

TEST_F(FloorGutterTest, PenSoilMoistureIsTheWaterBeyondTheManuresShare) {
    // Manure of 58 kg C holds 87.5 kg; the soil's pores hold 500 kg.
    struct Case {
        int floorType;
        double water;
        float wfps;
    };
    const Case cases[] = {{3, 50.0, 0.0f}, {3, 137.5, 0.1f}, {3, 187.5, 0.2f}, {0, 187.5, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.water);
        facilityState.floorType[1] = c.floorType;
        facilityState.penSoilWfps = 0.7f;
        m->layerResistantLitterC[kFloor] = 58.0f;
        m->layerWater[kFloor] = c.water;
        m->anaerobicState[8] = 3.0f;
        SimulateDark(1, kFloor, 10.0f, 0.0f);
        EXPECT_NEAR(facilityState.penSoilWfps, c.wfps, 1e-6);
        EXPECT_EQ(m->anaerobicState[8], 0.0f);  // cleared before the redox step
    }
}

TEST_F(FloorGutterTest, OutdoorPenOnASlopeLosesPoolsToRunoffFirst) {
    // 9 degrees: runoff (400 - 287.5) x 9 / 90 = 11.25 kg, share 0.028125 of
    // every pool; then 101.25 kg leaches.
    facilityState.floorType[1] = 3;
    m->layerResistantLitterC[kFloor] = 58.0f;
    m->layerWater[kFloor] = 400.0;
    m->layerOrganicP[kFloor] = 4.0f;
    SimulateDark(1, kFloor, 10.0f, 9.0f);
    EXPECT_NEAR(facilityState.floorRunoffWater, 11.25f, 1e-4);
    EXPECT_NEAR(facilityState.runoffC[1], 0.028125f * 58.0f, 1e-4);
    EXPECT_NEAR(facilityState.runoffOrganicN[1], 0.028125f * 58.0f / 100.0f, 1e-6);
    EXPECT_NEAR(facilityState.runoffP[1], 0.028125f * 4.0f, 1e-6);
    EXPECT_NEAR(facilityState.floorLeachWater, 101.25f, 1e-3);
    EXPECT_NEAR(m->layerWater[kFloor], 287.5, 1e-3);
}

bool SlotFinite(const modelClass& m, int s) {
    const float values[] = {m.layerTemp[s], m.layerWfps[s], m.layerEhHour[s], m.layerEh[s], m.layerPH[s],
                            m.layerVeryLabileLitterC[s], m.layerLabileLitterC[s], m.layerResistantLitterC[s],
                            m.layerLabileMicrobeC[s], m.layerResistantMicrobeC[s], m.layerLabileHumadsC[s],
                            m.layerResistantHumadsC[s], m.layerHumusC[s], m.layerDOC[s], m.layerCO2[s],
                            m.layerNH4[s], m.layerNO3[s], m.layerNO2[s], m.layerUrea[s], m.layerNH3Pool[s],
                            m.layerNO[s], m.layerN2O[s], m.layerN2[s], m.layerCH4[s], m.layerPoolC[s],
                            m.layerPoolOrganicN[s], m.layerPoolInorganicN[s]};
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return std::isfinite(m.layerWater[s]);
}

bool HouseGasesFinite() {
    const auto& f = facilityState;
    for (float v : {f.floorCH4, f.floorNH3, f.floorNO, f.floorN2O, f.floorN2, f.floorCO2, f.gutterCH4, f.gutterNH3,
                    f.gutterNO, f.gutterN2O, f.gutterN2, f.gutterCO2, f.houseEvaporation}) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

TEST_F(FloorGutterTest, EmptyGutterStaysFiniteForAYear) {
    // A concrete floor leaves the gutter empty every day; running the gutter
    // anyway must not turn its 0/0 moisture into NaN.
    facilityState.floorType[1] = 1;
    facilityState.ventilation = 0;
    facilityState.urineWater[1] = 10.0f;
    facilityState.fecesWater[1] = 5.0f;
    for (int day = 1; day <= vesk::kDaysPerYear; ++day) {
        StartDay(day, 1.0f, 0.0f, 20.0f, 1.0f);
        Deposit(day);
        SimulateDark(8, kGutter, 10.0f + 10.0f * std::sin(day / 58.0f));
        ASSERT_TRUE(SlotFinite(*m, kGutter)) << day;
        ASSERT_TRUE(HouseGasesFinite()) << day;
    }
}

TEST_F(FloorGutterTest, GutterWithWaterButNoCarbonStaysFiniteForAYear) {
    // Only water reaches the gutter: no manure volume, so its moisture is
    // saturated by the upper limit and every process runs on it.
    facilityState.floorType[1] = 0;
    facilityState.ventilation = 0;
    facilityState.urineWater[1] = 10.0f;
    for (int day = 1; day <= vesk::kDaysPerYear; ++day) {
        StartDay(day, 0.0f, 0.0f, 0.0f, 0.0f);
        Deposit(day);
        SimulateDark(8, kGutter, 5.0f);
        ASSERT_TRUE(SlotFinite(*m, kGutter)) << day;
        ASSERT_TRUE(HouseGasesFinite()) << day;
    }
    EXPECT_FLOAT_EQ(m->layerWfps[kGutter], 1.0f);
}

TEST_F(FloorGutterTest, ManuredFloorAndGutterStayFiniteAndEmitForAYear) {
    facilityState.floorType[1] = 0;
    facilityState.ventilation = 0;
    facilityState.urineWater[1] = 10.0f;
    facilityState.fecesWater[1] = 20.0f;
    float gases = 0.0f;
    for (int day = 1; day <= vesk::kDaysPerYear; ++day) {
        StartDay(day, 0.5f, 0.4f, 8.0f, 0.4f);
        Deposit(day);
        SimulateDark(1, kFloor, 10.0f);
        SimulateDark(8, kGutter, 10.0f);
        ASSERT_TRUE(SlotFinite(*m, kFloor)) << day;
        ASSERT_TRUE(SlotFinite(*m, kGutter)) << day;
        ASSERT_TRUE(HouseGasesFinite()) << day;
        gases += facilityState.floorCO2 + facilityState.gutterCO2 + facilityState.gutterCH4;
    }
    EXPECT_GT(gases, 0.0f);
}

}  // namespace

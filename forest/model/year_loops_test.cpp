#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::forest::Format;
using vesk::forest::testing::DayRows;
using vesk::forest::testing::FatalMessage;
using vesk::forest::testing::ForestSiteDrive;
using vesk::forest::testing::LoadYear;
using vesk::forest::testing::ScriptedDocument;

// Program-wide carry as a run leaves it; each test starts without one.
class YearLoops : public ::testing::Test {
protected:
    void SetUp() override {
        CForestModel::rainCarryHours = 0.0f;
        CForestModel::rainCarryPending = false;
    }
};

TEST_F(YearLoops, RainHoursBeyondTheDayFallOnTheNextDay) {
    CForestModel m;
    m.precipitation = 0.03f;
    m.ComputeRainHours();
    EXPECT_NEAR(m.rainHours, 6.0, 1e-5);
    EXPECT_FALSE(CForestModel::rainCarryPending);

    m.precipitation = 0.15f;
    m.ComputeRainHours();
    EXPECT_FLOAT_EQ(m.rainHours, 24.0f);
    EXPECT_TRUE(CForestModel::rainCarryPending);
    EXPECT_NEAR(CForestModel::rainCarryHours, 6.0, 1e-5);

    m.precipitation = 0.0f;
    m.ComputeRainHours();
    EXPECT_NEAR(m.rainHours, 6.0, 1e-5);
    EXPECT_FALSE(CForestModel::rainCarryPending);

    m.precipitation = 0.00005f;  // below 0.1 mm: no rain hours
    m.ComputeRainHours();
    EXPECT_FLOAT_EQ(m.rainHours, 0.0f);
}

// A profile of `layers` layers of 0.05 m, porosity 0.4, half full: each
// holds 0.01 m of water. Upland: no water table in it.
void LeachingProfile(CForestModel& m, int layers, int floorLayers) {
    m.waterTableDepth = -999.0f;
    m.layerCount = layers;
    m.floorLayerCount = floorLayers;
    for (int l = 1; l <= layers; ++l) {
        m.wfps[l] = 0.5f;
        m.porosity[l] = 0.4f;
        m.layerThickness[l] = 0.05f;
    }
}

// What a layer's water takes: share = water that left / (water held + water
// that left) of its nitrate and DOC (both parts) and, in the floor, of its
// ammonium; the bottom layer's leaves the profile.
TEST_F(YearLoops, LeachingFromAOneLayerProfileTakesTheDrainedWatersShare) {
    CForestModel m;
    LeachingProfile(m, 1, 1);
    m.no3[1] = 10.0f;
    m.anaerobicNO3[1] = 2.0f;
    m.nh4[1] = 5.0f;
    m.doc[1] = 100.0f;
    m.anaerobicDoc[1] = 20.0f;
    m.layerDrainage[1] = 0.01f;  // as much as the layer holds: half of it goes
    m.LeachSolutes();
    EXPECT_NEAR(m.no3[1], 5.0, 1e-5);
    EXPECT_NEAR(m.anaerobicNO3[1], 1.0, 1e-6);
    EXPECT_NEAR(m.dayNO3Leaching, 6.0, 1e-5);
    EXPECT_NEAR(m.dayNO3Change, -5.0, 1e-5);  // the aerobic nitrate the day's check counts
    EXPECT_NEAR(m.nh4[1], 2.5, 1e-6);  // a floor layer's ammonium moves as its nitrate
    EXPECT_NEAR(m.dayNH4Leaching, 2.5, 1e-6);
    EXPECT_NEAR(m.dayNH4Change, -2.5, 1e-6);
    EXPECT_NEAR(m.doc[1], 50.0, 1e-4);
    EXPECT_NEAR(m.anaerobicDoc[1], 10.0, 1e-5);
    EXPECT_NEAR(m.dayDOCLeaching, 60.0, 1e-4);
}

// With no water moving nothing moves, however much the layers hold (a layer
// used to pass on a share of its solutes every day whatever the water did).
TEST_F(YearLoops, LeachingMovesNothingWhenNoWaterMoves) {
    CForestModel m;
    LeachingProfile(m, 3, 1);
    for (int l = 1; l <= 3; ++l) {
        m.no3[l] = 400.0f;
        m.nh4[l] = 100.0f;
        m.doc[l] = 5000.0f;
    }
    m.LeachSolutes();
    for (int l = 1; l <= 3; ++l) {
        EXPECT_EQ(m.no3[l], 400.0f) << l;
        EXPECT_EQ(m.nh4[l], 100.0f) << l;
        EXPECT_EQ(m.doc[l], 5000.0f) << l;
    }
    EXPECT_EQ(m.dayNO3Leaching, 0.0f);
    EXPECT_EQ(m.dayDOCLeaching, 0.0f);
}

// Down the profile, top first: a mineral layer's clay holds back its share
// (1 - clay moves); what the bottom layer does not let go stays.
TEST_F(YearLoops, LeachingMovesDownWithTheDrainageAndClayHoldsBack) {
    CForestModel m;
    LeachingProfile(m, 3, 1);
    m.clayFraction = 0.2f;
    for (int l = 1; l <= 3; ++l) {
        m.no3[l] = 4.0f;
        m.doc[l] = 40.0f;
    }
    m.layerDrainage[1] = 0.01f;   // share 1/2
    m.layerDrainage[2] = 0.005f;  // share 0.005 / 0.015 x 0.8 = 0.2667
    m.LeachSolutes();
    const double layer2 = 4.0 + 2.0;
    const double fromLayer2 = 0.005 / 0.015 * 0.8 * layer2;
    EXPECT_NEAR(m.no3[1], 2.0, 1e-6);
    EXPECT_NEAR(m.no3[2], layer2 - fromLayer2, 1e-5);
    EXPECT_NEAR(m.no3[3], 4.0 + fromLayer2, 1e-5);
    EXPECT_NEAR(m.doc[3], 40.0 + 10.0 * fromLayer2, 1e-4);
    EXPECT_EQ(m.dayNO3Leaching, 0.0f);  // layer 3 does not drain
    EXPECT_NEAR(m.dayNO3Change, 0.0, 1e-6);
}

// A mineral layer's ammonium, held on the clay's exchange sites, moves at a
// fiftieth of its nitrate's share.
TEST_F(YearLoops, AMineralLayersAmmoniumMovesAtAFiftiethOfItsNitratesShare) {
    CForestModel m;
    LeachingProfile(m, 2, 0);
    m.nh4[1] = 100.0f;
    m.no3[1] = 100.0f;
    m.layerDrainage[1] = 0.01f;  // share 1/2
    m.LeachSolutes();
    EXPECT_NEAR(m.no3[2], 50.0, 1e-4);
    EXPECT_NEAR(m.nh4[2], 1.0, 1e-5);
    EXPECT_NEAR(m.nh4[1], 99.0, 1e-4);
}

// Water that runs off the surface takes its share of the top layer's
// solutes, water a layer gives up sideways its share of that layer's; both
// leave the profile, beside the drainage's share that goes down.
TEST_F(YearLoops, RunoffAndSidewaysWaterTakeTheirSharesOutOfTheProfile) {
    CForestModel m;
    LeachingProfile(m, 2, 1);
    m.no3[1] = 10.0f;
    m.doc[1] = 100.0f;
    m.no3[2] = 10.0f;
    m.daySurfaceRunoff = 0.005f;
    m.layerDrainage[1] = 0.005f;      // water left layer 1: 0.01, share 1/2, half of it down
    m.layerLateralFlow[2] = -0.04f;   // layer 2: share 0.04 / 0.05 of its own
    m.layerLateralFlow[1] = 0.02f;    // water coming in sideways moves nothing
    m.LeachSolutes();
    EXPECT_NEAR(m.no3[1], 5.0, 1e-5);
    const double layer2 = 10.0 + 2.5;
    EXPECT_NEAR(m.no3[2], 0.2 * layer2, 1e-5);
    EXPECT_NEAR(m.dayNO3Leaching, 2.5 + 0.8 * layer2, 1e-5);
    EXPECT_NEAR(m.doc[2], 0.2 * 25.0, 1e-4);
    EXPECT_NEAR(m.dayDOCLeaching, 25.0 + 0.8 * 25.0, 1e-4);
}

// A swamp's profile for the saturated floor: `floorLayers` floor layers and
// one mineral layer below, each of 0.12 m at porosity 0.85 held at 0.98
// (0.09996 m of water), the water table within the top layer.
void SaturatedFloor(CForestModel& m, int floorLayers, float doc, float nh4) {
    LeachingProfile(m, floorLayers + 1, floorLayers);
    for (int l = 1; l <= floorLayers + 1; ++l) {
        m.wfps[l] = 0.98f;
        m.porosity[l] = 0.85f;
        m.layerThickness[l] = 0.12f;
        m.doc[l] = doc;
        m.nh4[l] = nh4;
    }
    m.waterTableDepth = -0.05f;
}

constexpr double kFloorLayerWater = 0.98 * 0.85 * 0.12;

// Starts the next day: its water and leaching counters at 0, the pools and
// the water the floor gave up as the day before left them.
void NextDay(CForestModel& m) {
    for (int l = 1; l <= m.layerCount; ++l) {
        m.layerLateralFlow[l] = 0.0f;
        m.layerDrainage[l] = 0.0f;
    }
    m.daySurfaceRunoff = 0.0f;
    m.dayNO3Leaching = 0.0f;
    m.dayNH4Leaching = 0.0f;
    m.dayDOCLeaching = 0.0f;
    m.dayNO3Change = 0.0f;
    m.dayNH4Change = 0.0f;
}

// The saturated floor layers are one body of groundwater: with the water
// table in the top layer, the runoff and the water the body gives up
// sideways net of what it takes in take their share of the whole body from
// each of its layers; a mineral layer below keeps its own. What left
// sideways is held with the water that took it; the runoff's is gone.
TEST_F(YearLoops, TheSaturatedFloorGivesItsSolutesToTheWaterThatLeavesItAsOneBody) {
    CForestModel m;
    SaturatedFloor(m, 3, 700.0f, 50.0f);
    m.daySurfaceRunoff = 0.03f;
    m.layerLateralFlow[1] = -0.03f;
    m.layerLateralFlow[3] = -0.01f;
    m.layerLateralFlow[2] = 0.01f;  // net 0.03 m out sideways
    m.LeachSolutes();
    const double share = 0.06 / (3 * kFloorLayerWater + 0.06);
    for (int l = 1; l <= 3; ++l) {
        EXPECT_NEAR(m.doc[l], 700.0 * (1.0 - share), 1e-3) << l;
        EXPECT_NEAR(m.nh4[l], 50.0 * (1.0 - share), 1e-4) << l;
    }
    EXPECT_EQ(m.doc[4], 700.0f);
    EXPECT_NEAR(m.dayDOCLeaching, 3 * 700.0 * share, 1e-2);
    EXPECT_NEAR(m.dayNH4Leaching, 3 * 50.0 * share, 1e-4);
    EXPECT_NEAR(m.dayNH4Change, -m.dayNH4Leaching, 1e-5);
    EXPECT_NEAR(m.sidewaysWater, 0.03, 1e-9);
    EXPECT_NEAR(m.sidewaysDOC, 0.5 * 3 * 700.0 * share, 1e-2);
    EXPECT_NEAR(m.sidewaysNH4, 0.5 * 3 * 50.0 * share, 1e-4);

    // The water table below the floor: the same runoff takes only the top
    // layer's share.
    CForestModel dry;
    LeachingProfile(dry, 4, 3);
    dry.doc[1] = 700.0f;
    dry.doc[2] = 700.0f;
    dry.daySurfaceRunoff = 0.01f;
    dry.LeachSolutes();
    EXPECT_NEAR(dry.doc[1], 350.0, 1e-3);
    EXPECT_EQ(dry.doc[2], 700.0f);
}

// Water the body's layers trade among themselves moves no solute: one layer
// gives up sideways what another takes in (the day-end bound of a wetland
// layer's water and the water table's refill), or drains into the next.
TEST_F(YearLoops, AFloorDayWhoseSidewaysOutflowEqualsItsInflowExportsNoSolute) {
    const struct {
        float lateral[3];
        float drainage[2];  // of layers 1 and 2, into the layer below them
    } days[] = {
        {{-0.01f, 0.01f, 0.0f}, {0.0f, 0.0f}},
        {{-0.02f, 0.005f, 0.015f}, {0.0f, 0.0f}},
        {{0.03f, 0.0f, -0.03f}, {0.0f, 0.0f}},
        {{-0.004f, 0.0f, 0.004f}, {0.02f, 0.01f}},
    };
    for (const auto& day : days) {
        CForestModel m;
        SaturatedFloor(m, 3, 700.0f, 50.0f);
        for (int l = 1; l <= 3; ++l) {
            m.no3[l] = 20.0f;
            m.layerLateralFlow[l] = day.lateral[l - 1];
        }
        m.layerDrainage[1] = day.drainage[0];
        m.layerDrainage[2] = day.drainage[1];
        m.LeachSolutes();
        for (int l = 1; l <= 4; ++l) {
            EXPECT_EQ(m.doc[l], 700.0f) << l;
            EXPECT_EQ(m.nh4[l], 50.0f) << l;
        }
        for (int l = 1; l <= 3; ++l) EXPECT_EQ(m.no3[l], 20.0f) << l;
        EXPECT_EQ(m.dayNO3Leaching, 0.0f);
        EXPECT_EQ(m.dayNH4Leaching, 0.0f);
        EXPECT_EQ(m.dayDOCLeaching, 0.0f);
        EXPECT_EQ(m.sidewaysWater, 0.0);
    }
}

// What the floor gives up sideways on a wet day, the water table gives back
// on the days after with the solutes it took, spread over the body's layers
// by their water; water beyond it comes in clean. Over the three days
// nothing has left.
TEST_F(YearLoops, WaterTheFloorGaveUpSidewaysComesBackWithItsSolutes) {
    CForestModel m;
    SaturatedFloor(m, 3, 700.0f, 50.0f);
    m.layerLateralFlow[1] = -0.02f;
    m.LeachSolutes();
    const double share = 0.02 / (3 * kFloorLayerWater + 0.02);
    const double out = 3 * 700.0 * share;
    EXPECT_NEAR(m.dayDOCLeaching, out, 1e-2);
    EXPECT_NEAR(m.sidewaysDOC, out, 1e-2);
    EXPECT_NEAR(m.sidewaysNH4, 3 * 50.0 * share, 1e-4);
    double leached = m.dayDOCLeaching;

    NextDay(m);
    m.layerLateralFlow[2] = 0.01f;  // half the water comes back
    m.LeachSolutes();
    EXPECT_NEAR(m.dayDOCLeaching, -out / 2.0, 1e-2);
    EXPECT_NEAR(m.dayNH4Leaching, -3 * 50.0 * share / 2.0, 1e-4);
    EXPECT_NEAR(m.dayNH4Change, -m.dayNH4Leaching, 1e-5);
    for (int l = 1; l <= 3; ++l) EXPECT_NEAR(m.doc[l], 700.0 * (1.0 - share) + out / 6.0, 1e-3) << l;
    EXPECT_NEAR(m.sidewaysWater, 0.01, 1e-9);
    leached += m.dayDOCLeaching;

    NextDay(m);
    m.layerLateralFlow[1] = 0.02f;
    m.layerLateralFlow[3] = 0.01f;  // the rest comes back, and 0.02 m of clean water
    m.LeachSolutes();
    leached += m.dayDOCLeaching;
    EXPECT_NEAR(leached, 0.0, 1e-2);
    EXPECT_NEAR(m.sidewaysWater, 0.0, 1e-9);
    EXPECT_NEAR(m.sidewaysDOC, 0.0, 1e-3);
    EXPECT_NEAR(m.sidewaysNH4, 0.0, 1e-5);
    for (int l = 1; l <= 3; ++l) {
        EXPECT_NEAR(m.doc[l], 700.0, 1e-2) << l;
        EXPECT_NEAR(m.nh4[l], 50.0, 1e-4) << l;
    }
    EXPECT_EQ(m.doc[4], 700.0f);
}

// The body's lowest layer drains the body's share (not its own) to the layer
// below; the floor draining within itself moves nothing.
TEST_F(YearLoops, TheFloorsLowestLayerDrainsTheBodysShareToTheLayerBelow) {
    CForestModel m;
    SaturatedFloor(m, 3, 700.0f, 50.0f);
    m.clayFraction = 0.2f;
    m.layerDrainage[1] = 0.02f;
    m.layerDrainage[2] = 0.02f;
    m.layerDrainage[3] = 0.01f;
    m.LeachSolutes();
    const double share = 0.01 / (3 * kFloorLayerWater + 0.01);
    for (int l = 1; l <= 3; ++l) EXPECT_NEAR(m.doc[l], 700.0 * (1.0 - share), 1e-3) << l;
    EXPECT_NEAR(m.doc[4], 700.0 + 3 * 700.0 * share, 1e-3);
    EXPECT_NEAR(m.nh4[4], 50.0 + 3 * 50.0 * share, 1e-4);
    EXPECT_EQ(m.dayDOCLeaching, 0.0f);  // the mineral layer does not drain
    EXPECT_EQ(m.sidewaysWater, 0.0);
}

// The water table gives back at most the floor's pore volume: what the floor
// gave up beyond it has left for good with its share of the solutes.
TEST_F(YearLoops, TheWaterTableGivesBackAtMostAFloorsPoreVolume) {
    CForestModel m;
    SaturatedFloor(m, 3, 700.0f, 50.0f);
    const double pores = 3 * 0.85 * 0.12;
    m.sidewaysWater = pores - 0.01;
    m.sidewaysDOC = 1000.0;
    m.layerLateralFlow[2] = -0.03f;
    m.LeachSolutes();
    const double share = 0.03 / (3 * kFloorLayerWater + 0.03);
    EXPECT_NEAR(m.sidewaysWater, pores, 1e-6);
    EXPECT_NEAR(m.sidewaysDOC, (1000.0 + 3 * 700.0 * share) * pores / (pores + 0.02), 1e-2);
    EXPECT_NEAR(m.dayDOCLeaching, 3 * 700.0 * share, 1e-2);  // all of it left the profile
}

TEST_F(YearLoops, TheYearStartClearsAndSetsItsValues) {
    ForestSiteDrive drive;
    CForestModel m;
    m.year = 2;
    m.rainHours = 5.0f;
    m.yearRunoff = 3.0f;
    m.lai[0] = 4.0f;
    m.nh4[7] = 1.0f;
    m.snowpack = 0.2f;
    m.InitYearState();
    EXPECT_FLOAT_EQ(m.rainHours, 5.0f);  // carried from year 2 on
    EXPECT_FLOAT_EQ(m.yearRunoff, 0.0f);
    EXPECT_FLOAT_EQ(m.lai[0], 0.0f);
    EXPECT_FLOAT_EQ(m.nh4[7], 0.0f);
    EXPECT_FLOAT_EQ(m.snowpack, 0.0f);
    EXPECT_FLOAT_EQ(m.bulkDensity[0], 1.0f);
    EXPECT_FLOAT_EQ(m.o2[99], 0.198f);
    EXPECT_FLOAT_EQ(m.layerEh[5], 600.0f);
    EXPECT_FLOAT_EQ(m.inverseLightSum[1], 1.0f);
    EXPECT_FLOAT_EQ(m.waterStressFactor, 1.0f);
    // Photosynthesis reads these before the day's water steps set them.
    EXPECT_FLOAT_EQ(m.psnWaterWeight, 1.0f);
    EXPECT_FLOAT_EQ(m.waterTableFactor, 1.0f);
    EXPECT_EQ(m.floodedDrainageIndex, 3);
    m.year = 1;
    m.InitYearState();
    EXPECT_FLOAT_EQ(m.rainHours, 0.0f);
}

TEST_F(YearLoops, DayOneTakesTheOpeningPools) {
    ForestSiteDrive drive;
    const auto m = LoadYear(1);
    m->dayOfYear = 1;
    m->grossPsn[0] = 7.0f;
    m->ResetDayFluxes();
    EXPECT_FLOAT_EQ(m->grossPsn[0], 0.0f);
    EXPECT_FLOAT_EQ(m->openingWoodBiomass[0], 120000.0f);
    EXPECT_FLOAT_EQ(m->openingFloorVeryLabileLitter, 210.0f);
    EXPECT_FLOAT_EQ(m->openingFloorHumads, 555.0f + 666.0f);
    EXPECT_FLOAT_EQ(m->openingMineralHumadsA, 0.14f * (3330.0f + 2220.0f));
    EXPECT_FLOAT_EQ(m->openingMineralClayNH4, 0.15f);
    EXPECT_FLOAT_EQ(m->soilWater[3], 0.5f * 0.45f * 0.021f);
    EXPECT_NEAR(m->openingProfileWater, 2 * 0.5 * 0.8 * 0.12 + 2 * 0.5 * 0.45 * 0.021, 1e-6);

    m->dayOfYear = 2;
    m->woodBiomass[0] = 1.0f;
    m->ResetDayFluxes();
    EXPECT_FLOAT_EQ(m->openingWoodBiomass[0], 120000.0f);
}

TEST_F(YearLoops, ASiteRunLeavesEachYearsRecordsAndTheNextYearsState) {
    ForestSiteDrive drive;
    ScriptedDocument doc;
    CForestModel().RunSite(&doc, "0", 2);
    EXPECT_EQ(doc.RunState, kRunRunning);
    EXPECT_EQ(doc.pumps, 730);
    for (int year = 1; year <= 2; ++year) {
        for (const char* record : {"Day_Climate", "Day_Upperstory", "Day_UnderStory", "Day_ForestFloor",
                                   "Day_MineralSoil", "Day_Hydrology", "Day_Groundgrowth", "Day_Ecosystem",
                                   "RegionDaily"}) {
            EXPECT_EQ(DayRows(drive.ReadRecord(Format("%s_%d_0", record, year))).size(), 365u) << record;
        }
        EXPECT_EQ(DayRows(drive.ReadRecord(Format("Day_Gas_%d_0.csv", year))).size(), 365u);
    }
    EXPECT_EQ(drive.ReadInput("drain"), "999.900000");
    EXPECT_EQ(drive.ReadInput("Fore-3").substr(0, 21), "        4  Fir    14\n");
    EXPECT_EQ(drive.ReadInput("GroundGrowth-3"), drive.ReadInput("GroundGrowth-2"));
    EXPECT_EQ(drive.ReadInput("UnderStory-3").substr(0, 25), "        0  None  0.000000");
    EXPECT_TRUE(drive.InputExists("Soil-3"));
    EXPECT_EQ(vesk::testing::Lines(drive.ReadRecord("MultiYrC_0_Fir_ave")).size(), 3u);
}

TEST_F(YearLoops, AStopEndsTheDaysWritesTheYearEndAndStartsNoFurtherYear) {
    ForestSiteDrive drive;
    ScriptedDocument doc;
    doc.actions[100] = [](ScriptedDocument& d) {
        if (d.RunState == kRunRunning) d.RunState = kRunStopRequested;
    };
    CForestModel().RunSite(&doc, "0", 2);
    EXPECT_EQ(doc.RunState, kRunStopped);
    const auto rows = DayRows(drive.ReadRecord("Day_Climate_1_0"));
    ASSERT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.back().substr(0, 3), "100");
    for (const char* file : {"Soil-2", "Fore-2", "UnderStory-2", "GroundGrowth-2", "YrPass"}) {
        EXPECT_TRUE(drive.InputExists(file)) << file;
    }
    EXPECT_FALSE(drive.RecordExists("Day_Climate_2_0"));
    EXPECT_EQ(vesk::testing::Lines(drive.ReadRecord("MultiYrGas_0_Fir_ave")).size(), 2u);
}

TEST_F(YearLoops, AStopInTheSecondOfThreeYearsEndsTheRunAfterIt) {
    ForestSiteDrive drive;
    drive.WriteInput("site", "TestSite\n    3\n45.00\n 1.00  400.00\n    0\n");
    drive.WriteClimate(3);
    drive.WriteInput("CLIM_3.yr", drive.ReadInput("CLIM_1.yr"));
    ScriptedDocument doc;
    doc.actions[365 + 50] = [](ScriptedDocument& d) { d.RunState = kRunStopRequested; };
    CForestModel().RunSite(&doc, "0", 2);
    EXPECT_EQ(DayRows(drive.ReadRecord("Day_Climate_2_0")).size(), 50u);
    EXPECT_TRUE(drive.InputExists("Fore-3"));
    EXPECT_FALSE(drive.RecordExists("Day_Climate_3_0"));
    EXPECT_FALSE(drive.InputExists("Fore-4"));
}

TEST_F(YearLoops, StopIsIgnoredWhilePausedAndASecondPauseResumes) {
    ForestSiteDrive drive;
    vesk::platform::RemoveFile("\\DATA\\INPUTS\\CLIM_2.day");
    drive.WriteInput("site", "TestSite\n    1\n45.00\n 1.00  400.00\n    0\n");
    ScriptedDocument doc;
    // The view's commands: Pause toggles, Stop acts only while running.
    auto pause = [](ScriptedDocument& d) { d.RunState = d.RunState == kRunPaused ? kRunRunning : kRunPaused; };
    auto stop = [](ScriptedDocument& d) {
        if (d.RunState == kRunRunning) d.RunState = kRunStopRequested;
    };
    doc.actions[10] = pause;
    doc.actions[20] = stop;
    doc.actions[30] = pause;
    CForestModel().RunSite(&doc, "0", 2);
    EXPECT_EQ(doc.RunState, kRunRunning);
    EXPECT_EQ(DayRows(drive.ReadRecord("Day_Climate_1_0")).size(), 365u);
}

TEST_F(YearLoops, APauseThatNothingCanEndStopsTheRunWithAMessage) {
    ForestSiteDrive drive;
    ScriptedDocument doc;
    doc.actions[5] = [](ScriptedDocument& d) { d.RunState = kRunPaused; };
    EXPECT_EQ(FatalMessage(drive, [&] { CForestModel().RunSite(&doc, "0", 2); }),
              "The run is paused and nothing can resume it");
}

TEST_F(YearLoops, RainBeyondTheLastDayCarriesIntoTheNextYearThroughYrPass) {
    ForestSiteDrive drive;
    drive.WriteClimate(1, {{365, 12.5f}});  // 125 mm: 25 hours
    ScriptedDocument doc;
    CForestModel().RunSiteYears(&doc, "0", 2, 1, 1);
    EXPECT_EQ(drive.ReadInput("YrPass").substr(0, 30), "1 24.000000 1.000000 2.570217\n");
    EXPECT_TRUE(CForestModel::rainCarryPending);

    // A new run starts without it, and year 2 takes it from YrPass.
    CForestModel().RunSiteYears(&doc, "0", 2, 2, 2);
    EXPECT_EQ(drive.ReadInput("YrPass").substr(0, 2), "0 ");
    CForestModel::rainCarryPending = true;
    CForestModel::rainCarryHours = 9.0f;
    drive.WriteClimate(1);
    CForestModel().RunSiteYears(&doc, "0", 2, 1, 1);
    EXPECT_EQ(drive.ReadInput("YrPass").substr(0, 2), "0 ");
}

TEST_F(YearLoops, AContinuedRunNeedsTheCarryOverFiles) {
    ForestSiteDrive drive;
    ScriptedDocument doc;
    EXPECT_EQ(FatalMessage(drive, [&] { CForestModel().RunSiteYears(&doc, "0", 2, 2, 2); }),
              "Years 2 to 2 continue from the state that closed year 1, and \\DATA\\INPUTS\\YrPass-2, which "
              "holds it, is missing: run the site from year 1, or from the year after the last one run");
    drive.WriteInput("YrPass-2", "0 0 0 0\n0 0 0\n0 0\n");
    EXPECT_EQ(FatalMessage(drive, [&] { CForestModel().RunSiteYears(&doc, "0", 2, 2, 2); }),
              "Can not find file \\DATA\\INPUTS\\Fore-2");
    EXPECT_EQ(FatalMessage(drive, [&] { CForestModel().RunSiteYears(&doc, "0", 2, 2, 3); }),
              "Years 2 to 3 cannot be run: the site has 2 simulated years");
}

// Sets VESK_FOREST_END_AFTER for a scope: the process is killed right after
// it writes the file of that name.
class EndAfterWriting {
public:
    explicit EndAfterWriting(const char* name) { ::setenv("VESK_FOREST_END_AFTER", name, 1); }
    ~EndAfterWriting() { ::unsetenv("VESK_FOREST_END_AFTER"); }
    EndAfterWriting(const EndAfterWriting&) = delete;
    EndAfterWriting& operator=(const EndAfterWriting&) = delete;
};

// Every file of the drive's record folder, by name.
std::map<std::string, std::string> Records() {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(vesk::platform::ResolvePath("\\DATA\\RECORD"))) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        files[entry.path().filename().string()] = text.str();
    }
    return files;
}

// A run continued from year y+1 starts from YrPass-<y+1>, so that file is
// the last a year writes (of a gridded wetland, once every cell ran): a run
// killed right after it leaves every record, balance and report of year y
// as the uninterrupted run does, the multi-year tables with the row of
// year y, and nothing of year y+1.
using YearEndDeathTest = YearLoops;

TEST_F(YearEndDeathTest, ARunKilledAsTheNextYearsCarryOverAppearsHasWrittenTheWholeYear) {
    ForestSiteDrive drive;
    ScriptedDocument doc;
    {
        const EndAfterWriting end("YrPass-2");
        EXPECT_EXIT(CForestModel().RunSite(&doc, "0", 2), ::testing::KilledBySignal(SIGKILL), "");
    }
    EXPECT_TRUE(drive.InputExists("YrPass-2"));
    EXPECT_FALSE(drive.InputExists("YrPass-3"));
    const auto killed = Records();
    CForestModel().RunSite(&doc, "0", 2);
    const auto whole = Records();
    const std::regex yearOne("(_|Year)1_0(\\.csv)?");
    for (const char* name : {"RegionDaily_1_0", "Day_Hydrology_1_0", "Balance_SoilN_1_0", "Balance_ForestC_1_0",
                             "Day_Gas_1_0.csv", "Year1_0"}) {
        EXPECT_TRUE(whole.contains(name)) << name;
    }
    for (const auto& [name, text] : whole) {
        if (name.starts_with("MultiYr")) {
            ASSERT_TRUE(killed.contains(name)) << name;
            EXPECT_EQ(vesk::testing::Lines(killed.at(name)).size(), 2u) << name;
            EXPECT_TRUE(text.starts_with(killed.at(name))) << name;
        } else if (std::regex_search(name, yearOne)) {
            ASSERT_TRUE(killed.contains(name)) << name;
            // Compared whole, told by size: a cut record differs in its length.
            EXPECT_TRUE(killed.at(name) == text) << name << ": " << killed.at(name).size() << " bytes for " << text.size();
        } else {
            EXPECT_FALSE(killed.contains(name)) << name;
        }
    }
}

// A site of no simulated years is refused before anything is written: a run
// that ends at once would look like one that ran.
TEST_F(YearLoops, ASiteOfNoSimulatedYearsIsRefused) {
    ForestSiteDrive drive;
    drive.WriteInput("site", "TestSite\n    0\n45.00\n 1.00  400.00\n    0\n");
    drive.WriteInput("drain", "0.100000");
    ScriptedDocument doc;
    EXPECT_EQ(FatalMessage(drive, [&] { CForestModel().RunSite(&doc, "0", 2); }),
              "Error in file \\DATA\\INPUTS\\site: the number of simulated years is 0; it must lie between 1 and "
              "1000");
    EXPECT_EQ(doc.pumps, 0);
    EXPECT_EQ(drive.ReadInput("drain"), "0.100000");
    EXPECT_FALSE(drive.RecordExists("Day_Climate_1_0"));
}

TEST_F(YearLoops, AVariantWithoutALabelIsRefused) {
    ForestSiteDrive drive;
    ScriptedDocument doc;
    EXPECT_EQ(FatalMessage(drive, [&] { CForestModel().RunSite(&doc, "0", 3); }),
              "Run variant 3 is not one of 0 (max), 1 (min) and 2 (ave)");
}

// A wetland year whose water table stands 20 cm below the ground: observed
// (approach 0) or in every cell of a watershed grid of 3 columns and 2 rows
// (approach 1).
class WetlandYear : public YearLoops {
protected:
    void SetUp() override {
        YearLoops::SetUp();
        drive.WriteInput("WTfile_1", "\\DATA\\INPUTS\\observed_1\n");
        drive.WriteInput("observed_1", "header\nheader\nheader\nday level\n1 -20\n");
        std::string table;
        for (int d = 1; d <= 365; ++d) table += Format("%3d %f\n", d, -20.0);
        for (int row = 1; row <= 2; ++row) {
            for (int column = 1; column <= 3; ++column) drive.WriteInput(Format("WT-1-%d-%d", row, column), table);
        }
        drive.WriteInput("WT-size", "3 2\n");
    }
    void Run(const char* land, const std::string& map) {
        drive.WriteInput("land", land);
        drive.Write("\\DATA\\FL_VegeMap.txt", map);
        CForestModel year;
        year.year = 1;
        year.RunYear(&doc, "0", 2);
    }
    ForestSiteDrive drive;
    ScriptedDocument doc;
};

TEST_F(WetlandYear, RunsOnTheWaterTableAndNamesItsSummariesByItsOwnRun) {
    Run("1\n0\n", "");
    const auto rows = DayRows(drive.ReadRecord("Day_Hydrology_1_0"));
    ASSERT_EQ(rows.size(), 365u);
    EXPECT_EQ(rows[0], "  1    -0.20000          0.00000");
    EXPECT_TRUE(drive.RecordExists("MultiYrGas_0_Fir_ave"));
    EXPECT_TRUE(drive.InputExists("Soil-2"));
}

TEST_F(WetlandYear, GridCellsRunInRowOrderUnderTheirCellNumbers) {
    Run("1\n1\n", "0 0 5\n1 0 -1\n");
    for (const char* cell : {"10101", "10102", "10202"}) {
        EXPECT_EQ(DayRows(drive.ReadRecord(Format("Day_Climate_1_%s", cell))).size(), 365u) << cell;
        EXPECT_TRUE(drive.RecordExists(Format("MultiYrC_%s_Fir_ave", cell)));
    }
    for (const char* skipped : {"10103", "10201", "10203", ""}) {
        EXPECT_FALSE(drive.RecordExists(Format("Day_Climate_1_%s", skipped))) << skipped;
    }
    EXPECT_EQ(doc.pumps, 3 * 365);
}

// The upland year runs a story by its species code, the wetland year by
// its wood: an understory without either photosynthesises on no day.
TEST_F(WetlandYear, AStoryRunsOnlyWhenItsLoopFindsItThere) {
    const struct {
        const char* land;
        const char* understory;
        bool grows;
    } cases[] = {
        {"0\n0\n", "0  None  0\n0 0 0 0 1.2\n0 0 0 0 0\n", false},
        {"0\n0\n", "4  Fir  10\n0 0 0 10 1.2\n0 300 600 400 500\n", true},
        {"1\n0\n", "4  Fir  10\n100 100 100 10 1.2\n0 300 600 400 500\n", false},
        {"1\n0\n", "4  Fir  10\n100 100 100 10 1.2\n2000 300 600 400 500\n", true},
    };
    for (const auto& c : cases) {
        drive.WriteInput("UnderStory-1", c.understory);
        Run(c.land, "");
        const auto rows = DayRows(drive.ReadRecord("Day_UnderStory_1_0"));
        ASSERT_EQ(rows.size(), 365u) << c.land << c.understory;
        int growingDays = 0;
        for (const std::string& row : rows) {
            if (std::stod(row.substr(4, 6)) != 0.0) ++growingDays;
        }
        EXPECT_EQ(growingDays > 0, c.grows) << c.land << c.understory;
    }
}

// Every cell of a year starts from the same year-start files, so identical
// cells run identical years: no rain held over past one cell's last day
// falls on the next cell's first, in year 1 (no YrPass) as in later years.
TEST_F(WetlandYear, EachCellStartsFromTheFilesWithoutTheRainTheCellBeforeHeldOver) {
    drive.WriteClimate(1, {{365, 14.0f}});  // 140 mm: 28 hours, 4 held over
    Run("1\n1\n", "0 0 1\n1 1 1\n");
    for (const char* record : {"Day_Climate_1_%s", "Day_ForestFloor_1_%s", "Day_Hydrology_1_%s"}) {
        EXPECT_EQ(drive.ReadRecord(Format(record, "10102")), drive.ReadRecord(Format(record, "10101"))) << record;
    }
}

using WetlandYearDeathTest = WetlandYear;

TEST_F(WetlandYearDeathTest, TheNextYearsCarryOverIsWrittenOnceEveryCellRan) {
    {
        const EndAfterWriting end("YrPass-2");
        EXPECT_EXIT(Run("1\n1\n", "0 0 5\n1 0 -1\n"), ::testing::KilledBySignal(SIGKILL), "");
    }
    for (const char* cell : {"10101", "10102", "10202"}) {
        EXPECT_EQ(DayRows(drive.ReadRecord(Format("Day_Climate_1_%s", cell))).size(), 365u) << cell;
        EXPECT_EQ(DayRows(drive.ReadRecord(Format("Day_Hydrology_1_%s", cell))).size(), 365u) << cell;
        EXPECT_EQ(vesk::testing::Lines(drive.ReadRecord(Format("MultiYrC_%s_Fir_ave", cell))).size(), 2u) << cell;
    }
    // The last cell's end state, as the year leaves YrPass.
    EXPECT_EQ(drive.ReadInput("YrPass-2"), drive.ReadInput("YrPass") + drive.ReadInput("drain"));
}

TEST_F(WetlandYear, AGridWithoutForestCellsSimulatesNothing) {
    Run("1\n1\n", "1 1 1 -1 -1 2\n");
    EXPECT_EQ(doc.pumps, 0);
    EXPECT_FALSE(drive.InputExists("Soil-2"));
    EXPECT_FALSE(drive.InputExists("YrPass-2"));
    const std::string message = FatalMessage(drive, [&] { Run("1\n1\n", "0 0 0\n"); });
    EXPECT_NE(message.find("the vegetation code of row 2, column 1 is missing"), std::string::npos) << message;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"
#include "state_files.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::forest::testing::FatalMessage;
using vesk::forest::testing::ForestSiteDrive;
using vesk::forest::testing::LoadYear;

// Every per-layer value the soil state file carries.
#define FOREST_CARRIED_LAYER_VALUES(X)                                                                          \
    X(doc) X(microbialC) X(microbialActivity) X(denitrifierActivity) X(veryLabileLitter) X(labileLitter)       \
        X(resistantLitter) X(labileHumads) X(resistantHumads) X(passiveHumads) X(passiveHumadsFast)            \
            X(passiveHumadsSlow) X(humads) X(humus) X(nitrite) X(no3) X(nh4) X(clayNH4) X(nh3) X(layerNO)      \
                X(layerN2O) X(layerN2) X(soilTemperature) X(bulkDensity) X(porosity) X(wfps) X(iceContent)   \
                    X(layerPH) X(layerThickness) X(microbialN)

TEST(WriteNextSoilFile, WhatIsWrittenIsReadBackUnchanged) {
    ForestSiteDrive drive;
    const auto first = LoadYear(1);
    first->leafWater = 0.0012f;
    first->snowpack = 0.05f;
    first->reservedSoilValues[1] = 3.0f;
    first->WriteNextSoilFile();
    first->WriteNextForeFile();
    first->WriteNextUnderStoryFiles();
    const auto second = LoadYear(2);
    ASSERT_EQ(second->layerCount, first->layerCount);
    for (int l = 1; l <= first->layerCount; ++l) {
#define FOREST_EXPECT_CARRIED(name) EXPECT_NEAR(second->name[l], first->name[l], 1e-6 * (1 + std::abs(first->name[l]))) << #name << " " << l;
        FOREST_CARRIED_LAYER_VALUES(FOREST_EXPECT_CARRIED)
#undef FOREST_EXPECT_CARRIED
    }
    EXPECT_FLOAT_EQ(second->leafWater, 0.0012f);
    EXPECT_FLOAT_EQ(second->snowpack, 0.05f);
    EXPECT_FLOAT_EQ(second->reservedSoilValues[1], 3.0f);
    EXPECT_FLOAT_EQ(second->passiveHumadsFast[4], 0.16f * 2000.0f);
    EXPECT_FLOAT_EQ(second->passiveHumadsSlow[4], 0.84f * 2000.0f);
}

// The microbes' nitrogen drifts from their C:N through the year and the
// wetland's layers hold methane at its end: both go on into the next year.
// The forms' Soil-1 (and a year-end file of an older version) has neither:
// its microbes start at their C:N and its layers without methane.
TEST(WriteNextSoilFile, MicrobialNitrogenAndMethaneGoOnIntoTheNextYear) {
    ForestSiteDrive drive;
    const auto first = LoadYear(1);
    EXPECT_FALSE(first->soilPoolsCarried);
    const int l = 3;
    EXPECT_FLOAT_EQ(first->microbialN[l], first->microbialC[l] / first->microbeCN);
    first->microbialN[l] = first->microbialC[l] / 5.5f;
    first->layerCH4[l] = 2.75f;
    first->layerCH4[first->layerCount] = 0.5f;
    first->WriteNextSoilFile();
    first->WriteNextForeFile();
    first->WriteNextUnderStoryFiles();
    const auto second = LoadYear(2);
    EXPECT_TRUE(second->soilPoolsCarried);
    EXPECT_NEAR(second->microbialN[l], first->microbialN[l], 1e-6 * first->microbialN[l]);
    EXPECT_FLOAT_EQ(second->layerCH4[l], 2.75f);
    EXPECT_FLOAT_EQ(second->layerCH4[first->layerCount], 0.5f);
    EXPECT_FLOAT_EQ(second->layerCH4[1], 0.0f);

    // The same file cut after its closing reserved values, as an older
    // version wrote it.
    const std::string path = vesk::forest::InputPath("Soil-2");
    std::string text = drive.ReadInput("Soil-2");
    std::size_t end = 0;
    for (int line = 0; line < 2 + 7 * first->layerCount + 1; ++line) end = text.find('\n', end) + 1;
    ASSERT_GT(end, 0u);
    text.resize(end);
    vesk::forest::ReplaceFile(path, text);
    const auto older = LoadYear(2);
    EXPECT_FALSE(older->soilPoolsCarried);
    EXPECT_FLOAT_EQ(older->microbialN[l], older->microbialC[l] / older->microbeCN);
    EXPECT_FLOAT_EQ(older->layerCH4[l], 0.0f);
}

// The water a swamp's saturated floor gave up sideways and the water table
// has not given back, with the solutes it took, comes back in the next year
// as in this one; a profile that gave none (every upland one) writes the
// file as before. A damaged value is refused by name.
TEST(WriteNextSoilFile, TheWaterTheFloorGaveUpSidewaysGoesOnIntoTheNextYear) {
    ForestSiteDrive drive;
    const auto first = LoadYear(1);
    first->WriteNextSoilFile();
    const std::string without = drive.ReadInput("Soil-2");
    first->sidewaysWater = 0.125;
    first->sidewaysNO3 = 9.5;
    first->sidewaysAnaerobicNO3 = 0.25;
    first->sidewaysNH4 = 121.5;
    first->sidewaysDOC = 2323.25;
    first->sidewaysAnaerobicDOC = 23.5;
    first->WriteNextSoilFile();
    first->WriteNextForeFile();
    first->WriteNextUnderStoryFiles();
    const std::string with = drive.ReadInput("Soil-2");
    EXPECT_EQ(with, without + "0.125000  9.500000  0.250000  121.500000  2323.250000  23.500000\n");
    const auto second = LoadYear(2);
    EXPECT_DOUBLE_EQ(second->sidewaysWater, 0.125);
    EXPECT_DOUBLE_EQ(second->sidewaysNO3, 9.5);
    EXPECT_DOUBLE_EQ(second->sidewaysAnaerobicNO3, 0.25);
    EXPECT_DOUBLE_EQ(second->sidewaysNH4, 121.5);
    EXPECT_DOUBLE_EQ(second->sidewaysDOC, 2323.25);
    EXPECT_DOUBLE_EQ(second->sidewaysAnaerobicDOC, 23.5);

    drive.WriteInput("Soil-2", without);
    EXPECT_EQ(LoadYear(2)->sidewaysWater, 0.0);
    drive.WriteInput("Soil-2", without + "0.125  9.5  0.25  -3  2323.25  23.5\n");
    const std::string message = FatalMessage(drive, [] { LoadYear(2); });
    EXPECT_NE(message.find("Error in file \\DATA\\INPUTS\\Soil-2: the ammonium that water took is -3"),
              std::string::npos)
        << message;
}

TEST(WriteNextSoilFile, TheAnaerobicPartTravelsWithTheAerobicPools) {
    ForestSiteDrive drive;
    const auto first = LoadYear(1);
    const int l = 3;
    const float doc = first->doc[l];
    const float no3 = first->no3[l];
    const float nitrite = first->nitrite[l];
    first->anaerobicDoc[l] = 4.0f;
    first->anaerobicNO3[l] = 0.5f;
    first->anaerobicNitrite[l] = 0.25f;
    first->anaerobicNO[l] = 0.125f;
    first->anaerobicN2O[l] = 0.0625f;
    first->WriteNextSoilFile();
    first->WriteNextForeFile();
    first->WriteNextUnderStoryFiles();
    const auto second = LoadYear(2);
    EXPECT_FLOAT_EQ(second->doc[l], doc + 4.0f);
    EXPECT_FLOAT_EQ(second->no3[l], no3 + 0.5f);
    EXPECT_FLOAT_EQ(second->nitrite[l], nitrite + 0.25f);
    EXPECT_FLOAT_EQ(second->layerNO[l], first->layerNO[l] + 0.125f);
    EXPECT_FLOAT_EQ(second->layerN2O[l], first->layerN2O[l] + 0.0625f);
}

TEST(WriteNextForeFile, AgesTheStandByAYearUnlessItHasNone) {
    ForestSiteDrive drive;
    const auto m = LoadYear(1);
    m->WriteNextForeFile();
    m->standAge[1] = 0.0f;
    m->WriteNextUnderStoryFiles();
    EXPECT_EQ(drive.ReadInput("Fore-2"),
              "        4  Fir    13\n1500.000000 3900.000000 5400.000000 15.000000 1.100000\n 120000.000000 "
              "4500.000000 6000.000000 4500.000000 4500.000000\n2.500000");
    EXPECT_EQ(drive.ReadInput("UnderStory-2"),
              "        0  None  0.000000\n0.000000 0.000000 0.000000 0.000000 1.200000\n 0.000000 0.000000 0.000000 "
              "0.000000 0.000000\n0.000000\n");
    m->standAge[0] = 0.0f;
    m->WriteNextForeFile();
    EXPECT_EQ(drive.ReadInput("Fore-2").substr(0, 21), "        4  Fir     0\n");
    m->WriteNextSoilFile();
    const auto next = LoadYear(2);
    EXPECT_FLOAT_EQ(next->budC[0], 1500.0f);
    EXPECT_FLOAT_EQ(next->siteFertilityClass, 2.5f);
    EXPECT_FLOAT_EQ(next->mossBiomass, 150.0f);
}

// A pool the next year's reader would refuse stops the run before the
// stand file is written (a reserve in debt was written as -2.18 and
// refused when the next year began); a rounding below zero that prints
// as -0.000000 reads as 0 and is written.
TEST(WriteNextForeFile, APoolTheNextYearWouldRefuseIsNotWritten) {
    ForestSiteDrive drive;
    const auto m = LoadYear(1);
    m->plantC[0] = -2.1812f;
    EXPECT_EQ(FatalMessage(drive, [&] { m->WriteNextForeFile(); }),
              "Can not write \\DATA\\INPUTS\\Fore-2: the plant carbon of year 1 ends at -2.181200; the next "
              "year's reader takes 0 to 1e+07");
    EXPECT_FALSE(drive.InputExists("Fore-2"));
    m->plantC[0] = 0.0f;
    m->rootBiomass[1] = -8.7e-5f;
    EXPECT_EQ(FatalMessage(drive, [&] { m->WriteNextUnderStoryFiles(); }),
              "Can not write \\DATA\\INPUTS\\UnderStory-2: the root biomass of year 1 ends at -0.000087; the "
              "next year's reader takes 0 to 1e+07");
    EXPECT_FALSE(drive.InputExists("UnderStory-2"));
    m->rootBiomass[1] = 0.0f;
    m->plantC[0] = -1e-8f;
    m->WriteNextForeFile();
    m->WriteNextSoilFile();
    m->WriteNextUnderStoryFiles();
    EXPECT_EQ(LoadYear(2)->plantC[0], 0.0f);
}

TEST(WriteYrPass, CarriesTheWaterStateAndTheRainHeldOver) {
    ForestSiteDrive drive;
    CForestModel m;
    m.year = 1;
    m.rainHours = 24.0f;
    m.drainageTimeConstant = 2.5f;
    m.surfaceTemperature = -1.25f;
    m.subsoilStore = 0.01f;
    CForestModel::rainCarryPending = true;
    CForestModel::rainCarryHours = 7.5f;
    m.WriteYrPass();
    CForestModel::rainCarryPending = false;
    CForestModel::rainCarryHours = 0.0f;
    EXPECT_EQ(drive.ReadInput("YrPass"),
              "1 24.000000 7.500000 2.500000\n-1.250000 0.000000 0.000000\n0.010000 0.000000\n");
    // The year's own copy, for a run that starts at year 2, with the drain
    // state the year leaves: written only by the year's last write.
    EXPECT_FALSE(drive.InputExists("YrPass-2"));
    const std::string drain = drive.ReadInput("drain");
    drive.WriteInput("drain", "-0.500000");
    m.KeepYearPass();
    EXPECT_EQ(drive.ReadInput("YrPass-2"), drive.ReadInput("YrPass") + drain);
}

// A run that starts at year 3 takes the water carry-over and drain state
// that closed year 2, whatever a later year left in YrPass and drain.
TEST(RestoreYearPass, PutsBackTheStateThatClosedTheYearBeforeOrRefuses) {
    ForestSiteDrive drive;
    const std::string closingTwo = "0 12.000000 0.000000 2.500000\n4.000000 0.000100 0.000200\n0.020000 0.000000\n";
    drive.WriteInput("YrPass", "1 24.000000 3.000000 2.500000\n-6.000000 0.000000 0.000000\n0.090000 0.000000\n");
    drive.WriteInput("drain", "999.900024");
    drive.WriteInput("YrPass-3", closingTwo + "-0.300000");
    RestoreYearPass(3, 4);
    EXPECT_EQ(drive.ReadInput("YrPass"), closingTwo);
    EXPECT_EQ(drive.ReadInput("drain"), "-0.300000");

    drive.WriteInput("YrPass-3", "0 12.000000 0.000000 2.500000\n4.000000 0.000100 0.000200\n");
    EXPECT_EQ(FatalMessage(drive, [] { RestoreYearPass(3, 4); }),
              "\\DATA\\INPUTS\\YrPass-3 holds no whole water carry-over (three lines)");
    EXPECT_EQ(FatalMessage(drive, [] { RestoreYearPass(5, 5); }),
              "Years 5 to 5 continue from the state that closed year 4, and \\DATA\\INPUTS\\YrPass-5, which "
              "holds it, is missing: run the site from year 1, or from the year after the last one run");
    EXPECT_EQ(drive.ReadInput("YrPass"), closingTwo);
}

// A damaged value of YrPass-<y> is refused naming that file, before it is
// copied into YrPass, where the year's reader would name the copy.
TEST(RestoreYearPass, ADamagedValueNamesTheYearsFile) {
    struct Case {
        const char* name;
        const char* kept;
        const char* message;
    };
    const Case cases[] = {
        {"rain hours", "0 99999999 0.000000 2.500000\n4.000000 0.000100 0.000200\n0.020000 0.000000\n999.900024",
         "Error in file \\DATA\\INPUTS\\YrPass-3: the rain hours is 1e+08; it must lie between 0 and 24"},
        {"not a number", "0 12.000000 0.000000 2.500000\nnan 0.000100 0.000200\n0.020000 0.000000\n999.900024",
         "Error in file \\DATA\\INPUTS\\YrPass-3: the surface temperature is missing or not a number"},
        {"drain", "0 12.000000 0.000000 2.500000\n4.000000 0.000100 0.000200\n0.020000 0.000000\n-2147483648",
         "Error in file \\DATA\\INPUTS\\YrPass-3: the drained water-table depth is -2.14748e+09; it must lie "
         "between -10 and 1000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForestSiteDrive drive;
        const std::string before = "1 24.000000 3.000000 2.500000\n-6.000000 0.000000 0.000000\n0.090000 0.000000\n";
        drive.WriteInput("YrPass", before);
        drive.WriteInput("drain", "999.900024");
        drive.WriteInput("YrPass-3", c.kept);
        EXPECT_EQ(FatalMessage(drive, [] { RestoreYearPass(3, 4); }), c.message);
        EXPECT_EQ(drive.ReadInput("YrPass"), before);
        EXPECT_EQ(drive.ReadInput("drain"), "999.900024");
    }
}

TEST(StateFileWriters, AFileThatCannotBeWrittenStopsTheRun) {
    ForestSiteDrive drive;
    const auto m = LoadYear(1);
    // A folder where the file should go cannot be replaced by a file.
    vesk::platform::MakeDirectories("\\DATA\\INPUTS\\Soil-2");
    EXPECT_EQ(FatalMessage(drive, [&] { m->WriteNextSoilFile(); }), "Cannot create \\DATA\\INPUTS\\Soil-2: Is a directory");
    vesk::platform::MakeDirectories("\\DATA\\INPUTS\\GroundGrowth-2");
    EXPECT_EQ(FatalMessage(drive, [&] { m->WriteNextUnderStoryFiles(); }),
              "Cannot create \\DATA\\INPUTS\\GroundGrowth-2: Is a directory");
}

}  // namespace

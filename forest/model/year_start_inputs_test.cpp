/*
 * Tests how CForestModel reads a site's year-start inputs: dates become days of the year, species
 * files give 40 parameters by position, the soil, stand, site, land and climate files are read
 * through LoadYear, and Management and YrPass through their own readers. Each test builds a
 * ForestSiteDrive, which holds a full site's input files, then overwrites or removes one file
 * under \DATA\INPUTS before the model reads it. Refusals are caught by FatalMessage, which runs a
 * lambda and returns the message that ended it. The tests then look in that message for the file's
 * path and a phrase. ReadYearPass sets static members, which the last test resets.
 */
#include <gtest/gtest.h>

#include <string>

#include "forest_files.h"
#include "forest_model.h"
#include "forest_test_support.h"

namespace {

using vesk::forest::Format;
using vesk::forest::testing::FatalMessage;
using vesk::forest::testing::ForestSiteDrive;
using vesk::forest::testing::LoadYear;

// With a 365-day year, 1 March is 31 + 28 + 1 = 60. A day past a month's end is not checked, so 30
// February counts on to 31 + 30 = 61.
TEST(DayOfYear, CountsTheMonthsOfA365DayYear) {
    EXPECT_EQ(CForestModel::DayOfYear(1, 1), 1);
    EXPECT_EQ(CForestModel::DayOfYear(3, 1), 60);
    EXPECT_EQ(CForestModel::DayOfYear(12, 31), 365);
    EXPECT_EQ(CForestModel::DayOfYear(2, 30), 61);  // runs into March
    EXPECT_EQ(CForestModel::DayOfYear(0, 0), 0);     // the forms' "no date"
}

TEST(ReadSpeciesParameters, TakesTheFortyValuesInTheFilesOrder) {
    ForestSiteDrive drive;
    std::string text;
    // Each value its position in hundredths, within every value's bounds.
    for (int i = 1; i <= 40; ++i) text += i == 22 ? "22 " : Format("%.2f ", i / 100.0);
    // Only this file of the drive's site is replaced; the others keep their default contents.
    drive.WriteInput("tree-4", text);
    CForestModel m;
    m.upperstoryType = 4;
    // Story 0 takes its species code from upperstoryType, so this reads tree-4.
    m.ReadSpeciesParameters(0);
    const struct {
        float value;
        float expected;
    } cases[] = {
        {m.BaseFolRespFrac[0], 0.01f}, {m.HalfSat[0], 0.05f},      {m.CFracB[0], 0.08f},       {m.GRespFrac[0], 0.11f},
        {m.WUEConst[0], 0.14f},       {m.FolNRetrans[0], 0.16f}, {m.MaxNStore[0], 0.17f},   {m.WoodMRFrc[0], 0.23f},
        {m.AmaxA[0], 0.24f},          {m.SLWmax[0], 0.28f},      {m.SLWdel[0], 0.29f},      {m.GDDWoodEnd[0], 0.33f},
        {m.k[0], 0.34f},              {m.FolRelGrowMax[0], 0.35f}, {m.MinWoodFolRatio[0], 0.36f},
        {m.FolCNR[0], 0.37f},         {m.WoodCNR[0], 0.38f},     {m.RootCNR[0], 0.39f},     {m.LeafGeo[0], 0.40f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(c.value, c.expected);
    EXPECT_EQ(m.SenescStart[0], 22);
}

TEST(ReadSpeciesParameters, AZeroWoodOrRootCarbonNitrogenRatioBecomesTiny) {
    ForestSiteDrive drive;
    std::string text;
    // Positions 38 and 39 are the wood and root ratios (0.38 and 0.39 in the test above), and
    // position 22 is the senescence start. Every other value is 1, so the foliar ratio stays at 1.
    for (int i = 1; i <= 40; ++i) text += i == 22 ? "270 " : (i >= 38 && i <= 39 ? "0 " : "1 ");
    drive.WriteInput("tree-0", text);
    CForestModel m;
    m.ReadSpeciesParameters(1);  // understoryType 0 reads tree-0
    EXPECT_FLOAT_EQ(m.FolCNR[1], 1.0f);
    EXPECT_FLOAT_EQ(m.WoodCNR[1], 0.000001f);
    EXPECT_FLOAT_EQ(m.RootCNR[1], 0.000001f);
}

// A foliage retention or a foliar C/N ratio of 0 or less has no stand-in:
// the evergreen root respiration divides by the one (NaN), and a ratio of
// 1e-6 would move 100 000 times a layer's litter down the profile a day.
TEST(ReadSpeciesParameters, RefusesNoFoliageRetentionAndNoFoliarRatio) {
    const struct {
        const char* file;
        int story;
        int position;  // of the 40 values
        const char* value;
        const char* phrase;
    } cases[] = {
        {"tree-4", 0, 27, "0", "a foliage retention of 0 years; it must be above 0"},
        {"tree-4", 0, 27, "-1.5", "a foliage retention of -1.5 years"},
        {"tree-4", 0, 37, "0", "a foliar C/N ratio of 0; it must be above 0"},
        {"tree-0", 1, 37, "-35", "a foliar C/N ratio of -35"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.phrase);
        ForestSiteDrive drive;
        std::string text;
        // Every other value is valid (1, with 270 at position 22), so the message can come only
        // from the value under test.
        for (int i = 1; i <= 40; ++i) text += i == c.position ? std::string(c.value) + " " : (i == 22 ? "270 " : "1 ");
        drive.WriteInput(c.file, text);
        const std::string message = FatalMessage(drive, [&] {
            CForestModel m;
            // Set for every case; the story-1 case reads tree-0 anyway, because the understory
            // code is left unset.
            m.upperstoryType = 4;
            m.ReadSpeciesParameters(c.story);
        });
        // The message must name the file by its drive path; the backslashes are escaped here as
        // C++ literals.
        EXPECT_NE(message.find(std::string("\\DATA\\INPUTS\\") + c.file), std::string::npos) << message;
        EXPECT_NE(message.find(c.phrase), std::string::npos) << message;
    }
}

TEST(ReadSoilState, SplitsThePassiveHumadsAndDerivesTheLayerValues) {
    ForestSiteDrive drive;
    // Reads the default site's first year and returns the model by pointer.
    const auto m = LoadYear(1);
    EXPECT_EQ(m->layerCount, 4);
    EXPECT_EQ(m->floorLayerCount, 2);
    // Of the 3000 passive humads, 480 (16 %) go to the fast pool and 2520 (84 %) to the slow, and
    // the two parts sum back to 3000.
    EXPECT_FLOAT_EQ(m->passiveHumads[3], 3000.0f);
    EXPECT_FLOAT_EQ(m->passiveHumadsFast[3], 480.0f);
    EXPECT_FLOAT_EQ(m->passiveHumadsSlow[3], 2520.0f);
    EXPECT_FLOAT_EQ(m->humads[3], 3330.0f);
    // A derived value, written as the quotient it comes from rather than as a number in the file.
    EXPECT_FLOAT_EQ(m->microbialN[3], 10.0f / 8.0f);
    EXPECT_FLOAT_EQ(m->denitrifierActivity[1], 0.006f);  // the fifth value of line A wins
    EXPECT_FLOAT_EQ(m->bulkDensity[3], 1.4f);
    EXPECT_FLOAT_EQ(m->layerThickness[0], m->layerThickness[1]);
    EXPECT_FLOAT_EQ(m->soilTemperature[4], 6.5f);
    EXPECT_FLOAT_EQ(m->evergreenReserve[0], 1500.0f + 3900.0f + 5400.0f);
    EXPECT_FLOAT_EQ(m->startMaxLeafBiomass[0], 6000.0f);
    EXPECT_FLOAT_EQ(m->sedgeBiomassStart, 0.0f);
    EXPECT_FLOAT_EQ(m->mossBiomass, 150.0f);
}

TEST(ReadSoilState, TheStateFileDecidesTheLayerCountAndSoilPTheFloor) {
    ForestSiteDrive drive;
    // A state file of 12 layers, each a block of six value lines and a blank line, against a
    // Soil_P whose profile gives 4 layers and 2 floor layers. The count follows the state file,
    // while the floor count stays at Soil_P's 2.
    std::string text = "0 0 0\n12\n";
    for (int l = 1; l <= 12; ++l) text += "1 1 0.05 0.005 0.005\n1 1 1 1 1 1 1\n0 1 1 1 0\n0 0 0 0 5\n1 1 0.5 0.5 0 5\n0.021\n\n";
    text += "0 0 0";
    drive.WriteInput("Soil-1", text);
    const auto m = LoadYear(1);
    EXPECT_EQ(m->layerCount, 12);
    EXPECT_EQ(m->floorLayerCount, 2);
}

// Input that would write past a table, or that the readers cannot use, stops
// the run with a message naming the file.
TEST(YearStartReaders, RefuseDamagedInput) {
    // A state file declaring 45 layers is refused with the same phrase as a Soil_P profile of 45.
    std::string soil44 = "0 0 0\n45\n";
    const struct {
        const char* file;
        std::string contents;
        const char* phrase;
    } cases[] = {
        {"Soil_P", "3 S 0.1 0.4 0.2 0.5 0.2 1 1 5 0.03 0 0 0 0.021 4 0.3 45 2 2 1 0 8 12 12.5 24 43 240 0.5 0.2 1.2 0 0",
         "a profile of 45 layers"},
        {"Soil_P", "3 S 0.1 0.4 0.2 0.5 0.2 1 1 5 0.03 0 0 0 0.021 4 0.3 4 5 2 1 0 8 12 12.5 24 43 240 0.5 0.2 1.2 0 0",
         "5 forest-floor layers in a profile of 4 layers"},
        {"Soil_P", "3 S 0.1 0.4 0.2 0.5 0.2 1 1 5 0.03 0 0 0 0.021 4 0.3 4 2 2 1 0 0 12 12.5 24 43 240 0.5 0.2 1.2 0 0",
         "microbial C/N ratio of 0"},
        {"Soil_P", "3 S 0 0.4 0.2 0.5 0.2 1 1 5 0.03 0 0 0 0.021 4 0.3 4 2 2 1 0 8 12 12.5 24 43 240 0.5 0.2 1.2 0 0",
         "a clay fraction of 0"},
        {"Soil_P", "3 S -0.1 0.4 0.2 0.5 0.2 1 1 5 0.03 0 0 0 0.021 4 0.3 4 2 2 1 0 8 12 12.5 24 43 240 0.5 0.2 1.2 0 0",
         "a clay fraction of -0.1"},
        // The leaching's half-saturation grows with the class; below the
        // forms' 1..12 it would reach 0 and divide by nothing.
        {"Soil_P", "-4 S 0.1 0.4 0.2 0.5 0.2 1 1 5 0.03 0 0 0 0.021 4 0.3 4 2 2 1 0 8 12 12.5 24 43 240 0.5 0.2 1.2 0 0",
         "a texture class of -4; the classes are 1 to 12"},
        {"Soil_P", "13 S 0.1 0.4 0.2 0.5 0.2 1 1 5 0.03 0 0 0 0.021 4 0.3 4 2 2 1 0 8 12 12.5 24 43 240 0.5 0.2 1.2 0 0",
         "a texture class of 13"},
        {"Soil-1", soil44, "a profile of 45 layers"},
        {"Soil-1", "0 0 0\n1\n", "fewer than the 2 forest-floor layers"},
        {"Soil-1", "0 0 0\n4\n1 2", "the microbial activity of layer 1 is missing"},
        {"Soil-1", "0 0 0\n4\n1 2x", "the microbial carbon of layer 1 is missing or not a number"},
        {"site", std::string(80, 'a') + "\n2\n45\n1 400\n0\n", "the site name is longer than 79 characters"},
        {"Fore-1", "4 " + std::string(90, 'F') + " 12\n", "the species name is longer than 79 characters"},
        {"Fore-1", "4 Fir 12 1 2 3 nan 5 6 7 8 9 10 2.5", "the plant nitrogen is missing or not a number"},
        {"Management", "0 13 1 0\n", "month 13 of the cutting date"},
        {"Management", "0 0 0 0 0 0 0 0 0 0 0 0 0 -1 5\n", "month -1 of the draining start date"},
        {"GroundGrowth-1", "1 2 3", "a sedge value is missing"},
    };
    // Each case gets a fresh drive, so only one file is damaged at a time.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.phrase);
        ForestSiteDrive drive;
        drive.WriteInput(c.file, c.contents);
        // ReadManagement follows LoadYear, so a damaged Management file is read in the same run as
        // the year's other inputs.
        const std::string message = FatalMessage(drive, [] {
            auto m = LoadYear(1);
            m->ReadManagement();
        });
        EXPECT_NE(message.find(std::string("\\DATA\\INPUTS\\") + c.file), std::string::npos) << message;
        EXPECT_NE(message.find(c.phrase), std::string::npos) << message;
    }
}

// A value no stand, soil or weather can hold is refused by name, with the
// file and the value, before it drives a step to NaN, past a table or into a
// loop without end: the damaged site's values, one file at a time.
TEST(YearStartReaders, RefuseValuesNoStandSoilOrWeatherHolds) {
    const struct {
        const char* file;
        const char* from;
        const char* to;
        const char* phrase;
    } cases[] = {
        {"Fore-1", "120000.000000", "99999999", "the wood biomass is 1e+08; it must lie between 0 and 1e+07"},
        {"Fore-1", "4  Fir", "-1  Fir", "the upperstory species code is -1; it must lie between 0 and 16"},
        // An ice content below 0 opened more air than the pores hold, and the
        // oxygen diffusion took hundreds of thousands of steps an hour.
        {"Soil-1", "0.8 0.5 0.0 4.8", "0.8 0.5 -1 4.8", "the ice of layer 1 is -1; it must lie between 0 and 1"},
        {"Soil_P", "5.500000", "-2147483648", "the mineral pH is -2.14748e+09; it must lie between 2 and 12"},
        {"GroundGrowth-1", "150.000000", "-1", "the moss biomass is -1"},
        {"tree-4", "200.000\n", "0\n", "HalfSat is 0; a species' HalfSat must be above 0"},
        // -1 marks the file of no species; a species' leaves with it held
        // less than no water.
        {"tree-4", "45.000      0.400", "45.000 -1", "LeafGeo is -1; a species' leaves hold 0 or more"},
        {"Fore-1", "15.000000 1.100000", "15.000000 0", "a leaf N content of 0 %; a species' leaves hold 0.1 % or more"},
        {"Management", "0.000000  0.000000", "0.000000  99999999", "the fertilizer P is 1e+08"},
        {"site", "45.00", "99.00", "the latitude is 99; it must lie between -90 and 90"},
        {"land", "0\n0\n", "2\n0\n", "the land type is 2; it must lie between 0 and 1"},
        {"CLIM_1.yr", "100.00", "99999999", "the annual precipitation is 1e+08"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.phrase);
        ForestSiteDrive drive;
        std::string contents = drive.ReadInput(c.file);
        const auto at = contents.find(c.from);
        // The default site's file must still hold `from`; otherwise the test stops here rather
        // than check an unaltered file.
        ASSERT_NE(at, std::string::npos) << contents;
        // Only the first match is replaced, so each `from` is chosen to pick out one value.
        contents.replace(at, std::string(c.from).size(), c.to);
        drive.WriteInput(c.file, contents);
        const std::string message = FatalMessage(drive, [] {
            auto m = LoadYear(1);
            m->ReadManagement();
        });
        // Every refusal starts with this prefix, the file's path and a colon, before the phrase.
        EXPECT_NE(message.find(std::string("Error in file \\DATA\\INPUTS\\") + c.file + ": "), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.phrase), std::string::npos) << message;
    }
}

// A story without a species (code 0) holds nothing: tree-0 has no
// physiology to grow it in a wetland, whose loop grows any story with wood,
// and -1 as its leaves' water capacity.
TEST(YearStartReaders, AStoryWithoutASpeciesHoldsNoBiomass) {
    // Land type 0, and land type 1 followed by 2. The same message is expected for both, so the
    // refusal does not depend on the land type.
    for (const char* land : {"0\n0\n", "1\n2\n"}) {
        ForestSiteDrive drive;
        drive.WriteInput("land", land);
        // Species code 0 with 10 kg/ha as the first value of the third line, which the message
        // reports as wood.
        drive.WriteInput("UnderStory-1", "0  None  0.000000\n0 0 0 0 1.2\n10 0 0 0 0\n");
        EXPECT_EQ(FatalMessage(drive, [] { LoadYear(1); }),
                  "Error in file \\DATA\\INPUTS\\UnderStory-1: a story without a species (code 0) holds 10 kg/ha of "
                  "wood, 0 of roots and 0 of leaves; it can hold none")
            << land;
    }
}

TEST(YearStartReaders, AMissingFileIsNamed) {
    ForestSiteDrive drive;
    vesk::platform::RemoveFile("\\DATA\\INPUTS\\Fore-1");
    // A file missing when LoadYear runs is reported as not found.
    EXPECT_EQ(FatalMessage(drive, [] { LoadYear(1); }), "Can not find file \\DATA\\INPUTS\\Fore-1");
    vesk::platform::RemoveFile("\\DATA\\INPUTS\\Management");
    // A fresh model's ReadManagement reports the same loss as a file it cannot open.
    EXPECT_EQ(FatalMessage(drive, [] { CForestModel().ReadManagement(); }),
              "Can not open file \\DATA\\INPUTS\\Management");
}

TEST(ReadManagement, TurnsDatesIntoDaysOfTheYear) {
    ForestSiteDrive drive;
    drive.WriteInput("Management",
                     "2  3  1\n0.5\n1  12  31\n0.25\n0  0  0\n0\n3  6  1\n3  9  30\n-0.3\n2  4  15\n50  5\n4  2  30\n5\n");
    CForestModel m;
    m.ReadManagement();
    EXPECT_EQ(m.cutYear, 2);
    EXPECT_EQ(m.cutDay, 60);
    EXPECT_FLOAT_EQ(m.cutFraction, 0.5f);
    EXPECT_EQ(m.chopDay, 365);
    EXPECT_EQ(m.burnYear, 0);
    EXPECT_EQ(m.burnDay, 0);
    EXPECT_EQ(m.drainStartDay, 152);
    EXPECT_EQ(m.drainEndDay, 273);
    EXPECT_FLOAT_EQ(m.drainDepth, -0.3f);
    EXPECT_EQ(m.fertilizeDay, 105);
    EXPECT_FLOAT_EQ(m.fertilizerN, 50.0f);
    EXPECT_FLOAT_EQ(m.fertilizerP, 5.0f);
    EXPECT_EQ(m.replantDay, 61);
    EXPECT_EQ(m.replantType, 5);
}

TEST(ReadYearPass, YearOneReadsNothingAndLaterYearsNeedTheFile) {
    ForestSiteDrive drive;
    CForestModel first;
    first.year = 1;
    first.ReadYearPass();  // no YrPass on the drive: nothing is read
    EXPECT_FLOAT_EQ(first.rainHours, 0.0f);

    CForestModel second;
    second.year = 2;
    // From year 2 on, the file is required, and its absence ends the run.
    EXPECT_EQ(FatalMessage(drive, [&] { second.ReadYearPass(); }), "Can not find file \\DATA\\INPUTS\\YrPass");

    // The first line holds the 1 that sets rainCarryPending, then rainHours 24, the carried 6.5
    // hours and the drainage time constant 3. The second line begins with the surface temperature
    // 1.5 and ends with the hourly potential transpiration 0.002, and the third ends with the
    // bypass store 0.04.
    drive.WriteInput("YrPass", "1 24.0 6.5 3.0\n1.5 0.001 0.002\n0.03 0.04\n");
    // The same model is read again, now that the file is on the drive.
    second.ReadYearPass();
    EXPECT_FLOAT_EQ(second.rainHours, 24.0f);
    EXPECT_FLOAT_EQ(second.drainageTimeConstant, 3.0f);
    EXPECT_FLOAT_EQ(second.surfaceTemperature, 1.5f);
    EXPECT_FLOAT_EQ(second.potentialTranspirationHour, 0.002f);
    EXPECT_FLOAT_EQ(second.bypassStore, 0.04f);
    // These are static, so they are shared by every CForestModel rather than held by this one.
    EXPECT_TRUE(CForestModel::rainCarryPending);
    EXPECT_FLOAT_EQ(CForestModel::rainCarryHours, 6.5f);
    // Reset here so later tests in the same process start with no carried rain.
    CForestModel::rainCarryPending = false;
    CForestModel::rainCarryHours = 0.0f;
}

}  // namespace

/*
 * Tests how modelClass reads a year's crop input and prepares crops for the season. ReadCropFiles
 * fills numbered crop slots from a carried-crop file (cropini-N) and a new-crop file
 * (FarmCrop_1\crop-N), where N is m->year. SetStandingCropFirstYear, InitializeCrop and
 * ReadObservedLai then work on that state. The helpers below turn Crop and Carried values into the
 * files' whitespace-separated text, TestDrive holds the written files and the shown messages, and
 * each test writes files, reads them and checks the slot arrays. Fatal input errors are expected
 * to throw ExitRequested after a message is shown, and table-driven tests call SetUp per case for
 * a fresh model while files on the drive persist until overwritten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "model_class.h"
#include "test_drive.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// Folder handed to ReadCropFiles; the new-crop file of year N is read from inside it.
constexpr const char* kFolder = "\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1";
// Carried-crop file for year 1; ReadsTheFilesOfTheSimulatedYear shows the suffix follows m->year.
constexpr const char* kCropini1 = "\\ManureVESK\\RESULT\\INPUTS\\cropini-1";
constexpr const char* kCrop1 = "\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\crop-1";

// One crop's parameters, groups 4 to 11 of the crop layout.
struct Crop {
    int type = 1;
    std::string name = "Corn";
    // A nonzero carried value with remaining days makes a crop-file crop start part-way:
    // DayCountOfACropFileCropFollowsItsRemainingDays expects day count 150 - 40 = 110.
    int carried = 0;
    int remaining = 0;
    float maxGrainC = 4000.0f;
    int yearCounter = 1;
    int planting = 125;
    int growingDays = 150;
    float residue = 0.9f;
    float nDemand = 237.74f;
    float carryA = 12.5f;
    int transplant = 0;
    // Written to the crop file, but TheCropFileIgnoresTheLastThreeCarriedSettings expects new
    // crops to keep these three at zero.
    float carryB = 0.0f, carryC = 0.0f, carryD = 0.0f;
    int cover = 0;
    int perennial = 0;
    // The four shares feed the plant C/N, 1 / sum(share / ratio), skipping any organ whose share
    // is zero.
    float grainFraction = 0.41f, leafFraction = 0.22f, stemFraction = 0.22f, rootFraction = 0.15f;
    float grainCN = 45.0f, leafCN = 28.0f, stemCN = 50.0f, rootCN = 50.0f;
    // Vascularity becomes the methane transport of rice; a negative value is expected to count as
    // none.
    float tdd = 2400.0f, water = 250.0f, optimumTemp = 30.0f, nFix = 1.0f, vascularity = 0.0f;
};

// The state a carried crop brings from last year (groups 1 to 3 and 12).
struct Carried {
    // Defaults are distinct nonzero values so each can be traced to the slot field it lands in.
    int dayCount = 100;
    float n = 50.0f, seasonN = 45.0f, cumNDemand = 60.0f, lai = 1.5f;
    float leafC = 800.0f, stemC = 600.0f, grainC = 0.0f, rootC = 300.0f, tdd = 1200.0f;
    float waterUptake = 0.12f, plantCN = 35.0f;
    // Written after the crop's parameters as the last line of each carried crop.
    float p = 3.5f;
    int perennialAge = 4;
};

// The result is cut to 511 characters by snprintf, so the oversized inputs in the malformed-input
// cases are spliced in afterwards by string replace.
std::string Format(const char* format, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, format, values...);
    return line;
}

// Groups 4 to 11 as the crop files and the year-end writer lay them out.
std::string Parameters(const Crop& c) {
    return Format("%d %s %d %d %f %d\n", c.type, c.name.c_str(), c.carried, c.remaining, c.maxGrainC,
                  c.yearCounter) +
           Format("%d %d %f %f %d\n", c.planting, c.growingDays, c.residue, c.nDemand, 111) +
           Format("%f %d %f %f %f\n", c.carryA, c.transplant, c.carryB, c.carryC, c.carryD) +
           Format("%d\n", c.cover) + Format("%d\n", c.perennial) +
           Format("%f %f %f %f\n", c.grainFraction, c.leafFraction, c.stemFraction, c.rootFraction) +
           Format("%f %f %f %f\n", c.grainCN, c.leafCN, c.stemCN, c.rootCN) +
           Format("%f %f %f %f %f\n", c.tdd, c.water, c.optimumTemp, c.nFix, c.vascularity);
}

// Count line, then each crop's eight lines followed by a blank line; an empty list gives "0\n",
// the file with no new crops.
std::string CropFile(std::initializer_list<Crop> crops) {
    std::string text = Format("%d\n", static_cast<int>(crops.size()));
    for (const Crop& c : crops) text += Parameters(c) + "\n";
    return text;
}

std::string CropiniFile(std::initializer_list<std::pair<Carried, Crop>> crops) {
    std::string text = Format("%d\n", static_cast<int>(crops.size()));
    for (const auto& [s, c] : crops) {
        text += Format("%d %d %f %f %f %f\n", c.type, s.dayCount, s.n, s.seasonN, s.cumNDemand, s.lai) +
                Format("%f %f %f %f %f\n", s.leafC, s.stemC, s.grainC, s.rootC, s.tdd) +
                Format("%f %f\n", s.waterUptake, s.plantCN) + Parameters(c) + Format("%f %d\n", s.p, s.perennialAge);
    }
    return text;
}

// A carried winter crop: carried = 1 with 120 remaining days out of 240, so a read from the crop
// file starts it at day 120.
Crop Wheat() {
    Crop c;
    c.type = 2;
    c.name = "W_wheat";
    c.carried = 1;
    c.remaining = 120;
    c.maxGrainC = 2500.0f;
    c.yearCounter = 0;
    c.planting = 280;
    c.growingDays = 240;
    c.residue = 0.8f;
    c.nDemand = 150.0f;
    c.carryB = 0.1f;
    c.carryC = 0.6f;
    c.carryD = 20.0f;
    c.grainFraction = 0.4f;
    c.leafFraction = 0.2f;
    c.stemFraction = 0.2f;
    c.rootFraction = 0.2f;
    c.grainCN = 40.0f;
    c.leafCN = 25.0f;
    c.stemCN = 50.0f;
    c.rootCN = 50.0f;
    c.tdd = 2000.0f;
    c.water = 300.0f;
    c.optimumTemp = 20.0f;
    return c;
}

// Same as Wheat but type 11, which the tests expect to set cropIsGrass.
Crop Grass() {
    Crop c = Wheat();
    c.type = 11;
    c.name = "Grassland";
    return c;
}

class CropInput : public ::testing::Test {
protected:
    void SetUp() override {
        // A new model each call; the cases that call SetUp in a loop depend on this to drop the
        // previous case's slots.
        m = std::make_unique<modelClass>();
        // Year 1 makes the reader open cropini-1 and crop-1.
        m->year = 1;
        // A factor of 1 leaves C/N ratios and water requirements unscaled.
        m->co2Factor = 1.0f;
        m->InitModelState(2);
    }

    // regionFlag 0 is a site run where new crops follow the carried ones; 1 is a region run where
    // they fill slots from 1 over the carried ones.
    void Read(int regionFlag = 0, int databaseFormat = 0) { m->ReadCropFiles(regionFlag, databaseFormat, kFolder); }

    // Runs `read`, which must end the run, and returns the message shown.
    template <class F>
    std::string FatalMessage(F read) {
        // EXPECT rather than ASSERT, so a read that does not end the run still returns a message
        // and the comparison fails with both texts shown.
        EXPECT_THROW(read(), ExitRequested);
        const auto& shown = drive.messages().Messages();
        // Empty when nothing was shown, which makes the caller's string comparison fail instead of
        // reading past an empty list.
        return shown.empty() ? std::string() : shown.back().text;
    }

    TestDrive drive;
    std::unique_ptr<modelClass> m;
};

TEST_F(CropInput, NewCropsFollowTheCarriedOnesInASiteRun) {
    // Two carried crops take slots 1 and 2; the one new corn crop is expected in slot 3, and slot
    // 4 keeps the name "None" of an unused slot.
    drive.Write(kCropini1, CropiniFile({{Carried{}, Wheat()}, {Carried{}, Grass()}}));
    drive.Write(kCrop1, CropFile({Crop{}}));
    Read(0);
    EXPECT_EQ(m->cropCount, 3);
    EXPECT_EQ(m->cropType[1], 2);
    EXPECT_EQ(m->cropType[2], 11);
    EXPECT_EQ(m->cropType[3], 1);
    EXPECT_STREQ(m->cropName[3], "Corn");
    EXPECT_STREQ(m->cropName[4], "None");
}

TEST_F(CropInput, ARegionRunPutsNewCropsOverTheCarriedOnes) {
    drive.Write(kCropini1, CropiniFile({{Carried{}, Wheat()}, {Carried{}, Grass()}}));
    drive.Write(kCrop1, CropFile({Crop{}}));
    // Region run: corn overwrites slot 1, carried grass stays in slot 2, and slot 3 holds type 0.
    Read(1);
    EXPECT_EQ(m->cropType[1], 1);
    EXPECT_STREQ(m->cropName[1], "Corn");
    EXPECT_EQ(m->cropType[2], 11);
    EXPECT_EQ(m->cropType[3], 0);
    // Slots 1 to 3 are examined and slot 3 is empty.
    EXPECT_EQ(m->cropCount, 2);
}

TEST_F(CropInput, ARegionRunCountsOnlyTheSlotsThatExist) {
    Carried s;
    // Five carried and four new crops: the new ones cover slots 1 to 4, grass survives in slot 5,
    // so the count is 5, not 9.
    drive.Write(kCropini1, CropiniFile({{s, Wheat()}, {s, Wheat()}, {s, Wheat()}, {s, Wheat()}, {s, Grass()}}));
    drive.Write(kCrop1, CropFile({Crop{}, Crop{}, Crop{}, Crop{}}));
    Read(1);
    EXPECT_EQ(m->cropType[4], 1);
    EXPECT_EQ(m->cropType[5], 11);
    EXPECT_EQ(m->cropCount, 5);
}

TEST_F(CropInput, ACarriedCropKeepsItsStateAndTakesTheYearsSettings) {
    drive.Write(kCropini1, CropiniFile({{Carried{}, Wheat()}}));
    // A count of zero gives no new crops, so slot 1 holds only the carried wheat.
    drive.Write(kCrop1, "0\n");
    Read();
    ASSERT_EQ(m->cropCount, 1);
    EXPECT_EQ(m->cropDayCount[1], 100);
    EXPECT_FLOAT_EQ(m->cropN[1], 50.0f);
    EXPECT_FLOAT_EQ(m->cropSeasonN[1], 45.0f);
    EXPECT_FLOAT_EQ(m->cropCumNDemand[1], 60.0f);
    EXPECT_FLOAT_EQ(m->cropLAI[1], 1.5f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 800.0f);
    EXPECT_FLOAT_EQ(m->cropStemC[1], 600.0f);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 300.0f);
    EXPECT_FLOAT_EQ(m->cropTDD[1], 1200.0f);
    EXPECT_STREQ(m->cropName[1], "W_wheat");
    EXPECT_EQ(m->cropCarriedOver[1], 1);
    EXPECT_EQ(m->cropRemainingDays[1], 120);
    EXPECT_EQ(m->cropGrowingDays[1], 240);
    EXPECT_FLOAT_EQ(m->cropCarryB[1], 0.1f);
    EXPECT_FLOAT_EQ(m->cropCarryC[1], 0.6f);
    EXPECT_FLOAT_EQ(m->cropCarryD[1], 20.0f);
    // Group 11 replaces the sixth value of group 1.
    EXPECT_FLOAT_EQ(m->cropOptimumTemp[1], 20.0f);
    // The perennial age is one model-wide value, taken from the carried crop's last line.
    EXPECT_EQ(m->perennialAge, 4);
    // Set for every carried crop whatever the file says.
    EXPECT_EQ(m->cropGrowing[1], 1);
    // A carried crop's planting date is cleared even though Wheat's parameters say day 280.
    EXPECT_EQ(m->cropPlantingDate[1], 0);
    EXPECT_FLOAT_EQ(m->cropP[1], 0.4f);
    EXPECT_FLOAT_EQ(m->cropLAIFactor[1], 1.0f);
    EXPECT_FLOAT_EQ(m->cropRootDepthFactor[1], 0.5f);
    // 1 / (0.4/40 + 0.2/25 + 0.2/50 + 0.2/50), recomputed over the file's 35.
    EXPECT_NEAR(m->cropPlantCN[1], 38.461538f, 1e-4);
    EXPECT_FLOAT_EQ(m->cropBaseNDemand[1], 150.0f);
    EXPECT_EQ(m->cropIsGrass[1], 0);
    // Carried crops are expected on pathway 3, new ones (ANewCropReadsItsParameters) on pathway 4.
    EXPECT_EQ(m->cropPathway[1], 3);
    // Last year's water uptake moves aside for the new season.
    EXPECT_FLOAT_EQ(m->prevWaterUptake1, 0.12f);
    EXPECT_FLOAT_EQ(m->cropYrWaterUptake[1], 0.0f);
    EXPECT_EQ(m->standingCropFlag, 1);
}

TEST_F(CropInput, TheFirstTwoCarriedCropsSetTheirWaterAside) {
    Carried a, b, c;
    a.waterUptake = 0.1f;
    b.waterUptake = 0.2f;
    c.waterUptake = 0.3f;
    // Only the first two carried crops move their uptake into prevWaterUptake1 and
    // prevWaterUptake2; the third keeps 0.3 in its own slot.
    drive.Write(kCropini1, CropiniFile({{a, Wheat()}, {b, Grass()}, {c, Wheat()}}));
    drive.Write(kCrop1, "0\n");
    Read();
    EXPECT_FLOAT_EQ(m->prevWaterUptake1, 0.1f);
    EXPECT_FLOAT_EQ(m->prevWaterUptake2, 0.2f);
    EXPECT_FLOAT_EQ(m->cropYrWaterUptake[2], 0.0f);
    EXPECT_FLOAT_EQ(m->cropYrWaterUptake[3], 0.3f);
    // Grass sits in slot 2 here, showing the grass flag follows the type, not the slot.
    EXPECT_EQ(m->cropIsGrass[2], 1);
}

TEST_F(CropInput, ANewCropReadsItsParameters) {
    // No carried crops, so the corn from the crop file lands in slot 1.
    drive.Write(kCropini1, "0\n");
    drive.Write(kCrop1, CropFile({Crop{}}));
    Read();
    ASSERT_EQ(m->cropCount, 1);
    EXPECT_EQ(m->cropType[1], 1);
    EXPECT_EQ(m->cropPlantingDate[1], 125);
    EXPECT_EQ(m->cropGrowingDays[1], 150);
    // A new crop with zero remaining days starts at day 0 and not growing.
    EXPECT_EQ(m->cropDayCount[1], 0);
    EXPECT_EQ(m->cropGrowing[1], 0);
    EXPECT_FLOAT_EQ(m->cropMaxGrainC[1], 4000.0f);
    EXPECT_FLOAT_EQ(m->cropResidueFraction[1], 0.9f);
    EXPECT_FLOAT_EQ(m->cropSeasonNDemand[1], 237.74f);
    EXPECT_FLOAT_EQ(m->cropCarryA[1], 12.5f);
    EXPECT_FLOAT_EQ(m->cropGrainPartition[1], 0.41f);
    EXPECT_FLOAT_EQ(m->cropRootPartition[1], 0.15f);
    EXPECT_FLOAT_EQ(m->cropMaturityTDD[1], 2400.0f);
    EXPECT_FLOAT_EQ(m->cropOptimumTemp[1], 30.0f);
    EXPECT_FLOAT_EQ(m->cropNFixIndex[1], 1.0f);
    EXPECT_EQ(m->cropPathway[1], 4);
    // 1 / (0.41/45 + 0.22/28 + 0.22/50 + 0.15/50)
    EXPECT_NEAR(m->cropPlantCN[1], 41.036998f, 1e-3);
    // 0.4 is expected for P even though no P is written for a new crop.
    EXPECT_FLOAT_EQ(m->cropP[1], 0.4f);
    // No carried crop, so no standing crop.
    EXPECT_EQ(m->standingCropFlag, 0);
}

TEST_F(CropInput, TheCropFileIgnoresTheLastThreeCarriedSettings) {
    Crop c;
    // Nonzero values written to check that the reader drops them while still taking the transplant
    // flag on the same line.
    c.carryB = 5.0f;
    c.carryC = 6.0f;
    c.carryD = 7.0f;
    c.transplant = 1;
    drive.Write(kCropini1, "0\n");
    drive.Write(kCrop1, CropFile({c}));
    Read();
    EXPECT_EQ(m->cropTransplant[1], 1);
    EXPECT_EQ(m->cropCarryB[1], 0.0f);
    EXPECT_EQ(m->cropCarryC[1], 0.0f);
    EXPECT_EQ(m->cropCarryD[1], 0.0f);
    EXPECT_EQ(m->cropType[1], 1);
}

TEST_F(CropInput, DayCountOfACropFileCropFollowsItsRemainingDays) {
    Crop fresh, standing;
    standing.remaining = 40;
    drive.Write(kCropini1, "0\n");
    drive.Write(kCrop1, CropFile({fresh, standing}));
    Read();
    EXPECT_EQ(m->cropDayCount[1], 0);
    // 150 growing days less 40 remaining gives day 110; the fresh crop with 0 remaining stays at
    // 0.
    EXPECT_EQ(m->cropDayCount[2], 110);
}

TEST_F(CropInput, CO2ScalesTheRatiosOfC3CropsAndEveryWaterRequirement) {
    struct Case {
        float co2Factor;
        int type;
        float ratioFactor;
        float water;
    };
    // 700 ppm: 1 + 0.4 ln 2 = 1.2772589; its tenth power 1.0247735.
    const Case cases[] = {
        {1.0f, 2, 1.0f, 300.0f},
        {1.2772589f, 2, 1.0247735f, 300.0f / 1.2772589f},
        {1.2772589f, 1, 1.0f, 300.0f / 1.2772589f},
        {1.2772589f, 13, 1.0f, 300.0f / 1.2772589f},
        {1.2772589f, 65, 1.0f, 300.0f / 1.2772589f},
    };
    for (const Case& c : cases) {
        // Fresh model per case so one case's CO2 factor cannot reach the next.
        SetUp();
        m->co2Factor = c.co2Factor;
        Crop crop = Wheat();
        crop.type = c.type;
        drive.Write(kCropini1, "0\n");
        drive.Write(kCrop1, CropFile({crop}));
        Read();
        SCOPED_TRACE(testing::Message() << "type " << c.type << " factor " << c.co2Factor);
        // Type 2 at factor 1.2772589: 40 x 1.0247735 = 40.991.
        EXPECT_NEAR(m->cropGrainCN[1], 40.0f * c.ratioFactor, 1e-4);
        EXPECT_NEAR(m->cropLeafCN[1], 25.0f * c.ratioFactor, 1e-4);
        EXPECT_NEAR(m->cropStemCN[1], 50.0f * c.ratioFactor, 1e-4);
        EXPECT_NEAR(m->cropRootCN[1], 50.0f * c.ratioFactor, 1e-4);
        // Base values keep the file's numbers, unscaled, beside the scaled ones.
        EXPECT_FLOAT_EQ(m->cropBaseGrainCN[1], 40.0f);
        EXPECT_NEAR(m->cropWaterRequirement[1], c.water, 1e-3);
        EXPECT_FLOAT_EQ(m->cropBaseWaterRequirement[1], 300.0f);
        // The plant C/N scales by the same factor because every organ ratio in its sum does.
        EXPECT_NEAR(m->cropPlantCN[1], 38.461538f * c.ratioFactor, 1e-3);
    }
}

TEST_F(CropInput, AFallowCropGetsTinySharesAndPlantCN) {
    Crop fallow;
    fallow.type = 0;
    fallow.name = "Fallow";
    // With no N demand the grain, stem and root shares and the plant C/N are expected to drop to
    // 0.00001, while the leaf share stays at 0.22.
    fallow.nDemand = 0.0f;
    fallow.planting = 100;
    drive.Write(kCropini1, "0\n");
    drive.Write(kCrop1, CropFile({fallow}));
    Read();
    EXPECT_FLOAT_EQ(m->cropPlantCN[1], 0.00001f);
    EXPECT_FLOAT_EQ(m->cropGrainFraction[1], 0.00001f);
    EXPECT_FLOAT_EQ(m->cropStemFraction[1], 0.00001f);
    EXPECT_FLOAT_EQ(m->cropRootFraction[1], 0.00001f);
    EXPECT_FLOAT_EQ(m->cropLeafFraction[1], 0.22f);
    // The partitions were taken before.
    EXPECT_FLOAT_EQ(m->cropGrainPartition[1], 0.41f);
    EXPECT_EQ(m->cropPlantingDate[1], 0);
    // A slot without a crop type is no crop.
    EXPECT_EQ(m->cropCount, 0);
}

// Grain share 0 with ratio 0 would give 0/0; the reader skips that term: 1 / (0.02 + 0.006 +
// 0.004) = 33.33.
TEST_F(CropInput, AnOrganWithoutShareAddsNothingToThePlantCN) {
    Crop hay = Wheat();
    hay.grainFraction = 0.0f;
    hay.grainCN = 0.0f;
    hay.leafFraction = 0.5f;
    hay.stemFraction = 0.3f;
    drive.Write(kCropini1, "0\n");
    drive.Write(kCrop1, CropFile({hay}));
    Read();
    // 1 / (0.5/25 + 0.3/50 + 0.2/50)
    EXPECT_NEAR(m->cropPlantCN[1], 33.333333f, 1e-3);
}

TEST_F(CropInput, MethaneTransportIsClampedAndSetForCarriedRice) {
    Crop negative;
    negative.vascularity = -1.0f;
    Crop rice = Wheat();
    rice.type = 20;
    rice.vascularity = 0.3f;
    // Slot 1 is the carried rice; the crop file adds the negative-vascularity corn in slot 2 and a
    // second rice in slot 3.
    drive.Write(kCropini1, CropiniFile({{Carried{}, rice}}));
    drive.Write(kCrop1, CropFile({negative, rice}));
    Read();
    // Carried rice is expected at 1.0 whatever its vascularity of 0.3; the crop-file rice keeps
    // 0.3 and the negative value becomes 0.
    EXPECT_FLOAT_EQ(m->cropCH4Transport[1], 1.0f);
    EXPECT_FLOAT_EQ(m->cropCH4Transport[2], 0.0f);
    EXPECT_FLOAT_EQ(m->cropCH4Transport[3], 0.3f);
    // Carried paddy rice in slot 1 starts the year wet.
    EXPECT_EQ(m->standingCropFlag, 1);
    EXPECT_EQ(m->wetEvent, 1);
}

TEST_F(CropInput, NewRiceInSlotOneDoesNotStartAWetEvent) {
    Crop rice = Wheat();
    // Type 64 from the crop file with carried = 0 leaves wetEvent at 0, unlike the carried rice
    // above.
    rice.type = 64;
    rice.carried = 0;
    drive.Write(kCropini1, "0\n");
    drive.Write(kCrop1, CropFile({rice}));
    Read();
    EXPECT_EQ(m->wetEvent, 0);
}

TEST_F(CropInput, PerennialCropsRestartTheirSeason) {
    struct Case {
        const char* name;
        bool carried;
        int databaseFormat;
        float expectedLeafC;
    };
    // A perennial is expected to restart the season the same way whether new or carried; only
    // carried format-0 crops keep last year's leaf C and N.
    const Case cases[] = {
        {"new", false, 0, 0.0f},
        {"carried", true, 0, 800.0f},
        {"carried, database format 1", true, 1, 0.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        Crop alfalfa = Wheat();
        alfalfa.type = 10;
        alfalfa.perennial = 1;
        alfalfa.transplant = 1;
        // Exactly one of the two files holds the crop, and the other gets a count of zero.
        drive.Write(kCropini1, c.carried ? CropiniFile({{Carried{}, alfalfa}}) : std::string("0\n"));
        drive.Write(kCrop1, c.carried ? std::string("0\n") : CropFile({alfalfa}));
        Read(0, c.databaseFormat);
        EXPECT_EQ(m->cropCarriedOver[1], 1);
        EXPECT_EQ(m->cropYearCounter[1], 1);
        EXPECT_EQ(m->cropPlantingDate[1], 1);
        EXPECT_EQ(m->cropGrowingDays[1], 365);
        EXPECT_EQ(m->cropDayCount[1], 1);
        EXPECT_EQ(m->cropGrowing[1], 1);
        // The restart sets day 1 of a 365-day season planted on day 1 and clears thermal time,
        // season N and this year's uptake.
        EXPECT_EQ(m->cropCarryA[1], 0.0f);
        EXPECT_EQ(m->cropTDD[1], 0.0f);
        EXPECT_EQ(m->cropSeasonN[1], 0.0f);
        EXPECT_EQ(m->cropCumNDemand[1], 0.0f);
        EXPECT_EQ(m->cropYrWaterUptake[1], 0.0f);
        // A carried perennial's uptake is cleared before it is set aside.
        EXPECT_EQ(m->prevWaterUptake1, 0.0f);
        // Only the carried perennial keeps its transplant flag of 1; the new one is expected at 0.
        EXPECT_EQ(m->cropTransplant[1], c.carried ? 1 : 0);
        EXPECT_FLOAT_EQ(m->cropLeafC[1], c.expectedLeafC);
        EXPECT_FLOAT_EQ(m->cropN[1], c.carried && c.databaseFormat == 0 ? 50.0f : 0.0f);
    }
}

TEST_F(CropInput, AMonteCarloSampleScalesGrainNDemandAndResidue) {
    // Run type 105 is a sampled run: deviation 18 scales grain C and N demand by 1 + 0.1, and
    // deviation 28 scales residue by 1 - 0.5.
    m->runType = 105;
    m->mcDeviation[18] = 0.1f;
    m->mcDeviation[28] = -0.5f;
    drive.Write(kCropini1, "0\n");
    drive.Write(kCrop1, CropFile({Crop{}}));
    Read();
    // 4000 x 1.1 = 4400 and 0.9 x 0.5 = 0.45, while the base N demand keeps 237.74.
    EXPECT_FLOAT_EQ(m->cropMaxGrainC[1], 4400.0f);
    EXPECT_FLOAT_EQ(m->cropSeasonNDemand[1], 237.74f * 1.1f);
    EXPECT_FLOAT_EQ(m->cropBaseNDemand[1], 237.74f);
    EXPECT_FLOAT_EQ(m->cropResidueFraction[1], 0.45f);
}

TEST_F(CropInput, ReadsTheFilesOfTheSimulatedYear) {
    // Year 3 switches both file names to the -3 suffix; one carried and one new crop give a count
    // of 2.
    m->year = 3;
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\cropini-3", CropiniFile({{Carried{}, Wheat()}}));
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\crop-3", CropFile({Crop{}}));
    Read();
    EXPECT_EQ(m->cropCount, 2);
}

TEST_F(CropInput, MissingFilesEndTheRun) {
    // The carried-crop file is opened first; once it exists, the missing crop file ends the run
    // with its own path.
    EXPECT_EQ(FatalMessage([&] { Read(); }), std::string("Cannot open ") + kCropini1 + ": No such file or directory");
    drive.Write(kCropini1, "0\n");
    EXPECT_EQ(FatalMessage([&] { Read(); }), std::string("Cannot open ") + kCrop1 + ": No such file or directory");
}

TEST_F(CropInput, RefusesInputThatDoesNotFitOrIsMalformed) {
    struct Case {
        const char* name;
        std::string cropini;
        std::string crops;
        std::string file;
        std::string detail;
    };
    Crop longName;
    longName.name = std::string(60, 'x');
    std::string shortFile = CropFile({Crop{}});
    shortFile.resize(shortFile.find("0.410000"));
    std::string badNumber = CropFile({Crop{}});
    badNumber.replace(badNumber.find("125 150"), 7, "125 abc");
    std::string endlessSeason = CropFile({Crop{}});
    // The smallest 32-bit int parses as a number and is refused by the range check rather than the
    // parser.
    endlessSeason.replace(endlessSeason.find("125 150"), 7, "125 -2147483648");
    std::string hugeCount = CropFile({Crop{}});
    // 5000 digits overflow any int and are reported as not a whole number, not as out of range.
    hugeCount.replace(hugeCount.find("125 150"), 7, "125 " + std::string(5000, '7'));
    std::string nanFraction = CropFile({Crop{}});
    // "nan" parses as a float and is refused as not finite.
    nanFraction.replace(nanFraction.find("0.410000"), 8, "nan");
    Carried s;
    const Case cases[] = {
        {"eight carried crops", "8\n", "0\n", kCropini1, "it carries 8 crops; at most 7 fit the crop slots"},
        {"negative count", "-1\n", "0\n", kCropini1, "the number of carried crops is -1"},
        {"carried plus new above seven", CropiniFile({{s, Wheat()}, {s, Wheat()}, {s, Wheat()}}),
         CropFile({Crop{}, Crop{}, Crop{}, Crop{}, Crop{}}), kCrop1,
         "it adds 5 crops to 3 carried over; at most 7 fit the crop slots"},
        {"crop name too long", "0\n", CropFile({longName}), kCrop1,
         "crop 1: the crop name is longer than 49 characters"},
        {"file ends early", "0\n", shortFile, kCrop1, "crop 1: the grain fraction is missing"},
        {"malformed number", "0\n", badNumber, kCrop1, "crop 1: the growing days is not a whole number"},
        {"growing days past any season", "0\n", endlessSeason, kCrop1,
         "crop 1: the growing days -2147483648 is outside -36500 to 36500 days"},
        {"5000-digit growing days", "0\n", hugeCount, kCrop1, "crop 1: the growing days is not a whole number"},
        {"a fraction that is not a number", "0\n", nanFraction, kCrop1,
         "crop 1: the grain fraction is not a finite number"},
        {"carried crop cut short", "1\n2 100 50 45\n", "0\n", kCropini1, "crop 1: the cumulative N demand is missing"},
    };
    // Each case gets a new model; both files are rewritten, so no earlier case's files are left.
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        drive.Write(kCropini1, c.cropini);
        drive.Write(kCrop1, c.crops);
        // Errors found while parsing name only the file; RefusesAbsurdValuesNamingTheirLine covers
        // the range errors that add the line.
        EXPECT_EQ(FatalMessage([&] { Read(); }), "Error in file " + c.file + ": " + c.detail);
    }
}

// Values beyond what the crop's formulas can mean are refused where they
// stand: file, line and value.
TEST_F(CropInput, RefusesAbsurdValuesNamingTheirLine) {
    struct Case {
        const char* name;
        Crop crop;
        Carried carried;
        bool inCropini;
        std::string where;  // file and line
        std::string detail;
    };
    // Builds a default Crop and applies one change, so each case differs from a valid crop in one
    // value.
    auto crop = [](auto change) {
        Crop c;
        change(c);
        return c;
    };
    auto carried = [](auto change) {
        Carried s;
        change(s);
        return s;
    };
    const std::string crop1 = std::string(kCrop1);
    const std::string cropini1 = std::string(kCropini1);
    const Case cases[] = {
        {"a crop type the library does not hold", crop([](Crop& c) { c.type = 400; }), {}, false,
         crop1 + ", line 2", "crop 1: the crop type 400 is outside 0 to 90, the types the crop library holds"},
        {"a negative crop type", crop([](Crop& c) { c.type = -1; }), {}, false, crop1 + ", line 2",
         "crop 1: the crop type -1 is outside 0 to 90, the types the crop library holds"},
        {"residue fraction -1e30", crop([](Crop& c) { c.residue = -1e30f; }), {}, false, crop1 + ", line 3",
         "crop 1: the residue fraction -1e+30 is outside 0 to 1"},
        {"seasonal N demand 4.29e9", crop([](Crop& c) { c.nDemand = 4.29e9f; }), {}, false, crop1 + ", line 3",
         "crop 1: the seasonal N demand 4.29e+09 is outside 0 to 5000 kg N/ha"},
        {"planting on day 400", crop([](Crop& c) { c.planting = 400; }), {}, false, crop1 + ", line 3",
         "crop 1: the planting day 400 is outside 0 to 365"},
        {"a C/N ratio of 9.2e18", crop([](Crop& c) { c.stemCN = 9.2e18f; }), {}, false, crop1 + ", line 8",
         "crop 1: the stem C/N 9.2e+18 is outside 0 to 1000"},
        {"a grain fraction above 1", crop([](Crop& c) { c.grainFraction = 1.5f; }), {}, false, crop1 + ", line 7",
         "crop 1: the grain fraction 1.5 is outside 0 to 1"},
        {"the maximum grain C", crop([](Crop& c) { c.maxGrainC = 1e9f; }), {}, false, crop1 + ", line 2",
         "crop 1: the maximum grain C 1e+09 is outside 0 to 100000 kg C/ha"},
        {"degree days", crop([](Crop& c) { c.tdd = -5.0f; }), {}, false, crop1 + ", line 9",
         "crop 1: the thermal degree days to maturity -5 is outside 0 to 36500 degree days"},
        {"vascularity above 1", crop([](Crop& c) { c.vascularity = 7.0f; }), {}, false, crop1 + ", line 9",
         "crop 1: the vascularity 7 is outside 0 to 1"},
        {"a carried crop's leaf C", Wheat(), carried([](Carried& s) { s.leafC = -3e20f; }), true,
         cropini1 + ", line 3", "crop 1: the leaf C -3e+20 is outside 0 to 100000 kg C/ha"},
        {"a carried crop's leaf area", Wheat(), carried([](Carried& s) { s.lai = 1e6f; }), true,
         cropini1 + ", line 2", "crop 1: the leaf area index 1e+06 is outside 0 to 50"},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(c.name);
        // Carried cases put the crop in cropini-1, the others in crop-1, with a count of zero for
        // the other file.
        drive.Write(kCropini1, c.inCropini ? CropiniFile({{c.carried, c.crop}}) : std::string("0\n"));
        drive.Write(kCrop1, c.inCropini ? std::string("0\n") : CropFile({c.crop}));
        EXPECT_EQ(FatalMessage([&] { Read(); }), "Error in file " + c.where + ": " + c.detail);
    }

    // The edges themselves are taken: a share of 0 or 1, type 90, day 0.
    SetUp();
    drive.Write(kCropini1, "0\n");
    // The boundary values themselves must read without an error: type 90, residue 1, planting day
    // 0.
    drive.Write(kCrop1, CropFile({crop([](Crop& c) {
        c.type = 90;
        c.residue = 1.0f;
        c.planting = 0;
        // Negative vascularity passes the range check here and gives zero methane transport, while
        // 7 is refused.
        c.vascularity = -2.0f;  // counts as none
    })}));
    Read();
    EXPECT_EQ(m->cropType[1], 90);
    EXPECT_FLOAT_EQ(m->cropCH4Transport[1], 0.0f);
}

TEST_F(CropInput, SevenCropsFitTheSlots) {
    Carried s;
    // Three carried plus four new crops fill exactly seven slots, the largest total the reader
    // accepts.
    drive.Write(kCropini1, CropiniFile({{s, Wheat()}, {s, Wheat()}, {s, Wheat()}}));
    drive.Write(kCrop1, CropFile({Crop{}, Crop{}, Crop{}, Crop{}}));
    Read();
    EXPECT_EQ(m->cropCount, 7);
    EXPECT_EQ(m->cropType[7], 1);
}

// The standing crop of a first year, on crop slot 1.
class StandingCrop : public CropInput {
protected:
    // Region run with one crop, then SetStandingCropFirstYear on slot 1 with the same database
    // format and folder.
    void ReadStanding(const Crop& crop, int databaseFormat = 0) {
        drive.Write(kCropini1, "0\n");
        drive.Write(kCrop1, CropFile({crop}));
        Read(1, databaseFormat);
        m->SetStandingCropFirstYear(1, databaseFormat, kFolder);
    }
};

TEST_F(StandingCrop, StartsSlotOneAsAYoungCrop) {
    Crop c = Wheat();
    c.carryC = 0.6f;
    // Wheat has 240 growing days with 120 remaining; after the call the slot is expected at day 61
    // of a 200-day season, 139 days left.
    ReadStanding(c);
    EXPECT_EQ(m->cropDayCount[1], 61);
    EXPECT_FLOAT_EQ(m->cropN[1], 7.26f);
    EXPECT_FLOAT_EQ(m->cropSeasonN[1], 7.26f);
    EXPECT_FLOAT_EQ(m->cropCumNDemand[1], 7.26f);
    EXPECT_FLOAT_EQ(m->cropLAI[1], 0.2f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 169.05f);
    EXPECT_FLOAT_EQ(m->cropStemC[1], 197.24f);
    EXPECT_FLOAT_EQ(m->cropGrainC[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropRootC[1], 75.02f);
    EXPECT_FLOAT_EQ(m->cropTDD[1], 200.01f);
    // Fixed starting values for a young crop replace the read state.
    EXPECT_FLOAT_EQ(m->cropYrWaterUptake[1], 0.007f);
    EXPECT_EQ(m->cropRemainingDays[1], 139);
    EXPECT_EQ(m->cropYearCounter[1], 1);
    EXPECT_EQ(m->cropGrowingDays[1], 200);
    EXPECT_FLOAT_EQ(m->cropResidueFraction[1], 0.8f);
    EXPECT_FLOAT_EQ(m->cropCarryA[1], 12.5f);
    EXPECT_FLOAT_EQ(m->cropCarryB[1], 0.025f);
    // The crop file does not set it, so it starts from 0.
    EXPECT_FLOAT_EQ(m->cropCarryC[1], -0.4f);
    EXPECT_FLOAT_EQ(m->cropCarryD[1], 60.0f);
    EXPECT_EQ(m->cropGrowing[1], 1);
    EXPECT_EQ(m->cropPlantingDate[1], 0);
    EXPECT_FLOAT_EQ(m->cropBaseNDemand[1], 150.0f);
    EXPECT_EQ(m->cropIsGrass[1], 0);
}

TEST_F(StandingCrop, ActsOnlyInYearOneWithAStandingCrop) {
    struct Case {
        int year;
        int carried;
    };
    // Year 2 with a carried crop, and year 1 without one, must both leave the read state alone.
    for (const Case& c : {Case{2, 1}, Case{1, 0}}) {
        SetUp();
        m->year = c.year;
        Crop crop = Wheat();
        crop.carried = c.carried;
        // Year-specific file names because the reader follows m->year.
        drive.Write("\\ManureVESK\\RESULT\\INPUTS\\cropini-" + std::to_string(c.year), "0\n");
        drive.Write("\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\crop-" + std::to_string(c.year), CropFile({crop}));
        Read(1);
        m->SetStandingCropFirstYear(1, 0, kFolder);
        EXPECT_EQ(m->cropDayCount[1], 120);  // 240 growing days less 120 remaining
        EXPECT_FLOAT_EQ(m->cropLeafC[1], 0.0f);
    }
}

TEST_F(StandingCrop, WithoutNDemandAllFourSharesAreTiny) {
    Crop c = Wheat();
    // Without N demand all four shares go tiny here, leaf included, unlike the read-time rule that
    // keeps the leaf share.
    c.nDemand = 0.0f;
    ReadStanding(c);
    EXPECT_FLOAT_EQ(m->cropPlantCN[1], 0.00001f);
    EXPECT_FLOAT_EQ(m->cropLeafFraction[1], 0.00001f);
    EXPECT_FLOAT_EQ(m->cropGrainFraction[1], 0.00001f);
}

TEST_F(StandingCrop, RiceGetsMethaneTransport) {
    Crop rice = Wheat();
    // Type 65 gets transport 1.0 although the file says 0.2.
    rice.type = 65;
    rice.vascularity = 0.2f;
    ReadStanding(rice);
    EXPECT_FLOAT_EQ(m->cropCH4Transport[1], 1.0f);
}

TEST_F(StandingCrop, GrasslandStartsByHemisphere) {
    struct Case {
        float latitude;
        int databaseFormat;
        float n;
        float lai;
        float leafC;
    };
    // Southern latitude starts grass with N 90 and LAI 0.5, northern with N 20 and LAI 0.2;
    // database format 1 leaves N, LAI and leaf C at zero.
    const Case cases[] = {
        {-35.0f, 0, 90.0f, 0.5f, 169.05f},
        {47.6f, 0, 20.0f, 0.2f, 169.05f},
        {-35.0f, 1, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SetUp();
        SCOPED_TRACE(testing::Message() << c.latitude << " format " << c.databaseFormat);
        m->latitude = c.latitude;
        // Grass is type 11, so the grass branch runs and the day count is 1 instead of the
        // young-crop 61.
        ReadStanding(Grass(), c.databaseFormat);
        EXPECT_EQ(m->cropIsGrass[1], 1);
        EXPECT_EQ(m->cropDayCount[1], 1);
        EXPECT_FLOAT_EQ(m->cropN[1], c.n);
        EXPECT_FLOAT_EQ(m->cropLAI[1], c.lai);
        EXPECT_FLOAT_EQ(m->cropLeafC[1], c.leafC);
        EXPECT_FLOAT_EQ(m->cropTDD[1], 0.0f);
        EXPECT_FLOAT_EQ(m->cropSeasonN[1], 0.0f);
    }
}

TEST_F(StandingCrop, APerennialRestartsItsSeason) {
    Crop c = Wheat();
    c.perennial = 1;
    ReadStanding(c);
    // A perennial standing crop restarts a 365-day season from day 1 but keeps the young crop's
    // leaf C of 169.05.
    EXPECT_EQ(m->cropDayCount[1], 1);
    EXPECT_EQ(m->cropGrowingDays[1], 365);
    EXPECT_EQ(m->cropPlantingDate[1], 1);
    EXPECT_FLOAT_EQ(m->cropTDD[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropCarryA[1], 0.0f);
    EXPECT_FLOAT_EQ(m->cropLeafC[1], 169.05f);
}

// Season values at planting.
class InitializeCropTest : public CropInput {
protected:
    // Site run with no carried crops, so the listed crops take slots 1 upward in order.
    void ReadCrops(std::initializer_list<Crop> crops) {
        drive.Write(kCropini1, "0\n");
        drive.Write(kCrop1, CropFile(crops));
        Read();
    }
};

TEST_F(InitializeCropTest, SizesTheSeasonFromTheNDemand) {
    ReadCrops({Crop{}});
    // Planting day of the default corn, so day 1 uptake deduction does not apply.
    m->julianDay = 125;
    m->cropDroughtKill[1] = 1;
    m->cropUnmetN[1] = 3.0f;
    m->cropPrevTDD[1] = 10.0f;
    // The third argument is the slot, as the loop in OnDayOneEachCarriedCropDeductsLastYearsUptake
    // shows.
    m->InitializeCrop(0, 1, 1);
    EXPECT_EQ(m->cropDroughtKill[1], 0);
    // 0.5 is the unsampled value; AMonteCarloSampleScalesTheCropParameters scales it to 0.75.
    EXPECT_FLOAT_EQ(m->cropInitFactor, 0.5f);
    EXPECT_FLOAT_EQ(m->cropTDemand[1], 2400.0f);
    // 250 x 237.74 x 41.037 / 0.4 / 1000 / 10000
    EXPECT_NEAR(m->cropSeasonWater[1], 0.609759f, 1e-5);
    EXPECT_FLOAT_EQ(m->cropNFixCapacity[1], 0.0f);
    EXPECT_EQ(m->cropPathway[1], 4);
    EXPECT_EQ(m->cropUnmetN[1], 0.0f);
    EXPECT_EQ(m->cropPrevTDD[1], 0.0f);
    // 4000 / 0.41 and its shares.
    EXPECT_NEAR(m->cropMaxPlantC[1], 9756.098f, 0.01f);
    EXPECT_NEAR(m->cropOptimumGrainC[1], 4000.0f, 0.01f);
    EXPECT_NEAR(m->cropOptimumLeafC[1], 2146.341f, 0.01f);
    EXPECT_NEAR(m->cropOptimumStemC[1], 2146.341f, 0.01f);
    EXPECT_NEAR(m->cropOptimumRootC[1], 1463.415f, 0.01f);
}

TEST_F(InitializeCropTest, FixationCapacityFollowsTheIndex) {
    struct Case {
        float index;
        float capacity;
    };
    // Index 2 gives 75 and index 4 gives 112.5; an index of 1 or 0 gives no fixation capacity.
    for (const Case& c : {Case{2.0f, 75.0f}, Case{4.0f, 112.5f}, Case{1.0f, 0.0f}, Case{0.0f, 0.0f}}) {
        SetUp();
        Crop soybean = Wheat();
        soybean.type = 3;
        soybean.nFix = c.index;
        ReadCrops({soybean});
        m->InitializeCrop(0, 1, 1);
        EXPECT_FLOAT_EQ(m->cropNFixCapacity[1], c.capacity) << "index " << c.index;
    }
}

TEST_F(InitializeCropTest, AMissingGrainRatioTakesTheLeafRatio) {
    Crop c = Wheat();
    c.grainCN = 0.0f;
    ReadCrops({c});
    m->InitializeCrop(0, 1, 1);
    // A grain C/N of zero is replaced by the leaf C/N of 25.
    EXPECT_FLOAT_EQ(m->cropGrainCN[1], 25.0f);
}

TEST_F(InitializeCropTest, GrasslandDerivesItsGrainFromTheNDemand) {
    ReadCrops({Grass()});
    m->InitializeCrop(0, 1, 1);
    // 150 x 38.4615 x 0.4, and the plant is that over 0.4.
    EXPECT_NEAR(m->cropMaxGrainC[1], 2307.692f, 0.01f);
    EXPECT_NEAR(m->cropMaxPlantC[1], 5769.231f, 0.02f);
}

TEST_F(InitializeCropTest, OnDayOneEachCarriedCropDeductsLastYearsUptake) {
    ReadCrops({Wheat(), Wheat(), Wheat()});
    // Day 1 is the only day that deducts last year's uptake.
    m->julianDay = 1;
    m->prevWaterUptake1 = 0.1f;
    m->prevWaterUptake2 = 0.05f;
    // 300 x 150 x 38.4615 / 0.4 / 1e7
    const float full = 0.432692f;
    // Slots 1 and 2 take prevWaterUptake1 and prevWaterUptake2 in turn; slot 3 has nothing set
    // aside.
    for (int i = 1; i <= 3; ++i) m->InitializeCrop(0, 1, i);
    EXPECT_NEAR(m->cropSeasonWater[1], full - 0.1f, 1e-5);
    EXPECT_NEAR(m->cropSeasonWater[2], full - 0.05f, 1e-5);
    EXPECT_NEAR(m->cropSeasonWater[3], full, 1e-5);
    // Both set-aside values are cleared once deducted, so a second call on day 1 would not deduct
    // again.
    EXPECT_EQ(m->prevWaterUptake1, 0.0f);
    EXPECT_EQ(m->prevWaterUptake2, 0.0f);
}

TEST_F(InitializeCropTest, AfterDayOneNoUptakeIsDeducted) {
    ReadCrops({Wheat()});
    m->julianDay = 2;
    m->prevWaterUptake1 = 0.1f;
    m->InitializeCrop(0, 1, 1);
    EXPECT_NEAR(m->cropSeasonWater[1], 0.432692f, 1e-5);
    // Not cleared after day 1, since nothing was deducted.
    EXPECT_FLOAT_EQ(m->prevWaterUptake1, 0.1f);
}

TEST_F(InitializeCropTest, AMonteCarloSampleScalesTheCropParameters) {
    ReadCrops({Wheat()});
    // Run type 101 samples: deviation 22 scales the C/N ratios, 23 the fixation index, 24 the
    // water requirement, 26 the init factor, 27 the degree days to maturity, each by 1 +
    // deviation.
    m->runType = 101;
    m->mcDeviation[22] = 0.1f;
    m->mcDeviation[23] = 1.0f;
    m->mcDeviation[24] = -0.2f;
    m->mcDeviation[26] = 0.5f;
    m->mcDeviation[27] = 0.05f;
    m->InitializeCrop(0, 1, 1);
    EXPECT_NEAR(m->cropPlantCN[1], 38.461538f * 1.1f, 1e-3);
    EXPECT_NEAR(m->cropGrainCN[1], 44.0f, 1e-4);
    EXPECT_NEAR(m->cropLeafCN[1], 27.5f, 1e-4);
    EXPECT_NEAR(m->cropStemCN[1], 55.0f, 1e-4);
    EXPECT_NEAR(m->cropRootCN[1], 55.0f, 1e-4);
    // 1 x (1 + 1.0) = 2, and the capacity follows the new index as in
    // FixationCapacityFollowsTheIndex.
    EXPECT_FLOAT_EQ(m->cropNFixIndex[1], 2.0f);
    EXPECT_FLOAT_EQ(m->cropNFixCapacity[1], 75.0f);
    // 300 x 0.8 = 240; the season water below uses this scaled value and the scaled plant C/N of
    // 42.31.
    EXPECT_FLOAT_EQ(m->cropWaterRequirement[1], 240.0f);
    EXPECT_FLOAT_EQ(m->cropInitFactor, 0.75f);
    EXPECT_FLOAT_EQ(m->cropMaturityTDD[1], 2100.0f);
    EXPECT_FLOAT_EQ(m->cropTDemand[1], 2100.0f);
    // 240 x 150 x 42.3077 / 0.4 / 1e7
    EXPECT_NEAR(m->cropSeasonWater[1], 0.380769f, 1e-5);
}

TEST_F(InitializeCropTest, AGrainFractionOfZeroGivesNoInfinitePlant) {
    Crop c = Wheat();
    // With both grain values zero, maximum plant C would be 0 / 0; the expected result is zero for
    // the plant and its organs.
    c.grainFraction = 0.0f;
    c.maxGrainC = 0.0f;
    ReadCrops({c});
    m->InitializeCrop(0, 1, 1);
    EXPECT_EQ(m->cropMaxPlantC[1], 0.0f);
    EXPECT_EQ(m->cropOptimumLeafC[1], 0.0f);
}

// Adds no state; it only groups the observed-LAI tests on the CropInput fixture.
class ObservedLai : public CropInput {};

// Control file whose first token is a flag; with flag 1 a path to the LAI data follows.
constexpr const char* kObservedLai = "\\ManureVESK\\RESULT\\Inter\\Observed_LAI.txt";

// A header line, then one "day LAI" row per day with LAI = day x 0.01.
std::string LaiFile(int days) {
    std::string text = "Day LAI\n";
    for (int d = 1; d <= days; ++d) text += Format("%d %f\n", d, d * 0.01);
    return text;
}

TEST_F(ObservedLai, FlagZeroReadsNoFurther) {
    // With flag 0 the reader stops after the flag.
    drive.Write(kObservedLai, "0 ");
    m->ReadObservedLai();
    EXPECT_EQ(m->observedLaiFlag, 0);
}

TEST_F(ObservedLai, FlagOneReadsTheNamedFile) {
    drive.Write(kObservedLai, "1  C:\\data\\lai.txt");
    // 365 rows read without any message.
    drive.Write("C:\\data\\lai.txt", LaiFile(365));
    m->ReadObservedLai();
    EXPECT_EQ(m->observedLaiFlag, 1);
    EXPECT_TRUE(drive.messages().Messages().empty());
}

TEST_F(ObservedLai, MissingFilesAndShortFilesEndTheRun) {
    // A missing control file is reported as "<path> not found" under the caption "Error Message".
    EXPECT_EQ(FatalMessage([&] { m->ReadObservedLai(); }), std::string(kObservedLai) + " not found");
    EXPECT_EQ(drive.messages().Messages().back().caption, "Error Message");

    drive.Write(kObservedLai, "1  C:\\data\\lai.txt");
    EXPECT_EQ(FatalMessage([&] { m->ReadObservedLai(); }), "C:\\data\\lai.txt not found");
    EXPECT_EQ(drive.messages().Messages().back().caption, "Error Message");

    // Only 200 rows, so the read fails on day 201; the reader needs a row for each of 365 days.
    drive.Write("C:\\data\\lai.txt", LaiFile(200));
    EXPECT_EQ(FatalMessage([&] { m->ReadObservedLai(); }),
              "Error in file C:\\data\\lai.txt: day 201: the day number is missing");
}

// The example site's crop files read as the desktop writes them.
TEST_F(CropInput, ReadsTheExampleSitesCropFiles) {
    namespace fs = std::filesystem;
    // VESK_SOURCE_DIR must be defined at build time; the example's INPUTS folder is copied onto
    // the test drive.
    const fs::path source = fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" /
                            "drive" / "ManureVESK" / "RESULT" / "INPUTS";
    ASSERT_TRUE(fs::exists(source / "cropini-1"));
    const fs::path target = drive.root() / "ManureVESK" / "RESULT" / "INPUTS";
    fs::create_directories(target);
    // overwrite_existing replaces files left on the drive from earlier writes.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing);

    // Indexed by year; entry 0 is unused.
    const int planting[] = {0, 128, 122, 125, 119};
    const int growing[] = {0, 148, 153, 150, 152};
    for (int year = 1; year <= 4; ++year) {
        SetUp();
        SCOPED_TRACE(year);
        m->year = year;
        // Corn is type 1, whose C/N ratios the CO2 factor leaves alone (grain C/N stays 45) while
        // its water requirement is divided: 250 / 1.05.
        m->co2Factor = 1.05f;
        // Later years' carry-over files come from the year end; maize leaves none.
        if (year > 1) drive.Write("\\ManureVESK\\RESULT\\INPUTS\\cropini-" + std::to_string(year), "0\n");
        Read();
        ASSERT_EQ(m->cropCount, 1);
        EXPECT_EQ(m->cropType[1], 1);
        EXPECT_STREQ(m->cropName[1], "Corn");
        EXPECT_EQ(m->cropPlantingDate[1], planting[year]);
        EXPECT_EQ(m->cropGrowingDays[1], growing[year]);
        EXPECT_EQ(m->cropDayCount[1], 0);
        EXPECT_EQ(m->cropPathway[1], 4);
        EXPECT_FLOAT_EQ(m->cropGrainCN[1], 45.0f);
        EXPECT_FLOAT_EQ(m->cropMaxGrainC[1], 4000.0f);
        EXPECT_NEAR(m->cropWaterRequirement[1], 250.0f / 1.05f, 1e-3);
        EXPECT_NEAR(m->cropPlantCN[1], 41.037f, 1e-2);
        m->InitializeCrop(0, 1, 1);
        // 4000 / 0.41 = 9756.1, as in SizesTheSeasonFromTheNDemand.
        EXPECT_NEAR(m->cropMaxPlantC[1], 9756.1f, 0.1f);
    }
}

}  // namespace

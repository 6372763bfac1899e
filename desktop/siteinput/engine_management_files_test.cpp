// The per-year management files and the crop files of a site run.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "site_writer_test_support.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/crop_engine_files.h"
#include "vesk/siteinput/event_engine_files.h"

namespace {

using namespace vesk::siteinput;
using namespace vesk::siteinput::testing;
using vesk::testing::Lines;
using vesk::testing::TestDrive;
using Messages = std::vector<std::string>;

// Crop field 1's management folder, which holds the test site's working event and crop files
// (Management_1 in the messages).
const std::string kFolder = ManagementFolder(1);

bool Exists(const std::string& path) { return vesk::platform::FileExists(path); }

// ---- Event files

TEST(EngineEventFiles, DatesBecomeDaysAndColumnsTakeTheEnginesOrder) {
    // March 1 is day 60 of a 365-day year (31 + 28 + 1); the first line is the event count.
    EXPECT_EQ(EngineEventText(TillageFile{{{3, 1, 3}}}), "1\n60 3\n");

    FertilizationFile fertilization;
    FertilizerEvent event;
    event.month = 5;
    event.day = 8;
    event.amounts = {1, 2, 150, 3, 4, 5, 6};
    event.depth = 10;
    event.releaseDays = 7;
    event.ureaseDuration = 9;
    fertilization.events = {event};
    fertilization.option = 2;
    // May 8 is day 128 (31 + 28 + 31 + 30 + 8), and the depth 10 comes out as 0.100000, a
    // hundredth of it. The last line holds the option 2, the release days 7, three zeros and the
    // urease duration 9.
    EXPECT_EQ(EngineEventText(fertilization),
              "1\n128 0.100000\n"
              "1.000000 2.000000 150.000000 3.000000 4.000000 5.000000 6.000000\n"
              "2 7.000000 0.000000 0.000000 0.000000 9.000000\n");
    FertilizationFile fertigation;
    fertigation.mode = kFertigation;
    fertigation.fertigationFile = "C:\\data\\fertigation.txt";
    // Fertigation writes -1 and the file name instead of events, and automatic fertilization
    // writes only -2.
    EXPECT_EQ(EngineEventText(fertigation), "-1\nC:\\data\\fertigation.txt\n");
    FertilizationFile automatic;
    automatic.mode = kAutoFertilization;
    EXPECT_EQ(EngineEventText(automatic), "-2\n");

    // April 1 is day 91; 2000 and 15 become floats while the last two fields stay whole numbers.
    EXPECT_EQ(EngineEventText(ManureFile{{{4, 1, 2000, 15, 2, 1}}}), "1\n91 2000.000000 15.000000 2 1\n");
    // The film lies from day 91 to day 273, September 30; the first line holds the count and then
    // the 2.
    EXPECT_EQ(EngineEventText(PlasticFile{2, {{4, 1, 9, 30, 0.8f}}}), "1 2\n91 273\n0.800000\n");

    FloodFile flood;
    flood.floodWaterN = 1.5f;
    flood.waterControl = 1;
    flood.leakRate = 2;
    flood.events = {{6, 1, 8, 31, 0.5f, 1}};
    flood.gatherIndex = 1.2f;
    flood.parameters = {1, 2, 3, 4, 5, 6};
    // June 1 and August 31 are days 152 and 243. The third line gives the water control, leak
    // rate, gather index and flood-water N, and a None line and the six parameters follow it.
    EXPECT_EQ(EngineEventText(flood), "1\n152 243\n0.500000 1\n1 2.000000 1.200000 1.500000\nNone\n"
                                      "1.000000 2.000000 3.000000 4.000000 5.000000 6.000000\n");

    // The working file's irrigation control has no place in the engine's file.
    EXPECT_EQ(EngineEventText(IrrigationFile{7, 0.5f, 2, {{7, 1, 3.5f, 1}}}), "1 0.500000 2\n182 3.500000 1\n");

    // Hours come before the heads in the working file, after them here.
    GrazingEvent grazing;
    grazing.startMonth = 5;
    grazing.startDay = 1;
    grazing.endMonth = 5;
    grazing.endDay = 31;
    grazing.hours = 8;
    grazing.heads = {1, 2, 3, 4, 5};
    grazing.feed = 10;
    grazing.feedCN = 20;
    grazing.excreta = 1;
    // Days 121 and 151 are May 1 and May 31, and feed, feed C/N and excreta close the line.
    EXPECT_EQ(EngineEventText(GrazingFile{{grazing}}),
              "1\n121 151 1.000000 2.000000 3.000000 4.000000 5.000000 8.000000 10.000000 20.000000 1\n");
    // June 15 is day 166, and the 2 goes on a line of its own.
    EXPECT_EQ(EngineEventText(CuttingFile{{{6, 15, 0.6f, 2}}}), "1\n166 0.600000\n2\n");
}

// Each test starts from the test site laid out by TestSiteOnDrive, whose drive collects the
// messages shown.
class EngineFiles : public TestSiteOnDrive {};

// Only the events are set; every other field of the fertilization file keeps its default.
void WriteFertilization(const std::string& path, std::vector<FertilizerEvent> events) {
    FertilizationFile file;
    file.events = std::move(events);
    WriteFile(path, file);
}

TEST_F(EngineFiles, EventFilesTheEngineCannotReadAreRefusedNamingFieldSystemYearAndKind) {
    struct Case {
        EventKind kind;
        std::function<void(const std::string&)> write;
        const char* problem;
    };
    // Each case writes one working file for system 1, year 1 that the engine cannot take: a count
    // one past the yearly maximum, an impossible date or control, or an amount or day outside the
    // model's range.
    const Case cases[] = {
        {EventKind::kTillage, [](const std::string& p) { WriteFile(p, TillageFile{std::vector<TillageEvent>(50, {4, 1, 2})}); },
         "50 tillage events; the model holds at most 49 a year"},
        {EventKind::kFertilization,
         [](const std::string& p) { FertilizationFile f; f.events.resize(30, FertilizerEvent{4, 1}); WriteFile(p, f); },
         "30 fertilization events; the model holds at most 29 a year"},
        {EventKind::kManure, [](const std::string& p) { WriteFile(p, ManureFile{{{2, 0, 1000, 15, 1, 1}}}); },
         "manure application 1: the date: the day 0 is outside 1 to 31"},
        {EventKind::kGrazing,
         [](const std::string& p) { WriteFile(p, GrazingFile{std::vector<GrazingEvent>(8, {5, 1, 5, 2})}); },
         "8 grazing events; the model holds at most 7 a year"},
        {EventKind::kFlooding, [](const std::string& p) { FloodFile f; f.waterControl = 4; WriteFile(p, f); },
         "the water control 4 is outside 0 to 3"},
        {EventKind::kPlastic, [](const std::string& p) { WriteFile(p, PlasticFile{0, {{4, 1, 13, 1, 1}}}); },
         "plastic film 1: the end: the month 13 is outside 1 to 12"},
        // Amounts, depths, shares and days the model cannot stand for.
        {EventKind::kFertilization,
         [](const std::string& p) { FertilizerEvent e{4, 1}; e.amounts[2] = -5; WriteFertilization(p, {e}); },
         "fertilization 1: the urea (kg N/ha) -5 is outside 0 to 5000"},
        {EventKind::kFertilization,
         [](const std::string& p) { FertilizerEvent e{4, 1}; e.depth = 1500; WriteFertilization(p, {e}); },
         "fertilization 1: the fertilizing depth (cm) 1500 is outside 0 to 100"},
        {EventKind::kFertilization,
         [](const std::string& p) {
             FertilizerEvent e{4, 1};
             e.ureaseEfficiency = 1.5f;
             // Both events are bad, and only the first is named.
             WriteFertilization(p, {e, e});
         },
         "fertilization 1: the urease inhibitor efficiency 1.5 is outside 0 to 1"},
        {EventKind::kFertilization,
         [](const std::string& p) {
             FertilizerEvent e{4, 1};
             FertilizerEvent late = e;
             late.releaseDays = -40000;
             // Only the second event is bad, so the message names fertilization 2.
             WriteFertilization(p, {e, late});
         },
         "fertilization 2: the slow-release time (days) -40000 is outside 0 to 3650"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EventKindName(c.kind));
        // Cleared so each case expects exactly its own refusal.
        drive.messages().Clear();
        const std::string path = EventFilePath(kFolder, c.kind, 1, 1);
        c.write(path);
        EXPECT_EQ(WriteEngineYearFiles(), -1);
        // The place reads as PlaceOf builds it, followed by the kind, the problem and the working
        // file's path.
        EXPECT_EQ(Shown(drive), Messages{std::string("Input Error: Crop field 1, cropping system 1, year 1, ") +
                                         EventKindName(c.kind) + ": " + c.problem + " (" + path + ")"});
        // Whichever kind was bad, no converted tillage file is left on the drive.
        EXPECT_FALSE(Exists(ConvertedEventPath(kFolder, EventKind::kTillage, 1, 1)));
        vesk::platform::RemoveFile(path);
        // Removing the bad file and writing the defaults again gives the next case a valid year.
        ASSERT_TRUE(WriteDefaultYearFiles(kFolder, 1, 1));
    }
}

TEST_F(EngineFiles, AFertigationFileNameTheEngineCannotHoldIsRefused) {
    FertilizationFile f;
    f.mode = kFertigation;
    // 199 characters is accepted; the 200-character name below is written raw to the drive.
    f.fertigationFile = std::string(199, 'f');
    WriteFile(EventFilePath(kFolder, EventKind::kFertilization, 1, 1), f);
    EXPECT_EQ(WriteEngineYearFiles(), 0);
    // 200 characters: the working file's own reader already refuses it.
    drive.Write(EventFilePath(kFolder, EventKind::kFertilization, 1, 1), "-1\n" + std::string(200, 'f') + "\n");
    EXPECT_EQ(WriteEngineYearFiles(), -1);
    // Only the reader's refusal is shown, with no second message from the engine step.
    EXPECT_EQ(Shown(drive).size(), 1u);
}

TEST_F(EngineFiles, AMissingWorkingFileEndsTheProcess) {
    const std::string path = EventFilePath(kFolder, EventKind::kCutting, 1, 1);
    vesk::platform::RemoveFile(path);
    // A missing working file ends the process with the kCanNotOpenFile wording.
    EXPECT_THROW(WriteEngineYearFiles(), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().back().text, "Can not open file " + path);
}

// ---- Crop files

TEST(EngineCropFiles, TheSeasonFollowsTheDatesAndTheHarvestYear) {
    struct Case {
        int plantMonth, plantDay, harvestMonth, harvestDay, harvestYear;
        CropSeason expected;
    };
    // April 10 is day 100 and September 7 day 250, so 150 days. October 7 is day 280 and July 19
    // day 200, so a harvest in year 2 comes 365 - 280 + 200 = 285 days on, and year 3 adds 365 to
    // give 650.
    const Case cases[] = {
        {4, 10, 9, 7, 1, {100, 150, 0, 0, 0}},     // day 100 to day 250
        {10, 7, 7, 19, 2, {280, 285, 1, 285, 0}},  // day 280 to day 200 of the next year
        {10, 7, 7, 19, 3, {280, 650, 2, 200, 0}},  // the year after: the day code is the harvest day
        {5, 1, 10, 1, 100, {121, 36288, 99, 274, 0}},  // 365 - 121 + 274 + 98 x 365: the longest the model counts
    };
    for (const Case& c : cases) {
        CropRecord crop = TestMaize();
        crop.cropType = 0;  // no N demand
        crop.plantMonth = c.plantMonth;
        crop.plantDay = c.plantDay;
        crop.harvestMonth = c.harvestMonth;
        crop.harvestDay = c.harvestDay;
        crop.harvestYear = c.harvestYear;
        CropSeason s;
        EXPECT_EQ(CropSeasonOf(crop, s), "");
        EXPECT_EQ(s.plantingDay, c.expected.plantingDay);
        EXPECT_EQ(s.daysToHarvest, c.expected.daysToHarvest);
        EXPECT_EQ(s.yearsAfterPlanting, c.expected.yearsAfterPlanting);
        EXPECT_EQ(s.dayCode, c.expected.dayCode);
        EXPECT_EQ(s.nDemand, 0.0f);
    }
    // Biomass 3000 / 0.4; plant C/N 1 / (0.4/50 + 0.6/80).
    CropSeason s;
    EXPECT_EQ(CropSeasonOf(TestMaize(), s), "");
    // Grain at C/N 50 and the other 0.6 at C/N 80 give 7500 × (0.008 + 0.0075) = 116.25.
    EXPECT_NEAR(s.nDemand, 7500.0 * (0.4 / 50 + 0.6 / 80), 1e-3);
}

TEST(EngineCropFiles, CropsTheEngineCouldNotGrowAreRefused) {
    struct Case {
        void (*change)(CropRecord&);
        const char* problem;
    };
    // The INT_MAX case counts 518 + (INT_MAX - 2) × 365 = 783831530943 days and shows it in full,
    // so the count is not held in an int.
    const Case cases[] = {
        {[](CropRecord& c) { c.grainFraction = 0; }, "the grain fraction is 0; the crop's biomass is its yield divided by it"},
        {[](CropRecord& c) { c.leafCN = 0; }, "the leaf C/N is 0, but the leaf has a share of 0.2"},
        {[](CropRecord& c) { c.plantMonth = 0; }, "the planting date (month 0, day 1) is no date"},
        {[](CropRecord& c) { c.harvestYear = 0; }, "the harvest year 0 is below 1"},
        // May 1 to October 1 a hundred years on: 365 - 121 + 274 + 99 x 365 days.
        {[](CropRecord& c) { c.harvestYear = 101; },
         "the harvest in year 101 comes 36653 days after planting; the model counts at most 36500"},
        {[](CropRecord& c) { c.harvestYear = INT_MAX; },
         "the harvest in year 2147483647 comes 783831530943 days after planting; the model counts at most 36500"},
    };
    for (const Case& c : cases) {
        CropRecord crop = TestMaize();
        c.change(crop);
        CropSeason s;
        EXPECT_EQ(CropSeasonOf(crop, s), c.problem);
    }
    // An organ without a share needs no ratio.
    CropRecord rootless = TestMaize();
    // The root has no share, so its C/N of 0 passes, unlike the leaf's 0 with a share of 0.2.
    rootless.rootFraction = 0;
    rootless.rootCN = 0;
    CropSeason s;
    EXPECT_EQ(CropSeasonOf(rootless, s), "");
}

TEST(EngineCropFiles, CycleAndYearlyCropFilesHaveTheirLines) {
    CropRecord first = TestMaize();
    first.plantMonth = 10;
    first.plantDay = 7;
    first.harvestMonth = 7;
    first.harvestDay = 19;
    first.harvestYear = 2;
    CropRecord fallow = TestMaize();
    fallow.cropType = 0;
    fallow.harvestYear = 3;
    const std::vector<std::string> names = {"Corn", "Fallow"};
    const std::string cycle = CycleCropText({first, fallow}, names);
    const std::vector<std::string> lines = Lines(cycle);
    // One count line and eight lines for each of the two crops.
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0], "2");
    // Type, name, years after planting (1), day code (285), yield and harvest year for the October
    // 7 to July 19 season.
    EXPECT_EQ(lines[1], "1  Corn  1  285  3000.000000  2");
    EXPECT_EQ(lines[2].substr(0, 10), "280  285  ");
    EXPECT_EQ(lines[2].substr(lines[2].size() - 5), "  111");
    EXPECT_EQ(lines[3], "0.000000  0  0.000000  0.000000  0.000000");
    EXPECT_EQ(lines[6], "0.400000 0.200000 0.200000 0.200000");
    EXPECT_EQ(lines[7], "50.000000 80.000000 80.000000 80.000000");
    EXPECT_EQ(lines[8], "2550.000000 150.000000 30.000000 1.000000 1.000000");
    // The fallow keeps TestMaize's May 1 to October 1 dates with harvest year 3, which gives 2
    // years after planting and day code 274.
    EXPECT_EQ(lines[9], "0  Fallow  2  274  3000.000000  3");
    // 883 = 365 - 121 + 274 + 365 days from planting to harvest.
    EXPECT_EQ(lines[10], "121  883  0.500000  0.000000  999");

    const std::vector<std::string> yearly = Lines(YearlyCropText({first, fallow}, names));
    // The yearly file zeroes the years after planting and the day code; the fallow's harvest year
    // turns from 3 to 1 while the corn keeps 2.
    EXPECT_EQ(yearly[1], "1  Corn  0  0  3000.000000  2");
    EXPECT_EQ(yearly[9], "0  Fallow  0  0  3000.000000  1");

    // With no crops the cycle file still holds a None placeholder crop after the count 0, while
    // the yearly file is just the count.
    EXPECT_EQ(CycleCropText({}, {}), "0\n0  None  0  0  0.000000  10\n0  0  0.000000  0.000000  999\n"
                                     "0.000000  0  0.000000  0.000000  0.000000\n0\n");
    EXPECT_EQ(YearlyCropText({}, {}), "0\n");
}

// Cropping system 1 lasts 3 years with a cycle of 2, system 2 lasts 2 years
// with a cycle of 1: the yearly files 1 to 5 come from the cycle years
// (1,1), (1,2), (1,1), (2,1), (2,1).
TEST_F(EngineFiles, SimulatedYearsNumberTheCroppingSystemsLaidEndToEnd) {
    SiteInput.SimulatedYears = 5;
    LayTestSystems(1, {{3, 2}, {2, 1}});
    const int tillageDays[][2] = {{0, 0}, {10, 20}, {30, 0}};  // by system and cycle year, January
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= (r == 1 ? 2 : 1); ++c) {
            WriteFile(EventFilePath(kFolder, EventKind::kTillage, r, c), TillageFile{{{1, tillageDays[r][c - 1], 2}}});
            CropRecord crop = TestMaize();
            // Types 11, 12 and 21 tell the cycle years apart in the yearly files.
            crop.cropType = 10 * r + c;
            WriteFile(CropYearPath(kFolder, r, c), CropYearFile{{crop}});
        }
    }
    // A leftover yearly crop file from an earlier site must go, while an unrelated file in the
    // same folder stays.
    drive.Write(InputsFile("FarmCrop_1\\crop-9"), "from an earlier site");
    drive.Write(InputsFile("FarmCrop_1\\notes.txt"), "kept");

    ASSERT_EQ(WriteEngineYearFiles(), 0);
    ASSERT_EQ(WriteEngineCropFiles(), 0);
    // Years 1 to 5 take cycle years (1,1), (1,2), (1,1), (2,1), (2,1), hence these types and
    // January tillage days.
    const int expectedType[] = {11, 12, 11, 21, 21};
    const int expectedTillage[] = {10, 20, 10, 30, 30};
    for (int y = 1; y <= 5; ++y) {
        const std::vector<std::string> crop = Lines(drive.Read(YearlyCropPath(1, y)));
        ASSERT_GE(crop.size(), 2u);
        EXPECT_EQ(crop[1].substr(0, 4), std::to_string(expectedType[y - 1]) + "  ") << y;
        EXPECT_EQ(drive.Read(YearlyEventPath(1, EventKind::kTillage, y)),
                  FormatText("1\n%d 2\n", expectedTillage[y - 1]));
        // Every kind of event file exists for every simulated year, not only tillage.
        for (EventKind kind : kEventKinds) EXPECT_TRUE(Exists(YearlyEventPath(1, kind, y)));
    }
    EXPECT_EQ(drive.Read(CycleCropPath(kFolder, 2, 1)).substr(0, 6), "1\n21  ");
    // Year 6 lies beyond the 5 simulated years, so no file is made for it.
    EXPECT_FALSE(Exists(YearlyCropPath(1, 6)));
    EXPECT_FALSE(Exists(InputsFile("FarmCrop_1\\crop-9")));
    EXPECT_EQ(drive.Read(InputsFile("FarmCrop_1\\notes.txt")), "kept");
    EXPECT_EQ(drive.Read(FirstCropCarryOverPath()), "0\n");
}

TEST_F(EngineFiles, CroppingSystemsMustCoverTheSimulatedYears) {
    SiteInput.SimulatedYears = 3;
    ASSERT_EQ(WriteEngineYearFiles(), 0);
    EXPECT_EQ(WriteEngineCropFiles(), -1);
    // The test site's cropping systems cover 2 years, so 3 simulated years are refused and the
    // carry-over file is not written.
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Crop field 1: its cropping systems cover 2 years; the site "
                                     "simulates 3 (\\ManureVESK\\Result\\Inter\\Management_1\\CropRotation.txt)"});
    EXPECT_FALSE(Exists(FirstCropCarryOverPath()));
}

TEST_F(EngineFiles, ACropTheEngineCannotTakeIsRefusedNamingIt) {
    ASSERT_EQ(WriteEngineYearFiles(), 0);
    CropRecord unknown = TestMaize();
    // The library holds crop types 0 to 90, so 91 is refused and named as the second crop of the
    // file.
    unknown.cropType = 91;
    WriteFile(CropYearPath(kFolder, 1, 1), CropYearFile{{TestMaize(), unknown}});
    EXPECT_EQ(WriteEngineCropFiles(), -1);
    EXPECT_EQ(Shown(drive), Messages{"Input Error: Crop field 1, cropping system 1, year 1, crops, crop 2 "
                                     "(\\ManureVESK\\Result\\Inter\\Management_1\\CropRotation_1_1.txt): the crop "
                                     "type 91 is not in the crop library (0 to 90)"});

    drive.messages().Clear();
    CropRecord noGrain = TestMaize();
    noGrain.grainFraction = 0;
    // A file whose only crop lacks a grain fraction gets the season check's message, naming crop
    // 1.
    WriteFile(CropYearPath(kFolder, 1, 1), CropYearFile{{noGrain}});
    EXPECT_EQ(WriteEngineCropFiles(), -1);
    EXPECT_NE(Shown(drive).at(0).find("crop 1 (\\ManureVESK\\Result\\Inter\\Management_1\\CropRotation_1_1.txt): "
                                      "the grain fraction is 0"),
              std::string::npos);
}

TEST_F(EngineFiles, ACropNameLongerThanTheEnginesIsRefused) {
    ASSERT_EQ(WriteEngineYearFiles(), 0);
    std::string library = drive.Read("\\ManureVESK\\Library\\lib_crop\\Crop_parameters.txt");
    // A 50-character name is within the library reader's limit, but the crop files refuse names
    // over 49 characters.
    library.replace(library.find(" Corn "), 6, " " + std::string(50, 'C') + " ");
    drive.Write("\\ManureVESK\\Library\\lib_crop\\Crop_parameters.txt", library);
    EXPECT_EQ(WriteEngineCropFiles(), -1);
    EXPECT_NE(Shown(drive).at(0).find("is longer than 49 characters"), std::string::npos);
}

TEST(EngineCropFiles, TheCropPagesYieldValues) {
    TestDrive drive;
    CropYieldValues v;
    v.yield = 3000;
    v.grainFraction = 0.4f;
    v.plantCN = 60;
    // 3000 / 0.4 gives biomass 7500, and 7500 / 60 gives an N demand of 125.
    DeriveCropYieldValues(v);
    EXPECT_FLOAT_EQ(v.workingYield, 3000);
    EXPECT_FLOAT_EQ(v.biomass, 7500);
    EXPECT_FLOAT_EQ(v.nDemand, 125);

    v.plantCN = 0;
    v.nDemand = 1;
    // With a plant C/N of 0 the N demand keeps its earlier value 1 and a system file error is
    // shown.
    DeriveCropYieldValues(v);
    EXPECT_FLOAT_EQ(v.nDemand, 1);
    EXPECT_EQ(Shown(drive), Messages{"System file error: Crop C/N ratio is 0!"});
}

}  // namespace

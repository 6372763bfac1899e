/*
 * Tests the event-file readers of modelClass by writing each input file into the test drive under
 * kFolder, calling the matching Read function and checking the fields it fills. The fixture builds
 * a fresh model at year 1, and table-driven tests call SetUp again for every case so no field
 * carries over from one case to the next. A refused file ends the process by throwing
 * ExitRequested; Fatal catches it and returns the last message shown, so tests compare exact
 * wording, including the file path and often the line. Monte Carlo cases set a run type above 100
 * and a deviation in the slot that the reader applies.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// The folder passed to every reader; each reader appends "\kind-year" to it, which is the path
// EventPath builds.
constexpr const char* kFolder = "\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1";
// Prefix of the library path that ReadLivestockLibrary opens; the kind number and ".txt" follow
// it, so kind 4 is read from Livestock_4.txt.
constexpr const char* kLibrary = "\\ManureVESK\\Library\\Lib_livestock\\Livestock_";

// The year defaults to 1 to match the year SetUp gives the model, so EventPath("till") names the
// file ReadTillageFile opens; EventPath("till", 3) ends in "till-3".
std::string EventPath(const std::string& kind, int year = 1) {
    return std::string(kFolder) + "\\" + kind + "-" + std::to_string(year);
}

// Library file of an animal kind: fifteen lines of a value and a label.
std::string LivestockFile(int number, const char* name, float feedDemand, float urineC, float dungC, float urineN,
                          float dungN) {
    char text[1024];
    std::snprintf(text, sizeof text,
                  "%d Number\n%s Name\n%g Feed_demand\n0.1 C1\n0.2 C2\n%g C3_urine\n%g C4_dung\n0.05 C5\n0.06 C6\n"
                  "7 Spare\n0.3 N1\n0.2 N2\n%g N3_urine\n%g N4_dung\n0.04 N5\n",
                  number, name, feedDemand, urineC, dungC, urineN, dungN);
    // Converts the buffer into the std::string that WriteLibrary takes.
    return text;
}

// Holds the drive that the readers open files from and show messages on, and the model whose
// fields they fill.
class EventInputTest : public ::testing::Test {
protected:
    // Run by the framework before each test and run again inside case loops; it replaces only the
    // model, so files written earlier stay on the drive until a later Write to the same path
    // replaces them.
    void SetUp() override {
        model = std::make_unique<modelClass>();
        model->InitModelState(2);
        // Year 1 makes every reader open "kind-1", the default of EventPath and Write.
        model->year = 1;
    }

    // Writes the file of one event kind for a year, at the path the reader will build.
    void Write(const std::string& kind, std::string_view text, int year = 1) { drive.Write(EventPath(kind, year), text); }

    // Runs a body that must end the process; returns the message shown.
    std::string Fatal(const std::function<void()>& body) {
        // Cleared first so that the text returned comes only from this body.
        drive.messages().Clear();
        try {
            // A refusal or FatalExit inside the readers ends in ExitRequested, so control leaves
            // here through the catch.
            body();
        } catch (const ExitRequested& e) {
            // A zero status would let a refused file pass as a finished run.
            EXPECT_NE(e.status, 0) << "a refused file must not look like success";
            const auto& shown = drive.messages().Messages();
            // The refusal is the last message shown; an empty string stands for none, and the
            // comparison then fails.
            return shown.empty() ? "" : shown.back().text;
        }
        // The body returned normally, so the file was taken when it should have been refused.
        ADD_FAILURE() << "the process was not ended";
        return "";
    }

    // 101 is the smallest run type that IsMonteCarloSample counts as a sample; calls for different
    // slots add up, since each one only sets its own slot.
    void MonteCarlo(int slot, float deviation) {
        model->runType = 101;
        model->mcDeviation[slot] = deviation;
    }

    TestDrive drive;
    std::unique_ptr<modelClass> model;
};

using EventInputIrrigation = EventInputTest;
using EventInputTillage = EventInputTest;
using EventInputFertilizer = EventInputTest;
using EventInputManure = EventInputTest;
using EventInputCut = EventInputTest;
using EventInputPlastic = EventInputTest;
using EventInputFlood = EventInputTest;
using EventInputFiles = EventInputTest;

// ---------------------------------------------------------------- irrigation

TEST_F(EventInputIrrigation, ReadsHeaderAndEventsBySiteOrRegionRun) {
    // One dated irrigation event as stored after reading, with the amount already in m.
    struct Event {
        int day;
        float amount;
        int method;
    };
    // eventMethod0 is the expected irrigationEventMethod[0]; events are compared from slot 1 on,
    // the first slot of the dated lists.
    struct Case {
        const char* name;
        const char* text;
        int regionFlag;
        int irrigationFlag;
        int count;
        float index;
        int method;
        int eventMethod0;
        std::vector<Event> events;
    };
    // Traced cases: "0 0.5 2" in a site run has no dated events and an index above 0, so
    // irrigationMethod becomes 2; "0 0 3" leaves it at 0 but still stores 3 in slot 0; 2.5 cm
    // becomes 0.025 m; a rain-fed region cell keeps the count 3 yet reads no event lines, so slot
    // 1 stays 0.
    const Case cases[] = {
        {"header only, index above 0 takes the method", "0 0.5 2\n", 0, 1, 0, 0.5f, 2, 2, {}},
        {"header only, index 0 keeps the method", "0 0 3\n", 0, 1, 0, 0.0f, 0, 3, {}},
        {"dated events, water cm to m",
         "3 0.5 2\n100 2.5 1\n150 3.0 3\n200 4 1\n",
         0, 1, 3, 0.5f, 0, 2,
         {{100, 0.025f, 1}, {150, 0.03f, 3}, {200, 0.04f, 1}}},
        {"region, rain-fed variant: index 0, no events", "3 0.7 4\n100 2.5 1\n", 1, 0, 3, 0.0f, 4, 4, {{0, 0.0f, 0}}},
        {"region, irrigated variant keeps the index", "0 0.7 4\n", 1, 1, 0, 0.7f, 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh model for each case, so a method or index from an earlier case cannot satisfy a
        // later one.
        SetUp();
        Write("irri", c.text);
        model->ReadIrrigationFile(c.regionFlag, c.irrigationFlag, kFolder);
        EXPECT_EQ(model->irrigationCount, c.count);
        EXPECT_FLOAT_EQ(model->irrigationIndex, c.index);
        EXPECT_EQ(model->irrigationMethod, c.method);
        EXPECT_EQ(model->irrigationEventMethod[0], c.eventMethod0);
        // The reader fills its lists from index 1, so the first expected event sits at index e +
        // 1.
        for (std::size_t e = 0; e < c.events.size(); ++e) {
            const int i = static_cast<int>(e) + 1;
            EXPECT_EQ(model->irrigationDay[i], c.events[e].day) << i;
            EXPECT_FLOAT_EQ(model->irrigationAmount[i], c.events[e].amount) << i;
            EXPECT_EQ(model->irrigationEventMethod[i], c.events[e].method) << i;
        }
        // Only the cases without dated events reach this point, where every day takes its method
        // from slot 0; in the "index 0" case the reader left irrigationMethod at 0, and the
        // expectation is that after ApplyIrrigation it holds 3.
        if (c.count == 0) {
            // A day without a dated event keeps the file's method: the
            // automatic irrigation's factor follows it.
            model->ApplyIrrigation(c.regionFlag, 0.004f);
            EXPECT_EQ(model->irrigationMethod, c.eventMethod0);
        }
    }
}

TEST_F(EventInputIrrigation, MonteCarloScalesTheIndexWithinZeroToOne) {
    struct Case {
        int runType;
        float deviation;
        float index;
    };
    // Slot 37 is the irrigation-index slot; the index 0.8 is multiplied by one plus the deviation
    // and then held within 0 to 1.
    const Case cases[] = {
        {101, 0.5f, 1.0f},   // 0.8 x 1.5 = 1.2, bounded
        {101, -0.5f, 0.4f},  // 0.8 x 0.5
        {101, -2.0f, 0.0f},  // 0.8 x -1, bounded
        {100, 0.5f, 0.8f},   // not a sample
    };
    for (const Case& c : cases) {
        SetUp();
        // Run type 100 is not above 100, so the fourth case keeps the file's index.
        model->runType = c.runType;
        model->mcDeviation[37] = c.deviation;
        // The range check runs before the Monte Carlo factor, so 0.8 passes it, and a scaled 1.2
        // is clamped to 1 instead of refused.
        Write("irri", "0 0.8 1\n");
        model->ReadIrrigationFile(0, 1, kFolder);
        EXPECT_FLOAT_EQ(model->irrigationIndex, c.index) << c.runType << " " << c.deviation;
    }
}

// ------------------------------------------------------------------ tillage

TEST_F(EventInputTillage, MapsEachMethodToItsDepth) {
    // Nine events cover methods 1 to 7 and the unknown methods 9 and 0, which take the default
    // depth of 0.2 m, the same as methods 6 and 7.
    Write("till", "9\n101 1\n102 2\n103 3\n104 4\n105 5\n106 6\n107 7\n108 9\n109 0\n");
    // 0 is the return value for a tillage file that is present and read.
    ASSERT_EQ(model->ReadTillageFile(kFolder), 0);
    ASSERT_EQ(model->tillCount, 9);
    const int methods[] = {1, 2, 3, 4, 5, 6, 7, 9, 0};
    const float depths[] = {0.0f, 0.05f, 0.1f, 0.2f, 0.3f, 0.2f, 0.2f, 0.2f, 0.2f};
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(model->tillDay[i], 100 + i);
        EXPECT_EQ(model->tillMethod[i], methods[i - 1]);
        EXPECT_FLOAT_EQ(model->tillDepth[i], depths[i - 1]) << "method " << methods[i - 1];
    }
    // The seventh event uses method 7, which is enough to set the flag for the whole year.
    EXPECT_EQ(model->tillKillsCrops, 1);
}

// Methods 4 and 6 leave the flag at the 0 the fresh model starts with.
TEST_F(EventInputTillage, OnlyMethodSevenEndsTheCrops) {
    Write("till", "2\n120 4\n300 6\n");
    ASSERT_EQ(model->ReadTillageFile(kFolder), 0);
    EXPECT_EQ(model->tillKillsCrops, 0);
}

// Slot 29 moves the day and slot 30 scales the depth; method 4 gives 0.2 m, and 0.2 × (1 + 0.5) =
// 0.3.
TEST_F(EventInputTillage, MonteCarloShiftsDaysByWholeDaysAndScalesDepths) {
    struct Case {
        int runType;
        float dayDeviation;
        int day;
        float depth;
    };
    // The day shift is the deviation truncated toward zero: -2.7 gives -2 and day 118, 2.7 gives
    // 122, and 0.9 gives 0, so day 120 stays.
    const Case cases[] = {
        {101, -2.7f, 118, 0.3f},  // shift toward zero: -2; depth 0.2 x 1.5
        {101, 2.7f, 122, 0.3f},
        {101, 0.9f, 120, 0.3f},
        {100, -2.7f, 120, 0.2f},  // run type 100 is no sample
    };
    for (const Case& c : cases) {
        SetUp();
        model->runType = c.runType;
        model->mcDeviation[29] = c.dayDeviation;
        // The depth deviation is set in every case; only the sampled ones apply it, so the
        // run-type-100 case keeps 0.2.
        model->mcDeviation[30] = 0.5f;
        Write("till", "1\n120 4\n");
        ASSERT_EQ(model->ReadTillageFile(kFolder), 0);
        EXPECT_EQ(model->tillDay[1], c.day) << c.dayDeviation;
        EXPECT_FLOAT_EQ(model->tillDepth[1], c.depth) << c.runType;
    }
}

// --------------------------------------------------------------- fertilizer

constexpr const char* kOneFertilizerEvent =
    "1\n125 0.05\n10 20 30 40 50 60 70\n3 5 0.8 30 0.6 14\n";

// Values are read in sequence whatever the line breaks, so the day and depth on one line, seven
// amounts on the next and six values after that make one event; in a site run the option 3 is read
// and then ignored.
TEST_F(EventInputFertilizer, SiteRunTakesEveryValueAsReadAndIgnoresTheOption) {
    Write("fert", kOneFertilizerEvent);
    ASSERT_EQ(model->ReadFertilizerFile(0, kFolder), 0);
    EXPECT_EQ(model->fertilizerMode, 0);
    ASSERT_EQ(model->fertilizerCount, 1);
    EXPECT_EQ(model->fertilizerDay[1], 125);
    EXPECT_FLOAT_EQ(model->fertilizerDepth[1], 0.05f);
    EXPECT_FLOAT_EQ(model->fertilizerNitrate[1], 10.0f);
    EXPECT_FLOAT_EQ(model->fertilizerAmmBic[1], 20.0f);
    EXPECT_FLOAT_EQ(model->fertilizerUrea[1], 30.0f);
    EXPECT_FLOAT_EQ(model->fertilizerAnhydrous[1], 40.0f);
    EXPECT_FLOAT_EQ(model->fertilizerNH4NO3[1], 50.0f);
    EXPECT_FLOAT_EQ(model->fertilizerNH42SO4[1], 60.0f);
    EXPECT_FLOAT_EQ(model->fertilizerNH4HPO4[1], 70.0f);
    EXPECT_FLOAT_EQ(model->fertilizerReleaseRate[1], 5.0f);
    EXPECT_FLOAT_EQ(model->fertilizerInhibitorEfficiency[1], 0.8f);
    EXPECT_FLOAT_EQ(model->fertilizerInhibitorDuration[1], 30.0f);
    EXPECT_FLOAT_EQ(model->fertilizerUreaseEfficiency[1], 0.6f);
    EXPECT_FLOAT_EQ(model->fertilizerUreaseDuration[1], 14.0f);
}

// A region run first resets the release rate to 1 and the inhibitor values to 0, then lets the
// option code change one of them; codes 0 and 7 change nothing, and codes 4 and 5 set the mode for
// the whole year instead.
TEST_F(EventInputFertilizer, RegionRunSetsTheTechniqueFromTheOptionCode) {
    struct Case {
        int option;
        int mode;
        float depth, release, inhibitorEfficiency, inhibitorDuration, ureaseEfficiency, ureaseDuration;
    };
    const Case cases[] = {
        {0, 0, 0.05f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},    {1, 0, 0.002f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {2, 0, 0.05f, 90.0f, 0.0f, 0.0f, 0.0f, 0.0f},   {3, 0, 0.05f, 1.0f, 1.0f, 120.0f, 0.0f, 0.0f},
        {4, 222, 0.05f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},  {5, 333, 0.05f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
        {6, 0, 0.05f, 1.0f, 0.0f, 0.0f, 1.0f, 120.0f},  {7, 0, 0.05f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        SetUp();
        // Only urea is given, 150 kg N/ha, at depth 0.05 m; the release and inhibitor values in
        // the file are replaced in every case.
        Write("fert", "1\n125 0.05\n0 0 150 0 0 0 0\n" + std::to_string(c.option) + " 5 0.8 30 0.6 14\n");
        ASSERT_EQ(model->ReadFertilizerFile(1, kFolder), 0);
        EXPECT_EQ(model->fertilizerMode, c.mode);
        EXPECT_FLOAT_EQ(model->fertilizerUrea[1], 150.0f);
        EXPECT_FLOAT_EQ(model->fertilizerDepth[1], c.depth);
        EXPECT_FLOAT_EQ(model->fertilizerReleaseRate[1], c.release);
        EXPECT_FLOAT_EQ(model->fertilizerInhibitorEfficiency[1], c.inhibitorEfficiency);
        EXPECT_FLOAT_EQ(model->fertilizerInhibitorDuration[1], c.inhibitorDuration);
        EXPECT_FLOAT_EQ(model->fertilizerUreaseEfficiency[1], c.ureaseEfficiency);
        EXPECT_FLOAT_EQ(model->fertilizerUreaseDuration[1], c.ureaseDuration);
    }
}

// -1 reads the next word as the fertigation file name, whether it sits on the same line or the
// next; the mode depends on the irrigation index already in the model, so an index of exactly 100
// gives 999.
TEST_F(EventInputFertilizer, NegativeCountsSelectTheModes) {
    struct Case {
        const char* text;
        float irrigationIndex;
        int count;
        int mode;
        const char* fertigationFile;
    };
    const Case cases[] = {
        {"-1\nC:\\data\\fertigation.txt\n", 0.5f, -1, 111, "C:\\data\\fertigation.txt"},
        {"-1 fert_daily\n", 100.0f, -1, 999, "fert_daily"},
        {"-1 fert_daily\n", 120.0f, -1, 999, "fert_daily"},
        {"-2\n", 0.0f, -2, 222, ""},
        {"-3\n", 0.0f, -3, 333, ""},
        {"0\n", 0.0f, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetUp();
        // The index is set directly, since the fertilizer reader reads it from the model and does
        // not open the irrigation file; this is why the irrigation file has to be read first.
        model->irrigationIndex = c.irrigationIndex;
        Write("fert", c.text);
        ASSERT_EQ(model->ReadFertilizerFile(0, kFolder), 0);
        EXPECT_EQ(model->fertilizerCount, c.count);
        EXPECT_EQ(model->fertilizerMode, c.mode);
        // Counts of -2, -3 and 0 read no name, so the name stays empty as the fresh model has it.
        EXPECT_STREQ(model->fertigationFileName, c.fertigationFile);
    }
}

// Any negative count other than -1 to -3 ends the run with a message that names the file but no
// line.
TEST_F(EventInputFertilizer, AnyOtherNegativeCountEndsTheRun) {
    Write("fert", "-4\n");
    EXPECT_EQ(Fatal([&] { model->ReadFertilizerFile(0, kFolder); }),
              "Error in fertilizer input data in file " + EventPath("fert"));
}

// A 200-character name is refused with "longer than 199", and one of 199 characters is taken
// whole, so 199 characters is the longest name that fits.
TEST_F(EventInputFertilizer, RefusesAFertigationNameThatDoesNotFit) {
    Write("fert", "-1 " + std::string(200, 'f') + "\n");
    const std::string shown = Fatal([&] { model->ReadFertilizerFile(0, kFolder); });
    EXPECT_NE(shown.find(EventPath("fert")), std::string::npos) << shown;
    EXPECT_NE(shown.find("longer than 199"), std::string::npos) << shown;

    // A fresh model, so the second read cannot lean on anything the refused one left behind.
    SetUp();
    Write("fert", "-1 " + std::string(199, 'f') + "\n");
    ASSERT_EQ(model->ReadFertilizerFile(0, kFolder), 0);
    EXPECT_EQ(std::string(model->fertigationFileName), std::string(199, 'f'));
}

// Slot 31 of 3.6 moves day 125 by 3 to 128; slot 32 of 1.0 doubles the depth from 0.05 to 0.1;
// slot 33 of -0.2 scales each N amount by 0.8, so 10 becomes 8 and 70 becomes 56.
TEST_F(EventInputFertilizer, MonteCarloShiftsDaysAndScalesDepthAndNitrogen) {
    MonteCarlo(31, 3.6f);
    MonteCarlo(32, 1.0f);
    MonteCarlo(33, -0.2f);
    Write("fert", kOneFertilizerEvent);
    ASSERT_EQ(model->ReadFertilizerFile(0, kFolder), 0);
    EXPECT_EQ(model->fertilizerDay[1], 128);
    EXPECT_FLOAT_EQ(model->fertilizerDepth[1], 0.1f);
    EXPECT_FLOAT_EQ(model->fertilizerNitrate[1], 8.0f);
    EXPECT_FLOAT_EQ(model->fertilizerAmmBic[1], 16.0f);
    EXPECT_FLOAT_EQ(model->fertilizerUrea[1], 24.0f);
    EXPECT_FLOAT_EQ(model->fertilizerAnhydrous[1], 32.0f);
    EXPECT_FLOAT_EQ(model->fertilizerNH4NO3[1], 40.0f);
    EXPECT_FLOAT_EQ(model->fertilizerNH42SO4[1], 48.0f);
    EXPECT_FLOAT_EQ(model->fertilizerNH4HPO4[1], 56.0f);
    EXPECT_FLOAT_EQ(model->fertilizerReleaseRate[1], 5.0f);  // not a sampled value
}

// ------------------------------------------------------------------- manure

TEST_F(EventInputManure, ReadsEventsAndAppliesTheMonteCarloSlots) {
    // Five values per event: day, amount, C/N, type and method; the second event carries non-whole
    // values where floats belong.
    const char* text = "2\n100 2000 20 1 0\n280 1500.5 12.5 3 2\n";
    Write("manu", text);
    ASSERT_EQ(model->ReadManureFile(kFolder), 0);
    ASSERT_EQ(model->manureCount, 2);
    EXPECT_EQ(model->manureDay[2], 280);
    EXPECT_FLOAT_EQ(model->manureAmount[2], 1500.5f);
    EXPECT_FLOAT_EQ(model->manureCN[2], 12.5f);
    EXPECT_EQ(model->manureType[2], 3);
    EXPECT_EQ(model->manureMethod[2], 2);

    // Slot 34 of -5.5 moves day 100 by -5 to 95, slot 35 of 0.2 turns C/N 20 into 24, and slot 36
    // of -0.5 halves 2000 to 1000; the type is never sampled.
    SetUp();
    MonteCarlo(34, -5.5f);
    MonteCarlo(35, 0.2f);
    MonteCarlo(36, -0.5f);
    Write("manu", text);
    ASSERT_EQ(model->ReadManureFile(kFolder), 0);
    EXPECT_EQ(model->manureDay[1], 95);
    EXPECT_FLOAT_EQ(model->manureCN[1], 24.0f);
    EXPECT_FLOAT_EQ(model->manureAmount[1], 1000.0f);
    EXPECT_EQ(model->manureType[1], 1);
}

// ------------------------------------------------------------------ grazing

class EventInputGrazingFiles : public EventInputTest {
protected:
    // Writes the library file that ReadGrazingFile opens for an animal kind once an event has
    // heads of it.
    void WriteLibrary(int kind, const std::string& text) {
        drive.Write(std::string(kLibrary) + std::to_string(kind) + ".txt", text);
    }
};

// A library file is opened only for kinds with more than 0 heads in an event, and again for each
// such event; kinds 2, 3 and 5 are never opened here, so their missing files do no harm.
TEST_F(EventInputGrazingFiles, ReadsEventsAndTheLibraryOfEveryKindInUse) {
    // Dairy cattle and sheep only; no library file exists for the other kinds,
    // so reading one would end the run.
    WriteLibrary(1, LivestockFile(1, "Dairy_cow", 5.0f, 0.03f, 0.3f, 0.5f, 0.25f));
    WriteLibrary(4, LivestockFile(4, "Sheep", 0.6f, 0.02f, 0.35f, 0.45f, 0.3f));
    // The fields in order are start day, end day, heads of kinds 1 to 5, hours, extra feed, feed
    // C/N and excreta mode; the first event gives C/N 0, which takes the default 30.
    Write("graz", "2\n150 180 2 0 0 10 0 8 1.5 0 1\n200 210 0 0 0 4 0 24 0 25 2\n");
    ASSERT_EQ(model->ReadGrazingFile(kFolder), 0);

    ASSERT_EQ(model->grazingEventCount, 2);
    EXPECT_EQ(model->grazingStartDay[1], 150);
    EXPECT_EQ(model->grazingEndDay[1], 180);
    EXPECT_FLOAT_EQ(model->grazingHeads[1][1], 2.0f);
    EXPECT_FLOAT_EQ(model->grazingHeads[4][1], 10.0f);
    EXPECT_FLOAT_EQ(model->grazingHours[1], 8.0f);
    EXPECT_FLOAT_EQ(model->grazingExtraFeed[1], 1.5f);
    EXPECT_FLOAT_EQ(model->grazingFeedCN[1], 30.0f);  // 0 stands for the default
    EXPECT_FLOAT_EQ(model->grazingFeedCN[2], 25.0f);
    EXPECT_EQ(model->grazingExcretaMode[1], 1);
    EXPECT_EQ(model->grazingExcretaMode[2], 2);

    EXPECT_FLOAT_EQ(model->grazingTotalHeads[1], 12.0f);
    EXPECT_FLOAT_EQ(model->grazingKindFeedDemand[1][1], 10.0f);  // 5 x 2
    EXPECT_FLOAT_EQ(model->grazingKindFeedDemand[4][1], 6.0f);   // 0.6 x 10
    EXPECT_FLOAT_EQ(model->grazingFeedDemand[1], 16.0f);
    // Event 2 has only 4 heads of kind 4: 0.6 × 4 = 2.4, and kind 1 gets no demand.
    EXPECT_FLOAT_EQ(model->grazingTotalHeads[2], 4.0f);
    EXPECT_FLOAT_EQ(model->grazingKindFeedDemand[1][2], 0.0f);
    EXPECT_FLOAT_EQ(model->grazingFeedDemand[2], 2.4f);

    EXPECT_EQ(model->livestockKindNumber[4], 4);
    EXPECT_STREQ(model->livestockKindName[1], "Dairy_cow");
    EXPECT_FLOAT_EQ(model->livestockFeedDemand[4], 0.6f);
    EXPECT_FLOAT_EQ(model->livestockCFraction1[1], 0.1f);
    EXPECT_FLOAT_EQ(model->livestockCFraction3[1], 0.03f);
    EXPECT_FLOAT_EQ(model->livestockCFraction4[4], 0.35f);
    EXPECT_FLOAT_EQ(model->livestockCFraction6[1], 0.06f);
    EXPECT_FLOAT_EQ(model->livestockSpareValue[1], 7.0f);
    EXPECT_FLOAT_EQ(model->livestockNFraction1[4], 0.3f);
    EXPECT_FLOAT_EQ(model->livestockNFraction3[1], 0.5f);
    EXPECT_FLOAT_EQ(model->livestockNFraction4[4], 0.3f);
    EXPECT_FLOAT_EQ(model->livestockNFraction5[1], 0.04f);
    // Kind 2 had no heads in either event, so its library was never read and its number keeps the
    // fresh model's 0.
    EXPECT_EQ(model->livestockKindNumber[2], 0);
}

// Slot 39 of 0.5 turns 2 heads into 3, slot 40 of -10.2 moves end day 180 by -10 to 170, and slot
// 41 of -0.25 turns 8 hours into 6; the start day is not sampled.
TEST_F(EventInputGrazingFiles, MonteCarloScalesHeadsAndHoursAndShiftsTheEndDay) {
    WriteLibrary(2, LivestockFile(2, "Beef", 4.0f, 0.03f, 0.3f, 0.5f, 0.25f));
    MonteCarlo(39, 0.5f);
    MonteCarlo(40, -10.2f);
    MonteCarlo(41, -0.25f);
    Write("graz", "1\n150 180 0 2 0 0 0 8 0 20 1\n");
    ASSERT_EQ(model->ReadGrazingFile(kFolder), 0);
    EXPECT_EQ(model->grazingStartDay[1], 150);
    EXPECT_EQ(model->grazingEndDay[1], 170);
    EXPECT_FLOAT_EQ(model->grazingHeads[2][1], 3.0f);
    EXPECT_FLOAT_EQ(model->grazingHours[1], 6.0f);
    EXPECT_FLOAT_EQ(model->grazingTotalHeads[1], 3.0f);
    // Totals and demands are worked out after sampling, so they use the scaled 3 heads: 4 × 3 =
    // 12.
    EXPECT_FLOAT_EQ(model->grazingFeedDemand[1], 12.0f);
}

// Three heads of kind 5 make the reader open Livestock_5.txt, which is missing; unlike a missing
// event file, this ends the whole run.
TEST_F(EventInputGrazingFiles, AMissingLibraryFileEndsTheRun) {
    Write("graz", "1\n150 180 0 0 0 0 3 8 0 20 1\n");
    EXPECT_EQ(Fatal([&] { model->ReadGrazingFile(kFolder); }),
              "Cannot open " + std::string(kLibrary) + "5.txt: No such file or directory");
}

TEST_F(EventInputGrazingFiles, RefusesAShortOrOversizeLibraryFile) {
    Write("graz", "1\n150 180 1 0 0 0 0 8 0 20 1\n");
    const std::string path = std::string(kLibrary) + "1.txt";
    std::string full = LivestockFile(1, "Dairy", 5.0f, 0.03f, 0.3f, 0.5f, 0.25f);
    const std::string cut = full.substr(0, full.find("0.3 N1"));
    WriteLibrary(1, cut);
    std::string shown = Fatal([&] { model->ReadGrazingFile(kFolder); });
    EXPECT_NE(shown.find(path), std::string::npos) << shown;
    EXPECT_NE(shown.find("line 11"), std::string::npos) << shown;

    // A 50-character name is refused as "longer than 49", the longest name the kind-name field
    // takes.
    WriteLibrary(1, "1 Number\n" + std::string(50, 'x') + " Name\n");
    shown = Fatal([&] { model->ReadGrazingFile(kFolder); });
    EXPECT_NE(shown.find(path), std::string::npos) << shown;
    EXPECT_NE(shown.find("longer than 49"), std::string::npos) << shown;
}

// The feed demand is checked against 0 to 100 and every share except the spare value against 0 to
// 1; the message gives the file, the library line and the value.
TEST_F(EventInputGrazingFiles, RefusesLibraryValuesBeyondAnyAnimal) {
    Write("graz", "1\n150 180 1 0 0 0 0 8 0 20 1\n");
    const std::string path = std::string(kLibrary) + "1.txt";
    WriteLibrary(1, LivestockFile(1, "Dairy", 5000.0f, 0.03f, 0.3f, 0.5f, 0.25f));
    EXPECT_EQ(Fatal([&] { model->ReadGrazingFile(kFolder); }),
              "Error in file " + path + ", line 3: the feed demand 5000 is outside 0 to 100 kg C/head/day");
    WriteLibrary(1, LivestockFile(1, "Dairy", 5.0f, 0.03f, 0.3f, 2.5f, 0.25f));
    EXPECT_EQ(Fatal([&] { model->ReadGrazingFile(kFolder); }),
              "Error in file " + path + ", line 13: the share of the eaten C or N 2.5 is outside 0 to 1");
}

// ------------------------------------------------------------ cutting, film

TEST_F(EventInputCut, LimitsTheScaledFractionToOne) {
    // The cut slot, 43, is applied in every run, with no run-type test, and the result is held at
    // 1 or below; only fractions below 0 are range-checked.
    struct Case {
        int runType;
        float deviation;
        const char* fraction;
        float stored;
    };
    // Traced: 1.3 is cut as 1; 0.6 × 1.5 = 0.9 even with run type 0; 0.8 × 1.5 = 1.2 is held at 1;
    // 0.8 × 0.5 = 0.4.
    const Case cases[] = {
        {0, 0.0f, "1.3", 1.0f},
        {0, 0.0f, "0.6", 0.6f},
        {0, 0.5f, "0.6", 0.9f},  // the slot applies whatever the run type
        {101, 0.5f, "0.8", 1.0f},
        {101, -0.5f, "0.8", 0.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fraction);
        SetUp();
        model->runType = c.runType;
        model->mcDeviation[43] = c.deviation;
        // The extra space and the plant part on the next line both check that values are read
        // across whitespace and line breaks.
        Write("cut", std::string("1\n180  ") + c.fraction + "\n2\n");
        ASSERT_EQ(model->ReadCutFile(kFolder), 0);
        ASSERT_EQ(model->cutEventCount, 1);
        EXPECT_EQ(model->cutDay[1], 180);
        EXPECT_FLOAT_EQ(model->cutFraction[1], c.stored);
        EXPECT_EQ(model->cutPart[1], 2);
    }
}

TEST_F(EventInputPlastic, ReadsTheVentilationOptionAndEvents) {
    // The header gives the count and the ventilation option; each event's days and covered
    // fraction are split over two lines.
    Write("plastic", "2 1\n100 160\n1.000000\n200 250\n0.5\n");
    model->ReadPlasticFile(kFolder);
    EXPECT_EQ(model->plasticEventCount, 2);
    EXPECT_EQ(model->plasticCoverKind, 1);
    EXPECT_EQ(model->plasticStartDay[2], 200);
    EXPECT_EQ(model->plasticEndDay[2], 250);
    EXPECT_FLOAT_EQ(model->plasticCoverFraction[1], 1.0f);
    EXPECT_FLOAT_EQ(model->plasticCoverFraction[2], 0.5f);
}

// ----------------------------------------------------------------- flooding

TEST_F(EventInputFlood, ReadsEventsAndTheWaterControlLines) {
    // The fourth value 4.25 parses as a number, so it becomes the flood-water N and the next word,
    // "None", becomes the water-table name; leak rate 2 is scaled by 0.001 to 0.002, and the third
    // value 1 is dropped.
    Write("flood",
          "2\n150 200\n3.5 0\n220 240\n0.000000 1\n"
          "0 2.000000 1.000000 4.250000\nNone\n1 2 3 4 5 6\n");
    EXPECT_EQ(model->ReadFloodFile(0, kFolder), 0);
    ASSERT_EQ(model->floodEventCount, 2);
    EXPECT_EQ(model->floodOn, 1);
    EXPECT_EQ(model->floodStartDay[1], 150);
    EXPECT_EQ(model->floodEndDay[1], 200);
    EXPECT_FLOAT_EQ(model->floodEventWaterN[1], 3.5f);
    EXPECT_EQ(model->floodShallow[1], 0);
    EXPECT_EQ(model->floodShallow[2], 1);
    EXPECT_EQ(model->waterRegime, 0);
    EXPECT_FLOAT_EQ(model->floodLeakFactor, 0.002f);
    EXPECT_FLOAT_EQ(model->waterTableFactor, 1.5f);  // the file's value is replaced
    EXPECT_FLOAT_EQ(model->floodWaterN, 4.25f);
    EXPECT_EQ(model->waterTableFileName, "None");
    for (int p = 0; p < 6; ++p) EXPECT_FLOAT_EQ(model->waterTableParams[p], p + 1.0f) << p;
    EXPECT_TRUE(drive.messages().Messages().empty());
}

// Option 1 keeps the parameters; option 3 divides the first three by 100, so -50 becomes -0.5 and
// -100 becomes -1, while the fourth, 0.5, is untouched; with no events floodOn stays 0.
TEST_F(EventInputFlood, ByWaterControlOption) {
    struct Case {
        const char* text;
        int regime;
        float p0, p2, p3;
        bool message;
        int floodOn;
    };
    const Case cases[] = {
        {"0\n1 1.0 1.0 0.0\nNone\n-50 -80 -100 0.5 0.1 0.2\n", 1, -50.0f, -100.0f, 0.5f, false, 0},
        {"0\n3 1.0 1.0 0.0\nNone\n-50 -80 -100 0.5 0.1 0.2\n", 3, -0.5f, -1.0f, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.regime);
        SetUp();
        // Messages are cleared so the count checked covers only this case.
        drive.messages().Clear();
        Write("flood", c.text);
        EXPECT_EQ(model->ReadFloodFile(0, kFolder), 0);
        EXPECT_EQ(model->waterRegime, c.regime);
        EXPECT_EQ(model->floodOn, c.floodOn);
        EXPECT_FLOAT_EQ(model->waterTableParams[0], c.p0);
        EXPECT_FLOAT_EQ(model->waterTableParams[2], c.p2);
        EXPECT_FLOAT_EQ(model->waterTableParams[3], c.p3);
        const auto& shown = drive.messages().Messages();
        ASSERT_EQ(shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(shown[0].text, "Error on Water Control");
        }
    }
}

// Options 5 and -1 both fall outside 0 to 3, and the read ends through FatalExit with a message
// that names the option and the flood file.
TEST_F(EventInputFlood, AnUnknownWaterControlOptionEndsTheRunNamingTheFile) {
    for (const char* option : {"5", "-1"}) {
        SCOPED_TRACE(option);
        SetUp();
        drive.messages().Clear();
        // One valid event comes first, so the failure can only come from the option.
        Write("flood", std::string("1\n120 150 0 0\n") + option + " 1.0 1.0 0.0\nNone\n-50 -80 -100 0.5 0.1 0.2\n");
        EXPECT_THROW(model->ReadFloodFile(0, kFolder), vesk::platform::ExitRequested);
        const auto& shown = drive.messages().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.rfind(std::string("Error on Water Control: the water-control option ") + option +
                                          " in file ",
                                      0),
                  0u)
            << shown[0].text;
        EXPECT_NE(shown[0].text.find("flood-1 is outside 0 to 3"), std::string::npos) << shown[0].text;
    }
}

// The reader ignores its region argument; it tells this three-value form apart because "None" does
// not parse as a number, so the flood-water N stays 0 and the leak rate 1 becomes 0.001.
TEST_F(EventInputFlood, AcceptsTheRegionalLineWithoutFloodWaterN) {
    Write("flood", "0\n1 1.000000 1.500000\nNone\n0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n");
    EXPECT_EQ(model->ReadFloodFile(1, kFolder), 0);
    EXPECT_EQ(model->waterRegime, 1);
    EXPECT_FLOAT_EQ(model->floodWaterN, 0.0f);
    EXPECT_FLOAT_EQ(model->floodLeakFactor, 0.001f);
    EXPECT_EQ(model->waterTableFileName, "None");
}

// Option 2 makes the reader convert the observed file named in the flood file; only the first line
// of the daily file written is checked here.
TEST_F(EventInputFlood, OptionTwoConvertsTheObservedWaterTableFile) {
    drive.Write("\\obs\\wt.txt", "heading one\nheading two\n100 -50\n");
    Write("flood", "0\n2 1.0 1.0 0.0\n\\obs\\wt.txt\n0 0 0 0 0 0\n");
    EXPECT_EQ(model->ReadFloodFile(0, kFolder), 0);
    EXPECT_EQ(model->waterTableFileName, "\\obs\\wt.txt");
    const std::string daily = drive.Read("\\ManureVESK\\RESULT\\Inputs\\WaterTable");
    EXPECT_EQ(daily.substr(0, daily.find('\n') + 1), "   1     -0.5000\n");
}

// -------------------------------------------------------- common behaviour

using Reader = std::function<void(modelClass&)>;

// The year is set to 3 so that the message path ends in "-3"; 1001 is the value these four readers
// return after showing "<path> not found" with the caption "Error Message".
TEST_F(EventInputFiles, MissingTillageManureGrazingOrCutFileEndsOnlyTheFieldYear) {
    const std::pair<const char*, std::function<int(modelClass&)>> readers[] = {
        {"till", [](modelClass& m) { return m.ReadTillageFile(kFolder); }},
        {"manu", [](modelClass& m) { return m.ReadManureFile(kFolder); }},
        {"graz", [](modelClass& m) { return m.ReadGrazingFile(kFolder); }},
        {"cut", [](modelClass& m) { return m.ReadCutFile(kFolder); }},
    };
    for (const auto& [kind, read] : readers) {
        SCOPED_TRACE(kind);
        drive.messages().Clear();
        // No SetUp in this loop: none of the four files exists, so each reader returns before it
        // changes any model field.
        model->year = 3;
        EXPECT_EQ(read(*model), 1001);
        const auto& shown = drive.messages().Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, EventPath(kind, 3) + " not found");
        EXPECT_EQ(shown[0].caption, "Error Message");
    }
}

// For these four readers a missing file ends the run, and the open failure is reported with the
// system's reason.
TEST_F(EventInputFiles, MissingFloodIrrigationFertilizerOrPlasticFileEndsTheRun) {
    const std::pair<const char*, Reader> readers[] = {
        {"flood", [](modelClass& m) { m.ReadFloodFile(0, kFolder); }},
        {"irri", [](modelClass& m) { m.ReadIrrigationFile(0, 1, kFolder); }},
        {"fert", [](modelClass& m) { m.ReadFertilizerFile(0, kFolder); }},
        {"plastic", [](modelClass& m) { m.ReadPlasticFile(kFolder); }},
    };
    for (const auto& [kind, read] : readers) {
        EXPECT_EQ(Fatal([&] { read(*model); }),
                  "Cannot open " + EventPath(kind) + ": No such file or directory") << kind;
    }
}

// A file that must be refused; expected is only part of the message, or the full tail after the
// path.
struct BadFile {
    const char* kind;
    std::string text;
    const char* expected;  // part of the message
};

// Any kind not listed, in practice "plastic", gets the plastic-film reader.
Reader ReaderOf(const std::string& kind) {
    if (kind == "flood") return [](modelClass& m) { m.ReadFloodFile(0, kFolder); };
    if (kind == "irri") return [](modelClass& m) { m.ReadIrrigationFile(0, 1, kFolder); };
    if (kind == "till") return [](modelClass& m) { m.ReadTillageFile(kFolder); };
    if (kind == "fert") return [](modelClass& m) { m.ReadFertilizerFile(0, kFolder); };
    if (kind == "manu") return [](modelClass& m) { m.ReadManureFile(kFolder); };
    if (kind == "graz") return [](modelClass& m) { m.ReadGrazingFile(kFolder); };
    if (kind == "cut") return [](modelClass& m) { m.ReadCutFile(kFolder); };
    return [](modelClass& m) { m.ReadPlasticFile(kFolder); };
}

// The upper limits are the lengths of each kind's lists; negative counts are refused for every
// kind but fertilizer, whose counts -1 to -3 select modes.
TEST_F(EventInputFiles, RefusesCountsTheListsCannotHold) {
    const BadFile cases[] = {
        {"flood", "30\n", "30 flooding events; at most 29 fit"},
        {"irri", "366 0 1\n", "366 irrigation events; at most 365 fit"},
        {"till", "50\n", "50 tillage events; at most 49 fit"},
        {"fert", "30\n", "30 fertilizer events; at most 29 fit"},
        {"manu", "50\n", "50 manure events; at most 49 fit"},
        {"graz", "8\n", "8 grazing events; at most 7 fit"},
        {"cut", "100\n", "100 cutting events; at most 99 fit"},
        {"plastic", "50 0\n", "50 plastic film events; at most 49 fit"},
        {"flood", "-1\n", "an event count of -1 is not allowed"},
        {"irri", "-1 0 1\n", "an event count of -1 is not allowed"},
        {"till", "-1\n", "an event count of -1 is not allowed"},
        {"cut", "-2\n", "an event count of -2 is not allowed"},
        {"plastic", "-1 0\n", "an event count of -1 is not allowed"},
    };
    // SetUp is not called: each file is refused before its count is stored, and the Write for the
    // next case replaces the file.
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.text);
        Write(c.kind, c.text);
        EXPECT_EQ(Fatal([&] { ReaderOf(c.kind)(*model); }), "Error in file " + EventPath(c.kind) + ": " + c.expected);
    }
}

// Each case stops at the first missing or malformed value; "abc" for a day and "x" for a count
// both count as not a number.
TEST_F(EventInputFiles, RefusesShortOrMalformedFiles) {
    const BadFile cases[] = {
        {"flood", "", "the event count is missing"},
        {"flood", "1\n150 200 0\n", "flooding event 1 of 1 is incomplete"},
        {"flood", "0\n0 1.0\n", "water-control option, leak rate and third value are missing"},
        {"flood", "0\n0 1.0 1.0 0.0\n", "the water-table file name is missing"},
        {"flood", "0\n0 1.0 1.0 0.0\nNone\n0 0 0\n", "six water-table parameters are incomplete"},
        {"irri", "2 0.5\n", "the first line"},
        {"irri", "2 0 1\n100 1 1\n", "irrigation event 2 of 2 is incomplete"},
        {"till", "2\n120 4\n", "tillage event 2 of 2 is incomplete"},
        {"till", "1\nabc 4\n", "tillage event 1 of 1 is incomplete or not a number"},
        {"fert", "x\n", "the event count is missing or not a number"},
        {"fert", "1\n125 0.05\n0 0 150\n", "fertilizer event 1 of 1 is incomplete"},
        {"fert", "-1\n", "the fertigation file name is missing"},
        {"manu", "1\n100 2000 20\n", "manure event 1 of 1 is incomplete"},
        {"graz", "1\n100 120 1 0 0 0 0 8 0\n", "grazing event 1 of 1 is incomplete"},
        {"cut", "1\n180 0.5\n", "cutting event 1 of 1 is incomplete"},
        {"plastic", "1\n", "the event count and ventilation option are missing"},
        {"plastic", "1 0\n100 150\n", "plastic film event 1 of 1 is incomplete"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.kind + (": " + c.text));
        Write(c.kind, c.text);
        const std::string shown = Fatal([&] { ReaderOf(c.kind)(*model); });
        EXPECT_EQ(shown.rfind("Error in file " + EventPath(c.kind) + ": ", 0), 0u) << shown;
        EXPECT_NE(shown.find(c.expected), std::string::npos) << shown;
    }
}

// A value beyond what the day's steps can mean is refused where it stands
// (file, line, value): an event on a day the year never has would be lost
// without a word, an index of 9.2e18 would irrigate 1e27 mm.
TEST_F(EventInputFiles, RefusesAbsurdValuesNamingTheirLine) {
    // The message after the path names the file line where the value ended, which for events split
    // over lines may be a later line than the count.
    struct Case {
        std::string kind;
        std::string text;
        std::string expected;  // after "Error in file <path>, "
    };
    const std::string fert = "0.000000 0.000000 150.000000 0.000000 0.000000 0.000000 0.000000\n0 0 0 0 0 0\n";
    // An index of 100 or more is checked against the fertigation range 100 to 1000, and one below
    // 100 against 0 to 1; so 50 is refused by the share range and 9.2e18 by the fertigation range.
    const Case cases[] = {
        {"irri", "0 9223372036854775808 0\n", "line 1: the irrigation index of the fertigation form 9.22337e+18 is outside 100 to 1000"},
        {"irri", "0 50 0\n", "line 1: the irrigation index 50 is outside 0 to 1"},
        {"irri", "0 -0.5 0\n", "line 1: the irrigation index -0.5 is outside 0 to 1"},
        {"irri", "2 0 1\n100 1 1\n366 1 1\n", "line 3: irrigation event 2: the day 366 is outside 1 to 365"},
        {"irri", "1 0 1\n100 5000 1\n", "line 2: irrigation event 1: the water 5000 is outside 0 to 100 cm"},
        {"till", "2\n120 4\n400 4\n", "line 3: tillage event 2: the day 400 is outside 1 to 365"},
        {"till", "1\n0 4\n", "line 2: tillage event 1: the day 0 is outside 1 to 365"},
        {"fert", "1\n400 0.05\n" + fert, "line 2: fertilizer event 1: the day 400 is outside 1 to 365"},
        {"fert", "1\n0 0.05\n" + fert, "line 2: fertilizer event 1: the day 0 is outside 1 to 365"},
        {"fert", "1\n128 0.05\n0 0 1e9 0 0 0 0\n0 0 0 0 0 0\n",
         "line 3: fertilizer event 1: an N amount 1e+09 is outside 0 to 100000 kg N/ha"},
        {"fert", "1\n128 0.05\n0 0 150 0 0 0 0\n0 0 2 0 0 0\n",
         "line 4: fertilizer event 1: the nitrification inhibitor efficiency 2 is outside 0 to 1"},
        {"manu", "1\n-5 2000 20 1 0\n", "line 2: manure event 1: the day -5 is outside 1 to 365"},
        {"manu", "1\n100 -1e30 20 1 0\n", "line 2: manure event 1: the amount -1e+30 is outside 0 to 100000 kg C/ha"},
        {"manu", "1\n100 2000 9.2e18 1 0\n", "line 2: manure event 1: the C/N ratio 9.2e+18 is outside 0 to 1000"},
        {"manu", "1\n100 2000 0 1 0\n", "line 2: manure event 1: the C/N ratio 0 must be above 0"},
        {"graz", "1\n100 500 1 0 0 0 0 8 0 20 1\n", "line 2: grazing event 1: the end day 500 is outside 1 to 365"},
        {"graz", "1\n100 120 1 0 0 0 0 30 0 20 1\n",
         "line 2: grazing event 1: the grazing hours 30 is outside 0 to 24 hours"},
        {"graz", "1\n100 120 -1 0 0 0 0 8 0 20 1\n",
         "line 2: grazing event 1: the heads of animal kind 1 -1 is outside 0 to 1000 heads/ha"},
        {"cut", "1\n180 -0.5 1\n", "line 2: cutting event 1: the fraction cut -0.5 is outside 0 to 1"},
        {"cut", "1\n999 0.5 1\n", "line 2: cutting event 1: the day 999 is outside 1 to 365"},
        {"plastic", "1 0\n100 150 1.5\n", "line 2: plastic film event 1: the covered fraction 1.5 is outside 0 to 1"},
        {"plastic", "1 0\n100 0 1\n", "line 2: plastic film event 1: the end day 0 is outside 1 to 365"},
        {"flood", "1\n0 200 0 0\n0 1.0 1.0 0.0\nNone\n0 0 0 0 0 0\n",
         "line 2: flooding event 1: the flood day 0 is outside 1 to 365"},
    };
    // A fresh model for each case, since a refused case may stop after storing part of its values.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind + (": " + c.text));
        SetUp();
        Write(c.kind, c.text);
        EXPECT_EQ(Fatal([&] { ReaderOf(c.kind)(*model); }), "Error in file " + EventPath(c.kind) + ", " + c.expected);
    }
}

// The edges of the ranges are taken; the fertigation form of the index too.
TEST_F(EventInputFiles, TakesValuesAtTheEdgesOfTheirRanges) {
    // Day 365, 100 cm of water and an index of exactly 1 are all accepted; with regionFlag 0 the
    // irrigation flag 0 does not set the index to 0.
    Write("irri", "1 1 1\n365 100 1\n");
    model->ReadIrrigationFile(0, 0, kFolder);
    EXPECT_EQ(model->irrigationDay[1], 365);
    EXPECT_FLOAT_EQ(model->irrigationIndex, 1.0f);
    // The same model reads a second irrigation file; 120 lies in the fertigation range and is not
    // a sample, so it is stored as read.
    Write("irri", "0 120 1\n");
    model->ReadIrrigationFile(0, 0, kFolder);
    EXPECT_FLOAT_EQ(model->irrigationIndex, 120.0f);
    Write("till", "1\n1 4\n");
    ASSERT_EQ(model->ReadTillageFile(kFolder), 0);
    EXPECT_EQ(model->tillDay[1], 1);
    // A cut fraction above 1 keeps its rule: it is cut as 1.
    Write("cut", "1\n180 1.3 1\n");
    ASSERT_EQ(model->ReadCutFile(kFolder), 0);
    EXPECT_FLOAT_EQ(model->cutFraction[1], 1.0f);
}

// The year on the model picks the file: year 4 reads till-4, whose method 5 gives 0.3 m, not year
// 1's method 2.
TEST_F(EventInputFiles, ReadsTheFileOfTheModelsYear) {
    Write("till", "1\n100 2\n", 1);
    Write("till", "1\n200 5\n", 4);
    model->year = 4;
    ASSERT_EQ(model->ReadTillageFile(kFolder), 0);
    EXPECT_EQ(model->tillDay[1], 200);
    EXPECT_FLOAT_EQ(model->tillDepth[1], 0.3f);
}

TEST_F(EventInputFiles, ReadsTheExampleSitesManagement) {
    // Real example inputs; the drive root is redirected to them, so every reader reads them by the
    // same paths it uses in a run.
    const std::filesystem::path exampleDrive =
        std::filesystem::path(VESK_SOURCE_DIR) / "data/examples/seattle-corn/drive";
    ASSERT_TRUE(std::filesystem::is_directory(exampleDrive)) << exampleDrive;
    vesk::platform::SetDriveRootOverride(exampleDrive);
    // Indexed by year, so slot 0 only fills the place for the years that start at 1.
    const int plantingDays[] = {0, 128, 122, 125, 119};
    for (int year = 1; year <= 4; ++year) {
        SCOPED_TRACE(year);
        SetUp();
        model->year = year;
        EXPECT_EQ(model->ReadFloodFile(0, kFolder), 0);
        model->ReadIrrigationFile(0, 1, kFolder);
        EXPECT_EQ(model->ReadTillageFile(kFolder), 0);
        EXPECT_EQ(model->ReadFertilizerFile(0, kFolder), 0);
        EXPECT_EQ(model->ReadManureFile(kFolder), 0);
        EXPECT_EQ(model->ReadGrazingFile(kFolder), 0);
        EXPECT_EQ(model->ReadCutFile(kFolder), 0);
        model->ReadPlasticFile(kFolder);

        EXPECT_EQ(model->floodEventCount, 0);
        EXPECT_EQ(model->floodOn, 0);
        EXPECT_EQ(model->waterRegime, 0);
        EXPECT_FLOAT_EQ(model->floodLeakFactor, 0.001f);
        EXPECT_EQ(model->irrigationCount, 0);
        EXPECT_FLOAT_EQ(model->irrigationIndex, 0.0f);
        ASSERT_EQ(model->tillCount, 1);
        // The one tillage falls before the planting day, and the one urea application of 150 kg
        // N/ha falls on it.
        EXPECT_LT(model->tillDay[1], plantingDays[year]);
        EXPECT_FLOAT_EQ(model->tillDepth[1], 0.2f);
        EXPECT_EQ(model->fertilizerMode, 0);
        ASSERT_EQ(model->fertilizerCount, 1);
        EXPECT_EQ(model->fertilizerDay[1], plantingDays[year]);
        EXPECT_FLOAT_EQ(model->fertilizerUrea[1], 150.0f);
        EXPECT_EQ(model->manureCount, 0);
        EXPECT_EQ(model->grazingEventCount, 0);
        EXPECT_EQ(model->cutEventCount, 0);
        EXPECT_EQ(model->plasticEventCount, 0);
    }
    // Reading four years of every kind showed no message at all.
    EXPECT_TRUE(drive.messages().Messages().empty());
}

}  // namespace

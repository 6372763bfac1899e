/*
 * Tests how the four facility parameter files (compost, lagoon, digester, field) are read into the
 * process-wide facility state. Each test writes the files on a test drive, calls
 * ReadFacilityParameters, and checks the state, the cover and capacity outputs, and the posted
 * messages. The fixture clears facilityState and facilityTotals before and after each test because
 * every test shares these globals. A file that is missing or refused must post a message naming
 * its path and then throw ExitRequested. A further test checks that parsing once and applying
 * later gives the same bytes as a direct read.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "facility_state.h"
#include "facility_totals.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"

namespace {

using vesk::facilityState;
using vesk::facilityTotals;
using vesk::platform::ExitRequested;

// Layer count passed to the reader; after a read the field application store is expected at slot
// kLayers + 7, which is 12 here.
constexpr int kLayers = 5;
constexpr const char* kCompostPath = "\\ManureVESK\\RESULT\\Inputs\\ManureCompost.txt";
constexpr const char* kLagoonPath = "\\ManureVESK\\RESULT\\Inputs\\ManureLagoon.txt";
constexpr const char* kDigesterPath = "\\ManureVESK\\RESULT\\Inputs\\ManureDigester.txt";
constexpr const char* kFieldPath = "\\ManureVESK\\RESULT\\Inputs\\ManureField.txt";

// Porosity 0.5, cover 1, two events, litter 10 kg at C/N 25; each event line is month, day and
// three shares, so 3 15 gives day 31 + 28 + 15 = 74 and 10 1 gives day 274.
constexpr const char* kCompostFile =
    "0.500000  1  2  10.000000  25.000000\n"
    "3 15 0.500000 0.200000 0.300000 \n"
    "10 1 0.500000 0.200000 0.300000\n";
// Capacity 1200 m3, surface 400 m2, cover 2, rain switch 0 and no removal events.
constexpr const char* kLagoonFile = "1200.000000 400.000000 2 0 0 \n";
// Class 1, factor 0.4, retention 20.7 days; the second line gives the field share 0.2, the lagoon
// share 0.3 and a remainder 0.9, which the reader replaces by 1 - 0.2 - 0.3 = 0.5.
constexpr const char* kDigesterFile = "1  0.400000  20.700000\n0.200000  0.300000  0.900000\n";
constexpr const char* kFieldFile = "12.500000\n";

class FacilityParametersTest : public ::testing::Test {
protected:
    // The state is cleared before the files are written, so no value from an earlier test can pass
    // a check; WriteAll then gives every test four valid files, and a test overwrites only the
    // file it varies.
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        facilityTotals = vesk::FacilityTotals{};
        WriteAll();
    }
    void TearDown() override {
        facilityState = vesk::FacilityState{};
        facilityTotals = vesk::FacilityTotals{};
    }

    void WriteAll() {
        drive.Write(kCompostPath, kCompostFile);
        drive.Write(kLagoonPath, kLagoonFile);
        drive.Write(kDigesterPath, kDigesterFile);
        drive.Write(kFieldPath, kFieldFile);
    }

    // Cover and capacity come back by reference; regionFlag 1 is the regional run, which keeps no
    // field area.
    void Read(int regionFlag = 0) { modelClass::ReadFacilityParameters(kLayers, regionFlag, cover, capacity); }

    // Returns an empty string when nothing was posted, so a missing message fails the comparison
    // instead of reading past an empty list.
    std::string LastMessage() {
        const auto& messages = drive.messages().Messages();
        return messages.empty() ? std::string() : messages.back().text;
    }

    vesk::testing::TestDrive drive;
    // Sentinels no valid file holds, so the checks show that the reader wrote both outputs.
    int cover = -7;
    float capacity = -7.0f;
};

TEST_F(FacilityParametersTest, ReadsTheFourFilesWithRemovalDays) {
    Read();

    EXPECT_FLOAT_EQ(facilityState.compostPorosity, 0.5f);
    EXPECT_EQ(facilityState.compostCover, 1);
    EXPECT_EQ(cover, 1);
    EXPECT_EQ(facilityState.removalEventCount[4], 2);
    EXPECT_FLOAT_EQ(facilityState.compostLitterAmount, 10.0f);
    EXPECT_FLOAT_EQ(facilityState.compostLitterCNRatio, 25.0f);
    EXPECT_EQ(facilityState.compostRemovalDay[1], 74);   // 31 + 28 + 15
    EXPECT_EQ(facilityState.compostRemovalDay[2], 274);  // 273 days before October
    for (int e : {1, 2}) {
        EXPECT_FLOAT_EQ(facilityState.removalToField[4][e], 0.5f);
        EXPECT_FLOAT_EQ(facilityState.removalToOther[4][e], 0.2f);
        EXPECT_FLOAT_EQ(facilityState.removalRemain[4][e], 0.3f);
    }

    EXPECT_FLOAT_EQ(facilityState.lagoonCapacity, 1200.0f);
    EXPECT_FLOAT_EQ(capacity, 1200.0f);
    EXPECT_FLOAT_EQ(facilityState.lagoonSurfaceArea, 400.0f);
    EXPECT_EQ(facilityState.lagoonCover, 2);
    EXPECT_EQ(facilityState.lagoonRainFlag, 0);
    EXPECT_EQ(facilityState.removalEventCount[5], 0);

    EXPECT_EQ(facilityState.digesterTemperatureClass, 1);
    EXPECT_FLOAT_EQ(facilityState.digesterClassFactor, 0.4f);
    // The digester's retention time is kept as the removal frequency of facility code 6.
    EXPECT_FLOAT_EQ(facilityState.removalFrequency[6], 20.7f);
    // The third value (0.9) is replaced by what field and lagoon leave.
    EXPECT_FLOAT_EQ(facilityState.removalToField[6][1], 0.2f);
    EXPECT_FLOAT_EQ(facilityState.removalToOther[6][1], 0.3f);
    EXPECT_NEAR(facilityState.removalRemain[6][1], 0.5f, 1e-6f);

    EXPECT_FLOAT_EQ(facilityState.fieldArea, 12.5f);
    // Left at the field application store.
    EXPECT_EQ(facilityTotals.facilityCode, 7);
    EXPECT_EQ(facilityTotals.facilitySlot, kLayers + 7);
    EXPECT_TRUE(drive.messages().Messages().empty());
}

// A capacity and a retention time of 0 are a farm without lagoon and
// without digester, as the desktop writes them: read, not refused.
TEST_F(FacilityParametersTest, ZeroCapacityAndRetentionMeanNoLagoonAndNoDigester) {
    // A capacity of 0 and a retention of 0 with all shares 0 must pass the range and sum checks.
    drive.Write(kLagoonPath, "0.000000  300.000000  1  1  0\n");
    drive.Write(kDigesterPath, "1  0.400000  0.000000\n0.000000  0.000000  0.000000\n");
    Read();
    EXPECT_EQ(facilityState.lagoonCapacity, 0.0f);
    EXPECT_EQ(capacity, 0.0f);
    EXPECT_EQ(facilityState.removalFrequency[6], 0.0f);
    EXPECT_TRUE(drive.messages().Messages().empty());
}

TEST_F(FacilityParametersTest, RegionalRunKeepsNoFieldArea) {
    // The file holds 12.5, yet a regional read leaves 0; the second read shows the value comes
    // from the file and not from what the first read left.
    Read(1);
    EXPECT_EQ(facilityState.fieldArea, 0.0f);
    Read(0);
    EXPECT_FLOAT_EQ(facilityState.fieldArea, 12.5f);
}

TEST_F(FacilityParametersTest, LagoonEventsAndInvalidDatesAndEventsBeyondTheCount) {
    drive.Write(kLagoonPath,
                "500  80  1  1  3\n"
                "1 31 0.2 0.3 0.5\n"
                "3 3 0.1 0.1 0.8\n"
                "12 31 0.3 0.3 0.4\n");
    // Slot 4 lies beyond the three events, so these preset values must survive the read untouched.
    // The dates resolve as 1 31 to 31, 3 3 to 31 + 28 + 3 = 62 and 12 31 to 365.
    facilityState.lagoonRemovalDay[4] = 200;
    facilityState.removalToField[5][4] = 0.9f;
    Read();
    EXPECT_EQ(facilityState.removalEventCount[5], 3);
    EXPECT_EQ(facilityState.lagoonRemovalDay[1], 31);
    EXPECT_EQ(facilityState.lagoonRemovalDay[2], 62);
    EXPECT_EQ(facilityState.lagoonRemovalDay[3], 365);
    EXPECT_FLOAT_EQ(facilityState.removalToField[5][2], 0.1f);
    EXPECT_FLOAT_EQ(facilityState.removalRemain[5][3], 0.4f);
    EXPECT_EQ(facilityState.lagoonRainFlag, 1);
    EXPECT_EQ(facilityState.lagoonCover, 1);
    EXPECT_EQ(facilityState.lagoonRemovalDay[4], 200);
    EXPECT_FLOAT_EQ(facilityState.removalToField[5][4], 0.9f);
}

TEST_F(FacilityParametersTest, FirstMissingFileEndsTheRun) {
    const char* order[] = {kCompostPath, kLagoonPath, kDigesterPath, kFieldPath};
    // For each k, the files from k onward are removed, so the message must name file k; this shows
    // the files open in the order compost, lagoon, digester, field and the read stops at the first
    // failure.
    for (int missing = 0; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        // Earlier rounds posted messages, so LastMessage would otherwise not belong to this round.
        drive.messages().Clear();
        WriteAll();
        // This file and every one after it are gone: the first is reported.
        for (int k = missing; k < 4; ++k) {
            std::filesystem::remove(vesk::platform::ResolvePath(order[k]));
        }
        EXPECT_THROW(Read(), ExitRequested);
        EXPECT_EQ(LastMessage(), std::string("Cannot open ") + order[missing] + ": No such file or directory");
    }
}

// The chain year reads the files once and puts the values into the state
// every day: from any state a day may leave, that gives byte for byte what
// reading the files would give.
TEST_F(FacilityParametersTest, ValuesReadOnceGiveTheStateAFreshReadGives) {
    struct Case {
        const char* lagoon;
        int regionFlag;
    };
    const Case cases[] = {
        {kLagoonFile, 0},
        {kLagoonFile, 1},
        {"500  80  1  1  3\n1 31 0.2 0.3 0.5\n3 3 0.1 0.1 0.8\n12 31 0.3 0.3 0.4\n", 0},
        {"1e-3 0 3 0 10\n"
         "1 1 0 0 1\n2 2 0 0 1\n3 3 0 0 1\n4 4 0 0 1\n5 5 0 0 1\n"
         "6 6 0 0 1\n7 7 0 0 1\n8 8 0 0 1\n9 9 0 0 1\n10 10 0.333333 0.333333 0.333333\n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lagoon);
        drive.Write(kLagoonPath, c.lagoon);
        // Parsed once, before any disturbance, so it must not depend on what the state holds.
        const vesk::FacilityParameters parsed = modelClass::ParseFacilityParameters(c.regionFlag);
        for (unsigned seed : {1u, 2u, 3u}) {
            // Whatever a day left in the state and the totals.
            auto disturb = [seed] {
                auto* state = reinterpret_cast<unsigned char*>(&facilityState);
                auto* totals = reinterpret_cast<unsigned char*>(&facilityTotals);
                unsigned x = seed;
                // Both disturb calls use the same seed, so the read pass and the apply pass start
                // from identical bytes. A member or padding byte that one pass sets and the other
                // leaves, or sets differently, then shows up in the memcmp. Three seeds vary the
                // starting bytes.
                for (std::size_t i = 0; i < sizeof facilityState; ++i) state[i] = (x = x * 1103515245u + 12345u) >> 16;
                for (std::size_t i = 0; i < sizeof facilityTotals; ++i)
                    totals[i] = (x = x * 1103515245u + 12345u) >> 16;
            };
            disturb();
            int readCover = -7;
            float readCapacity = -7.0f;
            modelClass::ReadFacilityParameters(kLayers, c.regionFlag, readCover, readCapacity);
            const vesk::FacilityState read = facilityState;
            const vesk::FacilityTotals readTotals = facilityTotals;

            disturb();
            // Different sentinels from the read pass, so equality proves that Apply wrote both
            // outputs itself.
            int cover = -8;
            float capacity = -8.0f;
            // Apply receives the layer count again because the facility slot in the totals is
            // derived from it.
            modelClass::ApplyFacilityParameters(parsed, kLayers, cover, capacity);
            EXPECT_EQ(std::memcmp(&read, &facilityState, sizeof read), 0);
            EXPECT_EQ(std::memcmp(&readTotals, &facilityTotals, sizeof readTotals), 0);
            EXPECT_EQ(cover, readCover);
            EXPECT_EQ(capacity, readCapacity);
        }
    }
}

TEST_F(FacilityParametersTest, RefusesShortOrOversizeFiles) {
    struct Case {
        const char* path;
        const char* text;
        const char* expected;  // part of the message
    };
    // Each case overwrites one valid file. The message must contain that file's path and the
    // expected part. For example, 1e40 lies beyond the float range and is reported like a
    // non-number, and the lagoon shares 0.9 + 0.2 + 0.1 = 1.2 fail the sum check.
    const Case cases[] = {
        {kCompostPath, "0.5 1 11 0 0\n", "the number of removal events 11 is outside 0 to 10"},
        {kLagoonPath, "100 50 1 0 12\n", "the number of removal events 12 is outside 0 to 10"},
        {kLagoonPath, "100 50 1 0 -1\n", "the number of removal events -1 is outside 0 to 10"},
        {kCompostPath, "0.5 1 2 0 0\n3 15 0.5 0.2 0.3\n", "removal event 2"},
        {kLagoonPath, "100 50 1\n", "the lagoon rain switch is missing"},
        {kCompostPath, "0.5 x 2 0 0\n", "the compost cover is missing or not a whole number"},
        {kDigesterPath, "1 0.4 20\n0.2\n", "the digester effluent share to the lagoon is missing"},
        {kDigesterPath, "", "the digester temperature class is missing"},
        {kFieldPath, "area\n", "the field area"},
        // Values the facilities cannot work with.
        {kLagoonPath, "-1 50 1 0 0\n", "the lagoon capacity -1.000000 m3 is not 0 (no lagoon) or above"},
        {kLagoonPath, "nan 50 1 0 0\n", "the lagoon capacity is missing or not a number"},
        {kLagoonPath, "100 1e40 1 0 0\n", "the lagoon surface area is missing or not a number"},
        {kLagoonPath, "100 50 1 0 1\n4 15 0.9 99999999 0.1\n", "the share to the next facility 1e+08 is outside 0 to 1"},
        {kLagoonPath, "100 50 1 0 1\n4 15 0.9 0.2 0.1\n", "removal event 1: the shares add up to"},
        {kLagoonPath, "100 50 1 0 1\n13 1 0.2 0.3 0.5\n", "removal event 1: month 13, day 1 is not a date"},
        {kLagoonPath, "100 50 1 0 1\n2 31 0.2 0.3 0.5\n", "removal event 1: month 2, day 31 is not a date"},
        {kLagoonPath, "100 50 1 0 1\n1 0 0.2 0.3 0.5\n", "removal event 1: month 1, day 0 is not a date"},
        {kCompostPath, "0.5 1 0 10 0\n", "its C/N ratio above 0"},
        {kCompostPath, "1.5 1 0 0 25\n", "the compost porosity 1.5 is outside 0 to 1"},
        {kDigesterPath, "1 0.4 -1\n1 0 0\n", "the retention time -1.000000 is not 0 (no digester) or a number"},
        {kDigesterPath, "1 0.4 20\n0.7 0.7 0\n", "the digester effluent: the shares add up to"},
        {kFieldPath, "-1\n", "the field area -1 is outside 0 to 1e+09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Messages are cleared and all files rewritten, so each case starts from four valid files
        // and reads only its own message.
        drive.messages().Clear();
        WriteAll();
        drive.Write(c.path, c.text);
        EXPECT_THROW(Read(), ExitRequested);
        const std::string message = LastMessage();
        EXPECT_NE(message.find(c.path), std::string::npos) << message;
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    }
}

}  // namespace

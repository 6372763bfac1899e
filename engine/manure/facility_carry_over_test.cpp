/*
 * Writes and reads the yearly carry-over file on a test drive: a year-1 model writes the file that
 * a year-2 model reads back. The tests check the exact text, the round trip of every pool, both
 * waters and both ages, the refusal of a NaN pool before any file exists, and the refusals of
 * damaged files. The shared facility state is reset before and after each test so the ages set
 * here reach no other test.
 */
#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <string>

#include "facility_state.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/exit.h"

namespace {

using vesk::facilityState;
using vesk::platform::ExitRequested;
using vesk::testing::Lines;
using vesk::testing::TestDrive;

constexpr int kLayers = 3;
constexpr int kCompost = kLayers + 4;
constexpr int kLagoon = kLayers + 5;
// Year 1 writes this file and year 2 reads it.
constexpr const char* kIni2 = "\\ManureVESK\\RESULT\\INPUTS\\ManureIni-2";

// The 21 carried pools of a slot, in file order.
float* Pool(modelClass& m, int slot, int i) {
    // Same order as the 21 columns of a pool line; each array decays to a pointer, so indexing it
    // by slot reaches that facility's pool.
    float* pools[21] = {m.layerVeryLabileLitterC, m.layerLabileLitterC, m.layerResistantLitterC,
                        m.layerLabileMicrobeC,    m.layerResistantMicrobeC, m.layerLabileHumadsC,
                        m.layerResistantHumadsC,  m.layerHumusC,          m.layerCO2,
                        m.layerDOC,               m.layerNH4,             m.layerNO3,
                        m.layerNO2,               m.layerNO,              m.layerN2O,
                        m.layerN2,                m.layerNH3Pool,         m.layerUrea,
                        m.layerOrganicP,          m.layerLabileP,         m.layerComplexP};
    return &pools[i][slot];
}

std::unique_ptr<modelClass> NewModel(int year) {
    auto m = std::make_unique<modelClass>();
    m->year = year;
    m->layerCount = kLayers;
    return m;
}

class CarryOver : public ::testing::Test {
protected:
    void SetUp() override {
        facilityState = vesk::FacilityState{};
        // Writing a file into INPUTS leaves that folder in place, so the write tests can create
        // their file there.
        drive.Write("\\ManureVESK\\RESULT\\INPUTS\\keep", "");  // the folder a run finds in place
    }
    void TearDown() override { facilityState = vesk::FacilityState{}; }
    TestDrive drive;
};

TEST_F(CarryOver, EmptyFacilitiesWriteZerosAndTheAges) {
    auto m = NewModel(1);
    facilityState.compostAge = 12;
    facilityState.digesterAge = 3;
    m->WriteManureIni();
    const std::string zeros =
        "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 "
        "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000";
    // %f prints six decimals, so each empty pool appears as 0.000000.
    EXPECT_EQ(drive.Read(kIni2), "Compost " + zeros + "\nLagoon " + zeros + "\nWater 0.000000 0.000000\nAges 12 3\n");
}

TEST_F(CarryOver, APoolThatIsNotANumberIsNotCarried) {
    auto m = NewModel(2);
    // A NaN in the lagoon's DOC stops the write before the file is opened, so year 3's file must
    // not exist.
    m->layerDOC[kLayers + 5] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(m->WriteManureIni(), vesk::platform::ExitRequested);
    ASSERT_FALSE(drive.messages().Messages().empty());
    EXPECT_EQ(drive.messages().Messages().back().text,
              "The facilities of year 2 ended with a pool that is not a number; "
              "\\ManureVESK\\RESULT\\INPUTS\\ManureIni-3 is not written");
    EXPECT_FALSE(vesk::platform::FileExists("\\ManureVESK\\RESULT\\INPUTS\\ManureIni-3"));
}

TEST_F(CarryOver, RoundTripRestoresEveryPoolAndTheAges) {
    auto writer = NewModel(1);
    for (int i = 0; i < 21; ++i) {
        *Pool(*writer, kCompost, i) = 1.5f + static_cast<float>(i) * 10.25f;
        *Pool(*writer, kLagoon, i) = 1000.0f + static_cast<float>(i) * 0.125f;
    }
    writer->layerWater[kCompost] = 500.25;
    writer->layerWater[kLagoon] = 305454.5;
    facilityState.compostAge = 40;
    facilityState.digesterAge = 7;
    writer->WriteManureIni();
    const auto lines = Lines(drive.Read(kIni2));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "Water 500.250000 305454.500000");
    EXPECT_EQ(lines[0].substr(0, 27), "Compost 1.500000 11.750000 ");

    // Zeroed ages show that the read, not the earlier write, sets them.
    facilityState.compostAge = 0;
    facilityState.digesterAge = 0;
    auto reader = NewModel(2);
    reader->ReadManureIni();
    for (int i = 0; i < 21; ++i) {
        EXPECT_FLOAT_EQ(*Pool(*reader, kCompost, i), *Pool(*writer, kCompost, i)) << "compost pool " << i + 1;
        EXPECT_FLOAT_EQ(*Pool(*reader, kLagoon, i), *Pool(*writer, kLagoon, i)) << "lagoon pool " << i + 1;
    }
    EXPECT_DOUBLE_EQ(reader->layerWater[kCompost], 500.25);
    EXPECT_DOUBLE_EQ(reader->layerWater[kLagoon], 305454.5);
    EXPECT_EQ(facilityState.compostAge, 40);
    EXPECT_EQ(facilityState.digesterAge, 7);
}

TEST_F(CarryOver, LabelsDoNotSteerTheReading) {
    std::string lagoon = "Lagoon";
    std::string compost = "Compost";
    for (int i = 1; i <= 21; ++i) {
        lagoon += " " + std::to_string(i * 2) + ".0";
        compost += " " + std::to_string(i) + ".0";
    }
    // The lagoon-labelled line comes first, so its values 2, 4, ... 42 land in the compost and the
    // compost-labelled 1, 2, ... land in the lagoon.
    drive.Write(kIni2, lagoon + "\n" + compost + "\nWater 1 2\nAges 0 0\n");
    auto m = NewModel(2);
    m->ReadManureIni();
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[kCompost], 2.0f);
    EXPECT_FLOAT_EQ(m->layerComplexP[kCompost], 42.0f);
    EXPECT_FLOAT_EQ(m->layerVeryLabileLitterC[kLagoon], 1.0f);
}

TEST_F(CarryOver, DamagedFilesAreRefusedNamingTheFile) {
    std::string full = "Compost";
    for (int i = 1; i <= 21; ++i) full += " 1.0";
    struct Case {
        const char* name;
        std::string text;  // nullopt-like: empty name means no file
        std::string message;
    };
    // The no-file case must stay first: the drive is not cleared between cases, so any later case
    // would leave a file for it to open.
    const Case cases[] = {
        {"no file", "", "Cannot open"},
        {"short compost line", "Compost 1 2 3\n", "value 4"},
        {"lagoon line missing", full + "\n", "lagoon"},
        {"water missing", full + "\n" + full + "\n", "water"},
        {"ages missing", full + "\n" + full + "\nWater 1 2\n", "ages"},
        {"label too long", "AVeryLongLabelOfTwentyOrMore 1\n", "ManureIni-2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) drive.Write(kIni2, c.text);
        auto m = NewModel(2);
        // A refused file ends in ExitRequested; a read that returns means the damage went
        // unnoticed.
        try {
            m->ReadManureIni();
            ADD_FAILURE() << "read on";
        } catch (const ExitRequested&) {
        }
        const auto& messages = drive.messages().Messages();
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.back().text.find(c.message), std::string::npos) << messages.back().text;
        // Whichever line failed, the message must name the file.
        EXPECT_NE(messages.back().text.find("ManureIni-2"), std::string::npos) << messages.back().text;
    }
}

}  // namespace

/*
 * Tests the year-end carry-over writers of modelClass and the file copy they rely on, each on a
 * fresh TestDrive whose root holds the folders that the backslash paths name. Soil tests build a
 * profile in one of two ways: from fixed numbers, so the whole expected file can be spelled out,
 * or by reading a first-year soil file and then giving its values distinct numbers. The profile is
 * written, then read back into a next-year model and compared member by member through tables of
 * member pointers. Crop tests put three crop states into slots, write the carried crops and read
 * them with ReadCropFiles. Failure tests expect ExitRequested, check the last message box text and
 * check that no partial file is left behind.
 */
#include "carry_over.h"

#include <gtest/gtest.h>

#include <limits>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/result_file.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::ExitRequested;
using vesk::testing::TestDrive;

// Soil files are named by year: a year-1 model reads soil-1 and writes soil-2, which a year-2
// model then reads, as the naming cases (year 4 writes soil-5) show.
constexpr const char* kSoil1 = "\\ManureVESK\\RESULT\\INPUTS\\soil-1";
constexpr const char* kSoil2 = "\\ManureVESK\\RESULT\\INPUTS\\soil-2";
constexpr const char* kCropini2 = "\\ManureVESK\\RESULT\\INPUTS\\cropini-2";
// Folder handed to ReadCropFiles; crop-2 inside it is the year-2 crop file, which the round-trip
// test writes with a count of 0, so that the carried crops are all the reader finds.
constexpr const char* kCropFolder = "\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1";
constexpr const char* kCrop2 = "\\ManureVESK\\RESULT\\INPUTS\\FarmCrop_1\\crop-2";

// The real folder behind the INPUTS paths: the drive root plus one component per
// backslash-separated part.
fs::path InputsFolder(const TestDrive& drive) { return drive.root() / "ManureVESK" / "RESULT" / "INPUTS"; }

// The writers create files but not folders (the uncreatable-file tests rely on that), so every
// test expecting a written file makes this folder first.
void MakeInputsFolder(const TestDrive& drive) { fs::create_directories(InputsFolder(drive)); }

// The year decides the file names read and written (year 1 writes soil-2 and cropini-2);
// temperature and CO2 factor get the same fixed values in every test.
std::unique_ptr<modelClass> NewModel(int year) {
    auto m = std::make_unique<modelClass>();
    m->year = year;
    m->annualMeanTemp = 10.0f;
    m->co2Factor = 1.0f;
    return m;
}

// Text of the newest message box the drive recorded, or an empty string when none was shown, so
// the checks and failure output work either way.
std::string LastMessage(TestDrive& drive) {
    const auto& messages = drive.messages().Messages();
    return messages.empty() ? std::string() : messages.back().text;
}

// Splits on any whitespace, so line breaks count like spaces: "1\nLoam\n" gives two tokens. The
// token counts and 1-based positions below rely on this.
std::vector<std::string> Tokens(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> tokens;
    for (std::string word; in >> word;) tokens.push_back(word);
    return tokens;
}


// Tolerance of a value written with "%f" and read back as float.
void ExpectRoundTrip(float actual, float expected, const std::string& what) {
    // "%f" keeps six decimals, so a written value may be off by up to 5e-7; the relative term
    // covers float precision on larger values. For 1200.5 the allowed gap is 5e-7 + 0.0012005.
    EXPECT_NEAR(actual, expected, 5e-7 + 1e-6 * std::fabs(expected)) << what;
}

using LayerTable = float (modelClass::*)[vesk::kLayerSlots];
// Pairs a per-layer table, a float array of kLayerSlots indexed by layer number from 1, with its
// name for failure messages.
struct LayerValue {
    const char* name;
    LayerTable member;
};

// Layer values that the next year's reader keeps as the file gives them.
const LayerValue kKeptLayerValues[] = {
    {"layerVeryLabileLitterC", &modelClass::layerVeryLabileLitterC},
    {"layerLabileLitterC", &modelClass::layerLabileLitterC},
    {"layerResistantLitterC", &modelClass::layerResistantLitterC},
    {"layerHumusC", &modelClass::layerHumusC},
    {"layerNO2", &modelClass::layerNO2},
    {"layerNO3", &modelClass::layerNO3},
    {"layerNH4", &modelClass::layerNH4},
    {"layerExchNH4", &modelClass::layerExchNH4},
    {"layerUrea", &modelClass::layerUrea},
    {"layerNH3Pool", &modelClass::layerNH3Pool},
    {"layerNO", &modelClass::layerNO},
    {"layerN2O", &modelClass::layerN2O},
    {"layerN2", &modelClass::layerN2},
    {"layerTemp", &modelClass::layerTemp},
    {"layerWfps", &modelClass::layerWfps},
    {"layerIce", &modelClass::layerIce},
    {"layerEhHour", &modelClass::layerEhHour},
    {"layerCH4", &modelClass::layerCH4},
    {"layerFreezeKilledC", &modelClass::layerFreezeKilledC},
    {"layerMethanogenIndex", &modelClass::layerMethanogenIndex},
    {"layerCharC", &modelClass::layerCharC},
    {"layerDOC", &modelClass::layerDOC},
    {"layerDepth", &modelClass::layerDepth},
    {"layerInitialSOCContent", &modelClass::layerInitialSOCContent},
    {"layerPorosity", &modelClass::layerPorosity},
    {"layerClay", &modelClass::layerClay},
    {"layerWiltingPoint", &modelClass::layerWiltingPoint},
    {"layerSoilPH", &modelClass::layerSoilPH},
    {"layerSoilMass", &modelClass::layerSoilMass},
    {"layerVolume", &modelClass::layerVolume},
    {"layerHydraulicConductivity", &modelClass::layerHydraulicConductivity},
    {"layerRedoxPoolA", &modelClass::layerRedoxPoolA},
    {"layerRedoxPoolB", &modelClass::layerRedoxPoolB},
    {"layerSO4", &modelClass::layerSO4},
    {"layerOrganicP", &modelClass::layerOrganicP},
    {"layerSorbedP", &modelClass::layerSorbedP},
    {"layerLabileP", &modelClass::layerLabileP},
    {"layerDayDOC", &modelClass::layerDayDOC},
};

// Values the reader derives again on loading; the file must still carry the
// writer's own values, checked on the text (position in the layer group).
struct WrittenLayerValue {
    const char* name;
    LayerTable member;
    // 1-based token position inside one layer's group of 48 tokens. In the numbered profile, token
    // n of the group holds 100 + n, so 4 is the first value of the group's second line and 31 the
    // third value of the line that begins with the layer texture.
    int position;
};
// Position 37 holds the bulk density, which the layer section writes among the repeated header
// values (11 in the numbered profile). The other five positions carry their own 100 + n numbers.
const WrittenLayerValue kRederivedLayerValues[] = {
    {"layerLabileMicrobeC", &modelClass::layerLabileMicrobeC, 4},
    {"layerResistantMicrobeC", &modelClass::layerResistantMicrobeC, 5},
    {"layerLabileHumadsC", &modelClass::layerLabileHumadsC, 6},
    {"layerResistantHumadsC", &modelClass::layerResistantHumadsC, 7},
    {"layerBottomDepth", &modelClass::layerBottomDepth, 31},
    {"layerBulkDensity", &modelClass::layerBulkDensity, 37},
};

using ProfileValue = float modelClass::*;
struct NamedProfileValue {
    const char* name;
    ProfileValue member;
};
// Profile-wide floats compared after the round trip; the texture name, stubbleC and the two
// fertilizer store arrays are compared in their own checks.
const NamedProfileValue kProfileValues[] = {
    {"fieldCapacity", &modelClass::fieldCapacity},
    {"lateralInfluxIndex", &modelClass::lateralInfluxIndex},
    {"initialNitratePpm", &modelClass::initialNitratePpm},
    {"initialAmmoniumPpm", &modelClass::initialAmmoniumPpm},
    {"litterFraction", &modelClass::litterFraction},
    {"humadsFraction", &modelClass::humadsFraction},
    {"humusFraction", &modelClass::humusFraction},
    {"soilFileSpare", &modelClass::soilFileSpare},
    {"profileDepth", &modelClass::profileDepth},
    {"clayFactorA", &modelClass::clayFactorA},
    {"clayFactorB", &modelClass::clayFactorB},
    {"clayFactorC", &modelClass::clayFactorC},
    {"bypassFlow", &modelClass::bypassFlow},
    {"cnMicrobe", &modelClass::cnMicrobe},
    {"cnHumads", &modelClass::cnHumads},
    {"cnHumus", &modelClass::cnHumus},
    {"cnVeryLabileLitter", &modelClass::cnVeryLabileLitter},
    {"cnLabileLitter", &modelClass::cnLabileLitter},
    {"cnResistantLitter", &modelClass::cnResistantLitter},
    {"cnCharC", &modelClass::cnCharC},
    {"stubbleP", &modelClass::stubbleP},
    {"leafWater", &modelClass::leafWater},
    {"pondWater", &modelClass::pondWater},
    {"snowpack", &modelClass::snowpack},
    {"soilMicrobialIndex", &modelClass::soilMicrobialIndex},
    {"retentionLayerDepth", &modelClass::retentionLayerDepth},
    {"fieldSlope", &modelClass::fieldSlope},
    {"soilSalinity", &modelClass::soilSalinity},
    {"deepWaterPool", &modelClass::deepWaterPool},
    {"waterTableDepth", &modelClass::waterTableDepth},
    {"waterTableIndex", &modelClass::waterTableIndex},
    {"soilCarryA", &modelClass::soilCarryA},
    {"adjustedLitterFactor", &modelClass::adjustedLitterFactor},
    {"adjustedHumadsFactor", &modelClass::adjustedHumadsFactor},
    {"adjustedHumusFactor", &modelClass::adjustedHumusFactor},
    {"soilCarryB", &modelClass::soilCarryB},
    {"soilCarryC", &modelClass::soilCarryC},
    {"soilCarryD", &modelClass::soilCarryD},
    {"soilCarryE", &modelClass::soilCarryE},
};

using ProfileInt = int modelClass::*;
struct NamedProfileInt {
    const char* name;
    ProfileInt member;
};
// Integers compared exactly; the writer prints them with no decimals, for example "13" for
// bypassFlowClass in the header.
const NamedProfileInt kProfileInts[] = {
    {"layerCount", &modelClass::layerCount},
    {"bypassFlowClass", &modelClass::bypassFlowClass},
    {"soilWetFlag", &modelClass::soilWetFlag},
    {"daysSinceManure", &modelClass::daysSinceManure},
    {"wetEvent", &modelClass::wetEvent},
    {"wetEventDays", &modelClass::wetEventDays},
    {"erosionOn", &modelClass::erosionOn},
    {"fertilizerStoreOn", &modelClass::fertilizerStoreOn},
};

// A first-year soil file of three 5 cm layers.
std::string FirstYearSoilFile() {
    // Read by ReadSoilProfile in year 1, so the round trip starts from a profile that the reader
    // itself built. The test relies only on it giving three layers, which is asserted right after
    // reading.
    return "4\nSilt_Loam\n"
           "0.2 0.5 0.02 0.6 0.2 1.0 0 0\n"
           "1.25 6.5 1 0.02 5 0.5 0.01 0.05 0.94\n"
           "0.7 0.05 0.5 625000 250 3\n"
           "0.35 1.2 2.2255 0.1 1\n"
           "8 12 11 5 25 100\n"
           "0.001 0.002 0.003 10 20 30\n"
           "500 0 0\n\n"
           "1.0\n0.1\n0 0.3\n0.6\n0.2\n0.1 2\n"
           "10 20 50 250 4700 0.5 1.25 0.0875 0.0375\n"
           "8\n0.5\n0\n20\n1.0\n1.1\n1.2\n10\n9\n";
}

// Gives every carried layer value a value of its own, so that two values
// written in each other's places cannot go unnoticed.
void GiveDistinctLayerValues(modelClass& m) {
    // Layers run from 1 to layerCount. p counts across both tables, so within one layer every
    // value differs: for layer 1 the 38 kept tables get 11.125, 11.25, … 15.75 and the six
    // rederived ones 20.25 to 21.5. Each further layer adds 10.
    for (int i = 1; i <= m.layerCount; ++i) {
        int p = 0;
        for (const LayerValue& v : kKeptLayerValues) (m.*v.member)[i] = 1.0f + 0.125f * ++p + 10.0f * i;
        for (const WrittenLayerValue& v : kRederivedLayerValues) (m.*v.member)[i] = 0.5f + 0.25f * ++p + 10.0f * i;
        // Texture is an integer per layer (4, 5, 6 here) and is compared exactly after reading.
        m.layerTexture[i] = 3 + i;
    }
    // Layer 2 is thinner, so thickness and bottom depth are not the top layer's.
    m.layerDepth[2] = 0.04f;
}

// Tail values are chosen with at most four decimals (0.0625, 0.375, -1.25, …), so "%f" prints them
// with no rounding. Store slot k gets 20 + k and its start value 30 + k for k = 0..6.
void GiveDistinctTailValues(modelClass& m) {
    m.soilMicrobialIndex = 0.75f;
    m.retentionLayerDepth = 1.5f;
    m.fieldSlope = 2.5f;
    m.soilSalinity = 0.375f;
    m.deepWaterPool = 0.0625f;
    m.daysSinceManure = 17;
    m.waterTableDepth = -1.25f;
    m.wetEvent = 1;
    m.wetEventDays = 9;
    m.waterTableIndex = 0.625f;
    m.erosionOn = 1;
    m.soilCarryA = 3.25f;
    m.adjustedLitterFactor = 1.125f;
    m.adjustedHumadsFactor = 1.375f;
    m.adjustedHumusFactor = 1.625f;
    m.soilCarryB = 4.5f;
    m.soilCarryC = 5.5f;
    m.soilCarryD = 6.5f;
    m.soilCarryE = 7.5f;
    for (int k = 0; k < 7; ++k) {
        m.fertilizerStore[k] = 20.0f + k;
        m.fertilizerStoreStart[k] = 30.0f + k;
    }
    m.fertilizerStoreOn = 1;
}

// ---------------------------------------------------------------- soil file

// A one-layer profile whose every written value is its place in the file
// (header 1..45, layer 101..148, tail 201..235), except where the layer
// section repeats a header value of the top layer.
std::unique_ptr<modelClass> NumberedOneLayerProfile() {
    auto m = NewModel(1);
    modelClass& s = *m;
    // Header values in file order: token 1 is the texture, 2 the texture name, 3 the clay, and so
    // on. Token 25 is the layer count, which must be 1. Tokens 9, 10 and 45 get no value here and
    // appear as 0.000000 in the expected text.
    s.layerTexture[1] = 1;
    std::snprintf(s.soilTextureName, sizeof s.soilTextureName, "Loam");
    s.layerClay[1] = 3;
    s.layerPorosity[1] = 4;
    s.layerHydraulicConductivity[1] = 5;
    s.fieldCapacity = 6;
    s.layerWiltingPoint[1] = 7;
    s.lateralInfluxIndex = 8;
    s.layerBulkDensity[1] = 11;
    s.layerSoilPH[1] = 12;
    s.bypassFlowClass = 13;
    s.layerInitialSOCContent[1] = 14;
    s.initialNitratePpm = 15;
    s.initialAmmoniumPpm = 16;
    s.litterFraction = 17;
    s.humadsFraction = 18;
    s.humusFraction = 19;
    s.soilFileSpare = 20;
    s.layerDepth[1] = 21;
    s.profileDepth = 22;
    s.layerSoilMass[1] = 23;
    s.layerVolume[1] = 24;
    s.layerCount = 1;
    s.clayFactorA = 26;
    s.clayFactorB = 27;
    s.clayFactorC = 28;
    s.bypassFlow = 29;
    s.soilWetFlag = 30;
    s.cnMicrobe = 31;
    s.cnHumads = 32;
    s.cnHumus = 33;
    s.cnVeryLabileLitter = 34;
    s.cnLabileLitter = 35;
    s.cnResistantLitter = 36;
    s.leafWater = 37;
    s.pondWater = 38;
    s.snowpack = 39;
    s.stubbleC[0] = 40;
    s.stubbleC[1] = 41;
    s.stubbleC[2] = 42;
    s.cnCharC = 43;
    s.stubbleP = 44;

    // Layer values numbered 100 + position in the group. Positions 125 and 126 appear as 0.000000.
    // Positions 129 to 141 repeat the texture and header values (depth 21, SOC content 14,
    // porosity 4, …), so among them only the bottom depth (131) gets a number of its own.
    s.layerVeryLabileLitterC[1] = 101;
    s.layerLabileLitterC[1] = 102;
    s.layerResistantLitterC[1] = 103;
    s.layerLabileMicrobeC[1] = 104;
    s.layerResistantMicrobeC[1] = 105;
    s.layerLabileHumadsC[1] = 106;
    s.layerResistantHumadsC[1] = 107;
    s.layerHumusC[1] = 108;
    s.layerNO2[1] = 109;
    s.layerNO3[1] = 110;
    s.layerNH4[1] = 111;
    s.layerExchNH4[1] = 112;
    s.layerUrea[1] = 113;
    s.layerNH3Pool[1] = 114;
    s.layerNO[1] = 115;
    s.layerN2O[1] = 116;
    s.layerN2[1] = 117;
    s.layerTemp[1] = 118;
    s.layerWfps[1] = 119;
    s.layerIce[1] = 120;
    s.layerEhHour[1] = 121;
    s.layerCH4[1] = 122;
    s.layerFreezeKilledC[1] = 123;
    s.layerMethanogenIndex[1] = 124;
    s.layerCharC[1] = 127;
    s.layerDOC[1] = 128;
    s.layerBottomDepth[1] = 131;
    s.layerRedoxPoolA[1] = 142;
    s.layerRedoxPoolB[1] = 143;
    s.layerSO4[1] = 144;
    s.layerOrganicP[1] = 145;
    s.layerSorbedP[1] = 146;
    s.layerLabileP[1] = 147;
    s.layerDayDOC[1] = 148;

    // Tail values are 200 + position. Position 218 gets no value and appears as 0.000000; the
    // integers 206, 208, 209, 211 and 235 appear without decimals.
    s.soilMicrobialIndex = 201;
    s.retentionLayerDepth = 202;
    s.fieldSlope = 203;
    s.soilSalinity = 204;
    s.deepWaterPool = 205;
    s.daysSinceManure = 206;
    s.waterTableDepth = 207;
    s.wetEvent = 208;
    s.wetEventDays = 209;
    s.waterTableIndex = 210;
    s.erosionOn = 211;
    s.soilCarryA = 212;
    s.adjustedLitterFactor = 213;
    s.adjustedHumadsFactor = 214;
    s.adjustedHumusFactor = 215;
    s.soilCarryB = 216;
    s.soilCarryC = 217;
    s.soilCarryD = 219;
    s.soilCarryE = 220;
    for (int k = 0; k < 7; ++k) {
        s.fertilizerStore[k] = static_cast<float>(221 + k);
        s.fertilizerStoreStart[k] = static_cast<float>(228 + k);
    }
    s.fertilizerStoreOn = 235;

    // Slot 2 is no layer of this profile and must not be written.
    s.layerNO3[2] = 999;
    return m;
}

TEST(WriteSoilCarryOver, WritesHeaderOneLayerGroupAndTailInTheirLayout) {
    TestDrive drive;
    MakeInputsFolder(drive);
    auto m = NumberedOneLayerProfile();
    // Region flag 0 with cell variant 0 selects the plain soil-(year+1) name; region years 0 with
    // flag 0 writes no extra copy.
    m->WriteSoilCarryOver(0, 0, 0);

    // The whole file, value by value: 45 header tokens, a blank line, one 48-token group for the
    // single layer, then 35 tail tokens. Floats carry six decimals and the 999 placed in slot 2
    // appears nowhere.
    const std::string expected =
        "1\n"
        "Loam\n"
        "3.000000 4.000000 5.000000 6.000000 7.000000 8.000000 0.000000 0.000000\n"
        "11.000000 12.000000 13 14.000000 15.000000 16.000000 17.000000 18.000000 19.000000\n"
        "20.000000 21.000000 22.000000 23.000000 24.000000 1\n"
        "26.000000 27.000000 28.000000 29.000000 30\n"
        "31.000000 32.000000 33.000000 34.000000 35.000000 36.000000\n"
        "37.000000 38.000000 39.000000 40.000000 41.000000 42.000000\n"
        "43.000000 44.000000 0.000000\n"
        "\n"
        "101.000000 102.000000 103.000000\n"
        "104.000000 105.000000 106.000000 107.000000 108.000000\n"
        "109.000000 110.000000 111.000000 112.000000 113.000000 114.000000\n"
        "115.000000 116.000000 117.000000\n"
        "118.000000 119.000000 120.000000\n"
        "121.000000 122.000000\n"
        "123.000000 124.000000 0.000000 0.000000\n"
        "127.000000 128.000000\n"
        "1 21.000000 131.000000 14.000000\n"
        "4.000000 3.000000 6.000000 7.000000 11.000000 12.000000\n"
        "23.000000 24.000000 5.000000\n"
        "142.000000 143.000000 144.000000\n"
        "145.000000 146.000000 147.000000 148.000000\n"
        "201.000000\n"
        "202.000000\n"
        "203.000000 204.000000\n"
        "205.000000\n"
        "206\n"
        "207.000000\n"
        "208 209\n"
        "210.000000\n"
        "211\n"
        "212.000000\n"
        "213.000000\n"
        "214.000000\n"
        "215.000000\n"
        "216.000000 217.000000 0.000000\n"
        "219.000000 220.000000\n"
        "221.000000 222.000000 223.000000 224.000000 225.000000 226.000000 227.000000\n"
        "228.000000 229.000000 230.000000 231.000000 232.000000 233.000000 234.000000\n"
        "235\n";
    EXPECT_EQ(drive.Read(kSoil2), expected);
    // Checks the expected text itself: 45 + 48 + 35 = 128 tokens, the counts the other tests scale
    // by layer.
    EXPECT_EQ(Tokens(expected).size(), 45u + 48u + 35u);
    // A normal write shows no message box.
    EXPECT_TRUE(drive.messages().Messages().empty());
}

TEST(WriteSoilCarryOver, NamesTheFileForTheNextYearByRunAndCellVariant) {
    struct Case {
        int regionFlag;
        int cellVariant;
        int year;
        const char* expected;  // name in INPUTS, exactly as created
    };
    // With flag 0 the name is soil-(year+1) whatever the variant. With flag 1 it is Soil-A or
    // Soil-B followed by year+1; in these cases variants 0, 1 and -1 give A, and 2 and 999 give B.
    const Case cases[] = {
        {0, 0, 1, "soil-2"},   {0, 999, 4, "soil-5"}, {0, 7, 9, "soil-10"},
        {1, 0, 2, "Soil-A3"},  {1, 1, 2, "Soil-A3"},  {1, -1, 2, "Soil-A3"},
        {1, 2, 2, "Soil-B3"},  {1, 999, 1, "Soil-B2"},
    };
    for (const Case& c : cases) {
        TestDrive drive;
        MakeInputsFolder(drive);
        auto m = NumberedOneLayerProfile();
        m->year = c.year;
        m->WriteSoilCarryOver(c.regionFlag, c.cellVariant, 0);
        std::vector<std::string> names;
        // Lists the whole folder, so a case fails both on a wrong name, letter case included, and
        // on any second file.
        for (const auto& entry : fs::directory_iterator(InputsFolder(drive))) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{c.expected})
            << "region " << c.regionFlag << " variant " << c.cellVariant << " year " << c.year;
    }
}

TEST(WriteSoilCarryOver, RoundTripsEveryLayerAndProfileValueThroughTheReader) {
    TestDrive drive;
    drive.Write(kSoil1, FirstYearSoilFile());
    auto first = NewModel(1);
    // The year-1 model reads soil-1. The assert stops the test at once if that file yields some
    // other number of layers, since every later index assumes three.
    first->ReadSoilProfile(0, 0, 0);
    ASSERT_EQ(first->layerCount, 3);
    // Replaces the values read from the file with distinct ones, so that a value written in
    // another's place shows up as a mismatch.
    GiveDistinctLayerValues(*first);
    GiveDistinctTailValues(*first);
    first->stubbleP = 2.75f;  // the residue's P passes to the next year with its C
    first->WriteSoilCarryOver(0, 0, 0);

    const std::string text = drive.Read(kSoil2);
    const std::vector<std::string> tokens = Tokens(text);
    // Three layers give 45 + 3 × 48 + 35 = 224 tokens; the position checks below index into this
    // list.
    ASSERT_EQ(tokens.size(), 45u + 3u * 48u + 35u);

    auto next = NewModel(2);
    // The year-2 model's year makes it read the soil-2 just written.
    next->ReadSoilProfile(0, 0, 0);
    // Any message box means the reader rejected the file; the last one is printed to show why.
    EXPECT_TRUE(drive.messages().Messages().empty()) << LastMessage(drive);

    EXPECT_STREQ(next->soilTextureName, first->soilTextureName);
    // Each member pointer is applied to both models, so a single loop compares the same field
    // before and after the round trip.
    for (const NamedProfileValue& v : kProfileValues) ExpectRoundTrip(next.get()->*v.member, first.get()->*v.member, v.name);
    for (const NamedProfileInt& v : kProfileInts) EXPECT_EQ(next.get()->*v.member, first.get()->*v.member) << v.name;
    for (int k = 0; k < 3; ++k) ExpectRoundTrip(next->stubbleC[k], first->stubbleC[k], "stubbleC");
    for (int k = 0; k < 7; ++k) {
        ExpectRoundTrip(next->fertilizerStore[k], first->fertilizerStore[k], "fertilizerStore");
        ExpectRoundTrip(next->fertilizerStoreStart[k], first->fertilizerStoreStart[k], "fertilizerStoreStart");
    }

    for (int i = 1; i <= 3; ++i) {
        const std::string layer = " of layer " + std::to_string(i);
        EXPECT_EQ(next->layerTexture[i], first->layerTexture[i]) << "layerTexture" << layer;
        for (const LayerValue& v : kKeptLayerValues) {
            ExpectRoundTrip((next.get()->*v.member)[i], (first.get()->*v.member)[i], v.name + layer);
        }
        // The reader splits the humads again, but keeps their sum.
        const float humads = first->layerLabileMicrobeC[i] + first->layerResistantMicrobeC[i] +
                             first->layerLabileHumadsC[i] + first->layerResistantHumadsC[i];
        // For layer 1 the four split pools hold 20.25, 20.5, 20.75 and 21.0, so the humads read
        // back must total 82.5 within 1e-4.
        EXPECT_NEAR(next->layerHumadsC[i], humads, 1e-4f) << layer;
        // Tokens before layer i's group: 45 header tokens plus 48 for each earlier layer, for
        // example 141 for layer 3. Positions are 1-based, hence the -1 below.
        const std::size_t group = 45 + static_cast<std::size_t>(i - 1) * 48;
        for (const WrittenLayerValue& v : kRederivedLayerValues) {
            ExpectRoundTrip(std::stof(tokens[group + v.position - 1]), (first.get()->*v.member)[i], v.name + layer);
        }
    }
}

TEST(WriteSoilCarryOver, SumsTheYearEndPoolsOverTheLayers) {
    TestDrive drive;
    MakeInputsFolder(drive);
    auto m = NumberedOneLayerProfile();
    // Grows the numbered profile to two layers; slot 3 is then below the profile, and the values
    // placed there must stay out of the sums.
    m->layerCount = 2;
    m->layerDepth[2] = 0.05f;
    const float no3[] = {2, 3}, nh4[] = {1, 2}, nh3[] = {0.5f, 0.5f}, urea[] = {0.25f, 0.75f};
    const float no[] = {0.125f, 0.375f}, clay[] = {4, 6}, n2o[] = {0.75f, 0.25f}, n2[] = {1.25f, 0.75f};
    const float veryLabile[] = {10, 20}, labile[] = {40, 60}, resistant[] = {300, 700};
    const float labileMicrobes[] = {9, 18}, resistantMicrobes[] = {1, 2};
    const float labileHumads[] = {24, 36}, resistantHumads[] = {100, 140}, humus[] = {1000, 2000}, charC[] = {50, 150};
    for (int i = 1; i <= 2; ++i) {
        m->layerNO3[i] = no3[i - 1];
        m->layerNH4[i] = nh4[i - 1];
        m->layerNH3Pool[i] = nh3[i - 1];
        m->layerUrea[i] = urea[i - 1];
        m->layerNO[i] = no[i - 1];
        m->layerExchNH4[i] = clay[i - 1];
        m->layerN2O[i] = n2o[i - 1];
        m->layerN2[i] = n2[i - 1];
        m->layerVeryLabileLitterC[i] = veryLabile[i - 1];
        m->layerLabileLitterC[i] = labile[i - 1];
        m->layerResistantLitterC[i] = resistant[i - 1];
        m->layerLabileMicrobeC[i] = labileMicrobes[i - 1];
        m->layerResistantMicrobeC[i] = resistantMicrobes[i - 1];
        m->layerLabileHumadsC[i] = labileHumads[i - 1];
        m->layerResistantHumadsC[i] = resistantHumads[i - 1];
        m->layerHumusC[i] = humus[i - 1];
        m->layerCharC[i] = charC[i - 1];
    }
    // Below the profile: the first facility compartment, which must not count.
    m->layerNO3[3] = 1000;
    m->layerHumusC[3] = 1000;
    m->cnHumus = 10;
    m->cnVeryLabileLitter = 5;
    m->cnLabileLitter = 20;
    m->cnResistantLitter = 100;
    m->cnMicrobe = 6;
    m->cnHumads = 12;
    m->cnResistantHumads = 8;
    m->cnCharC = 100;
    m->soilOrganicC = 5432.5f;

    m->WriteSoilCarryOver(0, 0, 0);

    // Each end total sums layers 1 and 2 only: NO3 2 + 3 = 5, not 1005. The mineral N total is NO3
    // 5 + NH4 3 + NH3 1 + urea 1 + NO 0.5 + clay NH4 10 + gases 3 (N2O 1 + N2 2) = 23.5.
    EXPECT_FLOAT_EQ(m->endNO3, 5.0f);
    EXPECT_FLOAT_EQ(m->endNH4, 3.0f);
    EXPECT_FLOAT_EQ(m->endNH3, 1.0f);
    EXPECT_FLOAT_EQ(m->endUrea, 1.0f);
    EXPECT_FLOAT_EQ(m->endDissolvedNO, 0.5f);
    EXPECT_FLOAT_EQ(m->endClayNH4, 10.0f);
    EXPECT_FLOAT_EQ(m->endNGases, 3.0f);
    EXPECT_FLOAT_EQ(m->endSIN, 23.5f);
    // Humus N is humus C over its C/N: 3000 / 10 = 300. Litter C is 30 + 100 + 1000 = 1130, and
    // humads C adds the microbes and both humads pools: 30 + 300 = 330.
    EXPECT_FLOAT_EQ(m->endHumusC, 3000.0f);
    EXPECT_FLOAT_EQ(m->endHumusN, 300.0f);
    EXPECT_FLOAT_EQ(m->endLitterC, 1130.0f);
    EXPECT_FLOAT_EQ(m->endHumadsC, 330.0f);
    // The end SOC is the model's soilOrganicC as given, not a sum of layer pools.
    EXPECT_FLOAT_EQ(m->endSOC, 5432.5f);
    // Litter N divides each pool by its own C/N: 30 / 5 + 100 / 20 + 1000 / 100.
    EXPECT_FLOAT_EQ(m->endLitterN, 6.0f + 5.0f + 10.0f);
    // Humads N uses cnMicrobe for both microbe pools (9 + 18 + 1 + 2 = 30), cnHumads for labile
    // humads (60) and cnResistantHumads for resistant humads (240).
    EXPECT_FLOAT_EQ(m->endHumadsN, 30.0f / 6 + 60.0f / 12 + 240.0f / 8);
    // Organic N adds litter N 21, humads N 40 and humus N 300 to char N, 200 / 100 = 2.
    EXPECT_FLOAT_EQ(m->endSON, 21.0f + 40.0f + 300.0f + 2.0f);
    // The file gets one group per layer: 45 + 2 × 48 + 35 = 176 tokens.
    EXPECT_EQ(Tokens(drive.Read(kSoil2)).size(), 45u + 2u * 48u + 35u);
}

TEST(WriteSoilCarryOver, LastRegionalYearKeepsACopyNamedForTheSite) {
    struct Case {
        int regionFlag;
        int cellVariant;
        int year;
        int regionYears;
        const char* written;  // in INPUTS
        const char* kept;     // in Inter, or nullptr for none
    };
    // A copy named Soil-A or Soil-B, a dash, the site name and .txt is kept only when the region
    // flag is 1 and the year equals the region-years count. Year 2 of 3 and the flag-0 case keep
    // none.
    const Case cases[] = {
        {1, 1, 3, 3, "Soil-A4", "Soil-A-Cell_12.txt"},
        {1, 999, 2, 2, "Soil-B3", "Soil-B-Cell_12.txt"},
        {1, 0, 2, 3, "Soil-A3", nullptr},
        {0, 0, 3, 3, "soil-4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TestDrive drive;
        MakeInputsFolder(drive);
        // The folder exists in another case: the copy still goes into it.
        const fs::path inter = drive.root() / "ManureVESK" / "RESULT" / "INTER";
        fs::create_directories(inter);
        auto m = NumberedOneLayerProfile();
        // The site name becomes part of the kept copy's file name.
        std::snprintf(m->siteName, sizeof m->siteName, "Cell_12");
        m->year = c.year;
        m->WriteSoilCarryOver(c.regionFlag, c.cellVariant, c.regionYears);

        const std::string written = drive.Read(std::string("\\ManureVESK\\RESULT\\INPUTS\\") + c.written);
        // Makes sure the INPUTS file has content, so the equality below cannot pass on two empty
        // texts.
        ASSERT_FALSE(written.empty());
        std::vector<std::string> keptNames;
        // The whole INTER folder is listed, so an extra or wrongly named copy fails the case.
        for (const auto& entry : fs::directory_iterator(inter)) keptNames.push_back(entry.path().filename().string());
        if (c.kept == nullptr) {
            EXPECT_TRUE(keptNames.empty());
        } else {
            EXPECT_EQ(keptNames, std::vector<std::string>{c.kept});
            // Read with a different letter case than the folder was made with; the copy must match
            // the INPUTS file byte for byte.
            EXPECT_EQ(drive.Read(std::string("\\ManureVESK\\RESULT\\Inter\\") + c.kept), written);
        }
    }
}

TEST(WriteSoilCarryOver, UncreatableFileEndsTheProcessWithTheDesignedMessage) {
    // Without the INPUTS folder, creating soil-2 fails, and the system's reason ends up in the
    // message.
    TestDrive drive;  // no INPUTS folder to write into
    auto m = NumberedOneLayerProfile();
    try {
        m->WriteSoilCarryOver(0, 0, 0);
        // Reached only if the writer returned, which the test treats as a failure.
        FAIL() << "the run went on";
    } catch (const ExitRequested& exit) {
        // The end of the process reaches the test as ExitRequested, whose status must be nonzero.
        EXPECT_NE(exit.status, 0);
    }
    // The soil writer's wording is checked letter for letter, including its lower-case start and
    // the path as the model names it.
    EXPECT_EQ(LastMessage(drive), "can not create file \\ManureVESK\\RESULT\\INPUTS\\soil-2: No such file or directory");
}

TEST(WriteSoilCarryOver, AValueThatIsNotANumberIsNotPassedToTheNextYear) {
    // NaN and infinity are both refused; each gets a fresh drive and profile.
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        TestDrive drive;
        MakeInputsFolder(drive);
        auto m = NumberedOneLayerProfile();
        m->layerNO3[1] = bad;
        EXPECT_THROW(m->WriteSoilCarryOver(0, 0, 0), ExitRequested);
        const std::string message = LastMessage(drive);
        // rfind at position 0 returning 0 means the message starts with this text, which names the
        // year and then quotes the offending line.
        EXPECT_EQ(message.rfind("The simulation of year 1 ended with a value that is not a number in the line \"", 0),
                  0u)
            << message;
        // The message also names the file and says it is not kept.
        EXPECT_NE(message.find("\\ManureVESK\\RESULT\\INPUTS\\soil-2; the file is not kept"), std::string::npos);
        // The refused file must not exist afterwards, so the next year cannot read it.
        EXPECT_FALSE(std::filesystem::exists(InputsFolder(drive) / "soil-2"));
    }
}

// A full drive (made here at the file's first write) must not leave a short
// file for the next year: the year stops, naming the file and the reason.
TEST(WriteSoilCarryOver, FailedWriteEndsTheProcessInsteadOfLeavingAShortFile) {
    TestDrive drive;
    MakeInputsFolder(drive);
    // Stays in force to the end of the test and is matched against the soil-2 name.
    const vesk::platform::ScopedWriteFailure full("soil-2");
    auto m = NumberedOneLayerProfile();
    EXPECT_THROW(m->WriteSoilCarryOver(0, 0, 0), ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Cannot write \\ManureVESK\\RESULT\\INPUTS\\soil-2: No space left on device");
    // No partly written soil-2 is left behind for the next year.
    EXPECT_FALSE(fs::exists(InputsFolder(drive) / "soil-2"));
}

// ---------------------------------------------------------------- crop file

struct CropState {
    // Values for one crop slot, copied by PutCrop into the model's per-slot tables; each field has
    // the type of its table.
    int type;
    const char* name;
    int growing;
    int dayCount;
    float n, seasonN, cumNDemand, lai;
    float leafC, stemC, grainC, rootC, tdd;
    float waterUptake, plantCN;
    float maxGrainC;
    int yearCounter, planting, growingDays;
    float residue, baseNDemand, seasonNDemand;
    float carryA;
    int transplant;
    float carryB, carryC, carryD;
    int cover, perennial;
    float grainFraction, leafFraction, stemFraction, rootFraction;
    float grainCN, leafCN, stemCN, rootCN;
    float maturityTDD, water, optimumTemp, nFix, ch4Transport;
    float p;
};

// Still growing: 100 of 150 days grown, N demand scaled by a sample.
const CropState kCorn = {
    .type = 1, .name = "Corn", .growing = 1, .dayCount = 100,
    .n = 50.5f, .seasonN = 45.25f, .cumNDemand = 60.75f, .lai = 2.5f,
    .leafC = 800, .stemC = 600.5f, .grainC = 0, .rootC = 300.25f, .tdd = 1200.5f,
    .waterUptake = 0.125f, .plantCN = 35.5f, .maxGrainC = 4000,
    .yearCounter = 1, .planting = 125, .growingDays = 150,
    .residue = 0.875f, .baseNDemand = 237.5f, .seasonNDemand = 250,
    .carryA = 12.5f, .transplant = 0, .carryB = 0.25f, .carryC = 0.5f, .carryD = 60,
    .cover = 0, .perennial = 0,
    .grainFraction = 0.375f, .leafFraction = 0.25f, .stemFraction = 0.25f, .rootFraction = 0.125f,
    .grainCN = 45, .leafCN = 28, .stemCN = 50, .rootCN = 50.5f,
    .maturityTDD = 2400, .water = 250, .optimumTemp = 30, .nFix = 1, .ch4Transport = 0.5f,
    .p = 3.5f};
// Harvested: not carried.
const CropState kSoybean = {
    .type = 5, .name = "Soybean", .growing = 0, .dayCount = 120,
    .n = 80, .seasonN = 75, .cumNDemand = 90, .lai = 0.25f,
    .leafC = 900, .stemC = 700, .grainC = 1500, .rootC = 200, .tdd = 2000,
    .waterUptake = 0.3f, .plantCN = 20, .maxGrainC = 1500,
    .yearCounter = 1, .planting = 140, .growingDays = 120,
    .residue = 0.5f, .baseNDemand = 180, .seasonNDemand = 180,
    .carryA = 0, .transplant = 0, .carryB = 0, .carryC = 0, .carryD = 0,
    .cover = 0, .perennial = 0,
    .grainFraction = 0.4f, .leafFraction = 0.3f, .stemFraction = 0.2f, .rootFraction = 0.1f,
    .grainCN = 20, .leafCN = 25, .stemCN = 40, .rootCN = 40,
    .maturityTDD = 1800, .water = 300, .optimumTemp = 25, .nFix = 3, .ch4Transport = 0,
    .p = 1.0f};
// Winter wheat: 60 of 300 days grown, in the second year of its span.
const CropState kWheat = {
    .type = 2, .name = "W_wheat", .growing = 1, .dayCount = 60,
    .n = 20, .seasonN = 18, .cumNDemand = 22, .lai = 0.75f,
    .leafC = 150, .stemC = 100, .grainC = 0, .rootC = 80, .tdd = 400,
    .waterUptake = 0.0625f, .plantCN = 30, .maxGrainC = 3000,
    .yearCounter = 2, .planting = 280, .growingDays = 300,
    .residue = 0.5f, .baseNDemand = 150, .seasonNDemand = 150,
    .carryA = 10, .transplant = 1, .carryB = 0.125f, .carryC = 0.25f, .carryD = 40,
    .cover = 1, .perennial = 0,
    .grainFraction = 0.5f, .leafFraction = 0.25f, .stemFraction = 0.125f, .rootFraction = 0.125f,
    .grainCN = 40, .leafCN = 30, .stemCN = 60, .rootCN = 70,
    .maturityTDD = 2000, .water = 300, .optimumTemp = 25, .nFix = 1.5f, .ch4Transport = 0,
    .p = 2.25f};

// Copies a CropState into slot k of each crop table. snprintf with "%s" cuts a name that is too
// long to fit cropName[k] and always ends it with a zero.
void PutCrop(modelClass& m, int k, const CropState& c) {
    m.cropType[k] = c.type;
    std::snprintf(m.cropName[k], sizeof m.cropName[k], "%s", c.name);
    m.cropGrowing[k] = c.growing;
    m.cropDayCount[k] = c.dayCount;
    m.cropN[k] = c.n;
    m.cropSeasonN[k] = c.seasonN;
    m.cropCumNDemand[k] = c.cumNDemand;
    m.cropLAI[k] = c.lai;
    m.cropLeafC[k] = c.leafC;
    m.cropStemC[k] = c.stemC;
    m.cropGrainC[k] = c.grainC;
    m.cropRootC[k] = c.rootC;
    m.cropTDD[k] = c.tdd;
    m.cropYrWaterUptake[k] = c.waterUptake;
    m.cropPlantCN[k] = c.plantCN;
    m.cropMaxGrainC[k] = c.maxGrainC;
    m.cropYearCounter[k] = c.yearCounter;
    m.cropPlantingDate[k] = c.planting;
    m.cropGrowingDays[k] = c.growingDays;
    m.cropResidueFraction[k] = c.residue;
    m.cropBaseNDemand[k] = c.baseNDemand;
    m.cropSeasonNDemand[k] = c.seasonNDemand;
    m.cropCarryA[k] = c.carryA;
    m.cropTransplant[k] = c.transplant;
    m.cropCarryB[k] = c.carryB;
    m.cropCarryC[k] = c.carryC;
    m.cropCarryD[k] = c.carryD;
    m.cropCoverCrop[k] = c.cover;
    m.cropPerennial[k] = c.perennial;
    m.cropGrainFraction[k] = c.grainFraction;
    m.cropLeafFraction[k] = c.leafFraction;
    m.cropStemFraction[k] = c.stemFraction;
    m.cropRootFraction[k] = c.rootFraction;
    m.cropBaseGrainCN[k] = c.grainCN;
    m.cropBaseLeafCN[k] = c.leafCN;
    m.cropBaseStemCN[k] = c.stemCN;
    m.cropBaseRootCN[k] = c.rootCN;
    m.cropMaturityTDD[k] = c.maturityTDD;
    m.cropBaseWaterRequirement[k] = c.water;
    m.cropOptimumTemp[k] = c.optimumTemp;
    m.cropNFixIndex[k] = c.nFix;
    m.cropCH4Transport[k] = c.ch4Transport;
    m.cropP[k] = c.p;
}

// Corn growing in slot 1, soybean harvested in slot 2, wheat growing in slot 3.
std::unique_ptr<modelClass> ThreeCropYear() {
    auto m = NewModel(1);
    // Slots are 1-based, so a count of 3 covers slots 1 to 3.
    m->cropCount = 3;
    PutCrop(*m, 1, kCorn);
    PutCrop(*m, 2, kSoybean);
    PutCrop(*m, 3, kWheat);
    // Land use 1 is not the case that ages the plantation, so an age of 4 becomes 0 on writing
    // (see the land-use cases).
    m->landUse = 1;
    m->perennialAge = 4;
    return m;
}

TEST(WriteCropCarryOver, YearWithEveryCropHarvestedWritesACountOfZero) {
    TestDrive drive;
    MakeInputsFolder(drive);
    auto m = ThreeCropYear();
    for (int k = 1; k <= 3; ++k) m->cropGrowing[k] = 0;
    // A count left from earlier must be replaced by the new count, 0 here.
    m->carriedCropCount = 5;
    EXPECT_EQ(m->WriteCropCarryOver(0), 0);
    // With nothing growing, only the count line is written.
    EXPECT_EQ(drive.Read(kCropini2), "0\n");
    EXPECT_EQ(m->carriedCropCount, 0);
}

TEST(WriteCropCarryOver, CarriesTheGrowingCropsInSlotOrderWithTheirOwnValues) {
    TestDrive drive;
    MakeInputsFolder(drive);
    auto m = ThreeCropYear();
    EXPECT_EQ(m->WriteCropCarryOver(0), 0);
    // The harvested soybean in slot 2 is skipped, so two crops are carried and counted.
    EXPECT_EQ(m->carriedCropCount, 2);
    // The fourth value of each crop's name line is the days still to grow: 150 − 100 = 50 for corn
    // and 300 − 60 = 240 for wheat. The base N demand (237.5) is written, not the season demand
    // (250). The file's last token is the perennial age, reset to 0 by land use 1.
    EXPECT_EQ(drive.Read(kCropini2),
              "2\n"
              "1 100 50.500000 45.250000 60.750000 2.500000\n"
              "800.000000 600.500000 0.000000 300.250000 1200.500000\n"
              "0.125000 35.500000\n"
              "1 Corn 1 50 4000.000000 0\n"
              "125 150 0.875000 237.500000 111\n"
              "12.500000 0 0.250000 0.500000 60.000000\n"
              "0\n"
              "0\n"
              "0.375000 0.250000 0.250000 0.125000\n"
              "45.000000 28.000000 50.000000 50.500000\n"
              "2400.000000 250.000000 30.000000 1.000000 0.500000\n"
              "3.500000 0\n"
              "2 60 20.000000 18.000000 22.000000 0.750000\n"
              "150.000000 100.000000 0.000000 80.000000 400.000000\n"
              "0.062500 30.000000\n"
              "2 W_wheat 1 240 3000.000000 1\n"
              "280 300 0.500000 150.000000 111\n"
              "10.000000 1 0.125000 0.250000 40.000000\n"
              "1\n"
              "0\n"
              "0.500000 0.250000 0.125000 0.125000\n"
              "40.000000 30.000000 60.000000 70.000000\n"
              "2000.000000 300.000000 25.000000 1.500000 0.000000\n"
              "2.250000 0\n");
}

TEST(WriteCropCarryOver, TreePlantationsAgeAYearAndOtherLandUsesStartAgain) {
    struct Case {
        int landUse;
        int before;
        int after;
    };
    // Land use 6 adds a year to the age (4 to 5, 0 to 1); land uses 1 and 5 reset it to 0.
    const Case cases[] = {{6, 4, 5}, {6, 0, 1}, {1, 4, 0}, {5, 7, 0}};
    for (const Case& c : cases) {
        TestDrive drive;
        MakeInputsFolder(drive);
        auto m = ThreeCropYear();
        m->landUse = c.landUse;
        m->perennialAge = c.before;
        ASSERT_EQ(m->WriteCropCarryOver(0), 0);
        EXPECT_EQ(m->perennialAge, c.after) << "land use " << c.landUse;
        const std::vector<std::string> tokens = Tokens(drive.Read(kCropini2));
        // The new age is kept in the model and written as the file's last token.
        EXPECT_EQ(tokens.back(), std::to_string(c.after)) << "land use " << c.landUse;
    }
}

TEST(WriteCropCarryOver, RoundTripsTheCarriedCropsThroughTheReader) {
    TestDrive drive;
    // A crop file with a count of 0 for year 2, so the next model's crops are only the carried
    // ones.
    drive.Write(kCrop2, "0\n");
    auto last = ThreeCropYear();
    // Land use 6 ages the plantation from 4 to 5, which the reader must pick up.
    last->landUse = 6;
    ASSERT_EQ(last->WriteCropCarryOver(0), 0);

    auto next = NewModel(2);
    next->ReadCropFiles(0, 0, kCropFolder);
    EXPECT_TRUE(drive.messages().Messages().empty()) << LastMessage(drive);
    // The harvested soybean is dropped, so the two carried crops fill slots 1 and 2.
    ASSERT_EQ(next->cropCount, 2);
    EXPECT_EQ(next->perennialAge, 5);
    // Last year's water uptake of the first two carried crops counts against
    // this year's need.
    ExpectRoundTrip(next->prevWaterUptake1, kCorn.waterUptake, "prevWaterUptake1");
    ExpectRoundTrip(next->prevWaterUptake2, kWheat.waterUptake, "prevWaterUptake2");

    using FloatTable = float (modelClass::*)[vesk::kCropSlots];
    using IntTable = int (modelClass::*)[vesk::kCropSlots];
    // Floats the reader takes from the file unchanged; the season N demand is checked on its own,
    // against the base demand.
    const std::pair<const char*, FloatTable> kept[] = {
        {"cropN", &modelClass::cropN},
        {"cropSeasonN", &modelClass::cropSeasonN},
        {"cropCumNDemand", &modelClass::cropCumNDemand},
        {"cropLAI", &modelClass::cropLAI},
        {"cropLeafC", &modelClass::cropLeafC},
        {"cropStemC", &modelClass::cropStemC},
        {"cropGrainC", &modelClass::cropGrainC},
        {"cropRootC", &modelClass::cropRootC},
        {"cropTDD", &modelClass::cropTDD},
        {"cropMaxGrainC", &modelClass::cropMaxGrainC},
        {"cropResidueFraction", &modelClass::cropResidueFraction},
        {"cropBaseNDemand", &modelClass::cropBaseNDemand},
        {"cropCarryA", &modelClass::cropCarryA},
        {"cropCarryB", &modelClass::cropCarryB},
        {"cropCarryC", &modelClass::cropCarryC},
        {"cropCarryD", &modelClass::cropCarryD},
        {"cropGrainFraction", &modelClass::cropGrainFraction},
        {"cropLeafFraction", &modelClass::cropLeafFraction},
        {"cropStemFraction", &modelClass::cropStemFraction},
        {"cropRootFraction", &modelClass::cropRootFraction},
        {"cropBaseGrainCN", &modelClass::cropBaseGrainCN},
        {"cropBaseLeafCN", &modelClass::cropBaseLeafCN},
        {"cropBaseStemCN", &modelClass::cropBaseStemCN},
        {"cropBaseRootCN", &modelClass::cropBaseRootCN},
        {"cropMaturityTDD", &modelClass::cropMaturityTDD},
        {"cropBaseWaterRequirement", &modelClass::cropBaseWaterRequirement},
        {"cropOptimumTemp", &modelClass::cropOptimumTemp},
        {"cropNFixIndex", &modelClass::cropNFixIndex},
        {"cropCH4Transport", &modelClass::cropCH4Transport},
    };
    // Integers compared exactly; the growing flag, remaining days and year counter are checked on
    // their own because the reader sets or derives them.
    const std::pair<const char*, IntTable> keptInts[] = {
        {"cropType", &modelClass::cropType},
        {"cropDayCount", &modelClass::cropDayCount},
        {"cropGrowingDays", &modelClass::cropGrowingDays},
        {"cropTransplant", &modelClass::cropTransplant},
        {"cropCoverCrop", &modelClass::cropCoverCrop},
        {"cropPerennial", &modelClass::cropPerennial},
    };
    const std::pair<int, int> moves[] = {{1, 1}, {3, 2}};  // last year's slot, this year's slot
    for (const auto& [from, to] : moves) {
        const std::string slots = " from slot " + std::to_string(from) + " to " + std::to_string(to);
        for (const auto& [name, member] : kept) {
            ExpectRoundTrip((next.get()->*member)[to], (last.get()->*member)[from], name + slots);
        }
        for (const auto& [name, member] : keptInts) {
            EXPECT_EQ((next.get()->*member)[to], (last.get()->*member)[from]) << name << slots;
        }
        EXPECT_STREQ(next->cropName[to], last->cropName[from]) << slots;
        EXPECT_EQ(next->cropCarriedOver[to], 1) << slots;
        EXPECT_EQ(next->cropGrowing[to], 1) << slots;
        // Remaining days are the growing days minus the days already grown in the last year.
        EXPECT_EQ(next->cropRemainingDays[to], last->cropGrowingDays[from] - last->cropDayCount[from]) << slots;
        // The year counter comes back one less than it was written.
        EXPECT_EQ(next->cropYearCounter[to], last->cropYearCounter[from] - 1) << slots;
        // The demand as the crop files gave it, not the sample's.
        ExpectRoundTrip(next->cropSeasonNDemand[to], last->cropBaseNDemand[from], "cropSeasonNDemand" + slots);
    }
    // Corn: 150 − 100 = 50 days left, written as a number so the check does not rest on the
    // formula alone.
    EXPECT_EQ(next->cropRemainingDays[1], 50);
}

TEST(WriteCropCarryOver, UncreatableFileEndsTheProcess) {
    // Without the INPUTS folder, cropini-2 cannot be created.
    TestDrive drive;  // no INPUTS folder to write into
    auto m = ThreeCropYear();
    EXPECT_THROW(m->WriteCropCarryOver(0), ExitRequested);
    // The crop writer's message begins "Cannot create" and carries the system's reason.
    EXPECT_EQ(LastMessage(drive), "Cannot create \\ManureVESK\\RESULT\\INPUTS\\cropini-2: No such file or directory");
}

// A crop file the next year would refuse as damaged ("the number of carried
// crops is missing") is not left: the year that could not write it ends the
// run, saying which file and why.
TEST(WriteCropCarryOver, AFailedWriteEndsTheRunNamingTheFileAndTheReason) {
    TestDrive drive;
    MakeInputsFolder(drive);
    // Stays in force to the end of the test and is matched against the cropini-2 path.
    const vesk::platform::ScopedWriteFailure full("INPUTS/cropini-2");
    auto m = ThreeCropYear();
    EXPECT_THROW(m->WriteCropCarryOver(0), ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Cannot write \\ManureVESK\\RESULT\\INPUTS\\cropini-2: No space left on device");
    // No partly written cropini-2 remains for the next year to read.
    EXPECT_FALSE(fs::exists(InputsFolder(drive) / "cropini-2"));
}

// ---------------------------------------------------------------- file copy

TEST(CopyFileBinary, CopiesEveryByteAcrossBlocksAndReplacesTheTarget) {
    TestDrive drive;
    std::string bytes;
    // 3 × 4096 + 17 = 12305 bytes. Since 7 and 256 share no factor, every byte value from 0 to 255
    // occurs, so any changed byte would show.
    for (int k = 0; k < 3 * 4096 + 17; ++k) bytes.push_back(static_cast<char>((k * 7) % 256));
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\Soil-A5", bytes);
    // The target already holds 20000 bytes, more than the source, so any of the old bytes left at
    // its end would show.
    drive.Write("\\ManureVESK\\RESULT\\INTER\\copy.txt", std::string(20000, 'x'));
    // Both paths differ in letter case from the files on the drive, so the resolver must find the
    // names whatever their case.
    EXPECT_EQ(CopyFileBinary("\\ManureVESK\\RESULT\\INPUTS\\soil-a5", "\\ManureVESK\\Result\\Inter\\Copy.txt"), 0);
    EXPECT_EQ(drive.Read("\\ManureVESK\\RESULT\\INTER\\copy.txt"), bytes);
}

TEST(CopyFileBinary, EmptySourceGivesAnEmptyTarget) {
    TestDrive drive;
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\empty", "");
    // Nothing was written into INTER, so the folder is made here for the copy.
    fs::create_directories(drive.root() / "ManureVESK" / "RESULT" / "INTER");
    EXPECT_EQ(CopyFileBinary("\\ManureVESK\\RESULT\\INPUTS\\empty", "\\ManureVESK\\RESULT\\INTER\\copy"), 0);
    // An empty source still creates the target file.
    EXPECT_TRUE(fs::exists(drive.root() / "ManureVESK" / "RESULT" / "INTER" / "copy"));
    EXPECT_EQ(drive.Read("\\ManureVESK\\RESULT\\INTER\\copy"), "");
}

TEST(CopyFileBinary, MissingSourceEndsTheProcessAndLeavesTheTargetAlone) {
    TestDrive drive;
    // An existing target with its own contents, to show that a failed copy leaves it untouched.
    drive.Write("\\ManureVESK\\RESULT\\INTER\\copy", "old contents");
    EXPECT_THROW(CopyFileBinary("\\ManureVESK\\RESULT\\INPUTS\\none", "\\ManureVESK\\RESULT\\INTER\\copy"),
                 ExitRequested);
    // The source is opened first, and its failure ends the process with the system's reason.
    EXPECT_EQ(LastMessage(drive),
              "Cannot open source file \\ManureVESK\\RESULT\\INPUTS\\none: No such file or directory");
    // Because the copy stops before the target is touched, the old contents remain.
    EXPECT_EQ(drive.Read("\\ManureVESK\\RESULT\\INTER\\copy"), "old contents");
}

TEST(CopyFileBinary, UncreatableTargetEndsTheProcess) {
    TestDrive drive;
    drive.Write("\\ManureVESK\\RESULT\\INPUTS\\soil-2", "1 2 3\n");
    // NoFolder does not exist, and the copy does not create folders.
    EXPECT_THROW(CopyFileBinary("\\ManureVESK\\RESULT\\INPUTS\\soil-2", "\\ManureVESK\\RESULT\\NoFolder\\copy"),
                 ExitRequested);
    EXPECT_EQ(LastMessage(drive), "Cannot create file \\ManureVESK\\RESULT\\NoFolder\\copy: No such file or directory");
    // The missing folder stays missing after the failed copy.
    EXPECT_FALSE(fs::exists(drive.root() / "ManureVESK" / "RESULT" / "NoFolder"));
}

}  // namespace

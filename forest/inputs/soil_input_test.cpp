/*
 * The soil dialog is tested on a test drive seeded with a site file and a land file. The tests
 * type into its controls by id, leave a field to run its kill-focus check, click buttons, and then
 * read the dialog's members, the last message shown, or the numbers of the files it writes.
 * Wetlands get the layer rule and its defaults. Stone shares must apply once, refused values must
 * leave old files unchanged, and the texture table and WetSoil text are checked directly.
 */
#include "soil_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "input_support.h"
#include "inputs_test_support.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {
namespace {

using namespace testing;

// The land file's first value is the land type as these tests use it: "1" makes a wetland and "0"
// an upland.
struct SoilDrive : InputsDrive {
    explicit SoilDrive(const char* land) {
        Write("\\DATA\\INPUTS\\site", "S\n    1\n45.00\n 0.50  350.00\n    0\n");
        Write("\\DATA\\INPUTS\\land", land);
    }
    // When no message has been shown, this returns an empty string, so a test can compare it
    // without first checking the count.
    std::string LastMessage() { return messages().Messages().empty() ? "" : messages().Messages().back().text; }
};

// Reads numbers until the first token that is not a number, so a written file is checked by its
// values and count rather than by its line breaks.
std::vector<double> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// Each expected thickness is rebuilt from whole layers of 0.12 m and 0.021 m. For example, 8 floor
// layers and 1 mineral layer give 8 × 0.12 + 0.021 = 0.981, and 1 floor layer with 30 mineral
// layers gives 0.12 + 0.63 = 0.750.
TEST(SoilDialog, TheLayerRuleOfAWetlandFromTheForestFloorThickness) {
    SoilDrive drive("1\n2\n");
    struct Case {
        const char* profile;
        const char* floor;
        int organic, mineral;
        const char* thickness;
    } cases[] = {
        {"1.521", "0.1", 1, 30, "0.750"},   // at least one floor layer; the mineral soil capped at 30
        {"1.0", "1.0", 8, 1, "0.981"},      // no mineral thickness still leaves one mineral layer
        {"1.521", "1.5", 12, 1, "1.461"},
    };
    for (const Case& c : cases) {
        SoilInputDialog soil;
        soil.BeginModal();
        Type(soil, 1030, c.profile);
        TypeAndLeave(soil, 1127, c.floor);
        EXPECT_EQ(soil.organicLayers, c.organic) << c.floor;
        EXPECT_EQ(soil.mineralLayers, c.mineral) << c.floor;
        EXPECT_EQ(Text("%.3f", soil.profileThickness), c.thickness) << c.floor;
    }
    // A floor deeper than the tables hold is refused and changes nothing.
    SoilInputDialog deep;
    deep.BeginModal();
    Type(deep, 1030, "20");
    TypeAndLeave(deep, 1127, "12");
    EXPECT_NE(drive.LastMessage().find("a profile holds at most 99 layers"), std::string::npos);
    EXPECT_EQ(deep.organicLayers, 0);
    // On an upland the thickness changes nothing else.
    drive.Write("\\DATA\\INPUTS\\land", "0\n0\n");
    SoilInputDialog upland;
    upland.BeginModal();
    Type(upland, 1030, "1.521");
    TypeAndLeave(upland, 1127, "1.5");
    EXPECT_EQ(upland.organicLayers, 0);
}

TEST(SoilDialog, TheWetlandDefaultsAndTheStocksOfTheProfileAndTheSeries) {
    SoilDrive drive("1\n2\n");
    SoilInputDialog soil;
    soil.BeginModal();
    // The defaults give 12 floor layers and 1 mineral layer, so the thickness is 12 × 0.12 + 0.021
    // = 1.461.
    Click(soil, 1015);
    EXPECT_EQ(soil.organicLayers, 12);
    EXPECT_EQ(soil.mineralLayers, 1);
    EXPECT_EQ(Text("%.3f", soil.profileThickness), "1.461");
    EXPECT_NEAR(soil.organicSoc, 313284, 30);
    EXPECT_FLOAT_EQ(soil.mineralSoc, 12600);
    // The layer counts are set directly so that the two stock routines can be called without going
    // through the dialog's handlers.
    soil.mineralLayers = 30;
    EXPECT_NEAR(soil.SumLayerSeries(0.05f), 25200, 1);
    soil.organicLayers = 1;
    EXPECT_NEAR(soil.SetLayerProfile(), 25594, 1);
}

TEST(SoilDialog, StonesTakeTheirShareOnceAndAStockFollowsItsConcentration) {
    SoilDrive drive("1\n2\n");
    SoilInputDialog soil;
    soil.BeginModal();
    Type(soil, 1014, "1");
    Type(soil, 1075, "0.05");
    Type(soil, 1031, "12600");
    // The stone share is entered twice but must be applied only once: 0.05 × (1 − 0.2) = 0.04 and
    // 12600 × 0.8 = 10080. Setting it back to 0 restores the concentration.
    TypeAndLeave(soil, 1044, "0.2");
    TypeAndLeave(soil, 1044, "0.2");
    EXPECT_FLOAT_EQ(soil.mineralTopSoc, 0.04f);
    EXPECT_FLOAT_EQ(soil.mineralSoc, 10080);
    TypeAndLeave(soil, 1044, "0");
    EXPECT_FLOAT_EQ(soil.mineralTopSoc, 0.05f);

    // From a concentration of 0 there is no ratio: the stock is the series.
    SoilInputDialog fresh;
    fresh.BeginModal();
    Type(fresh, 1014, "1");
    TypeAndLeave(fresh, 1075, "0.05");
    EXPECT_FLOAT_EQ(fresh.mineralSoc, 12600);
    EXPECT_TRUE(std::isfinite(fresh.mineralSoc));

    // Two fractions that leave nothing for the third are refused, and humus keeps its old value of
    // 0.
    Type(fresh, 1062, "0.5");
    TypeAndLeave(fresh, 1063, "0.5");
    EXPECT_EQ(drive.LastMessage(), "0 or less is not allowed. Please try again");
    EXPECT_EQ(fresh.organicHumus, 0.0f);
}

// A small soil ready to be confirmed: 2 forest-floor layers over 3 mineral.
void FillSoil(SoilInputDialog& soil, const char* conductivity) {
    // The typed values give a thickness of 0.303 = 2 × 0.12 + 3 × 0.021, which matches the 2 floor
    // layers and 3 mineral layers.
    const std::pair<int, const char*> values[] = {
        {1030, "0.303"}, {1013, "2"}, {1014, "3"}, {1029, "50000"}, {1036, "0.1"}, {1066, "1.3"}, {1067, "0.1"},
        {1068, conductivity}, {1039, "0.8"}, {1069, "0.45"}, {1042, "0.5"}, {1070, "0.6"}, {1046, "0.2"},
        {1071, "0.3"}, {1075, "0.03"}, {1077, "0.1"}, {1078, "0.4"}, {1121, "0.5"}, {1033, "5"}, {1032, "6"}};
    for (const auto& [id, text] : values) Type(soil, id, text);
    // The texture combo index is one below the class, so index 3 selects texture class 4.
    Choose(soil, 1040, 3);
}

TEST(SoilDialog, TheFloorPoolsCarryTheStockShownAndItsBulkDensityWhereTheModelReadsIt) {
    SoilDrive drive("0\n0\n");
    SoilInputDialog soil;
    soil.BeginModal();
    FillSoil(soil, "0.02");
    Choose(soil, 1041, 0);  // the blank humus entry
    Click(soil, 1);
    ASSERT_TRUE(soil.Ended()) << drive.LastMessage();
    const std::vector<double> v = Numbers(drive.Read("\\DATA\\INPUTS\\Soil-1"));
    // Soil-1 holds three water values and the layer count, then 29 values for each of the 5
    // layers, then three closing values. Within a layer, values 5 to 11 are the seven pools, 22 is
    // the carbon share, 23 the bulk density and 28 the thickness.
    ASSERT_EQ(v.size(), 4u + 5 * 29 + 3);
    double floorCarbon = 0;
    for (int layer = 0; layer < 2; ++layer) {
        const double* l = &v[4 + 29 * layer];
        for (int pool = 5; pool < 12; ++pool) floorCarbon += l[pool];
        EXPECT_NEAR(l[22], 0.54, 1e-6);  // the blank humus entry
        EXPECT_NEAR(l[23], 0.1, 1e-6);   // the floor's bulk density
        EXPECT_NEAR(l[28], 0.12, 1e-6);
    }
    // The seven pools of the two floor layers together carry the typed SOC stock of 50000.
    EXPECT_NEAR(floorCarbon, 50000, 1);
    EXPECT_NEAR(v[4 + 29 * 2 + 23], 1.3, 1e-6);
}

TEST(SoilDialog, RefusedValuesLeaveTheOldSoilFilesWhole) {
    SoilDrive drive("0\n0\n");
    drive.Write("\\DATA\\INPUTS\\Soil_P", "old");
    drive.Write("\\DATA\\INPUTS\\Soil-1", "old");
    SoilInputDialog noTexture;
    noTexture.BeginModal();
    // Confirming with no texture chosen is refused before anything else is checked.
    Click(noTexture, 1);
    EXPECT_EQ(drive.LastMessage(), "Please specify soil texture");
    EXPECT_FALSE(noTexture.Ended());

    SoilInputDialog soil;
    soil.BeginModal();
    FillSoil(soil, "0");
    Click(soil, 1);
    EXPECT_EQ(drive.LastMessage(), "The mineral soil's hydrological conductivity must be above 0");
    EXPECT_FALSE(soil.Ended());
    // The conductivity check refuses the values before either file is opened, so the old contents
    // remain.
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\Soil_P"), "old");
    EXPECT_EQ(drive.Read("\\DATA\\INPUTS\\Soil-1"), "old");
}

TEST(SoilDialog, TheTextureTableAndTheHorizonFile) {
    struct Case {
        int textureClass;
        const char* name;
    } cases[] = {{8, "Clay_loam "}, {12, "Organic   "}, {3, "Sandy_loam"}};
    // Texture names are padded to ten characters, and classes outside 1..12 have no row.
    for (const Case& c : cases) EXPECT_STREQ(TextureOf(c.textureClass)->name, c.name);
    EXPECT_EQ(TextureOf(0), nullptr);
    EXPECT_EQ(TextureOf(13), nullptr);
    // In WetSoil the second line holds the albedo, printed with %f, and the fourth line holds the
    // first horizon.
    const auto lines = SplitLines(WetSoilText(1, 0.2f, DefaultWetSoilHorizons()));
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "0.200000");
    EXPECT_EQ(lines[3], " 10.0  0.05  2.0  12.0  0.95  0.35  0.08  1.0  1.0  4.6  2.00  90.0  40.0  10.0   0.0");
}

}  // namespace
}  // namespace vesk::forest::inputs

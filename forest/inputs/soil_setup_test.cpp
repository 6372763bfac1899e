/*
 * Tests the soil set-up in three ways: through the dialog's controls, by calling its set-up steps
 * directly, and through the litter partition on its own. Each test builds an UplandDrive, which
 * writes the input files the set-up reads. The checks then read back the files the set-up wrote
 * (C_pool, Soil_P, Soil-1 and the saved set) or the dialog's fields and messages. The direct tests
 * call LoadVegetationForSoil, DeriveSoilParameters and SetupRegionalSoil in that order, setting
 * fields between the calls where a case needs other inputs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "input_support.h"
#include "inputs_test_support.h"
#include "soil_input.h"
#include "vesk/platform/paths.h"

namespace vesk::forest::inputs {
namespace {

using namespace testing;

// Reads whitespace-separated doubles until the first token that does not parse, so "1 2 x 3" gives
// {1, 2}; an empty text gives an empty vector.
std::vector<double> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> values;
    for (double v; in >> v;) values.push_back(v);
    return values;
}

// An upland stand of the forest-seattle example: its site, stand, tree file
// and first climate day; no regional profile chosen.
struct UplandDrive : InputsDrive {
    // Each drive starts from these files; a test that needs another stand, land or region
    // overwrites the file after construction.
    UplandDrive() {
        for (const char* name : {"site", "Fore-1", "tree-4", "clim_1.day"}) {
            Write(std::string("\\DATA\\INPUTS\\") + name, ExampleFile("forest-seattle", std::string("DATA/INPUTS/") + name));
        }
        Write("\\DATA\\INPUTS\\land", "0\n0\n");
        Write("\\DATA\\INPUTS\\Region", "None\n0\n");
    }
    // Gives "" when no message was recorded, so a comparison with the expected text fails instead
    // of reading past the end.
    std::string LastMessage() { return messages().Messages().empty() ? "" : messages().Messages().back().text; }
};

TEST(SoilSetup, TheLitterPartitionByCarbonToNitrogenRatio) {
    struct Case {
        double ratio;
        int all;  // the pool that takes everything, -1 for a split
    } cases[] = {{24.0, 0}, {30.0, -1}, {43.636364, -1}, {100.0, -1}, {240.0, -1}, {241.0, 2}};
    for (const Case& c : cases) {
        const auto parts = LitterPartition(100.0, c.ratio);
        // Whatever the ratio, the three parts must add back to the 100 given, within 1e-9.
        EXPECT_NEAR(parts[0] + parts[1] + parts[2], 100.0, 1e-9) << c.ratio;
        if (c.all >= 0) {
            // Exact equality: the named pool must take the whole 100, not merely most of it.
            EXPECT_EQ(parts[static_cast<std::size_t>(c.all)], 100.0) << c.ratio;
        }
    }
}

TEST(SoilSetup, AnUplandReviewedAndConfirmedIsSetUpFromItsStandsLitter) {
    UplandDrive drive;
    SoilInputDialog soil;
    soil.BeginModal();
    Choose(soil, 1040, 2);
    Choose(soil, 1041, 2);
    // The layer counts and mineral carbon checked next are filled by this click, after the two
    // choices above.
    Click(soil, 1015);
    EXPECT_EQ(soil.organicLayers, 2);
    EXPECT_EQ(soil.mineralLayers, 23);
    EXPECT_GT(soil.mineralSoc, 0.0f);
    Click(soil, 1016);
    // The click at 1016 has written C_pool, which is read back as 24 numbers.
    const std::vector<double> pools = Numbers(drive.Read("\\DATA\\INPUTS\\C_pool"));
    ASSERT_EQ(pools.size(), 24u);
    // Entries 3 to 7 must add up to entry 8 within 0.1 % of entry 8.
    EXPECT_NEAR(pools[3] + pools[4] + pools[5] + pools[6] + pools[7], pools[8], 1e-3 * pools[8]);
    EXPECT_EQ(pools[23], 4.0);
    // Both soil files carry the pH: Confirm asks for it, and writes nothing.
    Click(soil, 1);
    // A refused confirm leaves the dialog open so the pH can be corrected.
    EXPECT_FALSE(soil.Ended());
    EXPECT_EQ(drive.LastMessage(), "The forest floor's pH is 0; please give a pH between 2 and 12");
    EXPECT_FALSE(platform::FileExists("\\DATA\\INPUTS\\Soil_P"));
    Type(soil, 1033, "4.8");
    // With the floor's pH now valid, the mineral soil's 13 lies above the 2 to 12 range and brings
    // the second message.
    Type(soil, 1032, "13");
    Click(soil, 1);
    EXPECT_EQ(drive.LastMessage(), "The mineral soil's pH is 13; please give a pH between 2 and 12");
    Type(soil, 1032, "5.6");
    // The review's field capacity and wilting point, as the dialog shows them.
    const std::string shownCapacity = soil.Controls().Get(1070).text, shownWilting = soil.Controls().Get(1071).text;
    Click(soil, 1);
    ASSERT_TRUE(soil.Ended()) << drive.LastMessage();
    // The set keeps what the dialog showed, not the texture's own values the
    // set-up wrote with.
    const auto saved = SplitLines(drive.Read("\\DATA\\INPUTS\\save\\save_soil.txt"));
    ASSERT_EQ(saved.size(), 40u);
    EXPECT_NEAR(Numbers(saved[24])[0], std::stod(shownCapacity), 5e-5) << saved[24];
    EXPECT_NEAR(Numbers(saved[26])[0], std::stod(shownWilting), 5e-5) << saved[26];
    EXPECT_NE(Numbers(saved[24])[0], 0.32);
    // 0.3 m of mineral soil in 14 layers of 0.3 / 14 m, under 2 floor layers.
    const std::vector<double> p = Numbers(drive.Read("\\DATA\\INPUTS\\Soil_P").substr(2 + 5));
    const auto lines = SplitLines(drive.Read("\\DATA\\INPUTS\\Soil_P"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[3].substr(lines[3].find(' ') + 1, 14), "0.300000 16 2 ");
    const std::vector<double> s = Numbers(drive.Read("\\DATA\\INPUTS\\Soil-1"));
    // There are 4 leading numbers, then 29 per layer, then 3 trailing: 4 + 16 × 29 + 3 = 471.
    ASSERT_EQ(s.size(), 4u + 16 * 29 + 3);
    EXPECT_EQ(s[0], 0.0);  // the leaf water the model reads first
    EXPECT_EQ(s[3], 16.0);
    // The last of the first layer's 29 values must be 0.3 / 14 ≈ 0.021429.
    EXPECT_NEAR(s[4 + 28], 0.3 / 14, 1e-6);
    EXPECT_TRUE(std::isfinite(p[0]));
}

// This test bypasses the dialog. Texture 12 at 0.3 m gives 2 layers, and texture 3 gives 3 layers
// at 0.01 m and 30 at 1.0 m.
TEST(SoilSetup, ShallowAndOrganicProfilesAndTheStandsThatGiveNothing) {
    struct Case {
        int textureClass;
        float thickness;
        int layers;
    } cases[] = {{12, 0.3f, 2}, {3, 0.01f, 3}, {3, 1.0f, 30}};
    for (const Case& c : cases) {
        UplandDrive drive;
        SoilInputDialog soil;
        soil.textureClass = c.textureClass;
        soil.humusType = 2;
        ASSERT_TRUE(soil.LoadVegetationForSoil(1));
        soil.inputSetFlag = 0;
        // The stocks are set before DeriveSoilParameters, which reads them.
        soil.organicSoc = 20000;
        soil.mineralSoc = 60000;
        ASSERT_TRUE(soil.DeriveSoilParameters(1, "", 0));
        // The thickness is set after the derivation and before the set-up, so the set-up uses it.
        soil.profileThickness = c.thickness;
        ASSERT_TRUE(soil.SetupRegionalSoil("", 0)) << drive.LastMessage();
        const std::vector<double> s = Numbers(drive.Read("\\DATA\\INPUTS\\Soil-1"));
        EXPECT_EQ(s[3], c.layers) << c.textureClass << " " << c.thickness;
        // Every number in Soil_P must be finite, for every case.
        for (double v : Numbers(drive.Read("\\DATA\\INPUTS\\Soil_P"))) EXPECT_TRUE(std::isfinite(v));
    }
    // No species: the shares and stocks of a soil without a stand.
    UplandDrive drive;
    // This overwrites the fixture's stand file with one that lists no species.
    drive.Write("\\DATA\\INPUTS\\Fore-1", "0  None  0.000000\n0 0 0 0 0\n0 0 0 0 0\n2.692308\n");
    SoilInputDialog bare;
    bare.humusType = 1;
    bare.upperCode = 0;
    bare.F = 2.692308f;
    ASSERT_TRUE(bare.EstimateCarbonPools(1));
    // With no species, the stocks are fixed: 50000 mineral, 100 organic and 0.0465 for the mineral
    // top.
    EXPECT_EQ(bare.mineralSoc, 50000.0f);
    EXPECT_EQ(bare.organicSoc, 100.0f);
    EXPECT_FLOAT_EQ(bare.mineralTopSoc, 0.0465f);
    // The growth divides by the latitude.
    drive.Write("\\DATA\\INPUTS\\site", "S\n    1\n 0.00\n 0.50  350.00\n    0\n");
    SoilInputDialog equator;
    equator.upperCode = 4;
    equator.F = 2.7f;
    equator.standAge = 50;
    // EstimateCarbonPools must return false with a message rather than divide by a zero latitude.
    EXPECT_FALSE(equator.EstimateCarbonPools(1));
    EXPECT_NE(drive.LastMessage().find("latitude is 0"), std::string::npos);
}

// An undrained wetland's floor is all litter and humads: its humus share is
// 0, never the small negative rounding residue the model would refuse.
TEST(SoilSetup, AnUndrainedWetlandFloorHasNoNegativeHumus) {
    UplandDrive drive;
    // A first land value of 1 instead of the fixture's 0 gives the wetland case this test covers.
    drive.Write("\\DATA\\INPUTS\\land", "1\n0\n");
    SoilInputDialog soil;
    soil.textureClass = 6;
    soil.humusType = 1;
    soil.drainedYears = 0;
    soil.organicLayers = 12;
    soil.mineralLayers = 1;
    soil.organicThickness = 1.5f;
    soil.mineralThickness = 0.021f;
    soil.inputSetFlag = 0;
    ASSERT_TRUE(soil.DeriveSoilParameters(1, "", 0)) << drive.LastMessage();
    // Exactly 0, so even a tiny negative residue would fail.
    EXPECT_EQ(soil.organicHumus, 0.0f);
    EXPECT_FLOAT_EQ(soil.organicLitter + soil.organicHumads, 1.0f);
    soil.drainedYears = 10;
    ASSERT_TRUE(soil.DeriveSoilParameters(1, "", 0));
    // After 10 drained years the floor's humus share becomes 0.02.
    EXPECT_NEAR(soil.organicHumus, 0.02, 1e-6);
}

TEST(SoilSetup, TheAgriculturalProfileComesFromTheFarmProgramsFolder) {
    UplandDrive drive;
    // A second Region value of 1, where the fixture has 0, makes DeriveSoilParameters look for a
    // profile file under the farm folder.
    drive.Write("\\DATA\\INPUTS\\Region", "None\n1\n");
    std::string profile = "1 name 0 0.5 0 0 0 0 0 0  1.3 0 3 0 0 0 0 0 0  0 0 0 0 0 0 2 0 0 0 0  0 0 0 0 1  0 0 0 0 0 0  "
                          "0 0 0 0 0 0 0  0 0 0\n";
    // Two layer lines of 17 numbers each follow the header line.
    for (int layer = 1; layer <= 2; ++layer) profile += "10 20 30  40 50  1 2 3 4 5 6  7 8 9  0 0.4 0\n";
    SoilInputDialog soil;
    soil.textureClass = 3;
    soil.humusType = 2;
    ASSERT_TRUE(soil.LoadVegetationForSoil(1));
    // With no profile file, the derivation ends the run by throwing ExitRequested, and the message
    // names the Shrubs file.
    EXPECT_THROW(soil.DeriveSoilParameters(1, "P7", 0), platform::ExitRequested);
    EXPECT_EQ(drive.LastMessage(), "Can not find file \\ManureVESK\\Result\\Inter\\Soil-A-P7-Shrubs.txt");
    // Writing the Pasture file is enough for the derivation to succeed.
    drive.Write("\\ManureVESK\\Result\\Inter\\Soil-A-P7-Pasture.txt", profile);
    ASSERT_TRUE(soil.DeriveSoilParameters(1, "P7", 0));
    EXPECT_FLOAT_EQ(soil.mineralSoc, 300);
    ASSERT_TRUE(soil.SetupRegionalSoil("P7", 0));
    const std::vector<double> s = Numbers(drive.Read("\\DATA\\INPUTS\\Soil-1"));
    // There are 4 layers, 2 floor and 2 mineral: 4 + 4 × 29 + 3 = 123 numbers.
    ASSERT_EQ(s.size(), 4u + 4 * 29 + 3);
    EXPECT_EQ(s[3], 4.0);
    const double* first = &s[4 + 2 * 29];
    // The first mineral layer is index 2, and 150 is half of the profile's 300 over its two
    // layers.
    EXPECT_EQ(first[22], 150.0);  // the layer's carbon
    EXPECT_EQ(first[23], 1.3);    // the profile's bulk density
    EXPECT_EQ(first[24], 0.5);    // and porosity
    EXPECT_NEAR(first[25], 0.4, 1e-6);
}

}  // namespace
}  // namespace vesk::forest::inputs

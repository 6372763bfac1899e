/*
 * Tests the exact text of the soil profile file, reading it back, and texture checking on both
 * writing and reading.
 */
#include "vesk/siteinput/soil_profile_file.h"

#include <gtest/gtest.h>

#include "test_drive.h"
#include "working_file_test_support.h"

namespace {

using namespace vesk::siteinput;
using vesk::testing::TestDrive;

TEST(SoilProfileFile, HoldsTwelveLinesAndReadsBackAllButTheDescription) {
    TestDrive drive;
    SoilProfileFile profile;
    profile.thickness = 0.5f;
    profile.layerCount = 2;
    // Values follow the field order: thickness, density, SOC, texture, pH, field capacity, wilting
    // point, porosity, hydraulic conductivity and clay.
    profile.layers[0] = {0.2f, 1.3f, 0.02f, 4, 6.5f, 0.7f, 0.3f, 0.45f, 0.02f, 0.14f};
    profile.layers[1] = {0.3f, 1.4f, 0.01f, 11, 7, 0.8f, 0.55f, 0.47f, 0.0006f, 0.63f};
    const std::string layers =
        "0.500000 2\n"
        "1 0.200000 1.300000 0.020000 4 6.500000 0.700000 0.300000 0.450000 0.020000 0.140000\n"
        "2 0.300000 1.400000 0.010000 11 7.000000 0.800000 0.550000 0.470000 0.000600 0.630000\n"
        "3 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "4 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "5 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "6 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "7 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "8 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "9 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"
        "10 0.000000 0.000000 0.000000 -1 0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n";
    // An empty description is an empty last line.
    vesk::siteinput::testing::ExpectRoundTrip(drive, SoilProfilePath(), profile, FileLayout::kSheet, layers + "\n");

    // A description containing backslashes and spaces is written out as it is.
    profile.description = "C:\\profiles\\silt over clay.spf";
    ASSERT_TRUE(WriteWorkingFile("\\p.spf", profile));
    EXPECT_EQ(drive.Read("\\p.spf"), layers + "C:\\profiles\\silt over clay.spf\n");
    SoilProfileFile back;
    ASSERT_TRUE(ReadWorkingFile("\\p.spf", back));
    // The description is written but never read, so it comes back empty.
    EXPECT_EQ(back.description, "");
    EXPECT_EQ(back.layers[1].texture, 11);
    EXPECT_EQ(back.layers[1].hydroConductivity, 0.0006f);
}

TEST(SoilProfileFile, ATextureOutsideTheClassesIsRefused) {
    TestDrive drive;
    SoilProfileFile profile;
    // The boundary values -1, 0 and 14 all pass Check.
    for (int texture : {-1, 0, 14}) {
        profile.layers[9].texture = texture;
        EXPECT_EQ(Check(profile), "") << texture;
    }
    for (int texture : {-2, 15}) {
        profile.layers[9].texture = texture;
        EXPECT_EQ(Check(profile), "the texture " + std::to_string(texture) + " of layer 10 is outside -1 to 14");
    }
    // The write is refused because layer 10 still holds the last refused texture, 15.
    EXPECT_FALSE(WriteWorkingFile("\\bad.spf", profile));

    // Checking on reading rejects texture 15 in layer 1 with the same message that Check gives.
    std::string text = "0.5 1\n1 0.5 1.3 0.02 15 6.5 0.7 0.3 0.45 0.02 0.14\n";
    for (int k = 2; k <= 10; ++k) text += std::to_string(k) + " 0 0 0 -1 0 0 0 0 0 0\n";
    drive.Write("\\bad.spf", text + "\n");
    SoilProfileFile back;
    back.thickness = 9;
    EXPECT_EQ(ReadWorkingFile("\\bad.spf", back).message,
              "Error in file \\bad.spf: the texture 15 of layer 1 is outside -1 to 14");
    // The file has only one layer line, so the reader fails at the number of layer 2.
    drive.Write("\\short.spf", "0.5 1\n1 0.5 1.3 0.02 4 6.5 0.7 0.3 0.45 0.02 0.14\n");
    EXPECT_EQ(ReadWorkingFile("\\short.spf", back).message, "Error in file \\short.spf: the number of layer 2 is missing");
    // Thickness was set to 9 before both refused reads and is still 9.
    EXPECT_EQ(back.thickness, 9.0f) << "a refused file changes nothing";
}

}  // namespace

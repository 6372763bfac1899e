/*
 * Tests reading single soil texture files and the whole library from fixture files copied onto the
 * test drive. They cover good files, damaged files and missing files.
 */
#include "vesk/siteinput/soil_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "test_drive.h"

namespace {

using namespace vesk::siteinput;
using vesk::testing::TestDrive;

std::string Fixture(const char* name) {
    // The fixture is read in binary mode, so its line endings reach the drive unchanged.
    std::ifstream in(std::string(VESK_SITEINPUT_TESTDATA) + "/library/lib_soil/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SoilLibrary, ReadsATextureFile) {
    TestDrive drive;
    drive.Write(SoilTexturePath(12), Fixture("soil_12"));
    SoilTexture texture;
    const ReadOutcome outcome = ReadSoilTexture(12, texture);
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(texture.name, "Organic");
    EXPECT_EQ(texture.Clay(), 0.06f);
    EXPECT_EQ(texture.Porosity(), 0.8f);
    EXPECT_EQ(texture.HydroConductivity(), 0.1f);
    EXPECT_EQ(texture.FieldCapacity(), 0.6f);
    EXPECT_EQ(texture.WiltingPoint(), 0.3f);
    EXPECT_EQ(texture.values[7], 2.0f);
    EXPECT_EQ(texture.labels[7], "eighth");
    EXPECT_EQ(SoilTexturePath(3), "\\ManureVESK\\Library\\lib_soil\\soil_3");
}

TEST(SoilLibrary, RefusesDamagedFilesNamingThem) {
    TestDrive drive;
    const std::string whole = Fixture("soil_1");
    struct Case {
        std::string contents;
        const char* detail;
    };
    const Case cases[] = {
        {whole.substr(0, whole.rfind("0.000000 eighth")), "the eighth value is missing"},
        {std::string(60, 'S') + whole.substr(4), "the texture name"},
        {"Sand name\n0.03 clay\nporous porosity\n", "the porosity \"porous\" is not a number"},
    };
    for (const Case& c : cases) {
        drive.Write(SoilTexturePath(1), c.contents);
        SoilTexture texture;
        // Setting the name first lets the test check that a refused read leaves the texture
        // unchanged.
        texture.name = "kept";
        const ReadOutcome outcome = ReadSoilTexture(1, texture);
        EXPECT_EQ(outcome.status, ReadStatus::kMalformed);
        EXPECT_EQ(outcome.message.rfind("Error in file \\ManureVESK\\Library\\lib_soil\\soil_1: ", 0), 0u);
        EXPECT_NE(outcome.message.find(c.detail), std::string::npos) << outcome.message;
        EXPECT_EQ(texture.name, "kept");
    }
}

TEST(SoilLibrary, TheLibraryNeedsEveryClass) {
    TestDrive drive;
    drive.Write(SoilTexturePath(1), Fixture("soil_1"));
    std::vector<SoilTexture> textures;
    const ReadOutcome outcome = ReadSoilTextureLibrary(textures);
    // Only class 1 exists, so the read stops at class 2, reports it missing and leaves the vector
    // empty.
    EXPECT_EQ(outcome.status, ReadStatus::kMissing);
    EXPECT_EQ(outcome.path, "\\ManureVESK\\Library\\lib_soil\\soil_2");
    EXPECT_TRUE(textures.empty());
    // Any well-formed file will do for the remaining classes, so soil_1 is copied into each of
    // them.
    for (int k = 2; k <= kSoilTextureClasses; ++k) drive.Write(SoilTexturePath(k), Fixture("soil_1"));
    ASSERT_TRUE(ReadSoilTextureLibrary(textures));
    // Fourteen classes are expected, one texture for each.
    EXPECT_EQ(textures.size(), 14u);
}

}  // namespace

#include "vesk/siteinput/library_install.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/siteinput/crop_library.h"
#include "vesk/siteinput/soil_library.h"

namespace {

using namespace vesk::siteinput;
using vesk::testing::TestDrive;

class LayLibrary : public ::testing::Test {
protected:
    void TearDown() override { SetBundledLibraryDirectory(std::nullopt); }
};

TEST_F(LayLibrary, CopiesTheBundleIntoAnEmptyDriveOnce) {
    TestDrive drive;
    SetBundledLibraryDirectory(std::string(VESK_SITEINPUT_TESTDATA) + "/library");
    LibraryInstallOutcome outcome = LayBundledLibrary();
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(outcome.filesLaid, 3);
    CropLibrary library;
    ASSERT_TRUE(ReadCropLibraryFile(CropLibraryPath(), library));
    SoilTexture texture;
    ASSERT_TRUE(ReadSoilTexture(12, texture));
    // Laid in one folder renamed into place: nothing else is left beside it.
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(vesk::platform::ResolvePath("\\ManureVESK"))) {
        beside.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(beside, std::vector<std::string>{"Library"});

    outcome = LayBundledLibrary();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome.filesLaid, 0);
}

TEST_F(LayLibrary, NeverReplacesAFileOnTheDrive) {
    TestDrive drive;
    // An edited crop library, spelt in another case.
    drive.Write("\\MANUREVESK\\LIBRARY\\LIB_CROP\\crop_parameters.TXT", "edited by the crop creator");
    SetBundledLibraryDirectory(std::string(VESK_SITEINPUT_TESTDATA) + "/library");
    const LibraryInstallOutcome outcome = LayBundledLibrary();
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_EQ(outcome.filesLaid, 2);
    EXPECT_EQ(drive.Read(CropLibraryPath()), "edited by the crop creator");
    // Nor one that is there but cannot be read at the moment.
    drive.Write("\\ManureVESK\\Library\\lib_soil\\soil_12", "edited by hand");
    {
        vesk::platform::ScopedReadFailure failing("lib_soil/soil_12=ENFILE");
        const LibraryInstallOutcome again = LayBundledLibrary();
        ASSERT_TRUE(again) << again.message;
    }
    EXPECT_EQ(drive.Read(SoilTexturePath(12)), "edited by hand");
}

TEST_F(LayLibrary, AMissingBundleIsReported) {
    TestDrive drive;
    SetBundledLibraryDirectory(drive.root() / "no-such-bundle");
    const LibraryInstallOutcome outcome = LayBundledLibrary();
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.message.find("no-such-bundle is missing"), std::string::npos);
}

// A file that cannot be laid is named with the reason, the first step's
// that failed: its write (as on a read-only drive), or its folder (a file
// stands at the folder's name).
TEST_F(LayLibrary, AFileThatCannotBeLaidIsNamedWithTheReason) {
    struct Case {
        const char* label;
        const char* failWrite;  // VESK_FAIL_WRITE, or "" for none
        const char* inTheWay;   // a file laid where a folder goes, or nullptr
        const char* reason;
    };
    const Case cases[] = {
        {"a write that fails", "Crop_parameters.txt=EROFS", nullptr, ": Read-only file system"},
        {"a file at the folder's name", "", "\\ManureVESK\\Library\\lib_crop", ": Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TestDrive drive;
        // A library folder already there: the files are laid one by one.
        drive.Write("\\ManureVESK\\Library\\lib_soil\\soil_1", "the user's own");
        if (c.inTheWay != nullptr) drive.Write(c.inTheWay, "not a folder");
        SetBundledLibraryDirectory(std::string(VESK_SITEINPUT_TESTDATA) + "/library");
        std::optional<vesk::platform::ScopedWriteFailure> failing;
        if (*c.failWrite != '\0') failing.emplace(c.failWrite);
        const LibraryInstallOutcome outcome = LayBundledLibrary();
        EXPECT_FALSE(outcome);
        EXPECT_NE(outcome.message.find("Cannot lay the library file "), std::string::npos) << outcome.message;
        EXPECT_NE(outcome.message.find("into \\ManureVESK\\Library\\lib_crop\\Crop_parameters.txt" +
                                       std::string(c.reason)),
                  std::string::npos)
            << outcome.message;
    }
}

// The repository's own library, laid into an empty drive and read through
// the readers the programs use: 91 crop rows and every soil texture file.
TEST_F(LayLibrary, TheRepositorysLibraryLoadsWhole) {
    const std::filesystem::path bundle = std::filesystem::path(VESK_SOURCE_DIR) / "data/Library";
    ASSERT_TRUE(std::filesystem::exists(bundle / "lib_crop/Crop_parameters.txt"));
    TestDrive drive;
    ASSERT_EQ(BundledLibraryDirectory(), VESK_SOURCE_DIR "/data/Library");
    const LibraryInstallOutcome outcome = LayBundledLibrary();
    ASSERT_TRUE(outcome) << outcome.message;
    EXPECT_GT(outcome.filesLaid, 0);

    CropLibrary library;
    const ReadOutcome crops = ReadCropLibraryFile(CropLibraryPath(), library);
    ASSERT_TRUE(crops) << crops.message;
    for (int i = 0; i < kCropLibraryRows; ++i) EXPECT_EQ(library.rows[i].code, i);
    int codes[kCropLibraryRows];
    CropName names[kCropLibraryRows];
    float reals[kCropLibraryReals][kCropLibraryRows];
    int perennial[kCropLibraryRows];
    ReadCropParameterLibrary(codes, names, reals[0], reals[1], reals[2], reals[3], reals[4], reals[5], reals[6],
                             reals[7], reals[8], reals[9], reals[10], reals[11], reals[12], reals[13], perennial);
    EXPECT_STREQ(names[0], "Fallow");
    EXPECT_STREQ(names[1], "Corn");

    std::vector<SoilTexture> textures;
    const ReadOutcome soils = ReadSoilTextureLibrary(textures);
    ASSERT_TRUE(soils) << soils.message;
    ASSERT_EQ(textures.size(), 14u);
    for (const SoilTexture& t : textures) {
        EXPECT_GT(t.Porosity(), 0.0f) << t.name;
        EXPECT_GT(t.HydroConductivity(), 0.0f) << t.name;
    }
}

}  // namespace

#pragma once
// Test support for the engine-input writers: a small site on the scratch
// drive (the test library, an empty farm of one or more crop fields, their
// cropping systems, and one climate source a year) that every writer takes
// as it is, so each test changes only what it is about.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "test_drive.h"
#include "working_file_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::siteinput::testing {

template <class File>
void WriteFile(const std::string& path, const File& file, FileLayout layout = FileLayout::kSheet) {
    platform::MakeDirectories(path.substr(0, path.rfind('\\')));
    const WriteOutcome written = WriteWorkingFile(path, file, layout);
    ASSERT_TRUE(written) << written.message;
}

// The crop parameter and soil texture files of testdata/library.
inline void LayTestLibrary(vesk::testing::TestDrive& drive) {
    const std::string root = "desktop/siteinput/testdata/library/";
    LayRepositoryFile(drive, root + "lib_crop/Crop_parameters.txt",
                      "\\ManureVESK\\Library\\lib_crop\\Crop_parameters.txt");
    for (const char* soil : {"soil_1", "soil_12"}) {
        LayRepositoryFile(drive, root + "lib_soil/" + soil, std::string("\\ManureVESK\\Library\\lib_soil\\") + soil);
    }
}

// 365 records of layout 1: 20 and 10 C, 0.5 cm of rain, after a header line.
inline std::string TestClimateSource() {
    std::string text = "day max min rain\n";
    for (int n = 1; n <= 365; ++n) AppendText(text, "%d 20 10 0.5\n", n);
    return text;
}

// The record of a site of `years` years at 45 N on texture class 1, with one
// climate source a year (\Weather\y<k>.txt).
inline void UseTestSite(vesk::testing::TestDrive& drive, int years) {
    SiteInputRecord& s = SiteInput;
    s = SiteInputRecord();
    SetSiteText(s.SiteName, sizeof s.SiteName, "test-site");
    s.SimulatedYears = years;
    s.Latitude = 45.0f;
    s.ClimateDataType = 1;
    s.LandUseId = 1;
    s.SoilTextureId = 1;
    s.BulkDensity = 1.4f;
    s.SoilPH = 6.5f;
    s.TopSoilSOC = 0.015f;
    s.ClayFraction = 0.2f;
    s.Porosity = 0.5f;
    s.HydroConductivity = 1.0f;
    s.FieldCapacity = 0.6f;
    s.WiltingPoint = 0.3f;
    s.LitterFraction = 0.01f;
    s.HumadsFraction = 0.05f;
    s.HumusFraction = 0.94f;
    s.InitialNitrate = 4.0f;
    s.InitialAmmonium = 0.4f;
    s.SocProfileA = 0.2f;
    s.SocProfileB = 2.0f;
    SetSiteText(s.TextureName, sizeof s.TextureName, "Sand");
    ClimateFileList.RemoveAll();
    for (int year = 1; year <= years; ++year) {
        const std::string path = FormatText("\\Weather\\y%d.txt", year);
        drive.Write(path, TestClimateSource());
        ClimateFileList.InsertAt(year, path);
    }
}

// The farm's empty working files, with `fields` crop fields of 10 ha.
inline void LayTestFarm(int fields) {
    ResetFarmWorkingFiles();
    WriteFile(CropNumberPath(), CropNumberFile{fields, 1, 1});
    FieldCropsFile crops;
    for (int n = 1; n <= fields; ++n) crops.fields.push_back(FieldCropEntry{n, 1, 10.0f, 1.0f / fields});
    WriteFile(FieldCropsPath(), crops);
    WriteFile(UnitSystemPath(), UnitSystemFile{0});
}

// Cropping systems of a crop field, each (years it lasts, years of its
// cycle); every cycle year grows `crop` and has the new-year event files.
inline void LayTestSystems(int field, const std::vector<std::pair<int, int>>& systems,
                           const CropRecord& crop = TestMaize()) {
    const std::string folder = ManagementFolder(field);
    WriteFile(RotationCountPath(folder), RotationCountFile{static_cast<int>(systems.size())});
    for (std::size_t r = 1; r <= systems.size(); ++r) {
        const auto [years, cycle] = systems[r - 1];
        const int rotation = static_cast<int>(r);
        WriteFile(RotationFilePath(folder, rotation), RotationFile{rotation, years, cycle});
        for (int c = 1; c <= cycle; ++c) {
            WriteFile(CropYearPath(folder, rotation, c), CropYearFile{{crop}});
            const WriteOutcome defaults = WriteDefaultYearFiles(folder, rotation, c);
            ASSERT_TRUE(defaults) << defaults.message;
        }
    }
}

// All of the above: a site of `years` years, one field, one cropping system.
inline void LayTestSiteWhole(vesk::testing::TestDrive& drive, int years) {
    LayTestLibrary(drive);
    UseTestSite(drive, years);
    LayTestFarm(1);
    LayTestSystems(1, {{years, 1}});
}

// The site globals as the program starts with them, for the tests after.
inline void RestoreSiteGlobals() {
    SiteInput = SiteInputRecord();
    ClimateFileList.RemoveAll();
}

// A test on the whole test site of two years, leaving the site globals as
// the program starts with them.
class TestSiteOnDrive : public ::testing::Test {
protected:
    void SetUp() override { LayTestSiteWhole(drive, 2); }
    void TearDown() override { RestoreSiteGlobals(); }
    vesk::testing::TestDrive drive;
};

// The captions and texts of the messages shown so far.
inline std::vector<std::string> Shown(vesk::testing::TestDrive& drive) {
    std::vector<std::string> out;
    for (const auto& m : drive.messages().Messages()) out.push_back(m.caption + " " + m.text);
    return out;
}

}  // namespace vesk::siteinput::testing

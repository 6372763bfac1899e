#pragma once

// For the tests of the farm's pages: a drive with the working tree, the
// bundled library, the farm's flag files and a site of a few years, and a
// crop field's management folder selected as the crop fields page leaves
// it for the management sheet.

#include <string>
#include <vector>

#include "sheet_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/farm_files.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/siteinput/management_files.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::sheets::testing {

class FarmDrive : public TestDrive {
public:
    explicit FarmDrive(int years = 4) {
        ResetSite();
        siteinput::SiteInput.SimulatedYears = years;
        EXPECT_TRUE(siteinput::LayBundledLibrary().ok);
        Write(siteinput::UnitSystemPath(), "0");
        Write(siteinput::InterFile("ManureField.txt"), "100.000000");
        Write(siteinput::InterFile("OpenFile.txt"), "1");
    }
    ~FarmDrive() { ResetSite(); }

    static void Write(const std::string& systemPath, const std::string& text) {
        ASSERT_TRUE(siteinput::WriteTextFile(systemPath, text).ok) << systemPath;
    }
    static bool Exists(const std::string& systemPath) { return platform::FileExists(systemPath); }

    // Crop field `field`, system `rotation`, year `year` chosen, with the
    // year's default files.
    static void Select(int field, int rotation, int year) {
        Write(siteinput::CropNumberPath(), siteinput::FormatText("1  %d  0\n", field));
        Write(siteinput::RotationYearSelectionPath(), siteinput::FormatText("%d %d", rotation, year));
        const std::string folder = siteinput::ManagementFolder(field);
        platform::MakeDirectory(folder);
        ASSERT_TRUE(siteinput::WriteDefaultYearFiles(folder, rotation, year).ok);
    }
    static std::string YearFile(const std::string& stem, int field, int rotation, int year) {
        return siteinput::ManagementFolder(field) +
               siteinput::FormatText("\\%s_%d_%d.txt", stem.c_str(), rotation, year);
    }
};

}  // namespace vesk::sheets::testing

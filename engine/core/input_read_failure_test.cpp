// A file the engine reads that fails to be read (a read error of the drive)
// ends the run naming the file and the reason, whatever its reader was
// reading when the read failed (the first value, or one cut short
// part-way), never as a fault of what the file holds; a file that cannot be
// opened names the open's reason. Each failure is made at a known point of
// one file by VESK_FAIL_READ.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "../manure/facility_state.h"
#include "entry_points.h"
#include "field_year.h"
#include "field_year_test_support.h"
#include "model_class.h"
#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"

namespace {

namespace fs = std::filesystem;
using vesk::platform::ExitRequested;
using vesk::platform::ScopedReadFailure;
using vesk::testing::TestDrive;

const std::string kFailedInputs = "\\ManureVESK\\RESULT\\INPUTS\\";

class InputReadFailure : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path example = fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "drive";
        fs::copy(example, drive.root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        drive.Write("\\ManureVESK\\RESULT\\INTER\\region_input",
                    "1 1 1\nUsDemo\nw1 w2\nw4\nScenario\n0\n0.5 0.5 0.5\n0\n1\n3\n2000\n0\n0\n1\n0\n0\n0\n2\n0\n");
        drive.Write("\\ManureVESK\\RESULT\\Inter\\RegionCropCode", "3\nCorn_Soy\nWheat\nRice\n");
    }
    void TearDown() override { vesk::facilityState = vesk::FacilityState{}; }

public:
    // The first year of the example site, through the engine's entry.
    void RunSiteYear() {
        vesk::ModelLinkArgs args;
        args.runControl = &control;
        args.quiet = 1;
        vesk::ModelLink(args, vesk::RunFieldYear);
    }

    // The regional run description, as a cell's set-up reads it.
    void ReadRegionInput() {
        auto model = std::make_unique<modelClass>();
        vesk::FieldYearArgs args = vesk::testing::SiteFieldYearArgs();
        args.regionFlag = 1;
        vesk::FieldYearContext context;
        model->ReadRegionInput(args, context);
    }

    // A cell's regional rows, which name the cropping system from
    // RegionCropCode.
    void WriteRegionalRows() {
        auto model = std::make_unique<modelClass>();
        model->year = 1;
        char fluxNames[6 * 150] = {};
        std::strcpy(fluxNames + 300, "\\ManureVESK\\RESULT\\Record\\Region\\db\\flux.csv");
        drive.Write(fluxNames + 300, "header\nunits\n");
        model->WriteRegionalRows(1, 55.4f, "7", 0, 0, 1234, "db", "scenario", 2, 1, 2000, "", 1, 0, 0, 0, 0, "CN",
                                 0, 0, 1, fluxNames, "0", 0, 2);
    }

    // The last byte of day 78's maximum temperature in the year's daily
    // climate file: a read failing there cuts the value short.
    long long InsideDay78() {
        const std::string text = drive.Read(kFailedInputs + "seattle_2012.day");
        std::size_t at = 0;
        for (int line = 1; line < 78; ++line) at = text.find('\n', at) + 1;
        for (int value = 0; value < 3; ++value) at = text.find(' ', at) + 1;  // day, mean, maximum
        return static_cast<long long>(at) - 2;
    }

protected:
    TestDrive drive;
    RunControl control{nullptr, nullptr, 0, 2};
};

TEST_F(InputReadFailure, EndsTheRunNamingTheFileAndTheReason) {
    using Run = void (InputReadFailure::*)();
    const Run site = &InputReadFailure::RunSiteYear;
    const Run region = &InputReadFailure::ReadRegionInput;
    const Run rows = &InputReadFailure::WriteRegionalRows;
    const std::string inputs = kFailedInputs;
    const std::string inter = "\\ManureVESK\\RESULT\\INTER\\";
    const std::string codes = "\\ManureVESK\\RESULT\\Inter\\RegionCropCode";
    struct Case {
        std::string failing;  // VESK_FAIL_READ
        Run run;
        std::string said;
    };
    const Case cases[] = {
        // A read failing inside a file: at its first byte, or part-way
        // through a value (the site's latitude, "47.|610000"; day 78's
        // maximum temperature). Each was told as a value missing or not a
        // number.
        {"INPUTS/site=EIO:read", site, "Cannot read " + inputs + "SITE: Input/output error"},
        {"INPUTS/site=EIO:read+20", site, "Cannot read " + inputs + "SITE: Input/output error"},
        {"seattle_2012.day=EIO:read+" + std::to_string(InsideDay78()), site,
         "Cannot read " + inputs + "seattle_2012.day: Input/output error"},
        {"seattle_2012.yr=EIO:read+30", site, "Cannot read " + inputs + "seattle_2012.yr: Input/output error"},
        {"FarmCrop_1/fert-1=EIO:read", site, "Cannot read " + inputs + "FarmCrop_1\\fert-1: Input/output error"},
        {"FarmCrop_1/till-1=EIO:read+2", site, "Cannot read " + inputs + "FarmCrop_1\\till-1: Input/output error"},
        {"INPUTS/soil-1=EIO:read+100", site, "Cannot read " + inputs + "soil-1: Input/output error"},
        {"Inter/region_input=EIO:read", region, "Cannot read " + inter + "region_input: Input/output error"},
        {"Inter/region_input=EIO:read+38", region, "Cannot read " + inter + "region_input: Input/output error"},
        {"Inter/RegionCropCode=EIO:read", rows, "Cannot read " + codes + ": Input/output error"},
        // Opens that fail keep their words and give the reason. A file that
        // may be missing (a tillage file, the soil start marker) but is
        // there and cannot be opened now is no missing file.
        {"Inter/UnitSystem=EIO", site, "Cannot open \\ManureVESK\\Result\\inter\\UnitSystem: Input/output error"},
        {"seattle_2012.yr=EIO", site, "Cannot open " + inputs + "seattle_2012.yr: Input/output error"},
        {"FarmCrop_1/till-1=EIO", site, "Cannot open " + inputs + "FarmCrop_1\\till-1: Input/output error"},
        {"Inter/SoilNewIni=EACCES", site, "Cannot open \\ManureVESK\\RESULT\\Inter\\SoilNewIni: Permission denied"},
        {"Inter/region_input=EIO", region, "Can not open file veskdata\\inter\\region: Input/output error"},
        {"Inter/region_input=ENOENT", region, "Can not open file veskdata\\inter\\region: No such file or directory"},
        {"Inter/RegionCropCode=ENFILE", rows, "Cannot open " + codes + ": Too many open files in system"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        drive.messages().Clear();
        {
            const ScopedReadFailure failing(c.failing);
            try {
                (this->*c.run)();
                ADD_FAILURE() << "the run went on";
            } catch (const ExitRequested& e) {
                EXPECT_NE(e.status, 0);
            }
        }
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages().back().text, c.said);
    }
}

}  // namespace

// The bundled examples' labelled site files (data/examples/<example>/
// <example>.vsk), opened, written and run as the desktop program does on
// File > Open and Site > Input, OK: the site file is read into the site
// record and the working files, the soil page's texture values taken, every
// engine input written, and the engine run through Model_link to the end.
// The site files name their weather \ManureVESK\Climate\seattle_<year> in
// layout 5; the example site's layout-5 sources
// (data/examples/seattle-corn/site/drive/Weather/layout-5) are laid there.
//
// seattle-corn-keyed.vsk holds the seattle-corn site in the older keyed
// layout: LoadSiteFile reads either layout, and the keyed file writes the
// labelled file's inputs and runs as it does ("seattle-corn/keyed-vsk").
//
// The runs are registered as "seattle-corn/vsk" and "dairy-farm/vsk": the
// result-file, water and soil budget suites check them as they check the
// drives, and site_inputs_run_test.cpp compares the inputs the seattle-corn
// file writes with those its site folder writes.
//
// Where the written inputs differ from the drives (besides the differences
// of every written site, in data/examples/seattle-corn/site/README.md):
// dairy-farm's site file turns the curve-number runoff on (its drive has it
// off), and the labelled layout carries no digester methane factor (the
// drives' 0.4 reads as 0; nothing reaches the digester in either).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "example_run.h"
#include "vesk/siteinput/facility_files.h"
#include "vesk/siteinput/labelled_site_file.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/siteinput/load_site_file.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_limits.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::e2e {
namespace {

namespace fs = std::filesystem;
namespace si = vesk::siteinput;

constexpr int kFirstCalendarYear = 2012;

struct SiteFileExample {
    const char* example;  // data/examples/<example>/; its drive runs the same site
    int years;
    const char* siteFile;  // in that folder
    const char* runName;
};
// seattle-corn-keyed.vsk is the seattle-corn site in the older keyed layout.
const SiteFileExample kSiteFiles[] = {
    {"seattle-corn", 4, "seattle-corn.vsk", "seattle-corn/vsk"},
    {"dairy-farm", 2, "dairy-farm.vsk", "dairy-farm/vsk"},
    {"seattle-corn", 4, "seattle-corn-keyed.vsk", "seattle-corn/keyed-vsk"},
};

std::string RunName(const SiteFileExample& e) { return e.runName; }

fs::path Examples() { return fs::path(VESK_SOURCE_DIR) / "data" / "examples"; }

// The library laid, the weather the site file names laid as the user keeps
// it, the site file opened over an empty record.
bool Open(const fs::path& drive, const SiteFileExample& e) {
    const fs::path weather = Examples() / "seattle-corn" / "site" / "drive" / "Weather" / "layout-5";
    fs::create_directories(drive / "ManureVESK" / "Climate");
    for (int year = 0; year < e.years; ++year) {
        const std::string name = "seattle_" + std::to_string(kFirstCalendarYear + year) + ".txt";
        fs::copy_file(weather / name, drive / "ManureVESK" / "Climate" / name);
    }
    const std::string siteFile = e.siteFile;
    fs::copy_file(Examples() / e.example / siteFile, drive / siteFile);
    if (!si::LayBundledLibrary()) return false;
    si::SiteInput = si::SiteInputRecord();
    si::ClimateFileList.RemoveAll();
    si::ResetFarmWorkingFiles();
    // Either layout, by its first word; a file that cannot be read ends the
    // run with its message.
    si::LoadSiteFile("\\" + siteFile);
    si::LoadSoilTextureDefaults("UnDefault");
    return true;
}

// Then Site > Input, OK.
bool OpenAndWrite(const fs::path& drive, const SiteFileExample& e) {
    return Open(drive, e) && si::WriteSiteModelInputsForSheet() == 0;
}

// The soil as the soil page can leave it: a fine texture's conductivity
// (the silt loam's, raised to the least a site holds, 0.008 m/hour) and a
// derived bulk density, a value the labelled layout's four decimals do not
// give back.
void EditSoil() {
    si::SiteInput.HydroConductivity = si::kLeastHydroConductivity;
    si::SiteInput.BulkDensity = 1.324377f;
}

// The edited site written and run ("<run>-edited"), or first saved under a
// new name and opened again ("<run>-reopened").
bool EditAndWrite(const fs::path& drive, const SiteFileExample& e, bool reopen) {
    if (!Open(drive, e)) return false;
    EditSoil();
    if (reopen) {
        if (!si::WriteSiteInputFile("\\saved")) return false;
        si::SiteInput = si::SiteInputRecord();
        si::ClimateFileList.RemoveAll();
        si::ResetFarmWorkingFiles();
        si::LoadSiteFile("\\saved.vsk");
        si::LoadSoilTextureDefaults("UnDefault");
    }
    return si::WriteSiteModelInputsForSheet() == 0;
}

const bool kRegistered = [] {
    for (const SiteFileExample& e : kSiteFiles) {
        RegisterExample(RunName(e), [e](const fs::path& drive) { return OpenAndWrite(drive, e); });
        RegisterExample(RunName(e) + "-edited", [e](const fs::path& drive) { return EditAndWrite(drive, e, false); });
        RegisterExample(RunName(e) + "-reopened",
                        [e](const fs::path& drive) { return EditAndWrite(drive, e, true); });
    }
    return true;
}();

// Every file of the engine's inputs and of the site's records is the same in
// both runs, but the annual field report's second line, which carries the
// time it was written.
void ExpectSameInputsAndRecords(const ExampleRun& expected, const ExampleRun& run) {
    for (const std::string folder : {"\\ManureVESK\\RESULT\\INPUTS", "\\ManureVESK\\RESULT\\RECORD\\Site"}) {
        SCOPED_TRACE(folder);
        std::set<std::string> names;
        for (const ExampleRun* r : {&expected, &run}) {
            for (const auto& entry : fs::recursive_directory_iterator(r->File(folder))) {
                if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), r->File(folder)).generic_string());
            }
        }
        EXPECT_GT(names.size(), 40u);
        for (const std::string& name : names) {
            std::vector<std::string> lines[2] = {ReadLines(expected.File(folder) / name), ReadLines(run.File(folder) / name)};
            if (name.find("AnnualReport_CroppingSystem_Yr") != std::string::npos) {
                for (auto& report : lines) report.at(1).clear();
            }
            EXPECT_EQ(lines[1], lines[0]) << name;
        }
    }
}

std::set<std::string> RecordFiles(const ExampleRun& run) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(run.Site())) {
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), run.Site()).generic_string());
    }
    return files;
}

// Each site file opens, writes the site's inputs and runs every year of its
// site to the end without a message, leaving the result files its drive's
// run leaves. The weather is the drive's (the converted sources give the
// engine the drive's climate columns), so is the potential
// evapotranspiration; the crop is its drive's within 2 % (the soil starts
// from the first day's air temperature, not the drive's 6 C; dairy-farm's
// curve-number runoff takes a little of the rain).
TEST(SiteFileRun, EachExampleOpensWritesAndRunsToTheEnd) {
    for (const SiteFileExample& e : kSiteFiles) {
        SCOPED_TRACE(e.example);
        const ExampleRun& run = SharedExampleRun(RunName(e));
        ASSERT_EQ(run.exitStatus, 0) << (run.messages.empty() ? "" : run.messages.front());
        EXPECT_TRUE(run.messages.empty());
        const ExampleRun& drive = SharedExampleRun(e.example);
        ASSERT_EQ(drive.exitStatus, 0);

        EXPECT_EQ(RecordFiles(run), RecordFiles(drive));
        const std::vector<double> grain = YearlyFigure(run, "GrainC1");
        const std::vector<double> driveGrain = YearlyFigure(drive, "GrainC1");
        ASSERT_EQ(grain.size(), static_cast<std::size_t>(e.years));
        ASSERT_EQ(driveGrain.size(), grain.size());
        const std::vector<double> pet = YearlyFigure(run, "PET");
        const std::vector<double> drivePET = YearlyFigure(drive, "PET");
        ASSERT_EQ(pet.size(), grain.size());
        ASSERT_EQ(drivePET.size(), grain.size());
        for (int y = 0; y < e.years; ++y) {
            EXPECT_GT(grain[y], 0.0) << "year " << y + 1;
            EXPECT_NEAR(grain[y], driveGrain[y], 0.02 * driveGrain[y]) << "year " << y + 1;
            EXPECT_NEAR(pet[y], drivePET[y], 0.05) << "year " << y + 1;
        }
    }
}

// The keyed site file of seattle-corn is its labelled file's site in the
// older layout: opened and written, it gives every engine input the
// labelled file gives, and the run leaves the same result files.
TEST(SiteFileRun, TheKeyedSiteFileGivesTheLabelledFilesInputsAndRun) {
    const ExampleRun& keyed = SharedExampleRun("seattle-corn/keyed-vsk");
    const ExampleRun& labelled = SharedExampleRun("seattle-corn/vsk");
    ASSERT_EQ(keyed.exitStatus, 0) << (keyed.messages.empty() ? "" : keyed.messages.front());
    ASSERT_EQ(labelled.exitStatus, 0);
    ExpectSameInputsAndRecords(labelled, keyed);
}

// A site edited on the soil page, saved, opened again and run gives the
// run of the site as it was edited: the save writes a value four decimals
// would round whole, and the readers keep a fine soil's conductivity as the
// save wrote it. Every example site file, either layout.
TEST(SiteFileRun, ASavedSiteReopensToTheSameRun) {
    for (const SiteFileExample& e : kSiteFiles) {
        SCOPED_TRACE(e.siteFile);
        const ExampleRun& edited = SharedExampleRun(RunName(e) + "-edited");
        const ExampleRun& reopened = SharedExampleRun(RunName(e) + "-reopened");
        ASSERT_EQ(edited.exitStatus, 0) << (edited.messages.empty() ? "" : edited.messages.front());
        ASSERT_EQ(reopened.exitStatus, 0) << (reopened.messages.empty() ? "" : reopened.messages.front());
        ExpectSameInputsAndRecords(edited, reopened);
    }
}

// dairy-farm's site file turns the curve-number runoff on (curve number 78),
// where its drive has it off: the written site runs with more runoff than the
// drive in every year (the water budget suite closes it).
TEST(SiteFileRun, TheDairySiteFilesCurveNumberRunoffReachesTheEngine) {
    const ExampleRun& run = SharedExampleRun("dairy-farm/vsk");
    const ExampleRun& drive = SharedExampleRun("dairy-farm");
    ASSERT_EQ(run.exitStatus, 0) << (run.messages.empty() ? "" : run.messages.front());
    const std::vector<double> runoff = YearlyFigure(run, "Runoff");
    const std::vector<double> driveRunoff = YearlyFigure(drive, "Runoff");
    ASSERT_EQ(runoff.size(), 2u);
    ASSERT_EQ(driveRunoff.size(), 2u);
    for (std::size_t y = 0; y < runoff.size(); ++y) EXPECT_GT(runoff[y], driveRunoff[y]) << "year " << y + 1;
}

}  // namespace
}  // namespace vesk::e2e

/*
 * Builds the fixtures the site-file tests share: text read from the source tree or the test-data
 * folder, a Site that holds its own record and climate list, a listing of every file on the
 * scratch drive, and the every-block site. LayEveryBlockSite fills the record and climate list in
 * memory and, through Lay, writes each working file in the sheet layout: unit system, feedlots,
 * lagoon, compost, digester, field area and crops, then each field's rotations, crop years and
 * event files. Tests can then open or save through a Site and compare DriveFiles snapshots with
 * each other or with fixture text.
 */
#pragma once
// Test support shared by the site-file tests of both layouts: repository
// files, a record of the test's own, a snapshot of the scratch drive and the
// every-block site, which goes through every branch of the layouts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "test_drive.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/keyed_site_file.h"
#include "vesk/siteinput/labelled_site_file.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::siteinput::testing {

using vesk::testing::TestDrive;

// Reads the whole file from a path relative to VESK_SOURCE_DIR, in binary so line ends come back
// unchanged. A file that does not open raises nothing here and gives back empty text, so a wrong
// path shows up as a failed comparison.
inline std::string RepositoryText(const std::string& relative) {
    std::ifstream in(std::string(VESK_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// For example "alpha" gives data/examples/alpha/alpha.vsk under the source tree.
inline std::string ExampleSiteFile(const std::string& example) {
    return RepositoryText("data/examples/" + example + "/" + example + ".vsk");
}

// Writes one working file in the sheet layout after making its folder, which is the path up to its
// last backslash, so paths here must use backslashes. ASSERT_TRUE inside a helper returns only
// from Lay, not from the calling test, so a failed write is reported but the caller goes on laying
// files.
template <class File>
void Lay(const std::string& path, const File& file) {
    vesk::platform::MakeDirectories(path.substr(0, path.rfind('\\')));
    const WriteOutcome outcome = WriteWorkingFile(path, file, FileLayout::kSheet);
    ASSERT_TRUE(outcome) << outcome.message;
}

// A record and a climate list of the test's own, so the tests do not lean
// on the globals.
struct Site {
    // Holding the record through unique_ptr makes Site movable but not copyable.
    std::unique_ptr<SiteInputRecord> record = std::make_unique<SiteInputRecord>();
    StringList climate;

    // Each call passes this Site's record and climate list. Open and Save go through
    // ReadSiteInputFile and WriteSiteInputFile, the Keyed pair through the keyed-layout functions.
    SiteFileOutcome Open(const std::string& path) { return ReadSiteInputFile(path, *record, climate); }
    SiteFileOutcome Save(const std::string& path) { return WriteSiteInputFile(path, *record, climate); }
    SiteFileOutcome OpenKeyed(const std::string& path) { return ReadKeyedSiteFile(path, *record, climate); }
    SiteFileOutcome SaveKeyed(const std::string& path) { return WriteKeyedSiteFile(path, *record, climate); }
};

// Every file of the drive with its bytes.
inline std::map<std::string, std::string> DriveFiles(const TestDrive& drive) {
    // Keys are paths relative to the drive root, and folders get the marker "<folder>" so an empty
    // folder still shows. The ordered map lets two snapshots compare equal whatever order the
    // directory walk visits them in.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(drive.root())) {
        const std::string relative = std::filesystem::relative(entry.path(), drive.root()).string();
        files[relative] = entry.is_regular_file() ? drive.Read(relative) : std::string("<folder>");
    }
    return files;
}

// A site that goes through every branch of the layout: four feedlots of
// the four data sources in year 1 and none in year 2, removals of lagoon
// and compost, no crop land area, two crop fields (the second without
// cropping systems), two cropping systems with every kind of event,
// fertigation, a climate file name holding a blank.
inline void LayEveryBlockSite(SiteInputRecord& r, StringList& climate) {
    SetSiteText(r.SiteName, sizeof r.SiteName, "every-block");
    r.SimulatedYears = 2;
    r.Latitude = -12.3456f;
    r.DailyRecord = 0;
    r.ClimateDataType = 1;
    r.RainfallN = 1.2f;
    r.AirCO2 = 350;
    r.CO2IncreaseRate = 0.00004f;
    // The list is emptied before two names go in at positions 1 and 2, and ClimateFileCount is set
    // to match below; the first name holds the blank.
    climate.RemoveAll();
    climate.InsertAt(1, "C:\\weather\\first year.txt");
    climate.InsertAt(2, "\\ManureVESK\\Climate\\second");
    r.ClimateFileCount = 2;
    r.LandUseId = 2;
    r.SoilTextureId = 11;
    r.BulkDensity = 1.1f;
    r.SoilPH = 5.5f;
    r.ClayFraction = 0.5f;
    r.Porosity = 0.5f;
    r.BypassFlow = 0.3f;
    r.FieldCapacity = 0.8f;
    r.WiltingPoint = 0.4f;
    r.HydroConductivity = 0.005f;
    r.TopSoilSOC = 0.03f;
    r.LitterFraction = 0.02f;
    r.HumadsFraction = 0.1f;
    r.HumusFraction = 0.88f;
    r.BlackC = 0.01f;
    r.BlackCCN = 500;
    r.SocProfileA = 0.2f;
    r.SocProfileB = 2;
    r.InitialNitrate = 3;
    r.InitialAmmonium = 0.3f;
    r.SoilSlope = 2.5f;
    r.DrainageEfficiency = 0.6f;
    r.SoilSalinity = 1;
    Lay(UnitSystemPath(), UnitSystemFile{1});
    // Four feedlots in year 1; no feedlot count file is laid for year 2.
    Lay(FeedlotCountPath(1), FeedlotCountFile{4});
    // barn is the data-source 0 feedlot. The three copies below change only the data source and
    // the field that source needs: a source file for 1 and 2, a swine model for 3.
    FeedlotFile barn;
    barn.dataSource = 0;
    barn.animalType = 4;
    barn.heads = 200;
    barn.feedRate = 2.5f;
    barn.crudeProtein = 16;
    barn.feedPhosphorus = 0.5f;
    barn.floorArea = 300;
    barn.floorType = 1;
    barn.beddingMaterial = 2;
    barn.beddingCN = 60;
    barn.beddingInterval = 7;
    barn.beddingAmount = 10;
    barn.ventilation = 1;
    barn.fanRate = 2.5f;
    barn.indoorClimateFile = "indoor.txt";
    barn.removalFrequency = 3;
    barn.liquid = {0.1f, 0.2f, 0.3f, 0.4f, 0};
    barn.solid = {0.5f, 0, 0, 0.5f, 0};
    barn.flushing = 1;
    Lay(FeedlotPath(1, 1), barn);
    FeedlotFile herd = barn;
    herd.dataSource = 1;
    herd.sourceFile = "herd.csv";
    Lay(FeedlotPath(1, 2), herd);
    FeedlotFile excretion = barn;
    excretion.dataSource = 2;
    excretion.sourceFile = "excretion.csv";
    Lay(FeedlotPath(1, 3), excretion);
    FeedlotFile swine = barn;
    swine.dataSource = 3;
    swine.swineModel = 4;
    Lay(FeedlotPath(1, 4), swine);
    Lay(LagoonPath(), LagoonFile{0, 0, 0, 1, {{3, 1, 0.5f, 0.25f, 0.25f}}});
    Lay(CompostPath(), CompostFile{0.4f, 2, 5, 30, {{6, 30, 0.6f, 0.3f, 0.1f}}});
    Lay(DigesterPath(), DigesterFile{2, 0.6f, 25, 0.5f, 0.3f, 0.2f});
    // A field area of 0 is the no-crop-land-area case.
    Lay(FieldAreaPath(), FieldAreaFile{0});
    Lay(FieldCropsPath(), FieldCropsFile{{{1, 3, 5, 0.6f}, {2, 0, 7.5f, 0.4f}}});

    // Field 1 gets two cropping systems: system 1 with two crops and one file of every event kind
    // in year 1, and system 2 fallow, laid by layFallow below.
    const std::string folder = ManagementFolder(1);
    Lay(RotationCountPath(folder), RotationCountFile{2});
    Lay(RotationFilePath(folder, 1), RotationFile{1, 2, 1});
    Lay(RotationFilePath(folder, 2), RotationFile{2, 1, 1});
    CropRecord wheat{1, 2, 10, 15, 7, 1, 2, 0.5f, 3000, 0, 0, 0, 0, 1, 1, 0,
                     0.4f, 0.2f, 0.2f, 0.2f, 40, 30, 80, 60, 1800, 300, 22, 1, 0};
    CropRecord clover{2, 12, 3, 1, 9, 30, 1, 1, 500, 0, 1, 0, 0, 3, 0, 1,
                      0.1f, 0.4f, 0.3f, 0.2f, 15, 15, 20, 20, 1000, 400, 20, 3, 0.5f};
    Lay(CropYearPath(folder, 1, 1), CropYearFile{{wheat, clover}});
    Lay(EventFilePath(folder, EventKind::kTillage, 1, 1), TillageFile{{{10, 1, 3}}});
    FertilizationFile fertilization;
    fertilization.events = {FertilizerEvent{4, 1, 1, {1, 2, 3, 4, 5, 6, 7}, 10, 30, 0.5f, 40, 0.6f, 50}};
    fertilization.option = 1;
    Lay(EventFilePath(folder, EventKind::kFertilization, 1, 1), fertilization);
    Lay(EventFilePath(folder, EventKind::kManure, 1, 1), ManureFile{{{3, 20, 1500, 12, 2, 1}}});
    Lay(EventFilePath(folder, EventKind::kPlastic, 1, 1), PlasticFile{2, {{3, 1, 5, 31, 0.8f}}});
    Lay(EventFilePath(folder, EventKind::kFlooding, 1, 1),
        FloodFile{2, 1, 3, {{6, 1, 8, 15, 1.5f, 1}}, 2.5f, "table.txt", {1, 2, 3, 4, 5, 6}});
    Lay(EventFilePath(folder, EventKind::kIrrigation, 1, 1), IrrigationFile{1, 0.5f, 2, {{7, 4, 3.5f, 1}}});
    Lay(EventFilePath(folder, EventKind::kGrazing, 1, 1),
        GrazingFile{{{5, 1, 6, 30, 8, {1, 2, 3, 4, 5}, 10, 20, 1}}});
    Lay(EventFilePath(folder, EventKind::kCutting, 1, 1), CuttingFile{{{8, 1, 0.7f, 2}}});
    // A fallow year fertigated: the second system of field 1 for one year,
    // and all of field 2 for both simulated years.
    auto layFallow = [&](const std::string& in, int r) {
        Lay(CropYearPath(in, r, 1), CropYearFile{});
        FertilizationFile fertigation;
        fertigation.mode = kFertigation;
        fertigation.fertigationFile = "fertigation.txt";
        Lay(EventFilePath(in, EventKind::kFertilization, r, 1), fertigation);
        Lay(EventFilePath(in, EventKind::kTillage, r, 1), TillageFile{});
        Lay(EventFilePath(in, EventKind::kManure, r, 1), ManureFile{});
        Lay(EventFilePath(in, EventKind::kPlastic, r, 1), PlasticFile{});
        Lay(EventFilePath(in, EventKind::kFlooding, r, 1), FloodFile{});
        Lay(EventFilePath(in, EventKind::kIrrigation, r, 1), IrrigationFile{});
        Lay(EventFilePath(in, EventKind::kGrazing, r, 1), GrazingFile{});
        Lay(EventFilePath(in, EventKind::kCutting, r, 1), CuttingFile{});
    };
    layFallow(folder, 2);
    // Field 2 has one cropping system, laid fallow.
    const std::string second = ManagementFolder(2);
    Lay(RotationCountPath(second), RotationCountFile{1});
    Lay(RotationFilePath(second, 1), RotationFile{1, 2, 1});
    layFallow(second, 1);
}

// The labelled-layout fixture of the every-block site, under the VESK_SITEINPUT_TESTDATA folder.
inline const char* const kEveryBlockFixture = VESK_SITEINPUT_TESTDATA "/labelled/every_block.vsk";

// Same read as RepositoryText, but from a full path such as kEveryBlockFixture.
inline std::string FixtureText(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace vesk::siteinput::testing

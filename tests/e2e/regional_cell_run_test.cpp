// Grid cells of a regional run, their engine inputs written by the cell
// writers of desktop/regional and run through Model_link: each as the
// regional loop calls the engine for a cropping system (its row in the
// variant's flux table), and each as a site from the same files (the
// desktop's site mode test: soil-A1 copied to soil-1), whose result files the
// budget suites close ("regional-cell/<case>" in BudgetExamples).
//
// The cells stand on the seattle-corn site's drive (its farm files, unit
// system and weather): the climate library of the region holds the site's
// 2012 weather, and the soil library's class 5 the site's soil. The cell
// "regional-cell/seattle" is the site itself, and its inputs and results are
// compared with those the site writer makes from the site's record for one
// year. Where the two differ, and why:
// - site: the cell's second line carries its longitude (the site writer
//   120, which the engine reads and does not use), and two more lines, the
//   monitor's titles of a regional run.
// - soil-A1 against soil-1: a cell's soil file ends before the humads and
//   humus C/N ratios, so the header's ratios stand (the site's are the same
//   10 and 10); the library's seventh and eighth values stand where the site
//   writer writes 0 (both 0 here). A cell's initial nitrate, its litter,
//   humads and humus shares and its crop's degree days come from its SOC and
//   latitude; the site's record is given the same values.
// - fert-1: the application depth is 0.2 cm (0.002 m) in every cell, and
//   the option is the year's fertilization method, which only a regional
//   run applies; the site's fertilization is given the same depth.
// - Inter\SoilNewIni: a cell writes 0 where there is none, the site writer
//   1; the engine reads either as a soil description.
// - the facility files: a cell without a farm has no compost, lagoon or
//   digester (capacity, porosity and retention 0); the site's farm has an
//   empty lagoon of 100 m3. No manure reaches either.
// - Inputs\cropini_1, ManureGraze.txt and span: cell files that the site
//   writer does not write (the engine reads none of them but span).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "example_run.h"
#include "veskgo.h"
#include "vesk/platform/paths.h"
#include "vesk/regional/cell_writers.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/site_paths.h"
#include "vesk/siteinput/site_record_listing.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::e2e {
namespace {

namespace fs = std::filesystem;
namespace rg = vesk::regional;
namespace si = vesk::siteinput;
using si::FormatText;

constexpr const char* kInputs = "\\ManureVESK\\Result\\Inputs\\";
constexpr const char* kInter = "\\ManureVESK\\Result\\Inter\\";
constexpr float kLatitude = 47.61f;
constexpr float kArea = 10.0f;

fs::path SiteSource() { return fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "site"; }

void WriteFile(const fs::path& drive, const std::string& systemPath, const std::string& text) {
    platform::SetDriveRootOverride(drive);
    const fs::path path = platform::ResolvePath(systemPath);
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The site's soil as the library's texture class 5 (clay 0.19), with a
// conductivity whose 0.6 share keeps the layers at 0.01 / porosity.
constexpr const char* kSiteSoil =
    "Silt_Loam texture_name\n0.1900 clay_fraction\n0.4500 porosity\n0.050000 Ks_m_per_hr\n"
    "0.7100 field_capacity_wfps\n0.2900 wilting_point_wfps\n1.3500 bulk_density_g_cm3\n0.0000 spare_a\n"
    "0.0000 spare_b\n";

// The seattle site's drive with the library, the site's soil as class 5,
// and what a regional run leaves in Inter for the writers.
bool LayBase(const fs::path& drive) {
    fs::copy(SiteSource() / "drive", drive, fs::copy_options::recursive);
    if (!si::LayBundledLibrary()) return false;
    WriteFile(drive, "\\ManureVESK\\Library\\lib_soil\\soil_5", kSiteSoil);
    return true;
}

struct YearFile {
    int fertMethod = 1, flooding = 0, tillage = 0;
};

void LayRegion(const fs::path& drive, const YearFile& year) {
    WriteFile(drive, std::string(kInter) + "region_input",
              "0 -1 0\nAlpha\n\\ManureVESK\\Database\\Alpha\\ \\ManureVESK\\Database\\\nAlpha_CropArea.txt\nbase\n0\n"
              "393.800000 0.000000 1.000000\n0\n0\n1\n2012\n0\n1\n0\n1\n1\n1\n3\n0\n");
    WriteFile(drive, std::string(kInter) + "region_yr1",
              FormatText("393.8 0 1\n1 1 1\n%d %d %d\n1 1 1\n1 0 0 0 0\n1 0 0 0 0\n", year.fertMethod, year.flooding,
                         year.tillage));
    WriteFile(drive, std::string(kInter) + "RegionCropCode", "1\nsystem\n");
    platform::SetDriveRootOverride(drive);
    const fs::path library = platform::ResolvePath("\\ManureVESK\\Database\\Alpha\\lib_clim\\2012\\seattle_2012.txt");
    fs::create_directories(library.parent_path());
    fs::copy_file(drive / "Weather" / "layout-1" / "seattle_2012.txt", library, fs::copy_options::overwrite_existing);
}

struct CellCase {
    const char* name;
    YearFile year;
    const char* system = "1";
    const char* flooding = "0";
    bool farm = false;
};

rg::CellFarm Dairy() {
    rg::CellFarm f;
    f.name = "dairy";
    f.r1 = {1, 50, 20, 16, 0.4f, 1500};
    f.r2 = {1, 1, 50, 50, 7, 0};
    f.r3 = {1, 0.3f, 0.5f, 0};
    f.r8 = {0.5f, 1, 1, 0, 0};
    f.compostEvents = {{6, 1, 1, 0, 0}};
    f.r9 = {5000, 1000, 0, 1};
    f.lagoonEvents = {{10, 1, 1, 0, 0}};
    f.r10 = {0, 0, 0, 0, 0, kArea};
    return f;
}

// Every input of the cell, as the loop writes them for its first cropping
// system, and soil-A1 as the site's soil-1.
bool WriteCell(const fs::path& drive, const CellCase& c, bool farm) {
    LayRegion(drive, c.year);
    rg::CellSiteArguments site{"seattle-corn", -122.33f, kLatitude, "Alpha", "seattle-corn", 1, 1};
    if (rg::WriteCellSiteInputs(site) != 0) return false;
    rg::CellClimateArguments climate;
    climate.climateFileName = "seattle";
    climate.latitude = kLatitude;
    climate.rainN = 0.5f;
    climate.cellId = 1;
    climate.lastYearValue = 2.1f;
    if (rg::WriteCellClimateInputs(climate) != 0) return false;
    for (int file = 1; file <= 2; ++file) {
        rg::CellSoilArguments soil;
        soil.soilFile = file;
        soil.maxSOC = soil.minSOC = 0.02f;
        soil.maxClay = soil.minClay = 0.19f;
        soil.maxPH = soil.minPH = 6.0f;
        soil.maxDensity = soil.minDensity = 1.35f;
        soil.name14 = "seattle-corn";
        soil.latitude = kLatitude;
        if (rg::WriteCellSoilInputs(soil) != 0) return false;
    }
    rg::CellCropArguments crop;
    crop.systemCode = c.system;
    crop.name = "seattle-corn";
    crop.plantingHarvest = "x/128_276";
    crop.fertilization = "x/128_3_150";
    crop.manure = "0";
    crop.tillage = "x/123_4";
    crop.residue = "x/0.9";
    crop.flooding = c.flooding;
    crop.croppedArea = kArea;
    crop.latitude = kLatitude;
    crop.maxGrain.fill(4000);
    crop.waterDemand.fill(250);
    if (rg::WriteCellCropInputs(crop) != 0) return false;
    const std::vector<rg::CellFarm> farms = {Dairy()};
    if (rg::WriteCellManureInputs(farm ? 1 : 0, farms, "seattle-corn", 1) != 0) return false;
    platform::SetDriveRootOverride(drive);
    fs::copy_file(platform::ResolvePath(std::string(kInputs) + "soil-A1"),
                  platform::ResolvePath(std::string(kInputs) + "soil-1"), fs::copy_options::overwrite_existing);
    return true;
}

std::vector<CellCase> Cases() {
    std::vector<CellCase> cases;
    cases.push_back({"regional-cell/seattle", {}});
    for (int k = 0; k <= 3; ++k) {
        CellCase c{nullptr, {}};
        c.year.tillage = k;
        cases.push_back(c);
    }
    for (int k = 1; k <= 7; ++k) {
        CellCase c{nullptr, {}};
        c.year.fertMethod = k;
        cases.push_back(c);
    }
    for (int k = 0; k <= 4; ++k) {
        CellCase c{nullptr, {}};
        c.year.flooding = k;
        c.system = "20";
        c.flooding = "x/150_240_1";
        cases.push_back(c);
    }
    CellCase farm{"regional-cell/farm", {}};
    farm.farm = true;
    cases.push_back(farm);
    return cases;
}

std::string CaseName(const CellCase& c, std::size_t index) {
    if (c.name != nullptr) return c.name;
    if (index <= 4) return FormatText("regional-cell/tillage-%d", c.year.tillage);
    if (index <= 11) return FormatText("regional-cell/fertilizer-%d", c.year.fertMethod);
    return FormatText("regional-cell/flooding-%d", c.year.flooding);
}

const bool kRegistered = [] {
    const std::vector<CellCase> cases = Cases();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const CellCase c = cases[k];
        RegisterExample(CaseName(c, k), [c](const fs::path& drive) { return LayBase(drive) && WriteCell(drive, c, c.farm); });
    }
    return true;
}();

// The regional loop's call for cropping system 1 of cell 1, soil variant
// "ave" and the rain-fed variant, its row going to flux table 1.
void CallRegionalModelLink(const std::string& fluxTable, bool farm) {
    RunControl control{nullptr, nullptr, 0, -1};
    char fluxFileNames[6 * 150] = {};
    if (farm) {
        // The farm's call comes first; it only looks for Inter\SoilNewIni.
        Model_link(&control, 1, "1", 1, 0, 1, "Alpha", "", "base", kArea, 0, 1, 1, 1, 2012, 0, 0, 0, 0, 0,
                   "\\ManureVESK\\Database\\Alpha\\", 0, 1, 1, "x", 1, 1, 0, fluxFileNames, "NULL", 1, "NULL");
    }
    std::strncpy(fluxFileNames + 150, fluxTable.c_str(), 149);
    platform::MakeDirectories(si::FolderOf(fluxTable));
    // The run object makes the record folders before the cell loop starts.
    platform::MakeDirectories("\\ManureVESK\\Result\\Record\\Site");
    Model_link(&control, 1, "1", 0, 0, 1, "Alpha", "6", "base", kArea, 0, 1, 1, 1, 2012, 0, 0, 0, 0, 0,
               "\\ManureVESK\\Database\\Alpha\\", 0, 1, 0, "x", 0, 1, 0, fluxFileNames, "NULL", 1, "NULL");
}

TEST(RegionalCell, EveryCaseRunsAsARegionalCellAndAddsOneRowToItsFluxTable) {
    const std::string flux = "\\ManureVESK\\Result\\Record\\Region\\Alpha\\BASE\\Alpha_ZeroIrri_ave_flux.csv";
    const std::vector<CellCase> cases = Cases();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const std::string name = CaseName(cases[k], k);
        SCOPED_TRACE(name);
        const ExampleRun run = RunOnExampleDrive(name, [&] { CallRegionalModelLink(flux, cases[k].farm); });
        ASSERT_EQ(run.exitStatus, 0) << (run.messages.empty() ? "" : run.messages.back());
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        const std::vector<std::vector<double>> rows = NumberRows(run.File(flux));
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_GE(rows[0].size(), 61u);
        for (std::size_t c = 0; c < 61; ++c) {
            if (c == 2 || c == 50) continue;  // the system's name and the code word
            EXPECT_TRUE(std::isfinite(rows[0][c])) << "column " << c + 1;
        }
    }
}

// Year 1's cropping-system report without its heading, which carries the
// time of the run.
std::string Report(const ExampleRun& run) {
    std::string body;
    for (const std::string& line : ReadLines(run.Field() / "AnnualReport_CroppingSystem_Yr1.txt")) {
        if (line.find("ANNUAL REPORT:") == std::string::npos) body += line + "\n";
    }
    return body;
}

TEST(RegionalCell, ACellWithoutAFarmAfterOneWithAFarmRunsWithoutIt) {
    CellCase plain{"regional-cell/seattle", {}};
    // The farm's cell first, then the same drive gets the farmless cell.
    ExampleRun run = RunOnExampleDrive("regional-cell/farm", [] {});
    ASSERT_EQ(run.exitStatus, 0);
    RunOnExistingDrive(run, [&] {
        ASSERT_TRUE(WriteCell(run.drive, plain, false));
        RunControl control{nullptr, nullptr, 0, -1};
        char fluxFileNames[150] = "";
        Model_link(&control, 0, "0", 0, 0, 1, "None", "None", "None", 0.0f, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, "None", 0,
                   0, 0, "0", 1, 1, 0, fluxFileNames, "0", 4, "NULL");
    });
    ASSERT_EQ(run.exitStatus, 0) << (run.messages.empty() ? "" : run.messages.back());
    EXPECT_EQ(ReadText(run.File(std::string(kInputs) + "TotalFeedLots_1")), "0");
    // It gives what the farmless cell gives on a drive that never had a farm.
    const ExampleRun& fresh = SharedExampleRun("regional-cell/seattle");
    ASSERT_EQ(fresh.exitStatus, 0);
    EXPECT_EQ(Report(run), Report(fresh));
    const ExampleRun& farm = SharedExampleRun("regional-cell/farm");
    ASSERT_EQ(farm.exitStatus, 0);
    EXPECT_NE(Report(farm), Report(fresh));  // the farm's manure did reach its field
}

// ---- The seattle cell against the site writer

constexpr const char* kSiteWritten = "regional-cell/seattle-site";

double DegreeDays() { return 4199.7 - 65.151 * 47; }

// The site as the site sheet writes it for one year of the layout-1
// weather, given the values a cell derives for itself.
bool WriteSite(const fs::path& drive) {
    if (!LayBase(drive)) return false;
    fs::copy_file(SiteSource() / "record.txt", drive / "seattle-corn.record");
    // The cell's crop degree days and fertilizer depth.
    const fs::path management = drive / "ManureVESK" / "RESULT" / "INTER" / "Management_1";
    for (const char* file : {"CropRotation_1_1.txt", "CropFert_1_1.txt"}) {
        std::string text = ReadText(management / file);
        if (std::string(file) == "CropRotation_1_1.txt") {
            text.replace(text.find("2400.000000"), 11, FormatText("%f", static_cast<float>(DegreeDays())));
        } else {
            text.replace(text.find("5.000000"), 8, "0.200000");
        }
        std::ofstream(management / file, std::ios::binary | std::ios::trunc) << text;
    }
    si::SiteInput = si::SiteInputRecord();
    si::SiteRecordListing listing;
    if (!si::ReadSiteRecordListing("\\seattle-corn.record", listing)) return false;
    si::ApplySiteRecordListing(listing, si::SiteInput, si::ClimateFileList);
    si::SiteInput.SimulatedYears = 1;
    si::SiteInput.ClimateDataType = 1;
    si::ClimateFileList.RemoveAll();
    si::ClimateFileList.InsertAt(1, "\\Weather\\layout-1\\seattle_2012");
    si::SiteInput.SoilTextureId = 5;
    si::SiteInput.HydroConductivity = 0.03f;
    si::SiteInput.InitialNitrate = si::LatitudeFactor(0.02f, kLatitude);
    si::SiteInput.InitialAmmonium = 0.1f * si::SiteInput.InitialNitrate;
    si::InitLitterFractions(1, 0.02f, kLatitude, si::SiteInput.LitterFraction, si::SiteInput.HumadsFraction,
                            si::SiteInput.HumusFraction, si::SiteInput.BlackC);
    si::LoadSoilTextureDefaults("UnDefault");
    return si::WriteSiteModelInputsForSheet() == 0;
}

const bool kSiteRegistered = RegisterExample(kSiteWritten, WriteSite);

std::vector<std::string> Tokens(const fs::path& file) {
    std::istringstream in(ReadText(file));
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

// Two files hold the same values, words exactly and numbers within the
// coarser printing; `skip` are positions of listed differences, `extra`
// how many more tokens the first file has at its end (fewer when negative).
void ExpectSameValues(const fs::path& site, const fs::path& cell, const std::set<std::size_t>& skip = {},
                      long extra = 0) {
    SCOPED_TRACE(cell.filename().string());
    const std::vector<std::string> a = Tokens(site);
    const std::vector<std::string> b = Tokens(cell);
    ASSERT_EQ(static_cast<long>(a.size()) - static_cast<long>(b.size()), extra);
    for (std::size_t k = 0; k < std::min(a.size(), b.size()); ++k) {
        if (skip.count(k) != 0) continue;
        char* endA = nullptr;
        char* endB = nullptr;
        const double x = std::strtod(a[k].c_str(), &endA);
        const double y = std::strtod(b[k].c_str(), &endB);
        if (*endA == '\0' && *endB == '\0') {
            EXPECT_NEAR(x, y, 0.006 + 1e-5 * std::fabs(x)) << "value " << k + 1;
        } else {
            EXPECT_EQ(a[k], b[k]) << "value " << k + 1;
        }
    }
}

TEST(RegionalCell, TheSeattleCellWritesTheSiteWritersInputs) {
    const ExampleRun site = RunOnExampleDrive(kSiteWritten, [] {});
    ASSERT_EQ(site.exitStatus, 0) << (site.messages.empty() ? "" : site.messages.back());
    const ExampleRun cell = RunOnExampleDrive("regional-cell/seattle", [] {});
    ASSERT_EQ(cell.exitStatus, 0) << (cell.messages.empty() ? "" : cell.messages.back());
    const auto in = [](const ExampleRun& run, const std::string& name) { return run.File(kInputs + name); };

    // Site: name, years, daily switch, latitude, then the longitude the site
    // writer writes as 120; the cell's two monitor titles and database after.
    ExpectSameValues(in(site, "site"), in(cell, "site"), {5}, -3);
    // The climate files each names for year 1 hold the same days and year.
    const std::vector<std::string> siteNames = Tokens(in(site, "clim-1"));
    const std::vector<std::string> cellNames = Tokens(in(cell, "clim-1"));
    ASSERT_EQ(siteNames.size(), 2u);
    ASSERT_EQ(cellNames.size(), 2u);
    EXPECT_EQ(ReadText(in(site, siteNames[0])), ReadText(in(cell, cellNames[0])));
    EXPECT_EQ(ReadText(in(site, siteNames[1])), ReadText(in(cell, cellNames[1])));
    // The soil: the site's file has the humads and humus C/N at its end.
    ExpectSameValues(in(site, "soil-1"), in(cell, "soil-A1"), {}, 2);
    // Crops and management of year 1.
    for (const char* file : {"crop-1", "till-1", "manu-1", "flood-1", "irri-1", "plastic-1", "graz-1", "cut-1"}) {
        ExpectSameValues(in(site, std::string("FarmCrop_1\\") + file), in(cell, std::string("FarmCrop_1\\") + file));
    }
    // fert-1: the option (value 11) is the year's fertilization method.
    ExpectSameValues(in(site, "FarmCrop_1\\fert-1"), in(cell, "FarmCrop_1\\fert-1"), {10});
    EXPECT_EQ(ReadText(in(site, "cropini-1")), ReadText(in(cell, "cropini-1")));
    EXPECT_EQ(ReadText(in(site, "TotalFeedLots_1")), ReadText(in(cell, "TotalFeedLots_1")));
    ExpectSameValues(site.File(std::string(kInter) + "ManureFieldAll.txt"),
                     cell.File(std::string(kInter) + "ManureFieldAll.txt"));
    ExpectSameValues(site.File(std::string(kInter) + "ManureFieldCrops"),
                     cell.File(std::string(kInter) + "ManureFieldCrops"));
}

TEST(RegionalCell, TheSeattleCellGivesTheSiteRunsResults) {
    const ExampleRun site = RunExample(kSiteWritten, {}, 1);
    ASSERT_EQ(site.exitStatus, 0) << (site.messages.empty() ? "" : site.messages.back());
    const ExampleRun& cell = SharedExampleRun("regional-cell/seattle");
    ASSERT_EQ(cell.exitStatus, 0) << (cell.messages.empty() ? "" : cell.messages.back());
    // The year's report and the field's daily files.
    EXPECT_EQ(Report(site), Report(cell));
    for (const char* daily : {"Day_SoilC_1.csv", "Day_SoilWater_1.csv", "Day_SoilN_1.csv", "Day_FieldCrop_1.csv"}) {
        EXPECT_EQ(ReadText(site.Field() / daily), ReadText(cell.Field() / daily)) << daily;
    }
}

}  // namespace
}  // namespace vesk::e2e

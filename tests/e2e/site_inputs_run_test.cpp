// The engine inputs written by the desktop's site writer from the
// seattle-corn example site (data/examples/seattle-corn/site: its record,
// working files and climate sources) run through Model_link as the example
// drive does. The written inputs hold the example drive's values wherever
// the writer has them from the same data; the runs close their budgets (the
// budget suites run "seattle-corn/site" and one site per climate layout
// beside the bundled examples); every climate layout converts to the drive's
// radiation and runs; and the example's labelled site file
// (seattle-corn.vsk), opened and written as the site sheet will
// (site_file_run_test.cpp), gives the same inputs.
//
// Where the written inputs differ from the drive, and why:
// - site, line 2, fifth value: the writer writes 120 (read by the engine and
//   not used); the drive keeps Seattle's longitude there.
// - soil-1, the first layer's temperature: the writer starts from the first
//   day's mean air temperature (8.9 C on 1 January 2012), drawn towards the
//   year's annual mean; the drive assumed a 6 C start.
// - the climate files are named after their sources ("seattle_2012-1.day"
//   for simulated year 1), and the day length is the system's own formula's,
//   not the FAO-56 one of the drive's script (the engine uses it only as the
//   denominator of a fixed sunshine ratio). The radiation is the drive's:
//   the sources' surface radiation, 0.54 x the drive's Ra, over the engine's
//   0.54.
// - ManureFieldAll.txt carries the farm's crop land area after the count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "example_run.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/siteinput/site_input_record.h"
#include "vesk/siteinput/site_model_inputs.h"
#include "vesk/siteinput/site_record_listing.h"
#include "vesk/siteinput/string_list.h"

namespace vesk::e2e {
namespace {

namespace fs = std::filesystem;
namespace si = vesk::siteinput;

constexpr int kYears = 4;
constexpr int kFirstCalendarYear = 2012;
constexpr int kRecordLayout = 5;  // the layout record.txt names
constexpr const char* kSite = "seattle-corn/site";

fs::path SiteSource() { return fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "site"; }

std::string LayoutExample(int layout) { return "seattle-corn/site-layout-" + std::to_string(layout); }

// What the site sheet does on OK, on a drive laid with the example site:
// the library is laid, the record loaded, the soil page's texture values
// taken, and every engine input written. `layout` -1 keeps the record's
// climate files.
bool WriteSite(const fs::path& drive, int layout) {
    fs::copy(SiteSource() / "drive", drive, fs::copy_options::recursive);
    fs::copy_file(SiteSource() / "record.txt", drive / "seattle-corn.record");
    if (!si::LayBundledLibrary()) return false;

    si::SiteInput = si::SiteInputRecord();
    si::SiteRecordListing listing;
    if (!si::ReadSiteRecordListing("\\seattle-corn.record", listing)) return false;
    si::ApplySiteRecordListing(listing, si::SiteInput, si::ClimateFileList);
    if (layout >= 0) {
        si::SiteInput.ClimateDataType = layout;
        si::ClimateFileList.RemoveAll();
        for (int year = 0; year < kYears; ++year) {
            si::ClimateFileList.InsertAt(year + 1, "\\Weather\\layout-" + std::to_string(layout) + "\\seattle_" +
                                                       std::to_string(kFirstCalendarYear + year));
        }
    }
    si::LoadSoilTextureDefaults("UnDefault");
    return si::WriteSiteModelInputsForSheet() == 0;
}

// The example's labelled site file, opened and written (registered by
// site_file_run_test.cpp).
constexpr const char* kSiteFile = "seattle-corn/vsk";

const bool kRegistered = [] {
    RegisterExample(kSite, [](const fs::path& drive) { return WriteSite(drive, -1); });
    for (int layout = 0; layout < 8; ++layout) {
        RegisterExample(LayoutExample(layout), [layout](const fs::path& drive) { return WriteSite(drive, layout); });
    }
    return true;
}();

// ---- Comparing the written inputs with the example drive

std::vector<std::string> Tokens(const fs::path& file) {
    std::istringstream in(ReadText(file));
    std::vector<std::string> tokens;
    for (std::string t; in >> t;) tokens.push_back(t);
    return tokens;
}

bool IsNumber(const std::string& token, double& value) {
    char* end = nullptr;
    value = std::strtod(token.c_str(), &end);
    return end != token.c_str() && *end == '\0';
}

// The values of two files agree one by one: words exactly, numbers within
// `tolerance` (the coarser printing of the two); values at the positions
// in `differ` are the known differences and are skipped.
void ExpectSameValues(const fs::path& expected, const fs::path& written, double tolerance,
                      const std::set<std::size_t>& differ = {}) {
    SCOPED_TRACE(written.string());
    const std::vector<std::string> a = Tokens(expected);
    const std::vector<std::string> b = Tokens(written);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) {
        if (differ.count(k) != 0) continue;
        double x = 0.0, y = 0.0;
        if (IsNumber(a[k], x) && IsNumber(b[k], y)) {
            EXPECT_NEAR(x, y, tolerance) << "value " << k + 1;
        } else {
            EXPECT_EQ(a[k], b[k]) << "value " << k + 1;
        }
    }
}

fs::path DriveFile(const std::string& relative) {
    return fs::path(VESK_SOURCE_DIR) / "data" / "examples" / "seattle-corn" / "drive" / "ManureVESK" / "RESULT" /
           relative;
}

// The two names of a climate name file.
std::vector<std::string> ClimateNames(const fs::path& file) { return Tokens(file); }

TEST(SiteInputs, TheWrittenInputsHoldTheExampleDrivesValues) {
    const ExampleRun& run = SharedExampleRun(kSite);
    ASSERT_EQ(run.exitStatus, 0) << (run.messages.empty() ? "" : run.messages.front());
    const fs::path inputs = run.File("\\ManureVESK\\RESULT\\INPUTS");
    const fs::path inter = run.File("\\ManureVESK\\RESULT\\INTER");

    ExpectSameValues(DriveFile("INPUTS/site"), inputs / "site", 1e-5, {5});
    EXPECT_EQ(ReadText(inputs / "site").substr(0, 32), "seattle-corn\n4 1 47.610001 0 120");
    // Value 63 of soil-1 is the first layer's temperature: 1 January 2012's
    // mean, 8.9 C, drawn towards 2012's annual mean, 11.31 C.
    ExpectSameValues(DriveFile("INPUTS/soil-1"), inputs / "soil-1", 1e-4, {62});
    EXPECT_NEAR(std::stod(Tokens(inputs / "soil-1").at(62)), (8.9 - 11.31) / std::sqrt(2.0) + 11.31, 1e-4);
    ExpectSameValues(DriveFile("INPUTS/cropini-1"), inputs / "cropini-1", 0.0);

    for (int year = 1; year <= kYears; ++year) {
        SCOPED_TRACE("year " + std::to_string(year));
        const std::string y = std::to_string(year);
        const std::vector<std::string> driveNames = ClimateNames(DriveFile("INPUTS/clim-" + y));
        const std::vector<std::string> names = ClimateNames(inputs / ("clim-" + y));
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], "seattle_" + std::to_string(kFirstCalendarYear + year - 1) + "-" + y + ".day");
        // Every 9th value from the 7th is a day length.
        std::set<std::size_t> dayLengths;
        for (std::size_t k = 6; k < 9 * 365; k += 9) dayLengths.insert(k);
        ExpectSameValues(DriveFile("INPUTS/" + driveNames[0]), inputs / names[0], 0.0051, dayLengths);
        // The monthly means are sums of single-precision daily shares: a
        // mean that lies on a rounding edge may print 0.01 apart.
        ExpectSameValues(DriveFile("INPUTS/" + driveNames[1]), inputs / names[1], 0.0101);

        // The drive's N demand, 237.74, is the exact 237.739 rounded.
        ExpectSameValues(DriveFile("INPUTS/FarmCrop_1/crop-" + y), inputs / ("FarmCrop_1/crop-" + y), 1e-3);
        for (const char* kind : {"till", "fert", "manu", "flood", "irri", "plastic", "graz", "cut"}) {
            const std::string file = std::string("FarmCrop_1/") + kind + "-" + y;
            ExpectSameValues(DriveFile("INPUTS/" + file), inputs / file, 0.0);
        }
        EXPECT_EQ(ReadText(inputs / ("TotalFeedLots_" + y)), ReadText(DriveFile("INPUTS/TotalFeedLots_" + y)));
    }
    for (const char* file : {"ManureCompost.txt", "ManureLagoon.txt", "ManureDigester.txt", "ManureField.txt"}) {
        EXPECT_EQ(ReadText(inputs / file), ReadText(DriveFile(std::string("INPUTS/") + file))) << file;
    }
    EXPECT_EQ(ReadText(inter / "ManureFieldAll.txt"), "1 10.000000\n");
    EXPECT_EQ(ReadText(inter / "SoilNewIni"), ReadText(DriveFile("INTER/SoilNewIni")));
}

// The written site runs as the example drive does: the same result files,
// and the same crop within the small effect of the soil's start temperature.
TEST(SiteInputs, TheWrittenSiteRunsAsTheExampleDrive) {
    const ExampleRun& written = SharedExampleRun(kSite);
    const ExampleRun& drive = SharedExampleRun("seattle-corn");
    ASSERT_EQ(written.exitStatus, 0) << (written.messages.empty() ? "" : written.messages.front());
    EXPECT_TRUE(written.messages.empty());

    std::set<std::string> files[2];
    const ExampleRun* runs[2] = {&drive, &written};
    for (int k = 0; k < 2; ++k) {
        for (const auto& entry : fs::recursive_directory_iterator(runs[k]->Site())) {
            if (entry.is_regular_file()) files[k].insert(fs::relative(entry.path(), runs[k]->Site()).generic_string());
        }
    }
    EXPECT_EQ(files[1], files[0]);

    const auto driveYears = NumberRows(drive.Field() / "Multi_year_summary.csv");
    const auto writtenYears = NumberRows(written.Field() / "Multi_year_summary.csv");
    ASSERT_EQ(writtenYears.size(), driveYears.size());
    const std::vector<std::string> heading = SplitCells(ReadLines(drive.Field() / "Multi_year_summary.csv").at(2));
    for (std::size_t column = 0; column < heading.size(); ++column) {
        if (heading[column].find("GrainC") == std::string::npos) continue;
        for (std::size_t y = 0; y < driveYears.size(); ++y) {
            const double a = driveYears[y].at(column);
            EXPECT_NEAR(writtenYears[y].at(column), a, 0.02 * std::fabs(a) + 1.0) << heading[column] << " year " << y + 1;
        }
    }
}

// The labelled site file of the example, opened and written as the site
// sheet does, gives the inputs the site folder gives, but for the values the
// labelled layout does not carry: the digester's methane factor (the drive's
// 0.4 reads as 0). The run goes to the end without a message.
TEST(SiteInputs, TheExamplesSiteFileWritesTheSameInputs) {
    const ExampleRun& fromFile = SharedExampleRun(kSiteFile);
    ASSERT_EQ(fromFile.exitStatus, 0) << (fromFile.messages.empty() ? "" : fromFile.messages.front());
    EXPECT_TRUE(fromFile.messages.empty());
    const ExampleRun& fromFolder = SharedExampleRun(kSite);
    const fs::path a = fromFolder.File("\\ManureVESK\\RESULT\\INPUTS");
    const fs::path b = fromFile.File("\\ManureVESK\\RESULT\\INPUTS");
    std::vector<std::string> files = {"site", "soil-1", "cropini-1", "SPAN", "ManureCompost.txt",
                                      "ManureLagoon.txt", "ManureField.txt"};
    for (int year = 1; year <= kYears; ++year) {
        const std::string y = std::to_string(year);
        const std::string calendar = std::to_string(kFirstCalendarYear + year - 1);
        for (const std::string& file : {"clim-" + y, "TotalFeedLots_" + y, "seattle_" + calendar + "-" + y + ".day",
                                        "seattle_" + calendar + "-" + y + ".yr"}) {
            files.push_back(file);
        }
        for (const char* kind : {"crop", "till", "fert", "manu", "flood", "irri", "plastic", "graz", "cut"}) {
            files.push_back(std::string("FarmCrop_1/") + kind + "-" + y);
        }
    }
    for (const std::string& file : files) EXPECT_EQ(ReadText(b / file), ReadText(a / file)) << file;
    ExpectSameValues(a / "ManureDigester.txt", b / "ManureDigester.txt", 0.0, {1});
}

// Every layout converts the same weather; the engine sees the same rain in
// every one of them and the drive's radiation column: the day's
// extraterrestrial radiation where the layout has no radiation, and where it
// has (2, 5: the example's surface radiation, 0.54 x Ra) that radiation over
// the engine's 0.54. Each runs to the end without a message; layout 6, which
// lacks only the radiation, gives the drive's evapotranspiration.
TEST(SiteInputs, EveryClimateLayoutRunsThroughTheEngine) {
    const ExampleRun& drive = SharedExampleRun("seattle-corn");
    const auto reference = NumberRows(drive.Field() / "Multi_year_water.csv");
    const std::vector<double> drivePET = YearlyFigure(drive, "PET");
    for (int layout = 0; layout < 8; ++layout) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        const ExampleRun& run = SharedExampleRun(LayoutExample(layout));
        ASSERT_EQ(run.exitStatus, 0) << (run.messages.empty() ? "" : run.messages.front());
        EXPECT_TRUE(run.messages.empty());
        const auto years = NumberRows(run.Field() / "Multi_year_water.csv");
        const std::vector<double> pet = YearlyFigure(run, "PET");
        ASSERT_EQ(years.size(), static_cast<std::size_t>(kYears));
        ASSERT_EQ(pet.size(), drivePET.size());
        std::printf("[ figure   ] layout %d: PET", layout);
        for (double p : pet) std::printf(" %.1f", p);
        std::printf(" mm\n");
        for (int y = 0; y < kYears; ++y) {
            // Precipitation, the 7th column, in mm.
            EXPECT_NEAR(years[y].at(6), reference[y].at(6), 0.2) << "year " << y + 1;
            if (layout == 6) {
                EXPECT_NEAR(pet[y], drivePET[y], 0.05) << "year " << y + 1;
            }

            const std::string calendar = std::to_string(kFirstCalendarYear + y);
            const std::string name = "seattle_" + calendar + "-" + std::to_string(y + 1) + ".day";
            const std::vector<std::string> expected = Tokens(DriveFile("INPUTS/seattle_" + calendar + ".day"));
            const std::vector<std::string> written = Tokens(run.File("\\ManureVESK\\RESULT\\INPUTS") / name);
            ASSERT_EQ(written.size(), expected.size());
            // Every 9th value from the 6th is a radiation; both print 0.01.
            for (std::size_t k = 5; k < expected.size(); k += 9) {
                EXPECT_NEAR(std::stod(written[k]), std::stod(expected[k]), 0.0051)
                    << "year " << y + 1 << " day " << k / 9 + 1;
            }
        }
    }
}

}  // namespace
}  // namespace vesk::e2e

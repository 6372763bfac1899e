/*
 * Tests the regional cell writers by running each one against a TestDrive and reading back the
 * files it lays, picked out by line and word index. CellDrive lays what every writer reads first:
 * the bundled library, region_input, one region_yrN per simulated year, and library climate for
 * 2012 and 2013. The soil writer reads the climate files for its start temperatures, so the soil
 * tests write the climate first. There are three kinds of outcome: a written set returns 0; a
 * refused cell returns -1 with a message and leaves the earlier files as they were; a file that
 * cannot be written throws platform::ExitRequested.
 */
#include "vesk/regional/cell_writers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_drive.h"
#include "vesk/platform/exit.h"
#include "vesk/platform/paths.h"
#include "vesk/platform/result_file.h"
#include "vesk/siteinput/library_install.h"
#include "vesk/siteinput/site_paths.h"

namespace vesk::regional {
namespace {

using siteinput::FormatText;
using vesk::testing::Lines;
using vesk::testing::TestDrive;

// Drive paths in backslash form: the engine's inputs go under kInputs, and region_input, the year
// files and the SoilNewIni marker go under kInter. The per-field management files (crop-1, fert-1,
// till-1, flood-1 and others) go under kField.
constexpr const char* kInputs = "\\ManureVESK\\Result\\Inputs\\";
constexpr const char* kInter = "\\ManureVESK\\Result\\Inter\\";
constexpr const char* kField = "\\ManureVESK\\Result\\Inputs\\FarmCrop_1\\";

std::string RegionInput(int years, int yearFileFlag, int concern = 0, int format = 0) {
    return FormatText(
        "0 -1 0\nAlpha\n\\ManureVESK\\Database\\Alpha\\ \\ManureVESK\\Database\\\nAlpha_CropArea.txt\nbase\n0\n"
        "350.000000 0.000000 1.000000\n%d\n0\n%d\n2012\n0\n%d\n%d\n1\n1\n1\n3\n0\n",
        concern, years, yearFileFlag, format);
}

// The defaults describe a year that changes nothing: every factor is 1, the temperature change is
// 0 and CO2 is 380. Each test changes one field to move one value of region_yrN.
struct YearFile {
    float co2 = 380, temperature = 0, precipitation = 1;
    float residue = 1, fertilizer = 1, manure = 1;
    int fertMethod = 1, flooding = 0, tillage = 0;
    float yield = 1;
    float irrigation = 0;
    int upland = 1, ricePlanting = 0;
};
std::string Text(const YearFile& y) {
    return FormatText("%f %f %f\n%f %f %f\n%d %d %d\n%f 1 1\n1 %f 0 0 0\n%d %d 0 0 0\n", y.co2, y.temperature,
                      y.precipitation, y.residue, y.fertilizer, y.manure, y.fertMethod, y.flooding, y.tillage,
                      y.yield, y.irrigation, y.upland, y.ricePlanting);
}

// A library year: a header line, then day, maximum, minimum, precipitation
// and a column the cell does not use.
std::string LibraryYear(float offset = 0) {
    std::string text = "Day Tmax Tmin Prec Wind\n";
    for (int d = 1; d <= 365; ++d) {
        // The maximum is 12 + offset + d % 7 and the minimum is 2 + offset. For example, day 3
        // gives "3 15.00 2.00 0.000" and day 5 gives "5 17.00 2.00 0.400"; these are the exact
        // texts the refusal cases replace.
        siteinput::AppendText(text, "%d %.2f %.2f %.3f 3.0\n", d, 12.0 + offset + (d % 7), 2.0 + offset,
                              d % 5 == 0 ? 0.4 : 0.0);
    }
    return text;
}

// A drive with the bundled library, region_input and year files for
// `years` years, and a climate library for 2012 and 2013.
struct CellDrive {
    TestDrive drive;
    // Each year file receives the same YearFile. The 2013 library uses offset 1 so its days differ
    // from 2012's, and a copy can be traced back to its year.
    explicit CellDrive(int years = 1, int yearFileFlag = 1, const YearFile& year = {}, int concern = 0) {
        EXPECT_TRUE(siteinput::LayBundledLibrary());
        drive.Write(std::string(kInter) + "region_input", RegionInput(years, yearFileFlag, concern));
        for (int y = 1; y <= years; ++y) drive.Write(FormatText("%sregion_yr%d", kInter, y), Text(year));
        drive.Write("\\ManureVESK\\Database\\Alpha\\lib_clim\\2012\\cellA_2012.txt", LibraryYear());
        drive.Write("\\ManureVESK\\Database\\Alpha\\lib_clim\\2013\\cellA_2013.txt", LibraryYear(1));
    }
    std::string Read(const std::string& path) const { return drive.Read(path); }
    // Returns an empty string when nothing was reported, so a find() on it fails cleanly instead
    // of reading back() from an empty list.
    std::string LastMessage() { return drive.messages().Messages().empty() ? "" : drive.messages().Messages().back().text; }
};

// Each word is a system prefix followed by slash-separated items of underscore-separated values;
// the damaged-word messages count these items as "item 1" and so on. The maximum grain 3000 and
// water demand 250 reappear in crop-1, and the yield test scales the grain.
CellCropArguments Corn() {
    CellCropArguments a;
    a.systemCode = "1";
    a.name = "cellA";
    a.plantingHarvest = "x/128_276";
    a.fertilization = "x/128_3_150";
    a.manure = "0";
    a.tillage = "x/123_1";
    a.residue = "x/0.8";
    a.flooding = "0";
    a.croppedArea = 10;
    a.latitude = 47.61f;
    a.maxGrain.fill(3000);
    a.waterDemand.fill(250);
    return a;
}

// The library file is found by the name cellA, as cellA_<year>.txt. The value 0.5 comes back as
// the annual file's "N in rain".
CellClimateArguments Climate() {
    CellClimateArguments a;
    a.climateFileName = "cellA";
    a.latitude = 47.61f;
    a.rainN = 0.5f;
    a.cellId = 7;
    return a;
}

// With the default mode 0, file 1 writes soil-A1 and takes the maximum SOC 0.02, while file 2
// writes soil-B1 and takes the minimum 0.01. The mean clay (0.19 + 0.12) / 2 = 0.155 is at most
// 0.19, which gives texture class 5, and the mean density is 1.35.
CellSoilArguments Soil(int file = 1) {
    CellSoilArguments a;
    a.soilFile = file;
    a.maxSOC = 0.02f;
    a.minSOC = 0.01f;
    a.maxClay = 0.19f;
    a.minClay = 0.12f;
    a.maxPH = 7.0f;
    a.minPH = 6.0f;
    a.maxDensity = 1.4f;
    a.minDensity = 1.3f;
    a.name14 = "cellA";
    a.latitude = 47.61f;
    return a;
}

// Splits on any whitespace, so index k is the k-th value however many spaces the writer put
// between values.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// ---- Soil

TEST(CellSoil, TextureClassAndLayersFollowTheFormulas) {
    // SOC 0.25 is at least 0.2, so the clay is not looked at. Clay 0.12 first fits the bound 0.14,
    // the fourth bound, which gives class 4. Clay 0.15 fits 0.19, giving class 5. Clay 0.5 is
    // above the last bound of 0.49 and falls through to 11.
    EXPECT_EQ(CellTextureClass(0.25f, 0.05f), 12);
    EXPECT_EQ(CellTextureClass(0.1f, 0.12f), 4);
    EXPECT_EQ(CellTextureClass(0.1f, 0.15f), 5);
    EXPECT_EQ(CellTextureClass(0.01f, 0.03f), 1);
    EXPECT_EQ(CellTextureClass(0.01f, 0.5f), 11);

    // Each row traces CellSoilLayering. The thickness is the smaller of k and 0.01 / porosity, and
    // the count is 0.5 divided by the thickness. For example, 0.5 / 0.012 gives 41 layers, and 0.5
    // / 0.02 gives 25. A count above the engine's 101 is capped.
    const struct {
        float k, porosity, thickness;
        int count;
        bool capped;
    } cases[] = {
        {0.012f, 0.5f, 0.012f, 41, false},          // conductivity 0.02 x 0.6
        {0.05f, 0.5f, 0.02f, 25, false},            // 0.01 / porosity
        {0.004f, 0.5f, 0.004f, 101, true},          // 125 layers: 101 of 0.5/101 m
        {0.0001f, 0.5f, 0.5f / 101, 101, true},     // 179 layers of 0.5/180 m
    };
    for (const auto& c : cases) {
        const CellSoilLayers l = CellSoilLayering(c.k, c.porosity);
        EXPECT_EQ(l.count, c.count) << c.k;
        EXPECT_EQ(l.capped, c.capped) << c.k;
        // When capped, the expected thickness is always 0.5 / 101, whatever the row's thickness
        // column says.
        const float expected = c.capped ? 0.5f / 101 : c.thickness;
        EXPECT_NEAR(l.thickness, expected, 1e-7) << c.k;
        // A capped profile must still fill the full 0.5 m depth, so 101 layers × (0.5 / 101) ≈
        // 0.5, within 1e-5 for float rounding.
        EXPECT_NEAR(l.thickness * static_cast<float>(l.count), c.capped ? 0.5f : l.thickness * c.count, 1e-5);
    }
}

TEST(CellSoil, VariantsTakeTheirEndOfTheRangeAndTheEngineReadsEachPosition) {
    // With concern 4, only SOC and pH take the ends of their ranges. Clay keeps the mean 0.155,
    // and the density is always the mean.
    CellDrive d(1, 1, {}, 4);  // major concern NH3: the variants span the pH
    // Needed first: the soil writer reads clim-1 and its day and annual files for the start
    // temperature, and refuses the cell when they are missing.
    ASSERT_EQ(WriteCellClimateInputs(Climate()), 0);
    ASSERT_EQ(WriteCellSoilInputs(Soil(1)), 0);
    ASSERT_EQ(WriteCellSoilInputs(Soil(2)), 0);
    const std::vector<std::string> a = Lines(d.Read(std::string(kInputs) + "soil-A1"));
    const std::vector<std::string> b = Lines(d.Read(std::string(kInputs) + "soil-B1"));
    // 24 lines: one for the texture number, one for the name, then each AppendText line of the
    // soil writer in turn.
    ASSERT_EQ(a.size(), 24u);
    ASSERT_EQ(b.size(), 24u);
    // The fourth line holds library value 6, library value 7, the density, the pH, 1 and the SOC,
    // which makes indexes 2, 3 and 5 the density, the pH and the SOC.
    EXPECT_EQ(Words(a[3])[3], "7.00");  // soil-A1: maximum pH
    EXPECT_EQ(Words(b[3])[3], "6.00");
    EXPECT_EQ(Words(a[3])[5], "0.020000");  // maximum SOC
    EXPECT_EQ(Words(b[3])[5], "0.010000");
    // (1.4 + 1.3) / 2 = 1.35 in both files; the variants differ only in SOC and pH.
    EXPECT_EQ(Words(a[3])[2], "1.35");  // mean bulk density
    // Clay 0.155 (the mean) gives class 5, whose library values fill line 3.
    EXPECT_EQ(Words(a[0])[0], "5");
    // Line 9's fifth value is the engine's snowpack, line 19 its
    // water-table index (held to 0..1).
    EXPECT_EQ(Words(a[8])[4], "0.0000");
    EXPECT_EQ(a[18], "1.000000");
    // Nitrate from SOC and latitude: (3 ln 0.02 + 10) / (90 - 47.61).
    const double nitrate = (3 * std::log(0.02) + 10) / (90 - 47.61);
    // Here the formula gives (3 × (−3.912) + 10) / 42.39 ≈ −0.041, so the larger of it and 0.5 is
    // expected, which is 0.5.
    EXPECT_NEAR(std::stod(Words(a[4])[0]), std::max(0.5, nitrate), 1e-4);
    // The marker was absent, so the writer lays it as 0.
    EXPECT_EQ(d.Read(std::string(kInter) + "SoilNewIni"), "0\n");
}

TEST(CellSoil, AProfileOfThinLayersIsLaidInTheEnginesHundredAndOne) {
    CellDrive d;
    // Class 5 with a conductivity that would give 179 layers.
    d.drive.Write("\\ManureVESK\\Library\\lib_soil\\soil_5",
                  "Loam name\n0.19 clay\n0.45 porosity\n0.0001 Ks\n0.7 fc\n0.3 wp\n1.3 bd\n0 a\n0 b\n");
    ASSERT_EQ(WriteCellClimateInputs(Climate()), 0);
    ASSERT_EQ(WriteCellSoilInputs(Soil(1)), 0);
    const std::vector<std::string> layers = Words(Lines(d.Read(std::string(kInputs) + "soil-A1"))[5]);
    // Class 5 is at or below 9, so k = 0.0001 × 0.6. The thickness falls to 0.5 / 180 and the
    // count is capped to 101, with a thickness of 0.5 / 101 ≈ 0.00495, printed as 0.0050.
    EXPECT_EQ(layers[0], "0.0050");
    EXPECT_EQ(layers[4], "101");
}

TEST(CellSoil, AnExistingMarkerStaysAndARefusedSoilLeavesTheOldFile) {
    CellDrive d;
    // Both files exist before the runs: the marker is there to show it is not overwritten, and the
    // old soil file is there to show a refusal leaves it in place.
    d.drive.Write(std::string(kInter) + "SoilNewIni", "2\n");
    d.drive.Write(std::string(kInputs) + "soil-A1", "old");
    ASSERT_EQ(WriteCellClimateInputs(Climate()), 0);
    CellSoilArguments bad = Soil(1);
    // A mean density of 0 fails the check, because the density's lower bound is open: the range is
    // (0 to 5].
    bad.maxDensity = bad.minDensity = 0;
    EXPECT_EQ(WriteCellSoilInputs(bad), -1);
    EXPECT_NE(d.LastMessage().find("Cell cellA: the bulk density 0"), std::string::npos) << d.LastMessage();
    // The refused set is not written, so the earlier soil-A1 survives untouched.
    EXPECT_EQ(d.Read(std::string(kInputs) + "soil-A1"), "old");
    ASSERT_EQ(WriteCellSoilInputs(Soil(1)), 0);
    // The writer only lays the marker when it is neither planned nor on the drive, so the existing
    // "2" stands.
    EXPECT_EQ(d.Read(std::string(kInter) + "SoilNewIni"), "2\n");
}

// ---- Climate

TEST(CellClimate, WritesEveryYearFromTheLibraryWithTheYearsChanges) {
    YearFile year;
    year.temperature = 1.5f;
    year.precipitation = 2.0f;
    year.co2 = 410;
    // Two simulated years, each with +1.5 degrees, a precipitation factor of 2 and CO2 410.
    CellDrive d(2, 1, year);
    ASSERT_EQ(WriteCellClimateInputs(Climate()), 0);
    // clim-K lists year K's day and annual file names, and each year's library folder gives the
    // copy's name.
    EXPECT_EQ(d.Read(std::string(kInputs) + "clim-1"), "clim_2012.day\nclim_2012.yr\n");
    EXPECT_EQ(d.Read(std::string(kInputs) + "clim-2"), "clim_2013.day\nclim_2013.yr\n");
    const std::vector<std::string> days = Lines(d.Read(std::string(kInputs) + "clim_2012.day"));
    ASSERT_EQ(days.size(), 365u);
    // Day 5: 12 + 5 + 1.5 and 2 + 1.5; its 0.4 cm doubled.
    const std::vector<std::string> day5 = Words(days[4]);
    EXPECT_EQ(day5[0], "5");
    EXPECT_EQ(day5[2], "18.50");
    EXPECT_EQ(day5[3], "3.50");
    EXPECT_EQ(day5[4], "0.80");
    const std::vector<std::string> annual = Words(d.Read(std::string(kInputs) + "clim_2013.yr"));
    ASSERT_GE(annual.size(), 18u);
    // Index 14 carries rainN from Climate(), and index 16 the year file's CO2 rather than
    // region_input's 350.
    EXPECT_EQ(annual[14], "0.500");   // N in rain
    EXPECT_EQ(annual[16], "410.00");  // the year's CO2
}

// The weather source the conversion reads back is written on the drive: a
// link at its name is replaced, what it points to left as it was. One that
// cannot be written, the first time or only once (the second year's), is
// no refusal of the cell: the process ends, naming the file and the reason,
// with the cell's inputs as they were and no source left.
TEST(CellClimate, TheScratchSourceIsWrittenOnTheDriveOrTheProcessEnds) {
    // The scratch source sits among the Inter files; the test resolves it to a real path to plant
    // a link and check it is gone afterwards.
    const std::string source = siteinput::InterFile("RegionClimateSource.tmp");
    {
        CellDrive d;
        const std::filesystem::path outside = d.drive.root().string() + "-outside";
        std::filesystem::create_directories(outside);
        { std::ofstream(outside / "kept") << "keep me\n"; }
        // The link at the source's name must be replaced by the written file, not followed, so the
        // file it points to still reads "keep me" afterwards.
        std::filesystem::create_symlink(outside / "kept", platform::ResolvePath(source));
        EXPECT_EQ(WriteCellClimateInputs(Climate()), 0) << d.LastMessage();
        EXPECT_EQ(d.Read((outside / "kept").string()), "keep me\n");
        EXPECT_EQ(d.Read(std::string(kInputs) + "clim-1"), "clim_2012.day\nclim_2012.yr\n");
        std::filesystem::remove_all(outside);
    }
    // The first name fails the first write of the source. The "@2" form fails only its second
    // write, the second year's, after year 1 already succeeded.
    for (const char* failing : {"RegionClimateSource.tmp", "Inter/RegionClimateSource.tmp@2"}) {
        SCOPED_TRACE(failing);
        CellDrive d(2);
        d.drive.Write(std::string(kInputs) + "clim-1", "old");
        platform::ScopedWriteFailure full(failing);
        // A failed write ends the process instead of refusing the cell. Even with year 1 done,
        // clim-1 stays "old" and no source file remains.
        EXPECT_THROW(WriteCellClimateInputs(Climate()), platform::ExitRequested);
        EXPECT_EQ(d.LastMessage(), "Cannot create " + source + ": No space left on device");
        EXPECT_EQ(d.Read(std::string(kInputs) + "clim-1"), "old");
        EXPECT_FALSE(std::filesystem::exists(platform::ResolvePath(source)));
    }
}

// The Write forms (the single-cell callers' way: the Monte Carlo samples,
// the grid-cell Monte Carlo's soil) end the process on a file of their set
// that cannot be written, naming it and the reason, and write none of the
// set: a caller that goes on after a refused cell never runs on inputs
// that were not written.
TEST(CellWriters, AFileOfTheSetThatCannotBeWrittenEndsTheProcess) {
    // Each write form is wrapped so the table can run any writer the same way. The site arguments
    // give a simulated-years value of 1, and the manure call has no farms.
    const auto climate = [] { return WriteCellClimateInputs(Climate()); };
    const auto site = [] { return WriteCellSiteInputs({"cellA", -122.3f, 47.61f, "Alpha", "cellA", 1}); };
    const auto soil = [] { return WriteCellSoilInputs(Soil(1)); };
    const auto crop = [] { return WriteCellCropInputs(Corn()); };
    const auto manure = [] { return WriteCellManureInputs(0, {}, "cellA", 1); };
    const struct {
        std::string file;  // a folder stands at its temporary name
        std::function<int()> write;
    } cases[] = {
        {std::string(kInputs) + "clim_2012.yr", climate}, {std::string(kInputs) + "site", site},
        {std::string(kInputs) + "soil-A1", soil},         {std::string(kField) + "crop-1", crop},
        {std::string(kInputs) + "ManureGraze.txt", manure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        CellDrive d;
        // Lays the climate the soil writer needs, so only the planted directory can make the later
        // write fail.
        ASSERT_EQ(climate(), 0) << d.LastMessage();  // the soil writer reads the climate
        const std::string kept = d.Read(std::string(kInputs) + "clim-1");
        const std::size_t slash = c.file.find_last_of('\\');
        // A directory at ".<name>.part" blocks the writer's temporary file. The message must still
        // name the target file, with the system's "Is a directory" reason.
        platform::MakeDirectories(c.file.substr(0, slash + 1) + "." + c.file.substr(slash + 1) + ".part");
        // The target is removed first, so FileExists afterwards shows that nothing was put in its
        // place.
        platform::RemoveFile(c.file);
        EXPECT_THROW(c.write(), platform::ExitRequested);
        EXPECT_EQ(d.LastMessage(), "Cannot create " + c.file + ": Is a directory");
        EXPECT_FALSE(platform::FileExists(c.file));
        // clim-1 is unchanged in every case. For the climate row, that shows the set's other files
        // were not written before the failing one.
        EXPECT_EQ(d.Read(std::string(kInputs) + "clim-1"), kept);
    }
}

TEST(CellClimate, RefusalsNameTheFileAndKeepThePreviousInputs) {
    {
        CellDrive d;
        // Text with no day lines: the cell is refused naming the library file, and the previous
        // clim-1 is kept.
        d.drive.Write("\\ManureVESK\\Database\\Alpha\\lib_clim\\2012\\cellA_2012.txt", "no day numbers here\n");
        d.drive.Write(std::string(kInputs) + "clim-1", "old");
        EXPECT_EQ(WriteCellClimateInputs(Climate()), -1);
        EXPECT_NE(d.LastMessage().find("cellA_2012.txt holds no day 1"), std::string::npos) << d.LastMessage();
        EXPECT_EQ(d.Read(std::string(kInputs) + "clim-1"), "old");
    }
    {
        CellDrive d;
        CellClimateArguments a = Climate();
        a.climateFileName = "elsewhere";
        // A missing library file returns 1, not the -1 of the other refusals, and its message is
        // exactly the missing path.
        EXPECT_EQ(WriteCellClimateInputs(a), 1);
        EXPECT_EQ(d.LastMessage(), "Climate file \\ManureVESK\\Database\\Alpha\\lib_clim\\2012\\elsewhere.txt is missing.");
    }
}

// A library day or a year's change that the engine's climate reader or the
// climate conversion would refuse, naming only the copies clim_<K>.day and
// RegionClimateSource.tmp, is refused naming the library file and its line,
// and the year file when its change did it.
TEST(CellClimate, DaysNoClimateHasAreRefusedNamingTheLibraryLineAndTheYearFile) {
    const std::string library = "\\ManureVESK\\Database\\Alpha\\lib_clim\\2012\\cellA_2012.txt";
    const struct {
        // Each row rewrites day 3 or day 5 of the 2012 library and sets the year's temperature
        // change and precipitation factor. The cell must be refused with the expected text.
        const char* from;  // day 3's line of the library, replaced
        const char* to;
        float temperatureChange, precipitationFactor;
        std::string expected;
    } cases[] = {
        {"\n3 15.00 2.00 0.000", "\n3 1e30 2.00 0.000", 0, 1,
         library + ", line 4: the maximum temperature 1e+30 of day 3 is outside -100 to 100 degrees C"},
        {"\n3 15.00 2.00 0.000", "\n3 15.00 -273 0.000", 0, 1,
         library + ", line 4: the minimum temperature -273 of day 3 is outside -100 to 100 degrees C"},
        {"\n3 15.00 2.00 0.000", "\n3 15.00 2.00 -1", 0, 1, "the precipitation -1 of day 3 is outside 0 to 1000 cm"},
        {"\n3 15.00 2.00 0.000", "\n3 15.00 2.00 4294967296", 0, 1, "the precipitation 4.29497e+09 of day 3"},
        // A day whose mean leaves the conversion's band.
        {"\n3 15.00 2.00 0.000", "\n3 -60.00 -70.00 0.000", 0, 1,
         library + ", line 4: the mean temperature -65 of day 3 (of its maximum and minimum) is outside -50 to 70 "
         "degrees C"},
        // Each within bounds, the two together out of the band.
        {"\n3 15.00 2.00 0.000", "\n3 90.00 2.00 0.000", 20, 1,
         "\\ManureVESK\\Result\\Inter\\region_yr1 (line 1: temperature change 20, precipitation factor 1) makes "
         "day 3 of " + library + " (line 4) a day no climate has: the maximum temperature 110 of day 3 is outside"},
        {"\n3 15.00 2.00 0.000", "\n3 60.00 50.00 0.000", 20, 1,
         "\\ManureVESK\\Result\\Inter\\region_yr1 (line 1: temperature change 20, precipitation factor 1) makes "
         "day 3 of " + library + " (line 4) a day no climate has: the mean temperature 75 of day 3 (of its maximum "
         "and minimum) is outside -50 to 70 degrees C"},
        {"\n3 15.00 2.00 0.000", "\n3 -25.00 -45.00 0.000", -20, 1,
         "\\ManureVESK\\Result\\Inter\\region_yr1 (line 1: temperature change -20, precipitation factor 1) makes "
         "day 3 of " + library + " (line 4) a day no climate has: the mean temperature -55 of day 3"},
        {"\n5 17.00 2.00 0.400", "\n5 17.00 2.00 200", 0, 6, "the precipitation 1200 of day 5 is outside 0 to 1000 cm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        YearFile year;
        year.temperature = c.temperatureChange;
        year.precipitation = c.precipitationFactor;
        CellDrive d(1, 1, year);
        std::string text = LibraryYear();
        // The library text is edited in place, so only this one day differs from the generated
        // year.
        const std::size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        d.drive.Write(library, text.replace(at, std::string(c.from).size(), c.to));
        d.drive.Write(std::string(kInputs) + "clim-1", "old");
        EXPECT_EQ(WriteCellClimateInputs(Climate()), -1);
        EXPECT_NE(d.LastMessage().find(c.expected), std::string::npos) << d.LastMessage();
        // The message must name the library and year files, never the copies the writer produces
        // from them.
        EXPECT_EQ(d.LastMessage().find("clim_2012.day"), std::string::npos) << d.LastMessage();
        EXPECT_EQ(d.LastMessage().find("RegionClimateSource"), std::string::npos) << d.LastMessage();
        EXPECT_EQ(d.Read(std::string(kInputs) + "clim-1"), "old");
    }
}

TEST(CellClimate, ASouthernCellOfAFormatOneDatabaseStartsAtTheLibrarysDay183) {
    CellDrive d;
    // Database format 1 takes its library from Database\Lib_clim\<year>, not from under the
    // database's own folder.
    d.drive.Write(std::string(kInter) + "region_input", RegionInput(1, 1, 0, 1));
    d.drive.Write("\\ManureVESK\\Database\\Lib_clim\\2012\\cellA_2012.txt", LibraryYear());
    CellClimateArguments a = Climate();
    a.latitude = -30;
    a.databaseFormat = 1;
    ASSERT_EQ(WriteCellClimateInputs(a), 0);
    const std::vector<std::string> days = Lines(d.Read(std::string(kInputs) + "clim_2012.day"));
    ASSERT_EQ(days.size(), 365u);
    EXPECT_EQ(Words(days[0])[0], "1");
    // Output day 1 is library day 183, whose maximum is 12 + 183 % 7 = 13.00.
    EXPECT_EQ(Words(days[0])[2], FormatText("%.2f", 12.0 + 183 % 7));
    EXPECT_EQ(Words(days[183])[2], FormatText("%.2f", 12.0 + 1 % 7));  // day 184 is the library's day 1
}

TEST(CellClimate, DroughtModeFollowsTheTargetYearUpToTheTargetDay) {
    CellDrive d;
    // The writer reads this file's 2013 and 180 as the target year and target day; the 7 appears
    // as the prefix of every file name written.
    d.drive.Write(std::string(kInter) + "YieldPrediction", "7 1 2013 180 sys 0 0\nsys x\n");
    const struct {
        int year;
        float offset;
    } years[] = {{2012, 0}, {2013, 5}, {2010, 10}, {2011, 20}, {2014, 30}};
    for (const auto& y : years) {
        // In this mode the library files are named with no year suffix and no extension.
        d.drive.Write(FormatText("\\ManureVESK\\Database\\Alpha\\lib_clim\\%d\\cellA", y.year), LibraryYear(y.offset));
    }
    CellClimateArguments a = Climate();
    a.droughtMode = 1;
    a.dryYear = 2010;
    a.midYear = 2011;
    a.wetYear = 2014;
    ASSERT_EQ(WriteCellClimateInputs(a), 0) << d.LastMessage();
    EXPECT_EQ(d.Read(std::string(kInputs) + "clim-1"), "7-1.day\n7-1.yr\n");
    EXPECT_EQ(d.Read(std::string(kInputs) + "clim-2"),
              "7-2-dry.day 7-2-mid.day 7-2-wet.day\n7-2-dry.yr 7-2-mid.yr 7-2-wet.yr\n");
    // Year 1 is the library year before the target year.
    EXPECT_EQ(Words(Lines(d.Read(std::string(kInputs) + "7-1.day"))[0])[3], "2.00");
    const struct {
        const char* file;
        const char* after;  // the minimum temperature after the target day
    } scenarios[] = {{"7-2-dry.day", "12.00"}, {"7-2-mid.day", "22.00"}, {"7-2-wet.day", "32.00"}};
    for (const auto& sc : scenarios) {
        const std::vector<std::string> days = Lines(d.Read(std::string(kInputs) + sc.file));
        ASSERT_EQ(days.size(), 365u) << sc.file;
        // Up to and including the target day, each scenario copies the target year, whose minimum
        // is 2 + 5 = 7.
        EXPECT_EQ(Words(days[0])[3], "7.00") << sc.file;    // the target year's day 1
        EXPECT_EQ(Words(days[179])[3], "7.00") << sc.file;  // and its day 180
        // From day 181 on, each scenario takes its own year: 2 + 10, 2 + 20 and 2 + 30.
        EXPECT_EQ(Words(days[180])[3], sc.after) << sc.file;
    }
}

// ---- Crops and management

TEST(CellCrops, AWinterCropGivesACarriedCropAheadOfItself) {
    CellDrive d;
    CellCropArguments a = Corn();
    a.systemCode = "2";
    // Planting on day 300 and harvest on day 120 cross the year end. The crop is written twice:
    // once carried in from last year and once as sown this year.
    a.plantingHarvest = "x/300_120";
    ASSERT_EQ(WriteCellCropInputs(a), 0);
    const std::vector<std::string> crop = Lines(d.Read(std::string(kField) + "crop-1"));
    ASSERT_GE(crop.size(), 17u);
    EXPECT_EQ(crop[0], "2");
    const std::vector<std::string> carried = Words(crop[1]), carried2 = Words(crop[2]);
    EXPECT_EQ(carried[2], "1");    // crosses the year end
    EXPECT_EQ(carried[3], "120");  // its harvest day
    EXPECT_EQ(carried[5], "2");    // harvest mode
    EXPECT_EQ(carried2[0], "0");
    EXPECT_EQ(carried2[1], "185");
    EXPECT_EQ(carried2[4], "111");
    const std::vector<std::string> sown = Words(crop[9]), sown2 = Words(crop[10]);
    EXPECT_EQ(sown[2], "1");
    EXPECT_EQ(sown[3], "0");
    EXPECT_EQ(sown2[0], "300");
    EXPECT_EQ(sown2[1], "185");
    EXPECT_EQ(sown2[4], "999");
    // These values are pinned as the writer lays them for this crop.
    EXPECT_EQ(Lines(d.Read(std::string(kInputs) + "cropini_1"))[0], "1 78 98.782234 141.296143 3.370028");
    EXPECT_EQ(d.Read(std::string(kInputs) + "cropini-1"), "0\n");
}

TEST(CellCrops, YieldDegreeDaysAndEventsFollowTheYearsConditions) {
    YearFile year;
    year.fertilizer = 1.2f;
    year.yield = 2.0f;
    year.fertMethod = 3;
    year.tillage = 3;  // no-till: every tillage event becomes method 1
    CellDrive d(1, 1, year);
    CellCropArguments a = Corn();
    a.latitude = -45.7f;
    a.fertilization = "x/120_3_50";
    ASSERT_EQ(WriteCellCropInputs(a), 0);
    const std::vector<std::string> crop = Lines(d.Read(std::string(kField) + "crop-1"));
    ASSERT_EQ(crop[0], "1");
    // Maximum grain: 3000 x the yield factor 2; degree days 4199.7 - 65.151 x 45.
    EXPECT_NEAR(std::stod(Words(crop[1])[4]), 6000.0, 1e-3);
    // The latitude −45.7 enters as 45: 4199.7 − 65.151 × 45 = 4199.7 − 2931.795 = 1267.905.
    EXPECT_NEAR(std::stod(Words(crop[8])[0]), 1267.905, 1e-3);
    EXPECT_EQ(Words(crop[8])[1], "250.000000");
    const std::vector<std::string> fert = Lines(d.Read(std::string(kField) + "fert-1"));
    ASSERT_EQ(fert.size(), 4u);
    EXPECT_EQ(fert[1], "120 0.002000");
    const std::vector<std::string> slots = Words(fert[2]);
    // The 50 of type 3 × the fertilizer factor 1.2 lands as 60 in the third of seven slots; every
    // other slot stays 0.
    for (std::size_t k = 0; k < 7; ++k) EXPECT_NEAR(std::stod(slots[k]), k == 2 ? 60.0 : 0.0, 1e-4) << k;
    EXPECT_EQ(fert[3], "3 0.000000 0.000000 0.000000 0.000000 0.000000");
    // The tillage test expects Corn's tillage, method 1 on day 123, written unchanged.
    EXPECT_EQ(d.Read(std::string(kField) + "till-1"), "1\n123 1\n");
    EXPECT_EQ(d.Read(std::string(kInter) + "ManureFieldAll.txt").substr(0, 2), "1 ");
    EXPECT_EQ(Words(d.Read(std::string(kInter) + "ManureFieldCrops"))[0], "1");
}

TEST(CellCrops, SingleCellModeAndFloodingMethods) {
    CellDrive d;
    CellCropArguments a = Corn();
    // Mode 1 is the single-cell caller. In this mode the year file's flooding method is not
    // applied, and the word's own type 2 is written as continuous flooding.
    a.mode = 1;
    a.systemCode = "20";
    a.flooding = "x/150_240_2";
    ASSERT_EQ(WriteCellCropInputs(a), 0);
    // The same "x/123_1" tillage word that gives method 1 in regional mode is written here as
    // method 4.
    EXPECT_EQ(d.Read(std::string(kField) + "till-1"), "1\n123 4\n");
    EXPECT_EQ(d.Read(std::string(kField) + "irri-1"), "0 1.000000 0\n");
    EXPECT_EQ(d.Read(std::string(kField) + "plastic-1"), "0 0\n");
    // Continuous flooding, whatever the event's type.
    EXPECT_EQ(Lines(d.Read(std::string(kField) + "flood-1"))[0], "1");
    EXPECT_EQ(Lines(d.Read(std::string(kField) + "flood-1"))[1], "150 240");

    const struct {
        int method;
        int ricePlanting;
        std::vector<std::string> firstLines;
    } cases[] = {
        {2, 0, {"3", "150 172", "0.000000 0", "180 202"}},  // thirds of 30 days, drained 8 days
        {2, 1, {"3", "190 172", "0.000000 0", "180 202"}},  // dry seeding: the first start 40 days on
        {3, 0, {"1", "150 240", "0.000000 1"}},
        {4, 0, {"0", "0 1.000000 1.000000 0.000000"}},
    };
    for (const auto& c : cases) {
        YearFile year;
        year.flooding = c.method;
        year.ricePlanting = c.ricePlanting;
        // The drive is shared across rows; only region_yr1 is rewritten before each run.
        d.drive.Write(std::string(kInter) + "region_yr1", Text(year));
        CellCropArguments r = Corn();
        r.systemCode = "20";
        r.flooding = "x/150_240_1";
        ASSERT_EQ(WriteCellCropInputs(r), 0) << c.method;
        const std::vector<std::string> flood = Lines(d.Read(std::string(kField) + "flood-1"));
        for (std::size_t k = 0; k < c.firstLines.size(); ++k) EXPECT_EQ(flood[k], c.firstLines[k]) << c.method;
        if (c.method == 4) {
            // Dryland rice takes library row 24's name and keeps type 20.
            const std::vector<std::string> first = Words(Lines(d.Read(std::string(kField) + "crop-1"))[1]);
            EXPECT_EQ(first[0], "20");
            EXPECT_EQ(first[1], "DryRice");
        }
    }
}

TEST(CellCrops, WithoutYearFilesTheYieldsKeepTheirFactorOfOne) {
    // The 0 switches region_yrN off, so every factor stays 1.
    CellDrive d(1, 0);
    ASSERT_EQ(WriteCellCropInputs(Corn()), 0);
    EXPECT_NEAR(std::stod(Words(Lines(d.Read(std::string(kField) + "crop-1"))[1])[4]), 3000.0, 1e-3);
    // Corn's 150 of type 3 goes unscaled into the third slot.
    EXPECT_EQ(Lines(d.Read(std::string(kField) + "fert-1"))[2],
              "0.000000 0.000000 150.000000 0.000000 0.000000 0.000000 0.000000");
}

TEST(CellCrops, RefusalsNameTheCellAndTheValueAndKeepThePreviousFiles) {
    const struct {
        int years;
        const char* plantingHarvest;
        const char* expected;
    } cases[] = {
        {100, "x/128_276", "Cell cellA: \\ManureVESK\\Result\\Inter\\region_input asks for 100 simulated years"},
        {1, "x/10_20/30_40/50_60/70_80/90_100", "Cell cellA: the planting and harvest word \"x/10_20/30_40/50_60/70_80/90_100\""},
    };
    for (const auto& c : cases) {
        CellDrive d(1);
        d.drive.Write(std::string(kInter) + "region_input", RegionInput(c.years, 0));
        d.drive.Write(std::string(kField) + "crop-1", "old");
        CellCropArguments a = Corn();
        a.plantingHarvest = c.plantingHarvest;
        EXPECT_EQ(WriteCellCropInputs(a), -1);
        // rfind(expected, 0) == 0 checks that the message starts with the expected text.
        EXPECT_EQ(d.LastMessage().rfind(c.expected, 0), 0u) << d.LastMessage();
        EXPECT_EQ(d.Read(std::string(kField) + "crop-1"), "old");
    }
}

// A year file's value that no year can take is refused naming the file, not
// later as the engine's value with no file named.
TEST(CellCrops, AYearFileValueNoYearCanTakeIsRefusedNamingTheFile) {
    const struct {
        // Points at either a float or an int member of YearFile, so one table can damage either
        // kind of field.
        float YearFile::*real;
        int YearFile::*whole;
        float value;
        const char* expected;
    } cases[] = {
        {&YearFile::co2, nullptr, -2147483648.0f, "line 1: the CO2 concentration -2.14748e+09 must be above 0"},
        // Lines 1 and 2 swapped: the residue factor 1 as the CO2, which
        // left the engine's crops without a C/N ratio.
        {&YearFile::co2, nullptr, 1, "line 1: the CO2 concentration 1 ppm is below 30 ppm"},
        {&YearFile::co2, nullptr, 29.9f, "line 1: the CO2 concentration 29.9 ppm is below 30 ppm"},
        {&YearFile::fertilizer, nullptr, -1, "line 2: the fertilizer rate factor -1 is below 0"},
        {&YearFile::yield, nullptr, -1, "line 4: the maximum yield factor -1 is below 0"},
        {nullptr, &YearFile::upland, 9, "line 6: the upland irrigation method 9 is outside 1 to 5"},
        {nullptr, &YearFile::ricePlanting, 2, "line 6: the rice planting method 2 is outside 0 to 1"},
        // Beyond what a year can mean: each ran before.
        {&YearFile::co2, nullptr, 1e30f, "line 1: the CO2 concentration 1e+30 ppm is above 2000 ppm"},
        {&YearFile::co2, nullptr, 2000.5f, "line 1: the CO2 concentration 2000.5 ppm is above 2000 ppm"},
        {&YearFile::temperature, nullptr, 1000, "line 1: the temperature change 1000 degrees C is outside -20 to 20"},
        {&YearFile::temperature, nullptr, -50.5f, "line 1: the temperature change -50.5 degrees C is outside"},
        // Changes the climate conversion refused on any farmed cell's days,
        // naming only its scratch copies.
        {&YearFile::temperature, nullptr, 40, "line 1: the temperature change 40 degrees C is outside -20 to 20"},
        {&YearFile::temperature, nullptr, -20.5f, "line 1: the temperature change -20.5 degrees C is outside"},
        {&YearFile::precipitation, nullptr, 1e30f, "line 1: the precipitation factor 1e+30 is above 10"},
        {&YearFile::residue, nullptr, 9.2e18f, "line 2: the residue incorporation factor 9.2e+18 is above 10"},
        {&YearFile::fertilizer, nullptr, 10.5f, "line 2: the fertilizer rate factor 10.5 is above 10"},
        {&YearFile::manure, nullptr, 4294967296.0f, "line 2: the manure rate factor 4.29497e+09 is above 10"},
        {&YearFile::yield, nullptr, 4.29e9f, "line 4: the maximum yield factor 4.29e+09 is above 10"},
        {&YearFile::irrigation, nullptr, 1.5f, "line 5: the irrigation index 1.5 is above 1"},
    };
    for (const auto& c : cases) {
        YearFile year;
        if (c.real != nullptr) year.*c.real = c.value;
        // The int fields take the row's value through a cast, so 9 and 2 land as whole numbers.
        if (c.whole != nullptr) year.*c.whole = static_cast<int>(c.value);
        CellDrive d(1, 1, year);
        EXPECT_EQ(WriteCellCropInputs(Corn()), -1) << c.expected;
        EXPECT_NE(d.LastMessage().find("region_yr1"), std::string::npos) << d.LastMessage();
        EXPECT_NE(d.LastMessage().find(c.expected), std::string::npos) << d.LastMessage();
    }
}

// A cell's word and a year's factor, each within bounds, may still make a
// crop or a manure event beyond what the engine's files take: refused naming
// the year file and its line, not later as the engine's crop-1 or manu-1.
TEST(CellCrops, ACropOrManureTheYearsFactorMakesTooLargeIsRefusedNamingTheYearFile) {
    {
        YearFile year;
        year.yield = 10;
        CellDrive d(1, 1, year);
        CellCropArguments a = Corn();
        // 20000 × the yield factor 10 = 200000 kg C/ha, over the 100000 a crop holds.
        a.maxGrain.fill(20000);
        EXPECT_EQ(WriteCellCropInputs(a), -1);
        EXPECT_NE(d.LastMessage().find("the maximum grain 20000 kg C/ha of its crop parameter word, with the maximum "
                                       "yield factor 10 (\\ManureVESK\\Result\\Inter\\region_yr1, line 4)"),
                  std::string::npos)
            << d.LastMessage();
        EXPECT_NE(d.LastMessage().find("a crop holds at most 100000 kg C/ha and 5000 kg N/ha"), std::string::npos);
    }
    {
        YearFile year;
        year.manure = 2;
        CellDrive d(1, 1, year);
        CellCropArguments a = Corn();
        // 5000 kg N at C/N 20 is 100000 kg C; × the factor 2 gives 200000.
        a.manure = "x/100_5000_20";
        EXPECT_EQ(WriteCellCropInputs(a), -1);
        EXPECT_NE(d.LastMessage().find("manure event 1 of \"x/100_5000_20\" (5000 kg N/ha at C/N 20) with the manure "
                                       "rate factor 2 (\\ManureVESK\\Result\\Inter\\region_yr1, line 2) brings "
                                       "200000 kg C/ha, above the 100000 an event holds"),
                  std::string::npos)
            << d.LastMessage();
    }
    {
        // Within: the same word with the factor 1 is written.
        CellDrive d(1, 1, YearFile{});
        CellCropArguments a = Corn();
        a.manure = "x/100_5000_20";
        // 100000 kg C is accepted, so the limit includes its bound.
        EXPECT_EQ(WriteCellCropInputs(a), 0) << d.LastMessage();
    }
}

// Past 64 degrees the formula's degree days are negative; a cell there is
// refused naming its latitude (the engine's crop file takes none below 0).
TEST(CellCrops, ALatitudeWhoseDegreeDaysAreNotAboveZeroIsRefused) {
    // 65 gives 4199.7 − 65.151 × 65 ≈ −35.1; −70.5 enters as 70, which is more negative still.
    for (const float latitude : {65.0f, -70.5f}) {
        CellDrive d;
        CellCropArguments a = Corn();
        a.latitude = latitude;
        EXPECT_EQ(WriteCellCropInputs(a), -1) << latitude;
        EXPECT_NE(d.LastMessage().find("thermal degree days; a crop needs more than 0"), std::string::npos)
            << d.LastMessage();
    }
    CellDrive d;
    CellCropArguments a = Corn();
    a.latitude = 64.9f;  // 4199.7 - 65.151 x 64 = 30.04
    EXPECT_EQ(WriteCellCropInputs(a), 0) << d.LastMessage();
}

// region_input's CO2 (line 7), the CO2 of every year without year files.
TEST(CellCrops, ARegionInputCO2NoYearCanHaveIsRefusedNamingTheFileAndLine) {
    // Values above 2000, below 30, negative, and far out of range; each is refused naming
    // region_input's seventh line.
    for (const char* co2 : {"1e30", "2001", "29.5", "-350"}) {
        CellDrive d(1, 0);
        std::string input = RegionInput(1, 0);
        // Replaces the ten characters "350.000000" and keeps the space that follows them.
        input.replace(input.find("350.000000 "), 10, co2);
        d.drive.Write(std::string(kInter) + "region_input", input);
        EXPECT_EQ(WriteCellCropInputs(Corn()), -1) << co2;
        EXPECT_NE(d.LastMessage().find(std::string(kInter) + "region_input"), std::string::npos) << d.LastMessage();
        EXPECT_NE(d.LastMessage().find("(line 7) is outside 30 to 2000 ppm"), std::string::npos) << d.LastMessage();
    }
}

// Each event word of a system is checked before it is parsed: the parsers
// read "nan" as 0 and cut a day into range, so these ran as another
// management without a word.
TEST(CellCrops, DamagedEventWordsAreRefusedNamingTheWordAndTheValue) {
    const struct {
        std::string CellCropArguments::*word;
        const char* damaged;
        const char* expected;
    } cases[] = {
        {&CellCropArguments::plantingHarvest, "x/999_276", "Cell cellA: the planting and harvest word \"x/999_276\" of system 1: item 1: the planting day 999"},
        {&CellCropArguments::residue, "x/-5", "Cell cellA: the residue word \"x/-5\" of system 1: item 1: the residue fraction -5 is below 0"},
        {&CellCropArguments::tillage, "x/123_nan", "Cell cellA: the tillage word \"x/123_nan\" of system 1: item 1: the tillage method nan"},
        {&CellCropArguments::fertilization, "x/128_3_1e40", "Cell cellA: the fertilization word \"x/128_3_1e40\" of system 1: item 1: the amount 1e40"},
        {&CellCropArguments::manure, "x/110_nan_15", "Cell cellA: the manure word \"x/110_nan_15\" of system 1: item 1: the manure N amount nan"},
        {&CellCropArguments::flooding, "x/150_240", "Cell cellA: the flooding word \"x/150_240\" of system 1: item 1 \"/150_240\" holds 2 values where it takes 3"},
    };
    for (const auto& c : cases) {
        CellDrive d(1);
        d.drive.Write(std::string(kField) + "crop-1", "old");
        CellCropArguments a = Corn();
        // Damages one word per row while every other word stays Corn's.
        a.*c.word = c.damaged;
        EXPECT_EQ(WriteCellCropInputs(a), -1) << c.damaged;
        EXPECT_EQ(d.LastMessage().rfind(c.expected, 0), 0u) << d.LastMessage();
        EXPECT_EQ(d.Read(std::string(kField) + "crop-1"), "old");
    }
}

// ---- Manure

CellFarm Dairy() {
    CellFarm f;
    f.name = "dairy";
    f.r1 = {1, 100, 20, 16, 0.4f, 2000};
    f.r2 = {1, 1, 100, 50, 7, 0};
    f.r3 = {1, 0.3f, 0.5f, 0};
    f.r8 = {0.5f, 1, 1, 0, 0};
    f.compostEvents = {{6, 1, 1, 0, 0}};
    f.r9 = {5000, 1000, 0, 1};
    f.lagoonEvents = {{10, 1, 1, 0, 0}};
    f.r10 = {0, 0, 0, 0, 0, 10};
    return f;
}

TEST(CellManure, AFarmAndThenACellWithoutOne) {
    CellDrive d;
    const std::vector<CellFarm> farms = {Dairy()};
    // Writes for one farm, with 2 as the last argument, which shows up in TotalFeedLots_2 and
    // ManureHouse_2_1.txt.
    ASSERT_EQ(WriteCellManureInputs(1, farms, "cellA", 2), 0);
    EXPECT_EQ(d.Read(std::string(kInputs) + "TotalFeedLots_2"), "1");
    const std::vector<std::string> house = Lines(d.Read(std::string(kInter) + "ManureHouse_2_1.txt"));
    ASSERT_GE(house.size(), 10u);
    // Five shares: compost, lagoon, digester, field, and the rest that stays.
    EXPECT_EQ(Words(house[7]), (std::vector<std::string>{"0.300000", "0.500000", "0.000000", "0.000000", "0.200000"}));
    EXPECT_EQ(Lines(d.Read(std::string(kInputs) + "ManureLagoon.txt")).size(), 2u);

    // The same drive is reused with no farms: the facility files must come back zeroed, not keep
    // the dairy's values.
    ASSERT_EQ(WriteCellManureInputs(0, {}, "cellB", 2), 0);
    EXPECT_EQ(d.Read(std::string(kInputs) + "TotalFeedLots_1"), "0");
    EXPECT_EQ(Words(d.Read(std::string(kInputs) + "ManureLagoon.txt"))[0], "0.000000");
    EXPECT_EQ(Words(d.Read(std::string(kInputs) + "ManureCompost.txt"))[0], "0.000000");
    EXPECT_EQ(Words(d.Read(std::string(kInputs) + "ManureDigester.txt"))[2], "0.000000");
}

TEST(CellManure, ASharePassedToAMissingFacilityIsRefused) {
    CellDrive d;
    CellFarm f = Dairy();
    f.r9[0] = 0;  // no lagoon, but half the waste goes there
    d.drive.Write(std::string(kInputs) + "TotalFeedLots_1", "old");
    // Sending half the waste to a facility of size 0 is refused with the cell and the farm's
    // number and name, and the earlier file is kept.
    EXPECT_EQ(WriteCellManureInputs(1, {f}, "cellA", 1), -1);
    EXPECT_EQ(d.LastMessage().rfind("Cell cellA: farm 1 (dairy): ", 0), 0u) << d.LastMessage();
    EXPECT_EQ(d.Read(std::string(kInputs) + "TotalFeedLots_1"), "old");
}

// ---- Site

TEST(CellSite, SiteAndSpan) {
    CellDrive d;
    // These values give the site text below: name cellA, 2 years, latitude 47.61, longitude
    // −122.3, second name cellA and database Alpha.
    CellSiteArguments a{"cellA", -122.3f, 47.61f, "Alpha", "cellA", 2};
    ASSERT_EQ(WriteCellSiteInputs(a), 0);
    // The floats print with %f as 47.610001 and −122.300003. The record-daily switch is 0, and the
    // constants 0, 1 and 0 fill the fixed places.
    EXPECT_EQ(d.Read(std::string(kInputs) + "site"),
              "cellA\n2  0  47.610001  0  -122.300003 1 0\ncellA\ncellA\nAlpha\n");
    EXPECT_EQ(d.Read(std::string(kInputs) + "span"), "1\n");
    a.siteName = "two words";
    // "two words" contains a space, so it is not one word for the engine; the cell is refused and
    // the site file keeps its earlier text.
    EXPECT_EQ(WriteCellSiteInputs(a), -1);
}

}  // namespace
}  // namespace vesk::regional

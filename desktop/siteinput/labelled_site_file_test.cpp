/*
 * Checks that a labelled site file opens into the site record, the climate list and the working
 * files of a test drive, and that saving writes them back. Most tests set up a TestDrive and a
 * Site, write an example or fixture text (or lay the every-block site), call Open or Save, and
 * then compare drive bytes, record fields or outcome messages. WithValue rewrites one labelled
 * line, so varied or damaged files are built from the committed texts rather than stored
 * separately. A few tests call GatherSiteFileContents, CheckSiteFileContents and
 * FormatSiteInputFile directly. One test drives the globals SiteInput and ClimateFileList and
 * clears them again at its end.
 */
#include "vesk/siteinput/labelled_site_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "test_drive.h"
#include "vesk/siteinput/site_limits.h"
#include "site_file_test_support.h"
#include "working_file_test_support.h"
#include "vesk/platform/paths.h"
#include "vesk/siteinput/file_helpers.h"
#include "vesk/siteinput/site_formulas.h"
#include "vesk/siteinput/site_paths.h"

namespace {

using namespace vesk::siteinput;
using vesk::testing::TestDrive;
using namespace vesk::siteinput::testing;

// Replaces the value of the n-th line (from 1) that begins with `label`,
// keeping the line's layout.
std::string WithValue(std::string text, const std::string& label, const std::string& value, int occurrence = 1) {
    // at stays npos until a match is found; each pass of the outer loop moves it to the next label
    // line, so after occurrence passes it marks the n-th one.
    std::size_t at = std::string::npos;
    // from carries over from one occurrence to the next, so the search for the second line starts
    // just past the first match.
    for (std::size_t from = 0; occurrence > 0; --occurrence) {
        // A match counts only at the text's start or right after a newline, so "--Simulated_years
        // " inside "----Simulated_years " is skipped because a dash, not a newline, comes before
        // it.
        do {
            at = text.find(label + " ", from);
            // Fewer than occurrence lines with this label throw, which fails the calling test
            // instead of leaving the text unchanged.
            if (at == std::string::npos) throw std::runtime_error("no line " + label);
            from = at + 1;
        } while (at != 0 && text[at - 1] != '\n');
    }
    // If the label line is the last one and has no newline, end is npos and replace takes
    // everything to the end of the text.
    const std::size_t end = text.find('\n', at);
    // The new line puts the label left-justified in 40 columns, a blank, and the value
    // right-justified in 30. For example, "--Latitude" and "north" give 40 + 1 + 30 = 71
    // characters.
    return text.replace(at, end - at, FormatText("%-40s %30s", label.c_str(), value.c_str()));
}

// Lays the every-block site in memory, saves it, and compares every byte with the fixture, along
// with the farm-level files that the save also writes.
TEST(LabelledSiteFile, EveryBlockIsWrittenExactly) {
    TestDrive drive;
    Site site;
    LayEveryBlockSite(*site.record, site.climate);
    // The path has no extension, so the save appends ".vsk", as the saved.path check shows.
    const SiteFileOutcome saved = site.Save("\\every");
    ASSERT_TRUE(saved) << saved.message;
    EXPECT_EQ(saved.path, "\\every.vsk");
    EXPECT_EQ(drive.Read("\\every.vsk"), FixtureText(kEveryBlockFixture));
    // A crop land area of 0 (no manure field) is saved as the sum of the
    // crop fields, 5 + 7.5 ha, and so is the farm summary.
    EXPECT_EQ(drive.Read(FieldSummaryPath()), "2 12.500000\n");
    // The manure field area file keeps its 0; only the summary carries the 12.5 ha sum.
    EXPECT_EQ(drive.Read(FieldAreaPath()), "0.000000");
    // The record keeps the raised conductivity; its staging area holds the
    // last crop field, which has one cropping system.
    EXPECT_EQ(site.record->HydroConductivity, 0.008f);
    EXPECT_EQ(site.record->RotationCount, 1);
}

// Round trip: each text is opened and saved again under a new name, and the bytes must match the
// original exactly, so no value may be rounded, clamped or reordered along the way.
TEST(LabelledSiteFile, SaveOpenSaveGivesTheSameBytes) {
    // The every-block site was saved with the least conductivity, 0.008,
    // which an opening keeps: everything comes back as it was.
    const std::pair<std::string, std::string> files[] = {
        {"every_block.vsk", FixtureText(kEveryBlockFixture)},
        {"seattle-corn.vsk", ExampleSiteFile("seattle-corn")},
        {"dairy-farm.vsk", ExampleSiteFile("dairy-farm")},
    };
    // Each file gets a fresh TestDrive and Site, so working files written while opening one text
    // cannot affect the next.
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        // Stops this file's check if its text came back empty, because the byte comparison below
        // would say nothing about an empty text.
        ASSERT_FALSE(text.empty());
        TestDrive drive;
        drive.Write("\\" + name, text);
        Site site;
        const SiteFileOutcome opened = site.Open("\\" + name);
        ASSERT_TRUE(opened) << opened.message;
        const SiteFileOutcome saved = site.Save("\\again.vsk");
        ASSERT_TRUE(saved) << saved.message;
        EXPECT_EQ(drive.Read("\\again.vsk"), text);
    }
}

// The example site files describe the sites of the example drives: opened,
// they give the drive's site, soil and climate settings, its farm and
// facility files, and management files whose dates and amounts are those
// of the drive's engine files (values the labelled layout does not carry
// aside: the digester's factor and the fields' crop type). The dairy farm
// turns the SCS curve number on, which its drive does not.
TEST(LabelledSiteFile, ExamplesDescribeTheirDrives) {
    // Each example's site file is opened and checked against the engine input files stored beside
    // it in the repository.
    for (const std::string example : {"seattle-corn", "dairy-farm"}) {
        SCOPED_TRACE(example);
        const std::string root = "data/examples/" + example + "/drive/ManureVESK/RESULT/";
        // Reads one of the example drive's files from the repository into a TokenReader; tokens
        // then come out in file order, each under a label used in messages.
        auto drive_file = [&](const std::string& relative) {
            return TokenReader(RepositoryText(root + relative), relative);
        };
        TestDrive drive;
        drive.Write("\\example.vsk", ExampleSiteFile(example));
        Site site;
        const SiteFileOutcome opened = site.Open("\\example.vsk");
        ASSERT_TRUE(opened) << opened.message;
        const SiteInputRecord& r = *site.record;

        // Tokens must be read in order, so values the record does not hold (mode and the unused
        // ones) are still read and discarded to keep later tokens aligned.
        TokenReader siteFile = drive_file("INPUTS/site");
        EXPECT_EQ(siteFile.Word("name", 254), r.SiteName);
        EXPECT_EQ(siteFile.Int("years"), r.SimulatedYears);
        siteFile.Int("mode");
        EXPECT_FLOAT_EQ(siteFile.Float("latitude"), r.Latitude);
        siteFile.Int("unused");
        siteFile.Float("unused");
        EXPECT_EQ(siteFile.Int("land use"), r.LandUseId);

        // The soil file's values in file order, with the record field each
        // one is written from ("" for derived values and constants).
        const char* const kSoil[] = {
            "SoilTextureId", "", "ClayFraction", "Porosity", "HydroConductivity", "FieldCapacity", "WiltingPoint",
            "LateralInfluxIndex", "", "", "BulkDensity", "SoilPH", "", "TopSoilSOC", "InitialNitrate",
            "InitialAmmonium", "LitterFraction", "HumadsFraction", "HumusFraction", "", "", "", "", "", "", "", "",
            "", "BypassFlow", "", "", "", "", "", "", "", "", "", "", "", "", "", "BlackCCN", "", "", "MicrobialIndex",
            "RetentionLayerDepth", "SoilSlope", "SoilSalinity", "FieldCapacity", "WiltingPoint", "SocProfileA",
            "SocProfileB", "", "", "", "", "", "", "", "", "", "", "DrainageEfficiency", "UseScsCurve", "",
            "LitterDecompFactor", "HumadsDecompFactor", "HumusDecompFactor", "HumadsCN", "HumusCN"};
        TokenReader soil = drive_file("INPUTS/soil-1");
        // Every entry consumes one token, but only names that FindSiteField knows are compared.
        // FieldCapacity and WiltingPoint appear twice, so both places in the soil file must equal
        // the same record value.
        for (const char* name : kSoil) {
            const std::string token = soil.Word("a soil value", 60);
            const SiteField* field = FindSiteField(name);
            if (field == nullptr) continue;
            const float drive_value = std::stof(token);
            // Int and float fields are both compared as float within 1e-6, which works for the
            // whole-number ints and the printed decimals alike.
            const float value = field->type == SiteFieldType::kInt ? field->Int(r) : field->Float(r);
            // The dairy example's site file turns the SCS curve on while its drive does not, so
            // this value must be 1 whatever the soil file holds.
            if (std::string_view(name) == "UseScsCurve" && example == "dairy-farm") {
                EXPECT_EQ(value, 1);
            } else {
                EXPECT_NEAR(value, drive_value, 1e-6) << name;
            }
        }
        EXPECT_EQ(r.BlackC, 0.0f);  // the first layer holds no char carbon

        // The drive has one clim-y file per simulated year, so the climate list must hold exactly
        // one name per year.
        ASSERT_EQ(site.climate.count, r.SimulatedYears);
        for (int y = 1; y <= r.SimulatedYears; ++y) {
            TokenReader names = drive_file("INPUTS/clim-" + std::to_string(y));
            const std::string daily = names.Word("daily file", 60);
            // StripPath edits the buffer in place, so the name is re-read up to its first NUL
            // rather than by the string's stored length.
            std::string name = site.climate.GetAt(y);
            StripPath(name.data());
            EXPECT_EQ(daily, std::string(name.c_str()) + ".day");
            TokenReader annual = drive_file("INPUTS/" + names.Word("annual file", 60));
            // Skips the fourteen leading values so the reader reaches the rain N value, which is
            // the first one the record holds.
            for (int k = 0; k < 14; ++k) annual.Float("monthly and annual values");
            EXPECT_FLOAT_EQ(annual.Float("rain N"), r.RainfallN);
            EXPECT_FLOAT_EQ(annual.Float("NH3"), r.AirNH3);
            EXPECT_FLOAT_EQ(annual.Float("CO2"), r.AirCO2);
            EXPECT_FLOAT_EQ(annual.Float("CO2 rate"), r.CO2IncreaseRate);
            EXPECT_EQ(annual.Int("layout"), r.ClimateDataType);
        }

        // Farm and facility files: the drive's, parsed, format as the
        // committed ones do.
        auto same = [&](const std::string& relative, auto file, const std::string& committed, auto&& adjust) {
            TokenReader reader = drive_file(relative);
            Parse(reader, file);
            adjust(file);
            EXPECT_EQ(Format(file, FileLayout::kSiteFile), drive.Read(committed)) << relative;
        };
        auto asIs = [](auto&) {};
        same("INTER/UnitSystem", UnitSystemFile{}, UnitSystemPath(), asIs);
        for (int y = 1; y <= r.SimulatedYears; ++y) {
            same("INPUTS/TotalFeedLots_" + std::to_string(y), FeedlotCountFile{}, FeedlotCountPath(y), asIs);
            // Only the dairy farm's drive has a ManureHouse file for feedlot 1 of each year.
            if (example == "dairy-farm") {
                same("INTER/ManureHouse_" + std::to_string(y) + "_1.txt", FeedlotFile{}, FeedlotPath(y, 1), asIs);
            }
        }
        same("INPUTS/ManureLagoon.txt", LagoonFile{}, LagoonPath(), asIs);
        same("INPUTS/ManureCompost.txt", CompostFile{}, CompostPath(), asIs);
        same("INPUTS/ManureField.txt", FieldAreaFile{}, FieldAreaPath(), asIs);
        same("INPUTS/ManureDigester.txt", DigesterFile{}, DigesterPath(), [](DigesterFile& f) { f.classFactor = 0; });
        same("INTER/ManureFieldCrops", FieldCropsFile{}, FieldCropsPath(), [](FieldCropsFile& f) {
            for (FieldCropEntry& e : f.fields) e.cropType = 0;
        });
        // Only the count and its blank are compared, for example "1 " against "1 40.000000\n".
        // This prefix check holds only while the count has one digit.
        TokenReader fieldCount = drive_file("INTER/ManureFieldAll.txt");
        EXPECT_EQ(drive.Read(FieldSummaryPath()).substr(0, 2), std::to_string(fieldCount.Int("fields")) + " ");

        // One cropping system whose cycle is the whole run: cycle year y is
        // simulated year y.
        const std::string folder = ManagementFolder(1);
        RotationFile rotation;
        ASSERT_TRUE(ReadWorkingFile(RotationFilePath(folder, 1), rotation));
        EXPECT_EQ((std::tuple{rotation.years, rotation.cycleYears}), (std::tuple{r.SimulatedYears, r.SimulatedYears}));
        for (int y = 1; y <= r.SimulatedYears; ++y) {
            SCOPED_TRACE(y);
            const std::string year = std::to_string(y);
            CropYearFile crops;
            ASSERT_TRUE(ReadWorkingFile(CropYearPath(folder, 1, y), crops));
            TokenReader crop = drive_file("INPUTS/FarmCrop_1/crop-" + year);
            ASSERT_EQ(crop.Int("count"), 1);
            ASSERT_EQ(crops.crops.size(), 1u);
            const CropRecord& c = crops.crops[0];
            // The crop year file stores month and day, while the drive stores day numbers. The
            // season is the harvest day number minus the planting day number.
            const int plantDay = JulianDay(c.plantMonth, c.plantDay);
            EXPECT_EQ(crop.Int("type"), c.cropType);
            crop.Word("name", 60);
            crop.Int("years after planting");
            crop.Int("day code");
            EXPECT_FLOAT_EQ(crop.Float("max yield"), c.maxYield);
            EXPECT_EQ(crop.Int("harvest year"), c.harvestYear);
            EXPECT_EQ(crop.Int("planting day"), plantDay);
            EXPECT_EQ(crop.Int("season"), JulianDay(c.harvestMonth, c.harvestDay) - plantDay);
            EXPECT_FLOAT_EQ(crop.Float("residue"), c.residueLeft);
            // Whole-plant C/N is the reciprocal of the fraction-weighted nitrogen per carbon. For
            // example, fractions 0.4/0.2/0.2/0.2 with C/N 40/20/50/50 give
            // 1/(0.01+0.01+0.004+0.004) ≈ 35.7, and a 4000 yield then needs 4000/0.4/35.7 ≈ 280.
            // The 0.01 tolerance allows for float rounding.
            const float plantCN = 1.0f / (c.grainFraction / c.grainCN + c.leafFraction / c.leafCN +
                                          c.stemFraction / c.stemCN + c.rootFraction / c.rootCN);
            EXPECT_NEAR(crop.Float("N demand"), c.maxYield / c.grainFraction / plantCN, 0.01);
            EXPECT_EQ(crop.Int("last crop mark"), 999);
            // The remaining crop values follow in this order in the drive file; the int and bool
            // fields are widened to float so one loop compares them all.
            for (float value : {c.treeMaturityAge, float(c.transplanted), c.valueA, c.psnEfficiency, c.valueB,
                                float(c.coverCrop), float(c.perennialCrop), c.grainFraction, c.leafFraction,
                                c.stemFraction, c.rootFraction, c.grainCN, c.leafCN, c.stemCN, c.rootCN,
                                c.thermalDegreeDays, c.waterRequirement, c.optimumTemperature, c.nFixationIndex,
                                c.vascularity}) {
                EXPECT_FLOAT_EQ(crop.Float("crop value"), value);
            }

            TillageFile tillage;
            ASSERT_TRUE(ReadWorkingFile(EventFilePath(folder, EventKind::kTillage, 1, y), tillage));
            TokenReader till = drive_file("INPUTS/FarmCrop_1/till-" + year);
            ASSERT_EQ(till.Int("count"), 1);
            ASSERT_EQ(tillage.events.size(), 1u);
            // Each of these two-digit years has exactly one tillage, whose date is compared as a
            // day number.
            EXPECT_EQ(till.Int("day"), JulianDay(tillage.events[0].month, tillage.events[0].day));
            EXPECT_EQ(till.Int("method"), tillage.events[0].method);

            FertilizationFile fertilization;
            ASSERT_TRUE(ReadWorkingFile(EventFilePath(folder, EventKind::kFertilization, 1, y), fertilization));
            TokenReader fert = drive_file("INPUTS/FarmCrop_1/fert-" + year);
            ASSERT_EQ(fert.Int("count"), 1);
            ASSERT_EQ(fertilization.events.size(), 1u);
            const FertilizerEvent& e = fertilization.events[0];
            EXPECT_EQ(fert.Int("day"), JulianDay(e.month, e.day));
            // The working file's depth is 100 times the drive's, so a working depth of 10 must
            // read as 0.1 on the drive.
            EXPECT_FLOAT_EQ(fert.Float("depth"), e.depth / 100);
            // The amounts are compared pairwise in the order the event stores them.
            for (float amount : e.amounts) EXPECT_FLOAT_EQ(fert.Float("amount"), amount);
            EXPECT_EQ(fert.Int("option"), fertilization.option);
            for (float value : {e.releaseDays, e.nitrificationEfficiency, e.nitrificationDuration, e.ureaseEfficiency,
                                e.ureaseDuration}) {
                EXPECT_FLOAT_EQ(fert.Float("release and inhibitors"), value);
            }

            FloodFile flood;
            ASSERT_TRUE(ReadWorkingFile(EventFilePath(folder, EventKind::kFlooding, 1, y), flood));
            TokenReader floodFile = drive_file("INPUTS/FarmCrop_1/flood-" + year);
            // Flooding, irrigation and plastic may have no events, so their counts are compared
            // with the working file's instead of being fixed at 1.
            EXPECT_EQ(floodFile.Int("count"), static_cast<int>(flood.events.size()));
            EXPECT_EQ(floodFile.Int("water control"), flood.waterControl);
            EXPECT_FLOAT_EQ(floodFile.Float("leak rate"), flood.leakRate);
            EXPECT_FLOAT_EQ(floodFile.Float("gather index"), flood.gatherIndex);
            EXPECT_FLOAT_EQ(floodFile.Float("flood water N"), flood.floodWaterN);
            EXPECT_EQ(floodFile.Word("water table", 60), flood.waterTableFile);
            for (float p : flood.parameters) EXPECT_FLOAT_EQ(floodFile.Float("parameter"), p);

            IrrigationFile irrigation;
            ASSERT_TRUE(ReadWorkingFile(EventFilePath(folder, EventKind::kIrrigation, 1, y), irrigation));
            TokenReader irri = drive_file("INPUTS/FarmCrop_1/irri-" + year);
            EXPECT_EQ(irri.Int("count"), static_cast<int>(irrigation.events.size()));
            EXPECT_FLOAT_EQ(irri.Float("index"), irrigation.index);
            EXPECT_EQ(irri.Int("method"), irrigation.method);

            PlasticFile plastic;
            ASSERT_TRUE(ReadWorkingFile(EventFilePath(folder, EventKind::kPlastic, 1, y), plastic));
            TokenReader film = drive_file("INPUTS/FarmCrop_1/plastic-" + year);
            EXPECT_EQ(film.Int("count"), static_cast<int>(plastic.events.size()));
            EXPECT_EQ(film.Int("method"), plastic.method);
            // No manure, grazing or cutting in either example.
            for (const char* kind : {"manu-", "graz-", "cut-"}) {
                EXPECT_EQ(drive_file(std::string("INPUTS/FarmCrop_1/") + kind + year).Int("count"), 0);
            }
            ManureFile manure;
            GrazingFile grazing;
            CuttingFile cutting;
            ASSERT_TRUE(ReadWorkingFile(EventFilePath(folder, EventKind::kManure, 1, y), manure));
            ASSERT_TRUE(ReadWorkingFile(EventFilePath(folder, EventKind::kGrazing, 1, y), grazing));
            ASSERT_TRUE(ReadWorkingFile(EventFilePath(folder, EventKind::kCutting, 1, y), cutting));
            EXPECT_TRUE(manure.events.empty() && grazing.events.empty() && cutting.events.empty());
        }
    }
}

// Opens the dairy example and pins down the record, the climate list and the exact bytes of every
// working file that is checked, mainly for year 2 and crop field 1.
TEST(LabelledSiteFile, OpeningWritesTheRecordTheListAndTheWorkingFiles) {
    TestDrive drive;
    drive.Write("\\dairy.vsk", ExampleSiteFile("dairy-farm"));
    Site site;
    const SiteFileOutcome opened = site.Open("\\dairy.vsk");
    ASSERT_TRUE(opened) << opened.message;

    const SiteInputRecord& r = *site.record;
    EXPECT_STREQ(r.SiteName, "dairy-farm");
    // The floats are compared exactly inside the tuple, so the opened values must be the nearest
    // floats to the printed decimals.
    EXPECT_EQ((std::tuple{r.SimulatedYears, r.Latitude, r.DailyRecord, r.ClimateDataType, r.ClimateFileCount}),
              (std::tuple{2, 47.61f, 1, 5, 2}));
    EXPECT_EQ((std::tuple{r.SoilTextureId, r.BulkDensity, r.HydroConductivity, r.RetentionLayerDepth, r.UseScsCurve}),
              (std::tuple{4, 1.35f, 0.02f, 9.9f, 1}));
    ASSERT_EQ(site.climate.count, 2);
    EXPECT_STREQ(site.climate.GetAt(2), "\\ManureVESK\\Climate\\seattle_2013");

    // Each entry maps a working file path to the exact text opening must leave there, including
    // the spacing and the six-decimal formatting.
    const std::map<std::string, std::string> expected = {
        {UnitSystemPath(), "0"},
        {FeedlotCountPath(1), "1"},
        {FeedlotCountPath(2), "1"},
        {FeedlotPath(2, 1),
         "0\n1\n  1     50.00     22.00   17.0000    0.4000\n600.000000  0\n1  80.000000  1.000000  75.000000\n"
         "0  0.000000  None\n7.000000\n0.000000 1.000000 0.000000 0.000000 0.000000\n"
         "0.000000 0.000000 0.000000 1.000000 0.000000\n0\n"},
        {LagoonPath(),
         "600.000000  300.000000  1  0  2\n4  15  0.900000  0.000000  0.100000\n"
         "9  15  0.900000  0.000000  0.100000\n"},
        {CompostPath(), "0.500000  1  0  0.000000  25.000000\n"},
        {DigesterPath(), "1  0.000000  20.000000\n1.000000  0.000000  0.000000\n"},
        {FieldAreaPath(), "40.000000\n"},
        {FieldCropsPath(), "1\n1  0  40.000000  1.000000\n"},
        {CropNumberPath(), "1  1  0\n"},
        {FieldSummaryPath(), "1 40.000000\n"},
        {ScsParametersPath(), "78.000000 0.150000 0.050000 0.005000 0.600000 1.000000\n"},
        {RotationCountPath(ManagementFolder(1)), "1\n"},
        {RotationFilePath(ManagementFolder(1), 1), "1\n2\n2\n"},
        {CropYearPath(ManagementFolder(1), 1, 2),
         "1\n1\n1\n5  2\n10  2\n1\n0.900000\n4000.000000\n0.000000 0 0.000000 0.000000 12.500000\n0\n0\n"
         "0.410000 0.220000 0.220000 0.150000\n45.000000 28.000000 50.000000 50.000000\n"
         "2400.000000 250.000000 30.000000 1.000000 0.000000\n"},
        {EventFilePath(ManagementFolder(1), EventKind::kTillage, 1, 2), "1\n4  27  4\n"},
        {EventFilePath(ManagementFolder(1), EventKind::kFertilization, 1, 2),
         "1\n5 2 1\n0.000000 0.000000 150.000000 0.000000 0.000000 0.000000 0.000000 5.000000\n"
         "0.000000 0.000000 0.000000 0.000000 0.000000\n0\n"},
        {EventFilePath(ManagementFolder(1), EventKind::kFlooding, 1, 2),
         "0 0.000000 0 1.000000\n1.000000\nNone\n0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n"},
        {EventFilePath(ManagementFolder(1), EventKind::kIrrigation, 1, 2), "0 0 0.000000 0\n"},
        {EventFilePath(ManagementFolder(1), EventKind::kPlastic, 1, 2), "0 0\n"},
    };
    // The path goes into each failure message, so a mismatch names the file that differs.
    for (const auto& [path, bytes] : expected) EXPECT_EQ(drive.Read(path), bytes) << path;
    // Opening also creates the field's FarmCrop_1 input folder, even though this test writes
    // nothing into it.
    EXPECT_TRUE(std::filesystem::is_directory(vesk::platform::ResolvePath(InputsFile("FarmCrop_1"))));
}

// Opening a site file and saving the same site leave one farm summary: a
// crop land area of 0 or less (a farm naming no manure field, whose
// ManureField.txt is then left as it was) is carried as the sum of the crop
// fields (the example's one field of 40 ha), and a negative one is never
// written.
TEST(LabelledSiteFile, OpeningAndSavingLeaveTheSameFarmSummary) {
    // Each case gives the crop land area written into the file, the summary expected after both
    // opening and saving, and the area the saved text carries. Both -3 and 0 turn into the fields'
    // 40 ha, while 12.5 stays as it is.
    const std::string dairy = ExampleSiteFile("dairy-farm");
    const struct {
        const char* area;
        const char* summary;
        const char* carried;
    } cases[] = {{"-3.0000", "1 40.000000\n", "40.0000"},
                 {"0.0000", "1 40.000000\n", "40.0000"},
                 {"12.5000", "1 12.500000\n", "12.5000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.area);
        TestDrive drive;
        drive.Write(FieldAreaPath(), "0.000000");  // the empty farm's
        drive.Write("\\site.vsk", WithValue(dairy, "------Crop_land_area", c.area));
        Site site;
        const SiteFileOutcome opened = site.Open("\\site.vsk");
        ASSERT_TRUE(opened) << opened.message;
        EXPECT_EQ(drive.Read(FieldSummaryPath()), c.summary) << "opened";
        // Overwrites the summary so the next check proves that Save writes it again, rather than
        // just finding the copy left by the open.
        drive.Write(FieldSummaryPath(), "stale");
        const SiteFileOutcome saved = site.Save("\\again");
        ASSERT_TRUE(saved) << saved.message;
        EXPECT_EQ(drive.Read(FieldSummaryPath()), c.summary) << "saved";
        // The saved text is the original with only the area line changed to the carried value, so
        // nothing else moves.
        EXPECT_EQ(drive.Read("\\again.vsk"), WithValue(dairy, "------Crop_land_area", c.carried));
    }
}

// The edits below leave the drive with files that an open must rewrite or leave alone. Corrections
// the loaders make are checked afterwards.
TEST(LabelledSiteFile, LoadingMendsWhatWouldGoStale) {
    const std::string dairy = ExampleSiteFile("dairy-farm");
    TestDrive drive;
    // Stale values: a field area of 12 ha and four feedlots in year 2, which the edited site no
    // longer has.
    drive.Write(FieldAreaPath(), "12.000000\n");
    drive.Write(FeedlotCountPath(2), "4");
    // One livestock year in a site of two, no crop land area, crop fields
    // numbered 5 and 7, a climate file name with blanks.
    std::string text = dairy;
    // Removes everything from the "----Year 2" line up to the lagoon block, dropping the second
    // livestock year.
    const std::size_t year2 = text.find(FormatText("%-40s %30d\n", "----Year", 2));
    const std::size_t lagoon = text.find("------Lagoon_capacity");
    text.erase(year2, lagoon - year2);
    // Changes the second line labelled "--Simulated_years" to 1; the first such line is left as it
    // is.
    text = WithValue(text, "--Simulated_years", "1", 2);
    text = WithValue(text, "------Crop_land_area", "0.0000");
    text = WithValue(text, "--------Crop_field", "5");
    const std::string name = "\\ManureVESK\\Climate\\seattle_2012";
    text.replace(text.find(name), name.size(), "C:\\my weather\\year one");
    drive.Write("\\edited.vsk", text);
    Site site;
    const SiteFileOutcome opened = site.Open("\\edited.vsk");
    ASSERT_TRUE(opened) << opened.message;
    // Year 2's feedlot count is rewritten as 0 even though the file no longer lists that year, so
    // the old 4 cannot be read later.
    EXPECT_EQ(drive.Read(FeedlotCountPath(1)), "1");
    EXPECT_EQ(drive.Read(FeedlotCountPath(2)), "0");
    // With no crop land area, ManureField.txt keeps the 12 that was already there.
    EXPECT_EQ(drive.Read(FieldAreaPath()), "12.000000\n");
    EXPECT_EQ(drive.Read(FieldSummaryPath()), "1 40.000000\n") << "no land area is the fields', as a save has it";
    // The field numbered 5 in the file is still written as field 1, because fields are numbered by
    // position.
    EXPECT_EQ(drive.Read(CropNumberPath()), "1  1  0\n");
    EXPECT_STREQ(site.climate.GetAt(1), "C:\\my weather\\year one");

    // The loaders' corrections and the fertilization modes without events.
    text = WithValue(dairy, "--Unit_system", "2");
    // manual is the block of fertilizer lines from "----Fertilizer_applications" up to
    // "----Fertilization_option". It is replaced by a single line giving mode -2, which has no
    // events.
    const std::string manual =
        text.substr(text.find("----Fertilizer_applications"), text.find("----Fertilization_option") -
                                                                      text.find("----Fertilizer_applications"));
    text.replace(text.find(manual), manual.size(), FormatText("%-40s %30d\n", "----Fertilizer_applications", -2));
    drive.Write("\\corrected.vsk", text);
    // The same Site is opened a second time; the files it writes replace those from the first
    // open.
    ASSERT_TRUE(site.Open("\\corrected.vsk"));
    EXPECT_EQ(drive.Read(UnitSystemPath()), "0");
    // A mode without events writes just the mode and a newline as year 1's fertilization file.
    EXPECT_EQ(drive.Read(EventFilePath(ManagementFolder(1), EventKind::kFertilization, 1, 1)), "-2\n");
}

// Stored files hold conductivities below the least a save writes (0.008)
// and drainage efficiencies above 1 (older saves, the water-table depths
// of older layouts): they open corrected, as a save of the same soil would
// write them; one at or above the floor (0.008, 0.01) opens as it is. What
// no correction covers stays refused.
TEST(LabelledSiteFile, OpeningCorrectsTheSoilsConductivityAndDrainage) {
    // Conductivities below 0.008 (0.005, 0.0079 and 0) load as 0.008, while 0.008 and 0.01 load
    // unchanged. Drainage values above 1 (1.5 and 40) load as 1.
    const std::string dairy = ExampleSiteFile("dairy-farm");
    const struct {
        const char* conductivity;
        const char* drainage;
        float loadedConductivity;
        float loadedDrainage;
    } cases[] = {
        {"0.0050", "0.6000", 0.008f, 0.6f},  {"0.0079", "0.6000", 0.008f, 0.6f},
        {"0.0080", "0.6000", 0.008f, 0.6f},  {"0.0100", "0.6000", 0.01f, 0.6f},
        {"0.0000", "1.0000", 0.008f, 1.0f},  {"0.0150", "1.5000", 0.015f, 1.0f},
        {"0.0200", "40.0000", 0.02f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.conductivity) + " " + c.drainage);
        TestDrive drive;
        drive.Write("\\site.vsk",
                    WithValue(WithValue(dairy, "--Hydro_conductivity", c.conductivity), "--Watertable_depth", c.drainage));
        Site site;
        const SiteFileOutcome opened = site.Open("\\site.vsk");
        ASSERT_TRUE(opened) << opened.message;
        EXPECT_EQ(site.record->HydroConductivity, c.loadedConductivity);
        EXPECT_EQ(site.record->DrainageEfficiency, c.loadedDrainage);
    }
    // Negative and non-finite values are not corrected. The messages give the accepted ranges, 0
    // to 100 for conductivity and 0 to 1 for drainage.
    const struct {
        const char* label;
        const char* value;
        const char* expected;
    } refused[] = {
        {"--Hydro_conductivity", "-0.0100", "the value of \"--Hydro_conductivity\" -0.01 is outside 0 to 100"},
        {"--Watertable_depth", "-0.5000", "the value of \"--Watertable_depth\" -0.5 is outside 0 to 1"},
        {"--Watertable_depth", "nan", "is not a finite number"},
        {"--Hydro_conductivity", "inf", "is not a finite number"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(std::string(c.label) + " " + c.value);
        TestDrive drive;
        drive.Write("\\site.vsk", WithValue(dairy, c.label, c.value));
        Site site;
        const SiteFileOutcome opened = site.Open("\\site.vsk");
        EXPECT_FALSE(opened);
        EXPECT_NE(opened.message.find(c.expected), std::string::npos) << opened.message;
    }
}

// Renumbers the every-block site's two crop fields to 7 and 9. The working files still number them
// 1 and 2, and field 2's first year keeps its fertigation mode.
TEST(LabelledSiteFile, FertigationAndFieldsNumberedByPosition) {
    TestDrive drive;
    std::string text = FixtureText(kEveryBlockFixture);
    text = WithValue(text, "--------Crop_field", "7", 1);
    text = WithValue(text, "--------Crop_field", "9", 2);
    drive.Write("\\every.vsk", text);
    Site site;
    ASSERT_TRUE(site.Open("\\every.vsk"));
    EXPECT_EQ(drive.Read(CropNumberPath()), "2  2  0\n");
    EXPECT_EQ(drive.Read(FieldCropsPath()), "2\n1  0  5.000000  0.600000\n2  0  7.500000  0.400000\n");
    EXPECT_EQ(drive.Read(RotationCountPath(ManagementFolder(2))), "1\n");
    // Mode -1 is followed by the fertigation file name on its own line.
    EXPECT_EQ(drive.Read(EventFilePath(ManagementFolder(1), EventKind::kFertilization, 2, 1)),
              "-1\nfertigation.txt\n");
    // Only the first two lines of year 1's fourth feedlot file are compared.
    EXPECT_EQ(drive.Read(FeedlotPath(1, 4)).substr(0, 4), "3\n4\n");
}

// Every damaged file is refused with its path named, and nothing of the
// record, the climate list or the drive changes.
TEST(LabelledSiteFile, DamagedFilesAreRefusedAndChangeNothing) {
    // Each case differs from the dairy example in one edit and names part of the message its
    // refusal must give.
    const std::string dairy = ExampleSiteFile("dairy-farm");
    // replaced changes only the first occurrence of from.
    auto replaced = [&dairy](const std::string& from, const std::string& to) {
        std::string text = dairy;
        return text.replace(text.find(from), from.size(), to);
    };
    // erased cuts from the first from up to the next to after it, so the text of to itself stays
    // in place.
    auto erased = [&dairy](const std::string& from, const std::string& to) {
        std::string text = dairy;
        const std::size_t at = text.find(from);
        return text.erase(at, text.find(to, at) - at);
    };
    struct Case {
        const char* what;
        std::string text;
        const char* expected;  // part of the message
    };
    const Case cases[] = {
        {"cut short", dairy.substr(0, dairy.size() / 2), "is missing"},
        {"not labelled", replaced("VESK_Input_Parameters", "Input_Parameters:"), "not a labelled site file"},
        {"a word for a number", WithValue(dairy, "--Latitude", "north"), "the value of \"--Latitude\" \"north\""},
        {"a value that is no number", WithValue(dairy, "--Latitude", "nan"), "is not a finite number"},
        {"a site name with a blank", replaced("  dairy-farm", "dairy farm"), "\"--Simulated_years\" expected, \"farm\" found"},
        {"a label beyond 255 characters", replaced("--Latitude", std::string(256, '-')), "longer than 255"},
        {"a site name beyond 254 characters", WithValue(dairy, "--Site_name", std::string(255, 'n')),
         "longer than 254"},
        {"a number beyond int", WithValue(dairy, "--Daily_record", "99999999999"), "is out of range"},
        {"negative simulated years", WithValue(dairy, "--Simulated_years", "-1"), "simulated years -1"},
        {"11 feedlots", WithValue(dairy, "------Number_of_feedlots", "11"), "11 is outside 0 to 10"},
        {"10 lagoon removals", WithValue(dairy, "------Lagoon_slurry_removal_applications", "10"),
         "10 is outside 0 to 9"},
        {"an animal type beyond the table", WithValue(dairy, "--------Livestock_typesID", "9"),
         "livestock year 1, feedlot 1: the animal type 9"},
        {"600 climate files", WithValue(dairy, "--Climate_files", "600"), "600 is outside 0 to 599"},
        {"a climate file without a name", replaced("\\ManureVESK\\Climate\\seattle_2012", ""),
         "climate file 1 has no name"},
        {"10 crop fields", WithValue(dairy, "------Crop_fields", "10"), "\"--------Crop_field\" expected, \"----------------------------------------\" found"},
        {"21 cropping systems", WithValue(dairy, "Cropping_systems", "21"), "21 is outside 0 to 20"},
        {"21 cycle years", WithValue(dairy, "--Years_of_a_cycle", "21"), "21 is outside 0 to 20"},
        {"6 crops", WithValue(dairy, "----Crops", "6"), "6 is outside 0 to 5"},
        {"291 tillages", WithValue(dairy, "----Till_applications", "291"), "291 is outside 0 to 290"},
        {"a fertilization mode -4", WithValue(dairy, "----Fertilizer_applications", "-4"), "-4 is outside -3"},
        {"the SCS lines missing", erased("----SCS_curve_number", "--None"), "\"----SCS_curve_number\" expected, \"--None\" found"},
        {"a negative cycle", WithValue(dairy, "--Total_years", "-2"), "negative number of years"},
        // Values the model's facility readers would stop a run for.
        {"a lagoon removal on 31 September", WithValue(dairy, "--------Lagoon_slurry_removal_day", "31", 2),
         "lagoon removal 2: month 9, day 31 is not a date of the year"},
        {"a compost porosity beyond 1", WithValue(dairy, "------Compost_porosity", "1.5000"),
         "the compost porosity 1.5 is outside 0 to 1"},
        {"digester shares above a whole", WithValue(dairy, "------Digester_manure_to_lagoon", "0.5000"),
         "the effluent shares to field and lagoon add up to 1.5"},
        // Values the climate page takes as never entered.
        // Below 28.7 ppm the crops' CO2 factor is 0 or negative.
        {"a CO2 background of 20 ppm", WithValue(dairy, "--Air_CO2_concentration", "20.0000"),
         "the value of \"--Air_CO2_concentration\" 20 is outside 30 to 2000"},
        {"no CO2 background", WithValue(dairy, "--Air_CO2_concentration", "0.0000"),
         "the value of \"--Air_CO2_concentration\" is 0, which the climate page takes as not entered "
         "(\"Please input atmospheric CO2 background concentration\")"},
        {"no NH3 background", WithValue(dairy, "--Air_NH3_concentration", "0.0000"),
         "\"--Air_NH3_concentration\" is 0"},
        {"no latitude", WithValue(dairy, "--Latitude", "0.0000"), "\"--Latitude\" is 0"},
    };
    // Every case first opens the Seattle example, giving a known record, climate list and drive.
    // The damaged open must then leave all three unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDrive drive;
        drive.Write("\\seattle.vsk", ExampleSiteFile("seattle-corn"));
        Site site;
        ASSERT_TRUE(site.Open("\\seattle.vsk"));
        drive.Write("\\damaged.vsk", c.text);
        // Snapshot of the drive's files, including those the Seattle open wrote, before the
        // damaged file is read.
        const auto before = DriveFiles(drive);
        const auto record = std::make_unique<SiteInputRecord>();
        // A byte copy of the record, so the memcmp below catches a change to any field.
        std::memcpy(static_cast<void*>(record.get()), site.record.get(), sizeof(SiteInputRecord));

        const SiteFileOutcome opened = site.Open("\\damaged.vsk");
        EXPECT_FALSE(opened);
        // Every refusal starts with "Error in file " and the path; c.expected then matches a part
        // later in the message.
        EXPECT_NE(opened.message.find("Error in file \\damaged.vsk: "), std::string::npos) << opened.message;
        EXPECT_NE(opened.message.find(c.expected), std::string::npos) << opened.message;
        EXPECT_EQ(DriveFiles(drive), before);
        EXPECT_EQ(std::memcmp(record.get(), site.record.get(), sizeof(SiteInputRecord)), 0);
        // The Seattle example's four climate names must survive the refused open.
        ASSERT_EQ(site.climate.count, 4);
        EXPECT_STREQ(site.climate.GetAt(4), "\\ManureVESK\\Climate\\seattle_2015");
    }
    TestDrive drive;
    Site site;
    // A file that does not exist gives only "Cannot open" and its path, without the "Error in
    // file" prefix.
    EXPECT_EQ(site.Open("\\nowhere.vsk").message, "Cannot open \\nowhere.vsk");
}

// No page sets the passive C/N, so a site made on the pages saves 0: that
// file must open again, while a value given is held to its range.
TEST(LabelledSiteFile, APassiveCNOfZeroIsNotGiven) {
    // 0 must open because pages save it. 0.5 is refused with the range 1 to 10000.
    const std::string dairy = ExampleSiteFile("dairy-farm");
    for (const char* value : {"0.0000", "0.5000"}) {
        SCOPED_TRACE(value);
        TestDrive drive;
        drive.Write("\\site.vsk", WithValue(dairy, "--Black_C_C/N", value));
        Site site;
        const SiteFileOutcome opened = site.Open("\\site.vsk");
        if (std::string_view(value) == "0.0000") {
            EXPECT_TRUE(opened) << opened.message;
        } else {
            EXPECT_FALSE(opened);
            EXPECT_NE(opened.message.find("\"--Black_C_C/N\" 0.5 is outside 1 to 10000"), std::string::npos)
                << opened.message;
        }
    }
}

TEST(LabelledSiteFile, TenCropFieldsAreMoreThanTheEngineRuns) {
    // A file whose crop field count the page allows but the engine does not
    // is refused whole (built from the every-block site's second field).
    std::string text = FixtureText(kEveryBlockFixture);
    // fieldLines marks the first crop field line and climate marks the rule before the climate
    // block. oneField is the second field's lines up to that rule. emptyField is the last
    // Crop_data block, which belongs to the second field, up to the final rule.
    const std::size_t fieldLines = text.find("--------Crop_field ");
    const std::size_t climate = text.find("----------------------------------------\nClimate_data");
    const std::string oneField = text.substr(text.find("--------Crop_field ", fieldLines + 1), climate -
                                             text.find("--------Crop_field ", fieldLines + 1));
    const std::size_t lastRule = text.rfind("----------------------------------------\n");
    const std::size_t secondField = text.rfind("----------------------------------------\nCrop_data");
    const std::string emptyField = text.substr(secondField, lastRule - secondField);
    std::string fields;
    std::string blocks;
    // Ten copies of each make the file's field lines and Crop_data blocks agree with the count of
    // 10, so only the range check can refuse it.
    for (int k = 0; k < 10; ++k) {
        fields += oneField;
        blocks += emptyField;
    }
    // The later region is replaced first, so the earlier offsets fieldLines and climate still
    // point where they did.
    text.replace(secondField, lastRule - secondField, blocks);
    text.replace(fieldLines, climate - fieldLines, fields);
    text = WithValue(text, "------Crop_fields", "10");
    TestDrive drive;
    drive.Write("\\ten.vsk", text);
    Site site;
    const SiteFileOutcome opened = site.Open("\\ten.vsk");
    EXPECT_FALSE(opened);
    EXPECT_NE(opened.message.find("the number of crop fields 10 is outside 0 to 9"), std::string::npos)
        << opened.message;
    // The field crops file never appears, so the refusal writes nothing to the drive.
    EXPECT_FALSE(vesk::platform::FileExists(FieldCropsPath()));
}

// A save that fails any check, or cannot read a facility file or create its output, must return a
// message and leave the old file's bytes in place.
TEST(LabelledSiteFile, SavesThatCannotBeReadBackAreRefusedAndTheOldFileStays) {
    TestDrive drive;
    Site site;
    LayEveryBlockSite(*site.record, site.climate);
    // Stands in for an earlier save, whose text is checked after a refused save.
    drive.Write("\\site.vsk", "the old save");

    // The site names the readers cannot take back: SiteFileSaves, for both
    // layouts.
    site.record->ClimateFileCount = 3;
    EXPECT_EQ(site.Save("\\site.vsk").message,
              "Cannot save \\site.vsk: the site names 3 climate files but 2 are listed");
    site.record->ClimateFileCount = 2;
    site.climate.RemoveAt(2);
    // Replaces name 2 with 190 characters, one more than the 189 the message allows.
    site.climate.InsertAt(2, std::string(190, 'c'));
    EXPECT_EQ(site.Save("\\site.vsk").message,
              "Cannot save \\site.vsk: climate file 2 has a name longer than 189 characters");
    site.climate.RemoveAt(2);
    site.climate.InsertAt(2, "second");

    // A missing facility file is a facility the farm does not have; one that
    // cannot be read stops the save.
    drive.Write(LagoonPath(), "deep\n");
    EXPECT_EQ(site.Save("\\site.vsk").message.rfind("Error in file " + LagoonPath(), 0), 0u);
    EXPECT_EQ(drive.Read("\\site.vsk"), "the old save");

    // A default lagoon file lets the remaining saves get past the facility read.
    Lay(LagoonPath(), LagoonFile{});
    EXPECT_EQ(site.Save("\\no folder\\site.vsk").message, "Cannot create \\no folder\\site.vsk");
    // An upper-case ".VSK" counts as the extension already present, so no second one is added.
    const SiteFileOutcome saved = site.Save("\\site.VSK");
    ASSERT_TRUE(saved) << saved.message;
    EXPECT_EQ(saved.path, "\\site.VSK");
    // The save succeeded, so the file read back under the lower-case name no longer holds the old
    // text.
    EXPECT_NE(drive.Read("\\site.vsk"), "the old save");
}

// The commit writes the working files first: a working file that cannot be
// written leaves the record and the climate list as they were.
TEST(SiteFileContents, ACommitThatCannotWriteLeavesTheRecordAlone) {
    // A directory at the lagoon path makes writing that working file fail during the commit.
    TestDrive drive;
    drive.Write("\\dairy.vsk", ExampleSiteFile("dairy-farm"));
    std::filesystem::create_directories(vesk::platform::ResolvePath(LagoonPath()));
    Site site;
    // A climate list entry present before the open, which the failed open must keep.
    site.climate.InsertAt(1, "kept");
    const SiteFileOutcome opened = site.Open("\\dairy.vsk");
    EXPECT_EQ(opened.message, "Cannot create " + LagoonPath() + ": Is a directory");
    // The record keeps its default empty site name, showing that nothing from the dairy file
    // reached it.
    EXPECT_STREQ(site.record->SiteName, "");
    ASSERT_EQ(site.climate.count, 1);
    EXPECT_STREQ(site.climate.GetAt(1), "kept");
}

// With three simulated years, a year that has no feedlot count on the drive gathers as no
// feedlots. Year 1 keeps the every-block site's four.
TEST(SiteFileContents, GatheringTakesAMissingFeedlotCountForNoFeedlots) {
    TestDrive drive;
    Site site;
    LayEveryBlockSite(*site.record, site.climate);
    site.record->SimulatedYears = 3;
    SiteFileContents contents;
    const SiteFileOutcome gathered = GatherSiteFileContents(*site.record, site.climate, contents);
    ASSERT_TRUE(gathered) << gathered.message;
    ASSERT_EQ(contents.livestockYears.size(), 3u);
    EXPECT_EQ(contents.livestockYears[0].feedlots.size(), 4u);
    EXPECT_TRUE(contents.livestockYears[1].feedlots.empty());
    // An empty string means the gathered contents pass every check.
    EXPECT_EQ(CheckSiteFileContents(contents), "");
    // Dropping the SCS parameters and then turning the curve on gives the one contents the check
    // refuses here.
    contents.scs.reset();
    FindFieldValue(contents, "UseScsCurve")->intValue = 1;
    EXPECT_EQ(CheckSiteFileContents(contents), "the SCS curve number is in use but its six parameters are missing");
}

// ReadSiteInputFile and WriteSiteInputFile work on the globals SiteInput and ClimateFileList. The
// test clears both at its end so later tests start from defaults.
TEST(LabelledSiteFile, TheGlobalsAreTheDefaults) {
    TestDrive drive;
    drive.Write("\\seattle.vsk", ExampleSiteFile("seattle-corn"));
    ASSERT_TRUE(ReadSiteInputFile("\\seattle.vsk"));
    EXPECT_STREQ(SiteInput.SiteName, "seattle-corn");
    EXPECT_EQ(ClimateFileList.count, 4);
    // The save through the globals must give the example's bytes back unchanged.
    ASSERT_TRUE(WriteSiteInputFile("\\again"));
    EXPECT_EQ(drive.Read("\\again.vsk"), ExampleSiteFile("seattle-corn"));
    SiteInput = SiteInputRecord{};
    ClimateFileList.RemoveAll();
}

// A word written as blanks would vanish from the file and shift every later
// value; an empty file name is written as "None".
TEST(LabelledSiteFile, AnEmptyFileNameIsWrittenAsNone) {
    // Minimal contents: one field crop entry and one crop field whose single cropping system has
    // one year, with an empty water table file name.
    SiteFileContents contents;
    contents.fieldCrops.fields.resize(1);
    ManagementYear year;
    year.flooding.waterTableFile.clear();
    contents.cropFields.push_back(CropFieldManagement{{CroppingSystem{RotationFile{1, 1, 1}, {year}}}});
    const std::string text = FormatSiteInputFile(contents);
    // The water table file line carries "None" right-justified in the value column, so a token
    // remains where the name goes.
    EXPECT_NE(text.find(FormatText("%-40s %30s\n", "----Watertable_file", "None")), std::string::npos);
}

// The extension test ignores case and looks only at the end of the path. "\\farm.vsk.txt"
// therefore gets a second ".vsk", and an empty path becomes just ".vsk".
TEST(SiteFilePathWithExtension, AppendsVskUnlessPresent) {
    EXPECT_EQ(SiteFilePathWithExtension("\\farm"), "\\farm.vsk");
    EXPECT_EQ(SiteFilePathWithExtension("\\farm.vsk"), "\\farm.vsk");
    EXPECT_EQ(SiteFilePathWithExtension("\\farm.VSK"), "\\farm.VSK");
    EXPECT_EQ(SiteFilePathWithExtension("\\farm.vsk.txt"), "\\farm.vsk.txt.vsk");
    EXPECT_EQ(SiteFilePathWithExtension(""), ".vsk");
}

}  // namespace

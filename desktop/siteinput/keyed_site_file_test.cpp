#include "vesk/siteinput/keyed_site_file.h"
#include "vesk/siteinput/site_limits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <utility>

#include "site_file_test_support.h"
#include "vesk/platform/exit.h"
#include "vesk/siteinput/load_site_file.h"

namespace {

using namespace vesk::siteinput;
using namespace vesk::siteinput::testing;

const char* const kKeyedEveryBlockFixture = VESK_SITEINPUT_TESTDATA "/keyed/every_block.vsk";

std::string KeyedExample() { return RepositoryText("data/examples/seattle-corn/seattle-corn-keyed.vsk"); }

// Replaces the `occurrence`-th line (from 1) whose first word is `key` by
// `line` (without its line end); an empty `line` removes the line.
std::string WithLine(std::string text, const std::string& key, const std::string& line, int occurrence = 1) {
    std::size_t start = 0;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        if (end == std::string::npos) throw std::runtime_error("no line " + key);
        const std::size_t word = text.find_first_not_of(" \t", from);
        if (text.compare(word, key.size(), key) == 0 && std::strchr(" \t\n", text[word + key.size()]) != nullptr &&
            --occurrence == 0) {
            start = from;
            break;
        }
        from = end + 1;
    }
    const std::size_t end = text.find('\n', start);
    return line.empty() ? text.erase(start, end + 1 - start) : text.replace(start, end - start, line);
}

// Removes the lines from the first that begins with `first` up to the
// first after it that begins with `last`, both included.
std::string WithoutLines(std::string text, const std::string& first, const std::string& last) {
    const std::size_t start = text.find(first);
    const std::size_t lastLine = text.find(last, start);
    if (start == std::string::npos || lastLine == std::string::npos) throw std::runtime_error("no lines " + first);
    return text.erase(start, text.find('\n', lastLine) + 1 - start);
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("no text " + from);
    return text.replace(at, from.size(), to);
}

// The working files of a drive: everything but the site files at its root.
std::map<std::string, std::string> WorkingFiles(const TestDrive& drive) {
    std::map<std::string, std::string> files = DriveFiles(drive);
    std::erase_if(files, [](const auto& entry) { return entry.first.ends_with(".vsk"); });
    return files;
}

// Every field of the record alike but those named.
void ExpectSameRecord(const SiteInputRecord& a, const SiteInputRecord& b, std::vector<std::string_view> skipped = {}) {
    for (const SiteField& field : SiteInputFields()) {
        const std::string_view name = field.name;
        if (std::find(skipped.begin(), skipped.end(), name) != skipped.end()) continue;
        switch (field.type) {
            case SiteFieldType::kInt:
                EXPECT_EQ(field.Int(a), field.Int(b)) << name;
                break;
            case SiteFieldType::kFloat:
                EXPECT_EQ(field.Float(a), field.Float(b)) << name;
                break;
            case SiteFieldType::kText:
                EXPECT_STREQ(field.Text(a), field.Text(b)) << name;
                break;
        }
    }
}

TEST(KeyedSiteFile, EveryBlockIsWrittenExactly) {
    TestDrive drive;
    Site site;
    LayEveryBlockSite(*site.record, site.climate);
    const SiteFileOutcome saved = site.SaveKeyed("\\every");
    ASSERT_TRUE(saved) << saved.message;
    EXPECT_EQ(saved.path, "\\every.vsk");
    EXPECT_EQ(drive.Read("\\every.vsk"), FixtureText(kKeyedEveryBlockFixture));
    // The record keeps the raised conductivity and the last crop field's
    // cropping systems (one); the farm summary is the labelled save's.
    EXPECT_EQ(site.record->HydroConductivity, 0.008f);
    EXPECT_EQ(site.record->RotationCount, 1);
    EXPECT_FALSE(vesk::platform::FileExists(FieldSummaryPath()));
}

TEST(KeyedSiteFile, SaveOpenSaveGivesTheSameBytes) {
    // The every-block site was saved with the least conductivity, 0.008,
    // which an opening keeps: everything comes back as it was.
    const std::pair<std::string, std::string> files[] = {
        {"every_block.vsk", FixtureText(kKeyedEveryBlockFixture)},
        {"seattle-corn-keyed.vsk", KeyedExample()},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(text.empty());
        TestDrive drive;
        drive.Write("\\" + name, text);
        Site site;
        const SiteFileOutcome opened = OpenSiteFile("\\" + name, *site.record, site.climate);
        ASSERT_TRUE(opened) << opened.message;
        const SiteFileOutcome saved = site.SaveKeyed("\\again.vsk");
        ASSERT_TRUE(saved) << saved.message;
        EXPECT_EQ(drive.Read("\\again.vsk"), text);
    }
}

// A labelled file saved in the keyed layout and opened again gives the
// working files the labelled file gave, but for what the keyed loader
// mends: a leaf fraction or leaf C/N of 0 and an irrigation method outside
// 0 to 10. The record differs where the keyed layout rounds (latitude) and
// where its loader corrects (passive C/N, lateral influx).
TEST(KeyedSiteFile, ALabelledSiteSavedKeyedOpensToTheSameWorkingFiles) {
    const std::string everyBlock = FixtureText(kEveryBlockFixture);
    auto set = [](std::string text, const char* label, const char* value, int occurrence = 1) {
        const std::size_t line = [&] {
            std::size_t at = 0;
            for (int k = 0; k < occurrence; ++k) at = text.find(std::string(label) + " ", at + 1);
            return at;
        }();
        return text.replace(line, text.find('\n', line) - line, FormatText("%-40s %30s", label, value));
    };
    std::string mended = set(everyBlock, "------Leaf_fraction", "0.0000");
    mended = set(mended, "------Stem_fraction", "0.4000");
    mended = set(mended, "------Leaf_C/N", "0.0000");
    mended = set(mended, "--Black_C_C/N", "25.0000");
    mended = set(mended, "--Lateral_influx_index", "0.5000");
    const std::pair<std::string, std::string> sites[] = {
        {"every-block, mended by the keyed loader", mended},
        {"seattle-corn", ExampleSiteFile("seattle-corn")},
        {"dairy-farm", ExampleSiteFile("dairy-farm")},
    };
    for (const auto& [name, labelled] : sites) {
        SCOPED_TRACE(name);
        std::map<std::string, std::string> fromLabelled;
        std::string keyed;
        Site first;
        {
            TestDrive drive;
            drive.Write("\\site.vsk", labelled);
            const SiteFileOutcome opened = OpenSiteFile("\\site.vsk", *first.record, first.climate);
            ASSERT_TRUE(opened) << opened.message;
            fromLabelled = WorkingFiles(drive);
            const SiteFileOutcome saved = first.SaveKeyed("\\site-keyed");
            ASSERT_TRUE(saved) << saved.message;
            keyed = drive.Read("\\site-keyed.vsk");
        }
        TestDrive drive;
        drive.Write("\\site-keyed.vsk", keyed);
        Site second;
        const SiteFileOutcome opened = OpenSiteFile("\\site-keyed.vsk", *second.record, second.climate);
        ASSERT_TRUE(opened) << opened.message;
        std::map<std::string, std::string> fromKeyed = WorkingFiles(drive);

        if (name.starts_with("every-block")) {
            auto key = [&fromKeyed](const std::string& name) {
                for (const auto& entry : fromKeyed) {
                    if (entry.first.ends_with("Management_1/" + name)) return entry.first;
                }
                throw std::runtime_error("no working file " + name);
            };
            const std::string crops = key("CropRotation_1_1.txt");
            const std::string irrigation = key("CropIrri_1_1.txt");
            // Wheat: leaf and stem fractions half the stem fraction 0.4, leaf
            // C/N the stem's 80.
            const std::string wheat = "0.400000 0.200000 0.200000 0.200000\n40.000000 80.000000 80.000000";
            const std::string labelledWheat = "0.400000 0.000000 0.400000 0.200000\n40.000000 0.000000 80.000000";
            ASSERT_NE(fromLabelled[crops].find(labelledWheat), std::string::npos);
            EXPECT_EQ(fromKeyed[crops], Replaced(fromLabelled[crops], labelledWheat, wheat));
            EXPECT_EQ(fromKeyed[irrigation], fromLabelled[irrigation]);
            fromKeyed.erase(crops);
            fromKeyed.erase(irrigation);
            fromLabelled.erase(crops);
            fromLabelled.erase(irrigation);
            EXPECT_EQ(second.record->BlackCCN, 500.0f);
            EXPECT_EQ(second.record->LateralInfluxIndex, 1.0f);
            EXPECT_EQ(second.record->Latitude, -12.346f);
        }
        EXPECT_EQ(fromKeyed, fromLabelled);
        ExpectSameRecord(*second.record, *first.record, {"BlackCCN", "LateralInfluxIndex", "Latitude"});
        ASSERT_EQ(second.climate.count, first.climate.count);
        for (int k = 1; k <= first.climate.count; ++k) EXPECT_STREQ(second.climate.GetAt(k), first.climate.GetAt(k));
    }
}

// The keyed example is the seattle-corn site of the labelled example, so it
// describes the same drive (which the labelled file's test checks).
TEST(KeyedSiteFile, TheKeyedExampleIsTheLabelledExampleSite) {
    std::map<std::string, std::string> fromLabelled;
    Site labelled;
    {
        TestDrive drive;
        drive.Write("\\seattle.vsk", ExampleSiteFile("seattle-corn"));
        ASSERT_TRUE(OpenSiteFile("\\seattle.vsk", *labelled.record, labelled.climate));
        fromLabelled = WorkingFiles(drive);
    }
    TestDrive drive;
    drive.Write("\\seattle-keyed.vsk", KeyedExample());
    Site keyed;
    const SiteFileOutcome opened = OpenSiteFile("\\seattle-keyed.vsk", *keyed.record, keyed.climate);
    ASSERT_TRUE(opened) << opened.message;
    EXPECT_EQ(WorkingFiles(drive), fromLabelled);
    ExpectSameRecord(*keyed.record, *labelled.record);
    ASSERT_EQ(keyed.climate.count, 4);
    EXPECT_STREQ(keyed.climate.GetAt(4), "\\ManureVESK\\Climate\\seattle_2015");
}

// Older forms and missing optional lines load with the values the layout
// gives them; the loader's corrections apply.
TEST(KeyedSiteFile, OlderFormsAndMissingLinesLoad) {
    const std::string every = FixtureText(kKeyedEveryBlockFixture);
    const std::string folder = ManagementFolder(1);
    auto crop = [&folder](const TestDrive&) {
        CropYearFile crops;
        EXPECT_TRUE(ReadWorkingFile(CropYearPath(folder, 1, 1), crops));
        return crops.crops.empty() ? CropRecord{} : crops.crops[0];
    };
    auto event = [&folder](EventKind kind) { return EventFilePath(folder, kind, 1, 1); };
    struct Case {
        const char* what;
        std::string text;
        std::function<void(const TestDrive&, const SiteInputRecord&, const StringList&)> check;
    };
    const std::string noHydraulics = WithoutLines(every, "\tField_capacity", "\tSCS_curve_use");
    const Case cases[] = {
        {"no Site_name key", WithLine(every, "Site_name:", "\tevery-block"),
         [](auto&, auto& r, auto&) { EXPECT_STREQ(r.SiteName, "every-block"); }},
        {"no climate file mode", WithLine(WithLine(every, "Climate_file_mode", ""), "CO2_increase_rate", ""),
         [](auto&, auto& r, auto&) { EXPECT_EQ((std::tuple{r.ClimateFileMode, r.CO2IncreaseRate}), (std::tuple{0, 0.0f})); }},
        {"no hydraulic block (rice paddy)", noHydraulics,
         [](auto&, auto& r, auto&) {
             EXPECT_EQ((std::tuple{r.FieldCapacity, r.WiltingPoint, r.HydroConductivity, r.Porosity, r.BlackC}),
                       (std::tuple{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));
             EXPECT_EQ((std::tuple{r.SocProfileA, r.SocProfileB, r.LitterDecompFactor, r.HumadsCN, r.HumusCN}),
                       (std::tuple{0.2f, 2.0f, 1.0f, 10.0f, 10.0f}));
             EXPECT_EQ((std::tuple{r.MicrobialIndex, r.DrainageEfficiency, r.RetentionLayerDepth, r.SoilSlope,
                                   r.SoilSalinity, r.UseObservedIonProfile, r.UseScsCurve}),
                       (std::tuple{1.0f, 1.0f, 9.99f, 0.0f, 0.0f, 0, 0}));
         }},
        {"no hydraulic block (moist grassland)", WithLine(noHydraulics, "Landuse_Type", "\tLanduse_Type  3"),
         [](auto&, auto& r, auto&) { EXPECT_EQ((std::tuple{r.SocProfileA, r.SocProfileB}), (std::tuple{0.08f, 1.4f})); }},
        {"no hydraulic block (tree plantation)", WithLine(noHydraulics, "Landuse_Type", "\tLanduse_Type  6"),
         [](auto&, auto& r, auto&) { EXPECT_EQ((std::tuple{r.SocProfileA, r.SocProfileB}), (std::tuple{0.2f, 2.0f})); }},
        {"no salinity line", WithLine(every, "Salinity", ""),
         [](auto&, auto& r, auto&) { EXPECT_EQ((std::tuple{r.SoilSalinity, r.UseScsCurve}), (std::tuple{0.0f, 0})); }},
        {"an influx index keyed Temperature", WithLine(every, "Lateral_influx_index", "\tTemperature 3.0"),
         [](auto&, auto& r, auto&) { EXPECT_EQ(r.LateralInfluxIndex, 1.0f); }},
        {"corrections", WithLine(WithLine(WithLine(WithLine(every, "Lateral_influx_index", "\tLateral_influx_index 0.5"),
                                                   "Soil_PassiveCN", "\tSoil_PassiveCN 25"),
                                          "Hydro_conductivity", "\tHydro_conductivity 0.005"),
                                 "Highest_WT_depth", "\tHighest_WT_depth 0.5"),
         [](auto&, auto& r, auto&) {
             EXPECT_EQ((std::tuple{r.LateralInfluxIndex, r.BlackCCN, r.HydroConductivity, r.DrainageEfficiency}),
                       (std::tuple{1.0f, 500.0f, 0.008f, 0.5f}));
         }},
        {"a conductivity of 0.01 and a water-table depth of 1.5",
         WithLine(WithLine(every, "Hydro_conductivity", "\tHydro_conductivity 0.01"), "Highest_WT_depth",
                  "\tHighest_WT_depth 1.5"),
         [](auto&, auto& r, auto&) {
             EXPECT_EQ((std::tuple{r.HydroConductivity, r.DrainageEfficiency}), (std::tuple{0.01f, 1.0f}));
         }},
        {"skipped keys worded otherwise",
         [&] {
             std::string t = every;
             for (const auto& [key, line] : std::initializer_list<std::pair<const char*, const char*>>{
                      {"TotalFeedlots", "Feedlots 4"},
                      {"Capacity", "   Lagoon_capacity 0.0"},
                      {"NH3_of_Atmosphere", "\tAir_NH3 0.07"},
                      {"Soil_PassiveCN", "\tPassive_CN 25"},
                      {"Hydro_conductivity", "\tKsat 0.02"},
                      {"Highest_WT_depth", "\tWatertable_depth 0.7"},
                      {"SCS_curve_use", "\tSCS 0"},
                      {"Psn_efficiency=", "Efficiency= 0.5"},
                      {"Grain_fraction=", "Grain= 0.4"},
                      {"Plastic_film=", "Film= 1"},
                      {"Water_amount/Method=", "Water= 3.5 2"},
                      {"Unit:", "Units: 1"}}) {
                 t = WithLine(t, key, line);
             }
             return t;
         }(),
         [&](auto& d, auto& r, auto&) {
             EXPECT_EQ((std::tuple{r.AirNH3, r.HydroConductivity, r.DrainageEfficiency}),
                       (std::tuple{0.07f, 0.02f, 0.7f}));
             EXPECT_EQ(d.Read(FeedlotCountPath(1)), "4");
             EXPECT_EQ(d.Read(UnitSystemPath()), "1");
             EXPECT_EQ(d.Read(event(EventKind::kIrrigation)), "1 1 0.500000 2\n7 4\n3.500000 2\n");
         }},
        {"a removal frequency for the lagoon",
         Replaced(WithoutLines(every, "   SlurryRemovalTimes", "   Slurry_remain"), "Compost\t",
                  "   SlurryRemovalFrequency 30.0\n   To_field 0.5\n   To_digester 0.2\n   Remain 0.3\nCompost\t"),
         [](auto& d, auto&, auto&) { EXPECT_EQ(d.Read(LagoonPath()), "0.000000  0.000000  0  1  0\n"); }},
        {"a first crop value in place of the leaf fraction", WithLine(every, "Leaf_fraction=", "Crop_value= 0.7"),
         [crop](auto& d, auto&, auto&) {
             const CropRecord c = crop(d);
             EXPECT_EQ((std::tuple{c.valueA, c.leafFraction, c.stemFraction}), (std::tuple{0.7f, 0.1f, 0.1f}));
         }},
        {"a number in place of the leaf C/N", WithLine(every, "Leaf_CN=", "Crop_value= 5"),
         [crop](auto& d, auto&, auto&) { EXPECT_EQ(crop(d).leafCN, 80.0f); }},
        {"a leaf fraction of 0", WithLine(WithLine(every, "Leaf_fraction=", "Leaf_fraction= 0"), "Stem_fraction=",
                                          "Stem_fraction= 0.4"),
         [crop](auto& d, auto&, auto&) {
             EXPECT_EQ((std::tuple{crop(d).leafFraction, crop(d).stemFraction}), (std::tuple{0.2f, 0.2f}));
         }},
        {"a real transplanted flag", WithLine(every, "Transplant=", "Transplant= 1.7"),
         [crop](auto& d, auto&, auto&) { EXPECT_EQ(crop(d).transplanted, 1); }},
        {"an irrigation method beyond 10", WithLine(every, "Water_amount/Method=", "Water_amount/Method= 3.5 12"),
         [&](auto& d, auto&, auto&) { EXPECT_EQ(d.Read(event(EventKind::kIrrigation)), "1 1 0.500000 2\n7 4\n3.500000 0\n"); }},
        {"grazing heads in the older form",
         WithoutLines(every, "        Dairy_Head_per_ha=", "        Horse_Head_per_ha_=").insert(
             every.find("        Dairy_Head_per_ha="), "Beef 2\nHorse 1\nSheep 3\n"),
         [&](auto& d, auto&, auto&) {
             EXPECT_EQ(d.Read(event(EventKind::kGrazing)),
                       "1\n5 1\n6 30\n8.000000\n0.000000 2.000000 0.000000 3.000000 1.000000 10.000000 20.000000 1\n");
         }},
        {"no cut number", WithoutLines(every, "    Cut_number=           1", "        Cut_part="),
         [&](auto& d, auto&, auto&) { EXPECT_EQ(d.Read(event(EventKind::kCutting)), "0\n"); }},
        {"optional event lines missing",
         WithLine(WithLine(WithLine(WithLine(WithLine(WithLine(WithoutLines(WithoutLines(every, "      Urease_efficiency",
                                                                                         "      FertilizationOption"),
                                                                            "        Water_gather", "        Empirical"),
                                                               "Method=", ""),
                                                      "CoverFraction=", ""),
                                             "Irrigation_Method=", ""),
                                    "Excreta=", ""),
                           "Cut_part=", ""),
                  "Vascularity=", "", 2),
         [&](auto& d, auto&, auto&) {
             EXPECT_EQ(d.Read(event(EventKind::kFertilization)),
                       "1\n4 1 1\n1.000000 2.000000 3.000000 4.000000 5.000000 6.000000 7.000000 10.000000\n"
                       "30.000000 0.500000 40.000000 0.000000 0.000000\n0\n");
             EXPECT_EQ(d.Read(event(EventKind::kManure)), "1\n3 20\n1500.000000 12.000000 2 0\n");
             EXPECT_EQ(d.Read(event(EventKind::kPlastic)), "1 2\n3 1\n5 31\n1.000000\n");
             EXPECT_EQ(d.Read(event(EventKind::kFlooding)),
                       "1 2.000000 1 3.000000\n6 1\n8 15\n1.500000\n1\n1.000000\nNone\n"
                       "0.000000 0.000000 0.000000 0.000000 0.000000 0.000000\n");
             EXPECT_EQ(d.Read(event(EventKind::kIrrigation)), "1 1 0.500000 0\n7 4\n3.500000 1\n");
             EXPECT_EQ(d.Read(event(EventKind::kCutting)), "1\n8 1\n0.700000 0\n");
             EXPECT_NE(d.Read(event(EventKind::kGrazing)).find("10.000000 20.000000 1\n"), std::string::npos);
             CropYearFile crops;
             ASSERT_TRUE(ReadWorkingFile(CropYearPath(ManagementFolder(1), 1, 1), crops));
             EXPECT_EQ(crops.crops.at(1).vascularity, 0.0f);
         }},
        {"automatic fertilization", WithoutLines(WithLine(every, "Fertil_number=", "Fertil_number= -2"),
                                                 "      fertilization_ID=", "      Urease_duration="),
         [&](auto& d, auto&, auto&) { EXPECT_EQ(d.Read(event(EventKind::kFertilization)), "-2\n"); }},
        {"crop data ended by another word", WithLine(every, "Crop_model_approach", "End_of_crops"),
         [](auto& d, auto&, auto&) { EXPECT_EQ(d.Read(UnitSystemPath()), "1"); }},
        {"a unit system of 2", WithLine(every, "Unit:", "Unit: 2"),
         [](auto& d, auto&, auto&) { EXPECT_EQ(d.Read(UnitSystemPath()), "0"); }},
        {"no crop land area, fewer livestock years, names with blanks",
         WithLine(WithLine(WithLine(every, "Land_area", "   Land_area 0"), "SimulatedYears", "SimulatedYears 1"),
                  "TotalFeedlots", "", 2),
         [](auto& d, auto&, auto& climate) {
             EXPECT_EQ(d.Read(FieldAreaPath()), "12.000000\n");
             EXPECT_EQ(d.Read(FeedlotCountPath(2)), "0");
             EXPECT_STREQ(climate.GetAt(1), "C:\\weather\\first year.txt");
         }},
        {"fertigation, fields numbered by the file", WithLine(every, "CroppingSystem", "CroppingSystem 7", 2),
         [&](auto& d, auto&, auto&) {
             EXPECT_EQ(d.Read(EventFilePath(folder, EventKind::kFertilization, 2, 1)), "-1\nfertigation.txt\n");
             EXPECT_EQ(d.Read(CropNumberPath()), "2  7  0\n");
             EXPECT_EQ(d.Read(FieldCropsPath()), "2\n1  3  5.000000  0.600000\n2  0  7.500000  0.400000\n");
             EXPECT_EQ(d.Read(DigesterPath()), "2  0.600000  25.000000\n0.500000  0.300000  0.200000\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDrive drive;
        drive.Write(FieldAreaPath(), "12.000000\n");
        drive.Write(FeedlotCountPath(2), "4");
        drive.Write("\\old.vsk", c.text);
        Site site;
        site.record->UseObservedIonProfile = 1;
        const SiteFileOutcome opened = OpenSiteFile("\\old.vsk", *site.record, site.climate);
        ASSERT_TRUE(opened) << opened.message;
        c.check(drive, *site.record, site.climate);
    }
}

// Every damaged file is refused, and nothing of the record, the climate
// list or the drive changes.
TEST(KeyedSiteFile, DamagedFilesAreRefusedAndChangeNothing) {
    const std::string every = FixtureText(kKeyedEveryBlockFixture);
    const std::string old = "The old input file does not match this version any more. You may need to create a new "
                            "file manually. Sorry for the inconvenience. Error at \\damaged.vsk";
    const std::string error = "Error in file \\damaged.vsk: ";
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // the message, or its end after "Error in file <path>: "
    };
    const Case cases[] = {
        {"a compared key that differs", WithLine(every, "Latitude:", "\tLatitud: 12"), old},
        {"an empty file", "", old},
        {"a labelled file whose first word is damaged",
         Replaced(FixtureText(kEveryBlockFixture), "VESK_Input_Parameters", "VESK_Input_Parameter"), old},
        {"a file cut at a line", every.substr(0, every.find("Crop_data:")), old},
        {"a file cut after a key", every.substr(0, every.find("Unit:") + 6), "the value of \"Unit:\" is missing"},
        {"a word for a number", WithLine(every, "Simulated_Year:", "Simulated_Year: four"),
         "the value of \"Simulated_Year:\" \"four\" is not a whole number"},
        {"a feedlot option that is no number", WithLine(every, "FeedlotInputFormat", "FeedlotInputFormat zero", 2),
         "livestock year 1, feedlot 2: No livostock data"},
        {"a crop without its perennial line", WithLine(every, "Perennial_crop=", "Perennial= 0"),
         "crop field 1, cropping system 1, year 1: Error in Input data"},
        {"10 lagoon removals", WithLine(every, "SlurryRemovalTimes", "SlurryRemovalTimes 10"),
         "lagoon: the value of \"SlurryRemovalTimes\" 10 is outside 0 to 9"},
        {"11 feedlots", WithLine(every, "TotalFeedlots", "TotalFeedlots 11"),
         "livestock year 1: the value of \"TotalFeedlots\" 11 is outside 0 to 10"},
        {"21 cropping systems", WithLine(every, "Rotation_Number=", "Rotation_Number= 21"),
         "crop field 1: the value of \"Rotation_Number=\" 21 is outside 0 to 20"},
        {"6 crops", WithLine(every, "Crop_total_Number=", "Crop_total_Number= 6"),
         "the value of \"Crop_total_Number=\" 6 is outside 0 to 5"},
        {"a fertilization mode -4", WithLine(every, "Fertil_number=", "Fertil_number= -4"), "-4 is outside -3 to 290"},
        {"11 crop fields", WithLine(every, "CroppingSystems", "CroppingSystems 11"),
         "land application: the value of \"CroppingSystems\" 11 is outside 0 to 10"},
        // The engine runs no farm without a crop field.
        {"a farm without crop fields",
         [&] {
             const std::string t = WithLine(WithoutLines(every, "      CroppingSystem", "      ManureShareFraction\t\t0.4"),
                                            "CroppingSystems", "   CroppingSystems 0");
             return t.substr(0, t.find("----------------------------------------\nCrop_data:")) +
                    "Crop_model_approach         0\nUnit:\t\t\t1\n";
         }(),
         "the site has no crop field"},
        {"fewer crop data blocks than crop fields",
         WithoutLines(every, "----------------------------------------\nCrop_data:\nRotation_Number=            1",
                      "    Cut_number="),
         "the farm has 2 crop fields but 1 hold crop data"},
        {"a word beyond 255 characters", WithLine(every, "Site_info:", std::string(256, 'w')), "is longer than 255 characters"},
        {"a site name beyond 254 characters", WithLine(every, "Site_name:", "Site_name: " + std::string(255, 'n')),
         "the site name is longer than 254 characters"},
        {"a climate file line beyond 229 characters", Replaced(every, "first year.txt", std::string(220, 'y')),
         "climate file line 1 is longer than 228 characters"},
        {"a transplanted flag beyond int", WithLine(every, "Transplant=", "Transplant= 1e10"), "out of range"},
        {"an SCS flag without its parameters", WithLine(every, "SCS_curve_use", "SCS_curve_use 1"),
         "an SCS parameter \"Unit:\" is not a number"},
        {"a CO2 background of 20 ppm", WithLine(every, "BaseCO2_of_Atmosphere", "\tBaseCO2_of_Atmosphere 20"),
         "the value of \"BaseCO2_of_Atmosphere\" 20 is outside 30 to 2000"},
        {"no CO2 background", WithLine(every, "BaseCO2_of_Atmosphere", "\tBaseCO2_of_Atmosphere 0"),
         "the value of \"BaseCO2_of_Atmosphere\" is 0, which the climate page takes as not entered (\"Please input "
         "atmospheric CO2 background concentration\")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDrive drive;
        Site site;
        drive.Write("\\seattle.vsk", KeyedExample());
        ASSERT_TRUE(OpenSiteFile("\\seattle.vsk", *site.record, site.climate));
        drive.Write("\\damaged.vsk", c.text);
        const auto before = DriveFiles(drive);
        const auto record = std::make_unique<SiteInputRecord>();
        std::memcpy(static_cast<void*>(record.get()), site.record.get(), sizeof(SiteInputRecord));

        const SiteFileOutcome checked = CheckSiteFile("\\damaged.vsk");
        const SiteFileOutcome opened = OpenSiteFile("\\damaged.vsk", *site.record, site.climate);
        EXPECT_FALSE(opened);
        EXPECT_EQ(checked.message, opened.message);
        if (c.message == old) {
            EXPECT_EQ(opened.message, old);
        } else {
            EXPECT_TRUE(opened.message.starts_with(error)) << opened.message;
            EXPECT_TRUE(opened.message.ends_with(c.message)) << opened.message;
        }
        EXPECT_EQ(DriveFiles(drive), before);
        EXPECT_EQ(std::memcmp(record.get(), site.record.get(), sizeof(SiteInputRecord)), 0);
        ASSERT_EQ(site.climate.count, 4);
        EXPECT_STREQ(site.climate.GetAt(4), "\\ManureVESK\\Climate\\seattle_2015");
    }
}

TEST(KeyedSiteFile, TheLayoutErrorNamesWhereTheFileBreaks) {
    TokenReader reader(WithLine(FixtureText(kKeyedEveryBlockFixture), "Cover_crop=", "Cover= 1", 2), "\\x.vsk");
    SiteFileContents contents;
    try {
        ParseKeyedSiteFile(reader, contents);
        ADD_FAILURE() << "accepted";
    } catch (const KeyedLayoutError& e) {
        EXPECT_STREQ(e.what(), "crop field 1, cropping system 1, year 1: \"Cover_crop=\" expected, \"Cover=\" found");
    }
}

// Either layout refuses a site name its reader could not take back as one
// word, before anything changes.
TEST(SiteFileSaves, RefuseANameTheReadersCannotTakeBack) {
    using Save = SiteFileOutcome (Site::*)(const std::string&);
    for (const Save save : {&Site::Save, &Site::SaveKeyed}) {
        TestDrive drive;
        Site site;
        LayEveryBlockSite(*site.record, site.climate);
        SetSiteText(site.record->SiteName, sizeof site.record->SiteName, "");
        EXPECT_EQ((site.*save)("\\site").message, "Cannot save \\site.vsk: the site name is empty");
        EXPECT_EQ(site.record->HydroConductivity, 0.005f);
        SetSiteText(site.record->SiteName, sizeof site.record->SiteName, "every block");
        EXPECT_EQ((site.*save)("\\site.vsk").message,
                  "Cannot save \\site.vsk: the site name \"every block\" holds a blank");
        EXPECT_FALSE(vesk::platform::FileExists("\\site.vsk"));
    }
}

TEST(KeyedSiteFile, SavesThatCannotBeReadBackAreRefusedAndTheOldFileStays) {
    TestDrive drive;
    Site site;
    LayEveryBlockSite(*site.record, site.climate);
    drive.Write("\\site.vsk", "the old save");

    site.climate.RemoveAt(2);
    site.climate.InsertAt(2, std::string(226, 'c'));
    EXPECT_EQ(site.SaveKeyed("\\site").message,
              "Cannot save \\site.vsk: climate file 2 has a name longer than 225 characters");
    site.climate.RemoveAt(2);
    site.climate.InsertAt(2, std::string(225, 'c'));
    ASSERT_TRUE(site.SaveKeyed("\\long"));
    Site back;
    ASSERT_TRUE(back.OpenKeyed("\\long.vsk"));
    EXPECT_EQ(back.climate.GetAt(2), std::string(225, 'c'));

    // A missing facility file is a facility the farm does not have; one that
    // cannot be read stops the save.
    drive.Write(CompostPath(), "porous\n");
    EXPECT_EQ(site.SaveKeyed("\\site").message.rfind("Error in file " + CompostPath(), 0), 0u);
    EXPECT_EQ(drive.Read("\\site.vsk"), "the old save");
    drive.Write(CompostPath(), "0.4  2  0  5  30\n");
    EXPECT_EQ(site.SaveKeyed("\\no folder\\site").message, "Cannot create \\no folder\\site.vsk");
    ASSERT_TRUE(site.SaveKeyed("\\site"));
    EXPECT_NE(drive.Read("\\site.vsk"), "the old save");
}

// The first word picks the reader; LoadSiteFile ends the process when the
// file cannot be read, after its message.
TEST(LoadSiteFile, ReadsEitherLayoutAndEndsTheProcessOnAFileItCannotRead) {
    TestDrive drive;
    drive.Write("\\labelled.vsk", ExampleSiteFile("dairy-farm"));
    drive.Write("\\keyed.vsk", KeyedExample());
    EXPECT_TRUE(CheckSiteFile("\\labelled.vsk"));
    EXPECT_TRUE(CheckSiteFile("\\keyed.vsk"));
    EXPECT_FALSE(vesk::platform::FileExists(UnitSystemPath())) << "checking writes nothing";
    LoadSiteFile("\\labelled.vsk");
    EXPECT_STREQ(SiteInput.SiteName, "dairy-farm");
    EXPECT_EQ(drive.Read(ScsParametersPath()), "78.000000 0.150000 0.050000 0.005000 0.600000 1.000000\n");
    // The climate page's default site file has the keyed layout.
    drive.Write(DefaultSiteFilePath(), KeyedExample());
    LoadSiteFile(DefaultSiteFilePath());
    EXPECT_STREQ(SiteInput.SiteName, "seattle-corn");
    EXPECT_EQ(ClimateFileList.count, 4);

    drive.Write("\\old.vsk", WithLine(KeyedExample(), "Latitude:", "Latitude 47"));
    drive.Write("\\short.vsk", "VESK_Input_Parameters\n");
    const std::pair<std::string, std::string> failures[] = {
        {"\\missing.vsk", "Cannot open \\missing.vsk"},
        {"\\old.vsk", OldSiteFileMessage("\\old.vsk")},
        {"\\short.vsk", "Error in file \\short.vsk: the rule line is missing"},
    };
    for (const auto& [path, message] : failures) {
        SCOPED_TRACE(path);
        drive.messages().Clear();
        try {
            LoadSiteFile(path);
            ADD_FAILURE() << "returned";
        } catch (const vesk::platform::ExitRequested& e) {
            EXPECT_NE(e.status, 0);
        }
        ASSERT_EQ(drive.messages().Messages().size(), 1u);
        EXPECT_EQ(drive.messages().Messages()[0].text, message);
        EXPECT_STREQ(SiteInput.SiteName, "seattle-corn");
    }
    drive.messages().Clear();
    EXPECT_THROW(ReportOldSiteFileError("\\x.vsk"), vesk::platform::ExitRequested);
    EXPECT_EQ(drive.messages().Messages().at(0).text, OldSiteFileMessage("\\x.vsk"));
    SiteInput = SiteInputRecord{};
    ClimateFileList.RemoveAll();
}

}  // namespace
